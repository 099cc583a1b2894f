/*
 * Edits a number, a 64-bit integer or a double, that keys, the wheel and up to four buttons step
 * up and down. A step runs through Increment, which opens the edit, has GetNewValue find the next
 * number within the bounds, and stores number and text together. Typed text goes another way:
 * FIsCustomText marks it, and it is read when the value is asked for or validated. FInternalValue
 * keeps the last good number and is the fallback for unreadable text. The properties convert and
 * check values and keep the button count in step with SpinButtons; view data lays the buttons out
 * and view info paints them.
 */
#include "lib/editors_ext/cxSpinEdit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "lib/core/cxClasses.h"
#include "lib/core/dxUxTheme.h"
#include "lib/core/dxWinHelpers.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scoped.h"
#include "platform/win/input.h"
#include "platform/win/paint.h"

namespace editors_ext {

using editors::TcxCustomEditButtons;
using editors::TcxEditButtonState;
using editors::TcxEditButtonViewInfo;
using editors::TcxEditButton;
using editors::TcxEditButtons;
using rtl::Int64;
using ui::TColor;

namespace {

using Int128 = __int128;
constexpr Int64 kInt64Min = std::numeric_limits<Int64>::min();
constexpr Int64 kInt64Max = std::numeric_limits<Int64>::max();
// The largest finite double; with either sign it stands for the missing bound of the float type.
constexpr double kFloatLimit = 1.7976931348623157e308;

const rtl::TFormatSettings& spinFormats() { return *core::dxFormatSettings(); }

// Half to even, as the value type's rounding; false when X is no number or
// leaves the 64-bit range.
bool roundToInt64(double X, Int64& AResult) {
  if (!std::isfinite(X)) return false;
  // In the default rounding mode a tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  const double r = std::nearbyint(X);
  // 2^63 is exactly representable; everything below it converts.
  if (r < -9223372036854775808.0 || r >= 9223372036854775808.0) return false;
  AResult = static_cast<Int64>(r);
  return true;
}

// The rounded value, held at the 64-bit limits.
Int64 saturatedInt64(double X) {
  Int64 result = 0;
  if (roundToInt64(X, result)) return result;
  // NaN lies on neither side of the range, so it becomes 0, while an infinity goes to the limit of
  // its sign.
  if (std::isnan(X)) return 0;
  return X < 0 ? kInt64Min : kInt64Max;
}

// A numeric variant as a 64-bit integer, rounding a fraction to even.
Int64 variantToInt64(const Variant& V) {
  // An ordinal skips the double, which holds 53 bits of precision: 9007199254740993 would come
  // back as 9007199254740992.
  if (rtl::VarIsOrdinal(V)) return V.AsInt64();
  Int64 result = 0;
  // Throws for NaN, infinities and numbers beyond 64 bits. Callers that must not fail, such as
  // IsEditValueValid and GetValue, catch it.
  if (!roundToInt64(V.AsDouble(spinFormats()), result))
    throw rtl::EConvertError(core::cxGetResourceString(&editors::cxSEditNumericValueConvertError));
  return result;
}

// Both ends are compared in 128 bits before the cast, so the narrowing cannot wrap round.
Int64 clampToInt64(Int128 X) {
  if (X < Int128(kInt64Min)) return kInt64Min;
  if (X > Int128(kInt64Max)) return kInt64Max;
  return static_cast<Int64>(X);
}

// The difference of two finite doubles can be infinite, as with -kFloatLimit minus kFloatLimit; it
// is held at the limit of its sign.
double clampToFloat(double X) { return std::clamp(X, -kFloatLimit, kFloatLimit); }

// Judges a character without its place in the text, so "1-2" passes here and is refused when the
// text is read. The exponent letter passes for both types, the decimal separator for floats.
bool isNumericCharFor(rtl::Char C, TcxSpinEditValueType AType) {
  if ((C >= u'0' && C <= u'9') || C == u'+' || C == u'-' || C == u'e' || C == u'E') return true;
  return AType == TcxSpinEditValueType::vtFloat && C == spinFormats().DecimalSeparator;
}

}  // namespace

const rtl::EnumInfo& cxSpinEditValueTypeNames() {
  static const rtl::EnumInfo info{u"TcxSpinEditValueType", {u"vtInt", u"vtFloat"}};
  return info;
}

const rtl::EnumInfo& cxSpinEditButtonsPositionNames() {
  static const rtl::EnumInfo info{u"TcxSpinEditButtonsPosition", {u"sbpHorzLeftRight", u"sbpHorzRight", u"sbpVert"}};
  return info;
}

// ---- TcxSpinEditButtons ------------------------------------------------------------------------

rtl::TPersistent* TcxSpinEditButtons::GetOwner() const { return FOwner; }

void TcxSpinEditButtons::Assign(rtl::TPersistent* Source) {
  auto* source = dynamic_cast<TcxSpinEditButtons*>(Source);
  // A source of another kind is left to the base. For one of this kind the setters run inside one
  // update of the owner, so their changes are gathered into it.
  if (!source) return rtl::TPersistent::Assign(Source);
  rtl::UpdateScope done(*FOwner);
  SetPosition(source->FPosition);
  SetShowFastButtons(source->FShowFastButtons);
  SetVisible(source->FVisible);
}

void TcxSpinEditButtons::SetPosition(TcxSpinEditButtonsPosition Value) {
  if (FPosition == Value) return;
  FPosition = Value;
  // The owner reacts to the change: its DoChanged counts the wanted buttons again from these
  // settings.
  FOwner->Changed();
}

void TcxSpinEditButtons::SetShowFastButtons(bool Value) {
  if (FShowFastButtons == Value) return;
  FShowFastButtons = Value;
  FOwner->Changed();
}

void TcxSpinEditButtons::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  FOwner->Changed();
}

void TcxSpinEditButtons::Published(rtl::PropTable<TcxSpinEditButtons>& p) {
  using B = TcxSpinEditButtons;
  p.Enum("Position", &B::Position, &B::SetPosition, cxSpinEditButtonsPositionNames())
      .Default(TcxSpinEditButtonsPosition::sbpVert);
  p.Bool("ShowFastButtons", &B::ShowFastButtons, &B::SetShowFastButtons).Default(false);
  p.Bool("Visible", &B::Visible, &B::SetVisible).Default(true);
}

// ---- TcxSpinEditPropertiesValues ---------------------------------------------------------------

void TcxSpinEditPropertiesValues::Published(rtl::PropTable<TcxSpinEditPropertiesValues>& p) {
  using V = TcxSpinEditPropertiesValues;
  p.Bool("ValueType", &V::ValueType, &V::SetValueType).Default(false);
}

// ---- TcxCustomSpinEditProperties ----------------------------------------------------------------

TcxCustomSpinEditProperties::TcxCustomSpinEditProperties(rtl::TPersistent* AOwner)
    : TcxCustomMaskEditProperties(AOwner), FSpinButtons(std::make_unique<TcxSpinEditButtons>(this)) {}

TcxCustomSpinEditProperties::~TcxCustomSpinEditProperties() = default;

// Starts with the backward and forward buttons in place, the number DoChanged wants while the
// buttons are visible without the fast ones. The guard closes the update also when adding throws.
void TcxCustomSpinEditProperties::AfterConstruction() {
  TcxCustomMaskEditProperties::AfterConstruction();
  BeginUpdate();
  rtl::ScopeExit done([&] { EndUpdate(false); });
  auto* buttons = static_cast<TcxEditButtons*>(Buttons());
  while (buttons->Count() < 2) buttons->Add();
}

// The type used while none has been assigned: float if the provider of default values says so,
// else integer.
TcxSpinEditValueType TcxCustomSpinEditProperties::DefaultValueType() {
  if (editors::IcxEditDefaultValuesProvider* provider = IDefaultValuesProvider())
    return provider->DefaultIsFloatValue() ? TcxSpinEditValueType::vtFloat : TcxSpinEditValueType::vtInt;
  return TcxSpinEditValueType::vtInt;
}

// FValueType counts just while the assigned flag is set. Code here that needs the type in force
// must ask this method and not read the field.
TcxSpinEditValueType TcxCustomSpinEditProperties::ValueType() {
  return AssignedValues()->ValueType() ? FValueType : DefaultValueType();
}

void TcxCustomSpinEditProperties::SetValueType(TcxSpinEditValueType Value) {
  // Choosing the type that is already the default is still a change, because it sets the flag:
  // from then on the provider no longer decides.
  if (AssignedValues()->ValueType() && FValueType == Value) return;
  FValueType = Value;
  rtl::UpdateScope done(*this);
  AssignedValues()->SetValueType(true);
  Changed();
}

void TcxCustomSpinEditProperties::SetCanEdit(bool Value) {
  if (FCanEdit == Value) return;
  FCanEdit = Value;
  Changed();
}

void TcxCustomSpinEditProperties::SetCircular(bool Value) {
  if (FCircular == Value) return;
  FCircular = Value;
  Changed();
}

void TcxCustomSpinEditProperties::SetIncrement(double Value) {
  if (FIncrement == Value) return;
  FIncrement = Value;
  Changed();
}

void TcxCustomSpinEditProperties::SetLargeIncrement(double Value) {
  if (FLargeIncrement == Value) return;
  FLargeIncrement = Value;
  Changed();
}

// The backward buttons use the same increments with the sign turned, so a negative Increment makes
// the forward button count down. A value outside the four buttons throws.
double TcxCustomSpinEditProperties::GetIncrement(TcxSpinEditButton AButton) {
  switch (AButton) {
    case TcxSpinEditButton::sebBackward: return -FIncrement;
    case TcxSpinEditButton::sebForward: return FIncrement;
    case TcxSpinEditButton::sebFastBackward: return -FLargeIncrement;
    case TcxSpinEditButton::sebFastForward: return FLargeIncrement;
  }
  throw rtl::Exception(u"TcxCustomSpinEditProperties.GetIncrement fails");
}

// Circular wins over extending to the bound when both are set; with neither, a step past a bound
// is refused.
TcxSpinBoundsCheckingKind TcxCustomSpinEditProperties::GetBoundsCheckingKind() {
  if (FCircular) return TcxSpinBoundsCheckingKind::bckCircular;
  if (ExtendValueUpToBound()) return TcxSpinBoundsCheckingKind::bckExtendToBound;
  return TcxSpinBoundsCheckingKind::bckDoNotExceed;
}

