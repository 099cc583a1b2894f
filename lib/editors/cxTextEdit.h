#pragma once
// The text editor's settings: case, password echo, maximum length, the null
// text, display and edit formats, lookup items, and the rules that turn an
// edit value into the text shown. Also the digit grouping numeric editors
// built on it show while a number is typed.
#include <bitset>
#include <functional>
#include <memory>

#include "lib/core/cxFormats.h"
#include "lib/core/cxTextOut.h"
#include "lib/editors/cxCustomEdit.h"
#include "lib/editors/cxEdit.h"
#include "lib/editors/cxEditViewInfo.h"
#include "lib/lookandfeel/cxInnerListBox.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/stdctrls.h"
#include "platform/rtl/owned.h"

namespace editors {

using ui::TEditCharCase;

enum class TcxEditEchoMode { eemNormal, eemPassword };
enum class TcxEditEditingStyle { esEdit, esEditList, esFixedList, esNoEdit };
enum class TcxTextEditViewStyle { vsNormal, vsHideCursor, vsButtonsOnly, vsButtonsAutoWidth };
enum class TcxEditValueBound { evbMin, evbMax };
enum class TImeMode { imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata,
                      imChinese, imSHanguel, imHanguel };
// The 8-bit characters a descendant's key filter accepts.
using TcxTextEditChars = std::bitset<256>;
using TcxNewLookupDisplayTextEvent = rtl::Method<void(rtl::TObject* Sender, const String& AText)>;

inline constexpr int cxEditDefaultDropDownPageRowCount = 8;

// ---- digit grouping (with the separators of dxFormatSettings()) ---------------------------
// Regroups a number text: the integer digits before the decimal separator
// in threes; a sign, a prefix, the fraction, an exponent and blanks around
// are kept.
void InsertThousandSeparator(String& AText);
void RemoveThousandSeparator(String& AText);
// Moves everything from the first 'E' or 'e' on into AExponent.
void RemoveExponentialPart(String& AText, String& AExponent);
// The text without thousand separators is a number.
bool IsValidNumber(const String& AText);
// Regroups a typed text in place with the caret (0-based, before the
// character at that index) kept after the same digits; false (nothing
// changed) when the regrouped text is not a number.
bool SeparateDigitGroups(String& AText, int& ACaret);

class TcxCustomTextEditProperties;

// The assigned flags of the text settings: the formats and the maximum
// length beside the bounds and read-only.
class TcxTextEditPropertiesValues : public TcxCustomEditPropertiesValues {
  RTL_CLASS(TcxTextEditPropertiesValues, TcxCustomEditPropertiesValues)

 public:
  using TcxCustomEditPropertiesValues::TcxCustomEditPropertiesValues;
  void Assign(rtl::TPersistent* Source) override;
  void RestoreDefaults() override;
  static void Published(rtl::PropTable<TcxTextEditPropertiesValues>& p);

  bool DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(bool Value);
  bool EditFormat() const { return FEditFormat; }
  void SetEditFormat(bool Value);
  bool MaxLength() const { return FMaxLength; }
  void SetMaxLength(bool Value);
  // A flag of an empty format is stored where the owner publishes it.
  bool IsDisplayFormatStored() const;
  bool IsEditFormatStored() const;
  bool IsMaxLengthStored() const { return false; }

 private:
  TcxCustomTextEditProperties* TextOwner() const;
  bool FDisplayFormat = false;
  bool FEditFormat = false;
  bool FMaxLength = false;
};

// Spells the edit values of many cells drawn alike (one item, the same
// properties, no event between them) as the text editor draws them, with
// what the conversion asks alike of every value asked once when it is made.
class TcxDrawTextSpeller {
 public:
  virtual ~TcxDrawTextSpeller() = default;
  // AValue's text into AText, reusing its room; false (AText unspecified)
  // for a value it does not take: EditValueToDrawText spells that one.
  virtual bool Spell(const Variant& AValue, String& AText) const = 0;
};

class TcxCustomTextEditProperties : public TcxCustomEditProperties, public core::IcxFormatControllerListener {
  RTL_CLASS(TcxCustomTextEditProperties, TcxCustomEditProperties)

 public:
  explicit TcxCustomTextEditProperties(rtl::TPersistent* AOwner);
  ~TcxCustomTextEditProperties() override;

