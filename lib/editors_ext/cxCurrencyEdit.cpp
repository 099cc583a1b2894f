/*
 * Converts between money text and a double under the current format settings, and registers the
 * editor with the editing framework. KeyPress normalises the decimal key, IsValidChar judges the
 * text a key would produce, and PrepareEditValue turns finished text into a value. All of these
 * rest on StrToFloatEx, so typing, pasting and validation agree on what a number is. The
 * properties object holds the settings and number rules, and the control asks for them through
 * ActiveProperties each time. The unit start has to run before the framework can find any of this,
 * and the unit stop takes the registrations back.
 */
#include "lib/editors_ext/cxCurrencyEdit.h"

#include <charconv>
#include <cmath>
#include <string>

#include "lib/core/cxFormats.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditRepositoryItems.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/ustring.h"
#include "platform/win/constants.h"

namespace editors_ext {

using rtl::Char;

namespace {

// Fetched on each call and not cached, so parsing and key handling follow a change of separators
// at once.
const rtl::TFormatSettings& currencyFormats() { return *core::dxFormatSettings(); }

// The number at full long double precision, so that the smallest magnitude
// is told apart from what a double would round it to.
bool wideNumber(const String& AText, long double& AValue) {
  const Char decimal = currencyFormats().DecimalSeparator;
  std::string ascii;
  ascii.reserve(AText.size());
  for (Char c : AText) {
    // from_chars knows '.' alone as the decimal point, whatever the locale. The separator is
    // tested before the ASCII check, so one outside ASCII still works; other such characters make
    // the text no number.
    if (c == decimal) {
      ascii.push_back('.');
    } else if (c < 128) {
      ascii.push_back(char(c));
    } else {
      return false;
    }
  }
  size_t start = 0;
  while (start < ascii.size() && ascii[start] == ' ') ++start;
  size_t end = ascii.size();
  while (end > start && ascii[end - 1] == ' ') --end;
  // from_chars does not accept a leading plus, so it is stepped over; a minus is left for it to
  // read.
  if (start < end && ascii[start] == '+') ++start;
  const char* first = ascii.data() + start;
  const char* last = ascii.data() + end;
  const auto [ptr, ec] = std::from_chars(first, last, AValue);
  // The whole text must be used up: "12x" parses as 12 but stops at the x and is refused.
  return ec == std::errc() && ptr == last;
}

bool isCurrencyNumberChar(Char C) {
  return (C >= u'0' && C <= u'9') || C == u'+' || C == u'-' || C == u'e' || C == u'E' ||
         C == currencyFormats().DecimalSeparator;
}

}  // namespace

bool StrToFloatEx(String AText, double& AValue) {
  const Char separator = currencyFormats().ThousandSeparator;
  // Going from the end backwards keeps the indexes still to be visited valid after an erase. The
  // position of separators is not checked: with ',' as separator, "1,2,34" becomes "1234".
  for (size_t i = AText.size(); i-- > 0;)
    if (AText[i] == separator) AText.erase(i, 1);
  double value = 0;
  long double wide = 0;
  // Both parsers must accept the text. The second gives the wide value, so the range is tested
  // before anything is rounded to a double.
  if (rtl::TryStrToFloat(AText, value, currencyFormats()) && wideNumber(AText, wide)) {
    const long double magnitude = std::fabs(wide);
    // Zero needs its own test, as it lies below the smallest magnitude allowed. The upper limit is
    // tighter than that of a double: 1.75e308 would fit but is refused.
    if (wide == 0 || (magnitude >= 5e-324L && magnitude <= 1.7e308L)) {
      AValue = double(wide);
      return true;
    }
  }
  // An empty text succeeds with 0, so callers that tell empty from zero must test for it
  // themselves. Blanks are not stripped here: " " is not empty and fails.
  AValue = 0;
  return AText.empty();
}

// ---- assigned values ---------------------------------------------------------------------------

void TcxCurrencyEditPropertiesValues::Published(rtl::PropTable<TcxCurrencyEditPropertiesValues>& p) {
  using V = TcxCurrencyEditPropertiesValues;
  p.Bool("DecimalPlaces", &V::DecimalPlaces, &V::SetDecimalPlaces).Default(false);
}

// ---- properties ----------------------------------------------------------------------------------

TcxCustomCurrencyEditProperties::TcxCustomCurrencyEditProperties(rtl::TPersistent* AOwner)
    : TcxCustomTextEditProperties(AOwner) {
  SetValidateOnEnter(true);
}

int TcxCustomCurrencyEditProperties::DecimalPlaces() {
  // Until a number of places is assigned, the format settings decide and FDecimalPlaces is not
  // read.
  return AssignedValues()->DecimalPlaces() ? FDecimalPlaces : int(currencyFormats().CurrencyDecimals);
}

void TcxCustomCurrencyEditProperties::SetDecimalPlaces(int Value) {
  // The flag is part of the test because the field may already hold the value unassigned: setting
  // 2 on a new object must still mark it as assigned, or the format settings would stay in charge.
  if (AssignedValues()->DecimalPlaces() && FDecimalPlaces == Value) return;
  FDecimalPlaces = Value;
  rtl::UpdateScope done(*this);
  AssignedValues()->SetDecimalPlaces(true);
  Changed();
}

void TcxCustomCurrencyEditProperties::SetNullable(bool Value) {
  if (FNullable == Value) return;
  FNullable = Value;
  Changed();
}

void TcxCustomCurrencyEditProperties::SetUseThousandSeparator(bool Value) {
  if (FUseThousandSeparator == Value) return;
  FUseThousandSeparator = Value;
  Changed();
}

void TcxCustomCurrencyEditProperties::DoAssign(editors::TcxCustomEditProperties* AProperties) {
  TcxCustomTextEditProperties::DoAssign(AProperties);
  auto* source = dynamic_cast<TcxCustomCurrencyEditProperties*>(AProperties);
  if (!source) return;
  // Clearing the flag first lets this object follow the format settings again when the source has
  // no places of its own. It also gets SetDecimalPlaces past its early return when the numbers are
  // equal.
  AssignedValues()->SetDecimalPlaces(false);
  if (source->AssignedValues()->DecimalPlaces()) SetDecimalPlaces(source->FDecimalPlaces);
  SetNullable(source->FNullable);
  SetUseThousandSeparator(source->FUseThousandSeparator);
}

String TcxCustomCurrencyEditProperties::GetDefaultDisplayFormat() {
  return core::TcxFormatController::GetCurrencyFormat();
}

editors::TcxEditDisplayFormatOptions TcxCustomCurrencyEditProperties::GetDisplayFormatOptions() {
  return {editors::TcxEditDisplayFormatOption::dfoSupports, editors::TcxEditDisplayFormatOption::dfoNoCurrencyValue};
}

editors::TcxEditSupportedOperations TcxCustomCurrencyEditProperties::GetSupportedOperations() {
  editors::TcxEditSupportedOperations result = TcxCustomTextEditProperties::GetSupportedOperations();
  result -= editors::TcxEditSupportedOperation::esoEditingAutoHeight;
  return result;
}

data::TcxDataEditValueSource TcxCustomCurrencyEditProperties::GetEditValueSource(bool AEditFocused) {
  // A focused editor works on the value even if the provider has a text handler, since the user
  // edits the number and not the handler's text.
  const bool fromText = !AEditFocused && IDefaultValuesProvider() && IDefaultValuesProvider()->IsOnGetTextAssigned();
  return fromText ? data::TcxDataEditValueSource::evsText : data::TcxDataEditValueSource::evsValue;
}

editors::TcxCustomEditClass TcxCustomCurrencyEditProperties::GetContainerClass() {
  return editors::cxEditClassOf<TcxCurrencyEdit>();
}

bool TcxCustomCurrencyEditProperties::IsEditFormatInForce() {
  // An edit format that is assigned but empty does not count, and the provider is asked next.
  if (AssignedValues()->EditFormat() && !EditFormat().empty()) return true;
  editors::IcxEditDefaultValuesProvider* provider = IDefaultValuesProvider();
  return provider && (!provider->DefaultEditFormat().empty() || provider->IsOnGetTextAssigned());
}

bool TcxCustomCurrencyEditProperties::IsValidNumber(const String& AText) {
  const Char decimal = currencyFormats().DecimalSeparator;
  const size_t at = AText.find(decimal);
  if (at != String::npos) {
    // Decimals are counted up to an exponent or the end. With two places "1.23e5" has two and
    // passes, while "1.234" has three and fails. A thousand separator after the decimal one is
    // counted too, because nothing has been stripped yet.
    size_t end = at + 1;
    while (end < AText.size() && AText[end] != u'e' && AText[end] != u'E') ++end;
    if (int(end - at - 1) > DecimalPlaces()) return false;
  }
  double value = 0;
  return StrToFloatEx(AText, value);
}

void TcxCustomCurrencyEditProperties::DoPrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                            bool AEditFocused) {
  Variant value = AEditValue;
  // Without Nullable, an unfocused editor shows a missing value as a formatted zero. While focused
  // it stays missing, so the user does not start from a 0 that was never entered.
  if ((rtl::VarIsNull(value) || rtl::VarIsEmpty(value)) && !AEditFocused && !FNullable) value = Variant(0.0);
  try {
    TcxCustomTextEditProperties::DoPrepareDisplayValue(value, ADisplayValue, AEditFocused);
  } catch (const rtl::Exception&) {
    // A value that does not format is shown as it is, or not at all while edited.
    ADisplayValue = AEditFocused ? Variant(String()) : Variant(rtl::VarToStr(AEditValue));
  }
}

