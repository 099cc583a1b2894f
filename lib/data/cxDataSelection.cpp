// The row selection, the record list's upkeep of it across rebuilds, and
// the saved keys.
#include "lib/data/cxDataSelection.h"

#include <algorithm>
#include <utility>

#include "lib/data/cxCustomData.h"
#include "lib/data/cxDataStrs.h"
#include "platform/rtl/except.h"
#include "platform/rtl/format.h"
#include "platform/rtl/ustring.h"

namespace data {

using rtl::Variant;

namespace {

[[noreturn]] void selectionListCountError(int AIndex) {
  throw rtl::EListError(u"List count out of bounds (" + rtl::IntToStr(AIndex) + u")");
}

[[noreturn]] void selectionRowRangeError() {
  TcxCustomDataController::InvalidOperation(core::cxGetResourceString(&cxSDataRowIndexError));
}

}  // namespace

// --- the selection object ------------------------------------------------------------------------
TcxDataSelection::~TcxDataSelection() {
  // The handler is dropped first so that nothing run during destruction can call back into the
  // record list that installed it.
  OnChanged = nullptr;
  // Called from a destructor, this binds to this class's own version, because the derived part of
  // the object is already gone.
  InternalClear();
}

// Neither order nor duplicates are checked. The list stays ordered by row only if AIndex is the
// position FindByRowIndex gave for ARowIndex, or if Sort runs afterwards.
void TcxDataSelection::InternalAdd(int AIndex, int ARowIndex, int ALevel, int ARecordIndex) {
  const TcxSelectionInfo entry{ALevel, ARecordIndex, ARowIndex};
  // -1 means append. Any other value must lie in 0..Count(), since it becomes an iterator offset
  // without a test.
  if (AIndex == -1)
    FItems.push_back(entry);
  else
    FItems.insert(FItems.begin() + AIndex, entry);
}

// The anchor survives this, which is the difference between Clear and ClearAll. The field pointers
// are only forgotten, not freed.
void TcxDataSelection::InternalClear() {
  ClearFields();
  FItems.clear();
}

void TcxDataSelection::InternalDelete(int AIndex) {
  // An anchor on the deleted row would point at a row that is no longer selected, so it goes with
  // the entry. The test must come before the erase, while the entry can still be read.
  if (FItems.at(static_cast<size_t>(AIndex)).RowIndex == FAnchorRowIndex) ClearAnchor();
  FItems.erase(FItems.begin() + AIndex);
}

// Growing from 2 to 4 appends entries for rows 2 and 3 with records 2 and 3. Nobody is notified,
// so a caller that needs the change announced must do it itself.
void TcxDataSelection::SetInternalCount(int ACount) {
  // A negative count empties the list.
  ACount = std::max(0, ACount);
  while (Count() > ACount) InternalDelete(Count() - 1);
  while (Count() < ACount) InternalAdd(-1, Count(), 0, Count());
}

void TcxDataSelection::Add(int AIndex, int ARowIndex, int ALevel, int ARecordIndex) {
  InternalAdd(AIndex, ARowIndex, ALevel, ARecordIndex);
  Changed();
}

void TcxDataSelection::Clear() {
  InternalClear();
  Changed();
}

void TcxDataSelection::ClearAll() {
  ClearAnchor();
  InternalClear();
  Changed();
}

// The index is checked here so that a caller gets the list error with the index in it, before the
// entry or the anchor is touched.
void TcxDataSelection::Delete(int AIndex) {
  if (AIndex < 0 || AIndex >= Count()) selectionListCountError(AIndex);
  InternalDelete(AIndex);
  Changed();
}

// Binary search, valid only while the entries are ordered by RowIndex. With rows 2, 5 and 9
// selected, row 5 gives true and index 1, while row 6 gives false and index 2, the place to insert
// it.
bool TcxDataSelection::FindByRowIndex(int ARowIndex, int& AIndex) const {
  const auto it = std::lower_bound(FItems.begin(), FItems.end(), ARowIndex,
                                   [](const TcxSelectionInfo& e, int row) { return e.RowIndex < row; });
  AIndex = static_cast<int>(it - FItems.begin());
  // The lower bound may be the next larger row, so equality has to be tested as well.
  return it != FItems.end() && it->RowIndex == ARowIndex;
}

// A linear scan, because the list is ordered by row and not by group. The Level test is needed
// since group rows and data rows share the RecordIndex field, so group 3 and record 3 would
// otherwise be mixed up.
int TcxDataSelection::FindByGroupIndex(int ADataGroupIndex) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].Level < 0 && FItems[i].RecordIndex == ADataGroupIndex) return static_cast<int>(i);
  return -1;
}

