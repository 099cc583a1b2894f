/*
 * Turns edit values into the text a text editor shows, judges typed text, and keeps the settings
 * that steer both. Values go through validity and case rules first, then take the null text, an
 * edit or display format or their plain form, and last the password or case treatment. Formats and
 * the maximum length each pair a value with an assigned flag, and the flag decides whether the
 * value or a default from the provider or class is used. Number spelling rests on format settings
 * from the data's provider where it gives them, else on the process's. The digit grouping
 * functions at the top work on bare strings with the process's separators.
 */
#include "lib/editors/cxTextEdit.h"

#include <typeinfo>

#include "lib/core/dxCore.h"
#include "lib/editors/cxCustomEdit.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/lookandfeel/cxContainer.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/except.h"
#include "platform/rtl/format.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/variant.h"

namespace editors {

using rtl::Variant;

// ---- digit grouping -------------------------------------------------------------------------

namespace {
// Asked anew at each call and handed on by reference, so a change of the process's settings shows
// in the next conversion.
const rtl::TFormatSettings& textEditFormats() { return *core::dxFormatSettings(); }
// The data's settings where given, else the process's in force.
const rtl::TFormatSettings& textEditFormats(const rtl::TFormatSettings* AData) {
  return AData ? *AData : textEditFormats();
}
}  // namespace

void RemoveThousandSeparator(String& AText) {
  // Separators go wherever they stand, with no check of the grouping: with a comma as separator,
  // "1,2,3" becomes "123".
  const rtl::Char sep = textEditFormats().ThousandSeparator;
  std::erase(AText, sep);
}

void RemoveExponentialPart(String& AText, String& AExponent) {
  // With "1.5E+10" the text keeps "1.5" and the exponent gets "E+10". The exponent is overwritten
  // in either case, so what the caller had in it never survives.
  const size_t e = AText.find_first_of(u"Ee");
  if (e == String::npos) {
    AExponent.clear();
    return;
  }
  AExponent = AText.substr(e);
  AText.erase(e);
}

void InsertThousandSeparator(String& AText) {
  const rtl::TFormatSettings& fs = textEditFormats();
  // Blanks here are all characters up to the space, control characters included. They are cut off
  // on both sides and put back unchanged at the end. A text of blanks alone ends up wholly in the
  // leading part, and the rest works on an empty string.
  size_t first = 0;
  while (first < AText.size() && AText[first] <= u' ') ++first;
  size_t last = AText.size();
  while (last > first && AText[last - 1] <= u' ') --last;
  String leading = AText.substr(0, first);
  String trailing = AText.substr(last);
  String s = AText.substr(first, last - first);
  String exponent;
  // The exponent comes off before the grouping, so its digits are not taken for integer digits
  // when there is no decimal separator. Old separators go next, because the walk counts digits
  // from scratch.
  RemoveExponentialPart(s, exponent);
  RemoveThousandSeparator(s);
  // Blanks the removed separators leave at an end stay outside the number,
  // so that the walk below starts at its last digit.
  if (exponent.empty()) {
    size_t end = s.size();
    while (end > 0 && s[end - 1] <= u' ') --end;
    trailing.insert(0, s.substr(end));
    s.erase(end);
  }
  size_t start = 0;
  while (start < s.size() && s[start] <= u' ') ++start;
  leading += s.substr(0, start);
  s.erase(0, start);
  // The walk runs from the last integer digit to the left and stops at the
  // first character that is not a digit, so a sign is never separated.
  const size_t point = s.find(fs.DecimalSeparator);
  // Each step looks at the digit left of the current one, so a separator is put only where another
  // digit precedes it: "123" gets none. "-1234567.89" gets one before the 5, then one before the
  // 2, and stops at the sign: "-1,234,567.89". Inserting happens to the right of what is still to
  // be read, so the remaining indexes stay true.
  size_t i = point == String::npos ? s.size() : point;  // one past the last integer digit
  int count = 0;
  while (i > 1 && cxIsDigitChar(s[i - 2])) {
    if (++count % 3 == 0) s.insert(s.begin() + static_cast<std::ptrdiff_t>(i - 1), fs.ThousandSeparator);
    --i;
  }
  AText = leading + s + exponent + trailing;
}

bool IsValidNumber(const String& AText) {
  // Works on a copy, so the caller's text keeps its separators. Their places are not judged, and
  // an empty text is no number.
  String s = AText;
  RemoveThousandSeparator(s);
  double value = 0;
  return !s.empty() && rtl::TryStrToFloat(s, value, textEditFormats());
}

bool SeparateDigitGroups(String& AText, int& ACaret) {
  // The grouping is tried on a copy, which is what leaves the text and caret untouched when the
  // result is refused.
  String s = AText;
  InsertThousandSeparator(s);
  if (!IsValidNumber(s)) return false;
  const rtl::Char sep = textEditFormats().ThousandSeparator;
  const int caret = std::clamp(ACaret, 0, static_cast<int>(AText.size()));
  // Counts the characters before the caret that are not separators. This must come before the text
  // is replaced, since the old text is what the caret refers to.
  int n = 0;
  for (int i = 0; i < caret; ++i)
    if (AText[static_cast<size_t>(i)] != sep) ++n;
  AText = s;
  // A new text puts the caret at its start; then it goes after the same
  // count of characters that are not separators.
  ACaret = 0;
  // For "1234" with the caret at 4 the count is 4; in "1,234" it runs out at the last digit, so
  // the caret becomes 5. A caret at 0 starts with a count of 0, which the first digit takes below
  // zero, so the caret stays at 0.
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != sep) --n;
    if (n == 0) {
      ACaret = static_cast<int>(i) + 1;
      break;
    }
  }
  return true;
}

