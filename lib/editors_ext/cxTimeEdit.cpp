/*
 * Turns a time of day into masked text and back, and steps it by parts. The properties class picks
 * the display format and edit mask from the time format, the 12 or 24-hour choice and the locale.
 * The control asks it which part lies under the caret, so typed characters, pastes and spin steps
 * are judged by hour, minute, second or suffix. Stored values are a date plus a fraction of a day,
 * while spinning counts whole seconds. FSavedDate carries the date across edits and has to be set
 * before a time is read back from the text, because the text holds no date.
 */
#include "lib/editors_ext/cxTimeEdit.h"

#include <algorithm>
#include <cmath>

#include "lib/core/cxFormats.h"
#include "lib/editors/cxEditConsts.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/ustring.h"

namespace editors_ext {

using rtl::Char;
using rtl::TDateTime;

namespace {

// The settings in force; where they name no halves of the day (a 24-hour
// convention such as pt-BR), a copy that names them AM and PM, as the times
// read them anyway: a 12-hour editor needs a suffix to tell 08:05 from 20:05.
// Every conversion of a time asks for them: the copy is made again only
// when the settings in force differ from those it was made from.
bool sameFormats(const rtl::TFormatSettings& A, const rtl::TFormatSettings& B) {
  // Eras are compared member by member. The four-iterator std::equal below also reports lists of
  // different length as different.
  const auto eras = [](const rtl::TEraInfo& X, const rtl::TEraInfo& Y) {
    return X.EraName == Y.EraName && X.EraOffset == Y.EraOffset && X.EraStart == Y.EraStart && X.EraEnd == Y.EraEnd;
  };
  // A setting left out of this comparison could change without timeFormats() noticing, and its
  // copy would then go on serving the old one.
  return A.DecimalSeparator == B.DecimalSeparator && A.ThousandSeparator == B.ThousandSeparator &&
         A.DateSeparator == B.DateSeparator && A.TimeSeparator == B.TimeSeparator &&
         A.ListSeparator == B.ListSeparator && A.CurrencyString == B.CurrencyString &&
         A.CurrencyFormat == B.CurrencyFormat && A.NegCurrFormat == B.NegCurrFormat &&
         A.CurrencyDecimals == B.CurrencyDecimals && A.ShortDateFormat == B.ShortDateFormat &&
         A.LongDateFormat == B.LongDateFormat && A.TimeAMString == B.TimeAMString &&
         A.TimePMString == B.TimePMString && A.ShortTimeFormat == B.ShortTimeFormat &&
         A.LongTimeFormat == B.LongTimeFormat && A.ShortMonthNames == B.ShortMonthNames &&
         A.LongMonthNames == B.LongMonthNames && A.ShortDayNames == B.ShortDayNames &&
         A.LongDayNames == B.LongDayNames && A.TwoDigitYearCenturyWindow == B.TwoDigitYearCenturyWindow &&
         std::equal(A.EraInfo.begin(), A.EraInfo.end(), B.EraInfo.begin(), B.EraInfo.end(), eras);
}

// Returns either the live settings or this thread's filled-in copy. The reference to the copy
// stays valid, but its content is overwritten when a later call on the same thread finds other
// settings in force, so take it afresh rather than keep it.
const rtl::TFormatSettings& timeFormats() {
  const rtl::TFormatSettings& settings = *core::dxFormatSettings();
  if (!settings.TimeAMString.empty() && !settings.TimePMString.empty()) return settings;
  // Being per thread, the copy can be rewritten without a lock, and a reference held in one thread
  // is not changed by a call in another.
  static thread_local rtl::TFormatSettings from, named;
  static thread_local bool made = false;
  if (!made || !sameFormats(from, settings)) {
    made = true;
    from = settings;
    named = settings;
    // Each name is filled in on its own: a locale that names just one half of the day keeps that
    // name.
    if (named.TimeAMString.empty()) named.TimeAMString = u"AM";
    if (named.TimePMString.empty()) named.TimePMString = u"PM";
  }
  return named;
}

// One row per time format. The 24-hour mask also supplies the digit part of the 12-hour mask, so
// its leading digits and separators must line up with both formats.
struct TimeFormatRow {
  const char16_t* Format12;
  const char16_t* Mask12;
  const char16_t* Format24;
  const char16_t* Mask24;
};
// Indexed by the integer value of TcxTimeEditTimeFormat, so the rows must stay in the order of its
// enumerators. Here "nn" stands for minutes; in the masks the fields after the semicolons say that
// literals are kept and that a blank is the digit 0.
constexpr TimeFormatRow cxTimeEditFormats[] = {
    {u"hh:nn:ss ampm", u"00:00:00 LL;1;0", u"hh:nn:ss", u"00:00:00;1;0"},
    {u"hh:nn ampm", u"00:00 LL;1;0", u"hh:nn", u"00:00;1;0"},
    {u"hh ampm", u"00 LL;1;0", u"hh", u"00;1;0"},
};

// The suffix part of the 12-hour masks as the locale writes noon: one "c"
// per character, a blank kept, trailing blanks dropped.
String suffixPattern() {
  // The value 1.5 is noon, so the text ends in the PM name and its length sets the length of the
  // pattern.
  const String noon = rtl::FormatDateTime(u"hh:mm:ss AMPM", 1.5, timeFormats());
  String pattern;
  // "hh:mm:ss" fills indexes 0 to 7, so the suffix begins at 8 with its blank. For "12:00:00 PM"
  // the pattern is a blank and "cc".
  for (size_t i = 8; i < noon.size(); ++i) pattern.push_back(noon[i] == u' ' ? u' ' : u'c');
  while (!pattern.empty() && pattern.back() == u' ') pattern.pop_back();
  return pattern;
}

String trimmed(const String& AText) { return rtl::Trim(AText); }

// Compares without regard to case through the locale's upper-casing, so accented or non-Latin
// suffix letters match as well.
bool upperEquals(Char A, Char B) {
  return rtl::AnsiUpperCase(String(1, A)) == rtl::AnsiUpperCase(String(1, B));
}

// Reads two characters as a number without failing: a position past the end or a character that is
// no digit counts as 0. Thus empty text gives 0, and "1" followed by a blank gives 10.
int digitsAt(const String& AText, size_t AIndex) {
  int value = 0;
  for (size_t i = AIndex; i < AIndex + 2; ++i) {
    const Char c = i < AText.size() ? AText[i] : u'0';
    value = value * 10 + (c >= u'0' && c <= u'9' ? c - u'0' : 0);
  }
  return value;
}

// The second attempt accepts text that carries a date too, so AValue may have a whole-day part.
// Callers that want just the time or just the date take TimeOf or DateOf of it.
bool readTime(const String& AText, TDateTime& AValue) {
  return rtl::TryStrToTime(AText, AValue, timeFormats()) || rtl::TryStrToDateTime(AText, AValue, timeFormats());
}

// Zero counts as positive, so with no saved date a time stays a positive fraction.
double signOf(double X) { return X < 0 ? -1.0 : 1.0; }

// The zone's text with one character changed, the rest as it stands.
void writeZone(String& AText, int AIndex, const String& AZoneText) {
  // Overwrites in place and never lengthens the text: characters that would fall past its end are
  // dropped.
  for (size_t i = 0; i < AZoneText.size(); ++i) {
    const size_t at = size_t(AIndex) + i;
    if (at < AText.size()) AText[at] = AZoneText[i];
  }
}

// Tries the digit in its place and accepts it if the two-digit part stays in range. Otherwise the
// part is corrected or the digit refused. On true, a non-zero AChar is still to be written by the
// caller, while 0 means the part has been rewritten here and the caret set. A refusal leaves the
// text and caret as they were.
bool checkTimeValueItem(String& AText, int& ACaret, Char& AChar, int AIndex, const TcxTimeEditZoneInfo& AZone) {
  if (AChar < u'0' || AChar > u'9') return false;
  const int start = AZone.Start - 1;
  if (start < 0 || start + 2 > int(AText.size()) || AIndex < start || AIndex > start + 1) return false;
  String zone = AText.substr(size_t(start), 2);
  const int offset = AIndex - start;
  zone[size_t(offset)] = AChar;
  const int value = (zone[0] - u'0') * 10 + (zone[1] - u'0');
  int low = 0, high = 59;
  // Only hours depend on the convention: 0 to 23, or 1 to 12 with a suffix. Minutes and seconds
  // keep 0 to 59.
  if (AZone.Kind == TcxTimeEditZoneKind::tzHour) {
    low = AZone.Use24HourFormat ? 0 : 1;
    high = AZone.Use24HourFormat ? 23 : 12;
  }
  if (value >= low && value <= high) return true;
  // A first digit that makes the part impossible still starts a new number, and the second digit
  // is changed to fit.
  if (offset == 0) {
    if (AChar == u'0') {
      // Reached when the hour would become 00 on a 12-hour clock: typing 0 over the 1 of "10"
      // moves that 1 to the second place and gives "01".
      writeZone(AText, start, String{u'0', AText[size_t(AIndex)]});
    } else if (AChar - u'0' > high / 10) {
      // No valid number starts with this digit, so it becomes the units: with hours up to 23, high
      // / 10 is 2, and typing 3 over "12" gives "03".
      writeZone(AText, start, String{u'0', AChar});
    } else {
      // The digit is a possible ten but the old units do not fit it: typing 2 over the 1 of "15"
      // would give 25, so the hour becomes "20".
      writeZone(AText, start, String{AChar, u'0'});
    }
    // The caret goes to the second digit, so the next digit typed completes the part.
    ACaret = start + 1;
    AChar = 0;
    return true;
  }
  // On the second place a 0 is out of range only as hour 00 of a 12-hour clock, and clearing the
  // tens would not help.
  if (AChar == u'0') return false;
  // The tens give way to the digit just typed: 5 typed over the 2 of "12" makes 15, too much for a
  // 12-hour clock, so the tens become 0. AChar is kept and the caller writes it, giving "05".
  AText[size_t(start)] = u'0';
  return true;
}

// Splits the suffix at the first character in which the two names differ. Before it the shared
// letter is required, on it the typed letter chooses the half of the day, and after it just the
// letter already standing there is taken. With AM and PM the split is at 0, so "a" or "p" decides
// and "m" merely confirms.
bool checkTimeSuffix(String& AText, int& ACaret, Char& AChar, int AIndex, const TcxTimeEditZoneInfo& AZone) {
  String am, pm;
  switch (AZone.TimeSuffixKind) {
    case TcxTimeSuffixKind::tskAP: am = u"A", pm = u"P"; break;
    case TcxTimeSuffixKind::tskAMPM: am = u"AM", pm = u"PM"; break;
    case TcxTimeSuffixKind::tskAMPMString: am = timeFormats().TimeAMString, pm = timeFormats().TimePMString; break;
  }
  const int start = AZone.Start - 1;
  const int offset = AIndex - start;
  if (start < 0 || offset < 0 || AIndex >= int(AText.size())) return false;
  // d is the length of the common start, compared without case. Names such as "XA" and "XP" would
  // give 1, and the second letter would then decide.
  size_t d = 0;
  while (d < am.size() && d < pm.size() && upperEquals(am[d], pm[d])) ++d;
  if (size_t(offset) < d) {
    if (!upperEquals(AChar, am[size_t(offset)])) return false;
    // The typed letter is replaced by the name's own, so "a" typed for a shared "A" enters the
    // text in the locale's case.
    AChar = am[size_t(offset)];
    return true;
  }
  if (size_t(offset) > d) {
    // The suffix keeps its own letters: "p.M." is no PM string.
    if (!upperEquals(AChar, AText[size_t(AIndex)])) return false;
    AChar = AText[size_t(AIndex)];
    return true;
  }
  const String* chosen = nullptr;
  if (d < am.size() && upperEquals(AChar, am[d]))
    chosen = &am;
  else if (d < pm.size() && upperEquals(AChar, pm[d]))
    chosen = &pm;
  if (!chosen) return false;
  // The whole name is written at once: "p" typed at index 9 of "10:00:00 AM" gives "10:00:00 PM".
  // The caret goes to 11, behind the name, and AChar is used up.
  writeZone(AText, start, *chosen);
  ACaret = std::min<int>(start + int(chosen->size()), int(AText.size()));
  AChar = 0;
  return true;
}

// A number that is no moment (not a number, infinite) is held as no time.
bool isNoTimeNumber(const Variant& AValue) {
  // The type test comes first, so AsDouble is asked only of dates and numbers and not of strings
  // or nulls.
  return (rtl::VarType(AValue) == rtl::varDate || rtl::VarIsNumeric(AValue)) &&
         !std::isfinite(AValue.AsDouble(timeFormats()));
}

}  // namespace

// AFormat is used as a row number without a range check, so it must be one of the declared
// enumerators.
String cxTimeEditFormat(TcxTimeEditTimeFormat AFormat, bool AUse24HourFormat) {
  const TimeFormatRow& row = cxTimeEditFormats[int(AFormat)];
  return AUse24HourFormat ? row.Format24 : row.Format12;
}

// For a 12-hour clock the digits of the 24-hour mask are joined to the locale's suffix pattern.
// With tfHourMin and the name PM this gives "00:00 cc;1;0". The pattern fixes just the number of
// places; which letters fit there is decided by checkTimeSuffix.
String cxTimeEditMask(TcxTimeEditTimeFormat AFormat, bool AUse24HourFormat) {
  const TimeFormatRow& row = cxTimeEditFormats[int(AFormat)];
  if (AUse24HourFormat) return row.Mask24;
  // Lengths of "00:00:00", "00:00" and "00", in the order of the enumerators. The same numbers
  // appear elsewhere as 8 - 3 * format.
  static constexpr size_t kDigits[] = {8, 5, 2};
  return String(row.Mask24).substr(0, kDigits[int(AFormat)]) + suffixPattern() + u";1;0";
}

// The names stand in the order of the enumerators and have to be kept in step with them.
const rtl::EnumInfo& cxTimeEditTimeFormatNames() {
  static const rtl::EnumInfo info{u"TcxTimeEditTimeFormat", {u"tfHourMinSec", u"tfHourMin", u"tfHour"}};
  return info;
}

// Turns the 1-based position into an index, refuses one outside the text, and hands over to the
// digit or the suffix check according to the part's kind.
bool IsCharValidForTimeEdit(String& AText, int& ACaret, Char& AChar, int APosition,
                            const TcxTimeEditZoneInfo& AZone) {
  const int index = APosition - 1;
  if (index < 0 || index >= int(AText.size())) return false;
  if (AZone.Kind == TcxTimeEditZoneKind::tzTimeSuffix) return checkTimeSuffix(AText, ACaret, AChar, index, AZone);
  return checkTimeValueItem(AText, ACaret, AChar, index, AZone);
}

// Runs the check on copies of the text and caret, then writes back what changed. A refused
// character changes neither copy, so the editor is left alone.
bool IsCharValidForTimeEdit(editors::TcxCustomMaskEdit* AEdit, Char& AChar, int APosition,
                            const TcxTimeEditZoneInfo& AZone) {
  editors::IcxInnerTextEdit* inner = AEdit->InnerTextEdit();
  if (!inner) return false;
  String text = rtl::VarToStr(inner->GetEditValue());
  const String before = text;
  int caret = AEdit->SelStart();
  const int caretBefore = caret;
  const bool result = IsCharValidForTimeEdit(text, caret, AChar, APosition, AZone);
  // The mask writes an accepted character into the text it read before the
  // check: when the zone changed too, the character is placed here.
  if (result && AChar != 0 && text != before && APosition - 1 < int(text.size())) {
    // Example: 5 typed over the 2 of "12:30" on a 12-hour clock. The check has made the text
    // "02:30", this line makes it "05:30", and the loop moves the caret from 2 past the separator
    // to 3.
    text[size_t(APosition - 1)] = AChar;
    caret = APosition;
    while (caret < int(text.size()) && (text[size_t(caret)] == timeFormats().TimeSeparator || text[size_t(caret)] == u' '))
      ++caret;
    // The character is already in the text, so it is marked as used up and must not be written a
    // second time.
    AChar = 0;
  }
  if (text != before) inner->SetEditValue(Variant(text));
  // Set after the text, since the caret index refers to the new text. One character is selected
  // unless the caret is at the end, so the next one typed replaces it.
  if (caret != caretBefore || text != before) AEdit->SetSelection(caret, caret < int(text.size()) ? 1 : 0);
  return result;
}

// ---- properties ------------------------------------------------------------------------------

TcxCustomTimeEditProperties::TcxCustomTimeEditProperties(rtl::TPersistent* AOwner)
    : TcxCustomSpinEditProperties(AOwner) {}

// The range and step are set up inside one update, and the mask is built last from the default
// time format.
void TcxCustomTimeEditProperties::AfterConstruction() {
  TcxCustomSpinEditProperties::AfterConstruction();
  BeginUpdate();
  rtl::ScopeExit done([&] { EndUpdate(false); });
  SetValueType(TcxSpinEditValueType::vtFloat);
  SetIgnoreMaskBlank(true);
  SetIncrement(1);
  SetMinValue(0);
  // The spin value is counted in seconds of the day: 23 * 3600 + 59 * 60 + 59 is 86399, the last
  // second before midnight.
  SetMaxValue(86399);
  SetAlwaysShowBlanksAndLiterals(true);
  UpdateEditMask();
}

void TcxCustomTimeEditProperties::UpdateEditMask() { SetEditMask(cxTimeEditMask(FTimeFormat, FUse24HourFormat)); }

bool TcxCustomTimeEditProperties::IsEditMaskCurrent() {
  return EditMask() == cxTimeEditMask(FTimeFormat, FUse24HourFormat);
}

// The suffix part of a 12-hour mask is made from the locale's names, so new settings can change
// the mask's length. The update scope joins the base's changes and the new mask into one update.
void TcxCustomTimeEditProperties::FormatChanged() {
  rtl::UpdateScope done(*this);
  TcxCustomSpinEditProperties::FormatChanged();
  UpdateEditMask();
}

// The mask is not rebuilt: the date appears only in the unfocused text, which is not typed through
// it.
void TcxCustomTimeEditProperties::SetShowDate(bool Value) {
  if (FShowDate == Value) return;
  FShowDate = Value;
  Changed();
}

// The mask is rebuilt before Changed(), so whoever hears of the change finds format and mask in
// agreement.
void TcxCustomTimeEditProperties::SetTimeFormat(TcxTimeEditTimeFormat Value) {
  if (FTimeFormat == Value) return;
  FTimeFormat = Value;
  UpdateEditMask();
  Changed();
}

// As with the time format, the mask must fit before the change is announced; switching to 12 hours
// adds the suffix places.
void TcxCustomTimeEditProperties::SetUse24HourFormat(bool Value) {
  if (FUse24HourFormat == Value) return;
  FUse24HourFormat = Value;
  UpdateEditMask();
  Changed();
}

void TcxCustomTimeEditProperties::SetUseTimeFormatWhenUnfocused(bool Value) {
  if (FUseTimeFormatWhenUnfocused == Value) return;
  FUseTimeFormatWhenUnfocused = Value;
  Changed();
}

// Properties of another kind supply just what the base class copies. The setters are used rather
// than the fields so that a changed format also rebuilds the mask, and the scope holds their
// notifications together.
void TcxCustomTimeEditProperties::DoAssign(editors::TcxCustomEditProperties* AProperties) {
  TcxCustomSpinEditProperties::DoAssign(AProperties);
  auto* source = dynamic_cast<TcxCustomTimeEditProperties*>(AProperties);
  if (!source) return;
  rtl::UpdateScope done(*this);
  SetAutoCorrectHours(source->FAutoCorrectHours);
  SetShowDate(source->FShowDate);
  SetTimeFormat(source->FTimeFormat);
  SetUse24HourFormat(source->FUse24HourFormat);
  SetUseTimeFormatWhenUnfocused(source->FUseTimeFormatWhenUnfocused);
}

// Positions are 1-based. Hour, minute and second start at 1, 4 and 7; the suffix starts at 10, 7
// or 4 as the format gets shorter, which counts on a single blank before it. The arithmetic also
// relies on the order of both enumerations.
int TcxCustomTimeEditProperties::GetTimePartPos(TcxTimeEditZoneKind AKind) {
  if (AKind == TcxTimeEditZoneKind::tzTimeSuffix) return 10 - 3 * int(FTimeFormat);
  return 3 * int(AKind) + 1;
}

// Positions past the text are brought back to its end. A position on a separator belongs to the
// part after it: in "HH:NN:SS" position 3 is the colon and yields minutes. At the end of a 24-hour
// text the last part is meant.
TcxTimeEditZoneKind TcxCustomTimeEditProperties::GetEditingPlace(int APosition) {
  if (MaxLength() > 0) APosition = std::min(APosition, MaxLength());
  // The digits end at 8, 5 or 2, so with tfHourMin position 6, the blank, already counts as the
  // suffix.
  if (!FUse24HourFormat && APosition > 8 - 3 * int(FTimeFormat)) return TcxTimeEditZoneKind::tzTimeSuffix;
  const String format = rtl::AnsiUpperCase(TimeFormatString());
  int at = std::clamp(APosition, 1, int(format.size()));
  while (at <= int(format.size()) && format[size_t(at - 1)] != u'H' && format[size_t(at - 1)] != u'N' &&
         format[size_t(at - 1)] != u'S')
    ++at;
  if (at > int(format.size())) return TcxTimeEditZoneKind::tzSec;
  const Char c = format[size_t(at - 1)];
  if (c == u'H') return TcxTimeEditZoneKind::tzHour;
  if (c == u'N') return TcxTimeEditZoneKind::tzMin;
  return TcxTimeEditZoneKind::tzSec;
}

// The kind must be found first, because start and length are looked up by it. Those two and the
// suffix kind come from virtual methods, so a descendant can lay out its parts differently.
void TcxCustomTimeEditProperties::GetTimeZoneInfo(int APosition, TcxTimeEditZoneInfo& AInfo) {
  AInfo.Kind = GetEditingPlace(APosition);
  AInfo.Start = GetTimePartPos(AInfo.Kind);
  AInfo.Length = GetTimePartLength(AInfo.Kind);
  AInfo.TimeSuffixKind = GetTimeSuffixKind();
  AInfo.Use24HourFormat = FUse24HourFormat;
}

editors::TcxCustomEditClass TcxCustomTimeEditProperties::GetContainerClass() {
  return editors::cxEditClassOf<TcxTimeEdit>();
}

editors::TcxEditDisplayFormatOptions TcxCustomTimeEditProperties::GetDisplayFormatOptions() {
  return {editors::TcxEditDisplayFormatOption::dfoSupports, editors::TcxEditDisplayFormatOption::dfoNoCurrencyValue};
}

// The mask kind is ignored: the time mode is used whichever kind is asked for.
editors::TcxMaskEditModeClass TcxCustomTimeEditProperties::GetModeClass(editors::TcxEditMaskKind) {
  return &TcxTimeEditMaskMode::New;
}

// Validates and also normalises: readable text is replaced by the time in the editor's own format,
// without its date, while unreadable text is left untouched. Pass a copy where the original is
// still needed.
bool TcxCustomTimeEditProperties::IsDisplayValueValid(Variant& DisplayValue, bool) {
  TDateTime value = 0;
  if (!readTime(rtl::VarToStr(DisplayValue), value)) return false;
  DisplayValue = Variant(rtl::TrimRight(rtl::FormatDateTime(TimeFormatString(), value, timeFormats())));
  return true;
}

// A string is checked as display text and may therefore be rewritten. Null and empty pass as "no
// time", and a number passes even if it is not finite; isNoTimeNumber sorts that out later.
bool TcxCustomTimeEditProperties::IsEditValueValid(Variant& AEditValue, bool AEditFocused) {
  if (rtl::VarIsStr(AEditValue)) return IsDisplayValueValid(AEditValue, AEditFocused);
  return rtl::VarIsNull(AEditValue) || rtl::VarIsEmpty(AEditValue) || rtl::VarType(AEditValue) == rtl::varDate ||
         rtl::VarIsNumeric(AEditValue);
}

// Time 0 in the current format: "00:00:00" on a 24-hour clock, "12:00:00 AM" on a 12-hour one with
// those names.
Variant TcxCustomTimeEditProperties::DefaultFocusedDisplayValue() {
  return Variant(trimmed(rtl::FormatDateTime(TimeFormatString(), 0, timeFormats())));
}

// Chooses a moment, then a format. Types that are neither date, number, string nor null raise a
// conversion error. No time shows as empty text without focus, but as time 0 with focus, so that
// the mask has digits to type over.
void TcxCustomTimeEditProperties::DoPrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                        bool AEditFocused) {
  const bool isDate = rtl::VarType(AEditValue) == rtl::varDate;
  if (!isDate && !rtl::VarIsNumeric(AEditValue) && !rtl::VarIsStr(AEditValue) && !rtl::VarIsNull(AEditValue) &&
      !rtl::VarIsEmpty(AEditValue))
    throw rtl::EConvertError(core::cxGetResourceString(&editors::cxSEditTimeConvertError));
  const rtl::TFormatSettings& fs = timeFormats();
  TDateTime value = 0;
  if (rtl::VarIsNull(AEditValue) || rtl::VarIsEmpty(AEditValue) || isNoTimeNumber(AEditValue)) {
    if (!AEditFocused) {
      ADisplayValue = Variant(String());
      return;
    }
  } else if (rtl::VarIsStr(AEditValue)) {
    // A string that cannot be read shows the current moment instead of raising an error.
    if (!readTime(rtl::VarToStr(AEditValue), value)) value = rtl::Now();
  } else {
    value = AEditValue.AsDouble(fs);
  }
  // With focus the text has to match the mask, so the editor's own format is used whatever the
  // setting says; the locale's long format is for unfocused display alone.
  const String timeFormat = AEditFocused || FUseTimeFormatWhenUnfocused ? TimeFormatString() : fs.LongTimeFormat;
  String dateFormat;
  // The date is left out while editing, since the mask has no places for it, and also when the
  // value has no whole-day part.
  if (!AEditFocused && FShowDate && value != 0 && rtl::DateOf(value) != 0) dateFormat = fs.ShortDateFormat;
  String text;
  try {
    text = rtl::FormatDateTime(dateFormat.empty() ? timeFormat : dateFormat + u" " + timeFormat, value, fs);
  } catch (const rtl::Exception&) {
    // A number the formatter cannot turn into a date falls back to the current moment, in the same
    // format.
    text = rtl::FormatDateTime(dateFormat.empty() ? timeFormat : dateFormat + u" " + timeFormat, rtl::Now(), fs);
  }
  ADisplayValue = Variant(trimmed(text));
}

