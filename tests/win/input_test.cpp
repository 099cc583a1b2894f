// Mouse routing, capture, double clicks, wheel, activation by click,
// tracking, cursors and the caret.
#include <functional>

#include "platform/gdi/gdi.h"
#include "tests/win/recorder.h"

namespace wintest {
namespace {

using Lines = std::vector<std::string>;

// Tests in this suite turn client positions into screen positions, inject pointer input through
// the headless display, pump the message queue and compare what the recorder saw, as
// "window:MESSAGE" lines, with the expected order. Time comes from the test clock, so
// double-click, hover and blink limits are reached by advancing it. rec.Clear() just before the
// input drops the messages of the set-up, and rec.handler lets a test answer or react to a message
// in a window's place.
class Input : public WinTest {
 protected:
  // The headless calls take screen coordinates, so a position inside a window has to be converted.
  // ClientToScreen changes p in place and adds the offsets of parents, caption and borders.
  POINT At(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
  }
  // Injects a full click and pumps the queue once. Tests that need several inputs before the pump,
  // or time passing between clicks, call headless::Click themselves.
  void ClickAt(HWND hwnd, int x, int y) {
    POINT p = At(hwnd, x, y);
    headless::Click(p.x, p.y);
    headless::ProcessMessages();
  }
  // nth counts from zero and goes down only on entries that match both message and window, because
  // && stops earlier for the others. With nth = 1 the first match is passed over and the second
  // returned. The result refers into rec.entries, so use it before the next Clear or new input.
  const Entry& Find(UINT msg, const std::string& window, int nth = 0) {
    for (const Entry& e : rec.entries) {
      if (e.message == msg && e.window == window && nth-- == 0) return e;
    }
    // Static, so that the returned reference outlives the call. ADD_FAILURE does not stop the
    // test, so the caller goes on with this zeroed entry.
    static Entry none{};
    ADD_FAILURE() << "no " << MessageName(msg) << " for " << window;
    return none;
  }
  // Filter for rec.Lines. It also holds messages a plain client click must not cause, such as
  // WM_NCMOUSEMOVE, so a stray one shows up as an extra line.
  const std::vector<UINT> mouse = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK,
                                   WM_NCMOUSEMOVE, WM_NCLBUTTONDOWN, WM_MOUSEWHEEL};
};

TEST_F(Input, MouseGoesToTheDeepestChildUnderThePointer) {
  HWND top = Top("top", 100, 100, 300, 200);
  HWND panel = Child("panel", top, 10, 10, 200, 150);
  HWND button = Child("button", panel, 20, 20, 50, 20);
  headless::ProcessMessages();
  rec.Clear();
  ClickAt(button, 5, 6);
  EXPECT_EQ(rec.Lines(mouse), (Lines{"button:WM_MOUSEMOVE", "button:WM_LBUTTONDOWN", "button:WM_LBUTTONUP"}));
  // Client coordinates and key flags.
  const Entry& down = Find(WM_LBUTTONDOWN, "button");
  EXPECT_EQ(GET_X_LPARAM(down.lParam), 5);
  EXPECT_EQ(GET_Y_LPARAM(down.lParam), 6);
  EXPECT_EQ(down.wParam, MK_LBUTTON);
  // The flags give the state after the event: at the release the left button is no longer down.
  EXPECT_EQ(Find(WM_LBUTTONUP, "button").wParam, 0u);
  // Every move and press asks for the hit test and the cursor first.
  EXPECT_EQ(rec.Lines({WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE}).front(), "button:WM_NCHITTEST");
  // A disabled child gives its clicks to its parent.
  EnableWindow(button, FALSE);
  rec.Clear();
  ClickAt(button, 5, 6);
  EXPECT_EQ(rec.Lines({WM_LBUTTONDOWN}), (Lines{"panel:WM_LBUTTONDOWN"})) << ::testing::PrintToString(rec.Lines());
  clock->Advance(1000);  // no double click with the next one
  // A child answering HTTRANSPARENT lets the click through.
  EnableWindow(button, TRUE);
  // A handler that returns true has answered the message with *r. One that returns false leaves it
  // to the normal handling.
  rec.handler = [&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (h == button && msg == WM_NCHITTEST) {
      *r = HTTRANSPARENT;
      return true;
    }
    return false;
  };
  rec.Clear();
  ClickAt(button, 5, 6);
  EXPECT_EQ(rec.Lines({WM_LBUTTONDOWN}), (Lines{"panel:WM_LBUTTONDOWN"}));
  EXPECT_EQ(WindowFromPoint(At(button, 5, 6)), panel);
  // The point is in panel's client coordinates: button covers x 20 to 69 and y 20 to 39 there, so
  // (25, 25) is inside it.
  EXPECT_EQ(ChildWindowFromPoint(panel, POINT{25, 25}), button);  // no hit test there
  // panel starts at (10, 10), so (1, 1) hits no child and the parent itself is the answer.
  EXPECT_EQ(ChildWindowFromPointEx(top, POINT{1, 1}, CWP_ALL), top);
}

TEST_F(Input, TheCaptionAndBordersGetNonClientMessages) {
  HWND top = Top("top", 100, 100, 300, 200);
  headless::ProcessMessages();
  RECT wr;
  GetWindowRect(top, &wr);
  rec.Clear();
  // 10 pixels below the window's top edge is in the caption, so the move is reported as a
  // non-client one with the hit code in wParam.
  headless::MouseMove(wr.left + 50, wr.top + 10);
  headless::ProcessMessages();
  ASSERT_EQ(rec.Lines({WM_NCMOUSEMOVE}), (Lines{"top:WM_NCMOUSEMOVE"}));
  EXPECT_EQ(rec.entries.back().wParam, WPARAM(HTCAPTION));
  // dx and dy count from the window's top-left corner, not from its client area. The window is 300
  // by 200, so 298 and 198 lie one pixel inside the last column and row.
  struct Case {
    int dx, dy;
    LRESULT hit;
  };
  for (Case c : {Case{1, 100, HTLEFT}, Case{298, 100, HTRIGHT}, Case{150, 1, HTTOP}, Case{150, 198, HTBOTTOM},
                 Case{1, 1, HTTOPLEFT}, Case{298, 198, HTBOTTOMRIGHT}, Case{150, 100, HTCLIENT}, Case{150, 12, HTCAPTION},
                 Case{285, 12, HTCLOSE}}) {
    // Asks the window directly, without moving the pointer. WM_NCHITTEST takes screen coordinates,
    // hence the window's origin is added.
    EXPECT_EQ(SendMessageW(top, WM_NCHITTEST, 0, MAKELPARAM(wr.left + c.dx, wr.top + c.dy)), c.hit)
        << c.dx << "," << c.dy;
  }
  // The close button closes.
  headless::Click(wr.left + 285, wr.top + 12);
  headless::ProcessMessages();
  EXPECT_FALSE(IsWindow(top));
}

TEST_F(Input, CaptureTakesTheMouseEverywhere) {
  HWND top = Top("top", 0, 0, 300, 200);
  HWND a = Child("a", top, 0, 0, 50, 50);
  HWND b = Child("b", top, 100, 0, 50, 50);
  headless::ProcessMessages();
  // Takes the capture on the press and gives it up on the release, yet returns false, so both
  // messages still get their normal handling.
  rec.handler = [&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (h == a && msg == WM_LBUTTONDOWN) SetCapture(a);
    if (h == a && msg == WM_LBUTTONUP) ReleaseCapture();
    return false;
  };
  rec.Clear();
  POINT pa = At(a, 10, 10), pb = At(b, 10, 10);
  headless::MouseMove(pa.x, pa.y);
  headless::MouseDown(MouseButton::Left, pa.x, pa.y);
  headless::MouseMove(pb.x, pb.y);  // over b, but a has the capture
  // Let go, the window under the pointer hears a move at once (where the
  // pointer stands), as if the pointer had moved.
  headless::MouseUp(MouseButton::Left, pb.x, pb.y);
  headless::ProcessMessages();
  EXPECT_EQ(rec.Lines({WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_CAPTURECHANGED}),
            (Lines{"a:WM_MOUSEMOVE", "a:WM_LBUTTONDOWN", "a:WM_MOUSEMOVE", "a:WM_LBUTTONUP", "a:WM_CAPTURECHANGED",
                   "b:WM_MOUSEMOVE"}));
  // Coordinates under capture are the capture window's, even outside it.
  const Entry& move = Find(WM_MOUSEMOVE, "a", 1);
  // b lies 100 pixels to the right of a and the pointer is at x = 10 in b, so in a's coordinates
  // it is 100 + 10 = 110.
  EXPECT_EQ(GET_X_LPARAM(move.lParam), 110);
  EXPECT_EQ(move.wParam, MK_LBUTTON);
  const Entry& after = Find(WM_MOUSEMOVE, "b", 0);
  EXPECT_EQ(GET_X_LPARAM(after.lParam), 10);
  EXPECT_EQ(after.wParam, 0u);
}

TEST_F(Input, DoubleClicksNeedTheClassStyleTheTimeAndThePlace) {
  // Class style 0, so without CS_DBLCLKS. Windows of this class must get a second plain press
  // where others get WM_LBUTTONDBLCLK.
  RegisterRecordingClass(u"NoDbl", 0);
  HWND top = Top("top", 0, 0, 300, 200);
  HWND dbl = Child("dbl", top, 0, 0, 100, 100);
  // Recording stays off until the window has its name, since CreateWindowExW already sends it
  // messages.
  rec.recording = false;
  HWND plain = CreateWindowExW(0, u"NoDbl", u"", WS_CHILD | WS_VISIBLE, 150, 0, 100, 100, top, nullptr, nullptr, nullptr);
  rec.Name(plain, "plain");
  rec.recording = true;
  headless::ProcessMessages();
  struct Case {
    const char* what;
    HWND hwnd;
    int waitMs;
    int dx;
    Lines expected;
  };
  // Each case differs from the first in one condition. 501 ms is just over the usual Windows limit
  // of 500 ms, and 3 pixels is outside the usual 4-pixel-wide area centred on the first press.
  const Case cases[] = {
      {"quick and still", dbl, 100, 0, {"dbl:WM_LBUTTONDOWN", "dbl:WM_LBUTTONUP", "dbl:WM_LBUTTONDBLCLK", "dbl:WM_LBUTTONUP"}},
      {"too slow", dbl, 501, 0, {"dbl:WM_LBUTTONDOWN", "dbl:WM_LBUTTONUP", "dbl:WM_LBUTTONDOWN", "dbl:WM_LBUTTONUP"}},
      {"too far", dbl, 100, 3, {"dbl:WM_LBUTTONDOWN", "dbl:WM_LBUTTONUP", "dbl:WM_LBUTTONDOWN", "dbl:WM_LBUTTONUP"}},
      {"class without CS_DBLCLKS", plain, 100, 0,
       {"plain:WM_LBUTTONDOWN", "plain:WM_LBUTTONUP", "plain:WM_LBUTTONDOWN", "plain:WM_LBUTTONUP"}},
  };
  for (const Case& c : cases) {
    clock->Advance(1000);  // forget the previous click
    rec.Clear();
    POINT p = At(c.hwnd, 20, 20);
    headless::Click(p.x, p.y);
    clock->Advance(c.waitMs);
    headless::Click(p.x + c.dx, p.y);
    headless::ProcessMessages();
    EXPECT_EQ(rec.Lines({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}), c.expected) << c.what;
  }
  // A third quick click is a plain click again.
  clock->Advance(1000);
  rec.Clear();
  POINT p = At(dbl, 20, 20);
  // All three clicks share one clock time and place. The double click uses up the first two, so
  // the third has nothing to pair with and starts anew.
  for (int i = 0; i < 3; ++i) headless::Click(p.x, p.y);
  headless::ProcessMessages();
  EXPECT_EQ(rec.Lines({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
            (Lines{"dbl:WM_LBUTTONDOWN", "dbl:WM_LBUTTONDBLCLK", "dbl:WM_LBUTTONDOWN"}));
}

// As on Linux desktops, the wheel scrolls what is under the pointer, not
// what has the keyboard: a list scrolls under the pointer while an editor
// keeps the focus. The focus window gets it only when the pointer is over
// none of the program's windows.
TEST_F(Input, TheWheelGoesToTheWindowUnderThePointerThenTheFocusAndBubblesUp) {
  HWND top = Top("top", 0, 0, 300, 200);
  HWND a = Child("a", top, 0, 0, 50, 50);
  HWND b = Child("b", top, 100, 0, 50, 50);
  HWND other = Top("other", 400, 0, 100, 100);
  // The focus is on a, so a wheel message that reaches b or other can only have followed the
  // pointer.
  SetFocus(a);
  headless::ProcessMessages();
  const POINT pb = At(b, 5, 5);
  const POINT pOther = At(other, 5, 5);
  const POINT outside{700, 500};  // over no window
  // An empty before means no preparation. What it does set stays in force for the later cases.
  struct Case {
    const char* what;
    POINT at;
    std::function<void()> before;
    Lines expected;
  };
  // The order matters: the capture taken in the fourth case lasts until the fifth releases it.
  // Without that release, a would still get the wheel and the disabled window would not be tested.
  const Case cases[] = {
      // Not handled by the child: DefWindowProcW passes it to the parent.
      {"over another child than the focus", pb, nullptr, {"b:WM_MOUSEWHEEL", "top:WM_MOUSEWHEEL"}},
      {"over another top-level window", pOther, nullptr, {"other:WM_MOUSEWHEEL"}},
      {"over none of ours", outside, nullptr, {"a:WM_MOUSEWHEEL", "top:WM_MOUSEWHEEL"}},
      {"while the focus holds the mouse", pb, [&] { SetCapture(a); }, {"a:WM_MOUSEWHEEL", "top:WM_MOUSEWHEEL"}},
      {"over a window disabled behind a modal one", pOther, [&] { ReleaseCapture(); EnableWindow(other, FALSE); },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.before) c.before();
    headless::ProcessMessages();
    rec.Clear();
    headless::Wheel(-120, c.at.x, c.at.y);
    headless::ProcessMessages();
    EXPECT_EQ(rec.Lines({WM_MOUSEWHEEL}), c.expected);
    // With nothing expected there is no first line to take a window name from, and no entry to
    // look at.
    if (c.expected.empty()) continue;
    // The part before the colon is the window name: "b:WM_MOUSEWHEEL" gives "b", the first window
    // to get the message.
    const Entry& first = Find(WM_MOUSEWHEEL, c.expected[0].substr(0, c.expected[0].find(':')));
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(first.wParam), -120);
    EXPECT_EQ(GET_X_LPARAM(first.lParam), c.at.x);  // screen coordinates
    EXPECT_EQ(GET_Y_LPARAM(first.lParam), c.at.y);
  }
  EXPECT_EQ(GetFocus(), a) << "the wheel moves no focus";
}

// Whether a window is hidden or destroyed, the activation it gives up goes
// by the same rule: never to a window that is itself on its way out.
TEST_F(Input, ActivationNeverPassesToAWindowBeingDestroyed) {
  // other is the only top-level window left standing at the end, so it is the one right heir to
  // the activation.
  HWND other = Top("other", 300, 0, 100, 100);
  HWND owner = Top("owner", 0, 0, 200, 200);
  rec.recording = false;
  HWND popup = CreateWindowExW(0, u"Rec", u"", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, owner, nullptr, nullptr,
                               nullptr);
  rec.Name(popup, "popup");
  rec.recording = true;
  SetActiveWindow(popup);
  ASSERT_EQ(GetActiveWindow(), popup);
  // As the owner starts to go (still shown), its handler hides the active popup.
  rec.handler = [&](HWND h, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
    // WM_WINDOWPOSCHANGING comes before the change is applied, so with SWP_HIDEWINDOW set the
    // owner is still visible and would look like a fit window to activate when the popup hides.
    if (h == owner && msg == WM_WINDOWPOSCHANGING &&
        (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_HIDEWINDOW))
      ShowWindow(popup, SW_HIDE);
    return false;
  };
  rec.Clear();
  DestroyWindow(owner);
  rec.handler = nullptr;
  // The first line is the popup losing the activation, the second is other gaining it. An
  // "owner:WM_ACTIVATE" in between would mean the dying owner was chosen.
  EXPECT_EQ(rec.Lines({WM_ACTIVATE}), (Lines{"popup:WM_ACTIVATE", "other:WM_ACTIVATE"}));
  EXPECT_EQ(GetActiveWindow(), other);
}

TEST_F(Input, ClickingAnInactiveWindowActivatesItUnlessItSaysNo) {
  HWND one = Top("one", 0, 0, 200, 200);
  HWND two = Top("two", 300, 0, 200, 200);
  HWND kid = Child("kid", one, 10, 10, 50, 50);
  headless::ProcessMessages();
  // The window created last is the active one, so a click in one has something to change.
  ASSERT_EQ(GetActiveWindow(), two);
  rec.Clear();
  ClickAt(kid, 5, 5);
  // The question starts at the clicked child and its default handling passes it up to the parent.
  // Only then does the activation change hands, old window first, and the press is delivered last.
  EXPECT_EQ(rec.Lines({WM_MOUSEACTIVATE, WM_ACTIVATE, WM_LBUTTONDOWN}),
            (Lines{"kid:WM_MOUSEACTIVATE", "one:WM_MOUSEACTIVATE", "two:WM_ACTIVATE", "one:WM_ACTIVATE",
                   "kid:WM_LBUTTONDOWN"}));
  EXPECT_EQ(GetActiveWindow(), one);
  // The low word of WM_ACTIVATE's wParam tells how the window became active. WA_CLICKACTIVE sets a
  // mouse click apart from activation by a call.
  EXPECT_EQ(LOWORD(rec.entries[std::find_if(rec.entries.begin(), rec.entries.end(), [](const Entry& e) {
                       return e.message == WM_ACTIVATE && e.window == "one";
                     }) - rec.entries.begin()].wParam),
            WA_CLICKACTIVE);
  // MA_NOACTIVATEANDEAT: no activation and no click.
  rec.handler = [&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (h == two && msg == WM_MOUSEACTIVATE) {
      *r = MA_NOACTIVATEANDEAT;
      return true;
    }
    return false;
  };
  rec.Clear();
  ClickAt(two, 5, 5);
  EXPECT_EQ(rec.Lines({WM_LBUTTONDOWN, WM_ACTIVATE}), Lines{});
  EXPECT_EQ(GetActiveWindow(), one);
}

// A disabled child hands its clicks to its parent, but a top-level window has no parent to take
// them, so press and move are both dropped.
TEST_F(Input, DisabledWindowsBehindAModalOneGetNoInput) {
  HWND owner = Top("owner", 0, 0, 200, 200);
  headless::ProcessMessages();
  EnableWindow(owner, FALSE);
  rec.Clear();
  ClickAt(owner, 50, 50);
  EXPECT_EQ(rec.Lines({WM_LBUTTONDOWN, WM_MOUSEMOVE}), Lines{});
}

TEST_F(Input, TrackMouseEventReportsLeaveAndHover) {
  HWND top = Top("top", 0, 0, 300, 200);
  HWND a = Child("a", top, 0, 0, 50, 50);
  headless::ProcessMessages();
  POINT in = At(a, 10, 10);
  // The pointer has to be over a before tracking starts, or the leave would be reported at once,
  // as the end of this test shows.
  headless::MouseMove(in.x, in.y);
  headless::ProcessMessages();
  TRACKMOUSEEVENT tme;
  tme.dwFlags = TME_LEAVE | TME_HOVER;
  tme.hwndTrack = a;
  tme.dwHoverTime = HOVER_DEFAULT;
  ASSERT_TRUE(TrackMouseEvent(&tme));
  rec.Clear();
  // HOVER_DEFAULT stands for the system hover time, 400 ms by default on Windows. The pointer has
  // not moved, so only the hover is due.
  clock->Advance(400);
  headless::ProcessMessages();
  EXPECT_EQ(rec.Lines({WM_MOUSEHOVER, WM_MOUSELEAVE}), (Lines{"a:WM_MOUSEHOVER"}));
  // The emptiness check keeps back() from being called on an empty list when no hover came.
  EXPECT_EQ(GET_X_LPARAM(rec.Lines({WM_MOUSEHOVER}).empty() ? 0 : rec.entries.back().lParam), 10);
  rec.Clear();
  POINT out = At(top, 200, 100);
  headless::MouseMove(out.x, out.y);
  headless::ProcessMessages();
  // The hover was reported once and did not end the leave request made in the same call.
  EXPECT_EQ(rec.Lines({WM_MOUSEHOVER, WM_MOUSELEAVE}), (Lines{"a:WM_MOUSELEAVE"}));
  // Tracking a window the pointer is not over answers at once.
  rec.Clear();
  // hwndTrack is still a, while the pointer rests at (200, 100) in top, outside a's 50 by 50 area.
  tme.dwFlags = TME_LEAVE;
  TrackMouseEvent(&tme);
  headless::ProcessMessages();
  EXPECT_EQ(rec.Lines({WM_MOUSELEAVE}), (Lines{"a:WM_MOUSELEAVE"}));
}

TEST_F(Input, TheClassCursorIsSetOverTheClientArea) {
  HWND top = Top("top", 0, 0, 300, 200);
  headless::ProcessMessages();
  // Clears the cursor first, so that finding the arrow afterwards proves the move set it.
  SetCursor(nullptr);
  POINT p = At(top, 10, 10);
  headless::MouseMove(p.x, p.y);
  headless::ProcessMessages();
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
  // Stock cursors are shared: the same name gives the same handle, which is what makes comparing
  // handles meaningful here.
  EXPECT_EQ(LoadCursorW(nullptr, IDC_IBEAM), LoadCursorW(nullptr, IDC_IBEAM));
  EXPECT_NE(LoadCursorW(nullptr, IDC_IBEAM), LoadCursorW(nullptr, IDC_ARROW));
  EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
  RECT wr;
  GetWindowRect(top, &wr);
  // One pixel in from the left edge is the sizing border, where the horizontal resize cursor
  // replaces the class cursor.
  headless::MouseMove(wr.left + 1, wr.top + 100);
  headless::ProcessMessages();
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_SIZEWE));
  // ShowCursor keeps a count and returns its new value: 0 goes to -1 and back to 0. Calls must be
  // paired, or the cursor stays hidden for later code.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(TRUE), 0);
  POINT where;
  GetCursorPos(&where);
  EXPECT_EQ(where, (POINT{wr.left + 1, wr.top + 100}));
  // A cursor of our own from a bitmap.
  gdi::ImageBGRA pic(16, 16, 0xFF112233);
  ICONINFO ii;
  // FALSE makes it a cursor rather than an icon, and for a cursor the hotspot given here is the
  // one used.
  ii.fIcon = FALSE;
  ii.xHotspot = 3;
  ii.yHotspot = 4;
  ii.hbmColor = gdi::CreateBitmapFromImage(pic);
  HCURSOR own = CreateIconIndirect(&ii);
  ASSERT_NE(own, nullptr);
  ICONINFO back;
  ASSERT_TRUE(GetIconInfo(own, &back));
  EXPECT_EQ(back.xHotspot, 3u);
  EXPECT_EQ(back.yHotspot, 4u);
  // GetIconInfo hands out new bitmaps that the caller has to delete. The cursor keeps its own copy
  // of the picture, so ii.hbmColor is still the test's to delete as well.
  gdi::DeleteObject(back.hbmColor);
  gdi::DeleteObject(back.hbmMask);
  gdi::DeleteObject(ii.hbmColor);
  EXPECT_TRUE(DestroyCursor(own));
}

