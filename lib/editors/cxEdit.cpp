/*
 * Runs the change tracking of an editor's settings and the lookup of values nobody set. A setter
 * stores its value, marks it as assigned where that matters and calls Changed, which either tells
 * OnPropertiesChanged or, inside a BeginUpdate bracket, only remembers that something happened.
 * Getters such as GetMaxValue answer from the object when its flag in FAssignedValues is set, and
 * otherwise from the defaults provider. That provider is borrowed, so its destructor walks the
 * shared list of living properties objects and detaches itself. Objects are built in two steps,
 * constructor then AfterConstruction, because the second can reach a descendant's virtual methods.
 */
#include "lib/editors/cxEdit.h"

#include <algorithm>

#include "lib/data/cxVariants.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditViewInfo.h"
#include "lib/editors/cxInplaceEdit.h"
#include "platform/rtl/scoped.h"

namespace editors {
namespace {

// Every properties object alive; the defaults providers walk it when freed.
std::vector<TcxCustomEditProperties*>& editCreatedProperties() {
  // A function-local static is built at the first call, so properties objects created during the
  // start-up of other units find the list ready.
  static std::vector<TcxCustomEditProperties*> list;
  return list;
}

}  // namespace

const std::vector<TcxCustomEditProperties*>& GetCreatedEditPropertiesList() { return editCreatedProperties(); }

// ---- TcxCustomEditDefaultValuesProvider -------------------------------------------------------

TcxCustomEditDefaultValuesProvider::~TcxCustomEditDefaultValuesProvider() { ClearUsers(); }

// GetInstance gives the object behind the interface, so the comparison works whatever class the
// pointer was taken from. Both GetInstance and this method are final, which keeps the answers the
// same when the call comes from the base destructor, after a descendant's part is gone.
void TcxCustomEditDefaultValuesProvider::ClearUsers() {
  // A copy: releasing a reference may not change the list, but a handler
  // of a descendant might.
  const std::vector<TcxCustomEditProperties*> list = editCreatedProperties();
  for (TcxCustomEditProperties* p : list) {
    // The provider is asked through a virtual call, so a pointer found here must be null or still
    // alive; detaching at destruction is what keeps that so.
    IcxEditDefaultValuesProvider* provider = p->IDefaultValuesProvider();
    if (provider && provider->GetInstance() == this) p->DefaultValuesProviderDestroyed();
  }
}

// ---- TcxEditDataBinding -----------------------------------------------------------------------

TcxEditDataBinding::TcxEditDataBinding(IcxEditDataBindingClient* AEdit) : FEdit(AEdit) {
  // In a constructor the virtual call stops at this class, so a descendant's binding starts with
  // the neutral provider until AfterConstruction swaps it.
  FIDefaultValuesProvider.reset(CreateDefaultValuesProvider());
}

// Freeing the owned provider runs its ClearUsers, which detaches the properties objects still
// pointing at it.
TcxEditDataBinding::~TcxEditDataBinding() = default;

void TcxEditDataBinding::AfterConstruction() {
  rtl::TPersistent::AfterConstruction();
  // The call now reaches a descendant's override. Properties attached to the first provider lose
  // it here, because reset frees that one, so attach them after this step.
  FIDefaultValuesProvider.reset(CreateDefaultValuesProvider());
}

// A null editor is allowed here and gives no owner; the methods that read or write the control
// need a real one.
rtl::TPersistent* TcxEditDataBinding::GetOwner() const { return FEdit ? FEdit->GetComponent() : nullptr; }

TcxCustomEditDefaultValuesProvider* TcxEditDataBinding::CreateDefaultValuesProvider() {
  return new TcxCustomEditDefaultValuesProvider(nullptr);
}

void TcxEditDataBinding::DefaultValuesChanged() {
  TcxCustomEditProperties* properties = FEdit->GetActiveProperties();
  if (!properties) return;
  if (!FEdit->HasRepositoryItem()) {
    properties->Changed();
    return;
  }
  // The item's other users keep their defaults: only this control hears.
  properties->BeginUpdate();
  properties->Changed();
  // Passing false drops the change recorded in the line before, so OnPropertiesChanged stays
  // silent. If an outer bracket is open, the record survives and the end of that bracket announces
  // it.
  properties->EndUpdate(false);
  FEdit->PropertiesChanged(properties);
}

Variant TcxEditDataBinding::GetDisplayValue() { return Variant(FEdit->GetDisplayText()); }
void TcxEditDataBinding::SetDisplayValue(const Variant& Value) { FEdit->SetInternalDisplayValue(Value); }
void TcxEditDataBinding::SetInternalDisplayValue(const Variant& Value) { FEdit->SetInternalDisplayValue(Value); }
Variant TcxEditDataBinding::GetStoredValue() { return FEdit->GetEditValue(); }
// Editing and modified are one state here: both read the flag that SetEditMode and SetModified
// raise.
bool TcxEditDataBinding::GetEditing() { return FEdit->GetModifiedAfterEnter(); }
bool TcxEditDataBinding::GetModified() { return FEdit->GetModifiedAfterEnter(); }
bool TcxEditDataBinding::GetIsDataAvailable() { return FIDefaultValuesProvider->IsDataAvailable(); }
bool TcxEditDataBinding::CanModify() { return GetIsDataAvailable(); }
bool TcxEditDataBinding::IsInnerControlHaveToBeReadOnly() { return !GetIsDataAvailable(); }
// Outside design mode this is true only while the modified flag is down, the opposite of what
// CanPostEditorValue answers.
bool TcxEditDataBinding::CanCheckEditorValue() { return FEdit->IsDesigning() || !FEdit->GetModifiedAfterEnter(); }
bool TcxEditDataBinding::CanPostEditorValue() { return GetModified(); }

bool TcxEditDataBinding::SetEditMode() {
  // Raises the flag without asking for focus, so CanPostEditorValue is true afterwards even if no
  // text has changed.
  FEdit->SetModifiedAfterEnter(true);
  return true;
}

void TcxEditDataBinding::SetModified() {
  // A change made while the control lacks focus, for example by program code, does not count as an
  // edit.
  if (FEdit->IsFocused()) FEdit->SetModifiedAfterEnter(true);
}

void TcxEditDataBinding::Reset() { FEdit->ResetEditValue(); }
void TcxEditDataBinding::UpdateDisplayValue() { FEdit->SynchronizeDisplayValue(); }

// ---- TcxEditAlignment ----------------------------------------------------------------------------

TcxEditAlignment::TcxEditAlignment(TcxCustomEditProperties* AOwner, TcxEditVertAlignment ADefaultVertAlignment)
    : FDefaultVertAlignment(ADefaultVertAlignment), FOwner(AOwner), FVert(ADefaultVertAlignment) {}

rtl::TPersistent* TcxEditAlignment::GetOwner() const { return FOwner; }

void TcxEditAlignment::Assign(rtl::TPersistent* Source) {
  auto* source = dynamic_cast<TcxEditAlignment*>(Source);
  if (!source) return rtl::TPersistent::Assign(Source);
  // The fields are copied directly so that an unassigned source stays unassigned and one
  // notification covers all three. FDefaultVertAlignment is left alone: IsVertStored keeps
  // comparing with this object's own default. The event fires even when the copied values are
  // equal.
  FVert = source->FVert;
  FHorz = source->FHorz;
  FIsHorzAssigned = source->FIsHorzAssigned;
  DoChanged();
}

void TcxEditAlignment::SetHorz(TAlignment Value) {
  // The flag is part of the test: on a fresh object Horz is already taLeftJustify, yet
  // SetHorz(taLeftJustify) goes on and makes it an explicit choice. The same call again returns
  // here.
  if (FIsHorzAssigned && FHorz == Value) return;
  FIsHorzAssigned = true;
  FHorz = Value;
  DoChanged();
}

void TcxEditAlignment::SetVert(TcxEditVertAlignment Value) {
  if (FVert == Value) return;
  FVert = Value;
  DoChanged();
}

namespace {
const rtl::EnumInfo& editAlignmentHorzNames() {
  static const rtl::EnumInfo info{u"TAlignment", {u"taLeftJustify", u"taRightJustify", u"taCenter"}};
  return info;
}
const rtl::EnumInfo& editAlignmentVertNames() {
  // The names follow the declared order of TcxEditVertAlignment, so a change to that order has to
  // be made here too.
  static const rtl::EnumInfo info{u"TcxEditVertAlignment", {u"taTopJustify", u"taBottomJustify", u"taVCenter"}};
  return info;
}
}  // namespace

// Horz is written once assigned, Vert when it differs from the editor's
// default.
void TcxEditAlignment::Published(rtl::PropTable<TcxEditAlignment>& p) {
  using A = TcxEditAlignment;
  p.Enum("Horz", &A::Horz, &A::SetHorz, editAlignmentHorzNames()).Stored(&A::IsHorzStored);
  p.Enum("Vert", &A::Vert, &A::SetVert, editAlignmentVertNames()).Stored(&A::IsVertStored);
}

void TcxEditAlignment::Reset() {
  // FHorz keeps its old value and Vert is untouched; with the flag down, BaseGetAlignment lays the
  // default over the old horizontal value.
  FIsHorzAssigned = false;
  DoChanged();
}

void TcxEditAlignment::DoChanged() {
  if (FOnChanged) FOnChanged(this);
}

// ---- TcxCustomEditPropertiesValues -------------------------------------------------------------

rtl::TPersistent* TcxCustomEditPropertiesValues::GetOwner() const { return FOwner; }

void TcxCustomEditPropertiesValues::Published(rtl::PropTable<TcxCustomEditPropertiesValues>& p) {
  using V = TcxCustomEditPropertiesValues;
  p.Bool("MaxValue", &V::MaxValue, &V::SetMaxValue).Stored(&V::IsMaxValueStored);
  p.Bool("MinValue", &V::MinValue, &V::SetMinValue).Stored(&V::IsMinValueStored);
  p.Bool("ReadOnly", &V::ReadOnly, &V::SetReadOnly).Stored(&V::IsReadOnlyStored);
}

void TcxCustomEditPropertiesValues::BeginUpdate() { FOwner->BeginUpdate(); }
void TcxCustomEditPropertiesValues::EndUpdate() { FOwner->EndUpdate(true); }
void TcxCustomEditPropertiesValues::Changed() { FOwner->Changed(); }

void TcxCustomEditPropertiesValues::Assign(rtl::TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomEditPropertiesValues*>(Source);
  if (!source) return rtl::TPersistent::Assign(Source);
  // Each setter would otherwise reach the owner's Changed on its own. Flags alone are copied; the
  // owner's bounds and read-only value stay as they are.
  rtl::UpdateScope done(*this);
  SetMaxValue(source->FMaxValue);
  SetMinValue(source->FMinValue);
  SetReadOnly(source->FReadOnly);
}

void TcxCustomEditPropertiesValues::RestoreDefaults() {
  rtl::UpdateScope done(*this);
  // Dropping a flag leaves the number in the owner, but GetMaxValue stops reading it and turns to
  // the provider.
  SetMaxValue(false);
  SetMinValue(false);
  SetReadOnly(false);
}

bool TcxCustomEditPropertiesValues::IsPropertiesPropertyVisible(const String& APropertyName) const {
  return rtl::IsPublishedProp(FOwner, APropertyName);
}

void TcxCustomEditPropertiesValues::SetMaxValue(bool Value) {
  if (FMaxValue == Value) return;
  FMaxValue = Value;
  Changed();
}

void TcxCustomEditPropertiesValues::SetMinValue(bool Value) {
  if (FMinValue == Value) return;
  FMinValue = Value;
  Changed();
}

void TcxCustomEditPropertiesValues::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  Changed();
}