// The text is not parsed here. A caller's own message is kept, the standard one fills an empty
// text, and DoValidate decides on AError.
void TcxCustomTimeEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                       editors::IcxEditValidationClient* AEdit) {
  if (AErrorText.empty()) AErrorText = core::cxGetResourceString(&editors::cxSEditTimeConvertError);
  bool userError = false;
  DoValidate(ADisplayValue, AErrorText, userError, AEdit, AError);
}

// The defaults given for the time properties repeat the initial values of the fields in the
// header. Change both together: if a value is left out of a stream for being the default, it comes
// back as whatever the field starts with.
void TcxTimeEditProperties::Published(rtl::PropTable<TcxTimeEditProperties>& p) {
  using P = TcxTimeEditProperties;
  editors::cxPublishTextEditProperties(p, true);
  p.Bool("AutoCorrectHours", &P::AutoCorrectHours, &P::SetAutoCorrectHours).Default(true);
  p.Bool("Circular", &P::Circular, &P::SetCircular).Default(false);
  p.Bool("ImmediatePost", &P::ImmediatePost, &P::SetImmediatePost).Default(false);
  p.Float("Increment", &P::Increment, &P::SetIncrement).Stored(&P::IsIncrementStored);
  p.Float("LargeIncrement", &P::LargeIncrement, &P::SetLargeIncrement).Stored(&P::IsLargeIncrementStored);
  p.Bool("ShowDate", &P::ShowDate, &P::SetShowDate).Default(false);
  p.Object("SpinButtons", &P::SpinButtons, &P::SetSpinButtons);
  p.Enum("TimeFormat", &P::TimeFormat, &P::SetTimeFormat, cxTimeEditTimeFormatNames())
      .Default(TcxTimeEditTimeFormat::tfHourMinSec);
  p.Bool("Use24HourFormat", &P::Use24HourFormat, &P::SetUse24HourFormat).Default(true);
  p.Bool("UseCtrlIncrement", &P::UseCtrlIncrement, &P::SetUseCtrlIncrement).Default(false);
  p.Bool("UseTimeFormatWhenUnfocused", &P::UseTimeFormatWhenUnfocused, &P::SetUseTimeFormatWhenUnfocused)
      .Default(true);
}

