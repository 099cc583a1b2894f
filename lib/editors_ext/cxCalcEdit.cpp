/*
 * Implements a number editor that drops down a calculator pad, together with its properties class
 * and its entry in the filter controls. The pad keeps no text of its own: it reads and writes the
 * editor's text through overridden hooks, while the properties turn that text into a value and a
 * value back into display text. A key pressed on the pad goes through the pad first and then to
 * the editor, which decides whether the popup closes and with which reason. Editor and pad point
 * at each other, so the editor creates the pad in Initialize and detaches and frees it in
 * BeforeDestruction. Code running outside that span has to expect a null pointer on either side.
 */
#include "lib/editors_ext/cxCalcEdit.h"

#include <algorithm>
#include <cmath>

#include "lib/core/cxFormats.h"
#include "lib/core/dxWinHelpers.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditRepositoryItems.h"
#include "lib/editors/cxTextEdit.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/ustring.h"
#include "platform/win/constants.h"
#include "platform/win/system.h"

namespace editors_ext {

using rtl::Char;

namespace {

// Looked up at each use and not kept, so parsing and formatting follow whatever settings the core
// library holds at that moment.
const rtl::TFormatSettings& calcFormats() { return *core::dxFormatSettings(); }

// A double carries 15 significant decimal digits reliably through text. Precision() is capped
// here, and a precision of 0 is read as this number when a value is formatted.
constexpr int kMaxPrecision = 15;

bool isNull(const Variant& AValue) { return rtl::VarIsNull(AValue) || rtl::VarIsEmpty(AValue); }

}  // namespace

// Checks a text while it is being typed. Thousand separators are dropped wherever they stand, so
// with "," as the separator "1,234.5" gives 1234.5. AValue is written only on success.
bool cxCalcEditTextToFloat(String AText, double& AValue) {
  const Char separator = calcFormats().ThousandSeparator;
  std::erase(AText, separator);
  double value = 0;
  if (!rtl::TryStrToFloat(AText, value, calcFormats()) || !std::isfinite(value)) return false;
  const double magnitude = std::fabs(value);
  // Zero passes, but a nonzero number must lie in the range of normal doubles: 1e-310 parses, yet
  // is refused as too small.
  if (value != 0 && (magnitude < 2.2250738585072014e-308 || magnitude > 1.7976931348623157e308)) return false;
  AValue = value;
  return true;
}

// ---- the popup calculator ------------------------------------------------------------------------

void TcxPopupCalculator::Init() {
  // Releases a button still held from the last time the popup was open. DoButtonUp needs the old
  // kind, so the reset has to come second.
  DoButtonUp(PressedButton());
  ResetPressedButton();
}

// A skin painter on the editor wins, so that pad and editor look alike; otherwise the pad follows
// the look and feel of the popup controls. Without an editor it paints as a plain calculator.
lookandfeel::TcxCustomLookAndFeelPainter* TcxPopupCalculator::GetPainter() {
  if (!FEdit) return TcxCustomCalculator::GetPainter();
  if (FEdit->ViewInfo() && FEdit->ViewInfo()->Painter && FEdit->ViewInfo()->Painter->LookAndFeelStyle() ==
                                                              lookandfeel::TcxLookAndFeelStyle::lfsSkin)
    return FEdit->ViewInfo()->Painter;
  return FEdit->PopupControlsLookAndFeel()->Painter();
}

String TcxPopupCalculator::GetEditorValue() { return FEdit ? FEdit->Text() : String(); }

// Writes into the inner text box and marks the editor as modified. If the editor does not enter
// editing, the pad's result is dropped and the text stays as it was.
void TcxPopupCalculator::DoSetEditorValue(const String& AValue) {
  if (!FEdit || !FEdit->DoEditing()) return;
  FEdit->InnerTextEdit()->SetEditValue(Variant(AValue));
  FEdit->SetModifiedAfterEnter(true);
}

void TcxPopupCalculator::LockChanges(bool ALock, bool AInvokeChanged) {
  if (FEdit) FEdit->LockChangeEvents(ALock, AInvokeChanged);
}

// Key is passed by reference, so the editor sees what the pad left of it and may set it to 0 in
// turn. The pad comes first because the editor's answer can be to close the popup.
void TcxPopupCalculator::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  TcxCustomCalculator::KeyDown(Key, Shift);
  if (FEdit) FEdit->CalculatorKeyDown(Key, Shift);
}

