/*
 * Keeps a pool of in-place editors and drives the one that is currently editing.
 * TcxInplaceEditList pairs editors with settings and reuses an editor whose settings are gone.
 * TcxCustomEditingController prepares an editor with InitEdit, writes its value back with
 * UpdateValue and puts it away with HideEdit, after which the editor stays in the list. While
 * editing, the controller replaces the change handlers in the editor's settings and passes the
 * events on to the saved ones. Handlers may end the editing or free the editor, so FEdit is tested
 * again after calls that can run them.
 */
#include "lib/editors/cxInplaceEdit.h"

#include <algorithm>

#include "lib/core/cxClasses.h"
#include "lib/core/dxWinHelpers.h"
#include "lib/data/cxCustomData.h"
#include "lib/editors/cxEditError.h"
#include "platform/rtl/scoped.h"
#include "platform/win/input.h"

namespace editors {

namespace {

// Lives to the end of the process: a unit stop run at exit frees editor
// settings that ask the lists to let them go.
std::vector<TcxInplaceEditList*>& inplaceEditLists() {
  static auto* lists = new std::vector<TcxInplaceEditList*>;
  return *lists;
}

// Counts the editors made by all lists since the process started; freeing one does not lower it.
int& inplaceCreatedEdits() {
  static int count = 0;
  return count;
}

// Holds an editor's container refreshes for a scope and refreshes it once at
// the end; the editor may be freed meanwhile (a handler removing its
// properties), which the link tells.
class InplaceRefreshBatch {
 public:
  // A null editor is accepted and is neither locked nor unlocked. The link is what lets Close find
  // out that the editor was freed during the scope.
  explicit InplaceRefreshBatch(TcxCustomEdit* AEdit) : FLink(core::cxAddObjectLink(AEdit)) {
    if (AEdit) AEdit->LockContainerRefresh(true);
  }
  InplaceRefreshBatch(const InplaceRefreshBatch&) = delete;
  InplaceRefreshBatch& operator=(const InplaceRefreshBatch&) = delete;
  // Errors of the final refresh are swallowed here, so a scope that ends normally should call
  // Close itself to let them through.
  ~InplaceRefreshBatch() {
    try {
      Close();
    } catch (...) {
      // Leaving by an exception already: that one is the error to report.
    }
  }
  void Close() {
    if (!FLink) return;
    auto* edit = static_cast<TcxCustomEdit*>(FLink->Ref);
    core::cxRemoveObjectLink(FLink);
    // Cleared before unlocking: if the refresh raises, the destructor finds no link and does not
    // unlock a second time.
    FLink = nullptr;
    if (edit) edit->LockContainerRefresh(false);
  }

 private:
  core::TcxObjectLink* FLink;
};

}  // namespace

// To be called while settings are being destroyed. The lists drop the pointer but keep the editor,
// which becomes free for other settings of its kind.
void InplaceEditListsPropertiesDestroying(TcxCustomEditProperties* AProperties) {
  for (TcxInplaceEditList* list : inplaceEditLists()) list->DisconnectProperties(AProperties);
}

// ---- TcxInplaceEditList -----------------------------------------------------------------------

TcxInplaceEditList::TcxInplaceEditList(rtl::TComponent* AEditorOwner) : FEditorOwner(AEditorOwner) {
  inplaceEditLists().push_back(this);
}

TcxInplaceEditList::~TcxInplaceEditList() {
  // The items go while the list is still registered, so settings destroyed along with them can
  // still be disconnected from it.
  DestroyItems();
  auto& lists = inplaceEditLists();
  lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
}

int TcxInplaceEditList::CreatedEditCount() { return inplaceCreatedEdits(); }

int TcxInplaceEditList::FindItem(TcxCustomEditProperties* AProperties) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[i].second == AProperties) return i;
  return -1;
}

TcxCustomEdit* TcxInplaceEditList::FindEdit(TcxCustomEditProperties* AProperties) {
  // Null marks a free entry, so searching for it would return some unused editor instead of
  // nothing.
  const int index = AProperties ? FindItem(AProperties) : -1;
  return index == -1 ? nullptr : FItems[index].first;
}

