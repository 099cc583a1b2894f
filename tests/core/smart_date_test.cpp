// Smart date input and the conversions between edit texts and dates, on a
// fixed clock: Wednesday 14 February 2024, 12:00 UTC.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lib/core/cxDateUtils.h"
#include "lib/core/cxFormats.h"
#include "lib/core/cxSmartDate.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/except.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/ustring.h"
#include "platform/win/headless.h"

namespace core {
namespace {

using rtl::S;

// Milliseconds since 1 January 1970 UTC: 1707912000 seconds are 19767.5 days, and day 19767 is 14
// February 2024, so the half day makes it noon.
constexpr rtl::Int64 kWednesday14Feb2024Noon = 1707912000000;

// Gives each test the fixed clock and the en-US locale, and puts back the process-wide settings
// afterwards. A test that needs another locale calls `useLocale` itself.
class SmartDateTest : public testing::Test {
 protected:
  // Changes the thread's locale and the format settings together, then calls `cxFormatsUnitStop`
  // once both are in place. Code that changes the locale without this helper has to repeat all
  // three calls, as the step table at the end of the file does.
  void useLocale(rtl::LCID locale) {
    rtl::SetThreadLocale(locale);
    rtl::SetFormatSettings(rtl::LocaleFormatSettings(locale));
    cxFormatsUnitStop();
  }
  void SetUp() override { useLocale(rtl::LOCALE_EN_US); }
  // The hook and the assigned start of the week outlive a test, so they are cleared here whether
  // or not the test set them. The formats unit is stopped before the saved locale and settings
  // return.
  void TearDown() override {
    SmartTextToDateFunc() = nullptr;
    dxResetAssignedStartOfWeek();
    cxFormatsUnitStop();
    rtl::SetThreadLocale(savedLocale_);
    rtl::SetFormatSettings(savedSettings_);
  }
  // A whole number of days; tests add `EncodeTime` or a fraction such as 0.5 to get a time of day.
  static TDateTime day(int y, int m, int d) { return rtl::EncodeDate(y, m, d); }

  win::headless::HeadlessScope screen_;
  rtl::TestClockScope clock_{kWednesday14Feb2024Noon};

