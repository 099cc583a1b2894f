// Minimised and restored on a real (virtual) display under a window manager,
// played by another client: a window is told SIZE_MINIMIZED and
// SIZE_RESTORED once for each real change of its state, however close
// together the two come, and ends where the last one put it. scripts/x11-run
// runs it on an Xvfb display of its own; the person's key goes through XTest.
//   x11_window_state
// Exit status 0 when every check passed; each check is printed.
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/win/win.h"
#include "tests/support/x11_session.h"
#include "tests/support/x11_window_manager.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

using Seen = testsupport::X11WindowManager::Seen;

constexpr win::UINT_PTR kRestoreTimer = 1;

// What the window was told of its state: "min" for SIZE_MINIMIZED, "restored"
// for a SIZE_RESTORED that ends a minimised state (one that only tells a new
// size is no change of state).
std::vector<std::string> gStates;
// F9 brings the window to the front the old way: minimised, then restored
// at once (0) or after this many milliseconds; below 0 it is only minimised.
int gRestoreAfterMs = 0;
// Longer than the window system waits for the window manager to answer an
// iconify of its own.
constexpr int kPastIconifyAnswerMs = 2500;

win::LRESULT formProc(win::HWND hwnd, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
  switch (msg) {
    case win::WM_SIZE:
      if (wParam == win::SIZE_MINIMIZED)
        gStates.push_back("min");
      else if (wParam == win::SIZE_RESTORED && !gStates.empty() && gStates.back() == "min")
        gStates.push_back("restored");
      break;
    case win::WM_KEYDOWN:
      if (wParam != win::VK_F9) break;
      win::ShowWindow(hwnd, win::SW_MINIMIZE);
      if (gRestoreAfterMs < 0) return 0;
      if (gRestoreAfterMs == 0)
        win::ShowWindow(hwnd, win::SW_RESTORE);
      else
        win::SetTimer(hwnd, kRestoreTimer, win::UINT(gRestoreAfterMs), nullptr);
      return 0;
    case win::WM_TIMER:
      if (wParam != kRestoreTimer) break;
      win::KillTimer(hwnd, kRestoreTimer);
      win::ShowWindow(hwnd, win::SW_RESTORE);
      return 0;
    default:
      break;
  }
  return win::DefWindowProcW(hwnd, msg, wParam, lParam);
}

std::string joined(const std::vector<std::string>& AItems) {
  std::string out;
  for (const std::string& item : AItems) out += (out.empty() ? "" : " ") + item;
  return out.empty() ? "nothing" : out;
}

// WM_CHANGE_STATE to the root, as a task bar's minimise button sends it.
void askToIconify(Display* ADisplay, Window AWindow) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = AWindow;
  e.xclient.message_type = XInternAtom(ADisplay, "WM_CHANGE_STATE", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = IconicState;
  XSendEvent(ADisplay, DefaultRootWindow(ADisplay), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XSync(ADisplay, False);
}

}  // namespace

