// The table controller: the focused record and item, the keys of a record
// grid, the top record with its pixel offset, pages and the scroll bar.
#include <algorithm>
#include <climits>

#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridCustomTableView.h"
#include "lib/grid/cxGridFilterPopup.h"
#include "lib/grid/cxGridPopup.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "lib/grid/cxGridStrs.h"
#include "lib/core/dxWinHelpers.h"
#include "platform/ui/forms.h"
#include "platform/win/constants.h"

namespace grid {

namespace {

using data::TcxDataControllerEditKind;

bool tableControllerIsTab(rtl::Word AKey) { return AKey == win::VK_TAB; }

// A weak link to the view for the length of a handler that may free it.
struct TableControllerViewLink {
  // The link is taken when the guard is built and given back when it leaves scope, so a handler
  // creates it as a local before its first call that may free the view. After such a call, Alive()
  // has to be asked before the controller or the view is touched again, since the controller's own
  // members may be gone too.
  explicit TableControllerViewLink(rtl::TObject* AObject) : link(core::cxAddObjectLink(AObject)) {}
  ~TableControllerViewLink() { core::cxRemoveObjectLink(link); }
  bool Alive() const { return link && link->Ref; }
  core::TcxObjectLink* link;
};

// Restores a flag on every way out.
struct TableControllerFlagGuard {
  // The old value is copied before the constructor body writes the new one, so nested guards on
  // one flag unwind in turn: the inner guard puts back what the outer one set, not a fixed false.
  // The guard holds a reference, so the flag must outlive it.
  TableControllerFlagGuard(bool& AFlag, bool AValue) : flag(AFlag), saved(AFlag) { flag = AValue; }
  ~TableControllerFlagGuard() { flag = saved; }
  bool& flag;
  bool saved;
};

}  // namespace

TcxCustomGridTableController::TcxCustomGridTableController(TcxCustomGridView* AGridView)
    : TcxCustomGridController(AGridView) {}

// The popups, the pending buffer update and the scroll timers go first, while the editing
// controller and the rest of the members still exist. Each raw pointer is set to null after Free,
// so code that runs later in the teardown and tests the pointer finds nothing to use.
TcxCustomGridTableController::~TcxCustomGridTableController() {
  FreeFilterPopups();
  if (FItemsCustomizationPopup) FItemsCustomizationPopup->Free();
  FItemsCustomizationPopup = nullptr;
  CancelGridModeBufferCountUpdate();
  StopPullFocusingScrolling();
  FDragScrollTimer.reset();
  FScrollTimer.reset();
  if (FEditingController) FEditingController->Free();
  FEditingController = nullptr;
  FFindPanel.reset();
}

// What comes back is a factory, not a popup. ItemsCustomizationPopup calls it on first use and
// keeps the object it makes until the destructor frees it, so a change of factory after that has
// no effect on the popup already made.
TcxCustomGridItemsCustomizationPopupClass TcxCustomGridTableController::GetItemsCustomizationPopupClass() {
  return [](TcxCustomGridTableView* AView) -> TcxCustomGridItemsCustomizationPopup* {
    return rtl::Create<TcxCustomGridItemsCustomizationPopup>(AView);
  };
}

TcxCustomGridItemsCustomizationPopup* TcxCustomGridTableController::ItemsCustomizationPopup() {
  if (!FItemsCustomizationPopup) FItemsCustomizationPopup = GetItemsCustomizationPopupClass()(GridView());
  return FItemsCustomizationPopup;
}

TcxCustomGridTableView* TcxCustomGridTableController::GridView() const {
  return static_cast<TcxCustomGridTableView*>(TcxCustomGridController::GridView());
}

TcxCustomGridTableViewData* TcxCustomGridTableController::ViewData() const { return GridView()->ViewData(); }

// The cast gives null when the view has no view info or one of another kind. Layout-dependent
// methods therefore have an answer for null, such as a page of 0 records or a last visible record
// derived from the top alone.
TcxCustomGridTableViewInfo* TcxCustomGridTableController::TableViewInfo() const {
  return dynamic_cast<TcxCustomGridTableViewInfo*>(GridView()->ViewInfo());
}

// Null when the data controller does not implement the grid interface. The scroll bar and
// scrolling methods ask this interface first and fall back on the controller's own record
// arithmetic when it is null or declines.
IcxGridDataController* TcxCustomGridTableController::GridDataController() const {
  return dynamic_cast<IcxGridDataController*>(DataController());
}

// ---- focus ---------------------------------------------------------------------------------------

int TcxCustomGridTableController::FocusedRecordIndex() const { return DataController()->GetFocusedRowIndex(); }

// Permission comes first, because leaving the current record can require its edit to be settled.
// If the data controller refuses the change, or FFocusOnRecordFocusing is off, neither scrolling
// nor the focus of the view is touched.
void TcxCustomGridTableController::SetFocusedRecordIndex(int AValue) {
  const int previous = FocusedRecordIndex();
  if (!CanChangeFocusedRecordIndex(previous, AValue)) return;
  if (!DataController()->ChangeFocusedRowIndex(AValue) || !FFocusOnRecordFocusing) return;
  // With the index unchanged there is no move of the focus to bring the record into view, so it is
  // done here. Focusing record 5 again after it was scrolled away brings it back.
  if (FocusedRecordIndex() == previous) MakeFocusedRecordVisible();
  if (FocusedRecord()) GridView()->SetFocused(true);
}

// With no focused row the index is -1 and callers must be ready for a null record; the methods
// here test the result before using it.
TcxCustomGridRecord* TcxCustomGridTableController::GetFocusedRecord() const {
  return ViewData()->GetRecordByIndex(FocusedRecordIndex());
}

int TcxCustomGridTableController::SelectedRecordCount() const { return DataController()->GetSelectedCount(); }

TcxCustomGridRecord* TcxCustomGridTableController::SelectedRecords(int AIndex) const {
  if (AIndex < 0 || AIndex >= SelectedRecordCount()) return nullptr;
  return ViewData()->GetRecordByIndex(DataController()->GetSelectedRowIndex(AIndex));
}

void TcxCustomGridTableController::SetFocusedRecord(TcxCustomGridRecord* AValue) {
  SetFocusedRecordIndex(AValue ? AValue->Index() : -1);
}

// Success is read back from the data controller instead of assumed, as the setter can refuse
// silently. The selection follows only when the focus really arrived, so a refused move leaves the
// selected records as they were. An AIndex of -1 succeeds when nothing is focused afterwards.
bool TcxCustomGridTableController::FocusRecord(int AIndex, bool ASyncSelection) {
  SetFocusedRecordIndex(AIndex);
  const bool result = FocusedRecordIndex() == AIndex;
  if (result && ASyncSelection) SelectFocusedRecord();
  return result;
}

int TcxCustomGridTableController::FocusedItemIndex() const { return FFocusedItem ? FFocusedItem->VisibleIndex() : -1; }

// The index counts visible items. One outside the range clears the focused item: with 4 visible
// items both -1 and 4 end in SetFocusedItem(nullptr).
void TcxCustomGridTableController::SetFocusedItemIndex(int AValue) {
  TcxCustomGridTableView* view = GridView();
  SetFocusedItem(AValue >= 0 && AValue < view->VisibleItemCount() ? view->VisibleItems(AValue) : nullptr);
}

// Null skips the CanFocus test, so clearing the focus is not refused there. Setting the item that
// already has the focus just scrolls to it. For a real change the old editor closes while
// FFocusedItem still names the old item, then the field moves, and FocusedItemChanged gets the old
// item as a parameter and the new one from the field.
void TcxCustomGridTableController::SetFocusedItem(TcxCustomGridTableItem* AValue) {
  if (AValue && !AValue->CanFocus(FocusedRecord())) return;
  if (FFocusedItem == AValue) {
    MakeFocusedItemVisible();
    return;
  }
  TcxCustomGridTableItem* previous = FFocusedItem;
  // The editor of the item left posts its value; a validation error keeps
  // the focus where it is.
  if (previous && FEditingController && !FEditingController->EditingItemSetting()) FEditingController->HideEdit(true);
  FFocusedItem = AValue;
  FocusedItemChanged(previous);
  CheckEdit();
}

// While the view loads or is being destroyed the field changes silently: no repaint, no scrolling
// and no event. Otherwise the state tied to the old cell (readiness for immediate editing, the
// incremental search) is dropped before the two cells are repainted and the view is told.
void TcxCustomGridTableController::FocusedItemChanged(TcxCustomGridTableItem* APrevFocusedItem) {
  TcxCustomGridTableView* view = GridView();
  if (view->IsLoading() || view->IsDestroyingView()) return;
  FIsReadyForImmediateEditing = false;
  CancelIncSearching();
  MakeFocusedItemVisible();
  if (TcxCustomGridRecord* record = FocusedRecord()) {
    if (APrevFocusedItem) record->Invalidate(APrevFocusedItem, true);
    if (FFocusedItem) record->Invalidate(FFocusedItem, true);
  }
  // The navigator is refreshed when the focus passes between no item and some item. A move from
  // one item to another skips this.
  if (!APrevFocusedItem || !FFocusedItem)
    if (TcxCustomGridTableViewInfo* info = TableViewInfo()) info->RefreshNavigator();
  view->FocusedItemChanged(APrevFocusedItem, FFocusedItem);
}

// The editing controller hears of the move first, then the selection anchor is settled, then the
// view is told, so handlers of the view see an anchor that fits the new focus.
void TcxCustomGridTableController::FocusedRecordChanged(int APrevFocusedRecordIndex, int AFocusedRecordIndex,
                                                        int APrevFocusedDataRecordIndex, int AFocusedDataRecordIndex,
                                                        bool ANewItemRecordFocusingChanged) {
  FIsReadyForImmediateEditing = false;
  if (FEditingController) FEditingController->FocusedRecordChanged();
  data::TcxCustomDataController* dc = DataController();
  // An anchor already set is kept. With none set, moving the focus to row 3 of 10 puts it at 3,
  // and a later move to row 6 leaves it there. The range test keeps out -1 and rows beyond the
  // current count.
  if (dc->GetSelectionAnchorRowIndex() == -1 && AFocusedRecordIndex >= 0 && AFocusedRecordIndex < dc->GetRowCount())
    dc->SetSelectionAnchor(AFocusedRecordIndex);
  GridView()->FocusedRecordChanged(APrevFocusedRecordIndex, AFocusedRecordIndex, APrevFocusedDataRecordIndex,
                                   AFocusedDataRecordIndex, ANewItemRecordFocusingChanged);
  // The navigator's position and its buttons follow the focus.
  if (TcxCustomGridTableViewInfo* info = TableViewInfo()) info->NavigatorStateChanged();
}

void TcxCustomGridTableController::MakeFocusedItemVisible() { MakeItemVisible(FFocusedItem); }

void TcxCustomGridTableController::MakeFocusedRecordVisible() { MakeRecordVisible(FocusedRecord()); }

// The permission test must come first: it also rejects null, and DoMakeRecordVisible uses the
// record without testing it.
void TcxCustomGridTableController::MakeRecordVisible(TcxCustomGridRecord* ARecord) {
  if (CanMakeRecordVisible(ARecord)) DoMakeRecordVisible(ARecord);
}

bool TcxCustomGridTableController::MultiSelect() const { return GridView()->OptionsSelection()->MultiSelect(); }

bool TcxCustomGridTableController::NewItemRecordFocused() const { return DataController()->NewItemRowFocused(); }

void TcxCustomGridTableController::SetNewItemRecordFocused(bool AValue) { DataController()->SetNewItemRowFocused(AValue); }

// A null record counts as not selected, so the result of FocusedRecord() can be passed straight
// in.
bool TcxCustomGridTableController::IsRecordSelected(TcxCustomGridRecord* ARecord) const {
  return ARecord && DataController()->IsRowSelected(ARecord->Index());
}

void TcxCustomGridTableController::ChangeRecordSelection(TcxCustomGridRecord* ARecord, bool AValue) {
  if (ARecord) DataController()->ChangeRowSelection(ARecord->Index(), AValue);
}

void TcxCustomGridTableController::SelectAll() { DataController()->SelectAll(); }

void TcxCustomGridTableController::ClearSelection() { DataController()->ClearSelection(); }

void TcxCustomGridTableController::CancelDragAndDrop() {
  TcxGridSite* site = Site();
  if (site && site->DragAndDropState() != lookandfeel::TcxDragAndDropState::ddsNone) site->FinishDragAndDrop(false);
}

// Drops the references held here to an item that is going away: a drag of it, the clicked cell,
// the pull focusing item, its editor and its entry in the filter popup. Any new field that points
// to an item needs a matching line here, or it would outlive the item.
void TcxCustomGridTableController::ItemRemoved(TcxCustomGridTableItem* AItem) {
  if (FMovingItem == AItem) {
    CancelDragAndDrop();
    FMovingItem = nullptr;
  }
  if (FClickedCellItem == AItem) SetClickedCellInfo(nullptr);
  if (FPullFocusingItem == AItem) FPullFocusingItem = nullptr;
  // The editor of an item that goes closes without its value.
  if (FEditingController && FEditingController->EditingItem() == AItem) FEditingController->HideEdit(false);
  if (FFilterPopup) FFilterPopup->ItemRemoved(AItem);
  if (FFocusedItem != AItem) return;
  const int index = AItem->VisibleIndex();
  // The neighbours after the item are tried first, then those before it, and with neither the
  // focus is cleared. The editor was closed without its value above; otherwise SetFocusedItem
  // would ask it to post into the item being removed.
  if (!FocusNextItem(index, true) && !FocusNextItem(index, false)) SetFocusedItem(nullptr);
  // The last resort: if the moves above left the focus on the item, the pointer is cleared
  // directly so that it does not dangle.
  if (FFocusedItem == AItem) FFocusedItem = nullptr;
}

// ---- permissions ---------------------------------------------------------------------------------

bool TcxCustomGridTableController::CanAppend(bool ACheckOptions) {
  // FAllowAppendRecord is switched off while ScrollRecords runs. ACheckOptions separates the two
  // uses: keys and moves by the user pass true and obey the Appending option, while
  // CreateNewRecord passes false and asks just what the data controller can do.
  return FAllowAppendRecord && DataController()->GetEditOperations().contains(data::dceoAppend) &&
         (!ACheckOptions || GridView()->OptionsData()->Appending());
}

bool TcxCustomGridTableController::CanInsert(bool ACheckOptions) {
  return DataController()->GetEditOperations().contains(data::dceoInsert) &&
         (!ACheckOptions || GridView()->OptionsData()->Inserting());
}

bool TcxCustomGridTableController::CanDelete(bool ACheckOptions) {
  return DataController()->GetEditOperations().contains(data::dceoDelete) &&
         (!ACheckOptions || GridView()->OptionsData()->Deleting());
}

bool TcxCustomGridTableController::CanEdit() {
  // Four things must hold together: a focused item, the Editing option, and both the edit and the
  // show-edit operations of the data controller. The operations are read once so that both tests
  // see the same set.
  const data::TcxDataControllerEditOperations operations = DataController()->GetEditOperations();
  return FFocusedItem && GridView()->OptionsData()->Editing() && operations.contains(data::dceoEdit) &&
         operations.contains(data::dceoShowEdit);
}

bool TcxCustomGridTableController::CanChangeFocusedRecordIndex(int APrevFocusedRecordIndex,
                                                               int AFocusedRecordIndex) {
  TcxCustomGridTableViewData* viewData = ViewData();
  // An index outside the records, such as -1 for clearing the focus, has no record to ask and goes
  // straight to the browse mode check.
  if (viewData->IsIndexValid(AFocusedRecordIndex) && !viewData->GetRecord(AFocusedRecordIndex)->CanFocus())
    return false;
  return CheckBrowseModeOnRecordChanging();
}

bool TcxCustomGridTableController::CanMakeRecordVisible(TcxCustomGridRecord* ARecord) {
  TcxCustomGridTableView* view = GridView();
  // A record is not scrolled to in a view outside a control. When the focus is in a detail below
  // this view, that detail decides through DontMakeMasterRecordVisible, so that work in the detail
  // need not move its master. In the other cases scrolling is allowed.
  if (!ARecord || !view->Control()) return false;
  if (view->Focused()) return true;
  auto* focused = dynamic_cast<TcxCustomGridTableView*>(view->Control()->FocusedView());
  if (focused && focused->HasAsMaster(view)) return !focused->DontMakeMasterRecordVisible();
  return true;
}

bool TcxCustomGridTableController::CanFocusNextItem(int AFocusedItemIndex, int ANextItemIndex, bool AGoForward,
                                                    bool AGoOnCycle, bool AGoToNextRecordOnCycle) {
  // -1 is what FindNextItem gives when no item can take the focus; any other index is accepted
  // here. FocusNextItem asks this before it changes anything.
  return ANextItemIndex != -1;
}

bool TcxCustomGridTableController::CanHScrollBarHide() {
  TcxCustomGridTableViewInfo* info = TableViewInfo();
  // While the navigator is visible the horizontal scroll bar has to stay. With no view info or no
  // navigator site it may hide.
  return !info || !info->NavigatorSiteViewInfo() || !info->NavigatorSiteViewInfo()->GetVisible();
}

bool TcxCustomGridTableController::GetCancelEditingOnExit() {
  if (!GridView()->OptionsData()->CancelOnExit()) return false;
  data::TcxDataControllerEditState state = DataController()->GetEditState();
  // The state is first cut down to the three flags that matter, then must equal dceInsert alone. A
  // new record nobody has touched gives {dceInsert} and is cancelled by DoExit; {dceInsert,
  // dceModified} fails the comparison and is posted.
  state = state * data::TcxDataControllerEditState{data::dceInsert, data::dceChanging, data::dceModified};
  return state == data::TcxDataControllerEditState{data::dceInsert};
}

// ---- keys -------------------------------------------------------------------------------------------

bool TcxCustomGridTableController::IsTabOrEnterHandled(rtl::Word AKey) {
  TcxCustomGridTableOptionsBehavior* behavior = GridView()->OptionsBehavior();
  // Any key other than Tab is answered with the Enter option, so callers must pass one of those
  // two keys.
  return tableControllerIsTab(AKey) ? behavior->FocusCellOnTab() : behavior->GoToNextCellOnEnter();
}

void TcxCustomGridTableController::RemoveFocusFromGrid(bool AGoForward) {
  if (TcxCustomGrid* grid = GridView()->Control()) grid->RemoveFocus(AGoForward);
}

// A character is offered in a fixed order: the find panel, the inherited handling, the one-time
// discard, the incremental search and last the editor. Key is set to 0 by whoever takes it, and
// the later steps test for that.
void TcxCustomGridTableController::KeyPress(rtl::Char& Key) {
  // A focused button of the find panel types nothing into the records.
  if (FFindPanel && FFindPanel->IsFocused()) {
    Key = 0;
    return;
  }
  TcxCustomGridController::KeyPress(Key);
  // The flag discards a single character. It is cleared as it is used, so the next one gets
  // through again.
  if (FEatKeyPress) {
    FEatKeyPress = false;
    Key = 0;
    return;
  }
  TcxCustomGridTableItem* searchItem = GetItemForIncSearching();
  // Searching is tried before editing: on an item that allows incremental search a typed letter
  // extends the search text and opens no editor. During an edit the search stands back.
  if (Key != 0 && core::IsIncSearchStartChar(Key) && searchItem && searchItem->CanIncSearch() &&
      !DataController()->IsEditing()) {
    // Backspace is consumed but not added, since as a character it would become part of the search
    // text.
    if (Key != win::VK_BACK) SetIncSearchingText(IncSearchingText() + String(1, Key));
    Key = 0;
    return;
  }
  // The character goes along to ShowEdit, so the first letter typed on a cell reaches the editor
  // it opens instead of being lost.
  if (Key != 0 && core::IsEditStartChar(Key) && FocusedRecordHasCells(false) && FFocusedItem) {
    FEditingController->ShowEdit(FFocusedItem, Key);
    Key = 0;
  }
}

// The top record, the focused record and the key are noted before the work, because the selection
// step and the repaint depend on what changed. The search and the inherited handling can run
// handlers that free the view, hence the Alive() tests; Key becomes 0 then, so the caller does
// nothing more with it.
void TcxCustomGridTableController::DoKeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  TcxCustomGridTableView* view = GridView();
  const int topRecordIndex = TopRecordIndex();
  TableControllerViewLink viewLink(view);
  if (IsIncSearching()) {
    IncSearchKeyDown(Key, Shift);
    if (!viewLink.Alive()) {
      Key = 0;
      return;
    }
  }
  const int focusedRecordIndex = FocusedRecordIndex();
  const rtl::Word key = Key;
  TcxCustomGridController::DoKeyDown(Key, Shift);
  // Tab and Enter are left out because KeyDown already passes the multi-select state to
  // FocusNextCell for them. For the other keys the selection is adjusted after the focus has
  // moved, and whether it moved is part of the question.
  if (viewLink.Alive() && key != win::VK_TAB && key != win::VK_RETURN &&
      CanProcessMultiSelect(key, Shift, FocusedRecordIndex() != focusedRecordIndex)) {
    // The key as pressed: moving the focus may have consumed it.
    rtl::Word selectKey = key;
    MultiSelectKeyDown(selectKey, Shift);
  }
  if (!viewLink.Alive()) {
    Key = 0;
    return;
  }
  // A scroll caused by the key is painted at once, so that a key held down shows each step instead
  // of piling up repaints.
  if (TopRecordIndex() != topRecordIndex)
    if (TcxGridSite* site = Site()) site->Update();
}

