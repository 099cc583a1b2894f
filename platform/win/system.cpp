// System metrics, parameters, colours, monitors, time and message boxes.
#include "platform/win/system.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/rtl/clock.h"
#include "platform/win/backend.h"
#include "platform/win/impl/state.h"

namespace win {
using namespace impl;

namespace {

// The drop-shadow setting once set (SPI_SETDROPSHADOW) or first read; the
// remote-session answer.
std::optional<bool> systemDropShadow;
bool systemRemoteSession = false;

// Asks the backend anew on each call and never returns an empty list: when the backend names no
// monitor, a single 1280 x 1024 primary one stands in, its work area 40 pixels shorter. Callers
// rely on this and read element 0 without checking. Monitor handles are positions in this list, so
// its order matters.
std::vector<MonitorDesc> monitors() {
  auto list = backend().Monitors();
  if (list.empty()) {
    MonitorDesc d;
    d.monitor = RECT{0, 0, 1280, 1024};
    d.work = RECT{0, 0, 1280, 984};
    d.primary = true;
    d.name = u"\\\\.\\DISPLAY1";
    list.push_back(d);
  }
  return list;
}

// The smallest rectangle that holds every monitor. Monitors at {0, 0, 1280, 1024} and {-1920, 0,
// 0, 1080} give {-1920, 0, 1280, 1080}, so left and top can be negative and the width is right
// minus left, here 3200.
RECT virtualScreen() {
  RECT r{};
  bool first = true;
  for (auto& m : monitors()) {
    if (first) {
      r = m.monitor;
      first = false;
    } else {
      gdi::UnionRect(&r, &r, &m.monitor);
    }
  }
  return r;
}

// The one font used for captions, menus, icon titles and messages; only the weight differs. 8
// points are 8 * 96 / 72 = 10.67 pixels, rounded to 11, and the negative sign asks for character
// height rather than cell height.
gdi::LOGFONTW tahoma(int weight = 400) {
  gdi::LOGFONTW lf{};
  lf.lfHeight = -11;  // 8 points at 96 DPI
  lf.lfWeight = weight;
  lf.lfCharSet = 1;  // DEFAULT_CHARSET
  const char16_t name[] = u"Tahoma";
  // std::end of the array lies past its terminating zero, so the terminator is copied along with
  // the name.
  std::copy(std::begin(name), std::end(name), lf.lfFaceName);
  return lf;
}

// The handle is the list index plus one, not a pointer to anything: the first monitor would
// otherwise get a null handle, which means "none". GetMonitorInfoW undoes the offset.
HMONITOR monitorHandle(std::size_t index) { return reinterpret_cast<HMONITOR>(std::uintptr_t(index + 1)); }

// Index of the monitor that shares the largest area with `r`, or, when none overlaps, of the one
// closest to its centre. Both comparisons are strict, so on a tie the earlier monitor wins.
std::size_t nearestMonitor(const RECT& r, const std::vector<MonitorDesc>& list) {
  std::size_t best = 0;
  long long bestArea = -1;
  for (std::size_t i = 0; i < list.size(); ++i) {
    RECT x;
    if (gdi::IntersectRect(&x, &r, &list[i].monitor)) {
      // Widening the first factor makes the whole product 64-bit, so large rectangles do not
      // overflow int.
      const long long area = (long long)(x.right - x.left) * (x.bottom - x.top);
      if (area > bestArea) {
        bestArea = area;
        best = i;
      }
    }
  }
  if (bestArea >= 0) return best;
  // Outside every monitor: the one whose edge is nearest.
  long long bestDist = -1;
  // Distance is taken from the centre of `r`, per axis, and is 0 on an axis where the centre lies
  // within the monitor. Right and bottom are exclusive, hence the + 1: for a monitor spanning 0 to
  // 1280, a centre at 1300 is 21 away from the last column, 1279. Squared distances are enough for
  // comparing.
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const RECT& m = list[i].monitor;
    const long long dx = cx < m.left ? m.left - cx : cx >= m.right ? cx - m.right + 1 : 0;
    const long long dy = cy < m.top ? m.top - cy : cy >= m.bottom ? cy - m.bottom + 1 : 0;
    const long long d = dx * dx + dy * dy;
    if (bestDist < 0 || d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  return best;
}

// Shared lookup behind the MonitorFrom functions. `flags` matters only when nothing is hit. With
// `point` set, only the left and top of `r` are tested, and the first monitor containing them is
// the answer.
HMONITOR monitorFor(const RECT& r, DWORD flags, bool point) {
  auto list = monitors();
  for (std::size_t i = 0; i < list.size(); ++i) {
    RECT x;
    const bool hit = point ? (r.left >= list[i].monitor.left && r.left < list[i].monitor.right &&
                              r.top >= list[i].monitor.top && r.top < list[i].monitor.bottom)
                           : gdi::IntersectRect(&x, &r, &list[i].monitor) != 0;
    if (hit && point) return monitorHandle(i);
    // This hit proves only that some monitor overlaps; a later one may overlap more, so the choice
    // is left to nearestMonitor.
    if (hit && !point) return monitorHandle(nearestMonitor(r, list));
  }
  if (flags == MONITOR_DEFAULTTONULL) return nullptr;
  // The first list entry is taken as the primary monitor, as in GetSystemMetrics and
  // SPI_GETWORKAREA.
  if (flags == MONITOR_DEFAULTTOPRIMARY) return monitorHandle(0);
  return monitorHandle(nearestMonitor(r, list));
}

// Created on first use and deliberately not destroyed, so it stays usable while other static
// objects are torn down at exit. An empty function in it means that no provider is installed.
MessageBoxProvider& provider() {
  static MessageBoxProvider* p = new MessageBoxProvider;
  return *p;
}

}  // namespace

void SetRemoteSession(bool remote) { systemRemoteSession = remote; }

// Sizes of screen, work area and virtual screen follow the current monitor list; most others are
// constants. An unknown index gives 0, which cannot be told from a metric whose value is 0.
int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: { auto m = monitors()[0].monitor; return m.right - m.left; }
    case SM_CYSCREEN: { auto m = monitors()[0].monitor; return m.bottom - m.top; }
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 19;
    case SM_CXFULLSCREEN: { auto w = monitors()[0].work; return w.right - w.left; }
    case SM_CYFULLSCREEN: { auto w = monitors()[0].work; return w.bottom - w.top - 19; }
    case SM_MOUSEPRESENT: return 1;
    case SM_SWAPBUTTON: return state().swapButtons ? 1 : 0;
    case SM_CXMIN:
    case SM_CXMINTRACK: return 112;
    case SM_CYMIN:
    case SM_CYMINTRACK: return 27;
    case SM_CXSIZE:
    case SM_CYSIZE: return 18;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING: return 75;
    case SM_MENUDROPALIGNMENT: return 0;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYSMCAPTION: return 16;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return 13;
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_CXMAXTRACK: { auto v = virtualScreen(); return v.right - v.left + 12; }
    case SM_CYMAXTRACK: { auto v = virtualScreen(); return v.bottom - v.top + 12; }
    // The extra 8 equals two SM_CXFRAME borders of 4, so a maximised window is wider than the work
    // area: 1288 for a width of 1280.
    case SM_CXMAXIMIZED: { auto w = monitors()[0].work; return w.right - w.left + 8; }
    case SM_CYMAXIMIZED: { auto w = monitors()[0].work; return w.bottom - w.top + 8; }
    case SM_MOUSEWHEELPRESENT: return 1;
    case SM_XVIRTUALSCREEN: return virtualScreen().left;
    case SM_YVIRTUALSCREEN: return virtualScreen().top;
    case SM_CXVIRTUALSCREEN: { auto v = virtualScreen(); return v.right - v.left; }
    case SM_CYVIRTUALSCREEN: { auto v = virtualScreen(); return v.bottom - v.top; }
    case SM_CMONITORS: return int(monitors().size());
    case SM_SAMEDISPLAYFORMAT: return 1;
    case SM_CXFOCUSBORDER:
    case SM_CYFOCUSBORDER: return 1;
    case SM_REMOTESESSION: return systemRemoteSession ? 1 : 0;
    default: return 0;
  }
}

