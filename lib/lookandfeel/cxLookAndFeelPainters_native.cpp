// The Native painter. Nearly every operation is the same three steps: open
// the theme class it needs through the theme cache, map the painter's state
// onto the engine's state number, draw or measure the part; without the
// class it hands the call to the Standard or base drawing. The few with
// real work of their own are the header and tab text, the rotated vertical
// tabs and scheduler buttons, and the scroll bar's thumb gripper.
#include "lib/lookandfeel/cxLookAndFeelPainters_native.h"

#include <algorithm>
#include <cstdint>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxGeometry.h"
#include "lib/core/cxGraphics.h"
#include "lib/core/cxImageDraw.h"
#include "lib/core/dxCore.h"
#include "lib/core/dxOffice11.h"
#include "lib/core/dxSmartImage.h"
#include "lib/core/dxUxTheme.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/edge.h"
#include "platform/gdi/text.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/canvas.h"
#include "platform/ui/colors.h"

namespace lookandfeel {

using core::HTHEME;
using core::TcxBorder;
using core::TcxBorders;
using core::TcxCanvas;
using core::TdxThemedObjectType;
using NativeP = TcxWinXPLookAndFeelPainter;
using BS = TcxButtonState;
using Base = TcxCustomLookAndFeelPainter;
using Standard = TcxStandardLookAndFeelPainter;
using T = TdxThemedObjectType;

namespace {

// The engine's property numbers the painter reads. A button's fill colour
// is the engine's fill property (its 204 is the glyph colour).
constexpr int kFillColor = 3802;
// Each of these numbers is passed to cxGetThemeColor, which looks the colour up for one part and
// state. A class may not define a given colour, so the readers below pair each lookup with a
// fallback.
constexpr int kBorderColor = 3801;
constexpr int kTextColor = 3803;
constexpr int kEdgeLightColor = 3804;
constexpr int kEdgeHighlightColor = 3805;
// The two margin properties go through margins() and come back as four separate widths, not as a
// rectangle. The sizing margins are used to push unwanted edges out of view, the content margins
// to size a button around its glyph or text.
constexpr int kSizingMargins = 3601;
constexpr int kContentMargins = 3602;

// Packs red into the lowest byte and blue into the third, the platform's colour order: rgb(255,
// 255, 213) gives 0xD5FFFF. The parts are not masked, so each must lie in 0..255 or it spills into
// its neighbour.
constexpr TColor rgb(int ARed, int AGreen, int ABlue) { return TColor(ARed | (AGreen << 8) | (ABlue << 16)); }
// A rectangle with zero or negative width or height counts as empty. Drawing that builds a bitmap
// of R's size tests this first, since such a size gives nothing to draw on.
constexpr bool nativeIsEmpty(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }
constexpr int nativeWidth(const TRect& R) { return R.right - R.left; }
constexpr int nativeHeight(const TRect& R) { return R.bottom - R.top; }
// Positive amounts move a side outwards and negative ones move it inwards. {10, 10, 50, 30} with
// -1 on all sides becomes {11, 11, 49, 29}. A small rectangle shrunk this way can turn inside out,
// as there is no check.
constexpr TRect nativeInflated(const TRect& R, int AL, int AT, int AR, int AB) {
  return TRect{R.left - AL, R.top - AT, R.right + AR, R.bottom + AB};
}
constexpr TRect nativeInflated(const TRect& R, int ADelta) { return nativeInflated(R, ADelta, ADelta, ADelta, ADelta); }

// The state tables: indexed by TcxButtonState (default, normal, hot, pressed, disabled).
constexpr int kPushStates[5] = {5, 1, 2, 3, 4};
// The default state shares number 1 with the normal one, because these parts have no separate
// default look here. For the parts that hold several groups of four states, the callers add a
// multiple of 4 to this number.
constexpr int kFourStates[5] = {1, 1, 2, 3, 4};  // arrow, check, radio, tab, combo, small close, back, thumb
// A disabled header shows as a normal one. DrawHeader also tests the mapped number against 1, so
// default, normal and disabled headers all qualify for the special last-section part.
constexpr int kHeaderStates[5] = {1, 1, 2, 3, 1};
// Here the normal button maps to 2 rather than 1, so an idle navigator button already uses a
// different look from the one that state 1 would give.
constexpr int kToolBarStates[5] = {2, 2, 5, 3, 4};
// The disabled thumb is 5, not 4, so the four-state table cannot be used for the track bar. The
// default button state shares the hot look, 2.
constexpr int kTrackThumbStates[5] = {2, 1, 2, 3, 5};

// Every state table is indexed by the enum's raw value, so the order default, normal, hot,
// pressed, disabled must hold, and a new state needs an entry in each table.
int idx(BS AState) { return static_cast<int>(AState); }

// A null result means that the class has no theme, and callers must test for it before using the
// handle. The lookup is repeated in each operation instead of being kept in the painter, so a
// theme that goes away between two calls is noticed. Nothing in the painter closes the handle.
HTHEME theme(T AType) { return core::OpenTheme(AType); }

// R sets how the part is laid out, while AClip limits which pixels are painted. Passing an R
// larger than the clip is how the tabs, the tab pane and the breadcrumb buttons hide an edge: it
// is drawn, but outside the clip. The result is false when the engine refuses, and the drawing
// methods carry on regardless.
bool drawPart(TcxCanvas* ACanvas, HTHEME ATheme, int APart, int AState, const TRect& R,
              const TRect* AClip = nullptr) {
  return core::DrawThemeBackground(ATheme, ACanvas->Handle(), APart, AState, &R, AClip) == core::dxS_OK;
}

// ASize is written only on success, so a caller may preset it and trust the preset after a
// failure. The part is measured with no device context and no bounding rectangle.
bool partSize(HTHEME ATheme, int APart, int AState, core::TdxThemeSize AKind, TSize& ASize) {
  win::SIZE s{};
  if (core::GetThemePartSize(ATheme, nullptr, APart, AState, AKind, s) != core::dxS_OK) return false;
  ASize = TSize{s.cx, s.cy};
  return true;
}

// Failure can't be told from a real size here, as both the failed call and an empty part give 0 x
// 0. Methods that need a fallback for a failed measurement call partSize directly.
TSize trueSize(HTHEME ATheme, int APart, int AState) {
  TSize s{};
  partSize(ATheme, APart, AState, core::TS_TRUE, s);
  return s;
}

// The return value matters: on false AContent should not be relied on. Callers that ignore it
// start from a zeroed rectangle, so that a refused call reads as a zero inset.
bool contentRect(HTHEME ATheme, int APart, int AState, const TRect& ABounds, TRect& AContent) {
  return core::GetThemeBackgroundContentRect(ATheme, nullptr, APart, AState, ABounds, AContent) == core::dxS_OK;
}

// The result code is dropped, so callers cannot tell a part without such margins from one whose
// margins are nil.
core::TdxMargins margins(HTHEME ATheme, int APart, int AState, int AProp) {
  core::TdxMargins m;
  core::GetThemeMargins(ATheme, nullptr, APart, AState, AProp, nullptr, m);
  return m;
}

// The left inset of a part's content inside a 100 x 100 rectangle.
int leftInset(HTHEME ATheme, int APart, int AState) {
  TRect content{};
  contentRect(ATheme, APart, AState, TRect{0, 0, 100, 100}, content);
  return content.left;
}

// Index of an arrow direction in the engine's arrow-button table (up, down, left, right).
int arrowIndex(TcxArrowDirection ADirection) {
  switch (ADirection) {
    case TcxArrowDirection::adUp: return 0;
    case TcxArrowDirection::adDown: return 1;
    case TcxArrowDirection::adLeft: return 2;
    case TcxArrowDirection::adRight: return 3;
  }
  return 0;
}

// Any state other than hot or pressed takes look 1. The drawing methods filter through
// breadcrumbButtonShown first, so normal and disabled buttons never reach the engine with it.
int breadcrumbButtonState(TdxBreadcrumbEditButtonState AState) {
  switch (AState) {
    case TdxBreadcrumbEditButtonState::dxbcbsHot: return 2;
    case TdxBreadcrumbEditButtonState::dxbcbsPressed: return 3;
    default: return 1;
  }
}

// Breadcrumb buttons are flat at rest: in the normal and disabled states nothing is painted and
// the edit's own background stays visible.
bool breadcrumbButtonShown(TdxBreadcrumbEditButtonState AState) {
  return AState != TdxBreadcrumbEditButtonState::dxbcbsNormal &&
         AState != TdxBreadcrumbEditButtonState::dxbcbsDisabled;
}

// A bitmap of R's size holding what the canvas shows under R.
void copyFromCanvas(TcxCanvas* ACanvas, const TRect& R, ui::TBitmap* ABitmap) {
  // The bitmap's origin corresponds to R's top left corner, so the bitmap must be at least as
  // large as R. Taking the existing pixels first lets a part with see-through corners blend with
  // what is already on the canvas.
  gdi::BitBlt(ABitmap->Canvas()->Handle(), 0, 0, nativeWidth(R), nativeHeight(R), ACanvas->Handle(), R.left, R.top,
              gdi::SRCCOPY);
}

// The copy is opaque and replaces everything under R. It relies on the bitmap having started as a
// copy of the same area and having been turned back to R's width and height.
void copyToCanvas(TcxCanvas* ACanvas, const TRect& R, ui::TBitmap* ABitmap) {
  gdi::BitBlt(ACanvas->Handle(), R.left, R.top, nativeWidth(R), nativeHeight(R), ABitmap->Canvas()->Handle(), 0, 0,
              gdi::SRCCOPY);
}

// Our own zoom glyphs: a dark plus or minus on a transparent 9 x 9 cell.
std::unique_ptr<core::TcxBitmap32> makeZoomGlyph(bool APlus) {
  constexpr int kSize = 9;
  auto glyph = std::make_unique<core::TcxBitmap32>(kSize, kSize, true);
  for (int y = 0; y < kSize; ++y) {
    auto* row = static_cast<std::uint32_t*>(glyph->ScanLine(y));
    for (int x = 0; x < kSize; ++x) {
      // The bar fills rows 4 and 5 from column 1 to column 7, leaving a one-pixel transparent
      // margin at each end.
      const bool bar = (y == 4 || y == 3 + 2) && x >= 1 && x < kSize - 1;
      // The stem is the bar with rows and columns exchanged: columns 4 and 5, rows 1 to 7. The
      // minus glyph skips it, so both glyphs share the same cell size and bar.
      const bool stem = APlus && (x == 4 || x == 5) && y >= 1 && y < kSize - 1;
      row[x] = bar || stem ? 0xFF505660u : 0u;
    }
  }
  // Pixels here are either fully opaque or all zero, and for those two cases the premultiplied and
  // the plain colour values are the same. A half-transparent pixel added later would have to be
  // multiplied by its alpha first.
  glyph->SetAlphaFormat(ui::afPremultiplied);
  return glyph;
}

}  // namespace

// Push buttons are the one kind here with a look of their own for the default state: cxbsDefault
// gives 5, while normal, hot, pressed and disabled give 1 to 4.
int BtnStateToXPBtnState(TcxButtonState AState) { return kPushStates[idx(AState)]; }

// AColor changes only when the result is true. Some callers use that by presetting a fallback and
// ignoring the result; others test it and ask the base painter instead. A missing class and a
// missing property both give false.
bool cxGetThemeColor(TdxThemedObjectType AType, int APart, int AState, int APropId, TColor& AColor) {
  HTHEME h = theme(AType);
  if (!h) return false;
  win::COLORREF color = 255;
  const bool ok = core::GetThemeColor(h, APart, AState, APropId, color) == core::dxS_OK;
  if (ok) AColor = TColor(color);
  return ok;
}

// The two glyphs are built once and live as long as the painter. The zoom button sizes are
// computed from them and the zoom buttons draw them, so a change in glyph size carries through to
// both.
NativeP::TcxWinXPLookAndFeelPainter() : FZoomInButtonGlyph(makeZoomGlyph(true)), FZoomOutButtonGlyph(makeZoomGlyph(false)) {}
NativeP::~TcxWinXPLookAndFeelPainter() = default;

// --- identity and colours ------------------------------------------------------------------------
String NativeP::LookAndFeelName() { return u"Native"; }
TcxLookAndFeelStyle NativeP::LookAndFeelStyle() { return TcxLookAndFeelStyle::lfsNative; }
// Themed parts are stretched to their rectangle, so a resized control can't keep its old pixels.
// Without visual styles there is no such need.
bool NativeP::NeedRedrawOnResize() { return core::AreVisualStylesAvailable(); }

TColor NativeP::DefaultSchedulerBorderColor() {
  TColor c = ui::clDefault;
  return cxGetThemeColor(T::totComboBox, 1, 1, kBorderColor, c) ? c : Base::DefaultSchedulerBorderColor();
}
TColor NativeP::DefaultSchedulerViewContentColor() { return rgb(255, 255, 213); }
TColor NativeP::DefaultLayoutViewCaptionTextColor(rtl::TObject* ACaptionOwner, TcxButtonState AState) {
  // Only the presence of the tab class matters here, as captions are drawn with its part. The
  // themed colour is the same for all button states; AState counts only in the base's answer.
  if (theme(T::totTab)) return DefaultTabTextColor();
  return Base::DefaultLayoutViewCaptionTextColor(ACaptionOwner, AState);
}
TColor NativeP::DefaultLayoutViewContentTextColor(TcxButtonState AState) {
  if (theme(T::totTab)) return ui::clMenuText;
  return Base::DefaultLayoutViewContentTextColor(AState);
}

// --- arrows, borders, separators ------------------------------------------------------------------
void NativeP::DrawArrow(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, TcxArrowDirection AArrowDirection,
                  bool ADrawBorder) {
  HTHEME h = theme(T::totScrollBar);
  if (!h) return Base::DrawArrow(ACanvas, R, AState, AArrowDirection, ADrawBorder);
  // The arrows of all directions share part 1, four states to a direction. A hot down arrow is 1 *
  // 4 + 2 = 6 and a pressed left one 2 * 4 + 3 = 11. The border belongs to the part, so
  // ADrawBorder has no effect with a theme.
  drawPart(ACanvas, h, 1, arrowIndex(AArrowDirection) * 4 + kFourStates[idx(AState)], R);
}

void NativeP::DrawArrowBorder(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  HTHEME h = theme(T::totButton);
  if (!h) return Base::DrawArrowBorder(ACanvas, R, AState);
  drawPart(ACanvas, h, 1, BtnStateToXPBtnState(AState), R);
}

// The value 1 must agree with DrawBorder, which lets exactly a one-pixel frame through. Controls
// that lay out their inside by this size would otherwise overlap the frame or leave a gap.
int NativeP::BorderSize() { return theme(T::totListView) ? 1 : Standard::BorderSize(); }
int NativeP::SeparatorSize() { return 6; }

void NativeP::DrawBorder(TcxCanvas* ACanvas, const TRect& R) {
  HTHEME h = theme(T::totListView);
  if (!h) return Standard::DrawBorder(ACanvas, R);
  // Only the part's one-pixel edge may show: the inside is the control's.
  ACanvas->SaveDC();
  // Cutting the inner rectangle out of the clip leaves a ring one pixel wide: for a 100 x 50
  // control the inner 98 x 48 are protected. The clip is changed on the caller's canvas, so the
  // save and restore around it must stay paired.
  ACanvas->ExcludeClipRect(nativeInflated(R, -1));
  drawPart(ACanvas, h, 5, 0, R);
  ACanvas->RestoreDC();
}

void NativeP::DoDrawSeparator(TcxCanvas* ACanvas, const TRect& R, bool AIsVertical) {
  HTHEME h = theme(T::totToolBar);
  if (!h) return Base::DoDrawSeparator(ACanvas, R, AIsVertical);
  drawPart(ACanvas, h, AIsVertical ? 5 : 6, 1, R);
}

// --- buttons --------------------------------------------------------------------------------------
int NativeP::ButtonBorderSize(TcxButtonState AState) {
  // The border is measured as the distance from the part's edge to its content, for the state
  // asked for. A theme may therefore give different borders for different states.
  HTHEME h = theme(T::totButton);
  if (!h) return Standard::ButtonBorderSize(TcxButtonState::cxbsNormal);
  return leftInset(h, 1, BtnStateToXPBtnState(AState));
}

TColor NativeP::ButtonColor(TcxButtonState AState) {
  TColor c = ui::clDefault;
  return cxGetThemeColor(T::totButton, 1, BtnStateToXPBtnState(AState), kFillColor, c) ? c : Base::ButtonColor(AState);
}

// The focus rectangle is the area the theme leaves for content in a normal button of R's size. The
// base's rectangle serves both when there is no theme and when the engine can't answer.
TRect NativeP::ButtonFocusRect(TcxCanvas* ACanvas, const TRect& R) {
  HTHEME h = theme(T::totButton);
  TRect content{};
  if (h && contentRect(h, 1, 1, R, content)) return content;
  return Base::ButtonFocusRect(ACanvas, R);
}

TColor NativeP::ButtonSymbolColor(TcxButtonState AState, TColor ADefaultColor) {
  TColor c = ui::clDefault;
  return cxGetThemeColor(T::totButton, 1, BtnStateToXPBtnState(AState), kTextColor, c)
             ? c
             : Base::ButtonSymbolColor(AState, ADefaultColor);
}

int NativeP::ButtonTextOffset() { return 2; }
int NativeP::ButtonTextShift() { return 0; }

void NativeP::DrawButton(TcxCanvas* ACanvas, const TRect& R, const String& ACaption, TcxButtonState AState,
                   bool ADrawBorder, TColor AColor, TColor ATextColor, bool AWordWrap, bool AIsToolButton,
                   TcxButtonPart APart) {
  // Tool buttons and push buttons both use part 1, but of different classes. With a theme the part
  // brings its own border and colours, so ADrawBorder, AColor, ATextColor, AWordWrap and APart
  // reach only the base drawing.
  HTHEME h = theme(AIsToolButton ? T::totToolBar : T::totButton);
  if (!h)
    return Base::DrawButton(ACanvas, R, ACaption, AState, ADrawBorder, AColor, ATextColor, AWordWrap, AIsToolButton,
                            APart);
  const int state = BtnStateToXPBtnState(AState);
  drawPart(ACanvas, h, 1, state, R);
  // The caption is centred on one line over the whole of R, with prefix characters underlined.
  // Passing clDefault as text colour makes DrawContent use the theme's colour for this state, so a
  // disabled caption is greyed by the theme.
  DrawContent(ACanvas, h, 1, state, R, R, ui::taCenter, core::vaCenter, false, false, true, ACaption,
              nullptr, ui::clDefault, ui::clDefault);
}

bool NativeP::IsButtonHotTrack() { return true; }

// --- expand buttons -------------------------------------------------------------------------------
bool NativeP::IsPointOverGroupExpandButton(const TRect& R, const ui::TPoint& APoint) {
  HTHEME h = theme(T::totExplorerBar);
  if (!h) return Base::IsPointOverGroupExpandButton(R, APoint);
  win::HRGN region = nullptr;
  // A failed call or a missing region counts as a miss. The base test is not tried here, because
  // it would answer for a different shape from the one on screen.
  if (core::GetThemeBackgroundRegion(h, nullptr, 7, 2, R, region) != core::dxS_OK || !region) return false;
  const bool inside = gdi::PtInRegion(region, APoint.x, APoint.y) != 0;
  // The region is handed over by the engine and must be deleted by the receiver. Without this each
  // mouse move over a group button would leak a GDI object.
  gdi::DeleteObject(region);
  return inside;
}

// One number stands for both sides, since only the part's width is taken. A caller that lays out a
// square of this size gets the part undistorted when the theme's button is square.
int NativeP::ExpandButtonSize() {
  HTHEME h = theme(T::totTreeview);
  return h ? trueSize(h, 2, 2).cx : Standard::ExpandButtonSize();
}

int NativeP::GroupExpandButtonSize() {
  HTHEME h = theme(T::totExplorerBar);
  return h ? trueSize(h, 7, 1).cx : Base::GroupExpandButtonSize();
}

// With a theme there is no separate small button: it has the size of the normal one, in step with
// DrawSmallExpandButton, which draws the normal one too.
int NativeP::SmallExpandButtonSize() { return theme(T::totTreeview) ? ExpandButtonSize() : Base::SmallExpandButtonSize(); }

void NativeP::DrawExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) {
  HTHEME h = theme(T::totTreeview);
  if (!h) return Standard::DrawExpandButton(ACanvas, R, AExpanded, AColor);
  drawPart(ACanvas, h, 2, AExpanded ? 2 : 1, R);
  // After this the button's area is cut out of the canvas's clip, so a background or line painted
  // later leaves the button intact. The cut lasts after the return; a caller that must paint there
  // again has to restore the clip itself.
  ACanvas->ExcludeClipRect(R);
}

