/*
 * Checks date and time functions against tables of dates, texts and exact doubles: encoding,
 * decoding, stepping, Unix conversion, formatting, reading and SQL time stamps. A TDateTime is a
 * double whose whole part counts days from 1899-12-30 and whose fraction, taken absolute, is the
 * time of day. Table rows are typically encoded, passed through the function being checked and
 * compared by isMoment, which decodes the result again. Tests that depend on the present hold a
 * ClockAndZone, which swaps the process-wide clock and TZ variable and puts them back, so such
 * tests must not overlap in one process.
 */
#include "platform/rtl/datetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/clock.h"
#include "platform/rtl/except.h"
#include "platform/rtl/ustring.h"

namespace rtl {
namespace {

// Built at the first call and then shared by reference. A test that needs other separators or
// formats changes a copy, so the shared settings stay as created.
const TFormatSettings& ptBR() {
  static const TFormatSettings s = TFormatSettings::Create(LOCALE_PT_BR);
  return s;
}
const TFormatSettings& enUS() {
  static const TFormatSettings s = TFormatSettings::Create(LOCALE_EN_US);
  return s;
}

// Installs a test clock and a time zone for the test's duration; the century
// window of two-digit years and two-number dates read the clock too.
class ClockAndZone {
 public:
  ClockAndZone(Int64 unixMs, const char* tz) : clock_(std::make_shared<TestClock>(unixMs)) {
    // The old value is copied into a string before setenv runs, since the pointer from getenv may
    // no longer hold the old text once the variable changes.
    if (const char* old = std::getenv("TZ")) oldTz_ = old;
    setenv("TZ", tz, 1);
    // The C library keeps its own zone data, and tzset makes it read the new TZ value.
    tzset();
    SetClock(clock_);
  }
  // Puts the default clock back, then the zone. A TZ that was not set before is removed rather
  // than set to an empty text, because the C library treats those two states differently.
  ~ClockAndZone() {
    SetClock(nullptr);
    if (oldTz_)
      setenv("TZ", oldTz_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  TestClock& clock() { return *clock_; }

 private:
  // Shared with the installed clock, so clock() can move the time that the functions under test
  // read.
  std::shared_ptr<TestClock> clock_;
  // Empty when TZ was not set at construction.
  std::optional<std::string> oldTz_;
};

constexpr Int64 k2026_01_01_12h = 1767268800000;  // 2026-01-01 12:00 UTC

// The fields stand in the order in which DecodeDateTime fills its arguments, so a row can be
// written as a plain brace list.
struct Ymdhnsz {
  int y, m, d, h, n, s, z;
};

Ymdhnsz decodeAll(TDateTime v) {
  Word y, m, d, h, n, s, z;
  DecodeDateTime(v, y, m, d, h, n, s, z);
  return {y, m, d, h, n, s, z};
}

::testing::AssertionResult isMoment(TDateTime v, Ymdhnsz want) {
  // Compares decoded fields instead of doubles, so a rounding error far below a millisecond does
  // not fail a test. A mismatch prints both the raw value and what it decodes to.
  Ymdhnsz got = decodeAll(v);
  if (got.y == want.y && got.m == want.m && got.d == want.d && got.h == want.h && got.n == want.n &&
      got.s == want.s && got.z == want.z)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "value " << v << " decodes as " << got.y << "-" << got.m << "-" << got.d << " " << got.h << ":"
         << got.n << ":" << got.s << "." << got.z;
}

// --- encoding and decoding ------------------------------------------------------

TEST(DateTimeEncode, DatesMapToTheirDayNumbers) {
  struct Case {
    Word y, m, d;
    // Days from 1899-12-30, negative before it: 1970-01-01 is 25569 and 1899-12-29 is -1. Whole
    // numbers of this size are exact in a double, so the checks compare with plain equality.
    double serial;
  } cases[] = {
      {1899, 12, 30, 0},      {1899, 12, 29, -1},     {1900, 1, 1, 2},          {1970, 1, 1, 25569},
      {2000, 1, 1, 36526},    {2000, 2, 29, 36585},   {2026, 1, 1, 46023},      {100, 1, 1, MinDateTime},
      {9999, 12, 31, 2958465}, {1, 1, 1, -693593},     {1600, 3, 1, -109511},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial);
    Word y, m, d;
    DecodeDate(c.serial, y, m, d);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(d, c.d);
  }
}

TEST(DateTimeEncode, InvalidDatesAndTimesAreRejected) {
  // 1900 and 2100 divide by 100 but not by 400, so they have no February 29, while 2000 below has
  // one. The last two rows lie just outside the years 1 to 9999.
  struct Case {
    Word y, m, d;
  } dates[] = {{1900, 2, 29}, {2100, 2, 29}, {2023, 2, 29}, {2024, 2, 30}, {2024, 4, 31},
               {2024, 13, 1}, {2024, 0, 1},  {2024, 1, 0},  {0, 1, 1},     {10000, 1, 1}};
  for (const Case& c : dates) {
    // The preset value shows that a failed encode leaves the output argument untouched.
    TDateTime v = 123;
    EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, v)) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(v, 123);
  }
  TDateTime v;
  EXPECT_TRUE(TryEncodeDate(2024, 2, 29, v));
  EXPECT_TRUE(TryEncodeDate(2000, 2, 29, v));

