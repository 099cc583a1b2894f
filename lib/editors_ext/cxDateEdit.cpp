/*
 * Turns typed text into dates and dates into text, and lets a date be picked from a drop-down
 * calendar. The properties hold the rules: they derive the edit mask from the format, calendar
 * kind and input kind, convert both ways and validate. The editor stores a date variant or Null
 * and, for the date-only kind, keeps the value's time in FSavedTime to join it to a newly read
 * day. Its calendar is created at the first drop-down, set up from the properties at each opening,
 * and reports a pick through DateChange. The start and stop functions at the end register the
 * classes and the default repository item.
 */
#include "lib/editors_ext/cxDateEdit.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <typeinfo>

#include "lib/core/cxFormats.h"
#include "lib/core/cxSmartDate.h"
#include "lib/data/cxDataStorage.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditRepositoryItems.h"
#include "lib/editors/cxFilterControlUtils.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/ustring.h"

namespace editors_ext {

using rtl::Char;
using rtl::TDateTime;

namespace {

editors::TcxEditRepositoryItem* gDateDefaultItem = nullptr;  // owned by the default repository

core::TcxFormatController* formats() { return core::cxFormatController(); }

// Null and Empty both count as no value here, so callers need not tell an unassigned variant from
// a database null.
bool isSoftNull(const Variant& V) { return rtl::VarIsNull(V) || rtl::VarIsEmpty(V); }
bool isDateVariant(const Variant& V) { return rtl::VarType(V) == rtl::varDate; }

// The time of a day before 30 December 1899 counts backwards from its
// midnight, so it is subtracted; day 0 and later add it.
TDateTime joinDayAndTime(TDateTime ADay, TDateTime ATime) { return ADay < 0 ? ADay - ATime : ADay + ATime; }

// Callers check first that the variant is a date or a number. A text has to go through
// InternalPrepareEditValue or GetDateFromStr instead, which apply the formats and the error rule.
TDateTime variantToDate(const Variant& V) { return V.AsDouble(); }
// Trailing blanks cut in place (as TrimRight cuts them), without a copy.
void cutTrailingBlanks(String& AText) {
  while (!AText.empty() && AText.back() <= u' ') AText.pop_back();
}

}  // namespace

const rtl::EnumInfo& cxDateOnErrorNames() {
  static const rtl::EnumInfo info{u"TDateOnError", {u"deNoChange", u"deToday", u"deNull"}};
  return info;
}

const rtl::EnumInfo& cxInputKindNames() {
  static const rtl::EnumInfo info{u"TcxInputKind", {u"ikStandard", u"ikMask", u"ikRegExpr"}};
  return info;
}

namespace {

const rtl::EnumInfo& dateButtonNames() {
  static const rtl::EnumInfo info{u"TDateButton", {u"btnClear", u"btnNow", u"btnToday", u"btnOk", u"btnCancel"}};
  return info;
}

const rtl::EnumInfo& calendarKindNames() {
  static const rtl::EnumInfo info{u"TcxCalendarKind", {u"ckDate", u"ckDateTime"}};
  return info;
}

const rtl::EnumInfo& calendarViewNames() {
  static const rtl::EnumInfo info{u"TcxCalendarView", {u"cavDefault", u"cavClassic", u"cavModern", u"cavTouchUI"}};
  return info;
}

}  // namespace

// ---- assigned values ---------------------------------------------------------------------------

void TcxDateEditPropertiesValues::Assign(rtl::TPersistent* Source) {
  // Copies only the flags that say which properties were set explicitly; the values behind them
  // are copied by the properties' own DoAssign. A source of another class leaves the two flags
  // below as they are.
  editors::TcxTextEditPropertiesValues::Assign(Source);
  auto* source = dynamic_cast<TcxDateEditPropertiesValues*>(Source);
  if (!source) return;
  rtl::UpdateScope done(*this);
  SetDateButtons(source->FDateButtons);
  SetInputKind(source->FInputKind);
}

void TcxDateEditPropertiesValues::RestoreDefaults() {
  editors::TcxTextEditPropertiesValues::RestoreDefaults();
  SetDateButtons(false);
  SetInputKind(false);
}

// While this flag is false the properties ignore their stored buttons and work out a default from
// the kind and view, so clearing it is how a property is put back to its default.
void TcxDateEditPropertiesValues::SetDateButtons(bool Value) {
  if (FDateButtons == Value) return;
  FDateButtons = Value;
  Changed();
}

void TcxDateEditPropertiesValues::SetInputKind(bool Value) {
  if (FInputKind == Value) return;
  FInputKind = Value;
  Changed();
}

void TcxDateEditPropertiesValues::Published(rtl::PropTable<TcxDateEditPropertiesValues>& p) {
  using V = TcxDateEditPropertiesValues;
  p.Bool("DateButtons", &V::DateButtons, &V::SetDateButtons).Default(false);
  p.Bool("InputKind", &V::InputKind, &V::SetInputKind).Default(false);
  p.Bool("MaxDate", &V::MaxDate, &V::SetMaxDate).Stored(&V::IsMaxValueStored);
  p.Bool("MinDate", &V::MinDate, &V::SetMinDate).Stored(&V::IsMinValueStored);
}

// ---- properties ----------------------------------------------------------------------------------

TcxCustomDateEditProperties::TcxCustomDateEditProperties(rtl::TPersistent* AOwner)
    : editors::TcxCustomPopupEditProperties(AOwner) {}

// The mask is built here once because it depends on the kind and formats even when no property is
// ever set. The closing EndUpdate(false) goes with an object that has only just been made and has
// no change to report.
void TcxCustomDateEditProperties::AfterConstruction() {
  editors::TcxCustomPopupEditProperties::AfterConstruction();
  BeginUpdate();
  rtl::ScopeExit done([&] { EndUpdate(false); });
  SetCaseInsensitive(true);
  SetImmediateDropDownWhenKeyPressed(false);
  SetPopupSizeable(false);
  BuildEditMask();
}

// As in the other plain setters below, setting the value already held returns before Changed,
// which keeps a needless mask rebuild and redraw from following.
void TcxCustomDateEditProperties::SetAnimation(bool Value) {
  if (FAnimation == Value) return;
  FAnimation = Value;
  Changed();
}

void TcxCustomDateEditProperties::SetArrowsForYear(bool Value) {
  if (FArrowsForYear == Value) return;
  FArrowsForYear = Value;
  Changed();
}

TDateButtons TcxCustomDateEditProperties::DateButtons() {
  return AssignedValues()->DateButtons() ? FDateButtons : GetDefaultDateButtons();
}

void TcxCustomDateEditProperties::SetDateButtons(TDateButtons Value) {
  // Must be worked out before the field and the flag are overwritten. Equal buttons alone are not
  // enough: with the flag off and kind ckDateTime the buttons in force are btnClear and btnNow, so
  // assigning a stored {btnClear} is a real change and has to be reported.
  const bool same = AssignedValues()->DateButtons() && FDateButtons == Value;
  FDateButtons = Value;
  BeginUpdate();
  rtl::ScopeExit done([&] { EndUpdate(!same); });
  AssignedValues()->SetDateButtons(true);
}

void TcxCustomDateEditProperties::SetDateOnError(TDateOnError Value) {
  if (FDateOnError == Value) return;
  FDateOnError = Value;
  Changed();
}

// The kind in force, in order of precedence: a calendar that is not Gregorian rules out masks
// altogether, an assigned edit format with a mask already built means an expression, then comes
// the explicit choice, and last the default for the calendar kind. The stored FInputKind may
// therefore differ from what this returns.
TcxInputKind TcxCustomDateEditProperties::InputKind() {
  if (!formats()->LocalIsGregorianCalendar()) return TcxInputKind::ikStandard;
  if (AssignedValues()->EditFormat() && !EditMask().empty()) return TcxInputKind::ikRegExpr;
  return AssignedValues()->InputKind() ? FInputKind : GetDefaultInputKind();
}

void TcxCustomDateEditProperties::SetInputKind(TcxInputKind Value) {
  const bool same = AssignedValues()->InputKind() && FInputKind == Value;
  FInputKind = Value;
  BeginUpdate();
  rtl::ScopeExit done([&] { EndUpdate(!same); });
  AssignedValues()->SetInputKind(true);
}

// The kind reaches further than most settings: it selects the date or date-time mask, the default
// buttons and the default input kind, and decides whether the editor's saved time is used at all.
void TcxCustomDateEditProperties::SetKind(TcxCalendarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  Changed();
}

// Consulted only for ckDate. With ckDateTime the time is part of the edited text, so nothing has
// to be carried over from the former value.
void TcxCustomDateEditProperties::SetSaveTime(bool Value) {
  if (FSaveTime == Value) return;
  FSaveTime = Value;
  Changed();
}

void TcxCustomDateEditProperties::SetShowOnlyValidDates(bool Value) {
  if (FShowOnlyValidDates == Value) return;
  FShowOnlyValidDates = Value;
  Changed();
}

// Matters only for ckDate, since NeedShowTime settles ckDateTime before it looks at this field.
void TcxCustomDateEditProperties::SetShowTime(bool Value) {
  if (FShowTime == Value) return;
  FShowTime = Value;
  Changed();
}

void TcxCustomDateEditProperties::SetShowToday(bool Value) {
  if (FShowToday == Value) return;
  FShowToday = Value;
  Changed();
}

void TcxCustomDateEditProperties::SetView(TcxCalendarView Value) {
  if (FView == Value) return;
  FView = Value;
  Changed();
}

void TcxCustomDateEditProperties::SetWeekNumbers(bool Value) {
  if (FWeekNumbers == Value) return;
  FWeekNumbers = Value;
  Changed();
}

void TcxCustomDateEditProperties::SetYearsInMonthList(bool Value) {
  if (FYearsInMonthList == Value) return;
  FYearsInMonthList = Value;
  Changed();
}

// btnClear is in each result. ckDateTime adds btnNow whatever the view is; btnToday comes only
// with ckDate in the classic view, so ckDate with cavModern yields btnClear alone.
TDateButtons TcxCustomDateEditProperties::GetDefaultDateButtons() {
  TDateButtons result{TDateButton::btnClear};
  if (FKind == TcxCalendarKind::ckDateTime)
    result += TDateButtons{TDateButton::btnNow};
  else if (FView == TcxCalendarView::cavClassic)
    result += TDateButtons{TDateButton::btnToday};
  return result;
}

// The standard mask chosen for ckDateTime is also what GetTimeZoneInfo requires, so the handling
// of hours, minutes and seconds by position works there without any explicit input kind.
TcxInputKind TcxCustomDateEditProperties::GetDefaultInputKind() {
  return FKind == TcxCalendarKind::ckDate ? TcxInputKind::ikRegExpr : TcxInputKind::ikMask;
}

editors::TcxEditDisplayFormatOptions TcxCustomDateEditProperties::GetDisplayFormatOptions() {
  return {editors::TcxEditDisplayFormatOption::dfoSupports, editors::TcxEditDisplayFormatOption::dfoNoCurrencyValue};
}

// Only the standard mask needs a mode of its own, because its blanks differ by position: the time
// part is filled with zeros instead of spaces.
editors::TcxMaskEditModeClass TcxCustomDateEditProperties::GetModeClass(editors::TcxEditMaskKind AMaskKind) {
  if (AMaskKind == editors::TcxEditMaskKind::emkStandard) return &TcxDateEditMaskStandardMode::New;
  return editors::TcxCustomPopupEditProperties::GetModeClass(AMaskKind);
}

editors::TcxCustomEditPopupWindowClass TcxCustomDateEditProperties::GetPopupWindowClass() {
  return &editors::cxCreatePopupWindow<TcxDateEditPopupWindow>;
}

editors::TcxCustomEditClass TcxCustomDateEditProperties::GetContainerClass() {
  return editors::cxEditClassOf<TcxDateEdit>();
}

// A string is reported as not empty here, even a blank one. Whoever holds a text converts it with
// InternalPrepareEditValue first and asks about the result.
bool TcxCustomDateEditProperties::IsEditValueEmpty(const Variant& AEditValue) {
  if (isSoftNull(AEditValue)) return true;
  if (!isDateVariant(AEditValue) && !rtl::VarIsNumeric(AEditValue)) return false;
  return variantToDate(AEditValue) == core::NullDate;
}

bool TcxCustomDateEditProperties::IsValueFormattedByProperties() { return AssignedValues()->DisplayFormat(); }

// A date bound is set when it is not 0; two bounds count only in order.
bool TcxCustomDateEditProperties::IsValueBoundDefined(editors::TcxEditValueBound ABound) {
  const double minValue = MinValue(), maxValue = MaxValue();
  // Two bounds that are equal or reversed switch each other off. With both at 45000, maxValue >
  // minValue is false whichever bound is asked for, so neither limits the date.
  if (minValue != 0 && maxValue != 0) return maxValue > minValue;
  return (ABound == editors::TcxEditValueBound::evbMin ? minValue : maxValue) != 0;
}

// The same rule asked for the pair: true when at least one bound is in force. ValidateDisplayValue
// uses it to skip the bounds check altogether.
bool TcxCustomDateEditProperties::IsValueBoundsDefined() {
  const double minValue = MinValue(), maxValue = MaxValue();
  if (minValue != 0 && maxValue != 0) return maxValue > minValue;
  return minValue != 0 || maxValue != 0;
}

// The mask is rebuilt before the base class passes the change on, so that whoever reacts to it
// already finds the mask that belongs to the new settings. The inner update ends with false
// because the base call below does the reporting.
void TcxCustomDateEditProperties::DoChanged() {
  BeginUpdate();
  {
    rtl::ScopeExit done([&] { EndUpdate(false); });
    BuildEditMask();
  }
  editors::TcxCustomPopupEditProperties::DoChanged();
}

// Works out which mask the settings call for without storing it, so BuildEditMask and
// IsEditMaskCurrent share one rule. On false no mask applies: AMask is empty and AKind keeps what
// the caller put in.
bool TcxCustomDateEditProperties::GetDerivedEditMask(editors::TcxEditMaskKind& AKind, String& AMask) {
  const String editFormat = EditFormat();
  // The edit format is tested directly and not through InputKind, which answers ikRegExpr for a
  // format only once a mask is in place; the first build would otherwise miss it.
  if (!editFormat.empty()) {
    AKind = editors::TcxEditMaskKind::emkRegExprEx;
    AMask = formats()->RegExprCustomDateEditMask(editFormat);
    return true;
  }
  const bool dateTime = FKind == TcxCalendarKind::ckDateTime;
  switch (InputKind()) {
    case TcxInputKind::ikMask:
      AKind = editors::TcxEditMaskKind::emkStandard;
      AMask = dateTime ? formats()->StandardDateTimeEditMask() : formats()->StandardDateEditMask();
      return true;
    case TcxInputKind::ikRegExpr:
      AKind = editors::TcxEditMaskKind::emkRegExprEx;
      AMask = dateTime ? formats()->RegExprDateTimeEditMask() : formats()->RegExprDateEditMask();
      return true;
    case TcxInputKind::ikStandard: break;
  }
  AMask.clear();
  return false;
}

// Compares the mask held with the one the settings would give now, and changes nothing. Where no
// mask is derived (ikStandard) the answer is true, as there is nothing that could have gone stale.
bool TcxCustomDateEditProperties::IsEditMaskCurrent() {
  editors::TcxEditMaskKind kind = MaskKind();
  String mask;
  if (!GetDerivedEditMask(kind, mask)) return true;
  return kind == MaskKind() && mask == EditMask();
}

void TcxCustomDateEditProperties::BuildEditMask() {
  // InputKind, MaskKind and EditMask depend on each other, and a change made below can lead back
  // here through DoChanged. The flag ends such a second entry at once.
  if (FBuildingMask) return;
  FBuildingMask = true;
  rtl::ScopeExit done([&] { FBuildingMask = false; });
  // Scope exits run in reverse order, so the update lock is released while FBuildingMask is still
  // set, and a reaction to the release cannot start another build.
  LockUpdate(true);
  rtl::ScopeExit unlock([&] { LockUpdate(false); });
  editors::TcxEditMaskKind kind = MaskKind();
  String mask;
  // For ikStandard the mask kind stays as it was and only the mask is emptied by the next line.
  if (GetDerivedEditMask(kind, mask)) SetMaskKind(kind);
  SetEditMask(mask);
}

void TcxCustomDateEditProperties::DoAssign(editors::TcxCustomEditProperties* AProperties) {
  editors::TcxCustomPopupEditProperties::DoAssign(AProperties);
  auto* source = dynamic_cast<TcxCustomDateEditProperties*>(AProperties);
  if (!source) return;
  rtl::UpdateScope done(*this);
  SetAnimation(source->FAnimation);
  SetArrowsForYear(source->FArrowsForYear);
  // The flag is cleared first, so that a source using its default buttons gives this object the
  // default too and not its own earlier choice. SetDateButtons sets the flag again when the source
  // had one. InputKind and the two bounds below follow the same pattern.
  AssignedValues()->SetDateButtons(false);
  if (source->AssignedValues()->DateButtons()) SetDateButtons(source->FDateButtons);
  SetDateOnError(source->FDateOnError);
  AssignedValues()->SetInputKind(false);
  if (source->AssignedValues()->InputKind()) SetInputKind(source->FInputKind);
  SetKind(source->FKind);
  SetSaveTime(source->FSaveTime);
  SetShowTime(source->FShowTime);
  SetShowToday(source->FShowToday);
  SetView(source->FView);
  SetWeekNumbers(source->FWeekNumbers);
  SetYearsInMonthList(source->FYearsInMonthList);
  AssignedValues()->SetMaxDate(false);
  if (source->AssignedValues()->MaxDate()) SetMaxDate(source->MaxDate());
  AssignedValues()->SetMinDate(false);
  if (source->AssignedValues()->MinDate()) SetMinDate(source->MinDate());
  FShowOnlyValidDates = source->FShowOnlyValidDates;
  OnGetDayOfWeekState = source->OnGetDayOfWeekState;
  OnGetDayState = source->OnGetDayState;
}

// ---- conversions -------------------------------------------------------------------------------

TDateTime TcxCustomDateEditProperties::TodayOrNow() {
  // The replacement for an unreadable text under deToday: the current moment for ckDateTime, and
  // the bare day, with a time of 0, for ckDate.
  return FKind == TcxCalendarKind::ckDateTime ? rtl::Now() : rtl::Date();
}

// With an edit format the conversion raises on a text it cannot read; that
// is an unreadable text like any other.
bool TcxCustomDateEditProperties::ConvertTextToDate(const String& AText, TDateTime& ADate) {
  try {
    return core::TextToDateEx(AText, ADate, EditFormat());
  } catch (const rtl::EConvertError&) {
    // Callers may look at the date as well as the result, so a failed conversion leaves a definite
    // no-date behind and not a value that was only partly worked out.
    ADate = core::NullDate;
    return false;
  }
}

Variant TcxCustomDateEditProperties::InternalPrepareEditValue(const String& AText) {
  // A text of blanks is no date either; it is what an emptied editor holds.
  if (AText == GetEmptyDisplayValue(true) || rtl::Trim(AText).empty()) return rtl::Null();
  TDateTime date = core::NullDate;
  // A text that converts to NullDate is treated like one that cannot be read, and so falls under
  // DateOnError as well.
  if (ConvertTextToDate(AText, date) && date != core::NullDate) return rtl::VarFromDateTime(date);
  // deNoChange and deNull both end in Null here, as there is no editor text to leave standing at
  // this point. The two are told apart in ValidateDisplayValue.
  if (FDateOnError == TDateOnError::deToday) return rtl::VarFromDateTime(TodayOrNow());
  return rtl::Null();
}

// Unfocused, the answer depends on the settings alone and ADate is ignored; MakeDrawTextSpeller
// relies on that. While editing, ckDateTime at midnight shows a time only under the standard mask,
// whose time positions have to be filled. For ckDate a time appears only when no mask could reject
// it.
bool TcxCustomDateEditProperties::NeedShowTime(bool AEditing, TDateTime ADate) {
  const bool hasTime = core::dxTimeOf(ADate) != 0;
  if (!AEditing) return FKind == TcxCalendarKind::ckDateTime || FShowTime;
  if (FKind == TcxCalendarKind::ckDateTime) return hasTime || InputKind() == TcxInputKind::ikMask;
  return FShowTime && hasTime && InputKind() == TcxInputKind::ikStandard;
}

// Turns a value of the editor into its text. Null and NullDate give the empty text, a number
// outside the valid dates does too, and a string is first read as a date. A string that yields no
// date, or a variant of some other kind, raises EConvertError, so callers have to expect an
// exception.
String TcxCustomDateEditProperties::InternalPrepareDisplayValue(const Variant& AEditValue, bool AEditFocused) {
  if (IsEditValueEmpty(AEditValue)) return GetEmptyDisplayValue(AEditFocused);
  TDateTime date = core::NullDate;
  if (rtl::VarIsStr(AEditValue)) {
    // This goes through the DateOnError rule: under deToday a string that cannot be read is
    // displayed as today and does not raise.
    const Variant value = InternalPrepareEditValue(rtl::VarToStr(AEditValue));
    if (IsEditValueEmpty(value))
      throw rtl::EConvertError(core::cxGetResourceString(&editors::cxSEditDateConvertError));
    date = variantToDate(value);
  } else if (isDateVariant(AEditValue) || rtl::VarIsNumeric(AEditValue)) {
    date = variantToDate(AEditValue);
  } else {
    throw rtl::EConvertError(core::cxGetResourceString(&editors::cxSEditDateConvertError));
  }
  // A number past the last date (or before the first) is no date: it shows
  // as none rather than failing each time the editor is drawn.
  if (!core::cxIsDateValid(date) || std::isnan(date)) return GetEmptyDisplayValue(AEditFocused);
  // Hiding the time works by cutting it off the local copy of the date; the edit value itself
  // keeps its time.
  if (!NeedShowTime(AEditFocused, date)) date = core::dxDateOf(date);
  // The locale's settings (which read today's year) only for a format of the properties' own.
  String text;
  if (AEditFocused) {
    // The edit format counts only while focused and the display format only while unfocused.
    // Without one of its own, the text follows the format controller's settings.
    text = !EditFormat().empty()
               ? rtl::FormatDateTime(EditFormat(), date, formats()->LocaleConversionSettings())
               : core::DateTimeToTextEx(date, InputKind() == TcxInputKind::ikMask,
                                        FKind == TcxCalendarKind::ckDateTime, false);
  } else {
    text = AssignedValues()->DisplayFormat()
               ? rtl::FormatDateTime(DisplayFormat(), date, formats()->LocaleConversionSettings())
               : core::DateTimeToTextEx(date, false, false, false);
  }
  cutTrailingBlanks(text);
  return text;
}

namespace {

// InternalPrepareDisplayValue's unfocused spelling of a date or number,
// reached through PrepareDisplayValue, with its settings read once.
class DateDrawTextSpeller final : public editors::TcxDrawTextSpeller {
 public:
  // Has to give the same text as the full unfocused path for each value it accepts, so a change in
  // InternalPrepareDisplayValue needs its counterpart here. On false the value is left for that
  // full path.
  bool Spell(const Variant& AValue, String& AText) const override {
    // A text is read back into a date first; other kinds fail the
    // conversion or are shown by the data's settings: spelled in full.
    if (isSoftNull(AValue)) {
      AText.assign(NullText);
      return true;
    }
    if (!isDateVariant(AValue) && !rtl::VarIsNumeric(AValue)) return false;
    TDateTime date = variantToDate(AValue);
    // Tested before the validity check, as in the full path, so that no date at all gets the null
    // text while a number out of range gets InvalidText.
    if (date == core::NullDate) {
      AText.assign(NullText);
      return true;
    }
    if (!core::cxIsDateValid(date) || std::isnan(date)) {
      AText.assign(InvalidText);
      return true;
    }
    if (!ShowsTime) date = core::dxDateOf(date);
    if (!Dates.Spell(date, AText)) return false;
    cutTrailingBlanks(AText);
    return true;
  }