  // ---- the class's answers
  bool CanValidate() override { return true; }
  TcxCustomEditPropertiesValues* CreateAssignedValues() override { return new TcxTextEditPropertiesValues(this); }
  TcxEditVertAlignment GetDefaultVertAlignment() override { return TcxEditVertAlignment::taVCenter; }
  TcxEditDisplayFormatOptions GetDisplayFormatOptions() override {
    return {TcxEditDisplayFormatOption::dfoSupports};
  }
  String GetValidateErrorText(TcxEditErrorKind AErrorKind) override;
  bool HasDisplayValue() override { return true; }
  bool CanCompareEditValue() override { return true; }
  bool CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2) override;
  String GetDisplayText(const Variant& AEditValue, bool AFullText = false, bool AIsInplace = true) override;
  TcxEditSupportedOperations GetSupportedOperations() override;
  bool IsEditValueValid(Variant& AEditValue, bool AEditFocused) override;
  bool IsResetEditClass() override { return GetEditingStyle() != TcxEditEditingStyle::esNoEdit; }
  void PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                            IcxEditValidationClient* AEdit) override;
  data::TcxDataEditValueSource GetEditValueSource(bool AEditFocused) override;
  TcxCustomEditViewInfo* CreateViewInfo() override;
  TcxCustomEditClass GetContainerClass() override;

  // Told by the format controller that the regional formats changed.
  void FormatChanged() override;
  void CheckEditValueBounds(const Variant& AEditValue, String& AErrorText, bool& AError);
  // Converts through the editor (in its focus state) and checks that.
  virtual void CheckDisplayValueBounds(const Variant& ADisplayValue, String& AErrorText, bool& AError,
                                       IcxEditValidationClient* AEdit);
  virtual Variant DefaultFocusedDisplayValue() { return Variant(String()); }
  virtual void DoPrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused);
  virtual bool FindLookupText(const String& AText);
  virtual String GetDefaultDisplayFormat() { return {}; }
  virtual int GetDefaultMaxLength();
  virtual int GetDropDownPageRowCount() { return cxEditDefaultDropDownPageRowCount; }
  virtual TcxEditEditingStyle GetEditingStyle();
  virtual bool HasDigitGrouping(bool AIsDisplayValueSynchronizing) { return false; }
  virtual void InternalGetEditFormat(bool& AIsCurrency, bool& AIsOnGetTextAssigned, String& AFormat,
                                     IcxEditValidationClient* AEdit = nullptr);
  virtual void LookupDataChanged(rtl::TObject* Sender) { Changed(); }
  virtual void MaxLengthChanged() { Changed(); }
  virtual void SetCharCase(TEditCharCase Value);
  // True while a class answers a lookup data (the text editor has one).
  virtual bool UseLookupData() { return true; }
  virtual bool IsEditValueEmpty(const Variant& AEditValue) { return rtl::VarIsNull(AEditValue); }
  virtual bool IsEditValueNumeric() { return false; }
  virtual bool IsLookupDataVisual() { return false; }
  virtual bool IsMultiLine() { return false; }
  virtual bool IsPopupKey(rtl::Word Key, ui::TShiftState Shift) { return false; }
  virtual bool IsValueBoundDefined(TcxEditValueBound ABound);
  virtual bool IsValueBoundsDefined();
  // Applies the echo mode, or else the character case.
  virtual void DisplayValueToDisplayText(String& AText);
  virtual bool IsDisplayValueValid(Variant& DisplayValue, bool AEditFocused);
  // Whether a text handed in (a field's display text) is drawn as it is, in
  // either focus state: settings that neither format, mask, list, change
  // the case of nor hide what they show. A class of its own may do any of
  // these, so only the plain settings that know they do none say so.
  virtual bool ShowsTextAsIs() { return false; }
  // A speller of the display texts of values in that focus state, for
  // properties whose conversion is known to take nothing from the value's
  // cell (a class of its own may); null: each value is converted in full.
  virtual std::unique_ptr<TcxDrawTextSpeller> MakeDrawTextSpeller(bool AEditFocused) { return nullptr; }

  bool CanIncrementalSearch();
  // The value as display text: by the provider's format, else as the
  // editor shows it in that focus state.
  Variant GetDefaultDisplayValue(const Variant& AEditValue, bool AEditFocused);
  // The settings of the data the editor's text is handed to, where that
  // data spells its values by settings of its own (a field of a dataset
  // with its own settings, which reads the text by them); null where it
  // takes the process's or the editor hands a value, not its text.
  const rtl::TFormatSettings* DataFormatSettings();

  // ---- values
  TcxTextEditPropertiesValues* AssignedValues() const {
    return static_cast<TcxTextEditPropertiesValues*>(TcxCustomEditProperties::AssignedValues());
  }
  TEditCharCase CharCase() const { return FCharCase; }
  String DisplayFormat() { return GetDisplayFormat(); }
  void SetDisplayFormat(const String& Value);
  TcxEditEchoMode EchoMode() const { return FEchoMode; }
  void SetEchoMode(TcxEditEchoMode Value);
  String EditFormat();
  void SetEditFormat(const String& Value);
  bool FixedListSelection() const { return FFixedListSelection; }
  void SetFixedListSelection(bool Value);
  bool FormatChanging() const { return FFormatChanging; }
  bool HideCursor() const { return FHideCursor; }
  void SetHideCursor(bool Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  TImeMode ImeMode() const { return FImeMode; }
  void SetImeMode(TImeMode Value);
  String ImeName() const { return FImeName; }
  void SetImeName(const String& Value);
  bool ImmediateUpdateText() const { return FImmediateUpdateText; }
  void SetImmediateUpdateText(bool Value) { FImmediateUpdateText = Value; }
  bool IncrementalSearch() const { return FIncrementalSearch; }
  void SetIncrementalSearch(bool Value);
  rtl::TStringList* LookupItems() const { return FLookupItems.get(); }
  void SetLookupItems(rtl::TStrings* Value) { FLookupItems->Assign(Value); }
  bool LookupItemsSorted() const { return FLookupItems->Sorted(); }
  void SetLookupItemsSorted(bool Value) { FLookupItems->SetSorted(Value); }
  int MaxLength() { return GetMaxLength(); }
  void SetMaxLength(int Value);
  int GetInnerEditMaxLength() { return GetMaxLength(); }
  bool MRUMode() const { return FMRUMode; }
  void SetMRUMode(bool Value);
  String Nullstring() const { return FNullstring; }
  void SetNullstring(const String& Value);
  bool OEMConvert() const { return FOEMConvert; }
  void SetOEMConvert(bool Value);
  rtl::Char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(rtl::Char Value);
  bool UseDisplayFormatWhenEditing() const { return FUseDisplayFormatWhenEditing; }
  void SetUseDisplayFormatWhenEditing(bool Value);
  bool UseNullString() const { return FUseNullString; }
  void SetUseNullString(bool Value);
  const TcxTextEditChars& ValidChars() const { return FValidChars; }
  void SetValidChars(const TcxTextEditChars& Value) { FValidChars = Value; }
  TcxTextEditViewStyle ViewStyle() const;
  void SetViewStyle(TcxTextEditViewStyle Value);
  TcxNewLookupDisplayTextEvent OnNewLookupDisplayText;

  // ---- what the table reads and writes
  bool AlignmentStored() const { return const_cast<TcxCustomTextEditProperties*>(this)->IsAlignmentStored(); }
  bool UseLeftAlignmentOnEditingStored() const {
    return const_cast<TcxCustomTextEditProperties*>(this)->IsUseLeftAlignmentOnEditingStored();
  }
  bool MaxLengthStored() const { return AssignedValues()->MaxLength(); }
  bool ReadOnlyStored() const { return IsReadOnlyStored(); }
  bool ReadOnlyValue() const { return const_cast<TcxCustomTextEditProperties*>(this)->ReadOnly(); }
  int MaxLengthValue() const { return const_cast<TcxCustomTextEditProperties*>(this)->MaxLength(); }
  rtl::TStringList* LookupItemsValue() const { return LookupItems(); }
  void SetLookupItemsValue(rtl::TStringList* Value) { SetLookupItems(Value); }
  TcxEditAlignment* AlignmentValue() const { return const_cast<TcxCustomTextEditProperties*>(this)->Alignment(); }
  TcxTextEditPropertiesValues* AssignedValuesValue() const { return AssignedValues(); }
  void SetAssignedValuesValue(TcxTextEditPropertiesValues* Value) { SetAssignedValues(Value); }
  rtl::TNotifyEvent GetOnChange() const { return OnChange; }
  void SetOnChange(rtl::TNotifyEvent Value) { OnChange = Value; }
  rtl::TNotifyEvent GetOnEditValueChanged() const { return OnEditValueChanged; }
  void SetOnEditValueChanged(rtl::TNotifyEvent Value) { OnEditValueChanged = Value; }
  TcxNewLookupDisplayTextEvent GetOnNewLookupDisplayText() const { return OnNewLookupDisplayText; }
  void SetOnNewLookupDisplayText(TcxNewLookupDisplayTextEvent Value) { OnNewLookupDisplayText = Value; }
  TcxEditValidateEvent GetOnValidate() const { return OnValidate; }
  void SetOnValidate(TcxEditValidateEvent Value) { OnValidate = Value; }


 protected:
  void AlignmentChangedHandler(rtl::TObject* Sender) override;
  void DoAssign(TcxCustomEditProperties* AProperties) override;
  TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxCustomTextEditProperties(AOwner);
  }
  TcxCustomEditViewData* NewViewData(TcxCustomEditStyle* AStyle, bool AIsInplace) override;
  String GetDisplayFormat();
  int GetMaxLength();
  virtual void LookupItemsChanged(rtl::TObject* Sender) { Changed(); }

 private:
  friend class TcxTextEditPropertiesValues;
  TEditCharCase FCharCase = TEditCharCase::ecNormal;
  String FDisplayFormat;
  TcxEditEchoMode FEchoMode = TcxEditEchoMode::eemNormal;
  String FEditFormat;
  bool FFixedListSelection = true;
  bool FFormatChanging = false;
  bool FHideCursor = false;
  bool FHideSelection = true;
  TImeMode FImeMode = TImeMode::imDontCare;
  String FImeName;
  bool FImmediateUpdateText = false;
  bool FIncrementalSearch = true;
  rtl::OwnedPtr<rtl::TStringList> FLookupItems;
  int FMaxLength = 0;
  bool FMRUMode = false;
  String FNullstring;
  bool FOEMConvert = false;
  rtl::Char FPasswordChar = 0;
  bool FUseDisplayFormatWhenEditing = false;
  bool FUseNullString = false;
  TcxTextEditChars FValidChars;
};

