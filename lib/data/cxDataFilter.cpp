// The controller's filter criteria, filter value lists and the controller's
// filter hooks.
#include "lib/data/cxDataFilter.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdint>
#include <cstring>
#include <deque>
#include <numeric>
#include <typeinfo>

#include "lib/data/cxCustomData.h"
#include "lib/data/cxDBData.h"
#include "lib/data/cxDataStorage.h"
#include "lib/data/cxDataStrs.h"
#include "lib/data/cxVariants.h"
#include "lib/data/data_brackets.h"
#include "platform/rtl/cached_cast.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/ustring.h"

namespace data {

namespace {
using Kind = TcxFilterValueItemKind;
String Res(const core::TcxResourceString& AText) { return core::cxGetResourceString(&AText); }
using CriteriaUpdate =
    BracketScope<TcxFilterCriteria, &TcxFilterCriteria::BeginUpdate, &TcxFilterCriteria::EndUpdate>;
}  // namespace

// The three deletes are compiled here, where the criteria and list classes are complete. Code that
// knows them only as declared names can then still hold them in smart pointers that use this
// deleter.
void TcxDataFilterDeleter::operator()(TcxDataFilterCriteria* AObject) const { delete AObject; }
void TcxDataFilterDeleter::operator()(TcxDataFindFilterCriteria* AObject) const { delete AObject; }
void TcxDataFilterDeleter::operator()(TcxDataFilterList* AObject) const { delete AObject; }

// --- value items -------------------------------------------------------------------------------

TcxFilterValueItem::TcxFilterValueItem(TcxFilterValueList* AOwner, TcxFilterValueItemKind AKind,
                                       const Variant& AValue, const String& ADisplayText)
    : FPrepared(new TPreparedForms{AOwner->Criteria()->PrepareValue(AValue),
                                   AOwner->Criteria()->PrepareDisplayText(ADisplayText)}),
      FDisplayText(ADisplayText),
      FKind(AKind),
      FOwner(AOwner),
      FValue(AValue) {
  shareDisplayText();
}

// Takes prepared forms the caller has already made, as the bulk merge in addDistinct does, so that
// the criteria is not asked to prepare the same value a second time.
TcxFilterValueItem::TcxFilterValueItem(TcxFilterValueList* AOwner, TcxFilterValueItemKind AKind, Variant AValue,
                                       String ADisplayText, Variant APreparedValue, String APreparedDisplayText)
    : FPrepared(new TPreparedForms{std::move(APreparedValue), std::move(APreparedDisplayText)}),
      FDisplayText(std::move(ADisplayText)),
      FKind(AKind),
      FOwner(AOwner),
      FValue(std::move(AValue)) {
  shareDisplayText();
}

// Leaves FPrepared empty. The bulk merge uses this for strings the criteria prepares as given,
// where the value and the text are their own prepared forms and separate copies would waste
// memory.
TcxFilterValueItem::TcxFilterValueItem(TcxFilterValueList* AOwner, TcxFilterValueItemKind AKind, Variant AValue,
                                       String ADisplayText, TPreparedAsGiven)
    : FDisplayText(std::move(ADisplayText)), FKind(AKind), FOwner(AOwner), FValue(std::move(AValue)) {
  shareDisplayText();
}

// Drops the separate display text when the value is a string with the same text, so that a long
// list of texts holds each one once. FTextIsValue records that the text has to be taken from
// FValue.
void TcxFilterValueItem::shareDisplayText() {
  if (rtl::VarType(FValue) != rtl::varUString || FDisplayText != *FValue.StringPtr()) return;
  FTextIsValue = true;
  // Swapping with an empty temporary gives the buffer back at once, while clear() could keep the
  // capacity.
  String().swap(FDisplayText);
}

// --- value lists --------------------------------------------------------------------------------

TcxFilterValueList::TcxFilterValueList(TcxFilterCriteria* ACriteria) : FCriteria(ACriteria) {}
TcxFilterValueList::~TcxFilterValueList() = default;

int TcxFilterValueList::MaxCount() const { return FCriteria->MaxValueListCount(); }

int TcxFilterValueList::StartValueIndex() const {
  // Values come last, so the walk only passes the few entries before them.
  for (int i = 0; i < Count(); ++i)
    if (FItems[static_cast<size_t>(i)]->Kind() == Kind::fviValue) return i;
  // Without value entries the answer is Count(). That is both the place where a further special
  // entry goes and the start of an empty range for the binary search.
  return Count();
}

// Recently used entries form one run at the front of the list, closed by the separator. The result
// is -1 when the entry after that run is of another kind or the list ends there.
int TcxFilterValueList::GetMRUSeparatorIndex() const {
  int i = 0;
  while (i < Count() && FItems[static_cast<size_t>(i)]->Kind() == Kind::fviMRU) ++i;
  return i < Count() && FItems[static_cast<size_t>(i)]->Kind() == Kind::fviMRUSeparator ? i : -1;
}

// The order the value entries are kept in. The value and text passed in must already be prepared
// by the criteria, as the stored forms are. A negative result means that the entry sorts before
// them.
int TcxFilterValueList::comparePrepared(const TcxFilterValueItem& AItem, const Variant& AValue,
                                        const String& ADisplayText) const {
  // When sorting by text, the values still break ties, so two different values shown with the same
  // text remain two entries.
  if (FSortByDisplayText) {
    const int result = rtl::AnsiCompareStr(AItem.PreparedDisplayText(), ADisplayText);
    if (result != 0) return result;
  }
  return VarCompare(AItem.PreparedValue(), AValue);
}

int TcxFilterValueList::CompareItem(int AIndex, const Variant& AValue, const String& ADisplayText) {
  return comparePrepared(*Items(AIndex), AValue, ADisplayText);
}

void TcxFilterValueList::insertItem(int AIndex, TcxFilterValueItemKind AKind, const Variant& AValue,
                                    const String& ADisplayText) {
  FItems.insert(FItems.begin() + AIndex, std::make_unique<TcxFilterValueItem>(this, AKind, AValue, ADisplayText));
}

// The position depends on the kind: recently used entries go in front of their separator, other
// special entries just before the values, and values to their sorted place. Callers may therefore
// add special entries after the values.
void TcxFilterValueList::Add(TcxFilterValueItemKind AKind, const Variant& AValue, const String& ADisplayText,
                             bool ANoSorting) {
  switch (AKind) {
    case Kind::fviMRU: {
      int separator = GetMRUSeparatorIndex();
      if (separator < 0) {
        // The first recently used entry brings the separator with it. The entry is then inserted
        // at index 0, which pushes the separator to index 1.
        insertItem(0, Kind::fviMRUSeparator, rtl::Null(), String());
        separator = 0;
      }
      // Inserting at the separator's own index puts the new entry behind the earlier ones. With
      // two such entries the separator is at 2, the new entry takes 2 and the separator moves to
      // 3.
      insertItem(separator, AKind, AValue, ADisplayText);
      return;
    }
    case Kind::fviValue: {
      // The caller decides the order here: the value goes to the end with no test for duplicates
      // or for the maximum. The flag makes later searches fall back to a scan, because a binary
      // search can miss values in such a list.
      if (ANoSorting) {
        insertItem(Count(), AKind, AValue, ADisplayText);
        FIsUnsortedValues = true;
        return;
      }
      // Zero means no limit. The count includes the special entries, so with a maximum of 10 and
      // two of them already present, eight values fit.
      if (MaxCount() != 0 && Count() >= MaxCount()) return;
      int index = 0;
      // A match among the recently used entries also counts as found, so such a value is not
      // repeated below. When nothing matches, index is the sorted insertion point.
      if (!Find(AValue, ADisplayText, index)) insertItem(index, AKind, AValue, ADisplayText);
      return;
    }
    default: insertItem(StartValueIndex(), AKind, AValue, ADisplayText);
  }
}

// Finds the prepared forms of one offered entry, either by pointing into the entry itself or by
// making them in AOwn. Both the offered entries and AOwn must stay where they are for as long as
// the result is used.
TcxFilterValueList::TPreparedValue TcxFilterValueList::prepareOffered(const TcxFilterValueEntry& AEntry,
                                                                      std::vector<TcxFilterValueEntry>& AOwn) const {
  TPreparedValue result;
  if (FCriteria->PreparesStringsAsGiven() && rtl::VarIsStr(AEntry.Value) && !rtl::VarIsArray(AEntry.Value)) {
    result.ValuePtr = &AEntry.Value;
    result.TextPtr = &AEntry.DisplayText;
  } else {
    // The result keeps a pointer into AOwn, so the vector must not reallocate. Callers reserve one
    // place for each offered entry beforehand.
    assert(AOwn.size() < AOwn.capacity());
    result.Own = &AOwn.emplace_back(
        TcxFilterValueEntry{FCriteria->PrepareValue(AEntry.Value), FCriteria->PrepareDisplayText(AEntry.DisplayText)});
    result.ValuePtr = &result.Own->Value;
    result.TextPtr = &result.Own->DisplayText;
  }
  const rtl::TVarType type = rtl::VarType(result.Value());
  // Remembered once so that the many comparisons of a sort can take the direct string path without
  // looking at the variant types again.
  result.IsStr = type == rtl::varUString || type == rtl::varOleStr;
  return result;
}

// Orders two offered values the way comparePrepared orders an entry against a value, with a
// shortcut for two strings. The two orders must agree, because the sorted result is later merged
// with existing entries by comparePrepared.
int TcxFilterValueList::compareOffered(const TPreparedValue& A, const TPreparedValue& B) const {
  if (FSortByDisplayText) {
    const int result = rtl::AnsiCompareStr(A.Text(), B.Text());
    if (result != 0) return result;
  }
  if (A.IsStr && B.IsStr) {
    const int result = rtl::CompareStr(*A.Value().StringPtr(), *B.Value().StringPtr());
    // Reduced to -1, 0 or 1, as CompareStr may return a difference of any size.
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
  }
  return VarCompare(A.Value(), B.Value());
}

// Adds many values with one sort and one merge, where single Adds would each search and shift the
// list. For the input b, a, b the positions 0, 1, 2 sort to 1, 0, 2, and dropping the repeat
// leaves 1, 0.
void TcxFilterValueList::AddValues(std::vector<TcxFilterValueEntry> AValues) {
  std::vector<TcxFilterValueEntry> own;
  own.reserve(AValues.size());  // untouched where no forms are made
  std::vector<TPreparedValue> prepared;
  prepared.reserve(AValues.size());
  for (const TcxFilterValueEntry& entry : AValues) prepared.push_back(prepareOffered(entry, own));
  // Positions are sorted, not the entries, so that the sort moves no texts.
  // Equal values keep input order, so the first of each run is the one a
  // series of single Adds would have kept.
  std::vector<size_t> order(prepared.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return compareOffered(prepared[a], prepared[b]) < 0; });
  std::vector<size_t> distinct;  // input positions, in value order
  for (const size_t i : order)
    if (distinct.empty() || compareOffered(prepared[distinct.back()], prepared[i]) != 0) distinct.push_back(i);
  std::vector<size_t> offeredAt(AValues.size());  // input positions are the offer order
  std::iota(offeredAt.begin(), offeredAt.end(), size_t{0});
  addDistinct(AValues, prepared, std::move(distinct), offeredAt);
}

