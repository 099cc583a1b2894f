// Filter value lists with date entries, recent filter values and recent
// whole filters.
#include "lib/grid/cxGridFilterValues.h"

#include <algorithm>
#include <map>
#include <utility>

#include "lib/data/cxCustomData.h"
#include "lib/data/cxDataStrs.h"
#include "lib/data/cxVariants.h"
#include "lib/grid/cxGridCustomTableView.h"
#include "lib/grid/cxGridDateRanges.h"
#include "lib/grid/cxGridStrs.h"
#include "lib/grid/cxGridCommon.h"
#include "platform/rtl/except.h"

namespace grid {

using Kind = data::TcxFilterValueItemKind;
using Op = data::TcxFilterOperatorKind;

namespace {

rtl::String entryText(const core::TcxResourceString& AText) { return core::cxGetResourceString(&AText); }

// Kind ends up as the value of the list entry, as a number. Text is only a pointer to the
// resource: the string is fetched when an entry is added, not when the tables below are built.
struct RelativeEntry {
  Op Kind;
  const core::TcxResourceString* Text;
};

// The entries of each relative member of the date filter set, in order.
const std::vector<RelativeEntry>& RelativeEntries(TcxGridDateTimeFilter AFilter) {
  // The tables are built once, on first use, and handed out by reference. Their order is the order
  // in which the entries are added.
  static const std::vector<RelativeEntry> kDays{
      {Op::foYesterday, &scxGridYesterday}, {Op::foToday, &scxGridToday}, {Op::foTomorrow, &scxGridTomorrow}};
  static const std::vector<RelativeEntry> kDayPeriods{
      {Op::foLast30Days, &scxGridLast30Days}, {Op::foLast14Days, &scxGridLast14Days},
      {Op::foLast7Days, &scxGridLast7Days},   {Op::foNext7Days, &scxGridNext7Days},
      {Op::foNext14Days, &scxGridNext14Days}, {Op::foNext30Days, &scxGridNext30Days}};
  static const std::vector<RelativeEntry> kWeeks{{Op::foLastTwoWeeks, &scxGridLastTwoWeeks},
                                                 {Op::foLastWeek, &scxGridLastWeek},
                                                 {Op::foThisWeek, &scxGridThisWeek},
                                                 {Op::foNextWeek, &scxGridNextWeek},
                                                 {Op::foNextTwoWeeks, &scxGridNextTwoWeeks}};
  static const std::vector<RelativeEntry> kMonths{
      {Op::foLastMonth, &scxGridLastMonth}, {Op::foThisMonth, &scxGridThisMonth}, {Op::foNextMonth, &scxGridNextMonth}};
  static const std::vector<RelativeEntry> kYears{
      {Op::foLastYear, &scxGridLastYear}, {Op::foThisYear, &scxGridThisYear}, {Op::foNextYear, &scxGridNextYear}};
  static const std::vector<RelativeEntry> kPastFuture{{Op::foInPast, &scxGridPast}, {Op::foInFuture, &scxGridFuture}};
  static const std::vector<RelativeEntry> kNone;
  switch (AFilter) {
    case TcxGridDateTimeFilter::dtfRelativeDays: return kDays;
    case TcxGridDateTimeFilter::dtfRelativeDayPeriods: return kDayPeriods;
    case TcxGridDateTimeFilter::dtfRelativeWeeks: return kWeeks;
    case TcxGridDateTimeFilter::dtfRelativeMonths: return kMonths;
    case TcxGridDateTimeFilter::dtfRelativeYears: return kYears;
    case TcxGridDateTimeFilter::dtfPastFuture: return kPastFuture;
    // Members of the set with no fixed entries get the empty table, so the caller's loop adds
    // nothing for them.
    default: return kNone;
  }
}

// A range value as a map key: a between array by its bounds, else the value twice.
std::pair<double, double> RangeKey(const rtl::Variant& AValue) {
  // Keys are compared as exact doubles, so two ranges match only when both bounds are identical. A
  // single date 45000 becomes {45000, 45000}.
  if (rtl::VarIsArray(AValue))
    return {rtl::VarToDateTime(rtl::VarArrayGet(AValue, 0)), rtl::VarToDateTime(rtl::VarArrayGet(AValue, 1))};
  const double v = rtl::VarToDateTime(AValue);
  return {v, v};
}

bool IsDateValue(const rtl::Variant& AValue) {
  // Null and arrays go first because neither is a single point in time. Plain numbers pass, since
  // a TDateTime is itself a count of days.
  if (rtl::VarIsNull(AValue) || rtl::VarIsArray(AValue)) return false;
  return data::VarIsDate(AValue) || rtl::VarIsNumeric(AValue);
}

data::TcxDataFilterCriteria* ViewFilter(TcxCustomGridTableItem* AItem) {
  return AItem->GridView()->DataController()->Filter();
}

}  // namespace

// ---- the item's value list -------------------------------------------------------------------------------------

void TcxGridFilterValueList::Load(TcxCustomGridTableItem* AItem, bool AInitSortByDisplayText,
                                  bool AUseFilteredValues, bool AAddValueItems) {
  // The base load has to come first: the absolute date entries are worked out from the values it
  // puts in the list.
  data::TcxDataFilterValueList::Load(AItem->Index(), AInitSortByDisplayText, AUseFilteredValues, AAddValueItems);
  if (AItem->SupportsDateTimeFilters(true)) AddDateTimeRelativeFilters(AItem);
  if (AItem->SupportsDateTimeFilters(false)) AddDateTimeAbsoluteFilters(AItem);
}

bool TcxGridFilterValueList::IsSupportedSpecialOperatorKind(Op AKind) {
  // This relies on the declaration order of the operators: the relative date operators must lie
  // between these two. One declared outside would still be listed, but ApplyFilter would add no
  // condition for it and GetIndexByCriteriaItem would not look for it among the date entries.
  return AKind >= Op::foYesterday && AKind <= Op::foInFuture;
}

void TcxGridFilterValueList::AddDateTimeRelativeFilters(TcxCustomGridTableItem* AItem) {
  const TcxGridDateTimeFilters filters = AItem->GetDateTimeFilters();
  // Walking the enumeration rather than the set fixes the order of the groups, whatever the item
  // asks for. A member declared after dtfYears would not be reached.
  for (int f = 0; f <= static_cast<int>(TcxGridDateTimeFilter::dtfYears); ++f) {
    const auto filter = static_cast<TcxGridDateTimeFilter>(f);
    if (!filters.contains(filter)) continue;
    // The operator number is stored as a plain number, while between ranges are stored as arrays.
    // ApplyFilter and FindSpecial tell the two sorts of fviSpecial entry apart by that alone.
    for (const RelativeEntry& entry : RelativeEntries(filter))
      Add(Kind::fviSpecial, rtl::Variant(static_cast<int>(entry.Kind)), entryText(*entry.Text));
  }
  // The separator is added even when the loop found no entries. It carries no value, and applying
  // it changes no condition.
  Add(Kind::fviMRUSeparator, rtl::Null(), rtl::String());
}

void TcxGridFilterValueList::AddDateTimeAbsoluteFilters(TcxCustomGridTableItem* AItem) {
  // The ranges are set up for the item before they are read. They are then handled in turn, so a
  // span already entered by an earlier range is not entered again by a later one.
  AItem->InitFilteringDateRanges();
  TcxGridFilteringDateRanges* ranges = AItem->FilteringDateRanges();
  for (int i = 0; i < ranges->Count(); ++i)
    AddDateTimeAbsoluteFilters(ranges->Items(i), AItem->CanIgnoreTimeForFiltering());
}

void TcxGridFilterValueList::AddDateTimeAbsoluteFilters(TcxCustomGridDateRange* ADateRange, bool AIgnoreTime) {
  // The range entries already there (of an earlier range) are found by
  // value in a map, so the walk costs one lookup per value.
  std::map<std::pair<double, double>, bool> present;
  for (int i = 0; i < Count(); ++i) {
    data::TcxFilterValueItem* item = Items(i);
    // Special entries stand before the values, so the scan can stop at the first value. Relative
    // entries hold a number instead of an array and are passed over.
    if (item->Kind() == Kind::fviValue) break;
    if (item->Kind() == Kind::fviSpecial && rtl::VarIsArray(item->Value())) present[RangeKey(item->Value())] = true;
  }
  // Count() is read on each pass because the list grows during the walk. Say the values start at 5
  // with 3 January, 20 January and 2 February, and the range gives months. January goes in and 3
  // January moves to 6; i becomes 6, then 7, where 20 January finds its month present; at 8, 2
  // February adds its own month.
  for (int i = StartValueIndex(); i < Count(); ++i) {
    const rtl::Variant value = Items(i)->Value();
    if (!IsDateValue(value)) continue;
    const rtl::TDateTime date = rtl::VarToDateTime(value);
    // A date outside this range is left for the other ranges of the item.
    if (!ADateRange->Contains(date)) continue;
    const rtl::Variant rangeValue = ADateRange->GetRangeValue(AIgnoreTime, date);
    // The emplace tests and records in one step: second is false when the span is already listed.
    if (!present.emplace(RangeKey(rangeValue), true).second) continue;
    Add(Kind::fviSpecial, rangeValue, ADateRange->GetDisplayText(date));
    // The entry went in before the values: this value moved down by one.
    ++i;
  }
}

int TcxGridFilterValueList::FindSpecial(const rtl::Variant& AValue) const {
  // Returns the row of the date entry with this value, or -1. The search ends at the first plain
  // value, as no special entry follows one.
  for (int i = 0; i < Count(); ++i) {
    data::TcxFilterValueItem* item = Items(i);
    if (item->Kind() == Kind::fviValue) break;
    if (item->Kind() != Kind::fviSpecial) continue;
    const rtl::Variant& v = item->Value();
    // An operator number and a between array can never match, and they need different comparisons,
    // so the shapes must agree before the values are compared.
    if (rtl::VarIsArray(v) != rtl::VarIsArray(AValue)) continue;
    if (rtl::VarIsArray(v) ? RangeKey(v) == RangeKey(AValue) : data::VarEquals(v, AValue)) return i;
  }
  return -1;
}

void TcxGridFilterValueList::ApplyFilter(TcxCustomGridTableItem* AItem, int AItemIndex,
                                         data::TcxFilterCriteriaItemList* AFilterList, bool AReplaceExistent,
                                         bool AAddToMRUItemsList) {
  // The entry is read again in close, after the action has run, so it must stay alive until then.
  data::TcxFilterValueItem* entry = Items(AItemIndex);
  TcxCustomGridTableView* view = AItem->GridView();
  TcxGridItemDataBinding* binding = AItem->DataBinding();
  data::TcxDataFilterCriteria* filter = ViewFilter(AItem);
  // The condition changes made below are gathered into one update. The matching EndUpdate is in
  // close, which runs even when the action throws.
  filter->BeginUpdate();
  bool closed = false;
  auto close = [&] {
    if (closed) return;
    closed = true;
    // Ending the filter's update happens inside the view's filtering update, and the inner
    // TryFinally ends the latter even if activating or updating the filter throws.
    view->BeginFilteringUpdate();
    TryFinally(
        [&] {
          // Activation comes before EndUpdate so that it belongs to the same update as the new
          // conditions. Clearing the item's filter or opening the dialog does not switch the
          // filter on here.
          if (entry->Kind() != Kind::fviAll && entry->Kind() != Kind::fviCustom) filter->SetActive(true);
          filter->EndUpdate();
        },
        [&] { view->EndFilteringUpdate(); });
  };
  TryFinally(
      [&] {
        // AFilterList and AReplaceExistent matter only to the kinds that pass them on: fviAll,
        // fviCustom and fviUser use neither, and fviUserEx receives the list alone.
        switch (entry->Kind()) {
          case Kind::fviAll: binding->SetFiltered(false); break;
          case Kind::fviCustom: view->Filtering()->RunCustomizeDialog(AItem); break;
          case Kind::fviBlanks:
          case Kind::fviNonBlanks:
            // Blanks and non-blanks are both comparisons with null and share one caption; only the
            // operator differs.
            binding->AddToFilter(AFilterList, entry->Kind() == Kind::fviBlanks ? Op::foEqual : Op::foNotEqual,
                                 rtl::Null(), entryText(data::cxSFilterBlankCaption), AReplaceExistent);
            break;
          case Kind::fviUser: AItem->DoUserFiltering(entry->Value(), entry->DisplayText()); break;
          case Kind::fviValue:
          case Kind::fviMRU:
            // A recent value is applied exactly like a listed one. These two kinds are the only
            // ones recorded as recent, so date entries, blanks and user entries never get there.
            binding->AddToFilter(AFilterList, Op::foEqual, entry->Value(), entry->DisplayText(), AReplaceExistent);
            if (AAddToMRUItemsList) binding->FilterMRUValueItems()->Add(entry->Value(), entry->DisplayText());
            break;
          case Kind::fviSpecial: {
            const rtl::Variant& value = entry->Value();
            // An array holds the two bounds of a span and becomes one between condition. Its text
            // is both bounds joined by a semicolon, each formatted by the item's edit properties,
            // or converted plainly when there are none.
            if (rtl::VarIsArray(value)) {
              rtl::String texts[2];
              for (int b = 0; b < 2; ++b) {
                const rtl::Variant bound = rtl::VarArrayGet(value, b);
                editors::TcxCustomEditProperties* properties = AItem->GetProperties();
                texts[b] = properties ? properties->GetDisplayText(bound) : rtl::VarToStr(bound);
              }
              binding->AddToFilter(AFilterList, Op::foBetween, value, texts[0] + u";" + texts[1], AReplaceExistent);
            } else if (rtl::VarIsNumeric(value)) {
              const int kind = value.AsInteger();
              // The number is checked against the operator count before the cast, then against the
              // relative operators. Any other number adds no condition. The condition's value is
              // null because the operator alone says which days are meant.
              if (kind >= 0 && kind < data::cxFilterOperatorKindCount &&
                  IsSupportedSpecialOperatorKind(static_cast<Op>(kind)))
                binding->AddToFilter(AFilterList, static_cast<Op>(kind), rtl::Null(), rtl::String(), AReplaceExistent);
            }
            break;
          }
          case Kind::fviUserEx: AItem->DoUserFilteringEx(AFilterList, entry->Value(), entry->DisplayText()); break;
          case Kind::fviMRUSeparator: break;
        }
      },
      close);
}

int TcxGridFilterValueList::GetIndexByCriteriaItem(data::TcxFilterCriteriaItem* ACriteriaItem) {
  if (ACriteriaItem) {
    // User entries are tried first, by value alone, so one of them wins over a date entry or a
    // listed value that would also fit.
    for (int i = 0; i < Count(); ++i)
      if (Items(i)->Kind() == Kind::fviUserEx && data::VarEquals(Items(i)->Value(), ACriteriaItem->Value())) return i;
    const Op kind = ACriteriaItem->OperatorKind();
    int index = -1;
    // A relative condition is found by its operator number, the same number its entry was given on
    // loading; a between condition is found by its bounds. For foToday the search looks for the
    // number of foToday, not for a date.
    if (IsSupportedSpecialOperatorKind(kind))
      index = FindSpecial(rtl::Variant(static_cast<int>(kind)));
    else if (kind == Op::foBetween && rtl::VarIsArray(ACriteriaItem->Value()))
      index = FindSpecial(ACriteriaItem->Value());
    if (index >= 0) return index;
  }
  // Reached with no condition, or when neither a user entry nor a date entry fits; the base then
  // searches in its own way.
  return data::TcxDataFilterValueList::GetIndexByCriteriaItem(ACriteriaItem);
}

// ---- recent filter values ------------------------------------------------------------------------------------

bool TcxGridFilterMRUValueItem::Equals(core::TcxMRUItem* AItem) {
  // The cast gives null for a null or foreign item, which then counts as different. Only values
  // are compared, so the same value with another display text is still equal.
  auto* other = dynamic_cast<TcxGridFilterMRUValueItem*>(AItem);
  return other && data::VarCompare(Value, other->Value) == 0;
}

void TcxGridFilterMRUValueItems::Add(const rtl::Variant& AValue, const rtl::String& ADisplayText) {
  core::TcxMRUItems::Add(new TcxGridFilterMRUValueItem(AValue, ADisplayText));
}

void TcxGridFilterMRUValueItems::AddItemsTo(data::TcxFilterValueList* AValueList) {
  // Value and text are carried over unchanged, which lets ApplyFilter treat the entry like an
  // ordinary value.
  for (int i = 0; i < Count(); ++i) AValueList->Add(Kind::fviMRU, Items(i)->Value, Items(i)->DisplayText);
}

// ---- recent whole filters ------------------------------------------------------------------------------------

TcxGridFilterMRUItem::TcxGridFilterMRUItem(std::unique_ptr<data::TcxDataFilterCriteria> AFilter)
    : FFilter(std::move(AFilter)) {}

TcxGridFilterMRUItem::~TcxGridFilterMRUItem() = default;

rtl::String TcxGridFilterMRUItem::GetCaption() { return FFilter->GetFilterCaption(); }

void TcxGridFilterMRUItem::AssignTo(data::TcxFilterCriteria* ADest) { ADest->AssignItems(FFilter.get(), false); }

bool TcxGridFilterMRUItem::FilterEquals(data::TcxFilterCriteria* AFilter) {
  // Both filters are written out anew on each call, so any difference that reaches the stream
  // makes them unequal. For many comparisons with one filter, write that one once, as
  // RefreshVisibleItemsList does.
  std::unique_ptr<rtl::TMemoryStream> mine = GetFilterStream(FFilter.get());
  std::unique_ptr<rtl::TMemoryStream> theirs = GetFilterStream(AFilter);
  return core::StreamsEqual(mine.get(), theirs.get());
}

bool TcxGridFilterMRUItem::Equals(core::TcxMRUItem* AItem) {
  auto* other = dynamic_cast<TcxGridFilterMRUItem*>(AItem);
  return other && FilterEquals(other->Filter());
}

static data::TcxCustomDataController* FilteringDataController(TcxCustomGridTableFiltering* AFiltering) {
  return AFiltering->GridView()->DataController();
}

void TcxGridFilterMRUItems::Add(data::TcxFilterCriteria* AFilter) {
  if (!AFilter || AFilter->IsEmpty()) return;
  // The caller keeps AFilter. The stored copy is made by the view's own data controller, so later
  // changes to the applied filter do not reach it.
  std::unique_ptr<data::TcxDataFilterCriteria> copy = FilteringDataController(FFiltering)->CreateFilter();
  // A stored copy never filters the records.
  copy->SetInternal(true);
  copy->Assign(AFilter);
  // Set once more so that the flag holds whatever Assign did to it.
  copy->SetInternal(true);
  core::TcxMRUItems::Add(new TcxGridFilterMRUItem(std::move(copy)));
  // The visible list keeps bare pointers into the base list and must be rebuilt after a change
  // there. A filter that is also the applied one is stored but not offered.
  RefreshVisibleItemsList();
}

void TcxGridFilterMRUItems::BeginUpdate() {
  // Calls may nest: only the first locks the view, and only the last EndUpdate releases it, so
  // they must come in pairs.
  if (FLockCount++ == 0) FFiltering->GridView()->BeginUpdate();
}

void TcxGridFilterMRUItems::EndUpdate() {
  // The count has to reach zero before the refresh, which does nothing while it is above zero. The
  // view is released even if the refresh throws.
  if (--FLockCount != 0) return;
  TryFinally([&] { RefreshVisibleItemsList(); }, [&] { FFiltering->GridView()->EndUpdate(); });
}

void TcxGridFilterMRUItems::DeleteEmptyItems() {
  bool removed = false;
  // Going backwards keeps the indexes still to be visited valid. With empty filters at 1 and 2,
  // deleting 2 first leaves 1 where it was.
  for (int i = Count() - 1; i >= 0; --i)
    if (Items(i)->Filter()->IsEmpty()) {
      Delete(i);
      removed = true;
    }
  // Needed because the visible list may still point to deleted filters. Under a lock this call
  // does nothing, and EndUpdate does the rebuild.
  if (removed) RefreshVisibleItemsList();
}

void TcxGridFilterMRUItems::Clear() {
  // The pointers go before the filters they point to. Unlike a refresh, this neither reads the
  // applied filter nor reports a changed count.
  FVisibleItems.clear();
  ClearItems();
}

void TcxGridFilterMRUItems::RemoveItemConditions(rtl::TObject* AItemLink) {
  if (Count() == 0) return;
  // The lock holds back the refresh until all conditions are removed and the empty filters are
  // gone, so the visible list is rebuilt once.
  BeginUpdate();
  TryFinally(
      [&] {
        for (int i = 0; i < Count(); ++i) Items(i)->Filter()->RemoveItemByItemLink(AItemLink);
        DeleteEmptyItems();
      },
      [&] { EndUpdate(); });
}

void TcxGridFilterMRUItems::SetMaxCount(int AValue) {
  const int old = VisibleCount();
  core::TcxMRUItems::SetMaxCount(AValue);
  // The base trims the oldest filters: they must not stay offered.
  std::vector<TcxGridFilterMRUItem*> kept;
  // Some of these pointers may already refer to filters the base has dropped, so they are only
  // compared, never followed. Say A to E are stored, B is applied and the maximum becomes 3: A, C,
  // D and E were visible, the base keeps A, B and C, and A and C remain.
  for (TcxGridFilterMRUItem* item : FVisibleItems)
    for (int i = 0; i < Count(); ++i)
      if (Items(i) == item) {
        kept.push_back(item);
        break;
      }
  // A negative maximum counts as zero here, which keeps the conversion to size_t in range.
  if (static_cast<int>(kept.size()) > AValue) kept.resize(static_cast<size_t>(std::max(AValue, 0)));
  FVisibleItems.swap(kept);
  if (VisibleCount() != old) FFiltering->MRUItemsVisibleCountChanged(old, VisibleCount());
}

void TcxGridFilterMRUItems::RefreshVisibleItemsList() {
  // While locked the list stays as it was; the last EndUpdate brings it up to date.
  if (FLockCount > 0) return;
  const int old = VisibleCount();
  data::TcxFilterCriteria* current = FilteringDataController(FFiltering)->Filter();
  // The applied filter is written once and compared with each stored one: ten stored filters take
  // eleven streams instead of the twenty that FilterEquals would need.
  std::unique_ptr<rtl::TMemoryStream> currentStream = GetFilterStream(current);
  FVisibleItems.clear();
  for (int i = 0; i < Count(); ++i) {
    TcxGridFilterMRUItem* item = Items(i);
    std::unique_ptr<rtl::TMemoryStream> stream = GetFilterStream(item->Filter());
    if (!core::StreamsEqual(stream.get(), currentStream.get())) FVisibleItems.push_back(item);
  }
  // Only a change in number is reported, not one in content. With A, B and C stored, going from A
  // applied to B applied changes the offer from B and C to A and C, and no call is made.
  if (VisibleCount() != old) FFiltering->MRUItemsVisibleCountChanged(old, VisibleCount());
}

}  // namespace grid