bool NativeP::DrawExpandButtonFirst() { return false; }

void NativeP::DrawGroupExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TcxButtonState AState) {
  HTHEME h = theme(T::totExplorerBar);
  if (!h) return Standard::DrawGroupExpandButton(ACanvas, R, AExpanded, AState);
  // Default and disabled buttons show as normal ones: the bar's group
  // buttons have only the normal, hot and pressed looks.
  const int state = AState == BS::cxbsHot ? 2 : AState == BS::cxbsPressed ? 3 : 1;
  // The part number carries the direction and the state only the highlight, so an expanded hot
  // button is part 6, state 2. IsPointOverGroupExpandButton and GroupExpandButtonSize measure part
  // 7 and so assume both parts have the same shape.
  drawPart(ACanvas, h, AExpanded ? 6 : 7, state, R);
}

void NativeP::DrawSmallExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor ABorderColor, TColor) {
  if (theme(T::totTreeview)) return DrawExpandButton(ACanvas, R, AExpanded, ui::clDefault);
  Base::DrawSmallExpandButton(ACanvas, R, AExpanded, ABorderColor, ui::clDefault);
}

// --- command links ----------------------------------------------------------------------------
TColor NativeP::DefaultCommandLinkTextColor(TcxButtonState AState, TColor ADefaultColor) {
  TColor c = ui::clDefault;
  if (core::IsWinVistaOrLater && cxGetThemeColor(T::totButton, 6, BtnStateToXPBtnState(AState), kTextColor, c))
    return c;
  return Base::DefaultCommandLinkTextColor(AState, ADefaultColor);
}

