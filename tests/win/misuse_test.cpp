// What a careless user of the window layer may do to it: destroy a window
// from inside its own placing, sizing or painting, re-parent a window while
// it paints or under its own descendant, give sizes out of all measure. The
// layer neither crashes nor hangs, and what it shows afterwards is what a
// whole fresh paint of the windows left gives.
#include <climits>

#include "platform/gdi/gdi.h"
#include "tests/win/recorder.h"

namespace wintest {
namespace {

class Misuse : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    blue = gdi::CreateSolidBrush(gdi::RGB(0, 0, 255));
    red = gdi::CreateSolidBrush(gdi::RGB(255, 0, 0));
    RegisterRecordingClass(u"Blue", 0, blue);
    RegisterRecordingClass(u"Red", 0, red);
  }
  void TearDown() override {
    WinTest::TearDown();
    gdi::DeleteObject(blue);
    gdi::DeleteObject(red);
  }
  HWND make(const char16_t* cls, const std::string& name, HWND parent, RECT r, DWORD style) {
    const bool was = rec.recording;
    rec.recording = false;
    HWND h = CreateWindowExW(0, cls, u"", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                             nullptr, nullptr, nullptr);
    rec.Name(h, name);
    rec.recording = was;
    return h;
  }
  void ExpectFreshPicture(HWND top) {
    headless::ProcessMessages();
    const gdi::ImageBGRA stepped = headless::Screenshot(top);
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_EQ(stepped.pixels, headless::Screenshot(top).pixels);
  }
  // The messages `name` got after its WM_NCDESTROY.
  std::vector<std::string> afterDeath(const std::string& name) const {
    std::vector<std::string> late;
    bool gone = false;
    for (const Entry& e : rec.entries) {
      if (e.window != name) continue;
      if (gone) late.push_back(MessageName(e.message));
      if (e.message == WM_NCDESTROY) gone = true;
    }
    return late;
  }
  static constexpr DWORD kid = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  gdi::HBRUSH blue = nullptr, red = nullptr;
};

// A window that destroys itself (or its parent) while it is placed, sized,
// shown or painted: the call that got it there ends quietly, the window is
// gone, nothing more reaches it, and what is left shows what lay under it.
TEST_F(Misuse, AWindowDestroyedInsideItsOwnHandlerEndsTheCallQuietly) {
  const UINT messages[] = {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE,     WM_SIZE,
                           WM_SHOWWINDOW,        WM_NCPAINT,    WM_ERASEBKGND,       WM_PAINT};
  struct Act {
    const char* what;
    std::function<void(HWND)> act;
  };
  const Act acts[] = {
      {"moved and sized", [](HWND h) { SetWindowPos(h, nullptr, 30, 25, 70, 50, SWP_NOZORDER | SWP_NOACTIVATE); }},
      {"raised", [](HWND h) { SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); }},
      {"hidden and shown", [](HWND h) {
         ShowWindow(h, SW_HIDE);
         if (IsWindow(h)) ShowWindow(h, SW_SHOWNA);
       }},
      {"maximised and restored", [](HWND h) {
         ShowWindow(h, SW_MAXIMIZE);
         if (IsWindow(h)) ShowWindow(h, SW_RESTORE);
       }},
      {"painted", [](HWND h) { RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME); }},
      {"deferred", [](HWND h) {
         HDWP d = BeginDeferWindowPos(1);
         d = DeferWindowPos(d, h, nullptr, 5, 5, 60, 60, SWP_NOZORDER | SWP_NOACTIVATE);
         EndDeferWindowPos(d);
       }},
  };
  enum class Kind { Child, TopLevel, ChildTakingItsParent };
  for (const Kind kind : {Kind::Child, Kind::TopLevel, Kind::ChildTakingItsParent}) {
    for (const UINT msg : messages) {
      for (const Act& a : acts) {
        const char* kindName = kind == Kind::Child      ? "child "
                               : kind == Kind::TopLevel ? "top-level "
                                                        : "child taking its parent ";
        SCOPED_TRACE(std::string(kindName) + a.what + " dying at " + MessageName(msg));
        HWND top = make(u"Rec", "top", nullptr, {0, 0, 200, 150}, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
        HWND keeper = make(u"Red", "keeper", top, {100, 80, 180, 140}, kid);
        // A parent of its own for the child that takes it along.
        HWND mid = kind == Kind::ChildTakingItsParent ? make(u"Rec", "mid", top, {5, 5, 150, 120}, kid | WS_BORDER)
                                                      : top;
        HWND victim = kind == Kind::TopLevel
                          ? make(u"Blue", "victim", nullptr, {20, 20, 100, 80}, WS_POPUP | WS_VISIBLE | WS_BORDER)
                          : make(u"Blue", "victim", mid, {20, 20, 100, 80}, kid | WS_BORDER);
        headless::ProcessMessages();
        rec.Clear();
        rec.handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
          if (h == victim && m == msg) DestroyWindow(kind == Kind::ChildTakingItsParent ? mid : h);
          return false;
        };
        a.act(victim);
        headless::ProcessMessages();
        rec.handler = nullptr;
        EXPECT_TRUE(afterDeath("victim").empty()) << ::testing::PrintToString(afterDeath("victim"));
        EXPECT_TRUE(IsWindow(keeper));
        ExpectFreshPicture(top);
        // The screen shows no trace of a top-level that went.
        if (!IsWindow(victim)) {
          EXPECT_EQ(headless::Screenshot().at(50, 50) & 0xFFFFFF, headless::Screenshot(top).at(50, 50) & 0xFFFFFF);
        }
        if (IsWindow(victim)) DestroyWindow(victim);
        DestroyWindow(top);
      }
    }
  }
}