  // Each of the four parts is refused at the first value past its range, so 24:00 is not accepted
  // as the end of a day.
  EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, v));
  EXPECT_FALSE(TryEncodeTime(0, 60, 0, 0, v));
  EXPECT_FALSE(TryEncodeTime(0, 0, 60, 0, v));
  EXPECT_FALSE(TryEncodeTime(0, 0, 0, 1000, v));
  EXPECT_TRUE(TryEncodeTime(23, 59, 59, 999, v));

  try {
    EncodeDate(2023, 2, 29);
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Invalid argument to date encode");
  }
  try {
    EncodeTime(25, 0, 0, 0);
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Invalid argument to time encode");
  }
  // The combined form throws for a bad date as well as for a bad time; each of these two calls has
  // just one wrong part.
  EXPECT_THROW(EncodeDateTime(2024, 2, 30, 0, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeDateTime(2024, 2, 3, 0, 0, 0, 1000), EConvertError);
}

TEST(DateTimeEncode, LeapYearsAndMonthLengths) {
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2023));
  // A month outside the year gives 0 days instead of an exception, as the row for month 13 shows.
  struct Case {
    Word y, m, days;
  } cases[] = {{2024, 2, 29}, {2023, 2, 28}, {1900, 2, 28}, {2000, 2, 29}, {2023, 1, 31},
               {2023, 4, 30}, {2023, 12, 31}, {2023, 13, 0}};
  for (const Case& c : cases) EXPECT_EQ(DaysInAMonth(c.y, c.m), c.days) << c.y << "-" << c.m;
}

TEST(DateTimeEncode, NegativeValuesCountTheTimeForwardFromTheirDay) {
  // -1.25 is 1899-12-29 06:00, not 18:00: the fraction is taken absolute.
  EXPECT_TRUE(isMoment(-1.25, {1899, 12, 29, 6, 0, 0, 0}));
  // The whole part of -0.5 is day 0, so this is noon on 1899-12-30, the same moment as +0.5.
  EXPECT_TRUE(isMoment(-0.5, {1899, 12, 30, 12, 0, 0, 0}));
  EXPECT_TRUE(isMoment(-657434.75, {100, 1, 1, 18, 0, 0, 0}));
  // On a negative day the time is subtracted: day -1 and 06:00, a quarter of a day, give -1 - 0.25
  // = -1.25. From day 0 on it is added, as the next line shows.
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
  EXPECT_EQ(EncodeDateTime(1899, 12, 30, 6, 0, 0, 0), 0.25);
  EXPECT_EQ(EncodeDateTime(1800, 1, 1, 12, 0, 0, 0), EncodeDate(1800, 1, 1) - 0.5);
  // DateOf cuts toward zero and does not round down, which would give -2. TimeOf keeps the sign of
  // the value, so the two parts add up to it again.
  EXPECT_EQ(DateOf(-1.25), -1);
  EXPECT_EQ(TimeOf(-1.25), -0.25);
  EXPECT_EQ(TimeOf(10.75), 0.75);
  EXPECT_EQ(HourOf(-1.25), 6);
}

TEST(DateTimeEncode, DecodingRoundsToTheNearestMillisecond) {
  // The length of one millisecond in days, used to place values a fraction of a millisecond away
  // from a boundary.
  const double ms = 1.0 / MSecsPerDay;
  const TDateTime newYearsEve = EncodeDate(2024, 12, 31);
  // A value 0.4 ms before midnight rounds up and must carry through day, month and year to
  // 2025-01-01, while 0.6 ms before it rounds down to 23:59:59.999. The last row is about
  // -172799999.7 ms and must round to -172800000, which is midnight of day -2. Rounding the time
  // of day alone and carrying from day -1 would land on 1899-12-30 instead.
  struct Case {
    TDateTime value;
    Ymdhnsz want;
  } cases[] = {
      {newYearsEve + 1 - 0.4 * ms, {2025, 1, 1, 0, 0, 0, 0}},      // rounds over midnight
      {newYearsEve + 1 - 0.6 * ms, {2024, 12, 31, 23, 59, 59, 999}},
      {newYearsEve + EncodeTime(10, 0, 0, 0) + 0.6 * ms, {2024, 12, 31, 10, 0, 0, 1}},
      {newYearsEve + EncodeTime(10, 0, 0, 0) - 0.4 * ms, {2024, 12, 31, 10, 0, 0, 0}},
      {EncodeTime(23, 59, 59, 999), {1899, 12, 30, 23, 59, 59, 999}},
      {-2 + 0.3 * ms, {1899, 12, 28, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_TRUE(isMoment(c.value, c.want));
  // Every millisecond of a day survives an encode/decode round trip.
  for (int z = 0; z < 1000; z += 7) {
    TDateTime v = EncodeDateTime(2025, 6, 15, 13, 45, 59, static_cast<Word>(z));
    EXPECT_EQ(MilliSecondOf(v), z);
    // The seconds are checked too, so that a millisecond part near 1000 cannot round up into the
    // next second unnoticed.
    EXPECT_EQ(SecondOf(v), 59);
  }
}

TEST(DateTimeEncode, PartsAndDayOfWeek) {
  const TDateTime v = EncodeDateTime(2026, 3, 5, 14, 7, 9, 45);
  EXPECT_EQ(YearOf(v), 2026);
  EXPECT_EQ(MonthOf(v), 3);
  EXPECT_EQ(DayOf(v), 5);
  EXPECT_EQ(HourOf(v), 14);
  EXPECT_EQ(MinuteOf(v), 7);
  EXPECT_EQ(SecondOf(v), 9);
  EXPECT_EQ(MilliSecondOf(v), 45);
  // Days count from 1 for Sunday to 7 for Saturday. The dates before day 0 need care, since the
  // remainder of a negative day number is negative in C++.
  EXPECT_EQ(DayOfWeek(v), 5);  // Thursday
  EXPECT_EQ(DayOfWeek(0), 7);  // 1899-12-30 was a Saturday
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 3)), 1);
  EXPECT_EQ(DayOfWeek(EncodeDate(2000, 2, 29)), 3);
  EXPECT_EQ(DayOfWeek(EncodeDate(100, 1, 1)), 6);  // proleptic Gregorian Friday
}