// Gives the limit of the type where no bound is defined, so comparisons with InternalMinValue and
// InternalMaxValue have a number on both sides.
Variant TcxCustomSpinEditProperties::GetMaxMinValueForCurrentValueType(bool AMinValue) {
  if (ValueType() == TcxSpinEditValueType::vtFloat) return Variant(AMinValue ? -kFloatLimit : kFloatLimit);
  return Variant(static_cast<long long>(AMinValue ? kInt64Min : kInt64Max));
}

// For integers the number is rounded and held at the 64-bit limits, so a bound of 1e30 becomes the
// largest integer instead of failing.
Variant TcxCustomSpinEditProperties::DoubleAsValueType(TcxSpinEditValueType AValueType, double X) {
  if (AValueType == TcxSpinEditValueType::vtFloat) return Variant(X);
  return Variant(static_cast<long long>(saturatedInt64(X)));
}

// Converts to the type in force and returns a value that already has it unchanged. The integer way
// throws when the number does not fit, so it needs a caller that is ready for that.
Variant TcxCustomSpinEditProperties::VarToCurrentValueType(const Variant& AValue) {
  if (ValueType() == TcxSpinEditValueType::vtFloat) {
    if (rtl::VarType(AValue) == rtl::varDouble) return AValue;
    return Variant(AValue.AsDouble(spinFormats()));
  }
  if (rtl::VarType(AValue) == rtl::varInt64) return AValue;
  return Variant(static_cast<long long>(variantToInt64(AValue)));
}

// Null, empty and text pass through unconverted; numbers follow VarToCurrentValueType and may
// throw as it does.
Variant TcxCustomSpinEditProperties::SetVariantType(const Variant& AValue) {
  return rtl::VarIsNumeric(AValue) ? VarToCurrentValueType(AValue) : AValue;
}

Variant TcxCustomSpinEditProperties::InternalMaxValue() {
  if (!IsValueBoundDefined(editors::TcxEditValueBound::evbMax)) return GetMaxMinValueForCurrentValueType(false);
  // For the integer type a fractional bound is rounded to even: a MaxValue of 10.5 acts as 10.
  return DoubleAsValueType(ValueType(), MaxValue());
}

Variant TcxCustomSpinEditProperties::InternalMinValue() {
  if (!IsValueBoundDefined(editors::TcxEditValueBound::evbMin)) return GetMaxMinValueForCurrentValueType(true);
  return DoubleAsValueType(ValueType(), MinValue());
}

// Moves a number to the nearest defined bound and returns other values as they are. The bound
// comes back as a double even for the integer type, which is why callers convert the result when
// they need the type in force.
Variant TcxCustomSpinEditProperties::CheckValueBounds(const Variant& AValue) {
  if (!rtl::VarIsNumeric(AValue)) return AValue;
  const double value = AValue.AsDouble(spinFormats());
  if (IsValueBoundDefined(editors::TcxEditValueBound::evbMin) && value < MinValue()) return Variant(MinValue());
  if (IsValueBoundDefined(editors::TcxEditValueBound::evbMax) && value > MaxValue()) return Variant(MaxValue());
  return AValue;
}

// NaN fails both comparisons and so counts as out of range.
bool TcxCustomSpinEditProperties::IsValueBoundsValid(long double X) {
  return X >= -static_cast<long double>(kFloatLimit) && X <= static_cast<long double>(kFloatLimit);
}

// Reads the text in the type in force; null is the sign for unreadable. Nothing here looks at
// MinValue and MaxValue, so a number beyond them is still read.
Variant TcxCustomSpinEditProperties::InternalTryTextToValue(const String& AText) {
  if (ValueType() == TcxSpinEditValueType::vtFloat) {
    double value = 0;
    // A text can read as infinity or NaN, which the later arithmetic and comparisons could not
    // use.
    if (rtl::TryStrToFloat(AText, value, spinFormats()) && std::isfinite(value) && IsValueBoundsValid(value))
      return Variant(value);
    return rtl::Null();
  }
  // Decimal digits with an optional sign only: the conversion would also
  // read "$10" and "0x1F" as hexadecimal.
  size_t i = 0;
  while (i < AText.size() && AText[i] <= u' ') ++i;
  // One sign is stepped over so the prefix test meets the first digit: "-0x1F" is refused just as
  // "0x1F" is. The conversion below still gets the whole text, sign included.
  if (i < AText.size() && (AText[i] == u'-' || AText[i] == u'+')) ++i;
  if (i < AText.size() && (AText[i] == u'$' || (AText[i] == u'0' && i + 1 < AText.size() &&
                                                  (AText[i + 1] == u'x' || AText[i + 1] == u'X'))))
    return rtl::Null();
  Int64 value = 0;
  if (rtl::TryStrToInt64(AText, value)) return Variant(static_cast<long long>(value));
  return rtl::Null();
}

bool TcxCustomSpinEditProperties::TryTextToValue(const String& AText, Variant& AValue) {
  AValue = InternalTryTextToValue(AText);
  // The text is tried as it stands first. A second try without the display format's characters
  // follows if the setting allows it, so "12.50 kg" can be read under the format "0.00 kg".
  if (rtl::VarIsNull(AValue) && UseDisplayFormatWhenEditing()) AValue = InternalTryTextToValue(TryExtractDisplayFormat(AText));
  return !rtl::VarIsNull(AValue);
}

// Drops the characters that came from the display format and keeps those that can belong to a
// number. With "0.00 kg" as the format and a point as separator, "12.50 kg" loses the space, the k
// and the g and leaves "12.50". Letter case is ignored.
String TcxCustomSpinEditProperties::TryExtractDisplayFormat(const String& AText) {
  const String currency = spinFormats().CurrencyString;
  const String format = rtl::AnsiUpperCase(DisplayFormat());
  const rtl::Char decimal = rtl::AnsiUpperCase(String(1, spinFormats().DecimalSeparator))[0];
  // The currency string is skipped once, at its first place in the text.
  const size_t currencyAt = currency.empty() ? String::npos : AText.find(currency);
  String result;
  result.reserve(AText.size());
  for (size_t i = 0; i < AText.size();) {
    if (i == currencyAt) {
      result.append(currency);
      i += currency.size();
      continue;
    }
    const rtl::Char c = AText[i];
    const rtl::Char upper = rtl::AnsiUpperCase(String(1, c))[0];
    // Digits, signs, the exponent letter and the decimal separator are kept even though formats
    // contain them too. A character found in neither group is also kept, so "12x" still fails to
    // read instead of passing as 12.
    const bool numberPart = (c >= u'0' && c <= u'9') || upper == u'E' || upper == u'+' || upper == u'-' ||
                            upper == decimal;
    if (!numberPart && format.find(upper) != String::npos) {
      ++i;
      continue;
    }
    result.push_back(c);
    ++i;
  }
  return result;
}

Variant TcxCustomSpinEditProperties::PrepareValue(const Variant& AValue, bool AEditFocused) {
  if (!rtl::VarIsNull(AValue) && !rtl::VarIsEmpty(AValue)) return VarToCurrentValueType(AValue);
  // Null survives just where a null text can be shown for it, without the focus. In other cases
  // null and empty become 0 in the type in force, as editing starts from a number.
  if (rtl::VarIsNull(AValue) && UseNullString() && !AEditFocused) return AValue;
  return VarToCurrentValueType(Variant(0));
}

Variant TcxCustomSpinEditProperties::DefaultFocusedDisplayValue() {
  Variant display;
  // Zero is moved inside the bounds first: with a minimum of 5 the text shown is that of 5.
  PrepareDisplayValue(SetVariantType(CheckValueBounds(Variant(0))), display, true);
  return display;
}

data::TcxDataEditValueSource TcxCustomSpinEditProperties::GetEditValueSource(bool AEditFocused) {
  // The text is taken as the source while the editor is not focused, has no display format of its
  // own, and the provider defines one.
  const bool fromText =
      !AEditFocused && !AssignedValues()->DisplayFormat() && IDefaultValuesProvider() &&
      IDefaultValuesProvider()->IsDisplayFormatDefined(false);
  return fromText ? data::TcxDataEditValueSource::evsText : data::TcxDataEditValueSource::evsValue;
}

// Checks a value and turns it, in place, into the type in force. Text must read as a number, and
// null, empty and dates go on to the conversion. The bounds are not looked at here, so a number
// outside them is valid.
bool TcxCustomSpinEditProperties::IsEditValueValid(Variant& AEditValue, bool AEditFocused) {
  if (rtl::VarIsStr(AEditValue)) {
    Variant converted;
    if (!TryTextToValue(rtl::VarToStr(AEditValue), converted)) return false;
    AEditValue = converted;
  } else if (rtl::VarIsNumeric(AEditValue)) {
    // A number converts as it is: through its text a double would lose digits.
    if (ValueType() == TcxSpinEditValueType::vtFloat) {
      const double value = AEditValue.AsDouble(spinFormats());
      if (!std::isfinite(value) || !IsValueBoundsValid(value)) return false;
    } else if (!rtl::VarIsOrdinal(AEditValue)) {
      // A trial rounding: it refuses what does not fit 64 bits, while the value itself is
      // converted further down with the other kinds.
      Int64 value = 0;
      if (!roundToInt64(AEditValue.AsDouble(spinFormats()), value)) return false;
    }
  } else if (!rtl::VarIsNull(AEditValue) && !rtl::VarIsEmpty(AEditValue) &&
             rtl::VarType(AEditValue) != rtl::varDate) {
    return false;
  }
  try {
    // PrepareValue may change null to 0 here, depending on the focus. A conversion that throws
    // makes the value invalid instead of reaching the caller.
    AEditValue = SetVariantType(PrepareValue(AEditValue, AEditFocused));
  } catch (const rtl::Exception&) {
    return false;
  }
  return true;
}

// Lets nearly everything pass and prepares the text: empty and unreadable texts stay untouched,
// and the result is false just when a conversion throws.
bool TcxCustomSpinEditProperties::IsDisplayValueValid(Variant& DisplayValue, bool AEditFocused) {
  const String text = rtl::VarToStr(DisplayValue);
  if (text.empty()) return true;
  Variant value;
  try {
    // A text that reads as no number stays: reading the value falls back
    // to the last one and validation reports it.
    if (!TryTextToValue(text, value)) return true;
    // Out of the bounds the text shows the number as read; validation clamps.
    if (value < InternalMinValue() || value > InternalMaxValue())
      DisplayValue = Variant(rtl::VarToStr(value, spinFormats()));
  } catch (const rtl::Exception&) {
    return false;
  }
  return true;
}

