/*
 * Shows a date-time as a row of wheels for its parts and turns the wheel positions back into a
 * value. The properties choose the wheels and bring values into the allowed dates, the view data
 * settles order, sizes and item ranges, and the items format their own text. The view info's
 * DateTime record is the shared state: SynchronizeWheelIndexes fills it from the edit value,
 * GetInternalValue overwrites it from the wheels and AdjustValue repairs it. CalculateTextSize has
 * to run before InitializeWheel, because it stores the bounds and hour format that the wheel setup
 * reads.
 */
#include "lib/editors_ext/dxDateTimeWheelPicker.h"

#include <algorithm>
#include <cmath>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxDateUtils.h"
#include "lib/core/cxSmartDate.h"
#include "lib/core/dxAlphaColors.h"
#include "lib/core/dxGDIPlusClasses.h"
#include "lib/editors/cxEditConsts.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"

namespace editors_ext {

using DateWheelKind = TdxDateTimeWheelKind;
using DateWheel = TdxDateTimePickerWheel;

namespace {

constexpr int kDateTimeDimmedAlpha = 130;
constexpr const char16_t* kItemIndexToSuffix[] = {u"AM", u"PM"};

// Zeros pad the digits alone and the sign goes in front, so -5 with four digits gives -0005.
// Longer numbers are not cut.
String dtwpPad(int AValue, int ADigits) {
  String s = rtl::IntToStr(std::abs(AValue));
  while (static_cast<int>(s.size()) < ADigits) s.insert(s.begin(), u'0');
  return AValue < 0 ? u"-" + s : s;
}

// A date-time as the record of its parts (Gregorian; negative dates count
// their time backwards).
core::TcxDateTime dtwpRecord(rtl::TDateTime AValue) { return core::cxGetLocalCalendar()->FromDateTime(AValue); }

rtl::TDateTime dtwpDateTime(const core::TcxDateTime& ARecord) { return core::cxGetLocalCalendar()->ToDateTime(ARecord); }

int dtwpDaysInMonth(int AYear, int AMonth) { return core::cxGetLocalCalendar()->GetDaysInMonth(AYear, AMonth); }

// The date part of a date-time, with the time part's sign rule of negative dates.
void dtwpSplit(rtl::TDateTime AValue, double& ADate, double& ATime) {
  // Truncation goes towards zero and the time is kept positive: -1.25 splits into date -1 and time
  // 0.25. Whoever joins the two again must subtract the time from a negative date.
  ADate = std::trunc(AValue);
  ATime = std::fabs(AValue - ADate);
}

}  // namespace

// ---- properties ------------------------------------------------------------------------

void TdxDateTimeWheelPickerProperties::AfterConstruction() {
  TdxCustomNumericWheelPickerProperties::AfterConstruction();
  // The date bounds start unassigned (the numeric bounds are assigned).
  BeginUpdate();
  // With these flags off MinDate and MaxDate read as 0, which the GetValid methods take as no
  // limit.
  AssignedValues()->SetMinDate(false);
  AssignedValues()->SetMaxDate(false);
  EndUpdate(false);
}

void TdxDateTimeWheelPickerProperties::SetWheels(TdxDateTimePickerWheels AValue) {
  if (FWheels == AValue) return;
  FWheels = AValue;
  Changed();
}

// Year, month and day count as the default set, so only a different choice is stored.
bool TdxDateTimeWheelPickerProperties::IsWheelsStored() const {
  return FWheels != TdxDateTimePickerWheels{DateWheel::pwYear, DateWheel::pwMonth, DateWheel::pwDay};
}

void TdxDateTimeWheelPickerProperties::SetUse24HourFormat(bool AValue) {
  if (FUse24HourFormat == AValue) return;
  FUse24HourFormat = AValue;
  Changed();
}

rtl::TDateTime TdxDateTimeWheelPickerProperties::MaxDate() {
  // 0 stands for "no bound", so day zero itself cannot serve as one. The time part of an assigned
  // bound is dropped.
  return AssignedValues()->MaxDate() ? std::trunc(MaxValue()) : 0;
}

void TdxDateTimeWheelPickerProperties::SetMaxDate(rtl::TDateTime AValue) {
  // The flag is tested along with the value, since an unassigned bound may already hold the same
  // number and must still be set.
  if (AssignedValues()->MaxDate() && MaxValue() == AValue) return;
  SetMaxValue(AValue);
}

rtl::TDateTime TdxDateTimeWheelPickerProperties::MinDate() {
  return AssignedValues()->MinDate() ? std::trunc(MinValue()) : 0;
}

void TdxDateTimeWheelPickerProperties::SetMinDate(rtl::TDateTime AValue) {
  if (AssignedValues()->MinDate() && MinValue() == AValue) return;
  SetMinValue(AValue);
}

rtl::TDateTime TdxDateTimeWheelPickerProperties::GetValidMaxDate() {
  const rtl::TDateTime max = MaxDate();
  // A maximum counts only when it is assigned, not 0 and later than the minimum; otherwise the
  // range runs to the last date the library supports.
  if (AssignedValues()->MaxDate() && max != 0 && max > MinDate()) return max;
  return std::trunc(rtl::MaxDateTime);
}

rtl::TDateTime TdxDateTimeWheelPickerProperties::GetValidMinDate() {
  const rtl::TDateTime min = MinDate();
  const rtl::TDateTime max = MaxDate();
  // Mirrors the test for the maximum, so reversed or equal bounds cancel each other. A minimum of
  // 100 with a maximum of 50 fails in both methods and leaves the full range.
  if (AssignedValues()->MinDate() && min != 0 && (!AssignedValues()->MaxDate() || max == 0 || min < max)) return min;
  return rtl::MinDateTime;
}

Variant TdxDateTimeWheelPickerProperties::CorrectDateByRange(const Variant& AValue) {
  if (rtl::VarIsNull(AValue)) return AValue;
  // Null passes through unchanged, while a value that is no date or number, cannot be converted or
  // is not finite becomes dxNullDate. No exception from the conversion reaches the caller.
  if (rtl::VarType(AValue) != rtl::varDate && !rtl::VarIsNumeric(AValue)) return Variant::FromDateTime(dxNullDate);
  double value = 0;
  try {
    value = AValue.AsDouble();
  } catch (const rtl::Exception&) {
    return Variant::FromDateTime(dxNullDate);
  }
  if (!std::isfinite(value)) return Variant::FromDateTime(dxNullDate);
  double date = 0, time = 0;
  dtwpSplit(value, date, time);
  // Only the day is limited and the time of day survives: with a maximum of 100, 150.75 becomes
  // 100.75.
  date = std::clamp(date, GetValidMinDate(), GetValidMaxDate());
  // Undoes dtwpSplit with its sign rule, so date -1 and time 0.25 give -1.25 again and not -0.75.
  return Variant::FromDateTime(date < 0 ? date - time : date + time);
}

editors::TcxEditSupportedOperations TdxDateTimeWheelPickerProperties::GetSupportedOperations() {
  return TdxCustomNumericWheelPickerProperties::GetSupportedOperations();
}

void TdxDateTimeWheelPickerProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool) {
  Variant value;
  // Null and empty both end as Null here. The other branches first make a date-time out of the
  // value and then share CorrectDateByRange, so text and wheels start from the same corrected
  // value.
  if (rtl::VarIsNull(AEditValue) || rtl::VarIsEmpty(AEditValue)) {
    ADisplayValue = rtl::Null();
    return;
  }
  if (rtl::VarIsStr(AEditValue)) {
    rtl::TDateTime date = dxNullDate;
    if (!core::TextToDateEx(rtl::VarToStr(AEditValue), date)) date = dxNullDate;
    value = Variant::FromDateTime(date);
  } else if (rtl::VarType(AEditValue) == rtl::varDate || rtl::VarIsNumeric(AEditValue)) {
    value = AEditValue;
  } else {
    value = Variant::FromDateTime(dxNullDate);
  }
  ADisplayValue = CorrectDateByRange(value);
}

