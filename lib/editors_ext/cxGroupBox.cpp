/*
 * Implements a captioned container that appears either as a framed group box or as a panel, with
 * an optional check box state tied to its caption. The control creates view data, whose Calculate
 * copies the box's settings into the view info and works out the rectangles; the view info then
 * paints from them, offering the box's handlers the first chance. Children are laid out by a
 * separate route, AdjustClientRect, which asks the view data for the client extent. Keyboard and
 * mouse both end in Toggle, which changes the edit value.
 */
#include "lib/editors_ext/cxGroupBox.h"

#include <algorithm>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxGeometry.h"
#include "lib/core/cxGraphicsColors.h"
#include "lib/lookandfeel/cxContainer.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/core/cxPaintTo.h"
#include "lib/core/dxOffice11.h"
#include "platform/gdi/text.h"
#include "platform/theme/theme.h"
#include "platform/win/message_loop.h"
#include "platform/ui/controls.h"

namespace editors_ext {

using GroupBoxAlign = TcxCaptionAlignment;
using GroupBoxPos = TcxGroupBoxCaptionPosition;

namespace {

// Used twice, when the caption's total width is summed and when the text is placed beside the
// check box; both have to use the same value.
constexpr int kGroupBoxCheckTextGap = 4;

// Several methods depend on the declaration order of the alignments: three each for top, bottom,
// left and right, then the centre. Reordering that enumeration would break the division by 3 and
// the range tests below.
int gbOrd(GroupBoxAlign a) { return static_cast<int>(a); }
bool gbIsAny(GroupBoxAlign a, std::initializer_list<GroupBoxAlign> list) { return std::find(list.begin(), list.end(), a) != list.end(); }
int gbWidth(const TRect& r) { return r.right - r.left; }
int gbHeight(const TRect& r) { return r.bottom - r.top; }
// Divisions that round toward negative infinity.
int gbDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Platform text flags of the caption to the canvas's.
int gbCanvasFlags(int ADTFlags) {
  // The bits tested are the DT_ values that GetCaptionDrawingFlags builds: 1 centre, 2 right, 4
  // vertical centre, 8 bottom, 16 word break, 32 single line. Left and top have no bit and are
  // what remains. A framed box passes 32 alone and gets left, top and single line.
  int flags = 0;
  if (ADTFlags & 1)
    flags |= core::cxAlignHCenter;
  else if (ADTFlags & 2)
    flags |= core::cxAlignRight;
  else
    flags |= core::cxAlignLeft;
  if (ADTFlags & 4)
    flags |= core::cxAlignVCenter;
  else if (ADTFlags & 8)
    flags |= core::cxAlignBottom;
  else
    flags |= core::cxAlignTop;
  if (ADTFlags & 32) flags |= core::cxSingleLine;
  if (ADTFlags & 16) flags |= core::cxWordBreak;
  // Prefix handling is added in every case, so an ampersand marks the accelerator that Dispatch
  // looks for.
  return flags | core::cxShowPrefix;
}

// R is a copy that DrawTextW resizes to the text; DT_CALCRECT makes the call measure without
// drawing. The canvas keeps AFont afterwards.
TRect gbMeasure(core::TcxCanvas* ACanvas, ui::TFont* AFont, const String& AText, TRect R, int AFlags) {
  ACanvas->Font()->Assign(AFont);
  gdi::DrawTextW(ACanvas->Handle(), AText.c_str(), static_cast<int>(AText.size()), &R,
                 static_cast<gdi::UINT>(AFlags) | gdi::DT_CALCRECT);
  return R;
}

}  // namespace

TcxGroupBoxCaptionPosition cxGroupBoxAlignmentToGroupBoxCaptionPosition(TcxCaptionAlignment AAlignment) {
  static constexpr GroupBoxPos kMap[] = {GroupBoxPos::cxgpTop, GroupBoxPos::cxgpBottom, GroupBoxPos::cxgpLeft, GroupBoxPos::cxgpRight, GroupBoxPos::cxgpCenter};
  // Each side owns three consecutive alignments, so ordinal 7 gives 7 / 3 = 2, the left side, and
  // the single centre alignment gives 12 / 3 = 4.
  return kMap[gbOrd(AAlignment) / 3];
}

// ---- panel style -----------------------------------------------------------------------

void TcxPanelStyle::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxPanelStyle*>(Source)) {
    // The fields are written directly and not through the setters, so the box is refreshed once at
    // the end instead of after each one.
    FActive = s->FActive;
    FCaptionIndent = s->FCaptionIndent;
    FWordWrap = s->FWordWrap;
    FOfficeBackgroundKind = s->FOfficeBackgroundKind;
    Update();
    return;
  }
  rtl::TPersistent::Assign(Source);
}

// A style without a box does nothing here. Otherwise the box refreshes its font, view and layout
// through UpdateCaption.
void TcxPanelStyle::Update() {
  if (FEdit) FEdit->UpdateCaption();
}

// Refreshes in both directions, without the test of FActive the other setters make, because
// switching the panel style on or off changes the look either way.
void TcxPanelStyle::SetActive(bool AValue) {
  if (FActive == AValue) return;
  FActive = AValue;
  Update();
}

void TcxPanelStyle::SetBorderWidth(int AValue) {
  if (FBorderWidth == AValue) return;
  // Negative widths become 0.
  FBorderWidth = std::max(AValue, 0);
  if (FActive) Update();
}

void TcxPanelStyle::SetCaptionIndent(int AValue) {
  // Clamped before the comparison: with the indent at 2, a request for 0 becomes 2 and counts as
  // no change.
  AValue = std::max(AValue, 2);
  if (FCaptionIndent == AValue) return;
  FCaptionIndent = AValue;
  if (FActive) Update();
}

void TcxPanelStyle::SetOfficeBackgroundKind(TcxPanelOffice11BackgroundKind AValue) {
  if (FOfficeBackgroundKind == AValue) return;
  FOfficeBackgroundKind = AValue;
  // DrawBackground reads the kind just for a panel in the Office 2003 look, so with any other look
  // the new value is stored without a refresh.
  if (FActive && FEdit && FEdit->Style()->LookAndFeel()->Kind() == lookandfeel::TcxLookAndFeelKind::lfOffice11)
    Update();
}

void TcxPanelStyle::SetWordWrap(bool AValue) {
  if (FWordWrap == AValue) return;
  FWordWrap = AValue;
  if (FActive) Update();
}

// ---- properties ------------------------------------------------------------------------

