// The table view's rows and the view data that makes them.
#include "lib/gridviews/cxGridRows.h"

#include "lib/data/cxDataFilter.h"
#include "lib/data/cxDataGroups.h"
#include "lib/grid/cxGridCommon.h"
#include "lib/grid/cxGridFilterValues.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "lib/gridviews/cxGridTableView_controller.h"
#include "platform/rtl/variant.h"
#include "platform/win/constants.h"

namespace gridviews {

// ---- any row -------------------------------------------------------------------------------------------------

TcxGridTableView* TcxCustomGridRow::GridView() const {
  // An unchecked cast: these rows must only be made for a TcxGridTableView, which is what
  // TcxGridViewData serves.
  return static_cast<TcxGridTableView*>(grid::TcxCustomGridRecord::GridView());
}

TcxGridViewData* TcxCustomGridRow::ViewData() const {
  return static_cast<TcxGridViewData*>(grid::TcxCustomGridRecord::ViewData());
}

// The inherited handling goes first, and a Key of 0 afterwards means the key is used up. Key
// belongs to the caller and is cleared before each Expand or Collapse, since this row must not be
// touched once they return.
void TcxCustomGridRow::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  grid::TcxCustomGridRecord::KeyDown(Key, Shift);
  if (Key == 0 || !GetExpandable()) return;
  // Expanding rebuilds the rows: this row may be gone afterwards.
  if (Key == win::VK_LEFT && GetExpanded()) {
    Key = 0;
    Collapse(false);
  } else if (Key == win::VK_RIGHT && !GetExpanded()) {
    Key = 0;
    Expand(false);
  } else if (Key == win::VK_MULTIPLY) {
    Key = 0;
    // Set before expanding, while the row can still reach its controller. It keeps the character
    // that follows the key from being handled as typed text.
    Controller()->FEatKeyPress = true;
    Expand(true);
  }
}

// A parent that is itself a data row does not count as a group.
bool TcxCustomGridRow::HasParentGroup() {
  grid::TcxCustomGridRecord* parent = GetParentRecord();
  return parent && !parent->GetIsData();
}

// Climbs the parents until one stands at the wanted level. For a data row at level 2, asking for
// level 0 finds a parent at level 1, asks that one in turn, and returns the index of the group at
// level 0. Asking for level 2 or deeper gives -1, as does a row with no group above it.
int TcxCustomGridRow::GetTopGroupIndex(int ALevel) {
  if (ALevel >= Level() || !HasParentGroup()) return -1;
  auto* parent = static_cast<TcxCustomGridRow*>(GetParentRecord());
  return parent->Level() == ALevel ? parent->Index() : parent->GetTopGroupIndex(ALevel);
}

void TcxCustomGridRow::SetExpanded(bool AValue) {
  if (AValue)
    Expand(false);
  else
    Collapse(false);
}

void TcxCustomGridRow::Expand(bool ARecurse) {
  // Rows that cannot expand ignore the call, so DoExpand in the derived rows need not test this
  // again.
  if (GetExpandable()) DoExpand(ARecurse);
}

void TcxCustomGridRow::Collapse(bool ARecurse) {
  if (GetExpandable()) DoCollapse(ARecurse);
}

// ---- data rows ----------------------------------------------------------------------------------------------

bool TcxGridDataRow::GetExpandable() { return GridView()->CanShowInplaceEditForm(); }

bool TcxGridDataRow::ExpandOnDblClick() {
  // In inplace edit form mode only the focused row reacts.
  return GetExpandable() && (!GridView()->IsInplaceEditFormMode() || Focused());
}

// The view has a single form, so the row compares record indexes to tell whether the visible form
// is its own.
bool TcxGridDataRow::GetEditFormVisible() {
  TcxGridTableViewInplaceEditForm* form = GridView()->InplaceEditForm();
  return form && form->Visible() && form->EditingRecordIndex() == RecordIndex();
}

