// The month calendar: defaults, the 6 x 7 grid, ranges, keys and wheel per
// level, the arrow repeat, buttons, the modern animation frames and the
// month list.
#include <gtest/gtest.h>

#include <vector>

#include "lib/core/cxDateTexts.h"
#include "lib/editors_ext/cxCalendar.h"
#include "lib/lookandfeel/cxLookAndFeelPainters_classic.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/dxFading.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/formatsettings.h"
#include "platform/theme/theme.h"
#include "platform/win/constants.h"
#include "tests/editors_ext/ext_editors_fixture.h"

namespace editors_ext::testing {
namespace {

using Arrow = TcxCalendarArrow;
using Level = TcxCalendarModernDateViewStyle;
using Reason = editors::TcxEditCloseUpReason;

// Builds a midnight TDateTime, so the expected values in the tables below are whole numbers and
// can be compared exactly or shifted by adding days.
TDateTime CalDate(int y, int m, int d) { return rtl::EncodeDate(y, m, d); }

// A calendar that says it lives in a drop-down and records how it was closed.
class TCalendarInPopup : public TcxCalendar {
  RTL_CLASS(TCalendarInPopup, TcxCalendar)

 public:
  using TcxCalendar::TcxCalendar;
  // The calendars in these tests are children of the form and not of a real drop-down, so this
  // answer alone is what makes one behave as a popup.
  bool IsPopup() override { return true; }
  // The base runs first and the reason is appended afterwards, so Reasons lists the closings in
  // the order they happened, and a test can tell a choice (crEnter) from a cancel (crCancel).
  void HidePopup(rtl::TObject* Sender, Reason AReason) override {
    TcxCalendar::HidePopup(Sender, AReason);
    Reasons.push_back(AReason);
  }
  // Has the signature of a notify event, so tests bind it to OnDateTimeChanged on the calendar
  // itself and count the reports. In this class the name also hides the calendar's own Changed()
  // without arguments, which the month list test calls on a plain TcxCalendar.
  void Changed(rtl::TObject*) { ++ChangedCount; }
  std::vector<Reason> Reasons;
  int ChangedCount = 0;
};

class CalendarTest : public ExtControlTest {
 protected:
  // The week start is pinned to Sunday because the column numbers, the Home and End targets and
  // the cell indexes in the tests all assume it. The base fixture goes first, since the calendars
  // need its form.
  void SetUp() override {
    ExtControlTest::SetUp();
    core::dxSetAssignedStartOfWeek(core::dSunday);
  }
  // The assigned week start and the classic default are global settings, not properties of a
  // calendar. They are put back here and not at the end of a test, so an assertion that returns
  // early can't leak them into the next one.
  void TearDown() override {
    core::dxResetAssignedStartOfWeek();
    cxCalendarUseClassicViewAsDefault = false;
    ExtControlTest::TearDown();
  }
  // Creates a calendar or a subclass of it, owned by the form, so a test need not free it. The
  // font is fixed because the cells, and with them the control's size, are measured from it. The
  // handle is made and Process() run before returning, so callers can read bounds at once. Each
  // calendar lands at 10, 10; a second one in the same test covers the first.
  template <class T = TcxCalendar>
  T* Calendar(TcxCalendarView AView) {
    T* c = rtl::Create<T>(form());
    c->SetView(AView);
    c->Font()->SetName(u"DejaVu Sans");
    c->Font()->SetSize(8);
    c->SetParent(form());
    c->SetLeft(10);
    c->SetTop(10);
    c->HandleNeeded();
    Process();
    return c;
  }
  // The cast is unchecked and holds only while the calendar's real view is modern. Call it again
  // after a view change instead of keeping the pointer, since changing the view replaces the view
  // info that it reaches through.
  static TcxCalendarModernDateViewInfo* Modern(TcxCustomCalendar* c) {
    return static_cast<TcxCalendarModernViewInfo*>(c->ViewInfo())->ModernDateView();
  }
  // The counterpart for the classic view, with the same precondition: on a modern calendar both
  // static casts would yield a pointer of the wrong type without any error.
  static TcxCalendarClassicDateHeadersViewInfo* ClassicHeaders(TcxCustomCalendar* c) {
    return static_cast<TcxCalendarClassicDateHeadersViewInfo*>(c->ViewInfo()->DateViewInfo()->Headers());
  }
  // Halves with integer division, so edges 10 and 21 give 15. The result stays in the rectangle's
  // own coordinates, which for cell and header bounds are the ones the mouse helpers expect.
  static ui::TPoint Center(const TRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
};

TEST_F(CalendarTest, NewCalendarDefaultsAndItsFixedSize) {
  TcxCalendar* c = Calendar(TcxCalendarView::cavDefault);
  EXPECT_TRUE(c->Animation());
  EXPECT_TRUE(c->ArrowsForYear());
  EXPECT_EQ(c->CalendarButtons(), (TDateButtons{TDateButton::btnClear, TDateButton::btnToday}));
  EXPECT_TRUE(c->Flat());
  EXPECT_EQ(c->Kind(), TcxCalendarKind::ckDate);
  // Both limits at 0 are equal, and equal limits count as no range;
  // MinMaxDatesAndShowOnlyValidDates relies on this default.
  EXPECT_EQ(c->MinDate(), 0);
  EXPECT_EQ(c->MaxDate(), 0);
  EXPECT_FALSE(c->ShowOnlyValidDates());
  EXPECT_FALSE(c->ShowToday());
  EXPECT_FALSE(c->WeekNumbers());
  EXPECT_TRUE(c->YearsInMonthList());
  EXPECT_EQ(c->TimeFormat(), TcxTimeEditTimeFormat::tfHourMinSec);
  // The test clock's today: 2026-01-01, shown month January.
  EXPECT_EQ(c->SelectDate(), CalDate(2026, 1, 1));
  EXPECT_EQ(c->FirstDate(), CalDate(2026, 1, 1));
  EXPECT_EQ(c->RealView(), TcxCalendarView::cavModern);
  EXPECT_TRUE(c->Keys().contains(lookandfeel::TcxKey::kTab));
  // Visible buttons: Today and Clear, captions from the editors' texts.
  TcxCalendarButtonsViewInfo* b = c->ViewInfo()->ButtonsViewInfo();
  EXPECT_TRUE(b->Button(TDateButton::btnToday)->Button()->Visible());
  EXPECT_TRUE(b->Button(TDateButton::btnClear)->Button()->Visible());
  // A hidden button still exists in the view info: Button() returns an object for Now and OK as
  // well, so it can be asked for its state or pressed from code even when the user can't see it.
  EXPECT_FALSE(b->Button(TDateButton::btnNow)->Button()->Visible());
  EXPECT_FALSE(b->Button(TDateButton::btnOk)->Button()->Visible());
  EXPECT_EQ(b->Button(TDateButton::btnToday)->Button()->Caption(), u"Today");
  EXPECT_EQ(b->Button(TDateButton::btnClear)->Button()->Caption(), u"Clear");
  // The control keeps the size its view needs.
  const ui::TSize size = c->ViewInfo()->Size();
  ASSERT_GT(size.cx, 100);
  EXPECT_EQ(c->Width(), size.cx);
  // The size asked for is wrong in both directions, too narrow and too high, so the two checks
  // below show that width and height are each forced back to the view's size.
  c->SetBounds(10, 10, 30, 500);
  EXPECT_EQ(c->Width(), size.cx);
  EXPECT_EQ(c->Height(), size.cy);
  // The view it already resolves to rebuilds nothing; another one does.
  const int rebuilt = c->ViewRecreateCount();
  c->SetView(TcxCalendarView::cavModern);
  EXPECT_EQ(c->ViewRecreateCount(), rebuilt);
  // The counter is compared with the value taken before, so exactly one rebuild is demanded.
  // Pointers taken from the old view info, such as b above, must not be used after this line.
  c->SetView(TcxCalendarView::cavClassic);
  EXPECT_EQ(c->ViewRecreateCount(), rebuilt + 1);
  EXPECT_NE(dynamic_cast<TcxCalendarClassicViewInfo*>(c->ViewInfo()), nullptr);
  // The classic default switch.
  cxCalendarUseClassicViewAsDefault = true;
  // A fresh calendar is needed because c has been given an explicit view by now, and the global
  // switch matters only to one that asks for the default.
  TcxCalendar* d = Calendar(TcxCalendarView::cavDefault);
  EXPECT_EQ(d->RealView(), TcxCalendarView::cavClassic);
}

// Months of 2026 starting on each weekday (weeks start on Sunday): the first
// cell, and where the 1st lies; a month starting on Sunday gets a whole row
// of the previous month first.
TEST_F(CalendarTest, GridForMonthsStartingOnEachWeekday) {
  // The column and row say where the 1st lies, and its cell index is column + 7 * row. February 1,
  // 2026 is a Sunday, so it moves to column 0 of row 1, cell 7, after January 25 to 31. January 1
  // is a Thursday: column 4 of row 0, with December 28 in cell 0.
  struct Case {
    int month;
    TDateTime firstCell;
    int column, row;
  } const cases[] = {
      {2, CalDate(2026, 1, 25), 0, 1}, {6, CalDate(2026, 5, 31), 1, 0}, {9, CalDate(2026, 8, 30), 2, 0},
      {4, CalDate(2026, 3, 29), 3, 0}, {1, CalDate(2025, 12, 28), 4, 0}, {5, CalDate(2026, 4, 26), 5, 0},
      {8, CalDate(2026, 7, 26), 6, 0},
  };
  for (TcxCalendarView view : {TcxCalendarView::cavClassic, TcxCalendarView::cavModern}) {
    TcxCalendar* c = Calendar(view);
    c->SetAnimation(false);
    for (const Case& k : cases) {
      SCOPED_TRACE(k.month);
      // Passes the 17th on purpose: the page's first date must be brought back to the 1st whatever
      // day of the month is given.
      c->SetFirstDate(CalDate(2026, k.month, 17));
      EXPECT_EQ(c->FirstDate(), CalDate(2026, k.month, 1));
      EXPECT_EQ(c->GetDateFromCell(0, 0), k.firstCell);
      EXPECT_EQ(c->GetRealFirstDate(), k.firstCell);
      // The grid has 6 * 7 = 42 cells, so the last date is 41 days after the first. For February
      // 2026 that is January 25 + 41 = March 7.
      EXPECT_EQ(c->GetRealLastDate(), k.firstCell + 41);
      EXPECT_EQ(c->GetDateFromCell(k.column, k.row), CalDate(2026, k.month, 1));
      // The view's cells hold the same dates and texts; days of other months are disabled.
      TcxCalendarDateTableViewInfo* t = c->ViewInfo()->DateViewInfo()->MonthTable();
      ASSERT_EQ(t->CellCount(), 42);
      // The table numbers its cells row by row. August 1 in column 6 of row 0 is cell 6; February
      // 1 in column 0 of row 1 is cell 7.
      auto* first = t->Cell(k.column + 7 * k.row);
      EXPECT_EQ(first->Value(), CalDate(2026, k.month, 1));
      EXPECT_EQ(first->Text(), u"1");
      EXPECT_TRUE(first->IsEnabled());
      EXPECT_EQ(t->Cell(0)->Value(), k.firstCell);
      // Cell 0 can be expected disabled in each case because the 1st never lies there: its index
      // runs from 1 to 7, so at least one day of the previous month comes before it.
      EXPECT_FALSE(t->Cell(0)->IsEnabled());
      EXPECT_EQ(t->Cell(41)->Value(), k.firstCell + 41);
      EXPECT_EQ(t->Cell(41)->Text(), rtl::IntToStr(rtl::DayOf(k.firstCell + 41)));
    }
  }
}

// Every month of years 100..9999, weeks starting on Sunday and on Monday:
// the grid starts on the week's first day, holds the whole month with the
// 1st in its first eight cells, and runs on day by day.
TEST_F(CalendarTest, GridOverAllYearsAgreesWithDateArithmetic) {
  Owned<TcxCalendar> c(rtl::Create<TcxCalendar>(nullptr));  // no window: no layout work
  // One calendar serves both week starts. The setting is changed after the calendar was created,
  // so the grid has to follow the current value and not one remembered from construction.
  for (core::TDay start : {core::dSunday, core::dMonday}) {
    core::dxSetAssignedStartOfWeek(start);
    int failures = 0;
    // The limit is tested only between years, so a broken year still reports each of its twelve
    // months; a run can end with up to 4 + 12 = 16 messages per week start instead of flooding the
    // log.
    for (int y = 100; y <= 9999 && failures < 5; ++y)
      for (int m = 1; m <= 12; ++m) {
        const TDateTime first = rtl::EncodeDate(y, m, 1);
        c->SetFirstDate(first + 14);
        const TDateTime cell0 = c->GetDateFromCell(0, 0);
        // Counts the days of the previous month shown before the 1st. It must be 1 to 7, where 7
        // is the full extra row of a month that begins on the week's first day.
        const int index = static_cast<int>(first - cell0);
        const int startDow = rtl::DayOfWeek(cell0) - 1;  // 0 = Sunday
        // The month that starts at the smallest date has no earlier days to fill its first row.
        // For it the weekday and last date are compared with themselves, which is true by
        // construction, and an index of 0 is allowed; the other conditions still apply.
        const bool atMin = first == rtl::MinDateTime;
        // All conditions are joined into one flag, so a month gives one message at most. Two spot
        // cells stand for the run of days: column 6 of row 5 is 5 * 7 + 6 = 41, and column 3 of
        // row 2 is 2 * 7 + 3 = 17. The last condition makes sure the final day of the month still
        // fits into the grid.
        const bool ok = c->FirstDate() == first && startDow == (atMin ? startDow : static_cast<int>(start)) &&
                        index >= 0 && index <= 7 && (index >= 1 || atMin) &&
                        c->GetDateFromCell(6, 5) == cell0 + 41 && c->GetDateFromCell(3, 2) == cell0 + 17 &&
                        c->GetRealLastDate() == (atMin ? c->GetRealLastDate() : cell0 + 41) &&
                        cell0 + 41 >= rtl::EncodeDate(y, m, static_cast<rtl::Word>(rtl::DaysInAMonth(y, m)));
        if (!ok) {
          ++failures;
          ADD_FAILURE() << "year " << y << " month " << m << " start " << static_cast<int>(start);
        }
      }
  }
}

TEST_F(CalendarTest, MinMaxDatesAndShowOnlyValidDates) {
  TcxCalendar* c = Calendar(TcxCalendarView::cavClassic);
  // Equal bounds (both 0 by default) mean no range even with the switch on.
  c->SetShowOnlyValidDates(true);
  // The switch itself is on, but IsShowOnlyValidDates() answers whether a range is really in
  // force, and that needs two different limits.
  EXPECT_FALSE(c->IsShowOnlyValidDates());
  EXPECT_TRUE(c->CanShowDate(CalDate(1500, 1, 1)));
  // Between these two calls the minimum lies above the maximum, which is still 0. Nothing is
  // checked until both are set.
  c->SetMinDate(CalDate(2026, 3, 10));
  c->SetMaxDate(CalDate(2026, 6, 20));
  EXPECT_TRUE(c->IsShowOnlyValidDates());
  // Each answer is about overlap at its own unit. March 9 is one day too early, yet its month
  // holds valid days, so month and year are true. February 28 shares only the year with the range,
  // and December 31, 2025 shares nothing.
  struct Case {
    TDateTime date;
    bool day, month, year;
  } const cases[] = {
      {CalDate(2026, 3, 9), false, true, true},    {CalDate(2026, 3, 10), true, true, true},
      {CalDate(2026, 6, 20), true, true, true},    {CalDate(2026, 6, 21), false, true, true},
      {CalDate(2026, 2, 28), false, false, true},  {CalDate(2026, 7, 1), false, false, true},
      {CalDate(2025, 12, 31), false, false, false}, {CalDate(2027, 1, 1), false, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.date);
    EXPECT_EQ(c->CanShowDate(k.date), k.day);
    EXPECT_EQ(c->CanShowMonth(k.date), k.month);
    EXPECT_EQ(c->CanShowYear(k.date), k.year);
  }
  // An unshowable date is not selected; a showable one moves the page.
  c->SetSelectDate(CalDate(2026, 3, 9));
  // The selection is still the test clock's today, which is itself outside the range: setting
  // limits doesn't move a date that was selected earlier, and a refused date leaves it as it was.
  EXPECT_EQ(c->SelectDate(), CalDate(2026, 1, 1));
  c->SetSelectDate(CalDate(2026, 4, 2));
  EXPECT_EQ(c->SelectDate(), CalDate(2026, 4, 2));
  EXPECT_EQ(c->FirstDate(), CalDate(2026, 4, 1));
  // Steps: a year wholly outside is ignored, other steps are clamped.
  c->DoStep(Arrow::caNextYear);
  EXPECT_EQ(c->FirstDate(), CalDate(2026, 4, 1));
  // Three steps from April go to May, to June, and then towards July. July 1 is past the maximum
  // of June 20, so the third step ends in June.
  c->DoStep(Arrow::caNextMonth);
  c->DoStep(Arrow::caNextMonth);
  c->DoStep(Arrow::caNextMonth);
  EXPECT_EQ(c->FirstDate(), CalDate(2026, 6, 1));
  // The Today button is disabled while today (2026-01-01) cannot be shown.
  EXPECT_FALSE(c->ViewInfo()->ButtonsViewInfo()->Button(TDateButton::btnToday)->Button()->Enabled());
  EXPECT_TRUE(c->ViewInfo()->ButtonsViewInfo()->Button(TDateButton::btnClear)->Button()->Enabled());
  // Cells outside the range are left blank: the pixel under the 21st is the background.
  c->SetFocus();
  Process();
  TcxCalendarDateTableViewInfo* t = c->ViewInfo()->DateViewInfo()->MonthTable();
  TcxCalendarDateCellViewInfo* inside = nullptr;
  TcxCalendarDateCellViewInfo* outside = nullptr;
  // Looks the two days up by value, so the check doesn't depend on the layout. May 31 is cell 0 of
  // this page, which puts June 19 in cell 19 and June 23 in cell 23.
  for (int i = 0; i < t->CellCount(); ++i) {
    if (t->Cell(i)->Value() == CalDate(2026, 6, 19)) inside = t->Cell(i);
    if (t->Cell(i)->Value() == CalDate(2026, 6, 23)) outside = t->Cell(i);
  }
  ASSERT_TRUE(inside && outside);
  c->Invalidate();
  Process();
  gdi::ImageBGRA shot = win::headless::Screenshot(c->Handle());
  // Counts dark pixels, those whose three colour bytes add up to less than 300 of 765. The sum
  // makes the order of the channels irrelevant, and smoothed glyph edges that are still pale
  // aren't counted.
  auto inkIn = [&](const TRect& r) {
    int dark = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const auto p = shot.at(x, y);
        if ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF) < 300) ++dark;
      }
    return dark;
  };
  // The valid day is searched only in its text rectangle, so a border can't pass for a number. The
  // day out of range is searched over its full bounds, so nothing dark may be drawn anywhere in
  // it.
  EXPECT_GT(inkIn(inside->TextRect()), 3);
  EXPECT_EQ(inkIn(outside->Bounds()), 0);
}

