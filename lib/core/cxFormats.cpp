/*
 * Turns the run-time and locale format settings into parsed format items, edit masks, masked edit
 * formats and a currency format. FormatParser splits a format string into the items of a
 * TcxDateTimeFormatInfo, and the controller's mask builders each walk those items to write their
 * own notation. GetFormats drives a whole recompute; FormatChanged wraps it with the update lock
 * and the listener calls. A value set through a setter is marked as assigned, and later recomputes
 * leave it alone until that mark is cleared. The controller sits in a static slot and is made on
 * demand.
 */
#include "lib/core/cxFormats.h"

#include <algorithm>

#include "lib/core/cxCalendarTables.h"
#include "lib/core/cxDateTexts.h"
#include "lib/core/cxSmartDate.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/forms.h"
#include "platform/win/constants.h"

namespace core {

using rtl::Char;
using rtl::StringView;

namespace {

// The parser and the mask builders read the run-time settings directly through this, not the copy
// behind dxFormatSettings, so the two can differ until the next Refresh.
const rtl::TFormatSettings& formatRuntimeSettings() { return rtl::FormatSettings(); }

// The copy behind dxFormatSettings; the controller refreshes it through this
// name, since dxFormatSettings would make the controller again while it is
// being made.
TdxFormatSettings& formatSettingsCopy() {
  static TdxFormatSettings settings;
  return settings;
}

// Folds ASCII letters only: 'd' (100) becomes 'D' (68). Other letters pass unchanged, so the
// parser takes them as literal text.
Char upperAscii(Char c) { return (c >= u'a' && c <= u'z') ? Char(c - 32) : c; }

// Counts the characters equal to s[i] (as written) from i on.
int runLength(const String& s, size_t i) {
  size_t j = i;
  while (j < s.size() && s[j] == s[i]) ++j;
  return static_cast<int>(j - i);
}

// word must be given in upper case, because only the characters of s are folded. i must not lie
// past the end of s, since the subtraction below is unsigned.
bool matchesAt(const String& s, size_t i, StringView word) {
  if (s.size() - i < word.size()) return false;
  for (size_t k = 0; k < word.size(); ++k) {
    if (upperAscii(s[i + k]) != word[k]) return false;
  }
  return true;
}

// The format-string parser: levels limit the nesting of the named formats
// ("C", "ddddd", "t"...), so a settings value that names itself cannot recurse.
class FormatParser {
 public:
  FormatParser(const TcxFormatController& controller, TcxDateTimeFormatInfo* info)
      : controller_(controller), info_(info) {}

