// Image drawing and control printing: fitting into rectangles, transparency from the bottom-left
// pixel, a transparent colour, alpha and list masks, every draw mode (with
// golden pictures), brush backgrounds, the take-over hook, hatching, the
// design rectangle; controls painted into a canvas with their children, a
// skip list and the guard against painting a background from within itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>

#include "lib/core/cxGraphicsBitmaps.h"
#include "lib/core/cxGraphicsColors.h"
#include "lib/core/cxImageDraw.h"
#include "lib/core/cxImageList.h"
#include "lib/core/cxPaintTo.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/forms.h"
#include "platform/win/headless.h"
#include "platform/win/constants.h"
#include "platform/win/system.h"
#include "tests/support/golden.h"

using namespace core;

namespace {

// A COLORREF keeps red in its low byte, so kRed is 0x000000FF, while an image pixel keeps blue
// there. Bgra and ColorIn convert between the two; comparing a raw pixel with one of these
// constants would swap red and blue.
constexpr gdi::COLORREF kWhite = gdi::RGB(255, 255, 255);
constexpr gdi::COLORREF kMagenta = gdi::RGB(255, 0, 255);
constexpr gdi::COLORREF kBlue = gdi::RGB(0, 0, 255);
constexpr gdi::COLORREF kRed = gdi::RGB(255, 0, 0);
constexpr gdi::COLORREF kYellow = gdi::RGB(255, 255, 0);

// Packs a colour as 0xAARRGGBB. Alpha defaults to 0, which suits the glyph without alpha: kYellow
// becomes 0x00FFFF00.
std::uint32_t Bgra(gdi::COLORREF c, std::uint8_t a = 0) {
  return (std::uint32_t(a) << 24) | (std::uint32_t(gdi::GetRValue(c)) << 16) |
         (std::uint32_t(gdi::GetGValue(c)) << 8) | gdi::GetBValue(c);
}

// A 16 x 16 glyph without alpha: magenta background (its bottom-left
// pixel), a blue square with a red diagonal and a yellow dot.
std::unique_ptr<ui::TBitmap> MakeGlyph() {
  // Row 0 is the top row, so the bottom-left pixel that the transparency rule looks at is (0, 15),
  // which stays magenta.
  gdi::ImageBGRA img(16, 16, Bgra(kMagenta));
  // The square covers 3 to 12 both ways, 100 pixels: 10 red ones on the diagonal and 90 blue ones.
  // The pixel counts expected in the tests below rest on these numbers.
  for (int y = 3; y < 13; ++y)
    for (int x = 3; x < 13; ++x) img.at(x, y) = Bgra(x == y ? kRed : kBlue);
  img.at(14, 1) = Bgra(kYellow);
  auto bmp = std::make_unique<ui::TBitmap>();
  bmp->SetPixelFormat(ui::pf24bit);
  // The false tells the bitmap that the image carries no alpha; its zero alpha bytes would
  // otherwise mean fully transparent.
  bmp->AssignImage(img, false);
  return bmp;
}

// A 16 x 16 glyph with alpha (premultiplied): an opaque green disc edge
// fading out, transparent corners.
std::unique_ptr<ui::TBitmap> MakeAlphaGlyph() {
  gdi::ImageBGRA img(16, 16, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // Squared distance from the centre in half pixels. The centre lies at 7.5, so doubling the
      // coordinates keeps the sum whole: (5, 5) gives 25 + 25 = 50 and is opaque, (3, 3) gives 81
      // + 81 = 162 and is half transparent, (0, 0) gives 450 and is clear.
      const int d2 = (2 * x - 15) * (2 * x - 15) + (2 * y - 15) * (2 * y - 15);
      const int a = d2 < 120 ? 255 : d2 < 225 ? 128 : 0;
      // Green is scaled by alpha, as premultiplied pixels need: 160 at alpha 255, and 128 * 160 /
      // 255 = 80 at alpha 128.
      img.at(x, y) = (std::uint32_t(a) << 24) | (std::uint32_t(a * 160 / 255) << 8);
    }
  auto bmp = std::make_unique<ui::TBitmap>();
  bmp->SetPixelFormat(ui::pf32bit);
  bmp->AssignImage(img, true);
  return bmp;
}

// Drops the alpha byte, so two pixels compare equal when their red, green and blue do, whatever
// the draw left in alpha.
gdi::COLORREF ColorIn(const gdi::ImageBGRA& img, int x, int y) {
  const std::uint32_t p = img.at(x, y);
  return gdi::RGB(std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p));
}