editors::TcxCustomEditClass TcxCustomGroupBoxProperties::GetContainerClass() {
  return editors::cxEditClassOf<TcxCustomGroupBox>();
}

// Calculate casts the view info it receives to TcxGroupBoxViewInfo without a check, so the object
// created here has to be of that class or one derived from it.
editors::TcxCustomEditViewInfo* TcxCustomGroupBoxProperties::CreateViewInfo() { return new TcxGroupBoxViewInfo(); }

// The caller owns the result; AdjustClientRect, for one, holds it in a unique_ptr.
editors::TcxCustomEditViewData* TcxCustomGroupBoxProperties::NewViewData(editors::TcxCustomEditStyle* AStyle,
                                                                        bool AIsInplace) {
  return new TcxGroupBoxViewData(this, AStyle, AIsInplace);
}

// ---- view data -------------------------------------------------------------------------

TcxCustomGroupBox* TcxGroupBoxViewData::GroupBox() const { return dynamic_cast<TcxCustomGroupBox*>(Edit()); }

// View data can exist without a group box behind it. This accessor and the ones that follow then
// fall back to neutral answers: top left, no panel, an empty caption, the style's font.
TcxCaptionAlignment TcxGroupBoxViewData::Alignment() const {
  TcxCustomGroupBox* box = GroupBox();
  return box ? box->Alignment() : GroupBoxAlign::alTopLeft;
}

bool TcxGroupBoxViewData::IsPanelStyle() const {
  TcxCustomGroupBox* box = GroupBox();
  return box && box->IsPanelStyle();
}

String TcxGroupBoxViewData::Caption() const {
  TcxCustomGroupBox* box = GroupBox();
  return box ? box->Caption() : String();
}

ui::TFont* TcxGroupBoxViewData::CaptionFont() const {
  TcxCustomGroupBox* box = GroupBox();
  if (box && box->CaptionFont()) return box->CaptionFont();
  return Style()->GetVisibleFont();
}

int TcxGroupBoxViewData::CaptionTextHeight() const { return core::cxTextHeight(CaptionFont()); }

// Captions on the left or right side are turned, except in panel style, where the same alignments
// just place upright text.
bool TcxGroupBoxViewData::IsVerticalText() const {
  const int a = gbOrd(Alignment());
  return !IsPanelStyle() && a >= gbOrd(GroupBoxAlign::alLeftTop) && a <= gbOrd(GroupBoxAlign::alRightBottom);
}

int TcxGroupBoxViewData::GetCaptionDrawingFlags() const {
  // A framed caption needs no alignment bits, since CalculateRectsForStandardPainter places its
  // rectangle exactly.
  if (!IsPanelStyle()) return gdi::DT_SINGLELINE;
  const GroupBoxAlign a = Alignment();
  int flags = 0;
  if (gbIsAny(a, {GroupBoxAlign::alTopCenter, GroupBoxAlign::alBottomCenter, GroupBoxAlign::alCenterCenter}))
    flags |= gdi::DT_CENTER;
  else if (gbIsAny(a, {GroupBoxAlign::alTopRight, GroupBoxAlign::alBottomRight, GroupBoxAlign::alRightTop, GroupBoxAlign::alRightCenter, GroupBoxAlign::alRightBottom}))
    flags |= gdi::DT_RIGHT;
  if (gbIsAny(a, {GroupBoxAlign::alLeftCenter, GroupBoxAlign::alRightCenter, GroupBoxAlign::alCenterCenter}))
    flags |= gdi::DT_VCENTER;
  else if (gbIsAny(a, {GroupBoxAlign::alBottomLeft, GroupBoxAlign::alBottomCenter, GroupBoxAlign::alBottomRight, GroupBoxAlign::alLeftBottom, GroupBoxAlign::alRightBottom}))
    flags |= gdi::DT_BOTTOM;
  // GroupBox() cannot be null here: IsPanelStyle has answered true, which requires a box.
  flags |= GroupBox()->PanelStyle()->WordWrap() ? gdi::DT_WORDBREAK : gdi::DT_SINGLELINE;
  return flags;
}

int TcxGroupBoxViewData::GetHorizontalCaptionIndent() const {
  if (!IsPanelStyle()) return 0;
  // Centred text does not lean on an edge, so the configured indent is replaced by a fixed 2. The
  // vertical counterpart does the same for alignments centred in height.
  if (gbIsAny(Alignment(), {GroupBoxAlign::alTopCenter, GroupBoxAlign::alBottomCenter, GroupBoxAlign::alCenterCenter})) return 2;
  return GroupBox()->PanelStyle()->CaptionIndent();
}

int TcxGroupBoxViewData::GetVerticalCaptionIndent() const {
  if (!IsPanelStyle()) return 0;
  if (gbIsAny(Alignment(), {GroupBoxAlign::alLeftCenter, GroupBoxAlign::alRightCenter, GroupBoxAlign::alCenterCenter})) return 2;
  return GroupBox()->PanelStyle()->CaptionIndent();
}

// The shadow lies along the right and bottom edges. A framed box therefore has one when its
// caption is on top (ordinals 0 to 2) or on the left (6 to 8), and not when the caption is at the
// bottom, right or centre; a panel may have one with any alignment.
bool TcxGroupBoxViewData::HasShadow() {
  if (!editors::TcxCustomEditViewData::HasShadow() || NativeStyle) return false;
  const int a = gbOrd(Alignment());
  return IsPanelStyle() || a <= 2 || (a >= 6 && a <= 8);
}

// Moves the caption's side of the border to the middle of the text, so that the frame line meets
// the caption halfway up. With a text height of 17, half is 8: the top extent becomes 9 and a left
// one 8. Calculate uses the result to place FrameBounds.
TRect TcxGroupBoxViewData::GetBorderExtent() {
  TRect r = editors::TcxCustomEditViewData::GetBorderExtent();
  if (IsInplace() || Alignment() == GroupBoxAlign::alCenterCenter || IsPanelStyle()) return r;
  const int half = CaptionTextHeight() / 2;
  switch (cxGroupBoxAlignmentToGroupBoxCaptionPosition(Alignment())) {
    case GroupBoxPos::cxgpTop: r.top = half + 1; break;
    case GroupBoxPos::cxgpBottom: r.bottom = half + 1; break;
    case GroupBoxPos::cxgpLeft: r.left = half; break;
    case GroupBoxPos::cxgpRight: r.right = half; break;
    default: break;
  }
  return r;
}