  // Appends the items of s to info_ and returns false only when an era letter turns up, here or in
  // a nested format. Level 0 is the caller's format and level 1 a named format inside it; anything
  // named deeper adds nothing and still counts as success.
  bool Parse(const String& s, int level) {
    if (level >= 2 || s.empty()) return true;
    const int sub = level + 1;
    Char lastLetter = 0;
    // Both flags belong to this level alone; a nested call keeps its own pair and reports through
    // hourHasAmPm_.
    bool hourSeen = false;
    bool amPmSeen = false;
    size_t i = 0;
    while (i < s.size()) {
      const Char raw = s[i];
      Char c = upperAscii(raw);
      const bool letter = c >= u'A' && c <= u'Z';
      if (letter) {
        // An M whose preceding letter was an H means minutes. In "h:mm" the colon is no letter, so
        // lastLetter is still H and the M's become N. It then holds N, so a later M is a month
        // again.
        if (c == u'M' && lastLetter == u'H') c = u'N';
        lastLetter = c;
      }
      // The run is counted on the characters as written, while the switch uses the folded letter:
      // "dD" is two runs of one, and the second is dropped because the day is already defined.
      const int run = runLength(s, i);
      switch (c) {
        case u'"':
        case u'\'': {
          size_t close = s.find(raw, i + 1);
          // Without a closing quote the rest of the string is the literal, and the min below keeps
          // i from passing the end.
          if (close == String::npos) close = s.size();
          addLiteral(StringView(s).substr(i + 1, close - i - 1));
          i = std::min(close + 1, s.size());
          continue;
        }
        case u'/':
          // Separators go straight to AddItem, bypassing the first-wins check, because a date such
          // as "d/M/y" needs both of its slashes.
          info_->AddItem(dtikDateSeparator, u"/");
          break;
        case u':':
          info_->AddItem(dtikTimeSeparator, u":");
          break;
        case u'A':
          // The longer "AM/PM" is tried before the shorter forms, and AAAA before AAA, which would
          // otherwise match its first three letters. The text is kept as written for the first two
          // suffixes; timeSuffixKind folds the case later.
          if (matchesAt(s, i, u"AM/PM")) {
            addItem(dtikTimeSuffix, s.substr(i, 5));
            amPmSeen = true;
            i += 5;
          } else if (matchesAt(s, i, u"A/P")) {
            addItem(dtikTimeSuffix, s.substr(i, 3));
            amPmSeen = true;
            i += 3;
          } else if (matchesAt(s, i, u"AMPM")) {
            addItem(dtikTimeSuffix, u"AMPM");
            amPmSeen = true;
            i += 4;
          } else if (matchesAt(s, i, u"AAAA")) {
            // AAAA and AAA are stored as day names, exactly as DDDD and DDD would be.
            addItem(dtikDay, u"DDDD");
            i += 4;
          } else if (matchesAt(s, i, u"AAA")) {
            addItem(dtikDay, u"DDD");
            i += 3;
          } else {
            addLiteral(StringView(s).substr(i, 1));
            ++i;
          }
          continue;
        case u'C':
          // C stands for the short date, a space and the long time. Each C expands on its own,
          // since the loop then advances by one character and not by the run.
          if (!Parse(formatRuntimeSettings().ShortDateFormat, sub)) return false;
          addLiteral(u" ");
          if (!Parse(controller_.GetLongTimeFormat(), sub)) return false;
          break;
        case u'D':
          // One to four D's are a day item, five name the short date format and six or more the
          // long one.
          if (run <= 4) {
            addItem(dtikDay, String(run, u'D'));
          } else if (!Parse(run == 5 ? formatRuntimeSettings().ShortDateFormat
                                     : formatRuntimeSettings().LongDateFormat,
                            sub)) {
            return false;
          }
          i += run;
          continue;
        case u'E':
        case u'Y':
          // The year is stored in just two widths: "y" and "yy" give YY, three or more letters
          // give YYYY. The code that builds masks relies on this and compares with "YY".
          addItem(dtikYear, run > 2 ? u"YYYY" : u"YY");
          i += run;
          continue;
        case u'G':
          return false;  // era formats are not supported
        case u'H':
          addItem(dtikHour, String(std::min(run, 2), u'H'));
          hourSeen = true;
          i += run;
          continue;
        case u'M':
          addItem(dtikMonth, String(std::min(run, 4), u'M'));
          i += run;
          continue;
        case u'N':
          addItem(dtikMin, String(std::min(run, 2), u'N'));
          i += run;
          continue;
        case u'S':
          addItem(dtikSec, String(std::min(run, 2), u'S'));
          i += run;
          continue;
        case u'Z':
          // Milliseconds are recorded but have no width and no mask text: zoneLength gives 0 for
          // them and the mask builders pass them over.
          addItem(dtikMSec, String(std::min(run, 3), u'Z'));
          i += run;
          continue;
        case u'T':
          // A single T names the short time format, a longer run the long one.
          if (!Parse(run == 1 ? formatRuntimeSettings().ShortTimeFormat
                              : controller_.GetLongTimeFormat(),
                     sub)) {
            return false;
          }
          i += run;
          continue;
        default:
          addLiteral(StringView(s).substr(i, 1));
          break;
      }
      ++i;
    }
    // Only a level that has an hour of its own decides between 12 and 24 hours. For "ddddd t" the
    // nested time format decides, and the outer level, which saw no H, leaves that result in
    // place.
    if (hourSeen) hourHasAmPm_ = amPmSeen;
    return true;
  }

  // The first hour item learns whether it counts 12 or 24 hours; a time
  // suffix without an hour means nothing and goes.
  void CompleteHour() {
    for (int k = 0; k < info_->ItemCount(); ++k) {
      TcxDateTimeFormatItem* item = info_->Items(k);
      if (item->Kind == dtikHour) {
        // The prefix joins the letters, so "HH" becomes "12HH" or "24HH".
        // InternalGetDateTimeEditRegExprMask tests for the leading "12" to choose the hour
        // pattern.
        item->Data = (hourHasAmPm_ ? u"12" : u"24") + item->Data;
        return;
      }
    }
    for (int k = 0; k < info_->ItemCount(); ++k) {
      if (info_->Items(k)->Kind == dtikTimeSuffix) {
        info_->RemoveItem(k);
        // RemoveItem leaves the defined flag as it was, so it has to be cleared separately. One
        // removal is enough, as addItem lets in a single suffix.
        info_->SetDefinedItems(dtikTimeSuffix, false);
        return;
      }
    }
  }

 private:
  // Neighbouring literal pieces are merged into one item, so plain characters read one at a time
  // end up as a single string.
  void addLiteral(StringView text) {
    const int n = info_->ItemCount();
    if (n > 0 && info_->Items(n - 1)->Kind == dtikString) {
      info_->Items(n - 1)->Data += text;
    } else {
      info_->AddItem(dtikString, String(text));
    }
  }
  // The first occurrence of a kind wins.
  void addItem(TcxDateTimeFormatItemKind kind, const String& data) {
    if (info_->DefinedItems(kind)) return;
    info_->AddItem(kind, data);
  }