String TdxDateTimeWheelPickerProperties::GetDisplayText(const Variant& AEditValue, bool, bool) {
  Variant display;
  // Uses the same conversion as the wheels, then formats the date part only. Null gives an empty
  // string.
  PrepareDisplayValue(AEditValue, display, false);
  if (rtl::VarIsNull(display)) return {};
  return rtl::DateToStr(display.AsDouble());
}

editors::TcxCustomEditClass TdxDateTimeWheelPickerProperties::GetContainerClass() {
  return editors::cxEditClassOf<TdxDateTimeWheelPicker>();
}

editors::TcxCustomEditViewInfo* TdxDateTimeWheelPickerProperties::CreateViewInfo() {
  return new TdxDateTimeWheelPickerViewInfo();
}

editors::TcxCustomEditViewData* TdxDateTimeWheelPickerProperties::NewViewData(editors::TcxCustomEditStyle* AStyle,
                                                                             bool AIsInplace) {
  return new TdxDateTimeWheelPickerViewData(this, AStyle, AIsInplace);
}

Variant TdxDateTimeWheelPickerProperties::GetEditValueFromViewInfo(TdxCustomWheelPickerViewInfo* AViewInfo) {
  auto* vi = dynamic_cast<TdxDateTimeWheelPickerViewInfo*>(AViewInfo);
  // A view info of another kind, or one whose wheels are not built yet, yields Null. Otherwise the
  // call also rewrites the view info's DateTime record, so it is not a plain read.
  if (!vi || vi->WheelCount() == 0) return rtl::Null();
  return vi->GetInternalValue();
}

