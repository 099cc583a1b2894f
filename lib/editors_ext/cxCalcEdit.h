/*
 * Declares the editor, its properties, the calculator for the popup, and the filter helper and
 * repository item built on them. Editor and calculator point at each other: the calculator
 * overrides the value, painter and key methods of its base with the editor at hand, and the editor
 * offers CalculatorKeyDown and CalculatorKeyPress for keys coming back. Settings and the
 * conversion of text to values sit in the properties object rather than in the editor. The Custom
 * classes carry the behaviour, while the descendants add the published properties and narrow the
 * types. Most accessors here are unchecked downcasts, so the factory methods must create the
 * matching classes.
 */
#pragma once
// The calculator editor: a numeric text editor whose drop-down holds a
// pocket calculator working directly on the editor's text, so every digit
// and result shows in the editor while the popup is open.
#include "lib/editors/cxDropDownEdit.h"
#include "lib/editors/cxFilterControlUtils.h"
#include "lib/editors_ext/cxFlagEditPropertiesValues.h"
#include "lib/editors_ext/cxCalc.h"

namespace editors_ext {

using rtl::String;
using rtl::Variant;

// Declared ahead because the calculator stores a pointer to the editor, and the editor further
// down stores one to the calculator.
class TcxCustomCalcEdit;

// The editor text as a number: every thousand separator removed, then 0 or
// a magnitude within the range of doubles; false otherwise.
bool cxCalcEditTextToFloat(String AText, double& AValue);

// The calculator in the editor's drop-down: its display is the editor text.
class TcxPopupCalculator : public TcxCustomCalculator {
  RTL_CLASS(TcxPopupCalculator, TcxCustomCalculator)

 public:
  explicit TcxPopupCalculator(rtl::TComponent* AOwner) : TcxCustomCalculator(AOwner) {}
  TcxCustomCalcEdit* Edit() const { return FEdit; }
  void SetEdit(TcxCustomCalcEdit* AValue) { FEdit = AValue; }
  // Called when the popup has been shown: no key is held over from before.
  void Init();

 protected:
  lookandfeel::TcxCustomLookAndFeelPainter* GetPainter() override;
  String GetEditorValue() override;
  void DoSetEditorValue(const String& AValue) override;
  void LockChanges(bool ALock, bool AInvokeChanged) override;
  bool IsPopupControl() override { return true; }
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void KeyPress(rtl::Char& Key) override;
  void WndProc(ui::TMessage& Message) override;

 private:
  // Plain back pointer without ownership. It stays null until SetEdit is called, so a calculator
  // fresh from its constructor has no editor behind it.
  TcxCustomCalcEdit* FEdit = nullptr;
};

// Reuses the single flag of the base class under the name Precision. The flag says whether a
// precision was assigned; the number of digits itself is kept in the properties as FPrecision.
class TcxCalcEditPropertiesValues : public TcxFlagEditPropertiesValues {
  RTL_CLASS(TcxCalcEditPropertiesValues, TcxFlagEditPropertiesValues)

 public:
  using TcxFlagEditPropertiesValues::TcxFlagEditPropertiesValues;
  static void Published(rtl::PropTable<TcxCalcEditPropertiesValues>& p);
  bool Precision() const { return Flag(); }
  void SetPrecision(bool Value) { SetFlag(Value); }
};

class TcxCustomCalcEditProperties : public editors::TcxCustomPopupEditProperties {
  RTL_CLASS(TcxCustomCalcEditProperties, editors::TcxCustomPopupEditProperties)

 public:
  explicit TcxCustomCalcEditProperties(rtl::TPersistent* AOwner);

  // AssignedValues() below casts the stored object to TcxCalcEditPropertiesValues without a check.
  // That holds because the object is made here, so an override has to return that class or a
  // descendant of it.
  editors::TcxCustomEditPropertiesValues* CreateAssignedValues() override {
    return new TcxCalcEditPropertiesValues(this);
  }
  editors::TcxCustomEditClass GetContainerClass() override;
  bool GetAlwaysPostEditValue() override { return true; }
  bool PopupWindowAcceptsAnySize() override { return false; }
  // Grouping needs the option and plain notation together: with both FUseThousandSeparator and
  // FScientificFormat set, the answer is false. The argument has no influence on the result.
  bool HasDigitGrouping(bool) override { return FUseThousandSeparator && !FScientificFormat; }
  bool IsEditValueNumeric() override { return true; }
  bool IsEditValueValid(Variant& AEditValue, bool AEditFocused) override;
  // Accepts whatever text is passed and leaves it unchanged, so this check does not hold back a
  // half-typed number. The counterpart IsEditValueValid looks at the edit value instead.
  bool IsDisplayValueValid(Variant& DisplayValue, bool AEditFocused) override { return true; }
  data::TcxDataEditValueSource GetEditValueSource(bool AEditFocused) override;
  void DoPrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  editors::TcxEditSupportedOperations GetSupportedOperations() override;

