// Filtering by the user: date ranges, an item's filter values with their
// date entries, recent values and recent whole filters, the filtering
// options (counts, old stored properties, the customize dialogs), and the
// filter popups opened from a stand-in filter button of the row view.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "lib/core/cxDateUtils.h"
#include "lib/data/cxDataGroups.h"
#include "lib/data/cxVariants.h"
#include "lib/editors/cxButtons.h"
#include "lib/editors/cxDropDownEdit.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxFilterControlUtils.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/editors/cxMaskEdit.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/editors_ext/cxCheckBox.h"
#include "lib/editors_ext/cxLabel.h"
#include "lib/grid/cxGridDateRanges.h"
#include "lib/grid/cxGridFilterPopup.h"
#include "lib/grid/cxGridFilterValues.h"
#include "lib/lists/cxFilterControl.h"
#include "lib/lists/cxFilterControlDialog.h"
#include "lib/lists/cxFilterDialog.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/format.h"
#include "platform/win/system.h"
#include "tests/grid/support/grid_filter_button.h"
#include "tests/grid/support/grid_row_header.h"
#include "tests/grid/support/grid_row_world.h"
#include "tests/grid/support/grid_table_view.h"
#include "tests/grid/support/grid_test_view.h"
#include "tests/support/golden.h"