TRect TcxGroupBoxViewData::GetClientExtent(core::TcxCanvas*, editors::TcxCustomEditViewInfo*) {
  // The inherited extent is taken on purpose: the override above already includes half the
  // caption, while children have to clear all of it.
  TRect r = editors::TcxCustomEditViewData::GetBorderExtent();
  if (IsInplace() || IsPanelStyle() || Alignment() == GroupBoxAlign::alCenterCenter) return r;
  int header = CaptionTextHeight();
  // The handler receives the measured height and may replace it before it is used.
  if (TcxCustomGroupBox* box = GroupBox())
    if (box->OnMeasureCaptionHeight) box->OnMeasureCaptionHeight(box, Style()->LookAndFeel()->Painter(), header);
  // The top border width serves whichever side the caption is on. A text height of 17 and a border
  // of 2 give 17 + 2 + 3 = 22.
  const int side = header + r.top + 3;
  switch (cxGroupBoxAlignmentToGroupBoxCaptionPosition(Alignment())) {
    case GroupBoxPos::cxgpTop: r.top = side; break;
    case GroupBoxPos::cxgpBottom: r.bottom = side; break;
    case GroupBoxPos::cxgpLeft: r.left = side; break;
    case GroupBoxPos::cxgpRight: r.right = side; break;
    default: break;
  }
  return r;
}

void TcxGroupBoxViewData::CalculateCheckBoxAndTextRects(TcxGroupBoxViewInfo* vi, const TRect& ACaptionRect) {
  // The whole caption answers the mouse, text included, so this rectangle is set before the check
  // box takes its share of the text.
  vi->MouseFocusingRect = ACaptionRect;
  vi->TextRect = ACaptionRect;
  if (!vi->CheckBoxVisible) return;
  // Width and height are read out first because the same rectangle is overwritten with the final
  // position below.
  const int cw = gbWidth(vi->CheckBoxRect), ch = gbHeight(vi->CheckBoxRect);
  const GroupBoxPos position = cxGroupBoxAlignmentToGroupBoxCaptionPosition(vi->Alignment);
  if (!IsVerticalText()) {
    const int top = ACaptionRect.top + gbDiv(gbHeight(ACaptionRect) - ch, 2);
    vi->CheckBoxRect = TRect{ACaptionRect.left, top, ACaptionRect.left + cw, top + ch};
    vi->TextRect.left = vi->CheckBoxRect.right + kGroupBoxCheckTextGap;
  } else {
    const int left = ACaptionRect.left + gbDiv(gbWidth(ACaptionRect) - cw, 2);
    // Text on the left side runs upward, so its beginning is at the bottom: the check box goes
    // there and the text ends above it. On the right side text runs downward, and the check box
    // goes to the top.
    if (position == GroupBoxPos::cxgpLeft) {
      vi->CheckBoxRect = TRect{left, ACaptionRect.bottom - ch, left + cw, ACaptionRect.bottom};
      vi->TextRect.bottom = vi->CheckBoxRect.top - kGroupBoxCheckTextGap;
    } else {
      vi->CheckBoxRect = TRect{left, ACaptionRect.top, left + cw, ACaptionRect.top + ch};
      vi->TextRect.top = vi->CheckBoxRect.bottom + kGroupBoxCheckTextGap;
    }
  }
}

// Works in coordinates relative to the box: measures the text at the origin, widens the result for
// the check box, moves it to its alignment and shifts it by Bounds at the very end.
void TcxGroupBoxViewData::CalculateRectsForStandardPainter(core::TcxCanvas* ACanvas, TcxGroupBoxViewInfo* vi) {
  const int shadow = HasShadow() ? lookandfeel::cxContainerShadowWidth : 0;
  const int W = gbWidth(vi->Bounds), H = gbHeight(vi->Bounds);
  vi->CheckBoxRect = TRect{};
  TRect text{};
  // Measuring from a zero width works because the framed caption is a single line, which
  // DT_CALCRECT widens to fit.
  if (!vi->Caption.empty())
    text = gbMeasure(ACanvas, vi->CaptionFont, vi->Caption, TRect{0, 0, 0, 0}, vi->CaptionDrawingFlags);
  TRect combined = text;
  combined.bottom = std::max(text.bottom, vi->CheckBoxRect.bottom);
  // The gap is added just when there is text to separate from the check box.
  if (vi->CheckBoxVisible) combined.right += gbWidth(vi->CheckBoxRect) + (text == TRect{} ? 0 : kGroupBoxCheckTextGap);
  const int w = gbWidth(combined), h = gbHeight(combined);
  const GroupBoxAlign a = vi->Alignment;
  TRect r = combined;
  if (!IsVerticalText()) {
    // Left and right captions keep 8 pixels from the corner. In a box 185 wide without shadow, a
    // caption 40 wide lies at 8 to 48 on the left, at 72 to 112 in the centre and at 137 to 177 on
    // the right.
    if (gbIsAny(a, {GroupBoxAlign::alTopLeft, GroupBoxAlign::alBottomLeft}))
      r = core::cxRectOffset(r, 8, 0);
    else if (gbIsAny(a, {GroupBoxAlign::alTopCenter, GroupBoxAlign::alBottomCenter, GroupBoxAlign::alCenterCenter}))
      r = TRect{gbDiv(W - shadow - w, 2), r.top, gbDiv(W - shadow - w, 2) + w, r.bottom};
    else if (gbIsAny(a, {GroupBoxAlign::alTopRight, GroupBoxAlign::alBottomRight}))
      r = TRect{W - w - shadow - 8, r.top, W - shadow - 8, r.bottom};
    if (gbIsAny(a, {GroupBoxAlign::alBottomLeft, GroupBoxAlign::alBottomCenter, GroupBoxAlign::alBottomRight})) {
      r.top = H - h;
      r.bottom = H;
    } else if (a == GroupBoxAlign::alCenterCenter) {
      r.top = gbDiv(H - shadow - h, 2);
      r.bottom = r.top + h;
    }
  } else {
    // The caption runs along the side: its width is the text's height.
    switch (a) {
      // For turned captions w counts downward and h across, and on the left side the rectangle is
      // one pixel longer than the text. With w 40, h 17 and a height of 105 without shadow,
      // alLeftTop gives 8 to 49 and alLeftCenter gives 32 to 73.
      case GroupBoxAlign::alLeftTop: r = TRect{0, 8, h, w + 9}; break;
      case GroupBoxAlign::alLeftCenter: {
        const int b = H - shadow - gbDiv(H - shadow - w, 2);
        r = TRect{0, b - w - 1, h, b};
        break;
      }
      case GroupBoxAlign::alLeftBottom: r = TRect{0, H - shadow - 8 - w - 1, h, H - shadow - 8}; break;
      // The three right-side cases leave the shadow out because HasShadow answers false for framed
      // captions on that side.
      case GroupBoxAlign::alRightTop: r = TRect{W - h, 8, W, w + 8}; break;
      case GroupBoxAlign::alRightCenter: r = TRect{W - h, gbDiv(H - w, 2), W, gbDiv(H - w, 2) + w}; break;
      case GroupBoxAlign::alRightBottom: r = TRect{W - h, H - w - 8, W, H - 8}; break;
      default: break;
    }
  }
  // With nothing to show, the rectangle collapses, so InternalPaint cuts no gap into the frame.
  if (vi->Caption.empty() && !vi->CheckBoxVisible) r = TRect{};
  vi->CaptionRect = core::cxRectOffset(r, vi->Bounds.left, vi->Bounds.top);
  CalculateCheckBoxAndTextRects(vi, vi->CaptionRect);
}

