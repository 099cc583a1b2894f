// The record-based view: item lists and IDs, the reactions to its data
// controller, selection drawing and assignment by item ID; its records,
// view data, controller and data controller.
#include "lib/grid/cxGridCustomTableView.h"
#include "lib/grid/cxGridFilterValues.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "lib/data/cxDataFilter.h"
#include "lib/data/cxDataSummary.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "lib/grid/cxGridPopup.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/format.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/forms.h"

namespace grid {

// ---- open item list -------------------------------------------------------------------------------------

TcxCustomGridTableItem* TcxGridOpenTableItemList::Items(int AIndex) const {
  // An index outside the list gives nullptr, the same answer as an empty slot, so loops over
  // pending positions treat gaps and missing entries alike.
  return AIndex >= 0 && AIndex < Count() ? FItems[static_cast<size_t>(AIndex)] : nullptr;
}

// Writing past the end grows the list and leaves the slots in between null. In a list of 2,
// setting index 5 resizes it to 6 and slots 2 to 4 stay empty. A negative index throws EListError.
void TcxGridOpenTableItemList::SetItems(int AIndex, TcxCustomGridTableItem* AItem) {
  if (AIndex < 0) throw rtl::EListError(u"List index out of bounds (" + rtl::IntToStr(AIndex) + u")");
  if (AIndex >= Count()) FItems.resize(static_cast<size_t>(AIndex) + 1, nullptr);
  FItems[static_cast<size_t>(AIndex)] = AItem;
}

// ---- records ---------------------------------------------------------------------------------------------

TcxCustomGridRecord::TcxCustomGridRecord(TcxCustomGridTableViewData* AViewData, int AIndex,
                                         const data::TcxRowInfo& ARecordInfo)
    : RecordInfo(ARecordInfo), FViewData(AViewData), FIndex(AIndex) {}

// A view info attached to the record is told that it is going, because the info can outlive the
// record it describes.
TcxCustomGridRecord::~TcxCustomGridRecord() {
  if (FViewInfo) FViewInfo->RecordDestroyed();
}

TcxCustomGridTableView* TcxCustomGridRecord::GridView() const { return FViewData->GridView(); }
data::TcxCustomDataController* TcxCustomGridRecord::DataController() const { return FViewData->DataController(); }
TcxCustomGridTableController* TcxCustomGridRecord::Controller() const { return GridView()->Controller(); }

bool TcxCustomGridRecord::IsNewItemRecord() const { return FViewData->NewItemRecord() == this; }
bool TcxCustomGridRecord::IsEditing() const { return FViewData->EditingRecord() == this; }
// RecordInfo is a copy taken when the record was made or last refreshed, so the index in it is
// compared with the present record count before anyone relies on it.
bool TcxCustomGridRecord::IsValid() const {
  return RecordIndex() >= 0 && RecordIndex() < DataController()->GetRecordCount();
}
// The new item record has index -1, so it counts as the last one just when RecordCount() is 0.
bool TcxCustomGridRecord::IsLast() const { return FIndex + 1 == FViewData->RecordCount(); }

bool TcxCustomGridRecord::Focused() const { return Controller()->FocusedRecord() == this; }

// Clearing the focus acts only when this record holds it, so unfocusing one record cannot take the
// focus away from another.
void TcxCustomGridRecord::SetFocused(bool AValue) {
  if (AValue)
    Controller()->SetFocusedRecord(this);
  else if (Focused())
    Controller()->SetFocusedRecord(nullptr);
}

void TcxCustomGridRecord::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  if (Key == win::VK_RETURN || Key == win::VK_F2 || Key == win::VK_PROCESSKEY) {
    // Enter, F2 and the input method's key open the editor of the focused
    // cell; of the modified keys only Shift+Enter does.
    TcxCustomGridTableController* controller = GridView()->Controller();
    TcxCustomGridTableItem* item = controller->FocusedItem();
    if (GetHasCells() && item &&
        (Shift.empty() || (Key == win::VK_RETURN && Shift == ui::TShiftState{ui::ssShift}))) {
      item->SetEditing(true);
      // The key is consumed only if the editor really opened; otherwise it stays for the caller.
      // VK_PROCESSKEY stays even then, since the input method still has to deliver what it belongs
      // to.
      if (item->Editing() && Key != win::VK_PROCESSKEY) Key = 0;
    }
    return;
  }
  if (!GetExpandable()) return;
  if (Key == win::VK_ADD) {
    Key = 0;
    // The plus key also yields a character, which clearing Key does not take back. The flag is
    // raised for that character, and before Expand, as the record may not survive the expansion.
    GridView()->Controller()->FEatKeyPress = true;
    // Expanding comes last: a changed row count can lead to DestroyRecords, which deletes this
    // record, so nothing of it may be touched afterwards. The same holds for Collapse below.
    Expand(false);
  } else if (Key == win::VK_SUBTRACT) {
    Key = 0;
    GridView()->Controller()->FEatKeyPress = true;
    Collapse(false);
  }
}

// Takes the record's data anew without replacing the object. The new item record stands for no row
// of the data controller, so its info is filled in by hand instead of being asked for by row
// index.
void TcxCustomGridRecord::RefreshRecordInfo() {
  if (IsNewItemRecord()) {
    RecordInfo.Expanded = false;
    RecordInfo.Level = 0;
    RecordInfo.RecordIndex = DataController()->GetNewItemRecordIndex();
  } else {
    // A record is tied to its row position and not to a data record: after a sort the same object
    // at row 3 describes whatever now stands in row 3.
    RecordInfo = DataController()->GetRowInfo(FIndex);
  }
}

// Walks back from the row above to the nearest one with a smaller level. With levels 0, 1, 2, 2
// the parent of row 3 is row 1, as row 2 has the same level. GetRecord makes the records it passes
// that do not exist yet. Level 0 has no parent.
TcxCustomGridRecord* TcxCustomGridRecord::GetParentRecord() {
  if (Level() == 0) return nullptr;
  for (int i = FIndex - 1; i >= 0; --i) {
    TcxCustomGridRecord* record = FViewData->GetRecord(i);
    if (record->Level() < Level()) return record;
  }
  return nullptr;
}

// Tells whether the ancestor AIndex levels up, or the record itself for 0, is the last one in its
// parent, judged by the level of the next row. For a record of level 2 followed by a row of level
// 1, AIndex 0 gives 1 < 2, true, and AIndex 1 gives 1 < 1, false.
bool TcxCustomGridRecord::IsParentRecordLast(int AIndex) {
  if (IsLast()) return true;
  // The next row's info comes straight from the data controller, so no record is made for it.
  return DataController()->GetRowInfo(FIndex + 1).Level < Level() - AIndex;
}

// Counts how many levels end at this row, from the record's own level upwards, stopping at the
// first that goes on. Level 2 followed by level 1 gives 1; the very last row gives its full
// Level().
int TcxCustomGridRecord::LastParentRecordCount() {
  int count = 0;
  while (count < Level() && IsParentRecordLast(count)) ++count;
  return count;
}

bool TcxCustomGridRecord::CanFocus() { return GridView()->DoCanFocusRecord(this); }
bool TcxCustomGridRecord::CanFocusCells() { return GridView()->OptionsSelection()->CellSelect(); }

String TcxCustomGridRecord::GetDisplayText(int AItemIndex) {
  return DataController()->GetRowDisplayText(RecordInfo, AItemIndex);
}
rtl::Variant TcxCustomGridRecord::GetValue(int AItemIndex) {
  return DataController()->GetRowValue(RecordInfo, AItemIndex);
}
// Reading goes through the row info, whereas writing names the data record by its index.
void TcxCustomGridRecord::SetValue(int AItemIndex, const rtl::Variant& AValue) {
  DataController()->SetValue(RecordIndex(), AItemIndex, AValue);
}
void TcxCustomGridRecord::SetDisplayText(int AItemIndex, const String& AValue) {
  DataController()->SetDisplayText(RecordIndex(), AItemIndex, AValue);
}
int TcxCustomGridRecord::GetValueCount() const { return DataController()->GetItemCount(); }

// ---- view data -----------------------------------------------------------------------------------------------

TcxCustomGridTableViewData::TcxCustomGridTableViewData(TcxCustomGridView* AGridView)
    : TcxCustomGridViewData(AGridView) {}

// The records go in the destructor's body, while the view data they point back to still has its
// members. FRecords holds plain pointers, so the slots would not free them by themselves.
TcxCustomGridTableViewData::~TcxCustomGridTableViewData() {
  FNewItemRecord.reset();
  DestroyRecords();
}

TcxCustomGridTableView* TcxCustomGridTableViewData::GridView() const {
  return static_cast<TcxCustomGridTableView*>(TcxCustomGridViewData::GridView());
}

// Deletes the made records but keeps the number of slots, which is for Refresh to change. The
// generation goes up so that a holder of record pointers can tell they are stale, and
// FEditingRecord is cleared because it may point to one of the deleted records.
void TcxCustomGridTableViewData::DestroyRecords() {
  ++FRecordsGeneration;
  // FMade lists the indexes of the filled slots, so the cost follows the records made and not the
  // rows: with 100,000 rows and 30 made records there are 30 deletions.
  for (int index : FMade) {
    delete FRecords[static_cast<size_t>(index)];
    FRecords[static_cast<size_t>(index)] = nullptr;
  }
  FMade.clear();
  FEditingRecord = nullptr;
}

// Gives the record only if it has been made already; GetRecord is the one that makes it.
TcxCustomGridRecord* TcxCustomGridTableViewData::InternalRecord(int AIndex) const {
  return IsIndexValid(AIndex) ? FRecords[static_cast<size_t>(AIndex)] : nullptr;
}

// Records are made on first use and kept in their slot until DestroyRecords. An index out of range
// gives nullptr. Every slot filled here must also be entered in FMade, since deletion and
// refreshing walk that list and not the slots.
TcxCustomGridRecord* TcxCustomGridTableViewData::GetRecord(int AIndex) {
  if (!IsIndexValid(AIndex)) return nullptr;
  // The reference points into FRecords, so nothing may resize that list before the new record is
  // stored through it.
  TcxCustomGridRecord*& slot = FRecords[static_cast<size_t>(AIndex)];
  if (!slot) {
    const data::TcxRowInfo info = DataController()->GetRowInfo(AIndex);
    const TcxGridRecordClass cls = GetRecordClass(info);
    slot = cls(this, AIndex, info);
    // The class used is remembered for RefreshRecords, which compares it with the class the row
    // would get now.
    slot->FMadeAs = cls;
    FMade.push_back(AIndex);
  }
  return slot;
}

