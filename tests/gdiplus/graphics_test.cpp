// Drawing on images: the pixel model, anti-aliasing, brushes, pens, paths,
// clipping, transforms, images with attributes. Pixels are sampled; the
// anti-aliased scene is also kept as a golden image.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>
#include <memory>

#include "platform/gdiplus/gdiplus.h"
#include "tests/support/golden.h"

using namespace gdiplus;

namespace {

// The free function is part of the type, so a GdipDelete call can serve as a unique_ptr deleter
// without a stored pointer. Its status is dropped.
template <class T, GpStatus (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using ImagePtr = std::unique_ptr<GpImage, Deleter<GpImage, GdipDisposeImage>>;
using GraphicsPtr = std::unique_ptr<GpGraphics, Deleter<GpGraphics, GdipDeleteGraphics>>;
using BrushPtr = std::unique_ptr<GpBrush, Deleter<GpBrush, GdipDeleteBrush>>;
using PenPtr = std::unique_ptr<GpPen, Deleter<GpPen, GdipDeletePen>>;
using PathPtr = std::unique_ptr<GpPath, Deleter<GpPath, GdipDeletePath>>;

// A cleared premultiplied bitmap and a graphics on it.
struct Canvas {
  // Declared before the graphics on purpose: members are destroyed in reverse order, so the
  // graphics goes first and the image it draws on outlives it.
  ImagePtr image;
  GraphicsPtr g;
  explicit Canvas(int w, int h, PixelFormat format = PixelFormat32bppPARGB, SmoothingMode smoothing = SmoothingModeNone) {
    GpBitmap* b = nullptr;
    // A null buffer with stride 0 lets the library allocate the pixels. The constructor uses
    // EXPECT because ASSERT returns from the function, which a constructor does not allow.
    EXPECT_EQ(GdipCreateBitmapFromScan0(w, h, 0, format, nullptr, &b), Ok);
    image.reset(b);
    GpGraphics* gr = nullptr;
    EXPECT_EQ(GdipGetImageGraphicsContext(b, &gr), Ok);
    g.reset(gr);
    GdipSetSmoothingMode(gr, smoothing);
  }
  GpBitmap* bitmap() const { return static_cast<GpBitmap*>(image.get()); }
  // A failed read is recorded as a test failure and gives 0, the same value as an untouched pixel.
  ARGB at(int x, int y) const {
    ARGB c = 0;
    EXPECT_EQ(GdipBitmapGetPixel(bitmap(), x, y, &c), Ok);
    return c;
  }
  // Returned as int so that differences between two alphas can be negative.
  int alpha(int x, int y) const { return static_cast<int>(at(x, y) >> 24); }
};

// Callers often write solid(...).get() inside a drawing call. The temporary lives until that full
// statement ends, so the brush is still there while it is used.
BrushPtr solid(ARGB color) {
  GpSolidFill* b = nullptr;
  EXPECT_EQ(GdipCreateSolidFill(color, &b), Ok);
  return BrushPtr(b);
}

// Widths are given in UnitPixel. The graphics' world transform still scales them, except for width
// 0, as two tests below show.
PenPtr pen(ARGB color, REAL width) {
  GpPen* p = nullptr;
  EXPECT_EQ(GdipCreatePen1(color, width, UnitPixel, &p), Ok);
  return PenPtr(p);
}

constexpr ARGB kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

// Whether pixel (x, y) is inside [x0, x1) x [y0, y1).
bool inside(int x, int y, int x0, int y0, int x1, int y1) { return x >= x0 && x < x1 && y >= y0 && y < y1; }

TEST(Drawing, FilledIntegerRectanglesCoverWholePixelsInEveryMode) {
  for (SmoothingMode mode : {SmoothingModeNone, SmoothingModeAntiAlias}) {
    Canvas c(12, 12, PixelFormat32bppPARGB, mode);
    // The arguments are x, y, width, height: 1 + 10 and 2 + 9 both give 11 as the exclusive end.
    // Edges on whole pixels leave nothing partly covered, so both modes must agree exactly.
    ASSERT_EQ(GdipFillRectangleI(c.g.get(), solid(kRed).get(), 1, 2, 10, 9), Ok);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x)
        ASSERT_EQ(c.at(x, y), inside(x, y, 1, 2, 11, 11) ? kRed : 0u) << x << "," << y << " mode " << mode;
  }
}

TEST(Drawing, OnePixelOutlinesLieOnTheEdgePixels) {
  // A 1-pixel rectangle (0, 0, 9, 9) outlines the pixels 0..9 (strokes are
  // moved by half a pixel), crisp with and without anti-aliasing.
  for (SmoothingMode mode : {SmoothingModeNone, SmoothingModeAntiAlias}) {
    Canvas c(12, 12, PixelFormat32bppPARGB, mode);
    ASSERT_EQ(GdipDrawRectangleI(c.g.get(), pen(kBlue, 1).get(), 0, 0, 9, 9), Ok);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) {
        // Column 9 and row 9 belong to the outline, so it is 10 pixels wide for a width of 9. A
        // fill with the same numbers would stop at pixel 8.
        const bool edge = inside(x, y, 0, 0, 10, 10) && (x == 0 || x == 9 || y == 0 || y == 9);
        ASSERT_EQ(c.at(x, y), edge ? kBlue : 0u) << x << "," << y << " mode " << mode;
      }
  }
}

TEST(Drawing, HalfPixelOffsetModeStrokesOnTheGrid) {
  Canvas c(10, 10, PixelFormat32bppPARGB, SmoothingModeAntiAlias);
  // This mode takes away the half-pixel shift that strokes get by default, so the one-pixel pen at
  // y = 5 covers 4.5 to 5.5.
  GdipSetPixelOffsetMode(c.g.get(), PixelOffsetModeHalf);
  ASSERT_EQ(GdipDrawLineI(c.g.get(), pen(kRed, 1).get(), 0, 5, 10, 5), Ok);
  // The line straddles rows 4 and 5: half coverage on each.
  EXPECT_NEAR(c.alpha(3, 4), 128, 2);
  EXPECT_NEAR(c.alpha(3, 5), 128, 2);
  // One row further up is not touched at all.
  EXPECT_EQ(c.alpha(3, 3), 0);
}

