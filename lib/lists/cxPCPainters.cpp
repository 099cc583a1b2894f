// The standard painter, the Tabs style and the Flat style.
#include "lib/lists/cxPCPainters.h"

#include <algorithm>
#include <cstdint>

#include "lib/core/cxGraphicsColors.h"
#include "lib/core/dxThemeManager.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/core/dxUxTheme.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/region.h"
#include "platform/ui/colors.h"

namespace lists {

namespace {

using BS = TcxPCNavigatorButtonState;
using NB = TcxPCNavigatorButton;
using RA = TcxRotationAngle;

// ---- inset tables: [thick][standard style]
constexpr TcxPCWOffset kStdContentWOffset[2][3] = {{{2, 2}, {3, 3}, {2, 2}}, {{4, 4}, {3, 3}, {4, 2}}};
// Equal to the table above but for the thick entry of the third style, where the left inset is 3
// instead of 4.
constexpr TcxPCWOffset kStdTooNarrowWOffset[2][3] = {{{2, 2}, {3, 3}, {2, 2}}, {{4, 4}, {3, 3}, {3, 2}}};
// These TRect values are offsets for the four sides in the order left, top, right, bottom, not
// rectangles, so negative values and a right below the left are normal here and in the text table
// that follows.
constexpr TRect kStdDrawImageOffset[2][3] = {{{6, 1, 0, 0}, {6, -1, 0, 1}, {6, -1, 0, 1}},
                                             {{8, 1, 0, 3}, {7, -1, 0, 1}, {7, -1, 0, 1}}};
constexpr TRect kStdDrawTextHOffset[2][3] = {{{5, 1, 5, -1}, {6, 0, 4, 1}, {6, 0, 4, 1}},
                                             {{5, 1, 5, 2}, {6, 0, 4, 1}, {6, 0, 4, 1}}};
constexpr int kStdDefaultTabHeight[3] = {18, 20, 20};
constexpr int kStdDefaultHTextOffset[3] = {2, 4, 4};
constexpr TcxPCDistance kStdTabsDistance[3] = {{0, 0}, {3, 3}, {10, 3}};
// [left or right tabs][nbTopLeft, nbBottomRight, nbGoDialog, nbClose]
constexpr int kStdButtonWidth[2][4] = {{20, 20, 12, 20}, {20, 20, 13, 20}};
// Indexed by navigator button for the two scroll arrows and the go-dialog arrow. There is no entry
// for nbClose, so code must branch off the close button before it reads this table.
constexpr int kArrowSize[3] = {5, 5, 4};
// Three points per arrow, in units of (size - 1): aTop, aBottom, aLeft, aRight.
constexpr TPoint kArrowPoints[4][3] = {
    {{0, 1}, {1, 0}, {2, 1}}, {{0, 0}, {2, 0}, {1, 1}}, {{0, 1}, {1, 0}, {1, 2}}, {{0, 0}, {1, 1}, {0, 2}}};
// Glyph corners inside a button of the standard size, indexed by arrow direction. They are used as
// they stand, without centring, so they do not suit a button of another height;
// NeedButtonContentPositionCentered decides that.
constexpr TPoint kArrow3DCorner[4] = {{5, 7}, {5, 7}, {6, 5}, {8, 5}};
constexpr TPoint kClose3DCorner{5, 5};
constexpr TPoint kGoDialog3DCorner[2] = {{2, 8}, {6, 4}};  // tabs on top or bottom, on the left or right
// [tab position][navigator position]: 0 left-aligned below, 1 left-aligned
// above, 2 right-aligned below, 3 right-aligned above the go-dialog button.
constexpr int kGoDialogPlace[4][4] = {{0, 0, 2, 2}, {1, 1, 3, 3}, {0, 1, 0, 1}, {2, 3, 2, 3}};

// ---- Tabs style tables
constexpr TcxPCWOffset kTabsContentWOffset[2][2] = {{{3, 3}, {3, 3}}, {{5, 5}, {4, 5}}};  // [thick][rotated]
// What the main tab gains on each side, by painting position: two pixels, but one on the side that
// faces the page. For a tab on top the values turn {50, 10, 100, 30} into {48, 8, 102, 31}.
constexpr TRect kTabRectCorrection[4] = {{-2, -2, 2, 1}, {-2, -1, 2, 2}, {-2, -2, 1, 2}, {-1, -2, 2, 2}};

// A polyline point relative to a tab's full rectangle: X from the left or
// right edge, Y from the top or bottom edge.
struct PainterEdgePoint {
  bool fromRight;
  int dx;
  bool fromBottom;
  int dy;
};
// One line of a tab frame. Only the first count points are used, and the rest stay zero, so a
// count of 0 marks an empty slot in a table whose positions need fewer lines.
struct PainterPolyline {
  int count;
  PainterEdgePoint points[6];
  int color;  // index into the style's colour list
};

// Shorthand for the tables below: L and R pick the left or right edge, T and B the top or bottom
// one. As right and bottom lie just outside a rectangle, the last pixel inside is at -1, which is
// why the R and B offsets are mostly negative.
constexpr PainterEdgePoint L(int dx, bool b, int dy) { return {false, dx, b, dy}; }
constexpr PainterEdgePoint R(int dx, bool b, int dy) { return {true, dx, b, dy}; }
constexpr bool T = false;
constexpr bool B = true;

// 3D tab frame colours: 0 clBtnHighlight, 1 cl3DLight, 2 cl3DDkShadow, 3 clBtnShadow.
constexpr PainterPolyline kTabsFrame[4][4] = {
    {// top
     {4, {L(0, B, -1), L(0, T, 2), L(2, T, 0), R(-3, T, 0)}, 0},
     {4, {L(1, B, -1), L(1, T, 2), L(2, T, 1), R(-3, T, 1)}, 1},
     {3, {R(-1, B, -1), R(-1, T, 2), R(-2, T, 1)}, 2},
     {2, {R(-2, B, -1), R(-2, T, 2)}, 3}},
    {// bottom
     {3, {L(0, T, 0), L(0, B, -3), L(1, B, -2)}, 0},
     {2, {L(1, T, 0), L(1, B, -3)}, 1},
     {4, {L(2, B, -1), R(-3, B, -1), R(-1, B, -3), R(-1, T, 0)}, 2},
     {4, {L(2, B, -2), R(-3, B, -2), R(-2, B, -3), R(-2, T, 0)}, 3}},
    {// left
     {4, {L(0, B, -3), L(0, T, 2), L(2, T, 0), R(-1, T, 0)}, 0},
     {4, {L(1, B, -3), L(1, T, 2), L(2, T, 1), R(-1, T, 1)}, 1},
     {3, {L(2, B, -2), L(3, B, -1), R(-1, B, -1)}, 2},
     {4, {L(1, B, -2), L(2, B, -1), L(3, B, -2), R(-1, B, -2)}, 3}},
    {// right
     {3, {L(0, T, 0), R(-3, T, 0), R(-2, T, 1)}, 0},
     {2, {L(0, T, 1), R(-3, T, 1)}, 1},
     {4, {L(0, B, -1), R(-3, B, -1), R(-1, B, -3), R(-1, T, 2)}, 2},
     {4, {L(0, B, -2), R(-3, B, -2), R(-2, B, -3), R(-2, T, 2)}, 3}}};

// Flat tab frame colours: 0 clBtnHighlight, 1 clBtnShadow, 2 the contrast
// colour, 3 clBtnFace.
constexpr PainterPolyline kFlatFrame[4][4] = {
    {// top
     {5, {L(0, B, -1), L(0, T, 2), L(2, T, 0), R(-3, T, 0), R(-2, T, 1)}, 0},
     {2, {R(-1, T, 2), R(-1, B, -1)}, 1},
     {6, {L(1, B, -1), L(1, T, 2), L(2, T, 1), R(-3, T, 1), R(-2, T, 2), R(-2, B, -1)}, 2},
     {0, {}, 0}},
    {// bottom
     {3, {L(0, T, 0), L(0, B, -3), L(1, B, -2)}, 0},
     {4, {L(2, B, -1), R(-3, B, -1), R(-1, B, -3), R(-1, T, 0)}, 1},
     {2, {L(1, T, 0), L(1, B, -3)}, 2},
     {4, {L(2, B, -2), R(-3, B, -2), R(-2, B, -3), R(-2, T, 0)}, 3}},
    {// left
     {2, {R(-1, B, -1), L(2, B, -1)}, 1},
     {5, {L(1, B, -2), L(0, B, -3), L(0, T, 2), L(2, T, 0), R(-1, T, 0)}, 0},
     {6, {R(-1, B, -2), L(2, B, -2), L(1, B, -3), L(1, T, 2), L(2, T, 1), R(-1, T, 1)}, 2},
     {0, {}, 0}},
    {// right
     {3, {L(0, T, 0), R(-3, T, 0), R(-2, T, 1)}, 0},
     {4, {R(-1, T, 2), R(-1, B, -3), R(-3, B, -1), L(0, B, -1)}, 1},
     {2, {L(0, T, 1), R(-3, T, 1)}, 2},
     {4, {R(-2, T, 2), R(-2, B, -3), R(-3, B, -2), L(0, B, -2)}, 3}}};

// The two corners away from the page, three pixels each, by painting position.
constexpr PainterEdgePoint kCorners[4][2][3] = {
    {{L(0, T, 1), L(0, T, 0), L(1, T, 0)}, {R(-2, T, 0), R(-1, T, 0), R(-1, T, 1)}},
    {{L(0, B, -2), L(0, B, -1), L(1, B, -1)}, {R(-2, B, -1), R(-1, B, -1), R(-1, B, -2)}},
    {{L(0, T, 1), L(0, T, 0), L(1, T, 0)}, {L(0, B, -2), L(0, B, -1), L(1, B, -1)}},
    {{R(-2, T, 0), R(-1, T, 0), R(-1, T, 1)}, {R(-2, B, -1), R(-1, B, -1), R(-1, B, -2)}}};

// Resolves one table point against a real tab. With r = {10, 20, 60, 40}, R(-1, B, -1) becomes
// (59, 39), the lowest pixel on the right inside the tab, and L(0, T, 2) becomes (10, 22).
TPoint painterPoint(const TRect& r, const PainterEdgePoint& p) {
  return TPoint{(p.fromRight ? r.right : r.left) + p.dx, (p.fromBottom ? r.bottom : r.top) + p.dy};
}

std::vector<TPoint> painterPoints(const TRect& r, const PainterEdgePoint* points, int count) {
  std::vector<TPoint> result;
  result.reserve(count);
  for (int i = 0; i < count; ++i) result.push_back(painterPoint(r, points[i]));
  return result;
}

bool painterHorizontal(TcxTabPosition APosition) {
  return APosition == TcxTabPosition::tpTop || APosition == TcxTabPosition::tpBottom;
}

int painterThick(bool AThick) { return AThick ? 1 : 0; }

TcxPCWOffset painterScaled(TcxPCWOffset AOffset) {
  return TcxPCWOffset{cxPCValueCurrentDPI(AOffset.Left), cxPCValueCurrentDPI(AOffset.Right)};
}

void painterSwap(TcxPCWOffset& AOffset) { std::swap(AOffset.Left, AOffset.Right); }

// A look and feel without an available painter for tabs counts as the standard style, so the Tabs
// style accepts it through HasLookAndFeel.
lookandfeel::TcxLookAndFeelStyle painterTabStyle(lookandfeel::TcxLookAndFeel* ALookAndFeel) {
  lookandfeel::TcxCustomLookAndFeelPainter* painter =
      ALookAndFeel->GetAvailablePainter(core::TdxThemedObjectType::totTab);
  return painter ? painter->LookAndFeelStyle() : lookandfeel::TcxLookAndFeelStyle::lfsStandard;
}

bool painterIsNativeStyle(lookandfeel::TcxLookAndFeel* ALookAndFeel) { return ALookAndFeel->NativeStyle(); }

lookandfeel::TcxCustomLookAndFeelPainter* painterRegistered(lookandfeel::TcxLookAndFeelStyle AStyle) {
  return lookandfeel::cxLookAndFeelPaintersManager()->GetPainter(AStyle);
}

win::RECT painterRect(const TRect& r) { return win::RECT{r.left, r.top, r.right, r.bottom}; }

// The theme state of a navigator or header button (normal, pressed, hot, disabled).
int painterButtonStateId(BS AState) {
  switch (AState) {
    case BS::nbsPressed: return 3;
    case BS::nbsHotTrack: return 2;
    case BS::nbsDisabled: return 4;
    default: return 1;
  }
}

// Scales the brightness and caps it at 1. With 85 percent, a brightness of 0.4 becomes 0.74, while
// 0.75 would be 1.39 and ends at 1.0. The colour goes through ColorToRGB first because system
// colours such as clBtnFace are indexes, not RGB values.
ui::TColor painterLight(ui::TColor AColor, int APercent) {
  core::TdxHSV hsv = core::dxColorToHSV(ui::ColorToRGB(AColor));
  hsv.V = std::min(1.0, hsv.V * (1.0 + APercent / 100.0));
  return core::dxHSVToColor(hsv);
}

template <typename Painter>
TcxPCPainterClassInfo makePainterClass(const TcxPCPainterClassInfo* AParent, const char* AName, int AStyleID,
                                       const char16_t* AStyleName) {
  // The copy takes over the parent's flags and function pointers, which stands in for inheritance
  // at class level. The Flat style thus keeps IsMainTabBoundWithClient from the standard record
  // without naming it. A derived style has to set anew whatever should differ, and a field added
  // to the record passes down the same way.
  TcxPCPainterClassInfo info = *AParent;
  info.Parent = AParent;
  info.ClassName = AName;
  info.StyleID = AStyleID;
  info.StyleName = AStyleName;
  info.Create = [](TcxCustomTabControlViewInfo* AViewInfo) -> TcxPCCustomPainter* { return new Painter(AViewInfo); };
  return info;
}

}  // namespace

// ===========================================================================
// Standard painter
// ===========================================================================

TcxPCStandardPainter::TcxPCStandardPainter(TcxCustomTabControlViewInfo* AViewInfo)
    : TcxPCCustomPainter(AViewInfo), FTabBitmap(std::make_unique<core::TcxBitmap32>()) {}

TcxPCStandardPainter::~TcxPCStandardPainter() = default;

// The record is built on the first call and then lives until the program ends. That makes its
// address fit to serve as Parent in derived records, and lets a derived Class() copy it at any
// time without depending on the order in which static objects are set up.
const TcxPCPainterClassInfo* TcxPCStandardPainter::Class() {
  static const TcxPCPainterClassInfo info = [] {
    TcxPCPainterClassInfo i = *TcxPCCustomPainter::Class();
    i.Parent = TcxPCCustomPainter::Class();
    i.ClassName = "TcxPCStandardPainter";
    i.StandardStyle = TTabStyle::tsTabs;
    i.IsStandardStyle = true;
    // Derived from the standard style: tsTabs binds the main tab with the
    // page and neither presses tabs nor selects several.
    i.IsMainTabBoundWithClient = true;
    i.IsMultiSelectionAccepted = false;
    i.IsTabPressable = false;
    return i;
  }();
  return &info;
}

bool TcxPCStandardPainter::IsTabsRotated() { return ViewInfo()->ActuallyRotate(); }

// ---- measuring

int TcxPCStandardPainter::CalculateTabNormalWidth(TcxTabViewInfo* ATabViewInfo) {
  // A width defined for the tab wins outright: neither its content is measured nor the correction
  // in InternalCalculateTabNormalWidth applied. Zero or less means that no width is defined.
  const int defined = ATabViewInfo->GetDefinedWidth();
  if (defined > 0) return defined;
  return InternalCalculateTabNormalWidth(ATabViewInfo->GetVisibleIndex());
}

// Adds the caption to the fixed parts from GetTabNormalWidth, then lets the tab correct the sum.
// With an inner offset of 12, no image, no buttons and a caption of 40 pixels, 52 goes into the
// correction.
int TcxPCStandardPainter::InternalCalculateTabNormalWidth(int ATabVisibleIndex) {
  int width = GetTabNormalWidth(ATabVisibleIndex);
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  if (tab->HasCaption()) width += GetTabTextNormalWidth(ATabVisibleIndex);
  tab->CorrectTabNormalWidth(width);
  return width;
}

// An index of -1 stands for no particular tab: image space is then reserved as soon as images are
// assigned, and button space is left out. Rotated tabs reserve image space too when they have no
// image of their own.
int TcxPCStandardPainter::GetTabNormalWidth(int ATabVisibleIndex) {
  int width = GetTabNormalContentOffset();
  if (IsAssignedImages() &&
      (ATabVisibleIndex == -1 || GetTabViewInfo(ATabVisibleIndex)->HasImage() || IsTabsRotated()))
    width += GetTabNormalImageAreaWidth();
  if (ATabVisibleIndex >= 0 && GetTabViewInfo(ATabVisibleIndex)->HasButtons())
    width += GetTabButtonsAreaWidth(ATabVisibleIndex);
  return width;
}

int TcxPCStandardPainter::GetTabNormalContentOffset() { return cxPCValueCurrentDPI(12); }

int TcxPCStandardPainter::GetTabNormalImageAreaWidth() { return GetImageTextDistance(-1) + GetTabImageAreaWidth(); }

int TcxPCStandardPainter::GetTabTextNormalWidth(int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  TcxCanvas* canvas = ViewInfo()->GetCanvas();
  // The canvas has to carry this tab's font before the caption is measured. Otherwise the width
  // would follow the font left by the tab measured or drawn last.
  ViewInfo()->PrepareTabCanvasFont(tab, canvas);
  return tab->CaptionWidth(canvas, false);
}

void TcxPCStandardPainter::CorrectTabNormalWidth(int& AValue) { AValue = std::max(AValue, GetDefaultTabNormalWidth()); }

// The least width that still holds the offset, the image and the buttons. The caption is not
// counted, as it is the part that can be cut short.
int TcxPCStandardPainter::GetMinTabNormalWidth(int ATabVisibleIndex) {
  return std::max(GetTabNormalWidth(ATabVisibleIndex), GetDefaultTabNormalWidth());
}

// Each step can only raise the height: content against default, then the image parity, then the
// TabHeight property, then the close button. A TabHeight below the computed height therefore has
// no effect. One height serves all tabs, so the close button is asked for with index -1.
int TcxPCStandardPainter::CalculateTabNormalHeight() {
  int height = std::max(InternalCalculateTabNormalHeight(), GetDefaultTabNormalHeight());
  CorrectTabHeightForImage(height);
  height = std::max(height, ViewInfo()->GetProperties()->TabHeight());
  if (ViewInfo()->HasTabButtons()) height = std::max(height, GetCloseButtonAreaHeight(-1));
  return height;
}

void TcxPCStandardPainter::CorrectTabHeightForImage(int& AHeight) {
  const int imageHeight = GetTabImageAreaHeight();
  // An even difference lets the image sit exactly in the middle of a rotated tab. A height of 21
  // with an image of 16 leaves 5 pixels, which cannot be halved, so the height becomes 22 with 3
  // on each side.
  if (IsTabsRotated() && IsAssignedImages() && imageHeight > 0 && (AHeight - imageHeight) % 2 != 0) ++AHeight;
}

// The taller of image and caption decides, each with its own margin. Before scaling, an image of
// 16 needs 22 and a caption of 13 needs 21, so the result is 22. The caption height is the maximum
// over the tabs, since a row has one height.
int TcxPCStandardPainter::InternalCalculateTabNormalHeight() {
  const int image = IsAssignedImages() ? GetTabImageAreaHeight() + cxPCValueCurrentDPI(6) : 0;
  return std::max(image, GetMaxTabCaptionHeight() + cxPCValueCurrentDPI(8));
}

int TcxPCStandardPainter::DoGetDefaultTabNormalHeight() {
  return cxPCValueCurrentDPI(kStdDefaultTabHeight[static_cast<int>(GetStandardStyle())]);
}

int TcxPCStandardPainter::GetDefaultTabNormalHeight() {
  int height = DoGetDefaultTabNormalHeight();
  lookandfeel::dxAdjustToTouchableSize(height);
  return height;
}

int TcxPCStandardPainter::GetDefaultTabNormalHTextOffset() {
  return kStdDefaultHTextOffset[static_cast<int>(GetStandardStyle())];
}

TcxPCDistance TcxPCStandardPainter::GetTabsNormalDistance() {
  return kStdTabsDistance[static_cast<int>(GetStandardStyle())];
}

// Chooses the row in the inset tables: 1 for the main tab, 0 for the others. A style that
// overrides this changes the content, image and text offsets together.
bool TcxPCStandardPainter::IsTabBorderThick(int ATabVisibleIndex) {
  return GetTabViewInfo(ATabVisibleIndex)->IsMainTab();
}

TcxPCWOffset TcxPCStandardPainter::GetTabContentWOffset(int ATabVisibleIndex) {
  return painterScaled(
      kStdContentWOffset[painterThick(IsTabBorderThick(ATabVisibleIndex))][static_cast<int>(GetStandardStyle())]);
}

TcxPCWOffset TcxPCStandardPainter::GetTooNarrowTabContentWOffset(int ATabVisibleIndex) {
  TcxPCWOffset result =
      kStdTooNarrowWOffset[painterThick(IsTabBorderThick(ATabVisibleIndex))][static_cast<int>(GetStandardStyle())];
  // In the native look with text turned by plus 90, left and right change places, so {3, 2} is
  // returned as {2, 3}.
  if (IsNativePainting() && GetTabViewInfo(ATabVisibleIndex)->GetRelativeTextRotationAngle() == RA::raPlus90)
    painterSwap(result);
  return result;
}

TRect TcxPCStandardPainter::GetDrawImageOffset(int ATabVisibleIndex) {
  return kStdDrawImageOffset[painterThick(IsTabBorderThick(ATabVisibleIndex))][static_cast<int>(GetStandardStyle())];
}

TRect TcxPCStandardPainter::GetDrawTextHOffset(int ATabVisibleIndex) {
  return kStdDrawTextHOffset[painterThick(IsTabBorderThick(ATabVisibleIndex))][static_cast<int>(GetStandardStyle())];
}

int TcxPCStandardPainter::DoGetButtonHeight() { return cxPCValueCurrentDPI(20); }

int TcxPCStandardPainter::DoGetButtonWidth(TcxPCNavigatorButton AButton) {
  const int side = painterHorizontal(ViewInfo()->GetTabPosition()) ? 0 : 1;
  return cxPCValueCurrentDPI(kStdButtonWidth[side][static_cast<int>(AButton)]);
}

// The painter's own small button size counts only when the look and feel draws the tab buttons and
// a painter exists. Otherwise the tab's close button is as large as the one in the navigator, and
// overrides of the button sizes in derived styles reach it through the virtual calls.
TSize TcxPCStandardPainter::DoGetCloseButtonSize() {
  lookandfeel::TcxCustomLookAndFeelPainter* painter = GetLookAndFeelPainter();
  if (UseLookAndFeelTabButton() && painter) return painter->SmallCloseButtonSize();
  return TSize{DoGetButtonWidth(NB::nbClose), DoGetButtonHeight()};
}

// How much the tallest header button exceeds the style's own button height, never below zero. With
// a header height of 26 and buttons of 20 it is 6. GetTabsPosition moves the tabs by it, and a
// result other than 0 switches the glyphs to centred placement.
int TcxPCStandardPainter::GetHeaderButtonHeightCorrection() {
  return std::max(0, ViewInfo()->HeaderButtonHeight() - GetButtonHeight());
}

bool TcxPCStandardPainter::NeedButtonContentPositionCentered() {
  return GetHeaderButtonHeightCorrection() != 0 || lookandfeel::cxIsTouchModeEnabled;
}

TPoint TcxPCStandardPainter::GetGoDialogPosition(const TSize& AGoDialogSize) {
  TcxPCNavigatorButtonViewInfo* button = ViewInfo()->GetNavigatorButtonInfoByType(NB::nbGoDialog);
  // Without a go-dialog button the rectangle is all zero, so the position is then worked out from
  // the origin instead of failing.
  const TRect r = button ? button->GetAbsoluteBounds() : TRect{};
  const int place = kGoDialogPlace[static_cast<int>(ViewInfo()->GetTabPosition())]
                                  [static_cast<int>(ViewInfo()->GetNavigatorPosition())];
  // The place number holds two choices. Below 2 the left edges line up, otherwise the right edges;
  // even is below the button, odd above. Place 3, for example, gives r.right minus the dialog's
  // width and r.top minus its height.
  return TPoint{place < 2 ? r.left : r.right - AGoDialogSize.cx,
                place % 2 == 0 ? r.bottom : r.top - AGoDialogSize.cy};
}

// ---- navigator buttons region

int TcxPCStandardPainter::GetButtonsWidth() {
  // Measures along the strip, so for tabs on the left or right the result is a height on screen.
  // Gaps count only between neighbours: buttons of 20, 20 and 12 with gaps of 0 and 1 make 53.
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  int width = 0;
  for (int i = 0; i < viewInfo->NavigatorButtonInfoCount(); ++i) {
    width += viewInfo->NavigatorButtonInfos(i)->GetWidth();
    if (i > 0)
      width += viewInfo->GetHeaderButtonsDistance(viewInfo->NavigatorButtonInfos(i - 1),
                                                  viewInfo->NavigatorButtonInfos(i));
  }
  return width;
}

// Zero without buttons, so that no offsets are taken from the tabs for an empty region. Otherwise
// it covers the buttons, the margin at the control's edge and the gap towards the tabs.
int TcxPCStandardPainter::CalculateButtonsRegionWidth() {
  if (ViewInfo()->NavigatorButtonInfoCount() == 0) return 0;
  return GetButtonsWidth() + GetButtonsRegionWOffset() + GetButtonsRegionFromTabsOffset();
}

// Places the block of buttons and keeps it in FButtonsRect, which CalculateButtonsRegion divides
// up and RepaintButtonsRegion invalidates. Here h is the size across the strip and w the length
// along it. With a control width of 200, w = 40 and a margin of 2, buttons on the right run from
// 158 to 198.
void TcxPCStandardPainter::CalculateButtonsRect() {
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  const int h = viewInfo->HeaderButtonHeight();
  const int w = GetButtonsWidth();
  const int width = viewInfo->GetWidth(), height = viewInfo->GetHeight();
  const TcxPCNavigatorPosition nav = viewInfo->GetNavigatorPosition();
  const bool navLeft = nav == TcxPCNavigatorPosition::npLeftTop || nav == TcxPCNavigatorPosition::npLeftBottom;
  const bool navBottom = nav == TcxPCNavigatorPosition::npLeftBottom || nav == TcxPCNavigatorPosition::npRightBottom;
  const int hOffset = GetButtonsRegionHOffset(), wOffset = GetButtonsRegionWOffset();
  switch (viewInfo->GetTabPosition()) {
    case TcxTabPosition::tpTop:
    case TcxTabPosition::tpBottom: {
      const int left = navLeft ? wOffset : width - w - wOffset;
      const int top = viewInfo->GetTabPosition() == TcxTabPosition::tpTop ? hOffset : height - h - hOffset;
      FButtonsRect = TRect{left, top, left + w, top + h};
      break;
    }
    // Tabs on the left or right: the two sizes trade places, so h becomes the width of the block
    // and w its height, and the navigator position decides between the top and the bottom end.
    default: {
      const int left = viewInfo->GetTabPosition() == TcxTabPosition::tpLeft ? hOffset : width - h - hOffset;
      const int top = navBottom ? height - w - wOffset : wOffset;
      FButtonsRect = TRect{left, top, left + h, top + w};
      break;
    }
  }
}

// Walks through the buttons with a running corner that moves along the strip by the gap and then
// by the button's length. The block has to be placed first, because the walk starts at its upper
// left corner. The gaps come from the same call as in GetButtonsWidth, so the buttons fill the
// block exactly.
void TcxPCStandardPainter::CalculateButtonsRegion() {
  CalculateButtonsRect();
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  const bool horizontal = painterHorizontal(viewInfo->GetTabPosition());
  const int h = viewInfo->HeaderButtonHeight();
  TPoint at{FButtonsRect.left, FButtonsRect.top};
  for (int i = 0; i < viewInfo->NavigatorButtonInfoCount(); ++i) {
    TcxPCCustomHeaderButtonViewInfo* button = viewInfo->NavigatorButtonInfos(i);
    if (i > 0) {
      const int distance = viewInfo->GetHeaderButtonsDistance(viewInfo->NavigatorButtonInfos(i - 1), button);
      (horizontal ? at.x : at.y) += distance;
    }
    const int w = button->GetWidth();
    button->SetBounds(horizontal ? TRect{at.x, at.y, at.x + w, at.y + h} : TRect{at.x, at.y, at.x + h, at.y + w});
    (horizontal ? at.x : at.y) += w;
  }
}

// Works out the space left for tabs once offsets and buttons are taken off. It also lays out the
// buttons at the end, so a caller gets both from one call, and an override has to call
// CalculateButtonsRegion itself. The offsets are written as for tabs on top and turned to the real
// side by RotateRect.
TcxPCTabsPosition TcxPCStandardPainter::GetTabsPosition() {
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  const TcxTabPosition position = viewInfo->GetTabPosition();
  const bool horizontal = painterHorizontal(position);
  TRect o = viewInfo->IsTabsContainer() ? GetTabsContainerOffsets() : TRect{};
  o.top += GetHeaderButtonHeightCorrection();
  TRect ext = core::cxRectContent(viewInfo->GetControlBounds(), GetTabsRectOffset());
  if (viewInfo->NavigatorButtonInfoCount() == 0) {
    ext = core::cxRectContent(ext, RotateRect(o, position));
  } else {
    ext = core::cxRectContent(ext, RotateRect(TRect{0, o.top, 0, 0}, position));
    // With buttons in the strip, a side offset applies only at the end without them; at the other
    // end the region width already contains its own margin. For a strip from 0 to 200 with 44 for
    // buttons on the right and a left offset of 2, tabs run from 2 to 156.
    const TRect sides = RotateRect(TRect{o.left, 0, o.right, 0}, position);
    const int buttons = CalculateButtonsRegionWidth();
    const TcxPCNavigatorPosition nav = viewInfo->GetNavigatorPosition();
    if (horizontal) {
      if (nav == TcxPCNavigatorPosition::npRightTop || nav == TcxPCNavigatorPosition::npRightBottom) {
        ext.right -= buttons;
        ext.left += sides.left;
      } else {
        ext.left += buttons;
        ext.right -= sides.right;
      }
    } else {
      if (nav == TcxPCNavigatorPosition::npLeftBottom || nav == TcxPCNavigatorPosition::npRightBottom) {
        ext.bottom -= buttons;
        ext.top += sides.top;
      } else {
        ext.top += buttons;
        ext.bottom -= sides.bottom;
      }
    }
  }
  TcxPCTabsPosition result;
  result.ExtendedTabsRect = ext;
  result.NormalTabsRect = ext;
  // The row width is the length along the strip, hence the height of the rectangle for tabs on the
  // left or right.
  result.NormalRowWidth = horizontal ? core::cxRectWidth(ext) : core::cxRectHeight(ext);
  result.MinDistanceBetweenTopOrLeftAndBottomOrRightExtendedTabsRects = GetTabsNormalDistance().dh;
  CalculateButtonsRegion();
  return result;
}

// ---- painting

template <typename Draw>
void TcxPCStandardPainter::PaintThroughBitmap(TcxCanvas* ACanvas, const TRect& R, Draw ADraw) {
  // Only the part of the tab the canvas can show goes through the bitmap: a
  // tab as long as a caption of thousands of characters, in a row across the
  // strip or along its side, would ask for a bitmap no memory holds. The cut
  // keeps the tab's 8-pixel pattern phase.
  TRect area = R;
  gdi::RECT clip{};
  const int complexity = gdi::GetClipBox(ACanvas->Handle(), &clip);
  // Nothing of the canvas can be seen, so nothing is drawn. If the clip box cannot be read, the
  // code goes on with the whole tab.
  if (complexity == gdi::NULLREGION) return;
  if (complexity != gdi::ERROR) {
    // The left and top edges move in whole steps of 8. From 10 to a clip edge at 37 there are 27
    // pixels, so the cut is 24 and the area starts at 34, a few pixels before the clip. The right
    // and bottom edges can be cut exactly, as the pattern is counted from the other corner.
    if (clip.left > area.left) area.left += (clip.left - area.left) / 8 * 8;
    if (clip.top > area.top) area.top += (clip.top - area.top) / 8 * 8;
    area.right = std::min(area.right, static_cast<int>(clip.right));
    area.bottom = std::min(area.bottom, static_cast<int>(clip.bottom));
  }
  const int w = core::cxRectWidth(area), h = core::cxRectHeight(area);
  if (w <= 0 || h <= 0) return;
  // One bitmap for every tab: it only grows, unless growing would join the
  // length of a tab across the strip to that of one along its side (a drag
  // picture shows a whole tab): it then takes this tab's size.
  if (FTabBitmap->Width() < w || FTabBitmap->Height() < h) {
    int width = std::max(FTabBitmap->Width(), w), height = std::max(FTabBitmap->Height(), h);
    // Growing is refused when the joined size exceeds twice the two separate areas. A bitmap of
    // 2000 by 20 that meets a tab of 20 by 2000 would become 2000 by 2000, or 4,000,000 pixels
    // against a limit of 160,000, so it takes 20 by 2000. The products are computed in 64 bits
    // because long tabs could overflow an int.
    const std::int64_t both = std::int64_t(w) * h + std::int64_t(FTabBitmap->Width()) * FTabBitmap->Height();
    if (std::int64_t(width) * height > 2 * both) {
      width = w;
      height = h;
    }
    FTabBitmap->SetSize(width, height);
  }
  TcxCanvas* canvas = FTabBitmap->cxCanvas();
  // Moves the origin so that ADraw can use the same coordinates as on the control while its output
  // lands at the bitmap's corner.
  canvas->SetWindowOrg(TPoint{area.left, area.top});
  // The last tab's text left the brush hollow.
  canvas->Brush()->SetStyle(ui::TBrushStyle::bsSolid);
  ADraw(canvas);
  // The origin goes back before copying, as the source rectangle below starts at (0, 0), and the
  // bitmap is kept for the next tab.
  canvas->SetWindowOrg(TPoint{0, 0});
  ACanvas->CopyRect(area, canvas->Canvas(), TRect{0, 0, w, h});
}

TRect TcxPCStandardPainter::GetPageFrameRect() {
  TRect r = TcxPCCustomPainter::GetPageFrameRect();
  // An empty frame stays empty: the minimum size below must not turn a hidden page into a visible
  // one. A frame that is merely too small grows to the right and down, so its upper left corner
  // holds and its opposite borders do not overlap.
  if (core::cxRectIsEmpty(r)) return r;
  const int size = GetMinFrameRectSize();
  r.right = std::max(r.right, r.left + size);
  r.bottom = std::max(r.bottom, r.top + size);
  return r;
}

// A side without a border is pushed outwards by that border's width. With a left width of 2 and no
// left border, a frame at 0 starts at -2, so code that draws a complete frame puts that side
// outside the page, and the other lines run on to the page's edge.
TRect TcxPCStandardPainter::GetDrawFrameRect() {
  TRect r = GetPageFrameRect();
  const core::TcxBorders borders = GetPageBorders();
  const TRect widths = GetBorderWidths();
  if (!borders.contains(core::TcxBorder::bLeft)) r.left -= widths.left;
  if (!borders.contains(core::TcxBorder::bTop)) r.top -= widths.top;
  if (!borders.contains(core::TcxBorder::bRight)) r.right += widths.right;
  if (!borders.contains(core::TcxBorder::bBottom)) r.bottom += widths.bottom;
  return r;
}

void TcxPCStandardPainter::DoPaintPageFrame(TcxCanvas* ACanvas) { PaintFrameBorder(ACanvas, GetDrawFrameRect()); }

// Two nested frames of one pixel give the raised 3D border. Both get the same set of sides, so an
// open side stays open in either.
void TcxPCStandardPainter::PaintFrameBorder(TcxCanvas* ACanvas, const TRect& ARect) {
  if (core::cxRectIsEmpty(ARect)) return;
  const core::TcxBorders borders = GetPageBorders();
  ACanvas->DrawComplexFrame(ARect, ui::clBtnHighlight, ui::cl3DDkShadow, borders);
  ACanvas->DrawComplexFrame(core::cxRectInflate(ARect, -1, -1), ui::cl3DLight, ui::clBtnShadow, borders);
}

void TcxPCStandardPainter::PaintTabsRegion(TcxCanvas* ACanvas) {
  int first, last;
  ViewInfo()->InitializeVisibleTabRange(first, last);
  // The range can start below zero when it holds no tab, and -1 must not be used to look up a tab.
  for (int i = std::max(first, 0); i <= last; ++i) PaintTab(ACanvas, i);
}

// Paints one tab inside its own clip and then takes its area out of the canvas clip, so that
// whatever is painted later cannot cover it. Neighbours that overlap thus belong to the tab
// painted first. The region is new and owned here, and it is needed twice, so it must live until
// the end.
void TcxPCStandardPainter::PaintTab(TcxCanvas* ACanvas, int ATabVisibleIndex) {
  std::unique_ptr<core::TcxRegion> region(GetTabClipRgn(ACanvas, ATabVisibleIndex));
  if (!region || region->IsEmpty()) return;
  ACanvas->SaveClipRegion();
  ACanvas->SetClipRegion(region.get(), GetTabClipRgnOperation(ATabVisibleIndex), false);
  const bool userDrawn = DoCustomDraw(ATabVisibleIndex);
  if (!userDrawn) InternalPaintTab(ACanvas, ATabVisibleIndex);
  // The saved clip has to come back before the exclusion: an exclusion made earlier would be
  // undone by the restore.
  ACanvas->RestoreClipRegion();
  // A tab drawn by the user counts as opaque whatever the style says. For a transparent tab only
  // its content is excluded, which leaves the rest of its area open to the background painted
  // afterwards.
  if (userDrawn || !IsTabTransparent(ATabVisibleIndex)) {
    AfterPaintTab(ACanvas, ATabVisibleIndex);
    ACanvas->SetClipRegion(region.get(), core::roSubtract, false);
  } else {
    ExcludeTabContentClipRegion(ACanvas, ATabVisibleIndex);
  }
}

// The main tab is painted one pixel further towards the page. The negative bottom value enlarges
// the rectangle, and GetExtendedRect turns it to the tab's side. With a tab on top and a bottom of
// 40, the extra row is y = 40, the row that PaintMainTabJoin colours.
void TcxPCStandardPainter::InternalPaintTab(TcxCanvas* ACanvas, int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  TRect r = tab->FullRect();
  if (tab->IsMainTab())
    r = GetExtendedRect(r, TRect{0, 0, 0, -1}, static_cast<TcxTabPosition>(tab->PaintingPosition()));
  PaintThroughBitmap(ACanvas, r, [&](TcxCanvas* canvas) {
    // The order matters, as each step paints over the one before: background, shape with its
    // frame, image and text, and the focus rectangle on top.
    DrawTabContentBackground(canvas, r, GetTabBodyColor(ATabVisibleIndex), ATabVisibleIndex);
    PaintTabShape(canvas, ATabVisibleIndex);
    DrawTabImageAndText(canvas, ATabVisibleIndex);
    DrawFocusRect(canvas, ATabVisibleIndex);
  });
}

// Draws the same picture as in the strip but leaves the clip alone, because a drag image stands by
// itself and has no neighbours to protect.
void TcxPCStandardPainter::InternalPaintDragImage(TcxCanvas* ACanvas, int ATabVisibleIndex) {
  if (!DoCustomDraw(ATabVisibleIndex)) InternalPaintTab(ACanvas, ATabVisibleIndex);
}

void TcxPCStandardPainter::InternalDrawFocusRect(TcxCanvas* ACanvas, int ATabVisibleIndex, const TRect& ARect) {
  // Two things must hold: this tab has the focus within the strip, and the strip itself is
  // focused. The rectangle is drawn one pixel inside ARect, and a tab too small for that gets
  // none.
  if (ViewInfo()->GetFocusedTabVisibleIndex() != ATabVisibleIndex || !ViewInfo()->IsFocused()) return;
  const TRect r = core::cxRectInflate(ARect, -1, -1);
  if (core::cxRectIsEmpty(r)) return;
  ACanvas->Font()->SetColor(GetTextColor(ATabVisibleIndex));
  ACanvas->Brush()->SetColor(GetTabBodyColor(ATabVisibleIndex));
  ACanvas->DrawFocusRect(r);
}

// Each button is painted under its own clip and then excluded, so the background painted later
// does not erase it. The clip is reset before the exclusion, which would otherwise be lost. A
// button whose bounds leave nothing to paint is passed over.
void TcxPCStandardPainter::PaintButtonsRegion(TcxCanvas* ACanvas) {
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  for (int i = 0; i < viewInfo->NavigatorButtonInfoCount(); ++i) {
    TcxPCCustomHeaderButtonViewInfo* button = viewInfo->NavigatorButtonInfos(i);
    const TRect bounds = button->GetAbsoluteBounds();
    if (!InternalSetClipRect(ACanvas, bounds)) continue;
    DoPaintButton(ACanvas, button);
    InternalResetClipRegion(ACanvas);
    ACanvas->ExcludeClipRect(bounds);
  }
}

void TcxPCStandardPainter::DoPaintButton(TcxCanvas* ACanvas, TcxPCCustomHeaderButtonViewInfo* AButton) {
  // Navigator buttons draw a built-in arrow or cross according to their type. Other header buttons
  // get the frame from PaintHeaderButton and then a glyph of their own.
  if (auto* navigator = dynamic_cast<TcxPCNavigatorButtonViewInfo*>(AButton)) {
    PaintButton(ACanvas, navigator->GetAbsoluteBounds(), navigator->GetState(), navigator->ButtonType());
    return;
  }
  PaintHeaderButton(ACanvas, AButton);
  DrawHeaderButtonGlyph(ACanvas, AButton);
}

void TcxPCStandardPainter::PaintButton(TcxCanvas* ACanvas, const TRect& ARect, TcxPCNavigatorButtonState AState,
                                       TcxPCNavigatorButton AButton) {
  if (core::cxRectIsEmpty(ARect)) return;
  // A copy, because drawing the frame shrinks the rectangle it is given. The glyph position is
  // measured from the outer bounds, so ARect has to stay whole.
  TRect r = ARect;
  DrawButtonFrameAndBackround(ACanvas, r, AState);
  const TcxPCButtonContentParameters parameters = CalculateButtonContentParameters(AButton, AState);
  const TPoint p = GetButtonContentPosition(ARect, AButton, AState);
  DrawButtonContent(ACanvas, AButton, parameters, TPoint{ARect.left + p.x, ARect.top + p.y});
}

void TcxPCStandardPainter::PaintHeaderButton(TcxCanvas* ACanvas, TcxPCCustomHeaderButtonViewInfo* AButton) {
  TRect r = AButton->GetAbsoluteBounds();
  DrawButtonFrameAndBackround(ACanvas, r, AButton->GetState());
}

// The frame goes first, as it reduces ARect to the inside, which is then all that the background
// fills. In the other order the fill would be drawn over and cover too much. Callers that need the
// outer bounds afterwards must pass a copy.
void TcxPCStandardPainter::DrawButtonFrameAndBackround(TcxCanvas* ACanvas, TRect& ARect,
                                                       TcxPCNavigatorButtonState AState) {
  PaintButtonFrame(ACanvas, ARect, AState);
  PaintButtonBackground(ACanvas, ARect, AState);
}

void TcxPCStandardPainter::PaintButtonFrame(TcxCanvas* ACanvas, TRect& ARect, TcxPCNavigatorButtonState AState) {
  InternalDrawEdge(ACanvas, ARect, AState == BS::nbsPressed, false);
  // Takes off the two pixels that the edge above has drawn. An override with a thinner frame must
  // shrink by its own thickness, or a gap would remain between frame and background.
  ARect = core::cxRectInflate(ARect, -2, -2);
}

void TcxPCStandardPainter::PaintButtonBackground(TcxCanvas* ACanvas, const TRect& ARect,
                                                 TcxPCNavigatorButtonState AState) {
  if (!core::cxRectIsEmpty(ARect)) ACanvas->FillRect(ARect, GetButtonColor(AState));
}

void TcxPCStandardPainter::DoDrawTabButton(TcxCanvas* ACanvas, const TRect& ARect, TcxPCNavigatorButtonState AState) {
  TRect r = ARect;
  DrawButtonFrameAndBackround(ACanvas, r, AState);
}

// The cross comes from the registered standard look and feel painter, with the button state
// translated to that painter's states. If none is registered, the button keeps its frame and
// background and has no cross. It is drawn into r, which is by then the inside of the frame.
void TcxPCStandardPainter::DoDrawTabCloseButton(TcxCanvas* ACanvas, const TRect& ARect,
                                                TcxPCNavigatorButtonState AState) {
  TRect r = ARect;
  DrawButtonFrameAndBackround(ACanvas, r, AState);
  lookandfeel::TcxCustomLookAndFeelPainter* painter = painterRegistered(lookandfeel::TcxLookAndFeelStyle::lfsStandard);
  if (!painter) return;
  lookandfeel::TcxButtonState state = lookandfeel::TcxButtonState::cxbsNormal;
  switch (AState) {
    case BS::nbsPressed: state = lookandfeel::TcxButtonState::cxbsPressed; break;
    case BS::nbsHotTrack: state = lookandfeel::TcxButtonState::cxbsHot; break;
    case BS::nbsDisabled: state = lookandfeel::TcxButtonState::cxbsDisabled; break;
    default: break;
  }
  painter->DrawButtonCross(ACanvas, r, painter->ButtonSymbolColor(state), state);
}

// Draws a raised or sunken edge. Thin means one frame, with its two colours exchanged when sunken;
// otherwise there are two nested frames of one pixel each. In the colour lists entries 0 and 2
// belong to the outer frame, 1 and 3 to the inner one.
void TcxPCStandardPainter::InternalDrawEdge(TcxCanvas* ACanvas, const TRect& ARect, bool ASunken, bool AThin) {
  if (core::cxRectIsEmpty(ARect)) return;
  if (AThin) {
    ACanvas->DrawComplexFrame(ARect, ASunken ? ui::cl3DDkShadow : ui::cl3DLight,
                              ASunken ? ui::cl3DLight : ui::cl3DDkShadow);
    return;
  }
  // Outer left-top, inner left-top, outer right-bottom, inner right-bottom.
  const ui::TColor raised[4] = {ui::cl3DLight, ui::clBtnHighlight, ui::cl3DDkShadow, ui::clBtnShadow};
  const ui::TColor sunken[4] = {ui::clBtnShadow, ui::cl3DDkShadow, ui::clBtnHighlight, ui::cl3DLight};
  const ui::TColor* c = ASunken ? sunken : raised;
  ACanvas->DrawComplexFrame(ARect, c[0], c[2]);
  ACanvas->DrawComplexFrame(core::cxRectInflate(ARect, -1, -1), c[1], c[3]);
}

// ---- glyphs

ui::TColor TcxPCStandardPainter::GetButtonContentColor(TcxPCNavigatorButtonState AState) {
  return AState == BS::nbsHotTrack ? GetHotTrackColor() : ui::clBtnText;
}

TcxPCButtonContentParameters TcxPCStandardPainter::CalculateButtonContentParameters(TcxPCNavigatorButton AButton,
                                                                                    TcxPCNavigatorButtonState AState) {
  TcxPCButtonContentParameters result;
  result.BrushColor = result.Color = GetButtonContentColor(AState);
  // A button in its normal state is still drawn as disabled when the whole control is disabled.
  result.Enabled = ViewInfo()->IsEnabled() && AState != BS::nbsDisabled;
  result.LiteStyle = false;
  return result;
}

// The scroll arrows point along the strip, so their direction changes with the tab position. The
// go-dialog arrow points down for every position.
TcxPCArrow TcxPCStandardPainter::GetButtonArrow(TcxPCNavigatorButton AButton) {
  const bool horizontal = painterHorizontal(ViewInfo()->GetTabPosition());
  switch (AButton) {
    case NB::nbTopLeft: return horizontal ? TcxPCArrow::aLeft : TcxPCArrow::aTop;
    case NB::nbBottomRight: return horizontal ? TcxPCArrow::aRight : TcxPCArrow::aBottom;
    default: return TcxPCArrow::aBottom;
  }
}

// Centres the glyph in the button. A scroll arrow of size 5 is 5 by 9, or 9 by 5 for tabs on the
// sides, so in a 20 by 20 button it starts at (7, 5). The go-dialog arrow is 7 by 4 and sits one
// pixel lower: (2, 9) in a button of 12 by 20.
TPoint TcxPCStandardPainter::GetButtonContentPosition(const TRect& ARect, TcxPCNavigatorButton AButton,
                                                      TcxPCNavigatorButtonState AState) {
  TSize content{8, 7};
  if (AButton != NB::nbClose) {
    const int s = kArrowSize[static_cast<int>(AButton)];
    content = TSize{s, 2 * s - 1};
    if (AButton == NB::nbGoDialog || !painterHorizontal(ViewInfo()->GetTabPosition()))
      content = TSize{content.cy, content.cx};
  }
  TPoint p{(core::cxRectWidth(ARect) - content.cx) / 2, (core::cxRectHeight(ARect) - content.cy) / 2};
  if (AButton == NB::nbGoDialog) ++p.y;
  // A pressed glyph moves one pixel right and down to follow the sunken frame. The go-dialog arrow
  // moves down only.
  if (AState == BS::nbsPressed) {
    if (AButton != NB::nbGoDialog) ++p.x;
    ++p.y;
  }
  return p;
}

// Takes the corner from the tables instead of centring it, so the button's size plays no part.
// Pressing adds one pixel both ways: an arrow pointing left goes from (6, 5) to (7, 6).
TPoint TcxPCStandardPainter::Get3DButtonContentPosition(TcxPCNavigatorButton AButton,
                                                        TcxPCNavigatorButtonState AState) {
  TPoint p;
  switch (AButton) {
    case NB::nbClose: p = kClose3DCorner; break;
    case NB::nbGoDialog: p = kGoDialog3DCorner[painterHorizontal(ViewInfo()->GetTabPosition()) ? 0 : 1]; break;
    default: p = kArrow3DCorner[static_cast<int>(GetButtonArrow(AButton))]; break;
  }
  if (AState == BS::nbsPressed) p = TPoint{p.x + 1, p.y + 1};
  return p;
}

void TcxPCStandardPainter::DrawButtonContent(TcxCanvas* ACanvas, TcxPCNavigatorButton AButton,
                                             const TcxPCButtonContentParameters& AParameters, const TPoint& ACorner) {
  auto draw = [&](const TPoint& corner, ui::TColor brush, ui::TColor pen) {
    ACanvas->Brush()->SetStyle(ui::TBrushStyle::bsSolid);
    ACanvas->Brush()->SetColor(brush);
    ACanvas->Pen()->SetStyle(ui::TPenStyle::psSolid);
    ACanvas->Pen()->SetWidth(1);
    ACanvas->Pen()->SetColor(pen);
    const int x = corner.x, y = corner.y;
    if (AButton == NB::nbClose) {
      // The cross is made of parallel diagonals, three in each direction, which gives thick
      // strokes. The light style has two each way, shifted sideways for tabs on top or bottom and
      // downwards for tabs on the sides.
      std::vector<std::vector<TPoint>> segments;
      if (!AParameters.LiteStyle)
        segments = {{{x + 1, y}, {x + 8, y + 7}}, {{x, y}, {x + 8, y + 8}},     {{x, y + 1}, {x + 7, y + 8}},
                    {{x, y + 7}, {x + 7, y}},     {{x, y + 8}, {x + 8, y}},     {{x + 1, y + 8}, {x + 8, y + 1}}};
      else if (painterHorizontal(ViewInfo()->GetTabPosition()))
        segments = {{{x + 1, y}, {x + 7, y + 6}}, {{x, y}, {x + 6, y + 6}}, {{x, y + 6}, {x + 6, y}},
                    {{x + 1, y + 6}, {x + 7, y}}};
      else
        segments = {{{x, y}, {x + 6, y + 6}}, {{x, y + 1}, {x + 6, y + 7}}, {{x, y + 6}, {x + 6, y}},
                    {{x, y + 7}, {x + 6, y + 1}}};
      for (const auto& segment : segments) InternalPolyLine(ACanvas, segment, pen);
      return;
    }
    // The table holds steps of 0 to 2, and a step is one less than the arrow size because both end
    // pixels count. An arrow to the left of size 5 has its points at (0, 4), (4, 0) and (4, 8),
    // which is the 5 by 9 area that GetButtonContentPosition centres.
    const int unit = kArrowSize[static_cast<int>(AButton)] - 1;
    const TPoint* m = kArrowPoints[static_cast<int>(GetButtonArrow(AButton))];
    ACanvas->Polygon({TPoint{x + m[0].x * unit, y + m[0].y * unit}, TPoint{x + m[1].x * unit, y + m[1].y * unit},
                      TPoint{x + m[2].x * unit, y + m[2].y * unit}});
  };
  if (AParameters.Enabled) {
    draw(ACorner, AParameters.BrushColor, AParameters.Color);
  } else {
    // A disabled glyph is drawn twice for an engraved look: the face colour one pixel right and
    // down, then the shadow colour over it at the real corner. Swapping the two calls would hide
    // part of the shadow.
    draw(TPoint{ACorner.x + 1, ACorner.y + 1}, GetDisabledTextFaceColor(), GetDisabledTextFaceColor());
    draw(ACorner, GetDisabledTextShadowColor(), GetDisabledTextShadowColor());
  }
}

// ---- invalidation

void TcxPCStandardPainter::RepaintTab(int ATabVisibleIndex, TcxPCTabPropertyChanged AProperty) {
  // The kind of change is not looked at here: whatever property changed, the tab is redrawn in
  // full.
  InvalidateTabRect(ATabVisibleIndex);
}

void TcxPCStandardPainter::RepaintButtonsRegion() {
  // Uses the block from the last layout, so CalculateButtonsRect must have run since the buttons
  // or the control's size changed.
  if (ViewInfo()->NavigatorButtonInfoCount() > 0) ViewInfo()->InvalidateRect(FButtonsRect, false);
}

// ===========================================================================
// Tabs style
// ===========================================================================

const TcxPCPainterClassInfo* TcxPCTabsPainter::Class() {
  static const TcxPCPainterClassInfo info = [] {
    TcxPCPainterClassInfo i =
        makePainterClass<TcxPCTabsPainter>(TcxPCStandardPainter::Class(), "TcxPCTabsPainter", 1, u"Tabs");
    // Besides the native style, this accepts the standard one, which is also what painterTabStyle
    // gives when no painter is available.
    i.HasLookAndFeel = [](lookandfeel::TcxLookAndFeel* ALookAndFeel) {
      const lookandfeel::TcxLookAndFeelStyle style = painterTabStyle(ALookAndFeel);
      return style == lookandfeel::TcxLookAndFeelStyle::lfsStandard ||
             style == lookandfeel::TcxLookAndFeelStyle::lfsNative;
    };
    i.IsDefault = &painterIsNativeStyle;
    return i;
  }();
  return &info;
}

// Decides between themed and 3D drawing for the sizes as well as the painting, so both always ask
// here and agree. The drawing code opens the totTab theme without testing it again, which is why a
// theme that cannot be opened has to give false. A control that is being destroyed falls back to
// 3D drawing.
bool TcxPCTabsPainter::IsNativePainting() {
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  lookandfeel::TcxLookAndFeel* lookAndFeel = viewInfo->GetLookAndFeel();
  return !viewInfo->IControl()->IsDestroying() && lookAndFeel && lookAndFeel->NativeStyle() &&
         core::AreVisualStylesAvailable(core::TdxThemedObjectType::totTab) &&
         core::OpenTheme(core::TdxThemedObjectType::totTab) != nullptr;
}

lookandfeel::TcxCustomLookAndFeelPainter* TcxPCTabsPainter::GetLookAndFeelPainter() {
  return painterRegistered(IsNativePainting() ? lookandfeel::TcxLookAndFeelStyle::lfsNative
                                              : lookandfeel::TcxLookAndFeelStyle::lfsStandard);
}

TRect TcxPCTabsPainter::GetBorderWidths() {
  if (IsNativePainting()) return GetNativeContentOffset();
  const int w = GetFrameWidth();
  return TRect{w, w, w, w};
}

void TcxPCTabsPainter::InternalGetPageFrameRectOffset(TRect& ARect) {
  TcxPCStandardPainter::InternalGetPageFrameRectOffset(ARect);
  // One less at the top, which matches the single pixel by which InternalPaintTab extends the main
  // tab over the page's edge.
  --ARect.top;
}

TRect TcxPCTabsPainter::GetPageClientRectOffset() {
  TRect result = TcxPCStandardPainter::GetPageClientRectOffset();
  // Adds what the frame lacks to 3 pixels: with a frame width of 2 the page moves by one more. The
  // native look takes its offset from the theme instead.
  if (ViewInfo()->IsTabsContainer() && !IsNativePainting()) result.top += 3 - GetFrameWidth();
  return result;
}

int TcxPCTabsPainter::GetMinFrameRectSize() {
  // A tabs container needs the frame at the far side and 3 pixels at the tabs. With a frame width
  // of 2 that is 5, against 4 for a plain page with two borders.
  return ViewInfo()->IsTabsContainer() ? GetFrameWidth() + 3 : 2 * GetFrameWidth();
}

int TcxPCTabsPainter::GetButtonsRegionHOffset() { return ViewInfo()->IsTabsContainer() ? 2 : 0; }
int TcxPCTabsPainter::GetButtonsRegionWOffset() { return ViewInfo()->IsTabsContainer() ? 2 : 0; }

int TcxPCTabsPainter::GetButtonsDistance(TcxPCNavigatorButton AButton1, TcxPCNavigatorButton AButton2) {
  return IsNativePainting() ? GetNativeButtonsDistance(AButton1, AButton2) : 0;
}

// Only the go-dialog and close buttons are kept apart, by one pixel and in either order. Other
// neighbours touch.
int TcxPCTabsPainter::GetNativeButtonsDistance(TcxPCNavigatorButton AButton1, TcxPCNavigatorButton AButton2) {
  const bool pair = (AButton1 == NB::nbGoDialog && AButton2 == NB::nbClose) ||
                    (AButton1 == NB::nbClose && AButton2 == NB::nbGoDialog);
  return pair ? 1 : 0;
}

int TcxPCTabsPainter::GetNativeButtonHeight() { return cxPCValueCurrentDPI(21); }

int TcxPCTabsPainter::DoGetButtonHeight() {
  return IsNativePainting() ? GetNativeButtonHeight() : cxPCValueCurrentDPI(20);
}

int TcxPCTabsPainter::DoGetButtonWidth(TcxPCNavigatorButton AButton) {
  return IsNativePainting() ? cxPCValueCurrentDPI(17) : TcxPCStandardPainter::DoGetButtonWidth(AButton);
}

TPoint TcxPCTabsPainter::GetButtonContentPosition(const TRect& ARect, TcxPCNavigatorButton AButton,
                                                  TcxPCNavigatorButtonState AState) {
  if (NeedButtonContentPositionCentered())
    return TcxPCStandardPainter::GetButtonContentPosition(ARect, AButton, AState);
  return Get3DButtonContentPosition(AButton, AState);
}

TRect TcxPCTabsPainter::GetHeaderButtonGlyphOffset() {
  return IsNativePainting() ? cxPCValueCurrentDPI(TRect{4, 4, 4, 4}) : TRect{2, 2, 2, 2};
}

int TcxPCTabsPainter::InternalCalculateTabNormalHeight() {
  // Taken off the content height before CalculateTabNormalHeight compares it with the default. A
  // caption of 13 gives 21 in the standard painter and 18 here before scaling, or 19 for rotated
  // tabs.
  return TcxPCStandardPainter::InternalCalculateTabNormalHeight() -
         cxPCValueCurrentDPI(IsTabsRotated() ? 2 : 3);
}

TRect TcxPCTabsPainter::GetCloseButtonOffset(int ATabVisibleIndex) {
  TRect result = TcxPCStandardPainter::GetCloseButtonOffset(ATabVisibleIndex);
  // Without a certain tab (index -1) there is no rotation to look up, so the offset stays as it
  // is. In 3D drawing the button moves by one pixel, in the opposite direction when the text is
  // turned by 180.
  if (ATabVisibleIndex >= 0 && !IsNativePainting())
    result.top += GetTabViewInfo(ATabVisibleIndex)->GetRelativeTextRotationAngle() == RA::ra180 ? -1 : 1;
  return result;
}

TRect TcxPCTabsPainter::GetDrawImageOffset(int ATabVisibleIndex) {
  TRect result = TcxPCStandardPainter::GetDrawImageOffset(ATabVisibleIndex);
  // Text turned by 180 gets one more pixel at the bottom. GetDrawTextHOffset does the same for the
  // caption, and the two have to stay in step to keep image and caption in line.
  if (GetTabViewInfo(ATabVisibleIndex)->GetRelativeTextRotationAngle() == RA::ra180) ++result.bottom;
  return result;
}

TRect TcxPCTabsPainter::GetDrawTextHOffset(int ATabVisibleIndex) {
  TRect result = TcxPCStandardPainter::GetDrawTextHOffset(ATabVisibleIndex);
  if (GetTabViewInfo(ATabVisibleIndex)->GetRelativeTextRotationAngle() == RA::ra180) ++result.bottom;
  return result;
}

TcxPCWOffset TcxPCTabsPainter::GetDrawImageWithoutTextWOffset(int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  const RA angle = tab->GetRelativeTextRotationAngle();
  TcxPCWOffset result;
  // Only a rotated main tab has uneven offsets. Minus 90 gives {2, 1} and the other angles {1, 2};
  // in the native look plus 90 is then swapped and ends at {2, 1} as well.
  if (tab->IsMainTab() && IsTabsRotated())
    result = angle == RA::raMinus90 ? TcxPCWOffset{2, 1} : TcxPCWOffset{1, 2};
  if (IsNativePainting() && angle == RA::raPlus90) painterSwap(result);
  return result;
}

// Starts from the table, adds the native extra, turns the pair to the text direction and scales it
// last. A rotated main tab has {4, 5}, which minus 90 turns into {5, 4}; plus 90 does so in the
// native look only.
TcxPCWOffset TcxPCTabsPainter::GetTabContentWOffset(int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  TcxPCWOffset result = kTabsContentWOffset[painterThick(IsTabBorderThick(ATabVisibleIndex))][IsTabsRotated() ? 1 : 0];
  const bool native = IsNativePainting();
  if (native && tab->HasButtons()) {
    int part, state;
    GetTabNativePartAndState(ATabVisibleIndex, part, state);
    // The themed picture for the end of a row takes one more pixel beside the buttons. It is added
    // before the swap, so it moves along with its side.
    if (part == 3) ++result.Right;
  }
  const RA angle = tab->GetRelativeTextRotationAngle();
  if (angle == RA::raMinus90 || (native && angle == RA::raPlus90)) painterSwap(result);
  return painterScaled(result);
}

TcxPCWOffset TcxPCTabsPainter::GetTooNarrowTabContentWOffset(int ATabVisibleIndex) {
  // Narrow tabs keep the normal insets in this style, so the separate table of the standard
  // painter is not used.
  return GetTabContentWOffset(ATabVisibleIndex);
}

ui::TColor TcxPCTabsPainter::GetTabBodyColor(int ATabVisibleIndex) {
  // The highlight wins over a colour set for the tab. Without either, clDefault must be replaced
  // by the button face, since it names no colour to paint with.
  if (GetTabViewInfo(ATabVisibleIndex)->IsHighlighted()) return ui::clHighlight;
  const ui::TColor color = GetTabColor(ATabVisibleIndex);
  return color == ui::clDefault ? ui::clBtnFace : color;
}

core::TcxRegion* TcxPCTabsPainter::GetTabClipRgn(TcxCanvas* ACanvas, int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  TRect r = tab->VisibleRect();
  // An empty rectangle is not extended. Otherwise a main tab scrolled out of view would get a
  // region one pixel thick, and PaintTab would no longer skip it. The caller owns the returned
  // region.
  if (tab->IsMainTab() && !core::cxRectIsEmpty(r))
    r = GetExtendedRect(r, TRect{0, 0, 0, -1}, static_cast<TcxTabPosition>(tab->PaintingPosition()));
  return new core::TcxRegion(r);
}

void TcxPCTabsPainter::InvalidateTabRect(int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  const TRect r = tab->VisibleRect();
  if (core::cxRectIsEmpty(r)) return;
  // The row towards the page is included for every tab, not just the main one, so that a join
  // painted earlier is redrawn when the tab has lost its place as main tab.
  ViewInfo()->InvalidateRect(
      GetExtendedRect(r, TRect{0, 0, 0, -1}, static_cast<TcxTabPosition>(tab->PaintingPosition())), false);
}

void TcxPCTabsPainter::RepaintTab(int ATabVisibleIndex, TcxPCTabPropertyChanged AProperty) {
  // A tab that has just stopped being the main tab is already back to its smaller size, so
  // invalidating its own rectangle would leave the old overlap on its neighbours. The larger
  // extended area is redrawn instead.
  if (AProperty == TcxPCTabPropertyChanged::tpcIsMainTab && !GetTabViewInfo(ATabVisibleIndex)->IsMainTab())
    InvalidateTabExtendedTabsRect(ATabVisibleIndex);
  else
    InvalidateTabRect(ATabVisibleIndex);
}

TRect TcxPCTabsPainter::GetTabCorrection(int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  return tab->IsMainTab() ? kTabRectCorrection[tab->PaintingPosition()] : TRect{};
}

// Picks the themed picture: part 2 for the first tab of a row, part 3 for some last tabs, part 1
// for the rest. The first-tab test comes first, so a tab alone in its row gets part 2. In a tabs
// container part 1 is used throughout.
void TcxPCTabsPainter::GetTabNativePartAndState(int ATabVisibleIndex, int& PartId, int& StateId) {
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  StateId = GetTabNativeState(ATabVisibleIndex);
  PartId = 1;
  if (viewInfo->IsTabsContainer()) return;
  int first, last;
  viewInfo->InitializeVisibleTabRange(first, last);
  // A neighbour outside the visible range counts as being in another row. The range test stands
  // first and also keeps GetTabViewInfo from being called with an index such as -1.
  auto sameRow = [&](int i) {
    return i >= std::max(first, 0) && i <= last && GetTabViewInfo(i)->VisibleRow() == tab->VisibleRow();
  };
  const bool firstOfRow = !sameRow(ATabVisibleIndex - 1);
  const bool lastOfRow = !sameRow(ATabVisibleIndex + 1);
  // With one line or a ragged right edge, rows need not reach the end of the strip, so part 3 goes
  // only to the very last tab and not while it is the main one. In filled rows, below, each row's
  // last tab gets it, provided there are several rows.
  if (!viewInfo->GetMultiLine() || viewInfo->GetRaggedRight()) {
    if (firstOfRow)
      PartId = 2;
    else if (ATabVisibleIndex == viewInfo->TabsViewInfoCount() - 1 && !tab->IsMainTab())
      PartId = 3;
  } else {
    if (firstOfRow)
      PartId = 2;
    else if (lastOfRow && viewInfo->RowCount() > 1)
      PartId = 3;
  }
}

// Computes two areas: one for tabs at normal size and one around it that leaves the room into
// which the main tab grows. They differ by 2 pixels, the amount in kTabRectCorrection, so changing
// one means changing the other. Like the standard version it lays out the buttons before
// returning.
TcxPCTabsPosition TcxPCTabsPainter::GetTabsPosition() {
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  const TcxTabPosition position = viewInfo->GetTabPosition();
  const bool horizontal = painterHorizontal(position);
  const TRect bounds = viewInfo->GetControlBounds();
  const TRect o = viewInfo->IsTabsContainer() ? GetTabsContainerOffsets() : TRect{};
  const int c = GetHeaderButtonHeightCorrection();
  TRect ext = core::cxRectContent(bounds, RotateRect(TRect{0, c + o.top, 0, 0}, position));
  TRect normal = core::cxRectContent(bounds, RotateRect(TRect{0, c + o.top + 2, 0, 0}, position));
  // References to the two ends along the strip let the arithmetic below serve both orientations.
  // They change ext and normal directly, so those must not be copied into the result before the
  // ends are final.
  int& extStart = horizontal ? ext.left : ext.top;
  int& extEnd = horizontal ? ext.right : ext.bottom;
  int& normalStart = horizontal ? normal.left : normal.top;
  int& normalEnd = horizontal ? normal.right : normal.bottom;
  const int buttons = CalculateButtonsRegionWidth();
  // With several lines the rows use the full length, and the button width is not taken off even
  // when there are buttons.
  if (viewInfo->GetMultiLine() || buttons == 0) {
    extStart += o.left;
    extEnd -= o.left;
    normalStart += o.left + 2;
    normalEnd -= o.left + 2;
  } else {
    const TcxPCNavigatorPosition nav = viewInfo->GetNavigatorPosition();
    const bool atEnd = horizontal ? nav == TcxPCNavigatorPosition::npRightTop ||
                                        nav == TcxPCNavigatorPosition::npRightBottom
                                  : nav == TcxPCNavigatorPosition::npLeftBottom ||
                                        nav == TcxPCNavigatorPosition::npRightBottom;
    // For a strip from 0 to 200 with 44 for buttons at the end and no container offset, the outer
    // area is 0 to 156, the normal one 2 to 154, and a row is 152 long.
    if (atEnd) {
      extEnd -= buttons;
      extStart += o.left;
    } else {
      extStart += buttons;
      extEnd -= o.left;
    }
    normalStart = extStart + 2;
    normalEnd = extEnd - 2;
  }
  TcxPCTabsPosition result;
  result.ExtendedTabsRect = ext;
  result.NormalTabsRect = normal;
  result.NormalRowWidth = normalEnd - normalStart;
  // The border that meets the page moves one pixel towards it: forwards for tabs on top or left,
  // backwards for those on the bottom or right.
  if (position == TcxTabPosition::tpTop || position == TcxTabPosition::tpLeft)
    result.ExtendedTopOrLeftTabsRectBottomOrRightBorderOffset = 1;
  else
    result.ExtendedBottomOrRightTabsRectTopOrLeftBorderOffset = -1;
  result.MinDistanceBetweenTopOrLeftAndBottomOrRightExtendedTabsRects = 0;
  CalculateButtonsRegion();
  return result;
}

void TcxPCTabsPainter::PaintTabsRegion(TcxCanvas* ACanvas) {
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  int first, last;
  viewInfo->InitializeVisibleTabRange(first, last);
  first = std::max(first, 0);
  // The main tab first: its clip then keeps the others off its overlap.
  const int main = viewInfo->MainTabVisibleIndex();
  // A main index of -1 fails the first test because first is at least 0, so the loop then simply
  // paints the tabs in order.
  if (main >= first && main <= last) PaintTab(ACanvas, main);
  for (int i = first; i <= last; ++i)
    if (i != main) PaintTab(ACanvas, i);
}

// ---- 3D painting

void TcxPCTabsPainter::PaintTabShape(TcxCanvas* ACanvas, int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  const TRect full = tab->FullRect();
  const TcxTabPosition position = static_cast<TcxTabPosition>(tab->PaintingPosition());
  // The body lies inside the two-pixel frame and, for the main tab, runs on to the page side. A
  // tab on top with {0, 0, 50, 20} has the body {2, 2, 48, 18}, or {2, 2, 48, 20} as main tab. The
  // frame is drawn last, over these fills.
  TRect r = core::cxRectInflate(full, -2, -2);
  const bool main = tab->IsMainTab();
  if (main || ViewInfo()->IsTabsContainer()) r = GetExtendedRect(r, TRect{0, 0, 0, -2}, position);
  if (!core::cxRectIsEmpty(r)) ACanvas->FillRect(r, GetTabBodyColor(ATabVisibleIndex));
  if (!main) {
    // The band between the body and the page shows the control.
    TRect band = full;
    switch (position) {
      case TcxTabPosition::tpTop: band.top = full.bottom - 2; break;
      case TcxTabPosition::tpBottom: band.bottom = full.top + 2; break;
      case TcxTabPosition::tpLeft: band.left = full.right - 2; break;
      case TcxTabPosition::tpRight: band.right = full.left + 2; break;
    }
    if (!core::cxRectIsEmpty(band)) ACanvas->FillRect(band, ViewInfo()->GetColor());
  }
  PaintTabFrame(ACanvas, ATabVisibleIndex);
}

void TcxPCTabsPainter::PaintTabFrame(TcxCanvas* ACanvas, int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  const TRect full = tab->FullRect();
  const int position = tab->PaintingPosition();
  const ui::TColor colors[4] = {ui::clBtnHighlight, ui::cl3DLight, ui::cl3DDkShadow, ui::clBtnShadow};
  // The lines come first, then the join of the main tab, then the corners, whose pixels replace
  // line ends that would spoil the rounded outline.
  for (const PainterPolyline& line : kTabsFrame[position])
    InternalPolyLine(ACanvas, painterPoints(full, line.points, line.count), colors[line.color]);
  if (tab->IsMainTab()) {
    // Outside a container the join has the colour of the tab's body, so tab and page look like one
    // piece with no border between them.
    const ui::TColor frameLine = ViewInfo()->IsTabsContainer() ? ui::clBtnFace : GetTabBodyColor(ATabVisibleIndex);
    PaintMainTabJoin(ACanvas, ATabVisibleIndex, frameLine);
  }
  PaintTabCorners(ACanvas, ATabVisibleIndex);
}

// Colours the one-pixel row between the main tab and the page, which lies just outside the tab's
// full rectangle. The middle gets AFrameLineColor, and the ends continue the page frame's border
// where the tab touches the edge of the control. It needs the extra pixel that InternalPaintTab
// and GetTabClipRgn add.
void TcxPCTabsPainter::PaintMainTabJoin(TcxCanvas* ACanvas, int ATabVisibleIndex, ui::TColor AFrameLineColor) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  const TRect full = tab->FullRect();
  const int position = tab->PaintingPosition();
  const bool horizontal = position < 2;
  const int start = horizontal ? full.left : full.top;
  const int end = horizontal ? full.right : full.bottom;
  const int n = end - start;
  if (n <= 0) return;
  const int trailing = horizontal ? ViewInfo()->GetWidth() : ViewInfo()->GetHeight();
  const bool atLeading = start == 0, atTrailing = end == trailing;
  std::vector<ui::TColor> colors(n, AFrameLineColor);
  // Tabs on top or left. Where both ends touch the control, 50 pixels become highlight, light, 46
  // of the line colour, shadow and dark shadow. Away from the edges only the first two pixels
  // differ. The far end is written last, so in a join of two pixels its colours win.
  if (position == 0 || position == 2) {
    for (int i = 0; i < std::min(2, n); ++i) colors[i] = ui::cl3DLight;
    if (atLeading) colors[0] = ui::clBtnHighlight;
    if (atTrailing && n >= 2) {
      colors[n - 2] = ui::clBtnShadow;
      colors[n - 1] = ui::cl3DDkShadow;
    }
  } else {
    // Tabs on the bottom or right lie against the dark side of the frame, so the far end is shaded
    // in any case, and the near end is lightened only at the control's edge.
    if (atLeading && n >= 2) {
      colors[0] = ui::clBtnHighlight;
      colors[1] = ui::cl3DLight;
    }
    if (n >= 2) {
      colors[n - 2] = ui::clBtnShadow;
      colors[n - 1] = atTrailing ? ui::cl3DDkShadow : ui::clBtnShadow;
    }
  }
  for (int i = 0; i < n; ++i) {
    switch (position) {
      case 0: ACanvas->SetPixel(start + i, full.bottom, colors[i]); break;
      case 1: ACanvas->SetPixel(start + i, full.top - 1, colors[i]); break;
      case 2: ACanvas->SetPixel(full.right, start + i, colors[i]); break;
      default: ACanvas->SetPixel(full.left - 1, start + i, colors[i]); break;
    }
  }
}