// Finds the number behind the text, checks it against the bounds, writes the text anew from it,
// and then lets DoValidate have its say. An editor's typed text is parsed, while a stepped value
// comes from FInternalValue, because reading it back from a format with few decimals would lose
// digits.
void TcxCustomSpinEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                       editors::IcxEditValidationClient* AEdit) {
  auto* edit = dynamic_cast<TcxCustomSpinEdit*>(AEdit);
  Variant value;
  if (edit) {
    if (edit->FIsCustomText) {
      // Passing false keeps the reading from throwing for unreadable text; the failure comes back
      // as a result and the message goes on to DoValidate.
      if (!edit->InternalPrepareEditValue(rtl::VarToStr(ADisplayValue), false, value, AErrorText)) AError = true;
    } else {
      value = edit->FInternalValue;
    }
  } else if (!TryTextToValue(rtl::VarToStr(ADisplayValue), value)) {
    AError = true;
    AErrorText = FExceptionOnInvalidInput ? core::cxGetResourceString(&editors::cxSSpinEditInvalidNumericValue)
                                          : String();
  }
  if (!AError) {
    // Nothing entered counts as zero, moved inside the bounds.
    if (rtl::VarIsNull(value) || rtl::VarIsEmpty(value)) value = SetVariantType(CheckValueBounds(Variant(0)));
    const bool outside = value < InternalMinValue() || value > InternalMaxValue();
    // Without ExceptionOnInvalidInput a number is brought to the bound quietly: 150 with a maximum
    // of 100 becomes 100. With it the same number stands and is reported as an error.
    if (!FExceptionOnInvalidInput) {
      if (value < InternalMinValue())
        value = InternalMinValue();
      else if (value > InternalMaxValue())
        value = InternalMaxValue();
    } else if (outside) {
      AError = true;
      AErrorText = core::cxGetResourceString(&editors::cxSEditValueOutOfBounds);
    }
    PrepareDisplayValue(value, ADisplayValue, edit ? edit->Focused() : false);
  }
  bool userError = false;
  DoValidate(ADisplayValue, AErrorText, userError, AEdit, AError);
}

// Zero has a marker of its own in the stream. It is wanted when the increment is zero and the
// ancestor is missing or has another value; a zero equal to the ancestor's is inherited and needs
// no marker.
bool TcxCustomSpinEditProperties::ZeroIncrementStored(bool ALarge, rtl::TFiler* Filer) {
  const double own = ALarge ? FLargeIncrement : FIncrement;
  if (own != 0) return false;
  auto* ancestor = dynamic_cast<TcxCustomSpinEditProperties*>(Filer->Ancestor());
  return !ancestor || (ALarge ? ancestor->FLargeIncrement : ancestor->FIncrement) != 0;
}

void TcxCustomSpinEditProperties::DefineProperties(rtl::TFiler* Filer) {
  TcxCustomMaskEditProperties::DefineProperties(Filer);
  Filer->DefineProperty(
      u"ZeroIncrement",
      [this](rtl::TReader* AReader) {
        // The flag must be read to move the stream on, but its value is not used: the marker being
        // there means zero.
        AReader->ReadBoolean();
        SetIncrement(0);
      },
      [](rtl::TWriter* AWriter) { AWriter->WriteBoolean(true); }, ZeroIncrementStored(false, Filer));
  Filer->DefineProperty(
      u"ZeroLargeIncrement",
      [this](rtl::TReader* AReader) {
        AReader->ReadBoolean();
        SetLargeIncrement(0);
      },
      [](rtl::TWriter* AWriter) { AWriter->WriteBoolean(true); }, ZeroIncrementStored(true, Filer));
}

void TcxCustomSpinEditProperties::DoAssign(editors::TcxCustomEditProperties* AProperties) {
  auto* source = dynamic_cast<TcxCustomSpinEditProperties*>(AProperties);
  if (source) {
    // The provider and the value type go before the base assignment, so whatever the base copies
    // meets the type already in force.
    SetIDefaultValuesProvider(source->IDefaultValuesProvider());
    // Cleared first, so a source that follows its default type leaves this object following its
    // own; the type is marked assigned again just when the source has it so.
    AssignedValues()->SetValueType(false);
    if (source->AssignedValues()->ValueType()) SetValueType(source->FValueType);
  }
  TcxCustomMaskEditProperties::DoAssign(AProperties);
  // A source of another kind gives what the base can take from it and no more.
  if (!source) return;
  SetCanEdit(source->FCanEdit);
  SetCircular(source->FCircular);
  SetExceptionOnInvalidInput(source->FExceptionOnInvalidInput);
  SetIncrement(source->FIncrement);
  SetLargeIncrement(source->FLargeIncrement);
  SetSpinButtons(source->FSpinButtons.get());
  SetUseCtrlIncrement(source->FUseCtrlIncrement);
  OnGetValue = source->OnGetValue;
}

// Brings the button collection to the number the settings ask for: none when hidden, two as a
// rule, four with the fast buttons. Buttons are added and removed at the end, so the indexes 0 and
// 1 keep their meaning.
void TcxCustomSpinEditProperties::DoChanged() {
  const int wanted = !FSpinButtons->Visible() ? 0 : FSpinButtons->ShowFastButtons() ? 4 : 2;
  auto* buttons = static_cast<TcxEditButtons*>(Buttons());
  // When a change of the collection leads back here, the count already fits and the collection is
  // left alone.
  if (buttons->Count() != wanted) {
    rtl::UpdateScope done(*buttons);
    while (buttons->Count() < wanted) buttons->Add();
    while (buttons->Count() > wanted) buttons->Delete(buttons->Count() - 1);
  }
  TcxCustomMaskEditProperties::DoChanged();
}

editors::TcxCustomEditViewData* TcxCustomSpinEditProperties::NewViewData(editors::TcxCustomEditStyle* AStyle,
                                                                         bool AIsInplace) {
  return new TcxSpinEditViewData(this, AStyle, AIsInplace);
}

editors::TcxCustomEditViewInfo* TcxCustomSpinEditProperties::CreateViewInfo() { return new TcxSpinEditViewInfo(nullptr); }

editors::TcxCustomEditClass TcxCustomSpinEditProperties::GetContainerClass() {
  return editors::cxEditClassOf<TcxSpinEdit>();
}

void TcxSpinEditProperties::Published(rtl::PropTable<TcxSpinEditProperties>& p) {
  using P = TcxSpinEditProperties;
  editors::cxPublishTextEditProperties(p, true);
  p.Object("AssignedValues", &P::AssignedValuesValue, &P::SetAssignedValuesValue);
  p.Bool("CanEdit", &P::CanEdit, &P::SetCanEdit).Default(true);
  p.Str("DisplayFormat", &P::DisplayFormat, &P::SetDisplayFormat);
  p.Str("EditFormat", &P::EditFormat, &P::SetEditFormat);
  p.Bool("ExceptionOnInvalidInput", &P::ExceptionOnInvalidInput, &P::SetExceptionOnInvalidInput).Default(false);
  p.Bool("ImmediatePost", &P::ImmediatePost, &P::SetImmediatePost).Default(false);
  p.Float("Increment", &P::Increment, &P::SetIncrement).Stored(&P::IsIncrementStored);
  p.Float("LargeIncrement", &P::LargeIncrement, &P::SetLargeIncrement).Stored(&P::IsLargeIncrementStored);
  p.Float("MaxValue", &P::MaxValue, &P::SetMaxValue).Stored(&P::IsMaxValueStored);
  p.Float("MinValue", &P::MinValue, &P::SetMinValue).Stored(&P::IsMinValueStored);
  p.Object("SpinButtons", &P::SpinButtons, &P::SetSpinButtons);
  p.Bool("UseCtrlIncrement", &P::UseCtrlIncrement, &P::SetUseCtrlIncrement).Default(false);
  p.Bool("UseDisplayFormatWhenEditing", &P::UseDisplayFormatWhenEditing, &P::SetUseDisplayFormatWhenEditing)
      .Default(false);
  p.Enum("ValueType", &P::ValueTypeValue, &P::SetValueType, cxSpinEditValueTypeNames()).Stored(&P::IsValueTypeStored);
  p.Event("OnGetValue", &P::GetOnGetValue, &P::SetOnGetValue);
}

// ---- TcxSpinEditViewData -------------------------------------------------------------------------

namespace {

// The spin theme's parts: up and down stacked, and side by side.
constexpr int SPNP_UP = 1;
constexpr int SPNP_DOWN = 2;
constexpr int SPNP_UPHORZ = 3;
constexpr int SPNP_DOWNHORZ = 4;
// Theme states of the button states disabled, normal, pressed and selected.
constexpr int ButtonNativeStateMap[] = {4, 1, 3, 2};

}  // namespace

// Themed parts need both the native style and a spin theme that can be opened; without either the
// arrows are drawn by hand.
bool TcxSpinEditViewData::IsSpinThemed() {
  return NativeStyle && core::OpenTheme(core::TdxThemedObjectType::totSpin) != nullptr;
}

// One press at a time: while a key or the mouse holds a button down, no other can be pressed.
bool TcxSpinEditViewData::CanPressButton(editors::TcxCustomEditViewInfo*, int) {
  return PressedState == TcxSpinEditPressedState::epsNone;
}

bool TcxSpinEditViewData::IsButtonPressed(editors::TcxCustomEditViewInfo*, int AButtonVisibleIndex) {
  // Pressed states are numbered one above the buttons, so button 0 is down at state 1 and state 0
  // fits none of them.
  return int(PressedState) == AButtonVisibleIndex + 1;
}

bool TcxSpinEditViewData::IgnoreButtonWhileStretching(int AButtonVisibleIndex) {
  // The stacked buttons share one column. Leaving out the lower one counts that column once.
  return FPosition == TcxSpinEditButtonsPosition::sbpVert && AButtonVisibleIndex == 0;
}

bool TcxSpinEditViewData::IsButtonLeftAligned(editors::TcxCustomEditButton* AButton) {
  // Buttons 0 and 2 step backward and stand left of the text in this position; 1 and 3 stay at the
  // right.
  return FPosition == TcxSpinEditButtonsPosition::sbpHorzLeftRight && (AButton->Index() == 0 || AButton->Index() == 2);
}

