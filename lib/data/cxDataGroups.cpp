// The grouping interface over the record list's groups. Every group, at any
// level, covers a contiguous range of record-list positions, so the records of
// a group are one slice of the list and a group's descendants are the groups
// that follow it at deeper levels.
#include "lib/data/cxDataGroups.h"

#include "lib/data/cxCustomData_scopes.h"

namespace data {

using rtl::String;
using rtl::Variant;

// Answers questions about the grouped list and passes changes of it on. The object holds nothing
// but the controller pointer: each query reads the group list, the rows and the grouping fields
// afresh from the controller info, so an index got before a regrouping may name another group
// afterwards. Row numbers are first turned into a data group index, which the tree, record and
// value methods then take. Group lookups use -1 for "no group", and most methods accept that
// value, so they can be chained. Changes of grouping run inside an update scope, after the
// controller has prepared for the records to move.
void TcxDataSummaryDeleter::operator()(TcxDataControllerGroups* AObject) const { delete AObject; }

// The object is made on the first call and kept in FGroups, so later calls return the same one.
TcxDataControllerGroups* TcxCustomDataController::Groups() {
  if (!FGroups) FGroups = FParts.Groups(this);
  return FGroups.get();
}

// --- the tree ------------------------------------------------------------------------------------
int TcxDataControllerGroups::GetDataGroupCount() const { return GetDataControllerInfo()->GetDataGroupCount(); }

// The range test that goes before GetDataGroup in the methods that accept an index from outside;
// -1 fails it.
bool TcxDataControllerGroups::isGroup(int ADataGroupIndex) const {
  return ADataGroupIndex >= 0 && ADataGroupIndex < GetDataGroupCount();
}

// Needs a valid index, so callers test isGroup first. With two grouping items the levels are 0 and
// 1, and a group of level 1 is deepest.
bool TcxDataControllerGroups::isDeepest(int ADataGroupIndex) const {
  return GetDataControllerInfo()->GetDataGroup(ADataGroupIndex).Level == GetGroupingItemCount() - 1;
}

int TcxDataControllerGroups::GetLevel(int ADataGroupIndex) const {
  return isGroup(ADataGroupIndex) ? GetDataControllerInfo()->GetDataGroup(ADataGroupIndex).Level : -1;
}

// Has no range check: the caller must pass an existing group. For levels 0,1,1,0 the answer for
// group 0 is 2, as group 3 is back at level 0; for group 1 it is 1 itself.
int TcxDataControllerGroups::GetLastDescendant(int ADataGroupIndex) const {
  const TcxCustomDataControllerInfo& info = *GetDataControllerInfo();
  const int level = info.GetDataGroup(ADataGroupIndex).Level;
  const int count = info.GetDataGroupCount();
  int last = ADataGroupIndex;
  while (last + 1 < count && info.GetDataGroup(last + 1).Level > level) ++last;
  return last;
}

// The parent is the nearest earlier group of a smaller level. For levels 0,1,2,1 the search from
// group 3 passes groups 2 and 1 and stops at 0. A top-level group finds none and gives -1.
int TcxDataControllerGroups::GetParentDataGroupIndex(int ADataGroupIndex) const {
  if (!isGroup(ADataGroupIndex)) return -1;
  const TcxCustomDataControllerInfo& info = *GetDataControllerInfo();
  const int level = info.GetDataGroup(ADataGroupIndex).Level;
  for (int i = ADataGroupIndex - 1; i >= 0; --i)
    if (info.GetDataGroup(i).Level < level) return i;
  return -1;
}

int TcxDataControllerGroups::GetChildCount(int ADataGroupIndex) const {
  const TcxCustomDataControllerInfo& info = *GetDataControllerInfo();
  if (ADataGroupIndex == -1) return info.GetTopLevelGroupCount();
  if (!isGroup(ADataGroupIndex)) return 0;
  const TcxDataGroupInfo& group = info.GetDataGroup(ADataGroupIndex);
  // Both ends belong to the group, hence the + 1: positions 4 to 6 are three records.
  if (isDeepest(ADataGroupIndex)) return group.EndRecordListIndex - group.BeginRecordListIndex + 1;
  int children = 0;
  // The descendants include grandchildren, so only groups exactly one level deeper are counted.
  for (int i = ADataGroupIndex + 1, last = GetLastDescendant(ADataGroupIndex); i <= last; ++i)
    children += info.GetDataGroup(i).Level == group.Level + 1;
  return children;
}

// A parent of -1 searches the whole list at level 0; otherwise only the parent's descendants one
// level down are candidates.
int TcxDataControllerGroups::GetChildDataGroupIndex(int AParentDataGroupIndex, int AChildIndex) const {
  const TcxCustomDataControllerInfo& info = *GetDataControllerInfo();
  if (AChildIndex < 0) return -1;
  int first, last, level;
  if (AParentDataGroupIndex == -1) {
    first = 0;
    last = info.GetDataGroupCount() - 1;
    level = 0;
  } else {
    // The children of a deepest group are records, which GetChildRecordListIndex finds instead.
    if (!isGroup(AParentDataGroupIndex) || isDeepest(AParentDataGroupIndex)) return -1;
    first = AParentDataGroupIndex + 1;
    last = GetLastDescendant(AParentDataGroupIndex);
    level = info.GetDataGroup(AParentDataGroupIndex).Level + 1;
  }
  for (int i = first; i <= last; ++i) {
    if (info.GetDataGroup(i).Level != level) continue;
    // AChildIndex counts down over the matching groups. For levels 0,1,2,1, parent 0 and child 1,
    // group 1 lowers it to 0, group 2 is skipped for its level and group 3 is returned.
    if (AChildIndex-- == 0) return i;
  }
  return -1;
}

int TcxDataControllerGroups::GetChildRecordListIndex(int ADataGroupIndex, int AChildIndex) const {
  if (!isGroup(ADataGroupIndex) || !isDeepest(ADataGroupIndex)) return -1;
  const TcxDataGroupInfo& group = GetDataControllerInfo()->GetDataGroup(ADataGroupIndex);
  // The difference of the ends is the last valid child index: for positions 4 to 6, child 2 gives
  // position 6 and child 3 gives -1.
  if (AChildIndex < 0 || AChildIndex > group.EndRecordListIndex - group.BeginRecordListIndex) return -1;
  return group.BeginRecordListIndex + AChildIndex;
}

int TcxDataControllerGroups::GetChildRecordIndex(int AParentDataGroupIndex, int AChildIndex) const {
  const int position = GetChildRecordListIndex(AParentDataGroupIndex, AChildIndex);
  return position < 0 ? -1 : GetDataControllerInfo()->GetInternalRecordIndex(position);
}

int TcxDataControllerGroups::GetGroupRecordIndex(int ADataGroupIndex) const {
  if (!isGroup(ADataGroupIndex)) return -1;
  const TcxCustomDataControllerInfo& info = *GetDataControllerInfo();
  return info.GetInternalRecordIndex(info.GetDataGroup(ADataGroupIndex).BeginRecordListIndex);
}

// The list isn't cleared first, so several groups can be gathered into one list; an invalid index
// leaves it as it was.
void TcxDataControllerGroups::LoadRecordIndexes(std::vector<int>& AList, int ADataGroupIndex) const {
  if (!isGroup(ADataGroupIndex)) return;
  const TcxCustomDataControllerInfo& info = *GetDataControllerInfo();
  const TcxDataGroupInfo& group = info.GetDataGroup(ADataGroupIndex);
  for (int i = group.BeginRecordListIndex; i <= group.EndRecordListIndex; ++i)
    AList.push_back(info.GetInternalRecordIndex(i));
}

void TcxDataControllerGroups::LoadRecordIndexesByRowIndex(std::vector<int>& AList, int ARowIndex) const {
  LoadRecordIndexes(AList, GetDataGroupIndexByRowIndex(ARowIndex));
}

// --- rows ------------------------------------------------------------------------------------------
int TcxDataControllerGroups::GetDataGroupIndexByRowIndex(int ARowIndex) const {
  const TcxCustomDataControllerInfo& info = *GetDataControllerInfo();
  // The grouping test comes first because a row has a group only in a grouped list.
  if (!info.IsGrouped() || ARowIndex < 0 || ARowIndex >= info.GetRowCount()) return -1;
  return info.GetRowInfo(ARowIndex).GroupIndex;
}

int TcxDataControllerGroups::GetIndexByRowIndexLevel(int ARowIndex, int ALevel) const {
  int index = GetDataGroupIndexByRowIndex(ARowIndex);
  if (index == -1 || ALevel == -1) return index;
  const TcxCustomDataControllerInfo& info = *GetDataControllerInfo();
  if (info.GetDataGroup(index).Level < ALevel) {
    // A group row above the level: its first descendant there.
    for (int last = GetLastDescendant(index); index <= last; ++index)
      if (info.GetDataGroup(index).Level == ALevel) return index;
    return -1;
  }
  // The row's group is at ALevel or deeper here. Parents precede their descendants, so the first
  // group of that level met going back is the ancestor, or the group itself.
  for (; index >= 0; --index)
    if (info.GetDataGroup(index).Level == ALevel) return index;
  return -1;
}

int TcxDataControllerGroups::FindByIndex(int ARecordListIndex, int ALevel) const {
  const TcxCustomDataControllerInfo& info = *GetDataControllerInfo();
  for (int i = 0, n = info.GetDataGroupCount(); i < n; ++i) {
    const TcxDataGroupInfo& group = info.GetDataGroup(i);
    // A parent's range also holds the positions of its children, so without the level test the
    // outermost group would win.
    if (group.Level != ALevel) continue;
    if (ARecordListIndex >= group.BeginRecordListIndex && ARecordListIndex <= group.EndRecordListIndex) return i;
  }
  return -1;
}

bool TcxDataControllerGroups::HasAsParent(int ARowIndex, int AParentRowIndex) const {
  const int group = GetDataGroupIndexByRowIndex(ARowIndex);
  const int parent = GetDataGroupIndexByRowIndex(AParentRowIndex);
  if (group == -1 || parent == -1) return false;
  if (group == parent) return true;
  // A data row shares its deepest group with that group's row; any other
  // row of the parent's group must be a group row of a deeper level.
  const TcxCustomDataControllerInfo& info = *GetDataControllerInfo();
  // Groups of the same level never contain each other, and a higher one can't lie inside a deeper
  // one.
  if (info.GetDataGroup(parent).Level >= info.GetDataGroup(group).Level) return false;
  return group > parent && group <= GetLastDescendant(parent);
}

// --- values ------------------------------------------------------------------------------------------
String TcxDataControllerGroups::GetGroupDisplayText(int ADataGroupIndex) const {
  // An invalid index yields -1 from both calls and stops before the level is used to pick a field.
  const int level = GetLevel(ADataGroupIndex);
  const int record = GetGroupRecordIndex(ADataGroupIndex);
  if (level < 0 || record < 0) return String();
  TcxCustomDataField* field = GetDataControllerInfo()->GroupingFieldList().at(static_cast<size_t>(level)).Field;
  if (GetDataControllerInfo()->IsCustomGroupingField(field)) return FDataController->GetGroupingDisplayText(record, field);
  return FDataController->GetInternalDisplayText(record, field);
}

Variant TcxDataControllerGroups::GetGroupValue(int ADataGroupIndex) const {
  const int level = GetLevel(ADataGroupIndex);
  const int record = GetGroupRecordIndex(ADataGroupIndex);
  if (level < 0 || record < 0) return rtl::Null();
  TcxCustomDataField* field = GetDataControllerInfo()->GroupingFieldList().at(static_cast<size_t>(level)).Field;
  // Returns the value the comparison works with, which needn't be the text that
  // GetGroupDisplayText shows.
  return GetDataControllerInfo()->GetComparedValue(record, field);
}

// --- grouping items ----------------------------------------------------------------------------------
int TcxDataControllerGroups::GetGroupingItemCount() const {
  return static_cast<int>(GetDataControllerInfo()->GroupingFieldList().size());
}

// Turns a grouping level into the index of the item grouped there; a level outside the grouping
// list gives -1.
int TcxDataControllerGroups::GetGroupingItemIndex(int AGroupIndex) const {
  const TcxSortingFieldList& list = GetDataControllerInfo()->GroupingFieldList();
  if (AGroupIndex < 0 || static_cast<size_t>(AGroupIndex) >= list.size()) return -1;
  return list[static_cast<size_t>(AGroupIndex)].Field->GetIndex();
}

int TcxDataControllerGroups::GetFieldGroupIndex(TcxCustomDataField* AField) const {
  return GetDataControllerInfo()->GetFieldGroupIndex(AField);
}

int TcxDataControllerGroups::GetItemGroupIndex(int AItemIndex) const {
  FDataController->CheckItemRange(AItemIndex);
  return GetFieldGroupIndex(FDataController->GetItemField(AItemIndex));
}

void TcxDataControllerGroups::ChangeGrouping(int AItemIndex, int AGroupIndex) {
  FDataController->CheckItemRange(AItemIndex);
  TcxCustomDataField* field = FDataController->GetItemField(AItemIndex);
  // An unchanged level returns before the update scope opens, so no pending edit is disturbed for
  // nothing.
  if (GetFieldGroupIndex(field) == AGroupIndex) return;
  UpdateScope update(*FDataController);
  FDataController->BeforeSorting();  // a pending edit is posted before the records move
  GetDataControllerInfo()->ChangeGrouping(field, AGroupIndex);
}

void TcxDataControllerGroups::ClearGrouping() {
  // Without grouping there is nothing to move, so neither the update nor BeforeSorting is started.
  if (GetGroupingItemCount() == 0) return;
  UpdateScope update(*FDataController);
  FDataController->BeforeSorting();
  GetDataControllerInfo()->ClearGrouping();
}

// --- expansion ---------------------------------------------------------------------------------------
// The controller's own expansion entry points keep focus and the
// always-expanded option in step.
void TcxDataControllerGroups::FullCollapse() { FDataController->FullCollapse(); }
void TcxDataControllerGroups::FullExpand() { FDataController->FullExpand(); }

void TcxDataControllerGroups::ChangeExpanding(int ARowIndex, bool AExpanded, bool ARecursive) {
  FDataController->ChangeExpanding(ARowIndex, AExpanded, ARecursive);
}

}  // namespace data
