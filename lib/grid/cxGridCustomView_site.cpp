// The site window of a view: input goes to the view's controller, size
// changes to the view, and a detail site is clipped to its master's content.
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridCustomView.h"
#include "platform/win/win.h"

namespace grid {

// Passes window events on to the view's controller, with the inherited control handling run before
// or after it. While the view is locked, key and mouse button events stop at the base class. Size
// changes go to the view instead: SetBounds and BoundsChanged record the client size, and the view
// is told at once or through a timer. Paint requests that arrive while the view cannot paint are
// collected in skippedPaint_, and InvalidateSkippedArea hands them back to the window later. The
// view info is used without a null test, so the site needs a live one.
TcxGridSite::TcxGridSite(TcxCustomGridViewInfo* AViewInfo) : TcxControl(nullptr), FViewInfo(AViewInfo) {
  SetControlStyle(ControlStyle() + ui::TControlStyleItem::csNoDesignVisible);
  SetKeys({lookandfeel::TcxKey::kArrows, lookandfeel::TcxKey::kChars});
  SetParentColor(false);
}

// Child sites are detached first so that they do not go down with this window's children. Clearing
// the object links then lets a MouseUp or FocusChanged still on the stack see that the site is
// gone.
TcxGridSite::~TcxGridSite() {
  DetachSites(this);
  core::cxClearObjectLinks(this);
  FBoundsChangedTimer.reset();
}

void TcxGridSite::DetachSites(ui::TWinControl* AParent) {
  // Runs from the last child down, since clearing a parent takes the child out of the list. The
  // call is qualified to bypass this class's own SetParent, which would consult the view and might
  // move the focus.
  for (int i = AParent->ControlCount() - 1; i >= 0; --i)
    if (auto* site = dynamic_cast<TcxGridSite*>(AParent->Controls(i))) site->TcxControl::SetParent(nullptr);
}

TcxCustomGridView* TcxGridSite::GridView() const { return FViewInfo->GridView(); }
TcxCustomGrid* TcxGridSite::Grid() const { return GridView()->Control(); }
core::TcxBitmap* TcxGridSite::GetImage() {
  TcxCustomGrid* grid = Grid();
  return grid ? grid->LockedStatePaintHelper()->GetImage() : nullptr;
}

ui::TWinControl* TcxGridSite::GetTopmostControl() { return Grid(); }

bool TcxGridSite::PaintsLockedImage() {
  TcxCustomGrid* grid = Grid();
  return grid && grid->PaintsLockedImage();
}

bool TcxGridSite::GetLocked() const { return GridView()->IsControlLocked(); }

void TcxGridSite::WndProc(ui::TMessage& Message) {
  if (!GetLocked() && GridView()->Controller()) GridView()->Controller()->WndProc(Message);
  TcxControl::WndProc(Message);
}

// A return ends the message here, a break sends it on to the inherited Dispatch at the bottom. The
// controller may be missing, so it is tested before use.
void TcxGridSite::Dispatch(void* message) {
  auto& m = *static_cast<ui::TMessage*>(message);
  TcxCustomGridController* controller = GridView()->Controller();
  switch (m.Msg) {
    case win::WM_IME_STARTCOMPOSITION:
      if (controller && controller->IMEStartComposition()) return;
      break;
    case win::WM_IME_COMPOSITION:
      if (controller && controller->IMEComposition(m)) return;
      break;
    case win::WM_CONTEXTMENU:
      // Locked: answered and dropped. Otherwise a grid listener may take a
      // request the site has no menu for.
      if (GetLocked() || cxGridOfferContextMenu(Grid(), this, m)) {
        m.Result = 1;
        return;
      }
      break;
    case ui::CM_WANTSPECIALKEY:
      if (controller && controller->WantSpecialKey(static_cast<rtl::Word>(m.WParam))) {
        m.Result = 1;
        return;
      }
      break;
    case ui::CN_KEYDOWN:
    case ui::CN_SYSKEYDOWN:
      // A listener that takes the key keeps it from the control's own handling.
      if (TcxCustomGrid* grid = Grid()) {
        TcxGridKeyDownMessage data(m);
        grid->SendNotifications(TcxGridNotificationKind::gnkKeyDown, &data);
        if (m.Result != 0) return;
      }
      break;
    case win::WM_GETDLGCODE:
      // The base runs first because it sets Result; the controller's flags are then added to it.
      TcxControl::Dispatch(message);
      if (controller) m.Result |= controller->GetDlgCode();
      return;
    default: break;
  }
  TcxControl::Dispatch(message);
}

// Key is passed by reference, so the controller gets whatever the base class left in it. The lock
// is read after the base call and so covers a lock made during it.
void TcxGridSite::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  TcxControl::KeyDown(Key, Shift);
  if (!GetLocked()) GridView()->Controller()->DoKeyDown(Key, Shift);
}