// One key press and the selection it must leave behind. The start date belongs to the loop that
// runs the cases, which restores it each time, so the entries don't build on one another and can
// be reordered.
struct CalendarKeyCase {
  rtl::Word key;
  ui::TShiftState shift;
  TDateTime expected;
};

TEST_F(CalendarTest, KeysMoveTheSelectionPerLevel) {
  const ui::TShiftState none{}, ctrl{ui::ssCtrl}, alt{ui::ssAlt};
  // Month level (classic and modern alike) from Wednesday 2026-03-18.
  const CalendarKeyCase days[] = {
      {win::VK_LEFT, none, CalDate(2026, 3, 17)},   {win::VK_RIGHT, none, CalDate(2026, 3, 19)},
      {win::VK_UP, none, CalDate(2026, 3, 11)},     {win::VK_DOWN, none, CalDate(2026, 3, 25)},
      {win::VK_UP, alt, CalDate(2026, 3, 18)},      {win::VK_HOME, none, CalDate(2026, 3, 15)},
      {win::VK_HOME, ctrl, CalDate(2026, 3, 1)},    {win::VK_END, none, CalDate(2026, 3, 21)},
      {win::VK_END, ctrl, CalDate(2026, 3, 31)},    {win::VK_PRIOR, none, CalDate(2026, 2, 18)},
      {win::VK_NEXT, none, CalDate(2026, 4, 18)},
  };
  // March 18 lies in the week from Sunday 15 to Saturday 21, which gives the targets of Home and
  // End; with Ctrl they go to the ends of the month. Alt+Up expects the start date, so that
  // combination must not be taken for a plain Up.
  for (TcxCalendarView view : {TcxCalendarView::cavClassic, TcxCalendarView::cavModern}) {
    TcxCalendar* c = Calendar(view);
    c->SetAnimation(false);
    for (const CalendarKeyCase& k : days) {
      SCOPED_TRACE(k.key);
      c->SetSelectDate(CalDate(2026, 3, 18));
      c->Controller()->KeyDown(k.key, k.shift);
      EXPECT_EQ(c->SelectDate(), k.expected);
      // The page has to follow the selection: Page Down selects April 18, and setting the day to 1
      // gives April 1 as the expected first date.
      EXPECT_EQ(c->FirstDate(), dxChangeDay(1, k.expected));
    }
  }
  // Year, decade and century levels from 2026-06-15.
  struct LevelCase {
    // Above the month level the cells stand four to a row, so Up and Down move by four units: June
    // goes to February or October, 2026 to 2022 or 2030, and at the century level 40 years to 1986
    // or 2066.
    Level level;
    // Must list exactly ten keys. Missing entries would be filled with zeros and run as presses of
    // key 0 that expect date 0.
    CalendarKeyCase keys[10];
  } const levels[] = {
      {Level::cvdsYear,
       {{win::VK_LEFT, none, CalDate(2026, 5, 15)}, {win::VK_RIGHT, none, CalDate(2026, 7, 15)},
        {win::VK_UP, none, CalDate(2026, 2, 15)}, {win::VK_DOWN, none, CalDate(2026, 10, 15)},
        {win::VK_HOME, none, CalDate(2026, 5, 15)}, {win::VK_HOME, ctrl, CalDate(2026, 1, 15)},
        {win::VK_END, none, CalDate(2026, 8, 15)}, {win::VK_END, ctrl, CalDate(2026, 12, 15)},
        {win::VK_PRIOR, none, CalDate(2025, 6, 15)}, {win::VK_NEXT, none, CalDate(2027, 6, 15)}}},
      {Level::cvdsDecade,
       {{win::VK_LEFT, none, CalDate(2025, 6, 15)}, {win::VK_RIGHT, none, CalDate(2027, 6, 15)},
        {win::VK_UP, none, CalDate(2022, 6, 15)}, {win::VK_DOWN, none, CalDate(2030, 6, 15)},
        {win::VK_HOME, none, CalDate(2023, 6, 15)}, {win::VK_HOME, ctrl, CalDate(2020, 6, 15)},
        {win::VK_END, none, CalDate(2026, 6, 15)}, {win::VK_END, ctrl, CalDate(2029, 6, 15)},
        {win::VK_PRIOR, none, CalDate(2016, 6, 15)}, {win::VK_NEXT, none, CalDate(2036, 6, 15)}}},
      {Level::cvdsCentury,
       {{win::VK_LEFT, none, CalDate(2016, 6, 15)}, {win::VK_RIGHT, none, CalDate(2036, 6, 15)},
        {win::VK_UP, none, CalDate(1986, 6, 15)}, {win::VK_DOWN, none, CalDate(2066, 6, 15)},
        {win::VK_HOME, none, CalDate(1996, 6, 15)}, {win::VK_HOME, ctrl, CalDate(2006, 6, 15)},
        {win::VK_END, none, CalDate(2026, 6, 15)}, {win::VK_END, ctrl, CalDate(2096, 6, 15)},
        {win::VK_PRIOR, none, CalDate(1926, 6, 15)}, {win::VK_NEXT, none, CalDate(2126, 6, 15)}}},
  };
  TcxCalendar* c = Calendar(TcxCalendarView::cavModern);
  c->SetAnimation(false);
  // Home and End use the row as drawn, including the neighbour cell. The decade table begins with
  // 2019, so 2026 is the last cell of the row 2023 to 2026: Home gives 2023 and End stays. With
  // Ctrl the neighbours are left out, hence 2020 and 2029. Page keys move by a whole table: 1, 10
  // or 100 years.
  for (const LevelCase& l : levels) {
    for (const CalendarKeyCase& k : l.keys) {
      SCOPED_TRACE(::testing::Message() << static_cast<int>(l.level) << " key " << k.key);
      // Returning to the month level first gives each case the same starting state, whatever level
      // and date the previous key left behind.
      Modern(c)->ChangeViewStyle(Level::cvdsMonth, false);
      c->SetSelectDate(CalDate(2026, 6, 15));
      Modern(c)->ChangeViewStyle(l.level, false);
      c->Controller()->KeyDown(k.key, k.shift);
      EXPECT_EQ(c->SelectDate(), k.expected);
      EXPECT_EQ(Modern(c)->ViewStyle(), l.level);
    }
  }
  // A real key press reaches the controller.
  Modern(c)->ChangeViewStyle(Level::cvdsMonth, false);
  c->SetSelectDate(CalDate(2026, 3, 18));
  // The cases above call the controller directly and need no focus. A simulated key press goes to
  // the focused window, so the calendar has to get the focus first.
  Focus(c);
  Key(win::VK_RIGHT);
  EXPECT_EQ(c->SelectDate(), CalDate(2026, 3, 19));
}