  core::TcxLocalDateSpeller Dates;
  // An empty value's text (the null string where the properties use it).
  String NullText;
  // The text of a number past the last date or before the first.
  String InvalidText;
  bool ShowsTime = false;
};

}  // namespace

// Hands out a speller that has read its settings once, or nullptr where the text must be prepared
// value by value. The caller owns it and should drop it when the properties or the formats change,
// because it does not look at them again.
std::unique_ptr<editors::TcxDrawTextSpeller> TcxCustomDateEditProperties::MakeDrawTextSpeller(bool AEditFocused) {
  // The plain settings alone: a display format, a case or an echo changes
  // the text, and a class of its own may convert otherwise.
  if (AEditFocused || typeid(*this) != typeid(TcxDateEditProperties) || AssignedValues()->DisplayFormat() ||
      CharCase() != ui::TEditCharCase::ecNormal || EchoMode() != editors::TcxEditEchoMode::eemNormal)
    return nullptr;
  auto speller = std::make_unique<DateDrawTextSpeller>();
  if (!speller->Dates.Begin(false)) return nullptr;
  speller->InvalidText = GetEmptyDisplayValue(false);
  // The null string stands in only for empty values and only outside the designer; a number out of
  // range still shows the plain empty text.
  speller->NullText = UseNullString() && !IsDesigning() ? Nullstring() : speller->InvalidText;
  // The date passed is a placeholder: the unfocused answer does not use it, so one result holds
  // for each value spelled later.
  speller->ShowsTime = NeedShowTime(false, core::NullDate);
  return speller;
}

void TcxCustomDateEditProperties::DoPrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                        bool AEditFocused) {
  ADisplayValue = Variant(InternalPrepareDisplayValue(AEditValue, AEditFocused));
  // A text following the locale is now fitted into the mask by the base class, which is given the
  // text just spelled and not the edit value. With an edit format of its own the formatted text is
  // taken as it stands.
  if (AEditFocused && IsMasked() && EditFormat().empty()) {
    editors::TcxCustomPopupEditProperties::DoPrepareDisplayValue(ADisplayValue, ADisplayValue, AEditFocused);
    // The expression mask completes a day at midnight (shown without its
    // time) with the blank a time would follow: the day shows as its cell
    // shows it, and the blank comes back as a time is typed.
    if (InputKind() == TcxInputKind::ikRegExpr && FKind == TcxCalendarKind::ckDateTime)
      ADisplayValue = Variant(rtl::TrimRight(rtl::VarToStr(ADisplayValue)));
  }
}