// The published form of the text settings.
class TcxTextEditProperties : public TcxCustomTextEditProperties {
  RTL_CLASS(TcxTextEditProperties, TcxCustomTextEditProperties)

 public:
  using TcxCustomTextEditProperties::TcxCustomTextEditProperties;
  static void Published(rtl::PropTable<TcxTextEditProperties>& p);
  bool ShowsTextAsIs() override;

 protected:
  TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxTextEditProperties(AOwner);
  }
};

// The names the published text settings store their enumerations with.
const rtl::EnumInfo& cxTextEditCharCaseNames();
const rtl::EnumInfo& cxTextEditViewStyleNames();
const rtl::EnumInfo& cxTextEditEchoModeNames();
const rtl::EnumInfo& cxTextEditImeModeNames();
const rtl::EnumInfo& cxTextEditLeftRightNames();
const rtl::EnumInfo& cxTextEditValidationOptionNames();

// The text settings' published entries; the masked and button editors'
// settings publish them beside their own (ValidateOnEnter defaults
// differ). Settings that publish the lookup items under a name of their
// own leave LookupItems out, so the list is stored once.
template <class P>
void cxPublishTextEditProperties(rtl::PropTable<P>& p, bool AValidateOnEnterDefault = false,
                                 bool APublishLookupItems = true) {
  p.Object("Alignment", &P::AlignmentValue, &P::SetAlignment).Stored(&P::AlignmentStored);
  p.Object("AssignedValues", &P::AssignedValuesValue, &P::SetAssignedValuesValue);
  p.Bool("AutoSelect", &P::AutoSelect, &P::SetAutoSelect).Default(true);
  p.Bool("BeepOnError", &P::BeepOnError, &P::SetBeepOnError).Default(false);
  p.Enum("CharCase", &P::CharCase, &P::SetCharCase, cxTextEditCharCaseNames()).Default(TEditCharCase::ecNormal);
  p.Int("ClearKey", &P::ClearKey, &P::SetClearKey).Default(0);
  p.Enum("EchoMode", &P::EchoMode, &P::SetEchoMode, cxTextEditEchoModeNames()).Default(TcxEditEchoMode::eemNormal);
  p.Bool("HideSelection", &P::HideSelection, &P::SetHideSelection).Default(true);
  p.Enum("ImeMode", &P::ImeMode, &P::SetImeMode, cxTextEditImeModeNames()).Default(TImeMode::imDontCare);
  p.Str("ImeName", &P::ImeName, &P::SetImeName);
  p.Bool("IncrementalSearch", &P::IncrementalSearch, &P::SetIncrementalSearch).Default(true);
  if (APublishLookupItems) p.Object("LookupItems", &P::LookupItemsValue, &P::SetLookupItemsValue);
  p.Bool("LookupItemsSorted", &P::LookupItemsSorted, &P::SetLookupItemsSorted).Default(false);
  p.Int("MaxLength", &P::MaxLengthValue, &P::SetMaxLength).Stored(&P::MaxLengthStored);
  p.Str("Nullstring", &P::Nullstring, &P::SetNullstring);
  p.Bool("OEMConvert", &P::OEMConvert, &P::SetOEMConvert).Default(false);
  p.WChar("PasswordChar", &P::PasswordChar, &P::SetPasswordChar).Default(0);
  p.Bool("ReadOnly", &P::ReadOnlyValue, &P::SetReadOnly).Stored(&P::ReadOnlyStored);
  p.Bool("UseLeftAlignmentOnEditing", &P::UseLeftAlignmentOnEditing, &P::SetUseLeftAlignmentOnEditing)
      .Stored(&P::UseLeftAlignmentOnEditingStored);
  p.Bool("UseNullString", &P::UseNullString, &P::SetUseNullString).Default(false);
  p.Bool("ValidateOnEnter", &P::ValidateOnEnter, &P::SetValidateOnEnter).Default(AValidateOnEnterDefault);
  p.Enum("ValidationErrorIconAlignment", &P::ValidationErrorIconAlignment, &P::SetValidationErrorIconAlignment,
         cxTextEditLeftRightNames())
      .Default(TLeftRight::taLeftJustify);
  p.SetOf("ValidationOptions", &P::ValidationOptions, &P::SetValidationOptions, cxTextEditValidationOptionNames())
      .Default(TcxEditValidationOptions{TcxEditValidationOption::evoRaiseException});
  p.Event("OnChange", &P::GetOnChange, &P::SetOnChange);
  p.Event("OnEditValueChanged", &P::GetOnEditValueChanged, &P::SetOnEditValueChanged);
  p.Event("OnNewLookupDisplayText", &P::GetOnNewLookupDisplayText, &P::SetOnNewLookupDisplayText);
  p.Event("OnValidate", &P::GetOnValidate, &P::SetOnValidate);
}

// A repository's shared text settings.
class TcxEditRepositoryTextItem : public TcxEditRepositoryItem {
  RTL_CLASS(TcxEditRepositoryTextItem, TcxEditRepositoryItem)

 public:
  static void Published(rtl::PropTable<TcxEditRepositoryTextItem>& p) {
    p.Object("Properties", &TcxEditRepositoryTextItem::Properties, &TcxEditRepositoryTextItem::SetProperties);
  }
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
  TcxTextEditProperties* Properties() const {
    return static_cast<TcxTextEditProperties*>(TcxEditRepositoryItem::Properties());
  }
  void SetProperties(TcxTextEditProperties* Value) { TcxEditRepositoryItem::SetProperties(Value); }

 protected:
  TcxCustomEditProperties* CreateEditProperties() override { return rtl::Create<TcxTextEditProperties>(this); }
};

// ---- lookup items ---------------------------------------------------------------------------

enum class TcxEditLookupDataGoDirection { egdBegin, egdEnd, egdNext, egdPrev, egdPageUp, egdPageDown };