// Chooses what shows behind the cut corners. The outermost row has the control behind it, an inner
// row has other tabs. The first colour belongs to the side of the previous tab, the second to that
// of the next one.
void TcxPCTabsPainter::GetTabCornersColor(int ATabVisibleIndex, ui::TColor& AFirst, ui::TColor& ASecond) {
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  const ui::TColor control = viewInfo->GetColor();
  const int row = tab->VisibleRow();
  const int nearRows = viewInfo->TopOrLeftPartRowCount();
  // Rows before nearRows lie at the top or left and count from the outside in; the others lie
  // opposite and count outwards. With 5 rows of which 2 are near, rows 0 and 4 are outermost.
  const bool outermost = row < nearRows ? row == 0 : row == viewInfo->RowCount() - 1;
  if (outermost) {
    AFirst = ASecond = control;
    return;
  }
  AFirst = ASecond = ui::clBtnFace;
  if (tab->IsMainTab() && !IsTabsRotated()) {
    int first, last;
    viewInfo->InitializeVisibleTabRange(first, last);
    auto sameRow = [&](int i) {
      return i >= std::max(first, 0) && i <= last && GetTabViewInfo(i)->VisibleRow() == row;
    };
    // An unrotated main tab sticks out beyond its row when it has no neighbour there, so the
    // control shows behind that corner instead of another tab.
    if (!sameRow(ATabVisibleIndex - 1)) AFirst = control;
    if (!sameRow(ATabVisibleIndex + 1)) ASecond = control;
  }
}

