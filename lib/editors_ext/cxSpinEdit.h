#pragma once
// The spin editor: a masked single-line editor for one number (a 64-bit
// integer or a double) with buttons, keys, the wheel and a repeat timer that
// step it within its bounds. The time and currency editors stand on it.
#include <cstdint>
#include <memory>

#include "lib/editors/cxFilterControlUtils.h"
#include "lib/editors_ext/cxFlagEditPropertiesValues.h"
#include "lib/editors/cxMaskEdit.h"
#include "platform/rtl/owned.h"

namespace core {
class TcxTimer;
}

namespace editors_ext {

using rtl::String;
using rtl::Variant;
using ui::TPoint;
using ui::TRect;

enum class TcxSpinEditValueType { vtInt, vtFloat };
enum class TcxSpinEditButtonsPosition { sbpHorzLeftRight, sbpHorzRight, sbpVert };
// The step and, as a number, the index of its button in the Buttons collection.
enum class TcxSpinEditButton { sebBackward, sebForward, sebFastBackward, sebFastForward };
enum class TcxSpinEditPressedState { epsNone, epsDown, epsUp, epsFastDown, epsFastUp };
enum class TcxSpinBoundsCheckingKind { bckDoNotExceed, bckExtendToBound, bckCircular };

inline constexpr TcxSpinEditPressedState APressedStateMap[] = {
    TcxSpinEditPressedState::epsDown, TcxSpinEditPressedState::epsUp, TcxSpinEditPressedState::epsFastDown,
    TcxSpinEditPressedState::epsFastUp};

const rtl::EnumInfo& cxSpinEditValueTypeNames();
const rtl::EnumInfo& cxSpinEditButtonsPositionNames();

class TcxCustomSpinEditProperties;
class TcxCustomSpinEdit;

// The spin buttons' settings, owned by the properties.
class TcxSpinEditButtons : public rtl::TPersistent {
  RTL_CLASS(TcxSpinEditButtons, rtl::TPersistent)

 public:
  explicit TcxSpinEditButtons(TcxCustomSpinEditProperties* AOwner) : FOwner(AOwner) {}
  void Assign(rtl::TPersistent* Source) override;
  rtl::TPersistent* GetOwner() const override;
  static void Published(rtl::PropTable<TcxSpinEditButtons>& p);

  TcxSpinEditButtonsPosition Position() const { return FPosition; }
  void SetPosition(TcxSpinEditButtonsPosition Value);
  bool ShowFastButtons() const { return FShowFastButtons; }
  void SetShowFastButtons(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

 private:
  TcxCustomSpinEditProperties* FOwner;
  TcxSpinEditButtonsPosition FPosition = TcxSpinEditButtonsPosition::sbpVert;
  bool FShowFastButtons = false;
  bool FVisible = true;
};

// The assigned flags with one more: ValueType.
class TcxSpinEditPropertiesValues : public TcxFlagEditPropertiesValues {
  RTL_CLASS(TcxSpinEditPropertiesValues, TcxFlagEditPropertiesValues)

 public:
  using TcxFlagEditPropertiesValues::TcxFlagEditPropertiesValues;
  static void Published(rtl::PropTable<TcxSpinEditPropertiesValues>& p);
  bool ValueType() const { return Flag(); }
  void SetValueType(bool Value) { SetFlag(Value); }
};

using TcxSpinEditGetValueEvent =
    rtl::Method<void(rtl::TObject* Sender, const Variant& AText, Variant& AValue, String& AErrorText, bool& Error)>;

class TcxCustomSpinEditProperties : public editors::TcxCustomMaskEditProperties {
  RTL_CLASS(TcxCustomSpinEditProperties, editors::TcxCustomMaskEditProperties)

 public:
  explicit TcxCustomSpinEditProperties(rtl::TPersistent* AOwner);
  ~TcxCustomSpinEditProperties() override;
  void AfterConstruction() override;

