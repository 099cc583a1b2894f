// The base control: construction, the window procedure, the paint cycle and
// the message map; mouse, keyboard and wheel. Scroll bars and scrolling are
// in cxControls_scrollbars.cpp, the unit routines in cxControls_routines.cpp.
#include "lib/lookandfeel/cxControls.h"

#include <utility>

#include <algorithm>
#include <cstdlib>

#include "lib/core/cxPaintTo.h"
#include "lib/core/dxCore.h"
#include "lib/core/dxWinHelpers.h"
#include "lib/lookandfeel/cxDragImages.h"
#include "platform/gdi/gdi.h"
#include "platform/rtl/scoped.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/forms.h"
#include "platform/win/win.h"

namespace lookandfeel {

namespace {

// Double-click messages are not matched, so AfterProcessing runs no AfterMouseDown for the second
// press of a double click.
bool isMouseDownMessage(win::UINT msg) {
  return msg == win::WM_LBUTTONDOWN || msg == win::WM_RBUTTONDOWN || msg == win::WM_MBUTTONDOWN;
}

// Anything that is not a right or middle press falls to the left button, so callers filter with
// isMouseDownMessage first.
ui::TMouseButton buttonOf(win::UINT msg) {
  switch (msg) {
    case win::WM_RBUTTONDOWN: return ui::mbRight;
    case win::WM_MBUTTONDOWN: return ui::mbMiddle;
    default: return ui::mbLeft;
  }
}

// Holds an object link for the length of a handler, so that code after a
// call that may destroy the control can ask whether it still exists.
class ControlLink {
 public:
  // The link is an object of its own that outlives the control. The control's destructor clears
  // its links, which is what turns Ref to null and Alive() to false.
  explicit ControlLink(rtl::TObject* object) : link_(core::cxAddObjectLink(object)) {}
  ~ControlLink() { core::cxRemoveObjectLink(link_); }
  // A copy would hand the same link to two destructors, and it would be removed twice.
  ControlLink(const ControlLink&) = delete;
  ControlLink& operator=(const ControlLink&) = delete;
  bool Alive() const { return link_ && link_->Ref != nullptr; }

