// The controller's side of editing, deleting, navigation, the bookmark, the
// selection API and the saved-keys bracket. The provider runs the edit state
// machine; the controller decides what the view may do and keeps the focus,
// the bookmark and the selection consistent around it.
#include <algorithm>
#include <utility>
#include <vector>

#include "lib/data/cxCustomData.h"
#include "lib/data/cxCustomData_scopes.h"
#include "lib/data/cxDataSelection.h"
#include "lib/data/cxDataStrs.h"
#include "lib/data/cxDataSummary.h"
#include "platform/rtl/scoped.h"

namespace data {

using rtl::Variant;

namespace {

// Being noreturn, it lets callers such as IsRowSelected test the row and then go straight on with
// a valid one.
[[noreturn]] void editRowRangeError() {
  TcxCustomDataController::InvalidOperation(core::cxGetResourceString(&cxSDataRowIndexError));
}

}  // namespace

// --- edit state and operations ---------------------------------------------------------------------
TcxDataControllerEditState TcxCustomDataController::GetEditState() const {
  TcxDataControllerEditState state;
  // Inserting is tested first, so a provider that reports both states gives dceInsert alone and
  // the two flags exclude each other. The changing and modified flags are added only on top of one
  // of them: a modified insert gives dceInsert and dceModified, an idle provider an empty set.
  if (FProvider->IsInserting())
    state += dceInsert;
  else if (FProvider->IsEditing())
    state += dceEdit;
  else
    return state;
  if (FProvider->IsChanging()) state += dceChanging;
  if (FProvider->IsModified()) state += dceModified;
  return state;
}

TcxDataControllerEditOperations TcxCustomDataController::GetEditOperations() const {
  TcxDataControllerEditOperations result;
  if (FProvider->CanAppend()) result += dceoAppend;
  if (FProvider->CanDelete()) result += dceoDelete;
  if (FProvider->CanModify()) result += dceoEdit;
  if (FProvider->CanInsert()) result += dceoInsert;
  // Showing an editor is held back in one case: the provider has a data source and is not in sync
  // mode. A provider without a data source gets dceoShowEdit whatever the sync mode is.
  if (!(FProvider->IsDataSource() && !FProvider->IsSyncMode())) result += dceoShowEdit;
  return result;
}

bool TcxCustomDataController::IsEditing() const {
  const TcxDataControllerEditState state = GetEditState();
  // An insert counts as editing only when the provider reports IsEditing as well; dceInsert in the
  // state is not enough.
  return FProvider->IsEditing() && (state.contains(dceInsert) || state.contains(dceEdit));
}

// Gives the record under edit or, when there is none, the one an edit would start on.
// CanInitEditing, GetEditValue and SetEditValue rely on this to work before the provider has
// entered its edit state.
int TcxCustomDataController::GetEditingRecordIndex() const {
  const int editing = FProvider->EditingRecordIndex();
  return editing != cxNullEditingRecordIndex ? editing : CalcEditingRecordIndex();
}

int TcxCustomDataController::CalcEditingRecordIndex() const {
  // The new-item row has to be tested first: SetNewItemRowFocused moves the row focus to -1 before
  // it sets the flag, so the row test below would answer that there is no record.
  if (FNewItemRowFocused) return const_cast<TcxCustomDataController*>(this)->GetNewItemRecordIndex();
  const int row = GetFocusedRowIndex();
  if (row == -1) return cxNullEditingRecordIndex;
  return GetRowInfo(row).RecordIndex;
}

void TcxCustomDataController::CheckEditingRecordIndex(int ARecordIndex) {
  const int editing = FProvider->EditingRecordIndex();
  if (editing == cxNullEditingRecordIndex) return;
  // An edit is dropped when its record lies at or after ARecordIndex, or past the end. With
  // ARecordIndex 3 an edit of record 5 is reset and one of record 2 stays; with -1 just the record
  // count matters. A negative editing index passes both tests and is kept.
  if ((ARecordIndex >= 0 && editing >= ARecordIndex) || editing >= GetRecordCount()) FProvider->ResetEditing();
}

// --- edit operations -------------------------------------------------------------------------------
void TcxCustomDataController::Edit() {
  // A provider that refuses makes this a silent no-op. Insert and Append behave the same way, so
  // callers that need to know must ask GetEditOperations.
  if (FProvider->CanModify()) FProvider->Edit();
}

void TcxCustomDataController::Insert() {
  if (FProvider->CanInsert()) FProvider->Insert();
}

void TcxCustomDataController::Append() {
  if (FProvider->CanAppend()) FProvider->Append();
}

void TcxCustomDataController::Post(bool AForcePost) {
  // A posted record may no longer pass the filter: the pass that drops it
  // re-checks the focus.
  SetCheckFocusingAfterFilterNeeded();
  // An after-post handler may free the controller: the link tells whether
  // there is still a provider to reset.
  TcxDataListenerLink* link = AddListenerLink();
  // Runs on every way out, a throwing Post included. The lambda captures the link and not this,
  // because the controller may be gone by then.
  rtl::ScopeExit forget([link] {
    if (TcxCustomDataController* controller = link->Ref) controller->FProvider->SetInsertedRecordIndex(-1);
    RemoveListenerLink(link);
  });
  if (FProvider->IsEditing()) FProvider->Post(AForcePost);
}

void TcxCustomDataController::Cancel() {
  // A handler that calls Cancel again while the provider is cancelling returns here at once.
  if (FInCancel) return;
  rtl::ScopedValue<bool> inCancel(FInCancel, true);
  // The row is read before the cancel, which may take that row away.
  const int row = GetFocusedRowIndex();
  if (FProvider->IsEditing()) FProvider->Cancel();
  // A cancelled insert takes its row away: the focus stays at the same
  // place, or on the last row when that place has gone. A focus change that
  // is asking whether it may go on moves the focus itself.
  if (row == -1 || FNewItemRowFocused || FInCanFocusedRowChanging) return;
  // The list is brought up to date first, so that GetRowCount below counts the rows left after the
  // cancel.
  FDataControllerInfo->CheckUpdate();
  // With five rows and the focus on inserted row 4, four rows are left and min(4, 3) focuses row
  // 3. With no rows left the result is -1, no focus.
  ChangeFocusedRowIndex(std::min(row, GetRowCount() - 1));
}

bool TcxCustomDataController::CanInitEditing(int AItemIndex) {
  CheckItemRange(AItemIndex);
  TcxCustomDataField* field = GetItemField(AItemIndex);
  // An unbound field can be edited even when the provider refuses changes. It still has to pass
  // its own CanModify, and there must be a record to edit.
  if (!FProvider->CanModify() && !field->IsUnbound()) return false;
  if (!field->CanModify()) return false;
  const int record = GetEditingRecordIndex();
  if (record == cxNullEditingRecordIndex) return false;
  return FProvider->CanInitEditing(record);
}

void TcxCustomDataController::PostEditingData() { FProvider->PostEditingData(); }

Variant TcxCustomDataController::GetEditValue(int AItemIndex, TcxDataEditValueSource AEditValueSource) {
  CheckItemRange(AItemIndex);
  // The new-item row shows blanks until something is typed into it.
  if (FUseNewItemRowForEditing && FNewItemRowFocused && !FProvider->IsEditing()) return rtl::Null();
  return FProvider->GetEditValue(GetEditingRecordIndex(), GetItemField(AItemIndex), AEditValueSource);
}

bool TcxCustomDataController::SetEditValue(int AItemIndex, const Variant& AValue,
                                           TcxDataEditValueSource AEditValueSource) {
  if (!CanInitEditing(AItemIndex)) return false;
  const bool result =
      FProvider->SetEditValue(GetEditingRecordIndex(), GetItemField(AItemIndex), AValue, AEditValueSource);
  // A value that was refused does not trigger a post. The result is held in a local, so returning
  // it reads no member after Post, whose handlers may free the controller.
  if (result && IsImmediatePost()) {
    DoBeforeImmediatePost();
    Post(false);
  }
  return result;
}

void TcxCustomDataController::BeforeSorting() {
  if (IsEditing()) Post();
}

// The answer is yes in every case; the work is in the side effect. Without a data source, moving
// to a record other than the edited one posts the edit first, while staying on the edited record
// leaves it open.
bool TcxCustomDataController::CanFocusRecord(int ARecordIndex) {
  if (!FProvider->IsDataSource() && ARecordIndex != FProvider->EditingRecordIndex()) Post();
  return true;
}

void TcxCustomDataController::SetNewItemRowFocused(bool AValue) {
  if (FNewItemRowFocused == AValue) return;
  {
    // The inner block closes this scope before the insert below is considered. The flag is tested
    // again there, because what runs when the scope closes may have taken the focus off the row.
    UpdateScope update(*this);
    // Leaving the row ends what was typed into it (a focus change that
    // leaves it only resets the flag: ResetNewItemRowFocused).
    if (!AValue && !IsDestroying()) Post();
    // Taking the focus off the row asks first: the record edited there is
    // posted, and a row the focus cannot leave keeps it.
    if (AValue && !ChangeFocusedRowIndex(-1)) return;
    FNewItemRowFocused = AValue;
    if (AValue)
      FDataControllerInfo->FocusNewItemRecord(GetNewItemRecordIndex());
    else
      FDataControllerInfo->SetNewItemRowFocusingChanged();
  }
  // An insert that focuses the row itself is already under way.
  if (AValue && GetInsertOnNewItemRowFocusingSetting() && FNewItemRowFocused && !FProvider->IsInserting() &&
      FProvider->EditingRecordIndex() != FNewItemRecordIndex)
    Insert();
}

void TcxCustomDataController::SetUseNewItemRowForEditing(bool AValue) {
  if (FUseNewItemRowForEditing == AValue) return;
  // The edit and the selection are ended while the old mode is still in force, since GetEditValue
  // already answers by the flag that is about to change.
  Cancel();
  ClearSelection();
  FUseNewItemRowForEditing = AValue;
  Change({dccData});
}

void TcxCustomDataController::ResetNewItemRowFocused() {
  if (FNewItemRowFocused) FDataControllerInfo->SetNewItemRowFocusingChanged();
  FNewItemRowFocused = false;
}

void TcxCustomDataController::DoBeforeDelete(int ARecordIndex) {
  if (FOnBeforeDelete) FOnBeforeDelete(this, ARecordIndex);
}

void TcxCustomDataController::DoNewRecord(int ARecordIndex) {
  if (FOnNewRecord) FOnNewRecord(this, ARecordIndex);
}

// --- deleting ----------------------------------------------------------------------------------------
void TcxCustomDataController::DeleteFocused() {
  // A record still being inserted has not been posted, so deleting it means cancelling the insert.
  if (FProvider->IsInserting()) {
    Cancel();
    return;
  }
  const int row = GetFocusedRowIndex();
  if (row == -1 || !FProvider->CanDelete()) return;
  FProvider->BeginDeleting();
  // The scope exit pairs EndDeleting with BeginDeleting even when a deletion throws.
  rtl::ScopeExit end([this] { FProvider->EndDeleting(); });
  const TcxRowInfo info = GetRowInfo(row);
  const TcxCustomDataControllerInfo& list = *FDataControllerInfo;
  // Levels below the number of grouping fields are group rows: with two grouping fields, levels 0
  // and 1 are groups and level 2 is a record. Deleting a group row deletes its records.
  if (list.IsGrouped() && info.Level < static_cast<int>(list.GroupingFieldList().size())) {
    const TcxDataGroupInfo& group = list.GetDataGroup(info.GroupIndex);
    std::vector<int> records;
    // Both ends belong to the group, hence the plus one: 4 to 6 is three records. The indexes are
    // copied out before anything is deleted, because deleting changes the list they are read from.
    records.reserve(static_cast<size_t>(group.EndRecordListIndex - group.BeginRecordListIndex + 1));
    for (int i = group.BeginRecordListIndex; i <= group.EndRecordListIndex; ++i)
      records.push_back(list.GetInternalRecordIndex(i));
    DeleteRecords(std::move(records));
  } else {
    DeleteFocusedRecord();
  }
  ClearSelection();
}

void TcxCustomDataController::DeleteSelection() {
  if (GetSelectedCount() == 0 || !FProvider->CanDelete()) return;
  FProvider->BeginDeleting();
  rtl::ScopeExit end([this] { FProvider->EndDeleting(); });
  // In this mode the selection is just the focused row and is not kept in the selection list, so
  // the deletion goes by the focus.
  if (IsFocusedSelectedMode())
    DeleteFocusedRecord();
  else
    FProvider->DeleteSelection();
}

void TcxCustomDataController::DeleteFocusedRecord() {
  const int focused = GetFocusedRecordIndex();
  // The record to focus afterwards moves up with the deletion.
  if (FNearestRecordIndex != -1 && FNearestRecordIndex >= focused) --FNearestRecordIndex;
  bool done = false;
  // If the provider throws, done is still false and the focus is aimed back at the record that had
  // it before.
  rtl::ScopeExit failed([this, &done, focused] {
    if (!done) FNearestRecordIndex = focused;
  });
  FProvider->Delete();
  done = true;
}

void TcxCustomDataController::DeleteRecords(std::vector<int> AList) {
  // The counting below needs ascending order without duplicates: a record listed twice would move
  // the nearest index up twice.
  std::sort(AList.begin(), AList.end());
  AList.erase(std::unique(AList.begin(), AList.end()), AList.end());
  const int focused = GetFocusedRecordIndex();
  if (FNearestRecordIndex != -1) {
    // Counts the deleted records at or before the nearest one. For the list 2, 4, 9 and nearest
    // record 5 that is two, so the record is found at index 3 afterwards.
    const auto atOrBefore = std::upper_bound(AList.begin(), AList.end(), FNearestRecordIndex) - AList.begin();
    FNearestRecordIndex -= static_cast<int>(atOrBefore);
  }
  bool done = false;
  rtl::ScopeExit failed([this, &done, focused] {
    if (!done) FNearestRecordIndex = focused;
  });
  FProvider->DeleteRecords(AList);
  done = true;
}

// ASortedList must be ascending, since only its two ends are tested against the record range. A
// handler on either delete event rules the batch out, because it may look at the records between
// one deletion and the next.
bool TcxCustomDataController::CanDeleteRecordsAtOnce(const std::vector<int>& ASortedList) const {
  if (ASortedList.size() < 2 || IsProviderMode() || IsSmartLoad()) return false;
  if (FOnBeforeDelete || FOnAfterDelete) return false;
  return ASortedList.front() >= 0 && ASortedList.back() < GetRecordCount();
}

bool TcxCustomDataController::CanReadSourceOnceWhileDeleting() const {
  return IsProviderMode() && !FOnBeforeDelete && !FOnAfterDelete;
}

void TcxCustomDataController::DeleteRecordsAtOnce(const std::vector<int>& ASortedList) {
  // What deleting the records one by one from the last would do, in order.
  for (auto it = ASortedList.rbegin(); it != ASortedList.rend(); ++it) DoBeforeDelete(*it);
  const int editing = FProvider->EditingRecordIndex();
  // The edit mark is taken off before the storage loses the record, so that it never points at the
  // record that moves into its place.
  if (std::binary_search(ASortedList.begin(), ASortedList.end(), editing))
    FProvider->SetEditingRecordIndex(cxNullEditingRecordIndex);
  // The expanded groups have to be saved while the records still have their old indexes.
  FDataControllerInfo->SaveExpandingBeforeChange();
  FDataStorage->DeleteRecords(ASortedList);
  // Going from the highest index down keeps the smaller ones in the list valid. When 2 and 5 are
  // deleted, a tracked index 7 becomes 6 and then 5.
  for (auto it = ASortedList.rbegin(); it != ASortedList.rend(); ++it) {
    FProvider->RecordsMoved(*it, -1);
    CorrectAfterDelete(*it);
  }
  const bool bookmarkDeleted = std::binary_search(ASortedList.begin(), ASortedList.end(), FBookmarkRecordIndex);
  CheckSelectedCount(bookmarkDeleted ? FBookmarkRecordIndex : ASortedList.back());
  DataChanged(dcDeleted, -1, -1);
  // The data change is announced once for the whole batch, but the after-delete notification
  // follows once for each record.
  for (size_t i = 0; i < ASortedList.size(); ++i) DoAfterDelete();
}

void TcxCustomDataController::CheckNearestFocusRow() {
  // The record list is rebuilt first, so that the record has its row.
  FDataControllerInfo->CheckUpdate();
  // Without a nearest record the last row gets the focus, but only when no update is pending,
  // nothing is focused and there are rows. A nearest index outside the records leaves the focus
  // alone.
  if (FNearestRecordIndex == -1) {
    if (GetLockCount() == 0 && GetFocusedRecordIndex() == -1 && GetRowCount() > 0)
      ChangeFocusedRowIndex(GetRowCount() - 1);
  } else if (FNearestRecordIndex >= 0 && FNearestRecordIndex < GetRecordCount()) {
    ChangeFocusedRecordIndex(FNearestRecordIndex);
  }
}

// --- navigation --------------------------------------------------------------------------------------
void TcxCustomDataController::moveFocusTo(int ARowIndex) {
  // Past the last row means the last row; nothing at all means no focus.
  ChangeFocusedRowIndex(std::max(-1, std::min(ARowIndex, GetRowCount() - 1)));
}

void TcxCustomDataController::GotoFirst() {
  // In grid mode the provider moves and the focus is not set here; otherwise the focus moves over
  // the controller's own rows. The other navigation methods split the same way.
  if (IsGridMode())
    FProvider->First();
  else
    moveFocusTo(0);
}

void TcxCustomDataController::GotoLast() {
  if (IsGridMode())
    FProvider->Last();
  else
    moveFocusTo(GetRowCount() - 1);
}

void TcxCustomDataController::GotoNext() {
  if (IsGridMode())
    FProvider->Next();
  else
    moveFocusTo(GetFocusedRowIndex() + 1);
}

// Without the max, going back from row 0 would ask for row -1, which means no focus. From row 0,
// or with nothing focused, the focus lands on row 0.
void TcxCustomDataController::GotoPrev() {
  if (IsGridMode())
    FProvider->Prev();
  else
    moveFocusTo(std::max(0, GetFocusedRowIndex() - 1));
}

// From row 3 of 20, a distance of -10 ends on row 0 and a distance of 30 on row 19: the lower end
// is limited here, the upper one in moveFocusTo.
void TcxCustomDataController::MoveBy(int ADistance) {
  if (IsGridMode())
    FProvider->MoveBy(ADistance);
  else
    moveFocusTo(std::max(0, GetFocusedRowIndex() + ADistance));
}

void TcxCustomDataController::Scroll(int ADistance) {
  if (IsGridMode()) FProvider->Scroll(ADistance);
}

bool TcxCustomDataController::IsBOF() const {
  if (IsGridMode()) return FProvider->IsBOF();
  // An empty list is at its beginning and at its end at once. Rows without a focused one are at
  // neither.
  return GetRowCount() == 0 || GetFocusedRowIndex() == 0;
}

bool TcxCustomDataController::IsEOF() const {
  if (IsGridMode()) return FProvider->IsEOF();
  return GetRowCount() == 0 || GetFocusedRowIndex() == GetRowCount() - 1;
}

void TcxCustomDataController::SaveDataSetPos() { FProvider->SavePos(); }
void TcxCustomDataController::RestoreDataSetPos() { FProvider->RestorePos(); }

bool TcxCustomDataController::FocusSelectedRow(int AIndex) {
  const int row = GetSelectedRowIndex(AIndex);
  if (row < 0) return false;
  ChangeFocusedRowIndex(row);
  // The focus change can be turned down, so the answer is read back instead of assumed.
  return GetFocusedRowIndex() == row;
}

// --- the bookmark ------------------------------------------------------------------------------------
void TcxCustomDataController::SaveBookmark() {
  // With no focused record, -1 is saved, the same value that clearing the bookmark writes.
  if (GetFocusedRecordIndex() == FBookmarkRecordIndex) return;
  InternalSaveBookmark();
  Change({dccBookmark});
}

void TcxCustomDataController::ClearBookmark() {
  // Availability is read before and after, so that clearing a bookmark that was not available
  // sends no change.
  const bool available = IsBookmarkAvailable();
  InternalClearBookmark();
  if (available != IsBookmarkAvailable()) Change({dccBookmark});
}

void TcxCustomDataController::GotoBookmark() {
  if (IsBookmarkAvailable()) InternalGotoBookmark();
}

bool TcxCustomDataController::IsBookmarkRow(int ARowIndex) const {
  return IsBookmarkAvailable() && GetRowInfo(ARowIndex).RecordIndex == FBookmarkRecordIndex;
}

void TcxCustomDataController::CheckBookmarkValid(int ADeletedRecordIndex) {
  if (!IsBookmarkAvailable() || InternalCheckBookmark(ADeletedRecordIndex)) return;
  InternalClearBookmark();
  Change({dccBookmark});
}

bool TcxCustomDataController::InternalCheckBookmark(int ADeletedRecordIndex) {
  // This has to come before the range test: after a deletion the next record may have taken the
  // same index, and the range alone would not show that the marked one is gone. The last test
  // drops a bookmark whose record has been filtered out.
  if (ADeletedRecordIndex != -1 && ADeletedRecordIndex == FBookmarkRecordIndex) return false;
  if (FBookmarkRecordIndex < 0 || FBookmarkRecordIndex >= GetRecordCount()) return false;
  return FDataControllerInfo->GetFilteredIndexByRecordIndex(FBookmarkRecordIndex) != -1;
}

void TcxCustomDataController::InternalSaveBookmark() { FBookmarkRecordIndex = GetFocusedRecordIndex(); }
void TcxCustomDataController::InternalClearBookmark() { FBookmarkRecordIndex = -1; }
void TcxCustomDataController::InternalGotoBookmark() { ChangeFocusedRecordIndex(FBookmarkRecordIndex); }

// --- the selection API -------------------------------------------------------------------------------
void TcxCustomDataController::SetMultiSelect(bool AValue) {
  if (FMultiSelect == AValue) return;
  FMultiSelect = AValue;
  // Set in both directions, so that on the way back to single selection the focused row counts as
  // selected.
  FFocusedSelected = true;
  {
    UpdateScope update(*this);
    if (!AValue)
      ClearSelection();
    else if (GetFocusedRowIndex() != -1)
      ChangeRowSelection(GetFocusedRowIndex(), true);
  }
  // A summary over the selected records now covers other records.
  if (TcxDataSummary* summary = SummaryIfCreated()) {
    const TcxSummaryOptions options = summary->Options();
    if (options.contains(soSelectedRecords) || options.contains(soMultipleSelectedRecords)) SummaryChanged(false);
  }
}

// In focused-selected mode the selection is not stored as a list: it is the focused row or
// nothing, by FFocusedSelected. The other queries below make the same split.
int TcxCustomDataController::GetSelectedCount() const {
  if (IsFocusedSelectedMode()) return FFocusedSelected && GetFocusedRowIndex() != -1 ? 1 : 0;
  return FDataControllerInfo->GetSelectedCount();
}

int TcxCustomDataController::GetSelectedRowIndex(int AIndex) const {
  if (IsFocusedSelectedMode()) return AIndex == 0 && FFocusedSelected ? GetFocusedRowIndex() : -1;
  return FDataControllerInfo->GetSelectedRowIndex(AIndex);
}

bool TcxCustomDataController::IsRowSelected(int ARowIndex) const {
  // Here an index outside the rows is just not selected; with a real selection list it raises the
  // range error.
  if (IsFocusedSelectedMode()) return FFocusedSelected && ARowIndex != -1 && ARowIndex == GetFocusedRowIndex();
  if (ARowIndex < 0 || ARowIndex >= GetRowCount()) editRowRangeError();
  return FDataControllerInfo->IsRowSelected(ARowIndex);
}

void TcxCustomDataController::ChangeRowSelection(int ARowIndex, bool ASelection) {
  if (IsFocusedSelectedMode()) return;
  FDataControllerInfo->ChangeRowSelection(ARowIndex, ASelection);
}

void TcxCustomDataController::ClearSelectionAnchor() { FDataControllerInfo->Selection()->ClearAnchor(); }

int TcxCustomDataController::GetSelectionAnchorRowIndex() const {
  return FDataControllerInfo->Selection()->AnchorRowIndex();
}

// The anchor must be an existing row, so -1 is an error here; ClearSelectionAnchor takes the
// anchor away.
void TcxCustomDataController::SetSelectionAnchor(int ARowIndex) {
  if (ARowIndex < 0 || ARowIndex >= GetRowCount()) editRowRangeError();
  FDataControllerInfo->Selection()->SetAnchorRowIndex(ARowIndex);
}

// The ends may come in either order and are both included: 7 and 4 select rows 4 to 7. Rows
// already selected stay selected.
void TcxCustomDataController::SelectRows(int AStartRowIndex, int AEndRowIndex) {
  if (IsFocusedSelectedMode()) return;
  if (AStartRowIndex > AEndRowIndex) std::swap(AStartRowIndex, AEndRowIndex);
  UpdateScope update(*this);
  for (int row = AStartRowIndex; row <= AEndRowIndex; ++row) ChangeRowSelection(row, true);
}

void TcxCustomDataController::SelectAll() {
  if (GetRowCount() > 0) SelectRows(0, GetRowCount() - 1);
}

void TcxCustomDataController::SelectFromAnchor(int ARowIndex, bool AKeepSelection) {
  if (!IsSelectionAnchorExist()) return;
  UpdateScope update(*this);
  if (!AKeepSelection) ClearSelection();
  SelectRows(GetSelectionAnchorRowIndex(), ARowIndex);
}

void TcxCustomDataController::SyncSelectionFocusedRecord() {
  const int row = GetFocusedRowIndex();
  if (row == -1) {
    ClearSelection();
    return;
  }
  // The anchor goes first, since SelectFromAnchor does nothing without one. A range from the row
  // to itself then leaves that single row selected.
  SetSelectionAnchor(row);
  SelectFromAnchor(row, false);
}

void TcxCustomDataController::SyncSelected(bool ASelected) {
  if (!IsFocusedSelectedMode() || ASelected == FFocusedSelected) return;
  // The flag changes even with no focused row, and so applies to the next one; only the
  // notification needs a row.
  FFocusedSelected = ASelected;
  const int row = GetFocusedRowIndex();
  if (row == -1) return;
  // The view repaints the focused row: it was (or now is) the one selected row.
  FPrevSelectionChangedInfo.SelectedCount = 1;
  FPrevSelectionChangedInfo.RowIndex = row;
  Change({dccSelection});
}

void TcxCustomDataController::CheckFocusedSelected() {
  if (IsFocusedSelectedMode()) return;
  UpdateScope update(*this);
  ClearSelection();
  if (GetFocusedRowIndex() != -1) ChangeRowSelection(GetFocusedRowIndex(), true);
}

void TcxCustomDataController::CheckSelectedCount(int ADeletedRecordIndex) {
  // Must run after the record count has changed, because the bookmark is checked against the new
  // count.
  FDataControllerInfo->TruncateSelection();
  CheckBookmarkValid(ADeletedRecordIndex);
}

// --- saved keys --------------------------------------------------------------------------------------
void TcxCustomDataController::SaveKeys() {
  // Calls may be nested: just the outermost one saves. The full update it opens stays open until
  // the matching RestoreKeys.
  if (FSaveObjectLockCount++ != 0) return;
  BeginFullUpdate();
  FSaveObject = std::make_unique<TcxSaveObject>();
  FSaveObject->Save(this);
}

void TcxCustomDataController::RestoreKeys() {
  if (--FSaveObjectLockCount != 0) return;
  // Closes the full update that SaveKeys opened, even when restoring throws.
  rtl::ScopeExit end([this] { EndFullUpdate(); });
  // The saved keys are moved out first, so the member is already empty while they are being
  // restored.
  std::unique_ptr<TcxSaveObject> saved = std::move(FSaveObject);
  if (saved) saved->Restore(this);
}

}  // namespace data
