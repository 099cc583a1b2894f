// The table controller's selection by keys and mouse, pull focusing, records
// dragged over the view, timed scrolling and incremental search.
#include <algorithm>

#include "lib/core/dxWinHelpers.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridCommon.h"
#include "lib/grid/cxGridCustomTableView.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "lib/grid/cxGridDragAndDrop.h"
#include "platform/rtl/scoped.h"
#include "platform/win/constants.h"
#include "platform/win/input.h"

namespace grid {

using lookandfeel::TcxDirection;

namespace {

// Watches a view across calls that can run handlers. A null Ref is read as the view being gone,
// and the methods below then return before touching their own fields. Copying is deleted because
// two holders would remove one link twice.
struct SelectionViewLink {
  explicit SelectionViewLink(rtl::TObject* AObject) : link(core::cxAddObjectLink(AObject)) {}
  ~SelectionViewLink() { core::cxRemoveObjectLink(link); }
  SelectionViewLink(const SelectionViewLink&) = delete;
  SelectionViewLink& operator=(const SelectionViewLink&) = delete;
  bool Alive() const { return link && link->Ref; }
  core::TcxObjectLink* link;
};

// The shift state without the mouse buttons and the double click.
ui::TShiftState selectionModifiers(ui::TShiftState AShift) {
  // The product of two sets is their intersection: {ssLeft, ssCtrl} becomes {ssCtrl}, which
  // compares equal to kCtrlOnly although a button is down.
  return AShift * ui::TShiftState{ui::ssShift, ui::ssAlt, ui::ssCtrl};
}

const ui::TShiftState kCtrlOnly{ui::ssCtrl};

// Gives null for a null hit test, for one that is not on a record, and for a record hit that
// carries no record, so callers need one check.
TcxCustomGridRecord* selectionHitRecord(TcxCustomGridHitTest* AHitTest) {
  auto* hit = dynamic_cast<TcxGridRecordHitTest*>(AHitTest);
  return hit ? hit->GridRecord() : nullptr;
}

}  // namespace

// ---- the expand button as a drag-open target ----------------------------------------------------------

bool TcxGridDragOpenInfoExpand::Equals(TcxCustomGridDragOpenInfo* AInfo) {
  // The cast is unchecked and relies on the base comparison, which runs first, to have turned down
  // other kinds of info. GetDragOpenInfo creates a new object per call, so two infos are matched
  // by their record and not by address.
  return TcxCustomGridDragOpenInfo::Equals(AInfo) &&
         static_cast<TcxGridDragOpenInfoExpand*>(AInfo)->GridRecord == GridRecord;
}

void TcxGridDragOpenInfoExpand::Run() {
  if (GridRecord) GridRecord->Expand(false);
}

// ---- permissions and the anchor --------------------------------------------------------------------

bool TcxCustomGridTableController::CanProcessMultiSelect(bool AIsKeyboard) {
  // Keyboard selection also needs the view to have the focus; the mouse path passes false and
  // skips that condition.
  return MultiSelect() && (!AIsKeyboard || GridView()->Focused());
}

// Demands that the record under the pointer already has the focus. MouseDown asks this after the
// base class has handled the press, so a press that did not bring the focus to the record leaves
// the selection alone.
bool TcxCustomGridTableController::CanProcessMultiSelect(TcxCustomGridHitTest* AHitTest, ui::TShiftState) {
  if (!CanProcessMultiSelect(false) || !IsClickableRecordHitTest(AHitTest)) return false;
  TcxCustomGridRecord* record = selectionHitRecord(AHitTest);
  return record && record->Focused();
}

bool TcxCustomGridTableController::CanProcessMultiSelect(rtl::Word AKey, ui::TShiftState AShift,
                                                         bool AFocusedRecordChanged) {
  return CanProcessMultiSelect(true) && IsKeyForMultiSelect(AKey, AShift, AFocusedRecordChanged);
}

bool TcxCustomGridTableController::IsKeyForMultiSelect(rtl::Word AKey, ui::TShiftState AShift,
                                                       bool AFocusedRecordChanged) {
  // These keys count even when the focus stayed where it was: Space acts on the focused record
  // itself, and a page key at the end of the data may have nowhere to go.
  if (AKey == win::VK_SPACE || AKey == win::VK_PRIOR || AKey == win::VK_NEXT) return true;
  // Ctrl+Insert and Ctrl+C are the copy shortcuts. Letting them through would reset the selection
  // that is about to be copied.
  if ((AKey == win::VK_INSERT || AKey == 'C') && selectionModifiers(AShift) == kCtrlOnly) return false;
  return AFocusedRecordChanged;
}

bool TcxCustomGridTableController::IsClickableRecordHitTest(TcxCustomGridHitTest* AHitTest) {
  auto* hit = dynamic_cast<TcxGridRecordHitTest*>(AHitTest);
  return hit && hit->CanClick();
}

void TcxCustomGridTableController::SetSelectionAnchor(int AGridRecordIndex) {
  // An index of -1 stands for no record; the previous anchor is kept then.
  if (AGridRecordIndex != -1) DataController()->SetSelectionAnchor(AGridRecordIndex);
}

void TcxCustomGridTableController::SelectFocusedRecord() {
  // Goes by the keyboard rule, so it does nothing while the view lacks the focus. Otherwise the
  // focused record becomes both the anchor and the whole selection.
  if (CanProcessMultiSelect(true)) DoNormalSelectionWithAnchor(true);
}

// ---- keyboard selection ------------------------------------------------------------------------------

void TcxCustomGridTableController::MultiSelectKeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  // Ctrl+Space toggles, Shift with or without other modifiers extends from the anchor, and the
  // rest moves the anchor. A Key of 0 with Shift held takes the last branch, not the range.
  const ui::TShiftState modifiers = selectionModifiers(Shift);
  if (modifiers == kCtrlOnly && Key == win::VK_SPACE) {
    DoToggleRecordSelection();
    // The space that follows must start neither a search nor an editor.
    FEatKeyPress = true;
  } else if (modifiers.contains(ui::ssShift) && Key != 0) {
    DoRangeSelection(true);
  } else {
    // With Ctrl alone the anchor follows the focus but the selection stays. Ctrl+Down from row 3
    // to row 4 selects nothing new, yet a following Shift+Down to row 5 takes its range from row
    // 4.
    DoNormalSelectionWithAnchor(modifiers != kCtrlOnly);
  }
}