  // ---- the numbers
  // -Increment, +Increment, -LargeIncrement, +LargeIncrement by the button.
  double GetIncrement(TcxSpinEditButton AButton);
  virtual bool TryTextToValue(const String& AText, Variant& AValue);
  virtual Variant CheckValueBounds(const Variant& AValue);
  virtual bool ExtendValueUpToBound() { return true; }
  virtual TcxSpinBoundsCheckingKind GetBoundsCheckingKind();
  virtual Variant InternalMaxValue();
  virtual Variant InternalMinValue();
  virtual bool IsDisplayValueNumeric() { return true; }
  virtual Variant PrepareValue(const Variant& AValue, bool AEditFocused);
  virtual bool PreserveSelection() { return false; }
  // The number fits the value type.
  bool IsValueBoundsValid(long double X);
  Variant GetMaxMinValueForCurrentValueType(bool AMinValue);
  static Variant DoubleAsValueType(TcxSpinEditValueType AValueType, double X);
  Variant VarToCurrentValueType(const Variant& AValue);
  Variant SetVariantType(const Variant& AValue);
  // Removes display-format decoration: the currency string and characters
  // of the format that are no part of a number.
  String TryExtractDisplayFormat(const String& AText);

  // ---- overrides
  editors::TcxCustomEditPropertiesValues* CreateAssignedValues() override {
    return new TcxSpinEditPropertiesValues(this);
  }
  editors::TcxCustomEditClass GetContainerClass() override;
  editors::TcxCustomEditViewInfo* CreateViewInfo() override;
  bool IsEditValueNumeric() override { return true; }
  bool IsEditValueValid(Variant& AEditValue, bool AEditFocused) override;
  bool IsDisplayValueValid(Variant& DisplayValue, bool AEditFocused) override;
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                            editors::IcxEditValidationClient* AEdit) override;
  data::TcxDataEditValueSource GetEditValueSource(bool AEditFocused) override;
  Variant DefaultFocusedDisplayValue() override;
  void DefineProperties(rtl::TFiler* Filer) override;

  // ---- values
  TcxSpinEditPropertiesValues* AssignedValues() const {
    return static_cast<TcxSpinEditPropertiesValues*>(TcxCustomMaskEditProperties::AssignedValues());
  }
  TcxSpinEditButtons* SpinButtons() const { return FSpinButtons.get(); }
  void SetSpinButtons(TcxSpinEditButtons* Value) { FSpinButtons->Assign(Value); }
  bool CanEdit() const { return FCanEdit; }
  void SetCanEdit(bool Value);
  bool Circular() const { return FCircular; }
  void SetCircular(bool Value);
  bool ExceptionOnInvalidInput() const { return FExceptionOnInvalidInput; }
  void SetExceptionOnInvalidInput(bool Value) { FExceptionOnInvalidInput = Value; }
  double Increment() const { return FIncrement; }
  void SetIncrement(double Value);
  double LargeIncrement() const { return FLargeIncrement; }
  void SetLargeIncrement(double Value);
  bool UseCtrlIncrement() const { return FUseCtrlIncrement; }
  void SetUseCtrlIncrement(bool Value) { FUseCtrlIncrement = Value; }
  TcxSpinEditValueType ValueType();
  void SetValueType(TcxSpinEditValueType Value);
  bool IsValueTypeStored() const { return AssignedValues()->ValueType(); }
  bool IsIncrementStored() const { return FIncrement != 1.0 && FIncrement != 0; }
  bool IsLargeIncrementStored() const { return FLargeIncrement != 10.0 && FLargeIncrement != 0; }
  TcxSpinEditGetValueEvent OnGetValue;

  // The published table's accessors.
  TcxSpinEditGetValueEvent GetOnGetValue() const { return OnGetValue; }
  void SetOnGetValue(TcxSpinEditGetValueEvent Value) { OnGetValue = Value; }
  TcxSpinEditPropertiesValues* AssignedValuesValue() const { return AssignedValues(); }
  void SetAssignedValuesValue(TcxSpinEditPropertiesValues* Value) { SetAssignedValues(Value); }
  TcxSpinEditValueType ValueTypeValue() const { return const_cast<TcxCustomSpinEditProperties*>(this)->ValueType(); }

 protected:
  friend class TcxCustomSpinEdit;
  void DoAssign(editors::TcxCustomEditProperties* AProperties) override;
  void DoChanged() override;
  editors::TcxCustomEditViewData* NewViewData(editors::TcxCustomEditStyle* AStyle, bool AIsInplace) override;
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxCustomSpinEditProperties(AOwner);
  }
  // Text to number by the value type alone; Null when it does not convert.
  virtual Variant InternalTryTextToValue(const String& AText);

 private:
  // The defaults provider's float answer when ValueType is not assigned.
  TcxSpinEditValueType DefaultValueType();
  bool ZeroIncrementStored(bool ALarge, rtl::TFiler* Filer);

