/*
 * Does the colour arithmetic, gradient fills and alpha blending for painters, working on GDI
 * device contexts. Colours arrive as TColor, are resolved to plain channels, computed in int or
 * floating point and brought back to bytes at the end. The two bitmap forms of cxAlphaBlend pass
 * their canvas handles to the device-context form, which either calls the platform's blend
 * directly or goes through ComplexBlend on memory copies. One module-wide switch decides between
 * platform and software roads for both FillGradientRect and the blends, and a second variable
 * remembers the road of the latest blend.
 */
#include "lib/core/cxGraphicsColors.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "lib/core/cxSmoothResize.h"
#include "lib/core/dxCore.h"
#include "lib/core/dxDIBHelpers.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/region.h"
#include "platform/gdi/objects.h"
#include "platform/rtl/mathutil.h"
#include "platform/win/paint.h"

namespace core {

namespace {

// Read at the time of each call by FillGradientRect, cxAlphaBlend and ComplexBlend, so a change
// affects the next drawing. FillTubeGradientRect does not consult it, since it fills its bands
// itself in either case.
bool gSystemBlendingAvailable = true;
// Describes the road chosen by the latest call, not whether drawing succeeded. A call with an
// empty rectangle sets it back to None.
TcxAlphaBlendPath gLastPath = TcxAlphaBlendPath::None;

// Channels are held as int so that differences can go negative and sums can pass 255 before
// MakeColor clamps them.
struct Rgb {
  int r, g, b;
};

// A system colour holds an index, not channels, so it must go through ColorToRGB before the bytes
// are taken apart.
Rgb Resolve(TColor color) {
  const gdi::COLORREF c = ui::ColorToRGB(color);
  return Rgb{gdi::GetRValue(c), gdi::GetGValue(c), gdi::GetBValue(c)};
}

int ClampByte(int v) { return std::clamp(v, 0, 255); }

// The clamp comes before the cast to BYTE, which would otherwise wrap: a channel of 260 becomes
// 255 here, not 4, and -5 becomes 0, not 251.
TColor MakeColor(int r, int g, int b) {
  return TColor(gdi::RGB(gdi::BYTE(ClampByte(r)), gdi::BYTE(ClampByte(g)), gdi::BYTE(ClampByte(b))));
}

// Rounds first and clamps second; converting a float outside the range of the byte would be
// undefined. In the default rounding mode halves go to the even number, so 2.5 gives 2.
std::uint8_t RoundByte(float v) { return std::uint8_t(std::clamp(std::nearbyint(v), 0.0f, 255.0f)); }

int RectWidth(const TRect& r) { return r.right - r.left; }
int RectHeight(const TRect& r) { return r.bottom - r.top; }
// An inverted rectangle counts as empty too, because its width or height is negative.
bool IsEmptyColorRect(const TRect& r) { return RectWidth(r) <= 0 || RectHeight(r) <= 0; }

// FillRect leaves out the right and bottom edges, so neighbouring bands can share a boundary
// coordinate without overlapping. The brush belongs to this call and must be deleted, as the
// gradients come through here once per band.
void FillSolid(gdi::HDC dc, const TRect& r, gdi::COLORREF color) {
  gdi::HBRUSH brush = gdi::CreateSolidBrush(color);
  gdi::FillRect(dc, &r, brush);
  gdi::DeleteObject(brush);
}

// The band of a gradient between `from` and `to` along its direction.
TRect Band(const TRect& r, int from, int to, bool horizontal) {
  // `from` and `to` are coordinates of the device context, not offsets into the rectangle.
  return horizontal ? TRect{from, r.top, to, r.bottom} : TRect{r.left, from, r.right, to};
}

// Splits the length into n bands of one colour. For a length of 1000, n is 256: the first band
// ends at offset 4 (1000/256 rounded), the last at exactly 1000. The first band has exactly the
// first colour and, when there is more than one, the last has exactly the second.
void SoftwareGradient(gdi::HDC dc, const TRect& r, const Rgb& c1, const Rgb& c2, bool horizontal) {
  const int start = horizontal ? r.left : r.top;
  const int length = horizontal ? RectWidth(r) : RectHeight(r);
  if (length <= 0) return;
  // At most 256 bands however long the rectangle is.
  const int n = std::min(length, 256);
  int bandStart = start;
  for (int i = 0; i < n; ++i) {
    // The end is computed from the whole length and not by adding a rounded band width, so
    // rounding errors do not pile up towards the far edge.
    const int bandEnd = start + rtl::MulDiv(i + 1, length, n);
    // A single band would divide by n - 1 = 0, so it takes the first colour.
    auto channel = [&](int a, int b) { return n == 1 ? a : a + rtl::MulDiv(i, b - a, n - 1); };
    if (bandEnd > bandStart)
      FillSolid(dc, Band(r, bandStart, bandEnd, horizontal),
                gdi::RGB(gdi::BYTE(channel(c1.r, c2.r)), gdi::BYTE(channel(c1.g, c2.g)),
                         gdi::BYTE(channel(c1.b, c2.b))));
    // Starting where the previous band ended leaves no gap between bands.
    bandStart = bandEnd;
    if (bandEnd >= start + length) break;
  }
}

// GradientFill takes 16-bit channels, so each byte moves to the high half: 255 becomes 0xFF00. The
// two vertices are opposite corners, and the mesh names them by their index in v.
void SystemGradient(gdi::HDC dc, const TRect& r, const Rgb& c1, const Rgb& c2, bool horizontal) {
  gdi::TRIVERTEX v[2];
  v[0] = gdi::TRIVERTEX{r.left, r.top, gdi::COLOR16(c1.r << 8), gdi::COLOR16(c1.g << 8),
                        gdi::COLOR16(c1.b << 8), 0};
  v[1] = gdi::TRIVERTEX{r.right, r.bottom, gdi::COLOR16(c2.r << 8), gdi::COLOR16(c2.g << 8),
                        gdi::COLOR16(c2.b << 8), 0};
  gdi::GRADIENT_RECT mesh{0, 1};
  gdi::GradientFill(dc, v, 2, &mesh, 1, horizontal ? gdi::GRADIENT_FILL_RECT_H : gdi::GRADIENT_FILL_RECT_V);
}

// A 32-bit bitmap of the given size, all pixels transparent black.
std::unique_ptr<ui::TBitmap> NewBitmap32(int width, int height) {
  auto bitmap = std::make_unique<ui::TBitmap>();
  bitmap->SetPixelFormat(ui::pf32bit);
  bitmap->SetSize(width, height);
  const TRect all{0, 0, width, height};
  // GDI writes the black brush as four zero bytes in a 32-bit bitmap, so this clears the alpha
  // along with the colour.
  gdi::FillRect(bitmap->Canvas()->Handle(), &all, static_cast<gdi::HBRUSH>(gdi::GetStockObject(gdi::BLACK_BRUSH)));
  return bitmap;
}

// Pairs pixels by their index in the two arrays, so both bitmaps must have the same width and
// height; ComplexBlend passes two of the destination's size. The smaller count bounds the loop,
// which protects the arrays but would not line up rows of different widths.
void SoftwareBlend(ui::TBitmap* source, ui::TBitmap* dest, std::uint8_t constantAlpha) {
  TRGBColors src, dst;
  GetBitmapBits(source, src, false);
  GetBitmapBits(dest, dst, false);
  const std::size_t n = std::min(src.size(), dst.size());
  for (std::size_t i = 0; i < n; ++i) cxBlendFunction(src[i], dst[i], constantAlpha);
  SetBitmapBits(dest, dst, false);
}

// Copies both areas into memory, brings the source to the destination's size, blends the two there
// and writes the result back in one blit. The caller must have ruled out empty rectangles, as
// cxAlphaBlend does.
void ComplexBlend(gdi::HDC destDC, gdi::HDC srcDC, const TRect& destRect, const TRect& srcRect,
                  bool smooth, std::uint8_t constantAlpha) {
  const int dw = RectWidth(destRect), dh = RectHeight(destRect);
  const int sw = RectWidth(srcRect), sh = RectHeight(srcRect);
  auto sourceCopy = NewBitmap32(sw, sh);
  gdi::BitBlt(sourceCopy->Canvas()->Handle(), 0, 0, sw, sh, srcDC, srcRect.left, srcRect.top, gdi::SRCCOPY);
  // The vector-graphics road of a 64-bit system does not exist here
  // (IsWin64Bit is false), so the blend runs on memory bitmaps.
  auto destCopy = NewBitmap32(dw, dh);
  // Blending reads the old destination pixels, so they have to be fetched before anything is
  // combined.
  gdi::BitBlt(destCopy->Canvas()->Handle(), 0, 0, dw, dh, destDC, destRect.left, destRect.top, gdi::SRCCOPY);
  auto resized = NewBitmap32(dw, dh);
  if (smooth) {
    cxSmoothResizeBitmap(sourceCopy.get(), resized.get(), true);
  } else {
    // Also serves equal sizes, where it amounts to a plain copy.
    gdi::StretchBlt(resized->Canvas()->Handle(), 0, 0, dw, dh, sourceCopy->Canvas()->Handle(), 0, 0, sw, sh,
                    gdi::SRCCOPY);
  }
  // Stays false both when the switch hides the platform call and when AlphaBlend reports failure
  // by returning 0; either way the software blend does the work.
  bool blended = false;
  if (gSystemBlendingAvailable) {
    const gdi::BLENDFUNCTION blend{gdi::AC_SRC_OVER, 0, constantAlpha, gdi::AC_SRC_ALPHA};
    blended = gdi::AlphaBlend(destCopy->Canvas()->Handle(), 0, 0, dw, dh, resized->Canvas()->Handle(), 0, 0,
                              dw, dh, blend) != 0;
  }
  if (!blended) SoftwareBlend(resized.get(), destCopy.get(), constantAlpha);
  // A plain copy is right here, because destCopy already holds the old destination mixed with the
  // source.
  gdi::BitBlt(destDC, destRect.left, destRect.top, dw, dh, destCopy->Canvas()->Handle(), 0, 0, gdi::SRCCOPY);
}

}  // namespace

// ---- colour helpers -----------------------------------------------------------------

bool cxColorIsEqual(const TRGBQuad& a, const TRGBQuad& b) { return dxRGBQuadToUInt(a) == dxRGBQuadToUInt(b); }

void cxExchangeColors(TColor& color1, TColor& color2) { std::swap(color1, color2); }

// The XOR touches the three colour bytes alone, leaving the top byte as it was. Red, 0x0000FF,
// becomes 0xFFFF00, which is cyan in blue-green-red order.
TColor dxInvertColor(TColor color) { return TColor(ui::ColorToRGB(color) ^ 0xFFFFFF); }

TColor dxGetNearestColor(TColor color) {
  // A null window gives the device context of the screen, which has to be released after use. The
  // result is a resolved colour, so a system colour passed in no longer follows the system
  // settings.
  gdi::HDC dc = win::GetDC(nullptr);
  const TColor result = TColor(gdi::GetNearestColor(dc, ui::ColorToRGB(color)));
  win::ReleaseDC(nullptr, dc);
  return result;
}

// Fractions are cut off: 50 percent of 255 gives 127. Percentages above 100 brighten instead, up
// to the clamp: 150 percent of 200 is 300 and ends as 255.
TColor dxGetDarkerColor(TColor color, std::uint8_t percent) {
  const Rgb c = Resolve(color);
  auto scale = [&](int v) { return int(std::trunc(percent * v / 100.0)); };
  return MakeColor(scale(c.r), scale(c.g), scale(c.b));
}

TColor dxGetMiddleRGB(TColor color1, TColor color2, int percent) {
  const Rgb a = Resolve(color1), b = Resolve(color2);
  auto mix = [&](int c1, int c2) {
    // The two shares are rounded separately and can add up to one too many: at 50 percent, 255 and
    // 255 give 128 + 128 = 256, hence the limit.
    return std::min(rtl::MulDiv(c2, 100 - percent, 100) + rtl::MulDiv(c1, percent, 100), 255);
  };
  return dxGetNearestColor(MakeColor(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)));
}