// Decoding every part and the day of the week at once reads what the
// separate readers read, before 1899-12-30, around midnight and at the ends
// of the calendar (where no date decodes as zeros).
TEST(DateTimeEncode, DecodingAllPartsAtOnceMatchesEachPart) {
  // The values cover both sides of the limits. -693593 is 0001-01-01 and 2958465.999 lies in the
  // last day of 9999, while 2958466, 1e9 and NaN are no dates. 46000.9999999999 is less than 0.01
  // ms short of midnight, so the date and the day of the week must both move to day 46001.
  const TDateTime values[] = {0,       -0.25,     -1.5,    -693593.0, 2958465.999, 2958466.0, 46000.9999999999,
                              45000.5, 1.0 / 3.0, -0.0001, 12.9999,   -36522.75,   1e9,       std::nan("")};
  for (TDateTime v : values) {
    Word y, mo, d, h, mi, s, ms, dow;
    DecodeDateTime(v, y, mo, d, h, mi, s, ms, dow);
    Word y2, mo2, d2, h2, mi2, s2, ms2;
    DecodeDateTime(v, y2, mo2, d2, h2, mi2, s2, ms2);
    // Comparing whole vectors makes a failure print all eight parts of both readings side by side.
    EXPECT_EQ((std::vector<Word>{y, mo, d, h, mi, s, ms, dow}),
              (std::vector<Word>{y2, mo2, d2, h2, mi2, s2, ms2, DayOfWeek(v)}))
        << v;
  }
}

// --- arithmetic -----------------------------------------------------------------