// The key passes through the find panel, Ctrl+F, the inherited handling, the focused record and
// then the keys of the table. Zero in Key means that it was handled. Each call that can run
// foreign code is followed by a test of the view link before members are used again.
void TcxCustomGridTableController::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  TcxCustomGridTableView* view = GridView();
  TableControllerViewLink viewLink(view);
  // A focused button of the find panel takes every key.
  if (FFindPanel && FFindPanel->IsFocused()) {
    FFindPanel->KeyDown(Key, Shift);
    if (!viewLink.Alive()) Key = 0;
    return;
  }
  // Letter keys arrive as virtual key codes, which equal the capital letters, so 'F' matches with
  // Caps Lock on or off.
  if (Key == 'F' && Shift == ui::TShiftState{ui::ssCtrl}) {
    ShowFindPanel();
    Key = 0;
    return;
  }
  TcxCustomGridController::KeyDown(Key, Shift);
  if (!viewLink.Alive()) {
    Key = 0;
    return;
  }
  if (TcxCustomGridRecord* record = FBlockRecordKeyboardHandling ? nullptr : FocusedRecord()) {
    record->KeyDown(Key, Shift);
    if (!viewLink.Alive()) Key = 0;
    if (Key == 0) return;
  }
  const bool ctrl = Shift.contains(ui::ssCtrl);
  switch (Key) {
    case win::VK_TAB:
    case win::VK_RETURN: {
      if (!IsTabOrEnterHandled(Key)) break;
      if (Shift.empty() || Shift == ui::TShiftState{ui::ssShift}) {
        // A plain key goes forward and Shift goes back. The arguments allow the move to run over
        // the end of the items into another record, if the FocusCellOnCycle option agrees.
        const bool moved = FocusNextCell(Shift.empty(), false, true, false, MultiSelect());
        if (!viewLink.Alive()) {
          Key = 0;
          return;
        }
        // Enter is consumed whether or not the focus moved. Tab that found nowhere to go passes
        // the focus out of the grid in the same direction, so that the grid does not trap it. Key
        // is cleared before RemoveFocusFromGrid, as that hands control to others.
        if (moved || Key == win::VK_RETURN) {
          Key = 0;
        } else {
          Key = 0;
          RemoveFocusFromGrid(!Shift.contains(ui::ssShift));
        }
      } else if (tableControllerIsTab(Key) && ctrl) {
        Key = 0;
        // Ctrl+Tab leaves the grid without walking through its cells, and Ctrl+Shift+Tab leaves it
        // backwards.
        RemoveFocusFromGrid(!Shift.contains(ui::ssShift));
      }
      break;
    }
    case win::VK_ESCAPE: {
      data::TcxCustomDataController* dc = DataController();
      // Outside an edit Escape is not consumed here and stays available to the caller.
      if (!dc->IsEditing()) break;
      dc->Cancel();
      if (!viewLink.Alive()) {
        Key = 0;
        return;
      }
      // After the cancel the focused record may differ from the one being edited, so it is read
      // anew and selected, which keeps the focus and the selection together. If the cancel did not
      // end the edit, the selection is left alone.
      if (!dc->IsEditing() && MultiSelect())
        if (TcxCustomGridRecord* record = FocusedRecord()) ChangeRecordSelection(record, true);
      Key = 0;
      break;
    }
    case win::VK_PRIOR:
      // False keeps the page keys from syncing the selection themselves; in a multi-select view
      // DoKeyDown does that through MultiSelectKeyDown.
      FocusPrevPage(false);
      break;
    case win::VK_NEXT:
      FocusNextPage(false);
      break;
    case win::VK_INSERT:
      if (Shift.empty() && CanInsert(true))
        CreateNewRecord(false);
      else if (Shift == ui::TShiftState{ui::ssCtrl} && CanCopyToClipboard())
        view->CopyToClipboard(false);
      break;
    case 'C':
      if (Shift == ui::TShiftState{ui::ssCtrl} && CanCopyToClipboard()) view->CopyToClipboard(false);
      break;
    case win::VK_DELETE:
      if ((Shift.empty() || Shift == ui::TShiftState{ui::ssCtrl}) && CanDelete(true)) {
        DeleteSelection();
        Key = 0;
      }
      break;
    case 'A':
      if (Shift == ui::TShiftState{ui::ssCtrl}) SelectAll();
      break;
    default:
      break;
  }
  if (!viewLink.Alive()) Key = 0;
}