void TcxPCTabsPainter::PaintTabCorners(TcxCanvas* ACanvas, int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  const TRect full = tab->FullRect();
  const int position = tab->PaintingPosition();
  ui::TColor first, second;
  GetTabCornersColor(ATabVisibleIndex, first, second);
  // The colours follow the order of the tabs, while kCorners lists the upper corner first for tabs
  // on the sides. At angles other than minus 90 the two orders run against each other, hence the
  // swap.
  if (position >= 2 && ViewInfo()->GetTextRotationAngle() != RA::raMinus90) std::swap(first, second);
  InternalPolyLine(ACanvas, painterPoints(full, kCorners[position][0], 3), first);
  InternalPolyLine(ACanvas, painterPoints(full, kCorners[position][1], 3), second);
}

void TcxPCTabsPainter::DrawFocusRect(TcxCanvas* ACanvas, int ATabVisibleIndex) {
  if (ViewInfo()->GetFocusedTabVisibleIndex() != ATabVisibleIndex) return;
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  // For a tab on top with {0, 0, 50, 20} this gives {2, 2, 48, 18}, the page side then moves to
  // 19, and InternalDrawFocusRect draws at {3, 3, 47, 18}.
  TRect r = core::cxRectInflate(tab->FullRect(), -2, -2);
  // One pixel only on the page side.
  switch (tab->PaintingPosition()) {
    case 0: ++r.bottom; break;
    case 1: --r.top; break;
    case 2: ++r.right; break;
    default: --r.left; break;
  }
  InternalDrawFocusRect(ACanvas, ATabVisibleIndex, r);
}

