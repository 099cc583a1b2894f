// The table controller: special rows as focus targets, the table's keys,
// cell multi-selection by columns, header-click sorting and the horizontal
// scroll position; and the filter row's editing controller.
#include "lib/gridviews/cxGridTableView_controller.h"

#include <algorithm>

#include "lib/core/cxClasses.h"
#include "lib/data/cxDataFilter.h"
#include "lib/data/cxDataGroups.h"
#include "lib/editors/cxCustomEdit.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/gridviews/cxGridEditFormViewInfo.h"
#include "lib/gridviews/cxGridRows.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "platform/rtl/scoped.h"
#include "platform/ui/forms.h"
#include "platform/ui/mouse.h"
#include "platform/win/constants.h"

namespace gridviews {

namespace {

using lookandfeel::TcxDirection;

// Runs AWork inside BeginUpdate/EndUpdate of the view, also when it raises.
template <class F>
void inViewUpdate(grid::TcxCustomGridView* AView, F&& AWork) {
  // BeginUpdate stands outside the guarded work, so EndUpdate runs only for a lock that was taken.
  // Calls nest: SelectAll holds one lock while SelectColumns takes a second and ClearCellSelection
  // a third, and each level gives back its own.
  AView->BeginUpdate();
  grid::TryFinally([&] { AWork(); }, [&] { AView->EndUpdate(); });
}

// A weak link to the view for the length of a handler that may free it.
struct ViewLink {
  // Handlers run by a call into the base class can free the view and this controller with it. The
  // methods below make a ViewLink first, test Alive() after such a call and touch no member once
  // it answers false. The object may be null, as in MouseUp, where the caller then tests its own
  // pointer too.
  explicit ViewLink(rtl::TObject* AObject) : link(core::cxAddObjectLink(AObject)) {}
  ~ViewLink() { core::cxRemoveObjectLink(link); }
  // Not copyable: the destructor of each copy would remove the same link.
  ViewLink(const ViewLink&) = delete;
  ViewLink& operator=(const ViewLink&) = delete;
  bool Alive() const { return link && link->Ref; }
  core::TcxObjectLink* link;
};

bool hasShift(ui::TShiftState AShift) { return AShift.contains(ui::ssShift); }
bool hasCtrl(ui::TShiftState AShift) { return AShift.contains(ui::ssCtrl); }

}  // namespace

// ---- construction and accessors --------------------------------------------------------------------------

TcxGridTableController::TcxGridTableController(grid::TcxCustomGridView* AGridView)
    : grid::TcxCustomGridTableController(AGridView) {}

TcxCustomGridRow* TcxGridTableController::FocusedRow() const {
  // The cast is unchecked and relies on the records of a table view being rows. A null record
  // stays null.
  return static_cast<TcxCustomGridRow*>(FocusedRecord());
}

TcxGridTableView* TcxGridTableController::GridView() const {
  return static_cast<TcxGridTableView*>(grid::TcxCustomGridTableController::GridView());
}

TcxGridViewData* TcxGridTableController::ViewData() const { return GridView()->ViewData(); }

TcxGridTableViewInfo* TcxGridTableController::ViewInfo() const {
  // Null when the view has no view info or one of another kind, so the callers below test the
  // result before they use it.
  return dynamic_cast<TcxGridTableViewInfo*>(TableViewInfo());
}

TcxGridTableEditingController* TcxGridTableController::EditingController() const {
  // The cast finds the class that GetEditingControllerClass creates; an editing controller of
  // another kind gives null.
  return dynamic_cast<TcxGridTableEditingController*>(grid::TcxCustomGridTableController::EditingController());
}

int TcxGridTableController::SelectedColumnCount() const { return GridView()->SelectedColumnCount(); }

TcxGridColumn* TcxGridTableController::SelectedColumns(int AIndex) const { return GridView()->SelectedColumns(AIndex); }

void TcxGridTableController::SetFocusedItemKind(TcxGridFocusedItemKind AValue) {
  // An unchanged kind ends here, so a repeated call costs no repaint.
  if (FFocusedItemKind == AValue) return;
  FFocusedItemKind = AValue;
  // The edit form's Update and Cancel buttons show this focus: the row
  // that holds the open form is painted again.
  TcxGridTableView* view = GridView();
  TcxGridTableViewInplaceEditForm* form = view->InplaceEditForm();
  // No repaint is asked for while the form is closed, the view is hidden or its updates are
  // locked. The new kind is already stored by then and shows with the next paint.
  if (!form || !form->Visible() || view->IsUpdateLocked() || !view->Visible()) return;
  if (auto* row = dynamic_cast<TcxGridDataRow*>(FocusedRecord())) row->Invalidate();
}

// ---- special rows ----------------------------------------------------------------------------------------

bool TcxGridTableController::IsFilterRowFocused() const {
  // The filter row is no data record, so its focus is the row's own Selected flag and not a record
  // index. A data record can still be the focused index behind it.
  TcxGridFilterRow* row = ViewData() ? ViewData()->FilterRow() : nullptr;
  return row && row->Selected();
}

bool TcxGridTableController::IsNewItemRowFocused() const {
  // The flag counts only while the view has a new-item row: a flag left set after the row is gone
  // does not make a special row focused.
  return ViewData() && ViewData()->HasNewItemRecord() && NewItemRecordFocused();
}

bool TcxGridTableController::IsSpecialRowFocused() const { return IsFilterRowFocused() || IsNewItemRowFocused(); }

// The order of the tests is the precedence of the focus. The filter row comes first because
// selecting it leaves the record index and the new-item flag as they were: with record 4 focused
// and the filter row selected, the answer is the filter row.
grid::TcxCustomGridRecord* TcxGridTableController::GetFocusedRecord() const {
  TcxGridViewData* viewData = ViewData();
  if (!viewData) return grid::TcxCustomGridTableController::GetFocusedRecord();
  if (IsFilterRowFocused()) return viewData->FilterRow();
  if (grid::TcxCustomGridRecord* record = grid::TcxCustomGridTableController::GetFocusedRecord()) return record;
  if (IsNewItemRowFocused()) return viewData->NewItemRow();
  return nullptr;
}

// Focus on a special row is a flag and focus on a data row goes through the base class, so each
// path first clears the flags that would outrank its target. Setting the new-item row or the
// filter row returns before the base call and leaves the record index behind it in place.
void TcxGridTableController::SetFocusedRecord(grid::TcxCustomGridRecord* ARecord) {
  TcxGridTableView* view = GridView();
  TcxGridViewData* viewData = ViewData();
  if (ARecord != FocusedRecord() && viewData->HasNewItemRecord()) {
    if (ARecord == viewData->NewItemRow()) {
      // Cleared before the new-item flag is set: while the filter row is selected, FocusedRecord()
      // goes on answering with it.
      if (TcxGridFilterRow* filterRow = viewData->FilterRow()) filterRow->SetSelected(false);
      SetNewItemRecordFocused(true);
      return;
    }
    if (!ARecord && IsNewItemRowFocused()) SetNewItemRecordFocused(false);
  }
  if (TcxGridFilterRow* filterRow = viewData->FilterRow()) {
    if (ARecord == filterRow) {
      if (filterRow->Selected()) return;
      filterRow->SetSelected(true);
      return;
    }
    // Leaving the filter row for a record drops the flag and goes on to the base class. With a
    // null record, dropping the flag is the whole change, and the record index behind the row
    // stays.
    if (filterRow->Selected()) {
      filterRow->SetSelected(false);
      if (!ARecord) return;
    }
  }
  ViewLink link(view);
  grid::TcxCustomGridTableController::SetFocusedRecord(ARecord);
  if (link.Alive() && IsFilterRowFocused() && !FocusedColumn() && view->VisibleColumnCount() > 0)
    SetFocusedItem(view->VisibleColumns(0));
}

// Moves the focus one step up into the special rows and tells whether it arrived. With both rows
// shown and record 0 focused, the first call goes to the new-item row, the second to the filter
// row, and a third changes nothing and returns false. Without a new-item row, the first call goes
// straight to the filter row.
bool TcxGridTableController::FocusSpecialRow() {
  TcxGridViewData* viewData = ViewData();
  // An index of 0 is the first record and a negative one means that no record is focused; both
  // count as the start.
  const bool atStart = IsStart() || FocusedRecordIndex() <= 0;
  if (viewData->HasNewItemRecord() && !IsNewItemRowFocused()) {
    // The filter row lies above the new-item row. Without this test a call made on the filter row
    // would move the focus down.
    if (!IsFilterRowFocused() && atStart) {
      SetFocusedRecord(viewData->NewItemRow());
      return IsNewItemRowFocused();
    }
  }
  if (viewData->HasFilterRow() && !IsFilterRowFocused()) {
    // From the new-item row the step needs no look at the record index, which can still name a
    // record further down.
    if ((viewData->HasNewItemRecord() && IsNewItemRowFocused()) || atStart) {
      SetFocusedRecord(viewData->FilterRow());
      return IsFilterRowFocused();
    }
  }
  return false;
}

// The way back down: filter row, then new-item row, then the first record in view. That is the top
// record and not record 0, so in a view scrolled to record 40 the focus lands on 40 and nothing
// scrolls. Returns whether the focus has really moved.
bool TcxGridTableController::DefocusSpecialRow() {
  TcxGridViewData* viewData = ViewData();
  auto focusTopRow = [&] {
    // A top index below zero is taken as 0. With no records 0 >= 0 holds, and the answer is false
    // before any focus is set.
    const int top = std::max(TopRecordIndex(), 0);
    if (top >= viewData->RecordCount()) return false;
    SetFocusedRecordIndex(top);
    // The focus change can be refused, by CanChangeFocusedRecordIndex for example, so the outcome
    // is read back instead of assumed.
    return FocusedRecordIndex() == top && !IsSpecialRowFocused();
  };
  // The new-item row keeps its flag while the filter row above it has the
  // focus: the filter row is asked first.
  if (IsFilterRowFocused()) {
    // FocusedRecord() answers with the filter row here even if the new-item flag is set, so
    // SetFocusedRecord sees a real change and clears the filter row's selection.
    if (viewData->HasNewItemRecord()) {
      SetFocusedRecord(viewData->NewItemRow());
      return IsNewItemRowFocused() && !IsFilterRowFocused();
    }
    // The selection is dropped first because focusTopRow succeeds only when no special row has the
    // focus. If no record takes it, as when the filter leaves none, the row is selected again and
    // the keyboard stays in the filter row.
    viewData->FilterRow()->SetSelected(false);
    if (focusTopRow()) return true;
    viewData->FilterRow()->SetSelected(true);
    return false;
  }
  if (IsNewItemRowFocused()) {
    SetNewItemRecordFocused(false);
    return focusTopRow();
  }
  return false;
}

void TcxGridTableController::FilterRowFocusChanging(bool AFocused) {
  if (AFocused) {
    // Leaving a data row for the filter row posts its pending edit.
    DataController()->PostEditingData();
    DataController()->CheckBrowseMode();
  } else if (grid::TcxGridEditingController* editing = grid::TcxCustomGridTableController::EditingController()) {
    // HideEdit stops a delayed filtering that is still waiting and then accepts the typed value,
    // so the value is applied once on leaving and not again by the timer.
    editing->HideEdit(true);
  }
}

void TcxGridTableController::FilterRowFocusChanged() {
  const int index = FocusedRecordIndex();
  // The record index has not moved, only the filter row's flag, so old and new values are the
  // same. The base method is called by name because this class's override returns at once while
  // FKeepFilterRowFocusing holds on a focused filter row.
  grid::TcxCustomGridTableController::FocusedRecordChanged(index, index, index, index, false);
  if (grid::TcxCustomGridTableViewInfo* info = TableViewInfo()) info->RefreshNavigator();
}

void TcxGridTableController::FocusedRecordChanged(int APrevFocusedRecordIndex, int AFocusedRecordIndex,
                                                  int APrevFocusedDataRecordIndex, int AFocusedDataRecordIndex,
                                                  bool ANewItemRecordFocusingChanged) {
  // While FKeepFilterRowFocusing is set, a change of the record index under the focused filter row
  // is not passed on, so the filter row keeps the focus.
  if (IsFilterRowFocused() && FKeepFilterRowFocusing) return;
  ViewLink link(GridView());
  grid::TcxCustomGridTableController::FocusedRecordChanged(APrevFocusedRecordIndex, AFocusedRecordIndex,
                                                           APrevFocusedDataRecordIndex, AFocusedDataRecordIndex,
                                                           ANewItemRecordFocusingChanged);
  if (!link.Alive()) return;
  // Only a real move takes the focus from the filter row: 3 to 7 clears its selection, 3 to 3 does
  // not, unless the new-item focus has changed. The test follows the link check because the base
  // call can free the view.
  if ((APrevFocusedRecordIndex != AFocusedRecordIndex || ANewItemRecordFocusingChanged) && ViewData()->FilterRow())
    ViewData()->FilterRow()->SetSelected(false);
}

// Keeps the focused kind in step with the focused column. With the edit form open, a null column
// leaves the kind alone, since one of the form's buttons may have the focus. While the view is
// being destroyed only the base class is told.
void TcxGridTableController::FocusedItemChanged(grid::TcxCustomGridTableItem* APrevFocusedItem) {
  TcxGridTableView* view = GridView();
  if (!view->IsDestroyingView()) {
    if (FocusedColumn())
      SetFocusedItemKind(TcxGridFocusedItemKind::fikGridItem);
    else if (!(view->InplaceEditForm() && view->InplaceEditForm()->Visible()))
      SetFocusedItemKind(TcxGridFocusedItemKind::fikNone);
    // Only a missing anchor is filled in. Later focus moves keep it, so a range made with Shift
    // grows from where it began; DoNormalSelection is what moves it.
    if (!view->CellSelectionAnchor()) view->SetCellSelectionAnchor(FocusedColumn());
  }
  grid::TcxCustomGridTableController::FocusedItemChanged(APrevFocusedItem);
}

void TcxGridTableController::RemoveFocus() {
  if (TcxGridViewData* viewData = ViewData()) {
    // Both special flags go before the base call, because GetFocusedRecord would otherwise still
    // report a special row as focused.
    if (TcxGridFilterRow* row = viewData->FilterRow()) row->SetSelected(false);
    if (IsNewItemRowFocused()) SetNewItemRecordFocused(false);
  }
  grid::TcxCustomGridTableController::RemoveFocus();
}

// ---- permissions -----------------------------------------------------------------------------------------

bool TcxGridTableController::CanAppend(bool ACheckOptions) {
  return grid::TcxCustomGridTableController::CanAppend(ACheckOptions) && !ViewData()->HasNewItemRecord();
}

bool TcxGridTableController::CanDelete(bool ACheckOptions) {
  // A data record can still be the focused index behind a special row, and without the second test
  // a delete asked for there would be aimed at that record.
  return grid::TcxCustomGridTableController::CanDelete(ACheckOptions) && !IsSpecialRowFocused();
}

bool TcxGridTableController::CanEdit() {
  // The filter row is refused here since it has no record to edit. Its cells still get an editor
  // through TcxGridTableEditingController::CanInitEditing.
  return grid::TcxCustomGridTableController::CanEdit() && !IsFilterRowFocused();
}

bool TcxGridTableController::CanInsert(bool ACheckOptions) {
  return grid::TcxCustomGridTableController::CanInsert(ACheckOptions) && !IsFilterRowFocused();
}

bool TcxGridTableController::WantSpecialKey(rtl::Word AKey) {
  return grid::TcxCustomGridTableController::WantSpecialKey(AKey) ||
         (AKey == win::VK_RETURN && (IsFilterRowFocused() || GridView()->IsInplaceEditFormMode()));
}

// ---- the edit form -----------------------------------------------------------------------------------------

bool TcxGridTableController::IsInplaceEditFormVisible() const {
  TcxGridTableViewInplaceEditForm* form = GridView()->InplaceEditForm();
  return form && form->Visible();
}

int TcxGridTableController::GetDlgCode() {
  int code = grid::TcxCustomGridTableController::GetDlgCode();
  // Asks Windows to send all keys and Tab to the control, added to the codes of the base class.
  // Without them a dialog would use Tab to leave the grid, and KeyDown could not walk the form's
  // fields with it.
  if (IsInplaceEditFormVisible()) code |= static_cast<int>(ui::DLGC_WANTALLKEYS | ui::DLGC_WANTTAB);
  return code;
}

bool TcxGridTableController::CanDataPost() {
  if (!grid::TcxCustomGridTableController::CanDataPost()) return false;
  if (!IsInplaceEditFormVisible()) return true;
  // The open form has the last word: any answer other than mrYes blocks the post. It is asked only
  // after the base class has agreed, so the question does not come up for a post that fails
  // anyway.
  return GridView()->InplaceEditForm()->CloseQuery(true) == ui::mrYes;
}

// With the edit form open, the focus leaves the record only if the form closes. The cheap refusals
// come first, so the form is not asked to close for a move that cannot happen.
bool TcxGridTableController::CanChangeFocusedRecordIndex(int APrevFocusedRecordIndex, int AFocusedRecordIndex) {
  if (!grid::TcxCustomGridTableController::CanChangeFocusedRecordIndex(APrevFocusedRecordIndex, AFocusedRecordIndex))
    return false;
  if (!IsInplaceEditFormVisible()) return true;
  TcxGridViewData* viewData = ViewData();
  if (!viewData->IsIndexValid(AFocusedRecordIndex)) return false;
  TcxGridTableViewInplaceEditForm* form = GridView()->InplaceEditForm();
  grid::TcxCustomGridRecord* record = viewData->GetRecord(AFocusedRecordIndex);
  // The record indexes are compared and not the row positions, so a move onto the record being
  // edited is refused wherever its row now stands, and the form stays open.
  if (record->GetIsData() && record->RecordIndex() == form->EditingRecordIndex()) return false;
  // With an editor that always shows, the field may hold a value not yet handed over. It is stored
  // before Close, so that the form decides with that value included.
  if (GridView()->OptionsBehavior()->AlwaysShowEditor() && EditingController()->GetIsEditing())
    EditingController()->UpdateValue();
  return form->Close(false);
}

void TcxGridTableController::CreateNewRecord(bool AtEnd) {
  if (IsInplaceEditFormVisible()) {
    TcxGridTableViewInplaceEditForm* form = GridView()->InplaceEditForm();
    // The form must agree to close first; if it refuses, no record is created.
    if (!form->CloseOnRecordInserting()) return;
  }
  grid::TcxCustomGridTableController::CreateNewRecord(AtEnd);
}

// The walk is a ring: the fields in tab order, then Update if it is shown and enabled, then
// Cancel, then the first field again; going back runs the same ring in reverse. The result is the
// item index of the next field, or -1 when a button takes the focus or there is no field to go to.
// The focused kind is set here; moving the column focus is left to the caller.
int TcxGridTableController::GetNextInplaceEditFormItemIndex(int AIndex, bool AGoForward) {
  TcxGridTableView* view = GridView();
  TcxGridTableViewInplaceEditForm* form = view->InplaceEditForm();
  std::vector<TcxGridColumn*> order;
  if (form && !view->IsDestroyingView()) form->PopulateTabOrderList(order);
  grid::TcxCustomGridRecord* record = FocusedRecord();
  // Only columns that can take the focus in the focused record are stops. With no focused record
  // the list ends up empty and the buttons alone are left.
  std::erase_if(order, [&](TcxGridColumn* AColumn) { return !record || !AColumn->CanFocus(record); });
  const int count = static_cast<int>(order.size());
  // Stays -1 when the walk starts from a button, and also when the given column is not in the tab
  // order; the focused kind then tells where the walk starts.
  int at = -1;
  if (AIndex >= 0 && AIndex < view->ItemCount())
    for (int i = 0; i < count; ++i)
      if (order[static_cast<size_t>(i)] == view->Items(AIndex)) at = i;
  const bool updateEnabled = form && form->IsUpdateButtonVisible() && form->IsUpdateButtonEnabled();
  const auto buttonAfterFields = updateEnabled ? TcxGridFocusedItemKind::fikUpdateButton
                                               : TcxGridFocusedItemKind::fikCancelButton;
  auto first = [&] { return count > 0 ? order.front()->Index() : -1; };
  auto last = [&] { return count > 0 ? order.back()->Index() : -1; };
  if (at < 0) {
    const TcxGridFocusedItemKind kind = FFocusedItemKind;
    if (AGoForward) {
      if (kind == TcxGridFocusedItemKind::fikGridItem) {
        SetFocusedItemKind(buttonAfterFields);
        return -1;
      }
      if (kind == TcxGridFocusedItemKind::fikUpdateButton) {
        SetFocusedItemKind(TcxGridFocusedItemKind::fikCancelButton);
        return -1;
      }
      // Going forward from Cancel with no field to go to leaves the kind as it is, so the focus
      // stays on the button.
      if (count == 0) return -1;
      SetFocusedItemKind(TcxGridFocusedItemKind::fikGridItem);
      return first();
    }
    // Back from the first button after the fields, to the last field. With Update disabled that
    // first button is Cancel.
    if (kind == TcxGridFocusedItemKind::fikUpdateButton || (kind == TcxGridFocusedItemKind::fikCancelButton && !updateEnabled)) {
      if (count == 0) return -1;
      SetFocusedItemKind(TcxGridFocusedItemKind::fikGridItem);
      return last();
    }
    if (kind == TcxGridFocusedItemKind::fikCancelButton) {
      SetFocusedItemKind(TcxGridFocusedItemKind::fikUpdateButton);
      return -1;
    }
    SetFocusedItemKind(TcxGridFocusedItemKind::fikCancelButton);
    return -1;
  }
  // With three fields, forward from position 2 gives 3 and goes to the buttons; back from position
  // 0 gives -1 and goes to Cancel, the end of the ring.
  const int next = at + (AGoForward ? 1 : -1);
  if (next >= count) {
    SetFocusedItemKind(buttonAfterFields);
    return -1;
  }
  if (next < 0) {
    SetFocusedItemKind(TcxGridFocusedItemKind::fikCancelButton);
    return -1;
  }
  SetFocusedItemKind(TcxGridFocusedItemKind::fikGridItem);
  // The answer is the column's own index and not its place in the tab order, because the caller
  // looks it up with Items(): the second stop may well be column 5.
  return order[static_cast<size_t>(next)]->Index();
}

bool TcxGridTableController::FocusNextInplaceEditFormItem(bool AGoForward) {
  // On a button no column is focused: the walk starts from the button.
  const int current = FFocusedItemKind == TcxGridFocusedItemKind::fikGridItem && FocusedItem()
                          ? FocusedItem()->Index()
                          : -1;
  // This call has already set the focused kind, so a negative result usually means that a button
  // now has the focus and the column must be unfocused.
  const int next = GetNextInplaceEditFormItemIndex(current, AGoForward);
  if (next < 0) {
    const TcxGridFocusedItemKind kind = FFocusedItemKind;
    SetFocusedItem(nullptr);
    // Unfocusing the column must not take the button's focus with it.
    SetFocusedItemKind(kind);
  } else {
    SetFocusedItem(GridView()->Items(next));
    // Coming from a button, the layout the focus change sets off can undo
    // the field's first bringing into view: once the focus has settled it
    // is brought into the view of the area the form shows in now.
    if (FocusedItem()) MakeItemVisible(FocusedItem());
  }
  // From one field to another the focus change has repainted both; to or
  // from a button the whole row shows the buttons' focus anew.
  if (current < 0 || next < 0)
    if (auto* row = dynamic_cast<TcxGridDataRow*>(FocusedRecord())) row->Invalidate();
  return next >= 0 || FFocusedItemKind != TcxGridFocusedItemKind::fikNone;
}

TcxGridInplaceEditFormAreaViewInfo* TcxGridTableController::FocusedInplaceEditFormArea() const {
  // Null also when the focused record is no data row or has no view info at the moment. Callers
  // fetch the area again after anything that can scroll or lay out the view, since the object they
  // held may have been replaced.
  if (!IsInplaceEditFormVisible()) return nullptr;
  auto* row = dynamic_cast<TcxGridDataRow*>(const_cast<TcxGridTableController*>(this)->FocusedRecord());
  auto* info = row ? dynamic_cast<TcxGridDataRowViewInfo*>(row->ViewInfo()) : nullptr;
  return info ? info->InplaceEditFormAreaViewInfo() : nullptr;
}

bool TcxGridTableController::MouseWheelOverPart(ui::TShiftState, int AWheelDelta, const TPoint& AMousePos) {
  TcxGridInplaceEditFormAreaViewInfo* area = FocusedInplaceEditFormArea();
  // False hands the wheel on to the normal scrolling of the rows. True, given further down, keeps
  // it in the form.
  if (!area || !area->Calculated() || !area->HasPoint(AMousePos)) return false;
  TcxGridInplaceEditFormAreaScrollBarViewInfo* bar = area->ScrollBars()->VerticalScrollBar();
  // The vertical bar is preferred; a form that overflows only sideways is scrolled sideways by the
  // wheel.
  if (!bar) bar = area->ScrollBars()->HorizontalScrollBar();
  if (!bar) return true;  // a form that fits: the rows under it stay put
  // A system setting of zero lines or less still scrolls by one.
  const int lines = std::max(ui::Mouse()->WheelScrollLines(), 1);
  // Scrolling can rebuild the layout and with it the area and its bars. The area is compared with
  // the current one before each step, so a bar of a replaced area is not used.
  for (int i = 0; i < lines && area == FocusedInplaceEditFormArea(); ++i)
    bar->ScrollBarController()->InternalScroll(AWheelDelta > 0 ? ui::scLineUp : ui::scLineDown);
  return true;
}

// ---- keys ------------------------------------------------------------------------------------------------

void TcxGridTableController::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  // A Key set to 0 means the key is used up. The order is: the open form's walk, then the special
  // rows and cell moves, then the base class, then what the base class has left over, such as
  // scrolling and moves between records. Each stage can run handlers that free the view, hence the
  // link tests between them.
  ViewLink link(GridView());
  // With the edit form open, Up, Down and Tab walk its fields and buttons.
  if (IsInplaceEditFormVisible() && (Key == win::VK_UP || Key == win::VK_DOWN || Key == win::VK_TAB)) {
    // Tab and Down go forward, Up and Shift+Tab go back.
    const bool forward = Key == win::VK_DOWN || (Key == win::VK_TAB && !hasShift(Shift));
    // The editor is closed and its value accepted before the focus moves on. Doing so can run
    // handlers, so the link is tested before the walk.
    if (EditingController()->GetIsEditing()) EditingController()->HideEdit(true);
    if (link.Alive()) FocusNextInplaceEditFormItem(forward);
    Key = 0;
    return;
  }
  // Before the base: the special rows take PageUp and PageDown, and Left
  // and Right move between cells.
  switch (Key) {
    case win::VK_PRIOR:
      // On the first record, or with none focused, PageUp steps into the special rows. On a
      // special row that has nothing above it the key is still used up, so the base class does not
      // page the records behind it.
      if (FocusSpecialRow() || IsSpecialRowFocused()) Key = 0;
      break;
    case win::VK_NEXT:
      if (DefocusSpecialRow()) Key = 0;
      break;
    case win::VK_LEFT:
    case win::VK_RIGHT:
      // Left and Right try the neighbouring cell first. Only when there is none, or the focused
      // record has no cells, does the key go on to the base class and then to the horizontal
      // scrolling below.
      if (FocusedRecordHasCells(true) && FocusNextCell(Key == win::VK_RIGHT, true)) Key = 0;
      break;
    default:
      break;
  }
  if (!link.Alive()) {
    Key = 0;
    return;
  }
  if (Key == 0) return;
  grid::TcxCustomGridTableController::KeyDown(Key, Shift);
  if (!link.Alive()) {
    Key = 0;
    return;
  }
  const bool withinView = hasShift(Shift);
  switch (Key) {
    case win::VK_LEFT:
    case win::VK_RIGHT: {
      const TcxDirection direction = Key == win::VK_LEFT ? TcxDirection::dirLeft : TcxDirection::dirRight;
      // At the scroll limits the key goes on.
      if (CanScrollData(direction)) {
        ScrollData(direction);
        Key = 0;
      }
      break;
    }
    case win::VK_UP: {
      // From a special row the search for a record above finds none.
      const bool wasSpecial = IsSpecialRowFocused();
      bool moved = FocusSpecialRow();
      // FocusSpecialRow was asked first because on record 0 the next row up is a special row. The
      // record search runs only if the key was pressed on a data row, and from a special row Up is
      // used up even if nothing moved.
      if (!moved && !wasSpecial)
        moved = FocusNextRecordWithSelection(FocusedRecordIndex(), false, false, !withinView, !MultiSelect());
      if (moved || wasSpecial) Key = 0;
      if (link.Alive() && !MultiSelect())
        if (grid::TcxGridSite* site = Site()) site->Update();
      break;
    }
    case win::VK_DOWN: {
      bool moved = DefocusSpecialRow();
      // The special row is tested after DefocusSpecialRow and not before it. If that call could
      // not leave the row, there is no record to go to: the search is skipped and Down is used up
      // with the focus left where it was.
      if (!moved && !IsSpecialRowFocused())
        moved = FocusNextRecordWithSelection(FocusedRecordIndex(), true, false, !withinView, !MultiSelect());
      if (moved || IsSpecialRowFocused()) Key = 0;
      if (link.Alive() && !MultiSelect())
        if (grid::TcxGridSite* site = Site()) site->Update();
      break;
    }
    case win::VK_HOME:
    case win::VK_END: {
      const bool home = Key == win::VK_HOME;
      // Home and End go to the first and last record with Ctrl, or when the focused row has no
      // cells, as a group row has none. Otherwise they stay in the row and go to its first or last
      // cell.
      if (hasCtrl(Shift) || !FocusedRecordHasCells(true)) {
        if (home)
          GoToFirst(!MultiSelect());
        else
          GoToLast(false, !MultiSelect());
      } else {
        TcxGridTableView* view = GridView();
        // The search starts one place outside the columns, so the end column itself is tried
        // first. With five visible columns Home starts at -1 going forward and tries 0 first; End
        // starts at 5 going back and tries 4 first.
        if (view->VisibleColumnCount() > 0)
          FocusNextItem(home ? -1 : view->VisibleColumnCount(), home, false, false, true);
      }
      Key = 0;
      break;
    }
    default:
      break;
  }
  if (!link.Alive()) Key = 0;
}