// For callers that have already sorted and thinned the values. They must be in the list's own
// order without duplicates, since nothing here checks it. AOfferedAt gives, for each value, its
// position in the original offer, which decides who stays when the list has a maximum.
void TcxFilterValueList::AddSortedDistinctValues(std::vector<TcxFilterValueEntry> AValues,
                                                 const std::vector<size_t>& AOfferedAt) {
  std::vector<TcxFilterValueEntry> own;
  own.reserve(AValues.size());  // untouched where no forms are made
  std::vector<TPreparedValue> prepared;
  prepared.reserve(AValues.size());
  for (const TcxFilterValueEntry& entry : AValues) prepared.push_back(prepareOffered(entry, own));
  std::vector<size_t> all(AValues.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = i;
  addDistinct(AValues, prepared, std::move(all), AOfferedAt);
}

// The common end of both bulk ways: drops values the list already has, cuts the rest to the room
// left, then merges them in. ADistinct holds indexes into AValues in sorted order, and ARank is
// indexed the same way.
void TcxFilterValueList::addDistinct(std::vector<TcxFilterValueEntry>& AValues,
                                     std::vector<TPreparedValue>& APrepared, std::vector<size_t> ADistinct,
                                     const std::vector<size_t>& ARank) {
  std::vector<size_t> distinct;
  distinct.reserve(ADistinct.size());
  for (const size_t i : ADistinct) {
    const TPreparedValue& p = APrepared[i];
    int index = 0;
    // These searches look only at the entries present before this call. Duplicates among the new
    // values must be gone already.
    if (FindValueIndex(p.Value(), p.Text(), index) || findMRU(p.Value(), p.Text())) continue;
    distinct.push_back(i);
  }
  // A full list keeps the values that came first.
  if (MaxCount() != 0) {
    // The special entries take up room here too, just as in Add. The test comes first because the
    // subtraction would be negative for an overfull list and turn into a huge unsigned number.
    const size_t room = Count() >= MaxCount() ? 0 : static_cast<size_t>(MaxCount() - Count());
    if (distinct.size() > room) {
      std::vector<size_t> first;
      if (room > 0) {
        std::vector<size_t> byOrder;
        byOrder.reserve(distinct.size());
        for (const size_t i : distinct) byOrder.push_back(ARank[i]);
        // Finds the highest rank that still fits without sorting the ranks. With room for 3 and
        // ranks 4, 0, 9, 2, 7 the limit is 4, so ranks 0, 2 and 4 stay. They are then picked in
        // value order, which the merge relies on.
        std::nth_element(byOrder.begin(), byOrder.begin() + static_cast<std::ptrdiff_t>(room - 1), byOrder.end());
        const size_t limit = byOrder[room - 1];
        for (const size_t i : distinct)
          if (ARank[i] <= limit) first.push_back(i);
      }
      distinct = std::move(first);
    }
  }
  if (distinct.empty()) return;
  // Merge the new entries (sorted) into the sorted value entries.
  const int start = StartValueIndex();
  // The merged values are built apart from FItems, so that the old entries can be moved over one
  // by one without shifting the rest of the list.
  std::vector<std::unique_ptr<TcxFilterValueItem>> values;
  values.reserve(static_cast<size_t>(Count() - start) + distinct.size());
  auto old = FItems.begin() + start;
  for (const size_t i : distinct) {
    TPreparedValue& p = APrepared[i];
    while (old != FItems.end() && comparePrepared(**old, p.Value(), p.Text()) < 0) values.push_back(std::move(*old++));
    // For a string taken as given, p points into this very entry. The comparison above must
    // therefore be finished before the value and text are moved out.
    TcxFilterValueEntry& entry = AValues[i];
    if (!p.Own)
      values.push_back(std::make_unique<TcxFilterValueItem>(this, Kind::fviValue, std::move(entry.Value),
                                                            std::move(entry.DisplayText),
                                                            TcxFilterValueItem::TPreparedAsGiven{}));
    else
      values.push_back(std::make_unique<TcxFilterValueItem>(this, Kind::fviValue, std::move(entry.Value),
                                                            std::move(entry.DisplayText), std::move(p.Own->Value),
                                                            std::move(p.Own->DisplayText)));
  }
  while (old != FItems.end()) values.push_back(std::move(*old++));
  // Cuts off the old value slots, whose entries have been moved out and are now empty pointers.
  // The special entries before them stay untouched.
  FItems.resize(static_cast<size_t>(start));
  for (auto& v : values) FItems.push_back(std::move(v));
}

// Expects prepared forms and looks only at the leading run of recently used entries. Values found
// there are not offered a second time in the sorted part.
bool TcxFilterValueList::findMRU(const Variant& APreparedValue, const String& APreparedText) {
  for (int i = 0; i < Count() && Items(i)->Kind() == Kind::fviMRU; ++i)
    if (CompareItem(i, APreparedValue, APreparedText) == 0) return true;
  return false;
}

void TcxFilterValueList::Clear() {
  FItems.clear();
  // An empty list counts as sorted again, so searches can rely on the binary search alone until a
  // value is added without sorting.
  FIsUnsortedValues = false;
}

void TcxFilterValueList::Delete(int AIndex) {
  // An index outside the list is ignored, so the -1 of a failed search deletes nothing.
  if (AIndex < 0 || AIndex >= Count()) return;
  FItems.erase(FItems.begin() + AIndex);
}

// Prepares the value and text once, then tries the recently used entries before the values. On
// false, AIndex is the place where the value belongs among the sorted values.
bool TcxFilterValueList::Find(const Variant& AValue, const String& ADisplayText, int& AIndex) {
  const Variant value = FCriteria->PrepareValue(AValue);
  const String text = FCriteria->PrepareDisplayText(ADisplayText);
  for (int i = 0; i < Count() && Items(i)->Kind() == Kind::fviMRU; ++i)
    if (CompareItem(i, value, text) == 0) {
      AIndex = i;
      return true;
    }
  return FindValueIndex(value, text, AIndex);
}

// Needs prepared forms. Returns the first of several equal entries, or the insertion point in
// AIndex when there is none.
bool TcxFilterValueList::FindValueIndex(const Variant& AValue, const String& ADisplayText, int& AIndex) {
  int low = StartValueIndex();
  int high = Count() - 1;
  bool found = false;
  while (low <= high) {
    const int middle = low + (high - low) / 2;
    const int result = CompareItem(middle, AValue, ADisplayText);
    if (result < 0) {
      low = middle + 1;
    } else {
      // An equal entry does not end the search, which goes on to the left. With A, C, C, E at 3 to
      // 6, a search for C hits 4, then tries 3, and ends with low at 4, the first C.
      high = middle - 1;
      if (result == 0) found = true;
    }
  }
  AIndex = low;
  // Only a list that took unsorted values needs the scan below. For the others the miss is final
  // and AIndex stays the insertion point.
  if (found || !FIsUnsortedValues) return found;
  for (int i = StartValueIndex(); i < Count(); ++i)
    if (CompareItem(i, AValue, ADisplayText) == 0) {
      AIndex = i;
      return true;
    }
  return false;
}

int TcxFilterValueList::FindItemByKind(TcxFilterValueItemKind AKind) {
  return FindItemByKind(AKind, rtl::Null());
}

// A Null value matches the first entry of the kind whatever value it holds, which is how the
// shorter overload searches by kind alone.
int TcxFilterValueList::FindItemByKind(TcxFilterValueItemKind AKind, const Variant& AValue) {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Kind() == AKind && (rtl::VarIsNull(AValue) || VarEquals(Items(i)->Value(), AValue))) return i;
  return -1;
}