namespace grid_test {
namespace {

using Kind = data::TcxFilterValueItemKind;
using Op = data::TcxFilterOperatorKind;
using DTF = grid::TcxGridDateTimeFilter;

// Tests filtering and date grouping on a small grid with a text item and a date item, under a
// clock set to 1 January 2026. The tests fill records, then either call the filter objects
// directly or click through popups opened from a button cell, and read back the row count, the
// criteria and the lists of recent values and filters. Every filter ends in the data controller's
// one criteria object, so each change there also decides which stored filters are offered.
// FilteringDialogs adds modal dialogs, answered by messages posted before their loops run. The
// last tests cover the popups' images, sizes and widths.
rtl::TDateTime D(int y, int m, int d) { return rtl::EncodeDate(y, m, d); }

// "Today" of the one clock: local noon of the day.
void SetToday(rtl::TDateTime ADay) {
  // A TDateTime counts days, so adding 0.5 to a whole date gives 12:00. The cast is unchecked: a
  // TestClock has to be the current clock when this is called.
  static_cast<rtl::TestClock&>(rtl::CurrentClock()).SetUnixTimeMs(rtl::DateTimeToUnixMs(ADay + 0.5, false));
}

// The name item is created first and the date item second, so they are columns 0 and 1. fill() and
// the GetValue and GetDisplayText calls of the tests use these numbers directly, and creating
// another item before them would shift both.
class Filtering : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    // The day is set before the view exists, so that whatever reads the clock later sees 1 January
    // 2026. All expected relative texts, such as Yesterday for 31 December 2025, depend on it.
    SetToday(D(2026, 1, 1));
    g = PlaceGrid(0, 0, kRowWorldWidth, kRowWorldHeight);
    view = g->CreateView<HeaderRowView>();
    g->Levels()->Add()->SetGridView(view);
    text = view->CreateItem();
    text->SetCaption(u"Name");
    date = view->CreateItem();
    date->SetCaption(u"Day");
    date->DataBinding()->SetValueTypeClass(data::TcxDateTimeValueType::Instance());
    Process();
  }
  void TearDown() override {
    // The dialog link is global state. Without this reset the recording functions set by one test
    // would still be called in the next.
    grid::cxGridSetFilterDialogLink({});
    GridTest::TearDown();
  }
  data::TcxDataController* dc() const { return static_cast<data::TcxDataController*>(view->DataController()); }
  data::TcxDataFilterCriteria* filter() const { return dc()->Filter(); }
  // One record per text, dates from ADates (as many records as the longer).
  void fill(const std::vector<rtl::String>& ATexts, const std::vector<rtl::TDateTime>& ADates = {}) {
    // The shorter vector leaves its cells unset in the remaining records. With four texts and no
    // dates, four records are made and their date cells get no value.
    const size_t n = std::max(ATexts.size(), ADates.size());
    dc()->BeginUpdate();
    dc()->SetRecordCount(static_cast<int>(n));
    for (size_t r = 0; r < n; ++r) {
      if (r < ATexts.size()) dc()->SetValue(static_cast<int>(r), 0, rtl::Variant(ATexts[r]));
      if (r < ADates.size()) dc()->SetValue(static_cast<int>(r), 1, rtl::VarFromDateTime(ADates[r]));
    }
    dc()->EndUpdate();
  }
  // Builds a new list on each call, and the caller owns it. Entry indexes belong to the list they
  // were read from: a filter applied in between can add a recent value at the top and shift the
  // rest.
  std::unique_ptr<grid::TcxGridFilterValueList> load(grid::TcxCustomGridTableItem* AItem) {
    std::unique_ptr<grid::TcxGridFilterValueList> list = view->ViewData()->CreateFilterValueList();
    AItem->DataBinding()->GetFilterValues(list.get(), false, true, true);
    return list;
  }
  // Returns the first entry with that text, or -1. When a recent value repeats one of the data
  // values, the recent entry is found because it comes first. The empty text finds a separator.
  static int indexOf(grid::TcxGridFilterValueList* AList, const rtl::String& AText) {
    for (int i = 0; i < AList->Count(); ++i)
      if (AList->Items(i)->DisplayText() == AText) return i;
    return -1;
  }
  // Applies the entry of that text, as the drop-down does.
  void choose(grid::TcxCustomGridTableItem* AItem, const rtl::String& AText) {
    std::unique_ptr<grid::TcxGridFilterValueList> list = load(AItem);
    const int index = indexOf(list.get(), AText);
    // A failing ASSERT leaves this helper but not the calling test, which would go on with the
    // filter it had before.
    ASSERT_GE(index, 0) << rtl::StringToUtf8(AText);
    list->ApplyFilter(AItem, index, nullptr, true, true);
  }
  std::vector<rtl::String> mruValues(grid::TcxCustomGridTableItem* AItem) {
    std::vector<rtl::String> result;
    grid::TcxGridFilterMRUValueItems* items = AItem->DataBinding()->FilterMRUValueItems();
    for (int i = 0; i < items->Count(); ++i) result.push_back(items->Items(i)->DisplayText);
    return result;
  }
  grid::TcxGridFilterMRUItems* mru() const { return view->Filtering()->MRUItems(); }
  // A filter "Name = AText" made current and stored, as a drop-down does.
  void applyAndStore(const rtl::String& AText) {
    // Clearing the root and adding the condition inside one update lets the filter change in a
    // single step, from the old condition to the new one. Storing comes after EndUpdate because
    // AddFilterToMRUItems takes the filter that is current at that moment.
    filter()->BeginUpdate();
    filter()->Root()->Clear();
    text->DataBinding()->AddToFilter(nullptr, Op::foEqual, rtl::Variant(AText));
    filter()->SetActive(true);
    filter()->EndUpdate();
    view->Filtering()->AddFilterToMRUItems();
  }
  ui::TPoint rowPoint(grid::TcxGridPopupListBox* AList, int AIndex) {
    // ItemRect is relative to the inner list box, while the headless mouse takes screen
    // coordinates, so the centre is converted through that same inner control.
    const ui::TRect r = AList->InnerListBox()->ItemRect(AIndex);
    return AList->InnerListBox()->ClientToScreen(ui::TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  void click(const ui::TPoint& P) {
    // The pointer is moved to the point before the press, so press and release meet the control
    // that is under it. Process() then handles what the click has queued.
    win::headless::MouseMove(P.x, P.y);
    win::headless::MouseDown(win::MouseButton::Left, P.x, P.y);
    win::headless::MouseUp(win::MouseButton::Left, P.x, P.y);
    Process();
  }
  void clickRow(grid::TcxGridFilterPopup* APopup, const rtl::String& AText) {
    // The click is a real one at the row's centre, so the row has to lie in the visible part of
    // the list. A text that occurs twice is clicked at its first place.
    const int index = APopup->ListBox()->Items()->IndexOf(AText);
    ASSERT_GE(index, 0) << rtl::StringToUtf8(AText);
    click(rowPoint(APopup->ListBox(), index));
  }
  std::vector<rtl::String> checkedTexts(grid::TcxGridFilterPopup* APopup) {
    std::vector<rtl::String> result;
    // The texts come in the order of CheckedIndexes, which is the order of checking and not of the
    // list: checking b and then a gives {b, a}, although a stands above b.
    for (int index : APopup->ListBox()->CheckedIndexes()) result.push_back(APopup->ListBox()->Items()->Strings(index));
    return result;
  }
  int rows() const { return dc()->GetRowCount(); }

  grid::TcxGrid* g = nullptr;
  HeaderRowView* view = nullptr;
  // Both items belong to the view. A test that frees one sets its pointer to null itself.
  grid::TcxCustomGridTableItem* text = nullptr;
  grid::TcxCustomGridTableItem* date = nullptr;
};

// ---- date ranges ----------------------------------------------------------------------------------------

TEST_F(Filtering, RelativeGroupingTakesTheFirstRangeThatHoldsTheDate) {
  // 1 January 2026, a Thursday: whichever day starts the week, 3 January
  // is in this week, 23 December in the last one, 8 January in the next.
  grid::TcxGridGroupingDateRanges ranges;
  // Three ranges each for days, weeks, months and years make twelve, and the first one that holds
  // a date wins. 31 December 2025 lies in this week, last month and last year too, but Yesterday
  // is asked before them.
  ranges.Init(view->DateTimeHandling(), grid::TcxGridDateTimeGrouping::dtgRelativeToToday);
  ASSERT_EQ(ranges.Count(), 12);
  EXPECT_EQ(ranges.Today(), D(2026, 1, 1));
  struct Case {
    const char* name;
    rtl::TDateTime date;
    const char16_t* text;  // null: no range
  } cases[] = {
      {"last year's 31 December", D(2025, 12, 31), u"Yesterday"},
      {"today", D(2026, 1, 1), u"Today"},
      {"tomorrow", D(2026, 1, 2), u"Tomorrow"},
      {"a day of this week and this month", D(2026, 1, 3), u"This week"},
      {"last week, last month too", D(2025, 12, 23), u"Last week"},
      {"next week", D(2026, 1, 8), u"Next week"},
      {"later this month", D(2026, 1, 20), u"This month"},
      {"earlier last month", D(2025, 12, 10), u"Last month"},
      {"next month", D(2026, 2, 15), u"Next month"},
      {"this year", D(2026, 6, 1), u"This year"},
      {"last year", D(2025, 3, 1), u"Last year"},
      {"next year", D(2027, 3, 1), u"Next year"},
      {"two years ago", D(2024, 3, 1), nullptr},
      {"today with a time of day", D(2026, 1, 1) + 0.25, u"This week"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The day ranges compare the whole value. Today at 0.25, which is 06:00, is not equal to
    // today's date, so Today passes it on and This week takes it. When records are grouped, a time
    // of day does not have this effect: a later test finds 1 January at 0.4 under Today.
    grid::TcxCustomGridDateRange* range = ranges.GetRange(c.date);
    if (!c.text) {
      EXPECT_EQ(range, nullptr);
      continue;
    }
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->GetDisplayText(c.date), rtl::String(c.text));
  }
  // A clock past midnight changes nothing until the next Init.
  SetToday(D(2026, 1, 2));
  // The argument 0 shows that the text of this range does not depend on the date passed in.
  EXPECT_EQ(ranges.GetRange(D(2025, 12, 31))->GetDisplayText(0), u"Yesterday");
  ranges.Init(view->DateTimeHandling(), grid::TcxGridDateTimeGrouping::dtgRelativeToToday);
  // After the second Init today is 2 January, so 1 January has moved from Today to Yesterday.
  EXPECT_EQ(ranges.GetRange(D(2026, 1, 1))->GetDisplayText(0), u"Yesterday");
}

TEST_F(Filtering, AWeekMonthAndYearStartingOnOneDayGiveThreeValuesNoneADate) {
  // A year whose 1 January starts the locale's week.
  rtl::TDateTime day = 0;
  // Twenty years are enough for either usual week start: 1 January 2023 is a Sunday and 1 January
  // 2024 a Monday. Zero stands for "not found", and the assertion below stops the test if it
  // remains.
  for (int y = 2020; y < 2040 && day == 0; ++y)
    if (core::dxGetStartDateOfWeek(D(y, 1, 1)) == D(y, 1, 1)) day = D(y, 1, 1);
  ASSERT_NE(day, 0);
  grid::TcxGridThisWeekRange week;
  grid::TcxGridThisMonthRange month;
  grid::TcxGridThisYearRange year;
  // All three ranges start on the same day here, so values made from the start date alone would be
  // equal. They have to differ from each other and from a plain date, or records of different
  // ranges would fall into one group.
  const rtl::Variant values[] = {week.GetValue(day), month.GetValue(day), year.GetValue(day)};
  grid::TcxGridMonthRange byMonth;
  grid::TcxGridYearRange byYear;
  // 0.75 is 18:00. The month value is still the bare first day of the month, so the time of day
  // does not split a month into several groups.
  const rtl::Variant dateValue = byMonth.GetValue(day + 0.75);
  EXPECT_TRUE(data::VarEquals(dateValue, rtl::VarFromDateTime(day)));
  EXPECT_TRUE(data::VarEquals(byYear.GetValue(D(rtl::Word(2026), 7, 9)), rtl::VarFromDateTime(D(2026, 1, 1))));
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(data::VarIsDate(values[i])) << i;
    EXPECT_FALSE(data::VarEquals(values[i], dateValue)) << i;
    for (int j = i + 1; j < 3; ++j) EXPECT_FALSE(data::VarEquals(values[i], values[j])) << i << "," << j;
  }
}

TEST_F(Filtering, HourGroupingPutsOneHourOfTwoDaysTogetherAndSortsByTime) {
  grid::TcxGridGroupingDateRanges ranges;
  ranges.Init(view->DateTimeHandling(), grid::TcxGridDateTimeGrouping::dtgByHour);
  ASSERT_EQ(ranges.Count(), 1);
  EXPECT_TRUE(ranges.NeedSortingByTime());
  EXPECT_TRUE(ranges.NeedTime());
  // Two different days with the same time, 10:15. The range drops the date and the minutes and
  // gives both the value 10:00, while one hour later, 11:15, gives another value.
  const rtl::TDateTime first = D(2025, 5, 4) + rtl::EncodeTime(10, 15, 0, 0);
  const rtl::TDateTime second = D(2026, 2, 9) + rtl::EncodeTime(10, 15, 0, 0);
  grid::TcxCustomGridDateRange* range = ranges.GetRange(first);
  ASSERT_EQ(range, ranges.GetRange(second));
  EXPECT_TRUE(data::VarEquals(range->GetValue(first), range->GetValue(second)));
  EXPECT_EQ(rtl::VarToDateTime(range->GetValue(first)), rtl::EncodeTime(10, 0, 0, 0));
  EXPECT_FALSE(data::VarEquals(range->GetValue(first), range->GetValue(first + 1.0 / 24)));
  EXPECT_EQ(range->GetDisplayText(first), rtl::FormatDateTime(view->DateTimeHandling()->GetHourFormat(),
                                                              rtl::EncodeTime(10, 0, 0, 0)));
  // The sorting value drops the date but keeps the minutes. Within the 10 o'clock group 10:15
  // therefore comes before 10:45, whatever their days are.
  EXPECT_TRUE(data::VarEquals(range->GetSortingValue(second), rtl::VarFromDateTime(rtl::EncodeTime(10, 15, 0, 0))));
  // The other modes need no time; the default groups by the value itself.
  for (auto mode : {grid::TcxGridDateTimeGrouping::dtgByDate, grid::TcxGridDateTimeGrouping::dtgByMonth,
                    grid::TcxGridDateTimeGrouping::dtgByYear, grid::TcxGridDateTimeGrouping::dtgRelativeToToday}) {
    ranges.Init(view->DateTimeHandling(), mode);
    EXPECT_FALSE(ranges.NeedTime());
  }
  ranges.Init(view->DateTimeHandling(), grid::TcxGridDateTimeGrouping::dtgDefault);
  EXPECT_TRUE(ranges.IsEmpty());
}

TEST_F(Filtering, AMonthRangeEndsOnItsLastDayWithOrWithoutTheTime) {
  struct Case {
    bool ignoreTime;
    // The end of February 2024 is the 29th, a leap day. With times ignored it is that date itself,
    // otherwise its last millisecond, so that a record at 18:00 on the last day still falls
    // between the two ends.
    rtl::TDateTime end;
  } cases[] = {{true, D(2024, 2, 29)}, {false, D(2024, 2, 29) + rtl::EncodeTime(23, 59, 59, 999)}};
  grid::TcxGridMonthRange month;
  grid::TcxGridYearRange year;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ignoreTime);
    const rtl::Variant v = month.GetRangeValue(c.ignoreTime, D(2024, 2, 17) + 0.6);
    ASSERT_TRUE(rtl::VarIsArray(v));
    EXPECT_EQ(rtl::VarToDateTime(rtl::VarArrayGet(v, 0)), D(2024, 2, 1));
    // The tolerance of 1e-9 days is about 0.09 milliseconds. It absorbs floating-point rounding
    // and still tells the last millisecond of a day from the midnight after it.
    EXPECT_NEAR(rtl::VarToDateTime(rtl::VarArrayGet(v, 1)), c.end, 1e-9);
    const rtl::Variant y = year.GetRangeValue(c.ignoreTime, D(2024, 2, 17));
    EXPECT_EQ(rtl::VarToDateTime(rtl::VarArrayGet(y, 0)), D(2024, 1, 1));
    // The difference c.end - D(2024, 2, 29) is zero or almost a full day. Added to 31 December it
    // gives the expected end of the year for the same choice of time.
    EXPECT_NEAR(rtl::VarToDateTime(rtl::VarArrayGet(y, 1)), c.end - D(2024, 2, 29) + D(2024, 12, 31), 1e-9);
  }
}

TEST_F(Filtering, ARangeLeavesItsListWhenFreedAndFilteringRangesFollowTheSet) {
  grid::TcxGridFilteringDateRanges ranges;
  // Three flags give two ranges. Relative days are offered in the drop-down as filter operators
  // and need no range object here.
  ranges.Init(view->DateTimeHandling(), grid::TcxGridDateTimeFilters{DTF::dtfMonths, DTF::dtfYears, DTF::dtfRelativeDays});
  ASSERT_EQ(ranges.Count(), 2);
  // Years first, then months, whatever the order in the set.
  EXPECT_NE(dynamic_cast<grid::TcxGridYearRange*>(ranges.Items(0)), nullptr);
  EXPECT_NE(dynamic_cast<grid::TcxGridMonthRange*>(ranges.Items(1)), nullptr);
  // The destructor takes the range out of the list, so the count falls and the month range moves
  // to index 0. If it stayed, the list would hold a dangling pointer.
  delete ranges.Items(0);
  ASSERT_EQ(ranges.Count(), 1);
  EXPECT_NE(dynamic_cast<grid::TcxGridMonthRange*>(ranges.Items(0)), nullptr);
  // A second Init starts from an empty list: the month range is gone, and relative weeks add none.
  ranges.Init(view->DateTimeHandling(), grid::TcxGridDateTimeFilters{DTF::dtfRelativeWeeks});
  EXPECT_TRUE(ranges.IsEmpty());
}