// Only a true value in inplace edit form mode opens the form. Every other call, including a true
// value outside that mode, ends in closing it.
void TcxGridDataRow::SetEditFormVisible(bool AValue) {
  TcxGridTableView* view = GridView();
  TcxGridTableViewInplaceEditForm* form = view->InplaceEditForm();
  if (!form) return;
  if (AValue && view->IsInplaceEditFormMode()) {
    // Opening recalculates the view: the row is found again by its record.
    const int recordIndex = RecordIndex();
    // From here on only the locals are used, not this row. The lookup that follows may find no row
    // for the record, and then nothing is scrolled.
    form->SetEditingRecordIndex(recordIndex);
    if (grid::TcxCustomGridRecord* row = view->ViewData()->GetRecordByRecordIndex(recordIndex))
      view->Controller()->MakeRecordVisible(row);
  } else {
    form->Close(true);
  }
}

ui::TRect TcxGridDataRow::GetInplaceEditFormClientBounds() {
  auto* info = dynamic_cast<TcxGridDataRowViewInfo*>(ViewInfo());
  // An empty rectangle stands for a row that has no view info, or one of another kind.
  return info ? info->GetInplaceEditFormClientBounds() : ui::TRect{};
}

// Opening and closing the form come before the inherited handling, so those keys never reach it.
// Escape closes the form only when no edit is in progress; during an edit it falls through to the
// inherited code.
void TcxGridDataRow::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  TcxGridTableView* view = GridView();
  if ((Key == win::VK_RETURN || Key == win::VK_F2) && view->IsInplaceEditFormMode() && !GetEditFormVisible()) {
    Key = 0;
    SetEditFormVisible(true);
    return;
  }
  if (Key == win::VK_ESCAPE && GetEditFormVisible() && !DataController()->IsEditing()) {
    Key = 0;
    Controller()->FEatKeyPress = true;
    SetEditFormVisible(false);
    return;
  }
  // This call may expand or collapse the row and so destroy it, but it then leaves Key at 0. The
  // test below therefore looks at Key first and touches the row only if the key is still unused.
  TcxCustomGridRow::KeyDown(Key, Shift);
  // Enter or Space on the form's focused button presses it.
  if ((Key == win::VK_RETURN || Key == win::VK_SPACE) && view->IsInplaceEditFormMode() && GetEditFormVisible()) {
    auto* controller = dynamic_cast<TcxGridTableController*>(Controller());
    TcxGridTableViewInplaceEditForm* form = view->InplaceEditForm();
    if (!controller) return;
    if (controller->FocusedItemKind() == TcxGridFocusedItemKind::fikUpdateButton) {
      // The key is cleared before the button runs, as updating or cancelling may close the form
      // and rebuild the rows.
      Key = 0;
      form->UpdateExecute();
    } else if (controller->FocusedItemKind() == TcxGridFocusedItemKind::fikCancelButton) {
      Key = 0;
      form->CancelExecute();
    }
  }
}

// The value is ignored: showing and hiding alike only reset the record index the form is editing.
void TcxGridNewItemRow::SetEditFormVisible(bool) {
  if (TcxGridTableViewInplaceEditForm* form = GridView()->InplaceEditForm()) form->ResetEditingRecordIndex();
}

// ---- the filter row ---------------------------------------------------------------------------------------

TcxGridFilterRow::~TcxGridFilterRow() {
  // An unselected row has nothing to undo. A selected one must tell the controller that the focus
  // has left, which SetSelected(false) does, but not while the view itself is being destroyed.
  if (!FSelected || !ViewData()) return;
  // The view may be in its own destruction: ask it as the base view first.
  grid::TcxCustomGridView* view = ViewData()->grid::TcxGridViewHandler::GridView();
  if (view && !view->IsDestroyingView()) SetSelected(false);
}

// The row stands for no record: index -1, top level, never expanded.
void TcxGridFilterRow::RefreshRecordInfo() {
  RecordInfo.Expanded = false;
  RecordInfo.Level = 0;
  RecordInfo.RecordIndex = -1;
}