void TcxPCTabsPainter::DoPaintPageFrame(TcxCanvas* ACanvas) {
  TcxPCStandardPainter::DoPaintPageFrame(ACanvas);
  if (ViewInfo()->IsTabsContainer()) {
    // In a container the inside of the frame is filled with the button face. It uses the real page
    // frame, not the one widened for open sides, and runs after the border.
    const TRect r = core::cxRectInflate(GetPageFrameRect(), -GetFrameWidth(), -GetFrameWidth());
    if (!core::cxRectIsEmpty(r)) ACanvas->FillRect(r, ui::clBtnFace);
  }
}

// ---- native painting

void TcxPCTabsPainter::PaintPageClientArea(TcxCanvas* ACanvas) {
  if (IsNativePainting())
    InternalPaintFrame(ACanvas);
  else
    TcxPCStandardPainter::PaintPageClientArea(ACanvas);
}

void TcxPCTabsPainter::InternalPaintFrame(TcxCanvas* ACanvas) {
  TRect r = GetDrawFrameRect();
  const TRect offsets = GetNativeContentOffset();
  // The frame must hold at least the theme's own borders on both sides, so a page of no size still
  // gets a sound picture.
  r.right = std::max(r.right, r.left + offsets.left + offsets.right);
  r.bottom = std::max(r.bottom, r.top + offsets.top + offsets.bottom);
  core::HTHEME theme = core::OpenTheme(core::TdxThemedObjectType::totTab);
  ui::TWinControl* control = ViewInfo()->IControl()->GetControl();
  // The parent's background is drawn only on the control's own canvas, with an existing window
  // handle and a theme that lets it show through. On another canvas, or when one of these does not
  // hold, the control's colour is filled in.
  const bool ownCanvas = ACanvas == ViewInfo()->GetCanvas();
  const win::RECT rect = painterRect(r);
  if (ViewInfo()->ParentBackground() && ownCanvas && control && control->HandleAllocated() &&
      core::IsThemeBackgroundPartiallyTransparent(theme, 9, 0))
    core::DrawThemeParentBackground(control->Handle(), ACanvas->Handle(), &rect);
  else
    ACanvas->FillRect(r, ViewInfo()->GetColor());
  core::DrawThemeBackground(theme, ACanvas->Handle(), 9, 0, &rect, nullptr);
  // Keeps later painting off the page. On a foreign canvas the clip is left as it was.
  if (ownCanvas) ACanvas->ExcludeClipRect(GetPageFrameRect());
}