void NativeP::DrawCommandLinkBackground(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, TColor AColor) {
  HTHEME h = core::IsWinVistaOrLater ? theme(T::totButton) : nullptr;
  if (h) {
    drawPart(ACanvas, h, 6, BtnStateToXPBtnState(AState), R);
    return;
  }
  TcxLookAndFeelPaintersManager* manager = cxLookAndFeelPaintersManager();
  // Below Vista the background is borrowed from the flat painter. A border is asked for only when
  // the link is hot or pressed, so an idle link looks like plain text. If the flat painter can't
  // be had, the base drawing is the last resort.
  TcxCustomLookAndFeelPainter* flat = manager ? manager->GetPainter(TcxLookAndFeelStyle::lfsFlat) : nullptr;
  if (!flat) return Base::DrawCommandLinkBackground(ACanvas, R, AState, AColor);
  flat->DrawButton(ACanvas, R, String(), AState, AState == BS::cxbsHot || AState == BS::cxbsPressed, AColor);
}

void NativeP::DrawCommandLinkGlyph(TcxCanvas* ACanvas, const ui::TPoint& AGlyphPos, TcxButtonState AState) {
  HTHEME h = core::IsWinVistaOrLater ? theme(T::totButton) : nullptr;
  if (!h) return Base::DrawCommandLinkGlyph(ACanvas, AGlyphPos, AState);
  // The glyph is drawn at its own size from AGlyphPos and is never stretched. Using
  // GetCommandLinkGlyphSize keeps the drawing equal to the space that callers reserve by the same
  // method.
  const TSize size = GetCommandLinkGlyphSize();
  drawPart(ACanvas, h, 7, BtnStateToXPBtnState(AState),
           TRect{AGlyphPos.x, AGlyphPos.y, AGlyphPos.x + size.cx, AGlyphPos.y + size.cy});
}

TSize NativeP::GetCommandLinkGlyphSize() {
  HTHEME h = core::IsWinVistaOrLater ? theme(T::totButton) : nullptr;
  return h ? trueSize(h, 7, 0) : Base::GetCommandLinkGlyphSize();
}

TRect NativeP::GetCommandLinkMargins() {
  HTHEME h = core::IsWinVistaOrLater ? theme(T::totButton) : nullptr;
  if (!h) return Base::GetCommandLinkMargins();
  const core::TdxMargins m = margins(h, 6, 0, kContentMargins);
  // The rectangle is only a carrier for four margins: left, top, right, bottom. Its width and
  // height mean nothing, and margins of 5 on each side would even make it look empty.
  return TRect{m.cxLeftWidth, m.cyTopHeight, m.cxRightWidth, m.cyBottomHeight};
}

// --- headers ----------------------------------------------------------------------------------
void NativeP::DrawHeader(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds, TcxNeighbors ANeighbors,
                   TcxBorders ABorders, TcxButtonState AState, ui::TAlignment AAlignmentHorz,
                   core::TcxAlignmentVert AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                   ui::TFont* AFont, TColor ATextColor, TColor ABkColor, TcxDrawBackgroundEvent AOnDrawBackground,
                   bool AIsLast, bool AIsGroup) {
  HTHEME h = theme(T::totHeader);
  if (!h)
    return Base::DrawHeader(ACanvas, ABounds, ATextAreaBounds, ANeighbors, ABorders, AState, AAlignmentHorz,
                            AAlignmentVert, AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor, ABkColor,
                            AOnDrawBackground, AIsLast, AIsGroup);
  const int state = kHeaderStates[idx(AState)];
  const core::TOffice11Scheme scheme = core::GetOffice11Scheme();
  // Part 3 is used only for a last header that maps to state 1, and only under two colour schemes.
  // A hot last header, state 2, goes back to part 1, as does a last header under any other scheme.
  const int part =
      AIsLast && state == 1 && (scheme == core::schNormalColor || scheme == core::schHomestead) ? 3 : 1;
  // The window colour goes down first so that any pixel the theme part leaves uncovered shows it
  // and not what was on the canvas before. It has to come before the part, which it would
  // otherwise erase.
  if (core::IsWin10OrLater) ACanvas->FillRect(ABounds, ui::clWindow);
  drawPart(ACanvas, h, part, state, ABounds);
  TRect text = ATextAreaBounds;
  // A pressed header moves its text one pixel right and down to look pushed in. Only the text
  // moves; the part is still drawn in ABounds.
  if (AState == BS::cxbsPressed) text = core::cxRectOffset(text, 1, 1);
  DrawContent(ACanvas, h, part, state, ABounds, text, AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis,
              false, AText, AFont, ATextColor, ABkColor);
}

// Nothing is left to do: DrawHeader already shows the pressed look through the engine's state 3
// and the shifted text.
void NativeP::DrawHeaderPressed(TcxCanvas*, const TRect&) {}

void NativeP::DrawHeaderControlSection(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                                 TcxNeighbors, TcxBorders ABorders, TcxButtonState AState,
                                 ui::TAlignment AAlignmentHorz, core::TcxAlignmentVert AAlignmentVert,
                                 bool AMultiLine, bool AShowEndEllipsis, const String& AText, ui::TFont* AFont,
                                 TColor ATextColor, TColor ABkColor) {
  // The face colour is filled under the section because the header part may not cover all of it.
  // The section is then an ordinary header with a right-hand neighbour, never the last one, so it
  // always takes part 1.
  ACanvas->FillRect(ABounds, ui::clBtnFace);
  DrawHeader(ACanvas, ABounds, ATextAreaBounds, TcxNeighbors{TcxNeighbor::nRight}, ABorders, AState, AAlignmentHorz,
             AAlignmentVert, AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor, ABkColor, nullptr, false, false);
}

// Light and dark side get the same shadow colour, which turns the two-colour arrow into a flat one
// to suit the theme.
void NativeP::DrawSortingMark(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) {
  DrawSortingArrow(ACanvas, R, AAscendingSorting, ui::clBtnShadow, ui::clBtnShadow);
}

void NativeP::DrawSummarySortingMark(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) {
  DrawSummarySortingArrow(ACanvas, R, AAscendingSorting, ui::clBtnShadow, ui::clBtnShadow);
}

int NativeP::HeaderBorderSize() {
  HTHEME h = theme(T::totHeader);
  if (!h) return Standard::HeaderBorderSize();
  TRect content{};
  contentRect(h, 1, 1, TRect{0, 0, 100, 100}, content);
  // The left and top insets are averaged into one border size: 3 and 4 give 3 after integer
  // division. The floor of 1 covers themes with no inset and a failed measurement, so a header
  // always keeps some border.
  return std::max(1, (content.left + content.top) / 2);
}

int NativeP::HeaderControlSectionBorderSize(TcxButtonState) { return HeaderBorderSize(); }

TRect NativeP::HeaderControlSectionContentBounds(const TRect& ABounds, TcxButtonState AState) {
  if (!theme(T::totHeader)) return Base::HeaderControlSectionContentBounds(ABounds, AState);
  // The content is the section less the border on all four sides, by the same HeaderBorderSize
  // that HeaderControlSectionBorderSize reports. The two must stay in step or text and border
  // overlap.
  return nativeInflated(ABounds, -HeaderBorderSize());
}

bool NativeP::IsHeaderHotTrack() { return true; }
TSize NativeP::SortingMarkSize() { return core::cxGetValueCurrentDPI(TSize{7, 8}); }

void NativeP::DrawFilterRowSeparator(TcxCanvas* ACanvas, const TRect& R, TColor ABackgroundColor) {
  // The base separator is painted first and the grid lines on top of it, otherwise the fill would
  // cover them. The left side gets no line.
  Base::DrawFilterRowSeparator(ACanvas, R, ABackgroundColor);
  if (core::IsWin10OrLater)
    ACanvas->FrameRect(R, DefaultGridLineColor(), 1, TcxBorders{TcxBorder::bTop, TcxBorder::bRight, TcxBorder::bBottom});
}

// --- layout-view records ------------------------------------------------------------------------
void NativeP::LayoutViewDrawItem(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, TcxBorders ABorders) {
  HTHEME h = theme(T::totMenu);
  // Hot and pressed items share look 2 and disabled ones take 4. Default and normal items fall
  // through to the base drawing even with a theme, so an idle record is painted in the base's
  // style.
  if (h && (AState == BS::cxbsHot || AState == BS::cxbsPressed || AState == BS::cxbsDisabled)) {
    drawPart(ACanvas, h, 14, AState == BS::cxbsDisabled ? 4 : 2, R);
    return;
  }
  Base::LayoutViewDrawItem(ACanvas, R, AState, ABorders);
}

void NativeP::LayoutViewDrawRecordCaption(TcxCanvas* ACanvas, const TRect& R, const TRect& ATextRect,
                                    TcxGroupBoxCaptionPosition APosition, TcxButtonState AState) {
  // The border is drawn before the theme is looked at, so both the themed and the base caption lie
  // on top of it.
  LayoutViewDrawRecordBorder(ACanvas, R, AState, core::cxBordersAll);
  HTHEME h = theme(T::totTab);
  if (!h) return Base::LayoutViewDrawRecordCaption(ACanvas, R, ATextRect, APosition, AState);
  // The caption's state index 0..4 (the button state) to the tab's state.
  constexpr int kCaptionTabStates[5] = {1, 1, 2, 3, 5};
  // A caption on the left or right side is a vertical tab.
  const bool vertical =
      APosition == TcxGroupBoxCaptionPosition::cxgpLeft || APosition == TcxGroupBoxCaptionPosition::cxgpRight;
  // An empty text makes DrawContent return at once, so this paints the tab's background alone and
  // ATextRect is used only by the base. The empty border set pushes both side edges out of view,
  // leaving a caption without side lines.
  DrawThemedTab(ACanvas, R, TcxBorders{}, String(), h, kCaptionTabStates[idx(AState)], vertical, nullptr,
                ui::clDefault, ui::clDefault, false);
}

// --- footers, filter buttons, find panel --------------------------------------------------------
int NativeP::FooterBorderSize() { return theme(T::totEdit) ? 1 : Standard::FooterBorderSize(); }

int NativeP::FooterCellBorderSize() {
  // The footer cell is drawn with the track bar's part 1, so its border is measured on the same
  // part and state. Changing the part in DrawFooterCell means changing it here.
  HTHEME h = theme(T::totTrackBar);
  return h ? leftInset(h, 1, 1) : Standard::FooterCellBorderSize();
}

int NativeP::FooterCellOffset() { return theme(T::totTrackBar) ? 1 : Standard::FooterCellOffset(); }
bool NativeP::FooterDrawCellsFirst() { return false; }