// A filled 32-bit bitmap to draw on. Tests draw through dc() or canvas() and then check the result
// through Color, Count or Image, which read the bitmap itself.
class Target {
 public:
  Target(int w, int h, gdi::COLORREF fill = kWhite) : bitmap_(w, h), canvas_(bitmap_.Canvas()) {
    bitmap_.SetPixelFormat(ui::pf32bit);
    bitmap_.Canvas()->Brush()->SetColor(ui::TColor(fill));
    bitmap_.Canvas()->FillRect(TRect{0, 0, w, h});
  }
  gdi::HDC dc() { return canvas_.Handle(); }
  TcxCanvas* canvas() { return &canvas_; }
  // Read from the pixels, not through the context (whose clipping may hide them).
  gdi::COLORREF Color(int x, int y) { return ColorIn(Image(), x, y); }
  // Returns a copy by value, so a picture taken before a draw can be compared with one taken after
  // it.
  gdi::ImageBGRA Image() { return bitmap_.ToImage(); }
  // Counts the pixels of exactly this colour; right and bottom are exclusive. The image is fetched
  // once for the whole area, whereas Color fetches it on each call.
  int Count(gdi::COLORREF c, const TRect& area) {
    const gdi::ImageBGRA img = Image();
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) n += ColorIn(img, x, y) == c;
    return n;
  }

 private:
  // Must stay declared before canvas_: members are built in this order, and canvas_ is made from
  // this bitmap's canvas. Destruction runs the other way, so the canvas goes first.
  ui::TBitmap bitmap_;
  TcxCanvas canvas_;
};