void TcxCustomGridTableController::DoNormalSelection() {
  data::TcxCustomDataController* dc = DataController();
  TcxCustomGridRecord* focused = FocusedRecord();
  // The focused row is already the whole selection: returning here spares an update and a needless
  // clearing and reselecting.
  if (dc->GetSelectedCount() == 1 && focused && dc->IsRowSelected(focused->Index())) return;
  TcxCustomGridTableView* view = GridView();
  // The clearing and the new selection form one update. EndUpdate sits in the finally part because
  // a handler that throws would otherwise leave the view locked.
  view->BeginUpdate();
  TryFinally(
      [&] {
        ClearSelection();
        // The focused record is fetched again instead of reusing the pointer taken before
        // ClearSelection. With no focused record the selection simply ends up empty.
        if (TcxCustomGridRecord* record = FocusedRecord()) ChangeRecordSelection(record, true);
      },
      [&] { view->EndUpdate(); });
}

void TcxCustomGridTableController::DoNormalSelectionWithAnchor(bool ASelect) {
  // The anchor moves even when ASelect is false, which is what lets Ctrl with an arrow key choose
  // the start of a later range.
  SetSelectionAnchor(FocusedRecordIndex());
  if (ASelect) DoNormalSelection();
}

void TcxCustomGridTableController::DoToggleRecordSelection() {
  if (TcxCustomGridRecord* record = FocusedRecord()) ChangeRecordSelection(record, !IsRecordSelected(record));
}

void TcxCustomGridTableController::DoRangeSelection(bool AClearSelection) {
  const int focused = FocusedRecordIndex();
  if (focused == -1) return;
  // The second argument is the reverse of AClearSelection: true keeps the rows selected so far and
  // adds the range to them. Without a focused record the method has returned above and the
  // selection is untouched.
  DataController()->SelectFromAnchor(focused, !AClearSelection);
}

// The hit test is not needed: CanProcessMultiSelect has made sure that the record hit is the
// focused one, and the selection is built from the focus.
void TcxCustomGridTableController::DoMouseNormalSelection(TcxCustomGridHitTest*) { DoNormalSelection(); }

// Also works from the focused record alone, which is why pull focusing can pass a null hit test.
void TcxCustomGridTableController::DoMouseRangeSelection(bool AClearSelection, TcxCustomGridHitTest*) {
  DoRangeSelection(AClearSelection);
}

void TcxCustomGridTableController::InvalidateFocusedRecord() {
  if (TcxCustomGridRecord* record = FocusedRecord()) record->Invalidate();
}

void TcxCustomGridTableController::InvalidateSelection() {
  data::TcxCustomDataController* dc = DataController();
  TcxCustomGridTableViewData* viewData = ViewData();
  // Only the rows on screen have view infos to repaint.
  if (TcxCustomGridTableViewInfo* info = TableViewInfo())
    if (TcxCustomGridRecordsViewInfo* records = info->RecordsViewInfo())
      for (int i = 0; i < records->Count(); ++i) {
        // The row index is checked against the view data as well as for being negative before
        // GetRecord is called, since the rows laid out may not match the records now held.
        const int index = records->GetRecordIndex(i);
        if (index >= 0 && dc->IsRowSelected(index) && viewData->IsIndexValid(index))
          viewData->GetRecord(index)->Invalidate();
      }
  // The focused record is repainted whether or not it is selected, because the loop skips it when
  // it is not.
  InvalidateFocusedRecord();
}

void TcxCustomGridTableController::CheckFocusedRecordSelectionWhenExit(TcxCustomGridRecord* ARecord) {
  data::TcxCustomDataController* dc = DataController();
  // Applies when the record being left is the entire selection. With rows 2 and 5 selected,
  // leaving row 5 changes nothing.
  if (GridView()->OptionsSelection()->UnselectFocusedRecordOnExit() && MultiSelect() && ARecord &&
      dc->GetSelectedCount() == 1 && dc->IsRowSelected(ARecord->Index()))
    ChangeRecordSelection(ARecord, false);
}

// ---- mouse selection ---------------------------------------------------------------------------------

bool TcxCustomGridTableController::CanPostponeRecordSelection(ui::TShiftState AShift) {
  // A left press during editing takes effect at once instead of waiting for the release.
  if (AShift.contains(ui::ssLeft) && IsEditing()) return false;
  // A double click is not held back either, unless the right button is among the buttons down.
  return !(AShift.contains(ui::ssDouble) && !AShift.contains(ui::ssRight));
}