  const TcxFormatController& controller_;
  TcxDateTimeFormatInfo* info_;
  // Written by Parse and read by CompleteHour, which therefore has to run after the whole format
  // has been parsed.
  bool hourHasAmPm_ = false;
};

// Any suffix other than the two slash forms, in either case, stands for the locale's own
// designators.
TcxTimeSuffixKind timeSuffixKind(const String& data) {
  const String u = rtl::UpperCase(data);
  if (u == u"A/P") return tskAP;
  if (u == u"AM/PM") return tskAMPM;
  return tskAMPMString;
}

// The longer designator sets the width, so that either one fits the zone.
int designatorLength() {
  const rtl::TFormatSettings& fs = formatRuntimeSettings();
  return static_cast<int>(std::max(fs.TimeAMString.size(), fs.TimePMString.size()));
}

// The number of text positions an item takes in the standard mask. It has to agree with what
// InternalGetDateTimeEditStandardMask writes, or the zones found for a cursor position would
// shift. Month and day names count 3 even for MMMM or DDDD, because that mask writes "lll" for
// both.
int zoneLength(const TcxDateTimeFormatItem& item) {
  switch (item.Kind) {
    case dtikString: return static_cast<int>(item.Data.size());
    case dtikYear: return item.Data == u"YY" ? 2 : 4;
    case dtikMonth:
    case dtikDay: return item.Data.size() > 2 ? 3 : 2;
    case dtikHour:
    case dtikMin:
    case dtikSec: return 2;
    case dtikTimeSuffix:
      switch (timeSuffixKind(item.Data)) {
        case tskAP: return 1;
        case tskAMPM: return 2;
        default: return designatorLength();
      }
    case dtikDateSeparator:
    case dtikTimeSeparator: return 1;
    default: return 0;
  }
}

// A literal of the regular-expression mask language.
String quoted(StringView text) { return u"'" + String(text) + u"'"; }

// A zero separator adds nothing, a space is written as a quoted literal, and other characters are
// escaped, so that '.' matches a dot and not any character.
String separatorFragment(Char separator) {
  if (separator == 0) return u"";
  if (separator == u' ') return u"' '";
  return String(u"\\") + separator;
}

// Accepts the month as a number from 1 to 12, with or without a leading zero, or as one of the
// twelve names, whatever the width of the month item. longNames only picks which names are
// offered.
String monthFragment(bool longNames) {
  const rtl::TFormatSettings& fs = formatRuntimeSettings();
  String names;
  for (int m = 0; m < 12; ++m) {
    if (m > 0) names += u'|';
    names += quoted(longNames ? fs.LongMonthNames[m] : fs.ShortMonthNames[m]);
  }
  return u"((0?[1-9]|1[012])|(" + names + u"))";
}

// The suffix is optional in each form. For the locale's designators, two empty strings give no
// fragment at all, so no empty group is written.
String timeSuffixFragment(const String& data) {
  switch (timeSuffixKind(data)) {
    case tskAP: return u"(A|P)?";
    case tskAMPM: return u"(AM|PM)?";
    default: break;
  }
  const rtl::TFormatSettings& fs = formatRuntimeSettings();
  if (fs.TimeAMString.empty() && fs.TimePMString.empty()) return u"";
  if (fs.TimeAMString.empty() || fs.TimePMString.empty()) {
    // One of the two is empty here, so joining them yields the one that is set.
    return u"('" + fs.TimeAMString + fs.TimePMString + u"')?";
  }
  return u"('" + fs.TimeAMString + u"'|'" + fs.TimePMString + u"')?";
}

bool isDateItem(TcxDateTimeFormatItemKind kind) {
  return kind == dtikString || kind == dtikYear || kind == dtikMonth || kind == dtikDay ||
         kind == dtikDateSeparator;
}

bool isTimeItem(TcxDateTimeFormatItemKind kind) {
  return kind == dtikHour || kind == dtikMin || kind == dtikSec || kind == dtikTimeSuffix ||
         kind == dtikTimeSeparator;
}

// Doubles each single d and M; the masked form cuts the first run of M's to three.
String doubledDayAndMonth(const String& format, bool masked) {
  String result;
  bool monthRunCut = false;
  size_t i = 0;
  while (i < format.size()) {
    const Char c = format[i];
    const Char u = upperAscii(c);
    if (u != u'D' && u != u'M') {
      result += c;
      ++i;
      continue;
    }
    size_t j = i;
    while (j < format.size() && upperAscii(format[j]) == u) ++j;
    int n = static_cast<int>(j - i);
    String run = format.substr(i, j - i);
    if (n == 1) run += c;
    if (u == u'M' && masked && !monthRunCut) {
      // Set by the first M run even if it was short enough, so later runs keep their full length.
      monthRunCut = true;
      if (run.size() > 3) run.resize(3);
    }
    result += run;
    i = j;
  }
  return result;
}

// Points and commas have a meaning of their own in a number format, so they are quoted to show as
// plain text: "Rs." becomes "Rs'.'".
String currencySymbol() {
  String result;
  for (Char c : formatRuntimeSettings().CurrencyString) {
    if (c == u',' || c == u'.') {
      result += u'\'';
      result += c;
      result += u'\'';
    } else {
      result += c;
    }
  }
  return result;
}


// Kept apart from cxFormatController so that cxFormatControllerAssigned can look and
// cxFormatsUnitStop can free without making a controller.
std::unique_ptr<TcxFormatController>& controllerSlot() {
  static std::unique_ptr<TcxFormatController> controller;
  return controller;
}

}  // namespace

// ---------------------------------------------------------------------------
// TcxDateTimeFormatInfo

TcxDateTimeFormatInfo::~TcxDateTimeFormatInfo() = default;

// Marks the kind as defined but does not check for repeats; FormatParser::addItem does that for
// the kinds that may occur only once.
void TcxDateTimeFormatInfo::AddItem(TcxDateTimeFormatItemKind AKind, const String& AData) {
  FItems.push_back(std::make_unique<TcxDateTimeFormatItem>(AKind, AData));
  FDefinedItems[static_cast<int>(AKind)] = true;
}

// The defined flags stay set; use ClearFormatInfo before parsing into the object again.
void TcxDateTimeFormatInfo::ClearItems() { FItems.clear(); }

// AIndex must be below ItemCount, as there is no check here.
void TcxDateTimeFormatInfo::RemoveItem(int AIndex) { FItems.erase(FItems.begin() + AIndex); }

void TcxDateTimeFormatInfo::ClearFormatInfo() {
  ClearItems();
  FDefinedItems.fill(false);
}

// ---------------------------------------------------------------------------
// TcxFormatController

TcxFormatController::TcxFormatController()
    : FDateFormatInfo(std::make_unique<TcxDateTimeFormatInfo>()),
      FDateTimeFormatInfo(std::make_unique<TcxDateTimeFormatInfo>()),
      FTimeFormatInfo(std::make_unique<TcxDateTimeFormatInfo>()) {
  // The three info objects have to exist by now, since CalculateDateEditMasks parses into them.
  GetFormats();
  dxResourceStringsRepository()->AddListener(this);
}

TcxFormatController::~TcxFormatController() {
  dxResourceStringsRepository()->RemoveListener(this);
}

// Null and repeated listeners are ignored, so a listener is told once per change and a single
// RemoveListener undoes any number of adds. The pointer is not owned, so the listener has to
// remove itself before it is destroyed.
void TcxFormatController::AddListener(IcxFormatControllerListener* AListener) {
  if (AListener && std::find(FList.begin(), FList.end(), AListener) == FList.end()) {
    FList.push_back(AListener);
  }
}

void TcxFormatController::RemoveListener(IcxFormatControllerListener* AListener) {
  auto it = std::find(FList.begin(), FList.end(), AListener);
  if (it != FList.end()) FList.erase(it);
}

// The count is unsigned, so a call without a matching BeginUpdate is ignored instead of wrapping
// round. Only the outermost EndUpdate recomputes, and it does so even if nothing changed in
// between.
void TcxFormatController::EndUpdate() {
  if (FLockCount > 0 && --FLockCount == 0) FormatChanged();
}

void TcxFormatController::FormatChanged() {
  // A change under lock is not lost: the last EndUpdate calls this again.
  if (FLockCount != 0) return;
  GetFormats();
  NotifyListeners();
}

// Does not look at the update lock; FormatChanged checks it before coming here.
void TcxFormatController::NotifyListeners() {
  // A copy, so that a listener that removes itself does not shift the walk.
  const std::vector<IcxFormatControllerListener*> listeners = FList;
  for (IcxFormatControllerListener* listener : listeners) listener->FormatChanged();
}

void TcxFormatController::TimeChanged() {
  const std::vector<IcxFormatControllerListener*> listeners = FList;
  for (IcxFormatControllerListener* listener : listeners) {
    // The two listener interfaces are unrelated, so the cast asks the object itself whether it
    // also implements the second one; those that do not are skipped.
    if (auto* listener2 = dynamic_cast<IcxFormatControllerListener2*>(listener)) {
      listener2->TimeChanged();
    }
  }
}

void TcxFormatController::GetFormats() {
  // Refreshed first, so that listeners told after the recompute already read the new values
  // through dxFormatSettings.
  formatSettingsCopy().Refresh();
  if (!FAssignedCurrencyFormat) FCurrencyFormat = GetCurrencyFormat();
  FDateEditFormat = GetDateEditFormat(false);
  UpdateLocalSettings();
  CalculateDateEditMasks(true);
}

void TcxFormatController::UpdateLocalSettings() {
  cxGetLocalFormatSettings(FLocalFormatSettings);
  const rtl::LCID locale = rtl::GetThreadLocale();
  localeSettings_ = rtl::LocaleFormatSettings(locale);
  const rtl::CALID calendar = rtl::CALID(rtl::GetLocaleInt(locale, rtl::LOCALE_ICALENDARTYPE, 1));
  rtl::LongWord maxYear = 0;
  const bool known =
      rtl::GetCalendarInfoW(locale, calendar, rtl::CAL_ITWODIGITYEARMAX | rtl::CAL_RETURN_NUMBER,
                            nullptr, 0, &maxYear) > 0;
  // Below 99 the first year of the window would be negative, and above 9999 the value is no usable
  // year; both, like a failed query, store 0.
  twoDigitYearMax_ = known && maxYear >= 99 && maxYear <= 9999 ? int(maxYear) : 0;
  FLocalIsGregorianCalendar = cxIsGregorianCalendar(cxGetLocalCalendar());
}

const rtl::TFormatSettings& TcxFormatController::LocaleConversionSettings() const {
  // Worked out at each call because the current year moves on. With a maximum of 2049 the window
  // starts in 1950, so in 2025 the setting is 2025 - 1950 = 75. The clamp keeps a start in the
  // future from turning into a huge unsigned number.
  if (twoDigitYearMax_ > 0) {
    // Relative to the current year, as the run-time conversion counts it.
    const int window = int(rtl::YearOf(rtl::Date())) - (twoDigitYearMax_ - 99);
    localeSettings_.TwoDigitYearCenturyWindow = rtl::Word(std::clamp(window, 0, 9999));
  }
  return localeSettings_;
}

String TcxFormatController::GetDateTimeDisplayFormat(TcxDateTimeEditMaskKind AKind) const {
  switch (AKind) {
    case dtmkDate: return formatRuntimeSettings().ShortDateFormat;
    case dtmkTime: return GetLongTimeFormat();
    default: return formatRuntimeSettings().ShortDateFormat + u" " + GetLongTimeFormat();
  }
}

// The hour decides the kind: without one the mask is built as a pure date and other time items,
// such as minutes, are left out.
String TcxFormatController::RegExprCustomDateEditMask(const String& AFormat) const {
  TcxDateTimeFormatInfo info;
  GetDateTimeFormatInfo(AFormat, &info);
  return InternalGetDateTimeEditRegExprMask(
      &info, info.DefinedItems(dtikHour) ? dtmkDateTime : dtmkDate);
}

String TcxFormatController::GetDateEditFormat(bool AIsMasked) const {
  return doubledDayAndMonth(formatRuntimeSettings().ShortDateFormat, AIsMasked);
}

// Builds "positive;negative" from the run-time settings. With the symbol "$", two decimals,
// CurrencyFormat 0 and NegCurrFormat 1 the result is "$,0.00;-$,0.00".
String TcxFormatController::GetCurrencyFormat() {
  const rtl::TFormatSettings& fs = formatRuntimeSettings();
  const String n = u",0." + String(fs.CurrencyDecimals, u'0');
  const String c = currencySymbol();
  static const char16_t* const positive[4] = {u"$n", u"n$", u"$ n", u"n $"};
  static const char16_t* const negative[16] = {
      u"($n)", u"-$n", u"$-n", u"$n-", u"(n$)", u"-n$", u"n-$", u"n$-",
      u"-n $", u"-$ n", u"n $-", u"$ n-", u"$ -n", u"n- $", u"($ n)", u"(n $)"};
  // Replaces in a single pass over the pattern, so an 'n' inside the currency symbol itself is not
  // taken for the number.
  auto expand = [&](StringView pattern) {
    String result;
    for (Char ch : pattern) {
      if (ch == u'$') {
        result += c;
      } else if (ch == u'n') {
        result += n;
      } else {
        result += ch;
      }
    }
    return result;
  };
  return expand(positive[fs.CurrencyFormat % 4]) + u";" + expand(negative[fs.NegCurrFormat % 16]);
}

String TcxFormatController::GetLongTimeFormat() const {
  if (FUseCorvexDateTimeFormats) return formatRuntimeSettings().LongTimeFormat;
  const String local = cxGetLocalLongTimeFormat();
  String result;
  size_t i = 0;
  while (i < local.size()) {
    if (upperAscii(local[i]) != u'T') {
      result += local[i++];
      continue;
    }
    size_t j = i;
    while (j < local.size() && upperAscii(local[j]) == u'T') ++j;
    // The parser reads T as the name of a whole time format, so the locale's marker has to be
    // rewritten first: "h:mm tt" becomes "h:mm AMPM" and "h:mm t" becomes "h:mm A/P".
    result += (j - i == 1) ? u"A/P" : u"AMPM";
    i = j;
  }
  return result;
}

void TcxFormatController::GetDateTimeFormatInfo(const String& AFormat,
                                                TcxDateTimeFormatInfo* AInfo) const {
  // The info objects are reused on each recompute. Flags left from the last parse would make
  // addItem skip the new items.
  AInfo->ClearFormatInfo();
  FormatParser parser(*this, AInfo);
  if (parser.Parse(AFormat.empty() ? String(u"C") : AFormat, 0)) {
    parser.CompleteHour();
  } else {
    AInfo->ClearFormatInfo();
  }
}

// Finds the item under the 1-based text position APos by laying the zones end to end. For
// "dd/MM/yyyy" the zones start at 1, 3, 4, 6 and 7, so position 5 is the month, with start 4 and
// length 2. Past the end, or with no items, it returns false and leaves AItemInfo as it was;
// TimeSuffixKind is filled in for suffix items only.
bool TcxFormatController::GetDateTimeFormatItemStandardMaskInfo(
    TcxDateTimeFormatInfo* AFormatInfo, int APos, TcxDateTimeFormatItemInfo& AItemInfo) {
  if (APos <= 0 || AFormatInfo->ItemCount() == 0) return false;
  int start = 1;
  for (int k = 0; k < AFormatInfo->ItemCount(); ++k) {
    const TcxDateTimeFormatItem& item = *AFormatInfo->Items(k);
    const int length = zoneLength(item);
    if (APos >= start && APos < start + length) {
      AItemInfo.Kind = item.Kind;
      AItemInfo.ItemZoneStart = start;
      AItemInfo.ItemZoneLength = length;
      if (item.Kind == dtikTimeSuffix) AItemInfo.TimeSuffixKind = timeSuffixKind(item.Data);
      return true;
    }
    start += length;
  }
  return false;
}

int TcxFormatController::GetDateTimeStandardMaskStringLength(TcxDateTimeFormatInfo* AFormatInfo) {
  int length = 0;
  for (int k = 0; k < AFormatInfo->ItemCount(); ++k) length += zoneLength(*AFormatInfo->Items(k));
  return length;
}

// "dd/MM/yyyy" as a date gives "!99/99/9999;1; ", and "HH:mm:ss" as a time gives "00:00:00;1;0".
// The time form differs in its digit placeholders, its ending and the missing "!". An empty info
// gives an empty mask, without the ending.
String TcxFormatController::InternalGetDateTimeEditStandardMask(TcxDateTimeFormatInfo* AInfo,
                                                                TcxDateTimeEditMaskKind AKind) {
  if (AInfo->ItemCount() == 0) return u"";
  const bool timeKind = AKind == dtmkTime;
  String mask = timeKind ? u"" : u"!";
  for (int k = 0; k < AInfo->ItemCount(); ++k) {
    const TcxDateTimeFormatItem& item = *AInfo->Items(k);
    switch (item.Kind) {
      case dtikString:
        for (Char c : item.Data) {
          // Each literal character is escaped, so that a 9 or an l in the text is not read as a
          // placeholder.
          mask += u'\\';
          mask += c;
        }
        break;
      case dtikYear: mask += item.Data == u"YY" ? u"99" : u"9999"; break;
      case dtikMonth:
      case dtikDay: mask += item.Data.size() > 2 ? u"lll" : u"99"; break;
      case dtikHour:
      case dtikMin:
      case dtikSec: mask += timeKind ? u"00" : u"99"; break;
      case dtikTimeSuffix: mask += String(zoneLength(item), u'c'); break;
      case dtikDateSeparator: mask += u'/'; break;
      case dtikTimeSeparator: mask += u':'; break;
      default: break;
    }
  }
  return mask + (timeKind ? u";1;0" : u";1; ");
}

// Joins one fragment per item, keeping only those that fit AKind; literals stay for each kind.
// AInfo should come from GetDateTimeFormatInfo, because an hour item without its prefix is treated
// as a 24-hour one.
String TcxFormatController::InternalGetDateTimeEditRegExprMask(TcxDateTimeFormatInfo* AInfo,
                                                               TcxDateTimeEditMaskKind AKind) {
  const bool dates = AKind != dtmkTime;
  const bool times = AKind != dtmkDate;
  const rtl::TFormatSettings& fs = formatRuntimeSettings();
  String mask;
  for (int k = 0; k < AInfo->ItemCount(); ++k) {
    const TcxDateTimeFormatItem& item = *AInfo->Items(k);
    const bool wanted = item.Kind == dtikString ? (dates || times)
                                                : (dates && isDateItem(item.Kind)) ||
                                                      (times && isTimeItem(item.Kind));
    if (!wanted) continue;
    switch (item.Kind) {
      case dtikString: mask += quoted(item.Data); break;
      case dtikYear: mask += item.Data == u"YY" ? u"\\d\\d" : u"\\d\\d\\d\\d"; break;
      case dtikMonth: mask += monthFragment(item.Data.size() == 4); break;
      // The first branch covers 1 to 9, 01 to 09, 11 to 19 and 21 to 29, the second 10, 20 and 30,
      // the third 31. Neither 0 nor 00 matches.
      case dtikDay: mask += u"([012]?[1-9]|[123]0|31)"; break;
      case dtikDateSeparator: mask += separatorFragment(fs.DateSeparator); break;
      case dtikTimeSeparator: mask += separatorFragment(fs.TimeSeparator); break;
      case dtikHour:
        mask += rtl::StartsStr(u"12", item.Data) ? u"(0?[1-9]|1[012])" : u"([01]?\\d|2[0-3])";
        break;
      case dtikMin:
      case dtikSec: mask += u"[0-5]?\\d"; break;
      case dtikTimeSuffix: mask += timeSuffixFragment(item.Data); break;
      default: break;
    }
  }
  return mask;
}

// Writes the items back as a format string with fixed widths that line up with the standard mask:
// two digits for numbers and three letters for names, so MMMM comes out as "mmm". Minutes are
// written "nn", so they cannot be mistaken for months, and the hour loses its 12 or 24 prefix.
String TcxFormatController::InternalGetMaskedDateEditFormat(TcxDateTimeFormatInfo* AInfo) {
  String format;
  for (int k = 0; k < AInfo->ItemCount(); ++k) {
    const TcxDateTimeFormatItem& item = *AInfo->Items(k);
    switch (item.Kind) {
      case dtikString: format += quoted(item.Data); break;
      case dtikYear: format += rtl::LowerCase(item.Data); break;
      case dtikMonth: format += item.Data.size() > 2 ? u"mmm" : u"mm"; break;
      case dtikDay: format += item.Data.size() > 2 ? u"ddd" : u"dd"; break;
      case dtikHour: format += u"hh"; break;
      case dtikMin: format += u"nn"; break;
      case dtikSec: format += u"ss"; break;
      case dtikTimeSuffix: format += rtl::LowerCase(item.Data); break;
      case dtikDateSeparator: format += u'/'; break;
      case dtikTimeSeparator: format += u':'; break;
      default: break;
    }
  }
  return format;
}

// Parses the three display formats first, as the masks below are built from the stored items.
// Assigned masks are passed over, while FDateEditMask and the masked formats are renewed each
// time.
void TcxFormatController::CalculateDateEditMasks(bool AUseSmartInput) {
  GetDateTimeFormatInfo(GetDateTimeDisplayFormat(dtmkDate), FDateFormatInfo.get());
  GetDateTimeFormatInfo(GetDateTimeDisplayFormat(dtmkTime), FTimeFormatInfo.get());
  GetDateTimeFormatInfo(GetDateTimeDisplayFormat(dtmkDateTime), FDateTimeFormatInfo.get());
  FDateEditMask = InternalGetDateTimeEditStandardMask(FDateFormatInfo.get(), dtmkDate);
  if (!FAssignedStandardDateEditMask) FStandardDateEditMask = FDateEditMask;
  // Built even when the date mask is assigned, since the date-time mask starts with it. The copy
  // without smart input is used there, so that the smart forms are added once, to the finished
  // mask.
  const String dateMask = InternalGetDateTimeEditRegExprMask(FDateFormatInfo.get(), dtmkDate);
  if (!FAssignedRegExprDateEditMask) {
    FRegExprDateEditMask = dateMask;
    if (AUseSmartInput) AddDateRegExprMaskSmartInput(FRegExprDateEditMask, false);
  }
  if (!FAssignedRegExprDateTimeEditMask) {
    // The time part is an optional group, so a date alone also matches.
    FRegExprDateTimeEditMask =
        dateMask + u" ' '(" +
        InternalGetDateTimeEditRegExprMask(FTimeFormatInfo.get(), dtmkTime) + u")?";
    if (AUseSmartInput) AddDateRegExprMaskSmartInput(FRegExprDateTimeEditMask, true);
  }
  if (!FAssignedStandardDateTimeEditMask) {
    FStandardDateTimeEditMask =
        InternalGetDateTimeEditStandardMask(FDateTimeFormatInfo.get(), dtmkDateTime);
  }
  FMaskedDateEditFormat = InternalGetMaskedDateEditFormat(FDateFormatInfo.get());
  FMaskedDateTimeEditFormat = InternalGetMaskedDateEditFormat(FDateTimeFormatInfo.get());
}

void TcxFormatController::WndProc(ui::TMessage& Message) {
  // WM_SETTINGCHANGE carries the name of the changed section in LParam, which may be null and is
  // tested before it is read. Other sections go on to the base class.
  if (Message.Msg == win::WM_SETTINGCHANGE && Message.WParam == 0 && Message.LParam != 0 &&
      StringView(reinterpret_cast<const Char*>(Message.LParam)) == u"intl") {
    if (ui::Application->UpdateFormatSettings()) {
      // The thread locale is reset before GetFormats, because UpdateLocalSettings reads it. This
      // path recomputes and notifies even between BeginUpdate and EndUpdate.
      rtl::SetThreadLocale(rtl::LOCALE_USER_DEFAULT);
      rtl::UpdateFormatSettings();
      GetFormats();
      NotifyListeners();
    } else {
      // With automatic updates off, only the values taken from the locale are renewed; the masks
      // stay and no listener is told.
      UpdateLocalSettings();
    }
    Message.Result = 0;
    return;
  }
  if (Message.Msg == win::WM_TIMECHANGE) {
    TimeChanged();
    Message.Result = 0;
    return;
  }
  TcxMessageWindow::WndProc(Message);
}

// Setting the mark freezes the current format against recomputes; clearing it brings the computed
// one back through FormatChanged, or at the last EndUpdate when locked. The four setters of the
// mask marks below work the same way.
void TcxFormatController::SetAssignedCurrencyFormat(bool AValue) {
  if (FAssignedCurrencyFormat == AValue) return;
  FAssignedCurrencyFormat = AValue;
  if (!AValue) FormatChanged();
}

void TcxFormatController::SetAssignedRegExprDateEditMask(bool AValue) {
  if (FAssignedRegExprDateEditMask == AValue) return;
  FAssignedRegExprDateEditMask = AValue;
  if (!AValue) FormatChanged();
}

void TcxFormatController::SetAssignedRegExprDateTimeEditMask(bool AValue) {
  if (FAssignedRegExprDateTimeEditMask == AValue) return;
  FAssignedRegExprDateTimeEditMask = AValue;
  if (!AValue) FormatChanged();
}

void TcxFormatController::SetAssignedStandardDateEditMask(bool AValue) {
  if (FAssignedStandardDateEditMask == AValue) return;
  FAssignedStandardDateEditMask = AValue;
  if (!AValue) FormatChanged();
}

void TcxFormatController::SetAssignedStandardDateTimeEditMask(bool AValue) {
  if (FAssignedStandardDateTimeEditMask == AValue) return;
  FAssignedStandardDateTimeEditMask = AValue;
  if (!AValue) FormatChanged();
}

// Marks the format as assigned even when the text is unchanged, so that setting the current value
// pins it. Listeners hear only of a real change, and hear of it even under the update lock, as no
// recompute is involved.
void TcxFormatController::SetCurrencyFormat(const String& AValue) {
  FAssignedCurrencyFormat = true;
  if (FCurrencyFormat == AValue) return;
  FCurrencyFormat = AValue;
  NotifyListeners();
}

// Leaves the date-time mask alone, which is built from the computed date mask and not from this
// one.
void TcxFormatController::SetRegExprDateEditMask(const String& AValue) {
  FAssignedRegExprDateEditMask = true;
  if (FRegExprDateEditMask == AValue) return;
  FRegExprDateEditMask = AValue;
  NotifyListeners();
}

void TcxFormatController::SetRegExprDateTimeEditMask(const String& AValue) {
  FAssignedRegExprDateTimeEditMask = true;
  if (FRegExprDateTimeEditMask == AValue) return;
  FRegExprDateTimeEditMask = AValue;
  NotifyListeners();
}

// Changes only the standard mask; DateEditMask goes on returning the computed one.
void TcxFormatController::SetStandardDateEditMask(const String& AValue) {
  FAssignedStandardDateEditMask = true;
  if (FStandardDateEditMask == AValue) return;
  FStandardDateEditMask = AValue;
  NotifyListeners();
}

void TcxFormatController::SetStandardDateTimeEditMask(const String& AValue) {
  FAssignedStandardDateTimeEditMask = true;
  if (FStandardDateTimeEditMask == AValue) return;
  FStandardDateTimeEditMask = AValue;
  NotifyListeners();
}

// Switches the source of GetLongTimeFormat, on which the time and date-time masks depend, hence
// the full recompute.
void TcxFormatController::SetUseCorvexDateTimeFormats(bool AValue) {
  if (FUseCorvexDateTimeFormats == AValue) return;
  FUseCorvexDateTimeFormats = AValue;
  FormatChanged();
}

TcxFormatController* cxFormatController() {
  // The repository the controller listens to is made first, so that it is
  // freed after the controller when the program ends.
  dxResourceStringsRepository();
  std::unique_ptr<TcxFormatController>& slot = controllerSlot();
  if (!slot) slot = std::make_unique<TcxFormatController>();
  return slot.get();
}

bool cxFormatControllerAssigned() { return controllerSlot() != nullptr; }

// Listeners, assigned formats and the update lock go with the controller, and pointers to it end
// here; the next one starts from the defaults.
void cxFormatsUnitStop() { controllerSlot().reset(); }

// ---------------------------------------------------------------------------
// TdxFormatSettings

TdxFormatSettings::TdxFormatSettings() : rtl::TFormatSettings(rtl::FormatSettings()) {}

TdxFormatSettings::TdxFormatSettings(const rtl::TFormatSettings& ASource)
    : rtl::TFormatSettings(ASource) {}

// Assigns in place, so pointers handed out by dxFormatSettings stay valid and see the new values.
void TdxFormatSettings::Refresh() {
  static_cast<rtl::TFormatSettings&>(*this) = rtl::FormatSettings();
}

TdxFormatSettings* dxFormatSettings() {
  // Called for its effect: making the controller refreshes the copy. The returned object is a
  // separate static that outlives cxFormatsUnitStop.
  cxFormatController();
  return &formatSettingsCopy();
}

}  // namespace core