// Kind 0 is a row of the data and kind 1 the new item record, for which the index does not matter.
// Other kinds give nullptr.
TcxCustomGridRecord* TcxCustomGridTableViewData::GetRecordByKind(int AKind, int AIndex) {
  switch (AKind) {
    case 0: return GetRecordByIndex(AIndex);
    case 1: return FNewItemRecord.get();
    default: return nullptr;
  }
}

// Goes from a data record to the view record showing it. The result can be nullptr, for instance
// for an index outside the data, so callers must test it.
TcxCustomGridRecord* TcxCustomGridTableViewData::GetRecordByRecordIndex(int ARecordIndex) {
  auto* dc = DataController();
  // The new item record is tested before the range check, which would turn it down if its index
  // lies outside the ordinary records.
  if (HasNewItemRecord() && FNewItemRecord && ARecordIndex == dc->GetNewItemRecordIndex()) return FNewItemRecord.get();
  if (ARecordIndex < 0 || ARecordIndex >= dc->GetRecordCount()) return nullptr;
  if (GridView()->IsUpdateLocked()) {
    // The data controller's rows may be stale: look among the made records first.
    std::vector<int> made = FMade;
    // FMade is in the order the records were made. A sorted copy makes the topmost matching row
    // win and leaves FMade itself untouched.
    std::sort(made.begin(), made.end());
    for (int index : made) {
      TcxCustomGridRecord* record = FRecords[static_cast<size_t>(index)];
      // Only data records are compared, because the info of a group row carries a RecordIndex as
      // well. If no made record matches, the data controller's row index decides after all.
      if (record->GetIsData() && record->RecordIndex() == ARecordIndex) return record;
    }
  }
  return GetRecordByIndex(dc->GetRowIndexByRecordIndex(ARecordIndex, false));
}

// Replaces the new item record with a fresh one, which gets index -1 as it is no row. Without a
// class for it nothing changes.
void TcxCustomGridTableViewData::CreateNewItemRecord() {
  TcxGridRecordClass cls = GetNewItemRecordClass();
  if (!cls) return;
  // The generation goes up only when an existing record is replaced; without one nobody can hold a
  // pointer to it.
  if (FNewItemRecord) ++FRecordsGeneration;
  FNewItemRecord.reset(cls(this, -1, data::TcxRowInfo{}));
  // This must follow the storing: RefreshRecordInfo recognises the new item record by comparing
  // itself with the stored pointer. Called earlier, it would ask the data controller for row -1.
  FNewItemRecord->RefreshRecordInfo();
}

// Brings the new item record in line with whether there should be one. One that exists already is
// kept as it is, unlike in Refresh, which makes it anew.
void TcxCustomGridTableViewData::CheckNewItemRecord() {
  if (HasNewItemRecord()) {
    if (!FNewItemRecord) CreateNewItemRecord();
  } else if (FNewItemRecord) {
    ++FRecordsGeneration;
    FNewItemRecord.reset();
  }
}

// Looks up the record being edited, which may make it. This has to run again after the records
// were deleted, moved to other data or had their count changed.
void TcxCustomGridTableViewData::AssignEditingRecord() {
  auto* dc = DataController();
  FEditingRecord = dc->IsEditing() ? GetRecordByRecordIndex(dc->GetEditingRecordIndex()) : nullptr;
}

// Starts over with a new number of rows: existing records are deleted and later made again on
// demand. Pointers to records taken before this call are no longer valid.
void TcxCustomGridTableViewData::Refresh(int ARecordCount) {
  if (HasNewItemRecord()) {
    FNewItemRecord.reset();
    CreateNewItemRecord();
  }
  // Only the made slots are emptied; a new count touches only the slots it adds.
  DestroyRecords();
  // The kept slots are null after DestroyRecords and the added ones are set to null, so the list
  // starts empty whatever its old size. A negative count is taken as 0.
  FRecords.resize(static_cast<size_t>(std::max(ARecordCount, 0)), nullptr);
  // This comes after the resizing, because the edited record may be made here, at an index that
  // has to exist in the new list.
  AssignEditingRecord();
  GridView()->SizeChanged(GridView()->IsPattern());
}

// Refreshes the made records in place, so pointers to them stay good. It returns false, with
// nothing changed, if a row now needs a record of another class; the caller must then rebuild. The
// row count has to match first, since the made indexes are used to ask for rows.
bool TcxCustomGridTableViewData::RefreshRecords() {
  // The same rows may show records of other kinds (a sort of a grouped
  // column moves group rows where data rows stood).
  for (int index : FMade)
    if (FRecords[static_cast<size_t>(index)]->FMadeAs != GetRecordClass(DataController()->GetRowInfo(index)))
      return false;
  // The pointers are gathered beforehand, so a record made while the others refresh does not
  // disturb the loop. Such a record has current info anyway.
  std::vector<TcxCustomGridRecord*> made;
  made.reserve(FMade.size());
  for (int index : FMade) made.push_back(FRecords[static_cast<size_t>(index)]);
  BeforeRecordsRefresh(made);
  for (TcxCustomGridRecord* record : made) record->RefreshRecordInfo();
  AfterRecordsRefresh(made);
  if (FNewItemRecord) FNewItemRecord->RefreshRecordInfo();
  AssignEditingRecord();
  return true;
}

// Makes the text through the item's editor properties. False means that the editor does not take
// its text from the value, or that the index names no item, and the caller then uses the data
// controller's own text.
bool TcxCustomGridTableViewData::GetDisplayText(int ARecordIndex, int AItemIndex, String& AText) {
  AText.clear();
  TcxCustomGridTableView* view = GridView();
  if (AItemIndex < 0 || AItemIndex >= view->ItemCount()) return false;
  TcxCustomGridTableItem* item = view->Items(AItemIndex);
  editors::TcxCustomEditProperties* properties = item->GetProperties(ARecordIndex);
  if (!properties || properties->GetEditValueSource(false) != data::TcxDataEditValueSource::evsValue) return false;
  AText = properties->GetDisplayText(DataController()->GetValue(ARecordIndex, AItemIndex), true);
  return true;
}

// Answers for all records of an item at once what GetDisplayText answers for one: true when it
// would return false for each of them. The two conditions must change together, or callers would
// read texts that differ from the ones shown.
bool TcxCustomGridTableViewData::LeavesDataText(int AItemIndex) {
  TcxCustomGridTableView* view = GridView();
  if (AItemIndex < 0 || AItemIndex >= view->ItemCount()) return false;
  TcxCustomGridTableItem* item = view->Items(AItemIndex);
  // A handler for properties may answer differently from record to record, and one for the data
  // text may alter the text, so nothing can be promised for the whole item.
  if (item->OnGetProperties() || item->OnGetDataText()) return false;
  // Without a handler handing out properties, GetDisplayText above asks the
  // item's own for every record.
  editors::TcxCustomEditProperties* properties = item->GetProperties();
  return !properties || properties->GetEditValueSource(false) != data::TcxDataEditValueSource::evsValue;
}

// Adds a condition on the item under AParent and returns it. The display text is settled in steps:
// the caller's text, else the value as a string, and then the item's binding is asked.
data::TcxFilterCriteriaItem* TcxCustomGridTableViewData::AddItemToFilter(
    data::TcxFilterCriteriaItemList* AParent, TcxCustomGridTableItem* AItem, data::TcxFilterOperatorKind AOperatorKind,
    const rtl::Variant& AValue, String ADisplayText, bool AReplaceExistent) {
  // Null values and arrays are left with an empty text here, since VarToStr gives nothing useful
  // for them.
  if (ADisplayText.empty() && !rtl::VarIsNull(AValue) && !rtl::VarIsArray(AValue)) ADisplayText = rtl::VarToStr(AValue);
  AItem->DataBinding()->GetFilterDisplayText(AValue, ADisplayText);
  data::TcxFilterCriteria* filter = DataController()->Filter();
  // The old conditions on the item go before the new one is added; the other way round the new one
  // would be removed with them.
  if (AReplaceExistent) filter->RemoveItemByItemLink(AItem);
  return filter->AddItem(AParent, AItem, AOperatorKind, AValue, ADisplayText);
}

// ---- data controller ---------------------------------------------------------------------------------------------

TcxGridDataController::TcxGridDataController(rtl::TComponent* AOwner) : data::TcxDataController(AOwner) {
  // Texts of dates and numbers depend on the format settings, so the controller listens for their
  // change. Both constructors register, and the destructor takes the entry out again.
  core::cxFormatController()->AddListener(this);
}

TcxGridDataController::TcxGridDataController(rtl::TComponent* AOwner, const data::TcxDataControllerParts& AParts)
    : data::TcxDataController(AOwner, AParts) {
  core::cxFormatController()->AddListener(this);
}

TcxGridDataController::~TcxGridDataController() {
  // The controller may be gone already (the units stop before the last forms).
  if (core::cxFormatControllerAssigned()) core::cxFormatController()->RemoveListener(this);
}

// While loading or being destroyed there are no settled records to show again, so the change is
// passed over.
void TcxGridDataController::FormatChanged() {
  if (IsLoading() || IsDestroying()) return;
  Refresh();
}

TcxCustomGridTableView* TcxGridDataController::GridView() const {
  // A known view may also be nullptr: the view's destructor sets it so, and from then on the owner
  // is not cast again. Callers that can run at such times test the result.
  if (!FGridViewKnown) {
    FGridView = dynamic_cast<TcxCustomGridTableView*>(GetOwner());
    // Asked from inside the view's constructor the owner is still its base
    // class: the cast fails and is tried again on the next call.
    FGridViewKnown = FGridView != nullptr;
  }
  return FGridView;
}

TcxCustomGridView* TcxGridDataController::GetGridView() { return GridView(); }

rtl::TObject* TcxGridDataController::GetItem(int Index) const { return GridView()->Items(Index); }

data::TcxSortingBySummaryEngineClass TcxGridDataController::GetSortingBySummaryEngineClass() const {
  TcxCustomGridTableView* view = GridView();
  // The view data may not exist yet while the view is being built; then there is no engine to
  // name.
  return view && view->ViewData() ? view->ViewData()->GetSortingBySummaryEngineClass() : nullptr;
}

// An object that is no table item gets -1, whereas the IDs the view hands out start at 0.
int TcxGridDataController::GetItemID(rtl::TObject* AItem) const {
  auto* item = dynamic_cast<TcxCustomGridTableItem*>(AItem);
  return item ? item->ID() : -1;
}