void TcxCustomGridTableController::MultiSelectMouseDown(TcxCustomGridHitTest* AHitTest, ui::TShiftState AShift) {
  TcxCustomGridRecord* record = selectionHitRecord(AHitTest);
  if (!record) return;
  const ui::TShiftState modifiers = selectionModifiers(AShift);
  // A press on a record that is already selected may be the start of a drag, so the change waits
  // for the release. With rows 2, 3 and 4 selected, a press on row 3 keeps the three rows for
  // dragging; a release on row 3 without a drag leaves row 3 alone selected.
  const bool mayWait = CanPostponeRecordSelection(AShift) && IsRecordSelected(record);
  auto postpone = [&] {
    // MultiSelectMouseUp reads these two fields to carry out the change, and compares the index
    // with the record under the pointer then.
    FIsRecordUnselecting = true;
    FUnselectingRecordIndex = record->Index();
  };
  // The anchor moves now even if the selection waits. A press with Shift leaves it in place, so
  // several Shift+clicks in a row measure their ranges from the same record.
  if (modifiers.empty() || modifiers == kCtrlOnly) SetSelectionAnchor(record->Index());
  if (modifiers == kCtrlOnly && SupportsRecordSelectionToggling()) {
    if (mayWait)
      postpone();
    else
      ChangeRecordSelection(record, !IsRecordSelected(record));
  } else if (modifiers == ui::TShiftState{ui::ssShift} || modifiers == ui::TShiftState{ui::ssShift, ui::ssCtrl}) {
    // Ctrl+Shift keeps the earlier rows, by passing false, where additive selection is supported.
    // Elsewhere it acts like Shift alone and clears them first.
    DoMouseRangeSelection(!(modifiers.contains(ui::ssCtrl) && SupportsAdditiveSelection()), AHitTest);
  } else if (mayWait) {
    postpone();
  } else {
    DoMouseNormalSelection(AHitTest);
  }
}

void TcxCustomGridTableController::MultiSelectMouseUp(TcxCustomGridHitTest* AHitTest, ui::TShiftState AShift) {
  TcxCustomGridRecord* record = selectionHitRecord(AHitTest);
  // The postponed change is applied when the button is released over the record that was pressed.
  // A release over another record or off the records leaves the selection as it was.
  if (!FIsRecordUnselecting || FUnselectingRecordIndex == -1 || !record || record->Index() != FUnselectingRecordIndex)
    return;
  // The modifiers are those held at the release. Pressing with Ctrl and letting Ctrl go before the
  // button therefore selects this one record instead of toggling it.
  if (selectionModifiers(AShift) == kCtrlOnly && SupportsRecordSelectionToggling())
    ChangeRecordSelection(record, !IsRecordSelected(record));
  else
    DoNormalSelection();
}

// ---- mouse entry points ---------------------------------------------------------------------------

// The window system makes a double click of two presses at one point close
// in time, whatever came between them. A press on a record is the first half
// of a double click on that record only: when a key, the wheel or the data
// moved other rows under the pointer meanwhile, the second press is a plain
// press on the record now there, which it focuses, and no double click is
// told (the view's handler would act on the record focused before). A record
// a handler kept from the focus keeps its double click while nothing moved.
void TcxCustomGridTableController::WndProc(ui::TMessage& Message) {
  if (Message.Msg == win::WM_LBUTTONDBLCLK &&
      !IsDblClickOnPressedRecord(win::GET_X_LPARAM(Message.LParam), win::GET_Y_LPARAM(Message.LParam)))
    Message.Msg = win::WM_LBUTTONDOWN;
  TcxCustomGridController::WndProc(Message);
}

// Returns the record that a press at this point could focus, or null. MouseDown uses it to note
// the press and IsDblClickOnPressedRecord to judge the next one, so both go by the same rule.
TcxCustomGridRecord* TcxCustomGridTableController::RecordPressedAt(int X, int Y) {
  if (!GridView()->CanGetHitTest()) return nullptr;
  TcxCustomGridHitTest* hitTest = GridView()->GetHitTest(X, Y);
  auto* viewHit = dynamic_cast<TcxCustomGridViewHitTest*>(hitTest);
  // A press that drags (a row's sizing edge) focuses nothing.
  if (!IsClickableRecordHitTest(hitTest) || hitTest->DragAndDropObjectClass() != nullptr ||
      (viewHit && viewHit->GridView != GridView()))
    return nullptr;
  // The cast holds because IsClickableRecordHitTest has already checked the type with a
  // dynamic_cast.
  return static_cast<TcxGridRecordHitTest*>(hitTest)->GridRecord();
}

bool TcxCustomGridTableController::IsDblClickOnPressedRecord(int X, int Y) {
  TcxCustomGridRecord* record = RecordPressedAt(X, Y);
  // Off the records there is nothing to mistake, and on the focused record the handlers act on the
  // right one, so the message stays a double click.
  if (record == nullptr || record->Focused()) return true;
  const TPressedRecordPlace& pressed = FPressedRecordPlace;
  // Here the record under the pointer is not focused. Say row 7 was pressed and the focus stayed
  // on row 3: a second press on row 7 is a double click while the focus is still on row 3 and the
  // data generation is the same. If the wheel has brought row 8 under the pointer, it is a plain
  // press.
  return record->Index() == pressed.RowIndex && record->RecordIndex() == pressed.RecordIndex &&
         FocusedRecordIndex() == pressed.FocusedRecordIndex &&
         DataController()->DataGeneration() == pressed.DataGeneration;
}

