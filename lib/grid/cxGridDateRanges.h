#pragma once
// Date ranges of a record-based view: hours, days, months, years and the
// periods relative to today, by which date items are grouped and filtered.
// A list takes the first range of its order that holds a date.
#include <memory>
#include <vector>

#include "lib/grid/cxGridCustomTableOptions.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/object.h"
#include "platform/rtl/variant.h"

namespace grid {

class TcxGridDateRanges;

class TcxCustomGridDateRange : public rtl::TObject {
  RTL_CLASS(TcxCustomGridDateRange, rtl::TObject)

 public:
  TcxCustomGridDateRange() = default;
  // Leaves the list it belongs to.
  ~TcxCustomGridDateRange() override;
  TcxGridDateRanges* Container() const { return FContainer; }

  virtual bool Contains(rtl::TDateTime ADate) = 0;
  virtual rtl::String GetDisplayText(rtl::TDateTime ADate) = 0;
  virtual rtl::Variant GetRangeValue(bool AIgnoreTime, rtl::TDateTime ADate) { return GetValue(ADate); }
  virtual rtl::Variant GetSortingValue(rtl::TDateTime ADate);
  virtual rtl::Variant GetValue(rtl::TDateTime ADate) = 0;
  virtual bool NeedsSortingByTime() { return false; }
  virtual bool NeedsTime() { return NeedsSortingByTime(); }

 protected:
  TcxCustomGridTableDateTimeHandling* DateTimeHandling() const;

 private:
  friend class TcxGridDateRanges;
  TcxGridDateRanges* FContainer = nullptr;
};
using TcxCustomGridDateRangeClass = TcxCustomGridDateRange* (*)();

// Every date: grouped by its hour of the day, its day, its month or its year.
class TcxGridHourRange : public TcxCustomGridDateRange {
  RTL_CLASS(TcxGridHourRange, TcxCustomGridDateRange)

 public:
  bool Contains(rtl::TDateTime) override { return true; }
  rtl::String GetDisplayText(rtl::TDateTime ADate) override;
  rtl::Variant GetValue(rtl::TDateTime ADate) override;
  bool NeedsSortingByTime() override { return true; }
};

class TcxGridDayRange : public TcxCustomGridDateRange {
  RTL_CLASS(TcxGridDayRange, TcxCustomGridDateRange)

 public:
  bool Contains(rtl::TDateTime) override { return true; }
  rtl::String GetDisplayText(rtl::TDateTime ADate) override;
  rtl::Variant GetValue(rtl::TDateTime ADate) override;
};

class TcxGridMonthRange : public TcxCustomGridDateRange {
  RTL_CLASS(TcxGridMonthRange, TcxCustomGridDateRange)

 public:
  bool Contains(rtl::TDateTime) override { return true; }
  rtl::String GetDisplayText(rtl::TDateTime ADate) override;
  // From the month's first day to its last (23:59:59.999 unless AIgnoreTime).
  rtl::Variant GetRangeValue(bool AIgnoreTime, rtl::TDateTime ADate) override;
  rtl::Variant GetValue(rtl::TDateTime ADate) override;
};

class TcxGridYearRange : public TcxCustomGridDateRange {
  RTL_CLASS(TcxGridYearRange, TcxCustomGridDateRange)

 public:
  bool Contains(rtl::TDateTime) override { return true; }
  rtl::String GetDisplayText(rtl::TDateTime ADate) override;
  rtl::Variant GetRangeValue(bool AIgnoreTime, rtl::TDateTime ADate) override;
  rtl::Variant GetValue(rtl::TDateTime ADate) override;
};

// Days relative to today: the date compared as given, so a date with a time
// of day falls into none of them.
class TcxGridRelativeDayRange : public TcxCustomGridDateRange {
  RTL_CLASS(TcxGridRelativeDayRange, TcxCustomGridDateRange)

 public:
  bool Contains(rtl::TDateTime ADate) override;
  rtl::Variant GetValue(rtl::TDateTime ADate) override;

