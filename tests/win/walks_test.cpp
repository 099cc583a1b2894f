// The layer's walks over lists of windows (children, top-level windows,
// timers) call handlers on the way: enumeration callbacks, painting, hit
// testing, printing, activation, destruction. A handler that destroys a
// window not yet reached, or takes it elsewhere, neither crashes the walk
// (the asan build runs these too) nor gets that window visited twice or
// visited where it no longer belongs; nothing reaches a window after its
// last message, and the screen shows what a whole fresh paint shows.
#include <set>

#include "platform/gdi/gdi.h"
#include "tests/win/recorder.h"

namespace wintest {
namespace {

// What the first handler of the walk does to a window of the list it has
// not reached yet.
enum class Act { Destroy, TakeAway, TakeUnder };

class Walks : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    blue = gdi::CreateSolidBrush(gdi::RGB(0, 0, 255));
    RegisterRecordingClass(u"Blue", 0, blue);
  }
  void TearDown() override {
    WinTest::TearDown();
    gdi::DeleteObject(blue);
  }
  HWND make(const std::string& name, HWND parent, RECT r, DWORD style) {
    HWND h = CreateWindowExW(0, parent ? u"Blue" : u"Rec", u"", style, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, parent, nullptr, nullptr, nullptr);
    rec.Name(h, name);
    return h;
  }
  // Three top-level windows A, B, C; A has three overlapping children a1,
  // a2, a3 (a2 with a child of its own); E is where windows are taken.
  void Build() {
    rec.recording = false;
    constexpr DWORD popup = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    constexpr DWORD kid = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER;
    A = make("A", nullptr, {0, 0, 200, 150}, popup);
    B = make("B", nullptr, {250, 0, 450, 150}, popup);
    C = make("C", nullptr, {500, 0, 700, 150}, popup);
    E = make("E", nullptr, {0, 300, 200, 450}, popup);
    a1 = make("a1", A, {10, 10, 110, 90}, kid);
    a2 = make("a2", A, {30, 30, 130, 110}, kid);
    a3 = make("a3", A, {50, 50, 150, 130}, kid);
    a2x = make("a2x", a2, {5, 5, 60, 60}, kid);
    headless::ProcessMessages();
    rec.Clear();
    rec.recording = true;
  }
  void ExpectFreshPicture(HWND top) {
    headless::ProcessMessages();
    const gdi::ImageBGRA stepped = headless::Screenshot(top);
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_EQ(stepped.pixels, headless::Screenshot(top).pixels);
  }
  // The messages each window got after its WM_NCDESTROY.
  std::vector<std::string> lateMessages() const {
    std::vector<std::string> late;
    std::set<std::string> gone;
    for (const Entry& e : rec.entries) {
      if (gone.count(e.window)) late.push_back(e.window + ":" + MessageName(e.message));
      if (e.message == WM_NCDESTROY) gone.insert(e.window);
    }
    return late;
  }

 public:
  void Advance(int ms) { clock->Advance(ms); }
  gdi::HBRUSH blue = nullptr;
  HWND A = nullptr, B = nullptr, C = nullptr, E = nullptr, a1 = nullptr, a2 = nullptr, a3 = nullptr,
       a2x = nullptr;

  // The state of one walk, shared with the enumeration callbacks.
  struct Run {
    Walks* test = nullptr;
    Act act = Act::Destroy;
    std::vector<HWND> group;  // the list the walk goes through
    bool topLevels = false;   // the walk is over top-level windows (else A's descendants)
    bool checkPlace = true;   // a window reached must still belong to the walk's list
    bool direct = false;      // the list is A's own children only (else all under A)
    std::vector<HWND> reached;
    std::vector<std::string> misplaced;
    HWND victim = nullptr;
    HWND disableInCallback = nullptr;  // enumeration callbacks that disable each window

    bool inGroup(HWND h) const { return std::find(group.begin(), group.end(), h) != group.end(); }
    bool belongs(HWND h) const {
      if (topLevels) return GetAncestor(h, GA_PARENT) == GetDesktopWindow();
      return direct ? GetAncestor(h, GA_PARENT) == test->A : IsChild(test->A, h) != FALSE;
    }
    // A window of the list is reached: the first one acts on another not
    // reached yet.
    void reach(HWND h) {
      if (!inGroup(h)) return;
      if (checkPlace && !belongs(h)) misplaced.push_back(test->rec.NameOf(h));
      reached.push_back(h);
      if (victim) return;
      for (HWND v : group) {
        if (v == h || !IsWindow(v) || std::find(reached.begin(), reached.end(), v) != reached.end()) continue;
        victim = v;
        break;
      }
      if (!victim) return;
      switch (act) {
        case Act::Destroy: DestroyWindow(victim); break;
        case Act::TakeAway: SetParent(victim, test->E); break;
        case Act::TakeUnder: SetParent(victim, h); break;
      }
    }
  };
  static BOOL Visit(HWND h, LPARAM p) {
    auto* run = reinterpret_cast<Run*>(p);
    if (run->disableInCallback) {
      if (run->inGroup(h)) EnableWindow(h, FALSE);
      return TRUE;
    }
    run->reach(h);
    return TRUE;
  }
};