// The class must match exactly; an editor of a derived class is not taken.
int TcxInplaceEditList::FindFreeItem(const TcxCustomEditClass& AEditClass) const {
  if (!AEditClass) return -1;
  for (int i = 0; i < Count(); ++i)
    if (!FItems[i].second && FItems[i].first->ClassType() == AEditClass.Info) return i;
  return -1;
}

// Finds a free editor only. Unlike GetEdit it creates none and gives null when there is none.
TcxCustomEdit* TcxInplaceEditList::FindEdit(const rtl::ClassInfo* APropertiesClass) {
  const int index = FindFreeItem(GetEditContainerClass(APropertiesClass));
  return index == -1 ? nullptr : FItems[index].first;
}

TcxCustomEdit* TcxInplaceEditList::GetEdit(const rtl::ClassInfo* APropertiesClass) {
  const TcxCustomEditClass editClass = GetEditContainerClass(APropertiesClass);
  if (!editClass)
    throw EcxEditError(u"No editor class is registered for " +
                       (APropertiesClass ? APropertiesClass->ClassName() : String(u"nil")));
  const int index = FindFreeItem(editClass);
  if (index != -1) return FItems[index].first;
  TcxCustomEdit* edit = CreateEdit(editClass);
  // Stored without settings, so the entry stays free and the next request for this class finds the
  // same editor.
  FItems.emplace_back(edit, nullptr);
  return edit;
}

TcxCustomEdit* TcxInplaceEditList::CreateEdit(const TcxCustomEditClass& AEditClass) {
  TcxCustomEdit* edit = AEditClass.Create(FEditorOwner, true);
  edit->SetVisible(false);
  ++inplaceCreatedEdits();
  return edit;
}

// Change events are held back because assigning settings is not an edit by the user. The unlock
// also runs when SetProperties raises.
void TcxInplaceEditList::InitEdit(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties) {
  InplaceRefreshBatch batch(AEdit);
  AEdit->LockChangeEvents(true);
  {
    rtl::ScopeExit unlock([&] { AEdit->LockChangeEvents(false, false); });
    AEdit->SetProperties(AProperties);
  }
  batch.Close();
}

// Looks for the editor already paired with these settings, then for a free one of the same class,
// and creates one last. Two columns with separate settings of one kind thus get two editors; once
// the first column's settings are destroyed, a third column takes over its editor. AProperties
// must not be null.
TcxCustomEdit* TcxInplaceEditList::GetEdit(TcxCustomEditProperties* AProperties) {
  TcxCustomEdit* result = nullptr;
  int index = FindItem(AProperties);
  if (index != -1) {
    result = FItems[index].first;
  } else {
    const TcxCustomEditClass editClass = AProperties->GetContainerClass();
    const int free = FindFreeItem(editClass);
    if (free != -1) {
      FItems[free].second = AProperties;
      result = FItems[free].first;
    } else {
      result = CreateEdit(editClass);
      FItems.emplace_back(result, AProperties);
    }
  }
  InitEdit(result, AProperties);
  return result;
}

void TcxInplaceEditList::DisconnectProperties(TcxCustomEditProperties* AProperties) {
  for (auto& item : FItems)
    if (item.second == AProperties) item.second = nullptr;
}

void TcxInplaceEditList::RemoveItem(TcxCustomEditProperties* AProperties) {
  const int index = FindItem(AProperties);
  if (index != -1) RemoveItem(index);
}

void TcxInplaceEditList::RemoveItem(int AIndex) {
  TcxCustomEdit* edit = FItems.at(AIndex).first;
  // The entry leaves the list before the editor is freed, so code run by the freeing cannot find a
  // dying editor here. An index out of range raises at the line above.
  FItems.erase(FItems.begin() + AIndex);
  edit->SetParent(nullptr);
  edit->Free();
}

void TcxInplaceEditList::DestroyItems() {
  while (!FItems.empty()) RemoveItem(0);
}

// ---- TcxCustomEditingController ---------------------------------------------------------------

TcxCustomEditingController::TcxCustomEditingController(rtl::TComponent* AEditorOwner)
    : FEditList(std::make_unique<TcxInplaceEditList>(AEditorOwner)) {}

TcxCustomEditingController::~TcxCustomEditingController() {
  // The timer's handler is bound to this object, so the timer goes first.
  StopEditShowingTimer();
  FEditList.reset();
}