// GetTimeZoneInfo and GetEmptyDisplayValue work out positions from the format information. Those
// positions hold only for the mask built from it, so a date-time mask assigned to the controller
// turns both off.
bool TcxCustomDateEditProperties::StandardDateTimeMaskIsOwn() {
  return !formats()->AssignedStandardDateTimeEditMask();
}

// The text that stands for no date. In a focused standard date-time mask its time part reads as
// midnight and not as blanks, matching the zeros GetStandardMaskBlank supplies. Conversion and
// validation compare typed text with this result to recognise an emptied editor, so the two must
// keep agreeing.
String TcxCustomDateEditProperties::GetEmptyDisplayValue(bool AEditFocused) {
  String result = GetEmptyString();
  if (AEditFocused && FKind == TcxCalendarKind::ckDateTime && InputKind() == TcxInputKind::ikMask &&
      rtl::AnsiUpperCase(EditMask()) == rtl::AnsiUpperCase(formats()->StandardDateTimeEditMask()) &&
      StandardDateTimeMaskIsOwn()) {
    const size_t timeLength =
        size_t(core::TcxFormatController::GetDateTimeStandardMaskStringLength(formats()->TimeFormatInfo()));
    const String midnight = core::DateTimeToTextEx(0, true, true, false);
    // The time is taken to stand at the end of the mask. With an empty text of 19 characters and a
    // time length of 8, the 8 characters from index 11 on are replaced by the last 8 of the
    // midnight text. The length tests keep both subtractions from wrapping below zero.
    if (timeLength <= result.size() && timeLength <= midnight.size())
      result.replace(result.size() - timeLength, timeLength, midnight.substr(midnight.size() - timeLength));
  }
  return result;
}