 private:
  // Initialised while the fixture is constructed, which is before `SetUp` switches to en-US, so
  // these hold what was in force before the test.
  rtl::LCID savedLocale_ = rtl::GetThreadLocale();
  rtl::TFormatSettings savedSettings_ = rtl::FormatSettings();
};

TEST_F(SmartDateTest, ReadsTheWordsWithOptionalDayOffsets) {
  // The words "first" to "seventh" count from this day. With Monday, the week around Wednesday the
  // 14th runs from the 12th to the 18th, which the two rows below expect.
  dxSetAssignedStartOfWeek(dMonday);
  // Every expected date below is worked out from the 14th, so a clock that gives another day ends
  // the test here instead of failing each row.
  ASSERT_EQ(rtl::Date(), day(2024, 2, 14));
  // Offsets are signed days: "today-20" goes from 14 February back to 25 January, and "Today+-2"
  // takes the minus as part of the number and gives the 12th. Tuesday the 13th has passed, so
  // "tuesday" is the 20th.
  struct {
    const char* text;
    bool ok;
    TDateTime expected;
  } const cases[] = {
      {"today", true, day(2024, 2, 14)},
      {"today+5", true, day(2024, 2, 19)},
      {"TODAY + 5", true, day(2024, 2, 19)},
      {"   today +5", true, day(2024, 2, 19)},
      {"today-20", true, day(2024, 1, 25)},
      {"Today+-2", true, day(2024, 2, 12)},
      {"yesterday", true, day(2024, 2, 13)},
      {"tomorrow - 1", true, day(2024, 2, 14)},
      {"Monday", true, day(2024, 2, 19)},     // the next Monday
      {"wednesday", true, day(2024, 2, 14)},  // today counts
      {"tuesday", true, day(2024, 2, 20)},
      {"first", true, day(2024, 2, 12)},      // this week's Monday
      {"seventh", true, day(2024, 2, 18)},    // this week's Sunday
      {"bom", true, day(2024, 2, 1)},
      {"eom", true, day(2024, 2, 29)},        // a leap year
      {"eom+1", true, day(2024, 3, 1)},
  };
  for (const auto& c : cases) {
    TDateTime date = NullDate;
    EXPECT_EQ(SmartTextToDate(S(c.text), date), c.ok) << c.text;
    EXPECT_EQ(date, c.expected) << c.text;
  }
}

TEST_F(SmartDateTest, NowKeepsTheTimeOfDay) {
  TDateTime date = NullDate;
  ASSERT_TRUE(SmartTextToDate(u"now", date));
  // Exact equality holds because the test clock stands still between the two readings. The offset
  // adds whole days, so "now+1" is noon tomorrow.
  EXPECT_EQ(date, rtl::Now());
  ASSERT_TRUE(SmartTextToDate(u"now+1", date));
  EXPECT_EQ(date, rtl::Now() + 1);
}

// Records the texts the words could not read.
std::vector<rtl::String>& askedTexts() {
  // A static local, because the hook is a plain function with no object to keep the list in. It
  // lasts beyond one test, so a test clears it before recording.
  static std::vector<rtl::String> texts;
  return texts;
}
// Records the text before deciding, so refused texts are listed too. `date` is written only when
// the text is accepted.
bool recordingHook(const rtl::String& text, TDateTime& date) {
  askedTexts().push_back(text);
  if (text != u"payday") return false;
  date = rtl::EncodeDate(2024, 2, 25);
  return true;
}

TEST_F(SmartDateTest, TextsTheWordsCannotReadGoToTheHook) {
  // With no hook set these are simply refused: a word followed by something other than an offset,
  // a sign without digits, a number beyond 32 bits, an empty text, and a plain date, which is not
  // one of the words.
  const char* const rejected[] = {"today+x", "todayx", "today+", "today+99999999999", "", "5/3"};
  for (const char* text : rejected) {
    TDateTime date = NullDate;
    EXPECT_FALSE(SmartTextToDate(S(text), date)) << text;
  }
  askedTexts().clear();
  SmartTextToDateFunc() = &recordingHook;
  TDateTime date = NullDate;
  EXPECT_FALSE(SmartTextToDate(u" today+x", date));
  EXPECT_TRUE(SmartTextToDate(u"payday", date));
  EXPECT_EQ(date, rtl::EncodeDate(2024, 2, 25));
  // The leading space is still there: the hook receives the text as typed, not a trimmed or partly
  // read one.
  EXPECT_EQ(askedTexts(), (std::vector<rtl::String>{u" today+x", u"payday"}));
  // The hook hears nothing when a word reads the text.
  EXPECT_TRUE(SmartTextToDate(u"today", date));
  EXPECT_EQ(askedTexts().size(), 2u);
}

TEST_F(SmartDateTest, MaskLetsTheWordsAndAnOffsetThrough) {
  String mask = u"\\d+";
  // The old mask becomes the first alternative, in parentheses of its own, and the words the
  // second. The optional offset follows the words' group, so it applies to them and not to the old
  // mask.
  AddDateRegExprMaskSmartInput(mask, false);
  const String words =
      u"'today'|'yesterday'|'tomorrow'|'Sunday'|'Monday'|'Tuesday'|'Wednesday'|'Thursday'|"
      u"'Friday'|'Saturday'|'first'|'second'|'third'|'fourth'|'fifth'|'sixth'|'seventh'|"
      u"'bom'|'eom'";
  // The nested optional digits allow one to four of them after the sign, so "+5" and "-1234" fit
  // and "+12345" does not.
  const String offset = u"((\\+|-)\\d(\\d(\\d\\d?)?)?)?";
  EXPECT_EQ(mask, u"(\\d+)|(" + words + u")" + offset);
  mask = u"x";
  // The flag adds 'now' at the end of the words; the call above, with false, leaves it out.
  AddDateRegExprMaskSmartInput(mask, true);
  EXPECT_EQ(mask, u"(x)|(" + words + u"|'now')" + offset);
}

// Two digits fall in the hundred years from 1950 to 2049, so 49 is 2049 and 50 is 1950. Four
// digits are taken as written: "0024" is the year 24, not 2024, and gives the null date.
TEST_F(SmartDateTest, TwoDigitYearsFallInTheCalendarsWindow) {
  struct {
    const char* text;
    int year;
  } const cases[] = {
      {"3/5/49", 2049}, {"3/5/50", 1950}, {"3/5/00", 2000}, {"3/5/99", 1999}, {"3/5/0024", 24 + 0},
  };
  for (const auto& c : cases) {
    const TDateTime date = cxTextToDateTime(S(c.text), false);
    if (c.year < 100) {
      EXPECT_EQ(date, NullDate) << c.text;  // before year 100
      continue;
    }
    ASSERT_NE(date, NullDate) << c.text;
    EXPECT_EQ(rtl::YearOf(date), c.year) << c.text;
    EXPECT_EQ(rtl::MonthOf(date), 3) << c.text;
  }
}

TEST_F(SmartDateTest, ReadsTypedTextOrGivesTheNullDate) {
  // Day first in this locale, so "05/03/2024" is 5 March. The smart words stay English here:
  // "today+1" is read and "hoje" is not.
  useLocale(rtl::LOCALE_PT_BR);
  struct {
    const char* text;
    bool corvex;
    TDateTime expected;
  } const cases[] = {
      {"05/03/2024", false, day(2024, 3, 5)},
      {"  5/3/2024  ", false, day(2024, 3, 5)},
      {"05/03/2024", true, day(2024, 3, 5)},
      {"31/12/2024 13:45", false, day(2024, 12, 31) + rtl::EncodeTime(13, 45, 0, 0)},
      {"hoje", false, NullDate},
      {"today+1", false, day(2024, 2, 15)},
      {"00/03/2024", false, NullDate},   // day 0
      {"05/03/10000", false, NullDate},  // past year 9999
      {"", false, NullDate},
      {"   ", true, NullDate},
      {"32/01/2024", true, NullDate},
      {"05/03", false, day(2024, 3, 5)},  // the current year
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cxTextToDateTime(S(c.text), c.corvex), c.expected) << c.text;
    TDateTime date = 0;
    // The same texts through the other entry point, which reports success as a result. A row that
    // expects `NullDate` must return false here.
    EXPECT_EQ(TextToDateEx(S(c.text), date), c.expected != NullDate) << c.text;
  }
}

TEST_F(SmartDateTest, StrToDateTimeSkipsTheWords) {
  useLocale(rtl::LOCALE_PT_BR);
  TDateTime date = 0;
  EXPECT_TRUE(cxStrToDateTime(u"05/03/2024", true, date));
  EXPECT_EQ(date, day(2024, 3, 5));
  // `date` still holds 5 March from the call above, so finding `NullDate` afterwards shows that a
  // failed reading overwrites the old value.
  EXPECT_FALSE(cxStrToDateTime(u"today", true, date));
  EXPECT_EQ(date, NullDate);
  EXPECT_FALSE(cxStrToDateTime(u"99/99/2024", false, date));
  EXPECT_EQ(date, NullDate);
}

TEST_F(SmartDateTest, ReadsTextWrittenInAnExplicitFormat) {
  // The format gives the order of the parts whatever the locale, so "2024/03/05" is 5 March in
  // both. A time after the date is kept although the format has none, and a format of only "yyyy"
  // gives 1 January.
  struct {
    rtl::LCID locale;
    const char* format;
    const char* text;
    TDateTime expected;
  } const cases[] = {
      // Literal words of the format are dropped.
      {rtl::LOCALE_PT_BR, "dd 'de' mm 'de' yyyy", "05 de 03 de 2024", day(2024, 3, 5)},
      // Parts in another order than the locale's are put into its order.
      {rtl::LOCALE_EN_US, "yyyy/mm/dd", "2024/03/05", day(2024, 3, 5)},
      {rtl::LOCALE_PT_BR, "yyyy/mm/dd", "2024/03/05", day(2024, 3, 5)},
      {rtl::LOCALE_PT_BR, "mm/dd/yyyy", "03/05/2024", day(2024, 3, 5)},
      {rtl::LOCALE_EN_US, "dd/mm/yyyy", "05/03/2024 10:20", day(2024, 3, 5) + rtl::EncodeTime(10, 20, 0, 0)},
      // A missing day becomes the first.
      {rtl::LOCALE_EN_US, "mm/yyyy", "03/2024", day(2024, 3, 1)},
      {rtl::LOCALE_PT_BR, "yyyy", "2024", day(2024, 1, 1)},
  };
  for (const auto& c : cases) {
    // Set for each row, because the parts are put into the order of the locale in force.
    useLocale(c.locale);
    TDateTime date = NullDate;
    EXPECT_TRUE(TextToDateEx(S(c.text), date, S(c.format))) << c.format << " " << c.text;
    EXPECT_EQ(date, c.expected) << c.format << " " << c.text;
  }
}

TEST_F(SmartDateTest, ExplicitFormatRaisesOnUnreadableText) {
  // A month 13, separators with no numbers between them and a year too large for 64 bits. The
  // empty text raises here as well, while `TextToDateEx` without a format just returns false for
  // it.
  const char* const texts[] = {"x", "2024/13/45", "", "////", "99999999999999999999/1/1"};
  for (const char* text : texts) {
    TDateTime date = 0;
    EXPECT_THROW(TextToDateEx(S(text), date, u"yyyy/mm/dd"), rtl::EConvertError) << text;
  }
}

TEST_F(SmartDateTest, EditTextsReadBackToTheSameValue) {
  // Includes both ends of the accepted years, 100 and 9999, a leap day, and a time only one second
  // past midnight.
  const TDateTime values[] = {
      day(2024, 3, 5),
      day(1999, 12, 31),
      day(2024, 2, 29) + rtl::EncodeTime(13, 45, 10, 0),
      day(1900, 1, 1) + rtl::EncodeTime(0, 0, 1, 0),
      day(9999, 12, 31),
      day(100, 1, 1),
  };
  for (rtl::LCID locale : {rtl::LOCALE_PT_BR, rtl::LOCALE_EN_US}) {
    useLocale(locale);
    for (TDateTime value : values) {
      // Passed on as `isDateTime`, since a masked text without that flag drops the time and could
      // not read back to the same value.
      const bool hasTime = dxTimeOf(value) != 0;
      for (bool masked : {false, true}) {
        const String text = DateTimeToTextEx(value, masked, hasTime, true);
        TDateTime read = NullDate;
        ASSERT_TRUE(TextToDateEx(text, read)) << locale << " " << rtl::StringToUtf8(text);
        // The tolerance is in days: 1e-8 is just under a millisecond, while a lost second would be
        // about 1.2e-5. It forgives rounding in the fraction but no lost second.
        EXPECT_NEAR(read, value, 1e-8) << locale << " " << rtl::StringToUtf8(text);
      }
    }
  }
}

TEST_F(SmartDateTest, WritesEditTexts) {
  const TDateTime noon = day(2024, 3, 5) + 0.5;
  // Unmasked, the time is written whenever the value has one; masked, `isDateTime` decides. A
  // masked en-US text also pads the month and day, "03/05/2024" against "3/5/2024". The null date
  // gives an empty text.
  struct {
    rtl::LCID locale;
    TDateTime value;
    bool masked, isDateTime, fourDigits;
    const char* expected;
  } const cases[] = {
      {rtl::LOCALE_PT_BR, day(2024, 3, 5), false, false, true, "05/03/2024"},
      {rtl::LOCALE_PT_BR, noon, false, false, true, "05/03/2024 12:00:00"},
      {rtl::LOCALE_EN_US, noon, false, false, true, "3/5/2024 12:00:00 PM"},
      {rtl::LOCALE_PT_BR, noon, true, false, true, "05/03/2024"},
      {rtl::LOCALE_PT_BR, noon, true, true, true, "05/03/2024 12:00:00"},
      {rtl::LOCALE_EN_US, noon, true, true, true, "03/05/2024 12:00:00 PM"},
      {rtl::LOCALE_PT_BR, NullDate, false, false, true, ""},
  };
  for (const auto& c : cases) {
    useLocale(c.locale);
    EXPECT_EQ(DateTimeToTextEx(c.value, c.masked, c.isDateTime, c.fourDigits), S(c.expected))
        << c.expected;
  }
}

TEST_F(SmartDateTest, FourDigitYearsWidenATwoDigitYearFormat) {
  useLocale(rtl::LOCALE_PT_BR);
  // Changes the live settings directly; `TearDown` puts the saved ones back. Widening must also
  // work for upper-case letters and for a three-letter year, as the next two pictures check.
  rtl::FormatSettings().ShortDateFormat = u"dd/MM/yy";
  EXPECT_EQ(cxDateTimeToText(true, true, day(2024, 3, 5)), u"05/03/2024");
  EXPECT_EQ(cxDateTimeToText(false, true, day(2024, 3, 5)), u"05/03/24");
  rtl::FormatSettings().ShortDateFormat = u"dd/MM/YY";
  EXPECT_EQ(cxDateTimeToText(true, true, day(2024, 3, 5)), u"05/03/2024");
  rtl::FormatSettings().ShortDateFormat = u"dd/MM/yyy";
  EXPECT_EQ(cxDateTimeToText(true, true, day(2024, 3, 5)), u"05/03/2024");
}

// The local pictures: each change of the locale or of the user's short date
// shows at once, with or without the widened year; a time shows after the
// date only when there is one.
TEST_F(SmartDateTest, LocalDateTextsFollowEachChangeOfThePicture) {
  const TDateTime noon = day(2024, 3, 5) + 0.5;
  // 86399 of the day's 86400 seconds, which is 23:59:59. Rounding up would show midnight or the
  // next year.
  const TDateTime late = day(2024, 12, 31) + (86399.0 / 86400.0);
  // `change` is a plain function pointer, so the lambdas cannot capture. `useLocale` needs the
  // fixture object, which is why the steps spell its calls out.
  struct Step {
    const char* name;
    void (*change)();
    bool fourDigits;
    TDateTime value;
    const char* expected;
  };
  // The steps build on one another: an empty `change` keeps the picture of the step before it, so
  // their order matters. "widened" and "narrow again", for instance, both run on the user's
  // d/M/yy.
  const Step steps[] = {
      {"pt-BR", [] {}, true, day(2024, 3, 5), "05/03/2024"},
      {"pt-BR, noon", [] {}, true, noon, "05/03/2024 12:00:00"},
      {"pt-BR, the last second of a year", [] {}, false, late, "31/12/2024 23:59:59"},
      {"the user's two-digit year",
       [] {
         rtl::SetLocaleUserOverride(rtl::LOCALE_PT_BR, rtl::LOCALE_SSHORTDATE, u"d/M/yy");
         cxFormatsUnitStop();
       },
       false, noon, "5/3/24 12:00:00"},
      {"widened", [] {}, true, noon, "5/3/2024 12:00:00"},
      {"narrow again", [] {}, false, day(2024, 3, 5), "5/3/24"},
      {"en-US",
       [] {
         rtl::SetThreadLocale(rtl::LOCALE_EN_US);
         rtl::SetFormatSettings(rtl::LocaleFormatSettings(rtl::LOCALE_EN_US));
         cxFormatsUnitStop();
       },
       false, noon, "3/5/2024 12:00:00 PM"},
      {"pt-BR's own picture back",
       [] {
         // The user's picture is removed before the locale's settings are taken again, so the text
         // returns to two-digit days and months with a four-digit year.
         rtl::ClearLocaleUserOverrides();
         rtl::SetThreadLocale(rtl::LOCALE_PT_BR);
         rtl::SetFormatSettings(rtl::LocaleFormatSettings(rtl::LOCALE_PT_BR));
         cxFormatsUnitStop();
       },
       false, late, "31/12/2024 23:59:59"},
  };
  useLocale(rtl::LOCALE_PT_BR);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    EXPECT_EQ(rtl::StringToUtf8(cxDateTimeToText(step.fourDigits, false, step.value)), step.expected);
  }
  // `TearDown` does not clear user overrides. The loop uses only non-fatal expectations, so a
  // mismatch in a step still reaches this line.
  rtl::ClearLocaleUserOverrides();
}

}  // namespace
}  // namespace core