TEST_F(CalendarTest, ModernLevelsEnterAndEscapeInAPopup) {
  auto* c = Calendar<TCalendarInPopup>(TcxCalendarView::cavModern);
  c->SetAnimation(false);
  int fired = 0;
  c->OnDateTimeChanged = rtl::TNotifyEvent::bind<&TCalendarInPopup::Changed>(c);
  c->SetSelectDate(CalDate(2026, 3, 18));
  const ui::TShiftState ctrl{ui::ssCtrl};
  // Ctrl+Down at the month level does nothing; Ctrl+Up stops at the century.
  c->Controller()->KeyDown(win::VK_DOWN, ctrl);
  EXPECT_EQ(Modern(c)->ViewStyle(), Level::cvdsMonth);
  // Four presses for three levels: the last entry repeats the century, which shows that one more
  // Ctrl+Up neither wraps round nor changes the title.
  const Level expected[] = {Level::cvdsYear, Level::cvdsDecade, Level::cvdsCentury, Level::cvdsCentury};
  const char16_t* titles[] = {u"2026", u"2020-2029", u"2000-2099", u"2000-2099"};
  for (int i = 0; i < 4; ++i) {
    c->Controller()->KeyDown(win::VK_UP, ctrl);
    EXPECT_EQ(Modern(c)->ViewStyle(), expected[i]);
    EXPECT_EQ(Modern(c)->ModernHeaders()->MonthHeader()->TextCell()->Text(), titles[i]);
  }
  // Decade table of the century level: 12 cells, the first and last disabled.
  TcxCalendarDateTableViewInfo* centuries = Modern(c)->CurrentTable();
  // Ten decades of the century plus a neighbour at each end. Cell 0 is the 1990s and cell 11 the
  // 2100s, both outside the title's range and therefore disabled. Cell 1 is 2000 to 2009, which
  // makes cell 3 the 2020s, the one that holds the selected 2026.
  ASSERT_EQ(centuries->CellCount(), 12);
  EXPECT_FALSE(centuries->Cell(0)->IsEnabled());
  EXPECT_TRUE(centuries->Cell(1)->IsEnabled());
  EXPECT_FALSE(centuries->Cell(11)->IsEnabled());
  EXPECT_EQ(centuries->Cell(1)->Text(), u"2000-\r\n2009");
  EXPECT_TRUE(centuries->Cell(3)->IsSelected());
  // Enter zooms in without closing until the month level.
  c->Controller()->KeyDown(win::VK_RETURN, {});
  // Two presses take the view from the century through the decade to the year. The table is
  // fetched again afterwards, because CurrentTable() depends on the level.
  c->Controller()->KeyDown(win::VK_RETURN, {});
  EXPECT_EQ(Modern(c)->ViewStyle(), Level::cvdsYear);
  TcxCalendarDateTableViewInfo* months = Modern(c)->CurrentTable();
  EXPECT_EQ(months->Cell(0)->Text(), rtl::FormatSettings().ShortMonthNames[0]);
  EXPECT_TRUE(months->Cell(2)->IsSelected());
  // Moves the selection from March 18 to April 18 at the year level. The selected date changes
  // here although no report is sent; the checks below still find a count of 0.
  c->Controller()->KeyDown(win::VK_RIGHT, {});
  EXPECT_EQ(c->SelectDate(), CalDate(2026, 4, 18));
  c->Controller()->KeyDown(win::VK_RETURN, {});
  EXPECT_EQ(Modern(c)->ViewStyle(), Level::cvdsMonth);
  EXPECT_EQ(c->FirstDate(), CalDate(2026, 4, 1));
  EXPECT_TRUE(c->Reasons.empty());
  EXPECT_EQ(c->ChangedCount, 0);
  // Only at the month level does Enter mean a choice: it sends one report and closes with crEnter.
  c->Controller()->KeyDown(win::VK_RETURN, {});
  EXPECT_EQ(c->ChangedCount, 1);
  ASSERT_EQ(c->Reasons.size(), 1u);
  EXPECT_EQ(c->Reasons[0], Reason::crEnter);
  // The calendar is still there after the first closing, so the same object can show that Escape
  // adds a second reason but no second report.
  c->Controller()->KeyDown(win::VK_ESCAPE, {});
  ASSERT_EQ(c->Reasons.size(), 2u);
  EXPECT_EQ(c->Reasons[1], Reason::crCancel);
  EXPECT_EQ(c->ChangedCount, 1);
  (void)fired;
  // The classic popup: Enter chooses, Escape cancels.
  auto* k = Calendar<TCalendarInPopup>(TcxCalendarView::cavClassic);
  k->OnDateTimeChanged = rtl::TNotifyEvent::bind<&TCalendarInPopup::Changed>(k);
  // The classic view has no levels to zoom through, so the very first Enter reports and closes.
  k->Controller()->KeyDown(win::VK_RETURN, {});
  k->Controller()->KeyDown(win::VK_ESCAPE, {});
  EXPECT_EQ(k->ChangedCount, 1);
  EXPECT_EQ(k->Reasons, (std::vector<Reason>{Reason::crEnter, Reason::crCancel}));
}