// ---- TcxTextEditPropertiesValues --------------------------------------------------------------

TcxCustomTextEditProperties* TcxTextEditPropertiesValues::TextOwner() const {
  // The cast is unchecked: these flags must be owned by text settings, as CreateAssignedValues
  // makes them.
  return static_cast<TcxCustomTextEditProperties*>(Owner());
}

void TcxTextEditPropertiesValues::Published(rtl::PropTable<TcxTextEditPropertiesValues>& p) {
  using V = TcxTextEditPropertiesValues;
  p.Bool("DisplayFormat", &V::DisplayFormat, &V::SetDisplayFormat).Stored(&V::IsDisplayFormatStored);
  p.Bool("EditFormat", &V::EditFormat, &V::SetEditFormat).Stored(&V::IsEditFormatStored);
  // The flag itself is never stored. The owner's MaxLength entry is stored while the flag is on,
  // and reading that back through SetMaxLength turns the flag on again.
  p.Bool("MaxLength", &V::MaxLength, &V::SetMaxLength).Stored(&V::IsMaxLengthStored);
}

void TcxTextEditPropertiesValues::Assign(rtl::TPersistent* Source) {
  // A source of another kind is left to the base class. From a matching one only the flags are
  // copied here; the formats and the length they stand for are copied by the owner's DoAssign.
  auto* source = dynamic_cast<TcxTextEditPropertiesValues*>(Source);
  if (!source) return TcxCustomEditPropertiesValues::Assign(Source);
  rtl::UpdateScope done(*this);
  TcxCustomEditPropertiesValues::Assign(Source);
  SetDisplayFormat(source->FDisplayFormat);
  SetEditFormat(source->FEditFormat);
  SetMaxLength(source->FMaxLength);
}

void TcxTextEditPropertiesValues::RestoreDefaults() {
  rtl::UpdateScope done(*this);
  TcxCustomEditPropertiesValues::RestoreDefaults();
  SetDisplayFormat(false);
  SetEditFormat(false);
  SetMaxLength(false);
}

bool TcxTextEditPropertiesValues::IsDisplayFormatStored() const {
  // A format with text in it turns its flag on when it is read back, so the flag needs storing
  // only for an assigned empty format, which would otherwise come back as not assigned.
  return FDisplayFormat && TextOwner()->FDisplayFormat.empty() && IsPropertiesPropertyVisible(u"DisplayFormat");
}

bool TcxTextEditPropertiesValues::IsEditFormatStored() const {
  return FEditFormat && TextOwner()->FEditFormat.empty() && IsPropertiesPropertyVisible(u"EditFormat");
}

void TcxTextEditPropertiesValues::SetDisplayFormat(bool Value) {
  if (FDisplayFormat == Value) return;
  FDisplayFormat = Value;
  Changed();
}

void TcxTextEditPropertiesValues::SetEditFormat(bool Value) {
  if (FEditFormat == Value) return;
  FEditFormat = Value;
  Changed();
}

void TcxTextEditPropertiesValues::SetMaxLength(bool Value) {
  if (FMaxLength == Value) return;
  FMaxLength = Value;
  // Goes through the owner's virtual MaxLengthChanged rather than Changed, so that a descendant's
  // handling of a new limit also runs when only the flag flips.
  TextOwner()->MaxLengthChanged();
}

// ---- TcxCustomTextEditProperties ------------------------------------------------------------

TcxCustomTextEditProperties::TcxCustomTextEditProperties(rtl::TPersistent* AOwner)
    : TcxCustomEditProperties(AOwner) {
  FLookupItems = std::make_unique<rtl::TStringList>();
  // Lookup items may repeat. The setting matters once the list is sorted, as a sorted string list
  // would otherwise drop or refuse an equal item.
  FLookupItems->SetDuplicates(rtl::dupAccept);
  // Any edit of the list, also one made directly through LookupItems, reaches LookupItemsChanged
  // and by default counts as a change of the settings.
  FLookupItems->SetOnChange(rtl::TNotifyEvent::bind<&TcxCustomTextEditProperties::LookupItemsChanged>(this));
  core::cxFormatController()->AddListener(this);
}