bool TcxCustomEditPropertiesValues::IsMaxValueStored() const {
  // With a maximum of 10 this is false, since loading the value through SetMaxValue(10) raises the
  // flag again. With an explicit maximum of 0 it is true if the owner publishes MaxValue, so the
  // zero is not lost as a mere default.
  return FMaxValue && FOwner->GetMaxValue() == 0 && IsPropertiesPropertyVisible(u"MaxValue");
}

bool TcxCustomEditPropertiesValues::IsMinValueStored() const {
  return FMinValue && FOwner->GetMinValue() == 0 && IsPropertiesPropertyVisible(u"MinValue");
}

// ---- TcxCustomEditProperties ---------------------------------------------------------------------

TcxCustomEditProperties::TcxCustomEditProperties(rtl::TPersistent* AOwner) : core::TcxInterfacedPersistent(AOwner) {
  // New objects go to the end and the destructor erases without reordering, so the list stays in
  // order of creation.
  editCreatedProperties().push_back(this);
  FFreeNotificator = std::make_unique<core::TcxFreeNotificator>(nullptr);
  FFreeNotificator->SetOnFreeNotification(
      core::TcxFreeNotificationEvent::bind<&TcxCustomEditProperties::FreeNotification>(this));
  FImageChangeLink = std::make_unique<ui::TChangeLink>();
  FImageChangeLink->SetOnChange(rtl::TNotifyEvent::bind<&TcxCustomEditProperties::ImageListChange>(this));
  FErrorIcon = std::make_unique<core::TdxSmartImage>();
  // The parts of this class; AfterConstruction makes those of a descendant.
  FAlignment = std::make_unique<TcxEditAlignment>(this, cxEditDefaultVertAlignment);
  // FAlignment, the object handed to callers, reports its changes; FInnerAlignment below stays
  // without a handler so that copying into it is silent.
  FAlignment->SetOnChanged(rtl::TNotifyEvent::bind<&TcxCustomEditProperties::AlignmentChangedHandler>(this));
  FInnerAlignment = std::make_unique<TcxEditAlignment>(this, cxEditDefaultVertAlignment);
  FAssignedValues = std::make_unique<TcxCustomEditPropertiesValues>(this);
  FButtons.reset(new TcxEditButtons(this));
  FButtons->SetOnChange(rtl::TNotifyEvent::bind<&TcxCustomEditProperties::ChangeHandler>(this));
}