// The proportional modes scale by one factor for both sides. For a 32 x 16 image in 64 x 64 the
// sides allow 2 and 4: the proportional stretch takes the smaller and gives 64 x 32 with its top
// at 16, the fill takes the larger and gives 128 x 64 with its left at (64 - 128) / 2 = -32. An
// image with a zero side yields the drawing rectangle unchanged.
TEST(ImageDraw, ImageRectFitsEachMode) {
  struct {
    const char* name;
    TRect draw;
    TSize image;
    TcxImageFitMode mode;
    bool centre;
    // In percent: 50 turns the 32 x 16 image into 16 x 8, centred from (24, 28).
    int scale;
    TRect expected;
  } cases[] = {
      {"Proportional", {0, 0, 64, 64}, {32, 16}, ifmProportionalStretch, true, 100, {0, 16, 64, 48}},
      {"FitSmallKeepsItsSize", {0, 0, 64, 64}, {32, 16}, ifmFit, true, 100, {16, 24, 48, 40}},
      {"FitLargeShrinks", {0, 0, 64, 64}, {128, 32}, ifmFit, true, 100, {0, 24, 64, 40}},
      {"Fill", {0, 0, 64, 64}, {32, 16}, ifmFill, true, 100, {-32, 0, 96, 64}},
      {"NormalHalfScale", {0, 0, 64, 64}, {32, 16}, ifmNormal, true, 50, {24, 28, 40, 36}},
      {"NormalAtTopLeft", {10, 10, 74, 74}, {32, 16}, ifmNormal, false, 100, {10, 10, 42, 26}},
      {"Stretch", {5, 5, 25, 15}, {32, 16}, ifmStretch, true, 100, {5, 5, 25, 15}},
      {"NoImage", {1, 2, 3, 4}, {0, 16}, ifmFill, true, 100, {1, 2, 3, 4}},
      // Centring rounds toward minus infinity: (63 - 128) / 2 is -33.
      {"CentreRoundsDown", {0, 0, 63, 64}, {128, 32}, ifmNormal, true, 100, {-33, 16, 95, 48}},
      {"ProportionalTruncates", {0, 0, 10, 10}, {3, 7}, ifmProportionalStretch, false, 100, {0, 0, 4, 10}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cxGetImageRect(c.draw, c.image, c.mode, c.centre, c.scale), c.expected) << c.name;
}

// Rectangles wider than an int reaches and images of extreme aspect ratio:
// a fit stays inside the rectangle, a fill covers it with its far sides
// saturated at the ends of the int range.
TEST(ImageDraw, ImageRectOfHugeRectanglesAndExtremeImagesSaturates) {
  // The ends of the int range, where the far sides of an oversized fill are expected to stop.
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  // Each side is 4000000000 long, more than an int holds, so the width cannot be computed as an
  // int difference without overflow.
  const TRect huge{-2000000000, -2000000000, 2000000000, 2000000000};
  // Huge in width only, so the height of 100 decides the scale. A 1 x 100 image keeps its size and
  // its left side is -0.5 rounded down, which is -1.
  const TRect wide{-2000000000, 0, 2000000000, 100};
  struct {
    const char* name;
    TRect draw;
    TSize image;
    TcxImageFitMode mode;
    TRect expected;
  } cases[] = {
      {"ProportionalInAWideRect", wide, {1, 100}, ifmProportionalStretch, {-1, 0, 0, 100}},
      {"FitInAWideRect", wide, {1, 100}, ifmFit, {-1, 0, 0, 100}},
      {"NormalInAHugeRect", huge, {32, 16}, ifmNormal, {-16, -8, 16, 8}},
      {"StretchOfAHugeRect", huge, {1, 1000}, ifmStretch, huge},
      {"FillTall", {0, 0, 2000000000, 2000000000}, {1, 1000}, ifmFill, {0, kMin, 2000000000, kMax}},
      {"FillWide", {10, 10, 1000010, 1000010}, {100000, 1}, ifmFill, {kMin, 10, kMax, 1000010}},
      {"FillAHugeRect", huge, {1, 1000}, ifmFill, {-2000000000, kMin, 2000000000, kMax}},
      {"ProportionalThinInAHugeRect", huge, {1, 1000000000}, ifmProportionalStretch, {-2, -2000000000, 2, 2000000000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Leaves centring and scale to their defaults; the expected {-16, -8, 16, 8} for a 32 x 16
    // image shows that the default centres at full size.
    const TRect r = cxGetImageRect(c.draw, c.image, c.mode);
    EXPECT_EQ(r, c.expected);
    // A fill has to cover the drawing rectangle on all four sides, the other modes have to stay
    // within it. For ifmNormal this holds because the image in its case is smaller than the
    // rectangle; a larger one would stick out.
    if (c.mode == ifmFill) {
      EXPECT_TRUE(r.left <= c.draw.left && r.top <= c.draw.top && r.right >= c.draw.right && r.bottom >= c.draw.bottom);
    } else {
      EXPECT_TRUE(r.left >= c.draw.left && r.top >= c.draw.top && r.right <= c.draw.right && r.bottom <= c.draw.bottom);
    }
  }
}

// The glyph is drawn at (2, 2), so target pixel (5, 5) shows glyph pixel (3, 3). The rule and the
// transparent colour act independently: with both set, the magenta corner and the red diagonal
// vanish while blue stays. For the alpha glyph, (3, 3) has alpha 128, and premultiplied green 80
// over white gives 80 + 127 = 207 beside 127 for red and blue.
TEST(ImageDraw, TransparencyComesFromTheRuleTheColourAndAlpha) {
  auto glyph = MakeGlyph();
  auto alpha = MakeAlphaGlyph();
  struct {
    const char* name;
    ui::TBitmap* glyph;
    bool leftBottom;
    TColor transparent;
    gdi::COLORREF at00, at55, at33;  // corner, inside the square, on the diagonal
  } cases[] = {
      {"LeftBottomRule", glyph.get(), true, ui::clNone, kWhite, kBlue, kRed},
      {"NoRule", glyph.get(), false, ui::clNone, kMagenta, kBlue, kRed},
      {"TransparentColour", glyph.get(), false, TColor(kBlue), kMagenta, kWhite, kRed},
      {"RuleAndColour", glyph.get(), true, TColor(kRed), kWhite, kBlue, kWhite},
      // A glyph with alpha keeps it: the rule and colours do not apply.
      {"Alpha", alpha.get(), true, TColor(kBlue), kWhite, gdi::RGB(0, 160, 0), gdi::RGB(127, 207, 127)},
  };
  for (const auto& c : cases) {
    Target t(20, 20);
    cxDrawImage(t.dc(), TRect{2, 2, 18, 18}, TRect{2, 2, 18, 18}, c.glyph, nullptr, -1, idmNormal, false, nullptr,
                c.transparent, c.leftBottom);
    EXPECT_EQ(t.Color(2, 2), c.at00) << c.name;
    // In the plain glyph (7, 7) falls on the red diagonal, so the colour of the square is found at
    // its neighbour (7, 8). In the alpha glyph both points are opaque green.
    EXPECT_EQ(t.Color(7, 7) == c.at55 || t.Color(7, 8) == c.at55, true) << c.name;
    EXPECT_EQ(t.Color(5, 5), c.at33) << c.name;
    EXPECT_EQ(t.Color(0, 0), kWhite) << c.name << ": nothing outside the background rectangle";
  }
}

// Covers an empty bitmap, an empty list with index 0 and with index -1, and a null graphic. Each
// must leave the target as it was, so one comparison at the end checks all four calls.
TEST(ImageDraw, NothingWithoutAnImage) {
  ui::TBitmap empty;
  TcxImageList list(16, 16);
  Target t(20, 20);
  const gdi::ImageBGRA before = t.Image();
  cxDrawImage(t.dc(), TRect{0, 0, 16, 16}, TRect{0, 0, 16, 16}, &empty, nullptr, 0, idmNormal);
  cxDrawImage(t.dc(), TRect{0, 0, 16, 16}, TRect{0, 0, 16, 16}, nullptr, &list, 0, idmNormal);
  cxDrawImage(t.dc(), TRect{0, 0, 16, 16}, TRect{0, 0, 16, 16}, nullptr, &list, -1, idmNormal);
  cxDrawImage(t.canvas(), TRect{0, 0, 16, 16}, static_cast<ui::TGraphic*>(nullptr), ifmStretch);
  EXPECT_EQ(t.Image(), before);
}

// The target is yellow rather than white so that a masked pixel shows the target's own colour.
// Target pixel (8, 6) is glyph pixel (6, 4), inside the square and off the diagonal.
TEST(ImageDraw, ListImagesUseTheListMask) {
  auto glyph = MakeGlyph();
  TcxImageList list(16, 16);
  list.AddMasked(glyph.get(), TColor(kMagenta));
  ASSERT_EQ(list.Count(), 1);
  Target t(20, 20, kYellow);
  cxDrawImage(t.dc(), TRect{2, 2, 18, 18}, TRect{2, 2, 18, 18}, nullptr, &list, 0, idmNormal, false, nullptr,
              ui::clNone, true);
  EXPECT_EQ(t.Color(2, 2), kYellow) << "masked out";
  EXPECT_EQ(t.Color(8, 6), kBlue);
  EXPECT_EQ(t.Color(5, 5), kRed);
  EXPECT_EQ(t.Count(kMagenta, TRect{0, 0, 20, 20}), 0);
}

// The background rectangle is two pixels larger than the glyph on each side, so the brush must
// show in that margin as well as through the transparent corner. Right and bottom are exclusive,
// which makes (24, 24) the last filled pixel.
TEST(ImageDraw, BrushFillsTheBackgroundRectangle) {
  auto glyph = MakeGlyph();
  Target t(30, 30);
  const gdi::HBRUSH brush = gdi::CreateSolidBrush(kYellow);
  cxDrawImage(t.dc(), TRect{7, 7, 23, 23}, TRect{5, 5, 25, 25}, glyph.get(), nullptr, -1, idmNormal, false, brush);
  // The brush belongs to the caller and is released here; the pixels read afterwards are already
  // in the bitmap.
  gdi::DeleteObject(brush);
  EXPECT_EQ(t.Color(5, 5), kYellow);
  EXPECT_EQ(t.Color(24, 24), kYellow);
  EXPECT_EQ(t.Color(7, 7), kYellow) << "the glyph's transparent corner";
  EXPECT_EQ(t.Color(4, 4), kWhite);
  EXPECT_EQ(t.Color(10, 10), kRed);
}

TEST(ImageDraw, FadedBlendsWithConstantAlpha64) {
  auto glyph = MakeGlyph();
  Target normal(20, 20), faded(20, 20);
  cxDrawImage(normal.dc(), TRect{2, 2, 18, 18}, TRect{2, 2, 18, 18}, glyph.get(), nullptr, -1, idmNormal);
  cxDrawImage(faded.dc(), TRect{2, 2, 18, 18}, TRect{2, 2, 18, 18}, glyph.get(), nullptr, -1, idmFaded);
  // Over white, a quarter of the (greyed) glyph: no channel drops below
  // 255 - 64, and the square still shows.
  int changed = 0;
  // Target pixels 5 to 14 are glyph pixels 3 to 12, exactly the 10 x 10 square.
  for (int y = 5; y < 15; ++y)
    for (int x = 5; x < 15; ++x) {
      const gdi::COLORREF c = faded.Color(x, y);
      EXPECT_GE(gdi::GetRValue(c), 255 - 64);
      EXPECT_GE(gdi::GetGValue(c), 255 - 64);
      EXPECT_GE(gdi::GetBValue(c), 255 - 64);
      changed += c != kWhite;
    }
  // All 100 pixels must differ from white, so a fade that lost part of the square fails here.
  EXPECT_EQ(changed, 100);
  EXPECT_EQ(faded.Color(2, 2), kWhite);
}

// The hook decides by its result: true means that it has done the drawing, false hands the image
// back to the usual code. Both answers are tried, by drawing once disabled and once normal.
TEST(ImageDraw, CustomProcTakesOverTheDrawing) {
  auto glyph = MakeGlyph();
  // Static so that the lambda can write to it without a capture.
  static TRect seen;
  CustomDrawImageProc = [](TcxCanvas* canvas, ui::TCustomImageList*, int, TcxImageDrawMode mode, const TRect& r,
                           ui::TBitmap*) {
    seen = r;
    if (mode != idmDisabled) return false;
    canvas->FillRect(r, ui::TColor(kYellow));
    return true;
  };
  // The hook is a global, so it is cleared by a destructor however this scope is left; otherwise
  // it would go on intercepting draws in later tests.
  struct Reset {
    ~Reset() { CustomDrawImageProc = nullptr; }
  } reset;
  Target t(30, 30);
  cxDrawImage(t.dc(), TRect{10, 10, 26, 26}, TRect{5, 5, 30, 30}, glyph.get(), nullptr, -1, idmDisabled);
  // The hook gets coordinates relative to the background rectangle: 10 - 5 = 5 for left and top,
  // plus the 16 pixels of the glyph.
  EXPECT_EQ(seen, (TRect{5, 5, 21, 21})) << "glyph rectangle in the draw bitmap";
  // 256 is 16 x 16: the hook's fill covers the whole glyph rectangle, and none of the glyph is
  // drawn over it.
  EXPECT_EQ(t.Count(kYellow, TRect{0, 0, 30, 30}), 256);
  EXPECT_EQ(t.Count(kBlue, TRect{0, 0, 30, 30}), 0);
  cxDrawImage(t.dc(), TRect{10, 10, 26, 26}, TRect{5, 5, 30, 30}, glyph.get(), nullptr, -1, idmNormal);
  EXPECT_GT(t.Count(kBlue, TRect{0, 0, 30, 30}), 50) << "declined: drawn as usual";
}

// Tries the overloads that take a canvas and place the image themselves. Stretching 16 to 40 is a
// factor of 2.5, so the 90 blue pixels grow to roughly 560 and the limit of 300 leaves room for
// the scaling method. Without stretching, the glyph sits centred at (2, 2) of a 20 x 20 target.
TEST(ImageDraw, CanvasFormsFitTheImage) {
  auto glyph = MakeGlyph();
  Target t(40, 40);
  cxDrawImage(t.canvas(), TRect{0, 0, 40, 40}, glyph.get(), nullptr, -1, ifmStretch);
  EXPECT_EQ(t.Color(0, 0), kWhite);
  EXPECT_EQ(t.Color(20, 20), kRed) << "the diagonal, stretched";
  EXPECT_GT(t.Count(kBlue, TRect{0, 0, 40, 40}), 300);
  Target d(20, 20);
  cxDrawImage(d.canvas(), TRect{0, 0, 20, 20}, glyph.get(), nullptr, -1, false);
  EXPECT_EQ(d.Count(kBlue, TRect{0, 0, 20, 20}), 0) << "disabled is not blue";
  EXPECT_GT(d.Count(kWhite, TRect{0, 0, 20, 20}), 200);
  // A bitmap as a graphic honours its Transparent flag for the rule.
  Target g(20, 20);
  // Changes the shared glyph, so this part has to come last: the draws above rely on its
  // transparent corner.
  glyph->SetTransparent(false);
  // The cast picks the overload for graphics instead of the one for bitmaps and lists.
  cxDrawImage(g.canvas(), TRect{0, 0, 20, 20}, static_cast<ui::TGraphic*>(glyph.get()), ifmNormal);
  EXPECT_EQ(g.Color(2, 2), kMagenta);
}

TEST(ImageDraw, GlyphsInEveryMode) {
  auto glyph = MakeGlyph();
  auto alpha = MakeAlphaGlyph();
  // The order fixes the columns that the checks below address: column 0 is normal, 1 to 4 are the
  // modes without pure blue, 5 is shadowed. Reordering it would also change the golden picture.
  const TcxImageDrawMode modes[] = {idmNormal, idmDisabled, idmFaded, idmGrayScale, idmDingy, idmShadowed};
  Target t(6 * 24, 2 * 24, gdi::RGB(212, 208, 200));
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < 6; ++i) {
      const TRect r{i * 24 + 4, row * 24 + 4, i * 24 + 20, row * 24 + 20};
      // The background rectangle reaches three pixels past the glyph on each side, which gives the
      // shadow room inside its own 24 x 24 cell.
      const TRect bg{i * 24 + 1, row * 24 + 1, i * 24 + 23, row * 24 + 23};
      cxDrawImage(t.dc(), r, bg, row == 0 ? glyph.get() : alpha.get(), nullptr, -1, modes[i]);
    }
  // What matters besides the picture: the normal glyph is blue and red, only
  // the shadowed one keeps pure blue, and its shadow shows beyond the glyph.
  EXPECT_GT(t.Count(kBlue, TRect{0, 0, 24, 24}), 50);
  // x from 24 to 119 is columns 1 to 4 of the first row.
  EXPECT_EQ(t.Count(kBlue, TRect{24, 0, 120, 24}), 0);
  EXPECT_EQ(t.Count(kMagenta, TRect{0, 0, 144, 48}), 0);
  // The glyph's square ends before x = 17 of its cell, so much of this bottom-right patch lies
  // beyond it and can take the shadow colour only from the shadow.
  EXPECT_GT(t.Count(ui::ColorToRGB(ui::clBtnShadow), TRect{5 * 24 + 14, 14, 5 * 24 + 23, 23}), 5);
  EXPECT_GOLDEN(t.Image(), "core", "image_draw_modes");
}

// The frame is the fill colour darkened with 50, the diagonals the same colour darkened with 75.
// The shadow is one pixel wide: right is exclusive, so x = 25 is the first column outside the
// rectangle, and x = 26 is white again.
TEST(ImageDraw, HatchRectFramesShadowsAndExcludesItself) {
  Target t(40, 40);
  const TRect r{5, 5, 25, 25};
  cxDrawDesignRect(t.canvas(), r, false);
  const gdi::COLORREF fill = 0x00A0FFA0;
  EXPECT_EQ(t.Color(5, 5), ui::ColorToRGB(dxGetDarkerColor(TColor(fill), 50)));
  EXPECT_EQ(t.Color(25, 10), ui::ColorToRGB(ui::clBtnShadow)) << "shadow at the right";
  EXPECT_EQ(t.Color(10, 25), ui::ColorToRGB(ui::clBtnShadow)) << "shadow at the bottom";
  EXPECT_EQ(t.Color(26, 10), kWhite);
  EXPECT_GT(t.Count(fill, r), 100);
  EXPECT_GT(t.Count(ui::ColorToRGB(dxGetDarkerColor(TColor(fill), 75)), r), 20) << "diagonals";
  // Both rectangles are now excluded from clipping.
  t.canvas()->FillRect(TRect{0, 0, 40, 40}, ui::clBlack);
  // These two pixels survive the black fill because they are clipped out, while (30, 30) turns
  // black and so proves that the fill did run.
  EXPECT_EQ(t.Color(10, 10), fill);
  EXPECT_EQ(t.Color(25, 10), ui::ColorToRGB(ui::clBtnShadow));
  EXPECT_EQ(t.Color(30, 30), gdi::RGB(0, 0, 0));
  Target s(40, 40);
  cxDrawDesignRect(s.canvas(), r, true);
  // With the flag set the fill is another colour; as a COLORREF this value is red 0xFF with green
  // and blue 0x90.
  EXPECT_GT(s.Count(0x009090FF, r), 100);
}

TEST(ImageDraw, HatchBlendsTwoColours) {
  Target t(8, 8);
  // Squares of 2 pixels, both colours at full alpha, so the result holds the two colours unmixed.
  cxDrawHatch(t.dc(), TRect{0, 0, 8, 8}, ui::clBlack, ui::clRed, 2, 255, 255);
  // Two-pixel squares of the two colours, alternating.
  const gdi::COLORREF a = t.Color(0, 0), b = t.Color(2, 0);
  // Either colour may come first; the checks after this one fix the pattern relative to whichever
  // did.
  EXPECT_TRUE((a == 0 && b == kRed) || (a == kRed && b == 0));
  EXPECT_EQ(t.Color(1, 1), a);
  EXPECT_EQ(t.Color(2, 2), a);
  EXPECT_EQ(t.Color(0, 2), b);
}

// ---- painting controls into a canvas ------------------------------------------------------------

// A windowed control that fills itself with its colour and can run a hook
// while it paints.
class TFilled : public ui::TCustomControl {
 public:
  explicit TFilled(rtl::TComponent* owner) : ui::TCustomControl(owner) {}
  // Runs after the fill, so a hook that paints does so over the finished background.
  std::function<void(TFilled*)> onPaint;
  // Counts the calls of Paint. Showing the form may already have painted the control, so tests set
  // it to 0 before they count.
  int paints = 0;
  bool paintCopySeen = false;

 protected:
  void Paint() override {
    ++paints;
    // The state is recorded while painting, since the flag is expected to be gone again once the
    // print call has returned.
    paintCopySeen = ControlState().contains(ui::TControlStateItem::csPaintCopy);
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
    if (onPaint) onPaint(this);
  }
};

// Builds a shown form with a red control and a blue one inside it. The form owns both controls,
// although the child's parent is the red control. In the parent's coordinates the child covers x
// 20 to 49 and y 10 to 29.
class ControlPrinting : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Application->Initialize();
    form = rtl::Create<ui::TForm>(nullptr);
    form->SetBounds(0, 0, 200, 150);
    parent = rtl::Create<TFilled>(form);
    parent->SetParent(form);
    parent->SetBounds(10, 10, 100, 60);
    parent->SetColor(ui::TColor(kRed));
    child = rtl::Create<TFilled>(form);
    child->SetParent(parent);
    child->SetBounds(20, 10, 30, 20);
    child->SetColor(ui::TColor(kBlue));
    form->Show();
    // Handles the messages that showing the form has queued, so that they do not interfere with
    // the test body.
    win::headless::ProcessMessages();
  }
  void TearDown() override {
    // Frees parent and child too, since the form owns them; the tests must not free either.
    form->Free();
    win::headless::ProcessMessages();
  }
  // Built before SetUp and destroyed after TearDown, so the form lives wholly within the headless
  // screen.
  win::headless::HeadlessScope screen;
  ui::TForm* form = nullptr;
  TFilled* parent = nullptr;
  TFilled* child = nullptr;
};