TcxCustomTextEditProperties::~TcxCustomTextEditProperties() {
  // The controller may be gone already (the units stop before the last forms).
  if (core::cxFormatControllerAssigned()) core::cxFormatController()->RemoveListener(this);
  // The list is a member and outlives this body, so its handler is cleared to keep a late notice
  // from calling into settings already being destroyed.
  FLookupItems->SetOnChange({});
}

void TcxCustomTextEditProperties::AlignmentChangedHandler(rtl::TObject* Sender) {
  rtl::UpdateScope done(*this);
  TcxCustomEditProperties::AlignmentChangedHandler(Sender);
}

void TcxCustomTextEditProperties::FormatChanged() {
  // The flag is up only while the change is being announced, so that whoever is told can ask
  // FormatChanging for the cause. The scope exit lowers it even when a handler throws.
  FFormatChanging = true;
  rtl::ScopeExit done([&] { FFormatChanging = false; });
  Changed();
}

// ---- setters

#define TEXTEDIT_SIMPLE_SETTER(Name, Type, Field) \
  void TcxCustomTextEditProperties::Set##Name(Type Value) { \
    if (Field == Value) return;                             \
    Field = Value;                                          \
    Changed();                                              \
  }
// Each of these setters returns silently on an equal value and otherwise stores it and calls
// Changed once. So DoAssign, which runs through them, announces nothing for a setting that already
// matches.
TEXTEDIT_SIMPLE_SETTER(CharCase, TEditCharCase, FCharCase)
TEXTEDIT_SIMPLE_SETTER(EchoMode, TcxEditEchoMode, FEchoMode)
TEXTEDIT_SIMPLE_SETTER(HideCursor, bool, FHideCursor)
TEXTEDIT_SIMPLE_SETTER(HideSelection, bool, FHideSelection)
TEXTEDIT_SIMPLE_SETTER(ImeMode, TImeMode, FImeMode)
TEXTEDIT_SIMPLE_SETTER(ImeName, const String&, FImeName)
TEXTEDIT_SIMPLE_SETTER(IncrementalSearch, bool, FIncrementalSearch)
TEXTEDIT_SIMPLE_SETTER(MRUMode, bool, FMRUMode)
TEXTEDIT_SIMPLE_SETTER(Nullstring, const String&, FNullstring)
TEXTEDIT_SIMPLE_SETTER(OEMConvert, bool, FOEMConvert)
TEXTEDIT_SIMPLE_SETTER(PasswordChar, rtl::Char, FPasswordChar)
TEXTEDIT_SIMPLE_SETTER(UseDisplayFormatWhenEditing, bool, FUseDisplayFormatWhenEditing)
TEXTEDIT_SIMPLE_SETTER(UseNullString, bool, FUseNullString)
#undef TEXTEDIT_SIMPLE_SETTER

void TcxCustomTextEditProperties::SetFixedListSelection(bool Value) {
  if (FFixedListSelection == Value) return;
  FFixedListSelection = Value;
  // The setting matters to the fixed list style alone, so in other styles it is stored without a
  // notice. GetEditingStyle in this class never answers that style; a descendant has to.
  if (GetEditingStyle() == TcxEditEditingStyle::esFixedList) Changed();
}

void TcxCustomTextEditProperties::SetDisplayFormat(const String& Value) {
  // An equal text is skipped only when the format is already assigned. Setting an empty format on
  // unassigned settings therefore still takes effect: it turns the flag on, and from then on the
  // empty format wins over the provider's and the class's default.
  if (AssignedValues()->DisplayFormat() && Value == FDisplayFormat) return;
  rtl::UpdateScope done(*this);
  AssignedValues()->SetDisplayFormat(true);
  FDisplayFormat = Value;
  Changed();
}

void TcxCustomTextEditProperties::SetEditFormat(const String& Value) {
  if (AssignedValues()->EditFormat() && Value == FEditFormat) return;
  rtl::UpdateScope done(*this);
  AssignedValues()->SetEditFormat(true);
  FEditFormat = Value;
  Changed();
}

void TcxCustomTextEditProperties::SetMaxLength(int Value) {
  Value = std::max(Value, 0);
  if (AssignedValues()->MaxLength() && Value == FMaxLength) return;
  rtl::UpdateScope done(*this);
  // The length is stored before the flag is touched, because turning the flag on calls
  // MaxLengthChanged at once and that must find the new value. With the flag already on its setter
  // would return early, hence the direct call.
  FMaxLength = Value;
  if (AssignedValues()->MaxLength())
    MaxLengthChanged();
  else
    AssignedValues()->SetMaxLength(true);  // tells MaxLengthChanged itself
}

