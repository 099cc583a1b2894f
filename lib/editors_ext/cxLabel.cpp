/*
 * Sizes and paints a text label that can be turned, given depth or relief, filled with a bitmap
 * and joined to a dividing line, either as a control or as an in-place cell. Settings live in the
 * properties object, whose setters report changes. The view data copies them into a view info and
 * lays out text, line and focus rectangles there, and the view info paints from that copy,
 * sometimes through a cached bitmap. The text must be placed before the line, which may push it
 * aside. The control keeps caption and edit value in step under a lock flag.
 */
#include "lib/editors_ext/cxLabel.h"

#include <algorithm>
#include <cmath>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxGraphicsBitmaps.h"
#include "lib/core/cxPaintTo.h"
#include "lib/core/dxWinHelpers.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxFilterControlUtils.h"
#include "lib/editors_ext/cxExtEditConsts.h"
#include "lib/editors_ext/cxExtEditUtils.h"
#include "lib/lookandfeel/cxControls.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/colors.h"

namespace editors_ext {

namespace {

using editors::TcxEditVertAlignment;
using ui::TAlignment;

constexpr double kPi = 3.14159265358979323846;

// To the nearest whole number, halves to the even one.
int roundHalfEven(double v) {
  // Floor rather than truncation keeps the fraction between 0 and 1 for negative input too: -2.5
  // gives -3 and 0.5, and since -3 is odd the result is -2.
  const double r = std::floor(v);
  const double d = v - r;
  if (d > 0.5) return int(r) + 1;
  if (d < 0.5) return int(r);
  return (std::fmod(r, 2.0) == 0) ? int(r) : int(r) + 1;
}

// Inverted rectangles count as empty as well, so a layout squeezed below zero width or height is
// treated like no rectangle.
bool isRectEmpty(const TRect& r) { return r.right <= r.left || r.bottom <= r.top; }

TRect offsetRect(TRect r, int dx, int dy) { return TRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// The comparisons are strict: rectangles that merely share an edge do not intersect, so text
// ending exactly where the line begins is left in place.
bool intersects(const TRect& a, const TRect& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// The relief layers grow from 12 points up.
bool isBigFont(ui::TFont* AFont) { return AFont && AFont->Size() >= 12; }

// Extra pixels that the raised and lowered styles need for their shifted copies of the text.
// Measuring and drawing both rely on this value, so the size and the painted layers must change
// together.
int styleOffsetFor(TcxLabelStyle AStyle, ui::TFont* AFont) {
  if (AStyle != TcxLabelStyle::cxlsRaised && AStyle != TcxLabelStyle::cxlsLowered) return 0;
  return LabelStyleOffsetsMap[isBigFont(AFont) ? 1 : 0];
}

bool isRightOrientation(TcxLabelOrientation o) {
  return o == TcxLabelOrientation::cxoRight || o == TcxLabelOrientation::cxoRightTop ||
         o == TcxLabelOrientation::cxoRightBottom;
}

bool isBottomOrientation(TcxLabelOrientation o) {
  return o == TcxLabelOrientation::cxoBottom || o == TcxLabelOrientation::cxoLeftBottom ||
         o == TcxLabelOrientation::cxoRightBottom;
}

int sign(int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

gdi::UINT horzDTFlag(TAlignment A) {
  switch (A) {
    case TAlignment::taRightJustify: return gdi::DT_RIGHT;
    case TAlignment::taCenter: return gdi::DT_CENTER;
    default: return gdi::DT_LEFT;
  }
}

}  // namespace

// ---- angles and positions -------------------------------------------------------------------

int GetRealTextAngle(int AAngle, bool AIsTrueType) {
  // A font that is not TrueType is treated as level whatever angle was asked for, and the callers
  // then take their level-text branches.
  if (!AIsTrueType) return 0;
  // The second modulo brings negative angles into 0 to 359: -90 becomes 270, and 450 becomes 90.
  return ((AAngle % 360) + 360) % 360;
}

// Finds the point at which to output turned text so that its bounding box is aligned inside
// ATextRect. The result is the text origin, not the box's corner. For an extent of 100 by 20 at 90
// degrees the box is 20 wide and 100 high and the origin sits at its lower left, so left and top
// alignment in a rectangle starting at (10, 5) gives (10, 105).
TPoint CalcRotatedTextPos(const TRect& ATextRect, TSize AExtent, int AAngle, TSize ADepthDelta, TAlignment AHorz,
                          TcxEditVertAlignment AVert) {
  const int angle = ((AAngle % 360) + 360) % 360;
  const double a = angle * kPi / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  const double cx = AExtent.cx, cy = AExtent.cy;
  // W and H are the sides of the box around the turned text, enlarged by the depth. They matter
  // for right and bottom alignment, where the depth has to fit before the far edge.
  const double W = std::fabs(cx * c) + std::fabs(cy * s) + ADepthDelta.cx;
  const double H = std::fabs(cx * s) + std::fabs(cy * c) + ADepthDelta.cy;
  // The origin's offset inside the turned box: the box's corners are the
  // origin, the end of the base line, the foot of the cell and both added.
  // Worked out from the corners, so every quadrant keeps the whole text in
  // its box.
  const double px[4] = {0, cx * c, cy * s, cx * c + cy * s};
  const double py[4] = {0, -cx * s, cy * c, -cx * s + cy * c};
  // The origin is itself one of the four corners, at 0, so the minimum is at most 0 and g and h
  // are the distances from the box's left and top edges to the origin.
  const double g = -*std::min_element(px, px + 4);
  const double h = -*std::min_element(py, py + 4);
  TPoint P;
  switch (AHorz) {
    case TAlignment::taRightJustify: P.x = roundHalfEven(g + ATextRect.right + 1 - W); break;
    // The middle of the turned box lies halfway between the origin and the opposite corner, so
    // centring needs neither g nor the box's width. The depth does not enter here.
    case TAlignment::taCenter: P.x = roundHalfEven((ATextRect.left + ATextRect.right - (cx * c + cy * s)) / 2); break;
    default: P.x = roundHalfEven(g + ATextRect.left); break;
  }
  switch (AVert) {
    case TcxEditVertAlignment::taBottomJustify: P.y = roundHalfEven(h + ATextRect.bottom - H); break;
    case TcxEditVertAlignment::taVCenter:
      P.y = roundHalfEven((cx * s - cy * c + ATextRect.top + ATextRect.bottom) / 2);
      break;
    default: P.y = roundHalfEven(h + ATextRect.top); break;
  }
  return P;
}

// ---- line options -----------------------------------------------------------------------------

void TcxLabelLineOptions::Assign(rtl::TPersistent* Source) {
  // The fields are copied directly instead of through the setters, so the owner hears of one
  // change rather than up to four. A source of another type goes to the base class.
  if (auto* s = dynamic_cast<TcxLabelLineOptions*>(Source)) {
    FAlignment = s->FAlignment;
    FInnerColor = s->FInnerColor;
    FOuterColor = s->FOuterColor;
    FVisible = s->FVisible;
    Changed();
    return;
  }
  rtl::TPersistent::Assign(Source);
}

rtl::TPersistent* TcxLabelLineOptions::GetOwner() const { return FOwner; }

void TcxLabelLineOptions::Changed() {
  // Without an owner the options still work as a plain value holder; nobody is told of the change.
  if (FOwner) FOwner->Changed();
}

void TcxLabelLineOptions::SetAlignment(TcxLabelLineAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Changed();
}

void TcxLabelLineOptions::SetInnerColor(TColor Value) {
  if (FInnerColor == Value) return;
  FInnerColor = Value;
  Changed();
}

void TcxLabelLineOptions::SetOuterColor(TColor Value) {
  if (FOuterColor == Value) return;
  FOuterColor = Value;
  Changed();
}

void TcxLabelLineOptions::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed();
}

void TcxLabelLineOptions::Published(rtl::PropTable<TcxLabelLineOptions>& p) {
  using P = TcxLabelLineOptions;
  static const rtl::EnumInfo alignments{u"TcxLabelLineAlignment", {u"cxllaTop", u"cxllaCenter", u"cxllaBottom"}};
  p.Enum("Alignment", &P::Alignment, &P::SetAlignment, alignments).Default(TcxLabelLineAlignment::cxllaCenter);
  p.Int("InnerColor", &P::InnerColor, &P::SetInnerColor).Default(int(ui::clDefault));
  p.Int("OuterColor", &P::OuterColor, &P::SetOuterColor).Default(int(ui::clDefault));
  p.Bool("Visible", &P::Visible, &P::SetVisible).Default(false);
}

// ---- properties -------------------------------------------------------------------------------

TcxCustomLabelProperties::TcxCustomLabelProperties(rtl::TPersistent* AOwner)
    : editors::TcxCustomEditProperties(AOwner), FLineOptions(std::make_unique<TcxLabelLineOptions>(this)) {}

TcxCustomLabelProperties::~TcxCustomLabelProperties() = default;

void TcxCustomLabelProperties::SetAngle(int Value) {
  // The angle is kept as given, not reduced: 0 and 360 count as different values here although
  // both draw level text. GetRealTextAngle does the reduction.
  if (FAngle == Value) return;
  FAngle = Value;
  Changed();
}

void TcxCustomLabelProperties::SetDepth(rtl::Word Value) {
  if (FDepth == Value) return;
  FDepth = Value;
  Changed();
}

// Creates the bitmap on first request, so merely asking for it leaves an empty one behind. Use
// HasGlyph to test for a picture without that side effect.
ui::TBitmap* TcxCustomLabelProperties::Glyph() {
  if (!FGlyph) FGlyph = std::make_unique<ui::TBitmap>();
  return FGlyph.get();
}

bool TcxCustomLabelProperties::HasGlyph() const { return FGlyph && !FGlyph->Empty(); }

void TcxCustomLabelProperties::SetGlyph(ui::TBitmap* Value) {
  // Null drops the bitmap altogether; anything else is assigned into the bitmap owned here, so the
  // caller's object is not kept. Unlike the other setters this one reports a change without
  // comparing first.
  if (!Value)
    FGlyph.reset();
  else
    Glyph()->Assign(Value);
  Changed();
}

void TcxCustomLabelProperties::SetLabelEffect(TcxLabelEffect Value) {
  if (FLabelEffect == Value) return;
  FLabelEffect = Value;
  Changed();
}

void TcxCustomLabelProperties::SetLabelStyle(TcxLabelStyle Value) {
  if (FLabelStyle == Value) return;
  FLabelStyle = Value;
  Changed();
}

void TcxCustomLabelProperties::SetOrientation(TcxLabelOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  Changed();
}

void TcxCustomLabelProperties::SetPenWidth(int Value) {
  if (FPenWidth == Value) return;
  FPenWidth = Value;
  Changed();
}

void TcxCustomLabelProperties::SetShadowedColor(TColor Value) {
  if (FShadowedColor == Value) return;
  FShadowedColor = Value;
  Changed();
}

void TcxCustomLabelProperties::SetShowAccelChar(bool Value) {
  if (FShowAccelChar == Value) return;
  FShowAccelChar = Value;
  Changed();
}

void TcxCustomLabelProperties::SetShowEndEllipsis(bool Value) {
  if (FShowEndEllipsis == Value) return;
  FShowEndEllipsis = Value;
  Changed();
}

void TcxCustomLabelProperties::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  Changed();
}

// Room that the depth effect takes beside the text, by direction. A depth of 5 gives 5 by 0 for
// cxoLeft, 0 by 5 for cxoTop and 5 by 5 for the corner directions. The same value feeds measuring,
// alignment and the drawing steps.
TSize TcxCustomLabelProperties::CalculateDepthDelta() {
  if (!HasEffects()) return TSize{0, 0};
  switch (FOrientation) {
    case TcxLabelOrientation::cxoLeft:
    case TcxLabelOrientation::cxoRight: return TSize{FDepth, 0};
    case TcxLabelOrientation::cxoTop:
    case TcxLabelOrientation::cxoBottom: return TSize{0, FDepth};
    default: return TSize{FDepth, FDepth};
  }
}

// The text is the value converted to a string; the two flags make no difference for a label.
String TcxCustomLabelProperties::GetDisplayText(const Variant& AEditValue, bool, bool) {
  return rtl::VarToStr(AEditValue);
}

void TcxCustomLabelProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool) {
  ADisplayValue = Variant(rtl::VarToStr(AEditValue));
}

editors::TcxEditSupportedOperations TcxCustomLabelProperties::GetSupportedOperations() {
  using O = editors::TcxEditSupportedOperation;
  return {O::esoAutoHeight, O::esoFiltering, O::esoShowingCaption, O::esoSorting, O::esoTransparency};
}

editors::TcxCustomEditClass TcxCustomLabelProperties::GetContainerClass() { return editors::cxEditClassOf<TcxLabel>(); }

editors::TcxCustomEditViewInfo* TcxCustomLabelProperties::CreateViewInfo() { return new TcxCustomLabelViewInfo(); }

editors::TcxCustomEditViewData* TcxCustomLabelProperties::NewViewData(editors::TcxCustomEditStyle* AStyle,
                                                                      bool AIsInplace) {
  return new TcxCustomLabelViewData(this, AStyle, AIsInplace);
}

void TcxCustomLabelProperties::DoAssign(editors::TcxCustomEditProperties* AProperties) {
  // The base part is copied first, even when the source is some other kind of edit properties; the
  // label's own settings follow only if the source has them.
  editors::TcxCustomEditProperties::DoAssign(AProperties);
  auto* s = dynamic_cast<TcxCustomLabelProperties*>(AProperties);
  if (!s) return;
  SetLabelEffect(s->LabelEffect());
  SetLabelStyle(s->LabelStyle());
  SetOrientation(s->Orientation());
  SetDepth(s->Depth());
  SetShadowedColor(s->ShadowedColor());
  SetShowEndEllipsis(s->ShowEndEllipsis());
  SetAngle(s->Angle());
  SetPenWidth(s->PenWidth());
  // HasGlyph is asked first because calling Glyph on the source would create an empty bitmap in
  // it.
  SetGlyph(s->HasGlyph() ? s->Glyph() : nullptr);
  SetShowAccelChar(s->ShowAccelChar());
  SetWordWrap(s->WordWrap());
  SetLineOptions(s->LineOptions());
}

void TcxCustomLabelProperties::Published(rtl::PropTable<TcxCustomLabelProperties>& p) {
  using P = TcxCustomLabelProperties;
  static const rtl::EnumInfo effects{u"TcxLabelEffect", {u"cxleNormal", u"cxleFun", u"cxleExtrude", u"cxleCool"}};
  static const rtl::EnumInfo styles{u"TcxLabelStyle", {u"cxlsNormal", u"cxlsRaised", u"cxlsLowered", u"cxlsOutLine"}};
  static const rtl::EnumInfo orientations{
      u"TcxLabelOrientation",
      {u"cxoLeft", u"cxoRight", u"cxoTop", u"cxoBottom", u"cxoLeftTop", u"cxoLeftBottom", u"cxoRightTop",
       u"cxoRightBottom"}};
  p.Object("Alignment", &P::Alignment, &P::SetAlignment);
  p.Int("Angle", &P::Angle, &P::SetAngle).Default(0);
  p.Int("Depth", &P::Depth, &P::SetDepth).Default(0);
  // HasGlyph serves as the stored test, so a bitmap that was created on demand but never filled
  // does not count as a value.
  p.Object("Glyph", &P::Glyph, &P::SetGlyph).Stored(&P::HasGlyph);
  p.Enum("LabelEffect", &P::LabelEffect, &P::SetLabelEffect, effects).Default(TcxLabelEffect::cxleNormal);
  p.Enum("LabelStyle", &P::LabelStyle, &P::SetLabelStyle, styles).Default(TcxLabelStyle::cxlsNormal);
  p.Object("LineOptions", &P::LineOptions, &P::SetLineOptions);
  p.Enum("Orientation", &P::Orientation, &P::SetOrientation, orientations)
      .Default(TcxLabelOrientation::cxoRightBottom);
  p.Int("PenWidth", &P::PenWidth, &P::SetPenWidth).Default(1);
  p.Int("ShadowedColor", &P::ShadowedColor, &P::SetShadowedColor).Default(int(ui::clGrayText));
  p.Bool("ShowAccelChar", &P::ShowAccelChar, &P::SetShowAccelChar).Default(true);
  p.Bool("ShowEndEllipsis", &P::ShowEndEllipsis, &P::SetShowEndEllipsis).Default(false);
  p.Bool("Transparent", &P::Transparent, &P::SetTransparent).Default(false);
  p.Bool("WordWrap", &P::WordWrap, &P::SetWordWrap).Default(false);
}

// ---- style ------------------------------------------------------------------------------------

lookandfeel::TcxContainerBorderStyle TcxLabelEditStyle::DefaultBorderStyle() {
  // The base style has no border by default; the other state styles keep the inherited default.
  if (IsBaseStyle()) return lookandfeel::TcxContainerBorderStyle::cbsNone;
  return editors::TcxEditStyle::DefaultBorderStyle();
}

namespace {

// Factory handed out by GetStyleClass as a function pointer, so its parameters have to match that
// pointer type.
lookandfeel::TcxContainerStyle* CreateLabelEditStyle(rtl::TPersistent* AOwner, bool ADirectAccessMode,
                                                     lookandfeel::TcxContainerStyle* AParentStyle,
                                                     lookandfeel::TcxContainerStateItem AState) {
  return new TcxLabelEditStyle(AOwner, ADirectAccessMode, AParentStyle, AState);
}

// Returns null when there is no painters manager, so callers test the result: GetLineHeight falls
// back to a fixed height and DrawLabelLine leaves the line out.
lookandfeel::TcxCustomLookAndFeelPainter* standardPainter() {
  lookandfeel::TcxLookAndFeelPaintersManager* m = lookandfeel::cxLookAndFeelPaintersManager();
  return m ? m->GetPainter(lookandfeel::TcxLookAndFeelStyle::lfsStandard) : nullptr;
}

}  // namespace

// ---- view data --------------------------------------------------------------------------------

bool TcxCustomLabelViewData::prepareFont(core::TcxCanvas* ACanvas, ui::TFont* AFont, int& ARealAngle) {
  // Whether the font is TrueType is known only after this call, and the real angle depends on it,
  // hence the order. The return value is that TrueType answer, the angle comes back through
  // ARealAngle.
  const bool trueType = AdjustCanvasFont(ACanvas, AFont, Properties()->Angle());
  ARealAngle = GetRealTextAngle(Properties()->Angle(), trueType);
  return trueType;
}

void TcxCustomLabelViewData::EditValueToDrawValue(const Variant& AEditValue,
                                                  editors::TcxCustomEditViewInfo* AViewInfo) {
  static_cast<TcxCustomLabelViewInfo*>(AViewInfo)->Text = PreviewMode ? String() : EditValueToDisplayText(AEditValue);
}

// Takes a snapshot of the settings for painting, so the view info does not have to reach back to
// the properties. The glyph is the exception: only its pointer is copied, and the bitmap stays
// owned by the properties object.
void TcxCustomLabelViewData::copySettings(TcxCustomLabelViewInfo* vi) {
  TcxCustomLabelProperties* p = Properties();
  vi->FAlignmentHorz = p->Alignment()->Horz();
  vi->FAlignmentVert = p->Alignment()->Vert();
  vi->FAngle = p->Angle();
  vi->FDepth = p->Depth();
  vi->FGlyph = p->HasGlyph() ? p->Glyph() : nullptr;
  vi->FLabelEffect = p->LabelEffect();
  vi->FLabelStyle = p->LabelStyle();
  vi->FOrientation = p->Orientation();
  vi->FPenWidth = p->PenWidth();
  vi->FShadowedColor = p->ShadowedColor();
  vi->FWordWrap = p->WordWrap();
  vi->FShowAccelChar = p->ShowAccelChar();
  vi->FLineInnerColor = p->LineOptions()->InnerColor();
  vi->FLineOuterColor = p->LineOptions()->OuterColor();
}

void TcxCustomLabelViewData::Calculate(core::TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                       lookandfeel::TcxMouseButton AButton, ui::TShiftState AShift,
                                       editors::TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  auto* vi = static_cast<TcxCustomLabelViewInfo*>(AViewInfo);
  // The parked in-place editor is not laid out.
  if (IsInplace() && (ABounds.left >= 32000 || ABounds.top >= 32000)) return;
  // The steps below read the client rectangle, font and border style from the view info, so the
  // inherited calculation has to run before them.
  editors::TcxCustomEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  vi->DrawTextFlags = unsigned(GetDrawTextFlags());
  // A label without a border gives up native drawing as well.
  if (vi->NativeStyle && vi->EditBorderStyle == editors::TcxEditBorderStyle::ebsNone) vi->NativeStyle = false;
  // A standing label shows its caption. An in-place one keeps the text put there by
  // EditValueToDrawValue.
  if (!IsInplace() && Edit()) {
    vi->Transparent = Edit()->IsTransparent();
    vi->Text = Edit()->Caption();
  }
  vi->FDrawTextOffsets = IsInplace() ? EditContentParams.Offsets : TRect{};
  // CalculateViewParams reads the alignments from the view info, so the copy has to be made before
  // it.
  copySettings(vi);
  vi->FDepthDeltaSize = Properties()->CalculateDepthDelta();
  CalculateViewParams(ACanvas, vi);
  // Anything laid out above may have changed, so the cached picture is marked for redrawing at the
  // next paint.
  vi->FIsDrawBitmapDirty = true;
}

// The order matters: the style offset goes into the text rectangle, the line is placed against the
// text rectangle and may shift it, and only then is TextRect taken over and the focus frame
// derived from it.
void TcxCustomLabelViewData::CalculateViewParams(core::TcxCanvas* ACanvas, TcxCustomLabelViewInfo* vi) {
  int realAngle = 0;
  prepareFont(ACanvas, vi->Font, realAngle);
  CalculateLabelStyleOffset(vi);
  vi->FLabelTextRect = CalculateTextRect(ACanvas, vi, realAngle);
  CalculateLineRect(vi, realAngle);
  vi->TextRect = vi->FLabelTextRect;
  // The focus frame lies one pixel outside the text on each side. An empty rectangle means no
  // frame, which is the case in place, without focus and for empty text.
  if (!IsInplace() && InternalFocused() && !vi->Text.empty())
    vi->FocusRect = TRect{vi->TextRect.left - 1, vi->TextRect.top - 1, vi->TextRect.right + 1, vi->TextRect.bottom + 1};
  else
    vi->FocusRect = TRect{};
}

void TcxCustomLabelViewData::CalculateLabelStyleOffset(TcxCustomLabelViewInfo* AViewInfo) {
  AViewInfo->FLabelStyleOffset = styleOffsetFor(Properties()->LabelStyle(), AViewInfo->Font);
}

// Measures the text upright, converts to the box of the turned text and adds style offset and
// depth. Since those extras are part of the result, callers take them off the width they pass in
// and must not add them again. The last parameter has no effect.
TSize TcxCustomLabelViewData::CalculateTextSize(core::TcxCanvas* ACanvas, TcxCustomLabelViewInfo* AViewInfo,
                                                const String& AText, int AWidth, int ARealAngle, bool) {
  TcxCustomLabelProperties* p = Properties();
  String text = ARealAngle != 0 ? core::RemoveAccelChars(AText, false) : AText;
  // A single space stands in for empty text, so an empty label still gets the height of one line.
  if (text.empty()) text = u" ";
  gdi::UINT flags = gdi::DT_LEFT | gdi::DT_TOP | gdi::DT_CALCRECT;
  if (!(p->ShowAccelChar() && ARealAngle == 0)) flags |= gdi::DT_NOPREFIX;
  // Only level text wraps. In place, a width of zero or less means there is nothing to wrap at, so
  // the text is measured unwrapped.
  const bool wrap = p->WordWrap() && ARealAngle == 0 && (!IsInplace() || AWidth > 0);
  if (wrap) flags |= gdi::DT_WORDBREAK;
  // Measured upright: the turned size follows from the upright one.
  ui::TFont upright;
  upright.Assign(AViewInfo->Font ? AViewInfo->Font : ACanvas->Font());
  upright.SetOrientation(0);
  // This replaces the font that prepareFont put on the canvas. Painting therefore adjusts the font
  // anew in InternalDrawLabel instead of relying on what measuring left behind.
  ACanvas->SetFont(&upright);
  TRect r{0, 0, std::max(AWidth, 0), 0};
  gdi::DrawTextW(ACanvas->Handle(), text.c_str(), int(text.size()), &r, flags);
  double w = r.right - r.left, h = r.bottom - r.top;
  if (ARealAngle != 0) {
    const double a = ARealAngle * kPi / 180.0;
    // Adding 0.5 and truncating rounds to the nearest pixel. Text of 100 by 20 at 30 degrees is
    // 86.6 + 10 = 96.6 wide and 50 + 17.3 = 67.3 high, which gives 97 by 67.
    const double rw = std::trunc(std::fabs(w * std::cos(a)) + std::fabs(h * std::sin(a)) + 0.5);
    const double rh = std::trunc(std::fabs(w * std::sin(a)) + std::fabs(h * std::cos(a)) + 0.5);
    w = rw;
    h = rh;
  }
  const TSize delta = p->CalculateDepthDelta();
  const int offset = styleOffsetFor(p->LabelStyle(), AViewInfo->Font);
  return TSize{int(w) + offset + delta.cx, int(h) + offset + delta.cy};
}

TRect TcxCustomLabelViewData::CalculateTextRect(core::TcxCanvas* ACanvas, TcxCustomLabelViewInfo* vi, int ARealAngle) {
  const TRect client = vi->ClientRect;
  // Plain in-place text gets the whole client area, and DrawText then aligns it sideways and wraps
  // it through LayerFlags.
  if (IsInplace() && ARealAngle == 0 && !IsLineVisible(ARealAngle)) return client;
  const int clientW = client.right - client.left, clientH = client.bottom - client.top;
  // CalculateTextSize adds style offset and depth to its result, so the same amount is taken off
  // the widths passed to it. The lower limit of 1 at those calls keeps wrapping switched on in
  // place even when the client is narrower than the extras.
  const int extra = vi->FLabelStyleOffset + Properties()->CalculateDepthDelta().cx;
  // Wrapped at the client's width first; the text rectangle is then as
  // wide as that text needs.
  TSize size = CalculateTextSize(ACanvas, vi, vi->Text, std::max(clientW - extra, 1), ARealAngle, true);
  // Text wider than the client is cut to the client's width. In a client from 0 to 200, a width of
  // 80 starts at 120 when right-justified and at 60 when centred.
  const int w = std::min(size.cx, std::max(clientW, 0));
  TRect r = client;
  switch (vi->FAlignmentHorz) {
    case TAlignment::taRightJustify: r.left = client.right - w; break;
    case TAlignment::taCenter: r.left = client.left + (clientW - w) / 2; break;
    default: break;
  }
  r.right = r.left + w;
  // Measured again because the height has to belong to the width finally chosen. The height is not
  // limited to the client: text that is too tall and aligned to the bottom starts above the
  // client's top edge.
  size = CalculateTextSize(ACanvas, vi, vi->Text, std::max(w - extra, 1), ARealAngle, true);
  const int h = size.cy;
  switch (vi->FAlignmentVert) {
    case TcxEditVertAlignment::taBottomJustify: r.top = client.bottom - h; break;
    case TcxEditVertAlignment::taVCenter: r.top = client.top + (clientH - h) / 2; break;
    default: r.top = client.top; break;
  }
  r.bottom = r.top + h;
  return r;
}

// The line is offered for level text and for text turned by exactly 90 degrees; at other angles,
// 270 included, it is left out.
bool TcxCustomLabelViewData::IsLineVisible(int ARealAngle) {
  return Properties()->LineOptions()->Visible() && (ARealAngle == 0 || ARealAngle == 90);
}

// The height comes from the look and feel of the style when there is an edit, otherwise from the
// standard painter, and is 2 pixels when neither can be had. Layout and size calculation both call
// this, so they agree.
int TcxCustomLabelViewData::GetLineHeight() {
  lookandfeel::TcxCustomLookAndFeelPainter* painter = nullptr;
  if (Edit() && Style() && Style()->LookAndFeel()) painter = Style()->LookAndFeel()->Painter();
  if (!painter) painter = standardPainter();
  return painter ? painter->LabelLineHeight() : 2;
}

// Needs FLabelTextRect to be final apart from the shift made here: when line and text overlap, it
// is the text that moves, by the line's height times the sign that SignsMap holds for the
// alignment. An empty FLineRect tells the painting code that there is no line.
void TcxCustomLabelViewData::CalculateLineRect(TcxCustomLabelViewInfo* vi, int ARealAngle) {
  vi->FLineOrientation = LineOrientationMap(ARealAngle);
  if (!IsLineVisible(ARealAngle)) {
    vi->FLineRect = TRect{};
    return;
  }
  const TcxLabelLineAlignment align = Properties()->LineOptions()->Alignment();
  const int lh = GetLineHeight();
  const TRect client = vi->ClientRect;
  TRect& text = vi->FLabelTextRect;
  TRect line = client;
  if (vi->FLineOrientation == TcxLabelLineOrientation::cxlloHorizontal) {
    switch (align) {
      case TcxLabelLineAlignment::cxllaTop: line.top = client.top; break;
      case TcxLabelLineAlignment::cxllaBottom: line.top = client.bottom - lh; break;
      // In a client 21 pixels high a line of height 2 starts (21 - 2) / 2 = 9 pixels down and ends
      // at 11.
      default: line.top = client.top + (client.bottom - client.top - lh) / 2; break;
    }
    line.bottom = line.top + lh;
    // On the text's own level the line fills what is left beside left- or right-justified text,
    // after a gap. With centred text it keeps the client's full width, and DrawLabelLine cuts the
    // text's place out of it.
    if (align == TcxLabelLineAlignment::cxllaCenter) {
      if (vi->FAlignmentHorz == TAlignment::taLeftJustify) line.left = text.right + cxLabelLineTextGap;
      if (vi->FAlignmentHorz == TAlignment::taRightJustify) line.right = text.left - cxLabelLineTextGap;
    }
    if (intersects(text, line)) text = offsetRect(text, 0, SignsMap[int(align)] * lh);
  } else {
    // For upright text the alignments are read sideways: cxllaTop puts the line at the left edge
    // and cxllaBottom at the right edge.
    switch (align) {
      case TcxLabelLineAlignment::cxllaTop: line.left = client.left; break;
      case TcxLabelLineAlignment::cxllaBottom: line.left = client.right - lh; break;
      default: line.left = client.left + (client.right - client.left - lh) / 2; break;
    }
    line.right = line.left + lh;
    if (align == TcxLabelLineAlignment::cxllaCenter) {
      if (vi->FAlignmentVert == TcxEditVertAlignment::taTopJustify) line.top = text.bottom - cxLabelLineTextGap;
      if (vi->FAlignmentVert == TcxEditVertAlignment::taBottomJustify) line.bottom = text.top + cxLabelLineTextGap;
    }
    if (intersects(text, line)) text = offsetRect(text, SignsMap[int(align)] * lh, 0);
  }
  vi->FLineRect = line;
}

int TcxCustomLabelViewData::GetDrawTextFlags() {
  TcxCustomLabelProperties* p = Properties();
  int flags = core::cxAlignmentsHorz[int(p->Alignment()->Horz())] | core::cxAlignmentsVert[int(p->Alignment()->Vert())];
  if (PaintOptions.contains(editors::TcxEditPaintOption::epoShowEndEllipsis)) flags |= core::cxShowEndEllipsis;
  // The remainder is tested rather than the angle itself, so 360 counts as level and still wraps.
  if (p->WordWrap() && p->Angle() % 360 == 0) flags |= core::cxWordBreak;
  return flags;
}

// Works on a temporary view info that has just the font and the text filled in, which is all that
// CalculateTextSize needs from it. Extras are taken off the width before measuring and put back
// afterwards, so the result is an outer size.
TSize TcxCustomLabelViewData::InternalGetEditContentSize(core::TcxCanvas* ACanvas, const Variant& AEditValue,
                                                         const editors::TcxEditSizeProperties& ASize) {
  TcxCustomLabelProperties* p = Properties();
  TcxCustomLabelViewInfo vi;
  vi.Font = Style()->GetVisibleFont();
  vi.Text = (Edit() && !IsInplace()) ? Edit()->Caption() : EditValueToDisplayText(AEditValue);
  int realAngle = 0;
  const bool trueType = prepareFont(ACanvas, vi.Font, realAngle);
  const bool bordered = !IsInplace() && GetBorderStyle() != editors::TcxEditBorderStyle::ebsNone;
  const TSize correction = GetEditContentSizeCorrection();
  const TSize delta = p->CalculateDepthDelta();
  int width = ASize.Width;
  // A negative width skips the deductions. With width 100, a bordered normal-style label and 5
  // pixels of sideways depth, 100 - 5 - 2 = 93 remains for the text; text filling it comes back as
  // 93 + 5 and, with the border, as 100 again.
  if (width >= 0) {
    width -= styleOffsetFor(p->LabelStyle(), vi.Font) + delta.cx;
    if (IsInplace())
      width -= correction.cx;
    else if (bordered)
      width -= 2;
  }
  TSize result = CalculateTextSize(ACanvas, &vi, vi.Text, width, realAngle, trueType);
  if (IsInplace()) {
    result.cx += correction.cx;
    result.cy += correction.cy;
  } else if (bordered) {
    result.cx += 2;
  }
  // A centred line shares the row or column of the text, so it adds nothing to the size.
  if (IsLineVisible(realAngle) && p->LineOptions()->Alignment() != TcxLabelLineAlignment::cxllaCenter) {
    // A line above or below the text takes room across the text: below it
    // for level text, beside it for text turned upright.
    if (realAngle == 0)
      result.cy += GetLineHeight();
    else
      result.cx += GetLineHeight();
  }
  return result;
}

// ---- view info --------------------------------------------------------------------------------

TcxCustomLabelViewInfo::~TcxCustomLabelViewInfo() = default;

// Moves a finished layout without calculating it again. Empty line and focus rectangles stay at
// zero as the sign for nothing to draw.
void TcxCustomLabelViewInfo::Offset(int DX, int DY) {
  editors::TcxCustomTextEditViewInfo::Offset(DX, DY);
  FLabelTextRect = offsetRect(FLabelTextRect, DX, DY);
  if (!isRectEmpty(FLineRect)) FLineRect = offsetRect(FLineRect, DX, DY);
  if (!isRectEmpty(FocusRect)) FocusRect = offsetRect(FocusRect, DX, DY);
  // The cached picture of a transparent label contains the background from its old place, which no
  // longer fits after the move.
  if (Transparent) FIsDrawBitmapDirty = true;
}

void TcxCustomLabelViewInfo::SetBackgroundColor(TColor Value) {
  // The colour is painted into the cached bitmap, so a change makes it stale. The comparison has
  // to come before the inherited call, which takes the new value.
  if (BackgroundColor() != Value) FIsDrawBitmapDirty = true;
  editors::TcxCustomTextEditViewInfo::SetBackgroundColor(Value);
}

// The distance from the top to the base line of level text: a text rectangle starting at 4 with an
// ascent of 13 gives 17. Turned text has no usable base line and yields 0. A screen canvas is used
// because there is no paint canvas to measure with here.
int TcxCustomLabelViewInfo::GetTextBaseLine() {
  core::TcxScreenCanvas canvas;
  const bool trueType = AdjustCanvasFont(&canvas, Font ? Font : canvas.Font(), FAngle);
  if (GetRealTextAngle(FAngle, trueType) != 0) return 0;
  ui::TFont upright;
  upright.Assign(Font ? Font : canvas.Font());
  upright.SetOrientation(0);
  canvas.SetFont(&upright);
  gdi::TEXTMETRICW tm{};
  gdi::GetTextMetricsW(canvas.Handle(), &tm);
  return FLabelTextRect.top + tm.tmAscent;
}

void TcxCustomLabelViewInfo::InternalPaint(core::TcxCanvas* ACanvas) {
  DrawCustomEdit(ACanvas, !Transparent, true);
  DrawLabel(ACanvas);
  // The focus frame comes last, since DrawLabel fills the client area and would cover it.
  if (!isRectEmpty(FocusRect)) {
    ACanvas->Font()->SetColor(ui::clBtnText);
    ACanvas->SetBrushColor(BackgroundColor());
    ACanvas->DrawFocusRect(FocusRect);
  }
}

// Paints either straight to the canvas or through FDrawBitmap. FLabelTextRect is narrowed by the
// cell offsets while an in-place label is drawn and put back at the end; otherwise the offsets
// would add up from one paint to the next.
void TcxCustomLabelViewInfo::DrawLabel(core::TcxCanvas* ACanvas) {
  if (isRectEmpty(ClientRect) || !ACanvas->RectVisible(ClientRect)) return;
  ACanvas->SaveState();
  const TRect savedText = FLabelTextRect;
  if (IsInplace)
    FLabelTextRect = TRect{FLabelTextRect.left + FDrawTextOffsets.left, FLabelTextRect.top + FDrawTextOffsets.top,
                           FLabelTextRect.right - FDrawTextOffsets.right,
                           FLabelTextRect.bottom - FDrawTextOffsets.bottom};
  // Cells and opaque labels with effects are worth caching. A transparent standing label is drawn
  // directly, because its background belongs to whatever lies beneath it.
  const bool cached = IsInplace || (HasEffects() && !Transparent);
  if (cached) {
    const int w = ClientRect.right - ClientRect.left, h = ClientRect.bottom - ClientRect.top;
    const TPoint position{ClientRect.left, ClientRect.top};
    const TPoint origin = ACanvas->WindowOrg();
    if (!FDrawBitmap) FDrawBitmap = std::make_unique<core::TcxBitmap>(w, h);
    // A bitmap just created already has the right size, so this test does not mark it. Its first
    // filling relies on the dirty flag, which Calculate leaves set.
    if (FDrawBitmap->Width() != w || FDrawBitmap->Height() != h) {
      FDrawBitmap->SetSize(w, h);
      FIsDrawBitmapDirty = true;
    }
    // The picture is reused only while both the label's place and the canvas's window origin are
    // the ones it was drawn for.
    if (FIsDrawBitmapDirty || position.x != FInplaceOffset.x || position.y != FInplaceOffset.y ||
        origin.x != FCanvasWindowOrg.x || origin.y != FCanvasWindowOrg.y) {
      core::TcxCanvas* bc = FDrawBitmap->cxCanvas();
      // A transparent cell starts from what lies under it.
      if (Transparent && !Focused)
        gdi::BitBlt(bc->Handle(), 0, 0, w, h, ACanvas->Handle(), ClientRect.left, ClientRect.top, gdi::SRCCOPY);
      // The shifted origin lets the drawing code use client coordinates: with the label at (40,
      // 10) that point lands on pixel (0, 0) of the bitmap. The background copy above uses the
      // bitmap's own coordinates and so has to precede this, and the origin is reset before the
      // bitmap is copied out.
      bc->SetWindowOrg(position);
      InternalDrawLabel(bc);
      bc->SetWindowOrg(TPoint{0, 0});
      ++FCacheDrawCount;
      FInplaceOffset = position;
      FCanvasWindowOrg = origin;
      // While part of the label is clipped the picture stays marked as dirty, so the next paint
      // builds it again rather than reusing one made from a partly visible canvas.
      FIsDrawBitmapDirty = !ACanvas->RectFullyVisible(ClientRect);
    }
    gdi::BitBlt(ACanvas->Handle(), ClientRect.left, ClientRect.top, w, h, FDrawBitmap->cxCanvas()->Handle(), 0, 0,
                gdi::SRCCOPY);
  } else {
    InternalDrawLabel(ACanvas);
  }
  FLabelTextRect = savedText;
  ACanvas->RestoreState();
}

void TcxCustomLabelViewInfo::InternalDrawBackground(core::TcxCanvas* ACanvas) {
  // A custom background takes precedence, but only if it reports that it has drawn; otherwise the
  // usual choice goes on.
  if (IsCustomBackground() && DrawBackground(ACanvas)) return;
  if (Transparent) {
    // In place the cache starts as a copy of the cell's background.
    if (IsInplace && !Focused) return;
    if (!IsInplace && Edit()) {
      core::cxDrawTransparentControlBackground(Edit(), ACanvas, ClientRect);
      return;
    }
  }
  // Reached by opaque labels, by a focused transparent cell and by a transparent standing label
  // without an edit: these get a solid fill.
  ACanvas->FillRect(ClientRect, BackgroundColor());
}

String TcxCustomLabelViewInfo::LayerText(int ARealAngle) const {
  // Turned text goes out through TextOut, which would print the accelerator marks as ordinary
  // characters. Level text keeps them, as DrawText turns them into underlines.
  if (ARealAngle != 0 && FShowAccelChar) return core::RemoveAccelChars(Text, false);
  return Text;
}

unsigned TcxCustomLabelViewInfo::LayerFlags() const {
  unsigned flags = horzDTFlag(FAlignmentHorz) | gdi::DT_TOP;
  if (PaintOptions.contains(editors::TcxEditPaintOption::epoShowEndEllipsis)) flags |= gdi::DT_END_ELLIPSIS;
  if (!FShowAccelChar) flags |= gdi::DT_NOPREFIX;
  if (FWordWrap) flags |= gdi::DT_WORDBREAK;
  return flags;
}

// Gives the start point and the step between effect layers. For level text x and y are offsets
// from FLabelTextRect, for turned text they are positions on the canvas; DrawTextLayer and
// DrawFilledText make the same distinction. The canvas must already have the adjusted font,
// because the text extent is measured with it.
TcxCustomLabelViewInfo::DrawPos TcxCustomLabelViewInfo::GetTextDrawingParameters(core::TcxCanvas* ACanvas,
                                                                                 int ARealAngle) {
  DrawPos pos;
  if (ARealAngle != 0) {
    const String text = LayerText(ARealAngle);
    gdi::SIZE extent{};
    gdi::GetTextExtentPoint32W(ACanvas->Handle(), text.c_str(), int(text.size()), &extent);
    const TPoint p = CalcRotatedTextPos(FLabelTextRect, TSize{extent.cx, extent.cy}, FAngle, FDepthDeltaSize,
                                        FAlignmentHorz, FAlignmentVert);
    pos.x = p.x;
    pos.y = p.y;
  }
  if (HasEffects()) {
    pos.dx = FDepthDeltaSize.cx;
    pos.dy = FDepthDeltaSize.cy;
  }
  // Depth to the right or bottom is drawn from the far end back toward the text, so the start
  // moves out by the full depth and the step turns negative. The style offset added here is taken
  // off again in InternalDrawLabel when the step is negative.
  if (isRightOrientation(FOrientation)) {
    pos.x += FDepthDeltaSize.cx + FLabelStyleOffset;
    pos.dx = -pos.dx;
  }
  if (isBottomOrientation(FOrientation)) {
    pos.y += FDepthDeltaSize.cy + FLabelStyleOffset;
    pos.dy = -pos.dy;
  }
  // These two effects advance one pixel per layer and so form a solid body. The others keep the
  // whole depth as their step, which comes down to a single shadow layer.
  if (FLabelEffect == TcxLabelEffect::cxleFun || FLabelEffect == TcxLabelEffect::cxleExtrude) {
    pos.dx = sign(pos.dx);
    pos.dy = sign(pos.dy);
  }
  return pos;
}

// Draws one copy of the text; effects and styles are built by calling this with different colours
// and positions. The transparent background mode keeps a later copy from wiping out the earlier
// ones around its letters.
void TcxCustomLabelViewInfo::DrawTextLayer(core::TcxCanvas* ACanvas, TColor AColor, double X, double Y,
                                           int ARealAngle) {
  const String text = LayerText(ARealAngle);
  const gdi::HDC dc = ACanvas->Handle();
  gdi::SetTextColor(dc, ui::ColorToRGB(AColor));
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  if (ARealAngle != 0) {
    gdi::TextOutW(dc, int(std::lround(X)), int(std::lround(Y)), text.c_str(), int(text.size()));
    return;
  }
  TRect r = FLabelTextRect;
  // The text is aligned in the part of the rectangle that the depth leaves free. In a rectangle
  // 100 wide with depth 5, right-justified text ends at 95, and the shift by X can carry it up to
  // 100.
  r.right -= FDepthDeltaSize.cx;
  r.bottom -= FDepthDeltaSize.cy;
  r = offsetRect(r, int(std::lround(X)), int(std::lround(Y)));
  gdi::DrawTextW(dc, text.c_str(), int(text.size()), &r, LayerFlags());
}

// Draws the layers behind the text, farthest first, and moves APos along, so on return APos is
// where the text itself belongs. With depth 5 and cxleExtrude toward cxoRightBottom, in normal
// style and level, the layers lie at 5, 4, 3, 2 and 1 and the text ends up at 0.
void TcxCustomLabelViewInfo::DrawLabelEffect(core::TcxCanvas* ACanvas, DrawPos& APos, int ARealAngle, bool) {
  // Returning when both steps are zero also protects the division below, which uses dy when dx is
  // zero.
  if (!HasEffects() || (APos.dx == 0 && APos.dy == 0)) return;
  const int count = APos.dx != 0 ? FDepth / std::abs(APos.dx) : FDepth / std::abs(APos.dy);
  const gdi::COLORREF shadow = ui::ColorToRGB(FShadowedColor);
  const gdi::COLORREF back = ui::ColorToRGB(BackgroundColor());
  for (int i = 1; i <= count; ++i) {
    TColor color = FShadowedColor;
    if (FLabelEffect == TcxLabelEffect::cxleFun) {
      // From the background toward the shadow colour, nearest the text last.
      auto blend = [&](int s, int b) { return int(std::trunc(double(i) * (s - b) / count + b)); };
      // Each channel is mixed by itself. With four layers, background 200 and shadow 100 the
      // values are 175, 150, 125 and 100, so the last layer has the full shadow colour.
      color = TColor(gdi::RGB(gdi::BYTE(blend(gdi::GetRValue(shadow), gdi::GetRValue(back))),
                              gdi::BYTE(blend(gdi::GetGValue(shadow), gdi::GetGValue(back))),
                              gdi::BYTE(blend(gdi::GetBValue(shadow), gdi::GetBValue(back)))));
    }
    DrawTextLayer(ACanvas, color, APos.x, APos.y, ARealAngle);
    APos.x += APos.dx;
    APos.y += APos.dy;
  }
}

void TcxCustomLabelViewInfo::DrawFilledText(core::TcxCanvas* ACanvas, double X, double Y, int ARealAngle,
                                            bool AIsTrueType) {
  // Filling with the glyph needs the letter outlines as a path, and only TrueType text supplies
  // them here. In other cases the text is drawn in its plain colour.
  if (!(FGlyph && !FGlyph->Empty() && AIsTrueType)) {
    DrawTextLayer(ACanvas, TextColor, X, Y, ARealAngle);
    return;
  }
  const gdi::HDC dc = ACanvas->Handle();
  // The saved state is what removes the letter-shaped clip again; without the matching RestoreDC,
  // the line and later drawing would be confined to the letters.
  const int saved = gdi::SaveDC(dc);
  gdi::BeginPath(dc);
  // Inside the path bracket this call records outlines instead of painting, so the colour passed
  // has no effect.
  DrawTextLayer(ACanvas, TextColor, X, Y, ARealAngle);
  gdi::EndPath(dc);
  gdi::SelectClipPath(dc, gdi::RGN_AND);
  const gdi::HBRUSH brush = gdi::CreatePatternBrush(FGlyph->Handle());
  // X and Y are offsets for level text but canvas positions for turned text, so only the level
  // rectangle is shifted by them.
  const TRect area = ARealAngle != 0 ? FLabelTextRect
                                     : offsetRect(FLabelTextRect, int(std::lround(X)), int(std::lround(Y)));
  // Starting the pattern at the area's corner ties it to the text, so the fill looks the same
  // wherever the label stands.
  gdi::SetBrushOrgEx(dc, area.left, area.top, nullptr);
  gdi::FillRect(dc, &area, brush);
  // FillRect takes the brush as an argument and does not leave it selected, so it can be deleted
  // right away.
  gdi::DeleteObject(brush);
  gdi::RestoreDC(dc, saved);
}

// Builds the relief from up to three copies, one pixel apart along the diagonal: an edge at 0, an
// edge at 2 and the text at 1. The text is drawn last so that the edges show only at its rims.
// Fonts below 12 points leave out the shadow copy.
void TcxCustomLabelViewInfo::DrawConventionalizedText(core::TcxCanvas* ACanvas, const DrawPos& APos, int ARealAngle,
                                                      bool AIsTrueType) {
  const double x = APos.x, y = APos.y;
  const bool big = isBigFont(Font);
  switch (FLabelStyle) {
    case TcxLabelStyle::cxlsRaised:
      DrawTextLayer(ACanvas, ui::clBtnHighlight, x, y, ARealAngle);
      if (big) DrawTextLayer(ACanvas, ui::clBtnShadow, x + 2, y + 2, ARealAngle);
      DrawFilledText(ACanvas, x + 1, y + 1, ARealAngle, AIsTrueType);
      break;
    case TcxLabelStyle::cxlsLowered:
      if (big) DrawTextLayer(ACanvas, ui::clBtnShadow, x, y, ARealAngle);
      DrawTextLayer(ACanvas, ui::clBtnHighlight, x + 2, y + 2, ARealAngle);
      DrawFilledText(ACanvas, x + 1, y + 1, ARealAngle, AIsTrueType);
      break;
    case TcxLabelStyle::cxlsOutLine: {
      DrawFilledText(ACanvas, x, y, ARealAngle, AIsTrueType);
      // Without a TrueType font there is no outline to stroke, and the filled text alone has to
      // do.
      if (!AIsTrueType) break;
      const gdi::HDC dc = ACanvas->Handle();
      // The filling above used up its own path, so the outline is recorded once more for stroking.
      gdi::BeginPath(dc);
      DrawTextLayer(ACanvas, TextColor, x, y, ARealAngle);
      gdi::EndPath(dc);
      ACanvas->Pen()->SetColor(TextColor);
      // StrokePath uses the pen as it is at that moment, so colour and width are set first. A
      // width of zero or less is raised to 1, and the pen goes back to 1 for whatever is drawn
      // next.
      ACanvas->Pen()->SetWidth(std::max(FPenWidth, 1));
      gdi::StrokePath(ACanvas->Handle());
      ACanvas->Pen()->SetWidth(1);
      break;
    }
    default: DrawFilledText(ACanvas, x, y, ARealAngle, AIsTrueType); break;
  }
}

void TcxCustomLabelViewInfo::DrawLabelLine(core::TcxCanvas* ACanvas) {
  if (isRectEmpty(FLineRect)) return;
  const bool vertical = FLineOrientation == TcxLabelLineOrientation::cxlloVertical;
  ACanvas->SaveClipRegion();
  // The text's rectangle, widened by the gap along the line's direction, is cut out of the clip
  // region. A line running the full length behind centred text thus appears as two pieces with the
  // text between them.
  TRect keep = FLabelTextRect;
  if (vertical) {
    keep.top -= cxLabelLineTextGap;
    keep.bottom += cxLabelLineTextGap;
  } else {
    keep.left -= cxLabelLineTextGap;
    keep.right += cxLabelLineTextGap;
  }
  ACanvas->ExcludeClipRect(keep);
  lookandfeel::TcxCustomLookAndFeelPainter* painter = Painter ? Painter : standardPainter();
  if (painter) painter->DrawLabelLine(ACanvas, FLineRect, FLineOuterColor, FLineInnerColor, vertical);
  ACanvas->RestoreClipRegion();
}

// Draws the complete label, either on the canvas or on the cache bitmap. The font has to be
// adjusted before the positions are worked out, and the effect layers have to run before the text,
// because they advance pos to the text's place.
void TcxCustomLabelViewInfo::InternalDrawLabel(core::TcxCanvas* ACanvas) {
  InternalDrawBackground(ACanvas);
  const bool trueType = AdjustCanvasFont(ACanvas, Font ? Font : ACanvas->Font(), FAngle);
  const int realAngle = GetRealTextAngle(FAngle, trueType);
  DrawPos pos = GetTextDrawingParameters(ACanvas, realAngle);
  ACanvas->Brush()->SetStyle(ui::TBrushStyle::bsClear);
  DrawLabelEffect(ACanvas, pos, realAngle, trueType);
  // Takes back the style offset that GetTextDrawingParameters added to the start for depth toward
  // the right or bottom. The depth layers needed it to begin beyond the relief; the text itself
  // does not.
  if (pos.dx < 0) pos.x -= FLabelStyleOffset;
  if (pos.dy < 0) pos.y -= FLabelStyleOffset;
  DrawConventionalizedText(ACanvas, pos, realAngle, trueType);
  DrawLabelLine(ACanvas);
  ACanvas->Brush()->SetStyle(ui::TBrushStyle::bsSolid);
}

// ---- control ----------------------------------------------------------------------------------

TcxCustomLabel::TcxCustomLabel(rtl::TComponent* AOwner, bool AIsInplace) : editors::TcxCustomEdit(AOwner, AIsInplace) {}

TcxCustomLabel::~TcxCustomLabel() = default;

lookandfeel::TcxContainerStyleClass TcxCustomLabel::GetStyleClass() { return &CreateLabelEditStyle; }

void TcxCustomLabel::Initialize() {
  editors::TcxCustomEdit::Initialize();
  SetControlStyle(ControlStyle() - ui::csCaptureMouse);
  SetWidth(121);
  SetHeight(21);
}

void TcxCustomLabel::InitializeViewData(editors::TcxCustomEditViewData* AViewData) {
  editors::TcxCustomEdit::InitializeViewData(AViewData);
  // An in-place label does not read a caption during Calculate, so its text is put into the view
  // info here from the edit value.
  if (IsInplace()) AViewData->EditValueToDrawValue(GetEditValue(), ViewInfo());
}

// The label does not own the linked control; it asks to be told when that control is destroyed.
// The old request is withdrawn before the pointer changes. Null removes the link, and linking a
// label to itself is ignored.
void TcxCustomLabel::SetFocusControl(ui::TWinControl* Value) {
  if (Value == this || Value == FFocusControl) return;
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value) Value->FreeNotification(this);
}

