// Minimised, maximised and normal windows: a window comes back from the
// minimised state the way it went there, a second restore takes a maximised
// one back to the normal place kept before it was maximised, and a
// maximised child keeps filling its parent's client area as that changes.
// Windows made in a state, minimised by the display, and what a change of
// state tells them and the activation.
// After every step what the screen shows is what a whole fresh paint gives.
#include <set>

#include "platform/gdi/gdi.h"
#include "tests/win/recorder.h"

namespace wintest {
namespace {

using Lines = std::vector<std::string>;

class WindowState : public WinTest {
 protected:
  // The window's rectangle in its parent's client (the screen's for a
  // top-level window).
  static RECT placeOf(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    if (HWND parent = GetAncestor(h, GA_PARENT); parent && parent != GetDesktopWindow())
      MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  static RECT clientOf(HWND h) {
    RECT r{};
    GetClientRect(h, &r);
    return r;
  }
  // The WM_SIZE kinds `name` got since the last Clear.
  std::vector<WPARAM> sizeKinds(const std::string& name) const {
    std::vector<WPARAM> kinds;
    for (const Entry& e : rec.entries)
      if (e.window == name && e.message == WM_SIZE) kinds.push_back(e.wParam);
    return kinds;
  }
  // What WM_SIZE told of the size is the client area's, and every size
  // but the minimised one came after WM_WINDOWPOSCHANGED told the place
  // (controls that follow their place listen to that).
  void ExpectToldOfItsPlace(HWND w) {
    const std::string name = rec.NameOf(w);
    bool placeTold = false;
    for (const Entry& e : rec.entries) {
      if (e.window != name) continue;
      if (e.message == WM_WINDOWPOSCHANGED) placeTold = true;
      if (e.message == WM_SIZE && e.wParam != SIZE_MINIMIZED) {
        EXPECT_EQ(e.lParam, MAKELPARAM(clientOf(w).right, clientOf(w).bottom));
        EXPECT_TRUE(placeTold) << "WM_SIZE without WM_WINDOWPOSCHANGED before it";
      }
    }
  }
  static WINDOWPLACEMENT placementOf(HWND h) {
    WINDOWPLACEMENT p;
    EXPECT_TRUE(GetWindowPlacement(h, &p));
    return p;
  }
  void ExpectFreshPicture(HWND top) {
    headless::ProcessMessages();
    const gdi::ImageBGRA stepped = headless::Screenshot(top);
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_EQ(stepped.pixels, headless::Screenshot(top).pixels);
  }
};

// The steps a user takes with the caption buttons and the program with
// ShowWindow, for a top-level window and for a child: after each one the
// state, the place and the size kind WM_SIZE told are those of a desktop.
TEST_F(WindowState, AWindowComesBackFromMinimisedTheWayItWent) {
  enum class Place { Normal, Filled, Kept };  // Kept: where it was before the step
  struct Step {
    int command;
    bool zoomed, iconic;
    Place place;
    std::vector<WPARAM> sizes;  // the WM_SIZE kinds the step sends
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"maximised, minimised, restored twice",
       {{SW_MAXIMIZE, true, false, Place::Filled, {SIZE_MAXIMIZED}},
        {SW_MINIMIZE, false, true, Place::Kept, {SIZE_MINIMIZED}},
        {SW_RESTORE, true, false, Place::Filled, {SIZE_MAXIMIZED}},
        {SW_RESTORE, false, false, Place::Normal, {SIZE_RESTORED}},
        {SW_RESTORE, false, false, Place::Normal, {}}}},
      {"maximised, minimised, shown normal twice",
       {{SW_SHOWMAXIMIZED, true, false, Place::Filled, {SIZE_MAXIMIZED}},
        {SW_SHOWMINNOACTIVE, false, true, Place::Kept, {SIZE_MINIMIZED}},
        {SW_SHOWNORMAL, true, false, Place::Filled, {SIZE_MAXIMIZED}},
        {SW_SHOWNORMAL, false, false, Place::Normal, {SIZE_RESTORED}}}},
      {"minimised twice from maximised, restored",
       {{SW_MAXIMIZE, true, false, Place::Filled, {SIZE_MAXIMIZED}},
        {SW_MINIMIZE, false, true, Place::Kept, {SIZE_MINIMIZED}},
        {SW_MINIMIZE, false, true, Place::Kept, {}},
        {SW_RESTORE, true, false, Place::Filled, {SIZE_MAXIMIZED}},
        {SW_RESTORE, false, false, Place::Normal, {SIZE_RESTORED}}}},
      {"minimised from normal, restored",
       {{SW_MINIMIZE, false, true, Place::Kept, {SIZE_MINIMIZED}},
        {SW_RESTORE, false, false, Place::Normal, {SIZE_RESTORED}}}},
      {"minimised from maximised, maximised, restored",
       {{SW_MAXIMIZE, true, false, Place::Filled, {SIZE_MAXIMIZED}},
        {SW_MINIMIZE, false, true, Place::Kept, {SIZE_MINIMIZED}},
        {SW_MAXIMIZE, true, false, Place::Filled, {SIZE_MAXIMIZED}},
        {SW_RESTORE, false, false, Place::Normal, {SIZE_RESTORED}}}},
      {"minimised from normal, maximised, minimised, restored twice",
       {{SW_MINIMIZE, false, true, Place::Kept, {SIZE_MINIMIZED}},
        {SW_MAXIMIZE, true, false, Place::Filled, {SIZE_MAXIMIZED}},
        {SW_MINIMIZE, false, true, Place::Kept, {SIZE_MINIMIZED}},
        {SW_RESTORE, true, false, Place::Filled, {SIZE_MAXIMIZED}},
        {SW_RESTORE, false, false, Place::Normal, {SIZE_RESTORED}}}},
  };
  for (const bool child : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(child ? "child, " : "top-level, ") + c.what);
      HWND parent = Top("parent", 30, 40, 400, 300, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
      HWND w = child ? Child("w", parent, 20, 30, 150, 100, WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME)
                     : Top("w", 50, 60, 300, 200);
      headless::ProcessMessages();
      const RECT normal = placeOf(w);
      RECT filled = clientOf(parent);
      if (!child) {
        MONITORINFO mi;
        GetMonitorInfoW(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &mi);
        filled = mi.rcWork;
      }
      for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        SCOPED_TRACE("step " + std::to_string(i + 1));
        const RECT before = placeOf(w);
        rec.Clear();
        ShowWindow(w, s.command);
        EXPECT_EQ(bool(IsZoomed(w)), s.zoomed);
        EXPECT_EQ(bool(IsIconic(w)), s.iconic);
        EXPECT_EQ((GetWindowLongW(w, GWL_STYLE) & WS_MAXIMIZE) != 0, s.zoomed);
        EXPECT_EQ((GetWindowLongW(w, GWL_STYLE) & WS_MINIMIZE) != 0, s.iconic);
        EXPECT_TRUE(IsWindowVisible(w));
        EXPECT_EQ(placeOf(w), s.place == Place::Normal ? normal : s.place == Place::Filled ? filled : before);
        EXPECT_EQ(sizeKinds("w"), s.sizes);
        ExpectToldOfItsPlace(w);
        ExpectFreshPicture(child ? parent : w);
      }
      DestroyWindow(w);
      DestroyWindow(parent);
    }
  }
}

