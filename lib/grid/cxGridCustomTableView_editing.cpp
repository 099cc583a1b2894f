// In-place editing of a record-based view: the items' editing state, the
// view's editing events, the table controller's always-show-editor check and
// the editing controller that shows, places and hides the editor.
#include <algorithm>

#include "lib/editors_ext/cxMemo.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridCustomTableView.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "platform/rtl/except.h"
#include "platform/rtl/scoped.h"
#include "platform/win/constants.h"

namespace grid {

namespace {

// Runs the in-place editor of a record-based view from opening to closing. SetEditingItem asks the
// view's OnEditing event, focuses the item, closes the previous editor and calls ShowEdit;
// PrepareEdit then picks the editor, InitEdit loads it and an Activate call starts it. Layout
// passes move the editor through DoUpdateEdit, and its keys come back through the Edit... handlers
// to the table controller. FEditingItem is the shared state, and the preparing, hiding and
// item-setting flags keep these mutually calling steps from running into each other.
bool editingRectEmpty(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }

// A weak link to an object for the length of a call that may free it.
struct EditingObjectLink {
  explicit EditingObjectLink(rtl::TObject* AObject) : link(core::cxAddObjectLink(AObject)) {}
  ~EditingObjectLink() { core::cxRemoveObjectLink(link); }
  EditingObjectLink(const EditingObjectLink&) = delete;
  EditingObjectLink& operator=(const EditingObjectLink&) = delete;
  // Test this after each call that can run handlers or move the focus, and before touching the
  // view again.
  bool Alive() const { return link && link->Ref; }
  core::TcxObjectLink* link;
};

// EditKeyDown uses this so that pressing Shift, Ctrl or Alt alone does not scroll a cell back into
// view.
bool editingIsModifierKey(rtl::Word AKey) {
  return AKey == win::VK_SHIFT || AKey == win::VK_CONTROL || AKey == win::VK_MENU;
}

}  // namespace

// ---- items ------------------------------------------------------------------------------------------

bool TcxCustomGridTableItem::Editing() const {
  // The item keeps no flag of its own: the editing controller's single editing item is the only
  // record, so two items can never both be editing.
  return FGridView && FGridView->Controller() && FGridView->Controller()->EditingItem() == this;
}

// Switching off an item that is not being edited does nothing, so it cannot close the editor of
// another item.
void TcxCustomGridTableItem::SetEditing(bool AValue) {
  TcxCustomGridTableController* controller = Controller();
  if (!controller) return;
  if (AValue)
    controller->SetEditingItem(this);
  else if (Editing())
    controller->SetEditingItem(nullptr);
}

bool TcxCustomGridTableItem::IncSearching() const {
  return FGridView && FGridView->Controller() && FGridView->Controller()->IncSearchingItem() == this;
}

void TcxCustomGridTableItem::ValidateEditData(editors::TcxCustomEditProperties* AEditProperties) {
  // The data belongs to the editor of other properties: a new one is made
  // by the next activation.
  if (FEditDataProperties == AEditProperties) return;
  // The item owns its edit data. PrepareEdit calls this before activation, so the editor never
  // receives data made for other properties.
  delete FEditData;
  FEditData = nullptr;
  FEditDataProperties = AEditProperties;
}

editors::TcxCustomEditProperties* TcxCustomGridTableItem::GetPropertiesForEdit() {
  TcxCustomGridTableController* controller = Controller();
  TcxCustomGridRecord* record = controller ? controller->FocusedRecord() : nullptr;
  editors::TcxCustomEditProperties* properties = GetProperties(record);
  DoGetPropertiesForEdit(record, properties);
  if (properties) return properties;
  // An item with no editor of its own edits with the text editor its cells
  // show, shared by every such item: with this item's defaults (its field's
  // characters and settings), not those of the item last laid out.
  properties = cxGridFallbackEditProperties();
  UseOwnDefaultValues(properties);
  return properties;
}

// An item without a place in the view (a negative index) cannot start an edit, as the data
// controller knows items by index.
bool TcxCustomGridTableItem::CanInitEditing() {
  data::TcxCustomDataController* dc = DataController();
  return dc && FIndex >= 0 && dc->CanInitEditing(FIndex);
}

// Both the item's option and the view's setting must allow it, and the item's properties must
// support it. GetAutoHeight asks again on each call, so a changed option takes effect while the
// editor is open.
bool TcxCustomGridTableItem::CanEditAutoHeight() {
  editors::TcxCustomEditProperties* properties = GetProperties();
  return FGridView && FOptions->EditAutoHeight() != TcxItemInplaceEditAutoHeight::ieahNone &&
         FGridView->GetEditAutoHeight() != TcxInplaceEditAutoHeight::eahNone && properties &&
         properties->GetSupportedOperations().contains(editors::TcxEditSupportedOperation::esoEditingAutoHeight);
}

// True when any edge of the editor's area sticks out of the scrollable area: a cell from 10 to 110
// in an area from 0 to 100 does. It also gives false when the item has no focused cell laid out,
// so callers that need a visible cell have to test FocusedCellViewInfo as well.
bool TcxCustomGridTableItem::GetEditPartVisible() {
  TcxGridTableDataCellViewInfo* cell = FocusedCellViewInfo();
  if (!cell || !CanScroll()) return false;
  TcxCustomGridTableViewInfo* info = FGridView->TableViewInfo();
  if (!info) return false;
  const TRect r = cell->GetEditViewDataBounds();
  const TRect area = info->GetScrollableAreaBoundsForEdit();
  return r.left < area.left || r.top < area.top || r.right > area.right || r.bottom > area.bottom;
}

rtl::Variant TcxCustomGridTableItem::GetEditValue() {
  data::TcxCustomDataController* dc = DataController();
  editors::TcxCustomEditProperties* properties = GetPropertiesForEdit();
  if (!dc || FIndex < 0 || !properties) return rtl::Null();
  // SetEditValue takes the same value source, so a value is written back in the form in which it
  // was read.
  return dc->GetEditValue(FIndex, properties->GetEditValueSource(true));
}

void TcxCustomGridTableItem::SetEditValue(const rtl::Variant& AValue) {
  data::TcxCustomDataController* dc = DataController();
  editors::TcxCustomEditProperties* properties = GetPropertiesForEdit();
  if (!dc || FIndex < 0 || !properties) return;
  dc->SetEditValue(FIndex, AValue, properties->GetEditValueSource(true));
}

void TcxCustomGridTableItem::FocusWithSelection() { SetFocused(true); }

// ---- the view's editing events ----------------------------------------------------------------------

bool TcxCustomGridTableView::DoEditing(TcxCustomGridTableItem* AItem) {
  // Editing is allowed unless a handler refuses it.
  bool allow = true;
  if (OnEditing) OnEditing(this, AItem, allow);
  return allow;
}

void TcxCustomGridTableView::DoInitEdit(TcxCustomGridTableItem* AItem, editors::TcxCustomEdit* AEdit) {
  if (OnInitEdit) OnInitEdit(this, AItem, AEdit);
}

void TcxCustomGridTableView::DoUpdateEdit(TcxCustomGridTableItem* AItem, editors::TcxCustomEdit* AEdit) {
  if (OnUpdateEdit) OnUpdateEdit(this, AItem, AEdit);
}

void TcxCustomGridTableView::DoEditChanged(TcxCustomGridTableItem* AItem) {
  if (OnEditChanged) OnEditChanged(this, AItem, Controller()->EditingController()->Edit());
}

void TcxCustomGridTableView::DoEditValueChanged(TcxCustomGridTableItem* AItem) {
  if (OnEditValueChanged) OnEditValueChanged(this, AItem, Controller()->EditingController()->Edit());
}

void TcxCustomGridTableView::DoEditDblClick(TcxCustomGridTableItem* AItem, editors::TcxCustomEdit* AEdit) {
  if (OnEditDblClick) OnEditDblClick(this, AItem, AEdit);
}

void TcxCustomGridTableView::DoEditKeyDown(TcxCustomGridTableItem* AItem, editors::TcxCustomEdit* AEdit,
                                           rtl::Word& Key, ui::TShiftState Shift) {
  if (OnEditKeyDown) OnEditKeyDown(this, AItem, AEdit, Key, Shift);
}

void TcxCustomGridTableView::DoEditKeyUp(TcxCustomGridTableItem* AItem, editors::TcxCustomEdit* AEdit,
                                         rtl::Word& Key, ui::TShiftState Shift) {
  if (OnEditKeyUp) OnEditKeyUp(this, AItem, AEdit, Key, Shift);
}

void TcxCustomGridTableView::DoEditKeyPress(TcxCustomGridTableItem* AItem, editors::TcxCustomEdit* AEdit,
                                            rtl::Char& Key) {
  if (OnEditKeyPress) OnEditKeyPress(this, AItem, AEdit, Key);
}

void TcxCustomGridTableView::DoInitEditValue(TcxCustomGridTableItem* AItem, editors::TcxCustomEdit* AEdit,
                                             rtl::Variant& AValue) {
  if (OnInitEditValue) OnInitEditValue(this, AItem, AEdit, AValue);
}

void TcxCustomGridTableView::DoGetDragDropText(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                               String& AText) {
  if (OnGetDragDropText) OnGetDragDropText(this, ARecord, AItem, AText);
}

// ---- the table controller's editing -----------------------------------------------------------------

void TcxCustomGridTableController::AfterConstruction() {
  TcxCustomGridController::AfterConstruction();
  // GetEditingControllerClass returns a factory function, which is called at once with this
  // controller. A derived view that needs another editing controller returns its own factory
  // there.
  FEditingController = GetEditingControllerClass()(this);
  FFindPanel = std::make_unique<TcxGridFindPanel>(this);
}

TcxGridEditingControllerClass TcxCustomGridTableController::GetEditingControllerClass() {
  return &MakeGridEditingController<TcxGridEditingController>;
}

TcxCustomGridTableItem* TcxCustomGridTableController::EditingItem() const {
  // The null test covers the time before AfterConstruction has made the editing controller; until
  // then no item counts as edited.
  return FEditingController ? FEditingController->EditingItem() : nullptr;
}

void TcxCustomGridTableController::SetEditingItem(TcxCustomGridTableItem* AValue) {
  if (FEditingController) FEditingController->SetEditingItem(AValue);
}

bool TcxCustomGridTableController::IsEditing() const { return EditingItem() != nullptr; }

bool TcxCustomGridTableController::CanEditFocusedItem() {
  return FFocusedItem && FFocusedItem->CanEdit() && CanEdit();
}

// Names the keys that an open editor passes on to the grid. EditAfterKeyDown asks this once the
// editor has had its turn and left the key unhandled.
bool TcxCustomGridTableController::IsKeyForController(rtl::Word AKey, ui::TShiftState AShift) {
  switch (AKey) {
    case win::VK_TAB:
    case win::VK_ESCAPE:
    case win::VK_PRIOR:
    case win::VK_NEXT:
    case win::VK_UP:
    case win::VK_DOWN:
    case win::VK_INSERT:
      return true;
    // Left and Right move between cells only when the editor is always shown. Otherwise they stay
    // with the editor, for its caret.
    case win::VK_LEFT:
    case win::VK_RIGHT:
      return GridView()->OptionsBehavior()->AlwaysShowEditor();
    case 'F':
      // Ctrl+F opens the find panel from an open editor too.
      return AShift == ui::TShiftState{ui::ssCtrl} && FFindPanel &&
             GridView()->FindPanel()->DisplayMode() != TcxFindPanelDisplayMode::fpdmNever;
    default:
      return false;
  }
}

void TcxCustomGridTableController::CheckEdit() {
  // The flag is cleared first because PostCheckEdit may set it again just below, when the control
  // is locked. Clearing it afterwards would lose that postponed check.
  FCheckEditNeeded = false;
  if (!FAllowCheckEdit || !GridView()->OptionsBehavior()->AlwaysShowEditor()) return;
  // A locked control is not ready to show an editor, so the check waits until AfterPaint runs
  // ProcessCheckEditPost.
  if (GridView()->IsControlLocked())
    PostCheckEdit();
  else
    FEditingController->CheckEdit();
}

void TcxCustomGridTableController::PostCheckEdit() {
  // While checks are switched off, as when DoHideEdit gives the focus back to the grid, a request
  // is dropped and not kept for later.
  if (FAllowCheckEdit) FCheckEditNeeded = true;
}

void TcxCustomGridTableController::ProcessCheckEditPost() {
  if (FCheckEditNeeded) CheckEdit();
}

bool TcxCustomGridTableController::IMEStartComposition() { return FEditingController->IMEStartComposition(); }

bool TcxCustomGridTableController::IMEComposition(ui::TMessage& AMessage) {
  return FEditingController->IMEComposition(AMessage);
}

void TcxCustomGridTableController::DoEnter() {
  TcxCustomGridController::DoEnter();
  PostCheckEdit();
}

void TcxCustomGridTableController::SetFocus(bool ANotifyMaster) {
  // An editor that cannot give up the focus stops the whole change, before the base class has
  // moved anything.
  if (!FEditingController->CanRemoveEditFocus()) return;
  TcxCustomGridController::SetFocus(ANotifyMaster);
  InvalidateFocusedRecord();
  // The check is only posted here, so the editor appears after the next paint and not in the
  // middle of the focus change.
  PostCheckEdit();
}

bool TcxCustomGridTableController::MayFocus() {
  if (!TcxCustomGridController::MayFocus()) return false;
  TcxGridSite* site = Site();
  // If the focus is outside the grid's site, the open editor has no say in the matter.
  if (site && !site->Focused()) return true;
  editors::TcxCustomEdit* edit = FEditingController->Edit();
  if (!IsEditing() || !edit) return true;
  // An editor that is always shown keeps the focus itself. In the other mode the answer is whether
  // its current value passes validation.
  if (GridView()->OptionsBehavior()->AlwaysShowEditor()) return false;
  return edit->InternalValidateEdit(editors::TcxEditValidationOptions{}, false);
}

// The find panel and the open editor count as parts of the grid, so moving the focus into them
// does not look like leaving it.
bool TcxCustomGridTableController::HasFocusedControls() {
  if (TcxCustomGridController::HasFocusedControls()) return true;
  if (FFindPanel && FFindPanel->IsFocused()) return true;
  editors::TcxCustomEdit* edit = FEditingController->Edit();
  return IsEditing() && edit && edit->Focused();
}

void TcxCustomGridTableController::RemoveFocus() {
  TcxCustomGridController::RemoveFocus();
  // A view on its way out (its record-based part gone) has no records left.
  if (TcxCustomGridController::GridView()->IsDestroyingView()) return;
  CheckFocusedRecordSelectionWhenExit(FocusedRecord());
  InvalidateFocusedRecord();
}

void TcxCustomGridTableController::ControlFocusChanged() {
  TcxCustomGridController::ControlFocusChanged();
  if (TcxCustomGridController::GridView()->IsDestroyingView()) return;
  // The panel loses its focused element with the grid, or when its box lost the focus.
  if (FFindPanel && FFindPanel->Visible() && FFindPanel->IsFocused()) {
    TcxGridFindPanelMRUEdit* edit = FFindPanel->Edit();
    TcxGridSite* site = Site();
    const bool gridFocused = site && site->Focused();
    if ((!gridFocused && !(edit && edit->Focused())) ||
        (FFindPanel->FocusedItem() == TcxFindPanelFocusedItem::fpfiFindEdit && !(edit && edit->Focused())))
      FFindPanel->SetFocusedItem(TcxFindPanelFocusedItem::fpfiNone);
  }
  InvalidateSelection();
}

void TcxCustomGridTableController::BeforePaint() {
  TcxCustomGridController::BeforePaint();
  // A pending move of the editor is carried out before painting, so the cells are drawn with the
  // editor already in its place.
  FEditingController->CheckEditUpdatePost();
}

void TcxCustomGridTableController::AfterPaint() {
  TcxCustomGridController::AfterPaint();
  // Runs after painting because CheckEdit may open an editor, which needs the focused cell's
  // layout.
  ProcessCheckEditPost();
}

bool TcxCustomGridTableController::WantSpecialKey(rtl::Word AKey) {
  if (TcxCustomGridController::WantSpecialKey(AKey)) return true;
  // Enter is claimed only if it has something to do here: open the focused item's editor or go to
  // the next cell. Otherwise it is left to others.
  return AKey == win::VK_RETURN && FocusedRecord() &&
         (CanEditFocusedItem() || GridView()->OptionsBehavior()->GoToNextCellOnEnter());
}

// ---- the editing controller ------------------------------------------------------------------------

TcxGridEditingController::TcxGridEditingController(TcxCustomGridTableController* AController)
    : editors::TcxCustomEditingController(AController->GridView()), FController(AController) {}

TcxGridEditingController::~TcxGridEditingController() {
  if (!FMultiLineEdit) return;
  // The multi-line editor belongs to this controller and not to the edit list. If it is the
  // current one it must be let go first, or the base class would be left with a pointer to a freed
  // editor.
  if (Edit() == FMultiLineEdit) SetEdit(nullptr);
  FMultiLineEdit->SetParent(nullptr);
  FMultiLineEdit->Free();
}

editors_ext::TcxAutoHeightInplaceEdit* TcxGridEditingController::CreateMultilineEdit() {
  return rtl::Create<editors_ext::TcxAutoHeightInplaceEdit>(this);
}

TcxCustomGridTableView* TcxGridEditingController::GridView() const { return FController->GridView(); }

editors::TcxCustomEditProperties* TcxGridEditingController::EditingProperties() {
  return FEditingItem ? FEditingItem->GetPropertiesForEdit() : nullptr;
}

// Gives none unless the multi-line editor was chosen for this edit, so the ordinary editors keep
// the plain bounds of their cell.
TcxInplaceEditAutoHeight TcxGridEditingController::GetAutoHeight() {
  if (!FIsEditAutoHeight || !FEditingItem) return TcxInplaceEditAutoHeight::eahNone;
  return FEditingItem->CanEditAutoHeight() ? GridView()->GetEditAutoHeight() : TcxInplaceEditAutoHeight::eahNone;
}

void TcxGridEditingController::SetEditingItem(TcxCustomGridTableItem* AValue) {
  // The flag stops nested calls: closing the old editor or preparing the new one may set the
  // editing item again, and those inner calls must not disturb the change in progress.
  if (FEditingItem == AValue || FEditingItemSetting) return;
  rtl::ScopedValue<bool> setting(FEditingItemSetting, true);
  if (AValue) {
    // Refusal comes before HideEdit, so an item that may not be edited leaves the present editor
    // open and untouched.
    if (!AValue->CanEdit() || !GridView()->DoEditing(AValue)) return;
    AValue->FocusWithSelection();
  }
  HideEdit(false);
  // Set only after the old editor is closed, since closing still works with the old item, and
  // before ShowEdit, which needs the new one.
  FEditingItem = AValue;
  if (!AValue) return;
  try {
    ShowEdit(AValue);
  } catch (...) {
    // An editor that failed to open must not leave its item marked as edited.
    FEditingItem = nullptr;
    throw;
  }
  // When PrepareEdit is the caller, its preparing flag makes the ShowEdit above return without an
  // editor; the item is kept because PrepareEdit will create the editor next. In any other case a
  // missing editor means that nothing opened, so the item is dropped.
  if (!EditPreparing() && !Edit()) FEditingItem = nullptr;
}

void TcxGridEditingController::ShowEdit() { ShowEdit(FController->FocusedItem()); }

void TcxGridEditingController::ShowEdit(TcxCustomGridTableItem* AItem) {
  if (PrepareEdit(AItem, false)) Edit()->Activate(AItem->EditData(), true);
}

// The typed character goes on to the editor, so the key that opens it is not lost.
void TcxGridEditingController::ShowEdit(TcxCustomGridTableItem* AItem, rtl::Char AKey) {
  if (PrepareEdit(AItem, false)) Edit()->ActivateByKey(AKey, AItem->EditData());
}

void TcxGridEditingController::ShowEdit(TcxCustomGridTableItem* AItem, ui::TShiftState AShift, int X, int Y) {
  // The mouse flag lets a click reach an editor already open for this item, even when it has the
  // focus.
  if (PrepareEdit(AItem, true)) Edit()->ActivateByMouse(AShift, X, Y, AItem->EditData());
}

void TcxGridEditingController::StartEditShowingTimer(TcxCustomGridTableItem* AItem) {
  FEditShowingTimerItem = AItem;
  editors::TcxCustomEditingController::StartEditShowingTimer();
}

void TcxGridEditingController::StartEditingByTimer() {
  TcxCustomGridTableItem* item = FEditShowingTimerItem;
  // Cleared before editing starts, so a timer set for another item during SetEditing keeps its
  // item.
  FEditShowingTimerItem = nullptr;
  // The item may have gone meanwhile.
  if (item && GridView()->IndexOfItem(item) != -1) item->SetEditing(true);
}

void TcxGridEditingController::HideEdit(bool Accept) {
  // A check still waiting for the next paint would open the editor again right after it was
  // closed.
  FController->CancelCheckEditPost();
  editors::TcxCustomEditingController::HideEdit(Accept);
}

void TcxGridEditingController::CheckEdit() {
  // The edited cell has no layout, for example because it is scrolled away. The editor and its
  // value are kept as long as some record is focused, and nothing new is opened.
  if (GetIsEditing() && FEditingItem && !FEditingItem->FocusedCellViewInfo()) {
    if (!FController->FocusedRecord()) HideEdit(false);
    return;
  }
  ShowEdit();
}

// Text typed but not yet posted exists only in the editor, so the data controller's state alone
// would miss it.
bool TcxGridEditingController::IsRecordModified() {
  if (GridView()->DataController()->GetEditState().contains(data::dceModified)) return true;
  return Edit() && Edit()->ModifiedAfterEnter();
}

void TcxGridEditingController::FocusedRecordChanged() {
  // The value is accepted only if the data controller is in an edit; otherwise there is nothing to
  // post and the editor just closes.
  if (GetHideEditOnFocusedRecordChange())
    HideEdit(GridView()->DataController()->IsEditing());
  else
    FUpdateEditStyleNeeded = true;
}

// An editor can be carried over to the next record only when it is always shown and nothing about
// it may depend on the record. Properties chosen by an event, buttons, hot-tracked editors, auto
// height and handlers for opening or setting up the editor each rule that out.
bool TcxGridEditingController::GetHideEditOnFocusedRecordChange() {
  TcxCustomGridTableView* view = GridView();
  if (!view->OptionsBehavior()->AlwaysShowEditor()) return true;
  if (FIsEditAutoHeight) return true;
  if (FEditingItem) {
    if (FEditingItem->OnGetProperties() || FEditingItem->ShowButtons(false)) return true;
    editors::TcxCustomEditProperties* properties = FEditingItem->GetProperties();
    if (properties &&
        properties->GetSupportedOperations().contains(editors::TcxEditSupportedOperation::esoAlwaysHotTrack))
      return true;
  }
  return static_cast<bool>(view->OnEditing) || static_cast<bool>(view->OnInitEdit) ||
         static_cast<bool>(view->OnUpdateEdit);
}

// The properties actually used for this edit are tested as well, because they can differ from the
// item's general ones that CanEditAutoHeight looks at.
bool TcxGridEditingController::CanUseAutoHeightEditor() {
  editors::TcxCustomEditProperties* properties = EditingProperties();
  return FController->CanUseAutoHeightEditing() && FEditingItem && FEditingItem->CanEditAutoHeight() &&
         properties &&
         properties->GetSupportedOperations().contains(editors::TcxEditSupportedOperation::esoEditingAutoHeight);
}

bool TcxGridEditingController::PrepareEdit(TcxCustomGridTableItem* AItem, bool AOnMouseEvent) {
  FController->CancelCheckEditPost();
  // Refuses to start while an editor is being opened or closed. This also ends the loop in which
  // SetEditingItem calls ShowEdit from inside this method.
  if (!AItem || EditPreparing() || EditHiding() || !FController->FocusedRecord()) return false;
  SetEditPreparing(true);
  // Clears the flag on every way out, including the early returns and exceptions below; if it
  // stayed set, no editor could ever open again.
  rtl::ScopeExit prepared([&] { SetEditPreparing(false); });
  TcxCustomGridTableView* view = GridView();
  TcxGridSite* site = view->Site();
  bool result = false;
  // The item is already open, so no new editor is made. While SetEditingItem is running, the item
  // is set but its editor does not exist yet, and that case must take the other branch.
  if (AItem == FEditingItem && !FEditingItemSetting) {
    // The open editor is activated again only for a click, or when the grid has the focus and the
    // editor does not.
    result = Edit() && (AOnMouseEvent || (site && site->Focused() && !Edit()->Focused()));
    if (result)
      if (TcxCustomGridRecord* record = FController->FocusedRecord()) record->Invalidate(AItem);
  } else {
    if (!site || !site->Focused()) return false;
    AItem->SetEditing(true);
    // CanEdit or the OnEditing event may have refused, and only the editing item shows it.
    if (!AItem->Editing()) return false;
    if (AItem->GetEditPartVisible()) {
      // An editor is not opened on a cell that is partly out of sight. If SetEditingItem is the
      // caller, this reset is ignored because of its flag, and its own test after ShowEdit drops
      // the item.
      AItem->SetEditing(false);
      return false;
    }
    try {
      editors::TcxCustomEditProperties* properties = EditingProperties();
      AItem->ValidateEditData(properties);
      auto* repositoryItem = dynamic_cast<editors::TcxEditRepositoryItem*>(AItem->GetRepositoryItem());
      editors::TcxCustomEditProperties* editProperties = properties;
      // With a repository item, the call may replace editProperties, so the editor is looked up by
      // those and then linked to the item.
      const bool assignItem = repositoryItem && editors::NeedAssignRepositoryItem(properties, repositoryItem,
                                                                                   editProperties);
      SetEdit(EditList()->GetEdit(editProperties));
      if (assignItem) Edit()->SetRepositoryItem(repositoryItem);
    } catch (...) {
      // Both halves are undone, so no item stays marked as edited without a working editor.
      SetEdit(nullptr);
      AItem->SetEditing(false);
      throw;
    }
    if (TcxCustomGridRecord* record = FController->FocusedRecord()) record->Invalidate(AItem);
    // Must run while the preparing flag is still set: that is how DoUpdateEdit knows to do the
    // first set-up and raise OnInitEdit.
    InitEdit();
    result = true;
  }
  // The tab stop moves from the view to its editor, so Tab does not halt twice; DoHideEdit gives
  // it back.
  if (result) view->SetTabStop(false);
  return result;
}

void TcxGridEditingController::InitEdit() {
  // May swap the editor for the multi-line one, so it has to come before the base class loads the
  // value into whichever editor is current.
  CheckUsingMultilineEdit();
  editors::TcxCustomEditingController::InitEdit();
  if (FIsEditAutoHeight) InitMultilineEdit();
  // The value was loaded while the editor held its layout back, into an
  // inner edit of no width that scrolled its text to the caret; from the
  // start again, the selected text shows from its first character.
  if (auto* text = dynamic_cast<editors::TcxCustomTextEdit*>(Edit())) {
      text->SetSelStart(0);
    text->SelectAll();
  }
}

void TcxGridEditingController::CheckUsingMultilineEdit() {
  FIsEditAutoHeight = CanUseAutoHeightEditor();
  if (!FIsEditAutoHeight || !Edit()) return;
  // Made on the first edit that needs it, then kept for the controller's life.
  if (!FMultiLineEdit) FMultiLineEdit = CreateMultilineEdit();
  editors::TcxCustomEditProperties* properties = FMultiLineEdit->Properties();
  // The changes are gathered into one update, which ends with the block, before the editor is put
  // in use.
  properties->BeginUpdate();
  {
    rtl::ScopeExit changed([&] { properties->EndUpdate(); });
    BeforeAssignMultilineEditProperties();
    properties->Assign(Edit()->ActiveProperties());
    AfterAssignMultilineEditProperties();
  }
  // The swap comes last because the steps above still read the properties and handlers of the
  // editor being replaced.
  SetEdit(FMultiLineEdit);
}

void TcxGridEditingController::BeforeAssignMultilineEditProperties() {
  // The value is cast by number between two enumerations, so their members have to stay in the
  // same order.
  FMultiLineEdit->SetAutoHeight(static_cast<editors_ext::TcxInplaceEditAutoHeight>(GetAutoHeight()));
  editors_ext::TcxAutoHeightInplaceEditProperties* properties = FMultiLineEdit->Properties();
  properties->SetWantReturns(false);
  TcxCustomGridTableOptionsView* options = GridView()->OptionsView();
  const ui::TColor border = options->EditAutoHeightBorderColor();
  // The default colour means that none was chosen, and the editor's border then matches the grid
  // lines.
  FMultiLineEdit->SetBorderColor(border == ui::clDefault ? options->GetGridLineColor() : border);
  properties->SetScrollBars(ui::TScrollStyle::ssNone);
  properties->SetVisibleLineCount(0);
  properties->SetWantTabs(false);
  properties->SetWordWrap(true);
}

void TcxGridEditingController::AfterAssignMultilineEditProperties() {
  editors::TcxCustomEditProperties* properties = FMultiLineEdit->Properties();
  editors::TcxCustomEdit* edit = Edit();
  // An editor working from a repository item keeps its own handlers where
  // the shared properties have none.
  if (edit->RepositoryItem()) {
    editors::TcxCustomEditProperties* own = edit->Properties();
    if (!properties->OnChange) properties->OnChange = own->OnChange;
    if (!properties->OnEditValueChanged) properties->OnEditValueChanged = own->OnEditValueChanged;
    if (!properties->OnValidate) properties->OnValidate = own->OnValidate;
  }
  // Has to follow the assignment, which could otherwise bring back the setting of the replaced
  // editor.
  properties->SetValidateOnEnter(false);
}

void TcxGridEditingController::InitMultilineEdit() {
  TcxCustomGridRecord* record = FController->FocusedRecord();
  // Without a laid-out record the minimum is -1, which never wins the later comparison: a
  // calculated height of 20 stays 20, while a minimum of 32 would raise it to 32.
  FMultiLineEditMinHeight = record && record->ViewInfo() ? record->ViewInfo()->CalculateMultilineEditMinHeight() : -1;
}

bool TcxGridEditingController::CanUpdateMultilineEditHeight() {
  // Typing may resize the editor only while it is current, its cell is laid out and it is not
  // closing.
  return FIsEditAutoHeight && FMultiLineEdit && Edit() == FMultiLineEdit && CanUpdateEditValue() && !EditHiding();
}

TRect TcxGridEditingController::GetAdjustedMultilineEditBounds(const TRect& R) {
  auto* info = dynamic_cast<TcxCustomGridTableViewInfo*>(GridView()->ViewInfo());
  if (!info) return R;
  return info->GetMultilineEditorBounds(R, std::max(FMultiLineEdit->CalculatedHeight(), FMultiLineEditMinHeight),
                                        GetAutoHeight());
}

void TcxGridEditingController::MultilineEditTextChanged() {
  if (!CanUpdateMultilineEditHeight()) return;
  const TRect current = FMultiLineEdit->BoundsRect();
  const TRect bounds = GetAdjustedMultilineEditBounds(current);
  // Leaving when nothing changed avoids a new layout for every character typed.
  if (bounds == current) return;
  switch (GetAutoHeight()) {
    case TcxInplaceEditAutoHeight::eahEditor:
      FMultiLineEdit->SetBoundsRect(bounds);
      break;
    case TcxInplaceEditAutoHeight::eahRow:
      // Only text the user has changed makes the row grow. A needed height of 36 raises an editor
      // of 20 to 36, while a needed height of 18 leaves it at 20.
      if (FMultiLineEdit->ModifiedAfterEnter()) {
        GridView()->SizeChanged();
        // The row makes room; the editor does not shrink while typing.
        if (FMultiLineEdit->Height() < bounds.bottom - bounds.top) FMultiLineEdit->SetHeight(bounds.bottom - bounds.top);
      }
      break;
    default:
      break;
  }
}

void TcxGridEditingController::StartEditAutoHeight(bool AHeightChanged) {
  if (!FIsEditAutoHeight || !FMultiLineEdit || Edit() != FMultiLineEdit) return;
  switch (GetAutoHeight()) {
    case TcxInplaceEditAutoHeight::eahEditor:
      FMultiLineEdit->Invalidate();
      break;
    case TcxInplaceEditAutoHeight::eahRow:
      // Laying out the view again is costly, so it is done only for a real change of height.
      if (AHeightChanged) GridView()->SizeChanged();
      break;
    default:
      break;
  }
}

void TcxGridEditingController::UpdateMultilineEditBounds(TRect R) {
  if (EditHiding()) return;
  // Until the text is changed the cell's own bounds fit it; after that the height follows the
  // text.
  if (FMultiLineEdit->ModifiedAfterEnter()) R = GetAdjustedMultilineEditBounds(R);
  FMultiLineEdit->SetBoundsRect(R);
}

TRect TcxGridEditingController::CellEditBoundsToEditBounds(const TRect& R) {
  if (GetAutoHeight() != TcxInplaceEditAutoHeight::eahEditor) return R;
  // An editor that grows by itself draws its border around the cell, one pixel out on each side:
  // 10, 10, 50, 30 becomes 9, 9, 51, 31.
  return TRect{R.left - 1, R.top - 1, R.right + 1, R.bottom + 1};
}

void TcxGridEditingController::UpdateEditStyle(TcxGridTableDataCellViewInfo* ACell) {
  // The cell's style is worked out first, since it may still be that of an earlier state.
  ACell->InitStyle();
  if (Edit() && ACell->Style()) Edit()->Style()->Assign(ACell->Style());
  FUpdateEditStyleNeeded = false;
}

void TcxGridEditingController::DoUpdateEdit() {
  // This call does the work of any update still pending, so that one is cancelled.
  CancelEditUpdatePost();
  if (!FEditingItem || !Edit()) return;
  TcxGridTableDataCellViewInfo* cell = FEditingItem->FocusedCellViewInfo();
  // A cell that is not laid out, or only partly visible, gives no usable place. The editor is left
  // alone here, and ValidateEditVisibility moves it out of sight.
  if (!cell || FEditingItem->GetEditPartVisible()) return;
  const TRect bounds = cell->GetEditBounds();
  if (editingRectEmpty(bounds)) return;
  if (EditPreparing()) {
    // The style is set before the event, so a handler of OnInitEdit can change it without being
    // overwritten.
    UpdateEditStyle(cell);
    GridView()->DoInitEdit(FEditingItem, Edit());
    SetEditPlaceBounds(CellEditBoundsToEditBounds(bounds));
  } else {
    // On later passes the style is assigned only on request, which preserves what a handler set at
    // the start.
    if (FUpdateEditStyleNeeded) UpdateEditStyle(cell);
    if (FIsEditAutoHeight && FMultiLineEdit && Edit() == FMultiLineEdit)
      UpdateMultilineEditBounds(CellEditBoundsToEditBounds(bounds));
    else
      Edit()->SetBoundsRect(CellEditBoundsToEditBounds(bounds));
    GridView()->DoUpdateEdit(FEditingItem, Edit());
  }
}

// Starts each layout pass with the editor counted as not placed; only AfterViewInfoCalculate sets
// the flag again, if the edited cell has bounds.
void TcxGridEditingController::BeforeViewInfoCalculate() { FIsEditPlacedInCalculation = false; }

void TcxGridEditingController::AfterViewInfoCalculate() {
  if (GetIsEditing() && Edit() && !editingRectEmpty(GetFocusedCellBounds())) {
    UpdateEdit();
    FIsEditPlacedInCalculation = true;
  }
  ValidateEditVisibility();
}

void TcxGridEditingController::ValidateEditVisibility() {
  if (!GetIsEditing() || !Edit()) return;
  // The editor stays where it is only if this pass placed it and its cell is wholly visible;
  // failing any of these, it is moved away.
  if (FIsEditPlacedInCalculation && FEditingItem->FocusedCellViewInfo() && !FEditingItem->GetEditPartVisible())
    return;
  // Out of sight, not hidden: the editor keeps its value and the focus
  // while its cell is scrolled away.
  CancelEditUpdatePost();
  if (!EditPreparing()) Edit()->SetLeft(30000);
}

bool TcxGridEditingController::CanInitEditing() { return FEditingItem && FEditingItem->CanInitEditing(); }

bool TcxGridEditingController::CanUpdateEditValue() {
  // A pattern view is excluded first, and without a laid-out cell there is no editor on show to
  // update.
  return !GridView()->IsPattern() && editors::TcxCustomEditingController::CanUpdateEditValue() && FEditingItem &&
         FEditingItem->FocusedCellViewInfo();
}

void TcxGridEditingController::DoHideEdit(bool Accept) {
  TcxCustomGridTableView* view = GridView();
  // The value is stored while the item is still set, because SetValue writes through FEditingItem;
  // after the next step it would be silently dropped.
  if (Accept && Edit()) {
    Edit()->Deactivate();
    UpdateValue();
    PostEditingData();
  }
  SetEditingItem(nullptr);
  if (view->Focused()) view->SetTabStop(true);
  editors::TcxCustomEdit* edit = Edit();
  if (!edit) return;
  UninitEdit();
  TcxGridSite* site = view->Site();
  if (edit->Focused() && site) {
    // The value has been posted or given up by now, so the mark is cleared before the focus leaves
    // the editor.
    edit->SetModified(false);
    if (!view->IsDestroyingView()) {
      // The always-show-editor check must not reopen the editor at once.
      const bool allow = FController->AllowCheckEdit();
      FController->SetAllowCheckEdit(false);
      rtl::ScopeExit restore([&] { FController->SetAllowCheckEdit(allow); });
      FController->DoSetFocus(false);
    }
  } else if (TcxCustomGridRecord* record = FController->FocusedRecord()) {
    // The focus was elsewhere and stays there, so only the record needs redrawing without its
    // editor.
    record->Invalidate();
  }
}

bool TcxGridEditingController::GetCancelEditingOnExit() { return FController->GetCancelEditingOnExit(); }

ui::TWinControl* TcxGridEditingController::GetEditParent() { return GridView()->Site(); }

TRect TcxGridEditingController::GetFocusRectBounds() {
  if (!GridView()->OptionsView()->FocusRect()) return TRect{};
  TcxCustomGridRecord* record = FController->FocusedRecord();
  return record && record->ViewInfo() ? record->ViewInfo()->GetFocusRectBounds() : TRect{};
}

TRect TcxGridEditingController::GetFocusedCellBounds() {
  TcxGridTableDataCellViewInfo* cell = FEditingItem ? FEditingItem->FocusedCellViewInfo() : nullptr;
  return cell ? cell->Bounds : TRect{};
}

bool TcxGridEditingController::IsNeedInvokeEditChangedEventsBeforePost() {
  // Both sides must ask for immediate posting: the editor's properties and the data controller's
  // options.
  return Edit() && Edit()->ActiveProperties()->ImmediatePost() &&
         GridView()->DataController()->Options().contains(data::dcoImmediatePost);
}

void TcxGridEditingController::PostEditingData() { GridView()->DataController()->PostEditingData(); }

void TcxGridEditingController::UpdateInplaceParamsPosition() {
  TcxGridTableDataCellViewInfo* cell = FEditingItem ? FEditingItem->FocusedCellViewInfo() : nullptr;
  if (cell && Edit()) Edit()->InplaceParams().Position = cell->GetInplaceEditPosition();
}

data::TcxCustomDataController* TcxGridEditingController::GetDataController() { return GridView()->DataController(); }

rtl::Variant TcxGridEditingController::GetValue() {
  if (!FEditingItem) return rtl::Null();
  rtl::Variant value = FEditingItem->GetEditValue();
  // A handler may change the value the editor starts with; the stored value is not touched by
  // this.
  GridView()->DoInitEditValue(FEditingItem, Edit(), value);
  return value;
}

void TcxGridEditingController::SetValue(const rtl::Variant& AValue) {
  if (FEditingItem) FEditingItem->SetEditValue(AValue);
}

void TcxGridEditingController::DoEditKeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  TcxCustomGridTableView* view = GridView();
  switch (Key) {
    case win::VK_RETURN: {
      // Accepting comes first, so the value is posted before the focus can move to another cell.
      HideEdit(true);
      if (view->OptionsBehavior()->GoToNextCellOnEnter()) {
        const bool blocked = FController->BlockRecordKeyboardHandling();
        FController->SetBlockRecordKeyboardHandling(true);
        rtl::ScopeExit restore([&] { FController->SetBlockRecordKeyboardHandling(blocked); });
        EditingObjectLink link(view);
        // The controller works on a copy, so Key stays as it was until it is cleared below.
        rtl::Word key = Key;
        FController->DoKeyDown(key, Shift);
        // Moving on can run handlers that close the view. If it is still there, the editor opens
        // on the item that is now focused.
        if (link.Alive()) ShowEdit();
      } else {
        FController->CheckEdit();
      }
      Key = 0;
      break;
    }
    case win::VK_ESCAPE: {
      // Read before HideEdit, after which there may be no editor left to ask.
      const bool modified = Edit() && Edit()->EditModified();
      HideEdit(false);
      // Opens the editor again with the stored value if it is always shown; otherwise it does
      // nothing.
      FController->CheckEdit();
      // The first Esc undoes the cell; the record's edit is the next one's.
      if (modified) Key = 0;
      break;
    }
    case win::VK_DELETE:
      // Ctrl+Delete belongs to the grid and is used up here, while Delete alone stays with the
      // editor's text.
      if (Shift == ui::TShiftState{ui::ssCtrl}) {
        FController->DoKeyDown(Key, Shift);
        Key = 0;
      }
      break;
    default:
      break;
  }
}