void TcxPopupCalculator::WndProc(ui::TMessage& Message) {
  // The popup window previews Escape and would close without a reason:
  // the pad clears and closes as a cancel first.
  if (Message.Msg == win::WM_KEYDOWN && Message.WParam == win::VK_ESCAPE && FEdit) {
    rtl::Word key = win::VK_ESCAPE;
    KeyDown(key, ui::TShiftState{});
    // CalculatorKeyDown zeroes the key after asking the popup to close, which ends the message
    // here and keeps it from being handled a second time.
    if (key == 0) return;
  }
  TcxCustomCalculator::WndProc(Message);
}

void TcxPopupCalculator::KeyPress(rtl::Char& Key) {
  // The key's click may free the editor, and this calculator with it.
  ui::TControlWatch watch(this);
  TcxCustomCalculator::KeyPress(Key);
  // The editor comes second because it may answer "=" by closing the popup, and the pad has to
  // work on the key before that.
  if (watch.Alive() && FEdit) FEdit->CalculatorKeyPress(Key);
}

// ---- assigned values ---------------------------------------------------------------------------

void TcxCalcEditPropertiesValues::Published(rtl::PropTable<TcxCalcEditPropertiesValues>& p) {
  using V = TcxCalcEditPropertiesValues;
  p.Bool("Precision", &V::Precision, &V::SetPrecision).Default(false);
}

// ---- properties ----------------------------------------------------------------------------------

TcxCustomCalcEditProperties::TcxCustomCalcEditProperties(rtl::TPersistent* AOwner)
    : TcxCustomPopupEditProperties(AOwner) {
  // BeepOnError and ImmediateDropDownWhenActivated are declared with the same defaults in
  // Published; change both places together.
  SetBeepOnError(true);
  SetValidateOnEnter(true);
  SetPopupSizeable(false);
  SetImmediateDropDownWhenKeyPressed(false);
  SetImmediateDropDownWhenActivated(false);
}

// An explicitly assigned precision wins, then the default of the data provider, then 15. The
// result is capped but 0 is passed on, so callers that format must handle it themselves.
int TcxCustomCalcEditProperties::Precision() {
  int result = kMaxPrecision;
  if (AssignedValues()->Precision())
    result = FPrecision;
  else if (editors::IcxEditDefaultValuesProvider* provider = IDefaultValuesProvider())
    result = provider->DefaultPrecision();
  return result > kMaxPrecision ? kMaxPrecision : result;
}

void TcxCustomCalcEditProperties::SetPrecision(int Value) {
  // The flag is tested along with the number: assigning the value FPrecision already holds still
  // counts the first time, because it turns a default into an explicit setting.
  if (AssignedValues()->Precision() && FPrecision == Value) return;
  // Up to 255 is stored although reading is capped: 20 is kept as 20, while Precision() returns
  // 15.
  FPrecision = std::clamp(Value, 0, 255);
  rtl::UpdateScope done(*this);
  AssignedValues()->SetPrecision(true);
  Changed();
}

void TcxCustomCalcEditProperties::SetQuickClose(bool Value) {
  if (FQuickClose == Value) return;
  FQuickClose = Value;
  Changed();
}

void TcxCustomCalcEditProperties::SetScientificFormat(bool Value) {
  if (FScientificFormat == Value) return;
  FScientificFormat = Value;
  Changed();
}

void TcxCustomCalcEditProperties::SetUseThousandSeparator(bool Value) {
  if (FUseThousandSeparator == Value) return;
  FUseThousandSeparator = Value;
  Changed();
}