void TcxGridTableController::DoKeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  // Taken before the base call, which may move the focus. Comparing it with the focused column
  // afterwards is how a move to another cell is recognised, whichever key made it.
  TcxGridColumn* previousColumn = FocusedColumn();
  ViewLink link(GridView());
  // The key as pressed: moving the focus to another cell consumes it.
  rtl::Word pressed = Key;
  grid::TcxCustomGridTableController::DoKeyDown(Key, Shift);
  if (!link.Alive()) return;
  if (pressed != 0 && CanProcessCellMultiSelect(previousColumn)) CellMultiSelectKeyDown(pressed, Shift);
}

bool TcxGridTableController::IsKeyForMultiSelect(rtl::Word AKey, ui::TShiftState AShift, bool AFocusedRecordChanged) {
  if (grid::TcxCustomGridTableController::IsKeyForMultiSelect(AKey, AShift, AFocusedRecordChanged)) return true;
  if (AKey == win::VK_UP || AKey == win::VK_DOWN) return true;
  // In cell selection Home and End move between the cells of a row, and DoKeyDown then selects the
  // columns. They select records only when cell selection is off or the focused row has no cells.
  if (AKey == win::VK_HOME || AKey == win::VK_END)
    return !GetCellMultiSelect() || !FocusedRecord() || !FocusedRecordHasCells(false);
  return false;
}

