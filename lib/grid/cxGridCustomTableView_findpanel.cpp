// The find panel: its search box, the elements the keyboard moves between,
// the delayed find, and the controller's find-filter operations.
#include <memory>

#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridCustomTableView.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "platform/rtl/scoped.h"
#include "platform/win/constants.h"

namespace grid {

using Item = TcxFindPanelFocusedItem;

// ---- the search box -----------------------------------------------------------------------------

TcxGridFindPanelMRUEdit::TcxGridFindPanelMRUEdit(rtl::TComponent* AOwner, TcxGridFindPanel* AFindPanel)
    : editors::TcxCustomMRUEdit(AOwner), FFindPanel(AFindPanel) {}

// The box starts hidden until ShowEdit gives it a parent and a place. It is no tab stop because
// the panel moves between its elements on Tab itself.
void TcxGridFindPanelMRUEdit::AfterConstruction() {
  editors::TcxCustomMRUEdit::AfterConstruction();
  SetTabStop(false);
  SetDoubleBuffered(false);
  SetVisible(false);
  Properties()->SetShowEllipsis(false);
}

// A text added by the user is copied back to the options, which outlive the box. While UpdateEdit
// is filling the box from the options this is left out, or the two would keep writing to each
// other.
void TcxGridFindPanelMRUEdit::AddItem(const String& AText) {
  editors::TcxCustomMRUEdit::AddItem(AText);
  if (!FFindPanel->IsEditUpdating()) FFindPanel->Options()->SetMRUItems(Properties()->Items());
}

// The parent comes first because a child window's handle is created inside it. The rectangle is
// turned into a size: left 10 and right 110 give a width of 100.
void TcxGridFindPanelMRUEdit::ShowEdit(ui::TWinControl* AParent, const TRect& ABounds) {
  SetParent(AParent);
  HandleNeeded();
  FNeedRecalculated = true;
  SetVisible(true);
  SetBounds(ABounds.left, ABounds.top, ABounds.right - ABounds.left, ABounds.bottom - ABounds.top);
}

void TcxGridFindPanelMRUEdit::HideEdit() {
  if (!HandleAllocated() || !Visible()) return;
  FNeedRecalculated = true;
  // Read before hiding, since a hidden window loses the focus and the answer would be false. The
  // parent then takes the focus, so the keyboard stays within the grid.
  const bool hadFocus = Focused();
  SetVisible(false);
  if (hadFocus)
    if (ui::TWinControl* parent = Parent()) parent->SetFocus();
}

void TcxGridFindPanelMRUEdit::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  // The panel's keys (Tab, Enter, Down) first; what it leaves is typed.
  ++FKeyDepth;
  // Counts down however the method is left, including by an exception. A count that stayed up
  // would make the box look as if it were still inside a key event.
  rtl::ScopeExit done([this] { --FKeyDepth; });
  FFindPanel->EditKeyDown(Key, Shift);
  if (Key != 0) editors::TcxCustomMRUEdit::KeyDown(Key, Shift);
}

// Escape is added because EditAfterKeyDown acts on that key alone; the base class decides about
// the others.
bool TcxGridFindPanelMRUEdit::NeedsInvokeAfterKeyDown(rtl::Word AKey, ui::TShiftState AShift) {
  return AKey == win::VK_ESCAPE || editors::TcxCustomMRUEdit::NeedsInvokeAfterKeyDown(AKey, AShift);
}

// Picking a text from the list searches for it at once, as if the find button had been pressed.
void TcxGridFindPanelMRUEdit::HandleSelectItem(rtl::TObject* Sender) {
  editors::TcxCustomMRUEdit::HandleSelectItem(Sender);
  if (FFindPanel->Visible()) FFindPanel->FindButtonExecute();
}

void TcxGridFindPanelMRUEdit::FocusChanged() {
  // While the parent is being destroyed nothing more is done here, as the panel's answer could set
  // the focus or invalidate a window that is going.
  if (Parent() && Parent()->ComponentState().contains(rtl::TComponentStateItem::csDestroying)) return;
  editors::TcxCustomMRUEdit::FocusChanged();
  const bool focused = Focused();
  // A loss of focus is reported only while the box is still the panel's focused item. When Tab
  // moves to the find button, that button is recorded before the box loses focus; reporting the
  // loss would set the item back to none.
  if (focused || FFindPanel->FocusedItem() == Item::fpfiFindEdit) FFindPanel->EditFocusChanged(focused);
}