void TcxGridSite::KeyPress(rtl::Char& Key) {
  TcxControl::KeyPress(Key);
  if (!GetLocked()) GridView()->Controller()->KeyPress(Key);
}

void TcxGridSite::KeyUp(rtl::Word& Key, ui::TShiftState Shift) {
  TcxControl::KeyUp(Key, Shift);
  if (!GetLocked()) GridView()->Controller()->KeyUp(Key, Shift);
}

void TcxGridSite::BeforeMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  TcxControl::BeforeMouseDown(Button, Shift, X, Y);
  if (HandleAllocated() && !GetLocked()) GridView()->Controller()->MouseDown(Button, Shift, X, Y);
}

void TcxGridSite::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  FLeftOnMouseDown = Left();
  FTopOnMouseDown = Top();
  TcxControl::MouseDown(Button, Shift, X, Y);
}

void TcxGridSite::MouseMove(ui::TShiftState Shift, int X, int Y) {
  TcxControl::MouseMove(Shift, X, Y);
  if (!GetLocked() && DragAndDropState() == lookandfeel::TcxDragAndDropState::ddsNone)
    GridView()->Controller()->MouseMove(Shift, X, Y);
}

// There are three orders. Locked: the base alone. During a drag: the base first, then the
// controller. Otherwise the controller goes first, and the base follows if the site still exists.
void TcxGridSite::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  if (GetLocked()) {
    TcxControl::MouseUp(Button, Shift, X, Y);
    return;
  }
  if (DragAndDropState() != lookandfeel::TcxDragAndDropState::ddsNone) {
    TcxControl::MouseUp(Button, Shift, X, Y);
    GridView()->Controller()->MouseUp(Button, Shift, X, Y);
    return;
  }
  // The controller may free the site.
  core::TcxObjectLink* link = core::cxAddObjectLink(this);
  TryFinally(
      [&] {
        GridView()->Controller()->MouseUp(Button, Shift, X, Y);
        if (link->Ref) TcxControl::MouseUp(Button, Shift, X, Y);
      },
      [link] { core::cxRemoveObjectLink(link); });
}

void TcxGridSite::MouseLeave(ui::TControl* AControl) {
  TcxControl::MouseLeave(AControl);
  if (!GetLocked()) GridView()->Controller()->MouseLeave();
}

ui::TCursor TcxGridSite::GetCurrentCursor(int X, int Y) {
  const ui::TCursor cursor = GridView()->Controller()->GetCursor(X, Y);
  return cursor != ui::crDefault ? cursor : TcxControl::GetCurrentCursor(X, Y);
}

void TcxGridSite::DoEnter() {
  TcxControl::DoEnter();
  if (!GetLocked() && !GridView()->IsDestroyingView()) GridView()->Controller()->DoEnter();
}

// Mirrors DoEnter: there the control acts before the controller, here after it. Neither calls the
// controller while the view is being destroyed.
void TcxGridSite::DoExit() {
  if (!GetLocked() && !GridView()->IsDestroyingView()) GridView()->Controller()->DoExit();
  TcxControl::DoExit();
}

void TcxGridSite::DoCancelMode() {
  TcxControl::DoCancelMode();
  if (!GetLocked() && !GridView()->IsDestroyingView()) GridView()->Controller()->DoCancelMode();
}