// Finds the part of the time that the character at APosition belongs to, counting from 1. False
// means a date part, a separator, or a mask whose positions cannot be derived; AInfo is then left
// untouched.
bool TcxCustomDateEditProperties::GetTimeZoneInfo(int APosition, TcxTimeEditZoneInfo& AInfo) {
  if (FKind != TcxCalendarKind::ckDateTime || InputKind() != TcxInputKind::ikMask || !StandardDateTimeMaskIsOwn())
    return false;
  core::TcxDateTimeFormatInfo* info = formats()->DateTimeFormatInfo();
  core::TcxDateTimeFormatItemInfo item;
  if (!info || !core::TcxFormatController::GetDateTimeFormatItemStandardMaskInfo(info, APosition, item)) return false;
  switch (item.Kind) {
    case core::dtikHour: AInfo.Kind = TcxTimeEditZoneKind::tzHour; break;
    case core::dtikMin: AInfo.Kind = TcxTimeEditZoneKind::tzMin; break;
    case core::dtikSec: AInfo.Kind = TcxTimeEditZoneKind::tzSec; break;
    case core::dtikTimeSuffix: AInfo.Kind = TcxTimeEditZoneKind::tzTimeSuffix; break;
    default: return false;
  }
  AInfo.Start = item.ItemZoneStart;
  AInfo.Length = item.ItemZoneLength;
  // Converted by number, so the two enumerations have to list their members in the same order.
  AInfo.TimeSuffixKind = static_cast<TcxTimeSuffixKind>(static_cast<int>(item.TimeSuffixKind));
  // A format without a time suffix is read as a 24-hour one.
  AInfo.Use24HourFormat = !info->DefinedItems(core::dtikTimeSuffix);
  return true;
}

// A date position is blanked with a space and a digit of the time with 0, so a cleared editor
// still shows a readable time. The suffix position returns character 0, which is neither of these.
Char TcxCustomDateEditProperties::GetStandardMaskBlank(int APosition) {
  TcxTimeEditZoneInfo zone;
  if (!GetTimeZoneInfo(APosition, zone)) return u' ';
  return zone.Kind == TcxTimeEditZoneKind::tzTimeSuffix ? Char(0) : u'0';
}

// With a mask the base class judges the text. Without one the only test left is whether the text
// can be read as a date.
bool TcxCustomDateEditProperties::IsDisplayValueValid(Variant& DisplayValue, bool AEditFocused) {
  if (InputKind() != TcxInputKind::ikStandard)
    return editors::TcxCustomPopupEditProperties::IsDisplayValueValid(DisplayValue, AEditFocused);
  TDateTime date = core::NullDate;
  return core::TextToDateEx(rtl::VarToStr(DisplayValue), date) && date != core::NullDate;
}

// A string counts as valid when its conversion gives a date. Under deToday a text that cannot be
// read therefore passes, as it becomes today, while a blank one does not, as it becomes Null. An
// exception on the way is an answer of false and goes no further.
bool TcxCustomDateEditProperties::IsEditValueValid(Variant& AEditValue, bool) {
  try {
    if (!rtl::VarIsStr(AEditValue))
      return isSoftNull(AEditValue) || isDateVariant(AEditValue) || rtl::VarIsNumeric(AEditValue);
    return !IsEditValueEmpty(InternalPrepareEditValue(rtl::VarToStr(AEditValue)));
  } catch (const rtl::Exception&) {
    return false;
  }
}

String TcxCustomDateEditProperties::DateToDisplayValue(TDateTime ADate) {
  return rtl::TrimRight(core::DateTimeToTextEx(ADate, InputKind() == TcxInputKind::ikMask,
                                               FKind == TcxCalendarKind::ckDateTime, false));
}