// How a text editor reaches the list behind its lookup items.
class IcxTextEditLookupData {
 public:
  virtual bool CanResizeVisualArea(TSize& NewSize, int AMaxHeight = 0, int AMaxWidth = 0) = 0;
  virtual void CloseUp() = 0;
  virtual void Deinitialize() = 0;
  virtual void DropDown() = 0;
  virtual void DroppedDown(const String& AFindStr) = 0;
  virtual bool Find(const String& AText) = 0;
  virtual ui::TWinControl* GetActiveControl() = 0;
  virtual Variant GetCurrentKey() = 0;
  virtual String GetDisplayText(const Variant& AKey) = 0;
  virtual rtl::TNotifyEvent GetOnCurrentKeyChanged() = 0;
  virtual rtl::TNotifyEvent GetOnSelectItem() = 0;
  virtual int GetSelectedItem() = 0;
  virtual TSize GetVisualAreaPreferredSize(int AMaxHeight, int AWidth = 0) = 0;
  virtual void Go(TcxEditLookupDataGoDirection ADirection, bool ACircular) = 0;
  virtual void Initialize(ui::TWinControl* AVisualControlsParent) = 0;
  virtual bool IsEmpty() = 0;
  virtual bool IsMouseOverList(const TPoint& P) = 0;
  virtual bool Locate(String& AText, String& ATail, bool ANext) = 0;
  virtual void PositionVisualArea(const TRect& AClientRect) = 0;
  virtual void PropertiesChanged() = 0;
  virtual void SelectItem() = 0;
  virtual void SetCurrentKey(const Variant& AKey) = 0;
  virtual void SetOnCurrentKeyChanged(rtl::TNotifyEvent Value) = 0;
  virtual void SetOnSelectItem(rtl::TNotifyEvent Value) = 0;
  virtual void SetSelectedItem(int Value) = 0;
  virtual void TextChanged() = 0;

 protected:
  ~IcxTextEditLookupData() = default;
};

class TcxCustomEdit;
class TcxCustomEditListBox;
using TcxCustomEditListBoxClass = TcxCustomEditListBox* (*)(rtl::TComponent* AOwner);

// The lookup items of a text editor: the current item (the key), search
// by typed text ignoring case, and stepping through the items. The edit
// owns it; the items are its active properties' lookup items.
class TcxCustomTextEditLookupData : public core::TcxInterfacedPersistent, public IcxTextEditLookupData {
  RTL_CLASS(TcxCustomTextEditLookupData, core::TcxInterfacedPersistent)

 public:
  explicit TcxCustomTextEditLookupData(TcxCustomEdit* AOwner);

  // ---- IcxTextEditLookupData
  bool CanResizeVisualArea(TSize& NewSize, int AMaxHeight = 0, int AMaxWidth = 0) override { return true; }
  void CloseUp() override;
  void Deinitialize() override {}
  void DropDown() override {}
  void DroppedDown(const String& AFindStr) override {}
  bool Find(const String& AText) override { return IndexOf(AText) != -1; }
  ui::TWinControl* GetActiveControl() override;
  Variant GetCurrentKey() override { return Variant(FCurrentKey); }
  String GetDisplayText(const Variant& AKey) override;
  rtl::TNotifyEvent GetOnCurrentKeyChanged() override { return FOnCurrentKeyChanged; }
  rtl::TNotifyEvent GetOnSelectItem() override { return FOnSelectItem; }
  int GetSelectedItem() override;
  TSize GetVisualAreaPreferredSize(int AMaxHeight, int AWidth = 0) override { return TSize{0, 0}; }
  void Go(TcxEditLookupDataGoDirection ADirection, bool ACircular) override;
  // Makes the list box once (when the class names one) and fills it.
  void Initialize(ui::TWinControl* AVisualControlsParent) override;
  bool IsEmpty() override { return GetItemCount() == 0; }
  // Whether the screen point lies over the list box's client area.
  bool IsMouseOverList(const TPoint& P) override;
  bool Locate(String& AText, String& ATail, bool ANext) override { return InternalLocate(AText, ATail, ANext, false); }
  void PositionVisualArea(const TRect& AClientRect) override;
  void PropertiesChanged() override { ListChanged(); }
  void SelectItem() override;
  void SetCurrentKey(const Variant& AKey) override;
  void SetOnCurrentKeyChanged(rtl::TNotifyEvent Value) override { FOnCurrentKeyChanged = Value; }
  void SetOnSelectItem(rtl::TNotifyEvent Value) override { FOnSelectItem = Value; }
  void SetSelectedItem(int Value) override;
  void TextChanged() override;

  // The class of the list box a descendant shows its items in (none here).
  virtual TcxCustomEditListBoxClass GetListBoxClass() { return nullptr; }
  // The list box's row count follows the items.
  virtual void ListChanged();
  TcxCustomEditListBox* List() const { return FList; }
  virtual String GetItem(int AIndex);
  virtual int GetItemCount();
  virtual bool NeedLocateItemWithFullString() { return false; }
  virtual bool InternalLocate(String& AText, String& ATail, bool ANext, bool ASynchronizeWithText);

  // The first item equal to the text ignoring case, or -1.
  int IndexOf(const String& AText);
  // From AStart on, the first item that is the text (AFindFullText) or
  // starts with it, ignoring case; -1 for an empty text.
  int FindItemByText(const String& AText, int AStart, bool AFindFullText);
  int CurrentKey() const { return FCurrentKey; }
  int ItemIndex() const { return FItemIndex; }
  TcxCustomEdit* Edit() const { return FOwner; }
  TcxCustomTextEditProperties* ActiveProperties();
  // True while the lookup data puts an item's text into the edit; the
  // edit's text change then is no search.
  bool TextChangedLocked() const { return FTextChangedLocked; }

 protected:
  void DoSelectItem();
  void InternalSetCurrentKey(int AIndex);
  void InternalSetItemIndex(int AIndex);
  // The list box's highlight moved (a click, hot tracking).
  virtual void HandleSelectItem(rtl::TObject* Sender);

 private:
  void CorrectCurrentKey(const String& AText, bool ASynchronizeWithText);
  String EditText();
  TcxCustomEditListBox* FList = nullptr;  // owned by the parent given to Initialize

  int FCurrentKey = -1;
  int FItemIndex = -1;
  TcxCustomEdit* FOwner;
  bool FTextChangedLocked = false;
  rtl::TNotifyEvent FOnCurrentKeyChanged;
  rtl::TNotifyEvent FOnSelectItem;
};

// ---- window-less text ------------------------------------------------------------------------

// The laid-out text a view info keeps from one calculation to its painting.
struct TcxTextOutData {
  bool ForceEndEllipsis = false;
  bool Initialized = false;
  int RowCount = 0;
  int SelStart = 0;
  int SelLength = 0;
  TColor SelBackgroundColor = ui::clDefault;
  TColor SelTextColor = ui::clDefault;
  core::TcxTextParams TextParams;
  TRect TextRect{};
  core::TcxTextRows TextRows;
};

using TcxTextEditCustomDrawHandler = std::function<void(core::TcxCanvas* ACanvas, const TRect& R)>;

