/*
 * Turns mouse, keyboard, wheel and touch input into row positions on side-by-side wheels, and
 * those positions into the control's edit value. The view data sizes and places the wheels; each
 * wheel then builds items for its visible rows around ItemIndex, shifted by a drag or a running
 * slide. Input that settles on a row ends in TakeValueOver, which stores the value read from the
 * wheels or, if the edit is refused, lays them out again. Input, layout and painting share the
 * selected, pressed and dragged wheel pointers and PressedItem, so these must be cleared before
 * the wheel or item they point to is destroyed.
 */
#include "lib/editors_ext/dxWheelPicker.h"

#include <algorithm>
#include <cmath>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxGeometry.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/rop.h"
#include "platform/rtl/mathutil.h"
#include "platform/ui/mouse.h"
#include "platform/win/paint.h"

namespace editors_ext {

using editors::TcxEditButtonState;

namespace {

int wpHeight(const TRect& r) { return r.bottom - r.top; }
int wpWidth(const TRect& r) { return r.right - r.left; }
// The result lies in 0..n-1 even for a negative a, where % alone would give a negative number:
// wpMod(-1, 12) is (-1 + 12) % 12 = 11. A count of zero or less gives 0 instead of a division by
// zero.
int wpMod(int a, int n) { return n <= 0 ? 0 : ((a % n) + n) % n; }
// Division rounding toward negative infinity.
int wpFloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

// Moves an index within AMin..AMax, wrapping if cyclic and stopping at the ends if not. With
// 0..11, index 0 and delta -1 give 11 when cyclic and 0 otherwise. An empty range, as for a wheel
// without items (AMax = -1), gives AMin.
int dxIncIndex(int AIndex, int ADelta, int AMin, bool ACyclic, int AMax) {
  int result = AIndex + ADelta;
  if (AMax < AMin) return AMin;
  if (!ACyclic) return std::clamp(result, AMin, AMax);
  const int count = AMax - AMin + 1;
  return AMin + wpMod(result - AMin, count);
}

TcxEditButtonState ButtonStateToEditBtnState(TcxButtonState AState) {
  switch (AState) {
    case TcxButtonState::cxbsDefault: return TcxEditButtonState::ebsDisabled;
    case TcxButtonState::cxbsHot: return TcxEditButtonState::ebsSelected;
    case TcxButtonState::cxbsPressed: return TcxEditButtonState::ebsPressed;
    default: return TcxEditButtonState::ebsNormal;
  }
}

// ---- properties ------------------------------------------------------------------------

void TdxCustomWheelPickerProperties::SetCyclic(bool AValue) {
  if (FCyclic == AValue) return;
  FCyclic = AValue;
  Changed();
}

// Negative counts become 0, which the view data takes to mean that no number of rows is fixed. The
// clamp comes before the comparison, so setting -3 over 0 raises no change.
void TdxCustomWheelPickerProperties::SetLineCount(int AValue) {
  AValue = std::max(AValue, 0);
  if (FLineCount == AValue) return;
  FLineCount = AValue;
  Changed();
}

editors::TcxEditSpecialFeatures TdxCustomWheelPickerProperties::GetSpecialFeatures() {
  return editors::TcxCustomEditProperties::GetSpecialFeatures() + editors::TcxEditSpecialFeature::esfMultiRow;
}

editors::TcxCustomEditClass TdxCustomWheelPickerProperties::GetContainerClass() {
  return editors::cxEditClassOf<TdxCustomWheelPicker>();
}

editors::TcxCustomEditViewInfo* TdxCustomWheelPickerProperties::CreateViewInfo() {
  return new TdxCustomWheelPickerViewInfo();
}

editors::TcxCustomEditViewData* TdxCustomWheelPickerProperties::NewViewData(editors::TcxCustomEditStyle* AStyle,
                                                                           bool AIsInplace) {
  return new TdxCustomWheelPickerViewData(this, AStyle, AIsInplace);
}

Variant TdxCustomWheelPickerProperties::GetEditValueFromViewInfo(TdxCustomWheelPickerViewInfo* AViewInfo) {
  return AViewInfo->GetInternalValue();
}

void TdxCustomWheelPickerProperties::DoAssign(editors::TcxCustomEditProperties* AProperties) {
  // Properties of another edit type carry no wheel settings, so for them just the base part is
  // copied. The setters call Changed only if a value differs.
  if (auto* s = dynamic_cast<TdxCustomWheelPickerProperties*>(AProperties)) {
    SetCyclic(s->Cyclic());
    SetLineCount(s->LineCount());
  }
  editors::TcxCustomEditProperties::DoAssign(AProperties);
}

// ---- item ------------------------------------------------------------------------------

void TdxCustomWheelPickerItemViewInfo::Calculate(const TRect& ABounds) {
  Bounds = ABounds;
  const int m = dxWheelPickerItemContentMargin;
  ContentRect = TRect{Bounds.left + m, Bounds.top + m, Bounds.right - m, Bounds.bottom - m};
}

// An item counts as selected while its row coincides exactly with the central row and the wheel is
// at rest. During a drag or slide a row may pass through the centre without being chosen, hence
// the two extra conditions.
bool TdxCustomWheelPickerItemViewInfo::IsItemSelected() {
  const TRect& c = FWheelViewInfo->CentralRowRect;
  return Bounds.top == c.top && Bounds.bottom == c.bottom && !FWheelViewInfo->IsDragged() &&
         !FWheelViewInfo->IsAnimating();
}

// Counts up from the normal state: one step for an item of an active wheel, a second for its
// central row. This needs the hot and pressed enumerators to follow the normal one directly, in
// that order.
TcxButtonState TdxCustomWheelPickerItemViewInfo::GetState() {
  if (!FWheelViewInfo->Enabled) return TcxButtonState::cxbsDisabled;
  int state = static_cast<int>(TcxButtonState::cxbsNormal);
  if (FWheelViewInfo->IsActive()) {
    ++state;
    if (IsItemSelected()) ++state;
  }
  return static_cast<TcxButtonState>(state);
}

// Paints through a bitmap that is kept between calls and resized when the item's size changes, so
// background and content reach the canvas in a single copy.
void TdxCustomWheelPickerItemViewInfo::Paint(core::TcxCanvas* ACanvas) {
  const int width = Bounds.right - Bounds.left, height = Bounds.bottom - Bounds.top;
  if (width <= 0 || height <= 0) return;
  if (!FBitmap) {
    FBitmap = std::make_unique<ui::TBitmap>();
    FBitmap->SetPixelFormat(ui::pf32bit);
  }
  if (FBitmap->Width() != width || FBitmap->Height() != height) FBitmap->SetSize(width, height);
  const gdi::HDC dc = FBitmap->Canvas()->Handle();
  // What is already on the canvas is copied in first, because DrawItemBackground paints nothing
  // for states other than hot and pressed and the old pixels must then show through.
  gdi::BitBlt(dc, 0, 0, width, height, ACanvas->Handle(), Bounds.left, Bounds.top, gdi::SRCCOPY);
  // The item draws in the canvas's coordinates.
  gdi::POINT origin{};
  gdi::SetWindowOrgEx(dc, Bounds.left, Bounds.top, &origin);
  {
    core::TcxCanvas canvas(FBitmap->Canvas());
    TdxWheelPickerWheelFadingHelper* fading = FWheelViewInfo->FadingHelper();
    bool faded = false;
    if (fading && fading->Active()) {
      // The running fade's picture of the whole wheel, under this item.
      canvas.SaveClipRegion();
      canvas.IntersectClipRect(Bounds);
      faded = fading->DrawImage(dc, FWheelViewInfo->Bounds);
      canvas.RestoreClipRegion();
    }
    // Reached without a fade, and also when the fade had no picture to draw, so the item still
    // gets the background of its current state.
    if (!faded) FWheelViewInfo->DrawItemBackground(&canvas, Bounds, GetState());
    DrawContent(&canvas);
  }
  // The origin must be restored before copying back, since the source position 0, 0 is meant in
  // the bitmap's own coordinates.
  gdi::SetWindowOrgEx(dc, origin.x, origin.y, nullptr);
  gdi::BitBlt(ACanvas->Handle(), Bounds.left, Bounds.top, width, height, dc, 0, 0, gdi::SRCCOPY);
}

// ---- fading ----------------------------------------------------------------------------

bool TdxWheelPickerWheelFadingHelper::CanFade() {
  TdxCustomWheelPickerViewInfo* vi = FWheel->Owner();
  return vi->WindowHandle && vi->Painter && (vi->NativeStyle || vi->UseSkins) && FWheel->Enabled;
}

// A fade step paints nothing itself. It invalidates the wheel, and each item then asks the helper
// for the current picture while painting.
void TdxWheelPickerWheelFadingHelper::DrawFadeImage() { FWheel->Owner()->InvalidateWheel(FWheel); }

// Both pictures are allocated anew by GetBackgroundImage and the wheel keeps no pointer to them,
// so they belong to whoever asked for them.
void TdxWheelPickerWheelFadingHelper::GetFadingImages(ui::TBitmap*& AFadeOutImage, ui::TBitmap*& AFadeInImage) {
  AFadeOutImage = FWheel->GetBackgroundImage(TcxButtonState::cxbsNormal);
  AFadeInImage = FWheel->GetBackgroundImage(TcxButtonState::cxbsHot);
}

// ---- animation -------------------------------------------------------------------------

TdxCustomWheelPickerWheelViewInfoAnimationHelper::~TdxCustomWheelPickerWheelViewInfoAnimationHelper() {
  StopAnimation();
}

// Adds AOffset to the distance still to slide and starts a new transition over the sum. The step
// is rounded away from zero so the slide cannot fall short: with 10 steps, a distance of 42 gives
// a step of 5, which leaves 2 after eight moves, and Animate turns that into 0 on the ninth.
void TdxCustomWheelPickerWheelViewInfoAnimationHelper::StartAnimation(int AOffset) {
  FAnimationOffset += AOffset;
  FAnimationStep = FAnimationOffset / dxWheelPickerAnimationStepCount;
  if (FAnimationOffset > 0)
    ++FAnimationStep;
  else if (FAnimationOffset < 0)
    --FAnimationStep;
  FStepCount = 0;
  if (FAnimation) {
    // The running slide is replaced; its rest carries into the new one.
    lookandfeel::TdxAnimationTransition* old = FAnimation;
    FAnimation = nullptr;
    // The handlers are unhooked before Terminate so that no late call reaches Terminated, which
    // would zero the distance just accumulated.
    old->OnAnimate = nullptr;
    old->OnTerminate = nullptr;
    // The object is freed by hand below, so it must not free itself as well.
    old->SetFreeOnTerminate(false);
    old->Terminate();
    old->Free();
  }
  if (FAnimationOffset == 0) return;
  FAnimation = rtl::Create<lookandfeel::TdxAnimationTransition>(dxWheelPickerAnimationTime, lookandfeel::ateLinear,
                                                                dxWheelPickerAnimationStepCount);
  // From here the transition frees itself when it ends; Terminated therefore just drops the
  // pointer.
  FAnimation->SetFreeOnTerminate(true);
  FAnimation->OnAnimate =
      lookandfeel::TdxAnimationEvent::bind<&TdxCustomWheelPickerWheelViewInfoAnimationHelper::Animate>(this);
  FAnimation->OnTerminate =
      rtl::TNotifyEvent::bind<&TdxCustomWheelPickerWheelViewInfoAnimationHelper::Terminated>(this);
  FAnimation->Resume();
}

void TdxCustomWheelPickerWheelViewInfoAnimationHelper::Animate(lookandfeel::TdxAnimationTransition*, int& APosition,
                                                               bool&) {
  // Position zero is the start of the slide, where the items still stand at the full distance.
  if (APosition <= 0) return;
  ++FStepCount;
  if (std::abs(FAnimationOffset) < std::abs(FAnimationStep))
    FAnimationOffset = 0;
  else
    FAnimationOffset -= FAnimationStep;
  FWheelViewInfo->RefreshItems();
}

// Runs when a slide ends by itself. Any remaining distance is dropped, so the refreshed rows stand
// exactly on the grid.
void TdxCustomWheelPickerWheelViewInfoAnimationHelper::Terminated(rtl::TObject*) {
  FAnimation = nullptr;
  FAnimationOffset = 0;
  FWheelViewInfo->RefreshItems();
}

// Ends the slide at once without a repaint. Callers that need the rows at rest must call
// CalculateItems or RefreshItems afterwards, because the items keep the bounds of the last step.
void TdxCustomWheelPickerWheelViewInfoAnimationHelper::StopAnimation() {
  if (!FAnimation) return;
  lookandfeel::TdxAnimationTransition* a = FAnimation;
  FAnimation = nullptr;
  a->OnAnimate = nullptr;
  a->OnTerminate = nullptr;
  a->SetFreeOnTerminate(false);
  a->Terminate();
  a->Free();
  FAnimationOffset = 0;
}

// ---- wheel -----------------------------------------------------------------------------

TdxCustomWheelPickerWheelViewInfo::TdxCustomWheelPickerWheelViewInfo(TdxCustomWheelPickerViewInfo* AOwner)
    : FOwner(AOwner),
      FAnimationHelper(std::make_unique<TdxCustomWheelPickerWheelViewInfoAnimationHelper>(this)),
      FFadingHelper(std::make_unique<TdxWheelPickerWheelFadingHelper>(this)) {}

// The helpers hold a pointer back to this wheel, so they are stopped and released here while its
// other members still exist.
TdxCustomWheelPickerWheelViewInfo::~TdxCustomWheelPickerWheelViewInfo() {
  FFadingHelper->StopFading();
  FFadingHelper.reset();
  FAnimationHelper.reset();
}

// Starts a fade when the wheel gains or loses its last role as selected, pressed or dragged wheel.
// Where fading is not possible nothing happens here, and ChangeRole's invalidation shows the new
// state directly.
void TdxCustomWheelPickerWheelViewInfo::ChangeSelectedState(bool AActive) {
  if (!FFadingHelper->CanFade()) return;
  if (AActive)
    FFadingHelper->FadeIn();
  else
    FFadingHelper->FadeOut();
}

// Draws the wheel as if each of its rows were in AState, without item contents, into a new bitmap
// the caller takes over. Item bounds are shifted by the wheel's origin because the bitmap starts
// at 0, 0. The size is at least 1 by 1, even for a wheel with empty bounds.
ui::TBitmap* TdxCustomWheelPickerWheelViewInfo::GetBackgroundImage(TcxButtonState AState) {
  auto* bitmap = new ui::TBitmap();
  bitmap->SetPixelFormat(ui::pf32bit);
  bitmap->SetSize(std::max(1, wpWidth(Bounds)), std::max(1, wpHeight(Bounds)));
  core::TcxCanvas canvas(bitmap->Canvas());
  canvas.FillRect(TRect{0, 0, bitmap->Width(), bitmap->Height()}, FOwner->BackgroundColor());
  for (auto& item : Items)
    DrawItemBackground(&canvas, core::cxRectOffset(item->Bounds, -Bounds.left, -Bounds.top), AState);
  return bitmap;
}

bool TdxCustomWheelPickerWheelViewInfo::IsDragged() { return FOwner->DraggedWheel() == this; }
bool TdxCustomWheelPickerWheelViewInfo::IsSelected() { return FOwner->SelectedWheel() == this; }
bool TdxCustomWheelPickerWheelViewInfo::IsPressed() { return FOwner->PressedWheel() == this; }

bool TdxCustomWheelPickerWheelViewInfo::IsActive() {
  return FOwner->ControlFocused && (IsSelected() || IsPressed() || IsDragged());
}

TRect TdxCustomWheelPickerWheelViewInfo::GetCentralRowRect() {
  const int h = FOwner->RowHeight;
  // Rounding down keeps the row centred the same way when it is taller than the wheel: a height of
  // 15 with rows of 20 gives -3, not the -2 of plain division.
  const int top = Bounds.top + wpFloorDiv(wpHeight(Bounds) - h, 2);
  return TRect{Bounds.left, top, Bounds.right, top + h};
}

// Brings the wheel in line with its current bounds and item count. ItemIndex is clamped first, to
// 0 for an empty wheel, because the rows are built around it.
void TdxCustomWheelPickerWheelViewInfo::Calculate() {
  ItemIndex = std::clamp(ItemIndex, 0, std::max(WheelItemCount - 1, 0));
  ItemBoundsRect = TRect{Bounds.left, Bounds.top, Bounds.right, Bounds.top + FOwner->RowHeight};
  // While an item is pressed the existing objects are kept and just recalculated in place.
  // Rebuilding them would destroy the item PressedItem points to, and MouseClick could no longer
  // match the release with the press.
  if (FOwner->PressedItem && FOwner->PressedItem->Wheel() == this && !IsDragged()) {
    for (auto& item : Items) item->Calculate(item->Bounds);
    return;
  }
  CalculateItems();
}

void TdxCustomWheelPickerWheelViewInfo::AddItem(int AIndex, const TRect& ABounds) {
  std::unique_ptr<TdxCustomWheelPickerItemViewInfo> item(CreateItem());
  InitializeItem(item.get(), AIndex);
  item->Calculate(ABounds);
  Items.push_back(std::move(item));
}

void TdxCustomWheelPickerWheelViewInfo::CalculateItems() {
  // The items are about to be destroyed, so a pointer to one of them must go first.
  if (FOwner->PressedItem && FOwner->PressedItem->Wheel() == this) FOwner->PressedItem = nullptr;
  Items.clear();
  CentralRowRect = GetCentralRowRect();
  const int h = FOwner->RowHeight;
  if (h <= 0 || WheelItemCount <= 0) return;
  // A dragged wheel is shifted by the drag alone, any other by its slide. A positive MovingOffset
  // moves the rows up, towards higher indexes.
  const int shift = IsDragged() ? -MovingOffset : GetAnimationOffset();
  // For example, a wheel 150 high with rows of 30 has its central row at 60 and shows two rows
  // above and two below. Shifted down by 10, it needs three above, since the topmost is then
  // partly visible, and still two below.
  const TRect central = core::cxRectOffset(CentralRowRect, 0, shift);
  // Rows that show at all above and below the central one.
  const int above = std::max(0, (central.top - Bounds.top + h - 1) / h);
  const int below = std::max(0, (Bounds.bottom - central.bottom + h - 1) / h);
  int first = ItemIndex - above, last = ItemIndex + below;
  // Without wrapping, rows beyond the first and last item stay empty. A cyclic wheel keeps the
  // full range, and wpMod below maps -1 to the last item; with few items the same index fills
  // several rows.
  if (!Cyclic) {
    first = std::max(first, 0);
    last = std::min(last, WheelItemCount - 1);
  }
  for (int i = first; i <= last; ++i)
    AddItem(wpMod(i, WheelItemCount), core::cxRectOffset(central, 0, (i - ItemIndex) * h));
}

void TdxCustomWheelPickerWheelViewInfo::RefreshItems() {
  CalculateItems();
  FOwner->InvalidateWheel(this);
}

// Moves the selection by keyboard. It does nothing at the end of a wheel that does not wrap, nor
// during a drag, where MovingOffset is measured from the present ItemIndex.
void TdxCustomWheelPickerWheelViewInfo::ChangeItemIndex(int ADelta) {
  const int index = dxIncIndex(ItemIndex, ADelta, 0, Cyclic, WheelItemCount - 1);
  if (index == ItemIndex || IsDragged()) return;
  const int moved = index - ItemIndex;
  ItemIndex = index;
  // The items slide from where they stood.
  StartAnimation(-moved * FOwner->RowHeight);
}

void TdxCustomWheelPickerWheelViewInfo::KeyDown(rtl::Word AKey, ui::TShiftState) {
  switch (AKey) {
    // Home and End are turned into a difference from the present index, so they take the same
    // path, slide included, as a single step.
    case win::VK_END: ChangeItemIndex(WheelItemCount - 1 - ItemIndex); break;
    case win::VK_HOME: ChangeItemIndex(-ItemIndex); break;
    case win::VK_UP: ChangeItemIndex(-1); break;
    case win::VK_DOWN: ChangeItemIndex(1); break;
    default: break;
  }
}

// Moves one row per call, whatever the size of ADelta; turning away from the user, a positive
// delta, goes to the previous item. The slide is one row long even across the wrap from index 0 to
// the last.
void TdxCustomWheelPickerWheelViewInfo::MouseWheel(int ADelta) {
  const int sign = ADelta > 0 ? 1 : (ADelta < 0 ? -1 : 0);
  if (sign == 0) return;
  const int index = dxIncIndex(ItemIndex, -sign, 0, Cyclic, WheelItemCount - 1);
  if (index == ItemIndex && !Cyclic) return;
  ItemIndex = index;
  StartAnimation(sign * FOwner->RowHeight);
}

// Adds to the drag distance in pixels and redraws the rows there. ItemIndex stays as it was until
// EndMoving.
void TdxCustomWheelPickerWheelViewInfo::Moving(int ADelta) {
  MovingOffset += ADelta;
  if (!Cyclic) {
    const int h = FOwner->RowHeight;
    // The limits let the first and last item just reach the centre. With item 3 of 0..9 central
    // and rows of 30, the offset stays within -90..180.
    MovingOffset = std::clamp(MovingOffset, -ItemIndex * h, std::max(0, (WheelItemCount - ItemIndex - 1) * h));
  }
  RefreshItems();
}

// Turns the drag distance into whole rows and snaps to the nearest. With rows of 30, 40 pixels
// move one row, while 45 and 75 both move two, because halves go to the even number.
void TdxCustomWheelPickerWheelViewInfo::EndMoving() {
  const int h = std::max(FOwner->RowHeight, 1);
  const int rows = static_cast<int>(std::nearbyint(static_cast<double>(MovingOffset) / h));  // halves to even
  ItemIndex = dxIncIndex(ItemIndex, rows, 0, Cyclic, WheelItemCount - 1);
  // Cleared before the rows are rebuilt: the wheel still counts as dragged here, and
  // CalculateItems would apply the old offset to the new index.
  MovingOffset = 0;
  CalculateItems();
}

// The point must also lie within the wheel, because the outer rows may stick out beyond its top
// and bottom edge.
TdxCustomWheelPickerItemViewInfo* TdxCustomWheelPickerWheelViewInfo::GetItemAt(const ui::TPoint& P) {
  for (auto& item : Items)
    if (core::cxRectPtIn(item->Bounds, P) && core::cxRectPtIn(Bounds, P)) return item.get();
  return nullptr;
}

// Draws the highlight of an active row; other states have none. Skins draw it in one call. Without
// skins, background and border are offered to their event handlers separately, and the painter
// draws whichever part was not handled.
void TdxCustomWheelPickerWheelViewInfo::DrawItemBackground(core::TcxCanvas* ACanvas, const TRect& R,
                                                           TcxButtonState AState) {
  if (AState != TcxButtonState::cxbsHot && AState != TcxButtonState::cxbsPressed) return;
  lookandfeel::TcxCustomLookAndFeelPainter* painter = FOwner->Painter;
  if (!painter) return;
  if (FOwner->UseSkins) {
    painter->DrawWheelPickerItem(ACanvas, R, AState);
    return;
  }
  bool handled = false;
  if (FOwner->OnDrawButtonBackground) {
    editors::TcxEditButtonViewInfo button(FOwner);
    button.Bounds = R;
    button.Data.State = ButtonStateToEditBtnState(AState);
    FOwner->OnDrawButtonBackground(&button, ACanvas, R, handled);
  }
  if (!handled) painter->DrawWheelPickerItemBackground(ACanvas, R, AState);
  handled = false;
  if (FOwner->OnDrawButtonBorder) {
    editors::TcxEditButtonViewInfo button(FOwner);
    button.Bounds = R;
    button.Data.State = ButtonStateToEditBtnState(AState);
    TRect background = R, content = R;
    FOwner->OnDrawButtonBorder(&button, ACanvas, editors::TcxEditButtonStyle::btsDefault, background, content, handled);
  }
  if (!handled) painter->DrawWheelPickerItemBorder(ACanvas, R, AState);
}

void TdxCustomWheelPickerWheelViewInfo::Paint(core::TcxCanvas* ACanvas) {
  ACanvas->SaveClipRegion();
  // Partly visible rows reach beyond the wheel, so drawing is clipped to its bounds.
  ACanvas->IntersectClipRect(Bounds);
  for (auto& item : Items) item->Paint(ACanvas);
  ACanvas->RestoreClipRegion();
}

// ---- drag and drop -----------------------------------------------------------------------

TdxWheelPickerDragAndDropObject::TdxWheelPickerDragAndDropObject(lookandfeel::TcxControl* AControl)
    : lookandfeel::TcxDragAndDropObject(AControl) {}

TdxCustomWheelPicker* TdxWheelPickerDragAndDropObject::picker() const {
  return static_cast<TdxCustomWheelPicker*>(Control());
}

// A wheel still sliding is caught by the press itself.
bool TdxWheelPickerDragAndDropObject::GetImmediateStart() {
  TdxCustomWheelPickerWheelViewInfo* wheel = picker()->ViewInfo()->PressedWheel();
  return wheel && wheel->IsAnimating();
}

void TdxWheelPickerDragAndDropObject::BeginDragAndDrop() {
  lookandfeel::TcxDragAndDropObject::BeginDragAndDrop();
  // The position of the press is passed, not the present one, so movement made before the drag
  // began still counts: pressed at 100 and first dragged to 94, the wheel moves by 6.
  picker()->BeginDragging(picker()->FDraggingPosY);
}

void TdxWheelPickerDragAndDropObject::DragAndDrop(const core::TPoint& P, bool& Accepted) {
  Accepted = true;
  lookandfeel::TcxDragAndDropObject::DragAndDrop(P, Accepted);
  picker()->DragTo(P.y);
}

void TdxWheelPickerDragAndDropObject::EndDragAndDrop(bool Accepted) {
  lookandfeel::TcxDragAndDropObject::EndDragAndDrop(Accepted);
  picker()->EndDragging();
}

// ---- view info -------------------------------------------------------------------------

TdxCustomWheelPickerViewInfo::~TdxCustomWheelPickerViewInfo() {
  PressedItem = nullptr;
  // Destroying the wheels here, in the destructor's body, keeps the other members of this object
  // alive while the wheels stop their fades and slides, which refer back to it.
  Wheels.clear();
}

int TdxCustomWheelPickerViewInfo::WheelIndex(TdxCustomWheelPickerWheelViewInfo* AWheel) const {
  for (size_t i = 0; i < Wheels.size(); ++i)
    if (Wheels[i].get() == AWheel) return static_cast<int>(i);
  return -1;
}

TdxCustomWheelPickerWheelViewInfo* TdxCustomWheelPickerViewInfo::GetWheelAt(const ui::TPoint& P) {
  for (auto& w : Wheels)
    if (core::cxRectPtIn(w->Bounds, P)) return w.get();
  return nullptr;
}

void TdxCustomWheelPickerViewInfo::InvalidateWheel(TdxCustomWheelPickerWheelViewInfo* AWheel) {
  if (WindowHandle) win::InvalidateRect(WindowHandle, &AWheel->Bounds, false);
}

// Called after a role pointer has changed, with AHadRole telling whether the wheel had any role
// before. A fade starts only if that answer differs now, so a pressed wheel that becomes the
// selected one does not flicker.
void TdxCustomWheelPickerViewInfo::ChangeRole(TdxCustomWheelPickerWheelViewInfo* AWheel, bool AHadRole) {
  if (!AWheel) return;
  const bool hasRole = AWheel == FSelectedWheel || AWheel == FPressedWheel || AWheel == FDraggedWheel;
  if (hasRole != AHadRole) AWheel->ChangeSelectedState(hasRole);
  InvalidateWheel(AWheel);
}

void TdxCustomWheelPickerViewInfo::SetSelectedWheel(TdxCustomWheelPickerWheelViewInfo* AValue) {
  if (FSelectedWheel == AValue) return;
  TdxCustomWheelPickerWheelViewInfo* old = FSelectedWheel;
  // Must be worked out before the pointer changes. The old wheel needs no such test, since being
  // selected was itself a role.
  const bool newHad = AValue && (AValue == FPressedWheel || AValue == FDraggedWheel);
  FSelectedWheel = AValue;
  ChangeRole(old, true);
  ChangeRole(AValue, newHad);
}

void TdxCustomWheelPickerViewInfo::SetPressedWheel(TdxCustomWheelPickerWheelViewInfo* AValue) {
  if (FPressedWheel == AValue) return;
  TdxCustomWheelPickerWheelViewInfo* old = FPressedWheel;
  const bool newHad = AValue && (AValue == FSelectedWheel || AValue == FDraggedWheel);
  FPressedWheel = AValue;
  ChangeRole(old, true);
  ChangeRole(AValue, newHad);
}

void TdxCustomWheelPickerViewInfo::SetDraggedWheel(TdxCustomWheelPickerWheelViewInfo* AValue) {
  if (FDraggedWheel == AValue) return;
  TdxCustomWheelPickerWheelViewInfo* old = FDraggedWheel;
  const bool newHad = AValue && (AValue == FSelectedWheel || AValue == FPressedWheel);
  FDraggedWheel = AValue;
  ChangeRole(old, true);
  ChangeRole(AValue, newHad);
}

// Selects the next enabled wheel in the given direction, wrapping at the ends. The search covers n
// steps and so comes back to the starting wheel last; if none is enabled, the selection stays.
void TdxCustomWheelPickerViewInfo::SelectNextWheel(int ADirection) {
  const int n = WheelCount();
  if (n == 0) return;
  // Without a selection the start lies just outside the range, so the first step lands on wheel 0
  // going right and on wheel n - 1 going left.
  int start = FSelectedWheel ? WheelIndex(FSelectedWheel) : (ADirection > 0 ? -1 : n);
  for (int step = 1; step <= n; ++step) {
    const int i = wpMod(start + step * (ADirection > 0 ? 1 : -1), n);
    if (Wheels[i]->Enabled) {
      SetSelectedWheel(Wheels[i].get());
      return;
    }
  }
}

void TdxCustomWheelPickerViewInfo::KeyDown(rtl::Word AKey, ui::TShiftState AShift) {
  // Keys are ignored while the mouse or a gesture holds a wheel, whose index is settled on
  // release.
  if (FPressedWheel || FDraggedWheel) return;
  if (AKey == win::VK_LEFT) {
    SelectNextWheel(-1);
    return;
  }
  if (AKey == win::VK_RIGHT) {
    SelectNextWheel(1);
    return;
  }
  // Up and Down do nothing without a selected wheel. Other keys first select an enabled one, so
  // Home picks a wheel and moves it to its first item in one go.
  if (!FSelectedWheel && AKey != win::VK_UP && AKey != win::VK_DOWN) SelectNextWheel(1);
  if (FSelectedWheel) FSelectedWheel->KeyDown(AKey, AShift);
}

void TdxCustomWheelPickerViewInfo::MouseWheel(int ADelta, const ui::TPoint& P) {
  TdxCustomWheelPickerWheelViewInfo* wheel = GetWheelAt(P);
  if (!wheel) return;
  SetSelectedWheel(wheel);
  wheel->MouseWheel(ADelta);
}

void TdxCustomWheelPickerViewInfo::SetPressedElements(const ui::TPoint& P) {
  TdxCustomWheelPickerWheelViewInfo* wheel = GetWheelAt(P);
  SetPressedWheel(wheel);
  PressedItem = wheel ? wheel->GetItemAt(P) : nullptr;
}

// Completes a press made through SetPressedElements. The click counts if the release falls on the
// same item, which then becomes the central one by sliding there.
void TdxCustomWheelPickerViewInfo::MouseClick(const ui::TPoint& P) {
  TdxCustomWheelPickerWheelViewInfo* wheel = FPressedWheel;
  TdxCustomWheelPickerItemViewInfo* pressed = PressedItem;
  SetPressedWheel(nullptr);
  PressedItem = nullptr;
  if (!wheel || !pressed || wheel->GetItemAt(P) != pressed) {
    // The layout of this wheel may have been held while its item was pressed, so it is caught up
    // now that the press has come to nothing.
    if (wheel) wheel->CalculateItems();
    return;
  }
  // Clicking the central row of the wheel already selected takes the selection away again.
  if (FSelectedWheel == wheel && pressed->IsItemSelected())
    SetSelectedWheel(nullptr);
  else
    SetSelectedWheel(wheel);
  // The item's position and index are read here because CalculateItems below destroys the item.
  const int rowOffset = pressed->Bounds.top - wheel->CentralRowRect.top;
  wheel->ItemIndex = pressed->Index;
  wheel->StartAnimation(-rowOffset);
  wheel->CalculateItems();
}

void TdxCustomWheelPickerViewInfo::FocusChanged(bool AFocused) {
  ControlFocused = AFocused;
  if (AFocused) {
    // With the left button down, focus came from a click, and the press decides which wheel is
    // selected. Otherwise the first enabled wheel is selected so the arrow keys work at once.
    if (!FSelectedWheel && !FPressedWheel && !FDraggedWheel &&
        !ui::KeyboardStateToShiftState().contains(ui::ssLeft))
      SelectNextWheel(1);
  } else {
    SetSelectedWheel(nullptr);
    for (auto& w : Wheels) {
      // Stopping clears the slide's distance, so the rebuild that follows puts the rows at rest on
      // the chosen item.
      w->StopAnimation();
      w->CalculateItems();
    }
  }
  for (auto& w : Wheels) InvalidateWheel(w.get());
}

// Collects the index of each wheel in order, so wheels at 3 and 7 give an array of 3 and 7.
// Without wheels the value is Null.
Variant TdxCustomWheelPickerViewInfo::GetInternalValue() {
  if (Wheels.empty()) return rtl::Null();
  std::vector<Variant> indexes;
  for (auto& w : Wheels) indexes.push_back(Variant(w->ItemIndex));
  return rtl::VarArrayOf(indexes);
}

void TdxCustomWheelPickerViewInfo::SetInternalValue(const Variant& AValue) {
  const bool isNull = rtl::VarIsNull(AValue) || rtl::VarIsEmpty(AValue);
  // Compared before EditValue is overwritten. An unchanged value leaves IsDirty alone, which lets
  // the view data skip the layout and a running slide go on.
  if (isNull != IsNullEditValue || !data_VarSame(AValue)) IsDirty = true;
  IsNullEditValue = isNull;
  EditValue = AValue;
}

bool TdxCustomWheelPickerViewInfo::data_VarSame(const Variant& AValue) {
  return editors::cxEditVarEquals(AValue, EditValue);
}

void TdxCustomWheelPickerViewInfo::InternalPaint(core::TcxCanvas* ACanvas) {
  editors::TcxCustomEditViewInfo::InternalPaint(ACanvas);
  for (auto& w : Wheels) w->Paint(ACanvas);
}

// ---- view data -------------------------------------------------------------------------

int TdxCustomWheelPickerViewData::CalculateRowHeight(TdxCustomWheelPickerViewInfo* vi) {
  // With a fixed line count the client height is shared out: 160 high, an indent of 2 and 5 lines
  // give 156 / 5 = 31. Without one the optimal height is used as far as it fits. The minimum of 1
  // keeps the row divisions in the wheels valid.
  const int lineCount = Properties()->LineCount();
  const int clientHeight = wpHeight(vi->ClientRect);
  if (lineCount <= 0) return std::max(1, std::min(GetOptimalRowHeight(), clientHeight - 2));
  return std::max(1, (clientHeight - 2 * GetWheelIndent()) / lineCount);
}

int TdxCustomWheelPickerViewData::GetWheelsHeight(TdxCustomWheelPickerViewInfo* vi) {
  const int clientHeight = wpHeight(vi->ClientRect);
  const int lineCount = Properties()->LineCount();
  if (lineCount <= 0) return clientHeight;
  // Row heights are rounded down, so the wheels may need less than the client area: 5 rows of 31
  // and two indents of 2 take 159 of 160.
  return std::min(clientHeight, lineCount * vi->RowHeight + 2 * GetWheelIndent());
}

// Matches the number of wheels to the properties, shares out the width and lays each wheel out.
// Existing wheels are kept, and with them their index and role.
void TdxCustomWheelPickerViewData::CalculateWheels(TdxCustomWheelPickerViewInfo* vi) {
  const int count = GetWheelCount();
  // Cleared first so that Calculate below rebuilds the rows for the new bounds instead of keeping
  // the pressed wheel's items in place.
  if (vi->PressedItem) vi->PressedItem = nullptr;
  while (vi->WheelCount() > count) {
    TdxCustomWheelPickerWheelViewInfo* last = vi->Wheels.back().get();
    // The roles are released while the wheel still exists, because the setters call into the wheel
    // that loses its role.
    if (vi->SelectedWheel() == last) vi->SetSelectedWheel(nullptr);
    if (vi->PressedWheel() == last) vi->SetPressedWheel(nullptr);
    if (vi->DraggedWheel() == last) vi->SetDraggedWheel(nullptr);
    vi->Wheels.pop_back();
  }
  while (vi->WheelCount() < count) vi->Wheels.emplace_back(vi->CreateWheel());
  if (count == 0) return;
  const int indent = GetWheelIndent();
  const TRect& client = vi->ClientRect;
  // An indent goes before each wheel and after the last, hence count + 1. The result can be
  // negative in a narrow control.
  const int available = wpWidth(client) - indent * (count + 1);
  std::vector<int> widths(static_cast<size_t>(count));
  int fixed = 0, autoTotal = 0, total = 0;
  for (int i = 0; i < count; ++i) {
    widths[i] = std::max(GetWheelWidth(i), 0);
    total += widths[i];
    (IsWheelAutoSize(i) ? autoTotal : fixed) += widths[i];
  }
  // Auto-sized wheels share what the fixed ones leave; too little room shrinks all alike.
  if (autoTotal > 0 && available > fixed) {
    const int room = available - fixed;
    int given = 0, lastAuto = -1;
    for (int i = 0; i < count; ++i)
      if (IsWheelAutoSize(i)) {
        // Each auto-sized wheel gets room in proportion to its own width. Three of equal width in
        // a room of 100 get 33 each.
        widths[i] = rtl::MulDiv(widths[i], room, autoTotal);
        given += widths[i];
        lastAuto = i;
      }
    // The last auto-sized wheel takes the rounding remainder, 1 in that example, so the widths add
    // up to the available space exactly.
    if (lastAuto >= 0) widths[lastAuto] += room - given;
    total = available;
  } else if (total > available && total > 0) {
    // Widths of 100, 100 and 60 in a space of 130 become 50, 50 and 30. The sum is taken again
    // afterwards because rounding may shift it, and centring depends on it.
    for (int& w : widths) w = rtl::MulDiv(w, std::max(available, 0), total);
    total = 0;
    for (int w : widths) total += w;
  }
  const int height = GetWheelsHeight(vi);
  const int top = client.top + wpFloorDiv(wpHeight(client) - height, 2);
  int left = client.left + wpFloorDiv(available - total, 2) + indent;
  for (int i = 0; i < count; ++i) {
    TdxCustomWheelPickerWheelViewInfo* wheel = vi->Wheel(i);
    // Bounds must be in place before Calculate, which derives the central row and the visible
    // items from them.
    wheel->Bounds = TRect{left, top + indent, left + widths[i], top + height - indent};
    InitializeWheel(wheel, i);
    wheel->Calculate();
    left += widths[i] + indent;
  }
}

void TdxCustomWheelPickerViewData::EditValueToDrawValue(const Variant& AEditValue,
                                                        editors::TcxCustomEditViewInfo* AViewInfo) {
  static_cast<TdxCustomWheelPickerViewInfo*>(AViewInfo)->SetInternalValue(AEditValue);
}

// Does the full layout only if the view info is marked dirty or the bounds changed. Any change
// that affects the wheels must therefore set IsDirty, or it will not show until the control is
// resized.
void TdxCustomWheelPickerViewData::Calculate(core::TcxCanvas* ACanvas, const TRect& ABounds, const ui::TPoint& P,
                                             lookandfeel::TcxMouseButton AButton, ui::TShiftState AShift,
                                             editors::TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  editors::TcxCustomEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* vi = static_cast<TdxCustomWheelPickerViewInfo*>(AViewInfo);
  vi->WheelProperties = Properties();
  if (!vi->IsDirty && vi->CalculatedBounds == ABounds) {
    // The layout stands; the wheels only follow a moved origin.
    return;
  }
  CalculateTextSize(ACanvas, vi);
  // RowHeight has to be set before the wheels are calculated, since their rows are measured in it.
  vi->RowHeight = CalculateRowHeight(vi);
  // A cell measured against unbounded room lays out no wheels.
  const bool unboundedCell =
      IsInplace() && (ABounds.right - ABounds.left >= 32000 || ABounds.bottom - ABounds.top >= 32000);
  if (!unboundedCell) CalculateWheels(vi);
  vi->SynchronizeWheelIndexes();
  // A second pass after the indexes are synchronised: CalculateWheels built the rows around the
  // ItemIndex each wheel had before.
  for (auto& w : vi->Wheels) w->Calculate();
  vi->CalculatedBounds = ABounds;
  vi->IsDirty = false;
}

// Adds the space the wheels need to the size the base class reports. With no fixed line count it
// asks for one row in a cell and three in a standalone control: rows of 20 and an indent of 2 add
// 3 * 20 + 4 = 64 to the height.
ui::TSize TdxCustomWheelPickerViewData::InternalGetEditConstantPartSize(core::TcxCanvas* ACanvas, bool AIsInplace,
                                                                        const editors::TcxEditSizeProperties& ASize,
                                                                        ui::TSize& AMinContentSize,
                                                                        editors::TcxCustomEditViewInfo* AViewInfo) {
  ui::TSize size = editors::TcxCustomEditViewData::InternalGetEditConstantPartSize(ACanvas, AIsInplace, ASize,
                                                                                    AMinContentSize, AViewInfo);
  auto* vi = dynamic_cast<TdxCustomWheelPickerViewInfo*>(AViewInfo);
  // Stands in for the text measurement when the caller supplies no view info of the picker's own
  // type.
  TdxCustomWheelPickerViewInfo temp;
  if (!vi) vi = &temp;
  CalculateTextSize(ACanvas, vi);
  size.cx += GetOptimalWidth();
  const int lineCount = Properties()->LineCount();
  if (AIsInplace) {
    ui::TFont* font = Style()->GetVisibleFont();
    size.cy += (lineCount == 0 ? 1 : lineCount) * (core::cxTextHeight(font) + 2 * dxWheelPickerItemContentMargin) +
               2 * GetWheelIndent();
  } else {
    size.cy += (lineCount == 0 ? 3 : lineCount) * GetOptimalRowHeight() + 2 * GetWheelIndent();
  }
  return size;
}

// ---- control ---------------------------------------------------------------------------

void TdxCustomWheelPicker::Initialize() {
  editors::TcxCustomEdit::Initialize();
  // A quick second press grabs the wheel again: it is no double click.
  SetControlStyle(ControlStyle() - ui::csDoubleClicks);
  // The picker keeps the width it is given until AutoWidth is asked for.
  SetAutoWidth(false);
  SetBounds(Left(), Top(), 200, 160);
  SetDoubleBuffered(true);
}

void TdxCustomWheelPicker::InitializeViewData(editors::TcxCustomEditViewData* AViewData) {
  editors::TcxCustomEdit::InitializeViewData(AViewData);
  // The value is handed over before the layout is calculated, so a changed one marks the view info
  // dirty in time.
  AViewData->EditValueToDrawValue(GetEditValue(), ViewInfo());
  ViewInfo()->ControlFocused = Focused();
}

void TdxCustomWheelPicker::InternalSetEditValue(const Variant& Value, bool AValidateEditValue) {
  editors::TcxCustomEdit::InternalSetEditValue(Value, AValidateEditValue);
  // The value is read back from the edit, so the view shows what the base class has stored rather
  // than what was passed in.
  ViewInfo()->SetInternalValue(GetEditValue());
  ShortRefreshContainer(false);
  if (HandleAllocated()) Invalidate();
}

void TdxCustomWheelPicker::PropertiesChanged(editors::TcxCustomEditProperties* AProperties) {
  // Set before the base call, so that a recalculation started there already does the full layout.
  ViewInfo()->IsDirty = true;
  editors::TcxCustomEdit::PropertiesChanged(AProperties);
}

// Takes over a value the wheels already show. A different value is first put to CanModify and
// DoEditing; if refused, the wheels are reset, otherwise it is stored and reported. An equal value
// leads just to a repaint.
void TdxCustomWheelPicker::InternalSetSelectedValue(const Variant& AValue) {
  if (!editors::cxEditVarEquals(AValue, GetEditValue()) && !(CanModify() && DoEditing())) {
    // Refused: the wheels go back to the value.
    for (auto& w : ViewInfo()->Wheels) w->StopAnimation();
    // Without the mark the view data would find unchanged bounds and leave the wheels on the
    // refused rows.
    ViewInfo()->IsDirty = true;
    ShortRefreshContainer(false);
  } else if (!editors::cxEditVarEquals(AValue, GetEditValue())) {
    LockChangeEvents(true);
    InternalStoreEditValue(AValue);
    // Written directly, not through SetInternalValue, so IsDirty is not set. The wheels already
    // stand on this value, and a new layout is not needed.
    ViewInfo()->EditValue = AValue;
    ViewInfo()->IsNullEditValue = rtl::VarIsNull(AValue);
    DoEditValueChanged();
    DoChange();
    SetModifiedAfterEnter(true);
    LockChangeEvents(false);
    if (ActiveProperties()->ImmediatePost() && CanPostEditValue() && InternalValidateEdit(true))
      InternalPostEditValue();
  }
  if (HandleAllocated()) Invalidate();
}

// Last step of input handling: the wheels have moved by now, and their combined value is offered
// to the edit.
void TdxCustomWheelPicker::TakeValueOver() {
  InternalSetSelectedValue(ActiveProperties()->GetEditValueFromViewInfo(ViewInfo()));
}

void TdxCustomWheelPicker::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  editors::TcxCustomEdit::KeyDown(Key, Shift);
  // The base class may have used up the key and set it to 0; the wheels must not react to it a
  // second time.
  if (Key == 0 || Key == win::VK_ESCAPE) return;
  ViewInfo()->KeyDown(Key, Shift);
  TakeValueOver();
}

// Starts a drag for both mouse and touch. It needs a pressed wheel, set through
// SetPressedElements, and does nothing without one.
void TdxCustomWheelPicker::BeginDragging(int Y) {
  TdxCustomWheelPickerViewInfo* vi = ViewInfo();
  TdxCustomWheelPickerWheelViewInfo* wheel = vi->PressedWheel();
  if (!wheel) return;
  FDragging = true;
  FDraggingPosY = Y;
  // The drag takes over from where a running slide had brought the wheel.
  wheel->MovingOffset = -wheel->GetAnimationOffset();
  // The slide's distance must have been read by now, because stopping the slide clears it.
  wheel->AnimationHelper()->StopAnimation();
  // The dragged role is given before the pressed one is taken away. The wheel thus has a role
  // throughout, and ChangeRole starts no fade.
  vi->SetDraggedWheel(wheel);
  vi->SetPressedWheel(nullptr);
  vi->PressedItem = nullptr;
  wheel->RefreshItems();
}

// Snaps the wheel to a row, makes it the selected one and offers the new value. FDragging is
// cleared even when the wheel is gone, as after a layout with fewer wheels.
void TdxCustomWheelPicker::EndDragging() {
  TdxCustomWheelPickerViewInfo* vi = ViewInfo();
  TdxCustomWheelPickerWheelViewInfo* wheel = vi->DraggedWheel();
  FDragging = false;
  if (!wheel) return;
  wheel->EndMoving();
  vi->SetDraggedWheel(nullptr);
  vi->SetSelectedWheel(wheel);
  TakeValueOver();
}

void TdxCustomWheelPicker::DragTo(int Y) {
  if (!FDragging || !ViewInfo()->DraggedWheel()) return;
  // Upward movement gives a positive distance and so leads to higher indexes.
  ViewInfo()->DraggedWheel()->Moving(FDraggingPosY - Y);
  // The position follows the pointer even when Moving cut the distance short at the first or last
  // item, so the wheel responds as soon as the direction is reversed.
  FDraggingPosY = Y;
}

bool TdxCustomWheelPicker::StartDragAndDrop(const ui::TPoint& P) {
  TdxCustomWheelPickerViewInfo* vi = ViewInfo();
  // Records the press even if no drag follows; MouseClick needs the wheel and the item when the
  // button is released.
  vi->SetPressedElements(P);
  FDraggingPosY = P.y;
  return vi->PressedWheel() != nullptr;
}

namespace {
lookandfeel::TcxDragAndDropObject* createWheelPickerDragAndDropObject(lookandfeel::TcxControl* AControl) {
  return rtl::Create<TdxWheelPickerDragAndDropObject>(AControl);
}
}  // namespace

lookandfeel::TcxDragAndDropObjectClass TdxCustomWheelPicker::GetDragAndDropObjectClass() {
  return &createWheelPickerDragAndDropObject;
}

void TdxCustomWheelPicker::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  editors::TcxCustomEdit::MouseDown(Button, Shift, X, Y);
  // A press the framework did not offer as a drag still presses its item.
  if (Button != ui::mbLeft || FDragging || DragAndDropState() != lookandfeel::TcxDragAndDropState::ddsNone) return;
  ViewInfo()->SetPressedElements(ui::TPoint{X, Y});
  FDraggingPosY = Y;
}