void TcxCustomEditProperties::AfterConstruction() {
  core::TcxInterfacedPersistent::AfterConstruction();
  // Both alignments take the same default. IsVertStored compares with it, and a mismatch would
  // make an untouched alignment look like a set one.
  const TcxEditVertAlignment vert = GetDefaultVertAlignment();
  FAlignment = std::make_unique<TcxEditAlignment>(this, vert);
  FAlignment->SetOnChanged(rtl::TNotifyEvent::bind<&TcxCustomEditProperties::AlignmentChangedHandler>(this));
  FInnerAlignment = std::make_unique<TcxEditAlignment>(this, vert);
  // Virtual calls now reach the descendant, whose flags and buttons replace those from the
  // constructor. Anything put into the earlier parts is lost, so fill them after this method.
  FAssignedValues.reset(CreateAssignedValues());
  FButtons.reset(CreateButtons());
  // The handler went with the old collection and has to be bound again, or button changes would no
  // longer reach Changed.
  FButtons->SetOnChange(rtl::TNotifyEvent::bind<&TcxCustomEditProperties::ChangeHandler>(this));
  FUseLeftAlignmentOnEditing = DefaultUseLeftAlignmentOnEditing();
}

TcxCustomEditProperties::~TcxCustomEditProperties() {
  // No in-place editor list may keep an editor for a dead object.
  InplaceEditListsPropertiesDestroying(this);
  FErrorIcon.reset();
  FIDefaultValuesProvider = nullptr;
  // SetImages works with the change link and the free notificator, so it must run before those two
  // are released below.
  SetImages(nullptr);
  FButtons.reset();
  FInnerAlignment.reset();
  FAssignedValues.reset();
  FAlignment.reset();
  FFreeNotificator.reset();
  FImageChangeLink.reset();
  // Leaving the list comes last; a provider freed in the meantime finds this object with a null
  // provider and passes it by.
  auto& list = editCreatedProperties();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TcxCustomEditProperties::BeginUpdate() {
  // The outermost bracket alone clears the record; an inner one would otherwise forget a change
  // made before it opened.
  if (FUpdateCount == 0) FChangedOccurred = false;
  ++FUpdateCount;
}

void TcxCustomEditProperties::EndUpdate(bool AInvokeChanged) {
  // A surplus call is ignored, so the count stays at zero or above.
  if (FUpdateCount <= 0) return;
  // Take two nested brackets with one change inside: the inner end lowers the count from 2 to 1
  // and says nothing, the outer lowers it to 0 and calls Changed, which now tells the listener
  // once unless LockUpdate holds it back.
  if (--FUpdateCount == 0 && AInvokeChanged && FChangedOccurred) Changed();
}

void TcxCustomEditProperties::Changed() {
  auto* owner = dynamic_cast<rtl::TComponent*>(GetOwner());
  // The listener is not called while updates are locked or the owner component is being destroyed.
  // An owner that is not a component passes the second test.
  if (ChangedLocked() || (owner && owner->ComponentState().contains(rtl::TComponentStateItem::csDestroying))) {
    FChangedOccurred = true;
    return;
  }
  DoChanged();
}

void TcxCustomEditProperties::DoChanged() {
  if (!OnPropertiesChanged) return;
  // A count rather than a switch, since the listener may change the properties again and come back
  // here; the scope exit lowers it even if the listener throws.
  ++FIsChangingCount;
  rtl::ScopeExit done([&] { --FIsChangingCount; });
  OnPropertiesChanged(this);
}

void TcxCustomEditProperties::Assign(rtl::TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomEditProperties*>(Source);
  if (!source) return core::TcxInterfacedPersistent::Assign(Source);
  // DoAssign runs many setters that call Changed; the bracket turns them into one announcement at
  // the end.
  BeginUpdate();
  rtl::ScopeExit done([&] { EndUpdate(true); });
  DoAssign(source);
}

void TcxCustomEditProperties::DoAssign(TcxCustomEditProperties* AProperties) {
  SetImages(AProperties->Images());
  SetAutoSelect(AProperties->AutoSelect());
  FButtons->Assign(AProperties->Buttons());
  SetButtonsViewStyle(AProperties->ButtonsViewStyle());
  FBeepOnError = AProperties->FBeepOnError;
  FClearKey = AProperties->FClearKey;
  FClickKey = AProperties->FClickKey;
  FUseLeftAlignmentOnEditing = AProperties->FUseLeftAlignmentOnEditing;
  // The provider is shared, not copied: both objects now point at one instance, and its ClearUsers
  // will detach both.
  FIDefaultValuesProvider = AProperties->FIDefaultValuesProvider;
  // BaseSetAlignment calls Changed without comparing, so Assign announces itself even between
  // equal objects.
  BaseSetAlignment(AProperties->BaseGetAlignment());
  // The flag goes down first so that a value the source did not assign falls back to the
  // provider's default here as well. If the source has an explicit 10, SetMaxValue(10) gets past
  // its early return because the flag is down, and raises it again.
  FAssignedValues->SetMaxValue(false);
  if (AProperties->AssignedValues()->MaxValue()) SetMaxValue(AProperties->GetMaxValue());
  FAssignedValues->SetMinValue(false);
  if (AProperties->AssignedValues()->MinValue()) SetMinValue(AProperties->GetMinValue());
  FAssignedValues->SetReadOnly(false);
  if (AProperties->AssignedValues()->ReadOnly()) SetReadOnly(AProperties->ReadOnly());
  FImmediatePost = AProperties->FImmediatePost;
  SetTransparent(AProperties->Transparent());
  FUseMouseWheel = AProperties->FUseMouseWheel;
  FValidateOnEnter = AProperties->FValidateOnEnter;
  SetValidationOptions(AProperties->ValidationOptions());
  SetValidationErrorIconAlignment(AProperties->ValidationErrorIconAlignment());
  // OnPropertiesChanged is left out: it belongs to this object's own listener.
  OnButtonClick = AProperties->OnButtonClick;
  OnChange = AProperties->OnChange;
  OnEditValueChanged = AProperties->OnEditValueChanged;
  OnValidate = AProperties->OnValidate;
}

TcxCustomEditProperties* TcxCustomEditProperties::Clone(rtl::TPersistent* AOwner) {
  TcxCustomEditProperties* result = NewInstance(AOwner);
  // NewInstance runs the constructor alone, so the second step is made by hand. It must come
  // before Assign, because it rebuilds the buttons, flags and alignments that Assign fills.
  result->AfterConstruction();
  result->Assign(this);
  return result;
}

TcxCustomEditProperties* TcxCustomEditProperties::CreatePreviewProperties() {
  TcxCustomEditProperties* result = NewInstance(nullptr);
  result->AfterConstruction();
  return result;
}

void TcxCustomEditProperties::AlignmentChangedHandler(rtl::TObject*) {
  // A caller changed the object that Alignment returned; the lasting copy is the inner one, so the
  // change is carried over before it is announced.
  FInnerAlignment->Assign(FAlignment.get());
  Changed();
}

void TcxCustomEditProperties::BaseSetAlignment(TcxEditAlignment* Value) {
  // FAlignment is not touched; the next BaseGetAlignment refreshes it from the inner copy.
  FInnerAlignment->Assign(Value);
  Changed();
}

bool TcxCustomEditProperties::IsAlignmentStored() {
  return FInnerAlignment->IsHorzStored() || FInnerAlignment->IsVertStored();
}

TcxEditAlignment* TcxCustomEditProperties::BaseGetAlignment() {
  // Assign fires the change event, and with the handler in place a mere read would copy the
  // alignment back and announce a change.
  FAlignment->SetOnChanged({});
  FAlignment->Assign(FInnerAlignment.get());
  // While the owner is writing itself out, a stored alignment is handed over as it was set,
  // without the default laid over it.
  if (IsAlignmentStored()) {
    rtl::TComponent* owner = GetOwnerComponent(this);
    if (owner && owner->ComponentState().contains(rtl::TComponentStateItem::csWriting)) return FAlignment.get();
  }
  // Written to the field, not through SetHorz, so the default is shown without being marked as
  // assigned. If nothing was assigned and the provider answers taRightJustify, callers read right
  // while IsHorzStored stays false.
  if (!FInnerAlignment->IsHorzAssigned()) FAlignment->FHorz = GetDefaultHorzAlignment();
  FAlignment->SetOnChanged(rtl::TNotifyEvent::bind<&TcxCustomEditProperties::AlignmentChangedHandler>(this));
  return FAlignment.get();
}

TAlignment TcxCustomEditProperties::GetDefaultHorzAlignment() {
  if (FIDefaultValuesProvider) return FIDefaultValuesProvider->DefaultAlignment();
  return FAlignment->Horz();
}

double TcxCustomEditProperties::GetMaxValue() {
  if (FAssignedValues->MaxValue()) return FMaxValue;
  // FMaxValue is not used for an unassigned bound, as it may still hold an earlier number.
  return FIDefaultValuesProvider ? FIDefaultValuesProvider->DefaultMaxValue() : 0;
}

double TcxCustomEditProperties::GetMinValue() {
  if (FAssignedValues->MinValue()) return FMinValue;
  return FIDefaultValuesProvider ? FIDefaultValuesProvider->DefaultMinValue() : 0;
}

void TcxCustomEditProperties::SetMaxValue(double Value) {
  // A value of 0 on a fresh object equals FMaxValue but is not yet assigned, so it goes through
  // and becomes an explicit bound of 0.
  if (FAssignedValues->MaxValue() && Value == FMaxValue) return;
  BeginUpdate();
  rtl::ScopeExit done([&] { EndUpdate(true); });
  FMaxValue = Value;
  FAssignedValues->SetMaxValue(true);
  // Needed when 10 becomes 20: the flag is already up, so its setter says nothing. When the flag
  // does rise, the bracket merges the two calls.
  Changed();
}

void TcxCustomEditProperties::SetMinValue(double Value) {
  if (FAssignedValues->MinValue() && Value == FMinValue) return;
  BeginUpdate();
  rtl::ScopeExit done([&] { EndUpdate(true); });
  FMinValue = Value;
  FAssignedValues->SetMinValue(true);
  Changed();
}

bool TcxCustomEditProperties::ReadOnly() {
  if (FAssignedValues->ReadOnly()) return FReadOnly;
  return FIDefaultValuesProvider ? FIDefaultValuesProvider->DefaultReadOnly() : false;
}

void TcxCustomEditProperties::SetReadOnly(bool Value) {
  if (FAssignedValues->ReadOnly() && Value == FReadOnly) return;
  BeginUpdate();
  rtl::ScopeExit done([&] { EndUpdate(true); });
  FReadOnly = Value;
  FAssignedValues->SetReadOnly(true);
  Changed();
}

bool TcxCustomEditProperties::CanModify() {
  // An explicit false for ReadOnly wins over the provider and skips its questions about modifying
  // and edit mode.
  if (FAssignedValues->ReadOnly() && !FReadOnly) return true;
  if (ReadOnly()) return false;
  if (FIDefaultValuesProvider)
    return FIDefaultValuesProvider->DefaultCanModify() && FIDefaultValuesProvider->CanSetEditMode();
  return true;
}

void TcxCustomEditProperties::FillMinMaxValues(double AMinValue, double AMaxValue) {
  if (FAssignedValues->MinValue() && FAssignedValues->MaxValue() && FMinValue == AMinValue &&
      FMaxValue == AMaxValue)
    return;
  BeginUpdate();
  rtl::ScopeExit done([&] { EndUpdate(true); });
  FMinValue = AMinValue;
  FMaxValue = AMaxValue;
  FAssignedValues->SetMinValue(true);
  FAssignedValues->SetMaxValue(true);
  Changed();
}

void TcxCustomEditProperties::RestoreDefaults() {
  // The inner alignment has no handler, so this reset is silent; the listener is told when one of
  // the assigned flags below goes down.
  FInnerAlignment->Reset();
  BeginUpdate();
  rtl::ScopeExit done([&] { EndUpdate(true); });
  FAssignedValues->RestoreDefaults();
}

bool TcxCustomEditProperties::IsDesigning() const {
  auto* owner = dynamic_cast<rtl::TComponent*>(GetOwner());
  return owner && owner->ComponentState().contains(rtl::TComponentStateItem::csDesigning);
}

void TcxCustomEditProperties::Update(TcxCustomEditProperties* AProperties) {
  // Only an object of this class or a descendant gets through, so an override of DoUpdate may cast
  // its argument to this class.
  if (AProperties && AProperties != this && AProperties->InheritsFrom(ClassType())) DoUpdate(AProperties);
}

void TcxCustomEditProperties::SetAutoSelect(bool Value) {
  if (FAutoSelect == Value) return;
  FAutoSelect = Value;
  Changed();
}

void TcxCustomEditProperties::SetButtonsViewStyle(TcxEditButtonsViewStyle Value) {
  if (FButtonsViewStyle == Value) return;
  FButtonsViewStyle = Value;
  Changed();
}

void TcxCustomEditProperties::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  Changed();
}