TEST(Drawing, LinesEndAtTheirLastPointWithFlatCaps) {
  Canvas c(12, 3);
  ASSERT_EQ(GdipDrawLineI(c.g.get(), pen(kRed, 1).get(), 1, 1, 8, 1), Ok);
  // The pixel at x = 8 stays empty: the line covers 1 to 7, so two lines sharing an end point do
  // not overlap there.
  for (int x = 0; x < 12; ++x) EXPECT_EQ(c.at(x, 1), inside(x, 1, 1, 1, 8, 2) ? kRed : 0u) << x;
  EXPECT_EQ(c.at(4, 0), 0u);
  EXPECT_EQ(c.at(4, 2), 0u);
}

TEST(Drawing, AntiAliasedEllipsesHavePartialEdgesAndSymmetry) {
  Canvas c(21, 21, PixelFormat32bppPARGB, SmoothingModeAntiAlias);
  // An odd size puts the centre in the middle of pixel (10, 10), so the mirror of column x is 20 -
  // x.
  ASSERT_EQ(GdipFillEllipseI(c.g.get(), solid(kRed).get(), 0, 0, 21, 21), Ok);
  EXPECT_EQ(c.at(10, 10), kRed);
  EXPECT_EQ(c.at(0, 0), 0u);
  int partial = 0;
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x) {
      const int a = c.alpha(x, y);
      if (a > 0 && a < 255) ++partial;
      // The rasteriser samples a grid, so mirrored edges differ a little.
      ASSERT_NEAR(a, c.alpha(20 - x, y), 10) << x << "," << y;
      // Swapping x and y compares across the diagonal, which works because width and height are
      // equal.
      ASSERT_NEAR(a, c.alpha(y, x), 10) << x << "," << y;
    }
  // Guards against a smoothing mode that is silently ignored: the edge of a circle this size has
  // to cross many pixels partly.
  EXPECT_GT(partial, 20);
  // Without smoothing every pixel is either in or out.
  Canvas hard(21, 21);
  GdipFillEllipseI(hard.g.get(), solid(kRed).get(), 0, 0, 21, 21);
  // With smoothing off, a partly covered pixel has to be decided one way or the other, so no alpha
  // in between may appear.
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x) ASSERT_TRUE(hard.alpha(x, y) == 0 || hard.alpha(x, y) == 255);
}

TEST(Drawing, TranslucentColoursBlendAndSourceCopyReplaces) {
  Canvas c(4, 1);
  GdipFillRectangleI(c.g.get(), solid(0xFF0000FF).get(), 0, 0, 4, 1);
  // Red at alpha 128 over opaque blue gives red 128 and blue 255 * 127 / 255 = 127, and the result
  // stays opaque.
  GdipFillRectangleI(c.g.get(), solid(0x80FF0000).get(), 0, 0, 2, 1);
  const ARGB blended = c.at(0, 0);
  EXPECT_EQ(blended >> 24, 0xFFu);
  EXPECT_NEAR(int((blended >> 16) & 0xFF), 128, 2);
  EXPECT_NEAR(int(blended & 0xFF), 127, 2);
  // In this mode the source replaces the target, so a fully transparent brush erases pixels 1 and
  // 2. Blended as before, it would change nothing.
  GdipSetCompositingMode(c.g.get(), CompositingModeSourceCopy);
  GdipFillRectangleI(c.g.get(), solid(0x00000000).get(), 1, 0, 2, 1);
  EXPECT_EQ(c.at(1, 0), 0u);
  EXPECT_EQ(c.at(2, 0), 0u);
  EXPECT_EQ(c.at(3, 0), 0xFF0000FFu);
}

TEST(Drawing, ClearReplacesInsideTheClipOnly) {
  Canvas c(6, 6);
  GdipGraphicsClear(c.g.get(), kRed);
  EXPECT_EQ(c.at(5, 5), kRed);
  GdipSetClipRectI(c.g.get(), 1, 1, 2, 2, CombineModeReplace);
  // A quarter-opaque black: blended over red it would leave alpha 255, so reading back 0x40000000
  // proves that Clear replaces.
  GdipGraphicsClear(c.g.get(), 0x40000000);
  EXPECT_EQ(c.at(1, 1), 0x40000000u);
  EXPECT_EQ(c.at(2, 2), 0x40000000u);
  EXPECT_EQ(c.at(3, 3), kRed);
}