void TcxCustomCalcEditProperties::DoAssign(editors::TcxCustomEditProperties* AProperties) {
  TcxCustomPopupEditProperties::DoAssign(AProperties);
  auto* source = dynamic_cast<TcxCustomCalcEditProperties*>(AProperties);
  if (!source) return;
  SetBeepOnError(source->BeepOnError());
  // Clearing the flag first lets a source without its own precision put this object back on the
  // default. It also gets SetPrecision past its early return when both numbers are equal.
  // FPrecision is copied, not Precision(), to keep the stored number instead of the capped one.
  AssignedValues()->SetPrecision(false);
  if (source->AssignedValues()->Precision()) SetPrecision(source->FPrecision);
  SetQuickClose(source->FQuickClose);
  SetScientificFormat(source->FScientificFormat);
  SetUseThousandSeparator(source->FUseThousandSeparator);
}

editors::TcxCustomEditClass TcxCustomCalcEditProperties::GetContainerClass() {
  return editors::cxEditClassOf<TcxCalcEdit>();
}

editors::TcxEditSupportedOperations TcxCustomCalcEditProperties::GetSupportedOperations() {
  editors::TcxEditSupportedOperations result = TcxCustomPopupEditProperties::GetSupportedOperations();
  result -= editors::TcxEditSupportedOperation::esoEditingAutoHeight;
  return result;
}

// Null, empty and numeric values pass without a look at the number. A string is parsed as it
// stands, without the separator removal of TextToValue, and other types are refused.
bool TcxCustomCalcEditProperties::IsEditValueValid(Variant& AEditValue, bool) {
  if (isNull(AEditValue) || rtl::VarIsNumeric(AEditValue)) return true;
  if (!rtl::VarIsStr(AEditValue)) return false;
  double value = 0;
  return rtl::TryStrToFloat(rtl::VarToStr(AEditValue), value, calcFormats()) && std::isfinite(value);
}

// The provider's ready-made text is used only when the editor is not focused, has no assigned
// DisplayFormat and the provider has a default format. In the other cases the value itself is
// needed, because it is edited or formatted here.
data::TcxDataEditValueSource TcxCustomCalcEditProperties::GetEditValueSource(bool AEditFocused) {
  using S = data::TcxDataEditValueSource;
  if (AEditFocused || AssignedValues()->DisplayFormat()) return S::evsValue;
  editors::IcxEditDefaultValuesProvider* provider = IDefaultValuesProvider();
  return provider && !provider->DefaultDisplayFormat().empty() ? S::evsText : S::evsValue;
}

// Tries the cases in order: no value, no number, a display format, then plain notation. The
// scientific form takes precedence over thousand separators, so the two are never combined.
void TcxCustomCalcEditProperties::DoPrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                        bool AEditFocused) {
  if (isNull(AEditValue)) {
    ADisplayValue = Variant(String());
    return;
  }
  double value = 0;
  try {
    value = AEditValue.AsDouble(calcFormats());
  } catch (const rtl::Exception&) {
    // A value that is no number shows as it is.
    ADisplayValue = Variant(rtl::VarToStr(AEditValue));
    return;
  }
  const String format = DisplayFormat();
  // The display format applies only without focus; a focused editor shows the plain number, which
  // can be typed over and parsed again.
  if (!AEditFocused && !format.empty()) {
    ADisplayValue = Variant(rtl::FormatFloat(format, value, calcFormats()));
    return;
  }
  const int precision = Precision() == 0 ? kMaxPrecision : Precision();
  String text = rtl::FloatToStrF(value, FScientificFormat ? rtl::TFloatFormat::ffExponent : rtl::TFloatFormat::ffGeneral,
                                 precision, 0, calcFormats());
  if (FScientificFormat) {
    // Insignificant zeros of the mantissa go; the exponent stays as it is.
    if (text.find(calcFormats().DecimalSeparator) != String::npos) {
      // The text is split at the exponent so that its zeros survive: "1.500E+10" becomes "1.5"
      // plus "E+10".
      const size_t e = text.find_first_of(u"eE");
      String exponent = e == String::npos ? String() : text.substr(e);
      String mantissa = e == String::npos ? text : text.substr(0, e);
      while (!mantissa.empty() && mantissa.back() == u'0') mantissa.pop_back();
      // When the whole fraction was zeros the separator goes too: "2.000E+3" shrinks to "2." and
      // then to "2E+3".
      if (!mantissa.empty() && mantissa.back() == calcFormats().DecimalSeparator) mantissa.pop_back();
      text = mantissa + exponent;
    }
  } else if (FUseThousandSeparator) {
    editors::InsertThousandSeparator(text);
  }
  ADisplayValue = Variant(text);
}

