// Fields and the field list, the controller's item operations, value and
// record access, and how the storage is loaded and restructured.
#include <algorithm>
#include <utility>

#include "lib/data/cxCustomData.h"
#include "lib/data/cxDataSummary.h"
#include "lib/data/cxDataStrs.h"
#include "lib/data/cxCustomData_scopes.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/ustring.h"

namespace data {

using rtl::String;
using rtl::Variant;

namespace {

[[noreturn]] void raise(const TcxResourceString& text) {
  TcxCustomDataController::InvalidOperation(core::cxGetResourceString(&text));
}
}  // namespace

// --- fields --------------------------------------------------------------------------------------
TcxCustomDataField::TcxCustomDataField(TcxCustomDataFieldList* AFieldList) : FFieldList(AFieldList) {}

// A field that refers to another has no definition of its own to give back. The others reach the
// storage through their list and controller, so both must still be alive here.
TcxCustomDataField::~TcxCustomDataField() {
  if (FReferenceField == nullptr) dropValueDef();
}

TcxCustomDataController* TcxCustomDataField::DataController() const { return FFieldList->DataController(); }

// A value needs somewhere to go: a definition in the storage, or a provider that takes it.
bool TcxCustomDataField::CanModify() const {
  return GetValueDef() != nullptr || DataController()->IsProviderMode();
}

// The index is cached only while a comparison is prepared; at other times the list is searched. A
// field already taken out of its list gives -1.
int TcxCustomDataField::GetIndex() const { return FCachedIndex != -1 ? FCachedIndex : FFieldList->IndexOf(this); }

void TcxCustomDataField::SetIndex(int AValue) { FFieldList->Move(FFieldList->IndexOf(this), AValue); }

void TcxCustomDataField::SetIsInternal(bool AValue) {
  if (FIsInternal == AValue) return;
  FIsInternal = AValue;
  // The number of internal fields marks where the items end, so it is counted again. The field is
  // not moved, so the flag has to be set before the field is added.
  FFieldList->RecountInternal();
}

// A referring field answers with what its target has, so both read the same stored values. The
// getters for the type class and the text flag follow the reference too.
TcxValueDef* TcxCustomDataField::GetValueDef() const {
  return FReferenceField ? FReferenceField->GetValueDef() : FValueDef;
}

TcxValueTypeClass TcxCustomDataField::GetValueTypeClass() const {
  return FReferenceField ? FReferenceField->GetValueTypeClass() : FValueTypeClass;
}

bool TcxCustomDataField::GetTextStored() const {
  return FReferenceField ? FReferenceField->GetTextStored() : FTextStored;
}

const rtl::TFormatSettings& TcxCustomDataField::GetTextSettings() const {
  return FReferenceField ? FReferenceField->GetTextSettings() : rtl::FormatSettings();
}

// A referring field ignores this, as its type is the target's. Otherwise the definition is removed
// under the old class and made again under the new one, and no values are carried over here.
void TcxCustomDataField::SetValueTypeClass(TcxValueTypeClass AValue) {
  if (FReferenceField != nullptr || FValueTypeClass == AValue) return;
  BeginRecreateData();
  FValueTypeClass = AValue;
  EndRecreateData();
}

void TcxCustomDataField::SetTextStored(bool AValue) {
  if (FReferenceField != nullptr || FTextStored == AValue) return;
  BeginRecreateData();
  FTextStored = AValue;
  EndRecreateData();
}

void TcxCustomDataField::SetReferenceField(TcxCustomDataField* AField) {
  // A chain is followed to its last field: if C is set to refer to B, and B refers to A, then C
  // stores A. When the chain ends at this very field the call is dropped, since a circle would
  // make the getters recurse without end.
  TcxCustomDataField* end = AField;
  while (end != nullptr && end->FReferenceField != nullptr) end = end->FReferenceField;
  if (end == this || end == FReferenceField) return;
  if (FReferenceField == nullptr) {
    // Its own definition gives way to the other field's.
    dropValueDef();
    FValueTypeClass = nullptr;
  }
  FReferenceField = end;
  if (FReferenceField == nullptr) CreateData();
  Changed();
}

// Calls may be nested: the definition is dropped at the outermost begin and made again at the
// outermost end, so several settings can change for one rebuild.
void TcxCustomDataField::BeginRecreateData() {
  if (FLockRecreateData++ == 0) ClearData();
}

void TcxCustomDataField::EndRecreateData() {
  if (--FLockRecreateData == 0) {
    CreateData();
    Changed();
  }
}

void TcxCustomDataField::CreateData() {
  if (FReferenceField != nullptr || FValueTypeClass == nullptr) return;
  // Any older definition goes first, so that a field does not leave one behind in the storage.
  dropValueDef();
  FValueDef = DataController()->DataStorage()->ValueDefs()->Add(FValueTypeClass, FIsInternal, FTextStored, this);
}

void TcxCustomDataField::ClearData() {
  if (FReferenceField == nullptr) dropValueDef();
}

void TcxCustomDataField::dropValueDef() {
  if (FValueDef == nullptr) return;
  TcxValueDef* def = FValueDef;
  // The member is cleared before the storage removes the definition, so nothing that looks at the
  // field during the removal finds a pointer about to die.
  FValueDef = nullptr;
  DataController()->DataStorage()->ValueDefs()->Remove(def);
}

// Takes over the source's definition as it is, so the values stored under it stay where they are.
// This field stops referring to another and becomes the owner.
void TcxCustomDataField::Reassign(TcxCustomDataField* ASource) {
  dropValueDef();
  FValueDef = ASource->FValueDef;
  FValueTypeClass = ASource->FValueTypeClass;
  FTextStored = ASource->FTextStored;
  FReferenceField = nullptr;
  if (FValueDef) FValueDef->SetLinkObject(this);
  // The source lets go of the definition; otherwise its destructor would remove it from the
  // storage while this field uses it.
  ASource->FValueDef = nullptr;
  ASource->FValueTypeClass = nullptr;
}

void TcxCustomDataField::Changed() {
  FCachedIndex = -1;
  TcxCustomDataController* controller = DataController();
  if (controller->IsDestroying()) return;
  TcxCustomDataProvider* provider = controller->Provider();
  // While the provider is locked nothing is sent from here, so whoever holds the lock has to see
  // to the layout.
  if (provider != nullptr && provider->LockCount() == 0) provider->LayoutChanged({lcStructure});
}

void TcxCustomDataField::PrepareComparison(int AFlag) {
  // Saves a search of the list at each GetIndex during sorting. The cached number goes stale when
  // fields move, so ResetComparison has to follow before the list changes.
  FCachedIndex = FFieldList->IndexOf(this);
  FNeedConversionFlag = AFlag;
}

void TcxCustomDataField::ResetComparison() {
  FNeedConversionFlag = cfUndefined;
  FCachedIndex = -1;
}

// --- field list ------------------------------------------------------------------------------------
TcxCustomDataFieldList::~TcxCustomDataFieldList() { Clear(); }

// Items are kept in front and internal fields behind them, so that item indexes run from 0 without
// gaps. With three items and two internal fields a new item goes to index 3 and the internal ones
// move to 4 and 5. The list takes over the field.
void TcxCustomDataFieldList::Add(std::unique_ptr<TcxCustomDataField> AField) {
  if (AField->IsInternal())
    FItems.push_back(std::move(AField));
  else
    FItems.insert(FItems.begin() + ItemCount(), std::move(AField));
  RecountInternal();
}

void TcxCustomDataFieldList::RecountInternal() {
  FInternalCount = static_cast<int>(
      std::count_if(FItems.begin(), FItems.end(), [](const auto& f) { return f->IsInternal(); }));
}

int TcxCustomDataFieldList::IndexOf(const TcxCustomDataField* AField) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == AField) return static_cast<int>(i);
  return -1;
}