int TcxFilterValueList::FindItemByValue(const Variant& AValue) {
  const bool saved = FSortByDisplayText;
  FSortByDisplayText = false;
  int index = -1;
  const bool found = FindValueIndex(FCriteria->PrepareValue(AValue), String(), index);
  FSortByDisplayText = saved;
  return found ? index : -1;
}

// Tells which entry stands for the current condition: no condition is the "all" entry, equality
// with a listed value is that value, and what has no entry of its own is the custom one. The
// result is -1 if the list lacks the entry.
int TcxFilterValueList::GetIndexByCriteriaItem(TcxFilterCriteriaItem* ACriteriaItem) {
  if (ACriteriaItem == nullptr) return FindItemByKind(Kind::fviAll);
  const TcxFilterOperatorKind kind = ACriteriaItem->OperatorKind();
  // Null has no value entry, so equal and not equal to null map to the blanks and non-blanks
  // entries. Another operator with a null value falls through to the custom entry.
  if (ACriteriaItem->ValueIsNull(ACriteriaItem->Value())) {
    if (kind == TcxFilterOperatorKind::foEqual) return FindItemByKind(Kind::fviBlanks);
    if (kind == TcxFilterOperatorKind::foNotEqual) return FindItemByKind(Kind::fviNonBlanks);
  }
  int index = -1;
  if (kind == TcxFilterOperatorKind::foEqual && Find(ACriteriaItem->Value(), ACriteriaItem->DisplayValue(), index))
    return index;
  return FindItemByKind(Kind::fviCustom);
}

// --- the controller's value list ------------------------------------------------------------

TcxDataFilterValueList::TcxDataFilterValueList(TcxDataFilterCriteria* ACriteria) : TcxFilterValueList(ACriteria) {}

TcxDataFilterCriteria* TcxDataFilterValueList::DataCriteria() const {
  return static_cast<TcxDataFilterCriteria*>(FCriteria);
}