class TcxCustomTextEditViewInfo : public TcxCustomEditViewInfo {
 public:
  using TcxCustomEditViewInfo::TcxCustomEditViewInfo;

  void Offset(int DX, int DY) override;
  TcxEditBackgroundPaintingStyle GetBackgroundPaintingStyle() override;
  TColor PlainBackgroundColor() override;
  virtual void DrawText(core::TcxCanvas* ACanvas);
  // Where the text's base line lies, for aligning with other controls.
  virtual int GetTextBaseLine();
  using TcxCustomEditViewInfo::NeedShowHint;
  // A hint of the whole text when the point is over a text that is cut;
  // else the hints of buttons and the error icon.
  virtual bool NeedShowHint(core::TcxCanvas* ACanvas, const TPoint& P, const TRect& AVisibleBounds, String& AText,
                            bool& AIsMultiLine, TRect& ATextRect, int AMaxLineCount = 0);

  // In the order the paint reads them, right after the base's painted
  // fields (IsInplace to Font): with them, up to TextOutData's first bytes,
  // on two cache lines. The text rows, of which a cell mostly uses the
  // first, and the owner's drawing, last.
  bool DrawSelectionBar = false;
  bool IsOwnerDrawing = false;
  bool IsEditClass = false;
  bool HasPopupWindow = false;
  bool ComboBoxStyle = false;
  TcxEditEditingStyle EditingStyle = TcxEditEditingStyle::esEdit;
  unsigned DrawTextFlags = 0;
  int MaxLineCount = 0;
  int SelStart = 0;
  int SelLength = 0;
  TColor SelTextColor = ui::clDefault;
  TColor SelBackgroundColor = ui::clDefault;
  String Text;
  TRect TextRect{};
  TcxTextOutData TextOutData;
  TcxTextEditCustomDrawHandler CustomDrawHandler;

 protected:
  void InternalPaint(core::TcxCanvas* ACanvas) override;
};

class TcxCustomTextEditViewData : public TcxCustomEditViewData {
  RTL_CLASS(TcxCustomTextEditViewData, TcxCustomEditViewData)

 public:
  using TcxCustomEditViewData::TcxCustomEditViewData;

  void Calculate(core::TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, lookandfeel::TcxMouseButton AButton,
                 ui::TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void EditValueToDrawValue(const Variant& AEditValue, TcxCustomEditViewInfo* AViewInfo) override;
  // The two halves of EditValueToDrawValue: the text a value is drawn
  // with, and that text handed to a view info (with the data's selection).
  // A host that makes many cells' texts one after another calls them apart.
  String EditValueToDrawText(const Variant& AEditValue);
  // A speller of EditValueToDrawText's texts while these data and their
  // properties stay as they are, short of OnGetDisplayText, which the
  // caller runs on each text; null where each is to be asked of
  // EditValueToDrawText (a formatted value, a preview...).
  std::unique_ptr<TcxDrawTextSpeller> MakeDrawTextSpeller();
  void DrawTextToDrawValue(String&& AText, TcxCustomTextEditViewInfo* AViewInfo);
  // The same for a text the host already made into AViewInfo->Text.
  void DrawTextToDrawValue(TcxCustomTextEditViewInfo* AViewInfo);
  virtual void DisplayValueToDrawValue(const Variant& ADisplayValue, TcxCustomEditViewInfo* AViewInfo);
  virtual bool GetIsEditClass();
  virtual int GetMaxLineCount() { return MaxLineCount; }
  virtual bool IsComboBoxStyle() { return false; }
  virtual void PrepareDrawTextFlags(core::TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo);
  virtual unsigned GetDrawTextFlags();
  virtual TRect GetDrawTextOffset();
  TcxCustomTextEditProperties* Properties() const {
    return static_cast<TcxCustomTextEditProperties*>(TcxCustomEditViewData::Properties());
  }
  // The selection drawn in the text (the host sets it before calculating).
  int SelStart = 0;
  int SelLength = 0;

 protected:
  void InitCacheData() override;
  String InternalEditValueToDisplayText(const Variant& AEditValue) override;
  TSize InternalGetEditContentSize(core::TcxCanvas* ACanvas, const Variant& AEditValue,
                                   const TcxEditSizeProperties& AEditSizeProperties) override;
  void PrepareSelection(TcxCustomTextEditViewInfo* AViewInfo);

 private:
  bool FIsValueFormatted = false;
};

// Measures a text for a text editor's content: best fit when the size
// properties' width is negative, else the height for that width.
TSize GetTextEditContentSize(core::TcxCanvas* ACanvas, TcxCustomEditViewData* AViewData, const String& AText,
                             unsigned ADrawTextFlags, const TcxEditSizeProperties& AEditSizeProperties,
                             int ALineCount = 0, bool ACorrectWidth = true);
// Draws a text through the view info's prepared rows (made once per
// calculation) with the selection highlighted.
// Paints AViewInfo as its Paint would when that comes down to its text
// alone: a plain text editor's view info, in place, its ground already
// filled for it (BackgroundFilled), with no paint handler, buttons, error
// mark, selection bar or owner drawing. False, having drawn nothing, for
// any other view info or state.
bool PaintFilledPlainText(TcxCustomEditViewInfo* AViewInfo, core::TcxCanvas* ACanvas);

void InternalTextOut(core::TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo, const String& AText,
                     const TRect& ATextRect, unsigned AFlags, int ASelStart, int ASelLength, TColor ASelBackgroundColor,
                     TColor ASelTextColor, int AMaxLineCount = 0);


// ---- the edit list box -----------------------------------------------------------------------

// The list of a text editor's lookup items in a drop-down: text rows drawn
// and measured by overridable hooks, hot tracking and wheel scrolling.
class TcxCustomEditListBox : public lookandfeel::TcxCustomInnerListBox {
  RTL_CLASS(TcxCustomEditListBox, lookandfeel::TcxCustomInnerListBox)

 public:
  explicit TcxCustomEditListBox(rtl::TComponent* AOwner);

  virtual String GetItem(int AIndex);
  virtual void RecreateWindow() {}
  virtual int GetHeight(int ARowCount);
  virtual int GetItemHeight(int AIndex = -1);
  virtual int GetItemWidth(int AIndex);
  // Appends the missing rows or deletes rows from the end.
  void SetItemCount(int Value);
  void SetItemIndex(int Value);
  bool IsVisible();
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value) { FHotTrack = Value; }
  // The edit owning the popup the list lies in (the list's owner otherwise).
  TcxCustomEdit* GetEdit();
  rtl::TNotifyEvent OnSelectItem;

 protected:
  // True when a descendant drew the row itself.
  virtual bool DoDrawItem(int AIndex, const TRect& ARect, ui::TOwnerDrawState AState) { return false; }
  void DrawItem(int index, const TRect& rect, ui::TOwnerDrawState state) override;
  bool NeedDrawFocusRect() override;
  void Click() override;
  void MouseMove(ui::TShiftState shift, int x, int y) override;
  bool DoMouseWheel(ui::TShiftState shift, int wheelDelta, TPoint mousePos) override;
  void WndProc(ui::TMessage& message) override;
  void DoSelectItem();