bool TcxCustomCurrencyEditProperties::IsDisplayValueValid(Variant& DisplayValue, bool AEditFocused) {
  // Text shaped by an edit format may hold more than a number, so it is accepted without being
  // parsed.
  if (!AEditFocused || IsEditFormatInForce()) return true;
  const String text = rtl::Trim(rtl::VarToStr(DisplayValue));
  double value = 0;
  if (!StrToFloatEx(text, value)) return false;
  // The trimmed text is handed back on success alone; a refused text reaches the caller unchanged.
  // Empty text counts as valid here.
  DisplayValue = Variant(text);
  return true;
}

void TcxCustomCurrencyEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                           editors::IcxEditValidationClient* AEdit) {
  double value = 0;
  // AError is raised but never cleared, so an error already found by the caller survives. The
  // inherited check runs afterwards in either case and receives the flag.
  if (!StrToFloatEx(rtl::VarToStr(ADisplayValue), value)) AError = true;
  TcxCustomTextEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

void TcxCurrencyEditProperties::Published(rtl::PropTable<TcxCurrencyEditProperties>& p) {
  using P = TcxCurrencyEditProperties;
  editors::cxPublishTextEditProperties(p, true);
  p.Object("AssignedValues", &P::AssignedValuesValue, &P::SetAssignedValuesValue);
  // Stored only when assigned. Otherwise the number taken from the current format settings would
  // be written out and fixed on loading.
  p.Int("DecimalPlaces", &P::DecimalPlacesValue, &P::SetDecimalPlaces).Stored(&P::IsDecimalPlacesStored);
  p.Str("DisplayFormat", &P::DisplayFormat, &P::SetDisplayFormat);
  p.Str("EditFormat", &P::EditFormat, &P::SetEditFormat);
  p.Float("MaxValue", &P::MaxValue, &P::SetMaxValue).Stored(&P::IsMaxValueStored);
  p.Float("MinValue", &P::MinValue, &P::SetMinValue).Stored(&P::IsMinValueStored);
  p.Bool("Nullable", &P::Nullable, &P::SetNullable);
  p.Bool("UseDisplayFormatWhenEditing", &P::UseDisplayFormatWhenEditing, &P::SetUseDisplayFormatWhenEditing)
      .Default(false);
  p.Bool("UseThousandSeparator", &P::UseThousandSeparator, &P::SetUseThousandSeparator);
}

// ---- the control ---------------------------------------------------------------------------------

void TcxCustomCurrencyEdit::PrepareEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  const String text = rtl::VarToStr(ADisplayValue);
  double value = 0;
  // The test for empty text comes first because StrToFloatEx accepts it as 0, which would turn a
  // cleared editor into zero instead of null.
  if (!text.empty() && StrToFloatEx(text, value)) {
    AEditValue = Variant(value);
    return;
  }
  // Empty text and text that is no number both end here: null if Nullable, otherwise a zero of
  // Currency type, not a double as above.
  AEditValue = ActiveProperties()->Nullable() ? rtl::Null() : Variant(rtl::Currency::FromScaled(0));
}