void TcxCustomGridTableController::DoExit() {
  data::TcxCustomDataController* dc = DataController();
  // The pending edit is settled before the inherited exit runs: an untouched new record is dropped
  // if CancelOnExit is set, and otherwise the data is posted.
  if (GetCancelEditingOnExit())
    dc->Cancel();
  else
    dc->PostEditingData();
  TcxCustomGridController::DoExit();
}

// ---- moving the focus -----------------------------------------------------------------------------

bool TcxCustomGridTableController::FocusedRecordHasCells(bool ACheckCellSelectAbility) {
  TcxCustomGridRecord* record = FocusedRecord();
  return record && record->GetHasCells() && (!ACheckCellSelectAbility || record->CanFocusCells());
}

// On a record with cells the move goes item by item, and FocusNextItem passes to another record at
// the end if cycling is allowed. On a record without cells there is nothing to step through, so
// the focus goes to the next record, unless AProcessCellsOnly or the FocusCellOnCycle option
// forbids it.
bool TcxCustomGridTableController::FocusNextCell(bool AGoForward, bool AProcessCellsOnly, bool AAllowCellsCycle,
                                                 bool AFollowVisualOrder, bool ANeedNormalizeSelection) {
  const bool focusCellOnCycle = GridView()->OptionsBehavior()->FocusCellOnCycle();
  if (FocusedRecordHasCells(true))
    return FocusNextItem(FocusedItemIndex(), AGoForward, false, AAllowCellsCycle && focusCellOnCycle,
                         AFollowVisualOrder, ANeedNormalizeSelection);
  if (AProcessCellsOnly || !focusCellOnCycle) return false;
  const bool result = FocusNextRecord(FocusedRecordIndex(), AGoForward, false, false, false);
  // Arriving on a record with cells, the search starts from -1: forward gives the first focusable
  // item, and backward the last, which works because the cycle argument is true. The result still
  // tells just whether the record moved.
  if (FocusedRecordHasCells(true))
    FocusNextItem(-1, AGoForward, true, false, AFollowVisualOrder, ANeedNormalizeSelection);
  return result;
}

