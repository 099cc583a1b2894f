/*
 * Decides, record by record, whether data passes a tree of filter conditions. The criteria own a
 * root list, lists own conditions and further lists, and a condition owns an operator that
 * compares a record's value with a prepared one. A test runs down from the root through
 * DoFilterData to Compare and on to the operator's CompareValues. Edits travel the other way:
 * Changed climbs to the criteria, which, once no update lock is held, prepare the whole tree and
 * then call the change handler. Operators rely on that preparation, so it has to come before
 * records are tested.
 */
#include "lib/data/cxFilter.h"

#include <algorithm>
#include <utility>

#include "lib/core/cxDateUtils.h"
#include "lib/data/cxDataStrs.h"
#include "lib/data/cxFilterLike.h"
#include "lib/data/cxVariants.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/except.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/ustring.h"

namespace data {

// Read when a date range is worked out, not when a record is tested. Date conditions that are
// already prepared keep their old range until the next Prepare.
bool cxFilterIncludeTodayInLastNextDaysList = true;

namespace {

String filterRes(const core::TcxResourceString& AText) { return core::cxGetResourceString(&AText); }

// Gives every operator type the same plain function signature, so that a table of function
// pointers can stand in for class references. The operator keeps a pointer back to its condition,
// which owns it.
template <class T>
std::unique_ptr<TcxFilterOperator> MakeOperator(TcxFilterCriteriaItem* AItem) {
  return std::make_unique<T>(AItem);
}

// One operator type serves all the relative-date kinds. The kind is baked in as a template
// argument because the factory signature has no room for it.
template <TcxFilterOperatorKind Kind>
std::unique_ptr<TcxFilterOperator> MakeDateOperator(TcxFilterCriteriaItem* AItem) {
  return std::make_unique<TcxFilterDateOperator>(AItem, Kind);
}

using K = TcxFilterOperatorKind;

// Indexed by the numeric value of the operator kind, so the entries must follow the enum's order.
// The array has a fixed size: an entry left out at the end would compile and leave a null factory
// behind.
constexpr TcxFilterOperatorClass kOperatorClasses[cxFilterOperatorKindCount] = {
    MakeOperator<TcxFilterEqualOperator>,        MakeOperator<TcxFilterNotEqualOperator>,
    MakeOperator<TcxFilterLessOperator>,         MakeOperator<TcxFilterLessEqualOperator>,
    MakeOperator<TcxFilterGreaterOperator>,      MakeOperator<TcxFilterGreaterEqualOperator>,
    MakeOperator<TcxFilterLikeOperator>,         MakeOperator<TcxFilterNotLikeOperator>,
    MakeOperator<TcxFilterBetweenOperator>,      MakeOperator<TcxFilterNotBetweenOperator>,
    MakeOperator<TcxFilterInListOperator>,       MakeOperator<TcxFilterNotInListOperator>,
    MakeDateOperator<K::foYesterday>,            MakeDateOperator<K::foToday>,
    MakeDateOperator<K::foTomorrow>,             MakeDateOperator<K::foLast7Days>,
    MakeDateOperator<K::foLastWeek>,             MakeDateOperator<K::foLast14Days>,
    MakeDateOperator<K::foLastTwoWeeks>,         MakeDateOperator<K::foLast30Days>,
    MakeDateOperator<K::foLastMonth>,            MakeDateOperator<K::foLastYear>,
    MakeDateOperator<K::foInPast>,               MakeDateOperator<K::foThisWeek>,
    MakeDateOperator<K::foThisMonth>,            MakeDateOperator<K::foThisYear>,
    MakeDateOperator<K::foNext7Days>,            MakeDateOperator<K::foNextWeek>,
    MakeDateOperator<K::foNext14Days>,           MakeDateOperator<K::foNextTwoWeeks>,
    MakeDateOperator<K::foNext30Days>,           MakeDateOperator<K::foNextMonth>,
    MakeDateOperator<K::foNextYear>,             MakeDateOperator<K::foInFuture>,
};

// Display texts of the relative-date kinds, from foYesterday on.
constexpr const core::TcxResourceString* kDateTexts[] = {
    &cxSFilterOperatorYesterday, &cxSFilterOperatorToday,       &cxSFilterOperatorTomorrow,
    &cxSFilterOperatorLast7Days, &cxSFilterOperatorLastWeek,    &cxSFilterOperatorLast14Days,
    &cxSFilterOperatorLastTwoWeeks, &cxSFilterOperatorLast30Days, &cxSFilterOperatorLastMonth,
    &cxSFilterOperatorLastYear,  &cxSFilterOperatorPast,        &cxSFilterOperatorThisWeek,
    &cxSFilterOperatorThisMonth, &cxSFilterOperatorThisYear,    &cxSFilterOperatorNext7Days,
    &cxSFilterOperatorNextWeek,  &cxSFilterOperatorNext14Days,  &cxSFilterOperatorNextTwoWeeks,
    &cxSFilterOperatorNext30Days, &cxSFilterOperatorNextMonth,  &cxSFilterOperatorNextYear,
    &cxSFilterOperatorFuture,
};
// The text array takes its size from its entries, so this catches a kind added without a text. It
// can't catch two texts in the wrong order.
static_assert(std::size(kDateTexts) == cxFilterOperatorKindCount - static_cast<int>(K::foYesterday));

// Accepts months outside 1 to 12 and carries them into the year, so callers can add to or subtract
// from a month freely. Year 2024 with month 0 becomes December 2023, and year 2024 with month 14
// becomes February 2025.
TDateTime FirstOfMonth(int AYear, int AMonth) {
  while (AMonth > 12) {
    AMonth -= 12;
    ++AYear;
  }
  while (AMonth < 1) {
    AMonth += 12;
    --AYear;
  }
  return rtl::EncodeDate(rtl::Word(AYear), rtl::Word(AMonth), 1);
}

// The pattern class of a LIKE condition's value, wildcards of its criteria.
TcxFilterLikePattern PatternClass(TcxFilterOperator* AOperator) {
  TcxFilterCriteriaItem* item = AOperator->CriteriaItem();
  TcxFilterCriteria* criteria = AOperator->Criteria();
  // Without a condition or criteria there is no wildcard to judge the pattern by, so the general
  // LIKE wording is used.
  if (item == nullptr || criteria == nullptr) return TcxFilterLikePattern::floLike;
  // The value as it was set is examined, not the prepared one, which may have been put into upper
  // case.
  String pattern = rtl::VarToStr(item->Value());
  return LikeOperatorByPattern(pattern, criteria->PercentWildcard());
}

}  // namespace

TcxFilterOperatorClass cxFilterOperatorClass(TcxFilterOperatorKind AKind) {
  const int index = static_cast<int>(AKind);
  // An enum variable can hold any number cast to it, so the index is checked before it reaches the
  // table.
  if (index < 0 || index >= cxFilterOperatorKindCount) throw rtl::ERangeError(u"Filter operator kind out of range");
  return kOperatorClasses[index];
}
// The null operators have no kind of their own and so no place in the table.
// GetFilterOperatorClass picks them when a condition's value is null.
TcxFilterOperatorClass cxFilterNullOperatorClass() { return MakeOperator<TcxFilterNullOperator>; }
TcxFilterOperatorClass cxFilterNotNullOperatorClass() { return MakeOperator<TcxFilterNotNullOperator>; }

// Yields a half-open range: ADate1 belongs to it and ADate2 does not, and 0 on either side means
// no limit there. AToday should be a whole day without a time part, since the bounds are counted
// from it in days. The result is false, with both dates 0, for kinds that aren't relative dates.
bool cxGetFilterDateRange(TcxFilterOperatorKind AKind, TDateTime AToday, TDateTime& ADate1, TDateTime& ADate2) {
  const TDateTime T = AToday;
  const TDateTime S = core::dxGetStartDateOfWeek(T);
  rtl::Word y = 0, m = 0, d = 0;
  rtl::DecodeDate(T, y, m, d);
  // Shifts the "last" and "next" day ranges by one day without changing their length. For
  // foLast7Days on day 100 the range is 94 up to but excluding 101 with today included, and 93 up
  // to but excluding 100 without it.
  const TDateTime includeToday = cxFilterIncludeTodayInLastNextDaysList ? 1 : 0;
  ADate1 = ADate2 = 0;
  switch (AKind) {
    case K::foYesterday: ADate1 = T - 1; ADate2 = T; break;
    case K::foToday: ADate1 = T; ADate2 = T + 1; break;
    case K::foTomorrow: ADate1 = T + 1; ADate2 = T + 2; break;
    case K::foLast7Days: ADate2 = T + includeToday; ADate1 = ADate2 - 7; break;
    case K::foLast14Days: ADate2 = T + includeToday; ADate1 = ADate2 - 14; break;
    case K::foLast30Days: ADate2 = T + includeToday; ADate1 = ADate2 - 30; break;
    case K::foLastWeek: ADate1 = S - 7; ADate2 = S; break;
    case K::foLastTwoWeeks: ADate1 = S - 14; ADate2 = S; break;
    // In January m - 1 is 0, which FirstOfMonth turns into December of the year before.
    case K::foLastMonth: ADate1 = FirstOfMonth(y, m - 1); ADate2 = FirstOfMonth(y, m); break;
    case K::foLastYear: ADate1 = FirstOfMonth(y - 1, 1); ADate2 = FirstOfMonth(y, 1); break;
    case K::foInPast: ADate2 = T; break;
    case K::foThisWeek: ADate1 = S; ADate2 = S + 7; break;
    case K::foThisMonth: ADate1 = FirstOfMonth(y, m); ADate2 = FirstOfMonth(y, m + 1); break;
    case K::foThisYear: ADate1 = FirstOfMonth(y, 1); ADate2 = FirstOfMonth(y + 1, 1); break;
    case K::foNext7Days: ADate1 = T + 1 - includeToday; ADate2 = ADate1 + 7; break;
    case K::foNext14Days: ADate1 = T + 1 - includeToday; ADate2 = ADate1 + 14; break;
    case K::foNext30Days: ADate1 = T + 1 - includeToday; ADate2 = ADate1 + 30; break;
    // Whole weeks are counted from the start of the current week, so the result is the same on
    // whichever day of that week it is asked. The day ranges above move on with each day.
    case K::foNextWeek: ADate1 = S + 7; ADate2 = S + 14; break;
    case K::foNextTwoWeeks: ADate1 = S + 7; ADate2 = S + 21; break;
    case K::foNextMonth: ADate1 = FirstOfMonth(y, m + 1); ADate2 = FirstOfMonth(y, m + 2); break;
    case K::foNextYear: ADate1 = FirstOfMonth(y + 1, 1); ADate2 = FirstOfMonth(y + 2, 1); break;
    // ADate2 stays 0, so the range has no end. It starts tomorrow, which leaves the rest of today
    // out.
    case K::foInFuture: ADate1 = T + 1; break;
    default: return false;
  }
  return true;
}

// --- operators ---------------------------------------------------------------------------

TcxFilterCriteria* TcxFilterOperator::Criteria() const {
  return FCriteriaItem != nullptr ? FCriteriaItem->GetCriteria() : nullptr;
}

bool TcxFilterEqualOperator::CompareValues(const Variant& AValue, const Variant& APreparedValue) {
  return VarCompare(AValue, APreparedValue) == 0;
}
String TcxFilterEqualOperator::DisplayText() { return filterRes(cxSFilterOperatorEqual); }
bool TcxFilterNotEqualOperator::CompareValues(const Variant& AValue, const Variant& APreparedValue) {
  // The qualified call goes straight to the equality test. An unqualified one would come back to
  // this override and never end.
  return !TcxFilterEqualOperator::CompareValues(AValue, APreparedValue);
}
String TcxFilterNotEqualOperator::DisplayText() { return filterRes(cxSFilterOperatorNotEqual); }

bool TcxFilterLessOperator::CompareValues(const Variant& AValue, const Variant& APreparedValue) {
  return VarCompare(AValue, APreparedValue) < 0;
}
String TcxFilterLessOperator::DisplayText() { return filterRes(cxSFilterOperatorLess); }
bool TcxFilterLessEqualOperator::CompareValues(const Variant& AValue, const Variant& APreparedValue) {
  return VarCompare(AValue, APreparedValue) <= 0;
}
String TcxFilterLessEqualOperator::DisplayText() { return filterRes(cxSFilterOperatorLessEqual); }
bool TcxFilterGreaterOperator::CompareValues(const Variant& AValue, const Variant& APreparedValue) {
  return VarCompare(AValue, APreparedValue) > 0;
}
String TcxFilterGreaterOperator::DisplayText() { return filterRes(cxSFilterOperatorGreater); }
bool TcxFilterGreaterEqualOperator::CompareValues(const Variant& AValue, const Variant& APreparedValue) {
  return VarCompare(AValue, APreparedValue) >= 0;
}
String TcxFilterGreaterEqualOperator::DisplayText() { return filterRes(cxSFilterOperatorGreaterEqual); }

bool TcxFilterLikeOperator::Matches(const Variant& AValue, const Variant& APreparedValue) {
  TcxFilterCriteria* criteria = Criteria();
  // The wildcards are fetched for each comparison, so a changed wildcard takes effect without a
  // new operator. Outside criteria the usual % and _ apply, and the escape character is 0.
  const char16_t percent = criteria != nullptr ? criteria->PercentWildcard() : u'%';
  const char16_t underline = criteria != nullptr ? criteria->UnderscoreWildcard() : u'_';
  const char16_t escape = criteria != nullptr ? criteria->EscapeWildcard() : 0;
  // Both sides are compared as text. Upper or lower case is not dealt with here: under
  // fcoCaseInsensitive, PrepareValue has already put both strings into upper case.
  return LikeStr(rtl::VarToStr(AValue), rtl::VarToStr(APreparedValue), percent, underline, escape);
}
bool TcxFilterLikeOperator::CompareValues(const Variant& AValue, const Variant& APreparedValue) {
  return Matches(AValue, APreparedValue);
}
String TcxFilterLikeOperator::DisplayText() {
  switch (PatternClass(this)) {
    case TcxFilterLikePattern::floBeginsWith: return filterRes(cxSFilterOperatorBeginsWith);
    case TcxFilterLikePattern::floEndsWith: return filterRes(cxSFilterOperatorEndsWith);
    case TcxFilterLikePattern::floContains: return filterRes(cxSFilterOperatorContains);
    default: return filterRes(cxSFilterOperatorLike);
  }
}
bool TcxFilterNotLikeOperator::CompareValues(const Variant& AValue, const Variant& APreparedValue) {
  return !Matches(AValue, APreparedValue);
}
String TcxFilterNotLikeOperator::DisplayText() {
  switch (PatternClass(this)) {
    case TcxFilterLikePattern::floBeginsWith: return filterRes(cxSFilterOperatorDoesNotBeginWith);
    case TcxFilterLikePattern::floEndsWith: return filterRes(cxSFilterOperatorDoesNotEndWith);
    case TcxFilterLikePattern::floContains: return filterRes(cxSFilterOperatorDoesNotContain);
    default: return filterRes(cxSFilterOperatorNotLike);
  }
}

// Both bounds belong to the range: with 10 and 20, the values 10 and 20 match and 21 does not.
// Bounds given in reverse order, such as 20 and 10, match nothing, because 15 already fails
// against the lower one.
bool TcxFilterBetweenOperator::InRange(const Variant& AValue, const Variant& APreparedValue) {
  Variant low, high;
  {
    // The lock covers just the reading of the two array elements; the comparisons work on local
    // variables after it is released.
    std::lock_guard<std::mutex> lock(FCriticalSection);
    low = APreparedValue[0];
    high = APreparedValue[1];
  }
  return VarCompare(low, AValue) <= 0 && VarCompare(AValue, high) <= 0;
}
bool TcxFilterBetweenOperator::CompareValues(const Variant& AValue, const Variant& APreparedValue) {
  return InRange(AValue, APreparedValue);
}
String TcxFilterBetweenOperator::DisplayText() { return filterRes(cxSFilterOperatorBetween); }
bool TcxFilterNotBetweenOperator::CompareValues(const Variant& AValue, const Variant& APreparedValue) {
  return !InRange(AValue, APreparedValue);
}
String TcxFilterNotBetweenOperator::DisplayText() { return filterRes(cxSFilterOperatorNotBetween); }

// Searches from the first element and stops at the first equal one, so the cost grows with the
// list. An array without elements has a high bound below its low bound: the loop doesn't run, IN
// is false for every value and NOT IN is true.
bool TcxFilterInListOperator::InList(const Variant& AValue, const Variant& APreparedValue) {
  std::lock_guard<std::mutex> lock(FCriticalSection);
  const int low = rtl::VarArrayLowBound(APreparedValue, 1);
  const int high = rtl::VarArrayHighBound(APreparedValue, 1);
  for (int i = low; i <= high; ++i)
    if (AValue == rtl::VarArrayGet(APreparedValue, i)) return true;
  return false;
}
bool TcxFilterInListOperator::CompareValues(const Variant& AValue, const Variant& APreparedValue) {
  return InList(AValue, APreparedValue);
}
String TcxFilterInListOperator::DisplayText() { return filterRes(cxSFilterOperatorInList); }
bool TcxFilterNotInListOperator::CompareValues(const Variant& AValue, const Variant& APreparedValue) {
  return !InList(AValue, APreparedValue);
}
String TcxFilterNotInListOperator::DisplayText() { return filterRes(cxSFilterOperatorNotInList); }

bool TcxFilterNullOperator::CompareValues(const Variant& AValue, const Variant&) {
  // The question goes through the condition to the criteria, so fcoSoftNull widens what counts as
  // null here as well. The prepared value plays no part.
  return FCriteriaItem->ValueIsNull(AValue);
}
String TcxFilterNullOperator::DisplayText() { return filterRes(cxSFilterOperatorIsNull); }
bool TcxFilterNotNullOperator::CompareValues(const Variant& AValue, const Variant&) {
  return !FCriteriaItem->ValueIsNull(AValue);
}
String TcxFilterNotNullOperator::DisplayText() { return filterRes(cxSFilterOperatorIsNotNull); }

TcxFilterDateOperator::TcxFilterDateOperator(TcxFilterCriteriaItem* ACriteriaItem, TcxFilterOperatorKind AKind)
    : TcxFilterOperator(ACriteriaItem), FKind(AKind) {}

// The range is fixed at this moment from the current date. After midnight a condition such as
// foToday goes on testing the old day until it is prepared again.
void TcxFilterDateOperator::Prepare() { cxGetFilterDateRange(FKind, rtl::Date(), FDate1, FDate2); }

bool TcxFilterDateOperator::CompareValues(const Variant& AValue, const Variant&) {
  // A null value matches no relative date, not even in a range with an open side.
  if (FCriteriaItem->ValueIsNull(AValue)) return false;
  if (FDate1 != 0 && VarCompare(rtl::VarFromDateTime(FDate1), AValue) > 0) return false;
  // The upper bound is left out, so values with a time part are sorted rightly: for foToday, 23:59
  // today passes and midnight tomorrow does not.
  if (FDate2 != 0 && VarCompare(AValue, rtl::VarFromDateTime(FDate2)) >= 0) return false;
  return true;
}

String TcxFilterDateOperator::DisplayText() {
  // The text array starts at foYesterday, so that kind's number is subtracted: foYesterday gives
  // index 0 and foToday index 1.
  return filterRes(*kDateTexts[static_cast<int>(FKind) - static_cast<int>(K::foYesterday)]);
}

// --- the tree ---------------------------------------------------------------------------

void TcxCustomFilterCriteriaItem::Changed() {
  // A detached item finds no criteria, so changing it reports nothing. The list that takes it in
  // later reports instead.
  if (TcxFilterCriteria* criteria = GetCriteria()) criteria->Changed();
}

TcxFilterCriteria* TcxCustomFilterCriteriaItem::GetCriteria() {
  return FParent != nullptr ? FParent->GetCriteria() : nullptr;
}

void TcxCustomFilterCriteriaItem::Free() {
  if (FParent != nullptr) {
    // RemoveItem destroys this object, so no member may be touched after the call.
    FParent->RemoveItem(this);
    return;
  }
  // A root or a detached item is owned by whoever holds it; Free on it is a
  // programming error the caller's owner would turn into a double free.
  throw rtl::EInvalidOperation(u"A filter item without a list is freed by its owner");
}

TcxFilterCriteriaItemList::TcxFilterCriteriaItemList(TcxFilterCriteriaItemList* AParent,
                                                     TcxFilterBoolOperatorKind ABoolOperatorKind)
    : TcxCustomFilterCriteriaItem(AParent), FBoolOperatorKind(ABoolOperatorKind) {}

TcxFilterCriteriaItemList::~TcxFilterCriteriaItemList() {
  // Last to first, as Clear does, without reporting each removal.
  while (!FItems.empty()) FItems.pop_back();
}

void TcxFilterCriteriaItemList::BeginPass() {
  for (const auto& child : FItems) child->BeginPass();
}

void TcxFilterCriteriaItemList::EndPass() {
  for (const auto& child : FItems) child->EndPass();
}

TcxFilterCriteria* TcxFilterCriteriaItemList::GetCriteria() {
  // The pointer to the criteria is used in a list without a parent, where the climb through the
  // parents ends. Nested lists ask upwards, so moving a branch needs no update inside it.
  return FParent == nullptr ? FCriteria : FParent->GetCriteria();
}

// The result is that of the last child visited, inverted for the two negated kinds. With fboNotAnd
// over true and false, the first child sets the result to false and the walk goes on; the second
// sets it to true and stops it, which is NOT (true AND false). A list without children passes
// every record, whatever its kind.
bool TcxFilterCriteriaItemList::DoFilterData(rtl::Int64 ARecordIndex) {
  const bool negate =
      FBoolOperatorKind == TcxFilterBoolOperatorKind::fboNotAnd || FBoolOperatorKind == TcxFilterBoolOperatorKind::fboNotOr;
  const bool isAnd =
      FBoolOperatorKind == TcxFilterBoolOperatorKind::fboAnd || FBoolOperatorKind == TcxFilterBoolOperatorKind::fboNotAnd;
  bool result = true;
  for (const auto& child : FItems) {
    const bool childResult = child->DoFilterData(ARecordIndex);
    result = negate ? !childResult : childResult;
    // The walk stops at the child that decides: the first false one under
    // and, the first true one under or (before the inversion).
    if (isAnd != childResult) break;
  }
  return result;
}

TcxCustomFilterCriteriaItem* TcxFilterCriteriaItemList::Items(int AIndex) const {
  // An index out of range gives null instead of an exception.
  if (AIndex < 0 || AIndex >= Count()) return nullptr;
  return FItems[static_cast<std::size_t>(AIndex)].get();
}

TcxFilterCriteriaItem* TcxFilterCriteriaItemList::AddItem(rtl::TObject* AItemLink,
                                                         TcxFilterOperatorKind AOperatorKind,
                                                         const Variant& AValue, const String& ADisplayValue) {
  TcxFilterCriteria* criteria = GetCriteria();
  if (criteria == nullptr) throw rtl::EInvalidOperation(u"A filter list outside criteria cannot make conditions");
  // The new condition gets this list as its parent before it is stored here, since it needs the
  // way up to the criteria to prepare its value.
  std::unique_ptr<TcxFilterCriteriaItem> item =
      criteria->CreateItem(this, AItemLink, AOperatorKind, AValue, ADisplayValue);
  TcxFilterCriteriaItem* result = item.get();
  FItems.push_back(std::move(item));
  // Reported after the item is stored, because the report may prepare the tree at once and the new
  // condition has to be part of it.
  Changed();
  return result;
}

TcxFilterCriteriaItemList* TcxFilterCriteriaItemList::AddItemList(TcxFilterBoolOperatorKind ABoolOperatorKind) {
  auto list = std::make_unique<TcxFilterCriteriaItemList>(this, ABoolOperatorKind);
  TcxFilterCriteriaItemList* result = list.get();
  FItems.push_back(std::move(list));
  Changed();
  return result;
}

void TcxFilterCriteriaItemList::Clear() {
  TcxFilterCriteria* criteria = GetCriteria();
  // The lock holds the report back until the list is empty. A list that was empty from the start
  // reports nothing.
  if (criteria != nullptr) criteria->BeginUpdate();
  const bool hadItems = !FItems.empty();
  while (!FItems.empty()) FItems.pop_back();
  if (hadItems) Changed();
  if (criteria != nullptr) criteria->EndUpdate();
}

void TcxFilterCriteriaItemList::SetBoolOperatorKind(TcxFilterBoolOperatorKind AValue) {
  if (FBoolOperatorKind == AValue) return;
  FBoolOperatorKind = AValue;
  Changed();
}

namespace {
// Conditions that change their list may change their criteria: their tests
// are made again by the next Prepare.
void resetInPlaceTests(TcxCustomFilterCriteriaItem* AItem) {
  if (!AItem->GetIsItemList()) {
    static_cast<TcxFilterCriteriaItem*>(AItem)->ResetInPlaceTest();
    return;
  }
  auto* list = static_cast<TcxFilterCriteriaItemList*>(AItem);
  for (int i = 0; i < list->Count(); ++i) resetInPlaceTests(list->Items(i));
}
}  // namespace

// Takes the item out and passes ownership to the caller. An item that isn't a direct child gives
// null, and nothing changes.
std::unique_ptr<TcxCustomFilterCriteriaItem> TcxFilterCriteriaItemList::ExtractItem(
    TcxCustomFilterCriteriaItem* AItem) {
  auto it = std::find_if(FItems.begin(), FItems.end(), [AItem](const auto& p) { return p.get() == AItem; });
  if (it == FItems.end()) return nullptr;
  std::unique_ptr<TcxCustomFilterCriteriaItem> item = std::move(*it);
  FItems.erase(it);
  resetInPlaceTests(item.get());
  item->FParent = nullptr;
  // Called on the list, because the item has just lost its parent and could no longer reach the
  // criteria.
  Changed();
  return item;
}

// Takes ownership and puts the item last. The item must not be null and must have been taken out
// of its former list first, as ExtractItem does.
void TcxFilterCriteriaItemList::AppendItem(std::unique_ptr<TcxCustomFilterCriteriaItem> AItem) {
  resetInPlaceTests(AItem.get());
  AItem->FParent = this;
  FItems.push_back(std::move(AItem));
  Changed();
}

// The returned pointer is dropped, which destroys the item along with everything below it. This
// happens after ExtractItem has reported the change, so the item still exists during the report
// but is no longer in the tree.
void TcxFilterCriteriaItemList::RemoveItem(TcxCustomFilterCriteriaItem* AItem) { ExtractItem(AItem); }

TcxFilterCriteriaItem::TcxFilterCriteriaItem(TcxFilterCriteriaItemList* AParent, rtl::TObject* AItemLink,
                                             TcxFilterOperatorKind AOperatorKind, const Variant& AValue,
                                             const String& ADisplayValue)
    : TcxCustomFilterCriteriaItem(AParent),
      FDisplayValue(ADisplayValue),
      FItemLink(AItemLink),
      FOperatorKind(AOperatorKind) {
  // The kind is set in the initializer list before this call, because SetValue checks the value
  // against it. Building the first operator reports no change; AddItem does that once the
  // condition is in its list.
  SetValue(AValue);
  // An Empty value equals the initial one and made no operator yet.
  if (FOperator == nullptr) RecreateOperator();
  // Whether the condition tests for null is known only once the operator exists. A display text
  // given by the caller is kept.
  if (FOperator->IsNullOperator() && FDisplayValue.empty()) FDisplayValue = filterRes(cxSFilterBlankCaption);
}

TcxFilterCriteriaItem::~TcxFilterCriteriaItem() = default;

bool TcxFilterCriteriaItem::ValueIsNull(const Variant& AValue) {
  TcxFilterCriteria* criteria = GetCriteria();
  return criteria != nullptr ? criteria->ValueIsNull(AValue) : rtl::VarIsNull(AValue);
}

bool TcxFilterCriteriaItem::CompareByDisplayValue() {
  TcxFilterCriteria* criteria = GetCriteria();
  return criteria != nullptr && criteria->CompareByDisplayValues();
}

// A comparison with null becomes a test for null: "equal" or "like" null asks whether the record's
// value is null, and their negations ask whether it is not. Other kinds keep their own operator
// even with a null value.
TcxFilterOperatorClass TcxFilterCriteriaItem::GetFilterOperatorClass() {
  switch (FOperatorKind) {
    case K::foEqual:
    case K::foLike:
      if (ValueIsNull(FValue)) return cxFilterNullOperatorClass();
      break;
    case K::foNotEqual:
    case K::foNotLike:
      if (ValueIsNull(FValue)) return cxFilterNotNullOperatorClass();
      break;
    default: break;
  }
  return cxFilterOperatorClass(FOperatorKind);
}

// Has to run whenever the kind or the value changes, since GetFilterOperatorClass looks at both.
// The new operator is not prepared here; that happens in the Prepare that follows the report.
void TcxFilterCriteriaItem::RecreateOperator() {
  const bool existed = FOperator != nullptr;
  ResetInPlaceTest();
  FOperator.reset();
  FOperator = GetFilterOperatorClass()(this);
  // There is no report for the first operator, which is made while the condition is still under
  // construction and not yet in its list.
  if (existed) Changed();
}

void TcxFilterCriteriaItem::SetItemLink(rtl::TObject* AValue) {
  if (FItemLink == AValue) return;
  ResetInPlaceTest();
  FItemLink = AValue;
  Changed();
}

namespace {
// BETWEEN takes its bounds from an array of two and IN its values from an
// array: any other value would fail each time the records are filtered, so
// it is refused where it is set. No value yet (Empty) is a condition still
// being made.
void checkFilterConditionValue(TcxFilterOperatorKind AKind, const Variant& AValue) {
  const bool between = AKind == K::foBetween || AKind == K::foNotBetween;
  const bool inList = AKind == K::foInList || AKind == K::foNotInList;
  if ((!between && !inList) || rtl::VarIsEmpty(AValue)) return;
  const bool array = rtl::VarIsArray(AValue) && rtl::VarArrayDimCount(AValue) == 1;
  if (inList && !array) throw rtl::EArgumentException(filterRes(cxSFilterInListValueError));
  // The element count comes from the bounds: 0 to 1 gives 1 - 0 + 1 = 2 and passes, while 0 to 0
  // gives 1 and is refused. For BETWEEN, more than two elements are accepted.
  if (between && (!array || rtl::VarArrayHighBound(AValue, 1) - rtl::VarArrayLowBound(AValue, 1) + 1 < 2))
    throw rtl::EArgumentException(filterRes(cxSFilterBetweenValueError));
}
}  // namespace

void TcxFilterCriteriaItem::SetOperatorKind(TcxFilterOperatorKind AValue) {
  if (FOperatorKind == AValue) return;
  // Checked before anything is stored, so a refusal leaves the condition as it was. Going from
  // foEqual with the value 5 to foBetween throws; setting the array first and the kind second
  // works.
  checkFilterConditionValue(AValue, FValue);
  FOperatorKind = AValue;
  RecreateOperator();
}

void TcxFilterCriteriaItem::SetValue(const Variant& AValue) {
  checkFilterConditionValue(FOperatorKind, AValue);
  if (VarCompare(FValue, AValue) == 0) return;
  ResetInPlaceTest();
  FValue = AValue;
  TcxFilterCriteria* criteria = GetCriteria();
  // The prepared form is what the operators compare with; FValue keeps what the caller gave.
  FPreparedValue = criteria != nullptr ? criteria->PrepareValue(FValue) : FValue;
  RecreateOperator();
}

void TcxFilterCriteriaItem::SetDisplayValue(const String& AValue) {
  if (FDisplayValue == AValue) return;
  FDisplayValue = AValue;
  Changed();
}

String TcxFilterCriteriaItem::GetDisplayValue() {
  String result = FDisplayValue;
  // The operator works on a local string, so the stored display text stays as it was set.
  if (FOperator != nullptr) FOperator->PrepareDisplayValue(result);
  return result;
}

void TcxFilterCriteriaItem::Prepare() {
  TcxFilterCriteria* criteria = GetCriteria();
  // Prepared anew although SetValue has done so already, because the criteria's options may have
  // changed since then.
  FPreparedValue = criteria != nullptr ? criteria->PrepareValue(FValue) : FValue;
  FOperator->Prepare();
  // Comes last, when the prepared value and the operator's own state, such as a date range, are in
  // place.
  MakeInPlaceTest();
}

// Tries the in-place test first and falls back to fetching the record's value. That value goes
// through the same PrepareValue as the condition's own, so both sides have the same case and
// number form when they meet.
bool TcxFilterCriteriaItem::Compare(rtl::Int64 ARecordIndex) {
  TcxFilterCriteria* criteria = nullptr;
  try {
    if (FInPlaceTest != nullptr) {
      const int result = TestInPlace(ARecordIndex);
      // A negative result means the in-place test could not decide, and the general way below
      // takes over.
      if (result >= 0) return result != 0;
    }
    criteria = GetCriteria();
    Variant value = GetDataValue(ARecordIndex);
    if (criteria != nullptr) value = criteria->PrepareValue(value);
    // Under fcoIgnoreNull a null value fails the condition before the operator sees it, so "not
    // equal" fails as well. The null operators are exempt, since null is what they ask about.
    if (criteria != nullptr && criteria->Options().contains(TcxFilterCriteriaOption::fcoIgnoreNull) &&
        !FOperator->IsNullOperator() && ValueIsNull(value))
      return false;
    return FOperator->CompareValues(value, FPreparedValue);
  } catch (const rtl::EVariantError&) {
    // Fetched again because the exception may have come from the in-place test, before criteria
    // was set. With fcoSoftCompare, values that can't be compared count as no match; otherwise the
    // exception goes on to the caller.
    criteria = GetCriteria();
    if (criteria != nullptr && criteria->Options().contains(TcxFilterCriteriaOption::fcoSoftCompare)) return false;
    throw;
  }
}

bool TcxFilterCriteriaItem::DoFilterData(rtl::Int64 ARecordIndex) { return Compare(ARecordIndex); }

// --- criteria -----------------------------------------------------------------------------

TcxFilterCriteria::TcxFilterCriteria()
    : FRoot(std::make_unique<TcxFilterCriteriaItemList>(nullptr, TcxFilterBoolOperatorKind::fboAnd)) {
  // The root has no parent, so this pointer is what every item below it reaches when it looks for
  // its criteria.
  FRoot->FCriteria = this;
}

TcxFilterCriteria::~TcxFilterCriteria() {
  // Conditions reach back for the criteria while they go; nothing reports.
  FLockCount = 1;
  FRoot.reset();
}

void TcxFilterCriteria::EndUpdate() {
  // Must be paired with a BeginUpdate. With nested locks the outermost EndUpdate does the
  // reporting, and just once however many changes were made.
  --FLockCount;
  CheckChanges();
}

void TcxFilterCriteria::Changed() {
  FChanged = true;
  CheckChanges();
}

void TcxFilterCriteria::CheckChanges() {
  if (!FChanged || FLockCount != 0) return;
  // Cleared before the handler runs. Otherwise a handler that opens and closes an update lock
  // would report the same change again and again.
  FChanged = false;
  // The tree is prepared before the handler is told, so a handler may filter records straight
  // away.
  Prepare();
  Update();
}

void TcxFilterCriteria::Update() {
  if (FOnChanged) FOnChanged(this);
}

String TcxFilterCriteria::ConvertBoolToStr(const Variant& AValue) { return rtl::VarToStr(AValue); }

String TcxFilterCriteria::ConvertDateToStr(const Variant& AValue) {
  if (FDateTimeFormat.empty()) return rtl::VarToStr(AValue);
  return rtl::FormatDateTime(FDateTimeFormat, AValue.AsDateTime());
}

void TcxFilterCriteria::PrepareList(TcxFilterCriteriaItemList* AList) {
  for (int i = 0; i < AList->Count(); ++i) {
    TcxCustomFilterCriteriaItem* item = AList->Items(i);
    if (item->GetIsItemList())
      PrepareList(static_cast<TcxFilterCriteriaItemList*>(item));
    else
      static_cast<TcxFilterCriteriaItem*>(item)->Prepare();
  }
}

void TcxFilterCriteria::Prepare() { PrepareList(FRoot.get()); }

String TcxFilterCriteria::PrepareDisplayText(const String& AText) {
  return FOptions.contains(TcxFilterCriteriaOption::fcoCaseInsensitive) ? rtl::AnsiUpperCase(AText) : AText;
}

// Brings a value into the form used for comparison: currency as a floating-point number, strings
// in upper case under fcoCaseInsensitive, arrays element by element. Other values pass through
// unchanged.
Variant TcxFilterCriteria::PrepareValue(const Variant& AValue) {
  if (rtl::VarIsArray(AValue)) {
    // The call for each element runs under this lock, and an element that is itself an array takes
    // it again, so the mutex has to be recursive.
    std::lock_guard<std::recursive_mutex> lock(FCriticalSection);
    const int low = rtl::VarArrayLowBound(AValue, 1);
    const int high = rtl::VarArrayHighBound(AValue, 1);
    Variant result = AValue;
    for (int i = low; i <= high; ++i) rtl::VarArrayPut(result, PrepareValue(rtl::VarArrayGet(AValue, i)), i);
    return result;
  }
  if (VarTypeIsCurrency(rtl::VarType(AValue))) return Variant(AValue.AsDouble());
  if (rtl::VarIsStr(AValue) && FOptions.contains(TcxFilterCriteriaOption::fcoCaseInsensitive))
    return Variant(rtl::AnsiUpperCase(AValue.AsString()));
  return AValue;
}

bool TcxFilterCriteria::ValueIsNull(const Variant& AValue) {
  return FOptions.contains(TcxFilterCriteriaOption::fcoSoftNull) ? VarIsSoftNull(AValue) : rtl::VarIsNull(AValue);
}

bool TcxFilterCriteria::IsEmpty() { return FRoot->IsEmpty(); }

void TcxFilterCriteria::Clear() {
  // Emptying the root and resetting its kind can each report a change; the lock joins them into
  // one report.
  BeginUpdate();
  FRoot->Clear();
  FRoot->SetBoolOperatorKind(TcxFilterBoolOperatorKind::fboAnd);
  EndUpdate();
}

bool TcxFilterCriteria::DoFilterData(rtl::Int64 ARecordIndex) { return FRoot->DoFilterData(ARecordIndex); }

void TcxFilterCriteria::BeginPass() {
  if (FPassCount == 0) {
    // A condition that fails to begin leaves none begun: a begun one
    // outside a pass would answer from a stale state.
    rtl::ScopeExit undo([this] { FRoot->EndPass(); });
    // If this throws, EndPass runs over the whole tree, so it must also cope with conditions that
    // were never begun.
    FRoot->BeginPass();
    undo.Release();
  }
  // Counted after the tree has begun, so a failed start leaves the count at 0. Nested passes just
  // add to it, and the tree is ended by the last EndPass.
  ++FPassCount;
}

void TcxFilterCriteria::EndPass() {
  if (FPassCount == 0) return;
  if (--FPassCount == 0) FRoot->EndPass();
}

TcxFilterCriteriaItem* TcxFilterCriteria::AddItem(TcxFilterCriteriaItemList* AParent, rtl::TObject* AItemLink,
                                                  TcxFilterOperatorKind AOperatorKind, const Variant& AValue,
                                                  const String& ADisplayValue) {
  return (AParent != nullptr ? AParent : FRoot.get())->AddItem(AItemLink, AOperatorKind, AValue, ADisplayValue);
}

namespace {
// Goes depth first in list order and returns the first match, so a condition in a nested list
// comes before a later one in the outer list.
TcxFilterCriteriaItem* FindIn(TcxFilterCriteriaItemList* AList, rtl::TObject* AItemLink) {
  for (int i = 0; i < AList->Count(); ++i) {
    TcxCustomFilterCriteriaItem* item = AList->Items(i);
    if (item->GetIsItemList()) {
      if (TcxFilterCriteriaItem* found = FindIn(static_cast<TcxFilterCriteriaItemList*>(item), AItemLink))
        return found;
    } else if (static_cast<TcxFilterCriteriaItem*>(item)->ItemLink() == AItemLink) {
      return static_cast<TcxFilterCriteriaItem*>(item);
    }
  }
  return nullptr;
}

// A single condition without support makes the answer false for the whole tree. Empty lists don't
// stand in the way.
bool ListSupportsMultiThreading(TcxFilterCriteriaItemList* AList) {
  for (int i = 0; i < AList->Count(); ++i) {
    TcxCustomFilterCriteriaItem* item = AList->Items(i);
    const bool supports = item->GetIsItemList()
                              ? ListSupportsMultiThreading(static_cast<TcxFilterCriteriaItemList*>(item))
                              : static_cast<TcxFilterCriteriaItem*>(item)->SupportsMultiThreading();
    if (!supports) return false;
  }
  return true;
}
}  // namespace

TcxFilterCriteriaItem* TcxFilterCriteria::FindItemByItemLink(rtl::TObject* AItemLink) {
  return FindIn(FRoot.get(), AItemLink);
}

bool TcxFilterCriteria::SupportsMultiThreading() { return ListSupportsMultiThreading(FRoot.get()); }

// Cleans up after a removal, starting at the list that lost an item. An empty list is removed and
// its parent examined next, so a chain of emptied lists goes in one call; the root is never
// removed.
void TcxFilterCriteria::TidyList(TcxFilterCriteriaItemList* AList) {
  while (AList != nullptr && AList != FRoot.get()) {
    TcxFilterCriteriaItemList* parent = AList->Parent();
    if (AList->Count() == 0) {
      parent->RemoveItem(AList);
      AList = parent;
      continue;
    }
    if (AList->Count() == 1) {
      // The child is taken out before its list is removed, because removing the list destroys
      // whatever it still holds.
      std::unique_ptr<TcxCustomFilterCriteriaItem> child = AList->ExtractItem(AList->Items(0));
      parent->AppendItem(std::move(child));
      parent->RemoveItem(AList);
    }
    return;
  }
}

void TcxFilterCriteria::RemoveItemByItemLink(rtl::TObject* AItemLink) {
  BeginUpdate();
  bool removed = false;
  // Several conditions may share one link, so the search repeats until none is left. It starts
  // from the root each time, because TidyList may have moved or destroyed parts of the tree.
  while (TcxFilterCriteriaItem* item = FindItemByItemLink(AItemLink)) {
    TcxFilterCriteriaItemList* list = item->Parent();
    list->RemoveItem(item);
    TidyList(list);
    removed = true;
  }
  if (removed)
    EndUpdate();
  else
    CancelUpdate();
}

void TcxFilterCriteria::SetDateTimeFormat(const String& AValue) {
  if (FDateTimeFormat == AValue) return;
  FDateTimeFormat = AValue;
  Changed();
}

void TcxFilterCriteria::SetOptions(TcxFilterCriteriaOptions AValue) {
  if (FOptions == AValue) return;
  // The stored prepared values depend on options such as fcoCaseInsensitive. The report below
  // leads to Prepare, which builds them again.
  FOptions = AValue;
  Changed();
}

void TcxFilterCriteria::SetPercentWildcard(char16_t AValue) {
  if (FPercentWildcard == AValue) return;
  FPercentWildcard = AValue;
  Changed();
}

void TcxFilterCriteria::SetUnderscoreWildcard(char16_t AValue) {
  if (FUnderscoreWildcard == AValue) return;
  FUnderscoreWildcard = AValue;
  Changed();
}

void TcxFilterCriteria::RestoreDefaults() {
  BeginUpdate();
  SetOptions({});
  SetPercentWildcard(u'%');
  SetUnderscoreWildcard(u'_');
  FSupportedLike = true;
  FTranslateBetween = FTranslateLike = FTranslateIn = false;
  EndUpdate();
}

// The overrides of Assign all come down to the base one, which leaves the
// events out while this runs.
void TcxFilterCriteria::AssignWithoutEvents(rtl::TPersistent* ASource) {
  rtl::ScopedValue<bool> keepEvents(FAssigningWithoutEvents, true);
  Assign(ASource);
}

void TcxFilterCriteria::AssignEvents(rtl::TPersistent* ASource) {
  // A source of another type is ignored without an error.
  if (auto* source = dynamic_cast<TcxFilterCriteria*>(ASource)) FOnChanged = source->FOnChanged;
}

void TcxFilterCriteria::Assign(rtl::TPersistent* ASource) {
  auto* source = dynamic_cast<TcxFilterCriteria*>(ASource);
  if (source == nullptr) {
    rtl::TPersistent::Assign(ASource);
    return;
  }
  if (source == this) return;
  // The setters below and the copying of the items may each report a change; the lock turns them
  // into one report at the end.
  BeginUpdate();
  SetDateTimeFormat(source->FDateTimeFormat);
  FMaxValueListCount = source->FMaxValueListCount;
  SetOptions(source->FOptions);
  SetPercentWildcard(source->FPercentWildcard);
  FTranslateBetween = source->FTranslateBetween;
  FTranslateLike = source->FTranslateLike;
  FTranslateIn = source->FTranslateIn;
  FSupportedLike = source->FSupportedLike;
  SetUnderscoreWildcard(source->FUnderscoreWildcard);
  AssignItems(source, false);
  // Done before EndUpdate, so the report of this assignment already goes to the handler taken from
  // the source. Under AssignWithoutEvents it goes to the existing one.
  if (!FAssigningWithoutEvents) AssignEvents(source);
  EndUpdate();
}

}  // namespace data