// Lays the buttons out from the outer edges inward. R comes in as the room for text and buttons
// and leaves as the room for the text, since a button column is cut off it as it is placed.
// FPosition is set here and read later by the themed drawing data and the alignment tests.
void TcxSpinEditViewData::DoCalculateButtonViewInfos(core::TcxCanvas* ACanvas,
                                                     editors::TcxCustomEditViewInfo* AViewInfo, TRect& R) {
  auto* viewInfo = static_cast<TcxSpinEditViewInfo*>(AViewInfo);
  TcxCustomSpinEditProperties* properties = Properties();
  FPosition = properties->SpinButtons()->Position();
  const bool fast = properties->SpinButtons()->ShowFastButtons();
  viewInfo->ButtonsPosition = FPosition;
  viewInfo->ShowFastButtons = fast;
  // Two equal points stand for no line; without this a line from an earlier layout would outlast a
  // change of position.
  viewInfo->DelimiterLine[0] = viewInfo->DelimiterLine[1] = TPoint{};
  AViewInfo->HasTextButtons = false;
  const int count = AViewInfo->ButtonCount();
  if (count == 0) return;
  TcxCustomEditButtons* buttons = properties->Buttons();
  for (int i = 0; i < count; ++i) {
    TcxEditButtonViewInfo* b = AViewInfo->Buttons(i);
    b->ButtonIndex = i;
    b->ButtonVisibleIndex = i;
    b->Data.Style = GetButtonsStyle();
    InitializeButtonInfo(buttons->Items(i), b);
  }
  // Metrics.
  const bool themed = IsSpinThemed();
  ACanvas->SetFont(Style()->GetVisibleFont());
  const int defaultWidth = editors::CalculateEditDefaultButtonWidth(ACanvas, AViewInfo->Buttons(count - 1));
  const int height = R.bottom - R.top;
  viewInfo->ArrowSize =
      editors::GetArrowSize(ui::TSize{defaultWidth + 2, height / 2 + 2}, lookandfeel::TcxArrowDirection::adUp).cy;
  int width = 0;
  if (themed) {
    const TRect client = GetClientExtent(ACanvas, AViewInfo), extent = GetButtonsExtent();
    // The themed width follows the height of a line in the font, not the height of R, so buttons
    // in a tall cell do not grow wide.
    const int h = GetEditContentSizeCorrection().cy + ACanvas->TextHeight(u"Zg") + client.top + client.bottom -
                  extent.top - extent.bottom - 1;
    // Half the height, rounded up: 17 gives 9.
    width = (h + 1) / 2;
  } else {
    width = 4 * viewInfo->ArrowSize - 3;
  }
  width = std::max(width, 1);
  // One and a half times the width, with one pixel more for an odd width: 10 gives 15, and 9 gives
  // 13 + 1 = 14.
  const int fastWidth = width * 3 / 2 + width % 2;
  const int delimiter = themed ? 1 : 0;
  // Our theme engine draws spin parts exactly in their rectangles.
  const int bottomCorrection = 0;
  // The view's bounds are set after the buttons: clip to the buttons' room.
  const TRect view = R;
  // Bounds keeps the full rectangle, so drawing is not squeezed in a narrow cell, while
  // VisibleBounds is cut to the room and falls to an empty rectangle instead of a negative one.
  auto place = [&](int AIndex, int ALeft, int ATop, int ARight, int ABottom) {
    TcxEditButtonViewInfo* b = AViewInfo->Buttons(AIndex);
    b->Bounds = TRect{ALeft, ATop, ARight, ABottom};
    TRect visible = b->Bounds;
    visible.left = std::max(visible.left, view.left);
    visible.top = std::max(visible.top, view.top);
    visible.right = std::min(visible.right, view.right);
    visible.bottom = std::min(visible.bottom, view.bottom);
    if (visible.right < visible.left) visible.right = visible.left;
    if (visible.bottom < visible.top) visible.bottom = visible.top;
    b->VisibleBounds = visible;
  };
  auto cutRight = [&](int AIndex, int AWidth) {
    place(AIndex, R.right - AWidth, R.top, R.right, R.bottom - bottomCorrection);
    R.right -= AWidth;
  };
  auto cutLeft = [&](int AIndex, int AWidth) {
    place(AIndex, R.left, R.top, R.left + AWidth, R.bottom - bottomCorrection);
    R.left += AWidth;
  };
  // The count is checked as well as the setting, since buttons 2 and 3 must exist before they are
  // placed.
  const bool hasFast = fast && count == 4;
  // The fast forward button goes first and so takes the outermost place at the right in all three
  // positions.
  if (hasFast) cutRight(3, fastWidth);
  switch (FPosition) {
    case TcxSpinEditButtonsPosition::sbpVert: {
      // The delimiter row is taken off before halving, and the lower button gets the odd pixel: 22
      // with a delimiter of 1 gives 10 above and 11 below.
      const int upperHeight = (height - delimiter) / 2;
      place(1, R.right - defaultWidth, R.top, R.right, R.top + upperHeight);
      place(0, R.right - defaultWidth, R.top + upperHeight + delimiter, R.right, R.bottom);
      R.right -= defaultWidth;
      if (hasFast) cutRight(2, fastWidth);
      break;
    }
    case TcxSpinEditButtonsPosition::sbpHorzRight:
      // Cut from the right inward, so from left to right they stand as 2, 0, 1, 3 with the line's
      // column between 0 and 1.
      cutRight(1, width);
      R.right -= delimiter;
      cutRight(0, width);
      if (hasFast) cutRight(2, fastWidth);
      break;
    case TcxSpinEditButtonsPosition::sbpHorzLeftRight:
      // The text keeps the middle: 2 and 0 stand at its left, 1 and 3 at its right.
      cutRight(1, width);
      if (hasFast) cutLeft(2, fastWidth);
      cutLeft(0, width);
      break;
  }
  // In a cell narrower than its buttons the text's room becomes empty, not negative.
  if (R.right < R.left) R.right = R.left;
  // The line fills the pixel left free between the two buttons: the column at the right of button
  // 0, or the row under button 1. Its end points are part of it, hence the - 1.
  if (themed) {
    const TRect b0 = AViewInfo->Buttons(0)->Bounds, b1 = AViewInfo->Buttons(1)->Bounds;
    if (FPosition == TcxSpinEditButtonsPosition::sbpHorzRight) {
      viewInfo->DelimiterLine[0] = TPoint{b0.right, b0.top};
      viewInfo->DelimiterLine[1] = TPoint{b0.right, b0.bottom - 1};
    } else if (FPosition == TcxSpinEditButtonsPosition::sbpVert) {
      viewInfo->DelimiterLine[0] = TPoint{b1.left, b1.bottom};
      viewInfo->DelimiterLine[1] = TPoint{b1.right - 1, b1.bottom};
    }
  }
}

// Picks the theme part and state for a button. Part 0 means not themed, and the painting methods
// test for it to decide between the theme and drawing by hand.
void TcxSpinEditViewData::CalculateButtonNativeInfo(TcxEditButtonViewInfo* AButtonViewInfo) {
  editors::TcxEditButtonViewInfoData& d = AButtonViewInfo->Data;
  if (!IsSpinThemed()) {
    d.NativePart = 0;
    d.NativeState = 0;
    d.BackgroundPartiallyTransparent = false;
    return;
  }
  const bool vert = FPosition == TcxSpinEditButtonsPosition::sbpVert;
  switch (AButtonViewInfo->ButtonIndex) {
    case 0: d.NativePart = vert ? SPNP_DOWN : SPNP_DOWNHORZ; break;
    case 1: d.NativePart = vert ? SPNP_UP : SPNP_UPHORZ; break;
    // The fast buttons take the side by side parts in the stacked position too, as they stand
    // beside the column.
    case 2: d.NativePart = SPNP_DOWNHORZ; break;
    default: d.NativePart = SPNP_UPHORZ; break;
  }
  // The state's number is the index into the table, so the order of its entries must match the
  // enum.
  d.NativeState = ButtonNativeStateMap[int(d.State)];
  d.BackgroundPartiallyTransparent = false;
}

// ---- flat button borders --------------------------------------------------------------------------

namespace {

using BP = TcxSpinEditButtonBorderPosition;
// Per ButtonsPosition (sbpHorzLeftRight, sbpHorzRight, sbpVert), per button 0..1.
constexpr BP AButtonPositionA[3][2] = {
    {BP::bbpLeftEdge, BP::bbpRightEdge},
    {BP::bbpFirst, BP::bbpLast},
    {BP::bbpLower, BP::bbpUpper},
};
// The same with the fast buttons shown, per button 0..3.
constexpr BP AFastButtonPositionA[3][4] = {
    {BP::bbpMiddle, BP::bbpFirst, BP::bbpLeftEdge, BP::bbpLast},
    {BP::bbpMiddle, BP::bbpMiddle, BP::bbpFirst, BP::bbpLast},
    {BP::bbpMiddleLower, BP::bbpMiddleUpper, BP::bbpFirst, BP::bbpLast},
};

}  // namespace

TcxSpinEditButtonBorderPosition cxSpinEditButtonBorderPosition(TcxSpinEditButtonsPosition APosition,
                                                               bool AShowFastButtons, int AButtonIndex) {
  // Position and index are held inside the tables, so an unexpected value picks an edge entry
  // instead of reading past the end.
  const int position = std::clamp(int(APosition), 0, 2);
  if (AShowFastButtons) return AFastButtonPositionA[position][std::clamp(AButtonIndex, 0, 3)];
  return AButtonPositionA[position][std::clamp(AButtonIndex, 0, 1)];
}