void NativeP::DrawFooterCell(TcxCanvas* ACanvas, const TRect& ABounds, ui::TAlignment AAlignmentHorz,
                       core::TcxAlignmentVert AAlignmentVert, bool AMultiLine, const String& AText, ui::TFont* AFont,
                       TColor ATextColor, TColor ABkColor, TcxDrawBackgroundEvent AOnDrawBackground) {
  HTHEME h = theme(T::totTrackBar);
  if (!h)
    return Base::DrawFooterCell(ACanvas, ABounds, AAlignmentHorz, AAlignmentVert, AMultiLine, AText, AFont,
                                ATextColor, ABkColor, AOnDrawBackground);
  drawPart(ACanvas, h, 1, 1, ABounds);
  // Background and text use different rectangles: the part fills the cell, while the text stays
  // inside FooterCellTextAreaBounds. No end ellipsis is asked for, so long text is cut off at the
  // cell's edge.
  DrawContent(ACanvas, h, 1, 1, ABounds, FooterCellTextAreaBounds(ABounds), AAlignmentHorz, AAlignmentVert,
              AMultiLine, false, false, AText, AFont, ATextColor, ABkColor);
}

void NativeP::DrawFooterBorder(TcxCanvas* ACanvas, const TRect& R) {
  HTHEME h = theme(T::totEdit);
  if (!h) return Standard::DrawFooterBorder(ACanvas, R);
  // Only an edge is drawn, raised and on all four sides, so the footer's inside keeps whatever is
  // there.
  core::DrawThemeEdge(h, ACanvas->Handle(), 0, 0, R, gdi::BDR_RAISEDINNER, gdi::BF_RECT, nullptr);
}

void NativeP::DrawFilterCloseButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  HTHEME h = theme(T::totWindow);
  if (!h) return Base::DrawFilterCloseButton(ACanvas, R, AState);
  drawPart(ACanvas, h, 19, kFourStates[idx(AState)], R);
}

void NativeP::DrawFilterDropDownButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AIsFilterActive) {
  HTHEME h = theme(T::totComboBox);
  if (!h) return Standard::DrawFilterDropDownButton(ACanvas, R, AState, AIsFilterActive);
  drawPart(ACanvas, h, 1, kFourStates[idx(AState)], R);
}

TSize NativeP::FilterActivateButtonSize() {
  HTHEME h = theme(T::totButton);
  // Part 3 is the one DrawCheck uses, and state 5 is 1 * 4 + 1, the normal look of the check state
  // with value 1. The filter's activate button thus has a check box's size.
  return h ? trueSize(h, 3, 5) : Base::FilterActivateButtonSize();
}

TSize NativeP::FilterCloseButtonSize() {
  if (!theme(T::totWindow)) return Base::FilterCloseButtonSize();
  const TSize s = DoGetSmallCloseButtonSize();
  // Two pixels are added on each side of the bare close button: a 13 x 13 button gives 17 x 17.
  return TSize{s.cx + 4, s.cy + 4};
}

void NativeP::DrawFindPanelBorder(TcxCanvas*, const TRect&, TcxBorders) {}

// --- popup borders, hints, screen tips ------------------------------------------------------------
void NativeP::DrawEditPopupWindowBorder(TcxCanvas* ACanvas, TRect& R, TcxEditPopupBorderStyle, bool) {
  HTHEME h = core::IsWinVistaOrLater ? theme(T::totListBox) : nullptr;
  if (h)
    drawPart(ACanvas, h, 3, 3, R);
  else
    ACanvas->FrameRect(R, ui::clBtnText);
  // R is an in-out parameter: on return it is the area inside the border. The one pixel taken off
  // matches GetEditPopupWindowBorderWidth and applies to the themed border and the plain frame
  // alike.
  R = nativeInflated(R, -1);
}

int NativeP::GetEditPopupWindowBorderWidth(TcxEditPopupBorderStyle) { return 1; }
int NativeP::GetEditPopupWindowClientEdgeWidth(TcxEditPopupBorderStyle) { return 2; }

TColor NativeP::GetHintBorderColor() { return theme(T::totToolTip) ? ui::clWindowFrame : Base::GetHintBorderColor(); }

void NativeP::DrawHintBackground(TcxCanvas* ACanvas, const TRect& R, TColor AColor) {
  HTHEME h = theme(T::totToolTip);
  if (!h) return Base::DrawHintBackground(ACanvas, R, AColor);
  // The part is laid out 4 pixels past R on each side so that its own edge falls outside the hint
  // and only its fill shows. No clip rectangle is passed, so the overhang is held back only by the
  // canvas's own clip.
  drawPart(ACanvas, h, 1, 1, nativeInflated(R, 4));
}

TColor NativeP::ScreenTipGetDescriptionTextColor() {
  TColor c = ui::clDefault;
  return cxGetThemeColor(T::totToolTip, 1, 1, kTextColor, c) ? c : Base::ScreenTipGetDescriptionTextColor();
}

TColor NativeP::ScreenTipGetTitleTextColor() { return ScreenTipGetDescriptionTextColor(); }

// --- tabs -------------------------------------------------------------------------------------
void NativeP::DrawThemedTab(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, const String& AText, HTHEME ATheme,
                      int ATabState, bool AVertical, ui::TFont* AFont, TColor ATextColor, TColor ABkColor,
                      bool AShowPrefix) {
  if (nativeIsEmpty(R)) return;
  constexpr int kSelected = 3;
  // Vertical tabs are drawn upright into a bitmap and turned into place
  // afterwards. The turn is a reflection across the diagonal, its own
  // inverse: the same turn brings the canvas under R into the bitmap's
  // upright frame, so transparent corners show what lies beneath.
  std::unique_ptr<core::TcxBitmap32> bitmap;
  // target is where the part is painted: the caller's canvas for a horizontal tab, the bitmap's
  // for a vertical one. work is the tab's rectangle in that canvas's coordinates, so the code
  // after the branch need not know which case it is in.
  TcxCanvas* target = ACanvas;
  std::unique_ptr<TcxCanvas> bitmapCanvas;
  TRect work = R;
  bool sideA = ABorders.contains(TcxBorder::bLeft), sideB = ABorders.contains(TcxBorder::bRight);
  if (AVertical) {
    bitmap = std::make_unique<core::TcxBitmap32>(nativeWidth(R), nativeHeight(R));
    copyFromCanvas(ACanvas, R, bitmap.get());
    // For R 20 wide and 80 high the bitmap starts as 20 x 80 and is 80 x 20 after this turn. That
    // is why work takes R's height as its width and R's width as its height.
    TcxCanvas::RotateBitmap(bitmap.get(), core::TcxRotationAngle::raPlus90, true);
    bitmapCanvas = std::make_unique<TcxCanvas>(bitmap->Canvas());
    target = bitmapCanvas.get();
    work = TRect{0, 0, nativeHeight(R), nativeWidth(R)};
    // The reflection exchanges the axes, so the tab's top side on screen is the upright frame's
    // left side and its bottom side the right one.
    sideA = ABorders.contains(TcxBorder::bTop);
    sideB = ABorders.contains(TcxBorder::bBottom);
  }
  TRect draw = work;
  TRect clip = work;
  // A side without a border is drawn two pixels past the clip, which hides that edge and lets
  // neighbouring tabs join without a line. With work from 0 to 80 and neither side named, the part
  // is laid out from -2 to 82 and cut back to 0 to 80.
  if (!sideA) draw.left -= 2;
  if (!sideB) draw.right += 2;
  // The selected tab is laid out one pixel taller while its clip stays at work, so its lowest row
  // is cut off and it runs into the pane. Any other tab keeps its layout but loses the last row of
  // the clip, leaving that row to what lies beneath.
  if (ATabState == kSelected)
    draw.bottom += 1;
  else
    clip.bottom -= 1;
  drawPart(target, ATheme, 1, ATabState, draw, &clip);
  TRect text = draw;
  if (AVertical) {
    // The second turn undoes the first, so the bitmap has R's proportions again before it is
    // copied. Text is drawn after the copy, directly on the caller's canvas, so it is not mirrored
    // along with the tab.
    TcxCanvas::RotateBitmap(bitmap.get(), core::TcxRotationAngle::raPlus90, true);
    copyToCanvas(ACanvas, R, bitmap.get());
    // The text rectangle goes back to the screen by exchanging x and y and adding R's origin. An
    // upright draw of {-2, 0, 82, 21} in an R at (10, 30) becomes {10, 28, 31, 112}. The upright
    // bottom is now the right side, hence the two pixels taken off there for a selected tab.
    text = TRect{R.left + draw.top, R.top + draw.left, R.left + draw.bottom, R.top + draw.right};
    if (ATabState == kSelected) text.right -= 2;
  } else if (ATabState == kSelected) {
    text.bottom -= 2;
  }
  DrawContent(ACanvas, ATheme, 1, ATabState, R, text, ui::taCenter, core::vaCenter, false, false, AShowPrefix, AText,
              AFont, ATextColor, ABkColor);
}

void NativeP::DrawTab(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, const String& AText, TcxButtonState AState,
                bool AVertical, ui::TFont* AFont, TColor ATextColor, TColor ABkColor, bool AShowPrefix) {
  HTHEME h = theme(T::totTab);
  if (!h)
    return Base::DrawTab(ACanvas, R, ABorders, AText, AState, AVertical, AFont, ATextColor, ABkColor, AShowPrefix);
  // The pressed button state maps to 3, which DrawThemedTab treats as the selected tab. A caller
  // shows the active tab by passing cxbsPressed.
  DrawThemedTab(ACanvas, R, ABorders, AText, h, kFourStates[idx(AState)], AVertical, AFont, ATextColor, ABkColor,
                AShowPrefix);
}

void NativeP::DrawTabBorder(TcxCanvas* ACanvas, const TRect& R, TcxBorder ABorder, TcxBorders ABorders, bool AVertical) {
  // The themed tab part already contains its borders, so this step does nothing with a theme.
  // Drawing the standard borders as well would put a second set of lines over the tab.
  if (!theme(T::totTab)) Standard::DrawTabBorder(ACanvas, R, ABorder, ABorders, AVertical);
}

void NativeP::DrawTabsRoot(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, bool AVertical) {
  HTHEME h = theme(T::totTab);
  if (!h) return Standard::DrawTabsRoot(ACanvas, R, ABorders, AVertical);
  // Only the pane's edge on the tab side may show: the pane is drawn past
  // R on the far sides and clipped to R.
  TRect content{};
  // The content rectangle tells how wide the pane's edges are on each side of R. The difference
  // between the far and the near edge is then added to the pane so that both ends look alike.
  contentRect(h, 9, 0, R, content);
  TRect pane = R;
  if (AVertical) {
    // Along a vertical root the pane's right edge is pushed 10 pixels out and so clipped away,
    // leaving the left edge as the visible root.
    pane.right += 10;
    pane.bottom += (R.bottom - content.bottom) - (content.top - R.top);
  } else {
    pane.bottom += 10;
    // The correction evens out a wider far edge. With R from 0 to 100 and content from 2 to 96,
    // the right edge is 4 wide and the left 2, so the pane grows by 2 and only 2 pixels of the
    // right edge stay inside the clip.
    pane.right += (R.right - content.right) - (content.left - R.left);
  }
  drawPart(ACanvas, h, 9, 0, pane, &R);
}