// ---- the panel -----------------------------------------------------------------------------------

TcxGridFindPanel::TcxGridFindPanel(TcxCustomGridTableController* AController)
    : FController(AController), FFreeNotificator(std::make_unique<core::TcxFreeNotificator>(nullptr)) {
  // Lets the panel hear when a box is freed by someone else, so that neither of its raw pointers
  // is left dangling.
  FFreeNotificator->SetOnFreeNotification(core::TcxFreeNotificationEvent::bind<&TcxGridFindPanel::EditFreed>(this));
}

// The timer goes first so that no delayed search runs on a half-destroyed panel. Each pointer is
// cleared before its box is freed, so nothing that runs during the freeing can reach the box
// through the panel.
TcxGridFindPanel::~TcxGridFindPanel() {
  FDelayedFilteringTimer.reset();
  TcxGridFindPanelMRUEdit* released = FReleasedEdit;
  FReleasedEdit = nullptr;
  FreeEdit(released);
  TcxGridFindPanelMRUEdit* edit = FEdit;
  FEdit = nullptr;
  FreeEdit(edit);
}

void TcxGridFindPanel::FreeEdit(TcxGridFindPanelMRUEdit* AEdit) {
  if (!AEdit) return;
  // The notification is removed first, so that a box freed by the panel itself is not taken by
  // EditFreed for one lost from outside and made again.
  FFreeNotificator->RemoveSender(AEdit);
  AEdit->SetParent(nullptr);
  AEdit->Free();
}

TcxCustomGridTableView* TcxGridFindPanel::GridView() const { return FController->GridView(); }

TcxGridFindPanelOptions* TcxGridFindPanel::Options() const { return GridView()->FindPanel(); }

String TcxGridFindPanel::GetFindFilterText() { return FController->GetFindFilterText(); }

// In manual mode both CanShow and CanHide hold; the mode for always refuses Hide and the mode for
// never refuses Show. Show and Hide ignore a refused request silently.
bool TcxGridFindPanel::CanShow() {
  const TcxFindPanelDisplayMode mode = Options()->DisplayMode();
  return mode == TcxFindPanelDisplayMode::fpdmManual || mode == TcxFindPanelDisplayMode::fpdmAlways;
}

bool TcxGridFindPanel::CanHide() {
  const TcxFindPanelDisplayMode mode = Options()->DisplayMode();
  return mode == TcxFindPanelDisplayMode::fpdmNever || mode == TcxFindPanelDisplayMode::fpdmManual;
}

void TcxGridFindPanel::Show() {
  if (CanShow()) SetVisible(true);
}

void TcxGridFindPanel::Hide() {
  if (CanHide()) SetVisible(false);
}

void TcxGridFindPanel::DisplayModeChanged() {
  // The options report the one size change of the setting.
  ++FLockChangedCount;
  rtl::ScopeExit unlock([this] { --FLockChangedCount; });
  // Switching to manual at run time leaves the panel as it is, shown or hidden; in the designer it
  // is hidden.
  switch (Options()->DisplayMode()) {
    case TcxFindPanelDisplayMode::fpdmNever:
      Hide();
      break;
    case TcxFindPanelDisplayMode::fpdmAlways:
      Show();
      break;
    case TcxFindPanelDisplayMode::fpdmManual:
      if (GridView()->ComponentState().contains(rtl::TComponentStateItem::csDesigning)) Hide();
      break;
  }
}