// Looks at the whole filter, not just the part this row can show, so a condition the row cannot
// display still makes it non-empty.
bool TcxGridFilterRow::IsEmpty() { return DataController()->Filter()->IsEmpty(); }

// The controller hears of the change both before and after the flag is switched, and this order
// matters to code that reads the flag in either call. Nothing changes while the edit form is
// visible, or when the value is already set.
void TcxGridFilterRow::SetSelected(bool AValue) {
  if (FSelected == AValue) return;
  TcxGridTableViewInplaceEditForm* form = GridView()->InplaceEditForm();
  if (form && form->Visible()) return;
  auto* controller = dynamic_cast<TcxGridTableController*>(GridView()->Controller());
  if (controller) controller->FilterRowFocusChanging(AValue);
  FSelected = AValue;
  Invalidate();
  if (controller) controller->FilterRowFocusChanged();
}

// The index is a column index, and one out of range gives null. A condition whose operator the row
// cannot express also gives null, so its cell reads as empty instead of showing a misleading
// value.
data::TcxFilterCriteriaItem* TcxGridFilterRow::GetFilterCriteriaItem(int AItemIndex) {
  TcxGridTableView* view = GridView();
  if (AItemIndex < 0 || AItemIndex >= view->ColumnCount()) return nullptr;
  data::TcxFilterCriteriaItem* item = view->Columns(AItemIndex)->DataBinding()->FilterCriteriaItem();
  return item && IsFilterOperatorSupported(item->OperatorKind(), item->Value()) ? item : nullptr;
}

String TcxGridFilterRow::GetDisplayText(int AIndex) {
  data::TcxFilterCriteriaItem* item = GetFilterCriteriaItem(AIndex);
  return item ? item->DisplayValue() : String();
}

rtl::Variant TcxGridFilterRow::GetValue(int AIndex) {
  data::TcxFilterCriteriaItem* item = GetFilterCriteriaItem(AIndex);
  // An unfiltered column reads as Null, which WriteFilterValue in turn takes as a request to clear
  // the column.
  return item ? item->Value() : rtl::Null();
}

void TcxGridFilterRow::SetDisplayText(int AIndex, const String& AValue) {
  // Changes the text of an existing condition only. A column without a usable one is left alone,
  // since setting a filter is the work of SetValue.
  if (data::TcxFilterCriteriaItem* item = GetFilterCriteriaItem(AIndex)) item->SetDisplayValue(AValue);
}

void TcxGridFilterRow::SetValue(int AIndex, const rtl::Variant& AValue) {
  TcxGridTableView* view = GridView();
  if (AIndex < 0 || AIndex >= view->ColumnCount()) return;
  // Refiltering moves the focused record; the focus stays on this row.
  auto* controller = dynamic_cast<TcxGridTableController*>(view->Controller());
  // The earlier state is remembered and put back instead of plain false, so a nested call does not
  // end the hold of an outer one.
  const bool keep = controller && controller->KeepFilterRowFocusing();
  if (controller) controller->SetKeepFilterRowFocusing(true);
  grid::TryFinally([&] { WriteFilterValue(AIndex, AValue); },
                   [&] {
                     if (controller) controller->SetKeepFilterRowFocusing(keep);
                   });
}