TEST(Drawing, ClipCombinesAndRestoresThroughRegions) {
  Canvas c(10, 10);
  GpGraphics* g = c.g.get();
  ASSERT_EQ(GdipSetClipRectI(g, 0, 0, 6, 6, CombineModeReplace), Ok);
  // The squares 0..6 and 2..8 overlap in 2..6, with exclusive ends, which is the area the loop
  // below expects.
  ASSERT_EQ(GdipSetClipRectI(g, 2, 2, 6, 6, CombineModeIntersect), Ok);
  // The region belongs to the test and is deleted below once it has been put back.
  GpRegion* saved = nullptr;
  GdipCreateRegion(&saved);
  // Taken before the exclusion, so it must hold the clip as it is now and not follow later
  // changes.
  ASSERT_EQ(GdipGetClip(g, saved), Ok);
  // Cuts the single pixel (3, 3) out of the current clip.
  ASSERT_EQ(GdipSetClipRectI(g, 3, 3, 1, 1, CombineModeExclude), Ok);
  GdipFillRectangleI(g, solid(kRed).get(), 0, 0, 10, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      ASSERT_EQ(c.at(x, y), inside(x, y, 2, 2, 6, 6) && !(x == 3 && y == 3) ? kRed : 0u) << x << "," << y;
  // Starts as -1, which counts as true, so the first check only passes if the call really writes
  // FALSE.
  BOOL visible = -1;
  // The rectangle 7..9 lies past the clip's end at 6; the next one, 5..7, still shares pixel (5,
  // 5) with it.
  GdipIsVisibleRectI(g, 7, 7, 2, 2, &visible);
  EXPECT_FALSE(visible);
  GdipIsVisibleRectI(g, 5, 5, 2, 2, &visible);
  EXPECT_TRUE(visible);

  // Restoring the saved clip brings back (3, 3).
  ASSERT_EQ(GdipSetClipRegion(g, saved, CombineModeReplace), Ok);
  GdipFillRectangleI(g, solid(kBlue).get(), 0, 0, 10, 10);
  EXPECT_EQ(c.at(3, 3), kBlue);
  // Replacing the clip must not open it wider than it was when saved.
  EXPECT_EQ(c.at(1, 1), 0u);
  GdipDeleteRegion(saved);
  ASSERT_EQ(GdipResetClip(g), Ok);
  GdipFillRectangleI(g, solid(kBlue).get(), 0, 0, 10, 10);
  EXPECT_EQ(c.at(9, 9), kBlue);
  // Joining clips is refused with a status of its own, so a caller can tell it from a wrong
  // argument.
  EXPECT_EQ(GdipSetClipRectI(g, 0, 0, 1, 1, CombineModeUnion), NotImplemented);
}

TEST(Drawing, ClipFollowsTheWorldTransformWhenSet) {
  Canvas c(10, 10);
  // The clip is given as 0..2 under a shift of 4, so it lies at 4..6 on the device. It has to stay
  // there after the transform is reset.
  GdipTranslateWorldTransform(c.g.get(), 4, 4, MatrixOrderPrepend);
  GdipSetClipRectI(c.g.get(), 0, 0, 2, 2, CombineModeReplace);
  GdipResetWorldTransform(c.g.get());
  GdipFillRectangleI(c.g.get(), solid(kRed).get(), 0, 0, 10, 10);
  EXPECT_EQ(c.at(4, 4), kRed);
  EXPECT_EQ(c.at(5, 5), kRed);
  EXPECT_EQ(c.at(3, 3), 0u);
  EXPECT_EQ(c.at(6, 6), 0u);
  // Bounds are in world coordinates, which match the device here because the transform has been
  // reset.
  GpRectF bounds{};
  GdipGetClipBounds(c.g.get(), &bounds);
  EXPECT_FLOAT_EQ(bounds.X, 4);
  EXPECT_FLOAT_EQ(bounds.Width, 2);
}

TEST(Drawing, WorldTransformsScaleRotateAndTranslate) {
  Canvas c(12, 12);
  GpGraphics* g = c.g.get();
  GdipScaleWorldTransform(g, 2, 2, MatrixOrderPrepend);
  GdipTranslateWorldTransform(g, 1, 1, MatrixOrderPrepend);  // acts first: (x + 1) * 2
  // The rectangle 0..2 by 0..1 maps to x from (0 + 1) * 2 = 2 to (2 + 1) * 2 = 6 and y from 2 to
  // 4. Had the scale acted first, it would begin at 1.
  GdipFillRectangleI(g, solid(kRed).get(), 0, 0, 2, 1);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) ASSERT_EQ(c.at(x, y), inside(x, y, 2, 2, 6, 4) ? kRed : 0u) << x << "," << y;
  // A quarter turn clockwise, then moved right: (x, y) -> (10 - y, x).
  Canvas r(12, 12);
  // Appended steps act in the order they are written: turn first, then move.
  GdipRotateWorldTransform(r.g.get(), 90, MatrixOrderAppend);
  GdipTranslateWorldTransform(r.g.get(), 10, 0, MatrixOrderAppend);
  // Under (10 - y, x) the 4 x 2 rectangle covers x from 10 - 2 = 8 to 10 and y from 0 to 4, so its
  // sides swap.
  GdipFillRectangleI(r.g.get(), solid(kRed).get(), 0, 0, 4, 2);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) ASSERT_EQ(r.at(x, y), inside(x, y, 8, 0, 10, 4) ? kRed : 0u) << x << "," << y;
  GpMatrix* m = nullptr;
  GdipCreateMatrix(&m);
  GdipGetWorldTransform(r.g.get(), m);
  // The order is m11, m12, m21, m22, dx, dy. A quarter turn has cosine 0 in e[0] and sine 1 in
  // e[1], and e[4] is the shift to the right.
  REAL e[6];
  GdipGetMatrixElements(m, e);
  EXPECT_NEAR(e[0], 0, 1e-6);
  EXPECT_NEAR(e[1], 1, 1e-6);
  EXPECT_NEAR(e[4], 10, 1e-6);
  GdipDeleteMatrix(m);
}

TEST(Drawing, ZeroWidthPensDrawOneDevicePixel) {
  Canvas c(20, 20);
  GdipScaleWorldTransform(c.g.get(), 4, 4, MatrixOrderPrepend);
  // The scale puts y = 2 on device row 8. A pen of width 1 would be four rows thick here, while
  // width 0 must stay one row, so rows 7 and 9 are empty.
  GdipDrawLineI(c.g.get(), pen(kRed, 0).get(), 0, 2, 4, 2);
  EXPECT_EQ(c.at(5, 8), kRed);
  EXPECT_EQ(c.at(5, 7), 0u);
  EXPECT_EQ(c.at(5, 9), 0u);
}

TEST(Drawing, DashStylesRepeatInPenWidths) {
  const struct {
    DashStyle style;
    const char* pattern;  // the first 12 pixels of a 1-pixel line
  } cases[] = {
      {DashStyleSolid, "############"},
      {DashStyleDash, "###.###.###."},
      {DashStyleDot, "#.#.#.#.#.#."},
      {DashStyleDashDot, "###.#.###.#."},
      {DashStyleDashDotDot, "###.#.#.###."},
  };
  for (const auto& k : cases) {
    Canvas c(12, 1);
    PenPtr p = pen(kRed, 1);
    ASSERT_EQ(GdipSetPenDashStyle(p.get(), k.style), Ok);
    GdipDrawLineI(c.g.get(), p.get(), 0, 0, 12, 0);
    std::string got;
    // A '?' marks a pixel that is neither fully drawn nor empty, so a blurred or shifted dash
    // appears as such in the failure text.
    for (int x = 0; x < 12; ++x) got += c.at(x, 0) == kRed ? '#' : c.at(x, 0) == 0 ? '.' : '?';
    EXPECT_EQ(got, k.pattern) << "style " << k.style;
  }
  // Widths scale the pattern: a 2-pixel dash is 6 on, 2 off.
  Canvas wide(16, 2);
  PenPtr p = pen(kRed, 2);
  GdipSetPenDashStyle(p.get(), DashStyleDash);
  // The pen is 2 wide and centred on y = 1. Without the half-pixel shift it covers rows 0 and 1
  // exactly.
  GdipSetPixelOffsetMode(wide.g.get(), PixelOffsetModeHalf);
  GdipDrawLineI(wide.g.get(), p.get(), 0, 1, 16, 1);
  // Pixel 5 is the last of the first dash, 6 lies in the gap and 8 starts the second dash, checked
  // on both rows between them.
  EXPECT_EQ(wide.at(5, 0), kRed);
  EXPECT_EQ(wide.at(6, 0), 0u);
  EXPECT_EQ(wide.at(8, 1), kRed);
}