BOOL SetSysColors(int count, const int* indexes, const COLORREF* colors) {
  if (!gdi::SetSysColors(count, indexes, colors)) return FALSE;
  // Every top-level window hears of it, then everything is painted anew.
  std::vector<HWND> tops;
  // Handles are collected first because a window procedure may create or destroy windows and so
  // change the list during the walk. Each handle is looked up again before use, which skips
  // windows that have gone.
  for (Window* t : state().topLevels) tops.push_back(t->handle);
  for (HWND h : tops) {
    if (Window* t = find(h)) send(t, WM_SYSCOLORCHANGE, 0, 0);
  }
  // A separate pass, so that every window has had the chance to refresh its cached colours and
  // brushes before any repainting is requested.
  for (HWND h : tops) {
    if (find(h)) RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
  return TRUE;
}

namespace {

// Every top-level window (not the message-only ones) hears of a changed
// parameter, as a broadcast reaches them.
void broadcastSettingChange(UINT action) {
  // Same pattern as in SetSysColors: a snapshot of handles, then a fresh lookup for each, since a
  // handler may destroy other windows.
  std::vector<HWND> tops;
  for (Window* t : state().topLevels) {
    if (!t->messageOnly) tops.push_back(t->handle);
  }
  for (HWND h : tops) {
    if (Window* t = find(h)) send(t, WM_SETTINGCHANGE, action, 0);
  }
}

// Declared ahead because SystemParametersInfoW calls it before its definition.
BOOL parameterInfo(UINT action, UINT uiParam, LPVOID pv);

}  // namespace

void BroadcastLocaleChange() {
  // lParam carries the address of this text, so it is static and stays valid even for a window
  // that keeps the pointer.
  static const rtl::Char kArea[] = u"intl";
  std::vector<HWND> tops;
  for (Window* t : state().topLevels) {
    if (!t->messageOnly) tops.push_back(t->handle);
  }
  for (HWND h : tops) {
    if (Window* t = find(h)) send(t, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(kArea));
  }
}

// parameterInfo applies or reads the value first; the announcement follows, so a window that
// queries the parameter in its handler already sees the new value. A failed call and a plain query
// announce nothing, whatever `winIni` says.
BOOL SystemParametersInfoW(UINT action, UINT uiParam, LPVOID pv, UINT winIni) {
  const BOOL ok = parameterInfo(action, uiParam, pv);
  // Only a parameter that was set is announced.
  if (ok && (action == SPI_SETDOUBLECLICKTIME || action == SPI_SETDROPSHADOW) && (winIni & SPIF_SENDCHANGE))
    broadcastSettingChange(action);
  return ok;
}

namespace {

// Answers a query through `pv` or stores a new setting. FALSE means an unknown action or unusable
// arguments. What `pv` points to depends on the action, so each case casts it for itself.
BOOL parameterInfo(UINT action, UINT uiParam, LPVOID pv) {
  // These two helpers make a null `pv` a failed query instead of a write through null.
  auto setBool = [&](BOOL v) {
    if (!pv) return FALSE;
    *static_cast<BOOL*>(pv) = v;
    return TRUE;
  };
  auto setUint = [&](UINT v) {
    if (!pv) return FALSE;
    *static_cast<UINT*>(pv) = v;
    return TRUE;
  };
  switch (action) {
    case SPI_GETWORKAREA:
      if (!pv) return FALSE;
      *static_cast<RECT*>(pv) = monitors()[0].work;
      return TRUE;
    case SPI_GETWHEELSCROLLLINES:
    case SPI_GETWHEELSCROLLCHARS: return setUint(3);
    case SPI_GETNONCLIENTMETRICS: {
      auto* m = static_cast<NONCLIENTMETRICSW*>(pv);
      if (!m) return FALSE;
      // The reset below clears fields that are not filled in here, such as iPaddedBorderWidth, but
      // also overwrites cbSize with the structure's own size. The caller's value is therefore
      // saved and put back.
      const UINT size = m->cbSize;
      *m = NONCLIENTMETRICSW{};
      m->cbSize = size;
      m->iBorderWidth = 1;
      m->iScrollWidth = 17;
      m->iScrollHeight = 17;
      m->iCaptionWidth = 18;
      m->iCaptionHeight = 18;
      m->lfCaptionFont = tahoma(700);
      m->iSmCaptionWidth = 12;
      m->iSmCaptionHeight = 15;
      m->lfSmCaptionFont = tahoma(700);
      m->iMenuWidth = 18;
      m->iMenuHeight = 18;
      m->lfMenuFont = tahoma();
      m->lfStatusFont = tahoma();
      m->lfMessageFont = tahoma();
      return TRUE;
    }
    case SPI_GETICONTITLELOGFONT:
      if (!pv) return FALSE;
      *static_cast<gdi::LOGFONTW*>(pv) = tahoma();
      return TRUE;
    case SPI_GETDRAGFULLWINDOWS: return setBool(TRUE);
    case SPI_GETBEEP: return setBool(TRUE);
    case SPI_GETHOTTRACKING: return setBool(TRUE);
    case SPI_GETUIEFFECTS: return setBool(TRUE);
    case SPI_GETFONTSMOOTHING: return setBool(TRUE);
    // Animations and fades are off: what the screen shows does not depend
    // on time.
    case SPI_GETMENUANIMATION:
    case SPI_GETCOMBOBOXANIMATION:
    case SPI_GETLISTBOXSMOOTHSCROLLING:
    case SPI_GETTOOLTIPANIMATION:
    case SPI_GETTOOLTIPFADE:
    case SPI_GETMENUFADE:
    case SPI_GETSELECTIONFADE:
    case SPI_GETCLIENTAREAANIMATION:
    case SPI_GETCURSORSHADOW:
    case SPI_GETGRADIENTCAPTIONS:
    case SPI_GETKEYBOARDCUES:
    case SPI_GETSCREENREADER:
    case SPI_GETSNAPTODEFBUTTON:
    case SPI_GETACTIVEWINDOWTRACKING:
    case SPI_GETSHOWIMEUI:
    case SPI_GETKEYBOARDPREF: return setBool(FALSE);
    case SPI_GETANIMATION: {
      auto* info = static_cast<ANIMATIONINFO*>(pv);
      // The size must be right in both places, the structure and `uiParam`; otherwise the
      // structure is left untouched.
      if (!info || info->cbSize != sizeof(ANIMATIONINFO) || uiParam != sizeof(ANIMATIONINFO)) return FALSE;
      info->iMinAnimate = 0;
      return TRUE;
    }
    case SPI_GETKEYBOARDDELAY: return setUint(1);
    case SPI_GETKEYBOARDSPEED: return setUint(31);
    case SPI_GETMENUSHOWDELAY: return setUint(400);
    case SPI_GETMOUSEHOVERWIDTH:
    case SPI_GETMOUSEHOVERHEIGHT: return setUint(4);
    case SPI_GETMOUSEHOVERTIME: return setUint(400);
    case SPI_GETFOCUSBORDERWIDTH:
    case SPI_GETFOCUSBORDERHEIGHT:
    case SPI_GETCARETWIDTH:
    case SPI_GETBORDER: return setUint(1);
    case SPI_GETMOUSESPEED: return setUint(10);
    case SPI_GETSCREENSAVETIMEOUT: return setUint(0);
    case SPI_ICONHORIZONTALSPACING: return setUint(75);
    // The new time travels in `uiParam`, and the setter's result decides whether the change is
    // announced.
    case SPI_SETDOUBLECLICKTIME: return SetDoubleClickTime(uiParam);
    case SPI_GETDROPSHADOW:
      // The display is asked only once, and only if no value was set before; the answer is then
      // kept for later reads.
      if (!systemDropShadow) systemDropShadow = backend().ShowsPerPixelAlpha();
      return setBool(*systemDropShadow ? TRUE : FALSE);
    case SPI_SETDROPSHADOW:
      // Here the pointer itself is the value and is never dereferenced: a caller passes TRUE or
      // FALSE cast to a pointer.
      systemDropShadow = pv != nullptr;
      return TRUE;
    case SPI_GETHIGHCONTRAST:
      if (!pv) return FALSE;
      // cbSize, then dwFlags: no high contrast.
      static_cast<UINT*>(pv)[1] = 0;
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

// The point becomes a rectangle of one pixel, so that the fallback to the nearest monitor can
// treat it like any other rectangle.
HMONITOR MonitorFromPoint(POINT pt, DWORD flags) { return monitorFor(RECT{pt.x, pt.y, pt.x + 1, pt.y + 1}, flags, true); }

// An empty or inverted rectangle is widened to one pixel at its left and top, because an empty one
// intersects nothing. A window of zero size at (100, 100) thus still finds the monitor it lies on.
HMONITOR MonitorFromRect(const RECT* rc, DWORD flags) {
  if (!rc) return nullptr;
  RECT r = *rc;
  if (r.right <= r.left) r.right = r.left + 1;
  if (r.bottom <= r.top) r.bottom = r.top + 1;
  return monitorFor(r, flags, false);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
  RECT r;
  // Without a window rectangle there is nothing to be near to, so every flag except
  // MONITOR_DEFAULTTONULL yields the first monitor.
  if (!GetWindowRect(hwnd, &r)) return flags == MONITOR_DEFAULTTONULL ? nullptr : monitorHandle(0);
  return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info) {
  auto list = monitors();
  const auto index = reinterpret_cast<std::uintptr_t>(monitor);
  // Handles are checked against the current list: null is refused, and so is a handle whose
  // position no longer exists after monitors were removed.
  if (!info || index == 0 || index > list.size()) return FALSE;
  const MonitorDesc& m = list[index - 1];
  info->rcMonitor = m.monitor;
  info->rcWork = m.work;
  info->dwFlags = m.primary ? MONITORINFOF_PRIMARY : 0;
  // cbSize tells which structure the caller really passed; the device name may be written only
  // when the larger one is there.
  if (info->cbSize >= sizeof(MONITORINFOEXW)) {
    auto* ex = static_cast<MONITORINFOEXW*>(info);
    // At most 31 characters are copied, leaving room for the terminator. A name of 12 characters
    // puts the zero at index 12.
    const std::size_t n = std::min<std::size_t>(m.name.size(), 31);
    std::copy_n(m.name.data(), n, ex->szDevice);
    ex->szDevice[n] = 0;
  }
  return TRUE;
}

BOOL EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC proc, LPARAM data) {
  if (!proc) return FALSE;
  auto list = monitors();
  for (std::size_t i = 0; i < list.size(); ++i) {
    RECT r = list[i].monitor;
    // `r` is a copy that shrinks to the part inside `clip`, and the callback receives that part.
    // Monitors outside `clip` are skipped; `dc` is merely handed on and does not clip.
    if (clip && !gdi::IntersectRect(&r, &r, clip)) continue;
    // A callback that returns 0 ends the walk.
    if (!proc(monitorHandle(i), dc, &r, data)) break;
  }
  return TRUE;
}

// Keeps the low 32 bits of the clock GetTickCount64 reads. Unsigned subtraction still gives the
// right interval across the wrap: 5 - 0xFFFFFFFB is 10.
DWORD GetTickCount() { return DWORD(std::uint64_t(rtl::CurrentClock().MonotonicMs())); }
std::uint64_t GetTickCount64() { return std::uint64_t(rtl::CurrentClock().MonotonicMs()); }

BOOL MessageBeep(UINT) {
  if (Backend* b = CurrentBackend()) b->Beep();
  return TRUE;
}

// Lists the buttons of the type in order, 0 marking an absent one, and picks the one the
// MB_DEFBUTTON bits select. MB_YESNO with MB_DEFBUTTON2 (0x100) gives index 1, so IDNO.
int DefaultMessageBoxAnswer(UINT type) {
  int buttons[3] = {IDOK, 0, 0};
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons[0] = IDOK; buttons[1] = IDCANCEL; break;
    case MB_ABORTRETRYIGNORE: buttons[0] = IDABORT; buttons[1] = IDRETRY; buttons[2] = IDIGNORE; break;
    case MB_YESNOCANCEL: buttons[0] = IDYES; buttons[1] = IDNO; buttons[2] = IDCANCEL; break;
    case MB_YESNO: buttons[0] = IDYES; buttons[1] = IDNO; break;
    case MB_RETRYCANCEL: buttons[0] = IDRETRY; buttons[1] = IDCANCEL; break;
    case MB_CANCELTRYCONTINUE: buttons[0] = IDCANCEL; buttons[1] = IDTRYAGAIN; buttons[2] = IDCONTINUE; break;
    default: break;
  }
  const int def = int((type & MB_DEFMASK) >> 8);
  // A default that names a button the box lacks falls back to the first: MB_OK with MB_DEFBUTTON3
  // reaches a 0 entry and answers IDOK, and MB_DEFBUTTON4 gives index 3, outside the array.
  if (def >= 0 && def < 3 && buttons[def]) return buttons[def];
  return buttons[0];
}

void SetMessageBoxProvider(MessageBoxProvider p) { provider() = std::move(p); }

namespace impl {
int defaultMessageBox(HWND owner, const rtl::String& text, const rtl::String& caption, UINT type);
}

// Null arguments are replaced before anyone sees them: the text becomes empty and the caption
// "Error". The provider, if installed, decides the answer alone; otherwise the default box does.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  requireMainThread("MessageBoxW");
  const rtl::String t = text ? rtl::String(text) : rtl::String();
  const rtl::String c = caption ? rtl::String(caption) : rtl::String(u"Error");
  if (provider()) return provider()(owner, t, c, type);
  return impl::defaultMessageBox(owner, t, c, type);
}

}  // namespace win
