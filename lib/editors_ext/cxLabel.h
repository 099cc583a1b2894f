#pragma once
// The label editor: read-only text in relief (raised, lowered, outlined),
// with depth effects in eight directions, turned by any angle (TrueType
// fonts), filled with a bitmap, and an optional separator line beside it.
// Properties, view data (layout), view info (painting), the control, its
// style and its repository item.
#include <memory>

#include "lib/editors/cxCustomEdit.h"
#include "lib/editors/cxEdit.h"
#include "lib/editors/cxEditRepositoryItems.h"
#include "lib/editors/cxTextEdit.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/variant.h"
#include "platform/rtl/owned.h"

namespace ui {
class TBitmap;
}
namespace core {
class TcxBitmap;
}

namespace editors_ext {

using rtl::String;
using rtl::Variant;
using ui::TColor;
using ui::TPoint;
using ui::TRect;
using ui::TSize;

enum class TcxLabelEffect { cxleNormal, cxleFun, cxleExtrude, cxleCool };
enum class TcxLabelStyle { cxlsNormal, cxlsRaised, cxlsLowered, cxlsOutLine };
// The direction in which a depth effect extends.
enum class TcxLabelOrientation {
  cxoLeft, cxoRight, cxoTop, cxoBottom, cxoLeftTop, cxoLeftBottom, cxoRightTop, cxoRightBottom
};
enum class TcxLabelLineAlignment { cxllaTop, cxllaCenter, cxllaBottom };
enum class TcxLabelLineOrientation { cxlloHorizontal, cxlloVertical };

// Offset of the relief layers: 1 below 12 points, 2 from 12 up.
inline constexpr int LabelStyleOffsetsMap[2] = {1, 2};
// Which way the text moves off a line it overlaps, by line alignment.
inline constexpr int SignsMap[3] = {1, 0, -1};
inline TcxLabelLineOrientation LineOrientationMap(int ARealAngle) {
  return ARealAngle == 0 ? TcxLabelLineOrientation::cxlloHorizontal : TcxLabelLineOrientation::cxlloVertical;
}
inline constexpr int cxShowAccelCharArray[2] = {0, 0x200};
inline constexpr int cxShowEndEllipsisArray[2] = {0, 0x800};
inline constexpr int cxWordWrapArray[2] = {0, 0x400};
// The line's gap to the text and its overlap with it.
inline constexpr int cxLabelLineTextGap = 3;

// The angle the text is drawn at: the angle modulo 360 in 0..359 for a
// TrueType font, 0 otherwise.
int GetRealTextAngle(int AAngle, bool AIsTrueType);

// Where rotated text starts: the text's extent (cx, cy) turned by AAngle
// and placed in ATextRect by the alignments, with room for the depth delta.
// Rounds halves to even.
TPoint CalcRotatedTextPos(const TRect& ATextRect, TSize AExtent, int AAngle, TSize ADepthDelta,
                          ui::TAlignment AHorz, editors::TcxEditVertAlignment AVert);

class TcxCustomLabelProperties;

// The separator line's settings. Every change tells the owning properties.
class TcxLabelLineOptions : public rtl::TPersistent {
  RTL_CLASS(TcxLabelLineOptions, rtl::TPersistent)

 public:
  explicit TcxLabelLineOptions(TcxCustomLabelProperties* AOwner) : FOwner(AOwner) {}
  void Assign(rtl::TPersistent* Source) override;
  rtl::TPersistent* GetOwner() const override;
  static void Published(rtl::PropTable<TcxLabelLineOptions>& p);

  TcxLabelLineAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TcxLabelLineAlignment Value);
  TColor InnerColor() const { return FInnerColor; }
  void SetInnerColor(TColor Value);
  TColor OuterColor() const { return FOuterColor; }
  void SetOuterColor(TColor Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

 private:
  void Changed();
  TcxCustomLabelProperties* FOwner;
  TcxLabelLineAlignment FAlignment = TcxLabelLineAlignment::cxllaCenter;
  TColor FInnerColor = ui::clDefault;
  TColor FOuterColor = ui::clDefault;
  bool FVisible = false;
};

class TcxCustomLabelProperties : public editors::TcxCustomEditProperties {
  RTL_CLASS(TcxCustomLabelProperties, editors::TcxCustomEditProperties)

 public:
  explicit TcxCustomLabelProperties(rtl::TPersistent* AOwner);
  ~TcxCustomLabelProperties() override;