TEST(Drawing, RoundCapsReachPastTheEndPoints) {
  Canvas c(12, 5);
  PenPtr p = pen(kRed, 3);
  GdipSetPenLineCap197819(p.get(), LineCapRound, LineCapRound, DashCapFlat);
  // The coordinates now fall on pixel corners. The cap has a radius of 1.5 around (3, 2), so it
  // covers the centre of pixel (2, 2), about 0.7 away, but not that of (0, 2).
  GdipSetPixelOffsetMode(c.g.get(), PixelOffsetModeHalf);
  GdipDrawLineI(c.g.get(), p.get(), 3, 2, 8, 2);
  EXPECT_EQ(c.at(2, 2), kRed);  // the cap covers the pixel before the start
  EXPECT_EQ(c.at(8, 2), kRed);
  EXPECT_EQ(c.at(0, 2), 0u);
}

TEST(Drawing, LinearGradientsRunAcrossTheRectangleAndTile) {
  Canvas c(200, 4);
  // Half as wide as the fill below, so the second half of the canvas shows how the gradient
  // repeats.
  const GpRect r{0, 0, 100, 4};
  GpLineGradient* g = nullptr;
  ASSERT_EQ(GdipCreateLineBrushFromRectI(&r, kRed, kBlue, LinearGradientModeHorizontal, WrapModeTile, &g), Ok);
  BrushPtr brush(g);
  GdipFillRectangleI(c.g.get(), brush.get(), 0, 0, 200, 4);
  auto red = [&](int x) { return int((c.at(x, 1) >> 16) & 0xFF); };
  auto blue = [&](int x) { return int(c.at(x, 1) & 0xFF); };
  EXPECT_GE(red(0), 250);
  EXPECT_LE(blue(0), 5);
  // Half-way across, red has dropped to about half of 255.
  EXPECT_NEAR(red(50), 127, 4);
  EXPECT_GE(blue(99), 248);
  EXPECT_GE(red(100), 250);  // the tile starts again
  // Column 150 is column 50 of the second tile. The rows differ on purpose, as a horizontal
  // gradient must not depend on y.
  EXPECT_EQ(c.at(150, 0), c.at(50, 3));
  // Two equal points give the gradient no direction, so no brush can be made from them.
  GpPointF a{0, 0}, b{0, 0};
  GpLineGradient* bad = nullptr;
  EXPECT_EQ(GdipCreateLineBrush(&a, &b, kRed, kBlue, WrapModeTile, &bad), InvalidParameter);
  // Clamping is refused at creation, with the same status as a wrong argument.
  EXPECT_EQ(GdipCreateLineBrushFromRectI(&r, kRed, kBlue, LinearGradientModeVertical, WrapModeClamp, &bad),
            InvalidParameter);
}

TEST(Drawing, VerticalAndDiagonalGradientsFollowTheRectangle) {
  Canvas c(40, 20);
  const GpRect r{0, 0, 40, 20};
  GpLineGradient* g = nullptr;
  ASSERT_EQ(GdipCreateLineBrushFromRectI(&r, kRed, kBlue, LinearGradientModeForwardDiagonal, WrapModeTile, &g), Ok);
  BrushPtr brush(g);
  GdipFillRectangleI(c.g.get(), brush.get(), 0, 0, 40, 20);
  // The other diagonal has one colour: (39, 0) and (0, 19) alike, half-way.
  const ARGB topRight = c.at(39, 0), bottomLeft = c.at(0, 19);
  EXPECT_NEAR(int((topRight >> 16) & 0xFF), int((bottomLeft >> 16) & 0xFF), 6);
  EXPECT_NEAR(int((topRight >> 16) & 0xFF), 128, 10);
  EXPECT_GE(int((c.at(0, 0) >> 16) & 0xFF), 245);
}

TEST(Drawing, TextureBrushesRepeatTheirImage) {
  GpBitmap* tile = nullptr;
  // The two pixels not set below stay transparent, so the repeated tile has gaps that show its
  // exact position.
  GdipCreateBitmapFromScan0(2, 2, 0, PixelFormat32bppARGB, nullptr, &tile);
  ImagePtr tileOwner(tile);
  GdipBitmapSetPixel(tile, 0, 0, kRed);
  GdipBitmapSetPixel(tile, 1, 1, kBlue);
  GpTexture* t = nullptr;
  ASSERT_EQ(GdipCreateTexture(tile, WrapModeTile, &t), Ok);
  BrushPtr brush(t);
  GdipBitmapSetPixel(tile, 0, 0, 0);  // the brush kept its own copy
  Canvas c(6, 6);
  // Nearest neighbour keeps filtering from mixing neighbouring tile pixels, which allows an exact
  // comparison.
  GdipSetInterpolationMode(c.g.get(), InterpolationModeNearestNeighbor);
  GdipFillRectangleI(c.g.get(), brush.get(), 0, 0, 6, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      // Red lies at even x and y, blue at odd x and y, and the other half of the pixels stays
      // empty.
      const ARGB want = (x % 2 == 0 && y % 2 == 0) ? kRed : (x % 2 == 1 && y % 2 == 1) ? kBlue : 0u;
      ASSERT_EQ(c.at(x, y), want) << x << "," << y;
    }
}

TEST(Drawing, PolygonsAndPathsUseTheirFillMode) {
  // Two squares, the inner one inside the outer, both drawn the same way
  // round: alternate leaves a hole, winding does not.
  for (FillMode mode : {FillModeAlternate, FillModeWinding}) {
    GpPath* raw = nullptr;
    ASSERT_EQ(GdipCreatePath(mode, &raw), Ok);
    PathPtr path(raw);
    GdipAddPathRectangleI(raw, 0, 0, 10, 10);
    GdipAddPathRectangleI(raw, 3, 3, 4, 4);
    Canvas c(10, 10);
    ASSERT_EQ(GdipFillPath(c.g.get(), solid(kRed).get(), raw), Ok);
    EXPECT_EQ(c.at(1, 1), kRed);
    // Point (5, 5) is inside both squares, so its winding number is 2: not zero, so winding fills
    // it, but even, so alternate leaves it out.
    EXPECT_EQ(c.at(5, 5), mode == FillModeWinding ? kRed : 0u);
  }
  Canvas c(10, 10);
  const GpPoint star[] = {{0, 0}, {9, 0}, {0, 9}, {9, 9}};  // a bow tie: its halves meet in the middle
  // The outline runs along the top, down the diagonal, along the bottom and back up. Only the
  // upper and lower triangles are filled, so (4, 1) is red and (1, 4) lies in the open left side.
  ASSERT_EQ(GdipFillPolygonI(c.g.get(), solid(kRed).get(), star, 4, FillModeWinding), Ok);
  EXPECT_EQ(c.at(4, 1), kRed);
  EXPECT_EQ(c.at(1, 4), 0u);
  // Two points enclose no area, and the call must say so instead of drawing nothing.
  EXPECT_EQ(GdipFillPolygonI(c.g.get(), solid(kRed).get(), star, 2, FillModeWinding), InvalidParameter);
}