// Answers no in one case: the editor is in use, holds the focus and is not already being hidden.
bool TcxCustomEditingController::CanRemoveEditFocus() {
  if (!GetIsEditing()) return true;
  return !(FEdit && FEdit->Focused() && !FEditHiding);
}

// Refuses while the value is on its way out (posting, validating, hiding) or editing is still
// being opened; reloading then would overwrite what the user typed.
bool TcxCustomEditingController::CanUpdateEditValue() {
  return GetIsEditing() && !FEditHiding && !FInitiatingEditing && FEdit && !FEdit->IsPosting() &&
         !FEdit->IsEditValidating();
}

// The editor is taken off its parent, not freed; the list keeps it for the next cell.
void TcxCustomEditingController::HideInplaceEditor() {
  if (FEdit) FEdit->SetParent(nullptr);
}

void TcxCustomEditingController::InitEdit() {
  // Parking, parenting, placing and loading the value each ask the editor to
  // refresh; it refreshes once, when they are done.
  InplaceRefreshBatch batch(FEdit);
  DoInitEdit();
  batch.Close();
}

void TcxCustomEditingController::DoInitEdit() {
  TcxCustomEditProperties* properties = FEdit->Properties();
  // The handlers belong to the settings, not to the controller. They are saved and emptied so that
  // loading the value does not call them, and UnassignEditEvents puts them back.
  FPrevEditOnChange = properties->OnChange;
  FPrevEditOnEditValueChanged = properties->OnEditValueChanged;
  properties->OnChange = rtl::TNotifyEvent();
  properties->OnEditValueChanged = rtl::TNotifyEvent();
  UpdateInplaceParamsPosition();
  // Parked off the parent's area until it is placed over the cell.
  FEdit->SetLeft(30000);
  FEdit->SetParent(GetEditParent());
  // Emptied so that a rectangle from the previous cell is not used; the bounds are applied at the
  // end if something has filled them by then.
  FEditPlaceBounds = TRect{};
  AssignOverridableEditEvents();
  UpdateEdit();
  UpdateEditValue();
  // Connected after the value is loaded, so that loading does not arrive as a change by the user.
  AssignStaticEditEvents();
  if (!gdi::IsRectEmpty(&FEditPlaceBounds)) FEdit->SetBoundsRect(FEditPlaceBounds);
}

void TcxCustomEditingController::AssignOverridableEditEvents() {
  FEdit->OnAfterKeyDown = ui::TKeyEvent::bind<&TcxCustomEditingController::EditAfterKeyDown>(this);
  FEdit->SetOnDblClick(rtl::TNotifyEvent::bind<&TcxCustomEditingController::EditDblClick>(this));
  FEdit->SetOnKeyDown(ui::TKeyEvent::bind<&TcxCustomEditingController::EditKeyDown>(this));
  FEdit->SetOnKeyPress(ui::TKeyPressEvent::bind<&TcxCustomEditingController::EditKeyPress>(this));
  FEdit->SetOnKeyUp(ui::TKeyEvent::bind<&TcxCustomEditingController::EditKeyUp>(this));
}

void TcxCustomEditingController::AssignStaticEditEvents() {
  FEdit->OnEditing = TcxEditEditingEvent::bind<&TcxCustomEditingController::EditEditing>(this);
  FEdit->OnPostEditValue = rtl::TNotifyEvent::bind<&TcxCustomEditingController::EditPostEditValue>(this);
  FEdit->SetOnExit(rtl::TNotifyEvent::bind<&TcxCustomEditingController::EditExit>(this));
  FEdit->SetOnFocusChanged(rtl::TNotifyEvent::bind<&TcxCustomEditingController::EditFocusChanged>(this));
  // The settings' own handlers still run: EditChanged and EditValueChanged call the ones
  // DoInitEdit saved. Calling this without that step would forward to stale handlers.
  FEdit->Properties()->OnChange = rtl::TNotifyEvent::bind<&TcxCustomEditingController::EditChanged>(this);
  FEdit->Properties()->OnEditValueChanged =
      rtl::TNotifyEvent::bind<&TcxCustomEditingController::EditValueChanged>(this);
}