// Showing makes a new box and hiding gives it up, so FEdit exists just while the panel is in use.
// A call to show a panel that is already visible skips all that and puts the focus back into the
// box.
void TcxGridFindPanel::SetVisible(bool AValue) {
  if (FVisible != AValue) {
    TcxGridSite* site = FController->Site();
    const bool focusCellOnTab = GridView()->OptionsBehavior()->FocusCellOnTab();
    if (AValue) {
      // A box left over from an earlier Escape is freed here, as its key event has ended by now.
      TcxGridFindPanelMRUEdit* released = FReleasedEdit;
      FReleasedEdit = nullptr;
      FreeEdit(released);
      SetEdit(CreateEdit());
      // Tab has to reach the grid's window for the keyboard to move between the panel's buttons.
      // If cells take Tab anyway the key set is left alone; otherwise Tab is added here and
      // removed again on hiding.
      if (!focusCellOnTab && site) {
        lookandfeel::TcxKeys keys = site->Keys();
        keys += lookandfeel::TcxKey::kTab;
        site->SetKeys(keys);
      }
    } else {
      SetFocusedItem(Item::fpfiNone);
      if (Options()->ClearFindFilterTextOnClose()) FController->ClearFindFilterText();
      if (!focusCellOnTab && site) {
        lookandfeel::TcxKeys keys = site->Keys();
        keys -= lookandfeel::TcxKey::kTab;
        site->SetKeys(keys);
      }
      // A wait still running would otherwise apply a search after the panel has gone.
      StopDelayingFiltering();
      SetEdit(nullptr);
    }
    FVisible = AValue;
    // A new box starts empty, so it is given the text of a find filter that may already be in
    // force.
    if (FVisible) AdjustEditValueByFindFilter();
    Changed(TcxGridViewChangeKind::vcSize);
    GridView()->FindPanelVisibilityChanged(FVisible);
  }
  if (FVisible) SetFocusedItem(Item::fpfiFindEdit);
}

TcxGridFindPanelMRUEdit* TcxGridFindPanel::CreateEdit() {
  auto* edit = rtl::Create<TcxGridFindPanelMRUEdit>(GridView(), this);
  edit->Style()->LookAndFeel()->SetMasterLookAndFeel(GridView()->LookAndFeel());
  // This is how Escape reaches EditAfterKeyDown, after the box has dealt with the key itself.
  edit->OnAfterKeyDown = ui::TKeyEvent::bind<&TcxGridFindPanel::EditAfterKeyDownHandler>(this);
  UpdateStyles(edit);
  return edit;
}

// Swaps the box. A successor takes over the items of the old one, and is then brought in line with
// the options by UpdateEdit.
void TcxGridFindPanel::SetEdit(TcxGridFindPanelMRUEdit* AEdit) {
  if (FEdit == AEdit) return;
  if (TcxGridFindPanelMRUEdit* old = FEdit) {
    if (AEdit) AEdit->Properties()->SetItems(old->Properties()->Items());
    FEdit = nullptr;
    // One box can wait for its release at a time; if one is waiting already, the old box is freed
    // at once. The waiting box stays registered for notification, so EditFreed still hears of its
    // end.
    if (old->InKeyEvent() && !FReleasedEdit) {
      // Esc hides the panel from inside the box's own key event: the box
      // only hides now and is freed once that event is long over.
      old->HideEdit();
      FReleasedEdit = old;
    } else {
      FreeEdit(old);
    }
  }
  FEdit = AEdit;
  if (FEdit) {
    FFreeNotificator->AddSender(FEdit);
    UpdateEdit();
  }
}

void TcxGridFindPanel::EditFreed(rtl::TComponent* ASender) {
  // A waiting box that its owner has freed is just forgotten; otherwise the destructor or the next
  // showing would free it a second time.
  if (ASender == FReleasedEdit) {
    FReleasedEdit = nullptr;
    return;
  }
  if (ASender != FEdit) return;
  FEdit = nullptr;
  // A box freed from outside (its parent went) is made again while the panel
  // shows, unless the view itself is going (it is no record-based view then).
  auto* view = dynamic_cast<TcxCustomGridTableView*>(FController->TcxCustomGridController::GridView());
  if (FVisible && view && !view->IsDestroyingView()) SetEdit(CreateEdit());
}

// Moves the panel's focus. The box takes the real keyboard focus, while for a button the grid's
// window takes it and the panel merely records which button is meant. None moves no window focus.
void TcxGridFindPanel::SetFocusedItem(TcxFindPanelFocusedItem AValue) {
  if (FFocusedItem == AValue) return;
  // Recorded before any window focus moves, because the box's FocusChanged runs during the move
  // and compares against this value.
  FFocusedItem = AValue;
  if (!GridView()->IsDestroyingView()) {
    if (AValue == Item::fpfiFindEdit) {
      if (FEdit && FEdit->HandleAllocated() && FEdit->Visible()) {
        FEdit->SetFocus();
        FEdit->SelectAll();
      }
    } else if (AValue != Item::fpfiNone) {
      if (TcxGridSite* site = FController->Site())
        if (site->CanFocus()) site->SetFocus();
    }
  }
  Changed(TcxGridViewChangeKind::vcSize);
}