// ---- grouping by date ranges ------------------------------------------------------------------------------

// The top groups of the date item, in order: each one's text and records (as
// texts of the name item, in list order).
struct DateGroup {
  rtl::String text;
  std::vector<rtl::String> records;
  // Records are compared in order, so comparing two vectors of groups checks the order of the
  // groups and the order inside each group at once.
  bool operator==(const DateGroup&) const = default;
  // Found by googletest when a comparison fails, so the message shows texts and records and not
  // raw bytes.
  friend std::ostream& operator<<(std::ostream& os, const DateGroup& g) {
    os << rtl::StringToUtf8(g.text) << " [";
    for (const rtl::String& r : g.records) os << rtl::StringToUtf8(r) << " ";
    return os << "]";
  }
};

TEST_F(Filtering, ADateItemGroupsByTheRangesOfItsGroupingModeAndShowsTheirTexts) {
  // Today is Thursday 1 January 2026; whichever day starts the week, 30
  // December and 3 January are in this week, 20 December in last month.
  fill({u"mar5", u"mar20", u"apr2", u"dec30", u"dec31", u"jan1", u"jan3", u"dec20", u"jun1", u"may4", u"feb9"},
       {D(2024, 3, 5), D(2024, 3, 20) + 0.25, D(2024, 4, 2), D(2025, 12, 30), D(2025, 12, 31),
        D(2026, 1, 1) + 0.4, D(2026, 1, 3), D(2025, 12, 20), D(2026, 6, 1),
        D(2025, 5, 4) + rtl::EncodeTime(10, 15, 0, 0), D(2026, 2, 9) + rtl::EncodeTime(10, 45, 0, 0)});
  grid::TcxCustomGridTableDateTimeHandling* handling = view->DateTimeHandling();
  // The expected texts are made with the view's own formats, so they hold in any locale. The day,
  // time or date that a format leaves out does not matter: the first of the month stands for the
  // whole month.
  auto month = [&](int y, int m) { return rtl::FormatDateTime(handling->GetMonthFormat(), D(y, m, 1)); };
  auto year = [&](int y) { return rtl::FormatDateTime(handling->GetYearFormat(), D(y, 1, 1)); };
  auto hour = [&](int h) { return rtl::FormatDateTime(handling->GetHourFormat(), rtl::EncodeTime(h, 0, 0, 0)); };
  // A date no relative range holds groups by itself and shows its own text.
  auto own = [&](int ARecord) { return dc()->GetDisplayText(ARecord, 1); };
  using G = grid::TcxGridDateTimeGrouping;
  struct Case {
    const char* name;
    G mode;
    bool ordered;  // relative ranges are compared as a set
    std::vector<DateGroup> groups;
  } cases[] = {
      {"by month: months in order, a group's dates in order", G::dtgByMonth, true,
       {{month(2024, 3), {u"mar5", u"mar20"}},
        {month(2024, 4), {u"apr2"}},
        {month(2025, 5), {u"may4"}},
        {month(2025, 12), {u"dec20", u"dec30", u"dec31"}},
        {month(2026, 1), {u"jan1", u"jan3"}},
        {month(2026, 2), {u"feb9"}},
        {month(2026, 6), {u"jun1"}}}},
      {"by year", G::dtgByYear, true,
       {{year(2024), {u"mar5", u"mar20", u"apr2"}},
        {year(2025), {u"may4", u"dec20", u"dec30", u"dec31"}},
        {year(2026), {u"jan1", u"jan3", u"feb9", u"jun1"}}}},
      {"relative to today: this week once, around yesterday and today", G::dtgRelativeToToday, false,
       {{u"Yesterday", {u"dec31"}},
        {u"Today", {u"jan1"}},
        {u"This week", {u"dec30", u"jan3"}},
        {u"Last month", {u"dec20"}},
        {u"Last year", {u"may4"}},
        {u"Next month", {u"feb9"}},
        {u"This year", {u"jun1"}},
        {own(0), {u"mar5"}},
        {own(1), {u"mar20"}},
        {own(2), {u"apr2"}}}},
  };
  // The item is grouped before the loop starts, so each change of mode has to regroup the existing
  // data by itself. No other call asks for it.
  date->SetGroupIndex(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    date->SetDateTimeGrouping(c.mode);
    data::TcxCustomDataControllerInfo* info = dc()->DataControllerInfo();
    std::vector<DateGroup> groups;
    for (int i = 0; i < info->GetDataGroupCount(); ++i) {
      const data::TcxDataGroupInfo& group = info->GetDataGroup(i);
      DateGroup g{dc()->Groups()->GetGroupDisplayText(i), {}};
      // A group covers positions in the sorted record list, with both ends included.
      // GetInternalRecordIndex turns a position into the index of the stored record, and column 0
      // of that record is its name.
      for (int p = group.BeginRecordListIndex; p <= group.EndRecordListIndex; ++p)
        g.records.push_back(rtl::VarToStr(dc()->GetValue(info->GetInternalRecordIndex(p), 0)));
      groups.push_back(g);
    }
    std::vector<DateGroup> expected = c.groups;
    // Relative groups are compared without regard to their order, so both sides are sorted by
    // text. The records inside each group keep their order and are still compared in it.
    if (!c.ordered) {
      auto byText = [](const DateGroup& a, const DateGroup& b) { return a.text < b.text; };
      std::sort(groups.begin(), groups.end(), byText);
      std::sort(expected.begin(), expected.end(), byText);
    }
    EXPECT_EQ(groups, expected);
    // A group row shows its range's text.
    ASSERT_GT(rows(), 0);
    // With a grouped item the first row is the row of group 0, so both calls have to give the same
    // text.
    EXPECT_EQ(dc()->GetRowDisplayText(dc()->GetRowInfo(0), 1), dc()->Groups()->GetGroupDisplayText(0));
  }
  // By hour: 10:15 and 10:45 of two days share a group; the default mode
  // groups by the values themselves again.
  date->SetDateTimeGrouping(G::dtgByHour);
  std::vector<rtl::String> texts;
  for (int i = 0; i < dc()->DataControllerInfo()->GetDataGroupCount(); ++i)
    texts.push_back(dc()->Groups()->GetGroupDisplayText(i));
  // 10:15 on 4 May 2025 and 10:45 on 9 February 2026 are far apart by date. A count of one shows
  // that they were brought together; two would mean that the records were sorted by date and the
  // hour group was split.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), hour(10)), 1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), hour(0)), 1);  // the dates without a time
  date->SetDateTimeGrouping(G::dtgByDateAndTime);
  // All eleven values differ in date or time, so each record forms its own group.
  EXPECT_EQ(dc()->DataControllerInfo()->GetDataGroupCount(), 11);
  // Ungrouped, its ranges group nothing.
  date->SetGroupIndex(-1);
  date->SetDateTimeGrouping(G::dtgByYear);
  EXPECT_EQ(dc()->DataControllerInfo()->GetDataGroupCount(), 0);
}

// ---- value lists -------------------------------------------------------------------------------------------