// ANewIndex is the place in the finished list: moving 0 to 2 in A, B, C, D gives B, C, A, D.
// Indexes out of range are ignored without an error.
void TcxCustomDataFieldList::Move(int ACurIndex, int ANewIndex) {
  if (ACurIndex == ANewIndex || ACurIndex < 0 || ANewIndex < 0 || ACurIndex >= Count() || ANewIndex >= Count())
    return;
  // The pointer is moved out first, because erasing the slot would otherwise destroy the field.
  std::unique_ptr<TcxCustomDataField> field = std::move(FItems[static_cast<size_t>(ACurIndex)]);
  FItems.erase(FItems.begin() + ACurIndex);
  FItems.insert(FItems.begin() + ANewIndex, std::move(field));
}

TcxCustomDataField* TcxCustomDataFieldList::FieldByItem(const TObject* AItem) const {
  // Fields may have no item, and a null argument would match the first of those.
  if (AItem == nullptr) return nullptr;
  for (const auto& field : FItems)
    if (field->Item() == AItem) return field.get();
  return nullptr;
}

// Used when AField is about to go. The first field that refers to it becomes the heir and takes
// its definition; the others are pointed at the heir. If B and C refer to A, then B gets the
// definition and C refers to B.
void TcxCustomDataFieldList::ReassignFields(TcxCustomDataField* AField) {
  TcxCustomDataField* heir = nullptr;
  for (const auto& field : FItems) {
    if (field.get() == AField || field->FReferenceField != AField) continue;
    if (heir == nullptr) {
      heir = field.get();
      heir->Reassign(AField);
    } else {
      field->FReferenceField = heir;
    }
  }
}

void TcxCustomDataFieldList::Remove(TcxCustomDataField* AField) {
  const int index = IndexOf(AField);
  if (index < 0) return;
  // The field leaves the list but stays alive in this local until the method ends, as the calls
  // below still need it. The heirs are served before the destructor runs, which then finds no
  // definition left to remove.
  std::unique_ptr<TcxCustomDataField> field = std::move(FItems[static_cast<size_t>(index)]);
  FItems.erase(FItems.begin() + index);
  RecountInternal();
  // UpdateFields reads this to learn that the indexes it is walking have shifted.
  FFieldDestroyed = true;
  ReassignFields(field.get());
  FDataController->RemoveField(field.get());
}

// Each field goes through Remove, so the controller forgets it as in a single removal. Internal
// fields sit at the back and go first.
void TcxCustomDataFieldList::Clear() {
  while (!FItems.empty()) Remove(FItems.back().get());
}

// --- items -----------------------------------------------------------------------------------------
int TcxCustomDataController::GetItemCount() const { return FFields->ItemCount(); }

// Internal fields lie beyond the item count, so an item index cannot reach them.
void TcxCustomDataController::CheckItemRange(int AItemIndex) const {
  if (AItemIndex < 0 || AItemIndex >= GetItemCount()) raise(cxSDataItemIndexError);
}

TcxCustomDataField* TcxCustomDataController::GetItemField(int AItemIndex) const {
  CheckItemRange(AItemIndex);
  return FFields->Items(AItemIndex);
}