// Moves saturation and value part of the way to their limits. Positive percentages take saturation
// towards 0 and value towards 1, so 100 gives white; negative ones take saturation towards 1 and
// value towards 0, so -100 gives black. The hue is kept.
TColor dxGetColorTint(TColor color, int tintPercent) {
  TdxHSV hsv = dxColorToHSV(color);
  const double p = std::abs(tintPercent);
  if (tintPercent < 0) {
    // A grey has saturation 0 and a hue of 0 that means nothing. Without this test, darkening
    // would give it saturation and turn it reddish.
    if (hsv.S != 0) hsv.S = hsv.S + (1 - hsv.S) * p / 100;
    hsv.V = hsv.V - p * hsv.V / 100;
  } else {
    if (hsv.S != 0) hsv.S = hsv.S - hsv.S * p / 100;
    hsv.V = hsv.V + (1 - hsv.V) * p / 100;
  }
  // Percentages beyond 100 in either direction overshoot: a tint of 150 would take the saturation
  // below 0 and the value above 1.
  hsv.S = std::clamp(hsv.S, 0.0, 1.0);
  hsv.V = std::clamp(hsv.V, 0.0, 1.0);
  return dxHSVToColor(hsv);
}

TColor GetLightColor(int btnFaceColorPart, int highlightColorPart, int windowColorPart) {
  const gdi::COLORREF faceRgb = ui::ColorToRGB(ui::clBtnFace);
  const gdi::COLORREF highlightRgb = ui::ColorToRGB(ui::clHighlight);
  // With a pure black or pure white button face the mix is skipped and the highlight colour is
  // returned as it is, unless that is black.
  if ((faceRgb == 0 || faceRgb == 0xFFFFFF) && highlightRgb != 0) return TColor(highlightRgb);
  const Rgb face = Resolve(ui::clBtnFace), hl = Resolve(ui::clHighlight), win = Resolve(ui::clWindow);
  // The weights may be negative and need not add up to 100. With weights -2, 30 and 72, a face
  // channel of 240, highlight 0 and window 255 give -5 + 0 + 184 = 179.
  auto mix = [&](int f, int h, int w) {
    return rtl::MulDiv(f, btnFaceColorPart, 100) + rtl::MulDiv(h, highlightColorPart, 100) +
           rtl::MulDiv(w, windowColorPart, 100);
  };
  return MakeColor(mix(face.r, hl.r, win.r), mix(face.g, hl.g, win.g), mix(face.b, hl.b, win.b));
}