// ---- cell multi-selection --------------------------------------------------------------------------------

bool TcxGridTableController::GetCellMultiSelect() const { return GridView()->GetCellMultiSelect(); }

bool TcxGridTableController::CanProcessCellMultiSelect(TcxGridColumn* APrevFocusedColumn) {
  return GetCellMultiSelect() && FocusedColumn() != APrevFocusedColumn;
}

void TcxGridTableController::CellMultiSelectKeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  // Shift extends the columns from the anchor, which stays. Without Shift the selection shrinks to
  // the focused cell and both anchors move there: the column's in DoNormalSelection, the record's
  // in the line after it.
  if (hasShift(Shift)) {
    SelectColumns(GridView()->CellSelectionAnchor(), FocusedColumn());
  } else {
    DoNormalSelection();
    SetSelectionAnchor(FocusedRecordIndex());
  }
}

// Makes the visible columns between the two given ones the whole column selection, in either
// order. With the anchor at visible index 3 and the focus at 1, the ends are swapped and columns
// 1, 2 and 3 are selected.
void TcxGridTableController::SelectColumns(TcxGridColumn* AFrom, TcxGridColumn* ATo) {
  TcxGridTableView* view = GridView();
  bool changed = false;
  inViewUpdate(view, [&] {
    const int count = view->VisibleColumnCount();
    if (count == 0) return;
    // A start that is null or hidden becomes the first visible column, and such an end becomes the
    // last, so two nulls select every visible column.
    int from = AFrom && AFrom->VisibleIndex() >= 0 ? AFrom->VisibleIndex() : 0;
    int to = ATo && ATo->VisibleIndex() >= 0 ? ATo->VisibleIndex() : count - 1;
    if (from > to) std::swap(from, to);
    // Both halves of the test are needed. With columns 1 to 4 selected and 1 to 3 asked for, each
    // column of the range is selected, but four is not three, so the selection is still rebuilt.
    bool same = SelectedColumnCount() == to - from + 1;
    for (int i = from; same && i <= to; ++i) same = view->VisibleColumns(i)->Selected();
    if (same) return;
    ClearCellSelection();
    for (int i = from; i <= to; ++i) view->VisibleColumns(i)->SetSelected(true);
    changed = true;
  });
  // Told once, after the update lock is released, and not at all when the range was selected
  // already.
  if (changed) view->DoSelectionChanged();
}