void TcxCustomGridTableController::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  if (FFindPanel) FFindPanel->SetFocusedItem(TcxFindPanelFocusedItem::fpfiNone);
  FEditingController->StopEditShowingTimer();
  TcxCustomGridTableView* view = GridView();
  // The base class and the selection calls can run handlers that destroy the view, so the link is
  // checked after them before any field is used again.
  SelectionViewLink viewLink(view);
  if (Button == ui::TMouseButton::mbLeft) {
    // Cleared first, so that a press off the records does not leave the row of an earlier press
    // behind. The row is noted before the base class runs, while it is still the one that was
    // under the pointer.
    FPressedRecordPlace = {};
    if (TcxCustomGridRecord* record = RecordPressedAt(X, Y)) {
      FPressedRecordPlace.RowIndex = record->Index();
      FPressedRecordPlace.RecordIndex = record->RecordIndex();
    }
  }
  // How the press left the rows, whichever way it ends.
  rtl::ScopeExit notePressed([&] {
    // This runs on every return below. It is declared after viewLink and so is destroyed before
    // it, which means the link can still be asked here.
    if (Button != ui::TMouseButton::mbLeft || !viewLink.Alive()) return;
    FPressedRecordPlace.FocusedRecordIndex = FocusedRecordIndex();
    FPressedRecordPlace.DataGeneration = DataController()->DataGeneration();
  });
  TcxCustomGridController::MouseDown(Button, Shift, X, Y);
  if (!viewLink.Alive()) return;
  // The shared hit test is refilled by every query: asked again after the
  // base, which may have recalculated.
  TcxCustomGridHitTest* hitTest = view->GetHitTest(X, Y);
  auto* viewHit = dynamic_cast<TcxCustomGridViewHitTest*>(hitTest);
  // The point belongs to another view shown inside this one, whose rows this controller must not
  // select.
  if (viewHit && viewHit->GridView != view) return;
  if (CanProcessMultiSelect(hitTest, Shift)) {
    MultiSelectMouseDown(hitTest, Shift);
    if (!viewLink.Alive()) return;
    // The selection may have changed the layout and reused the shared hit test, so the earlier
    // pointer is not trusted for the check below.
    hitTest = view->GetHitTest(X, Y);
  }
  TcxGridSite* site = Site();
  // Pulling needs the mouse capture, to go on receiving moves outside the site, and manual drag
  // mode, since in automatic mode a press begins a drag of its own.
  if (Button == ui::TMouseButton::mbLeft && core::cxShiftStateLeftOnly(Shift) && IsClickableRecordHitTest(hitTest) &&
      SupportsPullFocusing() && site && site->MouseCapture() && site->DragMode() == ui::dmManual)
    StartPullFocusing(hitTest);
}

void TcxCustomGridTableController::MouseMove(ui::TShiftState Shift, int X, int Y) {
  TcxCustomGridTableView* view = GridView();
  SelectionViewLink viewLink(view);
  TcxCustomGridController::MouseMove(Shift, X, Y);
  // The base class gets the move in any case; the rest concerns a pull in progress.
  if (!viewLink.Alive() || !FIsPullFocusing) return;
  TcxCustomGridHitTest* hitTest = view->GetHitTest(X, Y);
  auto* recordHit = dynamic_cast<TcxGridRecordHitTest*>(hitTest);
  TcxDirection direction = TcxDirection::dirNone;
  if (recordHit && CanHandleHitTest(recordHit)) {
    // Windows also sends move messages when the pointer has not moved. Ignoring them keeps such a
    // message from stopping the timed scrolling or refocusing.
    if (FPullFocusingMousePos.x != X || FPullFocusingMousePos.y != Y) {
      StopPullFocusingScrolling();
      DoPullFocusing(recordHit);
      if (!viewLink.Alive()) return;
      // Saved after the focus has moved, so the next call to IsPullFocusingPosChanged compares
      // with the record and item reached here.
      SavePullFocusingPos();
      if (TcxGridSite* site = Site()) site->Update();
    }
  } else if (GetPullFocusingScrollingDirection(X, Y, direction)) {
    // The pointer has left the records area while the button is down: from now on the timer moves
    // the focus, until the pointer is over a record again or the pull ends.
    StartPullFocusingScrolling(direction);
  }
  FPullFocusingMousePos = TPoint{X, Y};
}

void TcxCustomGridTableController::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  TcxCustomGridTableView* view = GridView();
  SelectionViewLink viewLink(view);
  TcxCustomGridController::MouseUp(Button, Shift, X, Y);
  if (!viewLink.Alive()) return;
  SetClickedCellInfo(nullptr);
  StopPullFocusing();
  if (Button == ui::TMouseButton::mbLeft) {
    TcxCustomGridHitTest* hitTest = view->GetHitTest(X, Y);
    // Carries out a selection change that MouseDown postponed. It has to come before
    // FinishSelection, which closes the gesture.
    if (CanProcessMultiSelect(hitTest, Shift)) MultiSelectMouseUp(hitTest, Shift);
  }
  if (viewLink.Alive()) FinishSelection();
}

void TcxCustomGridTableController::DoCancelMode() {
  // A cancelled gesture does not go through MultiSelectMouseUp, so a postponed selection change is
  // dropped and not applied.
  TcxCustomGridController::DoCancelMode();
  SetClickedCellInfo(nullptr);
  StopPullFocusing();
  FinishSelection();
}

void TcxCustomGridTableController::SetClickedCellInfo(TcxGridTableDataCellViewInfo* ACell) {
  // Beside the pointer, the item and the record index are kept, so that the cell can still be
  // recognised once its view info has been rebuilt. Passing null resets the three together.
  FClickedCellViewInfo = ACell;
  FClickedCellItem = ACell ? ACell->Item() : nullptr;
  FClickedCellRecordIndex =
      ACell && ACell->RecordViewInfo()->GridRecord() ? ACell->RecordViewInfo()->GridRecord()->Index() : -1;
}

bool TcxCustomGridTableController::IsClickedCell(TcxGridTableDataCellViewInfo* ACell) const {
  if (!ACell) return false;
  // The stored pointer is compared but not followed, since the view info behind it may no longer
  // exist. When it differs, the same item in the same row counts as the clicked cell.
  if (ACell == FClickedCellViewInfo) return true;
  TcxCustomGridRecord* record = ACell->RecordViewInfo()->GridRecord();
  return FClickedCellItem && ACell->Item() == FClickedCellItem && record && record->Index() == FClickedCellRecordIndex;
}

// ---- pull focusing ----------------------------------------------------------------------------------

bool TcxCustomGridTableController::SupportsPullFocusing() { return GridView()->OptionsBehavior()->PullFocusing(); }

