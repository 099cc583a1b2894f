/*
 * Maps an edit value to a row of one wheel and back: the number of a row is the wheel's
 * FirstItemValue plus the row's index. The properties clamp the value to the bounds, the view data
 * measures the text and sets up the wheel, the view info turns the wheel to the value, and the
 * items draw the numbers. InitializeWheel has to set FirstItemValue and WheelItemCount before a
 * value can be placed. Typed digits gather in the wheel's TypingString until the number is
 * complete.
 */
#include "lib/editors_ext/dxNumericWheelPicker.h"

#include <algorithm>
#include <cmath>

#include "lib/core/cxCanvasText.h"
#include "lib/core/dxAlphaColors.h"
#include "lib/core/dxGDIPlusClasses.h"
#include "lib/editors/cxEditConsts.h"
#include "platform/rtl/format.h"

namespace editors_ext {

namespace {

// Out of 255, so dimmed numbers are drawn at about half strength.
constexpr int kNumericDimmedAlpha = 130;

// A typed key as the character it stands for, 0 for others.
rtl::Char nwpTypedChar(rtl::Word AKey) {
  // Virtual-key codes of the digit row: 0x37 - 0x30 = 7 gives '7'.
  if (AKey >= 0x30 && AKey <= 0x39) return static_cast<rtl::Char>(u'0' + (AKey - 0x30));
  // The digits of the numeric keypad: 0x65 - 0x60 = 5 gives '5'.
  if (AKey >= 0x60 && AKey <= 0x69) return static_cast<rtl::Char>(u'0' + (AKey - 0x60));
  // The minus key of the main keyboard and the subtract key of the keypad.
  if (AKey == 0xBD || AKey == 0x6D) return u'-';
  return 0;
}

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The
// argument must fit an int.
int nwpRound(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

// ---- properties ------------------------------------------------------------------------

TdxCustomNumericWheelPickerProperties::TdxCustomNumericWheelPickerProperties(rtl::TPersistent* AOwner)
    : TdxCustomWheelPickerProperties(AOwner) {}

void TdxCustomNumericWheelPickerProperties::AfterConstruction() {
  TdxCustomWheelPickerProperties::AfterConstruction();
  // A new object ranges over 0..10, both bounds assigned.
  BeginUpdate();
  // Inside the update bracket the two bounds count as one change, so the new minimum is not
  // announced together with an old maximum.
  SetMinValue(0);
  SetMaxValue(10);
  EndUpdate(false);
}

editors::TcxEditSupportedOperations TdxCustomNumericWheelPickerProperties::GetSupportedOperations() {
  using O = editors::TcxEditSupportedOperation;
  return editors::TcxEditSupportedOperations{O::esoEditing, O::esoFiltering, O::esoSorting};
}

int TdxCustomNumericWheelPickerProperties::GetNullValue() { return dxNumericWheelPickerGetNullValue(this); }

// Bounds -5..5 give 0, 3..8 give 3 and -8..-3 give -8.
int dxNumericWheelPickerGetNullValue(TdxCustomNumericWheelPickerProperties* AProperties) {
  const int min = AProperties->Min(), max = AProperties->Max();
  return (0 >= min && 0 <= max) ? 0 : min;
}

void TdxCustomNumericWheelPickerProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                                bool) {
  // No value stays no value: GetDisplayText turns this Null into an empty string, and the wheel
  // rests on GetNullValue().
  if (rtl::VarIsNull(AEditValue) || rtl::VarIsEmpty(AEditValue)) {
    ADisplayValue = rtl::Null();
    return;
  }
  double v = 0;
  // A value that cannot be read as a number raises an exception here and is then shown like Null,
  // so the caller does not have to catch it.
  try {
    v = AEditValue.AsDouble();
  } catch (const rtl::Exception&) {
    ADisplayValue = rtl::Null();
    return;
  }
  const double min = MinValue(), max = MaxValue();
  // A NaN would pass the clamp unchanged, and its cast to int is undefined. Infinities become the
  // minimum as well, even the positive one.
  if (!std::isfinite(v)) v = min;
  // std::clamp requires bounds in order, so crossed ones are handled apart: with min 5 and max 2
  // the result is 5 for every value.
  v = max < min ? min : std::clamp(v, min, max);
  // The cast drops the fraction towards zero: 7.9 shows as 7.
  ADisplayValue = Variant(static_cast<int>(v));
}

// The text is that of the clamped number, so with bounds 0..10 a value of 15 reads "10". Both
// flags are ignored.
String TdxCustomNumericWheelPickerProperties::GetDisplayText(const Variant& AEditValue, bool, bool) {
  Variant display;
  PrepareDisplayValue(AEditValue, display, false);
  return rtl::VarIsNull(display) ? String() : rtl::IntToStr(display.AsInteger());
}

editors::TcxCustomEditClass TdxCustomNumericWheelPickerProperties::GetContainerClass() {
  return editors::cxEditClassOf<TdxNumericWheelPicker>();
}

editors::TcxCustomEditViewInfo* TdxCustomNumericWheelPickerProperties::CreateViewInfo() {
  return new TdxCustomNumericWheelPickerViewInfo();
}

editors::TcxCustomEditViewData* TdxCustomNumericWheelPickerProperties::NewViewData(editors::TcxCustomEditStyle* AStyle,
                                                                                  bool AIsInplace) {
  return new TdxCustomNumericWheelPickerViewData(this, AStyle, AIsInplace);
}

// The reverse of SynchronizeWheelIndexes: first value 3 and index 4 give 7. A view info of another
// kind, or one without wheels, gives Null. The wheel needs no checked cast because CreateWheel of
// this view info makes the numeric kind.
Variant TdxCustomNumericWheelPickerProperties::GetEditValueFromViewInfo(TdxCustomWheelPickerViewInfo* AViewInfo) {
  auto* vi = dynamic_cast<TdxCustomNumericWheelPickerViewInfo*>(AViewInfo);
  if (!vi || vi->WheelCount() == 0) return rtl::Null();
  auto* wheel = static_cast<TdxCustomNumericWheelPickerWheelViewInfo*>(vi->Wheel(0));
  return Variant(wheel->FirstItemValue + wheel->ItemIndex);
}

// ---- items -----------------------------------------------------------------------------

void TdxCustomNumericWheelPickerItemViewInfo::Calculate(const TRect& ABounds) {
  TdxCustomWheelPickerItemViewInfo::Calculate(ABounds);
  auto* wheel = static_cast<TdxCustomNumericWheelPickerWheelViewInfo*>(FWheelViewInfo);
  // The number is worked out from the row: first value -2 and Index 5 give "3". A new
  // FirstItemValue therefore shows only after the items are calculated again.
  Text = rtl::IntToStr(wheel->FirstItemValue + Index);
  TextRect = ContentRect;
}

int TdxCustomNumericWheelPickerItemViewInfo::TextAlpha() {
  // With a Null value no number counts as chosen, so even the selected row is dimmed.
  if (FWheelViewInfo->Owner()->IsNullEditValue) return kNumericDimmedAlpha;
  // Reads as (selected or active) ? 255 : dimmed, since || binds tighter than the conditional. The
  // selected row stays opaque, the others only while the wheel is active.
  return IsItemSelected() || FWheelViewInfo->IsActive() ? 255 : kNumericDimmedAlpha;
}

TColor TdxCustomNumericWheelPickerItemViewInfo::TextColor() {
  TdxCustomWheelPickerViewInfo* vi = FWheelViewInfo->Owner();
  // In place, the rows that stand out ignore the view info's TextColor.
  if (vi->IsInplace && (IsItemSelected() || FWheelViewInfo->IsActive())) return ui::clBtnText;
  return vi->TextColor == ui::clDefault ? ui::clWindowText : vi->TextColor;
}

void TdxCustomNumericWheelPickerItemViewInfo::DrawContent(core::TcxCanvas* ACanvas) {
  auto* vi = static_cast<TdxCustomNumericWheelPickerViewInfo*>(FWheelViewInfo->Owner());
  // A copy, because the italic style set below would otherwise stay in the ItemFont that all rows
  // share.
  ui::TFont font;
  font.Assign(vi->ItemFont.get());
  if (IsItemSelected() && vi->IsNullEditValue) font.SetStyle(font.Style() + ui::fsItalic);
  // The text colour carries an alpha value, which plain GDI text output cannot use, hence the GDI+
  // canvas. BeginPaint and EndPaint must stay paired.
  core::TdxGPPaintCanvas* gp = core::dxGPPaintCanvas();
  gp->BeginPaint(ACanvas->Handle(), Bounds);
  core::dxGPDrawText(gp, Text, TextRect, &font,
                     core::dxColorToAlphaColor(TextColor(), static_cast<std::uint8_t>(TextAlpha())),
                     ui::taCenter, core::TcxVerticalAlignment::vaCenter);
  gp->EndPaint();
}

// ---- wheel -----------------------------------------------------------------------------

void TdxCustomNumericWheelPickerWheelViewInfo::MouseWheel(int ADelta) {
  // Turning the wheel abandons a half-typed number. Otherwise the next digit would be added to
  // digits that no longer match the row shown.
  TypingString.clear();
  TdxCustomWheelPickerWheelViewInfo::MouseWheel(ADelta);
}

void TdxCustomNumericWheelPickerWheelViewInfo::KeyDown(rtl::Word AKey, ui::TShiftState AShift) {
  // Reset for each key: the view info reads the flag straight afterwards, and a leftover true
  // would move the selection on.
  TypingComplete = false;
  const rtl::Char c = nwpTypedChar(AKey);
  if (!c) {
    TypingString.clear();
    TdxCustomWheelPickerWheelViewInfo::KeyDown(AKey, AShift);
    return;
  }
  TypingString += c;
  const int last = FirstItemValue + WheelItemCount - 1;
  // Both ends are measured because the sign counts too: for -100..5 the longest text is "-100", 4
  // characters.
  const size_t longest = std::max(rtl::IntToStr(FirstItemValue).size(), rtl::IntToStr(last).size());
  // A lone sign is not a number yet. Without this return the conversion below would fail and
  // discard it.
  if (TypingString == u"-") return;
  int value = 0;
  // Fails for a misplaced sign such as "5-" and for numbers beyond the int range. The entry starts
  // afresh and the wheel stays where it is.
  if (!rtl::TryStrToInt(TypingString, value)) {
    TypingString.clear();
    return;
  }
  // Raised to the first number so that typing can go on: with 5..20, "1" shows 5 for the moment,
  // and a following "2" makes 12.
  value = std::max(value, FirstItemValue);
  if (value >= FirstItemValue && value <= last) {
    // Stopped before the index is set, so that a running scroll does not carry the wheel away from
    // the typed row.
    StopAnimation();
    ItemIndex = value - FirstItemValue;
    CalculateItems();
  }
  // As long as the longest bound, or beyond the largest magnitude: the entry is done.
  const long long magnitude = std::llabs(static_cast<long long>(value));
  // Widened to long long because the absolute value of the lowest int does not fit an int.
  const long long limit = std::max(std::llabs(static_cast<long long>(FirstItemValue)),
                                   std::llabs(static_cast<long long>(last)));
  // With 0..10, "1" stays open since "10" may follow, and "10" closes at two characters. "75"
  // closes too, with the wheel left on 7. The magnitude closes an entry earlier: with -100..5,
  // "200" is done at three characters of four.
  if (TypingString.size() >= longest || magnitude > limit) {
    TypingString.clear();
    TypingComplete = true;
  }
}

// ---- view info -------------------------------------------------------------------------

void TdxCustomNumericWheelPickerViewInfo::KeyDown(rtl::Word AKey, ui::TShiftState AShift) {
  // Any key but a digit or the sign starts the typing again, on every wheel.
  if (!nwpTypedChar(AKey))
    for (auto& w : Wheels) static_cast<TdxCustomNumericWheelPickerWheelViewInfo*>(w.get())->TypingString.clear();
  TdxCustomWheelPickerViewInfo::KeyDown(AKey, AShift);
  // Read after the inherited call because the wheel's KeyDown sets TypingComplete. Without a
  // selected wheel the cast gives null and nothing follows.
  auto* wheel = dynamic_cast<TdxCustomNumericWheelPickerWheelViewInfo*>(SelectedWheel());
  if (wheel && wheel->TypingComplete) SelectNextWheel(1);
}

void TdxCustomNumericWheelPickerViewInfo::SynchronizeWheelIndexes() {
  if (Wheels.empty()) return;
  auto* wheel = static_cast<TdxCustomNumericWheelPickerWheelViewInfo*>(Wheels[0].get());
  int value;
  auto* props = dynamic_cast<TdxCustomNumericWheelPickerProperties*>(WheelProperties);
  if (IsNullEditValue || !props) {
    value = props ? props->GetNullValue() : 0;
  } else {
    Variant display;
    props->PrepareDisplayValue(EditValue, display, false);
    value = rtl::VarIsNull(display) ? props->GetNullValue() : display.AsInteger();
  }
  // With first value 3 and 6 rows, a value of 10 gives index 7 and is held at 5. The inner max
  // keeps the upper limit from becoming -1 on an empty wheel, which std::clamp does not allow.
  wheel->ItemIndex = std::clamp(value - wheel->FirstItemValue, 0, std::max(wheel->WheelItemCount - 1, 0));
}

// ---- view data -------------------------------------------------------------------------

void TdxCustomNumericWheelPickerViewData::CalculateTextSize(core::TcxCanvas* ACanvas,
                                                            TdxCustomWheelPickerViewInfo* AViewInfo) {
  auto* vi = static_cast<TdxCustomNumericWheelPickerViewInfo*>(AViewInfo);
  TdxCustomNumericWheelPickerProperties* p = Properties();
  ui::TFont* font = Style()->GetVisibleFont();
  vi->MinValue = p->Min();
  // Crossed bounds shrink to the minimum alone, the rule PrepareDisplayValue and InitializeWheel
  // also follow.
  vi->MaxValue = std::max(p->Max(), p->Min());
  ACanvas->Font()->Assign(font);
  const String minText = rtl::IntToStr(vi->MinValue), maxText = rtl::IntToStr(vi->MaxValue);
  // Either bound can be the wider one, as "-100" is beside "5".
  const String widest = ACanvas->TextWidth(minText) >= ACanvas->TextWidth(maxText) ? minText : maxText;
  // Must be set before GetOptimalRowHeight() is asked below, which multiplies it.
  FTextHeight = ACanvas->TextHeight(widest);
  // Items are drawn larger unless the rows are too low for that.
  const int rowHeight = CalculateRowHeight(vi);
  vi->IsSmallItemSize = rowHeight < GetOptimalRowHeight();
  // The fraction is dropped: size 9 gives 13.5 and becomes 13.
  vi->FontSize = vi->IsSmallItemSize ? font->Size() : static_cast<int>(font->Size() * dxWheelPickerFontSizeFactor);
  vi->ItemFont->Assign(font);
  vi->ItemFont->SetSize(vi->FontSize);
  // The width has to be that of the font the rows are drawn in, so the canvas changes fonts before
  // measuring again.
  ACanvas->Font()->Assign(vi->ItemFont.get());
  FMaxTextWidth = ACanvas->TextWidth(widest);
  FWheelWidth = FMaxTextWidth + 2 * dxWheelPickerItemContentMargin;
}

// A text height of 16 gives 3.5 * 16 = 56. Before CalculateTextSize has run the result is 0.
int TdxCustomNumericWheelPickerViewData::GetOptimalRowHeight() {
  return nwpRound((2 + dxWheelPickerFontSizeFactor) * FTextHeight);
}

int TdxCustomNumericWheelPickerViewData::GetOptimalWidth() {
  const int wheels = GetWheelCount();
  // Indents stand before, between and after the wheels, hence wheels + 1.
  return GetWheelIndent() * (wheels + 1) + wheels * FWheelWidth + 2 * dxWheelPickerItemContentMargin;
}

void TdxCustomNumericWheelPickerViewData::InitializeWheel(TdxCustomWheelPickerWheelViewInfo* AWheel, int) {
  auto* wheel = static_cast<TdxCustomNumericWheelPickerWheelViewInfo*>(AWheel);
  TdxCustomNumericWheelPickerProperties* p = Properties();
  const double min = p->MinValue(), max = p->MaxValue();
  const double realMax = max < min ? min : max;
  wheel->FirstItemValue = nwpRound(min);
  // Both ends count, so 0..10 makes 11 rows, and crossed bounds make one.
  wheel->WheelItemCount = std::max(0, nwpRound(realMax) - wheel->FirstItemValue + 1);
  const int height = wheel->Bounds.bottom - wheel->Bounds.top;
  auto* vi = wheel->Owner();
  // Wraps round only if the rows need more than the wheel's height, or a number could appear twice
  // at once: 11 rows of 40 need 440, so a height of 200 allows it and 500 does not. The product is
  // widened because a large range would overflow an int.
  wheel->Cyclic = p->Cyclic() && static_cast<long long>(height) < static_cast<long long>(wheel->WheelItemCount) * vi->RowHeight;
}

// ---- control ---------------------------------------------------------------------------

void TdxCustomNumericWheelPicker::PropertiesChanged(editors::TcxCustomEditProperties* AProperties) {
  TdxCustomWheelPicker::PropertiesChanged(AProperties);
  // The value follows new bounds.
  if (!rtl::VarIsNull(GetEditValue()) && !rtl::VarIsEmpty(GetEditValue())) {
    Variant display;
    ActiveProperties()->PrepareDisplayValue(GetEditValue(), display, false);
    // A value of 15 becomes 10 when the maximum drops to 10. One that already fits is not written
    // again.
    if (!editors::cxEditVarEquals(display, GetEditValue())) InternalSetSelectedValue(display);
  }
}

// ---- unit ------------------------------------------------------------------------------

void dxNumericWheelPickerUnitStart() {
  rtl::RegisterClasses({&TcxEditRepositoryNumericWheelPickerItem::classInfo(), &TdxNumericWheelPickerProperties::classInfo(), &TdxNumericWheelPicker::classInfo()});
  editors::GetRegisteredEditProperties()->Register(
      &TdxNumericWheelPickerProperties::classInfo(), core::cxGetResourceString(&dxSEditRepositoryNumericWheelPickerItem));
  editors::RegisterEditContainerClass(&TdxNumericWheelPickerProperties::classInfo(),
                                      editors::cxEditClassOf<TdxNumericWheelPicker>());
}

// Takes back the properties and container registrations, so that neither list keeps offering the
// editor after the unit has stopped.
void dxNumericWheelPickerUnitStop() {
  editors::GetRegisteredEditProperties()->Unregister(&TdxNumericWheelPickerProperties::classInfo());
  editors::UnregisterEditContainerClass(&TdxNumericWheelPickerProperties::classInfo());
}

}  // namespace editors_ext