// ADisplayValue comes in as the typed text. It leaves as a date variant when a date was accepted,
// as the empty text when there is none, and with AError set as the text to keep showing. AEdit may
// be null or an editor of another class; the saved time is then skipped.
// InternalValidateDisplayValue picks up the result.
void TcxCustomDateEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                       editors::IcxEditValidationClient* AEdit) {
  auto* edit = dynamic_cast<TcxCustomDateEdit*>(AEdit);
  AErrorText.clear();
  // Stays 0 when the text is empty, whereas an error resolved by deNull sets NullDate. The branch
  // that keeps the saved time uses this to tell an emptied editor from a rejected text.
  TDateTime date = 0;
  bool displayValueSupplied = false;
  // After an error the editor's own text is put back, unless the OnValidate handler supplied a
  // text of its own, which then stands.
  auto resetDisplayValue = [&] {
    if (!displayValueSupplied && AEdit) ADisplayValue = AEdit->GetDisplayValue();
  };
  // Reads the date; an error leaves the typed text in place.
  try {
    AError = false;
    // Loaded before anything can fail, so the handler receives a default message it may replace.
    // Each successful way out clears it again.
    AErrorText = core::cxGetResourceString(&editors::cxSDateError);
    const String emptyText = GetEmptyDisplayValue(true);
    auto isEmpty = [&] { return rtl::VarToStr(ADisplayValue) == emptyText; };
    auto convert = [&] {
      date = 0;
      AError = !ConvertTextToDate(rtl::VarToStr(ADisplayValue), date);
    };
    if (!isEmpty()) convert();
    // With an OnValidate handler DateOnError is not applied: the handler is told of the error and
    // decides. It sees a readable date in its normal spelling, and the text it leaves is converted
    // once more, which can raise the error again.
    if (AEdit && AEdit->HasOnValidate()) {
      if (!isEmpty() && !AError) ADisplayValue = Variant(DateToDisplayValue(date));
      DoValidate(ADisplayValue, AErrorText, displayValueSupplied, AEdit, AError);
      if (!AError && !isEmpty()) convert();
    } else if (AError) {
      // deNoChange leaves AError set, so the method ends below with the typed text kept. The other
      // two settle the error by supplying a date or no date.
      switch (FDateOnError) {
        case TDateOnError::deNoChange: break;
        case TDateOnError::deToday:
          date = TodayOrNow();
          AError = false;
          break;
        case TDateOnError::deNull:
          date = core::NullDate;
          AError = false;
          break;
      }
    }
  } catch (const rtl::Exception&) {
    // An exception from the conversion or from the handler is turned into a validation error and
    // does not reach the caller.
    AError = true;
  }
  if (AError) {
    resetDisplayValue();
    return;
  }
  try {
    if (date == core::NullDate || rtl::VarToStr(ADisplayValue) == GetEmptyDisplayValue(true)) {
      // An emptied date-only editor keeps the time it held.
      const TDateTime savedTime = edit ? edit->SavedTime() : 0;
      if (date != core::NullDate && FKind == TcxCalendarKind::ckDate && FSaveTime && savedTime != 0) {
        // The result is the time alone on day 0: a saved 06:00 comes back as 0.25.
        ADisplayValue = rtl::VarFromDateTime(savedTime);
      } else {
        if (edit) edit->SetSavedTime(0);
        ADisplayValue = Variant(GetEmptyDisplayValue(true));
      }
      AErrorText.clear();
      return;
    }
    if (IsValueBoundsDefined()) {
      // Checked on the date as it was read, before any saved time is joined to it, so a kept time
      // plays no part in the check.
      CheckEditValueBounds(rtl::VarFromDateTime(date), AErrorText, AError);
      if (AError) {
        resetDisplayValue();
        return;
      }
    }
    if (FKind == TcxCalendarKind::ckDate && edit) {
      // A typed time replaces the saved one, and a day typed without a time gets the saved one.
      // With 0.75 saved, 45000 becomes 45000.75, while typing 45000.5 keeps that value and saves
      // 0.5. With SaveTime off a bare day clears what was saved.
      const TDateTime time = core::dxTimeOf(date);
      if (time != 0)
        edit->SetSavedTime(time);
      else if (FSaveTime)
        date = joinDayAndTime(date, edit->SavedTime());
      else
        edit->SetSavedTime(0);
    }
    AErrorText.clear();
    ADisplayValue = rtl::VarFromDateTime(date);
  } catch (const rtl::Exception&) {
    AError = true;
    resetDisplayValue();
  }
}

void TcxDateEditProperties::Published(rtl::PropTable<TcxDateEditProperties>& p) {
  using P = TcxDateEditProperties;
  editors::cxPublishTextEditProperties(p, false);
  p.Bool("Animation", &P::Animation, &P::SetAnimation).Default(true);
  p.Bool("ArrowsForYear", &P::ArrowsForYear, &P::SetArrowsForYear).Default(true);
  p.Object("ButtonGlyph", &P::ButtonGlyph, &P::SetButtonGlyph);
  // Buttons, input kind and the bounds have no fixed default to compare with, as theirs depends on
  // other settings or on having been set at all. They are stored by a test of their own and not by
  // Default.
  p.SetOf("DateButtons", &P::DateButtonsValue, &P::SetDateButtons, dateButtonNames()).Stored(&P::DateButtonsStored);
  p.Enum("DateOnError", &P::DateOnError, &P::SetDateOnError, cxDateOnErrorNames()).Default(TDateOnError::deNoChange);
  p.Str("DisplayFormat", &P::DisplayFormat, &P::SetDisplayFormat);
  p.Str("EditFormat", &P::EditFormat, &P::SetEditFormat);
  p.Bool("ImmediateDropDownWhenActivated", &P::ImmediateDropDownWhenActivated, &P::SetImmediateDropDownWhenActivated)
      .Default(false);
  p.Bool("ImmediateDropDownWhenKeyPressed", &P::ImmediateDropDownWhenKeyPressed,
         &P::SetImmediateDropDownWhenKeyPressed)
      .Default(false);
  p.Bool("ImmediatePost", &P::ImmediatePost, &P::SetImmediatePost).Default(false);
  p.Enum("InputKind", &P::InputKindValue, &P::SetInputKind, cxInputKindNames()).Stored(&P::InputKindStored);
  p.Enum("Kind", &P::Kind, &P::SetKind, calendarKindNames()).Default(TcxCalendarKind::ckDate);
  p.Float("MaxDate", &P::MaxDateValue, &P::SetMaxDate).Stored(&P::MaxDateStored);
  p.Float("MinDate", &P::MinDateValue, &P::SetMinDate).Stored(&P::MinDateStored);
  p.Bool("PostPopupValueOnTab", &P::PostPopupValueOnTab, &P::SetPostPopupValueOnTab).Default(false);
  p.Bool("SaveTime", &P::SaveTime, &P::SetSaveTime).Default(true);
  p.Bool("ShowOnlyValidDates", &P::ShowOnlyValidDates, &P::SetShowOnlyValidDates).Default(false);
  p.Bool("ShowTime", &P::ShowTime, &P::SetShowTime).Default(true);
  p.Bool("ShowToday", &P::ShowToday, &P::SetShowToday).Default(true);
  p.Enum("View", &P::View, &P::SetView, calendarViewNames()).Default(TcxCalendarView::cavDefault);
  p.Bool("WeekNumbers", &P::WeekNumbers, &P::SetWeekNumbers).Default(false);
  p.Bool("YearsInMonthList", &P::YearsInMonthList, &P::SetYearsInMonthList).Default(true);
}

// ---- the mask mode ---------------------------------------------------------------------------------

std::unique_ptr<editors::TcxMaskEditCustomMode> TcxDateEditMaskStandardMode::New(
    editors::TcxCustomMaskEdit* AEdit, editors::TcxCustomMaskEditProperties* AProperties) {
  return std::make_unique<TcxDateEditMaskStandardMode>(AEdit, AProperties);
}

// The mode counts positions from 0 and the properties from 1, hence the added one. Properties of
// another class get the standard blank.
char32_t TcxDateEditMaskStandardMode::GetBlank(int APos) {
  auto* properties = dynamic_cast<TcxCustomDateEditProperties*>(GetProperties());
  if (!properties) return editors::TcxMaskEditStandardMode::GetBlank(APos);
  return properties->GetStandardMaskBlank(APos + 1);
}

// ---- the popup calendar ------------------------------------------------------------------------------

void TcxPopupCalendar::HidePopup(rtl::TObject* Sender, editors::TcxEditCloseUpReason AReason) {
  // The calendar closes itself before OnHidePopup tells the editor, so the handler finds it
  // already hidden.
  TcxCustomCalendar::HidePopup(Sender, AReason);
  if (OnHidePopup) OnHidePopup(Sender, AReason);
}

void TcxPopupCalendar::Initialize() {
  HandleNeeded();
  Changed();
}

// The base class goes first and may consume the key by setting it to 0, in which case nothing
// below matches. Alt+Up, Alt+Down and F4 close the popup; Alt+F4 is left out because Windows uses
// it to close the window. IsPopupCalendarKey lists the same keys and has to be kept in step.
void TcxPopupCalendar::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  TcxCustomCalendar::KeyDown(Key, Shift);
  const bool alt = Shift.contains(ui::ssAlt);
  if (Key == win::VK_TAB && FEdit) {
    // With ckDateTime the popup also holds a time editor, so Tab is not passed to the date editor.
    // With ckDate it posts the chosen date first if the properties ask for it, and then acts as
    // Tab in the editor.
    if (Kind() != TcxCalendarKind::ckDate) return;
    if (FEdit->ActiveProperties()->PostPopupValueOnTab()) DoDateTimeChanged();
    FEdit->KeyDown(Key, Shift);
    return;
  }
  if (((Key == win::VK_UP || Key == win::VK_DOWN) && alt) || (Key == win::VK_F4 && !alt))
    Hide(editors::TcxEditCloseUpReason::crClose);
}

// ---- the popup window ---------------------------------------------------------------------------------

TcxDateEditPopupWindow::TcxDateEditPopupWindow(ui::TWinControl* AOwnerControl)
    : editors::TcxPopupEditPopupWindow(AOwnerControl) {
  // With key preview the window sees a key before the focused child does, which lets KeyDown below
  // catch the closing keys while a button or the time editor has the focus.
  SetKeyPreview(true);
}

// Escape closes the popup from a button, or from a time editor not yet changed. In a changed time
// editor the key is left to that editor.
bool TcxDateEditPopupWindow::CanEscape() {
  ui::TWinControl* active = ActiveControl();
  if (!active) return false;
  if (dynamic_cast<ui::TCustomButton*>(active) || dynamic_cast<editors::TcxButton*>(active)) return true;
  if (auto* time = dynamic_cast<TcxCustomTimeEdit*>(active)) return !time->ModifiedAfterEnter();
  return false;
}