void TcxCustomGridTableController::StartPullFocusing(TcxCustomGridHitTest* AHitTest) {
  FIsPullFocusing = true;
  FPullFocusingMousePos = ViewInfo()->MousePos();
  TcxCustomGridRecord* record = selectionHitRecord(AHitTest);
  FPullFocusingOriginRecordIndex = record ? record->Index() : -1;
  // A Null id does not match a focused row that has an id of its own, so the first record pulled
  // over counts as a change of position.
  FPullFocusingRecordId = rtl::Null();
}

// Compares the focus with the position last saved. The row is known by its id and not by its
// index, and either a different row or a different item is a change.
bool TcxCustomGridTableController::IsPullFocusingPosChanged() {
  TcxCustomGridRecord* focused = FocusedRecord();
  const rtl::Variant id = focused ? DataController()->GetRowId(focused->Index()) : rtl::Null();
  return !(FPullFocusingItem == FocusedItem() && data::VarEqualsExact(FPullFocusingRecordId, id));
}

void TcxCustomGridTableController::SavePullFocusingPos() {
  TcxCustomGridRecord* focused = FocusedRecord();
  FPullFocusingRecordId = focused ? DataController()->GetRowId(focused->Index()) : rtl::Null();
  FPullFocusingItem = FocusedItem();
}

void TcxCustomGridTableController::DoPullFocusing(TcxGridRecordHitTest* AHitTest) {
  TcxCustomGridRecord* record = AHitTest->GridRecord();
  auto* cellHit = dynamic_cast<TcxGridRecordCellHitTest*>(AHitTest);
  TcxCustomGridTableItem* item = cellHit ? cellHit->Item : nullptr;
  // A hit without a record moves neither the focused record nor the item.
  if (!record) return;
  SetFocusedRecord(record);
  // Over a part of the record that is not a cell there is no item, and the focused item stays.
  if (item) SetFocusedItem(item);
  // The range is rebuilt from the anchor with the old selection cleared, so it shrinks as well as
  // grows. With the anchor on row 3, pulling to row 6 selects rows 3 to 6, and going back to row 4
  // leaves rows 3 and 4.
  if (MultiSelect() && IsPullFocusingPosChanged()) DoMouseRangeSelection(true, nullptr);
}

bool TcxCustomGridTableController::GetPullFocusingScrollingDirection(int X, int Y, TcxDirection& ADirection) {
  TcxCustomGridTableViewInfo* info = TableViewInfo();
  if (!info || !info->RecordsViewInfo()) return false;
  // The start of the area belongs to it and the end does not. With top 20 and bottom 220, Y = 19
  // scrolls up, 20 to 219 gives false, and 220 scrolls down. On false ADirection is left as the
  // caller set it.
  const TRect area = info->RecordsViewInfo()->ContentBounds();
  // With records laid out horizontally X is tested instead, but the answer is still dirUp for back
  // and dirDown for forward, the two directions DoPullFocusingScrolling accepts.
  const bool horizontal = GetIsRecordsScrollHorizontal();
  const int position = horizontal ? X : Y;
  const int start = horizontal ? area.left : area.top;
  const int end = horizontal ? area.right : area.bottom;
  if (position < start)
    ADirection = TcxDirection::dirUp;
  else if (position >= end)
    ADirection = TcxDirection::dirDown;
  else
    return false;
  return true;
}

void TcxCustomGridTableController::StartPullFocusingScrolling(TcxDirection ADirection) {
  FPullFocusingScrollingDirection = ADirection;
  // A running timer is kept and merely takes the new direction. Creating it again for each mouse
  // move would restart the wait, and a moving pointer could hold off the scrolling.
  if (FPullFocusingScrollingTimer) return;
  FPullFocusingScrollingTimer.reset(core::cxCreateTimer(
      rtl::TNotifyEvent::bind<&TcxCustomGridTableController::PullFocusingScrollingTimerHandler>(this), 50));
}

void TcxCustomGridTableController::StopPullFocusingScrolling() { FPullFocusingScrollingTimer.reset(); }

void TcxCustomGridTableController::PullFocusingScrollingTimerHandler(rtl::TObject*) {
  // Moving the focus can run handlers, so the view is checked before the site is painted and the
  // position saved.
  SelectionViewLink viewLink(GridView());
  DoPullFocusingScrolling(FPullFocusingScrollingDirection);
  if (!viewLink.Alive()) return;
  if (TcxGridSite* site = Site()) site->Update();
  SavePullFocusingPos();
}

void TcxCustomGridTableController::DoPullFocusingScrolling(TcxDirection ADirection) {
  if (ADirection != TcxDirection::dirUp && ADirection != TcxDirection::dirDown) return;
  const bool forward = ADirection == TcxDirection::dirDown;
  // The focus first jumps to the last or first visible record and then goes one further, which
  // brings the next one into view. With rows 10 to 19 visible, pulling down focuses row 19 and
  // then row 20.
  const int edge = forward ? LastVisibleRecordIndex() : TopRecordIndex();
  if (edge >= 0 && ViewData()->IsIndexValid(edge)) SetFocusedRecordIndex(edge);
  {
    // Pulling below the last record never appends one.
    const bool allow = AllowAppendRecord();
    // The block ends before the range selection below, so the earlier setting is back by then, and
    // also if a focus change throws.
    SetAllowAppendRecord(false);
    rtl::ScopeExit restore([&] { SetAllowAppendRecord(allow); });
    FocusNextRecord(FocusedRecordIndex(), forward, false, false, false);
  }
  if (MultiSelect() && IsPullFocusingPosChanged()) DoMouseRangeSelection(true, nullptr);
}

void TcxCustomGridTableController::StopPullFocusing() {
  // MouseUp and DoCancelMode call this whether or not a pull was started; with none running it
  // just resets fields that are already at rest.
  StopPullFocusingScrolling();
  FPullFocusingRecordId = rtl::Null();
  FPullFocusingItem = nullptr;
  FIsPullFocusing = false;
}