// The next item is found first and the record moved second. With 4 focusable items and the focus
// on item 3, going forward with the record cycle gives next = 0 and cycleChanged = true, so the
// next record is focused and then item 0 in it.
bool TcxCustomGridTableController::FocusNextItem(int AFocusedItemIndex, bool AGoForward, bool AGoOnCycle,
                                                 bool AGoToNextRecordOnCycle, bool AFollowVisualOrder,
                                                 bool ANeedNormalizeSelection) {
  bool cycleChanged = false;
  const int next = FindNextItem(AFocusedItemIndex, AGoForward, AGoOnCycle || AGoToNextRecordOnCycle,
                                AFollowVisualOrder, cycleChanged);
  if (!CanFocusNextItem(AFocusedItemIndex, next, AGoForward, AGoOnCycle, AGoToNextRecordOnCycle)) return false;
  bool result = true;
  if (cycleChanged && AGoToNextRecordOnCycle) {
    TcxCustomGridRecord* record = FocusedRecord();
    // At the end of the new item record the entry is finished (posted if allowed, else cancelled)
    // and the focus returns to that same record, so records can be entered one after another
    // without leaving it.
    if (record && record->IsNewItemRecord()) {
      data::TcxCustomDataController* dc = DataController();
      if (CanDataPost())
        dc->Post();
      else
        dc->Cancel();
      SetNewItemRecordFocused(true);
    } else {
      result = FocusNextRecord(FocusedRecordIndex(), AGoForward, false, false, false);
    }
  }
  // If the record could not be changed the item stays too; otherwise the focus would jump back to
  // the first item of the same record.
  if (result) SetFocusedItemIndex(next);
  return result;
}

// The shared search behind items and records. It steps from the neighbour of AFocusedItemIndex,
// asks ACanFocus about each index, and reports through ACycleChanged whether it went over an end.
// On failure AItemIndex is -1, and callers should go by that, since ACycleChanged can be true even
// then.
bool TcxCustomGridTableController::FindNextCustomItem(int AFocusedItemIndex, int AItemCount, bool AGoForward,
                                                      bool AGoOnCycle, TcxGridCanFocusTest ACanFocus,
                                                      TcxCustomGridTableController* AData, int& AItemIndex,
                                                      bool& ACycleChanged) {
  ACycleChanged = false;
  AItemIndex = -1;
  if (AItemCount == 0) return false;
  int start;
  // From -1 a forward search starts at 0. A backward one starts at the last index when cycling is
  // on; without cycling it starts at -1, which is out of range at once and finds nothing.
  if (AFocusedItemIndex == -1)
    start = AGoForward ? 0 : (AGoOnCycle ? AItemCount - 1 : -1);
  else
    start = AGoForward ? AFocusedItemIndex + 1 : AFocusedItemIndex - 1;
  int index = start;
  // Each index is visited at most twice (once before and once after a wrap).
  for (int guard = 0; guard <= 2 * AItemCount + 2; ++guard) {
    // Past an end the search stops, or wraps once when cycling; a second wrap ends it. With 4
    // items, from index 2 forward, it tries 3, then wraps to 0 and sets ACycleChanged.
    if (AGoForward ? index > AItemCount - 1 : index < 0) {
      if (!AGoOnCycle) return false;
      index = AGoForward ? 0 : AItemCount - 1;
      if (ACycleChanged) return false;
      ACycleChanged = true;
    }
    if (!ACycleChanged && index == AFocusedItemIndex && AFocusedItemIndex != -1) return false;
    // The test comes before the stop below, so after a wrap the starting index itself can be the
    // answer. With a single focusable item this returns that item with ACycleChanged set, which
    // lets Tab go to the same item of the next record.
    if (ACanFocus(AData, index)) {
      AItemIndex = index;
      return true;
    }
    // After a wrap, reaching the starting index means the whole round has been tried. Without a
    // starting index the pass before the wrap already covered the range.
    if (ACycleChanged && (index == AFocusedItemIndex || AFocusedItemIndex == -1)) return false;
    index += AGoForward ? 1 : -1;
    if (index == start || (AFocusedItemIndex == -1 && index == -1)) return false;
  }
  return false;
}

int TcxCustomGridTableController::FindNextItem(int AFocusedItemIndex, bool AGoForward, bool AGoOnCycle,
                                               bool AFollowVisualOrder, bool& ACycleChanged) {
  int result = -1;
  // The indexes are those of visible items, and whether one can take the focus is judged against
  // the record focused now, not the one a cycle would lead to. The controller travels through
  // AData, so the test needs no captures.
  FindNextCustomItem(
      AFocusedItemIndex, GridView()->VisibleItemCount(), AGoForward, AGoOnCycle,
      [](TcxCustomGridTableController* AController, int AIndex) {
        return AController->GridView()->VisibleItems(AIndex)->CanFocus(AController->FocusedRecord());
      },
      this, result, ACycleChanged);
  return result;
}

int TcxCustomGridTableController::FindNextRecord(int AFocusedRecordIndex, bool AGoForward, bool AGoOnCycle,
                                                 bool& ACycleChanged) {
  data::TcxCustomDataController* dc = DataController();
  TcxCustomGridTableViewData* viewData = ViewData();
  if (dc->IsGridMode()) {
    // In grid mode the records are a window on the data set, so at its edge the window is moved
    // first. With 10 records and index 9, Scroll(1) brings a new row into slot 9 and the index
    // becomes 8, so the search starts at 9 and finds that row. If the move ran into the end, the
    // index stays and the search goes past the last slot.
    if (AGoForward && AFocusedRecordIndex == viewData->RecordCount() - 1 && !dc->IsEOF()) {
      dc->Scroll(1);
      if (!dc->IsEOF()) --AFocusedRecordIndex;
    } else if (!AGoForward && AFocusedRecordIndex == 0 && !dc->IsBOF()) {
      dc->Scroll(-1);
      if (!dc->IsBOF()) ++AFocusedRecordIndex;
    }
  }
  int result = -1;
  FindNextCustomItem(
      AFocusedRecordIndex, ViewData()->RecordCount(), AGoForward, AGoOnCycle,
      [](TcxCustomGridTableController* AController, int AIndex) {
        return AController->ViewData()->GetRecord(AIndex)->CanFocus();
      },
      this, result, ACycleChanged);
  return result;
}

// Settles a pending edit before the focus moves. True tells the caller to stop: either the view
// was freed on the way, or cancelling an untouched new record took the place of the move.
// ARecordIndex is updated when posting or cancelling may have shifted the rows.
bool TcxCustomGridTableController::CheckEditing(int& ARecordIndex, bool AGoForward) {
  TcxCustomGridTableView* view = GridView();
  data::TcxCustomDataController* dc = DataController();
  if (!dc->IsEditing()) return false;
  TableControllerViewLink viewLink(view);
  const data::TcxDataControllerEditState state = dc->GetEditState();
  // Worked out before UpdateData, which can change the edit state. A starting index of -1 stands
  // for an end of the data, not a row, so it is kept as it is.
  const bool refreshIndex =
      ARecordIndex != -1 && (!dc->IsImmediatePost() || state.contains(data::dceChanging));
  dc->UpdateData();
  if (!viewLink.Alive()) return true;
  bool result = false;
  if (!dc->GetEditState().contains(data::dceModified)) {
    if (dc->GetEditState() == data::TcxDataControllerEditState{data::dceInsert}) {
      // An untouched appended record goes when moving up, an untouched
      // inserted one when moving down.
      result = dc->IsEOF() != AGoForward;
      if (result) dc->Cancel();
    }
    if (!viewLink.Alive()) return true;
    if (refreshIndex) ARecordIndex = FocusedRecordIndex();
  } else {
    // A changed record is posted if the checks allow it and is otherwise given up, so the move
    // does not start with the edit still open.
    if (CanDataPost())
      dc->Post();
    else
      dc->Cancel();
    if (!viewLink.Alive()) return true;
    if (refreshIndex) ARecordIndex = FocusedRecordIndex();
  }
  return !viewLink.Alive() || result;
}

