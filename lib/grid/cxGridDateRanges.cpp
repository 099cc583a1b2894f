// Date ranges for grouping and filtering.
#include "lib/grid/cxGridDateRanges.h"

#include <algorithm>

#include "lib/core/cxDateUtils.h"
#include "lib/data/cxVariants.h"
#include "lib/grid/cxGridStrs.h"

namespace grid {

namespace {

// Looks the string up on each call, so a caption follows whatever the resource currently holds;
// nothing is cached here.
rtl::String rangeText(const core::TcxResourceString& AText) { return core::cxGetResourceString(&AText); }

// An empty format yields empty text without the formatter being called, so a cleared format leaves
// the caption blank.
rtl::String FormatOrEmpty(const rtl::String& AFormat, rtl::TDateTime ADate) {
  return AFormat.empty() ? rtl::String() : rtl::FormatDateTime(AFormat, ADate);
}

int YearOf(rtl::TDateTime ADate) {
  rtl::Word y = 0, m = 0, d = 0;
  rtl::DecodeDate(ADate, y, m, d);
  return y;
}

}  // namespace

// ---- the range base ----------------------------------------------------------------------------------------

TcxCustomGridDateRange::~TcxCustomGridDateRange() {
  // A range deleted on its own takes its pointer out of the list. Clear nulls FContainer before
  // deleting, so this step is skipped there.
  if (FContainer) FContainer->Remove(this);
}

// Null for a range in no list, and also for one whose list was never given a handling by Init. The
// GetDisplayText methods that need a format return empty text in that case.
TcxCustomGridTableDateTimeHandling* TcxCustomGridDateRange::DateTimeHandling() const {
  return FContainer ? FContainer->DateTimeHandling() : nullptr;
}

// Time-based ranges sort by the full time of day and not by their group value: 14:35 sorts as
// 14:35 although the hour range's GetValue gives 14:00. Other ranges sort by the group value
// itself.
rtl::Variant TcxCustomGridDateRange::GetSortingValue(rtl::TDateTime ADate) {
  if (NeedsSortingByTime()) return rtl::VarFromDateTime(core::dxTimeOf(ADate));
  return GetValue(ADate);
}

// ---- hours, days, months, years ---------------------------------------------------------------------------------

rtl::String TcxGridHourRange::GetDisplayText(rtl::TDateTime ADate) {
  TcxCustomGridTableDateTimeHandling* handling = DateTimeHandling();
  // Formats the start of the hour, not the date passed in, so every row of a group gets the same
  // caption: 14:05 and 14:50 are both shown as 14:00.
  return handling ? FormatOrEmpty(handling->GetHourFormat(), rtl::VarToDateTime(GetValue(ADate)))
                  : rtl::String();
}

// Keeps the hour and drops the date, minutes and seconds. 14:05 on one day and 14:50 on another
// both give 14:00, so they share a group whatever their day.
rtl::Variant TcxGridHourRange::GetValue(rtl::TDateTime ADate) {
  rtl::Word h = 0, n = 0, s = 0, ms = 0;
  rtl::DecodeTime(ADate, h, n, s, ms);
  return rtl::VarFromDateTime(rtl::EncodeTime(h, 0, 0, 0));
}

rtl::String TcxGridDayRange::GetDisplayText(rtl::TDateTime ADate) {
  TcxCustomGridTableDateTimeHandling* handling = DateTimeHandling();
  return handling ? FormatOrEmpty(handling->GetDateFormat(), ADate) : rtl::String();
}

// Nothing is cut off here: a date keeps its time of day, so two times on one day share a value
// only if the time was removed beforehand.
rtl::Variant TcxGridDayRange::GetValue(rtl::TDateTime ADate) { return rtl::VarFromDateTime(ADate); }

rtl::String TcxGridMonthRange::GetDisplayText(rtl::TDateTime ADate) {
  TcxCustomGridTableDateTimeHandling* handling = DateTimeHandling();
  return handling ? FormatOrEmpty(handling->GetMonthFormat(), ADate) : rtl::String();
}

// Unlike GetValue, which gives one date to stand for the month, this gives both ends as one
// between-array value.
rtl::Variant TcxGridMonthRange::GetRangeValue(bool AIgnoreTime, rtl::TDateTime ADate) {
  return data::VarBetweenArrayCreate(rtl::VarFromDateTime(core::dxGetStartDateOfMonth(ADate)),
                                     rtl::VarFromDateTime(core::dxGetEndDateOfMonth(ADate, AIgnoreTime)));
}

// The first of the month stands for the whole month: 2 March and 17 March of one year both give 1
// March of that year.
rtl::Variant TcxGridMonthRange::GetValue(rtl::TDateTime ADate) {
  return rtl::VarFromDateTime(core::dxGetStartDateOfMonth(ADate));
}

rtl::String TcxGridYearRange::GetDisplayText(rtl::TDateTime ADate) {
  TcxCustomGridTableDateTimeHandling* handling = DateTimeHandling();
  return handling ? FormatOrEmpty(handling->GetYearFormat(), ADate) : rtl::String();
}

// The year's counterpart of the month range: its first and last day as a between-array, with
// AIgnoreTime passed on for the end.
rtl::Variant TcxGridYearRange::GetRangeValue(bool AIgnoreTime, rtl::TDateTime ADate) {
  return data::VarBetweenArrayCreate(rtl::VarFromDateTime(core::dxGetStartDateOfYear(ADate)),
                                     rtl::VarFromDateTime(core::dxGetEndDateOfYear(ADate, AIgnoreTime)));
}

rtl::Variant TcxGridYearRange::GetValue(rtl::TDateTime ADate) {
  return rtl::VarFromDateTime(core::dxGetStartDateOfYear(ADate));
}

// ---- relative to today ------------------------------------------------------------------------------------------

bool TcxGridRelativeDayRange::Contains(rtl::TDateTime ADate) {
  return Container() && Container()->Today() + DayOffset() == ADate;
}

rtl::Variant TcxGridRelativeDayRange::GetValue(rtl::TDateTime ADate) { return rtl::VarFromDateTime(ADate); }

rtl::String TcxGridYesterdayRange::GetDisplayText(rtl::TDateTime) { return rangeText(scxGridYesterday); }
rtl::String TcxGridTodayRange::GetDisplayText(rtl::TDateTime) { return rangeText(scxGridToday); }
rtl::String TcxGridTomorrowRange::GetDisplayText(rtl::TDateTime) { return rangeText(scxGridTomorrow); }

// Both sides are starts of weeks, so whole weeks are compared by their first day. If this week
// starts on day 45000, last week's dates are those whose week starts on 44993. A range without a
// list holds no date.
bool TcxGridRelativeWeekRange::Contains(rtl::TDateTime ADate) {
  return Container() && core::dxGetStartDateOfWeek(ADate) == Container()->StartOfThisWeek() + 7 * WeekOffset();
}

// Where a week, a month and a year all begin on day 45000, the values are 45000.1, 45000.2 and
// 45000.3, which also puts them in that order when sorted.
rtl::Variant TcxGridRelativeWeekRange::GetValue(rtl::TDateTime ADate) {
  return rtl::Variant(static_cast<double>(core::dxGetStartDateOfWeek(ADate)) + 0.1);
}

rtl::String TcxGridLastWeekRange::GetDisplayText(rtl::TDateTime) { return rangeText(scxGridLastWeek); }
rtl::String TcxGridThisWeekRange::GetDisplayText(rtl::TDateTime) { return rangeText(scxGridThisWeek); }
rtl::String TcxGridNextWeekRange::GetDisplayText(rtl::TDateTime) { return rangeText(scxGridNextWeek); }

// Compares the results of dxGetMonthNumber on both sides, not the 1 to 12 month that InitConsts
// keeps in FThisMonth.
bool TcxGridRelativeMonthRange::Contains(rtl::TDateTime ADate) {
  return Container() && core::dxGetMonthNumber(ADate) == Container()->ThisMonthNumber() + MonthOffset();
}

rtl::Variant TcxGridRelativeMonthRange::GetValue(rtl::TDateTime ADate) {
  return rtl::Variant(static_cast<double>(core::dxGetStartDateOfMonth(ADate)) + 0.2);
}

rtl::String TcxGridLastMonthRange::GetDisplayText(rtl::TDateTime) { return rangeText(scxGridLastMonth); }
rtl::String TcxGridThisMonthRange::GetDisplayText(rtl::TDateTime) { return rangeText(scxGridThisMonth); }
rtl::String TcxGridNextMonthRange::GetDisplayText(rtl::TDateTime) { return rangeText(scxGridNextMonth); }

// Plain calendar years are compared: when this year is 2024, an offset of -1 holds the dates of
// 2023 only.
bool TcxGridRelativeYearRange::Contains(rtl::TDateTime ADate) {
  return Container() && YearOf(ADate) == Container()->ThisYear() + YearOffset();
}

rtl::Variant TcxGridRelativeYearRange::GetValue(rtl::TDateTime ADate) {
  return rtl::Variant(static_cast<double>(core::dxGetStartDateOfYear(ADate)) + 0.3);
}

rtl::String TcxGridLastYearRange::GetDisplayText(rtl::TDateTime) { return rangeText(scxGridLastYear); }
rtl::String TcxGridThisYearRange::GetDisplayText(rtl::TDateTime) { return rangeText(scxGridThisYear); }
rtl::String TcxGridNextYearRange::GetDisplayText(rtl::TDateTime) { return rangeText(scxGridNextYear); }

// ---- the lists --------------------------------------------------------------------------------------------------

TcxGridDateRanges::~TcxGridDateRanges() { Clear(); }

// A range is in one list at a time, so it leaves its old list first. Adding it again to the same
// list moves it to the end, which lowers its priority in GetRange.
void TcxGridDateRanges::Add(TcxCustomGridDateRange* ARange) {
  if (ARange->FContainer) ARange->FContainer->Remove(ARange);
  ARange->FContainer = this;
  FItems.push_back(ARange);
}

// Only unlinks the range and does not delete it; whoever called for the removal is then
// responsible for it.
void TcxGridDateRanges::Remove(TcxCustomGridDateRange* ARange) {
  FItems.erase(std::remove(FItems.begin(), FItems.end(), ARange), FItems.end());
  ARange->FContainer = nullptr;
}

void TcxGridDateRanges::Clear() {
  std::vector<TcxCustomGridDateRange*> items;
  // The list is emptied before the first delete, so it never shows a half-deleted range while the
  // destructors run.
  items.swap(FItems);
  for (TcxCustomGridDateRange* range : items) {
    // With the link gone, the range's destructor does not call back into Remove.
    range->FContainer = nullptr;
    delete range;
  }
}

TcxCustomGridDateRange* TcxGridDateRanges::GetRange(rtl::TDateTime ADate) const {
  for (TcxCustomGridDateRange* range : FItems)
    if (range->Contains(ADate)) return range;
  return nullptr;
}

// One range that needs it is enough; an empty list gives false.
bool TcxGridDateRanges::NeedSortingByTime() const {
  return std::any_of(FItems.begin(), FItems.end(), [](TcxCustomGridDateRange* r) { return r->NeedsSortingByTime(); });
}

bool TcxGridDateRanges::NeedTime() const {
  return std::any_of(FItems.begin(), FItems.end(), [](TcxCustomGridDateRange* r) { return r->NeedsTime(); });
}

void TcxGridDateRanges::InitConsts() {
  // The clock is read once and the rest is derived from FToday, so week, month and year describe
  // the same day even if midnight passes during the call.
  FToday = core::dxDateOf(rtl::Now());
  FStartOfThisWeek = core::dxGetStartDateOfWeek(FToday);
  rtl::Word y = 0, m = 0, d = 0;
  rtl::DecodeDate(FToday, y, m, d);
  FThisYear = y;
  FThisMonth = m;
  FThisDay = d;
  FThisMonthNumber = core::dxGetMonthNumber(FToday);
}

// Deletes the ranges of the previous Init, so pointers taken from Items or GetRange before this
// call are no longer valid.
void TcxGridDateRanges::Init(TcxCustomGridTableDateTimeHandling* ADateTimeHandling) {
  FDateTimeHandling = ADateTimeHandling;
  InitConsts();
  Clear();
}

void TcxGridGroupingDateRanges::Init(TcxCustomGridTableDateTimeHandling* ADateTimeHandling,
                                     TcxGridDateTimeGrouping AGrouping) {
  // Must come before the ranges are added, because the base Init clears the list.
  TcxGridDateRanges::Init(ADateTimeHandling);
  switch (AGrouping) {
    // The order runs from narrow to wide and decides the group, since GetRange takes the first
    // match. If today is Wednesday, Tuesday is Yesterday, while Monday passes the three days and
    // falls into This Week. Dates before last year or after next year that no nearer period holds
    // match nothing, and GetRange returns null.
    case TcxGridDateTimeGrouping::dtgRelativeToToday:
      Add<TcxGridYesterdayRange>();
      Add<TcxGridTodayRange>();
      Add<TcxGridTomorrowRange>();
      Add<TcxGridLastWeekRange>();
      Add<TcxGridThisWeekRange>();
      Add<TcxGridNextWeekRange>();
      Add<TcxGridLastMonthRange>();
      Add<TcxGridThisMonthRange>();
      Add<TcxGridNextMonthRange>();
      Add<TcxGridLastYearRange>();
      Add<TcxGridThisYearRange>();
      Add<TcxGridNextYearRange>();
      break;
    case TcxGridDateTimeGrouping::dtgByHour: Add<TcxGridHourRange>(); break;
    case TcxGridDateTimeGrouping::dtgByDate: Add<TcxGridDayRange>(); break;
    case TcxGridDateTimeGrouping::dtgByMonth: Add<TcxGridMonthRange>(); break;
    case TcxGridDateTimeGrouping::dtgByYear: Add<TcxGridYearRange>(); break;
    // These groupings add no range: the list stays empty and GetRange returns null for every date.
    case TcxGridDateTimeGrouping::dtgDefault:
    case TcxGridDateTimeGrouping::dtgByDateAndTime: break;
  }
}

void TcxGridFilteringDateRanges::Init(TcxCustomGridTableDateTimeHandling* ADateTimeHandling,
                                      const TcxGridDateTimeFilters& AFilters) {
  TcxGridDateRanges::Init(ADateTimeHandling);
  // Both of these ranges hold every date, so when both are present GetRange always answers with
  // the year; the month range is reached through Items.
  if (AFilters.contains(TcxGridDateTimeFilter::dtfYears)) Add<TcxGridYearRange>();
  if (AFilters.contains(TcxGridDateTimeFilter::dtfMonths)) Add<TcxGridMonthRange>();
}

}  // namespace grid
