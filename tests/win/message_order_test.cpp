// The order of the messages of create, destroy, show, focus, capture and
// sizing, as the library's controls expect them.
#include "platform/gdi/gdi.h"
#include "tests/win/recorder.h"

namespace wintest {
namespace {

using Lines = std::vector<std::string>;

// Tests drive windows through the Win32 calls, while rec, from the WinTest base, logs each
// recorded message as "name:message" in the order of arrival. The usual path is to build the
// windows, clear the log so that set-up traffic drops out, make the call under test, then compare
// rec.Lines() with the exact list expected. rec.entries keeps the parameters under the same
// indexes, so an index used after a list check refers to that list. headless::ProcessMessages()
// runs the queue where painting has to be finished, or looked at, separately from the call.
class MessageOrder : public WinTest {};

TEST_F(MessageOrder, CreatingAVisibleTopLevelWindow) {
  // The name has to be set before the call, because the messages below arrive inside
  // CreateWindowExW, before the caller has a handle to name.
  rec.nextName = "top";
  HWND top = CreateWindowExW(0, u"Rec", u"Form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, nullptr,
                             nullptr, nullptr, nullptr);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(rec.Lines(), (Lines{"top:WM_GETMINMAXINFO", "top:WM_NCCREATE", "top:WM_NCCALCSIZE", "top:WM_CREATE",
                                "top:WM_SIZE", "top:WM_MOVE", "top:WM_SHOWWINDOW", "top:WM_WINDOWPOSCHANGING",
                                "top:WM_ACTIVATEAPP", "top:WM_NCACTIVATE", "top:WM_ACTIVATE", "top:WM_SETFOCUS",
                                "top:WM_WINDOWPOSCHANGED"}));
  // Painting is not part of creation: the list above holds no WM_PAINT, and it takes a run of the
  // queue to bring it.
  rec.Clear();
  headless::ProcessMessages();
  // The frame, then the background, then the client: one paint cycle.
  EXPECT_EQ(rec.Lines(), (Lines{"top:WM_PAINT", "top:WM_NCPAINT", "top:WM_ERASEBKGND"}));
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_EQ(GetFocus(), top);
}

TEST_F(MessageOrder, CreatingAChildNotifiesTheParentsAndDoesNotActivate) {
  HWND top = Top("top", 0, 0, 300, 200);
  HWND mid = Child("mid", top, 10, 10, 200, 150);
  rec.Clear();
  rec.nextName = "kid";
  // For a child window the menu parameter is its id, so 7 is what the parents get in
  // WM_PARENTNOTIFY.
  HWND kid = CreateWindowExW(0, u"Rec", u"", WS_CHILD | WS_VISIBLE, 5, 5, 50, 20, mid,
                             reinterpret_cast<HMENU>(7), nullptr, nullptr);
  ASSERT_NE(kid, nullptr);
  EXPECT_EQ(rec.Lines(), (Lines{"kid:WM_NCCREATE", "kid:WM_NCCALCSIZE", "kid:WM_CREATE", "kid:WM_SIZE",
                                "kid:WM_MOVE", "mid:WM_PARENTNOTIFY", "top:WM_PARENTNOTIFY", "kid:WM_SHOWWINDOW",
                                "kid:WM_WINDOWPOSCHANGING", "kid:WM_WINDOWPOSCHANGED"}));
  // WM_PARENTNOTIFY carries the event and the child's id, and the child.
  const Entry& note = rec.entries[5];
  // Entry 5 is mid's copy of the notification, after the five messages kid got itself. The low
  // word of wParam is the event, the high word the id 7.
  EXPECT_EQ(LOWORD(note.wParam), WM_CREATE);
  EXPECT_EQ(HIWORD(note.wParam), 7);
  EXPECT_EQ(reinterpret_cast<HWND>(note.lParam), kid);
  EXPECT_EQ(GetParent(kid), mid);
  EXPECT_EQ(GetAncestor(kid, GA_ROOT), top);
  EXPECT_TRUE(IsChild(top, kid));
}

// How far creation got decides what is undone. Refused at WM_NCCREATE, the window gets
// WM_NCDESTROY alone; refused at WM_CREATE, it gets WM_DESTROY first as well. In both cases the
// messages have run their course when the call returns null.
TEST_F(MessageOrder, FailingCreationsDestroyTheWindowAndReturnNull) {
  struct Case {
    UINT message;
    LRESULT answer;
    Lines expected;
  };
  const Case cases[] = {
      {WM_NCCREATE, FALSE, {"w:WM_GETMINMAXINFO", "w:WM_NCCREATE", "w:WM_NCDESTROY"}},
      {WM_CREATE, -1,
       {"w:WM_GETMINMAXINFO", "w:WM_NCCREATE", "w:WM_NCCALCSIZE", "w:WM_CREATE", "w:WM_DESTROY", "w:WM_NCDESTROY"}},
  };
  for (const Case& c : cases) {
    rec.Clear();
    rec.names.clear();
    rec.nextName = "w";
    // Returning true makes *r the answer to the message; returning false leaves it to the normal
    // handling. So one step of the creation fails and the others run as usual.
    rec.handler = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT* r) {
      if (msg != c.message) return false;
      *r = c.answer;
      return true;
    };
    HWND w = CreateWindowExW(0, u"Rec", u"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(w, nullptr) << MessageName(c.message);
    EXPECT_EQ(rec.Lines(), c.expected) << MessageName(c.message);
    // With a null parent this asks for the topmost top-level window, so null shows that the failed
    // window did not stay behind in the window list.
    EXPECT_EQ(GetTopWindow(nullptr), nullptr);
  }
}

// WM_DESTROY goes down the tree and WM_NCDESTROY comes back up it. Siblings are taken from the top
// of the Z order, so b, created after a, goes before a and its child a1. A parent can therefore
// still reach its children in WM_DESTROY, but in WM_NCDESTROY they are gone.
TEST_F(MessageOrder, DestroyHidesThenDestroysParentFirstAndFreesChildrenFirst) {
  HWND top = Top("top", 0, 0, 300, 200);
  HWND a = Child("a", top, 0, 0, 100, 100);
  HWND a1 = Child("a1", a, 0, 0, 10, 10);
  HWND b = Child("b", top, 100, 0, 100, 100);
  // With the focus in a grandchild, the list below also fixes where WM_KILLFOCUS falls: after top
  // is deactivated and before the first WM_DESTROY.
  SetFocus(a1);
  headless::ProcessMessages();
  rec.Clear();
  ASSERT_TRUE(DestroyWindow(top));
  EXPECT_EQ(rec.Lines(),
            (Lines{"top:WM_WINDOWPOSCHANGING", "top:WM_WINDOWPOSCHANGED", "top:WM_NCACTIVATE", "top:WM_ACTIVATE",
                   "top:WM_ACTIVATEAPP", "a1:WM_KILLFOCUS", "top:WM_DESTROY", "b:WM_DESTROY", "a:WM_DESTROY",
                   "a1:WM_DESTROY", "b:WM_NCDESTROY", "a1:WM_NCDESTROY", "a:WM_NCDESTROY", "top:WM_NCDESTROY"}));
  for (HWND h : {top, a, a1, b}) EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(MessageOrder, DestroyingAChildNotifiesTheParent) {
  HWND top = Top("top", 0, 0, 300, 200);
  HWND kid = Child("kid", top, 0, 0, 100, 100);
  headless::ProcessMessages();
  rec.Clear();
  DestroyWindow(kid);
  // The parent is told first, while kid is still visible and intact; then kid is hidden, which
  // gives the two position messages, and then destroyed.
  EXPECT_EQ(rec.Lines(), (Lines{"top:WM_PARENTNOTIFY", "kid:WM_WINDOWPOSCHANGING", "kid:WM_WINDOWPOSCHANGED",
                                "kid:WM_DESTROY", "kid:WM_NCDESTROY"}));
  EXPECT_EQ(GetWindow(top, GW_CHILD), nullptr);
}

TEST_F(MessageOrder, OwnedWindowsAreDestroyedBeforeTheirOwner) {
  HWND owner = Top("owner", 0, 0, 300, 200);
  // Recording is off while the popup is created, and the popup gets its name afterwards by handle
  // instead of through nextName.
  rec.recording = false;
  HWND popup = CreateWindowExW(0, u"Rec", u"", WS_POPUP, 10, 10, 50, 50, owner, nullptr, nullptr, nullptr);
  rec.Name(popup, "popup");
  rec.recording = true;
  // For a WS_POPUP window the parent argument of CreateWindowExW sets the owner, not a parent, so
  // the popup is found through GW_OWNER.
  EXPECT_EQ(GetWindow(popup, GW_OWNER), owner);
  rec.Clear();
  DestroyWindow(owner);
  // Unlike children, whose messages interleave with their parent's, an owned window is completely
  // gone, WM_NCDESTROY included, before its owner gets WM_DESTROY.
  EXPECT_EQ(rec.Lines({WM_DESTROY, WM_NCDESTROY}),
            (Lines{"popup:WM_DESTROY", "popup:WM_NCDESTROY", "owner:WM_DESTROY", "owner:WM_NCDESTROY"}));
}

TEST_F(MessageOrder, FocusChangeKillsBeforeItSets) {
  HWND top = Top("top", 0, 0, 300, 200);
  HWND a = Child("a", top, 0, 0, 100, 100);
  HWND b = Child("b", top, 100, 0, 100, 100);
  SetFocus(a);
  rec.Clear();
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(rec.Lines(), (Lines{"a:WM_KILLFOCUS", "b:WM_SETFOCUS"}));
  // Each message names the other side: WM_KILLFOCUS carries the window that gains the focus,
  // WM_SETFOCUS the one that lost it.
  EXPECT_EQ(reinterpret_cast<HWND>(rec.entries[0].wParam), b);
  EXPECT_EQ(reinterpret_cast<HWND>(rec.entries[1].wParam), a);
  EXPECT_EQ(GetFocus(), b);
}

TEST_F(MessageOrder, FocusIntoAnotherTopLevelActivatesItFirst) {
  HWND one = Top("one", 0, 0, 300, 200);
  HWND two = Top("two", 400, 0, 300, 200);
  HWND a = Child("a", one, 0, 0, 100, 100);
  HWND b = Child("b", two, 0, 0, 100, 100);
  // This puts window one in front again, although two was created last, so the call under test has
  // to switch the active window.
  SetFocus(a);
  rec.Clear();
  SetFocus(b);
  // The default answer to WM_ACTIVATE focuses the window itself first, as
  // on the platform; then the focus goes on to the child asked for.
  EXPECT_EQ(rec.Lines(), (Lines{"one:WM_NCACTIVATE", "one:WM_ACTIVATE", "two:WM_NCACTIVATE", "two:WM_ACTIVATE",
                                "a:WM_KILLFOCUS", "two:WM_SETFOCUS", "two:WM_KILLFOCUS", "b:WM_SETFOCUS"}));
  // Entries 1 and 3 are the two WM_ACTIVATE messages. The one losing activation is told which
  // window takes over in lParam. No WM_ACTIVATEAPP appears, since both windows belong to the same
  // application.
  EXPECT_EQ(LOWORD(rec.entries[1].wParam), WA_INACTIVE);
  EXPECT_EQ(reinterpret_cast<HWND>(rec.entries[1].lParam), two);
  EXPECT_EQ(LOWORD(rec.entries[3].wParam), WA_ACTIVE);
  EXPECT_EQ(GetActiveWindow(), two);
  EXPECT_EQ(GetFocus(), b);
}

TEST_F(MessageOrder, TheDisplayTakingTheFocusAwayDeactivatesTheApplication) {
  HWND top = Top("top", 0, 0, 300, 200);
  HWND a = Child("a", top, 0, 0, 100, 100);
  SetFocus(a);
  rec.Clear();
  // FocusOut and FocusIn stand for the display's side of the focus. Going out, WM_ACTIVATEAPP
  // follows the deactivation of the window; coming in, it precedes the activation.
  headless::FocusOut(top);
  EXPECT_EQ(rec.Lines(), (Lines{"top:WM_NCACTIVATE", "top:WM_ACTIVATE", "top:WM_ACTIVATEAPP", "a:WM_KILLFOCUS"}));
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  rec.Clear();
  headless::FocusIn(top);
  // The focus comes back to top and not to the child a that had it: the default answer to
  // WM_ACTIVATE focuses the window itself. A form that wants its child focused again has to see to
  // it in its own handler.
  EXPECT_EQ(rec.Lines(), (Lines{"top:WM_ACTIVATEAPP", "top:WM_NCACTIVATE", "top:WM_ACTIVATE", "top:WM_SETFOCUS"}));
}

TEST_F(MessageOrder, CaptureLossIsAnnouncedToTheLoser) {
  HWND top = Top("top", 0, 0, 300, 200);
  HWND a = Child("a", top, 0, 0, 100, 100);
  HWND b = Child("b", top, 100, 0, 100, 100);
  SetCapture(a);
  rec.Clear();
  EXPECT_EQ(SetCapture(b), a);
  EXPECT_EQ(rec.Lines(), (Lines{"a:WM_CAPTURECHANGED"}));
  // lParam is the window that takes the capture; after ReleaseCapture below there is none, and it
  // is 0.
  EXPECT_EQ(reinterpret_cast<HWND>(rec.entries[0].lParam), b);
  rec.Clear();
  ReleaseCapture();
  EXPECT_EQ(rec.Lines(), (Lines{"b:WM_CAPTURECHANGED"}));
  EXPECT_EQ(rec.entries[0].lParam, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  // A destroyed capture window hears of it before its WM_DESTROY.
  SetCapture(a);
  rec.Clear();
  DestroyWindow(a);
  EXPECT_EQ(rec.Lines({WM_CAPTURECHANGED, WM_DESTROY}), (Lines{"a:WM_CAPTURECHANGED", "a:WM_DESTROY"}));
  EXPECT_EQ(GetCapture(), nullptr);
}

// The cases run in order on the same window and each starts from the position the one before left.
// After the first three, kid is at 5,5 with size 80x60, which is exactly what "nothing changes"
// asks for. Reordering or inserting a case changes which messages the later ones send.
TEST_F(MessageOrder, SizingSendsCalcSizeBeforeSizeAndMoveBeforeSize) {
  HWND top = Top("top", 0, 0, 300, 200);
  HWND kid = Child("kid", top, 10, 10, 100, 100, WS_CHILD | WS_VISIBLE | WS_BORDER);
  headless::ProcessMessages();
  struct Case {
    const char* what;
    int x, y, w, h;
    UINT flags;
    Lines expected;
  };
  const Case cases[] = {
      {"move and size", 20, 30, 150, 120, SWP_NOZORDER,
       {"kid:WM_WINDOWPOSCHANGING", "kid:WM_NCCALCSIZE", "kid:WM_WINDOWPOSCHANGED", "kid:WM_MOVE", "kid:WM_SIZE"}},
      {"size only", 0, 0, 80, 60, SWP_NOZORDER | SWP_NOMOVE,
       {"kid:WM_WINDOWPOSCHANGING", "kid:WM_NCCALCSIZE", "kid:WM_WINDOWPOSCHANGED", "kid:WM_SIZE"}},
      {"move only", 5, 5, 0, 0, SWP_NOZORDER | SWP_NOSIZE,
       {"kid:WM_WINDOWPOSCHANGING", "kid:WM_WINDOWPOSCHANGED", "kid:WM_MOVE"}},
      {"nothing changes", 5, 5, 80, 60, SWP_NOZORDER, {"kid:WM_WINDOWPOSCHANGING", "kid:WM_WINDOWPOSCHANGED"}},
      {"frame changed", 0, 0, 0, 0, SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED,
       {"kid:WM_WINDOWPOSCHANGING", "kid:WM_NCCALCSIZE", "kid:WM_WINDOWPOSCHANGED"}},
  };
  for (const Case& c : cases) {
    rec.Clear();
    SetWindowPos(kid, nullptr, c.x, c.y, c.w, c.h, c.flags);
    EXPECT_EQ(rec.Lines({WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}), c.expected)
        << c.what;
  }
  // The values WM_SIZE and WM_MOVE carry are the client area's.
  rec.Clear();
  // The border takes 1 pixel on each side. The outer 52x42 leaves a client area of 50x40, and the
  // outer corner 1,2 puts the client corner at 2,3 in the parent.
  MoveWindow(kid, 1, 2, 52, 42, TRUE);
  // The two entries are counted from the end because WM_MOVE and WM_SIZE come last, after
  // WM_WINDOWPOSCHANGED.
  const Entry& size = rec.entries.back();
  ASSERT_EQ(size.message, WM_SIZE);
  EXPECT_EQ(LOWORD(size.lParam), 50);  // less the 1-pixel border on both sides
  EXPECT_EQ(HIWORD(size.lParam), 40);
  const Entry& move = rec.entries[rec.entries.size() - 2];
  ASSERT_EQ(move.message, WM_MOVE);
  EXPECT_EQ(GET_X_LPARAM(move.lParam), 2);
  EXPECT_EQ(GET_Y_LPARAM(move.lParam), 3);
  RECT r;
  GetClientRect(kid, &r);
  EXPECT_EQ(r, (RECT{0, 0, 50, 40}));
  (void)top;
}

TEST_F(MessageOrder, ChangingItsPositionInTheHandlerOfChangingIsHonoured) {
  HWND top = Top("top", 0, 0, 300, 200);
  // The structure is edited in place and false is returned, so the default handling still runs on
  // the changed values. Of the 500x100 asked for, the width becomes min(500, 200) = 200 and the
  // height stays 100.
  rec.handler = [](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT*) {
    if (msg == WM_WINDOWPOSCHANGING) {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lp);
      wp->cx = std::min(wp->cx, 200);  // a maximum width
    }
    return false;
  };
  SetWindowPos(top, nullptr, 0, 0, 500, 100, SWP_NOZORDER | SWP_NOMOVE);
  RECT r;
  GetWindowRect(top, &r);
  EXPECT_EQ(r.right - r.left, 200);
  EXPECT_EQ(r.bottom - r.top, 100);
}

TEST_F(MessageOrder, ShowAndHideAndEnable) {
  HWND top = Top("top", 0, 0, 300, 200);
  HWND kid = Child("kid", top, 0, 0, 50, 50, WS_CHILD);
  rec.Clear();
  // ShowWindow returns whether the window was visible before, not whether it succeeded: kid is
  // created without WS_VISIBLE, so this gives false and the hide after it true.
  EXPECT_FALSE(ShowWindow(kid, SW_SHOW));
  EXPECT_TRUE(ShowWindow(kid, SW_HIDE));
  EXPECT_FALSE(ShowWindow(kid, SW_HIDE));  // already hidden: no messages
  EnableWindow(kid, FALSE);
  // Disabling a disabled window sends nothing. The three calls give one WM_CANCELMODE and two
  // WM_ENABLE, entries 7 and 8 of the log.
  EnableWindow(kid, FALSE);
  EnableWindow(kid, TRUE);
  EXPECT_EQ(rec.Lines(), (Lines{"kid:WM_SHOWWINDOW", "kid:WM_WINDOWPOSCHANGING", "kid:WM_WINDOWPOSCHANGED",
                                "kid:WM_SHOWWINDOW", "kid:WM_WINDOWPOSCHANGING", "kid:WM_WINDOWPOSCHANGED",
                                "kid:WM_CANCELMODE", "kid:WM_ENABLE", "kid:WM_ENABLE"}));
  EXPECT_EQ(rec.entries[7].wParam, WPARAM(FALSE));
  EXPECT_EQ(rec.entries[8].wParam, WPARAM(TRUE));
  // A child is visible only when its parent is.
  ShowWindow(kid, SW_SHOW);
  ShowWindow(top, SW_HIDE);
  // IsWindowVisible looks at the parents too, while the WS_VISIBLE bit is the window's own. Hiding
  // top leaves kid's bit set, so kid appears again with top.
  EXPECT_FALSE(IsWindowVisible(kid));
  EXPECT_TRUE(GetWindowLongPtrW(kid, GWL_STYLE) & WS_VISIBLE);
}

TEST_F(MessageOrder, TextAndLongValues) {
  HWND top = Top("top", 0, 0, 300, 200);
  rec.Clear();
  SetWindowTextW(top, u"Olá");
  EXPECT_EQ(GetWindowTextLengthW(top), 3);
  char16_t buf[3];
  // The size given includes the terminating zero, so a buffer of 3 holds two characters, and the
  // value returned is the number copied without the zero.
  EXPECT_EQ(GetWindowTextW(top, buf, 3), 2);  // cut to fit, zero-terminated
  EXPECT_EQ(std::u16string(buf), u"Ol");
  EXPECT_EQ(rec.Lines(), (Lines{"top:WM_SETTEXT", "top:WM_GETTEXTLENGTH", "top:WM_GETTEXT"}));

  SetWindowLongPtrW(top, GWLP_USERDATA, 1234);
  EXPECT_EQ(GetWindowLongPtrW(top, GWLP_USERDATA), 1234);
  rec.Clear();
  // The return value is the style before the change. Changing a style sends the STYLECHANGING and
  // STYLECHANGED pair.
  const LONG_PTR old = SetWindowLongPtrW(top, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
  EXPECT_EQ(old, 0);
  EXPECT_EQ(rec.Lines(), (Lines{"top:WM_STYLECHANGING", "top:WM_STYLECHANGED"}));
  EXPECT_EQ(GetWindowLongPtrW(top, GWL_EXSTYLE), LONG_PTR(WS_EX_TOOLWINDOW));
}

// Subclassing: a new procedure in front that passes on to the old one.
WNDPROC gOldProc = nullptr;
// The messages SubclassProc saw, in order. Being global, the list outlives a test, so it is
// cleared before use.
std::vector<UINT> gSubclassed;
// A window procedure cannot carry state of its own, hence the globals. WM_USER + 1 is answered
// here and does not reach the old procedure; the rest is logged and passed on. gOldProc must hold
// the previous procedure before a message is passed on.
LRESULT SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  gSubclassed.push_back(msg);
  if (msg == WM_USER + 1) return 42;
  return CallWindowProcW(gOldProc, hwnd, msg, wp, lp);
}

TEST_F(MessageOrder, SubclassingPutsTheNewProcedureInFront) {
  HWND top = Top("top", 0, 0, 300, 200);
  gSubclassed.clear();
  // SetWindowLongPtrW returns the procedure it replaces, which is the one to chain to.
  gOldProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
  EXPECT_EQ(gOldProc, &RecordingProc);
  rec.Clear();
  EXPECT_EQ(SendMessageW(top, WM_USER + 1, 0, 0), 42);
  SendMessageW(top, WM_USER + 2, 0, 0);
  EXPECT_EQ(gSubclassed, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
  EXPECT_EQ(rec.Lines(), (Lines{"top:WM_USER+2"}));
  // The old procedure goes back in, so that messages sent to the window from here on no longer
  // pass through SubclassProc.
  SetWindowLongPtrW(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gOldProc));
}

// From the top down, the order goes from c, b, a to a, c, b with HWND_TOP, to c, a, b when a is
// placed after c, and to a, b, c when c goes to the bottom. The enumeration at the end reads that
// last order back.
TEST_F(MessageOrder, ZOrderOfChildren) {
  HWND top = Top("top", 0, 0, 300, 200);
  HWND a = Child("a", top, 0, 0, 10, 10);
  HWND b = Child("b", top, 0, 0, 10, 10);
  HWND c = Child("c", top, 0, 0, 10, 10);
  // The newest child is on top.
  EXPECT_EQ(GetWindow(top, GW_CHILD), c);
  EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetWindow(a, GW_HWNDFIRST), c);
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);
  SetWindowPos(a, c, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // just below c
  EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), a);
  SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(top, GW_HWNDLAST), top);  // the only top-level window
  EXPECT_EQ(GetWindow(a, GW_HWNDLAST), c);
  std::vector<HWND> seen;
  EnumChildWindows(
      top,
      [](HWND h, LPARAM p) {
        // The callback captures nothing, as a plain function pointer requires, and gets the vector
        // through the LPARAM. Returning TRUE keeps the enumeration going.
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen));
  EXPECT_EQ(seen, (std::vector<HWND>{a, b, c}));
  // Re-parenting moves it to the top of its new parent.
  SetParent(c, a);
  EXPECT_EQ(GetParent(c), a);
  EXPECT_EQ(GetWindow(a, GW_CHILD), c);
  // c is already a child of a, so making a a child of c would close a loop; the call returns null.
  EXPECT_FALSE(SetParent(a, c));  // a cycle is refused
}