bool NativeP::IsDrawTabImplemented() { return theme(T::totTab) ? true : Base::IsDrawTabImplemented(); }
bool NativeP::IsTabHotTrack() { return theme(T::totTab) ? true : Base::IsTabHotTrack(); }
int NativeP::TabBorderSize() { return theme(T::totTab) ? 1 : Standard::TabBorderSize(); }

// --- indicators -------------------------------------------------------------------------------
void NativeP::DrawIndicatorItem(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorKind AKind, TColor AColor,
                          TcxDrawBackgroundEvent AOnDrawBackground) {
  TcxLookAndFeelPaintersManager* manager = cxLookAndFeelPaintersManager();
  // Indicators have no theme part here, so the flat painter draws them whether or not a theme is
  // present. The base is used only when the manager or that painter is missing.
  TcxCustomLookAndFeelPainter* flat = manager ? manager->GetPainter(TcxLookAndFeelStyle::lfsFlat) : nullptr;
  if (flat) return flat->DrawIndicatorItem(ACanvas, R, AKind, AColor, AOnDrawBackground);
  Base::DrawIndicatorItem(ACanvas, R, AKind, AColor, AOnDrawBackground);
}

// --- scroll bars, size grip, small buttons ------------------------------------------------------
int NativeP::ScrollBarMinimalThumbSize(bool AVertical) {
  HTHEME h = theme(T::totScrollBar);
  const int part = AVertical ? 3 : 2;
  TSize size{};
  // Both a missing class and a part without a minimum size lead to the base's answer, so the thumb
  // does not shrink to nothing.
  if (!h || !partSize(h, part, 1, core::TS_MIN, size)) return Base::ScrollBarMinimalThumbSize(AVertical);
  if (core::IsWinVistaOrLater) {
    // From Vista on the content margins are added to the part's minimum: a vertical thumb with a
    // minimum of 8 and margins of 4 above and below gives 16. Only the length along the bar is
    // returned.
    const core::TdxMargins m = margins(h, part, 1, kContentMargins);
    size.cy += m.cyTopHeight + m.cyBottomHeight;
    size.cx += m.cxLeftWidth + m.cxRightWidth;
  }
  return AVertical ? size.cy : size.cx;
}

void NativeP::DrawScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R, TcxScrollBarPart APart,
                          TcxButtonState AState) {
  if (nativeIsEmpty(R)) return;
  HTHEME h = theme(T::totScrollBar);
  if (!h) return Standard::DrawScrollBarPart(ACanvas, AHorizontal, R, APart, AState);
  // Thumb, gripper and page areas share this number, while the line buttons get the raw AState
  // because DrawArrow does its own mapping.
  const int state = kFourStates[idx(AState)];
  switch (APart) {
    case TcxScrollBarPart::sbpLineUp:
    case TcxScrollBarPart::sbpLineDown:
      DrawArrow(ACanvas, R, AState, GetArrowDirection(AHorizontal, APart));
      break;
    case TcxScrollBarPart::sbpThumbnail: {
      const int thumb = AHorizontal ? 2 : 3;
      drawPart(ACanvas, h, thumb, state, R);
      // The gripper only on a thumb longer than the bar is thick.
      TSize size{};
      // The thumb's true size supplies the bar's thickness: its height for a horizontal bar, its
      // width for a vertical one. With a true width of 17 a vertical thumb 40 high gets the
      // gripper and one 15 high does not. If the size is unknown, the gripper is drawn.
      const bool known = partSize(h, thumb, state, core::TS_TRUE, size);
      if (!known || (AHorizontal ? nativeWidth(R) > size.cy : nativeHeight(R) > size.cx))
        drawPart(ACanvas, h, AHorizontal ? 8 : 9, state, R);
      break;
    }
    case TcxScrollBarPart::sbpPageUp:
      drawPart(ACanvas, h, AHorizontal ? 4 : 6, state, R);
      break;
    case TcxScrollBarPart::sbpPageDown:
      drawPart(ACanvas, h, AHorizontal ? 5 : 7, state, R);
      break;
    case TcxScrollBarPart::sbpNone: break;
  }
}

void NativeP::DrawScrollBarSplitter(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  // The base's splitter is named explicitly because this painter's own DrawSplitter draws nothing;
  // a plain call would leave the scroll bar's splitter invisible. It is drawn two pixels inside R
  // on each side.
  Base::DrawSplitter(ACanvas, nativeInflated(R, -2), AState == BS::cxbsHot, AState == BS::cxbsPressed, false);
}

TSize NativeP::SizeGripSize() {
  // No fallback of its own: this painter is chosen only while themes are
  // there; without them the answer is the base's, never an empty size.
  HTHEME h = theme(T::totScrollBar);
  return h ? trueSize(h, 10, 1) : Base::SizeGripSize();
}

void NativeP::DoDrawSizeGrip(TcxCanvas* ACanvas, const TRect& R) {
  HTHEME h = theme(T::totScrollBar);
  if (!h) return Base::DoDrawSizeGrip(ACanvas, R);
  drawPart(ACanvas, h, 10, 1, R);
}

TSize NativeP::DoGetSmallCloseButtonSize() {
  HTHEME h = theme(T::totWindow);
  if (!h) return Base::DoGetSmallCloseButtonSize();
  TSize s = trueSize(h, 19, 1);
  // From Windows 8 on a reported size under 10 in either direction is replaced by 13 x 13. This
  // also covers a failed measurement there, which arrives as 0 x 0. FilterCloseButtonSize builds
  // on the corrected value.
  if (core::IsWin8OrLater && (s.cx < 10 || s.cy < 10)) s = TSize{13, 13};
  return s;
}

void NativeP::DrawSmallButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  DrawButton(ACanvas, R, String(), AState, true);
}

// --- scheduler --------------------------------------------------------------------------------
void NativeP::DrawSchedulerNavigationButtonContent(TcxCanvas* ACanvas, const TRect& R, const TRect& AArrowRect,
                                             bool AIsNextButton, TcxButtonState AState) {
  HTHEME h = theme(T::totTab);
  if (!h) return Base::DrawSchedulerNavigationButtonContent(ACanvas, R, AArrowRect, AIsNextButton, AState);
  // An empty R skips only the bitmap work; the arrow has its own rectangle and is drawn all the
  // same.
  if (!nativeIsEmpty(R)) {
    // The button is a tab standing on the scheduler's side edge.
    core::TcxBitmap32 bitmap(nativeWidth(R), nativeHeight(R));
    copyFromCanvas(ACanvas, R, &bitmap);
    // The area is turned one way, the tab is drawn upright in it, and the opposite turn brings it
    // back. The two angles must stay opposite for each button, or the background copied from the
    // canvas would come back turned.
    const auto there = AIsNextButton ? core::TcxRotationAngle::raPlus90 : core::TcxRotationAngle::raMinus90;
    const auto back = AIsNextButton ? core::TcxRotationAngle::raMinus90 : core::TcxRotationAngle::raPlus90;
    TcxCanvas::RotateBitmap(&bitmap, there);
    TcxCanvas canvas(bitmap.Canvas());
    // The size is read from the bitmap after the turn, when width and height are exchanged: for an
    // R of 20 x 60 the tab is laid out on 60 x 20.
    drawPart(&canvas, h, 1, kFourStates[idx(AState)], TRect{0, 0, bitmap.Width(), bitmap.Height()});
    TcxCanvas::RotateBitmap(&bitmap, back);
    copyToCanvas(ACanvas, R, &bitmap);
  }
  // The arrow goes on last, over the finished tab, because copying the bitmap back replaces
  // everything under R. Its colour is the button's text colour for the same state.
  DrawSchedulerNavigationButtonArrow(ACanvas, AArrowRect, AIsNextButton, ButtonSymbolColor(AState, ui::clDefault));
}

void NativeP::DrawMonthHeader(TcxCanvas* ACanvas, const TRect& ABounds, const String& AText, TcxNeighbors ANeighbors,
                        const core::TcxViewParams& AViewParams, TcxArrowDirections AArrows, int ASideWidth,
                        TcxDrawBackgroundEvent AOnDrawBackground) {
  // A month without a right-hand neighbour is passed as the last header, which can select the
  // header's closing part. The text area is the full bounds, so the caption is centred across the
  // width and the arrows are drawn over the header afterwards.
  DrawHeader(ACanvas, ABounds, ABounds, ANeighbors, core::cxBordersAll, BS::cxbsNormal, ui::taCenter,
             core::vaCenter, false, false, AText, AViewParams.Font, AViewParams.TextColor, AViewParams.Color,
             AOnDrawBackground, !ANeighbors.contains(TcxNeighbor::nRight), false);
  DrawMonthHeaderArrows(ACanvas, ABounds, AArrows, ASideWidth, ui::clWindowText);
}

void NativeP::DrawSchedulerEventProgress(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& AProgress,
                                   const core::TcxViewParams& AViewParams, bool ATransparent) {
  HTHEME h = theme(T::totProgress);
  if (!h) return Base::DrawSchedulerEventProgress(ACanvas, ABounds, AProgress, AViewParams, ATransparent);
  // The bar's frame comes first and the filled portion second, on top of it. AProgress is used as
  // given, so keeping it inside the frame is the caller's work; SchedulerEventProgressOffsets
  // gives 3 pixels for each side.
  drawPart(ACanvas, h, 1, 0, ABounds);
  drawPart(ACanvas, h, 3, 0, AProgress);
}

TRect NativeP::SchedulerEventProgressOffsets() { return TRect{3, 3, 3, 3}; }

void NativeP::DrawSchedulerNavigatorButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  HTHEME h = theme(T::totToolBar);
  if (!h) return Base::DrawSchedulerNavigatorButton(ACanvas, R, AState);
  drawPart(ACanvas, h, 1, kToolBarStates[idx(AState)], R);
}

void NativeP::DrawSchedulerSplitterBorder(TcxCanvas* ACanvas, const TRect& R, const core::TcxViewParams& AViewParams,
                                    bool AIsHorizontal) {
  TColor line = ui::clDefault;
  // Both conditions must hold: the list view class must be there, and the combo box class must
  // supply the line colour. If either fails, the standard border is drawn whole, so the two styles
  // never mix.
  if (!theme(T::totListView) || !cxGetThemeColor(T::totComboBox, 1, 1, kBorderColor, line))
    return Standard::DrawSchedulerSplitterBorder(ACanvas, R, AViewParams, AIsHorizontal);
  // Lines along the two long sides, the rest in the view's colour.
  TRect inner = R;
  if (AIsHorizontal) {
    ACanvas->FillRect(TRect{R.left, R.top, R.right, R.top + 1}, line);
    ACanvas->FillRect(TRect{R.left, R.bottom - 1, R.right, R.bottom}, line);
    inner.top += 1;
    inner.bottom -= 1;
  } else {
    ACanvas->FillRect(TRect{R.left, R.top, R.left + 1, R.bottom}, line);
    ACanvas->FillRect(TRect{R.right - 1, R.top, R.right, R.bottom}, line);
    inner.left += 1;
    inner.right -= 1;
  }
  // The lines and the inner fill do not overlap: a horizontal splitter from top 10 to bottom 16
  // has lines in rows 10 and 15 and the view's fill in rows 11 to 14.
  ACanvas->FillRect(inner, AViewParams);
}