// The text passes three stages: the item's editor properties, the data's own text if they give
// none, and last the item's data text event, which sees the result of either.
rtl::String TcxGridDataController::GetDisplayText(int ARecordIndex, int AItemIndex) const {
  TcxCustomGridTableView* view = GridView();
  String text;
  if (!view || !view->ViewData() || !view->ViewData()->GetDisplayText(ARecordIndex, AItemIndex, text))
    text = data::TcxDataController::GetDisplayText(ARecordIndex, AItemIndex);
  if (view && AItemIndex >= 0 && AItemIndex < view->ItemCount()) view->Items(AItemIndex)->DoGetDataText(ARecordIndex, text);
  return text;
}

data::TcxCustomDataField* TcxGridDataController::GetDisplayTextField(int AItemIndex) const {
  // GetDisplayText's own steps, asked for all records at once.
  TcxCustomGridTableView* view = GridView();
  // nullptr says that no single field holds the shown text, so it has to be asked for record by
  // record.
  if (!view || !view->ViewData() || !view->ViewData()->LeavesDataText(AItemIndex)) return nullptr;
  return data::TcxDataController::GetDisplayTextField(AItemIndex);
}

bool TcxGridDataController::IsIncrementalSearchTextStored(int AItemIndex) const {
  TcxCustomGridTableView* view = GridView();
  return view && view->IsItemIncrementalSearchTextStored(AItemIndex);
}

rtl::String TcxGridDataController::GetFilterItemFieldCaption(rtl::TObject* AItem) const {
  auto* item = dynamic_cast<TcxCustomGridTableItem*>(AItem);
  return item ? item->FilterCaption() : data::TcxDataController::GetFilterItemFieldCaption(AItem);
}

bool TcxGridDataController::GetItemSortByDisplayText(int AItemIndex, bool ASortByDisplayText) const {
  TcxCustomGridTableView* view = GridView();
  return view && view->GetItemSortByDisplayText(AItemIndex, ASortByDisplayText);
}

void TcxGridDataController::DoValueTypeClassChanged(int AItemIndex) {
  data::TcxDataController::DoValueTypeClassChanged(AItemIndex);
  if (TcxCustomGridTableView* view = GridView()) view->ItemValueTypeClassChanged(AItemIndex);
}

// Without a table view there is nobody to object, so rows can be selected.
bool TcxGridDataController::CanSelectRow(int ARowIndex) {
  TcxCustomGridTableView* view = GridView();
  return !view || view->CanSelectRecord(ARowIndex);
}

// The view's bracket is the outer one. EndFullUpdate closes them in reverse, so what the data
// controller reports on closing still finds the view locked and leads to one update.
void TcxGridDataController::BeginFullUpdate() {
  if (TcxCustomGridTableView* view = GridView()) view->BeginUpdate();
  data::TcxDataController::BeginFullUpdate();
}

void TcxGridDataController::EndFullUpdate() {
  data::TcxDataController::EndFullUpdate();
  if (TcxCustomGridTableView* view = GridView()) view->EndUpdate();
}

void TcxGridDataController::UpdateData() {
  data::TcxDataController::UpdateData();
  TcxCustomGridTableView* view = GridView();
  TcxCustomGridTableController* controller = view ? view->Controller() : nullptr;
  // The view, its controller and the editing controller can each be missing, during building or
  // destruction for instance, so the chain is tested step by step before the open editor is
  // reached.
  if (controller && controller->EditingController() && controller->EditingController()->GetIsEditing())
    controller->EditingController()->UpdateValue();
}

// What is handed out is a function that makes the binding, so a descendant can return another one
// and have its own bindings made.
TcxGridItemDataBindingClass TcxGridDataController::GetItemDataBindingClass() {
  return [](TcxCustomGridTableItem* AItem) { return rtl::Create<TcxGridItemDataBinding>(AItem); };
}

TcxGridDefaultValuesProviderClass TcxGridDataController::GetItemDefaultValuesProviderClass() {
  return [](TcxGridItemDataBinding* ABinding) -> editors::TcxCustomEditDefaultValuesProvider* {
    return rtl::Create<TcxGridDefaultValuesProvider>(ABinding);
  };
}

bool TcxGridDataController::GetNavigatorIsBof() { return GridView()->Controller()->IsStart(); }
bool TcxGridDataController::GetNavigatorIsEof() { return GridView()->Controller()->IsFinish(); }

void TcxGridDataController::DefineProperties(rtl::TFiler* Filer) {
  data::TcxDataController::DefineProperties(Filer);
  // In provider mode the records belong to the custom data source and are not stored with the
  // form.
  if (IsProviderMode()) return;
  bool hasData = GetRecordCount() > 0;
  // On an inherited form the records are stored only if they differ from the ancestor's. Records
  // removed in the descendant are a difference too, so then an empty set is written although
  // GetRecordCount() is 0.
  if (auto* ancestor = dynamic_cast<TcxGridDataController*>(Filer->Ancestor())) {
    rtl::TMemoryStream mine, theirs;
    SaveToStream(&mine);
    ancestor->SaveToStream(&theirs);
    // The sizes are compared first: memcmp runs only when they are equal, so the length of one
    // stream is right for both.
    hasData = mine.Size() != theirs.Size() ||
              std::memcmp(mine.Memory(), theirs.Memory(), static_cast<size_t>(mine.Size())) != 0;
  }
  Filer->DefineBinaryProperty(
      u"Data", [this](rtl::TStream* AStream) { ReadData(AStream); },
      [this](rtl::TStream* AStream) { WriteData(AStream); }, hasData);
}

// Reads what WriteData wrote: a length of four bytes and then that many bytes of records. They are
// copied into a stream of their own, and the records themselves are made in Loaded().
void TcxGridDataController::ReadData(rtl::TStream* AStream) {
  std::uint8_t header[4];
  if (AStream->Size() - AStream->Position() < 4) throw rtl::EReadError(u"Grid data: the length is missing");
  AStream->ReadBuffer(header, 4);
  // The length is stored with its lowest byte first, whatever the machine's byte order: the
  // hexadecimal bytes 10 02 00 00 give 0x210, which is 528.
  const std::uint32_t length = std::uint32_t{header[0]} | (std::uint32_t{header[1]} << 8) |
                               (std::uint32_t{header[2]} << 16) | (std::uint32_t{header[3]} << 24);
  const rtl::Int64 left = AStream->Size() - AStream->Position();
  // The length is compared with what the stream still holds before memory is taken for it. Taking
  // at least 0 keeps a negative remainder from becoming a huge unsigned number in the cast.
  if (length > static_cast<std::uint64_t>(std::max<rtl::Int64>(left, 0)))
    throw rtl::EReadError(u"Grid data: the length " + rtl::IntToStr(static_cast<rtl::Int64>(length)) +
                          u" exceeds the " + rtl::IntToStr(left) + u" bytes left");
  auto loaded = std::make_unique<rtl::TMemoryStream>();
  // The zero case is kept out because a count of 0 means the whole source stream to CopyFrom in
  // the VCL's convention, not nothing.
  if (length > 0) loaded->CopyFrom(AStream, length);
  loaded->SetPosition(0);
  // During a form's loading the data waits here until Loaded(), as the items it refers to may
  // still be on their way. Data still waiting from an earlier read is replaced.
  FLoadedData = std::move(loaded);
  // Outside a form's loading the records come at once.
  if (!GridView() || !GridView()->IsLoading()) Loaded();
}