Variant TcxCustomCurrencyEdit::InternalGetEditingValue() {
  Variant value;
  // Parses what stands in the text box now, which may differ from the stored EditValue until the
  // edit is posted.
  PrepareEditValue(Variant(Text()), value, Focused());
  return value;
}

double TcxCustomCurrencyEdit::Value() {
  // Once the user has changed the text, the stored value is out of date, so the text is parsed
  // instead. Null becomes 0 in both branches, so callers that need to tell them apart must look at
  // the variant.
  if (Focused() && ModifiedAfterEnter()) {
    const Variant value = InternalGetEditingValue();
    return rtl::VarIsNumeric(value) ? value.AsDouble(currencyFormats()) : 0;
  }
  const Variant value = EditValue();
  if (rtl::VarIsNull(value) || rtl::VarIsEmpty(value)) return 0;
  if (rtl::VarIsStr(value)) {
    rtl::Currency currency;
    // Currency holds an integer scaled by 10000: "1.2345" is kept as 12345 and divided back to
    // 1.2345. Text that does not convert gives 0.
    return rtl::TryStrToCurr(rtl::VarToStr(value), currency) ? double(currency.value) / 10000.0 : 0;
  }
  try {
    return value.AsDouble(currencyFormats());
  } catch (const rtl::Exception&) {
    return 0;
  }
}

