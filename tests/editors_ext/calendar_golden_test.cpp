// Pictures of the month calendar: the classic view with week numbers, the
// modern view at each level and the classic month list, each with its
// captions and cell texts checked through the view infos; and the frames of
// the modern view's page slide and level zoom, the test clock driven from
// each frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lib/core/cxDateTexts.h"
#include "lib/editors_ext/cxCalendar.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/ustring.h"
#include "platform/theme/theme.h"
#include "platform/win/constants.h"
#include "platform/win/headless.h"
#include "tests/editors_ext/ext_editors_fixture.h"
#include "tests/support/golden.h"

namespace editors_ext::testing {
namespace {

using Level = TcxCalendarModernDateViewStyle;

std::string calendarU8(const String& s) { return rtl::StringToUtf8(s); }

// Fixes what the pictures and cell indexes depend on: first weekday, theme state, form colour and
// font. A test that builds a calendar by another route than Calendar() loses the font part of
// this.
class CalendarGolden : public ExtControlTest {
 protected:
  // The base set-up comes first because form() is used here. The start of the week and the theme
  // switch are not held by the fixture, so TearDown has to put both back. With Sunday first, the
  // cell numbers in the tests do not vary with the locale.
  void SetUp() override {
    ExtControlTest::SetUp();
    core::dxSetAssignedStartOfWeek(core::dSunday);
    theme::SetThemesEnabled(false);
    form()->SetColor(ui::TColor(0x00F0F0F0));
  }
  void TearDown() override {
    theme::SetThemesEnabled(true);
    core::dxResetAssignedStartOfWeek();
    ExtControlTest::TearDown();
  }
  // The view and font are set before the control gets a parent and a handle, and Process() then
  // handles what is pending, so the caller receives a calendar that is ready to inspect. The form
  // is passed as owner; a test that needs the place free again frees the calendar itself.
  TcxCalendar* Calendar(TcxCalendarView AView, int ALeft = 10, int ATop = 10) {
    auto* c = rtl::Create<TcxCalendar>(form());
    c->SetView(AView);
    c->Font()->SetName(u"DejaVu Sans");
    c->Font()->SetSize(8);
    c->SetParent(form());
    c->SetLeft(ALeft);
    c->SetTop(ATop);
    c->HandleNeeded();
    Process();
    return c;
  }
  // The cast is unchecked, so this holds only for a calendar created with cavModern.
  static TcxCalendarModernDateViewInfo* Modern(TcxCustomCalendar* c) {
    return static_cast<TcxCalendarModernViewInfo*>(c->ViewInfo())->ModernDateView();
  }
  static testing_support::GoldenOptions TextTolerance() {
    testing_support::GoldenOptions options;
    options.channelTolerance = 40;
    options.maxDifferingPixels = 80;
    return options;
  }
  // Pending messages are handled first, so that changes made just before the call are painted. Any
  // windowed control will do: the month list is shot through its own handle.
  gdi::ImageBGRA Shot(ui::TWinControl* AControl) {
    Process();
    return win::headless::Screenshot(AControl->Handle());
  }
};

TEST_F(CalendarGolden, ClassicWithWeekNumbers) {
  TcxCalendar* c = Calendar(TcxCalendarView::cavClassic);
  c->SetWeekNumbers(true);
  c->SetSelectDate(rtl::EncodeDate(2026, 3, 18));
  c->Changed();
  Process();
  auto* headers = static_cast<TcxCalendarClassicDateHeadersViewInfo*>(c->ViewInfo()->DateViewInfo()->Headers());
  const core::TcxCustomCalendarTable* table = c->GetCalendarTable();
  // The expected name comes from the same calendar table as the control, so the check does not
  // depend on the language.
  EXPECT_EQ(calendarU8(headers->MonthHeader()->TextCell()->Text()),
            calendarU8(core::cxGetLocalMonthName(rtl::EncodeDate(2026, 3, 1), const_cast<core::TcxCustomCalendarTable*>(table))));
  EXPECT_EQ(calendarU8(headers->YearHeader()->TextCell()->Text()), "2026");
  TcxCalendarMonthTableViewInfo* month = c->ViewInfo()->DateViewInfo()->MonthTable();
  // Six rows of seven days. This stops the test before the fixed indexes below could run past the
  // table.
  ASSERT_EQ(month->CellCount(), 42);
  // March 2026 starts on a Sunday: a whole row of February comes first.
  EXPECT_EQ(calendarU8(month->Cell(0)->Text()), "22");
  EXPECT_EQ(calendarU8(month->Cell(7)->Text()), "1");
  // Cell 7 is 1 March, so the 18th is 17 cells further: 7 + 17 = 24.
  EXPECT_EQ(calendarU8(month->Cell(24)->Text()), "18");
  EXPECT_TRUE(month->Cell(24)->IsSelected());
  EXPECT_GT(month->WeekNumberWidth(), 0);
  // Row 1 is the second row, 1 to 7 March. Taking the Sunday-first row with 1 January (28 December
  // to 3 January) as week 1, 1 March is 63 days or nine weeks later, which gives 10.
  EXPECT_EQ(month->WeekNumber(1), 10) << "the week of 1 March 2026";
  TcxCalendarButtonsViewInfo* b = c->ViewInfo()->ButtonsViewInfo();
  EXPECT_EQ(b->Button(TDateButton::btnToday)->Button()->Caption(), u"Today");
  EXPECT_EQ(b->Button(TDateButton::btnClear)->Button()->Caption(), u"Clear");
  EXPECT_GOLDEN(Shot(c), "editors_ext", "calendar_classic_week_numbers", TextTolerance());
}

TEST_F(CalendarGolden, ModernAtEachLevel) {
  // A null title or firstCell skips that check; selectedCell is the index of the cell that
  // contains 18 March 2026 at that level.
  struct Sheet {
    Level level;
    const char* name;
    const char* title;
    const char* firstCell;
    int selectedCell;
  };
  // The decade and century tables begin one cell before the range in their title. From 2019, the
  // year 2026 is cell 7; from 1990-1999, the decade 2020-2029 is cell 3. The year table begins
  // with January, so March is cell 2.
  const Sheet sheets[] = {
      {Level::cvdsMonth, "calendar_modern_month", nullptr, "22", 24},
      {Level::cvdsYear, "calendar_modern_year", "2026", nullptr, 2},
      {Level::cvdsDecade, "calendar_modern_decade", "2020-2029", "2019", 7},
      {Level::cvdsCentury, "calendar_modern_century", "2000-2099", "1990-\r\n1999", 3},
  };
  for (const Sheet& s : sheets) {
    SCOPED_TRACE(s.name);
    TcxCalendar* c = Calendar(TcxCalendarView::cavModern);
    // Switched off before the date and level change, since either could otherwise play an
    // animation, and this test has no test clock to drive it.
    c->SetAnimation(false);
    c->SetSelectDate(rtl::EncodeDate(2026, 3, 18));
    Modern(c)->SetViewStyle(s.level);
    c->Changed();
    Process();
    EXPECT_EQ(Modern(c)->ViewStyle(), s.level);
    TcxCalendarDateTableViewInfo* t = Modern(c)->CurrentTable();
    if (s.title) { EXPECT_EQ(calendarU8(Modern(c)->ModernHeaders()->MonthHeader()->TextCell()->Text()), s.title); }
    if (s.firstCell) { EXPECT_EQ(calendarU8(t->Cell(0)->Text()), s.firstCell); }
    if (s.level == Level::cvdsYear) { EXPECT_EQ(t->Cell(0)->Text(), rtl::FormatSettings().ShortMonthNames[0]); }
    ASSERT_GT(t->CellCount(), s.selectedCell);
    EXPECT_TRUE(t->Cell(s.selectedCell)->IsSelected());
    EXPECT_GOLDEN(Shot(c), "editors_ext", s.name, TextTolerance());
    // The next sheet's calendar is placed at the same position, so this one has to go first.
    c->Free();
  }
}

TEST_F(CalendarGolden, ClassicMonthList) {
  TcxCalendar* c = Calendar(TcxCalendarView::cavClassic);
  c->SetSelectDate(rtl::EncodeDate(2026, 3, 18));
  auto* vi = static_cast<TcxCalendarClassicViewInfo*>(c->ViewInfo());
  TcxMonthListBox* list = vi->MonthListBox();
  const TRect owner = vi->GetMonthListBoxOwnerBounds();
  const int x = (owner.left + owner.right) / 2, y = (owner.top + owner.bottom) / 2;
  // The button stays down while the list is examined; the matching MouseUp is at the end of the
  // test.
  MouseDown(c, x, y);
  ASSERT_TRUE(list->IsVisible());
  // Three months on either side of the shown one: March 2026 is item 3, December 2025 item 0 and
  // June 2026 item 6.
  ASSERT_EQ(list->ItemCount(), 7);
  core::TcxCustomCalendarTable* table = c->GetCalendarTable();
  EXPECT_EQ(list->ItemText(0), core::cxGetLocalMonthYear(rtl::EncodeDate(2025, 12, 1), table));
  EXPECT_EQ(list->ItemText(3), core::cxGetLocalMonthYear(rtl::EncodeDate(2026, 3, 1), table));
  EXPECT_EQ(list->ItemText(6), core::cxGetLocalMonthYear(rtl::EncodeDate(2026, 6, 1), table));
  // The pointer over the fifth row marks it.
  list->TrackPoint(5, 1 + 4 * list->ItemHeight() + 2);
  // Rows start one pixel down, so 1 + 4 * height + 2 falls two pixels into the row with index 4.
  EXPECT_EQ(list->ItemIndex(), 4);
  const gdi::ImageBGRA shot = Shot(list);
  // Every row is filled: the calendar's colour, the marked one dark.
  for (int i = 0; i < list->ItemCount(); ++i) {
    // One pixel near the left edge, at half the row's height. The three colour channels are added
    // up, giving 0 for black and 765 for white. This c hides the calendar pointer inside the loop.
    const std::uint32_t c = shot.at(3, 1 + i * list->ItemHeight() + list->ItemHeight() / 2);
    const int sum = int(c & 0xFF) + int((c >> 8) & 0xFF) + int((c >> 16) & 0xFF);
    if (i == 4)
      EXPECT_LT(sum, 100) << "row " << i;
    else
      EXPECT_GT(sum, 600) << "row " << i;
  }
  EXPECT_GOLDEN(shot, "editors_ext", "calendar_month_list", TextTolerance());
  // Moves off the rows before the release, so that April 2026, the marked row, is no longer under
  // the pointer.
  list->TrackPoint(-50, -50);
  list->Release();
  MouseUp(c, x, y);
}

// The animations run to their end inside the call; the frames come at the
// pace of the clock, so the test moves the clock at each frame.
TEST_F(CalendarGolden, ModernPageSlideAndLevelZoomFrames) {
  rtl::TestClockScope time;
  TcxCalendar* c = Calendar(TcxCalendarView::cavModern);
  ASSERT_TRUE(c->Animation());
  TcxCalendarModernDateViewAnimationController* animation = Modern(c)->AnimationController();
  // One record serves both animations: the slide is checked by its bounds, the zoom by its alpha
  // values.
  struct Frame {
    int position;
    TRect oldBounds, newBounds;
    int oldAlpha, newAlpha;
  };
  std::vector<Frame> frames;
  // The closure refers to locals of this test, so it must be removed before they go out of scope.
  // The last two images are the outgoing and the incoming page, in that order.
  animation->OnFrame = rtl::Method<void(int)>::fromClosure(this, [&](int APosition) {
    time.Advance(16);
    ASSERT_GE(animation->ImageCount(), 2);
    TcxCalendarAnimatedImageInfo* oldImage = animation->Image(animation->ImageCount() - 2);
    TcxCalendarAnimatedImageInfo* newImage = animation->Image(animation->ImageCount() - 1);
    frames.push_back({APosition, oldImage->CurrentDestBounds(), newImage->CurrentDestBounds(),
                      oldImage->CurrentAlphaValue(), newImage->CurrentAlphaValue()});
  });
  // Choosing a date two months on slides too.
  c->SetSelectDate(rtl::EncodeDate(2026, 3, 18));
  EXPECT_EQ(c->FirstDate(), rtl::EncodeDate(2026, 3, 1));
  frames.clear();
  // The next month slides in from the right.
  const TDateTime before = c->FirstDate();
  // Returns only when the slide is over, so the frames can be checked straight away.
  Modern(c)->ChangeFirstDate(true, rtl::IncMonth(before, 1));
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(c->FirstDate(), rtl::EncodeDate(2026, 4, 1));
  EXPECT_EQ(frames.front().position, 0);
  EXPECT_EQ(frames.back().position, 255);
  // Positions 0, 16, ... 240 make 16 frames; the next step would be 256 and is held at 255, the
  // 17th.
  EXPECT_EQ(frames.size(), 17u) << "one frame per 16 ms of 255 ms, and the last";
  const int width = frames.front().newBounds.right - frames.front().newBounds.left;
  // In the first frame the old page has not moved yet, so its left edge is the resting place for
  // both pages.
  const int home = frames.front().oldBounds.left;
  for (size_t i = 0; i < frames.size(); ++i) {
    const Frame& f = frames[i];
    if (i > 0) { EXPECT_GT(f.position, frames[i - 1].position); }
    // The distance the new page still has to go. With a width of 200 at position 64 it is 200 *
    // 191 / 255, rounded to 150: the new page is 150 right of home and the old one 50 left of it.
    // The checks allow one pixel for rounding.
    const int offset = int(std::lround(width * (255 - f.position) / 255.0));
    EXPECT_NEAR(f.newBounds.left, home + offset, 1) << "frame " << i;
    EXPECT_NEAR(f.oldBounds.left, home - (width - offset), 1) << "frame " << i;
  }
  EXPECT_EQ(frames.back().newBounds.left, home) << "the new page ends in place";
  EXPECT_FALSE(animation->IsActive());

  // Up a level the old page fades out and the year fades in.
  frames.clear();
  c->Controller()->KeyDown(win::VK_UP, ui::TShiftState{ui::ssCtrl});
  EXPECT_EQ(Modern(c)->ViewStyle(), Level::cvdsYear);
  ASSERT_EQ(frames.size(), 17u);
  EXPECT_EQ(frames.front().oldAlpha, 255);
  EXPECT_EQ(frames.front().newAlpha, 0);
  EXPECT_EQ(frames.back().oldAlpha, 0);
  EXPECT_EQ(frames.back().newAlpha, 255);
  // Neighbouring frames may have equal alpha, but neither fade may turn back.
  for (size_t i = 1; i < frames.size(); ++i) {
    EXPECT_LE(frames[i].oldAlpha, frames[i - 1].oldAlpha);
    EXPECT_GE(frames[i].newAlpha, frames[i - 1].newAlpha);
  }
  // The calendar is not freed here, so its controller must not keep a closure over locals that are
  // about to end.
  animation->OnFrame = {};
}

}  // namespace
}  // namespace editors_ext::testing