// The candidates are tried in order: the details of the current record, the next record of this
// view, a new appended record, and last the way out to the master. A candidate may belong to
// another view, so it is focused through the record itself and not by an index in this controller.
bool TcxCustomGridTableController::FocusNextRecord(int AFocusedRecordIndex, bool AGoForward, bool AGoOnCycle,
                                                   bool AGoIntoDetail, bool AGoOutOfDetail) {
  if (CheckEditing(AFocusedRecordIndex, AGoForward)) return true;
  TcxCustomGridTableView* view = GridView();
  TableControllerViewLink viewLink(view);
  data::TcxCustomDataController* dc = DataController();
  // In grid mode -1 means the true first or last row of the data set, so the window is moved there
  // before the search looks at the records it holds.
  if (dc->IsGridMode() && AFocusedRecordIndex == -1) {
    if (AGoForward)
      dc->GotoFirst();
    else if (AGoOnCycle)
      dc->GotoLast();
  }
  const bool viewWasFocused = view->Focused();
  TcxCustomGridRecord* candidate = nullptr;
  const bool intoDetail = AGoIntoDetail && view->IsMaster();
  // A record of a detail that cannot take the focus (not shown) is no
  // candidate: the focus would stay where it is.
  auto focusable = [](TcxCustomGridRecord* ARecord) {
    return ARecord && ARecord->GridView()->CanFocus() ? ARecord : nullptr;
  };
  // Forward from a record into its details: their first focusable record.
  if (AGoForward && intoDetail)
    if (TcxCustomGridRecord* from = ViewData()->GetRecordByIndex(AFocusedRecordIndex))
      candidate = focusable(from->GetFirstFocusableChild());
  if (!candidate) {
    bool cycleChanged = false;
    const int next = FindNextRecord(AFocusedRecordIndex, AGoForward, AGoOnCycle, cycleChanged);
    if (next != -1) {
      candidate = ViewData()->GetRecord(next);
      // Backward into the previous record's details: their last record.
      if (!AGoForward && intoDetail)
        if (TcxCustomGridRecord* child = focusable(candidate->GetLastFocusableChild(true))) candidate = child;
    } else if (AGoForward && CanAppend(true) &&
               dc->GetEditState() != data::TcxDataControllerEditState{data::dceInsert}) {
      // Going down past the last record appends one if the options allow it. The test for a state
      // of exactly dceInsert stops a second empty record from being added while the first is still
      // untouched.
      CreateNewRecord(true);
      return true;
    } else if (view->IsDetail() && AGoOutOfDetail) {
      auto* master = dynamic_cast<TcxCustomGridTableView*>(view->MasterGridView());
      if (!master) return false;
      // Backward out of the details: the master record itself when it can
      // take the focus.
      const int masterRow = view->MasterGridRecordIndex();
      TcxCustomGridRecord* masterRecord = AGoForward ? nullptr : master->ViewData()->GetRecordByIndex(masterRow);
      if (masterRecord && masterRecord->CanFocus()) {
        candidate = masterRecord;
      } else {
        // Going on in the master starts from the row that owns this detail. The !AGoForward
        // argument lets a backward move enter the details of an earlier row, while a forward move
        // does not go back into the detail it has just left.
        if (dc->IsGridMode()) return false;
        return master->Controller()->FocusNextRecord(masterRow, AGoForward, AGoOnCycle, !AGoForward, true);
      }
    }
  }
  const bool result = candidate != nullptr;
  if (candidate) candidate->SetFocused(true);
  // When the candidate moved the focus into or out of this view, the selection is brought to the
  // focused record of the view that has the focus now; the caller would otherwise adjust just this
  // one.
  if (viewLink.Alive() && result && view->Focused() != viewWasFocused) {
    auto* focused = view->Control() ? dynamic_cast<TcxCustomGridTableView*>(view->Control()->FocusedView()) : nullptr;
    if (focused) focused->Controller()->SelectFocusedRecord();
  }
  return result;
}

bool TcxCustomGridTableController::FocusNextRecordWithSelection(int AFocusedRecordIndex, bool AGoForward,
                                                                bool AGoOnCycle, bool AGoIntoDetail,
                                                                bool ASyncSelection) {
  // AGoIntoDetail serves for both directions: a caller that may enter details may also leave them
  // to the master.
  const bool result = FocusNextRecord(AFocusedRecordIndex, AGoForward, AGoOnCycle, AGoIntoDetail, AGoIntoDetail);
  if (result && ASyncSelection) SelectFocusedRecord();
  return result;
}

bool TcxCustomGridTableController::FocusFirstAvailableItem() {
  bool cycleChanged = false;
  // Starting from -1 forward without a cycle gives the first visible item that the focused record
  // lets take the focus. If there is none, the focused item is left as it is.
  const int index = FindNextItem(-1, true, false, false, cycleChanged);
  if (index == -1) return false;
  SetFocusedItemIndex(index);
  return true;
}

void TcxCustomGridTableController::GoToFirst(bool ASyncSelection) {
  FocusNextRecordWithSelection(-1, true, false, false, ASyncSelection);
}

void TcxCustomGridTableController::GoToLast(bool AGoIntoDetail, bool ASyncSelection) {
  // The cycle argument is what makes this work: backward from -1 the search starts at the last
  // record, 9 of 10 say, and without it would find nothing.
  FocusNextRecordWithSelection(-1, false, true, AGoIntoDetail, ASyncSelection);
}

void TcxCustomGridTableController::GoToNext(bool AGoIntoDetail, bool ASyncSelection) {
  FocusNextRecordWithSelection(FocusedRecordIndex(), true, false, AGoIntoDetail, ASyncSelection);
}

void TcxCustomGridTableController::GoToPrev(bool AGoIntoDetail, bool ASyncSelection) {
  FocusNextRecordWithSelection(FocusedRecordIndex(), false, false, AGoIntoDetail, ASyncSelection);
}

// The navigator asks for the first and last records while a change of the
// data is still on its way to the view (a level letting its view go, say):
// rows the data controller no longer has cannot be focused.
bool TcxCustomGridTableController::canFocusRowNow(int AIndex) {
  if (AIndex < 0 || AIndex >= DataController()->GetRowCount()) return false;
  return ViewData()->GetRecord(AIndex)->CanFocus();
}

// In grid mode the window says nothing about rows outside it, so the data set is asked. Otherwise
// the answer is that no focusable record comes before the focused one, which means that leading
// records that cannot take the focus do not count. With nothing focused a backward search finds
// nothing, and the result is true.
bool TcxCustomGridTableController::IsStart() const {
  data::TcxCustomDataController* dc = DataController();
  if (dc->IsGridMode()) return dc->IsBOF();
  auto* self = const_cast<TcxCustomGridTableController*>(this);
  bool cycleChanged = false;
  int found = -1;
  FindNextCustomItem(
      FocusedRecordIndex(), ViewData()->RecordCount(), false, false,
      [](TcxCustomGridTableController* AController, int AIndex) { return AController->canFocusRowNow(AIndex); },
      self, found, cycleChanged);
  return found == -1;
}

bool TcxCustomGridTableController::IsFinish() const {
  data::TcxCustomDataController* dc = DataController();
  if (dc->IsGridMode()) return dc->IsEOF();
  auto* self = const_cast<TcxCustomGridTableController*>(this);
  bool cycleChanged = false;
  int found = -1;
  // The same search forward. With nothing focused it starts at record 0, so this is false as soon
  // as some record can take the focus.
  FindNextCustomItem(
      FocusedRecordIndex(), ViewData()->RecordCount(), true, false,
      [](TcxCustomGridTableController* AController, int AIndex) { return AController->canFocusRowNow(AIndex); },
      self, found, cycleChanged);
  return found == -1;
}

void TcxCustomGridTableController::CreateNewRecord(bool AtEnd) {
  TcxCustomGridTableView* view = GridView();
  data::TcxCustomDataController* dc = DataController();
  view->SetFocused(true);
  // Read before the insertion, which can close the editor. It decides whether the editor opens
  // again on the new record.
  const bool wasEditing = IsEditing();
  if (AtEnd) {
    if (CanAppend(false)) dc->Append();
  } else if (CanInsert(false)) {
    dc->Insert();
    if (MultiSelect())
      if (TcxCustomGridRecord* record = ViewData()->EditingRecord()) ChangeRecordSelection(record, true);
  }
  // The state is checked because the data controller may have been unable or unwilling to insert;
  // without this the first item of an existing record would get the focus.
  if (dc->GetEditState().contains(data::dceInsert) && view->OptionsBehavior()->FocusFirstCellOnNewRecord()) {
    FocusFirstAvailableItem();
    if (wasEditing) FEditingController->ShowEdit();
  }
}

void TcxCustomGridTableController::DeleteSelection() {
  if (!CanDelete(false)) return;
  data::TcxCustomDataController* dc = DataController();
  const int selected = dc->GetSelectedCount();
  TcxCustomGridRecord* focused = FocusedRecord();
  // Whether the selection or the focused record goes is settled here. Two selected records mean
  // the selection. One selected record that is also the focused one counts as a single deletion,
  // while one selected record with the focus elsewhere means the selection, not the focused
  // record.
  const bool several = MultiSelect() && selected > 0 &&
                       (selected > 1 || !focused || !dc->IsRowSelected(focused->Index()));
  if (GridView()->OptionsData()->DeletingConfirmation()) {
    const String text = several ? core::cxGetResourceString(&scxGridDeletingSelectedConfirmationText)
                                : core::cxGetResourceString(&scxGridDeletingFocusedConfirmationText);
    if (ui::MessageDlg(text, ui::mtConfirmation, ui::mbOKCancel) != ui::mrOk) return;
  }
  // The editor closes without its value, as the record is about to go. This comes after the
  // question, so a refused deletion leaves an open edit untouched.
  FEditingController->HideEdit(false);
  if (several)
    dc->DeleteSelection();
  else
    dc->DeleteFocused();
}

// ---- the top record --------------------------------------------------------------------------------

bool TcxCustomGridTableController::NeedCheckInternalTopRecordIndex() const {
  // A top of -1 is accepted as it stands in grid mode. In other cases an index without a record,
  // such as one left over after records were deleted, needs correcting.
  if (FInternalTopRecordIndex == -1 && DataController()->IsGridMode()) return false;
  return !ViewData()->IsIndexValid(FInternalTopRecordIndex);
}

// The index is corrected when it is read, not when the data changes. The new value goes straight
// into the field, so reading it neither moves the view nor raises the top record event.
int TcxCustomGridTableController::InternalTopRecordIndex() const {
  if (NeedCheckInternalTopRecordIndex()) {
    auto* self = const_cast<TcxCustomGridTableController*>(this);
    FInternalTopRecordIndex = self->CheckInternalTopRecordIndex(FInternalTopRecordIndex);
  }
  return FInternalTopRecordIndex;
}

void TcxCustomGridTableController::SetInternalTopRecordIndex(int AValue) {
  // A top record set by index alone starts at its upper edge, so a remaining pixel offset counts
  // as a change even when the index is the same.
  if (AValue != FInternalTopRecordIndex || FPixelScrollRecordOffset != 0) SetTopRecordIndexWithOffset(AValue, 0);
}