void TdxCustomWheelPicker::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  // The framework ends a running drag in the base handler.
  const bool dragged = FDragging || DragAndDropState() == lookandfeel::TcxDragAndDropState::ddsInProcess;
  editors::TcxCustomEdit::MouseUp(Button, Shift, X, Y);
  if (Button != ui::mbLeft) return;
  // A drag has already settled the wheel's index and value, so the release must not count as a
  // click on an item as well.
  if (dragged) {
    if (FDragging) EndDragging();
    return;
  }
  ViewInfo()->MouseClick(ui::TPoint{X, Y});
  TakeValueOver();
}

bool TdxCustomWheelPicker::InternalMouseWheel(ui::TShiftState Shift, int WheelDelta, const ui::TPoint& MousePos) {
  if (!HandleMouseWheel(Shift)) return editors::TcxCustomEdit::InternalMouseWheel(Shift, WheelDelta, MousePos);
  // The wheel position arrives in screen coordinates, while the wheels' bounds are in client
  // coordinates.
  ViewInfo()->MouseWheel(WheelDelta, ScreenToClient(MousePos));
  TakeValueOver();
  return true;
}

void TdxCustomWheelPicker::FocusChanged() {
  editors::TcxCustomEdit::FocusChanged();
  ViewInfo()->FocusChanged(Focused());
}