// Narrows the bounds step by step, first by the shadow, which gives PanelBounds, then by the
// border and the indents. The caption is then measured, aligned and clipped inside what remains.
void TcxGroupBoxViewData::CalculateRectsForPanel(core::TcxCanvas* ACanvas, TcxGroupBoxViewInfo* vi) {
  TRect B = vi->Bounds;
  if (HasShadow() && !NativeStyle) {
    B.right -= lookandfeel::cxContainerShadowWidth;
    B.bottom -= lookandfeel::cxContainerShadowWidth;
  }
  vi->PanelBounds = B;
  TRect border = editors::TcxCustomEditViewData::GetBorderExtent();
  // B has already lost the shadow width at the right and bottom, so the border's share on those
  // two edges is cut by the same amount before B shrinks again.
  if (HasShadow()) {
    border.right -= lookandfeel::cxContainerShadowWidth;
    border.bottom -= lookandfeel::cxContainerShadowWidth;
  }
  B = TRect{B.left + border.left, B.top + border.top, B.right - border.right, B.bottom - border.bottom};
  const GroupBoxAlign a = vi->Alignment;
  const int hIndent = GetHorizontalCaptionIndent(), vIndent = GetVerticalCaptionIndent();
  // The indent is applied on the edge the text leans on. alLeftCenter, for example, is moved in
  // from the left but not from the top or bottom.
  if (gbIsAny(a, {GroupBoxAlign::alTopLeft, GroupBoxAlign::alBottomLeft, GroupBoxAlign::alLeftTop, GroupBoxAlign::alLeftCenter, GroupBoxAlign::alLeftBottom})) B.left += hIndent;
  if (gbIsAny(a, {GroupBoxAlign::alTopRight, GroupBoxAlign::alBottomRight, GroupBoxAlign::alRightTop, GroupBoxAlign::alRightCenter, GroupBoxAlign::alRightBottom}))
    B.right -= hIndent;
  if (gbIsAny(a, {GroupBoxAlign::alTopLeft, GroupBoxAlign::alTopCenter, GroupBoxAlign::alTopRight, GroupBoxAlign::alLeftTop, GroupBoxAlign::alRightTop})) B.top += vIndent;
  if (gbIsAny(a, {GroupBoxAlign::alBottomLeft, GroupBoxAlign::alBottomCenter, GroupBoxAlign::alBottomRight, GroupBoxAlign::alLeftBottom, GroupBoxAlign::alRightBottom}))
    B.bottom -= vIndent;
  TRect text{};
  if (!vi->Caption.empty()) {
    // Measured at B's width, without the alignment bits the measure does not need.
    text = gbMeasure(ACanvas, vi->CaptionFont, vi->Caption, TRect{0, 0, gbWidth(B), 0},
                     vi->CaptionDrawingFlags & (gdi::DT_WORDBREAK | gdi::DT_SINGLELINE));
    text = core::cxRectOffset(text, B.left, B.top);
  }
  const int w = gbWidth(text), h = gbHeight(text);
  // The difference is negative when a single line is wider than the panel, and gbDiv rounds it
  // downward: with B from 0 to 50 and a text 57 wide, -7 gives -4, so the text sticks out on both
  // sides and is clipped below.
  if (gbIsAny(a, {GroupBoxAlign::alTopCenter, GroupBoxAlign::alBottomCenter, GroupBoxAlign::alCenterCenter}))
    text = core::cxRectOffset(text, gbDiv(B.right - B.left - w - B.left, 2), 0);
  else if (gbIsAny(a, {GroupBoxAlign::alTopRight, GroupBoxAlign::alBottomRight, GroupBoxAlign::alRightTop, GroupBoxAlign::alRightCenter, GroupBoxAlign::alRightBottom}))
    text = core::cxRectOffset(text, B.right - text.right, 0);
  if (gbIsAny(a, {GroupBoxAlign::alBottomLeft, GroupBoxAlign::alBottomCenter, GroupBoxAlign::alBottomRight, GroupBoxAlign::alLeftBottom, GroupBoxAlign::alRightBottom}))
    text = core::cxRectOffset(text, 0, B.bottom - text.bottom);
  else if (gbIsAny(a, {GroupBoxAlign::alLeftCenter, GroupBoxAlign::alRightCenter, GroupBoxAlign::alCenterCenter}))
    text = core::cxRectOffset(text, 0, gbDiv(B.bottom - B.top - h - B.top, 2));
  TRect clipped{std::max(text.left, B.left), std::max(text.top, B.top), std::min(text.right, B.right),
                std::min(text.bottom, B.bottom)};
  // If no part of the text lies inside the panel, an all-zero rectangle is stored, which the
  // painting code takes as no caption.
  if (clipped.right < clipped.left || clipped.bottom < clipped.top || vi->Caption.empty()) clipped = TRect{};
  vi->CaptionRect = clipped;
  CalculateCheckBoxAndTextRects(vi, clipped);
}