std::unique_ptr<TcxCustomDataField> TcxCustomDataController::CreateField() {
  return std::make_unique<TcxCustomDataField>(FFields.get());
}

TcxCustomDataField* TcxCustomDataController::AddField() {
  std::unique_ptr<TcxCustomDataField> field = CreateField();
  TcxCustomDataField* result = field.get();
  FFields->Add(std::move(field));
  return result;
}

TcxCustomDataField* TcxCustomDataController::AddInternalField() {
  std::unique_ptr<TcxCustomDataField> field = CreateField();
  // Set before Add, which chooses the field's place by this flag.
  field->SetIsInternal(true);
  TcxCustomDataField* result = field.get();
  FFields->Add(std::move(field));
  return result;
}

TcxCustomDataField* TcxCustomDataController::AddItem(TObject* AItem) {
  // One object can stand behind one field only, since FieldByItem returns the first match. Null is
  // let through any number of times.
  if (AItem != nullptr && FFields->FieldByItem(AItem) != nullptr) raise(cxSDataItemExistError);
  TcxCustomDataField* field = AddField();
  field->SetItem(AItem);
  return field;
}

void TcxCustomDataController::RemoveItem(TObject* AItem) {
  TcxCustomDataField* field = FFields->FieldByItem(AItem);
  if (field == nullptr) return;
  UpdateScope update(*this);
  FDataControllerInfo->RemoveField(field);
  FFields->Remove(field);
}

// The field list calls this when the field is out of the list but not yet freed, so it may still
// be read here although its index is -1. While the controller is being destroyed, just the handles
// pointer and the relations are dealt with.
void TcxCustomDataController::RemoveField(TcxCustomDataField* AField) {
  // The pointer would dangle after the removal. Null also tells RestructData that a new handles
  // field has to be made.
  if (AField == FRecordHandlesField) FRecordHandlesField = nullptr;
  // Relations, filters, summaries, the incremental filter and search and the
  // sorting-by-summary item forget the field here as they are built.
  if (FDataControllerInfo && !FDestroying) FDataControllerInfo->RemoveField(AField);
  if (!FDestroying) RemoveFieldFromFilters(AField);
  if (!FDestroying && FSummary) FSummary->RemoveItemByField(AField);
  relationsRemoveField(AField);
}

void TcxCustomDataController::RemoveNotification(TComponent* AComponent) {
  // Count() is used and not the item count, so internal fields hear of it too.
  for (int i = 0; i < FFields->Count(); ++i) FFields->Items(i)->RemoveNotification(AComponent);
}

// Brings the fields into the order in which GetItem lists the items. After step i the places 0 to
// i are final, so later moves do not disturb them: fields Z, X, Y for items X, Y, Z become X, Z, Y
// and then X, Y, Z.
void TcxCustomDataController::UpdateItemIndexes() {
  for (int i = 0; i < GetItemCount(); ++i) {
    TcxCustomDataField* field = FFields->FieldByItem(GetItem(i));
    if (field != nullptr) FFields->Move(FFields->IndexOf(field), i);
  }
  Change({dccLayout});
}

bool TcxCustomDataController::ItemPropertiesChanged(int AItemIndex) {
  // Sorted and grouped items refresh too once sorting and grouping exist.
  if (AItemIndex != -1) return false;
  Refresh();
  return true;
}

String TcxCustomDataController::GetItemName(TObject* AItem) const {
  if (auto* component = dynamic_cast<TComponent*>(AItem)) return component->Name();
  return String();
}

TObject* TcxCustomDataController::FindItemByInternalID(int AID) const {
  for (int i = 0; i < GetItemCount(); ++i)
    if (GetItemID(GetItem(i)) == AID) return GetItem(i);
  return nullptr;
}

TObject* TcxCustomDataController::FindItemByName(rtl::StringView AName) const {
  // Names are compared without regard to case, and the first match wins.
  for (int i = 0; i < GetItemCount(); ++i)
    if (rtl::SameText(GetItemName(GetItem(i)), AName)) return GetItem(i);
  return nullptr;
}

// An internal field that refers to an ordinary one counts as data, since its value is the ordinary
// field's. The read methods use this to choose between the provider or dataset and the storage.
bool TcxCustomDataController::IsDataField(TcxCustomDataField* AField) const {
  if (!AField->IsInternal()) return true;
  return AField->ReferenceField() != nullptr && !AField->ReferenceField()->IsInternal();
}

TcxValueTypeClass TcxCustomDataController::GetItemValueTypeClass(int AItemIndex) const {
  return GetItemField(AItemIndex)->GetValueTypeClass();
}

// The order matters: the field gets its new definition, in provider mode the storage is
// restructured, and then the info object and the notification see the finished state.
void TcxCustomDataController::ChangeValueTypeClass(int AItemIndex, TcxValueTypeClass AValueTypeClass) {
  TcxCustomDataField* field = GetItemField(AItemIndex);
  if (field->GetValueTypeClass() == AValueTypeClass) return;
  field->SetValueTypeClass(AValueTypeClass);
  if (IsProviderMode()) RestructData();
  FDataControllerInfo->UpdateField(field);
  DoValueTypeClassChanged(AItemIndex);
}

void TcxCustomDataController::ChangeTextStored(int AItemIndex, bool ATextStored) {
  if (GetItemTextStored(AItemIndex) == ATextStored) return;
  TcxCustomDataField* field = GetItemField(AItemIndex);
  field->SetTextStored(ATextStored);
  FDataControllerInfo->UpdateField(field);
}