void TdxDateTimeWheelPickerProperties::DoAssign(editors::TcxCustomEditProperties* AProperties) {
  TdxCustomNumericWheelPickerProperties::DoAssign(AProperties);
  auto* s = dynamic_cast<TdxDateTimeWheelPickerProperties*>(AProperties);
  if (!s) return;
  SetWheels(s->Wheels());
  SetUse24HourFormat(s->Use24HourFormat());
  // Both flags are cleared first, so a bound the source lacks does not survive from the old
  // settings. Clearing them also stops the setters from returning early when the numbers happen to
  // be equal.
  AssignedValues()->SetMaxDate(false);
  AssignedValues()->SetMinDate(false);
  if (s->AssignedValues()->MaxDate()) SetMaxDate(s->MaxDate());
  if (s->AssignedValues()->MinDate()) SetMinDate(s->MinDate());
}

// ---- items -----------------------------------------------------------------------------

void TdxDateTimeWheelPickerItemViewInfo::Calculate(const TRect& ABounds) {
  TdxCustomWheelPickerItemViewInfo::Calculate(ABounds);
  auto* wheel = static_cast<TdxDateTimeWheelPickerWheelViewInfo*>(FWheelViewInfo);
  auto* vi = static_cast<TdxDateTimeWheelPickerViewInfo*>(wheel->Owner());
  // Index is the position on the wheel and FirstItemValue the value at position 0: a year wheel
  // starting at 1990 shows 1995 at index 5.
  const int value = wheel->FirstItemValue + Index;
  const rtl::TFormatSettings& fs = rtl::FormatSettings();
  LowerText.clear();
  switch (wheel->Kind) {
    case DateWheelKind::wkYear: Text = dtwpPad(value, 4); break;
    case DateWheelKind::wkMonth:
      // Small items have no lower line, so the month name takes the place of the number. Large
      // items show the number with the name below.
      Text = vi->IsSmallItemSize ? fs.LongMonthNames[std::clamp(value, 1, 12) - 1] : dtwpPad(value, 2);
      LowerText = fs.LongMonthNames[std::clamp(value, 1, 12) - 1];
      break;
    case DateWheelKind::wkDay: {
      Text = dtwpPad(value, 2);
      core::TcxDateTime d = vi->DateTime;
      // The weekday belongs to this item's day in the record's current year and month. The clamp
      // keeps the date valid when the wheel still has more days than the month: item 31 in a
      // 30-day month gets the weekday of the 30th.
      d.Day = std::clamp(value, 1, dtwpDaysInMonth(d.Year, std::clamp(d.Month, 1, 12)));
      d.Month = std::clamp(d.Month, 1, 12);
      d.Hours = d.Minutes = d.Seconds = 0;
      d.Milliseconds = 0;
      LowerText = rtl::FormatDateTime(u"dddd", dtwpDateTime(d));
      break;
    }
    case DateWheelKind::wkHour:
      // The 12-hour wheel runs from 0 to 11 and its 0 is shown as 12, as in 12 AM and 12 PM. The
      // item's value stays 0.
      Text = dtwpPad(!vi->Use24HourFormat && value == 0 ? 12 : value, 2);
      LowerText = core::cxGetResourceString(&editors::sdxDateTimeWheelPickerHours);
      break;
    case DateWheelKind::wkMinute:
      Text = dtwpPad(value, 2);
      LowerText = core::cxGetResourceString(&editors::sdxDateTimeWheelPickerMinutes);
      break;
    case DateWheelKind::wkSecond:
      Text = dtwpPad(value, 2);
      LowerText = core::cxGetResourceString(&editors::sdxDateTimeWheelPickerSeconds);
      break;
    case DateWheelKind::wkSuffix: Text = kItemIndexToSuffix[std::clamp(Index, 0, 1)]; break;
  }
  if (vi->IsSmallItemSize) LowerText.clear();
  TextRect = ContentRect;
  LowerTextRect = TRect{};
  if (!LowerText.empty()) {
    // The number in the upper part, the name below it.
    const int h = ContentRect.bottom - ContentRect.top;
    // Two thirds go to the number: a content height of 60 splits into 40 above and 20 below.
    const int split = ContentRect.top + h * 2 / 3;
    TextRect = TRect{ContentRect.left, ContentRect.top, ContentRect.right, split};
    LowerTextRect = TRect{ContentRect.left, split, ContentRect.right, ContentRect.bottom};
  }
}