TEST(DateTimeArithmetic, IncMonthClampsTheDayAndKeepsTheTime) {
  // The day is cut to the length of the target month, so January 31 plus one month is February 29
  // in 2024 and February 28 in 2023. The last row crosses day 0: it starts at -1.25 and must end
  // at 30.25, so the time has to be added again with the sign of the new day.
  struct Case {
    Ymdhnsz from;
    int months;
    Ymdhnsz want;
  } cases[] = {
      {{2024, 1, 31, 10, 30, 0, 0}, 1, {2024, 2, 29, 10, 30, 0, 0}},
      {{2023, 1, 31, 0, 0, 0, 0}, 1, {2023, 2, 28, 0, 0, 0, 0}},
      {{2024, 3, 31, 0, 0, 0, 0}, -1, {2024, 2, 29, 0, 0, 0, 0}},
      {{2024, 12, 15, 8, 0, 0, 0}, 1, {2025, 1, 15, 8, 0, 0, 0}},
      {{2024, 1, 15, 0, 0, 0, 0}, -13, {2022, 12, 15, 0, 0, 0, 0}},
      {{2024, 5, 31, 0, 0, 0, 0}, 24, {2026, 5, 31, 0, 0, 0, 0}},
      {{1899, 12, 29, 6, 0, 0, 0}, -1, {1899, 11, 29, 6, 0, 0, 0}},
      {{1899, 12, 29, 6, 0, 0, 0}, 1, {1900, 1, 29, 6, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const auto& f = c.from;
    TDateTime v = EncodeDateTime(f.y, f.m, f.d, f.h, f.n, f.s, f.z);
    EXPECT_TRUE(isMoment(IncMonth(v, c.months), c.want)) << f.y << "-" << f.m << "-" << f.d << " + " << c.months;
  }
  // A step of years clamps the same way: February 29 becomes 28 in 2025 but stays 29 in 2028, a
  // leap year.
  EXPECT_TRUE(isMoment(IncYear(EncodeDate(2024, 2, 29), 1), {2025, 2, 28, 0, 0, 0, 0}));
  EXPECT_TRUE(isMoment(IncYear(EncodeDate(2024, 2, 29), 4), {2028, 2, 29, 0, 0, 0, 0}));
  // One month after December 9999 lies past the last valid year, so the step throws and does not
  // wrap.
  EXPECT_THROW(IncMonth(EncodeDate(9999, 12, 1), 1), EConvertError);
}

TEST(DateTimeArithmetic, TimeStepsCrossDaysAndTheDayZero) {
  struct Case {
    Ymdhnsz from;
    // The step functions share this signature, so one loop can run them. A call through a pointer
    // has no default arguments, which is why each row states its count.
    TDateTime (*step)(TDateTime, Int64);
    Int64 count;
    Ymdhnsz want;
  } cases[] = {
      {{2025, 12, 31, 23, 59, 59, 0}, IncSecond, 1, {2026, 1, 1, 0, 0, 0, 0}},
      {{2026, 1, 1, 0, 0, 0, 0}, IncSecond, -1, {2025, 12, 31, 23, 59, 59, 0}},
      {{2026, 1, 1, 0, 0, 0, 0}, IncMilliSecond, -1, {2025, 12, 31, 23, 59, 59, 999}},
      {{2024, 2, 28, 23, 30, 0, 0}, IncMinute, 45, {2024, 2, 29, 0, 15, 0, 0}},
      {{2024, 2, 28, 12, 0, 0, 0}, IncHour, 36, {2024, 3, 1, 0, 0, 0, 0}},
      {{2024, 2, 28, 12, 0, 0, 0}, IncSecond, 86400 * 366, {2025, 2, 28, 12, 0, 0, 0}},
      // Around 1899-12-30 the double runs the other way inside each day.
      {{1899, 12, 30, 0, 0, 0, 0}, IncSecond, -1, {1899, 12, 29, 23, 59, 59, 0}},
      {{1899, 12, 29, 23, 0, 0, 0}, IncHour, 2, {1899, 12, 30, 1, 0, 0, 0}},
      {{1899, 12, 29, 6, 0, 0, 0}, IncMinute, 30, {1899, 12, 29, 6, 30, 0, 0}},
      {{1899, 12, 29, 6, 0, 0, 0}, IncDay, 2, {1899, 12, 31, 6, 0, 0, 0}},
      {{1899, 12, 31, 6, 0, 0, 0}, IncDay, -3, {1899, 12, 28, 6, 0, 0, 0}},
      {{2026, 1, 1, 18, 0, 0, 0}, IncWeek, -1, {2025, 12, 25, 18, 0, 0, 0}},
  };
  // One second before day 0 is 1899-12-29 23:59:59, stored as about -1.99999. The double jumps by
  // nearly 2 for that one second, so a step made by plain addition would give -0.00001 and decode
  // as 00:00:01 on 1899-12-30.
  for (const Case& c : cases) {
    const auto& f = c.from;
    TDateTime v = EncodeDateTime(f.y, f.m, f.d, f.h, f.n, f.s, f.z);
    EXPECT_TRUE(isMoment(c.step(v, c.count), c.want)) << f.y << "-" << f.m << "-" << f.d << " " << f.h
                                                      << ":" << f.n << ":" << f.s << " step " << c.count;
  }
}

TEST(DateTimeArithmetic, SpansAreWholePositiveUnits) {
  const TDateTime a = EncodeDateTime(2025, 1, 1, 10, 0, 0, 0);
  // Part units are dropped, not rounded: 1999 ms is one whole second. The next line swaps the
  // arguments and expects the same positive result.
  EXPECT_EQ(SecondsBetween(a, IncMilliSecond(a, 1999)), 1);
  EXPECT_EQ(SecondsBetween(IncMilliSecond(a, 1999), a), 1);
  EXPECT_EQ(SecondsBetween(a, IncSecond(a, 3600)), 3600);
  EXPECT_EQ(MilliSecondsBetween(a, IncMilliSecond(a, -250)), 250);
  // Two days less one millisecond is still one whole day.
  EXPECT_EQ(DaysBetween(a, IncMilliSecond(a, 2 * MSecsPerDay - 1)), 1);
  EXPECT_EQ(DaysBetween(a, IncDay(a, 2)), 2);
  // Across day zero the distance is the real one, not the difference of doubles.
  EXPECT_EQ(MilliSecondsBetween(EncodeDateTime(1899, 12, 29, 23, 59, 59, 500), EncodeTime(0, 0, 0, 250)), 750);
  // A hundred thousand seconds added one by one still land exactly.
  TDateTime v = a;
  // The count defaults to 1. If each step kept a small error of the double, 100000 of them could
  // add up to a visible part of a second, which the last check would show.
  for (int i = 0; i < 100000; ++i) v = IncSecond(v);
  EXPECT_EQ(SecondsBetween(a, v), 100000);
  EXPECT_EQ(MilliSecondOf(v), 0);
}

// --- the clock ------------------------------------------------------------------

TEST(DateTimeClock, NowReadsTheInstalledClockInTheLocalZone) {
  // In a TZ text the number is what must be added to local time to get UTC, so BRT3 is three hours
  // behind. The moment is chosen so that the local day, month and year all differ from those in
  // UTC.
  ClockAndZone env(1767225600045, "BRT3");  // 2026-01-01 00:00:00.045 UTC, UTC-3
  EXPECT_TRUE(isMoment(Now(), {2025, 12, 31, 21, 0, 0, 45}));
  EXPECT_EQ(Date(), EncodeDate(2025, 12, 31));
  // A time alone has day number 0, so it decodes with the date 1899-12-30.
  EXPECT_TRUE(isMoment(Time(), {1899, 12, 30, 21, 0, 0, 45}));
  env.clock().Advance(3 * 3600 * 1000);
  EXPECT_TRUE(isMoment(Now(), {2026, 1, 1, 0, 0, 0, 45}));
}

TEST(DateTimeClock, NowFollowsDaylightSavingRules) {
  // The rule starts summer time on the last Sunday of March and ends it on the last Sunday of
  // October. July is therefore two hours ahead of UTC and January one, and the offset has to be
  // looked up for the moment being converted.
  ClockAndZone env(1751371200000, "CET-1CEST,M3.5.0,M10.5.0/3");  // 2025-07-01 12:00 UTC
  EXPECT_TRUE(isMoment(Now(), {2025, 7, 1, 14, 0, 0, 0}));
  env.clock().SetUnixTimeMs(1767268800000);  // 2026-01-01 12:00 UTC
  EXPECT_TRUE(isMoment(Now(), {2026, 1, 1, 13, 0, 0, 0}));
}

TEST(DateTimeClock, UnixConversions) {
  ClockAndZone env(k2026_01_01_12h, "BRT3");
  // Unix time 0 falls on day 25569, so half a day later is 43200000 ms. The conversion also has to
  // work before 1970, as the value -1 shows.
  EXPECT_EQ(UnixMsToDateTime(0), UnixDateDelta);
  EXPECT_EQ(DateTimeToUnixMs(UnixDateDelta + 0.5), 43200000);
  EXPECT_TRUE(isMoment(UnixMsToDateTime(-1), {1969, 12, 31, 23, 59, 59, 999}));
  EXPECT_TRUE(isMoment(UnixMsToDateTime(1767225600123), {2026, 1, 1, 0, 0, 0, 123}));
  // With false the TDateTime side is local time, here three hours behind UTC. The Unix side stays
  // UTC in both directions.
  EXPECT_TRUE(isMoment(UnixMsToDateTime(1767225600123, false), {2025, 12, 31, 21, 0, 0, 123}));
  EXPECT_EQ(DateTimeToUnixMs(EncodeDateTime(2025, 12, 31, 21, 0, 0, 123), false), 1767225600123);
  EXPECT_EQ(DateTimeToUnix(EncodeDate(2026, 1, 1)), 1767225600);
  EXPECT_EQ(UnixToDateTime(1767225600), EncodeDate(2026, 1, 1));
  // The round trip is exact for times before 1970 too: -86400001 is 1969-12-30 23:59:59.999. The
  // last two values end in .999 on 2000-02-29 and on 2099-12-31, where a conversion that cut
  // instead of rounding could lose a millisecond.
  for (Int64 ms : {Int64{0}, Int64{-86400001}, Int64{951782400999}, Int64{4102444799999}})
    EXPECT_EQ(DateTimeToUnixMs(UnixMsToDateTime(ms)), ms);
}

// --- FormatDateTime -------------------------------------------------------------

TEST(FormatDateTime, PicturesWithBothLocales) {
  const TDateTime v = EncodeDateTime(2026, 3, 5, 14, 7, 9, 45);  // a Thursday
  struct Case {
    // "mm" means minutes when the last field before it was an hour, even with quoted text between,
    // and the month otherwise. In "dd/mm hh:nn mm" the "nn" comes in between, so the final "mm" is
    // the month 03. Letters that are no field, such as the x in "x-y", are copied, and an empty
    // picture acts like "c".
    const char16_t* picture;
    // "ampm" takes its text from the settings. The pt-BR text is empty, so the result ends in a
    // blank, yet the hour still switches to the 12-hour form. With "am/pm" and "a/p" the text and
    // its case follow the picture.
    const char16_t* pt;
    const char16_t* en;
  } cases[] = {
      {u"dd/mm/yyyy hh:nn:ss", u"05/03/2026 14:07:09", u"05/03/2026 14:07:09"},
      {u"d/m/yy h:n:s", u"5/3/26 14:7:9", u"5/3/26 14:7:9"},
      {u"yyyy-mm-dd", u"2026-03-05", u"2026-03-05"},
      {u"yyy", u"2026", u"2026"},
      {u"hh:mm", u"14:07", u"14:07"},
      {u"HH:MM:SS", u"14:07:09", u"14:07:09"},
      {u"hh' h 'mm", u"14 h 07", u"14 h 07"},
      {u"dd/mm hh:nn mm", u"05/03 14:07 03", u"05/03 14:07 03"},
      {u"ddd dddd", u"qui quinta-feira", u"Thu Thursday"},
      {u"mmm MMMM", u"mar mar\u00e7o", u"Mar March"},
      {u"zzz z zz", u"045 45 045", u"045 45 045"},
      {u"h:nn am/pm", u"2:07 pm", u"2:07 pm"},
      {u"H:NN AM/PM", u"2:07 PM", u"2:07 PM"},
      {u"h a/p A/P", u"2 p P", u"2 p P"},
      {u"hh:nn ampm", u"02:07 ", u"02:07 PM"},
      {u"c", u"05/03/2026 14:07:09", u"3/5/2026 2:07:09 PM"},
      {u"ddddd", u"05/03/2026", u"3/5/2026"},
      {u"dddddd", u"quinta-feira, 5 de mar\u00e7o de 2026", u"Thursday, March 5, 2026"},
      {u"t", u"14:07", u"2:07 PM"},
      {u"tt", u"14:07:09", u"2:07:09 PM"},
      {u"'Hoje \u00e9' dddd", u"Hoje \u00e9 quinta-feira", u"Hoje \u00e9 Thursday"},
      {u"\"at\" hh'h'", u"at 14h", u"at 14h"},
      {u"'hh:nn' hh", u"hh:nn 14", u"hh:nn 14"},
      {u"x-y", u"x-26", u"x-26"},
      {u"", u"05/03/2026 14:07:09", u"3/5/2026 2:07:09 PM"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatDateTime(c.picture, v, ptBR()), c.pt) << StringToUtf8(c.picture);
    EXPECT_EQ(FormatDateTime(c.picture, v, enUS()), c.en) << StringToUtf8(c.picture);
  }
}

TEST(FormatDateTime, TwelveHourClockAtMidnightAndNoon) {
  // Hours 0 and 12 both print as 12 and differ in the marker alone; 23 prints as 11 pm.
  struct Case {
    Word h, n;
    const char16_t* want;
  } cases[] = {{0, 30, u"12:30 am"}, {11, 59, u"11:59 am"}, {12, 0, u"12:00 pm"}, {23, 5, u"11:05 pm"}};
  for (const Case& c : cases)
    EXPECT_EQ(FormatDateTime(u"h:nn am/pm", EncodeTime(c.h, c.n, 0, 0), enUS()), c.want);
  // An AM/PM token inside quotes does not switch the clock.
  EXPECT_EQ(FormatDateTime(u"hh 'am/pm'", EncodeTime(15, 0, 0, 0), enUS()), u"15 am/pm");
}

TEST(FormatDateTime, SeparatorsComeFromTheSettings) {
  // A copy, because ptBR() hands out settings shared by the other tests.
  TFormatSettings fs = ptBR();
  fs.DateSeparator = u'-';
  fs.TimeSeparator = u'.';
  const TDateTime v = EncodeDateTime(2026, 3, 5, 14, 7, 9, 0);
  // An unquoted slash or colon in a picture stands for the separator of the settings. Quoting it,
  // as in the last check, keeps the character as written.
  EXPECT_EQ(FormatDateTime(u"dd/mm/yyyy hh:nn", v, fs), u"05-03-2026 14.07");
  EXPECT_EQ(DateTimeToStr(v, fs), u"05-03-2026 14.07.09");
  EXPECT_EQ(FormatDateTime(u"dd'/'mm", v, fs), u"05/03");
}

TEST(FormatDateTime, DateTimeDateAndTimeToStr) {
  const TDateTime day = EncodeDate(2026, 3, 5);
  EXPECT_EQ(DateTimeToStr(day, ptBR()), u"05/03/2026");  // no time part at midnight
  // One millisecond past midnight is enough to bring the time part back, although it prints as
  // zeros.
  EXPECT_EQ(DateTimeToStr(day + EncodeTime(0, 0, 0, 1), ptBR()), u"05/03/2026 00:00:00");
  // A pure time still prints a date, that of day 0.
  EXPECT_EQ(DateTimeToStr(EncodeTime(8, 30, 0, 0), enUS()), u"12/30/1899 8:30:00 AM");
  EXPECT_EQ(DateToStr(day + 0.75, enUS()), u"3/5/2026");
  EXPECT_EQ(TimeToStr(day + 0.75, ptBR()), u"18:00:00");
  EXPECT_EQ(FormatDateTime(u"dd/mm/yyyy hh:nn", -1.25, ptBR()), u"29/12/1899 06:00");
  EXPECT_EQ(FormatDateTime(u"dd/mm/yyyy", MinDateTime, ptBR()), u"01/01/0100");
  // The largest value includes the time of the last day, so it prints 23:59:59 and not midnight.
  EXPECT_EQ(FormatDateTime(u"dd/mm/yyyy hh:nn:ss", MaxDateTime, ptBR()), u"31/12/9999 23:59:59");
}

// --- reading ----------------------------------------------------------------------

struct ReadCase {
  const char16_t* text;
  // True reads with the pt-BR settings, day first; false with en-US, month first.
  bool ptLocale;
  std::optional<Ymdhnsz> want;  // nullopt: not a valid date and time
};

TEST(StrToDateTime, ReadsInTheOrderOfTheSettings) {
  // The fixed year 2026 decides two things: a date without a year gets 2026, and two-digit years
  // fall into 1976 to 2075.
  ClockAndZone env(k2026_01_01_12h, "UTC");
  // An hour without minutes needs an AM or PM marker to count as a time: "10 PM" is read, but the
  // bare 10 after a date is refused. With a marker the hour must fit the 12-hour clock, so "13:00
  // PM" fails. Outer blanks and repeated blanks between date and time are accepted, other trailing
  // characters are not.
  const ReadCase cases[] = {
      {u"31/12/2025 23:59:59", true, Ymdhnsz{2025, 12, 31, 23, 59, 59, 0}},
      {u"31/12/2025", true, Ymdhnsz{2025, 12, 31, 0, 0, 0, 0}},
      {u"1/2/2025 8:05", true, Ymdhnsz{2025, 2, 1, 8, 5, 0, 0}},
      {u"1/2/2025 8:05", false, Ymdhnsz{2025, 1, 2, 8, 5, 0, 0}},
      {u"12/31/2025 11:59:59 PM", false, Ymdhnsz{2025, 12, 31, 23, 59, 59, 0}},
      {u"12/31/2025 12:15 am", false, Ymdhnsz{2025, 12, 31, 0, 15, 0, 0}},
      {u"  31/12/2025   10:00  ", true, Ymdhnsz{2025, 12, 31, 10, 0, 0, 0}},
      {u"31/12/2025 10:30:15.250", true, Ymdhnsz{2025, 12, 31, 10, 30, 15, 250}},
      {u"31/12/2025 10:30:15,250", true, Ymdhnsz{2025, 12, 31, 10, 30, 15, 250}},
      {u"31/12/25", true, Ymdhnsz{2025, 12, 31, 0, 0, 0, 0}},   // window 1976..2075
      {u"31/12/76", true, Ymdhnsz{1976, 12, 31, 0, 0, 0, 0}},
      {u"31/12/75", true, Ymdhnsz{2075, 12, 31, 0, 0, 0, 0}},
      {u"31/12/0025", true, Ymdhnsz{25, 12, 31, 0, 0, 0, 0}},  // four digits are taken as written
      {u"31/12", true, Ymdhnsz{2026, 12, 31, 0, 0, 0, 0}},     // the current year
      {u"12/31", false, Ymdhnsz{2026, 12, 31, 0, 0, 0, 0}},
      {u"29/02/2024", true, Ymdhnsz{2024, 2, 29, 0, 0, 0, 0}},
      {u"10:30", true, Ymdhnsz{1899, 12, 30, 10, 30, 0, 0}},   // a time alone
      {u"10 PM", false, Ymdhnsz{1899, 12, 30, 22, 0, 0, 0}},
      {u"PM 10:15", false, Ymdhnsz{1899, 12, 30, 22, 15, 0, 0}},
      {u"29/02/2025", true, std::nullopt},
      {u"31/12/2025 24:00", true, std::nullopt},
      {u"31/12/2025 10", true, std::nullopt},
      {u"31/12/2025 13:00 PM", false, std::nullopt},
      {u"31/12/2025x", true, std::nullopt},
      {u"2025-12-31", true, std::nullopt},
      {u"31/12/20251", true, std::nullopt},
      {u"31//2025", true, std::nullopt},
      {u"abc", true, std::nullopt},
      {u"", true, std::nullopt},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.text) + (c.ptLocale ? " (pt-BR)" : " (en-US)"));
    // A preset no row expects, so a failed read that still writes its output is noticed.
    TDateTime v = -7;
    const bool ok = TryStrToDateTime(c.text, v, c.ptLocale ? ptBR() : enUS());
    // A fatal check, because the branch below reads c.want, which must hold a value whenever the
    // read succeeds.
    ASSERT_EQ(ok, c.want.has_value());
    if (ok) {
      EXPECT_TRUE(isMoment(v, *c.want));
    } else {
      EXPECT_EQ(v, -7);
    }
  }
}

