// Master rows' details: the active detail of a master record, its detail
// views (made by the data controller on demand), where the focus goes into
// and out of them, and the view data's first expanded master row on screen.
#include "lib/gridviews/cxGridRows.h"

#include <algorithm>

#include "lib/data/cxDataRelations.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridCommon.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "lib/grid/cxGridLevel.h"

namespace gridviews {

// ---- master rows: active detail ------------------------------------------------------------------------

int TcxGridMasterDataRow::DetailGridViewCount() {
  // A record without a relation list counts as having no details, and the range checks of the
  // three methods below then turn every index away.
  data::TcxCustomDataRelationList* relations = DataController()->RelationsIfCreated();
  return relations ? relations->Count() : 0;
}

grid::TcxCustomGridView* TcxGridMasterDataRow::DetailGridViews(int AIndex) {
  if (AIndex < 0 || AIndex >= DetailGridViewCount()) return nullptr;
  // The cast answers null for a linked object that is not a grid view, so callers have to check
  // the result even for an index in range.
  return dynamic_cast<grid::TcxCustomGridView*>(DataController()->GetDetailLinkObject(RecordIndex(), AIndex));
}

bool TcxGridMasterDataRow::DetailGridViewExists(int AIndex) {
  if (AIndex < 0 || AIndex >= DetailGridViewCount()) return false;
  return DataController()->IsDetailDataControllerExist(RecordIndex(), AIndex);
}

bool TcxGridMasterDataRow::DetailGridViewHasData(int AIndex) {
  if (AIndex < 0 || AIndex >= DetailGridViewCount()) return false;
  return DataController()->GetDetailHasChildren(RecordIndex(), AIndex);
}

int TcxGridMasterDataRow::ActiveDetailIndex() {
  data::TcxCustomDataController* dc = DataController();
  const int stored = dc->GetDetailActiveRelationIndex(RecordIndex());
  // No active detail is a valid stored state and is answered as it is; the replacement below is
  // for an index that can no longer be shown.
  if (stored == -1) return -1;
  TcxGridTableView* view = GridView();
  // While the view is being destroyed, or has no level, there is nothing to check against, so the
  // stored index goes out unverified.
  if (view->IsDestroyingView()) return stored;
  grid::TcxGridLevel* level = view->Level();
  if (!level) return stored;
  int result = stored;
  if (stored < level->Count() && level->Items(stored)->Visible()) {
    // With three levels, 0 stored but empty, 1 invisible and 2 with data, the loop answers 2. When
    // no visible level has data the result stays -1, and that is what gets stored.
    if (!level->Options()->TabsForEmptyDetails() && !DetailGridViewHasData(stored)) {
      result = -1;
      for (int i = 0; i < DetailGridViewCount() && i < level->Count(); ++i)
        if (level->Items(i)->Visible() && DetailGridViewHasData(i)) {
          result = i;
          break;
        }
    }
  } else {
    // Reached when the stored index lies past the last level or names an invisible one; the view
    // then chooses the default.
    result = view->GetDefaultActiveDetailIndex();
  }
  // Reading can therefore write to the data controller, but only when the answer differs from what
  // is stored.
  if (result != stored) {
    // Storing the replacement is no change anyone has to see.
    view->BeginUpdate();
    const int recordIndex = RecordIndex();
    // The update is cancelled rather than ended, and the second lambda does this even when the
    // change throws, so the view's update lock stays balanced.
    grid::TryFinally([&] { dc->ChangeDetailActiveRelationIndex(recordIndex, result); },
                     [view] { view->CancelUpdate(); });
  }
  return result;
}

void TcxGridMasterDataRow::SetActiveDetailIndex(int AValue) {
  data::TcxCustomDataController* dc = DataController();
  const int recordIndex = RecordIndex();
  // -1 passes the check, since it stands for no active detail.
  if (AValue < -1 || AValue >= DetailGridViewCount()) return;
  // Compared with the raw stored index and not with ActiveDetailIndex(), which could itself store
  // a replacement first.
  if (dc->GetDetailActiveRelationIndex(recordIndex) == AValue) return;
  dc->ChangeDetailActiveRelationIndex(recordIndex, AValue);
  TcxGridTableView* view = GridView();
  grid::TcxGridLevel* level = view->Level();
  // The grid hears of the change after it has been stored; it gets a null level for -1 and for an
  // index past the last level.
  if (grid::TcxCustomGrid* grid = view->Control())
    grid->DoActiveTabChangedEx(level && AValue >= 0 && AValue < level->Count() ? level->Items(AValue) : nullptr,
                               recordIndex);
}

grid::TcxGridLevel* TcxGridMasterDataRow::ActiveDetailLevel() {
  const int index = ActiveDetailIndex();
  grid::TcxGridLevel* level = GridView()->Level();
  // ActiveDetailIndex() can answer an unverified index, so the range is checked again before the
  // level is fetched.
  return level && index >= 0 && index < level->Count() ? level->Items(index) : nullptr;
}

void TcxGridMasterDataRow::SetActiveDetailLevel(grid::TcxGridLevel* AValue) {
  grid::TcxGridLevel* level = GridView()->Level();
  // A level's index among its siblings doubles as the relation index, which holds only for direct
  // children of the view's level; hence the parent check.
  if (AValue && level && AValue->Parent() == level) SetActiveDetailIndex(AValue->Index());
}

grid::TcxCustomGridView* TcxGridMasterDataRow::ActiveDetailGridView() {
  const int index = ActiveDetailIndex();
  return index == -1 ? nullptr : DetailGridViews(index);
}

// ---- master rows: focus into and out of the details ----------------------------------------------------

grid::TcxCustomGridTableView* TcxGridMasterDataRow::ActiveDetailTableView() {
  // Leaving before the active detail is asked for keeps a collapsed row from creating detail views
  // just because the focus moves past it.
  if (!GetExpanded()) return nullptr;
  return dynamic_cast<grid::TcxCustomGridTableView*>(ActiveDetailGridView());
}

grid::TcxCustomGridRecord* TcxGridMasterDataRow::GetFirstFocusableChild() {
  grid::TcxCustomGridTableView* detail = ActiveDetailTableView();
  if (!detail) return TcxGridDataRow::GetFirstFocusableChild();
  if (auto* table = dynamic_cast<TcxGridTableView*>(detail))
    if (TcxGridFilterRow* filterRow = table->ViewData()->FilterRow()) return filterRow;
  grid::TcxCustomGridTableViewData* viewData = detail->ViewData();
  if (grid::TcxCustomGridRecord* newItem = viewData->NewItemRecord()) return newItem;
  for (int i = 0; i < viewData->RecordCount(); ++i)
    if (grid::TcxCustomGridRecord* record = viewData->GetRecord(i); record->CanFocus()) return record;
  return nullptr;
}

grid::TcxCustomGridRecord* TcxGridMasterDataRow::GetLastFocusableChild(bool ARecursive) {
  grid::TcxCustomGridTableView* detail = ActiveDetailTableView();
  if (!detail) return TcxGridDataRow::GetLastFocusableChild(ARecursive);
  grid::TcxCustomGridTableViewData* viewData = detail->ViewData();
  // The search runs in the reverse order of GetFirstFocusableChild, so moving the focus backwards
  // visits the same places as moving it forwards.
  for (int i = viewData->RecordCount() - 1; i >= 0; --i) {
    grid::TcxCustomGridRecord* record = viewData->GetRecord(i);
    if (!record->CanFocus()) continue;
    // With nested details this goes down through each last record that has a focusable child and
    // answers the innermost one.
    if (ARecursive)
      if (grid::TcxCustomGridRecord* child = record->GetLastFocusableChild(true)) return child;
    return record;
  }
  if (grid::TcxCustomGridRecord* newItem = viewData->NewItemRecord()) return newItem;
  if (auto* table = dynamic_cast<TcxGridTableView*>(detail)) return table->ViewData()->FilterRow();
  return nullptr;
}

// ---- view data -----------------------------------------------------------------------------------------

TcxGridMasterDataRow* TcxGridViewData::GetFirstVisibleExpandedMasterRow() {
  TcxGridTableView* view = GridView();
  if (RowCount() == 0 || !view->IsMasterView()) return nullptr;
  // The controller may have no top record; a negative index is taken as row 0.
  const int top = std::max(0, view->Controller()->TopRecordIndex());
  int shown = 0;
  if (grid::TcxCustomGridTableViewInfo* info = view->TableViewInfo())
    if (info->RecordsViewInfo()) shown = info->RecordsViewInfo()->VisibleCount();
  // With top 10 and 5 rows shown, rows 10 to 14 are tried, fewer when the list ends earlier.
  for (int i = top; i < RowCount() && i < top + shown; ++i)
    if (auto* row = dynamic_cast<TcxGridMasterDataRow*>(Rows(i)); row && row->GetExpanded()) return row;
  if (top >= RowCount()) return nullptr;
  // None on screen: open the top row (rows are made again by every expansion).
  int index = top;
  if (auto* group = dynamic_cast<TcxGridGroupRow*>(Rows(index))) {
    // The expansion makes the rows again, so the group pointer is not used after this call, and
    // the search below fetches each row afresh by index.
    group->Expand(true);
    index = -1;
    for (int i = top + 1; i < RowCount(); ++i)
      if (dynamic_cast<TcxGridMasterDataRow*>(Rows(i))) {
        index = i;
        break;
      }
  }
  auto* row = index >= 0 && index < RowCount() ? dynamic_cast<TcxGridMasterDataRow*>(Rows(index)) : nullptr;
  if (!row) return nullptr;
  // The record index outlives the expansion while the row pointer does not, so the row is looked
  // up again by it afterwards.
  const int recordIndex = row->RecordIndex();
  row->Expand(false);
  return dynamic_cast<TcxGridMasterDataRow*>(GetRecordByRecordIndex(recordIndex));
}

grid::TcxCustomGridView* TcxGridViewData::MakeDetailVisible(grid::TcxGridLevel* ALevel) {
  grid::TcxCustomGridView* result = grid::TcxCustomGridTableViewData::MakeDetailVisible(ALevel);
  TcxGridMasterDataRow* row = GetFirstVisibleExpandedMasterRow();
  if (!row) return result;
  row->SetActiveDetailLevel(ALevel);
  // A level that does not belong to this view is ignored by the setter, so the result changes only
  // if the level really is the active one now.
  if (row->ActiveDetailLevel() == ALevel) result = row->ActiveDetailGridView();
  GridView()->Controller()->MakeRecordVisible(row);
  return result;
}

}  // namespace gridviews