bool TcxDateEditPopupWindow::IsPopupCalendarKey(rtl::Word Key, ui::TShiftState Shift) {
  const bool alt = Shift.contains(ui::ssAlt);
  return (Key == win::VK_ESCAPE && CanEscape()) || ((Key == win::VK_UP || Key == win::VK_DOWN) && alt) ||
         (Key == win::VK_F4 && !alt);
}

// The base class may use the key up, hence the test for 0. What remains goes to the calendar by
// reference, so a key consumed there is consumed for this window too.
void TcxDateEditPopupWindow::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  editors::TcxPopupEditPopupWindow::KeyDown(Key, Shift);
  if (Key == 0 || !IsPopupCalendarKey(Key, Shift)) return;
  auto* edit = dynamic_cast<TcxCustomDateEdit*>(GetOwnerControl());
  if (edit && edit->Calendar()) edit->Calendar()->KeyDown(Key, Shift);
}

// ---- the editor ---------------------------------------------------------------------------------------

TcxCustomDateEdit::~TcxCustomDateEdit() { freeCalendar(); }

// The calendar goes first: the popup window frees the children it holds.
void TcxCustomDateEdit::BeforeDestruction() {
  freeCalendar();
  editors::TcxCustomPopupEdit::BeforeDestruction();
}

// Called from BeforeDestruction and again from the destructor; the second call finds FCalendar
// null and returns.
void TcxCustomDateEdit::freeCalendar() {
  if (!FCalendar) return;
  TcxPopupCalendar* calendar = FCalendar;
  // Cleared before the popup control is changed, because that change can set an open popup up
  // again, and InitializePopupWindow returns early only when it finds no calendar.
  FCalendar = nullptr;
  if (ActiveProperties()->PopupControl() == calendar) ActiveProperties()->SetPopupControl(nullptr);
  // Taken out of the popup window before it is freed, so that the window does not free it a second
  // time as one of its children.
  calendar->SetParent(nullptr);
  calendar->Free();
}

void TcxCustomDateEdit::Initialize() {
  editors::TcxCustomPopupEdit::Initialize();
  // With csSetCaption the VCL copies a component's name into its text, and a name is no date.
  SetControlStyle(ControlStyle() - ui::TControlStyle{ui::csSetCaption});
  FDateDropDown = core::NullDate;
}

// Replaces the time of ADate and does not add to it. With 0.25 saved, 45000.5 gives 45000.25;
// before day 0 the time is subtracted, so -2 gives -2.25.
TDateTime TcxCustomDateEdit::WithSavedTime(TDateTime ADate) const { return joinDayAndTime(core::dxDateOf(ADate), FSavedTime); }

// Reads the stored value whatever its kind. A string is converted by the editor's rules, including
// the saved time; a variant that is neither date, number nor string counts as no date.
TDateTime TcxCustomDateEdit::GetDate() {
  const Variant value = EditValue();
  if (isSoftNull(value)) return core::NullDate;
  if (isDateVariant(value) || rtl::VarIsNumeric(value)) return variantToDate(value);
  if (rtl::VarIsStr(value)) return GetDateFromStr(rtl::VarToStr(value));
  return core::NullDate;
}

TDateTime TcxCustomDateEdit::GetDateFromStr(const String& AText) {
  Variant value;
  PrepareEditValue(Variant(AText), value, Focused());
  return isSoftNull(value) ? core::NullDate : variantToDate(value);
}

// A date that carries its own time is stored as it is. Only a bare day in the ckDate kind is given
// the saved time: with 0.75 saved, 45000 is stored as 45000.75. NullDate is stored as Null, so the
// edit value does not hold the marker itself.
void TcxCustomDateEdit::DoSetDate(TDateTime ADate) {
  TcxCustomDateEditProperties* properties = ActiveProperties();
  if (ADate == core::NullDate) {
    SetInternalEditValue(rtl::Null());
    return;
  }
  if (properties->Kind() == TcxCalendarKind::ckDate && core::dxTimeOf(ADate) == 0)
    ADate = properties->SaveTime() ? WithSavedTime(ADate) : core::dxDateOf(ADate);
  SetInternalEditValue(rtl::VarFromDateTime(ADate));
}

// For ckDate with SaveTime the time in the result is the saved one, even if the text contained
// another. A new time gets into FSavedTime through ValidateDisplayValue or SaveTimeOf, not from
// here.
void TcxCustomDateEdit::PrepareEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  TcxCustomDateEditProperties* properties = ActiveProperties();
  AEditValue = properties->InternalPrepareEditValue(rtl::VarToStr(ADisplayValue));
  if (!properties->IsEditValueEmpty(AEditValue) && properties->Kind() == TcxCalendarKind::ckDate &&
      properties->SaveTime())
    AEditValue = rtl::VarFromDateTime(WithSavedTime(variantToDate(AEditValue)));
}

void TcxCustomDateEdit::SaveTimeOf(const Variant& AValue) {
  if (!ActiveProperties()->SaveTime()) {
    FSavedTime = 0;
  } else if (rtl::VarIsStr(AValue)) {
    // Read directly and not through PrepareEditValue, which would put the former saved time into
    // the result and hide the one in the text.
    TDateTime date = core::NullDate;
    const bool read =
        core::cxStrToDateTime(rtl::VarToStr(AValue), !formats()->UseCorvexDateTimeFormats(), date);
    FSavedTime = read && date != core::NullDate ? core::dxTimeOf(date) : 0;
  } else if (isDateVariant(AValue) || rtl::VarIsNumeric(AValue)) {
    // A value shown as no date (not a number, past the years that can be
    // shown) has no time to keep.
    const TDateTime date = variantToDate(AValue);
    FSavedTime = core::cxIsDateValid(date) ? core::dxTimeOf(date) : 0;
  } else {
    FSavedTime = 0;
  }
}

void TcxCustomDateEdit::InternalSetEditValue(const Variant& Value, bool AValidateEditValue) {
  if (ComponentState().contains(rtl::TComponentStateItem::csDestroying)) return;
  // Done before the base class stores the value, because the conversions that follow from it
  // already use FSavedTime.
  if (ActiveProperties()->Kind() == TcxCalendarKind::ckDate) SaveTimeOf(Value);
  editors::TcxCustomPopupEdit::InternalSetEditValue(Value, AValidateEditValue);
}

// The value of the text as typed so far, which may differ from the stored EditValue until the text
// has been validated.
Variant TcxCustomDateEdit::InternalGetEditingValue() {
  Variant value;
  PrepareEditValue(Variant(Text()), value, true);
  return value;
}

void TcxCustomDateEdit::InternalGetValueToValidate(Variant& AValue) {
  PrepareDisplayValue(EditValue(), AValue, true);
}

void TcxCustomDateEdit::InternalValidateDisplayValue(const Variant& ADisplayValue) {
  // A date variant is what a successful ValidateDisplayValue returns. It is stored straight away
  // without passing through text, which could lose its time; an empty or rejected result is still
  // text and goes to the base class.
  if (!isDateVariant(ADisplayValue)) {
    editors::TcxCustomPopupEdit::InternalValidateDisplayValue(ADisplayValue);
    return;
  }
  // Storing a validated value is not an edit by the user, so the modified state is put back
  // afterwards, even when the assignment raises.
  SaveModified();
  rtl::ScopeExit restore([&] { RestoreModified(); });
  SetInternalEditValue(ADisplayValue);
}

// Unfocused, an empty value shows nothing rather than the mask's blanks
// and literals.
void TcxCustomDateEdit::SetInternalDisplayValue(const Variant& Value) {
  TcxCustomDateEditProperties* properties = ActiveProperties();
  const bool hideBlanks = !InternalFocused() && !IsEditValidating() && properties->IsMasked() &&
                          properties->MaskKind() == editors::TcxEditMaskKind::emkStandard &&
                          !properties->AlwaysShowBlanksAndLiterals();
  if (hideBlanks && rtl::VarToStr(Value) == properties->GetEmptyString())
    editors::TcxCustomPopupEdit::SetInternalDisplayValue(Variant(String()));
  else
    editors::TcxCustomPopupEdit::SetInternalDisplayValue(Value);
}