// The answer to a focus change made by the mouse or the system. If the panel started the move
// itself, the item is already recorded and SetFocusedItem returns at once.
void TcxGridFindPanel::EditFocusChanged(bool AFocused) {
  SetFocusedItem(AFocused ? Item::fpfiFindEdit : Item::fpfiNone);
  if (TcxGridSite* site = FController->Site()) site->Invalidate();
}

void TcxGridFindPanel::Changed(TcxGridViewChangeKind AKind) {
  if (FLockChangedCount == 0) Options()->Changed(AKind);
}

void TcxGridFindPanel::ApplyFindFilter(const String& AText) { FController->ApplyFindFilterText(AText); }

// Takes the text as typed so far, even if the box has not yet accepted it as its value.
void TcxGridFindPanel::AdjustFindFilterByEditValue() {
  if (!FVisible || !FEdit) return;
  ApplyFindFilter(FEdit->EditingText());
}

void TcxGridFindPanel::AdjustEditValueByFindFilter() {
  if (!FEdit) return;
  const String text = GetFindFilterText();
  FEdit->SetEditValue(text.empty() ? rtl::Null() : rtl::Variant(text));
}

// Records the text of the filter in force, not what stands in the box, so the search must have
// been applied before this is called.
void TcxGridFindPanel::AddFindFilterTextInEditDropDownList() {
  const String text = GetFindFilterText();
  if (FEdit && !text.empty()) FEdit->AddItem(text);
}

void TcxGridFindPanel::AdjustFocusedRecord() {
  if (FController->FocusedRecordIndex() == -1) FController->SetFocusedRecordIndex(0);
}

// With a filter in force, clearing goes through the controller. With none, there may still be
// typed text waiting for the delayed search: the wait is stopped and the box is reset to the empty
// filter text.
void TcxGridFindPanel::ClearFindFilter() {
  if (!GetFindFilterText().empty()) {
    FController->ClearFindFilterText();
    return;
  }
  StopDelayingFiltering();
  if (FVisible) AdjustEditValueByFindFilter();
}

void TcxGridFindPanel::ClearButtonExecute() {
  ClearFindFilter();
  SetFocusedItem(Item::fpfiFindEdit);
}

void TcxGridFindPanel::CloseButtonExecute() { Hide(); }

// The order matters: the search is applied first, since the text stored in the list is read back
// from the filter in force.
void TcxGridFindPanel::FindButtonExecute() {
  AdjustFindFilterByEditValue();
  AddFindFilterTextInEditDropDownList();
  SetFocusedItem(Item::fpfiFindEdit);
  if (FEdit && FEdit->Focused()) FEdit->SelectAll();
}

void TcxGridFindPanel::DoButtonsExecute() {
  switch (FFocusedItem) {
    case Item::fpfiCloseButton: CloseButtonExecute(); break;
    case Item::fpfiFindButton: FindButtonExecute(); break;
    case Item::fpfiClearButton: ClearButtonExecute(); break;
    default: break;
  }
}

// The filter has changed by whatever route, so a waiting search is dropped and the box shows the
// text now in force.
void TcxGridFindPanel::FindFilterChanged() {
  StopDelayingFiltering();
  if (FVisible) AdjustEditValueByFindFilter();
  if (Options()->FocusViewOnApplyFilter()) FocusFirstGridRow();
}

void TcxGridFindPanel::FocusFirstGridRow() {
  if (FController->DataController()->GetRowCount() == 0) return;
  FController->SetFocusedRecordIndex(0);
  // The view may refuse the move to the first record; the focus then stays in the panel.
  if (FController->FocusedRecordIndex() != 0) return;
  // Set to none before the window focus moves, so that the box's loss of focus finds nothing left
  // to report.
  SetFocusedItem(Item::fpfiNone);
  if (TcxGridSite* site = FController->Site())
    if (site->CanFocus()) site->SetFocus();
}

bool TcxGridFindPanel::IsItemHidden(TcxFindPanelFocusedItem AItem) {
  switch (AItem) {
    case Item::fpfiCloseButton: return !Options()->IsCloseButtonVisible();
    case Item::fpfiFindButton: return !Options()->ShowFindButton();
    case Item::fpfiClearButton: return !Options()->ShowClearButton();
    default: return false;
  }
}