bool TcxGridSite::MayFocus() { return TcxControl::MayFocus() && (!Parent() || GridView()->Controller()->MayFocus()); }

bool TcxGridSite::GetIsFocused() {
  if (TcxControl::GetIsFocused()) return true;
  return GridView()->Controller()->HasFocusedControls();
}

// The control and the controller must both agree. A click on the scroll bars takes the focus just
// when the grid does not have it yet, so scrolling does not pull the focus from where it is inside
// the grid.
bool TcxGridSite::CanFocusOnClick(int X, int Y) {
  if (!TcxControl::CanFocusOnClick(X, Y) || !GridView()->Controller()->CanFocusOnClick(X, Y)) return false;
  if (!IsScrollBarsArea(TPoint{X, Y})) return true;
  TcxCustomGrid* grid = Grid();
  return !(grid && grid->IsFocused());
}

bool TcxGridSite::FocusWhenChildIsClicked(ui::TControl* AChild) {
  TcxCustomGrid* grid = Grid();
  return TcxControl::FocusWhenChildIsClicked(AChild) && !(grid && grid->IsFocused());
}

bool TcxGridSite::CanDrag(int X, int Y) { return TcxControl::CanDrag(X, Y) && GridView()->Controller()->CanDrag(X, Y); }

void TcxGridSite::DoStartDrag(std::unique_ptr<ui::TDragObject>& DragObject) {
  GridView()->Controller()->BeforeStartDrag();
  TcxControl::DoStartDrag(DragObject);
  GridView()->Controller()->StartDrag(DragObject.get());
}

void TcxGridSite::DragOver(rtl::TObject* Source, int X, int Y, ui::TDragState State, bool& Accept) {
  TcxControl::DragOver(Source, X, Y, State, Accept);
  GridView()->Controller()->DragOver(Source, X, Y, State, Accept);
}

void TcxGridSite::DragDrop(rtl::TObject* Source, int X, int Y) {
  GridView()->Controller()->DragDrop(Source, X, Y);
  TcxControl::DragDrop(Source, X, Y);
}

void TcxGridSite::DoEndDrag(rtl::TObject* Target, int X, int Y) {
  GridView()->Controller()->EndDrag(Target, X, Y);
  TcxControl::DoEndDrag(Target, X, Y);
}

void TcxGridSite::BeginDragAndDrop() {
  GridView()->Controller()->BeginDragAndDrop();
  TcxControl::BeginDragAndDrop();
}

void TcxGridSite::DragAndDrop(const TPoint& P, bool& Accepted) {
  TcxControl::DragAndDrop(P, Accepted);
  GridView()->Controller()->DragAndDrop(P, Accepted);
}

void TcxGridSite::EndDragAndDrop(bool Accepted) {
  GridView()->Controller()->EndDragAndDrop(Accepted);
  TcxControl::EndDragAndDrop(Accepted);
}

bool TcxGridSite::StartDragAndDrop(const TPoint& P) {
  if (WasMovedOnMouseDown() || GetLocked()) return false;
  return GridView()->Controller()->StartDragAndDrop(P);
}

void TcxGridSite::FocusChanged() {
  core::TcxObjectLink* link = core::cxAddObjectLink(this);
  TryFinally(
      [&] {
        TcxControl::FocusChanged();
        if (Focused()) GridView()->SetFocused(true);
        // The steps above may have freed the site; the grid is told just when the link still
        // points to it.
        if (link->Ref)
          if (TcxCustomGrid* grid = Grid()) grid->UpdateFocusing(GridView()->IsControlFocused());
      },
      [link] { core::cxRemoveObjectLink(link); });
}

void TcxGridSite::SetFocus() {
  TcxCustomGrid* grid = Grid();
  // Another view that holds the grid's focus is deactivated before this window takes it, so that
  // two views are not active together.
  if (grid && grid->FocusedView() != GridView() && grid->FocusedView()) grid->FocusedView()->Deactivate();
  TcxControl::SetFocus();
}