void TcxCustomGridTableController::SetTopRecordIndex(int AValue) { SetInternalTopRecordIndex(CheckTopRecordIndex(AValue)); }

int TcxCustomGridTableController::CheckTopRecordIndex(int AValue) {
  int offset = 0;
  CheckTopRecordIndexAndOffset(AValue, offset);
  return AValue;
}

bool TcxCustomGridTableController::IsRecordPixelScrolling() const { return GridView()->IsRecordPixelScrolling(); }

// Takes its values as given; callers bring them into range first with
// CheckTopRecordIndexAndOffset. The offset is zero or negative and tells how many pixels of the
// top record lie above the edge. Both fields are stored before the view is told, so a layout that
// starts from here sees the new position.
void TcxCustomGridTableController::SetTopRecordIndexWithOffset(int ATopRecordIndex, int ATopRecordOffset) {
  const int previousIndex = FInternalTopRecordIndex;
  const int previousOffset = FPixelScrollRecordOffset;
  FInternalTopRecordIndex = ATopRecordIndex;
  FPixelScrollRecordOffset = ATopRecordOffset;
  TcxCustomGridTableView* view = GridView();
  const int countDelta = ATopRecordIndex - previousIndex;
  const int offsetDelta = ATopRecordOffset - previousOffset;
  // Unchanged, nothing moves: a view that cannot offset would otherwise lay
  // itself out again from the coordinate check that ends every layout.
  if (ATopRecordIndex != -1 && (countDelta != 0 || offsetDelta != 0)) {
    // Where possible the view moves what it already has by the difference: from (10, 0) to (12,
    // -5) that is 2 records and -5 pixels. Otherwise it is laid out anew.
    if (!view->CanOffset(countDelta, offsetDelta)) {
      if (view->IsMaster())
        view->SizeChanged();
      else
        view->LayoutChanged();
    } else {
      view->Offset(countDelta, offsetDelta);
    }
  }
  if (ATopRecordIndex != previousIndex) view->DoTopRecordIndexChanged();
}

// Brings a wanted top position into range, in grid mode by moving the window of records as well.
// The checks measure layouts, which can lead back here; the flag makes such an inner call return
// its values unchanged instead of recursing.
void TcxCustomGridTableController::CheckTopRecordIndexAndOffset(int& AIndex, int& AOffset) {
  if (FCheckingCoordinate) return;
  TableControllerFlagGuard guard(FCheckingCoordinate, true);
  data::TcxCustomDataController* dc = DataController();
  const bool gridMode = dc->IsGridMode();
  const int recordCount = ViewData()->RecordCount();
  auto canScrollGridMode = [&] {
    return gridMode && !dc->GetEditState().contains(data::dceInsert) && !IsCheckingCoordinates();
  };
  // The window's move comes back as a layout change of the data; the view
  // takes it for the scroll it is.
  auto scrollWindow = [&](int ADistance) {
    TableControllerFlagGuard scrolling(scrollingGridModeWindow_, true);
    dc->Scroll(ADistance);
  };
  if (AIndex < 0) {
    // In grid mode a negative index is a distance before the window: -3 moves the window back 3
    // rows and the top becomes 0. Elsewhere it is just cut to 0.
    if (canScrollGridMode() && !dc->IsBOF()) scrollWindow(AIndex);
    AIndex = 0;
  }
  const bool pixel = IsRecordPixelScrolling() && recordCount > 0;
  if (!pixel && AIndex > recordCount - 1) {
    if (gridMode && !dc->IsEOF() && canScrollGridMode() && recordCount > 0) {
      // The window moves once, so far that the page from AIndex ends it,
      // not once to bring AIndex in and again for the page below it: each
      // move reads the window anew and lays the view out.
      const int target = std::min(std::max(GetMaxTopRecordIndexValue(), 0), recordCount - 1);
      scrollWindow(AIndex - target);
      AIndex = std::min(target, ViewData()->RecordCount() - 1);
    } else {
      if (gridMode && !dc->IsEOF()) scrollWindow(AIndex - (recordCount - 1));
      AIndex = ViewData()->RecordCount() - 1;
    }
  }
  // With no records the cut above gives -1, which is passed on as the top of an empty view.
  if (AIndex < 0) return;
  // A shortcut for the check that ends a layout: with 100 records, top 10 and 20 visible, 90
  // remain, more than the page, so the top cannot be too far down. This avoids measuring the last
  // page.
  if (!gridMode && AIndex == FInternalTopRecordIndex &&
      ViewData()->RecordCount() - AIndex > TcxCustomGridTableController::GetVisibleRecordCount(AIndex, true))
    return;
  if (pixel) {
    GetPixelScrollTopRecordIndexAndOffsetMaxValues(FPixelScrollTopRecordIndexMaxValue,
                                                   FPixelScrollTopRecordOffsetMaxValue);
    // At the largest index a lower offset means further down. With a maximum of (90, -8), a wanted
    // (90, -12) becomes (90, -8), while (90, -3) stays.
    if (AIndex > FPixelScrollTopRecordIndexMaxValue ||
        (AIndex == FPixelScrollTopRecordIndexMaxValue && AOffset < FPixelScrollTopRecordOffsetMaxValue)) {
      AIndex = FPixelScrollTopRecordIndexMaxValue;
      AOffset = FPixelScrollTopRecordOffsetMaxValue;
    }
    return;
  }
  int maxIndex = GetMaxTopRecordIndexValue();
  // With 100 records and a last page of 20 the largest top is 80, so 95 becomes 80 and no empty
  // room is left below the last record. Index 0 is let through whatever the measure says.
  if (AIndex != 0 && AIndex > maxIndex) {
    if (canScrollGridMode() && !dc->IsEOF()) {
      scrollWindow(AIndex - maxIndex);
      // The move brought other records into the window, perhaps of other heights, so the last page
      // is measured again.
      maxIndex = GetMaxTopRecordIndexValue();
    }
    AIndex = std::max(maxIndex, 0);
  }
}

int TcxCustomGridTableController::GetMaxTopRecordIndexValue() {
  const int count = ViewData()->RecordCount();
  if (count == 0) return 0;
  // The last page is measured upwards from the last record. It counts as at least one record, so
  // the result stays a valid index even where not one record fits whole.
  return count - GetPageVisibleRecordCount(count - 1, false);
}

void TcxCustomGridTableController::GetPixelScrollTopRecordIndexAndOffsetByBottomRecord(int ABottomRecordIndex,
                                                                                       int& ATopRecordIndex,
                                                                                       int& ATopRecordOffset) {
  TcxCustomGridTableViewInfo* info = TableViewInfo();
  TcxCustomGridRecordsViewInfo* records = info->RecordsViewInfo();
  // The bottom record is first placed just above the upper edge, by an offset of minus its size,
  // and the content is then moved down by the height of the page. With records of 30 pixels and a
  // page of 100, record 9 as the bottom starts at (9, -30) and ends at (6, -20).
  ATopRecordIndex = ABottomRecordIndex;
  ATopRecordOffset = -records->GetRecordScrollSize(ABottomRecordIndex);
  bool overPan = false;
  records->CalculatePixelScrollInfo(ATopRecordIndex, ATopRecordOffset, ABottomRecordIndex, 0,
                                    records->GetPixelScrollContentSize(), overPan);
}

void TcxCustomGridTableController::GetPixelScrollTopRecordIndexAndOffsetMaxValues(int& ARecordIndex,
                                                                                  int& ARecordOffset) {
  GetPixelScrollTopRecordIndexAndOffsetByBottomRecord(ViewData()->RecordCount() - 1, ARecordIndex, ARecordOffset);
}

// Tells how many records fit whole, counted down or up from the given one. Equal heights are
// worked out by division of the room where the view info can do it; otherwise a layout is made,
// which costs far more. An area without width or height holds none.
int TcxCustomGridTableController::GetVisibleRecordCount(int AFirstRecordIndex, bool ACalculateDown) {
  TcxCustomGridTableViewInfo* info = TableViewInfo();
  if (!info) return 0;
  const TRect b = info->Bounds;
  if (b.right <= b.left || b.bottom <= b.top) return 0;
  if (GridView()->IsEqualHeightRecords()) {
    const int count = info->CalculateVisibleEqualHeightRecordCount();
    // -1 means the view info cannot tell. The count is limited by the records there are: going up
    // from record 4 at most 5 fit (4 to 0), and going down from record 95 of 100 also 5.
    if (count != -1)
      return ACalculateDown ? std::min(count, ViewData()->RecordCount() - AFirstRecordIndex)
                            : std::min(count, AFirstRecordIndex + 1);
  }
  // Measured by a view info of its own, laid out from that record.
  ++FVisibleRecordCountMeasureCount;
  auto measureIn = [&](const TRect& ARoom) {
    std::unique_ptr<TcxCustomGridTableViewInfo> measure = GridView()->CreateTemporaryViewInfo();
    measure->SetCalculateDown(ACalculateDown);
    measure->SetFirstRecordIndex(AFirstRecordIndex);
    measure->SetPixelScrollRecordOffset(0);
    measure->MainCalculate(ARoom);
    return measure;
  };
  TRect room = info->GetSite()->BoundsRect();
  std::unique_ptr<TcxCustomGridTableViewInfo> measure = measureIn(room);
  // The measure's own site shows no scroll bars: where the view's shows
  // them, a measure is laid out in the room the view's records have.
  const int wider = measure->Bounds.right - b.right, taller = measure->Bounds.bottom - b.bottom;
  // If the measure came out 17 pixels wider than the view's own area, the room is cut by 17 and
  // measured again, since a narrower row can be higher and fewer would fit. The first measure is
  // released before the second is made.
  if (wider > 0 || taller > 0) {
    room.right -= std::max(wider, 0);
    room.bottom -= std::max(taller, 0);
    measure.reset();
    measure = measureIn(room);
  }
  return measure->VisibleRecordCount();
}