// Expects an index already checked by SetValue, as the column is used without a test.
void TcxGridFilterRow::WriteFilterValue(int AIndex, const rtl::Variant& AValue) {
  TcxGridTableView* view = GridView();
  TcxGridColumn* column = view->Columns(AIndex);
  // Null, Empty and the empty string all mean no filter for this column. Other values count even
  // when they look blank: the number 0 is a real filter value.
  if (rtl::VarIsNull(AValue) || rtl::VarIsEmpty(AValue) || (rtl::VarIsStr(AValue) && rtl::VarToStr(AValue).empty())) {
    column->DataBinding()->SetFiltered(false);
    return;
  }
  data::TcxDataFilterCriteria* filter = DataController()->Filter();
  grid::TcxCustomGridTableViewData* viewData = ViewData();
  // The row may be made again while the filter changes: nothing of it is read afterwards.
  const String displayText = GetDisplayTextForValue(AIndex, AValue);
  const data::TcxFilterOperatorKind kind = GetFilterOperatorKind(AValue, true);
  // Activating the filter and adding the condition sit in one update, so the data is not filtered
  // in between with the old conditions. The block uses only locals, for the reason given above.
  filter->BeginUpdate();
  grid::TryFinally(
      [&] {
        filter->SetActive(true);
        viewData->AddItemToFilter(nullptr, column, kind, AValue, displayText, true);
      },
      [&] { filter->EndUpdate(); });
}

// With ACheckMask a string becomes foLike only if it holds one of the filter's wildcards. If the
// percent wildcard is %, then "ab%" gives foLike and "abc" gives foEqual. Without the check every
// string gives foLike. Values that are not strings give foEqual either way.
data::TcxFilterOperatorKind TcxGridFilterRow::GetFilterOperatorKind(const rtl::Variant& AValue, bool ACheckMask) {
  if (!rtl::VarIsStr(AValue)) return data::TcxFilterOperatorKind::foEqual;
  if (!ACheckMask) return data::TcxFilterOperatorKind::foLike;
  data::TcxDataFilterCriteria* filter = DataController()->Filter();
  const String text = rtl::VarToStr(AValue);
  const bool hasWildcard = text.find(filter->PercentWildcard()) != String::npos ||
                           text.find(filter->UnderscoreWildcard()) != String::npos;
  return hasWildcard ? data::TcxFilterOperatorKind::foLike : data::TcxFilterOperatorKind::foEqual;
}

bool TcxGridFilterRow::IsFilterOperatorSupported(data::TcxFilterOperatorKind AKind, const rtl::Variant& AValue) {
  // Reading passes false for the mask check, so a string condition is shown for both foEqual and
  // foLike, and any other value for foEqual alone.
  return AKind == data::TcxFilterOperatorKind::foEqual || AKind == GetFilterOperatorKind(AValue, false);
}

// Tries the column's list of filter values first, and only if the value is not in it formats the
// value with the column's edit properties. With no properties either, the plain text of the value
// is used.
String TcxGridFilterRow::GetDisplayTextForValue(int AIndex, const rtl::Variant& AValue) {
  TcxGridTableView* view = GridView();
  TcxGridColumn* column = view->Columns(AIndex);
  // The text the column's filter popup would offer for the value.
  String listed;
  // Kept apart from the text, because a listed value may have an empty display text and must still
  // count as found.
  bool found = false;
  view->BeginFilteringUpdate();
  grid::TryFinally(
      [&] {
        std::unique_ptr<grid::TcxGridFilterValueList> list = ViewData()->CreateFilterValueList();
        column->DataBinding()->GetFilterValues(list.get(), false, false, true);
        const int index = list->FindItemByKind(data::TcxFilterValueItemKind::fviValue, AValue);
        if (index >= 0) {
          listed = list->Items(index)->DisplayText();
          found = true;
        }
      },
      [&] { view->EndFilteringUpdate(); });
  if (found) return listed;
  // The qualified name calls the base item's version directly, even if the column class overrides
  // GetProperties.
  editors::TcxCustomEditProperties* properties = column->grid::TcxCustomGridTableItem::GetProperties(static_cast<grid::TcxCustomGridRecord*>(this));
  return properties ? properties->GetDisplayText(AValue, false, true) : rtl::VarToStr(AValue);
}

void TcxGridFilterRow::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  TcxGridNewItemRow::KeyDown(Key, Shift);
  // Leaves the row only if the inherited handling has not already used the Escape and cleared Key.
  if (Key == win::VK_ESCAPE) {
    Key = 0;
    SetSelected(false);
  }
}