// ---- the mask mode ---------------------------------------------------------------------------

std::unique_ptr<editors::TcxMaskEditCustomMode> TcxTimeEditMaskMode::New(
    editors::TcxCustomMaskEdit* AEdit, editors::TcxCustomMaskEditProperties* AProperties) {
  return std::make_unique<TcxTimeEditMaskMode>(AEdit, AProperties);
}

// APos is 0-based, GetEditingPlace 1-based. In a 12-hour tfHourMin mask positions 0 to 4 give the
// digit 0, and from 5 on, the blank before the suffix included, there is no blank character.
char32_t TcxTimeEditMaskMode::GetBlank(int APos) {
  auto* properties = dynamic_cast<TcxCustomTimeEditProperties*>(GetProperties());
  if (properties && properties->GetEditingPlace(APos + 1) == TcxTimeEditZoneKind::tzTimeSuffix) return 0;
  return u'0';
}

bool TcxTimeEditMaskMode::ProcessSelText(const String& AText, String& AResultText, int& ANewCursorPos) {
  // Cleared on each call, so the flag tells of the latest paste alone.
  FSelTextRefused = false;
  if (!editors::TcxMaskEditStandardMode::ProcessSelText(AText, AResultText, ANewCursorPos)) return false;
  // A time's blank is the digit 0: a pasted character its position does not
  // take would leave a 0 there and move the digits after it, another time
  // than both the one shown and the one pasted; an impossible time (25:61)
  // is none either. As a typed character would be, such a paste is refused:
  // the beep, and the time stays.
  String laid = AResultText;
  // The checks get copies because IsDisplayValueValid rewrites its argument; the caller receives
  // the text as the base class laid it out.
  Variant shown(AResultText);
  auto* properties = dynamic_cast<TcxCustomTimeEditProperties*>(GetProperties());
  if (Mask()->IsFullValid(laid) && properties && properties->IsDisplayValueValid(shown, true)) return true;
  FSelTextRefused = true;
  BeepOnError();
  return false;
}