// Tells which sides of a button are drawn, and how. Outer and Shared together make up the four
// sides: bbpMiddle draws top, right and bottom as its own and the left as shared with its
// neighbour. Facing names the sides marked on a hot or pressed ultra flat button.
TcxSpinEditButtonBorderSides cxSpinEditButtonBorderSides(TcxSpinEditButtonBorderPosition ABorderPosition) {
  using core::bBottom;
  using core::bLeft;
  using core::bRight;
  using core::bTop;
  constexpr core::TcxBorders all = core::cxBordersAll;
  switch (ABorderPosition) {
    case BP::bbpLeftEdge: return {all, {}, {bRight}};
    case BP::bbpRightEdge: return {all, {}, {bLeft}};
    case BP::bbpFirst: return {all, {}, {bLeft, bRight}};
    case BP::bbpMiddle: return {{bTop, bRight, bBottom}, {bLeft}, {bLeft, bRight}};
    case BP::bbpLast: return {{bTop, bRight, bBottom}, {bLeft}, {bLeft}};
    case BP::bbpUpper: return {all, {}, {bLeft, bBottom}};
    case BP::bbpLower: return {{bLeft, bRight, bBottom}, {bTop}, {bLeft, bTop}};
    case BP::bbpMiddleUpper: return {{bTop, bRight, bBottom}, {bLeft}, {bLeft, bRight, bBottom}};
    case BP::bbpMiddleLower: return {{bRight, bBottom}, {bLeft, bTop}, {bLeft, bRight, bTop}};
  }
  return {all, {}, {}};
}

// Picks the colours of a hot flat button from its state. The arrow colour for the disabled state
// is not the one seen: DrawButtonContent paints a disabled arrow in two fixed colours.
void cxSpinEditHotFlatColors(TcxEditButtonState AState, bool ABrushAssigned, TColor& ABrushColor,
                             TColor& AArrowColor) {
  switch (AState) {
    case TcxEditButtonState::ebsPressed:
      ABrushColor = ui::clBtnText;
      AArrowColor = ui::clBtnHighlight;
      break;
    case TcxEditButtonState::ebsSelected:
      ABrushColor = ui::clBtnShadow;
      // On an assigned brush the highlight could vanish; the shadow stays seen.
      AArrowColor = ABrushAssigned ? ui::clBtnShadow : ui::clBtnHighlight;
      break;
    case TcxEditButtonState::ebsDisabled:
    case TcxEditButtonState::ebsNormal:
      ABrushColor = ui::clBtnFace;
      AArrowColor = ui::clBtnText;
      break;
  }
}

// ---- TcxSpinEditViewInfo -------------------------------------------------------------------------

void TcxSpinEditViewInfo::Assign(lookandfeel::TcxContainerViewInfo* Source) {
  editors::TcxCustomTextEditViewInfo::Assign(Source);
  auto* source = dynamic_cast<TcxSpinEditViewInfo*>(Source);
  if (!source) return;
  ArrowSize = source->ArrowSize;
  ButtonsPosition = source->ButtonsPosition;
  ShowFastButtons = source->ShowFastButtons;
  DelimiterLine[0] = source->DelimiterLine[0];
  DelimiterLine[1] = source->DelimiterLine[1];
}

// The delimiter is kept in the same coordinates as the buttons, so it has to move with them.
void TcxSpinEditViewInfo::Offset(int DX, int DY) {
  editors::TcxCustomTextEditViewInfo::Offset(DX, DY);
  for (TPoint& p : DelimiterLine) {
    p.x += DX;
    p.y += DY;
  }
}

void TcxSpinEditViewInfo::InternalPaint(core::TcxCanvas* ACanvas) {
  editors::TcxCustomTextEditViewInfo::InternalPaint(ACanvas);
  // The line is for themed buttons that touch each other. With the buttons on both sides of the
  // text there is no gap to fill.
  if (!HasDelimiterLine() || ButtonCount() == 0 || Buttons(0)->Data.NativePart == 0 ||
      ButtonsPosition == TcxSpinEditButtonsPosition::sbpHorzLeftRight)
    return;
  ACanvas->SaveClipRegion();
  rtl::ScopeExit restore([&] { ACanvas->RestoreClipRegion(); });
  ACanvas->IntersectClipRect(BorderRect);
  const TPoint a = DelimiterLine[0], b = DelimiterLine[1];
  // The end points are included, so one is added at the right and the bottom: from (50,10) to
  // (65,10) gives a strip 16 wide and 1 high.
  ACanvas->FillRect(TRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1},
                    BackgroundColor());
}

void TcxSpinEditViewInfo::DrawNativeButtonBorder(core::TcxCanvas*, TcxEditButtonViewInfo*, TRect& R,
                                                 TRect& AContentRect) {
  // The theme part brings its own border, so nothing is drawn and the whole rectangle is left as
  // content.
  AContentRect = R;
}

// Paints over the full Bounds, arrow included, so DrawButtonContent leaves themed buttons alone.
// Without a theme or a part it paints nothing.
void TcxSpinEditViewInfo::DrawNativeButtonBackground(core::TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton,
                                                     const TRect&) {
  core::HTHEME theme = core::OpenTheme(core::TdxThemedObjectType::totSpin);
  if (!theme || AButton->Data.NativePart == 0) return;
  core::DrawThemeBackground(theme, ACanvas->Handle(), AButton->Data.NativePart, AButton->Data.NativeState,
                            AButton->Bounds);
}

void TcxSpinEditViewInfo::DrawHotFlatButtonBorder(core::TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, TRect& R,
                                                  TColor& APenColor, TColor& ABrushColor) {
  const bool assigned = AButton->Data.Transparent;
  cxSpinEditHotFlatColors(AButton->Data.State, assigned, ABrushColor, APenColor);
  // A transparent button takes the background colour given to it, whatever its state; the state
  // then shows in the arrow alone.
  if (assigned) ABrushColor = AButton->Data.BackgroundColor;
  const TcxSpinEditButtonBorderSides sides =
      cxSpinEditButtonBorderSides(cxSpinEditButtonBorderPosition(ButtonsPosition, ShowFastButtons, AButton->ButtonIndex));
  editors::DrawButtonBorder(ACanvas, R, sides.Outer, ui::clBtnShadow);
  // The shared sides are drawn in the button's own fill colour, so two neighbours show one line
  // between them and not two.
  editors::DrawButtonBorder(ACanvas, R, sides.Shared, ABrushColor);
}

void TcxSpinEditViewInfo::DrawUltraFlatButtonBorder(core::TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton,
                                                    bool AIsOffice11, TRect& R, TRect& AContentRect,
                                                    TColor& APenColor, TColor& ABrushColor) {
  const TcxEditButtonState state = AButton->Data.State;
  const bool highlighted = state == TcxEditButtonState::ebsPressed || state == TcxEditButtonState::ebsSelected;
  // In a cell the frame belongs to the container, so the paint option tells whether there is one;
  // a standalone editor asks its own border style.
  const bool bordered = IsInplace ? PaintOptions.contains(editors::TcxEditPaintOption::epoHasExternalBorder)
                                  : EditBorderStyle != editors::TcxEditBorderStyle::ebsNone;
  // A button at rest keeps the editor's own full frame; only a hot or
  // pressed one marks the sides it shares with the text and its neighbours.
  if (!highlighted || !bordered) {
    editors::TcxCustomTextEditViewInfo::DrawUltraFlatButtonBorder(ACanvas, AButton, AIsOffice11, R, AContentRect,
                                                                  APenColor, ABrushColor);
    return;
  }
  APenColor = ui::clBtnText;
  ABrushColor = AButton->Data.Transparent
                    ? AButton->Data.BackgroundColor
                    : editors::GetEditButtonHighlightColor(state == TcxEditButtonState::ebsPressed, AIsOffice11);
  const TcxSpinEditButtonBorderSides sides =
      cxSpinEditButtonBorderSides(cxSpinEditButtonBorderPosition(ButtonsPosition, ShowFastButtons, AButton->ButtonIndex));
  editors::DrawButtonBorder(ACanvas, R, sides.Facing, editors::GetEditBorderHighlightColor(AIsOffice11));
  AContentRect = R;
}

// Draws the arrow by hand for buttons without a theme part, clipped to the content. An empty
// content rectangle draws nothing.
void TcxSpinEditViewInfo::DrawButtonContent(core::TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton,
                                            const TRect& AContentRect, TColor APenColor, TColor,
                                            bool ANeedOffsetContent) {
  if (AButton->Data.NativePart != 0 || AContentRect.right <= AContentRect.left ||
      AContentRect.bottom <= AContentRect.top)
    return;
  using D = lookandfeel::TcxArrowDirection;
  static constexpr D horizontal[] = {D::adLeft, D::adRight, D::adLeft, D::adRight};
  // The position changes just the directions of buttons 0 and 1. The fast buttons point left and
  // right in both tables and get a double arrow.
  static constexpr D vertical[] = {D::adDown, D::adUp, D::adLeft, D::adRight};
  const int index = std::clamp(AButton->ButtonIndex, 0, 3);
  const D direction = ButtonsPosition == TcxSpinEditButtonsPosition::sbpVert ? vertical[index] : horizontal[index];
  const bool isDouble = index >= 2;
  ACanvas->SaveClipRegion();
  rtl::ScopeExit restore([&] { ACanvas->RestoreClipRegion(); });
  ACanvas->IntersectClipRect(AContentRect);
  if (AButton->Data.State == TcxEditButtonState::ebsDisabled) {
    // A disabled arrow looks engraved: a light copy one pixel to the right and down goes first,
    // then the shadow colour over it.
    const TRect moved{AContentRect.left + 1, AContentRect.top + 1, AContentRect.right + 1, AContentRect.bottom + 1};
    editors::DrawArrow(ACanvas, ArrowSize, moved, direction, isDouble, ANeedOffsetContent, ui::clBtnHighlight);
    editors::DrawArrow(ACanvas, ArrowSize, AContentRect, direction, isDouble, ANeedOffsetContent, ui::clBtnShadow);
  } else {
    editors::DrawArrow(ACanvas, ArrowSize, AContentRect, direction, isDouble, ANeedOffsetContent, APenColor);
  }
}

// ---- TcxCustomSpinEdit ----------------------------------------------------------------------------

TcxCustomSpinEdit::~TcxCustomSpinEdit() = default;

void TcxCustomSpinEdit::Initialize() {
  TcxCustomMaskEdit::Initialize();
  // A number from the start, so that reading an unreadable first text has a value to fall back to.
  FInternalValue = Variant(0LL);
  FPressedState = TcxSpinEditPressedState::epsNone;
}

void TcxCustomSpinEdit::InitializeViewData(editors::TcxCustomEditViewData* AViewData) {
  TcxCustomMaskEdit::InitializeViewData(AViewData);
  // View data takes its pressed state from the editor, which is how a press by key reaches the
  // painted button.
  if (auto* data = dynamic_cast<TcxSpinEditViewData*>(AViewData)) data->PressedState = FPressedState;
}