// --- clock, zoom and back buttons, date navigator, navigator ----------------------------------------
TSize NativeP::ClockSize() {
  // Without a clock face the size is empty, so a caller must be ready to reserve no room for a
  // clock.
  core::TdxSmartImage* face = GetClockFace();
  return face ? TSize{face->Width(), face->Height()} : TSize{};
}

void NativeP::DrawClock(TcxCanvas* ACanvas, const TRect& R, rtl::TDateTime ADateTime, TColor ABackgroundColor) {
  DrawModernCalendarClock(ACanvas, R, ADateTime, ABackgroundColor);
}

TSize NativeP::GetZoomInButtonSize() {
  HTHEME h = theme(T::totButton);
  if (!h) return Base::GetZoomInButtonSize();
  const core::TdxMargins m = margins(h, 1, 0, kContentMargins);
  // The button is the glyph plus the theme's content margins: a glyph 9 wide with margins of 3 on
  // each side gives a width of 15. Drawing does not use these margins, so a caller should size the
  // button by this method.
  return TSize{FZoomInButtonGlyph->Width() + m.cxLeftWidth + m.cxRightWidth,
               FZoomInButtonGlyph->Height() + m.cyTopHeight + m.cyBottomHeight};
}

TSize NativeP::GetZoomOutButtonSize() {
  HTHEME h = theme(T::totButton);
  if (!h) return Base::GetZoomOutButtonSize();
  const core::TdxMargins m = margins(h, 1, 0, kContentMargins);
  return TSize{FZoomOutButtonGlyph->Width() + m.cxLeftWidth + m.cxRightWidth,
               FZoomOutButtonGlyph->Height() + m.cyTopHeight + m.cyBottomHeight};
}

void NativeP::DrawZoomInButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  HTHEME h = theme(T::totButton);
  if (!h) return Base::DrawZoomInButton(ACanvas, R, AState);
  // Background first, then the glyph over it. The glyph is the same in all states, so hot, pressed
  // and disabled are shown by the button part alone.
  drawPart(ACanvas, h, 1, BtnStateToXPBtnState(AState), R);
  core::cxDrawImage(ACanvas, R, FZoomInButtonGlyph.get(), nullptr, -1, core::ifmNormal);
}

void NativeP::DrawZoomOutButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  HTHEME h = theme(T::totButton);
  if (!h) return Base::DrawZoomOutButton(ACanvas, R, AState);
  drawPart(ACanvas, h, 1, BtnStateToXPBtnState(AState), R);
  core::cxDrawImage(ACanvas, R, FZoomOutButtonGlyph.get(), nullptr, -1, core::ifmNormal);
}

TSize NativeP::GetBackButtonSize() {
  HTHEME h = theme(T::totNavigation);
  TSize s{};
  // A size is accepted only if the class exists and the part can be measured. Otherwise the base's
  // size is used, so a failure never gives a button of no size.
  if (h && partSize(h, 1, 0, core::TS_TRUE, s)) return s;
  return Base::GetBackButtonSize();
}

void NativeP::DrawBackButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  HTHEME h = theme(T::totNavigation);
  if (!h) return Base::DrawBackButton(ACanvas, R, AState);
  drawPart(ACanvas, h, 1, kFourStates[idx(AState)], R);
}

void NativeP::DrawDateNavigatorDateHeader(TcxCanvas* ACanvas, TRect& R) {
  HTHEME h = theme(T::totHeader);
  if (!h) return Base::DrawDateNavigatorDateHeader(ACanvas, R);
  drawPart(ACanvas, h, 2, 1, R);
}

TSize NativeP::NavigatorButtonMinSize() { return core::cxGetValueCurrentDPI(TSize{18, 19}); }
ui::TPoint NativeP::NavigatorButtonPressedGlyphOffset() { return ui::TPoint{0, 0}; }

// --- group boxes, check boxes, toggle switches, radio buttons ------------------------------------
void NativeP::DrawGroupBoxFrame(TcxCanvas* ACanvas, const TRect& R, TcxGroupBoxCaptionPosition ACaptionPosition,
                          TcxBorders ABorders) {
  HTHEME h = theme(T::totButton);
  if (!h) return Standard::DrawGroupBoxFrame(ACanvas, R, ACaptionPosition, ABorders);
  drawPart(ACanvas, h, 4, 1, R);
}

TColor NativeP::GroupBoxTextColor(bool AEnabled, TcxGroupBoxCaptionPosition ACaptionPosition) {
  TColor c = ui::clDefault;
  // The enabled group box reads the text colour of state 1 and the disabled one that of state 2.
  // The caption's position plays a part only in the base's choice.
  return cxGetThemeColor(T::totButton, 4, AEnabled ? 1 : 2, kTextColor, c)
             ? c
             : Base::GroupBoxTextColor(AEnabled, ACaptionPosition);
}

// The themed check box includes its own border, so the separate border size is 0 and
// DrawCheckBorder draws nothing. The two answers belong together.
int NativeP::CheckBorderSize() { return theme(T::totButton) ? 0 : Base::CheckBorderSize(); }

TSize NativeP::CheckButtonSize() {
  HTHEME h = theme(T::totButton);
  return h ? trueSize(h, 3, 5) : Base::CheckButtonSize();
}

void NativeP::DrawCheck(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, TcxCheckBoxState ACheckState,
                  TColor AColor) {
  HTHEME h = theme(T::totButton);
  if (!h) return Base::DrawCheck(ACanvas, R, AState, ACheckState, AColor);
  // Each check state owns four consecutive engine states, so the enum's values must keep the
  // engine's order. The check state with value 1 on a hot button gives 1 * 4 + 2 = 6.
  drawPart(ACanvas, h, 3, static_cast<int>(ACheckState) * 4 + kFourStates[idx(AState)], R);
}

void NativeP::DrawCheckBorder(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  if (!theme(T::totButton)) Standard::DrawCheckBorder(ACanvas, R, AState);
}

TColor NativeP::ToggleSwitchToggleColor(bool AChecked) { return AChecked ? rgb(160, 160, 160) : rgb(200, 200, 200); }

void NativeP::DrawToggleSwitchState(TcxCanvas* ACanvas, const TRect& R, TcxButtonState, bool AChecked) {
  // An opaque one-pixel outline around an opaque fill: on whole pixels the
  // anti-aliased path and the pixel rules agree, so the plain canvas draws it.
  ACanvas->FillRect(R, ToggleSwitchToggleColor(AChecked));
  ACanvas->FrameRect(R, rgb(112, 112, 112));
}

void NativeP::DrawToggleSwitchThumb(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  // The thumb is an ordinary captionless button, one pixel smaller than R on each side, so a frame
  // line along R's edge stays visible around it.
  DrawButton(ACanvas, nativeInflated(R, -1), String(), AState);
}

void NativeP::DrawRadioButton(TcxCanvas* ACanvas, int X, int Y, TcxButtonState AButtonState, bool AChecked, bool AFocused,
                        TColor ABrushColor, bool AIsDesigning) {
  HTHEME h = theme(T::totButton);
  // Chosen only while themes are there; should they go away under a
  // control, the radio button is still drawn, in the base look.
  if (!h) return Base::DrawRadioButton(ACanvas, X, Y, AButtonState, AChecked, AFocused, ABrushColor, AIsDesigning);
  // X and Y name the top left corner and the size comes from the theme, so the button is never
  // stretched. The unchecked looks are states 1 to 4 and the checked ones 5 to 8: checked and
  // pressed is 4 + 3 = 7. Focus and brush colour are left to the base drawing.
  const TSize size = RadioButtonSize();
  drawPart(ACanvas, h, 2, (AChecked ? 4 : 0) + kFourStates[idx(AButtonState)],
           TRect{X, Y, X + size.cx, Y + size.cy});
}

TSize NativeP::RadioButtonSize() {
  HTHEME h = theme(T::totButton);
  return h ? trueSize(h, 2, 1) : Base::RadioButtonSize();
}

void NativeP::DrawSpreadSheetHeader(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                              TcxNeighbors ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                              ui::TAlignment AAlignmentHorz, core::TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                              bool AShowEndEllipsis, const String& AText, ui::TFont* AFont, TColor ATextColor,
                              TColor ABkColor, TcxDrawBackgroundEvent AOnDrawBackground, bool AIsLast,
                              bool AIsGroup) {
  DrawHeader(ACanvas, ABounds, ATextAreaBounds, ANeighbors, ABorders, AState, AAlignmentHorz, AAlignmentVert,
             AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor, ABkColor, AOnDrawBackground, AIsLast, AIsGroup);
}

void NativeP::DrawPanelBackground(TcxCanvas* ACanvas, ui::TWinControl* AControl, const TRect& ABounds, TColor AColorFrom,
                            TColor) {
  // clDefault as the first colour means a see-through panel: the parent is asked to paint its
  // background into ABounds. Without a control there is no parent to ask and nothing is painted.
  // Any other colour is a plain fill; the second colour is not used.
  if (AColorFrom == ui::clDefault) {
    if (AControl) core::DrawThemeParentBackground(AControl->Handle(), ACanvas->Handle(), &ABounds);
    return;
  }
  ACanvas->FillRect(ABounds, AColorFrom);
}

// --- track bars and splitters -------------------------------------------------------------------
namespace {
// The thumb's shape depends on the side where the ticks are, and horizontal and vertical bars have
// separate parts. Drawing and CorrectThumbRect both go through this function, so the measured
// shape is the drawn one.
int trackThumbPart(TcxTrackBarTicksAlign ATicks, bool AHorizontal) {
  switch (ATicks) {
    case TcxTrackBarTicksAlign::tbtaUp: return AHorizontal ? 5 : 7;
    case TcxTrackBarTicksAlign::tbtaDown: return AHorizontal ? 4 : 8;
    case TcxTrackBarTicksAlign::tbtaBoth: return AHorizontal ? 3 : 6;
  }
  return 3;
}
}  // namespace

void NativeP::CorrectThumbRect(TcxCanvas* ACanvas, TRect& R, bool AHorizontal, TcxTrackBarTicksAlign ATicks) {
  HTHEME h = theme(T::totTrackBar);
  if (!h) return Base::CorrectThumbRect(ACanvas, R, AHorizontal, ATicks);
  win::SIZE s{};
  // The size is the one the engine would really draw within R, not the part's natural size. If the
  // call fails R stays as it came, so the thumb then fills the rectangle that was offered.
  if (core::GetThemePartSize(h, ACanvas->Handle(), trackThumbPart(ATicks, AHorizontal), 1, &R, core::TS_DRAW, s) !=
      core::dxS_OK)
    return;
  // R is replaced by a rectangle of the drawn size centred in the old one, so a caller should use
  // the changed R for the drawing that follows.
  R = cxCentreRect(R, s.cx, s.cy);
}