TColor GetLightSelColor() { return dxGetNearestColor(GetLightColor(-2, 30, 72)); }
TColor GetLightDownedSelColor() { return dxGetNearestColor(GetLightColor(14, 44, 40)); }

// Judged by the button face colour alone, so an ordinary scheme with a black button face is
// reported as well.
bool IsHighContrastBlack() { return gdi::GetSysColor(gdi::COLOR_BTNFACE) == 0; }
bool IsHighContrast2() {
  return IsHighContrastBlack() && gdi::GetSysColor(gdi::COLOR_BTNTEXT) != 0xFFFFFF;
}

// ---- hue, saturation, value ---------------------------------------------------------------

TdxHSV TdxColorSpaceConverter::ColorToHSV(TColor color) {
  TdxHSV hsv;
  // These two values stand for no colour in particular, so they come back as zeros, the same
  // result as for black.
  if (color == ui::clNone || color == ui::clDefault) return hsv;
  const Rgb c = Resolve(color);
  const int mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
  hsv.V = mx / 255.0;
  // Value 0 means that mx is 0, and the division must not happen.
  hsv.S = hsv.V != 0 ? 1 - double(mn) / mx : 0;
  // For greys the channels are equal and the hue stays 0; the test also keeps d from being 0
  // below.
  if (mx != mn) {
    const double d = mx - mn;
    if (c.r == mx)
      hsv.H = (c.g - c.b) * 60 / d;
    else if (c.g == mx)
      hsv.H = (c.b - c.r) * 60 / d + 120;
    else
      hsv.H = (c.r - c.g) * 60 / d + 240;
    // Colours between magenta and red come out negative. For red 255, green 0, blue 128 the hue is
    // -128 * 60 / 255, about -30.1, and becomes about 329.9.
    if (hsv.H < 0) hsv.H += 360;
  }
  return hsv;
}