// Rebuilds the whole list for one item. The special entries can be added before or after the
// values, because Add places them by kind.
void TcxDataFilterValueList::Load(int AItemIndex, bool AInitSortByDisplayText, bool AUseFilteredValues,
                                  bool AAddValueItems) {
  TcxDataFilterCriteria* criteria = DataCriteria();
  TcxCustomDataController* controller = criteria->DataController();
  Clear();
  // The order must be settled before values are added, since it decides how they are compared and
  // where they are inserted.
  if (AInitSortByDisplayText) SetSortByDisplayText(controller->IsFilterItemSortByDisplayText(AItemIndex));
  Add(Kind::fviAll, rtl::Null(), Res(cxSFilterBoxAllCaption));
  Add(Kind::fviCustom, rtl::Null(), Res(cxSFilterBoxCustomCaption));
  bool nullExists = false;
  if (controller->IsGridMode()) {
    // In grid mode the list cannot tell whether blanks exist unless the controller fills in the
    // values. When it does not, blanks are assumed, so that both blank entries are offered.
    if (!AAddValueItems || !controller->PopulateGridModeFilterValues(this, AItemIndex, nullExists)) nullExists = true;
  } else if (AAddValueItems)
    controller->PopulateFilterValues(this, AItemIndex, criteria, AUseFilteredValues, nullExists);
  if (nullExists) Add(Kind::fviBlanks, rtl::Null(), Res(cxSFilterBoxBlanksCaption));
  bool nonBlanks = nullExists;
  // The filtered records hold no blanks while a not-null condition is at work. The non-blanks
  // entry is added anyway, so that the condition in force still has its entry.
  if (!nonBlanks && AUseFilteredValues) {
    TcxFilterCriteriaItem* condition = criteria->FindItemByItemLink(controller->GetItemField(AItemIndex));
    nonBlanks = condition != nullptr && dynamic_cast<TcxFilterNotNullOperator*>(condition->Operator()) != nullptr;
  }
  if (nonBlanks) Add(Kind::fviNonBlanks, rtl::Null(), Res(cxSFilterBoxNonBlanksCaption));
  // The handler runs last and so gets the finished list, which it can extend or change.
  if (criteria->OnGetValueList()) criteria->OnGetValueList()(criteria, AItemIndex, this);
}

// --- conditions ---------------------------------------------------------------------------------

TcxCustomDataField* TcxDataFilterCriteriaItem::Field() const { return dynamic_cast<TcxCustomDataField*>(FItemLink); }

TcxCustomDataController* TcxDataFilterCriteriaItem::DataController() {
  auto* criteria = static_cast<TcxDataFilterCriteria*>(GetCriteria());
  return criteria != nullptr ? criteria->DataController() : nullptr;
}

// The general way to a condition's operand, as a variant. A condition without a field or
// controller reads as Null.
Variant TcxDataFilterCriteriaItem::GetDataValue(rtl::Int64 ARecordIndex) {
  TcxCustomDataField* field = Field();
  TcxCustomDataController* controller = DataController();
  if (field == nullptr || controller == nullptr) return rtl::Null();
  const int record = static_cast<int>(ARecordIndex);
  // The condition compares what the user sees, so the display text takes the place of the stored
  // value.
  if (CompareByDisplayValue()) return Variant(controller->GetDisplayText(record, field->GetIndex()));
  return controller->GetFilterDataValue(record, field);
}

String TcxDataFilterCriteriaItem::GetFieldCaption() {
  TcxCustomDataField* field = Field();
  TcxCustomDataController* controller = DataController();
  return field != nullptr && controller != nullptr ? controller->GetFilterItemFieldCaption(field->Item()) : String();
}

String TcxDataFilterCriteriaItem::GetFieldName() {
  TcxCustomDataField* field = Field();
  TcxCustomDataController* controller = DataController();
  return field != nullptr && controller != nullptr ? controller->GetFilterItemFieldName(field->Item()) : String();
}

// The condition stores the field but shows callers the item, while SetItemLink turns an item back
// into its field. FItemLink and this result are therefore different objects.
rtl::TObject* TcxDataFilterCriteriaItem::GetItemLink() {
  TcxCustomDataField* field = Field();
  return field != nullptr ? field->Item() : nullptr;
}

void TcxDataFilterCriteriaItem::SetItemLink(rtl::TObject* AValue) {
  auto* criteria = static_cast<TcxDataFilterCriteria*>(GetCriteria());
  TcxFilterCriteriaItem::SetItemLink(criteria != nullptr ? criteria->FieldOfLink(AValue) : AValue);
}

// A condition without a field can run on any thread, as its operand is Null without asking the
// controller. Otherwise the field must allow it and its values must compare without conversion.
bool TcxDataFilterCriteriaItem::SupportsMultiThreading() {
  TcxCustomDataField* field = Field();
  if (field == nullptr) return true;
  TcxCustomDataController* controller = DataController();
  return field->SupportsMultiThreading() && controller != nullptr &&
         !controller->IsConversionNeededForCompare(field);
}

namespace {
// The text of a String or WideString slot, as its variant would read it:
// an empty reference is Null.
bool readStoredText(TcxPreparedValue APrepared, TcxFilterInPlaceValue& AValue) {
  // Only a view of the text is handed out. It is good for as long as the stored string is neither
  // changed nor freed.
  const String* text = TcxStringValueType::StringOf(APrepared);
  AValue.kind = text != nullptr ? TcxFilterInPlaceValue::Kind::Text : TcxFilterInPlaceValue::Kind::Null;
  if (text != nullptr) AValue.text = *text;
  return true;
}

template <class T>
T readStoredSlot(TcxPreparedValue APrepared) {
  T value;
  // Copies the bytes, so the slot need not be aligned for T. The caller must choose a T that
  // matches what the slot holds.
  std::memcpy(&value, APrepared, sizeof value);
  return value;
}

using TStoredKind = TcxDataFilterCriteriaItem::TStoredKind;

// Compares the type objects themselves, so a type derived from one of these is not taken for its
// base and comes out as Other. Date and time values are read as doubles.
TStoredKind storedKindOf(TcxValueTypeClass AType) {
  static const struct {
    TcxValueTypeClass type;
    TStoredKind kind;
  } kKinds[] = {
      {TcxStringValueType::Instance(), TStoredKind::Text},      {TcxWideStringValueType::Instance(), TStoredKind::Text},
      {TcxIntegerValueType::Instance(), TStoredKind::Int32},    {TcxSmallintValueType::Instance(), TStoredKind::Int16},
      {TcxWordValueType::Instance(), TStoredKind::UInt16},      {TcxLargeIntValueType::Instance(), TStoredKind::Int64},
      {TcxBooleanValueType::Instance(), TStoredKind::Boolean},  {TcxFloatValueType::Instance(), TStoredKind::Double},
      {TcxDateTimeValueType::Instance(), TStoredKind::Double},  {TcxSingleValueType::Instance(), TStoredKind::Single},
      {TcxCurrencyValueType::Instance(), TStoredKind::Currency},
  };
  for (const auto& entry : kKinds)
    if (entry.type == AType) return entry.kind;
  return TStoredKind::Other;
}

// A non-null slot of the built-in types that compare without conversion,
// as the type's variant would carry it after the criteria's preparation
// (currency as a double).
bool readStoredValue(TStoredKind AKind, TcxPreparedValue APrepared, TcxFilterInPlaceValue& AValue) {
  using K = TcxFilterInPlaceValue::Kind;
  auto integer = [&](rtl::Int64 AInteger) {
    AValue.kind = K::Integer;
    AValue.integer = AInteger;
    return true;
  };
  auto real = [&](double AReal) {
    AValue.kind = K::Real;
    AValue.real = AReal;
    return true;
  };
  switch (AKind) {
    case TStoredKind::Text: return readStoredText(APrepared, AValue);
    case TStoredKind::Int32: return integer(readStoredSlot<std::int32_t>(APrepared));
    case TStoredKind::Int16: return integer(readStoredSlot<std::int16_t>(APrepared));
    case TStoredKind::UInt16: return integer(readStoredSlot<std::uint16_t>(APrepared));
    case TStoredKind::Int64: return integer(readStoredSlot<std::int64_t>(APrepared));
    case TStoredKind::Boolean:
      AValue.kind = K::Boolean;
      AValue.boolean = *static_cast<const rtl::Byte*>(APrepared) != 0;
      return true;
    case TStoredKind::Double: return real(readStoredSlot<double>(APrepared));
    case TStoredKind::Single: return real(readStoredSlot<float>(APrepared));
    // The slot holds ten-thousandths as an integer: a stored 12345 gives 1.2345.
    case TStoredKind::Currency: return real(static_cast<double>(readStoredSlot<std::int64_t>(APrepared)) / 10000.0);
    case TStoredKind::Other: return false;
  }
  return false;
}

// A text field's display text where it is the stored value itself: Null
// and an empty reference show as the empty text.
void readStoredDisplayText(const TcxDataStorage& AStorage, int ARecordIndex, TcxValueDef* ADef,
                           TcxFilterInPlaceValue& AValue) {
  TcxPreparedValue prepared = nullptr;
  AValue.kind = TcxFilterInPlaceValue::Kind::Text;
  AValue.text = rtl::StringView();
  // A true result means the record has no value here, so the empty text set above stands.
  if (AStorage.GetCompareInfo(ARecordIndex, ADef, prepared)) return;
  if (const String* text = TcxStringValueType::StringOf(prepared)) AValue.text = *text;
}
}  // namespace

