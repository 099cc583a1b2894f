// The control unit's routines: mouse tracking, the hourglass counter, the
// modal drag-detection and autoscroll loops, popup menus, the screen
// cursors, window routines, the paint-path helpers and the locked-state
// image.
#include <algorithm>
#include <cstdlib>
#include <map>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxPaintTo.h"
#include "lib/core/dxCore.h"
#include "lib/core/cxLibraryStrs.h"
#include "lib/core/dxWinHelpers.h"
#include "lib/lookandfeel/cxControls.h"
#include "lib/lookandfeel/dxComposition.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/png.h"
#include "platform/rtl/mathutil.h"
#include "platform/rtl/resources.h"
#include "platform/rtl/scoped.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "platform/win/win.h"

namespace lookandfeel {

namespace {

// Right and bottom edges are outside: a rectangle from 10 to 20 holds 10 and 19 but not 20. An
// empty or inverted rectangle holds no point.
bool contains(const TRect& r, const TPoint& p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

// ---- mouse tracking -----------------------------------------------------------------------------

namespace {

// One poll per tracked caller. BeginMouseTracking puts the timer in the shared list, each tick
// compares the cursor with the caller's area, and the tick that finds the cursor gone reports the
// leave and has EndMouseTracking delete the timer. The handler can therefore outlive its own
// object and must not touch members after that.
class TMouseTrackingTimer : public core::TcxTimer {
 public:
  TMouseTrackingTimer(ui::TWinControl* AControl, const TRect& ABounds, IcxMouseTrackingCaller* ACaller)
      : core::TcxTimer(nullptr), Caller(ACaller), Control(AControl), Bounds(ABounds) {
    // The link is what tells a freed control from a live one, since the Control pointer keeps its
    // old value either way. LiveControl reads it before each use.
    ControlLink = core::cxAddObjectLink(AControl);
    SetInterval(10);
    SetOnTimer(rtl::TNotifyEvent::bind<&TMouseTrackingTimer::TimerHandler>(this));
  }
  ~TMouseTrackingTimer() override { core::cxRemoveObjectLink(ControlLink); }

  // The caller is the key of the timer list and is not owned. Every tick uses it, so a caller must
  // end its tracking before it is destroyed.
  IcxMouseTrackingCaller* Caller;
  ui::TWinControl* Control;
  core::TcxObjectLink* ControlLink;
  // In screen coordinates if the control had a handle when tracking began, otherwise just as
  // passed in. They are fixed at that moment and do not follow a window that moves later.
  TRect Bounds;

 private:
  ui::TWinControl* LiveControl() const { return ControlLink && ControlLink->Ref ? Control : nullptr; }
  bool PointInCaller(const TPoint& screenPoint);
  void TimerHandler(rtl::TObject*);
};

// Never destroyed: controls freed by exit handlers still end their tracking here.
std::vector<TMouseTrackingTimer*>& trackingTimers() {
  static auto* timers = new std::vector<TMouseTrackingTimer*>;
  return *timers;
}

// At most one timer can match, because BeginMouseTracking refuses a caller that is already in the
// list. The pointer is only compared, so asking about a caller that no longer exists does no harm
// here.
TMouseTrackingTimer* findTimer(IcxMouseTrackingCaller* ACaller) {
  for (TMouseTrackingTimer* t : trackingTimers())
    if (t->Caller == ACaller) return t;
  return nullptr;
}

// Decides in two steps. The window under the cursor must first be the control, one of its
// children, or any window while the control holds the capture. Then a caller with
// IcxMouseTrackingCaller2 judges the point itself, and any other caller is judged by the stored
// bounds.
bool PointInCallerOf(TMouseTrackingTimer* timer, ui::TWinControl* control, const TPoint& screenPoint) {
  if (control && control->HandleAllocated()) {
    const win::HWND under = core::cxWindowFromPoint(screenPoint);
    const win::HWND own = control->Handle();
    if (under != own && !win::IsChild(own, under) && win::GetCapture() != own) return false;
  }
  if (auto* caller2 = dynamic_cast<IcxMouseTrackingCaller2*>(timer->Caller)) {
    // Without a control there is no client area to convert to, so the caller gets the point in
    // screen coordinates; with one it gets client coordinates.
    if (!control) return caller2->PtInCaller(screenPoint);
    // Without a handle the point cannot be converted, so it counts as outside.
    if (!control->HandleAllocated()) return false;
    return caller2->PtInCaller(control->ScreenToClient(screenPoint));
  }
  return contains(timer->Bounds, screenPoint);
}

int shutdownTracking() {
  // The list is emptied by the swap before the first timer is deleted, so code that runs during
  // the deletions finds no tracking left. The callers get no MouseLeave from here; the result is
  // how many timers were still running.
  std::vector<TMouseTrackingTimer*> left;
  left.swap(trackingTimers());
  for (TMouseTrackingTimer* t : left) delete t;
  return int(left.size());
}

// The comma expression installs the shutdown routine during static initialization; the constant
// exists only to make that happen.
[[maybe_unused]] const bool trackingShutdownInstalled = (dxSetMouseTrackingShutdown(&shutdownTracking), true);

}  // namespace

bool TMouseTrackingTimer::PointInCaller(const TPoint& screenPoint) {
  return PointInCallerOf(this, LiveControl(), screenPoint);
}

void TMouseTrackingTimer::TimerHandler(rtl::TObject*) {
  const TPoint p = core::GetMouseCursorPos();
  ui::TWinControl* control = LiveControl();
  // Tests the raw pointer, which stays set after the control is freed. That separates tracking
  // begun without a control from tracking whose control has since gone.
  const bool hadControl = Control != nullptr;
  bool end = !PointInCaller(p);
  if (end) {
    // A caller that reports mouse capture keeps its tracking while the cursor is outside. The
    // control check that follows comes later on purpose and overrides this: a freed, handleless or
    // disabled control ends the tracking regardless.
    if (auto* caller3 = dynamic_cast<IcxMouseTrackingCaller3*>(Caller))
      if (caller3->IsCaptureMouse()) end = false;
  }
  if (hadControl && (!control || !control->HandleAllocated() || !core::IsWindowEnabledEx(control->Handle())))
    end = true;
  if (!end) return;
  // Switched off before any callback, so that a callback that processes messages cannot bring
  // another tick in here.
  SetEnabled(false);
  // Copied to a local because this object may be deleted by the message sent below, and the caller
  // is still needed to find that out.
  IcxMouseTrackingCaller* caller = Caller;
  if (control && control->HandleAllocated()) {
    // The control is told of the leave only if the cursor is outside its client area or it is
    // disabled. A cursor that left the caller's part but is still over the control leads to
    // MouseLeave alone.
    const TPoint client = control->ScreenToClient(p);
    if (!contains(control->ClientRect(), client) || !core::IsWindowEnabledEx(control->Handle()))
      win::SendMessageW(control->Handle(), ui::CM_MOUSELEAVE, 0, reinterpret_cast<win::LPARAM>(control));
    // The control's leave may have ended the tracking, and this timer with it.
    if (findTimer(caller) != this) return;
  }
  // Fetched again, since handling the leave message may have freed the control or destroyed its
  // handle.
  control = LiveControl();
  // If the tracking had a control and that control is gone, the caller is not called, only dropped
  // from the list.
  if (!hadControl || (control && control->HandleAllocated())) caller->MouseLeave();
  // MouseLeave may already have ended the tracking; the search then finds nothing and the call has
  // no effect. Otherwise it deletes this timer, so it has to be the last statement.
  EndMouseTracking(caller);
}

void BeginMouseTracking(ui::TWinControl* AControl, const TRect& ABounds, IcxMouseTrackingCaller* ACaller) {
  // A second call for a tracked caller is ignored, and its new bounds with it. To change the
  // bounds, end the tracking and begin again.
  if (!ACaller || findTimer(ACaller)) return;
  TRect bounds = ABounds;
  // ABounds is in client coordinates when there is a window. It is mapped to the screen because
  // the cursor position it is compared with is a screen point.
  if (AControl && AControl->HandleAllocated())
    bounds = core::dxMapWindowRect(AControl->Handle(), nullptr, ABounds);
  trackingTimers().push_back(new TMouseTrackingTimer(AControl, bounds, ACaller));
}

void EndMouseTracking(IcxMouseTrackingCaller* ACaller) {
  auto& timers = trackingTimers();
  auto it = std::find_if(timers.begin(), timers.end(), [&](TMouseTrackingTimer* t) { return t->Caller == ACaller; });
  if (it == timers.end()) return;
  // Takes ownership before the entry is erased, so the timer leaves the list first and is
  // destroyed at the end of the function. Its destructor runs with the list already consistent.
  std::unique_ptr<TMouseTrackingTimer> timer(*it);
  timers.erase(it);
}

bool IsMouseTracking(IcxMouseTrackingCaller* ACaller) { return findTimer(ACaller) != nullptr; }

// No styling engine restyles the standard controls on this window system.
bool cxIsVCLThemesEnabled() { return false; }

bool dxIsPaintOnGlass(ui::TControl* AControl) {
  auto* control = dynamic_cast<ui::TWinControl*>(AControl);
  // The compositor query answers false here (nothing composes), so this does too.
  return control && control->HandleAllocated() && IsCompositionEnabled() &&
         control->ControlState().contains(ui::TControlStateItem::csGlassPaint);
}

int MouseTrackingCount() { return int(trackingTimers().size()); }

// ---- hourglass ------------------------------------------------------------------------------------

namespace {
// Depth of nested Show calls. Show, Show, Hide, Hide counts 1, 2, 1, 0: the cursor changes on the
// first call and comes back on the last.
int hourglassUseCount = 0;
// The cursor found by the outermost Show. Nested calls leave it alone, otherwise they would save
// the hourglass itself and Hide would restore that.
ui::TCursor prevScreenCursor = ui::crDefault;
}  // namespace

void ShowHourglassCursor() {
  ui::TScreen* screen = ui::ScreenInstance();
  if (hourglassUseCount == 0 && screen) {
    prevScreenCursor = screen->Cursor();
    screen->SetCursor(ui::crHourGlass);
  }
  // Counted even when there is no screen, so that each Hide still pairs with its Show.
  ++hourglassUseCount;
}

void HideHourglassCursor() {
  // A Hide without a Show is ignored; the count never goes below zero.
  if (hourglassUseCount == 0) return;
  if (--hourglassUseCount == 0)
    if (ui::TScreen* screen = ui::ScreenInstance()) screen->SetCursor(prevScreenCursor);
}

// ---- modal loops ------------------------------------------------------------------------------------

namespace {

bool isButtonUp(win::UINT msg) {
  return msg == win::WM_LBUTTONUP || msg == win::WM_RBUTTONUP || msg == win::WM_MBUTTONUP;
}

bool isMouseButton(win::UINT msg) {
  // The range runs over the down, up and double-click messages of the left, right and middle
  // buttons. Button releases are therefore included, and a loop that treats a release specially
  // has to test for it first.
  return (msg >= win::WM_LBUTTONDOWN && msg <= win::WM_MBUTTONDBLCLK) || msg == win::WM_MOUSEWHEEL ||
         msg == win::WM_MOUSEHWHEEL;
}

// The next message of the thread; false on an error or WM_QUIT (re-posted).
bool nextMessage(win::MSG& msg) {
  // GetMessage returns zero for WM_QUIT and -1 on an error, so the result cannot be used as a
  // plain boolean.
  const win::BOOL got = win::GetMessageW(&msg, nullptr, 0, 0);
  if (got == 0) {
    // The quit message has been consumed by this inner loop. Posting it again lets the outer
    // message loop end too.
    win::PostQuitMessage(int(msg.wParam));
    return false;
  }
  return got > 0;
}

void dispatch(const win::MSG& msg) {
  win::TranslateMessage(&msg);
  win::DispatchMessageW(&msg);
}

}  // namespace

// Runs its own message loop under mouse capture until the press turns into a drag, a release or a
// cancel. AStartPoint must be in screen coordinates, because the moves are converted to the screen
// before they are compared.
TcxDragDetect cxDragDetect(win::HWND Wnd, const TPoint& AStartPoint) {
  const int half = ui::Mouse()->DragThreshold();
  // With a threshold of 5 and a start at x = 100 the zone is 95 to 105. The right edge is
  // exclusive, so a move to 105 starts a drag, while to the left it takes 94.
  const TRect zone{AStartPoint.x - half, AStartPoint.y - half, AStartPoint.x + half, AStartPoint.y + half};
  win::SetCapture(Wnd);
  rtl::ScopeExit release([Wnd] {
    // Released only if still held here; another window may have taken the capture meanwhile, and
    // it must keep it.
    if (win::GetCapture() == Wnd) win::ReleaseCapture();
  });
  // The answer for every exit that sets nothing else: Escape, a quit message, a message error, or
  // the capture going to another window.
  TcxDragDetect result = TcxDragDetect::ddCancel;
  win::MSG msg{};
  // Checked again after each dispatched message, since a handler may release or move the capture.
  while (win::GetCapture() == Wnd) {
    if (!nextMessage(msg)) break;
    bool done = false;
    if ((msg.message == win::WM_KEYDOWN || msg.message == win::WM_KEYUP) && msg.wParam == win::VK_ESCAPE) {
      done = true;
    } else if (msg.message == win::WM_MOUSEMOVE && msg.hwnd == Wnd) {
      // The coordinates are signed: under capture the cursor can be left of or above the client
      // area, which gives negative values.
      win::POINT p{win::GET_X_LPARAM(msg.lParam), win::GET_Y_LPARAM(msg.lParam)};
      win::ClientToScreen(Wnd, &p);
      if (!contains(zone, TPoint{p.x, p.y})) {
        result = TcxDragDetect::ddDrag;
        done = true;
      }
    } else if (isButtonUp(msg.message)) {
      result = TcxDragDetect::ddNone;
      done = true;
    }
    // The message that ends the loop is dispatched as well, so the window still sees its button
    // release or Escape.
    dispatch(msg);
    if (done) break;
  }
  return result;
}

int cxAutoScrollSpeed(int ADistance, int AAnchorSize) {
  // With an anchor of 32, a distance of 16 gives 0 / 5 + 1 = 1, 40 gives 24 / 5 + 1 = 5, and from
  // 71 on the result stays 12. The cap matters to the scroll loop, which divides by 13 minus the
  // speed: at 12 that is still 1, never zero.
  return std::min(12, (ADistance - AAnchorSize / 2) / 5 + 1);
}

namespace {

// Milliseconds between ticks. At speed 12 the content scrolls on each tick, at speed 1 on every
// twelfth, about 240 ms apart.
constexpr win::UINT_PTR kAutoScrollTimerInterval = 20;
const char16_t kAnchorClass[] = u"cxScrollAnchorWindow";

// Default handling suffices: the scrolling loop draws the anchor picture itself and keeps the
// window's paint messages away from here.
win::LRESULT anchorWindowProc(win::HWND hwnd, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
  return win::DefWindowProcW(hwnd, msg, wParam, lParam);
}

void registerAnchorClass() {
  win::WNDCLASSW wc{};
  // The class outlives the anchor windows, so only the first scroll has to register it.
  if (win::GetClassInfoW(nullptr, kAnchorClass, &wc)) return;
  wc.lpfnWndProc = &anchorWindowProc;
  wc.lpszClassName = kAnchorClass;
  win::RegisterClassW(&wc);
}

ui::TCursor autoScrollCursor(TcxDirection direction, bool hor, bool ver) {
  switch (direction) {
    case TcxDirection::dirLeft: return crLeftScroll;
    case TcxDirection::dirRight: return crRightScroll;
    case TcxDirection::dirUp: return crUpScroll;
    case TcxDirection::dirDown: return crDownScroll;
    // No direction means the pointer is still in the neutral zone; the cursor then shows which
    // axes can scroll at all.
    default: return hor && ver ? crFullScroll : (hor ? crHorScroll : crVerScroll);
  }
}

void setScreenCursor(ui::TCursor id) {
  // Sets the system cursor directly and leaves the screen object's Cursor property as it was, so
  // there is nothing to restore when scrolling ends.
  if (ui::TScreen* screen = ui::ScreenInstance()) win::SetCursor(screen->Cursors(id));
}

}  // namespace

void cxProcessControlScrollingOnMiddleButton(ui::TWinControl* AControl, bool AllowHorScrolling,
                                             bool AllowVerScrolling, const TcxScrollContentProc& AScrollContentProc,
                                             bool& AScrollContentFlag) {
  // Returns before AScrollContentFlag is touched. In all other cases the flag is true for the
  // length of the loop and false again on return.
  if (!AllowHorScrolling && !AllowVerScrolling) return;
  AScrollContentFlag = true;
  // Set once the pointer has left the neutral zone. It tells the two ways of use apart: after
  // press, drag and release the release ends the mode, while after a click on the spot the release
  // is passed over and the mode lasts until the next click.
  bool breakOnMouseUp = false;
  const TPoint anchor = core::GetMouseCursorPos();
  const char* resource = AllowHorScrolling && AllowVerScrolling ? "CX_FULLSCROLLBITMAP"
                         : AllowVerScrolling                   ? "CX_VERSCROLLBITMAP"
                                                               : "CX_HORSCROLLBITMAP";
  const std::vector<rtl::Byte> png = rtl::LoadResourceBytes("PNG", resource);
  const gdi::ImageBGRA image = gdi::ReadPng(png.data(), png.size());
  // The width alone serves as the anchor's size for both the neutral zone and the speed.
  const int anchorSize = image.width;
  registerAnchorClass();
  const win::HWND owner = AControl->Handle();
  win::HWND anchorWnd = win::CreateWindowExW(win::WS_EX_TOPMOST, kAnchorClass, u"", win::WS_POPUP,
                                             anchor.x - image.width / 2, anchor.y - image.height / 2, image.width,
                                             image.height, owner, nullptr, nullptr, nullptr);
  win::UINT_PTR timer = 0;
  // Runs on every way out, an exception included. It captures by reference, so it sees the timer
  // although that is created further down; a zero timer or a null window is skipped.
  rtl::ScopeExit cleanUp([&] {
    if (win::GetCapture() == owner) win::ReleaseCapture();
    if (timer) win::KillTimer(nullptr, timer);
    if (anchorWnd) win::DestroyWindow(anchorWnd);
    AScrollContentFlag = false;
  });
  if (anchorWnd) {
    // The system owns the region once it is set on a window, so it is not deleted here, unlike the
    // frame region below.
    win::SetWindowRgn(anchorWnd, gdi::CreateEllipticRgn(0, 0, image.width + 1, image.height + 1), true);
    // Shown without activation, which leaves the focus and the keyboard where they were.
    win::ShowWindow(anchorWnd, win::SW_SHOWNOACTIVATE);
    gdi::HDC dc = win::GetDC(anchorWnd);
    gdi::HBITMAP bitmap = gdi::CreateBitmapFromImage(image);
    gdi::HDC memory = gdi::CreateCompatibleDC(dc);
    gdi::HGDIOBJ old = gdi::SelectObject(memory, bitmap);
    gdi::BitBlt(dc, 0, 0, image.width, image.height, memory, 0, 0, gdi::SRCCOPY);
    // The bitmap has to be out of the device context before it can be deleted.
    gdi::SelectObject(memory, old);
    gdi::DeleteDC(memory);
    gdi::DeleteObject(bitmap);
    gdi::HRGN frame = gdi::CreateEllipticRgn(0, 0, image.width, image.height);
    gdi::FrameRgn(dc, frame, gdi::GetSysColorBrush(gdi::COLOR_WINDOWTEXT), 1, 1);
    gdi::DeleteObject(frame);
    win::ReleaseDC(anchorWnd, dc);
  }
  TcxDirection direction = TcxDirection::dirNone;
  setScreenCursor(autoScrollCursor(direction, AllowHorScrolling, AllowVerScrolling));
  int speed = 1;
  int timerHits = 0;
  // A timer without a window gets its id from the system, and its messages arrive with a null
  // window. The loop recognizes its ticks by both.
  timer = win::SetTimer(nullptr, 0, kAutoScrollTimerInterval, nullptr);
  win::SetCapture(owner);
  TPoint last = anchor;
  const int screenW = win::GetSystemMetrics(win::SM_CXSCREEN), screenH = win::GetSystemMetrics(win::SM_CYSCREEN);
  win::MSG msg{};
  // Losing the capture, for example because a handler took it away, ends the mode just as a click
  // does.
  while (win::GetCapture() == owner) {
    if (!nextMessage(msg)) break;
    if (msg.message == win::WM_PAINT && msg.hwnd == anchorWnd) {
      // The picture was drawn once, straight to the window. Marking the window valid is still
      // necessary: otherwise the system would go on producing paint messages for it.
      win::ValidateRect(anchorWnd, nullptr);
      continue;
    }
    if ((msg.message == win::WM_KEYDOWN || msg.message == win::WM_KEYUP) && msg.wParam == win::VK_ESCAPE) {
      dispatch(msg);
      break;
    }
    if (msg.message == win::WM_TIMER && msg.hwnd == nullptr && msg.wParam == timer) {
      ++timerHits;
      // Speed sets how many ticks pass between calls: 13 - 5 = 8 ticks at speed 5. The callback
      // also runs with dirNone while the pointer rests in the neutral zone, so it has to accept
      // that value.
      if (timerHits % (13 - speed) == 0) AScrollContentProc(direction);
    } else if (msg.message == win::WM_MOUSEMOVE) {
      win::POINT p{win::GET_X_LPARAM(msg.lParam), win::GET_Y_LPARAM(msg.lParam)};
      // A move message without a window is taken to hold screen coordinates already.
      if (msg.hwnd) win::ClientToScreen(msg.hwnd, &p);
      const TPoint point{p.x, p.y};
      // Move messages can arrive without any movement; they must not recompute the direction or
      // reset the cursor.
      if (point.x != last.x || point.y != last.y) {
        // For an anchor at x = 100 and a size of 32 the zone spans 84 to 116.
        TRect neutral{anchor.x - anchorSize / 2, anchor.y - anchorSize / 2, anchor.x - anchorSize / 2 + anchorSize,
                      anchor.y - anchorSize / 2 + anchorSize};
        // An axis that cannot scroll gets the full screen extent, so movement along it does not
        // take the pointer out of the neutral zone.
        if (!AllowHorScrolling) { neutral.left = 0; neutral.right = screenW; }
        if (!AllowVerScrolling) { neutral.top = 0; neutral.bottom = screenH; }
        if (contains(neutral, point)) {
          direction = TcxDirection::dirNone;
          speed = 0;
        } else {
          breakOnMouseUp = true;
          const int dx = point.x - anchor.x, dy = point.y - anchor.y;
          // The longer axis wins and a tie goes to vertical: 30 right and 30 up scrolls up. With
          // only one axis allowed, that one is used whatever the other distance is.
          const bool vertical = !AllowHorScrolling || (AllowVerScrolling && std::abs(dy) >= std::abs(dx));
          const int distance = vertical ? std::abs(dy) : std::abs(dx);
          direction = vertical ? (dy < 0 ? TcxDirection::dirUp : TcxDirection::dirDown)
                               : (dx < 0 ? TcxDirection::dirLeft : TcxDirection::dirRight);
          speed = cxAutoScrollSpeed(distance, anchorSize);
        }
        setScreenCursor(autoScrollCursor(direction, AllowHorScrolling, AllowVerScrolling));
        last = point;
      }
    } else if (msg.message == win::WM_MBUTTONUP) {
      // Dispatched here, and the continue below skips the common dispatch, so the release is
      // delivered once. This branch has to precede the general button test, which would match the
      // release too and end the mode at once.
      dispatch(msg);
      if (breakOnMouseUp) break;
      continue;
    } else if (isMouseButton(msg.message)) {
      break;  // the click that ends the mode does not reach the control
    }
    dispatch(msg);
  }
}

// ---- popup menus ------------------------------------------------------------------------------------

bool IsPopupMenu(rtl::TComponent* APopupMenu) {
  return dynamic_cast<ui::TPopupMenu*>(APopupMenu) != nullptr || dynamic_cast<IcxPopupMenu*>(APopupMenu) != nullptr;
}

bool IsPopupMenuShortCut(rtl::TComponent* APopupMenu, ui::TMessage& Message) {
  // The IcxPopupMenu interface is asked first, so a component that also is a TPopupMenu is handled
  // through the interface. The same order holds when a menu is shown.
  if (auto* menu = dynamic_cast<IcxPopupMenu*>(APopupMenu)) return menu->IsShortCutKey(Message);
  if (auto* menu = dynamic_cast<ui::TPopupMenu*>(APopupMenu)) return menu->IsShortCut(Message);
  return false;
}

bool ShowPopupMenu(ui::TControl* ACaller, rtl::TComponent* APopupMenu, int X, int Y) {
  if (auto* menu = dynamic_cast<IcxPopupMenu*>(APopupMenu)) {
    menu->Popup(X, Y);
    return true;
  }
  auto* menu = dynamic_cast<ui::TPopupMenu*>(APopupMenu);
  // False tells the caller that no menu was shown: the component is null, is no menu, or is a menu
  // with automatic popup turned off. The interface branch above has no such setting and reports
  // true.
  if (!menu || !menu->AutoPopup()) return false;
  menu->SetPopupComponent(ACaller);
  menu->Popup(X, Y);
  return true;
}

bool ShowPopupMenu(ui::TControl* ACaller, rtl::TComponent* APopupMenu, const TPoint& P) {
  return ShowPopupMenu(ACaller, APopupMenu, P.x, P.y);
}

// Opens the menu along the bottom edge of AOwnerBounds, which are screen coordinates, as they are
// compared with the desktop's work area. An IcxPopupMenu2 gets the bounds and places itself; for a
// plain TPopupMenu the room is worked out here.
bool ShowPopupMenu(ui::TControl* ACaller, rtl::TComponent* APopupMenu, const TRect& AOwnerBounds,
                   ui::TPopupAlignment APopupAlignment) {
  const int width = AOwnerBounds.right - AOwnerBounds.left;
  // For an owner from 100 to 200 the anchor x is 100 for left alignment, 200 for right and 150 for
  // center.
  TPoint p{AOwnerBounds.left, AOwnerBounds.bottom};
  if (APopupAlignment == ui::paRight) p.x += width;
  if (APopupAlignment == ui::paCenter) p.x += width / 2;
  if (auto* menu2 = dynamic_cast<IcxPopupMenu2*>(APopupMenu)) {
    menu2->Popup(p.x, p.y, APopupAlignment, AOwnerBounds);
    return true;
  }
  auto* menu = dynamic_cast<ui::TPopupMenu*>(APopupMenu);
  if (!menu || !menu->AutoPopup()) return false;
  const ui::TPopupAlignment saved = menu->Alignment();
  // The alignment is changed for this one popup only; the menu's own setting comes back on every
  // exit.
  rtl::ScopeExit restore([&] { menu->SetAlignment(saved); });
  const TRect work = core::GetDesktopWorkArea(p);
  // An owner from 700 to 720 with a menu of 100 and a work area ending at 768 has no room below,
  // since 820 exceeds 768. The top moves to 720 - (100 + 20 + 2) = 598, which puts the menu's
  // lower edge at 698, two pixels above the owner.
  const int height = GetPopupMenuHeight(menu);
  // Not enough room below the owner: the menu opens above it.
  if (work.bottom < p.y + height) p.y -= height + (AOwnerBounds.bottom - AOwnerBounds.top) + 2;
  ui::TPopupAlignment alignment = APopupAlignment;
  if (p.x <= work.left)
    alignment = ui::paRight;
  else if (p.x >= work.right)
    alignment = ui::paLeft;
  menu->SetAlignment(alignment);
  menu->SetPopupComponent(ACaller);
  menu->Popup(p.x, p.y);
  return true;
}

// Computes the height without showing the menu, by adding up the visible items column by column.
// Anything that is not a TMenu gives 0.
int GetPopupMenuHeight(rtl::TComponent* APopupMenu) {
  auto* menu = dynamic_cast<ui::TMenu*>(APopupMenu);
  if (!menu) return 0;
  ui::TCanvas canvas;
  gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
  canvas.SetHandle(dc);
  // The canvas lets go of the device context before it is deleted, so it never holds a dead
  // handle.
  rtl::ScopeExit release([&] {
    canvas.SetHandle(nullptr);
    gdi::DeleteDC(dc);
  });
  const gdi::LOGFONTW lf = ui::MenuLogFont();
  canvas.Font()->SetHandle(gdi::CreateFontIndirectW(&lf));
  const int defaultHeight = canvas.TextHeight(u"Qg") + 4;
  ui::TMenuItem* items = menu->Items();
  int tallest = 0, column = 0;
  for (int i = 0; i < items->Count(); ++i) {
    ui::TMenuItem* item = items->Items(i);
    if (!item->Visible()) continue;
    // The default goes into MeasureItem as the starting value and stays for items that are not
    // measured.
    int height = defaultHeight;
    if (menu->OwnerDraw() || item->HasBitmap()) {
      int width = 0;
      item->MeasureItem(&canvas, width, height);
    }
    // An item with a break is the first of a new column, so the finished column is recorded before
    // this item's height is added. Heights 20, 20 and then 20 with a break make columns of 40 and
    // 20; the result is 40 + 4 = 44.
    if (item->Break() != ui::TMenuBreak::mbNone) {
      tallest = std::max(tallest, column);
      column = 0;
    }
    column += height;
  }
  // The last column has not been compared yet, because no break follows it.
  return std::max(tallest, column) + 4;
}

// ---- window routines --------------------------------------------------------------------------------

void cxSetLayeredWindowAttributes(win::HWND AHandle, win::BYTE AAlphaBlendValue) {
  const win::LONG_PTR exStyle = win::GetWindowLongPtrW(AHandle, win::GWL_EXSTYLE);
  if (AAlphaBlendValue < 255) {
    // The layered style must be present before the alpha can be set. It is written only if
    // missing, so later changes of the alpha leave the style alone.
    if (!(exStyle & win::WS_EX_LAYERED))
      win::SetWindowLongPtrW(AHandle, win::GWL_EXSTYLE, exStyle | win::LONG_PTR(win::WS_EX_LAYERED));
    // Only the alpha flag is given, so the color key argument of 0 has no effect.
    win::SetLayeredWindowAttributes(AHandle, 0, AAlphaBlendValue, win::LWA_ALPHA);
  } else if (exStyle & win::WS_EX_LAYERED) {
    // A fully opaque window drops the layered style altogether. Its frame, its background and its
    // children then have to be painted again, which the redraw asks for.
    win::SetWindowLongPtrW(AHandle, win::GWL_EXSTYLE, exStyle & ~win::LONG_PTR(win::WS_EX_LAYERED));
    win::RedrawWindow(AHandle, nullptr, nullptr,
                      win::RDW_ERASE | win::RDW_INVALIDATE | win::RDW_FRAME | win::RDW_ALLCHILDREN);
  }
}

// Answers whether asking for the handle could succeed, without creating one. An existing handle
// settles it even during destruction; otherwise the question climbs the parents until one has a
// window or the chain ends at a form, which also needs the application object.
bool CanAllocateHandle(ui::TWinControl* AControl) {
  if (!AControl) return false;
  if (AControl->HandleAllocated()) return true;
  if (AControl->ComponentState().contains(rtl::TComponentStateItem::csDestroying)) return false;
  if (AControl->ParentWindow()) return true;
  if (AControl->Parent()) return CanAllocateHandle(AControl->Parent());
  return ui::ApplicationInstance() != nullptr && dynamic_cast<ui::TCustomForm*>(AControl) != nullptr;
}

namespace {
// Scales a control's bounds and, through its children, those of everything
// it holds, as a dialog is scaled to a new font.
void scaleControlTree(ui::TControl* AControl, int M, int D) {
  const TRect r = AControl->BoundsRect();
  // Position and size are scaled separately from the old bounds. From height 13 to 16 a left of 10
  // becomes 12 and a width of 75 becomes 92. The old bounds are read before the call, and children
  // are scaled relative to their own parent.
  AControl->SetBounds(rtl::MulDiv(r.left, M, D), rtl::MulDiv(r.top, M, D), rtl::MulDiv(r.right - r.left, M, D),
                      rtl::MulDiv(r.bottom - r.top, M, D));
  if (auto* container = dynamic_cast<ui::TWinControl*>(AControl))
    for (int i = 0; i < container->ControlCount(); ++i) scaleControlTree(container->Controls(i), M, D);
}
}  // namespace

void DialogApplyFont(ui::TCustomForm* ADialog, ui::TFont* AFont) {
  // Measured before the assignment, which overwrites the old font in place.
  const int oldHeight = core::cxTextHeight(ADialog->Font());
  ADialog->Font()->Assign(AFont);
  const int newHeight = core::cxTextHeight(ADialog->Font());
  // A height of zero cannot serve as divisor, and equal heights mean that only the typeface or
  // style changed: the new font stays, the layout is left as it is.
  if (oldHeight <= 0 || newHeight == oldHeight) return;
  for (int i = 0; i < ADialog->ControlCount(); ++i) scaleControlTree(ADialog->Controls(i), newHeight, oldHeight);
  // The client size is scaled rather than the outer size, because the caption and borders do not
  // grow with the dialog's font. A client width of 390 becomes 480 when the text height goes from
  // 13 to 16.
  ADialog->SetClientWidth(rtl::MulDiv(ADialog->ClientWidth(), newHeight, oldHeight));
  ADialog->SetClientHeight(rtl::MulDiv(ADialog->ClientHeight(), newHeight, oldHeight));
}

// ---- paint path -------------------------------------------------------------------------------------

bool dxGetUpdateRgn(ui::TWinControl* AControl, gdi::HRGN ARegion) {
  const int kind = win::GetUpdateRgn(AControl->Handle(), ARegion, false);
  // An empty region and an error both give false, so true means that ARegion holds something to
  // clip to.
  return kind == gdi::SIMPLEREGION || kind == gdi::COMPLEXREGION;
}

namespace {
// The back buffer of the last buffered paint on this thread, kept while
// paints fit in it, so that a window repainted again and again allocates
// and clears no screen-sized bitmap each time. Only the update region is
// copied to the window, and all of it is painted first: what the last paint
// left elsewhere never shows. A paint inside a paint gets a buffer of its
// own.
class PaintBuffer {
 public:
  ~PaintBuffer() { release(); }
  // A bitmap compatible with ADC of at least AWidth x AHeight pixels, or
  // null while the kept one is in use.
  gdi::HBITMAP acquire(gdi::HDC ADC, int AWidth, int AHeight) {
    // The caller then makes its own bitmap and must not call done, which would release the buffer
    // under the outer paint.
    if (busy_) return nullptr;
    const int depth = gdi::GetDeviceCaps(ADC, gdi::BITSPIXEL);
    // A replacement has exactly the size asked for, not the larger of both: 800 x 100 followed by
    // 100 x 300 leaves 100 x 300.
    if (!bitmap_ || depth != depth_ || AWidth > width_ || AHeight > height_) {
      // Clears the sizes along with the bitmap, so a failed creation leaves an empty buffer that
      // the next call tries to fill again.
      release();
      bitmap_ = gdi::CreateCompatibleBitmap(ADC, AWidth, AHeight);
      if (!bitmap_) return nullptr;
      width_ = AWidth;
      height_ = AHeight;
      depth_ = depth;
    }
    busy_ = true;
    return bitmap_;
  }
  // Ends the use but keeps the bitmap for the next paint.
  void done() { busy_ = false; }

 private:
  void release() {
    if (bitmap_) gdi::DeleteObject(bitmap_);
    bitmap_ = nullptr;
    width_ = height_ = depth_ = 0;
  }
  gdi::HBITMAP bitmap_ = nullptr;
  int width_ = 0, height_ = 0, depth_ = 0;
  bool busy_ = false;
};

PaintBuffer& paintBuffer() {
  // One buffer per thread, so no locking is needed; it is freed when the thread ends.
  thread_local PaintBuffer buffer;
  return buffer;
}
}  // namespace

// Paints a control off screen and copies the result in one step. The control is asked to erase and
// paint itself through messages that carry the memory context, and the clipping set up before them
// decides which pixels it can touch.
void dxBufferedPaintControl(ui::TWinControl* AControl) {
  core::TcxRegion region;
  // Has to come before BeginPaint, which validates the window and so empties its update region.
  const bool hasClip = dxGetUpdateRgn(AControl, region.Handle());
  const win::HWND wnd = AControl->Handle();
  win::PAINTSTRUCT ps;
  gdi::HDC dc = win::BeginPaint(wnd, &ps);
  rtl::ScopeExit end([&] { win::EndPaint(wnd, &ps); });
  const TRect r = ps.rcPaint;
  // Nothing to paint, but the window must still be validated: EndPaint runs through the scope
  // exit.
  if (r.right <= r.left || r.bottom <= r.top) return;
  PaintBuffer& buffer = paintBuffer();
  // Null during a nested paint or after a failed allocation; a private bitmap takes its place, and
  // the cleanup uses the same pointer to decide between giving back and deleting.
  gdi::HBITMAP kept = buffer.acquire(dc, r.right - r.left, r.bottom - r.top);
  gdi::HBITMAP bitmap = kept ? kept : gdi::CreateCompatibleBitmap(dc, r.right - r.left, r.bottom - r.top);
  gdi::HDC memory = gdi::CreateCompatibleDC(dc);
  gdi::HGDIOBJ old = gdi::SelectObject(memory, bitmap);
  // The bitmap is taken out of the context before it is handed back or deleted. Being declared
  // after the EndPaint guard, this cleanup runs before it.
  rtl::ScopeExit release([&] {
    gdi::SelectObject(memory, old);
    gdi::DeleteDC(memory);
    if (kept)
      buffer.done();
    else
      gdi::DeleteObject(bitmap);
  });
  // Lets the control draw in its own client coordinates: with r.left at 200, x = 210 lands in
  // column 10 of the bitmap.
  gdi::SetWindowOrgEx(memory, r.left, r.top, nullptr);
  // The bitmap may be larger than the paint; only the paint's rectangle
  // goes to the window.
  if (hasClip) {
    // Clip regions are in device units and do not follow the origin set above, so the region is
    // moved to the bitmap's corner by hand.
    gdi::OffsetRgn(region.Handle(), -r.left, -r.top);
    gdi::SelectClipRgn(memory, region.Handle());
  }
  // A window that clips its children never shows what it paints under
  // them: the buffer leaves those parts alone (a grid repainted after a
  // layout change would otherwise fill the whole area its site covers).
  core::TcxRegion shape;
  if (win::GetWindowLongW(wnd, win::GWL_STYLE) & win::WS_CLIPCHILDREN)
    for (win::HWND child = win::GetWindow(wnd, win::GW_CHILD); child; child = win::GetWindow(child, win::GW_HWNDNEXT)) {
      if (!(win::GetWindowLongW(child, win::GWL_STYLE) & win::WS_VISIBLE)) continue;
      // A shaped child covers less than its rectangle: it is painted under.
      if (win::GetWindowRgn(child, shape.Handle()) != gdi::ERROR) continue;
      gdi::RECT bounds{};
      win::GetWindowRect(child, &bounds);
      // Two points make up the rectangle, converted from the screen to this window's client area.
      win::MapWindowPoints(nullptr, wnd, reinterpret_cast<gdi::POINT*>(&bounds), 2);
      // Takes logical coordinates, so the window origin applies and no shift is needed here,
      // unlike for the region above.
      gdi::ExcludeClipRect(memory, bounds.left, bounds.top, bounds.right, bounds.bottom);
    }
  // The same context in both parameters marks an erase that goes to memory; cxIsDrawToMemory tests
  // for exactly this.
  win::SendMessageW(wnd, win::WM_ERASEBKGND, reinterpret_cast<win::WPARAM>(memory),
                    reinterpret_cast<win::LPARAM>(memory));
  win::SendMessageW(wnd, win::WM_PAINT, reinterpret_cast<win::WPARAM>(memory), 0);
  // Both contexts use client coordinates at this point. The target from BeginPaint is clipped to
  // the update region, so the rest of the rectangle stays untouched on screen.
  gdi::BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, r.left, r.top, gdi::SRCCOPY);
}

bool cxIsDrawToMemory(const ui::TMessage& AMessage) {
  return AMessage.Msg == win::WM_ERASEBKGND && win::LPARAM(AMessage.WParam) == AMessage.LParam;
}

// Handles the queued WM_BUFFEREDPRINTCLIENT messages now instead of when the message loop reaches
// them. The filter names that one message as both first and last, so other input stays in the
// queue in its order. Without a handle, or during destruction, nothing is done.
void dxForceProcessBufferedPaintMessages(ui::TWinControl* AControl) {
  if (!AControl->HandleAllocated() || AControl->ComponentState().contains(rtl::TComponentStateItem::csDestroying))
    return;
  win::MSG msg{};
  while (win::PeekMessageW(&msg, AControl->Handle(), WM_BUFFEREDPRINTCLIENT, WM_BUFFEREDPRINTCLIENT, win::PM_REMOVE))
    win::DispatchMessageW(&msg);
}

// ---- screen cursors ---------------------------------------------------------------------------------

const std::vector<ControlCursor>& ControlCursorTable() {
  // Each row holds the cursor id, the name of its resource and the hotspot in pixels from the
  // upper left corner. The table is built on the first call and shared afterwards.
  static const std::vector<ControlCursor> table = {
      {crDragCopy, "CX_DRAGCOPYCURSOR", {0, 0}},
      {crFullScroll, "CX_FULLSCROLLCURSOR", {15, 15}},
      {crHorScroll, "CX_HORSCROLLCURSOR", {15, 15}},
      {crVerScroll, "CX_VERSCROLLCURSOR", {15, 15}},
      {crUpScroll, "CX_UPSCROLLCURSOR", {15, 15}},
      {crRightScroll, "CX_RIGHTSCROLLCURSOR", {15, 15}},
      {crDownScroll, "CX_DOWNSCROLLCURSOR", {15, 15}},
      {crLeftScroll, "CX_LEFTSCROLLCURSOR", {15, 15}},
      {crcxRemove, "CX_REMOVECURSOR", {0, 0}},
      {crcxVertSize, "CX_VERTSIZECURSOR", {15, 15}},
      {crcxHorzSize, "CX_HORZSIZECURSOR", {15, 15}},
      {crcxMultiDrag, "CX_MULTIDRAGCURSOR", {0, 0}},
      {crcxNoDrop, "CX_NODROPCURSOR", {15, 15}},
      {crcxDrag, "CX_DRAGCURSOR", {0, 0}},
      {crcxColorPicker, "CX_COLORPICKERCURSOR", {1, 30}},
      {crcxMultiDragCopy, "CX_MULTIDRAGCOPYCURSOR", {0, 0}},
      {crcxHand, "CX_HANDCURSOR", {10, 1}},
      {crcxHandDrag, "CX_HANDDRAGCURSOR", {15, 15}},
      {crdxLayoutControlNoDrop, "DXLAYOUTCONTROLNODROP", {0, 0}},
      {crdxLayoutControlRemove, "DXLAYOUTCONTROLREMOVE", {0, 0}},
      {crdxLayoutControlDropAfter, "DXLAYOUTCONTROLDROPAFTER", {0, 0}},
      {crdxLayoutControlDropBefore, "DXLAYOUTCONTROLDROPBEFORE", {0, 0}},
      {crdxLayoutControlDropInside, "DXLAYOUTCONTROLDROPINSIDE", {0, 0}},
      {crcxDropAfterCopy, "CXDROPAFTERCOPY", {0, 0}},
      {crcxDropBeforeCopy, "CXDROPBEFORECOPY", {0, 0}},
      {crcxDropInsideCopy, "CXDROPINSIDECOPY", {0, 0}},
  };
  return table;
}

void cxRegisterControlCursors() {
  // Only where each cursor comes from is recorded: the screen makes the
  // cursor when it is first asked for, so this runs before any window
  // system is up. Registering again changes nothing.
  ui::TScreen* screen = ui::ScreenInstance();
  for (const ControlCursor& c : ControlCursorTable()) screen->RegisterCursor(c.id, {c.resource, c.hotspot, nullptr});
  // The reverse of the rows above: no resource, but the system's own hand cursor.
  screen->RegisterCursor(crcxSystemHand, {nullptr, {}, win::IDC_HAND});
}

// ---- locked-state image -----------------------------------------------------------------------------

TcxLockedStateImageOptions::TcxLockedStateImageOptions(rtl::TComponent* AOwner)
    : FOwner(AOwner),
      FText(core::cxGetResourceString(&core::scxLockedStateText)),
      FFont(std::make_unique<ui::TFont>()) {}

TcxLockedStateImageOptions::~TcxLockedStateImageOptions() = default;

void TcxLockedStateImageOptions::AfterConstruction() {
  rtl::TPersistent::AfterConstruction();
  CopyFollowedFont();
  // Connected after the first copy. From now on a change to the font that is not made under
  // FFollowing counts as the user's own.
  FFont->SetOnChange(rtl::TNotifyEvent::bind<&TcxLockedStateImageOptions::FontChanged>(this));
}

void TcxLockedStateImageOptions::CopyFollowedFont() {
  if (ui::TFont* followed = GetFont()) {
    // The guard keeps FontChanged from taking this copy for an assignment, which would stop the
    // font from following its source. It is lifted even if Assign throws.
    FFollowing = true;
    rtl::ScopeExit done([this] { FFollowing = false; });
    FFont->Assign(followed);
  }
}

void TcxLockedStateImageOptions::FontChanged(rtl::TObject*) {
  if (!FFollowing) FAssignedValues.Include(TcxLockedStateImageAssignedValue::lsiavFont);
}

void TcxLockedStateImageOptions::SetColor(TColor AValue) {
  // Setting the color it already has does not mark it as assigned.
  if (FColor == AValue) return;
  FColor = AValue;
  FAssignedValues.Include(TcxLockedStateImageAssignedValue::lsiavColor);
}

void TcxLockedStateImageOptions::SetAssignedValues(TcxLockedStateImageAssignedValues AValue) {
  if (FAssignedValues == AValue) return;
  FAssignedValues = AValue;
  // Taking a value out of the set returns it to its default: the font is copied from its source
  // again and the color becomes clNone.
  if (!AValue.contains(TcxLockedStateImageAssignedValue::lsiavFont)) CopyFollowedFont();
  // Written to the field, because SetColor would put the color back among the assigned values.
  if (!AValue.contains(TcxLockedStateImageAssignedValue::lsiavColor)) FColor = ui::clNone;
}

void TcxLockedStateImageOptions::UpdateFont(ui::TFont* AFont) {
  // A font that was assigned explicitly no longer follows, so the update passes it by.
  if (FAssignedValues.contains(TcxLockedStateImageAssignedValue::lsiavFont) || !AFont) return;
  FFollowing = true;
  rtl::ScopeExit done([this] { FFollowing = false; });
  FFont->Assign(AFont);
}

bool TcxLockedStateImageOptions::IsTextStored() const {
  // Compared with the resource string as it is now, so only a text that differs from the default
  // needs to be stored.
  return FText != core::cxGetResourceString(&core::scxLockedStateText);
}

void TcxLockedStateImageOptions::Assign(rtl::TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxLockedStateImageOptions*>(Source)) {
    // The values go through the setters and the source's set of assigned values is not copied. A
    // color that differs from the present one is therefore marked as assigned here, even if it was
    // a default in the source.
    SetColor(source->Color());
    SetEffect(source->Effect());
    SetEnabled(source->Enabled());
    SetFont(source->Font());
    SetShowText(source->ShowText());
    SetText(source->Text());
    return;
  }
  rtl::TPersistent::Assign(Source);
}

TcxLockedStatePaintHelper::~TcxLockedStatePaintHelper() = default;

TcxCustomLookAndFeelPainter* TcxLockedStatePaintHelper::GetPainter() { return GetControl()->LookAndFeelPainter(); }

bool TcxLockedStatePaintHelper::CanControlPaint() {
  TcxControl* control = GetControl();
  return control && control->HandleAllocated() && control->Visible();
}

// An owner that is being loaded or destroyed gets no locked image, nor does one whose options are
// missing or disabled.
bool TcxLockedStatePaintHelper::CanCreateLockedImage() {
  TcxLockedStateImageOptions* options = GetOptions();
  if (!options || !options->Enabled()) return false;
  const rtl::TComponentState state = FOwner->ComponentState();
  return !state.contains(rtl::TComponentStateItem::csLoading) &&
         !state.contains(rtl::TComponentStateItem::csDestroying);
}

void TcxLockedStatePaintHelper::BeginLockedPaint(TcxLockedStateImageShowingMode AMode) {
  ++FCount;
  // Only the outermost call decides about the image; the mode of a nested call is ignored. With
  // lsimNever the lock is still counted, so EndLockedPaint must be called all the same.
  if (FCount != 1 || AMode == TcxLockedStateImageShowingMode::lsimNever) return;
  if (!CanControlPaint() || !CanCreateLockedImage()) return;
  OweImage();
  // Paints the control and its children before this returns, rather than when messages are next
  // processed.
  if (AMode == TcxLockedStateImageShowingMode::lsimImmediate)
    win::RedrawWindow(GetControl()->Handle(), nullptr, nullptr,
                      win::RDW_INVALIDATE | win::RDW_UPDATENOW | win::RDW_ALLCHILDREN);
}

void TcxLockedStatePaintHelper::EndLockedPaint() {
  if (FCount == 0) return;
  // Inner calls only lower the count. The last one drops the image, whether it was made or is
  // merely owed.
  if (--FCount != 0) return;
  FImageOwed = false;
  FBitmap.reset();
  // Only an image that was asked for through GetImage can have replaced the control's picture, so
  // only then is a repaint needed. The flag is cleared first, so that the repaint finds the
  // control unlocked.
  if (FIsImageReady) {
    FIsImageReady = false;
    if (CanControlPaint()) GetControl()->InvalidateWithChildren();
  }
}

namespace {
// Where the window's client area lies in its top-level window's, with its
// size: the place its shown pixels are read from.
gdi::RECT lockedStateShownBounds(win::HWND AWnd) {
  win::RECT client{};
  win::GetClientRect(AWnd, &client);
  win::POINT origin{0, 0};
  win::MapWindowPoints(AWnd, win::GetAncestor(AWnd, win::GA_ROOT), &origin, 1);
  // A client rectangle starts at 0, 0, so its right and bottom are the width and height to add to
  // the origin.
  return gdi::RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

// Reports whether the copy succeeded, so that the callers can fall back on painting the control.
// AClient is expected to start at 0, 0, since its right and bottom are used as the size.
bool lockedStateCopyPixels(win::HWND AWnd, core::TcxBitmap32* ABitmap, const TRect& AClient) {
  win::HDC dc = win::GetDC(AWnd);
  if (!dc) return false;
  const bool copied = gdi::BitBlt(ABitmap->Canvas()->Handle(), 0, 0, AClient.right, AClient.bottom, dc, 0, 0,
                                  gdi::SRCCOPY) != 0;
  win::ReleaseDC(AWnd, dc);
  return copied;
}

// The control's pixels as its window shows them once its pending paints are
// done (children included): the same picture a paint into the bitmap would
// make, copied instead of drawn again. False when it shows none.
bool lockedStateCopyShown(TcxControl* AControl, core::TcxBitmap32* ABitmap, const TRect& AClient) {
  const win::HWND wnd = AControl->Handle();
  if (!win::IsWindowVisible(wnd)) return false;
  // Without an invalidate flag this paints only what is already out of date, so a window with
  // nothing pending costs almost nothing.
  win::RedrawWindow(wnd, nullptr, nullptr, win::RDW_UPDATENOW | win::RDW_ALLCHILDREN);
  return lockedStateCopyPixels(wnd, ABitmap, AClient);
}
}  // namespace

void TcxLockedStatePaintHelper::CreateImage() {
  TcxControl* control = GetControl();
  const TRect client = control->ClientRect();
  if (!FBitmap) FBitmap = std::make_unique<core::TcxBitmap32>(client.right, client.bottom);
  else FBitmap->SetSize(client.right, client.bottom);
  {
    // True only while the pixels are being gathered, and reset before the Update that follows the
    // block.
    FCreatingImage = true;
    rtl::ScopeExit done([this] { FCreatingImage = false; });
    if (!lockedStateCopyShown(control, FBitmap.get(), client)) core::cxPaintToBitmap(control, FBitmap.get());
  }
  control->Update();
}

void cxKeepLockedStateImage(ui::TControl* AControl) {
  // Walks from the control up through its parents to the nearest one that supports locked
  // painting. The returned image is ignored: the call is made so that an owed picture is captured
  // now, before the screen changes.
  for (ui::TControl* c = AControl; c != nullptr; c = c->Parent())
    if (auto* locked = dynamic_cast<IcxLockedStatePaint*>(c)) {
      locked->GetImage();
      return;
    }
}

// Puts off the capture until somebody asks for the image. A lock that ends first then costs no
// bitmap, since EndLockedPaint just clears the debt.
void TcxLockedStatePaintHelper::OweImage() {
  TcxControl* control = GetControl();
  const win::HWND wnd = control->Handle();
  if (!win::IsWindowVisible(wnd)) {
    // A hidden window has no pixels to read later, so the image is made at once.
    CreateImage();
    return;
  }
  // The window shows the picture once its pending paints are done, as the
  // capture would leave it.
  win::RedrawWindow(wnd, nullptr, nullptr, win::RDW_UPDATENOW | win::RDW_ALLCHILDREN);
  // Remembered so that KeepImage can tell whether the window has moved or changed its size since.
  FOwedBounds = lockedStateShownBounds(wnd);
  FImageOwed = true;
}

void TcxLockedStatePaintHelper::KeepImage() {
  if (!FImageOwed) return;
  // Cleared before the work starts: painting the control below may ask for the image again, and
  // that must not begin a second capture.
  FImageOwed = false;
  TcxControl* control = GetControl();
  const TRect client = control->ClientRect();
  FBitmap = std::make_unique<core::TcxBitmap32>(client.right, client.bottom);
  FCreatingImage = true;
  rtl::ScopeExit done([this] { FCreatingImage = false; });
  // Moved or hidden since, the window no longer shows the picture where it
  // was: the control paints it.
  const win::HWND wnd = control->Handle();
  const bool shown = win::IsWindowVisible(wnd) && lockedStateShownBounds(wnd) == FOwedBounds;
  // Copies the shown pixels when they can still be trusted to be in place and otherwise, or when
  // the copy fails, has the control paint itself into the bitmap.
  if (!shown || !lockedStateCopyPixels(wnd, FBitmap.get(), client)) core::cxPaintToBitmap(control, FBitmap.get());
}

core::TcxBitmap* TcxLockedStatePaintHelper::GetImage() {
  KeepImage();
  if (!IsActive()) return nullptr;
  // The effect and the text are applied once per lock. A second pass would lighten or darken an
  // image that has already been changed.
  if (!FIsImageReady) {
    // Ready even when preparing failed: it is not retried on every paint.
    rtl::ScopeExit ready([this] { FIsImageReady = true; });
    PrepareImage();
  }
  return FBitmap.get();
}

core::TcxCanvas* TcxLockedStatePaintHelper::GetActiveCanvas() {
  // Once the image is ready, drawing goes to it; until then, also while it is being prepared, to
  // the control's own canvas.
  if (FIsImageReady && FBitmap) return FBitmap->cxCanvas();
  return GetControl()->ActiveCanvas();
}

void TcxLockedStatePaintHelper::PrepareImage() {
  // A true result means the image is finished, so neither the effect nor the text is added.
  if (DoPrepareImage()) return;
  switch (GetOptions()->Effect()) {
    case TcxLockedStateImageEffect::lsieLight: FBitmap->Lighten(40); break;
    case TcxLockedStateImageEffect::lsieDark: FBitmap->Darken(60); break;
    default: break;
  }
  // Drawn last, so that the effect does not alter the message box.
  DrawText();
}

void TcxLockedStatePaintHelper::DrawText() {
  TcxLockedStateImageOptions* options = GetOptions();
  if (!options->ShowText() || options->Text().empty()) return;
  core::TcxCanvas* canvas = FBitmap->cxCanvas();
  // The font has to be set before measuring, because the box is sized from the text's extent.
  canvas->Font()->Assign(options->Font());
  const TSize extent = canvas->TextExtent(options->Text());
  const int height = extent.cy;
  // Leaves one and a half line heights on each side of the text and one above and below. Text of
  // 100 x 16 gives a box of 148 x 48, which lies at 76, 76 in a bitmap of 300 x 200.
  const int w = extent.cx + 3 * height, h = 3 * height;
  const int left = (FBitmap->Width() - w) / 2, top = (FBitmap->Height() - h) / 2;
  const TRect box{left, top, left + w, top + h};
  // A box that does not fit is left out altogether, not clipped. Left and top alone would not show
  // it: with a width of 148 in a bitmap of 147, -1 / 2 rounds to 0 and only the right edge sticks
  // out.
  if (box.left < 0 || box.top < 0 || box.right > FBitmap->Width() || box.bottom > FBitmap->Height()) return;
  GetPainter()->DrawMessageBox(canvas, box, options->Text(), options->Font(), options->Color());
}

}  // namespace lookandfeel