void TcxGridEditingController::EditKeyDown(rtl::TObject*, rtl::Word& Key, ui::TShiftState Shift) {
  TcxCustomGridTableView* view = GridView();
  EditingObjectLink link(view);
  // A cell scrolled away is brought back before the key acts, so the user sees what is being
  // typed.
  if (!editingIsModifierKey(Key)) FController->MakeFocusedItemVisible();
  // Abort raises a silent exception, which also takes the editor's own key handling off the stack.
  // A plain return would let it go on in an editor that may be gone.
  if (!link.Alive()) rtl::Abort();
  view->DoEditKeyDown(FEditingItem, Edit(), Key, Shift);
  if (!link.Alive()) rtl::Abort();
  // A handler that sets Key to zero has used it up, and the grid's own handling is skipped.
  if (Key != 0) DoEditKeyDown(Key, Shift);
  if (!link.Alive()) rtl::Abort();
}

void TcxGridEditingController::EditAfterKeyDown(rtl::TObject*, rtl::Word& Key, ui::TShiftState Shift) {
  // Zero means that the editor or a handler already dealt with the key; the rest goes on only if
  // the grid claims it.
  if (Key == 0 || !FController->IsKeyForController(Key, Shift)) return;
  EditingObjectLink link(GridView());
  FController->DoKeyDown(Key, Shift);
  // The view went with the key: the editor stops where it is.
  if (!link.Alive()) rtl::Abort();
}

