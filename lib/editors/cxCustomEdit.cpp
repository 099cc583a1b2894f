/*
 * Base of the editor controls: it holds a value, lets the user change it, validates it, and posts
 * it either to a data binding or, when it sits in a host's cell, through OnPostEditValue. A user's
 * change must pass DoEditing before it is stored; it then sets the modified flags, which make
 * InternalValidateEdit and InternalPostEditValue do their work on Enter or on leaving. Settings
 * are read through ActiveProperties, which is either the editor's own object or that of a shared
 * repository item. Painting goes through DoRefreshContainer, which recalculates the view info and
 * repaints what changed. User handlers may free the editor, so code that goes on after one checks
 * a TControlWatch first. The end of the code keeps a registry from properties classes to editor
 * classes.
 */
#include "lib/editors/cxCustomEdit.h"

#include <algorithm>
#include <climits>

#include "lib/core/cxClasses.h"
#include "lib/core/dxCore.h"
#include "lib/core/dxSpellCheckerCore.h"
#include "lib/core/dxWinHelpers.h"
#include "lib/data/cxVariants.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "lib/lookandfeel/dxFading.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/mathutil.h"
#include "platform/rtl/scoped.h"
#include "platform/ui/hints.h"
#include "platform/win/input.h"
#include "platform/win/message_loop.h"
#include "platform/win/system.h"
#include "platform/win/window.h"

namespace editors {

using rtl::ScopeExit;

// ---- the unit's routines ----------------------------------------------------------------

bool cxEditVarEquals(const Variant& V1, const Variant& V2) {
  // Values of different kinds are unequal without being compared: the number 1 and the text "1"
  // differ. Two numbers, or two strings, are compared even when their exact types differ.
  const bool typesMatch = (data::VarIsNumericEx(V1) && data::VarIsNumericEx(V2)) ||
                          rtl::VarType(V1) == rtl::VarType(V2) || (rtl::VarIsStr(V1) && rtl::VarIsStr(V2));
  return typesMatch && data::VarEqualsExact(V1, V2);
}

// The shift state is not part of the message, and the other message parameter is 0. The message is
// sent, not posted, so the receiver has dealt with it when the call returns.
win::LRESULT SendKeyEvent(ui::TWinControl* AReceiver, win::UINT AMessage, rtl::Word AKey, ui::TShiftState) {
  return win::SendMessageW(AReceiver->Handle(), AMessage, AKey, 0);
}
win::LRESULT SendKeyDown(ui::TWinControl* AReceiver, rtl::Word AKey, ui::TShiftState AShift) {
  return SendKeyEvent(AReceiver, win::WM_KEYDOWN, AKey, AShift);
}
win::LRESULT SendKeyPress(ui::TWinControl* AReceiver, rtl::Char AKey) {
  return SendKeyEvent(AReceiver, win::WM_CHAR, static_cast<rtl::Word>(AKey), {});
}

win::LRESULT SendMouseEvent(ui::TWinControl* AReceiver, win::UINT AMessage, ui::TShiftState AShift,
                            const TPoint& APoint) {
  // Each coordinate goes in as a 16-bit word; the reader sign-extends it.
  return win::SendMessageW(AReceiver->Handle(), AMessage, core::ShiftStateToKeys(AShift),
                           win::MAKELPARAM(APoint.x, APoint.y));
}

// ---- TcxEditChangeEventsCatcher --------------------------------------------------------

void TcxEditChangeEventsCatcher::Lock(bool ALock, bool AInvokeChangedOnUnlock) {
  if (ALock) {
    // Only the outermost lock clears the notes. A nested one must not, or a change recorded since
    // the first lock would be forgotten.
    if (FLockCount == 0) {
      OnChangeEvent = false;
      OnEditValueChangedEvent = false;
    }
    ++FLockCount;
    return;
  }
  // An unlock without a lock is ignored, so the count never goes below zero.
  if (FLockCount <= 0) return;
  --FLockCount;
  // Events are raised by the last unlock only, and once each however many changes were noted.
  // Without AInvokeChangedOnUnlock the notes are not raised, and the next outermost lock clears
  // them.
  if (FLockCount == 0 && AInvokeChangedOnUnlock) InvokeEditChangedEvents();
}

void TcxEditChangeEventsCatcher::InvokeEditChangedEvents() {
  if (FEdit->IsLoading() || FEdit->IsDestroying()) return;
  // A handler may free the editor, and this catcher with it.
  ui::TControlWatch watch(FEdit);
  if (OnChangeEvent && FEdit->IsOnChangeEventAssigned()) {
    // The note is cleared before the handler runs, so a handler that locks and unlocks again does
    // not raise the same event a second time.
    OnChangeEvent = false;
    FEdit->DoOnChange();
    if (!watch.Alive()) return;
  }
  if (OnEditValueChangedEvent && FEdit->IsOnEditValueChangedEventAssigned()) {
    OnEditValueChangedEvent = false;
    FEdit->DoOnEditValueChanged();
  }
}

// ---- TcxCustomEditData ------------------------------------------------------------------

TcxCustomEditData::TcxCustomEditData(TcxCustomEdit* AEdit)
    : FEdit(AEdit), FFreeNotificator(std::make_unique<core::TcxFreeNotificator>(nullptr)) {
  // The data may outlive the editor it was made for. The notification sets FEdit to null when the
  // editor goes first, and the destructor signs off only while the editor still exists.
  FFreeNotificator->SetOnFreeNotification(
      core::TcxFreeNotificationEvent::bind<&TcxCustomEditData::FreeNotification>(this));
  if (FEdit) FFreeNotificator->AddSender(FEdit);
}

TcxCustomEditData::~TcxCustomEditData() {
  if (FEdit) FFreeNotificator->RemoveSender(FEdit);
}

void TcxCustomEditData::FreeNotification(rtl::TComponent* Sender) {
  if (Sender == FEdit) FEdit = nullptr;
}

void TcxCustomEditData::Clear() {
  // If this data is the one in the editor now, the editor initialises it at once and takes the
  // mark off again. Otherwise the mark stays and Activate sees to it the next time the data is
  // used.
  FCleared = true;
  if (FEdit) FEdit->DoClearEditData(this);
}

// ---- TcxCustomEditContainer ------------------------------------------------------------

bool TcxCustomEditContainer::IsCaptureMouse() {
  if (!HandleAllocated()) return false;
  // The capture counts as the editor's when the window that holds it is its own or lies inside it,
  // so a drag that began in the inner edit is included.
  const win::HWND capture = win::GetCapture();
  return capture && core::IsChildEx(Handle(), capture);
}

bool TcxCustomEditContainer::PtInCaller(const TPoint& P) { return [&] { const TRect r = BoundsRect(); return gdi::PtInRect(&r, P) != 0; }(); }

void TcxCustomEditContainer::MouseEnter(ui::TControl* AControl) {
  // The inner edit covers part of the container, so entering it is reported as entering the
  // container itself.
  lookandfeel::TcxContainer::MouseEnter(AControl == InnerControl() ? this : AControl);
}

void TcxCustomEditContainer::MouseLeave(ui::TControl* AControl) {
  // While mouse tracking runs, a leave notice is ignored. Moving from the frame into the inner
  // edit would otherwise count as leaving the control.
  if (IsMouseTracking()) return;
  lookandfeel::TcxContainer::MouseLeave(AControl == InnerControl() ? this : AControl);
}

// ---- TcxCustomEdit: construction ---------------------------------------------------------

TcxCustomEdit::TcxCustomEdit(rtl::TComponent* AOwner, bool AIsInplace)
    : TcxCustomEditContainer(AOwner), FIsInplace(AIsInplace), FAnchorX(INT_MAX), FAnchorY(INT_MAX) {
  // Both anchors start at INT_MAX, which DoSetSize and ChangeScale read as "no anchor known yet".
  SetControlStyle(ControlStyle() + ui::TControlStyleItem::csActionClient);
}

// The set-up waits until the constructors are done, because a call made in a base constructor does
// not reach the overrides of a derived class.
void TcxCustomEdit::AfterConstruction() {
  // The properties and the binding first: the container's styles and view
  // info are the properties' classes and read them.
  FChangeEventsCatcher = std::make_unique<TcxEditChangeEventsCatcher>(this);
  FProperties.reset(CreateProperties());
  FDataBinding.reset(rtl::Create<TcxEditDataBinding>(static_cast<IcxEditDataBindingClient*>(this)));
  // The base step comes before Initialize, which already needs the view info and the container's
  // styles.
  TcxCustomEditContainer::AfterConstruction();
  Initialize();
  if (HandleAllocated()) ShortRefreshContainer(false);
}

lookandfeel::TcxContainerViewInfo* TcxCustomEdit::CreateEditViewInfo(lookandfeel::TcxContainer* AOwner) {
  auto* edit = static_cast<TcxCustomEdit*>(AOwner);
  // The view info's class comes from the active properties, so it fits the kind of editor those
  // properties describe.
  TcxCustomEditViewInfo* result = edit->ActiveProperties()->CreateViewInfo();
  result->SetEdit(edit);
  return result;
}

lookandfeel::TcxContainerViewInfoClass TcxCustomEdit::GetViewInfoClass() { return &CreateEditViewInfo; }

void TcxCustomEdit::Initialize() {
  InitContentParams();
  SetControlStyle(ControlStyle() + ui::csCaptureMouse + ui::csSetCaption);
  SetTabStop(true);
  CreateInnerEdit();
  if (FInnerEdit) {
    // The inner edit gets its parent before it is made known to the container as the inner
    // control.
    InitializeInnerEdit();
    SetInnerControl(FInnerEdit);
  }
  // Copies and replicas of the control show it without its windows.
  SetControlStyle(ControlStyle() + ui::csReplicatable);
  // A standalone control sizes itself to its content. In place the host decides the size, and
  // SetEditAutoSize leaves the setting alone as well.
  FAutoSize = !FIsInplace;
  FCaptureButtonVisibleIndex = -1;
  FEditValue = rtl::Null();
  FLockValidate = 0;
  HookOwnProperties(true);
  // In a cell the editor asks for all ordinary keys and the arrows. Tab is added only when there
  // is no inner edit.
  if (FIsInplace) {
    SetKeys(Keys() + lookandfeel::TcxKey::kAll + lookandfeel::TcxKey::kArrows);
    if (!GetInnerEditClass()) SetKeys(Keys() + lookandfeel::TcxKey::kTab);
  }
  // The timer is created disabled and runs for one double-click interval. ActivateByMouse starts
  // it so that MouseDown can recognise a second click.
  FDblClickTimer.reset(core::cxCreateTimer(rtl::TNotifyEvent::bind<&TcxCustomEdit::DblClickTimerHandler>(this),
                                           static_cast<rtl::Cardinal>(core::GetDblClickInterval()), false));
  // A standalone control gets its defaults from its own binding. An in-place editor has them set
  // by its host, so nothing is assigned here.
  if (!FIsInplace) FProperties->SetIDefaultValuesProvider(FDataBinding->IDefaultValuesProvider());
  ViewInfo()->SetEdit(this);
  FIsJustCreated = true;
}

// Whatever could still call the editor goes first: the fade, the spell checker, the timer, the
// window procedure hook and the repository item.
TcxCustomEdit::~TcxCustomEdit() {
  if (lookandfeel::TdxFader* fader = lookandfeel::dxFader()) fader->Remove(this, true);
  if (core::IdxSpellChecker* checker = core::TdxSpellCheckerInstance::ISpellChecker()) checker->CheckFinish();
  FDblClickTimer.reset();
  UnlockInnerEditRepainting();
  if (FRepositoryItem) FRepositoryItem->RemoveListener(this);
  FRepositoryItem = nullptr;
  if (FProperties) {
    HookOwnProperties(false);
    // The defaults provider belongs to the binding, which is freed next. The properties must let
    // go of it first, or they would hold a dangling pointer until they are freed themselves.
    if (!FIsInplace) FProperties->SetIDefaultValuesProvider(nullptr);
  }
  FDataBinding.reset();
  FPrevModifiedList.clear();
  FProperties.reset();
  FChangeEventsCatcher.reset();
}

void TcxCustomEdit::CreateInnerEdit() {
  TcxInnerEditClass innerEditClass = GetInnerEditClass();
  if (!innerEditClass) return;
  FInnerEdit = innerEditClass(this);
  FInnerEdit->SetControlStyle(FInnerEdit->ControlStyle() + ui::TControlStyleItem::csReplicatable);
}

void TcxCustomEdit::InitializeInnerEdit() {
  FInnerEdit->SetParent(this);
  FInnerEdit->SetParentShowHint(false);
}

void TcxCustomEdit::AdjustInnerEditPosition() {
  if (!FInnerEdit) return;
  const TRect& r = ViewInfo()->InnerEditRect;
  // An empty rectangle means that the layout has no place for the inner edit yet, so it stays
  // where it is.
  if (gdi::IsRectEmpty(&r)) return;
  if (FInnerEdit->BoundsRect() != r) FInnerEdit->SetBoundsRect(r);
}

bool TcxCustomEdit::InnerControlMisplaced() {
  return IsEditClass() && InnerControl() && InnerControl()->BoundsRect() != ViewInfo()->InnerEditRect;
}

void TcxCustomEdit::LockInnerEditRepainting() {
  // Only one hook is set at a time. A second call while the link exists does nothing, so the hooks
  // do not stack up.
  if (!FInnerEdit || FInnerEditWindowProcLink) return;
  FInnerEditWindowProcLink = lookandfeel::cxWindowProcController()->Add(
      FInnerEdit, ui::TWndMethod::bind<&TcxCustomEdit::LockedInnerEditWindowProc>(this));
}

void TcxCustomEdit::UnlockInnerEditRepainting() {
  if (FInnerEditWindowProcLink) lookandfeel::cxWindowProcController()->Remove(FInnerEditWindowProcLink);
}

void TcxCustomEdit::LockedInnerEditWindowProc(ui::TMessage& Message) {
  FInnerEditWindowProcLink->DefaultProc(Message);
}

void TcxCustomEdit::CreateHandle() {
  TcxCustomEditContainer::CreateHandle();
  // A window created while the editor has the focus, as when its handle is made anew, passes the
  // focus on to the inner edit, where the typing goes.
  if (FInnerEdit && Focused() && FInnerEdit->CanFocus()) FInnerEdit->SetFocus();
}

void TcxCustomEdit::HookOwnProperties(bool AHook) {
  FProperties->OnPropertiesChanged =
      AHook ? rtl::TNotifyEvent::bind<&TcxCustomEdit::PropertiesChangedHandler>(this) : rtl::TNotifyEvent();
}

void TcxCustomEdit::InitContentParams() {
  // The content parameters are taken once from temporary view data. CreateViewData hands them to
  // each later view data of an in-place editor, so its text sits in the same place each time.
  std::unique_ptr<TcxCustomEditViewData> viewData(CreateViewData());
  FContentParams = viewData->EditContentParams;
  FIsContentParamsInitialized = true;
}

// The caller owns the result; the callers here put it straight into a unique_ptr. It is made anew
// for each calculation from the current style, state and window.
TcxCustomEditViewData* TcxCustomEdit::CreateViewData() {
  TcxCustomEditViewData* result = ActiveProperties()->CreateViewData(GetEditActiveStyle(), FIsInplace, false);
  result->SupportsTouchMode = FSupportsTouchMode;
  if (FIsInplace && FIsContentParamsInitialized) result->EditContentParams = FContentParams;
  if (FIsInplace) result->InplaceEditParams = FInplaceParams;
  // While changes of the properties are locked the view data is given no editor, so it works from
  // the properties and the values set here.
  result->SetEdit(PropertiesChangeLocked() ? nullptr : this);
  result->WindowHandle = HandleAllocated() ? Handle() : nullptr;
  InitializeViewData(result);
  return result;
}

void TcxCustomEdit::InitializeViewData(TcxCustomEditViewData* AViewData) {
  AViewData->Enabled = Enabled();
  AViewData->Focused = Focused();
  AViewData->IsDesigning = IsDesigning();
}

TcxCustomEditProperties* TcxCustomEdit::ActiveProperties() {
  // Callers should ask again instead of keeping the result: it changes with the repository item.
  // For an item, each call also points the shared properties at this editor's defaults, since
  // another editor on the same item may have pointed them at its own.
  if (!FRepositoryItem) return FProperties.get();
  TcxCustomEditProperties* result = FRepositoryItem->Properties();
  // An in-place editor answers with the defaults its host gave with its
  // properties (those of the cell's data: its field's characters, settings
  // and limits), a control with its binding's.
  IcxEditDefaultValuesProvider* own = FIsInplace ? FProperties->IDefaultValuesProvider() : nullptr;
  if (own)
    result->SetIDefaultValuesProvider(own);
  else if (FDataBinding)
    result->SetIDefaultValuesProvider(FDataBinding->IDefaultValuesProvider());
  return result;
}

// ---- value ------------------------------------------------------------------------------

void TcxCustomEdit::SetEditValue(const Variant& Value) {
  // While DoEditing runs its in-place event or puts the data into edit mode, a value that arrives
  // is dropped without an error. It would replace what the user is about to change.
  if (FEditValueChangingLockCount > 0) return;
  // The lock keeps Click quiet while the value is set, so a change made by code is not reported as
  // a user's click.
  LockClick(true);
  ScopeExit unlock([&] { LockClick(false); });
  if (!FIsUserAction || DoEditing()) InternalSetEditValue(Value, true);
}

void TcxCustomEdit::SetInternalEditValue(const Variant& Value) {
  if (FEditValueChangingLockCount > 0) return;
  if (!FIsUserAction || DoEditing()) InternalSetEditValue(Value, true);
}

void TcxCustomEdit::InternalSetEditValue(const Variant& Value, bool) {
  if (FIsUserAction && !DoEditing()) return;
  TcxCustomEditProperties* properties = ActiveProperties();
  bool changed = false;
  // If the properties cannot compare values, "changed" stays false and nothing is raised here.
  // DoChange raises OnEditValueChanged for those editors instead.
  if (properties->CanCompareEditValue()) changed = !cxEditVarEquals(Value, FEditValue);
  InternalStoreEditValue(Value);
  // The display is made from the stored value, so the value has to be in place first. The change
  // events come last and find both up to date.
  SynchronizeDisplayValue();
  // The same assignment means two things: made by the user it leaves work for validation and
  // posting, made by code it wipes the modified flags.
  if (FIsUserAction)
    SetModifiedAfterEnter(true);
  else
    SetModified(false);
  if (changed) {
    DoEditValueChanged();
    if (!ActiveProperties()->HasDisplayValue()) DoChange();
  }
}

Variant TcxCustomEdit::GetEditingValue() {
  // While the user is in the middle of an edit that is not validated yet, the answer comes from
  // what is being typed. In every other case it is the stored value.
  if (Focused() && !FIsEditValidated && FModifiedAfterEnter) return InternalGetEditingValue();
  return GetEditValue();
}

void TcxCustomEdit::PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) {
  ActiveProperties()->PrepareDisplayValue(AEditValue, ADisplayValue, AEditFocused);
}