 private:
  bool FHotTrack = true;
  TPoint FPrevMousePos{-1, -1};
};

// ---- the inner native edit -------------------------------------------------------------------

// What the container asks of any inner edit control.
class IcxCustomInnerEdit : public lookandfeel::IcxContainerInnerControl {
 public:
  // The message straight to the native window procedure.
  virtual win::LRESULT CallDefWndProc(win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam) = 0;
  virtual bool CanProcessClipboardMessages() = 0;
  virtual Variant GetEditValue() = 0;
  virtual rtl::TNotifyEvent GetOnChange() = 0;
  virtual bool GetReadOnly() = 0;
  virtual void LockBounds(bool ALock) = 0;
  virtual void SafelySetFocus() = 0;
  virtual void SetEditValue(const Variant& Value) = 0;
  virtual void SetParent(ui::TWinControl* Value) = 0;
  virtual void SetOnChange(rtl::TNotifyEvent Value) = 0;
  virtual void SetReadOnly(bool Value) = 0;

 protected:
  ~IcxCustomInnerEdit() = default;
};

// The single-line inner edit as the text editor sees it.
class IcxInnerTextEdit : public IcxCustomInnerEdit {
 public:
  virtual void ClearSelection() = 0;
  virtual void CopyToClipboard() = 0;
  virtual TAlignment GetAlignment() = 0;
  virtual bool GetAutoSelect() = 0;
  virtual TEditCharCase GetCharCase() = 0;
  virtual TcxEditEchoMode GetEchoMode() = 0;
  virtual int GetFirstVisibleCharIndex() = 0;
  virtual bool GetHideSelection() = 0;
  virtual rtl::Char GetImeLastChar() = 0;
  virtual TImeMode GetImeMode() = 0;
  virtual String GetImeName() = 0;
  virtual bool GetInternalUpdating() = 0;
  virtual int GetMaxLength() = 0;
  virtual bool GetMultiLine() = 0;
  virtual bool GetOEMConvert() = 0;
  virtual rtl::TNotifyEvent GetOnSelChange() = 0;
  virtual rtl::Char GetPasswordChar() = 0;
  virtual int GetSelLength() = 0;
  virtual int GetSelStart() = 0;
  virtual String GetSelText() = 0;
  virtual bool GetUseLeftAlignmentOnEditing() = 0;
  virtual void SelectAll() = 0;
  virtual void SetAlignment(TAlignment Value) = 0;
  virtual void SetAutoSelect(bool Value) = 0;
  virtual void SetCharCase(TEditCharCase Value) = 0;
  virtual void SetEchoMode(TcxEditEchoMode Value) = 0;
  virtual void SetHideSelection(bool Value) = 0;
  virtual void SetInternalUpdating(bool Value) = 0;
  virtual void SetImeMode(TImeMode Value) = 0;
  virtual void SetImeName(const String& Value) = 0;
  virtual void SetMaxLength(int Value) = 0;
  virtual void SetOEMConvert(bool Value) = 0;
  virtual void SetOnSelChange(rtl::TNotifyEvent Value) = 0;
  virtual void SetPasswordChar(rtl::Char Value) = 0;
  virtual void SetSelLength(int Value) = 0;
  virtual void SetSelStart(int Value) = 0;
  virtual void SetSelText(const String& Value) = 0;
  virtual void SetUseLeftAlignmentOnEditing(bool Value) = 0;
  virtual String GetTextHint() = 0;
  virtual void SetTextHint(const String& Value) = 0;

 protected:
  ~IcxInnerTextEdit() = default;
};

// The inner edit's text and selection before a key, to tell whether the
// key changed anything.
struct TcxCustomInnerTextEditPrevState {
  bool IsPrevTextSaved = false;
  String PrevText;
  int PrevSelLength = 0;
  int PrevSelStart = 0;
};
void SaveTextEditState(IcxInnerTextEdit* AInnerEdit, bool ASaveText, TcxCustomInnerTextEditPrevState& AState);
// True when the window is gone, the selection moved, or (text saved) the
// text differs ignoring letter case.
bool CheckTextEditState(IcxInnerTextEdit* AInnerEdit, const TcxCustomInnerTextEditPrevState& AState);

class TcxCustomInnerTextEdit;
class TcxCustomTextEdit;

// Implements the inner text edit interface over the native edit control,
// so descendants can put another control in its place.
class TcxCustomInnerTextEditHelper : public core::TcxInterfacedPersistent, public IcxInnerTextEdit {
  RTL_CLASS(TcxCustomInnerTextEditHelper, core::TcxInterfacedPersistent)

 public:
  explicit TcxCustomInnerTextEditHelper(TcxCustomInnerTextEdit* AEdit);
  TcxCustomInnerTextEdit* Edit() const { return FEdit; }

  // ---- IcxContainerInnerControl
  ui::TWinControl* GetControl() override;
  lookandfeel::TcxContainer* GetControlContainer() override;
  // ---- IcxCustomInnerEdit
  win::LRESULT CallDefWndProc(win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam) override;
  bool CanProcessClipboardMessages() override { return false; }
  Variant GetEditValue() override;
  rtl::TNotifyEvent GetOnChange() override;
  bool GetReadOnly() override;
  void LockBounds(bool ALock) override;
  void SafelySetFocus() override;
  void SetEditValue(const Variant& Value) override;
  void SetParent(ui::TWinControl* Value) override;
  void SetOnChange(rtl::TNotifyEvent Value) override;
  void SetReadOnly(bool Value) override;
  // ---- IcxInnerTextEdit
  void ClearSelection() override;
  void CopyToClipboard() override;
  TAlignment GetAlignment() override;
  bool GetAutoSelect() override;
  TEditCharCase GetCharCase() override;
  TcxEditEchoMode GetEchoMode() override;
  int GetFirstVisibleCharIndex() override;
  bool GetHideSelection() override;
  rtl::Char GetImeLastChar() override;
  TImeMode GetImeMode() override;
  String GetImeName() override;
  bool GetInternalUpdating() override;
  int GetMaxLength() override;
  bool GetMultiLine() override { return false; }
  bool GetOEMConvert() override;
  rtl::TNotifyEvent GetOnSelChange() override;
  rtl::Char GetPasswordChar() override;
  int GetSelLength() override;
  int GetSelStart() override;
  String GetSelText() override;
  bool GetUseLeftAlignmentOnEditing() override;
  void SelectAll() override;
  void SetAlignment(TAlignment Value) override;
  void SetAutoSelect(bool Value) override;
  void SetCharCase(TEditCharCase Value) override;
  void SetEchoMode(TcxEditEchoMode Value) override;
  void SetHideSelection(bool Value) override;
  void SetInternalUpdating(bool Value) override;
  void SetImeMode(TImeMode Value) override;
  void SetImeName(const String& Value) override;
  void SetMaxLength(int Value) override;
  void SetOEMConvert(bool Value) override;
  void SetOnSelChange(rtl::TNotifyEvent Value) override;
  void SetPasswordChar(rtl::Char Value) override;
  void SetSelLength(int Value) override;
  void SetSelStart(int Value) override;
  void SetSelText(const String& Value) override;
  void SetUseLeftAlignmentOnEditing(bool Value) override;
  String GetTextHint() override;
  void SetTextHint(const String& Value) override;