void TcxCustomDateEdit::SynchronizeDisplayValue() {
  // Properties that heard of no change of the settings since they were made
  // (the format controller made anew after them) would lay a date spelled by
  // the settings in force into a mask of the former ones, which drops what
  // does not fit it: "22/06/2026" in a month-first mask reads "2/06/2026".
  // They hear of the change now, and this editor takes their new mask.
  TcxCustomDateEditProperties* properties = ActiveProperties();
  // The locks are tested first: while either is held a change is already under way, and deriving
  // the mask again would be wasted.
  if (!PropertiesChangeLocked() && !properties->ChangedLocked() && !properties->IsEditMaskCurrent())
    properties->FormatChanged();
  editors::TcxCustomPopupEdit::SynchronizeDisplayValue();
}

bool TcxCustomDateEdit::IsCharValidForPos(Char& AChar, int APos) {
  TcxTimeEditZoneInfo zone;
  // Only positions in the time part are restricted here, and any character passes elsewhere. The
  // zone lookup counts from 1, hence the added one.
  if (!ActiveProperties()->GetTimeZoneInfo(APos + 1, zone)) return true;
  return IsCharValidForTimeEdit(this, AChar, APos + 1, zone);
}

bool TcxCustomDateEdit::CanSynchronizeModeText() { return Focused() || IsEditValidating(); }

// An editor without a date is left alone. The else is enough because two bounds count only when
// the minimum is below the maximum, so no date can violate both.
void TcxCustomDateEdit::CheckEditorValueBounds() {
  TcxCustomDateEditProperties* properties = ActiveProperties();
  const TDateTime date = GetDate();
  if (date == core::NullDate) return;
  if (properties->IsValueBoundDefined(editors::TcxEditValueBound::evbMin) && date < properties->MinDate())
    DoSetDate(properties->MinDate());
  else if (properties->IsValueBoundDefined(editors::TcxEditValueBound::evbMax) && date > properties->MaxDate())
    DoSetDate(properties->MaxDate());
}

TcxPopupCalendar* TcxCustomDateEdit::NewCalendar() { return rtl::Create<TcxPopupCalendar>(this); }

// Needs the popup window, which becomes the calendar's parent; DropDown checks for it before
// calling.
void TcxCustomDateEdit::CreateCalendar() {
  FCalendar = NewCalendar();
  FCalendar->SetEdit(this);
  FCalendar->SetParent(PopupWindow());
  FCalendar->OnHidePopup = TcxHidePopupEvent::bind<&TcxCustomDateEdit::calendarHidePopup>(this);
  FCalendar->LookAndFeel()->SetMasterLookAndFeel(PopupControlsLookAndFeel());
  FCalendar->OnGetDayOfWeekState =
      TcxCalendarGetDayOfWeekStateEvent::bind<&TcxCustomDateEdit::DoGetDayOfWeekState>(this);
  FCalendar->OnGetDayState = TcxCalendarGetDayStateEvent::bind<&TcxCustomDateEdit::DoGetDayState>(this);
}

// The handlers belong to the properties and receive their owner as sender, not the calendar.
// ActiveProperties is asked at each call, so properties exchanged later take effect without
// binding the calendar again. DoGetDayState works alike.
void TcxCustomDateEdit::DoGetDayOfWeekState(rtl::TObject*, TDay ADayOfWeek, ui::TCustomDrawState AState,
                                            ui::TFont* AFont, TColor& ABackgroundColor) {
  TcxCustomDateEditProperties* properties = ActiveProperties();
  if (properties->OnGetDayOfWeekState)
    properties->OnGetDayOfWeekState(properties->Owner(), ADayOfWeek, AState, AFont, ABackgroundColor);
}

void TcxCustomDateEdit::DoGetDayState(rtl::TObject*, TDateTime ADate, ui::TCustomDrawState AState, ui::TFont* AFont,
                                      TColor& ABackgroundColor) {
  TcxCustomDateEditProperties* properties = ActiveProperties();
  if (properties->OnGetDayState) properties->OnGetDayState(properties->Owner(), ADate, AState, AFont, ABackgroundColor);
}

void TcxCustomDateEdit::CreatePopupWindow() {
  editors::TcxCustomPopupEdit::CreatePopupWindow();
  PopupWindow()->SetModalMode(false);
}

// The calendar is made at the first opening and reused afterwards. It must be set as the popup
// control before the base class opens the window, since that is what the window then shows.
void TcxCustomDateEdit::DropDown() {
  if (!FCalendar && PopupWindow()) CreateCalendar();
  if (FCalendar) ActiveProperties()->SetPopupControl(FCalendar);
  editors::TcxCustomPopupEdit::DropDown();
}

// Uses the calendar's bounds, so it has to be called after InitializePopupWindow has set them.
TDateTime TcxCustomDateEdit::GetSelectDate() {
  // A date the calendar cannot show (before the year 100, after 9999, not a
  // number) opens it on today, as no date does.
  TDateTime date = FDateDropDown == core::NullDate || !core::cxIsDateValid(FDateDropDown) ? rtl::Date() : FDateDropDown;
  // std::clamp requires its upper limit not to lie below the lower one. With a minimum of 45000
  // and a maximum of 44000 the inner max raises the upper limit to 45000, and the result is 45000.
  if (ActiveProperties()->ShowOnlyValidDates())
    date = std::clamp(date, FCalendar->MinDate(), std::max(FCalendar->MinDate(), FCalendar->MaxDate()));
  return date;
}

void TcxCustomDateEdit::InitializePopupWindow() {
  editors::TcxCustomPopupEdit::InitializePopupWindow();
  // An editor freed with its popup open lets its calendar go first, and
  // the properties' change that follows sets the open popup up again.
  if (!FCalendar) return;
  TcxCustomDateEditProperties* properties = ActiveProperties();
  // Groups the many settings below into one update of the calendar.
  rtl::UpdateScope done(*FCalendar);
  FCalendar->Initialize();
  FCalendar->SetColor(GetEditActiveStyle()->GetColor());
  const lookandfeel::TcxLookAndFeelKind kind = PopupControlsLookAndFeel()->Kind();
  FCalendar->SetFlat(kind != lookandfeel::TcxLookAndFeelKind::lfStandard);
  FCalendar->SetCalendarButtons(properties->DateButtons());
  // Unbound while the calendar is set up and bound again once the date is selected. Otherwise
  // selecting the date here could run DateChange and write to the editor just because its popup
  // was opened.
  FCalendar->OnDateTimeChanged = {};
  FCalendar->SetShowOnlyValidDates(properties->ShowOnlyValidDates());
  const TDateTime maxDate = properties->MaxDate(), minDate = properties->MinDate();
  // A bound never assigned, or set to no date, must not hold over from an earlier opening, so the
  // calendar is given the widest range instead.
  FCalendar->SetMaxDate(properties->AssignedValues()->MaxDate() && maxDate != core::NullDate ? maxDate
                                                                                               : rtl::MaxDateTime);
  FCalendar->SetMinDate(properties->AssignedValues()->MinDate() && minDate != core::NullDate ? minDate
                                                                                               : rtl::MinDateTime);
  // Text typed but not yet validated takes precedence over the stored value, so the calendar opens
  // on what the user sees in the editor.
  if (Focused() && ModifiedAfterEnter() && !IsEditValidated())
    FDateDropDown = GetDateFromStr(Text());
  else
    FDateDropDown = GetDate();
  const TDateTime selectDate = GetSelectDate();
  // The calendar compares whole days. A minimum of 45000.5 would shut out day 45000 itself, so the
  // times are cut off, but only after GetSelectDate has used the full bounds.
  FCalendar->SetMaxDate(core::dxDateOf(FCalendar->MaxDate()));
  FCalendar->SetMinDate(core::dxDateOf(FCalendar->MinDate()));
  if (properties->Kind() == TcxCalendarKind::ckDateTime) FCalendar->SetTime(core::dxTimeOf(selectDate));
  // The first date is the first of the month shown: days before it would
  // read as another month's.
  FCalendar->InternalSetFirstDate(dxChangeDay(1, core::dxDateOf(selectDate)));
  FCalendar->InternalSetSelectDate(core::dxDateOf(selectDate));
  FCalendar->SetFont(GetEditActiveStyle()->GetVisibleFont());
  FCalendar->Font()->SetColor(ui::clBtnText);
  FCalendar->OnDateTimeChanged = rtl::TNotifyEvent::bind<&TcxCustomDateEdit::DateChange>(this);
  FCalendar->SetArrowsForYear(properties->ArrowsForYear());
  FCalendar->SetKind(properties->Kind());
  FCalendar->SetShowToday(properties->ShowToday());
  // These defaults, 24 hours with hours, minutes and seconds, apply when there is no format
  // information. Otherwise the clock shows only the parts the format has: without seconds it drops
  // to hours and minutes, and without minutes to hours alone.
  bool use24Hour = true;
  FCalendar->SetTimeFormat(TcxTimeEditTimeFormat::tfHourMinSec);
  if (core::TcxDateTimeFormatInfo* info = formats()->DateTimeFormatInfo()) {
    use24Hour = !info->DefinedItems(core::dtikTimeSuffix);
    if (!info->DefinedItems(core::dtikSec))
      FCalendar->SetTimeFormat(info->DefinedItems(core::dtikMin) ? TcxTimeEditTimeFormat::tfHourMin
                                                                 : TcxTimeEditTimeFormat::tfHour);
  }
  FCalendar->SetUse24HourFormat(use24Hour);
  FCalendar->SetWeekNumbers(properties->WeekNumbers());
  FCalendar->SetYearsInMonthList(properties->YearsInMonthList());
  FCalendar->SetView(properties->View());
  FCalendar->SetAnimation(properties->Animation());
}