TEST(Paths, KeepFiguresAsPointsAndTypes) {
  GpPath* raw = nullptr;
  GdipCreatePath(FillModeAlternate, &raw);
  PathPtr path(raw);
  GdipAddPathLine(raw, 0, 0, 10, 0);
  GdipAddPathLine(raw, 10, 5, 0, 5);  // continues the figure
  GdipClosePathFigure(raw);
  // Ends the run of connected points, so the arc below begins with a start point and is not joined
  // to the closed figure.
  GdipStartPathFigure(raw);
  GdipAddPathArc(raw, 0, 0, 20, 10, 0, 90);
  INT count = 0;
  GdipGetPointCount(raw, &count);
  // Two lines give four points, and the quarter arc is one Bezier curve: its start and three more.
  ASSERT_EQ(count, 8);
  std::vector<BYTE> types(count);
  std::vector<GpPointF> points(count);
  GdipGetPathTypes(raw, types.data(), count);
  GdipGetPathPoints(raw, points.data(), count);
  // 0 starts a figure, 1 is a line point and 3 a curve point. 0x81 is a line point with the 0x80
  // flag that closes the figure.
  EXPECT_EQ(types, (std::vector<BYTE>{0, 1, 1, 0x81, 0, 3, 3, 3}));
  // The arc from 0 to 90 degrees runs from the right end to the bottom.
  EXPECT_NEAR(points[4].X, 20, 1e-4);
  EXPECT_NEAR(points[4].Y, 5, 1e-4);
  EXPECT_NEAR(points[7].X, 10, 1e-4);
  EXPECT_NEAR(points[7].Y, 10, 1e-4);
  GpRectF bounds{};
  // The lines span x from 0 to 10 and the arc from 10 to 20, so the width covers both figures.
  GdipGetPathWorldBounds(raw, &bounds, nullptr, nullptr);
  EXPECT_FLOAT_EQ(bounds.Width, 20);
  GpPointF last{};
  GdipGetPathLastPoint(raw, &last);
  // The last point is where the arc ends, (10, 10): angles run clockwise because y points down.
  EXPECT_NEAR(last.Y, 10, 1e-4);
}

TEST(Paths, ArcAnglesAreMeasuredOnTheEllipse) {
  // On a flat ellipse, 45 degrees is where the ray at 45 degrees meets it,
  // not the parameter 45 degrees.
  GpPath* raw = nullptr;
  GdipCreatePath(FillModeAlternate, &raw);
  PathPtr path(raw);
  // The box is centred on the origin with radii 20 and 10, so the ray at 45 degrees is simply x =
  // y.
  GdipAddPathArc(raw, -20, -10, 40, 20, 45, 10);
  GpPointF first{};
  INT count = 0;
  GdipGetPointCount(raw, &count);
  std::vector<GpPointF> points(count);
  GdipGetPathPoints(raw, points.data(), count);
  first = points[0];
  // Solving x * x / 400 + x * x / 100 = 1 gives x and y near 8.94. The parameter 45 degrees would
  // give about (14.1, 7.1), which lies on the ellipse too but not on the ray.
  EXPECT_NEAR(first.X, first.Y, 1e-3);
  EXPECT_NEAR(first.X * first.X / 400 + first.Y * first.Y / 100, 1.0, 1e-4);
  // A full sweep closes on itself; ellipses are closed figures of 13 points.
  GdipResetPath(raw);
  GdipAddPathEllipse(raw, 0, 0, 10, 10);
  GdipGetPointCount(raw, &count);
  // Four quarter curves share their ends: one start point plus 4 * 3 more.
  EXPECT_EQ(count, 13);
}

TEST(Paths, FillAndOutlineOfARoundedRectangle) {
  GpPath* raw = nullptr;
  GdipCreatePath(FillModeAlternate, &raw);
  PathPtr path(raw);
  // Clockwise from the top-left, as the library's rounded rectangles are.
  const REAL l = 2, t = 2, r = 37, b = 27, d = 12;
  GdipStartPathFigure(raw);
  // Runs from (8, 2) to (31, 2), the spot where the next arc starts: its box is centred on (31, 8)
  // with radius 6, and 270 degrees points straight up. The other sides meet their arcs in the same
  // way, which keeps the outline one figure.
  GdipAddPathLine(raw, l + d / 2, t, r - d / 2, t);
  GdipAddPathArc(raw, r - d, t, d, d, 270, 90);
  GdipAddPathLine(raw, r, t + d / 2, r, b - d / 2);
  GdipAddPathArc(raw, r - d, b - d, d, d, 0, 90);
  GdipAddPathLine(raw, r - d / 2, b, l + d / 2, b);
  GdipAddPathArc(raw, l, b - d, d, d, 90, 90);
  GdipAddPathLine(raw, l, b - d / 2, l, t + d / 2);
  GdipAddPathArc(raw, l, t, d, d, 180, 90);
  GdipClosePathFigure(raw);
  // Drawn three times larger through the world transform.
  Canvas c(120, 90, PixelFormat32bppPARGB, SmoothingModeAntiAlias);
  // Scaling comes through the transform, so the curves must be flattened finely enough for the
  // larger size, and the pen grows to 4.5 device pixels.
  GdipScaleWorldTransform(c.g.get(), 3, 3, MatrixOrderPrepend);
  GdipGraphicsClear(c.g.get(), 0xFFFFFFFF);
  ASSERT_EQ(GdipFillPath(c.g.get(), solid(0xFF3070C0).get(), raw), Ok);
  PenPtr p = pen(0xFF102040, 1.5f);
  // Set so that the places where lines and arcs meet have no corners sticking out.
  GdipSetPenLineJoin(p.get(), LineJoinRound);
  ASSERT_EQ(GdipDrawPath(c.g.get(), p.get(), raw), Ok);
  GpLineGradient* g = nullptr;
  const GpRect band{8, 12, 24, 6};
  // The band has the same box as the ellipse below, so white fades from alpha 0xC0 to nothing
  // exactly once across it.
  GdipCreateLineBrushFromRectI(&band, 0xC0FFFFFF, 0x00FFFFFF, LinearGradientModeHorizontal, WrapModeTile, &g);
  BrushPtr shine(g);
  GdipFillEllipseI(c.g.get(), shine.get(), 8, 12, 24, 6);
  EXPECT_EQ(c.at(0, 0), 0xFFFFFFFFu);
  // This is (20, 22) before scaling, below the shine that ends at y = 18, so the plain fill colour
  // must be there unchanged.
  EXPECT_EQ(c.at(60, 66), 0xFF3070C0u);
  EXPECT_EQ(c.at(7, 7), 0xFFFFFFFFu);  // the corner is cut round

  BitmapData data{};
  // A null rectangle locks the whole bitmap. Asking for the straight format makes the library
  // convert, as the canvas itself is premultiplied.
  ASSERT_EQ(GdipBitmapLockBits(c.bitmap(), nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data), Ok);
  gdi::ImageBGRA picture(120, 90);
  // Copied row by row because Stride is the library's distance between rows and need not be 120 *
  // 4.
  for (int y = 0; y < 90; ++y)
    std::memcpy(&picture.at(0, y), static_cast<BYTE*>(data.Scan0) + data.Stride * y, 120 * 4);
  GdipBitmapUnlockBits(c.bitmap(), &data);
  // Leaves a little room for differences in edge coverage; the exact checks above stay strict
  // about the flat areas.
  testing_support::GoldenOptions tolerance;
  tolerance.channelTolerance = 3;
  tolerance.maxDifferingPixels = 4;
  EXPECT_GOLDEN(picture, "gdiplus", "rounded_rectangle", tolerance);
}