// Expects a hue from 0 to below 360, the range ColorToHSV returns. The hue picks one of six
// sectors of 60 degrees, and f is the position within it. For H 329.9, S 1, V 1: v is 255, p 0, k
// 5, f about 0.498 and q 128, which restores red 255, green 0, blue 128.
TColor TdxColorSpaceConverter::HSVToColor(const TdxHSV& hsv) {
  const int v = static_cast<std::uint8_t>(rtl::Round(hsv.V * 255));
  const int p = int(rtl::Round(v * (1 - hsv.S)));
  const int k = int(rtl::Trunc(hsv.H / 60)) % 6;
  const double f = hsv.H / 60 - k;
  const int q = int(rtl::Round(v * (1 - hsv.S * f)));
  const int t = int(rtl::Round(v * (1 - hsv.S * (1 - f))));
  // In each sector v is the strongest channel and p the weakest; the third is t in the even
  // sectors, where it rises with the hue, and q in the odd ones, where it falls.
  int r = 0, g = 0, b = 0;
  switch (k) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
  }
  const TRGBQuad quad{std::uint8_t(b), std::uint8_t(g), std::uint8_t(r), 0};
  return dxRGBQuadToColor(quad);
}

// ---- rectangles and gradients -----------------------------------------------------------------

void FillRectByColor(gdi::HDC dc, const TRect& r, TColor color) {
  if (color == ui::clNone) return;
  FillSolid(dc, r, ui::ColorToRGB(color));
}

void FrameRectByColor(gdi::HDC dc, const TRect& r, TColor color) {
  if (color == ui::clNone) return;
  gdi::HBRUSH brush = gdi::CreateSolidBrush(ui::ColorToRGB(color));
  // The frame is drawn one unit thick along the inside of the rectangle, leaving the interior
  // untouched.
  gdi::FrameRect(dc, &r, brush);
  gdi::DeleteObject(brush);
}