// ---- the control -----------------------------------------------------------------------------

void TcxCustomTimeEdit::SynchronizeDisplayValue() {
  // Properties made before the format controller now in force heard of no
  // change of the settings since: a 12-hour mask would keep the suffix of
  // the former names of the halves of the day (or none), and the AM/PM
  // shown could not be typed. They hear of the change now.
  TcxCustomTimeEditProperties* properties = ActiveProperties();
  // Nothing is touched while changes are locked. Once FormatChanged has rebuilt the mask this test
  // no longer holds, so the notification is not repeated at each synchronisation.
  if (!PropertiesChangeLocked() && !properties->ChangedLocked() && !properties->IsEditMaskCurrent())
    properties->FormatChanged();
  TcxCustomSpinEdit::SynchronizeDisplayValue();
}

// In a TDateTime before day 0 the fraction still counts forward from midnight, so it must take the
// sign of the date: 06:00 on day 45000 is 45000.25, and on day -2 it is -2.25. Adding 0.25 to -2
// would give -1.75, another day and time.
TDateTime TcxCustomTimeEdit::WithSavedDate(TDateTime ATime) const {
  return FSavedDate + signOf(FSavedDate) * std::fabs(ATime);
}

// With focus the time comes from the text shown, which may be ahead of the stored value; otherwise
// from the stored value. Unreadable text, null and non-finite numbers give 0.
TDateTime TcxCustomTimeEdit::Time() {
  Variant value;
  if (Focused())
    PrepareEditValue(GetDisplayValue(), value, true);
  else
    value = EditValue();
  TDateTime result = 0;
  if (rtl::VarIsStr(value)) {
    if (!readTime(rtl::VarToStr(value), result)) result = 0;
  } else if ((rtl::VarIsNumeric(value) || rtl::VarType(value) == rtl::varDate) && !isNoTimeNumber(value)) {
    result = value.AsDouble(timeFormats());
  }
  // A date before day 0 has a negative fraction: -2.25 gives 0.25, that is 06:00.
  return std::fabs(rtl::TimeOf(result));
}