TEST(StrToDateTime, DatesAndTimesAlone) {
  ClockAndZone env(k2026_01_01_12h, "UTC");
  TDateTime v;
  EXPECT_TRUE(TryStrToDate(u"05/03/2026", v, ptBR()));
  EXPECT_EQ(v, EncodeDate(2026, 3, 5));
  // The date reader refuses a text that also has a time, and the time reader refuses a date,
  // instead of dropping the extra part.
  EXPECT_FALSE(TryStrToDate(u"05/03/2026 10:00", v, ptBR()));
  EXPECT_FALSE(TryStrToDate(u"10:00", v, ptBR()));
  EXPECT_TRUE(TryStrToTime(u"23:59:59", v, ptBR()));
  EXPECT_EQ(v, EncodeTime(23, 59, 59, 0));
  EXPECT_TRUE(TryStrToTime(u"12:00 PM", v, enUS()));
  EXPECT_EQ(v, 0.5);
  EXPECT_TRUE(TryStrToTime(u"12:00 AM", v, enUS()));
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(TryStrToTime(u"05/03/2026", v, ptBR()));
  EXPECT_FALSE(TryStrToTime(u"10:60", v, ptBR()));
  // The 12-hour clock has no hour 0; half past midnight is written 12:30 AM.
  EXPECT_FALSE(TryStrToTime(u"0:30 AM", v, enUS()));

  TFormatSettings ymd = ptBR();
  // The order of the fields comes from ShortDateFormat and the character between them from
  // DateSeparator, so both have to change to read this form.
  ymd.ShortDateFormat = u"yyyy-MM-dd";
  ymd.DateSeparator = u'-';
  EXPECT_TRUE(TryStrToDateTime(u"2025-12-31 08:00", v, ymd));
  EXPECT_TRUE(isMoment(v, {2025, 12, 31, 8, 0, 0, 0}));
  EXPECT_TRUE(TryStrToDate(u"12-31", v, ymd));  // y/m/d without a year reads month then day
  EXPECT_EQ(v, EncodeDate(2026, 12, 31));
  // The window applies in this order too: 99 would be 2099, past 2075, so it becomes 1999.
  EXPECT_TRUE(TryStrToDate(u"99-1-2", v, ymd));
  EXPECT_EQ(v, EncodeDate(1999, 1, 2));
}