// ---- master rows -------------------------------------------------------------------------------------------

bool TcxGridMasterDataRow::GetExpanded() { return DataController()->GetDetailExpanding(RecordIndex()); }

void TcxGridMasterDataRow::ToggleExpanded() {
  data::TcxCustomDataController* dc = DataController();
  // The extra step below is needed only when an unfocused row is opened in grid mode. All other
  // cases are plain toggles.
  if (!dc->IsGridMode() || GetExpanded() || Focused()) {
    TcxGridDataRow::ToggleExpanded();
    return;
  }
  const int recordIndex = RecordIndex();
  grid::TcxCustomGridTableController* controller = Controller();
  // The rows are made again: nothing of this row is read afterwards.
  TcxGridDataRow::ToggleExpanded();
  // Selects the record only if the toggle really brought the focus to it.
  if (dc->GetFocusedRecordIndex() == recordIndex) controller->SelectFocusedRecord();
}

// Hidden levels are skipped, so a record whose only children lie in a hidden level counts as
// having none. The position of a level is also used as the relation index in the data controller.
bool TcxGridMasterDataRow::GetHasChildren() {
  grid::TcxGridLevel* level = GridView()->Level();
  if (!level) return false;
  for (int i = 0; i < level->Count(); ++i)
    if (level->Items(i)->Visible() && DataController()->GetDetailHasChildren(RecordIndex(), i)) return true;
  return false;
}

bool TcxGridMasterDataRow::GetExpandable() {
  TcxGridTableView* view = GridView();
  // GetExpanded is part of the test so that an open row can still be closed after its children are
  // gone. With nothing to show, the row expands only if the edit form can be shown.
  if (view->OptionsView()->ExpandButtonsForEmptyDetails() || GetHasChildren() || GetExpanded())
    return view->MasterRowDblClickAction() == TcxGridMasterRowDblClickAction::dcaSwitchExpandedState ||
           !view->IsInplaceEditFormMode();
  return TcxGridDataRow::GetExpandable();
}

bool TcxGridMasterDataRow::ExpandOnDblClick() {
  TcxGridTableView* view = GridView();
  return TcxGridDataRow::ExpandOnDblClick() &&
         (view->OptionsBehavior()->ExpandMasterRowOnDblClick() ||
          view->MasterRowDblClickAction() == TcxGridMasterRowDblClickAction::dcaShowEditForm);
}

namespace {
// The record-based detail views of a master record that exist.
template <class F>
void rowsForEachDetailView(data::TcxCustomDataController* AController, int ARecordIndex, int ARelationCount,
                           F AAction) {
  for (int i = 0; i < ARelationCount; ++i) {
    // Checked before the link object is asked for, so relations whose detail was never opened are
    // passed over. Details shown by other kinds of view fail the cast and are skipped too.
    if (!AController->IsDetailDataControllerExist(ARecordIndex, i)) continue;
    auto* view = dynamic_cast<TcxGridTableView*>(AController->GetDetailLinkObject(ARecordIndex, i));
    if (view) AAction(view);
  }
}
}  // namespace

void TcxGridMasterDataRow::DoExpand(bool ARecurse) {
  data::TcxCustomDataController* dc = DataController();
  TcxGridTableView* view = GridView();
  // The controller, view and record index are copied first, because changing the expansion may
  // remake the rows, after which this one must not be used.
  const int recordIndex = RecordIndex();
  if (!dc->ChangeDetailExpanding(recordIndex, true)) return;
  if (!ARecurse) return;
  grid::TcxGridLevel* level = view->Level();
  // The state is read back rather than assumed, as there are no details to walk through if the
  // record did not end up open.
  if (!level || !dc->GetDetailExpanding(recordIndex)) return;
  rowsForEachDetailView(dc, recordIndex, level->Count(),
                        [](TcxGridTableView* ADetail) { ADetail->ViewData()->Expand(true); });
}

