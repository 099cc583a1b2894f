// The lookup items behind a text editor: the current item, search by typed
// text and stepping through the items.
#include <algorithm>

#include "lib/editors/cxCustomEdit.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/lookandfeel/cxContainer.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/variant.h"

namespace editors {

namespace {

// Whether the item starts with the text ignoring case (by upper-case
// forms); ASCII letters compare without building the forms.
bool lookupStartsWithText(const String& AItem, const String& AText) {
  if (AItem.size() < AText.size()) return false;
  for (size_t i = 0; i < AText.size(); ++i) {
    const rtl::Char a = AItem[i], b = AText[i];
    if (a == b) continue;
    if (a < 128 && b < 128) {
      const auto upper = [](rtl::Char c) { return c >= u'a' && c <= u'z' ? rtl::Char(c - 32) : c; };
      if (upper(a) != upper(b)) return false;
      continue;
    }
    return rtl::AnsiUpperCase(AItem.substr(0, AText.size())) == rtl::AnsiUpperCase(AText);
  }
  return true;
}

}  // namespace

TcxCustomTextEditLookupData::TcxCustomTextEditLookupData(TcxCustomEdit* AOwner)
    : core::TcxInterfacedPersistent(AOwner), FOwner(AOwner) {}

TcxCustomTextEditProperties* TcxCustomTextEditLookupData::ActiveProperties() {
  return dynamic_cast<TcxCustomTextEditProperties*>(FOwner->ActiveProperties());
}

String TcxCustomTextEditLookupData::EditText() { return rtl::VarToStr(FOwner->GetDisplayValue()); }

String TcxCustomTextEditLookupData::GetItem(int AIndex) {
  TcxCustomTextEditProperties* properties = ActiveProperties();
  return properties ? properties->LookupItems()->Strings(AIndex) : String();
}

int TcxCustomTextEditLookupData::GetItemCount() {
  TcxCustomTextEditProperties* properties = ActiveProperties();
  return properties ? properties->LookupItems()->Count() : 0;
}

String TcxCustomTextEditLookupData::GetDisplayText(const Variant& AKey) {
  if (rtl::VarIsNull(AKey) || rtl::VarIsEmpty(AKey) || !rtl::VarIsNumeric(AKey)) return {};
  const double key = AKey.AsDouble();
  if (key < 0 || key >= GetItemCount() || key != static_cast<int>(key)) return {};
  return GetItem(static_cast<int>(key));
}

int TcxCustomTextEditLookupData::IndexOf(const String& AText) {
  const int count = GetItemCount();
  for (int i = 0; i < count; ++i)
    if (lookandfeel::InternalCompareString(GetItem(i), AText, false)) return i;
  return -1;
}

int TcxCustomTextEditLookupData::FindItemByText(const String& AText, int AStart, bool AFindFullText) {
  const int count = GetItemCount();
  if (AText.empty() || AStart >= count) return -1;
  for (int i = std::max(AStart, 0); i < count; ++i) {
    const String item = GetItem(i);
    if ((!AFindFullText || item.size() == AText.size()) && lookupStartsWithText(item, AText)) return i;
  }
  return -1;
}

void TcxCustomTextEditLookupData::InternalSetItemIndex(int AIndex) {
  if (AIndex < -1 || AIndex >= GetItemCount()) return;
  if (AIndex == FItemIndex && AIndex != -1) return;
  FItemIndex = AIndex;
}

void TcxCustomTextEditLookupData::InternalSetCurrentKey(int AIndex) {
  if (AIndex < -1 || AIndex >= GetItemCount()) return;
  FCurrentKey = AIndex;
  InternalSetItemIndex(AIndex);
}

void TcxCustomTextEditLookupData::DoSelectItem() {
  if (FOnSelectItem) FOnSelectItem(this);
}

void TcxCustomTextEditLookupData::SetCurrentKey(const Variant& AKey) {
  const int oldKey = FCurrentKey;
  int key = -1;
  if (rtl::VarIsNumeric(AKey)) {
    const double value = AKey.AsDouble();
    // Keys are item indexes; anything else is no item.
    key = value >= -1 && value < GetItemCount() && value == static_cast<int>(value) ? static_cast<int>(value) : -2;
  }
  InternalSetCurrentKey(key);
  FTextChangedLocked = true;
  rtl::ScopeExit unlock([&] { FTextChangedLocked = false; });
  if (FCurrentKey != oldKey)
    DoSelectItem();
  else if (FCurrentKey >= 0 && EditText() != GetItem(FCurrentKey))
    DoSelectItem();
}

void TcxCustomTextEditLookupData::SelectItem() {
  if (FItemIndex == -1) return;
  if (FItemIndex != FCurrentKey && !FOwner->DoEditing()) return;
  const int oldKey = FCurrentKey;
  SetCurrentKey(Variant(FItemIndex));
  // Enter always reports a selection.
  if (FCurrentKey == oldKey) DoSelectItem();
}

void TcxCustomTextEditLookupData::CloseUp() {
  if (!FOwner->EditModeSetting()) InternalSetItemIndex(FCurrentKey);
}

void TcxCustomTextEditLookupData::CorrectCurrentKey(const String& AText, bool ASynchronizeWithText) {
  TcxCustomTextEditProperties* properties = ActiveProperties();
  const TcxEditEditingStyle style = properties ? properties->GetEditingStyle() : TcxEditEditingStyle::esEdit;
  bool reset = true;
  if (style == TcxEditEditingStyle::esEditList)
    reset = ASynchronizeWithText || AText.empty();
  else if (style == TcxEditEditingStyle::esFixedList)
    reset = ASynchronizeWithText;
  if (reset) InternalSetCurrentKey(-1);
}

bool TcxCustomTextEditLookupData::InternalLocate(String& AText, String& ATail, bool ANext, bool ASynchronizeWithText) {
  ATail.clear();
  if (GetItemCount() == 0) {
    CorrectCurrentKey(AText, ASynchronizeWithText);
    return false;
  }
  TcxCustomTextEditProperties* properties = ActiveProperties();
  if (ASynchronizeWithText && properties && properties->MRUMode()) {
    const int index = IndexOf(AText);
    InternalSetCurrentKey(index);
    return index != -1;
  }
  const int start = ANext ? FItemIndex : -1;
  int index = -1;
  if (NeedLocateItemWithFullString()) index = FindItemByText(AText, start + 1, true);
  if (index == -1) index = FindItemByText(AText, start + 1, false);
  if (index == -1) {
    CorrectCurrentKey(AText, ASynchronizeWithText);
    return false;
  }
  const String item = GetItem(index);
  const size_t length = std::min(AText.size(), item.size());
  if (properties && properties->GetEditingStyle() != TcxEditEditingStyle::esEdit) AText = item.substr(0, length);
  ATail = item.substr(length);
  InternalSetCurrentKey(index);
  return true;
}

void TcxCustomTextEditLookupData::TextChanged() {
  if (FTextChangedLocked || FOwner->EditModeSetting()) return;
  const String text = EditText();
  if (FItemIndex != -1 && !text.empty() && lookandfeel::InternalCompareString(GetItem(FItemIndex), text, false))
    return;
  String searched = text, tail;
  InternalLocate(searched, tail, false, true);
}

void TcxCustomTextEditLookupData::Go(TcxEditLookupDataGoDirection ADirection, bool ACircular) {
  const int n = GetItemCount();
  if (n == 0) return;
  const int c = FItemIndex != -1 ? FItemIndex : FCurrentKey;
  TcxCustomTextEditProperties* properties = ActiveProperties();
  const int page = properties ? properties->GetDropDownPageRowCount() : cxEditDefaultDropDownPageRowCount;
  int index = c;
  switch (ADirection) {
    case TcxEditLookupDataGoDirection::egdBegin: index = 0; break;
    case TcxEditLookupDataGoDirection::egdEnd: index = n - 1; break;
    case TcxEditLookupDataGoDirection::egdNext:
      index = c + 1;
      if (index >= n) index = ACircular ? 0 : c;
      break;
    case TcxEditLookupDataGoDirection::egdPrev:
      index = c - 1;
      if (index < 0) index = ACircular ? n - 1 : c;
      break;
    case TcxEditLookupDataGoDirection::egdPageUp:
      if (c == -1) {
        index = ACircular ? n - 1 : -1;
      } else {
        index = c - page + 1;
        if (index < 0) index = ACircular && c == 0 ? n - 1 : 0;
      }
      break;
    case TcxEditLookupDataGoDirection::egdPageDown:
      // A list shorter than a page ends at its last item.
      index = c == -1 ? std::min(page - 1, n - 1) : c + page - 1;
      if (c != -1 && index >= n) index = ACircular && c == n - 1 ? 0 : n - 1;
      break;
  }
  // Without a shown list the step selects the item into the edit.
  SetCurrentKey(Variant(index));
}

}  // namespace editors