  rtl::OwnedPtr<TcxSpinEditButtons> FSpinButtons;
  bool FCanEdit = true;
  bool FCircular = false;
  bool FExceptionOnInvalidInput = false;
  double FIncrement = 1.0;
  double FLargeIncrement = 10.0;
  bool FUseCtrlIncrement = false;
  TcxSpinEditValueType FValueType = TcxSpinEditValueType::vtInt;
};

class TcxSpinEditProperties : public TcxCustomSpinEditProperties {
  RTL_CLASS(TcxSpinEditProperties, TcxCustomSpinEditProperties)

 public:
  using TcxCustomSpinEditProperties::TcxCustomSpinEditProperties;
  static void Published(rtl::PropTable<TcxSpinEditProperties>& p);

 protected:
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxSpinEditProperties(AOwner);
  }
};

// ---- flat button borders --------------------------------------------------------------------------

// Where a spin button sits among the text and its neighbours; each names the
// sides of the button's flat borders.
enum class TcxSpinEditButtonBorderPosition {
  bbpLeftEdge,     // alone at the editor's left edge, the text to its right
  bbpRightEdge,    // alone at the editor's right edge, the text to its left
  bbpFirst,        // first of a row: the text (or a button) left, a button right
  bbpMiddle,       // a button on either side, or a button left and the text right
  bbpLast,         // last of a row, a button to its left
  bbpUpper,        // the upper of a stacked pair beside the text
  bbpLower,        // the lower of a stacked pair beside the text
  bbpMiddleUpper,  // the upper of a stacked pair between two buttons
  bbpMiddleLower   // the lower of a stacked pair between two buttons
};

struct TcxSpinEditButtonBorderSides {
  // Hot-flat: Outer in the button shadow, Shared in the button brush (the
  // neighbour's outer line already parts them, so the line is not doubled).
  core::TcxBorders Outer;
  core::TcxBorders Shared;
  // Ultra-flat: the sides toward the text or a neighbouring button.
  core::TcxBorders Facing;
};

// The border position of button AButtonIndex (0 backward .. 3 fast forward).
TcxSpinEditButtonBorderPosition cxSpinEditButtonBorderPosition(TcxSpinEditButtonsPosition APosition,
                                                               bool AShowFastButtons, int AButtonIndex);
TcxSpinEditButtonBorderSides cxSpinEditButtonBorderSides(TcxSpinEditButtonBorderPosition ABorderPosition);
// Hot-flat colours of a button in AState; ABrushAssigned when the button
// takes an assigned brush (a transparent button shows the editor's colour).
void cxSpinEditHotFlatColors(editors::TcxEditButtonState AState, bool ABrushAssigned, ui::TColor& ABrushColor,
                             ui::TColor& AArrowColor);

// ---- window-less parts -------------------------------------------------------------------------

class TcxSpinEditViewInfo : public editors::TcxCustomTextEditViewInfo {
 public:
  using editors::TcxCustomTextEditViewInfo::TcxCustomTextEditViewInfo;
  void Assign(lookandfeel::TcxContainerViewInfo* Source) override;
  void Offset(int DX, int DY) override;

  int ArrowSize = 0;
  TcxSpinEditButtonsPosition ButtonsPosition = TcxSpinEditButtonsPosition::sbpVert;
  bool ShowFastButtons = false;
  // The native delimiter line between the buttons; none when both points are equal.
  TPoint DelimiterLine[2]{};
  bool HasDelimiterLine() const {
    return DelimiterLine[0].x != DelimiterLine[1].x || DelimiterLine[0].y != DelimiterLine[1].y;
  }

 protected:
  void InternalPaint(core::TcxCanvas* ACanvas) override;
  void DrawButtonContent(core::TcxCanvas* ACanvas, editors::TcxEditButtonViewInfo* AButton, const TRect& AContentRect,
                         ui::TColor APenColor, ui::TColor ABrushColor, bool ANeedOffsetContent) override;
  void DrawHotFlatButtonBorder(core::TcxCanvas* ACanvas, editors::TcxEditButtonViewInfo* AButton, TRect& R,
                               ui::TColor& APenColor, ui::TColor& ABrushColor) override;
  void DrawUltraFlatButtonBorder(core::TcxCanvas* ACanvas, editors::TcxEditButtonViewInfo* AButton, bool AIsOffice11,
                                 TRect& R, TRect& AContentRect, ui::TColor& APenColor,
                                 ui::TColor& ABrushColor) override;
  // A native spin part takes no room and carries its own arrow.
  void DrawNativeButtonBorder(core::TcxCanvas* ACanvas, editors::TcxEditButtonViewInfo* AButton, TRect& R,
                              TRect& AContentRect) override;
  void DrawNativeButtonBackground(core::TcxCanvas* ACanvas, editors::TcxEditButtonViewInfo* AButton,
                                  const TRect& R) override;
};