namespace {
// Goes round in a ring: box, find, clear, close and back to the box. None also leads to the box,
// so the first Tab lands there.
TcxFindPanelFocusedItem nextItem(TcxFindPanelFocusedItem AItem) {
  switch (AItem) {
    case Item::fpfiFindEdit: return Item::fpfiFindButton;
    case Item::fpfiFindButton: return Item::fpfiClearButton;
    case Item::fpfiClearButton: return Item::fpfiCloseButton;
    default: return Item::fpfiFindEdit;
  }
}

// The same ring backwards: the box leads to the close button, and the find button and none lead to
// the box.
TcxFindPanelFocusedItem previousItem(TcxFindPanelFocusedItem AItem) {
  switch (AItem) {
    case Item::fpfiCloseButton: return Item::fpfiClearButton;
    case Item::fpfiClearButton: return Item::fpfiFindButton;
    case Item::fpfiFindEdit: return Item::fpfiCloseButton;
    default: return Item::fpfiFindEdit;
  }
}
}  // namespace

void TcxGridFindPanel::ValidateFocusedItem(bool AGoForward) {
  // At most the three buttons can be hidden: the box always ends the walk.
  TcxFindPanelFocusedItem item = FFocusedItem;
  // With the find and clear buttons hidden, Tab from the box first gives find, then clear, and
  // stops at close. If close is hidden too, the third step returns to the box.
  for (int i = 0; i < 4 && IsItemHidden(item); ++i) item = AGoForward ? nextItem(item) : previousItem(item);
  SetFocusedItem(item);
}

void TcxGridFindPanel::FocusedNextItem() {
  SetFocusedItem(nextItem(FFocusedItem));
  ValidateFocusedItem(true);
}

void TcxGridFindPanel::FocusedPreviewItem() {
  SetFocusedItem(previousItem(FFocusedItem));
  ValidateFocusedItem(false);
}

// Serves both the grid's window and the box, which passes its keys here through EditKeyDown.
// Setting Key to 0 marks it as used, so the caller does nothing more with it.
void TcxGridFindPanel::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  switch (Key) {
    case win::VK_TAB:
      // Just Shift alone goes backwards; Tab with another combination of keys moves forward.
      if (Shift == ui::TShiftState{ui::ssShift})
        FocusedPreviewItem();
      else
        FocusedNextItem();
      Key = 0;
      break;
    case win::VK_RETURN:
    case win::VK_SPACE:
      // Enter and Space press a button. In the box, Space is left to be typed, and Enter searches
      // at once, dropping a wait that would repeat the same search.
      if (FFocusedItem != Item::fpfiFindEdit) {
        DoButtonsExecute();
        Key = 0;
      } else if (Key == win::VK_RETURN) {
        StopDelayingFiltering();
        AdjustFindFilterByEditValue();
        Key = 0;
      }
      break;
    case win::VK_DOWN:
      // While the drop-down is open, Down is left to it for moving through the texts.
      if (!FEdit || !FEdit->DroppedDown()) {
        FocusFirstGridRow();
        Key = 0;
      }
      break;
    default:
      break;
  }
  // A key that has been used up does not start the wait; each one left for typing restarts it.
  if (Key != 0 && Options()->UseDelayedFind()) StartDelayingFiltering();
}

void TcxGridFindPanel::EditAfterKeyDownHandler(rtl::TObject*, rtl::Word& Key, ui::TShiftState Shift) {
  EditAfterKeyDown(Key, Shift);
}

// Escape works in two steps: the first clears the text, and the next, with the box empty, closes
// the panel if the display mode allows it.
void TcxGridFindPanel::EditAfterKeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  if (Key != win::VK_ESCAPE) return;
  if (!FEdit || FEdit->EditingText().empty())
    Hide();
  else
    ClearFindFilter();
  Key = 0;
}

void TcxGridFindPanel::StartDelayingFiltering() {
  // One timer, restarted: a key during the wait starts the wait again.
  if (!FDelayedFilteringTimer) {
    FDelayedFilteringTimer = std::make_unique<core::TcxTimer>(nullptr);
    FDelayedFilteringTimer->SetEnabled(false);
    FDelayedFilteringTimer->SetOnTimer(
        rtl::TNotifyEvent::bind<&TcxGridFindPanel::DelayedFilteringTimerHandler>(this));
  }
  FDelayedFilteringTimer->SetEnabled(false);
  // A delay of 0 or less becomes 1. Without that, a negative number would turn into a huge one in
  // the cast to an unsigned type.
  FDelayedFilteringTimer->SetInterval(static_cast<rtl::Cardinal>(std::max(1, Options()->ApplyInputDelay())));
  FDelayedFilteringTimer->SetEnabled(true);
}

