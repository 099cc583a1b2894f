// Date and time texts: the library's own date-format interpreter, the
// locale's items and formatting, weekday names and date orders.
#include <gtest/gtest.h>

#include "lib/core/cxCalendarTables.h"
#include "lib/core/cxDateTexts.h"
#include "lib/core/cxFormats.h"
#include "lib/core/cxSmartDate.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/except.h"
#include "platform/rtl/format.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/ustring.h"
#include "platform/win/headless.h"
#include "platform/win/system.h"

namespace core {
namespace {

using rtl::S;

// A thread locale with its run-time settings, and a fresh controller.
class DateTextTest : public testing::Test {
 protected:
  // `calendar`, when given, is the user's choice of calendar for the locale.
  void useLocale(rtl::LCID locale, const char16_t* calendar = nullptr) {
    // Order matters: old overrides go first so that none leaks in from an earlier locale, and the
    // new calendar is set before the format settings are read.
    rtl::ClearLocaleUserOverrides();
    if (calendar) rtl::SetLocaleUserOverride(locale, rtl::LOCALE_ICALENDARTYPE, calendar);
    rtl::SetThreadLocale(locale);
    rtl::SetFormatSettings(rtl::LocaleFormatSettings(locale));
    // Comes last, so that the next use of cxFormatController() starts from the locale and settings
    // just made and not from earlier ones.
    cxFormatsUnitStop();
  }
  void SetUp() override { useLocale(rtl::LOCALE_EN_US); }
  void TearDown() override {
    // The controller is dropped while the test's locale is still active; then the overrides go and
    // the saved locale and settings return.
    cxFormatsUnitStop();
    rtl::ClearLocaleUserOverrides();
    rtl::SetThreadLocale(savedLocale_);
    rtl::SetFormatSettings(savedSettings_);
  }

  win::headless::HeadlessScope screen_;