void TcxGroupBoxViewData::Calculate(core::TcxCanvas* ACanvas, const TRect& ABounds, const ui::TPoint& Pt,
                                    lookandfeel::TcxMouseButton AButton, ui::TShiftState AShift,
                                    editors::TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  // The inherited calculation comes first because the code below builds on what it stores, above
  // all Bounds.
  editors::TcxCustomEditViewData::Calculate(ACanvas, ABounds, Pt, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* vi = static_cast<TcxGroupBoxViewInfo*>(AViewInfo);
  TcxCustomGroupBox* box = GroupBox();
  // The settings are copied before any rectangle is worked out, since both layout routines read
  // alignment, caption, font and flags from the view info.
  vi->GroupBox = box;
  vi->Alignment = Alignment();
  vi->Caption = Caption();
  vi->CaptionFont = CaptionFont();
  vi->IsPanelStyle = IsPanelStyle();
  vi->PanelBorderWidth = box ? box->PanelStyle()->BorderWidth() : 0;
  vi->OfficeBackgroundKind =
      box ? box->PanelStyle()->OfficeBackgroundKind() : TcxPanelOffice11BackgroundKind::pobkOffice11Color;
  // Remembered for DrawCaption, which lets the look's painter choose the colour when the style has
  // none assigned.
  vi->TextColorAssigned = Style()->IsValueAssigned(lookandfeel::TcxContainerStyleValue::csvTextColor);
  vi->CheckBoxVisible = box && box->GetCheckBoxVisible();
  vi->CaptionDrawingFlags = GetCaptionDrawingFlags();
  vi->VerticalText = IsVerticalText();
  vi->Shadow = HasShadow();
  vi->PanelBounds = vi->Bounds;
  // Cleared on every pass, so nothing from an earlier layout survives when the caption disappears
  // or the editor is in place.
  vi->CaptionRect = vi->TextRect = vi->FocusRect = vi->MouseFocusingRect = vi->CheckBoxRect = TRect{};
  if (IsInplace()) return;
  if (vi->IsPanelStyle)
    CalculateRectsForPanel(ACanvas, vi);
  else
    CalculateRectsForStandardPainter(ACanvas, vi);
  // The focus mark goes around the text and appears just for a focused box with a check box. It
  // reaches slightly beyond the text on three sides.
  if (vi->CheckBoxVisible && Focused)
    vi->FocusRect = TRect{vi->TextRect.left - 2, vi->TextRect.top, vi->TextRect.right + 1, vi->TextRect.bottom + 1};
  // The frame line: through the middle of the caption, the shadow outside it.
  const TRect border = editors::TcxCustomEditViewData::GetBorderExtent();
  // The difference between the two extents matters here: this one is the override, whose caption
  // side reaches to the middle of the text. With a text height of 17 and the caption on top, the
  // frame starts 9 below the bounds.
  const TRect extent = GetBorderExtent();
  const int width = gbWidth(border) == 0 && gbHeight(border) == 0 ? 0 : 0;
  (void)width;
  TRect frame = vi->Bounds;
  if (!vi->IsPanelStyle && vi->Alignment != GroupBoxAlign::alCenterCenter) {
    switch (cxGroupBoxAlignmentToGroupBoxCaptionPosition(vi->Alignment)) {
      case GroupBoxPos::cxgpTop: frame.top += extent.top; break;
      case GroupBoxPos::cxgpBottom: frame.bottom -= extent.bottom; break;
      case GroupBoxPos::cxgpLeft: frame.left += extent.left; break;
      case GroupBoxPos::cxgpRight: frame.right -= extent.right; break;
      default: break;
    }
  }
  if (vi->Shadow) {
    frame.right -= lookandfeel::cxContainerShadowWidth;
    frame.bottom -= lookandfeel::cxContainerShadowWidth;
  }
  // A panel's caption lies inside the border, so its frame follows the panel's own bounds.
  vi->FrameBounds = vi->IsPanelStyle ? vi->PanelBounds : frame;
}

// ---- view info -------------------------------------------------------------------------

TcxGroupBoxCaptionPosition TcxGroupBoxViewInfo::CaptionPosition() const {
  // Without text no side is given up to a caption, so the position counts as centre whatever the
  // alignment says.
  if (Caption.empty()) return GroupBoxPos::cxgpCenter;
  return cxGroupBoxAlignmentToGroupBoxCaptionPosition(Alignment);
}

void TcxGroupBoxViewInfo::Offset(int DX, int DY) {
  editors::TcxCustomTextEditViewInfo::Offset(DX, DY);
  // An all-zero rectangle means absent and has to stay zero. If it were shifted, an unset
  // FocusRect would pass the test in DrawCaption and be drawn.
  for (TRect* r : {&CheckBoxRect, &FocusRect, &MouseFocusingRect, &CaptionRect, &FrameBounds, &PanelBounds})
    if (!(*r == TRect{})) *r = core::cxRectOffset(*r, DX, DY);
}

void TcxGroupBoxViewInfo::DrawBackground(core::TcxCanvas* ACanvas) {
  // A handler that reports the work as done replaces everything below, the shadow included.
  if (GroupBox && GroupBox->DoCustomDrawContentBackground(ACanvas)) return;
  const TColor color = BackgroundColor();
  // The Office 2003 panel is handled before the shadow and transparency branches, so its
  // background does not depend on either.
  if (IsPanelStyle && Painter && Painter->LookAndFeelStyle() == lookandfeel::TcxLookAndFeelStyle::lfsOffice11) {
    // The Office 2003 panel: its scheme's header colours, or the style's colour.
    switch (OfficeBackgroundKind) {
      case TcxPanelOffice11BackgroundKind::pobkGradient:
        core::FillGradientRect(ACanvas->Handle(), PanelBounds, core::dxOffice11NavPaneHeaderColor1,
                               core::dxOffice11NavPaneHeaderColor2, false);
        break;
      case TcxPanelOffice11BackgroundKind::pobkOffice11Color:
        // One flat colour halfway between the two that the gradient would run through.
        ACanvas->FillRect(PanelBounds, core::dxGetMiddleRGB(core::dxOffice11NavPaneHeaderColor1,
                                                            core::dxOffice11NavPaneHeaderColor2, 50));
        break;
      default: ACanvas->FillRect(PanelBounds, color); break;
    }
    return;
  }
  if (NativeStyle && IsPanelStyle) {
    Painter->DrawPanelBackground(ACanvas, GroupBox, PanelBounds, color);
    return;
  }
  if (Shadow) lookandfeel::DrawContainerShadow(ACanvas, FrameBounds);
  // A native background is taken from the parent, so without a parent the box falls through to the
  // plain fill. A transparent box skips that fill in either case.
  if (Transparent || (GroupBox && GroupBox->IsNativeBackground() && GroupBox->Parent())) {
    if (GroupBox) core::cxDrawTransparentControlBackground(GroupBox, ACanvas, Bounds);
    return;
  }
  TRect fill = Shadow ? FrameBounds : Bounds;
  if (Shadow && !IsPanelStyle) {
    // The strip the caption stands in keeps the control's colour.
    fill = Bounds;
    fill.right -= lookandfeel::cxContainerShadowWidth;
    fill.bottom -= lookandfeel::cxContainerShadowWidth;
  }
  ACanvas->FillRect(fill, color);
}

void TcxGroupBoxViewInfo::DrawCaption(core::TcxCanvas* ACanvas) {
  if (Caption.empty()) return;
  // Keeps text wider than its rectangle from running into the rest of the box. The saved region is
  // restored below even when a handler draws the caption.
  ACanvas->SaveClipRegion();
  ACanvas->IntersectClipRect(CaptionRect);
  if (!(GroupBox && GroupBox->DoCustomDrawCaption(ACanvas))) {
    ACanvas->Font()->Assign(CaptionFont);
    // An assigned style colour wins. Otherwise the painter's colour applies unless it is
    // clDefault, and a colour that is still clDefault ends as the button text colour.
    TColor color = TextColor;
    if (!TextColorAssigned) {
      const TColor painterColor = IsPanelStyle ? Painter->PanelTextColor()
                                               : Painter->GroupBoxTextColor(Enabled, CaptionPosition());
      if (painterColor != ui::clDefault) color = painterColor;
    }
    if (color == ui::clDefault) color = ui::clBtnText;
    ACanvas->Font()->SetColor(color);
    // A clear brush lets the background show between the letters; it is set back to solid
    // afterwards for later drawing.
    ACanvas->Brush()->SetStyle(ui::bsClear);
    if (VerticalText) {
      // Left captions read upward and right ones downward, matching the placement in
      // CalculateCheckBoxAndTextRects.
      const bool left = CaptionPosition() == GroupBoxPos::cxgpLeft;
      ACanvas->DrawText(Caption, TextRect, core::cxAlignHCenter | core::cxAlignVCenter | core::cxSingleLine | core::cxShowPrefix,
                        Enabled, left ? core::TcxRotationAngle::raPlus90 : core::TcxRotationAngle::raMinus90);
    } else {
      ACanvas->DrawText(Caption, TextRect, gbCanvasFlags(CaptionDrawingFlags), Enabled);
    }
    ACanvas->Brush()->SetStyle(ui::bsSolid);
  }
  ACanvas->RestoreClipRegion();
  // Drawn after the clip region is restored, because the mark extends past CaptionRect and would
  // otherwise lose its edges.
  if (!(FocusRect == TRect{})) ACanvas->DrawFocusRect(FocusRect);
}

void TcxGroupBoxViewInfo::DrawFrame(core::TcxCanvas* ACanvas) {
  const TRect R = FrameBounds;
  if (NativeStyle) {
    if (EditBorderStyle == editors::TcxEditBorderStyle::ebsNone) return;
    if (IsPanelStyle) {
      Painter->DrawPanelBorders(ACanvas, R);
      return;
    }
    // The native frame starts from Bounds and works out its own half-caption offset, so
    // FrameBounds serves just the panel border in this branch.
    TRect themeRect = Bounds;
    const int half = CaptionFont ? core::cxTextHeight(CaptionFont) / 2 : 0;
    if (!Caption.empty()) switch (CaptionPosition()) {
        case GroupBoxPos::cxgpTop: themeRect.top += half; break;
        case GroupBoxPos::cxgpBottom: themeRect.bottom -= half; break;
        case GroupBoxPos::cxgpLeft: themeRect.left += half; break;
        case GroupBoxPos::cxgpRight: themeRect.right -= half; break;
        default: break;
      }
    // Centre is passed for any alignment: the rectangle has already been moved for the caption,
    // and the gap for the text comes from the clip set in InternalPaint.
    lookandfeel::cxLookAndFeelPaintersManager()
        ->GetPainter(lookandfeel::TcxLookAndFeelStyle::lfsNative)
        ->DrawGroupBoxFrame(ACanvas, themeRect, GroupBoxPos::cxgpCenter);
    return;
  }
  switch (EditBorderStyle) {
    case editors::TcxEditBorderStyle::ebsSingle:
    case editors::TcxEditBorderStyle::ebsThick: {
      // A thick border is 2 pixels wide and a single one 1; a border colour left at clDefault
      // becomes the button shadow colour.
      const int width = EditBorderStyle == editors::TcxEditBorderStyle::ebsThick ? 2 : 1;
      ACanvas->FrameRect(R, BorderColor == ui::clDefault ? ui::clBtnShadow : BorderColor, width);
      break;
    }
    // Flat and 3D borders borrow the painter of the matching look, whatever look the box itself
    // has.
    case editors::TcxEditBorderStyle::ebsFlat:
      lookandfeel::cxLookAndFeelPaintersManager()
          ->GetPainter(lookandfeel::TcxLookAndFeelStyle::lfsFlat)
          ->DrawGroupBoxFrame(ACanvas, R, GroupBoxPos::cxgpCenter);
      break;
    case editors::TcxEditBorderStyle::ebs3D:
      lookandfeel::cxLookAndFeelPaintersManager()
          ->GetPainter(lookandfeel::TcxLookAndFeelStyle::lfsStandard)
          ->DrawGroupBoxFrame(ACanvas, R, GroupBoxPos::cxgpCenter);
      break;
    default: break;
  }
}

void TcxGroupBoxViewInfo::InternalPaint(core::TcxCanvas* ACanvas) {
  // An editor in place has no caption or frame: Calculate returns early for it, so nothing but the
  // bounds is filled.
  if (IsInplace) {
    if (IsCustomBackground())
      DrawCustomEdit(ACanvas, true, false);
    else
      ACanvas->FillRect(Bounds, BackgroundColor());
    return;
  }
  bool done = false;
  // A handler that sets done takes over the whole painting, so the finer handlers for background
  // and caption are not asked.
  if (GroupBox && GroupBox->OnCustomDraw) GroupBox->OnCustomDraw(GroupBox, done);
  if (done) return;
  DrawBackground(ACanvas);
  DrawCaption(ACanvas);
  ACanvas->SaveClipRegion();
  // The frame line passes through the middle of the caption. Cutting the caption out of the clip
  // region keeps the line from striking through text that is already drawn. A panel needs no cut,
  // as its caption stands inside the border.
  if (!IsPanelStyle && !(CaptionRect == TRect{})) ACanvas->ExcludeClipRect(CaptionRect);
  DrawFrame(ACanvas);
  ACanvas->RestoreClipRegion();
}

// ---- control ---------------------------------------------------------------------------

TcxCustomGroupBox::TcxCustomGroupBox(rtl::TComponent* AOwner, bool AIsInplace)
    : editors::TcxCustomEdit(AOwner, AIsInplace) {
  SetControlStyle(ControlStyle() + ui::csParentBackground);
}

TcxCustomGroupBox::~TcxCustomGroupBox() {
  FPanelStyle.reset();
  FCaptionFont.reset();
}

void TcxCustomGroupBox::Initialize() {
  editors::TcxCustomEdit::Initialize();
  SetControlStyle(ControlStyle() + ui::csAcceptsControls + ui::csCaptureMouse + ui::csClickEvents);
  // The caption font and the panel style do not exist yet at this point. AdjustClientRect and
  // CalculateCaptionFont test for them, so a call caused by this resize does no harm.
  SetBounds(Left(), Top(), 185, 105);
  FCaptionFont = std::make_unique<ui::TFont>();
  CalculateCaptionFont();
  SetTabStop(false);
  FPanelStyle.reset(CreatePanelStyle());
}

// The box keeps its own copy of the style's visible font, so the copy has to be renewed whenever
// style or caption settings change.
void TcxCustomGroupBox::CalculateCaptionFont() {
  if (!FCaptionFont) return;
  if (ui::TFont* font = Style() ? Style()->GetVisibleFont() : nullptr) FCaptionFont->Assign(font);
}

void TcxCustomGroupBox::SetAlignment(TcxCaptionAlignment AValue) {
  if (FAlignment == AValue) return;
  FAlignment = AValue;
  UpdateCaption();
}

// The common end of the alignment and panel style setters. The font is renewed first because the
// view calculation reads it; the children are realigned after the refresh.
void TcxCustomGroupBox::UpdateCaption() {
  CalculateCaptionFont();
  ShortRefreshContainer(false);
  UpdateContentExtents();
  if (HandleAllocated()) Invalidate();
}

void TcxCustomGroupBox::UpdateContentExtents() {
  // Posted and not sent, so the handling waits for the message loop. Dispatch tests the same two
  // conditions again, since either may have changed by then.
  if (HandleAllocated() && IsNonClientAreaSupported()) win::PostMessageW(Handle(), CM_UPDATENONCLIENTAREA, 0, 0);
  Realign();
}

void TcxCustomGroupBox::AdjustClientRect(TRect& Rect) {
  // Leaves the rectangle as it came while the box is being destroyed or before Initialize has made
  // the panel style.
  if (IsDestroying() || !FPanelStyle) return;
  std::unique_ptr<editors::TcxCustomEditViewData> viewData(CreateViewData());
  const TRect extent = viewData->GetClientExtent(ActiveCanvas(), ViewInfo());
  // The incoming rectangle is replaced, not narrowed. For a box of 185 by 105 with borders of 2
  // and a top caption extent of 22, the children get 2, 22, 183, 103.
  Rect = TRect{extent.left, extent.top, Width() - extent.right, Height() - extent.bottom};
  if (IsPanelStyle()) {
    // A panel insets its children further by its border width, on all four sides.
    const int b = FPanelStyle->BorderWidth();
    Rect = TRect{Rect.left + b, Rect.top + b, Rect.right - b, Rect.bottom - b};
  }
}

void TcxCustomGroupBox::Dispatch(void* Message) {
  auto& m = *static_cast<ui::TMessage*>(Message);
  if (m.Msg == CM_UPDATENONCLIENTAREA) {
    if (IsNonClientAreaSupported() && HandleAllocated()) {
      Invalidate();
      Realign();
    }
    // The message is the box's own, so it ends here even when the conditions fail.
    return;
  }
  if (m.Msg == ui::CM_DIALOGCHAR) {
    // When the character matches the caption's accelerator, focus moves on to a control inside the
    // box, and the message is marked as handled. The flag is up just while SelectNext runs.
    if (ui::IsAccel(rtl::Word(m.WParam), Caption()) && CanFocus()) {
      FIsAccelCharHandling = true;
      SelectNext(nullptr, true, true);
      FIsAccelCharHandling = false;
      m.Result = 1;
      return;
    }
  }
  editors::TcxCustomEdit::Dispatch(Message);
  // Comes after the inherited handling, so the new caption is in place when extents and view are
  // worked out again.
  if (m.Msg == ui::CM_TEXTCHANGED) {
    UpdateContentExtents();
    ShortRefreshContainer(false);
    if (HandleAllocated()) Invalidate();
  }
}

void TcxCustomGroupBox::CreateHandle() {
  editors::TcxCustomEdit::CreateHandle();
  // Earlier calls could not post the update message for lack of a handle, so the request is
  // repeated once there is one.
  UpdateContentExtents();
}

void TcxCustomGroupBox::LookAndFeelChanged(lookandfeel::TcxLookAndFeel* Sender,
                                           lookandfeel::TcxLookAndFeelValues AChangedValues) {
  editors::TcxCustomEdit::LookAndFeelChanged(Sender, AChangedValues);
  UpdateContentExtents();
  if (HandleAllocated()) Invalidate();
}

void TcxCustomGroupBox::ContainerStyleChanged(rtl::TObject* Sender) {
  editors::TcxCustomEdit::ContainerStyleChanged(Sender);
  // The style may bring another font, and the caption's height decides the extents, so the font is
  // copied before they are updated.
  CalculateCaptionFont();
  UpdateContentExtents();
}

bool TcxCustomGroupBox::IsNativeBackground() {
  // All four conditions are needed; DrawBackground asks for a parent as well before it uses the
  // answer.
  return IsNativeStyle() && ParentBackground() && !IsInplace() && !IsTransparent();
}

bool TcxCustomGroupBox::NeedRedrawOnResize() {
  return FRedrawOnResize && (IsNativeStyle() || theme::ThemesEnabled());
}

void TcxCustomGroupBox::Resize() {
  editors::TcxCustomEdit::Resize();
  if (HandleAllocated() && FRedrawOnResize) Invalidate();
}

bool TcxCustomGroupBox::DoCustomDrawCaption(core::TcxCanvas* ACanvas) {
  // Without a handler the answer stays false, which tells the caller to draw the caption itself.
  // The background counterpart follows the same rule.
  bool done = false;
  if (OnCustomDrawCaption) OnCustomDrawCaption(this, ACanvas, done);
  return done;
}

bool TcxCustomGroupBox::DoCustomDrawContentBackground(core::TcxCanvas* ACanvas) {
  bool done = false;
  if (OnCustomDrawContentBackground) OnCustomDrawContentBackground(this, ACanvas, done);
  return done;
}

// ---- the caption's check box -----------------------------------------------------------

TcxCheckBoxState TcxCustomGroupBox::CheckBoxCheckState() {
  const Variant v = GetEditValue();
  // A missing value counts as unchecked, as 0 does. Any other number is checked, and so is a value
  // that cannot be converted to a number; a grayed state is not returned.
  if (rtl::VarIsNull(v) || rtl::VarIsEmpty(v)) return TcxCheckBoxState::cbsUnchecked;
  bool zero = false;
  try {
    zero = v.AsDouble() == 0;
  } catch (const rtl::Exception&) {
    zero = false;
  }
  return zero ? TcxCheckBoxState::cbsUnchecked : TcxCheckBoxState::cbsChecked;
}

void TcxCustomGroupBox::SetCheckBoxCheckState(TcxCheckBoxState AValue) {
  // States are compared, not values: if the edit value is 5, asking for checked changes nothing
  // and the 5 stays.
  if (CheckBoxCheckState() == AValue) return;
  Variant value(static_cast<int>(AValue));
  // PrepareEditValue may turn the plain state number into another value, so it is the variable
  // that gets stored, not the number.
  PrepareEditValue(Variant(static_cast<int>(AValue)), value, InternalFocused());
  SetInternalEditValue(value);
}

TcxEditCheckState TcxCustomGroupBox::CheckBoxViewState() { return ViewInfo()->CheckBoxViewState; }

void TcxCustomGroupBox::SetCheckBoxViewState(TcxEditCheckState AValue) {
  if (ViewInfo()->CheckBoxViewState == AValue) return;
  ViewInfo()->CheckBoxViewState = AValue;
  // The state changes the look of the check box alone, so no more than its rectangle is repainted.
  if (HandleAllocated()) InvalidateRect(ViewInfo()->CheckBoxRect, false);
}

void TcxCustomGroupBox::Toggle() {
  // Change events are held back while the state flips and released before the value is posted.
  // Posting at once happens just with ImmediatePost set, a value that can be posted and a
  // successful validation, tested in that order.
  LockChangeEvents(true);
  switch (CheckBoxCheckState()) {
    case TcxCheckBoxState::cbsUnchecked: SetCheckBoxCheckState(TcxCheckBoxState::cbsChecked); break;
    case TcxCheckBoxState::cbsChecked: SetCheckBoxCheckState(TcxCheckBoxState::cbsUnchecked); break;
    default: break;
  }
  LockChangeEvents(false);
  if (ActiveProperties()->ImmediatePost() && CanPostEditValue() && InternalValidateEdit(true)) InternalPostEditValue();
}

void TcxCustomGroupBox::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  // Space shows the check box as pressed; the toggle waits for the key to come up. A repeated key
  // press finds the state already pressed and goes on to the inherited handling.
  if (Key == win::VK_SPACE && GetCheckBoxVisible() &&
      (CheckBoxViewState() == TcxEditCheckState::ecsNormal || CheckBoxViewState() == TcxEditCheckState::ecsHot)) {
    SetCheckBoxViewState(TcxEditCheckState::ecsPressed);
    // A zero key tells the rest of the key handling that it has been used.
    Key = 0;
    return;
  }
  editors::TcxCustomEdit::KeyDown(Key, Shift);
}