// Looks up the field, the controller and the kind of comparison once, so that they need not be
// found again for each record. False means the condition cannot be read in place. A pass left from
// before is dropped, as it may describe another field.
bool TcxDataFilterCriteriaItem::PrepareDataValueInPlace() {
  FInPlacePass = TInPlacePass();
  FInPlaceField = Field();
  FInPlaceController = DataController();
  FInPlaceByDisplay = CompareByDisplayValue();
  return FInPlaceField != nullptr && FInPlaceController != nullptr;
}

// Gathers what stays the same over one run through the records, such as the storage, the value
// definition and the record count. These copies hold only while fields and records do not change,
// and EndPass throws them away.
void TcxDataFilterCriteriaItem::BeginPass() {
  TcxFilterCriteriaItem::BeginPass();
  FInPlacePass = TInPlacePass();
  // Without an in-place test nothing below is needed, and the pass stays inactive.
  if (FInPlaceTest == nullptr) return;
  TInPlacePass pass;
  pass.CanRead = FInPlaceController->CanReadFilterValuesInPlace(FInPlaceField);
  if (pass.CanRead) {
    pass.ValueDef = FInPlaceField->GetValueDef();
    pass.Kind = storedKindOf(pass.ValueDef->ValueTypeClass());
    // True where the display text is the stored text itself: a text field with no separately
    // stored display texts that is not internal. Only then can a comparison by display text read
    // the storage directly.
    pass.PlainText = pass.Kind == TStoredKind::Text && !pass.ValueDef->GetTextStored() && !FInPlaceField->IsInternal();
    pass.Storage = FInPlaceController->DataStorage();
    pass.RecordCount = pass.Storage->RecordCount();
    // Only the controller's own conditions: a descendant may read its values otherwise.
    const std::type_info& type = typeid(*this);
    pass.SearchesText = pass.Kind == TStoredKind::Text && (pass.PlainText || !FInPlaceByDisplay) &&
                        (type == typeid(TcxDataFilterCriteriaItem) || type == typeid(TcxDBDataFilterCriteriaItem)) &&
                        InPlaceTextSearchFitsPass();
  }
  // Set even when CanRead is false, so that GetDataValueInPlace can refuse at once without asking
  // the controller for each record.
  pass.Active = true;
  FInPlacePass = pass;
}

// The short way for text searches: it goes straight from the storage slot to the test, with no
// variant and no in-place value between. Records outside the counted range, and passes that do not
// search texts, go to the base class.
bool TcxDataFilterCriteriaItem::DoFilterData(rtl::Int64 ARecordIndex) {
  const TInPlacePass& pass = FInPlacePass;
  if (pass.SearchesText && ARecordIndex >= 0 && ARecordIndex < pass.RecordCount) {
    // As readPassValue reads it: a null shows as the empty text, and as a
    // value is Null.
    TcxPreparedValue prepared = nullptr;
    const String* text = pass.Storage->GetCompareInfo(static_cast<int>(ARecordIndex), pass.ValueDef, prepared)
                             ? nullptr
                             : TcxStringValueType::StringOf(prepared);
    // A null pointer stands for Null and a pointer to an empty view for the empty text. The two
    // can test differently, so they must not be merged.
    if (text == nullptr && !FInPlaceByDisplay) return TestTextInPlace(nullptr);
    const rtl::StringView view = text != nullptr ? rtl::StringView(*text) : rtl::StringView();
    return TestTextInPlace(&view);
  }
  return TcxFilterCriteriaItem::DoFilterData(ARecordIndex);
}

void TcxDataFilterCriteriaItem::EndPass() {
  FInPlacePass = TInPlacePass();
  TcxFilterCriteriaItem::EndPass();
}

// Reads one value using only what BeginPass gathered. False does not mean Null: it tells the
// caller to use the general way for this record.
inline bool TcxDataFilterCriteriaItem::readPassValue(int ARecordIndex, TcxFilterInPlaceValue& AValue) const {
  const TInPlacePass& pass = FInPlacePass;
  // Internal records and the like take the general way.
  if (ARecordIndex < 0 || ARecordIndex >= pass.RecordCount) return false;
  if (FInPlaceByDisplay) {
    if (!pass.PlainText) return false;
    readStoredDisplayText(*pass.Storage, ARecordIndex, pass.ValueDef, AValue);
    return true;
  }
  if (pass.Kind == TStoredKind::Other) return false;
  TcxPreparedValue prepared = nullptr;
  if (pass.Storage->GetCompareInfo(ARecordIndex, pass.ValueDef, prepared)) {
    AValue.kind = TcxFilterInPlaceValue::Kind::Null;
    return true;
  }
  return readStoredValue(pass.Kind, prepared, AValue);
}

// Reads the operand without building a variant. During a pass the gathered data are tried first,
// and the rest repeats the lookups for a single record. False means that no value was delivered in
// place.
bool TcxDataFilterCriteriaItem::GetDataValueInPlace(rtl::Int64 ARecordIndex, TcxFilterInPlaceValue& AValue,
                                                    String& AScratch) {
  const int record = static_cast<int>(ARecordIndex);
  if (FInPlacePass.Active) {
    if (!FInPlacePass.CanRead) return false;
    if (readPassValue(record, AValue)) return true;
  }
  TcxCustomDataField* field = FInPlaceField;
  TcxCustomDataController* controller = FInPlaceController;
  if (!controller->CanReadFilterValuesInPlace(field)) return false;
  const TcxDataStorage* storage = controller->DataStorage();
  TcxValueDef* def = field->GetValueDef();
  const TStoredKind kind = storedKindOf(def->ValueTypeClass());
  if (FInPlaceByDisplay) {
    // A text field without display texts shows its value; other display
    // texts (and records the controller would refuse) are asked for.
    if (kind == TStoredKind::Text && !def->GetTextStored() && !field->IsInternal() && record >= 0 &&
        record < storage->RecordCount()) {
      readStoredDisplayText(*storage, record, def, AValue);
      return true;
    }
    // The text is made on demand, so it has to live in the caller's AScratch. The view in AValue
    // is valid only until that string is changed or destroyed.
    AScratch = controller->GetDisplayText(record, field->GetIndex());
    AValue.kind = TcxFilterInPlaceValue::Kind::Text;
    AValue.text = AScratch;
    return true;
  }
  TcxPreparedValue prepared = nullptr;
  if (storage->GetCompareInfo(record, def, prepared)) {
    AValue.kind = TcxFilterInPlaceValue::Kind::Null;
    return true;
  }
  return readStoredValue(kind, prepared, AValue);
}