void TcxCustomEdit::SetModified(bool Value) {
  FModified = Value;
  // Modified after entering implies modified. Clearing the wider flag therefore clears the
  // narrower one too.
  if (!Value) FModifiedAfterEnter = false;
}

void TcxCustomEdit::SetModifiedAfterEnter(bool Value) {
  FModifiedAfterEnter = Value;
  if (Value) {
    // A new user change makes the last validation worthless, so the next leave or Enter validates
    // again. Clearing the flag leaves FModified as it was.
    FIsEditValidated = false;
    FModified = true;
  }
}

// The flags go onto a stack, so saves may be nested. Each must be matched by one RestoreModified,
// which does nothing on an empty stack.
void TcxCustomEdit::SaveModified() { FPrevModifiedList.emplace_back(FModified, FModifiedAfterEnter); }

void TcxCustomEdit::RestoreModified() {
  if (FPrevModifiedList.empty()) return;
  FModified = FPrevModifiedList.back().first;
  FModifiedAfterEnter = FPrevModifiedList.back().second;
  FPrevModifiedList.pop_back();
}

void TcxCustomEdit::LockChangeEvents(bool ALock, bool AInvokeChangedOnUnlock) {
  FChangeEventsCatcher->Lock(ALock, AInvokeChangedOnUnlock);
}

void TcxCustomEdit::LockEditValueChanging(bool ALock) {
  // Locks are counted, so nested ones work. A surplus unlock is ignored and cannot make the count
  // negative.
  if (ALock)
    ++FEditValueChangingLockCount;
  else if (FEditValueChangingLockCount > 0)
    --FEditValueChangingLockCount;
}

void TcxCustomEdit::LockClick(bool ALock) {
  if (ALock)
    ++FClickLockCount;
  else if (FClickLockCount > 0)
    --FClickLockCount;
}

void TcxCustomEdit::SetPrevEditValue(const Variant& Value) {
  // While a failed validation brings the focus back, the value on hand is the rejected one. It
  // must not replace the value that ResetEditValue goes back to.
  if (FValidateErrorProcessing) return;
  FPrevEditValue = Value;
  FPrevValidationError = FValidationError;
}

bool TcxCustomEdit::IsOnChangeEventAssigned() {
  return FProperties->OnChange.assigned() || (FRepositoryItem && FRepositoryItem->Properties()->OnChange.assigned());
}

bool TcxCustomEdit::IsOnEditValueChangedEventAssigned() {
  return FProperties->OnEditValueChanged.assigned() ||
         (FRepositoryItem && FRepositoryItem->Properties()->OnEditValueChanged.assigned());
}

bool TcxCustomEdit::HasOnValidate() {
  return FProperties->OnValidate.assigned() ||
         (FRepositoryItem && FRepositoryItem->Properties()->OnValidate.assigned());
}

void TcxCustomEdit::DoOnValidate(Variant& ADisplayValue, String& AErrorText, bool& AError) {
  // A handler that freed this editor leaves no error to show on it.
  ui::TControlWatch watch(this);
  // The editor's own handler runs first. The repository item's handler then gets the text, message
  // and error flag as the first one left them, so it can overrule it.
  if (FProperties->OnValidate) FProperties->OnValidate(this, ADisplayValue, AErrorText, AError);
  if (!watch.Alive()) {
    AError = false;
    return;
  }
  if (FRepositoryItem && FRepositoryItem->Properties()->OnValidate)
    FRepositoryItem->Properties()->OnValidate(this, ADisplayValue, AErrorText, AError);
}

// The editor's own handler may free it before the repository item's is heard.
void TcxCustomEdit::DoOnChange() {
  ui::TControlWatch watch(this);
  core::dxCallNotify(FProperties->OnChange, this);
  if (watch.Alive() && FRepositoryItem) core::dxCallNotify(FRepositoryItem->Properties()->OnChange, this);
}

void TcxCustomEdit::DoOnEditValueChanged() {
  ui::TControlWatch watch(this);
  core::dxCallNotify(FProperties->OnEditValueChanged, this);
  if (watch.Alive() && FRepositoryItem) core::dxCallNotify(FRepositoryItem->Properties()->OnEditValueChanged, this);
}

void TcxCustomEdit::DoChange() {
  if (IsLoading() || IsDestroying()) return;
  if (IsOnChangeEventAssigned()) {
    // Under a lock the change is only noted. The catcher raises one OnChange when the last lock is
    // released.
    if (AreChangeEventsLocked()) {
      FChangeEventsCatcher->OnChangeEvent = true;
    } else if (FIsInplace) {
      // The handler of a cell's editor reads it as modified.
      SaveModified();
      ScopeExit restore([&] { RestoreModified(); });
      FModified = true;
      FModifiedAfterEnter = true;
      DoOnChange();
    } else {
      DoOnChange();
    }
  }
  TcxCustomEditProperties* properties = ActiveProperties();
  // Where values cannot be compared and there is no display value, every change counts as a change
  // of the edit value.
  if (!properties->HasDisplayValue() && !properties->CanCompareEditValue()) DoEditValueChanged();
}