// Placed after itself, a window keeps its place (and is not repainted): it
// neither jumps to the top nor leaves the parent anything to repaint.
TEST_F(MessageOrder, AWindowPlacedAfterItselfKeepsItsPlace) {
  HWND top = Top("top", 0, 0, 300, 200, WS_POPUP | WS_VISIBLE);
  HWND a = Child("a", top, 0, 0, 40, 40, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
  HWND b = Child("b", top, 20, 20, 40, 40, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
  HWND c = Child("c", top, 40, 40, 40, 40, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
  // The first painting must be over, or the update areas checked below would still hold what
  // creation left to paint.
  headless::ProcessMessages();
  auto order = [&] {
    std::vector<HWND> seen;
    for (HWND h = GetWindow(top, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) seen.push_back(h);
    return seen;
  };
  const std::vector<HWND> before = order();
  ASSERT_EQ(before, (std::vector<HWND>{c, b, a}));
  for (HWND h : {a, b, c}) {
    SCOPED_TRACE(rec.NameOf(h));
    // The window is given as its own insert-after window. Taken literally, it would be removed
    // from the list and then looked for there.
    EXPECT_TRUE(SetWindowPos(h, h, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
    EXPECT_EQ(order(), before);
    RECT u{};
    EXPECT_FALSE(GetUpdateRect(h, &u, FALSE));
    EXPECT_FALSE(GetUpdateRect(top, &u, FALSE));
  }
  // Moved at the same time, it still keeps its place.
  EXPECT_TRUE(SetWindowPos(a, a, 5, 5, 40, 40, SWP_NOACTIVATE));
  EXPECT_EQ(order(), before);
}

// A child shown again keeps its place among its siblings, whatever the show
// command: it neither comes up over the siblings above it nor repaints the
// part of it they cover.
TEST_F(MessageOrder, AChildShownAgainKeepsItsPlace) {
  HWND top = Top("top", 0, 0, 300, 200, WS_POPUP | WS_VISIBLE);
  HWND low = Child("low", top, 0, 0, 40, 40, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER);
  HWND high = Child("high", top, 20, 20, 40, 40, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER);
  headless::ProcessMessages();
  ASSERT_EQ(GetWindow(top, GW_CHILD), high);
  // The commands differ in whether they activate or restore a window, but for a child each has to
  // leave low directly beneath high.
  const struct {
    const char* what;
    int cmd;
  } cases[] = {{"SW_SHOW", SW_SHOW},
               {"SW_SHOWNORMAL", SW_SHOWNORMAL},
               {"SW_RESTORE", SW_RESTORE},
               {"SW_SHOWNA", SW_SHOWNA},
               {"SW_SHOWNOACTIVATE", SW_SHOWNOACTIVATE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ShowWindow(low, SW_HIDE);
    headless::ProcessMessages();
    ShowWindow(low, c.cmd);
    EXPECT_TRUE(IsWindowVisible(low));
    EXPECT_EQ(GetWindow(top, GW_CHILD), high);
    EXPECT_EQ(GetWindow(high, GW_HWNDNEXT), low);
    headless::ProcessMessages();
    // Low covers 0 to 40 and high 20 to 60 in both directions, so they share a 20x20 square that
    // belongs to high. If showing low had painted over it, this picture would differ from the one
    // taken after everything is redrawn.
    const gdi::ImageBGRA stepped = headless::Screenshot(top);
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_EQ(stepped.pixels, headless::Screenshot(top).pixels);
  }
}

}  // namespace
}  // namespace wintest

namespace wintest {
namespace {

class MoreOrder : public WinTest {};

// A nonzero result from a mouse hook drops the message before the window gets it. Just the button
// press is dropped here, so the release still arrives, and the test looks for that.
LRESULT EatClicksHook(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION && wp == WM_LBUTTONDOWN) {
    auto* mh = reinterpret_cast<MOUSEHOOKSTRUCT*>(lp);
    EXPECT_EQ(mh->wHitTestCode, UINT(HTCLIENT));
    return 1;
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}
// The window RefuseHook keeps from being focused or activated; it is set before the hook is
// installed and changed while it is in place.
HWND gNoFocusFor = nullptr;
// For both codes wParam is the window about to gain the focus or become active, and a nonzero
// result refuses the change before it happens.
LRESULT RefuseHook(int code, WPARAM wp, LPARAM lp) {
  if ((code == HCBT_SETFOCUS || code == HCBT_ACTIVATE) && reinterpret_cast<HWND>(wp) == gNoFocusFor) return 1;
  return CallNextHookEx(nullptr, code, wp, lp);
}

TEST_F(MoreOrder, MouseAndCbtHooksCanRefuse) {
  HWND one = Top("one", 0, 0, 200, 200);
  HWND two = Top("two", 300, 0, 200, 200);
  HWND a = Child("a", two, 0, 0, 50, 50);
  headless::ProcessMessages();
  HHOOK m = SetWindowsHookExW(WH_MOUSE, &EatClicksHook, nullptr, 0);
  rec.Clear();
  POINT p{5, 5};
  // Click takes screen coordinates, so the point 5,5 in a's client area is converted first.
  ClientToScreen(a, &p);
  headless::Click(p.x, p.y);
  headless::ProcessMessages();
  EXPECT_EQ(rec.Lines({WM_LBUTTONDOWN, WM_LBUTTONUP}), (Lines{"a:WM_LBUTTONUP"}));
  UnhookWindowsHookEx(m);
  gNoFocusFor = a;
  HHOOK c = SetWindowsHookExW(WH_CBT, &RefuseHook, nullptr, 0);
  HWND before = GetFocus();
  // Window two is already active, so the hook is asked about the focus alone. A refused SetFocus
  // returns null and leaves the focus where it was.
  EXPECT_EQ(SetFocus(a), nullptr);
  EXPECT_EQ(GetFocus(), before);
  gNoFocusFor = one;
  SetActiveWindow(one);
  EXPECT_EQ(GetActiveWindow(), two);
  UnhookWindowsHookEx(c);
  // The same call as before, now without the hook, succeeds, which shows that the refusal came
  // from the hook.
  SetActiveWindow(one);
  EXPECT_EQ(GetActiveWindow(), one);
}

TEST_F(MoreOrder, MinimizeMaximizeAndRestore) {
  HWND top = Top("top", 10, 10, 300, 200);
  headless::ProcessMessages();
  rec.Clear();
  ShowWindow(top, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(top));
  RECT r;
  GetWindowRect(top, &r);
  EXPECT_EQ(r, (RECT{0, 0, 1280, 984}));  // the work area
  // This points into rec.entries, so it has to be read before the next rec.Clear(). The loop runs
  // to the end and keeps the last WM_SIZE.
  const Entry* size = nullptr;
  for (const Entry& e : rec.entries) {
    if (e.message == WM_SIZE) size = &e;
  }
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->wParam, SIZE_MAXIMIZED);
  rec.Clear();
  ShowWindow(top, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(top));
  EXPECT_EQ(rec.Lines({WM_SIZE}), (Lines{"top:WM_SIZE"}));
  for (const Entry& e : rec.entries) {
    if (e.message == WM_SIZE) {
      EXPECT_EQ(e.wParam, SIZE_MINIMIZED);
    }
  }
  // Restored, it is maximised as it was; restored again, it is back where
  // it was before it was maximised.
  ShowWindow(top, SW_RESTORE);
  EXPECT_FALSE(IsIconic(top));
  EXPECT_TRUE(IsZoomed(top));
  ShowWindow(top, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(top));
  GetWindowRect(top, &r);
  // The original rectangle: corner 10,10 and size 300x200 give 310 and 210 for the right and
  // bottom edges.
  EXPECT_EQ(r, (RECT{10, 10, 310, 210}));
}

TEST_F(MoreOrder, SetRedrawFalseStopsPaintingUntilTurnedBackOn) {
  HWND top = Top("top", 0, 0, 300, 200);
  headless::ProcessMessages();
  SendMessageW(top, WM_SETREDRAW, FALSE, 0);
  EXPECT_FALSE(IsWindowVisible(top));  // the platform's way of doing it
  InvalidateRect(top, nullptr, TRUE);
  rec.Clear();
  headless::ProcessMessages();
  EXPECT_TRUE(rec.Lines({WM_PAINT}).empty());
  SendMessageW(top, WM_SETREDRAW, TRUE, 0);
  // Nothing is invalidated after redrawing is turned back on, so the WM_PAINT comes from the
  // InvalidateRect made while it was off.
  headless::ProcessMessages();
  EXPECT_EQ(rec.Lines({WM_PAINT}), (Lines{"top:WM_PAINT"}));  // the update region was kept
}

TEST_F(MoreOrder, ResizingKeepsThePixelsUnlessTheClassRedrawsEverything) {
  RegisterRecordingClass(u"Redraw", CS_HREDRAW | CS_VREDRAW);
  for (const char16_t* cls : {u"Rec", u"Redraw"}) {
    rec.recording = false;
    HWND top = CreateWindowExW(0, cls, u"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    headless::ProcessMessages();
    SetWindowPos(top, nullptr, 0, 0, 150, 120, SWP_NOMOVE | SWP_NOZORDER);
    RECT u;
    // The bounding rectangle cannot tell the two classes apart. Growing from 100x100 to 150x120
    // adds a strip on the right and one at the bottom, and the rectangle around both is already
    // the whole client area. Hence the tests of single points in the region below.
    ASSERT_TRUE(GetUpdateRect(top, &u, FALSE));
    // GetUpdateRgn fills a region that already exists, so an empty one is made first; the test
    // owns it and deletes it below.
    HRGN rgn = gdi::CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(top, rgn, FALSE);
    // The point 10,10 lies in the old area, which needs repainting only when the class has
    // CS_HREDRAW or CS_VREDRAW; 120,10 lies in the new strip for either class.
    const bool whole = gdi::PtInRegion(rgn, 10, 10) != 0;
    EXPECT_EQ(whole, std::u16string(cls) == u"Redraw") << (cls == std::u16string(u"Rec") ? "plain" : "redraw");
    EXPECT_TRUE(gdi::PtInRegion(rgn, 120, 10));  // the new strip in any case
    gdi::DeleteObject(rgn);
    DestroyWindow(top);
  }
}

}  // namespace
}  // namespace wintest

namespace wintest {
namespace {

class Sizing : public WinTest {};

TEST_F(Sizing, SizableWindowsKeepToTheirMinimumAndMaximumTrackSizes) {
  // The window is created before the handler is set, so its first size is not subject to the
  // limits below.
  HWND top = Top("top", 0, 0, 300, 200);
  rec.handler = [](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT* r) {
    if (msg != WM_GETMINMAXINFO) return false;
    auto* mmi = reinterpret_cast<MINMAXINFO*>(lp);
    mmi->ptMinTrackSize = POINT{150, 100};
    mmi->ptMaxTrackSize = POINT{400, 300};
    *r = 0;
    return true;
  };
  struct Case {
    int w, h;
    RECT expected;
  };
  // One size below the minimum, one above the maximum and one between them, which passes
  // unchanged. Width and height are limited separately.
  for (Case c : {Case{50, 50, RECT{0, 0, 150, 100}}, Case{900, 900, RECT{0, 0, 400, 300}},
                 Case{200, 250, RECT{0, 0, 200, 250}}}) {
    rec.Clear();
    SetWindowPos(top, nullptr, 0, 0, c.w, c.h, SWP_NOMOVE | SWP_NOZORDER);
    RECT r;
    GetWindowRect(top, &r);
    EXPECT_EQ(r, c.expected) << c.w << "x" << c.h;
    // The limits are asked for once per call, after WM_WINDOWPOSCHANGING has been sent.
    EXPECT_EQ(rec.Lines({WM_WINDOWPOSCHANGING, WM_GETMINMAXINFO}),
              (Lines{"top:WM_WINDOWPOSCHANGING", "top:WM_GETMINMAXINFO"}));
  }
  // Children are not limited.
  HWND kid = Child("kid", top, 0, 0, 10, 10);
  rec.Clear();
  // The handler is still in place and would raise 1x1 to 150x100, so it matters that a child is
  // not asked at all.
  MoveWindow(kid, 0, 0, 1, 1, TRUE);
  EXPECT_TRUE(rec.Lines({WM_GETMINMAXINFO}).empty());
}

}  // namespace
}  // namespace wintest