  // A text as the editor's value: Null for a blank text (accepted), Null
  // and false for a text that is no number.
  bool TextToValue(String AText, Variant& AValue);

  TcxCalcEditPropertiesValues* AssignedValues() const {
    return static_cast<TcxCalcEditPropertiesValues*>(TcxCustomPopupEditProperties::AssignedValues());
  }
  TcxCalcEditPropertiesValues* AssignedValuesValue() const { return AssignedValues(); }
  void SetAssignedValuesValue(TcxCalcEditPropertiesValues* Value) { SetAssignedValues(Value); }
  // The assigned digits, else the data's, else 15; never more than 15.
  int Precision();
  void SetPrecision(int Value);
  // Const access to Precision(), which is not declared const. It yields the digits in effect after
  // the fallbacks, which may differ from the raw FPrecision.
  int PrecisionValue() const { return const_cast<TcxCustomCalcEditProperties*>(this)->Precision(); }
  // Looks at the flag and not at the number: an assigned 15 counts as stored, while a 15 that came
  // from the fallback does not.
  bool IsPrecisionStored() const { return AssignedValues()->Precision(); }
  bool QuickClose() const { return FQuickClose; }
  void SetQuickClose(bool Value);
  bool ScientificFormat() const { return FScientificFormat; }
  void SetScientificFormat(bool Value);
  bool UseThousandSeparator() const { return FUseThousandSeparator; }
  void SetUseThousandSeparator(bool Value);

 protected:
  void DoAssign(editors::TcxCustomEditProperties* AProperties) override;
  // Gives a new object of the same class as this one. TcxCalcEditProperties overrides it again,
  // since otherwise its instances would beget plain custom properties without the published part.
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxCustomCalcEditProperties(AOwner);
  }

 private:
  // Starts at the upper limit. Fifteen is also the number of significant decimal digits a double
  // is sure to keep, so further digits could show rounding noise.
  int FPrecision = 15;
  bool FQuickClose = false;
  bool FScientificFormat = false;
  bool FUseThousandSeparator = false;
};

class TcxCalcEditProperties : public TcxCustomCalcEditProperties {
  RTL_CLASS(TcxCalcEditProperties, TcxCustomCalcEditProperties)

 public:
  using TcxCustomCalcEditProperties::TcxCustomCalcEditProperties;
  static void Published(rtl::PropTable<TcxCalcEditProperties>& p);

 protected:
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxCalcEditProperties(AOwner);
  }
};

// Joins the text editor, its properties and the calculator. Both property accessors cast without a
// check, which is valid as long as CreateProperties and GetPropertiesClass name
// TcxCustomCalcEditProperties or a descendant.
class TcxCustomCalcEdit : public editors::TcxCustomPopupEdit {
  RTL_CLASS(TcxCustomCalcEdit, editors::TcxCustomPopupEdit)

 public:
  using editors::TcxCustomPopupEdit::TcxCustomPopupEdit;
  ~TcxCustomCalcEdit() override;
  void BeforeDestruction() override;
  TcxCustomCalcEditProperties* ActiveProperties() {
    return static_cast<TcxCustomCalcEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TcxCustomCalcEditProperties* Properties() const {
    return static_cast<TcxCustomCalcEditProperties*>(TcxCustomEdit::Properties());
  }
  TcxPopupCalculator* Calculator() const { return FCalculator; }

  double Value();
  void SetValue(double AValue);
  bool CanDropDown() override;
  void PrepareEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditFocused) override;
  void PasteFromClipboard() override;
  void PropertiesChanged(editors::TcxCustomEditProperties* AProperties) override;
  // The popup calculator's closing keys and its "=" with QuickClose.
  void CalculatorKeyDown(rtl::Word& Key, ui::TShiftState Shift);
  void CalculatorKeyPress(rtl::Char Key);