// ---- images -------------------------------------------------------------------------------

ImagePtr quad() {
  // 2 x 2: red, green / blue, half-transparent white.
  GpBitmap* b = nullptr;
  // The straight format stores the half-transparent white as given, without rounding it to a
  // premultiplied value.
  GdipCreateBitmapFromScan0(2, 2, 0, PixelFormat32bppARGB, nullptr, &b);
  GdipBitmapSetPixel(b, 0, 0, kRed);
  GdipBitmapSetPixel(b, 1, 0, 0xFF00FF00);
  GdipBitmapSetPixel(b, 0, 1, kBlue);
  GdipBitmapSetPixel(b, 1, 1, 0x80FFFFFF);
  return ImagePtr(b);
}

TEST(Images, DrawnIntoRectanglesPixelForPixel) {
  ImagePtr src = quad();
  Canvas c(6, 6);
  GdipSetInterpolationMode(c.g.get(), InterpolationModeNearestNeighbor);
  // Each source pixel becomes a 2 x 2 block: red fills 1..2 in both directions and green starts at
  // x = 3. Nearest neighbour keeps the blocks free of mixed colours.
  ASSERT_EQ(GdipDrawImageRectRectI(c.g.get(), src.get(), 1, 1, 4, 4, 0, 0, 2, 2, UnitPixel, nullptr, nullptr, nullptr),
            Ok);
  EXPECT_EQ(c.at(1, 1), kRed);
  EXPECT_EQ(c.at(2, 2), kRed);
  EXPECT_EQ(c.at(3, 1), 0xFF00FF00u);
  EXPECT_EQ(c.at(1, 4), kBlue);
  EXPECT_EQ(c.at(4, 4) >> 24, 0x80u);
  EXPECT_EQ(c.at(0, 0), 0u);
  EXPECT_EQ(c.at(5, 5), 0u);
  // A source part at its own size.
  Canvas part(3, 3);
  // The source rectangle starts at (1, 0), so the green pixel lands at the canvas origin and
  // nothing else is drawn.
  GdipDrawImageRectRectI(part.g.get(), src.get(), 0, 0, 1, 1, 1, 0, 1, 1, UnitPixel, nullptr, nullptr, nullptr);
  EXPECT_EQ(part.at(0, 0), 0xFF00FF00u);
  EXPECT_EQ(part.at(1, 0), 0u);
  // Source rectangles are accepted here in pixels only; another unit has to be refused rather than
  // misread.
  EXPECT_EQ(GdipDrawImageRectRectI(part.g.get(), src.get(), 0, 0, 1, 1, 0, 0, 1, 1, UnitInch, nullptr, nullptr, nullptr),
            NotImplemented);
}

// An image drawn whole is kept ready for the next draw; each way of changing
// its pixels must show in the draw after it.
struct PixelChange {
  const char* name;
  // Turns pixel (0, 0) of the 2 x 2 image blue; may keep things alive in `hold`.
  std::function<void(GpBitmap*, std::vector<std::shared_ptr<void>>& hold)> change;
};

// Draws the whole image at its own size on a new canvas each time, so the pixel returned comes
// from this draw alone and not from an earlier one.
ARGB drawnAt00(GpImage* image) {
  Canvas c(2, 2);
  GdipSetInterpolationMode(c.g.get(), InterpolationModeNearestNeighbor);
  EXPECT_EQ(GdipDrawImageRectRectI(c.g.get(), image, 0, 0, 2, 2, 0, 0, 2, 2, UnitPixel, nullptr, nullptr, nullptr), Ok);
  return c.at(0, 0);
}