// --- criteria ---------------------------------------------------------------------------------

TcxDataFilterCriteria::TcxDataFilterCriteria(TcxCustomDataController* ADataController)
    : FDataController(ADataController) {
  FVersion = cxDataFilterVersion;
}

TcxDataFilterCriteria::~TcxDataFilterCriteria() {
  // Set before anything else, so that an Update arriving while the criteria goes down does not
  // refresh the controller.
  FDestroying = true;
  FDataController->RemoveFilter(this);
  // Switching off reports nothing while destroying, so it is done directly.
  FActive = false;
}

std::unique_ptr<TcxFilterCriteriaItem> TcxDataFilterCriteria::CreateItem(TcxFilterCriteriaItemList* AParent,
                                                                         rtl::TObject* AItemLink,
                                                                         TcxFilterOperatorKind AOperatorKind,
                                                                         const Variant& AValue,
                                                                         const String& ADisplayValue) {
  // Conditions are created with the field even when the caller passes an item, the same rule
  // SetItemLink keeps. Searches by link depend on it.
  return std::make_unique<TcxDataFilterCriteriaItem>(AParent, FieldOfLink(AItemLink), AOperatorKind, AValue,
                                                     ADisplayValue);
}

rtl::TObject* TcxDataFilterCriteria::FieldOfLink(rtl::TObject* AItemLink) const {
  // Every header asks with its column at each layout while a filter is
  // set: the class's answer is kept.
  if (AItemLink == nullptr || rtl::CachedCast<TcxCustomDataField>(AItemLink) != nullptr) return AItemLink;
  return FDataController->FindFieldByItem(AItemLink);
}

std::unique_ptr<TcxDataFilterValueList> TcxDataFilterCriteria::CreateValueList() {
  return std::make_unique<TcxDataFilterValueList>(this);
}

// In grid mode the answer is false even with an active, filled filter.
bool TcxDataFilterCriteria::IsFiltering() { return FActive && !IsEmpty() && !FDataController->IsGridMode(); }

void TcxDataFilterCriteria::SetActive(bool AValue) {
  if (FActive == AValue) return;
  FActive = AValue;
  Changed();
}

void TcxDataFilterCriteria::Assign(rtl::TPersistent* ASource) {
  // Holds back notifications until the end of the scope, so that the new conditions and the new
  // active state are reported together.
  CriteriaUpdate update(*this);
  TcxFilterCriteria::Assign(ASource);
  if (auto* source = dynamic_cast<TcxDataFilterCriteria*>(ASource)) SetActive(source->FActive);
}

void TcxDataFilterCriteria::AssignEvents(rtl::TPersistent* ASource) {
  TcxFilterCriteria::AssignEvents(ASource);
  if (auto* source = dynamic_cast<TcxDataFilterCriteria*>(ASource)) FOnGetValueList = source->FOnGetValueList;
}

// The conditions are streamed as one binary block, which is written only when the filter has any.
void TcxDataFilterCriteria::DefineProperties(rtl::TFiler* AFiler) {
  TcxFilterCriteria::DefineProperties(AFiler);
  AFiler->DefineBinaryProperty(
      u"Criteria", [this](rtl::TStream* AStream) { ReadData(AStream); },
      [this](rtl::TStream* AStream) { WriteData(AStream); }, !IsEmpty());
}

TcxFilterCriteriaItem* TcxDataFilterCriteria::FindItemByItemLink(rtl::TObject* AItemLink) {
  // Every header asks at each layout; an empty filter has nothing to find,
  // and the link's field is not looked for.
  if (Root()->IsEmpty()) return nullptr;
  return TcxFilterCriteria::FindItemByItemLink(FieldOfLink(AItemLink));
}

void TcxDataFilterCriteria::RemoveItemByField(TcxCustomDataField* AField) { RemoveItemByItemLink(AField); }

// Brings the controller up to date after a change. Criteria that are internal, or that the
// controller keeps in its extra filter list, stop early and cause no refresh.
void TcxDataFilterCriteria::Update() {
  if (FInternal) return;
  const TcxDataFilterList* internal = FDataController->Filters();
  for (int i = 0; i < internal->Count(); ++i)
    if (internal->Items(i) == this) return;
  if (FDestroying || FDataController->IsDestroying() || FDataController->IsLoading()) return;
  // Saves a pending edit first, because FilterChanged cancels an edit that is still open. With a
  // data source as provider this step is left out.
  if (!FDataController->Provider()->IsDataSource()) FDataController->Post();
  // The records are refiltered before the base class goes on with its update, so what follows
  // there finds the new result.
  FDataController->FilterChanged();
  TcxFilterCriteria::Update();
}

namespace {
// Conditions keep fields; the controller names and numbers their items.
rtl::TObject* itemOfLink(rtl::TObject* AItemLink) {
  auto* field = dynamic_cast<TcxCustomDataField*>(AItemLink);
  return field != nullptr ? field->Item() : AItemLink;
}
}  // namespace

int TcxDataFilterCriteria::GetIDByItemLink(rtl::TObject* AItemLink) {
  return FDataController->GetItemID(itemOfLink(AItemLink));
}

String TcxDataFilterCriteria::GetNameByItemLink(rtl::TObject* AItemLink) {
  return FDataController->GetItemName(itemOfLink(AItemLink));
}

// Returns an item, not a field. The change to a field happens when a condition is created with the
// link or has it set.
rtl::TObject* TcxDataFilterCriteria::GetItemLinkByID(int AID) { return FDataController->FindItemByInternalID(AID); }

rtl::TObject* TcxDataFilterCriteria::GetItemLinkByName(const String& AName) {
  return FDataController->FindItemByName(AName);
}

// --- filter list ---------------------------------------------------------------------------

TcxDataFilterCriteria* TcxDataFilterList::Add(std::unique_ptr<TcxDataFilterCriteria> ACriteria) {
  FItems.push_back(std::move(ACriteria));
  return FItems.back().get();
}

void TcxDataFilterList::Clear() {
  while (!FItems.empty()) {
    // Out of the list first: the criteria's destructor asks to be removed.
    std::unique_ptr<TcxDataFilterCriteria> last = std::move(FItems.back());
    FItems.pop_back();
  }
}

// Reached from the criteria's own destructor through RemoveFilter. A criteria that is not in the
// list is ignored, which is the normal case for the controller's main filter.
void TcxDataFilterList::Remove(TcxDataFilterCriteria* ACriteria) {
  for (auto it = FItems.begin(); it != FItems.end(); ++it)
    if (it->get() == ACriteria) {
      (void)it->release();  // the criteria is already being destroyed by its owner
      FItems.erase(it);
      return;
    }
}

