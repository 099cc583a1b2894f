// In-place editing in the layout view's cards: each item's value shown in a
// card is a grid cell the editor takes (the card keeps drawing the value
// itself), a press on a value opens its editor as a table's cell does, and
// the editor's value is the record's before the cards scroll.
#include "lib/gridviews/cxGridLayoutView.h"
#include "lib/gridviews/cxGridLayoutViewCards.h"

namespace gridviews {

namespace {

bool layoutEditingRectEmpty(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }

}  // namespace

// ---- the value cell ----

TcxGridLayoutViewDataCellViewInfo::TcxGridLayoutViewDataCellViewInfo(TcxGridLayoutViewRecordViewInfo* ACard,
                                                                     grid::TcxCustomGridTableItem* AItem)
    : grid::TcxGridTableDataCellViewInfo(ACard, AItem), FCard(ACard) {}

TRect TcxGridLayoutViewDataCellViewInfo::GetEditViewDataBounds() {
  return FCard->CanEditValues() ? Bounds : TRect{};
}

// ---- the card's cells ----

TRect TcxGridLayoutViewRecordViewInfo::ValueBoundsOf(grid::TcxCustomGridTableItem* AItem) {
  auto* item = dynamic_cast<TcxGridLayoutViewItem*>(AItem);
  TcxGridLayoutContainerCloneViewInfo* layout = FLayoutViewInfo.get();
  if (!item || !layout || !FLayoutCalculated || !GridRecord() || !GridRecord()->GetExpanded()) return TRect{};
  TcxGridCustomLayoutItemViewInfo* itemViewInfo = layout->ItemViewInfoOf(item);
  // An item in a group folded in this card shows no value here.
  if (!itemViewInfo || !itemViewInfo->ActuallyVisible()) return TRect{};
  if (layout::TdxLayoutControlItemControlViewInfo* control = itemViewInfo->ControlViewInfo())
    return control->ControlBounds();
  return itemViewInfo->Bounds();
}

TcxGridLayoutViewDataCellViewInfo* TcxGridLayoutViewRecordViewInfo::CreateDataCell(
    grid::TcxCustomGridTableItem* AItem) {
  return rtl::Create<TcxGridLayoutViewDataCellViewInfo>(this, AItem);
}

grid::TcxGridTableDataCellViewInfo* TcxGridLayoutViewRecordViewInfo::GetCellViewInfoByItem(
    grid::TcxCustomGridTableItem* AItem) {
  if (!AItem || !Calculated() || !CanEditValues()) return nullptr;
  const TRect r = ValueBoundsOf(AItem);
  if (layoutEditingRectEmpty(r)) return nullptr;
  TcxGridLayoutViewDataCellViewInfo* cell = nullptr;
  for (const auto& kept : FCells)
    if (kept->Item() == AItem) cell = kept.get();
  if (!cell) {
    FCells.emplace_back(CreateDataCell(AItem));
    cell = FCells.back().get();
  }
  // The cell follows the value's place as the card moves or lays out anew.
  const TRect& b = cell->Bounds;
  if (b.left != r.left || b.top != r.top || b.right != r.right || b.bottom != r.bottom)
    cell->Calculate(r.left, r.top, r.right - r.left, r.bottom - r.top);
  return cell;
}

void TcxGridLayoutViewRecordViewInfo::DropCellOf(grid::TcxCustomGridTableItem* AItem) {
  for (auto it = FCells.begin(); it != FCells.end(); ++it)
    if ((*it)->Item() == AItem) {
      FCells.erase(it);
      return;
    }
}

void TcxGridLayoutView::DropItemCells(grid::TcxCustomGridTableItem* AItem) {
  if (IsDestroyingView()) return;
  TcxGridCustomLayoutViewViewInfo* info = LayoutViewInfo();
  TcxGridCustomLayoutRecordsViewInfo* records = info ? info->LayoutRecordsViewInfo() : nullptr;
  if (!records) return;
  for (int i = 0; i < records->Count(); ++i)
    if (auto* card = dynamic_cast<TcxGridLayoutViewRecordViewInfo*>(records->LayoutItems(i))) card->DropCellOf(AItem);
}

// ---- opening the editor by mouse ----

void TcxGridLayoutViewRecordViewInfo::ShowEditOnPress(TcxGridLayoutView* AView, grid::TcxCustomGridTableItem* AItem,
                                                      int ARecordIndex, bool AWasFocused, ui::TShiftState AShift,
                                                      const TPoint& APos) {
  grid::TcxCustomGridTableController* controller = AView->Controller();
  grid::TcxGridEditingController* editing = controller->EditingController();
  grid::TcxCustomGridRecord* focused = controller->FocusedRecord();
  // The press may have been refused (a value its editor could not give up)
  // or have moved the focus elsewhere.
  if (!focused || focused->Index() != ARecordIndex || controller->FocusedItem() != AItem) return;
  if (controller->IsEditing() || editing->IsErrorOnEditExit()) return;
  if (AView->OptionsBehavior()->ImmediateEditor())
    editing->ShowEdit(AItem, AShift, APos.x, APos.y);
  else if (AWasFocused)
    // A second press on the focused value, unless it becomes a double click.
    editing->StartEditShowingTimer(AItem);
}

// ---- the controller ----

void TcxGridLayoutViewController::BeforeScrolling() {
  // The editor may be scrolled out of sight with its card: what it holds is
  // the record's first (a refused value keeps the cards where they are).
  grid::TcxGridEditingController* editing = EditingController();
  if (editing && editing->GetIsEditing()) editing->UpdateValue();
  TcxGridCustomLayoutViewController::BeforeScrolling();
}

}  // namespace gridviews
