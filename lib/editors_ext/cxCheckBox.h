#pragma once
// Check states and the check box editor. What every check-like control
// shares: the states of a list of checkable items as one value and back (five
// formats), one check mark drawn for a state and a mouse state (a glyph
// strip, a look-and-feel painter, or the classic frame), and the caption
// items those formats read. Then the check box editor in its four parts
// (properties, control, view data, view info) with its filter helper and
// repository item.
#include <array>
#include <memory>
#include <vector>

#include "lib/core/cxClasses.h"
#include "lib/editors/cxFilterControlUtils.h"
#include "lib/editors/cxCustomEdit.h"
#include "lib/editors/cxEdit.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "lib/lookandfeel/dxFading.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/variant.h"
#include "platform/ui/bitmap.h"
#include "platform/rtl/owned.h"

namespace editors_ext {

using editors::TcxEditBorderStyle;
using lookandfeel::TcxCheckBoxState;
using rtl::String;
using rtl::Variant;
using ui::TAlignment;
using ui::TColor;
using ui::TRect;
using ui::TSize;

// ---- check states ---------------------------------------------------------------------------
// The mouse state of a check mark.
using lookandfeel::TcxEditCheckState;
// One state per item, in item order.
using TcxCheckStates = std::vector<TcxCheckBoxState>;
enum class TcxCheckStatesValueFormat { cvfCaptions, cvfIndices, cvfInteger, cvfStatesString, cvfCustom };
using TcxCheckStatesValueFormatEx = TcxCheckStatesValueFormat;
// How a grayed state is shown.
enum class TcxCheckBoxNullValueShowingStyle { nssUnchecked, nssInactive, nssGrayedChecked };

// The captions the value formats read.
class IcxCheckItems {
 public:
  virtual String GetCaption(int Index) = 0;
  virtual int GetCount() = 0;

 protected:
  ~IcxCheckItems() = default;
};

// Encodes the states as a value of the format; cvfCustom gives Null.
Variant CalculateCheckStatesValue(const TcxCheckStates& ACheckStates, IcxCheckItems* AItems,
                                  TcxCheckStatesValueFormatEx AValueFormat);
// Sizes ACheckStates to the item count and decodes AValue into it. A value
// that does not decode (and cvfCustom) leaves every item unchecked and gives
// False; never raises.
bool CalculateCheckStates(const Variant& AValue, IcxCheckItems* AItems, TcxCheckStatesValueFormatEx AValueFormat,
                          TcxCheckStates& ACheckStates);

// ---- the check glyph ---------------------------------------------------------------------
lookandfeel::TcxButtonState CheckStateToButtonState(TcxEditCheckState ACheckState);
// The image of a strip of AGlyphCount images: unchecked, checked, grayed,
// then the pressed ones.
int GetEditCheckGlyphIndex(TcxCheckBoxState AState, TcxEditCheckState ACheckState, bool ASupportGrayed,
                           int AGlyphCount);
TSize GetEditCheckSize(core::TcxCanvas* ACanvas, bool ANativeStyle, ui::TBitmap* AGlyph, int AGlyphCount,
                       lookandfeel::TcxCustomLookAndFeelPainter* APainter);
// The frame drawn around a classic mark of that border style.
int GetEditCheckBorderOffset(lookandfeel::TcxContainerBorderStyle ACheckBorderStyle, bool ANativeStyle, bool AHasGlyph,
                             lookandfeel::TcxCustomLookAndFeelPainter* APainter);
int GetEditCheckBorderOffset(TcxEditBorderStyle ACheckBorderStyle, bool ANativeStyle, bool AHasGlyph,
                             lookandfeel::TcxCustomLookAndFeelPainter* APainter);
int GetEditCheckBorderOffset(lookandfeel::TcxLookAndFeelKind ALookAndFeelKind, bool ANativeStyle, bool AHasGlyph,
                             lookandfeel::TcxCustomLookAndFeelPainter* APainter);
// One check mark in ACheckRect: by the glyph strip when it is valid, else by
// the painter when one is given, else themed (ANativeStyle) or classic.
void DrawEditCheck(core::TcxCanvas* ACanvas, const TRect& ACheckRect, TcxCheckBoxState AState,
                   TcxEditCheckState ACheckState, ui::TBitmap* AGlyph, int AGlyphCount,
                   TcxEditBorderStyle ABorderStyle, bool ANativeStyle, TColor ABorderColor, TColor ABackgroundColor,
                   bool ADrawBackground, bool AIsDesigning, bool AFocused, bool ASupportGrayed,
                   lookandfeel::TcxCustomLookAndFeelPainter* APainter,
                   TcxCheckBoxNullValueShowingStyle AGrayedShowingStyle =
                       TcxCheckBoxNullValueShowingStyle::nssGrayedChecked);
class TcxCustomCheckBoxViewInfo;
void DrawEditCheck(core::TcxCanvas* ACanvas, const TRect& ACheckRect, TcxEditCheckState ACheckState,
                   TcxCustomCheckBoxViewInfo* AViewInfo);

// ---- caption items ------------------------------------------------------------------------
class TcxCaptionItem : public rtl::TCollectionItem {
  RTL_CLASS(TcxCaptionItem, rtl::TCollectionItem)