TEST_F(CalendarTest, WheelStepsPerLevel) {
  // Classic: only over the headers; the year header steps years.
  TcxCalendar* c = Calendar(TcxCalendarView::cavClassic);
  c->SetSelectDate(CalDate(2026, 3, 18));
  // Aims at the title text and not at the middle of the whole header, so the point is surely on
  // the month's or the year's own part.
  const ui::TPoint month = Center(ClassicHeaders(c)->MonthHeader()->TextCell()->Bounds());
  const ui::TPoint year = Center(ClassicHeaders(c)->YearHeader()->TextCell()->Bounds());
  const ui::TPoint table = Center(c->ViewInfo()->DateViewInfo()->MonthTable()->Bounds());
  TcxCalendarController* ctl = c->Controller();
  EXPECT_TRUE(ctl->IsMouseWheelHandleNeeded({}, 120, month));
  EXPECT_TRUE(ctl->IsMouseWheelHandleNeeded({}, 120, year));
  EXPECT_FALSE(ctl->IsMouseWheelHandleNeeded({}, 120, table));
  // A positive delta goes back in time, here from March to February; the negative one below goes
  // forward by a year, to February 2027.
  ctl->MouseWheel({}, 120, month);
  EXPECT_EQ(c->FirstDate(), CalDate(2026, 2, 1));
  ctl->MouseWheel({}, -120, year);
  EXPECT_EQ(c->FirstDate(), CalDate(2027, 2, 1));
  // Modern: focused only; the unit of the level, Ctrl changes the level.
  TcxCalendar* m = Calendar(TcxCalendarView::cavModern);
  m->SetAnimation(false);
  m->SetSelectDate(CalDate(2026, 3, 18));
  // Without the focus the wheel is refused: the call returns false, which leaves the message to
  // others, and the page stays where it is.
  EXPECT_FALSE(m->Controller()->MouseWheel({}, -120, {5, 5}));
  EXPECT_EQ(m->FirstDate(), CalDate(2026, 3, 1));
  Focus(m);
  // The cases form one sequence, each starting from the level and page the one before it left, so
  // their order matters.
  struct Case {
    ui::TShiftState shift;
    int delta;
    Level level;
    TDateTime first;
  } const cases[] = {
      {{}, -120, Level::cvdsMonth, CalDate(2026, 4, 1)},
      {{}, 120, Level::cvdsMonth, CalDate(2026, 3, 1)},
      {{ui::ssCtrl}, -120, Level::cvdsYear, CalDate(2026, 3, 1)},
      {{}, -120, Level::cvdsYear, CalDate(2027, 3, 1)},
      {{ui::ssCtrl}, -120, Level::cvdsDecade, CalDate(2027, 3, 1)},
      {{}, 120, Level::cvdsDecade, CalDate(2017, 3, 1)},
      {{ui::ssCtrl}, -120, Level::cvdsCentury, CalDate(2017, 3, 1)},
      {{}, -120, Level::cvdsCentury, CalDate(2117, 3, 1)},
      {{ui::ssCtrl}, 120, Level::cvdsDecade, CalDate(2117, 3, 1)},
  };
  // A plain notch moves by the level's unit: a month, a year, ten years (2027 to 2017) or a
  // hundred (2017 to 2117). With Ctrl only the level changes and the first date stays; a negative
  // delta zooms out and a positive one zooms in.
  for (const Case& k : cases) {
    EXPECT_TRUE(m->Controller()->MouseWheel(k.shift, k.delta, {5, 5}));
    EXPECT_EQ(Modern(m)->ViewStyle(), k.level);
    EXPECT_EQ(m->FirstDate(), k.first);
  }
}