void FillGradientRect(gdi::HDC dc, const TRect& r, TColor color1, TColor color2, bool horizontal) {
  const Rgb c1 = Resolve(color1), c2 = Resolve(color2);
  // Compared after resolving, so a system colour matches a literal colour of the same value and
  // takes the cheaper solid fill.
  if (ui::ColorToRGB(color1) == ui::ColorToRGB(color2)) {
    FillRectByColor(dc, r, color1);
  } else if (gSystemBlendingAvailable) {
    SystemGradient(dc, r, c1, c2, horizontal);
  } else {
    SoftwareGradient(dc, r, c1, c2, horizontal);
  }
}

// Computes a colour per pixel row or column from two linear pieces. With length 100, channel
// values 200 and 100 and 100 percent, half is 50, dc 50, h 100, m 150 and s 200: offset 0 gives
// 200, offset 49 gives 151, offset 50 gives 150 and offset 99 gives 100.
void FillTubeGradientRect(gdi::HDC dc, const TRect& r, TColor color1, TColor color2, int gradientPercent,
                          bool horizontal) {
  if (ui::ColorToRGB(color1) == ui::ColorToRGB(color2)) {
    FillSolid(dc, r, ui::ColorToRGB(color1));
    return;
  }
  const Rgb c1 = Resolve(color1), c2 = Resolve(color2);
  // A rectangle may span the whole int range: its length and the band
  // offsets are taken wider than int, rounded as MulDiv.
  const auto mulDiv = [](long long a, long long b, long long c) -> long long {
    if (c == 0) return -1;
    const long long product = a * b;
    long long q = product / c;
    const long long rest = product % c;
    // Integer division cuts towards zero, so a remainder of half the divisor or more moves the
    // quotient one step away from zero: -7 / 2 goes from -3 to -4.
    if (std::llabs(rest) * 2 >= std::llabs(c)) q += ((product < 0) != (c < 0)) ? -1 : 1;
    return q;
  };
  const int start = horizontal ? r.left : r.top;
  const long long length = horizontal ? 0LL + r.right - r.left : 0LL + r.bottom - r.top;
  const long long half = length / 2;
  // Per channel: the first piece falls by h over the first half, the second
  // runs from s to the second colour. A length of 1 divides by a zero half;
  // MulDiv answers -1 then, as the platform's does, and nothing breaks.
  struct Piece {
    // c1 and c2 are the end values, dc the drop from c1 to the middle, h that drop stretched over
    // the full length, m the middle value, and s the second piece extended back to offset 0.
    long long c1, c2, dc, h, m, s;
  };
  auto piece = [&](int a, int b) {
    Piece pc{a, b, 0, 0, 0, 0};
    // Dividing by 200 makes 100 percent half the difference between the colours.
    pc.dc = mulDiv(a - b, gradientPercent, 200);
    pc.h = mulDiv(pc.dc, length, half);
    pc.m = a - pc.dc;
    // s may lie outside a byte. With values 200 and 100 at 0 percent it is 300, but it is a
    // starting point for offsets past the middle: offset 51 of length 100 gives 300 - 103 = 197.
    pc.s = b + mulDiv(a - pc.dc - b, length, half);
    return pc;
  };
  const Piece pr = piece(c1.r, c2.r), pg = piece(c1.g, c2.g), pb = piece(c1.b, c2.b);
  auto channel = [&](const Piece& pc, long long i) {
    if (i < half) return pc.c1 + mulDiv(i, -pc.h, length - 1);
    // The middle has its own value. For a length of 1 the sole offset is 0, equal to half, so the
    // divisions by length - 1 are not reached.
    if (i == half) return pc.m;
    return pc.s + mulDiv(i, pc.c2 - pc.s, length - 1);
  };
  // One band a pixel: only those the clipping lets through are filled.
  long long first = 0, last = length;
  gdi::RECT clip{};
  // The clip box is turned into offsets from the start of the rectangle. With start 0, length
  // 10000 and a clip from 300 to 340, 40 bands are filled. If the box can't be had, the whole
  // length is drawn.
  if (gdi::GetClipBox(dc, &clip) != gdi::ERROR) {
    first = std::max(first, (horizontal ? 0LL + clip.left : 0LL + clip.top) - start);
    last = std::min(last, (horizontal ? 0LL + clip.right : 0LL + clip.bottom) - start);
  }
  // The colour depends on the offset in the full rectangle, so a partial repaint matches what was
  // painted before. An empty or inverted rectangle has length 0 or less and is not entered.
  for (long long i = first; i < last; ++i) {
    const int at = int(start + i);
    const TRect band = Band(r, at, at + 1, horizontal);
    FillSolid(dc, band,
              gdi::RGB(gdi::BYTE(channel(pr, i)), gdi::BYTE(channel(pg, i)), gdi::BYTE(channel(pb, i))));
  }
}

// ---- alpha blending --------------------------------------------------------------------------------

