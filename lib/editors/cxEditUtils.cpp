/*
 * Provides the drawing and measuring helpers shared by the editors: arrows, borders, glyphs,
 * button widths, backgrounds and text metrics. Rectangles exclude their right and bottom edges,
 * and the border routines shrink the caller's rectangle so that the next layer can be drawn inside
 * it. Solid fills of editor backgrounds take their brushes from one shared cache, which
 * GetSolidBrush creates if the unit's start has not. The cache keeps ownership of the brushes it
 * creates, and cxEditUtilsUnitStop releases them with it.
 */
#include "lib/editors/cxEditUtils.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "lib/core/cxCanvasText.h"
#include "lib/core/dxThemeManager.h"
#include "lib/core/dxUxTheme.h"
#include "lib/core/dxOffice11.h"
#include "lib/data/cxVariants.h"
#include "lib/editors/cxEditViewInfo.h"
#include "lib/lookandfeel/cxContainer.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "platform/gdi/logfont.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/region.h"
#include "platform/rtl/scoped.h"
#include "platform/ui/colors.h"
#include "platform/win/constants.h"
#include "platform/win/system.h"

namespace editors {

using lookandfeel::TcxLookAndFeelStyle;

namespace {

// The editors' brushes: the cache and the system colours' fixed ones.
std::unique_ptr<TcxSolidBrushCache>& editUtilsBrushCache() {
  static std::unique_ptr<TcxSolidBrushCache> cache;
  return cache;
}

constexpr std::uint32_t kEditUtilsSystemColorFirst = 0xFF000000u;
constexpr int kEditUtilsSystemColorCount = 31;

// The unsigned cast matters because these colours are negative as signed 32-bit numbers. The range
// holds 31 values, so 0xFF00001E is in and 0xFF00001F is not.
bool editUtilsIsSystemColor(TColor AColor) {
  const auto c = static_cast<std::uint32_t>(AColor);
  return c >= kEditUtilsSystemColorFirst && c < kEditUtilsSystemColorFirst + kEditUtilsSystemColorCount;
}

// Empty and inverted rectangles are dropped, so callers can pass computed edges without checking
// them.
void editUtilsFill(core::TcxCanvas* ACanvas, int X1, int Y1, int X2, int Y2, TColor AColor) {
  if (X2 > X1 && Y2 > Y1) ACanvas->FillRect(TRect{X1, Y1, X2, Y2}, AColor);
}

// The margins of a theme's content rectangle in a 100 x 100 probe.
TRect editUtilsThemeMargins(core::TdxThemedObjectType AType, int APart, int AState) {
  core::HTHEME theme = core::OpenTheme(AType);
  if (!theme) return TRect{};
  const win::RECT probe{0, 0, 100, 100};
  win::RECT content = probe;
  if (core::GetThemeBackgroundContentRect(theme, nullptr, APart, AState, probe, content) != core::dxS_OK)
    return TRect{};
  // The result holds four widths and not a position: a content rectangle of 3, 3, 97, 96 gives
  // margins of 3, 3, 3 and 4. Without a theme, or when the query fails, they are zero.
  return TRect{content.left, content.top, 100 - content.right, 100 - content.bottom};
}

// The painter of a look-and-feel style.
lookandfeel::TcxCustomLookAndFeelPainter* editUtilsPainter(TcxLookAndFeelStyle AStyle) {
  return lookandfeel::cxLookAndFeelPaintersManager()->GetPainter(AStyle);
}

}  // namespace

// ---- arrows and borders ------------------------------------------------------------------------

void DrawArrow(core::TcxCanvas* ACanvas, int ASize, const TRect& R, TcxArrowDirection ADirection,
               bool AIsDoubleArrow, bool AOffsetContent, TColor AColor) {
  if (ASize <= 0) return;
  const int n = AIsDoubleArrow ? 2 : 1;
  const bool horizontal = ADirection == TcxArrowDirection::adLeft || ADirection == TcxArrowDirection::adRight;
  // ASize is the distance from tip to base, and the base is 2 * ASize - 1 pixels long. A double
  // arrow doubles the tip-to-base extent alone: size 4 pointing up takes 7 x 4 pixels single and 7
  // x 8 double.
  const int blockWidth = horizontal ? n * ASize : 2 * ASize - 1;
  const int blockHeight = horizontal ? 2 * ASize - 1 : n * ASize;
  // Centres the block in R. A block larger than R sticks out, as nothing clips it here.
  int left = R.left + (R.right - R.left - blockWidth) / 2;
  int top = R.top + (R.bottom - R.top - blockHeight) / 2;
  if (AOffsetContent) {
    ++left;
    ++top;
  }
  for (int arrow = 0; arrow < n; ++arrow) {
    const int x = left + (horizontal ? arrow * ASize : 0);
    const int y = top + (horizontal ? 0 : arrow * ASize);
    // One line of pixels per step. Pointing up at size 4, row k runs from x + 3 - k to x + 4 + k,
    // which gives widths of 1, 3, 5 and 7. Down and right start at the base and narrow by two
    // pixels a step.
    for (int k = 0; k < ASize; ++k) {
      switch (ADirection) {
        case TcxArrowDirection::adUp:
          editUtilsFill(ACanvas, x + ASize - 1 - k, y + k, x + ASize + k, y + k + 1, AColor);
          break;
        case TcxArrowDirection::adDown:
          editUtilsFill(ACanvas, x + k, y + k, x + 2 * ASize - 1 - k, y + k + 1, AColor);
          break;
        case TcxArrowDirection::adLeft:
          editUtilsFill(ACanvas, x + k, y + ASize - 1 - k, x + k + 1, y + ASize + k, AColor);
          break;
        case TcxArrowDirection::adRight:
          editUtilsFill(ACanvas, x + k, y + k, x + k + 1, y + 2 * ASize - 1 - k, AColor);
          break;
      }
    }
  }
}

TSize GetArrowSize(const TSize& AContentSize, TcxArrowDirection ADirection) {
  // The smaller side limits the arrow. The base is made odd so that the tip is a single pixel: for
  // 16 x 20, w is 7 and h is 4; for 17 x 17, w goes from 8 to 9 and h is 5. The base equals 2 * h
  // - 1, the shape DrawArrow produces for size h. Left and right arrows swap the two.
  const int m = std::min(AContentSize.cx, AContentSize.cy);
  int w = (m - 1) / 2;
  if (w % 2 == 0) ++w;
  const int h = w / 2 + 1;
  if (ADirection == TcxArrowDirection::adLeft || ADirection == TcxArrowDirection::adRight) return TSize{h, w};
  return TSize{w, h};
}

void DrawButtonBorder(core::TcxCanvas* ACanvas, TRect& R, core::TcxBorders ABorders, TColor AColor) {
  // Here w holds the last column and row inside R, so the right and bottom lines land within the
  // rectangle.
  const TRect w{R.left, R.top, R.right - 1, R.bottom - 1};
  if (ABorders.contains(core::bLeft)) editUtilsFill(ACanvas, w.left, w.top, w.left + 1, w.bottom + 1, AColor);
  if (ABorders.contains(core::bRight)) editUtilsFill(ACanvas, w.right, w.top, w.right + 1, w.bottom + 1, AColor);
  if (ABorders.contains(core::bTop)) editUtilsFill(ACanvas, w.left, w.top, w.right + 1, w.top + 1, AColor);
  if (ABorders.contains(core::bBottom)) editUtilsFill(ACanvas, w.left, w.bottom, w.right + 1, w.bottom + 1, AColor);
  // R loses one pixel on each side that was drawn, and a side without a border keeps its edge.
  if (ABorders.contains(core::bLeft)) ++R.left;
  if (ABorders.contains(core::bTop)) ++R.top;
  if (ABorders.contains(core::bRight)) --R.right;
  if (ABorders.contains(core::bBottom)) --R.bottom;
}

void DrawComplexFrameEx(core::TcxCanvas* ACanvas, TRect& R, TColor ALeftTopColor, TColor ARightBottomColor) {
  // The bottom-left corner takes the left-top colour, the top-right corner
  // the right-bottom one.
  const int l = R.left, t = R.top, r = R.right - 1, b = R.bottom - 1;
  editUtilsFill(ACanvas, l, t, l + 1, b + 1, ALeftTopColor);
  // Stops short of the last column, which leaves the top-right corner to the other colour; the
  // bottom line below starts one pixel in for the same reason.
  editUtilsFill(ACanvas, l, t, r, t + 1, ALeftTopColor);
  editUtilsFill(ACanvas, r, t, r + 1, b + 1, ARightBottomColor);
  editUtilsFill(ACanvas, l + 1, b, r + 1, b + 1, ARightBottomColor);
  R = TRect{l + 1, t + 1, r, b};
}

void FrameRectEx(core::TcxCanvas* ACanvas, TRect& R, TColor AColor) { DrawButtonBorder(ACanvas, R, core::cxBordersAll, AColor); }

// ---- glyphs -------------------------------------------------------------------------------------

void DrawGlyph(ui::TCanvas* ACanvas, int X, int Y, ui::TBitmap* AGlyph, bool AEnabled, TColor ABackgroundColor,
               ui::TBitmap* ATempBitmap) {
  if (!AGlyph || AGlyph->Empty()) return;
  const TRect source{0, 0, AGlyph->Width(), AGlyph->Height()};
  if (AEnabled) {
    // With a temporary bitmap, the glyph is first combined with what that bitmap already holds,
    // and the result is copied to the canvas in one step.
    ui::TCanvas* target = ATempBitmap ? ATempBitmap->Canvas() : ACanvas;
    const TRect dest = ATempBitmap ? source : TRect{X, Y, X + source.right, Y + source.bottom};
    ui::TBrush* brush = target->Brush();
    const ui::TBrushStyle oldStyle = brush->Style();
    const TColor oldColor = brush->Color();
    if (ATempBitmap || ABackgroundColor == ui::clNone) {
      brush->SetStyle(ui::bsClear);
    } else {
      brush->SetColor(ABackgroundColor);
    }
    target->BrushCopy(dest, AGlyph, source, AGlyph->TransparentColor());
    // The brush belongs to the target canvas, so its earlier colour and style are put back for
    // later drawing.
    brush->SetColor(oldColor);
    brush->SetStyle(oldStyle);
    if (ATempBitmap) ACanvas->Draw(X, Y, ATempBitmap);
    return;
  }
  // A disabled glyph goes through a temporary image list, whose Draw is told that the image is not
  // enabled. The mask leaves out the glyph's transparent colour.
  ui::TCustomImageList images(nullptr);
  images.SetSize(source.right, source.bottom);
  images.AddMasked(AGlyph, AGlyph->TransparentColor());
  // Without a caller's bitmap, a background colour needs a buffer of its own: it is filled first,
  // the glyph goes on top, and the canvas receives the finished picture.
  if (!ATempBitmap && ABackgroundColor != ui::clNone) {
    ui::TBitmap bitmap;
    bitmap.SetPixelFormat(ui::pf32bit);
    bitmap.SetSize(source.right, source.bottom);
    bitmap.Canvas()->Brush()->SetColor(ABackgroundColor);
    bitmap.Canvas()->FillRect(source);
    images.Draw(bitmap.Canvas(), 0, 0, 0, false);
    ACanvas->Draw(X, Y, &bitmap);
  } else if (ATempBitmap) {
    images.Draw(ATempBitmap->Canvas(), 0, 0, 0, false);
    ACanvas->Draw(X, Y, ATempBitmap);
  } else {
    images.Draw(ACanvas, X, Y, 0, false);
  }
}

void DrawGlyph(core::TcxCanvas* ACanvas, int X, int Y, ui::TBitmap* AGlyph, bool AEnabled, TColor ABackgroundColor,
               ui::TBitmap* ATempBitmap) {
  DrawGlyph(ACanvas->Canvas(), X, Y, AGlyph, AEnabled, ABackgroundColor, ATempBitmap);
}

void DrawGlyph(core::TcxCanvas* ACanvas, ui::TCustomImageList* AImageList, int AImageIndex, const TRect& R,
               TColor ABackgroundColor, bool AEnabled, ui::TBitmap* ABackgroundBitmap) {
  // A missing list or an index outside it draws nothing, background included.
  if (!AImageList || AImageIndex < 0 || AImageIndex >= AImageList->Count()) return;
  ui::TBitmap bitmap;
  bitmap.SetPixelFormat(ui::pf32bit);
  bitmap.SetSize(R.right - R.left, R.bottom - R.top);
  // A supplied background bitmap takes precedence, and ABackgroundColor is then ignored. Otherwise
  // a real colour covers the pixels copied from the canvas.
  if (ABackgroundBitmap) {
    bitmap.Canvas()->Draw(0, 0, ABackgroundBitmap);
  } else {
    // What lies under the glyph now, so that its transparent part shows it.
    bitmap.Canvas()->CopyRect(TRect{0, 0, bitmap.Width(), bitmap.Height()}, ACanvas->Canvas(), R);
    if (ABackgroundColor != ui::clNone && ABackgroundColor != ui::clDefault) {
      bitmap.Canvas()->Brush()->SetColor(ABackgroundColor);
      bitmap.Canvas()->FillRect(TRect{0, 0, bitmap.Width(), bitmap.Height()});
    }
  }
  AImageList->Draw(bitmap.Canvas(), 0, 0, AImageIndex, AEnabled);
  ACanvas->Draw(R.left, R.top, &bitmap);
}

lookandfeel::TcxCustomLookAndFeelPainter* GetPainterClass(bool ANativeStyle, lookandfeel::TcxLookAndFeelKind AKind) {
  // The native painter is used just when visual styles are available; otherwise a native request
  // falls back to the painter for AKind.
  if (ANativeStyle && core::AreVisualStylesAvailable()) return editUtilsPainter(TcxLookAndFeelStyle::lfsNative);
  return editUtilsPainter(lookandfeel::cxLookAndFeelStyleMap[int(AKind)]);
}

void InternalPolyLine(core::TcxCanvas* ACanvas, const std::vector<TPoint>& APoints, TColor AColor,
                      bool AOrthogonalDrawing) {
  if (APoints.empty()) return;
  if (AOrthogonalDrawing) {
    for (size_t i = 0; i + 1 < APoints.size(); ++i) {
      const TPoint a = APoints[i], b = APoints[i + 1];
      // A vertical segment has no width and a horizontal one no height. The comparison adds one
      // pixel in that direction, since editUtilsFill would drop the empty rectangle.
      editUtilsFill(ACanvas, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + (a.x == b.x),
                    std::max(a.y, b.y) + (a.y == b.y), AColor);
    }
  } else {
    ACanvas->Pen()->SetColor(AColor);
    ACanvas->Polyline(APoints);
  }
  // The final point is set separately because a GDI polyline leaves out its end point and the
  // filled rectangles exclude their far edges.
  ACanvas->SetPixel(APoints.back().x, APoints.back().y, AColor);
}

// ---- button widths ----------------------------------------------------------------------------

int CalculateEditDefaultButtonWidth(core::TcxCanvas* ACanvas, TcxEditButtonViewInfo* AViewInfo) {
  const TcxEditButtonViewInfoData& data = AViewInfo->Data;
  bool native = data.NativeStyle &&
                lookandfeel::AreVisualStylesMustBeUsed(true, data.ComboBoxStyle ? core::TdxThemedObjectType::totComboBox
                                                                                 : core::TdxThemedObjectType::totButton);
  // The room for both side borders together: 4 pixels, or the left and right margins of the theme
  // when one is used.
  int borderExtent = 4;
  if (native) {
    const TRect m = data.ComboBoxStyle ? editUtilsThemeMargins(core::TdxThemedObjectType::totEdit, 1, 1)
                                       : editUtilsThemeMargins(core::TdxThemedObjectType::totButton, 1, 1);
    borderExtent = m.left + m.right;
  }
  // An explicit width wins over the content but cannot go below the borders. It returns before the
  // touch adjustment further down.
  if (AViewInfo->Width >= 1) return std::max(AViewInfo->Width, borderExtent);
  int result;
  if (data.Kind == TcxEditButtonKind::bkGlyph && AViewInfo->Glyph && !AViewInfo->Glyph->Empty()) {
    result = AViewInfo->Glyph->Width() + borderExtent;
  } else if (data.Kind == TcxEditButtonKind::bkGlyph && core::IsImageAssigned(AViewInfo->Images, AViewInfo->ImageIndex)) {
    result = AViewInfo->Images->Width() + borderExtent;
  } else {
    // With a border extent of 4, a caption 30 pixels wide needs 4 + 30 + 3 = 37. The system metric
    // is the lower limit, and it also sets the width for other kinds and for a glyph button
    // without an image.
    int text = 0;
    if (data.Kind == TcxEditButtonKind::bkText) text = borderExtent + ACanvas->TextWidth(data.VisibleCaption) + 3;
    result = std::max(text, win::GetSystemMetrics(win::SM_CYHSCROLL));
  }
  if (lookandfeel::cxIsTouchModeEnabled) lookandfeel::dxAdjustToTouchableSize(result);
  return result;
}

// ---- fills ----------------------------------------------------------------------------------------

void cxEditFillRect(core::TcxCanvas* ACanvas, const TRect& R, TColor AColor) {
  cxEditFillRect(ACanvas->Handle(), R, GetSolidBrush(AColor));
}

void cxEditFillRect(gdi::HDC ADC, const TRect& R, gdi::HBRUSH ABrush) {
  if (R.right <= R.left || R.bottom <= R.top) return;
  gdi::FillRect(ADC, &R, ABrush);
}

void InternalFillRect(core::TcxCanvas* ACanvas, const TRect& AOuter, const TRect& AInner, gdi::HBRUSH ABrush) {
  // Fills the ring between the two rectangles, with AInner expected to lie inside AOuter. An empty
  // AInner means there is no hole, and the whole of AOuter is filled.
  if (AOuter.right <= AOuter.left || AOuter.bottom <= AOuter.top || AOuter == AInner) return;
  const gdi::HDC dc = ACanvas->Handle();
  if (AInner.right <= AInner.left || AInner.bottom <= AInner.top) {
    cxEditFillRect(dc, AOuter, ABrush);
    return;
  }
  // The left and right strips take the full height, the top and bottom ones just the width between
  // them, so no pixel is filled twice. For 0, 0, 100, 20 around 2, 3, 98, 17 the strips are 2 wide
  // at the sides and 3 high above and below.
  cxEditFillRect(dc, TRect{AOuter.left, AOuter.top, AInner.left, AOuter.bottom}, ABrush);
  cxEditFillRect(dc, TRect{AInner.left, AOuter.top, AInner.right, AInner.top}, ABrush);
  cxEditFillRect(dc, TRect{AInner.right, AOuter.top, AOuter.right, AOuter.bottom}, ABrush);
  cxEditFillRect(dc, TRect{AInner.left, AInner.bottom, AInner.right, AOuter.bottom}, ABrush);
}

// Sets AOutFlag and leaves the other output bits alone, so calls can be chained on one result.
void ConvertFlag(unsigned AInFlags, unsigned& AOutFlags, unsigned AInFlag, unsigned AOutFlag) {
  if (AInFlags & AInFlag) AOutFlags |= AOutFlag;
}

// Bits without a pair here are dropped. 0x10 and 0x20 trade places, so the flags cannot be passed
// through unchanged: 0x31 becomes 0x34.
unsigned cxTextOutFlagsToDrawTextFlags(unsigned AFlags) {
  unsigned r = 0;
  ConvertFlag(AFlags, r, 1, 4);
  ConvertFlag(AFlags, r, 2, 2);
  ConvertFlag(AFlags, r, 0x10, 0x20);
  ConvertFlag(AFlags, r, 0x20, 0x10);
  ConvertFlag(AFlags, r, 0x200, 0x40);
  ConvertFlag(AFlags, r, 0x100, 0x400);
  return r;
}

// The reverse of the table above, and the two must be changed together: 0x34 gives 0x31 again.
unsigned DrawTextFlagsTocxTextOutFlags(unsigned AFlags) {
  unsigned r = 0;
  ConvertFlag(AFlags, r, 4, 1);
  ConvertFlag(AFlags, r, 2, 2);
  ConvertFlag(AFlags, r, 0x20, 0x10);
  ConvertFlag(AFlags, r, 0x10, 0x20);
  ConvertFlag(AFlags, r, 0x40, 0x200);
  ConvertFlag(AFlags, r, 0x400, 0x100);
  return r;
}

// ---- an editor's background ------------------------------------------------------------------

void DrawCustomEditBackground(core::TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, bool ACanDrawBackground) {
  // Once the background is marked as filled, there is nothing left to paint.
  if (AViewInfo->BackgroundFilled) return;
  // The first button speaks for all of them.
  const bool buttonsPartiallyTransparent =
      AViewInfo->ButtonCount() > 0 && AViewInfo->Buttons(0)->Data.BackgroundPartiallyTransparent;
  // Only the buttons' exclusion and a user's handler change the clip: a grid
  // paints hundreds of plain cells a frame, and saving a region for each of
  // them costs as much as filling it.
  const bool clips = (AViewInfo->ButtonCount() > 0 && !buttonsPartiallyTransparent) ||
                     AViewInfo->IsCustomBackground();
  if (clips) ACanvas->SaveClipRegion();
  // Restores the clip on each way out below. It repeats the condition of the save, so the two stay
  // paired.
  rtl::ScopeExit restore([&] {
    if (clips) ACanvas->RestoreClipRegion();
  });
  // Opaque buttons are cut out of the clip so that the background does not paint over them.
  // Partially transparent ones need the background beneath and stay in. Without buttons the loop
  // does nothing, so the clip is untouched when it was not saved.
  if (!buttonsPartiallyTransparent)
    for (int i = 0; i < AViewInfo->ButtonCount(); ++i) ACanvas->ExcludeClipRect(AViewInfo->Buttons(i)->Bounds);
  // A true result means that the background has been drawn elsewhere, and the standard painting is
  // skipped.
  if (AViewInfo->DrawBackground(ACanvas)) return;
  const TColor color = AViewInfo->BackgroundColor();
  if (AViewInfo->NativeStyle) {
    AViewInfo->DrawNativeStyleEditBackground(ACanvas, ACanDrawBackground, color);
    return;
  }
  const lookandfeel::TcxContainerBorderStyle borderStyle =
      lookandfeel::TcxContainerBorderStyle(int(AViewInfo->EditBorderStyle));
  lookandfeel::TcxCustomLookAndFeelPainter* painter = AViewInfo->Painter;
  const int bw = painter ? painter->GetContainerBorderWidth(borderStyle) : lookandfeel::GetContainerBorderWidth(borderStyle);
  // BorderRect is the area inside the border, so it is widened by the border width to get the
  // outer frame. With a width of 2 and right and bottom edges present, 2, 2, 98, 18 becomes 0, 0,
  // 100, 20.
  TRect r = AViewInfo->BorderRect;
  r.left -= bw;
  r.top -= bw;
  if (AViewInfo->Edges.contains(core::bRight)) r.right += bw;
  if (AViewInfo->Edges.contains(core::bBottom)) r.bottom += bw;
  if (AViewInfo->Shadow) lookandfeel::DrawContainerShadow(ACanvas, r);
  if (borderStyle != lookandfeel::TcxContainerBorderStyle::cbsNone && painter)
    painter->DrawContainerBorder(ACanvas, r, borderStyle, bw, AViewInfo->BorderColor, AViewInfo->Edges);
  const gdi::HBRUSH brush = GetSolidBrush(color);
  const bool transparent = AViewInfo->IsTransparent();
  bool filled = false;
  // An in-place editor fills its full Bounds. If the background may not be drawn but the content
  // is offset, just the ring around BorderRect is filled. A standalone editor fills BorderRect
  // alone.
  if (AViewInfo->IsInplace) {
    if (!transparent) {
      if (ACanDrawBackground) {
        cxEditFillRect(ACanvas->Handle(), AViewInfo->Bounds, brush);
        filled = true;
      } else if (AViewInfo->HasContentOffsets) {
        InternalFillRect(ACanvas, AViewInfo->Bounds, AViewInfo->BorderRect, brush);
        filled = true;
      }
    }
  } else if (ACanDrawBackground && !transparent) {
    cxEditFillRect(ACanvas->Handle(), AViewInfo->BorderRect, brush);
    filled = true;
  }
  // Partially transparent buttons were left in the clip and rely on a background beneath them, so
  // their areas are filled here if no fill above was made.
  if (!filled && buttonsPartiallyTransparent && !transparent)
    for (int i = 0; i < AViewInfo->ButtonCount(); ++i)
      cxEditFillRect(ACanvas->Handle(), AViewInfo->Buttons(i)->Bounds, brush);
}

int GetEditButtonsContentVerticalOffset(core::TcxCanvas* ACanvas, TcxEditButtonStyle AButtonsStyle,
                                        bool ANativeStyle) {
  if (ANativeStyle) {
    const TRect m = editUtilsThemeMargins(core::TdxThemedObjectType::totEdit, 1, 1);
    return m.top + m.bottom;
  }
  // One entry for each button style, indexed by its ordinal. A new style needs an entry here, or
  // the lookup would read past the end.
  static constexpr int offsets[] = {0, 4, 2, 2, 2, 2, 2};
  return offsets[int(AButtonsStyle)];
}

int GetNativeInnerTextEditContentHeightCorrection(TcxCustomEditProperties* AProperties, bool AIsInplace) {
  // AProperties is read just for an in-place editor, where one button or more makes the correction
  // 1.
  return AIsInplace && AProperties->Buttons()->Count() > 0 ? 1 : 0;
}

TColor GetEditBorderHighlightColor(bool AIsOffice11Style) {
  return lookandfeel::GetContainerBorderColor(true, AIsOffice11Style);
}

TColor GetEditButtonHighlightColor(bool APressed, bool AIsOffice11Style) {
  lookandfeel::TcxCustomLookAndFeelPainter* painter =
      editUtilsPainter(AIsOffice11Style ? TcxLookAndFeelStyle::lfsOffice11 : TcxLookAndFeelStyle::lfsUltraFlat);
  // Without a registered painter, the system highlight colour stands in.
  if (!painter) return ui::clHighlight;
  return painter->ButtonColor(APressed ? lookandfeel::TcxButtonState::cxbsPressed : lookandfeel::TcxButtonState::cxbsHot);
}

bool IsShadowDrawingNeeded(TcxCustomEditViewData* AViewData) {
  return AViewData->Style()->GetShadow() && !AViewData->IsNativeStyle(AViewData->Style()->LookAndFeel());
}

lookandfeel::TcxLookAndFeelKind GetEditPopupWindowControlsLookAndFeelKind(bool AIsInplace,
                                                                          lookandfeel::TcxLookAndFeelKind AStyleKind,
                                                                          TcxCustomEditProperties* AProperties,
                                                                          TcxEditButtonStyle AFirstButtonStyle) {
  using K = lookandfeel::TcxLookAndFeelKind;
  // In place, the popup's controls follow the look of the surrounding style. Otherwise the first
  // button's style decides, and an editor without properties or buttons gets the standard look.
  if (AIsInplace) return AStyleKind;
  if (!AProperties || AProperties->Buttons()->Count() == 0) return K::lfStandard;
  switch (AFirstButtonStyle) {
    case TcxEditButtonStyle::btsFlat:
    case TcxEditButtonStyle::btsSimple:
    case TcxEditButtonStyle::btsHotFlat: return K::lfFlat;
    case TcxEditButtonStyle::btsUltraFlat: return K::lfUltraFlat;
    case TcxEditButtonStyle::btsOffice11: return K::lfOffice11;
    default: return K::lfStandard;
  }
}

// ---- small routines ---------------------------------------------------------------------------

ui::TShiftState ButtonToShift(ui::TMouseButton AButton) {
  // A button outside these three gives an empty set.
  switch (AButton) {
    case ui::TMouseButton::mbLeft: return {ui::ssLeft};
    case ui::TMouseButton::mbRight: return {ui::ssRight};
    case ui::TMouseButton::mbMiddle: return {ui::ssMiddle};
    default: return {};
  }
}

ui::TShiftState cxButtonToShift(lookandfeel::TcxMouseButton AButton) {
  switch (AButton) {
    case lookandfeel::TcxMouseButton::cxmbLeft: return {ui::ssLeft};
    case lookandfeel::TcxMouseButton::cxmbRight: return {ui::ssRight};
    case lookandfeel::TcxMouseButton::cxmbMiddle: return {ui::ssMiddle};
    default: return {};
  }
}

void CheckSize(TSize& ASize, const TSize& AMinSize) {
  ASize.cx = std::max(ASize.cx, AMinSize.cx);
  ASize.cy = std::max(ASize.cy, AMinSize.cy);
}

bool InternalVarEqualsExact(const Variant& V1, const Variant& V2) {
  // The types must match before the values are compared, so an integer 1 and a double 1.0 are
  // different here.
  return rtl::VarType(V1) == rtl::VarType(V2) && data::VarEqualsExact(V1, V2);
}

bool EmulateStandardControlDrawing() { return false; }

rtl::TComponent* GetOwnerComponent(rtl::TPersistent* APersistent) {
  // Owners form a short chain; the bound guards against a loop.
  for (int depth = 0; APersistent && depth < 64; ++depth) {
    // The class chain answers without a cross-cast through the interfaces.
    if (APersistent->InheritsFrom(rtl::TComponent::classInfo())) return static_cast<rtl::TComponent*>(APersistent);
    APersistent = APersistent->GetOwner();
  }
  return nullptr;
}

// The zero character counts as a space, while the vertical tab (11) and the no-break space (160)
// do not.
bool IsSpaceChar(rtl::Char C) { return C == 0 || C == 9 || C == 10 || C == 12 || C == 13 || C == 32; }

void UniteRegions(gdi::HRGN ADestRegion, gdi::HRGN ASrcRegion) {
  // The destination is also the first source, so the union replaces its contents and its handle
  // stays the same. The source region is unchanged and remains the caller's.
  gdi::CombineRgn(ADestRegion, ADestRegion, ASrcRegion, gdi::RGN_OR);
}

// ---- TcxSolidBrushCache ---------------------------------------------------------------------------

TcxSolidBrushCache::TcxSolidBrushCache(int AMaxDepth) : FMaxDepth(std::max(1, AMaxDepth)) {
  FListener = std::make_unique<lookandfeel::TcxSystemPaletteChangedNotifier>();
  FListener->SetOnSystemPaletteChanged(
      lookandfeel::TcxSystemPaletteChangedEvent::bind<&TcxSolidBrushCache::SystemPaletteChanged>(this));
}

TcxSolidBrushCache::~TcxSolidBrushCache() {
  // The listener goes first, so a palette change cannot reach a cache that is being taken apart.
  FListener.reset();
  Clear();
}

void TcxSolidBrushCache::Clear() {
  // The GDI handles are released before the list that holds them is emptied. The three lists are
  // parallel and must be cleared together.
  for (gdi::HBRUSH b : FBrushes) gdi::DeleteObject(b);
  FBrushes.clear();
  FBrushColors.clear();
  FCounts.clear();
}

gdi::HBRUSH TcxSolidBrushCache::GetBrush(TColor AColor) {
  // System brushes belong to Windows and must not be deleted, so they are returned without
  // entering the cache. Colour 0xFF000005 asks for index 5.
  if (editUtilsIsSystemColor(AColor))
    return gdi::GetSysColorBrush(static_cast<int>(static_cast<std::uint32_t>(AColor) - kEditUtilsSystemColorFirst));
  const auto key = static_cast<std::int32_t>(AColor);
  auto less = [](TColor a, std::int32_t b) { return static_cast<std::int32_t>(a) < b; };
  // FBrushColors is sorted by signed value, and FBrushes and FCounts follow the same order. The
  // position found is either the hit or the place to insert the new colour.
  auto it = std::lower_bound(FBrushColors.begin(), FBrushColors.end(), key, less);
  size_t pos = static_cast<size_t>(it - FBrushColors.begin());
  if (it != FBrushColors.end() && static_cast<std::int32_t>(*it) == key) {
    // Counts hits after the first request, so a brush requested once has a count of 0 and is among
    // the first to be replaced.
    ++FCounts[pos];
    return FBrushes[pos];
  }
  if (static_cast<int>(FBrushColors.size()) >= FMaxDepth) {
    // The first of the least used goes; an unused one ends the search.
    size_t victim = 0;
    for (size_t i = 0; i < FCounts.size(); ++i) {
      if (FCounts[i] < FCounts[victim]) victim = i;
      if (FCounts[victim] == 0) break;
    }
    gdi::DeleteObject(FBrushes[victim]);
    FBrushes.erase(FBrushes.begin() + victim);
    FBrushColors.erase(FBrushColors.begin() + victim);
    FCounts.erase(FCounts.begin() + victim);
    // Erasing an entry before the insertion point moves that point down by one. With 10, 20, 30 in
    // a full cache and 25 requested, pos is 2; if 10 goes, pos becomes 1 and the order is 20, 25,
    // 30.
    if (victim < pos) --pos;
  }
  const gdi::HBRUSH brush = gdi::CreateSolidBrush(ui::ColorToRGB(AColor));
  // The three insertions use the same position to keep the lists parallel.
  FBrushColors.insert(FBrushColors.begin() + pos, AColor);
  FBrushes.insert(FBrushes.begin() + pos, brush);
  FCounts.insert(FCounts.begin() + pos, 0);
  return brush;
}

TcxSolidBrushCache* cxEditBrushCache() { return editUtilsBrushCache().get(); }

// The caller must not delete the brush. It should be used before the next request, because a new
// colour in a full cache can replace it and delete its handle.
gdi::HBRUSH GetSolidBrush(TColor AColor) {
  auto& cache = editUtilsBrushCache();
  // Painting before the unit starts (a test, a tool) still gets a cache.
  if (!cache) cache = std::make_unique<TcxSolidBrushCache>(128);
  return cache->GetBrush(AColor);
}

void cxEditUtilsUnitStart() {
  auto& cache = editUtilsBrushCache();
  if (!cache) cache = std::make_unique<TcxSolidBrushCache>(128);
}

// Destroying the cache deletes its brushes, so handles obtained earlier are no longer valid. A
// later GetSolidBrush would start a new cache.
void cxEditUtilsUnitStop() { editUtilsBrushCache().reset(); }

namespace {

// A measured height, keyed by the font's description and not by the font object.
struct EditUtilsLineHeight {
  gdi::LOGFONTW font;
  int height;
};

}  // namespace

int cxEditFontLineHeight(ui::TFont* AFont) {
  // Few fonts are in use at once; the list starts over when it fills.
  static auto* known = new std::vector<EditUtilsLineHeight>();
  // Comparing descriptions lets separate font objects with the same settings share a measurement,
  // and a font whose settings change is measured anew.
  const gdi::LOGFONTW font = AFont->LogFont();
  for (const EditUtilsLineHeight& k : *known)
    if (gdi::SameLogFont(k.font, font)) return k.height;
  const int height = core::cxTextHeight(AFont);
  // At 32 entries the list is emptied before the new one is added, so the linear search above
  // stays short.
  if (known->size() >= 32) known->clear();
  known->push_back(EditUtilsLineHeight{font, height});
  return height;
}

}  // namespace editors