void TcxGridFindPanel::StopDelayingFiltering() {
  if (FDelayedFilteringTimer) FDelayedFilteringTimer->SetEnabled(false);
}

void TcxGridFindPanel::DelayedFilteringTimerHandler(rtl::TObject*) {
  // Stopped before searching, so the timer fires once for each wait and not repeatedly.
  StopDelayingFiltering();
  AdjustFindFilterByEditValue();
}

void TcxGridFindPanel::LookAndFeelChanged() { UpdateStyles(FEdit); }

void TcxGridFindPanel::StylesChanged() { UpdateStyles(FEdit); }

void TcxGridFindPanel::UpdateStyles(TcxGridFindPanelMRUEdit* AEdit) {
  if (!AEdit) return;
  AEdit->Style()->LookAndFeel()->SetMasterLookAndFeel(GridView()->LookAndFeel());
  TcxCustomGridTableViewStyles* styles = GridView()->Styles();
  // Without a style of its own for the find panel, the box keeps the colours of the look and feel.
  if (!styles->GetValue(TcxCustomGridTableViewStyles::vsFindPanel)) return;
  core::TcxViewParams params, content;
  styles->GetViewParams(TcxCustomGridTableViewStyles::vsFindPanel, nullptr, params);
  styles->GetViewParams(TcxCustomGridTableViewStyles::vsContent, nullptr, content);
  // The background comes from the content style, so the box looks like a cell, while text colour
  // and font come from the panel's style.
  AEdit->Style()->SetColor(content.Color);
  AEdit->Style()->SetTextColor(params.TextColor);
  if (params.Font) AEdit->Style()->SetFont(params.Font);
}

void TcxGridFindPanel::UpdateTextHint() {
  if (FEdit) FEdit->SetTextHint(Options()->InfoText());
}

void TcxGridFindPanel::UpdateEdit() {
  if (!FVisible && !FEdit) return;
  if (!FEdit) return;
  // While the count is above 0, AddItem does not write the box's items back to the options that
  // are just being copied into it.
  ++FIsEditUpdatingCount;
  rtl::ScopeExit done([this] { --FIsEditUpdatingCount; });
  TcxGridFindPanelOptions* options = Options();
  editors::TcxCustomMRUEditProperties* properties = FEdit->Properties();
  // Remembered to see at the end whether the limit has changed.
  const int maxCount = properties->MaxItemCount();
  properties->SetItems(options->MRUItems());
  properties->SetMaxItemCount(options->MRUItemsListCount());
  properties->SetDropDownRows(options->MRUItemsListDropDownCount());
  // The box may settle on another limit than it was given; the options then take over the box's
  // value. The setter calls UpdateEdit again, which ends as soon as both agree.
  if (properties->MaxItemCount() != options->MRUItemsListCount())
    options->SetMRUItemsListCount(properties->MaxItemCount());
  if (properties->DropDownRows() != options->MRUItemsListDropDownCount())
    options->SetMRUItemsListDropDownCount(properties->DropDownRows());
  // A new limit may have cut the box's items short, so the shortened list is copied back to the
  // options.
  if (properties->MaxItemCount() != maxCount) options->SetMRUItems(properties->Items());
}

// ---- the controller's find filter ------------------------------------------------------------------

void TcxCustomGridTableController::ApplyFindFilterText(const String& AText) {
  // The text itself is kept by the data controller; the panel and this controller read it back
  // from there and hold no copy.
  DataController()->SetFindFilterText(AText);
}

void TcxCustomGridTableController::ClearFindFilterText() { DataController()->ClearFindFilterText(); }

String TcxCustomGridTableController::GetFindFilterText() { return DataController()->GetFindFilterText(); }

void TcxCustomGridTableController::ShowFindPanel() {
  // The panel may not exist, in which case the request is ignored; the display mode can still
  // refuse it inside Show.
  if (FFindPanel) FFindPanel->Show();
}

void TcxCustomGridTableController::HideFindPanel() {
  if (FFindPanel) FFindPanel->Hide();
}

int TcxCustomGridTableController::GetFindFilterStartPosition(int ARecordIndex, int AItemIndex,
                                                           String& AHighlightedText) {
  return DataController()->GetFindFilterTextStartPosition(ARecordIndex, AItemIndex, AHighlightedText);
}

}  // namespace grid
