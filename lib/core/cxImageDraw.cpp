/*
 * Draws glyphs and image-list pictures by composing them in memory and copying the finished block
 * to the target. The canvas overloads work out a rectangle with cxGetImageRect and end in the
 * device-context overload, except that graphics other than bitmaps go to the canvas's own
 * StretchDraw. The device-context overload puts the background into a shared work bitmap, lets the
 * hook or the built-in path add the picture, and copies the result out. The built-in path runs
 * cxPrepareBitmapForDrawing first, since the drawing modes work on its image and mask.
 */
#include "lib/core/cxImageDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "lib/core/cxGraphicsBitmaps.h"
#include "lib/core/cxGraphicsColors.h"
#include "lib/core/cxImageList.h"
#include "lib/core/dxDIBHelpers.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/rtl/mathutil.h"
#include "platform/rtl/scoped.h"
#include "platform/win/constants.h"
#include "platform/win/input.h"
#include "platform/win/system.h"

namespace core {

// While this is set, canBlendStraight declines as well, so a plain alpha glyph still reaches the
// hook.
TcxDrawImageProc CustomDrawImageProc = nullptr;

namespace {

int imageDrawWidth(const TRect& r) { return r.right - r.left; }
int imageDrawHeight(const TRect& r) { return r.bottom - r.top; }
TRect imageDrawOffsetRect(const TRect& r, int dx, int dy) { return TRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }
// Rounds towards minus infinity, where plain division rounds towards zero: -3 gives -2, not -1. An
// image larger than its rectangle is thereby centred by the same rule as a smaller one.
std::int64_t floorHalf(std::int64_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

// The list's mask with its non-black (transparent) pixels made opaque, so
// that filtering with it clears every byte of those pixels.
void fetchListMask(ui::TCustomImageList* AImages, int AImageIndex, TcxAlphaBitmap& AMask) {
  ui::TBitmap mask;
  TcxImageList::GetImageInfo(AImages, AImageIndex, nullptr, &mask);
  AMask.CopyBitmap(&mask);
  TRGBColors colors;
  AMask.GetBitmapColors(colors);
  for (TRGBQuad& q : colors)
    if (q.rgbBlue || q.rgbGreen || q.rgbRed) q.rgbReserved = 255;
  AMask.SetBitmapColors(colors);
}

// A glyph with alpha drawn normally over the context's own background: its
// prepared image is the glyph itself (only transparent black is masked),
// so blending it straight in gives the same pixels without the work bitmaps.
bool canBlendStraight(const TRect& AGlyphRect, const TRect& ABackgroundRect, ui::TBitmap* AGlyph,
                      TcxImageDrawMode ADrawMode, gdi::HBRUSH ABrush) {
  if (ADrawMode != idmNormal || ABrush || CustomDrawImageProc || !IsGlyphAssigned(AGlyph)) return false;
  if (AGlyph->PixelFormat() != ui::pf32bit) return false;
  // The work bitmap cuts off whatever lies outside the background rectangle. A straight blend
  // would paint there, so a glyph that sticks out takes the long way.
  if (AGlyphRect.left < ABackgroundRect.left || AGlyphRect.top < ABackgroundRect.top ||
      AGlyphRect.right > ABackgroundRect.right || AGlyphRect.bottom > ABackgroundRect.bottom)
    return false;
  return dxIsAlphaUsed(AGlyph);
}

}  // namespace

// Needs an assigned glyph or a list that is not null, because the size is read from one or the
// other without a check; cxDrawImage makes sure of it. The bitmaps handed back are shared, so the
// caller must not free them.
void cxPrepareBitmapForDrawing(ui::TBitmap* AGlyph, ui::TCustomImageList* AImages, int AImageIndex,
                               bool AUseLeftBottomPixelAsTransparent, TColor ATransparentColor,
                               TcxAlphaBitmap*& AImageBitmap, TcxAlphaBitmap*& AMaskBitmap, bool& AIsAlphaUsed) {
  const bool glyph = IsGlyphAssigned(AGlyph);
  const int w = glyph ? AGlyph->Width() : AImages->Width();
  const int h = glyph ? AGlyph->Height() : AImages->Height();
  AImageBitmap = GetImageBitmap(w, h);
  AMaskBitmap = GetMaskBitmap(w, h);
  bool alphaPossible = false;
  if (glyph) {
    AImageBitmap->CopyBitmap(AGlyph);
    alphaPossible = AGlyph->PixelFormat() == ui::pf32bit;
  } else {
    // Fetched through a plain bitmap: the list decides its format.
    ui::TBitmap image;
    TcxImageList::GetImageInfo(AImages, AImageIndex, &image, nullptr);
    AImageBitmap->CopyBitmap(&image);
    alphaPossible = AImages->ColorDepth() == ui::TColorDepth::cd32Bit;
  }
  // Having 32 bits is not enough: when the alpha channel goes unused, the picture is made opaque
  // and the colour and list masks decide what shows.
  AIsAlphaUsed = alphaPossible && AImageBitmap->IsAlphaUsed();
  if (!AIsAlphaUsed) AImageBitmap->MakeOpaque();

  // The mask starts as a copy of the picture taken before the filtering below, since the
  // transparent colours are looked up among the original pixels.
  AMaskBitmap->CopyBitmap(AImageBitmap);
  // A picture with real alpha skips the colour rules: its alpha already says what is transparent,
  // and a pixel that happens to match the transparent colour stays.
  if (!AIsAlphaUsed) {
    if (!glyph) {
      TcxAlphaBitmap listMask(w, h);
      fetchListMask(AImages, AImageIndex, listMask);
      AMaskBitmap->Filter(&listMask);
    }
    if (ATransparentColor != ui::clNone) AMaskBitmap->AddTransparentColor(ATransparentColor);
    if (AUseLeftBottomPixelAsTransparent && glyph) AMaskBitmap->AddTransparentColor(AGlyph->TransparentColor());
  }
  AMaskBitmap->TransformBitmap(TcxBitmapTransformationMode::btmMakeMask);
  AImageBitmap->Filter(AMaskBitmap);
}

void cxDrawImage(gdi::HDC ADC, const TRect& AGlyphRect, const TRect& ABackgroundRect, ui::TBitmap* AGlyph,
                 ui::TCustomImageList* AImages, int AImageIndex, TcxImageDrawMode ADrawMode, bool ASmoothImage,
                 gdi::HBRUSH ABrush, TColor ATransparentColor, bool AUseLeftBottomPixelAsTransparent) {
  if (!IsGlyphAssigned(AGlyph) && !IsImageAssigned(AImages, AImageIndex)) return;
  const int bw = imageDrawWidth(ABackgroundRect), bh = imageDrawHeight(ABackgroundRect);
  if (bw <= 0 || bh <= 0) return;
  if (canBlendStraight(AGlyphRect, ABackgroundRect, AGlyph, ADrawMode, ABrush)) {
    cxAlphaBlend(ADC, AGlyph, AGlyphRect, TRect{0, 0, AGlyph->Width(), AGlyph->Height()}, ASmoothImage, 255);
    return;
  }
  TcxAlphaBitmap* drawBitmap = GetDrawBitmap(bw, bh);
  const gdi::HDC drawDC = drawBitmap->Canvas()->Handle();
  if (ABrush) {
    const TRect all{0, 0, bw, bh};
    gdi::FillRect(drawDC, &all, ABrush);
  } else {
    gdi::BitBlt(drawDC, 0, 0, bw, bh, ADC, ABackgroundRect.left, ABackgroundRect.top, gdi::SRCCOPY);
  }
  // Moves the glyph into the work bitmap's coordinates: with the background starting at 100 and
  // the glyph at 110, it lands at 10.
  TRect glyphRect = imageDrawOffsetRect(AGlyphRect, -ABackgroundRect.left, -ABackgroundRect.top);
  // The hook finds the background already in place. If it answers false, the built-in path draws
  // on the same bitmap, so a hook that declines should leave the bitmap as it was.
  const bool custom = CustomDrawImageProc && CustomDrawImageProc(drawBitmap->cxCanvas(), AImages, AImageIndex,
                                                                 ADrawMode, glyphRect, AGlyph);
  if (!custom) {
    TcxAlphaBitmap* image = nullptr;
    TcxAlphaBitmap* mask = nullptr;
    bool alphaUsed = false;
    cxPrepareBitmapForDrawing(AGlyph, AImages, AImageIndex, AUseLeftBottomPixelAsTransparent, ATransparentColor,
                              image, mask, alphaUsed);
    std::uint8_t constantAlpha = 255;
    using M = TcxBitmapTransformationMode;
    switch (ADrawMode) {
      case idmDisabled:
        // With alpha, the disabled look is a transformation plus a constant alpha at the blend.
        // Without alpha, it is built from the picture and a highlight drawn from its mask.
        if (alphaUsed) {
          image->TransformBitmap(M::btmDisable);
          constantAlpha = DisableMap.SrcConstantAlpha;
        } else {
          image->TransformBitmap(M::btmDirty);
          image->DrawShadow(mask, 1, ui::clBtnHighlight);
        }
        break;
      case idmFaded:
        image->TransformBitmap(M::btmFade);
        constantAlpha = FadeMap.SrcConstantAlpha;
        break;
      case idmGrayScale: image->TransformBitmap(M::btmGrayScale); break;
      case idmDingy: image->TransformBitmap(M::btmDingy); break;
      case idmShadowed:
        image->DrawShadow(mask, 2, ui::clBtnShadow, true);
        // The rectangle gains 2 pixels each way and moves back by 1, so the shadowed picture stays
        // centred on the old place: 10 to 26 becomes 9 to 27.
        glyphRect = imageDrawOffsetRect(TRect{glyphRect.left, glyphRect.top, glyphRect.right + 2, glyphRect.bottom + 2}, -1, -1);
        break;
      case idmNormal: break;
    }
    image->AlphaBlend(drawBitmap, glyphRect, ASmoothImage, constantAlpha);
  }
  cxDrawBitmap(ADC, drawBitmap, ABackgroundRect, TPoint{0, 0}, gdi::SRCCOPY);
}

void cxDrawImage(TcxCanvas* ACanvas, const TRect& ARect, ui::TBitmap* AGlyph, ui::TCustomImageList* AImages,
                 int AImageIndex, TcxImageFitMode AFitMode, TcxImageDrawMode ADrawMode,
                 bool AUseLeftBottomPixelAsTransparent) {
  const TSize size = dxGetImageSize(AGlyph, AImages, AImageIndex);
  if (size.cx == 0 && size.cy == 0) return;
  const TRect r = cxGetImageRect(ARect, size, AFitMode);
  // The image rectangle serves as the background as well, so the blend uses what the canvas shows
  // there and nothing outside it is rewritten.
  cxDrawImage(ACanvas->Handle(), r, r, AGlyph, AImages, AImageIndex, ADrawMode, false, nullptr, ui::clNone,
              AUseLeftBottomPixelAsTransparent);
}

void cxDrawImage(TcxCanvas* ACanvas, const TRect& ARect, ui::TBitmap* AGlyph, ui::TCustomImageList* AImages,
                 int AImageIndex, bool AEnabled) {
  cxDrawImage(ACanvas, ARect, AGlyph, AImages, AImageIndex, ifmNormal, AEnabled ? idmNormal : idmDisabled, true);
}

void cxDrawImage(TcxCanvas* ACanvas, const TRect& ARect, ui::TGraphic* AImage, TcxImageFitMode AFitMode) {
  if (!AImage || AImage->Empty()) return;
  if (auto* bitmap = dynamic_cast<ui::TBitmap*>(AImage)) {
    cxDrawImage(ACanvas, ARect, bitmap, nullptr, -1, AFitMode, idmNormal, bitmap->Transparent());
    return;
  }
  ACanvas->StretchDraw(cxGetImageRect(ARect, TSize{AImage->Width(), AImage->Height()}, AFitMode), AImage);
}

// For an image of 40 by 40 in a rectangle from 0,0 to 100,50, kx is 2.5 and ky 1.25. A
// proportional stretch takes the smaller, giving 50 by 50 at 25,0. Filling takes the larger,
// giving 100 by 100 at 0,-25, so the result can reach outside the rectangle. Fitting leaves the 40
// by 40 alone, at 30,5, because neither factor is below 1.
TRect cxGetImageRect(const TRect& ADrawRect, const TSize& AImageSize, TcxImageFitMode AFitMode, bool ACentre,
                     int AScale) {
  if (AImageSize.cx <= 0 || AImageSize.cy <= 0) return ADrawRect;
  // Sides and corners are worked out in 64 bits: a rectangle may be wider
  // than an int reaches, and an image of extreme aspect ratio filling a huge
  // one has a side no int holds. The corners are saturated at the end; a
  // side a fit keeps within the rectangle never needs it.
  const std::int64_t dw = std::int64_t(ADrawRect.right) - ADrawRect.left;
  const std::int64_t dh = std::int64_t(ADrawRect.bottom) - ADrawRect.top;
  const double kx = double(dw) / AImageSize.cx, ky = double(dh) / AImageSize.cy;
  // Far past any int yet far from what 64 bits hold, so the sums below cannot overflow.
  constexpr double kSideLimit = double(std::int64_t(1) << 40);
  // Truncates, so a side of 33.9 becomes 33 and does not outgrow the rectangle. The clamp has to
  // precede the cast, as converting a double beyond 64 bits is undefined.
  const auto side = [&](double v) { return std::int64_t(std::trunc(std::clamp(v, -kSideLimit, kSideLimit))); };
  struct Size64 {
    std::int64_t cx, cy;
  };
  // Scaled by k: the side that k came from is the draw rectangle's own.
  const auto scaled = [&](double k) {
    // The exact comparison works because min and max hand back one of the two factors unchanged.
    // Taking dw or dh directly spares that side a rounding loss, such as 99.99 cut to 99.
    if (k == kx) return Size64{dw, side(AImageSize.cy * k)};
    return Size64{side(AImageSize.cx * k), dh};
  };
  Size64 size{AImageSize.cx, AImageSize.cy};
  switch (AFitMode) {
    case ifmStretch: size = Size64{dw, dh}; break;
    case ifmProportionalStretch: size = scaled(std::min(kx, ky)); break;
    case ifmFit:
      if (kx < 1 || ky < 1) size = scaled(std::min(kx, ky));
      break;
    case ifmFill: size = scaled(std::max(kx, ky)); break;
    case ifmNormal:
      // AScale is a percentage and counts in this mode alone: 16 at 150 becomes 24.
      size = Size64{rtl::MulDiv(AImageSize.cx, AScale, 100), rtl::MulDiv(AImageSize.cy, AScale, 100)};
      break;
  }
  std::int64_t left = ADrawRect.left, top = ADrawRect.top;
  if (ACentre) {
    left += floorHalf(dw - size.cx);
    top += floorHalf(dh - size.cy);
  }
  const auto saturated = [](std::int64_t v) {
    return int(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  };
  return TRect{saturated(left), saturated(top), saturated(left + size.cx), saturated(top + size.cy)};
}

void cxDrawBitmap(gdi::HDC ADestDC, ui::TBitmap* ASrcBitmap, const TRect& ADestRect, const TPoint& ASrcPoint,
                  gdi::DWORD AMode) {
  // Every context here has 32 bits per pixel and no palette: a block transfer.
  gdi::BitBlt(ADestDC, ADestRect.left, ADestRect.top, imageDrawWidth(ADestRect), imageDrawHeight(ADestRect),
              ASrcBitmap->Canvas()->Handle(), ASrcPoint.x, ASrcPoint.y, AMode);
}

void cxDrawHatch(gdi::HDC ADC, const TRect& ARect, TColor AColor1, TColor AColor2, std::uint8_t AStep,
                 std::uint8_t AAlpha1, std::uint8_t AAlpha2) {
  const int w = imageDrawWidth(ARect), h = imageDrawHeight(ARect);
  if (w <= 0 || h <= 0) return;
  TcxAlphaBitmap bitmap(w, h);
  const gdi::HDC dc = bitmap.Canvas()->Handle();
  gdi::BitBlt(dc, 0, 0, w, h, ADC, ARect.left, ARect.top, gdi::SRCCOPY);
  bitmap.DrawHatch(AColor1, AColor2, AStep, AAlpha1, AAlpha2);
  gdi::BitBlt(ADC, ARect.left, ARect.top, w, h, bitmap.Canvas()->Handle(), 0, 0, gdi::SRCCOPY);
}

void cxDrawHatchRect(TcxCanvas* ACanvas, const TRect& ARect, TColor AColor) {
  if (imageDrawWidth(ARect) <= 0 || imageDrawHeight(ARect) <= 0) return;
  ACanvas->SaveState();
  ACanvas->SaveClipRegion();
  ACanvas->IntersectClipRect(ARect);
  ACanvas->FillRect(ARect, AColor);
  ACanvas->Pen()->SetColor(dxGetDarkerColor(AColor, 75));
  // Each line runs at 45 degrees from the top edge to the right edge, 3 pixels after the last. For
  // 30 by 30 at the origin, 45 lines are drawn while the 20th already reaches the bottom-left
  // corner; clipping removes the surplus.
  const int lines = rtl::MulDiv(std::max<int>(ARect.right, ARect.bottom), 3, 2);
  for (int i = 1; i <= lines; ++i)
    ACanvas->Polyline({TPoint{ARect.right - 3 * i, ARect.top}, TPoint{ARect.right, ARect.top + 3 * i}});
  ACanvas->FrameRect(ARect, dxGetDarkerColor(AColor, 50));
  ACanvas->RestoreClipRegion();
  ACanvas->RestoreState();
  // Excluded after the clip region is restored, otherwise the restore would undo it. It also keeps
  // the shadow off the filled rectangle: the shadow is a full rectangle moved by 1,1 and shows
  // only as a strip at the right and bottom.
  ACanvas->ExcludeClipRect(ARect);
  const TRect shadow = imageDrawOffsetRect(ARect, 1, 1);
  ACanvas->FillRect(shadow, ui::clBtnShadow);
  ACanvas->ExcludeClipRect(shadow);
}

void cxDrawDesignRect(TcxCanvas* ACanvas, const TRect& ARect, bool ASelected) {
  static constexpr TColor kColors[2] = {TColor(0x00A0FFA0), TColor(0x009090FF)};
  cxDrawHatchRect(ACanvas, ARect, kColors[ASelected ? 1 : 0]);
}

namespace {

// The row (from the top) of the lowest byte in rows [first, first + rows)
// that is not `clear`, or -1.
int lowestRowWith(const std::vector<std::uint8_t>& bits, int widthBytes, int first, int rows, std::uint8_t clear) {
  // Searches upwards, so the first hit is the lowest. The answer counts from first: with first at
  // 32, a hit in row 50 gives 18.
  for (int y = first + rows - 1; y >= first; --y)
    for (int x = 0; x < widthBytes; ++x)
      if (bits[std::size_t(y) * std::size_t(widthBytes) + std::size_t(x)] != clear) return y - first;
  return -1;
}

}  // namespace

TSize cxGetCursorSize() {
  TSize size{win::GetSystemMetrics(win::SM_CXCURSOR), win::GetSystemMetrics(win::SM_CYCURSOR)};
  win::ICONINFO info{};
  if (!win::GetIconInfo(win::GetCursor(), &info)) return size;
  // GetIconInfo hands over copies of both bitmaps, which the caller must delete; the guard does so
  // on each way out below.
  rtl::ScopeExit release([&] {
    if (info.hbmMask) gdi::DeleteObject(info.hbmMask);
    if (info.hbmColor) gdi::DeleteObject(info.hbmColor);
  });
  gdi::BITMAP mask{};
  if (!info.hbmMask || gdi::GetObjectW(info.hbmMask, sizeof(mask), &mask) != int(sizeof(mask)) ||
      mask.bmBitsPixel != 1 || mask.bmWidthBytes <= 0 || mask.bmHeight <= 0)
    return size;
  std::vector<std::uint8_t> bits(std::size_t(mask.bmWidthBytes) * std::size_t(mask.bmHeight));
  if (gdi::GetBitmapBits(info.hbmMask, gdi::LONG(bits.size()), bits.data()) <= 0) return size;
  // Without a colour bitmap the mask holds the AND half above the XOR half.
  const bool bothHalves = !info.hbmColor;
  const int rows = bothHalves ? mask.bmHeight / 2 : mask.bmHeight;
  // A set AND bit keeps the screen pixel, so a byte of 0xFF is eight transparent pixels.
  int lowest = lowestRowWith(bits, mask.bmWidthBytes, 0, rows, 0xFF);
  // A cursor that only inverts the screen, as text beams often do, has nothing but ones in the AND
  // half; its shape is in the XOR half, where zero means no effect.
  if (lowest < 0 && bothHalves) lowest = lowestRowWith(bits, mask.bmWidthBytes, rows, rows, 0x00);
  size.cx = mask.bmWidth;
  // Rows are counted from 0, hence the 1: lowest row 20 with the hot spot in row 5 gives 16.
  size.cy = lowest + 1 - int(info.yHotspot);
  return size;
}

void cxResetFont(ui::TFont* AFont) {
  ui::TFont defaults;
  AFont->Assign(&defaults);
}

bool IsXPManifestEnabled() { return false; }

}  // namespace core