// An empty text is valid and means Null. AValue is set to Null before parsing, so a failed call
// leaves Null behind and not an old value.
bool TcxCustomCalcEditProperties::TextToValue(String AText, Variant& AValue) {
  if (HasDigitGrouping(false)) editors::RemoveThousandSeparator(AText);
  AText = rtl::Trim(AText);
  AValue = rtl::Null();
  if (AText.empty()) return true;
  double value = 0;
  if (!rtl::TryStrToFloat(AText, value, calcFormats()) || !std::isfinite(value)) return false;
  AValue = Variant(value);
  return true;
}

void TcxCalcEditProperties::Published(rtl::PropTable<TcxCalcEditProperties>& p) {
  using P = TcxCalcEditProperties;
  editors::cxPublishTextEditProperties(p, true);
  p.Object("AssignedValues", &P::AssignedValuesValue, &P::SetAssignedValuesValue);
  p.Bool("BeepOnError", &P::BeepOnError, &P::SetBeepOnError).Default(true);
  p.Str("DisplayFormat", &P::DisplayFormat, &P::SetDisplayFormat);
  p.Str("EditFormat", &P::EditFormat, &P::SetEditFormat);
  p.Bool("ImmediateDropDownWhenActivated", &P::ImmediateDropDownWhenActivated, &P::SetImmediateDropDownWhenActivated)
      .Default(false);
  // MaxValue, MinValue and Precision ask a method whether to be stored, where the Boolean
  // properties compare with a fixed default.
  p.Float("MaxValue", &P::MaxValue, &P::SetMaxValue).Stored(&P::IsMaxValueStored);
  p.Float("MinValue", &P::MinValue, &P::SetMinValue).Stored(&P::IsMinValueStored);
  p.Int("Precision", &P::PrecisionValue, &P::SetPrecision).Stored(&P::IsPrecisionStored);
  p.Bool("QuickClose", &P::QuickClose, &P::SetQuickClose).Default(false);
  p.Bool("ScientificFormat", &P::ScientificFormat, &P::SetScientificFormat).Default(false);
  p.Bool("UseThousandSeparator", &P::UseThousandSeparator, &P::SetUseThousandSeparator).Default(false);
}

// ---- the control ---------------------------------------------------------------------------------

TcxCustomCalcEdit::~TcxCustomCalcEdit() = default;

void TcxCustomCalcEdit::BeforeDestruction() {
  // The calculator goes before the popup window it lives in.
  if (FCalculator) {
    // The popup is closed while the pad is still attached, since closing runs PopupWindowClosed
    // and other editor code.
    if (DroppedDown()) CloseUp(editors::TcxEditCloseUpReason::crCancel);
    TcxPopupCalculator* calculator = FCalculator;
    // Both pointers are cut before the pad is freed: CanDropDown and PropertiesChanged test
    // FCalculator, and the pad's own overrides test FEdit, so calls arriving during Free find
    // nothing to work on.
    FCalculator = nullptr;
    calculator->SetEdit(nullptr);
    calculator->Free();
  }
  TcxCustomPopupEdit::BeforeDestruction();
}

// The pad is created after the inherited part. PropertiesChanged does nothing while FCalculator is
// null, so the explicit SynchronizeCalculator call gives the new pad its settings. The editor
// starts with the value 0, not Null.
void TcxCustomCalcEdit::Initialize() {
  TcxCustomPopupEdit::Initialize();
  FCalculator = rtl::Create<TcxPopupCalculator>(this);
  FCalculator->SetEdit(this);
  FCalculator->SetVisible(false);
  if (PopupWindow()) FCalculator->SetParent(PopupWindow());
  // The pad takes its font from the editor's style in InitializePopupWindow, so it must not size
  // the font itself.
  FCalculator->SetAutoFontSize(false);
  FCalculator->OnHidePopup = TcxCalcHidePopupEvent::bind<&TcxCustomCalcEdit::CalculatorHidePopup>(this);
  SynchronizeCalculator();
  SetInternalEditValue(Variant(0.0));
}