TcxTextEditViewStyle TcxCustomTextEditProperties::ViewStyle() const {
  // Nothing stores the view style: it is read off the buttons' style and the hidden cursor, with
  // the buttons' style taking precedence.
  switch (ButtonsViewStyle()) {
    case TcxEditButtonsViewStyle::bvsButtonsOnly: return TcxTextEditViewStyle::vsButtonsOnly;
    case TcxEditButtonsViewStyle::bvsButtonsAutoWidth: return TcxTextEditViewStyle::vsButtonsAutoWidth;
    default: return FHideCursor ? TcxTextEditViewStyle::vsHideCursor : TcxTextEditViewStyle::vsNormal;
  }
}

void TcxCustomTextEditProperties::SetViewStyle(TcxTextEditViewStyle Value) {
  if (Value == ViewStyle()) return;
  rtl::UpdateScope done(*this);
  switch (Value) {
    case TcxTextEditViewStyle::vsButtonsOnly: SetButtonsViewStyle(TcxEditButtonsViewStyle::bvsButtonsOnly); break;
    case TcxTextEditViewStyle::vsButtonsAutoWidth:
      SetButtonsViewStyle(TcxEditButtonsViewStyle::bvsButtonsAutoWidth);
      break;
    default: SetButtonsViewStyle(TcxEditButtonsViewStyle::bvsNormal); break;
  }
  // All styles but the normal one hide the cursor, so choosing a buttons style also makes
  // GetEditingStyle answer that nothing can be edited.
  SetHideCursor(Value != TcxTextEditViewStyle::vsNormal);
}

// ---- readers

int TcxCustomTextEditProperties::GetDefaultMaxLength() {
  return IDefaultValuesProvider() ? IDefaultValuesProvider()->DefaultMaxLength() : 0;
}

int TcxCustomTextEditProperties::GetMaxLength() {
  return AssignedValues()->MaxLength() ? FMaxLength : GetDefaultMaxLength();
}

String TcxCustomTextEditProperties::GetDisplayFormat() {
  // The first source that applies wins: the assigned format, even an empty one, then a provider's
  // format that is not empty, then the class's default.
  if (AssignedValues()->DisplayFormat()) return FDisplayFormat;
  if (IDefaultValuesProvider()) {
    String format = IDefaultValuesProvider()->DefaultDisplayFormat();
    if (!format.empty()) return format;
  }
  return GetDefaultDisplayFormat();
}

String TcxCustomTextEditProperties::EditFormat() {
  bool isCurrency = false, isOnGetTextAssigned = false;
  String format;
  // Asked without an editor, and only the format is kept. An empty result can thus also mean that
  // the value is edited as currency.
  InternalGetEditFormat(isCurrency, isOnGetTextAssigned, format, nullptr);
  return format;
}

TcxEditEditingStyle TcxCustomTextEditProperties::GetEditingStyle() {
  return FHideCursor ? TcxEditEditingStyle::esNoEdit : TcxEditEditingStyle::esEdit;
}

data::TcxDataEditValueSource TcxCustomTextEditProperties::GetEditValueSource(bool AEditFocused) {
  // Out of focus with a null text in use, the text may be the null text instead of the value's
  // own, so the source is left to the base class.
  if (AEditFocused || !FUseNullString) return data::TcxDataEditValueSource::evsText;
  return TcxCustomEditProperties::GetEditValueSource(AEditFocused);
}

bool TcxCustomTextEditProperties::CanIncrementalSearch() {
  // The list styles search whatever the IncrementalSearch setting says; free editing follows the
  // setting, and the style without editing never searches.
  const TcxEditEditingStyle style = GetEditingStyle();
  return style == TcxEditEditingStyle::esEditList || style == TcxEditEditingStyle::esFixedList ||
         (style == TcxEditEditingStyle::esEdit && FIncrementalSearch);
}

// ---- formats

