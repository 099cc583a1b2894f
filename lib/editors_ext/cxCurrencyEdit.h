/*
 * Splits the editor into custom classes, which carry the behaviour, and published ones, which add
 * streaming and narrower types. Each control creates the properties class it names in
 * GetPropertiesClass, and the static casts in the accessors depend on that pairing. The same
 * published properties class also serves the repository item and the filter helper, so a setting
 * added to it reaches all three.
 */
#pragma once
// The currency editor: a single-line text editor for one money amount held
// as a double, with thousand separators stripped when read, a fixed range
// of magnitudes, a limit on decimals while typing and pasted text
// reformatted to those decimals.
#include "lib/editors/cxFilterControlUtils.h"
#include "lib/editors_ext/cxFlagEditPropertiesValues.h"
#include "lib/editors/cxTextEdit.h"

namespace editors_ext {

using rtl::String;
using rtl::Variant;

// The currency editor's number parser: thousand separators removed, then
// 0 or a magnitude in [5e-324, 1.7e308]; otherwise AValue is 0 and the
// answer is whether nothing but separators was there.
bool StrToFloatEx(String AText, double& AValue);

// Records whether the number of decimals was set explicitly. The single inherited flag is the
// storage, so a second assigned value would need a field of its own.
class TcxCurrencyEditPropertiesValues : public TcxFlagEditPropertiesValues {
  RTL_CLASS(TcxCurrencyEditPropertiesValues, TcxFlagEditPropertiesValues)

 public:
  using TcxFlagEditPropertiesValues::TcxFlagEditPropertiesValues;
  static void Published(rtl::PropTable<TcxCurrencyEditPropertiesValues>& p);
  bool DecimalPlaces() const { return Flag(); }
  void SetDecimalPlaces(bool Value) { SetFlag(Value); }
};

// The settings and number rules of the editor, kept apart from the control so that several editors
// can share them. Setters call Changed only when something really changes.
class TcxCustomCurrencyEditProperties : public editors::TcxCustomTextEditProperties {
  RTL_CLASS(TcxCustomCurrencyEditProperties, editors::TcxCustomTextEditProperties)

 public:
  explicit TcxCustomCurrencyEditProperties(rtl::TPersistent* AOwner);

  // Must create this type or a descendant, because AssignedValues below casts to it unchecked.
  editors::TcxCustomEditPropertiesValues* CreateAssignedValues() override {
    return new TcxCurrencyEditPropertiesValues(this);
  }
  editors::TcxCustomEditClass GetContainerClass() override;
  String GetDefaultDisplayFormat() override;
  editors::TcxEditDisplayFormatOptions GetDisplayFormatOptions() override;
  // Grouping is switched off while the display value is being synchronised, even if thousand
  // separators are allowed.
  bool HasDigitGrouping(bool AIsDisplayValueSynchronizing) override {
    return FUseThousandSeparator && !AIsDisplayValueSynchronizing;
  }
  bool IsEditValueNumeric() override { return true; }
  editors::TcxEditSupportedOperations GetSupportedOperations() override;
  data::TcxDataEditValueSource GetEditValueSource(bool AEditFocused) override;
  void DoPrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  bool IsDisplayValueValid(Variant& DisplayValue, bool AEditFocused) override;
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                            editors::IcxEditValidationClient* AEdit) override;

  // Too many decimals, or no number by StrToFloatEx (an empty text passes).
  bool IsValidNumber(const String& AText);
  // An edit format (or the provider's text handler) decides the text.
  bool IsEditFormatInForce();

  // Hides the inherited accessor to give the narrower type. The method is const but the object it
  // returns can be changed.
  TcxCurrencyEditPropertiesValues* AssignedValues() const {
    return static_cast<TcxCurrencyEditPropertiesValues*>(TcxCustomTextEditProperties::AssignedValues());
  }
  int DecimalPlaces();
  void SetDecimalPlaces(int Value);
  bool Nullable() const { return FNullable; }
  void SetNullable(bool Value);
  bool UseThousandSeparator() const { return FUseThousandSeparator; }
  void SetUseThousandSeparator(bool Value);
  // Tied to the flag and not to a comparison with 2, so an explicitly chosen 2 is still written
  // out.
  bool IsDecimalPlacesStored() const { return AssignedValues()->DecimalPlaces(); }
  // Gives the property table a const getter. The cast is harmless to the object, since
  // DecimalPlaces only reads.
  int DecimalPlacesValue() const { return const_cast<TcxCustomCurrencyEditProperties*>(this)->DecimalPlaces(); }
  TcxCurrencyEditPropertiesValues* AssignedValuesValue() const { return AssignedValues(); }
  void SetAssignedValuesValue(TcxCurrencyEditPropertiesValues* Value) { SetAssignedValues(Value); }

 protected:
  void DoAssign(editors::TcxCustomEditProperties* AProperties) override;
  // Each concrete properties class overrides this to create its own type; a descendant that forgot
  // to would be copied as its parent.
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxCustomCurrencyEditProperties(AOwner);
  }

 private:
  // Takes effect only once the assigned flag is set, so a new object does not necessarily use two
  // decimals.
  int FDecimalPlaces = 2;
  // Empty text is stored as null by default; when false it becomes zero.
  bool FNullable = true;
  bool FUseThousandSeparator = false;
};

// Adds no state or rules, only the published property table and its own NewInstance.
class TcxCurrencyEditProperties : public TcxCustomCurrencyEditProperties {
  RTL_CLASS(TcxCurrencyEditProperties, TcxCustomCurrencyEditProperties)