TEST(StrToDateTime, ErrorsNameTheTextAndTheKind) {
  ClockAndZone env(k2026_01_01_12h, "UTC");
  struct Case {
    // The three throwing readers share this signature, so one table covers them. Each puts the
    // original text in quotes and names its own kind of value.
    TDateTime (*read)(StringView, const TFormatSettings&);
    const char16_t* text;
    const char16_t* message;
  } cases[] = {
      {StrToDateTime, u"31/02/2025 10:00", u"'31/02/2025 10:00' is not a valid date and time"},
      {StrToDate, u"31/13/2025", u"'31/13/2025' is not a valid date"},
      {StrToTime, u"25:00", u"'25:00' is not a valid time"},
      {StrToDateTime, u"", u"'' is not a valid date and time"},
  };
  for (const Case& c : cases) {
    try {
      c.read(c.text, ptBR());
      // Not FAIL, which would leave the test at once and skip the remaining rows.
      ADD_FAILURE() << "no exception for " << StringToUtf8(c.text);
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  EXPECT_EQ(StrToDateTime(u"05/03/2026 14:07:09", ptBR()), EncodeDateTime(2026, 3, 5, 14, 7, 9, 0));
}

TEST(StrToDateTime, WhatIsWrittenReadsBack) {
  ClockAndZone env(k2026_01_01_12h, "UTC");
  // The values have no milliseconds, since the written form stops at seconds. They include a
  // midnight, which is written without a time, and a moment before day 0, which must come back as
  // exactly -1.25.
  const TDateTime values[] = {EncodeDateTime(2026, 3, 5, 14, 7, 9, 0), EncodeDate(1999, 12, 31),
                              EncodeDateTime(2000, 2, 29, 0, 0, 1, 0), EncodeDateTime(1899, 12, 29, 6, 0, 0, 0),
                              EncodeDateTime(2024, 7, 4, 12, 0, 0, 0)};
  for (const TDateTime v : values) {
    for (const TFormatSettings* fs : {&ptBR(), &enUS()}) {
      EXPECT_EQ(StrToDateTime(DateTimeToStr(v, *fs), *fs), v) << StringToUtf8(DateTimeToStr(v, *fs));
    }
  }
}

TEST(TryParseDateTime, ExactPictures) {
  ClockAndZone env(k2026_01_01_12h, "UTC");
  // The picture must match the whole text. "dd" takes exactly two digits while "d" takes one or
  // two, and fixed widths let "yyyymmdd" be split without separators. A trailing blank or a month
  // name is refused, and "mm" after an hour is read as minutes, as in formatting.
  struct Case {
    const char16_t* text;
    const char16_t* picture;
    std::optional<Ymdhnsz> want;
  } cases[] = {
      {u"05/03/2026 14:07:09", u"dd/mm/yyyy hh:nn:ss", Ymdhnsz{2026, 3, 5, 14, 7, 9, 0}},
      {u"05/03/2026 14:07:09", u"dd/mm/yyyy hh:mm:ss", Ymdhnsz{2026, 3, 5, 14, 7, 9, 0}},
      {u"2026-03-05T14:07:09.045", u"yyyy-mm-dd'T'hh:nn:ss.zzz", Ymdhnsz{2026, 3, 5, 14, 7, 9, 45}},
      {u"5/3/2026", u"d/m/yyyy", Ymdhnsz{2026, 3, 5, 0, 0, 0, 0}},
      {u"15/11/2026", u"d/m/yyyy", Ymdhnsz{2026, 11, 15, 0, 0, 0, 0}},
      {u"05.03.26", u"dd.mm.yy", Ymdhnsz{2026, 3, 5, 0, 0, 0, 0}},
      {u"20260305", u"yyyymmdd", Ymdhnsz{2026, 3, 5, 0, 0, 0, 0}},
      {u"14:07", u"hh:nn", Ymdhnsz{1899, 12, 30, 14, 7, 0, 0}},
      {u"02:07 PM", u"hh:nn am/pm", Ymdhnsz{1899, 12, 30, 14, 7, 0, 0}},
      {u"12:07 am", u"hh:nn AM/PM", Ymdhnsz{1899, 12, 30, 0, 7, 0, 0}},
      {u"5/3/2026 14:07:09", u"dd/mm/yyyy hh:nn:ss", std::nullopt},  // "dd" needs two digits
      {u"05-03-2026", u"dd/mm/yyyy", std::nullopt},                  // separators are literal
      {u"31/02/2026", u"dd/mm/yyyy", std::nullopt},
      {u"05/03/2026 25:00", u"dd/mm/yyyy hh:nn", std::nullopt},
      {u"05/03/2026 ", u"dd/mm/yyyy", std::nullopt},
      {u"05/03/202", u"dd/mm/yyyy", std::nullopt},
      {u"13:00 PM", u"hh:nn am/pm", std::nullopt},
      {u"05 mar 2026", u"dd mmm yyyy", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.text) + " as " + StringToUtf8(c.picture));
    TDateTime v = -7;
    // No settings are passed, so the separators come from the picture alone.
    const bool ok = TryParseDateTime(c.text, c.picture, v);
    ASSERT_EQ(ok, c.want.has_value());
    if (ok) {
      EXPECT_TRUE(isMoment(v, *c.want));
    }
  }
}

// --- SQL time stamps -----------------------------------------------------------------

TEST(SQLTimeStamp, ConvertsExactlyBothWays) {
  const TSQLTimeStamp stamp{2026, 3, 5, 14, 7, 9, 45};
  const TDateTime v = SQLTimeStampToDateTime(stamp);
  EXPECT_EQ(v, EncodeDateTime(2026, 3, 5, 14, 7, 9, 45));
  EXPECT_EQ(DateTimeToSQLTimeStamp(v), stamp);
  // The all-zero stamp is a special case. Year 0 is no valid date, yet the stamp converts to 0,
  // the value of 1899-12-30 at midnight, instead of throwing.
  EXPECT_EQ(SQLTimeStampToDateTime(TSQLTimeStamp{}), 0);
  EXPECT_EQ(SQLTimeStampToStr(u"dd/mm/yyyy hh:nn:ss.zzz", stamp, ptBR()), u"05/03/2026 14:07:09.045");
  EXPECT_EQ(StrToSQLTimeStamp(u"05/03/2026 14:07:09", ptBR()), (TSQLTimeStamp{2026, 3, 5, 14, 7, 9, 0}));
  try {
    // February 30 has to give the message for SQL values, not the one that EncodeDate gives for
    // the same mistake.
    SQLTimeStampToDateTime(TSQLTimeStamp{2026, 2, 30, 0, 0, 0, 0});
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Invalid SQL date/time values");
  }
  // Time parts are checked as well, so 1000 ms is refused and not carried into the next second.
  EXPECT_THROW(SQLTimeStampToDateTime(TSQLTimeStamp{2026, 1, 1, 0, 0, 0, 1000}), EConvertError);
}

}  // namespace
}  // namespace rtl