void TcxPCTabsPainter::DrawNativeTabBackground(gdi::HDC DC, const TRect& ARect) {
  core::HTHEME theme = core::OpenTheme(core::TdxThemedObjectType::totTab);
  if (!theme) return;
  const TRect client = GetPageClientRect();
  // The device context is taken to start at the page's client corner, so the frame is moved back
  // by that corner. It is also enlarged by two pixels on each side, which puts the outer rim of
  // the picture outside the frame.
  const TRect r = core::cxRectOffset(core::cxRectInflate(GetPageFrameRect(), 2, 2), TPoint{-client.left, -client.top});
  const win::RECT rect = painterRect(r);
  const win::RECT clip = painterRect(ARect);
  // An empty ARect means no limit, so a null clip is passed and the whole picture is drawn.
  core::DrawThemeBackground(theme, DC, 9, 0, &rect, core::cxRectIsEmpty(ARect) ? nullptr : &clip);
}

void TcxPCTabsPainter::InternalPaintTab(TcxCanvas* ACanvas, int ATabVisibleIndex) {
  if (!IsNativePainting()) {
    TcxPCStandardPainter::InternalPaintTab(ACanvas, ATabVisibleIndex);
    return;
  }
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  TRect r = tab->FullRect();
  if (tab->IsMainTab())
    r = GetExtendedRect(r, TRect{0, 0, 0, -1}, static_cast<TcxTabPosition>(tab->PaintingPosition()));
  // An empty tab has to leave here, before the item bitmap is given a size of zero.
  if (core::cxRectIsEmpty(r)) return;
  if (!FItemBitmap) FItemBitmap = std::make_unique<core::TcxBitmap32>();
  // Unlike the shared tab bitmap, this one gets the exact size of the tab, because
  // PrepareTabBackground reads the tab's size from it and turns it as a whole.
  FItemBitmap->SetSize(core::cxRectWidth(r), core::cxRectHeight(r));
  PrepareTabBackground(FItemBitmap.get(), ATabVisibleIndex);
  PaintThroughBitmap(ACanvas, r, [&](TcxCanvas* canvas) {
    canvas->Draw(r.left, r.top, FItemBitmap.get());
    DrawTabImageAndText(canvas, ATabVisibleIndex);
  });
  // The focus rectangle goes straight onto the target, after the bitmap has been copied; drawn
  // earlier it would be covered.
  InternalDrawFocusRect(ACanvas, ATabVisibleIndex, GetTabFocusRect(tab->FullRect()));
}