  int Angle() const { return FAngle; }
  void SetAngle(int Value);
  rtl::Word Depth() const { return FDepth; }
  void SetDepth(rtl::Word Value);
  // Made on first read.
  ui::TBitmap* Glyph();
  bool HasGlyph() const;
  // Null frees the bitmap; anything else is copied into it.
  void SetGlyph(ui::TBitmap* Value);
  TcxLabelEffect LabelEffect() const { return FLabelEffect; }
  void SetLabelEffect(TcxLabelEffect Value);
  TcxLabelStyle LabelStyle() const { return FLabelStyle; }
  void SetLabelStyle(TcxLabelStyle Value);
  TcxLabelLineOptions* LineOptions() const { return FLineOptions.get(); }
  void SetLineOptions(TcxLabelLineOptions* Value) { FLineOptions->Assign(Value); }
  TcxLabelOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TcxLabelOrientation Value);
  int PenWidth() const { return FPenWidth; }
  void SetPenWidth(int Value);
  TColor ShadowedColor() const { return FShadowedColor; }
  void SetShadowedColor(TColor Value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  bool ShowEndEllipsis() const { return FShowEndEllipsis; }
  void SetShowEndEllipsis(bool Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);

  // A depth effect is drawn: an effect other than normal, with depth.
  bool HasEffects() const { return FLabelEffect != TcxLabelEffect::cxleNormal && FDepth != 0; }
  // The effect's extent (x, y) by orientation.
  virtual TSize CalculateDepthDelta();

  bool CanCompareEditValue() override { return true; }
  bool HasDisplayValue() override { return true; }
  String GetDisplayText(const Variant& AEditValue, bool AFullText = false, bool AIsInplace = true) override;
  void PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  editors::TcxEditSupportedOperations GetSupportedOperations() override;
  data::TcxDataEditValueSource GetEditValueSource(bool) override { return data::TcxDataEditValueSource::evsText; }
  editors::TcxCustomEditClass GetContainerClass() override;
  editors::TcxCustomEditViewInfo* CreateViewInfo() override;
  static void Published(rtl::PropTable<TcxCustomLabelProperties>& p);

 protected:
  void DoAssign(editors::TcxCustomEditProperties* AProperties) override;
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxCustomLabelProperties(AOwner);
  }
  editors::TcxCustomEditViewData* NewViewData(editors::TcxCustomEditStyle* AStyle, bool AIsInplace) override;

 private:
  int FAngle = 0;
  rtl::Word FDepth = 0;
  rtl::OwnedPtr<ui::TBitmap> FGlyph;
  TcxLabelEffect FLabelEffect = TcxLabelEffect::cxleNormal;
  TcxLabelStyle FLabelStyle = TcxLabelStyle::cxlsNormal;
  rtl::OwnedPtr<TcxLabelLineOptions> FLineOptions;
  TcxLabelOrientation FOrientation = TcxLabelOrientation::cxoRightBottom;
  int FPenWidth = 1;
  TColor FShadowedColor = ui::clGrayText;
  bool FShowAccelChar = true;
  bool FShowEndEllipsis = false;
  bool FWordWrap = false;
};

class TcxLabelProperties : public TcxCustomLabelProperties {
  RTL_CLASS(TcxLabelProperties, TcxCustomLabelProperties)

 public:
  using TcxCustomLabelProperties::TcxCustomLabelProperties;

 protected:
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxLabelProperties(AOwner);
  }
};

// No border and no hot tracking unless set.
class TcxLabelEditStyle : public editors::TcxEditStyle {
  RTL_CLASS(TcxLabelEditStyle, editors::TcxEditStyle)

 public:
  using editors::TcxEditStyle::TcxEditStyle;

 protected:
  lookandfeel::TcxContainerBorderStyle DefaultBorderStyle() override;
  bool DefaultHotTrack() override { return false; }
};

class TcxCustomLabelViewInfo : public editors::TcxCustomTextEditViewInfo {
 public:
  using editors::TcxCustomTextEditViewInfo::TcxCustomTextEditViewInfo;
  ~TcxCustomLabelViewInfo() override;
  void Offset(int DX, int DY) override;
  void SetBackgroundColor(TColor Value) override;
  int GetTextBaseLine() override;

  // Draws the label into the client rectangle, through the cache when in
  // place or with effects on an opaque label.
  virtual void DrawLabel(core::TcxCanvas* ACanvas);