// Insets the bounds by the border on each side, then lets the view info change the result in
// place. With a border of 2, a 100 by 50 rectangle at the origin becomes 2, 2, 98, 48 before that.
TRect TcxGridSite::GetClientBounds() {
  TRect r = Bounds();
  const int border = BorderSize();
  r.left += border;
  r.top += border;
  r.right -= border;
  r.bottom -= border;
  FViewInfo->AdjustClientBounds(r);
  return r;
}

TRect TcxGridSite::GetHScrollBarBounds() {
  // The view decides the bar's height below its client area.
  TRect r = ClientBounds();
  FViewInfo->GetHScrollBarBounds(r);
  return r;
}

bool TcxGridSite::IsDoubleBufferedNeeded() {
  // A window paints into its top-level window's surface, which reaches the
  // screen only once the queue is idle: that surface is the back buffer
  // already, and a second one would copy the whole site every frame.
  return FViewInfo->IsDoubleBufferedNeeded() || DoubleBuffered();
}

// The bars are left alone while the view info is calculating or the view is hidden.
// FIgnoreUpdateLock overrides the lock but none of the other conditions.
bool TcxGridSite::CanUpdateScrollBars() {
  return TcxControl::CanUpdateScrollBars() && !FViewInfo->IsCalculating() && GridView()->GetVisible() &&
         (!GetLocked() || FIgnoreUpdateLock);
}

bool TcxGridSite::CanCancelDragStartOnCaptureObjectClear() {
  TcxCustomGridController* controller = GridView()->Controller();
  return !controller || controller->CanCancelDragStartOnCaptureObjectClear();
}

bool TcxGridSite::HasDragImages() { return GridView()->Controller()->HasDragImages(); }

ui::TSize TcxGridSite::GetDragImagesSize() { return GridView()->Controller()->GetDragImagesSize(); }

void TcxGridSite::DrawDragImage(core::TcxCanvas* ACanvas, const TRect& R) {
  GridView()->Controller()->DrawDragImage(ACanvas, R);
}

lookandfeel::TScrollStyle TcxGridSite::GetSystemSizeScrollBars() { return GridView()->GetSystemSizeScrollBars(); }

void TcxGridSite::InitScrollBarsParameters() { GridView()->Controller()->InitScrollBarsParameters(); }

void TcxGridSite::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, int& AScrollPos) {
  if (!GetLocked()) GridView()->Controller()->Scroll(AScrollBarKind, AScrollCode, AScrollPos);
}

// While locked, one message still gets through: losing the mouse capture that the scroll bars
// hold, so that a bar being dragged can end its tracking.
bool TcxGridSite::CanProcessScrollEvents(ui::TMessage& Message) {
  if (!GetLocked()) return true;
  return Message.Msg == win::WM_CAPTURECHANGED && IsScrollBarsCapture();
}

bool TcxGridSite::IsPixelScrollBar(TScrollBarKind AKind) {
  TcxCustomGridController* controller = GridView()->Controller();
  return controller && controller->IsPixelScrollBar(AKind);
}

bool TcxGridSite::InternalMouseWheel(ui::TShiftState Shift, int WheelDelta, const TPoint& MousePos) {
  TcxCustomGridController* controller = GridView()->Controller();
  if (controller && !GetLocked() && controller->MouseWheelOverPart(Shift, WheelDelta, ScreenToClient(MousePos)))
    return true;
  return TcxControl::InternalMouseWheel(Shift, WheelDelta, MousePos);
}

lookandfeel::TcxMouseWheelScrollingKind TcxGridSite::GetMouseWheelScrollingKind() {
  TcxCustomGridController* controller = GridView()->Controller();
  return controller ? controller->GetMouseWheelScrollingKind() : lookandfeel::TcxMouseWheelScrollingKind::mwskNone;
}

// ---- gestures: panning is the grid's, the content scrolls through the view ----------------------

bool TcxGridSite::AllowPan(TScrollBarKind AScrollKind) {
  TcxCustomGridController* controller = GridView()->Controller();
  return TcxControl::AllowPan(AScrollKind) && (!controller || controller->AllowPan(AScrollKind));
}

