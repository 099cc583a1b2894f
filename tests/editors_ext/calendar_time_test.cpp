// The date-and-time calendar's time part: the clock and the time editor in
// the classic and modern layouts, the editor's changes reaching the clock,
// the calendar's Time and the caption without a report to the owner, and
// their pictures with the texts checked through the view infos.
#include <gtest/gtest.h>

#include <string>

#include "lib/core/cxDateUtils.h"
#include "lib/editors_ext/cxCalendar.h"
#include "lib/editors_ext/cxClock.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/ustring.h"
#include "platform/theme/theme.h"
#include "platform/win/headless.h"
#include "tests/editors_ext/ext_editors_fixture.h"
#include "tests/support/golden.h"

namespace editors_ext::testing {
namespace {

// Turns texts into UTF-8 so they can be compared with plain literals and show up readable in a
// failure message.
std::string u8(const String& s) { return rtl::StringToUtf8(s); }

class CalendarTimePart : public ExtControlTest {
 protected:
  // Themes are switched off and the form gets a fixed colour, so the pictures depend on neither.
  // Sunday as the week start puts March 18 into the cell that the picture test reads.
  void SetUp() override {
    ExtControlTest::SetUp();
    core::dxSetAssignedStartOfWeek(core::dSunday);
    theme::SetThemesEnabled(false);
    form()->SetColor(ui::TColor(0x00F0F0F0));
  }
  // Both settings are global, so they are restored here, where an assertion that ends a test early
  // can't skip them.
  void TearDown() override {
    theme::SetThemesEnabled(true);
    core::dxResetAssignedStartOfWeek();
    ExtControlTest::TearDown();
  }
  // Builds a date-and-time calendar showing March 18, 2026, 14:25:30. Animation is off so that
  // bounds and pictures are final. Changed() and Process() come after the kind, date and time are
  // set, so the clock and the editor are already laid out when the caller gets the calendar.
  TcxCalendar* Calendar(TcxCalendarView AView) {
    auto* c = rtl::Create<TcxCalendar>(form());
    c->SetView(AView);
    c->SetAnimation(false);
    c->Font()->SetName(u"DejaVu Sans");
    c->Font()->SetSize(8);
    c->SetParent(form());
    c->SetLeft(10);
    c->SetTop(10);
    c->SetKind(TcxCalendarKind::ckDateTime);
    c->SetSelectDate(rtl::EncodeDate(2026, 3, 18));
    c->SetTime(rtl::EncodeTime(14, 25, 30, 0));
    c->HandleNeeded();
    c->Changed();
    Process();
    return c;
  }
  static TcxCalendarTimeViewInfo* TimeView(TcxCustomCalendar* c) { return c->ViewInfo()->TimeViewInfo(); }
  // Goes through the view info on each call, so the answer stays right after a change of layout.
  // It needs a calendar that has a time part.
  static TcxTimeEdit* Editor(TcxCustomCalendar* c) { return TimeView(c)->TimeEditInfo()->TimeEdit(); }
  static TcxClock* ClockOf(TcxCustomCalendar* c) { return TimeView(c)->ClockInfo()->Clock(); }
  // Left and Top are relative to the parent window, the same coordinates the view info uses, so
  // the result can be compared directly with an element's bounds.
  static ui::TRect WindowRect(ui::TControl* AControl) {
    return ui::TRect{AControl->Left(), AControl->Top(), AControl->Left() + AControl->Width(),
                     AControl->Top() + AControl->Height()};
  }
  // Allows small differences in glyph smoothing: up to 40 per colour channel is ignored, and at
  // most 80 pixels may differ by more.
  static testing_support::GoldenOptions TextTolerance() {
    testing_support::GoldenOptions options;
    options.channelTolerance = 40;
    options.maxDifferingPixels = 80;
    return options;
  }
};

TEST_F(CalendarTimePart, ClassicLayoutPutsTheClockOverTheEditorBesideTheMonth) {
  TcxCalendar* c = Calendar(TcxCalendarView::cavClassic);
  TcxCalendarViewInfo* vi = c->ViewInfo();
  TcxCalendarTimeViewInfo* tv = TimeView(c);
  ASSERT_NE(tv, nullptr);
  TcxClock* clock = ClockOf(c);
  TcxTimeEdit* edit = Editor(c);
  EXPECT_TRUE(clock->Visible());
  EXPECT_TRUE(edit->Visible());
  EXPECT_TRUE(edit->TabStop());
  EXPECT_EQ(edit->TabOrder(), 0);
  EXPECT_TRUE(edit->Properties()->Circular());

  // The margin is half of what the buttons leave free in their band, less one pixel. A band of 40
  // with buttons of 25 would give (40 - 25 - 1) / 2 = 7.
  const int m = (vi->ButtonsRegionHeight() - vi->ButtonsHeight() - 1) / 2;
  const ui::TRect t = tv->Bounds();
  const ui::TRect k = tv->ClockInfo()->Bounds();
  const ui::TRect e = tv->TimeEditInfo()->Bounds();
  // A square clock as high as the view leaves room for: editor and margins.
  EXPECT_EQ(k.right - k.left, k.bottom - k.top);
  // Three margins are taken off the view's height along with the editor: above the clock, between
  // the two, and below the editor.
  EXPECT_EQ(k.bottom - k.top, tv->Height() - (e.bottom - e.top) - 3 * m);
  EXPECT_EQ(k.left, t.left + m);
  EXPECT_EQ(k.top, t.top + m);
  EXPECT_EQ(e.top, k.bottom + m);
  // Centres the editor under the clock's column, which is the clock and a margin on each side. The
  // two halves are rounded down separately, so the formula must keep this form to match to the
  // pixel.
  EXPECT_EQ(e.left, t.left + (k.right - k.left + 2 * m) / 2 - (e.right - e.left) / 2);
  // Whichever of the two is wider sets the width, so the time part still encloses an editor wider
  // than the clock.
  EXPECT_EQ(t.right - t.left, std::max(k.right - k.left, e.right - e.left) + 2 * m);
  EXPECT_EQ(t.bottom - t.top, m + (k.bottom - k.top) + (e.bottom - e.top));
  // Beside the month, as far from the right edge as the month from the left.
  const ui::TRect d = vi->DateViewInfo()->Bounds();
  EXPECT_EQ(t.top, d.top);
  EXPECT_EQ(vi->Bounds().right - t.right, d.left);
  EXPECT_GT(t.left, d.right);
  // The windows stand where the elements are.
  EXPECT_EQ(WindowRect(clock), k);
  EXPECT_EQ(WindowRect(edit), e);
  // The buttons' band stays below both.
  EXPECT_LE(e.bottom, vi->ButtonsViewInfo()->Bounds().top + vi->ButtonsRegionHeight());
  EXPECT_EQ(edit->Properties()->TimeFormat(), TcxTimeEditTimeFormat::tfHourMinSec);
  // Times are fractions of a day, so a tolerance of 1e-9 is less than a tenth of a millisecond:
  // rounding passes, a wrong second doesn't.
  EXPECT_NEAR(edit->Time(), rtl::EncodeTime(14, 25, 30, 0), 1e-9);
  EXPECT_NEAR(clock->Time(), rtl::EncodeTime(14, 25, 30, 0), 1e-9);
}

TEST_F(CalendarTimePart, AnEditedTimeMovesTheHandsAndTheCaptionButReportsNothing) {
  for (TcxCalendarView view : {TcxCalendarView::cavClassic, TcxCalendarView::cavModern}) {
    SCOPED_TRACE(view == TcxCalendarView::cavClassic ? "classic" : "modern");
    TcxCalendar* c = Calendar(view);
    int reports = 0;
    // The closure writes to a local variable, so the event has to be replaced or cleared before
    // that variable goes out of scope.
    c->OnDateTimeChanged = rtl::TNotifyEvent::fromClosure(&reports, [&](rtl::TObject*) { ++reports; });
    const TDateTime t = rtl::EncodeTime(9, 5, 0, 0);
    // The value is set in the editor only. Clock, calendar and caption must take it over through
    // the editor's change event.
    Editor(c)->SetTime(t);
    EXPECT_NEAR(ClockOf(c)->Time(), t, 1e-9);
    EXPECT_NEAR(c->Time(), t, 1e-9);
    EXPECT_EQ(reports, 0);
    // Only the classic view is asked for its header text, the date and time on one line.
    if (view == TcxCalendarView::cavClassic) {
      EXPECT_EQ(u8(c->ViewInfo()->HeaderViewInfo()->GetText()),
                u8(core::cxDateToLocalFormatStr(rtl::EncodeDate(2026, 3, 18) + t)));
    }
    // OK reports the day with the time.
    TDateTime reported = 0;
    c->OnDateTimeChanged = rtl::TNotifyEvent::fromClosure(&reported, [&](rtl::TObject*) {
      reported = c->SelectDate();
    });
    // Clicks the real button. Only now is the time joined to the selected day: the handler reads
    // March 18 plus 9:05 from SelectDate() itself.
    c->ViewInfo()->ButtonsViewInfo()->Button(TDateButton::btnOk)->Button()->Click();
    EXPECT_NEAR(reported, rtl::EncodeDate(2026, 3, 18) + t, 1e-9);
    // Cleared before the calendar is freed, because the closure refers to a variable of this loop
    // pass.
    c->OnDateTimeChanged = nullptr;
    c->Free();
    Process();
  }
}

TEST_F(CalendarTimePart, TypingMinutesIntoTheEditorMovesTheHandsAtOnce) {
  TcxCalendar* c = Calendar(TcxCalendarView::cavClassic);
  int reports = 0;
  c->OnDateTimeChanged = rtl::TNotifyEvent::fromClosure(&reports, [&](rtl::TObject*) { ++reports; });
  TcxTimeEdit* edit = Editor(c);
  Focus(edit);
  // Selects one character at index 3. The text starts as 02:25:30 PM, so that is the tens digit of
  // the minutes, and typing 4 and 5 turns 25 into 45.
  edit->SetSelection(3, 1);
  win::headless::TypeText(u"4");
  win::headless::TypeText(u"5");
  Process();
  const TDateTime typed = rtl::EncodeTime(14, 45, 30, 0);
  // The text counts hours to 12 while the value stays 14:45:30, so hour, seconds and half of the
  // day must survive the typing.
  EXPECT_EQ(u8(rtl::VarToStr(edit->GetDisplayValue())), "02:45:30 PM");
  EXPECT_NEAR(ClockOf(c)->Time(), typed, 1e-9);
  EXPECT_NEAR(c->Time(), typed, 1e-9);
  EXPECT_EQ(u8(c->ViewInfo()->HeaderViewInfo()->GetText()),
            u8(core::cxDateToLocalFormatStr(rtl::EncodeDate(2026, 3, 18) + typed)));
  EXPECT_EQ(reports, 0);
  c->OnDateTimeChanged = nullptr;
}

TEST_F(CalendarTimePart, ADateOnlyCalendarHidesBothWindowsAndStopsListening) {
  TcxCalendar* c = Calendar(TcxCalendarView::cavClassic);
  TcxTimeEdit* edit = Editor(c);
  c->SetKind(TcxCalendarKind::ckDate);
  Process();
  EXPECT_FALSE(edit->Visible());
  EXPECT_FALSE(ClockOf(c)->Visible());
  // This event is the link from the editor to the calendar. With it gone, the SetTime below
  // changes only the hidden editor, which itself lives on.
  EXPECT_FALSE(edit->Properties()->OnChange);
  const TDateTime before = c->Time();
  edit->SetTime(rtl::EncodeTime(3, 0, 0, 0));
  EXPECT_EQ(c->Time(), before);
  // Back to date and time: the editor shows the calendar's time again.
  c->SetKind(TcxCalendarKind::ckDateTime);
  Process();
  EXPECT_TRUE(edit->Visible());
  // The editor was left at 3:00 while hidden; showing it again overwrites that with the calendar's
  // time and not the other way round.
  EXPECT_NEAR(edit->Time(), before, 1e-9);
}

TEST_F(CalendarTimePart, TheEditorTakesTheCalendarsTimeFormat) {
  const struct {
    TcxTimeEditTimeFormat format;
    bool use24;
  } cases[] = {{TcxTimeEditTimeFormat::tfHourMin, true}, {TcxTimeEditTimeFormat::tfHour, false},
               {TcxTimeEditTimeFormat::tfHourMinSec, false}};
  // One calendar goes through all the formats, so each has to replace the one before it in an
  // existing editor.
  TcxCalendar* c = Calendar(TcxCalendarView::cavClassic);
  int previousWidth = 0;
  for (const auto& k : cases) {
    c->SetTimeFormat(k.format);
    c->SetUse24HourFormat(k.use24);
    c->Changed();
    Process();
    EXPECT_EQ(Editor(c)->Properties()->TimeFormat(), k.format);
    EXPECT_EQ(Editor(c)->Properties()->Use24HourFormat(), k.use24);
    const int width = TimeView(c)->TimeEditInfo()->Bounds().right - TimeView(c)->TimeEditInfo()->Bounds().left;
    // Compares each width with the one before it only; the first is compared with 0 and so just
    // has to be non-zero.
    EXPECT_NE(width, previousWidth) << "the editor is sized for its format";
    previousWidth = width;
  }
}

TEST_F(CalendarTimePart, ModernLayoutPutsTheEditorInTheButtonsBand) {
  TcxCalendar* c = Calendar(TcxCalendarView::cavModern);
  auto* vi = static_cast<TcxCalendarModernViewInfo*>(c->ViewInfo());
  TcxCalendarTimeViewInfo* tv = TimeView(c);
  // Here the clock has the painter's fixed size, while the classic layout stretches it to the
  // height available.
  const ui::TSize clockSize = ClockOf(c)->LookAndFeelPainter()->ClockSize();
  EXPECT_TRUE(ClockOf(c)->AutoSize());
  const ui::TRect t = tv->Bounds();
  const ui::TRect k = tv->ClockInfo()->Bounds();
  const ui::TRect e = tv->TimeEditInfo()->Bounds();
  EXPECT_EQ(k.right - k.left, clockSize.cx);
  EXPECT_EQ(k.bottom - k.top, clockSize.cy);
  // Centres the editor vertically in the buttons' band. A band of 40 and an editor of 21 would
  // leave (40 - 21) / 2 = 9 below it.
  const int gap = (vi->ButtonsRegionHeight() - (e.bottom - e.top)) / 2;
  EXPECT_EQ(t.bottom - e.bottom, gap);
  EXPECT_EQ(e.left - t.left, (t.right - t.left - (e.right - e.left)) / 2);
  EXPECT_EQ(k.left - t.left, (t.right - t.left - (k.right - k.left)) / 2);
  // The clock is centred in the space that remains above the band, whose top is the editor's top
  // less the gap.
  EXPECT_EQ(k.top - t.top, (e.top - gap - t.top - (k.bottom - k.top)) / 2);
  // From the month's top to the foot, at the right offset from the edge.
  EXPECT_EQ(t.top, vi->DateViewInfo()->Bounds().top);
  EXPECT_EQ(t.bottom, vi->Bounds().bottom);
  EXPECT_EQ(vi->Bounds().right - t.right, vi->GetDateInfoOffsets().right);
  // The left column is as wide as the wider of month and buttons, with the left offset on both
  // sides; the spacing and the time part are added to it.
  EXPECT_EQ(vi->Bounds().right - vi->Bounds().left,
            std::max(vi->DateViewInfo()->Size().cx, vi->ButtonsViewInfo()->Size().cx) +
                2 * vi->GetDateInfoOffsets().left + vi->GetDateTimeInfoOffset() + (t.right - t.left));
  EXPECT_EQ(WindowRect(Editor(c)), e);
}

TEST_F(CalendarTimePart, PicturesOfTheClassicAndModernDateTimeCalendars) {
  const struct {
    TcxCalendarView view;
    const char* name;
  } sheets[] = {{TcxCalendarView::cavClassic, "calendar_classic_date_time"},
                {TcxCalendarView::cavModern, "calendar_modern_date_time"}};
  // The texts are checked before the picture, so a wrong caption or time is reported in words and
  // not just as differing pixels.
  for (const auto& s : sheets) {
    SCOPED_TRACE(s.name);
    TcxCalendar* c = Calendar(s.view);
    // The calendar's editor counts hours to 12 unless told otherwise.
    EXPECT_EQ(u8(rtl::VarToStr(Editor(c)->GetDisplayValue())), "02:25:30 PM");
    if (s.view == TcxCalendarView::cavClassic) {
      EXPECT_EQ(u8(c->ViewInfo()->HeaderViewInfo()->GetText()),
                u8(core::cxDateToLocalFormatStr(rtl::EncodeDate(2026, 3, 18) + rtl::EncodeTime(14, 25, 30, 0))));
    }
    TcxCalendarMonthTableViewInfo* month = c->ViewInfo()->DateViewInfo()->MonthTable();
    // March 1 is a Sunday and so opens the second row at cell 7; the 18th is 17 cells further,
    // cell 24.
    if (month) {
      EXPECT_EQ(u8(month->Cell(24)->Text()), "18");
      EXPECT_TRUE(month->Cell(24)->IsSelected());
    }
    EXPECT_EQ(c->ViewInfo()->ButtonsViewInfo()->Button(TDateButton::btnOk)->Button()->Caption(), u"OK");
    EXPECT_EQ(c->ViewInfo()->ButtonsViewInfo()->Button(TDateButton::btnNow)->Button()->Caption(), u"Now");
    Process();
    EXPECT_GOLDEN(win::headless::Screenshot(c->Handle()), "editors_ext", s.name, TextTolerance());
    // Removes this calendar before the next one is put at the same place.
    c->Free();
    Process();
  }
}

}  // namespace
}  // namespace editors_ext::testing