TEST_F(Walks, AHandlerTakingAWindowOfTheListAwayNeitherBreaksNorRepeatsTheWalk) {
  struct Walk {
    const char* what;
    UINT message;  // the handler that acts (0: the enumeration callback)
    bool topLevels;
    bool checkPlace;
    std::function<void(Walks&)> prepare;  // before the handlers act
    std::function<void(Walks&, Run&)> run;
    bool direct = false;
  };
  auto none = [](Walks&) {};
  const Walk walks[] = {
      {"children enumerated", 0, false, true, none,
       [](Walks& t, Run& r) { EnumChildWindows(t.A, &Walks::Visit, reinterpret_cast<LPARAM>(&r)); }},
      {"top-level windows enumerated", 0, true, true, none,
       [](Walks&, Run& r) { EnumWindows(&Walks::Visit, reinterpret_cast<LPARAM>(&r)); }},
      {"top-level windows disabled in an enumeration, told to cancel their modes", WM_CANCELMODE, true, true, none,
       [](Walks& t, Run& r) {
         r.disableInCallback = t.A;
         EnumWindows(&Walks::Visit, reinterpret_cast<LPARAM>(&r));
       }},
      {"top-level windows disabled in an enumeration, told they are", WM_ENABLE, true, true, none,
       [](Walks& t, Run& r) {
         r.disableInCallback = t.A;
         EnumThreadWindows(GetCurrentThreadId(), &Walks::Visit, reinterpret_cast<LPARAM>(&r));
       }},
      {"the application activated", WM_ACTIVATEAPP, true, true,
       [](Walks& t) {
         SetActiveWindow(t.E);
         headless::FocusOut(t.E);
         headless::ProcessMessages();
         ASSERT_EQ(GetActiveWindow(), nullptr);
       },
       [](Walks& t, Run&) { SetActiveWindow(t.A); }},
      {"the application deactivated", WM_ACTIVATEAPP, true, true, [](Walks& t) { SetActiveWindow(t.E); },
       [](Walks& t, Run&) {
         headless::FocusOut(t.E);
         headless::ProcessMessages();
       }},
      {"children painted at once", WM_PAINT, false, true, none,
       [](Walks& t, Run&) {
         RedrawWindow(t.A, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
       }},
      // (Painted under its new parent, a window put under another is painted
      // there, once.)
      {"every window painted at once", WM_PAINT, true, false, none,
       [](Walks&, Run&) {
         RedrawWindow(nullptr, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
       }},
      {"children hit-tested", WM_NCHITTEST, false, true, none,
       [](Walks&, Run&) { WindowFromPoint(POINT{60, 60}); }},
      {"children printed", WM_PRINT, false, true, none,
       [](Walks& t, Run&) {
         gdi::HDC mem = gdi::CreateCompatibleDC(nullptr);
         gdi::HBITMAP bmp = gdi::CreateBitmapFromImage(gdi::ImageBGRA(200, 150, 0xFFFFFFFFu));
         gdi::HGDIOBJ old = gdi::SelectObject(mem, bmp);
         SendMessageW(t.A, WM_PRINT, reinterpret_cast<WPARAM>(mem), PRF_CHILDREN | PRF_CLIENT | PRF_ERASEBKGND);
         gdi::SelectObject(mem, old);
         gdi::DeleteObject(bmp);
         gdi::DeleteDC(mem);
       }},
      {"children scrolled with their parent", WM_MOVE, false, true, none,
       [](Walks& t, Run&) {
         ScrollWindowEx(t.A, 4, 3, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
       },
       true},
      {"timers of several windows due at once", WM_TIMER, true, false,
       [](Walks& t) {
         for (HWND h : {t.A, t.B, t.C}) SetTimer(h, 1, 100, nullptr);
       },
       [](Walks& t, Run&) { t.Advance(100); }},
      {"the parent destroyed while a child has the capture", WM_CAPTURECHANGED, false, false,
       [](Walks& t) { SetCapture(t.a1); }, [](Walks& t, Run&) { DestroyWindow(t.A); }},
      {"the parent destroyed while a child has the focus", WM_KILLFOCUS, false, false,
       [](Walks& t) {
         SetActiveWindow(t.A);
         SetFocus(t.a2);
       },
       [](Walks& t, Run&) { DestroyWindow(t.A); }},
      {"the parents told of a child made", WM_PARENTNOTIFY, false, false, none,
       [](Walks& t, Run& r) {
         r.group = {t.a2x, t.a2, t.A};
         Recorder::Get().nextName = "made";
         CreateWindowExW(0, u"Blue", u"", WS_CHILD | WS_VISIBLE, 1, 1, 10, 10, t.a2x, nullptr, nullptr, nullptr);
       }},
      {"the parent destroyed, its children told", WM_DESTROY, false, false, none,
       [](Walks& t, Run&) { DestroyWindow(t.A); }},
  };
  for (const Walk& w : walks) {
    for (const Act act : {Act::Destroy, Act::TakeAway, Act::TakeUnder}) {
      SCOPED_TRACE(std::string(w.what) + (act == Act::Destroy    ? ", a window destroyed"
                                          : act == Act::TakeAway ? ", a window taken elsewhere"
                                                                 : ", a window put under the one told"));
      Build();
      Run run;
      run.test = this;
      run.act = act;
      run.topLevels = w.topLevels;
      run.checkPlace = w.checkPlace;
      run.direct = w.direct;
      run.group = w.topLevels ? std::vector<HWND>{A, B, C} : std::vector<HWND>{a1, a2, a3};
      w.prepare(*this);
      rec.Clear();
      if (w.message) {
        rec.handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
          if (m != w.message || !run.inGroup(h)) return false;
          run.reach(h);
          if (m == WM_NCHITTEST) {  // let the walk go on to the windows under it
            *r = HTTRANSPARENT;
            return true;
          }
          return false;
        };
      }
      w.run(*this, run);
      rec.handler = nullptr;
      headless::ProcessMessages();
      ASSERT_NE(run.victim, nullptr) << "no handler acted";
      // Each window of the list at most once, and only while it belongs there.
      std::set<HWND> once;
      for (HWND h : run.reached) EXPECT_TRUE(once.insert(h).second) << rec.NameOf(h) << " reached twice";
      EXPECT_TRUE(run.misplaced.empty()) << ::testing::PrintToString(run.misplaced);
      // A window destroyed before the walk reached it is not reached.
      if (act == Act::Destroy && !IsWindow(run.victim) && w.message != WM_DESTROY)
        EXPECT_EQ(std::count(run.reached.begin(), run.reached.end(), run.victim), 0);
      EXPECT_TRUE(lateMessages().empty()) << ::testing::PrintToString(lateMessages());
      // The tree is whole: every window left has a living parent that lists it.
      for (HWND h : {A, B, C, E, a1, a2, a3, a2x}) {
        if (!IsWindow(h)) continue;
        if (HWND p = GetAncestor(h, GA_PARENT); p != GetDesktopWindow()) {
          ASSERT_TRUE(IsWindow(p)) << rec.NameOf(h);
          bool listed = false;
          for (HWND c = GetWindow(p, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) listed |= c == h;
          EXPECT_TRUE(listed) << rec.NameOf(h) << " not among its parent's children";
        }
      }
      // The active window, if any, is a top-level one.
      if (HWND active = GetActiveWindow()) EXPECT_EQ(GetAncestor(active, GA_PARENT), GetDesktopWindow());
      // The top-level windows listed are those without a parent, each once.
      std::vector<HWND> listed;
      for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) listed.push_back(h);
      for (HWND h : {A, B, C, E, a1, a2, a3, a2x}) {
        const bool top = IsWindow(h) && GetAncestor(h, GA_PARENT) == GetDesktopWindow();
        EXPECT_EQ(std::count(listed.begin(), listed.end(), h), top ? 1 : 0) << rec.NameOf(h);
      }
      for (HWND top : {A, B, C, E}) {
        if (IsWindow(top)) ExpectFreshPicture(top);
      }
      for (HWND h : {A, B, C, E}) {
        KillTimer(h, 1);
        if (IsWindow(h)) DestroyWindow(h);
      }
      EXPECT_FALSE(IsWindow(a1) || IsWindow(a2) || IsWindow(a3) || IsWindow(a2x));
    }
  }
}

}  // namespace
}  // namespace wintest