void TcxGridSite::BeginGestureScroll(const TPoint& APos) {
  TcxControl::BeginGestureScroll(APos);
  if (TcxCustomGridController* controller = GridView()->Controller()) controller->BeginGestureScroll(APos);
}

void TcxGridSite::EndGestureScroll() {
  TcxControl::EndGestureScroll();
  if (TcxCustomGridController* controller = GridView()->Controller()) controller->EndGestureScroll();
}

bool TcxGridSite::CanScrollContentByGestureWithoutScrollBars() {
  return TcxControl::CanScrollContentByGestureWithoutScrollBars() && !GetLocked();
}

bool TcxGridSite::CheckOverpan(TScrollBarKind AScrollKind, int ANewDataPos, int AMinDataPos, int AMaxDataPos,
                               int ADeltaX, int ADeltaY) {
  TcxCustomGrid* grid = Grid();
  if (!grid) return TcxControl::CheckOverpan(AScrollKind, ANewDataPos, AMinDataPos, AMaxDataPos, ADeltaX, ADeltaY);
  return grid->CheckOverpan(AScrollKind, ANewDataPos, AMinDataPos, AMaxDataPos, ADeltaX, ADeltaY);
}

bool TcxGridSite::IsGestureScrolling() {
  TcxCustomGrid* grid = Grid();
  return grid ? grid->IsGestureScrolling() : TcxControl::IsGestureScrolling();
}

// A view that scrolls its records by pixels pans them itself along the
// wheel's direction; the other direction moves the scroll bar.
bool TcxGridSite::IsScrollBarBasedGestureScroll(TScrollBarKind AScrollKind) {
  if (!GridView()->IsRecordPixelScrolling()) return true;
  using lookandfeel::TcxMouseWheelScrollingKind;
  const TcxMouseWheelScrollingKind wheel = GetMouseWheelScrollingKind();
  if (wheel == TcxMouseWheelScrollingKind::mwskNone) return true;
  // With a vertical wheel, a horizontal pan gives true and moves the scroll bar, while a vertical
  // pan gives false and scrolls the records by pixels; a horizontal wheel swaps the two.
  return AScrollKind == TScrollBarKind::sbHorizontal ? wheel == TcxMouseWheelScrollingKind::mwskVertical
                                                      : wheel == TcxMouseWheelScrollingKind::mwskHorizontal;
}

void TcxGridSite::ScrollContentByGesture(TScrollBarKind AScrollKind, int ADelta) {
  GridView()->ScrollContentByGesture(AScrollKind, ADelta);
}