void TcxCustomEdit::DoEditValueChanged() {
  // Without a handler nothing is noted under a lock either.
  if (IsLoading() || IsDestroying() || !IsOnEditValueChangedEventAssigned()) return;
  if (AreChangeEventsLocked()) {
    FChangeEventsCatcher->OnEditValueChangedEvent = true;
  } else if (FIsInplace) {
    SaveModified();
    ScopeExit restore([&] { RestoreModified(); });
    FModified = true;
    FModifiedAfterEnter = true;
    DoOnEditValueChanged();
  } else {
    DoOnEditValueChanged();
  }
}

void TcxCustomEdit::ChangeHandler(rtl::TObject*) {
  // A change of the content while the editor has the focus is taken as the user's and leads to
  // validation later. Without the focus it only marks the binding, unless the properties
  // themselves are causing it.
  if (Focused())
    SetModifiedAfterEnter(true);
  else if (!ActiveProperties()->IsChanging())
    FDataBinding->SetModified();
  DoChange();
}

// Gate for every change by the user. Once the binding is marked as modified it answers yes at
// once, so a standalone editor does not ask OnEditing again for each key. Otherwise the editor
// must be modifiable and the handler must agree.
bool TcxCustomEdit::DoEditing() {
  if (!InternalDoEditing()) return false;
  if (FDataBinding->GetModified()) return true;
  if (!CanModify()) return false;
  // OnEditing may free this editor, which then edits nothing.
  ui::TControlWatch watch(this);
  FEditModeSetting = true;
  ScopeExit done([&] {
    if (watch.Alive()) FEditModeSetting = false;
  });
  bool result = true;
  if (FIsInplace) {
    // Values set from inside the handler of an in-place editor are dropped. The handler may allow
    // or refuse the edit, but not replace the value on the way.
    LockEditValueChanging(true);
    ScopeExit unlock([&] {
      if (watch.Alive()) LockEditValueChanging(false);
    });
    if (OnEditing) OnEditing(this, result);
    return result && watch.Alive();
  }
  // The data is already being edited, so there is no mode to switch: it is enough to mark the
  // binding once the handler agrees.
  if (FDataBinding->GetEditing()) {
    if (OnEditing) OnEditing(this, result);
    if (!watch.Alive()) return false;
    if (result) FDataBinding->SetModified();
    return result;
  }
  if (OnEditing) OnEditing(this, result);
  if (!result || !watch.Alive()) return false;
  // Switching to edit mode can make the data send its current value to the editor. The lock drops
  // it, so the user's input is not overwritten.
  LockEditValueChanging(true);
  ScopeExit unlock([&] { LockEditValueChanging(false); });
  return FDataBinding->SetEditMode();
}

bool TcxCustomEdit::CanModify() {
  TcxCustomEditProperties* properties = ActiveProperties();
  if (FIsInplace) return properties->CanModify();
  // A read-only setting made explicitly on the properties decides alone. Only without one does the
  // data have a say, and with no provider the editor may be changed.
  if (properties->AssignedValues()->ReadOnly()) return !properties->ReadOnly();
  IcxEditDefaultValuesProvider* provider = FDataBinding->IDefaultValuesProvider();
  return !provider || (provider->DefaultCanModify() && provider->CanSetEditMode());
}

bool TcxCustomEdit::RealReadOnly() {
  return ActiveProperties()->ReadOnly() || (FDataBinding && FDataBinding->IsInnerControlHaveToBeReadOnly());
}

bool TcxCustomEdit::CanPostEditValue() { return !IsDesigning() && FDataBinding->CanPostEditorValue(); }

// ---- validation ---------------------------------------------------------------------------

Variant TcxCustomEdit::GetValueToValidate() {
  // An untouched value that is not null is validated from the stored value. Anything the user
  // changed, and a null value, is validated as the text on display.
  if (!FModifiedAfterEnter && !rtl::VarIsNull(FEditValue)) {
    Variant value;
    InternalGetValueToValidate(value);
    return value;
  }
  return Variant(GetDisplayValue().AsString());
}

void TcxCustomEdit::InternalGetValueToValidate(Variant& AValue) { AValue = Variant(rtl::VarToStr(FEditValue)); }

void TcxCustomEdit::InternalValidateDisplayValue(const Variant& ADisplayValue) {
  // The change of the value may free this editor.
  ui::TControlWatch watch(this);
  // Putting the validated text back into the editor would change the modified flags. They are
  // saved around it, since validating is not an edit.
  SaveModified();
  ScopeExit restore([&] {
    if (watch.Alive()) RestoreModified();
  });
  InternalSetDisplayValue(ADisplayValue);
}

void TcxCustomEdit::DoValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError) {
  TcxCustomEditProperties* properties = ActiveProperties();
  if (properties->CanValidate()) properties->ValidateDisplayValue(ADisplayValue, AErrorText, AError, this);
}

bool TcxCustomEdit::InternalValidateEdit(bool AForced) {
  return InternalValidateEdit(ActiveProperties()->ValidationOptions(), AForced);
}

bool TcxCustomEdit::InternalValidateEdit(TcxEditValidationOptions AValidationOptions, bool AForced) {
  // Nothing to do when the user changed nothing, when this content was already validated, or when
  // validation is locked. The answer is then true, so callers go on. AForced skips all three
  // tests.
  if (!AForced && (!FModifiedAfterEnter || FIsEditValidated || FLockValidate != 0)) return true;
  // OnValidate, OnEditing and the change of the value may free this editor:
  // a value with no editor left is no valid one.
  ui::TControlWatch watch(this);
  FIsEditValidating = true;
  ScopeExit validated([&] {
    if (watch.Alive()) FIsEditValidating = false;
  });
  const Variant valueToValidate = GetValueToValidate();
  // The handler works on a copy. The value as it was is kept to tell afterwards whether the
  // handler corrected it.
  Variant displayValue = valueToValidate;
  FValidationErrorText.clear();
  const bool prevValidationError = FValidationError;
  FValidationError = false;
  TcxCustomEditProperties* properties = ActiveProperties();
  // The options for this pass are placed in the properties, where a handler can reach them, and
  // are read back once the handlers are done.
  properties->SetInternalValidationOptions(AValidationOptions);
  {
    // Held here while the handlers run: the editor's own may go with it.
    String errorText;
    bool error = false;
    DoValidateDisplayValue(displayValue, errorText, error);
    if (!watch.Alive()) return false;
    FValidationErrorText = errorText;
    FValidationError = error;
  }
  // A handler may change the options for this pass.
  AValidationOptions = ActiveProperties()->InternalValidationOptions();
  // The error mark has to appear, change or disappear. The refresh is posted, so it runs after the
  // focus and value changes of this pass.
  if ((FValidationError != prevValidationError || FValidationError) && HandleAllocated())
    win::PostMessageW(Handle(), lookandfeel::DXM_CONTAINERSHORTREFRESH, 0, 0);
  const bool result = !FValidationError;
  if (FValidationError) {
    // The handler's corrected value goes into the control, also when the
    // error is raised.
    auto takeCorrected = [&] {
      if (rtl::VarToStr(valueToValidate) != rtl::VarToStr(displayValue)) {
        SetInternalDisplayValue(displayValue);
        if (Visible()) SelectAll();
        if (!IsEditClass()) UpdateDrawValue();
      }
    };
    try {
      // This call often does not return: it throws with a message or aborts silently. A forced
      // validation passes false and so is not aborted silently.
      HandleValidationError(FValidationErrorText, AValidationOptions, !AForced);
    } catch (...) {
      takeCorrected();
      throw;
    }
    takeCorrected();
  }
  // A value without an error is taken over, and so is a faulty one if the options let the user
  // leave with it. The method still returns false in that second case.
  if (!FValidationError || AValidationOptions.contains(TcxEditValidationOption::evoAllowLoseFocus)) {
    // An untouched value that the handler left alone is not set again, which avoids a needless
    // change of the editor.
    if (!FModifiedAfterEnter && rtl::VarType(displayValue) == rtl::VarType(valueToValidate) &&
        data::VarEquals(displayValue, valueToValidate))
      return result;
    // A user's action still needs leave to edit. If it is refused, the editor keeps its value and
    // the result of the validation stands.
    if (FIsUserAction && !DoEditing()) return result && watch.Alive();
    InternalValidateDisplayValue(displayValue);
    if (!watch.Alive()) return false;
    if (!FIsInplace && !Focused()) SetModifiedAfterEnter(false);
    // Further validations of the same content are skipped until the next change clears this mark.
    FIsEditValidated = true;
  }
  return result;
}

void TcxCustomEdit::HandleValidationError(const String& AErrorText, TcxEditValidationOptions AValidationOptions,
                                          bool ACanAbortExecution) {
  TcxCustomEditProperties* properties = ActiveProperties();
  // An error message that is going to be thrown overrides the permission to leave: the user is
  // then brought back to the editor even though the properties allow losing the focus.
  const bool allowLoseFocus =
      properties->ValidationOptions().contains(TcxEditValidationOption::evoAllowLoseFocus) &&
      !(!AErrorText.empty() && AValidationOptions.contains(TcxEditValidationOption::evoRaiseException));
  if (!CanFocus()) {
    // The focus cannot be brought back to a control that does not take it. Marking the content as
    // validated keeps the same error from being raised at each further attempt.
    FIsEditValidated = true;
  } else if (HandleAllocated() && win::IsWindowVisible(Handle())) {
    if (!Focused() && !allowLoseFocus) {
      {
        // While this flag is set, DoShowEdit, DoHideEdit, FocusChanged and SetPrevEditValue hold
        // back. Otherwise returning the focus would validate again and store the rejected value as
        // the previous one. It has to be off again before FocusChanged is called below.
        FValidateErrorProcessing = true;
        ScopeExit done([&] { FValidateErrorProcessing = false; });
        GetActiveControl()->SetFocus();
      }
      // The focus notices were held while it came back: the focus state
      // follows it now, or the next focus change would be taken for none.
      FocusChanged();
    }
    if (Focused()) SelectAll();
  }
  if (properties->BeepOnError()) win::MessageBeep(0);
  // An error with a text is thrown as such. Without one, rtl::Abort stops the running operation,
  // for example the change of focus, without a message.
  if (!AErrorText.empty() && AValidationOptions.contains(TcxEditValidationOption::evoRaiseException))
    throw EcxEditValidationError(AErrorText);
  if (ACanAbortExecution && !AValidationOptions.contains(TcxEditValidationOption::evoAllowLoseFocus)) rtl::Abort();
}

// ---- posting -------------------------------------------------------------------------------

void TcxCustomEdit::InternalPostEditValue(bool AValidateEdit) {
  if (AValidateEdit) {
    const bool userAction = FIsUserAction;
    // Validation before posting is not a user's action. With the flag off, InternalValidateEdit
    // does not ask DoEditing again.
    FIsUserAction = false;
    bool valid;
    {
      ScopeExit restore([&] { FIsUserAction = userAction; });
      valid = InternalValidateEdit(false);
    }
    if (!valid) return;
  }
  try {
    // BeforePosting and AfterPosting always form a pair once the first has returned: the guard
    // also runs when the posting throws.
    BeforePosting();
    ScopeExit posted([&] { AfterPosting(); });
    if (FIsInplace) {
      // In place the host stores the value in its handler, and after that nothing is pending. A
      // standalone editor writes to its binding, and only if the binding is marked as modified.
      if (OnPostEditValue) OnPostEditValue(this);
      SetModified(false);
    } else if (FDataBinding->GetModified()) {
      FDataBinding->SetStoredValue(GetEditValue());
    }
  } catch (...) {
    // If the error is not to be shown, posting ends here quietly. Otherwise the user is brought
    // back to the editor and the original exception goes on to the caller.
    if (!CanShowValidationErrorOnPostEditValue()) return;
    HandleValidationError(String(), ActiveProperties()->ValidationOptions(), false);
    throw;
  }
}

bool TcxCustomEdit::IsResetEditClass() {
  // Tells whether Escape has something to go back to: a data storage with its own value, or an
  // editor class that remembers the previous one.
  IcxEditDefaultValuesProvider* provider = ActiveProperties()->IDefaultValuesProvider();
  return (provider && provider->IsDataStorage()) || ActiveProperties()->IsResetEditClass();
}