void TcxPCTabsPainter::PrepareTabBackground(core::TcxBitmap32* ABitmap, int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  const int position = tab->PaintingPosition();
  // The size is read before the bitmap is turned on its side. A tab of 20 by 80 on the left is
  // drawn as 80 by 20 and rotated back to 20 by 80, so it fits the rectangle it is drawn into.
  const int w = ABitmap->Width(), h = ABitmap->Height();
  // The themed item is drawn as for tabs on top, then turned to the tab's side.
  if (position >= 2) ABitmap->SetSize(h, w);
  PrepareTabBitmapBackground(ABitmap, ABitmap->ClientRect(), ATabVisibleIndex);
  PaintNativeTabBackground(ABitmap->cxCanvas(), ATabVisibleIndex, ABitmap->ClientRect());
  switch (position) {
    // Tabs on the bottom are not rotated but mirrored, through the second argument, which puts the
    // open side at the top.
    case 1: ABitmap->Rotate(RA::ra0, true); break;
    case 2: ABitmap->Rotate(RA::raPlus90); break;
    case 3: ABitmap->Rotate(RA::raMinus90); break;
    default: break;
  }
}

void TcxPCTabsPainter::PrepareTabBitmapBackground(core::TcxBitmap32* ABitmap, const TRect& ARect,
                                                  int ATabVisibleIndex) {
  // The bitmap still holds the last tab, and a theme may leave pixels transparent, so it is filled
  // before the themed picture goes on it.
  ABitmap->cxCanvas()->FillRect(ARect, GetFreeSpaceColor());
}