void TcxCustomLabel::Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) {
  editors::TcxCustomEdit::Notification(AComponent, Operation);
  // Clears the link when the linked control goes away, so the accelerator code in WndProc does not
  // use a dangling pointer.
  if (Operation == rtl::TOperation::opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

// A standing label refuses the focus; its accelerator hands it to the linked control instead.
bool TcxCustomLabel::CanFocus() { return IsInplace() && editors::TcxCustomEdit::CanFocus(); }

bool TcxCustomLabel::CanAutoHeight() { return ActiveProperties()->WordWrap(); }

bool TcxCustomLabel::UseAnchorX() { return ActiveProperties()->Alignment()->Horz() != ui::TAlignment::taLeftJustify; }

bool TcxCustomLabel::UseAnchorY() {
  return ActiveProperties()->Alignment()->Vert() != editors::TcxEditVertAlignment::taTopJustify;
}

// Yields 0 as long as there is no view info to ask.
int TcxCustomLabel::GetTextBaseLine() { return ViewInfo() ? ViewInfo()->GetTextBaseLine() : 0; }

void TcxCustomLabel::SetEditAutoSizeWithLine(bool Value) { SetEditAutoSize(Value); }

void TcxCustomLabel::DoAutoSizeChanged() {
  editors::TcxCustomEdit::DoAutoSizeChanged();
  // A line runs to the client's edge: it has no place in a label sized to its text.
  if (AutoSize()) Properties()->LineOptions()->SetVisible(false);
}

void TcxCustomLabel::PropertiesChanged(editors::TcxCustomEditProperties* AProperties) {
  if (ActiveProperties()->LineOptions()->Visible() && AutoSize()) SetEditAutoSize(false);
  editors::TcxCustomEdit::PropertiesChanged(AProperties);
}

// Sets the value and brings caption, view info text, size and display into line with it.
// FLockCaption keeps SetCaption's change message from leading back here through WndProc; if the
// call came from there, the lock is already set and the caption is left alone.
void TcxCustomLabel::InternalSetEditValue(const Variant& Value, bool AValidateEditValue) {
  editors::TcxCustomEdit::InternalSetEditValue(Value, AValidateEditValue);
  const String text = ActiveProperties()->GetDisplayText(Value);
  if (!FLockCaption && Caption() != text) {
    FLockCaption = true;
    SetCaption(text);
    FLockCaption = false;
  }
  if (ViewInfo()) ViewInfo()->Text = text;
  SetSize();
  ShortRefreshContainer(false);
}

void TcxCustomLabel::Loaded() {
  if (lookandfeel::CanAllocateHandle(this)) HandleNeeded();
  editors::TcxCustomEdit::Loaded();
}

void TcxCustomLabel::WndProc(ui::TMessage& Message) {
  if (Message.Msg == ui::CM_DIALOGCHAR) {
    // The accelerator works only with a linked control that can take the focus, on an enabled
    // label that shows accelerator marks. The message is then reported as handled and goes no
    // further; otherwise it takes the inherited route.
    if (FFocusControl && Enabled() && ActiveProperties()->ShowAccelChar() &&
        ui::IsAccel(rtl::Word(Message.WParam), Caption()) && FFocusControl->CanFocus()) {
      FFocusControl->SetFocus();
      Message.Result = 1;
      return;
    }
  }
  // The inherited handling comes first, and the caption is read only afterwards to become the new
  // edit value. The lock stops that value from being written back as a caption.
  editors::TcxCustomEdit::WndProc(Message);
  if (Message.Msg == ui::CM_TEXTCHANGED && !FLockCaption) {
    FLockCaption = true;
    InternalSetEditValue(Variant(Caption()), false);
    FLockCaption = false;
  }
}

void TcxLabel::Published(rtl::PropTable<TcxLabel>& p) {
  using L = TcxLabel;
  p.Str("Caption", &L::Caption, &L::SetCaption);
  p.Object("FocusControl", &L::FocusControl, &L::SetFocusControl);
  p.Object("Properties", &L::Properties, &L::SetProperties);
  p.Bool("Transparent", &L::Transparent, &L::SetTransparent).Default(false);
}

// ---- unit -------------------------------------------------------------------------------------

void cxLabelUnitStart() {
  rtl::RegisterClasses(
      {&TcxEditRepositoryLabel::classInfo(), &TcxLabel::classInfo(), &TcxLabelProperties::classInfo()});
  // Registration ties the label to the property list, to its container class and to the text
  // filter helper. The container class is entered under TcxCustomLabelProperties, the other two
  // under TcxLabelProperties, and cxLabelUnitStop has to use the same keys.
  editors::GetRegisteredEditProperties()->Register(&TcxLabelProperties::classInfo(),
                                                   core::cxGetResourceString(&scxSEditRepositoryLabelItem));
  editors::RegisterEditContainerClass(&TcxCustomLabelProperties::classInfo(), editors::cxEditClassOf<TcxLabel>());
  editors::FilterEditsController()->Register(&TcxLabelProperties::classInfo(),
                                             editors::TcxFilterTextEditHelper::Instance());
}

void cxLabelUnitStop() {
  // Undoes the registrations in the opposite order to cxLabelUnitStart, with the filter entry
  // first and the property entry last.
  editors::FilterEditsController()->Unregister(&TcxLabelProperties::classInfo(),
                                               editors::TcxFilterTextEditHelper::Instance());
  editors::UnregisterEditContainerClass(&TcxCustomLabelProperties::classInfo());
  editors::GetRegisteredEditProperties()->Unregister(&TcxLabelProperties::classInfo());
}

}  // namespace editors_ext