void TcxCustomEdit::ResetEditValue() {
  if (!FModifiedAfterEnter || !ActiveProperties()->IsResetEditClass()) return;
  // Several steps below change the value. The lock gathers their events into one of each kind,
  // raised when the method ends.
  TcxChangeEventsLock unlock(this);
  FModifiedAfterEnter = false;
  IcxEditDefaultValuesProvider* provider = ActiveProperties()->IDefaultValuesProvider();
  // With a data storage the value comes from there. Without one it is the value that DoShowEdit
  // remembered when the editor was entered.
  if (provider && provider->IsDataStorage())
    SetInternalEditValue(FDataBinding->GetStoredValue());
  else
    SetInternalEditValue(FPrevEditValue);
  FValidationError = FPrevValidationError;
  if (HandleAllocated()) win::PostMessageW(Handle(), lookandfeel::DXM_CONTAINERSHORTREFRESH, 0, 0);
  // Sets only the wider flag: after a reset no entry of the user's is waiting for validation, but
  // the editor still counts as modified.
  SetModified(true);
  SelectAll();
  if (ActiveProperties()->ImmediatePost() && CanPostEditValue()) InternalPostEditValue(false);
}

void TcxCustomEdit::PropertiesChanged(TcxCustomEditProperties* AProperties) {
  // New properties may judge the same text differently, so the earlier validation no longer
  // counts.
  FIsEditValidated = false;
  // An editor that has become read-only must not validate and post an entry that began before.
  if (FModifiedAfterEnter && RealReadOnly()) SetModifiedAfterEnter(false);
  // Transparency is only switched on here. Properties that are not transparent leave the control's
  // own setting as it is.
  if (ActiveProperties()->Transparent()) SetTransparent(true);
  // Anchors just read from a form stream hold until the first size change.
  if (!FIsFirstSetSize) CalculateAnchors();
  ShortRefreshContainer(false);
}

// ---- repository item -------------------------------------------------------------------------

bool TcxCustomEdit::IsRepositoryItemAcceptable(TcxEditRepositoryItem* AItem) {
  return !AItem || AItem->ArePropertiesCompatible(GetPropertiesClass());
}

void TcxCustomEdit::Published(rtl::PropTable<TcxCustomEdit>& p) {
  p.Event("PropertiesEvents", &TcxCustomEdit::PropertiesEvents, &TcxCustomEdit::SetPropertiesEvents);
  p.Bool("AutoSize", &TcxCustomEdit::AutoSize, &TcxCustomEdit::SetEditAutoSize).Default(true);
}

void TcxCustomEdit::SetRepositoryItem(TcxEditRepositoryItem* Value) {
  if (Value == FRepositoryItem) return;
  // The check comes before anything is changed, so a refused item leaves the present one in force.
  if (!IsRepositoryItemAcceptable(Value))
    throw EcxEditError(core::cxGetResourceString(&cxSEditInvalidRepositoryItem));
  RepositoryItemAssigning();
  if (FRepositoryItem) {
    // The old item must forget this editor before the pointer changes, or it would go on sending
    // notices to an editor that no longer uses it.
    FRepositoryItem->RemoveListener(this);
    FRepositoryItem->RemoveFreeNotification(this);
  }
  FRepositoryItem = Value;
  if (FRepositoryItem) {
    FRepositoryItem->AddListener(this);
    FRepositoryItem->FreeNotification(this);
    // An in-place editor keeps the defaults its host gave (see ActiveProperties).
    if (!FIsInplace) FProperties->SetIDefaultValuesProvider(nullptr);
    RepositoryItemListenerPropertiesChanged(FRepositoryItem);
    // With an item in charge, changes of the own properties have no effect on the editor, so their
    // hook is taken off. It returns when the item is removed.
    HookOwnProperties(false);
  } else {
    if (!IsLoading() && !IsDestroying()) HookOwnProperties(true);
    FProperties->SetIDefaultValuesProvider(FDataBinding->IDefaultValuesProvider());
  }
  RepositoryItemAssigned();
}

void TcxCustomEdit::RepositoryItemListenerItemRemoved(TcxEditRepositoryItem* AItem) {
  if (AItem != FRepositoryItem) return;
  // The pointer is dropped without signing off from the item, because the item itself is sending
  // this notice. The notification of its release then finds no match and does nothing.
  FRepositoryItem = nullptr;
  if (!IsDestroying()) {
    // Back to the own properties, with their change hook and provider.
    HookOwnProperties(true);
    FProperties->SetIDefaultValuesProvider(FDataBinding->IDefaultValuesProvider());
    PropertiesChanged(FProperties.get());
  }
}

void TcxCustomEdit::RepositoryItemListenerPropertiesChanged(TcxEditRepositoryItem* AItem) {
  if (IsLoading() || IsDestroying()) return;
  PropertiesChanged(AItem->Properties());
}

void TcxCustomEdit::Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) {
  TcxCustomEditContainer::Notification(AComponent, Operation);
  // Covers an item that is freed while still assigned: the editor goes back to its own properties
  // in the usual way.
  if (Operation == rtl::TOperation::opRemove && AComponent == FRepositoryItem) SetRepositoryItem(nullptr);
}

// ---- activation -------------------------------------------------------------------------------

void TcxCustomEdit::Activate(TcxCustomEditData*& AEditData, bool ANeedSetFocus) {
  // The data object is created on first use and returned through the reference, so the caller can
  // keep it and hand it in again at the next activation.
  if (!AEditData && GetEditDataClass()) AEditData = GetEditDataClass()(this);
  FEditData = AEditData;
  // Data marked by Clear while it was not in use is brought back to its starting state before the
  // editor works with it.
  if (FEditData && FEditData->Cleared()) {
    InitializeEditData();
    FEditData->SetCleared(false);
  }
  // Showing, entering and the focus change each ask for a refresh: one does.
  LockContainerRefresh(true);
  try {
    SetVisible(true);
    SynchronizeDisplayValue();
    // Showing the value is not an edit, so the flags it may have set are cleared before the editor
    // takes the focus.
    SetModified(false);
    if (HandleAllocated() && CanFocus() && ANeedSetFocus) DoSetFocusWhenActivate();
  } catch (...) {
    LockContainerRefresh(false);
    throw;
  }
  LockContainerRefresh(false);
}

void TcxCustomEdit::DoSetFocusWhenActivate() {
  SetFocus();
  if (ActiveProperties()->AutoSelect()) SelectAll();
}

void TcxCustomEdit::ActivateByKey(rtl::Char AKey, TcxCustomEditData*& AEditData) {
  // The hook on the inner edit covers the whole activation and the key that follows, and it is
  // removed on every way out.
  LockInnerEditRepainting();
  ScopeExit unlock([&] { UnlockInnerEditRepainting(); });
  Activate(AEditData, true);
  if (SendActivationKey(AKey)) {
    // KeyPress swallows the next character while this flag is set. It must be off, or the key that
    // opened the editor would be lost.
    FIsKeyPressHandled = false;
    SendKeyPress(this, AKey);
  }
}

void TcxCustomEdit::ActivateByMouse(ui::TShiftState AShift, int X, int Y, TcxCustomEditData*& AEditData) {
  Activate(AEditData, FNeedFocusOnClick);
  // The point comes in the parent's coordinates and has to reach the editor in its own, so it goes
  // by way of the screen. Without a parent it is taken as a screen point already.
  TPoint p{X, Y};
  if (Parent()) p = Parent()->ClientToScreen(p);
  p = ScreenToClient(p);
  if (AShift.contains(ui::ssLeft)) {
    // The click that opened the editor is replayed on it: a move first, so that the part under the
    // mouse is known, then the press.
    SendMouseEvent(this, win::WM_MOUSEMOVE, {}, p);
    SendMouseEvent(this, win::WM_LBUTTONDOWN, AShift, p);
    // The real button may be up again by now. No release message would then follow to end the
    // capture the press has taken, so it is given up here.
    if (HandleAllocated() && win::GetCapture() == Handle() && win::GetKeyState(win::VK_LBUTTON) >= 0)
      win::ReleaseCapture();
  } else {
    SendMouseEvent(this, win::WM_LBUTTONUP, AShift, p);
  }
  FDblClickTimer->SetEnabled(true);
}

void TcxCustomEdit::DoClearEditData(TcxCustomEditData* AEditData) {
  if (AEditData != FEditData || !AEditData->Cleared()) return;
  InitializeEditData();
  AEditData->SetCleared(false);
}

bool TcxCustomEdit::IsDblClickTimerActive() const { return FDblClickTimer && FDblClickTimer->Enabled(); }

void TcxCustomEdit::DblClickTimerHandler(rtl::TObject*) { FDblClickTimer->SetEnabled(false); }

bool TcxCustomEdit::Deactivate() {
  FDblClickTimer->SetEnabled(false);
  // Leaving is not an action of the user's on the value, so the validation does not ask DoEditing.
  // The flag is not put back afterwards.
  FIsUserAction = false;
  // On false the entry was refused and the caller should not treat the editor as closed. The
  // validation may also leave by an exception.
  const bool result = InternalValidateEdit(false);
  if (result) {
    SynchronizeDisplayValue();
    FIsEditValidated = true;
  }
  return result;
}

// ---- keys ---------------------------------------------------------------------------------------

bool TcxCustomEdit::IsDefaultButtonKey(ui::TShortCut AShortCut) {
  // A zero shortcut never matches; otherwise an editor without a click key would take unassigned
  // keys as button clicks.
  if (AShortCut == 0 || AShortCut != ActiveProperties()->ClickKey()) return false;
  const int index = GetDefaultButtonVisibleIndex();
  if (index == -1) return false;
  int visible = -1;
  TcxCustomEditButtons* buttons = ActiveProperties()->Buttons();
  // The default button is known by its place among the visible ones, so hidden buttons are skipped
  // in the count. A disabled default button does not answer its key.
  for (int i = 0; i < buttons->Count(); ++i)
    if (buttons->Items(i)->Visible() && ++visible == index) return buttons->Items(i)->Enabled();
  return false;
}

bool TcxCustomEdit::IsEditorKey(rtl::Word Key, ui::TShiftState Shift) {
  return IsDefaultButtonKey(ui::ShortCut(Key, Shift));
}

bool TcxCustomEdit::IsSpecialKey(rtl::Word Key, ui::TShiftState Shift) {
  const ui::TShortCut shortCut = ui::ShortCut(Key, Shift);
  return (shortCut != 0 && shortCut == ActiveProperties()->ClearKey()) || IsDefaultButtonKey(shortCut);
}

// A key handler, or the change it makes heard, may free this editor: the key
// is then taken and nothing of the editor is read any more.
void TcxCustomEdit::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  ui::TControlWatch watch(this);
  FIsKeyPressHandled = false;
  // The click key skips the base handling, and with it the user's key events, and goes directly to
  // DoEditKeyDown.
  if (!IsEditorKey(Key, Shift)) TcxCustomEditContainer::KeyDown(Key, Shift);
  if (Key != 0 && watch.Alive()) DoEditKeyDown(Key, Shift);
  if (!watch.Alive()) {
    Key = 0;
    return;
  }
  if (Key != 0)
    if (core::IdxSpellChecker* checker = core::TdxSpellCheckerInstance::ISpellChecker()) checker->KeyDown(Key, Shift);
  if (Key != 0 && NeedsInvokeAfterKeyDown(Key, Shift)) DoAfterKeyDown(Key, Shift);
}

void TcxCustomEdit::DoAfterKeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  if (OnAfterKeyDown) OnAfterKeyDown(this, Key, Shift);
}

