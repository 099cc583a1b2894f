// The control's own scroll bars: the bar data, windowed and painted sets,
// the mouse router of painted bars, the visibility calculation; pixel
// scrolling and gesture panning.
#include <algorithm>
#include <array>

#include "lib/core/dxWinHelpers.h"
#include "lib/lookandfeel/cxControls.h"
#include "platform/rtl/scoped.h"
#include "platform/win/win.h"

namespace lookandfeel {

namespace {

// The test is half-open: the left and top edges count as inside, the right and bottom edges as
// outside. With left 183 and right 200, x = 183 and x = 199 hit but x = 200 does not, so two
// adjoining areas never both claim one point, and an empty rectangle contains none.
bool scrollBarContains(const TRect& r, const TPoint& p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

// ---- windowed bar ---------------------------------------------------------------------------

TcxControlScrollBar::TcxControlScrollBar(rtl::TComponent* AOwner) : TcxScrollBar(AOwner) {
  SetColor(ui::clBtnFace);
  ui::TControlStyle style = ControlStyle();
  style.Exclude(ui::csFramed);
  style.Include(ui::TControlStyleItem::csNoDesignVisible);
  SetControlStyle(style);
  SetTabStop(false);
  // The bar starts hidden. ApplyData shows it once a calculation has set FVisible in the data.
  TcxScrollBar::SetVisible(false);
  FData = std::make_unique<TcxScrollBarData>();
  SetParentShowHint(false);
  SetShowHint(true);
}

TcxControlScrollBar::~TcxControlScrollBar() = default;

// Carries the calculated data over to the live bar. Range and steps are copied just for a bar that
// is to be shown with a valid range; a bar shown disabled for want of one keeps its former range.
// Visibility comes last, so a bar that appears already has its new range.
void TcxControlScrollBar::ApplyData() {
  if (FData->FVisible && FData->FIsValid) {
    TcxScrollBar::SetScrollParams(FData->FMin, FData->FMax, FData->FPosition, FData->FPageSize, true);
    SetSmallChange(FData->FSmallChange);
    SetLargeChange(FData->FLargeChange);
  }
  TcxScrollBar::SetEnabled(FData->FEnabled);
  if (Visible() != FData->FVisible) {
    TcxScrollBar::SetVisible(FData->FVisible);
    // Sent just when the visibility has really changed, so applying the same data again causes no
    // further showing pass.
    Perform(ui::CM_SHOWINGCHANGED, 0, 0);
  }
}

// A TcxControl parent decides through FocusWhenChildIsClicked whether a click on its bar brings it
// the focus. A parent of another kind takes the focus if it can, and a bar without a parent moves
// no focus.
void TcxControlScrollBar::FocusParent() {
  ui::TWinControl* parent = Parent();
  if (!parent) return;
  if (auto* control = dynamic_cast<TcxControl*>(parent)) {
    if (control->FocusWhenChildIsClicked(this)) control->SetFocus();
  } else if (parent->CanFocus()) {
    parent->SetFocus();
  }
}

void TcxControlScrollBar::WndProc(ui::TMessage& Message) {
  if (Message.Msg == win::WM_LBUTTONDOWN) {
    // Moving the focus runs handlers that may free this bar. The link lives outside the bar and
    // its Ref becomes null then, in which case no member may be touched and the message is
    // dropped. The scope guard captures the link and not this, so it can still release the link
    // after the bar is gone.
    core::TcxObjectLink* link = core::cxAddObjectLink(this);
    rtl::ScopeExit release([link] { core::cxRemoveObjectLink(link); });
    FocusParent();
    if (!link->Ref) return;
  }
  TcxScrollBar::WndProc(Message);
}

void TcxControlScrollBar::Dispatch(void* message) {
  auto& m = *static_cast<ui::TMessage*>(message);
  // A result of 1 gives the bar the mouse at design time, and for CM_HINTSHOW it cancels the hint.
  // Neither message reaches the base class.
  if (m.Msg == ui::CM_DESIGNHITTEST || m.Msg == ui::CM_HINTSHOW) {
    m.Result = 1;
    return;
  }
  if (m.Msg == win::WM_PAINT || m.Msg == win::WM_ERASEBKGND) cxKeepLockedStateImage(this);
  TcxScrollBar::Dispatch(message);
}

void TcxControlScrollBar::Update() {
  ui::TWinControl* parent = Parent();
  if (auto* locked = dynamic_cast<IcxLockedStatePaint*>(parent); locked != nullptr && locked->PaintsLockedImage())
    return;
  // Set by its control as the control lays itself out: the bar's new range
  // or place is painted in the paint pass that paints the new layout, not
  // on its own ahead of it. Its window stays invalid until then, and nothing
  // reaches the screen before that pass has run.
  if (auto* control = dynamic_cast<TcxControl*>(parent); control != nullptr && control->UpdatingScrollBars()) return;
  TcxScrollBar::Update();
}

// While the parent holds a locked image, the bar copies its own part out of that image instead of
// drawing its current state, so it agrees with the frozen picture around it. Without an image it
// paints as usual.
void TcxControlScrollBar::DoPaint(core::TcxCanvas* ACanvas) {
  if (auto* locked = dynamic_cast<IcxLockedStatePaint*>(Parent())) {
    if (core::TcxBitmap* image = locked->GetImage()) {
      // The source place is counted in the topmost control's client area. If that is the parent,
      // Left and Top will do; otherwise the bar's origin goes through screen coordinates. A bar at
      // 200 in a borderless parent that stands at 50 in the topmost control is read from x = 250.
      TPoint offset{Left(), Top()};
      if (locked->GetTopmostControl() != Parent())
        offset = locked->GetTopmostControl()->ScreenToClient(ClientToScreen(TPoint{0, 0}));
      ACanvas->CopyRect(TRect{0, 0, Width(), Height()}, image->Canvas(),
                        TRect{offset.x, offset.y, offset.x + Width(), offset.y + Height()});
      return;
    }
  }
  TcxScrollBar::DoPaint(ACanvas);
}

// ---- painted bar ----------------------------------------------------------------------------

TcxControlScrollBarHelper::TcxControlScrollBarHelper(IcxScrollBarOwner* AOwner) : TcxScrollBarHelper(AOwner) {
  FData = std::make_unique<TcxScrollBarData>();
}

TcxControlScrollBarHelper::~TcxControlScrollBarHelper() = default;

// Follows the rule of the windowed bar: the range is copied just when the data is visible and
// valid, the enabled state in either case, and the visibility last. Here visibility is handed on
// without a comparison, and no showing message is sent, since this bar has no window of its own.
void TcxControlScrollBarHelper::ApplyData() {
  if (FData->FVisible && FData->FIsValid) {
    TcxScrollBarHelper::SetScrollParams(FData->FMin, FData->FMax, FData->FPosition, FData->FPageSize, Visible());
    SetSmallChange(FData->FSmallChange);
    SetLargeChange(FData->FLargeChange);
  }
  TcxScrollBarHelper::SetEnabled(FData->FEnabled);
  TcxScrollBarHelper::SetVisible(FData->FVisible);
}

// Moves the right edge and keeps the other three: a bar with left 100 and AValue 17 gets right
// 117. The inner layout is not refreshed here, so the caller follows with Calculate, as CheckSize
// of the painted set does.
void TcxControlScrollBarHelper::SetWidth(int AValue) {
  TRect r = BoundsRect();
  r.right = r.left + AValue;
  TcxScrollBarHelper::SetBoundsRect(r);
}

void TcxControlScrollBarHelper::SetHeight(int AValue) {
  TRect r = BoundsRect();
  r.bottom = r.top + AValue;
  TcxScrollBarHelper::SetBoundsRect(r);
}

// Draws nothing while the host holds a locked image, because live drawing would break the frozen
// picture. A non-client bar is left to the base class; a client-area bar is drawn directly into
// the host's window.
void TcxControlScrollBarHelper::Repaint() {
  ui::TWinControl* control = Owner()->GetControl();
  if (auto* locked = dynamic_cast<IcxLockedStatePaint*>(control))
    if (locked->GetImage()) return;
  if (IsNonClient()) {
    TcxScrollBarHelper::Repaint();
    return;
  }
  if (!HandleAllocated()) return;
  // Drawn at once into the host's window, so a drag shows without waiting
  // for the next paint.
  gdi::HDC dc = win::GetDC(Handle());
  // A device context from GetDC has to go back through ReleaseDC. The guard does this even if
  // Paint leaves by an exception.
  rtl::ScopeExit release([&] { win::ReleaseDC(Handle(), dc); });
  Paint(dc);
}

// ---- grips ----------------------------------------------------------------------------------

TcxSizeGrip::TcxSizeGrip(rtl::TComponent* AOwner) : ui::TCustomControl(AOwner) {
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->SetOnChanged(TcxLookAndFeelChangedEvent::bind<&TcxSizeGrip::LookAndFeelChanged>(this));
  SetColor(ui::clBtnFace);
  ui::TControlStyle style = ControlStyle();
  style.Include(ui::TControlStyleItem::csNoDesignVisible);
  SetControlStyle(style);
}

TcxSizeGrip::~TcxSizeGrip() = default;

void TcxSizeGrip::Dispatch(void* message) {
  auto& m = *static_cast<ui::TMessage*>(message);
  if (m.Msg == win::WM_PAINT) cxKeepLockedStateImage(this);
  // The background is reported as erased without being touched. Draw fills the entire client area
  // anyway, so erasing first would just add flicker.
  if (m.Msg == win::WM_ERASEBKGND) {
    m.Result = 1;
    return;
  }
  ui::TCustomControl::Dispatch(message);
}

// Like the windowed bars, the grip copies its part of the parent's locked image while there is
// one, reading it at the grip's own position in the parent, and fills its area with the painter's
// colour otherwise.
void TcxSizeGrip::Paint() {
  if (auto* locked = dynamic_cast<IcxLockedStatePaint*>(Parent())) {
    if (core::TcxBitmap* image = locked->GetImage()) {
      Canvas()->CopyRect(ClientRect(), image->Canvas(),
                         TRect{Left(), Top(), Left() + Width(), Top() + Height()});
      return;
    }
  }
  Draw(Canvas());
}

void TcxSizeGrip::Draw(ui::TCanvas* ACanvas) {
  ACanvas->Brush()->SetColor(FLookAndFeel->Painter()->DefaultSizeGripAreaColor());
  ACanvas->FillRect(ClientRect());
}

void TcxSizeGripHelper::Paint(core::TcxCanvas* ACanvas) {
  ACanvas->FillRect(FBoundsRect, FOwner->GetLookAndFeel()->Painter()->DefaultSizeGripAreaColor());
}

// Marks the grip's rectangle as invalid and draws nothing itself: the colour appears when the
// owner's next paint pass reaches DrawSizeGrip. Without a window there is nothing to invalidate.
void TcxSizeGripHelper::Repaint() {
  ui::TWinControl* control = FOwner->GetControl();
  if (!control || !control->HandleAllocated()) return;
  win::InvalidateRect(control->Handle(), &FBoundsRect, false);
}

// ---- scroll-bar sets --------------------------------------------------------------------------

TcxControlCustomScrollBars::~TcxControlCustomScrollBars() = default;

// The derived set decides through CreateScrollBar and CreateSizeGrip what kind of objects these
// are, so this must run on a fully constructed set and not from the base constructor. FHBar and
// FVBar are second views of the same two bars, kept to spare a cast on each access; they own
// nothing.
void TcxControlCustomScrollBars::CreateScrollBars() {
  FHScrollBar = CreateScrollBar(TScrollBarKind::sbHorizontal);
  FVScrollBar = CreateScrollBar(TScrollBarKind::sbVertical);
  FSizeGrip = CreateSizeGrip();
  FHBar = dynamic_cast<IcxControlScrollBar*>(FHScrollBar);
  FVBar = dynamic_cast<IcxControlScrollBar*>(FVScrollBar);
}

void TcxControlCustomScrollBars::DestroyScrollBars() {
  // The interface pointers refer into the objects deleted next, so they are cleared first.
  // Deleting null does nothing, which makes a second call harmless.
  FHBar = FVBar = nullptr;
  delete FSizeGrip;
  delete FVScrollBar;
  delete FHScrollBar;
  FSizeGrip = FVScrollBar = FHScrollBar = nullptr;
}

IcxControlScrollBar* TcxControlCustomScrollBars::GetScrollBar(TScrollBarKind AKind) {
  // Bars forgotten while their owner frees them as its children are no bars here either.
  rtl::TObject* bar = AKind == TScrollBarKind::sbVertical ? FVScrollBar : FHScrollBar;
  // The object pointer is tested, not the interface pointer: when the windowed set forgets its
  // bars it nulls FHScrollBar and FVScrollBar but leaves FHBar and FVBar set.
  if (!bar) return nullptr;
  return AKind == TScrollBarKind::sbVertical ? FVBar : FHBar;
}

void TcxControlCustomScrollBars::ApplyData() {
  if (IcxControlScrollBar* h = GetScrollBar(TScrollBarKind::sbHorizontal)) h->ApplyData();
  if (IcxControlScrollBar* v = GetScrollBar(TScrollBarKind::sbVertical)) v->ApplyData();
}

// During a calculation the answer is the pending decision in the data, afterwards the state of the
// live bar. This lets CalculateScrollBarsParams try out combinations without showing or hiding a
// bar on screen.
bool TcxControlCustomScrollBars::IsScrollBarVisible(TScrollBarKind AKind) {
  IcxControlScrollBar* bar = GetScrollBar(AKind);
  if (!bar) return false;
  return FCalculating ? bar->GetData()->FVisible : bar->GetVisible();
}

// AScrollPos is passed on by reference, so the position the owner finally grants travels back to
// the bar that raised the event.
void TcxControlCustomScrollBars::DoScroll(rtl::TObject* Sender, TScrollCode AScrollCode, int& AScrollPos) {
  auto* bar = dynamic_cast<IcxControlScrollBar*>(Sender);
  if (bar) FOwner->Scroll(bar->GetKind(), AScrollCode, AScrollPos);
}

// Compares just the thickness, which is the width of a vertical bar and the height of a horizontal
// one; the length comes from the layout. True means the size was changed, while a missing bar and
// a matching size both give false.
bool TcxControlCustomScrollBars::CheckSize(TScrollBarKind AKind) {
  IcxControlScrollBar* bar = GetScrollBar(AKind);
  if (!bar) return false;
  const TSize system = GetScrollBarSize();
  if (AKind == TScrollBarKind::sbVertical) {
    if (bar->GetWidth() == system.cx) return false;
    bar->SetWidth(system.cx);
  } else {
    if (bar->GetHeight() == system.cy) return false;
    bar->SetHeight(system.cy);
  }
  return true;
}

// painted set

ui::TWinControl* TcxControlScrollBars::GetControl() { return FOwner; }
TcxLookAndFeel* TcxControlScrollBars::GetLookAndFeel() { return FOwner->LookAndFeel(); }

rtl::TObject* TcxControlScrollBars::CreateScrollBar(TScrollBarKind AKind) {
  auto* bar = new TcxControlScrollBarHelper(this);
  bar->SetKind(AKind);
  bar->SetIsNonClient(false);
  bar->SetOnScroll(TScrollEvent::bind<&TcxControlScrollBars::DoScroll>(this));
  const TSize size = GetScrollBarSize();
  if (AKind == TScrollBarKind::sbVertical) bar->SetWidth(size.cx);
  else bar->SetHeight(size.cy);
  // Registration is what gets the bar painted and reached by the mouse. The manager stores a plain
  // pointer, so the bar must be unregistered before it is deleted.
  FOwner->ScrollBarsManager()->RegisterScrollBar(bar);
  return bar;
}

rtl::TObject* TcxControlScrollBars::CreateSizeGrip() { return new TcxSizeGripHelper(this); }

// The bars leave the manager while they are still alive, because unregistering the hot bar calls
// its MouseLeave. After that the base class can delete them. On a second call the pointers are
// null and the manager finds nothing to remove.
void TcxControlScrollBars::DestroyScrollBars() {
  if (TcxControlScrollBarsManager* manager = FOwner->ScrollBarsManager()) {
    manager->UnRegisterScrollBar(static_cast<TcxControlScrollBarHelper*>(FHScrollBar));
    manager->UnRegisterScrollBar(static_cast<TcxControlScrollBarHelper*>(FVScrollBar));
  }
  TcxControlCustomScrollBars::DestroyScrollBars();
}

// The base class changes the thickness; a painted bar must then be recalculated for its new
// bounds. This is skipped when the size already matched.
bool TcxControlScrollBars::CheckSize(TScrollBarKind AKind) {
  if (!TcxControlCustomScrollBars::CheckSize(AKind)) return false;
  static_cast<TcxControlScrollBarHelper*>(AKind == TScrollBarKind::sbVertical ? FVScrollBar : FHScrollBar)
      ->Calculate();
  return true;
}

void TcxControlScrollBars::CheckSizeGripVisible(bool AValue) { SizeGrip()->FVisible = AValue; }

bool TcxControlScrollBars::IsSizeGripArea(const TPoint& APoint) {
  return SizeGrip() && SizeGrip()->FVisible && scrollBarContains(SizeGrip()->FBoundsRect, APoint);
}

// Places just what is visible; a hidden bar keeps its old rectangle, which does no harm because
// painting and hit testing check visibility first. CheckSizeGripVisible has to run before this, as
// in DoUpdateScrollBars, or a grip that has just appeared would keep outdated bounds.
void TcxControlScrollBars::SetInternalControlsBounds() {
  auto* h = static_cast<TcxControlScrollBarHelper*>(FHScrollBar);
  auto* v = static_cast<TcxControlScrollBarHelper*>(FVScrollBar);
  if (h->Visible()) {
    h->SetBoundsRect(FOwner->GetHScrollBarBounds());
    h->Calculate();
  }
  if (v->Visible()) {
    v->SetBoundsRect(FOwner->GetVScrollBarBounds());
    v->Calculate();
  }
  if (SizeGrip()->FVisible) SizeGrip()->FBoundsRect = FOwner->GetSizeGripBounds();
}

void TcxControlScrollBars::Invalidate() {
  for (rtl::TObject* o : {FHScrollBar, FVScrollBar}) {
    auto* bar = static_cast<TcxControlScrollBarHelper*>(o);
    if (bar->Visible()) bar->Invalidate();
  }
  if (SizeGrip()->FVisible) SizeGrip()->Repaint();
}

void TcxControlScrollBars::DrawSizeGrip(core::TcxCanvas* ACanvas) {
  TcxSizeGripHelper* grip = SizeGrip();
  if (!grip->FVisible || !ACanvas->RectVisible(grip->FBoundsRect)) return;
  grip->Paint(ACanvas);
  // Taking the grip out of the clip region keeps whatever is painted later on this canvas from
  // covering it.
  ACanvas->ExcludeClipRect(grip->FBoundsRect);
}

// windowed set

rtl::TObject* TcxControlWindowedScrollBars::CreateScrollBar(TScrollBarKind AKind) {
  // Created without an owner component. Until InitScrollBars gives the bar a parent,
  // DestroyScrollBars of this set is what frees it.
  auto* bar = new TcxControlScrollBar(nullptr);
  bar->TcxScrollBar::SetKind(AKind);
  bar->SetOnScroll(TScrollEvent::bind<&TcxControlWindowedScrollBars::DoScroll>(this));
  bar->LookAndFeel()->SetMasterLookAndFeel(FOwner->LookAndFeel());
  ui::TControlStyle style = bar->ControlStyle();
  style.Include(ui::csReplicatable);
  bar->SetControlStyle(style);
  const TSize size = GetScrollBarSize();
  if (AKind == TScrollBarKind::sbVertical) bar->TcxScrollBar::SetWidth(size.cx);
  else bar->TcxScrollBar::SetHeight(size.cy);
  return bar;
}

rtl::TObject* TcxControlWindowedScrollBars::CreateSizeGrip() {
  auto* grip = new TcxSizeGrip(nullptr);
  grip->LookAndFeel()->SetMasterLookAndFeel(FOwner->LookAndFeel());
  ui::TControlStyle style = grip->ControlStyle();
  style.Include(ui::csReplicatable);
  grip->SetControlStyle(style);
  // The grip stays hidden until CheckSizeGripVisible finds both bars visible.
  grip->SetVisible(false);
  return grip;
}

// FParented tells who frees the bars. Before InitScrollBars they have no parent, so they are
// deleted here even while the owner is being destroyed. Once they are children of a dying owner,
// deleting them here could free them twice.
void TcxControlWindowedScrollBars::DestroyScrollBars() {
  // While the owner goes, it frees its child controls itself (perhaps
  // already): the bars are only forgotten then.
  if (FParented && (FOwner->InDestructor() || FOwner->IsDestroying())) {
    FHScrollBar = FVScrollBar = FSizeGrip = nullptr;
    return;
  }
  TcxControlCustomScrollBars::DestroyScrollBars();
}

void TcxControlWindowedScrollBars::InitScrollBars() {
  // Set before the first SetParent, so that from the first bar handed over DestroyScrollBars
  // reckons with the owner freeing its children.
  FParented = true;
  for (rtl::TObject* o : {FHScrollBar, FVScrollBar, FSizeGrip}) {
    auto* control = static_cast<ui::TWinControl*>(o);
    control->SetParent(FOwner);
    control->HandleNeeded();
  }
}

bool TcxControlWindowedScrollBars::CheckSize(TScrollBarKind AKind) {
  return TcxControlCustomScrollBars::CheckSize(AKind);
}

void TcxControlWindowedScrollBars::CheckSizeGripVisible(bool AValue) { SizeGrip()->SetVisible(AValue); }

void TcxControlWindowedScrollBars::SetInternalControlsBounds() {
  auto* h = static_cast<TcxControlScrollBar*>(FHScrollBar);
  auto* v = static_cast<TcxControlScrollBar*>(FVScrollBar);
  if (h->Visible()) h->TcxScrollBar::SetBoundsRect(FOwner->GetHScrollBarBounds());
  if (v->Visible()) v->TcxScrollBar::SetBoundsRect(FOwner->GetVScrollBarBounds());
  if (SizeGrip()->Visible()) SizeGrip()->SetBoundsRect(FOwner->GetSizeGripBounds());
}

void TcxControlWindowedScrollBars::UpdateInternalControlsState() {}

// Collects the visible controls that have a window, in the order horizontal bar, vertical bar,
// grip. Since each one is placed at the very top, the last one placed ends up highest: with all
// three shown, the order from the top down is grip, vertical, horizontal.
void TcxControlWindowedScrollBars::BringInternalControlsToFront() {
  std::array<win::HWND, 3> placed{};
  std::size_t count = 0;
  for (rtl::TObject* o : {FHScrollBar, FVScrollBar, FSizeGrip}) {
    auto* control = static_cast<ui::TWinControl*>(o);
    if (control->Visible() && control->HandleAllocated()) placed[count++] = control->Handle();
  }
  if (count == 0) return;
  // Each placing puts its bar above the ones placed before: when they stand
  // so at the top of their siblings already (the bars are laid out again on
  // every change of the control's layout, and a child shown over them since
  // takes the top), placing them again would move nothing.
  win::HWND sibling = win::GetWindow(placed[0], win::GW_HWNDFIRST);
  bool inFront = true;
  // Walks down from the topmost sibling while going backwards through the array, because the last
  // entry should be the highest. With count 3 the body sees i = 2, 1, 0. The first mismatch ends
  // the walk, be it a foreign window or a wrong order.
  for (std::size_t i = count; i-- > 0 && inFront;) {
    inFront = sibling == placed[i];
    sibling = win::GetWindow(sibling, win::GW_HWNDNEXT);
  }
  if (inFront) return;
  // The flags leave place, size and activation alone, so the zero coordinates are ignored and just
  // the stacking order changes.
  for (std::size_t i = 0; i < count; ++i)
    win::SetWindowPos(placed[i], win::HWND_TOP, 0, 0, 0, 0,
                      win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOREDRAW | win::SWP_NOACTIVATE);
}

void TcxControlWindowedScrollBars::Invalidate() {
  for (rtl::TObject* o : {FHScrollBar, FVScrollBar, FSizeGrip}) {
    auto* control = static_cast<ui::TWinControl*>(o);
    if (control->Visible()) control->Invalidate();
  }
}

// The null test matters: once the bars have been forgotten the three pointers are null, and a null
// AControl would match them.
bool TcxControlWindowedScrollBars::IsInternalControl(ui::TControl* AControl) {
  return AControl && (AControl == FHScrollBar || AControl == FVScrollBar || AControl == FSizeGrip);
}

// ---- the mouse router of painted bars -----------------------------------------------------------

TcxControlScrollBarsManager::~TcxControlScrollBarsManager() {
  // Tracking was started with this object as the one to call back, so it has to end before the
  // object goes.
  EndMouseTracking(this);
  FCheckCaptureTimer.reset();
}

// A hot bar is let go first, while it can still receive MouseLeave and while tracking still refers
// to it. Afterwards no pointer to it remains in the list, and an unknown bar is simply not found.
void TcxControlScrollBarsManager::UnRegisterScrollBar(TcxControlScrollBarHelper* AScrollBar) {
  if (FHotScrollBar == AScrollBar) SetHotScrollBar(nullptr);
  FScrollBars.erase(std::remove(FScrollBars.begin(), FScrollBars.end(), AScrollBar), FScrollBars.end());
}

bool TcxControlScrollBarsManager::IsScrollBarsArea(const TPoint& APoint) {
  for (TcxControlScrollBarHelper* bar : FScrollBars)
    if (bar->Visible() && scrollBarContains(bar->BoundsRect(), APoint)) return true;
  return false;
}

// Each bar is painted and then cut out of the clip region, so content painted later on the same
// canvas cannot draw over it. Hidden bars and bars outside the area being painted are passed over
// and cut nothing out.
void TcxControlScrollBarsManager::Paint(core::TcxCanvas* ACanvas) {
  for (TcxControlScrollBarHelper* bar : FScrollBars) {
    if (!bar->Visible() || !ACanvas->RectVisible(bar->BoundsRect())) continue;
    bar->Paint(ACanvas);
    ACanvas->ExcludeClipRect(bar->BoundsRect());
  }
}

// Keeps leave and enter paired: the old bar is left and its tracking ended before the new one is
// entered. Moving about inside one bar returns at once, so it gets no repeated MouseEnter.
// Tracking watches the bounds the bar has at this moment.
void TcxControlScrollBarsManager::SetHotScrollBar(TcxControlScrollBarHelper* AValue) {
  if (FHotScrollBar == AValue) return;
  if (FHotScrollBar) {
    FHotScrollBar->MouseLeave(nullptr);
    EndMouseTracking(this);
  }
  FHotScrollBar = AValue;
  if (FHotScrollBar) {
    FHotScrollBar->MouseEnter(nullptr);
    BeginMouseTracking(FOwner, FHotScrollBar->BoundsRect(), this);
  }
}

// The flag changes before the system calls, because ReleaseCapture sends WM_CAPTURECHANGED at once
// and HandleMessage then finds the flag already down. Capture is released just if the owner's
// window really holds it, so another window's capture is left alone.
void TcxControlScrollBarsManager::SetIsCapture(bool AValue) {
  if (FIsCapture == AValue) return;
  FIsCapture = AValue;
  if (AValue) {
    if (FOwner->HandleAllocated()) win::SetCapture(FOwner->Handle());
  } else {
    FCheckCaptureTimer.reset();
    if (FOwner->HandleAllocated() && win::GetCapture() == FOwner->Handle()) win::ReleaseCapture();
  }
}

void TcxControlScrollBarsManager::CheckCaptureTimerHandler(rtl::TObject*) {
  // GetAsyncKeyState sets the top bit while the button is physically down, which makes the value
  // negative. As long as the drag may still go on, the timer keeps polling; once the button is up,
  // the press is cancelled and the capture state dropped.
  if (win::GetAsyncKeyState(win::VK_LBUTTON) < 0) return;
  FCheckCaptureTimer->SetEnabled(false);
  if (FHotScrollBar) FHotScrollBar->CancelMode();
  SetIsCapture(false);
}

// Cancels a press in progress before the bar is told that the mouse has left. The pointer is
// tested again after CancelMode in case the code run there has cleared it. It is reset directly
// rather than through SetHotScrollBar, so this path does not call EndMouseTracking.
void TcxControlScrollBarsManager::MouseLeave() {
  if (FHotScrollBar) FHotScrollBar->CancelMode();
  if (FHotScrollBar) FHotScrollBar->MouseLeave(nullptr);
  FHotScrollBar = nullptr;
}

bool TcxControlScrollBarsManager::PtInCaller(const TPoint& APoint) {
  return FHotScrollBar && scrollBarContains(FHotScrollBar->BoundsRect(), APoint);
}

// True means the click is used up and the control must not treat it as one on its content. That
// covers the size grip, a disabled hot bar and the right and middle buttons, though just the left
// button on an enabled bar does something. The hot bar comes from an earlier ProcessMouseMove;
// without one the click goes to the control.
bool TcxControlScrollBarsManager::ProcessMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  if (FOwner->IsSizeGripArea(TPoint{X, Y})) return true;
  if (!FHotScrollBar) return false;
  if (Button == ui::mbLeft && FHotScrollBar->Enabled()) {
    SetIsCapture(true);
    if (FOwner->CanFocusOnClick(X, Y)) {
      // The activation type holds just for the SetFocus call, so code that runs during it can tell
      // a click on a bar from other activation. The guard sets it back even if SetFocus throws.
      FOwner->FActivateType = TcxControlActivateType::atByMouseNonClientArea;
      rtl::ScopeExit reset([this] { FOwner->FActivateType = TcxControlActivateType::atOther; });
      FOwner->SetFocus();
    }
    // Taking the focus can change the layout and clear the hot bar. The pointer is therefore read
    // again, and the capture taken above is given back if no bar is left to press.
    if (FHotScrollBar) FHotScrollBar->MouseDown(Button, Shift, X, Y);
    else SetIsCapture(false);
  }
  return true;
}

bool TcxControlScrollBarsManager::ProcessMouseMove(ui::TShiftState Shift, int X, int Y) {
  // The owner's window has the capture but the manager did not take it, so the control is busy
  // with a drag of its own. The bars stay out of it and do not light up under the pointer.
  if (!FIsCapture && FOwner->HandleAllocated() && win::GetCapture() == FOwner->Handle()) return false;
  // During a captured press the hot bar is not looked up again, so a thumb drag goes on when the
  // pointer strays off the bar. Otherwise the bar is sought among the visible, enabled ones, and
  // the last registered wins if two overlap.
  if (!FIsCapture) {
    TcxControlScrollBarHelper* hot = nullptr;
    for (TcxControlScrollBarHelper* bar : FScrollBars)
      if (bar->Visible() && bar->Enabled() && scrollBarContains(bar->BoundsRect(), TPoint{X, Y})) hot = bar;
    SetHotScrollBar(hot);
  }
  if (FHotScrollBar) {
    FHotScrollBar->MouseMove(Shift, X, Y);
    return true;
  }
  return FOwner->IsSizeGripArea(TPoint{X, Y});
}

bool TcxControlScrollBarsManager::ProcessMouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  if (!FIsCapture) return false;
  // The release waits until MouseUp has run. Letting go earlier would bring WM_CAPTURECHANGED
  // first, and its CancelMode would end the press before the bar had seen the button go up.
  rtl::ScopeExit release([this] { SetIsCapture(false); });
  if (FHotScrollBar) FHotScrollBar->MouseUp(Button, Shift, X, Y);
  return true;
}

// True tells the caller the message has been used up. Window creation, destruction and loss of
// capture are merely observed here and return false, so the control still handles them itself.
bool TcxControlScrollBarsManager::HandleMessage(ui::TMessage& Message) {
  const TPoint p = FOwner->MessagePos(Message);
  const ui::TShiftState shift = ui::KeyDataToShiftState(0);
  switch (Message.Msg) {
    case win::WM_CREATE:
      if (FIsCapture) {
        // A window recreated in the middle of a drag has lost the capture while the flag still
        // says true. The flag is cleared first because SetIsCapture returns early on an equal
        // value and would never call SetCapture for the new window. The capture is resumed just if
        // no window of this thread has it and the left button is still down.
        FIsCapture = false;
        if (!win::GetCapture() && win::GetAsyncKeyState(win::VK_LBUTTON) < 0) SetIsCapture(true);
      }
      return false;
    case win::WM_DESTROY:
      if (FIsCapture) {
        // If the window goes in the middle of a drag, the button-up message may never arrive. A
        // timer of 100 milliseconds therefore watches the button itself and ends the press when it
        // is released.
        FCheckCaptureTimer.reset(core::cxCreateTimer(
            rtl::TNotifyEvent::bind<&TcxControlScrollBarsManager::CheckCaptureTimerHandler>(this), 100));
      }
      return false;
    case win::WM_MOUSEMOVE: return ProcessMouseMove(shift, p.x, p.y);
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONDBLCLK: return ProcessMouseDown(ui::mbLeft, shift, p.x, p.y);
    case win::WM_RBUTTONDOWN:
    case win::WM_RBUTTONDBLCLK: return ProcessMouseDown(ui::mbRight, shift, p.x, p.y);
    case win::WM_MBUTTONDOWN:
    case win::WM_MBUTTONDBLCLK: return ProcessMouseDown(ui::mbMiddle, shift, p.x, p.y);
    case win::WM_LBUTTONUP: return ProcessMouseUp(ui::mbLeft, shift, p.x, p.y);
    case win::WM_RBUTTONUP: return ProcessMouseUp(ui::mbRight, shift, p.x, p.y);
    case win::WM_MBUTTONUP: return ProcessMouseUp(ui::mbMiddle, shift, p.x, p.y);
    case win::WM_CAPTURECHANGED:
      // The capture is already gone at this point, so the flag is simply lowered with nothing to
      // release. CancelMode then ends the press the bar may still be in.
      FIsCapture = false;
      if (FHotScrollBar) FHotScrollBar->CancelMode();
      return false;
    default: return false;
  }
}

// ---- the control side ---------------------------------------------------------------------------

IcxControlScrollBar* TcxControl::GetScrollBar(TScrollBarKind AKind) {
  return FMainScrollBars ? FMainScrollBars->GetScrollBar(AKind) : nullptr;
}

bool TcxControl::HScrollBarVisible() {
  return FMainScrollBars && FMainScrollBars->IsScrollBarVisible(TScrollBarKind::sbHorizontal);
}

bool TcxControl::VScrollBarVisible() {
  return FMainScrollBars && FMainScrollBars->IsScrollBarVisible(TScrollBarKind::sbVertical);
}

void TcxControl::SetScrollBars(TScrollStyle AValue) {
  if (FScrollBars == AValue) return;
  FScrollBars = AValue;
  BoundsChanged();
}

// Stores one axis of the scroll range and decides the bar's state in its data; the live bar stays
// as it is until ApplyData. A bar that is not admitted is hidden. A valid range shows it enabled,
// and an invalid one hides it if AAllowHide is set or else shows it disabled.
void TcxControl::SetScrollBarInfo(TScrollBarKind AScrollBarKind, int AMin, int AMax, int AStep, int APage,
                                  int APos, bool AAllowShow, bool AAllowHide) {
  IcxControlScrollBar* bar = GetScrollBar(AScrollBarKind);
  if (!bar) return;
  TcxScrollBarData* data = bar->GetData();
  data->FPageSize = APage;
  data->FMin = AMin;
  data->FMax = AMax;
  data->FSmallChange = short(AStep);
  data->FLargeChange = short(APage);
  data->FPosition = APos;
  // FIsValid is read further down, so the validation has to follow the storing of the new range,
  // page and position.
  data->Validate();
  const bool admitted = AScrollBarKind == TScrollBarKind::sbHorizontal
                            ? (FScrollBars == TScrollStyle::ssHorizontal || FScrollBars == TScrollStyle::ssBoth)
                            : (FScrollBars == TScrollStyle::ssVertical || FScrollBars == TScrollStyle::ssBoth);
  data->FAllowShow = AAllowShow && admitted;
  data->FAllowHide = AAllowHide;
  if (!data->FAllowShow) {
    data->FVisible = false;
  } else if (data->FIsValid) {
    data->FEnabled = true;
    data->FVisible = true;
  } else if (AAllowHide) {
    data->FVisible = false;
  } else {
    data->FEnabled = false;
    data->FVisible = true;
  }
}

void TcxControl::UpdateScrollBars() {
  if (!CanUpdateScrollBars() || !FMainScrollBars) return;
  if (FScrollBarsLockCount > 0) {
    // Under a lock the request is just noted. Any number of requests made while locked end in a
    // single update.
    FScrollBarsUpdateNeeded = true;
    return;
  }
  DoUpdateScrollBars();
}

// Locks nest by counting. The outermost one clears the note left by earlier work: for Lock, Lock,
// Update, Update, Unlock, Unlock, the bars are recalculated once, at the second Unlock. An Unlock
// without a Lock is ignored, so the count does not go below zero.
void TcxControl::LockScrollBars() {
  if (FScrollBarsLockCount == 0) FScrollBarsUpdateNeeded = false;
  ++FScrollBarsLockCount;
}

void TcxControl::UnlockScrollBars() {
  if (FScrollBarsLockCount == 0) return;
  if (--FScrollBarsLockCount == 0 && FScrollBarsUpdateNeeded) UpdateScrollBars();
}

// A call that arrives during a calculation returns false and changes nothing, which keeps the
// passes from nesting. The guard lowers FCalculating on the way out, and IsScrollBarVisible then
// reports the live bars again.
bool TcxControl::CalculateScrollBarsParams() {
  if (FMainScrollBars->FCalculating) return false;
  FMainScrollBars->FCalculating = true;
  rtl::ScopeExit done([this] { FMainScrollBars->FCalculating = false; });
  // Both bars start as hidden, so the first pass measures the largest client area and a bar is
  // added just when it proves necessary.
  HScrollBar()->GetData()->FVisible = false;
  VScrollBar()->GetData()->FVisible = false;
  InitScrollBarsParametersCache();
  // Each bar's visibility changes the other's client size, so the passes
  // repeat until neither changes; a descendant whose answers keep flipping
  // would loop for ever, so the passes are capped and the last decision
  // stands.
  FLastScrollBarsPasses = 0;
  bool h = false, v = false;
  // Take bars 17 thick, a 100 by 100 area, content of 90 by 110, and a bar needed when content
  // exceeds the client. The first pass wants the vertical bar since 110 > 100. The second has a
  // width of 83, so 90 no longer fits and the horizontal bar joins. A third pass, if the cap
  // allows it, changes nothing and ends the loop.
  do {
    h = HScrollBarVisible();
    v = VScrollBarVisible();
    InitScrollBarsParameters();
    ++FLastScrollBarsPasses;
  } while ((h != HScrollBarVisible() || v != VScrollBarVisible()) && FLastScrollBarsPasses < kMaxScrollBarsPasses);
  CheckPixelScrollBars();
  return true;
}

// Removes two bars that are there just because of each other. With a client of 83 by 83, bars 17
// thick and a range of 0 to 94 on both axes, 83 + 17 = 100 covers the 95 pixels each way, so both
// can go. If one is needed in its own right, both stay.
void TcxControl::CheckPixelScrollBars() {
  TcxScrollBarData* h = HScrollBar()->GetData();
  TcxScrollBarData* v = VScrollBar()->GetData();
  auto mayHide = [](const TcxScrollBarData* d) { return d->FVisible && d->FEnabled && d->FAllowHide; };
  if (!mayHide(h) || !mayHide(v)) return;
  const int vWidth = VScrollBar()->GetWidth(), hHeight = HScrollBar()->GetHeight();
  const bool hHideable =
      IsPixelScrollBar(TScrollBarKind::sbHorizontal) && h->FPageSize + vWidth >= h->FMax - h->FMin + 1;
  const bool vHideable =
      IsPixelScrollBar(TScrollBarKind::sbVertical) && v->FPageSize + hHeight >= v->FMax - v->FMin + 1;
  if (!hHideable || !vHideable) return;
  // The page is declared again at the size it has without the other bar. SetScrollBarInfo then
  // makes the decision anew, and since both bars may hide, a range that fits its page can drop
  // out.
  SetScrollBarInfo(TScrollBarKind::sbHorizontal, h->FMin, h->FMax, h->FSmallChange, h->FPageSize + vWidth,
                   h->FPosition, h->FAllowShow, h->FAllowHide);
  SetScrollBarInfo(TScrollBarKind::sbVertical, v->FMin, v->FMax, v->FSmallChange, v->FPageSize + hHeight,
                   v->FPosition, v->FAllowShow, v->FAllowHide);
}

void TcxControl::DoUpdateScrollBars() {
  IcxControlScrollBar* hBar = HScrollBar();
  IcxControlScrollBar* vBar = VScrollBar();
  if (!hBar || !vBar) return;
  // Just the outermost update records how the bars looked at the start. A nested call, such as one
  // arising from the BoundsChanged below, compares its result with that state to notice that the
  // layout is going in circles.
  if (!FUpdatingScrollBars) {
    FInitialHScrollBarVisible = hBar->GetVisible();
    FInitialVScrollBarVisible = vBar->GetVisible();
  }
  const bool prevUpdating = FUpdatingScrollBars;
  FUpdatingScrollBars = true;
  // Runs on each way out. A nested call puts the updating flag back to true, and the outermost one
  // also clears FIsInitialScrollBarsParams, so the next independent update calculates afresh.
  rtl::ScopeExit restore([this, prevUpdating] {
    if (!prevUpdating) FIsInitialScrollBarsParams = false;
    FUpdatingScrollBars = prevUpdating;
  });
  const bool prevH = hBar->GetVisible(), prevV = vBar->GetVisible();
  // Once a nested update has come back to the starting state, the flag stops further nested calls
  // from calculating, and that breaks the cycle of a bar that appears, changes the layout and
  // vanishes again.
  if (!FIsInitialScrollBarsParams) {
    CalculateScrollBarsParams();
    FIsInitialScrollBarsParams = prevUpdating && hBar->GetData()->FVisible == FInitialHScrollBarVisible &&
                                 vBar->GetData()->FVisible == FInitialVScrollBarVisible;
    if (FIsInitialScrollBarsParams) {
      // Back where the outer update began: a bar that would vanish stays,
      // disabled, instead of flipping again.
      if (hBar->GetVisible() != FInitialHScrollBarVisible) {
        hBar->SetEnabled(false);
        hBar->SetVisible(true);
      }
      if (vBar->GetVisible() != FInitialVScrollBarVisible) {
        vBar->SetEnabled(false);
        vBar->SetVisible(true);
      }
    } else {
      FMainScrollBars->ApplyData();
    }
  }
  // A changed visibility alters the client area, so the layout is done again through
  // BoundsChanged. FUpdatingScrollBars is still true during that call, which makes the windowed
  // bars put off their own painting. If nothing changed, the grip's visibility is settled before
  // the controls are placed, as placing passes over a hidden grip.
  if (hBar->GetVisible() != prevH || vBar->GetVisible() != prevV) {
    BoundsChanged();
  } else {
    FMainScrollBars->CheckSizeGripVisible(IsSizeGripVisible());
    SetInternalControlsBounds();
    if (NeedsToBringInternalControlsToFront()) BringInternalControlsToFront();
  }
}

// The bar lies directly below the client area and is as wide as it. A client of 0, 0, 183, 100 and
// a bar 17 high give 0, 100, 183, 117; a vertical bar 17 wide takes 183, 0, 200, 100 in the same
// way.
TRect TcxControl::GetHScrollBarBounds() {
  TRect r = ClientBounds();
  r.top = r.bottom;
  r.bottom = r.top + HScrollBar()->GetHeight();
  return r;
}

TRect TcxControl::GetVScrollBarBounds() {
  TRect r = ClientBounds();
  r.left = r.right;
  r.right = r.left + VScrollBar()->GetWidth();
  return r;
}

// The corner that both bars leave free: the columns of the vertical bar and the rows of the
// horizontal one. With the rectangles above this is 183, 100, 200, 117.
TRect TcxControl::GetSizeGripBounds() {
  const TRect h = GetHScrollBarBounds(), v = GetVScrollBarBounds();
  return TRect{v.left, h.top, v.right, h.bottom};
}

bool TcxControl::IsSizeGripVisible() { return HScrollBarVisible() && VScrollBarVisible(); }

bool TcxControl::IsSizeGripArea(const TPoint& APoint) {
  return FMainScrollBars && FMainScrollBars->IsSizeGripArea(APoint);
}

bool TcxControl::IsScrollBarsArea(const TPoint& APoint) {
  return FScrollBarsManager->IsScrollBarsArea(APoint) || IsSizeGripArea(APoint);
}

// Has to come before the content on the same canvas, because bars and grip are cut out of the clip
// region once they are painted.
void TcxControl::DrawScrollBars(core::TcxCanvas* ACanvas) {
  FScrollBarsManager->Paint(ACanvas);
  if (FMainScrollBars) FMainScrollBars->DrawSizeGrip(ACanvas);
}

void TcxControl::SetInternalControlsBounds() {
  if (FMainScrollBars) FMainScrollBars->SetInternalControlsBounds();
}

void TcxControl::BringInternalControlsToFront() {
  if (FMainScrollBars) FMainScrollBars->BringInternalControlsToFront();
}

void TcxControl::UpdateInternalControlsState() {
  if (NeedsScrollBars() && FMainScrollBars) FMainScrollBars->UpdateInternalControlsState();
}

void TcxControl::InitScrollBars() {
  if (NeedsScrollBars() && FMainScrollBars) FMainScrollBars->InitScrollBars();
}

// ---- gesture panning ----------------------------------------------------------------------------

void TcxControl::GestureScroll(int ADeltaX, int ADeltaY) {
  // A control with pixel scrolling follows the finger directly through TdxScrollHelper. Others are
  // handled axis by axis, either by their own content scrolling or by whole units of their scroll
  // bar.
  if (auto* scrolling = dynamic_cast<IdxScrollingControl*>(this)) {
    TdxScrollHelper::GestureScroll(scrolling, ADeltaX, ADeltaY);
    return;
  }
  auto step = [&](TScrollBarKind kind, int delta, int& accumulated) {
    if (!IsScrollBarBasedGestureScroll(kind)) {
      ScrollContentByGesture(kind, delta);
      return;
    }
    IcxControlScrollBar* bar = GetScrollBar(kind);
    if (!bar) return;
    // Normally an axis takes part just if its bar is visible and enabled. A control that may pan
    // without bars needs just a valid range in the data, since the live bar may be hidden.
    const bool usable = (bar->GetVisible() && bar->GetEnabled()) ||
                        (CanScrollContentByGestureWithoutScrollBars() && bar->GetData()->FIsValid);
    if (!usable) return;
    // The sum goes in by reference and comes back as the pixels that did not fill a whole unit.
    // Keeping them for the next gesture step is what lets a slow pan scroll at all.
    int sum = accumulated + delta;
    DoScrollBarBasedGestureScroll(kind, sum, ADeltaX, ADeltaY);
    accumulated = sum;
  };
  step(TScrollBarKind::sbHorizontal, ADeltaX, FGestureAccumulatedDelta.x);
  step(TScrollBarKind::sbVertical, ADeltaY, FGestureAccumulatedDelta.y);
}

void TcxControl::DoScrollBarBasedGestureScroll(TScrollBarKind AKind, int& AAccumulatedDelta, int ADeltaX,
                                               int ADeltaY) {
  IcxControlScrollBar* bar = GetScrollBar(AKind);
  int min, max, page, position;
  // Without visible bars the live bar may hold an old range, because ApplyData skips hidden ones.
  // The calculated data is read instead.
  if (CanScrollContentByGestureWithoutScrollBars()) {
    const TcxScrollBarData* d = bar->GetData();
    min = d->FMin; max = d->FMax; page = d->FPageSize; position = d->FPosition;
  } else {
    min = bar->GetMin(); max = bar->GetMax(); page = bar->GetPageSize(); position = bar->GetPosition();
  }
  // The last position that still shows a full page: with a range of 0 to 99 and a page of 10 it is
  // 90.
  const int upper = max - min - page + 1;
  const TRect client = ClientBounds();
  const int clientSize =
      AKind == TScrollBarKind::sbHorizontal ? client.right - client.left : client.bottom - client.top;
  // Pixels of finger movement per bar unit, at most 30. A client of 200 pixels and a page of 10
  // give 20. A page of zero takes 30 directly, which avoids dividing by zero.
  int scale = page == 0 ? 30 : std::min(30, clientSize / page);
  // A client smaller than one bar unit would give a scale of 0; one pixel
  // per unit keeps panning defined.
  scale = std::max(1, scale);
  // With a scale of 20, 50 accumulated pixels make 2 units and leave 10. Division truncates toward
  // zero, so -50 makes -2 and leaves -10, and both directions behave alike. The units are
  // subtracted because the content follows the finger.
  const int units = AAccumulatedDelta / scale;
  if (units == 0) return;
  int newPos = position - units;
  AAccumulatedDelta %= scale;
  // Overpan is checked before the clamping, since afterwards no overrun could be seen. If the
  // content is smaller than the page, upper falls below min, and std::clamp is undefined for such
  // limits; the inner max prevents that and leaves min as the single position.
  CheckOverpan(AKind, newPos, min, upper, ADeltaX, ADeltaY);
  newPos = std::clamp(newPos, min, std::max(min, upper));
  DoGestureScroll(AKind, newPos);
  Update();
}

// ---- the stateless scrolling rules -----------------------------------------------------------------

bool TdxScrollHelper::IsScrollDataValid(IdxScrollingControl* AControl) {
  return AControl->GetInstance()->HandleAllocated();
}

TSize TdxScrollHelper::GetClientSize(IdxScrollingControl* AControl) {
  const TRect r = AControl->GetInstance()->ClientBounds();
  return TSize{r.right - r.left, r.bottom - r.top};
}

// The lower limit is applied last, so it wins when the content is smaller than the client. Content
// 500 and client 200 turn 350 into 300 and -20 into 0; content 150 gives 0 for any value.
void TdxScrollHelper::CheckLeftPos(IdxScrollingControl* AControl, int& AValue) {
  AValue = std::max(std::min(AValue, AControl->GetContentSizeValue().cx - GetClientSize(AControl).cx), 0);
}

void TdxScrollHelper::CheckTopPos(IdxScrollingControl* AControl, int& AValue) {
  AValue = std::max(std::min(AValue, AControl->GetContentSizeValue().cy - GetClientSize(AControl).cy), 0);
}

void TdxScrollHelper::SetLeftPos(IdxScrollingControl* AControl, int AValue) {
  CheckLeftPos(AControl, AValue);
  if (AValue == AControl->GetLeftPos()) return;
  // The position is stored before the bars are updated, because they read it back as their own.
  // Without a window it is merely stored and no scrolling work is done.
  AControl->SetLeftPosValue(AValue);
  if (IsScrollDataValid(AControl)) ScrollContent(AControl);
}

void TdxScrollHelper::SetTopPos(IdxScrollingControl* AControl, int AValue) {
  CheckTopPos(AControl, AValue);
  if (AValue == AControl->GetTopPos()) return;
  AControl->SetTopPosValue(AValue);
  if (IsScrollDataValid(AControl)) ScrollContent(AControl);
}

// Sets both axes before the content is scrolled, so a diagonal move costs one layout and one paint
// instead of two.
void TdxScrollHelper::SetPos(IdxScrollingControl* AControl, int X, int Y) {
  CheckLeftPos(AControl, X);
  CheckTopPos(AControl, Y);
  if (X == AControl->GetLeftPos() && Y == AControl->GetTopPos()) return;
  AControl->SetLeftPosValue(X);
  AControl->SetTopPosValue(Y);
  if (IsScrollDataValid(AControl)) ScrollContent(AControl);
}

void TdxScrollHelper::CheckPositions(IdxScrollingControl* AControl) {
  SetPos(AControl, AControl->GetLeftPos(), AControl->GetTopPos());
}

void TdxScrollHelper::ScrollContent(IdxScrollingControl* AControl) {
  TcxControl* instance = AControl->GetInstance();
  // The bars come first because showing or hiding one changes the client size and with it the
  // largest position. CheckPositions then limits the position again and may come back here through
  // SetPos; this ends as soon as the limited position equals the stored one.
  instance->UpdateScrollBars();
  CheckPositions(AControl);
  instance->Invalidate();
  instance->Update();
}

void TdxScrollHelper::InitScrollBarsParameters(IdxScrollingControl* AControl) {
  if (!IsScrollDataValid(AControl)) return;
  TcxControl* instance = AControl->GetInstance();
  const TSize content = AControl->GetContentSizeValue(), client = GetClientSize(AControl);
  // The range counts pixels and its upper end is inclusive, so content 500 wide becomes 0 to 499
  // with the client width as the page. A line step is 10 pixels.
  instance->SetScrollBarInfo(TScrollBarKind::sbHorizontal, 0, content.cx - 1, 10, client.cx, AControl->GetLeftPos(),
                             true, true);
  instance->SetScrollBarInfo(TScrollBarKind::sbVertical, 0, content.cy - 1, 10, client.cy, AControl->GetTopPos(),
                             true, true);
}

// Works out the wanted position, lets the setter limit it and reports the granted one back in
// AScrollPos. At 295 with a maximum of 300, a line down asks for 305 and returns 300. Codes not
// listed leave the position as it is.
void TdxScrollHelper::Scroll(IdxScrollingControl* AControl, TScrollBarKind AScrollBarKind, TScrollCode AScrollCode,
                             int& AScrollPos) {
  const bool horizontal = AScrollBarKind == TScrollBarKind::sbHorizontal;
  const TSize client = GetClientSize(AControl);
  int pos = horizontal ? AControl->GetLeftPos() : AControl->GetTopPos();
  switch (AScrollCode) {
    case ui::scLineUp: pos -= 10; break;
    case ui::scLineDown: pos += 10; break;
    case ui::scPageUp: pos -= horizontal ? client.cx : client.cy; break;
    case ui::scPageDown: pos += horizontal ? client.cx : client.cy; break;
    case ui::scTrack: pos = AScrollPos; break;
    default: break;
  }
  if (horizontal) SetLeftPos(AControl, pos);
  else SetTopPos(AControl, pos);
  AScrollPos = horizontal ? AControl->GetLeftPos() : AControl->GetTopPos();
}

void TdxScrollHelper::GestureScroll(IdxScrollingControl* AControl, int ADeltaX, int ADeltaY) {
  TcxControl* instance = AControl->GetInstance();
  auto takesPart = [instance](TScrollBarKind kind) {
    IcxControlScrollBar* bar = instance->GetScrollBar(kind);
    return bar && bar->GetVisible() && bar->GetEnabled();
  };
  const bool horizontal = takesPart(TScrollBarKind::sbHorizontal);
  const bool vertical = takesPart(TScrollBarKind::sbVertical);
  // An axis whose bar is hidden or disabled drops its movement, so a slanted pan moves the content
  // just where it can scroll.
  if (!horizontal) ADeltaX = 0;
  if (!vertical) ADeltaY = 0;
  // Subtracting makes the content follow the finger: at position 100 a movement of +30 leads to
  // 70. CheckOverpan gets this value unlimited, so that an overrun shows, and SetPos limits it
  // afterwards.
  const int newX = AControl->GetLeftPos() - ADeltaX, newY = AControl->GetTopPos() - ADeltaY;
  const TSize content = AControl->GetContentSizeValue(), client = GetClientSize(AControl);
  if (horizontal && ADeltaX != 0)
    instance->CheckOverpan(TScrollBarKind::sbHorizontal, newX, 0, content.cx - client.cx, ADeltaX, ADeltaY);
  if (vertical && ADeltaY != 0)
    instance->CheckOverpan(TScrollBarKind::sbVertical, newY, 0, content.cy - client.cy, ADeltaX, ADeltaY);
  SetPos(AControl, newX, newY);
}

// ---- the scrolling control ---------------------------------------------------------------------

TSize TcxScrollingControl::GetClientSize() {
  const TRect r = ClientBounds();
  return TSize{r.right - r.left, r.bottom - r.top};
}

void TcxScrollingControl::CheckLeftPos(int& AValue) {
  AValue = std::max(std::min(AValue, GetContentSize().cx - GetClientSize().cx), 0);
}

void TcxScrollingControl::CheckTopPos(int& AValue) {
  AValue = std::max(std::min(AValue, GetContentSize().cy - GetClientSize().cy), 0);
}

// Limits, compares, stores and then lays out again. ScrollPosChanged comes back here through
// CheckPositions, and the comparison stops that round because the stored value is already within
// its limits.
void TcxScrollingControl::SetLeftPos(int AValue) {
  CheckLeftPos(AValue);
  if (AValue == FLeftPos) return;
  FLeftPos = AValue;
  if (IsScrollDataValid()) ScrollPosChanged();
}

void TcxScrollingControl::SetTopPos(int AValue) {
  CheckTopPos(AValue);
  if (AValue == FTopPos) return;
  FTopPos = AValue;
  if (IsScrollDataValid()) ScrollPosChanged();
}

// Sends the stored positions through their own setters, which pulls them back when the content has
// shrunk or the client has grown. If they still fit, nothing happens.
void TcxScrollingControl::CheckPositions() {
  SetLeftPos(FLeftPos);
  SetTopPos(FTopPos);
}

void TcxScrollingControl::LayoutChanged(TdxChangeType AType) {
  if (!HandleAllocated()) return;
  // The order matters: the content is calculated first, the automatic size and the bars depend on
  // it, and the positions can be limited just when the client size left by the bars is known.
  // Painting is requested last.
  Calculate(AType);
  if (FAutoSize) AdjustSize();
  UpdateScrollBars();
  CheckPositions();
  Invalidate();
}

void TcxScrollingControl::SetAutoSize(bool Value) {
  // Keeps the mode in step with the plain on or off setting. When the call comes from
  // SetAutoSizeMode the mode is already chosen, and overwriting it would turn asAutoWidth into
  // asAutoSize.
  if (!FAutoSizeModeSetting && Value != FAutoSize)
    FAutoSizeMode = Value ? TdxAutoSizeMode::asAutoSize : TdxAutoSizeMode::asNone;
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  if (Value) AdjustSize();
}

void TcxScrollingControl::SetAutoSizeMode(TdxAutoSizeMode AValue) {
  if (FAutoSizeMode == AValue) return;
  FAutoSizeModeSetting = true;
  rtl::ScopeExit done([this] { FAutoSizeModeSetting = false; });
  FAutoSizeMode = AValue;
  // Going from asAutoWidth to asAutoHeight leaves FAutoSize true, and SetAutoSize would return
  // without adjusting anything, so AdjustSize is called directly. Switching to or from asNone goes
  // through SetAutoSize.
  if (FAutoSize && AValue != TdxAutoSizeMode::asNone) AdjustSize();
  else SetAutoSize(AValue != TdxAutoSizeMode::asNone);
}

void TcxScrollingControl::AdjustSize() {
  // SetBounds below can lead back here through Resize and LayoutChanged; FAdjustingSize stops that
  // inner call.
  if (!FAutoSize || FAutoSizeMode == TdxAutoSizeMode::asNone || FAdjustingSize) return;
  FAdjustingSize = true;
  rtl::ScopeExit done([this] { FAdjustingSize = false; });
  const bool width = FAutoSizeMode == TdxAutoSizeMode::asAutoWidth || FAutoSizeMode == TdxAutoSizeMode::asAutoSize;
  const bool height = FAutoSizeMode == TdxAutoSizeMode::asAutoHeight || FAutoSizeMode == TdxAutoSizeMode::asAutoSize;
  // A new size may show or hide a scroll bar and so change the frame around
  // the client; a few rounds settle it.
  for (int round = 0; round < 3; ++round) {
    const TSize content = GetContentSize();
    const TRect client = ClientBounds();
    // The difference between the control and its client is the frame with the bars. Content 300,
    // control 220 and client 200 give 300 + 20 = 320. A direction that is not automatic keeps its
    // present size, and the loop ends early once both agree.
    const int w = width ? content.cx + Width() - (client.right - client.left) : Width();
    const int h = height ? content.cy + Height() - (client.bottom - client.top) : Height();
    if (w == Width() && h == Height()) break;
    SetBounds(Left(), Top(), w, h);
  }
}

void TcxScrollingControl::ScrollPosChanged() {
  // A move of the position asks for the light calculation, while a resize or a change of look asks
  // for the hard one. Update then paints at once, so the content keeps up with a thumb being
  // dragged.
  LayoutChanged(TdxChangeType::ctLight);
  Invalidate();
  Update();
}

void TcxScrollingControl::Resize() {
  TcxControl::Resize();
  LayoutChanged(TdxChangeType::ctHard);
}

void TcxScrollingControl::LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) {
  TcxControl::LookAndFeelChanged(Sender, AChangedValues);
  LayoutChanged(TdxChangeType::ctHard);
}