void TcxGridTableController::SelectAllColumns() { SelectColumns(nullptr, nullptr); }

void TcxGridTableController::ClearCellSelection() {
  TcxGridTableView* view = GridView();
  // With nothing selected the view is spared an empty update.
  if (SelectedColumnCount() == 0) return;
  inViewUpdate(view, [&] { view->ClearCellSelection(); });
}

void TcxGridTableController::DoNormalSelection() {
  TcxGridTableView* view = GridView();
  inViewUpdate(view, [&] {
    grid::TcxCustomGridTableController::DoNormalSelection();
    if (!GetCellMultiSelect()) return;
    TcxGridColumn* focused = FocusedColumn();
    // The focused column is already the only one selected, so it is not cleared and set again.
    if (SelectedColumnCount() == 1 && SelectedColumns(0) == focused) return;
    view->ClearCellSelection();
    if (focused) focused->SetSelected(true);
    // With no column focused the anchor becomes null, and FocusedItemChanged fills it with the
    // next column that gets the focus.
    view->SetCellSelectionAnchor(focused);
  });
  // Told even if the columns stayed the same, because the base call may have changed the selected
  // records.
  view->DoSelectionChanged();
}

void TcxGridTableController::DoMouseNormalSelection(grid::TcxCustomGridHitTest* AHitTest) {
  grid::TcxCustomGridTableController::DoMouseNormalSelection(AHitTest);
  // A click on the row indicator means the whole row, so every visible column is selected along
  // with the record.
  if (GetCellMultiSelect() && AHitTest && AHitTest->HitTestCode() == htRowIndicator) SelectAllColumns();
}

void TcxGridTableController::DoMouseRangeSelection(bool AClearSelection, grid::TcxCustomGridHitTest* AData) {
  grid::TcxCustomGridTableController::DoMouseRangeSelection(AClearSelection, AData);
  if (!GetCellMultiSelect()) return;
  if (AData && AData->HitTestCode() == htRowIndicator)
    SelectAllColumns();
  else
    SelectColumns(GridView()->CellSelectionAnchor(), FocusedColumn());
}

void TcxGridTableController::MultiSelectKeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  if (!GetCellMultiSelect()) {
    grid::TcxCustomGridTableController::MultiSelectKeyDown(Key, Shift);
    return;
  }
  // In cell selection only Shift makes a difference: a range from the anchor with it, a fresh
  // selection with a new anchor without it.
  if (hasShift(Shift))
    DoRangeSelection(true);
  else
    DoNormalSelectionWithAnchor(true);
}

bool TcxGridTableController::CanPostponeRecordSelection(ui::TShiftState AShift) {
  return grid::TcxCustomGridTableController::CanPostponeRecordSelection(AShift) && !GetCellMultiSelect();
}

void TcxGridTableController::SelectAll() {
  // The outer lock joins the change of the records and that of the columns into one update of the
  // view.
  inViewUpdate(GridView(), [&] {
    grid::TcxCustomGridTableController::SelectAll();
    if (GetCellMultiSelect()) SelectAllColumns();
  });
}

void TcxGridTableController::ClearSelection() {
  ClearCellSelection();
  grid::TcxCustomGridTableController::ClearSelection();
}

// ---- pressed headers and sorting -------------------------------------------------------------------------

void TcxGridTableController::InvalidatePressedColumnHeaders(TcxGridColumn* AColumn) {
  // A column's header can show in two places: in the header row by its visible index and in the
  // group-by box by its group index. Both are painted again. The indexes are checked against the
  // items that exist now, since the column may have moved before the layout was rebuilt.
  TcxGridTableViewInfo* info = ViewInfo();
  if (!AColumn || !info) return;
  if (TcxGridHeaderViewInfo* header = info->HeaderViewInfo())
    if (AColumn->VisibleIndex() >= 0 && AColumn->VisibleIndex() < header->Count())
      header->Items(AColumn->VisibleIndex())->Invalidate();
  if (TcxGridGroupByBoxViewInfo* box = info->GroupByBoxViewInfo())
    if (AColumn->GroupIndex() >= 0 && AColumn->GroupIndex() < box->Count())
      box->Items(AColumn->GroupIndex())->Invalidate();
}

// Remembers the header held down by the mouse and repaints the old and the new one. The field is
// set before the repaints, so both headers are drawn in their new state.
void TcxGridTableController::SetPressedColumn(TcxGridColumn* AValue) {
  if (FPressedColumn == AValue) return;
  TcxGridColumn* previous = FPressedColumn;
  FPressedColumn = AValue;
  TcxGridTableViewInfo* info = ViewInfo();
  // During a calculation the header items are being rebuilt, so none of them is touched.
  if (info && info->IsCalculating()) return;
  InvalidatePressedColumnHeaders(previous);
  InvalidatePressedColumnHeaders(FPressedColumn);
}

void TcxGridTableController::ItemRemoved(grid::TcxCustomGridTableItem* AItem) {
  // The header held, sized or about to be dragged is let go of.
  if (FHorzSizingColumn == AItem || FPressedColumn == AItem) CancelDragAndDrop();
  // The cancel above may have cleared these already. They are compared again so that neither can
  // go on pointing at the removed column.
  if (FHorzSizingColumn == AItem) FHorzSizingColumn = nullptr;
  if (FPressedColumn == AItem) FPressedColumn = nullptr;
  grid::TcxCustomGridTableController::ItemRemoved(AItem);
}

bool TcxGridTableController::CanFocusOnClick(int X, int Y) {
  // A press on the form's Cancel drops the field's editor unchecked before
  // the site takes the focus from it: a value the editor would refuse on
  // leaving cannot stop the Cancel that throws it away.
  if (IsInplaceEditFormVisible() && EditingController()->GetIsEditing())
    if (grid::TcxCustomGridHitTest* hit = GridView()->GetHitTest(X, Y);
        hit && hit->HitTestCode() == htInplaceEditFormCancelButton)
      EditingController()->HideEdit(false);
  return grid::TcxCustomGridTableController::CanFocusOnClick(X, Y);
}

void TcxGridTableController::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  ViewLink link(GridView());
  grid::TcxCustomGridTableController::MouseDown(Button, Shift, X, Y);
  // The second press of a double click does not mark the header, so it starts no second sort. A
  // marked header sorts only when the button is released, in MouseUp.
  if (!link.Alive() || Button != ui::TMouseButton::mbLeft || Shift.contains(ui::ssDouble)) return;
  grid::TcxCustomGridHitTest* hitTest = GridView()->GetHitTest(X, Y);
  if (hitTest && hitTest->HitTestCode() == htColumnHeader)
    SetPressedColumn(static_cast<TcxGridColumnHeaderHitTest*>(hitTest)->Column);
}

// Released where it was pressed: the same header.
bool TcxGridTableController::IsPressedHeaderAt(int X, int Y) {
  grid::TcxCustomGridHitTest* hitTest = GridView()->GetHitTest(X, Y);
  // The test for a pressed column also serves MouseUp, which uses FPressedColumn without another
  // check once this has answered true.
  return FPressedColumn && hitTest && hitTest->HitTestCode() == htColumnHeader &&
         static_cast<TcxGridColumnHeaderHitTest*>(hitTest)->Column == FPressedColumn;
}