void TcxCustomTextEditProperties::InternalGetEditFormat(bool& AIsCurrency, bool& AIsOnGetTextAssigned,
                                                        String& AFormat, IcxEditValidationClient* AEdit) {
  // All three results are reset first, since several ways out follow. Sources are tried in turn:
  // the assigned edit format, the provider's edit format, the display formats, and last the
  // provider's currency flag, asked only when no display format exists.
  AIsCurrency = false;
  AIsOnGetTextAssigned = false;
  AFormat.clear();
  if (AssignedValues()->EditFormat()) {
    AFormat = FEditFormat;
    return;
  }
  IcxEditDefaultValuesProvider* provider = IDefaultValuesProvider();
  auto* edit = dynamic_cast<TcxCustomEdit*>(AEdit);
  // An editor that is not in place, or no editor at all, reports the provider's text handler; an
  // in-place one does not.
  if ((!edit || !edit->IsInplace()) && provider && provider->IsOnGetTextAssigned()) AIsOnGetTextAssigned = true;
  if (provider) {
    AFormat = provider->DefaultEditFormat();
    if (!AFormat.empty()) return;
  }
  if (AssignedValues()->DisplayFormat())
    AFormat = GetDisplayFormat();
  else if (provider && !provider->DefaultDisplayFormat().empty())
    AFormat = provider->DefaultDisplayFormat();
  else if (!GetDefaultDisplayFormat().empty())
    AFormat = GetDefaultDisplayFormat();
  else if (provider)
    AIsCurrency =
        !GetDisplayFormatOptions().contains(TcxEditDisplayFormatOption::dfoNoCurrencyValue) && provider->IsCurrency();
  // A format borrowed from the display side counts only when the settings allow it while editing.
  // With an assigned display format "0.00" and that setting off, the format comes out empty and
  // the currency flag false, so the plain number is edited.
  if (!FUseDisplayFormatWhenEditing) AFormat.clear();
}

// ---- values to text

void TcxCustomTextEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                      bool AEditFocused) {
  // The null text is kept from a focused editor, where it would be taken for typed text, and from
  // the designer.
  if (IsEditValueEmpty(AEditValue) && FUseNullString && !AEditFocused && !IsDesigning())
    ADisplayValue = Variant(FNullstring);
  else
    DoPrepareDisplayValue(AEditValue, ADisplayValue, AEditFocused);
}

const rtl::TFormatSettings* TcxCustomTextEditProperties::DataFormatSettings() {
  IcxEditDefaultValuesProvider* provider = IDefaultValuesProvider();
  // The value source is asked for the focused state whatever the real one, so a value is spelled
  // by the same settings in and out of focus.
  if (!provider || GetEditValueSource(true) != data::TcxDataEditValueSource::evsText) return nullptr;
  return provider->DefaultFormatSettings();
}

void TcxCustomTextEditProperties::DoPrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                        bool AEditFocused) {
  // Non-numeric settings end in this block and use no format. An array of more than one dimension
  // has no text and shows empty; a one-dimensional one is left to dxVariantToString.
  if (!IsEditValueNumeric()) {
    if (rtl::VarIsArray(AEditValue) && rtl::VarArrayDimCount(AEditValue) != 1) {
      ADisplayValue = Variant(String());
      return;
    }
    // A value that is no text is spelled as the data it goes to reads it.
    const bool scalar = !AEditValue.StringPtr() && !rtl::VarIsArray(AEditValue) && !rtl::VarIsNull(AEditValue) &&
                        !rtl::VarIsEmpty(AEditValue);
    const rtl::TFormatSettings* data = scalar ? DataFormatSettings() : nullptr;
    ADisplayValue = Variant(data ? rtl::VarToStr(AEditValue, *data) : core::dxVariantToString(AEditValue));
    return;
  }
  if (rtl::VarIsNull(AEditValue) || rtl::VarIsEmpty(AEditValue)) {
    ADisplayValue = Variant(String());
    return;
  }
  // Numeric settings take numbers and texts only. Other kinds raise an error here instead of being
  // shown as something that is no number.
  if (!rtl::VarIsNumeric(AEditValue) && !rtl::VarIsStr(AEditValue))
    throw rtl::EConvertError(core::cxGetResourceString(&cxSEditNumericValueConvertError));
  const rtl::TFormatSettings& fs = textEditFormats(DataFormatSettings());
  const String plain = rtl::VarToStr(AEditValue, fs);
  // A text that reads as no number keeps its plain form under a format.
  auto formatted = [&](const String& AFormat) {
    double value = 0;
    if (!rtl::VarIsStr(AEditValue))
      value = AEditValue.AsDouble(fs);
    else if (!rtl::TryStrToFloat(plain, value, fs))
      return plain;
    return rtl::FormatFloat(AFormat, value, fs);
  };
  String text;
  if (AEditFocused) {
    bool isCurrency = false, isOnGetTextAssigned = false;
    String format;
    InternalGetEditFormat(isCurrency, isOnGetTextAssigned, format, nullptr);
    // Without a provider 15 significant digits are asked for, about what a double can hold.
    const int precision = IDefaultValuesProvider() ? IDefaultValuesProvider()->DefaultPrecision() : 15;
    rtl::TBcd bcd;
    // The digits come from the plain text by way of a decimal number, not a double. With two
    // currency decimals 12.5 is edited as "12.50"; a text that does not convert stays as it is.
    if (isCurrency) {
      text = rtl::TryStrToBcd(plain, bcd, fs)
                 ? rtl::BcdToStrF(bcd, rtl::TFloatFormat::ffFixed, precision, fs.CurrencyDecimals, fs)
                 : plain;
    } else if (!format.empty()) {
      text = formatted(format);
    } else {
      text = plain;
      // A whole number keeps all its digits: the general form's significant
      // digits would spell a long one in powers of ten.
      if (!rtl::VarIsOrdinal(AEditValue) && rtl::TryStrToBcd(text, bcd, fs))
        text = rtl::BcdToStrF(bcd, rtl::TFloatFormat::ffGeneral, precision, 0, fs);
      // Grouping comes last, because the decimal conversion above has to read the text without
      // separators. Only the branch without format and currency groups, and only for a descendant
      // that asks for it: 1234567 then shows as "1,234,567".
      if (HasDigitGrouping(false)) InsertThousandSeparator(text);
    }
  } else {
    // Out of focus only the display format matters; currency and edit formats play no part.
    const String format = GetDisplayFormat();
    text = format.empty() ? plain : formatted(format);
  }
  ADisplayValue = Variant(text);
}