void TcxCustomEdit::DoEditKeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  if (Key == 0) return;
  TcxCustomEditProperties* properties = ActiveProperties();
  const ui::TShortCut shortCut = ui::ShortCut(Key, Shift);
  if (shortCut != 0 && shortCut == properties->ClearKey()) {
    {
      TcxChangeEventsLock unlock(this);
      const bool userAction = FIsUserAction;
      // The clear key counts as the user's action, so it needs leave to edit and sets the modified
      // flags like typing does.
      FIsUserAction = true;
      ScopeExit restore([&] { FIsUserAction = userAction; });
      SetInternalEditValue(GetClearValue());
      if (ActiveProperties()->ImmediatePost() && CanPostEditValue()) InternalPostEditValue(false);
      // The cleared value was set as a value, not typed as text, so there is nothing to validate
      // on leaving.
      FIsEditValidated = true;
    }
    Key = 0;
    return;
  }
  if (IsDefaultButtonKey(shortCut)) {
    // The character message of this key may already wait in the queue. It is removed, so that the
    // key that clicks the button does not also type into the editor.
    if (HandleAllocated()) lookandfeel::dxMessagesController()->KillMessages(Handle(), win::WM_CHAR, win::WM_CHAR);
    DefaultButtonClick();
    Key = 0;
    return;
  }
  if (!ValidateKeyDown(Key, Shift)) {
    // The edit was refused, but the host still hears the key before it is dropped.
    DoAfterKeyDown(Key, Shift);
    Key = 0;
    return;
  }
  switch (Key) {
    case win::VK_TAB:
      if (Focused() && !Shift.contains(ui::ssAlt) && !Shift.contains(ui::ssCtrl) &&
          !ActiveProperties()->InnerEditNeedsTabs()) {
        DoEditProcessTab(Shift);
        DoAfterKeyDown(Key, Shift);
        // OnAfterKeyDown may have taken the Tab itself. The focus moves on only if the key is
        // still there.
        if (Key != 0) {
          Key = 0;
          if (ui::TCustomForm* form = ui::GetParentForm(this))
            form->SelectNext(form->ActiveControl() ? form->ActiveControl() : this, !Shift.contains(ui::ssShift),
                             true);
          // If no other control took the focus it may rest on the outer window, where typing would
          // not reach the text. It is then handed to the inner edit.
          if (HandleAllocated() && win::GetFocus() == Handle() && InnerControl() && InnerControl()->CanFocus())
            InnerControl()->SetFocus();
        }
      }
      break;
    case win::VK_RETURN:
      if (ActiveProperties()->ValidateOnEnter()) {
        // The key is taken before the validation, since that may leave by an exception and Enter
        // must not be processed further.
        Key = 0;
        TcxChangeEventsLock unlock(this);
        if (InternalValidateEdit(false) && CanPostEditValue()) InternalPostEditValue(false);
      }
      break;
    case win::VK_ESCAPE:
      // The first Escape undoes the entry and is used up. With nothing to undo the key stays, so
      // the form or host can react to it.
      if (FModifiedAfterEnter && IsResetEditClass()) {
        {
          TcxChangeEventsLock unlock(this);
          FDataBinding->Reset();
          SetModified(true);
        }
        // Escape also produces a character message. The flag makes KeyPress drop it.
        FIsKeyPressHandled = true;
        Key = 0;
      }
      break;
    default:
      break;
  }
  // The base control keeps the navigation keys from its host, which hears
  // them through OnAfterKeyDown.
  if (Key >= win::VK_PRIOR && Key <= win::VK_DOWN && !WantNavigationKeys()) {
    DoAfterKeyDown(Key, Shift);
    Key = 0;
  }
}

bool TcxCustomEdit::ValidateKeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  // The order saves questions: DoEditing, which may call a handler, is asked only when nothing is
  // modified yet and the key could change the text.
  return FDataBinding->GetModified() || !CanKeyDownModifyEdit() || DoEditing();
}

void TcxCustomEdit::KeyPress(rtl::Char& Key) {
  if (FIsKeyPressHandled) {
    FIsKeyPressHandled = false;
    Key = 0;
    return;
  }
  ui::TControlWatch watch(this);
  TcxCustomEditContainer::KeyPress(Key);
  if (Key != 0 && watch.Alive()) DoEditKeyPress(Key);
  if (!watch.Alive()) {
    Key = 0;
    return;
  }
  if (Key != 0)
    if (core::IdxSpellChecker* checker = core::TdxSpellCheckerInstance::ISpellChecker()) checker->KeyPress(Key);
}

void TcxCustomEdit::DoEditKeyPress(rtl::Char& Key) { ValidateKeyPress(Key); }

bool TcxCustomEdit::ValidateKeyPress(rtl::Char& Key) {
  // Every key from a space on types a character into the box, an invisible
  // format mark (a right-to-left mark, a zero-width space) too.
  if (Key >= 0x20 && !IsValidChar(Key)) {
    Key = 0;
    win::MessageBeep(0);
    return false;
  }
  // The first character that would change the text has to get leave to edit. If it is refused, the
  // character is dropped without a beep.
  if (!FDataBinding->GetModified() && CanKeyPressModifyEdit() && !DoEditing()) Key = 0;
  return Key != 0;
}

bool TcxCustomEdit::IsValidChar(rtl::Char AChar) {
  IcxEditDefaultValuesProvider* provider = ActiveProperties()->IDefaultValuesProvider();
  // The data decides which characters fit. If its field has a handler that converts text to a
  // value, any character is let through, since only that handler knows what it accepts.
  return !provider || provider->IsValidChar(AChar) || provider->IsOnSetTextAssigned();
}

void TcxCustomEdit::KeyUp(rtl::Word& Key, ui::TShiftState Shift) {
  ui::TControlWatch watch(this);
  TcxCustomEditContainer::KeyUp(Key, Shift);
  if (!watch.Alive()) {
    Key = 0;
    return;
  }
  if (Key == 0) return;
  DoEditKeyUp(Key, Shift);
  if (!watch.Alive()) {
    Key = 0;
    return;
  }
  if (core::IdxSpellChecker* checker = core::TdxSpellCheckerInstance::ISpellChecker()) checker->KeyUp(Key, Shift);
}

bool TcxCustomEdit::WantsKey(rtl::Word Key) {
  // In a cell the editor takes Tab, Enter, Escape and the arrows itself.
  if (FIsInplace) return true;
  return TcxCustomEditContainer::WantsKey(Key);
}

bool TcxCustomEdit::HandleMouseWheel(ui::TShiftState Shift) {
  // An in-place editor leaves the wheel to its host for scrolling, unless its properties use the
  // wheel or Ctrl is held.
  return !FIsInplace || ActiveProperties()->UseMouseWheel() || Shift.contains(ui::ssCtrl);
}

// ---- buttons ----------------------------------------------------------------------------------

int TcxCustomEdit::GetDefaultButtonVisibleIndex() {
  TcxCustomEditButtons* buttons = ActiveProperties()->Buttons();
  int visible = -1;
  for (int i = 0; i < buttons->Count(); ++i) {
    // The result counts visible buttons only. If the first of three buttons is hidden and the
    // second is the default one, the result is 0, not 1.
    if (!buttons->Items(i)->Visible()) continue;
    ++visible;
    if (buttons->Items(i)->Default()) return visible;
  }
  return -1;
}

void TcxCustomEdit::DefaultButtonClick() {
  const int index = GetDefaultButtonVisibleIndex();
  if (index != -1) DoButtonClick(index);
}

void TcxCustomEdit::DoButtonClick(int AButtonVisibleIndex) {
  TcxCustomEditButtons* buttons = ActiveProperties()->Buttons();
  int visible = -1, index = -1;
  // Turns the place among the visible buttons into the index in the collection, which is what the
  // handlers receive. With button 0 of three hidden, visible place 1 becomes index 2.
  for (int i = 0; i < buttons->Count(); ++i)
    if (buttons->Items(i)->Visible() && ++visible == AButtonVisibleIndex) {
      index = i;
      break;
    }
  if (index == -1) return;
  // The action and each handler may free this editor.
  ui::TControlWatch watch(this);
  // The button's action runs first, then the editor's own handler, then the repository item's.
  if (ui::TBasicAction* action = buttons->Items(index)->Action()) action->Execute();
  if (!watch.Alive()) return;
  if (FProperties->OnButtonClick) FProperties->OnButtonClick(this, index);
  if (!watch.Alive()) return;
  if (FRepositoryItem && FRepositoryItem->Properties()->OnButtonClick)
    FRepositoryItem->Properties()->OnButtonClick(this, index);
}

int TcxCustomEdit::ButtonVisibleIndexAt(const TPoint& P) {
  TcxCustomEditViewInfo* viewInfo = ViewInfo();
  // The view info holds the visible buttons only, so the position found here is the visible index
  // that DoButtonClick expects.
  for (int i = 0; i < static_cast<int>(viewInfo->ButtonsInfo.size()); ++i)
    if (gdi::PtInRect(&viewInfo->ButtonsInfo[i]->Bounds, P)) return i;
  return -1;
}

bool TcxCustomEdit::CheckButtonShortCuts(rtl::Word AKey) {
  TcxCustomEditButtons* buttons = ActiveProperties()->Buttons();
  int visible = -1;
  for (int i = 0; i < buttons->Count(); ++i) {
    TcxCustomEditButton* button = buttons->Items(i);
    if (!button->Visible()) continue;
    ++visible;
    // Disabled buttons keep their place in the count but do not answer. If two captions share a
    // letter, the first enabled button gets the click.
    if (button->Enabled() && ui::IsAccel(AKey, button->Caption())) {
      DoButtonClick(visible);
      return true;
    }
  }
  return false;
}

void TcxCustomEdit::DoProcessEventsOnViewInfoChanging() {
  TcxCustomEditViewInfo* viewInfo = ViewInfo();
  const int pressed = viewInfo->PressedButton;
  // The button pressed before is no longer down: it gets its release, and a click only if it is
  // still the selected one. Dragging off a button before letting go therefore cancels the click.
  if (FLastPressedButton != -1 && pressed != FLastPressedButton) {
    const int last = FLastPressedButton;
    // Cleared before the handlers run, so a refresh they cause does not report the same release
    // again.
    FLastPressedButton = -1;
    DoButtonUp(last);
    // The click's handlers may free this editor.
    ui::TControlWatch watch(this);
    if (last == viewInfo->SelectedButton) DoButtonClick(last);
    if (!watch.Alive()) return;
  }
  // A newly pressed button is reported once. While it stays down, further calls find the same
  // index and do nothing.
  if (pressed != -1 && FLastPressedButton == -1) {
    FLastPressedButton = pressed;
    DoButtonDown(pressed);
  }
}

// ---- mouse --------------------------------------------------------------------------------------

void TcxCustomEdit::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  if (Button == ui::mbLeft && FDblClickTimer && FDblClickTimer->Enabled()) {
    // The click that activated the editor and this one make a double click.
    FDblClickTimer->SetEnabled(false);
    if (ButtonVisibleIndexAt(TPoint{X, Y}) == -1) DblClick();
  }
  TcxCustomEditContainer::MouseDown(Button, Shift, X, Y);
  // Tested after the base call, which may take the capture and set the button's state. The index
  // is remembered only for a button that really went down, and DoRefreshContainer drops it when
  // the capture ends.
  if (Button == ui::mbLeft && HandleAllocated() && win::GetCapture() == Handle()) {
    const int index = ButtonVisibleIndexAt(TPoint{X, Y});
    if (index != -1 && ViewInfo()->ButtonsInfo[index]->Data.State == TcxEditButtonState::ebsPressed)
      FCaptureButtonVisibleIndex = index;
  }
}

void TcxCustomEdit::Click() {
  // Setting a value locks Click, and a control being loaded reports clicks only if its class
  // allows it.
  if (IsDestroying() || FClickLockCount != 0) return;
  if (IsLoading() && !IsClickEnabledDuringLoading()) return;
  TcxCustomEditContainer::Click();
}

void TcxCustomEdit::DblClick() {
  const TPoint p = GetMouseCursorClientPos();
  // Two quick clicks on a button are two presses, not a double click of the editor, so the second
  // one is replayed as an ordinary press.
  if (ButtonVisibleIndexAt(p) != -1) {
    MouseDown(ui::mbLeft, ui::KeyboardStateToShiftState() + ui::ssLeft, p.x, p.y);
    Click();
    return;
  }
  TcxCustomEditContainer::DblClick();
}

bool TcxCustomEdit::CanFocusOnClick() { return TcxCustomEditContainer::CanFocusOnClick() && FNeedFocusOnClick; }

// ---- focus --------------------------------------------------------------------------------------