// Re-parented while it paints, or while its parent paints, a child ends up
// under its new parent, shown whole there and gone from the old one; no
// loop is left waiting for a paint that cannot come.
TEST_F(Misuse, ReparentedWhilePaintingIsPaintedInItsNewPlace) {
  enum class Who { Itself, OldParent };
  enum class Where { Sibling, TopLevel, NoParent };
  const struct {
    const char* what;
    Who who;
    Where where;
    bool insideBeginPaint;
  } cases[] = {
      {"itself, to its sibling", Who::Itself, Where::Sibling, true},
      {"itself, to another top-level", Who::Itself, Where::TopLevel, true},
      {"itself, to no parent", Who::Itself, Where::NoParent, true},
      {"its parent, to the sibling", Who::OldParent, Where::Sibling, true},
      {"its parent, before painting, to another top-level", Who::OldParent, Where::TopLevel, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HWND top = make(u"Rec", "top", nullptr, {0, 0, 200, 150}, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    HWND box = make(u"Red", "box", top, {100, 10, 190, 140}, kid);
    HWND other = make(u"Rec", "other", nullptr, {300, 0, 450, 150}, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    HWND moving = make(u"Blue", "moving", top, {10, 10, 60, 60}, kid | WS_BORDER);
    headless::ProcessMessages();
    const HWND target = c.where == Where::Sibling ? box : c.where == Where::TopLevel ? other : nullptr;
    const HWND painter = c.who == Who::Itself ? moving : top;
    bool done = false;
    rec.handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
      if (h != painter || m != WM_PAINT || done) return false;
      done = true;
      if (!c.insideBeginPaint) {
        SetParent(moving, target);
        return false;
      }
      PAINTSTRUCT ps;
      BeginPaint(h, &ps);
      SetParent(moving, target);
      EndPaint(h, &ps);
      *r = 0;
      return true;
    };
    InvalidateRect(top, nullptr, TRUE);
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    headless::ProcessMessages();
    rec.handler = nullptr;
    ASSERT_TRUE(done);
    EXPECT_EQ(GetParent(moving), target);
    EXPECT_TRUE(IsWindowVisible(moving));
    // Nothing is left to paint anywhere.
    RECT u{};
    for (HWND h : {top, box, other, moving}) EXPECT_FALSE(GetUpdateRect(h, &u, FALSE)) << rec.NameOf(h);
    for (HWND t : {top, other, GetAncestor(moving, GA_ROOT)}) ExpectFreshPicture(t);
    // The old parent no longer shows it.
    const gdi::ImageBGRA picture = headless::Screenshot(top);
    EXPECT_NE(picture.at(30, 30) & 0xFFFFFF, 0x0000FFu);
    for (HWND h : {moving, other, top}) DestroyWindow(h);
  }
}

// Re-parented from inside its own placing, sizing, showing or painting, a
// child is under its new parent at the end, and both the old parent and the
// new one show what a fresh paint shows: the old place is not left behind.
TEST_F(Misuse, ReparentedInsideItsOwnHandlerLeavesNoTraceBehind) {
  const UINT messages[] = {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE,  WM_SIZE,
                           WM_SHOWWINDOW,        WM_NCPAINT,    WM_ERASEBKGND,       WM_PAINT};
  enum class Where { Sibling, TopLevel, NoParent };
  for (const Where where : {Where::Sibling, Where::TopLevel, Where::NoParent}) {
    for (const UINT msg : messages) {
      const char* whereName = where == Where::Sibling    ? "to a sibling"
                              : where == Where::TopLevel ? "to a top-level"
                                                         : "to no parent";
      SCOPED_TRACE(std::string(whereName) + " at " + MessageName(msg));
      HWND top = make(u"Rec", "top", nullptr, {0, 0, 200, 150}, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
      HWND box = make(u"Rec", "box", top, {100, 10, 190, 140}, kid | WS_BORDER);
      HWND other = make(u"Rec", "other", nullptr, {300, 0, 450, 150}, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
      HWND moving = make(u"Blue", "moving", top, {10, 10, 70, 70}, kid | WS_BORDER);
      headless::ProcessMessages();
      const HWND target = where == Where::Sibling ? box : where == Where::TopLevel ? other : nullptr;
      bool done = false;
      rec.handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (h == moving && m == msg && !done) {
          done = true;
          SetParent(moving, target);
        }
        return false;
      };
      SetWindowPos(moving, nullptr, 20, 20, 70, 50, SWP_NOZORDER | SWP_NOACTIVATE);
      ShowWindow(moving, SW_HIDE);
      ShowWindow(moving, SW_SHOWNA);
      RedrawWindow(moving, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
      headless::ProcessMessages();
      rec.handler = nullptr;
      ASSERT_TRUE(done);
      EXPECT_EQ(GetParent(moving), target);
      for (HWND t : {top, other}) ExpectFreshPicture(t);
      for (HWND h : {moving, other, top}) DestroyWindow(h);
    }
  }
}

// A window given to a parent while that parent is being destroyed, by
// SetParent or made as its child, goes with it: it gets its WM_DESTROY and
// WM_NCDESTROY, nothing after them, and no window is left pointing at a
// parent that is gone.
TEST_F(Misuse, AWindowGivenToADyingParentGoesWithIt) {
  const struct {
    const char* what;
    const char* dying;  // whose message it happens in
    UINT message;
    bool adopt;  // SetParent an existing window; else create a child
  } cases[] = {
      {"adopted while the parent is told of its destruction", "top", WM_DESTROY, true},
      {"made while the parent is told of its destruction", "top", WM_DESTROY, false},
      {"adopted at the parent's last message", "top", WM_NCDESTROY, true},
      {"made at the parent's last message", "top", WM_NCDESTROY, false},
      {"adopted by a child at its last message", "kid", WM_NCDESTROY, true},
      {"made by a child while it is told", "kid", WM_DESTROY, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HWND top = make(u"Rec", "top", nullptr, {0, 0, 200, 150}, WS_POPUP | WS_VISIBLE);
    HWND child = make(u"Rec", "kid", top, {10, 10, 50, 50}, kid);
    HWND other = make(u"Blue", "late", nullptr, {300, 0, 350, 50}, WS_POPUP | WS_VISIBLE);
    headless::ProcessMessages();
    const HWND dying = std::string(c.dying) == "top" ? top : child;
    HWND late = nullptr;
    rec.Clear();
    rec.handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
      if (h != dying || m != c.message || late) return false;
      if (c.adopt) {
        late = other;
        SetParent(other, h);
      } else {
        rec.nextName = "late";
        late = CreateWindowExW(0, u"Blue", u"", kid, 0, 0, 20, 20, h, nullptr, nullptr, nullptr);
      }
      return false;
    };
    DestroyWindow(top);
    rec.handler = nullptr;
    ASSERT_NE(late, nullptr);
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(late));
    const auto lines = rec.Lines({WM_DESTROY, WM_NCDESTROY});
    EXPECT_NE(std::find(lines.begin(), lines.end(), "late:WM_DESTROY"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "late:WM_NCDESTROY"), lines.end());
    EXPECT_TRUE(afterDeath("late").empty()) << ::testing::PrintToString(afterDeath("late"));
    // The screen keeps nothing of an adopted window that went.
    headless::ProcessMessages();
    const gdi::ImageBGRA screenNow = headless::Screenshot();
    if (c.adopt) EXPECT_EQ(screenNow.at(320, 20), screenNow.at(1000, 900));
    if (IsWindow(other)) DestroyWindow(other);
  }
}

// A window cannot become a child of itself or of one of its descendants:
// the call fails as for a bad argument and the tree stays as it was.
TEST_F(Misuse, AWindowIsNeverReparentedUnderItself) {
  HWND top = make(u"Rec", "top", nullptr, {0, 0, 200, 150}, WS_POPUP | WS_VISIBLE);
  HWND a = make(u"Red", "a", top, {10, 10, 150, 120}, kid);
  HWND b = make(u"Blue", "b", a, {10, 10, 100, 80}, kid);
  HWND c = make(u"Red", "c", b, {10, 10, 50, 50}, kid);
  headless::ProcessMessages();
  const struct {
    const char* what;
    HWND child, parent;
  } cases[] = {{"itself", a, a}, {"its child", a, b}, {"its grandchild", a, c},
               {"a top-level under its own grandchild", top, b}, {"a top-level under itself", top, top}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    SetLastError(0);
    EXPECT_EQ(SetParent(k.child, k.parent), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(GetParent(a), top);
    EXPECT_EQ(GetParent(b), a);
    EXPECT_EQ(GetParent(c), b);
    EXPECT_EQ(GetAncestor(c, GA_ROOT), top);
    EXPECT_TRUE(IsWindowVisible(k.child));
    ExpectFreshPicture(top);
  }
}

// Sizes and places out of all measure are kept within bounds. A child may
// be far off and larger than 16 bits tell (a scrolled view's content), but
// not so far that places added up over its parents overflow; a top-level
// window lies where a display can place it (16 bits) and is no larger than
// its picture can be kept (4096 a side, more on larger screens). Whatever is
// asked, the rectangle is whole (right not left of left) and WM_SIZE tells
// the size it got, in its 16 bits.
TEST_F(Misuse, SizesOutOfAllMeasureAreKeptWithinBounds) {
  HWND top = make(u"Rec", "top", nullptr, {0, 0, 200, 150}, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
  HWND keeper = make(u"Red", "keeper", top, {100, 80, 180, 140}, kid);
  (void)keeper;
  constexpr int far = 1 << 28;
  const struct {
    const char* what;
    int x, y, cx, cy;
    RECT expected;
  } cases[] = {
      {"widest", 0, 0, INT_MAX, INT_MAX, {0, 0, far, far}},
      {"far right and down", INT_MAX, INT_MAX - 5, 40, 30, {far, far, far + 40, far + 30}},
      {"far left and up", INT_MIN + 1, INT_MIN + 1, 40, 30, {-far, -far, -far + 40, -far + 30}},
      {"far left, widest", INT_MIN + 1, 0, INT_MAX, 20, {-far, 0, 0, 20}},
      {"negative sizes", 10, 10, -50, INT_MIN, {10, 10, 10, 10}},
      {"wider than 16 bits tell", -39400, 0, 50000, 100, {-39400, 0, 10600, 100}},
      {"back in range", 20, 20, 60, 40, {20, 20, 80, 60}},
  };
  HWND child = make(u"Blue", "child", top, {10, 10, 60, 60}, kid | WS_BORDER);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    rec.Clear();
    EXPECT_TRUE(SetWindowPos(child, nullptr, k.x, k.y, k.cx, k.cy, SWP_NOZORDER | SWP_NOACTIVATE));
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r, k.expected);
    RECT client{};
    GetClientRect(child, &client);
    EXPECT_GE(client.right, 0);
    EXPECT_GE(client.bottom, 0);
    for (const Entry& e : rec.entries) {
      if (e.window == "child" && e.message == WM_SIZE) {
        EXPECT_EQ(LOWORD(e.lParam), LOWORD(client.right));
        EXPECT_EQ(HIWORD(e.lParam), LOWORD(client.bottom));
      }
    }
    ExpectFreshPicture(top);
    // Made that way from the start, the same.
    HWND made = CreateWindowExW(0, u"Blue", u"", kid, k.x, k.y, k.cx, k.cy, top, nullptr, nullptr, nullptr);
    ASSERT_NE(made, nullptr);
    GetWindowRect(made, &r);
    MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r, k.expected);
    ExpectFreshPicture(top);
    DestroyWindow(made);
  }
  // Top-level windows, made and placed out of measure, then brought back
  // and shown: the screen shows them whole. One larger than the screen but
  // within the bounds is kept as asked.
  const int largestWidth = std::max(4096, GetSystemMetrics(SM_CXMAXTRACK));
  const int largestHeight = std::max(4096, GetSystemMetrics(SM_CYMAXTRACK));
  for (const DWORD style : {DWORD(WS_POPUP), DWORD(WS_OVERLAPPEDWINDOW)}) {
    SCOPED_TRACE(style == WS_POPUP ? "popup" : "overlapped");
    HWND huge = CreateWindowExW(0, u"Blue", u"", style, INT_MAX, 0, INT_MAX, INT_MAX, nullptr, nullptr, nullptr,
                                nullptr);
    ASSERT_NE(huge, nullptr);
    RECT r{};
    GetWindowRect(huge, &r);
    EXPECT_EQ(r.left, 32767);
    EXPECT_LE(r.right - r.left, largestWidth);
    EXPECT_LE(r.bottom - r.top, largestHeight);
    EXPECT_TRUE(
        SetWindowPos(huge, nullptr, INT_MIN + 1, INT_MIN + 1, INT_MAX, INT_MAX, SWP_NOZORDER | SWP_NOACTIVATE));
    GetWindowRect(huge, &r);
    EXPECT_EQ(r.left, -32768);
    EXPECT_EQ(r.top, -32768);
    EXPECT_LE(r.right - r.left, largestWidth);
    EXPECT_LE(r.bottom - r.top, largestHeight);
    EXPECT_TRUE(SetWindowPos(huge, nullptr, -20, -20, 1500, 1100, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW));
    GetWindowRect(huge, &r);
    if (style == WS_POPUP) EXPECT_EQ(r, (RECT{-20, -20, 1480, 1080}));
    headless::ProcessMessages();
    const gdi::ImageBGRA screenNow = headless::Screenshot();
    EXPECT_EQ(screenNow.at(640, 500) & 0xFFFFFF, 0x0000FFu);
    if (style == WS_POPUP) EXPECT_EQ(screenNow.at(1279, 1023) & 0xFFFFFF, 0x0000FFu);
    DestroyWindow(huge);
  }
}

}  // namespace
}  // namespace wintest