 protected:
  virtual int DayOffset() = 0;
};

class TcxGridYesterdayRange : public TcxGridRelativeDayRange {
  RTL_CLASS(TcxGridYesterdayRange, TcxGridRelativeDayRange)

 public:
  rtl::String GetDisplayText(rtl::TDateTime) override;

 protected:
  int DayOffset() override { return -1; }
};

class TcxGridTodayRange : public TcxGridRelativeDayRange {
  RTL_CLASS(TcxGridTodayRange, TcxGridRelativeDayRange)

 public:
  rtl::String GetDisplayText(rtl::TDateTime) override;

 protected:
  int DayOffset() override { return 0; }
};

class TcxGridTomorrowRange : public TcxGridRelativeDayRange {
  RTL_CLASS(TcxGridTomorrowRange, TcxGridRelativeDayRange)

 public:
  rtl::String GetDisplayText(rtl::TDateTime) override;

 protected:
  int DayOffset() override { return 1; }
};

// Weeks, months and years relative to today. Their values are plain numbers
// (the period's first day + 0.1, + 0.2, + 0.3), so that a week, a month and
// a year beginning on one day differ from each other and from that date.
class TcxGridRelativeWeekRange : public TcxCustomGridDateRange {
  RTL_CLASS(TcxGridRelativeWeekRange, TcxCustomGridDateRange)

 public:
  bool Contains(rtl::TDateTime ADate) override;
  rtl::Variant GetValue(rtl::TDateTime ADate) override;

 protected:
  virtual int WeekOffset() = 0;
};

class TcxGridLastWeekRange : public TcxGridRelativeWeekRange {
  RTL_CLASS(TcxGridLastWeekRange, TcxGridRelativeWeekRange)

 public:
  rtl::String GetDisplayText(rtl::TDateTime) override;

 protected:
  int WeekOffset() override { return -1; }
};

class TcxGridThisWeekRange : public TcxGridRelativeWeekRange {
  RTL_CLASS(TcxGridThisWeekRange, TcxGridRelativeWeekRange)

 public:
  rtl::String GetDisplayText(rtl::TDateTime) override;

 protected:
  int WeekOffset() override { return 0; }
};

class TcxGridNextWeekRange : public TcxGridRelativeWeekRange {
  RTL_CLASS(TcxGridNextWeekRange, TcxGridRelativeWeekRange)

 public:
  rtl::String GetDisplayText(rtl::TDateTime) override;

 protected:
  int WeekOffset() override { return 1; }
};

class TcxGridRelativeMonthRange : public TcxCustomGridDateRange {
  RTL_CLASS(TcxGridRelativeMonthRange, TcxCustomGridDateRange)

 public:
  bool Contains(rtl::TDateTime ADate) override;
  rtl::Variant GetValue(rtl::TDateTime ADate) override;

 protected:
  virtual int MonthOffset() = 0;
};

class TcxGridLastMonthRange : public TcxGridRelativeMonthRange {
  RTL_CLASS(TcxGridLastMonthRange, TcxGridRelativeMonthRange)

 public:
  rtl::String GetDisplayText(rtl::TDateTime) override;

 protected:
  int MonthOffset() override { return -1; }
};

class TcxGridThisMonthRange : public TcxGridRelativeMonthRange {
  RTL_CLASS(TcxGridThisMonthRange, TcxGridRelativeMonthRange)

 public:
  rtl::String GetDisplayText(rtl::TDateTime) override;

 protected:
  int MonthOffset() override { return 0; }
};

class TcxGridNextMonthRange : public TcxGridRelativeMonthRange {
  RTL_CLASS(TcxGridNextMonthRange, TcxGridRelativeMonthRange)

 public:
  rtl::String GetDisplayText(rtl::TDateTime) override;

 protected:
  int MonthOffset() override { return 1; }
};

class TcxGridRelativeYearRange : public TcxCustomGridDateRange {
  RTL_CLASS(TcxGridRelativeYearRange, TcxCustomGridDateRange)