bool TcxGridSite::IsPanArea(const TPoint& APoint) {
  TcxCustomGrid* grid = Grid();
  // APoint is in the grid's client coordinates, so it goes through the screen to reach the site's
  // own. Without a grid it is used as it is.
  const TPoint p = grid ? ui::TControl::ScreenToClient(grid->ClientToScreen(APoint)) : APoint;
  const TRect r = FViewInfo->ClientBounds();
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

void TcxGridSite::DoPaint() {
  const bool paints = !(IsParked() || GetLocked() || FViewInfo->IsCalculating());
  // Painted straight into the window: the ground first, as into a buffer,
  // so that nothing of the last frame shows where the view draws nothing;
  // not under what the view paints over whole anyway.
  if (!IsDoubleBufferedNeeded()) {
    // When the view will not paint, nothing counts as covered, so the whole client area is erased.
    const TRect opaque = paints ? FViewInfo->GetOpaqueBounds() : TRect{};
    core::TcxCanvas* canvas = cxCanvas();
    if (opaque.right <= opaque.left || opaque.bottom <= opaque.top) {
      EraseBackground(canvas, ClientRect());
    } else {
      canvas->SaveClipRegion();
      rtl::ScopeExit restore([canvas] { canvas->RestoreClipRegion(); });
      canvas->ExcludeClipRect(opaque);
      EraseBackground(canvas, ClientRect());
    }
  }
  if (!paints) {
    // A parked site is off to the side and has nothing to catch up on; a locked or calculating one
    // has its area kept for later.
    if (!IsParked()) NoteSkippedArea();
    return;
  }
  TcxControl::DoPaint();
  GridView()->Painter()->Paint();
}

// The clip region is what this paint was meant to cover. It is cut to the client area and added to
// what earlier skipped paints left, so several skips end as one region.
void TcxGridSite::NoteSkippedArea() {
  std::unique_ptr<core::TcxRegion> area(cxCanvas()->GetClipRegion());
  area->Combine(ClientRect(), core::TcxRegionOperation::roIntersect);
  if (area->IsEmpty()) return;
  if (skippedPaint_) skippedPaint_->Combine(area.get(), core::TcxRegionOperation::roAdd, false);
  else skippedPaint_ = std::move(area);
}

// Call while skippedPaint_ is set. If painting is still impossible the region stays for a later
// call; otherwise it is taken out first, so a new skip starts a fresh one.
void TcxGridSite::InvalidateSkippedArea() {
  if (GetLocked() || FViewInfo->IsCalculating()) return;
  const std::unique_ptr<core::TcxRegion> area = std::move(skippedPaint_);
  if (HandleAllocated()) win::InvalidateRgn(Handle(), area->Handle(), true);
}

// Shifts the recorded part inside AArea by DX and DY; what lies outside stays. With AArea covering
// rows 0 to 100, a record of rows 10 to 20 and DY = -15, the part is removed, moved to -5 to 5,
// and added back as 0 to 5. A record must exist.
void TcxGridSite::MoveSkippedArea(int DX, int DY, const TRect& AArea) {
  auto moved = std::make_unique<core::TcxRegion>(AArea);
  moved->Combine(skippedPaint_.get(), core::TcxRegionOperation::roIntersect, false);
  skippedPaint_->Combine(AArea, core::TcxRegionOperation::roSubtract);
  moved->Offset(DX, DY);
  moved->Combine(AArea, core::TcxRegionOperation::roIntersect);
  skippedPaint_->Combine(moved.get(), core::TcxRegionOperation::roAdd, false);
}

bool TcxGridSite::IsDesigning() const {
  if (TcxCustomGrid* grid = Grid()) return grid->IsDesigning();
  return GridView()->ComponentState().contains(rtl::TComponentStateItem::csDesigning);
}

void TcxGridSite::DestroyWindowHandle() {
  GridView()->DestroyingSiteHandle();
  TcxControl::DestroyWindowHandle();
}

void TcxGridSite::InitTabStop() {
  TcxGridLevel* level = GridView()->Level();
  GridView()->SetTabStop(level && level->IsTop());
}

// The work for a changed parent comes before the base call, while the old parent is still in
// place. A new parent brings the view's look and feel and the tab stop; losing the parent hands a
// held focus back to the old one, unless that is being destroyed or cannot take it.
void TcxGridSite::SetParent(ui::TWinControl* AValue) {
  ui::TWinControl* old = Parent();
  if (AValue != old) {
    if (AValue) {
      if (lookandfeel::TcxLookAndFeel* lf = GridView()->LookAndFeel()) LookAndFeel()->SetMasterLookAndFeel(lf);
      InitTabStop();
    } else if (old && GridView()->Focused()) {
      if (!old->ComponentState().contains(rtl::TComponentStateItem::csDestroying) && old->CanFocus())
        old->SetFocus();
    }
  }
  TcxControl::SetParent(AValue);
}

// ---- size tracking ----------------------------------------------------------------------------

void TcxGridSite::UpdateSize() {
  const TRect r = ClientBounds();
  FLastClientWidth = r.right;
  FLastClientHeight = r.bottom;
}

void TcxGridSite::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const bool sizeChanged = AWidth != Width() || AHeight != Height();
  TcxControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (sizeChanged) UpdateSize();
}