void TcxGridMasterDataRow::DoCollapse(bool ARecurse) {
  data::TcxCustomDataController* dc = DataController();
  const int recordIndex = RecordIndex();
  grid::TcxGridLevel* level = GridView()->Level();
  // The details are collapsed while the master is still open, and the master itself last. This is
  // the reverse of DoExpand, which must open the master before it can reach the details.
  if (ARecurse && GetExpanded() && level)
    rowsForEachDetailView(dc, recordIndex, level->Count(),
                          [](TcxGridTableView* ADetail) { ADetail->ViewData()->Collapse(true); });
  dc->ChangeDetailExpanding(recordIndex, false);
}

// ---- group rows --------------------------------------------------------------------------------------------

bool TcxGridGroupRow::GetExpandable() {
  // Expand and Collapse both ask this, so the option blocks closing a group as well as opening it.
  return !DataController()->Options().contains(data::dcoGroupsAlwaysExpanded);
}

bool TcxGridGroupRow::GetIsParent() { return Level() < DataController()->GetGroupingItemCount(); }

// A group row counts as its own top group where the inherited search finds none, so a group at
// level 0 gives its own index. The same holds when the level asked for is its own or deeper.
int TcxGridGroupRow::GetTopGroupIndex(int ALevel) {
  const int index = TcxCustomGridRow::GetTopGroupIndex(ALevel);
  return index == -1 ? Index() : index;
}

TcxGridColumn* TcxGridGroupRow::GroupedColumn() {
  TcxGridTableView* view = GridView();
  // Null when the level has no grouped column; the methods below test for it.
  return Level() >= 0 && Level() < view->GroupedColumnCount() ? view->GroupedColumns(Level()) : nullptr;
}

data::TcxDataGroupSummaryItems* TcxGridGroupRow::GroupSummaryItems() {
  return DataController()->Summary()->GetGroupSummaryItems(Level());
}

bool TcxGridGroupRow::GetGroupSummaryInfo(data::TcxDataGroupSummaryItems*& AItems,
                                          const data::TcxDataSummaryValues*& AValues) {
  return DataController()->Summary()->GetGroupSummaryInfo(Index(), AItems, AValues);
}

rtl::Variant TcxGridGroupRow::GroupValue() {
  data::TcxDataControllerGroups* groups = DataController()->Groups();
  // The groups are numbered apart from the rows, so the row index has to be converted before the
  // value is asked for.
  return groups->GetGroupValue(groups->GetDataGroupIndexByRowIndex(Index()));
}

String TcxGridGroupRow::GetDisplayText(int AIndex) {
  data::TcxDataControllerGroups* groups = DataController()->Groups();
  TcxGridColumn* column = GroupedColumn();
  // Only the cell of the grouping column shows the group's text; the other columns get the
  // inherited text.
  if (column && column->Index() == AIndex)
    return groups->GetGroupDisplayText(groups->GetDataGroupIndexByRowIndex(Index()));
  return TcxCustomGridRow::GetDisplayText(AIndex);
}

rtl::Variant TcxGridGroupRow::GetValue(int AIndex) {
  TcxGridColumn* column = GroupedColumn();
  if (column && column->Index() == AIndex) return GroupValue();
  return TcxCustomGridRow::GetValue(AIndex);
}

// With the caption "Country" and the group text "France" this gives "Country : France". An empty
// caption drops the separator too and leaves "France".
String TcxGridGroupRow::GetDisplayCaption() {
  TcxGridColumn* column = GroupedColumn();
  String caption = column ? column->AlternateCaption() : String();
  if (!caption.empty()) caption += u" : ";
  data::TcxDataControllerGroups* groups = DataController()->Groups();
  return caption + groups->GetGroupDisplayText(groups->GetDataGroupIndexByRowIndex(Index()));
}