void TcxCustomEditProperties::SetUseLeftAlignmentOnEditing(bool Value) {
  if (FUseLeftAlignmentOnEditing == Value) return;
  FUseLeftAlignmentOnEditing = Value;
  Changed();
}

void TcxCustomEditProperties::SetValidationErrorIconAlignment(TLeftRight Value) {
  if (FValidationErrorIconAlignment == Value) return;
  FValidationErrorIconAlignment = Value;
  Changed();
}

void TcxCustomEditProperties::SetValidationOptions(TcxEditValidationOptions Value) {
  if (FValidationOptions == Value) return;
  FValidationOptions = Value;
  FInternalValidationOptions = Value;
  Changed();
}

void TcxCustomEditProperties::SetErrorIcon(ui::TGraphic* Value) { FErrorIcon->Assign(Value); }

void TcxCustomEditProperties::SetImages(ui::TCustomImageList* Value) {
  // The change link and the notificator go along so that ImageListChange hears of edits to the
  // list and FreeNotification of its end.
  core::cxSetImageList(Value, FImages, FImageChangeLink.get(), FFreeNotificator.get());
}

void TcxCustomEditProperties::ImageListChange(rtl::TObject* Sender) {
  // A message from a list that is no longer the current one is ignored.
  if (Sender == FImages) Changed();
}