// Printed at (5, 5), the 100 x 60 control fills x 5 to 104 and y 5 to 64, which is why the points
// just outside stay white. The child's first and last pixels land at (25, 15) and (54, 34), and
// show the red parent when its handle is in the skip list.
TEST_F(ControlPrinting, PaintsTheControlWithItsChildrenAtThePoint) {
  struct {
    const char* name;
    bool skipChild;
  } cases[] = {{"WithChild", false}, {"ChildSkipped", true}};
  for (const auto& c : cases) {
    Target t(120, 80);
    std::vector<win::HWND> skip;
    if (c.skipChild) skip.push_back(child->Handle());
    cxPaintTo(parent, t.canvas(), TPoint{5, 5}, TRect{0, 0, 100, 60}, &skip);
    EXPECT_EQ(t.Color(4, 4), kWhite) << c.name;
    EXPECT_EQ(t.Color(5, 5), kRed) << c.name;
    EXPECT_EQ(t.Color(104, 64), kRed) << c.name;
    EXPECT_EQ(t.Color(105, 65), kWhite) << c.name;
    EXPECT_EQ(t.Color(5 + 20, 5 + 10), c.skipChild ? kRed : kBlue) << c.name;
    EXPECT_EQ(t.Color(5 + 49, 5 + 29), c.skipChild ? kRed : kBlue) << c.name;
    EXPECT_TRUE(parent->paintCopySeen) << c.name;
    // Both the paint-copy flag and the global skip list must be back to normal after the call, or
    // later painting would be affected.
    EXPECT_FALSE(parent->ControlState().contains(ui::TControlStateItem::csPaintCopy)) << c.name;
    EXPECT_TRUE(PaintSkipList().empty()) << c.name;
  }
}