void TcxCustomGroupBox::KeyUp(rtl::Word& Key, ui::TShiftState Shift) {
  // The pressed state is required, so a Space that went down in another control does not toggle
  // this box when it is released here.
  if (Key == win::VK_SPACE && GetCheckBoxVisible() && CheckBoxViewState() == TcxEditCheckState::ecsPressed) {
    SetCheckBoxViewState(TcxEditCheckState::ecsNormal);
    Toggle();
    Key = 0;
    return;
  }
  editors::TcxCustomEdit::KeyUp(Key, Shift);
}

void TcxCustomGroupBox::UpdateCheckBoxState(ui::TShiftState AShift, int X, int Y) {
  TcxEditCheckState state;
  const bool inside = core::cxRectPtIn(ViewInfo()->MouseFocusingRect, X, Y);
  // A button held down without CheckPressed means the press began elsewhere. Dragging across the
  // caption then leaves the check box normal and not hot.
  const bool otherButton = AShift.contains(ui::ssLeft) || AShift.contains(ui::ssRight) || AShift.contains(ui::ssMiddle);
  if (!Enabled())
    state = TcxEditCheckState::ecsDisabled;
  else if (IsDesigning() || !inside || (otherButton && !ViewInfo()->CheckPressed))
    state = TcxEditCheckState::ecsNormal;
  else
    state = ViewInfo()->CheckPressed ? TcxEditCheckState::ecsPressed : TcxEditCheckState::ecsHot;
  SetCheckBoxViewState(state);
}