// Only the time of AValue is used and the date in force stays: with a saved date of 45000, setting
// 3.5 stores 45000.5.
void TcxCustomTimeEdit::SetTime(TDateTime AValue) {
  SetEditValue(rtl::VarFromDateTime(WithSavedDate(rtl::TimeOf(AValue))));
}

// Reads the spin value, in seconds since midnight, from fixed columns of the text shown: hours at
// 0, minutes at 3, seconds at 6. Parts the format lacks count as 0.
Variant TcxCustomTimeEdit::GetValue() {
  TcxCustomTimeEditProperties* properties = ActiveProperties();
  const String text = rtl::VarToStr(GetDisplayValue());
  const bool twelve = !properties->Use24HourFormat();
  // The remainder turns hour 12 of a 12-hour clock into 0 before the half day is added: "12:30:00
  // AM" is 1800 seconds and "12:30:00 PM" is 1800 + 43200 = 45000.
  int seconds = digitsAt(text, 0) % (twelve ? 12 : 24) * 3600;
  if (properties->TimeFormat() != TcxTimeEditTimeFormat::tfHour) seconds += digitsAt(text, 3) * 60;
  if (properties->TimeFormat() == TcxTimeEditTimeFormat::tfHourMinSec) seconds += digitsAt(text, 6);
  const String& pmString = timeFormats().TimePMString;
  if (twelve && !pmString.empty() && rtl::AnsiUpperCase(rtl::TrimRight(text)).ends_with(rtl::AnsiUpperCase(pmString)))
    seconds += cxTimeEditHalfDayIncrement;
  return Variant(double(seconds));
}

