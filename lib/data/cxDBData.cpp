// The dataset field routines, the bookmark list, the data field and the
// data-mode settings of the dataset-bound controller (the provider and its
// link are in cxDBData_provider.cpp, the controller in
// cxDBData_controller.cpp).
#include "lib/data/cxDBData.h"

#include <algorithm>

#include "lib/data/cxCustomData_scopes.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/variant.h"

namespace data {

using rtl::String;
using rtl::Variant;

// --- routines -------------------------------------------------------------------------------------
Variant GetDataSetValues(db::TDataSet*, const std::vector<db::TField*>& AFields) {
  // The shape of the result follows the number of fields: none gives Null, one gives the bare
  // value, and three give a variant array with bounds 0 to 2 in the order of AFields.
  if (AFields.empty()) return rtl::Null();
  if (AFields.size() == 1) return GetFieldValue(AFields.front());
  Variant result = rtl::VarArrayCreate({0, static_cast<int>(AFields.size()) - 1}, rtl::varVariant);
  for (size_t i = 0; i < AFields.size(); ++i) rtl::VarArrayPut(result, GetFieldValue(AFields[i]), static_cast<int>(i));
  return result;
}

// Expects the shape GetDataSetValues makes. With two or more fields AValue has to be an array
// indexed from 0 with an element for each field; with one field the value is written as it is,
// without unpacking.
void SetDataSetValues(db::TDataSet*, const std::vector<db::TField*>& AFields, const Variant& AValue) {
  if (AFields.empty()) return;
  if (AFields.size() == 1) {
    SetFieldValue(AFields.front(), AValue);
    return;
  }
  for (size_t i = 0; i < AFields.size(); ++i) SetFieldValue(AFields[i], rtl::VarArrayGet(AValue, static_cast<int>(i)));
}

Variant GetFieldValue(db::TField* AField) {
  // An aggregate field skips the IsNull test and is asked for its Value directly.
  if (AField->FieldKind() != db::fkAggregate && AField->IsNull()) return rtl::Null();
  return AField->Value();
}

void SetFieldValue(db::TField* AField, const Variant& AValue) {
  // A plain double given to a date-time field is taken as a date-time number. A variant of another
  // type, varDate included, goes through SetValue.
  if (dynamic_cast<db::TDateTimeField*>(AField) != nullptr && rtl::VarType(AValue) == rtl::varDouble)
    AField->SetAsDateTime(AValue.AsDouble());
  else
    AField->SetValue(AValue);
}

String CheckFilterFieldName(const String& AName) {
  // A valid identifier passes unchanged. Other names are put in brackets with each closing bracket
  // doubled: Unit Price becomes [Unit Price], and a]b becomes [a]]b].
  if (rtl::IsValidIdent(AName)) return AName;
  String result = u"[";
  for (char16_t c : AName) {
    result += c;
    if (c == u']') result += u']';
  }
  return result + u"]";
}

String GetFilterFieldName(db::TField* AField, bool AIgnoreOrigin) {
  if (AField == nullptr) return String();
  // A non-empty origin wins and is used as it stands, without brackets. The field name, bracketed
  // where needed, is the fallback and also what AIgnoreOrigin asks for.
  String result = AIgnoreOrigin ? String() : AField->Origin();
  if (result.empty()) result = CheckFilterFieldName(AField->FieldName());
  return result;
}

bool IsDataAvailable(db::TField* AField) {
  return AField != nullptr && AField->DataSet() != nullptr && AField->DataSet()->State() != db::dsInactive;
}

// There are no field auto-creation modes: the dataset says itself whether
// its fields are the default ones.
bool IsDefaultFields(db::TDataSet* ADataSet) { return ADataSet->DefaultFields(); }

bool IsEqualFieldNames(const String& AName1, const String& AName2) {
  // Case is ignored, but the whole strings are compared: blanks are not trimmed and a list is not
  // split.
  return rtl::AnsiUpperCase(AName1) == rtl::AnsiUpperCase(AName2);
}

// APos is both input and output: it moves past the semicolon, or to the end of the text. With "ID;
// Name" the first call returns ID and leaves 3, the second returns Name and leaves 8, the length,
// which tells callers to stop.
String ExtractFieldName(const String& ANames, size_t& APos) {
  size_t end = ANames.find(u';', APos);
  if (end == String::npos) end = ANames.size();
  // The start is clamped to the length because substr throws when it begins past the end; such a
  // position gives an empty name instead.
  String result = ANames.substr(std::min(APos, ANames.size()), end - std::min(APos, ANames.size()));
  APos = end < ANames.size() ? end + 1 : end;
  // Blanks around a name are not part of it.
  const size_t first = result.find_first_not_of(u' ');
  // A part that is empty or all blanks gives an empty name, so "A;;B" yields three names, the
  // middle one empty.
  if (first == String::npos) return String();
  return result.substr(first, result.find_last_not_of(u' ') - first + 1);
}

bool IsMultipleFieldNames(const String& ANames) {
  size_t pos = 0;
  ExtractFieldName(ANames, pos);
  // Text must remain after the first semicolon: "A;B" leaves position 2 of 3 and counts as
  // multiple, while "ID;" leaves 3 of 3 and does not.
  return pos < ANames.size();
}

std::vector<String> GetFieldNames(const String& ANames) {
  std::vector<String> result;
  // Each call moves pos forward, so the loop ends. A closing semicolon adds no empty last name,
  // and an empty text gives an empty list.
  size_t pos = 0;
  while (pos < ANames.size()) result.push_back(ExtractFieldName(ANames, pos));
  return result;
}

int GetFieldNamesCount(const String& ANames) { return static_cast<int>(GetFieldNames(ANames).size()); }

bool IsSimpleCurrencyField(db::TField* AField) {
  bool currency = false;
  if (auto* f = dynamic_cast<db::TFloatField*>(AField))
    currency = f->Currency();
  else if (auto* b = dynamic_cast<db::TBCDField*>(AField))
    currency = b->Currency();
  else if (auto* m = dynamic_cast<db::TFMTBCDField*>(AField))
    currency = m->Currency();
  else
    return false;
  // The cast is sound because the three classes tested above all descend from TNumericField; any
  // other field has already returned.
  auto* numeric = static_cast<db::TNumericField*>(AField);
  // A display format or an OnGetText handler means the field shapes its own text, so it no longer
  // counts as simple.
  return currency && numeric->DisplayFormat().empty() && !AField->OnGetText();
}

TcxValueTypeClass GetValueTypeClassByField(db::TField* AField) {
  // Without a field the values are kept as strings, whereas a field of a type not listed below
  // gets the variant type.
  if (AField == nullptr) return TcxStringValueType::Instance();
  switch (AField->DataType()) {
    case db::ftString: case db::ftMemo: case db::ftFmtMemo: case db::ftFixedChar: case db::ftWideString:
    case db::ftFixedWideChar: case db::ftWideMemo:
      return TcxStringValueType::Instance();
    case db::ftSmallint: return TcxSmallintValueType::Instance();
    case db::ftInteger: case db::ftAutoInc: return TcxIntegerValueType::Instance();
    case db::ftWord: return TcxWordValueType::Instance();
    case db::ftBoolean: return TcxBooleanValueType::Instance();
    case db::ftFloat: case db::ftCurrency: return TcxFloatValueType::Instance();
    // Note the pairing: ftBCD is stored as currency, while ftCurrency shares the float type above.
    case db::ftBCD: return TcxCurrencyValueType::Instance();
    case db::ftDate: case db::ftTime: case db::ftDateTime: return TcxDateTimeValueType::Instance();
    case db::ftLargeint: return TcxLargeIntValueType::Instance();
    case db::ftTimeStamp: return TcxSQLTimeStampValueType::Instance();
    case db::ftFMTBcd: return TcxFMTBcdValueType::Instance();
    case db::ftSingle: return TcxSingleValueType::Instance();
    default: return TcxVariantValueType::Instance();
  }
}

// Tells beforehand whether the key suits a Locate call: the dataset exists, the names and values
// match in number, each name finds a field, and no auto-increment field is sought by Null.
bool CanCallDataSetLocate(db::TDataSet* ADataSet, const String& AKeyFieldNames, const Variant& AKeyValue) {
  if (ADataSet == nullptr) return false;
  if (rtl::VarIsArray(AKeyValue)) {
    const std::vector<String> names = GetFieldNames(AKeyFieldNames);
    const int low = rtl::VarArrayLowBound(AKeyValue, 1);
    // The count comes from both bounds, so an array need not start at 0. Bounds 1 to 2 give two
    // values, which fit "ID;Line" but not a single name.
    if (rtl::VarArrayHighBound(AKeyValue, 1) - low + 1 != static_cast<int>(names.size())) return false;
    for (size_t i = 0; i < names.size(); ++i) {
      db::TField* field = ADataSet->FindField(names[i]);
      if (field == nullptr) return false;
      if (dynamic_cast<db::TAutoIncField*>(field) && rtl::VarIsNull(rtl::VarArrayGet(AKeyValue, low + static_cast<int>(i))))
        return false;
    }
    return true;
  }
  // A single value cannot serve several names, so a semicolon anywhere refuses the key, even a
  // trailing one.
  if (AKeyFieldNames.find(u';') != String::npos) return false;
  db::TField* field = ADataSet->FindField(AKeyFieldNames);
  if (field == nullptr) return false;
  return !(dynamic_cast<db::TAutoIncField*>(field) && rtl::VarIsNull(AKeyValue));
}

// --- bookmark list ----------------------------------------------------------------------------------
void TcxBookmarkList::checkIndex(int AIndex, bool AForInsert) const {
  // Inserting may also use the position just after the last item: with three bookmarks, reading
  // and deleting accept 0 to 2, inserting 0 to 3.
  const int limit = Count() + (AForInsert ? 1 : 0);
  if (AIndex < 0 || AIndex >= limit) rtl::ListIndexError(AIndex);
}

// The reference points into the list itself; copy the bookmark if it must outlive an Insert or
// Delete.
const db::TBookmark& TcxBookmarkList::Items(int AIndex) const {
  checkIndex(AIndex, false);
  return FItems[static_cast<size_t>(AIndex)];
}

void TcxBookmarkList::Insert(int AIndex, db::TBookmark ABookmark) {
  checkIndex(AIndex, true);
  FItems.insert(FItems.begin() + AIndex, std::move(ABookmark));
}

void TcxBookmarkList::Delete(int AIndex) {
  checkIndex(AIndex, false);
  FItems.erase(FItems.begin() + AIndex);
}

// --- data field -------------------------------------------------------------------------------------
TcxDBDataField::~TcxDBDataField() {
  // Leaving the parent's list first keeps the parent from holding a pointer to a destroyed field.
  // A sub-field removed by ClearFields has no parent by then and skips this step.
  if (FParentField != nullptr) FParentField->RemoveField(this);
  ClearFields();
}

TcxDBDataController* TcxDBDataField::DBController() const {
  // The cast is unchecked: a field of this class must belong to a TcxDBDataController.
  return static_cast<TcxDBDataController*>(DataController());
}

// A field that refers to another reads its dataset field and sub-fields from that one. One step is
// followed, not a chain.
const TcxDBDataField* TcxDBDataField::target() const {
  auto* reference = static_cast<const TcxDBDataField*>(ReferenceField());
  return reference != nullptr ? reference : this;
}

db::TField* TcxDBDataField::Field() const { return target()->FField; }
int TcxDBDataField::FieldCount() const { return static_cast<int>(target()->FFields.size()); }
// An index outside the list throws std::out_of_range, since at() checks it.
TcxDBDataField* TcxDBDataField::Fields(int AIndex) const { return target()->FFields.at(static_cast<size_t>(AIndex)); }

const rtl::TFormatSettings& TcxDBDataField::GetTextSettings() const {
  db::TField* field = Field();
  // The dataset's own format settings are used when there is one, otherwise the inherited ones.
  if (field == nullptr || field->DataSet() == nullptr) return TcxCustomDataField::GetTextSettings();
  return field->DataSet()->FormatSettings();
}

bool TcxDBDataField::IsLookup() const { return Field() != nullptr && Field()->Lookup(); }

void TcxDBDataField::SetField(db::TField* AValue) {
  // A referring field has no binding of its own to set, as Field() answers from its target.
  if (ReferenceField() != nullptr) return;
  // A field already being destroyed is treated as none, so no pointer to it is kept.
  if (AValue != nullptr && AValue->ComponentState().contains(rtl::TComponentStateItem::csDestroying)) AValue = nullptr;
  if (FField == AValue) return;
  FField = AValue;
  if (AValue != nullptr) DataController()->Notifier()->Watch(AValue);
  // Sub-fields belong to the previous binding and go with it, also when the new field is null.
  ClearFields();
}

void TcxDBDataField::AddField(TcxDBDataField* ASubField) {
  // Adding the same sub-field twice does nothing; one that has another parent is refused before
  // either side changes.
  if (std::find(FFields.begin(), FFields.end(), ASubField) != FFields.end()) return;
  if (ASubField->FParentField != nullptr)
    TcxCustomDataController::InvalidOperation(u"ADataField.FParentField <> nil");
  FFields.push_back(ASubField);
  ASubField->FParentField = this;
}

// Undoes both sides of the link but frees nothing; the freeing is done in ClearFields.
void TcxDBDataField::RemoveField(TcxDBDataField* ASubField) {
  const auto it = std::find(FFields.begin(), FFields.end(), ASubField);
  if (it != FFields.end()) FFields.erase(it);
  ASubField->FParentField = nullptr;
}

void TcxDBDataField::ClearFields() {
  // Sub-fields live in the controller's field list, which frees them.
  while (!FFields.empty()) {
    TcxDBDataField* sub = FFields.back();
    // Unlinking comes before freeing: it shortens FFields so the loop can end, and the sub-field's
    // destructor then finds no parent to call back.
    RemoveField(sub);
    if (FieldList() != nullptr && FieldList()->IndexOf(sub) >= 0) FieldList()->Remove(sub);
  }
}

// Repeats until value type, currency flag and text storage agree with AField. After a type change
// the listeners are told and everything is computed again, since the item may now answer
// differently about text. A change of text storage alone gives no notice by itself.
void TcxDBDataField::SetPropertiesByField(db::TField* AField, bool AFieldChanged) {
  if (ReferenceField() != nullptr) return;
  for (;;) {
    // The item's value source answers true when it is edited as text.
    const bool textEdit = !IsInternal() && DataController()->GetItemValueSource(GetIndex());
    const bool textStored = IsFieldFormatted(AField, textEdit);
    const TcxValueTypeClass type = GetValueTypeClassByField(AField);
    const bool currency = IsSimpleCurrencyField(AField);
    // The currency flag counts as part of the type: a float field that becomes simple currency
    // keeps its float type class yet is announced as changed.
    const bool typeChanged = type != GetValueTypeClass() || currency != FIsCurrency;
    if (!typeChanged && textStored == GetTextStored()) break;
    BeginRecreateData();
    SetTextStored(textStored);
    SetValueTypeClass(type);
    FIsCurrency = currency;
    EndRecreateData();
    if (!typeChanged) continue;
    DoPropertiesChanged();
    AFieldChanged = false;
  }
  // Reached with true when the caller reported a new field but the type stayed the same; a type
  // change has already sent the notice and cleared the flag.
  if (AFieldChanged) DoPropertiesChanged();
}

// Fields referring to this one share its dataset field, so their items are told as well. An
// internal field has no item of its own and skips the first notice.
void TcxDBDataField::DoPropertiesChanged() {
  TcxCustomDataController* c = DataController();
  if (!IsInternal()) c->DoValueTypeClassChanged(GetIndex());
  for (int i = 0; i < c->GetItemCount(); ++i) {
    TcxCustomDataField* field = c->Fields()->Items(i);
    if (!field->IsInternal() && field->ReferenceField() == this) c->DoValueTypeClassChanged(i);
  }
}

void TcxDBDataField::RemoveNotification(rtl::TComponent* AComponent) {
  if (ReferenceField() != nullptr) return;
  TcxCustomDataField::RemoveNotification(AComponent);
  // The null test matters because an unbound field has a null FField, which would equal a null
  // component.
  if (AComponent != nullptr && AComponent == FField) {
    // A detail query run again inside First made its fields anew: the load
    // that follows binds the controller's fields again.
    TcxDBDataProvider* provider = DBController()->Provider();
    db::TDataSet* ds = provider->GetDataSet();
    if (provider->InFirst() && provider->DataLink()->Active() && ds != nullptr && !ds->Active())
      provider->SetRecreatedFieldsAfterFirst();
    // The pointer is cleared before the sub-fields go and Changed runs, so code called from there
    // no longer sees the departing field.
    FField = nullptr;
    ClearFields();
    Changed();
  }
}

void TcxDBDataField::Reassign(TcxCustomDataField* ASource) {
  TcxCustomDataField::Reassign(ASource);
  auto* source = dynamic_cast<TcxDBDataField*>(ASource);
  if (source == nullptr) return;
  // The binding and the sub-fields move over rather than being shared. The source ends up with
  // neither, so its destructor cannot free sub-fields now held here.
  FField = source->FField;
  source->FField = nullptr;
  FFields = std::move(source->FFields);
  source->FFields.clear();
  // Without new parent pointers a sub-field's destructor would unlink itself from the old source.
  for (TcxDBDataField* sub : FFields) sub->FParentField = this;
}

bool TcxDBDataField::SupportsMultiThreading() const {
  // A lookup field is excluded even when the base class would allow threads.
  return TcxCustomDataField::SupportsMultiThreading() && !IsLookup();
}

bool TcxDBDataField::CanModify() const {
  const bool base = TcxCustomDataField::CanModify();
  // An unbound field follows the base rules alone. A field with a name but no dataset field is not
  // unbound and ends up read-only on the next line.
  if (IsUnbound()) return base;
  if (!base || Field() == nullptr) return false;
  return Field()->CanModify();
}

bool TcxDBDataField::IsUnbound() const {
  return !IsInternal() && FFieldName.empty() && Field() == nullptr && GetValueDef() != nullptr;
}

bool TcxDBDataField::IsValueDefInternal() const {
  // A bound field's definition is internal in grid mode and not in loaded mode. A field without a
  // dataset field is internal except while the controller is in its unbound copy.
  TcxDBDataController* c = DBController();
  if (Field() != nullptr) return c->IsGridMode();
  return !c->InUnboundCopy();
}

// --- data mode settings ---------------------------------------------------------------------------
rtl::TPersistent* TcxDBDataModeController::GetOwner() const { return FDataController; }

void TcxDBDataModeController::Assign(rtl::TPersistent* Source) {
  auto* source = dynamic_cast<TcxDBDataModeController*>(Source);
  if (source == nullptr) {
    rtl::TPersistent::Assign(Source);
    return;
  }
  // Settings whose change needs follow-up work go through their setters, which do nothing for an
  // equal value; the others are copied directly.
  FDetailInSQLMode = source->FDetailInSQLMode;
  FDetailInSyncMode = source->FDetailInSyncMode;
  SetGridMode(source->FGridMode);
  SetGridModeBufferCount(source->FGridModeBufferCount);
  SetSmartRefresh(source->FSmartRefresh);
  FSyncInsert = source->FSyncInsert;
  SetSyncMode(source->FSyncMode);
  OnDetailFirst = source->OnDetailFirst;
  OnDetailIsCurrentQuery = source->OnDetailIsCurrentQuery;
}

void TcxDBDataModeController::SetGridMode(bool AValue) {
  const bool wasEffective = FDataController->IsGridMode();
  if (FGridMode == AValue) return;
  // A unidirectional dataset (or a pattern detail) keeps loaded mode: the
  // setting is stored, nothing changes.
  const bool effective = [&] {
    // The new value is tried and put back on leaving the lambda, so the posting below still runs
    // in the old mode.
    rtl::ScopedValue<bool> trial(FGridMode, AValue);
    return FDataController->IsGridMode();
  }();
  // The records are read anew, which drops what an editor still holds:
  // its value goes into the record and the record is posted first, as a
  // move to another record would do. A value refused raises here and the
  // mode stays.
  if (effective != wasEffective && FDataController->IsEditing()) FDataController->CheckBrowseMode();
  FGridMode = AValue;
  if (effective == wasEffective) return;
  FDataController->Change({dccGridMode});
  FDataController->RestructData();
}

void TcxDBDataModeController::SetGridModeBufferCount(int AValue) {
  // Negative counts become 0, so setting -5 when the count is already 0 changes nothing.
  AValue = std::max(AValue, 0);
  if (FGridModeBufferCount == AValue) return;
  FGridModeBufferCount = AValue;
  FDataController->UpdateGridModeBufferCount();
}

void TcxDBDataModeController::SetSmartRefresh(bool AValue) {
  if (FSmartRefresh == AValue) return;
  FSmartRefresh = AValue;
  // Outside grid mode the provider is sent a scroll of distance 0, so the new setting is acted on
  // at once.
  if (!FDataController->Provider()->IsGridMode()) FDataController->Provider()->DataScrolled(0);
}

void TcxDBDataModeController::SetSyncMode(bool AValue) {
  if (FSyncMode == AValue) return;
  FSyncMode = AValue;
  // An inactive provider is left alone; the stored setting is then all that changes.
  if (FDataController->Provider()->IsActive()) FDataController->Provider()->DataScrolled(0);
}

}  // namespace data
