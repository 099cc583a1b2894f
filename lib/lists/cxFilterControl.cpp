// The filter builder's model: the working criteria, the rows built from it
// and the criteria built back from them, filter streams and files.
#include "lib/lists/cxFilterControl.h"

#include <algorithm>
#include <cstdio>

#include "lib/data/cxDataStrs.h"
#include "lib/data/cxVariants.h"
#include "lib/editors/cxEditViewInfo.h"
#include "lib/editors/cxInplaceEdit.h"
#include "lib/lists/cxFilterControlStrs.h"
#include "platform/rtl/except.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/variant.h"

namespace lists {

using data::TcxFilterOperatorKind;
using editors::TcxFilterControlOperator;
using FCO = editors::TcxFilterControlOperator;

namespace {

// Declared noreturn because callers depend on it: after their checks they go on to use the link,
// the array bounds or the rows as if the bad case could not occur.
[[noreturn]] void BuildingError() { editors::FilterControlError(core::cxGetResourceString(&cxSFilterErrorBuilding)); }


}  // namespace

// The last test rests on the declaration order of the enum: fcoYesterday and whatever follows it
// count as having no values, so an operator that takes values must be declared before it.
bool cxFilterOperatorHasDisplayValues(TcxFilterControlOperator AOperator) {
  return AOperator != FCO::fcoBlanks && AOperator != FCO::fcoNonBlanks &&
         static_cast<int>(AOperator) < static_cast<int>(FCO::fcoYesterday);
}

// ---- criteria -------------------------------------------------------------------------------------

TcxCustomFilterControl* TcxFilterControlCriteriaItem::Control() {
  // The cast gives null when the condition belongs to another kind of criteria. Link() then gives
  // null too, and the lookups below answer "not found".
  auto* criteria = dynamic_cast<TcxFilterControlCriteria*>(GetCriteria());
  return criteria ? criteria->Control() : nullptr;
}

IcxFilterControl* TcxFilterControlCriteriaItem::Link() {
  TcxCustomFilterControl* control = Control();
  return control ? control->GetFilterLink() : nullptr;
}

Variant TcxFilterControlCriteriaItem::GetDataValue(rtl::Int64) { return rtl::Null(); }

void TcxFilterControlCriteriaItem::SetItemLink(rtl::TObject* AValue) {
  auto* criteria = dynamic_cast<TcxFilterControlCriteria*>(GetCriteria());
  // Checked before the base call, so a refused link is not stored. LoadFromStream turns the flag
  // on around its read; with the flag off a null link is passed on as usual.
  if (!AValue && criteria && criteria->ReadingFile()) BuildingError();
  data::TcxFilterCriteriaItem::SetItemLink(AValue);
}

// Found by comparing link pointers on each call rather than remembered, so the answer follows the
// link when its items change. The first match wins.
int TcxFilterControlCriteriaItem::GetItemIndex() {
  IcxFilterControl* link = Link();
  if (!link || !ItemLink()) return -1;
  for (int i = 0; i < link->GetCount(); ++i)
    if (link->GetItemLink(i) == ItemLink()) return i;
  return -1;
}

bool TcxFilterControlCriteriaItem::ValidItem() {
  IcxFilterControl* link = Link();
  const int index = GetItemIndex();
  return link && index >= 0 && index < link->GetCount();
}

// An item that has left the link gives an empty text here and in GetFieldName; without the test
// the link would be asked for index -1.
String TcxFilterControlCriteriaItem::GetFieldCaption() {
  return ValidItem() ? Link()->GetCaption(GetItemIndex()) : String();
}

String TcxFilterControlCriteriaItem::GetFieldName() {
  return ValidItem() ? Link()->GetFieldName(GetItemIndex()) : String();
}

// The inherited answer goes by reference to the control, so a descendant control can replace it.
// The base CorrectOperatorClass leaves it as it is.
data::TcxFilterOperatorClass TcxFilterControlCriteriaItem::GetFilterOperatorClass() {
  data::TcxFilterOperatorClass result = data::TcxFilterCriteriaItem::GetFilterOperatorClass();
  if (TcxCustomFilterControl* control = Control()) control->CorrectOperatorClass(result);
  return result;
}

TcxFilterControlCriteria::TcxFilterControlCriteria(TcxCustomFilterControl* AControl) : FControl(AControl) {
  FVersion = data::cxDataFilterVersion;
}

// Conditions made here have the builder's own type, which is what lets SetItemLink refuse unknown
// items during a read and finds captions through the builder's link.
std::unique_ptr<data::TcxFilterCriteriaItem> TcxFilterControlCriteria::CreateItem(
    data::TcxFilterCriteriaItemList* AParent, rtl::TObject* AItemLink, TcxFilterOperatorKind AOperatorKind,
    const Variant& AValue, const String& ADisplayValue) {
  return std::make_unique<TcxFilterControlCriteriaItem>(AParent, AItemLink, AOperatorKind, AValue, ADisplayValue);
}

IcxFilterControl* TcxFilterControlCriteria::Link() const { return FControl ? FControl->GetFilterLink() : nullptr; }

int TcxFilterControlCriteria::GetIDByItemLink(rtl::TObject* AItemLink) {
  if (IcxFilterControl* link = Link())
    for (int i = 0; i < link->GetCount(); ++i)
      if (link->GetItemLink(i) == AItemLink) return link->GetItemLinkID(i);
  return -1;
}

String TcxFilterControlCriteria::GetNameByItemLink(rtl::TObject* AItemLink) {
  if (IcxFilterControl* link = Link())
    for (int i = 0; i < link->GetCount(); ++i)
      if (link->GetItemLink(i) == AItemLink) return link->GetItemLinkName(i);
  return String();
}

rtl::TObject* TcxFilterControlCriteria::GetItemLinkByID(int AID) {
  if (IcxFilterControl* link = Link())
    for (int i = 0; i < link->GetCount(); ++i)
      if (link->GetItemLinkID(i) == AID) return link->GetItemLink(i);
  return nullptr;
}

rtl::TObject* TcxFilterControlCriteria::GetItemLinkByName(const String& AName) {
  if (IcxFilterControl* link = Link()) {
    // Both sides are upper-cased, so "Price" finds "PRICE". When two names differ by case alone,
    // the earlier one in link order is returned.
    const String upper = rtl::AnsiUpperCase(AName);
    for (int i = 0; i < link->GetCount(); ++i)
      if (rtl::AnsiUpperCase(link->GetItemLinkName(i)) == upper) return link->GetItemLink(i);
  }
  return nullptr;
}

// ---- rows -----------------------------------------------------------------------------------------

TcxCustomRowViewInfo::TcxCustomRowViewInfo(TcxCustomFilterControl* AControl, TcxGroupViewInfo* AParent,
                                           data::TcxCustomFilterCriteriaItem* ACriteriaItem)
    : FControl(AControl), FParent(AParent), FCriteriaItem(ACriteriaItem) {
  // The level is the number of ancestors: 0 for the root, 1 for a row directly in it, 2 for a row
  // in a nested group. It is counted here once; Add and Extract change the parent without
  // recounting.
  for (TcxGroupViewInfo* p = AParent; p; p = p->Parent()) ++FLevel;
}

TcxCustomRowViewInfo::~TcxCustomRowViewInfo() = default;

TcxConditionViewInfo* TcxCustomRowViewInfo::Condition() { return dynamic_cast<TcxConditionViewInfo*>(this); }
TcxGroupViewInfo* TcxCustomRowViewInfo::Group() { return dynamic_cast<TcxGroupViewInfo*>(this); }

bool TcxCustomRowViewInfo::IsLast() {
  // The root has no parent and counts as last. A row that was constructed with a parent but not
  // yet given to Add is not last, because the test looks at the parent's actual list.
  return !FParent || (FParent->RowCount() > 0 && FParent->Rows(FParent->RowCount() - 1) == this);
}

TcxGroupViewInfo::TcxGroupViewInfo(TcxCustomFilterControl* AControl, TcxGroupViewInfo* AParent,
                                   data::TcxFilterCriteriaItemList* ACriteriaItem)
    : TcxCustomRowViewInfo(AControl, AParent, ACriteriaItem),
      FCaption(core::cxGetResourceString(&cxSFilterGroupCaption)) {
  // A group made without a criteria list keeps the default operator, fboAnd.
  if (ACriteriaItem) FBoolOperator = ACriteriaItem->BoolOperatorKind();
}

TcxGroupViewInfo::~TcxGroupViewInfo() { Clear(); }

// This is where a row joins the group and ownership passes to it; the row's constructor just
// records the parent. The control's flat row list is not updated, so RefreshRowList has to follow
// once the tree on display changes.
void TcxGroupViewInfo::Add(std::unique_ptr<TcxCustomRowViewInfo> ARow) {
  ARow->FParent = this;
  FRows.push_back(std::move(ARow));
}

std::unique_ptr<TcxCustomRowViewInfo> TcxGroupViewInfo::Extract(TcxCustomRowViewInfo* ARow) {
  const int i = IndexOf(ARow);
  if (i < 0) return nullptr;
  // Moved out before the erase, so that erase destroys an empty pointer and not the row itself.
  std::unique_ptr<TcxCustomRowViewInfo> result = std::move(FRows[static_cast<size_t>(i)]);
  FRows.erase(FRows.begin() + i);
  result->FParent = nullptr;
  return result;
}

// For a row that is not a child Extract returns null, and resetting that does nothing.
void TcxGroupViewInfo::Remove(TcxCustomRowViewInfo* ARow) { Extract(ARow).reset(); }

void TcxGroupViewInfo::Clear() {
  while (!FRows.empty()) FRows.pop_back();
}

int TcxGroupViewInfo::IndexOf(const TcxCustomRowViewInfo* ARow) const {
  for (int i = 0; i < RowCount(); ++i)
    if (FRows[static_cast<size_t>(i)].get() == ARow) return i;
  return -1;
}

TcxValueInfo::TcxValueInfo() : Value(rtl::Null()) {}
TcxValueInfo::~TcxValueInfo() = default;

void TcxValueInfo::SetValueViewInfo(std::unique_ptr<editors::TcxCustomEditViewInfo> AValue) {
  FValueViewInfo = std::move(AValue);
}

TcxValuesViewInfo::~TcxValuesViewInfo() = default;

// The view info comes from the condition's editor properties. While a condition is being
// constructed from a criteria there are none yet, so the value stays without one until the end of
// that constructor.
TcxValueInfo* TcxValuesViewInfo::AddValue() {
  FList.push_back(std::make_unique<TcxValueInfo>());
  TcxValueInfo* value = FList.back().get();
  if (editors::TcxCustomEditProperties* properties = FCondition->EditorProperties())
    value->SetValueViewInfo(std::unique_ptr<editors::TcxCustomEditViewInfo>(properties->CreateViewInfo()));
  return value;
}

void TcxValuesViewInfo::RemoveValue(int AIndex) {
  // An index out of range is ignored. After a removal the later values move down by one.
  if (AIndex < 0 || AIndex >= Count()) return;
  FList.erase(FList.begin() + AIndex);
}

void TcxValuesViewInfo::Clear() { FList.clear(); }

TcxConditionViewInfo::TcxConditionViewInfo(TcxCustomFilterControl* AControl, TcxGroupViewInfo* AParent,
                                           data::TcxFilterCriteriaItem* ACriteriaItem)
    : TcxCustomRowViewInfo(AControl, AParent, ACriteriaItem),
      FValues(std::make_unique<TcxValuesViewInfo>(this)) {
  // A new condition: SetItem(-1) picks the item, the operator and the empty values. When the link
  // has no items it returns early, the item text stays empty and Ready() stays false.
  if (!ACriteriaItem) {
    FItemIndex = -1;
    SetItem(-1);
    return;
  }
  IcxFilterControl* link = AControl->GetFilterLink();
  FItemLink = ACriteriaItem->ItemLink();
  FItemIndex = -1;
  if (link && FItemLink)
    for (int i = 0; i < link->GetCount(); ++i)
      if (link->GetItemLink(i) == FItemLink) {
        FItemIndex = i;
        break;
      }
  // HasItems comes first because it also covers a null link; the later test calls GetCount on the
  // link without checking it again.
  if (!AControl->HasItems() || FItemIndex < 0 || FItemIndex >= link->GetCount()) BuildingError();
  FItemText = link->GetCaption(FItemIndex);
  const Variant& value = ACriteriaItem->Value();
  // GetCriteriaValue stores blanks and non-blanks with a Null value, so whether the value is Null
  // is handed over along with the kind.
  FOperator = editors::GetFilterControlOperator(ACriteriaItem->OperatorKind(), rtl::VarIsNull(value));
  if (cxFilterOperatorIsBetween(FOperator) || cxFilterOperatorIsInList(FOperator)) {
    // A file may carry anything here: between takes exactly two values,
    // in-list one or more, both as an array.
    if (!rtl::VarIsArray(value) || rtl::VarArrayDimCount(value) != 1) BuildingError();
    const int low = rtl::VarArrayLowBound(value, 1);
    const int high = rtl::VarArrayHighBound(value, 1);
    // Computed in 64 bits, since the bounds come from outside and their difference may not fit an
    // int. Bounds 0 and 1 give 2; an empty array, whose high bound is one below the low, gives 0
    // and is refused.
    const long long count = static_cast<long long>(high) - low + 1;
    if ((cxFilterOperatorIsBetween(FOperator) && count != 2) || count < 1) BuildingError();
    // One display part per value; a text that does not split so (a part
    // holding ";") shows each value's own text instead. The parts are kept
    // as they stand, spaces included: saving joins them again unchanged.
    const String& display = ACriteriaItem->DisplayValue();
    std::vector<String> parts;
    // "1;25" has one semicolon and so two parts, which suits a between. "a;b;c" for two values
    // gives three, and the parts list stays empty. An empty text for a single value counts as one
    // empty part and is shown as such.
    const long long partCount = std::count(display.begin(), display.end(), u';') + 1;
    if (partCount == count) {
      std::size_t start = 0;
      for (long long i = 0; i < partCount; ++i) {
        // After the last semicolon find returns npos, which min turns into the text's length. For
        // "1;25" the first pass cuts at 1 and takes "1", the second starts at 2, cuts at 4 and
        // takes "25".
        const std::size_t semicolon = std::min(display.find(u';', start), display.size());
        parts.push_back(display.substr(start, semicolon - start));
        start = semicolon + 1;
      }
    }
    // A variant array need not start at 0, so the loop runs over its own bounds and subtracts low
    // to reach the matching part.
    for (int i = low; i <= high; ++i) {
      TcxValueInfo* v = FValues->AddValue();
      v->Value = rtl::VarArrayGet(value, i);
      // Each value a plain one: a list inside the list has no text.
      if (rtl::VarIsArray(v->Value)) BuildingError();
      if (!parts.empty()) {
        v->ValueText = parts[static_cast<size_t>(i - low)];
        continue;
      }
      try {
        // A value that cannot be turned into text ends in the same building error as any other
        // value that does not suit, so callers meet one kind of failure.
        v->ValueText = rtl::VarToStr(v->Value);
      } catch (const rtl::EVariantError&) {
        BuildingError();
      }
    }
  } else {
    // Other operators keep one value with its stored text, also those that show no value.
    TcxValueInfo* v = FValues->AddValue();
    v->Value = value;
    v->ValueText = ACriteriaItem->DisplayValue();
  }
  // Runs after the item index and operator are set, because it derives the editor properties from
  // the one and the operator text from the other.
  InternalInit();
  // The values were made before the editor properties: give them view infos.
  for (int i = 0; i < FValues->Count(); ++i)
    if (FEditorProperties)
      FValues->Values(i)->SetValueViewInfo(
          std::unique_ptr<editors::TcxCustomEditViewInfo>(FEditorProperties->CreateViewInfo()));
}

TcxConditionViewInfo::~TcxConditionViewInfo() {
  // The order matters: the view infos made by the editor properties go first, then the editor
  // data, then the in-place editor listed under the properties. The properties themselves are
  // still alive here, as members are destroyed after the body.
  FValues.reset();
  FreeEditorData();
  if (FEditorProperties && FControl && FControl->InplaceEditors())
    FControl->InplaceEditors()->RemoveItem(FEditorProperties.get());
}

void TcxConditionViewInfo::FreeEditorData() {
  delete FValueEditorData;
  // Cleared because this runs again on each InternalInit and in the destructor; deleting a null
  // pointer does nothing.
  FValueEditorData = nullptr;
}

bool TcxConditionViewInfo::HasDisplayValues() { return cxFilterOperatorHasDisplayValues(FOperator); }

String TcxConditionViewInfo::OperatorText() const { return FOperatorText; }

void TcxConditionViewInfo::InternalInit() {
  // The in-place editors are looked up by the address of the properties, so the entry has to go
  // before the reset below frees them.
  if (FEditorProperties && FControl->InplaceEditors()) FControl->InplaceEditors()->RemoveItem(FEditorProperties.get());
  FEditorProperties.reset();
  FreeEditorData();
  IcxFilterControl* link = FControl->GetFilterLink();
  editors::TcxCustomEditProperties* itemProperties = nullptr;
  if (FControl->HasItems() && FItemIndex >= 0 && FItemIndex < link->GetCount())
    itemProperties = link->GetProperties(FItemIndex);
  // An item that offers no properties, or a condition without a valid item, is edited with the
  // control's default text properties.
  if (!itemProperties) itemProperties = FControl->GetDefaultProperties();
  FEditorHelper = editors::FilterEditsController()->FindHelper(itemProperties->ClassType());
  if (!FEditorHelper) FEditorHelper = editors::TcxFilterTextEditHelper::Instance();
  // A copy of the item's kind, made fit for filtering by the helper.
  FEditorProperties.reset(itemProperties->Clone(nullptr));
  FEditorHelper->InitializeProperties(FEditorProperties.get(), itemProperties, FEditorHelper->EditPropertiesHasButtons());
  // The whole && chain is the condition of the ?:, so without a valid item the value type is null.
  FValueType = link && FItemIndex >= 0 && FItemIndex < link->GetCount() ? link->GetValueType(FItemIndex) : nullptr;
  FSupportedOperators = FEditorHelper->GetSupportedFilterOperators(itemProperties, FValueType, true);
  // Lets the control take operators out of the set before SetItem chooses a default from it.
  FControl->ValidateConditions(FSupportedOperators);
  FOperatorText = cxConditionText(FOperator);
  if (FOperatorText.empty()) FOperatorText = editors::GetFilterControlOperatorText(FOperator);
}

void TcxConditionViewInfo::SetItem(int AIndex) {
  // Choosing the current item again keeps the operator and values; any other choice resets both. A
  // negative index always passes and asks for the default item.
  if (AIndex >= 0 && AIndex == FItemIndex) return;
  IcxFilterControl* link = FControl->GetFilterLink();
  if (!FControl->HasItems()) return;
  // The default is the first item or, with SortItems, the first by caption: for "Price", "Name",
  // "Size" index 1 wins. The strict comparison keeps the earlier of two equal captions.
  if (AIndex < 0) {
    AIndex = 0;
    if (FControl->SortItems())
      for (int i = 1; i < link->GetCount(); ++i)
        if (rtl::AnsiCompareText(link->GetCaption(i), link->GetCaption(AIndex)) < 0) AIndex = i;
  }
  if (AIndex >= link->GetCount()) return;
  editors::TcxCustomEditProperties* oldProperties = FEditorProperties.get();
  if (oldProperties && FControl->InplaceEditors()) FControl->InplaceEditors()->RemoveItem(oldProperties);
  // Index, link and text are set before InternalInit, which reads the index to fetch the new
  // item's properties and value type.
  FItemIndex = AIndex;
  FItemLink = link->GetItemLink(AIndex);
  FItemText = link->GetCaption(AIndex);
  InternalInit();
  if (FSupportedOperators.contains(FCO::fcoLike)) {
    SetOperator(FCO::fcoLike);
  } else {
    // Without "like", the first supported operator in enum order is taken. If none is supported
    // the operator stays fcoNone.
    FOperator = FCO::fcoNone;
    for (int i = 1; i < editors::cxFilterControlOperatorCount; ++i)
      if (FSupportedOperators.contains(static_cast<FCO>(i))) {
        FOperator = static_cast<FCO>(i);
        break;
      }
    SetOperator(FOperator);
  }
  // The old item's values are dropped, as they may not suit the new value type. This follows the
  // operator, which decides whether one or two values are made.
  InitValues(false);
}

// Changes the operator and its text but not the number of values; a caller moving between
// operators has to call InitValues afterwards.
void TcxConditionViewInfo::SetOperator(TcxFilterControlOperator AValue) {
  FOperator = AValue;
  FOperatorText = cxConditionText(FOperator);
  if (FOperatorText.empty()) FOperatorText = editors::GetFilterControlOperatorText(FOperator);
}

// With AKeep the existing values are fitted to the operator: exactly two for between, at least one
// for in-list, one for the rest. Four list values turned into a between keep the first two. An
// operator without values ignores AKeep and starts afresh.
void TcxConditionViewInfo::InitValues(bool AKeep) {
  if (AKeep && HasDisplayValues()) {
    if (cxFilterOperatorIsBetween(FOperator)) {
      while (FValues->Count() > 2) FValues->RemoveValue(FValues->Count() - 1);
      while (FValues->Count() < 2) FValues->AddValue();
    } else if (!cxFilterOperatorIsInList(FOperator)) {
      while (FValues->Count() > 1) FValues->RemoveValue(FValues->Count() - 1);
      if (FValues->Count() == 0) FValues->AddValue();
    } else if (FValues->Count() == 0) {
      FValues->AddValue();
    }
    return;
  }
  FValues->Clear();
  // Even an operator that shows no value gets one empty entry, so Values(0) exists after this
  // call.
  FValues->AddValue();
  if (cxFilterOperatorIsBetween(FOperator)) FValues->AddValue();
}

// The reverse of the constructor: it joins the values and texts in the form the constructor
// splits. Between needs two values in the list and in-list at least one, which the constructor and
// InitValues provide.
void TcxConditionViewInfo::GetCriteriaValue(Variant& AValue, String& ADisplayText) {
  const String blank = core::cxGetResourceString(&data::cxSFilterBlankCaption);
  auto first = [&]() -> TcxValueInfo* { return FValues->Count() > 0 ? FValues->Values(0) : nullptr; };
  switch (FOperator) {
    case FCO::fcoEqual:
    case FCO::fcoNotEqual: {
      TcxValueInfo* v = first();
      AValue = v ? v->Value : rtl::Null();
      // A Null value shows the blank caption whatever text it carried; an empty string keeps its
      // own text here, unlike in the default case below.
      ADisplayText = rtl::VarIsNull(AValue) ? blank : (v ? v->ValueText : String());
      return;
    }
    case FCO::fcoBlanks:
    case FCO::fcoNonBlanks:
      // Any value still held by the row is left out of the criteria.
      AValue = rtl::Null();
      ADisplayText = blank;
      return;
    case FCO::fcoBetween:
    case FCO::fcoNotBetween: {
      TcxValueInfo* a = FValues->Values(0);
      TcxValueInfo* b = FValues->Values(1);
      // The smaller first; equal values, and values that do not compare
      // (a NaN is "greater" either way round), keep their order, so that
      // saving a loaded filter gives the same bytes.
      if (data::VarCompare(a->Value, b->Value) > 0 && data::VarCompare(b->Value, a->Value) < 0) std::swap(a, b);
      // The pointers were swapped, so value and text move together: 9 and 3 are stored as 3 and 9
      // with the text "3;9".
      AValue = data::VarBetweenArrayCreate(a->Value, b->Value);
      ADisplayText = a->ValueText + u";" + b->ValueText;
      return;
    }
    case FCO::fcoInList:
    case FCO::fcoNotInList: {
      // The first value creates the array and the rest are appended. The texts are joined in the
      // same order without spaces, so the constructor can pair them up again.
      AValue = data::VarListArrayCreate(FValues->Values(0)->Value);
      ADisplayText = FValues->Values(0)->ValueText;
      for (int i = 1; i < FValues->Count(); ++i) {
        data::VarListArrayAddValue(AValue, FValues->Values(i)->Value);
        ADisplayText += u";" + FValues->Values(i)->ValueText;
      }
      return;
    }
    default: {
      TcxValueInfo* v = first();
      AValue = v ? v->Value : rtl::Null();
      // An empty string also gets the blank caption as its text, but the stored value remains the
      // empty string.
      const bool empty = rtl::VarIsNull(AValue) || (rtl::VarIsStr(AValue) && rtl::VarToStr(AValue).empty());
      ADisplayText = empty ? blank : (v ? v->ValueText : String());
      return;
    }
  }
}

// ---- the control's model operations ---------------------------------------------------------------

bool TcxCustomFilterControl::HasItems() {
  IcxFilterControl* link = GetFilterLink();
  // A true result also means the link is not null; other methods use the link without a further
  // check on the strength of it.
  return link && link->GetCount() > 0;
}

editors::TcxCustomEditProperties* TcxCustomFilterControl::GetDefaultProperties() { return FTextEditProperties.get(); }

void TcxCustomFilterControl::ValidateConditions(TcxFilterControlOperators& AOperators) {
  // Conditions pass their supported set through here, so when the criteria has no "like" SetItem
  // falls back to another default operator.
  if (!FCriteria->SupportedLike()) {
    AOperators.Exclude(FCO::fcoLike);
    AOperators.Exclude(FCO::fcoNotLike);
  }
}

int TcxCustomFilterControl::RowIndex(const TcxCustomRowViewInfo* ARow) const {
  for (int i = 0; i < RowCount(); ++i)
    if (FRows[static_cast<size_t>(i)] == ARow) return i;
  return -1;
}

// Flattens the tree depth first, each group before its children: a root holding A, a group with B,
// and C gives root, A, group, B, C. The list holds plain pointers owned by the tree, so it must be
// rebuilt whenever rows are added or freed.
void TcxCustomFilterControl::RefreshRowList() {
  FRows.clear();
  auto walk = [this](auto& self, TcxCustomRowViewInfo* ARow) -> void {
    FRows.push_back(ARow);
    if (TcxGroupViewInfo* group = ARow->Group())
      for (int i = 0; i < group->RowCount(); ++i) self(self, group->Rows(i));
  };
  walk(walk, FRoot.get());
}

void TcxCustomFilterControl::BuildGroup(TcxGroupViewInfo* AGroup, data::TcxFilterCriteriaItemList* AList,
                                        int ADepth) {
  // The criteria reader bounds nesting; a tree made in code is bounded here.
  if (ADepth > data::cxFilterMaxStreamNesting) BuildingError();
  AGroup->SetBoolOperator(AList->BoolOperatorKind());
  for (int i = 0; i < AList->Count(); ++i) {
    data::TcxCustomFilterCriteriaItem* child = AList->Items(i);
    if (child->GetIsItemList()) {
      auto* list = static_cast<data::TcxFilterCriteriaItemList*>(child);
      auto group = std::make_unique<TcxGroupViewInfo>(this, AGroup, list);
      // The plain pointer is taken before the move empties the unique_ptr. Adding the group before
      // descending means that an error deeper down frees the partial tree along with its root.
      TcxGroupViewInfo* g = group.get();
      AGroup->Add(std::move(group));
      BuildGroup(g, list, ADepth + 1);
    } else {
      AGroup->Add(std::make_unique<TcxConditionViewInfo>(this, AGroup,
                                                         static_cast<data::TcxFilterCriteriaItem*>(child)));
    }
  }
}

void TcxCustomFilterControl::BuildRows(TcxFilterControlCriteria* ACriteria, TcxGroupViewInfo* ARoot) {
  BuildGroup(ARoot, ACriteria->Root(), 0);
}

void TcxCustomFilterControl::BuildFromCriteria() {
  // Built aside and put in place only when whole.
  auto root = std::make_unique<TcxGroupViewInfo>(this, nullptr, nullptr);
  root->SetCaption(core::cxGetResourceString(&cxSFilterRootGroupCaption));
  // Everything that can refuse the criteria happens here, before the control's own state is
  // touched.
  BuildRows(FCriteria.get(), root.get());
  rtl::UpdateScope end(*this);
  // Closed without accepting, because the row it edits is about to be freed. The hot-track and
  // focus records also hold row pointers, so they are reset as well.
  if (FValueEditor) ValueEditorHide(false);
  FHotTrack = TcxFilterControlHitTestInfo{};
  FRoot = std::move(root);
  // Until this runs the flat list still points at the freed rows.
  RefreshRowList();
  FFocusedInfo = TcxFilterControlHitTestInfo{};
  FFocusedInfo.Row = FRoot.get();
  FFocusedInfo.HitTest = TcxFilterControlHitTest::fhtBoolOperator;
}

// Groups are always ready, so this depends on the conditions having an item and operator text. A
// filter with nothing but the root is valid.
bool TcxCustomFilterControl::IsValid() {
  for (TcxCustomRowViewInfo* row : FRows)
    if (!row->Ready()) return false;
  return true;
}

bool TcxCustomFilterControl::BuildFromRows() {
  // An open editor is accepted first, so that the value being typed is part of the check and of
  // the criteria.
  if (FValueEditor) ValueEditorHide(true);
  if (!IsValid()) return false;
  rtl::UpdateScope end(*FCriteria);
  // Cleared after the check, so a row that is not ready leaves the last good criteria in place.
  FCriteria->Clear();
  auto build = [this](auto& self, TcxGroupViewInfo* AGroup, data::TcxFilterCriteriaItemList* AList) -> void {
    AList->SetBoolOperatorKind(AGroup->BoolOperator());
    for (int i = 0; i < AGroup->RowCount(); ++i) {
      TcxCustomRowViewInfo* row = AGroup->Rows(i);
      if (TcxGroupViewInfo* group = row->Group()) {
        self(self, group, AList->AddItemList(group->BoolOperator()));
      } else if (TcxConditionViewInfo* condition = row->Condition()) {
        Variant value;
        String text;
        condition->GetCriteriaValue(value, text);
        FCriteria->AddItem(AList, condition->ItemLink(), editors::GetFilterOperatorKind(condition->Operator()), value,
                           text);
      }
    }
  };
  build(build, FRoot.get(), FCriteria->Root());
  FCriteria->Prepare();
  return true;
}

void TcxCustomFilterControl::ApplyFilter() { DoApplyFilter(); }

void TcxCustomFilterControl::DoApplyFilter() {
  IcxFilterControl* link = GetFilterLink();
  data::TcxFilterCriteria* target = link ? link->GetCriteria() : nullptr;
  if (!target) return;
  // A row not ready would apply the previous filter as if it were this one.
  if (!BuildFromRows()) BuildingError();
  // The link's criteria changes once; afterwards (also after a failure)
  // the builder shows what the link holds.
  auto rebuild = [this, target] {
    target->EndUpdate();
    // When the link hands out the builder's own criteria there is nothing to copy, here or below.
    if (target != FCriteria.get()) FCriteria->Assign(target);
    BuildFromCriteria();
  };
  target->BeginUpdate();
  try {
    if (target != FCriteria.get()) target->AssignItems(FCriteria.get(), false);
    // The handler runs inside the update, so whatever it changes in the link's criteria belongs to
    // the same single change and is picked up by the rebuild.
    if (FOnApplyFilter) FOnApplyFilter(this);
  } catch (...) {
    rebuild();
    throw;
  }
  rebuild();
}

// Asking has effects: BuildFromRows accepts an open editor and rewrites the working criteria. A
// row that is not ready gives false, the same answer as "nothing to synchronize".
bool TcxCustomFilterControl::IsNeedSynchronize() {
  IcxFilterControl* link = GetFilterLink();
  data::TcxFilterCriteria* target = link ? link->GetCriteria() : nullptr;
  if (!target || target == FCriteria.get()) return false;
  return BuildFromRows() && !FCriteria->EqualItems(target);
}

void TcxCustomFilterControl::UpdateFilter() {
  IcxFilterControl* link = GetFilterLink();
  data::TcxFilterCriteria* target = link ? link->GetCriteria() : nullptr;
  if (!target) {
    Clear();
    return;
  }
  if (target == FCriteria.get()) {
    BuildFromCriteria();
    return;
  }
  // Copied and built aside: a criteria the rows cannot show leaves them.
  auto scratch = std::make_unique<TcxFilterControlCriteria>(this);
  scratch->Assign(target);
  ReplaceCriteria(std::move(scratch));
}

void TcxCustomFilterControl::ReplaceCriteria(std::unique_ptr<TcxFilterControlCriteria> ACriteria) {
  auto root = std::make_unique<TcxGroupViewInfo>(this, nullptr, nullptr);
  root->SetCaption(core::cxGetResourceString(&cxSFilterRootGroupCaption));
  // May raise, and runs before anything is replaced; the new criteria and rows are then freed and
  // the control keeps its old ones.
  BuildRows(ACriteria.get(), root.get());
  rtl::UpdateScope end(*this);
  if (FValueEditor) ValueEditorHide(false);
  FHotTrack = TcxFilterControlHitTestInfo{};
  // The new rows refer to the new criteria's conditions: it becomes ours.
  FRoot = std::move(root);
  // Replaced after the rows: the old rows point into the old criteria, so they are freed while it
  // still exists.
  FCriteria = std::move(ACriteria);
  RefreshRowList();
  FFocusedInfo = TcxFilterControlHitTestInfo{};
  FFocusedInfo.Row = FRoot.get();
  FFocusedInfo.HitTest = TcxFilterControlHitTest::fhtBoolOperator;
  // Scrolling starts over for a replaced criteria, whereas BuildFromCriteria keeps the offsets.
  FTopVisibleRow = 0;
  FLeftOffset = 0;
}

void TcxCustomFilterControl::LoadFromStream(rtl::TStream* AStream) {
  if (!HasItems()) BuildingError();
  // Read and built aside (with this criteria's settings): a bad file leaves
  // what the user was editing as it was.
  auto scratch = std::make_unique<TcxFilterControlCriteria>(this);
  scratch->Assign(FCriteria.get());
  // Makes SetItemLink refuse unknown items during the read. If the read raises, the copy goes away
  // with its flag; on success the flag is cleared before the copy becomes the working criteria.
  scratch->SetReadingFile(true);
  scratch->ReadData(AStream);
  scratch->SetReadingFile(false);
  ReplaceCriteria(std::move(scratch));
}

void TcxCustomFilterControl::SaveToStream(rtl::TStream* AStream) {
  // Stops here because the criteria would still hold the last complete filter and not what the
  // rows show.
  if (!BuildFromRows()) BuildingError();
  FCriteria->WriteData(AStream);
}

void TcxCustomFilterControl::LoadFromFile(const String& AFileName) {
  rtl::TFileStream stream(AFileName, rtl::fmOpenRead);
  LoadFromStream(&stream);
}

void TcxCustomFilterControl::SaveToFile(const String& AFileName) {
  rtl::TMemoryStream data;
  // The filter is written to memory in full first, so a row that is not ready raises before the
  // disk is touched.
  SaveToStream(&data);
  // Through a temporary file of a name no other file has, renamed over the
  // target: a file that only looks like the temporary one is never touched.
  rtl::detail::WriteFileAtomic(rtl::detail::ToPath(AFileName), static_cast<const rtl::Byte*>(data.Memory()),
                               static_cast<std::size_t>(data.Size()));
}

String TcxCustomFilterControl::GetFilterCaption() {
  // The result is not checked: while a row is not ready, the caption, like the text below,
  // describes the last criteria that was built.
  BuildFromRows();
  return FCriteria->GetFilterCaption();
}

String TcxCustomFilterControl::GetFilterText() {
  BuildFromRows();
  return FCriteria->GetFilterText();
}

}  // namespace lists
