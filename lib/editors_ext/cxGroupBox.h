/*
 * Builds a captioned container control out of cooperating objects: the control holds the settings,
 * view data measures, and view info keeps the resulting rectangles and flags and draws from them.
 * The properties class joins these by creating the matching view info and view data, so the three
 * have to stay compatible types. Layout must precede painting, because the view info starts with
 * empty rectangles and default settings. A panel style object, owned by the control and pointing
 * back to it, switches between captioned frame and flat panel. The check box members are
 * groundwork for descendants, since the base control reports no check box.
 */
#pragma once
// The group box: a captioned frame (or a flat panel) that hosts child
// controls; its caption may sit on any side or in the centre.
#include <memory>

#include "lib/editors/cxCustomEdit.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "platform/rtl/owned.h"

namespace editors_ext {

using lookandfeel::TcxGroupBoxCaptionPosition;
using rtl::String;
using rtl::Variant;
using ui::TColor;
using ui::TRect;

enum class TcxCaptionAlignment {
  alTopLeft, alTopCenter, alTopRight, alBottomLeft, alBottomCenter, alBottomRight, alLeftTop, alLeftCenter,
  alLeftBottom, alRightTop, alRightCenter, alRightBottom, alCenterCenter
};
enum class TcxPanelOffice11BackgroundKind { pobkGradient, pobkOffice11Color, pobkStyleColor };
using lookandfeel::TcxCheckBoxState;
using lookandfeel::TcxEditCheckState;

// Translates the thirteen alignments declared above into the type the look-and-feel layer works
// with. A new alignment value needs a mapping here as well.
TcxGroupBoxCaptionPosition cxGroupBoxAlignmentToGroupBoxCaptionPosition(TcxCaptionAlignment AAlignment);

// The private message a group box posts itself to redraw its frame and children.
inline constexpr win::UINT CM_UPDATENONCLIENTAREA = 0x809A;

// Declared ahead because each class refers to the other: the panel style points to its control,
// and the control owns the panel style.
class TcxCustomGroupBox;

class TcxPanelStyle : public rtl::TPersistent {
  RTL_CLASS(TcxPanelStyle, rtl::TPersistent)

 public:
  // Only stores the pointer, so it can be given a control that is still being constructed.
  explicit TcxPanelStyle(TcxCustomGroupBox* AEdit) : FEdit(AEdit) {}
  void Assign(rtl::TPersistent* Source) override;

  bool Active() const { return FActive; }
  void SetActive(bool AValue);
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int AValue);
  int CaptionIndent() const { return FCaptionIndent; }
  // Values below 2 are stored as 2.
  void SetCaptionIndent(int AValue);
  TcxPanelOffice11BackgroundKind OfficeBackgroundKind() const { return FOfficeBackgroundKind; }
  void SetOfficeBackgroundKind(TcxPanelOffice11BackgroundKind AValue);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool AValue);

 private:
  void Update();
  // A plain back pointer that owns nothing. The control owns this object through FPanelStyle, so
  // deleting FEdit from here would destroy the owner.
  TcxCustomGroupBox* FEdit;
  // A new control therefore starts as a captioned frame, and IsPanelStyle answers false until this
  // is turned on.
  bool FActive = false;
  int FBorderWidth = 0;
  // The default equals the setter's lower limit, so 2 is the minimum as long as writes go through
  // SetCaptionIndent; a direct write would bypass that limit.
  int FCaptionIndent = 2;
  TcxPanelOffice11BackgroundKind FOfficeBackgroundKind = TcxPanelOffice11BackgroundKind::pobkOffice11Color;
  bool FWordWrap = false;
};

class TcxCustomGroupBoxProperties : public editors::TcxCustomEditProperties {
  RTL_CLASS(TcxCustomGroupBoxProperties, editors::TcxCustomEditProperties)

 public:
  using editors::TcxCustomEditProperties::TcxCustomEditProperties;
  bool CanCompareEditValue() override { return true; }
  bool HasDisplayValue() override { return true; }
  editors::TcxCustomEditClass GetContainerClass() override;
  editors::TcxCustomEditViewInfo* CreateViewInfo() override;

 protected:
  // Creates this exact class. A descendant that does not override it would get a plain
  // TcxCustomGroupBoxProperties, without its own additions.
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxCustomGroupBoxProperties(AOwner);
  }
  editors::TcxCustomEditViewData* NewViewData(editors::TcxCustomEditStyle* AStyle, bool AIsInplace) override;
};