TEST(Images, ADrawAfterAnyChangeOfThePixelsShowsTheChange) {
  // Each entry is one way of writing pixels. ASSERT inside these functions leaves only the
  // function, so the draw afterwards still runs and reports as well.
  const PixelChange changes[] = {
      {"SetPixel", [](GpBitmap* b, auto&) { EXPECT_EQ(GdipBitmapSetPixel(b, 0, 0, kBlue), Ok); }},
      {"LockBits written",
       [](GpBitmap* b, auto&) {
         // The lock covers just pixel (0, 0), so Scan0 points straight at it. Opaque blue has the
         // same bytes in premultiplied and straight form, so the value suits the different image
         // formats.
         BitmapData data{};
         const GpRect r{0, 0, 1, 1};
         ASSERT_EQ(GdipBitmapLockBits(b, &r, ImageLockModeWrite, PixelFormat32bppPARGB, &data), Ok);
         *static_cast<std::uint32_t*>(data.Scan0) = kBlue;
         EXPECT_EQ(GdipBitmapUnlockBits(b, &data), Ok);
       }},
      {"LockBits from the caller's buffer",
       [](GpBitmap* b, auto&) {
         // The buffer must live until the unlock, which is when the pixels are taken over from it.
         std::uint32_t buffer = kBlue;
         BitmapData data{};
         data.Scan0 = &buffer;
         data.Stride = 4;
         const GpRect r{0, 0, 1, 1};
         // The user buffer flag tells the library to use the Scan0 and Stride filled in above
         // instead of supplying its own memory.
         ASSERT_EQ(GdipBitmapLockBits(b, &r, ImageLockModeWrite | ImageLockModeUserInputBuf, PixelFormat32bppARGB,
                                      &data),
                   Ok);
         EXPECT_EQ(GdipBitmapUnlockBits(b, &data), Ok);
       }},
      {"a graphics still open on it",
       [](GpBitmap* b, auto& hold) {
         GpGraphics* g = nullptr;
         ASSERT_EQ(GdipGetImageGraphicsContext(b, &g), Ok);
         // Keeps the graphics open after this function returns, so the draw that looks for the
         // change runs while it still exists.
         hold.emplace_back(g, [](void* p) { GdipDeleteGraphics(static_cast<GpGraphics*>(p)); });
         // Drawn once before the change while the graphics is open.
         drawnAt00(b);
         GdipFillRectangleI(g, solid(kBlue).get(), 0, 0, 1, 1);
       }},
      {"a graphics closed again",
       [](GpBitmap* b, auto&) {
         GpGraphics* g = nullptr;
         ASSERT_EQ(GdipGetImageGraphicsContext(b, &g), Ok);
         // Here the drawing ends with the graphics deleted, so the change has to survive its
         // closing.
         GdipFillRectangleI(g, solid(kBlue).get(), 0, 0, 1, 1);
         GdipDeleteGraphics(g);
       }},
  };
  for (const PixelChange& c : changes) {
    SCOPED_TRACE(c.name);
    // The three formats store pixels differently, and a kept copy could go stale in one and not in
    // another. Only opaque colours are used, so the expected values are the same for the three.
    for (PixelFormat format : {PixelFormat32bppPARGB, PixelFormat32bppARGB, PixelFormat32bppRGB}) {
      GpBitmap* b = nullptr;
      ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 0, format, nullptr, &b), Ok);
      ImagePtr owner(b);
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) GdipBitmapSetPixel(b, x, y, kRed);
      // The first draw gives the library the chance to keep its copy and the second to reuse it.
      // Without them the change below would have no stale copy to reveal.
      EXPECT_EQ(drawnAt00(b), kRed);
      EXPECT_EQ(drawnAt00(b), kRed);  // drawn again unchanged
      // Declared after `owner`, so it is destroyed first and a graphics held here is deleted
      // before its bitmap.
      std::vector<std::shared_ptr<void>> hold;
      c.change(b, hold);
      EXPECT_EQ(drawnAt00(b), kBlue) << "format " << format;
    }
  }
}

TEST(Images, ADrawShowsTheCallersMemoryAndTheActiveFrameAsTheyAreNow) {
  // The caller's memory changes without the bitmap knowing.
  std::uint32_t memory[4] = {kRed, kRed, kRed, kRed};
  GpBitmap* b = nullptr;
  // A stride of 8 is two pixels of four bytes. The bitmap works on this array, which must outlive
  // it; being declared earlier, the array does.
  ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 8, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(memory), &b), Ok);
  ImagePtr external(b);
  EXPECT_EQ(drawnAt00(b), kRed);
  // Written directly, with no library call that could mark the image as changed, so the next draw
  // has to look at the memory again.
  memory[0] = kBlue;
  EXPECT_EQ(drawnAt00(b), kBlue);

  // Another frame selected.
  codecs::DecodedImage decoded;
  decoded.format = codecs::FileFormat::Tiff;
  decoded.frames.emplace_back(2, 2, kRed);
  decoded.frames.emplace_back(2, 2, kBlue);
  // Ownership passes from the returned pointer to ImagePtr, which frees the image through
  // GdipDisposeImage.
  ImagePtr pages(bitmapFromDecoded(std::move(decoded)).release());
  EXPECT_EQ(drawnAt00(pages.get()), kRed);
  // The first draw used page 0. Selecting page 1 must make the next draw show that frame and not
  // the copy kept from before.
  ASSERT_EQ(GdipImageSelectActiveFrame(pages.get(), &FrameDimensionPage, 1), Ok);
  EXPECT_EQ(drawnAt00(pages.get()), kBlue);
}

TEST(Images, PartsOfAnImageReachingPastItsEdgeAreTransparentThere) {
  ImagePtr src = quad();
  Canvas c(4, 4);
  GdipSetInterpolationMode(c.g.get(), InterpolationModeNearestNeighbor);
  // Source (1, 1) .. (3, 3): one pixel of the image, three beyond it.
  ASSERT_EQ(GdipDrawImageRectRectI(c.g.get(), src.get(), 0, 0, 4, 4, 1, 1, 2, 2, UnitPixel, nullptr, nullptr, nullptr),
            Ok);
  // The source pixel (1, 1) covers the upper left 2 x 2 block. The rest of the source rectangle
  // lies outside the image and must not repeat or stretch the edge pixels.
  EXPECT_EQ(c.at(0, 0) >> 24, 0x80u);
  EXPECT_EQ(c.at(3, 0), 0u);
  EXPECT_EQ(c.at(0, 3), 0u);
  EXPECT_EQ(c.at(3, 3), 0u);
}

ColorMatrix identity() {
  ColorMatrix m{};
  // Ones on the diagonal of the 5 x 5 matrix leave colours as they are; the tests then change
  // single entries.
  for (int i = 0; i < 5; ++i) m.m[i][i] = 1;
  return m;
}

TEST(Images, AttributesScaleAlphaOrApplyAColourMatrix) {
  ImagePtr src = quad();
  GpImageAttributes* attr = nullptr;
  ASSERT_EQ(GdipCreateImageAttributes(&attr), Ok);
  ColorMatrix m = identity();
  // Entry [3][3] multiplies alpha: 255 becomes about 128, and the half-transparent pixel goes from
  // 128 to 64.
  m.m[3][3] = 0.5f;
  ASSERT_EQ(GdipSetImageAttributesColorMatrix(attr, ColorAdjustTypeBitmap, 1, &m, nullptr, ColorMatrixFlagsDefault), Ok);
  Canvas c(2, 2);
  GdipDrawImageRectRectI(c.g.get(), src.get(), 0, 0, 2, 2, 0, 0, 2, 2, UnitPixel, attr, nullptr, nullptr);
  EXPECT_NEAR(c.alpha(0, 0), 128, 1);
  // The canvas stores premultiplied values, but the pixel is read back straight, so red is again
  // about 255 although the stored value was halved.
  EXPECT_NEAR(int((c.at(0, 0) >> 16) & 0xFF), 255, 2);  // straight colour unchanged
  EXPECT_NEAR(c.alpha(1, 1), 64, 1);

  // Red and blue swapped: a matrix that does more than alpha.
  m = identity();
  m.m[0][0] = m.m[2][2] = 0;
  // Sends red to blue and blue to red. The two entries mirror each other, so this test does not
  // tell rows from columns.
  m.m[0][2] = m.m[2][0] = 1;
  GdipSetImageAttributesColorMatrix(attr, ColorAdjustTypeDefault, 1, &m, nullptr, ColorMatrixFlagsDefault);
  Canvas swapped(2, 2);
  GdipDrawImageRectRectI(swapped.g.get(), src.get(), 0, 0, 2, 2, 0, 0, 2, 2, UnitPixel, attr, nullptr, nullptr);
  // The full alpha also shows that this matrix, set for the default type, took the place of the
  // one set for bitmaps, which would have halved it.
  EXPECT_EQ(swapped.at(0, 0), kBlue);
  EXPECT_EQ(swapped.at(0, 1), kRed);
  // No-op attributes draw as they are.
  GdipSetImageAttributesNoOp(attr, ColorAdjustTypeDefault, 1);
  Canvas plain(2, 2);
  GdipDrawImageRectRectI(plain.g.get(), src.get(), 0, 0, 2, 2, 0, 0, 2, 2, UnitPixel, attr, nullptr, nullptr);
  EXPECT_EQ(plain.at(0, 0), kRed);
  GdipDisposeImageAttributes(attr);
}