 private:
  core::TcxObjectLink* link_;
};

}  // namespace

// ---- construction ---------------------------------------------------------------------------

TcxControl::TcxControl(rtl::TComponent* AOwner) : ui::TCustomControl(AOwner) {
  FCanvas = std::make_unique<core::TcxControlCanvas>(Canvas());
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  // The handler is bound to this object, and LookAndFeelChangeHandler drops notices that arrive
  // once destruction has begun.
  FLookAndFeel->SetOnChanged(TcxLookAndFeelChangedEvent::bind<&TcxControl::LookAndFeelChangeHandler>(this));
  FScrollBarsManager = std::make_unique<TcxControlScrollBarsManager>(this);
  SetTabStop(true);
  FGestureHelper = std::make_unique<core::TdxGestureHelper>(this);
}

void TcxControl::AfterConstruction() {
  ui::TCustomControl::AfterConstruction();
  // Virtual answers of a descendant are known only now.
  CreateScrollBars();
  // Replaces the provisional true of the constructor with the answer of the most derived class.
  SetTabStop(MayFocus());
  // The drag image shows over the control its own drags start from.
  if (HasDragImages()) SetControlStyle(ControlStyle() + ui::TControlStyleItem::csDisplayDragImage);
}

TcxControl::~TcxControl() {
  // Set before anything is released, so a look-and-feel change raised by the steps below is
  // ignored instead of reaching half-released members.
  FInDestructor = true;
  // The field is emptied before the link is removed, so nothing called later in the destructor can
  // find a link that is already gone.
  core::cxRemoveObjectLink(std::exchange(FMouseCaptureLink, nullptr));
  FDragAndDropObject.reset();
  FDragImages.reset();
  FGestureHelper.reset();
  // The bars go before the manager that handles their messages, and while the object can still be
  // taken off the system-info listeners.
  DestroyScrollBars();
  FScrollBarsManager.reset();
  FFontListenerList.clear();
  FActiveCanvas.reset();
  FCanvas.reset();
  FLookAndFeel.reset();
  // Comes last: from here on each ControlLink still on the stack, as in WndProc or MouseDown,
  // reports the control as dead.
  core::cxClearObjectLinks(this);
}

// May be called repeatedly: it does nothing if bars exist or none are needed. AfterConstruction
// calls it before there is a window, and CheckNeedsScrollBars calls it again when the window is
// made.
void TcxControl::CreateScrollBars() {
  if (!NeedsScrollBars() || FMainScrollBars) return;
  FMainScrollBars = CreateMainScrollBars();
  FMainScrollBars->Initialize();
  // Registered once for each set of bars. DestroyScrollBars removes it under the same
  // FMainScrollBars test, so the two calls stay paired.
  if (TdxSystemInfo* info = dxSystemInfo()) info->AddListener(this);
}

// The listener is removed first, so no system change is reported while the bars are being torn
// down. Without bars there is no registration to undo, hence the early return.
void TcxControl::DestroyScrollBars() {
  if (!FMainScrollBars) return;
  if (TdxSystemInfo* info = dxSystemInfo()) info->RemoveListener(this);
  FMainScrollBars->DestroyScrollBars();
  FMainScrollBars.reset();
}

// Brings the bars in line with the current answer of NeedsScrollBars, which may have changed since
// construction. InitScrollBars waits for a window handle; CreateWnd calls this again once there is
// one.
void TcxControl::CheckNeedsScrollBars() {
  if (NeedsScrollBars()) {
    CreateScrollBars();
    if (HandleAllocated()) InitScrollBars();
  } else {
    DestroyScrollBars();
  }
}

// A descendant overrides this to supply another kind of bars. The caller takes ownership and calls
// Initialize itself.
std::unique_ptr<TcxControlCustomScrollBars> TcxControl::CreateMainScrollBars() {
  return std::make_unique<TcxControlWindowedScrollBars>(this);
}

void TcxControl::CreateParams(ui::TCreateParams& Params) {
  ui::TCustomControl::CreateParams(Params);
  // Keeps this control's own painting out of the areas of its child windows, which would otherwise
  // be drawn over and flicker.
  Params.Style |= win::WS_CLIPCHILDREN;
}

void TcxControl::CreateWnd() {
  // True for the whole of window creation, including the inherited part, and cleared by the scope
  // guard even if creation throws.
  FCreatingWindow = true;
  rtl::ScopeExit done([this] { FCreatingWindow = false; });
  ui::TCustomControl::CreateWnd();
  // The bars must be in place before InitControl, where a descendant may already rely on them.
  CheckNeedsScrollBars();
  InitControl();
}

void TcxControl::DestroyWindowHandle() {
  ui::TCustomControl::DestroyWindowHandle();
  ui::TControlState state = ControlState();
  // A window destroyed between press and release gets no button-up message, so the clicked state
  // would otherwise carry over to the next window.
  state.Exclude(ui::TControlStateItem::csClicked);
  SetControlState(state);
}

bool TcxControl::IsDesigning() const {
  return ComponentState().contains(rtl::TComponentStateItem::csDesigning);
}
bool TcxControl::IsDestroying() const {
  return ComponentState().contains(rtl::TComponentStateItem::csDestroying);
}
bool TcxControl::IsLoading() const { return ComponentState().contains(rtl::TComponentStateItem::csLoading); }

// With a window this is the control's own canvas; without one it is a screen canvas, made on first
// use, so that measuring does not force a handle. Do not keep the pointer: the screen canvas is
// freed by the first call after the handle exists.
core::TcxCanvas* TcxControl::ActiveCanvas() {
  if (HandleAllocated()) {
    FActiveCanvas.reset();
    return FCanvas.get();
  }
  if (!FActiveCanvas) FActiveCanvas = std::make_unique<core::TcxScreenCanvas>();
  return FActiveCanvas.get();
}

void TcxControl::LookAndFeelChangeHandler(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) {
  if (IsDestroying() || FInDestructor) return;
  LookAndFeelChanged(Sender, AChangedValues);
}

// ---- geometry -------------------------------------------------------------------------------

void TcxControl::SetBorderStyle(TcxControlBorderStyle AValue) {
  if (FBorderStyle == AValue) return;
  FBorderStyle = AValue;
  // The border takes space from the client bounds, so the bars have to be laid out again and the
  // control possibly redrawn.
  BoundsChanged();
}

int TcxControl::GetBorderSize() {
  return FBorderStyle == TcxControlBorderStyle::cxcbsDefault ? LookAndFeelPainter()->BorderSize() : 0;
}

// An explicit FBounds wins if it has a positive width and height. Otherwise the real client area
// is used, or the stored size when there is no window, so asking for the bounds never creates a
// handle.
TRect TcxControl::GetBounds() {
  if (FBounds.right > FBounds.left && FBounds.bottom > FBounds.top) return FBounds;
  if (HandleAllocated()) return ClientRect();
  return TRect{0, 0, Width(), Height()};
}

// Takes the border off all four sides, then each visible bar off its edge. Bounds of 200 by 100
// with a border of 2 and both bars 17 thick give left 2, top 2, right 181, bottom 81. Nothing is
// clamped, so in a very small control right can fall below left.
TRect TcxControl::GetClientBounds() {
  TRect r = Bounds();
  const int border = BorderSize();
  r.left += border; r.top += border; r.right -= border; r.bottom -= border;
  if (HScrollBarVisible()) r.bottom -= HScrollBar()->GetHeight();
  if (VScrollBarVisible()) r.right -= VScrollBar()->GetWidth();
  return r;
}

void TcxControl::Resize() {
  ui::TCustomControl::Resize();
  BoundsChanged();
}

// Bars are updated before the redraw is requested, because their visibility decides ClientBounds,
// which the painting clips to.
void TcxControl::BoundsChanged() {
  UpdateScrollBars();
  if (NeedRedrawOnResize()) Invalidate();
}

// ---- focus, hint, popup menu, fonts --------------------------------------------------------

void TcxControl::FocusChanged() {
  if (FOnFocusChanged) FOnFocusChanged(this);
}

void TcxControl::FontChanged() {
  if (auto* listener = dynamic_cast<IcxLockedStateFontChanged*>(this)) listener->FontChanged(Font());
  // Iterates over a copy, because a listener may add or remove itself in its Changed call, which
  // would invalidate iterators of the member list.
  const std::vector<IcxFontListener*> listeners = FFontListenerList;
  for (IcxFontListener* l : listeners) l->Changed(this, Font());
  Invalidate();
}

// Removes all entries equal to the listener; one that was never added leaves the list as it is.
void TcxControl::RemoveFontListener(IcxFontListener* AListener) {
  FFontListenerList.erase(std::remove(FFontListenerList.begin(), FFontListenerList.end(), AListener),
                          FFontListenerList.end());
}

void TcxControl::SetHintText(const String& AValue) {
  // Kept apart from the live hint, because UpdateStatusHint overwrites that one on each mouse
  // move.
  FOriginalHint = AValue;
  SetHint(AValue);
}

void TcxControl::UpdateStatusHint(const TPoint& APoint) { SetHint(GetStatusHint(APoint)); }

void TcxControl::SetPopupMenu(rtl::TComponent* AValue) {
  // A component that is not a popup menu counts as none, so FPopupMenu holds either a usable menu
  // or null.
  if (!IsPopupMenu(AValue)) AValue = nullptr;
  if (FPopupMenu == AValue) return;
  // The control does not own the menu. It swaps its free notification from the old one to the new
  // one, and Notification clears the field if the menu is destroyed first.
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = AValue;
  if (FPopupMenu) FPopupMenu->FreeNotification(this);
}

void TcxControl::Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) {
  ui::TCustomControl::Notification(AComponent, Operation);
  // Without this the field would keep pointing at a destroyed menu, and the next context menu or
  // key press would use it.
  if (Operation == rtl::TOperation::opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TcxControl::SetParentBackground(bool AValue) {
  // Compared before the inherited setter runs, since afterwards the old value is gone.
  const bool changed = ParentBackground() != AValue;
  ui::TCustomControl::SetParentBackground(AValue);
  if (changed) ParentBackgroundChanged();
}

bool TcxControl::CanFocusOnClick() {
  return !IsDesigning() && FFocusOnClick && MayFocus() && CanFocus() && HandleAllocated() &&
         win::IsWindowVisible(Handle());
}

// Asks more than CanFocus: the parent form must itself be focusable, enabled and visible. A
// control without a parent form is judged on its own answer alone.
bool TcxControl::CanFocusEx() {
  if (!CanFocus()) return false;
  ui::TCustomForm* form = ui::GetParentForm(this);
  return !form || (form->CanFocus() && form->Enabled() && form->Visible());
}

// All three are needed: themes active, a parent to take the background from, and the style flag
// that asks for it.
bool TcxControl::IsTransparentBackground() {
  return cxIsVCLThemesEnabled() && Parent() && ControlStyle().contains(ui::csParentBackground);
}

bool TcxControl::IsInternalControl(ui::TControl* AControl) {
  return FMainScrollBars && FMainScrollBars->IsInternalControl(AControl);
}

void TcxControl::SystemInfoChanged(win::UINT) {
  // Ends up in CMNCSizeChanged, which checks the bar sizes again. The notify form does not wait
  // for the answer when the window belongs to another thread.
  if (HandleAllocated()) win::SendNotifyMessageW(Handle(), CM_NCSIZECHANGED, 0, 0);
}

// The bars' area shows an arrow even at design time. Returning crDefault makes WMSetCursor hand
// the message to the inherited handling.
ui::TCursor TcxControl::GetCurrentCursor(int X, int Y) {
  if (IsScrollBarsArea(TPoint{X, Y})) return ui::crArrow;
  if (IsDesigning()) return ui::crDefault;
  return Cursor();
}

TPoint TcxControl::GetMouseCursorClientPos() { return ui::TControl::ScreenToClient(core::GetMouseCursorPos()); }

// ---- painting -------------------------------------------------------------------------------

void TcxControl::InvalidateRect(const TRect& R, bool EraseBackground) {
  if (HandleAllocated()) win::InvalidateRect(Handle(), &R, EraseBackground);
}

void TcxControl::InvalidateRgn(gdi::HRGN ARegion, bool EraseBackground) {
  // A null region must stop here: Windows reads it as a request to invalidate the whole client
  // area.
  if (!HandleAllocated() || !ARegion) return;
  win::RECT box{};
  if (gdi::GetRgnBox(ARegion, &box) == gdi::NULLREGION) return;
  win::InvalidateRgn(Handle(), ARegion, EraseBackground);
}

// Marks the control and its child windows for a later repaint and paints nothing itself;
// UpdateWithChildren is the call that paints at once what is already marked.
void TcxControl::InvalidateWithChildren() {
  if (HandleAllocated())
    win::RedrawWindow(Handle(), nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_ALLCHILDREN);
}

void TcxControl::UpdateWithChildren() {
  if (HandleAllocated())
    win::RedrawWindow(Handle(), nullptr, nullptr, win::RDW_UPDATENOW | win::RDW_ALLCHILDREN);
}

// Moves the pixels inside AScrollRect and marks the strip they uncover for erasing and repainting.
// Child windows stay where they are, since the flag that scrolls them is not passed.
void TcxControl::ScrollWindow(int DX, int DY, const TRect& AScrollRect) {
  if (!HandleAllocated()) return;
  win::ScrollWindowEx(Handle(), DX, DY, &AScrollRect, nullptr, nullptr, nullptr,
                      win::SW_INVALIDATE | win::SW_ERASE);
}

void TcxControl::InvalidateControl(ui::TWinControl* AControl, bool ANeedInvalidateSelf,
                                   bool ANeedInvalidateChildren) {
  if (!AControl->HandleAllocated()) return;
  // A WParam of 1 tells a parent of this class not to invalidate itself, only to pass the request
  // on to its own parent. The notice so climbs the parent chain without repainting each level.
  if (AControl->Parent()) AControl->Parent()->Perform(ui::CM_INVALIDATE, 1, 0);
  if (!ANeedInvalidateSelf) return;
  // An opaque control fills its whole area itself, so erasing the background first would only
  // cause flicker.
  win::InvalidateRect(AControl->Handle(), nullptr, !AControl->ControlStyle().contains(ui::csOpaque));
  if (!ANeedInvalidateChildren) return;
  // A child is redrawn only if something of this control can show through it: it reports
  // transparent regions, or it is a windowed child that is not opaque or uses the parent's
  // background.
  for (int i = 0; i < AControl->ControlCount(); ++i) {
    ui::TControl* child = AControl->Controls(i);
    bool needs = false;
    if (auto* transparent = dynamic_cast<IcxTransparentControl*>(child))
      needs = transparent->IsTransparentRegionsPresent();
    else if (dynamic_cast<ui::TWinControl*>(child))
      needs = !child->ControlStyle().contains(ui::csOpaque) || child->ControlStyle().contains(ui::csParentBackground);
    if (needs) child->Invalidate();
  }
}

void TcxControl::PostMouseMove(const TPoint& AMousePos) {
  // While any window of this thread has the mouse captured, a made-up move could disturb the drag
  // or press in progress, so none is posted.
  if (!HandleAllocated() || win::GetCapture()) return;
  // The zero WParam reports no buttons or modifier keys as held.
  win::PostMessageW(Handle(), win::WM_MOUSEMOVE, 0, win::MAKELPARAM(AMousePos.x, AMousePos.y));
}

void TcxControl::PostMouseMove() { PostMouseMove(GetMouseCursorClientPos()); }

bool TcxControl::IsDoubleBufferedNeeded() { return DoubleBuffered() || core::IsWinSevenOrLater; }

void TcxControl::WMPaint(ui::TMessage& Message) {
  // A device context in WParam means the caller wants the picture there, so it is painted
  // directly. Otherwise the paint goes through the buffered route if double buffering applies.
  if (Message.WParam || !IsDoubleBufferedNeeded()) StandardPaintHandler(Message);
  else dxBufferedPaintControl(this);
}

void TcxControl::StandardPaintHandler(ui::TMessage& Message) {
  core::TcxRegion region;
  win::PAINTSTRUCT ps;
  gdi::HDC dc = reinterpret_cast<gdi::HDC>(Message.WParam);
  const bool own = dc == nullptr;
  if (own) {
    // The update region has to be read before BeginPaint, which validates the window and leaves
    // the region empty.
    const bool hasClip = dxGetUpdateRgn(this, region.Handle());
    dc = win::BeginPaint(Handle(), &ps);
    if (hasClip) gdi::ExtSelectClipRgn(dc, region.Handle(), gdi::RGN_AND);
  }
  rtl::ScopeExit endPaint([&] {
    // EndPaint answers BeginPaint alone, so a context passed in by the caller is left open. The
    // handle is checked because painting code may have destroyed the window.
    if (own && HandleAllocated()) win::EndPaint(Handle(), &ps);
  });
  if (!dc) return;
  // Children without a window of their own are drawn on this control's surface by PaintControls.
  // They are gathered here so that the background need not be drawn beneath the opaque ones.
  std::vector<ui::TControl*> graphicChildren;
  for (int i = 0; i < ControlCount(); ++i)
    if (!dynamic_cast<ui::TWinControl*>(Controls(i))) graphicChildren.push_back(Controls(i));
  if (graphicChildren.empty()) {
    PaintWindow(dc);
  } else {
    // The guard restores the clip region at the end of this block, before PaintControls runs. If
    // the exclusions were still in force there, the opaque children would be clipped out of their
    // own rectangles.
    const int saved = gdi::SaveDC(dc);
    rtl::ScopeExit restore([&] { gdi::RestoreDC(dc, saved); });
    bool covered = false;
    for (ui::TControl* child : graphicChildren) {
      const bool shown = child->Visible();
      // A hidden or non-opaque child leaves its area to be painted by this control, because the
      // background shows there.
      if (!child->ControlStyle().contains(ui::csOpaque) || !shown) continue;
      const TRect r = child->BoundsRect();
      // An empty remaining region means the opaque children hide all that needed painting, so the
      // control's own painting can be skipped.
      if (gdi::ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom) == gdi::NULLREGION) {
        covered = true;
        break;
      }
    }
    if (!covered) PaintWindow(dc);
  }
  PaintControls(dc, nullptr);
}

void TcxControl::PaintWindow(win::HDC DC) {
  // Properties are still being read from the stream, so a paint now would show a half-configured
  // control.
  if (IsLoading()) return;
  ui::TCustomControl::PaintWindow(DC);
}

void TcxControl::Paint() {
  if (IsLoading()) return;
  // In a locked state a stored picture is shown in place of live content, and DoPaint is not
  // reached at all.
  if (auto* locked = dynamic_cast<IcxLockedStatePaint*>(this)) {
    if (core::TcxBitmap* image = locked->GetImage()) {
      const TRect client = ClientRect();
      if (locked->GetTopmostControl() == this) {
        Canvas()->StretchDraw(client, image);
      } else {
        ui::TWinControl* top = locked->GetTopmostControl();
        // The picture covers the topmost locked control, so this control copies just its own part.
        // With its origin at 40, 25 inside the topmost one and a client area of 100 by 50, the
        // source is left 40, top 25, right 140, bottom 75.
        const TPoint origin = top->ScreenToClient(ClientToScreen(TPoint{0, 0}));
        Canvas()->CopyRect(client, image->Canvas(),
                           TRect{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom});
      }
      return;
    }
  }
  FCanvas->BeginPaint();
  // Pairs with BeginPaint even when drawing throws, so the canvas is not left in its painting
  // state.
  rtl::ScopeExit end([this] { FCanvas->EndPaint(); });
  DoPaint();
}

// Draws the frame parts first and narrows the clip step by step: bars, border, inside of the
// border, then ClientBounds. A descendant should draw its content after calling this, when the
// clip protects bars and border.
void TcxControl::DoPaint() {
  DrawScrollBars(FCanvas.get());
  if (FBorderStyle == TcxControlBorderStyle::cxcbsDefault) {
    DrawBorder(FCanvas.get());
    TRect r = Bounds();
    const int border = BorderSize();
    r.left += border; r.top += border; r.right -= border; r.bottom -= border;
    FCanvas->IntersectClipRect(r);
  }
  // Has to follow the bars, which lie outside ClientBounds and would be clipped away.
  SetPaintRegion();
  UpdateInternalControlsState();
}

void TcxControl::DrawBorder(core::TcxCanvas* ACanvas) { LookAndFeelPainter()->DrawBorder(ACanvas, Bounds()); }

void TcxControl::SetPaintRegion() { FCanvas->IntersectClipRect(ClientBounds()); }

void TcxControl::WMEraseBkgnd(ui::TMessage& Message) {
  const bool toMemory = cxIsDrawToMemory(Message);
  if (toMemory || HasBackground()) {
    // When double buffering applies, the window itself is not erased here, which avoids a flash of
    // background before the finished picture appears. A request that draws to memory still gets
    // its background.
    if (toMemory || !IsDoubleBufferedNeeded()) EraseBackground(reinterpret_cast<gdi::HDC>(Message.WParam));
    // A nonzero result tells Windows that the background is dealt with, even if the erase was
    // skipped above; zero leaves it marked as still to be erased.
    Message.Result = 1;
  } else {
    Message.Result = 0;
  }
}

void TcxControl::EraseBackground(gdi::HDC DC) {
  if (IsLoading()) return;
  core::TcxPaintCanvas* canvas = core::cxPaintCanvas();
  canvas->BeginPaint(DC);
  rtl::ScopeExit end([canvas] { canvas->EndPaint(); });
  EraseBackground(canvas, ClientRect());
}

void TcxControl::EraseBackground(core::TcxCanvas* ACanvas, const TRect& ARect) {
  // A transparent control shows what its parent draws behind it, so its own brush is not used.
  if (IsTransparentBackground()) {
    core::cxDrawTransparentControlBackground(this, ACanvas, ARect);
    return;
  }
  ACanvas->Brush()->Assign(Brush());
  ACanvas->Canvas()->FillRect(ARect);
}

void TcxControl::WMNCPaint(ui::TMessage& Message) {
  // The class-qualified call goes past this class's Dispatch, which would otherwise lead straight
  // back here. The standard frame is drawn first, and the control's own parts go over it.
  ui::TCustomControl::Dispatch(&Message);
  if (!HasNonClientArea() || !HandleAllocated()) return;
  win::DWORD flags = win::DCX_WINDOW | win::DCX_CACHE | win::DCX_CLIPSIBLINGS | win::DCX_VALIDATE;
  gdi::HRGN region = nullptr;
  // A WParam of 1 stands for the whole frame and is no region handle; 0 is treated alike. Any
  // other value is a region that the painting is limited to.
  if (Message.WParam != 1 && Message.WParam != 0) {
    // A copy: the context takes the region it is given.
    region = gdi::CreateRectRgn(0, 0, 0, 0);
    gdi::CombineRgn(region, reinterpret_cast<gdi::HRGN>(Message.WParam), nullptr, gdi::RGN_COPY);
    flags |= win::DCX_INTERSECTRGN;
  }
  gdi::HDC dc = win::GetDCEx(Handle(), region, flags);
  rtl::ScopeExit release([&] { win::ReleaseDC(Handle(), dc); });
  DoNCPaint(dc);
  Message.Result = 0;
}

// Works in window coordinates, where the client area starts at an offset. The clip leaves just a
// band around the client area, as wide as GetClientOffsets says. A client of 100 by 80 at offset
// 3, 3 gives an inner rectangle of 3, 3, 103, 83; with widths of 1 the band reaches out to 2, 2,
// 104, 84.
void TcxControl::DoNCPaint(gdi::HDC AWindowDC) {
  const int saved = gdi::SaveDC(AWindowDC);
  rtl::ScopeExit restore([&] { gdi::RestoreDC(AWindowDC, saved); });
  const TPoint offset = core::cxGetClientOffset(Handle());
  const TRect client = ClientRect();
  const TRect inner{client.left + offset.x, client.top + offset.y, client.right + offset.x, client.bottom + offset.y};
  gdi::ExcludeClipRect(AWindowDC, inner.left, inner.top, inner.right, inner.bottom);
  const TRect widths = GetClientOffsets();
  gdi::IntersectClipRect(AWindowDC, inner.left - widths.left, inner.top - widths.top, inner.right + widths.right,
                         inner.bottom + widths.bottom);
  const TRect window = core::cxGetWindowBounds(Handle());
  // The bitmap spans the whole window, so PaintNonClientArea can use plain window coordinates. The
  // clip set above decides which of its pixels reach the screen, in a single copy.
  core::TcxBitmap bitmap(window.right - window.left, window.bottom - window.top, ui::pf32bit);
  PaintNonClientArea(bitmap.cxCanvas());
  gdi::BitBlt(AWindowDC, 0, 0, bitmap.Width(), bitmap.Height(), bitmap.Canvas()->Handle(), 0, 0, gdi::SRCCOPY);
}

// Reached from WM_NCCALCSIZE through a posted message and from SystemInfoChanged. It measures the
// bars that follow system sizes and lays the control out again once if any of them changed.
void TcxControl::CMNCSizeChanged(ui::TMessage&) {
  if (!NeedsScrollBars() || !FMainScrollBars) return;
  bool changed = false;
  const TScrollStyle which = GetSystemSizeScrollBars();
  // CheckSize stands before the "or" so that it runs in any case; the other way round, a change in
  // the first bar would skip the check of the second.
  if (which == TScrollStyle::ssHorizontal || which == TScrollStyle::ssBoth)
    changed = FMainScrollBars->CheckSize(TScrollBarKind::sbHorizontal) || changed;
  if (which == TScrollStyle::ssVertical || which == TScrollStyle::ssBoth)
    changed = FMainScrollBars->CheckSize(TScrollBarKind::sbVertical) || changed;
  if (changed) BoundsChanged();
}

// ---- the window procedure -------------------------------------------------------------------

TPoint TcxControl::MessagePos(const ui::TMessage& Message) {
  // Messages hold 16-bit coordinates: a control larger than that reads the
  // cursor instead.
  if (Width() > 32768 || Height() > 32768) return GetMouseCursorClientPos();
  // The signed macros matter: while the mouse is captured, positions left of or above the control
  // are negative.
  return TPoint{win::GET_X_LPARAM(Message.LParam), win::GET_Y_LPARAM(Message.LParam)};
}

void TcxControl::WndProc(ui::TMessage& Message) {
  // Gestures and the bars' manager look at the message before anything else; one they handle gets
  // neither the normal processing nor AfterProcessing.
  if (CanProcessScrollEvents(Message)) {
    if (IsGestureHelperMessage(Message)) return;
    if (FScrollBarsManager && FScrollBarsManager->HandleMessage(Message)) return;
  }
  ControlLink link(this);
  // Copied now, because handlers receive the message by reference and could change it before the
  // after-processing chooses its case.
  const win::UINT msg = Message.Msg;
  auto process = [&] {
    if ((msg == win::WM_LBUTTONDOWN || msg == win::WM_LBUTTONDBLCLK) &&
        ((IsDesigning() && GetDesignHitTest(MessagePos(Message).x, MessagePos(Message).y, {ui::ssLeft})) ||
         (!IsDesigning() && DragMode() == ui::dmAutomatic))) {
      // Past the inherited procedure, whose automatic drag start would run
      // before ours.
      ui::TControlState state = ControlState();
      // The inherited procedure would set this state around a left press. As it is bypassed, the
      // flag is set and cleared by hand, and cleared only if the handler left the control alive.
      SetControlState(state + ui::TControlStateItem::csLButtonDown);
      Dispatch(&Message);
      if (link.Alive()) {
        state = ControlState();
        state.Exclude(ui::TControlStateItem::csLButtonDown);
        SetControlState(state);
      }
      return;
    }
    if (msg == win::WM_KEYDOWN || msg == win::WM_SYSKEYDOWN || msg == win::WM_KEYUP) {
      // The window system hands keys straight to the focused window: the
      // control's CN_ handlers get the first look (popup-menu short-cuts, the
      // drag object), as the class library's key preprocessing would give
      // them, and a key they take goes no further.
      Message.Result = Perform(ui::CN_BASE + msg, Message.WParam, Message.LParam);
      if (Message.Result != 0 || !link.Alive()) return;
    }
    // Stays true through the handling of the release, including handlers called from it, and is
    // cleared in AfterProcessing.
    if (msg == win::WM_RBUTTONUP) FMouseRightButtonReleased = true;
    const bool releasing = msg == win::WM_LBUTTONUP;
    // The inherited handling gives up the capture before MouseUp is called. Without this flag
    // WMCaptureChanged would take that for a lost capture and cancel the drag, instead of letting
    // MouseUp finish it as accepted.
    if (releasing) FReleasingCaptureOnMouseUp = true;
    rtl::ScopeExit released([&] {
      if (releasing && link.Alive()) FReleasingCaptureOnMouseUp = false;
    });
    ui::TCustomControl::WndProc(Message);
  };
  // The after-processing runs however the message ends; an exception it
  // raises goes on to the application's handler like any other (never from
  // a destructor, where it would end the process).
  try {
    process();
  } catch (...) {
    // Nothing may be touched if the handler destroyed the control before throwing; in that case
    // the error just passes on.
    if (link.Alive() && !IsDestroying()) {
      try {
        AfterProcessing(Message, msg);
      } catch (...) {
        // The first error is the one to report.
      }
    }
    throw;
  }
  if (link.Alive() && !IsDestroying()) AfterProcessing(Message, msg);
}

// Runs after the message has been fully handled, so focus and capture already have their new
// values. FocusEnter and FocusLeave come before the general FocusChanged notice.
void TcxControl::AfterProcessing(ui::TMessage& Message, win::UINT AMsg) {
  switch (AMsg) {
    case win::WM_SETFOCUS:
      FocusEnter();
      FocusChanged();
      break;
    case win::WM_KILLFOCUS:
      FocusLeave();
      FocusChanged();
      break;
    case win::WM_RBUTTONUP: FMouseRightButtonReleased = false; break;
    default:
      if (isMouseDownMessage(AMsg)) {
        // These are the coordinates of the original message, without the correction MouseDown
        // makes when focusing has moved the control.
        const TPoint p = MessagePos(Message);
        AfterMouseDown(buttonOf(AMsg), p.x, p.y);
      }
  }
}

void TcxControl::Dispatch(void* message) {
  auto& m = *static_cast<ui::TMessage*>(message);
  switch (m.Msg) {
    case win::WM_PAINT:
      // Comes before any painting, for Paint may draw from that picture; the erase case does the
      // same.
      cxKeepLockedStateImage(this);
      WMPaint(m);
      return;
    case win::WM_ERASEBKGND:
      cxKeepLockedStateImage(this);
      WMEraseBkgnd(m);
      return;
    case win::WM_NCCALCSIZE:
      ui::TCustomControl::Dispatch(message);
      // Posted, not sent, because the frame is still being calculated. The bar check may change
      // the layout, which has to wait until this message is finished.
      if (HandleAllocated()) win::PostMessageW(Handle(), CM_NCSIZECHANGED, 0, 0);
      return;
    case win::WM_NCPAINT: WMNCPaint(m); return;
    case win::WM_PRINT:
      ui::TCustomControl::Dispatch(message);
      // The inherited handling prints first; the control's own frame is added if the caller asked
      // for the non-client area.
      if ((m.LParam & win::PRF_NONCLIENT) && HasNonClientArea()) DoNCPaint(reinterpret_cast<gdi::HDC>(m.WParam));
      return;
    case win::WM_SETCURSOR: WMSetCursor(m); return;
    case win::WM_CONTEXTMENU: WMContextMenu(m); return;
    case win::WM_GETDLGCODE: WMGetDlgCode(m); return;
    case win::WM_CANCELMODE:
      ui::TCustomControl::Dispatch(message);
      // An outside cancel counts as a refused drag. The drag ends first, and then the pressed
      // state and the capture are let go.
      FinishDragAndDrop(false);
      DoCancelMode();
      return;
    case ui::CM_COLORCHANGED:
      ColorChanged();
      ui::TCustomControl::Dispatch(message);
      return;
    case ui::CM_CURSORCHANGED:
      CursorChanged();
      ui::TCustomControl::Dispatch(message);
      return;
    case ui::CM_FONTCHANGED:
      ui::TCustomControl::Dispatch(message);
      // Follows the inherited handling, so that listeners are told after the base class has
      // reacted to the new font. Colour and cursor changes are announced in the opposite order.
      FontChanged();
      return;
    case ui::CM_TEXTCHANGED:
      ui::TCustomControl::Dispatch(message);
      TextChanged();
      return;
    case ui::CM_VISIBLECHANGED:
      ui::TCustomControl::Dispatch(message);
      VisibleChanged();
      return;
    case ui::CM_INVALIDATE:
      // WParam 0 means redraw this control too, while 1 merely forwards the notice upwards. Child
      // controls are included only if the control redraws itself on resize.
      if (HandleAllocated() && !IsDestroying()) InvalidateControl(this, m.WParam == 0, NeedRedrawOnResize());
      return;
    case ui::CM_DESIGNHITTEST:
      ui::TCustomControl::Dispatch(message);
      // A hit already claimed by the inherited handling stands; the control's own test can only
      // add hits.
      if (m.Result == 0) {
        const TPoint p = MessagePos(m);
        m.Result = GetDesignHitTest(p.x, p.y, ui::KeyboardStateToShiftState()) ? 1 : 0;
      }
      return;
    case ui::CM_MOUSEENTER:
      ui::TCustomControl::Dispatch(message);
      // LParam carries the child the mouse entered, or is null for the control itself. MouseEnter
      // then ignores the children.
      MouseEnter(m.LParam ? reinterpret_cast<ui::TControl*>(m.LParam) : this);
      return;
    case ui::CM_MOUSELEAVE:
      ui::TCustomControl::Dispatch(message);
      MouseLeave(m.LParam ? reinterpret_cast<ui::TControl*>(m.LParam) : this);
      return;
    case CM_NCSIZECHANGED: CMNCSizeChanged(m); return;
    case ui::CN_KEYDOWN: CNKeyDown(m); return;
    case ui::CN_KEYUP: CNKeyUp(m); return;
    case win::WM_CAPTURECHANGED: WMCaptureChanged(m); return;
    case ui::CN_SYSKEYDOWN:
      if (IsMenuKey(m)) {
        m.Result = 1;
        return;
      }
      ui::TCustomControl::Dispatch(message);
      return;
    default: ui::TCustomControl::Dispatch(message);
  }
}

void TcxControl::DefaultHandler(void* message) {
  // Runs for keys that no handler took. The application window is offered them first, and a
  // nonzero answer ends the matter before the default window procedure sees them.
  if (TcxControlDefaultHandlerHelper::Process(*static_cast<ui::TMessage*>(message))) return;
  ui::TCustomControl::DefaultHandler(message);
}

bool TcxControlDefaultHandlerHelper::Process(ui::TMessage& Message) {
  if (Message.Msg != win::WM_KEYDOWN && Message.Msg != win::WM_SYSKEYDOWN) return false;
  return win::SendMessageW(ui::Application->Handle(), CM_APPDEFAULTKEYDOWN, Message.WParam, Message.LParam) != 0;
}

namespace {
// Not owned: whoever sets the hook has to reset it to null before destroying the object. Null
// means that no checker is present.
IdxSpellCheckerPopupHook* spellCheckerPopupHook = nullptr;
}  // namespace

IdxSpellCheckerPopupHook* dxSpellCheckerPopupHook() { return spellCheckerPopupHook; }
void dxSetSpellCheckerPopupHook(IdxSpellCheckerPopupHook* AHook) { spellCheckerPopupHook = AHook; }

// ---- mouse and keyboard ---------------------------------------------------------------------

void TcxControl::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  // Stored before anything can return early, since IsMouseInPressedArea measures the drag
  // threshold from this point.
  FMouseDownPos = TPoint{X, Y};
  ControlLink link(this);
  // Evaluated on the way out, on each return path, because the capture may be dropped during the
  // method. The pressed flag is set only if the capture is still held at the end.
  rtl::ScopeExit pressed([&] {
    if (link.Alive() && MouseCapture()) FMouseButtonPressed = true;
  });
  // The second press of a double click does not take the focus again; the first one has already
  // settled it.
  if (CanFocusOnClick(X, Y) && !Shift.contains(ui::ssDouble)) {
    const TRect before = BoundsRect();
    FActivateType = TcxControlActivateType::atByMouse;
    {
      rtl::ScopeExit reset([&] {
        // SetFocus can run handlers that destroy the control, so the reset asks the link before
        // writing to a member.
        if (link.Alive()) FActivateType = TcxControlActivateType::atOther;
      });
      SetFocus();
    }
    if (!link.Alive()) return;
    ui::TCustomForm* form = ui::GetParentForm(this);
    // The form may already count this control as active while the window itself lacks the focus;
    // the focus is then set directly.
    if (form && form->ActiveControl() == this && !Focused() && HandleAllocated()) win::SetFocus(Handle());
    // If the focus was refused, for instance by another control's validation, the click is
    // abandoned: the capture is released and no press is reported.
    if (!Focused() && !AllowDragAndDropWithoutFocus()) {
      SetMouseCapture(false);
      return;
    }
    if (UpdateMousePositionIfControlMoved()) {
      // Taking the focus may have moved the control under a mouse that stood still. If its left
      // edge went from 10 to 30, an X of 50 becomes 30, which is the same point on the screen.
      const TRect after = BoundsRect();
      X -= after.left - before.left;
      Y -= after.top - before.top;
    }
  }
  if (!FFinishingDragAndDrop) {
    if (Button == ui::mbLeft && !Shift.contains(ui::ssDouble) && StartDragAndDrop(TPoint{X, Y})) {
      // Some drag objects start at the press. The others wait in ddsStarting until MouseMove sees
      // the mouse leave the pressed area.
      if (DragAndDropObject()->ImmediateStart()) BeginDragAndDrop();
      else SetDragAndDropState(TcxDragAndDropState::ddsStarting);
    } else {
      // A press that starts no drag also ends one that may still be pending from before.
      FinishDragAndDrop(false);
    }
  }
  if (!link.Alive()) return;
  BeforeMouseDown(Button, Shift, X, Y);
  if (!link.Alive()) return;
  ui::TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TcxControl::MouseMove(ui::TShiftState Shift, int X, int Y) {
  ui::TCustomControl::MouseMove(Shift, X, Y);
  // BeginDragAndDrop switches the state to ddsInProcess, so the move that crosses the threshold is
  // also passed on as the first drag step below.
  if (FDragAndDropState == TcxDragAndDropState::ddsStarting && !IsMouseInPressedArea(X, Y)) BeginDragAndDrop();
  if (FDragAndDropState == TcxDragAndDropState::ddsInProcess) {
    // Whether the position is accepted matters to the drag object alone; the answer is not used
    // here.
    bool accepted = false;
    DragAndDrop(TPoint{X, Y}, accepted);
  }
  UpdateStatusHint(TPoint{X, Y});
}

void TcxControl::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  FMouseButtonPressed = false;
  // Releasing the button is what accepts a drag. This comes before the inherited call, so an
  // OnMouseUp handler no longer sees a drag in progress.
  CancelMouseOperations();
  ui::TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TcxControl::CancelMouseOperations() {
  FinishDragAndDrop(true);
  SetMouseCaptureObject(nullptr);
}

// ---- internal drag and drop ------------------------------------------------------------------

namespace {
TcxDragAndDropObject* createBaseDragAndDropObject(TcxControl* AControl) {
  return rtl::Create<TcxDragAndDropObject>(AControl);
}
}  // namespace

// Created on first use and released by DoFinishDragAndDrop, so each drag works with a fresh
// object. The control keeps ownership of the returned pointer.
TcxDragAndDropObject* TcxControl::DragAndDropObject() {
  if (!FDragAndDropObject) FDragAndDropObject.reset(CreateDragAndDropObject());
  return FDragAndDropObject.get();
}

TcxDragAndDropObject* TcxControl::CreateDragAndDropObject() { return GetDragAndDropObjectClass()(this); }

TcxDragAndDropObjectClass TcxControl::GetDragAndDropObjectClass() {
  return FDragAndDropObjectClass ? FDragAndDropObjectClass : &createBaseDragAndDropObject;
}

void TcxControl::SetDragAndDropState(TcxDragAndDropState Value) {
  if (FDragAndDropState == Value) return;
  FDragAndDropState = Value;
  // Dropping to ddsNone outside FinishDragAndDrop also clears the pressed state and the capture
  // holder. During a finish this is left out, because EndDragAndDrop does its own clean-up.
  if (Value == TcxDragAndDropState::ddsNone && !FFinishingDragAndDrop) DoCancelMode();
}

void TcxControl::BeginDragAndDrop() {
  // The object is told first, while the state is not yet ddsInProcess. The cursor is saved so that
  // EndDragAndDrop can put it back.
  DragAndDropObject()->DoBeginDragAndDrop();
  SetMouseCapture(true);
  if (ui::TScreen* screen = ui::ScreenInstance()) FDragAndDropPrevCursor = screen->Cursor();
  SetDragAndDropState(TcxDragAndDropState::ddsInProcess);
}

void TcxControl::DragAndDrop(const TPoint& P, bool& Accepted) { DragAndDropObject()->DoDragAndDrop(P, Accepted); }

void TcxControl::EndDragAndDrop(bool Accepted) {
  // The state changes before the capture is released, so the WM_CAPTURECHANGED that follows finds
  // no drag to cancel. The object hears of the end last, when cursor and capture are already
  // restored.
  SetDragAndDropState(TcxDragAndDropState::ddsNone);
  if (ui::TScreen* screen = ui::ScreenInstance()) screen->SetCursor(FDragAndDropPrevCursor);
  SetMouseCapture(false);
  SetMouseCaptureObject(nullptr);
  DragAndDropObject()->DoEndDragAndDrop(Accepted);
}

// Only a drag that really ran gets its end call; one still waiting in ddsStarting merely returns
// to ddsNone. The object is dropped either way.
void TcxControl::DoFinishDragAndDrop(bool Accepted) {
  if (FDragAndDropState == TcxDragAndDropState::ddsInProcess) EndDragAndDrop(Accepted);
  else SetDragAndDropState(TcxDragAndDropState::ddsNone);
  FDragAndDropObject.reset();
}

void TcxControl::FinishDragAndDrop(bool Accepted) {
  // Ending a drag changes the capture and can run handlers that lead back here. The flag makes the
  // nested call do nothing, so the drag ends once.
  if (FFinishingDragAndDrop) return;
  FFinishingDragAndDrop = true;
  rtl::ScopeExit done([this] { FFinishingDragAndDrop = false; });
  DoFinishDragAndDrop(Accepted);
}

void TcxControl::WMCaptureChanged(ui::TMessage& Message) {
  ui::TCustomControl::Dispatch(&Message);
  const auto to = reinterpret_cast<win::HWND>(Message.LParam);
  // Loss of the capture cancels a drag, except in the normal release at button-up, which MouseUp
  // completes.
  if (FDragAndDropState == TcxDragAndDropState::ddsNone || FReleasingCaptureOnMouseUp) return;
  if (HandleAllocated() && to == Handle()) return;
  FinishDragAndDrop(false);
}

void TcxControl::AfterMouseDown(ui::TMouseButton AButton, int X, int Y) {
  // A capture that is still held shows that the press was not abandoned by MouseDown or ended by a
  // handler.
  if (DragMode() == ui::dmAutomatic && AButton == ui::mbLeft && MouseCapture() &&
      (!IsDesigning() || AllowAutoDragAndDropAtDesignTime(X, Y, {})) && CanDrag(X, Y)) {
    const TPoint p = ClientToScreen(TPoint{X, Y});
    // The drag begins only once the detection reports a real drag, so a plain click stays a click.
    // The first argument makes it start at once, with no further threshold.
    if (cxDragDetect(Handle(), p) == TcxDragDetect::ddDrag) BeginDrag(true, -1);
  }
  if (AButton == ui::mbMiddle && NeedsScrollBars())
    cxProcessControlScrollingOnMiddleButton(this, HScrollBarVisible(), VScrollBarVisible(),
                                            TcxScrollContentProc::bind<&TcxControl::ScrollContent>(this),
                                            FIsScrollingContent);
}

void TcxControl::SetMouseCaptureObject(rtl::TObject* AValue) {
  rtl::TObject* current = MouseCaptureObject();
  // A holder that has gone still has its capture to give back.
  if (current == AValue && (AValue != nullptr || FMouseCaptureLink == nullptr)) return;
  // The old holder is told to cancel before the link to it is replaced. A holder that has been
  // destroyed reads as null here and is skipped.
  if (auto* old = dynamic_cast<IcxMouseCaptureObject*>(current)) old->DoCancelMode();
  const bool hadCapture = MouseCapture();
  core::cxRemoveObjectLink(FMouseCaptureLink);
  FMouseCaptureLink = core::cxAddObjectLink(AValue);
  SetMouseCapture(AValue != nullptr);
  // If clearing the holder also took away the capture while a drag was waiting to start, the drag
  // can no longer follow the mouse. The control then sends itself a cancel, which returns the
  // state to ddsNone.
  if (hadCapture && !MouseCapture() && FDragAndDropState == TcxDragAndDropState::ddsStarting &&
      CanCancelDragStartOnCaptureObjectClear() && HandleAllocated())
    win::SendMessageW(Handle(), win::WM_CANCELMODE, 0, 0);
}

void TcxControl::DoCancelMode() {
  FMouseButtonPressed = false;
  SetMouseCaptureObject(nullptr);
}

void TcxControl::MouseEnter(ui::TControl* AControl) {
  if (AControl == this || AControl == nullptr) DoMouseEnter();
}

void TcxControl::MouseLeave(ui::TControl* AControl) {
  if (AControl == this || AControl == nullptr) DoMouseLeave();
}

// The counter is either 0 or 1, so repeated enter messages fire the event once, and each leave
// event answers an earlier enter.
void TcxControl::DoMouseEnter() {
  if (FMouseEnterCounter != 0) return;
  FMouseEnterCounter = 1;
  if (FOnMouseEnter) FOnMouseEnter(this);
}

void TcxControl::DoMouseLeave() {
  if (FMouseEnterCounter != 1) return;
  FMouseEnterCounter = 0;
  if (FOnMouseLeave) FOnMouseLeave(this);
}

// Both distances must be below the threshold. With a threshold of 5, moving 4 pixels is still a
// press and 5 pixels in either direction is a drag.
bool TcxControl::IsMouseInPressedArea(int X, int Y) {
  const int threshold = ui::Mouse()->DragThreshold();
  return std::abs(X - FMouseDownPos.x) < threshold && std::abs(Y - FMouseDownPos.y) < threshold;
}

// With automatic dragging, a position beyond the threshold belongs to a drag and is no click. In
// other drag modes any position is accepted.
bool TcxControl::AcceptMousePosForClick(int X, int Y) {
  return !(DragMode() == ui::dmAutomatic && !IsMouseInPressedArea(X, Y));
}

// Answers true when the control wants the mouse at design time: during a drag, while a button is
// held, or over the bars. Otherwise the designer keeps the mouse.
bool TcxControl::GetDesignHitTest(int X, int Y, ui::TShiftState) {
  return FDragAndDropState != TcxDragAndDropState::ddsNone || FMouseButtonPressed || IsScrollBarsArea(TPoint{X, Y});
}

TcxMouseWheelScrollingKind TcxControl::GetMouseWheelScrollingKind() {
  return VScrollBarVisible() ? TcxMouseWheelScrollingKind::mwskVertical : TcxMouseWheelScrollingKind::mwskNone;
}

bool TcxControl::IsMouseWheelHandleNeeded(ui::TShiftState, int, const TPoint&) {
  return GetMouseWheelScrollingKind() != TcxMouseWheelScrollingKind::mwskNone;
}

// Collects small wheel steps until they add up to a full notch of 120. Three steps of 40 scroll
// once, at the third. The clamp keeps a single large message from counting as more than one notch.
bool TcxControl::DoMouseWheel(ui::TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (ui::TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!IsMouseWheelHandleNeeded(Shift, WheelDelta, MousePos)) return false;
  WheelDelta = std::clamp(WheelDelta, -win::WHEEL_DELTA, win::WHEEL_DELTA);
  // Opposite signs (or an empty sum) restart the sum.
  if (WheelDelta * FMouseWheelAccumulator < 1) FMouseWheelAccumulator = WheelDelta;
  else FMouseWheelAccumulator += WheelDelta;
  if (std::abs(FMouseWheelAccumulator) > 119) {
    const int delta = FMouseWheelAccumulator;
    // Cleared before the scrolling, which may run handlers. Any excess is dropped: two steps of 80
    // pass on 160 and leave 0.
    FMouseWheelAccumulator = 0;
    InternalMouseWheel(Shift, delta, MousePos);
  }
  // A partial step counts as handled too, so that it is not passed on to another control.
  return true;
}

// Uses the sign of the delta alone, so 160 scrolls as far as 120. A positive delta means up or
// left.
bool TcxControl::InternalMouseWheel(ui::TShiftState, int WheelDelta, const TPoint&) {
  const TcxMouseWheelScrollingKind kind = GetMouseWheelScrollingKind();
  if (kind == TcxMouseWheelScrollingKind::mwskNone) return false;
  const int lines = ui::Mouse()->WheelScrollLines();
  // The system reports -1 when the wheel is set to scroll a page at a time.
  if (lines == -1) {
    int scratch = 0;  // page codes do not read the position
    Scroll(TScrollBarKind::sbVertical, WheelDelta >= 0 ? ui::scPageUp : ui::scPageDown, scratch);
    return true;
  }
  const bool horizontal = kind == TcxMouseWheelScrollingKind::mwskHorizontal;
  const TcxDirection direction = horizontal ? (WheelDelta >= 0 ? TcxDirection::dirLeft : TcxDirection::dirRight)
                                            : (WheelDelta >= 0 ? TcxDirection::dirUp : TcxDirection::dirDown);
  // A setting of 0 lines scrolls nothing, yet the wheel still counts as handled.
  for (int i = 0; i < lines; ++i) ScrollContent(direction);
  return true;
}

// Moves by one line. Without bars it goes on only if the control allows line scrolling in that
// direction.
void TcxControl::ScrollContent(TcxDirection ADirection) {
  if (ADirection == TcxDirection::dirNone) return;
  if (!NeedsScrollBars() && !CanScrollLineWithoutScrollBars(ADirection)) return;
  const bool horizontal = ADirection == TcxDirection::dirLeft || ADirection == TcxDirection::dirRight;
  const TScrollBarKind kind = horizontal ? TScrollBarKind::sbHorizontal : TScrollBarKind::sbVertical;
  const TScrollCode code =
      (ADirection == TcxDirection::dirLeft || ADirection == TcxDirection::dirUp) ? ui::scLineUp : ui::scLineDown;
  IcxControlScrollBar* bar = GetScrollBar(kind);
  // Scroll takes the position by reference, so it starts from the bar's current value, or from 0
  // when there is no bar.
  int position = bar ? bar->GetPosition() : 0;
  Scroll(kind, code, position);
  // Repaints at once, so that several lines in a row are seen as movement and not as one jump.
  Update();
}

void TcxControl::WMGetDlgCode(ui::TMessage& Message) {
  win::LRESULT code = 0;
  if (FKeys.contains(TcxKey::kAll)) code += ui::DLGC_WANTALLKEYS;
  if (FKeys.contains(TcxKey::kArrows)) code += ui::DLGC_WANTARROWS;
  if (FKeys.contains(TcxKey::kChars)) code += ui::DLGC_WANTCHARS;
  // Tab is claimed only while Ctrl is up; GetKeyState is negative while a key is held. Ctrl+Tab
  // thus stays free for other uses, such as changing pages.
  if (FKeys.contains(TcxKey::kTab) && win::GetKeyState(win::VK_CONTROL) >= 0) code += ui::DLGC_WANTTAB;
  Message.Result = code;
}

// Searches from this control up through its parents and stops at the first popup menu that takes
// the short-cut, so the nearest menu wins. Parents of other classes are passed over.
bool TcxControl::IsMenuKey(ui::TMessage& Message) {
  if (IsDesigning()) return false;
  for (ui::TControl* c = this; c; c = c->Parent())
    if (auto* control = dynamic_cast<TcxControl*>(c))
      if (IsPopupMenuShortCut(control->PopupMenu(), Message)) return true;
  return false;
}

void TcxControl::CNKeyDown(ui::TMessage& Message) {
  // Menu short-cuts come before the drag object, so they work even while a drag runs.
  if (IsMenuKey(Message)) {
    Message.Result = 1;
    return;
  }
  if (FDragAndDropState != TcxDragAndDropState::ddsNone) {
    // The drag object takes the keys while a drag runs; a key it refuses
    // (the base object refuses all, Escape among them) ends the drag.
    ui::TWMKey key{Message.Msg, rtl::Word(Message.WParam), Message.LParam, 0};
    if (!DragAndDropObject()->DoProcessKeyDown(key)) FinishDragAndDrop(false);
    Message.Result = 1;
    return;
  }
  ui::TCustomControl::Dispatch(&Message);
}

void TcxControl::CNKeyUp(ui::TMessage& Message) {
  if (FDragAndDropState != TcxDragAndDropState::ddsNone) {
    ui::TWMKey key{Message.Msg, rtl::Word(Message.WParam), Message.LParam, 0};
    // Unlike a refused key press, a refused release does not end the drag; it goes on to the
    // inherited handling.
    if (DragAndDropObject()->DoProcessKeyUp(key)) {
      Message.Result = 1;
      return;
    }
  }
  ui::TCustomControl::Dispatch(&Message);
}

void TcxControl::WMSetCursor(ui::TMessage& Message) {
  ui::TScreen* screen = ui::ScreenInstance();
  // Sets the cursor only if the mouse is over this very window and not over a child, no drag
  // manages the cursor, and no screen-wide cursor such as an hourglass is in force.
  if (HandleAllocated() && reinterpret_cast<win::HWND>(Message.WParam) == Handle() &&
      FDragAndDropState == TcxDragAndDropState::ddsNone && screen && screen->Cursor() == ui::crDefault) {
    const TPoint p = GetMouseCursorClientPos();
    const ui::TCursor cursor = GetCurrentCursor(p.x, p.y);
    if (cursor != ui::crDefault) {
      win::SetCursor(screen->Cursors(cursor));
      // A nonzero result stops Windows from setting another cursor after this one.
      Message.Result = 1;
      return;
    }
  }
  ui::TCustomControl::Dispatch(&Message);
}

void TcxControl::WMContextMenu(ui::TMessage& Message) {
  const TPoint screenPoint{win::GET_X_LPARAM(Message.LParam), win::GET_Y_LPARAM(Message.LParam)};
  // Windows sends -1, -1 when the menu was asked for by keyboard. There is no mouse position to
  // test then, and the menu opens at the top left of the client area.
  const bool keyboard = screenPoint.x == -1 && screenPoint.y == -1;
  // A right click on the bars, or one while they hold the mouse, is swallowed here so that it does
  // not open the content's menu.
  if (IsScrollBarsCapture() || (!keyboard && IsScrollBarsArea(ui::TControl::ScreenToClient(screenPoint)))) {
    Message.Result = 1;
    return;
  }
  const TPoint p = keyboard ? ClientToScreen(TPoint{0, 0}) : screenPoint;
  // A spell checker may show its suggestions in place of the menu.
  IdxSpellCheckerPopupHook* checker = dxSpellCheckerPopupHook();
  // The checker is asked first and also receives the menu, which may be null. If neither shows
  // anything, the inherited handling gets the message.
  if ((checker && checker->QueryPopup(FPopupMenu, p)) || (FPopupMenu && DoShowPopupMenu(FPopupMenu, p.x, p.y))) {
    Message.Result = 1;
    return;
  }
  ui::TCustomControl::Dispatch(&Message);
}

bool TcxControl::DoShowPopupMenu(rtl::TComponent* AMenu, int X, int Y) { return ShowPopupMenu(this, AMenu, X, Y); }

// ---- platform drag ----------------------------------------------------------------------------

namespace {
// The platform drag object over a TcxControl; cleared when it leaves one.
ui::TDragObject* dragObjectOverControl = nullptr;
}  // namespace

bool TcxControl::GetIsCopyDragDrop() { return core::IsCtrlPressed(); }

void TcxControl::DoStartDrag(std::unique_ptr<ui::TDragObject>& DragObject) {
  // Finishes pending painting before the drag begins, so that stale areas are not left on screen
  // beneath the drag image.
  Update();
  // The platform's start is OnStartDrag plus a default object; ours is the
  // default here.
  if (OnStartDrag()) OnStartDrag()(this, DragObject);
  // The default object is made only if the event handler supplied none. On return the pointer is
  // either the object to drag with or null, when StartDrag refused.
  if (!DragObject) DragObject.reset(rtl::Create<TcxDragControlObject>(this));
  if (!StartDrag(DragObject.get())) DragObject.reset();
}

void TcxControl::DragOver(rtl::TObject* Source, int X, int Y, ui::TDragState State, bool& Accept) {
  auto* object = dynamic_cast<ui::TDragObject*>(Source);
  // Recorded before the inherited call, so that an OnDragOver handler can already use
  // HideDragImage and ShowDragImage.
  if (object) dragObjectOverControl = State == ui::dsDragLeave ? nullptr : object;
  ui::TCustomControl::DragOver(Source, X, Y, State, Accept);
}

void TcxControl::DoEndDrag(rtl::TObject* Target, int X, int Y) {
  // OnEndDrag may free this control, its drag images with it.
  ui::TControlWatch watch(this);
  ui::TCustomControl::DoEndDrag(Target, X, Y);
  if (watch.Alive()) FDragImages.reset();
}

namespace {
TcxDragImageList* CreatecxDragImageList() { return rtl::Create<TcxDragImageList>(nullptr); }
}  // namespace

TcxDragImageListClass TcxControl::GetDragImagesClass() { return &CreatecxDragImageList; }

// Built on first request and kept until DoEndDrag releases it, so each drag draws its image
// afresh. An empty list is reported as null.
ui::TDragImageList* TcxControl::GetDragImages() {
  if (!HasDragImages()) return nullptr;
  if (!FDragImages) {
    FDragImages.reset(GetDragImagesClass()());
    InitDragImages(FDragImages.get());
  }
  return FDragImages->Count() > 0 ? FDragImages.get() : nullptr;
}

void TcxControl::InitDragImages(TcxDragImageList* ADragImages) {
  const ui::TSize size = GetDragImagesSize();
  // A size with no width or height means there is nothing to show; the cleared list then makes
  // GetDragImages return null.
  if (size.cx == 0 || size.cy == 0) {
    ADragImages->Clear();
    return;
  }
  ADragImages->SetSize(size.cx, size.cy);
  ui::TBitmap bitmap;
  bitmap.SetSize(size.cx, size.cy);
  core::TcxCanvas canvas(bitmap.Canvas());
  DrawDragImage(&canvas, TRect{0, 0, size.cx, size.cy});
  // Pixels in the bitmap's transparent colour drop out of the image, so DrawDragImage need not
  // fill the whole rectangle.
  ADragImages->AddMasked(&bitmap, bitmap.TransparentColor());
}

ui::TCursor TcxDragControlObject::GetDragCursor(bool Accepted, int X, int Y) {
  auto* control = dynamic_cast<TcxControl*>(Control());
  // The copy cursor appears only where the target accepts the drop; elsewhere the inherited choice
  // stands, even with Ctrl held.
  if (Accepted && control && control->GetIsCopyDragDrop()) return crDragCopy;
  return ui::TDragControlObject::GetDragCursor(Accepted, X, Y);
}

ui::TDragObject* GetDragObject() {
  // Only while that drag still runs.
  if (dragObjectOverControl && dragObjectOverControl != ui::ActiveDragObject()) dragObjectOverControl = nullptr;
  return dragObjectOverControl;
}

void HideDragImage() {
  if (ui::TDragObject* object = GetDragObject()) object->HideDragImage();
}

void ShowDragImage() {
  if (ui::TDragObject* object = GetDragObject()) object->ShowDragImage();
}

// ---- gestures -------------------------------------------------------------------------------

bool TcxControl::IsGestureHelperMessage(ui::TMessage& Message) {
  return FGestureHelper && FGestureHelper->HandleMessage(Message);
}

bool TcxControl::IsGestureScrolling() { return FGestureHelper && FGestureHelper->IsPanning(); }

bool TcxControl::CheckOverpan(TScrollBarKind AScrollKind, int ANewDataPos, int AMinDataPos, int AMaxDataPos,
                              int ADeltaX, int ADeltaY) {
  return FGestureHelper && FGestureHelper->CheckOverpan(AScrollKind, ANewDataPos, AMinDataPos, AMaxDataPos,
                                                        ADeltaX, ADeltaY);
}

void TcxControl::DoGestureScroll(TScrollBarKind AScrollKind, int ANewScrollPos) {
  // ANewScrollPos is a copy, so a position that Scroll corrects does not reach the caller.
  Scroll(AScrollKind, ui::scTrack, ANewScrollPos);
}

bool TcxControl::AllowGesture(int AGestureId) {
  switch (AGestureId) {
    case 4: return true;  // pan: the base control scrolls with it
    case 7: return true;  // press and tap
    default: return false;
  }
}

bool TcxControl::AllowPan(TScrollBarKind AScrollKind) {
  const TcxMouseWheelScrollingKind kind = GetMouseWheelScrollingKind();
  // Without bars the wheel direction decides: vertical panning needs a vertical wheel kind, and
  // each other kind, none included, allows the horizontal pan.
  if (CanScrollContentByGestureWithoutScrollBars())
    return (AScrollKind == TScrollBarKind::sbVertical) == (kind == TcxMouseWheelScrollingKind::mwskVertical);
  // With both bars visible, only the axis the wheel scrolls can be panned; with a single visible
  // bar, that bar's axis can. If the wheel is vertical and both bars show, a horizontal pan is
  // refused.
  if (AScrollKind == TScrollBarKind::sbHorizontal)
    return HScrollBarVisible() && (kind == TcxMouseWheelScrollingKind::mwskHorizontal || !VScrollBarVisible());
  return VScrollBarVisible() && (kind == TcxMouseWheelScrollingKind::mwskVertical || !HScrollBarVisible());
}

int TcxControl::GetPanOptions() { return 31; }

bool TcxControl::IsPanArea(const TPoint& APoint) {
  const TRect r = ClientBounds();
  // Left and top edges belong to the area, right and bottom do not: for a right edge of 181, an x
  // of 180 is inside and 181 is outside.
  const bool inClient = APoint.x >= r.left && APoint.x < r.right && APoint.y >= r.top && APoint.y < r.bottom;
  return inClient && !IsScrollBarsArea(APoint);
}

// Each pan starts from zero, so movement left over from the previous one does not shift the first
// scroll.
void TcxControl::BeginGestureScroll(const TPoint&) { FGestureAccumulatedDelta = TPoint{0, 0}; }

}  // namespace lookandfeel