 protected:
  editors::TcxCustomEditProperties* CreateProperties() override {
    return rtl::Create<TcxCustomCalcEditProperties>(this);
  }
  // Has to agree with CreateProperties. A descendant that brings its own properties class
  // overrides the two together, as TcxCalcEdit does, or the class reported and the object held
  // would differ.
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxCustomCalcEditProperties::classInfo(); }
  void Initialize() override;
  void DoInitPopup() override;
  void InitializePopupWindow() override;
  void PopupWindowShowed(rtl::TObject* Sender) override;
  void PopupWindowClosed(rtl::TObject* Sender) override;
  bool IsValidChar(rtl::Char AChar) override;
  void KeyPress(rtl::Char& Key) override;
  void DoEditKeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void DoEditKeyPress(rtl::Char& Key) override;
  Variant InternalGetEditingValue() override;
  void DoExit() override;

 private:
  void CalculatorHidePopup(rtl::TObject* Sender, int AReason);
  void SynchronizeCalculator();

  // Null from construction until a calculator is assigned, so code that may run early has to allow
  // for that.
  TcxPopupCalculator* FCalculator = nullptr;  // owned by the editor as a component
};

class TcxCalcEdit : public TcxCustomCalcEdit {
  RTL_CLASS(TcxCalcEdit, TcxCustomCalcEdit)

 public:
  using TcxCustomCalcEdit::TcxCustomCalcEdit;
  // Hides the accessor of the base class and does not override it. Through a TcxCustomCalcEdit
  // pointer the caller still gets the custom type, though the object is the same.
  TcxCalcEditProperties* Properties() const { return static_cast<TcxCalcEditProperties*>(TcxCustomEdit::Properties()); }
  TcxCalcEditProperties* ActiveProperties() {
    return static_cast<TcxCalcEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  void SetProperties(TcxCalcEditProperties* Value) { TcxCustomEdit::SetProperties(Value); }
  static void Published(rtl::PropTable<TcxCalcEdit>& p);

 protected:
  editors::TcxCustomEditProperties* CreateProperties() override { return rtl::Create<TcxCalcEditProperties>(this); }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxCalcEditProperties::classInfo(); }
};

// Filter conditions on numbers edited with a calculator editor; "=" in its
// popup closes it at once.
class TcxFilterCalcEditHelper : public editors::TcxFilterDropDownEditHelper {
  RTL_CLASS(TcxFilterCalcEditHelper, editors::TcxFilterDropDownEditHelper)

 public:
  static const TcxFilterCalcEditHelper* Instance();
  editors::TcxCustomEditClass GetFilterEditClass() const override;
  // A default argument of a virtual function is taken from the static type of the call, not from
  // the object. The value for AExtendedSet should therefore stay the same throughout the
  // hierarchy, or one helper would answer differently depending on the pointer used.
  editors::TcxFilterControlOperators GetSupportedFilterOperators(editors::TcxCustomEditProperties* AProperties,
                                                                 data::TcxValueTypeClass AValueTypeClass,
                                                                 bool AExtendedSet = false) const override;
  void InitializeProperties(editors::TcxCustomEditProperties* AProperties,
                            editors::TcxCustomEditProperties* AEditProperties, bool AHasButtons) const override;
};

class TcxEditRepositoryCalcItem : public editors::TcxEditRepositoryItem {
  RTL_CLASS(TcxEditRepositoryCalcItem, editors::TcxEditRepositoryItem)

 public:
  static void Published(rtl::PropTable<TcxEditRepositoryCalcItem>& p) {
    p.Object("Properties", &TcxEditRepositoryCalcItem::Properties, &TcxEditRepositoryCalcItem::SetProperties);
  }
  using editors::TcxEditRepositoryItem::TcxEditRepositoryItem;
  TcxCalcEditProperties* Properties() const {
    return static_cast<TcxCalcEditProperties*>(editors::TcxEditRepositoryItem::Properties());
  }
  void SetProperties(TcxCalcEditProperties* Value) { editors::TcxEditRepositoryItem::SetProperties(Value); }

 protected:
  editors::TcxCustomEditProperties* CreateEditProperties() override {
    return rtl::Create<TcxCalcEditProperties>(this);
  }
};

void cxCalcEditUnitStart();
void cxCalcEditUnitStop();

}  // namespace editors_ext