String TcxGridGroupRow::GetDisplayTextValue() {
  String text = GetDisplayCaption();
  const String summary = DataController()->Summary()->GetGroupSummaryText(Index());
  // The separating space is added only when there is a summary, so the text has no trailing blank.
  if (!summary.empty()) text += u" " + summary;
  return text;
}

void TcxGridGroupRow::ChangeExpanding(bool AExpand, bool ARecurse) {
  // A plain call that changes nothing stops before any event is raised. A recursive one goes on,
  // since groups further down may still differ from the wanted state.
  if (!ARecurse && GetExpanded() == AExpand) return;
  TcxGridTableView* view = GridView();
  // Either event can refuse the change, and then neither the data nor the later events are
  // touched.
  if (!(AExpand ? view->DoGroupRowExpanding(this) : view->DoGroupRowCollapsing(this))) return;
  // The rows are made again: only the row index survives.
  const int index = Index();
  DataController()->ChangeExpanding(index, AExpand, ARecurse);
  // The rows of a group come after it, so its own index stays right. The row is looked up afresh,
  // and the handlers get null if no group row is found there.
  auto* row = dynamic_cast<TcxGridGroupRow*>(view->ViewData()->Rows(index));
  if (AExpand)
    view->DoGroupRowExpanded(row);
  else
    view->DoGroupRowCollapsed(row);
}

void TcxGridGroupRow::DoExpand(bool ARecurse) { ChangeExpanding(true, ARecurse); }

void TcxGridGroupRow::DoCollapse(bool ARecurse) { ChangeExpanding(false, ARecurse); }

// ---- the view data ---------------------------------------------------------------------------------------------

TcxGridViewData::TcxGridViewData(grid::TcxCustomGridView* AGridView) : grid::TcxCustomGridTableViewData(AGridView) {}

// Released ahead of the remaining members and the base class, because the row's destructor may
// still call back to the view and the controller.
TcxGridViewData::~TcxGridViewData() { FFilterRow.reset(); }

TcxGridTableView* TcxGridViewData::GridView() const {
  return static_cast<TcxGridTableView*>(grid::TcxCustomGridTableViewData::GridView());
}

bool TcxGridViewData::HasNewItemRecord() {
  TcxGridNewItemRowOptions* options = GridView()->NewItemRow();
  return options && options->Visible();
}

bool TcxGridViewData::HasFilterRow() {
  TcxGridFilterRowOptions* options = GridView()->FilterRow();
  return options && options->Visible();
}

void TcxGridViewData::CheckFilterRow() {
  if (HasFilterRow()) {
    // An existing row is kept, and with it its selected state; a new one is made only after the
    // option was off.
    if (FFilterRow) return;
    FFilterRow.reset(static_cast<TcxGridFilterRow*>(GetFilterRowClass()(this, -1, data::TcxRowInfo{})));
    FFilterRow->RefreshRecordInfo();
  } else {
    FFilterRow.reset();
  }
}

int TcxGridViewData::GetRecordKind(grid::TcxCustomGridRecord* ARecord) {
  // The first test matters for a null record: without a filter row it would otherwise equal the
  // empty pointer and be reported as rkFiltering.
  if (FFilterRow && ARecord == FFilterRow.get()) return rkFiltering;
  return grid::TcxCustomGridTableViewData::GetRecordKind(ARecord);
}

grid::TcxCustomGridRecord* TcxGridViewData::GetRecordByKind(int AKind, int AIndex) {
  // There is at most one filter row, so the index is ignored; null means the row is not shown.
  if (AKind == rkFiltering) return FFilterRow.get();
  return grid::TcxCustomGridTableViewData::GetRecordByKind(AKind, AIndex);
}

int TcxGridViewData::GetTopGroupIndex(int ARowIndex, int ALevel) {
  TcxCustomGridRow* row = Rows(ARowIndex);
  return row ? row->GetTopGroupIndex(ALevel) : -1;
}