void TcxCustomDataController::ChangeNeedConversion(int AItemIndex, bool ANeedConversion) {
  if (GetItemNeedConversion(AItemIndex) == ANeedConversion) return;
  TcxCustomDataField* field = GetItemField(AItemIndex);
  field->SetNeedConversion(ANeedConversion);
  FDataControllerInfo->UpdateField(field);
}

bool TcxCustomDataController::GetItemTextStored(int AItemIndex) const {
  return GetItemField(AItemIndex)->GetTextStored();
}

bool TcxCustomDataController::GetItemNeedConversion(int AItemIndex) const {
  CheckItemRange(AItemIndex);
  return false;
}

bool TcxCustomDataController::IsDisplayFormatDefined(int AItemIndex, bool) const {
  return GetItemTextStored(AItemIndex);
}

TcxSummaryKinds TcxCustomDataController::GetAllowedSummaryKinds(TcxValueTypeClass AValueTypeClass) const {
  const TcxSummaryKinds countOnly = {skNone, skCount};
  if (AValueTypeClass == nullptr) return countOnly;
  const rtl::TVarType type = AValueTypeClass->GetVarType();
  // The ranges include both ends. Type 5 passes and gets all the kinds; type 7 passes too, but is
  // singled out below and gets neither sum nor average; type 8 falls through and can only be
  // counted.
  const bool numeric = (type >= 2 && type <= 7) || (type >= 16 && type <= 20) ||
                       type == TcxFMTBcdValueType::Instance()->GetVarType();
  if (!numeric) return countOnly;
  if (type == 7) return {skNone, skMin, skMax, skCount};
  return {skNone, skSum, skMin, skMax, skCount, skAverage};
}

TcxSummaryKinds TcxCustomDataController::GetAllowedSummaryKinds(int AItemIndex) const {
  return GetAllowedSummaryKinds(GetItemField(AItemIndex));
}

TcxSummaryKinds TcxCustomDataController::GetAllowedSummaryKinds(TcxCustomDataField* AField) const {
  return GetAllowedSummaryKinds(AField ? AField->GetValueTypeClass() : nullptr);
}

// --- values --------------------------------------------------------------------------------------
void TcxCustomDataController::CheckRecordRange(int ARecordIndex) const {
  if (ARecordIndex >= 0 && ARecordIndex < GetRecordCount()) return;
  // Three negative indexes are valid besides the ordinary range: the new-item record, the
  // provider's saved record and the controller's own saved one. For the two saved ones 0 means
  // that there is none.
  if (ARecordIndex < 0 && (IsNewItemRecord(ARecordIndex) ||
                           (FProvider->SavedRecordIndex() != 0 && ARecordIndex == FProvider->SavedRecordIndex()) ||
                           (FSavedInternalRecordIndex != 0 && ARecordIndex == FSavedInternalRecordIndex)))
    return;
  raise(cxSDataRecordIndexError);
}

// Checks both indexes before anything is read or written, so the callers can use the field at
// once.
TcxCustomDataField* TcxCustomDataController::valueField(int ARecordIndex, int AItemIndex) const {
  CheckRecordRange(ARecordIndex);
  return GetItemField(AItemIndex);
}

Variant TcxCustomDataController::GetValue(int ARecordIndex, int AItemIndex) const {
  return GetInternalValue(ARecordIndex, valueField(ARecordIndex, AItemIndex));
}

String TcxCustomDataController::GetDisplayText(int ARecordIndex, int AItemIndex) const {
  return GetInternalDisplayText(ARecordIndex, valueField(ARecordIndex, AItemIndex));
}

void TcxCustomDataController::SetValue(int ARecordIndex, int AItemIndex, const Variant& Value) {
  TcxCustomDataField* field = valueField(ARecordIndex, AItemIndex);
  // The indexes are checked before this, so a wrong one raises an error even in grid mode, where
  // nothing is written.
  if (IsGridMode()) return;
  if (ARecordIndex >= 0) FDataControllerInfo->SaveExpandingBeforeChange();
  // Negative records, such as the new-item one, are written to the storage even in provider mode.
  if (IsProviderMode() && ARecordIndex >= 0) {
    FProvider->SetValue(ARecordIndex, field, Value);
  } else {
    TcxValueDef* def = field->GetValueDef();
    // Without a definition nothing is stored, so no change is announced either.
    if (def == nullptr) return;
    FDataStorage->SetValue(ARecordIndex, def, Value);
  }
  DataChanged(dcField, AItemIndex, ARecordIndex);
}

void TcxCustomDataController::SetDisplayText(int ARecordIndex, int AItemIndex, const String& Value) {
  TcxCustomDataField* field = valueField(ARecordIndex, AItemIndex);
  if (IsGridMode()) return;
  if (IsProviderMode() && ARecordIndex >= 0) {
    FProvider->SetDisplayText(ARecordIndex, field, Value);
  } else {
    TcxValueDef* def = field->GetValueDef();
    if (def == nullptr) return;
    FDataStorage->SetDisplayText(ARecordIndex, def, Value);
  }
  DataChanged(dcField, AItemIndex, ARecordIndex);
}

Variant TcxCustomDataController::GetInternalValue(int ARecordIndex, TcxCustomDataField* AField) const {
  // The provider is asked only for ordinary records and data fields; everything else comes from
  // GetStoredValue.
  if (ARecordIndex >= 0 && IsProviderMode() && IsDataField(AField)) return FProvider->GetValue(ARecordIndex, AField);
  return GetStoredValue(ARecordIndex, AField);
}