void TcxGridSite::BoundsChanged() {
  if (CreatingWindow()) return;
  const int oldWidth = FLastClientWidth, oldHeight = FLastClientHeight;
  UpdateSize();
  if (FViewInfo->VisibilityChanging()) return;
  // A first measurement, with both old values 0, is not reported. Going from 0, 0 to 300, 200
  // records the size silently; a later change of width from 300 to 283 notifies.
  if ((oldWidth != 0 || oldHeight != 0) && (oldWidth != FLastClientWidth || oldHeight != FLastClientHeight)) {
    bool allowed = true;
    // One view info up the chain of masters that refuses the notice is enough to block it.
    for (TcxCustomGridView* view = GridView(); view; view = view->MasterGridView())
      if (!view->ViewInfo()->GetAllowBoundsChangedNotification()) allowed = false;
    if (allowed) GridView()->BoundsChanged(true, false);
    else if (UpdatingScrollBars()) PostBoundsChanged();
  }
  TcxControl::BoundsChanged();
}

void TcxGridSite::PostBoundsChanged() {
  // A pending timer covers further requests, so a burst of changes leads to one notice.
  if (FBoundsChangedTimer) return;
  FBoundsChangedTimer = std::make_unique<core::TcxTimer>(nullptr);
  FBoundsChangedTimer->SetInterval(1);
  FBoundsChangedTimer->SetOnTimer(rtl::TNotifyEvent::bind<&TcxGridSite::BoundsChangedTimerHandler>(this));
}

void TcxGridSite::CancelPostBoundsChanged() { FBoundsChangedTimer.reset(); }

void TcxGridSite::BoundsChangedTimerHandler(TObject*) {
  // Nothing touches the timer after its handler, so it can go first.
  CancelPostBoundsChanged();
  GridView()->BoundsChanged(false, false);
}

// ---- parking and clipping -------------------------------------------------------------------

void TcxGridSite::HideWindow() { MoveWindow(TRect{30000, Top(), 30000 + Width(), Top() + Height()}); }

void TcxGridSite::MoveWindow(const TRect& R) {
  if (BoundsRect() == R) return;
  SetBoundsRect(R);
  // A left edge of 30000 is the parked position from HideWindow, where a repaint is pointless.
  if (HandleAllocated() && R.left != 30000) Invalidate();
}

bool TcxGridSite::HoldsOnlyScrollBars() {
  for (int i = 0; i < ControlCount(); ++i)
    if (!IsInternalControl(Controls(i))) return false;
  return true;
}

void TcxGridSite::CheckClipping() {
  TcxCustomGridView* master = GridView()->MasterGridView();
  if (!master) return;
  const TRect content = master->ViewInfo()->GetContentBounds();
  const int t = Top() - content.top;
  const int b = content.bottom - (Top() + Height());
  // A negative t or b is the number of pixels that stick out above or below the master's content.
  // With content from 20 to 220 and a height of 100, a Top of 10 gives t = -10 and shows rows 10
  // to 100; a Top of 150 gives b = -30 and shows rows 0 to 70. The width is not clipped.
  if (t < 0 || b < 0) {
    TRect r{0, 0, Width(), Height()};
    if (t < 0) r.top -= t;
    if (b < 0) r.bottom += b;
    SetRegion(r);
  } else {
    ResetRegion();
  }
}

void TcxGridSite::SetRegion(const TRect& R) {
  if (!HandleAllocated()) return;
  // The system owns the region once SetWindowRgn has taken it, so it is not deleted here.
  win::SetWindowRgn(Handle(), gdi::CreateRectRgn(R.left, R.top, R.right, R.bottom), true);
  FIsWindowRegionAssigned = true;
}

void TcxGridSite::ResetRegion() {
  // The flag spares a window without a region the system call. If the handle is gone, so is its
  // region, and just the flag is cleared.
  if (!FIsWindowRegionAssigned) return;
  if (HandleAllocated()) win::SetWindowRgn(Handle(), nullptr, true);
  FIsWindowRegionAssigned = false;
}

}  // namespace grid

namespace grid {

// Starts a drag with no mouse press on this site. Capture comes first so that mouse messages from
// outside the window reach the drag; BeginDragAndDrop then tells the controller too. A drag
// already running is left alone.
void TcxGridSite::BeginDragAndDropFromOutside() {
  if (DragAndDropState() != lookandfeel::TcxDragAndDropState::ddsNone) return;
  SetMouseCapture(true);
  BeginDragAndDrop();
}

}  // namespace grid