 private:
  friend class TcxCustomInnerTextEdit;
  TcxCustomInnerTextEdit* FEdit;
  int FSelLength = 0;
  int FSelStart = 0;
};

// The native single-line edit inside a text editor: it does the typing,
// caret and selection, and passes every key, mouse and focus event on to
// its container first.
class TcxCustomInnerTextEdit : public ui::TCustomEdit, public lookandfeel::IcxContainerInnerControl {
  RTL_CLASS(TcxCustomInnerTextEdit, ui::TCustomEdit)
  friend class TcxCustomInnerTextEditHelper;

 public:
  explicit TcxCustomInnerTextEdit(rtl::TComponent* AOwner);
  ~TcxCustomInnerTextEdit() override;

  TcxCustomInnerTextEditHelper* Helper() const { return FHelper.get(); }
  TcxCustomTextEdit* Container() const;
  // The caret's character index (full width).
  int CursorPos() { return CaretIndex(); }
  bool InternalUpdating() const { return FInternalUpdating; }
  TcxEditEchoMode EchoMode() const { return FEchoMode; }
  bool UseLeftAlignmentOnEditing() const { return FUseLeftAlignmentOnEditing; }
  bool CanFocus() override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  bool ExecuteAction(ui::TBasicAction* Action) override;
  bool UpdateAction(ui::TBasicAction* Action) override;
  // ---- IcxContainerInnerControl
  ui::TWinControl* GetControl() override { return this; }
  lookandfeel::TcxContainer* GetControlContainer() override;

 protected:
  // Margins of 0 on the left and 1 on the right.
  virtual void AdjustMargins();
  void ApplyMargins() override { AdjustMargins(); }
  void CreateParams(ui::TCreateParams& Params) override;
  void CreateWnd() override;
  void WndProc(ui::TMessage& Message) override;
  void DefaultHandler(void* Message) override;
  void PaintWindow(win::HDC DC) override;
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void KeyPress(rtl::Char& Key) override;
  void KeyUp(rtl::Word& Key, ui::TShiftState Shift) override;
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseMove(ui::TShiftState Shift, int X, int Y) override;
  void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void Click() override;
  void DblClick() override;
  void DragOver(rtl::TObject* Source, int X, int Y, ui::TDragState State, bool& Accept) override;
  void DragDrop(rtl::TObject* Source, int X, int Y) override;
  // An inner edit answering more than the text edit's questions hands out
  // its own helper, given here by its constructor.
  void SetHelper(std::unique_ptr<TcxCustomInnerTextEditHelper> AHelper) { FHelper = std::move(AHelper); }

 private:
  bool PaintUnfocused(win::HDC DC);

  TAlignment FAlignment = TAlignment::taLeftJustify;
  TcxEditEchoMode FEchoMode = TcxEditEchoMode::eemNormal;
  rtl::OwnedPtr<TcxCustomInnerTextEditHelper> FHelper;
  int FImeCharCount = 0;
  rtl::Char FImeLastChar = 0;
  bool FInternalUpdating = false;
  bool FIsCreating = false;
  int FLockBoundsCount = 0;
  rtl::Char FPasswordChar = 0;
  bool FUseLeftAlignmentOnEditing = true;
  bool FOEMConvert = false;
  TImeMode FImeMode = TImeMode::imDontCare;
  String FImeName;
  rtl::TNotifyEvent FOnSelChange;
};

// ---- the text editor control -----------------------------------------------------------------

enum class TcxEditScrollCause { escKeyboard, escMouseWheel };

// The single-line text editor: a native edit inside an editor control, with
// the text settings applied to it, lookup items with incremental search,
// selection, clipboard and undo.
class TcxCustomTextEdit : public TcxCustomEdit, public core::IcxFormatControllerListener {
  RTL_CLASS(TcxCustomTextEdit, TcxCustomEdit)
  friend class TcxCustomInnerTextEdit;
  friend class TcxCustomTextEditLookupData;

 public:
  using TcxCustomEdit::TcxCustomEdit;
  ~TcxCustomTextEdit() override;
  void BeforeDestruction() override;

  TcxCustomTextEditProperties* ActiveProperties() {
    return static_cast<TcxCustomTextEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TcxCustomTextEditProperties* Properties() const {
    return static_cast<TcxCustomTextEditProperties*>(TcxCustomEdit::Properties());
  }
  // A kind whose native window is no text edit answers its own helper.
  virtual IcxInnerTextEdit* InnerTextEdit();
  TcxCustomTextEditLookupData* LookupData() const { return FLookupData.get(); }
  IcxTextEditLookupData* ILookupData() { return FLookupData.get(); }
  TcxCustomTextEditViewInfo* ViewInfo() const {
    return static_cast<TcxCustomTextEditViewInfo*>(TcxCustomEdit::ViewInfo());
  }

  // ---- selection and text
  int SelStart();
  void SetSelStart(int Value);
  int SelLength();
  void SetSelLength(int Value);
  void SetSelection(int AStart, int ALength);
  String SelText();
  virtual void SetSelText(const String& Value);
  virtual void ClearSelection();
  void SelectAll() override;
  int CursorPos();
  String Text() { return GetText(); }
  void SetText(const String& Value) { TcxCustomEdit::SetText(Value); }
  String TextHint();
  void SetTextHint(const String& Value);
  String EditingText() { return rtl::VarToStr(InternalGetEditingValue()); }
  virtual void SetEditingText(const String& Value);
  bool FindSelection() const { return FFindSelection; }
  bool LookupItemsScrolling() const { return FLookupItemsScrolling; }
  bool BeepOnEnter() const { return FBeepOnEnter; }
  void SetBeepOnEnter(bool Value) { FBeepOnEnter = Value; }
  bool IsPopupWindowJustClosed() const { return FIsPopupWindowJustClosed; }
  bool LookupDataTextChangedLocked() const { return FLookupDataTextChangedLocked; }
  int ItemIndex() { return GetItemIndex(); }
  void SetItemIndex(int Value) { DoSetItemIndex(Value); }
  rtl::TObject* ItemObject() { return GetItemObject(); }
  // Replaces the display text as the user would (case, lookup and editing
  // rules); false when refused.
  bool SetDisplayText(const String& AText);
  // The selection with a text put in place of it, as it would end up:
  // false when the change is refused (maximum length, style, validity).
  virtual bool CanChangeSelText(const String& AValue, String& ANewText, int& ANewSelStart);
  void CopyToClipboard() override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  // Reset: the value before editing comes back.
  virtual void Undo();
  bool IsEditClass() override;
  bool WantNavigationKeys() override { return true; }
  virtual bool IsTextInputMode();
  bool SupportsSpelling() override { return IsTextInputMode(); }
  void PrepareEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditFocused) override {
    AEditValue = ADisplayValue;
  }
  Variant GetDisplayValue() override;
  void SetInternalDisplayValue(const Variant& Value) override;
  void SynchronizeDisplayValue() override;
  void PropertiesChanged(TcxCustomEditProperties* AProperties) override;
  // Read-only also where the editing style lets nothing be typed.
  void UpdateInnerEditReadOnly() override;
  void ChangeHandler(rtl::TObject* Sender) override;
  void FormatChanged() override;
  virtual int GetTextBaseLine();
  virtual bool HasTextBaseLine() { return true; }
  // Fills the edit from the lookup items (the completion step); true when
  // an item starting with the text was found.
  bool FillFromList(String& AFindText);

