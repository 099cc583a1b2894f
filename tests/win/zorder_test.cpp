// The order of sibling windows: what a WM_WINDOWPOSCHANGING handler makes of
// it, what a window given to place after that is not a sibling does to it,
// and where a maximised child lies. After every step the picture is the one
// a whole fresh paint of the same windows gives.
#include "platform/gdi/gdi.h"
#include "tests/win/recorder.h"

namespace wintest {
namespace {

class ZOrder : public WinTest {
 protected:
  // A popup with three overlapping children, from the top: c, b, a, each of
  // its own colour.
  void SetUp() override {
    WinTest::SetUp();
    const struct {
      const char16_t* name;
      gdi::COLORREF colour;
    } classes[] = {{u"Red", gdi::RGB(255, 0, 0)}, {u"Blue", gdi::RGB(0, 0, 255)}, {u"Green", gdi::RGB(0, 160, 0)}};
    for (const auto& c : classes) {
      brushes.push_back(gdi::CreateSolidBrush(c.colour));
      RegisterRecordingClass(c.name, 0, brushes.back());
    }
    rec.recording = false;
    top = make(u"Rec", "top", nullptr, {0, 0, 200, 150}, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    a = make(u"Red", "a", top, {10, 10, 90, 80}, kid | WS_BORDER);
    b = make(u"Blue", "b", top, {40, 30, 130, 100}, kid);
    c = make(u"Green", "c", top, {70, 50, 170, 120}, kid | WS_BORDER);
    // A second parent whose child is no sibling of a, b or c.
    other = make(u"Rec", "other", top, {150, 0, 200, 40}, kid);
    cousin = make(u"Red", "cousin", other, {0, 0, 20, 20}, kid);
    SetWindowPos(other, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    headless::ProcessMessages();
    rec.recording = true;
  }
  void TearDown() override {
    WinTest::TearDown();
    for (gdi::HBRUSH br : brushes) gdi::DeleteObject(br);
  }
  HWND make(const char16_t* cls, const std::string& name, HWND parent, RECT r, DWORD style) {
    HWND h = CreateWindowExW(0, cls, u"", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                             nullptr, nullptr, nullptr);
    rec.Name(h, name);
    return h;
  }
  std::vector<HWND> order() const {
    std::vector<HWND> seen;
    for (HWND h = GetWindow(top, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) seen.push_back(h);
    return seen;
  }
  RECT placeOf(HWND h) const {
    RECT r{};
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  // The picture after the queue is empty is that of a whole fresh paint.
  void ExpectFreshPicture() {
    headless::ProcessMessages();
    const gdi::ImageBGRA stepped = headless::Screenshot(top);
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_EQ(stepped.pixels, headless::Screenshot(top).pixels);
  }


 public:  // named by the cases' member pointers
  static constexpr DWORD kid = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  static constexpr UINT order_only = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  std::vector<gdi::HBRUSH> brushes;
  HWND top = nullptr, a = nullptr, b = nullptr, c = nullptr, other = nullptr, cousin = nullptr;
};

// A WM_WINDOWPOSCHANGING handler may change where the window goes among its
// siblings: the place it gives is the one taken, whatever the caller asked.
TEST_F(ZOrder, TheChangingHandlersPlaceIsTheOneTaken) {
  struct Case {
    const char* what;
    HWND ZOrder::*moved;
    HWND ZOrder::*askedAfter;  // null member: HWND_TOP
    UINT flags;
    // The handler's edit: where to place it (null member: HWND_BOTTOM), and
    // the flags it sets and clears.
    HWND ZOrder::*givenAfter;
    UINT set, clear;
    std::vector<HWND ZOrder::*> expected;  // from the top
  };
  const Case cases[] = {
      {"raised, sent to the bottom instead", &ZOrder::a, nullptr, order_only, nullptr, 0, 0,
       {&ZOrder::c, &ZOrder::b, &ZOrder::other, &ZOrder::a}},
      {"moved without order, lowered by the handler", &ZOrder::c, nullptr, SWP_NOZORDER | SWP_NOSIZE, nullptr, 0,
       SWP_NOZORDER, {&ZOrder::b, &ZOrder::a, &ZOrder::other, &ZOrder::c}},
      {"lowered, placed after a sibling instead", &ZOrder::c, nullptr, order_only, &ZOrder::b, 0, 0,
       {&ZOrder::b, &ZOrder::c, &ZOrder::a, &ZOrder::other}},
      {"raised, kept by the handler", &ZOrder::a, nullptr, order_only, &ZOrder::a, 0, 0,
       {&ZOrder::c, &ZOrder::b, &ZOrder::a, &ZOrder::other}},
      {"raised, order dropped by the handler", &ZOrder::a, nullptr, order_only, nullptr, SWP_NOZORDER, 0,
       {&ZOrder::c, &ZOrder::b, &ZOrder::a, &ZOrder::other}},
      {"raised, placed after a window of another parent", &ZOrder::a, nullptr, order_only, &ZOrder::cousin, 0, 0,
       {&ZOrder::c, &ZOrder::b, &ZOrder::a, &ZOrder::other}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Every case starts from c, b, a, other.
    for (HWND h : {other, a, b, c}) SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, order_only);
    headless::ProcessMessages();
    const HWND moved = this->*k.moved;
    const HWND given = k.givenAfter ? this->*k.givenAfter : HWND_BOTTOM;
    rec.handler = [&](HWND h, UINT msg, WPARAM, LPARAM lp, LRESULT*) {
      if (h == moved && msg == WM_WINDOWPOSCHANGING) {
        auto* wp = reinterpret_cast<WINDOWPOS*>(lp);
        wp->hwndInsertAfter = given;
        wp->flags = (wp->flags | k.set) & ~k.clear;
      }
      return false;
    };
    const RECT from = placeOf(moved);
    EXPECT_TRUE(SetWindowPos(moved, k.askedAfter ? this->*k.askedAfter : HWND_TOP, from.left + 2, from.top + 2, 0,
                             0, k.flags));
    rec.handler = nullptr;
    std::vector<HWND> expected;
    for (auto m : k.expected) expected.push_back(this->*m);
    EXPECT_EQ(order(), expected);
    ExpectFreshPicture();
  }
}

// A window to place after that is not a window, or not a sibling, fails the
// call as other bad handles do: nothing is sent and nothing moves. Without
// SWP_NOZORDER nobody looks at it.
TEST_F(ZOrder, PlacingAfterAWindowThatIsNoSiblingFailsAndLeavesAllAsItWas) {
  HWND gone = make(u"Rec", "gone", top, {0, 0, 10, 10}, kid);
  DestroyWindow(gone);
  HWND alone = make(u"Rec", "alone", nullptr, {300, 0, 350, 50}, WS_POPUP | WS_VISIBLE);
  headless::ProcessMessages();
  struct Case {
    const char* what;
    HWND moved;
    HWND after;
    DWORD error;
  };
  const Case cases[] = {
      {"a child of another parent", a, cousin, ERROR_INVALID_PARAMETER},
      {"the parent", a, top, ERROR_INVALID_PARAMETER},
      {"a top-level window", a, alone, ERROR_INVALID_PARAMETER},
      {"its own child", other, cousin, ERROR_INVALID_PARAMETER},
      {"a child, for a top-level window", alone, a, ERROR_INVALID_PARAMETER},
      {"a destroyed window", a, gone, ERROR_INVALID_WINDOW_HANDLE},
      {"no window at all", b, reinterpret_cast<HWND>(std::uintptr_t(0x7777)), ERROR_INVALID_WINDOW_HANDLE},
  };
  const std::vector<HWND> before = order();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const RECT from = placeOf(k.moved);
    HWND firstTop = GetTopWindow(nullptr);
    rec.Clear();
    SetLastError(0);
    EXPECT_FALSE(SetWindowPos(k.moved, k.after, from.left + 5, from.top + 5, 30, 30, SWP_NOACTIVATE));
    EXPECT_EQ(GetLastError(), k.error);
    EXPECT_TRUE(rec.Lines().empty());
    EXPECT_EQ(order(), before);
    EXPECT_EQ(GetTopWindow(nullptr), firstTop);
    EXPECT_EQ(placeOf(k.moved), from);
    ExpectFreshPicture();
    // Deferred, the batch fails at once and nothing in it moves.
    HDWP batch = BeginDeferWindowPos(2);
    batch = DeferWindowPos(batch, c, nullptr, 0, 0, 10, 10, SWP_NOZORDER | SWP_NOACTIVATE);
    SetLastError(0);
    EXPECT_EQ(DeferWindowPos(batch, k.moved, k.after, from.left + 5, from.top + 5, 30, 30, SWP_NOACTIVATE), nullptr);
    EXPECT_EQ(GetLastError(), k.error);
    EXPECT_FALSE(EndDeferWindowPos(nullptr));
    EXPECT_EQ(placeOf(k.moved), from);
    EXPECT_NE(placeOf(c), (RECT{0, 0, 10, 10}));
    // Told to keep the order, the window is moved and the other is not read.
    EXPECT_TRUE(SetWindowPos(k.moved, k.after, from.left + 5, from.top + 5, 30, 30, SWP_NOACTIVATE | SWP_NOZORDER));
    EXPECT_EQ(order(), before);
    EXPECT_EQ(placeOf(k.moved), (RECT{from.left + 5, from.top + 5, from.left + 35, from.top + 35}));
    SetWindowPos(k.moved, nullptr, from.left, from.top, from.right - from.left, from.bottom - from.top,
                 SWP_NOACTIVATE | SWP_NOZORDER);
    ExpectFreshPicture();
  }
}

// A maximised child fills its parent's client area and stays where it was
// among its siblings, hidden or shown before, like any shown child; it takes
// neither activation nor focus. Restored, it goes back to where it was.
TEST_F(ZOrder, AMaximisedChildFillsTheClientAndKeepsItsPlace) {
  const HWND active = GetActiveWindow();
  const HWND focus = GetFocus();
  for (const bool hiddenFirst : {false, true}) {
    SCOPED_TRACE(hiddenFirst ? "hidden first" : "shown");
    if (hiddenFirst) ShowWindow(a, SW_HIDE);
    ExpectFreshPicture();
    const std::vector<HWND> before = order();
    ASSERT_EQ(before.back(), other);
    const RECT normal = placeOf(a);
    RECT client{};
    GetClientRect(top, &client);
    ShowWindow(a, SW_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(a));
    EXPECT_TRUE(IsWindowVisible(a));
    EXPECT_EQ(placeOf(a), client);
    EXPECT_EQ(order(), before);
    EXPECT_EQ(GetActiveWindow(), active);
    EXPECT_EQ(GetFocus(), focus);
    ExpectFreshPicture();
    // Maximised again, it stays as it is.
    ShowWindow(a, SW_SHOWMAXIMIZED);
    EXPECT_EQ(order(), before);
    EXPECT_EQ(placeOf(a), client);
    ExpectFreshPicture();
    ShowWindow(a, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(a));
    EXPECT_EQ(placeOf(a), normal);
    EXPECT_EQ(order(), before);
    ExpectFreshPicture();
  }
}

}  // namespace
}  // namespace wintest