TEST_F(CalendarTest, HeldArrowRepeatsEvery200ms) {
  TcxCalendar* c = Calendar(TcxCalendarView::cavClassic);
  c->SetSelectDate(CalDate(2026, 3, 18));
  TcxCalendarArrowViewInfo* right = ClassicHeaders(c)->MonthHeader()->RightArrow();
  const ui::TPoint p = Center(right->Bounds());
  MouseDown(c, p.x, p.y);
  EXPECT_EQ(c->FirstDate(), CalDate(2026, 4, 1));  // at once
  // Stops one millisecond short of the interval, and the next Advance(1) completes it, so a repeat
  // that is too early and one that is too late both fail.
  Advance(199);
  EXPECT_EQ(c->FirstDate(), CalDate(2026, 4, 1));
  Advance(1);
  EXPECT_EQ(c->FirstDate(), CalDate(2026, 5, 1));
  Advance(200);
  EXPECT_EQ(c->FirstDate(), CalDate(2026, 6, 1));
  // Leaving the arrow with the button held stops the steps.
  const ui::TPoint away = Center(ClassicHeaders(c)->YearHeader()->TextCell()->Bounds());
  MouseMove(c, away.x, away.y);
  // Two full intervals pass while the pointer is over the year's title. A timer that went on
  // stepping would show August instead of June.
  Advance(400);
  EXPECT_EQ(c->FirstDate(), CalDate(2026, 6, 1));
  MouseMove(c, p.x, p.y);
  Advance(200);
  EXPECT_EQ(c->FirstDate(), CalDate(2026, 7, 1));
  // The release stops the timer and does not click anything.
  MouseUp(c, p.x, p.y);
  EXPECT_FALSE(c->Controller()->Timer()->Enabled());
  // Five intervals without a button: if the timer had survived the release, the page would have
  // moved on.
  Advance(1000);
  EXPECT_EQ(c->FirstDate(), CalDate(2026, 7, 1));
  // The arrows turn the page only. The selected date is still the one set at the start, four
  // months back.
  EXPECT_EQ(c->SelectDate(), CalDate(2026, 3, 18));
}