void TcxGridTableController::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  TcxGridTableView* view = GridView();
  ViewLink link(view);
  // Taken before the base call, because the end of a drag clears the pressed column.
  const bool headerClick = Button == ui::TMouseButton::mbLeft && IsPressedHeaderAt(X, Y);
  TcxGridColumn* sorted = nullptr;
  {
    // A click that sorts locks the grid's picture before the header lets
    // go: the picture shows the header as the person pressed it, and the
    // header's release lands in the sorted grid's paint instead of a paint
    // of its own when the sort locks the picture. The lock ends with the
    // sort, before the focused row is scrolled into view.
    grid::TcxCustomGrid* grid = headerClick && FPressedColumn->CanSort() ? view->Control() : nullptr;
    // Declared before the scope exit below and so destroyed after it: the link is still there when
    // the unlocking asks whether the grid lives.
    ViewLink gridLink(grid);
    if (grid)
      grid->LockedStatePaintHelper()->BeginLockedPaint(view->OptionsBehavior()->TableShowLockedStateImageOptions()->Sorting);
    // Runs on the early returns too, so a lock begun here ends even when the view is freed on the
    // way, as long as the grid itself is still there.
    rtl::ScopeExit unlock([&] {
      if (grid && gridLink.Alive()) grid->LockedStatePaintHelper()->EndLockedPaint();
    });
    grid::TcxCustomGridTableController::MouseUp(Button, Shift, X, Y);
    if (!link.Alive()) return;
    // Read again after the base call: if the press has become a drag or was cancelled, the column
    // is null and the release is no click.
    TcxGridColumn* pressed = FPressedColumn;
    if (pressed && headerClick) {
      pressed->DoHeaderClick();
      if (!link.Alive()) return;
      if (ChangeSortingByHeaderClick(pressed, Shift)) sorted = pressed;
      if (!link.Alive()) return;
    }
  }
  if (sorted) MakeFocusedRecordVisible();
  if (!link.Alive()) return;
  SetPressedColumn(nullptr);
}

void TcxGridTableController::DoColumnHeaderClickSorting(TcxGridColumn* AColumn, ui::TShiftState AShift) {
  ViewLink link(GridView());
  // Sorts as a click on the header would, without the header's click event and the locked picture
  // that MouseUp adds.
  if (ChangeSortingByHeaderClick(AColumn, AShift) && link.Alive()) MakeFocusedRecordVisible();
}

// A plain click makes the column the only sorted one among those not grouped, Shift adds it to the
// sorting, and Ctrl takes it out. All of it happens in one sorting update, so the data is not
// sorted anew for each column. False means only that the column is missing or cannot be sorted.
bool TcxGridTableController::ChangeSortingByHeaderClick(TcxGridColumn* AColumn, ui::TShiftState AShift) {
  if (!AColumn || !AColumn->CanSort()) return false;
  TcxGridTableView* view = GridView();
  const bool groupBySorting = view->OptionsCustomize()->GroupBySorting();
  view->BeginSortingUpdate();
  grid::TryFinally(
      [&] {
        if (hasCtrl(AShift)) {
          // When grouping follows sorting, taking the first group column out of the sorting also
          // ungroups it. It is made visible again so that it has a place among the columns.
          if (groupBySorting && AColumn->GroupIndex() == 0 && AColumn->CanGroup()) {
            AColumn->SetGroupIndex(-1);
            AColumn->SetVisible(true);
          }
          AColumn->SetSortOrder(data::TdxSortOrder::soNone);
          // The first column still sorted that can be grouped takes over as the first group; the
          // loop stops at it.
          if (groupBySorting)
            for (int i = 0; i < view->SortedItemCount(); ++i) {
              auto* column = static_cast<TcxGridColumn*>(view->SortedItems(i));
              if (column->CanGroup()) {
                column->SetGroupIndex(0);
                break;
              }
            }
          // This leaves only the inner function: the update is still ended and the method still
          // returns true.
          return;
        }
        // Grouped columns are passed over, since their order belongs to the groups. ClearGrouping
        // runs ahead of the loop because the loop skips whatever is grouped at that moment.
        if (!hasShift(AShift) && AColumn->GroupIndex() == -1) {
          if (groupBySorting && AColumn->CanGroup()) ClearGrouping();
          for (int i = view->ColumnCount() - 1; i >= 0; --i) {
            TcxGridColumn* column = view->Columns(i);
            if (column != AColumn && column->GroupIndex() == -1 && column->SortOrder() != data::TdxSortOrder::soNone)
              column->SetSortOrder(data::TdxSortOrder::soNone);
          }
        }
        // An ascending column turns descending and any other state turns ascending, so repeated
        // clicks go none, ascending, descending, ascending. Only a Ctrl click leads back to none.
        AColumn->SetSortOrder(AColumn->SortOrder() == data::TdxSortOrder::soAscending ? data::TdxSortOrder::soDescending
                                                                                      : data::TdxSortOrder::soAscending);
        // The column becomes the group only if it leads the sorting and nothing else is grouped,
        // so a column added second with Shift is sorted but not grouped.
        if (groupBySorting && AColumn->SortIndex() == 0 && view->GroupedColumnCount() == 0 && AColumn->CanGroup())
          AColumn->SetGroupIndex(0);
      },
      [&] { view->EndSortingUpdate(); });
  return true;
}

void TcxGridTableController::ClearGrouping() {
  TcxGridTableView* view = GridView();
  inViewUpdate(view, [&] {
    // The columns are shown while GroupedColumns still lists them; once the grouping is cleared,
    // they could no longer be found there.
    for (int i = 0; i < view->GroupedColumnCount(); ++i) view->GroupedColumns(i)->SetVisible(true);
    view->DataController()->Groups()->ClearGrouping();
  });
}

void TcxGridTableController::DoCancelMode() {
  grid::TcxCustomGridTableController::DoCancelMode();
  // A press that is cut short is forgotten, so the next release of the button is not taken for a
  // header click.
  SetPressedColumn(nullptr);
}

void TcxGridTableController::EndDragAndDrop(bool Accepted) {
  grid::TcxCustomGridTableController::EndDragAndDrop(Accepted);
  SetPressedColumn(nullptr);
}

// ---- horizontal scrolling --------------------------------------------------------------------------------

void TcxGridTableController::CheckLeftPos(int& AValue) {
  // Keeps the position between 0 and what is hidden on the right. With data 1000 wide in a client
  // area of 600 the limit is 400, so 450 becomes 400. With data 500 wide the limit is -100, and
  // the outer max turns that into 0. Without view info the answer is 0.
  TcxGridTableViewInfo* info = ViewInfo();
  int limit = 0;
  if (info) {
    const TRect client = info->ClientBounds();
    limit = info->DataWidth() - (client.right - client.left);
  }
  AValue = std::max(0, std::min(AValue, limit));
}

void TcxGridTableController::SetLeftPos(int AValue) {
  CheckLeftPos(AValue);
  if (FLeftPos == AValue) return;
  // The content moves against the position: going from 100 to 130 shifts what is on screen by -30.
  const int delta = FLeftPos - AValue;
  FLeftPos = AValue;
  TcxGridTableView* view = GridView();
  // The cheaper way moves the existing layout by the difference; when the view or its painter does
  // not allow that, the layout is computed anew. FLeftPos is already set, so either way sees the
  // new position.
  if (view->CanOffsetHorz() && dynamic_cast<grid::TcxCustomGridTablePainter*>(view->Painter()))
    view->Offset(0, 0, delta, 0);
  else
    LeftPosChanged();
  view->DoLeftPosChanged();
}

void TcxGridTableController::LeftPosChanged() { GridView()->LayoutChanged(); }

// While one column is being sized, it and the columns to its left keep their widths, and those to
// its right can take up the difference. With five columns and the third being sized, the first
// three are fixed.
bool TcxGridTableController::IsColumnFixedDuringHorzSizing(TcxGridColumn* AColumn) {
  grid::TcxCustomGridTableItem* forced = GridView()->ForcingWidthItem();
  if (!forced || !AColumn) return false;
  if (AColumn == forced) return true;
  const int count = GridView()->VisibleColumnCount();
  // A hidden column has no neighbours, and the last visible one has none on its right to take up
  // the change, so only the sized column itself counts as fixed.
  if (forced->VisibleIndex() < 0 || forced->VisibleIndex() == count - 1) return false;
  return AColumn->VisibleIndex() >= 0 && AColumn->VisibleIndex() < forced->VisibleIndex();
}

void TcxGridTableController::CheckCoordinates() {
  grid::TcxCustomGridTableController::CheckCoordinates();
  // Sets the position to itself to pass it through CheckLeftPos: after the view has grown or the
  // data has become narrower, it is pulled back into range. If it still fits, nothing happens.
  SetLeftPos(FLeftPos);
}

bool TcxGridTableController::CanScrollData(TcxDirection ADirection) {
  switch (ADirection) {
    case TcxDirection::dirLeft: return FLeftPos != 0;
    case TcxDirection::dirRight: {
      // Tries the step and looks whether anything is left of it after clamping. At the right limit
      // the clamped value is the present position, and the answer is false.
      int value = FLeftPos + HorzScrollStep;
      CheckLeftPos(value);
      return value != FLeftPos;
    }
    case TcxDirection::dirUp: return InternalTopRecordIndex() != 0;
    case TcxDirection::dirDown:
      return CheckTopRecordIndex(InternalTopRecordIndex() + 1) != InternalTopRecordIndex();
    default: return false;
  }
}

void TcxGridTableController::ScrollData(TcxDirection ADirection) {
  switch (ADirection) {
    case TcxDirection::dirLeft: ScrollHorz(-HorzScrollStep); break;
    case TcxDirection::dirRight: ScrollHorz(HorzScrollStep); break;
    case TcxDirection::dirUp: ScrollRecords(false, 1); break;
    case TcxDirection::dirDown: ScrollRecords(true, 1); break;
    default: break;
  }
}