void TcxCustomEdit::DoEnter() {
  if (IsDestroying()) return;
  DoShowEdit();
  ShortRefreshContainer(false);
  if (core::IdxSpellChecker* checker = core::TdxSpellCheckerInstance::ISpellChecker())
    checker->CheckStart(InnerControl() ? InnerControl() : this);
}

void TcxCustomEdit::DoShowEdit() {
  SaveModified();
  // The steps of entering may touch the modified flags. The wider one returns to what it was,
  // while "modified after enter" starts out false, on the early return too.
  ScopeExit restore([&] {
    RestoreModified();
    FModifiedAfterEnter = false;
  });
  if (FValidateErrorProcessing) return;
  TcxCustomEditContainer::DoEnter();
  // The order is fixed: the binding refreshes first, then the value is remembered for a later
  // reset, and last the display is made from it.
  if (UpdateContentOnFocusChanging()) FDataBinding->UpdateDisplayValue();
  if (ActiveProperties()->IsResetEditClass()) SetPrevEditValue(GetEditValue());
  if (UpdateContentOnFocusChanging()) SynchronizeDisplayValue();
}

void TcxCustomEdit::DoExit() {
  const bool userAction = FIsUserAction;
  // Validation and posting on leaving are not the user's actions, so they do not ask for leave to
  // edit. The flag is put back only if the editor still exists.
  FIsUserAction = false;
  ui::TControlWatch watch(this);  // OnExit may free this editor
  ScopeExit restore([&] {
    if (watch.Alive()) FIsUserAction = userAction;
  });
  if (core::IdxSpellChecker* checker = core::TdxSpellCheckerInstance::ISpellChecker()) checker->CheckFinish();
  DoHideEdit(true);
}

void TcxCustomEdit::DoHideEdit(bool AExit) {
  // When a validation error pulls the focus back, the second loss of focus that results is ignored
  // here. Otherwise the same error would come up again.
  if (IsDestroying() || FValidateErrorProcessing) return;
  SaveModified();
  FIsHiding = true;
  // The posted value's handlers and OnExit may free this editor.
  ui::TControlWatch watch(this);
  try {
    {
      // The events of validating and posting are held together and raised at the end of this
      // block. A handler may free the editor at that point, hence the test right after it.
      TcxChangeEventsLock unlock(this);
      InternalValidateEdit(false);
      if (watch.Alive() && !FIsInplace && CanPostEditValue()) InternalPostEditValue(false);
    }
    if (!watch.Alive()) return;
    if (UpdateContentOnFocusChanging()) FDataBinding->UpdateDisplayValue();
    UpdateDrawValue();
    ShortRefreshContainer(false);
  } catch (...) {
    if (watch.Alive()) {
      // The editor stays in use when validation or posting throws. It must not be left marked as
      // hiding or with its flags changed.
      FIsHiding = false;
      RestoreModified();
    }
    throw;
  }
  RestoreModified();
  // The user's OnExit (a host's, say) may raise: the control is not hiding
  // any more either way.
  ScopeExit hidden([&] {
    if (!watch.Alive()) return;
    FModifiedAfterEnter = false;
    FIsHiding = false;
  });
  if (AExit) TcxCustomEditContainer::DoExit();
}

void TcxCustomEdit::FocusChanged() {
  if (IsDestroying() || FValidateErrorProcessing) return;
  // An editor in a window that is not active counts as not focused, so switching to another
  // program and back is seen as a change. Repeated notices with the same state are dropped.
  const bool state = Focused() && win::GetActiveWindow() != nullptr;
  if (state == FFocusState) return;
  FFocusState = state;
  TcxCustomEditContainer::FocusChanged();
  DoFocusChanged();
}

void TcxCustomEdit::DoFocusChanged() {
  UpdateDrawValue();
  ui::TCustomForm* form = ui::GetParentForm(this);
  // A modal form that has just closed with an accepting result does not wait for the editor to be
  // left in the normal way. The entry is validated here, and Cancel skips it.
  if (form && form->Modal() && !form->Visible() && form->ModalResult() != ui::mrNone &&
      form->ModalResult() != ui::mrCancel)
    InternalValidateEdit(false);
}

bool TcxCustomEdit::IsActiveControl() {
  if (Focused()) return true;
  ui::TCustomForm* form = ui::GetParentForm(this);
  // The form may name either the container or its inner edit as the active control; both mean this
  // editor.
  return form && (form->ActiveControl() == this || (InnerControl() && form->ActiveControl() == InnerControl()));
}

bool TcxCustomEdit::InternalFocused() {
  return !ActiveProperties()->IsEditValueConversionDependOnFocused() || Focused();
}

void TcxCustomEdit::GetTabOrderList(std::vector<ui::TWinControl*>& AList) {
  TcxCustomEditContainer::GetTabOrderList(AList);
  if (FIsInplace && Visible() && Parent())
    AList.erase(std::remove(AList.begin(), AList.end(), Parent()), AList.end());
}

// ---- messages ------------------------------------------------------------------------------------

void TcxCustomEdit::HandlePasteMessage() {
  TcxChangeEventsLock unlock(this);
  const bool userAction = FIsUserAction;
  // A paste is the user's doing, whether it came by key, menu or message, so the value change
  // passes through DoEditing.
  FIsUserAction = true;
  ScopeExit restore([&] { FIsUserAction = userAction; });
  PasteFromClipboard();
}

bool TcxCustomEdit::PasteKeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  // Only the plain combination Shift+Insert pastes. With Ctrl or Alt held as well, the key is left
  // alone.
  if (Key != win::VK_INSERT || !Shift.contains(ui::ssShift) || Shift.contains(ui::ssCtrl) ||
      Shift.contains(ui::ssAlt))
    return false;
  HandlePasteMessage();
  Key = 0;
  return true;
}

bool TcxCustomEdit::PasteKeyPress(rtl::Char& Key) {
  if (Key != 22) return false;  // Ctrl+V
  HandlePasteMessage();
  Key = 0;
  return true;
}

void TcxCustomEdit::WndProc(ui::TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_COPY:
      CopyToClipboard();
      return;
    case win::WM_CUT: {
      const bool userAction = FIsUserAction;
      FIsUserAction = true;
      ScopeExit restore([&] { FIsUserAction = userAction; });
      // A cut that may not change the value still copies the text.
      if (!ActiveProperties()->ReadOnly() && FDataBinding->GetIsDataAvailable())
        CutToClipboard();
      else
        CopyToClipboard();
      return;
    }
    case win::WM_PASTE:
      if (!ActiveProperties()->ReadOnly() && FDataBinding->GetIsDataAvailable()) HandlePasteMessage();
      return;
    case DXM_UPDATEEDITVALUE: {
      IcxEditDefaultValuesProvider* provider = ActiveProperties()->IDefaultValuesProvider();
      // The value is brought into the data as if the editor had been left: validated, posted and
      // refreshed, with the exit event raised. Editors without a data storage ignore the request.
      if (provider && provider->IsDataStorage()) DoHideEdit(true);
      return;
    }
    case ui::CM_HINTSHOW:
      CMHintShow(Message);
      return;
    case ui::CM_DIALOGCHAR:
      if (CheckButtonShortCuts(static_cast<rtl::Word>(Message.WParam))) {
        // A result of 1 ends the search for the control that owns the accelerator.
        Message.Result = 1;
        return;
      }
      break;
    case win::WM_GETDLGCODE:
      TcxCustomEditContainer::WndProc(Message);
      // The host must not get Tab, Enter or the arrows while a cell is being edited. The bits are
      // added to the base answer, which has to be worked out first.
      if (FIsInplace) Message.Result |= ui::DLGC_WANTALLKEYS | ui::DLGC_WANTARROWS | ui::DLGC_WANTTAB;
      return;
    default:
      break;
  }
  TcxCustomEditContainer::WndProc(Message);
}

bool TcxCustomEdit::DoInnerControlDefaultHandler(ui::TMessage& Message) {
  if (TcxCustomEditContainer::DoInnerControlDefaultHandler(Message)) return true;
  switch (Message.Msg) {
    case win::WM_CUT:
    case win::WM_PASTE: {
      const bool userAction = FIsUserAction;
      FIsUserAction = true;
      ScopeExit restore([&] { FIsUserAction = userAction; });
      if (Message.Msg == win::WM_CUT) {
        // The inner edit would cut or paste by itself without asking. The message is taken over
        // here, so that leave to edit comes first: a refused cut only copies, a refused paste does
        // nothing.
        if (DoEditing())
          CutToClipboard();
        else
          CopyToClipboard();
      } else if (DoEditing()) {
        HandlePasteMessage();
      }
      return true;
    }
    case win::WM_UNDO:
      // The undo itself is left to the inner control, hence the false. The call only puts the data
      // into edit mode beforehand.
      DoEditing();
      return false;
    default:
      return false;
  }
}

bool TcxCustomEdit::InnerControlMenuHandler(ui::TMessage& Message) {
  if (TcxCustomEditContainer::InnerControlMenuHandler(Message)) return true;
  if (Message.Msg != win::WM_CONTEXTMENU) return false;
  if (CanFocus()) SetFocus();
  // The menu request is passed on in the container's name, so its own popup menu opens and not the
  // inner control's.
  Message.Result = Perform(win::WM_CONTEXTMENU, HandleAllocated() ? win::WPARAM(Handle()) : 0, Message.LParam);
  return Message.Result != 0;
}

// ---- view info and painting ----------------------------------------------------------------------

void TcxCustomEdit::CalculateViewInfo(const TPoint& P, bool AIsMouseEvent) {
  // A standalone control marks its last failed validation (the view data
  // shows the mark when the options ask for it); in place a host does.
  TcxEditValidateInfo* errorData = ViewInfo()->ErrorData();
  if (!FIsInplace && FValidationError) {
    errorData->SetErrorType(TcxEditErrorType::eetError);
    errorData->SetErrorText(FValidationErrorText);
    core::TdxSmartImage* icon = ActiveProperties()->ErrorIcon();
    if (icon && !icon->Empty())
      errorData->SetErrorIcon(icon);
    else
      errorData->SetErrorIcon(cxEditErrorIcon());
  } else if (!FIsInplace) {
    errorData->Reset();
  }
  // Made after the error data is set, since the calculation reads it to lay out the error mark.
  std::unique_ptr<TcxCustomEditViewData> viewData(CreateViewData());
  const ui::TShiftState shift = ui::KeyboardStateToShiftState();
  lookandfeel::TcxMouseButton button = lookandfeel::TcxMouseButton::cxmbNone;
  if (shift.contains(ui::ssLeft)) button = lookandfeel::TcxMouseButton::cxmbLeft;
  // The hot state before and after the calculation is compared, so a fade starts only when it
  // changes and not with each mouse move.
  const bool wasHot = ViewInfo()->ContainerState.contains(lookandfeel::TcxContainerStateItem::csHotTrack);
  viewData->Calculate(ActiveCanvas(), TRect{0, 0, Width(), Height()}, P, button, shift, ViewInfo(), AIsMouseEvent);
  ViewInfo()->Bounds = TRect{0, 0, Width(), Height()};
  const bool hot = ViewInfo()->ContainerState.contains(lookandfeel::TcxContainerStateItem::csHotTrack);
  if (hot != wasHot)
    if (lookandfeel::TdxFader* fader = lookandfeel::dxFader()) {
      if (hot)
        fader->FadeIn(this);
      else
        fader->FadeOut(this);
    }
}

bool TcxCustomEdit::FadingCanFadeBackground() { return !FIsInplace && ViewInfo()->IsFadingAvailable(); }