// ---- records dragged over the view ----------------------------------------------------------------

bool TcxCustomGridTableController::CanDrag(int X, int Y) {
  // The hit test is asked for after the base class has agreed, and a drag can start from a
  // clickable record but not from empty space.
  return TcxCustomGridController::CanDrag(X, Y) && IsClickableRecordHitTest(GridView()->GetHitTest(X, Y));
}

void TcxCustomGridTableController::StartDrag(ui::TDragObject* ADragObject) {
  TcxCustomGridController::StartDrag(ADragObject);
  // The multiple cursor starts at two selected rows; none or one gives the single cursor.
  if (TcxGridSite* site = Site())
    site->SetDragCursor(DataController()->GetSelectedCount() < 2 ? crcxGridDrag : crcxGridMultiDrag);
  // Fetched once per drag and kept, because GetDragImagesSize and DrawDragImage both work from
  // this string and must agree on it.
  FDragDropText = GetDragDropText();
}

String TcxCustomGridTableController::GetDragDropText() {
  // Stays empty when the option is off or the view supplies nothing, and an empty text means that
  // no drag image is drawn.
  String text;
  if (GridView()->OptionsBehavior()->DragDropText())
    GridView()->DoGetDragDropText(FocusedRecord(), FocusedItem(), text);
  return text;
}

void TcxCustomGridTableController::GetDragDropTextViewParams(core::TcxViewParams& AParams) {
  GridView()->Styles()->GetContentParams(nullptr, nullptr, AParams);
}

ui::TSize TcxCustomGridTableController::GetDragImagesSize() {
  if (FDragDropText.empty()) return ui::TSize{0, 0};
  core::TcxViewParams params;
  GetDragDropTextViewParams(params);
  core::TcxCanvas* canvas = ViewInfo()->GetCanvas();
  if (params.Font) canvas->SetFont(params.Font);
  // The extra width is the 25 pixels left of the frame plus 5 on either side of the text; the
  // extra height is 5 above and 5 below. A text of 80 by 16 gives 115 by 26. DrawDragImage uses
  // the same margins, so a change here must be made there too.
  return ui::TSize{canvas->TextWidth(FDragDropText) + 35, canvas->TextHeight(FDragDropText) + 10};
}