int TcxDataSelection::FindByRecordIndex(int ARecordIndex) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].Level >= 0 && FItems[i].RecordIndex == ARecordIndex) return static_cast<int>(i);
  return -1;
}

// Goes through the virtual FindByRowIndex, so a descendant that finds rows in another way is
// respected here too.
bool TcxDataSelection::IsRowSelected(int ARowIndex) const {
  int index = 0;
  return FindByRowIndex(ARowIndex, index);
}

// Binary search depends on this order, so it must run after row indexes were rewritten in place
// and before the next lookup by row.
void TcxDataSelection::Sort() {
  std::stable_sort(FItems.begin(), FItems.end(),
                   [](const TcxSelectionInfo& a, const TcxSelectionInfo& b) { return a.RowIndex < b.RowIndex; });
}

template <class Pred>
int TcxDataSelection::removeIf(Pred APred, bool ANotify) {
  // Kept entries slide down over the removed ones in one pass: kept is the next place to write, i
  // the next entry to read. Removing the entries at 1 and 3 of five copies 2 to 1 and 4 to 2, then
  // cuts the list to 3.
  size_t kept = 0;
  int removed = 0;
  for (size_t i = 0; i < FItems.size(); ++i) {
    if (APred(FItems[i])) {
      // Runs after the predicate, which may edit the entry. RecalcSelection therefore writes a new
      // RowIndex only for entries it keeps, so this compares the old row.
      if (FItems[i].RowIndex == FAnchorRowIndex) ClearAnchor();
      ++removed;
      continue;
    }
    if (kept != i) FItems[kept] = FItems[i];
    ++kept;
  }
  FItems.resize(kept);
  // The handler runs only once the list is complete again, so every one of these calls sees the
  // final selection.
  if (ANotify)
    for (int i = 0; i < removed; ++i) Changed();
  return removed;
}

void TcxDataSelection::CheckAfterFiltering() {
  // Grid mode: the entries stand for dataset bookmarks, not for records.
  if (FDataController->IsGridMode()) return;
  const TcxCustomDataControllerInfo* info = FDataController->DataControllerInfo();
  // Group rows are left alone, as the filter lookup takes a record index and their RecordIndex
  // holds a group.
  removeIf(
      [info](const TcxSelectionInfo& e) {
        return e.Level >= 0 && info->GetFilteredIndexByRecordIndex(e.RecordIndex) == -1;
      },
      true);
}

// --- the record list's selection ----------------------------------------------------------------------
std::unique_ptr<TcxDataSelection> TcxCustomDataControllerInfo::createSelection() {
  // The provider is made first and is of the controller's own kind.
  TcxCustomDataProvider* provider = FDataController->Provider();
  std::unique_ptr<TcxDataSelection> selection = provider != nullptr ? provider->CreateDataSelection()
                                                                    : std::make_unique<TcxDataSelection>(FDataController);
  // The handler holds a plain pointer to this record list, so the selection must not notify after
  // the list is gone.
  selection->OnChanged = [this] { SelectionChanged(); };
  return selection;
}

std::unique_ptr<TcxDataSelection> TcxCustomDataProvider::CreateDataSelection() {
  return std::make_unique<TcxDataSelection>(FDataController);
}

// Calls AProc with row and row info, either for all rows or only for the selected ones. The row
// count is read again at each step, so a procedure that removes rows does not lead the walk past
// the end.
void TcxCustomDataController::ForEachRow(bool ASelectedOnly, const TcxDataControllerEachRowProc& AProc) {
  if (!ASelectedOnly) {
    for (int row = 0; row < GetRowCount(); ++row) AProc(row, GetRowInfo(row));
    return;
  }
  // Without multi-select the focused row is the selection (see
  // IsFocusedSelectedMode); the selection list holds nothing then.
  if (IsFocusedSelectedMode()) {
    if (GetSelectedCount() != 0) {
      const int row = GetSelectedRowIndex(0);
      // The selected row index is not taken on trust: one outside the current rows is skipped
      // without an error.
      if (row >= 0 && row < GetRowCount()) AProc(row, GetRowInfo(row));
    }
    return;
  }
  // A copy: the procedure may change the selection it is walking.
  const TcxDataSelection& selection = *FDataControllerInfo->Selection();
  std::vector<int> rows;
  rows.reserve(static_cast<size_t>(selection.Count()));
  for (int i = 0; i < selection.Count(); ++i) rows.push_back(selection.Items(i).RowIndex);
  // The rows were copied before the first call, so each is checked against the count as it is now.
  for (int row : rows)
    if (row >= 0 && row < GetRowCount()) AProc(row, GetRowInfo(row));
}