 protected:
  TcxCustomEditProperties* CreateProperties() override {
    return rtl::Create<TcxCustomTextEditProperties>(this);
  }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxCustomTextEditProperties::classInfo(); }
  void Initialize() override;
  TcxInnerEditClass GetInnerEditClass() override;
  void AdjustInnerEditPosition() override;
  bool InnerControlMisplaced() override { return false; }
  virtual void AdjustInnerEdit();
  virtual bool CanSelectItem(bool AFindSelection) { return AFindSelection; }
  // The lookup data a kind keeps its items' list in (made at Initialize).
  virtual std::unique_ptr<TcxCustomTextEditLookupData> CreateLookupData() {
    return std::make_unique<TcxCustomTextEditLookupData>(this);
  }
  virtual void CheckEditValue();
  virtual void CheckEditorValueBounds() {}
  virtual void DoOnNewLookupDisplayText(const String& AText);
  virtual int GetInnerEditHeight();
  virtual int GetItemIndex();
  virtual rtl::TObject* GetItemObject();
  virtual bool GetScrollLookupDataList(TcxEditScrollCause AScrollCause) { return false; }
  virtual void HandleSelectItem(rtl::TObject* Sender);
  virtual String InternalGetText() { return rtl::VarToStr(GetDisplayValue()); }
  virtual bool InternalSetText(const String& Value) { return SetDisplayText(Value); }
  virtual Variant ItemIndexToLookupKey(int AItemIndex) { return Variant(AItemIndex); }
  virtual Variant LookupKeyToEditValue(const Variant& AKey);
  virtual int LookupKeyToItemIndex(const Variant& AKey);
  virtual bool NeedResetInvalidTextWhenPropertiesChanged();
  virtual void ResetOnNewDisplayValue();
  virtual void SelChange(rtl::TObject* Sender) {}
  virtual void DoSetItemIndex(int Value);
  virtual void UndoPerformed() {}
  virtual void UpdateDisplayValue();
  void SetFindSelection(bool AValue);
  virtual bool CanContinueIncrementalSearch();
  // A wheel the base leaves steps through the lookup items (list kinds).
  bool InternalMouseWheel(ui::TShiftState Shift, int WheelDelta, const TPoint& MousePos) override;
  bool IsMouseWheelHandleNeeded(ui::TShiftState Shift, int WheelDelta, const TPoint& MousePos) override;
  virtual bool DoIsMouseWheelHandleNeeded(ui::TShiftState Shift);

  // ---- overrides of the editor control
  // The base asks for editing by the key itself (below), not for every key.
  bool CanKeyDownModifyEdit() override { return false; }
  bool CanKeyPressModifyEdit() override { return false; }
  virtual bool CanKeyDownModifyEditKey(rtl::Word Key, ui::TShiftState Shift);
  bool CanKeyPressModifyEditKey(rtl::Char Key);
  bool IsValidChar(rtl::Char AChar) override;
  void DoEditKeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void DoEditKeyPress(rtl::Char& Key) override;
  void DoExit() override;
  void DoFocusChanged() override;
  void DoSetFocusWhenActivate() override;
  void LockedInnerEditWindowProc(ui::TMessage& Message) override;
  bool InternalDoEditing() override;
  Variant InternalGetEditingValue() override { return Variant(GetText()); }
  void InternalSetDisplayValue(const Variant& Value) override;
  void InternalValidateDisplayValue(const Variant& ADisplayValue) override;
  void DoValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError) override;
  void SynchronizeEditValue() override;
  void UpdateDrawValue() override;
  void PopulateSizeProperties(TcxEditSizeProperties& AEditSizeProperties) override;
  void KeyPress(rtl::Char& Key) override;
  void WndProc(ui::TMessage& Message) override;
  void DefaultHandler(void* Message) override;
  void Loaded() override;
  void ContainerStyleChanged(rtl::TObject* Sender) override;
  void DoRefreshContainer(const TPoint& P, ui::TMouseButton AButton, ui::TShiftState AShift,
                          bool AIsMouseEvent) override;
  lookandfeel::TcxContainerInnerControlBounds GetInnerControlBounds(const TRect& AInnerControlsRegion) override;

  bool FBeepOnEnter = true;
  bool FDisableRefresh = false;
  bool FFindSelection = false;
  bool FInternalTextSetting = false;
  bool FIsDisplayValueSynchronizing = false;
  int FLastFirstVisibleCharIndex = 0;
  int FLastSelLength = 0;
  int FLastSelPosition = 0;
  bool FLookupItemsScrolling = false;
  String FText;
  bool FInnerEditPositionAdjusting = false;
  bool FIsPopupWindowJustClosed = false;
  rtl::OwnedPtr<TcxCustomTextEditLookupData> FLookupData;
  bool FLookupDataTextChangedLocked = false;
  bool FIsChangeBySpellChecker = false;

 private:
  TcxCustomInnerTextEdit* InnerTextControl() const;
  void InnerEditChanged(rtl::TObject* Sender) { ChangeHandler(Sender); }
  void InnerEditSelChanged(rtl::TObject* Sender) { SelChange(Sender); }
  bool FRegisteredAsFormatListener = false;
};

// The text editor's unit: registers the text settings as the kind
// "TextEdit" with TcxTextEdit as their control, and takes them back.
void cxTextEditUnitStart();
void cxTextEditUnitStop();

// The published single-line text editor.
class TcxTextEdit : public TcxCustomTextEdit {
  RTL_CLASS(TcxTextEdit, TcxCustomTextEdit)

 public:
  using TcxCustomTextEdit::TcxCustomTextEdit;
  TcxTextEditProperties* Properties() const {
    return static_cast<TcxTextEditProperties*>(TcxCustomTextEdit::Properties());
  }
  TcxTextEditProperties* ActiveProperties() {
    return static_cast<TcxTextEditProperties*>(TcxCustomTextEdit::ActiveProperties());
  }
  void SetProperties(TcxTextEditProperties* Value) { TcxCustomTextEdit::SetProperties(Value); }
  static void Published(rtl::PropTable<TcxTextEdit>& p);

 protected:
  TcxCustomEditProperties* CreateProperties() override { return rtl::Create<TcxTextEditProperties>(this); }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxTextEditProperties::classInfo(); }
};

}  // namespace editors
