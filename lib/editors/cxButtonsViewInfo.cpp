// One frame of the push button: the view info with its three layout
// calculators, and the painter adapter over the look-and-feel painter.
#include <algorithm>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxGeometry.h"
#include "lib/core/cxPaintTo.h"
#include "lib/core/cxTextOut.h"
#include "lib/core/dxThemeManager.h"
#include "lib/core/dxUxTheme.h"
#include "lib/editors/cxButtons.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "platform/gdi/gdi.h"

namespace editors {
namespace {

using lookandfeel::TcxLookAndFeelStyle;
using ButtonsLayout = ui::TButtonLayout;

// Text offsets used when no glyph is drawn: left 1, top 0, right 2, bottom 0.
constexpr TRect buttonsTextRectCorrection{1, 0, 2, 0};
// The glyph layout to the description's DrawText alignment.
constexpr unsigned buttonsLayoutMap[] = {gdi::DT_LEFT, gdi::DT_RIGHT, gdi::DT_CENTER, gdi::DT_CENTER};

int buttonsWidth(const TRect& r) { return r.right - r.left; }
int buttonsHeight(const TRect& r) { return r.bottom - r.top; }
bool buttonsHorizontal(ButtonsLayout ALayout) {
  return ALayout == ButtonsLayout::blGlyphLeft || ALayout == ButtonsLayout::blGlyphRight;
}

}  // namespace

// An Office 11 painter is replaced only when no skin painter is active: by the native painter
// where visual styles are available, else by the standard one. If the manager has no painter for
// the chosen style, the Office 11 one stays. The result is null when the look-and-feel has no
// painter.
lookandfeel::TcxCustomLookAndFeelPainter* GetButtonPainter(lookandfeel::TcxLookAndFeel* ALookAndFeel) {
  lookandfeel::TcxCustomLookAndFeelPainter* painter = ALookAndFeel->Painter();
  if (!ALookAndFeel->SkinPainter() && painter && painter->LookAndFeelStyle() == TcxLookAndFeelStyle::lfsOffice11) {
    const TcxLookAndFeelStyle style =
        core::AreVisualStylesAvailable() ? TcxLookAndFeelStyle::lfsNative : TcxLookAndFeelStyle::lfsStandard;
    if (auto* replacement = lookandfeel::cxLookAndFeelPaintersManager()->GetPainter(style)) painter = replacement;
  }
  return painter;
}

// ---- TcxButtonPainter --------------------------------------------------------------------------

lookandfeel::TcxCustomLookAndFeelPainter* TcxButtonPainter::GetLookAndFeelPainter() const {
  return FButton->GetPainter();
}

// The style is read from the look-and-feel's settings in order of strength: an active skin wins
// over native drawing, and native drawing over the kind. It does not look at the painter that
// GetLookAndFeelPainter returns.
TcxLookAndFeelStyle TcxButtonPainter::GetLookAndFeelStyle() const {
  lookandfeel::TcxLookAndFeel* lookAndFeel = FButton->LookAndFeel();
  if (lookAndFeel->SkinPainter()) return TcxLookAndFeelStyle::lfsSkin;
  if (lookAndFeel->NativeStyle()) return TcxLookAndFeelStyle::lfsNative;
  // The kind is used as an index here, so the map needs an entry for each kind, in the order of
  // the enumeration.
  return lookandfeel::cxLookAndFeelStyleMap[int(lookAndFeel->Kind())];
}

TcxButtonViewInfo* TcxButtonPainter::GetViewInfo() const { return FButton->ViewInfo(); }

// The command link test comes first, so the speed button options have no say in how a command link
// is drawn. The painter is given an empty caption because only the background is wanted here:
// DrawContent puts the glyph and the texts on top later.
void TcxButtonPainter::DrawButton(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonPart APart, TColor AColor,
                                  TcxButtonState AState) {
  if (FButton->Kind() == TcxButtonKind::cxbkCommandLink)
    DrawCommandLinkButton(ACanvas, R, AColor, AState);
  else if (FButton->SpeedButtonOptions()->NeedDrawParts())
    DrawSpeedButton(ACanvas, R, APart, AColor, AState);
  else
    GetLookAndFeelPainter()->DrawButton(ACanvas, R, String(), AState, true, AColor, ACanvas->Font()->Color(),
                                        FButton->WordWrap(), false, APart);
}

void TcxButtonPainter::DrawCommandLinkButton(core::TcxCanvas* ACanvas, const TRect& R, TColor AColor,
                                             TcxButtonState AState) {
  GetLookAndFeelPainter()->DrawCommandLinkBackground(ACanvas, R, AState, AColor);
  // The painter's own glyph stands in only when the button has no image. It goes to FGlyphPos, so
  // the layout must have been calculated before.
  if (!FButton->GlyphObject()->IsImageAssigned())
    GetLookAndFeelPainter()->DrawCommandLinkGlyph(ACanvas, GetViewInfo()->FGlyphPos, AState);
}

void TcxButtonPainter::DrawSpeedButton(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonPart APart, TColor AColor,
                                       TcxButtonState AState) {
  lookandfeel::TcxCustomLookAndFeelPainter* painter = GetLookAndFeelPainter();
  TcxSpeedButtonOptions* options = FButton->SpeedButtonOptions();
  const TcxLookAndFeelStyle style = GetLookAndFeelStyle();
  const bool hot = FButton->InternalState().contains(TcxButtonInternalState::bisHot);
  TRect r = R;
  const bool themed = style == TcxLookAndFeelStyle::lfsSkin || style == TcxLookAndFeelStyle::lfsNative ||
                      style == TcxLookAndFeelStyle::lfsOffice11;
  // Styles without themed parts get their border here, apart from the background. A flat button at
  // run time shows one only when it is enabled and either hot or in a state other than normal:
  // flat, cxbsNormal and not hot gives no border, flat and pressed gives one, flat and disabled
  // gives none.
  if (!themed && (!options->Flat() || FButton->IsDesigning() ||
                  (AState != TcxButtonState::cxbsDisabled && (hot || AState != TcxButtonState::cxbsNormal)))) {
    painter->DrawButtonBorder(ACanvas, r, AState);
    // The rectangle shrinks by the border just drawn, so that the background below fills only the
    // inside and does not paint over the frame.
    r = core::cxRectInflate(r, -painter->ButtonBorderSize(AState));
  }
  ACanvas->SaveClipRegion();
  ACanvas->IntersectClipRect(r);
  const bool resting = AState == TcxButtonState::cxbsDisabled || AState == TcxButtonState::cxbsNormal;
  // A transparent button lets its parent show through while it is at rest and not hot. When it is
  // hot, it gets a background of its own only if the painter does hot tracking.
  if (!options->Transparent() || (!resting && !hot) || (hot && painter->IsButtonHotTrack()))
    painter->DrawButton(ACanvas, r, String(), AState, false, AColor, ACanvas->Font()->Color(), FButton->WordWrap(),
                        true, APart);
  else
    core::cxDrawTransparentControlBackground(FButton, ACanvas, GetViewInfo()->FBounds);
  ACanvas->RestoreClipRegion();
}

void TcxButtonPainter::DrawDropDownArrow(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  GetLookAndFeelPainter()->DrawScrollBarArrow(ACanvas, R, AState, lookandfeel::TcxArrowDirection::adDown);
}

void TcxButtonPainter::DrawFocusRect(core::TcxCanvas* ACanvas, const TRect& R) {
  ACanvas->DrawFocusRect(GetLookAndFeelPainter()->ButtonFocusRect(ACanvas, R));
}

void TcxButtonPainter::DrawParentBackground(core::TcxCanvas* ACanvas, const TRect& R) {
  // Only native and skinned buttons can leave pixels of their rectangle unpainted, so only these
  // first fetch what lies behind them. The native case asks the theme whether its part has
  // transparent pixels at all, and without a theme handle it paints nothing.
  switch (GetLookAndFeelStyle()) {
    case TcxLookAndFeelStyle::lfsNative: {
      // The push button part (1) in its normal state (1).
      core::HTHEME theme = core::OpenTheme(core::TdxThemedObjectType::totButton);
      if (theme && core::IsThemeBackgroundPartiallyTransparent(theme, 1, 1))
        core::cxDrawThemeParentBackground(FButton, ACanvas, R);
      break;
    }
    case TcxLookAndFeelStyle::lfsSkin:
      core::cxDrawTransparentControlBackground(FButton, ACanvas, R);
      break;
    default:
      break;
  }
}

int TcxButtonPainter::GetDropDownButtonSize() { return GetLookAndFeelPainter()->GetDropDownButtonRightPartSize(); }
// The arrow takes the width of the drop-down part, so the Office layout reserves the same space
// for its arrow as a split button does for its second part.
int TcxButtonPainter::GetDropDownArrowSize() { return GetDropDownButtonSize(); }

void TcxButtonPainter::DrawText(core::TcxCanvas* ACanvas, const String& AText, unsigned AFlags, const TRect& R) {
  // Nothing is composed on glass here: always the plain transparent text.
  TRect r = R;
  // SetBkMode hands back the mode that was set before. It is put back after the output, so that
  // later drawing on the same device context is not affected.
  const int mode = gdi::SetBkMode(ACanvas->Handle(), gdi::TRANSPARENT);
  core::cxDrawText(ACanvas->Handle(), AText, r, AFlags);
  gdi::SetBkMode(ACanvas->Handle(), mode);
}

// This overload adds the reading-order flags and the disabled look, then leaves the output to the
// overload above. It draws in the canvas font's colour, so the caller must have assigned the font
// first.
void TcxButtonPainter::DrawText(core::TcxCanvas* ACanvas, const String& AText, unsigned AFlags, TcxButtonState AState,
                                const TRect& R) {
  if (AText.empty() || !ACanvas->RectVisible(R)) return;
  const unsigned flags = AFlags | GetBiDiFlags();
  const ui::TBrushStyle brushStyle = ACanvas->Brush()->Style();
  // A clear brush keeps the text output from filling the background behind the letters. The style
  // found here is put back at the end.
  ACanvas->Brush()->SetStyle(ui::bsClear);
  const TcxLookAndFeelStyle style = GetLookAndFeelStyle();
  // Native and skinned buttons have a disabled text colour of their own and get one pass. The
  // others get two: the highlight copy first, then the normal text over it, so the copy shows only
  // along the lower right edges.
  if (AState == TcxButtonState::cxbsDisabled && style != TcxLookAndFeelStyle::lfsNative &&
      style != TcxLookAndFeelStyle::lfsSkin) {
    // The embossed copy one pixel down and right.
    const TColor color = ACanvas->Font()->Color();
    ACanvas->Font()->SetColor(ui::clBtnHighlight);
    DrawText(ACanvas, AText, flags, core::cxRectOffset(R, 1, 1));
    ACanvas->Font()->SetColor(color);
  }
  DrawText(ACanvas, AText, flags, R);
  ACanvas->Brush()->SetStyle(brushStyle);
}

TColor TcxButtonPainter::GetDescriptionTextColor(TcxButtonState AState, TColor ADefaultColor) {
  return GetLookAndFeelPainter()->ButtonDescriptionTextColor(AState, ADefaultColor);
}

TPoint TcxButtonPainter::GetPressedTextShift() {
  const int shift = GetLookAndFeelPainter()->ButtonTextShift();
  return TPoint{shift, shift};
}

TColor TcxButtonPainter::GetTextColor(TcxButtonState AState, TColor ADefaultColor) {
  // A colour set on the button for this state wins. Only clDefault passes the choice on to the
  // painter, which has separate colours for command links and for ordinary buttons.
  const TColor color = FButton->Colors()->GetTextColorByState(AState);
  if (color != ui::clDefault) return color;
  if (FButton->Kind() == TcxButtonKind::cxbkCommandLink)
    return GetLookAndFeelPainter()->DefaultCommandLinkTextColor(AState, ADefaultColor);
  return GetLookAndFeelPainter()->ButtonSymbolColor(AState, ADefaultColor);
}

TSize TcxButtonPainter::GetCommandLinkGlyphSize() { return GetLookAndFeelPainter()->GetCommandLinkGlyphSize(); }
TRect TcxButtonPainter::GetCommandLinkMargins() { return GetLookAndFeelPainter()->GetCommandLinkMargins(); }

// ---- layout calculators ------------------------------------------------------------------------

TcxButtonViewInfo* TcxButtonCustomLayoutCalculator::GetViewInfo() const { return FButton->ViewInfo(); }
TcxButtonPainter* TcxButtonCustomLayoutCalculator::GetPainter() const { return GetViewInfo()->Painter(); }
TcxButtonImageOptions* TcxButtonCustomLayoutCalculator::GetOptionsImage() const { return FButton->OptionsImage(); }

// The calculators keep the glyph position and the text rectangles in the view info, not in
// themselves. That is why a calculator can be thrown away as soon as Calculate returns.
TPoint TcxButtonStandardLayoutCalculator::GetGlyphPos() const { return GetViewInfo()->FGlyphPos; }
void TcxButtonStandardLayoutCalculator::SetGlyphPos(const TPoint& AValue) { GetViewInfo()->FGlyphPos = AValue; }
ui::TButtonLayout TcxButtonStandardLayoutCalculator::GetLayout() const { return GetViewInfo()->FLayout; }

// A glyph that is not drawn counts as 0 by 0, so the formulas below need no separate case for a
// button without one.
TSize TcxButtonStandardLayoutCalculator::GetGlyphSize() const {
  return GetViewInfo()->CanDrawGlyph() ? FButton->GlyphObject()->GetImageSize() : TSize{0, 0};
}

// Margin and spacing are copied because CalculateMargins overwrites the automatic value -1 with
// real pixels. The button's own options must keep the -1 for the next calculation.
void TcxButtonStandardLayoutCalculator::Calculate() {
  FSpacing = GetOptionsImage()->Spacing();
  FMargin = GetOptionsImage()->Margin();
  // The border is always taken for the default state, whatever state the button is in. Otherwise a
  // style whose border width differs between states would move the content with each change.
  CalculateLayout(GetViewInfo()->GetContentRect(TcxButtonState::cxbsDefault));
}

// Each step reads what the one before it stored: the text size gives the margins, the margins the
// glyph position, the glyph the text bounds, and these the arrow. The steps cannot change places.
void TcxButtonStandardLayoutCalculator::CalculateLayout(TRect R) {
  // The shift moves the whole rectangle before anything is measured, so glyph and text travel
  // together when the button goes down.
  if (GetViewInfo()->FState == TcxButtonState::cxbsPressed)
    R = core::cxRectOffset(R, GetPainter()->GetPressedTextShift());
  CalculateTextAreaSize(R);
  CalculateMargins(R, FMargin, FSpacing);
  CalculateGlyphPosition(R);
  TRect text{};
  CalculateTextAreaBounds(R, text);
  CalculateTextAreaLayout(text);
  CalculateDropDownArrowRect();
}

TRect TcxButtonStandardLayoutCalculator::GetTextOffsets() {
  return GetViewInfo()->CanDrawGlyph() ? TRect{0, 0, 0, 0} : buttonsTextRectCorrection;
}

// Gives the width the text may take, with the height left at 0 for the measuring call to fill in.
// With a glyph beside the text, R 100 wide, a glyph of 16, spacing 4 and margin -1, the right edge
// is 100 - (16 + 4 + 0) = 80; the automatic margin counts as 0.
TRect TcxButtonStandardLayoutCalculator::measuringRect(const TRect& R, const TRect& AOffsets) const {
  TRect m{AOffsets.left, 0, buttonsWidth(R) - AOffsets.right, 0};
  if (buttonsHorizontal(GetLayout())) m.right -= GetGlyphSize().cx + FSpacing + std::max(FMargin, 0);
  return m;
}

void TcxButtonStandardLayoutCalculator::CalculateTextAreaSize(const TRect& R) {
  FTextAreaSize = TSize{0, 0};
  if (!GetViewInfo()->CanDrawCaption()) return;
  const TRect offsets = GetTextOffsets();
  TRect m = measuringRect(R, offsets);
  const unsigned flags = (FButton->WordWrap() ? gdi::DT_WORDBREAK : 0u) | GetPainter()->GetBiDiFlags();
  core::cxGetTextRect(m, GetViewInfo()->GetCaption(), GetViewInfo()->FFont.get(), flags);
  // The offsets left out of the measuring width are added back, so the area includes them. Without
  // a glyph, a text of 50 by 13 gives 53 by 13.
  FTextAreaSize =
      TSize{buttonsWidth(m) + offsets.left + offsets.right, buttonsHeight(m) + offsets.top + offsets.bottom};
}

// Replaces a margin or spacing of -1 by what is left along the layout's axis: widths when the
// glyph is beside the text, heights when it is above or below. R 100 wide, glyph 16, text 50: both
// -1 give (100 - 66) / 3 = 11 each; margin -1 with spacing 4 gives 15; margin 5 with spacing -1
// gives (79 - 50) / 2 = 14.
void TcxButtonStandardLayoutCalculator::CalculateMargins(const TRect& R, int& AMargin, int& ASpacing) {
  const TSize g = GetGlyphSize();
  const TSize t = FTextAreaSize;
  const bool horizontal = buttonsHorizontal(GetLayout());
  const auto main = [horizontal](int cx, int cy) { return horizontal ? cx : cy; };
  const int c = main(buttonsWidth(R), buttonsHeight(R));
  // With only a glyph or only a text there is nothing to keep apart. The spacing must be 0 before
  // the automatic margin is worked out, or the single item would sit off centre.
  if (t.cx == 0 || g.cx == 0) ASpacing = 0;
  if (AMargin == -1 && ASpacing == -1) {
    AMargin = ASpacing = (c - (main(g.cx, g.cy) + main(t.cx, t.cy))) / 3;
  } else if (AMargin == -1) {
    AMargin = (c - (main(g.cx, g.cy) + main(t.cx, t.cy) + ASpacing)) / 2;
  } else if (ASpacing == -1) {
    ASpacing = (main(buttonsWidth(R) - g.cx - AMargin, buttonsHeight(R) - g.cy - AMargin) - main(t.cx, t.cy)) / 2;
  }
}

void TcxButtonStandardLayoutCalculator::CalculateGlyphPosition(const TRect& R) {
  const TSize g = GetGlyphSize();
  // The glyph starts centred in both directions. The layout then replaces only the coordinate
  // along its own axis, so the other one stays centred.
  TPoint p{R.left + (buttonsWidth(R) - g.cx) / 2, R.top + (buttonsHeight(R) - g.cy) / 2};
  switch (GetLayout()) {
    case ButtonsLayout::blGlyphLeft:
      p.x = R.left + FMargin;
      break;
    case ButtonsLayout::blGlyphRight:
      p.x = R.right - FMargin - g.cx;
      break;
    case ButtonsLayout::blGlyphTop:
      p.y = R.top + FMargin;
      break;
    case ButtonsLayout::blGlyphBottom:
      p.y = R.bottom - FMargin - g.cy;
      break;
  }
  SetGlyphPos(p);
}

// The rectangle is first built at the origin with the net text size inside the offsets, then moved
// into place by the full area. With offsets 1 and 2 and an area 53 wide it runs from 1 to 51. With
// the glyph at 11, 16 wide, and spacing 11, it moves right by 38.
void TcxButtonStandardLayoutCalculator::CalculateTextAreaBounds(const TRect& R, TRect& ATextRect) {
  const TRect o = GetTextOffsets();
  const TSize g = GetGlyphSize();
  const TPoint pos = GetGlyphPos();
  ATextRect = TRect{o.left, o.top, o.left + FTextAreaSize.cx - (o.left + o.right),
                    o.top + FTextAreaSize.cy - (o.top + o.bottom)};
  int dx = 0, dy = 0;
  switch (GetLayout()) {
    case ButtonsLayout::blGlyphLeft:
      dx = pos.x + g.cx + FSpacing;
      break;
    case ButtonsLayout::blGlyphRight:
      dx = pos.x - FSpacing - FTextAreaSize.cx;
      break;
    case ButtonsLayout::blGlyphTop:
      dy = pos.y + g.cy + FSpacing;
      break;
    case ButtonsLayout::blGlyphBottom:
      dy = pos.y - FSpacing - FTextAreaSize.cy;
      break;
  }
  // Across the layout's axis the text is centred. Beside a glyph one pixel is taken off first, so
  // an even gap places the text one pixel higher: a gap of 8 gives 3 above it, not 4, while a gap
  // of 7 gives 3 either way.
  if (buttonsHorizontal(GetLayout()))
    dy = R.top + (buttonsHeight(R) - FTextAreaSize.cy - 1) / 2;
  else
    dx = R.left + (buttonsWidth(R) - FTextAreaSize.cx) / 2;
  ATextRect = core::cxRectOffset(ATextRect, dx, dy);
}

// This layout knows no description: the whole area goes to the caption, and the description
// rectangle stays empty, as CalculateContentLayout left it.
void TcxButtonStandardLayoutCalculator::CalculateTextAreaLayout(const TRect& ATextRect) {
  GetViewInfo()->FCaptionRect = ATextRect;
}

void TcxButtonStandardLayoutCalculator::CalculateDropDownArrowRect() {
  if (GetViewInfo()->HasDropDownButton()) GetViewInfo()->FDropDownArrowRect = GetViewInfo()->FDropDownButtonRect;
}

// With the glyph beside the text the arrow gets a strip at the right end, so the rectangle is
// narrowed before the standard steps see it. An arrow size of 15 takes 17 pixels with its gap.
void TcxButtonOfficeDropDownLayoutCalculator::CalculateLayout(TRect R) {
  if (buttonsHorizontal(GetLayout())) {
    R.right -= GetPainter()->GetDropDownArrowSize() + 2;
    // A negative margin is settled here, so CalculateMargins finds no -1 and does not centre the
    // content: it starts 7 pixels from the left, or ends right at the arrow's strip when the glyph
    // is on the right.
    if (FMargin < 0) FMargin = GetLayout() == ButtonsLayout::blGlyphRight ? 0 : 7;
  }
  TcxButtonStandardLayoutCalculator::CalculateLayout(R);
}

TRect TcxButtonOfficeDropDownLayoutCalculator::GetTextOffsets() {
  TRect o = TcxButtonStandardLayoutCalculator::GetTextOffsets();
  // With the glyph above or below, the arrow stands next to the text. Its width is reserved on
  // both sides, though it is used on the right only, so that the text itself stays centred.
  if (!buttonsHorizontal(GetLayout())) {
    const int arrow = GetPainter()->GetDropDownArrowSize() + 2;
    o.left += arrow;
    o.right += arrow;
  }
  return o;
}

// Caption and description are measured against the same width. The area takes the wider of the two
// and stacks their heights with a gap of 2: a caption of 60 by 13 over a description of 80 by 26
// gives 80 by 41. The description always wraps, the caption only when the button does.
void TcxButtonOfficeDropDownLayoutCalculator::CalculateTextAreaSize(const TRect& R) {
  FCaptionSize = FDescriptionSize = FTextAreaSize = TSize{0, 0};
  TcxButtonViewInfo* viewInfo = GetViewInfo();
  if (!viewInfo->CanDrawCaption()) return;
  const TRect offsets = GetTextOffsets();
  const TRect m = measuringRect(R, offsets);
  const unsigned bidi = GetPainter()->GetBiDiFlags();
  TRect caption = m;
  core::cxGetTextRect(caption, viewInfo->GetCaption(), viewInfo->FFont.get(),
                      (FButton->WordWrap() ? gdi::DT_WORDBREAK : 0u) | bidi);
  FCaptionSize = TSize{buttonsWidth(caption), buttonsHeight(caption)};
  TRect description = m;
  if (!viewInfo->GetDescription().empty()) {
    core::cxGetTextRect(description, viewInfo->GetDescription(), viewInfo->FDescriptionFont.get(),
                        bidi | gdi::DT_WORDBREAK);
    FDescriptionSize = TSize{buttonsWidth(description), buttonsHeight(description)};
  }
  FTextAreaSize = FCaptionSize;
  if (FDescriptionSize.cx > 0 && FDescriptionSize.cy > 0) {
    FTextAreaSize.cx = std::max(FTextAreaSize.cx, FDescriptionSize.cx);
    FTextAreaSize.cy += FDescriptionSize.cy + 2;
  }
  FTextAreaSize.cx += offsets.left + offsets.right;
  FTextAreaSize.cy += offsets.top + offsets.bottom;
}

// The caption hangs from the top of the area and the description stands on its bottom, which
// leaves the 2 pixel gap between them: in an area 41 high, 0 to 13 and 15 to 41. Each is then
// narrowed to its own width on the glyph's side, or centred when the glyph is above or below.
void TcxButtonOfficeDropDownLayoutCalculator::CalculateTextAreaLayout(const TRect& ATextRect) {
  TcxButtonViewInfo* viewInfo = GetViewInfo();
  TRect caption = ATextRect, description = ATextRect;
  caption.bottom = caption.top + FCaptionSize.cy;
  description.top = description.bottom - FDescriptionSize.cy;
  const auto place = [&](TRect& r, int width) {
    switch (GetLayout()) {
      case ButtonsLayout::blGlyphLeft:
        r.right = r.left + width;
        break;
      case ButtonsLayout::blGlyphRight:
        r.left = r.right - width;
        break;
      default:
        r.left = ATextRect.left + (buttonsWidth(ATextRect) - width) / 2;
        r.right = r.left + width;
    }
  };
  place(caption, FCaptionSize.cx);
  // With no description both of its sizes are 0, so its rectangle comes out empty and DrawContent
  // skips it.
  place(description, FDescriptionSize.cx);
  viewInfo->FCaptionRect = caption;
  viewInfo->FDescriptionRect = description;
}

void TcxButtonOfficeDropDownLayoutCalculator::CalculateDropDownArrowRect() {
  TcxButtonViewInfo* viewInfo = GetViewInfo();
  const int size = GetPainter()->GetDropDownArrowSize();
  if (buttonsHorizontal(GetLayout())) {
    viewInfo->FDropDownArrowRect = TRect{viewInfo->FBounds.right - 2 - size, viewInfo->FBounds.top,
                                         viewInfo->FBounds.right - 2, viewInfo->FBounds.bottom};
    return;
  }
  TRect u = viewInfo->FCaptionRect;
  // An empty description rectangle is left out of the union. The arrow then goes straight to the
  // right of the texts, centred on their joint height, which is why this step has to follow
  // CalculateTextAreaLayout.
  if (!core::cxRectIsEmpty(viewInfo->FDescriptionRect)) {
    u.left = std::min(u.left, viewInfo->FDescriptionRect.left);
    u.top = std::min(u.top, viewInfo->FDescriptionRect.top);
    u.right = std::max(u.right, viewInfo->FDescriptionRect.right);
    u.bottom = std::max(u.bottom, viewInfo->FDescriptionRect.bottom);
  }
  const int top = u.top + (buttonsHeight(u) - size) / 2;
  viewInfo->FDropDownArrowRect = TRect{u.right, top, u.right + size, top + size};
}

void TcxButtonCommandLinkLayoutCalculator::Calculate() {
  CalculateLayout(GetViewInfo()->GetContentRect(TcxButtonState::cxbsDefault), GetOptionsImage()->Margin(),
                  GetOptionsImage()->Spacing());
}

void TcxButtonCommandLinkLayoutCalculator::CalculateLayout(const TRect& R, int AMargin, int ASpacing) {
  TcxButtonViewInfo* viewInfo = GetViewInfo();
  const TRect margins = GetPainter()->GetCommandLinkMargins();
  TRect c{R.left + margins.left, R.top + margins.top, R.right - margins.right, R.bottom - margins.bottom};
  // A margin set on the button replaces the painter's left and right margins only. Top and bottom
  // stay the painter's, and a negative margin keeps all four.
  if (AMargin >= 0) {
    c.left = R.left + AMargin;
    c.right = R.right - AMargin;
  }
  viewInfo->FGlyphPos = TPoint{c.left, c.top};
  const TSize g = FButton->GlyphObject()->GetImageSize();
  TRect caption = c;
  // Only a glyph with a width pushes the caption to the right, and a negative spacing counts as 0.
  if (g.cx > 0) caption.left += g.cx + std::max(0, ASpacing);
  core::cxGetTextRect(caption, viewInfo->GetCaption(), viewInfo->FFont.get(),
                      gdi::DT_WORDBREAK | gdi::DT_END_ELLIPSIS | GetPainter()->GetBiDiFlags());
  viewInfo->FCaptionRect = caption;
  TRect description = c;
  description.left = caption.left;
  // The description starts under the caption, or at the top when the caption takes no height. It
  // is not measured: it simply gets the rest of the content rectangle.
  if (buttonsHeight(caption) > 0) description.top = caption.bottom + 2;
  viewInfo->FDescriptionRect = description;
}

// ---- TcxButtonViewInfo -------------------------------------------------------------------------

TcxButtonViewInfo::TcxButtonViewInfo(TcxCustomButton* AButton)
    : TcxButtonCustomPersistent(AButton),
      FDescriptionFont(std::make_unique<ui::TFont>()),
      FFont(std::make_unique<ui::TFont>()) {
  FPainter = CreatePainter();
}

TcxButtonViewInfo::~TcxButtonViewInfo() = default;

std::unique_ptr<TcxButtonPainter> TcxButtonViewInfo::CreatePainter() {
  return std::make_unique<TcxButtonPainter>(FButton);
}

// A new calculator is made for each layout, so a changed kind takes effect at the next Calculate
// with nothing to reset. Both plain and split buttons use the standard one.
std::unique_ptr<TcxButtonCustomLayoutCalculator> TcxButtonViewInfo::CreateLayoutCalculator(TcxButtonKind AKind) {
  switch (AKind) {
    case TcxButtonKind::cxbkCommandLink:
      return std::make_unique<TcxButtonCommandLinkLayoutCalculator>(FButton);
    case TcxButtonKind::cxbkOfficeDropDown:
      return std::make_unique<TcxButtonOfficeDropDownLayoutCalculator>(FButton);
    default:
      return std::make_unique<TcxButtonStandardLayoutCalculator>(FButton);
  }
}

// The order matters: the fonts depend on the state, the text measuring depends on the fonts and on
// the mirrored layout, and the content rectangle depends on the button parts.
void TcxButtonViewInfo::Calculate(const TRect& ABounds) {
  FBounds = ABounds;
  FState = FButton->GetButtonState();
  FLayout = GetOptionsImage()->Layout();
  CheckLayout(FLayout);
  InitializeFont();
  CalculateButtonParts();
  CalculateContentLayout();
}

// Right-to-left reading mirrors the glyph's side. Only the copy in FLayout changes, not the image
// options, so a second calculation does not swap it back.
void TcxButtonViewInfo::CheckLayout(ui::TButtonLayout& ALayout) {
  if (!(FPainter->GetBiDiFlags() & gdi::DT_RIGHT)) return;
  if (ALayout == ButtonsLayout::blGlyphLeft)
    ALayout = ButtonsLayout::blGlyphRight;
  else if (ALayout == ButtonsLayout::blGlyphRight)
    ALayout = ButtonsLayout::blGlyphLeft;
}

void TcxButtonViewInfo::InitializeFont() {
  FFont->Assign(FButton->Font());
  FFont->SetColor(FPainter->GetTextColor(FState, FButton->Font()->Color()));
  // The description font starts as a copy of the caption font with its colour already set, so the
  // caption's colour is the default offered to the painter.
  FDescriptionFont->Assign(FFont.get());
  FDescriptionFont->SetColor(FPainter->GetDescriptionTextColor(FState, FDescriptionFont->Color()));
  // A command link's description is three quarters of the caption's size, rounded down and at
  // least 1: a size of 12 gives 9.
  if (GetKind() == TcxButtonKind::cxbkCommandLink) FDescriptionFont->SetSize(std::max(1, FFont->Size() * 3 / 4));
  FColor = FButton->Colors()->GetColorByState(FState);
  // The button has the last word on the colour and the caption font. The description font was
  // copied before, so a change made here does not reach it.
  FButton->DoGetDrawParams(FState, FColor, FFont.get());
}

void TcxButtonViewInfo::CalculateButtonParts() {
  FButtonRect = FBounds;
  FDropDownButtonRect = TRect{};
  if (!HasDropDownButton()) return;
  FDropDownButtonRect = FBounds;
  FDropDownButtonRect.left = FBounds.right - FPainter->GetDropDownButtonSize();
  FButtonRect.right = FDropDownButtonRect.left;
  // The two parts' borders overlap, unless each part is drawn whole.
  if (FPainter->GetLookAndFeelStyle() != TcxLookAndFeelStyle::lfsSkin && !GetSpeedButtonOptions()->NeedDrawParts())
    FButtonRect.right += 2;
}

void TcxButtonViewInfo::CalculateContentLayout() {
  // An empty rectangle means that the element is not drawn. Clearing them first keeps values of an
  // earlier kind or caption from surviving in a calculator that does not set them.
  FCaptionRect = FDescriptionRect = FDropDownArrowRect = TRect{};
  FGlyphPos = TPoint{0, 0};
  CreateLayoutCalculator(GetKind())->Calculate();
}

TRect TcxButtonViewInfo::GetContentRect(TcxButtonState AState) {
  if (GetKind() == TcxButtonKind::cxbkCommandLink) return FButtonRect;
  return core::cxRectInflate(FButtonRect, -FPainter->GetLookAndFeelPainter()->ButtonBorderSize(AState));
}

bool TcxButtonViewInfo::CanDrawCaption() {
  const TcxButtonPaintStyle style = FButton->PaintStyle();
  // A command link shows its caption whatever the paint style says; the other kinds follow the
  // style.
  return (style == TcxButtonPaintStyle::bpsDefault || style == TcxButtonPaintStyle::bpsCaption ||
          GetKind() == TcxButtonKind::cxbkCommandLink) &&
         !GetCaption().empty();
}

bool TcxButtonViewInfo::CanDrawGlyph() {
  const TcxButtonPaintStyle style = FButton->PaintStyle();
  return (style == TcxButtonPaintStyle::bpsDefault || style == TcxButtonPaintStyle::bpsGlyph) &&
         GetButtonGlyph()->IsImageAssigned();
}

TcxButtonGlyph* TcxButtonViewInfo::GetButtonGlyph() const { return FButton->GlyphObject(); }
String TcxButtonViewInfo::GetCaption() const { return FButton->Caption(); }
String TcxButtonViewInfo::GetDescription() const { return FButton->Description(); }
bool TcxButtonViewInfo::HasDropDownButton() const { return GetKind() == TcxButtonKind::cxbkDropDownButton; }
TcxButtonInternalStates TcxButtonViewInfo::GetInternalState() const { return FButton->InternalState(); }
TcxButtonKind TcxButtonViewInfo::GetKind() const { return FButton->Kind(); }
TcxButtonImageOptions* TcxButtonViewInfo::GetOptionsImage() const { return FButton->OptionsImage(); }
TcxSpeedButtonOptions* TcxButtonViewInfo::GetSpeedButtonOptions() const { return FButton->SpeedButtonOptions(); }
bool TcxButtonViewInfo::GetIsDrawOnGlass() const { return lookandfeel::dxIsPaintOnGlass(FButton); }

// The arrow part is pressed only while its menu is open. When the main part is pressed the arrow
// must not look pressed too, so it falls back to hot or normal; otherwise both parts share one
// state.
TcxButtonState TcxButtonViewInfo::GetDropDownButtonState() const {
  if (GetInternalState().contains(TcxButtonInternalState::bisMenuVisible)) return TcxButtonState::cxbsPressed;
  if (FState == TcxButtonState::cxbsPressed)
    return FButton->IsDefaultStyle() ? TcxButtonState::cxbsHot : TcxButtonState::cxbsNormal;
  return FState;
}

// Under a skin the arrow of a split button is not drawn here. An Office drop-down button still
// gets its arrow there.
bool TcxButtonViewInfo::NeedDrawDropDownArrow() const {
  return !core::cxRectIsEmpty(FDropDownArrowRect) &&
         !(HasDropDownButton() && FPainter->GetLookAndFeelStyle() == TcxLookAndFeelStyle::lfsSkin);
}

bool TcxButtonViewInfo::NeedDrawFocusRect() {
  return FButton->CanFocus() && FButton->ShowFocusRect() && FButton->Focused() &&
         !GetInternalState().contains(TcxButtonInternalState::bisMenuVisible);
}

unsigned TcxButtonViewInfo::GetCaptionDrawTextFlags() {
  if (GetKind() == TcxButtonKind::cxbkCommandLink) return gdi::DT_WORDBREAK | gdi::DT_NOCLIP | gdi::DT_END_ELLIPSIS;
  if (FButton->WordWrap()) return gdi::DT_CENTER | gdi::DT_VCENTER | gdi::DT_WORDBREAK | gdi::DT_NOCLIP;
  return gdi::DT_CENTER | gdi::DT_VCENTER | gdi::DT_NOCLIP;
}

unsigned TcxButtonViewInfo::GetDescriptionDrawTextFlags() {
  // The map is indexed by the layout after mirroring, so the description lines up on the glyph's
  // side in right-to-left reading as well. Its entries must follow the order of the layout
  // enumeration.
  if (GetKind() == TcxButtonKind::cxbkOfficeDropDown) return buttonsLayoutMap[int(FLayout)] | gdi::DT_WORDBREAK;
  return gdi::DT_WORDBREAK;
}

void TcxButtonViewInfo::Draw(core::TcxCanvas* ACanvas) {
  if (FButton->StandardButton()) return;
  FPainter->DrawParentBackground(ACanvas, FBounds);
  lookandfeel::TdxFader* fader = lookandfeel::dxFader();
  // A running fade supplies the background only. The content and the focus rectangle are drawn
  // over it in either case.
  if (!fader || !fader->DrawFadeImage(FButton, ACanvas->Handle(), FBounds)) DrawBackground(ACanvas);
  DrawContent(ACanvas);
  if (NeedDrawFocusRect()) FPainter->DrawFocusRect(ACanvas, FButtonRect);
}

void TcxButtonViewInfo::DrawBackground(core::TcxCanvas* ACanvas) {
  if (HasDropDownButton()) {
    // The left part goes first, so where the two rectangles overlap the right part covers it.
    FPainter->DrawButton(ACanvas, FButtonRect, TcxButtonPart::cxbpDropDownLeftPart, FColor, FState);
    FPainter->DrawButton(ACanvas, FDropDownButtonRect, TcxButtonPart::cxbpDropDownRightPart, FColor,
                         GetDropDownButtonState());
  } else {
    FPainter->DrawButton(ACanvas, FButtonRect, TcxButtonPart::cxbpButton, FColor, FState);
  }
}

void TcxButtonViewInfo::DrawContent(core::TcxCanvas* ACanvas) {
  // The arrow comes before the clipping, because it may lie outside the content rectangle: in a
  // split button that rectangle covers the main part only.
  if (NeedDrawDropDownArrow()) FPainter->DrawDropDownArrow(ACanvas, FDropDownArrowRect, GetDropDownButtonState());
  ACanvas->SaveClipRegion();
  ACanvas->IntersectClipRect(GetContentRect(FState));
  if (CanDrawGlyph()) GetButtonGlyph()->DrawButtonGlyph(ACanvas, FGlyphPos, FState);
  if (CanDrawCaption() && !core::cxRectIsEmpty(FCaptionRect)) {
    ACanvas->Font()->Assign(FFont.get());
    FPainter->DrawText(ACanvas, GetCaption(), GetCaptionDrawTextFlags(), FState, FCaptionRect);
  }
  // Only the rectangle is tested here. A command link has one even without a description, and
  // DrawText then returns at once on the empty text.
  if (!core::cxRectIsEmpty(FDescriptionRect)) {
    ACanvas->Font()->Assign(FDescriptionFont.get());
    FPainter->DrawText(ACanvas, GetDescription(), GetDescriptionDrawTextFlags(), FState, FDescriptionRect);
  }
  ACanvas->RestoreClipRegion();
}

}  // namespace editors