class TcxSpinEditViewData : public editors::TcxCustomTextEditViewData {
  RTL_CLASS(TcxSpinEditViewData, editors::TcxCustomTextEditViewData)

 public:
  using editors::TcxCustomTextEditViewData::TcxCustomTextEditViewData;
  TcxCustomSpinEditProperties* Properties() const {
    return static_cast<TcxCustomSpinEditProperties*>(editors::TcxCustomEditViewData::Properties());
  }
  bool CanPressButton(editors::TcxCustomEditViewInfo* AViewInfo, int AButtonVisibleIndex) override;
  bool IsButtonPressed(editors::TcxCustomEditViewInfo* AViewInfo, int AButtonVisibleIndex) override;
  bool IgnoreButtonWhileStretching(int AButtonVisibleIndex) override;
  bool IsButtonLeftAligned(editors::TcxCustomEditButton* AButton) override;

  // The keyboard press the buttons show (the edit's, copied when made).
  TcxSpinEditPressedState PressedState = TcxSpinEditPressedState::epsNone;

 protected:
  void DoCalculateButtonViewInfos(core::TcxCanvas* ACanvas, editors::TcxCustomEditViewInfo* AViewInfo,
                                  TRect& AButtonsRect) override;
  void CalculateButtonNativeInfo(editors::TcxEditButtonViewInfo* AButtonViewInfo) override;

 private:
  // The native spin parts are drawn by the theme engine.
  bool IsSpinThemed();
  TcxSpinEditButtonsPosition FPosition = TcxSpinEditButtonsPosition::sbpVert;
};

// ---- the control -------------------------------------------------------------------------------

class TcxCustomSpinEdit : public editors::TcxCustomMaskEdit {
  RTL_CLASS(TcxCustomSpinEdit, editors::TcxCustomMaskEdit)

 public:
  using editors::TcxCustomMaskEdit::TcxCustomMaskEdit;
  ~TcxCustomSpinEdit() override;

  TcxCustomSpinEditProperties* ActiveProperties() {
    return static_cast<TcxCustomSpinEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TcxCustomSpinEditProperties* Properties() const {
    return static_cast<TcxCustomSpinEditProperties*>(TcxCustomEdit::Properties());
  }

  Variant Value() { return GetValue(); }
  void SetValue(const Variant& AValue) { DoSetValue(AValue); }
  bool IsValueStored() { return !rtl::VarIsNumeric(GetValue()) || GetValue() != Variant(0); }

  // One step; true when the text shown changed.
  virtual bool Increment(TcxSpinEditButton AButton);
  virtual bool GetNewValue(TcxSpinEditButton AButton, Variant& AValue);
  virtual bool InternalIncrement(Variant& AValue, double AIncrement);
  virtual double GetIncrement(TcxSpinEditButton AButton);
  virtual Variant GetValue();
  virtual String IncrementValueToStr(const Variant& AValue);
  virtual void DoSetValue(const Variant& AValue);

  TcxSpinEditPressedState PressedState() const { return FPressedState; }
  bool IsTracking() const { return FTimer != nullptr; }
  const Variant& InternalValue() const { return FInternalValue; }
  bool IsCustomText() const { return FIsCustomText; }

  void CutToClipboard() override;
  void PasteFromClipboard() override;
  void ClearSelection() override;
  void PrepareEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditFocused) override;
  void SynchronizeDisplayValue() override;
  void PropertiesChanged(editors::TcxCustomEditProperties* AProperties) override;
  void ChangeHandler(rtl::TObject* Sender) override;

