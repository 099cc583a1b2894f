/*
 * Answers questions about locales and calendars from built-in tables and writes dates and times by
 * picture strings. A request resolves its locale, looks for a user override and falls back on the
 * table. To format, a picture is split into pieces, the Gregorian day is converted to the calendar
 * shown and the pieces are written in turn. The user's choices sit in one state behind a mutex;
 * its setters raise a generation count, which makes the pictures kept by each thread stale. The W
 * functions return a length, or zero with a reason kept per thread.
 */
#include "platform/rtl/locale.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>
#include <utility>

#include "platform/rtl/datetime.h"
#include "platform/rtl/except.h"
#include "platform/rtl/ustring.h"

namespace rtl {
namespace {

// ---- built-in tables -----------------------------------------------------------------------

// Formats and names that belong to one calendar as a locale shows it.
struct CalendarFormats {
  CALID id = CAL_GREGORIAN;
  const char16_t* shortDate = nullptr;  // null: the locale's own
  const char16_t* longDate = nullptr;
  const char16_t* yearMonth = nullptr;
  const std::array<const char16_t*, 13>* monthNames = nullptr;  // null: the locale's
  const std::array<const char16_t*, 13>* abbrevMonthNames = nullptr;
};

// One row of kLocales. Rows and their texts are static, so a pointer to them stays good for the
// whole run; FormatLocaleMoment keeps one between calls. The month arrays have 13 places to share
// their shape with the Hebrew table, and the last is empty for twelve-month years.
struct LocaleData {
  LCID id;
  const char16_t* name;
  const char16_t* list;
  const char16_t* decimal;
  const char16_t* thousand;
  const char16_t* currency;
  int currDigits;
  int currencyFormat;
  int negCurr;
  const char16_t* dateSep;
  const char16_t* timeSep;
  const char16_t* shortDate;
  const char16_t* longDate;
  const char16_t* timeFormat;
  const char16_t* shortTime;
  const char16_t* yearMonth;
  const char16_t* am;
  const char16_t* pm;
  // 0 puts the month first, 1 the day and 2 the year, in step with the row's shortDate: M/d/yyyy
  // has 0, dd/MM/yyyy has 1, yyyy/MM/dd has 2.
  int dateOrder;
  int firstDayOfWeek;  // 0 Monday .. 6 Sunday
  int firstWeekOfYear;
  std::array<const char16_t*, 7> dayNames;  // Sunday first
  std::array<const char16_t*, 7> abbrevDayNames;
  std::array<const char16_t*, 7> shortestDayNames;
  std::array<const char16_t*, 13> monthNames;
  std::array<const char16_t*, 13> abbrevMonthNames;
  const char16_t* gregorianEra;
  CalendarFormats calendar;          // the default calendar
  CalendarFormats optionalCalendar;  // id 0: none
};

// The Hijri year has twelve months; the empty thirteenth place gives the array the type that
// CalendarFormats points to.
const std::array<const char16_t*, 13> kHijriMonths = {
    u"محرم",        u"صفر",         u"ربيع الأول", u"ربيع الثاني", u"جمادى الأولى",
    u"جمادى الثانية", u"رجب",         u"شعبان",      u"رمضان",      u"شوال",
    u"ذو القعدة",    u"ذو الحجة",     u""};
// Month 6 of a common year is Adar; a leap year has Adar I and Adar II as
// months 6 and 7 (see hebrewMonthName).
const std::array<const char16_t*, 13> kHebrewMonths = {
    u"תשרי", u"חשון", u"כסלו", u"טבת", u"שבט", u"אדר א", u"אדר ב",
    u"ניסן", u"אייר", u"סיון", u"תמוז", u"אב",   u"אלול"};

// A calendar entry with just an id takes its pictures and month names from the locale. Two rows
// have a default calendar that is not Gregorian: th-TH shows CAL_THAI and ar-SA shows CAL_HIJRI,
// the latter with month names of its own. Row order counts in LocaleFromName, which takes the
// first row of a language when the territory does not match.
const LocaleData kLocales[] = {
    {LOCALE_EN_US, u"en-US", u",", u".", u",", u"$", 2, 0, 0, u"/", u":", u"M/d/yyyy",
     u"dddd, MMMM d, yyyy", u"h:mm:ss tt", u"h:mm tt", u"MMMM yyyy", u"AM", u"PM", 0, 6, 0,
     {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"},
     {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"},
     {u"Su", u"Mo", u"Tu", u"We", u"Th", u"Fr", u"Sa"},
     {u"January", u"February", u"March", u"April", u"May", u"June", u"July", u"August",
      u"September", u"October", u"November", u"December", u""},
     {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov",
      u"Dec", u""},
     u"A.D.", {CAL_GREGORIAN}, {0}},
    {LOCALE_PT_BR, u"pt-BR", u";", u",", u".", u"R$", 2, 2, 9, u"/", u":", u"dd/MM/yyyy",
     u"dddd, d' de 'MMMM' de 'yyyy", u"HH:mm:ss", u"HH:mm", u"MMMM' de 'yyyy", u"", u"", 1, 6, 0,
     {u"domingo", u"segunda-feira", u"terça-feira", u"quarta-feira", u"quinta-feira",
      u"sexta-feira", u"sábado"},
     {u"dom", u"seg", u"ter", u"qua", u"qui", u"sex", u"sáb"},
     {u"D", u"S", u"T", u"Q", u"Q", u"S", u"S"},
     {u"janeiro", u"fevereiro", u"março", u"abril", u"maio", u"junho", u"julho", u"agosto",
      u"setembro", u"outubro", u"novembro", u"dezembro", u""},
     {u"jan", u"fev", u"mar", u"abr", u"mai", u"jun", u"jul", u"ago", u"set", u"out", u"nov",
      u"dez", u""},
     u"d.C.", {CAL_GREGORIAN}, {0}},
    {LOCALE_JA_JP, u"ja-JP", u",", u".", u",", u"¥", 0, 0, 1, u"/", u":", u"yyyy/MM/dd",
     u"yyyy'年'M'月'd'日'", u"H:mm:ss", u"H:mm", u"yyyy'年'M'月'", u"午前", u"午後", 2, 6, 0,
     {u"日曜日", u"月曜日", u"火曜日", u"水曜日", u"木曜日", u"金曜日", u"土曜日"},
     {u"日", u"月", u"火", u"水", u"木", u"金", u"土"},
     {u"日", u"月", u"火", u"水", u"木", u"金", u"土"},
     {u"1月", u"2月", u"3月", u"4月", u"5月", u"6月", u"7月", u"8月", u"9月", u"10月", u"11月",
      u"12月", u""},
     {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10", u"11", u"12", u""},
     u"西暦", {CAL_GREGORIAN},
     {CAL_JAPAN, u"gg y/M/d", u"gg y'年'M'月'd'日'", u"gg y'年'M'月'"}},
    {LOCALE_ZH_TW, u"zh-TW", u",", u".", u",", u"NT$", 2, 0, 1, u"/", u":", u"yyyy/M/d",
     u"yyyy'年'M'月'd'日'", u"tt hh:mm:ss", u"tt hh:mm", u"yyyy'年'M'月'", u"上午", u"下午", 2, 6,
     0,
     {u"星期日", u"星期一", u"星期二", u"星期三", u"星期四", u"星期五", u"星期六"},
     {u"週日", u"週一", u"週二", u"週三", u"週四", u"週五", u"週六"},
     {u"日", u"一", u"二", u"三", u"四", u"五", u"六"},
     {u"一月", u"二月", u"三月", u"四月", u"五月", u"六月", u"七月", u"八月", u"九月", u"十月",
      u"十一月", u"十二月", u""},
     {u"一月", u"二月", u"三月", u"四月", u"五月", u"六月", u"七月", u"八月", u"九月", u"十月",
      u"十一月", u"十二月", u""},
     u"西元", {CAL_GREGORIAN},
     {CAL_TAIWAN, u"gg y/M/d", u"gg y'年'M'月'd'日'", u"gg y'年'M'月'"}},
    {LOCALE_KO_KR, u"ko-KR", u",", u".", u",", u"₩", 0, 0, 1, u"-", u":", u"yyyy-MM-dd",
     u"yyyy'년' M'월' d'일' dddd", u"tt h:mm:ss", u"tt h:mm", u"yyyy'년' M'월'", u"오전",
     u"오후", 2, 6, 0,
     {u"일요일", u"월요일", u"화요일", u"수요일", u"목요일", u"금요일", u"토요일"},
     {u"일", u"월", u"화", u"수", u"목", u"금", u"토"},
     {u"일", u"월", u"화", u"수", u"목", u"금", u"토"},
     {u"1월", u"2월", u"3월", u"4월", u"5월", u"6월", u"7월", u"8월", u"9월", u"10월", u"11월",
      u"12월", u""},
     {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10", u"11", u"12", u""},
     u"서기", {CAL_GREGORIAN},
     {CAL_KOREA, u"gg yyyy-MM-dd", u"gg yyyy'년' M'월' d'일' dddd", u"gg yyyy'년' M'월'"}},
    {LOCALE_TH_TH, u"th-TH", u",", u".", u",", u"฿", 2, 0, 1, u"/", u":", u"d/M/yyyy",
     u"d MMMM yyyy", u"H:mm:ss", u"H:mm", u"MMMM yyyy", u"AM", u"PM", 1, 0, 0,
     {u"อาทิตย์", u"จันทร์", u"อังคาร", u"พุธ", u"พฤหัสบดี", u"ศุกร์", u"เสาร์"},
     {u"อา.", u"จ.", u"อ.", u"พ.", u"พฤ.", u"ศ.", u"ส."},
     {u"อา", u"จ", u"อ", u"พ", u"พฤ", u"ศ", u"ส"},
     {u"มกราคม", u"กุมภาพันธ์", u"มีนาคม", u"เมษายน", u"พฤษภาคม", u"มิถุนายน", u"กรกฎาคม",
      u"สิงหาคม", u"กันยายน", u"ตุลาคม", u"พฤศจิกายน", u"ธันวาคม", u""},
     {u"ม.ค.", u"ก.พ.", u"มี.ค.", u"เม.ย.", u"พ.ค.", u"มิ.ย.", u"ก.ค.", u"ส.ค.", u"ก.ย.", u"ต.ค.",
      u"พ.ย.", u"ธ.ค.", u""},
     u"ค.ศ.", {CAL_THAI}, {CAL_GREGORIAN}},
    {LOCALE_AR_SA, u"ar-SA", u";", u".", u",", u"ر.س.‏", 2, 2, 3, u"/", u":", u"dd/MM/yy",
     u"dd/MMMM/yyyy", u"hh:mm:ss tt", u"hh:mm tt", u"MMMM, yyyy", u"ص", u"م", 1, 6, 0,
     {u"الأحد", u"الإثنين", u"الثلاثاء", u"الأربعاء", u"الخميس", u"الجمعة", u"السبت"},
     {u"الأحد", u"الإثنين", u"الثلاثاء", u"الأربعاء", u"الخميس", u"الجمعة", u"السبت"},
     {u"ح", u"ن", u"ث", u"ر", u"خ", u"ج", u"س"},
     {u"يناير", u"فبراير", u"مارس", u"أبريل", u"مايو", u"يونيو", u"يوليو", u"أغسطس", u"سبتمبر",
      u"أكتوبر", u"نوفمبر", u"ديسمبر", u""},
     {u"يناير", u"فبراير", u"مارس", u"أبريل", u"مايو", u"يونيو", u"يوليو", u"أغسطس", u"سبتمبر",
      u"أكتوبر", u"نوفمبر", u"ديسمبر", u""},
     u"م", {CAL_HIJRI, nullptr, nullptr, nullptr, &kHijriMonths, &kHijriMonths},
     {CAL_GREGORIAN}},
    {LOCALE_HE_IL, u"he-IL", u",", u".", u",", u"₪", 2, 2, 2, u"/", u":", u"dd/MM/yyyy",
     u"dddd dd MMMM yyyy", u"HH:mm:ss", u"HH:mm", u"MMMM yyyy", u"AM", u"PM", 1, 6, 0,
     {u"יום ראשון", u"יום שני", u"יום שלישי", u"יום רביעי", u"יום חמישי", u"יום שישי", u"שבת"},
     {u"יום א", u"יום ב", u"יום ג", u"יום ד", u"יום ה", u"יום ו", u"שבת"},
     {u"א", u"ב", u"ג", u"ד", u"ה", u"ו", u"ש"},
     {u"ינואר", u"פברואר", u"מרץ", u"אפריל", u"מאי", u"יוני", u"יולי", u"אוגוסט", u"ספטמבר",
      u"אוקטובר", u"נובמבר", u"דצמבר", u""},
     {u"ינו", u"פבר", u"מרץ", u"אפר", u"מאי", u"יונ", u"יול", u"אוג", u"ספט", u"אוק", u"נוב",
      u"דצמ", u""},
     u"לספירה", {CAL_GREGORIAN},
     {CAL_HEBREW, u"dd/MM/yyyy", u"dddd dd MMMM yyyy", u"MMMM yyyy", &kHebrewMonths,
      &kHebrewMonths}},
};

// Expects an id that ResolveLocale has been through, as the placeholder ids have no row. Null
// means the locale is not built in, and callers must test for it.
const LocaleData* findLocale(LCID id) {
  for (const LocaleData& l : kLocales)
    if (l.id == id) return &l;
  return nullptr;
}

// ---- eras ----------------------------------------------------------------------------------

struct EraRow {
  // y, m and d are the first day of the era. The offset is subtracted from the Gregorian year:
  // 2024 - 2018 = 6 in the fifth Japanese era, and 2024 - (-2333) = 4357 in the Korean one.
  int era;
  int y, m, d;
  int offset;
  const char16_t* name;
  const char16_t* abbrev;
};
// Rows must stay in order of their start. GregorianToCalendarDate keeps the last era that has
// begun, calendarItem takes the last row as the current era, and LocaleFormatSettings ends an era
// on the day before the next row starts.
const EraRow kJapaneseEras[] = {{1, 1868, 9, 8, 1867, u"明治", u"明"},
                                {2, 1912, 7, 30, 1911, u"大正", u"大"},
                                {3, 1926, 12, 25, 1925, u"昭和", u"昭"},
                                {4, 1989, 1, 8, 1988, u"平成", u"平"},
                                {5, 2019, 5, 1, 2018, u"令和", u"令"}};
const EraRow kTaiwanEras[] = {{1, 1912, 1, 1, 1911, u"中華民國", u"中華民國"}};
// This era and the Thai one start on the first day of year 1, so a date from year 1 on falls in
// them. Japanese and Taiwanese dates can lie before their first era and then fail to convert.
const EraRow kKoreanEras[] = {{1, 1, 1, 1, -2333, u"단기", u"단기"}};
const EraRow kThaiEras[] = {{1, 1, 1, 1, -543, u"พ.ศ.", u"พ.ศ."}};

template <std::size_t N>
std::vector<TLocaleEra> toEras(const EraRow (&rows)[N]) {
  std::vector<TLocaleEra> out;
  for (const EraRow& r : rows) {
    TDateTime start = 0;
    TryEncodeDate(Word(r.y), Word(r.m), Word(r.d), start);
    out.push_back({r.era, start, r.offset, r.name, r.abbrev});
  }
  return out;
}

// Ids 9 to 12 are the further Gregorian calendars in calendarName. They differ in name and not in
// arithmetic, so dates pass through them unchanged.
bool isGregorianFamily(CALID c) { return c == CAL_GREGORIAN || c == CAL_GREGORIAN_US || (c >= 9 && c <= 12); }
// Must list the same calendars for which GetCalendarEras has rows: calendarItem calls back() on
// the result for them, which needs at least one era.
bool isEraCalendar(CALID c) { return c == CAL_JAPAN || c == CAL_TAIWAN || c == CAL_KOREA || c == CAL_THAI; }
bool isKnownCalendar(CALID c) { return c >= 1 && c <= 12; }

// ---- lunar arithmetic ----------------------------------------------------------------------

// 0001-01-01 as a TDateTime.
constexpr Integer kDayOne = -693593;

// Tabular Hijri: 1 Muharram 1 is day 227014 counted from 0001-01-01 = 1.
constexpr Integer kHijriEpochOffset = 227013;
// Places of the eleven leap years in the 30-year cycle. hijriNewYear adds 11 days per full cycle
// and the year estimate divides by 10631 = 30 * 354 + 11, so a change in how many there are must
// reach both.
constexpr int kHijriLeap[] = {2, 5, 7, 10, 13, 15, 18, 21, 24, 26, 29};

int hijriLeapsBefore(int yearInCycle) {  // leap years among 1 .. yearInCycle
  int n = 0;
  for (int y : kHijriLeap)
    if (y <= yearInCycle) ++n;
  return n;
}

// Months alternate between 30 and 29 days, starting with 30. A leap year gives its last month a
// 30th day, which makes 355 days instead of 354.
int hijriDaysInMonth(int year, int month) {
  if (month == 12 && IsHijriLeapYear(year)) return 30;
  return month % 2 == 1 ? 30 : 29;
}

Integer hijriNewYear(int year) {
  // The TDateTime day of the year's first day: 354 days per past year, 11 more per full cycle, and
  // the leap days of the cycle begun. For 1446, 1445 years have passed: 354 * 1445 + 11 * 48 + 2 =
  // 512060, and -693593 + 227013 + 512060 = 45480, which is 2024-07-07.
  return kDayOne + kHijriEpochOffset + 354 * (year - 1) + 11 * ((year - 1) / 30) +
         hijriLeapsBefore((year - 1) % 30);
}

// Hebrew: days from the calendar's epoch to 1 Tishrei, by the molad and the
// postponement rules.
Int64 hebrewElapsedDays(Int64 year) {
  // Nineteen years hold 235 months, seven of the years having a thirteenth. For 5784, 5783 years
  // have passed, or 304 cycles and 7 years: 71440 + 84 + 2 = 71526 months.
  const Int64 monthsElapsed =
      235 * ((year - 1) / 19) + 12 * ((year - 1) % 19) + (7 * ((year - 1) % 19) + 1) / 19;
  // A mean month lasts 29 days, 12 hours and 793 parts, with 1080 parts to the hour. The months
  // are split by 1080 because 1080 months of 793 parts make exactly 793 hours, which the next step
  // adds as whole hours. The constants 204 here and 5 below are the parts and hours of the first
  // conjunction.
  const Int64 partsElapsed = 204 + 793 * (monthsElapsed % 1080);
  const Int64 hoursElapsed =
      5 + 12 * monthsElapsed + 793 * (monthsElapsed / 1080) + partsElapsed / 1080;
  const Int64 conjunctionDay = 1 + 29 * monthsElapsed + hoursElapsed / 24;
  const Int64 conjunctionParts = 1080 * (hoursElapsed % 24) + partsElapsed % 1080;
  Int64 day = conjunctionDay;
  // The new year moves on a day when the conjunction comes at 18 hours or later (18 * 1080 = 19440
  // parts), on a Tuesday from 9 hours 204 parts in a common year, or on a Monday from 15 hours 589
  // parts after a leap year. A day number modulo 7 gives 0 for Sunday.
  if (conjunctionParts >= 19440 ||
      (conjunctionDay % 7 == 2 && conjunctionParts >= 9924 && !IsHebrewLeapYear(Integer(year))) ||
      (conjunctionDay % 7 == 1 && conjunctionParts >= 16789 && IsHebrewLeapYear(Integer(year - 1))))
    day = conjunctionDay + 1;
  // The new year may not fall on Sunday, Wednesday or Friday. This test must follow the other,
  // because its shift can land on one of them. For 5784 the day is 2112206, a Friday (remainder
  // 5), so it becomes 2112207; HebrewNewYear turns that into 45185, which is 2023-09-16.
  if (day % 7 == 0 || day % 7 == 3 || day % 7 == 5) ++day;
  return day;
}

// 1 Tishrei of year 1 falls on day -1373428 counted from 0001-01-01 = 1.
constexpr Int64 kHebrewEpoch = -1373429;

// ---- thread error and user state --------------------------------------------------------

thread_local LongWord lastError = 0;

// Returns zero so that a caller can write "return fail(...)". A call that succeeds does not reset
// the reason, so it is worth reading just after a zero result.
int fail(LongWord reason) {
  lastError = reason;
  return 0;
}

struct UserState {
  // Guards the default locale and both maps. It is not recursive: code that holds it must not call
  // readOverride, twoDigitYearMax or ResolveLocale, which may lock it again.
  std::mutex mutex;
  // 0 means not decided yet; GetUserDefaultLCID then takes it from the environment.
  LCID userDefault = 0;
  // Keyed by the resolved locale and the item without its flag bits. Setting and looking up must
  // both strip the flags, or an override is not found.
  std::map<std::pair<LCID, LCTYPE>, String> overrides;
  std::map<CALID, Integer> twoDigitYearMax;
  // Counts the changes above: a picture kept from them is good while the
  // count stays (see keptPieces).
  std::atomic<unsigned> generation{0};
};

UserState& userState() {
  // Built at first use, so it is ready even for a call made while other static objects are still
  // being set up.
  static UserState s;
  return s;
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Folds the case of A to Z alone, whatever the C locale says. A character of b above 0x7F makes
// the texts differ before it is narrowed to char.
bool sameAscii(std::string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (b[i] > 0x7F || asciiLower(a[i]) != asciiLower(char(b[i]))) return false;
  return true;
}

bool readOverride(LCID locale, LCTYPE item, String& value) {
  UserState& s = userState();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.overrides.find({locale, item});
  if (it == s.overrides.end()) return false;
  // The text is copied while the lock is held, as another thread may change the map right after.
  // Without an override the caller's value stays as it was.
  value = it->second;
  return true;
}

// The decimal digits of |v|, at least `digits` of them with leading zeros,
// after a minus for a negative v.
String padded(Int64 v, int digits) {
  Char buffer[24];
  int n = 0;
  // The sign is taken off in unsigned arithmetic, since negating the lowest Int64 would overflow.
  // The digits come out last first and are added in reverse below: padded(7, 2) gives "07" and
  // padded(-5, 2) gives "-05", the minus not counting as a digit.
  std::uint64_t u = v < 0 ? 0 - std::uint64_t(v) : std::uint64_t(v);
  do {
    buffer[n++] = Char(u'0' + u % 10);
    u /= 10;
  } while (u != 0);
  String s;
  s.reserve(std::size_t(n + (digits > n ? digits - n : 0) + 1));
  if (v < 0) s += u'-';
  for (int k = n; k < digits; ++k) s += u'0';
  while (n > 0) s += buffer[--n];
  return s;
}

String intText(Int64 v) { return padded(v, 1); }

// Takes plain digits alone: no sign, no blanks, not the empty text. The limit is tested after each
// digit, so v cannot overflow however long the text is, and value changes just on success.
bool parseInt(StringView text, Integer& value) {
  if (text.empty()) return false;
  Int64 v = 0;
  for (Char c : text) {
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c - u'0');
    if (v > 0x7FFFFFFF) return false;
  }
  value = Integer(v);
  return true;
}

// ---- item lookup ------------------------------------------------------------------------

CALID currentCalendar(const LocaleData& l, bool useOverride) {
  // An override of the calendar is free text. It counts when it reads as a number from 1 to 12;
  // anything else falls back on the row's default instead of reaching the calendar code.
  String v;
  Integer n = 0;
  if (useOverride && readOverride(l.id, LOCALE_ICALENDARTYPE, v) && parseInt(v, n) &&
      isKnownCalendar(CALID(n)))
    return CALID(n);
  return l.calendar.id;
}

// Null means the calendar is neither the default nor the optional one of this locale. The callers
// then use the locale's own pictures and names.
const CalendarFormats* calendarFormats(const LocaleData& l, CALID c) {
  if (l.calendar.id == c) return &l.calendar;
  if (l.optionalCalendar.id == c) return &l.optionalCalendar;
  return nullptr;
}

// Sunday-first index of the item's Monday-first number.
int sundayFirst(int mondayFirst) { return (mondayFirst + 1) % 7; }

// These are the items that baseItem writes with intText. A new numeric item has to be added here
// too, or LOCALE_RETURN_NUMBER is refused for it.
bool isNumericItem(LCTYPE item) {
  switch (item) {
    case LOCALE_ILANGUAGE: case LOCALE_ICURRDIGITS: case LOCALE_ICURRENCY: case LOCALE_INEGCURR:
    case LOCALE_IDATE: case LOCALE_ICALENDARTYPE: case LOCALE_IOPTIONALCALENDAR:
    case LOCALE_IFIRSTDAYOFWEEK: case LOCALE_IFIRSTWEEKOFYEAR:
      return true;
    default:
      return false;
  }
}

bool baseItem(const LocaleData& l, LCTYPE item, bool useOverride, String& out) {
  // The calendar decides the three date pictures and LOCALE_ICALENDARTYPE. The month names below
  // stay the locale's own whatever the calendar is; those of a calendar come from calendarItem and
  // monthName.
  const CALID cal = currentCalendar(l, useOverride);
  const CalendarFormats* cf = calendarFormats(l, cal);
  auto pick = [&](const char16_t* calendarValue, const char16_t* own) {
    return String(cf && calendarValue ? calendarValue : own);
  };
  // The ranges rely on consecutive item ids. Items count from Monday and the tables from Sunday,
  // so the first item reads place 1 and the seventh, (6 + 1) % 7, reads place 0.
  if (item >= LOCALE_SDAYNAME1 && item <= LOCALE_SDAYNAME7) {
    out = l.dayNames[sundayFirst(int(item - LOCALE_SDAYNAME1))];
    return true;
  }
  if (item >= LOCALE_SABBREVDAYNAME1 && item <= LOCALE_SABBREVDAYNAME7) {
    out = l.abbrevDayNames[sundayFirst(int(item - LOCALE_SABBREVDAYNAME1))];
    return true;
  }
  if (item >= LOCALE_SSHORTESTDAYNAME1 && item <= LOCALE_SSHORTESTDAYNAME7) {
    out = l.shortestDayNames[sundayFirst(int(item - LOCALE_SSHORTESTDAYNAME1))];
    return true;
  }
  if (item >= LOCALE_SMONTHNAME1 && item <= LOCALE_SMONTHNAME12) {
    out = l.monthNames[item - LOCALE_SMONTHNAME1];
    return true;
  }
  if (item >= LOCALE_SABBREVMONTHNAME1 && item <= LOCALE_SABBREVMONTHNAME12) {
    out = l.abbrevMonthNames[item - LOCALE_SABBREVMONTHNAME1];
    return true;
  }
  switch (item) {
    case LOCALE_ILANGUAGE: out = intText(l.id); return true;
    case LOCALE_SNAME: out = l.name; return true;
    case LOCALE_SLIST: out = l.list; return true;
    case LOCALE_SDECIMAL: out = l.decimal; return true;
    case LOCALE_STHOUSAND: out = l.thousand; return true;
    case LOCALE_SCURRENCY: out = l.currency; return true;
    case LOCALE_ICURRDIGITS: out = intText(l.currDigits); return true;
    case LOCALE_ICURRENCY: out = intText(l.currencyFormat); return true;
    case LOCALE_INEGCURR: out = intText(l.negCurr); return true;
    case LOCALE_SDATE: out = l.dateSep; return true;
    case LOCALE_STIME: out = l.timeSep; return true;
    case LOCALE_SSHORTDATE: out = pick(cf ? cf->shortDate : nullptr, l.shortDate); return true;
    case LOCALE_SLONGDATE: out = pick(cf ? cf->longDate : nullptr, l.longDate); return true;
    case LOCALE_SYEARMONTH: out = pick(cf ? cf->yearMonth : nullptr, l.yearMonth); return true;
    case LOCALE_STIMEFORMAT: out = l.timeFormat; return true;
    case LOCALE_SSHORTTIME: out = l.shortTime; return true;
    case LOCALE_S1159: out = l.am; return true;
    case LOCALE_S2359: out = l.pm; return true;
    case LOCALE_IDATE: out = intText(l.dateOrder); return true;
    case LOCALE_ICALENDARTYPE: out = intText(cal); return true;
    case LOCALE_IOPTIONALCALENDAR:
      // A locale without an optional calendar names its default one.
      out = intText(l.optionalCalendar.id ? l.optionalCalendar.id : l.calendar.id);
      return true;
    case LOCALE_IFIRSTDAYOFWEEK: out = intText(l.firstDayOfWeek); return true;
    case LOCALE_IFIRSTWEEKOFYEAR: out = intText(l.firstWeekOfYear); return true;
    // Succeeds with an empty text, which tells a caller that the item is known but that the
    // locale's year has no thirteenth month.
    case LOCALE_SMONTHNAME13: case LOCALE_SABBREVMONTHNAME13: out.clear(); return true;
    default: return false;
  }
}

bool localeItem(LCID locale, LCTYPE item, String& out) {
  const bool useOverride = (item & LOCALE_NOUSEROVERRIDE) == 0;
  const LCTYPE bare = item & ~(LOCALE_NOUSEROVERRIDE | LOCALE_RETURN_NUMBER);
  const LocaleData* l = findLocale(ResolveLocale(locale));
  if (!l) return false;
  // The calendar override is left to baseItem, where currentCalendar checks it. Taken here, a text
  // that names no calendar would be returned as it stands.
  if (useOverride && bare != LOCALE_ICALENDARTYPE && readOverride(l->id, bare, out)) return true;
  return baseItem(*l, bare, useOverride, out);
}

// The length returned counts the closing zero: "9:05" needs 5. A size of 0 asks for that length
// and writes nothing, and a buffer that is too small is left untouched instead of being filled in
// part.
int writeText(const String& text, Char* data, int cchData) {
  const int need = int(text.size()) + 1;
  if (cchData == 0) return need;
  if (!data || cchData < need) return fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(data, text.data(), text.size() * sizeof(Char));
  data[text.size()] = 0;
  return need;
}

// Copies the raw bytes of the number into the text buffer, with no closing zero. The length is the
// number of Chars a LongWord fills.
int writeNumber(LongWord value, Char* data, int cchData) {
  constexpr int kChars = int(sizeof(LongWord) / sizeof(Char));
  if (cchData == 0) return kChars;
  if (!data || cchData < kChars) return fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(data, &value, sizeof value);
  return kChars;
}

// ---- calendar items -----------------------------------------------------------------------

Integer defaultTwoDigitYearMax(CALID c) {
  // The Korean, Thai and Hebrew limits are the general 2049 moved to their own count of years:
  // 2049 + 2333 = 4382, 2049 + 543 = 2592 and 2049 + 3761 = 5810.
  switch (c) {
    case CAL_JAPAN: case CAL_TAIWAN: return 99;
    case CAL_KOREA: return 4382;
    case CAL_THAI: return 2592;
    case CAL_HIJRI: return 1451;
    case CAL_HEBREW: return 5810;
    default: return 2049;
  }
}

// The user's limit belongs to the calendar and holds for all locales, unlike the overrides in
// localeItem, which belong to one.
Integer twoDigitYearMax(CALID c, bool useOverride) {
  if (useOverride) {
    UserState& s = userState();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.twoDigitYearMax.find(c);
    if (it != s.twoDigitYearMax.end()) return it->second;
  }
  return defaultTwoDigitYearMax(c);
}

const char16_t* calendarName(CALID c) {
  static const char16_t* const kNames[] = {
      u"Gregorian Calendar", u"Gregorian Calendar (English)", u"Japanese Calendar",
      u"Taiwan Calendar", u"Korean Calendar", u"Hijri Calendar", u"Thai Buddhist Calendar",
      u"Hebrew Calendar", u"Gregorian Calendar (Middle East French)",
      u"Gregorian Calendar (Arabic)", u"Gregorian Calendar (Transliterated English)",
      u"Gregorian Calendar (Transliterated French)"};
  // The table starts with calendar 1, so its order must follow the ids; the range check keeps c -
  // 1 inside it.
  return isKnownCalendar(c) ? kNames[c - 1] : u"";
}

// Month name of a calendar month as the locale writes it.
String monthName(const LocaleData& l, CALID cal, int year, int month, bool abbrev) {
  const CalendarFormats* cf = calendarFormats(l, cal);
  if (cal == CAL_HEBREW) {
    // The table lists Adar I and Adar II; a common year has one Adar and its
    // later months sit one place earlier.
    const bool leap = IsHebrewLeapYear(year);
    if (!leap && month == 6) return u"אדר";
    // In a common year month 7 is Nisan and reads place 7, stepping over the second Adar; in a
    // leap year month 7 is Adar II and reads place 6. Months 1 to 5 read the place before their
    // number in both.
    const int index = (!leap && month >= 7) ? month : month - 1;
    return (*(cf && cf->monthNames ? cf->monthNames : &kHebrewMonths))[std::size_t(index)];
  }
  if (cal == CAL_HIJRI) return kHijriMonths[std::size_t(month - 1)];
  // The calendar's names count when the locale gives some for the length asked; otherwise its
  // ordinary month names serve.
  if (cf && (abbrev ? cf->abbrevMonthNames : cf->monthNames))
    return (*(abbrev ? cf->abbrevMonthNames : cf->monthNames))[std::size_t(month - 1)];
  return abbrev ? l.abbrevMonthNames[std::size_t(month - 1)] : l.monthNames[std::size_t(month - 1)];
}

// Fills out for each item it knows, and number as well for the two items that set isNumber;
// callers must test isNumber before they use number. False means an unknown item. The calendar
// need not be one of the locale's own.
bool calendarItem(const LocaleData& l, CALID cal, CALTYPE item, bool useOverride, String& out,
                  Integer& number, bool& isNumber) {
  isNumber = false;
  if (item >= CAL_SDAYNAME1 && item < CAL_SDAYNAME1 + 7) {
    out = l.dayNames[sundayFirst(int(item - CAL_SDAYNAME1))];
    return true;
  }
  if (item >= CAL_SABBREVDAYNAME1 && item < CAL_SABBREVDAYNAME1 + 7) {
    out = l.abbrevDayNames[sundayFirst(int(item - CAL_SABBREVDAYNAME1))];
    return true;
  }
  if (item >= CAL_SSHORTESTDAYNAME1 && item < CAL_SSHORTESTDAYNAME1 + 7) {
    out = l.shortestDayNames[sundayFirst(int(item - CAL_SSHORTESTDAYNAME1))];
    return true;
  }
  const CalendarFormats* cf = calendarFormats(l, cal);
  if (item >= CAL_SMONTHNAME1 && item <= CAL_SMONTHNAME13) {
    const int m = int(item - CAL_SMONTHNAME1) + 1;
    // Items name places in the table, not months of a given year, so the Hebrew names are read
    // straight from it, both Adars included. The year 1 passed to monthName below is a filler:
    // just its Hebrew branch looks at the year.
    if (cal == CAL_HEBREW) out = kHebrewMonths[std::size_t(m - 1)];
    else out = m == 13 ? String() : monthName(l, cal, 1, m, false);
    return true;
  }
  if (item >= CAL_SABBREVMONTHNAME1 && item <= CAL_SABBREVMONTHNAME13) {
    const int m = int(item - CAL_SABBREVMONTHNAME1) + 1;
    if (cal == CAL_HEBREW) out = kHebrewMonths[std::size_t(m - 1)];
    else out = m == 13 ? String() : monthName(l, cal, 1, m, true);
    return true;
  }
  switch (item) {
    case CAL_ICALINTVALUE: isNumber = true; number = Integer(cal); out = intText(cal); return true;
    case CAL_SCALNAME: out = calendarName(cal); return true;
    case CAL_SERASTRING:
    case CAL_SABBREVERASTRING: {
      if (isEraCalendar(cal)) {
        auto eras = GetCalendarEras(cal);
        // No date comes with the question, so the answer is the latest era.
        out = item == CAL_SERASTRING ? eras.back().Name : eras.back().AbbrevName;
      } else if (cal == CAL_HIJRI) {
        out = u"بعد الهجرة";
      } else if (cal == CAL_HEBREW) {
        out.clear();
      } else {
        out = l.gregorianEra;
      }
      return true;
    }
    case CAL_SSHORTDATE: out = cf && cf->shortDate ? cf->shortDate : l.shortDate; return true;
    case CAL_SLONGDATE: out = cf && cf->longDate ? cf->longDate : l.longDate; return true;
    case CAL_SYEARMONTH: out = cf && cf->yearMonth ? cf->yearMonth : l.yearMonth; return true;
    case CAL_ITWODIGITYEARMAX:
      isNumber = true;
      number = twoDigitYearMax(cal, useOverride);
      out = intText(number);
      return true;
    default: return false;
  }
}

// ---- the picture language -----------------------------------------------------------------

int runLength(StringView f, std::size_t i) {
  std::size_t j = i;
  while (j < f.size() && f[j] == f[i]) ++j;
  return int(j - i);
}

// Copies a quoted literal starting at f[i] == '\''; '' is one quote.
std::size_t quoted(StringView f, std::size_t i, String& out) {
  // Returns the position after the closing quote. Text whose quote is not closed runs to the end
  // of the picture and is kept.
  ++i;
  while (i < f.size()) {
    if (f[i] == u'\'') {
      if (i + 1 < f.size() && f[i + 1] == u'\'') {
        out += u'\'';
        i += 2;
        continue;
      }
      return i + 1;
    }
    out += f[i++];
  }
  return i;
}

bool validSystemDate(const SYSTEMTIME& t) {
  // The order matters: DaysInAMonth is asked once the year and month are known to be in range. The
  // day of the week is not checked, as formatDate works it out from the date.
  return t.wYear >= 1 && t.wYear <= 9999 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
         t.wDay <= DaysInAMonth(t.wYear, t.wMonth);
}

bool validSystemTime(const SYSTEMTIME& t) {
  return t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 && t.wMilliseconds < 1000;
}

// A date picture read into its pieces: literal text, or a run of one of the
// letters d, M, y, g and its length.
struct DatePiece {
  Char letter = 0;  // 0: literal text
  int count = 0;
  String text;
};

std::vector<DatePiece> splitDatePicture(StringView f) {
  std::vector<DatePiece> pieces;
  // Gives the literal piece at the end of the list, starting one after a letter run, so
  // neighbouring plain and quoted text join into one piece. Use the reference at once: the next
  // push_back may move the pieces.
  auto literal = [&pieces]() -> String& {
    if (pieces.empty() || pieces.back().letter != 0) pieces.push_back({});
    return pieces.back().text;
  };
  std::size_t i = 0;
  while (i < f.size()) {
    const Char c = f[i];
    // Must come before the single quote below, which would read '' as an empty quoted text and
    // lose the quote meant here.
    if (c == u'\'' && i + 1 < f.size() && f[i + 1] == u'\'') {
      literal() += c;
      i += 2;
      continue;
    }
    if (c == u'\'') {
      i = quoted(f, i, literal());
      continue;
    }
    if (c == u'd' || c == u'M' || c == u'y' || c == u'g') {
      // The length of the run carries the meaning: "dddd, d" becomes d with 4, the text ", " and d
      // with 1. Letters other than these four fall through as plain text.
      const int n = runLength(f, i);
      pieces.push_back({c, n, {}});
      i += std::size_t(n);
      continue;
    }
    literal() += c;
    ++i;
  }
  return pieces;
}

bool formatDate(const LocaleData& l, CALID cal, const SYSTEMTIME& t, const std::vector<DatePiece>& pieces,
                String& out) {
  TLocaleCalendarDate cd;
  // Fails for a day before the calendar's first, such as a date of 1867 in CAL_JAPAN.
  if (!GregorianToCalendarDate(cal, t.wYear, t.wMonth, t.wDay, cd)) return false;
  std::vector<TLocaleEra> eras = GetCalendarEras(cal);
  TDateTime date = 0;
  TryEncodeDate(t.wYear, t.wMonth, t.wDay, date);
  // Taken from the date and not from t.wDayOfWeek, so a caller may leave that field unset.
  const int weekday = DayOfWeek(date) - 1;  // 0 = Sunday
  const bool hasEras = !eras.empty();
  out.clear();
  for (const DatePiece& p : pieces) {
    const int n = p.count;
    switch (p.letter) {
      case 0: out += p.text; break;
      case u'd':
        if (n == 1) out += intText(cd.Day);
        else if (n == 2) out += padded(cd.Day, 2);
        else if (n == 3) out += l.abbrevDayNames[std::size_t(weekday)];
        else out += l.dayNames[std::size_t(weekday)];
        break;
      case u'M':
        if (n == 1) out += intText(cd.Month);
        else if (n == 2) out += padded(cd.Month, 2);
        else out += monthName(l, cal, cd.Year, cd.Month, n == 3);
        break;
      // The Gregorian year 2005 gives "5" for y, "05" for yy and "2005" for yyy or more. Year 6 of
      // an era stays "6" for yyyy, without leading zeros.
      case u'y':
        // Era years are written as they are; Gregorian years keep the
        // century rules of the picture.
        if (n <= 2) out += n == 1 && !hasEras ? intText(cd.Year % 100) : padded(cd.Year % 100, n);
        else out += hasEras ? intText(cd.Year) : padded(cd.Year, 4);
        break;
      default: {  // g, gg: the era name
        String era;
        // cd.Era is the place in this same list, as the conversion found it through
        // GetCalendarEras.
        if (hasEras) era = eras[std::size_t(cd.Era)].Name;
        else {
          Integer number = 0;
          bool isNumber = false;
          calendarItem(l, cal, CAL_SERASTRING, true, era, number, isNumber);
        }
        out += era;
        break;
      }
    }
  }
  return true;
}

struct TimePiece {
  bool token = false;
  Char letter = 0;
  int count = 0;
  String text;
};

std::vector<TimePiece> splitTimePicture(StringView f) {
  std::vector<TimePiece> pieces;
  std::size_t i = 0;
  while (i < f.size()) {
    const Char c = f[i];
    if (c == u'h' || c == u'H' || c == u'm' || c == u's' || c == u't') {
      const int n = runLength(f, i);
      pieces.push_back({true, c, n, {}});
      i += std::size_t(n);
      continue;
    }
    // Opens a literal piece for the three cases below, unless the last piece already is one. "h:mm
    // tt" becomes h, ":", mm, " " and tt, so separators stand between tokens, where applyTimeFlags
    // looks for them.
    if (pieces.empty() || pieces.back().token) pieces.push_back({});
    if (c == u'\'' && i + 1 < f.size() && f[i + 1] == u'\'') {
      pieces.back().text += c;
      i += 2;
      continue;
    }
    if (c == u'\'') {
      i = quoted(f, i, pieces.back().text);
      continue;
    }
    pieces.back().text += c;
    ++i;
  }
  return pieces;
}

bool onlyBlanks(const String& s) {
  for (Char c : s)
    if (c != u' ') return false;
  return true;
}

// Drops the tokens the flags leave out together with the separator written
// before each (the blank around a time marker).
void applyTimeFlags(std::vector<TimePiece>& pieces, LongWord flags) {
  // Leaving out the minutes leaves out the seconds too, and a forced 24-hour clock leaves out the
  // marker, which would repeat what the hour says.
  auto dropped = [&](const TimePiece& p) {
    if (!p.token) return false;
    if (p.letter == u's') return (flags & (TIME_NOSECONDS | TIME_NOMINUTESORSECONDS)) != 0;
    if (p.letter == u'm') return (flags & TIME_NOMINUTESORSECONDS) != 0;
    if (p.letter == u't') return (flags & (TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT)) != 0;
    return false;
  };
  std::vector<TimePiece> kept;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (!dropped(pieces[i])) {
      kept.push_back(pieces[i]);
      continue;
    }
    // Takes back the separator before the dropped token. With TIME_NOSECONDS, "h:mm:ss tt" has
    // kept h, ":", mm and ":" when ss comes; the last ":" goes, then " " and tt follow, which
    // leaves "h:mm tt". A literal that opens the picture is spared, as it separates nothing.
    if (!kept.empty() && !kept.back().token && kept.size() > 1) {
      kept.pop_back();
    } else if (i + 1 < pieces.size() && !pieces[i + 1].token &&
               (pieces[i].letter == u't' ? onlyBlanks(pieces[i + 1].text) : true)) {
      ++i;  // a leading marker takes the blank after it
    }
  }
  pieces.swap(kept);
}

// Appends AValue (a clock field, under 100) with at least ADigits digits:
// a time is written once a row of a page, so no text is made per field.
void appendClockField(String& AOut, int AValue, int ADigits) {
  if (AValue >= 100) {
    AOut += padded(AValue, ADigits);
    return;
  }
  // 7 with one digit gives "7" and with two gives "07"; 12 gives "12" either way.
  if (AValue >= 10 || ADigits >= 2) AOut += Char(u'0' + AValue / 10);
  AOut += Char(u'0' + AValue % 10);
}

// The time's text after what AOut holds.
void appendTime(const LocaleData& l, const SYSTEMTIME& t, const std::vector<TimePiece>& pieces, LongWord flags,
                String& AOut) {
  const bool force24 = (flags & TIME_FORCE24HOURFORMAT) != 0;
  for (const TimePiece& p : pieces) {
    if (!p.token) {
      AOut += p.text;
      continue;
    }
    // Runs longer than two letters are written like two.
    const int two = p.count >= 2 ? 2 : 1;
    switch (p.letter) {
      case u'h': {
        // On the 12-hour clock 0 and 12 both show as 12, and 13 shows as 1. With
        // TIME_FORCE24HOURFORMAT the letter h writes the full hour, so a 12-hour picture still
        // gives a clear time once its marker has been dropped.
        int h = t.wHour % 12;
        if (force24) h = t.wHour;
        else if (h == 0) h = 12;
        appendClockField(AOut, h, two);
        break;
      }
      case u'H': appendClockField(AOut, t.wHour, two); break;
      case u'm': appendClockField(AOut, t.wMinute, two); break;
      case u's': appendClockField(AOut, t.wSecond, two); break;
      default: {
        const String& marker = t.wHour < 12 ? l.am : l.pm;
        // A single t writes the first character of the marker. An empty marker, as in pt-BR, adds
        // nothing.
        if (p.count == 1) AOut.append(marker, 0, 1);
        else AOut += marker;
        break;
      }
    }
  }
}

// The time's text into AOut (cleared first).
void formatTime(const LocaleData& l, const SYSTEMTIME& t, const std::vector<TimePiece>& pieces, LongWord flags,
                String& AOut) {
  AOut.clear();
  appendTime(l, t, pieces, flags, AOut);
}

// A picture read into its pieces, kept for the locale, the flags and the
// picture passed (none: the locale's own, with the user's choices over it).
// A change of the user's settings (an override, the user default) counts up
// the generation, and the pictures kept before it are read again.
// The texts a kept date picture wrote for the last days, by day: the
// records of a page show the same few days over and over. A slot holds the
// day as year * 10000 + month * 100 + day (0: empty); a date picture reads
// nothing of the time, and the weekday follows from the day.
class DayTexts {
 public:
  const String* find(const SYSTEMTIME& ADate) const {
    // Many days share a slot, among them the same day and month of other years, so the full key is
    // compared. The pointer returned is good until keep writes to that slot.
    const Slot& slot = slots_[index(key(ADate))];
    return slot.day == key(ADate) ? &slot.text : nullptr;
  }
  const String& keep(const SYSTEMTIME& ADate, String AText) {
    Slot& slot = slots_[index(key(ADate))];
    slot.day = key(ADate);
    slot.text = std::move(AText);
    return slot.text;
  }

 private:
  struct Slot {
    int day = 0;
    String text;
  };
  static constexpr std::size_t kSlots = 32;
  // 2024-03-15 gives 20240315. Its slot is (15 + 3 * 31) % 32 = 12; the last day of March falls in
  // slot 28 and the first of April in slot 29.
  static int key(const SYSTEMTIME& ADate) { return ADate.wYear * 10000 + ADate.wMonth * 100 + ADate.wDay; }
  // Neighbouring days fall in neighbouring slots.
  static std::size_t index(int ADay) { return std::size_t(ADay % 100 + ADay / 100 % 100 * 31) % kSlots; }
  std::array<Slot, kSlots> slots_;
};

// The fields from generation to format are the key that keptPicture compares. The calendar and
// pieces are worked out from them once, and days fills up as dates are written. Time pictures
// leave the calendar at 0 and days empty.
template <class Piece>
struct KeptPicture {
  unsigned generation = 0;
  LCID locale = 0;
  LongWord flags = 0;
  bool own = false;
  String format;
  CALID calendar = 0;
  std::vector<Piece> pieces;
  DayTexts days;  // dates only
};

// The kept picture for the call, made by AMake (which sets the calendar and
// the pieces) when there is none. Each thread keeps a few of its own.
template <class Piece, class Make>
KeptPicture<Piece>& keptPicture(std::vector<KeptPicture<Piece>>& AKept, LCID ALocale, LongWord AFlags,
                                const Char* AFormat, Make AMake) {
  // Read before the picture is made. Should a setting change meanwhile, the picture carries the
  // older count, does not match at the next call and is made again, instead of passing for a
  // current one.
  const unsigned generation = userState().generation.load(std::memory_order_acquire);
  const bool own = AFormat == nullptr;
  for (KeptPicture<Piece>& k : AKept)
    if (k.generation == generation && k.locale == ALocale && k.flags == AFlags && k.own == own &&
        (own || k.format == AFormat))
      return k;
  // Built apart and added when complete, so an exception in AMake leaves no half-made entry
  // behind.
  KeptPicture<Piece> made;
  made.generation = generation;
  made.locale = ALocale;
  made.flags = AFlags;
  made.own = own;
  if (!own) made.format = AFormat;
  AMake(made);
  constexpr std::size_t kKept = 8;
  // The oldest entry makes room, and this is also how entries of earlier generations go away.
  // Adding or erasing moves the others, so a reference returned earlier must not be used after the
  // next call.
  if (AKept.size() >= kKept) AKept.erase(AKept.begin());
  AKept.push_back(std::move(made));
  return AKept.back();
}

// The calendar and pieces of a date picture for the flags: AFormat, or the
// locale's (the user's own when it is for the calendar shown) when null.
void makeDatePicture(const LocaleData& l, LongWord flags, const Char* AFormat, KeptPicture<DatePiece>& AMade) {
  const LongWord kinds = flags & (DATE_SHORTDATE | DATE_LONGDATE | DATE_YEARMONTH);
  const bool useOverride = (flags & LOCALE_NOUSEROVERRIDE) == 0;
  CALID cal = currentCalendar(l, useOverride);
  // The alternative calendar counts where the locale has one; otherwise the flag changes nothing.
  if ((flags & DATE_USE_ALT_CALENDAR) && l.optionalCalendar.id) cal = l.optionalCalendar.id;
  String picture;
  if (AFormat) {
    picture = AFormat;
  } else {
    // No kind at all means the short date, here and in the item below. The two choices must stay
    // in step: one names the calendar's picture, the other the user's override of the same
    // picture.
    const CALTYPE item = kinds == DATE_LONGDATE    ? CAL_SLONGDATE
                         : kinds == DATE_YEARMONTH ? CAL_SYEARMONTH
                                                   : CAL_SSHORTDATE;
    const LCTYPE localeItemId = kinds == DATE_LONGDATE    ? LOCALE_SLONGDATE
                                : kinds == DATE_YEARMONTH ? LOCALE_SYEARMONTH
                                                          : LOCALE_SSHORTDATE;
    // The user's own format wins when it is for the calendar shown.
    if (!(useOverride && cal == currentCalendar(l, true) && readOverride(l.id, localeItemId, picture))) {
      Integer number = 0;
      bool isNumber = false;
      calendarItem(l, cal, item, useOverride, picture, number, isNumber);
    }
  }
  AMade.calendar = cal;
  // The calendar is kept with the pieces because the same picture gives other text in another
  // calendar, and formatDate gets no flags from which to find it again.
  AMade.pieces = splitDatePicture(picture);
}

// The pieces of a time picture for the flags: AFormat, or the locale's
// time format when null.
void makeTimePicture(LCID ALocale, LongWord flags, const Char* AFormat, KeptPicture<TimePiece>& AMade) {
  String picture;
  // The override flag is handed on with the item, so LOCALE_NOUSEROVERRIDE reaches the lookup of
  // the locale's format.
  if (AFormat) picture = AFormat;
  else localeItem(ALocale, LOCALE_STIMEFORMAT | (flags & LOCALE_NOUSEROVERRIDE), picture);
  AMade.pieces = splitTimePicture(picture);
  // Applied once, when the picture is made. That is why the flags are part of the kept key, and
  // why appendTime looks just at the 24-hour flag.
  applyTimeFlags(AMade.pieces, flags);
}

}  // namespace

// ---- public --------------------------------------------------------------------------------

LongWord GetLocaleLastError() { return lastError; }

SYSTEMTIME DateTimeToSystemTime(TDateTime value) {
  SYSTEMTIME t;
  Word y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0, dow = 0;
  DecodeDateTime(value, y, mo, d, h, mi, s, ms, dow);
  t.wYear = y;
  t.wMonth = mo;
  t.wDay = d;
  // The decoded weekday counts from 1 for Sunday, a SYSTEMTIME from 0.
  t.wDayOfWeek = Word(dow - 1);
  t.wHour = h;
  t.wMinute = mi;
  t.wSecond = s;
  t.wMilliseconds = ms;
  return t;
}

LCID LocaleFromName(std::string_view name, LCID unnamed) {
  // language[_territory][.codeset][@modifier], or a tag with '-'.
  name = name.substr(0, name.find_first_of(".@"));
  // Tested after the codeset is cut off, so "C.UTF-8" counts as "C". These names stand for no
  // language, and the caller's choice for that case is returned.
  if (name.empty() || name == "C" || name == "POSIX") return unnamed;
  const std::size_t cut = name.find_first_of("_-");
  const std::string_view language = name.substr(0, cut);
  const std::string_view territory = cut == std::string_view::npos ? std::string_view() : name.substr(cut + 1);
  const LocaleData* sameLanguage = nullptr;
  for (const LocaleData& l : kLocales) {
    const std::u16string_view tag(l.name);
    const std::size_t dash = tag.find(u'-');
    if (!sameAscii(language, tag.substr(0, dash))) continue;
    // An exact match wins at once: "pt_BR.UTF-8" gives pt-BR. "en_GB" matches no territory and
    // falls back on the first row with the same language, en-US. A language without a row gives
    // unnamed.
    if (!territory.empty() && dash != std::u16string_view::npos && sameAscii(territory, tag.substr(dash + 1)))
      return l.id;
    if (!sameLanguage) sameLanguage = &l;
  }
  return sameLanguage ? sameLanguage->id : unnamed;
}

LCID EnvironmentLocale(LCID unnamed) {
  // The first of them that is set decides, as for the C library's LC_TIME.
  for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = std::getenv(var);
    // A variable set to the empty text counts as not set. One with a name that no row matches
    // still ends the search and gives unnamed; the later variables are not tried.
    if (value && *value) return LocaleFromName(value, unnamed);
  }
  return unnamed;
}

void SetProcessLocale(LCID locale) {
  // Resolved once at the start, so that the three settings below receive the same concrete id and
  // not a placeholder that might be read differently later.
  locale = ResolveLocale(locale);
  SetUserDefaultLCID(locale);
  SetThreadLocale(locale);
  SetFormatSettings(TFormatSettings::Create(locale));
}

LCID GetUserDefaultLCID() {
  UserState& s = userState();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Read from the environment at the first question and then kept, so later changes of the
  // variables have no effect. This runs under the lock, so EnvironmentLocale must not ask for the
  // user state; it reads the variables and the table alone.
  if (s.userDefault == 0) s.userDefault = EnvironmentLocale();
  return s.userDefault;
}

void SetUserDefaultLCID(LCID locale) {
  UserState& s = userState();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.userDefault = locale;
  ++s.generation;
}

// Turns the placeholder ids into concrete ones. Other ids come back unchanged even when no row has
// them, so findLocale can still return null afterwards. It may take the user-state mutex through
// GetUserDefaultLCID.
LCID ResolveLocale(LCID locale) {
  if (locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT || locale == 0)
    return GetUserDefaultLCID();
  if (locale == LOCALE_INVARIANT) return LOCALE_EN_US;
  return locale;
}

bool IsBuiltInLocale(LCID locale) { return findLocale(ResolveLocale(locale)) != nullptr; }

void SetLocaleUserOverride(LCID locale, LCTYPE item, StringView value) {
  UserState& s = userState();
  // Must come before the lock: resolving a placeholder locks the same mutex, and a second lock by
  // this thread would hang.
  const LCID id = ResolveLocale(locale);
  std::lock_guard<std::mutex> lock(s.mutex);
  // Stored without the flag bits, as localeItem looks it up. A later call for the same locale and
  // item replaces the text.
  s.overrides[{id, item & ~(LOCALE_NOUSEROVERRIDE | LOCALE_RETURN_NUMBER)}] = String(value);
  ++s.generation;
}

void ClearLocaleUserOverrides() {
  UserState& s = userState();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Clears the overrides and year limits; the default locale stays as it was set.
  s.overrides.clear();
  s.twoDigitYearMax.clear();
  ++s.generation;
}

void SetCalendarTwoDigitYearMax(CALID calendar, Integer maxYear) {
  UserState& s = userState();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Zero takes the user's limit away, and twoDigitYearMax answers with the built-in one again.
  if (maxYear == 0) s.twoDigitYearMax.erase(calendar);
  else s.twoDigitYearMax[calendar] = maxYear;
  ++s.generation;
}

int GetLocaleInfoW(LCID locale, LCTYPE item, Char* data, int cchData) {
  if (cchData < 0) return fail(ERROR_INVALID_PARAMETER);
  const LCTYPE bare = item & ~(LOCALE_NOUSEROVERRIDE | LOCALE_RETURN_NUMBER);
  String text;
  if (!localeItem(locale, item, text)) return fail(ERROR_INVALID_PARAMETER);
  if (item & LOCALE_RETURN_NUMBER) {
    Integer n = 0;
    // Fails for an item that is text by nature, and also for a numeric item whose override does
    // not read as a plain number.
    if (!isNumericItem(bare) || !parseInt(text, n)) return fail(ERROR_INVALID_FLAGS);
    return writeNumber(LongWord(n), data, cchData);
  }
  return writeText(text, data, cchData);
}

int GetCalendarInfoW(LCID locale, CALID calendar, CALTYPE item, Char* data, int cchData,
                     LongWord* value) {
  if (cchData < 0) return fail(ERROR_INVALID_PARAMETER);
  const LocaleData* l = findLocale(ResolveLocale(locale));
  if (!l || !isKnownCalendar(calendar)) return fail(ERROR_INVALID_PARAMETER);
  const bool useOverride = (item & CAL_NOUSEROVERRIDE) == 0;
  const CALTYPE bare = item & ~(CAL_NOUSEROVERRIDE | CAL_RETURN_NUMBER);
  String text;
  Integer number = 0;
  bool isNumber = false;
  if (!calendarItem(*l, calendar, bare, useOverride, text, number, isNumber))
    return fail(ERROR_INVALID_PARAMETER);
  if (item & CAL_RETURN_NUMBER) {
    // The number goes to value and data is not written. Both a text item and a null value are
    // refused as bad flags.
    if (!isNumber || !value) return fail(ERROR_INVALID_FLAGS);
    *value = LongWord(number);
    return int(sizeof(LongWord) / sizeof(Char));
  }
  return writeText(text, data, cchData);
}

int GetDateFormatW(LCID locale, LongWord flags, const SYSTEMTIME* date, const Char* format,
                   Char* out, int cchOut) {
  if (cchOut < 0) return fail(ERROR_INVALID_PARAMETER);
  const LocaleData* l = findLocale(ResolveLocale(locale));
  if (!l) return fail(ERROR_INVALID_PARAMETER);
  const LongWord kinds = flags & (DATE_SHORTDATE | DATE_LONGDATE | DATE_YEARMONTH);
  if (flags & ~(kinds | DATE_USE_ALT_CALENDAR | LOCALE_NOUSEROVERRIDE)) return fail(ERROR_INVALID_FLAGS);
  // kinds & (kinds - 1) clears the lowest bit set, so something is left when two kinds are asked
  // at once: 3 & 2 = 2, while 2 & 1 = 0. A caller's own format excludes the kinds altogether,
  // since they choose among the locale's formats.
  if ((format && kinds) || (kinds & (kinds - 1))) return fail(ERROR_INVALID_FLAGS);
  const SYSTEMTIME t = date ? *date : DateTimeToSystemTime(Now());
  // Must come before the search in days. The key just adds up the fields, so day 115 of February
  // would give the same number as 15 March and find its text.
  if (!validSystemDate(t)) return fail(ERROR_INVALID_PARAMETER);
  // Each thread has its own list, so it is used without a lock. The entries are keyed by the
  // resolved id, which lets placeholder and concrete ids share them.
  thread_local std::vector<KeptPicture<DatePiece>> keptDates;
  KeptPicture<DatePiece>& kept = keptPicture(keptDates, l->id, flags, format, [&](KeptPicture<DatePiece>& AMade) {
    makeDatePicture(*l, flags, format, AMade);
  });
  // Serves the usual pair of calls, one for the length and one for the text: the second finds what
  // the first has written.
  if (const String* text = kept.days.find(t)) return writeText(*text, out, cchOut);
  String text;
  if (!formatDate(*l, kept.calendar, t, kept.pieces, text)) return fail(ERROR_INVALID_PARAMETER);
  // Kept before it is copied out, so a call that fails for want of room has still done the work
  // for the next one.
  return writeText(kept.days.keep(t, std::move(text)), out, cchOut);
}

int GetTimeFormatW(LCID locale, LongWord flags, const SYSTEMTIME* time, const Char* format,
                   Char* out, int cchOut) {
  if (cchOut < 0) return fail(ERROR_INVALID_PARAMETER);
  const LocaleData* l = findLocale(ResolveLocale(locale));
  if (!l) return fail(ERROR_INVALID_PARAMETER);
  if (flags & ~(TIME_NOMINUTESORSECONDS | TIME_NOSECONDS | TIME_NOTIMEMARKER |
                TIME_FORCE24HOURFORMAT | LOCALE_NOUSEROVERRIDE))
    return fail(ERROR_INVALID_FLAGS);
  const SYSTEMTIME t = time ? *time : DateTimeToSystemTime(Now());
  // The date fields are not looked at, so a caller may leave them unset.
  if (!validSystemTime(t)) return fail(ERROR_INVALID_PARAMETER);
  thread_local std::vector<KeptPicture<TimePiece>> keptTimes;
  const KeptPicture<TimePiece>& kept = keptPicture(keptTimes, l->id, flags, format, [&](KeptPicture<TimePiece>& AMade) {
    makeTimePicture(locale, flags, format, AMade);
  });
  // Written into a text kept by the thread, whose room stays for the next.
  thread_local String text;
  formatTime(*l, t, kept.pieces, flags, text);
  return writeText(text, out, cchOut);
}

bool TryGetLocaleInfo(LCID locale, LCTYPE item, String& value) {
  // This function answers with text, so the number flag makes no sense here; GetLocaleInt strips
  // it instead and reads the text itself.
  if (item & LOCALE_RETURN_NUMBER) return false;
  return localeItem(locale, item, value);
}

String GetLocaleStr(LCID locale, LCTYPE item, StringView fallback) {
  String v;
  if (!TryGetLocaleInfo(locale, item, v)) return String(fallback);
  return v;
}

Integer GetLocaleInt(LCID locale, LCTYPE item, Integer fallback) {
  String v;
  Integer n = 0;
  // The fallback serves for an unknown locale or item and for a text that is not a plain number.
  if (!localeItem(locale, item & ~LOCALE_RETURN_NUMBER, v) || !parseInt(v, n)) return fallback;
  return n;
}

bool TryGetCalendarInfo(LCID locale, CALID calendar, CALTYPE item, String& value) {
  const LocaleData* l = findLocale(ResolveLocale(locale));
  if (!l || !isKnownCalendar(calendar) || (item & CAL_RETURN_NUMBER)) return false;
  Integer number = 0;
  bool isNumber = false;
  return calendarItem(*l, calendar, item & ~CAL_NOUSEROVERRIDE, (item & CAL_NOUSEROVERRIDE) == 0,
                      value, number, isNumber);
}

bool TryFormatLocaleDate(LCID locale, LongWord flags, const SYSTEMTIME& date, StringView format,
                         String& result) {
  const String f(format);
  // The copy gives the view a closing zero, which the W function needs. An empty format is passed
  // as null and so means the locale's own picture. Results of up to 511 characters fit the buffer;
  // longer ones give false.
  std::array<Char, 512> buffer{};
  const int n = GetDateFormatW(locale, flags, &date, format.empty() ? nullptr : f.c_str(),
                               buffer.data(), int(buffer.size()));
  if (n <= 0) return false;
  // n counts the closing zero, which must not become part of the string.
  result.assign(buffer.data(), std::size_t(n - 1));
  return true;
}

bool TryFormatLocaleTime(LCID locale, LongWord flags, const SYSTEMTIME& time, StringView format,
                         String& result) {
  const String f(format);
  std::array<Char, 512> buffer{};
  const int n = GetTimeFormatW(locale, flags, &time, format.empty() ? nullptr : f.c_str(),
                               buffer.data(), int(buffer.size()));
  if (n <= 0) return false;
  result.assign(buffer.data(), std::size_t(n - 1));
  return true;
}

bool FormatLocaleMoment(LCID locale, const SYSTEMTIME& moment, StringView datePicture, bool withTime,
                        std::size_t maxPart, String& result) {
  // What GetDateFormatW and GetTimeFormatW keep, kept here for one picture
  // and the locale's time format together, without their lookups per call.
  struct Kept {
    bool made = false;
    unsigned generation = 0;
    LCID locale = 0;  // as asked
    const LocaleData* data = nullptr;
    String picture;
    KeptPicture<DatePiece> date;
    KeptPicture<TimePiece> time;
  };
  thread_local Kept kept;
  const unsigned generation = userState().generation.load(std::memory_order_acquire);
  // The locale is compared as it was asked, before resolving. That is enough for placeholders too,
  // because a change of the user default raises the generation. Just one picture is kept, so calls
  // that alternate between pictures rebuild it each time.
  if (!kept.made || kept.generation != generation || kept.locale != locale || StringView(kept.picture) != datePicture) {
    const LocaleData* l = findLocale(ResolveLocale(locale));
    if (!l) return false;
    Kept made;
    made.generation = generation;
    made.locale = locale;
    made.data = l;
    made.picture = String(datePicture);
    makeDatePicture(*l, 0, made.picture.c_str(), made.date);
    makeTimePicture(locale, 0, nullptr, made.time);
    made.made = true;
    // Replaced in one step when everything is made, which also drops the day texts written with
    // the old picture. A locale without a row returns above and leaves the kept one in place.
    kept = std::move(made);
  }
  if (!validSystemDate(moment)) return false;
  const String* day = kept.date.days.find(moment);
  if (!day) {
    String text;
    if (!formatDate(*kept.data, kept.date.calendar, moment, kept.date.pieces, text)) return false;
    day = &kept.date.days.keep(moment, std::move(text));
  }
  // A date that is too long fails the call, and result has not been touched by then, as on the
  // other ways to return false. A time that is too long is merely left out further down.
  if (day->size() > maxPart) return false;
  // A moment with an impossible time still gives its date alone.
  if (!withTime || !validSystemTime(moment)) {
    result.assign(*day);
    return true;
  }
  // The time written straight after the date, in room made once for the
  // longest time the locales write; one longer than maxPart is taken off.
  constexpr std::size_t kTimeRoom = 24;
  result.clear();
  result.reserve(day->size() + 1 + kTimeRoom);
  result.append(*day).append(1, u' ');
  const std::size_t start = result.size();
  appendTime(*kept.data, moment, kept.time.pieces, 0, result);
  // Cuts back to the end of the date, so the blank written between the two goes as well.
  if (result.size() - start > maxPart) result.resize(day->size());
  return true;
}

std::vector<TLocaleEra> GetCalendarEras(CALID calendar) {
  switch (calendar) {
    case CAL_JAPAN: return toEras(kJapaneseEras);
    case CAL_TAIWAN: return toEras(kTaiwanEras);
    case CAL_KOREA: return toEras(kKoreanEras);
    case CAL_THAI: return toEras(kThaiEras);
    default: return {};
  }
}

bool GregorianToCalendarDate(CALID calendar, Integer year, Integer month, Integer day,
                             TLocaleCalendarDate& result) {
  TDateTime date = 0;
  if (year < 1 || year > 9999 || !TryEncodeDate(Word(year), Word(month), Word(day), date))
    return false;
  // Era -1 means the calendar has none. This is already the answer for the Gregorian family; the
  // other calendars overwrite it, and when one of them fails result holds the Gregorian date.
  result = {-1, year, month, day};
  if (isGregorianFamily(calendar)) return true;
  if (isEraCalendar(calendar)) {
    const std::vector<TLocaleEra> eras = GetCalendarEras(calendar);
    int index = -1;
    // The last era that has begun wins: 2019-04-30 gives place 3 and year 2019 - 1988 = 31, while
    // the next day gives place 4 and year 1. Era is this place, counted from 0, and not the number
    // in the table.
    for (std::size_t i = 0; i < eras.size(); ++i)
      if (eras[i].Start <= date) index = int(i);
    if (index < 0) return false;
    result.Era = index;
    result.Year = year - eras[std::size_t(index)].YearOffset;
    return true;
  }
  const Integer d = Integer(date);
  if (calendar == CAL_HIJRI) {
    if (d < hijriNewYear(1)) return false;
    // Estimates the year from the mean length, 10631 days in 30 years; the loops below correct it
    // where the leap days fall unevenly. For 2024-07-07, 512060 days have passed, and 512060 * 30
    // / 10631 + 1 = 1446, where neither loop has to move.
    int y = int((Int64(30) * (d - hijriNewYear(1))) / 10631) + 1;
    while (hijriNewYear(y) > d) --y;
    while (hijriNewYear(y + 1) <= d) ++y;
    // The day of the year counted from 1, from which whole months are then taken off; what is left
    // is the day of the month.
    int rest = d - hijriNewYear(y) + 1;
    int m = 1;
    while (rest > hijriDaysInMonth(y, m)) rest -= hijriDaysInMonth(y, m++);
    result = {-1, y, m, rest};
    return true;
  }
  if (calendar == CAL_HEBREW) {
    int y = year + 3761;  // the year that begins in this autumn
    // Before the autumn new year the date still belongs to the year before. 2024-01-01 starts with
    // 5785, whose new year lies ahead, and steps back to 5784. It is day 45292 - 45185 + 1 = 108
    // of that year; after months of 30, 29 and 29 days this leaves day 20 of month 4.
    if (HebrewNewYear(y) > d) --y;
    int rest = d - HebrewNewYear(y) + 1;
    int m = 1;
    while (rest > HebrewDaysInMonth(y, m)) rest -= HebrewDaysInMonth(y, m++);
    result = {-1, y, m, rest};
    return true;
  }
  return false;
}

bool IsHijriLeapYear(Integer year) {
  // Brings the year into 0 to 29 for negative years too, whose remainder would otherwise be
  // negative.
  const int r = ((year % 30) + 30) % 30;
  for (int y : kHijriLeap)
    if (y == r) return true;
  return false;
}

// Gives seven leap years in each run of nineteen. For 5784, 7 * 5784 + 1 = 40489 = 19 * 2131, so
// the remainder is 0 and the year is leap.
bool IsHebrewLeapYear(Integer hebrewYear) { return (7 * Int64(hebrewYear) + 1) % 19 < 7; }

Integer HebrewNewYear(Integer hebrewYear) {
  return Integer(kHebrewEpoch + hebrewElapsedDays(hebrewYear) + kDayOne);
}

Integer HebrewDaysInYear(Integer hebrewYear) {
  // The distance between two new years, so the postponements are already in it. HebrewDaysInMonth
  // relies on that to tell which of the autumn months is longer or shorter.
  return Integer(hebrewElapsedDays(hebrewYear + 1) - hebrewElapsedDays(hebrewYear));
}

Integer HebrewDaysInMonth(Integer hebrewYear, Integer month) {
  const bool leap = IsHebrewLeapYear(hebrewYear);
  const int months = leap ? 13 : 12;
  // A month that the year does not have gets 0 days; month 13 exists in leap years alone.
  if (month < 1 || month > months) return 0;
  const int length = HebrewDaysInYear(hebrewYear) - (leap ? 30 : 0);  // 353, 354 or 355
  switch (month) {
    case 1: return 30;                        // Tishrei
    case 2: return length == 355 ? 30 : 29;   // Heshvan
    case 3: return length == 353 ? 29 : 30;   // Kislev
    case 4: return 29;                        // Tevet
    case 5: return 30;                        // Shevat
    case 6: return leap ? 30 : 29;            // Adar I / Adar
    default: {
      // From Adar II (leap) or Nisan (common) on: 29, 30, 29, 30...
      const int fromNisan = month - (leap ? 8 : 7);
      if (fromNisan < 0) return 29;  // Adar II
      return fromNisan % 2 == 0 ? 30 : 29;
    }
  }
}

namespace {
// A locale's time picture as the run-time formats read it: the locale names
// the halves of the day with "t" or "tt", which the run-time formats read as
// a time of their own ("tt" is the long time); they name them "AMPM".
// Quoted text is kept as it stands.
String runTimeTimePicture(const String& APicture) {
  String out;
  out.reserve(APicture.size() + 2);
  for (size_t i = 0; i < APicture.size();) {
    const Char c = APicture[i];
    if (c == u'\'' || c == u'"') {
      // Quoted text is copied whole with its quotes, so a t inside it is not taken for a marker. A
      // quote that is not closed takes the rest of the picture.
      size_t end = APicture.find(c, i + 1);
      end = end == String::npos ? APicture.size() : end + 1;
      out.append(APicture, i, end - i);
      i = end;
    } else if (c == u't') {
      while (i < APicture.size() && APicture[i] == u't') ++i;
      // A run of any length becomes one marker: "h:mm:ss tt" turns into "h:mm:ss AMPM".
      out += u"AMPM";
    } else {
      out.push_back(c);
      ++i;
    }
  }
  return out;
}
}  // namespace

TFormatSettings LocaleFormatSettings(LCID locale) {
  const LCID id = ResolveLocale(locale);
  TFormatSettings s = TFormatSettings::Create(id == LOCALE_PT_BR ? LOCALE_PT_BR : LOCALE_EN_US);
  // The two locales that TFormatSettings::Create is asked for here return as it makes them, and so
  // does a locale without a row, with the en-US settings. The rest start from en-US and have the
  // fields below replaced.
  if (!findLocale(id) || id == LOCALE_PT_BR || id == LOCALE_EN_US) return s;
  auto first = [&](LCTYPE item, Char fallback) {
    const String v = GetLocaleStr(id, item);
    // The settings hold one character per separator, so a longer text gives its first.
    return v.empty() ? fallback : v[0];  // an empty separator keeps the usual one
  };
  s.DecimalSeparator = first(LOCALE_SDECIMAL, u'.');
  s.ThousandSeparator = first(LOCALE_STHOUSAND, u',');
  s.DateSeparator = first(LOCALE_SDATE, u'/');
  s.TimeSeparator = first(LOCALE_STIME, u':');
  s.ListSeparator = first(LOCALE_SLIST, u',');
  s.CurrencyString = GetLocaleStr(id, LOCALE_SCURRENCY);
  s.CurrencyFormat = Byte(GetLocaleInt(id, LOCALE_ICURRENCY));
  s.NegCurrFormat = Byte(GetLocaleInt(id, LOCALE_INEGCURR));
  s.CurrencyDecimals = Byte(GetLocaleInt(id, LOCALE_ICURRDIGITS));
  s.ShortDateFormat = GetLocaleStr(id, LOCALE_SSHORTDATE);
  s.LongDateFormat = GetLocaleStr(id, LOCALE_SLONGDATE);
  s.TimeAMString = GetLocaleStr(id, LOCALE_S1159);
  s.TimePMString = GetLocaleStr(id, LOCALE_S2359);
  s.LongTimeFormat = runTimeTimePicture(GetLocaleStr(id, LOCALE_STIMEFORMAT));
  s.ShortTimeFormat = runTimeTimePicture(GetLocaleStr(id, LOCALE_SSHORTTIME));
  for (int m = 0; m < 12; ++m) {
    s.LongMonthNames[std::size_t(m)] = GetLocaleStr(id, LOCALE_SMONTHNAME1 + LCTYPE(m));
    s.ShortMonthNames[std::size_t(m)] = GetLocaleStr(id, LOCALE_SABBREVMONTHNAME1 + LCTYPE(m));
  }
  for (int d = 0; d < 7; ++d) {  // Sunday first here, Monday first in the items
    // Sunday, 0 here, reads item 6 and Monday, 1 here, reads item 0.
    const LCTYPE item = LCTYPE((d + 6) % 7);
    s.LongDayNames[std::size_t(d)] = GetLocaleStr(id, LOCALE_SDAYNAME1 + item);
    s.ShortDayNames[std::size_t(d)] = GetLocaleStr(id, LOCALE_SABBREVDAYNAME1 + item);
  }
  // Eras are filled in when the calendar in force has some, as for th-TH by default. For ja-JP
  // that takes an override of the calendar, since its default is Gregorian.
  const std::vector<TLocaleEra> eras = GetCalendarEras(CALID(GetLocaleInt(id, LOCALE_ICALENDARTYPE, 1)));
  for (std::size_t i = 0; i < eras.size(); ++i) {
    // An era ends on the day before the next one starts; the last runs to the latest date there
    // is.
    const TDateTime end = i + 1 < eras.size() ? eras[i + 1].Start - 1 : MaxDateTime;
    s.EraInfo.push_back({eras[i].Name, eras[i].YearOffset, eras[i].Start, end});
  }
  return s;
}

void UpdateFormatSettings() { SetFormatSettings(LocaleFormatSettings(GetThreadLocale())); }

TTimeStamp DateTimeToTimeStamp(TDateTime value) {
  // Tested before the conversion, because turning a NaN or a value beyond the range of Int64 into
  // an integer is undefined.
  if (!std::isfinite(value) || std::fabs(value) > 1.0e7) throw EConvertError(u"Invalid date/time value");
  // Rounded to whole milliseconds first, and then split, so a time a hair before midnight moves to
  // the next day instead of giving a full day's worth of milliseconds.
  const Int64 ms = static_cast<Int64>(std::nearbyint(value * static_cast<double>(MSecsPerDay)));
  TTimeStamp stamp;
  stamp.Date = Integer(ms / MSecsPerDay + DateDelta);
  // In a negative TDateTime the fraction still counts forward from midnight, so the time is taken
  // from the absolute value. -1.25 is the day before day 0 at 06:00 and gives DateDelta - 1 with
  // 21600000 ms.
  stamp.Time = Integer((ms < 0 ? -ms : ms) % MSecsPerDay);
  return stamp;
}

TDateTime TimeStampToDateTime(const TTimeStamp& stamp) {
  const double days = double(Int64(stamp.Date) - DateDelta);
  const double time = double(stamp.Time) / double(MSecsPerDay);
  // The reverse of that rule: for a negative day the time is subtracted, so -1 with a quarter of a
  // day gives -1.25 and not -0.75.
  return days >= 0 ? days + time : days - time;
}

}  // namespace rtl