 public:
  explicit TcxCaptionItem(rtl::TCollection* ACollection) : rtl::TCollectionItem(ACollection) {}
  void Assign(rtl::TPersistent* Source) override;
  static void Published(rtl::PropTable<TcxCaptionItem>& p);

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }
  bool IsTagStored() const { return FTag != 0; }

 private:
  String FCaption;
  int FTag = 0;
};

// Sorted, it compares captions ignoring case by the locale.
class TcxCaptionItems : public core::TcxOwnedInterfacedCollection, public IcxCheckItems {
  RTL_CLASS(TcxCaptionItems, core::TcxOwnedInterfacedCollection)

 public:
  TcxCaptionItems(rtl::TPersistent* AOwner, rtl::ClassRef<rtl::TCollectionItem> AItemClass =
                                                rtl::ClassRef<rtl::TCollectionItem>::of<TcxCaptionItem>())
      : core::TcxOwnedInterfacedCollection(AOwner, AItemClass) {}
  TcxCaptionItem* Items(int Index) const { return static_cast<TcxCaptionItem*>(rtl::TCollection::Items(Index)); }
  TcxCaptionItem* Add() { return static_cast<TcxCaptionItem*>(rtl::TCollection::Add()); }
  String GetCaption(int Index) override { return Items(Index)->Caption(); }
  int GetCount() override { return Count(); }

 protected:
  int DoCompareItems(rtl::TCollectionItem* AItem1, rtl::TCollectionItem* AItem2) override;
};

// ---- the check box editor -------------------------------------------------------------------
class TcxCustomCheckBox;

class TcxCustomCheckBoxProperties : public editors::TcxCustomEditProperties {
  RTL_CLASS(TcxCustomCheckBoxProperties, editors::TcxCustomEditProperties)

 public:
  explicit TcxCustomCheckBoxProperties(rtl::TPersistent* AOwner);
  ~TcxCustomCheckBoxProperties() override;

  TcxCheckBoxState GetState(const Variant& AEditValue);
  // True when the value equals none of the three state values (type-exact).
  bool CheckValue(const Variant& AValue);
  String GetDisplayCheckState(TcxCheckBoxState AState) const;
  void SetDisplayCheckState(TcxCheckBoxState AState, const String& Value);
  bool IsDisplayCheckStateAssigned(TcxCheckBoxState AState) const { return FIsDisplayCheckStateAssigned[int(AState)]; }
  // Stores all three only when they differ pairwise and checked and
  // unchecked are not Null.
  void SetStateValues(const Variant& AValueChecked, const Variant& AValueGrayed, const Variant& AValueUnchecked);
  virtual bool IsEmbeddedEdit() { return false; }
  ui::TBitmap* InternalGetGlyph();
  // The legacy caption a form stream carried, waiting for the control.
  bool IsCaptionAssigned() const { return FIsCaptionAssigned; }
  String TakeCaption() {
    FIsCaptionAssigned = false;
    return FCaption;
  }