void TcxCustomEditProperties::FreeNotification(rtl::TComponent* AComponent) {
  if (AComponent == FImages) SetImages(nullptr);
}

void TcxCustomEditProperties::SetIDefaultValuesProvider(IcxEditDefaultValuesProvider* Value) {
  // Borrowed, not owned. Equal values are not filtered, so setting the same provider again still
  // makes an editor control hear a change.
  FIDefaultValuesProvider = Value;
  // Only an editor control hears at once; other owners read the defaults
  // when they next lay out.
  if (GetOwner() && GetOwner()->InheritsFrom(lookandfeel::TcxContainer::classInfo())) Changed();
}

String TcxCustomEditProperties::GetValidateErrorText(TcxEditErrorKind) {
  return core::cxGetResourceString(&cxSEditValidateErrorText);
}

data::TcxDataEditValueSource TcxCustomEditProperties::GetValueEditorEditValueSource(bool AEditFocused) {
  const TcxEditDisplayFormatOptions options = GetDisplayFormatOptions();
  // A focused editor works with the raw value. Unfocused, it is fed the provider's text if a
  // display format is defined; with dfoNoCurrencyValue in the options the provider is asked with
  // false, that is, with currency values not accepted.
  if (AEditFocused || !options.contains(TcxEditDisplayFormatOption::dfoSupports) || !FIDefaultValuesProvider)
    return data::TcxDataEditValueSource::evsValue;
  return FIDefaultValuesProvider->IsDisplayFormatDefined(
             !options.contains(TcxEditDisplayFormatOption::dfoNoCurrencyValue))
             ? data::TcxDataEditValueSource::evsText
             : data::TcxDataEditValueSource::evsValue;
}

