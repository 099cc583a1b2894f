/*
 * Turns typed text into dates and dates back into text. On reading, SmartTextToDate first looks
 * for a smart word with an optional day offset; failing that, CorrectTextForDateTimeConversion
 * cleans the text and either the run-time or the locale's conversion reads it. The flag that picks
 * the conversion also picks the settings the text is cleaned with, so the two must agree. On
 * writing, cxDateTimeToText uses the run-time formats or the local short date picture, which is
 * kept per thread. The word table and its sorted search copy are shared statics, refreshed from
 * the resource strings at each smart read.
 */
#include "lib/core/cxSmartDate.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "lib/core/cxCalendarTables.h"
#include "lib/core/cxDateTexts.h"
#include "lib/core/cxFormats.h"
#include "lib/core/cxLibraryStrs.h"
#include "lib/core/dxCore.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/except.h"
#include "platform/rtl/format.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/ustring.h"

namespace core {

namespace {

using rtl::Char;
using rtl::StringView;

// The entries stand in the order of TcxDateEditSmartInput, because an index into this table is
// later cast to that enumeration. A new word must be put at the same place in both.
const TcxResourceString* const kSmartInputTexts[kSmartInputCount] = {
    &cxSDateToday,    &cxSDateYesterday, &cxSDateTomorrow, &cxSDateSunday, &cxSDateMonday,
    &cxSDateTuesday,  &cxSDateWednesday, &cxSDateThursday, &cxSDateFriday, &cxSDateSaturday,
    &cxSDateFirst,    &cxSDateSecond,    &cxSDateThird,    &cxSDateFourth, &cxSDateFifth,
    &cxSDateSixth,    &cxSDateSeventh,   &cxSDateBOM,      &cxSDateEOM,    &cxSDateNow};

const rtl::TFormatSettings& smartDateRuntimeSettings() { return rtl::FormatSettings(); }

// The locale's settings, as the system's variant conversions read them.
const rtl::TFormatSettings& variantSettings() {
  return cxFormatController()->LocaleConversionSettings();
}

// The system's conversion of a text to a date: the locale's date order, its
// separator or blanks between the numbers. Raises EConvertError.
TDateTime variantTextToDate(const String& text) {
  const rtl::TFormatSettings& fs = variantSettings();
  TDateTime value = 0;
  if (rtl::TryStrToDateTime(text, value, fs)) return value;
  // Blanks stand for the date separator too.
  const int firstTimeSeparator = rtl::Pos(String(1, fs.TimeSeparator), text);
  String dated = text;
  size_t end = firstTimeSeparator > 0 ? size_t(firstTimeSeparator - 1) : dated.size();
  // The blank before the time stays: it parts the date from the time.
  if (firstTimeSeparator > 0) {
    while (end > 0 && rtl::IsDigit(dated[end - 1])) --end;
    while (end > 0 && dated[end - 1] == u' ') --end;
  }
  // With '/' as the date separator, "12 5 2024 10:30" becomes "12/5/2024 10:30": the end has been
  // moved back over the hour's digits and the blank before them, so that blank is left alone.
  // Without a time separator every blank in the text is replaced.
  for (size_t k = 0; k < end; ++k) {
    if (dated[k] == u' ') dated[k] = fs.DateSeparator;
  }
  if (rtl::TryStrToDateTime(dated, value, fs)) return value;
  throw rtl::EConvertError(rtl::Format(u"Could not convert variant of type (%s) into type (%s)",
                                       {String(u"UnicodeString"), String(u"Date")}));
}

String variantDateToText(TDateTime date) { return rtl::DateTimeToStr(date, variantSettings()); }

// The words longest first, ties in descending case-insensitive order, so
// that a word never hides a longer one it begins ("sun" and "sunday").
struct WordSearch {
  // The unchanged words, compared with the current table to tell whether the order still holds.
  std::array<String, kSmartInputCount> words;  // as sorted last
  std::array<String, kSmartInputCount> upper;  // upper-cased, for matching
  std::vector<int> order;
};

const WordSearch& wordSearch() {
  static WordSearch search;
  const std::array<String, kSmartInputCount>& words = scxDateEditSmartInput();
  // Sorted again only when a translation changed the words.
  if (!search.order.empty() && search.words == words) return search;
  search.words = words;
  for (int k = 0; k < kSmartInputCount; ++k) search.upper[k] = rtl::AnsiUpperCase(words[k]);
  search.order.resize(kSmartInputCount);
  for (int k = 0; k < kSmartInputCount; ++k) search.order[k] = k;
  // Only the indices are sorted, so a hit in the search still gives the enumeration value of the
  // word.
  std::stable_sort(search.order.begin(), search.order.end(), [&](int a, int b) {
    if (words[a].size() != words[b].size()) return words[a].size() > words[b].size();
    return rtl::AnsiCompareText(words[a], words[b]) > 0;
  });
  return search;
}

TDateTime dateOfWord(TcxDateEditSmartInput word) {
  const TDateTime today = rtl::Date();
  const int index = static_cast<int>(word);
  switch (word) {
    case deiToday: return today;
    case deiYesterday: return today - 1;
    case deiTomorrow: return today + 1;
    case deiBOM: {
      rtl::Word y = 0, m = 0, d = 0;
      rtl::DecodeDate(today, y, m, d);
      return rtl::EncodeDate(y, m, 1);
    }
    case deiEOM: {
      rtl::Word y = 0, m = 0, d = 0;
      rtl::DecodeDate(today, y, m, d);
      return rtl::EncodeDate(y, m, rtl::DaysInAMonth(y, m));
    }
    case deiNow: return rtl::Now();
    default: break;
  }
  // A weekday means its next occurrence, today included. If today is a Wednesday (4) and the word
  // is Monday (2), c is -2 and the result is today + 5; for Wednesday itself c is 0 and the result
  // is today.
  if (index >= static_cast<int>(deiSunday) && index <= static_cast<int>(deiSaturday)) {
    const int wanted = index - static_cast<int>(deiSunday) + 1;  // 1 = Sunday
    const int c = wanted - rtl::DayOfWeek(today);
    return c >= 0 ? today + c : today + 7 + c;
  }
  // The first to seventh words name days of the current week, counted from 0. With a week offset
  // of 3 today, the first day is today - 3 and the seventh is today + 3, so the result can lie in
  // the past, unlike a weekday's.
  const int k = index - static_cast<int>(deiFirst);
  return today - (dxDayOfWeekOffset(today) - k);
}

// A word for the mask language: apostrophes escaped, other runs quoted.
String maskQuoted(const String& word) {
  // The quotes are opened and closed around each run between apostrophes: the word it's gives
  // 'it'\''s'. An empty word gives an empty text.
  String result;
  bool open = false;
  for (Char c : word) {
    if (c == u'\'') {
      if (open) result += u'\'';
      open = false;
      result += u"\\'";
    } else {
      if (!open) result += u'\'';
      open = true;
      result += c;
    }
  }
  if (open) result += u'\'';
  return result;
}

// Texts that removeFormatWords must leave in place although a format may hold them as literals:
// the separators and the AM and PM marks, which the conversion still needs to read the time.
struct KeptStrings {
  std::vector<String> items;
  bool contains(const String& s) const {
    return std::find(items.begin(), items.end(), s) != items.end();
  }
};

KeptStrings keptStrings(bool ole) {
  const rtl::TFormatSettings& fs =
      ole ? cxFormatController()->LocalFormatSettings() : smartDateRuntimeSettings();
  KeptStrings kept;
  // Trimmed and upper-cased just as removeFormatWords treats a literal, so that a plain comparison
  // finds it.
  auto keep = [&](const String& s) { kept.items.push_back(rtl::AnsiUpperCase(rtl::Trim(s))); };
  keep(String(1, fs.DateSeparator));
  keep(String(1, fs.TimeSeparator));
  keep(fs.TimeAMString);
  keep(fs.TimePMString);
  return kept;
}

// Every literal word of the format in the text becomes as many blanks.
void removeFormatWords(String& text, const TcxDateTimeFormatInfo* info, const KeptStrings& kept) {
  if (!info) return;
  for (int k = 0; k < info->ItemCount(); ++k) {
    const TcxDateTimeFormatItem& item = *info->Items(k);
    if (item.Kind != dtikString) continue;
    const String word = rtl::AnsiUpperCase(rtl::Trim(item.Data));
    if (word.empty() || kept.contains(word)) continue;
    const String upper = rtl::AnsiUpperCase(text);
    // Positions found in the upper-cased copy are used in the text itself, which holds only while
    // both have the same length.
    if (upper.size() != text.size()) continue;  // case mapping changed the length
    size_t at = upper.find(word);
    while (at != String::npos) {
      // Blanks of the same number keep the length, so the positions in the upper-cased copy stay
      // valid for the next hit. "5 de mayo" with the literal "de" becomes "5", four blanks and
      // "mayo"; collapseBlanks later makes one blank of them.
      std::fill(text.begin() + at, text.begin() + at + word.size(), u' ');
      at = upper.find(word, at + word.size());
    }
  }
}

bool hasItem(const TcxDateTimeFormatInfo* info, TcxDateTimeFormatItemKind kind) {
  for (int k = 0; k < info->ItemCount(); ++k) {
    if (info->Items(k)->Kind == kind) return true;
  }
  return false;
}

// Puts the day, month and year read along the format's items into the order
// and with the separator the conversion expects.
void reorderDateParts(String& text, bool ole, const TcxDateTimeFormatInfo* info) {
  TcxFormatController* controller = cxFormatController();
  const rtl::TFormatSettings& local = controller->LocalFormatSettings();
  // The order must be the one the later conversion reads by: the locale's short date for the OLE
  // way, the controller's own date format otherwise.
  const TcxDateOrder target =
      ole ? GetDateOrder(local.ShortDateFormat) : GetDateOrder(controller->DateFormatInfo());
  // The local separator is the default; for the run-time conversion the first separator item of
  // the controller's format replaces it.
  String separator(1, local.DateSeparator);
  if (!ole) {
    const TcxDateTimeFormatInfo* own = controller->DateFormatInfo();
    for (int k = 0; k < own->ItemCount(); ++k) {
      if (own->Items(k)->Kind == dtikDateSeparator) {
        separator = own->Items(k)->Data;
        break;
      }
    }
  }
  // The right order alone is not enough. A format without a day, month or year still has to be
  // rebuilt, so that the conversion gets a day and a month.
  if (GetDateOrder(info) == target && hasItem(info, dtikYear) && hasItem(info, dtikMonth) &&
      hasItem(info, dtikDay)) {
    return;
  }
  const Char localSeparator = local.DateSeparator;
  const Char runtimeSeparator = smartDateRuntimeSettings().DateSeparator;
  String day, month, year;
  size_t pos = 0;
  auto readDigits = [&] {
    // Takes the digits at the current position and moves past them; the result is empty, and the
    // position unchanged, when there are none.
    const size_t start = pos;
    while (pos < text.size() && rtl::IsDigit(text[pos])) ++pos;
    return text.substr(start, pos - start);
  };
  bool walking = true;
  for (int k = 0; walking && k < info->ItemCount() && pos <= text.size(); ++k) {
    const TcxDateTimeFormatItem& item = *info->Items(k);
    switch (item.Kind) {
      // The literals are still in the text here, as the caller does not remove them before this
      // walk, so they are stepped over by length. The position is held at the end of the text for
      // input shorter than the format.
      case dtikString: pos = std::min(text.size(), pos + item.Data.size()); break;
      case dtikYear: year = readDigits(); break;
      case dtikDay: day = readDigits(); break;
      case dtikMonth: {
        const size_t start = pos;
        // The month is read up to a separator and not as digits, so that a month written as a name
        // is taken whole. Either setting's separator ends it.
        while (pos < text.size() && text[pos] != localSeparator && text[pos] != runtimeSeparator) {
          ++pos;
        }
        month = text.substr(start, pos - start);
        break;
      }
      case dtikDateSeparator: pos = std::min(text.size(), pos + 1); break;
      // The first item that is no part of a date, such as an hour, ends the walk; what follows in
      // the text is carried over unread.
      default: walking = false; break;
    }
  }
  if (day.empty()) day = u"1";
  if (month.empty()) month = u"1";
  // Indexed by the date order: month first, day first, year first. Argument 0 is the separator, 1
  // the day, 2 the month, 3 the year and 4 the rest.
  static const char16_t* const patterns[3] = {u"%2:s%0:s%1:s%0:s%3:s %4:s",
                                              u"%1:s%0:s%2:s%0:s%3:s %4:s",
                                              u"%3:s%0:s%2:s%0:s%1:s %4:s"};
  const String rest = text.substr(std::min(pos, text.size()));
  // "25/12/2024 10:30" read as day, month, year and wanted month first gives "12/25/2024", two
  // blanks and "10:30", since the rest brings its own blank; collapseBlanks removes the extra one.
  // The clamp keeps an order outside the table from indexing past it.
  text = rtl::Format(patterns[std::clamp(target, 0, 2)], {separator, day, month, year, rest});
}

void collapseBlanks(String& text) {
  const String trimmed = rtl::Trim(text);
  String result;
  result.reserve(trimmed.size());
  for (size_t i = 0; i < trimmed.size(); ++i) {
    if (trimmed[i] <= u' ') {
      size_t j = i;
      while (j < trimmed.size() && trimmed[j] <= u' ') ++j;
      // Control characters count as blanks here. A run of two or more becomes one space, while a
      // single one is kept as it is, so a lone tab stays a tab.
      result += j - i >= 2 ? u' ' : trimmed[i];
      // The loop's own increment then lands on the first character after the run.
      i = j - 1;
    } else {
      result += trimmed[i];
    }
  }
  text = result;
}

// What a conversion gave must be a date the library can show.
bool isShowableDate(TDateTime value) {
  constexpr double kLimit = 2147483647.0;
  // Written as a negated test so that a NaN, for which both comparisons are false, is refused too.
  // It comes before DecodeDate, which should see only values whose day number fits an integer.
  if (!(value > -kLimit - 1 && value < kLimit)) return false;
  // The upper bound is one day past the last date, so that any time on that last day still passes.
  if (value < rtl::MinDateTime || value >= rtl::MaxDateTime + 1) return false;
  rtl::Word y = 0, m = 0, d = 0;
  rtl::DecodeDate(value, y, m, d);
  return d != 0 && y <= 9999;
}

// Texts of a locale whose calendar is not Gregorian are read by that
// calendar. Only the era and lunar calendars have readers; an unknown
// calendar falls back to the Gregorian reading, which also keeps the two
// readers from handing a text to each other without end.
bool readsInLocalCalendar() {
  if (cxFormatController()->LocalIsGregorianCalendar()) return false;
  const rtl::CALID id = cxGetLocalCalendarID();
  // The test relies on the Windows calendar numbers being consecutive from the Japanese to the
  // Hebrew one.
  return id >= rtl::CAL_JAPAN && id <= rtl::CAL_HEBREW;
}

}  // namespace

std::array<String, kSmartInputCount>& scxDateEditSmartInput() {
  static std::array<String, kSmartInputCount> words;
  return words;
}

void InitSmartInputConsts() {
  std::array<String, kSmartInputCount>& words = scxDateEditSmartInput();
  // Run again at each smart read and mask change, so a switched translation takes effect at once;
  // wordSearch notices the new words by comparing them with its own copy.
  for (int k = 0; k < kSmartInputCount; ++k) words[k] = cxGetResourceString(kSmartInputTexts[k]);
}

TcxSmartTextToDateFunc& SmartTextToDateFunc() {
  // Null until an application sets it; one hook serves the whole process.
  static TcxSmartTextToDateFunc hook = nullptr;
  return hook;
}

// Trailing text after a word must be a sign and a whole number: "today+3" gives today + 3. ADate
// may already hold the word's date when the answer is false, as for "today x", so callers must go
// by the answer.
bool SmartTextToDate(const String& AText, TDateTime& ADate) {
  InitSmartInputConsts();
  const String text = rtl::Trim(AText);
  const WordSearch& search = wordSearch();
  const String upperText = rtl::AnsiUpperCase(text);
  bool result = false;
  for (int index : search.order) {
    const String& word = search.upper[index];
    // An untranslated, empty word would match any text and is passed over. The length test lets
    // the word's length found in the upper-cased text cut the original at the same place.
    if (word.empty() || upperText.size() != text.size() ||
        StringView(upperText).substr(0, word.size()) != word) {
      continue;
    }
    ADate = dateOfWord(static_cast<TcxDateEditSmartInput>(index));
    const String rest = rtl::Trim(StringView(text).substr(word.size()));
    if (rest.empty()) {
      result = true;
    } else if (rest[0] == u'+' || rest[0] == u'-') {
      int days = 0;
      if (rtl::TryStrToInt(rtl::Trim(StringView(rest).substr(1)), days)) {
        // The number is negated as a double, because the smallest integer has no positive
        // counterpart in its own type.
        ADate += rest[0] == u'+' ? days : -static_cast<double>(days);
        result = true;
      }
    }
    // The longest matching word decides, even when the text after it cannot be read; shorter words
    // are not tried.
    break;
  }
  // The hook gets the text as it was typed, not the trimmed copy.
  if (!result && SmartTextToDateFunc()) result = SmartTextToDateFunc()(AText, ADate);
  return result;
}

void AddDateRegExprMaskSmartInput(String& AMask, bool AWithNow) {
  InitSmartInputConsts();
  const std::array<String, kSmartInputCount>& words = scxDateEditSmartInput();
  // The word for the current moment is last in the enumeration, so leaving it out is a matter of
  // stopping one entry earlier.
  const int last = static_cast<int>(AWithNow ? deiNow : deiEOM);
  String alternatives;
  for (int k = 0; k <= last; ++k) {
    if (k > 0) alternatives += u'|';
    alternatives += maskQuoted(words[k]);
  }
  // The nested groups allow one to four digits after the sign. The caller's mask is bracketed as a
  // whole, so that an alternative inside it does not mix with the added ones.
  AMask = u"(" + AMask + u")|(" + alternatives + u")((\\+|-)\\d(\\d(\\d\\d?)?)?)?";
}

void CorrectTextForDateTimeConversion(String& AText, bool AOleConversion,
                                      const TcxDateTimeFormatInfo* ADateFormatInfo,
                                      const TcxDateTimeFormatInfo* ATimeFormatInfo) {
  TcxFormatController* controller = cxFormatController();
  const KeptStrings kept = keptStrings(AOleConversion);
  // A given date format is walked item by item, which also steps over its literals; without one
  // the text is taken to follow the controller's format and only loses its literals.
  if (ADateFormatInfo) {
    reorderDateParts(AText, AOleConversion, ADateFormatInfo);
  } else {
    removeFormatWords(AText, controller->DateFormatInfo(), kept);
  }
  removeFormatWords(AText, ATimeFormatInfo ? ATimeFormatInfo : controller->TimeFormatInfo(), kept);
  collapseBlanks(AText);
  if (AOleConversion) {
    // "25.12.2024" goes on as "25 12 2024", and variantTextToDate puts the separator back when the
    // plain reading fails. This comes after the blanks are collapsed, so the new blanks are not
    // merged.
    const Char separator = controller->LocalFormatSettings().DateSeparator;
    if (separator != 0) std::replace(AText.begin(), AText.end(), separator, u' ');
  }
}

bool TextToDateEx(const String& AText, TDateTime& ADate, const String& AFormat) {
  if (!AFormat.empty()) {
    TcxDateTimeFormatInfo info;
    cxFormatController()->GetDateTimeFormatInfo(AFormat, &info);
    String text = AText;
    // One format describes both parts here, so its literals are removed for the time as well.
    CorrectTextForDateTimeConversion(text, true, &info, &info);
    ADate = variantTextToDate(text);
  } else {
    ADate = cxTextToDateTime(AText, cxFormatController()->UseCorvexDateTimeFormats());
  }
  return ADate != NullDate;
}

TDateTime cxTextToDateTime(const String& AText, bool AUseCorvexFormats) {
  try {
    String text = rtl::Trim(AText);
    if (text.empty()) return NullDate;
    // Leaves before the smart words are tried: under such a calendar the local reader gets the
    // whole trimmed text.
    if (readsInLocalCalendar()) return cxLocalFormatStrToDate(text);
    TDateTime result = NullDate;
    if (!SmartTextToDate(text, result)) {
      CorrectTextForDateTimeConversion(text, !AUseCorvexFormats, nullptr, nullptr);
      result = AUseCorvexFormats ? rtl::StrToDateTime(text) : variantTextToDate(text);
    }
    // The check covers smart words too, since a large offset can carry a valid date out of range.
    return isShowableDate(result) ? result : NullDate;
  } catch (const std::exception&) {  // whatever failed, nothing was read
    return NullDate;
  }
}

bool cxStrToDateTime(const String& AText, bool AUseOleDateFormat, TDateTime& ADate) {
  ADate = NullDate;
  try {
    if (readsInLocalCalendar()) {
      ADate = cxLocalFormatStrToDate(AText);
      return true;
    }
    String text = AText;
    CorrectTextForDateTimeConversion(text, AUseOleDateFormat, nullptr, nullptr);
    ADate = AUseOleDateFormat ? variantTextToDate(text) : rtl::StrToDateTime(text);
    // True means that a conversion ran without raising. The value is not tested for range here,
    // unlike in cxTextToDateTime.
    return true;
  } catch (const std::exception&) {
    ADate = NullDate;
    return false;
  }
}

namespace {

// AFormat with its two-digit year written with four digits.
String withFourDigitYear(String AFormat) {
  const String lower = rtl::LowerCase(AFormat);
  const size_t at = lower.find(u"yy");
  // "dd/mm/yy" becomes "dd/mm/yyyy". The added letters copy the case of the first one found, and a
  // picture with three or more year letters in a row is left alone.
  if (at != String::npos && lower.find(u"yyy") == String::npos) AFormat.insert(at + 2, 2, AFormat[at]);
  return AFormat;
}

// The local short date picture as a date cell shows it, made again only
// when the settings' picture changes: every date cell of a frame asks.
const String& localDatePicture(bool AFourDigitYearNeeded) {
  struct Kept {
    String source;
    bool fourDigitYear = false;
    bool made = false;
    String picture;
  };
  // Each thread keeps its own picture, so no lock is needed. The returned reference changes its
  // content when this thread next asks with another flag or after a change of settings.
  thread_local Kept kept;
  const String& source = cxFormatController()->LocalFormatSettings().ShortDateFormat;
  // The made flag is needed for the first call: an empty source without the four-digit wish would
  // otherwise look like a match.
  if (!kept.made || kept.fourDigitYear != AFourDigitYearNeeded || kept.source != source) {
    kept.source = source;
    kept.fourDigitYear = AFourDigitYearNeeded;
    kept.picture = AFourDigitYearNeeded ? withFourDigitYear(source) : source;
    kept.made = true;
  }
  return kept.picture;
}

// ADate by the local picture APicture into AText (its room reused): the
// date, then a blank and the time when there is one; each part is allowed
// 99 characters. False where the locale cannot spell it.
bool spellByLocalPicture(std::uint32_t ALocale, const String& APicture, TDateTime ADate, String& AText) {
  constexpr size_t kPart = 99;
  return rtl::FormatLocaleMoment(ALocale, rtl::DateTimeToSystemTime(ADate), APicture, dxTimeOf(ADate) != 0, kPart,
                                 AText);
}

}  // namespace

String cxDateTimeToText(bool AFourDigitYearNeeded, bool AUseCorvexFormats, TDateTime ADate) {
  if (ADate == NullDate) return u"";
  if (AUseCorvexFormats) {
    const rtl::TFormatSettings& fs = smartDateRuntimeSettings();
    String format = fs.ShortDateFormat;
    // A time of exactly midnight cannot be told from a plain date and is not written.
    if (dxTimeOf(ADate) != 0) format += u" " + fs.LongTimeFormat;
    if (AFourDigitYearNeeded) format = withFourDigitYear(std::move(format));
    return rtl::FormatDateTime(format, ADate);
  }
  String text;
  // The usual way out. The conversion below serves locales that cannot spell the picture, and if
  // it raises as well the text is empty.
  if (spellByLocalPicture(rtl::GetThreadLocale(), localDatePicture(AFourDigitYearNeeded), ADate, text)) return text;
  try {
    return variantDateToText(ADate);
  } catch (const rtl::Exception&) {
    return u"";
  }
}

String DateTimeToText(TDateTime ADate, bool AFourDigitYearNeeded) {
  return cxDateTimeToText(AFourDigitYearNeeded, cxFormatController()->UseCorvexDateTimeFormats(),
                          ADate);
}

bool TcxLocalDateSpeller::Begin(bool AFourDigitYearNeeded) {
  TcxFormatController* controller = cxFormatController();
  if (!controller->LocalIsGregorianCalendar() || controller->UseCorvexDateTimeFormats()) return false;
  // A copy is kept, because the thread's picture may be remade for another caller between Begin
  // and Spell. Spell relies on a Begin that answered true.
  FPicture = localDatePicture(AFourDigitYearNeeded);
  FLocale = rtl::GetThreadLocale();
  return true;
}

bool TcxLocalDateSpeller::Spell(TDateTime ADate, String& AText) const {
  if (ADate == NullDate) {
    AText.clear();
    return true;
  }
  return spellByLocalPicture(FLocale, FPicture, ADate, AText);
}

String DateTimeToTextEx(TDateTime ADate, bool AIsMasked, bool AIsDateTime,
                        bool AFourDigitYearNeeded) {
  if (ADate == NullDate) return u"";
  TcxFormatController* controller = cxFormatController();
  // Another calendar takes precedence over the mask, so a masked editor gets the local spelling
  // there too.
  if (!controller->LocalIsGregorianCalendar()) return cxDateToLocalFormatStr(ADate);
  if (AIsMasked) {
    // The date-only mask gets the date without its time, so no time can show through the format.
    return AIsDateTime ? rtl::FormatDateTime(controller->MaskedDateTimeEditFormat(), ADate)
                       : rtl::FormatDateTime(controller->MaskedDateEditFormat(), dxDateOf(ADate));
  }
  return DateTimeToText(ADate, AFourDigitYearNeeded);
}

}  // namespace core