TEST_F(ControlPrinting, PartOfAControlLandsAtTheDestination) {
  Target t(60, 40);
  // The child's area only, at (0, 0).
  cxPaintControlTo(parent, t.canvas(), TPoint{0, 0}, TRect{20, 10, 50, 30}, true, false);
  EXPECT_EQ(t.Count(kBlue, TRect{0, 0, 30, 20}), 600);
  EXPECT_EQ(t.Count(kWhite, TRect{0, 0, 60, 40}), 60 * 40 - 600) << "clipped to the drawing rectangle";
}

TEST_F(ControlPrinting, TransparentBackgroundComesFromTheParent) {
  Target t(30, 20);
  // The parent is painted with the child left out, so the whole area is red although the child
  // itself is blue.
  cxDrawTransparentControlBackground(child, t.canvas(), TRect{0, 0, 30, 20}, TPoint{0, 0});
  EXPECT_EQ(t.Count(kRed, TRect{0, 0, 30, 20}), 600) << "the parent under the child, without the child";
  EXPECT_TRUE(PaintSkipList().empty());
}

TEST_F(ControlPrinting, BackgroundPaintFromWithinItselfReturnsAtOnce) {
  // The parent's paint asks for the child's transparent background again,
  // which would paint the parent again, and so on: the guard stops it.
  Target t(30, 20);
  int nested = 0;
  parent->onPaint = [&](TFilled*) {
    ++nested;
    if (nested > 3) return;  // keeps a broken guard from recursing for ever
    cxDrawTransparentControlBackground(child, t.canvas(), TRect{0, 0, 30, 20}, TPoint{0, 0});
  };
  // Clears the paints left over from showing the form, so that the 1 expected below stands for
  // this call alone.
  parent->paints = 0;
  cxDrawTransparentControlBackground(child, t.canvas(), TRect{0, 0, 30, 20}, TPoint{0, 0});
  // The hook refers to the locals t and nested, while the control lives until TearDown; a paint
  // after this test body would use dead variables.
  parent->onPaint = nullptr;
  EXPECT_EQ(parent->paints, 1);
  EXPECT_EQ(t.Count(kRed, TRect{0, 0, 30, 20}), 600);
  // Afterwards the parent can be painted again.
  parent->paints = 0;
  cxDrawTransparentControlBackground(child, t.canvas(), TRect{0, 0, 30, 20}, TPoint{0, 0});
  EXPECT_EQ(parent->paints, 1);
}