void cxBlendFunction(const TRGBQuad& source, TRGBQuad& dest, std::uint8_t sourceConstantAlpha) {
  // k scales the source, a is its resulting alpha and e the share of the destination that shows
  // through. The colour is not multiplied by its own alpha again. Source red 128 with alpha 128
  // and constant 255, over red 100 with alpha 255: e is about 0.498, so red is 128 + 49.8, rounded
  // to 178, and alpha is 255.
  const float k = sourceConstantAlpha / 255.0f;
  const float a = k * source.rgbReserved;
  const float e = 1.0f - a / 255.0f;
  dest.rgbRed = RoundByte(k * source.rgbRed + e * dest.rgbRed);
  dest.rgbGreen = RoundByte(k * source.rgbGreen + e * dest.rgbGreen);
  dest.rgbBlue = RoundByte(k * source.rgbBlue + e * dest.rgbBlue);
  dest.rgbReserved = RoundByte(a + e * dest.rgbReserved);
}

void cxAlphaBlend(gdi::HDC destDC, gdi::HDC srcDC, const TRect& destRect, const TRect& srcRect,
                  bool smoothImage, std::uint8_t constantAlpha) {
  // Reset before the early return, so that a blend of nothing does not report the road of an
  // earlier one.
  gLastPath = TcxAlphaBlendPath::None;
  if (IsEmptyColorRect(destRect) || IsEmptyColorRect(srcRect)) return;
  // Smoothing matters only when the size changes; dropping it for equal sizes keeps such blends on
  // the direct road.
  const bool smooth = smoothImage && (RectWidth(destRect) != RectWidth(srcRect) ||
                                      RectHeight(destRect) != RectHeight(srcRect));
  if (!IsWin64Bit && !IsWin9X && gSystemBlendingAvailable && !smooth) {
    gLastPath = TcxAlphaBlendPath::System;
    const gdi::BLENDFUNCTION blend{gdi::AC_SRC_OVER, 0, constantAlpha, gdi::AC_SRC_ALPHA};
    // AlphaBlend scales by itself when the rectangles differ in size, so unsmoothed stretching
    // needs no memory copies. AC_SRC_ALPHA expects colours already multiplied by their alpha, as
    // cxBlendFunction does.
    gdi::AlphaBlend(destDC, destRect.left, destRect.top, RectWidth(destRect), RectHeight(destRect), srcDC,
                    srcRect.left, srcRect.top, RectWidth(srcRect), RectHeight(srcRect), blend);
    return;
  }
  gLastPath = TcxAlphaBlendPath::Complex;
  ComplexBlend(destDC, srcDC, destRect, srcRect, smooth, constantAlpha);
}

void cxAlphaBlend(gdi::HDC destDC, ui::TBitmap* source, const TRect& destRect, const TRect& srcRect,
                  bool smoothImage, std::uint8_t constantAlpha) {
  cxAlphaBlend(destDC, source->Canvas()->Handle(), destRect, srcRect, smoothImage, constantAlpha);
}

void cxAlphaBlend(ui::TBitmap* dest, ui::TBitmap* source, const TRect& destRect, const TRect& srcRect,
                  bool smoothImage, std::uint8_t constantAlpha) {
  cxAlphaBlend(dest->Canvas()->Handle(), source->Canvas()->Handle(), destRect, srcRect, smoothImage,
               constantAlpha);
}

// The destination rectangle gives the size for both sides, so nothing is scaled; the source needs
// just its top left corner.
void cxBitBlt(gdi::HDC destDC, gdi::HDC srcDC, const TRect& destRect, const TPoint& srcTopLeft,
              gdi::DWORD rop) {
  gdi::BitBlt(destDC, destRect.left, destRect.top, RectWidth(destRect), RectHeight(destRect), srcDC,
              srcTopLeft.x, srcTopLeft.y, rop);
}

// The setting lasts until the next call, for the whole module, so code that turns it off for a
// while has to turn it back on.
void cxSetSystemBlendingAvailable(bool available) { gSystemBlendingAvailable = available; }
bool CanApplySystemAlphaBlending() { return gSystemBlendingAvailable; }
TcxAlphaBlendPath cxLastAlphaBlendPath() { return gLastPath; }

// ---- named colours -------------------------------------------------------------------------------------

