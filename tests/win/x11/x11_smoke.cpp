// Smoke test of the X11 backend on a real (virtual) display: scripts/x11-smoke
// runs it on an Xvfb display of its own. First the backend alone: it opens a window, draws a
// button into it, clicks the button, presses a key and a dead key and turns
// the wheel with injected X events (XTest), checks what came back, passes
// text through the CLIPBOARD selection between two connections, and saves a
// screenshot. Then the window system on the backend: a form with a button
// made by CreateWindowExW, clicked with XTest through the message loop, a
// screenshot of it (<screenshot>-form.png), minimising under a window
// manager played by another client, and a layered window opaque without a
// compositor and 32-bit ARGB with one.
//   x11_smoke <screenshot.png>
// Exit status 0 when every check passed; each failure is printed.
//   x11_smoke --shot <title> <screenshot.png>
// saves what the display shows of the viewable top-level window of that
// title (another program's window); exit status 1 when there is none.
#include <algorithm>
#include <climits>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/gdi/png.h"
#include "platform/gdi/gdi.h"
#include "platform/rtl/mainloop.h"
#include "platform/rtl/ustring.h"
#include "platform/win/win.h"
#include "platform/win/x11/keymap.h"
#include "platform/win/x11/selection_formats.h"
#include "platform/win/x11/x11_backend.h"
#include "tests/support/x11_session.h"
#include "tests/support/x11_window_manager.h"

// Xlib names some events as macros (Expose, FocusIn): the window system's
// names are taken first.
namespace {
constexpr win::NativeEventType kExposeEvent = win::NativeEventType::Expose;
constexpr win::NativeEventType kFocusInEvent = win::NativeEventType::FocusIn;
}  // namespace

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

struct Recorder final : win::NativeEventSink {
  std::vector<win::NativeEvent> events;
  void PushNativeEvent(const win::NativeEvent& e) override { events.push_back(e); }
  const win::NativeEvent* find(win::NativeEventType type, std::size_t from = 0) const {
    for (std::size_t i = from; i < events.size(); ++i)
      if (events[i].type == type) return &events[i];
    return nullptr;
  }
};