 private:
  // These initialisers run when the fixture is constructed, before SetUp changes the thread's
  // locale and the run-time settings.
  rtl::LCID savedLocale_ = rtl::GetThreadLocale();
  rtl::TFormatSettings savedSettings_ = rtl::FormatSettings();
};

TEST_F(DateTextTest, InterpretsTheDateLettersOfAFormat) {
  // With a `separator` of 0 the format's own "/" is written; u'-' replaces it, so "dd/mm/yyyy"
  // gives "05-03-2024".
  struct {
    const char* format;
    char16_t separator;
    int year, month, day;
    const char* expected;
  } const cases[] = {
      {"d/m/yyyy", 0, 2024, 3, 5, "5/03/2024"},  // a single m still writes two digits
      {"dd.mm.yy", 0, 2024, 3, 5, "05.03.24"},
      {"yy", 0, 2024, 3, 5, "24"},
      {"yyy", 0, 2024, 3, 5, "24"},             // any count but four is two digits
      {"yyyy", 0, 100, 1, 1, "0100"},           // padded to four
      {"dddd", 0, 2024, 3, 3, "Sunday"},
      {"ddd d", 0, 2024, 3, 3, "Sun 3"},
      {"dd.mm.yyyy hh:nn", 0, 2024, 12, 31, "31.12.2024"},  // trailing literal dropped
      {"MMMM yyyy", u' ', 2024, 3, 5, "March 2024"},
      {"mmmm' de 'yyyy", 0, 2024, 3, 5, "March de 2024"},
      {"dd/mm/yyyy", u'-', 2024, 3, 5, "05-03-2024"},
      {"hh: dd", 0, 2024, 3, 5, "05"},          // text before the first part is skipped
      {"dd e mm", 0, 2024, 3, 5, "0503"},       // e drops the pending literal
      {"'unclosed dd", 0, 2024, 3, 5, ""},
      {"", 0, 2024, 3, 5, ""},
  };
  // Literal text is held back until another date part follows it. In "dd.mm.yyyy hh:nn" the dots
  // come out between the parts, but the blank after the year has no date part to follow and is
  // lost. An unclosed quote swallows the rest of the format, so nothing is written.
  for (const auto& c : cases) {
    const TDateTime date = rtl::EncodeDate(c.year, c.month, c.day);
    EXPECT_EQ(cxDateToStrByFormat(S(c.format), c.separator, date), S(c.expected)) << c.format;
  }
}

TEST_F(DateTextTest, ReadsTheDateOrderOfFormats) {
  // `order` is 0 for month first, 1 for day first and 2 for year first. Formats without a day,
  // month or year letter, the empty one included, also give 0, so 0 does not prove that a month
  // was found.
  struct {
    const char* format;
    int order;
  } const cases[] = {
      {"dd/MM/yyyy", 1}, {"M/d/yyyy", 0}, {"yyyy-MM-dd", 2}, {"gg ee/MM/dd", 2},
      {"hh:nn", 0},      {"", 0},         {"'D'", 1},  // quotes are not skipped
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetDateOrder(S(c.format)), c.order) << c.format;
    TcxDateTimeFormatInfo info;
    cxFormatController()->GetDateTimeFormatInfo(S(c.format), &info);
    // The overload taking parsed items is compared only where the format yielded items and does
    // not open with a quote or an era letter; those formats are checked by their text alone.
    if (info.ItemCount() > 0 && c.format[0] != '\'' && c.format[0] != 'g') {
      EXPECT_EQ(GetDateOrder(&info), c.order) << c.format;
    }
  }
}

TEST_F(DateTextTest, LocalFormatSettingsComeFromTheThreadLocale) {
  useLocale(rtl::LOCALE_PT_BR);
  rtl::TFormatSettings fs;
  // A value the locale would not give. It turns up in `fs` below, which shows that the list
  // separator comes from the run-time settings while the date and time items come from the
  // thread's locale. It is set after useLocale, which replaces those settings.
  rtl::FormatSettings().ListSeparator = u'|';
  cxGetLocalFormatSettings(fs);
  EXPECT_EQ(fs.DateSeparator, u'/');
  EXPECT_EQ(fs.ShortDateFormat, u"dd/MM/yyyy");
  EXPECT_EQ(fs.TimeSeparator, u':');
  EXPECT_EQ(fs.LongTimeFormat, u"HH:mm:ss");
  EXPECT_EQ(fs.ListSeparator, u'|');
  EXPECT_EQ(cxFormatController()->LocalFormatSettings().ShortDateFormat, u"dd/MM/yyyy");
  useLocale(rtl::LOCALE_EN_US);
  // The same record is filled again, so the items of the earlier locale must be overwritten.
  cxGetLocalFormatSettings(fs);
  EXPECT_EQ(fs.TimeAMString, u"AM");
  EXPECT_EQ(fs.TimePMString, u"PM");
  EXPECT_EQ(fs.LongTimeFormat, u"h:mm:ss tt");
}

TEST_F(DateTextTest, FormatsByTheLocaleOrByTheRunTimeFormats) {
  const TDateTime date = rtl::EncodeDate(2024, 3, 5);
  String text;
  // A given picture is used as it stands; the empty picture below takes the locale's long date
  // because of the DATE_LONGDATE flag.
  ASSERT_TRUE(cxGetDateFormat(text, 0, u"dd/MM/yyyy", date));
  EXPECT_EQ(text, u"05/03/2024");
  ASSERT_TRUE(cxGetDateFormat(text, rtl::DATE_LONGDATE, u"", date));
  EXPECT_EQ(text, u"Tuesday, March 5, 2024");
  EXPECT_EQ(DateToLongDateStr(date), u"Tuesday, March 5, 2024");
  EXPECT_EQ(cxDayNumberToLocalFormatStr(date), u"5");
  // The run-time formats: the locale's picture letter M is a month here, and
  // time letters stay out.
  cxFormatController()->SetUseCorvexDateTimeFormats(true);
  rtl::FormatSettings().LongDateFormat = u"dd mmmm yyyy hh:nn";
  // With an empty picture and no flags, the run-time LongDateFormat is used. Its "hh:nn" is left
  // out along with the blank before it, so the text ends at the year.
  ASSERT_TRUE(cxGetDateFormat(text, 0, u"", date));
  EXPECT_EQ(text, u"05 March 2024");
  EXPECT_EQ(DateToLongDateStr(date), u"05 March 2024");
}

// A grid's date cells format value after value with the same pictures; a
// change of the user's regional settings, once announced, shows in the next
// text, though the pictures were read before it.
TEST_F(DateTextTest, DateTextsFollowAnnouncedRegionalChanges) {
  const rtl::LCID savedUser = rtl::GetUserDefaultLCID();
  // Runs on any way out, a failed ASSERT included, and before TearDown while the screen still
  // exists. The broadcast comes last so that listeners read the restored values and not the
  // test's.
  rtl::ScopeExit restore([savedUser] {
    rtl::ClearLocaleUserOverrides();
    rtl::SetUserDefaultLCID(savedUser);
    win::BroadcastLocaleChange();
  });
  // An announcement puts the thread back on the user's locale.
  rtl::SetUserDefaultLCID(rtl::LOCALE_PT_BR);
  // Also drops the controller; the next ASSERT creates a new one, which must exist before the
  // first announcement.
  useLocale(rtl::LOCALE_PT_BR);
  // The controller hears the announcement on this test's screen.
  ASSERT_EQ(cxFormatController()->LocalFormatSettings().ShortDateFormat, u"dd/MM/yyyy");
  const TDateTime stamp = rtl::EncodeDate(2026, 6, 15) + rtl::EncodeTime(9, 5, 7, 0);
  struct Step {
    const char* name;
    void (*change)();
    const char16_t* expected;
  };
  // The changes add up: the short date step still shows "09h05" from the step before it, until the
  // last step clears both. The "again" step announces without changing anything and must give the
  // same text.
  const Step steps[] = {
      {"as the locale writes it", [] {}, u"15/06/2026 09:05:07"},
      {"again", [] {}, u"15/06/2026 09:05:07"},
      {"the user's time format",
       [] { rtl::SetLocaleUserOverride(rtl::LOCALE_PT_BR, rtl::LOCALE_STIMEFORMAT, u"HH'h'mm"); },
       u"15/06/2026 09h05"},
      {"the user's short date",
       [] { rtl::SetLocaleUserOverride(rtl::LOCALE_PT_BR, rtl::LOCALE_SSHORTDATE, u"yyyy-MM-dd"); },
       u"2026-06-15 09h05"},
      {"the choices cleared", [] { rtl::ClearLocaleUserOverrides(); }, u"15/06/2026 09:05:07"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    // An override alone is not expected to show; the texts are compared only after the
    // announcement.
    win::BroadcastLocaleChange();
    // UTF-8 keeps a failure message readable.
    EXPECT_EQ(rtl::StringToUtf8(DateTimeToText(stamp, false)), rtl::StringToUtf8(step.expected));
    EXPECT_EQ(rtl::StringToUtf8(DateTimeToTextEx(stamp, false, false, false)), rtl::StringToUtf8(step.expected));
  }
}

TEST_F(DateTextTest, WeekdayNamesAreCutToTheirDistinguishingCharacter) {
  // How much is kept depends on the locale: without the single-character switch, en-US keeps "Su"
  // but pt-BR just "S". With the switch, Saturday and Sunday in English both become "S" and can no
  // longer be told apart.
  struct {
    rtl::LCID locale;
    bool singleChar;
    rtl::Byte charset;
    TDay day;
    const char* expected;
  } const cases[] = {
      {rtl::LOCALE_EN_US, false, 0, dSunday, "Su"},
      {rtl::LOCALE_EN_US, true, 0, dSunday, "S"},
      {rtl::LOCALE_EN_US, true, 0, dSaturday, "S"},
      {rtl::LOCALE_PT_BR, false, 0, dMonday, "S"},
  };
  // cxUseSingleCharWeekNames() gives access to a global switch, so the scope puts the old value
  // back for later tests.
  rtl::ScopedValue<bool> single(cxUseSingleCharWeekNames());
  for (const auto& c : cases) {
    useLocale(c.locale);
    cxUseSingleCharWeekNames() = c.singleChar;
    EXPECT_EQ(cxGetDayOfWeekName(c.day, c.charset), S(c.expected)) << c.expected;
  }
}

TEST_F(DateTextTest, RunTimeWeekdayNamesWithTheLibrarysFormats) {
  cxFormatController()->SetUseCorvexDateTimeFormats(true);
  rtl::ScopedValue<bool> single(cxUseSingleCharWeekNames(), false);
  // Without the single-character switch the run-time short name is used whole, not cut to two
  // letters as the locale's name was.
  EXPECT_EQ(cxGetDayOfWeekName(dWednesday, 0), u"Wed");
  // A name read from the right keeps its last character, in a charset whose
  // script is written so.
  cxUseSingleCharWeekNames() = true;
  // Index 0 is Sunday.
  rtl::FormatSettings().ShortDayNames[0] = S("الأحد");
  // The name is the same in both calls and only the charset differs: 178 takes the last stored
  // letter, 0 the first.
  EXPECT_EQ(cxGetDayOfWeekName(dSunday, 178), S("د"));   // Arabic
  EXPECT_EQ(cxGetDayOfWeekName(dSunday, 0), S("ا"));     // the system's
}

// A format-settings record with a short date format and its separator.
rtl::TFormatSettings typedDateSettings(const char* shortDate, char16_t separator) {
  // Starts from en-US, so everything but the two fields set here, the time separator for instance,
  // is that locale's.
  rtl::TFormatSettings fs = rtl::LocaleFormatSettings(rtl::LOCALE_EN_US);
  fs.ShortDateFormat = S(shortDate);
  fs.DateSeparator = separator;
  return fs;
}

TEST_F(DateTextTest, ReadsTypedDatesInTheSettingsOrder) {
  // Set in the run-time settings and not in the record passed to cxStrToDate, which is built
  // afresh from the locale. With a blank as separator, such a name cannot be found by splitting
  // the text at each blank: "5 Early March 2024" has four pieces but three parts.
  rtl::FormatSettings().LongMonthNames[2] = u"Early March";  // a month name of two words
  // Parts of the time that are not typed are expected as zero. A month name is taken where the
  // format has a number, in any case shown here: "5/mar/2024" is read with "dd/MM/yyyy".
  struct {
    const char* shortDate;
    char16_t separator;
    const char* text;
    int year, month, day, hours, minutes, seconds, ms;
  } const cases[] = {
      {"dd.MM.yyyy", u'.', "31.12.2024 13:45", 2024, 12, 31, 13, 45, 0, 0},
      {"dd MMMM yyyy", u' ', "5 Early March 2024", 2024, 3, 5, 0, 0, 0, 0},
      {"dd MM yyyy", u' ', "5 3 2024", 2024, 3, 5, 0, 0, 0, 0},
      {"MMMM d yyyy", u' ', "Early March 5 2024", 2024, 3, 5, 0, 0, 0, 0},
      {"MMMM d yyyy", u' ', "Jun 5 2024 8:30", 2024, 6, 5, 8, 30, 0, 0},
      {"M/d/yyyy", u'/', "3/5/2024", 2024, 3, 5, 0, 0, 0, 0},
      {"yyyy-MM-dd", u'-', "2024-03-05 08:30:15.250", 2024, 3, 5, 8, 30, 15, 250},
      {"dd/MM/yyyy", u'/', "5/mar/2024", 2024, 3, 5, 0, 0, 0, 0},
      // Two-digit years by the calendar's maximum, 2049.
      {"M/d/yy", u'/', "3/5/49", 2049, 3, 5, 0, 0, 0, 0},
      {"M/d/yy", u'/', "3/5/50", 1950, 3, 5, 0, 0, 0, 0},
      {"M/d/yy", u'/', "3/5/0", 2000, 3, 5, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    TcxDateTime date;
    // With the maximum of 2049, the typed year 49 becomes 2049. 50 would be 2050, past the
    // maximum, so it falls back a century to 1950.
    cxStrToDate(S(c.text), typedDateSettings(c.shortDate, c.separator), nullptr, date);
    EXPECT_EQ(date.Year, c.year) << c.text;
    EXPECT_EQ(date.Month, c.month) << c.text;
    EXPECT_EQ(date.Day, c.day) << c.text;
    // -1 stands for no era in the text.
    EXPECT_EQ(date.Era, -1) << c.text;
    EXPECT_EQ(date.Hours, c.hours) << c.text;
    EXPECT_EQ(date.Minutes, c.minutes) << c.text;
    EXPECT_EQ(date.Seconds, c.seconds) << c.text;
    EXPECT_EQ(date.Milliseconds, c.ms) << c.text;
  }
}

TEST_F(DateTextTest, TypedDatesTheCalendarCannotReadRaise) {
  // "5/3" and "5/3/" lack a year, 25:99 is no time of day, and "13x" is no month. A valid date
  // before a bad time does not rescue the text: the whole conversion raises.
  const char* const texts[] = {"x/3/2024", "", "5/3", "5/3/", "5/3/2024 25:99", "5/13x/2024",
                               "////", "5/3/2024 "};
  const rtl::TFormatSettings fs = typedDateSettings("d/M/yyyy", u'/');
  for (const char* text : texts) {
    TcxDateTime date;
    // The one text in the list that must be accepted.
    if (std::string(text) == "5/3/2024 ") {
      // A blank after the date leaves nothing to read as a time.
      EXPECT_NO_THROW(cxStrToDate(S(text), fs, nullptr, date));
      continue;
    }
    EXPECT_THROW(cxStrToDate(S(text), fs, nullptr, date), rtl::EConvertError) << text;
  }
}

TEST_F(DateTextTest, ReadsTheEraNameBeforeAJapaneseDate) {
  useLocale(rtl::LOCALE_JA_JP, u"3");
  // Without this check, a calendar override that failed to take effect would show up only as
  // puzzling date errors below.
  ASSERT_FALSE(cxFormatController()->LocalIsGregorianCalendar());
  // An era's first year is year 1, so the Gregorian year is the first year plus the typed one
  // minus 1: 2019 + 6 - 1 = 2024 and 1989 + 31 - 1 = 2019. The cases of 7 and 8 January 1989 are
  // neighbouring days in different eras, so the era name has to decide the year.
  struct {
    const char* text;
    int year, month, day;
  } const cases[] = {
      {"令和 6/3/5", 2024, 3, 5},
      {"令和 1/5/1", 2019, 5, 1},    // the era began in May of its first year
      {"平成 31/4/30", 2019, 4, 30},
      {"昭和 64/1/7", 1989, 1, 7},
      {"平成 1/1/8", 1989, 1, 8},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cxLocalFormatStrToDate(S(c.text)), rtl::EncodeDate(c.year, c.month, c.day)) << c.text;
  }
}

TEST_F(DateTextTest, MonthAndYearTextsFollowTheLocalCalendar) {
  // The same day gives year 6 in the Japanese era (2024 - 2018), 2567 in Thailand (2024 + 543) and
  // 1445 in the Hijri calendar, whose month is also a different one. The words and signs between
  // month and year differ by locale too.
  struct {
    rtl::LCID locale;
    const char16_t* calendar;
    const char* month;
    const char* year;
    const char* monthYear;
  } const cases[] = {
      {rtl::LOCALE_EN_US, nullptr, "March", "2024", "March 2024"},
      {rtl::LOCALE_PT_BR, nullptr, "março", "2024", "março de 2024"},
      {rtl::LOCALE_JA_JP, u"3", "3月", "6", "令和 6年3月"},
      {rtl::LOCALE_TH_TH, nullptr, "มีนาคม", "2567", "มีนาคม 2567"},
      {rtl::LOCALE_AR_SA, nullptr, "شعبان", "1445", "شعبان, 1445"},
  };
  // The added 0.75 is 18:00; a time of day must not disturb the month or the year.
  const TDateTime date = rtl::EncodeDate(2024, 3, 5) + 0.75;
  for (const auto& c : cases) {
    useLocale(c.locale, c.calendar);
    // A null calendar means the local one, which changes with each case.
    EXPECT_EQ(cxGetLocalMonthName(date, nullptr), S(c.month)) << c.monthYear;
    EXPECT_EQ(cxGetLocalYear(date, nullptr), S(c.year)) << c.monthYear;
    EXPECT_EQ(cxGetLocalMonthYear(date, nullptr), S(c.monthYear)) << c.monthYear;
  }
}

TEST_F(DateTextTest, MonthNamesByNumber) {
  TcxCustomCalendarTable* gregorian = cxGetCalendar(rtl::CAL_GREGORIAN);
  EXPECT_EQ(cxGetLocalMonthName(2024, 3, gregorian), u"March");
  // A month outside the calendar's range gives an empty text and no exception. The range belongs
  // to the calendar: 13 is a valid month in a Hebrew leap year.
  EXPECT_EQ(cxGetLocalMonthName(2024, 13, gregorian), u"");  // no such month
  EXPECT_EQ(cxGetLocalMonthName(2024, 0, gregorian), u"");
  // The run-time names with the library's formats.
  cxFormatController()->SetUseCorvexDateTimeFormats(true);
  // The names count from 0, so index 2 is March. The lookup by number, the one by date and the
  // month-and-year text must all pick up the change.
  rtl::FormatSettings().LongMonthNames[2] = u"Mar.";
  EXPECT_EQ(cxGetLocalMonthName(2024, 3, gregorian), u"Mar.");
  EXPECT_EQ(cxGetLocalMonthName(rtl::EncodeDate(2024, 3, 9), gregorian), u"Mar.");
  EXPECT_EQ(cxGetLocalMonthYear(rtl::EncodeDate(2024, 3, 9), gregorian), u"Mar. 2024");
}

TEST_F(DateTextTest, EditTextsOfOtherCalendarsReadBack) {
  struct {
    rtl::LCID locale;
    const char16_t* calendar;
  } const locales[] = {{rtl::LOCALE_JA_JP, u"3"}, {rtl::LOCALE_TH_TH, nullptr},
                       {rtl::LOCALE_AR_SA, nullptr}, {rtl::LOCALE_HE_IL, u"8"}};
  // An ordinary day, the first day of a Japanese era, where the year number starts again, and a
  // noon, which shows that the time survives as well.
  const TDateTime values[] = {rtl::EncodeDate(2024, 3, 5), rtl::EncodeDate(2019, 5, 1),
                              rtl::EncodeDate(1999, 12, 31) + 0.5};
  for (const auto& l : locales) {
    useLocale(l.locale, l.calendar);
    for (TDateTime value : values) {
      const String text = DateTimeToTextEx(value, false, true, true);
      // Reset for each value, so that a failed read cannot pass with the result of the one before.
      TDateTime read = NullDate;
      EXPECT_TRUE(TextToDateEx(text, read)) << rtl::StringToUtf8(text);
      // 1e-8 of a day is about 0.9 milliseconds, enough for rounding but not for a lost second.
      EXPECT_NEAR(read, value, 1e-8) << l.locale << " " << rtl::StringToUtf8(text);
    }
  }
}

// A leap year adds Adar I before Adar II; a plain year has one Adar and Nisan is its month 7.
TEST_F(DateTextTest, HebrewMonthNamesFollowTheLeapYear) {
  useLocale(rtl::LOCALE_HE_IL, u"8");
  const TcxCustomCalendarTable* hebrew = cxGetCalendar(rtl::CAL_HEBREW);
  // Months count from Tishri. 5784 is year 8 of the 19-year cycle and a leap year of 13 months,
  // 5785 has 12. Up to month 5 the numbers agree; from Nisan on, a leap year's are one higher, so
  // Nisan is 8 against 7 and Elul 13 against 12.
  struct {
    int year, month;
    const char16_t* name;
  } const cases[] = {{5784, 5, u"שבט"}, {5784, 6, u"אדר א"}, {5784, 7, u"אדר ב"}, {5784, 8, u"ניסן"},
                     {5784, 13, u"אלול"}, {5785, 6, u"אדר"},   {5785, 7, u"ניסן"},   {5785, 12, u"אלול"}};
  for (const auto& c : cases) {
    // The year has to be passed along, as month 7 alone could be Adar II or Nisan.
    EXPECT_EQ(cxGetLocalMonthName(c.year, c.month, hebrew), c.name) << c.year << "/" << c.month;
    // Goes through a date and back: the first day of the month is converted to a TDateTime, from
    // which the month and year must be found again. The year is written in ordinary digits.
    EXPECT_EQ(cxGetLocalMonthYear(hebrew->ToDateTime(c.year, c.month, 1), hebrew),
              String(c.name) + u" " + rtl::IntToStr(c.year))
        << c.year << "/" << c.month;
  }
}

}  // namespace
}  // namespace core