TEST_F(CalendarTest, ClickOnADaySelectsItAndOtherMonthsScroll) {
  TcxCalendar* c = Calendar(TcxCalendarView::cavClassic);
  c->SetKind(TcxCalendarKind::ckDateTime);  // no closing on release: the page follows
  c->SetSelectDate(CalDate(2026, 3, 18));
  TcxCalendarDateTableViewInfo* t = c->ViewInfo()->DateViewInfo()->MonthTable();
  // March 2026 starts on Sunday: cell 40 is April 3.
  EXPECT_EQ(t->Cell(40)->Value(), CalDate(2026, 4, 3));
  // Disabled marks a day of another month; it doesn't stop the mouse, as the click below shows.
  EXPECT_FALSE(t->Cell(40)->IsEnabled());
  const ui::TPoint p = Center(t->Cell(40)->Bounds());
  MouseDown(c, p.x, p.y);
  // The press selects the day but leaves the page, so the cell under the pointer doesn't change
  // while the button is down. The page turns on the release.
  EXPECT_EQ(c->SelectDate(), CalDate(2026, 4, 3));
  EXPECT_EQ(c->FirstDate(), CalDate(2026, 3, 1));
  MouseUp(c, p.x, p.y);
  EXPECT_EQ(c->FirstDate(), CalDate(2026, 4, 1));
  // A date-only calendar reports the choice on the release.
  c->SetVisible(false);
  // Takes the same place on the form as the first calendar, which is hidden so that the click
  // can't reach it.
  auto* k = Calendar<TCalendarInPopup>(TcxCalendarView::cavClassic);
  k->OnDateTimeChanged = rtl::TNotifyEvent::bind<&TCalendarInPopup::Changed>(k);
  TcxCalendarDateTableViewInfo* kt = k->ViewInfo()->DateViewInfo()->MonthTable();
  // The page is January 2026 with December 28 in cell 0, so cell 20 is January 17, a day of the
  // shown month.
  const ui::TPoint q = Center(kt->Cell(20)->Bounds());
  Click(k, q.x, q.y);
  EXPECT_EQ(k->SelectDate(), kt->Cell(20)->Value());
  EXPECT_EQ(k->ChangedCount, 1);
  EXPECT_EQ(k->Reasons, (std::vector<Reason>{Reason::crEnter}));
}