Variant TcxCustomTextEditProperties::GetDefaultDisplayValue(const Variant& AEditValue, bool AEditFocused) {
  // The check may rewrite the value, for instance into upper case, so it gets a copy. A value that
  // fails is still shown, in its plain spelling and without the null text or a format.
  Variant value = AEditValue;
  Variant result;
  if (IsEditValueValid(value, AEditFocused))
    PrepareDisplayValue(value, result, AEditFocused);
  else if (rtl::VarType(value) == rtl::varDate)
    result = Variant(rtl::DateTimeToStr(value.AsDateTime(), textEditFormats(DataFormatSettings())));
  else
    result = Variant(rtl::VarToStr(value, textEditFormats(DataFormatSettings())));
  return result;
}

String TcxCustomTextEditProperties::GetDisplayText(const Variant& AEditValue, bool AFullText, bool AIsInplace) {
  const rtl::TFormatSettings& fs = textEditFormats(DataFormatSettings());
  String text;
  // A text the provider has already formatted skips validity and formats here, but still gets the
  // echo mode and case below.
  if (IsValueFormattedByProvider()) {
    text = rtl::VarToStr(AEditValue, fs);
  } else {
    // The focused form is used only for an editor of its own whose conversion does not depend on
    // focus. Cells in place always get the unfocused form, null text included.
    const bool focused = !AIsInplace && !IsEditValueConversionDependOnFocused();
    text = rtl::VarToStr(GetDefaultDisplayValue(AEditValue, focused), fs);
  }
  DisplayValueToDisplayText(text);
  return text;
}

void TcxCustomTextEditProperties::DisplayValueToDisplayText(String& AText) {
  if (FEchoMode == TcxEditEchoMode::eemPassword) {
    // The mask has as many characters as the text has UTF-16 units, so "abc" gives "***". A
    // password character of 0 means the asterisk.
    AText.assign(AText.size(), FPasswordChar ? FPasswordChar : u'*');
    return;
  }
  switch (FCharCase) {
    case TEditCharCase::ecUpperCase: AText = rtl::AnsiUpperCase(AText); break;
    case TEditCharCase::ecLowerCase: AText = rtl::AnsiLowerCase(AText); break;
    default: break;
  }
}

bool TcxCustomTextEditProperties::CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2) {
  // Two values are equal when a cell would show the same text for them: under the upper case
  // setting "abc" and "ABC" match.
  return GetDisplayText(AEditValue1, true, true) == GetDisplayText(AEditValue2, true, true);
}

// ---- validity

bool TcxCustomTextEditProperties::FindLookupText(const String& AText) {
  // A walk from the first item to the first match, so a text not in the list costs a comparison
  // with every item.
  for (int i = 0; i < FLookupItems->Count(); ++i)
    if (lookandfeel::InternalCompareString(FLookupItems->Strings(i), AText, false)) return true;
  return false;
}

bool TcxCustomTextEditProperties::IsEditValueValid(Variant& AEditValue, bool AEditFocused) {
  // Values that are no text pass untouched. A text may come back changed, since the check below
  // applies the character case to it.
  if (rtl::VarIsNull(AEditValue) || !rtl::VarIsStr(AEditValue)) return true;
  return IsDisplayValueValid(AEditValue, AEditFocused);
}

