#include "platform/rtl/locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/rtl/datetime.h"
#include "platform/rtl/except.h"
#include "platform/rtl/ustring.h"

namespace rtl {
namespace {

// Every test starts from the built-in data: user choices and the user
// default are put back afterwards.
class LocaleTest : public ::testing::Test {
 protected:
  void SetUp() override { savedUser_ = GetUserDefaultLCID(); }
  void TearDown() override {
    ClearLocaleUserOverrides();
    SetUserDefaultLCID(savedUser_);
  }

 private:
  LCID savedUser_ = 0;
};

SYSTEMTIME st(Word y, Word m, Word d, Word h = 0, Word mi = 0, Word s = 0) {
  SYSTEMTIME t;
  t.wYear = y;
  t.wMonth = m;
  t.wDay = d;
  t.wHour = h;
  t.wMinute = mi;
  t.wSecond = s;
  return t;
}

String dateText(LCID lcid, LongWord flags, const SYSTEMTIME& t, const char16_t* format) {
  String out;
  EXPECT_TRUE(TryFormatLocaleDate(lcid, flags, t, format ? StringView(format) : StringView(), out))
      << StringToUtf8(format ? format : u"(default)");
  return out;
}

// ---- the date picture language --------------------------------------------------------

struct DateCase {
  LCID lcid;
  SYSTEMTIME date;
  const char16_t* format;  // null: the locale's (flags decide which)
  LongWord flags;
  const char16_t* expected;
};

class DatePicture : public LocaleTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(DatePicture, FormatsAsTheLocaleWritesIt) {
  const DateCase& c = GetParam();
  EXPECT_EQ(StringToUtf8(dateText(c.lcid, c.flags, c.date, c.format)), StringToUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DatePicture,
    ::testing::Values(
        // Counts of d, M and y; "M" is the month in this language.
        DateCase{LOCALE_EN_US, st(2024, 3, 5), u"d/M/y", 0, u"5/3/24"},
        DateCase{LOCALE_EN_US, st(2024, 3, 5), u"dd/MM/yy", 0, u"05/03/24"},
        DateCase{LOCALE_EN_US, st(2009, 3, 5), u"y", 0, u"9"},
        DateCase{LOCALE_EN_US, st(2024, 3, 5), u"ddd dddd MMM MMMM yyyy", 0,
                 u"Tue Tuesday Mar March 2024"},
        DateCase{LOCALE_EN_US, st(812, 1, 2), u"yyyy", 0, u"0812"},
        // Quotes: literal text, '' is one quote, an unclosed quote runs to the end.
        DateCase{LOCALE_EN_US, st(2024, 3, 5), u"'day' d 'of' MMMM", 0, u"day 5 of March"},
        DateCase{LOCALE_EN_US, st(2024, 3, 5), u"d''M", 0, u"5'3"},
        DateCase{LOCALE_EN_US, st(2024, 3, 5), u"d 'yy", 0, u"5 yy"},
        // The locale's own pictures.
        DateCase{LOCALE_EN_US, st(2024, 3, 5), nullptr, DATE_SHORTDATE, u"3/5/2024"},
        DateCase{LOCALE_EN_US, st(2024, 3, 5), nullptr, DATE_LONGDATE, u"Tuesday, March 5, 2024"},
        DateCase{LOCALE_PT_BR, st(2024, 3, 5), nullptr, 0, u"05/03/2024"},
        DateCase{LOCALE_PT_BR, st(2024, 3, 5), nullptr, DATE_LONGDATE,
                 u"terça-feira, 5 de março de 2024"},
        DateCase{LOCALE_PT_BR, st(2024, 3, 5), nullptr, DATE_YEARMONTH, u"março de 2024"},
        DateCase{LOCALE_EN_US, st(2024, 3, 5), u"gg yyyy", 0, u"A.D. 2024"},
        // Japanese: Gregorian by default, its era calendar as the alternative.
        DateCase{LOCALE_JA_JP, st(2024, 3, 5), nullptr, 0, u"2024/03/05"},
        DateCase{LOCALE_JA_JP, st(1989, 1, 7), u"gg y", DATE_USE_ALT_CALENDAR, u"昭和 64"},
        DateCase{LOCALE_JA_JP, st(1989, 1, 8), u"gg y", DATE_USE_ALT_CALENDAR, u"平成 1"},
        DateCase{LOCALE_JA_JP, st(2019, 4, 30), u"ggy", DATE_USE_ALT_CALENDAR, u"平成31"},
        DateCase{LOCALE_JA_JP, st(2019, 5, 1), u"ggy", DATE_USE_ALT_CALENDAR, u"令和1"},
        DateCase{LOCALE_JA_JP, st(2019, 5, 1), u"ggyy", DATE_USE_ALT_CALENDAR, u"令和01"},
        DateCase{LOCALE_JA_JP, st(2024, 3, 5), nullptr, DATE_LONGDATE | DATE_USE_ALT_CALENDAR,
                 u"令和 6年3月5日"},
        // Year offsets of the other era calendars.
        DateCase{LOCALE_ZH_TW, st(2024, 3, 5), u"gg yyyy", DATE_USE_ALT_CALENDAR, u"中華民國 113"},
        DateCase{LOCALE_KO_KR, st(2024, 3, 5), u"yyyy", DATE_USE_ALT_CALENDAR, u"4357"},
        DateCase{LOCALE_TH_TH, st(2024, 3, 5), u"d MMMM yyyy", 0, u"5 มีนาคม 2567"},
        DateCase{LOCALE_TH_TH, st(2024, 3, 5), u"yyyy", DATE_USE_ALT_CALENDAR, u"2024"},
        // Hijri (the arithmetic calendar): 1 Ramadan 1445 = 10 March 2024,
        // 1 Muharram 1 = 18 July 622 in the proleptic Gregorian calendar.
        DateCase{LOCALE_AR_SA, st(2024, 3, 10), u"d/M/yyyy", 0, u"1/9/1445"},
        DateCase{LOCALE_AR_SA, st(2024, 3, 9), u"d/M/yyyy", 0, u"29/8/1445"},
        DateCase{LOCALE_AR_SA, st(2024, 3, 10), u"MMMM", 0, u"رمضان"},
        DateCase{LOCALE_AR_SA, st(622, 7, 18), u"d/M/yyyy", 0, u"1/1/0001"},
        DateCase{LOCALE_AR_SA, st(2024, 3, 11), u"d/M/yyyy", DATE_USE_ALT_CALENDAR, u"11/3/2024"},
        // Hebrew: 1 Tishrei 5784 = 16 September 2023; 5784 is a leap year
        // whose sixth month is Adar I.
        DateCase{LOCALE_HE_IL, st(2023, 9, 16), u"d/M/yyyy", DATE_USE_ALT_CALENDAR, u"1/1/5784"},
        DateCase{LOCALE_HE_IL, st(2024, 2, 10), u"d MMMM", DATE_USE_ALT_CALENDAR, u"1 אדר א"},
        DateCase{LOCALE_HE_IL, st(2024, 4, 23), u"d/M", DATE_USE_ALT_CALENDAR, u"15/8"},
        DateCase{LOCALE_HE_IL, st(2025, 3, 1), u"d MMMM", DATE_USE_ALT_CALENDAR, u"1 אדר"}));

TEST_F(LocaleTest, TheUsersCalendarChoiceChangesFormatsAndNumbers) {
  EXPECT_EQ(GetLocaleInt(LOCALE_JA_JP, LOCALE_ICALENDARTYPE), Integer(CAL_GREGORIAN));
  SetLocaleUserOverride(LOCALE_JA_JP, LOCALE_ICALENDARTYPE, u"3");
  EXPECT_EQ(GetLocaleInt(LOCALE_JA_JP, LOCALE_ICALENDARTYPE), Integer(CAL_JAPAN));
  EXPECT_EQ(GetLocaleInt(LOCALE_JA_JP, LOCALE_ICALENDARTYPE | LOCALE_NOUSEROVERRIDE),
            Integer(CAL_GREGORIAN));
  EXPECT_EQ(StringToUtf8(GetLocaleStr(LOCALE_JA_JP, LOCALE_SSHORTDATE)), "gg y/M/d");
  EXPECT_EQ(StringToUtf8(dateText(LOCALE_JA_JP, 0, st(2024, 3, 5), nullptr)), "令和 6/3/5");
  // Run-time settings of the locale carry the calendar's eras.
  const TFormatSettings fs = TFormatSettings::Create(LOCALE_JA_JP);
  ASSERT_EQ(fs.EraInfo.size(), 5u);
  EXPECT_EQ(fs.GetEraYearOffset(u"平成"), 1988);
  EXPECT_EQ(fs.EraInfo[3].EraEnd, EncodeDate(2019, 4, 30));
  EXPECT_EQ(fs.GetEraYearOffset(u"none"), 0);
}

// ---- the time picture language and its flags --------------------------------------------

struct TimeCase {
  LCID lcid;
  SYSTEMTIME time;
  const char16_t* format;
  LongWord flags;
  const char16_t* expected;
};

class TimePicture : public LocaleTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(TimePicture, FormatsAsTheLocaleWritesIt) {
  const TimeCase& c = GetParam();
  String out;
  ASSERT_TRUE(TryFormatLocaleTime(c.lcid, c.flags, c.time, c.format ? c.format : u"", out));
  EXPECT_EQ(StringToUtf8(out), StringToUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimePicture,
    ::testing::Values(
        TimeCase{LOCALE_EN_US, st(1, 1, 1, 0, 5, 9), nullptr, 0, u"12:05:09 AM"},
        TimeCase{LOCALE_EN_US, st(1, 1, 1, 13, 5, 9), nullptr, 0, u"1:05:09 PM"},
        TimeCase{LOCALE_EN_US, st(1, 1, 1, 13, 5, 9), u"hh:mm t", 0, u"01:05 P"},
        TimeCase{LOCALE_EN_US, st(1, 1, 1, 13, 5, 9), u"H:m:s", 0, u"13:5:9"},
        // "m" is the minute here, never the month.
        TimeCase{LOCALE_EN_US, st(1, 1, 1, 7, 45, 0), u"mm", 0, u"45"},
        TimeCase{LOCALE_EN_US, st(1, 1, 1, 13, 5, 9), nullptr, TIME_NOSECONDS, u"1:05 PM"},
        TimeCase{LOCALE_EN_US, st(1, 1, 1, 13, 5, 9), nullptr, TIME_NOMINUTESORSECONDS, u"1 PM"},
        TimeCase{LOCALE_EN_US, st(1, 1, 1, 13, 5, 9), nullptr, TIME_NOTIMEMARKER, u"1:05:09"},
        TimeCase{LOCALE_EN_US, st(1, 1, 1, 13, 5, 9), nullptr, TIME_FORCE24HOURFORMAT, u"13:05:09"},
        TimeCase{LOCALE_ZH_TW, st(1, 1, 1, 9, 5, 0), nullptr, TIME_NOTIMEMARKER, u"09:05:00"},
        TimeCase{LOCALE_PT_BR, st(1, 1, 1, 9, 5, 0), nullptr, 0, u"09:05:00"},
        TimeCase{LOCALE_KO_KR, st(1, 1, 1, 21, 5, 0), nullptr, 0, u"오후 9:05:00"},
        TimeCase{LOCALE_EN_US, st(1, 1, 1, 9, 5, 0), u"h 'o''clock'", 0, u"9 o'clock"}));

// A shorter time written after a longer one keeps nothing of it, through
// the buffer-size question and the write alike.
TEST_F(LocaleTest, EachTimeIsWrittenWholeAfterALongerOne) {
  const SYSTEMTIME longer = st(1, 1, 1, 21, 5, 0);
  const SYSTEMTIME shorter = st(1, 1, 1, 1, 2, 3);
  Char out[64];
  ASSERT_GT(GetTimeFormatW(LOCALE_KO_KR, 0, &longer, nullptr, out, 64), 0);
  EXPECT_EQ(StringToUtf8(out), StringToUtf8(u"오후 9:05:00"));
  const String expected = u"1:2:3";
  EXPECT_EQ(GetTimeFormatW(LOCALE_EN_US, 0, &shorter, u"H:m:s", nullptr, 0), int(expected.size()) + 1);
  ASSERT_EQ(GetTimeFormatW(LOCALE_EN_US, 0, &shorter, u"H:m:s", out, 64), int(expected.size()) + 1);
  EXPECT_EQ(StringToUtf8(out), StringToUtf8(expected));
  // One character short of the text and its end: refused, nothing promised.
  EXPECT_EQ(GetTimeFormatW(LOCALE_EN_US, 0, &shorter, u"H:m:s", out, int(expected.size())), 0);
  EXPECT_EQ(GetLocaleLastError(), ERROR_INSUFFICIENT_BUFFER);
}

// Pictures are read once and kept; each change of the user's settings is
// seen by the next call, in the order a settings dialog makes them.
TEST_F(LocaleTest, KeptPicturesFollowEveryChangeOfTheUsersSettings) {
  const SYSTEMTIME t = st(2026, 6, 15, 9, 5, 7);
  auto shown = [&](LCID ALocale) {
    String time;
    EXPECT_TRUE(TryFormatLocaleTime(ALocale, 0, t, u"", time));
    return StringToUtf8(dateText(ALocale, 0, t, nullptr) + u" " + time);
  };
  SetUserDefaultLCID(LOCALE_PT_BR);
  struct Step {
    const char* name;
    void (*change)();
    LCID locale;
    const char* expected;
  };
  const Step steps[] = {
      {"the built-in formats", [] {}, LOCALE_PT_BR, "15/06/2026 09:05:07"},
      {"asked again", [] {}, LOCALE_PT_BR, "15/06/2026 09:05:07"},
      {"the user's own time format",
       [] { SetLocaleUserOverride(LOCALE_PT_BR, LOCALE_STIMEFORMAT, u"HH'h'mm"); }, LOCALE_PT_BR,
       "15/06/2026 09h05"},
      {"the user's own short date", [] { SetLocaleUserOverride(LOCALE_PT_BR, LOCALE_SSHORTDATE, u"yyyy-MM-dd"); },
       LOCALE_PT_BR, "2026-06-15 09h05"},
      {"through the user default", [] {}, LOCALE_USER_DEFAULT, "2026-06-15 09h05"},
      {"another locale untouched", [] {}, LOCALE_EN_US, "6/15/2026 9:05:07 AM"},
      {"the user default changed", [] { SetUserDefaultLCID(LOCALE_EN_US); }, LOCALE_USER_DEFAULT,
       "6/15/2026 9:05:07 AM"},
      {"the choices cleared", [] { ClearLocaleUserOverrides(); }, LOCALE_PT_BR, "15/06/2026 09:05:07"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    EXPECT_EQ(shown(step.locale), step.expected);
  }
}

// Each picture keeps the texts of the days it wrote: neighbouring days, the
// same day of another month or year, a leap day and the turn of a year
// each keep their own text, whatever the order they are asked in; the time
// of day and the weekday passed play no part; a user's new short date is
// written at once for a day already written.
TEST_F(LocaleTest, DatesWrittenAgainKeepTheirOwnDaysText) {
  struct Case {
    LCID lcid;
    const char16_t* format;
    SYSTEMTIME t;
    const char* expected;
  };
  const char16_t* words = u"dddd, d 'de' MMMM 'de' yyyy";
  const Case cases[] = {
      {LOCALE_PT_BR, words, st(2026, 6, 15), "segunda-feira, 15 de junho de 2026"},
      {LOCALE_PT_BR, words, st(2026, 6, 16), "terça-feira, 16 de junho de 2026"},
      {LOCALE_PT_BR, words, st(2026, 7, 16), "quinta-feira, 16 de julho de 2026"},
      {LOCALE_PT_BR, words, st(2027, 6, 15), "terça-feira, 15 de junho de 2027"},
      {LOCALE_PT_BR, words, st(2024, 2, 29), "quinta-feira, 29 de fevereiro de 2024"},
      {LOCALE_PT_BR, words, st(2025, 12, 31), "quarta-feira, 31 de dezembro de 2025"},
      {LOCALE_PT_BR, words, st(2026, 1, 1), "quinta-feira, 1 de janeiro de 2026"},
      {LOCALE_PT_BR, nullptr, st(2026, 6, 15), "15/06/2026"},
      {LOCALE_PT_BR, nullptr, st(2026, 1, 1), "01/01/2026"},
      {LOCALE_EN_US, nullptr, st(2026, 6, 15), "6/15/2026"},
      {LOCALE_EN_US, u"ddd MMM d yy", st(2026, 6, 15), "Mon Jun 15 26"},
      {LOCALE_EN_US, u"ddd MMM d yy", st(2126, 6, 15), "Sat Jun 15 26"},
      {LOCALE_EN_US, u"ddd MMM d yy", st(2025, 12, 31), "Wed Dec 31 25"},
  };
  const int n = int(std::size(cases));
  for (int pass = 0; pass < 3; ++pass) {
    for (int i = 0; i < n; ++i) {
      Case c = cases[pass == 1 ? n - 1 - i : i];
      if (pass == 2) {
        c.t.wHour = 23;
        c.t.wMinute = 59;
        c.t.wSecond = 59;
        c.t.wDayOfWeek = Word((c.t.wDay + 3) % 7);
      }
      SCOPED_TRACE(testing::Message() << "pass " << pass << ", " << c.expected);
      EXPECT_EQ(StringToUtf8(dateText(c.lcid, 0, c.t, c.format)), c.expected);
    }
  }
  SetLocaleUserOverride(LOCALE_PT_BR, LOCALE_SSHORTDATE, u"yyyy-MM-dd");
  EXPECT_EQ(StringToUtf8(dateText(LOCALE_PT_BR, 0, st(2026, 6, 15), nullptr)), "2026-06-15");
  EXPECT_EQ(StringToUtf8(dateText(LOCALE_PT_BR, 0, st(2026, 6, 15), words)), "segunda-feira, 15 de junho de 2026");
}

// A moment written whole, date and time, against the two entry points it
// stands for: the date by its picture, a blank and the time by the locale's
// own format; nothing for a date that cannot be written, the date alone when
// the time cannot be, or when either text is longer than the room given.
String momentTheLongWay(LCID ALocale, const SYSTEMTIME& AMoment, const String& APicture, bool AWithTime,
                        int AMaxPart, bool& AWritten) {
  Char date[512];
  Char time[512];
  AWritten = GetDateFormatW(ALocale, 0, &AMoment, APicture.c_str(), date, AMaxPart + 1) > 0;
  if (!AWritten) return u"";
  String text = date;
  if (AWithTime && GetTimeFormatW(ALocale, 0, &AMoment, nullptr, time, AMaxPart + 1) > 0) text += u" " + String(time);
  return text;
}

TEST_F(LocaleTest, AMomentIsWrittenAsItsDateAndTimeEntryPointsWriteIt) {
  struct Case {
    LCID locale;
    const char16_t* picture;
    SYSTEMTIME moment;
    bool withTime;
    int maxPart;
  };
  SYSTEMTIME badTime = st(2026, 6, 15, 9, 5, 7);
  badTime.wHour = 24;
  const char16_t* words = u"dddd, d 'de' MMMM 'de' yyyy";
  const Case cases[] = {
      {LOCALE_PT_BR, u"dd/MM/yyyy", st(2026, 6, 15, 9, 5, 7), true, 99},
      {LOCALE_PT_BR, u"dd/MM/yyyy", st(2026, 6, 15, 9, 5, 7), false, 99},
      {LOCALE_PT_BR, u"dd/MM/yyyy", st(2026, 6, 16, 23, 59, 59), true, 99},
      {LOCALE_PT_BR, words, st(2024, 2, 29, 0, 0, 1), true, 99},
      {LOCALE_EN_US, u"M/d/yyyy", st(2026, 6, 15, 13, 5, 7), true, 99},
      {LOCALE_EN_US, u"M/d/yy", st(1999, 12, 31, 0, 0, 0), true, 99},
      {LOCALE_EN_US, u"", st(2026, 6, 15, 13, 5, 7), true, 99},
      {LOCALE_JA_JP, u"ggy/M/d", st(2026, 6, 15, 9, 5, 7), true, 99},
      {LOCALE_TH_TH, u"d/M/yyyy", st(2026, 6, 15, 21, 5, 7), true, 99},
      {LOCALE_AR_SA, u"dd/MM/yyyy", st(2026, 6, 15, 9, 5, 7), true, 99},
      {LOCALE_USER_DEFAULT, u"yyyy-MM-dd", st(2026, 6, 15, 9, 5, 7), true, 99},
      {LOCALE_JA_JP, u"ggy/M/d", st(1850, 6, 15, 9, 5, 7), true, 99},
      // Cannot be written: a day past the month's end, an unknown locale; a
      // time out of range.
      {LOCALE_PT_BR, u"dd/MM/yyyy", st(2026, 2, 30, 9, 5, 7), true, 99},
      {0x0C0C, u"dd/MM/yyyy", st(2026, 6, 15, 9, 5, 7), true, 99},
      {LOCALE_PT_BR, u"dd/MM/yyyy", badTime, true, 99},
      // Room for the date but not the time, and for neither.
      {LOCALE_PT_BR, u"dd/MM/yyyy", st(2026, 6, 15, 9, 5, 7), true, 7},
      {LOCALE_PT_BR, words, st(2026, 6, 15, 9, 5, 7), true, 20},
  };
  SetUserDefaultLCID(LOCALE_EN_US);
  for (int pass = 0; pass < 2; ++pass)
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "pass " << pass << ", locale " << c.locale << ", "
                                      << StringToUtf8(c.picture) << ", room " << c.maxPart);
      bool written = false;
      const String expected = momentTheLongWay(c.locale, c.moment, c.picture, c.withTime, c.maxPart, written);
      String text = u"(untouched)";
      EXPECT_EQ(FormatLocaleMoment(c.locale, c.moment, c.picture, c.withTime, std::size_t(c.maxPart), text), written);
      if (written) EXPECT_EQ(StringToUtf8(text), StringToUtf8(expected));
    }
}

// The pictures kept for moments follow every change of what they were read
// from: the picture, the locale, the user default, the user's own time
// format and calendar.
TEST_F(LocaleTest, KeptMomentPicturesFollowEveryChange) {
  const SYSTEMTIME t = st(2026, 6, 15, 9, 5, 7);
  SetUserDefaultLCID(LOCALE_PT_BR);
  struct Step {
    const char* name;
    void (*change)();
    LCID locale;
    const char16_t* picture;
    const char* expected;
  };
  const Step steps[] = {
      {"the built-in time format", [] {}, LOCALE_PT_BR, u"dd/MM/yyyy", "15/06/2026 09:05:07"},
      {"another picture", [] {}, LOCALE_PT_BR, u"yyyy-MM-dd", "2026-06-15 09:05:07"},
      {"the user's own time format",
       [] { SetLocaleUserOverride(LOCALE_PT_BR, LOCALE_STIMEFORMAT, u"HH'h'mm"); }, LOCALE_PT_BR, u"yyyy-MM-dd",
       "2026-06-15 09h05"},
      {"through the user default", [] {}, LOCALE_USER_DEFAULT, u"yyyy-MM-dd", "2026-06-15 09h05"},
      {"the user default changed", [] { SetUserDefaultLCID(LOCALE_EN_US); }, LOCALE_USER_DEFAULT, u"yyyy-MM-dd",
       "2026-06-15 9:05:07 AM"},
      {"its locale named again", [] {}, LOCALE_PT_BR, u"yyyy-MM-dd", "2026-06-15 09h05"},
      {"the choices cleared", [] { ClearLocaleUserOverrides(); }, LOCALE_PT_BR, u"yyyy-MM-dd",
       "2026-06-15 09:05:07"},
      {"an era calendar chosen", [] { SetLocaleUserOverride(LOCALE_JA_JP, LOCALE_ICALENDARTYPE, u"3"); },
       LOCALE_JA_JP, u"yyyy/M/d", nullptr},
      {"the calendar choice cleared", [] { ClearLocaleUserOverrides(); }, LOCALE_JA_JP, u"yyyy/M/d", nullptr},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    String text;
    ASSERT_TRUE(FormatLocaleMoment(step.locale, t, step.picture, true, 99, text));
    bool written = false;
    EXPECT_EQ(StringToUtf8(text), StringToUtf8(momentTheLongWay(step.locale, t, step.picture, true, 99, written)));
    if (step.expected) EXPECT_EQ(StringToUtf8(text), step.expected);
  }
  // The era calendar wrote the year as an era year, then the Gregorian one again.
  String era;
  SetLocaleUserOverride(LOCALE_JA_JP, LOCALE_ICALENDARTYPE, u"3");
  ASSERT_TRUE(FormatLocaleMoment(LOCALE_JA_JP, t, u"yyyy/M/d", false, 99, era));
  ClearLocaleUserOverrides();
  String gregorian;
  ASSERT_TRUE(FormatLocaleMoment(LOCALE_JA_JP, t, u"yyyy/M/d", false, 99, gregorian));
  EXPECT_NE(StringToUtf8(era), StringToUtf8(gregorian));
  EXPECT_EQ(StringToUtf8(gregorian), "2026/6/15");
}

// ---- the calling convention -----------------------------------------------------------------

TEST_F(LocaleTest, BufferSizesAndErrorsFollowTheCallingConvention) {
  // Asking for the size, then a buffer one short, then the right one.
  const int need = GetLocaleInfoW(LOCALE_EN_US, LOCALE_SLONGDATE, nullptr, 0);
  EXPECT_EQ(need, int(std::char_traits<char16_t>::length(u"dddd, MMMM d, yyyy")) + 1);
  std::vector<Char> buffer(std::size_t(need), u'x');
  EXPECT_EQ(GetLocaleInfoW(LOCALE_EN_US, LOCALE_SLONGDATE, buffer.data(), need - 1), 0);
  EXPECT_EQ(GetLocaleLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(GetLocaleInfoW(LOCALE_EN_US, LOCALE_SLONGDATE, buffer.data(), need), need);
  EXPECT_EQ(buffer.back(), u'\0');

  // Numbers: two characters holding a 32-bit value; text items refuse the flag.
  LongWord number = 0;
  Char raw[2] = {};
  EXPECT_EQ(GetLocaleInfoW(LOCALE_AR_SA, LOCALE_ICALENDARTYPE | LOCALE_RETURN_NUMBER, raw, 2), 2);
  std::memcpy(&number, raw, sizeof number);
  EXPECT_EQ(number, CAL_HIJRI);
  EXPECT_EQ(GetLocaleInfoW(LOCALE_EN_US, LOCALE_SDATE | LOCALE_RETURN_NUMBER, raw, 2), 0);
  EXPECT_EQ(GetLocaleLastError(), ERROR_INVALID_FLAGS);

  // Unknown locales and items.
  EXPECT_EQ(GetLocaleInfoW(0x0419, LOCALE_SDATE, nullptr, 0), 0);
  EXPECT_EQ(GetLocaleLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(GetLocaleInfoW(LOCALE_EN_US, 0x7777, nullptr, 0), 0);

  // Date formatting: a picture and a picture-choosing flag together, two such
  // flags, an impossible date.
  const SYSTEMTIME d = st(2024, 2, 29);
  Char out[64];
  EXPECT_EQ(GetDateFormatW(LOCALE_EN_US, DATE_LONGDATE, &d, u"d", out, 64), 0);
  EXPECT_EQ(GetLocaleLastError(), ERROR_INVALID_FLAGS);
  EXPECT_EQ(GetDateFormatW(LOCALE_EN_US, DATE_LONGDATE | DATE_SHORTDATE, &d, nullptr, out, 64), 0);
  const SYSTEMTIME bad = st(2023, 2, 29);
  EXPECT_EQ(GetDateFormatW(LOCALE_EN_US, 0, &bad, nullptr, out, 64), 0);
  EXPECT_EQ(GetLocaleLastError(), ERROR_INVALID_PARAMETER);
  // Before the first Japanese era there is no era date.
  const SYSTEMTIME early = st(1868, 9, 7);
  EXPECT_EQ(GetDateFormatW(LOCALE_JA_JP, DATE_USE_ALT_CALENDAR, &early, u"ggy", out, 64), 0);
  SYSTEMTIME badTime = st(1, 1, 1, 24);
  EXPECT_EQ(GetTimeFormatW(LOCALE_EN_US, 0, &badTime, nullptr, out, 64), 0);
}

TEST_F(LocaleTest, ItemsOfEveryBuiltInLocale) {
  struct Row {
    LCID lcid;
    LCTYPE item;
    const char16_t* expected;
  };
  const Row rows[] = {
      {LOCALE_PT_BR, LOCALE_SDATE, u"/"},
      {LOCALE_PT_BR, LOCALE_SSHORTDATE, u"dd/MM/yyyy"},
      {LOCALE_PT_BR, LOCALE_STIMEFORMAT, u"HH:mm:ss"},
      {LOCALE_PT_BR, LOCALE_S1159, u""},
      {LOCALE_PT_BR, LOCALE_SDAYNAME1, u"segunda-feira"},   // Monday first
      {LOCALE_PT_BR, LOCALE_SDAYNAME7, u"domingo"},
      {LOCALE_PT_BR, LOCALE_SSHORTESTDAYNAME7, u"D"},
      {LOCALE_PT_BR, LOCALE_SMONTHNAME12, u"dezembro"},
      {LOCALE_PT_BR, LOCALE_IFIRSTDAYOFWEEK, u"6"},
      {LOCALE_EN_US, LOCALE_S2359, u"PM"},
      {LOCALE_EN_US, LOCALE_SABBREVDAYNAME7, u"Sun"},
      {LOCALE_EN_US, LOCALE_IFIRSTWEEKOFYEAR, u"0"},
      {LOCALE_EN_US, LOCALE_SNAME, u"en-US"},
      {LOCALE_KO_KR, LOCALE_SDATE, u"-"},
      {LOCALE_TH_TH, LOCALE_ICALENDARTYPE, u"7"},
      {LOCALE_TH_TH, LOCALE_IFIRSTDAYOFWEEK, u"0"},
      {LOCALE_HE_IL, LOCALE_IOPTIONALCALENDAR, u"8"},
      {LOCALE_ZH_TW, LOCALE_S1159, u"上午"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(StringToUtf8(GetLocaleStr(r.lcid, r.item, u"(none)")), StringToUtf8(r.expected))
        << r.lcid << " item " << r.item;
  }
  // The defaults stand for the user's locale, which the settings can change.
  SetUserDefaultLCID(LOCALE_HE_IL);
  EXPECT_EQ(GetLocaleStr(LOCALE_USER_DEFAULT, LOCALE_SNAME), u"he-IL");
  SetLocaleUserOverride(LOCALE_USER_DEFAULT, LOCALE_SDATE, u".");
  EXPECT_EQ(GetLocaleStr(LOCALE_HE_IL, LOCALE_SDATE), u".");
  EXPECT_EQ(GetLocaleStr(LOCALE_HE_IL, LOCALE_SDATE | LOCALE_NOUSEROVERRIDE), u"/");
}

// ---- calendar items: the two-digit year maximum and year-month pictures -----------------

TEST_F(LocaleTest, CalendarItems) {
  struct Row {
    CALID calendar;
    LongWord twoDigitMax;
  };
  for (const Row& r : {Row{CAL_GREGORIAN, 2049}, Row{CAL_JAPAN, 99}, Row{CAL_KOREA, 4382},
                       Row{CAL_THAI, 2592}, Row{CAL_HIJRI, 1451}, Row{CAL_HEBREW, 5810}}) {
    LongWord v = 0;
    EXPECT_EQ(GetCalendarInfoW(LOCALE_EN_US, r.calendar, CAL_ITWODIGITYEARMAX | CAL_RETURN_NUMBER,
                               nullptr, 0, &v),
              2);
    EXPECT_EQ(v, r.twoDigitMax) << r.calendar;
  }
  SetCalendarTwoDigitYearMax(CAL_GREGORIAN, 2029);
  LongWord v = 0;
  GetCalendarInfoW(LOCALE_EN_US, CAL_GREGORIAN, CAL_ITWODIGITYEARMAX | CAL_RETURN_NUMBER, nullptr, 0, &v);
  EXPECT_EQ(v, 2029u);
  GetCalendarInfoW(LOCALE_EN_US, CAL_GREGORIAN,
                   CAL_ITWODIGITYEARMAX | CAL_RETURN_NUMBER | CAL_NOUSEROVERRIDE, nullptr, 0, &v);
  EXPECT_EQ(v, 2049u);
  // A text item asked as a number fails; a calendar outside 1..12 fails.
  EXPECT_EQ(GetCalendarInfoW(LOCALE_EN_US, CAL_GREGORIAN, CAL_SYEARMONTH | CAL_RETURN_NUMBER,
                             nullptr, 0, &v),
            0);
  EXPECT_EQ(GetCalendarInfoW(LOCALE_EN_US, 13, CAL_SYEARMONTH, nullptr, 0, nullptr), 0);

  String text;
  ASSERT_TRUE(TryGetCalendarInfo(LOCALE_PT_BR, CAL_GREGORIAN, CAL_SYEARMONTH, text));
  EXPECT_EQ(text, u"MMMM' de 'yyyy");
  ASSERT_TRUE(TryGetCalendarInfo(LOCALE_JA_JP, CAL_JAPAN, CAL_SYEARMONTH, text));
  EXPECT_EQ(StringToUtf8(text), "gg y'年'M'月'");
  ASSERT_TRUE(TryGetCalendarInfo(LOCALE_AR_SA, CAL_HIJRI, CAL_SMONTHNAME1 + 8, text));
  EXPECT_EQ(StringToUtf8(text), "رمضان");
  ASSERT_TRUE(TryGetCalendarInfo(LOCALE_HE_IL, CAL_HEBREW, CAL_SMONTHNAME13, text));
  EXPECT_EQ(StringToUtf8(text), "אלול");
}

// ---- lunar arithmetic over long ranges ----------------------------------------------------

TEST(LunarArithmetic, HebrewYearsHaveTheSixLengthsAndFollowEachOther) {
  for (Integer y = 5343; y <= 6000; ++y) {
    const Integer days = HebrewDaysInYear(y);
    const Integer common = IsHebrewLeapYear(y) ? days - 30 : days;
    EXPECT_TRUE(common == 353 || common == 354 || common == 355) << y << " has " << days;
    EXPECT_EQ(HebrewNewYear(y + 1) - HebrewNewYear(y), days);
    Integer sum = 0;
    for (Integer m = 1; m <= (IsHebrewLeapYear(y) ? 13 : 12); ++m) sum += HebrewDaysInMonth(y, m);
    EXPECT_EQ(sum, days) << y;
    // The new year never falls on a Sunday, Wednesday or Friday.
    const Word dow = DayOfWeek(HebrewNewYear(y));
    EXPECT_TRUE(dow != 1 && dow != 4 && dow != 6) << y;
  }
  EXPECT_EQ(HebrewNewYear(5784), Integer(EncodeDate(2023, 9, 16)));
  EXPECT_EQ(HebrewNewYear(5785), Integer(EncodeDate(2024, 10, 3)));
  EXPECT_EQ(HebrewDaysInYear(5784), 383);
  EXPECT_EQ(HebrewDaysInMonth(5784, 6), 30);
  EXPECT_EQ(HebrewDaysInMonth(5785, 13), 0);
}

TEST(LunarArithmetic, DayByDayCalendarDatesNeverSkipOrRepeat) {
  // Walking day by day from 1583 to 2239, every calendar date must be the
  // previous one plus a day: catches off-by-ones at month and year ends.
  for (CALID cal : {CAL_HIJRI, CAL_HEBREW, CAL_JAPAN, CAL_THAI}) {
    TLocaleCalendarDate prev;
    bool havePrev = false;
    for (Integer d = Integer(EncodeDate(1869, 1, 1)); d <= Integer(EncodeDate(2239, 9, 1)); ++d) {
      Word y = 0, m = 0, day = 0;
      DecodeDate(d, y, m, day);
      TLocaleCalendarDate cur;
      ASSERT_TRUE(GregorianToCalendarDate(cal, y, m, day, cur)) << cal << " " << d;
      if (havePrev) {
        // A new era starts with its year 1 on any day of the year.
        const bool newEra = cur.Era == prev.Era + 1 && cur.Year == 1;
        const bool sameYear = cur.Year == prev.Year || newEra;
        const bool nextDay = sameYear && cur.Month == prev.Month && cur.Day == prev.Day + 1;
        const bool nextMonth = sameYear && cur.Month == prev.Month + 1 && cur.Day == 1;
        const bool nextYear = cur.Month == 1 && cur.Day == 1 && (cur.Year == prev.Year + 1 || newEra);
        ASSERT_TRUE(nextDay || nextMonth || nextYear)
            << "calendar " << cal << " at " << y << "-" << m << "-" << day << ": " << prev.Year << "/"
            << prev.Month << "/" << prev.Day << " -> " << cur.Year << "/" << cur.Month << "/" << cur.Day;
      }
      prev = cur;
      havePrev = true;
    }
  }
}

// ---- run-time settings, time stamps and the largest date ----------------------------------

TEST_F(LocaleTest, UpdateFormatSettingsFollowsTheThreadLocale) {
  const TFormatSettings saved = FormatSettings();
  const LCID savedThread = GetThreadLocale();
  SetUserDefaultLCID(LOCALE_KO_KR);
  SetThreadLocale(LOCALE_USER_DEFAULT);
  EXPECT_EQ(GetThreadLocale(), LOCALE_KO_KR);
  UpdateFormatSettings();
  EXPECT_EQ(FormatSettings().DateSeparator, u'-');
  EXPECT_EQ(StringToUtf8(FormatSettings().LongDayNames[0]), "일요일");
  SetThreadLocale(savedThread);
  SetFormatSettings(saved);
}

// The run-time formats of every built-in locale write a time once, with the
// locale's names of the halves of the day where it writes them (before the
// hour or after it) and the hour on the clock they imply, and read back what
// they write.
TEST_F(LocaleTest, RunTimeFormatsWriteTheLocalesTimeOnceAndReadItBack) {
  struct Case {
    const char* locale;
    int hour;
    const char* time;    // "tt": the long time
    const char* moment;  // "c": the short date and the long time
  };
  const Case cases[] = {
      {"ko-KR", 20, "오후 8:05:09", "2026-06-22 오후 8:05:09"},
      {"ko-KR", 0, "오전 12:05:09", "2026-06-22 오전 12:05:09"},
      {"zh-TW", 8, "上午 08:05:09", "2026/6/22 上午 08:05:09"},
      {"zh-TW", 12, "下午 12:05:09", "2026/6/22 下午 12:05:09"},
      {"ar-SA", 20, "08:05:09 م", "22/06/26 08:05:09 م"},
      {"ar-SA", 0, "12:05:09 ص", "22/06/26 12:05:09 ص"},
      {"en-US", 20, "8:05:09 PM", "6/22/2026 8:05:09 PM"},
      {"pt-BR", 20, "20:05:09", "22/06/2026 20:05:09"},
      {"ja-JP", 20, "20:05:09", "2026/06/22 20:05:09"},
      {"he-IL", 8, "08:05:09", "22/06/2026 08:05:09"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " at " + std::to_string(c.hour));
    const TFormatSettings fs = TFormatSettings::Create(Utf8ToString(c.locale));
    const TDateTime time = EncodeTime(Word(c.hour), 5, 9, 0);
    const TDateTime moment = EncodeDate(2026, 6, 22) + time;
    EXPECT_EQ(StringToUtf8(FormatDateTime(u"tt", moment, fs)), c.time);
    EXPECT_EQ(StringToUtf8(FormatDateTime(u"c", moment, fs)), c.moment);
    // The short time names the halves of the day as the long one does.
    EXPECT_EQ(fs.ShortTimeFormat.find(u"AMPM") != String::npos, fs.LongTimeFormat.find(u"AMPM") != String::npos);
    TDateTime read = 0;
    ASSERT_TRUE(TryStrToTime(Utf8ToString(c.time), read, fs));
    EXPECT_NEAR(read, time, 1e-8);
    ASSERT_TRUE(TryStrToDateTime(Utf8ToString(c.moment), read, fs));
    EXPECT_NEAR(read, moment, 1e-8);
  }
}

// The environment's locale as the C library reads it: LC_ALL over LC_TIME
// over LANG, the first one set deciding; "C" and "POSIX" in any codeset name
// no language.
TEST_F(LocaleTest, TheEnvironmentNamesTheLocaleOfItsLanguage) {
  const char* vars[] = {"LC_ALL", "LC_TIME", "LANG"};
  std::string saved[3];
  bool had[3] = {};
  for (int i = 0; i < 3; ++i)
    if (const char* v = std::getenv(vars[i])) had[i] = true, saved[i] = v;
  const TFormatSettings savedSettings = FormatSettings();
  const LCID savedThread = GetThreadLocale();

  constexpr LCID kUnnamed = 0xBEEF;
  struct Case {
    const char* lcAll;
    const char* lcTime;
    const char* lang;  // null: unset
    LCID expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, kUnnamed},
      {nullptr, nullptr, "C", kUnnamed},
      {nullptr, nullptr, "C.UTF-8", kUnnamed},
      {nullptr, nullptr, "C.utf8", kUnnamed},
      {nullptr, nullptr, "POSIX", kUnnamed},
      {nullptr, nullptr, "", kUnnamed},
      {nullptr, nullptr, "pt_BR.UTF-8", LOCALE_PT_BR},
      {nullptr, nullptr, "pt_BR", LOCALE_PT_BR},
      {nullptr, nullptr, "pt_PT.UTF-8", LOCALE_PT_BR},  // the language's only table
      {nullptr, nullptr, "en_US.UTF-8", LOCALE_EN_US},
      {nullptr, nullptr, "en_GB.UTF-8@euro", LOCALE_EN_US},
      {nullptr, nullptr, "ja_JP.eucJP", LOCALE_JA_JP},
      {nullptr, nullptr, "de_DE.UTF-8", kUnnamed},  // no German tables
      {nullptr, nullptr, "xx", kUnnamed},
      {nullptr, "en_US.UTF-8", "pt_BR.UTF-8", LOCALE_EN_US},
      {"pt_BR.UTF-8", "en_US.UTF-8", "en_US.UTF-8", LOCALE_PT_BR},
      {"C.UTF-8", "en_US.UTF-8", "en_US.UTF-8", kUnnamed},  // LC_ALL decides even as C
      {"", "", "en_US.UTF-8", LOCALE_EN_US},                // empty ones are not set
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcTime ? c.lcTime : "-") + " " +
                 (c.lang ? c.lang : "-"));
    const char* values[] = {c.lcAll, c.lcTime, c.lang};
    for (int i = 0; i < 3; ++i) {
      if (values[i])
        setenv(vars[i], values[i], 1);
      else
        unsetenv(vars[i]);
    }
    EXPECT_EQ(EnvironmentLocale(kUnnamed), c.expected);
  }
  for (int i = 0; i < 3; ++i) {
    if (had[i])
      setenv(vars[i], saved[i].c_str(), 1);
    else
      unsetenv(vars[i]);
  }
  // Names as tags too, and the library's own default for none.
  EXPECT_EQ(LocaleFromName("pt-BR", LOCALE_EN_US), LOCALE_PT_BR);
  EXPECT_EQ(LocaleFromName("ko", LOCALE_EN_US), LOCALE_KO_KR);
  EXPECT_EQ(LocaleFromName("C", LOCALE_PT_BR), LOCALE_PT_BR);
  EXPECT_EQ(StringToUtf8(TFormatSettings::Create(u"pt_BR.UTF-8").ShortDateFormat), "dd/MM/yyyy");

  // The process's locale set once: the user default, the thread locale and
  // the run-time settings agree.
  SetProcessLocale(LOCALE_PT_BR);
  EXPECT_EQ(GetUserDefaultLCID(), LOCALE_PT_BR);
  EXPECT_EQ(GetThreadLocale(), LOCALE_PT_BR);
  EXPECT_EQ(FormatSettings().DecimalSeparator, u',');
  EXPECT_EQ(StringToUtf8(FormatDateTime(u"ddddd tt", EncodeDateTime(2026, 6, 22, 9, 5, 0, 0))),
            "22/06/2026 09:05:00");
  SetProcessLocale(LOCALE_EN_US);
  EXPECT_EQ(FormatSettings().DecimalSeparator, u'.');
  EXPECT_EQ(StringToUtf8(FormatDateTime(u"ddddd tt", EncodeDateTime(2026, 6, 22, 9, 5, 0, 0))),
            "6/22/2026 9:05:00 AM");
  SetThreadLocale(savedThread);
  SetFormatSettings(savedSettings);
}

TEST(TimeStamps, SplitLikeThePlatform) {
  struct Row {
    TDateTime value;
    Integer date;
    Integer time;
  };
  const Row rows[] = {
      {0.0, 693594, 0},
      {-1.25, 693593, 21600000},  // 29 Dec 1899 06:00: the fraction counts forward
      {MinDateTime, 36160, 0},
      {MaxDateTime, 3652059, 86399999},
      {1.5 + 0.4 / 86400000.0, 693595, 43200000},  // rounds to the millisecond
  };
  for (const Row& r : rows) {
    const TTimeStamp s = DateTimeToTimeStamp(r.value);
    EXPECT_EQ(s.Date, r.date) << r.value;
    EXPECT_EQ(s.Time, r.time) << r.value;
    EXPECT_NEAR(TimeStampToDateTime(s), r.value, 1e-8);
  }
  EXPECT_THROW(DateTimeToTimeStamp(std::nan("")), EConvertError);
}

TEST(TimeStamps, LargestDateIsTheLastMillisecond) {
  Word h = 0, m = 0, s = 0, ms = 0;
  DecodeTime(MaxDateTime, h, m, s, ms);
  EXPECT_EQ(ms, 999);
  EXPECT_EQ(DayOf(MaxDateTime), 31);
}

}  // namespace
}  // namespace rtl