void TcxPCTabsPainter::PaintNativeTabBackground(TcxCanvas* ACanvas, int ATabVisibleIndex, const TRect& ABounds) {
  int part, state;
  GetTabNativePartAndState(ATabVisibleIndex, part, state);
  const win::RECT rect = painterRect(ABounds);
  core::DrawThemeBackground(core::OpenTheme(core::TdxThemedObjectType::totTab), ACanvas->Handle(), part, state,
                             &rect, nullptr);
}

void TcxPCTabsPainter::PaintButton(TcxCanvas* ACanvas, const TRect& ARect, TcxPCNavigatorButtonState AState,
                                   TcxPCNavigatorButton AButton) {
  if (IsNativePainting())
    PaintNativeButton(ACanvas, ARect, AState, AButton, true);
  else
    TcxPCStandardPainter::PaintButton(ACanvas, ARect, AState, AButton);
}

void TcxPCTabsPainter::PaintNativeButton(TcxCanvas* ACanvas, TRect ARect, TcxPCNavigatorButtonState AState,
                                         TcxPCNavigatorButton AButton, bool AFillBackground) {
  core::TdxThemedObjectType type = core::TdxThemedObjectType::totScrollBar;
  int part = 1, state = painterButtonStateId(AState);
  switch (AButton) {
    case NB::nbClose:
      type = core::TdxThemedObjectType::totWindow;
      part = 19;
      break;
    case NB::nbGoDialog: type = core::TdxThemedObjectType::totComboBox; break;
    // The scroll bar theme counts four states for each direction, so the arrow's place in the
    // order top, bottom, left, right is multiplied by 4. A pressed arrow to the left has state 3 +
    // 4 * 2 = 11.
    default: state += 4 * static_cast<int>(GetButtonArrow(AButton)); break;
  }
  core::HTHEME theme = core::OpenTheme(type);
  // Filled at full size before the button is narrowed below, so that the pixel left free on either
  // side shows the control's colour.
  if (AFillBackground) ACanvas->FillRect(ARect, ViewInfo()->GetColor());
  if (AButton == NB::nbGoDialog || AButton == NB::nbClose) {
    if (painterHorizontal(ViewInfo()->GetTabPosition()))
      ARect = core::cxRectInflate(ARect, 0, -1);
    else
      ARect = core::cxRectInflate(ARect, -1, 0);
  }
  const win::RECT rect = painterRect(ARect);
  core::DrawThemeBackground(theme, ACanvas->Handle(), part, state, &rect, nullptr);
}