void NativeP::DrawTrackBarTrack(TcxCanvas* ACanvas, const TRect& R, const TRect& ASelection, bool AShowSelection,
                          bool AEnabled, bool AHorizontal, TColor ATrackColor) {
  HTHEME h = theme(T::totTrackBar);
  if (!h) return Base::DrawTrackBarTrack(ACanvas, R, ASelection, AShowSelection, AEnabled, AHorizontal, ATrackColor);
  drawPart(ACanvas, h, AHorizontal ? 1 : 2, 1, R);
}

void NativeP::DrawTrackBarThumb(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AHorizontal,
                          TcxTrackBarTicksAlign ATicks, TColor AThumbColor) {
  HTHEME h = theme(T::totTrackBar);
  if (!h) return Base::DrawTrackBarThumb(ACanvas, R, AState, AHorizontal, ATicks, AThumbColor);
  // This state table differs from the four-state one used for the other controls, so the mapping
  // must not be swapped: disabled is 5 here.
  drawPart(ACanvas, h, trackThumbPart(ATicks, AHorizontal), kTrackThumbStates[idx(AState)], R);
}

TSize NativeP::TrackBarThumbSize(bool AHorizontal) {
  HTHEME h = theme(T::totTrackBar);
  TSize s{};
  // The size is taken from the thumb for ticks on both sides, as the method is not told the tick
  // alignment. CorrectThumbRect later fits the rectangle to the actual shape.
  if (!h || !partSize(h, trackThumbPart(TcxTrackBarTicksAlign::tbtaBoth, AHorizontal), 1, core::TS_TRUE, s))
    return Base::TrackBarThumbSize(AHorizontal);
  return s;
}

int NativeP::TrackBarTrackSize() {
  HTHEME h = theme(T::totTrackBar);
  TSize s{};
  if (!h || !partSize(h, 1, 1, core::TS_TRUE, s)) return Base::TrackBarTrackSize();
  // The thickness is the height of part 1, the one DrawTrackBarTrack uses for a horizontal bar.
  // The method knows no direction, so the same thickness answers for vertical bars.
  return s.cy;
}

// Splitters have no look of their own in this style, so the area keeps its background.
// DrawScrollBarSplitter avoids this method for that reason.
void NativeP::DrawSplitter(TcxCanvas*, const TRect&, bool, bool, bool) {}

// --- breadcrumb edit --------------------------------------------------------------------------
TColor NativeP::BreadcrumbEditBackgroundColor(TdxBreadcrumbEditState) { return DefaultContentColor(); }
TRect NativeP::BreadcrumbEditBordersSize() { return TRect{1, 1, 1, 1}; }

TRect NativeP::BreadcrumbEditButtonContentOffsets(bool AIsFirst, bool AIsLast) {
  HTHEME h = theme(T::totButton);
  if (!h) return Base::BreadcrumbEditButtonContentOffsets(AIsFirst, AIsLast);
  const core::TdxMargins m = margins(h, 1, 0, kContentMargins);
  // Again four margins carried in a rectangle, not a place on screen. The drawing methods below
  // use them as the distance by which an edge must be moved to vanish from R.
  return TRect{m.cxLeftWidth, m.cyTopHeight, m.cxRightWidth, m.cyBottomHeight};
}

bool NativeP::BreadcrumbEditIsFadingSupports() { return true; }

TSize NativeP::BreadcrumbEditProgressChunkOverlaySize() {
  HTHEME h = core::IsWinVistaOrLater ? theme(T::totProgress) : nullptr;
  TSize s{};
  if (h && partSize(h, 8, 0, core::TS_TRUE, s)) return s;
  return Base::BreadcrumbEditProgressChunkOverlaySize();
}

TRect NativeP::BreadcrumbEditProgressChunkPadding() { return TRect{0, 0, 0, 0}; }

void NativeP::DrawBreadcrumbEditBorders(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                  TdxBreadcrumbEditState AState) {
  HTHEME h = theme(T::totEdit);
  if (!h) return Base::DrawBreadcrumbEditBorders(ACanvas, R, ABorders, AState);
  constexpr int kEditStates[4] = {1, 5, 2, 4};  // normal, focused, hot, disabled
  // The bordered edit is a different part from Vista on, and both the plain drawing and the
  // margins below use the same choice.
  const int part = core::IsWinVistaOrLater ? 6 : 1;
  const int state = kEditStates[static_cast<int>(AState)];
  // With all four borders wanted, the part fits R exactly and no clip is needed. The longer way
  // below is only for an edit joined to something on at least one side.
  if (ABorders == core::cxBordersAll) {
    drawPart(ACanvas, h, part, state, R);
    return;
  }
  // Sides without a border are pushed out past R by the sizing margins and clipped away.
  const core::TdxMargins m = margins(h, part, state, kSizingMargins);
  // With sizing margins of 2 and the right border left out, the part is laid out 2 pixels wider to
  // the right. Its right edge then lies past R, and the clip cuts it off, while the other three
  // edges stay in place.
  const TRect grown = nativeInflated(R, ABorders.contains(TcxBorder::bLeft) ? 0 : m.cxLeftWidth,
                               ABorders.contains(TcxBorder::bTop) ? 0 : m.cyTopHeight,
                               ABorders.contains(TcxBorder::bRight) ? 0 : m.cxRightWidth,
                               ABorders.contains(TcxBorder::bBottom) ? 0 : m.cyBottomHeight);
  drawPart(ACanvas, h, part, state, grown, &R);
}

void NativeP::DrawBreadcrumbEditButtonAreaSeparator(TcxCanvas*, const TRect&, TdxBreadcrumbEditState) {}

void NativeP::DrawBreadcrumbEditButton(TcxCanvas* ACanvas, const TRect& R, TdxBreadcrumbEditButtonState AState,
                                 bool AIsFirst, bool AIsLast) {
  HTHEME h = theme(T::totButton);
  if (!h) return Standard::DrawBreadcrumbEditButton(ACanvas, R, AState, AIsFirst, AIsLast);
  // A resting or disabled button leaves the edit's background untouched. This test follows the
  // theme test, so without a theme the standard painter decides about these states by itself.
  if (!breadcrumbButtonShown(AState) || nativeIsEmpty(R)) return;
  const TRect o = BreadcrumbEditButtonContentOffsets(AIsFirst, AIsLast);
  // Grown past R at the top and bottom so only the side edges show there.
  drawPart(ACanvas, h, 1, breadcrumbButtonState(AState), nativeInflated(R, 1, o.top, 1, o.bottom), &R);
}

void NativeP::DrawBreadcrumbEditDropDownButton(TcxCanvas* ACanvas, const TRect& R, TdxBreadcrumbEditButtonState AState,
                                         bool) {
  // The drop-down button is passed as both first and last because it stands alone. With a theme
  // these flags change nothing, as the content offsets ignore them.
  DrawBreadcrumbEditButton(ACanvas, R, AState, true, true);
}

void NativeP::DrawBreadcrumbEditNodePart(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                   TdxBreadcrumbEditButtonState AState) {
  if (!breadcrumbButtonShown(AState) || nativeIsEmpty(R)) return;
  HTHEME h = theme(T::totButton);
  // There is no fallback at this level: DrawBreadcrumbEditNode and DrawBreadcrumbEditNodeDelimiter
  // test the theme first and go to the base themselves. A new caller has to do the same or nothing
  // will be drawn.
  if (!h) return;
  const TRect o = BreadcrumbEditButtonContentOffsets(true, true);
  // A side named in ABorders shows its edge one pixel out; the others are
  // pushed past R by the content offsets and clipped away.
  auto side = [&](TcxBorder ASide, int AOffset) { return ABorders.contains(ASide) ? 1 : AOffset; };
  // With content offsets of 3 and only the left side named, the part grows by 1 on the left and by
  // 3 on the other sides. What remains of the left edge inside R is the separating line; the top,
  // bottom and right edges fall outside.
  const TRect grown = nativeInflated(R, side(TcxBorder::bLeft, o.left), side(TcxBorder::bTop, o.top),
                               side(TcxBorder::bRight, o.right), side(TcxBorder::bBottom, o.bottom));
  drawPart(ACanvas, h, 1, breadcrumbButtonState(AState), grown, &R);
}

void NativeP::DrawBreadcrumbEditNode(TcxCanvas* ACanvas, const TRect& R, TdxBreadcrumbEditButtonState AState,
                               bool AHasDelimiter) {
  if (!theme(T::totButton)) return Base::DrawBreadcrumbEditNode(ACanvas, R, AState, AHasDelimiter);
  // A node followed by a delimiter leaves out its right edge, because the delimiter draws a left
  // edge of its own and the line between them would be doubled. A node without one closes itself
  // on both sides.
  DrawBreadcrumbEditNodePart(ACanvas, R,
                             AHasDelimiter ? TcxBorders{TcxBorder::bLeft} : TcxBorders{TcxBorder::bLeft, TcxBorder::bRight},
                             AState);
}

void NativeP::DrawBreadcrumbEditNodeDelimiter(TcxCanvas* ACanvas, const TRect& R, TdxBreadcrumbEditButtonState AState) {
  if (!theme(T::totButton)) return Base::DrawBreadcrumbEditNodeDelimiter(ACanvas, R, AState);
  DrawBreadcrumbEditNodePart(ACanvas, R, TcxBorders{TcxBorder::bLeft, TcxBorder::bRight}, AState);
}

void NativeP::DrawBreadcrumbEditNodeDelimiterGlyph(TcxCanvas* ACanvas, const TRect& R, TdxBreadcrumbEditButtonState AState) {
  // The glyph points right at rest and turns down while the button is pressed, when the node's
  // list is open below it.
  const TcxArrowDirection direction = AState == TdxBreadcrumbEditButtonState::dxbcbsPressed
                                          ? TcxArrowDirection::adDown
                                          : TcxArrowDirection::adRight;
  DrawArrow(ACanvas, nativeInflated(R, -1), direction, BreadcrumbEditNodeTextColor(AState));
}

void NativeP::DrawBreadcrumbEditNodeMoreButtonGlyph(TcxCanvas* ACanvas, const TRect& R,
                                              TdxBreadcrumbEditButtonState AState) {
  DrawCollapseArrow(ACanvas, R, BreadcrumbEditNodeTextColor(AState), core::cxGetValueCurrentDPI(2));
}

void NativeP::DrawBreadcrumbEditProgressChunk(TcxCanvas* ACanvas, const TRect& R) {
  HTHEME h = theme(T::totProgress);
  if (!h) return Base::DrawBreadcrumbEditProgressChunk(ACanvas, R);
  drawPart(ACanvas, h, 3, 1, R);
}

void NativeP::DrawBreadcrumbEditProgressChunkOverlay(TcxCanvas* ACanvas, const TRect& R) {
  HTHEME h = core::IsWinVistaOrLater ? theme(T::totProgress) : nullptr;
  if (!h) return Base::DrawBreadcrumbEditProgressChunkOverlay(ACanvas, R);
  drawPart(ACanvas, h, 8, 0, R);
}