void TcxGridEditingController::EditKeyPress(rtl::TObject*, rtl::Char& Key) {
  GridView()->DoEditKeyPress(FEditingItem, Edit(), Key);
}

void TcxGridEditingController::EditKeyUp(rtl::TObject*, rtl::Word& Key, ui::TShiftState Shift) {
  GridView()->DoEditKeyUp(FEditingItem, Edit(), Key, Shift);
}

void TcxGridEditingController::EditDblClick(rtl::TObject*) { GridView()->DoEditDblClick(FEditingItem, Edit()); }

void TcxGridEditingController::EditChanged(rtl::TObject* Sender) {
  // The base class handles the change before the view's event, so a handler sees the editing state
  // already updated.
  editors::TcxCustomEditingController::EditChanged(Sender);
  GridView()->DoEditChanged(FEditingItem);
}

void TcxGridEditingController::EditValueChanged(rtl::TObject* Sender) {
  editors::TcxCustomEditingController::EditValueChanged(Sender);
  GridView()->DoEditValueChanged(FEditingItem);
}

void TcxGridEditingController::EditFocusChanged(rtl::TObject*) {
  // The whole site is redrawn, not just the cell, when the editor's focus changes.
  if (TcxGridSite* site = GridView()->Site()) site->Invalidate();
}

}  // namespace grid