namespace {
// Swaps the outer bytes and keeps green in place: 0xFF8C00 becomes 0x008CFF.
constexpr TColor Web(std::uint32_t rgb) {
  // Written as the web writes them (0xRRGGBB); stored as TColor (0x00BBGGRR).
  return TColor(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}
// The top byte 0xFF marks the rest as a system colour index; index 15 gives 0xFF00000F. Such
// entries are resolved when used, so they follow the current system colours.
constexpr TColor Sys(int index) { return TColor(0xFF000000u | std::uint32_t(index)); }
}  // namespace

// Names are in lower case, so an exact comparison needs lower-case input. A binary search over the
// table would not work: the alphabet restarts at the system colours and the repeated name breaks
// the order. Some values occur under two names, such as aqua and cyan, so a search by colour may
// have more than one answer. When adding entries, raise cxColorsByNameCount to match: too many do
// not compile, and too few leave entries with a null name.
const TcxColorInfo cxColorsByName[cxColorsByNameCount] = {
    {u"aliceblue", Web(0xF0F8FF)}, {u"antiquewhite", Web(0xFAEBD7)}, {u"aqua", Web(0x00FFFF)},
    {u"aquamarine", Web(0x7FFFD4)}, {u"azure", Web(0xF0FFFF)}, {u"beige", Web(0xF5F5DC)},
    {u"bisque", Web(0xFFE4C4)}, {u"black", Web(0x000000)}, {u"blanchedalmond", Web(0xFFEBCD)},
    {u"blue", Web(0x0000FF)}, {u"blueviolet", Web(0x8A2BE2)}, {u"brown", Web(0xA52A2A)},
    {u"burlywood", Web(0xDEB887)}, {u"cadetblue", Web(0x5F9EA0)}, {u"chartreuse", Web(0x7FFF00)},
    {u"chocolate", Web(0xD2691E)}, {u"coral", Web(0xFF7F50)}, {u"cornflowerblue", Web(0x6495ED)},
    {u"cornsilk", Web(0xFFF8DC)}, {u"crimson", Web(0xDC143C)}, {u"cyan", Web(0x00FFFF)},
    {u"darkblue", Web(0x00008B)}, {u"darkcyan", Web(0x008B8B)}, {u"darkgoldenrod", Web(0xB8860B)},
    {u"darkgray", Web(0xA9A9A9)}, {u"darkgreen", Web(0x006400)}, {u"darkkhaki", Web(0xBDB76B)},
    {u"darkmagenta", Web(0x8B008B)}, {u"darkolivegreen", Web(0x556B2F)}, {u"darkorange", Web(0xFF8C00)},
    {u"darkorchid", Web(0x9932CC)}, {u"darkred", Web(0x8B0000)}, {u"darksalmon", Web(0xE9967A)},
    {u"darkseagreen", Web(0x8FBC8F)}, {u"darkslateblue", Web(0x483D8B)}, {u"darkslategray", Web(0x2F4F4F)},
    {u"darkturquoise", Web(0x00CED1)}, {u"darkviolet", Web(0x9400D3)}, {u"deeppink", Web(0xFF1493)},
    {u"deepskyblue", Web(0x00BFFF)}, {u"dimgray", Web(0x696969)}, {u"dodgerblue", Web(0x1E90FF)},
    {u"firebrick", Web(0xB22222)}, {u"floralwhite", Web(0xFFFAF0)}, {u"forestgreen", Web(0x228B22)},
    {u"fuchsia", Web(0xFF00FF)}, {u"gainsboro", Web(0xDCDCDC)}, {u"ghostwhite", Web(0xF8F8FF)},
    {u"gold", Web(0xFFD700)}, {u"goldenrod", Web(0xDAA520)}, {u"gray", Web(0x808080)},
    {u"green", Web(0x008000)}, {u"greenyellow", Web(0xADFF2F)}, {u"honeydew", Web(0xF0FFF0)},
    {u"hotpink", Web(0xFF69B4)}, {u"indianred", Web(0xCD5C5C)}, {u"indigo", Web(0x4B0082)},
    {u"ivory", Web(0xFFFFF0)}, {u"khaki", Web(0xF0E68C)}, {u"lavender", Web(0xE6E6FA)},
    {u"lavenderblush", Web(0xFFF0F5)}, {u"lawngreen", Web(0x7CFC00)}, {u"lemonchiffon", Web(0xFFFACD)},
    {u"lightblue", Web(0xADD8E6)}, {u"lightcoral", Web(0xF08080)}, {u"lightcyan", Web(0xE0FFFF)},
    {u"lightgoldenrodyellow", Web(0xFAFAD2)}, {u"lightgreen", Web(0x90EE90)}, {u"lightgrey", Web(0xD3D3D3)},
    {u"lightpink", Web(0xFFB6C1)}, {u"lightsalmon", Web(0xFFA07A)}, {u"lightseagreen", Web(0x20B2AA)},
    {u"lightskyblue", Web(0x87CEFA)}, {u"lightslategray", Web(0x778899)}, {u"lightsteelblue", Web(0xB0C4DE)},
    {u"lightyellow", Web(0xFFFFE0)}, {u"lime", Web(0x00FF00)}, {u"limegreen", Web(0x32CD32)},
    {u"linen", Web(0xFAF0E6)}, {u"magenta", Web(0xFF00FF)}, {u"maroon", Web(0x800000)},
    {u"mediumaquamarine", Web(0x66CDAA)}, {u"mediumblue", Web(0x0000CD)}, {u"mediumorchid", Web(0xBA55D3)},
    // The table has always listed this name twice, around "mediumseagreen".
    {u"mediumpurple", Web(0x9370DB)}, {u"mediumseagreen", Web(0x3CB371)}, {u"mediumpurple", Web(0x9370DB)},
    {u"mediumslateblue", Web(0x7B68EE)}, {u"mediumspringgreen", Web(0x00FA9A)},
    {u"mediumturquoise", Web(0x48D1CC)}, {u"mediumvioletred", Web(0xC71585)}, {u"midnightblue", Web(0x191970)},
    {u"mintcream", Web(0xF5FFFA)}, {u"mistyrose", Web(0xFFE4E1)}, {u"moccasin", Web(0xFFE4B5)},
    {u"navajowhite", Web(0xFFDEAD)}, {u"navy", Web(0x000080)}, {u"oldlace", Web(0xFDF5E6)},
    {u"olive", Web(0x808000)}, {u"olivedrab", Web(0x6B8E23)}, {u"orange", Web(0xFFA500)},
    {u"orangered", Web(0xFF4500)}, {u"orchid", Web(0xDA70D6)}, {u"palegoldenrod", Web(0xEEE8AA)},
    {u"palegreen", Web(0x98FB98)}, {u"paleturquoise", Web(0xAFEEEE)}, {u"palevioletred", Web(0xDB7093)},
    {u"papayawhip", Web(0xFFEFD5)}, {u"peachpuff", Web(0xFFDAB9)}, {u"peru", Web(0xCD853F)},
    {u"pink", Web(0xFFC0CB)}, {u"plum", Web(0xDDA0DD)}, {u"powderblue", Web(0xB0E0E6)},
    {u"purple", Web(0x800080)}, {u"red", Web(0xFF0000)}, {u"rosybrown", Web(0xBC8F8F)},
    {u"royalblue", Web(0x4169E1)}, {u"saddlebrown", Web(0x8B4513)}, {u"salmon", Web(0xFA8072)},
    {u"sandybrown", Web(0xF4A460)}, {u"seagreen", Web(0x2E8B57)}, {u"seashell", Web(0xFFF5EE)},
    {u"sienna", Web(0xA0522D)}, {u"silver", Web(0xC0C0C0)}, {u"skyblue", Web(0x87CEEB)},
    {u"slateblue", Web(0x6A5ACD)}, {u"slategray", Web(0x708090)}, {u"snow", Web(0xFFFAFA)},
    {u"springgreen", Web(0x00FF7F)}, {u"steelblue", Web(0x4682B4)}, {u"tan", Web(0xD2B48C)},
    {u"teal", Web(0x008080)}, {u"thistle", Web(0xD8BFD8)}, {u"tomato", Web(0xFF6347)},
    {u"turquoise", Web(0x40E0D0)}, {u"violet", Web(0xEE82EE)}, {u"wheat", Web(0xF5DEB3)},
    {u"white", Web(0xFFFFFF)}, {u"whitesmoke", Web(0xF5F5F5)}, {u"yellow", Web(0xFFFF00)},
    {u"yellowgreen", Web(0x9ACD32)},
    {u"activeborder", Sys(10)}, {u"activecaption", Sys(2)}, {u"appworkspace", Sys(12)},
    {u"background", Sys(1)}, {u"buttonface", Sys(15)}, {u"buttonhighlight", Sys(20)},
    {u"buttonshadow", Sys(16)}, {u"buttontext", Sys(18)}, {u"captiontext", Sys(9)},
    {u"graytext", Sys(17)}, {u"highlight", Sys(13)}, {u"highlighttext", Sys(14)},
    {u"inactiveborder", Sys(11)}, {u"inactivecaption", Sys(3)}, {u"inactivecaptiontext", Sys(19)},
    {u"infobackground", Sys(24)}, {u"infotext", Sys(23)}, {u"menu", Sys(4)},
    {u"menutext", Sys(7)}, {u"scrollbar", Sys(0)}, {u"threeddarkshadow", Sys(21)},
    {u"threedface", Sys(15)}, {u"threedhighlight", Sys(14)}, {u"threedlightshadow", Sys(22)},
    {u"threedshadow", Sys(16)}, {u"window", Sys(5)}, {u"windowframe", Sys(6)},
    {u"windowtext", Sys(8)},
};

}  // namespace core