// Handler of the selection's OnChanged. The change is recorded before CheckUpdate so that an
// update started there already finds it.
void TcxCustomDataControllerInfo::SelectionChanged() {
  // Summaries over the selected records join here once they exist.
  FChanges += dcicSelection;
  CheckUpdate();
}

bool TcxCustomDataControllerInfo::IsRowSelected(int ARowIndex) const { return FSelection->IsRowSelected(ARowIndex); }

// Only a real change reaches the selection and notifies. Selecting a selected row, or deselecting
// one that is not selected, does nothing, and a row the controller refuses in CanSelectRow is
// skipped silently.
void TcxCustomDataControllerInfo::ChangeRowSelection(int ARowIndex, bool ASelection) {
  if (ARowIndex < 0 || ARowIndex >= GetRowCount()) selectionRowRangeError();
  int index = 0;
  // On a miss, index is the insert position, which the Add calls below use to keep the row order
  // without sorting.
  const bool selected = FSelection->FindByRowIndex(ARowIndex, index);
  if (selected && !ASelection) {
    FSelection->Delete(index);
  } else if (!selected && ASelection && FDataController->CanSelectRow(ARowIndex)) {
    // In a grouped list a value of 0 or more in FRows marks a group row and is its group index. It
    // is stored with Level -1. A data row gets the number of grouping fields as its level, so 2
    // when grouped by two fields.
    if (IsGrouped() && FRows[static_cast<size_t>(ARowIndex)] >= 0)
      FSelection->Add(index, ARowIndex, -1, FRows[static_cast<size_t>(ARowIndex)]);
    else
      FSelection->Add(index, ARowIndex, static_cast<int>(FGroupingFieldList.size()), recordAtRow(ARowIndex));
  }
}

void TcxCustomDataControllerInfo::ClearSelection() {
  // An empty selection causes no notification and so no update.
  if (FSelection->Count() == 0) return;
  FSelection->Clear();
}

// Drops entries whose record index is past the end after the record count fell. The early returns
// are the cases where another step looks after the entries.
void TcxCustomDataControllerInfo::TruncateSelection() {
  TcxDataSelection& selection = *FSelection;
  if (selection.Count() == 0) return;
  TcxCustomDataController& c = *FDataController;
  // Grid mode: the entries stand for dataset bookmarks, which the dataset
  // selection checks itself after each refresh of the window.
  if (c.IsGridMode()) return;
  const int records = c.GetRecordCount();
  if (records == 0) {
    // With no records left no entry can stay, group rows included, so the later exceptions are not
    // consulted.
    selection.Clear();
    return;
  }
  if (c.InDeleteSelection() && !c.IsDataLoading()) return;
  if (c.IsKeyNavigation() && !c.IsSmartRefresh() && !c.IsProviderMode()) return;
  // While keys are saved, the restore puts the entries back on their
  // records by position in this list: removing some now would shift it.
  if (c.IsKeyNavigation() && c.KeysSaved()) return;
  selection.removeIf([records](const TcxSelectionInfo& e) { return e.RecordIndex >= records; }, true);
}