// Converts seconds to a fraction of a day, 43200 becoming 0.5, and adds the saved date, so the
// base class formats a date value and not a plain number.
String TcxCustomTimeEdit::IncrementValueToStr(const Variant& AValue) {
  const double seconds = AValue.AsDouble(timeFormats());
  return TcxCustomSpinEdit::IncrementValueToStr(rtl::VarFromDateTime(WithSavedDate(seconds * 1000.0 / 86400000.0)));
}

// The counterpart of GetValue: takes seconds and stores them as a time on the saved date. A value
// that is not numeric is ignored.
void TcxCustomTimeEdit::DoSetValue(const Variant& AValue) {
  if (!rtl::VarIsNumeric(AValue)) return;
  SetTime(AValue.AsDouble(timeFormats()) * 1000.0 / 86400000.0);
}

// Scales the configured step to seconds of the part under the caret: a step of 5 on the minutes
// gives 300.
double TcxCustomTimeEdit::GetIncrement(TcxSpinEditButton AButton) {
  TcxCustomTimeEditProperties* properties = ActiveProperties();
  switch (properties->GetEditingPlace(SelStart() + 1)) {
    case TcxTimeEditZoneKind::tzHour: return properties->GetIncrement(AButton) * cxTimeEditOneHourIncrement;
    case TcxTimeEditZoneKind::tzMin: return properties->GetIncrement(AButton) * cxTimeEditOneMinIncrement;
    case TcxTimeEditZoneKind::tzSec: return properties->GetIncrement(AButton) * cxTimeEditOneSecIncrement;
    case TcxTimeEditZoneKind::tzTimeSuffix: break;
  }
  // On the suffix the step is half a day, whatever the button or the configured increment. Its
  // sign follows the current half: 10:00 PM is 79200 and gives -43200, 10:00 AM is 36000 and gives
  // 43200.
  return GetValue().AsDouble(timeFormats()) >= cxTimeEditHalfDayIncrement ? -cxTimeEditHalfDayIncrement
                                                                          : cxTimeEditHalfDayIncrement;
}