TEST(Images, ScalingSmoothlyStaysInsideTheDestination) {
  ImagePtr src = quad();
  Canvas c(12, 12);
  GdipSetInterpolationMode(c.g.get(), InterpolationModeHighQualityBicubic);
  // The image goes to 2..10 with exclusive ends, so columns 1 and 10 are the nearest ones outside.
  GdipDrawImageRectI(c.g.get(), src.get(), 2, 2, 8, 8);
  EXPECT_EQ(c.at(1, 5), 0u);
  EXPECT_EQ(c.at(10, 5), 0u);
  // A smooth filter reaches beyond the image; mixing in the transparent surroundings would fade
  // this corner.
  EXPECT_EQ(c.at(2, 2), kRed);  // edges are not faded
  // Near the middle of the top row, between red and green, so a smooth filter has to show some of
  // both.
  const ARGB middle = c.at(5, 2);
  EXPECT_GT((middle >> 8) & 0xFF, 0u);
  EXPECT_GT((middle >> 16) & 0xFF, 0u);
}

// ---- targets ------------------------------------------------------------------------------

TEST(Targets, StraightAlphaBitmapsReadBackStraight) {
  Canvas c(2, 1, PixelFormat32bppARGB);
  GdipFillRectangleI(c.g.get(), solid(0x80FF0000).get(), 0, 0, 1, 1);
  // Exact, with no tolerance: with alpha 128 a full red premultiplies to 128 and must return to
  // 255.
  EXPECT_EQ(c.at(0, 0), 0x80FF0000u);
  PixelFormat f = 0;
  GdipGetImagePixelFormat(c.image.get(), &f);
  EXPECT_EQ(f, PixelFormat32bppARGB);
}

TEST(Targets, OpaqueBitmapsStayOpaque) {
  Canvas c(2, 1, PixelFormat32bppRGB);
  GdipFillRectangleI(c.g.get(), solid(0x80FF0000).get(), 0, 0, 1, 1);
  // This format has no alpha, so half-transparent red is blended onto black: red about 128, alpha
  // still 255.
  EXPECT_EQ(c.at(0, 0) >> 24, 0xFFu);
  EXPECT_NEAR(int((c.at(0, 0) >> 16) & 0xFF), 128, 2);
  // A pixel never drawn reads as opaque black rather than transparent.
  EXPECT_EQ(c.at(1, 0), 0xFF000000u);
}

TEST(Targets, CallersStraightMemoryIsDrawnThroughACopy) {
  std::uint32_t memory[4] = {0x80FF0000, 0, 0, 0};
  GpBitmap* b = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 8, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(memory), &b), Ok);
  ImagePtr owner(b);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(b, &g), Ok);
  GraphicsPtr graphics(g);
  GdipFillRectangleI(g, solid(kBlue).get(), 1, 1, 1, 1);
  // Index 3 is pixel (1, 1) of the 2 x 2 image. The graphics is still open here, so a drawing call
  // must write its result back to the caller's memory at once.
  EXPECT_EQ(memory[3], kBlue);
  // If the premultiplied copy had leaked back, this would read 0x80800000.
  EXPECT_EQ(memory[0], 0x80FF0000u);  // untouched and still straight
}

TEST(Targets, TheActiveFrameCannotChangeUnderAGraphics) {
  std::vector<std::uint8_t> none;
  Canvas c(2, 2);
  UINT count = 0;
  GdipImageGetFrameCount(c.image.get(), &FrameDimensionPage, &count);
  EXPECT_EQ(count, 1u);
  // The canvas has a graphics open on the image, so the call is refused even though frame 0 is
  // already the active one.
  EXPECT_EQ(GdipImageSelectActiveFrame(c.image.get(), &FrameDimensionPage, 0), ObjectBusy);
}

TEST(Matrices, OrderDecidesWhichActsFirst) {
  GpMatrix* m = nullptr;
  GdipCreateMatrix(&m);
  GdipTranslateMatrix(m, 10, 0, MatrixOrderPrepend);
  // Prepended, so it acts before the translation: (1, 1) becomes (2, 2), then (12, 2). The other
  // order would give x = 22.
  GdipScaleMatrix(m, 2, 2, MatrixOrderPrepend);  // scale first, then translate
  GpPointF p{1, 1};
  GdipTransformMatrixPoints(m, &p, 1);
  EXPECT_FLOAT_EQ(p.X, 12);
  EXPECT_FLOAT_EQ(p.Y, 2);
  GdipScaleMatrix(m, 0.5f, 1, MatrixOrderAppend);  // then halve x
  p = {1, 1};
  GdipTransformMatrixPoints(m, &p, 1);
  EXPECT_FLOAT_EQ(p.X, 6);
  ASSERT_EQ(GdipInvertMatrix(m), Ok);
  // `p` is (6, 2) by now, and the inverse of the three steps has to bring it back to the starting
  // point (1, 1).
  GdipTransformMatrixPoints(m, &p, 1);
  EXPECT_FLOAT_EQ(p.X, 1);
  EXPECT_FLOAT_EQ(p.Y, 1);
  // The determinant is 1 * 4 - 2 * 2 = 0, so this matrix flattens the plane onto a line and has no
  // inverse.
  GdipSetMatrixElements(m, 1, 2, 2, 4, 0, 0);
  EXPECT_EQ(GdipInvertMatrix(m), InvalidParameter);
  GdipDeleteMatrix(m);
}

}  // namespace