// The control has an owner but no parent, and so no window to print. Neither call may touch the
// target or reach its Paint.
TEST_F(ControlPrinting, ControlsWithoutWindowsAreSkipped) {
  TFilled* loose = rtl::Create<TFilled>(form);
  Target t(20, 20);
  const gdi::ImageBGRA before = t.Image();
  cxPaintTo(loose, t.canvas(), TPoint{0, 0}, TRect{0, 0, 20, 20});
  cxDrawTransparentControlBackground(loose, t.canvas(), TRect{0, 0, 20, 20});
  EXPECT_EQ(t.Image(), before);
  EXPECT_EQ(loose->paints, 0);
}

TEST_F(ControlPrinting, ToBitmapTakesTheClientArea) {
  // Has the size of the parent, so the control's coordinates are also the bitmap's: (25, 15) lies
  // in the child.
  TcxBitmap bitmap(100, 60, ui::pf32bit);
  cxPaintToBitmap(parent, &bitmap);
  const gdi::ImageBGRA img = bitmap.ToImage();
  EXPECT_EQ(ColorIn(img, 0, 0), kRed);
  EXPECT_EQ(ColorIn(img, 25, 15), kBlue);
}

TEST(ImageDraw, CursorSizeFallsBackToTheSystemSizeAndFontsReset) {
  // This test does not use the fixture, so it sets up its own headless screen.
  win::headless::HeadlessScope screen;
  // The platform's cursor masks are not one-bit: the system size stands.
  EXPECT_EQ(cxGetCursorSize(), (TSize{win::GetSystemMetrics(win::SM_CXCURSOR),
                                      win::GetSystemMetrics(win::SM_CYCURSOR)}));
  ui::TFont font;
  font.SetName(u"Arial");
  font.SetHeight(-20);
  font.SetColor(ui::clRed);
  cxResetFont(&font);
  // A new font serves as the reference, so no default name, height or colour is written into the
  // test.
  ui::TFont defaults;
  EXPECT_EQ(font.Name(), defaults.Name());
  EXPECT_EQ(font.Height(), defaults.Height());
  EXPECT_EQ(font.Color(), defaults.Color());
  EXPECT_FALSE(IsXPManifestEnabled());
}

}  // namespace