bool TcxCustomTimeEdit::Increment(TcxSpinEditButton AButton) {
  TcxCustomTimeEditProperties* properties = ActiveProperties();
  const int caret = SelStart();
  // Read before the base class steps the value, because the new text may move the caret.
  const TcxTimeEditZoneKind place = properties->GetEditingPlace(caret + 1);
  const bool result = TcxCustomSpinEdit::Increment(AButton);
  if (!Focused()) return result;
  const String text = rtl::VarToStr(GetDisplayValue());
  switch (place) {
    case TcxTimeEditZoneKind::tzTimeSuffix: {
      // Starts behind the digits and skips the blank: in "10:00:00 PM" it goes from 8 to 9, and
      // the two letters are selected.
      int start = 8 - 3 * int(properties->TimeFormat());
      while (start < int(text.size()) && text[size_t(start)] == u' ') ++start;
      SetSelection(start, std::max(0, int(rtl::TrimRight(text).size()) - start));
      break;
    }
    // The units digit of the part is selected again, at 0-based index 1, 4 or 7. The next step
    // then finds the same part under the caret.
    case TcxTimeEditZoneKind::tzHour: SetSelection(1, 1); break;
    case TcxTimeEditZoneKind::tzMin: SetSelection(4, 1); break;
    case TcxTimeEditZoneKind::tzSec: SetSelection(7, 1); break;
  }
  return result;
}

// Rebuilds a parsable time from the text shown and puts it on the saved date. For 12 hours the
// digits are cut off and joined to a full AM or PM name; text without the AM name is read as PM.
// Unreadable text gives time 0 on the saved date.
void TcxCustomTimeEdit::PrepareEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  TcxCustomTimeEditProperties* properties = ActiveProperties();
  const rtl::TFormatSettings& fs = timeFormats();
  String text = rtl::VarToStr(ADisplayValue);
  const bool twelve = !properties->Use24HourFormat();
  if (twelve) {
    // The digit part is 8, 5 or 2 characters long; the rest is searched for the AM name without
    // regard to case.
    const size_t digits = size_t(8 - 3 * int(properties->TimeFormat()));
    const String rest = text.size() > digits ? text.substr(digits) : String();
    text = text.substr(0, std::min(digits, text.size()));
    // An hour alone is given minutes before parsing: "08 AM" is cut to "08", becomes "08:00" and
    // is read as "08:00 AM".
    if (text.size() == 2) text += String(1, fs.TimeSeparator) + u"00";
    const bool am = !fs.TimeAMString.empty() &&
                    rtl::AnsiUpperCase(rest).find(rtl::AnsiUpperCase(fs.TimeAMString)) != String::npos;
    text += u" " + (am ? fs.TimeAMString : fs.TimePMString);
  } else if (text.size() == 2) {
    text += String(1, fs.TimeSeparator) + u"00";
  }
  TDateTime time = 0;
  if (text.empty() || !readTime(rtl::Trim(text), time)) time = 0;
  AEditValue = rtl::VarFromDateTime(WithSavedDate(rtl::TimeOf(time)));
}

Variant TcxCustomTimeEdit::InternalGetEditingValue() {
  Variant value;
  PrepareEditValue(GetDisplayValue(), value, true);
  return value;
}