void TcxCustomCurrencyEdit::SetValue(double AValue) {
  TcxCustomCurrencyEditProperties* properties = ActiveProperties();
  // Out of range values are moved to the nearer bound, not refused: with bounds 10 and 100, 5
  // becomes 10 and 250 becomes 100. A bound that is not defined is skipped, whatever number its
  // property holds.
  if (properties->IsValueBoundDefined(editors::TcxEditValueBound::evbMin) && AValue < properties->MinValue())
    AValue = properties->MinValue();
  else if (properties->IsValueBoundDefined(editors::TcxEditValueBound::evbMax) && AValue > properties->MaxValue())
    AValue = properties->MaxValue();
  SetInternalEditValue(Variant(AValue));
}

void TcxCustomCurrencyEdit::CheckEditorValueBounds() {
  TcxCustomCurrencyEditProperties* properties = ActiveProperties();
  const bool userAction = IsUserAction();
  // While the bounds are enforced, a correction counts as a user action only if the user had
  // modified the text. The scope exit puts the former flag back on every way out, exceptions
  // included.
  SetIsUserAction(ModifiedAfterEnter());
  rtl::ScopeExit restore([&] { SetIsUserAction(userAction); });
  // Value gives 0 for null, so for an empty editor it is 0 that is compared with the bounds.
  const double value = Value();
  if (properties->IsValueBoundDefined(editors::TcxEditValueBound::evbMin) && value < properties->MinValue())
    SetValue(properties->MinValue());
  else if (properties->IsValueBoundDefined(editors::TcxEditValueBound::evbMax) && value > properties->MaxValue())
    SetValue(properties->MaxValue());
}