// Needs an existing FCalculator. PropertiesChanged calls this method, so the popup control is set
// under an update lock, which the scope guard releases even when the setter throws.
void TcxCustomCalcEdit::SynchronizeCalculator() {
  TcxCustomCalcEditProperties* properties = ActiveProperties();
  FCalculator->SetBeepOnError(properties->BeepOnError());
  FCalculator->SetPrecision(properties->Precision());
  properties->LockUpdate(true);
  rtl::ScopeExit unlock([&] { properties->LockUpdate(false); });
  properties->SetPopupControl(FCalculator);
}

void TcxCustomCalcEdit::CalculatorHidePopup(rtl::TObject* Sender, int AReason) {
  // The pad knows close reasons only as integers; a reason sent through OnHidePopup must therefore
  // be a valid TcxEditCloseUpReason number.
  HidePopup(Sender, static_cast<editors::TcxEditCloseUpReason>(AReason));
}

bool TcxCustomCalcEdit::CanDropDown() {
  return !ActiveProperties()->ReadOnly() && DataBinding()->GetIsDataAvailable() && FCalculator != nullptr;
}

// The properties object holds one popup control, while each editor has its own pad. Naming this
// pad again before the inherited call makes the right one open even if the properties serve
// several editors.
void TcxCustomCalcEdit::DoInitPopup() {
  ActiveProperties()->LockUpdate(true);
  {
    rtl::ScopeExit unlock([&] { ActiveProperties()->LockUpdate(false); });
    ActiveProperties()->SetPopupControl(FCalculator);
  }
  TcxCustomPopupEdit::DoInitPopup();
}

void TcxCustomCalcEdit::InitializePopupWindow() {
  TcxCustomPopupEdit::InitializePopupWindow();
  FCalculator->HandleNeeded();
  // The font is assigned before CalcSize so that the layout is built with it; the pad then takes
  // the size that the layout settled on.
  FCalculator->Font()->Assign(GetEditActiveStyle()->GetVisibleFont());
  // A new layout: no pending operator, an empty memory, the first digit
  // starts a number.
  FCalculator->CalcSize(FCalculator->ClientWidth(), FCalculator->ClientHeight());
  FCalculator->SetClientWidth(FCalculator->CalcWidth());
  FCalculator->SetClientHeight(FCalculator->CalcHeight());
}

void TcxCustomCalcEdit::PopupWindowShowed(rtl::TObject* Sender) {
  TcxCustomPopupEdit::PopupWindowShowed(Sender);
  FCalculator->Init();
}

void TcxCustomCalcEdit::PopupWindowClosed(rtl::TObject* Sender) {
  // The pad's error message may still stand in the editor. It is no number, so it is replaced by
  // 0, and this happens before the selection is set because it changes the text.
  if (Text() == core::cxGetResourceString(&editors::scxSCalcError)) SetInternalEditValue(Variant(0.0));
  if (ActiveProperties()->AutoSelect())
    SelectAll();
  else
    SetSelStart(int(Text().size()));
  TcxCustomPopupEdit::PopupWindowClosed(Sender);
}

