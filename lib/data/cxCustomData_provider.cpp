// The provider with its edit states, the program-supplied record source,
// the value-def readers and the controller's editing operations.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "lib/data/cxCustomData.h"
#include "lib/data/cxDataStrs.h"
#include "lib/data/cxCustomData_scopes.h"
#include "platform/rtl/scoped.h"

namespace data {

using rtl::String;
using rtl::Variant;

namespace {

// A record handle is kept in storage as a 64-bit integer made from the pointer value.
// variantToHandle reverses it, so a null handle is stored as 0 and comes back as nullptr.
Variant handleToVariant(TcxDataRecordHandle AHandle) {
  return Variant(static_cast<long long>(reinterpret_cast<std::intptr_t>(AHandle)));
}

// Null and Empty are tested before the conversion, so a record whose handle was never stored gives
// nullptr.
TcxDataRecordHandle variantToHandle(const Variant& AValue) {
  if (rtl::VarIsNull(AValue) || rtl::VarIsEmpty(AValue)) return nullptr;
  return reinterpret_cast<TcxDataRecordHandle>(static_cast<std::intptr_t>(AValue.AsInt64()));
}
}  // namespace

// --- record source -----------------------------------------------------------------------------
TcxCustomDataSource::~TcxCustomDataSource() {
  // Providers still attached forget this source.
  if (FProviders) {
    // Iterates over a copy, because SetCustomDataSource(nullptr) calls RemoveProvider on this
    // source, which erases from *FProviders and would invalidate the iterators of a loop over it.
    const std::vector<TcxCustomDataProvider*> providers = *FProviders;
    for (TcxCustomDataProvider* provider : providers) provider->SetCustomDataSource(nullptr);
  }
}

String TcxCustomDataSource::GetDisplayText(TcxDataRecordHandle ARecordHandle, TcxDataItemHandle AItemHandle) {
  return rtl::VarToStr(GetValue(ARecordHandle, AItemHandle));
}

// The handle is the item index itself cast to a pointer, so item 0 has a null handle. A null item
// handle therefore does not mean "no item" here.
TcxDataItemHandle TcxCustomDataSource::GetItemHandle(int AItemIndex) {
  return reinterpret_cast<TcxDataItemHandle>(static_cast<std::intptr_t>(AItemIndex));
}

// Reads back the handle that AddRecordHandle put into the controller's record-handles field.
// Without a controller or without that field the result is nullptr.
TcxDataRecordHandle TcxCustomDataSource::GetRecordHandle(int ARecordIndex) {
  TcxCustomDataController* controller = GetDataController();
  if (controller == nullptr || controller->RecordHandlesField() == nullptr) return nullptr;
  return variantToHandle(controller->GetStoredValue(ARecordIndex, controller->RecordHandlesField()));
}

// Which controller this is depends on the provider in use at the moment.
// TcxCustomDataProvider::source() makes itself the current one before handing the source out.
TcxCustomDataController* TcxCustomDataSource::GetDataController() const {
  TcxCustomDataProvider* provider = GetProvider();
  return provider ? provider->DataController() : nullptr;
}

// The list is created by the first provider that attaches. Repeats are not checked for here;
// SetCustomDataSource returns early when the source is unchanged, so it does not add the same
// provider twice in a row.
void TcxCustomDataSource::AddProvider(TcxCustomDataProvider* AProvider) {
  if (!FProviders) FProviders = std::make_unique<std::vector<TcxCustomDataProvider*>>();
  FProviders->push_back(AProvider);
}

// Besides the list entry, the current and default pointers are cleared if they name this provider,
// since the provider's destructor calls this and they would otherwise dangle.
void TcxCustomDataSource::RemoveProvider(TcxCustomDataProvider* AProvider) {
  if (FProviders) FProviders->erase(std::remove(FProviders->begin(), FProviders->end(), AProvider), FProviders->end());
  if (FCurrentProvider == AProvider) FCurrentProvider = nullptr;
  if (FDefaultProvider == AProvider) FDefaultProvider = nullptr;
}

// Appends an empty record to the controller's storage and writes the handle into it, which is what
// lets GetRecordHandle find it later. Returns the new record index, or -1 when there is no field
// to hold the handle.
int TcxCustomDataSource::AddRecordHandle(TcxDataRecordHandle AHandle) {
  TcxCustomDataController* controller = GetDataController();
  if (controller == nullptr || controller->RecordHandlesField() == nullptr) return -1;
  TcxDataStorage* storage = controller->DataStorage();
  const int record = storage->AppendRecord();
  storage->SetValue(record, controller->RecordHandlesField()->GetValueDef(), handleToVariant(AHandle));
  return record;
}

// A linear search that fetches the handle of one record after another, so its cost grows with the
// record count. The first match wins, and -1 means no record carries the handle.
int TcxCustomDataSource::GetRecordIndexByHandle(TcxDataRecordHandle AHandle) {
  TcxCustomDataController* controller = GetDataController();
  if (controller == nullptr) return -1;
  for (int i = 0; i < controller->GetRecordCount(); ++i)
    if (GetRecordHandle(i) == AHandle) return i;
  return -1;
}

// --- provider: construction and the record source ---------------------------------------------------
TcxCustomDataProvider::TcxCustomDataProvider(TcxCustomDataController* ADataController)
    : FDataController(ADataController) {}

TcxCustomDataProvider::~TcxCustomDataProvider() {
  // The saved copy lives in the storage, which the controller clears itself.
  FSavedRecordIndex = 0;
  // Detaches directly instead of through SetCustomDataSource, which would go on to use the
  // controller and could restructure its data.
  if (FCustomDataSource) {
    FCustomDataSource->RemoveProvider(this);
    FCustomDataSource = nullptr;
  }
}

// One source may serve several providers, so this provider is made current on each access. Calls
// to the source should go through here, or its GetDataController may resolve to another provider's
// controller.
TcxCustomDataSource* TcxCustomDataProvider::source() const {
  if (FCustomDataSource) FCustomDataSource->SetCurrentProvider(const_cast<TcxCustomDataProvider*>(this));
  return FCustomDataSource;
}

// Does not test for a missing source: callers check source() for null first. The same holds for
// itemHandle and recordIndexOf.
TcxDataRecordHandle TcxCustomDataProvider::recordHandle(int ARecordIndex) const {
  return source()->GetRecordHandle(ARecordIndex);
}

TcxDataItemHandle TcxCustomDataProvider::itemHandle(TcxCustomDataField* AField) const {
  return source()->GetItemHandle(AField->GetIndex());
}

int TcxCustomDataProvider::recordIndexOf(TcxDataRecordHandle AHandle) const {
  return source()->GetRecordIndexByHandle(AHandle);
}

// Detaches from the old source before attaching to the new one, then has the controller rebuild
// its structure. Setting the source already in place does nothing, not even the rebuild.
void TcxCustomDataProvider::SetCustomDataSource(TcxCustomDataSource* Value) {
  if (!IsCustomDataSourceSupported() || Value == FCustomDataSource) return;
  if (FCustomDataSource) FCustomDataSource->RemoveProvider(this);
  FCustomDataSource = Value;
  if (FCustomDataSource) FCustomDataSource->AddProvider(this);
  // A controller being destroyed gets its links updated but no rebuild.
  if (FDataController->IsDestroying()) return;
  // The previous flag value is put back rather than false, so a nested call does not end the outer
  // one's state early.
  const bool saved = FDataController->InSetCustomDataSource();
  FDataController->SetInSetCustomDataSource(true);
  rtl::ScopeExit restore([this, saved] { FDataController->SetInSetCustomDataSource(saved); });
  FDataController->RestructData();
}

void TcxCustomDataProvider::CustomSort() {
  if (TcxCustomDataSource* s = source()) s->CustomSort();
}

bool TcxCustomDataProvider::IsCustomSorting() const {
  TcxCustomDataSource* s = source();
  return s != nullptr && s->IsCustomSorting();
}

bool TcxCustomDataProvider::IsRecordIdSupported() const {
  TcxCustomDataSource* s = source();
  return s != nullptr && s->IsRecordIdSupported();
}

bool TcxCustomDataProvider::CanDelete() const {
  return FDataController->DataControllerInfo()->GetInternalRecordCount() > 0;
}

int TcxCustomDataProvider::AddRecordHandle(TcxDataRecordHandle AHandle) {
  TcxCustomDataSource* s = source();
  return s ? s->AddRecordHandle(AHandle) : -1;
}

void TcxCustomDataProvider::LoadRecordHandles() {
  if (TcxCustomDataSource* s = source()) s->LoadRecordHandles();
}

// The source answers with a handle, not an index, so the index is found by searching the records.
// The new record must therefore be reachable by its handle when the source returns; otherwise the
// result is -1.
int TcxCustomDataProvider::AppendRecord() {
  TcxCustomDataSource* s = source();
  if (s == nullptr) return -1;
  TcxDataRecordHandle handle = s->AppendRecord();
  return recordIndexOf(handle);
}

void TcxCustomDataProvider::DeleteRecord(int ARecordIndex) {
  if (TcxCustomDataSource* s = source()) s->DeleteRecord(recordHandle(ARecordIndex));
}

bool TcxCustomDataProvider::GetDetailHasChildren(int ARecordIndex, int ARelationIndex) {
  TcxCustomDataSource* s = source();
  return s != nullptr && s->GetDetailHasChildren(ARecordIndex, ARelationIndex);
}

String TcxCustomDataProvider::GetDisplayText(int ARecordIndex, TcxCustomDataField* AField) {
  TcxCustomDataSource* s = source();
  return s ? s->GetDisplayText(recordHandle(ARecordIndex), itemHandle(AField)) : String();
}

Variant TcxCustomDataProvider::GetRecordId(int ARecordIndex) {
  TcxCustomDataSource* s = source();
  return s ? s->GetRecordId(recordHandle(ARecordIndex)) : rtl::Null();
}

Variant TcxCustomDataProvider::GetValue(int ARecordIndex, TcxCustomDataField* AField) {
  TcxCustomDataSource* s = source();
  return s ? s->GetValue(recordHandle(ARecordIndex), itemHandle(AField)) : rtl::Null();
}

std::unique_ptr<TcxValueDefReader> TcxCustomDataProvider::CreateValueDefReader() {
  return std::make_unique<TcxValueDefReader>();
}

// A source that cannot insert appends instead, so the returned index may differ from ARecordIndex.
// DoInsertingRecord allows for this when it works out where its reference record went.
int TcxCustomDataProvider::InsertRecord(int ARecordIndex) {
  TcxCustomDataSource* s = source();
  if (s == nullptr) return -1;
  TcxDataRecordHandle handle =
      s->IsInsertSupported() ? s->InsertRecord(recordHandle(ARecordIndex)) : s->AppendRecord();
  return recordIndexOf(handle);
}

// Negative indexes are internal records that live in the storage and are unknown to the source.
// Two of them are compared by the storage; otherwise each side is read from where it lives. For
// records 3 and -2, 3 is read from the source and -2 from the storage, and the value def compares
// the results.
int TcxCustomDataProvider::NativeCompare(int ARecordIndex1, int ARecordIndex2, TcxCustomDataField* AField) {
  TcxDataStorage* storage = FDataController->DataStorage();
  TcxValueDef* def = AField->GetValueDef();
  if (ARecordIndex1 < 0 && ARecordIndex2 < 0) return storage->CompareRecords(ARecordIndex1, ARecordIndex2, def);
  auto read = [&](int record, TcxPreparedValue& value) {
    if (record < 0) return storage->GetCompareInfo(record, def, value);
    TcxCustomDataSource* s = source();
    // The reader returns true for a null value, while GetCompareValue returns true when it has
    // one, hence the negation. With no source the value counts as null.
    return !(s != nullptr && s->GetCompareValue(recordHandle(record), itemHandle(AField), value));
  };
  TcxPreparedValue value1 = nullptr, value2 = nullptr;
  const bool null1 = read(ARecordIndex1, value1);
  const bool null2 = read(ARecordIndex2, value2);
  return def->CompareValues(null1, null2, value1, value2);
}

int TcxCustomDataProvider::NativeCompareFunc(int ARecordIndex1, int ARecordIndex2, TcxCustomDataField* AField) {
  TcxCustomDataSource* s = source();
  return s ? s->NativeCompareFunc(recordHandle(ARecordIndex1), recordHandle(ARecordIndex2), itemHandle(AField)) : 0;
}

void TcxCustomDataProvider::SetRecordCount(int ACount) {
  if (TcxCustomDataSource* s = source()) s->SetRecordCount(ACount);
}

void TcxCustomDataProvider::SetValue(int ARecordIndex, TcxCustomDataField* AField, const Variant& AValue) {
  if (TcxCustomDataSource* s = source()) s->SetValue(recordHandle(ARecordIndex), itemHandle(AField), AValue);
}

// --- provider: notifications from below ----------------------------------------------------------
void TcxCustomDataProvider::ActiveChanged(bool AActive) {
  FDataController->ActiveChanged(AActive);
  ResetEditing();
}

void TcxCustomDataProvider::DataChanged(TcxDataChange ADataChange, int AItemIndex, int ARecordIndex) {
  // A lock count above zero only keeps the change from the controller; the edit state below is
  // reset either way.
  if (FLockCount == 0) FDataController->DataChanged(ADataChange, AItemIndex, ARecordIndex);
  // Post sets FDataChangedLocked while it appends the record for the new-item row. A full reset at
  // that point would clear FEditingRecordIndex and empty the row before Post has copied its
  // values.
  if (FDataChangedLocked)
    ResetChanging();
  else
    ResetEditing();
}

// Scrolling drops only the changing mark; the record being edited stays the same.
void TcxCustomDataProvider::DataScrolled(int) {
  FDataController->DataScrolled();
  ResetChanging();
}

void TcxCustomDataProvider::LayoutChanged(TcxDataLayoutChanges ADataLayoutChanges) {
  FDataController->LayoutChanged(ADataLayoutChanges);
}

// --- provider: edit states ---------------------------------------------------------------------------
void TcxCustomDataProvider::CreateSavedRecord(int ARecordIndex) {
  // Internal record indexes are negative, so 0 can stand for "no saved copy". An existing copy is
  // overwritten rather than a second one being added.
  if (FSavedRecordIndex == 0) FSavedRecordIndex = FDataController->DataStorage()->AddInternalRecord();
  FDataController->CopyRecord(ARecordIndex, FSavedRecordIndex);
}

void TcxCustomDataProvider::ClearSavedRecord() {
  // Deletes the internal record only if one was made, so calling this repeatedly does no harm.
  if (FSavedRecordIndex < 0) FDataController->DataStorage()->DeleteInternalRecord(FSavedRecordIndex);
  FSavedRecordIndex = 0;
}

// Starts editing the record the controller picks: notes a neighbour to hold its place, saves a
// copy for Cancel and announces the change. On the focused new-item row, editing means inserting,
// so it hands over to Insert instead.
void TcxCustomDataProvider::EditingRecord() {
  TcxCustomDataController* c = FDataController;
  if (c->UseNewItemRowForEditing() && c->NewItemRowFocused() && !IsInserting()) {
    Insert();
    return;
  }
  FEditingRecordIndex = c->CalcEditingRecordIndex();
  // Only an ordinary record has neighbours in the list; the new-item row's negative index skips
  // this.
  if (FEditingRecordIndex >= 0) {
    FEditingRecordIndex1 = cxNullEditingRecordIndex;
    FEditingRecordIndex2 = cxNullEditingRecordIndex;
    // At most one neighbour is noted. With five rows and row 2 focused, FEditingRecordIndex2 takes
    // the record of row 3; with the last row 4 focused, FEditingRecordIndex1 takes that of row 3.
    // A single row names its own record.
    const int focused = c->GetFocusedRowIndex();
    if (focused != -1) {
      // Where the record stays while the list re-sorts around it.
      if (focused < c->GetRowCount() - 1)
        FEditingRecordIndex2 = c->GetRowInfo(focused + 1).RecordIndex;
      else
        FEditingRecordIndex1 = c->GetRowInfo(focused == 0 ? focused : focused - 1).RecordIndex;
    }
  }
  if (FEditingRecordIndex == cxNullEditingRecordIndex) return;
  // Cancel copies this record back. An inserted record needs no copy, because Cancel deletes it,
  // and with a data source the copy is made only under smart refresh.
  if ((!IsDataSource() || c->IsSmartRefresh()) && !IsInserting()) CreateSavedRecord(FEditingRecordIndex);
  c->Change({dccUpdateRecord});
}

// The range check comes first, so a bad index does not start an edit. SetEditing may leave the
// provider not editing, so the state is tested again before the changing mark is set.
bool TcxCustomDataProvider::CanInitEditing(int ARecordIndex) {
  FDataController->CheckRecordRange(ARecordIndex);
  if (!IsEditing()) SetEditing();
  if (IsEditing()) SetChanging();
  return true;
}

bool TcxCustomDataProvider::SetEditValue(int ARecordIndex, TcxCustomDataField* AField, const Variant& AValue,
                                         TcxDataEditValueSource AEditValueSource) {
  Variant value = AValue;
  // Text cleared in an editor is stored as Null, not as an empty string. Values from other edit
  // sources are kept as they are.
  if (AEditValueSource == evsText && rtl::VarToStr(value).empty()) value = rtl::Null();
  FDataController->SetValue(ARecordIndex, AField->GetIndex(), value);
  // The modified mark is what makes Post keep a newly inserted record instead of cancelling it.
  SetModified();
  return true;
}

Variant TcxCustomDataProvider::GetEditValue(int ARecordIndex, TcxCustomDataField* AField,
                                            TcxDataEditValueSource) {
  if (ARecordIndex == cxNullEditingRecordIndex)
    TcxCustomDataController::InvalidOperation(core::cxGetResourceString(&cxSDataRecordIndexError));
  return FDataController->GetInternalValue(ARecordIndex, AField);
}

// Unlike SetEditValue, this does not set the modified mark itself. DoInitInsertingRecord uses it
// to fill in the group values of a new record.
void TcxCustomDataProvider::AssignItemValue(int ARecordIndex, TcxCustomDataField* AField, const Variant& AValue) {
  FDataController->SetValue(ARecordIndex, AField->GetIndex(), AValue);
}

void TcxCustomDataProvider::InsertingRecord(bool AIsAppending) {
  if (!IsDataSource() && IsInserting() && !IsChanging() && !IsModified()) return;  // an untouched new record
  // Unfinished work on the current record is posted before a new one is begun. The editor's value
  // is fetched first, as it may be what marks the record modified; Post(false) then keeps a
  // modified insertion and cancels an untouched one.
  if (IsEditing() && (IsChanging() || IsModified()) && !IsDataSource()) {
    if (IsChanging()) PostEditingData();
    Post(false);
  }
  FDataController->DoBeforeInsert();
  {
    // The update scope closes before the focus moves, so the new record is focused after the
    // batched changes have ended.
    UpdateScope update(*FDataController);
    DoInsertingRecord(AIsAppending);
  }
  FDataController->ChangeFocusedRecordIndex(FEditingRecordIndex);
  FDataController->DoAfterInsert();
}

void TcxCustomDataProvider::DoInsertingRecord(bool AIsAppending) {
  TcxCustomDataController* c = FDataController;
  std::vector<Variant> groupValues;
  // Without a reference record there is no group to join: nothing is given.
  auto readGroupValues = [c, &groupValues](int AReference) {
    // A failed read may leave values behind, so the list is emptied; DoInitInsertingRecord then
    // finds no levels to fill.
    if (!c->GetGroupValues(AReference, groupValues)) groupValues.clear();
  };
  if (c->UseNewItemRowForEditing()) {
    // No record is added here: the values are collected in the new-item row's internal record, and
    // Post appends the real one. With nothing focused, the first row supplies the group values.
    int reference = c->GetFocusedRecordIndex();
    if (reference == -1 && c->GetRowCount() > 0) reference = c->GetRowInfo(0).RecordIndex;
    readGroupValues(reference);
    FEditingRecordIndex = c->GetNewItemRecordIndex();
    c->SetNewItemRowFocused(true);
  } else {
    if (!AIsAppending) c->ClearSelection();
    if (IsGridMode()) {
      // The window read again holds the new record where the source stands
      // (after the last row when appending): that record is the one edited,
      // the focused one only gives the group values.
      const int reference = c->GetFocusedRecordIndex();
      readGroupValues(reference);
      FEditingRecordIndex = c->GetActiveRecordIndex();
    } else if (AIsAppending) {
      // The reference is the last record before the append. With four records it is 3, the new one
      // normally becomes 4, and FEditingRecordIndex1 is 3. In an empty list it is -1.
      const int reference = c->GetRecordCount() - 1;
      readGroupValues(reference);
      FEditingRecordIndex = c->AppendRecord();
      FEditingRecordIndex1 = reference;
    } else {
      const int focused = c->GetFocusedRowIndex();
      const int reference = focused != -1 ? c->GetRowInfo(focused).RecordIndex : 0;
      // Read before the insertion moves the reference record.
      readGroupValues(reference);
      FEditingRecordIndex = c->InsertRecord(reference);
      // Inserting at or before the reference pushes it up by one. With five records and reference
      // 2, an insertion at 2 gives FEditingRecordIndex2 = 3; if the source appended at 5 instead,
      // it stays 2. The second test keeps the index in range for an empty list: reference 0 and
      // one record afterwards leave it at 0.
      const bool shifted = reference >= FEditingRecordIndex && reference < c->GetRecordCount() - 1;
      FEditingRecordIndex2 = reference + (shifted ? 1 : 0);
    }
  }
  // The initial values go in first. The changing mark is then cleared, so that they do not pass
  // for a pending editor value, and the insert state is set last.
  DoInitInsertingRecord(FEditingRecordIndex, groupValues);
  ResetChanging();
  FInserting = true;
}

void TcxCustomDataProvider::DoInitInsertingRecord(int AInsertingRecordIndex,
                                                  const std::vector<Variant>& AGroupValues) {
  // The new record joins the group it was started in: each level's value
  // goes to the item grouped there.
  TcxCustomDataController* c = FDataController;
  // The two counts can differ, so only levels present in both are filled: three grouped items with
  // two values set the first two.
  const int levels = std::min(c->GetGroupingItemCount(), static_cast<int>(AGroupValues.size()));
  if (levels > 0 && c->GetAssignGroupingValuesSetting())
    for (int level = 0; level < levels; ++level)
      AssignItemValue(AInsertingRecordIndex, c->GetItemField(c->GetGroupingItemIndex(level)),
                      AGroupValues[static_cast<size_t>(level)]);
  // Called after the group values are assigned, so whatever the controller sets for a new record
  // has the last word.
  c->DoNewRecord(AInsertingRecordIndex);
}

// Lets the controller collect the pending editor value. FInUpdateData stops a nested call made
// while UpdateData is running, and without a changing mark there is nothing to fetch.
void TcxCustomDataProvider::DoUpdateData() {
  if (FInUpdateData || !IsChanging()) return;
  rtl::ScopedValue<bool> guard(FInUpdateData, true);
  FDataController->UpdateData();
}

void TcxCustomDataProvider::PostEditingData() {
  DoUpdateData();
  ResetChanging();
}

// Finishes the edit. An insertion that was neither modified nor forced by APostFlag is cancelled
// instead; everything else is kept. Both ways end by reporting a record change, with -1 as the
// record after a cancel.
void TcxCustomDataProvider::Post(bool APostFlag) {
  TcxCustomDataController* c = FDataController;
  FullUpdateScope update(*c);
  // Must precede the test of IsModified, because fetching the editor's value can be what sets the
  // mark.
  DoUpdateData();
  // Remembered before any of the steps below can reset the insert state.
  const bool inserting = IsInserting();
  int posted = -1;
  bool done = false;
  if (!inserting || IsModified() || APostFlag) {
    c->DoBeforePost();
    posted = FEditingRecordIndex;
    // The new-item row holds its values in an internal record, so a real record is appended and
    // the values are copied to it. Other insertions already have their record.
    if (inserting && c->UseNewItemRowForEditing() && FEditingRecordIndex != cxNullEditingRecordIndex) {
      // With a custom source, appending may report a data change back to this provider. The lock
      // limits that to ResetChanging, so FEditingRecordIndex is still valid for the copy. Without
      // a source the flag keeps its value.
      rtl::ScopedValue<bool> locked(FDataChangedLocked, FCustomDataSource != nullptr ? true : FDataChangedLocked);
      FInsertedRecordIndex = c->AppendRecord();
      posted = FInsertedRecordIndex;
      c->CopyRecord(FEditingRecordIndex, FInsertedRecordIndex);
    }
    // Has to come after the copy, since it deletes the new-item row's record and forgets its
    // index.
    ResetEditing();
    done = true;
  } else {
    Cancel();
  }
  c->DataChanged(dcRecord, -1, posted);
  if (done) c->DoAfterPost();
}

// Undoes the edit: an inserted record is deleted, a changed one gets its saved copy back. Without
// a saved copy no values are restored here.
void TcxCustomDataProvider::Cancel() {
  TcxCustomDataController* c = FDataController;
  c->DoBeforeCancel();
  {
    UpdateScope update(*c);
    // Kept in a local, because deleting the record can change the member through RecordsMoved or
    // ResetEditing.
    const int editing = FEditingRecordIndex;
    // The record may have gone in the meantime, so an index past the end is ignored. The new-item
    // row's internal index is accepted separately.
    if (editing != cxNullEditingRecordIndex && (editing < c->GetRecordCount() || c->IsNewItemRecord(editing))) {
      if (IsInserting()) {
        const bool savedSmartLoad = c->InSmartLoad();
        c->SetInSmartLoad(c->IsSmartLoad());
        rtl::ScopeExit restore([c, savedSmartLoad] { c->SetInSmartLoad(savedSmartLoad); });
        // Read before the deletion to see whether the focus now lies past the end. With five
        // records and the new one focused at 4, four remain after the delete, so the focus moves
        // to 3. A focus at 0 is left alone.
        const int focused = c->GetFocusedRecordIndex();
        c->DeleteRecord(editing);
        if (!c->InCancel() && focused >= c->GetRecordCount() && focused > 0) c->ChangeFocusedRecordIndex(focused - 1);
      } else if (FSavedRecordIndex < 0) {
        c->CopyRecord(FSavedRecordIndex, editing);
      }
    }
    // Runs after the copy above, as it also deletes the saved record.
    ResetEditing();
  }
  c->DoAfterCancel();
}

// Returns the provider to the state of editing nothing. The new-item row's record is deleted
// first, while its index is still known.
void TcxCustomDataProvider::ResetEditing() {
  TcxCustomDataController* c = FDataController;
  if (FEditingRecordIndex < 0 && c->IsNewItemRecord(FEditingRecordIndex))
    c->DataStorage()->DeleteRecord(FEditingRecordIndex);  // the new-item row reads empty again
  FEditingRecordIndex = cxNullEditingRecordIndex;
  FEditingRecordIndex1 = cxNullEditingRecordIndex;
  FEditingRecordIndex2 = cxNullEditingRecordIndex;
  FInserting = false;
  ResetChanging();
  ResetModified();
  ClearSavedRecord();
}

// Keeps the edited record and its noted neighbours in step with insertions and deletions. With
// index 5, a delta of -1 at record 2 gives 4, a delta of 1 at record 5 gives 6, and a delta of -1
// at record 5 clears it.
void TcxCustomDataProvider::RecordsMoved(int ARecordIndex, int ADelta) {
  // Internal records (the new-item row's) and no record at all (negative) stay.
  for (int* index : {&FEditingRecordIndex, &FEditingRecordIndex1, &FEditingRecordIndex2}) {
    if (*index < 0 || *index < ARecordIndex) continue;
    if (ADelta < 0 && *index == ARecordIndex)
      *index = cxNullEditingRecordIndex;  // the record itself is gone
    else
      *index += ADelta;
  }
}

// --- provider: deleting ------------------------------------------------------------------------------
int TcxCustomDataProvider::nearestRowLeft(int AFocusedRow) const {
  TcxCustomDataController* c = FDataController;
  // Serves only as a test that there is a row to go to; the row itself is searched for below.
  const int row = c->GetNearestRowIndex(AFocusedRow);
  if (row == -1) return -1;
  // Rows that go with the focused one are passed over: the group rows of a
  // group the focused record alone makes up (they show that record), and
  // the rows inside a focused group.
  const TcxRowInfo focused = c->GetRowInfo(AFocusedRow);
  const bool groupRow = focused.Level < c->GetGroupingItemCount();
  const auto goes = [&](int ARow) {
    const TcxRowInfo info = c->GetRowInfo(ARow);
    return info.RecordIndex == focused.RecordIndex || (groupRow && ARow > AFocusedRow && info.Level > focused.Level);
  };
  const int rows = c->GetRowCount();
  // Rows below are tried before rows above. Take group A at row 0 with its only record at row 1,
  // and group B at row 2 with its record at row 3: deleting row 1 picks row 2, while deleting row
  // 3 passes over row 2, which shows the same record, and picks row 1.
  for (int r = AFocusedRow + 1; r < rows; ++r)
    if (!goes(r)) return r;
  for (int r = AFocusedRow - 1; r >= 0; --r)
    if (!goes(r)) return r;
  return -1;
}

// Notes which record should get the focus once the deletion is done. It is kept as a record index,
// not a row, because row positions change when the rows are rebuilt. Grid mode skips this.
void TcxCustomDataProvider::BeginDeleting() {
  if (IsGridMode()) return;
  TcxCustomDataController* c = FDataController;
  int row = c->GetFocusedRowIndex();
  if (row == -1) return;
  // In multi-select, a focused row outside a non-empty selection survives the deletion, so it
  // remains the target itself.
  if (!c->MultiSelect() || c->IsRowSelected(row) || c->GetSelectedCount() == 0) row = nearestRowLeft(row);
  if (row >= 0 && row < c->GetRowCount()) c->SetNearestRecordIndex(c->GetRowInfo(row).RecordIndex);
}

void TcxCustomDataProvider::EndDeleting() { FDataController->SetNearestRecordIndex(-1); }

void TcxCustomDataProvider::Delete() {
  TcxCustomDataController* c = FDataController;
  const int record = c->GetFocusedRecordIndex();
  if (record == -1) return;
  c->DoBeforeDelete(record);
  const bool providerMode = c->IsProviderMode();
  // In provider mode the keys are saved before the record goes and restored on leaving the method,
  // also when an exception is thrown. That is after the state lock has ended and DoAfterDelete has
  // run.
  if (providerMode) c->SaveKeys();
  rtl::ScopeExit restoreKeys([c, providerMode] {
    if (providerMode) c->RestoreKeys();
  });
  {
    c->LockStateInfo(true);
    rtl::ScopeExit unlock([c] { c->UnlockStateInfo(true); });
    c->DeleteRecord(record);
    c->CheckNearestFocusRow();
  }
  c->DoAfterDelete();
}

void TcxCustomDataProvider::DoDeleteRecords(const std::vector<int>& AList) {
  TcxCustomDataController* c = FDataController;
  // Many records at once: one pass over the storage instead of one tail
  // move per record (the same records and values remain).
  if (c->CanDeleteRecordsAtOnce(AList)) {
    // DoBeforeDelete and DoAfterDelete are not called from here on this path, unlike in the loop
    // below.
    c->DeleteRecordsAtOnce(AList);
    return;
  }
  // A program's own source may say after each record that all its records
  // changed: they are read once, after the last.
  const bool readOnce = c->CanReadSourceOnceWhileDeleting();
  if (readOnce) c->LockSourceReading();
  try {
    // Walks from the back so that a deletion does not shift the indexes still to come: {2, 5, 7}
    // goes as 7, 5, 2. This relies on the list being in ascending order.
    for (auto it = AList.rbegin(); it != AList.rend(); ++it) {
      c->DoBeforeDelete(*it);
      c->DeleteRecord(*it);
      c->DoAfterDelete();
    }
  } catch (...) {
    // The reading lock has to be released on failure as well, before the exception travels on.
    if (readOnce) c->UnlockSourceReading();
    throw;
  }
  if (readOnce) c->UnlockSourceReading();
}

void TcxCustomDataProvider::DeleteRecords(const std::vector<int>& AList) {
  TcxCustomDataController* c = FDataController;
  const bool providerMode = c->IsProviderMode();
  if (providerMode) c->SaveKeys();
  rtl::ScopeExit restoreKeys([c, providerMode] {
    if (providerMode) c->RestoreKeys();
  });
  {
    // The scopes nest: the state lock is released first, then the full update ends, then the
    // nearest row gets the focus, and the saved keys are restored last.
    FullUpdateScope update(*c);
    c->LockStateInfo(true);
    rtl::ScopeExit unlock([c] { c->UnlockStateInfo(true); });
    DoDeleteRecords(AList);
    // The selected records are gone by now, so DeleteSelection's entries no longer stand for
    // anything.
    if (c->InDeleteSelection()) c->ClearSelection();
  }
  c->CheckNearestFocusRow();
}

void TcxCustomDataProvider::DeleteSelection() {
  TcxCustomDataController* c = FDataController;
  // A selected group row stands for all the records of its group; a record
  // selected on its own as well is deleted once (the list drops repeats).
  std::vector<int> records;
  const TcxCustomDataControllerInfo& info = *c->DataControllerInfo();
  const TcxDataSelection& selection = *info.Selection();
  records.reserve(static_cast<size_t>(selection.Count()));
  for (int i = 0; i < selection.Count(); ++i) {
    const TcxSelectionInfo& entry = selection.Items(i);
    // The level decides what RecordIndex means: from 0 up it is a record, below 0 it is the index
    // of a data group.
    if (entry.Level >= 0) {
      records.push_back(entry.RecordIndex);
      continue;
    }
    const TcxDataGroupInfo& group = info.GetDataGroup(entry.RecordIndex);
    // A group covers an inclusive range of list positions, not record indexes. Positions 4 to 6
    // are three records, each mapped to its own index.
    for (int p = group.BeginRecordListIndex; p <= group.EndRecordListIndex; ++p)
      records.push_back(info.GetInternalRecordIndex(p));
  }
  // DeleteRecords reads this flag to know that it should clear the selection. It is reset on every
  // way out.
  c->SetInDeleteSelection(true);
  rtl::ScopeExit done([c] { c->SetInDeleteSelection(false); });
  c->DeleteRecords(std::move(records));
}

// The controller's side of editing is in cxCustomData_edit.cpp.

// --- readers ---------------------------------------------------------------------------------------------
namespace {
// Gives nullptr both for a missing def and for one linked to something other than a field, so
// callers need a single test.
TcxCustomDataField* fieldOf(TcxValueDef* AValueDef) {
  return AValueDef ? dynamic_cast<TcxCustomDataField*>(AValueDef->GetLinkObject()) : nullptr;
}
}  // namespace

bool IsValueDefInternal(TcxValueDef* AValueDef) {
  TcxCustomDataField* field = fieldOf(AValueDef);
  return field != nullptr && field->IsValueDefInternal();
}

String TcxValueDefRecordReader::GetDisplayText(TcxValueDef* AValueDef) {
  TcxCustomDataField* field = fieldOf(AValueDef);
  // Internal fields show no text, although GetValue below still returns their values.
  if (field == nullptr || field->IsInternal()) return String();
  return FDataController->GetInternalDisplayText(FRecordIndex, field);
}

Variant TcxValueDefRecordReader::GetValue(TcxValueDef* AValueDef) {
  TcxCustomDataField* field = fieldOf(AValueDef);
  return field ? FDataController->GetInternalValue(FRecordIndex, field) : rtl::Null();
}

bool TcxValueDefRecordReader::IsInternal(TcxValueDef* AValueDef) { return IsValueDefInternal(AValueDef); }

Variant TcxValueDefUnboundReader::GetValue(TcxValueDef* AValueDef) {
  // An internal def stands in for another def, so the lookup uses the one it wraps.
  if (auto* internal = dynamic_cast<TcxInternalValueDef*>(AValueDef)) AValueDef = internal->GetValueDef();
  const auto it = std::find(FItems.begin(), FItems.end(), AValueDef);
  if (it == FItems.end()) return rtl::Null();
  const size_t index = static_cast<size_t>(it - FItems.begin());
  // The value list can be shorter than FItems after Truncate and can hold empty slots; both read
  // as Null.
  if (index >= FValues.size() || !FValues[index]) return rtl::Null();
  return *FValues[index];
}

bool TcxValueDefUnboundReader::IsInternal(TcxValueDef* AValueDef) { return IsValueDefInternal(AValueDef); }

void TcxValueDefUnboundReader::SetValue(TcxValueDef* AValueDef, const Variant& AValue) {
  auto it = std::find(FItems.begin(), FItems.end(), AValueDef);
  // A def keeps the position it gets here: FItems and FValues are parallel, with the value at the
  // same index as its def.
  if (it == FItems.end()) it = FItems.insert(FItems.end(), AValueDef);
  const size_t index = static_cast<size_t>(it - FItems.begin());
  // New slots start as null pointers, and a Variant is allocated only for the one being written. A
  // later write to the same def reuses it.
  if (FValues.size() < FItems.size()) FValues.resize(FItems.size());
  if (!FValues[index]) FValues[index] = std::make_unique<Variant>();
  *FValues[index] = AValue;
}

// Drops values from the end but leaves FItems alone, so the defs keep their positions. After
// Truncate(2) on four values, the third and fourth defs read Null until they are set again. A
// larger count changes nothing.
void TcxValueDefUnboundReader::Truncate(int ACount) {
  if (ACount < 0) ACount = 0;
  if (FValues.size() > static_cast<size_t>(ACount)) FValues.resize(static_cast<size_t>(ACount));
}

}  // namespace data