TEST_F(CalendarTest, ButtonsChooseTheirValues) {
  auto* c = Calendar<TCalendarInPopup>(TcxCalendarView::cavClassic);
  c->OnDateTimeChanged = rtl::TNotifyEvent::bind<&TCalendarInPopup::Changed>(c);
  TcxCalendarButtonsViewInfo* b = c->ViewInfo()->ButtonsViewInfo();
  // Hands the button object straight to the calendar's handler without a mouse. This also works
  // for a button that a date-only calendar keeps hidden, such as OK.
  auto press = [&](TDateButton k) { c->ButtonClick(b->Button(k)->Button()); };
  // OK with a date before 1899-12-30: the time part counts backwards.
  c->SetSelectDate(-1000);
  c->SetTime(0.25);
  press(TDateButton::btnOk);
  // In a TDateTime the fraction is the time of day whatever the sign, so 6:00 on day -1000 is
  // -1000.25. Plain addition would give -999.75, which is 18:00 on day -999.
  EXPECT_EQ(c->SelectDate(), -1000.25);
  EXPECT_EQ(c->Time(), 0.25);
  press(TDateButton::btnClear);
  EXPECT_EQ(c->SelectDate(), core::NullDate);
  EXPECT_EQ(c->Time(), 0);
  press(TDateButton::btnCancel);
  // OK and Clear each report a new value and close with crEnter, while Cancel only closes.
  EXPECT_EQ(c->ChangedCount, 2);
  EXPECT_EQ(c->Reasons, (std::vector<Reason>{Reason::crEnter, Reason::crEnter, Reason::crCancel}));
  // Today keeps the time part; with today before 1899 it is subtracted.
  c->SetTime(0.25);
  press(TDateButton::btnToday);
  EXPECT_EQ(c->SelectDate(), CalDate(2026, 1, 1) + 0.25);
  {
    // The clock is moved back because today must fall before day 0 for the subtraction to show.
    // The cast relies on the fixture's clock being a TestClock.
    static_cast<rtl::TestClock&>(rtl::CurrentClock()).SetUnixTimeMs(-3786825600000);  // 1850-01-01
    const TDateTime today = rtl::Date();
    ASSERT_LT(today, 0);
    press(TDateButton::btnToday);
    // Today is day -18260 here, so the expected value is -18260.25. The two checks below take it
    // apart again into a positive time of 0.25 and the whole day.
    EXPECT_EQ(c->SelectDate(), today - 0.25);
    EXPECT_EQ(core::dxTimeOf(c->SelectDate()), 0.25);
    EXPECT_EQ(core::dxDateOf(c->SelectDate()), today);
  }
  // A click on the real button goes the same way.
  c->SetSelectDate(CalDate(2026, 5, 5));
  editors::TcxButton* clear = b->Button(TDateButton::btnClear)->Button();
  ASSERT_TRUE(clear->Visible());
  Click(clear, 5, 5);
  EXPECT_EQ(c->SelectDate(), core::NullDate);
}

TEST_F(CalendarTest, MonthList) {
  TcxCalendar* c = Calendar(TcxCalendarView::cavClassic);
  c->SetSelectDate(CalDate(2026, 3, 18));
  auto* vi = static_cast<TcxCalendarClassicViewInfo*>(c->ViewInfo());
  TcxMonthListBox* list = vi->MonthListBox();
  core::TcxCustomCalendarTable* t = c->GetCalendarTable();
  // With years: seven months around the shown one.
  EXPECT_TRUE(list->ShowYears());
  // Fills the list without showing it, and its result says whether there is anything worth
  // opening. The items can therefore be checked before any mouse press.
  ASSERT_TRUE(list->PrepareItems());
  EXPECT_EQ(list->ItemCount(), 7);
  // The offset in months from the shown month to the top item. With March 2026 shown, -3 makes
  // item 0 December 2025, and item 3 is the shown month itself.
  EXPECT_EQ(list->TopMonthDelta(), -3);
  EXPECT_EQ(list->ItemDate(0), CalDate(2025, 12, 1));
  EXPECT_EQ(list->ItemText(3), core::cxGetLocalMonthYear(CalDate(2026, 3, 1), t));
  // Opened by a press on the title; the pointer beyond its edges scrolls it.
  const ui::TPoint title = Center(vi->GetMonthListBoxOwnerBounds());
  MouseDown(c, title.x, title.y);
  ASSERT_TRUE(list->IsVisible());
  // Seven items and two more pixels. The items start at y = 1, which the later TrackPoint call on
  // item 5 takes into account.
  EXPECT_EQ(list->ClientHeight(), 7 * list->ItemHeight() + 2);
  const int h = list->ItemHeight();
  // The farther the pointer is above the list, the faster it scrolls: within one item height 500
  // ms, within two 250, within three 100, beyond that 50. The positions just past each multiple of
  // h test the borders between the steps.
  struct Case {
    int y;
    int interval;
  } const scroll[] = {{-1, 500}, {-h - 1, 250}, {-2 * h - 1, 100}, {-5 * h, 50}};
  for (const Case& k : scroll) {
    list->TrackPoint(5, k.y);
    EXPECT_TRUE(list->ScrollTimer()->Enabled());
    EXPECT_EQ(static_cast<int>(list->ScrollTimer()->Interval()), k.interval);
  }
  // The last case left the timer at 50 ms, so this is exactly one tick, and being above the list
  // it moves the top one month back.
  Advance(50);
  EXPECT_EQ(list->TopMonthDelta(), -4);
  list->TrackPoint(5, list->ClientHeight() + 1);
  EXPECT_EQ(static_cast<int>(list->ScrollTimer()->Interval()), 500);
  Advance(500);
  EXPECT_EQ(list->TopMonthDelta(), -3);
  // Inside: the timer stops, the item under the pointer is hot; the release picks it.
  list->TrackPoint(5, 1 + 5 * h + 2);
  EXPECT_FALSE(list->ScrollTimer()->Enabled());
  // The point is two pixels into item 5. With the top at -3 that item is -3 + 5 = 2 months after
  // March, which is why the release below leads to May 2026.
  EXPECT_EQ(list->ItemIndex(), 5);
  list->Release();
  EXPECT_FALSE(list->IsVisible());
  EXPECT_EQ(c->FirstDate(), CalDate(2026, 5, 1));
  // The list has already closed through Release(); this ends the mouse press that opened it, so
  // the press further down starts from a clean state.
  MouseUp(c, title.x, title.y);
  // Months only: January to December of the shown year.
  c->SetYearsInMonthList(false);
  c->Changed();
  EXPECT_FALSE(list->ShowYears());
  ASSERT_TRUE(list->PrepareItems());
  EXPECT_EQ(list->ItemCount(), 12);
  // The shown month is May by now, and January lies four months before it. Without years the list
  // begins there whatever month is shown.
  EXPECT_EQ(list->TopMonthDelta(), -4);
  EXPECT_EQ(list->ItemText(0), core::cxGetLocalMonthName(CalDate(2026, 1, 1), t));
  // A range of one month: the list does not open.
  c->SetYearsInMonthList(true);
  c->SetShowOnlyValidDates(true);
  // Both limits lie in the shown month, so only May 2026 would be left to list. PrepareItems()
  // then answers false, and a press on the title opens nothing.
  c->SetMinDate(CalDate(2026, 5, 3));
  c->SetMaxDate(CalDate(2026, 5, 20));
  c->Changed();
  EXPECT_FALSE(list->PrepareItems());
  MouseDown(c, title.x, title.y);
  EXPECT_FALSE(list->IsVisible());
  MouseUp(c, title.x, title.y);
}


