// The run-time selection of layout items.
#include "lib/layout/dxLayoutSelection.h"

#include <algorithm>

#include "lib/core/cxClasses.h"
#include "lib/core/cxGraphics.h"
#include "lib/core/cxGraphicsBitmaps.h"
#include "lib/core/cxGraphicsColors.h"
#include "lib/core/cxImageDraw.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "platform/gdi/dc.h"

namespace layout {

// Keeps the selected components in a component list and turns the list's change notifications into
// calls on the registered listeners. SelectComponent and SetSelection change the list between
// BeginUpdate and EndUpdate. DeleteSelection filters a copy of the list through CanDeleteComponent
// and passes the rest to DoDeleteComponents, which frees them under the container's update lock.
// The second half paints: PaintSelectionLayer walks the view info tree, hatches outermost locked
// items and draws fill, markers and frame over selected ones.
TdxLayoutRunTimeSelectionHelper::TdxLayoutRunTimeSelectionHelper(TdxLayoutContainer* AOwner)
    : FOwner(AOwner), FSelectionList(std::make_unique<core::TcxComponentList>(false)) {
  FSelectionList->SetOnComponentListChanged(
      core::TcxComponentListChangeEvent::bind<&TdxLayoutRunTimeSelectionHelper::SelectionListChangedHandler>(this));
}

TdxLayoutRunTimeSelectionHelper::~TdxLayoutRunTimeSelectionHelper() {
  FListeners.clear();
  // Detached before the members go, so that the list cannot call back into a half-destroyed helper
  // while it is torn down.
  FSelectionList->SetOnComponentListChanged({});
}

TPersistent* TdxLayoutRunTimeSelectionHelper::GetOwner() const { return FOwner; }

void TdxLayoutRunTimeSelectionHelper::AddSelectionChangedListener(IdxSelectionChanged* AListener) {
  // Null and repeated registrations are ignored, so a listener is called once per change. The
  // pointer is not owned: a listener has to remove itself before it is destroyed.
  if (AListener && std::find(FListeners.begin(), FListeners.end(), AListener) == FListeners.end())
    FListeners.push_back(AListener);
}

void TdxLayoutRunTimeSelectionHelper::RemoveSelectionChangedListener(IdxSelectionChanged* AListener) {
  FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), AListener), FListeners.end());
}

bool TdxLayoutRunTimeSelectionHelper::CanDeleteComponent(TComponent* AComponent) const {
  // A component already being destroyed is refused before the cast, and one that is not a layout
  // item fails the cast.
  if (!AComponent || AComponent->ComponentState().contains(rtl::TComponentStateItem::csDestroying)) return false;
  auto* item = dynamic_cast<TdxCustomLayoutItem*>(AComponent);
  return item && item->CanDelete();
}

// Appends to AList without clearing it, so callers here pass an empty vector.
void TdxLayoutRunTimeSelectionHelper::GetSelection(std::vector<TComponent*>& AList) const {
  for (int i = 0; i < FSelectionList->Count(); ++i) AList.push_back(FSelectionList->Items(i));
}

int TdxLayoutRunTimeSelectionHelper::SelectionCount() const { return FSelectionList->Count(); }

bool TdxLayoutRunTimeSelectionHelper::IsComponentSelected(TComponent* AComponent) {
  return AComponent && FSelectionList->IndexOf(AComponent) >= 0;
}

// Ctrl toggles, Shift adds, and no modifier replaces. With A and B selected, Ctrl on B leaves A,
// Shift on C gives A, B and C, and a plain selection of C leaves C alone. A null component without
// modifiers just empties the selection.
void TdxLayoutRunTimeSelectionHelper::SelectComponent(TComponent* AComponent, ui::TShiftState AShift) {
  using ui::TShiftStateItem;
  FSelectionList->BeginUpdate();
  // Ends the update on both ways out, including the early return after a Ctrl removal.
  struct End {
    core::TcxComponentList* list;
    ~End() { list->EndUpdate(); }
  } end{FSelectionList.get()};
  if (AShift.contains(TShiftStateItem::ssCtrl) && IsComponentSelected(AComponent)) {
    FSelectionList->Remove(AComponent);
    return;
  }
  // The clearing comes before the membership test below, so a plain selection of an already
  // selected component empties the list and adds it again.
  if (!AShift.contains(TShiftStateItem::ssShift) && !AShift.contains(TShiftStateItem::ssCtrl)) FSelectionList->Clear();
  if (AComponent && !IsComponentSelected(AComponent)) FSelectionList->Add(AComponent);
}