void TcxCustomGroupBox::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  editors::TcxCustomEdit::MouseDown(Button, Shift, X, Y);
  if (!GetCheckBoxVisible()) return;
  if (Button == ui::mbLeft && !IsDesigning() && core::cxRectPtIn(ViewInfo()->MouseFocusingRect, X, Y))
    ViewInfo()->CheckPressed = true;
  UpdateCheckBoxState(Shift, X, Y);
}

void TcxCustomGroupBox::MouseMove(ui::TShiftState Shift, int X, int Y) {
  editors::TcxCustomEdit::MouseMove(Shift, X, Y);
  if (GetCheckBoxVisible()) UpdateCheckBoxState(Shift, X, Y);
}

void TcxCustomGroupBox::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  editors::TcxCustomEdit::MouseUp(Button, Shift, X, Y);
  if (!GetCheckBoxVisible()) return;
  if (Button == ui::mbLeft) {
    // Read before CheckPressed is cleared on the next line. A click needs both press and release
    // on the caption, so moving off it before the release cancels the toggle.
    const bool click = ViewInfo()->CheckPressed && core::cxRectPtIn(ViewInfo()->MouseFocusingRect, X, Y);
    ViewInfo()->CheckPressed = false;
    if (click) Toggle();
  }
  UpdateCheckBoxState(Shift, X, Y);
}

void TcxCustomGroupBox::MouseLeave(ui::TControl* AControl) {
  editors::TcxCustomEdit::MouseLeave(AControl);
  // The point (-1, -1) stands for a mouse outside the caption, which returns an enabled check box
  // to normal.
  if (GetCheckBoxVisible()) UpdateCheckBoxState({}, -1, -1);
}

}  // namespace editors_ext