String TcxCustomDataController::GetInternalDisplayText(int ARecordIndex, TcxCustomDataField* AField) const {
  if (ARecordIndex >= 0 && IsProviderMode() && IsDataField(AField))
    return FProvider->GetDisplayText(ARecordIndex, AField);
  return GetStoredDisplayText(ARecordIndex, AField);
}

void TcxCustomDataController::ReadInternalDisplayText(int ARecordIndex, TcxCustomDataField* AField,
                                                     String& AText) const {
  // A data field's text in grid mode is written straight from where the
  // dataset holds it; any other as GetInternalDisplayText makes it.
  const bool fromProvider = ARecordIndex >= 0 && IsProviderMode();
  if (!fromProvider && IsGridMode() && IsDataField(AField)) {
    FProvider->ReadExternalDataDisplayText(ARecordIndex, AField, AText);
    return;
  }
  // The qualified name calls this class's own method without virtual dispatch, so an override in a
  // derived class is not consulted.
  AText.assign(TcxCustomDataController::GetInternalDisplayText(ARecordIndex, AField));
}

Variant TcxCustomDataController::GetStoredValue(int ARecordIndex, TcxCustomDataField* AField) const {
  // In grid mode a data field's value is asked of the provider. Internal fields that hold their
  // own values are still read from the storage.
  if (IsGridMode() && IsDataField(AField)) return FProvider->GetExternalDataValue(ARecordIndex, AField);
  TcxValueDef* def = AField->GetValueDef();
  if (def == nullptr) return rtl::Null();
  return FDataStorage->GetValue(ARecordIndex, def);
}

String TcxCustomDataController::GetStoredDisplayText(int ARecordIndex, TcxCustomDataField* AField) const {
  if (IsGridMode() && IsDataField(AField)) return FProvider->GetExternalDataDisplayText(ARecordIndex, AField);
  TcxValueDef* def = AField->GetValueDef();
  if (def == nullptr) return String();
  return FDataStorage->GetDisplayText(ARecordIndex, def, AField->GetTextSettings());
}

// No DataChanged is sent, so the caller must announce the change itself. The generation number
// grows even when the field has no definition and nothing is written.
void TcxCustomDataController::SetStoredValue(int ARecordIndex, TcxCustomDataField* AField, const Variant& Value) {
  ++FDataGeneration;
  if (TcxValueDef* def = AField->GetValueDef()) FDataStorage->SetValue(ARecordIndex, def, Value);
}

// One key field gives its bare value, and several give a variant array from 0 in the order of the
// keys: two keys give bounds 0 and 1. Without keys the provider's own identifier is used, or Null
// when there is no provider mode.
Variant TcxCustomDataController::GetInternalRecordId(int ARecordIndex,
                                                     const std::vector<TcxCustomDataField*>& AKeyFields) const {
  if (AKeyFields.empty()) return IsProviderMode() ? FProvider->GetRecordId(ARecordIndex) : rtl::Null();
  if (AKeyFields.size() == 1) return GetInternalValue(ARecordIndex, AKeyFields.front());
  Variant result = rtl::VarArrayCreate({0, static_cast<int>(AKeyFields.size()) - 1}, rtl::varVariant);
  for (size_t i = 0; i < AKeyFields.size(); ++i)
    rtl::VarArrayPut(result, GetInternalValue(ARecordIndex, AKeyFields[i]), static_cast<int>(i));
  return result;
}

Variant TcxCustomDataController::GetRecordId(int ARecordIndex) const {
  // Stricter than CheckRecordRange: the negative records have no identifier and raise the error.
  if (ARecordIndex < 0 || ARecordIndex >= GetRecordCount()) raise(cxSDataRecordIndexError);
  // An identifier kept by the storage wins over the provider's. When neither can supply one the
  // result is Null, not an error.
  if (FDataStorage->UseRecordID()) return Variant(FDataStorage->GetRecordID(ARecordIndex));
  if (IsProviderMode() && FProvider->IsRecordIdSupported()) return FProvider->GetRecordId(ARecordIndex);
  return rtl::Null();
}

namespace {
bool isGroupRow(const TcxCustomDataController& AController, const TcxRowInfo& ARowInfo) {
  // The new-item record is excluded whatever its level, since it holds values of its own and does
  // not stand for a group.
  return ARowInfo.Level < AController.GetGroupingItemCount() && !AController.IsNewItemRecord(ARowInfo.RecordIndex);
}
}  // namespace

Variant TcxCustomDataController::GetRowValue(const TcxRowInfo& ARowInfo, int AItemIndex) const {
  if (isGroupRow(*this, ARowInfo)) return GetGroupRowValue(ARowInfo);
  return GetValue(ARowInfo.RecordIndex, AItemIndex);
}

String TcxCustomDataController::GetRowDisplayText(const TcxRowInfo& ARowInfo, int AItemIndex) const {
  if (isGroupRow(*this, ARowInfo)) return GetGroupRowDisplayText(ARowInfo);
  return GetDisplayText(ARowInfo.RecordIndex, AItemIndex);
}

String TcxCustomDataController::GetRowFieldDisplayText(const TcxRowInfo& ARowInfo, int AItemIndex,
                                                       TcxCustomDataField* AField) const {
  if (isGroupRow(*this, ARowInfo)) return GetGroupRowDisplayText(ARowInfo);
  CheckRecordRange(ARowInfo.RecordIndex);
  return GetInternalDisplayText(ARowInfo.RecordIndex, AField);
}