  // ---- copies of the settings
  ui::TAlignment FAlignmentHorz = ui::TAlignment::taLeftJustify;
  editors::TcxEditVertAlignment FAlignmentVert = editors::TcxEditVertAlignment::taTopJustify;
  int FAngle = 0;
  rtl::Word FDepth = 0;
  ui::TBitmap* FGlyph = nullptr;  // the properties' bitmap, or null when empty
  TcxLabelEffect FLabelEffect = TcxLabelEffect::cxleNormal;
  TcxLabelStyle FLabelStyle = TcxLabelStyle::cxlsNormal;
  TcxLabelOrientation FOrientation = TcxLabelOrientation::cxoRightBottom;
  int FPenWidth = 1;
  TColor FShadowedColor = ui::clGrayText;
  bool FWordWrap = false;
  bool FShowAccelChar = true;
  TColor FLineInnerColor = ui::clDefault;
  TColor FLineOuterColor = ui::clDefault;
  // ---- computed
  TSize FDepthDeltaSize{};
  int FLabelStyleOffset = 0;
  TRect FLabelTextRect{};
  TcxLabelLineOrientation FLineOrientation = TcxLabelLineOrientation::cxlloHorizontal;
  TRect FLineRect{};
  TRect FocusRect{};
  // ---- the cache
  bool FIsDrawBitmapDirty = true;
  TPoint FInplaceOffset{32000, 32000};
  TPoint FCanvasWindowOrg{};
  // The content offsets of a cell, taken off the text rectangle when drawn.
  TRect FDrawTextOffsets{};
  bool HasEffects() const { return FLabelEffect != TcxLabelEffect::cxleNormal && FDepth != 0; }
  // Whether the last paint went through the cache bitmap, and how often
  // the cache was drawn.
  bool IsDrawBitmapCached() const { return FDrawBitmap != nullptr; }
  int CacheDrawCount() const { return FCacheDrawCount; }

 protected:
  void InternalPaint(core::TcxCanvas* ACanvas) override;
  virtual void InternalDrawBackground(core::TcxCanvas* ACanvas);
  void InternalDrawLabel(core::TcxCanvas* ACanvas);

 private:
  struct DrawPos {
    double x = 0, y = 0;
    int dx = 0, dy = 0;
  };
  DrawPos GetTextDrawingParameters(core::TcxCanvas* ACanvas, int ARealAngle);
  void DrawLabelEffect(core::TcxCanvas* ACanvas, DrawPos& APos, int ARealAngle, bool AIsTrueType);
  void DrawConventionalizedText(core::TcxCanvas* ACanvas, const DrawPos& APos, int ARealAngle, bool AIsTrueType);
  void DrawTextLayer(core::TcxCanvas* ACanvas, TColor AColor, double X, double Y, int ARealAngle);
  void DrawFilledText(core::TcxCanvas* ACanvas, double X, double Y, int ARealAngle, bool AIsTrueType);
  void DrawLabelLine(core::TcxCanvas* ACanvas);
  String LayerText(int ARealAngle) const;
  unsigned LayerFlags() const;

  rtl::OwnedPtr<core::TcxBitmap> FDrawBitmap;
  int FCacheDrawCount = 0;
};

class TcxCustomLabelViewData : public editors::TcxCustomEditViewData {
  RTL_CLASS(TcxCustomLabelViewData, editors::TcxCustomEditViewData)