// Handles the keys that concern the popup as a whole. Setting Key to 0 marks a key as used up,
// which WndProc relies on for Escape; Enter closes with crEnter and Escape with crCancel.
void TcxCustomCalcEdit::CalculatorKeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  using R = editors::TcxEditCloseUpReason;
  const bool alt = Shift.contains(ui::ssAlt);
  switch (Key) {
    case win::VK_TAB:
      DoEditKeyDown(Key, Shift);
      break;
    case win::VK_RETURN:
      HidePopup(this, R::crEnter);
      Key = 0;
      break;
    case win::VK_ESCAPE:
      HidePopup(this, R::crCancel);
      Key = 0;
      break;
    case win::VK_UP:
    case win::VK_DOWN:
      // Only Alt with an arrow closes the popup; a plain arrow is left in Key.
      if (alt) {
        HidePopup(this, R::crClose);
        Key = 0;
      }
      break;
    case win::VK_F4:
      // Alt+F4 is the system's key for closing a window, so it is left alone.
      if (!alt) {
        HidePopup(this, R::crClose);
        Key = 0;
      }
      break;
    case win::VK_INSERT:
      // With both Shift and Ctrl held, Shift is tested first and the key pastes.
      if (Shift.contains(ui::ssShift)) {
        FCalculator->PasteFromClipboard();
        Key = 0;
      } else if (Shift.contains(ui::ssCtrl)) {
        FCalculator->CopyToClipboard();
        Key = 0;
      }
      break;
    default:
      break;
  }
}

void TcxCustomCalcEdit::CalculatorKeyPress(rtl::Char Key) {
  if (Key == u'=' && ActiveProperties()->QuickClose()) HidePopup(this, editors::TcxEditCloseUpReason::crEnter);
}

// Gives a number in each case: Null, an empty string and a value that cannot be converted all read
// as 0. Callers who must tell "no value" from 0 have to look at EditValue.
double TcxCustomCalcEdit::Value() {
  const Variant value = EditValue();
  if (isNull(value)) return 0;
  if (rtl::VarIsStr(value) && rtl::VarToStr(value).empty()) return 0;
  try {
    return value.AsDouble(calcFormats());
  } catch (const rtl::Exception&) {
    return 0;
  }
}

void TcxCustomCalcEdit::SetValue(double AValue) { SetInternalEditValue(Variant(AValue)); }

void TcxCustomCalcEdit::PrepareEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  // The returned flag is not needed here, because TextToValue leaves Null in AEditValue for a text
  // that is no number.
  ActiveProperties()->TextToValue(rtl::VarToStr(ADisplayValue), AEditValue);
}

Variant TcxCustomCalcEdit::InternalGetEditingValue() {
  Variant value;
  PrepareEditValue(Variant(Text()), value, true);
  return value;
}

// Judges a character by the text it would produce. With ".5" selected in "12.5", typing 3 gives
// "123", which passes; a second decimal separator at the end of "1.5" does not parse and is
// refused.
bool TcxCustomCalcEdit::IsValidChar(Char AChar) {
  if (!core::IsNumericChar(AChar, core::TcxNumberType::ntExponent)) return false;
  const String text = Text();
  // Start and length are clamped to the current text, since replace throws when the start lies
  // beyond its end.
  const int start = std::clamp(SelStart(), 0, int(text.size()));
  const int length = std::clamp(SelLength(), 0, int(text.size()) - start);
  String rebuilt = text;
  rebuilt.replace(size_t(start), size_t(length), String(1, AChar));
  // A lone minus is no number yet, but a negative one has to begin with it.
  if (rebuilt == u"-") return true;
  double value = 0;
  return cxCalcEditTextToFloat(rebuilt, value);
}

void TcxCustomCalcEdit::KeyPress(Char& Key) {
  // Either key types the decimal separator of the current settings. The replacement precedes the
  // check, which would otherwise judge the wrong character.
  if (Key == u'.' || Key == u',') Key = calcFormats().DecimalSeparator;
  // Codes below 32, such as Backspace, are control keys and skip the check. A refused character is
  // set to 0 and goes no further.
  if (Key >= 32 && !IsValidChar(Key)) {
    Key = 0;
    if (ActiveProperties()->BeepOnError()) win::MessageBeep(0);
    return;
  }
  TcxCustomPopupEdit::KeyPress(Key);
}

// The text box would paste Ctrl+V and Shift+Insert itself, letters and all,
// past the typing rules: both paste through the calculator instead.
void TcxCustomCalcEdit::DoEditKeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  if (!PasteKeyDown(Key, Shift)) TcxCustomPopupEdit::DoEditKeyDown(Key, Shift);
}