void TcxCustomEdit::FadingGetBackgroundImages(ui::TBitmap*& ANormalImage, ui::TBitmap*& AHotImage) {
  const TRect bounds = ViewInfo()->Bounds;
  // Each picture is calculated into a view info of its own, so the one on screen is not disturbed.
  // The bitmap is created with new and handed out as a raw pointer: whoever receives it must free
  // it.
  auto render = [&](const TPoint& P) {
    std::unique_ptr<TcxCustomEditViewInfo> viewInfo(ActiveProperties()->CreateViewInfo());
    std::unique_ptr<TcxCustomEditViewData> viewData(CreateViewData());
    viewData->Calculate(ActiveCanvas(), bounds, P, lookandfeel::TcxMouseButton::cxmbNone, {}, viewInfo.get(), false);
    viewInfo->SetBackgroundColor(static_cast<TColor>(lookandfeel::TdxFadingHelper::CheckColor(viewInfo->BackgroundColor())));
    viewInfo->BorderColor = static_cast<TColor>(lookandfeel::TdxFadingHelper::CheckColor(viewInfo->BorderColor));
    auto* bitmap = new ui::TBitmap();
    bitmap->SetPixelFormat(ui::pf32bit);
    bitmap->SetSize(bounds.right - bounds.left, bounds.bottom - bounds.top);
    core::TcxCanvas canvas(bitmap->Canvas());
    // Moves the drawing origin so that the top left corner of the bounds falls on pixel 0, 0 of
    // the bitmap.
    canvas.SetWindowOrg(ui::TPoint{bounds.left, bounds.top});
    DrawCustomEditBackground(&canvas, viewInfo.get(), true);
    canvas.SetWindowOrg(ui::TPoint{0, 0});
    return bitmap;
  };
  // A mouse point outside the control gives the normal look and one in its centre the hot look;
  // nothing else differs between the two.
  ANormalImage = render(lookandfeel::cxInvisiblePoint);
  AHotImage = render(TPoint{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2});
}

void TcxCustomEdit::LockContainerRefresh(bool ALock) {
  if (ALock) {
    ++FContainerRefreshLockCount;
    return;
  }
  // Only the last unlock goes on, and it refreshes only if a refresh was really missed. A surplus
  // unlock returns at once.
  if (FContainerRefreshLockCount <= 0 || --FContainerRefreshLockCount > 0) return;
  // A hidden editor (one parked between uses) is brought up to date when it
  // shows again.
  if (!IsViewInfoCalculated() && Showing()) ShortRefreshContainer(false);
}

void TcxCustomEdit::SetName(const String& Value) {
  TcxCustomEditContainer::SetName(Value);
  FDataBinding->UpdateNotConnectedDBEditDisplayValue();
}

void TcxCustomEdit::RequestAlign() {
  TcxCustomEditContainer::RequestAlign();
  ShortRefreshContainer(false);
}

void TcxCustomEdit::InitiateAction() {
  TcxCustomEditContainer::InitiateAction();
  ActiveProperties()->InitiateActions();
}

bool TcxCustomEdit::ExecuteAction(ui::TBasicAction* Action) {
  return TcxCustomEditContainer::ExecuteAction(Action) || FDataBinding->ExecuteAction(Action);
}

bool TcxCustomEdit::UpdateAction(ui::TBasicAction* Action) {
  return TcxCustomEditContainer::UpdateAction(Action) || FDataBinding->UpdateAction(Action);
}

void TcxCustomEdit::CMShowingChanged(ui::TMessage& Message) {
  TcxCustomEditContainer::CMShowingChanged(Message);
  // A hidden editor may have skipped its measuring, so it is sized again as soon as it shows.
  if (Showing()) SetSize();
}

void TcxCustomEdit::CMHintShow(ui::TMessage& Message) {
  auto* info = reinterpret_cast<ui::THintInfo*>(Message.LParam);
  if (!info) return;
  const int part = ViewInfo()->GetPart(info->CursorPos);
  if (part == ecpNone) {
    // A result other than 0 keeps the hint from being shown.
    Message.Result = -1;
    return;
  }
  info->HintStr = core::GetShortHint(GetHintText(part));
  // The hint holds only for this part. When the mouse moves onto another button, the hint is asked
  // for again.
  info->CursorRect = ViewInfo()->GetPartRect(part);
  Message.Result = 0;
}

String TcxCustomEdit::GetHintText(int APart) {
  String text = ViewInfo()->GetHintText(APart);
  if (text.empty() && ShowHint()) text = GetHint();
  return text;
}

String TcxCustomEdit::GetStatusHint(const TPoint& APoint) {
  const int part = ViewInfo()->GetPart(APoint);
  const String text = part >= 0 ? ViewInfo()->GetHintText(part) : String();
  return text.empty() ? TcxCustomEditContainer::GetStatusHint(APoint) : text;
}

bool TcxCustomEdit::IsDoubleBufferedNeeded() {
  // A running fade repaints in quick succession, which would flicker without a buffer.
  lookandfeel::TdxFader* fader = lookandfeel::dxFader();
  return TcxCustomEditContainer::IsDoubleBufferedNeeded() || (fader && fader->Contains(this));
}

TRect TcxCustomEdit::GetBorderExtent() {
  const TRect& bounds = ViewInfo()->Bounds;
  const TRect& client = ViewInfo()->ClientRect;
  return TRect{client.left - bounds.left, client.top - bounds.top, bounds.right - client.right,
               bounds.bottom - client.bottom};
}

// The frame goes round the buttons as well as the text, so the window
// region made from these bounds keeps the buttons showing.
TRect TcxCustomEdit::GetShadowBounds() {
  const TRect& bounds = ViewInfo()->Bounds;
  const TRect& extent = ViewInfo()->BorderExtent;
  const TRect border{bounds.left + extent.left, bounds.top + extent.top, bounds.right - extent.right,
                     bounds.bottom - extent.bottom};
  const int w = ViewInfo()->BorderWidth;
  return lookandfeel::InflateRectByBorders(TRect{border.left - w, border.top - w, border.right + w, border.bottom + w},
                                           w, ViewInfo()->Edges);
}

bool TcxCustomEdit::CanRefreshContainer() {
  return FContainerRefreshLockCount == 0 && TcxCustomEditContainer::CanRefreshContainer();
}

void TcxCustomEdit::DoRefreshContainer(const TPoint& P, ui::TMouseButton AButton, ui::TShiftState AShift,
                                       bool AIsMouseEvent) {
  // The remembered button is meaningful only during a capture. It is dropped here in case the
  // release never reached the editor.
  if (!IsCaptureMouse()) FCaptureButtonVisibleIndex = -1;
  const bool pressed = AShift.contains(ui::ssLeft) || AShift.contains(ui::ssRight) || AShift.contains(ui::ssMiddle);
  // A left press is a mouse event to the buttons (they go down under it);
  // other presses and drags are not, and plain moves only with hot tracking.
  const bool leftPress = AButton == ui::mbLeft && AShift.contains(ui::ssLeft);
  const bool isMouseEvent = AIsMouseEvent && (leftPress || (!pressed && Style()->GetHotTrack()));
  // The view info as it was, to size, shape and repaint only what changed.
  // Assign copies no outline, so the outline is kept beside the copy.
  std::unique_ptr<TcxCustomEditViewInfo> last;
  TRect lastBounds, lastBorderRect;
  bool lastShadow = false;
  int lastBorderWidth = 0;
  // A refresh held back leaves the view info as the window last showed it,
  // which is what to compare with.
  if (FRegionWindow && FRegionWindow == Handle()) {
    last.reset(ActiveProperties()->CreateViewInfo());
    last->Assign(ViewInfo());
    lastBounds = ViewInfo()->Bounds;
    lastBorderRect = ViewInfo()->BorderRect;
    lastShadow = ViewInfo()->Shadow;
    lastBorderWidth = ViewInfo()->BorderWidth;
  }
  CalculateViewInfo(P, isMouseEvent);
  TcxCustomEditViewInfo* viewInfo = ViewInfo();
  // A standalone editor's styles follow the state the calculation before
  // found: a state that changed (focus, hot, enabled) is calculated again
  // after the sizing, with the style of the state it is in now. In place,
  // the host's styles do not go by the state.
  const bool restyled = !FIsInplace && last && last->ContainerState != viewInfo->ContainerState;
  // Decides between a full pass and a partial one. Any change of outline, button count, style
  // state or the inner edit's place calls for a new size, a new window region and a complete
  // repaint.
  bool reshaped = !last || restyled || lastBounds != viewInfo->Bounds ||
                  last->ClientRect != viewInfo->ClientRect ||
                  lastBorderRect != viewInfo->BorderRect || lastShadow != viewInfo->Shadow ||
                  lastBorderWidth != viewInfo->BorderWidth || InnerControlMisplaced() ||
                  last->ButtonCount() != viewInfo->ButtonCount();
  bool sized = false;
  if (!reshaped && CanAutoSize()) {
    // An auto-sized editor measures itself on every refresh; a measure that
    // leaves its size and the inner edit's place as they were leaves the
    // view info just calculated as it is, and only what changed repaints.
    const TRect before = BoundsRect();
    SetSize();
    sized = true;
    reshaped = BoundsRect() != before || InnerControlMisplaced();
  }
  if (reshaped) {
    // The size is set once per refresh: if it was already measured above, it is not measured
    // again. The view info is then recalculated, because the first result belongs to the old size.
    if (!sized) SetSize();
    CalculateViewInfo(P, isMouseEvent);
    AdjustInnerControl();
    UpdateWindowRegion();
    FRegionWindow = Handle();
    InvalidateRect(viewInfo->Bounds, false);
  } else {
    AdjustInnerControl();
    // Compares the old view info with the new one and repaints only the differences, leaving the
    // inner control's area alone.
    viewInfo->Repaint(this, InnerControl() ? InnerControl()->BoundsRect() : TRect{}, last.get());
  }
  // While the editor is hot the mouse is tracked, so that leaving it is noticed even when no leave
  // message arrives.
  if (viewInfo->ContainerState.contains(lookandfeel::TcxContainerStateItem::csHotTrack))
    lookandfeel::BeginMouseTracking(this, GetVisibleBounds(), static_cast<lookandfeel::IcxMouseTrackingCaller*>(this));
}

lookandfeel::TcxContainerStyleValues TcxCustomEdit::InternalGetNotPublishedStyleValues() {
  return lookandfeel::TcxContainerStyleValues::FromBits(0xFC00);
}

lookandfeel::TcxEditStateColorKind TcxCustomEdit::GetEditStateColorKind() {
  const lookandfeel::TcxEditStateColorKind kind = TcxCustomEditContainer::GetEditStateColorKind();
  // The container may ask for this before AfterConstruction has made the properties, hence the
  // null test. Disabled takes precedence over read-only.
  if (FProperties && ActiveProperties()->ReadOnly() && kind != lookandfeel::TcxEditStateColorKind::esckDisabled)
    return lookandfeel::TcxEditStateColorKind::esckReadOnly;
  return kind;
}

void TcxCustomEdit::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  // A transparent control must not claim to paint its whole area, so the opaque style and the
  // parent background style are swapped for each other.
  if (Value)
    SetControlStyle(ControlStyle() - ui::csOpaque + ui::csParentBackground);
  else
    SetControlStyle(ControlStyle() + ui::csOpaque - ui::csParentBackground);
  ShortRefreshContainer(false);
}

// ---- size -------------------------------------------------------------------------------------------

bool TcxCustomEdit::CanAutoWidth() {
  return ActiveProperties()->ButtonsViewStyle() == TcxEditButtonsViewStyle::bvsButtonsAutoWidth;
}

bool TcxCustomEdit::IsAutoHeight() { return CanAutoSize() && CanAutoHeight() && FAutoHeight; }

bool TcxCustomEdit::IsAutoWidth() {
  const ui::TAlign align = Align();
  // With these alignments the parent or the host sets the width, and an automatic width would work
  // against it.
  return CanAutoSize() && CanAutoWidth() && FAutoWidth && align != ui::alTop && align != ui::alBottom &&
         align != ui::alClient && align != ui::alCustom;
}

void TcxCustomEdit::SetEditAutoSize(bool Value) {
  if (FIsInplace || FAutoSize == Value) return;
  FAutoSize = Value;
  DoAutoSizeChanged();
  if (Value) {
    // Measuring needs a window: without one DoSetSize leaves the size to the base class. The
    // window is therefore made first, if the parent allows it.
    CheckHandle();
    SetSize();
    ShortRefreshContainer(false);
  }
}

void TcxCustomEdit::SetAutoHeight(bool Value) {
  if (FAutoHeight == Value) return;
  FAutoHeight = Value;
  if (Value) {
    CheckHandle();
    SetSize();
    ShortRefreshContainer(false);
  }
}