  // ---- the kind's answers
  bool CanCompareEditValue() override { return true; }
  bool CanValidate() override { return true; }
  bool HasDisplayValue() override { return true; }
  bool IsResetEditClass() override { return true; }
  bool IsActivationKey(rtl::Char AKey) override { return AKey == u' '; }
  bool CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2) override;
  String GetDisplayText(const Variant& AEditValue, bool AFullText = false, bool AIsInplace = true) override;
  editors::TcxEditSpecialFeatures GetSpecialFeatures() override;
  editors::TcxEditSupportedOperations GetSupportedOperations() override;
  bool IsEditValueValid(Variant& AEditValue, bool AEditFocused) override;
  void PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  editors::TcxCustomEditClass GetContainerClass() override;
  lookandfeel::TcxContainerStyle* CreateStyle(rtl::TPersistent* AOwner, bool ADirectAccessMode) override;
  editors::TcxCustomEditViewInfo* CreateViewInfo() override;

  // ---- values
  TAlignment Alignment() { return BaseGetAlignment()->Horz(); }
  void SetAlignment(TAlignment Value) { BaseGetAlignment()->SetHorz(Value); }
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
  String DisplayChecked() const { return GetDisplayCheckState(TcxCheckBoxState::cbsChecked); }
  void SetDisplayChecked(const String& Value) { SetDisplayCheckState(TcxCheckBoxState::cbsChecked, Value); }
  String DisplayGrayed() const { return GetDisplayCheckState(TcxCheckBoxState::cbsGrayed); }
  void SetDisplayGrayed(const String& Value) { SetDisplayCheckState(TcxCheckBoxState::cbsGrayed, Value); }
  String DisplayUnchecked() const { return GetDisplayCheckState(TcxCheckBoxState::cbsUnchecked); }
  void SetDisplayUnchecked(const String& Value) { SetDisplayCheckState(TcxCheckBoxState::cbsUnchecked, Value); }
  bool FullFocusRect() const { return FFullFocusRect; }
  void SetFullFocusRect(bool Value);
  ui::TBitmap* Glyph() { return InternalGetGlyph(); }
  ui::TBitmap* GlyphOrNull() const { return FGlyph.get(); }
  void SetGlyph(ui::TBitmap* Value);
  int GlyphCount() const { return FGlyphCount; }
  void SetGlyphCount(int Value);
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool Value);
  TcxCheckBoxNullValueShowingStyle NullStyle() const { return FNullStyle; }
  void SetNullStyle(TcxCheckBoxNullValueShowingStyle Value);
  bool ShowEndEllipsis() const { return FShowEndEllipsis; }
  void SetShowEndEllipsis(bool Value);
  bool UseAlignmentWhenInplace() const { return FUseAlignmentWhenInplace; }
  void SetUseAlignmentWhenInplace(bool Value);
  const Variant& ValueChecked() const { return FValueChecked; }
  void SetValueChecked(const Variant& Value);
  const Variant& ValueGrayed() const { return FValueGrayed; }
  void SetValueGrayed(const Variant& Value);
  const Variant& ValueUnchecked() const { return FValueUnchecked; }
  void SetValueUnchecked(const Variant& Value);
  bool IsDisplayCheckedStored() const { return IsDisplayCheckStateAssigned(TcxCheckBoxState::cbsChecked); }
  bool IsDisplayGrayedStored() const { return IsDisplayCheckStateAssigned(TcxCheckBoxState::cbsGrayed); }
  bool IsDisplayUncheckedStored() const { return IsDisplayCheckStateAssigned(TcxCheckBoxState::cbsUnchecked); }
  bool IsValueCheckedStored() const;
  bool IsValueGrayedStored() const { return !rtl::VarIsNull(FValueGrayed); }
  bool IsValueUncheckedStored() const;

 protected:
  void DefineProperties(rtl::TFiler* Filer) override;
  void DoAssign(editors::TcxCustomEditProperties* AProperties) override;
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxCustomCheckBoxProperties(AOwner);
  }
  editors::TcxCustomEditViewData* NewViewData(editors::TcxCustomEditStyle* AStyle, bool AIsInplace) override;

 private:
  bool isLoading() const;
  void glyphChanged(rtl::TObject* Sender) { Changed(); }
  void readCaption(rtl::TReader* Reader);

  bool FAllowGrayed = false;
  String FCaption;
  std::array<String, 3> FDisplayCheckState;
  std::array<bool, 3> FIsDisplayCheckStateAssigned{};
  bool FFullFocusRect = false;
  rtl::OwnedPtr<ui::TBitmap> FGlyph;
  int FGlyphCount = 6;
  bool FIsCaptionAssigned = false;
  bool FMultiLine = false;
  TcxCheckBoxNullValueShowingStyle FNullStyle = TcxCheckBoxNullValueShowingStyle::nssGrayedChecked;
  bool FShowEndEllipsis = false;
  bool FUseAlignmentWhenInplace = false;
  Variant FValueChecked = Variant(true);
  Variant FValueGrayed = rtl::Null();
  Variant FValueUnchecked = Variant(false);
};

class TcxCheckBoxProperties : public TcxCustomCheckBoxProperties {
  RTL_CLASS(TcxCheckBoxProperties, TcxCustomCheckBoxProperties)