void TcxGridTableController::DoScroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, int& AScrollPos) {
  if (AScrollBarKind == TScrollBarKind::sbHorizontal) {
    TcxGridTableViewInfo* info = ViewInfo();
    const TRect area = info ? info->GetScrollableAreaBoundsHorz() : TRect{};
    switch (AScrollCode) {
      case TScrollCode::scLineUp: ScrollHorz(-HorzScrollStep); break;
      case TScrollCode::scLineDown: ScrollHorz(HorzScrollStep); break;
      case TScrollCode::scPageUp: ScrollHorz(-(area.right - area.left)); break;
      case TScrollCode::scPageDown: ScrollHorz(area.right - area.left); break;
      case TScrollCode::scTrack: SetLeftPos(AScrollPos); break;
      default: break;
    }
    // The position goes back to the scroll bar as it came out after clamping, so the thumb stands
    // where the view really is.
    AScrollPos = FLeftPos;
    return;
  }
  switch (AScrollCode) {
    case TScrollCode::scLineUp: ScrollRecords(false, 1); break;
    case TScrollCode::scLineDown: ScrollRecords(true, 1); break;
    case TScrollCode::scPageUp: ScrollPage(false); break;
    case TScrollCode::scPageDown: ScrollPage(true); break;
    case TScrollCode::scPosition:
      // The two thumb codes share the work. In grid mode the position is set only here, when the
      // thumb is let go; otherwise scTrack has already moved the rows and nothing is left to do.
      if (DataController()->IsGridMode()) SetScrollBarPos(AScrollPos);
      break;
    case TScrollCode::scTrack:
      // A grid-mode dataset is not moved while the thumb is dragged.
      if (!DataController()->IsGridMode()) SetScrollBarPos(AScrollPos);
      break;
    default: break;
  }
  AScrollPos = GetScrollBarPos();
}

void TcxGridTableController::InitScrollBarsParameters() {
  TcxGridTableViewInfo* info = ViewInfo();
  if (!info) return;
  const TRect client = info->ClientBounds();
  const int dataWidth = info->DataWidth();
  const int clientWidth = client.right - client.left;
  // With data 1000 wide in a client area of 600 the range is 0 to 999 and the page 600, so the
  // thumb can go no further than 400, the same limit that CheckLeftPos keeps. When all of the data
  // fits, the position passed is -1.
  SetScrollBarInfo(TScrollBarKind::sbHorizontal, 0, dataWidth - 1, HorzScrollStep, clientWidth,
                   dataWidth > clientWidth ? FLeftPos : -1, true, CanHScrollBarHide());
  // In grid mode the view holds only the dataset's window: once the window
  // holds more rows than show, the dataset's own count sets the range, as
  // its record number sets the position.
  int range = DataScrollSize();
  grid::IcxGridDataController* grid = GridDataController();
  // If all the rows loaded can show at once, the range stays at what the view holds. An answer of
  // -1 from the data controller leaves it there as well.
  if (grid && ViewData()->RecordCount() > VisibleDataScrollSize()) {
    const int count = grid->GetScrollBarRecordCount();
    if (count != -1) range = count;
  }
  SetScrollBarInfo(TScrollBarKind::sbVertical, 0, range - 1, 1, VisibleDataScrollSize(), GetScrollBarPos(), true,
                   true);
}

void TcxGridTableController::MakeItemVisible(grid::TcxCustomGridTableItem* AItem) {
  // In the open form the form's own bars bring the field into view.
  if (TcxGridInplaceEditFormAreaViewInfo* area = FocusedInplaceEditFormArea())
    if (area->FindCellViewInfo(AItem)) {
      MakeFocusedRecordVisible();
      // Bringing the row into view may have replaced the area, so it is fetched again before the
      // field is scrolled to.
      if (TcxGridInplaceEditFormAreaViewInfo* shown = FocusedInplaceEditFormArea()) shown->MakeItemVisible(AItem);
      return;
    }
  auto* column = dynamic_cast<TcxGridColumn*>(AItem);
  if (!column || column->VisibleIndex() < 0) return;
  MakeFocusedRecordVisible();
  TcxGridTableViewInfo* info = ViewInfo();
  if (!info || !info->HeaderViewInfo() || column->VisibleIndex() >= info->HeaderViewInfo()->Count()) return;
  if (!column->CanScroll()) return;
  // The room the column's header may show in: the whole scrolling area, or
  // in a banded view the part between the fixed bands, which cover the rest.
  TcxGridColumnHeaderViewInfo* item = info->HeaderViewInfo()->Items(column->VisibleIndex());
  const TRect area = info->HeaderViewInfo()->GetItemAreaBounds(item);
  const TRect header = item->Bounds;
  const int areaWidth = area.right - area.left;
  const int headerWidth = header.right - header.left;
  // A header cut off on the right is moved just far enough to show. With the area ending at 600,
  // the header ending at 700 and a position of 100, the new position is 200.
  if (headerWidth <= areaWidth && header.right > area.right) {
    SetLeftPos(FLeftPos + header.right - area.right);
    return;
  }
  // Aligns the left edges. With a position of 300, the area starting at 0 and the header at -50,
  // the new position is 250. A header wider than the area is always treated this way, so that its
  // beginning shows.
  if (header.left < area.left || headerWidth > areaWidth) SetLeftPos(FLeftPos - (area.left - header.left));
}

void TcxGridTableController::DoMakeRecordVisible(grid::TcxCustomGridRecord* ARecord) {
  TcxGridTableViewInfo* info = ViewInfo();
  auto* row = info && ARecord ? dynamic_cast<TcxCustomGridRowViewInfo*>(info->RecordsViewInfo()->GetRealItem(ARecord))
                              : nullptr;
  // A group row held at the top is in view already; scrolling to its own place would move the rows
  // for nothing.
  if (row && row->IsFixedOnTop()) return;
  grid::TcxCustomGridTableController::DoMakeRecordVisible(ARecord);
  auto* gridRow = dynamic_cast<TcxCustomGridRow*>(ARecord);
  // The correction follows the base call because it starts from the scroll position that call has
  // set. Special rows do not scroll with the records and need none.
  if (GridView()->IsFixedGroupsMode() && gridRow && !gridRow->IsSpecial()) AdjustRowPositionForFixedGroupMode(ARecord);
}

void TcxGridTableController::AdjustRowPositionForFixedGroupMode(grid::TcxCustomGridRecord* ARecord) {
  TcxGridTableViewInfo* info = ViewInfo();
  if (!info) return;
  const int pos = GetScrollBarPos();
  int adjusted = info->RecordsViewInfo()->GetAdjustedScrollPositionForFixedGroupMode(ARecord, pos);
  if (adjusted != pos) Scroll(TScrollBarKind::sbVertical, TScrollCode::scTrack, adjusted);
}

bool TcxGridTableController::IsFirstPageRecordFocused() {
  if (grid::TcxCustomGridTableController::IsFirstPageRecordFocused()) return true;
  TcxGridTableViewInfo* info = ViewInfo();
  if (!GridView()->IsFixedGroupsMode() || !info || !FocusedRecord()) return false;
  auto* row = dynamic_cast<TcxCustomGridRowViewInfo*>(info->RecordsViewInfo()->GetRealItem(FocusedRecord()));
  // With fixed groups the first page begins below the group rows held on top. A row counts as
  // first if it is one of them or starts exactly at their lower edge.
  return row && (row->IsFixedOnTop() || row->Bounds.top == info->RecordsViewInfo()->FixedGroupsBottomBound());
}

int TcxGridTableController::TopRecordIndex() const {
  const int index = grid::TcxCustomGridTableController::TopRecordIndex();
  auto* self = const_cast<TcxGridTableController*>(this);
  TcxGridViewData* data = self->ViewData();
  // With fixed groups a group row stands at the top in place of the record at the scroll position,
  // so its index is the answer, and DefocusSpecialRow puts the focus there. An index that is not
  // valid is returned as it is.
  if (!self->GridView()->IsFixedGroupsMode() || !data->IsIndexValid(index)) return index;
  return data->GetTopGroupIndex(index, 0);
}

int TcxGridTableController::CheckInternalTopRecordIndex(int AValue) {
  if (!GridView()->IsFixedGroupsMode()) return grid::TcxCustomGridTableController::CheckInternalTopRecordIndex(AValue);
  // The rows fixed on top stand for the last rows shown: keep to the end.
  return ViewData()->RecordCount() - 1;
}

// Tells whether the view must scroll one step past its normal end: the last row is an expanded
// master row whose detail does not yet show completely. Scrolling by pixels needs no such step.
bool TcxGridTableController::NeedsAdditionalRowsScrolling(bool AIsCallFromMaster) {
  TcxGridTableView* view = GridView();
  TcxGridViewData* data = ViewData();
  const int rowCount = data->RecordCount();
  if (!view->IsMasterView() || IsRecordPixelScrolling() || rowCount == 0) return false;
  // Asked from a master view, this holds only for a view with a single row; otherwise the view
  // must already be at its normal end. The base class's limit is called by name, because this
  // class's own GetMaxTopRecordIndexValue calls back here and the two would never return.
  if (AIsCallFromMaster ? rowCount != 1
                        : InternalTopRecordIndex() < grid::TcxCustomGridTableController::GetMaxTopRecordIndexValue())
    return false;
  auto* last = dynamic_cast<TcxGridMasterDataRow*>(data->Rows(rowCount - 1));
  TcxGridTableViewInfo* info = ViewInfo();
  if (!last || !info || !last->GetExpanded()) return false;
  auto* row = dynamic_cast<TcxGridMasterDataRowViewInfo*>(info->RecordsViewInfo()->GetRealItem(last));
  if (!row || !row->GetDetailsSiteVisible()) return false;
  TcxGridDetailsSiteViewInfo* site = row->DetailsSiteViewInfo();
  grid::TcxCustomGridView* detail = last->ActiveDetailGridView();
  // Passing true carries the question down through nested details, each of which is asked as the
  // detail of a master.
  return site && detail && detail->Controller() && !detail->Controller()->IsDataFullyVisible(true) && !site->HasMaxHeight();
}

int TcxGridTableController::GetScrollBarRecordCount() {
  return grid::TcxCustomGridTableController::GetScrollBarRecordCount() + (NeedsAdditionalRowsScrolling() ? 1 : 0);
}

int TcxGridTableController::GetMaxTopRecordIndexValue() {
  // The limit moves along with the position: at top record 7 it is 8, and after that step the
  // question is asked again. It falls back to the normal limit when the last detail shows
  // completely.
  if (NeedsAdditionalRowsScrolling()) return InternalTopRecordIndex() + 1;
  return grid::TcxCustomGridTableController::GetMaxTopRecordIndexValue();
}

bool TcxGridTableController::IsDataFullyVisible(bool AIsCallFromMaster) {
  if (GridView()->IsMasterView() && NeedsAdditionalRowsScrolling(AIsCallFromMaster)) return false;
  TcxGridTableViewInfo* info = ViewInfo();
  return grid::TcxCustomGridTableController::IsDataFullyVisible(AIsCallFromMaster) &&
         (!info || info->RecordsViewInfo()->IsFirstRowFullyVisible());
}