 public:
  using editors::TcxCustomEditViewData::TcxCustomEditViewData;
  void Calculate(core::TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, lookandfeel::TcxMouseButton AButton,
                 ui::TShiftState AShift, editors::TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void EditValueToDrawValue(const Variant& AEditValue, editors::TcxCustomEditViewInfo* AViewInfo) override;
  TcxCustomLabelProperties* Properties() const {
    return static_cast<TcxCustomLabelProperties*>(editors::TcxCustomEditViewData::Properties());
  }

  virtual void CalculateLabelStyleOffset(TcxCustomLabelViewInfo* AViewInfo);
  virtual void CalculateLineRect(TcxCustomLabelViewInfo* AViewInfo, int ARealAngle);
  virtual TRect CalculateTextRect(core::TcxCanvas* ACanvas, TcxCustomLabelViewInfo* AViewInfo, int ARealAngle);
  // The text's size in AWidth (<= 0: unbroken), with the style offset and
  // the depth delta added.
  virtual TSize CalculateTextSize(core::TcxCanvas* ACanvas, TcxCustomLabelViewInfo* AViewInfo, const String& AText,
                                  int AWidth, int ARealAngle, bool AIsTrueType);
  // The library's text flags for drawing in a cell.
  virtual int GetDrawTextFlags();
  virtual int GetLineHeight();
  virtual bool IsLineVisible(int ARealAngle);

 protected:
  TSize InternalGetEditContentSize(core::TcxCanvas* ACanvas, const Variant& AEditValue,
                                   const editors::TcxEditSizeProperties& AEditSizeProperties) override;
  String InternalEditValueToDisplayText(const Variant& AEditValue) override {
    return Properties()->GetDisplayText(AEditValue);
  }

 private:
  void CalculateViewParams(core::TcxCanvas* ACanvas, TcxCustomLabelViewInfo* AViewInfo);
  void copySettings(TcxCustomLabelViewInfo* AViewInfo);
  bool prepareFont(core::TcxCanvas* ACanvas, ui::TFont* AFont, int& ARealAngle);
};

class TcxCustomLabel : public editors::TcxCustomEdit {
  RTL_CLASS(TcxCustomLabel, editors::TcxCustomEdit)

 public:
  explicit TcxCustomLabel(rtl::TComponent* AOwner, bool AIsInplace = false);
  ~TcxCustomLabel() override;
  TcxCustomLabelProperties* ActiveProperties() {
    return static_cast<TcxCustomLabelProperties*>(editors::TcxCustomEdit::ActiveProperties());
  }
  TcxCustomLabelProperties* Properties() const {
    return static_cast<TcxCustomLabelProperties*>(editors::TcxCustomEdit::Properties());
  }
  TcxCustomLabelViewInfo* ViewInfo() const {
    return static_cast<TcxCustomLabelViewInfo*>(editors::TcxCustomEdit::ViewInfo());
  }

  ui::TWinControl* FocusControl() const { return FFocusControl; }
  // Never the label itself.
  void SetFocusControl(ui::TWinControl* Value);
  bool CanFocus() override;
  Variant GetDisplayValue() override { return Variant(Caption()); }
  bool CanAutoWidth() override { return true; }
  bool CanAutoHeight() override;
  bool UseAnchorX() override;
  bool UseAnchorY() override;
  void SetEditAutoSizeWithLine(bool Value);
  void PropertiesChanged(editors::TcxCustomEditProperties* AProperties) override;
  // The text's base line exists only for unrotated text.
  int GetTextBaseLine();

 protected:
  editors::TcxCustomEditProperties* CreateProperties() override { return rtl::Create<TcxLabelProperties>(this); }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxLabelProperties::classInfo(); }
  lookandfeel::TcxContainerStyleClass GetStyleClass() override;
  void Initialize() override;
  void InternalSetEditValue(const Variant& Value, bool AValidateEditValue) override;
  void Loaded() override;
  void Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) override;
  void WndProc(ui::TMessage& Message) override;
  bool CanFocusOnClick() override { return IsInplace(); }
  void DoAutoSizeChanged() override;
  void InitializeViewData(editors::TcxCustomEditViewData* AViewData) override;

 private:
  ui::TWinControl* FFocusControl = nullptr;
  bool FLockCaption = false;
};

class TcxLabel : public TcxCustomLabel {
  RTL_CLASS(TcxLabel, TcxCustomLabel)

 public:
  using TcxCustomLabel::TcxCustomLabel;
  TcxLabelProperties* Properties() const {
    return static_cast<TcxLabelProperties*>(editors::TcxCustomEdit::Properties());
  }
  void SetProperties(TcxLabelProperties* Value) { editors::TcxCustomEdit::SetProperties(Value); }
  static void Published(rtl::PropTable<TcxLabel>& p);
};

class TcxEditRepositoryLabel : public editors::TcxEditRepositoryItem {
  RTL_CLASS(TcxEditRepositoryLabel, editors::TcxEditRepositoryItem)

 public:
  using editors::TcxEditRepositoryItem::TcxEditRepositoryItem;
  TcxLabelProperties* Properties() const {
    return static_cast<TcxLabelProperties*>(editors::TcxEditRepositoryItem::Properties());
  }

 protected:
  editors::TcxCustomEditProperties* CreateEditProperties() override { return rtl::Create<TcxLabelProperties>(this); }
};

// The unit's start registers the label kind with its filter helper; its
// stop removes both.
void cxLabelUnitStart();
void cxLabelUnitStop();

}  // namespace editors_ext