void TcxCustomEdit::SetAutoWidth(bool Value) {
  if (FAutoWidth == Value) return;
  FAutoWidth = Value;
  if (Value) {
    CheckHandle();
    SetSize();
    ShortRefreshContainer(false);
  }
}

void TcxCustomEdit::PopulateSizeProperties(TcxEditSizeProperties& AEditSizeProperties) {
  AEditSizeProperties = TcxEditSizeProperties{};
  AEditSizeProperties.MaxLineCount = 1;
  // With only the width automatic, the text is measured against a very large limit, so that it is
  // not cut to the present width. Otherwise the present width is the limit.
  AEditSizeProperties.Width = IsAutoWidth() && !IsAutoHeight() ? 32000 : Width();
}

void TcxCustomEdit::InternalCanResize(int& AWidth, int& AHeight) {
  if (!CanAutoSize()) return;
  TcxEditSizeProperties sizeProperties;
  PopulateSizeProperties(sizeProperties);
  sizeProperties.Height = AHeight;
  // Unless the width alone is automatic, the width being asked for replaces the current one, so
  // the height is worked out for the width the control is about to get.
  if (!(IsAutoWidth() && !IsAutoHeight())) sizeProperties.Width = AWidth;
  std::unique_ptr<TcxCustomEditViewData> viewData(CreateViewData());
  const ui::TSize size = viewData->GetEditSize(ActiveCanvas(), GetEditValue(), sizeProperties);
  if (IsAutoWidth()) AWidth = size.cx;
  const ui::TAlign align = Align();
  // For these alignments the height comes from the parent and stays as requested.
  if (FAutoHeight && align != ui::alLeft && align != ui::alRight && align != ui::alClient && align != ui::alCustom)
    AHeight = size.cy;
}

// Any size set from outside becomes the auto size before it is applied.
bool TcxCustomEdit::CanResize(int& NewWidth, int& NewHeight) {
  const bool result = TcxCustomEditContainer::CanResize(NewWidth, NewHeight);
  if (result && !IsLoading()) InternalCanResize(NewWidth, NewHeight);
  return result;
}

// Turns the anchor back into a left edge for a new width, as the reverse of CalculateAnchors.
// Centred, with the left edge at 10 and a width of 101, the anchor is 10 + 50 + 1 = 61; a width of
// 121 then gives 61 - 60 - 1 = 0, so the control grows equally to both sides. Otherwise the right
// edge stays put.
int TcxCustomEdit::AnchorLeft(int AWidth) {
  if (ActiveProperties()->Alignment()->Horz() == TAlignment::taCenter)
    return FAnchorX - AWidth / 2 - (AWidth % 2 != 0 ? 1 : 0);
  return FAnchorX - AWidth;
}

int TcxCustomEdit::AnchorTop(int AHeight) {
  if (ActiveProperties()->Alignment()->Vert() == TcxEditVertAlignment::taVCenter)
    return FAnchorY - AHeight / 2 - (AHeight % 2 != 0 ? 1 : 0);
  return FAnchorY - AHeight;
}

void TcxCustomEdit::DoSetSize() {
  if (!HandleAllocated() || IsDestroying()) {
    TcxCustomEditContainer::DoSetSize();
    return;
  }
  int w = Width(), h = Height();
  InternalCanResize(w, h);
  int left = Left(), top = Top();
  if (UseAnchors() && IsAutoWidth() && !IsAutoHeight()) {
    // The anchors are taken from the present position before the new size is applied, or the
    // control would drift. The first sizing after loading skips this and uses the anchors read
    // from the form.
    if (!FIsFirstSetSize) CalculateAnchors();
    FIsFirstSetSize = false;
    if (UseAnchorX() && FAnchorX != INT_MAX) left = AnchorLeft(w);
    if (UseAnchorY() && FAnchorY != INT_MAX) top = AnchorTop(h);
  }
  SetBounds(left, top, w, h);
  AdjustInnerEditPosition();
}

void TcxCustomEdit::CalculateAnchors() {
  // While the form is being read the position and size are not final, and anchors taken from them
  // would be wrong.
  if (IsLoading() || ComponentState().contains(rtl::TComponentStateItem::csReading)) return;
  // The extra pixel for odd sizes is the same one that AnchorLeft takes off again, so a size that
  // does not change gives back the same position.
  if (UseAnchorX()) {
    const int w = Width();
    FAnchorX = ActiveProperties()->Alignment()->Horz() == TAlignment::taCenter
                   ? Left() + w / 2 + (w % 2 != 0 ? 1 : 0)
                   : Left() + w;
  }
  if (UseAnchorY()) {
    const int h = Height();
    FAnchorY = ActiveProperties()->Alignment()->Vert() == TcxEditVertAlignment::taVCenter
                   ? Top() + h / 2 + (h % 2 != 0 ? 1 : 0)
                   : Top() + h;
  }
}

void TcxCustomEdit::ChangeScale(int M, int D) {
  if (M != D && (!IsLoading() || FAnchorScalingFlags != 0)) {
    // During loading only an anchor that was really read from the form is scaled, as its flag
    // tells: 1 for X, 2 for Y. From 96 to 120 units an anchor of 200 becomes 250.
    if ((FAnchorScalingFlags & 1) && FAnchorX != INT_MAX) FAnchorX = rtl::MulDiv(FAnchorX, M, D);
    if ((FAnchorScalingFlags & 2) && FAnchorY != INT_MAX) FAnchorY = rtl::MulDiv(FAnchorY, M, D);
  }
  // Cleared after use, so the same anchors are not scaled a second time.
  FAnchorScalingFlags = 0;
  TcxCustomEditContainer::ChangeScale(M, D);
}

int TcxCustomEdit::GetHeight() {
  // An automatic height is known only once the control has a window, so one is requested before
  // the height is read.
  CheckHandle();
  return Height();
}

void TcxCustomEdit::CheckHandle() {
  if (FHandleAllocating || HandleAllocated() || IsDestroying()) return;
  ui::TWinControl* parent = Parent();
  while (parent && parent->Parent()) parent = parent->Parent();
  // The outermost parent must already have a window or be a form. Asking for a handle under any
  // other parent could fail.
  if (!parent || (!parent->HandleAllocated() && !dynamic_cast<ui::TCustomForm*>(parent))) return;
  // Creating the window sizes the editor, which can lead back here. The flag stops the second
  // request.
  FHandleAllocating = true;
  ScopeExit done([&] { FHandleAllocating = false; });
  HandleNeeded();
}

void TcxCustomEdit::DefineProperties(rtl::TFiler* Filer) {
  TcxCustomEditContainer::DefineProperties(Filer);
  auto* ancestor = dynamic_cast<TcxCustomEdit*>(Filer->Ancestor());
  // A height the editor works out itself is not written to the form, nor is one equal to the
  // inherited form's.
  const bool heightStored = !CanAutoSize() && (!ancestor || ancestor->Height() != Height());
  const bool widthStored =
      !(CanAutoSize() && CanAutoWidth() && !CanAutoHeight()) && (!ancestor || ancestor->Width() != Width());
  Filer->DefineProperty(
      u"Height", [this](rtl::TReader* AReader) { SetHeight(AReader->ReadInteger()); },
      [this](rtl::TWriter* AWriter) { AWriter->WriteInteger(GetHeight()); }, heightStored);
  Filer->DefineProperty(
      u"Width", [this](rtl::TReader* AReader) { SetWidth(AReader->ReadInteger()); },
      [this](rtl::TWriter* AWriter) { AWriter->WriteInteger(Width()); }, widthStored);
  Filer->DefineProperty(
      u"AnchorX",
      [this](rtl::TReader* AReader) {
        FAnchorX = AReader->ReadInteger();
        // Remembers that this anchor came from the form, so ChangeScale scales it even while
        // loading.
        FAnchorScalingFlags |= 1;
      },
      [this](rtl::TWriter* AWriter) {
        // The anchor is brought up to date first, since the control may have been moved since the
        // last sizing.
        CalculateAnchors();
        AWriter->WriteInteger(FAnchorX);
      },
      UseAnchorX());
  Filer->DefineProperty(
      u"AnchorY",
      [this](rtl::TReader* AReader) {
        FAnchorY = AReader->ReadInteger();
        FAnchorScalingFlags |= 2;
      },
      [this](rtl::TWriter* AWriter) {
        CalculateAnchors();
        AWriter->WriteInteger(FAnchorY);
      },
      UseAnchorY());
}

// ---- component plumbing ----------------------------------------------------------------------------

void TcxCustomEdit::Loaded() {
  // Set before the base class finishes loading, so that a sizing done there already keeps the
  // anchors that were read.
  FIsFirstSetSize = true;
  TcxCustomEditContainer::Loaded();
  LockChangeEvents(true);
  LockClick(true);
  {
    ScopeExit unlock([&] {
      LockClick(false);
      // What the loading changed is not news to anyone.
      LockChangeEvents(false, false);
    });
    FDataBinding->UpdateNotConnectedDBEditDisplayValue();
    ShortRefreshContainer(false);
    // ReadState took the hook off, so that each property read does not refresh the editor. It
    // returns here, unless a repository item supplies the properties; the one call below makes up
    // for the changes missed.
    if (!FRepositoryItem) HookOwnProperties(true);
    PropertiesChanged(ActiveProperties());
    // Cleared so that the style change right after sets the shadow from the finished style and not
    // against an old value.
    ViewInfo()->Shadow = false;
    ContainerStyleChanged(Style());
  }
}

void TcxCustomEdit::ReadState(rtl::TReader* Reader) {
  HookOwnProperties(false);
  TcxCustomEditContainer::ReadState(Reader);
}

void TcxCustomEdit::SetParent(ui::TWinControl* AParent) {
  // The first parent completes the creation: the display and the properties are applied once,
  // before the base class attaches the control. Later changes of parent skip this.
  if (AParent && FIsJustCreated) {
    FIsJustCreated = false;
    FDataBinding->UpdateNotConnectedDBEditDisplayValue();
    PropertiesChanged(FProperties.get());
    FDataBinding->UpdateDisplayValue();
  }
  TcxCustomEditContainer::SetParent(AParent);
}

}  // namespace editors

namespace editors {

TcxCustomEditClass TcxCustomEditProperties::GetContainerClass() { return cxEditClassOf<TcxCustomEdit>(); }

namespace {

std::vector<std::pair<const rtl::ClassInfo*, TcxCustomEditClass>>& customEditContainerClasses() {
  // A static inside the function is created at the first call, so classes can register from other
  // units' start-up code in any order. The base pair is there from the beginning.
  static std::vector<std::pair<const rtl::ClassInfo*, TcxCustomEditClass>> classes{
      {&TcxCustomEditProperties::classInfo(), cxEditClassOf<TcxCustomEdit>()}};
  return classes;
}

}  // namespace

void RegisterEditContainerClass(const rtl::ClassInfo* APropertiesClass, const TcxCustomEditClass& AEditClass) {
  if (!APropertiesClass || !AEditClass) return;
  // A properties class has at most one entry: registering it again replaces the editor class. Null
  // arguments are ignored.
  for (auto& entry : customEditContainerClasses())
    if (entry.first == APropertiesClass) {
      entry.second = AEditClass;
      return;
    }
  customEditContainerClasses().emplace_back(APropertiesClass, AEditClass);
}

void UnregisterEditContainerClass(const rtl::ClassInfo* APropertiesClass) {
  auto& classes = customEditContainerClasses();
  // Removing a class that is not registered changes nothing.
  classes.erase(std::remove_if(classes.begin(), classes.end(),
                               [&](const auto& entry) { return entry.first == APropertiesClass; }),
                classes.end());
}

TcxCustomEditClass GetEditContainerClass(const rtl::ClassInfo* APropertiesClass) {
  // Walks from the class up through its ancestors, so the nearest registered one wins and a class
  // without an entry gets its ancestor's editor. The result is empty if none of them is
  // registered.
  for (const rtl::ClassInfo* c = APropertiesClass; c; c = c->ClassParent())
    for (const auto& entry : customEditContainerClasses())
      if (entry.first == c) return entry.second;
  return {};
}

}  // namespace editors