lookandfeel::TcxContainerStyleValues TcxCustomSpinEdit::InternalGetNotPublishedStyleValues() {
  lookandfeel::TcxContainerStyleValues result = TcxCustomMaskEdit::InternalGetNotPublishedStyleValues();
  for (int value : {editors::svButtonStyle, editors::svButtonTransparency, editors::svGradientButtons})
    result = lookandfeel::TcxContainerStyleValues::FromBits(result.Bits() & ~(std::uint64_t(1) << value));
  return result;
}

double TcxCustomSpinEdit::GetIncrement(TcxSpinEditButton AButton) {
  const double increment = ActiveProperties()->GetIncrement(AButton);
  // For integers the step is rounded to even before use: 1.5 steps by 2, and 0.5 becomes 0 and
  // does not move the value.
  if (ActiveProperties()->ValueType() == TcxSpinEditValueType::vtInt) return double(saturatedInt64(increment));
  return increment;
}

// Adds a step to a value that already lies inside the bounds. It compares the step with the
// distances to the bounds and not the sum with the bounds, so the test itself cannot overflow.
// False means the step is refused, and AValue is then unchanged.
bool TcxCustomSpinEdit::InternalIncrement(Variant& AValue, double AIncrement) {
  TcxCustomSpinEditProperties* properties = ActiveProperties();
  const TcxSpinBoundsCheckingKind kind = properties->GetBoundsCheckingKind();
  if (properties->ValueType() == TcxSpinEditValueType::vtFloat) {
    const double v = AValue.AsDouble(spinFormats());
    const double lo = properties->InternalMinValue().AsDouble(), hi = properties->InternalMaxValue().AsDouble();
    // Distances held at the type's limits: B - V never leaves the range.
    const double minDelta = clampToFloat(lo - v), maxDelta = clampToFloat(hi - v);
    const double inc = AIncrement;
    if (minDelta <= inc && inc <= maxDelta) {
      AValue = Variant(v + inc);
      return true;
    }
    switch (kind) {
      case TcxSpinBoundsCheckingKind::bckDoNotExceed: return false;
      // The step goes as far as the bound it would have passed.
      case TcxSpinBoundsCheckingKind::bckExtendToBound: AValue = Variant(inc < minDelta ? lo : hi); return true;
      case TcxSpinBoundsCheckingKind::bckCircular: {
        // The step over the bound to the opposite one counts as 1: from 9 in 0 to 9, a step of 1
        // gives 0 + 1 - 1 - 0 = 0.
        double r = inc < minDelta ? hi + inc + 1 - minDelta : lo + inc - 1 - maxDelta;
        const double span = hi - lo + 1;
        // A step longer than the span wraps as many times as it needs.
        if ((r < lo || r > hi) && std::isfinite(span) && span > 0) {
          r = std::fmod(r - lo, span);
          // fmod keeps the sign of its first operand, so a result below zero is moved up by one
          // span.
          if (r < 0) r += span;
          r += lo;
        }
        // With fractional bounds the wrapped value can fall past the upper bound: 0 to 1.5 has a
        // span of 2.5, and a remainder of 2 is brought back to 1.5.
        AValue = Variant(std::clamp(r, lo, hi));
        return true;
      }
    }
    return false;
  }
  const Int128 v = variantToInt64(AValue);
  const Int128 lo = properties->InternalMinValue().AsInt64(), hi = properties->InternalMaxValue().AsInt64();
  // A float step from the properties is rounded again here, so the integer branch works with whole
  // numbers throughout.
  const Int128 inc = saturatedInt64(AIncrement);
  // Exact in 128 bits; the comparisons give what distances held at the
  // 64-bit limits would.
  const Int128 minDelta = lo - v, maxDelta = hi - v;
  if (minDelta <= inc && inc <= maxDelta) {
    AValue = Variant(static_cast<long long>(v + inc));
    return true;
  }
  switch (kind) {
    case TcxSpinBoundsCheckingKind::bckDoNotExceed: return false;
    case TcxSpinBoundsCheckingKind::bckExtendToBound:
      AValue = Variant(static_cast<long long>(inc < minDelta ? lo : hi));
      return true;
    case TcxSpinBoundsCheckingKind::bckCircular: {
      // With bounds 0 to 9 and value 8, a step of 3 leaves a distance of 1 and gives 0 + 3 - 1 - 1
      // = 1, as counting 9, 0, 1 does. A step of 25 gives 23, which lies outside and is wrapped
      // below to 3.
      Int128 r = inc < minDelta ? hi + inc + 1 - minDelta : lo + inc - 1 - maxDelta;
      // The full 64-bit range has 2^64 values, which fits in 128 bits but not in 64.
      const Int128 span = hi - lo + 1;
      if ((r < lo || r > hi) && span > 0) {
        Int128 offset = (r - lo) % span;
        // The remainder takes the sign of the dividend, so a negative one is moved up into the
        // span.
        if (offset < 0) offset += span;
        r = lo + offset;
      }
      AValue = Variant(static_cast<long long>(clampToInt64(r)));
      return true;
    }
  }
  return false;
}

// Finds the value after a press without storing it. A current value outside the bounds is not
// stepped: moving toward the range lands on its nearer bound, and moving away is refused, or wraps
// when circular. With bounds 10 to 20 and value 5, forward gives 10, while backward gives 20 if
// circular and nothing otherwise.
bool TcxCustomSpinEdit::GetNewValue(TcxSpinEditButton AButton, Variant& AValue) {
  TcxCustomSpinEditProperties* properties = ActiveProperties();
  const TcxSpinBoundsCheckingKind kind = properties->GetBoundsCheckingKind();
  const bool forward = AButton == TcxSpinEditButton::sebForward || AButton == TcxSpinEditButton::sebFastForward;
  AValue = GetValue();
  const Variant lo = properties->InternalMinValue(), hi = properties->InternalMaxValue();
  if (AValue < lo) {
    if (forward)
      AValue = lo;
    else if (kind == TcxSpinBoundsCheckingKind::bckCircular)
      AValue = hi;
    else
      return false;
  } else if (AValue > hi) {
    if (!forward)
      AValue = hi;
    else if (kind == TcxSpinBoundsCheckingKind::bckCircular)
      AValue = lo;
    else
      return false;
  } else if (!InternalIncrement(AValue, GetIncrement(AButton))) {
    return false;
  }
  // Brings the result to the type in force, whichever of the branches it came from.
  AValue = properties->SetVariantType(AValue);
  return true;
}

String TcxCustomSpinEdit::IncrementValueToStr(const Variant& AValue) {
  Variant display;
  ActiveProperties()->PrepareDisplayValue(AValue, display, Focused());
  return rtl::VarToStr(display);
}

// Takes numbers in the type in force; other values go in as they are, so callers put a number in
// place of null first.
void TcxCustomSpinEdit::SetInternalValue(const Variant& AValue) {
  FInternalValue = ActiveProperties()->SetVariantType(AValue);
}

// Does one step from start to end and returns whether the text shown has changed. Keys, wheel,
// mouse press and repeat timer all come through here, so rules about stepping belong in this
// method or in GetNewValue.
bool TcxCustomSpinEdit::Increment(TcxSpinEditButton AButton) {
  editors::TcxChangeEventsLock unlock(this);
  // The edit must be opened before the value is touched; if it is refused, nothing changes.
  if (!DoEditing()) return false;
  Variant value;
  if (!GetNewValue(AButton, value)) return false;
  const String oldText = rtl::VarToStr(GetDisplayValue());
  // Text and selection are noted first, because setting the new text replaces both.
  const int selStart = SelStart(), selLength = SelLength();
  const String newText = IncrementValueToStr(value);
  // The number is stored before the text. The text change then runs through ChangeHandler with no
  // typing marked, so later reads take the exact number and not the rounded text.
  SetInternalValue(value);
  SetIsUserAction(true);
  {
    rtl::ScopeExit done([&] { SetIsUserAction(false); });
    SetInternalDisplayValue(Variant(newText));
  }
  // Without the focus no edit follows: the value goes with the text shown.
  if (!Focused()) SetInternalEditValue(FInternalValue);
  const String shown = rtl::VarToStr(GetDisplayValue());
  // A step the format hides, such as 0.1 under a format without decimals, has stored its number
  // but reports no change and skips the selection and the posting below.
  if (shown == oldText) return false;
  SetModifiedAfterEnter(true);
  if (ActiveProperties()->PreserveSelection())
    SetSelection(selStart, selLength);
  else
    SetSelection(int(shown.size()), 0);
  // Immediate posting happens step by step, but just for a value that passes validation; the text
  // is then rebuilt from the value posted.
  if (ActiveProperties()->ImmediatePost() && CanPostEditValue() && InternalValidateEdit(false)) {
    InternalPostEditValue();
    SynchronizeDisplayValue();
  }
  return true;
}

// Reads a text as an edit value, with help from OnGetValue when it is no number. AValidate decides
// how failure shows: true lets exceptions out, false returns false. For text no one can read,
// AEditValue receives the last good number.
bool TcxCustomSpinEdit::InternalPrepareEditValue(const String& ADisplayValue, bool AValidate, Variant& AEditValue,
                                                 String& AErrorText) {
  TcxCustomSpinEditProperties* properties = ActiveProperties();
  if (ADisplayValue.empty()) {
    editors::IcxEditDefaultValuesProvider* provider = properties->IDefaultValuesProvider();
    // An empty text is valid. It stands for null, or for zero moved inside the bounds where the
    // provider requires a value.
    AEditValue = provider && provider->DefaultRequired() ? properties->SetVariantType(properties->CheckValueBounds(Variant(0)))
                                                         : rtl::Null();
    return true;
  }
  Variant value;
  bool valid = properties->TryTextToValue(ADisplayValue, value);
  if (!valid) {
    // The own handler first, then the repository item's.
    bool error = false;
    Variant handled = rtl::Null();
    // When the editor uses its own properties both pointers are equal, and the second is left out
    // so the handler does not run twice.
    TcxCustomSpinEditProperties* handlers[] = {Properties(), properties != Properties() ? properties : nullptr};
    bool anyHandler = false;
    for (TcxCustomSpinEditProperties* owner : handlers) {
      if (!owner || !owner->OnGetValue) continue;
      anyHandler = true;
      try {
        // Both handlers work on the same variables, so the second one sees what the first has set
        // and can replace it.
        owner->OnGetValue(this, Variant(ADisplayValue), handled, AErrorText, error);
      } catch (const rtl::Exception& e) {
        if (AValidate) throw;
        AErrorText = e.Message();
        return false;
      }
    }
    if (anyHandler && !error) {
      // A handler may answer with a number or with null, which is accepted as no value. Another
      // kind of answer is read once more as text.
      if (rtl::VarIsNull(handled) || rtl::VarIsNumeric(handled)) {
        valid = true;
        value = handled;
      } else {
        valid = properties->TryTextToValue(rtl::VarToStr(handled), value);
      }
    }
  }
  if (!valid) {
    if (AErrorText.empty()) AErrorText = core::cxGetResourceString(&editors::cxSSpinEditInvalidNumericValue);
    // When invalid input is not to be reported the message is emptied and false comes back
    // quietly; otherwise a validating call throws.
    if (!properties->ExceptionOnInvalidInput())
      AErrorText.clear();
    else if (AValidate)
      throw editors::EcxEditError(AErrorText);
    AEditValue = FInternalValue;
    return false;
  }
  AEditValue = rtl::VarIsNull(value) ? value : properties->VarToCurrentValueType(value);
  return true;
}