bool TcxCustomEditProperties::IsValueFormattedByProvider() {
  const TcxEditDisplayFormatOptions options = GetDisplayFormatOptions();
  // True only for a kind that edits the value but displays text. This class answers evsValue in
  // both states, so a descendant has to override GetEditValueSource for it to hold. The provider's
  // null test must stay ahead of the call on it.
  return !IsValueFormattedByProperties() && options.contains(TcxEditDisplayFormatOption::dfoSupports) &&
         GetEditValueSource(true) == data::TcxDataEditValueSource::evsValue &&
         GetEditValueSource(false) == data::TcxDataEditValueSource::evsText && FIDefaultValuesProvider &&
         FIDefaultValuesProvider->IsDisplayFormatDefined(
             !options.contains(TcxEditDisplayFormatOption::dfoNoCurrencyValue));
}

void TcxCustomEditProperties::InitiateActions() { FButtons->InitiateActions(); }

lookandfeel::TcxContainerStyle* TcxCustomEditProperties::CreateStyle(rtl::TPersistent* AOwner,
                                                                     bool ADirectAccessMode) {
  return new TcxEditStyle(AOwner, ADirectAccessMode);
}

TcxCustomEditViewInfo* TcxCustomEditProperties::CreateViewInfo() { return new TcxCustomEditViewInfo(nullptr); }