void TcxDataFilterList::RemoveItemByField(TcxCustomDataField* AField) {
  for (auto& item : FItems) item->RemoveItemByField(AField);
}

// --- the controller's hooks ------------------------------------------------------------------

TcxDataFilterCriteria* TcxCustomDataController::Filter() {
  // Created on first use. The release and reset carry the object from the pointer type
  // CreateFilter returns to the one the controller keeps.
  if (!FFilter) FFilter.reset(CreateFilter().release());
  return FFilter.get();
}

TcxDataFindFilterCriteria* TcxCustomDataController::FindFilterCriteria() {
  if (!FFindFilterCriteria) FFindFilterCriteria = CreateFindFilterCriteria();
  return FFindFilterCriteria.get();
}

std::unique_ptr<TcxDataFindFilterCriteria, TcxDataFilterDeleter> TcxCustomDataController::CreateFindFilterCriteria() {
  return std::unique_ptr<TcxDataFindFilterCriteria, TcxDataFilterDeleter>(new TcxDataFindFilterCriteria(this));
}

TcxDataFilterList* TcxCustomDataController::Filters() {
  if (!FFilters) FFilters.reset(new TcxDataFilterList());
  return FFilters.get();
}

// Tests the member and does not call Filters(), which would create a list just to search it.
void TcxCustomDataController::RemoveFilter(TcxDataFilterCriteria* ACriteria) {
  if (FFilters) FFilters->Remove(ACriteria);
}

// Conditions keep a plain pointer to their field, so a field has to be taken out of the filters
// before it is destroyed. Filters not created yet hold no conditions and are not created for this.
void TcxCustomDataController::RemoveFieldFromFilters(TcxCustomDataField* AField) {
  if (FFilter) FFilter->RemoveItemByField(AField);
  if (FFilters) FFilters->RemoveItemByField(AField);
  if (FFindFilterCriteria) FFindFilterCriteria->RemoveField(AField);
}

std::unique_ptr<TcxDataFilterCriteria> TcxCustomDataController::CreateFilter() { return FParts.FilterCriteria(this); }

// The order matters: the focus check is requested before the refresh, an open edit is cancelled so
// that it does not outlive its record's place, and the selection data are corrected once the
// refresh is done.
void TcxCustomDataController::FilterChanged() {
  SetCheckFocusingAfterFilterNeeded();
  if (IsEditing()) Cancel();
  Refresh();
  CorrectPrevSelectionChangedInfo();
}

void TcxCustomDataController::FindFilterChanged() {
  // Records what kind of change this is before the common refresh runs, so that the refresh can
  // take it into account.
  FDataControllerInfo->Change({dcicFindFilter});
  FilterChanged();
}

bool TcxCustomDataController::IsFilterItemSortByDisplayText(int AItemIndex) const {
  return GetItemSortByDisplayText(AItemIndex, GetSortByDisplayTextSetting());
}