void TcxCustomSpinEdit::PrepareEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  String error;
  InternalPrepareEditValue(rtl::VarToStr(ADisplayValue), true, AEditValue, error);
}

// Gives the current number in the type in force. With the focus, typed text is read at the moment
// of asking and a stepped value comes from FInternalValue; without it the stored edit value
// counts. Null, empty and unreadable values become zero moved inside the bounds, so callers can
// compare and add without further tests.
Variant TcxCustomSpinEdit::GetValue() {
  TcxCustomSpinEditProperties* properties = ActiveProperties();
  Variant result;
  if (Focused()) {
    if (FIsCustomText) {
      String error;
      InternalPrepareEditValue(Text(), false, result, error);
    } else {
      result = FInternalValue;
    }
    if (!rtl::VarIsNumeric(result)) result = properties->CheckValueBounds(Variant(0));
  } else {
    const Variant value = EditValue();
    if (rtl::VarIsNumeric(value)) {
      result = value;
    } else if (rtl::VarIsStr(value) && !rtl::VarToStr(value).empty()) {
      if (!properties->TryTextToValue(rtl::VarToStr(value), result)) result = properties->CheckValueBounds(Variant(0));
    } else {
      result = properties->CheckValueBounds(Variant(0));
    }
  }
  try {
    // An edit value from outside can be a number too large for the integer type; zero moved inside
    // the bounds stands in for it.
    return properties->VarToCurrentValueType(result);
  } catch (const rtl::Exception&) {
    return properties->VarToCurrentValueType(properties->CheckValueBounds(Variant(0)));
  }
}

// Values that are no numbers are ignored. The bounds are not applied, so a number outside them is
// stored as given; CheckEditorValueBounds passes a bound it has already chosen.
void TcxCustomSpinEdit::DoSetValue(const Variant& AValue) {
  if (!rtl::VarIsNumeric(AValue)) return;
  Variant value = AValue;
  if (ActiveProperties()->IsEditValueValid(value, Focused())) SetInternalEditValue(value);
}

// Keeps FInternalValue in step with the stored edit value. It must stay a number, so null, text
// and numbers that do not convert are replaced by zero moved inside the bounds.
void TcxCustomSpinEdit::InternalStoreEditValue(const Variant& Value) {
  TcxCustomMaskEdit::InternalStoreEditValue(Value);
  TcxCustomSpinEditProperties* properties = ActiveProperties();
  try {
    SetInternalValue(rtl::VarIsNumeric(Value) ? Value : properties->CheckValueBounds(Variant(0)));
  } catch (const rtl::Exception&) {
    SetInternalValue(properties->CheckValueBounds(Variant(0)));
  }
}

void TcxCustomSpinEdit::SynchronizeDisplayValue() {
  TcxCustomSpinEditProperties* properties = ActiveProperties();
  Variant value = EditValue();
  if (properties->IsEditValueValid(value, Focused()) && rtl::VarIsNumeric(value))
    SetInternalValue(value);
  else
    SetInternalValue(properties->CheckValueBounds(Variant(0)));
  // From here on the text is made from the value, so it no longer counts as typed and must not be
  // parsed back.
  FIsCustomText = false;
  TcxCustomMaskEdit::SynchronizeDisplayValue();
}

// Moves the current value to the bound it lies beyond and leaves one inside the range alone.
void TcxCustomSpinEdit::CheckEditorValueBounds() {
  TcxCustomSpinEditProperties* properties = ActiveProperties();
  const Variant value = GetValue();
  Variant bound;
  if (value < properties->InternalMinValue())
    bound = properties->InternalMinValue();
  else if (value > properties->InternalMaxValue())
    bound = properties->InternalMaxValue();
  else
    return;
  // If the user has changed the value since entering, the new text is still marked as typed. The
  // guard clears the mark in case no change follows to use it up.
  FIsCustomTextAction = ModifiedAfterEnter();
  rtl::ScopeExit done([&] { FIsCustomTextAction = false; });
  DoSetValue(bound);
}

void TcxCustomSpinEdit::PropertiesChanged(editors::TcxCustomEditProperties* AProperties) {
  TcxCustomMaskEdit::PropertiesChanged(AProperties);
  if (PropertiesChangeLocked()) return;
  // Bounds may have changed under a value being edited. It is brought inside at once just when the
  // data binding cannot check the editor's value itself.
  if (!DataBinding()->CanCheckEditorValue() && ModifiedAfterEnter()) CheckEditorValueBounds();
}

// The mark set by the action before the change moves into FIsCustomText and is then cleared, so it
// counts for one change. A step sets no mark, and its text is known as made from a number.
void TcxCustomSpinEdit::ChangeHandler(rtl::TObject* Sender) {
  FIsCustomText = FIsCustomTextAction;
  TcxCustomMaskEdit::ChangeHandler(Sender);
  FIsCustomTextAction = false;
}

// ---- typing --------------------------------------------------------------------------------------

bool TcxCustomSpinEdit::IsValidChar(rtl::Char AChar) {
  TcxCustomSpinEditProperties* properties = ActiveProperties();
  const bool canEdit = properties->CanEdit();
  bool handled = false;
  for (TcxCustomSpinEditProperties* owner : {Properties(), properties})
    if (owner && owner->OnGetValue) handled = true;
  // With an OnGetValue handler on either set of properties the text may be something other than a
  // number, so no character is held back.
  if (canEdit && handled) return true;
  const bool valid = isNumericCharFor(AChar, properties->ValueType()) || AChar < 32 ||
                     (AChar < 256 && properties->ValidChars().test(AChar));
  if (!valid) return false;
  // Without CanEdit the characters that would alter the text are refused, backspace among them,
  // while other control characters still pass.
  if (!canEdit && (AChar >= 32 || AChar == 8 || AChar == u'.')) return false;
  return true;
}

// With UseCtrlIncrement the arrow and page keys step just together with Ctrl and otherwise keep
// their usual meaning in the text box.
bool TcxCustomSpinEdit::IsSpinKey(rtl::Word Key, ui::TShiftState Shift) {
  const bool arrow = Key == win::VK_UP || Key == win::VK_DOWN || Key == win::VK_PRIOR || Key == win::VK_NEXT;
  return arrow && (!ActiveProperties()->UseCtrlIncrement() || Shift.contains(ui::ssCtrl));
}

// Turns the spin keys into steps and passes the others on as typing. A key handled here is set to
// 0, so the text box does not move its caret as well.
void TcxCustomSpinEdit::DoEditKeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  FIsCustomTextAction = false;
  if (IsSpinKey(Key, Shift)) {
    if (!DataBinding()->GetModified() && !DoEditing()) {
      Key = 0;
      return;
    }
    TcxSpinEditButton button = TcxSpinEditButton::sebBackward;
    switch (Key) {
      case win::VK_PRIOR: button = TcxSpinEditButton::sebFastForward; break;
      case win::VK_UP: button = TcxSpinEditButton::sebForward; break;
      case win::VK_DOWN: button = TcxSpinEditButton::sebBackward; break;
      default: button = TcxSpinEditButton::sebFastBackward; break;
    }
    // The button is shown pressed for as long as the key is held; DoEditKeyUp ends it through
    // StopTracking. This also keeps the mouse from pressing another button meanwhile.
    SetPressedState(APressedStateMap[int(button)]);
    if (HandleAllocated() && win::GetCapture() && IsCaptureMouse()) win::ReleaseCapture();
    Increment(button);
    Key = 0;
    return;
  }
  StopTracking();
  // Escape takes typing back, so the text change it causes must not count as typed.
  if (Key != win::VK_ESCAPE) FIsCustomTextAction = true;
  // A key that would change the text is swallowed when typing is not allowed, yet the after-key
  // handling still runs.
  if (!ActiveProperties()->CanEdit() && CanKeyDownModifyEditKey(Key, Shift)) {
    DoAfterKeyDown(Key, Shift);
    Key = 0;
    return;
  }
  TcxCustomMaskEdit::DoEditKeyDown(Key, Shift);
}

void TcxCustomSpinEdit::DoEditKeyUp(rtl::Word& Key, ui::TShiftState Shift) {
  FIsCustomTextAction = false;
  // Asked before the base runs, because the base gets the key by reference and may change it.
  const bool spin = IsSpinKey(Key, Shift);
  TcxCustomMaskEdit::DoEditKeyUp(Key, Shift);
  if (spin) StopTracking();
}

void TcxCustomSpinEdit::DoEditKeyPress(rtl::Char& Key) {
  // The text box would paste Ctrl+V itself, also where no typing is taken:
  // it pastes through the editor's own paste instead.
  if (PasteKeyPress(Key)) return;
  // Point and comma both give the decimal separator of the format settings, so either key works in
  // each locale. For the integer type the separator is then refused below, unless it is among the
  // valid characters.
  if (Key == u'.' || Key == u',') Key = spinFormats().DecimalSeparator;
  if ((Key >= 0x20 || Key == 8) && !IsValidChar(Key)) {
    Key = 0;
    win::MessageBeep(0);
    return;
  }
  // Marked after the checks, so a refused character leaves no mark behind for a later change.
  FIsCustomTextAction = true;
  TcxCustomMaskEdit::DoEditKeyPress(Key);
}