// Brings the row indexes up to date with the current rows, using the record or group each entry
// remembers. What can be kept depends on which changes are pending in FChanges.
void TcxCustomDataControllerInfo::RecalcSelection() {
  TcxDataSelection& selection = *FSelection;
  if (selection.Count() == 0) return;
  // Grid mode: the selected records lie anywhere in the dataset, mostly
  // outside the window; their rows are found by bookmark when asked.
  if (FDataController->IsGridMode()) return;
  // After any of these three, the row order and the groups may both be new.
  const bool rebuilt = FChanges.contains(dcicLoad) || FChanges.contains(dcicSorting) ||
                       FChanges.contains(dcicGrouping);
  const int rows = GetRowCount();
  if (!rebuilt && !FChanges.contains(dcicExpanding)) {
    // The rows stayed where they were; only rows that are gone go.
    selection.removeIf([rows](const TcxSelectionInfo& e) { return e.RowIndex >= rows; }, true);
    return;
  }
  // Group indexes mean the same groups only while the list was not rebuilt;
  // a rebuilt list has new groups, restored by value through the expansion.
  std::vector<int> groupRows;
  // Maps a group index to its row. After a rebuild it stays empty, so every group entry below
  // fails the size test and is removed.
  if (IsGrouped() && !rebuilt) {
    groupRows.assign(FDataGroups.size(), -1);
    for (size_t r = 0; r < FRows.size(); ++r)
      if (FRows[r] >= 0) groupRows[static_cast<size_t>(FRows[r])] = static_cast<int>(r);
  }
  const int records = FDataController->GetRecordCount();
  const int dataLevel = static_cast<int>(FGroupingFieldList.size());
  bool moved = false;
  // The predicate does two jobs: it rewrites the entries that stay and picks those that have no
  // row any more.
  selection.removeIf(
      [&](TcxSelectionInfo& e) {
        int row = -1;
        if (e.Level < 0) {
          if (e.RecordIndex >= 0 && static_cast<size_t>(e.RecordIndex) < groupRows.size())
            row = groupRows[static_cast<size_t>(e.RecordIndex)];
        } else if (e.RecordIndex >= 0 && e.RecordIndex < records) {
          row = GetRowIndexByRecordIndex(e.RecordIndex);
          // The number of grouping fields may have changed since the row was selected.
          e.Level = dataLevel;
        }
        if (row < 0) return true;
        moved = moved || row != e.RowIndex;
        e.RowIndex = row;
        return false;
      },
      true);
  // If every kept row index is unchanged, the order still holds and no further selection change
  // needs recording.
  if (!moved) return;
  selection.Sort();
  FChanges += dcicSelection;
}

// --- saved keys ------------------------------------------------------------------------------------
TcxDetailKeyInfo::TcxDetailKeyInfo() = default;
TcxDetailKeyInfo::~TcxDetailKeyInfo() = default;

TcxKeys::~TcxKeys() {
  // The descendants' FreeKeyInfo is out of reach here; the owned objects
  // are freed all the same.
  for (TcxKeyInfo* info : FKeys) std::unique_ptr<TcxKeyInfo> owned(info);
  FKeys.clear();
}

// Deletes the object by letting the owner go out of scope. Descendants release their own parts
// first and then call this.
void TcxKeys::FreeKeyInfo(TcxKeyInfo* AKeyInfo) { std::unique_ptr<TcxKeyInfo> owned(AKeyInfo); }

// The list is emptied before the objects are freed, so FreeKeyInfo never runs while FKeys still
// holds a pointer to a freed object.
void TcxKeys::Clear() {
  std::vector<TcxKeyInfo*> keys;
  keys.swap(FKeys);
  FUsed.clear();
  for (TcxKeyInfo* info : keys) FreeKeyInfo(info);
}

void TcxKeys::Delete(int AIndex) {
  TcxKeyInfo* info = FKeys.at(static_cast<size_t>(AIndex));
  FKeys.erase(FKeys.begin() + AIndex);
  // FUsed runs parallel to FKeys by position, so both lose the same entry.
  if (static_cast<size_t>(AIndex) < FUsed.size()) FUsed.erase(FUsed.begin() + AIndex);
  FreeKeyInfo(info);
}

void TcxKeys::SetDataController(TcxCustomDataController* ADataController) {
  FDataController = ADataController;
  FKeyFields.clear();
  if (FDataController) FKeyFields = FDataController->GetKeyFields();
}

// Order matters: DoSave needs the controller and its key fields, the searches need sorted keys,
// and the used marks need the final count.
void TcxKeys::Save(TcxCustomDataController* ADataController) {
  Clear();
  SetDataController(ADataController);
  DoSave();
  // The sort is stable, so infos with equal keys stay in the order DoSave added them.
  std::stable_sort(FKeys.begin(), FKeys.end(),
                   [](const TcxKeyInfo* a, const TcxKeyInfo* b) { return CompareKeys(a, b) < 0; });
  resetUsed();
}

// The saved keys serve one restore and are cleared after it. With nothing saved, only the
// controller and key fields are refreshed.
void TcxKeys::Restore(TcxCustomDataController* ADataController) {
  SetDataController(ADataController);
  if (FKeys.empty()) return;
  resetUsed();
  DoRestore();
  Clear();
}

int TcxKeys::CompareKeys(const TcxKeyInfo* AInfo1, const TcxKeyInfo* AInfo2) {
  return VarCompare(AInfo1->Key, AInfo2->Key);
}

Variant TcxKeys::recordKey(int ARecordIndex) const {
  return FDataController->GetInternalRecordId(ARecordIndex, FKeyFields);
}