bool TdxCustomWheelPicker::AllowGesture(int AGestureId) { return AGestureId == 4; }  // panning only

bool TdxCustomWheelPicker::AllowPan(core::TScrollBarKind AScrollKind) {
  return AScrollKind == core::TScrollBarKind::sbVertical;
}

// Touch takes the same path as a mouse drag, except that the wheel is selected at once and the
// distances come from GestureScroll instead of DragTo.
void TdxCustomWheelPicker::BeginGestureScroll(const ui::TPoint& APos) {
  TdxCustomWheelPickerViewInfo* vi = ViewInfo();
  const ui::TPoint p = ScreenToClient(APos);
  vi->SetPressedElements(p);
  if (!vi->PressedWheel()) return;
  vi->SetSelectedWheel(vi->PressedWheel());
  BeginDragging(p.y);
}

void TdxCustomWheelPicker::GestureScroll(int, int ADeltaY) {
  // The sign is reversed because a positive MovingOffset moves the rows up, and they have to
  // follow the finger.
  if (FDragging && ViewInfo()->DraggedWheel()) ViewInfo()->DraggedWheel()->Moving(-ADeltaY);
}

void TdxCustomWheelPicker::EndGestureScroll() {
  if (FDragging) EndDragging();
}

void TdxCustomWheelPicker::Dispatch(void* Message) {
  auto& m = *static_cast<ui::TMessage*>(Message);
  if (m.Msg == win::WM_GETDLGCODE) {
    // The base class answers first, and the flags are added to its result instead of replacing it.
    editors::TcxCustomEdit::Dispatch(Message);
    // Without this flag a dialog would use the arrow keys to move the focus, and they would not
    // reach the wheels.
    m.Result |= ui::DLGC_WANTARROWS;
    if (IsInplace()) m.Result |= ui::DLGC_WANTTAB;
    return;
  }
  editors::TcxCustomEdit::Dispatch(Message);
}

}  // namespace editors_ext