// Gives the text GetRowFieldDisplayText would return, but writes it into the caller's string,
// which can be reused from row to row.
void TcxCustomDataController::ReadRowFieldDisplayText(const TcxRowInfo& ARowInfo, int AItemIndex,
                                                     TcxCustomDataField* AField, String& AText) const {
  if (isGroupRow(*this, ARowInfo)) {
    AText.assign(GetGroupRowDisplayText(ARowInfo));
    return;
  }
  CheckRecordRange(ARowInfo.RecordIndex);
  ReadInternalDisplayText(ARowInfo.RecordIndex, AField, AText);
}

Variant TcxCustomDataController::GetGroupRowValue(const TcxRowInfo& ARowInfo) const {
  // A group row shows the item it is grouped by, whichever item was asked for. The value is read
  // from the record that stands for the group.
  return GetValue(ARowInfo.RecordIndex, GetGroupingItemIndex(ARowInfo.Level));
}

String TcxCustomDataController::GetGroupRowDisplayText(const TcxRowInfo& ARowInfo) const {
  const int item = GetGroupingItemIndex(ARowInfo.Level);
  // A grouping field can lie outside the items, so the index is tested before use. Then the field
  // stays null, and GetDisplayText below raises the item range error.
  TcxCustomDataField* field = item >= 0 && item < GetItemCount() ? GetItemField(item) : nullptr;
  if (field != nullptr && FDataControllerInfo->IsCustomGroupingField(field))
    return GetGroupingDisplayText(ARowInfo.RecordIndex, field);
  return GetDisplayText(ARowInfo.RecordIndex, item);
}

bool TcxCustomDataController::GetGroupValues(int ARecordIndex, std::vector<Variant>& AValues) const {
  const int levels = GetGroupingItemCount();
  // The list has one entry for each level even when the record is invalid: the caller then gets
  // false and Nulls.
  AValues.assign(static_cast<size_t>(levels), rtl::Null());
  if (ARecordIndex < 0 || ARecordIndex >= GetRecordCount()) return false;
  for (int level = 0; level < levels; ++level)
    AValues[static_cast<size_t>(level)] = GetGroupValue(ARecordIndex, GetItemField(GetGroupingItemIndex(level)));
  return true;
}

// --- records ---------------------------------------------------------------------------------------
int TcxCustomDataController::GetRecordCount() const { return FDataStorage->RecordCount(); }

void TcxCustomDataController::SetRecordCount(int ACount) {
  if (IsGridMode()) return;
  if (ACount < 0) ACount = 0;
  const int old = GetRecordCount();
  if (ACount == old) return;
  FDataControllerInfo->SaveExpandingBeforeChange();
  if (IsProviderMode()) {
    // In provider mode the provider takes over from here, and none of the steps below are run.
    FProvider->SetRecordCount(ACount);
    return;
  }
  FDataStorage->SetRecordCount(ACount);
  // The storage may have kept its old count, in which case there is nothing to announce.
  if (GetRecordCount() == old) return;
  CheckSelectedCount();
  const int editing = FProvider->EditingRecordIndex();
  if (editing != cxNullEditingRecordIndex && editing >= GetRecordCount()) FProvider->ResetEditing();
  // Going from 3 to 5 records is reported as new ones and from 5 to 3 as deleted ones. Either way
  // it is a single change, without record indexes.
  DataChanged(GetRecordCount() > old ? dcNew : dcDeleted, -1, -1);
}

int TcxCustomDataController::AppendRecord() {
  // Smart loading comes first because it also covers provider mode: the new record is then filled
  // from a reader instead of being left empty.
  if (IsSmartLoad()) return AppendInSmartLoad();
  if (IsProviderMode()) return FProvider->AppendRecord();
  const int result = FDataStorage->AppendRecord();
  DataChanged(dcNew, -1, -1);
  return result;
}

int TcxCustomDataController::InsertRecord(int ARecordIndex) {
  // The record count itself is allowed and puts the record at the end. During smart loading the
  // position is ignored, as the record is always appended.
  if (ARecordIndex < 0 || ARecordIndex > GetRecordCount()) raise(cxSDataRecordIndexError);
  if (IsSmartLoad()) return AppendInSmartLoad();
  FDataControllerInfo->SaveExpandingBeforeChange();
  if (IsProviderMode()) return FProvider->InsertRecord(ARecordIndex);
  FDataStorage->InsertRecord(ARecordIndex);
  // The storage has the new record by now, so everything that remembers an index at or after it
  // has to move up by one. Inserting at 4 turns a nearest record 4 into 5 and leaves 3 alone.
  FProvider->RecordsMoved(ARecordIndex, 1);
  CorrectAfterInsert(ARecordIndex);
  if (FNearestRecordIndex >= ARecordIndex) ++FNearestRecordIndex;
  DataChanged(dcNew, -1, -1);
  return ARecordIndex;
}

void TcxCustomDataController::DeleteRecord(int ARecordIndex) {
  CheckRecordRange(ARecordIndex);
  if (IsSmartLoad() && ARecordIndex >= 0) {
    DeleteInSmartLoad(ARecordIndex);
    return;
  }
  // The edit mark is taken off first; afterwards the same index may belong to the next record.
  if (ARecordIndex == FProvider->EditingRecordIndex()) FProvider->SetEditingRecordIndex(cxNullEditingRecordIndex);
  // A negative record, such as the new-item one, has no place in the record order. So it skips the
  // saving of expanded groups, the provider and the shifting of indexes.
  if (ARecordIndex >= 0) FDataControllerInfo->SaveExpandingBeforeChange();
  if (IsProviderMode() && ARecordIndex >= 0) {
    FProvider->DeleteRecord(ARecordIndex);
    return;
  }
  FDataStorage->DeleteRecord(ARecordIndex);
  if (ARecordIndex >= 0) FProvider->RecordsMoved(ARecordIndex, -1);
  CorrectAfterDelete(ARecordIndex);
  CheckSelectedCount(ARecordIndex);
  // With 0 there is no new-item record, since a real one has a negative index.
  if (IsNewItemRecord(ARecordIndex)) FNewItemRecordIndex = 0;
  DataChanged(dcDeleted, -1, -1);
}