 public:
  using TcxCustomCheckBoxProperties::TcxCustomCheckBoxProperties;
  static void Published(rtl::PropTable<TcxCheckBoxProperties>& p);

 protected:
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxCheckBoxProperties(AOwner);
  }
};

// Reports no border.
class TcxCheckBoxStyle : public editors::TcxEditStyle {
  RTL_CLASS(TcxCheckBoxStyle, editors::TcxEditStyle)

 public:
  using editors::TcxEditStyle::TcxEditStyle;
  bool HasBorder() override { return false; }
};

// Fades the mark between its normal and hot looks as the mouse comes and
// goes (a themed or skinned editor control only).
class TcxCheckBoxFadingHelper : public lookandfeel::TdxFadingObjectHelper {
  RTL_CLASS(TcxCheckBoxFadingHelper, lookandfeel::TdxFadingObjectHelper)

 public:
  explicit TcxCheckBoxFadingHelper(TcxCustomCheckBoxViewInfo* AViewInfo) : FViewInfo(AViewInfo) {}
  bool CanFade() override;
  void DrawFadeImage() override;
  // The mark in its normal look (fade-out picture) and its hot one (fade-in
  // picture), each the size of the mark; the caller owns them.
  void GetFadingImages(ui::TBitmap*& AFadeOutImage, ui::TBitmap*& AFadeInImage) override;
  void CheckBoxStateChanged(TcxEditCheckState APrevState, TcxEditCheckState AState);

 private:
  TcxCustomCheckBoxViewInfo* FViewInfo;
};

class TcxCustomCheckBoxViewInfo : public editors::TcxCustomTextEditViewInfo {
 public:
  using editors::TcxCustomTextEditViewInfo::TcxCustomTextEditViewInfo;
  ~TcxCustomCheckBoxViewInfo() override;
  // The mark's area keeps its own ground: no plain fill to share.
  ui::TColor PlainBackgroundColor() override { return ui::clNone; }
  virtual TcxCheckBoxFadingHelper* CreateFadingHelper() { return new TcxCheckBoxFadingHelper(this); }
  // Made for the view info of an editor control.
  TcxCheckBoxFadingHelper* FadingHelper() const { return FFadingHelper.get(); }
  TcxCheckBoxFadingHelper* NeedFadingHelper();
  void Assign(lookandfeel::TcxContainerViewInfo* Source) override;
  gdi::HRGN GetUpdateRegion() override;
  void Offset(int DX, int DY) override;
  bool IsHotTrack() override { return true; }
  bool IsHotTrack(const ui::TPoint&) override { return true; }
  void Repaint(ui::TWinControl* AControl, const TRect& AInnerEditRect,
               editors::TcxCustomEditViewInfo* ALastViewInfo = nullptr) override;

  TAlignment Alignment = TAlignment::taLeftJustify;
  TcxEditBorderStyle CheckBorderStyle = TcxEditBorderStyle::ebsNone;
  int CheckBorderOffset = 0;
  ui::TBitmap* CheckBoxGlyph = nullptr;
  int CheckBoxGlyphCount = 0;
  TcxEditCheckState CheckBoxLastState = TcxEditCheckState::ecsNormal;
  TcxEditCheckState CheckBoxState = TcxEditCheckState::ecsNormal;
  TRect CheckBoxRect{};
  TSize CheckBoxSize{};
  TRect FocusRect{};
  bool HasGlyph = false;
  bool IsTextColorAssigned = false;
  TcxCheckBoxNullValueShowingStyle NullValueShowingStyle = TcxCheckBoxNullValueShowingStyle::nssGrayedChecked;
  TcxCheckBoxState State = TcxCheckBoxState::cbsUnchecked;

 protected:
  void InternalPaint(core::TcxCanvas* ACanvas) override;

 private:
  rtl::OwnedPtr<TcxCheckBoxFadingHelper> FFadingHelper;
};

class TcxCustomCheckBoxViewData : public editors::TcxCustomEditViewData {
  RTL_CLASS(TcxCustomCheckBoxViewData, editors::TcxCustomEditViewData)