namespace {
// A stored text as a value list sorts it: its code units as they lie, ASCII
// lower-case letters read as upper-case ones when `fold` (a case-insensitive
// list whose text is ASCII; other texts are upper-cased copies).
// The first four prepared code units, packed so that two keys whose
// prefixes differ compare as their texts do without reading the texts.
struct ValueListTextKey {
  std::uint64_t prefix;
  // Points into the stored string or into an upper-cased copy. The key owns nothing, so neither
  // may move or change while keys are in use.
  const char16_t* data;
  // Texts with more units than fit here are refused before a key is made.
  std::uint32_t size;
  std::uint32_t offered;  // the key's position among the offered values
  bool fold;
};

// Folding happens as units are read, so ASCII texts need no copy: 'a' (97) reads as 'A' (65).
char16_t valueListUnit(const ValueListTextKey& AKey, size_t AIndex) {
  const char16_t c = AKey.data[AIndex];
  return AKey.fold && c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

// CompareStr of the two prepared texts, whose first ASkip units are the
// same. Past a shorter text its prefix holds zeros, which order it first
// unless the longer one has a zero unit there, and then the prefixes are
// equal and the texts decide.
int compareValueListKeys(const ValueListTextKey& A, const ValueListTextKey& B, size_t ASkip) {
  // Decides most comparisons with one integer test. It is valid only when both prefixes were
  // packed from the same position and with the same width.
  if (A.prefix != B.prefix) return A.prefix < B.prefix ? -1 : 1;
  const size_t n = std::min(A.size, B.size);
  for (size_t i = ASkip; i < n; ++i) {
    const char16_t x = valueListUnit(A, i), y = valueListUnit(B, i);
    if (x != y) return x < y ? -1 : 1;
  }
  // With equal units throughout, the shorter text comes first. "AB" and "AB" followed by a zero
  // unit have the same prefix and are told apart only here.
  return A.size == B.size ? 0 : (A.size < B.size ? -1 : 1);
}

// The prefix packs the four prepared units from AFrom on, or eight a byte
// each when every key's units there are below U+0100 (ANarrow).
void packValueListPrefix(ValueListTextKey& AKey, size_t AFrom, bool ANarrow = false) {
  AKey.prefix = 0;
  // Either way 64 bits are filled, the first unit topmost, so that integer order is text order.
  // "AB" packs to 0x0041004200000000, or to 0x4142000000000000 when narrow.
  const size_t units = ANarrow ? 8 : 4, bits = ANarrow ? 8 : 16;
  for (size_t i = AFrom; i < AFrom + units; ++i)
    AKey.prefix = (AKey.prefix << bits) | (i < AKey.size ? valueListUnit(AKey, i) : 0u);
}

ValueListTextKey makeValueListKey(const char16_t* AData, size_t ASize, bool AFold, size_t AOffered) {
  ValueListTextKey key{0, AData, static_cast<std::uint32_t>(ASize), static_cast<std::uint32_t>(AOffered), AFold};
  packValueListPrefix(key, 0);
  return key;
}

// How many first prepared units every key shares ("Fuel 0000123",
// "ABC-17"): the keys' prefixes are packed past them, so that they tell
// apart what the texts differ in; eight units a byte each where every
// prepared unit is below U+0100 (ANarrow: digits and Latin letters), so that
// the sort seldom reads a text.
size_t valueListCommonUnits(std::vector<ValueListTextKey>& AKeys, bool ANarrow) {
  if (AKeys.empty()) return 0;
  const ValueListTextKey& first = AKeys.front();
  size_t common = first.size;
  for (const ValueListTextKey& key : AKeys) {
    size_t i = 0;
    const size_t n = std::min<size_t>(common, key.size);
    while (i < n && valueListUnit(key, i) == valueListUnit(first, i)) ++i;
    // The shared length can only shrink from key to key. For "ABC-17" and "ABC-2" it falls from 6
    // to 4, and the new prefixes start at "17" and "2".
    common = i;
    if (common == 0) break;
  }
  // Narrow keys are packed again even when nothing is shared, because they were made with four
  // wide units. All keys are repacked together, as prefixes of different layouts cannot be
  // compared.
  if (common > 0 || ANarrow)
    for (ValueListTextKey& key : AKeys) packValueListPrefix(key, common, ANarrow);
  return common;
}

// The code units of a text or'ed together.
char16_t valueListUnitBits(const String& AText) {
  // The result is below a power of two exactly when every unit is. One number thus answers whether
  // a text is ASCII (below 0x80) or fits a byte per unit (below 0x100).
  char16_t bits = 0;
  for (const char16_t c : AText) bits |= c;
  return bits;
}
}  // namespace

// A text column whose values can be read in place (see
// CanReadFilterValuesInPlace) and whose display text is its value: the
// texts are sorted where they lie and entries are made for distinct values
// only. False leaves the list to the general way.
bool TcxCustomDataController::populateTextFilterValuesInPlace(TcxDataFilterValueList* AList, int AItemIndex,
                                                              TcxDataFilterCriteria* ACriteria,
                                                              const std::vector<int>& ARecords, bool& ANullExists) {
  TcxCustomDataField* field = GetItemField(AItemIndex);
  TcxValueDef* def = field != nullptr ? field->GetValueDef() : nullptr;
  // These cases need the general way: sorting by display text, a criteria or field that cannot be
  // read in place, and fields whose display text may differ from the stored value.
  if (def == nullptr || AList->SortByDisplayText() || !ACriteria->CanTestRecordsInPlace() ||
      !CanReadFilterValuesInPlace(field) || def->GetTextStored() || field->IsInternal())
    return false;
  const TcxValueTypeClass type = def->ValueTypeClass();
  if (type != TcxStringValueType::Instance() && type != TcxWideStringValueType::Instance()) return false;
  const TcxDataStorage* storage = DataStorage();
  using O = TcxFilterCriteriaOption;
  const bool upperCase = ACriteria->Options().contains(O::fcoCaseInsensitive);
  const bool softNull = ACriteria->Options().contains(O::fcoSoftNull);
  std::vector<ValueListTextKey> keys;
  // Indexed by a key's offered number. Nulls are skipped, so these numbers are not positions in
  // ARecords.
  std::vector<int> offered;  // the records behind the keys
  keys.reserve(ARecords.size());
  offered.reserve(ARecords.size());
  // The keys point at the characters of these strings. A vector would move the strings when
  // growing, and short texts stored inside the string object would move with them.
  std::deque<String> upperCopies;  // a deque keeps them in place as it grows
  // Kept in a local until success is certain, so that a return of false leaves ANullExists as the
  // caller set it.
  bool nullExists = false;
  char16_t unitBits = 0;  // of every prepared text
  for (const int record : ARecords) {
    if (record < 0 || record >= storage->RecordCount()) return false;
    TcxPreparedValue prepared = nullptr;
    const String* text = storage->GetCompareInfo(record, def, prepared) ? nullptr : TcxStringValueType::StringOf(prepared);
    // An empty reference reads as Null; an empty text is Null to a soft list.
    if (text == nullptr || (softNull && text->empty())) {
      nullExists = true;
      continue;
    }
    if (text->size() > UINT32_MAX) return false;
    const char16_t bits = valueListUnitBits(*text);
    // Folding by 32 is right for ASCII only. A text with any unit from 0x80 up gets a real
    // upper-cased copy, and its key is made without folding.
    if (upperCase && bits >= 0x80) {
      const String& upper = upperCopies.emplace_back(rtl::AnsiUpperCase(*text));
      // Measured on the copy, as upper-casing can lift a unit out of the byte range: U+00FF
      // becomes U+0178, which would not fit a narrow prefix.
      unitBits |= valueListUnitBits(upper);
      keys.push_back(makeValueListKey(upper.data(), upper.size(), false, offered.size()));
    } else {
      unitBits |= bits;
      keys.push_back(makeValueListKey(text->data(), text->size(), upperCase, offered.size()));
    }
    offered.push_back(record);
  }
  // Equal values keep the order they were offered in: the first of each run
  // is the entry the general way keeps.
  const size_t common = valueListCommonUnits(keys, unitBits < 0x100);
  std::stable_sort(keys.begin(), keys.end(), [common](const ValueListTextKey& a, const ValueListTextKey& b) {
    return compareValueListKeys(a, b, common) < 0;
  });
  std::vector<TcxFilterValueEntry> values;
  std::vector<size_t> offeredAt;
  values.reserve(keys.size());
  offeredAt.reserve(keys.size());
  for (size_t k = 0; k < keys.size(); ++k) {
    // Equal texts lie side by side after the sort, so comparing with the key before is enough to
    // keep just the first of each run.
    if (k > 0 && compareValueListKeys(keys[k - 1], keys[k], common) == 0) continue;
    const int record = offered[keys[k].offered];
    // Only now are variants and display texts made, once for each distinct text. A column of
    // 100000 records with 20 different texts makes 20 of each.
    values.push_back({GetFilterDataValue(record, field), GetFilterDisplayText(record, AItemIndex)});
    offeredAt.push_back(keys[k].offered);
  }
  ANullExists = nullExists;
  AList->AddSortedDistinctValues(std::move(values), offeredAt);
  return true;
}

// Offers the item's values to the list, from the records that pass the filter or from all of them.
// The text path is tried first, and the loop below handles what it declines.
void TcxCustomDataController::PopulateFilterValues(TcxDataFilterValueList* AList, int AItemIndex,
                                                   TcxDataFilterCriteria* ACriteria, bool& AUseFilteredRecords,
                                                   bool& ANullExists) {
  TcxCustomDataField* field = GetItemField(AItemIndex);
  std::vector<int> records;
  if (AUseFilteredRecords) {
    for (int i = 0; i < FDataControllerInfo->GetInternalRecordCount(); ++i)
      records.push_back(FDataControllerInfo->GetInternalRecordIndex(i));
  } else {
    // Without the filter the record indexes are simply 0 to the record count less one.
    records.resize(static_cast<size_t>(GetRecordCount()));
    std::iota(records.begin(), records.end(), 0);
  }
  if (populateTextFilterValuesInPlace(AList, AItemIndex, ACriteria, records, ANullExists)) return;
  std::vector<TcxFilterValueEntry> values;
  values.reserve(records.size());
  ANullExists = false;
  for (int record : records) {
    Variant value = GetFilterDataValue(record, field);
    // Nulls are reported through the flag and not listed as values. Load turns the flag into the
    // blanks entry.
    if (ACriteria->ValueIsNull(value)) {
      ANullExists = true;
      continue;
    }
    values.push_back({std::move(value), GetFilterDisplayText(record, AItemIndex)});
  }
  AList->AddValues(std::move(values));
}

// Direct reading needs the values in the controller's own storage, which rules out provider and
// grid mode. AField must not be null.
bool TcxCustomDataController::CanReadFilterValuesInPlace(TcxCustomDataField* AField) const {
  return !IsProviderMode() && !IsGridMode() && AField->GetValueDef() != nullptr;
}

Variant TcxCustomDataController::GetFilterDataValue(int ARecordIndex, TcxCustomDataField* AField) const {
  return GetInternalValue(ARecordIndex, AField);
}

bool TcxCustomDataController::IsConversionNeededForCompare(TcxCustomDataField* AField) const {
  return AField->NeedConversion();
}

// Caption and field name both fall back to the item's name here.
String TcxCustomDataController::GetFilterItemFieldCaption(TObject* AItem) const { return GetItemName(AItem); }

String TcxCustomDataController::GetFilterItemFieldName(TObject* AItem) const { return GetItemName(AItem); }

}  // namespace data