 public:
  bool Contains(rtl::TDateTime ADate) override;
  rtl::Variant GetValue(rtl::TDateTime ADate) override;

 protected:
  virtual int YearOffset() = 0;
};

class TcxGridLastYearRange : public TcxGridRelativeYearRange {
  RTL_CLASS(TcxGridLastYearRange, TcxGridRelativeYearRange)

 public:
  rtl::String GetDisplayText(rtl::TDateTime) override;

 protected:
  int YearOffset() override { return -1; }
};

class TcxGridThisYearRange : public TcxGridRelativeYearRange {
  RTL_CLASS(TcxGridThisYearRange, TcxGridRelativeYearRange)

 public:
  rtl::String GetDisplayText(rtl::TDateTime) override;

 protected:
  int YearOffset() override { return 0; }
};

class TcxGridNextYearRange : public TcxGridRelativeYearRange {
  RTL_CLASS(TcxGridNextYearRange, TcxGridRelativeYearRange)

 public:
  rtl::String GetDisplayText(rtl::TDateTime) override;

 protected:
  int YearOffset() override { return 1; }
};

// The ranges of one item, in order; owned. "Today" is read by InitConsts
// (from the one clock) and kept until the next Init.
class TcxGridDateRanges : public rtl::TObject {
  RTL_CLASS(TcxGridDateRanges, rtl::TObject)

 public:
  TcxGridDateRanges() = default;
  ~TcxGridDateRanges() override;
  int Count() const { return static_cast<int>(FItems.size()); }
  TcxCustomGridDateRange* Items(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
  // Takes the range.
  void Add(TcxCustomGridDateRange* ARange);
  template <class T>
  T* Add() {
    T* range = new T();
    Add(range);
    return range;
  }
  void Clear();
  bool IsEmpty() const { return FItems.empty(); }
  // The first range, in order, that holds the date; null when none does.
  TcxCustomGridDateRange* GetRange(rtl::TDateTime ADate) const;
  bool NeedSortingByTime() const;
  bool NeedTime() const;
  virtual void InitConsts();
  virtual void Init(TcxCustomGridTableDateTimeHandling* ADateTimeHandling);

  TcxCustomGridTableDateTimeHandling* DateTimeHandling() const { return FDateTimeHandling; }
  rtl::TDateTime Today() const { return FToday; }
  rtl::TDateTime StartOfThisWeek() const { return FStartOfThisWeek; }
  int ThisYear() const { return FThisYear; }
  int ThisMonth() const { return FThisMonth; }
  int ThisDay() const { return FThisDay; }
  int ThisMonthNumber() const { return FThisMonthNumber; }

 private:
  friend class TcxCustomGridDateRange;
  void Remove(TcxCustomGridDateRange* ARange);
  TcxCustomGridTableDateTimeHandling* FDateTimeHandling = nullptr;
  std::vector<TcxCustomGridDateRange*> FItems;
  rtl::TDateTime FToday = 0;
  rtl::TDateTime FStartOfThisWeek = 0;
  int FThisYear = 0;
  int FThisMonth = 0;
  int FThisDay = 0;
  int FThisMonthNumber = 0;
};

class TcxGridGroupingDateRanges : public TcxGridDateRanges {
  RTL_CLASS(TcxGridGroupingDateRanges, TcxGridDateRanges)

 public:
  using TcxGridDateRanges::Init;
  virtual void Init(TcxCustomGridTableDateTimeHandling* ADateTimeHandling, TcxGridDateTimeGrouping AGrouping);
};

class TcxGridFilteringDateRanges : public TcxGridDateRanges {
  RTL_CLASS(TcxGridFilteringDateRanges, TcxGridDateRanges)

 public:
  using TcxGridDateRanges::Init;
  // Years, then months, as the filter set asks; the relative members of
  // the set make fixed entries of the value list instead.
  virtual void Init(TcxCustomGridTableDateTimeHandling* ADateTimeHandling, const TcxGridDateTimeFilters& AFilters);
};

}  // namespace grid