int TdxDateTimeWheelPickerItemViewInfo::LowerTextAlpha() {
  TdxCustomWheelPickerViewInfo* vi = FWheelViewInfo->Owner();
  if (vi->IsNullEditValue) return kDateTimeDimmedAlpha;
  const TRect& c = FWheelViewInfo->CentralRowRect;
  const int row = std::max(vi->RowHeight, 1);
  // The lower text fades with the distance from the central row and is gone one full row away.
  // With a row height of 40, an item 10 pixels off gets 255 * 30 / 40 = 191. The row is at least
  // 1, so the division never meets zero. A null value skips this and gets one fixed dim level.
  const int distance = std::abs(Bounds.top - c.top);
  if (distance >= row) return 0;
  return 255 * (row - distance) / row;
}

void TdxDateTimeWheelPickerItemViewInfo::DrawContent(core::TcxCanvas* ACanvas) {
  auto* vi = static_cast<TdxDateTimeWheelPickerViewInfo*>(FWheelViewInfo->Owner());
  // Works on a copy, because the italic style for a selected item of a null value must not leak
  // into the ItemFont shared by the other items.
  ui::TFont font;
  font.Assign(vi->ItemFont.get());
  if (IsItemSelected() && vi->IsNullEditValue) font.SetStyle(font.Style() + ui::fsItalic);
  core::TdxGPPaintCanvas* gp = core::dxGPPaintCanvas();
  gp->BeginPaint(ACanvas->Handle(), Bounds);
  const TColor color = TextColor();
  core::dxGPDrawText(gp, Text, TextRect, &font, core::dxColorToAlphaColor(color, static_cast<std::uint8_t>(TextAlpha())),
                     ui::taCenter, core::TcxVerticalAlignment::vaCenter);
  const int lowerAlpha = LowerTextAlpha();
  if (!LowerText.empty() && lowerAlpha > 0)
    core::dxGPDrawText(gp, LowerText, LowerTextRect, vi->LowerFont.get(),
                       core::dxColorToAlphaColor(color, static_cast<std::uint8_t>(lowerAlpha)), ui::taCenter,
                       core::TcxVerticalAlignment::vaTop);
  gp->EndPaint();
}

// ---- view info -------------------------------------------------------------------------

TdxDateTimeWheelPickerWheelViewInfo* TdxDateTimeWheelPickerViewInfo::WheelOfKind(TdxDateTimeWheelKind AKind) {
  // A part without a wheel gives null, so callers have to test the result.
  for (auto& w : Wheels) {
    auto* dw = static_cast<TdxDateTimeWheelPickerWheelViewInfo*>(w.get());
    if (dw->Kind == AKind) return dw;
  }
  return nullptr;
}