// Must run while FEdit still points to the editor. Skipping it would leave the settings calling
// into this controller after the editing ended.
void TcxCustomEditingController::UnassignEditEvents() {
  if (!FEdit) return;
  FEdit->OnAfterKeyDown = ui::TKeyEvent();
  FEdit->SetOnDblClick(rtl::TNotifyEvent());
  FEdit->SetOnKeyDown(ui::TKeyEvent());
  FEdit->SetOnKeyPress(ui::TKeyPressEvent());
  FEdit->SetOnKeyUp(ui::TKeyEvent());
  FEdit->OnEditing = TcxEditEditingEvent();
  FEdit->OnPostEditValue = rtl::TNotifyEvent();
  FEdit->SetOnExit(rtl::TNotifyEvent());
  FEdit->SetOnFocusChanged(rtl::TNotifyEvent());
  FEdit->Properties()->OnChange = FPrevEditOnChange;
  FEdit->Properties()->OnEditValueChanged = FPrevEditOnEditValueChanged;
}

void TcxCustomEditingController::UpdateEdit() {
  if (!FEdit) return;
  const TRect cell = GetFocusedCellBounds();
  // A focused cell that is not visible gives an empty rectangle; the editor then stays where it is
  // and does not count as placed.
  if (gdi::IsRectEmpty(&cell)) return;
  // Placed at once during preparation; otherwise, or while editing is being opened, the update is
  // posted for CheckEditUpdatePost.
  if (FInitiatingEditing || !FEditPreparing)
    PostEditUpdate();
  else
    DoUpdateEdit();
  FIsEditPlaced = true;
}

void TcxCustomEditingController::CheckEditUpdatePost() {
  if (!FEditUpdateNeeded) return;
  // Reset first, so a request made during DoUpdateEdit is kept for the next check.
  FEditUpdateNeeded = false;
  if (FEdit) DoUpdateEdit();
}

void TcxCustomEditingController::UpdateEditValue() {
  if (!CanUpdateEditValue()) return;
  UpdateInplaceParamsPosition();
  // Loading the cell's value must not be reported as a change, even if SetEditValue raises
  // halfway.
  FEdit->LockChangeEvents(true);
  {
    rtl::ScopeExit unlock([&] { FEdit->LockChangeEvents(false, false); });
    FEdit->SetEditValue(GetValue());
  }
  FEdit->SelectAll();
}

// Writes the editor's value to the data if the user changed it. The order is validation, then
// storing; an unmodified editor is left alone and not validated.
void TcxCustomEditingController::UpdateValue() {
  if (!GetIsEditing() || !FEdit || !FEdit->EditModified()) return;
  TcxCustomEdit* edit = FEdit;
  // A value the validation refuses (it raises) stays the editor's, still
  // modified: the next way out validates it again instead of dropping it.
  edit->InternalValidateEdit(false);
  // Set up after the validation, so a refused value keeps its modified mark. From here on the mark
  // and the hook are cleared even if SetValue raises.
  rtl::ScopeExit done([&] {
    SetImmediatePostEventHandler(false);
    if (FEdit) FEdit->SetModifiedAfterEnterValue(false);
  });
  // Validation runs handlers that may have ended the editing.
  if (!FEdit) return;
  SetImmediatePostEventHandler(true);
  SetValue(FEdit->EditValue());
}

// The hook is in place just while UpdateValue stores the value; without a data controller there is
// nothing to hook.
void TcxCustomEditingController::SetImmediatePostEventHandler(bool AOn) {
  data::TcxCustomDataController* controller = GetDataController();
  if (!controller) return;
  controller->SetOnBeforeImmediatePost(
      AOn ? rtl::TNotifyEvent::bind<&TcxCustomEditingController::ImmediateEventHandler>(this) : rtl::TNotifyEvent());
}

// Change events held back by the catcher are released ahead of time if the editor is posting, the
// catcher is locked and the controller asks for it.
void TcxCustomEditingController::InvokeEditChangedEvents() {
  TcxEditChangeEventsCatcher* catcher = GetChangeEventsCatcher();
  if (FEdit && FEdit->IsPosting() && catcher && catcher->IsLocked() && IsNeedInvokeEditChangedEventsBeforePost())
    catcher->InvokeEditChangedEvents();
}