bool TcxGridTableController::SupportsPullFocusing() {
  // Cell selection is drawn by dragging the focus over the cells, so it is supported there
  // whatever the base class says. Otherwise an open edit form rules it out.
  if (GetCellMultiSelect()) return true;
  TcxGridTableViewInplaceEditForm* form = GridView()->InplaceEditForm();
  return !(form && form->Visible()) && grid::TcxCustomGridTableController::SupportsPullFocusing();
}

bool TcxGridTableController::GetPullFocusingScrollingDirection(int X, int Y, TcxDirection& ADirection) {
  if (grid::TcxCustomGridTableController::GetPullFocusingScrollingDirection(X, Y, ADirection)) return true;
  TcxGridTableViewInfo* info = ViewInfo();
  if (!info) return false;
  const TRect area = info->GetScrollableAreaBoundsHorz();
  if (X < area.left) {
    ADirection = TcxDirection::dirLeft;
    return true;
  }
  // The right edge itself is outside the area, so an X equal to it already scrolls to the right.
  if (X >= area.right) {
    ADirection = TcxDirection::dirRight;
    return true;
  }
  return false;
}

void TcxGridTableController::DoPullFocusingScrolling(TcxDirection ADirection) {
  if (ADirection == TcxDirection::dirLeft || ADirection == TcxDirection::dirRight)
    FocusNextCell(ADirection == TcxDirection::dirRight, true, false);
  grid::TcxCustomGridTableController::DoPullFocusingScrolling(ADirection);
}

TcxDirection TcxGridTableController::GetDragScrollDirection(int X, int Y) {
  TcxGridTableViewInfo* info = ViewInfo();
  if (!info) return TcxDirection::dirNone;
  const TRect vert = info->GetScrollableAreaBoundsVert();
  // The vertical strips are tested first, so in a corner where both apply the rows scroll and not
  // the columns. With an area from 100 to 400 and a margin of 20, for example, 100 to 119 scrolls
  // up and 380 to 399 scrolls down.
  if (X >= vert.left && X < vert.right && Y >= vert.top && Y < vert.bottom) {
    if (Y < vert.top + DragScrollMargin) return TcxDirection::dirUp;
    if (Y >= vert.bottom - DragScrollMargin) return TcxDirection::dirDown;
  }
  const TRect horz = info->GetScrollableAreaBoundsHorz();
  if (X >= horz.left && X < horz.right && Y >= horz.top && Y < horz.bottom) {
    if (X < horz.left + DragScrollMargin) return TcxDirection::dirLeft;
    if (X >= horz.right - DragScrollMargin) return TcxDirection::dirRight;
  }
  return TcxDirection::dirNone;
}

void TcxGridTableController::CheckScrolling(const TPoint& P) {
  TcxGridTableViewInfo* info = ViewInfo();
  TcxDirection direction = TcxDirection::dirNone;
  if (info) {
    const TRect horz = info->GetScrollableAreaBoundsHorz();
    if (P.y >= horz.top && P.y < horz.bottom) {
      if (P.x >= horz.left && P.x < horz.left + DragScrollMargin) direction = TcxDirection::dirLeft;
      if (P.x < horz.right && P.x >= horz.right - DragScrollMargin) direction = TcxDirection::dirRight;
    }
  }
  // Set on every call, also to no direction, so that scrolling stops when the pointer leaves the
  // strips at the edges.
  SetScrollDirection(direction);
}

// ---- class factories -------------------------------------------------------------------------------------

grid::TcxGridEditingControllerClass TcxGridTableController::GetEditingControllerClass() {
  // The factories hand the base class a function that creates this view's own kind of helper. The
  // casts in this class, such as the one in EditingController(), count on these kinds.
  return [](grid::TcxCustomGridTableController* AController) -> grid::TcxGridEditingController* {
    return rtl::Create<TcxGridTableEditingController>(AController);
  };
}

lookandfeel::TcxDragAndDropObjectClass TcxGridTableController::GetColumnHeaderDragAndDropObjectClass() {
  return [](lookandfeel::TcxControl* AControl) -> lookandfeel::TcxDragAndDropObject* {
    return rtl::Create<TcxGridColumnHeaderMovingObject>(AControl);
  };
}

grid::TcxCustomGridCustomizationFormClass TcxGridTableController::GetCustomizationFormClass() {
  return [](grid::TcxCustomGridController* AController) -> grid::TcxCustomGridCustomizationForm* {
    return rtl::Create<TcxGridTableCustomizationForm>(AController);
  };
}

grid::TcxCustomGridItemsCustomizationPopupClass TcxGridTableController::GetItemsCustomizationPopupClass() {
  return [](grid::TcxCustomGridTableView* AView) -> grid::TcxCustomGridItemsCustomizationPopup* {
    return rtl::Create<TcxGridColumnsCustomizationPopup>(AView);
  };
}

void TcxGridTableController::CheckCustomizationFormBounds(TRect& R) {
  grid::TcxCustomGridTableController::CheckCustomizationFormBounds(R);
  TcxGridTableViewInfo* info = ViewInfo();
  grid::TcxGridSite* site = Site();
  if (!info || !info->HeaderViewInfo() || !site) return;
  // The header's bounds are in the site's own coordinates and the form's are on the screen, so the
  // header's lower edge is converted before the two are compared.
  const int headerBottom = site->ClientToScreen(TPoint{0, info->HeaderViewInfo()->Bounds.bottom}).y;
  // A form that would cover the headers is moved below them with its height kept: with the headers
  // ending at 150, a form from 100 to 400 goes to 150 to 450.
  if (R.top < headerBottom) {
    const int height = R.bottom - R.top;
    R.top = headerBottom;
    R.bottom = R.top + height;
  }
}

// ---- the filter row's editing ----------------------------------------------------------------------------

TcxGridTableEditingController::TcxGridTableEditingController(grid::TcxCustomGridTableController* AController)
    : grid::TcxGridEditingController(AController) {}

TcxGridTableEditingController::~TcxGridTableEditingController() = default;

bool TcxGridTableEditingController::IsFilterRowEditing() const { return Controller()->IsFilterRowFocused(); }

bool TcxGridTableEditingController::IsDelayedFilteringPending() const {
  // The timer is kept once it has been made, so its existence alone says nothing; a filtering is
  // waiting only while the timer is switched on.
  return FDelayedFilteringTimer && FDelayedFilteringTimer->Enabled();
}

bool TcxGridTableEditingController::CanInitEditing() {
  return IsFilterRowEditing() || grid::TcxGridEditingController::CanInitEditing();
}

bool TcxGridTableEditingController::CanUpdateEditValue() {
  // While ApplyFilterRowFiltering writes the typed value to the column, the refresh it causes must
  // not write a value back into the editor that is still being typed in.
  return !FApplyingImmediateFiltering && grid::TcxGridEditingController::CanUpdateEditValue();
}

void TcxGridTableEditingController::InitEdit() {
  grid::TcxGridEditingController::InitEdit();
  // The index and the count together mark the record this editor was opened for; HideEdit compares
  // them before it accepts a value.
  FEditRecordIndex = GridView()->DataController()->GetFocusedRecordIndex();
  FEditRecordCount = GridView()->DataController()->GetRecordCount();
  if (!IsFilterRowEditing() || !Edit()) return;
  // A column that may not be edited can still be filtered, so its editor is opened for typing in
  // the filter row.
  Edit()->ActiveProperties()->SetReadOnly(false);
  FFilterValueBeforeEditing = Edit()->EditValue();
  // Filtering on leaving the cell, a plain text editor offers the column's
  // values to complete what is typed.
  auto* column = static_cast<TcxGridColumn*>(EditingItem());
  auto* text = dynamic_cast<editors::TcxCustomTextEditProperties*>(Edit()->ActiveProperties());
  if (!column || !text || column->GetRepositoryItem() ||
      Controller()->GridView()->FilterRow()->ApplyChanges() != TcxGridFilterRowApplyChangesMode::fracOnCellExit)
    return;
  data::TcxDataFilterValueList values(Controller()->GridView()->DataController()->Filter());
  values.Load(column->Index(), true, false, true);
  rtl::TStringList* lookup = text->LookupItems();
  lookup->BeginUpdate();
  grid::TryFinally(
      [&] {
        // Cleared first, so that values from an earlier edit are not offered again.
        lookup->Clear();
        for (int i = 0; i < values.Count(); ++i) {
          // Only real values can complete what is typed; the other kinds of entry in a filter list
          // are left out.
          if (values.Items(i)->Kind() != data::TcxFilterValueItemKind::fviValue) continue;
          const rtl::Variant& value = values.Items(i)->Value();
          // An array value has no plain string form, so its display text is offered.
          lookup->Add(rtl::VarIsArray(value) ? values.Items(i)->DisplayText() : rtl::VarToStr(value));
        }
      },
      [&] { lookup->EndUpdate(); });
}

void TcxGridTableEditingController::CheckInvalidateUpdateButton() {
  TcxGridTableView* view = Controller()->GridView();
  TcxGridTableViewInplaceEditForm* form = view->InplaceEditForm();
  if (!form || !form->Visible()) return;
  const bool modified = IsRecordModified();
  // The button is repainted only when the modified state turns over, not at every key. Data
  // already marked as modified needs no repaint on the editor's account.
  if (modified == FUpdateButtonEnabled) return;
  FUpdateButtonEnabled = modified;
  if (!view->DataController()->GetEditState().contains(data::dceModified)) form->InvalidateUpdateButton();
}

void TcxGridTableEditingController::DoEditChanged() {
  grid::TcxGridEditingController::DoEditChanged();
  if (!IsFilterRowEditing()) {
    CheckInvalidateUpdateButton();
    return;
  }
  // Each change in the filter row is applied at once or starts the delay, depending on the mode.
  // In the remaining mode nothing happens here, and the value is taken when the editor is closed.
  switch (Controller()->GridView()->FilterRow()->ApplyChanges()) {
    case TcxGridFilterRowApplyChangesMode::fracImmediately: ApplyFilterRowFiltering(); break;
    case TcxGridFilterRowApplyChangesMode::fracDelayed: StartDelayingFiltering(); break;
    default: break;
  }
}

