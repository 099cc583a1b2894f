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
#include "platform/rtl/stringlist.h"
#include "platform/ui/stdctrls.h"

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
using TcxNewLookupDisplayTextEvent = std::function<void(rtl::TObject* Sender, const String& AText)>;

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

  bool CanIncrementalSearch();
  // The value as display text: by the provider's format, else as the
  // editor shows it in that focus state.
  Variant GetDefaultDisplayValue(const Variant& AEditValue, bool AEditFocused);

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
  std::unique_ptr<rtl::TStringList> FLookupItems;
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

 protected:
  TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxTextEditProperties(AOwner);
  }
};

// A repository's shared text settings.
class TcxEditRepositoryTextItem : public TcxEditRepositoryItem {
  RTL_CLASS(TcxEditRepositoryTextItem, TcxEditRepositoryItem)

 public:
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
  ui::TWinControl* GetActiveControl() override { return nullptr; }
  Variant GetCurrentKey() override { return Variant(FCurrentKey); }
  String GetDisplayText(const Variant& AKey) override;
  rtl::TNotifyEvent GetOnCurrentKeyChanged() override { return FOnCurrentKeyChanged; }
  rtl::TNotifyEvent GetOnSelectItem() override { return FOnSelectItem; }
  int GetSelectedItem() override { return -1; }
  TSize GetVisualAreaPreferredSize(int AMaxHeight, int AWidth = 0) override { return TSize{0, 0}; }
  void Go(TcxEditLookupDataGoDirection ADirection, bool ACircular) override;
  void Initialize(ui::TWinControl* AVisualControlsParent) override { TextChanged(); }
  bool IsEmpty() override { return GetItemCount() == 0; }
  bool IsMouseOverList(const TPoint& P) override { return false; }
  bool Locate(String& AText, String& ATail, bool ANext) override { return InternalLocate(AText, ATail, ANext, false); }
  void PositionVisualArea(const TRect& AClientRect) override {}
  void PropertiesChanged() override {}
  void SelectItem() override;
  void SetCurrentKey(const Variant& AKey) override;
  void SetOnCurrentKeyChanged(rtl::TNotifyEvent Value) override { FOnCurrentKeyChanged = Value; }
  void SetOnSelectItem(rtl::TNotifyEvent Value) override { FOnSelectItem = Value; }
  void SetSelectedItem(int Value) override {}
  void TextChanged() override;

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

 private:
  void CorrectCurrentKey(const String& AText, bool ASynchronizeWithText);
  String EditText();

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
  virtual void DrawText(core::TcxCanvas* ACanvas);
  // Where the text's base line lies, for aligning with other controls.
  virtual int GetTextBaseLine();
  using TcxCustomEditViewInfo::NeedShowHint;
  // A hint of the whole text when the point is over a text that is cut;
  // else the hints of buttons and the error icon.
  bool NeedShowHint(core::TcxCanvas* ACanvas, const TPoint& P, const TRect& AVisibleBounds, String& AText,
                    bool& AIsMultiLine, TRect& ATextRect, int AMaxLineCount = 0);

  bool ComboBoxStyle = false;
  TcxTextEditCustomDrawHandler CustomDrawHandler;
  bool DrawSelectionBar = false;
  unsigned DrawTextFlags = 0;
  TcxEditEditingStyle EditingStyle = TcxEditEditingStyle::esEdit;
  bool HasPopupWindow = false;
  bool IsEditClass = false;
  bool IsOwnerDrawing = false;
  int MaxLineCount = 0;
  int SelStart = 0;
  int SelLength = 0;
  TColor SelTextColor = ui::clDefault;
  TColor SelBackgroundColor = ui::clDefault;
  String Text;
  TcxTextOutData TextOutData;
  TRect TextRect{};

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
void InternalTextOut(core::TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo, const String& AText,
                     const TRect& ATextRect, unsigned AFlags, int ASelStart, int ASelLength, TColor ASelBackgroundColor,
                     TColor ASelTextColor, int AMaxLineCount = 0);

}  // namespace editors