// Starts at the first equal key and steps over those already matched. With keys 4, 7, 7 and the
// first 7 used, a second record with key 7 gets index 2 and a third gets none, so duplicates pair
// off one to one.
bool TcxKeys::findUnused(const Variant& AKey, int& AIndex) const {
  auto it = std::lower_bound(FKeys.begin(), FKeys.end(), AKey,
                             [](const TcxKeyInfo* info, const Variant& key) { return VarCompare(info->Key, key) < 0; });
  for (; it != FKeys.end() && VarEquals((*it)->Key, AKey); ++it) {
    const size_t index = static_cast<size_t>(it - FKeys.begin());
    if (index < FUsed.size() && FUsed[index] != 0) continue;
    AIndex = static_cast<int>(index);
    return true;
  }
  AIndex = -1;
  return false;
}

bool TcxKeys::Find(int ARecordIndex, int& AIndex) const { return findUnused(recordKey(ARecordIndex), AIndex); }

void TcxSelectedKeys::DoSave() {
  TcxCustomDataController* c = DataController();
  TcxDataSelection* selection = c->DataControllerInfo()->Selection();
  const int records = c->GetRecordCount();
  for (int i = 0; i < selection->Count(); ++i) {
    const TcxSelectionInfo& entry = selection->Items(i);
    if (entry.Level < 0 || entry.RecordIndex < 0 || entry.RecordIndex >= records) continue;
    auto info = std::make_unique<TcxSelectedKeyInfo>();
    // The position in the selection is what links a key to its entry, so the selection must not
    // lose or reorder entries between save and restore.
    info->SelectedIndex = i;
    info->Key = recordKey(entry.RecordIndex);
    addKeyInfo(info.release());
  }
  // Selected group rows and expanded groups come back through the record
  // list's expansion restore, which saves its own group states.
}

// Walks the records as they are now and points each saved entry at the record that carries its
// key. Rows are not computed here; the change raised at the end asks for that.
void TcxSelectedKeys::DoRestore() {
  TcxCustomDataController* c = DataController();
  TcxDataSelection* selection = c->DataControllerInfo()->Selection();
  if (selection->Count() == 0) return;
  const int records = c->GetRecordCount();
  for (int i = 0; i < records; ++i) {
    int index = -1;
    if (!Find(i, index)) continue;
    const int position = static_cast<TcxSelectedKeyInfo*>(Items(index))->SelectedIndex;
    if (position >= 0 && position < selection->Count()) selection->Items(position).RecordIndex = i;
    markUsed(index);
  }
  // A key no record claimed belongs to a record that is gone. Its entry is only marked with -1
  // here, because removing it at once would shift the positions still to be visited.
  for (int k = 0; k < Count(); ++k) {
    if (isUsed(k)) continue;
    const int position = static_cast<TcxSelectedKeyInfo*>(Items(k))->SelectedIndex;
    if (position >= 0 && position < selection->Count()) selection->Items(position).RecordIndex = -1;
  }
  selection->removeIf([](const TcxSelectionInfo& e) { return e.RecordIndex == -1; }, true);
  // The entries have new records but old row indexes. An expanding change makes RecalcSelection
  // look the rows up again instead of only cutting off those past the end.
  c->DataControllerInfo()->Change({dcicExpanding});
}

// Details (master-detail relations) attach here: a controller without
// relations has no expanded detail rows to remember.
void TcxDetailKeys::DoSave() {}
void TcxDetailKeys::DoRestore() {}

void TcxDetailKeys::FreeKeyInfo(TcxKeyInfo* AKeyInfo) {
  // The saved state inside a detail info is released before the info itself.
  if (auto* detail = dynamic_cast<TcxDetailKeyInfo*>(AKeyInfo)) detail->SaveObject.reset();
  TcxKeys::FreeKeyInfo(AKeyInfo);
}

TcxSaveObject::TcxSaveObject()
    : FDetailKeys(std::make_unique<TcxDetailKeys>()), FSelectedKeys(std::make_unique<TcxSelectedKeys>()) {}

TcxSaveObject::~TcxSaveObject() = default;

void TcxSaveObject::Save(TcxCustomDataController* ADataController) {
  // Without key navigation nothing is saved, and Restore then only has the selected count checked.
  if (ADataController->IsDestroying() || !ADataController->IsKeyNavigation()) return;
  FDetailKeys->Save(ADataController);
  FSelectedKeys->Save(ADataController);
}

void TcxSaveObject::Restore(TcxCustomDataController* ADataController) {
  if (ADataController->IsKeyNavigation()) {
    FDetailKeys->Restore(ADataController);
    FSelectedKeys->Restore(ADataController);
  } else {
    ADataController->CheckSelectedCount(-1);
  }
}

}  // namespace data