void TcxGridTableEditingController::ApplyFilterRowFiltering() {
  grid::TcxCustomGridTableItem* item = EditingItem();
  if (!item || !Edit()) return;
  auto* column = static_cast<TcxGridColumn*>(item);
  // The earlier state is put back, not simply false, so that a nested call does not lift the block
  // while the outer one is still at work. It is put back also when setting the value raises.
  const bool previous = FApplyingImmediateFiltering;
  FApplyingImmediateFiltering = true;
  grid::TryFinally([&] { column->SetEditValue(Edit()->GetEditingValue()); },
                   [&] { FApplyingImmediateFiltering = previous; });
}

// One timer for the life of the controller, switched off in its own event
// and switched on again by the next change: freeing it inside its event
// would leave the timer dispatcher holding a freed object.
void TcxGridTableEditingController::StartDelayingFiltering() {
  if (!FDelayedFilteringTimer) {
    FDelayedFilteringTimer = std::make_unique<core::TcxTimer>(nullptr);
    FDelayedFilteringTimer->SetEnabled(false);
    FDelayedFilteringTimer->SetOnTimer(
        rtl::TNotifyEvent::bind<&TcxGridTableEditingController::DelayedFilteringTimerHandler>(this));
  }
  // Switching off and on again restarts the wait with every change. With a delay of 500 ms and
  // keys at 0, 200 and 400 ms, the filter is applied once, at 900 ms.
  FDelayedFilteringTimer->SetEnabled(false);
  FDelayedFilteringTimer->SetInterval(
      static_cast<rtl::Cardinal>(std::max(Controller()->GridView()->FilterRow()->ApplyInputDelay(), 0)));
  FDelayedFilteringTimer->SetEnabled(true);
}

void TcxGridTableEditingController::CancelDelayingFiltering() {
  if (FDelayedFilteringTimer) FDelayedFilteringTimer->SetEnabled(false);
}

void TcxGridTableEditingController::DelayedFilteringTimerHandler(rtl::TObject*) {
  // Switched off before filtering, so that a filtering which takes long or shows a message is not
  // started a second time by the next tick.
  CancelDelayingFiltering();
  ApplyFilterRowFiltering();
}

void TcxGridTableEditingController::DoEditKeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  if (IsFilterRowEditing()) {
    // Enter applies the value through the base class; the waiting timer is stopped so that the
    // same filter is not applied again after it.
    if (Key == win::VK_RETURN) CancelDelayingFiltering();
    if (Key == win::VK_ESCAPE) {
      const TcxGridFilterRowApplyChangesMode mode = Controller()->GridView()->FilterRow()->ApplyChanges();
      if (mode != TcxGridFilterRowApplyChangesMode::fracOnCellExit && Edit())
        Edit()->SetEditValue(FFilterValueBeforeEditing);
      // Cancelled after the old value is put back, because that change of the editor may itself
      // start the delay again.
      CancelDelayingFiltering();
    }
  }
  // Remembered before the base call, which may set Key to 0.
  const bool escape = Key == win::VK_ESCAPE;
  grid::TcxGridEditingController::DoEditKeyDown(Key, Shift);
  if (escape && !IsFilterRowEditing()) CheckInvalidateUpdateButton();
}

void TcxGridTableEditingController::HideEdit(bool Accept) {
  // Comes first: a timer that ran out after the editor has gone would have nothing left to read
  // the value from.
  CancelDelayingFiltering();
  // In the edit form a field's editor belongs to the form's record: when
  // code moved the focus to another record (a filter, a deletion) while it
  // showed, what it holds is never written into that other record. Records
  // deleted or added shift the indexes: the index then names another one.
  TcxGridTableView* view = static_cast<TcxGridTableView*>(GridView());
  // Both numbers are needed. If record 5 of 20 is being edited and a record above it is deleted,
  // index 5 may stay focused but now names another record; the count of 19 gives it away, and the
  // value is dropped.
  if (Accept && GetIsEditing() && !IsFilterRowEditing() && view->IsInplaceEditFormMode() &&
      (view->DataController()->GetFocusedRecordIndex() != FEditRecordIndex ||
       view->DataController()->GetRecordCount() != FEditRecordCount))
    Accept = false;
  grid::TcxGridEditingController::HideEdit(Accept);
}

void TcxGridTableEditingController::PostEditingData() {
  if (!IsFilterRowEditing()) {
    grid::TcxGridEditingController::PostEditingData();
    return;
  }
  // The filter row has no record to post: the value is the filter.
  if (Edit() && EditingItem()) UpdateValue();
}

bool TcxGridTableEditingController::IsNeedInvokeEditChangedEventsBeforePost() {
  return !IsFilterRowEditing() && grid::TcxGridEditingController::IsNeedInvokeEditChangedEventsBeforePost();
}

bool TcxGridTableEditingController::GetHideEditOnFocusedRecordChange() {
  // With a filter row shown, the same column can be edited in two rows, so the editor is closed
  // whenever the focused record changes.
  return grid::TcxGridEditingController::GetHideEditOnFocusedRecordChange() ||
         Controller()->ViewData()->HasFilterRow();
}

// ---- the header filter button's drop-down ---------------------------------------------------------------

// Also run while the view goes, when it is no longer a table view: the view
// and its controller are taken as the kinds they still are.
TcxGridColumnHeaderFilterButtonViewInfo::~TcxGridColumnHeaderFilterButtonViewInfo() {
  grid::TcxCustomGridView* view = grid::TcxCustomGridViewCellViewInfo::GridView();
  auto* controller = view ? dynamic_cast<grid::TcxCustomGridTableController*>(view->Controller()) : nullptr;
  // Another button may have taken over the popup since, so the owner is cleared only if it is
  // still this one. Left set, it would point at a freed object.
  if (controller && controller->HasFilterPopup() && controller->FilterPopup()->Owner() == this)
    controller->FilterPopup()->SetOwner(nullptr);
}

grid::TcxGridFilterPopup* TcxGridColumnHeaderFilterButtonViewInfo::GetDropDownWindow() {
  return GridView()->Controller()->FilterPopup();
}

bool TcxGridColumnHeaderFilterButtonViewInfo::IsDropDownWindowOwner() {
  auto* controller = dynamic_cast<TcxGridTableController*>(GridView()->Controller());
  if (!controller || !controller->HasFilterPopup()) return false;
  grid::TcxGridFilterPopup* popup = controller->FilterPopup();
  // The same column can show a filter button both in the header row and in the group-by box.
  // Column and place are compared rather than the owner pointer, so the answer also holds after a
  // new layout has replaced the button object.
  const bool fromHeader = ColumnHeaderViewInfo()->Container()->Kind() == ckHeader;
  return popup->IsVisible() && popup->Item() == ColumnHeaderViewInfo()->Column() &&
         controller->IsFilterPopupOpenedFromHeader() == fromHeader;
}

void TcxGridColumnHeaderFilterButtonViewInfo::DropDown() {
  auto* controller = dynamic_cast<TcxGridTableController*>(GridView()->Controller());
  if (!controller) return;
  // The place is noted before the popup opens, because IsDropDownWindowOwner compares against it
  // to tell the two buttons of a column apart.
  controller->SetIsFilterPopupOpenedFromHeader(ColumnHeaderViewInfo()->Container()->Kind() == ckHeader);
  grid::TcxGridFilterPopup* popup = controller->FilterPopup();
  popup->SetOwner(this);
  popup->Popup();
}

bool TcxGridColumnHeaderFilterButtonViewInfo::MouseDown(grid::TcxCustomGridHitTest* AHitTest,
                                                       ui::TMouseButton AButton, ui::TShiftState AShift) {
  const bool result = TcxGridColumnHeaderAreaViewInfo::MouseDown(AHitTest, AButton, AShift);
  if (AButton != ui::TMouseButton::mbLeft || AShift.contains(ui::ssDouble)) return result;
  // A press on the button whose popup is open closes it, so the button works as a switch. The
  // second press of a double click has been left out above, or it would undo the first.
  if (IsDropDownWindowOwner()) {
    GetDropDownWindow()->CloseUp();
    return true;
  }
  DropDown();
  return true;
}

void TcxGridColumnHeaderFilterButtonViewInfo::GetOwnerBounds(TRect& R) {
  // Under the whole header, left and right aligned with it.
  R = ColumnHeaderViewInfo()->Bounds;
}

void TcxGridColumnHeaderFilterButtonViewInfo::PopupClosed() {
  // The state is reset before the header is updated, so the button is no longer drawn as pressed.
  SetState(grid::TcxGridCellState::gcsNone);
  ColumnHeaderViewInfo()->Update();
}

grid::TcxCustomGridTableItem* TcxGridColumnHeaderFilterButtonViewInfo::GetItem() {
  return ColumnHeaderViewInfo()->Column();
}

// ---- opening a master row's tab while dragging -------------------------------------------------------

grid::TcxCustomGridDragOpenInfo* TcxGridTableController::GetDragOpenInfo(grid::TcxCustomGridHitTest* AHitTest) {
  // What the base class can open comes first; only otherwise is the tab of a master row's detail
  // site considered. Null means there is nothing to open under the pointer, which includes a tab
  // without a level and a site without a master record.
  if (grid::TcxCustomGridDragOpenInfo* info = grid::TcxCustomGridTableController::GetDragOpenInfo(AHitTest)) return info;
  auto* tab = dynamic_cast<grid::TcxGridDetailsSiteTabHitTest*>(AHitTest);
  auto* site = tab ? dynamic_cast<TcxGridDetailsSiteViewInfo*>(tab->Owner) : nullptr;
  if (!site || !tab->Level || !site->MasterGridRecord()) return nullptr;
  return rtl::Create<TcxGridDragOpenInfoMasterDataRowTab>(tab->Level, site->MasterGridRecord());
}

bool TcxGridDragOpenInfoMasterDataRowTab::Equals(grid::TcxCustomGridDragOpenInfo* AInfo) {
  // The base comparison runs first because the cast is unchecked and relies on it having turned
  // away other kinds. The same level under two master rows is two different targets, hence the
  // comparison of the rows.
  return grid::TcxGridDragOpenInfoTab::Equals(AInfo) &&
         static_cast<TcxGridDragOpenInfoMasterDataRowTab*>(AInfo)->GridRow == GridRow;
}

void TcxGridDragOpenInfoMasterDataRowTab::Run() {
  // Opens the tab by its level's index, and does nothing if the row or the level is missing.
  if (GridRow && Level) GridRow->SetActiveDetailIndex(Level->Index());
}

}  // namespace gridviews