 public:
  using TcxCustomCurrencyEditProperties::TcxCustomCurrencyEditProperties;
  static void Published(rtl::PropTable<TcxCurrencyEditProperties>& p);

 protected:
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxCurrencyEditProperties(AOwner);
  }
};

// The control's behaviour: which keys are let in, how text becomes a value and how bounds are
// enforced. It adds no fields; the text, the stored value and the modified state live in the base
// class.
class TcxCustomCurrencyEdit : public editors::TcxCustomTextEdit {
  RTL_CLASS(TcxCustomCurrencyEdit, editors::TcxCustomTextEdit)

 public:
  using editors::TcxCustomTextEdit::TcxCustomTextEdit;
  // The cast is unchecked and relies on the active properties being of this class or a descendant,
  // as CreateProperties and GetPropertiesClass arrange.
  TcxCustomCurrencyEditProperties* ActiveProperties() {
    return static_cast<TcxCustomCurrencyEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TcxCustomCurrencyEditProperties* Properties() const {
    return static_cast<TcxCustomCurrencyEditProperties*>(TcxCustomEdit::Properties());
  }

  // Reads the typed text while a focused edit is modified, otherwise the stored value. Null and
  // text that does not convert come back as 0.
  double Value();
  // Moves the value into the defined bounds before storing it.
  void SetValue(double AValue);
  void PrepareEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditFocused) override;
  void PasteFromClipboard() override;
  void PropertiesChanged(editors::TcxCustomEditProperties* AProperties) override;

 protected:
  editors::TcxCustomEditProperties* CreateProperties() override {
    return rtl::Create<TcxCustomCurrencyEditProperties>(this);
  }
  // Must name the class that CreateProperties makes; a descendant has to override both together.
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxCustomCurrencyEditProperties::classInfo(); }
  bool IsValidChar(rtl::Char AChar) override;
  void KeyPress(rtl::Char& Key) override;
  void DoEditKeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void DoEditKeyPress(rtl::Char& Key) override;
  Variant InternalGetEditingValue() override;
  void CheckEditorValueBounds() override;
};

class TcxCurrencyEdit : public TcxCustomCurrencyEdit {
  RTL_CLASS(TcxCurrencyEdit, TcxCustomCurrencyEdit)

 public:
  using TcxCustomCurrencyEdit::TcxCustomCurrencyEdit;
  // Hides the custom class's accessor, it does not override it: through a TcxCustomCurrencyEdit
  // pointer the wider type is returned, for the same object.
  TcxCurrencyEditProperties* Properties() const {
    return static_cast<TcxCurrencyEditProperties*>(TcxCustomEdit::Properties());
  }
  TcxCurrencyEditProperties* ActiveProperties() {
    return static_cast<TcxCurrencyEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  void SetProperties(TcxCurrencyEditProperties* Value) { TcxCustomEdit::SetProperties(Value); }
  static void Published(rtl::PropTable<TcxCurrencyEdit>& p);

 protected:
  editors::TcxCustomEditProperties* CreateProperties() override {
    return rtl::Create<TcxCurrencyEditProperties>(this);
  }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxCurrencyEditProperties::classInfo(); }
};

// Makes the currency editor the input for filter conditions. It holds no state, so one const
// instance is enough.
class TcxFilterCurrencyEditHelper : public editors::TcxFilterTextEditHelper {
  RTL_CLASS(TcxFilterCurrencyEditHelper, editors::TcxFilterTextEditHelper)

 public:
  static const TcxFilterCurrencyEditHelper* Instance();
  editors::TcxCustomEditClass GetFilterEditClass() const override;
  editors::TcxFilterControlOperators GetSupportedFilterOperators(editors::TcxCustomEditProperties* AProperties,
                                                                 data::TcxValueTypeClass AValueTypeClass,
                                                                 bool AExtendedSet = false) const override;
  // Changes AProperties, the filter's own copy, so that the limits set for data entry do not
  // restrict what can be searched for.
  void InitializeProperties(editors::TcxCustomEditProperties* AProperties,
                            editors::TcxCustomEditProperties* AEditProperties, bool AHasButtons) const override;
};

// Holds currency settings in a repository so that editors can share them; the unit start creates
// one as the default for its data types.
class TcxEditRepositoryCurrencyItem : public editors::TcxEditRepositoryItem {
  RTL_CLASS(TcxEditRepositoryCurrencyItem, editors::TcxEditRepositoryItem)

 public:
  static void Published(rtl::PropTable<TcxEditRepositoryCurrencyItem>& p) {
    p.Object("Properties", &TcxEditRepositoryCurrencyItem::Properties, &TcxEditRepositoryCurrencyItem::SetProperties);
  }
  using editors::TcxEditRepositoryItem::TcxEditRepositoryItem;
  TcxCurrencyEditProperties* Properties() const {
    return static_cast<TcxCurrencyEditProperties*>(editors::TcxEditRepositoryItem::Properties());
  }
  void SetProperties(TcxCurrencyEditProperties* Value) { editors::TcxEditRepositoryItem::SetProperties(Value); }

 protected:
  // Creates the published class, which the casts in Properties and SetProperties take for granted.
  editors::TcxCustomEditProperties* CreateEditProperties() override {
    return rtl::Create<TcxCurrencyEditProperties>(this);
  }
};

// Currency and FMTBcd data are edited with a currency editor unless told
// otherwise (registered by the unit start).
void cxCurrencyEditUnitStart();
// Pairs with one earlier call of the start and expects the framework's registries and default
// repositories to be still alive.
void cxCurrencyEditUnitStop();

}  // namespace editors_ext