// A maximised child fills its parent's client area whatever the parent's
// size becomes; it is told the new size as maximised. Minimised, it stays as
// it is, and restored it fills the client area as it is then. Restored once
// more it goes back to its normal place.
TEST_F(WindowState, AMaximisedChildFollowsItsParentsSize) {
  HWND parent = Top("parent", 30, 40, 400, 300, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_THICKFRAME);
  HWND big = Child("big", parent, 20, 30, 150, 100, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CAPTION);
  HWND small = Child("small", parent, 200, 150, 50, 40, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER);
  headless::ProcessMessages();
  const RECT normalBig = placeOf(big), normalSmall = placeOf(small);
  ShowWindow(big, SW_MAXIMIZE);
  ExpectFreshPicture(parent);
  struct Step {
    const char* what;
    std::function<void()> act;
    bool bigFills;  // else it keeps its place (minimised)
  };
  const Step steps[] = {
      {"the parent grows", [&] { SetWindowPos(parent, nullptr, 0, 0, 520, 380, SWP_NOMOVE | SWP_NOZORDER); }, true},
      {"the parent shrinks", [&] { SetWindowPos(parent, nullptr, 0, 0, 250, 160, SWP_NOMOVE | SWP_NOZORDER); }, true},
      {"the parent moves only", [&] { SetWindowPos(parent, nullptr, 80, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }, true},
      {"moved and sized in one batch", [&] {
         HDWP d = BeginDeferWindowPos(1);
         d = DeferWindowPos(d, parent, nullptr, 10, 10, 330, 270, SWP_NOZORDER);
         EndDeferWindowPos(d);
       }, true},
      {"the parent's frame goes", [&] {
         SetWindowLongW(parent, GWL_STYLE, GetWindowLongW(parent, GWL_STYLE) & ~WS_THICKFRAME);
         SetWindowPos(parent, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
       }, true},
      {"the child is minimised", [&] { ShowWindow(big, SW_MINIMIZE); }, false},
      {"the parent grows under the minimised child", [&] {
         SetWindowPos(parent, nullptr, 0, 0, 450, 330, SWP_NOMOVE | SWP_NOZORDER);
       }, false},
      {"the child is restored", [&] { ShowWindow(big, SW_RESTORE); }, true},
      {"the parent shrinks again", [&] { MoveWindow(parent, 10, 10, 300, 200, TRUE); }, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const RECT before = placeOf(big);
    const bool wasIconic = IsIconic(big);
    rec.Clear();
    s.act();
    const RECT client = clientOf(parent);
    EXPECT_EQ(placeOf(big), s.bigFills ? client : before);
    EXPECT_EQ(bool(IsZoomed(big)), s.bigFills);
    EXPECT_EQ(placeOf(small), normalSmall);  // a child not maximised stays where it is
    if (s.bigFills && !wasIconic && placeOf(big) != before) {
      ASSERT_FALSE(sizeKinds("big").empty());
      EXPECT_EQ(sizeKinds("big").back(), WPARAM(SIZE_MAXIMIZED));
    }
    ExpectFreshPicture(parent);
  }
  ShowWindow(big, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(big));
  EXPECT_EQ(placeOf(big), normalBig);
  // Restored, it no longer follows.
  SetWindowPos(parent, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(placeOf(big), normalBig);
  ExpectFreshPicture(parent);
  DestroyWindow(parent);
}

// A maximised child whose handler, told of its new size, destroys or
// re-parents a maximised sibling: the sibling is left alone once gone from
// the parent, the rest still fill the client area.
TEST_F(WindowState, FillingTheChildrenSurvivesAHandlerTakingASiblingAway) {
  for (const bool destroy : {true, false}) {
    SCOPED_TRACE(destroy ? "destroyed" : "re-parented");
    HWND parent = Top("parent", 30, 40, 400, 300, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    HWND other = Top("other", 500, 40, 200, 150, WS_POPUP | WS_VISIBLE);
    HWND kids[3];
    for (int i = 0; i < 3; ++i) {
      kids[i] = Child("kid" + std::to_string(i), parent, 10 * i, 10 * i, 60, 40,
                      WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER);
      ShowWindow(kids[i], SW_MAXIMIZE);
    }
    headless::ProcessMessages();
    bool done = false;
    rec.handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
      if (m == WM_SIZE && !done && (h == kids[0] || h == kids[1] || h == kids[2])) {
        done = true;
        // The first told takes away the next one in the list.
        const HWND victim = h == kids[0] ? kids[1] : h == kids[1] ? kids[2] : kids[0];
        if (destroy)
          DestroyWindow(victim);
        else
          SetParent(victim, other);
      }
      return false;
    };
    SetWindowPos(parent, nullptr, 0, 0, 350, 250, SWP_NOMOVE | SWP_NOZORDER);
    rec.handler = nullptr;
    ASSERT_TRUE(done);
    const RECT client = clientOf(parent);
    int filling = 0;
    for (HWND k : kids) {
      if (!IsWindow(k) || GetParent(k) != parent) continue;
      ++filling;
      EXPECT_EQ(placeOf(k), client);
    }
    EXPECT_EQ(filling, 2);
    ExpectFreshPicture(parent);
    ExpectFreshPicture(other);
    DestroyWindow(other);
    DestroyWindow(parent);
  }
}

// Each show command from each state, as a desktop takes it: those that
// restore (SW_RESTORE, SW_SHOWNORMAL, SW_SHOWNOACTIVATE, SW_SHOWDEFAULT)
// bring a minimised window back the way it went and a maximised one to its
// normal place; the others show the window as it is. Only the commands
// without NA/NOACTIVATE take the activation from the window that has it.
TEST_F(WindowState, EachShowCommandTakesAWindowWhereADesktopDoes) {
  enum class From { Normal, Minimised, MinimisedFromMaximised, Maximised, Hidden, HiddenMaximised };
  enum class Place { Normal, Filled, Kept };
  struct Case {
    const char* what;
    From from;
    int command;
    bool zoomed, iconic;
    Place place;
    std::vector<WPARAM> sizes;
    bool activates;  // a top-level window takes the activation
  };
  const Case cases[] = {
      {"minimised, SW_SHOWNOACTIVATE", From::Minimised, SW_SHOWNOACTIVATE, false, false, Place::Normal, {SIZE_RESTORED}, false},
      {"minimised from maximised, SW_SHOWNOACTIVATE", From::MinimisedFromMaximised, SW_SHOWNOACTIVATE, true, false,
       Place::Filled, {SIZE_MAXIMIZED}, false},
      {"maximised, SW_SHOWNOACTIVATE", From::Maximised, SW_SHOWNOACTIVATE, false, false, Place::Normal, {SIZE_RESTORED}, false},
      {"hidden maximised, SW_SHOWNOACTIVATE", From::HiddenMaximised, SW_SHOWNOACTIVATE, false, false, Place::Normal,
       {SIZE_RESTORED}, false},
      {"hidden, SW_SHOWNOACTIVATE", From::Hidden, SW_SHOWNOACTIVATE, false, false, Place::Normal, {}, false},
      {"minimised, SW_SHOWNA", From::Minimised, SW_SHOWNA, false, true, Place::Kept, {}, false},
      {"maximised, SW_SHOWNA", From::Maximised, SW_SHOWNA, true, false, Place::Filled, {}, false},
      {"hidden maximised, SW_SHOWNA", From::HiddenMaximised, SW_SHOWNA, true, false, Place::Filled, {}, false},
      {"normal, SW_SHOWMINNOACTIVE", From::Normal, SW_SHOWMINNOACTIVE, false, true, Place::Kept, {SIZE_MINIMIZED}, false},
      {"hidden, SW_SHOWMINNOACTIVE", From::Hidden, SW_SHOWMINNOACTIVE, false, true, Place::Kept, {SIZE_MINIMIZED}, false},
      {"minimised, SW_SHOWDEFAULT", From::Minimised, SW_SHOWDEFAULT, false, false, Place::Normal, {SIZE_RESTORED}, true},
      {"maximised, SW_SHOWDEFAULT", From::Maximised, SW_SHOWDEFAULT, false, false, Place::Normal, {SIZE_RESTORED}, true},
      {"normal, SW_RESTORE", From::Normal, SW_RESTORE, false, false, Place::Normal, {}, true},
      {"minimised from maximised, SW_RESTORE", From::MinimisedFromMaximised, SW_RESTORE, true, false, Place::Filled,
       {SIZE_MAXIMIZED}, true},
      {"hidden, SW_SHOWMAXIMIZED", From::Hidden, SW_SHOWMAXIMIZED, true, false, Place::Filled, {SIZE_MAXIMIZED}, true},
      {"hidden maximised, SW_SHOWNORMAL", From::HiddenMaximised, SW_SHOWNORMAL, false, false, Place::Normal,
       {SIZE_RESTORED}, true},
      {"minimised, SW_SHOW", From::Minimised, SW_SHOW, false, true, Place::Kept, {}, true},
  };
  for (const bool child : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(child ? "child, " : "top-level, ") + c.what);
      HWND parent = Top("parent", 30, 40, 400, 300, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
      HWND w = child ? Child("w", parent, 20, 30, 150, 100, WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME)
                     : Top("w", 50, 60, 300, 200);
      HWND other = Top("other", 600, 60, 200, 150);
      headless::ProcessMessages();
      const RECT normal = placeOf(w);
      RECT filled = clientOf(parent);
      if (!child) {
        MONITORINFO mi;
        GetMonitorInfoW(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &mi);
        filled = mi.rcWork;
      }
      switch (c.from) {
        case From::Normal: break;
        case From::Minimised: ShowWindow(w, SW_MINIMIZE); break;
        case From::MinimisedFromMaximised: ShowWindow(w, SW_MAXIMIZE); ShowWindow(w, SW_MINIMIZE); break;
        case From::Maximised: ShowWindow(w, SW_MAXIMIZE); break;
        case From::Hidden: ShowWindow(w, SW_HIDE); break;
        case From::HiddenMaximised: ShowWindow(w, SW_MAXIMIZE); ShowWindow(w, SW_HIDE); break;
      }
      SetActiveWindow(other);
      headless::ProcessMessages();
      ASSERT_EQ(GetActiveWindow(), other);
      const RECT before = placeOf(w);
      rec.Clear();
      ShowWindow(w, c.command);
      EXPECT_EQ(bool(IsZoomed(w)), c.zoomed);
      EXPECT_EQ(bool(IsIconic(w)), c.iconic);
      EXPECT_EQ((GetWindowLongW(w, GWL_STYLE) & WS_MAXIMIZE) != 0, c.zoomed);
      EXPECT_EQ((GetWindowLongW(w, GWL_STYLE) & WS_MINIMIZE) != 0, c.iconic);
      EXPECT_TRUE(IsWindowVisible(w));
      EXPECT_EQ(placeOf(w), c.place == Place::Normal ? normal : c.place == Place::Filled ? filled : before);
      EXPECT_EQ(sizeKinds("w"), c.sizes);
      EXPECT_EQ(GetActiveWindow(), c.activates && !child ? w : other);
      ExpectToldOfItsPlace(w);
      ExpectFreshPicture(child ? parent : w);
      DestroyWindow(other);
      DestroyWindow(w);
      DestroyWindow(parent);
    }
  }
}

// A minimised window moved or sized stays as it is: the place asked for is
// its normal place, which GetWindowPlacement reports and a restore to normal
// puts it in (at once, or after the maximised state it was minimised from).
TEST_F(WindowState, AMinimisedWindowPlacedGoesThereWhenRestored) {
  struct Move {
    const char* what;
    std::function<void(HWND)> act;
    RECT normal;  // the normal place it gets (from 20, 30, 170, 130)
  };
  const Move moves[] = {
      {"moved and sized", [](HWND h) { SetWindowPos(h, nullptr, 5, 8, 220, 140, SWP_NOZORDER | SWP_NOACTIVATE); },
       {5, 8, 225, 148}},
      {"moved only", [](HWND h) { SetWindowPos(h, nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER); },
       {40, 50, 190, 150}},
      {"sized only", [](HWND h) { SetWindowPos(h, nullptr, 0, 0, 130, 70, SWP_NOMOVE | SWP_NOZORDER); },
       {20, 30, 150, 100}},
      {"MoveWindow", [](HWND h) { MoveWindow(h, 60, 10, 120, 120, TRUE); }, {60, 10, 180, 130}},
      {"raised and moved", [](HWND h) { SetWindowPos(h, HWND_TOP, 30, 35, 0, 0, SWP_NOSIZE); }, {30, 35, 180, 135}},
      {"placed as it is", [](HWND h) { SetWindowPos(h, nullptr, 20, 30, 150, 100, SWP_NOZORDER); },
       {20, 30, 170, 130}},
  };
  for (const bool child : {false, true}) {
    for (const bool fromMaximised : {false, true}) {
      for (const Move& m : moves) {
        SCOPED_TRACE(std::string(child ? "child, " : "top-level, ") + (fromMaximised ? "from maximised, " : "") +
                     m.what);
        HWND parent = Top("parent", 30, 40, 400, 300, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
        HWND sibling = child ? Child("sibling", parent, 200, 150, 50, 40, WS_CHILD | WS_VISIBLE | WS_BORDER) : nullptr;
        HWND w = child ? Child("w", parent, 20, 30, 150, 100,
                               WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CAPTION | WS_THICKFRAME)
                       : Top("w", 20, 30, 150, 100);
        headless::ProcessMessages();
        const RECT first = placeOf(w);
        ASSERT_EQ(first, (RECT{20, 30, 170, 130}));
        RECT filled = clientOf(parent);
        if (!child) {
          MONITORINFO mi;
          GetMonitorInfoW(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &mi);
          filled = mi.rcWork;
        }
        if (fromMaximised) ShowWindow(w, SW_MAXIMIZE);
        ShowWindow(w, SW_MINIMIZE);
        headless::ProcessMessages();
        const RECT minimised = placeOf(w);
        EXPECT_EQ(placementOf(w).rcNormalPosition, first);
        rec.Clear();
        m.act(w);
        EXPECT_TRUE(IsIconic(w));
        EXPECT_EQ(placeOf(w), minimised) << "a minimised window is not moved";
        EXPECT_EQ(sizeKinds("w"), std::vector<WPARAM>{});
        const WINDOWPLACEMENT p = placementOf(w);
        EXPECT_EQ(p.showCmd, UINT(SW_SHOWMINIMIZED));
        EXPECT_EQ(p.flags, fromMaximised ? WPF_RESTORETOMAXIMIZED : 0u);
        EXPECT_EQ(p.rcNormalPosition, m.normal);
        EXPECT_EQ(p.ptMinPosition, (POINT{minimised.left, minimised.top}));
        EXPECT_EQ(p.ptMaxPosition, (POINT{-1, -1}));
        ExpectFreshPicture(child ? parent : w);
        if (fromMaximised) {
          rec.Clear();
          ShowWindow(w, SW_RESTORE);
          EXPECT_TRUE(IsZoomed(w));
          EXPECT_EQ(placeOf(w), filled);
          EXPECT_EQ(sizeKinds("w"), std::vector<WPARAM>{SIZE_MAXIMIZED});
          const WINDOWPLACEMENT q = placementOf(w);
          EXPECT_EQ(q.showCmd, UINT(SW_SHOWMAXIMIZED));
          EXPECT_EQ(q.rcNormalPosition, m.normal);
          EXPECT_EQ(q.ptMaxPosition, (POINT{filled.left, filled.top}));
          EXPECT_EQ(q.ptMinPosition, (POINT{-1, -1}));
          ExpectToldOfItsPlace(w);
          ExpectFreshPicture(child ? parent : w);
        }
        rec.Clear();
        ShowWindow(w, SW_RESTORE);
        EXPECT_FALSE(IsIconic(w));
        EXPECT_FALSE(IsZoomed(w));
        EXPECT_EQ(placeOf(w), m.normal);
        EXPECT_EQ(sizeKinds("w"), std::vector<WPARAM>{SIZE_RESTORED});
        ExpectToldOfItsPlace(w);
        const WINDOWPLACEMENT r = placementOf(w);
        EXPECT_EQ(r.showCmd, UINT(SW_SHOWNORMAL));
        EXPECT_EQ(r.flags, 0u);
        EXPECT_EQ(r.rcNormalPosition, m.normal);
        if (child) EXPECT_EQ(placeOf(sibling), (RECT{200, 150, 250, 190}));
        ExpectFreshPicture(child ? parent : w);
        DestroyWindow(w);
        DestroyWindow(parent);
      }
    }
  }
}

// The capture stays with a window only while it is on the display: hidden
// (or under a window hidden), minimised (or under one), or destroyed, it
// loses the capture and is told by WM_CAPTURECHANGED while it is still a
// window; what happens to other windows leaves the capture alone. A
// handler told of the loss may destroy the windows: nothing is sent to a
// window after its WM_NCDESTROY.
TEST_F(WindowState, TheCaptureGoesWithAWindowLeavingTheDisplay) {
  struct Case {
    const char* what;
    const char* holder;  // "top" or "kid"
    std::function<void(HWND top, HWND kid, HWND sibling, HWND other)> act;
    bool lost;
    bool destroyOnLoss = false;  // the holder's handler destroys "top"
  };
  const Case cases[] = {
      {"its top-level window hidden", "kid", [](HWND t, HWND, HWND, HWND) { ShowWindow(t, SW_HIDE); }, true},
      {"hidden itself", "kid", [](HWND, HWND k, HWND, HWND) { ShowWindow(k, SW_HIDE); }, true},
      {"hidden by SetWindowPos", "top",
       [](HWND t, HWND, HWND, HWND) {
         SetWindowPos(t, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
       },
       true},
      {"minimised itself", "top", [](HWND t, HWND, HWND, HWND) { ShowWindow(t, SW_MINIMIZE); }, true},
      {"its top-level window minimised", "kid", [](HWND t, HWND, HWND, HWND) { ShowWindow(t, SW_SHOWMINNOACTIVE); },
       true},
      {"its top-level window destroyed", "kid", [](HWND t, HWND, HWND, HWND) { DestroyWindow(t); }, true},
      {"destroyed itself", "kid", [](HWND, HWND k, HWND, HWND) { DestroyWindow(k); }, true},
      {"hidden, destroying its window when told", "kid", [](HWND t, HWND, HWND, HWND) { ShowWindow(t, SW_HIDE); },
       true, true},
      {"minimised, destroying its window when told", "top",
       [](HWND t, HWND, HWND, HWND) { ShowWindow(t, SW_MINIMIZE); }, true, true},
      {"a sibling hidden", "kid", [](HWND, HWND, HWND s, HWND) { ShowWindow(s, SW_HIDE); }, false},
      {"another top-level window minimised", "top", [](HWND, HWND, HWND, HWND o) { ShowWindow(o, SW_MINIMIZE); },
       false},
      {"another top-level window destroyed", "kid", [](HWND, HWND, HWND, HWND o) { DestroyWindow(o); }, false},
      {"moved and sized", "kid", [](HWND, HWND k, HWND, HWND) { MoveWindow(k, 5, 5, 80, 60, TRUE); }, false},
      {"its top-level window maximised", "kid", [](HWND t, HWND, HWND, HWND) { ShowWindow(t, SW_MAXIMIZE); },
       false},
      {"its top-level window restored from maximised", "top",
       [](HWND t, HWND, HWND, HWND) {
         ShowWindow(t, SW_MAXIMIZE);
         ShowWindow(t, SW_RESTORE);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND top = Top("top", 30, 40, 400, 300);
    HWND kid = Child("kid", top, 10, 10, 100, 80, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
    HWND sibling = Child("sibling", top, 150, 10, 100, 80, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
    HWND other = Top("other", 500, 40, 200, 150);
    headless::ProcessMessages();
    const HWND holder = std::string(c.holder) == "top" ? top : kid;
    SetCapture(holder);
    rec.Clear();
    rec.handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
      if (m == WM_CAPTURECHANGED && h == holder && c.destroyOnLoss) DestroyWindow(top);
      return false;
    };
    c.act(top, kid, sibling, other);
    headless::ProcessMessages();
    rec.handler = nullptr;
    EXPECT_EQ(GetCapture(), c.lost ? nullptr : holder);
    EXPECT_EQ(rec.Lines({WM_CAPTURECHANGED}),
              c.lost ? Lines{std::string(c.holder) + ":WM_CAPTURECHANGED"} : Lines{});
    if (c.destroyOnLoss) EXPECT_FALSE(IsWindow(top));
    // Nothing reaches a window once it is gone, and the capture was told
    // before that.
    std::set<std::string> gone;
    for (const Entry& e : rec.entries) {
      EXPECT_FALSE(gone.count(e.window)) << e.window << " got " << MessageName(e.message) << " after WM_NCDESTROY";
      if (e.message == WM_NCDESTROY) gone.insert(e.window);
    }
    // A capture taken afterwards works as before.
    if (IsWindow(other)) {
      SetCapture(other);
      EXPECT_EQ(GetCapture(), other);
      ReleaseCapture();
    }
    if (IsWindow(other)) DestroyWindow(other);
    if (IsWindow(top)) DestroyWindow(top);
  }
}

// A window maximised, minimised or hidden while the mouse sizes or moves it
// is let go: the capture goes (WM_CAPTURECHANGED, then WM_EXITSIZEMOVE),
// the pointer's later moves and Esc leave it in its state, and restored it
// is where it was when its state changed.
TEST_F(WindowState, AWindowChangingStateWhileDraggedIsLetGo) {
  struct Case {
    const char* what;
    int command;  // given when the window is first told of a new size
    bool sizing;  // else moved by the caption
    bool escape;  // the drag ends with Esc (else with the button let go)
  };
  const Case cases[] = {
      {"maximised while sized", SW_MAXIMIZE, true, false},
      {"maximised while sized, then Esc", SW_MAXIMIZE, true, true},
      {"minimised while sized", SW_MINIMIZE, true, false},
      {"minimised while sized, then Esc", SW_MINIMIZE, true, true},
      {"maximised while moved", SW_MAXIMIZE, false, false},
      {"minimised while moved, then Esc", SW_MINIMIZE, false, true},
      {"hidden while sized", SW_HIDE, true, false},
      {"hidden while moved, then Esc", SW_HIDE, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND top = Top("top", 100, 100, 300, 200);
    headless::ProcessMessages();
    MONITORINFO mi;
    GetMonitorInfoW(MonitorFromWindow(top, MONITOR_DEFAULTTONEAREST), &mi);
    RECT atChange{};
    bool changed = false;
    rec.handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
      if (h == top && m == WM_WINDOWPOSCHANGED && !changed && GetCapture() == top) {
        changed = true;
        GetWindowRect(top, &atChange);
        ShowWindow(top, c.command);
      }
      return false;
    };
    rec.Clear();
    // The bottom-right corner, or the caption.
    const POINT from = c.sizing ? POINT{398, 298} : POINT{250, 110};
    headless::MouseMove(from.x, from.y);
    headless::MouseDown(MouseButton::Left, from.x, from.y);
    // Each move on its own (a key between keeps them from being taken as
    // one): the window changes state at the first.
    headless::MouseMove(from.x + 20, from.y + 20);
    headless::PressKey(VK_SHIFT);
    headless::MouseMove(from.x + 60, from.y + 40);
    headless::PressKey(VK_SHIFT);
    headless::MouseMove(from.x + 90, from.y + 70);
    if (c.escape) headless::PressKey(VK_ESCAPE);
    headless::MouseUp(MouseButton::Left, from.x + 90, from.y + 70);
    headless::ProcessMessages();
    rec.handler = nullptr;
    ASSERT_TRUE(changed);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(rec.Lines({WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE, WM_CAPTURECHANGED}),
              (Lines{"top:WM_ENTERSIZEMOVE", "top:WM_CAPTURECHANGED", "top:WM_EXITSIZEMOVE"}));
    const WINDOWPLACEMENT p = placementOf(top);
    EXPECT_EQ(bool(IsZoomed(top)), c.command == SW_MAXIMIZE);
    EXPECT_EQ(bool(IsIconic(top)), c.command == SW_MINIMIZE);
    EXPECT_EQ(bool(IsWindowVisible(top)), c.command != SW_HIDE);
    EXPECT_EQ(placeOf(top), c.command == SW_MAXIMIZE ? mi.rcWork : atChange);
    EXPECT_EQ(p.rcNormalPosition, atChange);
    ShowWindow(top, SW_RESTORE);
    EXPECT_EQ(placeOf(top), atChange);
    ExpectFreshPicture(top);
    DestroyWindow(top);
  }
}

// A modal window minimised is off the display. When the display gives the
// focus to a window it disabled, the modal one comes back and takes the
// activation, owned by that window or not.
TEST_F(WindowState, TheDisplayBringsBackAMinimisedModalWindow) {
  for (const bool owned : {true, false}) {
    SCOPED_TRACE(owned ? "owned" : "not owned");
    HWND owner = Top("owner", 0, 0, 300, 200);
    rec.recording = false;
    HWND dialog = CreateWindowExW(0, u"Rec", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200, 150,
                                  owned ? owner : nullptr, nullptr, nullptr, nullptr);
    rec.Name(dialog, "dialog");
    rec.recording = true;
    headless::ProcessMessages();
    EnableWindow(owner, FALSE);
    SetActiveWindow(dialog);
    ShowWindow(dialog, SW_MINIMIZE);
    headless::ProcessMessages();
    ASSERT_TRUE(IsIconic(dialog));
    rec.Clear();
    headless::FocusIn(owner);
    headless::ProcessMessages();
    EXPECT_FALSE(IsIconic(dialog));
    EXPECT_EQ(placeOf(dialog), (RECT{50, 50, 250, 200}));
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_EQ(sizeKinds("dialog"), std::vector<WPARAM>{SIZE_RESTORED});
    ExpectFreshPicture(dialog);
    DestroyWindow(dialog);
    DestroyWindow(owner);
  }
}

// The display minimises a top-level window by itself (a window manager's
// iconify): the window is minimised as by its minimise button, told so and
// hands the activation on; shown again by the display, it is restored the
// way it went and takes the activation back. What the display does to a
// window already in that state changes nothing.
TEST_F(WindowState, TheDisplayMinimisingAWindowIsNoticedAndItsShowingAgainRestoresIt) {
  for (const bool fromMaximised : {false, true}) {
    SCOPED_TRACE(fromMaximised ? "maximised" : "normal");
    HWND other = Top("other", 600, 60, 200, 150);
    HWND w = Top("w", 50, 60, 300, 200);
    if (fromMaximised) ShowWindow(w, SW_MAXIMIZE);
    headless::ProcessMessages();
    ASSERT_EQ(GetActiveWindow(), w);
    const RECT shown = placeOf(w);
    rec.Clear();
    headless::DisplayMinimize(w);
    headless::ProcessMessages();
    EXPECT_TRUE(IsIconic(w));
    EXPECT_FALSE(IsZoomed(w));
    EXPECT_TRUE(GetWindowLongW(w, GWL_STYLE) & WS_MINIMIZE);
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(sizeKinds("w"), std::vector<WPARAM>{SIZE_MINIMIZED});
    EXPECT_EQ(GetActiveWindow(), other);
    EXPECT_EQ(placementOf(w).showCmd, UINT(SW_SHOWMINIMIZED));
    rec.Clear();
    headless::DisplayMinimize(w);  // once more: nothing new
    headless::ProcessMessages();
    EXPECT_EQ(sizeKinds("w"), std::vector<WPARAM>{});
    headless::DisplayRestore(w);
    headless::ProcessMessages();
    EXPECT_FALSE(IsIconic(w));
    EXPECT_EQ(bool(IsZoomed(w)), fromMaximised);
    EXPECT_EQ(placeOf(w), shown);
    EXPECT_EQ(sizeKinds("w"), std::vector<WPARAM>{fromMaximised ? WPARAM(SIZE_MAXIMIZED) : WPARAM(SIZE_RESTORED)});
    EXPECT_EQ(GetActiveWindow(), w);
    ExpectToldOfItsPlace(w);
    ExpectFreshPicture(w);
    rec.Clear();
    headless::DisplayRestore(w);  // shown already: nothing new
    headless::ProcessMessages();
    EXPECT_EQ(sizeKinds("w"), std::vector<WPARAM>{});
    // A hidden window is not the display's to minimise.
    ShowWindow(w, SW_HIDE);
    headless::DisplayMinimize(w);
    headless::ProcessMessages();
    EXPECT_FALSE(IsIconic(w));
    EXPECT_FALSE(IsWindowVisible(w));
    DestroyWindow(w);
    DestroyWindow(other);
  }
}

// WS_MINIMIZE or WS_MAXIMIZE in the style a window is made with: it starts
// in that state (told so while made), hidden until shown when made without
// WS_VISIBLE, and keeps the place it was made at as its normal place, where
// a restore takes it. Made visible, a maximised top-level window takes the
// activation and a minimised one does not; SW_SHOW activates either.
TEST_F(WindowState, AWindowMadeMinimisedOrMaximisedStartsSo) {
  struct Case {
    const char* what;
    DWORD state;    // WS_MINIMIZE or WS_MAXIMIZE
    bool visible;   // WS_VISIBLE at creation; else ShowWindow(SW_SHOW) later
    bool child;
  };
  const Case cases[] = {
      {"top-level maximised, shown later", WS_MAXIMIZE, false, false},
      {"top-level maximised, made visible", WS_MAXIMIZE, true, false},
      {"top-level minimised, shown later", WS_MINIMIZE, false, false},
      {"top-level minimised, made visible", WS_MINIMIZE, true, false},
      {"child maximised, shown later", WS_MAXIMIZE, false, true},
      {"child minimised, made visible", WS_MINIMIZE, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND parent = Top("parent", 30, 40, 400, 300, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    HWND other = Top("other", 600, 60, 200, 150);
    headless::ProcessMessages();
    ASSERT_EQ(GetActiveWindow(), other);
    const bool maximised = c.state == WS_MAXIMIZE;
    const DWORD style = (c.child ? WS_CHILD | WS_CAPTION | WS_THICKFRAME : WS_OVERLAPPEDWINDOW) | c.state |
                        (c.visible ? WS_VISIBLE : 0);
    rec.Clear();
    rec.nextName = "w";
    HWND w = CreateWindowExW(0, u"Rec", u"", style, 20, 30, 150, 100, c.child ? parent : nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(w, nullptr);
    rec.Name(w, "w");
    const RECT made{20, 30, 170, 130};
    RECT filled = clientOf(parent);
    if (!c.child) {
      MONITORINFO mi;
      GetMonitorInfoW(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &mi);
      filled = mi.rcWork;
    }
    auto expectInItsState = [&] {
      EXPECT_EQ(bool(IsZoomed(w)), maximised);
      EXPECT_EQ(bool(IsIconic(w)), !maximised);
      EXPECT_EQ(GetWindowLongW(w, GWL_STYLE) & (WS_MINIMIZE | WS_MAXIMIZE), LONG(c.state));
      EXPECT_EQ(placeOf(w), maximised ? filled : made);
      const WINDOWPLACEMENT p = placementOf(w);
      EXPECT_EQ(p.showCmd, UINT(maximised ? SW_SHOWMAXIMIZED : SW_SHOWMINIMIZED));
      EXPECT_EQ(p.rcNormalPosition, made);
    };
    expectInItsState();
    EXPECT_EQ(bool(IsWindowVisible(w)), c.visible);
    // Told of the state while made, after the first plain size.
    const std::vector<WPARAM> sizes = sizeKinds("w");
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back(), maximised ? WPARAM(SIZE_MAXIMIZED) : WPARAM(SIZE_MINIMIZED));
    if (!c.visible) ShowWindow(w, SW_SHOW);
    headless::ProcessMessages();
    EXPECT_TRUE(IsWindowVisible(w));
    expectInItsState();
    if (!c.child) {
      EXPECT_EQ(GetActiveWindow(), maximised || !c.visible ? w : other);
    }
    ExpectFreshPicture(c.child ? parent : w);
    rec.Clear();
    ShowWindow(w, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(w));
    EXPECT_FALSE(IsIconic(w));
    EXPECT_EQ(placeOf(w), made);
    EXPECT_EQ(sizeKinds("w"), std::vector<WPARAM>{SIZE_RESTORED});
    ExpectFreshPicture(c.child ? parent : w);
    DestroyWindow(w);
    DestroyWindow(other);
    DestroyWindow(parent);
  }
}

// Which window is active once one is minimised: SW_SHOWMINIMIZED keeps the
// window active (and activates it when another one was), SW_MINIMIZE and
// SW_SHOWMINNOACTIVE hand the activation on to the next top-level window;
// the application stays active throughout.
TEST_F(WindowState, MinimisingKeepsOrHandsOnTheActivationAsTheCommandSays) {
  struct Case {
    const char* what;
    int command;
    bool wasActive;
    const char* activeAfter;
  };
  const Case cases[] = {
      {"SW_SHOWMINIMIZED on the active window", SW_SHOWMINIMIZED, true, "w"},
      {"SW_SHOWMINIMIZED on another window", SW_SHOWMINIMIZED, false, "w"},
      {"SW_MINIMIZE on the active window", SW_MINIMIZE, true, "other"},
      {"SW_MINIMIZE on another window", SW_MINIMIZE, false, "other"},
      {"SW_SHOWMINNOACTIVE on the active window", SW_SHOWMINNOACTIVE, true, "other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND other = Top("other", 600, 60, 200, 150);
    HWND w = Top("w", 50, 60, 300, 200);
    if (!c.wasActive) SetActiveWindow(other);
    headless::ProcessMessages();
    ASSERT_EQ(GetActiveWindow(), c.wasActive ? w : other);
    rec.Clear();
    ShowWindow(w, c.command);
    headless::ProcessMessages();
    EXPECT_TRUE(IsIconic(w));
    EXPECT_EQ(rec.NameOf(GetActiveWindow()), c.activeAfter);
    for (const Entry& e : rec.entries)
      EXPECT_FALSE(e.message == WM_ACTIVATEAPP && !e.wParam) << e.window << " told the application was left";
    DestroyWindow(w);
    DestroyWindow(other);
  }
}

// GetWindowPlacement answers a child's places in its parent's client area
// and a top-level window's in workspace coordinates (from the top-left of
// the work area, here below a task bar at the top of the screen), a tool
// window's in screen coordinates.
TEST_F(WindowState, ThePlacementIsInTheParentsClientOrTheWorkspace) {
  headless::SetTaskBarOnTop(true);
  const int bar = headless::kTaskBarHeight;
  struct Case {
    const char* what;
    bool child;
    DWORD exStyle;
    int shift;  // subtracted from the screen's y
  };
  const Case cases[] = {
      {"top-level", false, 0, bar},
      {"tool window", false, WS_EX_TOOLWINDOW, 0},
      {"child", true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND parent = Top("parent", 30, 70, 400, 300, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    HWND w = c.child ? Child("w", parent, 20, 30, 150, 100, WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME)
                     : Top("w", 50, 90, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE, c.exStyle);
    headless::ProcessMessages();
    RECT normal = placeOf(w);
    WINDOWPLACEMENT p = placementOf(w);
    EXPECT_EQ(p.rcNormalPosition, (RECT{normal.left, normal.top - c.shift, normal.right, normal.bottom - c.shift}));
    ShowWindow(w, SW_MAXIMIZE);
    const RECT filled = placeOf(w);
    if (!c.child) {
      EXPECT_EQ(filled.top, bar);
    }
    p = placementOf(w);
    EXPECT_EQ(p.ptMaxPosition, (POINT{filled.left, filled.top - c.shift}));
    EXPECT_EQ(p.rcNormalPosition, (RECT{normal.left, normal.top - c.shift, normal.right, normal.bottom - c.shift}));
    ShowWindow(w, SW_MINIMIZE);
    const RECT minimised = placeOf(w);
    p = placementOf(w);
    EXPECT_EQ(p.ptMinPosition, (POINT{minimised.left, minimised.top - c.shift}));
    EXPECT_EQ(p.rcNormalPosition, (RECT{normal.left, normal.top - c.shift, normal.right, normal.bottom - c.shift}));
    DestroyWindow(w);
    DestroyWindow(parent);
  }
}

// What a change of state tells a window, in order: minimised it is told of
// its place (WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED) and then WM_MOVE and
// WM_SIZE; restored or maximised, WM_MOVE comes after WM_WINDOWPOSCHANGED
// also when the window comes back to the very place it had.
TEST_F(WindowState, AChangeOfStateTellsThePlaceThenMoveAndSize) {
  const Lines told{"w:WM_WINDOWPOSCHANGING", "w:WM_WINDOWPOSCHANGED", "w:WM_MOVE", "w:WM_SIZE"};
  struct Case {
    const char* what;
    std::vector<int> before;  // commands given first
    int command;
  };
  const Case cases[] = {
      {"minimised from normal", {}, SW_MINIMIZE},
      {"minimised from maximised", {SW_MAXIMIZE}, SW_SHOWMINNOACTIVE},
      {"minimised from hidden", {SW_HIDE}, SW_SHOWMINIMIZED},
      {"restored from minimised to the same place", {SW_MINIMIZE}, SW_RESTORE},
      {"maximised from minimised", {SW_MINIMIZE}, SW_MAXIMIZE},
      {"restored from maximised", {SW_MAXIMIZE}, SW_RESTORE},
  };
  for (const bool child : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(child ? "child, " : "top-level, ") + c.what);
      HWND parent = Top("parent", 30, 40, 400, 300, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
      HWND w = child ? Child("w", parent, 20, 30, 150, 100, WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME)
                     : Top("w", 50, 60, 300, 200);
      for (int b : c.before) ShowWindow(w, b);
      headless::ProcessMessages();
      rec.Clear();
      ShowWindow(w, c.command);
      EXPECT_EQ(rec.Lines({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}), told);
      // WM_MOVE tells where the client area lies.
      for (const Entry& e : rec.entries) {
        if (e.message != WM_MOVE) continue;
        POINT origin{0, 0};
        ClientToScreen(w, &origin);
        if (child) ScreenToClient(parent, &origin);
        EXPECT_EQ(e.lParam, MAKELPARAM(origin.x, origin.y));
      }
      DestroyWindow(w);
      DestroyWindow(parent);
    }
  }
}

}  // namespace
}  // namespace wintest