TcxCustomEditViewData* TcxCustomEditProperties::NewViewData(TcxCustomEditStyle* AStyle, bool AIsInplace) {
  return new TcxCustomEditViewData(this, AStyle, AIsInplace);
}

TcxCustomEditViewData* TcxCustomEditProperties::CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace,
                                                               bool APreviewMode) {
  TcxCustomEditViewData* result = NewViewData(AStyle, AIsInplace);
  // NewViewData only constructs, so the second step is made here, as Clone does for properties.
  // The caller owns the result.
  result->AfterConstruction();
  result->PreviewMode = APreviewMode;
  return result;
}

bool TcxCustomEditProperties::CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2) {
  // Two values are equal if they look alike in an unfocused editor. PrepareDisplayValue of this
  // class copies, so here the raw values are compared.
  Variant v1, v2;
  PrepareDisplayValue(AEditValue1, v1, false);
  PrepareDisplayValue(AEditValue2, v2, false);
  return data::VarEquals(v1, v2);
}

TcxEditSupportedOperations TcxCustomEditProperties::GetSupportedOperations() {
  if (FButtons->Count() > 0) return {TcxEditSupportedOperation::esoHotTrack};
  return {};
}

void TcxCustomEditProperties::GetEditSize(core::TcxCanvas* ACanvas, TcxCustomEditStyle* AStyle, bool AIsInplace,
                                          const Variant& AEditValue, TcxEditSizeProperties AEditSizeProperties,
                                          ui::TSize& ASize) {
  std::unique_ptr<TcxCustomEditViewData> viewData(CreateViewData(AStyle, AIsInplace));
  ASize = viewData->GetEditSize(ACanvas, AEditValue, AEditSizeProperties);
}

void TcxCustomEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                   IcxEditValidationClient* AEdit) {
  if (!CanValidate()) return;
  // A text brought by the caller is kept as the starting message; the handler can still replace
  // it.
  if (AErrorText.empty()) AErrorText = GetValidateErrorText(TcxEditErrorKind::ekDefault);
  bool userError = false;
  DoValidate(ADisplayValue, AErrorText, userError, AEdit, AError);
}

void TcxCustomEditProperties::DoValidate(Variant& ADisplayValue, String& AErrorText, bool& AIsUserError,
                                         IcxEditValidationClient* AEdit, bool& AError) {
  AIsUserError = false;
  if (!AEdit || !AEdit->HasOnValidate()) return;
  const Variant before = ADisplayValue;
  AEdit->DoOnValidate(ADisplayValue, AErrorText, AError);
  // An accepted value keeps whatever the handler made of it.
  if (!AError) return;
  // Suppose the handler refuses "abc". If it also put "xyz" in its place, that text stays and
  // AIsUserError becomes true; if it left "abc", the control's current display value is put back
  // instead.
  const bool changed = !lookandfeel::InternalCompareString(rtl::VarToStr(before), rtl::VarToStr(ADisplayValue), true);
  if (changed)
    AIsUserError = true;
  else
    ADisplayValue = AEdit->GetDisplayValue();
}

}  // namespace editors