void TcxScrollingControl::InitScrollBarsParameters() {
  TcxControl::InitScrollBarsParameters();
  if (!IsScrollDataValid()) return;
  // Runs once in each pass of CalculateScrollBarsParams, so the client size must be read anew
  // here: it reflects the bars chosen in the previous pass.
  const TSize content = GetContentSize(), client = GetClientSize();
  SetScrollBarInfo(TScrollBarKind::sbHorizontal, 0, content.cx - 1, 10, client.cx, FLeftPos, true, true);
  SetScrollBarInfo(TScrollBarKind::sbVertical, 0, content.cy - 1, 10, client.cy, FTopPos, true, true);
}

void TcxScrollingControl::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, int& AScrollPos) {
  const bool horizontal = AScrollBarKind == TScrollBarKind::sbHorizontal;
  const int page = horizontal ? GetClientSize().cx : GetClientSize().cy;
  int pos = horizontal ? FLeftPos : FTopPos;
  switch (AScrollCode) {
    case ui::scLineUp: pos -= 10; break;
    case ui::scLineDown: pos += 10; break;
    case ui::scPageUp: pos -= page; break;
    case ui::scPageDown: pos += page; break;
    case ui::scTrack: pos = AScrollPos; break;
    default: break;
  }
  if (horizontal) SetLeftPos(pos);
  else SetTopPos(pos);
  // The bar gets back the position that was really reached, so a drag past the end shows the
  // limited value and not the one asked for.
  AScrollPos = horizontal ? FLeftPos : FTopPos;
}

void TcxScrollingControl::MakeVisible(const TRect& ARect, bool AFully) {
  const TRect client = ClientBounds();
  // Gives the distance to scroll on one axis, with 0 for no move. For a client of 0 to 200, an
  // item at 180 to 230 yields 30 if it must be fully visible, and 0 otherwise because part of it
  // shows already. An item at 250 to 280 yields 80 either way, and one at -40 to -10 yields -40.
  auto offsetFor = [AFully](int itemMin, int itemMax, int clientMin, int clientMax) {
    if (AFully) {
      if (itemMin < clientMin) return itemMin - clientMin;
      if (clientMax < itemMax) return itemMax - clientMax;
      return 0;
    }
    if (clientMax < itemMin) return itemMax - clientMax;
    if (itemMax < clientMin) return itemMin - clientMin;
    return 0;
  };
  const int dx = offsetFor(ARect.left, ARect.right, client.left, client.right);
  if (dx != 0) SetLeftPos(FLeftPos + dx);
  const int dy = offsetFor(ARect.top, ARect.bottom, client.top, client.bottom);
  if (dy != 0) SetTopPos(FTopPos + dy);
}

}  // namespace lookandfeel