// --- drop-down list box -----------------------------------------------------------------------
void NativeP::DrawDropDownListBoxBackground(TcxCanvas* ACanvas, const TRect& R, bool AHasBorders) {
  if (!core::AreVisualStylesAvailable()) return Base::DrawDropDownListBoxBackground(ACanvas, R, AHasBorders);
  TRect rest = R;
  if (AHasBorders) {
    // These system colours are the fallbacks: cxGetThemeColor leaves the variable alone when the
    // theme has no such colour, so its result needs no test here.
    TColor light = ui::clBtnShadow, highlight = ui::clBtnHighlight;
    cxGetThemeColor(T::totMenu, 9, 0, kEdgeLightColor, light);
    cxGetThemeColor(T::totMenu, 9, 0, kEdgeHighlightColor, highlight);
    ACanvas->FrameRect(rest, light);
    // Two one-pixel frames are nested, each taking a pixel off the rest. An R of {0, 0, 100, 50}
    // leaves {2, 2, 98, 48} for the background. The frames are drawn first, and the background
    // must not reach over them.
    rest = nativeInflated(rest, -1);
    ACanvas->FrameRect(rest, highlight);
    rest = nativeInflated(rest, -1);
  }
  HTHEME h = theme(T::totMenu);
  if (h)
    drawPart(ACanvas, h, 9, 0, rest);
  else
    ACanvas->FillRect(rest, ui::clWindow);
}

void NativeP::DrawDropDownListBoxGutterBackground(TcxCanvas* ACanvas, const TRect& R) {
  HTHEME h = theme(T::totMenu);
  if (!h) return Base::DrawDropDownListBoxGutterBackground(ACanvas, R);
  drawPart(ACanvas, h, 13, 0, R);
}

void NativeP::DrawDropDownListBoxSelection(TcxCanvas* ACanvas, const TRect& R, const TRect& AGutterRect) {
  HTHEME h = theme(T::totMenu);
  if (!h) return Base::DrawDropDownListBoxSelection(ACanvas, R, AGutterRect);
  drawPart(ACanvas, h, 14, 2, R);
}

void NativeP::DrawDropDownListBoxSeparator(TcxCanvas* ACanvas, const TRect& R, const TRect& AGutterRect) {
  HTHEME h = theme(T::totMenu);
  if (!h) return Base::DrawDropDownListBoxSeparator(ACanvas, R, AGutterRect);
  // The line keeps the theme's own height and is centred vertically in R rather than stretched
  // over it. DropDownListBoxSeparatorSize reports the same height, so a separator row of that size
  // is filled exactly.
  const int lineHeight = trueSize(h, 15, 0).cy;
  const int top = cxCentreStart(R.top, R.bottom, lineHeight);
  // The line starts two pixels to the right of the gutter and runs to R's right side, so the
  // gutter's own background is not crossed.
  drawPart(ACanvas, h, 15, 0, TRect{AGutterRect.right + 2, top, R.right, top + lineHeight});
}

TColor NativeP::DropDownListBoxItemTextColor(bool ASelected) {
  TColor c = ui::clDefault;
  // With a theme, selected and unselected items have the same text colour, since the selection is
  // drawn as a background behind the text. ASelected matters only to the base.
  return cxGetThemeColor(T::totMenu, 14, 1, kTextColor, c) ? c : Base::DropDownListBoxItemTextColor(ASelected);
}

int NativeP::DropDownListBoxSeparatorSize() {
  HTHEME h = theme(T::totMenu);
  return h ? trueSize(h, 15, 0).cy : Base::DropDownListBoxSeparatorSize();
}

int NativeP::AlertWindowCornerRadius() { return 5; }

// --- gallery, bevels, calendars, wheel picker ------------------------------------------------
bool NativeP::DrawGalleryItemSelectionFirst() {
  return theme(T::totExplorerListView) ? true : Base::DrawGalleryItemSelectionFirst();
}

void NativeP::DrawGalleryItemSelection(TcxCanvas* ACanvas, const TRect& R, const TdxGalleryItemViewState& AViewState) {
  HTHEME h = theme(T::totExplorerListView);
  if (!h) return Base::DrawGalleryItemSelection(ACanvas, R, AViewState);
  int state = 0;
  // The order of the tests decides when several flags are set. Pressed wins over everything. A
  // checked item that is also hovered or focused gets 6 from Vista on and 3 before it. Focus wins
  // over hover, so an item with both gets 5.
  if (AViewState.Pressed)
    state = 3;
  else if (AViewState.Checked)
    state = (AViewState.Hover || AViewState.Focused) && core::IsWinVistaOrLater ? 6 : 3;
  else if (AViewState.Focused)
    state = 5;
  else if (AViewState.Hover)
    state = 2;
  // State 0 is not sent to the engine; it means no flag applied, and the item is left without a
  // selection background.
  if (state) drawPart(ACanvas, h, 1, state, R);
}

TSize NativeP::GetBevelMinimalShapeSize(TdxBevelShape) { return TSize{6, 6}; }

void NativeP::DrawBevelFrame(TcxCanvas* ACanvas, const TRect& R, TColor AColor1, TColor AColor2, bool ABoxStyle) {
  HTHEME h = theme(T::totButton);
  if (!h) return Base::DrawBevelFrame(ACanvas, R, AColor1, AColor2, ABoxStyle);
  drawPart(ACanvas, h, 4, 1, R);
}

void NativeP::DrawBevelLine(TcxCanvas* ACanvas, const TRect& R, TColor AColor1, TColor AColor2, bool AIsVertical) {
  HTHEME h = theme(T::totToolBar);
  if (!h) return Base::DrawBevelLine(ACanvas, R, AColor1, AColor2, AIsVertical);
  drawPart(ACanvas, h, AIsVertical ? 5 : 6, 1, R);
}

void NativeP::DrawModernCalendarDateCellSelection(TcxCanvas* ACanvas, const TRect& R, TcxCalendarElementStates AStates) {
  HTHEME h = theme(T::totExplorerListView);
  if (!h) return Base::DrawModernCalendarDateCellSelection(ACanvas, R, AStates);
  using S = TcxCalendarElementState;
  const bool hot = AStates.contains(S::cesHot), selected = AStates.contains(S::cesSelected);
  if (hot || selected) {
    // The hot and selected flags are read together: both give 6, selected with focus 3, selected
    // alone 5, and hot alone 2. Hot is tested first, so a selected, focused and hot cell gets 6,
    // not 3.
    const int state = selected && hot                        ? 6
                      : selected && AStates.contains(S::cesFocused) ? 3
                      : selected                             ? 5
                                                             : 2;
    drawPart(ACanvas, h, 1, state, R);
  }
  // The mark and the focus rectangle are drawn over the selection and also on cells that have
  // none. The focus rectangle lies one pixel inside R, so on a marked and focused cell both lines
  // can be seen.
  if (AStates.contains(S::cesMarked)) ACanvas->FrameRect(R, GetModernCalendarMarkedCellBorderColor());
  if (AStates.contains(S::cesFocused)) ACanvas->DrawFocusRect(nativeInflated(R, -1));
}

TColor NativeP::GetModernCalendarHeaderTextColor() {
  TColor c = ui::clDefault;
  return cxGetThemeColor(T::totTextStyle, 6, 1, kTextColor, c) ? c : Base::GetModernCalendarHeaderTextColor();
}

void NativeP::DrawWheelPickerItemBackground(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  HTHEME h = theme(T::totExplorerListView);
  // Only hot and pressed items have a themed background: 5 for hot and 3 for pressed.
  // DrawWheelPickerItemBorder tests the same two states to leave out the border; if one condition
  // changes, the other must too.
  if (h && (AState == BS::cxbsHot || AState == BS::cxbsPressed)) {
    drawPart(ACanvas, h, 1, AState == BS::cxbsPressed ? 3 : 5, R);
    return;
  }
  Base::DrawWheelPickerItemBackground(ACanvas, R, AState);
}

void NativeP::DrawWheelPickerItemBorder(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  if (theme(T::totExplorerListView) && (AState == BS::cxbsHot || AState == BS::cxbsPressed)) return;
  Base::DrawWheelPickerItemBorder(ACanvas, R, AState);
}

// --- theme text -------------------------------------------------------------------------------
void NativeP::DrawContent(TcxCanvas* ACanvas, HTHEME ATheme, int APartId, int AStateId, const TRect&,
                    const TRect& ATextAreaBounds, ui::TAlignment AAlignmentHorz,
                    core::TcxAlignmentVert AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis, bool AShowPrefix,
                    const String& AText, ui::TFont* AFont, TColor ATextColor, TColor) {
  // Returning before the font and colour are set means that an empty text leaves the canvas
  // unchanged. For other texts the new font and font colour stay on the canvas after the call.
  if (AText.empty()) return;
  if (AFont) ACanvas->SetFont(AFont);
  if (ATextColor != ui::clDefault) ACanvas->Font()->SetColor(ATextColor);
  TRect text = ATextAreaBounds;
  // Vertical alignment flags work only for single-line text in the platform's text drawing, so for
  // several lines the rectangle itself is moved to the right height first. It is a copy; the
  // caller's text area stays as it was.
  if (AMultiLine)
    ACanvas->AlignMultiLineTextRectVertically(text, AText, AAlignmentVert, true, AShowPrefix, true, false,
                                              AShowEndEllipsis);
  // Both alignment tables are indexed by the enums' raw values, so their order must match. A
  // single-line text never wraps, while a multi-line one breaks at words.
  int flags = core::SystemAlignmentsHorz[static_cast<int>(AAlignmentHorz)] |
              core::SystemAlignmentsVert[static_cast<int>(AAlignmentVert)] | gdi::DT_EDITCONTROL |
              (AMultiLine ? gdi::DT_WORDBREAK : gdi::DT_SINGLELINE);
  if (AShowEndEllipsis) flags |= gdi::DT_END_ELLIPSIS;
  // Without this flag an ampersand in the text would vanish and underline the next letter. Headers
  // and footer cells show data, so they pass false; button captions pass true.
  if (!AShowPrefix) flags |= gdi::DT_NOPREFIX;
  // The part's own text colour unless the caller names one: a header or tab
  // given the grid's text colour shows it.
  if (ATextColor == ui::clDefault || ATextColor == ui::clNone) {
    core::DrawThemeText(ATheme, ACanvas->Handle(), APartId, AStateId, AText, -1, win::DWORD(flags), 0, text);
    return;
  }
  core::TdxDTTOpts options;
  constexpr win::DWORD kTextColorFlag = 0x1;
  // The engine reads only those option fields whose flag is set, so without this flag the colour
  // below would be ignored and the theme's colour used.
  options.dwFlags = kTextColorFlag;
  // A named system colour is an index and not a colour value, so it must be resolved before it is
  // handed to the engine.
  options.crText = ui::ColorToRGB(ATextColor);
  core::DrawThemeTextEx(ATheme, ACanvas->Handle(), APartId, AStateId, AText, -1, win::DWORD(flags), &text, options);
}

}  // namespace lookandfeel