void TcxGridDataController::WriteData(rtl::TStream* AStream) {
  rtl::TMemoryStream data;
  SaveToStream(&data);
  // The length field has 32 bits; a larger size would be cut off by the cast below and the data
  // could not be read back.
  if (data.Size() > std::numeric_limits<std::uint32_t>::max())
    throw rtl::EWriteError(u"Grid data: too large to store");
  const auto length = static_cast<std::uint32_t>(data.Size());
  // Taking the bytes out by shifts fixes the order that ReadData expects: 528 is written as 10 02
  // 00 00 in hexadecimal.
  const std::uint8_t header[4] = {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                                  static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
  AStream->WriteBuffer(header, 4);
  if (length > 0) AStream->WriteBuffer(data.Memory(), length);
}

void TcxGridDataController::Loaded() {
  data::TcxDataController::Loaded();
  // The waiting data is moved out first, so a second call of Loaded finds none and does not load
  // the records again. In provider mode it is dropped when the local pointer goes.
  std::unique_ptr<rtl::TMemoryStream> loaded = std::move(FLoadedData);
  if (loaded && !IsProviderMode()) LoadFromStream(loaded.get());
}

// The view decides which summary classes are used, so its descendants can have their own; without
// a view the data controller's defaults apply.
const rtl::ClassInfo& TcxGridDataController::GetSummaryItemClass() const {
  TcxCustomGridTableView* view = GridView();
  return view ? view->GetSummaryItemClass() : data::TcxDataController::GetSummaryItemClass();
}

const rtl::ClassInfo& TcxGridDataController::GetSummaryGroupItemLinkClass() const {
  TcxCustomGridTableView* view = GridView();
  return view ? view->GetSummaryGroupItemLinkClass() : data::TcxDataController::GetSummaryGroupItemLinkClass();
}

// Copies the records by writing the source to a stream and reading it back here. A source in
// provider mode has no records of its own, so its data source is shared instead.
void TcxGridDataController::AssignData(data::TcxCustomDataController* ADataController) {
  if (ADataController->IsProviderMode()) {
    // Going through nullptr makes the next call a change of value even if both controllers already
    // share the same source.
    SetCustomDataSource(nullptr);
    SetCustomDataSource(ADataController->GetCustomDataSource());
    return;
  }
  auto* source = dynamic_cast<data::TcxDataController*>(ADataController);
  if (!source) return;
  rtl::TMemoryStream stream;
  source->SaveToStream(&stream);
  // Writing leaves the position at the end, so loading would find nothing without this step.
  stream.SetPosition(0);
  LoadFromStream(&stream);
}

// ---- the view ----------------------------------------------------------------------------------------------

TcxCustomGridTableView::TcxCustomGridTableView(rtl::TComponent* AOwner) : TcxCustomGridView(AOwner) {}

TcxCustomGridTableView::~TcxCustomGridTableView() {
  // The data controller outlives this part of the view: from here on it has no table view.
  if (auto* dc = dynamic_cast<TcxGridDataController*>(DataController())) {
    // Both fields are needed: the null pointer removes the stored view, and the flag keeps
    // GridView() from casting an owner that is already partly destroyed.
    dc->FGridView = nullptr;
    dc->FGridViewKnown = true;
  }
}

// Runs before any destructor, so the removal of items still reaches the methods of the derived
// view and finds the controller and data controller in place.
void TcxCustomGridTableView::BeforeDestruction() {
  TcxCustomGridView::BeforeDestruction();
  // Stored filters hold the data controller's conditions: they go before it.
  if (FFiltering) FFiltering->MRUItems()->Clear();
  // Items go first; each takes itself out of the lists.
  while (!FItems.empty()) FItems.back()->Free();
}

TcxGridControllerClass TcxCustomGridTableView::GetControllerClass() {
  return &MakeGridController<TcxCustomGridTableController>;
}

TcxGridDataControllerClass TcxCustomGridTableView::GetDataControllerClass() {
  return [](TcxCustomGridView* AView) -> data::TcxCustomDataController* {
    return rtl::Create<TcxGridDataController>(AView);
  };
}

// Each options object comes from a class method that a descendant can override. The base's options
// are made first; DestroyOptions goes through the whole list backwards and leaves the base's to
// the end.
void TcxCustomGridTableView::CreateOptions() {
  TcxCustomGridView::CreateOptions();
  FDateTimeHandling.reset(GetDateTimeHandlingClass()(this));
  FFilterBox.reset(GetFilterBoxClass()(this));
  FFiltering.reset(GetFilteringClass()(this));
  FFindPanel.reset(GetFindPanelClass()(this));
  FOptionsCustomize.reset(GetOptionsCustomizeClass()(this));
  FNavigator.reset(GetNavigatorClass()(this));
}

void TcxCustomGridTableView::DestroyOptions() {
  FNavigator.reset();
  FOptionsCustomize.reset();
  FFindPanel.reset();
  FFiltering.reset();
  FFilterBox.reset();
  FDateTimeHandling.reset();
  TcxCustomGridView::DestroyOptions();
}

TcxGridBackgroundBitmapsClass TcxCustomGridTableView::GetBackgroundBitmapsClass() {
  return &MakeGridOptions<TcxCustomGridTableBackgroundBitmaps, TcxCustomGridBackgroundBitmaps>;
}
TcxGridOptionsBehaviorClass TcxCustomGridTableView::GetOptionsBehaviorClass() {
  return &MakeGridOptions<TcxCustomGridTableOptionsBehavior, TcxCustomGridOptionsBehavior>;
}
TcxGridOptionsDataClass TcxCustomGridTableView::GetOptionsDataClass() {
  return &MakeGridOptions<TcxCustomGridTableOptionsData, TcxCustomGridOptionsData>;
}
TcxGridOptionsSelectionClass TcxCustomGridTableView::GetOptionsSelectionClass() {
  return &MakeGridOptions<TcxCustomGridTableOptionsSelection, TcxCustomGridOptionsSelection>;
}
TcxGridOptionsViewClass TcxCustomGridTableView::GetOptionsViewClass() {
  return &MakeGridOptions<TcxCustomGridTableOptionsView, TcxCustomGridOptionsView>;
}
TcxGridViewStylesClass TcxCustomGridTableView::GetStylesClass() {
  return [](TcxCustomGridView* AView) -> TcxCustomGridViewStyles* {
    return rtl::Create<TcxCustomGridTableViewStyles>(static_cast<rtl::TPersistent*>(AView));
  };
}
TcxGridOptionsFactory<TcxCustomGridTableDateTimeHandling> TcxCustomGridTableView::GetDateTimeHandlingClass() {
  return &MakeGridOptions<TcxCustomGridTableDateTimeHandling, TcxCustomGridTableDateTimeHandling>;
}
TcxGridOptionsFactory<TcxGridFilterBox> TcxCustomGridTableView::GetFilterBoxClass() {
  return &MakeGridOptions<TcxGridFilterBox, TcxGridFilterBox>;
}
TcxGridOptionsFactory<TcxCustomGridTableFiltering> TcxCustomGridTableView::GetFilteringClass() {
  return &MakeGridOptions<TcxCustomGridTableFiltering, TcxCustomGridTableFiltering>;
}
TcxGridOptionsFactory<TcxGridFindPanelOptions> TcxCustomGridTableView::GetFindPanelClass() {
  return &MakeGridOptions<TcxGridFindPanelOptions, TcxGridFindPanelOptions>;
}
TcxGridOptionsFactory<TcxCustomGridTableOptionsCustomize> TcxCustomGridTableView::GetOptionsCustomizeClass() {
  return &MakeGridOptions<TcxCustomGridTableOptionsCustomize, TcxCustomGridTableOptionsCustomize>;
}

// Only items owned by Root are stored with it; those that belong to another owner are written by
// that one.
void TcxCustomGridTableView::GetChildren(rtl::TGetChildProc Proc, rtl::TComponent* Root) {
  for (TcxCustomGridTableItem* item : FItems)
    if (item->Owner() == Root) Proc(item);
}

void TcxCustomGridTableView::Init() {
  TcxCustomGridView::Init();
  // Starting from -1 and going forward finds the first item able to take the focus.
  if (Controller() && !Controller()->FocusedItem()) Controller()->FocusNextItem(-1, true);
}

// ---- items

int TcxCustomGridTableView::IndexOfItem(TcxCustomGridTableItem* AItem) const {
  auto it = std::find(FItems.begin(), FItems.end(), AItem);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

// The new item gets the view's owner, the form for instance, as its own owner. The view lists it
// and frees it when the view goes.
TcxCustomGridTableItem* TcxCustomGridTableView::CreateItem() {
  TcxCustomGridTableItem* item = GetItemClass()(Owner());
  AddItem(item);
  return item;
}

// Each item keeps a copy of its position, so the whole list is numbered again after an insertion,
// a removal or a move.
void TcxCustomGridTableView::ItemIndexChanged() {
  for (size_t i = 0; i < FItems.size(); ++i) FItems[i]->SetIndexValue(static_cast<int>(i));
}

// Enters an item into the view and the data controller. The order counts: the item is listed and
// has index and ID before the data controller hears of it, and its GridView is set after that.
// Adding an item twice does nothing.
void TcxCustomGridTableView::AddItem(TcxCustomGridTableItem* AItem) {
  if (AItem->GridView() == this) return;
  // This comes before DataController()->AddItem because the controller's GetItem finds items by
  // their index in this list.
  FItems.push_back(AItem);
  ItemIndexChanged();
  // The ID comes from a counter of its own and not from the position, so it stays the same while
  // the item is moved about. Stored layouts and DoAssign find items by it.
  AItem->SetID(FNextID++);
  DataController()->AddItem(AItem);
  AItem->SetGridView(this);
  AItem->SaveVisible();
  RefreshVisibleItemsList();
  RefreshFilterableItemsList();
  AItem->CheckUsingInFindFiltering();
  if (Controller() && !Controller()->FocusedItem()) Controller()->FocusNextItem(-1, true);
  Changed(TcxGridViewChangeKind::vcSize);
}

// Takes the item out of whatever refers to it, but does not free it. Items of other views are
// ignored. The controller and the stored filters are told while the item is still listed and
// attached, and the data controller after it has left the list.
void TcxCustomGridTableView::RemoveItem(TcxCustomGridTableItem* AItem) {
  if (AItem->GridView() != this) return;
  BeginUpdate();
  TryFinally(
      [&] {
        if (OptionsBehavior()->IncSearchItem() == AItem) OptionsBehavior()->SetIncSearchItem(nullptr);
        if (Controller()) Controller()->ItemRemoved(AItem);
        // Stored filters must not keep conditions on the item's field.
        if (FFiltering) FFiltering->MRUItems()->RemoveItemConditions(AItem);
        FItems.erase(std::remove(FItems.begin(), FItems.end(), AItem), FItems.end());
        AItem->SetIndexValue(-1);
        ItemIndexChanged();
        DataController()->RemoveItem(AItem);
        RefreshVisibleItemsList();
        // The refresh above walks FItems, which no longer holds this item, so its visible index
        // has to be reset by hand.
        AItem->SetVisibleIndexValue(-1);
        Changed(TcxGridViewChangeKind::vcSize);
        // Inside an outer update bracket the calculation waits, while the
        // item goes now: no header or cell may keep pointing at it.
        if (TcxCustomGridViewInfo* info = ViewInfo()) info->RecreateViewInfos();
      },
      [&] { EndUpdate(); });
  const int id = AItem->ID();
  AItem->SetGridView(nullptr);
  ReleaseID(id);
  RefreshFilterableItemsList();
  // An open customization form lists the hidden items, the quick
  // customization popup every item: the gone one leaves them.
  RefreshCustomizationForm();
  if (Controller() && Controller()->HasItemsCustomizationPopup()) {
    TcxCustomGridItemsCustomizationPopup* popup = Controller()->ItemsCustomizationPopup();
    if (popup->IsVisible()) popup->RefreshCheckListBoxItems();
  }
}

// With the counter at 5, removing the item with ID 3 changes nothing, and removing the one with ID
// 4 then sets the counter to 4. The next new item gets 4, and 3 stays unused.
void TcxCustomGridTableView::ReleaseID(int AID) {
  // Only the newest ID comes back: others are never handed out twice.
  if (AID == FNextID - 1) --FNextID;
}

void TcxCustomGridTableView::ClearItems() {
  BeginUpdate();
  TryFinally(
      [&] {
        while (!FItems.empty()) FItems.back()->Free();
      },
      [&] { EndUpdate(); });
  // With no items left no ID is in use, so counting can start again at 0. Removing them one by one
  // need not bring the counter back that far, as ReleaseID takes back only the newest.
  FNextID = 0;
}

TcxCustomGridTableItem* TcxCustomGridTableView::FindItemByID(int AID) const {
  for (TcxCustomGridTableItem* item : FItems)
    if (item->ID() == AID) return item;
  return nullptr;
}

TcxCustomGridTableItem* TcxCustomGridTableView::FindItemByName(const String& AName) const {
  for (TcxCustomGridTableItem* item : FItems)
    if (item->Name() == AName) return item;
  return nullptr;
}

// When layouts are stored by name mode, the object name is the item's ID in decimal digits;
// otherwise it is the component's name.
TcxCustomGridTableItem* TcxCustomGridTableView::FindItemByObjectName(const String& AName) const {
  if (!IsStoringNameMode()) return FindItemByName(AName);
  // A stored layout is outside input: a name that is no ID finds nothing.
  if (AName.empty() || AName.size() > 10) return nullptr;
  // Ten digits are at most 9,999,999,999, which fits 64 bits but not an int. The number is
  // therefore built in the wider type and compared with the int limit afterwards, so "3000000000"
  // is refused and not wrapped.
  std::int64_t id = 0;
  for (char16_t c : AName) {
    if (c < u'0' || c > u'9') return nullptr;
    id = id * 10 + (c - u'0');
  }
  if (id > std::numeric_limits<int>::max()) return nullptr;
  return FindItemByID(static_cast<int>(id));
}

// Moves an item, with a position outside the list brought to its nearest end. The new index counts
// in the list after the item was taken out: moving A to 2 in A, B, C, D gives B, C, A, D. An item
// that is not in the list is ignored.
void TcxCustomGridTableView::ChangeItemIndex(TcxCustomGridTableItem* AItem, int ANewIndex) {
  if (FItems.empty()) return;
  ANewIndex = std::clamp(ANewIndex, 0, ItemCount() - 1);
  const int old = IndexOfItem(AItem);
  if (old < 0 || old == ANewIndex) return;
  FItems.erase(FItems.begin() + old);
  FItems.insert(FItems.begin() + ANewIndex, AItem);
  ItemIndexChanged();
  // Moving a hidden item does not alter the order of the visible ones, so their list can stay.
  if (AItem->GetActuallyVisible()) RefreshVisibleItemsList();
  // The data controller keeps item indexes as well and has to follow the new order before anything
  // asks it by index.
  DataController()->UpdateItemIndexes();
  Changed(TcxGridViewChangeKind::vcSize);
}

// Builds the list of visible items and numbers them by their place in it. If A is hidden and B and
// C are visible, their visible indexes are -1, 0 and 1, while their ordinary indexes stay 0, 1 and
// 2.
void TcxCustomGridTableView::RefreshVisibleItemsList() {
  std::vector<TcxCustomGridTableItem*> visible;
  visible.reserve(FItems.size());
  for (TcxCustomGridTableItem* item : FItems) {
    if (item->GetActuallyVisible()) {
      visible.push_back(item);
    } else {
      item->SetVisibleIndexValue(-1);
    }
  }
  // Descendants can put the items into another order here, so the numbers are given out only after
  // this step.
  SortVisibleItems(visible);
  // The generation goes up only if the items or their order really differ, so whoever keeps
  // results by it need not drop them after a refresh without effect.
  if (visible != FVisibleItems) ++visibleItemsGeneration_;
  FVisibleItems = std::move(visible);
  for (size_t i = 0; i < FVisibleItems.size(); ++i) FVisibleItems[i]->SetVisibleIndexValue(static_cast<int>(i));
}

void TcxCustomGridTableView::RefreshFilterableItemsList() {
  FFilterableItems.clear();
  for (TcxCustomGridTableItem* item : FItems)
    if (item->GetFilterable()) FFilterableItems.push_back(item);
}

void TcxCustomGridTableView::SaveItemVisibles() {
  for (TcxCustomGridTableItem* item : FItems) item->SaveVisible();
}

void TcxCustomGridTableView::CheckItemVisibles() {
  BeginUpdate();
  TryFinally(
      [&] {
        // The loop runs over a copy, because a visibility change can reach handlers that alter
        // FItems.
        const std::vector<TcxCustomGridTableItem*> items = FItems;
        for (TcxCustomGridTableItem* item : items) item->CheckVisible();
      },
      [&] { EndUpdate(); });
}

// Called when an item was shown or hidden. It keeps the focus on a visible item if there is one: a
// shown item takes the focus when none has it, and a hidden one passes it on before it leaves the
// visible list.
void TcxCustomGridTableView::ItemVisibilityChanged(TcxCustomGridTableItem* AItem, bool AVisible) {
  if (AVisible) {
    RefreshVisibleItemsList();
    Changed(TcxGridViewChangeKind::vcSize);
    if (Controller() && !Controller()->FocusedItem()) Controller()->SetFocusedItem(AItem);
  } else {
    // The index is read before the refresh, which sets it to -1 for a hidden item; the search for
    // a neighbour needs the old place.
    const int visibleIndex = AItem->VisibleIndex();
    if (Controller() && Controller()->FocusedItem() == AItem) {
      // The next item is tried first and then the previous one. If neither can take the focus, no
      // item has it.
      if (!Controller()->FocusNextItem(visibleIndex, true) && !Controller()->FocusNextItem(visibleIndex, false))
        Controller()->SetFocusedItem(nullptr);
    }
    RefreshVisibleItemsList();
    Changed(TcxGridViewChangeKind::vcSize);
    // A last check after the list was rebuilt: the focus must not stay on an item that is no
    // longer shown.
    if (Controller() && Controller()->FocusedItem() == AItem) Controller()->SetFocusedItem(nullptr);
  }
}

void TcxCustomGridTableView::ItemCaptionChanged(TcxCustomGridTableItem* AItem) {
  // A hidden item's caption shows still in the group-by box and in the
  // filter box's text of the conditions on it.
  if (!AItem || AItem->Visible() || AItem->GroupIndex() != -1 ||
      (AItem->DataBinding() && AItem->DataBinding()->Filtered()))
    Changed(TcxGridViewChangeKind::vcSize);
  else
    Changed(TcxGridViewChangeKind::vcProperty);
  // The form lists items by their caption, so it is refreshed whichever kind of change was
  // reported.
  RefreshCustomizationForm();
}

// The view keeps no lists of its own for sorting and grouping. The data controller holds the order
// as item indexes, and the methods here turn those into items.
int TcxCustomGridTableView::SortedItemCount() const {
  return DataController()->GetSortingItemCount();
}
TcxCustomGridTableItem* TcxCustomGridTableView::SortedItems(int AIndex) const {
  return Items(DataController()->GetSortingItemIndex(AIndex));
}
int TcxCustomGridTableView::GroupedItemCount() const {
  return DataController()->GetGroupingItemCount();
}
TcxCustomGridTableItem* TcxCustomGridTableView::GroupedItems(int AIndex) const {
  return Items(DataController()->GetGroupingItemIndex(AIndex));
}

// Fits one item, or all the visible ones if AItem is null. The latter run in one bracket, so the
// cursor and the locked picture are set once and not for each item.
void TcxCustomGridTableView::ApplyBestFit(TcxCustomGridTableItem* AItem, bool ACheckSizingAbility,
                                          bool AFireEvents) {
  if (AItem) {
    AItem->ApplyBestFit(ACheckSizingAbility, AFireEvents);
    return;
  }
  BeginBestFitUpdate();
  TryFinally(
      [&] {
        for (int i = 0; i < VisibleItemCount(); ++i) VisibleItems(i)->ApplyBestFit(ACheckSizingAbility, AFireEvents);
      },
      [&] { EndBestFitUpdate(); });
}

void TcxCustomGridTableView::RestoreDefaults() {
  TcxCustomGridView::RestoreDefaults();
  BeginUpdate();
  TryFinally(
      [&] {
        for (TcxCustomGridTableItem* item : FItems) item->RestoreDefaults();
      },
      [&] { EndUpdate(); });
}

// ---- item assignment

void TcxCustomGridTableView::BeginAssignItems() { ++FAssigningItems; }

// Brackets can be nested, and only the outermost one applies the waiting positions: a count going
// from 2 to 1 returns here, and from 1 to 0 goes on.
void TcxCustomGridTableView::EndAssignItems() {
  if (--FAssigningItems > 0) return;
  ApplyPendingPositions();
  DoItemsAssigned();
}

// Positions past the items are the last position: a stored layout cannot
// make the lists grow without bound.
void TcxCustomGridTableView::AddPendingSortedItem(TcxCustomGridTableItem* AItem, int AIndex) {
  // In a view of 4 items a stored position of 1000 becomes 4. An item put later at the same
  // position replaces the earlier one. A negative position is not limited here and makes SetItems
  // throw.
  FPendingSorted.SetItems(std::min(AIndex, ItemCount()), AItem);
}

void TcxCustomGridTableView::AddPendingGroupedItem(TcxCustomGridTableItem* AItem, int AIndex) {
  FPendingGrouped.SetItems(std::min(AIndex, ItemCount()), AItem);
}

// Keeps the sort order for an item that is waiting for its group position. False means that the
// item is not waiting, and the caller has to set the order itself.
bool TcxCustomGridTableView::AddPendingGroupSortOrder(TcxCustomGridTableItem* AItem, data::TdxSortOrder AOrder) {
  bool pending = false;
  for (int i = 0; i < FPendingGrouped.Count() && !pending; ++i) pending = FPendingGrouped.Items(i) == AItem;
  if (!pending) return false;
  FPendingGroupSortOrders.emplace_back(AItem, AOrder);
  return true;
}

// Sets the collected group and sort positions once the items exist. Applied one by one while items
// were still being made, a position could refer to a place that does not exist yet.
void TcxCustomGridTableView::ApplyPendingPositions() {
  TcxGridOpenTableItemList grouped = std::move(FPendingGrouped);
  TcxGridOpenTableItemList sorted = std::move(FPendingSorted);
  const auto groupOrders = std::move(FPendingGroupSortOrders);
  // The lists were moved into locals, so what the setters below may add does not join the loops. A
  // moved-from container need not be empty, hence the explicit clearing.
  FPendingGrouped.Clear();
  FPendingSorted.Clear();
  FPendingGroupSortOrders.clear();
  FApplyingPendingPositions = true;
  TryFinally(
      [&] {
        // Going upwards fills the lower group positions first, so position 2 is set after 0 and 1.
        // Gaps are null and skipped. IndexOfItem compares pointers without following them, so an
        // item freed meanwhile is dropped without being touched.
        for (int i = 0; i < grouped.Count(); ++i)
          if (TcxCustomGridTableItem* item = grouped.Items(i); item && IndexOfItem(item) >= 0) item->SetGroupIndex(i);
        // The orders follow the grouping, as they are meant only for items that did become
        // grouped. The list test must stay in front of the call on the item, which may be gone.
        for (const auto& [item, order] : groupOrders)
          if (IndexOfItem(item) >= 0 && item->GroupIndex() >= 0) item->SetSortOrder(order);
        for (int i = 0; i < sorted.Count(); ++i)
          if (TcxCustomGridTableItem* item = sorted.Items(i); item && IndexOfItem(item) >= 0) item->SetSortIndex(i);
      },
      [&] { FApplyingPendingPositions = false; });
}

// Makes this view like the source. Items are matched by ID, so an item both views know is kept and
// pointers to it stay good; missing ones are made and surplus ones freed. The bracket holds back
// group and sort positions until all items are there.
void TcxCustomGridTableView::DoAssign(TcxCustomGridView* ASource) {
  auto* source = dynamic_cast<TcxCustomGridTableView*>(ASource);
  if (source) {
    BeginAssignItems();
    TryFinally(
        [&] {
          std::vector<TcxCustomGridTableItem*> kept;
          for (int i = 0; i < source->ItemCount(); ++i) {
            TcxCustomGridTableItem* sourceItem = source->Items(i);
            TcxCustomGridTableItem* item = FindItemByID(sourceItem->ID());
            if (!item) {
              item = CreateItem();
              // CreateItem gave the item an ID from this view's counter; the source's ID replaces
              // it, so a later assignment finds the item again.
              item->SetID(sourceItem->ID());
            }
            // Going through the source in order puts its items at 0, 1, 2 and so on and pushes the
            // surplus ones behind them.
            ChangeItemIndex(item, i);
            item->Assign(sourceItem);
            kept.push_back(item);
          }
          // Items the source does not have go.
          const std::vector<TcxCustomGridTableItem*> items = FItems;
          // A copy is walked because freeing an item takes it out of FItems.
          for (TcxCustomGridTableItem* item : items)
            if (std::find(kept.begin(), kept.end(), item) == kept.end()) item->Free();
          // This is the last step, since making and freeing items moves the counter. With the
          // source's value the next new item gets no ID that came over with the source's items.
          FNextID = source->FNextID;
        },
        [&] { EndAssignItems(); });
    FDateTimeHandling->Assign(source->FDateTimeHandling.get());
    FFilterBox->Assign(source->FFilterBox.get());
    FFiltering->Assign(source->FFiltering.get());
    FFindPanel->Assign(source->FFindPanel.get());
    FOptionsCustomize->Assign(source->FOptionsCustomize.get());
    FNavigator->Assign(source->FNavigator.get());
    FOnFocusedRecordChanged = source->FOnFocusedRecordChanged;
    FOnFocusedItemChanged = source->FOnFocusedItemChanged;
    FOnSelectionChanged = source->FOnSelectionChanged;
    FOnCanFocusRecord = source->FOnCanFocusRecord;
    FOnCanSelectRecord = source->FOnCanSelectRecord;
    FOnCellClick = source->FOnCellClick;
    FOnCellDblClick = source->FOnCellDblClick;
    FOnCustomDrawCell = source->FOnCustomDrawCell;
    FOnGetCellHeight = source->FOnGetCellHeight;
    FOnCustomDrawPartBackground = source->FOnCustomDrawPartBackground;
  }
  // The base's part is carried out for any source, also one that is no table view.
  TcxCustomGridView::DoAssign(ASource);
}

// ---- stored layouts

void TcxCustomGridTableView::GetChildren(rtl::TStringList* AChildren) {
  // The names given here come back in CreateStoredObject, which has to tell from them what to
  // make. Items come first, so they exist when the summaries are restored.
  for (TcxCustomGridTableItem* item : FItems) AChildren->AddObject(item->GetObjectName(), item);
  if (!StorageOptions().contains(TcxGridStorageOption::gsoUseSummary)) return;
  // The summaries after the items, named by kind and place.
  data::TcxDataSummary* summary = DataController()->Summary();
  data::TcxDataSummaryItems* footer = summary->FooterSummaryItems();
  for (int i = 0; i < footer->Count(); ++i)
    AChildren->AddObject(u"FooterSummaryItem" + rtl::IntToStr(i), footer->Items(i));
  data::TcxDataSummaryItems* defaults = summary->DefaultGroupSummaryItems();
  for (int i = 0; i < defaults->Count(); ++i)
    AChildren->AddObject(u"DefaultGroupSummaryItem" + rtl::IntToStr(i), defaults->Items(i));
  data::TcxDataSummaryGroups* groups = summary->SummaryGroups();
  for (int i = 0; i < groups->Count(); ++i) {
    data::TcxDataSummaryGroup* group = groups->Items(i);
    // The names follow a fixed pattern, such as "SummaryGroup0_Item1" and "SummaryGroup0_Link0".
    // storedSummaryGroupIndex takes the group number out again, so the two must stay in step.
    const String name = u"SummaryGroup" + rtl::IntToStr(i);
    // The group is listed before its items and links, which on restoring look for it by index.
    AChildren->AddObject(name, group);
    for (int j = 0; j < group->SummaryItems()->Count(); ++j)
      AChildren->AddObject(name + u"_Item" + rtl::IntToStr(j), group->SummaryItems()->Items(j));
    if (group->HasLinks())
      for (int j = 0; j < group->Links()->Count(); ++j)
        AChildren->AddObject(name + u"_Link" + rtl::IntToStr(j), group->Links()->Items(j));
  }
}

namespace {

// The group index of a stored summary group's name: the decimal digits
// after "SummaryGroup" up to the first "_"; -1 when they form no number.
int storedSummaryGroupIndex(const String& AName) {
  // The length of "SummaryGroup"; the caller has already made sure that the name starts with it.
  constexpr size_t start = 12;
  // Without a "_" the search gives npos, and the minimum turns that into the end of the name.
  // "SummaryGroup12_Item3" gives an end of 14, so the digits are "12".
  const size_t end = std::min(AName.find(u'_', start), AName.size());
  // At most nine digits are taken, so the result, 999,999,999 at the most, fits an int without a
  // check in the loop. No digit at all, as in "SummaryGroup_Link0", gives -1.
  if (end <= start || end - start > 9) return -1;
  int result = 0;
  for (size_t i = start; i < end; ++i) {
    if (AName[i] < u'0' || AName[i] > u'9') return -1;
    result = result * 10 + (AName[i] - u'0');
  }
  return result;
}

}  // namespace

// Makes or finds the object a stored name stands for: an existing item, a new item, or a summary
// object if summaries are stored. Names that fit none of these go to the base class.
TObject* TcxCustomGridTableView::CreateStoredObject(const String& AObjectName, const String& AClassName) {
  if (IsStoringNameMode()) {
    // "07" names the item with ID 7 as well as "7" does.
    if (TcxCustomGridTableItem* item = FindItemByObjectName(AObjectName)) return item;
  }
  // The item class is known only through a function that makes items, so one is made without owner
  // to learn its class name and freed at once. It is not added to the view.
  TcxCustomGridTableItem* probe = GetItemClass()(nullptr);
  const bool isItemClass = AClassName == probe->ClassName();
  probe->Free();
  if (isItemClass) return CreateItem();
  if (StorageOptions().contains(TcxGridStorageOption::gsoUseSummary)) {
    data::TcxDataSummary* summary = DataController()->Summary();
    if (AObjectName.starts_with(u"FooterSummaryItem")) return summary->FooterSummaryItems()->Add();
    if (AObjectName.starts_with(u"DefaultGroupSummaryItem")) return summary->DefaultGroupSummaryItems()->Add();
    if (AObjectName.starts_with(u"SummaryGroup")) {
      // A group index out of range, or no number, creates nothing.
      const int index = storedSummaryGroupIndex(AObjectName);
      data::TcxDataSummaryGroups* groups = summary->SummaryGroups();
      const bool item = AObjectName.find(u"Item") != String::npos;
      const bool link = AObjectName.find(u"Link") != String::npos;
      if (index >= 0 && (item || link)) {
        // The group must have been restored already; an index beyond the groups falls through to
        // the base class and does not make the missing ones.
        if (index < groups->Count()) {
          data::TcxDataSummaryGroup* group = groups->Items(index);
          if (item) return group->SummaryItems()->Add();
          return group->Links()->Add();
        }
      } else if (index >= 0) {
        // The number in the name only has to be valid; the group itself is added at the end.
        // Restored in stored order, the groups get back their places.
        return groups->Add();
      }
    }
  }
  return TcxCustomGridView::CreateStoredObject(AObjectName, AClassName);
}

void TcxCustomGridTableView::AddRestoredItemIndex(TcxCustomGridTableItem* AItem, int AIndex) {
  // Stored positions are outside input: only those naming a place in the
  // item list are kept, checked once the restore has made its items.
  if (AIndex < 0) return;
  // An item can be entered more than once; which entry counts is decided in AfterRestoring.
  FRestoredIndexes.emplace_back(AIndex, AItem);
}

void TcxCustomGridTableView::BeforeRestoring() {
  TcxCustomGridView::BeforeRestoring();
  // This bracket is closed in AfterRestoring, so the two calls must come in pairs. While it is
  // open, group and sort positions wait for the items still to be restored.
  BeginAssignItems();
  FRestoredIndexes.clear();
  ResetRestoredFilter(true);
}

// Finishes a restore in a fixed order: item positions, then the waiting group and sort positions,
// then the filter, whose conditions refer to items, and the base class last.
void TcxCustomGridTableView::AfterRestoring() {
  std::vector<std::pair<int, TcxCustomGridTableItem*>> indexes = std::move(FRestoredIndexes);
  FRestoredIndexes.clear();
  // The last value read for a position wins.
  std::stable_sort(indexes.begin(), indexes.end(),
                   [](const auto& A, const auto& B) { return A.first < B.first; });
  TryFinally(
      [&] {
        // Positions are set from the lowest up, so with no gaps an item already placed is not
        // shifted by the next one. Stored as C 0, A 1, B 2, the list A, B, C becomes C, A, B with
        // the first move and the others stand right.
        for (size_t i = 0; i < indexes.size(); ++i) {
          // The stable sort keeps entries for the same position in the order they were read, so
          // all but the last of them are skipped: of (2, X) and (2, Y), Y gets position 2.
          if (i + 1 < indexes.size() && indexes[i + 1].first == indexes[i].first) continue;
          const auto [index, item] = indexes[i];
          if (index < ItemCount() && IndexOfItem(item) >= 0) ChangeItemIndex(item, index);
        }
      },
      [&] { EndAssignItems(); });
  // The restored filter is let go even if applying it throws, so nothing of it is left for the
  // next restore.
  TryFinally([&] { ApplyRestoredFilter(); }, [&] { ResetRestoredFilter(false); });
  TcxCustomGridView::AfterRestoring();
}

// ---- the filter builder's view

data::TcxFilterCriteria* TcxCustomGridTableView::GetCriteria() {
  return DataController()->Filter();
}

// The index counts the filterable items and not all items of the view. An item without binding has
// an empty name here, and no value type in GetValueType.
String TcxCustomGridTableView::GetFieldName(int AIndex) {
  TcxGridItemDataBinding* binding = FilterableItems(AIndex)->DataBinding();
  return binding ? binding->GetFilterFieldName() : String();
}

data::TcxValueTypeClass TcxCustomGridTableView::GetValueType(int AIndex) {
  TcxGridItemDataBinding* binding = FilterableItems(AIndex)->DataBinding();
  return binding ? binding->ValueTypeClass() : nullptr;
}

// ---- brackets

void TcxCustomGridTableView::BeginBestFitUpdate() {
  ShowHourglassCursor();
  if (TcxCustomGrid* grid = Control())
    grid->LockedStatePaintHelper()->BeginLockedPaint(OptionsBehavior()->TableShowLockedStateImageOptions()->BestFit);
}

// Undoes the steps of BeginBestFitUpdate in reverse. Both work without a grid control, when just
// the cursor changes.
void TcxCustomGridTableView::EndBestFitUpdate() {
  if (TcxCustomGrid* grid = Control()) grid->LockedStatePaintHelper()->EndLockedPaint();
  HideHourglassCursor();
}

void TcxCustomGridTableView::BeginSortingUpdate() {
  ShowHourglassCursor();
  // Sorting locks this view, while grouping below locks the whole grid control.
  BeginUpdate(OptionsBehavior()->TableShowLockedStateImageOptions()->Sorting);
}

void TcxCustomGridTableView::EndSortingUpdate() {
  EndUpdate();
  HideHourglassCursor();
}

void TcxCustomGridTableView::BeginGroupingUpdate() {
  ShowHourglassCursor();
  if (TcxCustomGrid* grid = Control())
    grid->BeginUpdate(OptionsBehavior()->TableShowLockedStateImageOptions()->Grouping);
}

void TcxCustomGridTableView::EndGroupingUpdate() {
  if (TcxCustomGrid* grid = Control()) grid->EndUpdate();
  HideHourglassCursor();
}

// ---- what the data controller asks

TcxGridItemDataBindingClass TcxCustomGridTableView::GetItemDataBindingClass() {
  // The binding class is asked for through an interface, so data controllers of other descent can
  // take part. One that does not offer the interface gives nullptr.
  auto* gridDataController = dynamic_cast<IcxGridDataController*>(DataController());
  return gridDataController ? gridDataController->GetItemDataBindingClass() : nullptr;
}

bool TcxCustomGridTableView::GetItemSortByDisplayText(int AItemIndex, bool ASortByDisplayText) {
  if (AItemIndex < 0 || AItemIndex >= ItemCount()) return false;
  return Items(AItemIndex)->IsSortingByDisplayText(ASortByDisplayText);
}

// Tells whether the search may use the stored text. The conditions are those of LeavesDataText in
// the view data and have to be kept in step with it, or the search would match texts that are not
// the ones shown.
bool TcxCustomGridTableView::IsItemIncrementalSearchTextStored(int AItemIndex) {
  if (AItemIndex < 0 || AItemIndex >= ItemCount()) return false;
  TcxCustomGridTableItem* item = Items(AItemIndex);
  if (item->OnGetDataText() || item->OnGetProperties()) return false;
  // As the display text: an editor that shows the value makes the text.
  editors::TcxCustomEditProperties* properties = item->GetProperties();
  return !properties || properties->GetEditValueSource(false) != data::TcxDataEditValueSource::evsValue;
}

void TcxCustomGridTableView::ItemValueTypeClassChanged(int AItemIndex) {
  if (AItemIndex >= 0 && AItemIndex < ItemCount()) Items(AItemIndex)->ValueTypeClassChanged();
}

// The view info cache gets the new count before the view data is refreshed, because Refresh ends
// in SizeChanged and a calculation started there needs both to agree. The grid is told when they
// do.
void TcxCustomGridTableView::RecordCountChanged() {
  const int count = DataController()->GetRowCount();
  if (ViewInfoCache()) ViewInfoCache()->SetCount(count);
  ViewData()->Refresh(count);
  if (TcxCustomGrid* grid = Control()) grid->SendNotifications(TcxGridNotificationKind::gnkRecordCountChanged);
}

void TcxCustomGridTableView::SetName(const String& AValue) {
  // The old name has to be kept before the base class replaces it. A first name, or one that did
  // not change, renames no items.
  const String oldName = Name();
  TcxCustomGridView::SetName(AValue);
  if (oldName.empty() || oldName == Name()) return;
  core::RenameComponents(this, Owner(), Name(), oldName, ItemCount(), [](rtl::TComponent* ACaller, int AIndex) {
    return static_cast<rtl::TComponent*>(static_cast<TcxCustomGridTableView*>(ACaller)->Items(AIndex));
  });
}

// Ends the editing of a record before the view is left. If the data refuses the record, the
// exception leaves this method before the base class deactivates the view, except while the grid
// itself is being destroyed.
void TcxCustomGridTableView::Deactivate() {
  auto* dc = DataController();
  if (!IsDestroyingView() && dc->IsEditing() && !FRefusalReportedAsGridGoes) {
    // The flag is up only while the record is being posted and comes down again also when that
    // throws.
    FDontMakeMasterRecordVisible = true;
    try {
      TryFinally([dc] { dc->CheckBrowseMode(); }, [this] { FDontMakeMasterRecordVisible = false; });
    } catch (...) {
      // A grid going away deactivates its view from its destructor: a
      // record the data refuses is reported there, and stays being edited
      // in its dataset, with what was typed, for the dataset's owner.
      TcxCustomGrid* grid = Control();
      if (!grid || !grid->IsDestroyingGrid()) throw;
      // Set before the report, so a further Deactivate, perhaps during the report itself, does not
      // try to post the refused record again.
      FRefusalReportedAsGridGoes = true;
      ui::Application->HandleException(std::current_exception(), this);
    }
  }
  TcxCustomGridView::Deactivate();
}

// ---- the data controller's notifications

void TcxCustomGridTableView::UpdateControl(data::TcxUpdateControlInfo* AInfo) {
  if (IsDestroyingView()) return;
  // The changes a move of the focus asks for say so themselves.
  if (!TellsOfFocusAlone(AInfo)) NoteContentChange();
  // Whatever the single reaction does to the view is collected between these brackets, which are
  // closed also if a handler throws.
  BeginDataNotification();
  TryFinally([&] { NotifyOfData(AInfo); }, [this] { EndDataNotification(); });
}

// Picks the reaction by the type of the info; no info at all counts as changed data. The first
// match wins, so a class derived from another one tested here must stand before it.
void TcxCustomGridTableView::NotifyOfData(data::TcxUpdateControlInfo* AInfo) {
  if (!AInfo || dynamic_cast<data::TcxDataChangedInfo*>(AInfo)) {
    DataChanged();
  } else if (dynamic_cast<data::TcxLayoutChangedInfo*>(AInfo)) {
    DataLayoutChanged();
  } else if (auto* focused = dynamic_cast<data::TcxFocusedRecordChangedInfo*>(AInfo)) {
    if (Controller())
      Controller()->FocusedRecordChanged(focused->PrevFocusedRowIndex(), focused->FocusedRowIndex(),
                                         focused->PrevFocusedRecordIndex(), focused->FocusedRecordIndex(),
                                         focused->NewItemRowFocusingChanged());
  } else if (auto* selection = dynamic_cast<data::TcxSelectionChangedInfo*>(AInfo)) {
    SelectionChanged(selection);
  } else if (auto* update = dynamic_cast<data::TcxUpdateRecordInfo*>(AInfo)) {
    RecordChanged(update->RecordIndex());
  } else if (dynamic_cast<data::TcxGroupingChangingInfo*>(AInfo)) {
    GroupingChanging();
  } else if (dynamic_cast<data::TcxSearchChangedInfo*>(AInfo)) {
    SearchChanged();
  } else if (dynamic_cast<data::TcxFindFilterChangedInfo*>(AInfo)) {
    if (Controller() && Controller()->FindPanel()) Controller()->FindPanel()->FindFilterChanged();
  }
  // The base class gets every notification, including those handled above and those of unknown
  // type.
  TcxCustomGridView::UpdateControl(AInfo);
}

void TcxCustomGridTableView::SearchChanged() {
  // The searched text's highlight changes with the search.
  TcxCustomGridTableController* controller = Controller();
  TcxCustomGridRecord* record = controller ? controller->FocusedRecord() : nullptr;
  if (!record) return;
  // If the searched item is known only its cell is painted again, otherwise the whole focused
  // record.
  if (TcxCustomGridTableItem* item = controller->IncSearchingItem())
    record->Invalidate(item);
  else
    record->Invalidate();
}

void TcxCustomGridTableView::DataChanged() {
  for (TcxCustomGridTableItem* item : FItems) item->DataChanged();
  // The rows may have come and gone: the records are made again on demand.
  const int count = DataController()->GetRowCount();
  // With an unchanged count the records are refreshed in place. RefreshRecords is not even called
  // after a change of count, since the made indexes might lie beyond the rows; the records are
  // then rebuilt through PostDataChange.
  if (ViewData()->RecordCount() != count || !ViewData()->RefreshRecords()) PostDataChange();
  SizeChanged();
}

void TcxCustomGridTableView::DataLayoutChanged() {
  const int count = DataController()->GetRowCount();
  if (ViewData()->RecordCount() != count || !ViewData()->RefreshRecords()) {
    PostDataChange();
  } else {
    // A scroll moved the grid-mode window: as many records, other ones in
    // the rows' places. Only the rows are laid out and painted again.
    if (Controller()->IsScrollingGridModeWindow() && CanShowOtherRecordsInPlace()) {
      // This path skips SizeChanged: the number of rows and their kinds are unchanged, so the rest
      // of the layout still holds.
      TableViewInfo()->RecalculateRecords();
      if (auto* painter = dynamic_cast<TcxCustomGridTablePainter*>(Painter())) painter->InvalidateRecords();
      return;
    }
  }
  SizeChanged();
}

// The base view does not allow the short way; a descendant whose layout does not depend on the
// records shown can.
bool TcxCustomGridTableView::CanShowOtherRecordsInPlace() { return false; }

void TcxCustomGridTableView::SelectionChanged(data::TcxSelectionChangedInfo* AInfo) {
  LayoutChanged();
  // The picture is renewed in any case, but handlers are not called while the view is loading.
  if (!IsLoading()) NotifySelectionChanged(AInfo);
}

void TcxCustomGridTableView::RecordChanged(int ARecordIndex) {
  // This goes first: the change may be the start or end of editing, and the painting below has to
  // see the right editing record.
  ViewData()->AssignEditingRecord();
  // What the record holds changed while it is being edited (a field set by
  // code): its row reads its values again, not only paints what it read.
  if (TcxCustomGridRecord* record = ViewData()->GetRecordByRecordIndex(ARecordIndex)) record->Invalidate();
  // An editor open on the record with nothing typed in it shows what its
  // field now holds; text the person typed stays theirs.
  TcxGridEditingController* editing = Controller() ? Controller()->EditingController() : nullptr;
  // The editor is set only if it is open and unmodified, sits on the changed record and shows
  // another value than the item now has. Comparing the values spares an editor that is already
  // right from being set again.
  if (editing && editing->GetIsEditing() && editing->Edit() && !editing->Edit()->EditModified() &&
      DataController()->GetFocusedRecordIndex() == ARecordIndex &&
      !rtl::VarSameValue(editing->Edit()->GetEditValue(), editing->GetValue()))
    editing->UpdateEditValue();
  ViewChanged();
}

void TcxCustomGridTableView::GroupingChanging() {
  for (TcxCustomGridTableItem* item : FItems) item->DateTimeGroupingChanged();
}

// Inside an update bracket the event waits. The info is cloned because it belongs to the caller
// and need not exist when the bracket closes. Without one a plain info is queued, since
// DoUnlockNotification recognises the event by that type.
void TcxCustomGridTableView::NotifySelectionChanged(data::TcxSelectionChangedInfo* AInfo) {
  if (IsUpdateLocked()) {
    // Raised once, when the bracket closes.
    AddNotification(AInfo ? std::unique_ptr<TObject>(AInfo->Clone().release())
                          : std::make_unique<data::TcxSelectionChangedInfo>());
    return;
  }
  DoSelectionChanged();
}

void TcxCustomGridTableView::DoUnlockNotification(TObject* AObject) {
  if (dynamic_cast<data::TcxSelectionChangedInfo*>(AObject)) DoSelectionChanged();
  TcxCustomGridView::DoUnlockNotification(AObject);
}

void TcxCustomGridTableView::DoSelectionChanged() {
  if (FOnSelectionChanged) FOnSelectionChanged(this);
}

// ---- focus

bool TcxCustomGridTableView::DoCanFocusRecord(TcxCustomGridRecord* ARecord) {
  bool allow = true;
  // Focusing is allowed unless the handler sets the flag, which it receives by reference, to
  // false.
  if (FOnCanFocusRecord) FOnCanFocusRecord(this, ARecord, allow);
  return allow;
}

void TcxCustomGridTableView::FocusedItemChanged(TcxCustomGridTableItem* APrevFocusedItem,
                                                TcxCustomGridTableItem* AFocusedItem) {
  if (FOnFocusedItemChanged) FOnFocusedItemChanged(this, APrevFocusedItem, AFocusedItem);
}

// Posts the move of the focus as a change of the view, to be reported together with the others. It
// carries indexes and not record pointers, as the records may be rebuilt before it is carried out.
void TcxCustomGridTableView::FocusedRecordChanged(int APrevFocusedRecordIndex, int AFocusedRecordIndex,
                                                  int APrevFocusedDataRecordIndex, int AFocusedDataRecordIndex,
                                                  bool ANewItemRecordFocusingChanged) {
  // A view that takes no changes now (loading, no layout yet) tells at once.
  if (!Changed(std::make_unique<TcxGridFocusedRecordChange>(this, APrevFocusedRecordIndex, AFocusedRecordIndex,
                                                            APrevFocusedDataRecordIndex, AFocusedDataRecordIndex,
                                                            ANewItemRecordFocusingChanged)))
    DoFocusedRecordChanged(APrevFocusedRecordIndex, AFocusedRecordIndex, APrevFocusedDataRecordIndex,
                           AFocusedDataRecordIndex, ANewItemRecordFocusingChanged);
}

void TcxCustomGridTableView::PostDataChange() {
  // A view that cannot take the change now reports false, and the rebuilding is done on the spot.
  if (!Changed(std::make_unique<TcxGridDataChange>(this))) RecordCountChanged();
}

void TcxCustomGridTableView::DoFocusedRecordChanged(int APrevFocusedRecordIndex, int AFocusedRecordIndex,
                                                    int APrevFocusedDataRecordIndex, int AFocusedDataRecordIndex,
                                                    bool ANewItemRecordFocusingChanged) {
  // The grid's own listeners are told whether or not the view has a handler.
  if (TcxCustomGrid* grid = Control()) grid->SendNotifications(TcxGridNotificationKind::gnkFocusedRecordChanged);
  if (!FOnFocusedRecordChanged) return;
  // The records are looked up only after the test for a handler, so none is made without need.
  TcxCustomGridRecord* focused = ViewData()->GetRecordByIndex(AFocusedRecordIndex);
  // The same data record under another row index is the same record.
  TcxCustomGridRecord* previous = APrevFocusedDataRecordIndex == AFocusedDataRecordIndex
                                      ? focused
                                      : ViewData()->GetRecordByIndex(APrevFocusedRecordIndex);
  FOnFocusedRecordChanged(this, previous, focused, ANewItemRecordFocusingChanged);
}

void TcxCustomGridTableView::SetOnFocusedRecordChanged(const TFocusedRecordChangedEvent& AValue) {
  // Assigning the handler already in place reports no change of a property. The other event
  // setters keep the same rule.
  if (FOnFocusedRecordChanged == AValue) return;
  FOnFocusedRecordChanged = AValue;
  Changed(TcxGridViewChangeKind::vcProperty);
}

void TcxCustomGridTableView::SetOnFocusedItemChanged(const TFocusedItemChangedEvent& AValue) {
  if (FOnFocusedItemChanged == AValue) return;
  FOnFocusedItemChanged = AValue;
  Changed(TcxGridViewChangeKind::vcProperty);
}

void TcxCustomGridTableView::SetOnSelectionChanged(const rtl::TNotifyEvent& AValue) {
  if (FOnSelectionChanged == AValue) return;
  FOnSelectionChanged = AValue;
  Changed(TcxGridViewChangeKind::vcProperty);
}

bool TcxCustomGridTableView::CanSelectRecord(int ARecordIndex) {
  bool allow = true;
  // The record is looked up, and made if need be, only for a handler; without one the answer is
  // true at once.
  if (FOnCanSelectRecord) FOnCanSelectRecord(this, ViewData()->GetRecordByIndex(ARecordIndex), allow);
  return allow;
}

void TcxCustomGridTableView::SetOnCanSelectRecord(const TCanSelectRecordEvent& AValue) {
  if (FOnCanSelectRecord == AValue) return;
  FOnCanSelectRecord = AValue;
  Changed(TcxGridViewChangeKind::vcProperty);
}

void TcxCustomGridTableView::SetOnCanFocusRecord(const TCanFocusRecordEvent& AValue) {
  if (FOnCanFocusRecord == AValue) return;
  FOnCanFocusRecord = AValue;
  Changed(TcxGridViewChangeKind::vcProperty);
}

// ---- smaller rules

bool TcxCustomGridTableView::IsRecordPixelScrolling() {
  // In grid mode the data controller holds just a window of the records, so scrolling goes by
  // whole records whatever the option says.
  if (DataController()->IsGridMode()) return false;
  switch (OptionsBehavior()->RecordScrollMode()) {
    case TcxRecordScrollMode::rsmByPixel: return true;
    case TcxRecordScrollMode::rsmByRecord: return false;
    // With the option left at its default, pixel scrolling follows touch mode.
    default: return lookandfeel::cxIsTouchModeEnabled;
  }
}

TcxInplaceEditAutoHeight TcxCustomGridTableView::GetEditAutoHeight() {
  const TcxInplaceEditAutoHeight value = OptionsBehavior()->EditAutoHeight();
  // Fitting the editor to its row makes sense only if the rows adapt to their cells; otherwise the
  // option counts as none.
  if (value == TcxInplaceEditAutoHeight::eahRow && !OptionsView()->CellAutoHeight())
    return TcxInplaceEditAutoHeight::eahNone;
  return value;
}

// With sorted or grouped data a filter also makes the rows be arranged again, so such filtering is
// treated as slow.
bool TcxCustomGridTableView::IsLongFilterOperation() { return SortedItemCount() > 0 || GroupedItemCount() > 0; }

// ---- selection drawing

bool TcxCustomGridTableView::DrawSelection() {
  return IsControlFocused() || !OptionsSelection()->HideSelection();
}

// Activity belongs to the control as a whole, so the answer does not depend on the record;
// descendants can use it.
bool TcxCustomGridTableView::DrawRecordActive(TcxCustomGridRecord* ARecord) { return IsControlFocused(); }

bool TcxCustomGridTableView::DrawRecordFocused(TcxCustomGridRecord* ARecord) {
  return ARecord && ARecord->Focused() && IsControlFocused();
}

// Without the control's focus a selected record is drawn as such only with multiple selection,
// where the selection is more than the place of the focus.
bool TcxCustomGridTableView::DrawRecordSelected(TcxCustomGridRecord* ARecord) {
  return ARecord && Controller()->IsRecordSelected(ARecord) &&
         (IsControlFocused() || OptionsSelection()->MultiSelect());
}

// Decides whether a cell in a selected record takes part in the selection. Records without cells,
// or whose cells cannot be focused, are selected as a whole, and so is a call without a record.
bool TcxCustomGridTableView::CalculateDataCellSelected(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem) {
  if (!ARecord || !ARecord->GetHasCells() || !ARecord->CanFocusCells()) return true;
  const bool focusedCell = AItem && AItem->Focused() && ARecord->Focused();
  // With InvertSelect the row is marked and the focused cell left out: with the focus on B, cells
  // A and C are drawn selected and B is not.
  if (OptionsSelection()->InvertSelect()) return !focusedCell;
  // Otherwise multiple selection marks all cells of the record, and single selection just the
  // focused one.
  return OptionsSelection()->MultiSelect() || focusedCell;
}

// All the rules have to agree. With multiple selection and HideSelection set, a record stays
// selected when the control loses the focus, but DrawSelection() is then false and its cells are
// drawn plain.
bool TcxCustomGridTableView::DrawDataCellSelected(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem) {
  return ARecord && DrawRecordSelected(ARecord) && CalculateDataCellSelected(ARecord, AItem) && DrawSelection();
}

}  // namespace grid