 protected:
  editors::TcxCustomEditProperties* CreateProperties() override {
    return rtl::Create<TcxCustomSpinEditProperties>(this);
  }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxCustomSpinEditProperties::classInfo(); }
  void Initialize() override;
  void InitializeViewData(editors::TcxCustomEditViewData* AViewData) override;
  lookandfeel::TcxContainerStyleValues InternalGetNotPublishedStyleValues() override;
  void DoButtonDown(int AButtonVisibleIndex) override;
  void DoEditKeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void DoEditKeyPress(rtl::Char& Key) override;
  void DoEditKeyUp(rtl::Word& Key, ui::TShiftState Shift) override;
  Variant InternalGetEditingValue() override { return GetValue(); }
  void InternalStoreEditValue(const Variant& Value) override;
  bool IsValidChar(rtl::Char AChar) override;
  void CheckEditorValueBounds() override;
  void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  bool DoMouseWheelDown(ui::TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(ui::TShiftState Shift, TPoint MousePos) override;
  void FocusChanged() override;
  void CalculateViewInfo(const TPoint& P, bool AIsMouseEvent) override;
  void DoRefreshContainer(const TPoint& P, ui::TMouseButton AButton, ui::TShiftState AShift,
                          bool AIsMouseEvent) override;

  // Typed text to edit value; false when the text was invalid.
  bool InternalPrepareEditValue(const String& ADisplayValue, bool AValidate, Variant& AEditValue,
                                String& AErrorText);
  void SetInternalValue(const Variant& AValue);
  void SetPressedState(TcxSpinEditPressedState AValue);
  void StopTracking();

 private:
  friend class TcxCustomSpinEditProperties;
  void HandleTimer(rtl::TObject* Sender);
  bool IsSpinKey(rtl::Word Key, ui::TShiftState Shift);

  Variant FInternalValue;
  bool FIsCustomText = false;
  bool FIsCustomTextAction = false;
  bool FPressRefresh = false;
  TcxSpinEditPressedState FPressedState = TcxSpinEditPressedState::epsNone;
  rtl::OwnedPtr<core::TcxTimer> FTimer;
};

class TcxSpinEdit : public TcxCustomSpinEdit {
  RTL_CLASS(TcxSpinEdit, TcxCustomSpinEdit)

 public:
  using TcxCustomSpinEdit::TcxCustomSpinEdit;
  TcxSpinEditProperties* Properties() const {
    return static_cast<TcxSpinEditProperties*>(TcxCustomEdit::Properties());
  }
  TcxSpinEditProperties* ActiveProperties() {
    return static_cast<TcxSpinEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  void SetProperties(TcxSpinEditProperties* Value) { TcxCustomEdit::SetProperties(Value); }
  static void Published(rtl::PropTable<TcxSpinEdit>& p);

 protected:
  editors::TcxCustomEditProperties* CreateProperties() override { return rtl::Create<TcxSpinEditProperties>(this); }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxSpinEditProperties::classInfo(); }
};

// The editor of filter rows and the filter builder for spin columns.
class TcxFilterSpinEditHelper : public editors::TcxFilterMaskEditHelper {
  RTL_CLASS(TcxFilterSpinEditHelper, editors::TcxFilterMaskEditHelper)

 public:
  static const TcxFilterSpinEditHelper* Instance();
  editors::TcxCustomEditClass GetFilterEditClass() const override;
  editors::TcxFilterControlOperators GetSupportedFilterOperators(editors::TcxCustomEditProperties* AProperties,
                                                                 data::TcxValueTypeClass AValueTypeClass,
                                                                 bool AExtendedSet = false) const override;
  void InitializeProperties(editors::TcxCustomEditProperties* AProperties,
                            editors::TcxCustomEditProperties* AEditProperties, bool AHasButtons) const override;
};

class TcxEditRepositorySpinItem : public editors::TcxEditRepositoryItem {
  RTL_CLASS(TcxEditRepositorySpinItem, editors::TcxEditRepositoryItem)

 public:
  static void Published(rtl::PropTable<TcxEditRepositorySpinItem>& p) {
    p.Object("Properties", &TcxEditRepositorySpinItem::Properties, &TcxEditRepositorySpinItem::SetProperties);
  }
  using editors::TcxEditRepositoryItem::TcxEditRepositoryItem;
  TcxSpinEditProperties* Properties() const {
    return static_cast<TcxSpinEditProperties*>(editors::TcxEditRepositoryItem::Properties());
  }
  void SetProperties(TcxSpinEditProperties* Value) { editors::TcxEditRepositoryItem::SetProperties(Value); }

 protected:
  editors::TcxCustomEditProperties* CreateEditProperties() override {
    return rtl::Create<TcxSpinEditProperties>(this);
  }
};

void cxSpinEditUnitStart();
void cxSpinEditUnitStop();

}  // namespace editors_ext