void TdxLayoutRunTimeSelectionHelper::SetSelection(const std::vector<TComponent*>& AList) {
  FSelectionList->BeginUpdate();
  struct End {
    core::TcxComponentList* list;
    ~End() { list->EndUpdate(); }
  } end{FSelectionList.get()};
  FSelectionList->Clear();
  // Null entries and repeats in AList are skipped, and the order of the rest is kept.
  for (TComponent* component : AList)
    if (component && !IsComponentSelected(component)) FSelectionList->Add(component);
}

void TdxLayoutRunTimeSelectionHelper::ClearSelection() { FSelectionList->Clear(); }

void TdxLayoutRunTimeSelectionHelper::DeleteSelection() {
  std::vector<TComponent*> list;
  GetSelection(list);
  // Runs backwards so that erasing an entry does not shift those still to be tested: removing
  // index 2 leaves 0 and 1 where they were.
  for (std::size_t i = list.size(); i-- > 0;)
    if (!CanDeleteComponent(list[i])) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  DoDeleteComponents(list);
}

void TdxLayoutRunTimeSelectionHelper::DoDeleteComponents(const std::vector<TComponent*>& AComponents) {
  if (AComponents.empty()) return;
  FOwner->BeginUpdate();
  struct End {
    TdxLayoutContainer* container;
    ~End() { container->EndUpdate(); }
  } end{FOwner};
  // An item freed with its group leaves the list by itself: each is looked up again.
  FSelectionList->Clear();
  for (TComponent* component : AComponents) {
    bool alive = false;
    // Compares pointers without dereferencing them, since the component may already be gone. With
    // a group and its child both selected, freeing the group first can leave the child's pointer
    // dangling; it is then no longer found and is not freed twice.
    for (int i = 0; i < FOwner->AbsoluteItemCount() && !alive; ++i) alive = FOwner->AbsoluteItems(i) == component;
    if (alive) component->Free();
  }
}

void TdxLayoutRunTimeSelectionHelper::SelectionListChangedHandler(TObject*, TComponent*,
                                                                  core::TcxComponentCollectionNotification AAction) {
  TdxSelectionAction action;
  switch (AAction) {
    case core::TcxComponentCollectionNotification::ccnAdded: action = saAdded; break;
    case core::TcxComponentCollectionNotification::ccnChanged: action = saChanged; break;
    case core::TcxComponentCollectionNotification::ccnExtracted: action = saExtracted; break;
    // Other notifications do not reach the listeners.
    default: return;
  }
  std::vector<TComponent*> selection;
  GetSelection(selection);
  // Iterates over a copy because a listener may add or remove listeners during its call. The
  // lookup in FListeners skips one removed meanwhile, and one added meanwhile first hears of the
  // next change.
  const std::vector<IdxSelectionChanged*> listeners = FListeners;
  for (IdxSelectionChanged* listener : listeners)
    if (std::find(FListeners.begin(), FListeners.end(), listener) != FListeners.end())
      listener->SelectionChanged(selection, action);
}

// ---- the selection over the layout -------------------------------------------------------------