bool TcxCustomCurrencyEdit::IsValidChar(Char AChar) {
  TcxCustomCurrencyEditProperties* properties = ActiveProperties();
  const bool separator = properties->UseThousandSeparator() && AChar == currencyFormats().ThousandSeparator;
  if (!isCurrencyNumberChar(AChar) && !separator) return false;
  const String text = Text();
  // Formatted text may already be something the parser refuses, such as one with a currency sign.
  // Testing the rebuilt text would then block every key, so number characters are let through.
  if (properties->IsEditFormatInForce() && !properties->IsValidNumber(text)) return true;
  // The selection is clamped to the text so that the replace below cannot start or reach beyond
  // its end.
  const int start = std::clamp(SelStart(), 0, int(text.size()));
  const int length = std::clamp(SelLength(), 0, int(text.size()) - start);
  String rebuilt = text;
  // Judges the text as it would be after the key. With two places and '.' as decimal separator,
  // adding 5 to the end of "12.34" gives "12.345" and is refused; with "34" selected it gives
  // "12.5" and passes. An exponent can be put between digits, "12" to "1e2", but not at the end,
  // as "1e" is no number.
  rebuilt.replace(size_t(start), size_t(length), String(1, AChar));
  // A lone minus is not a number yet, but without this exception a negative amount could not be
  // typed from its start.
  if (rebuilt == u"-") return true;
  return properties->IsValidNumber(rebuilt);
}

void TcxCustomCurrencyEdit::KeyPress(Char& Key) {
  const rtl::TFormatSettings& fs = currencyFormats();
  const bool separator = ActiveProperties()->UseThousandSeparator() && Key == fs.ThousandSeparator;
  // Either key enters the decimal separator, so the keypad's point works where the decimal
  // separator is a comma. The exception is a key that is the thousand separator while those are
  // allowed. The base class sees the replaced key.
  if (!separator && (Key == u',' || Key == u'.')) Key = fs.DecimalSeparator;
  TcxCustomTextEdit::KeyPress(Key);
}

// The text box would paste Ctrl+V and Shift+Insert itself, letters, extra
// decimals and all: both paste through the editor's own paste instead.
void TcxCustomCurrencyEdit::DoEditKeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  if (!PasteKeyDown(Key, Shift)) TcxCustomTextEdit::DoEditKeyDown(Key, Shift);
}

void TcxCustomCurrencyEdit::DoEditKeyPress(rtl::Char& Key) {
  if (!PasteKeyPress(Key)) TcxCustomTextEdit::DoEditKeyPress(Key);
}

void TcxCustomCurrencyEdit::PasteFromClipboard() {
  if (!CanModify()) return;
  // The inherited paste goes first, so the text parsed below is the whole result, including what
  // stood around the selection.
  TcxCustomTextEdit::PasteFromClipboard();
  const Variant value = InternalGetEditingValue();
  // In a nullable editor, text that is empty or no number gives null and stays as pasted. Without
  // Nullable it gives 0, which is then written out.
  if (rtl::VarIsNull(value)) return;
  // A negative number of places would become a huge length as size_t, hence the max. Two places
  // give "0.00;", so a pasted "1,234.5" with ',' as thousand separator is rewritten as "1234.50",
  // without grouping.
  const String format = u"0." + String(size_t(std::max(0, ActiveProperties()->DecimalPlaces())), u'0') + u";";
  SetEditingText(rtl::FormatFloat(format, value.AsDouble(currencyFormats()), currencyFormats()));
}

void TcxCustomCurrencyEdit::PropertiesChanged(editors::TcxCustomEditProperties* AProperties) {
  // A focused editor is left alone, because refreshing the display would replace the text being
  // typed.
  if (!PropertiesChangeLocked() && !Focused()) DataBinding()->UpdateDisplayValue();
  TcxCustomTextEdit::PropertiesChanged(AProperties);
}

void TcxCurrencyEdit::Published(rtl::PropTable<TcxCurrencyEdit>& p) {
  using E = TcxCurrencyEdit;
  p.Object("Properties", &E::Properties, &E::SetProperties);
  p.Var("EditValue", &E::EditValue, &E::SetEditValue);
}

// ---- filter helper and unit --------------------------------------------------------------------

const TcxFilterCurrencyEditHelper* TcxFilterCurrencyEditHelper::Instance() {
  // One shared object serves both registering and unregistering, which must pass the same pointer.
  static const TcxFilterCurrencyEditHelper instance;
  return &instance;
}