// With data present a page is at least one record, even where a record is higher than the view.
// Paging and the largest top would otherwise stand still or point past the last record.
int TcxCustomGridTableController::GetPageVisibleRecordCount(int AFirstRecordIndex, bool ACalculateDown) {
  const int count = GetVisibleRecordCount(AFirstRecordIndex, ACalculateDown);
  return ViewData()->RecordCount() > 0 ? std::max(count, 1) : count;
}

void TcxCustomGridTableController::DoMakeRecordVisible(TcxCustomGridRecord* ARecord) {
  const int index = ARecord->Index();
  if (index == -1 || ARecord->IsNewItemRecord()) return;
  // A top record that is partly scrolled off is brought back whole. The next line deals with
  // records above the top, and the loop with those below.
  if (InternalTopRecordIndex() == index && FPixelScrollRecordOffset != 0) SetTopRecordIndexWithOffset(index, 0);
  if (index < InternalTopRecordIndex()) SetTopRecordIndex(index);
  TcxCustomGridTableViewInfo* info = TableViewInfo();
  if (info && info->VisibleRecordCount() > 0) {
    // Each turn moves the top towards the record; heights that change with
    // the top could swing it for ever, so the turns are counted.
    const int turns = std::max(ViewData()->RecordCount(), 1);
    for (int turn = 0; turn < turns; ++turn) {
      const int previous = InternalTopRecordIndex();
      // The record is in view once it lies before the first index below the page. Otherwise it is
      // made the last of a page: record 25 with a page of 10 gives 25 - 10 + 1 = 16. The loop
      // repeats this because the count visible from the new top can differ.
      if (index < previous + info->VisibleRecordCount()) break;
      if (IsRecordPixelScrolling()) {
        int top = 0, offset = 0;
        GetPixelScrollTopRecordIndexAndOffsetByBottomRecord(index, top, offset);
        CheckTopRecordIndexAndOffset(top, offset);
        SetTopRecordIndexWithOffset(top, offset);
      } else {
        SetTopRecordIndex(index - GetPageVisibleRecordCount(index, false) + 1);
      }
      // If the top did not move, another turn would give the same result, as with a record higher
      // than the view.
      if (InternalTopRecordIndex() == previous) break;
    }
  } else if (InternalTopRecordIndex() > index) {
    SetTopRecordIndex(index);
  }
  // A detail's record is seen only with its master row: that comes into
  // view too (and its own master, in turn).
  TcxCustomGridTableView* view = GridView();
  if (!view->IsDetail() || view->DontMakeMasterRecordVisible()) return;
  auto* master = dynamic_cast<TcxCustomGridTableView*>(view->MasterGridView());
  // While the master is expanding the detail its rows are still changing, so its scrolling is left
  // alone. Going through MakeRecordVisible, not the Do method, lets the master apply its own
  // conditions.
  if (!master || master->DataController()->IsDetailExpanding()) return;
  if (TcxCustomGridRecord* masterRecord = master->ViewData()->GetRecordByIndex(view->MasterGridRecordIndex()))
    master->Controller()->MakeRecordVisible(masterRecord);
}

int TcxCustomGridTableController::LastVisibleRecordIndex() {
  TcxCustomGridTableViewInfo* info = TableViewInfo();
  // A view without records has its top at -1 and shows none: its last is -1
  // too, a record Page Down may focus.
  if (!info) return std::max(InternalTopRecordIndex() - 1, -1);
  // With pixel scrolling the count of partly visible records is used. Top 16 with 10 visible
  // records gives 25.
  const int count = IsRecordPixelScrolling() ? info->RecordsViewInfo()->PartVisibleCount() : info->VisibleRecordCount();
  return std::max(InternalTopRecordIndex() + count - 1, -1);
}

bool TcxCustomGridTableController::IsDataFullyVisible(bool AIsCallFromMaster) {
  TcxCustomGridTableViewInfo* info = TableViewInfo();
  return info && info->VisibleRecordCount() == ViewData()->RecordCount();
}

// Puts the current top through the range check again, since a resize or a deletion may have left
// it too far down. When nothing needs correcting the setters find no difference and the layout is
// not started again.
void TcxCustomGridTableController::CheckCoordinates() {
  TcxCustomGridController::CheckCoordinates();
  if (IsRecordPixelScrolling()) {
    int index = FInternalTopRecordIndex, offset = FPixelScrollRecordOffset;
    CheckTopRecordIndexAndOffset(index, offset);
    SetTopRecordIndexWithOffset(index, offset);
  } else {
    SetTopRecordIndex(InternalTopRecordIndex());
  }
}

// ---- pages --------------------------------------------------------------------------------------------

int TcxCustomGridTableController::GetPageRecordCount() {
  TcxCustomGridTableViewInfo* info = TableViewInfo();
  return info ? info->VisibleRecordCount() : 0;
}

bool TcxCustomGridTableController::IsFirstPageRecordFocused() { return FocusedRecordIndex() == TopRecordIndex(); }

void TcxCustomGridTableController::ShowNextPage() {
  if (IsRecordPixelScrolling()) {
    // The next page starts at the first record that was not wholly visible: top 10 with 10 visible
    // gives 20, cut back near the end. An old pixel offset is dropped, so the page begins with a
    // whole record.
    int index = InternalTopRecordIndex() + GetPageRecordCount(), offset = 0;
    CheckTopRecordIndexAndOffset(index, offset);
    SetTopRecordIndexWithOffset(index, offset);
  } else {
    SetTopRecordIndex(InternalTopRecordIndex() + GetPageRecordCount());
  }
}

void TcxCustomGridTableController::ShowPrevPage() { SetTopRecordIndex(InternalTopRecordIndex() - GetPageRecordCount()); }

void TcxCustomGridTableController::ScrollPage(bool AForward) {
  // A data controller with its own way of paging is asked first and ends the matter by answering
  // true.
  if (IcxGridDataController* grid = GridDataController())
    if (grid->DoScrollPage(AForward)) return;
  if (AForward)
    ShowNextPage();
  else
    ShowPrevPage();
}

// Works in two steps. With records 0 to 9 visible and the focus on 3, the first call focuses 9;
// the next finds the focus on the last visible record, shows the page from 10 and focuses 19. The
// focused record is made visible first, as it may have been scrolled away and the comparison would
// then be meaningless.
void TcxCustomGridTableController::FocusNextPage(bool ASyncSelection) {
  MakeFocusedRecordVisible();
  if (FocusedRecordIndex() == LastVisibleRecordIndex()) ShowNextPage();
  FocusRecord(LastVisibleRecordIndex(), ASyncSelection);
  if (!MultiSelect())
    if (TcxGridSite* site = Site()) site->Update();
}

void TcxCustomGridTableController::FocusPrevPage(bool ASyncSelection) {
  MakeFocusedRecordVisible();
  // The mirror of the next page: the first call goes to the top record of the page, and a call
  // made from there shows the page before and focuses its top.
  if (IsFirstPageRecordFocused()) ShowPrevPage();
  FocusRecord(TopRecordIndex(), ASyncSelection);
  if (!MultiSelect())
    if (TcxGridSite* site = Site()) site->Update();
}

// ---- the scroll bar -------------------------------------------------------------------------------------

bool TcxCustomGridTableController::IsPixelBasedScrollDataPos() {
  // Decides the unit of the scroll bar. It counts pixels while there are fewer records than pixels
  // in the content height: at 400 pixels, 399 records count in pixels and 400 count in records.
  // This also bounds the number of records measured one by one below.
  TcxCustomGridTableViewInfo* info = TableViewInfo();
  return IsRecordPixelScrolling() && info &&
         ViewData()->RecordCount() < info->RecordsViewInfo()->GetPixelScrollContentSize();
}

int TcxCustomGridTableController::GetScrollBarOffsetBegin() {
  data::TcxCustomDataController* dc = DataController();
  // In grid mode the bar knows just the window. One extra position before it, and one after it by
  // the next method, stand for the rows outside, so the thumb does not reach the end while there
  // is more data. A window of 30 in the middle gives a range of 32, with top 0 at position 1.
  return dc->IsGridMode() && !dc->IsBOF() ? 1 : 0;
}

int TcxCustomGridTableController::GetScrollBarOffsetEnd() {
  data::TcxCustomDataController* dc = DataController();
  return dc->IsGridMode() && !dc->IsEOF() ? 1 : 0;
}

int TcxCustomGridTableController::GetScrollBarPos() {
  if (IcxGridDataController* grid = GridDataController()) {
    const int pos = grid->GetScrollBarPos();
    // -1 means the data controller leaves the position to the arithmetic here.
    if (pos != -1) return pos;
  }
  return DoGetScrollBarPos();
}