TcxCustomGridRow* TcxGridViewData::GetTopGroup(int ARowIndex, int ALevel) {
  return Rows(GetTopGroupIndex(ARowIndex, ALevel));
}

// The groups are fully opened whatever ARecurse says; it only decides how deep each single row is
// expanded afterwards.
void TcxGridViewData::Expand(bool ARecurse) {
  TcxGridTableView* view = GridView();
  // The groups first, outside the bracket, so that the rows they show are made.
  DataController()->Groups()->FullExpand();
  view->BeginUpdate();
  grid::TryFinally(
      [&] {
        // Then every row: master rows open their details. Expanding makes
        // the rows again, so each is asked for anew.
        const int count = RowCount();
        // Bounded twice: rows added on the way are not visited, and if 10 rows shrink to 7 the
        // loop ends at 7.
        for (int i = 0; i < count && i < RowCount(); ++i)
          if (grid::TcxCustomGridRecord* record = GetRecord(i)) record->Expand(ARecurse);
      },
      [&] { view->EndUpdate(); });
}

void TcxGridViewData::Collapse(bool ARecurse) {
  // The recursive case closes groups and details at every level through the data controller, in
  // one update and without going through the rows, so the events of single group rows are not
  // raised from here.
  if (ARecurse) {
    TcxGridTableView* view = GridView();
    view->BeginUpdate();
    grid::TryFinally(
        [&] {
          DataController()->Groups()->FullCollapse();
          DataController()->CollapseDetails();
        },
        [&] { view->EndUpdate(); });
    return;
  }
  // The top-level rows, last first, so that the indexes of those before stay.
  for (int i = RowCount() - 1; i >= 0; --i) {
    // If rows 0 and 4 are open groups and row 0 has three rows below it, closing row 0 first would
    // move the other group to index 1. Going backwards closes row 4 while row 0 stays in place.
    const data::TcxRowInfo info = DataController()->GetRowInfo(i);
    if (info.Level == 0 && info.Expanded)
      if (TcxCustomGridRow* row = Rows(i)) row->Collapse(false);
  }
}

namespace {
// Pointers to the instances of this template serve as the record classes below. The row comes from
// a plain new, so whoever calls the maker has to take ownership.
template <class T>
grid::TcxCustomGridRecord* rowsMakeRow(grid::TcxCustomGridTableViewData* AViewData, int AIndex,
                                       const data::TcxRowInfo& AInfo) {
  return new T(AViewData, AIndex, AInfo);
}
}  // namespace

grid::TcxGridRecordClass TcxGridViewData::GetRecordClass(const data::TcxRowInfo& ARecordInfo) {
  // Groups are tested first, because a master view has group rows too. With two grouping items,
  // levels 0 and 1 give group rows and level 2 gives a master or a data row.
  if (ARecordInfo.Level < DataController()->GetGroupingItemCount()) return GetGroupRecordClass();
  if (GridView()->IsMasterView()) return GetMasterRecordClass();
  return GetDataRecordClass();
}

grid::TcxGridRecordClass TcxGridViewData::GetNewItemRecordClass() { return &rowsMakeRow<TcxGridNewItemRow>; }
grid::TcxGridRecordClass TcxGridViewData::GetDataRecordClass() { return &rowsMakeRow<TcxGridDataRow>; }
// ChangeExpanding looks for a TcxGridGroupRow after the rows are remade, so a class put here must
// derive from it or the event handlers get null.
grid::TcxGridRecordClass TcxGridViewData::GetGroupRecordClass() { return &rowsMakeRow<TcxGridGroupRow>; }
grid::TcxGridRecordClass TcxGridViewData::GetMasterRecordClass() { return &rowsMakeRow<TcxGridMasterDataRow>; }
// CheckFilterRow casts the new row without a test, so the maker returned here must produce a
// TcxGridFilterRow.
grid::TcxGridRecordClass TcxGridViewData::GetFilterRowClass() { return &rowsMakeRow<TcxGridFilterRow>; }

}  // namespace gridviews