TEST_F(Input, TheCaretBlinksOnTheClockAndHidesWhilePainting) {
  // This test judges pixels only, so no messages are recorded.
  rec.recording = false;
  // A popup without border or caption: its client origin is also the screenshot's origin, so caret
  // and pixel positions agree.
  HWND top = CreateWindowExW(0, u"Rec", u"", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr, nullptr, nullptr);
  headless::ProcessMessages();
  // 2 wide and 10 high: placed at (5, 5) it covers x 5 to 6 and y 5 to 14.
  ASSERT_TRUE(CreateCaret(top, nullptr, 2, 10));
  SetCaretPos(5, 5);
  EXPECT_EQ(headless::Screenshot(top).at(5, 5) & 0xFFFFFF, 0xFFFFFFu);  // created hidden
  ShowCaret(top);
  EXPECT_EQ(headless::Screenshot(top).at(5, 5) & 0xFFFFFF, 0u);  // inverted white
  // Each full blink time flips the caret: off after the first, on again after the second.
  clock->Advance(GetCaretBlinkTime());
  EXPECT_EQ(headless::Screenshot(top).at(5, 5) & 0xFFFFFF, 0xFFFFFFu);
  clock->Advance(GetCaretBlinkTime());
  EXPECT_EQ(headless::Screenshot(top).at(5, 5) & 0xFFFFFF, 0u);
  // Painting under it, with another DC open meanwhile, leaves it inverted
  // exactly once.
  rec.handler = [](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HDC other = GetDC(hwnd);
    RECT all{0, 0, 40, 40};
    gdi::FillRect(other, &all, gdi::GetSysColorBrush(gdi::COLOR_WINDOW));
    ReleaseDC(hwnd, other);
    gdi::FillRect(dc, &all, gdi::GetSysColorBrush(gdi::COLOR_WINDOW));
    EndPaint(hwnd, &ps);
    *r = 0;
    return true;
  };
  InvalidateRect(top, nullptr, TRUE);
  gdi::ImageBGRA shot = headless::Screenshot(top);
  // The first and last caret pixels are black and the one just right of it is white, so the caret
  // is whole and no wider than 2.
  EXPECT_EQ(shot.at(5, 5) & 0xFFFFFF, 0u);
  EXPECT_EQ(shot.at(6, 14) & 0xFFFFFF, 0u);
  EXPECT_EQ(shot.at(7, 5) & 0xFFFFFF, 0xFFFFFFu);
  rec.handler = nullptr;
  POINT pos;
  GetCaretPos(&pos);
  EXPECT_EQ(pos, (POINT{5, 5}));
  DestroyCaret();
  // Destroying a shown caret has to invert its pixels back, or a black bar would stay behind.
  EXPECT_EQ(headless::Screenshot(top).at(5, 5) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(Input, TheCaretPutWhereItIsStaysShownAndBlinksFromThen) {
  rec.recording = false;
  HWND top = CreateWindowExW(0, u"Rec", u"", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr, nullptr, nullptr);
  headless::ProcessMessages();
  ASSERT_TRUE(CreateCaret(top, nullptr, 2, 10));
  SetCaretPos(5, 5);
  ShowCaret(top);
  // Half a blink is used up before the puts, so that a blink which restarts can be told from one
  // which runs on.
  clock->Advance(GetCaretBlinkTime() / 2);
  // Put again at the same place, many times: shown once (inverted exactly
  // once), and the blink starts over from the last put.
  for (int i = 0; i < 5; ++i) SetCaretPos(5, 5);
  gdi::ImageBGRA shot = headless::Screenshot(top);
  EXPECT_EQ(shot.at(5, 5) & 0xFFFFFF, 0u);
  EXPECT_EQ(shot.at(6, 14) & 0xFFFFFF, 0u);
  EXPECT_EQ(shot.at(7, 5) & 0xFFFFFF, 0xFFFFFFu);
  // Three quarters of a blink after the last put the caret is still on. Counted from ShowCaret it
  // would be 1/2 + 3/4 = 1 1/4 blinks, and the caret would be off.
  clock->Advance(GetCaretBlinkTime() * 3 / 4);
  EXPECT_EQ(headless::Screenshot(top).at(5, 5) & 0xFFFFFF, 0u) << "the blink restarted at the put";
  // Now 3/4 + 1/2 = 1 1/4 blinks after the last put, so it has flipped off once.
  clock->Advance(GetCaretBlinkTime() / 2);
  EXPECT_EQ(headless::Screenshot(top).at(5, 5) & 0xFFFFFF, 0xFFFFFFu);
  // While blinked off, a put at the same place shows it at once.
  SetCaretPos(5, 5);
  EXPECT_EQ(headless::Screenshot(top).at(5, 5) & 0xFFFFFF, 0u);
  // A put elsewhere moves it: the old place is clean.
  SetCaretPos(20, 5);
  shot = headless::Screenshot(top);
  EXPECT_EQ(shot.at(5, 5) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(shot.at(20, 5) & 0xFFFFFF, 0u);
  // Hidden window: the put does not draw on it, and it shows right again.
  ShowWindow(top, SW_HIDE);
  SetCaretPos(20, 5);
  ShowWindow(top, SW_SHOW);
  headless::ProcessMessages();
  // Put again after the window is back: had the put on the hidden window upset the shown state,
  // this one would leave the caret inverted twice or not at all.
  SetCaretPos(20, 5);
  shot = headless::Screenshot(top);
  EXPECT_EQ(shot.at(20, 5) & 0xFFFFFF, 0u);
  EXPECT_EQ(shot.at(5, 5) & 0xFFFFFF, 0xFFFFFFu);
  DestroyCaret();
  EXPECT_EQ(headless::Screenshot(top).at(20, 5) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
}  // namespace wintest

namespace wintest {
namespace {

// Adds nothing to the base fixture: At, ClickAt and Find belong to Input and cannot be used here.
class MoreInput : public WinTest {};

TEST_F(MoreInput, DeadKeysComeAsDeadCharsThenTheComposedCharacter) {
  HWND top = Top("top", 0, 0, 100, 100);
  SetFocus(top);
  headless::ProcessMessages();
  rec.Clear();
  headless::DeadKeyDown(VK_OEM_7, u"´");
  headless::KeyUp(VK_OEM_7);
  headless::KeyDown('E', u"é");
  headless::KeyUp('E');
  headless::ProcessMessages();
  EXPECT_EQ(rec.Lines({WM_DEADCHAR, WM_CHAR}), (Lines{"top:WM_DEADCHAR", "top:WM_CHAR"}));
  // Collects the characters in order of arrival, one UTF-16 unit from each wParam: the accent from
  // the dead key, then the composed letter.
  std::u16string chars;
  for (const Entry& e : rec.entries) {
    if (e.message == WM_DEADCHAR || e.message == WM_CHAR) chars += char16_t(e.wParam);
  }
  EXPECT_EQ(chars, u"´é");
}

TEST_F(MoreInput, MapWindowPointsBetweenWindowsAndTheScreen) {
  HWND top = Top("top", 100, 50, 300, 200, WS_POPUP | WS_VISIBLE | WS_BORDER);
  HWND a = Child("a", top, 10, 20, 50, 50);
  HWND b = Child("b", top, 110, 20, 50, 50, WS_CHILD | WS_VISIBLE | WS_BORDER);
  POINT pts[2] = {{0, 0}, {5, 7}};
  const int offset = MapWindowPoints(a, b, pts, 2);
  // top's client starts at (101, 51) inside its border, so a's is at (111, 71) and b's at (101 +
  // 110 + 1, 51 + 20 + 1) = (212, 72). From a to b that is (-101, -1).
  EXPECT_EQ(pts[0], (POINT{-101, -1}));  // b's client starts inside its border
  EXPECT_EQ(pts[1], (POINT{-96, 6}));
  // The return value packs the shift that was added to every point: x in the low word, y in the
  // high word.
  EXPECT_EQ(GET_X_LPARAM(offset), -101);
  POINT s{0, 0};
  // A null window stands for the screen.
  MapWindowPoints(a, nullptr, &s, 1);
  EXPECT_EQ(s, (POINT{111, 71}));  // 100 + border 1 + 10, 50 + 1 + 20
  ScreenToClient(a, &s);
  EXPECT_EQ(s, (POINT{0, 0}));
}

TEST_F(MoreInput, DisablingCancelsModesAndTheDisplayActivatesTheModalPopup) {
  HWND owner = Top("owner", 0, 0, 300, 200);
  rec.recording = false;
  HWND dialog = CreateWindowExW(0, u"Rec", u"", WS_POPUP | WS_CAPTION | WS_VISIBLE, 50, 50, 100, 80, owner,
                                nullptr, nullptr, nullptr);
  rec.Name(dialog, "dialog");
  rec.recording = true;
  // The owner holds the capture, so that disabling it has a mode to cancel.
  SetCapture(owner);
  rec.Clear();
  EnableWindow(owner, FALSE);
  // The cancel comes first and its default handling drops the capture. Only then is the window
  // told that it is disabled.
  EXPECT_EQ(rec.Lines({WM_CANCELMODE, WM_CAPTURECHANGED, WM_ENABLE}),
            (Lines{"owner:WM_CANCELMODE", "owner:WM_CAPTURECHANGED", "owner:WM_ENABLE"}));
  // With the focus gone from the program no window is active, so the activation checked below can
  // only come from FocusIn.
  headless::FocusOut(dialog);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  // The display gives the focus to the disabled owner: the dialog gets it.
  headless::FocusIn(owner);
  EXPECT_EQ(GetActiveWindow(), dialog);
}

}  // namespace
}  // namespace wintest

namespace wintest {
namespace {

class FrameInput : public WinTest {};

TEST_F(FrameInput, DraggingTheCaptionMovesAndDraggingABorderSizes) {
  HWND top = Top("top", 100, 100, 300, 200);
  headless::ProcessMessages();
  rec.Clear();
  // Caption: from (150, 110) to (250, 160).
  headless::MouseMove(250, 110);
  headless::MouseDown(MouseButton::Left, 250, 110);
  headless::MouseMove(300, 140);
  headless::MouseMove(350, 160);
  headless::MouseUp(MouseButton::Left, 350, 160);
  headless::ProcessMessages();
  RECT r;
  GetWindowRect(top, &r);
  // Pressed at (250, 110) and released at (350, 160), the window moves by 100 and 50: its top left
  // goes from (100, 100) to (200, 150) and its size stays 300 by 200.
  EXPECT_EQ(r, (RECT{200, 150, 500, 350}));
  // The capture is given up before the window hears that the move is over.
  EXPECT_EQ(rec.Lines({WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE, WM_CAPTURECHANGED}),
            (Lines{"top:WM_ENTERSIZEMOVE", "top:WM_CAPTURECHANGED", "top:WM_EXITSIZEMOVE"}));
  EXPECT_EQ(GetCapture(), nullptr);
  // Bottom-right corner: 20 more each way.
  clock->Advance(1000);
  headless::MouseMove(498, 348);
  headless::MouseDown(MouseButton::Left, 498, 348);
  headless::MouseMove(518, 368);
  headless::MouseUp(MouseButton::Left, 518, 368);
  headless::ProcessMessages();
  GetWindowRect(top, &r);
  // The press is 2 pixels inside the corner at (500, 350). A drag of 20 each way takes the corner
  // to (520, 370) and leaves the top left alone.
  EXPECT_EQ(r, (RECT{200, 150, 520, 370}));
  // Esc puts it back.
  clock->Advance(1000);
  headless::MouseMove(300, 160);
  headless::MouseDown(MouseButton::Left, 300, 160);
  headless::MouseMove(400, 400);
  // Esc has to come while the button is still down, as it is the running drag that it cancels. The
  // release after it must not move the window again.
  headless::PressKey(VK_ESCAPE);
  headless::MouseUp(MouseButton::Left, 400, 400);
  headless::ProcessMessages();
  GetWindowRect(top, &r);
  EXPECT_EQ(r, (RECT{200, 150, 520, 370}));
}

TEST_F(FrameInput, RightClicksAskForTheContextMenuAndParentsHearOfPresses) {
  HWND top = Top("top", 0, 0, 300, 200);
  HWND kid = Child("kid", top, 10, 20, 100, 100);
  headless::ProcessMessages();
  rec.Clear();
  POINT p{5, 5};
  ClientToScreen(kid, &p);
  headless::Click(p.x, p.y, MouseButton::Right);
  headless::ProcessMessages();
  // Not handled by the child: it goes on to the parent, as the platform does.
  EXPECT_EQ(rec.Lines({WM_CONTEXTMENU, WM_PARENTNOTIFY, WM_RBUTTONDOWN}),
            (Lines{"top:WM_PARENTNOTIFY", "kid:WM_RBUTTONDOWN", "kid:WM_CONTEXTMENU", "top:WM_CONTEXTMENU"}));
  for (const Entry& e : rec.entries) {
    if (e.message == WM_CONTEXTMENU) {
      // Both the child's and the parent's copy name the clicked child, so a parent can tell where
      // the click was.
      EXPECT_EQ(reinterpret_cast<HWND>(e.wParam), kid);
      EXPECT_EQ(GET_X_LPARAM(e.lParam), p.x);
    }
    if (e.message == WM_PARENTNOTIFY) {
      EXPECT_EQ(LOWORD(e.wParam), WM_RBUTTONDOWN);
      // kid sits at (10, 20) in top, so (5, 5) in the child becomes (15, 25).
      EXPECT_EQ(GET_X_LPARAM(e.lParam), 15);  // in the parent's client area
      EXPECT_EQ(GET_Y_LPARAM(e.lParam), 25);
    }
  }
  SetFocus(kid);
  rec.Clear();
  headless::PressKey(VK_APPS);
  headless::ProcessMessages();
  // Two entries, the child's and then its parent's. Stops the test otherwise, since back() below
  // relies on the last entry being the menu request.
  ASSERT_EQ(rec.Lines({WM_CONTEXTMENU}).size(), 2u);
  // A menu asked for by key has no pointer position, and -1 says so.
  EXPECT_EQ(rec.entries.back().lParam, LPARAM(-1));
}

}  // namespace
}  // namespace wintest