class TcxGroupBoxViewInfo : public editors::TcxCustomTextEditViewInfo {
 public:
  using editors::TcxCustomTextEditViewInfo::TcxCustomTextEditViewInfo;
  // The rectangles added by this class are unknown to the base class, so they have to be shifted
  // here. A new rectangle field must be included too, or it stays behind when the view moves.
  void Offset(int DX, int DY) override;
  // The frame and caption paint their own ground.
  ui::TColor PlainBackgroundColor() override { return ui::clNone; }
  virtual void DrawCaption(core::TcxCanvas* ACanvas);

  // What the view data copies from the control.
  TcxCaptionAlignment Alignment = TcxCaptionAlignment::alTopLeft;
  String Caption;
  // Borrowed, not owned: the pointer is good only while the font's owner keeps that font alive.
  ui::TFont* CaptionFont = nullptr;
  bool IsPanelStyle = false;
  int PanelBorderWidth = 0;
  TcxPanelOffice11BackgroundKind OfficeBackgroundKind = TcxPanelOffice11BackgroundKind::pobkOffice11Color;
  bool TextColorAssigned = false;
  TcxCustomGroupBox* GroupBox = nullptr;

  // The layout.
  bool CheckBoxVisible = false;
  // The value of the box, kept apart from CheckBoxViewState, which is its momentary look. Either
  // can change without the other.
  TcxCheckBoxState CheckBoxCheckState = TcxCheckBoxState::cbsUnchecked;
  TcxEditCheckState CheckBoxViewState = TcxEditCheckState::ecsNormal;
  bool CheckPressed = false;
  TRect CheckBoxRect{};
  TRect FocusRect{};
  TRect MouseFocusingRect{};
  TRect CaptionRect{};
  // The frame line, and the panel within the bounds.
  TRect FrameBounds{};
  TRect PanelBounds{};
  int CaptionDrawingFlags = 0;
  bool VerticalText = false;

  TcxGroupBoxCaptionPosition CaptionPosition() const;

 protected:
  void InternalPaint(core::TcxCanvas* ACanvas) override;
  virtual void DrawBackground(core::TcxCanvas* ACanvas);
  virtual void DrawFrame(core::TcxCanvas* ACanvas);
};

class TcxGroupBoxViewData : public editors::TcxCustomEditViewData {
  RTL_CLASS(TcxGroupBoxViewData, editors::TcxCustomEditViewData)

 public:
  using editors::TcxCustomEditViewData::TcxCustomEditViewData;
  // AViewInfo arrives as the base type, while the rectangle helpers below take
  // TcxGroupBoxViewInfo. The object passed must therefore be one made by the matching
  // CreateViewInfo.
  void Calculate(core::TcxCanvas* ACanvas, const TRect& ABounds, const ui::TPoint& P,
                 lookandfeel::TcxMouseButton AButton, ui::TShiftState AShift,
                 editors::TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  TRect GetBorderExtent() override;
  TRect GetClientExtent(core::TcxCanvas* ACanvas, editors::TcxCustomEditViewInfo* AViewInfo) override;
  bool HasShadow() override;
  TcxCustomGroupBox* GroupBox() const;

  // The text-drawing flags of the caption (platform values).
  int GetCaptionDrawingFlags() const;
  bool IsVerticalText() const;
  int GetHorizontalCaptionIndent() const;
  int GetVerticalCaptionIndent() const;

 protected:
  virtual void CalculateRectsForStandardPainter(core::TcxCanvas* ACanvas, TcxGroupBoxViewInfo* AViewInfo);
  virtual void CalculateRectsForPanel(core::TcxCanvas* ACanvas, TcxGroupBoxViewInfo* AViewInfo);
  // The caption rectangle is an input, so the caller must settle it before the check box and text
  // can be placed.
  void CalculateCheckBoxAndTextRects(TcxGroupBoxViewInfo* AViewInfo, const TRect& ACaptionRect);
  TcxCaptionAlignment Alignment() const;
  bool IsPanelStyle() const;
  String Caption() const;
  int CaptionTextHeight() const;
  ui::TFont* CaptionFont() const;
};

using TcxGroupBoxCustomDrawEvent = rtl::Method<void(rtl::TObject* Sender, bool& ADone)>;
using TcxGroupBoxCustomDrawCanvasEvent =
    rtl::Method<void(rtl::TObject* Sender, core::TcxCanvas* ACanvas, bool& ADone)>;
using TcxGroupBoxMeasureCaptionHeightEvent = rtl::Method<void(
    rtl::TObject* Sender, lookandfeel::TcxCustomLookAndFeelPainter* APainter, int& ACaptionHeight)>;

class TcxCustomGroupBox : public editors::TcxCustomEdit {
  RTL_CLASS(TcxCustomGroupBox, editors::TcxCustomEdit)