void TcxCustomDateEdit::PopupWindowShowed(rtl::TObject* Sender) {
  editors::TcxCustomPopupEdit::PopupWindowShowed(Sender);
  if (FCalendar) FCalendar->CheckChanges();
}

// Spells a date so that reading the text back gives the same day. In the unmasked kind the usual
// spelling is tried first and converted back; if it gives another day or none, as a two-digit year
// can when it is read in another century, the date is spelled again with the last argument set.
// Only days are compared, so a hidden time does not count as a difference.
String TcxCustomDateEdit::GetRecognizableDisplayValue(TDateTime ADate) {
  TcxCustomDateEditProperties* properties = ActiveProperties();
  Variant display;
  PrepareDisplayValue(ADate == core::NullDate ? rtl::Null() : rtl::VarFromDateTime(ADate), display, true);
  String text = rtl::VarToStr(display);
  if (properties->InputKind() == TcxInputKind::ikStandard && ADate != core::NullDate) {
    const Variant back = properties->InternalPrepareEditValue(text);
    if (properties->IsEditValueEmpty(back) || core::dxDateOf(variantToDate(back)) != core::dxDateOf(ADate)) {
      const TDateTime shown = properties->NeedShowTime(true, ADate) ? ADate : core::dxDateOf(ADate);
      text = rtl::TrimRight(core::DateTimeToTextEx(shown, false, properties->Kind() == TcxCalendarKind::ckDateTime,
                                                   true));
    }
  }
  return text;
}

// Runs when a date is picked in the calendar and writes it to the editor as an edit by the user.
// The time comes from the calendar's clock for ckDateTime, and from the date the popup opened with
// for ckDate with SaveTime.
void TcxCustomDateEdit::DateChange(rtl::TObject*) {
  TcxCustomDateEditProperties* properties = ActiveProperties();
  FCloseUpReason = editors::TcxEditCloseUpReason::crEnter;
  TDateTime date = FCalendar->SelectDate();
  if (properties->Kind() == TcxCalendarKind::ckDateTime) {
    if (date != core::NullDate) date = joinDayAndTime(core::dxDateOf(date), core::dxTimeOf(FCalendar->Time()));
  } else if (properties->SaveTime() && date != core::NullDate) {
    // Opened on 45000.75, a click on day 45010 gives 45010.75.
    date = joinDayAndTime(core::dxDateOf(date), core::dxTimeOf(FDateDropDown));
  }
  const String text = GetRecognizableDisplayValue(date);
  // The text is compared as well as the date, because typed text not yet validated can differ from
  // the stored value; picking the stored date must then still replace it.
  if (date == GetDate() && Text() == text) return;
  // When editing is refused, the value and the text stay as they were.
  if (!DoEditing()) return;
  editors::TcxChangeEventsLock unlock(this);
  DoSetDate(date);
  SetModifiedAfterEnter(true);
  // Has to follow DoSetDate, which updates the text with the usual spelling; this puts the
  // spelling that can be read back in its place.
  SetInternalDisplayValue(Variant(text));
  SelectAll();
}

void TcxDateEdit::Published(rtl::PropTable<TcxDateEdit>& p) {
  using E = TcxDateEdit;
  p.Float("Date", &E::DateValue, &E::SetDateValue).Stored(false);
  p.Object("Properties", &E::Properties, &E::SetProperties);
}

// ---- filter helper and unit ----------------------------------------------------------------------------

const TcxFilterDateEditHelper* TcxFilterDateEditHelper::Instance() {
  static const TcxFilterDateEditHelper instance;
  return &instance;
}

editors::TcxCustomEditClass TcxFilterDateEditHelper::GetFilterEditClass() const {
  return editors::cxEditClassOf<TcxDateEdit>();
}

editors::TcxFilterControlOperators TcxFilterDateEditHelper::GetSupportedFilterOperators(
    editors::TcxCustomEditProperties*, data::TcxValueTypeClass, bool AExtendedSet) const {
  using FCO = editors::TcxFilterControlOperator;
  editors::TcxFilterControlOperators result = editors::FilterComparisonOperators(AExtendedSet);
  if (AExtendedSet) {
    // Steps through the operators by number, so it relies on the relative-date ones being declared
    // without a gap from fcoYesterday to fcoInFuture. An operator inserted between them is offered
    // as well.
    for (int op = int(FCO::fcoYesterday); op <= int(FCO::fcoInFuture); ++op)
      result += editors::TcxFilterControlOperators{FCO(op)};
  }
  return result;
}

void TcxFilterDateEditHelper::InitializeProperties(editors::TcxCustomEditProperties* AProperties,
                                                   editors::TcxCustomEditProperties* AEditProperties,
                                                   bool AHasButtons) const {
  // The base class goes first so that the settings below override whatever it takes over from the
  // column's properties.
  editors::TcxFilterDropDownEditHelper::InitializeProperties(AProperties, AEditProperties, AHasButtons);
  auto* properties = dynamic_cast<TcxCustomDateEditProperties*>(AProperties);
  if (!properties) return;
  properties->SetDateButtons({TDateButton::btnClear, TDateButton::btnToday});
  // In a filter an unreadable text becomes an empty value instead of an error that would hold the
  // user in the editor.
  properties->SetDateOnError(TDateOnError::deNull);
  properties->SetInputKind(TcxInputKind::ikRegExpr);
  properties->SetSaveTime(true);
}

// Makes the date editor known to the registries and creates the default item, which serves both
// date-time and SQL timestamp fields. The default repository and the registries must exist by
// then. cxDateEditUnitStop undoes the registrations tied to the item, the filter and the
// container.
void cxDateEditUnitStart() {
  // The editor registry keeps the class once registered, across restarts.
  if (!editors::GetRegisteredEditProperties()->FindByClassName(u"TcxDateEditProperties"))
    editors::GetRegisteredEditProperties()->Register(&TcxDateEditProperties::classInfo(),
                                                     core::cxGetResourceString(&editors::scxSEditRepositoryDateItem));
  editors::RegisterEditContainerClass(&TcxCustomDateEditProperties::classInfo(), editors::cxEditClassOf<TcxDateEdit>());
  rtl::RegisterClasses({&TcxEditRepositoryDateItem::classInfo(), &TcxDateEdit::classInfo(),
                        &TcxDateEditProperties::classInfo()});
  editors::FilterEditsController()->Register(&TcxDateEditProperties::classInfo(), TcxFilterDateEditHelper::Instance());
  gDateDefaultItem =
      editors::GetDefaultEditRepository()->CreateItem(&editors::cxCreateRepositoryItem<TcxEditRepositoryDateItem>);
  editors::GetDefaultEditDataRepositoryItems()->RegisterItem(data::TcxDateTimeValueType::Instance(), -1,
                                                             gDateDefaultItem);
  editors::GetDefaultEditDataRepositoryItems()->RegisterItem(data::TcxSQLTimeStampValueType::Instance(), -1,
                                                             gDateDefaultItem);
}

void cxDateEditUnitStop() {
  // The two value types are released before the pointer is dropped, in the reverse order of their
  // registration, so neither still refers to the item through this unit.
  editors::GetDefaultEditDataRepositoryItems()->UnregisterItem(data::TcxSQLTimeStampValueType::Instance(), -1);
  editors::GetDefaultEditDataRepositoryItems()->UnregisterItem(data::TcxDateTimeValueType::Instance(), -1);
  // Only forgotten here and not freed, since the repository owns the item.
  gDateDefaultItem = nullptr;
  editors::FilterEditsController()->Unregister(&TcxDateEditProperties::classInfo(),
                                               TcxFilterDateEditHelper::Instance());
  editors::UnregisterEditContainerClass(&TcxCustomDateEditProperties::classInfo());
}

}  // namespace editors_ext