void TcxCustomGridTableController::DrawDragImage(core::TcxCanvas* ACanvas, const TRect& R) {
  if (FDragDropText.empty()) return;
  core::TcxViewParams params;
  GetDragDropTextViewParams(params);
  TRect r = R;
  ACanvas->FillRect(r, params.Color);
  r.left += 25;
  // Three focus rectangles, each one pixel inside the last, make a frame 3 pixels thick. The text
  // starts 5 pixels in, which leaves 2 clear pixels between them.
  for (int i = 0; i < 3; ++i) {
    ACanvas->DrawFocusRect(r);
    r = TRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  const TRect text{R.left + 25 + 5, R.top + 5, R.right - 5, R.bottom - 5};
  if (params.Font) ACanvas->SetFont(params.Font);
  ACanvas->Font()->SetColor(params.TextColor);
  // A clear brush keeps the text from painting its own background over the fill. The solid style
  // is set again afterwards for whoever draws next on this canvas.
  ACanvas->Brush()->SetStyle(ui::bsClear);
  ACanvas->DrawText(FDragDropText, text, 0);
  ACanvas->Brush()->SetStyle(ui::bsSolid);
}

bool TcxCustomGridTableController::IsFirstRecordForDragScroll(TcxCustomGridRecord* ARecord) {
  return ARecord && ARecord->Index() == TopRecordIndex();
}

bool TcxCustomGridTableController::IsLastRecordForDragScroll(TcxCustomGridRecord* ARecord) {
  TcxCustomGridTableViewInfo* info = TableViewInfo();
  if (!ARecord || !info || !info->RecordsViewInfo()) return false;
  TcxCustomGridRecordsViewInfo* records = info->RecordsViewInfo();
  // Compares positions among the records laid out, not row numbers. With a visible count of 10,
  // the record at position 9 or later is the last, which takes in one laid out beyond the counted
  // ones.
  return records->GetViewInfoIndexByRecordIndex(ARecord->Index()) >= records->VisibleCount() - 1;
}

TcxDirection TcxCustomGridTableController::GetDragScrollDirection(int X, int Y) {
  TcxCustomGridRecord* record = selectionHitRecord(GridView()->GetHitTest(X, Y));
  const bool horizontal = GetIsRecordsScrollHorizontal();
  // The first record is tested before the last, so when a single record fills the view and is
  // both, the scrolling goes back. Off the records neither test holds and the answer is dirNone.
  if (IsFirstRecordForDragScroll(record)) return horizontal ? TcxDirection::dirLeft : TcxDirection::dirUp;
  if (IsLastRecordForDragScroll(record)) return horizontal ? TcxDirection::dirRight : TcxDirection::dirDown;
  return TcxDirection::dirNone;
}

void TcxCustomGridTableController::StartDragScroll(TcxDirection ADirection) {
  FDragScrollDirection = ADirection;
  // DragOver calls this repeatedly while the pointer rests on an edge record; keeping the timer
  // lets its interval run out.
  if (FDragScrollTimer) return;
  FDragScrollTimer.reset(core::cxCreateTimer(
      rtl::TNotifyEvent::bind<&TcxCustomGridTableController::DragScrollTimerHandler>(this), GetDragScrollInterval()));
}

void TcxCustomGridTableController::StopDragScroll() {
  FDragScrollTimer.reset();
  FDragScrollDirection = TcxDirection::dirNone;
}

void TcxCustomGridTableController::DragScrollTimerHandler(rtl::TObject*) {
  TcxGridSite* site = Site();
  if (!site) return;
  switch (FDragScrollDirection) {
    case TcxDirection::dirUp:
    case TcxDirection::dirDown:
      ScrollRecords(FDragScrollDirection == TcxDirection::dirDown, 1);
      break;
    case TcxDirection::dirLeft:
    case TcxDirection::dirRight: {
      int position = 0;
      // Horizontal scrolling goes by scroll bar line commands, not by records. Scroll takes the
      // position by reference, so a variable is needed even though its value is not used
      // afterwards.
      Scroll(TScrollBarKind::sbHorizontal,
             FDragScrollDirection == TcxDirection::dirRight ? ui::scLineDown : ui::scLineUp, position);
      break;
    }
    default:
      return;
  }
  // The site is asked for again, not reused from before the scroll, and is painted at once so that
  // the rows keep up with the drag.
  if (TcxGridSite* current = Site()) current->Update();
}

void TcxCustomGridTableController::SetDragHighlightedRecord(TcxCustomGridRecord* AValue) {
  if (FDragHighlightedRecord == AValue) return;
  TcxCustomGridRecord* previous = FDragHighlightedRecord;
  // The field changes before the two records are invalidated, so that when they repaint the old
  // one no longer finds itself highlighted and the new one does.
  FDragHighlightedRecord = AValue;
  if (previous) previous->Invalidate();
  if (AValue) AValue->Invalidate();
}

void TcxCustomGridTableController::ProcessDragFocusing(int X, int Y) {
  TcxCustomGridHitTest* hitTest = GridView()->GetHitTest(X, Y);
  if (TcxCustomGridRecord* record = selectionHitRecord(hitTest)) {
    SetFocusedRecord(record);
  } else if (auto* viewHit = dynamic_cast<TcxCustomGridViewHitTest*>(hitTest)) {
    // The pointer is over another view inside this one: that view takes the focus, and this view's
    // focused record stays.
    if (viewHit->GridView && viewHit->GridView != GridView()) viewHit->GridView->SetFocused(true);
  }
}

TcxCustomGridDragOpenInfo* TcxCustomGridTableController::GetDragOpenInfo(TcxCustomGridHitTest* AHitTest) {
  // Just the expand button opens during a drag; elsewhere on the record, as for a null hit test,
  // the answer is null and DragOver stops any pending opening.
  if (!AHitTest || AHitTest->HitTestCode() != htExpandButton) return nullptr;
  TcxCustomGridRecord* record = selectionHitRecord(AHitTest);
  return record ? rtl::Create<TcxGridDragOpenInfoExpand>(record) : nullptr;
}

bool TcxCustomGridTableController::IsDragOpenHitTest(TcxCustomGridHitTest* AHitTest,
                                                     TcxCustomGridDragOpenInfo*& ADragOpenInfo) {
  ADragOpenInfo = GetDragOpenInfo(AHitTest);
  return ADragOpenInfo != nullptr;
}

void TcxCustomGridTableController::DragOver(rtl::TObject* ASource, int X, int Y, ui::TDragState AState,
                                            bool& AAccept) {
  TcxCustomGridController::DragOver(ASource, X, Y, AState, AAccept);
  TcxCustomGridTableOptionsBehavior* behavior = GridView()->OptionsBehavior();
  // Leaving the view undoes what hovering began: scrolling, a pending opening and the highlight. A
  // focus already moved by the drag stays where it is.
  const bool leaving = AState == ui::dsDragLeave;
  if (behavior->DragScrolling()) {
    const TcxDirection direction = leaving ? TcxDirection::dirNone : GetDragScrollDirection(X, Y);
    if (direction != TcxDirection::dirNone)
      StartDragScroll(direction);
    else
      StopDragScroll();
  }
  if (behavior->DragOpening())
    if (TcxCustomGrid* grid = GridView()->Control()) {
      TcxCustomGridDragOpenInfo* info = nullptr;
      // The hit test is queried anew for each option, because it is a shared object and the steps
      // between may have refilled it.
      if (!leaving && IsDragOpenHitTest(GridView()->GetHitTest(X, Y), info))
        grid->Controller()->StartDragOpen(info);
      else
        grid->Controller()->StopDragOpen();
    }
  if (behavior->DragHighlighting())
    SetDragHighlightedRecord(leaving ? nullptr : selectionHitRecord(GridView()->GetHitTest(X, Y)));
  if (behavior->DragFocusing() == TcxGridDragFocusing::dfDragOver && !leaving) ProcessDragFocusing(X, Y);
}

void TcxCustomGridTableController::DragDrop(rtl::TObject* ASource, int X, int Y) {
  // The focus moves before the base class handles the drop, so a drop handler finds the target
  // record focused.
  if (GridView()->OptionsBehavior()->DragFocusing() == TcxGridDragFocusing::dfDragDrop) ProcessDragFocusing(X, Y);
  TcxCustomGridController::DragDrop(ASource, X, Y);
}

void TcxCustomGridTableController::EndDrag(rtl::TObject* ATarget, int X, int Y) {
  // The clean-up does not ask the options, so nothing that DragOver started outlives the drag even
  // if an option was switched off meanwhile.
  SetDragHighlightedRecord(nullptr);
  if (TcxCustomGrid* grid = GridView()->Control()) grid->Controller()->StopDragOpen();
  StopDragScroll();
  TcxCustomGridController::EndDrag(ATarget, X, Y);
}

void TcxCustomGridTableController::BeforeStartDrag() {
  TcxCustomGridController::BeforeStartDrag();
  data::TcxCustomDataController* dc = DataController();
  if (!dc->IsEditing()) return;
  // An edit in progress is closed before the drag: changed data is posted where posting is
  // allowed. An unchanged edit is cancelled, and so is a changed one that may not be posted, which
  // discards its changes.
  if (dc->GetEditState().contains(data::dceModified) && CanDataPost())
    dc->Post();
  else
    dc->Cancel();
}

void TcxCustomGridTableController::BeginDragAndDrop() {
  // The editor is hidden before the base class begins. Hiding it can clear the capture object, and
  // CanCancelDragStartOnCaptureObjectClear keeps that from cancelling the drag being started.
  FEditingController->HideEdit(true);
  TcxCustomGridController::BeginDragAndDrop();
}

bool TcxCustomGridTableController::CanCancelDragStartOnCaptureObjectClear() {
  return !FEditingController->EditHiding();
}

void TcxCustomGridTableController::EndDragAndDrop(bool Accepted) {
  // The timer stops before the base class ends the operation, so no tick reaches a drag that is
  // being closed. CheckEdit comes last, when the operation is over.
  SetScrollDirection(TcxDirection::dirNone);
  TcxCustomGridController::EndDragAndDrop(Accepted);
  CheckEdit();
}

// ---- timed data scrolling --------------------------------------------------------------------------

void TcxCustomGridTableController::SetScrollDirection(TcxDirection AValue) {
  if (FScrollDirection == AValue) return;
  // The interval depends on the direction, so a new direction needs a new timer. An unchanged one
  // has returned above and keeps its timer running.
  FScrollTimer.reset();
  FScrollDirection = AValue;
  if (AValue == TcxDirection::dirNone) return;
  FScrollTimer.reset(core::cxCreateTimer(
      rtl::TNotifyEvent::bind<&TcxCustomGridTableController::ScrollTimerHandler>(this),
      GetScrollDataTimeInterval(AValue)));
}

void TcxCustomGridTableController::ScrollTimerHandler(rtl::TObject*) {
  // At the end of the data the tick does nothing, but the timer stays for when scrolling becomes
  // possible again or the direction changes.
  if (!CanScrollData(FScrollDirection)) return;
  BeforeScrolling();
  ScrollData(FScrollDirection);
  TcxGridSite* site = Site();
  if (!site || !site->DragAndDropObject()) {
    // AfterScrolling is called on both ways out, to match BeforeScrolling.
    AfterScrolling();
    return;
  }
  site->Update();
  AfterScrolling();
  // The rows have moved under a pointer that may be at rest, so no mouse move will tell the drag
  // object. It is given the current cursor position, converted from screen to site coordinates, to
  // find its target again.
  win::POINT cursor{};
  win::GetCursorPos(&cursor);
  const TPoint p = site->ScreenToClient(TPoint{cursor.x, cursor.y});
  bool accepted = false;
  if (lookandfeel::TcxDragAndDropObject* drag = site->DragAndDropObject()) drag->DoDragAndDrop(p, accepted);
}

// ---- incremental search -----------------------------------------------------------------------------

TcxCustomGridTableItem* TcxCustomGridTableController::GetItemForIncSearching() {
  TcxCustomGridTableView* view = GridView();
  // Without cell selection there is no meaningful focused item, so the item set in the options is
  // searched, or else the first visible one. Null means that there is nothing to search.
  if (view->OptionsSelection()->CellSelect()) return FocusedItem();
  if (TcxCustomGridTableItem* item = view->OptionsBehavior()->IncSearchItem()) return item;
  return view->VisibleItemCount() > 0 ? view->VisibleItems(0) : nullptr;
}

bool TcxCustomGridTableController::IsIncSearching() const { return DataController()->Search()->Searching(); }

TcxCustomGridTableItem* TcxCustomGridTableController::IncSearchingItem() const {
  data::TcxDataControllerSearch* search = DataController()->Search();
  if (!search->Searching()) return nullptr;
  const int index = search->ItemIndex();
  TcxCustomGridTableView* view = GridView();
  // The index comes from the data controller's search and is checked against the view's items
  // before use.
  return index >= 0 && index < view->ItemCount() ? view->Items(index) : nullptr;
}

String TcxCustomGridTableController::IncSearchingText() const { return DataController()->Search()->SearchText(); }

void TcxCustomGridTableController::SetIncSearchingText(const String& AValue) {
  if (AValue == IncSearchingText()) return;
  // A search under way stays with the item it began on, even if the focus has moved to another
  // one. The choice by GetItemForIncSearching is made just for a new search.
  TcxCustomGridTableItem* item = IsIncSearching() ? IncSearchingItem() : GetItemForIncSearching();
  const int index = item ? item->Index() : -1;
  if (index == -1) return;
  data::TcxDataControllerSearch* search = DataController()->Search();
  // An empty text ends the search instead of looking for an empty string.
  if (AValue.empty())
    search->Cancel();
  else
    search->Locate(index, AValue, false);
}

void TcxCustomGridTableController::CancelIncSearching() { DataController()->Search()->Cancel(); }

void TcxCustomGridTableController::IncSearchKeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  switch (Key) {
    case win::VK_BACK: {
      const String text = IncSearchingText();
      // "abc" becomes "ab", and "a" becomes the empty text, which cancels the search. If the text
      // is already empty it is unchanged and SetIncSearchingText returns at once.
      SetIncSearchingText(text.substr(0, text.empty() ? 0 : text.size() - 1));
      // Setting Key to 0 marks it as handled, so the caller does not act on it as well.
      Key = 0;
      break;
    }
    case win::VK_ESCAPE:
      CancelIncSearching();
      Key = 0;
      break;
    case win::VK_UP:
    case win::VK_DOWN:
      // The whole shift state must be Ctrl alone. A plain Up or Down keeps its Key and goes on to
      // move the focus as usual.
      if (Shift == kCtrlOnly) {
        // Down looks for the next match and Up for the previous one. Key is read here, before it
        // is cleared.
        DataController()->Search()->LocateNext(Key == win::VK_DOWN, false);
        Key = 0;
      }
      break;
    default:
      break;
  }
}

}  // namespace grid