void TdxDateTimeWheelPickerViewInfo::SynchronizeWheelIndexes() {
  auto* props = dynamic_cast<TdxDateTimeWheelPickerProperties*>(WheelProperties);
  rtl::TDateTime value = rtl::Now();
  if (!IsNullEditValue && props) {
    Variant display;
    props->PrepareDisplayValue(EditValue, display, false);
    // A value that is no number (NaN, infinity) comes back as the null
    // date, which has no parts to show: today stands for it as for Null.
    if (!rtl::VarIsNull(display) && display.AsDouble() != dxNullDate) value = display.AsDouble();
  }
  // The record keeps the parts that have no wheel as well. GetInternalValue replaces only the
  // parts with wheels, so a time of day survives turning date wheels alone. For a null value these
  // parts come from the present moment.
  DateTime = dtwpRecord(value);
  for (auto& w : Wheels) {
    auto* wheel = static_cast<TdxDateTimeWheelPickerWheelViewInfo*>(w.get());
    int part = 0;
    switch (wheel->Kind) {
      case DateWheelKind::wkYear: part = DateTime.Year; break;
      case DateWheelKind::wkMonth: part = DateTime.Month; break;
      case DateWheelKind::wkDay: part = DateTime.Day; break;
      // Afternoon hours lose 12 in 12-hour mode: 15 becomes 3 and 12 becomes 0, with the suffix
      // wheel at 1. AdjustValue adds the 12 back.
      case DateWheelKind::wkHour: part = Use24HourFormat || DateTime.Hours <= 11 ? DateTime.Hours : DateTime.Hours - 12; break;
      case DateWheelKind::wkMinute: part = DateTime.Minutes; break;
      case DateWheelKind::wkSecond: part = DateTime.Seconds; break;
      case DateWheelKind::wkSuffix: part = DateTime.Hours > 11 ? 1 : 0; break;
    }
    // A part outside the wheel goes to its nearest end. InitializeWheel calls this while some
    // wheels may still have no items, and the inner max keeps the upper limit from falling below
    // 0, which std::clamp does not allow.
    wheel->ItemIndex = std::clamp(part - wheel->FirstItemValue, 0, std::max(wheel->WheelItemCount - 1, 0));
  }
}

void TdxDateTimeWheelPickerViewInfo::AdjustValue() {
  core::TcxDateTime& d = DateTime;
  // A part of 0 means it was not set, and it starts from the minimum date.
  if (d.Year == 0) d.Year = MinDate.Year;
  if (d.Month == 0) d.Month = MinDate.Month;
  if (d.Day == 0) d.Day = MinDate.Day;
  auto byYear = [&] { d.Year = std::clamp(d.Year, MinDate.Year, MaxDate.Year); };
  // The month is limited only in the first and last year of the range, and the day below only in
  // the first and last month. The order year, month, day therefore matters, as each test uses the
  // part settled before it.
  auto byMonth = [&] {
    if (d.Year == MaxDate.Year && d.Month > MaxDate.Month) d.Month = MaxDate.Month;
    if (d.Year == MinDate.Year && d.Month < MinDate.Month) d.Month = MinDate.Month;
  };
  auto byDay = [&] {
    if (d.Year == MaxDate.Year && d.Month == MaxDate.Month && d.Day > MaxDate.Day) d.Day = MaxDate.Day;
    if (d.Year == MinDate.Year && d.Month == MinDate.Month && d.Day < MinDate.Day) d.Day = MinDate.Day;
  };
  // The selected wheel decides the repair: its part and the smaller ones are pulled into range
  // while larger ones stay. With a maximum of 15 March 2020, turning the year to 2020 on 20 July
  // gives March first and then the 15th.
  if (auto* selected = static_cast<TdxDateTimeWheelPickerWheelViewInfo*>(SelectedWheel())) {
    switch (selected->Kind) {
      case DateWheelKind::wkYear: byYear(); byMonth(); byDay(); break;
      case DateWheelKind::wkMonth: byMonth(); byDay(); break;
      case DateWheelKind::wkDay: byDay(); break;
      default: break;
    }
  }
  d.Month = std::clamp(d.Month, 1, 12);
  // Needs the final month, since the month decides the limit: the 31st becomes the 30th when the
  // month turns to April.
  d.Day = std::clamp(d.Day, 1, dtwpDaysInMonth(d.Year, d.Month));
  if (!Use24HourFormat) {
    TdxDateTimeWheelPickerWheelViewInfo* suffix = WheelOfKind(DateWheelKind::wkSuffix);
    // The hour wheel delivers 0 to 11, so PM adds 12: 3 becomes 15 and 0 becomes 12, which is
    // noon. The test for less than 12 prevents adding it twice.
    if (suffix && suffix->ItemIndex == 1 && d.Hours < 12) d.Hours = static_cast<rtl::Byte>(d.Hours + 12);
  }
}