 public:
  using editors::TcxCustomEditViewData::TcxCustomEditViewData;
  void Calculate(core::TcxCanvas* ACanvas, const TRect& ABounds, const ui::TPoint& P,
                 lookandfeel::TcxMouseButton AButton, ui::TShiftState AShift, editors::TcxCustomEditViewInfo* AViewInfo,
                 bool AIsMouseEvent) override;
  void EditValueToDrawValue(const Variant& AEditValue, editors::TcxCustomEditViewInfo* AViewInfo) override;
  // The editor has no frame of its own: its style's border style frames
  // the mark.
  TcxEditBorderStyle GetBorderStyle() override { return TcxEditBorderStyle::ebsNone; }
  TRect GetBorderExtent() override {
    return IsInplace() ? editors::TcxCustomEditViewData::GetBorderExtent() : TRect{};
  }
  // The caption's text flags; vertically centred only for drawing.
  int GetCaptionDrawFlags(bool AForDrawing);
  TcxCustomCheckBoxProperties* Properties() const {
    return static_cast<TcxCustomCheckBoxProperties*>(editors::TcxCustomEditViewData::Properties());
  }

  virtual int GetTextGap() { return 3; }
  virtual void CalculateCheckBoxRect(TcxCustomCheckBoxViewInfo* AViewInfo);
  virtual TcxEditCheckState CalculateCheckBoxState(TcxCustomCheckBoxViewInfo* AViewInfo, const ui::TPoint& P,
                                                   lookandfeel::TcxMouseButton AButton, ui::TShiftState AShift);
  virtual void CalculateTextRect(TcxCustomCheckBoxViewInfo* AViewInfo);
  virtual int GetContentOffset() { return IsInplace() ? 1 : 2; }

 protected:
  TSize InternalGetEditConstantPartSize(core::TcxCanvas* ACanvas, bool AIsInplace,
                                        const editors::TcxEditSizeProperties& AEditSizeProperties,
                                        TSize& AMinContentSize, editors::TcxCustomEditViewInfo* AViewInfo) override;
  TSize InternalGetEditContentSize(core::TcxCanvas* ACanvas, const Variant& AEditValue,
                                   const editors::TcxEditSizeProperties& AEditSizeProperties) override;

 private:
  void calculateFocusRect(core::TcxCanvas* ACanvas, TcxCustomCheckBoxViewInfo* AViewInfo);
  String captionText();
};

class TcxCustomCheckBox : public editors::TcxCustomEdit {
  RTL_CLASS(TcxCustomCheckBox, editors::TcxCustomEdit)

 public:
  explicit TcxCustomCheckBox(rtl::TComponent* AOwner, bool AIsInplace = false);
  TcxCustomCheckBoxProperties* ActiveProperties() {
    return static_cast<TcxCustomCheckBoxProperties*>(editors::TcxCustomEdit::ActiveProperties());
  }
  TcxCustomCheckBoxProperties* Properties() const {
    return static_cast<TcxCustomCheckBoxProperties*>(editors::TcxCustomEdit::Properties());
  }
  TcxCustomCheckBoxViewInfo* ViewInfo() const {
    return static_cast<TcxCustomCheckBoxViewInfo*>(editors::TcxCustomEdit::ViewInfo());
  }

  TcxCheckBoxState State();
  void SetState(TcxCheckBoxState Value);
  bool Checked() { return State() == TcxCheckBoxState::cbsChecked; }
  bool GetChecked() { return Checked(); }
  void SetChecked(bool Value) { SetState(Value ? TcxCheckBoxState::cbsChecked : TcxCheckBoxState::cbsUnchecked); }
  void Clear() { SetState(TcxCheckBoxState::cbsUnchecked); }
  virtual void Toggle();
  void PrepareEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditFocused) override;
  Variant GetDisplayValue() override { return Variant(int(State())); }
  void SetInternalDisplayValue(const Variant& Value) override;
  void PropertiesChanged(editors::TcxCustomEditProperties* AProperties) override;
  bool IsCheckPressed() const { return FIsCheckPressed; }
  // The state is stored unless an action gives it.
  bool IsStateStored();
  // Toggles as an accelerator of the caption does.
  void AcceleratorClick() { Toggle(); }
  // While the space key's release lays the box out again: that release
  // toggles by itself and is no mouse release over the mark.
  bool IsKeyReleasing() const { return FKeyReleasing; }

 protected:
  void Initialize() override;
  editors::TcxCustomEditProperties* CreateProperties() override {
    return rtl::Create<TcxCheckBoxProperties>(this);
  }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxCheckBoxProperties::classInfo(); }
  lookandfeel::TcxContainerStyleClass GetStyleClass() override;
  void InternalSetEditValue(const Variant& Value, bool AValidateEditValue) override;
  void CalculateViewInfo(const ui::TPoint& P, bool AIsMouseEvent) override;
  void DoRefreshContainer(const ui::TPoint& P, ui::TMouseButton AButton, ui::TShiftState AShift,
                          bool AIsMouseEvent) override;
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseMove(ui::TShiftState Shift, int X, int Y) override;
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void KeyPress(rtl::Char& Key) override;
  void KeyUp(rtl::Word& Key, ui::TShiftState Shift) override;
  void DoExit() override;
  void Loaded() override;
  void WndProc(ui::TMessage& Message) override;
  bool IsClickEnabledDuringLoading() override { return false; }
  std::unique_ptr<ui::TControlActionLink> CreateActionLink() override;
  void ActionChange(rtl::TObject* Sender, bool CheckDefaults) override;
  // The size follows the caption: its width unless the mark is centred,
  // its height too when the caption wraps.
  bool CanAutoWidth() override;
  bool CanAutoHeight() override;

 private:
  bool FIsCheckPressed = false;
  bool FKeyReleasing = false;
  // A release over the mark seen while laying out; toggled once the
  // refresh is done.
  bool FToggleOnRelease = false;
  bool FIsLoadingStateAssigned = false;
  TcxCheckBoxState FLoadingState = TcxCheckBoxState::cbsUnchecked;
};