void TcxPCTabsPainter::PaintHeaderButton(TcxCanvas* ACanvas, TcxPCCustomHeaderButtonViewInfo* AButton) {
  if (!IsNativePainting()) {
    TcxPCStandardPainter::PaintHeaderButton(ACanvas, AButton);
    return;
  }
  const TRect r = AButton->GetAbsoluteBounds();
  // The themed button may not cover its corners, so the control's colour goes underneath. The
  // glyph is not drawn here: DoPaintButton adds it afterwards.
  ACanvas->FillRect(r, ViewInfo()->GetColor());
  const win::RECT rect = painterRect(r);
  core::DrawThemeBackground(core::OpenTheme(core::TdxThemedObjectType::totButton), ACanvas->Handle(), 1,
                             painterButtonStateId(AButton->GetState()), &rect, nullptr);
}

// ===========================================================================
// Flat style
// ===========================================================================

const TcxPCPainterClassInfo* TcxPCFlatPainter::Class() {
  static const TcxPCPainterClassInfo info = [] {
    // Built on the record of the Tabs style, so only the identity, the creator and the look and
    // feel test differ. The C++ class follows the same line and replaces just the sizes, frames
    // and clip.
    TcxPCPainterClassInfo i = makePainterClass<TcxPCFlatPainter>(TcxPCTabsPainter::Class(), "TcxPCFlatPainter", 7,
                                                                 u"Flat");
    i.HasLookAndFeel = [](lookandfeel::TcxLookAndFeel* ALookAndFeel) {
      return painterTabStyle(ALookAndFeel) == lookandfeel::TcxLookAndFeelStyle::lfsFlat;
    };
    return i;
  }();
  return &info;
}

lookandfeel::TcxCustomLookAndFeelPainter* TcxPCFlatPainter::GetLookAndFeelPainter() {
  return painterRegistered(lookandfeel::TcxLookAndFeelStyle::lfsFlat);
}

int TcxPCFlatPainter::DoGetButtonHeight() {
  // The frame of a Flat button is one pixel instead of two, so the button is two smaller in each
  // direction; the width below follows suit.
  return TcxPCTabsPainter::DoGetButtonHeight() - cxPCValueCurrentDPI(2);
}

int TcxPCFlatPainter::DoGetButtonWidth(TcxPCNavigatorButton AButton) {
  return TcxPCTabsPainter::DoGetButtonWidth(AButton) - cxPCValueCurrentDPI(2);
}

TPoint TcxPCFlatPainter::GetButtonContentPosition(const TRect& ARect, TcxPCNavigatorButton AButton,
                                                  TcxPCNavigatorButtonState AState) {
  if (NeedButtonContentPositionCentered())
    return TcxPCStandardPainter::GetButtonContentPosition(ARect, AButton, AState);
  const TPoint p = Get3DButtonContentPosition(AButton, AState);
  // The table corners allow for a frame of two pixels. With the thinner Flat frame they move back
  // by one, so the cross starts at (4, 4), or at (5, 5) when pressed.
  return TPoint{p.x - 1, p.y - 1};
}

core::TcxRegion* TcxPCFlatPainter::GetTabClipRgn(TcxCanvas* ACanvas, int ATabVisibleIndex) {
  // The main tab gets no extra row here. InternalPaintTab still draws one pixel further, but the
  // clip cuts it off, and PaintTabFrame paints no join in this style.
  return new core::TcxRegion(GetTabViewInfo(ATabVisibleIndex)->VisibleRect());
}

void TcxPCFlatPainter::PaintButtonFrame(TcxCanvas* ACanvas, TRect& ARect, TcxPCNavigatorButtonState AState) {
  const bool pressed = AState == BS::nbsPressed;
  if (!core::cxRectIsEmpty(ARect))
    ACanvas->DrawComplexFrame(ARect, pressed ? ui::clBtnShadow : ui::clBtnHighlight,
                              pressed ? ui::clBtnHighlight : ui::clBtnShadow);
  // Shrinks by the one pixel just drawn, so the background fills right up to the thinner frame. It
  // happens for an empty rectangle too, which PaintButtonBackground then ignores.
  ARect = core::cxRectInflate(ARect, -1, -1);
}

void TcxPCFlatPainter::PaintFrameBorder(TcxCanvas* ACanvas, const TRect& ARect) {
  if (!core::cxRectIsEmpty(ARect))
    ACanvas->DrawComplexFrame(ARect, ui::clBtnHighlight, ui::clBtnShadow, GetPageBorders());
}

void TcxPCFlatPainter::PaintTabFrame(TcxCanvas* ACanvas, int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  const TRect full = tab->FullRect();
  // The contrast colour is taken from the tab's body, so the inner line stays a lighter shade of a
  // tab with its own colour or a highlight. The order must match the colour numbers in kFlatFrame.
  const ui::TColor colors[4] = {ui::clBtnHighlight, ui::clBtnShadow,
                                painterLight(GetTabBodyColor(ATabVisibleIndex), 85), ui::clBtnFace};
  // Tabs on top and on the left need three lines, so their fourth slot has a count of 0 and is
  // skipped.
  for (const PainterPolyline& line : kFlatFrame[tab->PaintingPosition()])
    if (line.count > 0) InternalPolyLine(ACanvas, painterPoints(full, line.points, line.count), colors[line.color]);
  PaintTabCorners(ACanvas, ATabVisibleIndex);
}

// ===========================================================================
// Registration
// ===========================================================================

namespace {

// Re-prepares the OneNote colours whenever the system palette changes.
class TcxPaletteChangedNotifier : public lookandfeel::TcxSystemPaletteChangedNotifier {
 public:
  TcxPaletteChangedNotifier() : lookandfeel::TcxSystemPaletteChangedNotifier(false) {}
  void DoChanged() override {
    lookandfeel::TcxSystemPaletteChangedNotifier::DoChanged();
    PrepareOneNoteStyleColors();
  }
};

// The single notifier, made by cxPCPaintersUnitStart and deleted by cxPCPaintersUnitStop.
TcxPaletteChangedNotifier* gPaletteChangedNotifier = nullptr;

// One list for registering and unregistering. Both loops count to nine, so a style added or
// removed here means changing that number in both.
const TcxPCPainterClassInfo* const* painterRegistrationOrder() {
  static const TcxPCPainterClassInfo* const order[] = {
      TcxPCTabsPainter::Class(),      TcxPCButtonsPainter::Class(), TcxPCFlatButtonsPainter::Class(),
      TcxPCExtraFlatPainter::Class(), TcxPCUltraFlatPainter::Class(), TcxPCFlatPainter::Class(),
      TcxPCOffice11Painter::Class(),  TcxPCSlantedPainter::Class(), TcxPCOneNotePainter::Class()};
  return order;
}

}  // namespace

void cxPCPaintersUnitStart() {
  cxPCLightBrushColor();
  PrepareOneNoteStyleColors();
  // The test keeps a second start from making another notifier, which would leave the first one
  // without an owner.
  if (!gPaletteChangedNotifier) gPaletteChangedNotifier = new TcxPaletteChangedNotifier();
  for (int i = 0; i < 9; ++i) RegisterPCPainterClass(painterRegistrationOrder()[i]);
}

void cxPCPaintersUnitStop() {
  for (int i = 0; i < 9; ++i) UnregisterPCPainterClass(painterRegistrationOrder()[i]);
  // Deleting a null pointer does nothing, so this also holds when no start came before. Setting it
  // to null lets a later start create a new notifier.
  delete gPaletteChangedNotifier;
  gPaletteChangedNotifier = nullptr;
}

}  // namespace lists