Variant TdxDateTimeWheelPickerViewInfo::GetInternalValue() {
  if (Wheels.empty()) return rtl::Null();
  for (auto& w : Wheels) {
    auto* wheel = static_cast<TdxDateTimeWheelPickerWheelViewInfo*>(w.get());
    // The reverse of SynchronizeWheelIndexes, so both must treat FirstItemValue alike. The suffix
    // has no part of its own in the record; AdjustValue reads it straight from its wheel.
    const int part = wheel->FirstItemValue + wheel->ItemIndex;
    switch (wheel->Kind) {
      case DateWheelKind::wkYear: DateTime.Year = part; break;
      case DateWheelKind::wkMonth: DateTime.Month = part; break;
      case DateWheelKind::wkDay: DateTime.Day = part; break;
      case DateWheelKind::wkHour: DateTime.Hours = static_cast<rtl::Byte>(part); break;
      case DateWheelKind::wkMinute: DateTime.Minutes = static_cast<rtl::Byte>(part); break;
      case DateWheelKind::wkSecond: DateTime.Seconds = static_cast<rtl::Byte>(part); break;
      case DateWheelKind::wkSuffix: break;
    }
  }
  // Must come before the conversion, because separately turned wheels can spell a day that does
  // not exist, such as 31 February.
  AdjustValue();
  return Variant::FromDateTime(dtwpDateTime(DateTime));
}

// ---- view data -------------------------------------------------------------------------

std::vector<TdxDateTimeWheelKind> TdxDateTimeWheelPickerViewData::GetWheelKinds() const {
  TdxDateTimeWheelPickerProperties* p = Properties();
  const TdxDateTimePickerWheels wheels = p->Wheels();
  std::vector<DateWheelKind> result;
  // Skips a kind already listed, since a format can name a part more than once and the second pass
  // below offers every part again.
  auto add = [&](DateWheelKind kind) {
    if (std::find(result.begin(), result.end(), kind) == result.end()) result.push_back(kind);
  };
  core::TcxDateTimeFormatInfo* info = core::cxFormatController()->DateTimeFormatInfo();
  // The wheels follow the order of the parts in the current date format. Without format
  // information the loop is skipped and the fixed order below applies.
  for (int i = 0; info && i < info->ItemCount(); ++i) {
    switch (info->Items(i)->Kind) {
      case core::dtikYear: if (wheels.contains(DateWheel::pwYear)) add(DateWheelKind::wkYear); break;
      case core::dtikMonth: if (wheels.contains(DateWheel::pwMonth)) add(DateWheelKind::wkMonth); break;
      case core::dtikDay: if (wheels.contains(DateWheel::pwDay)) add(DateWheelKind::wkDay); break;
      case core::dtikHour: if (wheels.contains(DateWheel::pwHour)) add(DateWheelKind::wkHour); break;
      case core::dtikMin: if (wheels.contains(DateWheel::pwMinute)) add(DateWheelKind::wkMinute); break;
      case core::dtikSec: if (wheels.contains(DateWheel::pwSecond)) add(DateWheelKind::wkSecond); break;
      default: break;
    }
  }
  // A part the format lacks still gets its wheel, in the usual order.
  const std::pair<DateWheel, DateWheelKind> all[] = {{DateWheel::pwYear, DateWheelKind::wkYear},     {DateWheel::pwMonth, DateWheelKind::wkMonth},   {DateWheel::pwDay, DateWheelKind::wkDay},
                                 {DateWheel::pwHour, DateWheelKind::wkHour},     {DateWheel::pwMinute, DateWheelKind::wkMinute}, {DateWheel::pwSecond, DateWheelKind::wkSecond}};
  for (const auto& [wheel, kind] : all)
    if (wheels.contains(wheel)) add(kind);
  // The suffix wheel comes last and only together with the hour wheel. For a day-month-year format
  // with year, month and hour chosen, the result is month, year, hour and AM/PM.
  if (!p->Use24HourFormat() && wheels.contains(DateWheel::pwHour)) result.push_back(DateWheelKind::wkSuffix);
  return result;
}