// Lets the backend read the display until `done` holds or two seconds pass.
bool pumpUntil(win::Backend& backend, const std::function<bool()>& done) {
  auto* source = dynamic_cast<rtl::MainLoopSource*>(&backend);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < deadline) {
    if (source) source->DispatchNativeEvents();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

constexpr std::uint32_t kFace = 0xFFD4D0C8;    // the window's face
constexpr std::uint32_t kButton = 0xFF3060C0;  // the button
constexpr win::RECT kButtonRect{110, 80, 210, 120};   // window coordinates

gdi::ImageBGRA drawWindow(int width, int height) {
  gdi::ImageBGRA image(width, height, kFace);
  for (int y = kButtonRect.top; y < kButtonRect.bottom; ++y)
    for (int x = kButtonRect.left; x < kButtonRect.right; ++x) {
      const bool edge = x == kButtonRect.left || y == kButtonRect.top ||
                        x == kButtonRect.right - 1 || y == kButtonRect.bottom - 1;
      image.at(x, y) = edge ? 0xFF000000 : kButton;
    }
  return image;
}

// What the form's button procedure got.
struct ButtonLog {
  std::vector<std::pair<win::UINT, win::POINT>> presses;
  win::HWND hwnd = nullptr;
};
ButtonLog gButton;

constexpr win::COLORREF kButtonFace = gdi::RGB(0x30, 0x60, 0xC0);

win::LRESULT buttonProc(win::HWND hwnd, win::UINT msg, win::WPARAM wp, win::LPARAM lp) {
  switch (msg) {
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONUP:
      gButton.hwnd = hwnd;
      gButton.presses.push_back({msg, {win::GET_X_LPARAM(lp), win::GET_Y_LPARAM(lp)}});
      return 0;
    case win::WM_PAINT: {
      win::PAINTSTRUCT ps;
      win::HDC dc = win::BeginPaint(hwnd, &ps);
      win::RECT r;
      win::GetClientRect(hwnd, &r);
      gdi::HBRUSH face = gdi::CreateSolidBrush(kButtonFace);
      gdi::FillRect(dc, &r, face);
      gdi::DeleteObject(face);
      gdi::DrawEdge(dc, &r, gdi::EDGE_RAISED, gdi::BF_RECT);
      gdi::SetBkMode(dc, gdi::TRANSPARENT);
      gdi::SetTextColor(dc, gdi::RGB(255, 255, 255));
      gdi::DrawTextW(dc, u"OK", 2, &r, gdi::DT_CENTER | gdi::DT_VCENTER | gdi::DT_SINGLELINE);
      win::EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return win::DefWindowProcW(hwnd, msg, wp, lp);
  }
}

std::string formShotPath(const std::string& shot) {
  const std::string ext = ".png";
  if (shot.size() > ext.size() && shot.compare(shot.size() - ext.size(), ext.size(), ext) == 0)
    return shot.substr(0, shot.size() - ext.size()) + "-form.png";
  return shot + "-form.png";
}

// Places and sizes beyond what the X protocol's 16 bits hold: what reaches
// the server is kept to them, never wrapped around to the other side of the
// screen, and plain places work again afterwards.
void farPlacesStage(testsupport::X11Session& x11) {
  Display* injector = x11.Display();
  win::HWND far = win::CreateWindowExW(win::WS_EX_TOOLWINDOW, u"SmokeForm", u"Integrador smoke far",
                                       win::WS_POPUP | win::WS_VISIBLE, 600, 100, 40, 20, nullptr, nullptr, nullptr,
                                       nullptr);
  Window fx = 0;
  x11.LoopUntil([&] { return x11.Viewable(fx = x11.FindTopLevel("Integrador smoke far")); });
  x11.Check(fx != 0, "a popup to move far away is an X window");
  if (!fx) return;
  XWindowAttributes a{};
  auto xPlace = [&](int* x, int* width) {
    XSync(injector, False);
    if (!XGetWindowAttributes(injector, fx, &a)) return false;
    *x = a.x;
    *width = a.width;
    return true;
  };
  const struct {
    const char* what;
    int x, width;
  } steps[] = {
      {"moved to x = 40000", 40000, 40},
      {"moved back", 100, 40},
      {"placed at x = -40000", -40000, 40},
      {"70000 wide", 100, 70000},
      {"plain again", 300, 40},
  };
  for (const auto& step : steps) {
    win::SetWindowPos(far, nullptr, step.x, 100, step.width, 20, win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    win::RECT kept{};
    win::GetWindowRect(far, &kept);
    int x = 0, width = 0;
    x11.LoopUntil([&] { return xPlace(&x, &width) && x == kept.left && width == kept.right - kept.left; });
    x11.Check(xPlace(&x, &width) && x == kept.left && width == kept.right - kept.left && (x < 0) == (step.x < 0),
              std::string("a popup ") + step.what + " lies where the window system keeps it, on the same side");
  }
  // A window region reaching far beyond the window on every side still
  // shows the whole window.
  win::SetWindowPos(far, nullptr, 600, 100, 40, 20, win::SWP_NOZORDER | win::SWP_NOACTIVATE);
  win::SetWindowRgn(far, gdi::CreateRectRgn(-40000, -40000, 40000, 40000), win::TRUE);
  win::RedrawWindow(far, nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_UPDATENOW);
  x11.Settle(500);
  const gdi::ImageBGRA shown = x11.Grab({600, 100, 640, 120});
  const win::COLORREF face = gdi::GetSysColor(gdi::COLOR_BTNFACE);
  const std::uint32_t facePixel = 0xFF000000u | (std::uint32_t(gdi::GetRValue(face)) << 16) |
                                  (std::uint32_t(gdi::GetGValue(face)) << 8) | gdi::GetBValue(face);
  x11.Check(shown.at(20, 10) == facePixel && shown.at(1, 1) == facePixel,
            "a window region larger than the protocol's places keeps the window shown");
  // The pointer sent far off stops at the edge of the screen it was sent to.
  const int screenWidth = DisplayWidth(injector, DefaultScreen(injector));
  const struct {
    int x;
    int expected;
  } warps[] = {{40000, screenWidth - 1}, {-40000, 0}, {50, 50}};
  for (const auto& w : warps) {
    win::SetCursorPos(w.x, 60);
    int rx = -1;
    x11.LoopUntil([&] {
      Window root = 0, child = 0;
      int ry = -1, wx = 0, wy = 0;
      unsigned mask = 0;
      XQueryPointer(injector, DefaultRootWindow(injector), &root, &child, &rx, &ry, &wx, &wy, &mask);
      return rx == w.expected;
    }, 1000);
    x11.Check(rx == w.expected, "the pointer sent to x = " + std::to_string(w.x) + " is at " +
                                    std::to_string(w.expected) + " (" + std::to_string(rx) + ")");
  }
  win::DestroyWindow(far);
}

// What a window manager does to minimise a window and bring it back
// (there is none on this display, so another client does it): WM_STATE
// iconic and the window unmapped, then WM_STATE normal and mapped again.
// The window system takes the window as minimised, restores it when it is
// mapped, and SW_SHOWMINIMIZED keeps the window active while the display's
// focus leaves it.
void windowManagerMinimiseStage(testsupport::X11Session& x11, win::HWND top, Window xid) {
  Display* injector = x11.Display();
  const Atom wmState = XInternAtom(injector, "WM_STATE", False);
  auto setWmState = [&](long state) {
    const long value[2] = {state, 0};
    XChangeProperty(injector, xid, wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value), 2);
  };
  win::RECT before{};
  win::GetWindowRect(top, &before);
  for (const bool stateFirst : {true, false}) {
    const std::string how = stateFirst ? " (WM_STATE set before the unmap)" : " (WM_STATE set after the unmap)";
    if (stateFirst) setWmState(IconicState);
    XUnmapWindow(injector, xid);
    if (!stateFirst) setWmState(IconicState);
    XSync(injector, False);
    x11.LoopUntil([&] { return win::IsIconic(top) != 0; });
    x11.Check(win::IsIconic(top) && (win::GetWindowLongW(top, win::GWL_STYLE) & win::WS_MINIMIZE) &&
                  win::IsWindowVisible(top) && win::GetActiveWindow() != top,
              "a window the window manager minimised is minimised and no longer active" + how);
    x11.Settle(200);
    x11.Check(!x11.Viewable(xid), "it stays off the display, left to the window manager" + how);
    setWmState(NormalState);
    XMapWindow(injector, xid);
    XSync(injector, False);
    x11.LoopUntil([&] { return !win::IsIconic(top) && win::GetActiveWindow() == top; });
    win::RECT after{};
    win::GetWindowRect(top, &after);
    x11.Check(!win::IsIconic(top) && !(win::GetWindowLongW(top, win::GWL_STYLE) & win::WS_MINIMIZE) &&
                  win::GetActiveWindow() == top && after == before && x11.Viewable(xid),
              "mapped back by the window manager, it is restored in its place and active" + how);
  }
  // SW_SHOWMINIMIZED: the window goes off the display and the display's
  // focus with it, but it stays the active window.
  x11.Focus(xid);
  x11.LoopUntil([&] { return win::GetActiveWindow() == top; });
  win::ShowWindow(top, win::SW_SHOWMINIMIZED);
  x11.LoopUntil([&] { return !x11.Viewable(xid); });
  x11.Settle(300);
  x11.Check(win::IsIconic(top) && win::GetActiveWindow() == top && !x11.Viewable(xid),
            "SW_SHOWMINIMIZED takes the window off the display and keeps it active");
  win::ShowWindow(top, win::SW_RESTORE);
  x11.LoopUntil([&] { return x11.Viewable(xid); });
  x11.Check(x11.Viewable(xid) && !win::IsIconic(top), "restored again, it is back on the display");
}

// Minimising under a window manager: the window is iconified (it stays on
// the task bar, WM_STATE iconic), not withdrawn, and comes back in its place
// when the program restores it or the user brings it back; hidden while
// iconic it is withdrawn; a window shown minimised from the start comes up
// as an icon. A popup (no window manager's) goes off the display as before.
void iconifyStage(testsupport::X11Session& x11, win::HWND top, Window xid) {
  testsupport::X11WindowManager wm;
  x11.Check(wm.Running(), "another client takes the window manager's part");
  if (!wm.Running()) return;
  using Seen = testsupport::X11WindowManager::Seen;
  Display* injector = x11.Display();
  const Atom wmStateAtom = XInternAtom(injector, "WM_STATE", False);
  auto wmState = [&](Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long value = -1;  // none
    if (XGetWindowProperty(injector, window, wmStateAtom, 0, 2, False, wmStateAtom, &type, &format, &count, &after,
                           &data) == Success &&
        type == wmStateAtom && format == 32 && count >= 1)
      value = reinterpret_cast<const long*>(data)[0];
    if (data) XFree(data);
    return value;
  };
  // The window's rectangle as the display has it, in root coordinates.
  auto shownAt = [&](Window window) {
    XWindowAttributes a{};
    int x = 0, y = 0;
    Window child = 0;
    XSync(injector, False);
    if (!XGetWindowAttributes(injector, window, &a) ||
        !XTranslateCoordinates(injector, window, DefaultRootWindow(injector), 0, 0, &x, &y, &child))
      return win::RECT{};
    return win::RECT{x, y, x + a.width, y + a.height};
  };
  auto shownWhole = [&](win::HWND hwnd, Window window, const win::RECT& place) {
    win::RECT kept{};
    win::GetWindowRect(hwnd, &kept);
    return x11.Viewable(window) && wmState(window) == NormalState && !win::IsIconic(hwnd) && kept == place &&
           shownAt(window) == place;
  };
  win::RECT place{};
  win::GetWindowRect(top, &place);

  const struct {
    int cmd;
    const char* name;
    bool staysActive;
  } minimises[] = {
      {win::SW_MINIMIZE, "SW_MINIMIZE", false},
      {win::SW_SHOWMINIMIZED, "SW_SHOWMINIMIZED", true},
      {win::SW_SHOWMINNOACTIVE, "SW_SHOWMINNOACTIVE", false},
  };
  for (const auto& m : minimises) {
    const std::string name = m.name;
    x11.Focus(xid);
    x11.LoopUntil([&] { return win::GetActiveWindow() == top; });
    const int asked = wm.Count(Seen::ChangeState, xid);
    const int withdrawn = wm.Count(Seen::Withdraw, xid);
    win::ShowWindow(top, m.cmd);
    x11.LoopUntil([&] { return wmState(xid) == IconicState && !x11.Viewable(xid); });
    x11.Settle(200);  // a withdrawal after the iconify would be seen by now
    x11.Check(wm.Count(Seen::ChangeState, xid) == asked + 1 && wm.Count(Seen::Withdraw, xid) == withdrawn &&
                  wmState(xid) == IconicState && !x11.Viewable(xid),
              name + " asks the window manager to iconify the window (WM_CHANGE_STATE): it stays iconic, not "
                     "withdrawn");
    x11.Check(win::IsIconic(top) && win::IsWindowVisible(top) && (win::GetActiveWindow() == top) == m.staysActive,
              name + " leaves the window minimised and shown, " +
                  (m.staysActive ? "still active" : "the activation handed on"));
    const int maps = wm.Count(Seen::MapAsked, xid);
    win::ShowWindow(top, win::SW_RESTORE);
    x11.LoopUntil([&] { return shownWhole(top, xid, place); });
    x11.Check(wm.Count(Seen::MapAsked, xid) == maps + 1 && shownWhole(top, xid, place),
              name + " then SW_RESTORE: the window is mapped again, whole and in its old place");
  }

  // The user brings the window back from the task bar: the window manager
  // maps it again, and the window system restores it.
  win::ShowWindow(top, win::SW_MINIMIZE);
  x11.LoopUntil([&] { return wmState(xid) == IconicState; });
  XMapWindow(injector, xid);  // redirected to the window manager, as a task bar's request
  XSync(injector, False);
  x11.LoopUntil([&] { return shownWhole(top, xid, place) && win::GetActiveWindow() == top; });
  x11.Check(shownWhole(top, xid, place) && win::GetActiveWindow() == top,
            "minimised by the program, the window comes back from the task bar restored in its place and active");

  // Hidden while iconic, the window is withdrawn (it leaves the task bar);
  // shown again it is what the window system says: minimised or restored.
  const struct {
    int cmd;
    const char* name;
    bool iconic;
  } shows[] = {
      {win::SW_SHOW, "SW_SHOW", true},
      {win::SW_RESTORE, "SW_RESTORE", false},
  };
  for (const auto& s : shows) {
    const std::string name = s.name;
    win::ShowWindow(top, win::SW_MINIMIZE);
    x11.LoopUntil([&] { return wmState(xid) == IconicState; });
    const int withdrawn = wm.Count(Seen::Withdraw, xid);
    win::ShowWindow(top, win::SW_HIDE);
    x11.LoopUntil([&] { return wmState(xid) == WithdrawnState; });
    x11.Check(wm.Count(Seen::Withdraw, xid) > withdrawn && wmState(xid) == WithdrawnState && !x11.Viewable(xid) &&
                  !win::IsWindowVisible(top) && win::IsIconic(top),
              "SW_HIDE of the iconic window withdraws it (before " + name + "): withdrawals " +
                  std::to_string(wm.Count(Seen::Withdraw, xid) - withdrawn) + ", WM_STATE " +
                  std::to_string(wmState(xid)) + ", viewable " + std::to_string(x11.Viewable(xid)) + ", visible " +
                  std::to_string(bool(win::IsWindowVisible(top))) + ", iconic " +
                  std::to_string(bool(win::IsIconic(top))));
    const int maps = wm.Count(Seen::MapAsked, xid);
    win::ShowWindow(top, s.cmd);
    if (s.iconic) {
      x11.LoopUntil([&] { return wmState(xid) == IconicState; });
      x11.Settle(200);
      x11.Check(wm.Count(Seen::MapAsked, xid) == maps + 1 && wmState(xid) == IconicState && !x11.Viewable(xid) &&
                    win::IsIconic(top) && win::IsWindowVisible(top),
                "then " + name + " maps it as an icon: minimised, back on the task bar");
      win::ShowWindow(top, win::SW_RESTORE);
      x11.LoopUntil([&] { return shownWhole(top, xid, place); });
      x11.Check(shownWhole(top, xid, place), "restored from there, it is whole in its old place");
    } else {
      x11.LoopUntil([&] { return shownWhole(top, xid, place); });
      x11.Check(wm.Count(Seen::MapAsked, xid) == maps + 1 && shownWhole(top, xid, place),
                "then " + name + " maps it whole in its old place, not as an icon");
    }
  }

  // Made minimised and shown: mapped from the start as an icon.
  const win::RECT madeAt{150, 150, 450, 330};
  win::HWND early = win::CreateWindowExW(0, u"SmokeForm", u"Integrador smoke iconic",
                                         win::WS_OVERLAPPEDWINDOW | win::WS_MINIMIZE | win::WS_VISIBLE, madeAt.left,
                                         madeAt.top, madeAt.right - madeAt.left, madeAt.bottom - madeAt.top, nullptr,
                                         nullptr, nullptr, nullptr);
  Window ex = 0;
  x11.LoopUntil([&] { return (ex = x11.FindTopLevel("Integrador smoke iconic")) != 0 && wmState(ex) == IconicState; });
  x11.Settle(200);
  x11.Check(ex && wm.Count(Seen::MapAsked, ex) == 1 && wmState(ex) == IconicState && !x11.Viewable(ex) &&
                win::IsIconic(early) && win::IsWindowVisible(early),
            "a window made minimised and shown comes up as an icon, never shown whole");
  win::ShowWindow(early, win::SW_RESTORE);
  x11.LoopUntil([&] { return shownWhole(early, ex, madeAt); });
  x11.Check(ex && shownWhole(early, ex, madeAt), "restored, it shows whole where it was made");
  win::DestroyWindow(early);

  // A popup is no window manager's: minimised, it is unmapped, not iconified.
  win::HWND popup = win::CreateWindowExW(win::WS_EX_TOOLWINDOW, u"SmokeForm", u"Integrador smoke popup",
                                         win::WS_POPUP | win::WS_VISIBLE, 600, 100, 40, 20, nullptr, nullptr, nullptr,
                                         nullptr);
  Window px = 0;
  x11.LoopUntil([&] { return x11.Viewable(px = x11.FindTopLevel("Integrador smoke popup")); });
  win::ShowWindow(popup, win::SW_SHOWMINNOACTIVE);
  x11.LoopUntil([&] { return !x11.Viewable(px); });
  x11.Check(px && !x11.Viewable(px) && wm.Count(Seen::ChangeState, px) == 0 && win::IsIconic(popup),
            "a popup minimised under a window manager goes off the display without asking it");
  win::DestroyWindow(popup);
}

// The window system on the X11 backend: a form, a click on its button
// through the loop, a screenshot, and a layered window.
void windowSystemStage(testsupport::X11Session& x11, const std::string& shot) {
  Display* injector = x11.Display();
  win::SetBackend(win::CreateX11Backend());
  win::Backend* backend = win::CurrentBackend();
  x11.Check(backend && backend->Name() == "x11", "the window system runs on the X11 backend");
  if (!backend || backend->Name() != "x11") return;

  win::WNDCLASSEXW form;
  form.lpfnWndProc = &win::DefWindowProcW;
  form.hbrBackground = gdi::GetSysColorBrush(gdi::COLOR_BTNFACE);
  form.hCursor = win::LoadCursorW(nullptr, win::IDC_ARROW);
  form.lpszClassName = u"SmokeForm";
  win::WNDCLASSEXW button = form;
  button.lpfnWndProc = &buttonProc;
  button.hbrBackground = nullptr;
  button.lpszClassName = u"SmokeButton";
  x11.Check(win::RegisterClassExW(&form) != 0 && win::RegisterClassExW(&button) != 0, "the classes register");

  win::HWND top = win::CreateWindowExW(0, u"SmokeForm", u"Integrador smoke form", win::WS_OVERLAPPEDWINDOW,
                                       100, 100, 320, 200, nullptr, nullptr, nullptr, nullptr);
  win::HWND ok = win::CreateWindowExW(0, u"SmokeButton", u"OK", win::WS_CHILD | win::WS_VISIBLE, 110, 80, 100,
                                      40, top, nullptr, nullptr, nullptr);
  x11.Check(top && ok, "CreateWindowExW makes the form and its button");
  if (!top || !ok) return;
  win::ShowWindow(top, win::SW_SHOW);
  win::UpdateWindow(top);
  const Window xid = [&] {
    Window found = 0;
    x11.LoopUntil([&] { return x11.Viewable(found = x11.FindTopLevel("Integrador smoke form")); });
    return found;
  }();
  x11.Check(x11.Viewable(xid), "the form is an X window of its own, mapped");

  // The middle of the button, on the screen.
  win::POINT centre{50, 20};
  win::ClientToScreen(ok, &centre);
  x11.Click(centre.x, centre.y);
  x11.LoopUntil([] {
    for (auto& p : gButton.presses)
      if (p.first == win::WM_LBUTTONUP) return true;
    return false;
  });
  const bool twoPresses = gButton.presses.size() == 2;
  x11.Check(twoPresses && gButton.hwnd == ok && gButton.presses[0].first == win::WM_LBUTTONDOWN &&
            gButton.presses[1].first == win::WM_LBUTTONUP,
        "WM_LBUTTONDOWN then WM_LBUTTONUP reach the button's procedure");
  x11.Check(twoPresses && gButton.presses[0].second.x == 50 && gButton.presses[0].second.y == 20 &&
            gButton.presses[1].second.x == 50 && gButton.presses[1].second.y == 20,
        "the click comes in the button's client coordinates (50, 20)");

  // What the display shows of the form.
  x11.Settle(3000);  // paints and presents settle; bounded
  win::RECT wr;
  win::GetWindowRect(top, &wr);
  const gdi::ImageBGRA screen = x11.Grab(wr);
  const std::string formShot = formShotPath(shot);
  gdi::WritePngFile(screen, formShot);
  std::printf("screenshot: %s\n", formShot.c_str());
  auto px = [](win::COLORREF c) {
    return 0xFF000000u | (std::uint32_t(gdi::GetRValue(c)) << 16) | (std::uint32_t(gdi::GetGValue(c)) << 8) |
           gdi::GetBValue(c);
  };
  win::POINT inForm{centre.x - wr.left, centre.y - wr.top};
  x11.Check(screen.width == 320 && screen.at(inForm.x - 30, inForm.y) == px(kButtonFace) &&
            screen.at(screen.width - 40, 10) == px(gdi::GetSysColor(gdi::COLOR_ACTIVECAPTION)),
        "the screen shows the active caption and the button's face");

  // The capture goes with a window leaving the display: the display ends
  // its pointer grab once the X window is unmapped, and the window system
  // holds no capture it no longer has.
  auto otherClientGrabs = [&] {
    const int status = XGrabPointer(injector, DefaultRootWindow(injector), False, ButtonPressMask, GrabModeAsync,
                                    GrabModeAsync, None, None, CurrentTime);
    if (status == GrabSuccess) XUngrabPointer(injector, CurrentTime);
    XSync(injector, False);
    return status == GrabSuccess;
  };
  win::SetCapture(top);
  XSync(injector, False);
  x11.Check(win::GetCapture() == top && !otherClientGrabs(), "SetCapture holds the display's pointer");
  win::ShowWindow(top, win::SW_MINIMIZE);
  x11.LoopUntil([&] { return !x11.Viewable(xid); });
  x11.Check(!x11.Viewable(xid) && win::GetCapture() == nullptr && otherClientGrabs(),
            "minimised off the display, the window holds the capture no more, nor the display's pointer");
  win::ShowWindow(top, win::SW_RESTORE);
  x11.LoopUntil([&] { return x11.Viewable(xid); });
  x11.Check(x11.Viewable(xid) && win::GetCapture() == nullptr && otherClientGrabs(),
            "restored, it is back on the display without a capture");
  windowManagerMinimiseStage(x11, top, xid);
  iconifyStage(x11, top, xid);

  // A layered window: opaque on a display without a compositor...
  win::HWND layered = win::CreateWindowExW(win::WS_EX_LAYERED | win::WS_EX_TOOLWINDOW, u"SmokeForm",
                                           u"Integrador smoke layered", win::WS_POPUP | win::WS_VISIBLE, 500,
                                           100, 40, 20, nullptr, nullptr, nullptr, nullptr);
  gdi::ImageBGRA image(40, 20, 0xFFFF0000u);
  for (int y = 0; y < 20; ++y)
    for (int x = 20; x < 40; ++x) image.at(x, y) = 0x80000080u;
  gdi::HDC mem = gdi::CreateCompatibleDC(nullptr);
  gdi::HBITMAP bmp = gdi::CreateBitmapFromImage(image);
  gdi::HGDIOBJ old = gdi::SelectObject(mem, bmp);
  gdi::BLENDFUNCTION blend{gdi::AC_SRC_OVER, 0, 255, gdi::AC_SRC_ALPHA};
  x11.Check(win::UpdateLayeredWindow(layered, nullptr, nullptr, nullptr, mem, nullptr, 0, &blend, win::ULW_ALPHA),
        "UpdateLayeredWindow takes per-pixel alpha");
  Window lx = 0;
  x11.LoopUntil([&] { return x11.Viewable(lx = x11.FindTopLevel("Integrador smoke layered")); });
  XWindowAttributes attrs{};
  x11.Check(lx && XGetWindowAttributes(injector, lx, &attrs) && attrs.depth != 32,
        "without a compositor the layered window is an opaque one");
  // ...and 32-bit ARGB once a compositor owns the screen's _NET_WM_CM_S0.
  const Window cm = XCreateSimpleWindow(injector, DefaultRootWindow(injector), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(injector, XInternAtom(injector, "_NET_WM_CM_S0", False), cm, CurrentTime);
  XSync(injector, False);
  x11.Check(win::UpdateLayeredWindow(layered, nullptr, nullptr, nullptr, mem, nullptr, 0, &blend, win::ULW_ALPHA),
        "UpdateLayeredWindow again under a compositor");
  lx = 0;
  x11.LoopUntil([&] {
    lx = x11.FindTopLevel("Integrador smoke layered");
    return x11.Viewable(lx) && XGetWindowAttributes(injector, lx, &attrs) && attrs.depth == 32;
  });
  bool alphaKept = false;
  if (lx && attrs.depth == 32) {
    XSync(injector, False);
    if (XImage* img = XGetImage(injector, lx, 0, 0, 40, 20, AllPlanes, ZPixmap)) {
      alphaKept = XGetPixel(img, 5, 5) == 0xFFFF0000ul && XGetPixel(img, 30, 5) == 0x80000080ul;
      XDestroyImage(img);
    }
  }
  x11.Check(alphaKept, "with a compositor it is a 32-bit ARGB window holding the premultiplied pixels");
  XDestroyWindow(injector, cm);
  XSync(injector, False);
  gdi::SelectObject(mem, old);
  gdi::DeleteObject(bmp);
  gdi::DeleteDC(mem);

  // A popup asked to lie and grow out of all measure gets an X window the
  // display can hold, and comes back to a plain place and size.
  win::HWND huge = win::CreateWindowExW(win::WS_EX_TOOLWINDOW, u"SmokeForm", u"Integrador smoke huge",
                                        win::WS_POPUP | win::WS_VISIBLE, INT_MIN + 1, INT_MAX, INT_MAX, INT_MAX,
                                        nullptr, nullptr, nullptr, nullptr);
  Window hx = 0;
  x11.LoopUntil([&] { return (hx = x11.FindTopLevel("Integrador smoke huge")) != 0; });
  XWindowAttributes hugeAttrs{};
  const int largest = std::max(4096, win::GetSystemMetrics(win::SM_CXMAXTRACK));
  x11.Check(hx && XGetWindowAttributes(injector, hx, &hugeAttrs) && hugeAttrs.width <= largest &&
                hugeAttrs.height <= std::max(4096, win::GetSystemMetrics(win::SM_CYMAXTRACK)),
            "a popup asked to be wider than all measure is kept to what its picture can be");
  win::SetWindowPos(huge, nullptr, 600, 100, 40, 20, win::SWP_NOZORDER | win::SWP_NOACTIVATE);
  x11.LoopUntil([&] { return XGetWindowAttributes(injector, hx, &hugeAttrs) && hugeAttrs.width == 40; });
  x11.Check(hx && XGetWindowAttributes(injector, hx, &hugeAttrs) && hugeAttrs.width == 40 && hugeAttrs.height == 20,
            "placed back, it has a plain size again");

  win::DestroyWindow(huge);
  win::DestroyWindow(layered);
  win::DestroyWindow(top);
  farPlacesStage(x11);
  win::SetBackend(nullptr);
}

}  // namespace

// The --shot mode: the window's rectangle on the screen, saved as a PNG.
int shootWindow(const std::string& title, const std::string& path) {
  testsupport::X11Session x11;
  Display* display = x11.Display();
  const Window window = x11.FindTopLevel(title);
  XWindowAttributes attrs{};
  if (!window || !x11.Viewable(window) || !XGetWindowAttributes(display, window, &attrs)) {
    std::printf("FAILED: no viewable window \"%s\"\n", title.c_str());
    return 1;
  }
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  const gdi::ImageBGRA image = x11.Grab({x, y, x + attrs.width, y + attrs.height});
  gdi::WritePngFile(image, path);
  std::printf("screenshot: %s (%d x %d)\n", path.c_str(), image.width, image.height);
  return 0;
}

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--shot") {
    if (argc != 4) {
      std::printf("usage: x11_smoke --shot <title> <screenshot.png>\n");
      return 2;
    }
    return shootWindow(argv[2], argv[3]);
  }
  const std::string shot = argc > 1 ? argv[1] : "x11-smoke.png";
  std::string error;
  std::unique_ptr<win::Backend> backend = win::x11::CreateBackend({}, &error);
  if (!backend) {
    std::printf("FAILED: %s\n", error.c_str());
    return 1;
  }
  testsupport::X11Session x11;
  Display* injector = x11.Display();
  if (!x11.HasXTest()) {
    std::printf("FAILED: no XTest on the display\n");
    return 1;
  }

  Recorder sink;
  backend->Start(&sink);
  const std::vector<win::MonitorDesc> monitors = backend->Monitors();
  x11.Check(!monitors.empty() && monitors[0].primary &&
            monitors[0].monitor.right - monitors[0].monitor.left > 0,
        "the primary monitor comes first");

  auto* hwnd = reinterpret_cast<win::HWND>(std::uintptr_t(0x1000));
  win::NativeWindowParams params;
  params.hwnd = hwnd;
  params.title = u"x11 smoke: ação";
  params.rect = {100, 100, 420, 300};
  params.visible = true;
  backend->CreateNativeWindow(params);
  const gdi::ImageBGRA picture = drawWindow(320, 200);
  gdi::ImageBGRA pixels = picture;
  x11.Check(pumpUntil(*backend, [&] { return sink.find(kExposeEvent) != nullptr; }),
        "the window is exposed once mapped");
  backend->Present(hwnd, pixels.view(), {0, 0, 320, 200});

  // A click in the middle of the button, in screen coordinates.
  const int cx = 100 + (kButtonRect.left + kButtonRect.right) / 2;
  const int cy = 100 + (kButtonRect.top + kButtonRect.bottom) / 2;
  const std::size_t before = sink.events.size();
  x11.Click(cx, cy);
  pumpUntil(*backend, [&] { return sink.find(win::NativeEventType::MouseUp, before) != nullptr; });
  const win::NativeEvent* down = sink.find(win::NativeEventType::MouseDown, before);
  const win::NativeEvent* up = sink.find(win::NativeEventType::MouseUp, before);
  x11.Check(down && down->window == hwnd && down->button == win::MouseButton::Left &&
            down->screen.x == cx && down->screen.y == cy,
        "the click's press arrives on the window at the button");
  x11.Check(up && up->window == hwnd && up->button == win::MouseButton::Left && up > down,
        "the click's release follows");

  // The wheel: one notch away from the user.
  std::size_t mark = sink.events.size();
  x11.Button(4);
  pumpUntil(*backend, [&] { return sink.find(win::NativeEventType::MouseWheel, mark) != nullptr; });
  const win::NativeEvent* wheel = sink.find(win::NativeEventType::MouseWheel, mark);
  x11.Check(wheel && wheel->wheelDelta == 120 && !wheel->horizontal, "button 4 is a wheel notch of +120");

  // A key: 'a' types "a" with the virtual key 'A' once the window has the focus.
  pumpUntil(*backend, [&] { return sink.find(kFocusInEvent) != nullptr; });
  XSetInputFocus(injector, PointerRoot, RevertToPointerRoot, CurrentTime);
  mark = sink.events.size();
  const unsigned keycode = win::x11::KeycodeForScanCode(0x1E, false);
  x11.KeyByCode(keycode);
  pumpUntil(*backend, [&] { return sink.find(win::NativeEventType::KeyUp, mark) != nullptr; });
  const win::NativeEvent* key = sink.find(win::NativeEventType::KeyDown, mark);
  x11.Check(key && key->vk == 'A' && key->scanCode == 0x1E && key->text == u"a",
        "the A key arrives as 'A' with scan code 0x1E typing \"a\"");

  // A dead key: a free key code made the acute accent's dead key.
  const unsigned spare = x11.SpareKey(XK_dead_acute);
  pumpUntil(*backend, [] { return false; });  // the mapping change reaches the backend
  mark = sink.events.size();
  if (spare) x11.KeyByCode(spare);
  pumpUntil(*backend, [&] { return sink.find(win::NativeEventType::KeyUp, mark) != nullptr; });
  const win::NativeEvent* deadKey = sink.find(win::NativeEventType::KeyDown, mark);
  x11.Check(spare && deadKey && deadKey->deadKey && deadKey->text == u"\u00B4",
        "a dead key arrives as a dead key showing its accent");
  x11.ReleaseSpareKey(spare);

  // Text through the CLIPBOARD selection, read by a second connection on
  // another thread while this one answers.
  std::vector<std::uint8_t> text = win::x11::Utf8ToUnicodeText(
      std::vector<std::uint8_t>{'o', 'l', 0xC3, 0xA1, '\n', 'x'});
  backend->SetClipboard({{{win::x11::kCfUnicodeText, {}}, text}});
  std::vector<std::uint8_t> pasted;
  std::vector<win::ClipboardFormatId> formats;
  std::atomic<bool> readerDone{false};
  std::thread reader([&] {
    std::unique_ptr<win::Backend> other = win::x11::CreateBackend();
    if (other) {
      formats = other->ClipboardFormats();
      other->GetClipboard({win::x11::kCfUnicodeText, {}}, &pasted);
    }
    readerDone = true;
  });
  pumpUntil(*backend, [&] { return readerDone.load(); });
  reader.join();
  x11.Check(std::find(formats.begin(), formats.end(),
                  win::ClipboardFormatId{win::x11::kCfUnicodeText, {}}) != formats.end(),
        "another client sees text on the clipboard");
  x11.Check(pasted == text, "another client reads the text back unchanged");

  // What the display shows.
  backend->Present(hwnd, pixels.view(), {0, 0, 320, 200});
  const gdi::ImageBGRA screen = x11.Grab({100, 100, 420, 300});
  gdi::WritePngFile(screen, shot);
  std::printf("screenshot: %s\n", shot.c_str());
  x11.Check(screen.at(160, 100) == kButton && screen.at(10, 10) == kFace,
        "the presented pixels are on the screen");

  backend->DestroyNativeWindow(hwnd);
  backend->Stop();
  backend.reset();

  windowSystemStage(x11, shot);
  return x11.Failures() == 0 ? 0 : 1;
}