// Binds the checked state to an action's Checked while the box is not
// grayed and shows the action's state; a change from the action sets it
// without click or change events.
class TcxCheckBoxActionLink : public ui::TControlActionLink {
  RTL_CLASS(TcxCheckBoxActionLink, ui::TControlActionLink)

 public:
  explicit TcxCheckBoxActionLink(TcxCustomCheckBox* AClient);
  bool IsCheckedLinked() override;
  void SetChecked(bool Value) override;

 private:
  TcxCustomCheckBox* FCheckBox;
};

class TcxCheckBox : public TcxCustomCheckBox {
  RTL_CLASS(TcxCheckBox, TcxCustomCheckBox)

 public:
  using TcxCustomCheckBox::TcxCustomCheckBox;
  TcxCheckBoxProperties* Properties() const {
    return static_cast<TcxCheckBoxProperties*>(editors::TcxCustomEdit::Properties());
  }
};

// The filter row's operators a check box offers.
enum class TcxFilterCheckBoxOperator { fcoEqual, fcoNotEqual, fcoBlanks, fcoNonBlanks };

// The filter row's editor of check box values: a fixed list of the checked
// and the unchecked value's texts; no item is Null.
class TcxFilterCheckBoxHelper : public editors::TcxCustomFilterEditHelper {
  RTL_CLASS(TcxFilterCheckBoxHelper, editors::TcxCustomFilterEditHelper)

 public:
  static const TcxFilterCheckBoxHelper* Instance();
  // The list's texts, checked first.
  static std::vector<String> GetItems(TcxCustomCheckBoxProperties* AEditProperties);
  // The value and text of item AItemIndex (-1: Null, "").
  static void GetFilterValue(TcxCustomCheckBoxProperties* AEditProperties, int AItemIndex, Variant& AValue,
                             String& ADisplayText);
  // The item that shows AValue: 0 checked, 1 unchecked, -1 grayed.
  static int SetFilterValue(TcxCustomCheckBoxProperties* AEditProperties, const Variant& AValue);
  static std::vector<TcxFilterCheckBoxOperator> GetSupportedFilterOperators();
  bool UseDisplayValue() const override { return true; }
};

class TcxEditRepositoryCheckBoxItem : public editors::TcxEditRepositoryItem {
  RTL_CLASS(TcxEditRepositoryCheckBoxItem, editors::TcxEditRepositoryItem)

 public:
  static void Published(rtl::PropTable<TcxEditRepositoryCheckBoxItem>& p) {
    p.Object("Properties", &TcxEditRepositoryCheckBoxItem::Properties, &TcxEditRepositoryCheckBoxItem::SetProperties);
  }
  using editors::TcxEditRepositoryItem::TcxEditRepositoryItem;
  TcxCheckBoxProperties* Properties() const {
    return static_cast<TcxCheckBoxProperties*>(editors::TcxEditRepositoryItem::Properties());
  }

 protected:
  editors::TcxCustomEditProperties* CreateEditProperties() override {
    return rtl::Create<TcxCheckBoxProperties>(this);
  }
};

// The unit's start registers the kind; its stop removes it and frees the
// classic mark's mask.
void cxCheckBoxUnitStart();
void cxCheckBoxUnitStop();

}  // namespace editors_ext