editors::TcxCustomEditClass TcxFilterCurrencyEditHelper::GetFilterEditClass() const {
  return editors::cxEditClassOf<TcxCurrencyEdit>();
}

editors::TcxFilterControlOperators TcxFilterCurrencyEditHelper::GetSupportedFilterOperators(
    editors::TcxCustomEditProperties*, data::TcxValueTypeClass, bool AExtendedSet) const {
  return editors::FilterComparisonOperators(AExtendedSet);
}

void TcxFilterCurrencyEditHelper::InitializeProperties(editors::TcxCustomEditProperties* AProperties,
                                                       editors::TcxCustomEditProperties* AEditProperties,
                                                       bool AHasButtons) const {
  // The inherited setup runs first so that the settings below have the last word over what it
  // applies.
  editors::TcxFilterTextEditHelper::InitializeProperties(AProperties, AEditProperties, AHasButtons);
  auto* properties = dynamic_cast<TcxCustomCurrencyEditProperties*>(AProperties);
  if (!properties) return;
  // A condition has no bounds and may always be empty.
  properties->SetMinValue(0);
  properties->SetMaxValue(0);
  properties->SetNullable(true);
  properties->SetNullstring(String());
  properties->SetUseDisplayFormatWhenEditing(false);
}

namespace {
// Kept for the two data type registrations. The unit stop clears the pointer without deleting the
// item, which the default repository created.
editors::TcxEditRepositoryItem* gCurrencyDefaultItem = nullptr;
}  // namespace

void cxCurrencyEditUnitStart() {
  editors::GetRegisteredEditProperties()->Register(
      &TcxCurrencyEditProperties::classInfo(), core::cxGetResourceString(&editors::scxSEditRepositoryCurrencyItem));
  // Registered for the custom properties class, while the calls around it name the published one.
  // The unit stop must use the same class in each call.
  editors::RegisterEditContainerClass(&TcxCustomCurrencyEditProperties::classInfo(),
                                      editors::cxEditClassOf<TcxCurrencyEdit>());
  rtl::RegisterClasses({&TcxEditRepositoryCurrencyItem::classInfo(), &TcxCurrencyEdit::classInfo(),
                        &TcxCurrencyEditProperties::classInfo()});
  editors::FilterEditsController()->Register(&TcxCurrencyEditProperties::classInfo(),
                                             TcxFilterCurrencyEditHelper::Instance());
  // The item must exist before the two registrations below hand it out as the default editor for
  // their value types.
  gCurrencyDefaultItem = editors::GetDefaultEditRepository()->CreateItem(
      &editors::cxCreateRepositoryItem<TcxEditRepositoryCurrencyItem>);
  editors::GetDefaultEditDataRepositoryItems()->RegisterItem(data::TcxCurrencyValueType::Instance(), -1,
                                                             gCurrencyDefaultItem);
  editors::GetDefaultEditDataRepositoryItems()->RegisterItem(data::TcxFMTBcdValueType::Instance(), -1,
                                                             gCurrencyDefaultItem);
}

void cxCurrencyEditUnitStop() {
  // Undone in roughly the reverse order: the data types let go of the default item before its
  // pointer is cleared, and the properties class goes last.
  editors::GetDefaultEditDataRepositoryItems()->UnregisterItem(data::TcxFMTBcdValueType::Instance(), -1);
  editors::GetDefaultEditDataRepositoryItems()->UnregisterItem(data::TcxCurrencyValueType::Instance(), -1);
  gCurrencyDefaultItem = nullptr;
  editors::FilterEditsController()->Unregister(&TcxCurrencyEditProperties::classInfo(),
                                               TcxFilterCurrencyEditHelper::Instance());
  editors::UnregisterEditContainerClass(&TcxCustomCurrencyEditProperties::classInfo());
  editors::GetRegisteredEditProperties()->Unregister(&TcxCurrencyEditProperties::classInfo());
}

}  // namespace editors_ext