void TdxDateTimeWheelPickerViewData::CalculateTextSize(core::TcxCanvas* ACanvas, TdxCustomWheelPickerViewInfo* AViewInfo) {
  auto* vi = static_cast<TdxDateTimeWheelPickerViewInfo*>(AViewInfo);
  TdxDateTimeWheelPickerProperties* p = Properties();
  ui::TFont* font = Style()->GetVisibleFont();
  // Hour format and bounds are copied to the view info because InitializeWheel, the items and
  // AdjustValue read them there.
  vi->Use24HourFormat = p->Use24HourFormat();
  vi->MinDate = dtwpRecord(p->GetValidMinDate());
  vi->MaxDate = dtwpRecord(p->GetValidMaxDate());
  ACanvas->Font()->Assign(font);
  // Measured in the plain style font before any enlargement. GetOptimalRowHeight depends on this
  // height, so the small-size decision below must follow it.
  FTextHeight = ACanvas->TextHeight(u"0000");
  FLowerTextHeight = FTextHeight;
  const int rowHeight = CalculateRowHeight(vi);
  // When the rows are too low for a number with a name below it, the items drop the lower line and
  // keep the plain font size.
  FSmall = rowHeight < GetOptimalRowHeight();
  vi->IsSmallItemSize = FSmall;
  vi->FontSize = FSmall ? font->Size() : static_cast<int>(font->Size() * dxWheelPickerFontSizeFactor);
  vi->ItemFont->Assign(font);
  vi->ItemFont->SetSize(vi->FontSize);
  vi->LowerFont->Assign(font);
  const rtl::TFormatSettings& fs = rtl::FormatSettings();
  ACanvas->Font()->Assign(vi->ItemFont.get());
  int widest = ACanvas->TextWidth(u"0000");
  int longestMonth = 0;
  ACanvas->Font()->Assign(vi->LowerFont.get());
  for (const String& m : fs.LongMonthNames) longestMonth = std::max(longestMonth, ACanvas->TextWidth(m));
  // Large items carry day and month names below the number, so every wheel is made wide enough for
  // the longest name. Four digits are the least width.
  if (!FSmall) {
    for (const String& d : fs.LongDayNames) widest = std::max(widest, ACanvas->TextWidth(d));
    widest = std::max(widest, longestMonth);
  }
  FWheelWidth = widest + 2 * dxWheelPickerItemContentMargin;
  // Small items spell out only the months. That wheel gets its own width, measured in the item
  // font, and the others stay as narrow as four digits.
  if (FSmall) {
    ACanvas->Font()->Assign(vi->ItemFont.get());
    int month = 0;
    for (const String& m : fs.LongMonthNames) month = std::max(month, ACanvas->TextWidth(m));
    FMonthWheelWidth = month + 2 * dxWheelPickerItemContentMargin;
  } else {
    FMonthWheelWidth = FWheelWidth;
  }
}

int TdxDateTimeWheelPickerViewData::GetOptimalRowHeight() {
  // Room for the enlarged item text plus two plain text heights, rounded to whole pixels.
  return static_cast<int>(std::nearbyint((2 + dxWheelPickerFontSizeFactor) * FTextHeight));
}

int TdxDateTimeWheelPickerViewData::GetWheelWidth(int AIndex) {
  const std::vector<DateWheelKind> kinds = GetWheelKinds();
  // Only the month wheel may differ in width. An index outside the list gets the common width.
  if (AIndex >= 0 && AIndex < static_cast<int>(kinds.size()) && kinds[AIndex] == DateWheelKind::wkMonth) return FMonthWheelWidth;
  return FWheelWidth;
}

int TdxDateTimeWheelPickerViewData::GetOptimalWidth() {
  const int wheels = GetWheelCount();
  // Indents stand between the wheels and at both ends, so three wheels need four.
  int width = GetWheelIndent() * (wheels + 1) + 2 * dxWheelPickerItemContentMargin;
  for (int i = 0; i < wheels; ++i) width += GetWheelWidth(i);
  return width;
}