void TcxCustomSpinEdit::CutToClipboard() {
  if (Focused() && !ActiveProperties()->CanEdit()) return;
  // Cutting changes the text as typing does, so the number must be read from the text afterwards.
  // The guard takes the mark back if nothing was selected and no change came, as it would
  // otherwise fall on the next step.
  FIsCustomTextAction = true;
  rtl::ScopeExit done([&] { FIsCustomTextAction = false; });
  TcxCustomMaskEdit::CutToClipboard();
}

void TcxCustomSpinEdit::PasteFromClipboard() {
  if (Focused() && !ActiveProperties()->CanEdit()) return;
  // Pasted text counts as typed, so it is parsed and validated and the last stepped number does
  // not hide it.
  FIsCustomTextAction = true;
  rtl::ScopeExit done([&] { FIsCustomTextAction = false; });
  TcxCustomMaskEdit::PasteFromClipboard();
}

void TcxCustomSpinEdit::ClearSelection() {
  if (Focused() && !ActiveProperties()->CanEdit()) return;
  // Deleting the selection follows the same way as cutting and pasting: marked for this one
  // change, then cleared.
  FIsCustomTextAction = true;
  rtl::ScopeExit done([&] { FIsCustomTextAction = false; });
  TcxCustomMaskEdit::ClearSelection();
}

// ---- mouse, wheel and the repeat ------------------------------------------------------------------

void TcxCustomSpinEdit::SetPressedState(TcxSpinEditPressedState AValue) {
  if (FPressedState == AValue || ActiveProperties()->Buttons()->Count() == 0) return;
  FPressedState = AValue;
  if (!HandleAllocated()) return;
  // The view is laid out again before the repaint, because the buttons' states are worked out from
  // FPressedState there. Then the button rectangles are repainted and the text is left alone.
  CalculateViewInfo(GetMouseCursorClientPos(), false);
  for (int i = 0; i < ViewInfo()->ButtonCount(); ++i) {
    const TRect r = ViewInfo()->Buttons(i)->Bounds;
    win::InvalidateRect(Handle(), &r, false);
  }
}

// Ends the press, whatever started it: the timer goes first so no further step comes, then the
// pressed look, then the mouse capture. It may be called when nothing is pressed, as the key,
// focus and mouse handlers do.
void TcxCustomSpinEdit::StopTracking() {
  FTimer.reset();
  if (ViewInfo())
    for (int i = 0; i < std::min(2, ViewInfo()->ButtonCount()); ++i)
      if (ViewInfo()->Buttons(i)->Data.State == TcxEditButtonState::ebsPressed)
        ViewInfo()->Buttons(i)->Data.State = TcxEditButtonState::ebsNormal;
  SetPressedState(TcxSpinEditPressedState::epsNone);
  if (HandleAllocated() && IsCaptureMouse()) win::ReleaseCapture();
}

// Steps once at the press and starts the repeat. A button already held down by a key blocks it,
// and so does an index outside the four buttons.
void TcxCustomSpinEdit::DoButtonDown(int AButtonVisibleIndex) {
  TcxCustomMaskEdit::DoButtonDown(AButtonVisibleIndex);
  if (FPressedState != TcxSpinEditPressedState::epsNone) return;
  if (AButtonVisibleIndex < 0 || AButtonVisibleIndex > 3) return;
  Increment(TcxSpinEditButton(AButtonVisibleIndex));
  // The repeat is of no use where the value cannot change, so no timer is started for a read-only
  // editor or without data.
  if (ActiveProperties()->ReadOnly() || !DataBinding()->GetIsDataAvailable()) return;
  FTimer.reset(core::cxCreateTimer(rtl::TNotifyEvent::bind<&TcxCustomSpinEdit::HandleTimer>(this), 400));
}

void TcxCustomSpinEdit::HandleTimer(rtl::TObject*) {
  if (!FTimer) return;
  // The first wait is 400 ms, so a short click steps once; the interval then drops to 100 ms. Held
  // for one second, a button gives about eight steps: one at the press and seven from the timer.
  if (FTimer->Interval() == 400) FTimer->SetInterval(100);
  // Off the button there is no pressed index and the tick does nothing, but the timer runs on, so
  // coming back goes on stepping.
  const int pressed = ViewInfo() ? ViewInfo()->PressedButton : -1;
  if (pressed >= 0 && pressed <= 3) Increment(TcxSpinEditButton(pressed));
}

void TcxCustomSpinEdit::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  TcxCustomMaskEdit::MouseDown(Button, Shift, X, Y);
  // The container's own refresh takes a held button for no mouse event, so
  // the press would never reach the spin buttons: lay out again as a press.
  if (Button == ui::mbLeft && !IsDestroying() && HandleAllocated()) {
    // CalculateViewInfo reads this flag during the refresh below; the guard clears it, so later
    // layouts are not taken for a press.
    FPressRefresh = true;
    rtl::ScopeExit done([&] { FPressRefresh = false; });
    RefreshContainer(TPoint{X, Y}, Button, Shift, true);
  }
  // A click in the text, or elsewhere off the buttons, ends a press that is still going on.
  if (ButtonVisibleIndexAt(TPoint{X, Y}) == -1) StopTracking();
}

void TcxCustomSpinEdit::CalculateViewInfo(const TPoint& P, bool AIsMouseEvent) {
  // The flag makes the base take this layout as caused by the mouse, which lets it find the
  // pressed button.
  TcxCustomMaskEdit::CalculateViewInfo(P, AIsMouseEvent || FPressRefresh);
}

void TcxCustomSpinEdit::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  TcxCustomMaskEdit::MouseUp(Button, Shift, X, Y);
  StopTracking();
}

bool TcxCustomSpinEdit::DoMouseWheelDown(ui::TShiftState Shift, TPoint MousePos) {
  // When the wheel is not taken for stepping, the base decides what it does. When it is, the
  // message counts as handled even if a bound stops the step.
  if (!HandleMouseWheel(Shift)) return TcxCustomMaskEdit::DoMouseWheelDown(Shift, MousePos);
  Increment(TcxSpinEditButton::sebBackward);
  return true;
}

bool TcxCustomSpinEdit::DoMouseWheelUp(ui::TShiftState Shift, TPoint MousePos) {
  if (!HandleMouseWheel(Shift)) return TcxCustomMaskEdit::DoMouseWheelUp(Shift, MousePos);
  Increment(TcxSpinEditButton::sebForward);
  return true;
}

void TcxCustomSpinEdit::FocusChanged() {
  TcxCustomMaskEdit::FocusChanged();
  // A press must not go on in an editor that has lost the focus: the key or button release may
  // then go to another window.
  StopTracking();
}

void TcxCustomSpinEdit::DoRefreshContainer(const TPoint& P, ui::TMouseButton AButton, ui::TShiftState AShift,
                                           bool AIsMouseEvent) {
  TcxCustomMaskEdit::DoRefreshContainer(P, AButton, AShift, AIsMouseEvent);
  // With no button pressed and the mouse no longer captured, a release may not reach this editor,
  // so the repeat is stopped here.
  if (FTimer && ViewInfo() && ViewInfo()->PressedButton == -1 && !IsCaptureMouse()) StopTracking();
}

void TcxSpinEdit::Published(rtl::PropTable<TcxSpinEdit>& p) {
  using E = TcxSpinEdit;
  p.Object("Properties", &E::Properties, &E::SetProperties);
  p.Var("Value", &E::Value, &E::SetValue).Stored(&E::IsValueStored);
}

// ---- the filter helper -----------------------------------------------------------------------------

const TcxFilterSpinEditHelper* TcxFilterSpinEditHelper::Instance() {
  // Made at the first call and kept to the end of the program, so start and stop of the unit
  // register and unregister the same address.
  static const TcxFilterSpinEditHelper instance;
  return &instance;
}

editors::TcxCustomEditClass TcxFilterSpinEditHelper::GetFilterEditClass() const {
  return editors::cxEditClassOf<TcxSpinEdit>();
}

editors::TcxFilterControlOperators TcxFilterSpinEditHelper::GetSupportedFilterOperators(
    editors::TcxCustomEditProperties*, data::TcxValueTypeClass, bool AExtendedSet) const {
  return editors::FilterComparisonOperators(AExtendedSet);
}

void TcxFilterSpinEditHelper::InitializeProperties(editors::TcxCustomEditProperties* AProperties,
                                                   editors::TcxCustomEditProperties* AEditProperties,
                                                   bool) const {
  // The editor of a condition always has its buttons.
  editors::TcxFilterMaskEditHelper::InitializeProperties(AProperties, AEditProperties, true);
  // The base copies the settings of the column's editor; one that allows stepping alone would
  // leave no way to type the value of a condition.
  if (auto* properties = dynamic_cast<TcxCustomSpinEditProperties*>(AProperties)) properties->SetCanEdit(true);
}

// ---- the unit ------------------------------------------------------------------------------------

void cxSpinEditUnitStart() {
  editors::GetRegisteredEditProperties()->Register(&TcxSpinEditProperties::classInfo(),
                                                   core::cxGetResourceString(&editors::scxSEditRepositorySpinItem));
  editors::RegisterEditContainerClass(&TcxCustomSpinEditProperties::classInfo(), editors::cxEditClassOf<TcxSpinEdit>());
  // Registered by class so that forms read from a stream can create these objects from their
  // names.
  rtl::RegisterClasses({&TcxEditRepositorySpinItem::classInfo(), &TcxSpinEdit::classInfo(),
                        &TcxSpinEditProperties::classInfo()});
  editors::FilterEditsController()->Register(&TcxSpinEditProperties::classInfo(), TcxFilterSpinEditHelper::Instance());
}

void cxSpinEditUnitStop() {
  // Taken back in the reverse order, the filter helper first, so at no point is an entry left that
  // builds on one already removed.
  editors::FilterEditsController()->Unregister(&TcxSpinEditProperties::classInfo(),
                                               TcxFilterSpinEditHelper::Instance());
  editors::UnregisterEditContainerClass(&TcxCustomSpinEditProperties::classInfo());
  editors::GetRegisteredEditProperties()->Unregister(&TcxSpinEditProperties::classInfo());
}

}  // namespace editors_ext