namespace {

// The selection's translucent fill over R.
void paintSelectionFill(core::TcxCanvas* ACanvas, const TRect& R) {
  const int width = R.right - R.left, height = R.bottom - R.top;
  core::TcxAlphaBitmap fill(width, height);
  // Premultiplies a channel by the alpha, rounding down. The background colour 0x582801 has red 1,
  // green 40 and blue 88 (red is the low byte), which at alpha 80 become 0, 12 and 27.
  const auto scale = [](std::uint32_t AChannel) {
    return static_cast<std::uint8_t>(AChannel * dxLayoutSelectionAlphaChannel / 255);
  };
  const std::uint32_t color = static_cast<std::uint32_t>(dxLayoutSelectionBackgroundColor);
  core::TRGBColors pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (auto& pixel : pixels) {
    pixel.rgbRed = scale(color & 0xFF);
    pixel.rgbGreen = scale((color >> 8) & 0xFF);
    pixel.rgbBlue = scale((color >> 16) & 0xFF);
    pixel.rgbReserved = static_cast<std::uint8_t>(dxLayoutSelectionAlphaChannel);
  }
  fill.SetBitmapColors(pixels);
  core::cxAlphaBlend(ACanvas->Handle(), &fill, R, TRect{0, 0, width, height});
}

}  // namespace

void TdxCustomLayoutItemViewInfo::PaintSelection(core::TcxCanvas* ACanvas) {
  const TRect border = GetSelectionBorderRect();
  if (border.right <= border.left || border.bottom <= border.top) return;
  // The fill, translucent: premultiplied, as the blend expects. Only where
  // the canvas may paint: a selected group of a large layout may be far
  // larger than any bitmap.
  TRect filled = border;
  win::RECT clip{};
  // The clip box is in logical coordinates, so it can be compared with the border even when the
  // selection layer has shifted the canvas origin. If the call fails, the whole border is filled.
  if (gdi::GetClipBox(ACanvas->Handle(), &clip) != gdi::ERROR)
    filled = TRect{std::max(border.left, clip.left), std::max(border.top, clip.top), std::min(border.right, clip.right),
                   std::min(border.bottom, clip.bottom)};
  if (filled.right > filled.left && filled.bottom > filled.top) paintSelectionFill(ACanvas, filled);
  ACanvas->SaveClipRegion();
  std::vector<TRect> selectable, fixed;
  GetSelectionMarkers(selectable, fixed);
  auto drawMarker = [ACanvas](const TRect& R, ui::TColor ABrush) {
    if (R == TRect{}) return;
    ACanvas->Pen()->SetColor(dxLayoutSelectionBorderColor);
    ACanvas->Brush()->SetColor(ABrush);
    ACanvas->Rectangle(R);
    // Takes the marker out of the clip region, so that later markers and the frame, drawn last, do
    // not paint over it. The saved region is restored at the end.
    ACanvas->ExcludeClipRect(R);
  };
  for (const TRect& r : selectable) drawMarker(r, dxLayoutSelectionBorderColor);
  for (const TRect& r : fixed) drawMarker(r, dxLayoutSelectionBorderMarkerBackgroundColor);
  ACanvas->FrameRect(border, dxLayoutSelectionBorderColor, 1, core::cxBordersAll, true);
  ACanvas->RestoreClipRegion();
}

void TdxCustomLayoutItemViewInfo::PaintLockedState(core::TcxCanvas* ACanvas) {
  core::cxDrawHatch(ACanvas->Handle(), GetSelectionBorderRect(), ui::clBlack, ui::clBtnFace, 2, 20, 170);
}

// Returns whether a selection was painted; the locked hatch does not count. The hatch comes before
// the selected test, so a locked item shows it even when not selected.
bool TdxCustomLayoutItemViewInfo::PaintSelectionLayer(core::TcxCanvas* ACanvas) {
  if (!FItem) return false;
  // Only the outermost locked item is hatched.
  if (FItem->IsLocked() && GetActuallyVisible() && (!FItem->Parent() || !FItem->Parent()->IsLocked()))
    PaintLockedState(ACanvas);
  if (!GetSelected() || !GetActuallyVisible() || IsDragged()) return false;
  PaintSelection(ACanvas);
  return true;
}

bool TdxLayoutGroupViewInfo::PaintSelectionLayer(core::TcxCanvas* ACanvas) {
  bool result = TdxCustomLayoutItemViewInfo::PaintSelectionLayer(ACanvas);
  // The child's call stands left of the || on purpose: with result first, short-circuiting would
  // stop painting after the first selected item.
  for (auto& child : FItemViewInfos) result = child->PaintSelectionLayer(ACanvas) || result;
  return result;
}

}  // namespace layout