void TcxCustomDataController::CopyRecord(int AFromRecordIndex, int AToRecordIndex) {
  TcxValueDefRecordReader reader(this, AFromRecordIndex);
  // In provider mode the values are copied field by field, and the text is set after the value for
  // fields that store it separately. In the other case the storage reads the whole record through
  // the reader.
  if (IsProviderMode() && AToRecordIndex >= 0) {
    for (int i = 0; i < FFields->Count(); ++i) {
      TcxCustomDataField* field = FFields->Items(i);
      if (field->IsInternal()) continue;
      FProvider->SetValue(AToRecordIndex, field, GetInternalValue(AFromRecordIndex, field));
      if (field->GetTextStored())
        FProvider->SetDisplayText(AToRecordIndex, field, GetInternalDisplayText(AFromRecordIndex, field));
    }
  } else {
    FDataStorage->ReadRecord(AToRecordIndex, &reader);
  }
  // Copying into a negative record, such as the new-item one, is not announced.
  if (AToRecordIndex >= 0) DataChanged(dcRecord, -1, AToRecordIndex);
}

// --- smart loading -----------------------------------------------------------------------------------
void TcxCustomDataController::BeginSmartLoad() {
  // EndSmartLoad undoes these steps in reverse order, so the two calls must come in pairs, with
  // the loading between them.
  FProvider->Freeze();
  FProvider->SavePos();
  FDataStorage->BeginLoad();
}

void TcxCustomDataController::EndSmartLoad() {
  FDataStorage->EndLoad();
  FProvider->RestorePos();
  FProvider->Unfreeze();
  UpdateFocused();
  Refresh();
}

int TcxCustomDataController::LoadRecord(TcxValueDefReader* AReader) {
  // In provider mode the record is the handle the reader carries.
  if (IsProviderMode()) {
    auto* handles = dynamic_cast<TcxDataRecordHandleReader*>(AReader);
    // Any other kind of reader carries no handle, so nothing is added and the result is -1. A
    // negative answer from AddRecordHandle is passed on in the same way.
    if (handles == nullptr) return -1;
    const int record = FProvider->AddRecordHandle(handles->GetRecordHandle());
    if (record >= 0) DoReadRecord(record);
    return record;
  }
  const int record = FDataStorage->AppendRecord();
  FDataStorage->ReadRecord(record, AReader);
  DoReadRecord(record);
  return record;
}

int TcxCustomDataController::AppendInSmartLoad() {
  // While this is set LoadStorage does not clear the storage, so the records loaded so far survive
  // a reload in the middle. The old value comes back on every way out.
  rtl::ScopedValue<bool> inSmartLoad(FInSmartLoad, true);
  if (IsProviderMode()) {
    TcxCustomDataSource* source = GetCustomDataSource();
    source->SetCurrentProvider(FProvider.get());
    std::unique_ptr<TcxDataRecordHandleReader> handles = source->CreateSmartLoadReader();
    return handles ? LoadRecord(handles.get()) : -1;
  }
  std::unique_ptr<TcxValueDefReader> reader = FProvider->CreateValueDefReader();
  const int record = LoadRecord(reader.get());
  DataChanged(dcNew, -1, -1);
  return record;
}

void TcxCustomDataController::DoReadRecord(int ARecordIndex) { FProvider->CorrectRecordIndex(ARecordIndex); }

// The record goes from the storage only: the provider is not asked to delete anything.
void TcxCustomDataController::DeleteInSmartLoad(int ARecordIndex) {
  FDataStorage->DeleteRecord(ARecordIndex);
  CheckSelectedCount();
  DataChanged(dcDeleted, -1, -1);
}

// --- provider notifications and loading -------------------------------------------------------------
void TcxCustomDataController::ActiveChanged(bool AActive) {
  FActive = AActive;
  UpdateItems(FProvider->IsActive());
  ResetMasterHasChildrenFlag();
}

void TcxCustomDataController::LayoutChanged(TcxDataLayoutChanges) {
  ++FDataGeneration;
  UpdateItems(FProvider->IsActive());
}

void TcxCustomDataController::DataScrolled() { UpdateFocused(); }

void TcxCustomDataController::UpdateFocused() {
  // While the provider is looking for a record its position is temporary, so the focus does not
  // follow it.
  if (FProvider->LocateCount() != 0) return;
  FDataControllerInfo->RefreshFocused();
}

void TcxCustomDataController::UpdateItems(bool AUpdateFields) {
  // A reload can lead back here through the provider's notifications; the flag stops the second
  // round.
  if (FUpdateItems || IsDestroying()) return;
  // Under a lock the change is just noted. The note also keeps UpdateStorage from loading records
  // until it is taken back.
  if (GetLockCount() != 0) FStructureChanged = true;
  if (!IsProviderDataSource()) return;
  FUpdateItems = true;
  rtl::ScopeExit done([this] { FUpdateItems = false; });
  UpdateStorage(AUpdateFields);
}