// The position in the unit chosen by IsPixelBasedScrollDataPos; DoSetScrollBarPos turns it back,
// so the two must be changed together. With records of 20 pixels, top 3 and offset -5 give 3 * 20
// + 5 = 65.
int TcxCustomGridTableController::DoGetScrollBarPos() {
  if (!IsPixelBasedScrollDataPos()) return GetScrollBarOffsetBegin() + InternalTopRecordIndex();
  TcxCustomGridTableViewInfo* info = TableViewInfo();
  const int top = InternalTopRecordIndex();
  if (info->VisibleRecordCount() == 0 && info->RecordsViewInfo()->PartVisibleCount() == 0) return 0;
  if (top < 0) return 0;
  const int size = info->GetEqualHeightRecordScrollSize();
  if (size != -1) return top * size - FPixelScrollRecordOffset;
  // Every record above the top is measured: only small data counts pixels.
  int pos = 0;
  for (int i = 0; i < top; ++i) pos += info->RecordsViewInfo()->GetRecordScrollSize(i);
  return pos - FPixelScrollRecordOffset;
}

int TcxCustomGridTableController::GetScrollBarRecordCount() {
  if (IcxGridDataController* grid = GridDataController()) {
    const int count = grid->GetScrollBarRecordCount();
    if (count != -1) return count;
  }
  return GetScrollBarOffsetBegin() + ViewData()->RecordCount() + GetScrollBarOffsetEnd();
}

void TcxCustomGridTableController::SetScrollBarPos(int AValue) {
  if (IcxGridDataController* grid = GridDataController())
    if (grid->SetScrollBarPos(AValue)) return;
  if (DataController()->IsGridMode())
    SetTopRecordIndex(AValue - GetScrollBarOffsetBegin());
  else
    DoSetScrollBarPos(AValue);
}

void TcxCustomGridTableController::DoSetScrollBarPos(int AValue) {
  if (IsPixelBasedScrollDataPos()) {
    TcxCustomGridTableViewInfo* info = TableViewInfo();
    int index = 0, offset = 0;
    const int size = info->GetEqualHeightRecordScrollSize();
    // For a height of 20, position 65 gives index 3 and offset -5. The test keeps out both -1, for
    // unequal heights, and 0, which could not be divided by.
    if (size > 0) {
      index = AValue / size;
      offset = -(AValue % size);
    } else {
      // Positions of every record, then the last one not beyond the value.
      const int count = ViewData()->RecordCount();
      std::vector<int> positions(static_cast<size_t>(std::max(count, 0)));
      int pos = 0;
      for (int i = 0; i < count; ++i) {
        positions[static_cast<size_t>(i)] = pos;
        pos += info->RecordsViewInfo()->GetRecordScrollSize(i);
      }
      // For heights 20, 30 and 25 the positions are 0, 20 and 50. The value 35 lies in record 1,
      // which begins at 20, so the offset is 20 - 35 = -15. Searching from the end gives the last
      // record that starts at or before the value.
      for (int i = count - 1; i >= 0; --i)
        if (positions[static_cast<size_t>(i)] <= AValue) {
          index = i;
          offset = positions[static_cast<size_t>(i)] - AValue;
          break;
        }
    }
    CheckTopRecordIndexAndOffset(index, offset);
    SetTopRecordIndexWithOffset(index, offset);
    if (TcxGridSite* site = Site()) site->Update();
  } else if (IsRecordPixelScrolling()) {
    int index = AValue, offset = 0;
    CheckTopRecordIndexAndOffset(index, offset);
    SetTopRecordIndexWithOffset(index, offset);
  } else {
    SetTopRecordIndex(AValue);
  }
}

// The whole extent of the data in the unit of the scroll bar. It has to switch between pixels and
// records by the same test as the position and the visible size, or the thumb would be out of
// proportion.
int TcxCustomGridTableController::DataScrollSize() {
  if (IsPixelBasedScrollDataPos()) {
    TcxCustomGridTableViewInfo* info = TableViewInfo();
    const int size = info->GetEqualHeightRecordScrollSize();
    if (size != -1) return ViewData()->RecordCount() * size;
    int total = 0;
    for (int i = 0; i < ViewData()->RecordCount(); ++i) total += info->RecordsViewInfo()->GetRecordScrollSize(i);
    return total;
  }
  return ViewData()->RecordCount();
}

int TcxCustomGridTableController::VisibleDataScrollSize() {
  TcxCustomGridTableViewInfo* info = TableViewInfo();
  if (IsPixelBasedScrollDataPos()) return info->RecordsViewInfo()->GetPixelScrollContentSize();
  return info ? info->VisibleRecordCount() : 0;
}

void TcxCustomGridTableController::ScrollRecords(bool AForward, int ACount) {
  // The flag makes CanAppend refuse for the length of the scroll, so scrolling past the end does
  // not create a record. The guard restores it on the early return as well.
  TableControllerFlagGuard guard(FAllowAppendRecord, false);
  if (IcxGridDataController* grid = GridDataController())
    if (grid->DoScroll(AForward)) return;
  int index = InternalTopRecordIndex();
  int offset = FPixelScrollRecordOffset;
  if (AForward) {
    index += ACount;
    offset = 0;
  } else if (IsRecordPixelScrolling() && offset != 0) {
    offset = 0;
  } else {
    index -= ACount;
    offset = 0;
  }
  CheckTopRecordIndexAndOffset(index, offset);
  SetTopRecordIndexWithOffset(index, offset);
}

// Moving the records by an offset is announced to the editing controller with the same pair of
// calls as a layout, so an open editor can follow its cell. The two methods belong together around
// one move.
void TcxCustomGridTableController::BeforeOffset() { FEditingController->BeforeViewInfoCalculate(); }

void TcxCustomGridTableController::AfterOffset() {
  FEditingController->AfterViewInfoCalculate();
  UpdateScrollBars();
}

// ---- gestures -------------------------------------------------------------------------------------

bool TcxCustomGridTableController::AllowPan(TScrollBarKind AScrollKind) {
  TcxCustomGridTableViewInfo* info = TableViewInfo();
  return TcxCustomGridController::AllowPan(AScrollKind) && (!info || info->RecordsViewInfo()->AllowPan(AScrollKind));
}

void TcxCustomGridTableController::BeginGestureScroll(const TPoint& APos) {
  TcxCustomGridController::BeginGestureScroll(APos);
  // The lower limits are measured once, as the gesture begins, and reused by each step of the pan,
  // because finding them means measuring records. Without records there is no last record to
  // measure from.
  if (ViewData()->RecordCount() > 0)
    GetPixelScrollTopRecordIndexAndOffsetMaxValues(FPixelScrollTopRecordIndexMaxValue,
                                                   FPixelScrollTopRecordOffsetMaxValue);
}

void TcxCustomGridTableController::ScrollContentByGesture(TScrollBarKind AScrollKind, int ADelta) {
  if (ADelta == 0 || ViewData()->RecordCount() == 0) return;
  TcxCustomGridTableViewInfo* info = TableViewInfo();
  int index = InternalTopRecordIndex(), offset = FPixelScrollRecordOffset;
  bool overPan = false;
  // Moves index and offset by the pixels of the pan within the limits stored earlier, and reports
  // through overPan that an end was passed. The result needs no further range check and is painted
  // at once, so that the content stays under the finger.
  info->RecordsViewInfo()->CalculatePixelScrollInfo(index, offset, FPixelScrollTopRecordIndexMaxValue,
                                                    FPixelScrollTopRecordOffsetMaxValue, ADelta, overPan);
  SetTopRecordIndexWithOffset(index, offset);
  if (TcxGridSite* site = Site()) site->Update();
  if (overPan) DoOverpan(AScrollKind, ADelta);
}

void TcxCustomGridTableController::DoOverpan(TScrollBarKind AScrollKind, int ADelta) {
  TcxGridSite* site = Site();
  if (!site) return;
  if (AScrollKind == TScrollBarKind::sbHorizontal)
    site->GestureOverpan(AScrollKind, ADelta, 0);
  else
    site->GestureOverpan(AScrollKind, 0, ADelta);
}

// ---- grid mode -------------------------------------------------------------------------------------------

void TcxCustomGridTableController::PostGridModeBufferCountUpdate() {
  // Requests are collected: while one is pending, further ones change nothing. The work is left to
  // a timer, so it runs outside the layout or data change that asked for it.
  if (!DataController()->IsGridMode() || FGridModeBufferCountUpdateNeeded) return;
  FGridModeBufferCountUpdateNeeded = true;
  FGridModeBufferCountUpdateTimer.reset(core::cxCreateTimer(
      rtl::TNotifyEvent::bind<&TcxCustomGridTableController::GridModeBufferCountUpdateTimerHandler>(this), 1));
}

void TcxCustomGridTableController::CancelGridModeBufferCountUpdate() {
  FGridModeBufferCountUpdateNeeded = false;
  FGridModeBufferCountUpdateTimer.reset();
}

void TcxCustomGridTableController::GridModeBufferCountUpdateTimerHandler(rtl::TObject*) {
  CheckGridModeBufferCountUpdatePost();
}

void TcxCustomGridTableController::CheckGridModeBufferCountUpdatePost() {
  if (!FGridModeBufferCountUpdateNeeded) return;
  TcxCustomGridTableViewInfo* info = TableViewInfo();
  // Without a finished layout the number of visible records is not known. The request stays
  // pending then, and a later call can still carry it out.
  if (!info || !info->Calculated()) return;
  // The request is cleared before the buffer is checked, so one made during that check starts a
  // new timer instead of being swallowed.
  CancelGridModeBufferCountUpdate();
  if (IcxGridDataController* grid = GridDataController()) grid->CheckGridModeBufferCount();
}

}  // namespace grid