// A skin: the one kind of painter under which the calendar's parts fade.
class CalendarFadeSkinPainter : public lookandfeel::TcxUltraFlatLookAndFeelPainter {
 public:
  // The name by which the painter is found: SetSkinName below passes the same text.
  String LookAndFeelName() override { return u"CalendarFadeSkin"; }
  // Only the reported style differs from the ultra flat painter; the drawing is inherited. The
  // test therefore isolates the style as the thing that permits fading.
  lookandfeel::TcxLookAndFeelStyle LookAndFeelStyle() override { return lookandfeel::TcxLookAndFeelStyle::lfsSkin; }
};

TEST_F(CalendarTest, DayCellsFadeUnderTheMouseOnlyWithASkinAndTheSelectedOneNever) {
  using lookandfeel::TdxFaderAnimationState;
  lookandfeel::cxLookAndFeelPaintersManager()->Register(std::make_unique<CalendarFadeSkinPainter>());
  ASSERT_NE(lookandfeel::dxFader(), nullptr);
  lookandfeel::dxFader()->SetState(TdxFaderAnimationState::fasEnabled);
  // Puts the fader's state back from a destructor, because the fader is shared and the ASSERT
  // lines below leave the function early when they fail.
  struct Restore {
    ~Restore() { lookandfeel::dxFader()->SetState(TdxFaderAnimationState::fasDefault); }
  } restore;
  // The pass without a skin is the control: the same mouse moves must give the same hot and normal
  // states but no fade.
  for (bool skinned : {false, true}) {
    SCOPED_TRACE(skinned);
    TcxCalendar* c = Calendar(TcxCalendarView::cavModern);
    c->SetAnimation(false);
    c->SetSelectDate(CalDate(2026, 3, 18));
    if (skinned) {
      c->LookAndFeel()->SetNativeStyle(false);
      c->LookAndFeel()->SetSkinName(u"CalendarFadeSkin");
    }
    // The cells are looked up only after the skin has been applied and processed, so the pointers
    // belong to the view that is actually tested.
    Process();
    EXPECT_EQ(c->ViewInfo()->CanFade(), skinned);
    TcxCalendarDateTableViewInfo* t = c->ViewInfo()->DateViewInfo()->MonthTable();
    TcxCalendarDateCellViewInfo *plain = nullptr, *selected = nullptr;
    for (int i = 0; i < t->CellCount(); ++i) {
      if (t->Cell(i)->Value() == CalDate(2026, 3, 10)) plain = t->Cell(i);
      if (t->Cell(i)->Value() == CalDate(2026, 3, 18)) selected = t->Cell(i);
    }
    ASSERT_TRUE(plain && selected);
    ui::TPoint p = Center(plain->Bounds());
    MouseMove(c, p.x, p.y);
    ASSERT_EQ(plain->State(), TcxCalendarElementState::cesHot);
    EXPECT_EQ(plain->FadingHelper()->Active(), skinned);
    if (skinned) {
      // The two pictures are the cell itself, normal and hot, at its size;
      // the cell keeps its state.
      ui::TBitmap *out = nullptr, *in = nullptr;
      plain->FadingHelper()->GetFadingImages(out, in);
      // The caller owns both bitmaps; wrapping them before the first assertion frees them on an
      // early return too.
      std::unique_ptr<ui::TBitmap> outOwned(out), inOwned(in);
      ASSERT_TRUE(out && in);
      EXPECT_EQ(out->Width(), plain->Bounds().right - plain->Bounds().left);
      EXPECT_EQ(in->Height(), plain->Bounds().bottom - plain->Bounds().top);
      EXPECT_EQ(plain->State(), TcxCalendarElementState::cesHot);
      int differing = 0;
      // Each unequal pixel adds one. More than a full row's worth has to differ, so a few stray
      // pixels don't count as a hot look.
      for (int y = 0; y < out->Height(); ++y)
        for (int x = 0; x < out->Width(); ++x) differing += out->Canvas()->Pixels(x, y) != in->Canvas()->Pixels(x, y);
      EXPECT_GT(differing, out->Width());
      // The day's number is in both pictures: more than one colour each.
      const ui::TColor corner = out->Canvas()->Pixels(0, 0);
      // The corner pixel stands for the background, and the scan stops at the first pixel of
      // another colour.
      bool numberDrawn = false;
      for (int y = 0; y < out->Height() && !numberDrawn; ++y)
        for (int x = 0; x < out->Width() && !numberDrawn; ++x) numberDrawn = out->Canvas()->Pixels(x, y) != corner;
      EXPECT_TRUE(numberDrawn);
    }
    // Long enough for the fade to finish, so the activity checked after the next move can only
    // come from that move.
    Advance(1000);
    EXPECT_FALSE(plain->FadingHelper()->Active());
    // Leaving fades out; arriving on the selected day starts no fade there.
    p = Center(selected->Bounds());
    MouseMove(c, p.x, p.y);
    EXPECT_EQ(plain->State(), TcxCalendarElementState::cesNormal);
    EXPECT_EQ(plain->FadingHelper()->Active(), skinned);
    // The selected day does become hot like any other cell; it is only the fade that is withheld.
    EXPECT_EQ(selected->State(), TcxCalendarElementState::cesHot);
    EXPECT_FALSE(selected->FadingHelper()->Active());
    Advance(1000);
    EXPECT_FALSE(plain->FadingHelper()->Active());
    // Freed inside the loop because the next pass puts its calendar at the same place on the form.
    c->Free();
  }
}

}  // namespace
}  // namespace editors_ext::testing