// Takes the date out of the new value before the base class handles it, since any time read back
// from the text from then on is joined to FSavedDate. The value 45000.25 saves 45000; null,
// invalid and non-finite values save 0.
void TcxCustomTimeEdit::InternalSetEditValue(const Variant& Value, bool AValidateEditValue) {
  // Validation works on a copy: it may rewrite a string as bare time text, and the date read below
  // would then be lost.
  Variant value = Value;
  const bool valid = !AValidateEditValue || ActiveProperties()->IsEditValueValid(value, Focused());
  if (!valid || rtl::VarIsNull(Value) || rtl::VarIsEmpty(Value) || isNoTimeNumber(Value)) {
    FSavedDate = 0;
  } else if (rtl::VarIsStr(Value)) {
    TDateTime date = 0;
    FSavedDate = readTime(rtl::VarToStr(Value), date) ? rtl::DateOf(date) : 0;
  } else {
    FSavedDate = rtl::DateOf(Value.AsDouble(timeFormats()));
  }
  TcxCustomSpinEdit::InternalSetEditValue(Value, AValidateEditValue);
}

// Calls the mask editor's version directly and passes over the one of TcxCustomSpinEdit.
void TcxCustomTimeEdit::InternalStoreEditValue(const Variant& Value) {
  // The seconds the spin editor keeps are read from the text here.
  editors::TcxCustomMaskEdit::InternalStoreEditValue(Value);
}

// Empty text in a 12-hour editor goes to the plain text editor's version, past the spin editor's.
// Other text, and empty text on a 24-hour clock, takes the usual way.
void TcxCustomTimeEdit::InternalSetDisplayValue(const Variant& Value) {
  if (!ActiveProperties()->Use24HourFormat() && rtl::VarToStr(Value).empty()) {
    editors::TcxCustomTextEdit::InternalSetDisplayValue(Value);
    return;
  }
  TcxCustomSpinEdit::InternalSetDisplayValue(Value);
}

void TcxCustomTimeEdit::PropertiesChanged(editors::TcxCustomEditProperties* AProperties) {
  // A typed time, laid into another format's mask position by position,
  // would be another time ("12:00:00 AM" as "12:00 :0", read as noon): the
  // time it shows is read first and shown in the new format.
  TDateTime typed = 0;
  // Has to run before the base call: the mode still holds the old mask here, and the text still
  // shows the typed time. The parse comes last, so it is tried only when a modified, focused
  // editor really gets another mask.
  const bool reshow = !PropertiesChangeLocked() && Focused() && ModifiedAfterEnter() && Mode() &&
                      Mode()->EditMask() != ActiveProperties()->EditMask() &&
                      readTime(rtl::Trim(rtl::VarToStr(GetDisplayValue())), typed);
  if (!PropertiesChangeLocked()) {
    if (!Focused()) DataBinding()->UpdateDisplayValue();
    SetSelection(int(rtl::VarToStr(GetDisplayValue()).size()), 0);
  }
  TcxCustomSpinEdit::PropertiesChanged(AProperties);
  if (reshow) {
    Variant display;
    // Passing true for focus asks for the format that fits the new mask, without a date.
    ActiveProperties()->PrepareDisplayValue(rtl::VarFromDateTime(rtl::TimeOf(typed)), display, true);
    SetInternalDisplayValue(display);
    SetSelection(int(rtl::VarToStr(GetDisplayValue()).size()), 0);
  }
}

// The part is looked up anew for each character, with the 0-based position made 1-based. The check
// may itself change the editor's text and caret.
bool TcxCustomTimeEdit::IsCharValidForPos(Char& AChar, int APos) {
  TcxTimeEditZoneInfo zone;
  ActiveProperties()->GetTimeZoneInfo(APos + 1, zone);
  return IsCharValidForTimeEdit(this, AChar, APos + 1, zone);
}

void TcxTimeEdit::Published(rtl::PropTable<TcxTimeEdit>& p) {
  using E = TcxTimeEdit;
  p.Object("Properties", &E::Properties, &E::SetProperties);
}

// ---- filter helper and unit ------------------------------------------------------------------

const TcxFilterTimeEditHelper* TcxFilterTimeEditHelper::Instance() {
  // One shared object that lives until the program ends; registering and unregistering must name
  // the same pointer.
  static const TcxFilterTimeEditHelper instance;
  return &instance;
}

editors::TcxCustomEditClass TcxFilterTimeEditHelper::GetFilterEditClass() const {
  return editors::cxEditClassOf<TcxTimeEdit>();
}

// The time is set after the base class has done its own setup; an editor of another kind is left
// as that made it.
void TcxFilterTimeEditHelper::InitializeEdit(editors::TcxCustomEdit* AEdit,
                                             editors::TcxCustomEditProperties* AEditProperties) const {
  TcxFilterSpinEditHelper::InitializeEdit(AEdit, AEditProperties);
  if (auto* edit = dynamic_cast<TcxCustomTimeEdit*>(AEdit)) edit->SetTime(0);
}

// Announces the editor to the registries of properties, containers, streamable classes and filter
// editors. cxTimeEditUnitStop must later be given the same class keys.
void cxTimeEditUnitStart() {
  editors::GetRegisteredEditProperties()->Register(&TcxTimeEditProperties::classInfo(),
                                                   core::cxGetResourceString(&editors::scxSEditRepositoryTimeItem));
  editors::RegisterEditContainerClass(&TcxCustomTimeEditProperties::classInfo(), editors::cxEditClassOf<TcxTimeEdit>());
  rtl::RegisterClasses({&TcxEditRepositoryTimeItem::classInfo(), &TcxTimeEdit::classInfo(),
                        &TcxTimeEditProperties::classInfo()});
  editors::FilterEditsController()->Register(&TcxTimeEditProperties::classInfo(), TcxFilterTimeEditHelper::Instance());
}

// Withdraws the filter helper first, then the container and the properties, the reverse of the
// order in which they were registered.
void cxTimeEditUnitStop() {
  editors::FilterEditsController()->Unregister(&TcxTimeEditProperties::classInfo(),
                                               TcxFilterTimeEditHelper::Instance());
  editors::UnregisterEditContainerClass(&TcxCustomTimeEditProperties::classInfo());
  editors::GetRegisteredEditProperties()->Unregister(&TcxTimeEditProperties::classInfo());
}

}  // namespace editors_ext
