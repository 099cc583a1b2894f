// The table view: its factories, predicates, events, stored layout and
// assignment, the hit tests of its parts, and the module's registration.
#include "lib/gridviews/cxGridTableView.h"

#include <algorithm>

#include "lib/grid/cxGridCommon.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/gridviews/cxGridEditFormContainer.h"
#include "lib/gridviews/cxGridRows.h"
#include "lib/gridviews/cxGridTablePainters.h"
#include "lib/gridviews/cxGridTableView_controller.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/stringlist.h"

namespace gridviews {

using Kind = grid::TcxGridViewChangeKind;

// ---- construction -----------------------------------------------------------------------------------------

TcxGridTableView::TcxGridTableView(rtl::TComponent* AOwner) : grid::TcxCustomGridTableView(AOwner) {}

// DestroyHandlers and DestroyOptions reset the same members. Resetting a pointer that is already
// null does nothing, so it makes no difference whether either of them ran first.
TcxGridTableView::~TcxGridTableView() {
  // The edit form first, then the options in the reverse order of their making.
  FInplaceEditForm.reset();
  FEditForm.reset();
  FPreview.reset();
  FNewItemRow.reset();
  FFilterRow.reset();
}

// The base options are made first, then the four kept by this class. Each Get...Class call returns
// a maker that is run at once with this view, and the result is owned by its member until
// DestroyOptions or the destructor resets it.
void TcxGridTableView::CreateOptions() {
  grid::TcxCustomGridTableView::CreateOptions();
  FFilterRow.reset(GetFilterRowOptionsClass()(this));
  FNewItemRow.reset(GetNewItemRowOptionsClass()(this));
  FPreview.reset(GetPreviewClass()(this));
  FEditForm.reset(rtl::Create<TcxGridEditFormOptions>(this));
}

// Mirrors CreateOptions: last made, first gone, and the base options only after those of this
// class. From here on FPreview and its neighbours are null, which is why RemoveItem tests FPreview
// before using it.
void TcxGridTableView::DestroyOptions() {
  FEditForm.reset();
  FPreview.reset();
  FNewItemRow.reset();
  FFilterRow.reset();
  grid::TcxCustomGridTableView::DestroyOptions();
}

// The edit form comes after the base handlers. Until this has run, and again after
// DestroyHandlers, FInplaceEditForm is null, so methods that can be called during set-up or
// teardown must test it first.
void TcxGridTableView::CreateHandlers() {
  grid::TcxCustomGridTableView::CreateHandlers();
  FInplaceEditForm.reset(GetInplaceEditFormClass()(this));
}

// The form goes while the base handlers still exist, the reverse of the order in CreateHandlers.
void TcxGridTableView::DestroyHandlers() {
  FInplaceEditForm.reset();
  grid::TcxCustomGridTableView::DestroyHandlers();
}

// ---- typed accessors -------------------------------------------------------------------------------------

TcxGridViewData* TcxGridTableView::ViewData() const {
  // The casts in these accessors are unchecked. They hold because the matching factory below makes
  // exactly that class, here GetViewDataClass with TcxGridViewData. A descendant that replaces a
  // factory must return the same class or one derived from it, or the accessor yields a pointer of
  // the wrong type.
  return static_cast<TcxGridViewData*>(grid::TcxCustomGridTableView::ViewData());
}
TcxGridTableOptionsBehavior* TcxGridTableView::OptionsBehavior() const {
  return static_cast<TcxGridTableOptionsBehavior*>(grid::TcxCustomGridTableView::OptionsBehavior());
}
TcxGridTableOptionsCustomize* TcxGridTableView::OptionsCustomize() const {
  return static_cast<TcxGridTableOptionsCustomize*>(grid::TcxCustomGridTableView::OptionsCustomize());
}
TcxGridTableOptionsData* TcxGridTableView::OptionsData() const {
  return static_cast<TcxGridTableOptionsData*>(grid::TcxCustomGridTableView::OptionsData());
}
TcxGridTableOptionsSelection* TcxGridTableView::OptionsSelection() const {
  return static_cast<TcxGridTableOptionsSelection*>(grid::TcxCustomGridTableView::OptionsSelection());
}
TcxGridTableOptionsView* TcxGridTableView::OptionsView() const {
  return static_cast<TcxGridTableOptionsView*>(grid::TcxCustomGridTableView::OptionsView());
}
TcxGridTableFiltering* TcxGridTableView::Filtering() const {
  return static_cast<TcxGridTableFiltering*>(grid::TcxCustomGridTableView::Filtering());
}
TcxGridTableDateTimeHandling* TcxGridTableView::DateTimeHandling() const {
  return static_cast<TcxGridTableDateTimeHandling*>(grid::TcxCustomGridTableView::DateTimeHandling());
}
TcxGridTableBackgroundBitmaps* TcxGridTableView::BackgroundBitmaps() const {
  return static_cast<TcxGridTableBackgroundBitmaps*>(grid::TcxCustomGridTableView::BackgroundBitmaps());
}
TcxGridTableViewStyles* TcxGridTableView::Styles() const {
  return static_cast<TcxGridTableViewStyles*>(grid::TcxCustomGridTableView::Styles());
}
TcxGridTableViewNavigator* TcxGridTableView::Navigator() const {
  return static_cast<TcxGridTableViewNavigator*>(grid::TcxCustomGridTableView::Navigator());
}

// ---- class factories ---------------------------------------------------------------------------------------
grid::TcxGridControllerClass TcxGridTableView::GetControllerClass() {
  return &grid::MakeGridController<TcxGridTableController>;
}

// The drag class is the controller's choice, so the live controller is asked. Null comes back when
// there is no controller or it is not a TcxGridTableController; TcxGridColumnHeaderHitTest passes
// that null on to its caller.
lookandfeel::TcxDragAndDropObjectClass TcxGridTableView::GetColumnHeaderDragAndDropObjectClass() {
  auto* controller = dynamic_cast<TcxGridTableController*>(Controller());
  return controller ? controller->GetColumnHeaderDragAndDropObjectClass() : nullptr;
}

// The explicit return type widens the new object to the base data controller, which the factory's
// signature asks for; without it the lambda would be deduced to return the derived type.
grid::TcxGridDataControllerClass TcxGridTableView::GetDataControllerClass() {
  return [](grid::TcxCustomGridView* AView) -> data::TcxCustomDataController* {
    return rtl::Create<grid::TcxGridDataController>(AView);
  };
}

grid::TcxGridPainterClass TcxGridTableView::GetPainterClass() {
  return &grid::MakeGridPainter<TcxGridTablePainter>;
}

grid::TcxGridViewDataClass TcxGridTableView::GetViewDataClass() {
  return &grid::MakeGridViewData<TcxGridViewData>;
}

grid::TcxGridViewInfoClass TcxGridTableView::GetViewInfoClass() {
  return &grid::MakeGridViewInfo<TcxGridTableViewInfo>;
}

grid::TcxGridViewInfoCacheClass TcxGridTableView::GetViewInfoCacheClass() {
  return &grid::MakeGridViewInfoCache<TcxGridTableViewInfoCache>;
}

// In MakeGridOptions the first argument is the class to be made and the second is the type the
// factory is declared to hand out. The second must match the return type of the method, so only
// the first changes when another class is wanted.
grid::TcxGridBackgroundBitmapsClass TcxGridTableView::GetBackgroundBitmapsClass() {
  return &grid::MakeGridOptions<TcxGridTableBackgroundBitmaps, grid::TcxCustomGridBackgroundBitmaps>;
}
grid::TcxGridOptionsBehaviorClass TcxGridTableView::GetOptionsBehaviorClass() {
  return &grid::MakeGridOptions<TcxGridTableOptionsBehavior, grid::TcxCustomGridOptionsBehavior>;
}
grid::TcxGridOptionsDataClass TcxGridTableView::GetOptionsDataClass() {
  return &grid::MakeGridOptions<TcxGridTableOptionsData, grid::TcxCustomGridOptionsData>;
}
grid::TcxGridOptionsSelectionClass TcxGridTableView::GetOptionsSelectionClass() {
  return &grid::MakeGridOptions<TcxGridTableOptionsSelection, grid::TcxCustomGridOptionsSelection>;
}
grid::TcxGridOptionsViewClass TcxGridTableView::GetOptionsViewClass() {
  return &grid::MakeGridOptions<TcxGridTableOptionsView, grid::TcxCustomGridOptionsView>;
}
grid::TcxGridViewStylesClass TcxGridTableView::GetStylesClass() {
  return [](grid::TcxCustomGridView* AView) -> grid::TcxCustomGridViewStyles* {
    return rtl::Create<TcxGridTableViewStyles>(AView);
  };
}
grid::TcxGridOptionsFactory<grid::TcxCustomGridTableDateTimeHandling> TcxGridTableView::GetDateTimeHandlingClass() {
  return &grid::MakeGridOptions<TcxGridTableDateTimeHandling, grid::TcxCustomGridTableDateTimeHandling>;
}
grid::TcxGridOptionsFactory<grid::TcxCustomGridTableFiltering> TcxGridTableView::GetFilteringClass() {
  return &grid::MakeGridOptions<TcxGridTableFiltering, grid::TcxCustomGridTableFiltering>;
}
grid::TcxGridOptionsFactory<grid::TcxGridViewNavigator> TcxGridTableView::GetNavigatorClass() {
  return &grid::MakeGridOptions<TcxGridTableViewNavigator, grid::TcxGridViewNavigator>;
}
grid::TcxGridOptionsFactory<grid::TcxCustomGridTableOptionsCustomize> TcxGridTableView::GetOptionsCustomizeClass() {
  return &grid::MakeGridOptions<TcxGridTableOptionsCustomize, grid::TcxCustomGridTableOptionsCustomize>;
}
// The two summary classes are handed out as run-time class information instead of a maker
// function, so the caller creates the objects from that description.
const rtl::ClassInfo& TcxGridTableView::GetSummaryGroupItemLinkClass() {
  return TcxGridTableSummaryGroupItemLink::classInfo();
}
const rtl::ClassInfo& TcxGridTableView::GetSummaryItemClass() { return TcxGridTableSummaryItem::classInfo(); }
// Items take an owner component, not a view. Because TcxGridColumn is what gets made here, the
// rest of the class can treat its items as columns; GetItemsListForClipboard even casts to it
// without a check.
grid::TcxGridTableItemClass TcxGridTableView::GetItemClass() {
  return [](rtl::TComponent* AOwner) -> grid::TcxCustomGridTableItem* { return rtl::Create<TcxGridColumn>(AOwner); };
}
grid::TcxGridOptionsFactory<TcxGridFilterRowOptions> TcxGridTableView::GetFilterRowOptionsClass() {
  return &grid::MakeGridOptions<TcxGridFilterRowOptions, TcxGridFilterRowOptions>;
}
// The maker returns a bare pointer. CreateHandlers passes it straight into FInplaceEditForm, which
// owns it from then on.
TcxGridTableView::TcxGridInplaceEditFormClass TcxGridTableView::GetInplaceEditFormClass() {
  return [](TcxGridTableView* AView) { return new TcxGridTableViewInplaceEditForm(AView); };
}
grid::TcxGridOptionsFactory<TcxGridNewItemRowOptions> TcxGridTableView::GetNewItemRowOptionsClass() {
  return &grid::MakeGridOptions<TcxGridNewItemRowOptions, TcxGridNewItemRowOptions>;
}
grid::TcxGridOptionsFactory<TcxGridPreview> TcxGridTableView::GetPreviewClass() {
  return &grid::MakeGridOptions<TcxGridPreview, TcxGridPreview>;
}

// ---- predicates -------------------------------------------------------------------------------------------

bool TcxGridTableView::IsMasterView() const { return IsMaster(); }

// The conditions for the view as a whole: merging is not barred, no preview is active and rows
// touch. A separator one pixel wide is enough to turn merging off. FAllowCellMerging is cleared by
// BeforeEditLayout on a layout copy.
bool TcxGridTableView::CanCellMerging() {
  return FAllowCellMerging && !FPreview->Active() && OptionsView()->RowSeparatorWidth() == 0;
}

// Asks the columns in turn and stops at the first that merges. Hidden columns do not count, and a
// view without visible columns has no merging.
bool TcxGridTableView::HasCellMerging() {
  for (int i = 0; i < VisibleColumnCount(); ++i)
    if (VisibleColumns(i)->CanCellMerging()) return true;
  return false;
}

// On top of the base conditions, a master view or fixed groups rule out offsetting.
// CanShowOtherRecordsInPlace relies on both tests being made here.
bool TcxGridTableView::CanOffset(int ARecordCountDelta, int APixelScrollRecordOffsetDelta) {
  return grid::TcxCustomGridTableView::CanOffset(ARecordCountDelta, APixelScrollRecordOffsetDelta) &&
         !IsMasterView() && !IsFixedGroupsMode();
}

// The CanOffset(1, 0) call asks about a step of one record and no pixels, which already excludes
// master views and fixed groups. IsEqualHeightRecords adds the tests for grouped columns and a
// visible edit form, so those need no term of their own.
bool TcxGridTableView::CanShowOtherRecordsInPlace() {
  // Rows of one height, no cell merged across rows, no summary over the
  // records on screen, no detail whose height follows its records.
  return CanOffset(1, 0) && IsEqualHeightRecords() && !IsRecordHeightDependsOnData() &&
         !OptionsView()->CellAutoHeight() && !HasCellMerging() && !OptionsView()->Footer() &&
         OptionsView()->GroupFooters() == TcxGridGroupFootersMode::gfInvisible && !IsDetail();
}

// It takes both a master view and at least one grouped column to block horizontal offsetting;
// either of them alone does not. A locked update blocks it in every case.
bool TcxGridTableView::CanOffsetHorz() { return !IsUpdateLocked() && !(IsMasterView() && GroupedColumnCount() > 0); }

// The option alone is not enough: the data controller must be out of grid mode and have at least
// one grouping item. With the option on and nothing grouped, the view behaves as if it were off.
bool TcxGridTableView::IsFixedGroupsMode() {
  return OptionsBehavior()->FixedGroups() && !DataController()->IsGridMode() &&
         DataController()->GetGroupingItemCount() > 0;
}

// Any one of these is enough. With automatic column width, for instance, the columns share out the
// width of the view, so new bounds mean new column widths and a fresh layout.
bool TcxGridTableView::GetResizeOnBoundsChange() {
  return grid::TcxCustomGridTableView::GetResizeOnBoundsChange() || OptionsView()->ColumnAutoWidth() ||
         FPreview->Active() || IsMasterView();
}

bool TcxGridTableView::IsRecordHeightDependsOnData() { return FPreview->Active() && FPreview->AutoHeight(); }

// An inactive preview counts as fixed. An active one must neither size itself to its text nor have
// a style handler, because a handler can give each record a different style and with it a
// different height. IsRecordHeightDependsOnData looks only at the automatic height, so the two are
// not opposites.
bool TcxGridTableView::IsPreviewHeightFixed() {
  return !(FPreview->Active() && (FPreview->AutoHeight() || static_cast<bool>(Styles()->OnGetPreviewStyle())));
}

// Everything that can make one row taller than its neighbours must be absent. An open edit form
// takes up room in a single row, so the answer turns false while it shows and can change back once
// it closes.
bool TcxGridTableView::IsEqualHeightRecords() {
  return grid::TcxCustomGridTableView::IsEqualHeightRecords() && IsPreviewHeightFixed() &&
         GroupedColumnCount() == 0 && !IsMasterView() && !(FInplaceEditForm && FInplaceEditForm->Visible());
}

bool TcxGridTableView::UseRestHeightForDetails() { return !Controller()->IsRecordPixelScrolling(); }

// When buttons are shown for empty details as well, a change in the detail's data cannot make a
// button appear or vanish, so DetailDataChanged can spare the size change.
bool TcxGridTableView::UpdateOnDetailDataChange() { return !OptionsView()->ExpandButtonsForEmptyDetails(); }

void TcxGridTableView::DetailDataChanged(grid::TcxCustomGridView* ADetail) {
  grid::TcxCustomGridTableView::DetailDataChanged(ADetail);
  // Expand buttons of master rows without details come and go.
  if (UpdateOnDetailDataChange()) Changed(Kind::vcSize);
}

bool TcxGridTableView::GetCellMultiSelect() const { return OptionsSelection()->CellMultiSelect(); }

bool TcxGridTableView::IsInplaceEditFormMode() { return OptionsBehavior()->IsInplaceEditFormMode(); }

// Each notification reaches the edit form at most once, but at different moments. A focus change
// goes to the form first, so the form of the record being left is dealt with before the base
// reacts to the move. Anything else goes to the base first, so the form works on an updated view.
// A null AInfo fails the cast and counts as not being a focus change.
void TcxGridTableView::UpdateControl(data::TcxUpdateControlInfo* AInfo) {
  const bool focusChange = dynamic_cast<data::TcxFocusedRecordChangedInfo*>(AInfo) != nullptr;
  if (focusChange && IsInplaceEditFormMode()) UpdateInplaceEditForm(AInfo);
  grid::TcxCustomGridTableView::UpdateControl(AInfo);
  if (!focusChange && IsInplaceEditFormMode() && !IsDestroyingView()) UpdateInplaceEditForm(AInfo);
}

// Decides from the kind of change and the data controller's edit state whether the form opens,
// closes or stays as it is. The order of the tests matters: teardown first, then focus changes,
// then data changes that end editing, and last the opening of the form for a record in edit state.
void TcxGridTableView::UpdateInplaceEditForm(data::TcxUpdateControlInfo* AInfo) {
  TcxGridTableViewInplaceEditForm* form = InplaceEditForm();
  if (!form || !Controller()) return;
  // A view or grid going away asks nothing and touches no record: the form
  // just goes, and the record is left as a grid without the form leaves it.
  if (IsDestroyingView() || (Control() && Control()->IsDestroyingGrid())) {
    if (form->Visible()) form->ResetEditingRecordIndex();
    return;
  }
  // The data controller is fetched and asked for its state only after the teardown test above has
  // been passed.
  data::TcxCustomDataController* dc = DataController();
  const data::TcxDataControllerEditState state = dc->GetEditState();
  // A focus change is settled entirely in this block and never reaches the tests below. Outside an
  // insert, a visible form is closed because it belongs to the record that had the focus before.
  if (dynamic_cast<data::TcxFocusedRecordChangedInfo*>(AInfo)) {
    // During an insert the form is opened for the new record instead of being closed. The row is
    // taken from the view data's editing record, while the last step of this method uses the
    // focused record. If that record is not a data row, nothing happens.
    if (state.contains(data::dceInsert)) {
      if (auto* row = dynamic_cast<TcxGridDataRow*>(ViewData()->EditingRecord())) row->SetEditFormVisible(true);
    } else if (form->Visible()) {
      form->Close(true);
    }
    return;
  }
  // The form closes only when the state set is empty, that is, with no edit or insert in progress.
  // Once editing has ended, a dcRecord change finds the set empty and closes the form; with
  // dceEdit still in the set the same change leaves it open.
  auto* changed = dynamic_cast<data::TcxDataChangedInfo*>(AInfo);
  if (changed && (changed->Kind == data::dcRecord || changed->Kind == data::dcTotal) && state.empty() &&
      form->Visible()) {
    form->Close(true);
    return;
  }
  // A record that went into editing shows its form.
  if ((!AInfo || changed || dynamic_cast<data::TcxUpdateRecordInfo*>(AInfo)) && state.contains(data::dceEdit) &&
      !form->Visible())
    if (auto* row = dynamic_cast<TcxGridDataRow*>(Controller()->FocusedRecord())) row->SetEditFormVisible(true);
}

// The form is told before the base here and in AfterRestoring alike, so in both steps it sees the
// view as it stands before the base acts. The order is not mirrored between the two.
void TcxGridTableView::BeforeRestoring() {
  if (InplaceEditForm()) InplaceEditForm()->BeforeRestoring();
  grid::TcxCustomGridTableView::BeforeRestoring();
}

void TcxGridTableView::AfterRestoring() {
  if (InplaceEditForm()) InplaceEditForm()->AfterRestoring();
  grid::TcxCustomGridTableView::AfterRestoring();
}

// The form appends its own children after those of the base, so whoever walks the list meets them
// too. DeleteChild is the counterpart that protects the form's container.
void TcxGridTableView::GetChildren(rtl::TStringList* AChildren) {
  grid::TcxCustomGridTableView::GetChildren(AChildren);
  if (FInplaceEditForm) FInplaceEditForm->StoreChildren(AChildren);
}

// The old name has to be saved before the base replaces it, since the form needs both to check its
// container's name. The new one is read back through Name() instead of taken from AValue, so the
// form gets what the view really ended up with.
void TcxGridTableView::SetName(const String& AValue) {
  const String oldName = Name();
  grid::TcxCustomGridTableView::SetName(AValue);
  if (FInplaceEditForm) FInplaceEditForm->CheckContainerName(oldName, Name());
}

// The match is by object identity and the name is not looked at. Returning without the base call
// is what keeps the container; a null object or any other child goes on to the base.
void TcxGridTableView::DeleteChild(const String& AObjectName, rtl::TObject* AObject) {
  // The form's layout is the view's own, whatever a store lacks.
  if (FInplaceEditForm && AObject && AObject == static_cast<rtl::TObject*>(FInplaceEditForm->Container())) return;
  grid::TcxCustomGridTableView::DeleteChild(AObjectName, AObject);
}

TcxGridMasterRowDblClickAction TcxGridTableView::MasterRowDblClickAction() {
  return FEditForm->MasterRowDblClickAction();
}

// With no focused row, the special row test is passed over and the remaining conditions decide. On
// a master view the form is allowed only if the double click action is set to show it.
bool TcxGridTableView::CanShowInplaceEditForm() {
  if (!IsInplaceEditFormMode()) return false;
  auto* row = dynamic_cast<TcxCustomGridRow*>(Controller()->FocusedRecord());
  if (row && row->IsSpecial()) return false;
  return !IsMasterView() || MasterRowDblClickAction() == TcxGridMasterRowDblClickAction::dcaShowEditForm;
}

// R is emptied first, so each early way out leaves an empty rectangle: no form, no record being
// edited, or a record index that leads to no data row. Callers can therefore use R without a
// separate success flag.
void TcxGridTableView::GetInplaceEditFormClientBounds(ui::TRect& R) {
  R = ui::TRect{};
  if (!FInplaceEditForm || FInplaceEditForm->EditingRecordIndex() == cxGridEditFormNoRecordIndex) return;
  if (auto* row = dynamic_cast<TcxGridDataRow*>(
          ViewData()->GetRecordByRecordIndex(FInplaceEditForm->EditingRecordIndex())))
    R = row->GetInplaceEditFormClientBounds();
}

ui::TRect TcxGridTableView::GetInplaceEditFormClientRect() {
  ui::TRect R;
  GetInplaceEditFormClientBounds(R);
  return R;
}

// In cell multi-select mode the answer comes from the column's Selected flag, and an item that is
// null or not a column counts as not selected. Rows that do not support the mode, and views with
// the option off, get the base's answer.
bool TcxGridTableView::CalculateDataCellSelected(grid::TcxCustomGridRecord* ARecord,
                                                 grid::TcxCustomGridTableItem* AItem) {
  auto* row = dynamic_cast<TcxCustomGridRow*>(ARecord);
  if (GetCellMultiSelect() && row && row->SupportsCellMultiSelect()) {
    auto* column = dynamic_cast<TcxGridColumn*>(AItem);
    return column && column->Selected();
  }
  return grid::TcxCustomGridTableView::CalculateDataCellSelected(ARecord, AItem);
}

// If the column about to be hidden is the anchor of the cell selection, the anchor moves to the
// focused item, or becomes null if that is not a column. The form is asked last, after the base
// has handled the change. It gets false because the column stays in the view; RemoveItem passes
// true.
void TcxGridTableView::ItemVisibilityChanged(grid::TcxCustomGridTableItem* AItem, bool AVisible) {
  if (!AVisible && AItem == FCellSelectionAnchor)
    FCellSelectionAnchor = dynamic_cast<TcxGridColumn*>(Controller()->FocusedItem());
  grid::TcxCustomGridTableView::ItemVisibilityChanged(AItem, AVisible);
  if (auto* column = dynamic_cast<TcxGridColumn*>(AItem); column && FInplaceEditForm)
    FInplaceEditForm->CheckColumnAccessibility(column, false);
}

// Builds the list in visible column order, narrows it to the selected columns unless everything is
// wanted, and puts the preview's column at the end. The preview is added after the narrowing, so
// it is copied whether or not it is selected.
void TcxGridTableView::GetItemsListForClipboard(std::vector<grid::TcxCustomGridTableItem*>& AList, bool ACopyAll) {
  AList.clear();
  for (int i = 0; i < VisibleColumnCount(); ++i) AList.push_back(VisibleColumns(i));
  // The walk runs backwards so that an erase does not shift entries still to be visited. With A, B
  // and C visible and only A and C selected, index 2 stays, index 1 is erased, index 0 stays, and
  // the list is A, C.
  if (!ACopyAll && GetCellMultiSelect())
    for (int i = static_cast<int>(AList.size()) - 1; i >= 0; --i)
      if (!static_cast<TcxGridColumn*>(AList[static_cast<size_t>(i)])->Selected())
        AList.erase(AList.begin() + i);
  if (OptionsBehavior()->CopyPreviewToClipboard() && FPreview->Active()) AList.push_back(FPreview->Column());
}

// Everything that points at the column must let go of it before the base takes it out: the
// selection, the anchor, the preview and the form. The form is called a second time afterwards,
// with true for a column that is leaving, when the view no longer lists it.
void TcxGridTableView::RemoveItem(grid::TcxCustomGridTableItem* AItem) {
  auto* column = dynamic_cast<TcxGridColumn*>(AItem);
  if (column) {
    RemoveSelectedColumn(column);
    if (FCellSelectionAnchor == column) FCellSelectionAnchor = nullptr;
    if (FPreview) FPreview->ColumnRemoved(column);
    if (FInplaceEditForm) FInplaceEditForm->ColumnLeaving(column);
  }
  grid::TcxCustomGridTableView::RemoveItem(AItem);
  if (column && FInplaceEditForm) FInplaceEditForm->CheckColumnAccessibility(column, true);
}

// The base adds the item first, so the form checks a column that already belongs to the view.
void TcxGridTableView::AddItem(grid::TcxCustomGridTableItem* AItem) {
  grid::TcxCustomGridTableView::AddItem(AItem);
  if (auto* column = dynamic_cast<TcxGridColumn*>(AItem); column && FInplaceEditForm)
    FInplaceEditForm->CheckColumnAccessibility(column, false);
}

// ---- selected columns ----------------------------------------------------------------------------------

void TcxGridTableView::AddSelectedColumn(TcxGridColumn* AColumn) {
  // A column is listed once at most. Adding it again does nothing and raises no change, and the
  // list keeps the order in which columns were selected.
  if (std::find(FSelectedColumns.begin(), FSelectedColumns.end(), AColumn) != FSelectedColumns.end()) return;
  FSelectedColumns.push_back(AColumn);
  Changed(Kind::vcProperty);
}

// A column that is not in the list is ignored without a notification. While the view is being
// destroyed the column is still taken out, but no change is announced.
void TcxGridTableView::RemoveSelectedColumn(TcxGridColumn* AColumn) {
  auto it = std::find(FSelectedColumns.begin(), FSelectedColumns.end(), AColumn);
  if (it == FSelectedColumns.end()) return;
  FSelectedColumns.erase(it);
  if (!IsDestroying()) Changed(Kind::vcProperty);
}

// The loop depends on SetSelected(false) taking the column out of FSelectedColumns; if it left the
// column there, the loop would never end. Working from the back also means that no other entry has
// to move.
void TcxGridTableView::ClearCellSelection() {
  while (!FSelectedColumns.empty()) FSelectedColumns.back()->SetSelected(false);
}

// ---- events ---------------------------------------------------------------------------------------------

template <class E>
void TcxGridTableView::SetEvent(E& AField, const E& AValue) {
  // Setting the handler that is already there ends here, so repeated or copied assignments cause
  // no needless change notice. The event types must therefore support comparison with ==.
  if (AField == AValue) return;
  AField = AValue;
  Changed(Kind::vcProperty);
}

void TcxGridTableView::SetOnColumnHeaderClick(const TcxGridColumnEvent& A) { SetEvent(FOnColumnHeaderClick, A); }
void TcxGridTableView::SetOnColumnPosChanged(const TcxGridColumnEvent& A) { SetEvent(FOnColumnPosChanged, A); }
void TcxGridTableView::SetOnColumnSizeChanged(const TcxGridColumnEvent& A) { SetEvent(FOnColumnSizeChanged, A); }
void TcxGridTableView::SetOnCustomDrawColumnHeader(const TcxGridTableCellCustomDrawEvent& A) {
  SetEvent(FOnCustomDrawColumnHeader, A);
}
void TcxGridTableView::SetOnCustomDrawFooterCell(const TcxGridTableCellCustomDrawEvent& A) {
  SetEvent(FOnCustomDrawFooterCell, A);
}
void TcxGridTableView::SetOnCustomDrawGroupCell(const TcxGridTableCellCustomDrawEvent& A) {
  SetEvent(FOnCustomDrawGroupCell, A);
}
void TcxGridTableView::SetOnCustomDrawGroupSummaryCell(const TcxGridGroupSummaryCellCustomDrawEvent& A) {
  SetEvent(FOnCustomDrawGroupSummaryCell, A);
}
void TcxGridTableView::SetOnCustomDrawIndicatorCell(const TcxGridTableCellCustomDrawEvent& A) {
  SetEvent(FOnCustomDrawIndicatorCell, A);
}
void TcxGridTableView::SetOnLeftPosChanged(const rtl::TNotifyEvent& A) { SetEvent(FOnLeftPosChanged, A); }

void TcxGridTableView::DoColumnHeaderClick(TcxGridColumn* AColumn) {
  if (FOnColumnHeaderClick) FOnColumnHeaderClick(this, AColumn);
}
void TcxGridTableView::DoColumnPosChanged(TcxGridColumn* AColumn) {
  if (FOnColumnPosChanged) FOnColumnPosChanged(this, AColumn);
}
void TcxGridTableView::DoColumnSizeChanged(TcxGridColumn* AColumn) {
  if (FOnColumnSizeChanged) FOnColumnSizeChanged(this, AColumn);
}

namespace {
// The flag starts as false, so a missing handler, or one that leaves it alone, reports that
// nothing was drawn and the default drawing is still needed. A handler that has done the drawing
// itself sets it to true.
bool tableViewCustomDraw(const TcxGridTableCellCustomDrawEvent& AEvent, TcxGridTableView* AView,
                         core::TcxCanvas* ACanvas, grid::TcxCustomGridViewCellViewInfo* AViewInfo) {
  bool done = false;
  if (AEvent) AEvent(AView, ACanvas, AViewInfo, done);
  return done;
}
}  // namespace

bool TcxGridTableView::DoCustomDrawColumnHeader(core::TcxCanvas* C, grid::TcxCustomGridViewCellViewInfo* V) {
  return tableViewCustomDraw(FOnCustomDrawColumnHeader, this, C, V);
}
bool TcxGridTableView::DoCustomDrawFooterCell(core::TcxCanvas* C, grid::TcxCustomGridViewCellViewInfo* V) {
  return tableViewCustomDraw(FOnCustomDrawFooterCell, this, C, V);
}
bool TcxGridTableView::DoCustomDrawGroupCell(core::TcxCanvas* C, grid::TcxCustomGridViewCellViewInfo* V) {
  return tableViewCustomDraw(FOnCustomDrawGroupCell, this, C, V);
}
bool TcxGridTableView::DoCustomDrawIndicatorCell(core::TcxCanvas* C, grid::TcxCustomGridViewCellViewInfo* V) {
  return tableViewCustomDraw(FOnCustomDrawIndicatorCell, this, C, V);
}
// Follows the same rule for the flag as tableViewCustomDraw, but its event also carries the row,
// column and summary item, so it cannot go through that helper.
bool TcxGridTableView::DoCustomDrawGroupSummaryCell(core::TcxCanvas* ACanvas, TcxGridGroupRow* ARow,
                                                    TcxGridColumn* AColumn, data::TcxDataSummaryItem* ASummaryItem,
                                                    grid::TcxCustomGridViewCellViewInfo* AViewInfo) {
  bool done = false;
  if (FOnCustomDrawGroupSummaryCell)
    FOnCustomDrawGroupSummaryCell(this, ACanvas, ARow, AColumn, ASummaryItem, AViewInfo, done);
  return done;
}

void TcxGridTableView::DoLeftPosChanged() {
  if (FOnLeftPosChanged) FOnLeftPosChanged(this);
}

void TcxGridTableView::DoGroupRowCollapsed(TcxGridGroupRow* AGroup) {
  if (FOnGroupRowCollapsed) FOnGroupRowCollapsed(this, AGroup);
}
// The permission starts as true, so without a handler a group may collapse; a handler forbids it
// by setting the flag to false. DoGroupRowExpanding works the same way.
bool TcxGridTableView::DoGroupRowCollapsing(TcxGridGroupRow* AGroup) {
  bool allow = true;
  if (FOnGroupRowCollapsing) FOnGroupRowCollapsing(this, AGroup, allow);
  return allow;
}
void TcxGridTableView::DoGroupRowExpanded(TcxGridGroupRow* AGroup) {
  if (FOnGroupRowExpanded) FOnGroupRowExpanded(this, AGroup);
}
bool TcxGridTableView::DoGroupRowExpanding(TcxGridGroupRow* AGroup) {
  bool allow = true;
  if (FOnGroupRowExpanding) FOnGroupRowExpanding(this, AGroup, allow);
  return allow;
}

// ---- assignment ----------------------------------------------------------------------------------------

void TcxGridTableView::DoAssign(grid::TcxCustomGridView* ASource) {
  // A source of another view class skips this block and only the base part is assigned. The filter
  // row, new item row and preview options are left to AfterAssign.
  if (auto* s = dynamic_cast<TcxGridTableView*>(ASource)) {
    FEditForm->Assign(s->FEditForm.get());
    SetOnColumnHeaderClick(s->FOnColumnHeaderClick);
    SetOnColumnPosChanged(s->FOnColumnPosChanged);
    SetOnColumnSizeChanged(s->FOnColumnSizeChanged);
    SetOnCustomDrawColumnHeader(s->FOnCustomDrawColumnHeader);
    SetOnCustomDrawFooterCell(s->FOnCustomDrawFooterCell);
    SetOnCustomDrawGroupCell(s->FOnCustomDrawGroupCell);
    SetOnCustomDrawGroupSummaryCell(s->FOnCustomDrawGroupSummaryCell);
    SetOnCustomDrawIndicatorCell(s->FOnCustomDrawIndicatorCell);
    // These four are copied straight into the fields, so unlike the events set through SetEvent
    // they raise no change notice.
    FOnGroupRowCollapsed = s->FOnGroupRowCollapsed;
    FOnGroupRowCollapsing = s->FOnGroupRowCollapsing;
    FOnGroupRowExpanded = s->FOnGroupRowExpanded;
    FOnGroupRowExpanding = s->FOnGroupRowExpanding;
    SetOnLeftPosChanged(s->FOnLeftPosChanged);
  }
  grid::TcxCustomGridTableView::DoAssign(ASource);
}

// Second half of the assignment begun in DoAssign. The preview refers to a column of its view, so
// its options belong in this later step and should not be moved up into DoAssign.
void TcxGridTableView::AfterAssign(grid::TcxCustomGridView* ASource) {
  if (auto* s = dynamic_cast<TcxGridTableView*>(ASource)) {
    FFilterRow->Assign(s->FFilterRow.get());
    FNewItemRow->Assign(s->FNewItemRow.get());
    FPreview->Assign(s->FPreview.get());
  }
  grid::TcxCustomGridTableView::AfterAssign(ASource);
}

// Carries back just the five settings listed here from the layout view to this one; other
// differences between the two stay where they are. A layout view of another class changes nothing.
void TcxGridTableView::AssignLayout(grid::TcxCustomGridView* ALayoutView) {
  auto* s = dynamic_cast<TcxGridTableView*>(ALayoutView);
  if (!s) return;
  TcxGridTableOptionsView* from = s->OptionsView();
  TcxGridTableOptionsView* to = OptionsView();
  to->SetDataRowHeight(from->DataRowHeight());
  to->SetFooter(from->Footer());
  to->SetGroupByBox(from->GroupByBox());
  to->SetGroupFooters(from->GroupFooters());
  to->SetGroupRowHeight(from->GroupRowHeight());
}

// The flag is cleared on the copy, not on this view, so CanCellMerging turns false for the layout
// view while the original goes on merging.
void TcxGridTableView::BeforeEditLayout(grid::TcxCustomGridView* ALayoutView) {
  if (auto* copy = dynamic_cast<TcxGridTableView*>(ALayoutView)) copy->FAllowCellMerging = false;
}

// ---- stored layouts ------------------------------------------------------------------------------------

bool TcxGridTableView::GetProperties(rtl::TStrings* AProperties) {
  // Each name listed here must also be handled by GetPropertyValue and SetPropertyValue, spelled
  // the same way. The two heights are listed only while the user may change them, so otherwise
  // they stay out of the stored layout.
  for (const char16_t* name : {u"Footer", u"GroupByBox", u"GroupFooters", u"NewItemRow"}) AProperties->Add(name);
  if (OptionsCustomize()->DataRowSizing()) AProperties->Add(u"DataRowHeight");
  if (OptionsCustomize()->GroupRowSizing()) AProperties->Add(u"GroupRowHeight");
  AProperties->Add(u"EditFormUseDefaultLayout");
  return grid::TcxCustomGridTableView::GetProperties(AProperties);
}

// The group footer mode is stored as its number, and NewItemRow stands for the visibility of that
// row. Names not known here go to the base, so a name added to GetProperties needs a branch here.
void TcxGridTableView::GetPropertyValue(const String& AName, rtl::Variant& AValue) {
  if (AName == u"Footer") AValue = rtl::Variant(OptionsView()->Footer());
  else if (AName == u"GroupByBox") AValue = rtl::Variant(OptionsView()->GroupByBox());
  else if (AName == u"GroupFooters") AValue = rtl::Variant(static_cast<int>(OptionsView()->GroupFooters()));
  else if (AName == u"NewItemRow") AValue = rtl::Variant(FNewItemRow->Visible());
  else if (AName == u"DataRowHeight") AValue = rtl::Variant(OptionsView()->DataRowHeight());
  else if (AName == u"GroupRowHeight") AValue = rtl::Variant(OptionsView()->GroupRowHeight());
  else if (AName == u"EditFormUseDefaultLayout") AValue = rtl::Variant(FEditForm->UseDefaultLayout());
  else grid::TcxCustomGridTableView::GetPropertyValue(AName, AValue);
}

// Takes the values that GetPropertyValue produced. The heights are applied only while their sizing
// option is on; with it off, the name falls through to the last branch and is passed to the base.
void TcxGridTableView::SetPropertyValue(const String& AName, const rtl::Variant& AValue) {
  if (AName == u"Footer") {
    OptionsView()->SetFooter(AValue.AsBoolean());
  } else if (AName == u"GroupByBox") {
    OptionsView()->SetGroupByBox(AValue.AsBoolean());
  } else if (AName == u"GroupFooters") {
    // The type of the value tells the two formats apart: a string is read as a Boolean and mapped
    // to one of two modes, anything else is read as the number of a mode.
    if (rtl::VarIsStr(AValue)) {
      // Layouts stored while the option was a Boolean.
      OptionsView()->SetGroupFooters(AValue.AsBoolean() ? TcxGridGroupFootersMode::gfVisibleWhenExpanded
                                                        : TcxGridGroupFootersMode::gfInvisible);
    } else {
      // A stored layout may be edited by hand: a number that names no mode changes nothing.
      const int mode = AValue.AsInteger();
      // The test takes gfInvisible as the lowest mode and gfAlwaysVisible as the highest. A mode
      // added outside that range would be refused on loading until the bounds are changed.
      if (mode >= static_cast<int>(TcxGridGroupFootersMode::gfInvisible) &&
          mode <= static_cast<int>(TcxGridGroupFootersMode::gfAlwaysVisible))
        OptionsView()->SetGroupFooters(static_cast<TcxGridGroupFootersMode>(mode));
    }
  } else if (AName == u"NewItemRow") {
    FNewItemRow->SetVisible(AValue.AsBoolean());
  } else if (AName == u"DataRowHeight" && OptionsCustomize()->DataRowSizing()) {
    OptionsView()->SetDataRowHeight(AValue.AsInteger());
  } else if (AName == u"GroupRowHeight" && OptionsCustomize()->GroupRowSizing()) {
    OptionsView()->SetGroupRowHeight(AValue.AsInteger());
  } else if (AName == u"EditFormUseDefaultLayout") {
    FEditForm->SetUseDefaultLayout(AValue.AsBoolean());
  } else {
    grid::TcxCustomGridTableView::SetPropertyValue(AName, AValue);
  }
}

// ---- hit tests -----------------------------------------------------------------------------------------

void TcxCustomGridColumnHitTest::Assign(grid::TcxCustomGridHitTest* ASource) {
  // The base part is copied from any source, the column part only if the source is a column hit
  // test as well. Otherwise Column and ColumnContainerKind keep their former values, so a reused
  // object may still hold the old column.
  grid::TcxCustomGridViewHitTest::Assign(ASource);
  if (auto* s = dynamic_cast<TcxCustomGridColumnHitTest*>(ASource)) {
    Column = s->Column;
    ColumnContainerKind = s->ColumnContainerKind;
  }
}

// The class is looked up from hit test to view to controller, and a gap at any step gives null. A
// column that may not be moved is stopped before the view is asked.
lookandfeel::TcxDragAndDropObjectClass TcxGridColumnHeaderHitTest::DragAndDropObjectClass() const {
  if (!Column || !Column->CanMove()) return nullptr;
  auto* view = dynamic_cast<TcxGridTableView*>(GridView);
  return view ? view->GetColumnHeaderDragAndDropObjectClass() : nullptr;
}

// Goes through the column hit test, so the column and its container kind are copied along with the
// summary item.
void TcxGridFooterCellHitTest::Assign(grid::TcxCustomGridHitTest* ASource) {
  TcxCustomGridColumnHitTest::Assign(ASource);
  if (auto* s = dynamic_cast<TcxGridFooterCellHitTest*>(ASource)) SummaryItem = s->SummaryItem;
}

void TcxGridRowIndicatorHitTest::Assign(grid::TcxCustomGridHitTest* ASource) {
  grid::TcxGridRecordHitTest::Assign(ASource);
  if (auto* s = dynamic_cast<TcxGridRowIndicatorHitTest*>(ASource)) MultiSelect = s->MultiSelect;
}

// Builds on the record hit test instead of the column one, so only the record part and the summary
// item are copied, and no column.
void TcxGridGroupSummaryHitTest::Assign(grid::TcxCustomGridHitTest* ASource) {
  grid::TcxGridRecordHitTest::Assign(ASource);
  if (auto* s = dynamic_cast<TcxGridGroupSummaryHitTest*>(ASource)) SummaryItem = s->SummaryItem;
}

// ---- the module ----------------------------------------------------------------------------------------

namespace {
// Number of starts not yet matched by a stop; it lets several users of the module call the start
// and stop functions in pairs.
int gGridTableViewStarts = 0;
}  // namespace

// Only the first call does the work. It finds 0 and raises the count to 1; a second call finds 1,
// raises it to 2 and returns. The registry of views may be null, in which case the view is not
// listed but the classes are still registered.
void cxGridTableViewUnitStart() {
  if (gGridTableViewStarts++ != 0) return;
  if (grid::TcxGridRegisteredViews* views = grid::cxGridRegisteredViews())
    views->Register(&TcxGridTableView::classInfo(), u"Table");
  rtl::RegisterClass(TcxGridColumn::classInfo());
  rtl::RegisterClass(TcxGridTableViewStyleSheet::classInfo());
  cxGridEditFormContainerUnitStart();
}

// Undoes the registration at the last matching stop: with two starts, the first stop brings the
// count from 2 to 1 and returns, the second reaches 0 and goes on. A stop without a start returns
// at once, so the count cannot fall below zero.
void cxGridTableViewUnitStop() {
  if (gGridTableViewStarts == 0 || --gGridTableViewStarts != 0) return;
  if (grid::TcxGridRegisteredViews* views = grid::cxGridRegisteredViews())
    views->Unregister(&TcxGridTableView::classInfo());
  cxGridEditFormContainerUnitStop();
}

}  // namespace gridviews