void TcxCustomDataController::UpdateStorage(bool AUpdateFields) {
  FullUpdateScope update(*this);
  // Only a controller fed from a source reloads: an unbound controller's
  // storage is its data.
  if (IsProviderDataSource()) {
    if (AUpdateFields || FProvider->IsActiveDataSet()) {
      const bool gridModeUpdate = FProvider->IsGridModeUpdating();
      // During a grid mode update the fields are left alone while a record is being inserted or
      // after a field was destroyed, as rebuilding them would disturb both.
      const bool allowed =
          !gridModeUpdate || (!GetEditState().contains(dceInsert) && !FFields->FieldDestroyed());
      if (FLockUpdateFieldsCount != 0)
        FUpdateFieldsFlag = true;
      else if (allowed)
        UpdateFields();
    }
    if (!FStructureChanged) LoadStorage();
  }
  FDataControllerInfo->Refresh();
  FUpdateItems = false;
  FStructureRecreated = false;
}

void TcxCustomDataController::LoadStorage() {
  if (!(IsSmartLoad() && FInSmartLoad)) FDataStorage->Clear(FProvider->DataChangedLocked());
  if (FProvider->IsActive() && !IsSmartLoad()) {
    // A pattern controller keeps its storage empty, but its selection and focus are still brought
    // into line.
    if (GetDetailMode() != dcdmPattern) loadData();
    rtl::ScopedValue<bool> inLoad(FInLoadStorage, true);
    CheckSelectedCount();
    UpdateFocused();
  }
  // Sent even when nothing was loaded, because the storage may have been emptied above.
  Change({dccData});
}

void TcxCustomDataController::loadData() {
  if (IsGridMode()) {
    FDataStorage->BeginLoad();
    rtl::ScopeExit endLoad([this] { FDataStorage->EndLoad(); });
    FProvider->LoadDataBuffer();
    return;
  }
  FProvider->Freeze();
  // The scope exits run in reverse order: the load ends, then the position is restored, then the
  // provider is unfrozen. So the jump back happens while the provider is still frozen, even when
  // reading throws.
  rtl::ScopeExit unfreeze([this] { FProvider->Unfreeze(); });
  FProvider->SavePos();
  rtl::ScopeExit restore([this] {
    FLoadedStorage = FProvider->ActiveChanging();
    FProvider->RestorePos();
  });
  FProvider->First();
  // Going to the first record can replace the dataset's fields. Ours must be matched to them
  // before the reader is made and the first record is read.
  if (FProvider->RecreatedFieldsAfterFirst()) UpdateFields();
  FDataStorage->BeginLoad();
  rtl::ScopeExit endLoad([this] { FDataStorage->EndLoad(); });
  if (IsProviderMode()) {
    // In provider mode just the record handles are kept; values are asked of the provider when
    // they are needed.
    FProvider->LoadRecordHandles();
    return;
  }
  std::unique_ptr<TcxValueDefReader> reader = FProvider->CreateValueDefReader();
  while (!FProvider->IsEOF()) {
    const int record = FDataStorage->AppendRecord();
    FDataStorage->ReadRecord(record, reader.get());
    DoReadRecord(record);
    FProvider->Next();
  }
}

void TcxCustomDataController::RestructData() {
  FullUpdateScope update(*this);
  FProvider->ResetEditing();
  // An unbound controller's storage is its only copy of the data, so it is spared unless a custom
  // source is being set.
  if (!IsUnboundMode() || FInSetCustomDataSource) FDataStorage->Clear(false);
  // The records may be others after the reload, so an old index could mark the wrong one.
  FBookmarkRecordIndex = -1;
  CheckSelectedCount();
  FDataStorage->SetStoredValuesOnly(IsProviderMode() || IsGridMode());
  UpdateUseRecordIDState();
  if (GetCustomDataSource() == nullptr) {
    // Remove leads to RemoveField, which also sets FRecordHandlesField to null. So the handles
    // field is there just as long as a custom data source is.
    if (FRecordHandlesField != nullptr) FFields->Remove(FRecordHandlesField);
  } else if (FRecordHandlesField == nullptr) {
    // Handles are pointer-sized: a 32-bit slot would cut them on 64-bit hosts.
    FRecordHandlesField = AddInternalField();
    FRecordHandlesField->SetValueTypeClass(TcxLargeIntValueType::Instance());
  }
  FStructureRecreated = true;
  // This starts the reload through UpdateItems and UpdateStorage, so the storage settings above
  // have to be in place first.
  LayoutChanged({lcData});
}

void TcxCustomDataController::UpdateFields() {
  for (int i = 0; i < FFields->Count(); ++i) FFields->Items(i)->SetPrepared(false);
  bool allPrepared = false;
  // Preparing a field can destroy others, which shifts the indexes. The scan then starts again
  // from 0 and passes over the fields already prepared. If preparing the field at index 2 removes
  // another one, the next scan skips 0 and 1 and goes on from the first field not yet marked.
  while (!allPrepared) {
    allPrepared = true;
    FFields->SetFieldDestroyed(false);
    for (int i = 0; i < FFields->Count(); ++i) {
      TcxCustomDataField* field = FFields->Items(i);
      if (field->Prepared()) continue;
      PrepareField(field);
      // Tested before the field is touched again, because the destroyed one may be this very
      // field. If it survived it is still unmarked and is prepared once more.
      if (FFields->FieldDestroyed()) {
        allPrepared = false;
        break;
      }
      field->SetPrepared(true);
    }
  }
}

}  // namespace data