void TcxCustomCalcEdit::DoEditKeyPress(rtl::Char& Key) {
  if (!PasteKeyPress(Key)) TcxCustomPopupEdit::DoEditKeyPress(Key);
}

void TcxCustomCalcEdit::PasteFromClipboard() {
  // The pad can paste even with the popup closed, as it lives from Initialize to
  // BeforeDestruction. Nothing is pasted when editing cannot start.
  if (DoEditing()) FCalculator->PasteFromClipboard();
}

void TcxCustomCalcEdit::PropertiesChanged(editors::TcxCustomEditProperties* AProperties) {
  TcxCustomPopupEdit::PropertiesChanged(AProperties);
  if (PropertiesChangeLocked() || !FCalculator) return;
  SynchronizeCalculator();
}

void TcxCustomCalcEdit::DoExit() {
  ui::TControlWatch watch(this);  // OnExit may free this editor
  TcxCustomPopupEdit::DoExit();
  // DoPrepareDisplayValue formats differently without focus, so the text is rebuilt on leaving;
  // this is where a display format replaces the plain number.
  if (watch.Alive()) DataBinding()->UpdateDisplayValue();
}

void TcxCalcEdit::Published(rtl::PropTable<TcxCalcEdit>& p) {
  using E = TcxCalcEdit;
  p.Object("Properties", &E::Properties, &E::SetProperties);
  p.Var("EditValue", &E::EditValue, &E::SetEditValue);
}

// ---- filter helper and unit --------------------------------------------------------------------

const TcxFilterCalcEditHelper* TcxFilterCalcEditHelper::Instance() {
  // One shared instance, so registering and unregistering pass the same pointer.
  static const TcxFilterCalcEditHelper instance;
  return &instance;
}

editors::TcxCustomEditClass TcxFilterCalcEditHelper::GetFilterEditClass() const {
  return editors::cxEditClassOf<TcxCalcEdit>();
}

editors::TcxFilterControlOperators TcxFilterCalcEditHelper::GetSupportedFilterOperators(
    editors::TcxCustomEditProperties*, data::TcxValueTypeClass, bool AExtendedSet) const {
  return editors::FilterComparisonOperators(AExtendedSet);
}

void TcxFilterCalcEditHelper::InitializeProperties(editors::TcxCustomEditProperties* AProperties,
                                                   editors::TcxCustomEditProperties* AEditProperties,
                                                   bool AHasButtons) const {
  editors::TcxFilterDropDownEditHelper::InitializeProperties(AProperties, AEditProperties, AHasButtons);
  // Set after the inherited call, so nothing that call does to AProperties can undo it. In a
  // filter "=" then finishes the calculation and closes the popup with crEnter.
  if (auto* properties = dynamic_cast<TcxCustomCalcEditProperties*>(AProperties)) properties->SetQuickClose(true);
}

void cxCalcEditUnitStart() {
  editors::GetRegisteredEditProperties()->Register(&TcxCalcEditProperties::classInfo(),
                                                   core::cxGetResourceString(&editors::scxSEditRepositoryCalcItem));
  editors::RegisterEditContainerClass(&TcxCustomCalcEditProperties::classInfo(), editors::cxEditClassOf<TcxCalcEdit>());
  rtl::RegisterClasses({&TcxEditRepositoryCalcItem::classInfo(), &TcxCalcEdit::classInfo(),
                        &TcxCalcEditProperties::classInfo()});
  editors::FilterEditsController()->Register(&TcxCalcEditProperties::classInfo(), TcxFilterCalcEditHelper::Instance());
}

// Takes the registrations back in reverse order. The classes and the helper named here must match
// those given in cxCalcEditUnitStart.
void cxCalcEditUnitStop() {
  editors::FilterEditsController()->Unregister(&TcxCalcEditProperties::classInfo(),
                                               TcxFilterCalcEditHelper::Instance());
  editors::UnregisterEditContainerClass(&TcxCustomCalcEditProperties::classInfo());
  editors::GetRegisteredEditProperties()->Unregister(&TcxCalcEditProperties::classInfo());
}

}  // namespace editors_ext
