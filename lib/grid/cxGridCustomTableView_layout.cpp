// What the record-based view, its items and records give the layout: the
// items' shared edit view data and cell style, record repaints through
// record changes, the view's offsetting and its navigator's questions.
#include <algorithm>

#include "lib/data/cxDataSummary.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"

namespace grid {

namespace {

// Compares what the fonts look like, not which objects they are, so two separate fonts with equal
// attributes count as the same. Both pointers are dereferenced unchecked and must not be null.
bool tableLayoutSameFont(ui::TFont* A, ui::TFont* B) {
  return A->Name() == B->Name() && A->Height() == B->Height() && A->Style() == B->Style() &&
         A->Charset() == B->Charset() && A->Pitch() == B->Pitch() && A->Orientation() == B->Orientation() &&
         A->Quality() == B->Quality() && A->Color() == B->Color();
}

}  // namespace

// One properties object, made on the first call and kept for the rest of the program, serves items
// whose GetProperties returns null. Callers borrow the pointer and must not delete it. Since items
// share it, a setting changed through one of them shows in the others.
editors::TcxCustomEditProperties* cxGridFallbackEditProperties() {
  static std::unique_ptr<editors::TcxCustomEditProperties> properties(
      rtl::Create<editors::TcxTextEditProperties>(nullptr));
  return properties.get();
}

// ---- items ---------------------------------------------------------------------------------------------

// The cell style stays with the item once made: its cells and every layout
// take it up again, where a style made anew would cost a font, a
// look-and-feel and its listeners each time (a card view lays out without
// cells of its own, so nothing would hold it between layouts).
editors::TcxCustomEditStyle* TcxCustomGridTableItem::CellStyle() {
  if (!FCellStyle) {
    FCellStyle = std::make_unique<editors::TcxEditStyle>(nullptr, false);
    // The look-and-feel is linked once, when the style is made; later calls return the style as it
    // stands.
    if (FGridView) FCellStyle->LookAndFeel()->SetMasterLookAndFeel(FGridView->LookAndFeel());
  }
  return FCellStyle.get();
}

// A clDefault colour or a null font means "not given" and leaves the style's present value in
// place. The cell style outlives a single layout, so that value may come from an earlier call.
void TcxCustomGridTableItem::InitStyle(editors::TcxCustomEditStyle* AStyle, const core::TcxViewParams& AParams) {
  // Set only what differs: a style change notifies its listeners.
  if (AParams.Color != ui::clDefault && AStyle->GetColor() != AParams.Color) AStyle->SetColor(AParams.Color);
  // The null check must come first, because the font comparison reads through both pointers.
  if (AParams.Font && !tableLayoutSameFont(AStyle->GetFont(), AParams.Font)) AStyle->SetFont(AParams.Font);
  if (AParams.TextColor != ui::clDefault && AStyle->GetTextColor() != AParams.TextColor)
    AStyle->SetTextColor(AParams.TextColor);
}

// Builds the shared data from the item's own properties, or the fallback when it has none. The
// item's defaults go into the properties before the data is created from them, and reset frees any
// earlier shared data.
void TcxCustomGridTableItem::MakeEditViewData() {
  editors::TcxCustomEditProperties* properties = GetProperties();
  if (!properties) properties = cxGridFallbackEditProperties();
  UseOwnDefaultValues(properties);
  FEditViewData.reset(properties->CreateViewData(CellStyle(), true));
  InitEditViewData(FEditViewData.get());
}

// The callback is bound to this item, so the item has to outlive the view data. Shared data and
// local copies both pass through here, which gives them the same display text.
void TcxCustomGridTableItem::InitEditViewData(editors::TcxCustomEditViewData* AViewData) {
  AViewData->OnGetDisplayText =
      editors::TcxEditGetDisplayTextEvent::bind<&TcxCustomGridTableItem::EditViewDataGetDisplayText>(this);
}

void TcxCustomGridTableItem::EditViewDataGetDisplayText(editors::TcxCustomEditViewData* ASender, String& AText) {
  // The record is the one the cell named as the data's place.
  if (!FOnGetDisplayText || !FGridView) return;
  const int recordIndex = ASender->InplaceEditParams.Position.RecordIndex;
  // Data placed on another item, or on no record (index -1, say), keeps the text it came with. The
  // same holds when the view data finds no record for the index.
  if (ASender->InplaceEditParams.Position.Item != this || recordIndex < 0) return;
  if (TcxCustomGridRecord* record = FGridView->ViewData()->GetRecordByRecordIndex(recordIndex))
    DoGetDisplayText(record, AText);
}

// Nothing is built yet: old data is dropped and the flag lets GetEditViewData make the new one on
// its first request. An item that is never asked therefore costs nothing.
void TcxCustomGridTableItem::CreateEditViewData() {
  FEditViewData.reset();
  FEditViewDataOffered = true;
}

// From here on GetEditViewData hands out local copies only. Shared data it returned earlier is
// deleted here, so no cell may still hold that pointer.
void TcxCustomGridTableItem::DestroyEditViewData() {
  FEditViewDataOffered = false;
  FEditViewData.reset();
}

// Tells whether the data's callback is certain to leave display text alone. That is so with no
// callback, or with this item's own callback while FOnGetDisplayText is unset, since
// EditViewDataGetDisplayText then returns at once. Keep the two in step: if that method starts
// changing text in other cases, this answer becomes wrong.
bool TcxCustomGridTableItem::LeavesEditViewDataText(const editors::TcxCustomEditViewData* AData) {
  if (!AData->OnGetDisplayText) return true;
  return !FOnGetDisplayText &&
         AData->OnGetDisplayText ==
             editors::TcxEditGetDisplayTextEvent::bind<&TcxCustomGridTableItem::EditViewDataGetDisplayText>(this);
}

// Gives the shared data when it fits and a fresh copy otherwise. AIsLocalCopy tells the caller
// which one it got and must be handed back unchanged to ReleaseEditViewData.
editors::TcxCustomEditViewData* TcxCustomGridTableItem::GetEditViewData(editors::TcxCustomEditProperties* AProperties,
                                                                       bool& AIsLocalCopy) {
  AIsLocalCopy = false;
  if (FEditViewDataOffered && !FEditViewData) MakeEditViewData();
  // What the data is given next (display texts, sizes) reads this item's defaults.
  UseOwnDefaultValues(AProperties);
  // The match is by object, not by settings: different properties with equal values still get a
  // copy of their own.
  if (FEditViewData && FEditViewData->Properties() == AProperties) return FEditViewData.get();
  AIsLocalCopy = true;
  editors::TcxCustomEditViewData* data = AProperties->CreateViewData(CellStyle(), true);
  InitEditViewData(data);
  return data;
}

// Only a local copy belongs to the caller. The shared data stays with FEditViewData, and deleting
// it here would free it twice.
void TcxCustomGridTableItem::ReleaseEditViewData(editors::TcxCustomEditViewData* AViewData, bool AIsLocalCopy) {
  if (AIsLocalCopy) delete AViewData;
}

// A null font measures with whatever font the canvas holds; a given one stays selected on the
// canvas afterwards. With a text height of 13 and an offset of 2, the result would be 13 + 4 + 2 =
// 19.
int TcxCustomGridTableItem::CalculateDefaultCellHeight(core::TcxCanvas* ACanvas, ui::TFont* AFont) {
  if (AFont) ACanvas->SetFont(AFont);
  // The text, its margins and the editor's one-pixel content offsets.
  return ACanvas->TextHeight(u"Qq") + 2 * cxGridCellTextOffset + 2;
}

bool TcxCustomGridTableItem::CanAutoHeight() {
  return FGridView && FGridView->OptionsView()->CellAutoHeight() &&
         Options()->EditAutoHeight() != TcxItemInplaceEditAutoHeight::ieahNone;
}

// Null is a normal answer: there may be no view, no focused record, or a focused record without
// view info.
TcxGridTableDataCellViewInfo* TcxCustomGridTableItem::FocusedCellViewInfo() const {
  if (!FGridView) return nullptr;
  TcxCustomGridRecord* record = FGridView->Controller()->FocusedRecord();
  if (!record || !record->ViewInfo()) return nullptr;
  return record->ViewInfo()->GetCellViewInfoByItem(const_cast<TcxCustomGridTableItem*>(this));
}

// ---- records -------------------------------------------------------------------------------------------

void TcxCustomGridRecord::Invalidate(TcxCustomGridTableItem* AItem, bool AFocusOnly) {
  TcxCustomGridTableView* view = GridView();
  TcxCustomGridTableViewInfo* info = view->TableViewInfo();
  // A record without a laid-out item has nothing on screen to repaint, so no change is sent.
  if (!info || !info->RecordsViewInfo() || !info->RecordsViewInfo()->GetRealItem(this)) return;
  view->Changed(std::make_unique<TcxGridRecordChange>(view, this, FIndex, AItem, AFocusOnly));
}

// ---- the view --------------------------------------------------------------------------------------------

TcxCustomGridTableViewInfo* TcxCustomGridTableView::TableViewInfo() const {
  // Null when there is no view info or it is of another kind, so callers have to check.
  return dynamic_cast<TcxCustomGridTableViewInfo*>(ViewInfo());
}

data::TcxCustomNavigatorButtons* TcxCustomGridTableView::NavigatorButtons() const { return FNavigator->Buttons(); }

TcxGridOptionsFactory<TcxGridViewNavigator> TcxCustomGridTableView::GetNavigatorClass() {
  return &MakeGridOptions<TcxGridViewNavigator, TcxGridViewNavigator>;
}

const rtl::ClassInfo& TcxCustomGridTableView::GetSummaryItemClass() { return data::TcxDataSummaryItem::classInfo(); }

const rtl::ClassInfo& TcxCustomGridTableView::GetSummaryGroupItemLinkClass() {
  return data::TcxDataSummaryGroupItemLink::classInfo();
}

TcxGridViewInfoCacheClass TcxCustomGridTableView::GetViewInfoCacheClass() {
  return &MakeGridViewInfoCache<TcxCustomGridTableViewInfoCache>;
}

// View info and painter must both agree to the shift. The tests on the first line come before any
// question to them, because a locked control or a running calculation rules out offsetting
// altogether.
bool TcxCustomGridTableView::CanOffset(int ARecordCountDelta, int APixelScrollRecordOffsetDelta) {
  TcxCustomGridTableViewInfo* info = TableViewInfo();
  auto* painter = dynamic_cast<TcxCustomGridTablePainter*>(Painter());
  if (!info || !painter || !Changeable() || IsControlLocked() || info->IsCalculating()) return false;
  return info->CanOffsetView(ARecordCountDelta) &&
         info->CanOffset(ARecordCountDelta, APixelScrollRecordOffsetDelta) &&
         painter->CanOffset(ARecordCountDelta, 0, APixelScrollRecordOffsetDelta);
}

// Call only after CanOffset has returned true, as the view info is used here without a null check.
// It moves first, then the painter shifts what is drawn.
void TcxCustomGridTableView::Offset(int ARecordCountDelta, int APixelScrollRecordOffsetDelta, int DX, int DY) {
  TcxCustomGridTableViewInfo* info = TableViewInfo();
  info->DoOffset(ARecordCountDelta, APixelScrollRecordOffsetDelta, DX, DY);
  if (auto* painter = dynamic_cast<TcxCustomGridTablePainter*>(Painter())) {
    // A shift by records leaves the vertical distance to the painter; otherwise it is given in
    // pixels. Deltas (3, -5) with DY 0 pass on 3 records and dy 0, while (0, -10) pass 0 records
    // and dy -10.
    const int dy = ARecordCountDelta != 0 ? 0 : DY + APixelScrollRecordOffsetDelta;
    painter->DoOffset(ARecordCountDelta != 0 || APixelScrollRecordOffsetDelta == 0 ? ARecordCountDelta : 0, DX, dy);
  }
}

void TcxCustomGridTableView::DoTopRecordIndexChanged() {
  if (FOnTopRecordIndexChanged) FOnTopRecordIndexChanged(this);
}

std::unique_ptr<TcxCustomGridTableViewInfo> TcxCustomGridTableView::CreateTemporaryViewInfo() {
  std::unique_ptr<TcxCustomGridViewInfo> info(GetViewInfoClass()(this));
  auto* table = dynamic_cast<TcxCustomGridTableViewInfo*>(info.get());
  // Ownership moves only after the cast succeeds; on failure the first pointer still owns the
  // object and frees it.
  if (!table) return nullptr;
  info.release();
  table->SetIsInternalUse(true);
  return std::unique_ptr<TcxCustomGridTableViewInfo>(table);
}

// The navigator's questions.

// The view's own records are always there to navigate.
bool TcxCustomGridTableView::IsActive() { return true; }

bool TcxCustomGridTableView::IsBof() {
  // A data controller that implements the grid interface answers for itself; for others the focus
  // controller decides. IsEof follows the same order.
  if (auto* grid = dynamic_cast<IcxGridDataController*>(DataController())) return grid->GetNavigatorIsBof();
  return Controller()->IsStart();
}

bool TcxCustomGridTableView::IsEof() {
  if (auto* grid = dynamic_cast<IcxGridDataController*>(DataController())) return grid->GetNavigatorIsEof();
  return Controller()->IsFinish();
}

bool TcxCustomGridTableView::CanInsert() { return Controller()->CanInsert(true); }

bool TcxCustomGridTableView::CanAppend() { return Controller()->CanAppend(true); }

// Besides permission there must be something to delete: a focused record or at least one selected.
// Two selected records with no focus are enough.
bool TcxCustomGridTableView::CanDelete() {
  return Controller()->CanDelete(true) && (Controller()->FocusedRecord() || DataController()->GetSelectedCount() > 0);
}

bool TcxCustomGridTableView::CanEdit() { return OptionsData()->Editing(); }

bool TcxCustomGridTableView::IsEditing() { return DataController()->IsEditing(); }

bool TcxCustomGridTableView::IsActionSupported(int) { return true; }

bool TcxCustomGridTableView::IsBookmarkAvailable() { return DataController()->IsBookmarkAvailable(); }

void TcxCustomGridTableView::ClearBookmark() { DataController()->ClearBookmark(); }

// Moving, inserting and deleting go through the view's controller, while posting, cancelling,
// refreshing and bookmarks go to the data controller. An unknown index does nothing.
void TcxCustomGridTableView::DoAction(int AButtonIndex) {
  TcxCustomGridTableController* controller = Controller();
  data::TcxCustomDataController* dc = DataController();
  switch (AButtonIndex) {
    case data::NBDI_FIRST: controller->GoToFirst(); break;
    case data::NBDI_PRIORPAGE: controller->FocusPrevPage(true); break;
    case data::NBDI_PRIOR: controller->GoToPrev(); break;
    case data::NBDI_NEXT: controller->GoToNext(); break;
    case data::NBDI_NEXTPAGE: controller->FocusNextPage(true); break;
    case data::NBDI_LAST: controller->GoToLast(); break;
    case data::NBDI_INSERT: controller->CreateNewRecord(false); break;
    case data::NBDI_APPEND: controller->CreateNewRecord(true); break;
    case data::NBDI_DELETE: controller->DeleteSelection(); break;
    case data::NBDI_EDIT:
      // The data enters edit state before the editor opens. Without a focused item the record is
      // still put in edit, only with no editor shown.
      dc->Edit();
      if (TcxCustomGridTableItem* item = controller->FocusedItem()) item->SetEditing(true);
      break;
    case data::NBDI_POST:
      // What the open editor holds is the record's value first.
      controller->EditingController()->UpdateValue();
      dc->Post();
      break;
    case data::NBDI_CANCEL: dc->Cancel(); break;
    case data::NBDI_REFRESH: dc->RefreshExternalData(); break;
    case data::NBDI_SAVEBOOKMARK: dc->SaveBookmark(); break;
    case data::NBDI_GOTOBOOKMARK: dc->GotoBookmark(); break;
    case data::NBDI_FILTER: Filtering()->RunCustomizeDialog(nullptr); break;
    default: break;
  }
}

// Position and count both come from the data controller's data rows, so the two figures belong
// together; change them as a pair.
int TcxCustomGridTableView::GetRecordIndex() { return DataController()->GetFocusedDataRowIndex(); }

int TcxCustomGridTableView::GetRecordCount() { return DataController()->GetDataRowCount(); }

}  // namespace grid