void TcxCustomEditingController::HideEdit(bool Accept) {
  // Pending updates and the timer are dropped even if the editor may not be hidden, so neither
  // acts on it later.
  CancelEditUpdatePost();
  StopEditShowingTimer();
  if (CanHideEdit()) {
    // While set, CanUpdateEditValue refuses to reload the value and CanRemoveEditFocus lets the
    // focus go.
    FEditHiding = true;
    rtl::ScopeExit hidden([&] { FEditHiding = false; });
    InplaceRefreshBatch batch(FEdit);
    DoHideEdit(Accept);
    // DoHideEdit may already have released the editor. If it raises, the editor stays attached and
    // FIsErrorOnEditExit keeps its state.
    if (FEdit) {
      UninitEdit();
      HideInplaceEditor();
      FEdit->SetRepositoryItem(nullptr);
      FEdit = nullptr;
    }
    batch.Close();
  }
  FIsErrorOnEditExit = false;
}

// The value is stored first, so hiding has nothing left to accept and gets false. If validation
// raises, HideEdit is not reached and the editor stays open with the refused value.
void TcxCustomEditingController::CloseEdit() {
  if (!GetIsEditing()) return;
  UpdateValue();
  HideEdit(false);
}

void TcxCustomEditingController::EditExit(rtl::TObject*) {
  if (!GetHideEditOnExit()) return;
  try {
    HideEdit(!GetCancelEditingOnExit());
  } catch (...) {
    // Hiding failed and the editor is still in use: the focus goes back to it so the user can
    // correct the value, and the error is passed on.
    if (GetIsEditing() && FEdit) {
      if (FEdit->CanFocus()) FEdit->SetFocus();
      FIsErrorOnEditExit = true;
    }
    throw;
  }
}

void TcxCustomEditingController::EditEditing(rtl::TObject*, bool& CanEdit) {
  // While CanInitEditing runs, UpdateEdit posts its work and UpdateEditValue does nothing.
  FInitiatingEditing = true;
  rtl::ScopeExit done([&] { FInitiatingEditing = false; });
  CanEdit = CanInitEditing();
}

void TcxCustomEditingController::EditChanged(rtl::TObject* Sender) {
  // The controller reacts before the handler saved from the settings does.
  DoEditChanged();
  if (FPrevEditOnChange) FPrevEditOnChange(Sender);
}

void TcxCustomEditingController::EditValueChanged(rtl::TObject* Sender) {
  if (FPrevEditOnEditValueChanged) FPrevEditOnEditValueChanged(Sender);
}

// True means the message was handed to the editor; false leaves it to the caller.
bool TcxCustomEditingController::IMEComposition(ui::TMessage& AMessage) {
  if (!GetIsEditing() || !FEdit) return false;
  auto* helper = dynamic_cast<IcxInplaceEditIMEHelper*>(FEdit);
  if (!helper) return false;
  helper->IMEComposition(AMessage);
  return true;
}

bool TcxCustomEditingController::IMEStartComposition() {
  if (!GetIsEditing()) ShowEdit();
  if (FEdit)
    if (auto* helper = dynamic_cast<IcxInplaceEditIMEHelper*>(FEdit)) helper->IMEStartComposition();
  // Tells whether editing is on, even when the editor has no input method support.
  return GetIsEditing();
}

void TcxCustomEditingController::RemoveEdit(TcxCustomEditProperties* AProperties) {
  // The editor in use belongs to these settings, so the controller lets go of it before the list
  // frees it.
  if (GetIsEditing() && FEdit && FEditList->FindEdit(AProperties) == FEdit) ClearEditingItem();
  FEditList->RemoveItem(AProperties);
}

// A running timer is replaced, so the wait starts over. Waiting for the double-click time lets a
// second click arrive before editing starts.
void TcxCustomEditingController::StartEditShowingTimer() {
  StopEditShowingTimer();
  FEditShowingTimer.reset(core::cxCreateTimer(
      rtl::TNotifyEvent::bind<&TcxCustomEditingController::EditShowingTimerHandler>(this),
      static_cast<rtl::Cardinal>(core::GetDblClickInterval()), true));
}

void TcxCustomEditingController::StopEditShowingTimer() { FEditShowingTimer.reset(); }

void TcxCustomEditingController::EditShowingTimerHandler(rtl::TObject*) {
  // Stopped first, so the timer acts once per start and StartEditingByTimer may start a new one.
  StopEditShowingTimer();
  StartEditingByTimer();
}

}  // namespace editors
