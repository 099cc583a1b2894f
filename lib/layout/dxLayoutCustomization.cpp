// What customizing a layout asks of the model and the view infos: the
// selection the container forwards to its helper, the item whose caption is
// being renamed, the drag of an item, and the clicks an item's view info
// takes while customizing.
#include "lib/core/cxGraphics.h"
#include "lib/layout/dxLayoutDragAndDrop.h"
#include "lib/layout/dxLayoutViewInfo.h"

namespace layout {

// Turns user actions during customization into changes of selection, rename state and drag state.
// Selection passes from a view info to its item, then to the item's container, and ends at the
// helper of the real container. A rename starts in the view info and is held by the container as
// an item with its bounds until it is ended or cancelled. The current drag is reached through this
// one pointer, which items compare with themselves and which painting and calculation consult
// through them.
TdxLayoutCustomDragAndDropObject* dxLayoutDragAndDropObject = nullptr;

// ---- the container's selection and renaming -----------------------------------------------------

bool TdxLayoutContainer::IsComponentSelected(TComponent* AComponent) const {
  // The helper is looked up on the real container, so containers that resolve to the same one
  // share a selection. Without a helper nothing counts as selected.
  IdxLayoutDesignerHelper* helper = GetRealContainer()->FSelectionHelper;
  return helper && AComponent && helper->IsComponentSelected(AComponent);
}

void TdxLayoutContainer::SelectComponent(TComponent* AComponent, ui::TShiftState AShift) {
  if (IdxLayoutDesignerHelper* helper = GetRealContainer()->FSelectionHelper) helper->SelectComponent(AComponent, AShift);
}

void TdxLayoutContainer::ClearSelection() {
  if (IdxLayoutDesignerHelper* helper = GetRealContainer()->FSelectionHelper) helper->ClearSelection();
}

void TdxLayoutContainer::BeginRename(TdxCustomLayoutItem* AItem, const TRect& ABounds, ui::TFont*) {
  // The notification is withdrawn only from a different item; starting again on the same item just
  // replaces the bounds, and a null item clears both fields.
  if (FRenamingItem && FRenamingItem != AItem) FRenamingItem->RemoveFreeNotification(this);
  FRenamingItem = AItem;
  FRenameBounds = AItem ? ABounds : TRect{};
  if (AItem) AItem->FreeNotification(this);
}

void TdxLayoutContainer::EndRename(const String& AText) {
  TdxCustomLayoutItem* item = FRenamingItem;
  // Cancelling clears FRenamingItem, hence the local copy. The caption is set last, when the
  // container no longer holds a rename.
  CancelRename();
  if (item) item->SetInplaceRenameCaption(AText);
}

void TdxLayoutContainer::CancelRename() {
  if (FRenamingItem) FRenamingItem->RemoveFreeNotification(this);
  FRenamingItem = nullptr;
  FRenameBounds = TRect{};
}

// ---- the item --------------------------------------------------------------------------------

bool TdxCustomLayoutItem::IsSelected() const {
  return FContainer && FContainer->IsComponentSelected(const_cast<TdxCustomLayoutItem*>(this));
}

void TdxCustomLayoutItem::SelectComponent(ui::TShiftState AShift) {
  if (FContainer) FContainer->SelectComponent(this, AShift);
}

bool TdxCustomLayoutItem::IsGrabbed() const {
  return dxLayoutDragAndDropObject && dxLayoutDragAndDropObject->SourceItem() == this;
}

// IsGrabbed goes first because it also proves that the global pointer is not null before it is
// dereferenced.
bool TdxCustomLayoutItem::IsDragged() const { return IsGrabbed() && dxLayoutDragAndDropObject->IsDragging(); }

// ---- the drag object ------------------------------------------------------------------------------

TdxLayoutCustomDragAndDropObject::TdxLayoutCustomDragAndDropObject(lookandfeel::TcxControl* AControl)
    : lookandfeel::TcxDragAndDropObject(AControl),
      FNotificator(std::make_unique<core::TcxFreeNotificator>(nullptr)) {
  // FContainer is assigned only when the control owns a container.
  if (auto* owner = dynamic_cast<IdxLayoutContainerOwner*>(AControl))
    if (TdxLayoutContainer* container = owner->GetContainer()) FContainer = container->GetRealContainer();
  FNotificator->SetOnFreeNotification(
      core::TcxFreeNotificationEvent::bind<&TdxLayoutCustomDragAndDropObject::itemFreed>(this));
}

TdxLayoutCustomDragAndDropObject::~TdxLayoutCustomDragAndDropObject() {
  // The pointer is cleared only if it still refers to this object, so destroying an older drag
  // object leaves a newer one in place.
  if (dxLayoutDragAndDropObject == this) dxLayoutDragAndDropObject = nullptr;
  if (FSourceItem) FNotificator->RemoveSender(FSourceItem);
}

void TdxLayoutCustomDragAndDropObject::Init(TdxCustomLayoutItem* AItem, const TPoint& P) {
  // Init can be repeated: the previous item is unhooked before the new one is watched. A null
  // AItem leaves the object without a source.
  if (FSourceItem) FNotificator->RemoveSender(FSourceItem);
  FSourceItem = AItem;
  FStartDragPoint = P;
  if (FSourceItem) FNotificator->AddSender(FSourceItem);
}

void TdxLayoutCustomDragAndDropObject::Modified() {
  if (FContainer) FContainer->Modified();
}

bool TdxLayoutCustomDragAndDropObject::IsDragging() const {
  // Once FDropping is set the item no longer counts as dragged, even while the control still
  // reports the drag as in process.
  return !FDropping && Control() && Control()->DragAndDropState() == lookandfeel::TcxDragAndDropState::ddsInProcess;
}

// An item freed during its drag is no longer carried.
void TdxLayoutCustomDragAndDropObject::itemFreed(rtl::TComponent* Sender) {
  // With the field null, Init and the destructor do not try to unhook an item that is gone.
  if (Sender == FSourceItem) FSourceItem = nullptr;
}

// ---- item view infos ----------------------------------------------------------------------------

bool TdxCustomLayoutItemViewInfo::IsAvailable() const { return FItem && FItem->IsAvailable(); }
bool TdxCustomLayoutItemViewInfo::IsDragged() const { return FItem && FItem->IsDragged(); }
bool TdxCustomLayoutItemViewInfo::IsGrabbed() const { return FItem && FItem->IsGrabbed(); }
bool TdxCustomLayoutItemViewInfo::GetSelected() const { return FItem && FItem->IsSelected(); }

// An item that is not actually visible can still be painted into a drag image, if it or one of its
// ancestors is dragged. For an item inside a dragged group, the loop stops at the group; the
// parent view info must then be paintable itself and allow this child to be drawn, a test that
// repeats up the chain.
bool TdxCustomLayoutItemViewInfo::GetCanPaint() const {
  if (GetActuallyVisible()) return true;
  if (!IsDragImagePainting()) return false;
  if (IsDragged()) return true;
  bool withAncestor = false;
  for (TdxCustomLayoutItem* parent = FItem ? FItem->Parent() : nullptr; parent && !withAncestor;
       parent = parent->Parent())
    withAncestor = parent->IsDragged();
  return withAncestor && FParentViewInfo && FParentViewInfo->GetCanPaint() &&
         FParentViewInfo->AllowDrawChild(const_cast<TdxCustomLayoutItemViewInfo*>(this));
}

void TdxCustomLayoutItemViewInfo::CustomizationMouseDown(ui::TMouseButton AButton, ui::TShiftState AShift, int, int) {
  if (!FItem) return;
  using ui::TShiftStateItem;
  // Shift is added to this copy only; the double-click test below reads the original AShift.
  ui::TShiftState shift = AShift;
  // A right click on a selected item keeps the selection it belongs to.
  if (AButton == ui::mbRight && GetSelected() && !FItem->IsDesigning() && !AShift.contains(TShiftStateItem::ssShift) &&
      !AShift.contains(TShiftStateItem::ssCtrl))
    shift += TShiftStateItem::ssShift;
  FItem->SelectComponent(shift);
  // A rename needs a double click with the left button alone, and it follows the selection of the
  // item.
  if (FItem && AShift.contains(TShiftStateItem::ssLeft) && AShift.contains(TShiftStateItem::ssDouble) &&
      !AShift.contains(TShiftStateItem::ssRight) && !AShift.contains(TShiftStateItem::ssMiddle))
    InplaceRename();
}

bool TdxCustomLayoutItemViewInfo::CanInplaceRename() const {
  // The root is excluded, and the caption must have a view info and visible text, since
  // DoInplaceRename takes the font from that view info without checking it.
  return FItem && !FItem->IsDesigning() && !FItem->IsRoot() && FCaptionViewInfo && FItem->IsTextVisible();
}

void TdxCustomLayoutItemViewInfo::InplaceRename() {
  if (CanInplaceRename()) DoInplaceRename();
}

void TdxCustomLayoutItemViewInfo::DoInplaceRename() {
  const TRect bounds = GetInplaceRenameBounds();
  // An all-zero rectangle means there is no place to edit, so no rename begins.
  if (bounds == TRect{} || !FItem || !FItem->Container()) return;
  FItem->Container()->BeginRename(FItem, bounds, FCaptionViewInfo->GetFont());
}

// ---- empty space and directional items while dragged ----------------------------------------

// A dragged empty space shows its caption on the whole of its rectangle.
void TdxLayoutEmptySpaceItemViewInfo::Calculate(const TRect& R) {
  // The base calculation runs first, so the caption rectangle set here is the one that remains.
  TdxLayoutBasicItemViewInfo::Calculate(R);
  if (IsDragged() && CaptionViewInfo()) CaptionViewInfo()->Calculate(R);
}

// Dragged outside the layout, a directional item shows its caption instead.
void TdxLayoutDirectionalItemViewInfo::Calculate(const TRect& R) {
  TdxLayoutBasicItemViewInfo::Calculate(R);
  if (IsDragged() && IsAvailable() && CaptionViewInfo()) CaptionViewInfo()->Calculate(R);
}

// Picks the text extent along the requested axis: a text of 60 by 13 gives 60 when AHorz is true
// and 13 otherwise. The caption view info must exist.
int TdxLayoutEmptySpaceItemViewInfo::draggedCaptionSize(bool AHorz) {
  const TSize size = CaptionViewInfo()->GetTextSize();
  return AHorz ? size.cx : size.cy;
}

// As for empty space items, the caller must make sure there is a caption view info, because it is
// used unchecked.
int TdxLayoutDirectionalItemViewInfo::draggedCaptionSize(bool AHorz) {
  const TSize size = CaptionViewInfo()->GetTextSize();
  return AHorz ? size.cx : size.cy;
}

}  // namespace layout