TEST_F(Filtering, ADateItemListsRelativeEntriesASeparatorThenMonthsAndYearsOfItsData) {
  // Two of the four dates are in March 2024, so the month entries show three months. They run by
  // date and not by name: December 2023 stands before March 2024.
  fill({u"a", u"b", u"c", u"d"}, {D(2024, 3, 5), D(2024, 4, 2) + 0.5, D(2024, 3, 20), D(2023, 12, 1)});
  struct Case {
    const char* name;
    grid::TcxGridDateTimeFilters filters;
    std::vector<rtl::String> before;  // the entries before the values
  } cases[] = {
      {"relative days and months",
       {DTF::dtfRelativeDays, DTF::dtfMonths},
       {u"(All)", u"(Custom...)", u"Yesterday", u"Today", u"Tomorrow", u"", u"December 2023", u"March 2024",
        u"April 2024"}},
      {"years and months",
       {DTF::dtfYears, DTF::dtfMonths},
       {u"(All)", u"(Custom...)", u"2023", u"2024", u"December 2023", u"March 2024", u"April 2024"}},
      {"past and future, weeks",
       {DTF::dtfPastFuture, DTF::dtfRelativeWeeks},
       {u"(All)", u"(Custom...)", u"Last two weeks", u"Last week", u"This week", u"Next week", u"Next two weeks",
        u"Past", u"Future", u""}},
      {"none", {}, {u"(All)", u"(Custom...)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->DateTimeHandling()->SetFilters(c.filters);
    std::unique_ptr<grid::TcxGridFilterValueList> list = load(date);
    // The values of the data start at this index, and everything before it is a fixed, relative or
    // range entry. The separator counts too: with days and months the list has nine entries first,
    // so the values start at 9.
    const int start = list->StartValueIndex();
    std::vector<rtl::String> before;
    for (int i = 0; i < start; ++i) before.push_back(list->Items(i)->DisplayText());
    EXPECT_EQ(before, c.before);
    // The four dates are all different, so each has an entry of its own, whichever filters are
    // chosen.
    EXPECT_EQ(list->Count() - start, 4);
    if (c.filters.contains(DTF::dtfRelativeDays)) {
      // Index 5 follows (All), (Custom...), Yesterday, Today and Tomorrow. The separator's display
      // text is empty, so it is recognised by its kind.
      EXPECT_EQ(list->Items(5)->Kind(), Kind::fviMRUSeparator);
      // A relative entry stores the number of its operator as its value, because it has no date to
      // compare with.
      EXPECT_EQ(rtl::VarToStr(list->Items(2)->Value()), rtl::VarToStr(rtl::Variant(static_cast<int>(Op::foYesterday))));
    }
  }
  // A text item gets none of them.
  std::unique_ptr<grid::TcxGridFilterValueList> list = load(text);
  // Just (All) and (Custom...) come before the values of a text item, even though the view's date
  // filters are still set.
  EXPECT_EQ(list->StartValueIndex(), 2);
}

TEST_F(Filtering, ChoosingADateEntryFiltersAndIsFoundAgainOnReopening) {
  fill({u"a", u"b", u"c", u"d"}, {D(2025, 12, 31), D(2024, 3, 5), D(2024, 3, 20), D(2026, 1, 1)});
  view->DateTimeHandling()->SetFilters({DTF::dtfRelativeDays, DTF::dtfMonths});
  struct Case {
    const char16_t* entry;
    Op op;
    bool nullValue;
    int rows;
  } cases[] = {{u"Yesterday", Op::foYesterday, true, 1},
               {u"March 2024", Op::foBetween, false, 2},
               {u"Today", Op::foToday, true, 1},
               {u"(All)", Op::foEqual, true, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(rtl::StringToUtf8(c.entry));
    // Each choice replaces the condition left by the previous one. March 2024 gives two rows, the
    // 5th and the 20th, and not the empty result that it would give together with Yesterday.
    choose(date, c.entry);
    // Read again after each choice, since applying an entry can remove the condition an earlier
    // pointer referred to.
    data::TcxFilterCriteriaItem* condition = date->DataBinding()->FilterCriteriaItem();
    EXPECT_EQ(rows(), c.rows);
    std::unique_ptr<grid::TcxGridFilterValueList> list = load(date);
    if (c.rows == 4) {
      EXPECT_EQ(condition, nullptr);
      // Without a condition on the item the list answers with (All), so the popup has an entry to
      // select for an unfiltered item.
      EXPECT_EQ(list->GetIndexByCriteriaItem(condition), indexOf(list.get(), u"(All)"));
      continue;
    }
    ASSERT_NE(condition, nullptr);
    EXPECT_TRUE(filter()->Active());
    EXPECT_EQ(condition->OperatorKind(), c.op);
    // Relative operators carry a null value, since the operator and the clock say everything. A
    // month is stored as foBetween with its two ends.
    EXPECT_EQ(rtl::VarIsNull(condition->Value()), c.nullValue);
    // The entry is found from the condition alone in a newly built list. This is what lets a
    // reopened drop-down show the current choice.
    EXPECT_EQ(list->GetIndexByCriteriaItem(condition), indexOf(list.get(), c.entry));
  }
}

TEST_F(Filtering, RecentValuesComeNewestFirstWithoutDuplicatesAndFollowTheirCount) {
  fill({u"a", u"b", u"c", u"d"});
  // Recent values show only where the drop-down has no checks.
  view->Filtering()->ItemPopup()->SetMultiSelect(false);
  // The list grows as b, then a b, then b a when b is chosen again, then c b a, and at last d c b
  // a. A repeated value moves to the front and is not added a second time.
  for (const char16_t* value : {u"b", u"a", u"b", u"c", u"d"}) choose(text, value);
  EXPECT_EQ(mruValues(text), (std::vector<rtl::String>{u"d", u"c", u"b", u"a"}));
  std::unique_ptr<grid::TcxGridFilterValueList> list = load(text);
  std::vector<rtl::String> top;
  for (int i = 0; i < 5; ++i) top.push_back(list->Items(i)->DisplayText());
  EXPECT_EQ(top, (std::vector<rtl::String>{u"d", u"c", u"b", u"a", u""}));
  EXPECT_EQ(list->Items(4)->Kind(), Kind::fviMRUSeparator);
  // Fewer kept: every item's list is cut at once.
  view->Filtering()->SetItemMRUItemsListCount(2);
  EXPECT_EQ(mruValues(text), (std::vector<rtl::String>{u"d", u"c"}));
  // A negative count is taken as zero.
  view->Filtering()->SetItemMRUItemsListCount(-3);
  EXPECT_EQ(view->Filtering()->ItemMRUItemsListCount(), 0);
  // With checks the recent values stay out of the list.
  view->Filtering()->ItemPopup()->SetMultiSelect(true);
  list = load(text);
  EXPECT_EQ(list->Items(0)->Kind(), Kind::fviAll);
}

TEST_F(Filtering, ActiveValuesAreTheItemsConditionsOfAnOrListAndSettingThemReplacesThem) {
  fill({u"a", u"b", u"c", u"d"});
  std::unique_ptr<grid::TcxGridFilterValueList> list = load(text);
  // The list is built once and used for the whole test, so both indexes stay valid while the
  // filter changes.
  const int a = indexOf(list.get(), u"a"), c = indexOf(list.get(), u"c");
  text->DataBinding()->SetFilterActiveValueIndexes(list.get(), {a, c});
  // The two conditions are joined by OR. Under AND no record could equal both a and c, and no row
  // would be left.
  EXPECT_EQ(rows(), 2);
  std::vector<int> active;
  text->DataBinding()->GetFilterActiveValueIndexes(list.get(), active);
  EXPECT_EQ(active, (std::vector<int>{a, c}));
  // One value alone goes to the root; none removes the item's conditions.
  text->DataBinding()->SetFilterActiveValueIndexes(list.get(), {c});
  EXPECT_EQ(rows(), 1);
  EXPECT_EQ(filter()->Root()->Count(), 1);
  text->DataBinding()->SetFilterActiveValueIndexes(list.get(), {});
  EXPECT_EQ(rows(), 4);
  EXPECT_TRUE(filter()->IsEmpty());
  // A condition no entry shows (a custom one) is not active.
  text->DataBinding()->AddToFilter(nullptr, Op::foLike, rtl::Variant(u"%a%"));
  filter()->SetActive(true);
  // The vector still holds the two indexes from before, so an empty result also shows that the
  // call clears what it is given.
  text->DataBinding()->GetFilterActiveValueIndexes(list.get(), active);
  EXPECT_TRUE(active.empty());
}

// ---- recent filters --------------------------------------------------------------------------------------------

TEST_F(Filtering, RecentFiltersAreKeptOnceAndTheAppliedOneIsNotOffered) {
  fill({u"a", u"b", u"c"});
  // Empty: not stored.
  view->Filtering()->AddFilterToMRUItems();
  EXPECT_EQ(mru()->Count(), 0);
  applyAndStore(u"a");
  applyAndStore(u"a");
  EXPECT_EQ(mru()->Count(), 1);
  // The one stored filter is the applied one, so it is kept but not offered, and no list of recent
  // filters is available.
  EXPECT_EQ(mru()->VisibleCount(), 0);
  EXPECT_FALSE(view->Filtering()->IsMRUItemsListAvailable());
  applyAndStore(u"b");
  ASSERT_EQ(mru()->VisibleCount(), 1);
  // Newest first: index 0 is the applied filter on b, index 1 the earlier one on a. The offered
  // list is the stored list without the applied entry.
  EXPECT_EQ(mru()->VisibleItems(0), mru()->Items(1));
  EXPECT_TRUE(view->Filtering()->IsMRUItemsListAvailable());
  // Applying a stored one brings it back to the top and offers the other.
  mru()->VisibleItems(0)->AssignTo(filter());
  // AssignTo makes the stored filter current but leaves the stored order alone. Storing it again
  // moves it to the top without a duplicate, so the filter on b is now the one offered.
  view->Filtering()->AddFilterToMRUItems();
  EXPECT_EQ(rows(), 1);
  ASSERT_EQ(mru()->VisibleCount(), 1);
  EXPECT_TRUE(mru()->VisibleItems(0)->Filter()->GetFilterCaption().find(u"b") != rtl::String::npos);
}

TEST_F(Filtering, TenOfElevenRecentFiltersAreOfferedAndALimitOfZeroRemovesTheLimit) {
  std::vector<rtl::String> texts;
  for (int i = 0; i < 14; ++i) texts.push_back(rtl::String(u"v") + rtl::IntToStr(i));
  fill(texts);
  for (int i = 0; i < 12; ++i) applyAndStore(texts[static_cast<size_t>(i)]);
  // Twelve filters were stored and eleven kept, so v0 has dropped out. One more than the ten
  // offered is kept because the applied filter is left out of the offer.
  EXPECT_EQ(mru()->Count(), 11);
  EXPECT_EQ(mru()->VisibleCount(), 10);
  // No filter, or one not stored: all eleven.
  filter()->Root()->Clear();
  // With an empty filter none of the stored ones is applied, so none is left out.
  EXPECT_EQ(mru()->VisibleCount(), 11);
  applyAndStore(texts[12]);
  filter()->BeginUpdate();
  filter()->Root()->Clear();
  text->DataBinding()->AddToFilter(nullptr, Op::foEqual, rtl::Variant(u"elsewhere"));
  filter()->EndUpdate();
  // v12 was stored and pushed out v1, which keeps the count at eleven. The current filter,
  // "elsewhere", matches none of them and takes nothing away from the offer.
  EXPECT_EQ(mru()->VisibleCount(), 11);
  // Zero: kept without limit, offered again from the next change.
  view->Filtering()->SetMRUItemsListCount(0);
  EXPECT_EQ(mru()->MaxCount(), 0);
  EXPECT_EQ(mru()->VisibleCount(), 0);
  applyAndStore(texts[13]);
  applyAndStore(texts[0]);
  // Without a limit v13 makes twelve. v0 had dropped out long before, so it comes in as a new
  // entry and makes thirteen. It is also the applied one, which leaves twelve to offer.
  EXPECT_EQ(mru()->Count(), 13);
  EXPECT_EQ(mru()->VisibleCount(), 12);
  // Back to a limit: cut at once, and what is offered is still stored.
  view->Filtering()->SetMRUItemsListCount(3);
  // A limit of three keeps four, by the same rule of one more for the applied filter.
  EXPECT_EQ(mru()->Count(), 4);
  EXPECT_LE(mru()->VisibleCount(), 3);
  // Asking each offered filter for its caption touches the object itself. An entry that was cut
  // from the stored list but left in the offered one would show up here.
  for (int i = 0; i < mru()->VisibleCount(); ++i) EXPECT_FALSE(mru()->VisibleItems(i)->GetCaption().empty());
}

TEST_F(Filtering, AnItemLeavingTheViewLeavesTheStoredFilters) {
  fill({u"a", u"b"}, {D(2024, 3, 5), D(2024, 4, 5)});
  applyAndStore(u"a");
  filter()->BeginUpdate();
  filter()->Root()->Clear();
  date->DataBinding()->AddToFilter(nullptr, Op::foToday, rtl::Null());
  text->DataBinding()->AddToFilter(nullptr, Op::foEqual, rtl::Variant(u"b"));
  filter()->EndUpdate();
  view->Filtering()->AddFilterToMRUItems();
  // The first stored filter has a condition on the name alone, the second has conditions on both
  // the date and the name.
  ASSERT_EQ(mru()->Count(), 2);
  // The stored filters held conditions on the text item's field: they must
  // not outlive it.
  text->Free();
  // The item is gone, so the fixture's pointer is cleared to keep later code from using it.
  text = nullptr;
  // The first filter lost its one condition and was removed as empty. The second lost one of two
  // and stays with the date condition, and its caption can still be built without the freed item.
  ASSERT_EQ(mru()->Count(), 1);
  EXPECT_EQ(mru()->Items(0)->Filter()->Root()->Count(), 1);
  EXPECT_FALSE(mru()->Items(0)->GetCaption().empty());
}

// ---- filtering options -------------------------------------------------------------------------------------------

TEST_F(Filtering, OldStoredFilteringPropertiesGoToTheFilterBoxAndTheDropDown) {
  // One view is used for all cases, so the properties read in each of them add up and are checked
  // together after the loop. It has no owner and is freed by the test.
  auto* streamed = rtl::Create<StreamedTableView>(nullptr);
  struct Case {
    const char* name;
    std::function<void(rtl::TWriter&)> write;
    bool fails;
  } cases[] = {
      {"Visible", [](rtl::TWriter& w) { w.WriteStr(u"Filtering.Visible"); w.WriteIdent(u"fvNever"); }, false},
      {"Position", [](rtl::TWriter& w) { w.WriteStr(u"Filtering.Position"); w.WriteIdent(u"fpTop"); }, false},
      {"the rest",
       [](rtl::TWriter& w) {
         w.WriteStr(u"Filtering.CustomizeDialog");
         w.WriteBoolean(false);
         w.WriteStr(u"Filtering.DropDownWidth");
         w.WriteInteger(120);
         w.WriteStr(u"Filtering.MaxDropDownCount");
         w.WriteInteger(7);
         w.WriteStr(u"Filtering.MRUItemsListDropDownCount");
         w.WriteInteger(4);
       },
       false},
      {"an unknown identifier", [](rtl::TWriter& w) { w.WriteStr(u"Filtering.Visible"); w.WriteIdent(u"fvSometimes"); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rtl::TMemoryStream stream;
    {
      rtl::TWriter w(&stream);
      // The stream is written by hand in the form the reader expects: class name, an empty
      // component name, then the properties. The first list end closes the properties, the second
      // the list of child components.
      w.WriteStr(u"StreamedTableView");
      w.WriteStr(u"");
      c.write(w);
      w.WriteListEnd();
      w.WriteListEnd();
    }
    // The inner block ends before this line, so the writer is destroyed and its buffered bytes are
    // in the stream before reading starts.
    stream.SetPosition(0);
    rtl::TReader reader(&stream);
    if (c.fails) {
      // The first case left fvNever behind. A different known value is set here, so the check
      // after the exception shows that the unknown identifier changed nothing.
      streamed->FilterBox()->SetVisible(grid::TcxGridFilterVisible::fvAlways);
      EXPECT_THROW(reader.ReadComponent(streamed), rtl::EReadError);
      EXPECT_EQ(streamed->FilterBox()->Visible(), grid::TcxGridFilterVisible::fvAlways);
    } else {
      reader.ReadComponent(streamed);
    }
  }
  EXPECT_EQ(streamed->FilterBox()->Position(), grid::TcxGridFilterPosition::fpTop);
  EXPECT_FALSE(streamed->FilterBox()->CustomizeDialog());
  EXPECT_EQ(streamed->Filtering()->ItemPopup()->DropDownWidth(), 120);
  EXPECT_EQ(streamed->Filtering()->ItemPopup()->MaxDropDownItemCount(), 7);
  EXPECT_EQ(streamed->FilterBox()->MRUItemsListDropDownCount(), 4);
  // Never written back.
  rtl::TMemoryStream out;
  {
    rtl::TWriter w(&out);
    w.WriteComponent(streamed);
  }
  const std::string bytes(static_cast<const char*>(out.Memory()), static_cast<size_t>(out.Size()));
  // The search looks for the old name in the raw bytes. The current name, MaxDropDownItemCount,
  // does not contain it, so a match could not come from there.
  EXPECT_EQ(bytes.find("MaxDropDownCount"), std::string::npos);
  EXPECT_EQ(bytes.find("Filtering.Visible"), std::string::npos);
  streamed->Free();
}

TEST_F(Filtering, TheLegacyVisibleNeverHidesTheFilterBox) {
  auto* streamed = rtl::Create<StreamedTableView>(nullptr);
  rtl::TMemoryStream stream;
  {
    rtl::TWriter w(&stream);
    w.WriteStr(u"StreamedTableView");
    w.WriteStr(u"");
    w.WriteStr(u"Filtering.Visible");
    // The identifier is the only property value in this stream. It is written under the old name
    // and read back below through the filter box.
    w.WriteIdent(u"fvNever");
    w.WriteListEnd();
    w.WriteListEnd();
  }
  stream.SetPosition(0);
  rtl::TReader reader(&stream);
  reader.ReadComponent(streamed);
  EXPECT_EQ(streamed->FilterBox()->Visible(), grid::TcxGridFilterVisible::fvNever);
  streamed->Free();
}

// The dialogs as the list controls offer them, recorded.
struct DialogCalls {
  // The members are static because the dialog link takes plain functions, with no object to hold
  // the counts. They outlive a test, so each use resets them first.
  static inline int simple = 0;
  static inline int builder = 0;
  static inline bool confirm = true;
  static bool NeedsBuilder(data::TcxFilterCriteria* ACriteria) {
    // The two-condition dialog shows at most two conditions of one list.
    int conditions = 0;
    for (int i = 0; i < ACriteria->Root()->Count(); ++i)
      if (dynamic_cast<data::TcxFilterCriteriaItemList*>(ACriteria->Root()->Items(i))) return true;
      else ++conditions;
    // Three plain conditions need the builder and two do not. A nested list asks for it at once,
    // however few conditions it holds.
    return conditions > 2;
  }
  static bool Simple(grid::TcxCustomGridTableView*, grid::TcxCustomGridTableItem*) {
    ++simple;
    return confirm;
  }
  static bool Builder(grid::TcxCustomGridTableView*, grid::TcxCustomGridTableFiltering* AFiltering) {
    ++builder;
    // These calls follow the order of a real builder: announce the apply, apply, then end it. The
    // view reports that it is synchronized with the dialog between the first call and the last,
    // and the checks on both sides hold it to that.
    AFiltering->BeforeFilterControlDialogApply(true);
    EXPECT_TRUE(AFiltering->SynchronizeWithControlDialog());
    AFiltering->FilterControlDialogApply();
    AFiltering->AfterFilterControlDialogApply();
    EXPECT_FALSE(AFiltering->SynchronizeWithControlDialog());
    return true;
  }
};

TEST_F(Filtering, CustomOpensTheSimpleDialogForOneConditionAndTheBuilderForThree) {
  fill({u"a", u"b", u"c", u"d"});
  grid::cxGridSetFilterDialogLink({&DialogCalls::NeedsBuilder, &DialogCalls::Simple, &DialogCalls::Builder});
  FilterButtonCell button(text, ui::TRect{200, 0, 300, 20});
  struct Case {
    const char* name;
    int conditions;
    bool confirm;
    int simple, builder, stored;
  } cases[] = {{"one condition, cancelled", 1, false, 1, 0, 0},
               {"one condition, confirmed", 1, true, 1, 0, 1},
               {"three conditions", 3, true, 0, 1, 1}};
  // With checks off, a click on an entry acts at once and closes the popup, which the loop below
  // relies on.
  view->Filtering()->ItemPopup()->SetMultiSelect(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogCalls::simple = DialogCalls::builder = 0;
    DialogCalls::confirm = c.confirm;
    filter()->BeginUpdate();
    filter()->Root()->Clear();
    filter()->Root()->SetBoolOperatorKind(data::TcxFilterBoolOperatorKind::fboOr);
    // Adds the conditions a, b and c, as many as the case asks for. One stays with the simple
    // dialog, three go over the limit in NeedsBuilder.
    for (int i = 0; i < c.conditions; ++i)
      filter()->AddItem(nullptr, text, Op::foEqual, rtl::Variant(rtl::String(1, char16_t(u'a' + i))),
                        rtl::String(1, char16_t(u'a' + i)));
    // The filter starts inactive, so that Active() at the end tells a confirmed dialog from a
    // cancelled one.
    filter()->SetActive(false);
    filter()->EndUpdate();
    mru()->Clear();
    grid::TcxGridFilterPopup* popup = button.Open();
    Process();
    clickRow(popup, u"(Custom...)");
    EXPECT_FALSE(popup->IsVisible());
    EXPECT_EQ(DialogCalls::simple, c.simple);
    EXPECT_EQ(DialogCalls::builder, c.builder);
    // The click itself stores nothing; a confirmed dialog stores what it made.
    EXPECT_EQ(mru()->Count(), c.stored);
    // The recorded dialogs never call SetActive themselves, so an active filter here comes from
    // what the view does after a confirmed dialog.
    EXPECT_EQ(filter()->Active(), c.stored == 1);
  }
  // A handler that does the work itself stops both dialogs, and with no
  // dialog offered nothing is stored.
  DialogCalls::simple = DialogCalls::builder = 0;
  // The last case has left a stored filter behind. It is cleared so that the final count speaks
  // for the two calls below.
  mru()->Clear();
  view->OnFilterDialogShow = grid::TcxCustomGridTableView::TFilterDialogEvent::fromClosure(
      this, [](grid::TcxCustomGridTableView*, grid::TcxCustomGridTableItem*, bool& ADone) { ADone = true; });
  view->Filtering()->RunCustomizeDialog(text);
  view->OnFilterDialogShow = {};
  grid::cxGridSetFilterDialogLink({});
  view->Filtering()->RunCustomizeDialog(text);
  EXPECT_EQ(DialogCalls::simple + DialogCalls::builder, 0);
  EXPECT_EQ(mru()->Count(), 0);
}

// The list controls' dialogs, run modally by the grid units' own link and
// answered by the test from inside their modal loops.
class ScriptedGridFilterDialog : public lists::TcxFilterDialog {
  RTL_CLASS(ScriptedGridFilterDialog, lists::TcxFilterDialog)

 public:
  // A message number of its own, different from the one in BuilderAnswer, so that the two helpers
  // cannot take each other's step.
  static constexpr win::UINT WM_STEP = win::WM_USER + 91;
  using lists::TcxFilterDialog::TcxFilterDialog;
  // Static because the dialog is created through its class reference: the test has no instance to
  // give the answer to before the modal loop is already running.
  static inline std::function<void(lists::TcxFilterDialog*)> Answer;

 protected:
  void DoShow() override {
    lists::TcxFilterDialog::DoShow();
    // Posted and not sent, because DoShow runs before the modal loop. The message waits in the
    // queue and is handled once the loop runs, when buttons can be clicked and a modal result is
    // heeded.
    win::PostMessageW(Handle(), WM_STEP, 0, 0);
  }
  void Dispatch(void* message) override {
    auto& m = *static_cast<ui::TMessage*>(message);
    if (m.Msg != WM_STEP) return lists::TcxFilterDialog::Dispatch(message);
    // A step that arrives outside the modal loop, or after a result has been set, is dropped.
    if (!Modal() || ModalResult() != ui::mrNone) return;
    // Without an answer the dialog is aborted. Otherwise its modal loop would wait for input that
    // never comes, and the test would hang.
    if (!Answer) return SetModalResult(ui::mrAbort);
    // The answer is taken out and cleared before it runs, so it serves one dialog. A second dialog
    // opened from within it finds no answer and is aborted. The explicit null is needed because a
    // moved-from std::function has no specified state.
    auto answer = std::move(Answer);
    Answer = nullptr;
    answer(this);
  }
};

// Presses a button of the filter builder from inside its modal loop.
class BuilderAnswer : public ui::TForm {
 public:
  static constexpr win::UINT WM_STEP = win::WM_USER + 92;
  explicit BuilderAnswer(rtl::TComponent* AOwner) : ui::TForm(AOwner) {}
  // Set by the view's event when the builder is shown. The message goes to this separate form
  // because the builder's own class is not replaced, unlike that of the two-condition dialog.
  lists::TfmFilterControlDialog* dialog = nullptr;
  std::function<void(lists::TfmFilterControlDialog*)> answer;
  void Dispatch(void* message) override {
    auto& m = *static_cast<ui::TMessage*>(message);
    if (m.Msg != WM_STEP) return ui::TForm::Dispatch(message);
    // The pointer is tested first, since the message can arrive before any builder has been shown.
    // The other two conditions are the same as for the two-condition dialog.
    if (!dialog || !dialog->Modal() || dialog->ModalResult() != ui::mrNone) return;
    if (!answer) return dialog->SetModalResult(ui::mrAbort);
    auto step = std::move(answer);
    answer = nullptr;
    step(dialog);
  }
};

class FilteringDialogs : public Filtering {
 protected:
  void SetUp() override {
    Filtering::SetUp();
    // The units are started from the constants up to the filter control and stopped in exactly the
    // reverse order in TearDown. Each one is thus stopped while those started before it are still
    // running.
    editors::cxEditConstsUnitStart();
    editors::cxEditUtilsUnitStart();
    editors::cxEditUnitStart();
    editors::cxTextEditUnitStart();
    editors::cxMaskEditUnitStart();
    editors_ext::cxCheckBoxUnitStart();
    editors_ext::cxLabelUnitStart();
    lists::cxFilterControlUnitStart();
    // The class of the dialog is a global variable. The old value is kept so that TearDown can put
    // it back for other tests.
    previousClass = lists::cxFilterDialogClass;
    lists::cxFilterDialogClass = lists::TcxFilterDialogClass::of<ScriptedGridFilterDialog>();
    builder.reset(rtl::Create<BuilderAnswer>(nullptr));
    // The window is created now because the event below posts to its handle, and there has to be
    // one by then.
    builder->HandleNeeded();
    view->OnFilterControlDialogShow = rtl::TNotifyEvent::fromClosure(builder.get(), [this](rtl::TObject* Sender) {
      builder->dialog = dynamic_cast<lists::TfmFilterControlDialog*>(Sender);
      win::PostMessageW(builder->Handle(), BuilderAnswer::WM_STEP, 0, 0);
    });
  }
  void TearDown() override {
    // The event is cleared before the builder helper is destroyed, because its closure uses that
    // helper.
    view->OnFilterControlDialogShow = {};
    // An answer that was not used may hold references to local variables of the finished test, so
    // it is dropped here.
    ScriptedGridFilterDialog::Answer = nullptr;
    builder.reset();
    lists::cxFilterDialogClass = previousClass;
    // Handles what is still queued while the units are running. After this line they are stopped
    // one by one.
    Process();
    lists::cxFilterControlUnitStop();
    editors_ext::cxLabelUnitStop();
    editors_ext::cxCheckBoxUnitStop();
    editors::cxMaskEditUnitStop();
    editors::cxTextEditUnitStop();
    editors::cxEditUnitStop();
    editors::cxEditUtilsUnitStop();
    editors::cxEditConstsUnitStop();
    Filtering::TearDown();
  }
  // The filter as "item:operator:value" conditions joined by their lists.
  std::string describe() {
    std::string result;
    std::function<void(data::TcxCustomFilterCriteriaItem*)> walk = [&](data::TcxCustomFilterCriteriaItem* AItem) {
      // A list writes its operator and walks its children, a condition writes its operator number
      // and value followed by a space. One equality on c under an AND root gives "AND(0:c )", and
      // an empty OR root gives "OR()".
      if (AItem->GetIsItemList()) {
        auto* list = static_cast<data::TcxFilterCriteriaItemList*>(AItem);
        result += list->BoolOperatorKind() == data::TcxFilterBoolOperatorKind::fboOr ? "OR(" : "AND(";
        for (int i = 0; i < list->Count(); ++i) walk(list->Items(i));
        result += ")";
        return;
      }
      auto* c = static_cast<data::TcxFilterCriteriaItem*>(AItem);
      result += std::to_string(static_cast<int>(c->OperatorKind())) + ":" +
                rtl::StringToUtf8(rtl::VarToStr(c->Value())) + " ";
    };
    walk(filter()->Root());
    return result;
  }
  lists::TcxFilterDialogClass previousClass;
  Owned<BuilderAnswer> builder;
};

TEST_F(FilteringDialogs, CustomizeRunsTheListControlsDialogsAndKeepsWhatTheyConfirm) {
  // An item is offered to the builder when its editor filters (one without
  // an editor of its own is not, and the builder's apply drops its conditions).
  text->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
    return rtl::Create<editors::TcxTextEditProperties>(AOwner);
  });
  fill({u"a", u"b", u"c", u"d"});
  // The two-condition dialog for the item: what it confirms becomes the
  // active filter and a recent one; a cancel changes nothing.
  struct Case {
    const char* name;
    bool ok;
    int rowsAfter;
    int stored;
  } cases[] = {{"cancelled", false, 4, 0}, {"confirmed", true, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    filter()->Clear();
    mru()->Clear();
    bool shown = false;
    // The lambda holds references to locals of this loop pass. That works because
    // RunCustomizeDialog runs the dialog to its end before it returns.
    ScriptedGridFilterDialog::Answer = [&](lists::TcxFilterDialog* d) {
      shown = true;
      // The operator is looked up by its displayed text, so the test does not depend on its place
      // in the drop-down.
      for (int i = 0; i < d->cbOperator1->Properties()->Items()->Count(); ++i)
        if (d->cbOperator1->Properties()->Items()->Strings(i) ==
            editors::GetFilterControlOperatorText(editors::TcxFilterControlOperator::fcoEqual))
          d->cbOperator1->SetItemIndex(i);
      d->Edit1()->SetEditValue(rtl::Variant(rtl::String(u"c")));
      (c.ok ? d->btnOK : d->btnCancel)->Click();
    };
    view->Filtering()->RunCustomizeDialog(text);
    EXPECT_TRUE(shown);
    EXPECT_EQ(rows(), c.rowsAfter);
    EXPECT_EQ(mru()->Count(), c.stored);
    // The cancelled pass still enters the operator and the value, and so shows that Cancel
    // discards them: four rows, no stored filter and no active one.
    EXPECT_EQ(filter()->Active(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(describe(), "AND(" + std::to_string(static_cast<int>(Op::foEqual)) + ":c )");
    EXPECT_NE(text->DataBinding()->FilterCriteriaItem(), nullptr);
  }
  // Three conditions need the builder: its OK applies them through the
  // view's callbacks, which store the filter.
  filter()->BeginUpdate();
  filter()->Root()->Clear();
  filter()->Root()->SetBoolOperatorKind(data::TcxFilterBoolOperatorKind::fboOr);
  for (const char16_t* v : {u"a", u"b", u"d"})
    filter()->AddItem(nullptr, text, Op::foEqual, rtl::Variant(rtl::String(v)), v);
  // As the filter is inactive before the builder opens, the active filter below has to come from
  // its OK button.
  filter()->SetActive(false);
  filter()->EndUpdate();
  mru()->Clear();
  // Checks the precondition for this half. If three conditions no longer needed the builder, the
  // wrong dialog would open and find no answer.
  ASSERT_TRUE(lists::IsFilterControlDialogNeeded(filter()));
  bool builderShown = false;
  builder->answer = [&](lists::TfmFilterControlDialog* d) {
    builderShown = true;
    d->btOk->Click();
  };
  view->Filtering()->RunCustomizeDialog(text);
  EXPECT_TRUE(builderShown);
  // What the builder showed is what it applied.
  EXPECT_EQ(describe(), "OR(0:a 0:b 0:d )");
  EXPECT_TRUE(filter()->Active());
  // a, b and d are three of the four records, and just c is filtered out.
  EXPECT_EQ(rows(), 3);
  EXPECT_EQ(mru()->Count(), 1);
  EXPECT_FALSE(view->Filtering()->SynchronizeWithControlDialog());
}

// ---- the filter popup ----------------------------------------------------------------------------------------------

TEST_F(Filtering, WithoutChecksAClickAppliesAtOnceAndIsStored) {
  fill({u"a", u"b", u"c", u"b"});
  view->Filtering()->ItemPopup()->SetMultiSelect(false);
  FilterButtonCell button(text, ui::TRect{200, 0, 300, 20});
  grid::TcxGridFilterPopup* popup = button.Open();
  Process();
  ASSERT_TRUE(popup->IsVisible());
  EXPECT_FALSE(popup->ListBox()->ShowChecks());
  EXPECT_EQ(popup->Button()->Parent(), nullptr);
  // The entries are (All), (Custom...), a, b and c. The second b in the data adds none.
  EXPECT_EQ(popup->ListBox()->Items()->Count(), 5);
  clickRow(popup, u"b");
  EXPECT_FALSE(popup->IsVisible());
  EXPECT_EQ(rows(), 2);
  EXPECT_EQ(mru()->Count(), 1);
  EXPECT_EQ(mruValues(text), (std::vector<rtl::String>{u"b"}));
  // Reopened: the recent value on top, the applied entry selected.
  popup = button.Open();
  Process();
  // The recent b is at index 0, above (All), and b also stands among the data values. The selected
  // entry is compared by text, so either of the two would do.
  EXPECT_EQ(popup->ListBox()->Items()->Strings(0), u"b");
  EXPECT_EQ(popup->ListBox()->Items()->Strings(popup->ListBox()->ItemIndex()), u"b");
  clickRow(popup, u"(All)");
  EXPECT_EQ(rows(), 4);
  // Choosing (All) leaves no applied filter, so the stored one on b is offered again.
  EXPECT_EQ(mru()->VisibleCount(), 1);
}

TEST_F(Filtering, OnButtonModeAppliesExactlyTheCheckedValuesWhenPressed) {
  fill({u"a", u"b", u"c", u"d", u"b"});
  view->Filtering()->ItemPopup()->SetApplyMultiSelectChanges(grid::TcxGridItemFilterPopupApplyChangesMode::fpacOnButtonClick);
  FilterButtonCell button(text, ui::TRect{200, 0, 300, 20});
  grid::TcxGridFilterPopup* popup = button.Open();
  Process();
  ASSERT_TRUE(popup->ListBox()->ShowChecks());
  // This pointer is used again after the popup has been closed and reopened, so the button has to
  // live as long as the popup and not just for one showing.
  editors::TcxButton* apply = popup->Button();
  ASSERT_EQ(apply->Parent(), popup);
  EXPECT_EQ(apply->Caption(), u"Apply Filter");
  EXPECT_EQ(apply->Width(), popup->ListBox()->Width());
  EXPECT_EQ(apply->Top(), popup->ListBox()->Top() + popup->ListBox()->Height());
  // Nothing is checked yet, so there is nothing to apply. The first check enables the button.
  EXPECT_FALSE(apply->Enabled());
  // Checks alone change nothing; closing without the button forgets them.
  clickRow(popup, u"a");
  clickRow(popup, u"c");
  EXPECT_TRUE(popup->IsVisible());
  EXPECT_TRUE(apply->Enabled());
  EXPECT_EQ(rows(), 5);
  popup->CloseUp();
  EXPECT_TRUE(filter()->IsEmpty());
  EXPECT_EQ(mru()->Count(), 0);
  // Pressing the button applies exactly what is checked.
  popup = button.Open();
  Process();
  EXPECT_TRUE(checkedTexts(popup).empty());
  EXPECT_FALSE(apply->Enabled());
  clickRow(popup, u"b");
  clickRow(popup, u"d");
  // The second click on d takes its check away again, so b and a remain, in the order they were
  // checked.
  clickRow(popup, u"d");
  clickRow(popup, u"a");
  EXPECT_EQ(checkedTexts(popup), (std::vector<rtl::String>{u"b", u"a"}));
  const ui::TPoint p = apply->ClientToScreen(ui::TPoint{apply->Width() / 2, apply->Height() / 2});
  click(p);
  EXPECT_FALSE(popup->IsVisible());
  // b occurs in two records and a in one, which makes three rows.
  EXPECT_EQ(rows(), 3);
  EXPECT_EQ(mru()->Count(), 1);
  // Two OR-joined values open checked, nothing selected.
  popup = button.Open();
  Process();
  // The popup is filled from the filter here, and the order b, a comes back because the conditions
  // were written in the order of checking.
  EXPECT_EQ(checkedTexts(popup), (std::vector<rtl::String>{u"b", u"a"}));
  EXPECT_EQ(popup->ListBox()->ItemIndex(), -1);
  popup->CloseUp();
}

TEST_F(Filtering, ImmediateChecksApplyOnEachCheckAndAreStoredOnClosing) {
  fill({u"a", u"b", u"c"});
  FilterButtonCell button(text, ui::TRect{200, 0, 300, 20});
  grid::TcxGridFilterPopup* popup = button.Open();
  Process();
  EXPECT_EQ(popup->Button()->Parent(), nullptr);
  clickRow(popup, u"a");
  EXPECT_EQ(rows(), 1);
  clickRow(popup, u"c");
  EXPECT_EQ(rows(), 2);
  // Both checks have already filtered the rows, but neither is stored yet. Storing waits for the
  // popup to close, so a series of checks leaves one recent filter and not one for each step.
  EXPECT_EQ(mru()->Count(), 0);
  popup->CloseUp();
  EXPECT_EQ(mru()->Count(), 1);
  EXPECT_EQ(button.closed, 1);
}

TEST_F(Filtering, TheRecentFilterPopupListsTheOfferedFiltersAndAppliesOne) {
  fill({u"a", u"b", u"c"});
  for (const char16_t* v : {u"a", u"b", u"c"}) applyAndStore(v);
  FilterButtonCell owner(text, ui::TRect{0, 150, 300, 170});
  grid::TcxGridFilterMRUItemsPopup* popup = view->Controller()->FilterMRUItemsPopup();
  popup->SetOwner(&owner);
  popup->Popup();
  Process();
  // Three filters are stored and c, the last, is applied. This leaves b and a, newest first.
  ASSERT_EQ(popup->ListBox()->Items()->Count(), 2);
  EXPECT_EQ(popup->ListBox()->Items()->Strings(0), mru()->VisibleItems(0)->GetCaption());
  EXPECT_NE(popup->ListBox()->Items()->Strings(0).find(u"b"), rtl::String::npos);
  EXPECT_NE(popup->ListBox()->Items()->Strings(1).find(u"a"), rtl::String::npos);
  EXPECT_EQ(popup->GetTextOffsetHorz(), popup->ListBox()->ItemTextOffsetLeft);
  click(rowPoint(popup->ListBox(), 1));
  EXPECT_FALSE(popup->IsVisible());
  EXPECT_EQ(rows(), 1);
  // Row 0 is the one row left. Its RecordIndex leads to the stored record, whose position need not
  // be the same as the row's.
  EXPECT_EQ(dc()->GetDisplayText(dc()->GetRowInfo(0).RecordIndex, 0), u"a");
  // The popup belongs to the controller and outlives the local owner. A pointer left here would
  // dangle once this function returns.
  popup->SetOwner(nullptr);
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

// The popups as they look, their texts checked through the lists.
TEST_F(Filtering, GoldenTheDatePopupTheCheckedPopupAndTheRecentFilterPopup) {
  // With the native style off the popups are drawn in the chosen kind and not in the system's
  // theme, which could differ from one machine to the next.
  g->LookAndFeel()->SetNativeStyle(false);
  g->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfStandard);
  fill({u"Diesel", u"Petrol", u"Gas", u"Diesel"}, {D(2025, 12, 31), D(2024, 3, 5), D(2024, 3, 20), D(2024, 4, 2)});
  view->DateTimeHandling()->SetFilters({DTF::dtfRelativeDays, DTF::dtfMonths});
  testing_support::GoldenOptions o;
  o.channelTolerance = 48;
  o.maxDifferingPixels = 60;
  auto shot = [&](ui::TWinControl* APopup, const char* AName) {
    // The whole popup is marked for repainting and painted by Process() before the picture is
    // taken, so no stale part of an earlier state gets into the image.
    APopup->Invalidate();
    Process();
    EXPECT_GOLDEN(win::headless::Screenshot(APopup->Handle()), "grid", AName, o);
  };
  {
    SCOPED_TRACE("date popup");
    view->Filtering()->ItemPopup()->SetMultiSelect(false);
    FilterButtonCell button(date, ui::TRect{200, 0, 300, 20});
    grid::TcxGridFilterPopup* popup = button.Open();
    Process();
    rtl::TStrings* items = popup->ListBox()->Items();
    std::vector<rtl::String> texts;
    // The first nine entries end with the three months. Four dates follow, which makes thirteen:
    // index 9 is 5 March 2024 from record 1, index 12 is 31 December 2025 from record 0.
    for (int i = 0; i < 9; ++i) texts.push_back(items->Strings(i));
    EXPECT_EQ(texts, (std::vector<rtl::String>{u"(All)", u"(Custom...)", u"Yesterday", u"Today", u"Tomorrow", u"",
                                               u"March 2024", u"April 2024", u"December 2025"}));
    // Then the four values in date order.
    ASSERT_EQ(items->Count(), 13);
    EXPECT_EQ(items->Strings(9), dc()->GetDisplayText(1, 1));
    EXPECT_EQ(items->Strings(12), dc()->GetDisplayText(0, 1));
    shot(popup, "filter_popup_dates");
    popup->CloseUp();
    // Checks are switched on again because the next block needs them and works on the same view.
    view->Filtering()->ItemPopup()->SetMultiSelect(true);
  }
  {
    SCOPED_TRACE("checked popup");
    view->Filtering()->ItemPopup()->SetApplyMultiSelectChanges(
        grid::TcxGridItemFilterPopupApplyChangesMode::fpacOnButtonClick);
    FilterButtonCell button(text, ui::TRect{200, 0, 300, 20});
    grid::TcxGridFilterPopup* popup = button.Open();
    Process();
    clickRow(popup, u"Gas");
    clickRow(popup, u"Petrol");
    EXPECT_EQ(checkedTexts(popup), (std::vector<rtl::String>{u"Gas", u"Petrol"}));
    EXPECT_TRUE(popup->Button()->Enabled());
    EXPECT_EQ(popup->Button()->Caption(), u"Apply Filter");
    // After the clicks the pointer still rests on a row. It is moved off the list so that no row
    // is drawn as the one under the mouse.
    win::headless::MouseMove(0, 400);
    Process();
    shot(popup, "filter_popup_checked");
    const ui::TPoint p = popup->Button()->ClientToScreen(ui::TPoint{10, 5});
    click(p);
    EXPECT_EQ(rows(), 2);
  }
  {
    SCOPED_TRACE("recent filters");
    // The filter on Gas and Petrol was stored by the button in the block above. Applying another
    // one makes it the single filter on offer, so this block depends on the one before it.
    applyAndStore(u"Diesel");
    FilterButtonCell owner(text, ui::TRect{0, 150, 300, 170});
    grid::TcxGridFilterMRUItemsPopup* popup = view->Controller()->FilterMRUItemsPopup();
    popup->SetOwner(&owner);
    popup->Popup();
    Process();
    ASSERT_EQ(popup->ListBox()->Items()->Count(), 1);
    EXPECT_EQ(popup->ListBox()->Items()->Strings(0), mru()->VisibleItems(0)->GetCaption());
    EXPECT_NE(popup->ListBox()->Items()->Strings(0).find(u"Gas"), rtl::String::npos);
    EXPECT_NE(popup->ListBox()->Items()->Strings(0).find(u"Petrol"), rtl::String::npos);
    win::headless::MouseMove(0, 400);
    Process();
    shot(popup, "filter_mru_popup");
    popup->CloseUp();
    // The owner is local to this block, so the popup has to let go of it before the block ends.
    popup->SetOwner(nullptr);
  }
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

TEST_F(Filtering, BothPopupsKeepTheirSizeFromOneShowingToTheNext) {
  fill({u"Diesel", u"Petrol", u"Gas", u"Diesel"});
  applyAndStore(u"Gas");
  applyAndStore(u"Petrol");
  view->Filtering()->ItemPopup()->SetApplyMultiSelectChanges(
      grid::TcxGridItemFilterPopupApplyChangesMode::fpacOnButtonClick);
  FilterButtonCell button(text, ui::TRect{200, 0, 300, 20});
  grid::TcxGridFilterMRUItemsPopup* recent = view->Controller()->FilterMRUItemsPopup();
  std::vector<ui::TRect> filterBounds, recentBounds;
  // The two popups take turns three times. A size that grew with each showing, for example by the
  // height of the button, would differ from the first one in the second or third pass.
  for (int i = 0; i < 3; ++i) {
    grid::TcxGridFilterPopup* popup = button.Open();
    Process();
    filterBounds.push_back(popup->BoundsRect());
    // The list ends exactly where the button begins, with no gap or overlap, on each showing.
    EXPECT_EQ(popup->ListBox()->Top(), popup->Button()->Top() - popup->ListBox()->Height());
    popup->CloseUp();
    recent->SetOwner(&button);
    recent->Popup();
    Process();
    recentBounds.push_back(recent->BoundsRect());
    recent->CloseUp();
  }
  recent->SetOwner(nullptr);
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(filterBounds[i], filterBounds[0]) << i;
    EXPECT_EQ(recentBounds[i], recentBounds[0]) << i;
  }
}

// A list of thousands of values is not measured text by text: the popup
// must still be as wide as its widest text, wherever that text lies in the
// list and whatever its script, and never narrower.
TEST_F(Filtering, ALongListIsAsWideAsItsWidestTextWhereverItLies) {
  struct Case {
    const char* name;
    rtl::String widest;
    bool sameWidths;  // every text as wide by its letters (digits): only never narrower
  } const cases[] = {
      {"latin", u"WWWWWWWWWWWW", false},
      {"cyrillic", u"\u0428\u0428\u0428\u0428\u0428\u0428\u0428\u0428\u0428\u0428", false},
      {"ideographs", u"\u4e2d\u6587\u4e2d\u6587\u4e2d\u6587\u4e2d\u6587\u4e2d\u6587", false},
      {"digits", u"", true},
  };
  FilterButtonCell button(text, ui::TRect{200, 0, 300, 20});
  view->Filtering()->ItemPopup()->SetMultiSelect(false);
  // Returns the width the list box takes for the given texts. The popup is closed before
  // returning, so the next call opens it anew and measures its own data.
  auto openWidth = [&](const std::vector<rtl::String>& ATexts) {
    fill(ATexts);
    grid::TcxGridFilterPopup* popup = button.Open();
    Process();
    const int width = popup->ListBox()->Width();
    popup->CloseUp();
    Process();
    return width;
  };
  for (const Case& c : cases) {
    // Many narrow texts with more letters than the widest, and the widest
    // far down the list.
    std::vector<rtl::String> many;
    // Each text has twenty narrow letters and six digits, 26 characters, against twelve in the
    // widest Latin text. Choosing the candidate by length alone would thus pick the wrong one.
    for (int i = 0; i < 6000; ++i) {
      const rtl::String number = rtl::IntToStr(100000 + i);
      many.push_back(c.sameWidths ? number : u"llllllllllllllllllll" + number);
    }
    // At index 5000 of 6001 the widest text lies far beyond the first page, so looking at the
    // start of the list would miss it.
    if (!c.sameWidths) many.insert(many.begin() + 5000, c.widest);
    // The same widest text among few, each measured.
    std::vector<rtl::String> few(many.begin(), many.begin() + 40);
    // The first forty do not contain the widest text, so it is added here. In the digits case all
    // texts have six digits and none is inserted.
    if (!c.sameWidths) few.push_back(c.widest);
    const int fewWidth = openWidth(few);
    const int manyWidth = openWidth(many);
    if (c.sameWidths) {
      // Digits can differ slightly in width, so the long list may hold a text a little wider than
      // the first forty. Two pixels more are allowed, but a narrower list would cut a text off.
      EXPECT_GE(manyWidth, fewWidth) << c.name;
      EXPECT_LE(manyWidth, fewWidth + 2) << c.name;
    } else {
      EXPECT_EQ(manyWidth, fewWidth) << c.name;
    }
  }
}

}  // namespace
}  // namespace grid_test