 public:
  explicit TcxCustomGroupBox(rtl::TComponent* AOwner, bool AIsInplace = false);
  ~TcxCustomGroupBox() override;

  TcxCaptionAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TcxCaptionAlignment AValue);
  TcxPanelStyle* PanelStyle() const { return FPanelStyle.get(); }
  // Tests the pointer first because FPanelStyle starts empty. A call made before the style object
  // exists yields false instead of dereferencing null.
  bool IsPanelStyle() const { return FPanelStyle && FPanelStyle->Active(); }
  bool RedrawOnResize() const { return FRedrawOnResize; }
  // Just stores the flag; changing it causes no repaint by itself.
  void SetRedrawOnResize(bool AValue) { FRedrawOnResize = AValue; }
  ui::TFont* CaptionFont() const { return FCaptionFont.get(); }
  // Hides the base accessor to give the derived type. The cast is unchecked, so a descendant's
  // properties class must create a TcxGroupBoxViewInfo or something derived from it.
  TcxGroupBoxViewInfo* ViewInfo() { return static_cast<TcxGroupBoxViewInfo*>(editors::TcxCustomEdit::ViewInfo()); }
  bool IsAccelCharHandling() const { return FIsAccelCharHandling; }

  TcxCheckBoxState CheckBoxCheckState();
  void SetCheckBoxCheckState(TcxCheckBoxState AValue);
  TcxEditCheckState CheckBoxViewState();
  void SetCheckBoxViewState(TcxEditCheckState AValue);

  void UpdateCaption();
  void UpdateContentExtents();
  void AdjustClientRect(TRect& Rect) override;
  void Dispatch(void* Message) override;

  TcxGroupBoxCustomDrawEvent OnCustomDraw;
  TcxGroupBoxCustomDrawCanvasEvent OnCustomDrawCaption;
  TcxGroupBoxCustomDrawCanvasEvent OnCustomDrawContentBackground;
  TcxGroupBoxMeasureCaptionHeightEvent OnMeasureCaptionHeight;

  // A descendant with a check box overrides this to return true.
  virtual bool GetCheckBoxVisible() { return false; }
  virtual void Toggle();
  virtual bool IsNonClientAreaSupported() { return true; }
  bool IsNativeBackground() override;
  bool DoCustomDrawCaption(core::TcxCanvas* ACanvas);
  bool DoCustomDrawContentBackground(core::TcxCanvas* ACanvas);

 protected:
  // Returns a new object for FPanelStyle to own. If called while this class's constructor runs,
  // C++ picks this version even when a descendant overrides it.
  virtual TcxPanelStyle* CreatePanelStyle() { return new TcxPanelStyle(this); }
  virtual bool InternalCanFocusOnClick() { return false; }
  void CalculateCaptionFont();

  // Must name the same class as GetPropertiesClass; a descendant that changes one has to change
  // both.
  editors::TcxCustomEditProperties* CreateProperties() override {
    return rtl::Create<TcxCustomGroupBoxProperties>(this);
  }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxCustomGroupBoxProperties::classInfo(); }
  void Initialize() override;
  bool CanAutoSize() override { return false; }
  bool CanHaveTransparentBorder() override { return false; }
  bool DefaultParentColor() override { return true; }
  bool IsContainerClass() override { return true; }
  // Forwards to InternalCanFocusOnClick, which is false here, so a descendant can allow focus by
  // overriding that one method.
  bool CanFocusOnClick() override { return InternalCanFocusOnClick(); }
  bool NeedRedrawOnResize() override;
  void Resize() override;
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void KeyUp(rtl::Word& Key, ui::TShiftState Shift) override;
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseMove(ui::TShiftState Shift, int X, int Y) override;
  void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseLeave(ui::TControl* AControl) override;
  void CreateHandle() override;
  void LookAndFeelChanged(lookandfeel::TcxLookAndFeel* Sender, lookandfeel::TcxLookAndFeelValues AChangedValues) override;
  void ContainerStyleChanged(rtl::TObject* Sender) override;
  void UpdateCheckBoxState(ui::TShiftState AShift, int X, int Y);

 private:
  TcxCaptionAlignment FAlignment = TcxCaptionAlignment::alTopLeft;
  bool FIsAccelCharHandling = false;
  bool FRedrawOnResize = true;
  // This and the caption font are released after the destructor body but before the base
  // destructor runs, so base teardown must not reach either of them.
  rtl::OwnedPtr<TcxPanelStyle> FPanelStyle;
  rtl::OwnedPtr<ui::TFont> FCaptionFont;
};

}  // namespace editors_ext