void TdxDateTimeWheelPickerViewData::InitializeWheel(TdxCustomWheelPickerWheelViewInfo* AWheel, int AIndex) {
  auto* wheel = static_cast<TdxDateTimeWheelPickerWheelViewInfo*>(AWheel);
  auto* vi = static_cast<TdxDateTimeWheelPickerViewInfo*>(wheel->Owner());
  const std::vector<DateWheelKind> kinds = GetWheelKinds();
  // The index must match the list from GetWheelKinds; at() throws for one beyond it instead of
  // reading past the end.
  wheel->Kind = kinds.at(static_cast<size_t>(AIndex));
  wheel->Cyclic = true;
  const core::TcxDateTime& min = vi->MinDate;
  const core::TcxDateTime& max = vi->MaxDate;
  // The month of the value (today's while it is Null) decides the days.
  vi->SynchronizeWheelIndexes();
  const core::TcxDateTime& current = vi->DateTime;
  switch (wheel->Kind) {
    case DateWheelKind::wkYear:
      wheel->FirstItemValue = min.Year;
      // Both end years are included: 1990 to 1995 makes six items.
      wheel->WheelItemCount = max.Year - min.Year + 1;
      break;
    case DateWheelKind::wkMonth:
      // The month wheel is cut down only when the whole range lies in one year. Otherwise it
      // offers all twelve, and AdjustValue moves a month outside the range back.
      if (min.Year == max.Year) {
        wheel->FirstItemValue = min.Month;
        wheel->WheelItemCount = max.Month - min.Month + 1;
      } else {
        wheel->FirstItemValue = 1;
        wheel->WheelItemCount = 12;
      }
      break;
    case DateWheelKind::wkDay: {
      const int days = dtwpDaysInMonth(current.Year, std::clamp(current.Month, 1, 12));
      if (min.Year == max.Year && min.Month == max.Month) {
        wheel->FirstItemValue = min.Day;
        // The last day is the lower of the maximum date and the length of the month. From the 10th
        // to the 20th makes eleven items.
        wheel->WheelItemCount = std::min(max.Day, days) - min.Day + 1;
      } else {
        wheel->FirstItemValue = 1;
        wheel->WheelItemCount = days;
      }
      break;
    }
    case DateWheelKind::wkHour:
      wheel->FirstItemValue = 0;
      wheel->WheelItemCount = vi->Use24HourFormat ? 24 : 12;
      break;
    case DateWheelKind::wkMinute:
    case DateWheelKind::wkSecond:
      wheel->FirstItemValue = 0;
      wheel->WheelItemCount = 60;
      break;
    case DateWheelKind::wkSuffix:
      wheel->FirstItemValue = 0;
      wheel->WheelItemCount = 2;
      break;
  }
  // Keeps at least one item on the wheel, so that index 0 exists even if the range works out as
  // empty.
  wheel->WheelItemCount = std::max(wheel->WheelItemCount, 1);
}

// ---- control ---------------------------------------------------------------------------

rtl::TDateTime TdxCustomDateTimeWheelPicker::DateTime() {
  const Variant v = GetEditValue();
  // Null, empty and text that cannot be read all come back as dxNullDate, so callers compare with
  // that and need no exception handling for bad text.
  if (rtl::VarIsNull(v) || rtl::VarIsEmpty(v)) return dxNullDate;
  try {
    if (rtl::VarIsStr(v)) return rtl::StrToDateTime(rtl::VarToStr(v));
    return v.AsDouble();
  } catch (const rtl::Exception&) {
    return dxNullDate;
  }
}

void TdxCustomDateTimeWheelPicker::SetDateTime(rtl::TDateTime AValue) { SetEditValue(Variant::FromDateTime(AValue)); }

void TdxCustomDateTimeWheelPicker::PropertiesChanged(editors::TcxCustomEditProperties* AProperties) {
  // Not the numeric picker's: a date value is not clamped to whole numbers;
  // the wheels follow the new range when they are laid out again.
  TdxCustomWheelPicker::PropertiesChanged(AProperties);
}

// ---- unit ------------------------------------------------------------------------------

void dxDateTimeWheelPickerUnitStart() {
  rtl::RegisterClasses({&TcxEditRepositoryDateTimeWheelPickerItem::classInfo(),
                        &TdxDateTimeWheelPickerProperties::classInfo(), &TdxDateTimeWheelPicker::classInfo()});
  // The caption is read from the resources at registration, so a later change of the resource
  // string does not alter it here.
  editors::GetRegisteredEditProperties()->Register(
      &TdxDateTimeWheelPickerProperties::classInfo(),
      core::cxGetResourceString(&editors::scxSEditRepositoryDateTimeWheelPickerItem));
  editors::RegisterEditContainerClass(&TdxDateTimeWheelPickerProperties::classInfo(),
                                      editors::cxEditClassOf<TdxDateTimeWheelPicker>());
}

void dxDateTimeWheelPickerUnitStop() {
  // Undoes the two editor registrations by the same class key they were made with. The class list
  // given to RegisterClasses is not touched here.
  editors::GetRegisteredEditProperties()->Unregister(&TdxDateTimeWheelPickerProperties::classInfo());
  editors::UnregisterEditContainerClass(&TdxDateTimeWheelPickerProperties::classInfo());
}

}  // namespace editors_ext