bool TcxCustomTextEditProperties::IsDisplayValueValid(Variant& DisplayValue, bool AEditFocused) {
  const TcxEditEditingStyle style = GetEditingStyle();
  const bool listed = style == TcxEditEditingStyle::esEditList || style == TcxEditEditingStyle::esFixedList;
  // A text kept as it is needs no copy: every cell drawn comes this way.
  if (!listed && FCharCase == TEditCharCase::ecNormal && rtl::VarType(DisplayValue) == rtl::varUString) return true;
  String text = rtl::VarToStr(DisplayValue);
  // In the list styles an empty text is accepted and any other must be among the lookup items. A
  // class without lookup data thus refuses every text but the empty one. The value is left as it
  // was on refusal.
  if (!text.empty() && listed && !(UseLookupData() && FindLookupText(text))) return false;
  switch (FCharCase) {
    case TEditCharCase::ecUpperCase: text = rtl::AnsiUpperCase(text); break;
    case TEditCharCase::ecLowerCase: text = rtl::AnsiLowerCase(text); break;
    default: break;
  }
  DisplayValue = Variant(std::move(text));
  return true;
}

// ---- bounds

bool TcxCustomTextEditProperties::IsValueBoundDefined(TcxEditValueBound ABound) {
  const bool minAssigned = AssignedValues()->MinValue();
  const bool maxAssigned = AssignedValues()->MaxValue();
  // With both bounds assigned, or neither, they count only when the maximum exceeds the minimum,
  // so the pair 0 and 0 sets no limit. With one assigned only that side counts: a minimum of 5
  // alone refuses 4 and lets 1000 pass.
  if (minAssigned == maxAssigned) return GetMaxValue() > GetMinValue();
  return ABound == TcxEditValueBound::evbMin ? minAssigned : maxAssigned;
}

bool TcxCustomTextEditProperties::IsValueBoundsDefined() {
  return IsValueBoundDefined(TcxEditValueBound::evbMin) || IsValueBoundDefined(TcxEditValueBound::evbMax);
}

void TcxCustomTextEditProperties::CheckEditValueBounds(const Variant& AEditValue, String& AErrorText, bool& AError) {
  // Only numbers and dates are compared, and a value equal to a bound passes. The error flag is
  // raised but never lowered here, so the caller has to start it at false.
  if (!rtl::VarIsNumeric(AEditValue) && rtl::VarType(AEditValue) != rtl::varDate) return;
  const Variant minValue(GetMinValue()), maxValue(GetMaxValue());
  if ((IsValueBoundDefined(TcxEditValueBound::evbMin) && AEditValue < minValue) ||
      (IsValueBoundDefined(TcxEditValueBound::evbMax) && AEditValue > maxValue)) {
    AError = true;
    AErrorText = GetValidateErrorText(TcxEditErrorKind::ekValueOutOfBounds);
  }
}

void TcxCustomTextEditProperties::CheckDisplayValueBounds(const Variant& ADisplayValue, String& AErrorText,
                                                          bool& AError, IcxEditValidationClient* AEdit) {
  auto* edit = dynamic_cast<TcxCustomEdit*>(AEdit);
  // The text can only be converted by an editor control; for any other client the bounds go
  // unchecked.
  if (!edit) return;
  Variant editValue;
  edit->PrepareEditValue(ADisplayValue, editValue, edit->Focused());
  CheckEditValueBounds(editValue, AErrorText, AError);
}

void TcxCustomTextEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                       IcxEditValidationClient* AEdit) {
  // The bounds are checked first, so the base class's validation runs with an out-of-bounds error
  // already set.
  if (IsEditValueNumeric() && IsValueBoundsDefined()) CheckDisplayValueBounds(ADisplayValue, AErrorText, AError, AEdit);
  TcxCustomEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

String TcxCustomTextEditProperties::GetValidateErrorText(TcxEditErrorKind AErrorKind) {
  if (AErrorKind == TcxEditErrorKind::ekValueOutOfBounds)
    return core::cxGetResourceString(&cxSEditValueOutOfBounds);
  return TcxCustomEditProperties::GetValidateErrorText(AErrorKind);
}

TcxEditSupportedOperations TcxCustomTextEditProperties::GetSupportedOperations() {
  using O = TcxEditSupportedOperation;
  TcxEditSupportedOperations result = TcxCustomEditProperties::GetSupportedOperations();
  for (O o : {O::esoAutoHeight, O::esoEditing, O::esoFiltering, O::esoHorzAlignment, O::esoIncSearch, O::esoSorting})
    result.Include(o);
  // Growing while editing is offered only without buttons and with the text shown openly.
  if (Buttons()->Count() == 0 && FEchoMode == TcxEditEchoMode::eemNormal) result.Include(O::esoEditingAutoHeight);
  return result;
}

// ---- assignment

void TcxCustomTextEditProperties::DoAssign(TcxCustomEditProperties* AProperties) {
  TcxCustomEditProperties::DoAssign(AProperties);
  auto* source = dynamic_cast<TcxCustomTextEditProperties*>(AProperties);
  // Settings of another kind hand over only what the base class copied.
  if (!source) return;
  SetCharCase(source->FCharCase);
  SetEchoMode(source->FEchoMode);
  SetFixedListSelection(source->FFixedListSelection);
  SetHideCursor(source->FHideCursor);
  SetHideSelection(source->FHideSelection);
  // This field, like the valid characters and the event below, is copied without a change notice
  // of its own.
  FImmediateUpdateText = source->FImmediateUpdateText;
  SetIncrementalSearch(source->FIncrementalSearch);
  SetMRUMode(source->FMRUMode);
  SetUseNullString(source->FUseNullString);
  SetNullstring(source->FNullstring);
  FValidChars = source->FValidChars;
  // Sorting is off while the items are copied, so they arrive in the source's order; the source's
  // sorted state is taken over afterwards.
  FLookupItems->SetSorted(false);
  FLookupItems->Assign(source->FLookupItems.get());
  FLookupItems->SetSorted(source->FLookupItems->Sorted());
  // The flag is cleared first so that a format not assigned in the source ends up not assigned
  // here too. The old text may stay in the field, but GetDisplayFormat does not read it while the
  // flag is off. The edit format and maximum length follow the same pattern.
  AssignedValues()->SetDisplayFormat(false);
  if (source->AssignedValues()->DisplayFormat()) SetDisplayFormat(source->FDisplayFormat);
  AssignedValues()->SetEditFormat(false);
  if (source->AssignedValues()->EditFormat()) SetEditFormat(source->FEditFormat);
  AssignedValues()->SetMaxLength(false);
  if (source->AssignedValues()->MaxLength()) SetMaxLength(source->FMaxLength);
  SetOEMConvert(source->FOEMConvert);
  SetImeMode(source->FImeMode);
  SetImeName(source->FImeName);
  SetPasswordChar(source->FPasswordChar);
  SetUseDisplayFormatWhenEditing(source->FUseDisplayFormatWhenEditing);
  OnNewLookupDisplayText = source->OnNewLookupDisplayText;
}

}  // namespace editors

namespace editors {

const rtl::EnumInfo& cxTextEditCharCaseNames() {
  // Built at the first call and shared from then on. The names are what stored settings hold, so a
  // renamed one would no longer match settings already saved.
  static const rtl::EnumInfo info{u"TEditCharCase", {u"ecNormal", u"ecUpperCase", u"ecLowerCase"}};
  return info;
}

const rtl::EnumInfo& cxTextEditViewStyleNames() {
  // The names repeat the order of the enumerators in the header; a new enumerator needs its name
  // at the same place.
  static const rtl::EnumInfo info{u"TcxTextEditViewStyle",
                                  {u"vsNormal", u"vsHideCursor", u"vsButtonsOnly", u"vsButtonsAutoWidth"}};
  return info;
}

const rtl::EnumInfo& cxTextEditEchoModeNames() {
  static const rtl::EnumInfo info{u"TcxEditEchoMode", {u"eemNormal", u"eemPassword"}};
  return info;
}

const rtl::EnumInfo& cxTextEditImeModeNames() {
  static const rtl::EnumInfo info{u"TImeMode",
                                  {u"imDisable", u"imClose", u"imOpen", u"imDontCare", u"imSAlpha", u"imAlpha",
                                   u"imHira", u"imSKata", u"imKata", u"imChinese", u"imSHanguel", u"imHanguel"}};
  return info;
}

const rtl::EnumInfo& cxTextEditLeftRightNames() {
  static const rtl::EnumInfo info{u"TLeftRight", {u"taLeftJustify", u"taRightJustify"}};
  return info;
}

const rtl::EnumInfo& cxTextEditValidationOptionNames() {
  static const rtl::EnumInfo info{u"TcxEditValidationOption",
                                  {u"evoRaiseException", u"evoShowErrorIcon", u"evoAllowLoseFocus"}};
  return info;
}


// A text shows as it is here: no number format (the value is no number),
// no list, and the text goes through no case or echo. A class derived from
// these settings may format, so it keeps the whole way (its own type is
// asked: a derived class need not declare class info of its own).
bool TcxTextEditProperties::ShowsTextAsIs() {
  // The exact dynamic type is compared, since a dynamic_cast would also accept descendants. The
  // null text does not matter here, as it replaces empty values and not a text handed in.
  return typeid(*this) == typeid(TcxTextEditProperties) && CharCase() == TEditCharCase::ecNormal &&
         EchoMode() == TcxEditEchoMode::eemNormal;
}

void TcxTextEditProperties::Published(rtl::PropTable<TcxTextEditProperties>& p) {
  // Takes the shared table with its defaults: ValidateOnEnter is off by default and the lookup
  // items are published under their usual name.
  cxPublishTextEditProperties(p);
}

}  // namespace editors