int main() {
  testsupport::X11Session x11;
  if (!x11.Display() || !x11.HasXTest()) {
    std::printf("FAILED: no display with XTest\n");
    return 1;
  }
  Display* injector = x11.Display();
  testsupport::X11WindowManager wm;
  x11.Check(wm.Running(), "another client takes the window manager's part");
  if (!wm.Running()) return 1;
  win::SetBackend(win::CreateX11Backend());
  win::Backend* backend = win::CurrentBackend();
  x11.Check(backend && backend->Name() == "x11", "the window system runs on the X11 backend");
  if (!backend || backend->Name() != "x11") return 1;

  win::WNDCLASSEXW form;
  form.lpfnWndProc = &formProc;
  form.hbrBackground = gdi::GetSysColorBrush(gdi::COLOR_BTNFACE);
  form.hCursor = win::LoadCursorW(nullptr, win::IDC_ARROW);
  form.lpszClassName = u"StateForm";
  x11.Check(win::RegisterClassExW(&form) != 0, "the class registers");
  win::HWND top = win::CreateWindowExW(0, u"StateForm", u"Integrador state form", win::WS_OVERLAPPEDWINDOW, 100,
                                       100, 320, 200, nullptr, nullptr, nullptr, nullptr);
  win::ShowWindow(top, win::SW_SHOW);
  win::UpdateWindow(top);
  Window xid = 0;
  x11.LoopUntil([&] { return x11.Viewable(xid = x11.FindTopLevel("Integrador state form")); });
  x11.Check(top && x11.Viewable(xid) && wm.State(xid) == NormalState, "the form is shown by the window manager");
  if (!top || !xid) return 1;
  win::RECT place{};
  win::GetWindowRect(top, &place);

  // Shown whole in its place, as neither minimised nor waiting for a change.
  auto shownWhole = [&] {
    win::RECT now{};
    win::GetWindowRect(top, &now);
    return x11.Viewable(xid) && wm.State(xid) == NormalState && !win::IsIconic(top) && now == place;
  };

  // The person presses F9 in the window; the program minimises it and
  // restores it, the second step this soon after the first.
  for (const int after : {0, 1, 20, 150}) {
    const std::string name = "F9: minimised, restored " + (after ? std::to_string(after) + " ms later" : "at once");
    gStates.clear();
    gRestoreAfterMs = after;
    const int iconifies = wm.Count(Seen::ChangeState, xid);
    x11.Focus(xid);
    x11.LoopUntil([&] { return win::GetFocus() == top; });
    x11.Key(XK_F9);
    x11.LoopUntil([&] { return gStates.size() >= 2 && shownWhole(); });
    x11.Settle(400);  // a state told twice comes by now
    x11.Check(joined(gStates) == "min restored",
              name + ": told minimised and restored once each (" + joined(gStates) + ")");
    x11.Check(shownWhole() && wm.Count(Seen::ChangeState, xid) == iconifies + 1,
              name + ": the window manager was asked once and the window is back, whole in its place");
  }

  // The person minimises it through a task bar, which then brings it back.
  gStates.clear();
  askToIconify(injector, xid);
  x11.LoopUntil([&] { return win::IsIconic(top) != 0; });
  x11.Check(win::IsIconic(top) && !x11.Viewable(xid), "minimised by the window manager, the window is minimised");
  XMapWindow(injector, xid);  // redirected to the window manager, as a task bar's request
  XSync(injector, False);
  x11.LoopUntil([&] { return shownWhole(); });
  x11.Settle(400);
  x11.Check(joined(gStates) == "min restored" && shownWhole(),
            "minimised and brought back through the window manager: told once each (" + joined(gStates) + ")");

  // Some window managers leave an iconify unanswered. The program's F9 then
  // changes nothing on the screen; a minimise by the person afterwards is
  // theirs: told, kept, and undone only by the person.
  auto pressF9 = [&](int ARestoreAfterMs) {
    gStates.clear();
    gRestoreAfterMs = ARestoreAfterMs;
    x11.Focus(xid);
    x11.LoopUntil([&] { return win::GetFocus() == top; });
    x11.Key(XK_F9);
  };
  {
    const int iconifies = wm.Count(Seen::ChangeState, xid);
    wm.IgnoreIconify(1);
    pressF9(150);
    x11.LoopUntil([&] { return gStates.size() >= 2 && shownWhole(); });
    x11.Check(wm.Count(Seen::ChangeState, xid) == iconifies + 1 && joined(gStates) == "min restored" && shownWhole(),
              "F9 under a window manager that ignores the iconify: told minimised and restored, the window shown (" +
                  joined(gStates) + ")");
    x11.Settle(kPastIconifyAnswerMs);
    askToIconify(injector, xid);
    x11.LoopUntil([&] { return win::IsIconic(top) != 0; });
    x11.Settle(400);  // a restore of the window's own would be seen by now
    x11.Check(joined(gStates) == "min restored min" && win::IsIconic(top) && !x11.Viewable(xid) &&
                  wm.State(xid) == IconicState,
              "then minimised by the person: told so, and it stays an icon (" + joined(gStates) + ")");
    XMapWindow(injector, xid);
    XSync(injector, False);
    x11.LoopUntil([&] { return shownWhole(); });
    x11.Settle(400);
    x11.Check(joined(gStates) == "min restored min restored" && shownWhole(),
              "and brought back by the person: told restored (" + joined(gStates) + ")");
  }

  // Only minimised by the program, the iconify unanswered: the window is
  // still on the screen, and once no answer is waited for, the next event
  // of the display tells the program it is shown (restored).
  {
    wm.IgnoreIconify(1);
    pressF9(-1);
    x11.LoopUntil([&] { return !gStates.empty(); });
    x11.Check(joined(gStates) == "min" && win::IsIconic(top) && x11.Viewable(xid),
              "F9 minimising only, the iconify ignored: told minimised, the window still on the screen");
    x11.Settle(kPastIconifyAnswerMs);
    const int midX = int(place.left + place.right) / 2, midY = int(place.top + place.bottom) / 2;
    x11.MoveTo(midX, midY);
    x11.MoveTo(midX + 5, midY + 5);
    x11.LoopUntil([&] { return !win::IsIconic(top); });
    x11.Settle(200);
    x11.Check(joined(gStates) == "min restored" && shownWhole(),
              "the pointer moved over it later: the program is told it is restored (" + joined(gStates) + ")");
  }

  win::DestroyWindow(top);
  win::SetBackend(nullptr);
  return x11.Failures() == 0 ? 0 : 1;
}
