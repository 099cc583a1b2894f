// Pixel rules of the primitives.
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "tests/gdi/canvas.h"

using namespace gdi;
using gdi_test::Canvas;
using gdi_test::Rows;

namespace {
// A canvas built without a colour starts white, and Mask(kWhite) shows white pixels as '.' and
// others as '#'. A pixel painted white therefore cannot be told from bare ground in a mask.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
}  // namespace

TEST(Draw, FillRectExcludesRightAndBottomAndWritesAlphaZero) {
  Canvas c(6, 5);
  // The ground gets alpha 0xFF so that the alpha of 0 written by the fill can be told from pixels
  // it never touched.
  c.Clear(kWhite, 0xFF);
  HBRUSH red = CreateSolidBrush(kRed);
  // Right 4 and bottom 3 are exclusive: columns 1 to 3 and rows 1 and 2 are filled, six pixels.
  RECT rc{1, 1, 4, 3};
  FillRect(c.dc(), &rc, red);
  EXPECT_EQ(c.Mask(kWhite), Rows({"......", ".###..", ".###..", "......", "......"}));
  // Pixel gives the stored word as 0xAARRGGBB, while a COLORREF keeps red in its lowest byte; red
  // is 0x00FF0000 here but 0x000000FF as kRed.
  EXPECT_EQ(c.Pixel(1, 1), 0x00FF0000u);
  EXPECT_EQ(c.Pixel(0, 0), 0xFFFFFFFFu) << "untouched pixels keep their alpha";
  DeleteObject(red);
}

TEST(Draw, FillRectTakesSystemColourIndexPlusOne) {
  Canvas c(2, 2);
  RECT rc{0, 0, 2, 2};
  // A small integer in place of a brush handle names a system colour. The added one keeps index 0
  // from looking like a null handle.
  FillRect(c.dc(), &rc, reinterpret_cast<HBRUSH>(std::uintptr_t(COLOR_BTNFACE + 1)));
  EXPECT_EQ(c.Color(1, 1), GetSysColor(COLOR_BTNFACE));
}

// A line paints its start but not its end, yet the current position still moves to the end.
// Chained LineTo calls thus meet at a joint that only the later line paints.
TEST(Draw, LineToLeavesOutTheEndPoint) {
  struct Case {
    POINT from, to;
    const char* name;
  } cases[] = {{{1, 1}, {5, 1}, "right"}, {{5, 3}, {1, 3}, "left"}, {{2, 0}, {2, 4}, "down"},
               {{0, 4}, {4, 0}, "diagonal"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Canvas c(7, 6);
    MoveToEx(c.dc(), k.from.x, k.from.y, nullptr);
    LineTo(c.dc(), k.to.x, k.to.y);
    EXPECT_NE(c.Color(k.from.x, k.from.y), kWhite);
    EXPECT_EQ(c.Color(k.to.x, k.to.y), kWhite);
    POINT pos;
    GetCurrentPositionEx(c.dc(), &pos);
    EXPECT_EQ(pos, k.to);
  }
}

TEST(Draw, ShallowLineRoundsHalfwayPointsUp) {
  // y = x / 4 passes exactly between two pixels at x = 2 and x = 6: the
  // upper pixel (smaller y) is taken, whichever way the line runs.
  Canvas c(9, 3);
  MoveToEx(c.dc(), 0, 0, nullptr);
  LineTo(c.dc(), 8, 2);
  EXPECT_EQ(c.Mask(kWhite), Rows({"###......", "...####..", ".......#."}));
  c.Clear(kWhite);
  // Run backwards, the line has the same pixels between its ends; only the ends swap, with x = 8
  // now painted and x = 0 left out.
  MoveToEx(c.dc(), 8, 2, nullptr);
  LineTo(c.dc(), 0, 0);
  EXPECT_EQ(c.Mask(kWhite), Rows({".##......", "...####..", ".......##"}));
}

TEST(Draw, XorPenTwiceRestoresThePicture) {
  Canvas c(10, 10, RGB(10, 200, 30));
  const gdi::ImageBGRA before = c.Image();
  // XOR with a white pen flips the colour bits: the ground (10, 200, 30) becomes (245, 55, 225),
  // and the second pass flips it back.
  SetROP2(c.dc(), R2_XORPEN);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(c.dc(), pen);
  // The last point repeats the first, since Polyline does not close a figure by itself. The vertex
  // (1, 1) is painted as the start of the first segment and left out as the end of the last.
  const POINT pts[] = {{1, 1}, {8, 2}, {3, 8}, {1, 1}};
  Polyline(c.dc(), pts, 4);
  EXPECT_NE(c.Image(), before);
  Polyline(c.dc(), pts, 4);
  EXPECT_EQ(c.Image(), before) << "every pixel of the figure is drawn exactly once";
  SelectObject(c.dc(), old);
  DeleteObject(pen);
}

TEST(Draw, RectangleOutlineStaysInsideItsBounds) {
  Canvas c(7, 6);
  HBRUSH red = CreateSolidBrush(kRed);
  // With the null brush the inside keeps its ground, so the mask shows the outline alone: columns
  // 1 to 5 and rows 1 to 4, as right 6 and bottom 5 are exclusive.
  SelectObject(c.dc(), GetStockObject(NULL_BRUSH));
  Rectangle(c.dc(), 1, 1, 6, 5);
  EXPECT_EQ(c.Mask(kWhite), Rows({".......", ".#####.", ".#...#.", ".#...#.", ".#####.", "......."}));
  SelectObject(c.dc(), red);
  Rectangle(c.dc(), 1, 1, 6, 5);
  EXPECT_EQ(c.Color(1, 1), RGB(0, 0, 0));
  // (4, 3) is the lower right pixel of the inside, next to the outline in column 5 and row 4; the
  // fill must reach right up to it.
  EXPECT_EQ(c.Color(4, 3), kRed);
  EXPECT_EQ(c.Color(2, 2), kRed);
  // A brush must not be deleted while a DC has it selected, so a stock brush takes its place
  // first.
  SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

// Without a pen the fill does not grow into the outline's right column and bottom row. Bounds of
// 1, 1, 5, 4 would hold an outline over columns 1 to 4 and rows 1 to 3; the fill covers columns 1
// to 3 and rows 1 and 2.
TEST(Draw, RectangleWithNullPenFillsOnePixelLess) {
  Canvas c(6, 5);
  SelectObject(c.dc(), GetStockObject(NULL_PEN));
  SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
  Rectangle(c.dc(), 1, 1, 5, 4);
  EXPECT_EQ(c.Mask(kWhite), Rows({"......", ".###..", ".###..", "......", "......"}));
}

TEST(Draw, InsideFramePenKeepsWideOutlinesInTheBounds) {
  Canvas c(8, 8);
  // An ordinary wide pen is centred on the edge and would spill over the bounds; PS_INSIDEFRAME
  // moves the outline inwards. Two pixels from each side of the 6x6 box leave a 2x2 hole at
  // columns and rows 3 and 4.
  HPEN pen = CreatePen(PS_INSIDEFRAME, 2, RGB(0, 0, 0));
  SelectObject(c.dc(), pen);
  SelectObject(c.dc(), GetStockObject(NULL_BRUSH));
  Rectangle(c.dc(), 1, 1, 7, 7);
  EXPECT_EQ(c.Mask(kWhite), Rows({"........", ".######.", ".######.", ".##..##.", ".##..##.", ".######.",
                                  ".######.", "........"}));
  SelectObject(c.dc(), GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

// A rectangle reaching far past the surface, even across the whole int
// range, shows the edges that lie on the surface and its inside; one wholly
// outside leaves the surface as it was. A rounded one whose corners lie off
// the surface shows the same.
TEST(Draw, RectanglesFarPastTheSurfaceShowTheirVisibleEdges) {
  struct Case {
    const char* name;
    RECT box;
    // True when no corner of the box lies on the surface. Rounding then changes nothing visible,
    // and RoundRect must give the same rows; where a corner shows, the rounded run is skipped.
    bool cornersOff;
    std::vector<std::string> rows;
  };
  // The first box is 4294967295 pixels wide, more than an int holds, so sizes taken as right minus
  // left in int would overflow. Right edges stay exclusive at any distance: right 5 puts the black
  // column at x = 4.
  const Case cases[] = {
      {"WholeIntRange", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, true, {"rrrrrr", "rrrrrr", "rrrrrr", "rrrrrr"}},
      {"LeftEdgeOnTheSurface", {1, -1000000000, 1000000000, 1000000000}, true,
       {".#rrrr", ".#rrrr", ".#rrrr", ".#rrrr"}},
      {"TopAndRightEdgesOnTheSurface", {INT_MIN, 2, 5, INT_MAX}, false, {"......", "......", "#####.", "rrrr#."}},
      {"WhollyBelow", {INT_MIN, 10, INT_MAX, INT_MAX}, true, {"......", "......", "......", "......"}},
      {"WhollyRight", {7, INT_MIN, INT_MAX, INT_MAX}, true, {"......", "......", "......", "......"}},
  };
  for (const Case& k : cases) {
    for (bool rounded : {false, true}) {
      if (rounded && !k.cornersOff) continue;
      SCOPED_TRACE(std::string(k.name) + (rounded ? " rounded" : ""));
      Canvas c(6, 4);
      HBRUSH red = CreateSolidBrush(kRed);
      SelectObject(c.dc(), red);
      if (rounded)
        EXPECT_TRUE(RoundRect(c.dc(), k.box.left, k.box.top, k.box.right, k.box.bottom, 8, 8));
      else
        EXPECT_TRUE(Rectangle(c.dc(), k.box.left, k.box.top, k.box.right, k.box.bottom));
      std::vector<std::string> rows;
      for (int y = 0; y < 4; ++y) {
        std::string row;
        for (int x = 0; x < 6; ++x) {
          const COLORREF color = c.Color(x, y);
          // Expected rows never hold '?', so a colour other than ground, brush or pen fails the
          // case.
          row += color == kWhite ? '.' : color == kRed ? 'r' : color == RGB(0, 0, 0) ? '#' : '?';
        }
        rows.push_back(row);
      }
      EXPECT_EQ(rows, k.rows);
      SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
      DeleteObject(red);
    }
  }
}

TEST(Draw, EllipseTouchesEveryEdgeOfItsBoundsAndNoMore) {
  // Odd and even sizes differ in where the centre falls: on a pixel for 3 and 9, between two
  // pixels for 4 and 10.
  for (int size : {3, 4, 9, 10}) {
    SCOPED_TRACE(size);
    // Two spare pixels on each side let an ellipse that spills over its bounds show up in the
    // measured extent.
    Canvas c(size + 4, size + 4);
    Ellipse(c.dc(), 2, 2, 2 + size, 2 + size);
    // The start values lie outside the largest canvas, 14 pixels wide, so an ellipse that paints
    // nothing fails the four checks below.
    int minX = 99, minY = 99, maxX = -1, maxY = -1;
    for (int y = 0; y < c.height(); ++y)
      for (int x = 0; x < c.width(); ++x)
        if (c.Color(x, y) != kWhite) {
          minX = std::min(minX, x);
          maxX = std::max(maxX, x);
          minY = std::min(minY, y);
          maxY = std::max(maxY, y);
        }
    EXPECT_EQ(minX, 2);
    EXPECT_EQ(minY, 2);
    EXPECT_EQ(maxX, 2 + size - 1);
    EXPECT_EQ(maxY, 2 + size - 1);
  }
}

TEST(Draw, SmallCircleHasTheClassicShape) {
  Canvas c(6, 6);
  SelectObject(c.dc(), GetStockObject(NULL_PEN));
  SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
  Ellipse(c.dc(), 1, 1, 6, 6);  // null pen: one pixel less, a 4x4 disc
  // The disc is the 4x4 square without its four corner pixels, 12 pixels in all.
  EXPECT_EQ(c.Mask(kWhite), Rows({"......", "..##..", ".####.", ".####.", "..##..", "......"}));
}

TEST(Draw, PolygonFillModes) {
  // A five-pointed star: the centre is a hole with ALTERNATE only.
  const POINT star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  for (int mode : {ALTERNATE, WINDING}) {
    SCOPED_TRACE(mode);
    Canvas c(21, 21);
    SetPolyFillMode(c.dc(), mode);
    SelectObject(c.dc(), GetStockObject(NULL_PEN));
    SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
    Polygon(c.dc(), star, 5);
    // A ray from (10, 10) to the right crosses two edges, near x = 13 and at x = 16. Two is even,
    // so ALTERNATE leaves a hole; both edges run downwards, so the winding count is 2 and WINDING
    // fills.
    EXPECT_EQ(c.Color(10, 10), mode == WINDING ? RGB(0, 0, 0) : kWhite);
    // In the top tip the same ray crosses just one edge, near x = 11, so both modes fill it.
    EXPECT_EQ(c.Color(10, 3), RGB(0, 0, 0));
  }
}

TEST(Draw, PolygonWithPenCoversItsVertices) {
  Canvas c(6, 6);
  // Unlike Rectangle, which leaves out its right and bottom coordinates, the pen runs through the
  // vertices themselves. Coordinates 1 to 4 give an outline four pixels wide, closed from the last
  // point back to the first.
  const POINT square[] = {{1, 1}, {4, 1}, {4, 4}, {1, 4}};
  Polygon(c.dc(), square, 4);
  EXPECT_EQ(c.Mask(kWhite), Rows({"......", ".####.", ".#..#.", ".#..#.", ".####.", "......"}));
}

TEST(Draw, DashedPenInOpaqueModeFillsGapsWithBackground) {
  Canvas c(30, 1);
  HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  SelectObject(c.dc(), pen);
  SetBkColor(c.dc(), kRed);
  MoveToEx(c.dc(), 0, 0, nullptr);
  LineTo(c.dc(), 12, 0);
  // The dots are three pixels on and three off: x = 0 to 2 is black, 3 to 5 takes the background
  // colour, 6 to 8 is black again.
  for (int x = 0; x < 12; ++x) EXPECT_EQ(c.Color(x, 0), (x / 3) % 2 ? kRed : RGB(0, 0, 0)) << x;
  SetBkMode(c.dc(), TRANSPARENT);
  // The red gaps of the first line have to go before the second is drawn, or the transparent gap
  // at x = 4 would still show them. The position is at x = 12 by now, hence the new MoveToEx.
  c.Clear(kWhite);
  MoveToEx(c.dc(), 0, 0, nullptr);
  LineTo(c.dc(), 12, 0);
  EXPECT_EQ(c.Color(4, 0), kWhite);
  SelectObject(c.dc(), GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST(Draw, OriginsMoveDrawingButNotTheClip) {
  Canvas c(10, 10);
  // Set while the origins are still zero, the clip stays at device columns 0 to 4 when the window
  // origin moves.
  IntersectClipRect(c.dc(), 0, 0, 5, 10);
  SetWindowOrgEx(c.dc(), -3, 0, nullptr);  // logical 0 is device 3
  // Logical columns 0 to 3 land on device columns 3 to 6, of which the clip lets 3 and 4 through.
  RECT rc{0, 0, 4, 1};
  FillRect(c.dc(), &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.Mask(kWhite, 0, 0, 10, 1), "...##.....\n");
  RECT box;
  EXPECT_EQ(GetClipBox(c.dc(), &box), SIMPLEREGION);
  // Device 0 to 5 less the shift of 3 gives logical -3 to 2.
  EXPECT_EQ(box, (RECT{-3, 0, 2, 10})) << "the clip box answers logical coordinates";
}

TEST(Draw, PathToRegionMatchesPolygonRegion) {
  Canvas c(20, 20);
  const POINT tri[] = {{2, 2}, {15, 4}, {6, 14}};
  BeginPath(c.dc());
  MoveToEx(c.dc(), tri[0].x, tri[0].y, nullptr);
  LineTo(c.dc(), tri[1].x, tri[1].y);
  LineTo(c.dc(), tri[2].x, tri[2].y);
  // Only two sides were drawn; this adds the one from the last point back to the first.
  // CreatePolygonRgn below closes its outline by itself.
  CloseFigure(c.dc());
  EndPath(c.dc());
  EXPECT_EQ(c.Mask(kWhite), Canvas(20, 20).Mask(kWhite)) << "nothing drawn while recording";
  HRGN fromPath = PathToRegion(c.dc());
  HRGN direct = CreatePolygonRgn(tri, 3, ALTERNATE);
  // EqualRgn needs two real regions, so a failed conversion ends the test here.
  ASSERT_NE(fromPath, nullptr);
  EXPECT_TRUE(EqualRgn(fromPath, direct));
  EXPECT_EQ(PathToRegion(c.dc()), nullptr) << "the path is used up";
  DeleteObject(fromPath);
  DeleteObject(direct);
}

TEST(Draw, FillPathAndStrokePath) {
  Canvas c(8, 8);
  SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
  const POINT sq[] = {{1, 1}, {5, 1}, {5, 5}, {1, 5}};
  BeginPath(c.dc());
  Polygon(c.dc(), sq, 4);
  EndPath(c.dc());
  // Filling leaves out the right and bottom coordinates: columns and rows 1 to 4 are painted, a
  // 4x4 block.
  FillPath(c.dc());
  EXPECT_EQ(c.Mask(kWhite, 0, 0, 7, 7),
            Rows({".......", ".####..", ".####..", ".####..", ".####..", ".......", "......."}));
  c.Clear(kWhite);
  // FillPath used the path up, so the square is recorded again for the stroke.
  BeginPath(c.dc());
  Polygon(c.dc(), sq, 4);
  EndPath(c.dc());
  // The stroke uses the pen alone. The inside stays empty although a black brush is selected, and
  // the outline does reach coordinate 5, one pixel further than the fill.
  StrokePath(c.dc());
  EXPECT_EQ(c.Mask(kWhite, 0, 0, 7, 7),
            Rows({".......", ".#####.", ".#...#.", ".#...#.", ".#...#.", ".#####.", "......."}));
}

TEST(Draw, GetAndSetPixelHonourClip) {
  Canvas c(4, 4);
  EXPECT_EQ(SetPixel(c.dc(), 1, 2, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(c.dc(), 1, 2), RGB(1, 2, 3));
  // The COLORREF for (1, 2, 3) is 0x00030201; the stored pixel has red and blue the other way
  // round.
  EXPECT_EQ(c.Pixel(1, 2), 0x00010203u);
  // Column 4 is the first one past a surface four pixels wide.
  EXPECT_EQ(GetPixel(c.dc(), 4, 0), CLR_INVALID);
  // Takes just pixel (0, 0) out of the clip. SetPixel then reports failure there and the ground
  // stays.
  ExcludeClipRect(c.dc(), 0, 0, 1, 1);
  EXPECT_EQ(SetPixel(c.dc(), 0, 0, 0), CLR_INVALID);
  EXPECT_EQ(c.Color(0, 0), kWhite);
}

TEST(Draw, HatchBrushFollowsBackgroundMode) {
  Canvas c(8, 8, RGB(0, 255, 0));
  HBRUSH hatch = CreateHatchBrush(HS_HORIZONTAL, RGB(0, 0, 0));
  SelectObject(c.dc(), hatch);
  SelectObject(c.dc(), GetStockObject(NULL_PEN));
  SetBkMode(c.dc(), TRANSPARENT);
  // With the null pen a 9x9 rectangle fills 8x8 pixels, exactly one hatch tile, whose line lies in
  // row 7.
  Rectangle(c.dc(), 0, 0, 9, 9);
  EXPECT_EQ(c.Color(0, 0), RGB(0, 255, 0));
  EXPECT_EQ(c.Color(0, 7), RGB(0, 0, 0));
  SetBkMode(c.dc(), OPAQUE);
  Rectangle(c.dc(), 0, 0, 9, 9);
  // In opaque mode the gaps between hatch lines take the background colour, white unless it is
  // set, so the green ground is covered.
  EXPECT_EQ(c.Color(0, 0), kWhite);
  SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(hatch);
}

TEST(Draw, MonochromePatternBrushUsesTextAndBackgroundColours) {
  // Rows of a monochrome bitmap are padded to 16 bits.
  const BYTE rows[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
  // One row of the tile is two bytes, of which the second is padding. The highest bit is the
  // leftmost pixel: 0xAA starts with a set bit, 0x55 with a clear one.
  HBITMAP checker = CreateBitmap(8, 8, 1, 1, rows);
  HBRUSH brush = CreatePatternBrush(checker);
  Canvas c(4, 2);
  // The bitmap holds no colours of its own; the DC's text and background colours stand in for its
  // bits when the fill runs.
  SetTextColor(c.dc(), kRed);
  SetBkColor(c.dc(), RGB(0, 0, 255));
  RECT rc{0, 0, 4, 2};
  FillRect(c.dc(), &rc, brush);
  // Bits set (1) -> background colour; clear (0) -> text colour.
  EXPECT_EQ(c.Color(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(c.Color(1, 0), kRed);
  EXPECT_EQ(c.Color(0, 1), kRed);
  // With the origin at 1, device column 0 takes tile column 7, whose bit in 0xAA is clear, so it
  // turns from blue to red.
  SetBrushOrgEx(c.dc(), 1, 0, nullptr);
  FillRect(c.dc(), &rc, brush);
  EXPECT_EQ(c.Color(0, 0), kRed) << "the brush origin shifts the tile";
  DeleteObject(brush);
  DeleteObject(checker);
}

TEST(Draw, FrameRectAndInvertRect) {
  Canvas c(5, 4);
  RECT rc{0, 0, 5, 4};
  FrameRect(c.dc(), &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.Mask(kWhite), Rows({"#####", "#...#", "#...#", "#####"}));
  // Covers columns and rows 1 and 2. White inverts to black there, while (3, 1), just past the
  // exclusive right side, stays white.
  RECT inner{1, 1, 3, 3};
  InvertRect(c.dc(), &inner);
  EXPECT_EQ(c.Color(1, 1), RGB(0, 0, 0));
  EXPECT_EQ(c.Color(3, 1), kWhite);
}

// The frame is the rectangle's outermost pixels whatever its size (one
// pixel wide or high frames are the rectangle itself), through the clip,
// and a patterned brush keeps its tile across the four edges.
TEST(Draw, FrameRectIsTheOuterRingForEverySize) {
  // Starts empty and collects the bands. CombineRgn copies what it needs, so each band can be
  // deleted at once.
  HRGN clip = CreateRectRgn(0, 0, 0, 0);
  for (int i = 0; i < 4; ++i) {
    // The bands step three right and two down and are three rows high, so neighbours share a row:
    // row 2 lies in the first band (columns 0 to 5) and the second (3 to 8).
    HRGN band = CreateRectRgn(i * 3, i * 2, i * 3 + 6, i * 2 + 3);
    CombineRgn(clip, clip, band, RGN_OR);
    DeleteObject(band);
  }
  for (const bool hatched : {false, true})
    for (int w = 1; w <= 5; ++w)
      for (int h = 1; h <= 5; ++h) {
        SCOPED_TRACE((hatched ? "hatched " : "solid ") + std::to_string(w) + "x" + std::to_string(h));
        const RECT rc{2, 1, 2 + w, 1 + h};
        HBRUSH brush = hatched ? CreateHatchBrush(HS_CROSS, kRed) : CreateSolidBrush(kRed);
        // The same ring through FillRect of its pixels, for the expected picture.
        Canvas expected(12, 9);
        // For a width or height of 1 or 2 each pixel passes the ring test, so the expected picture
        // is the full rectangle. The ring paints a pixel once even where two edges meet.
        for (int y = rc.top; y < rc.bottom; ++y)
          for (int x = rc.left; x < rc.right; ++x)
            if (x == rc.left || x == rc.right - 1 || y == rc.top || y == rc.bottom - 1) {
              const RECT px{x, y, x + 1, y + 1};
              FillRect(expected.dc(), &px, brush);
            }
        Canvas c(12, 9);
        FrameRect(c.dc(), &rc, brush);
        EXPECT_EQ(c.Mask(kWhite), expected.Mask(kWhite));
        // The mask cannot tell a white hatch gap from bare ground or one ink from another, so the
        // colours are compared as well.
        for (int y = 0; y < 9; ++y)
          for (int x = 0; x < 12; ++x) EXPECT_EQ(c.Color(x, y), expected.Color(x, y)) << "at " << x << "," << y;
        Canvas clipped(12, 9);
        // The DC works on its own copy of the region, which is why one clip serves all the
        // canvases and is deleted once at the end.
        SelectClipRgn(clipped.dc(), clip);
        FrameRect(clipped.dc(), &rc, brush);
        for (int y = 0; y < 9; ++y)
          for (int x = 0; x < 12; ++x)
            EXPECT_EQ(clipped.Color(x, y), PtInRegion(clip, x, y) ? expected.Color(x, y) : kWhite)
                << "clipped at " << x << "," << y;
        DeleteObject(brush);
      }
  DeleteObject(clip);
}

TEST(Draw, RegionsFillInLogicalCoordinates) {
  Canvas c(6, 6);
  HRGN rgn = CreateRectRgn(0, 0, 2, 2);
  // The region's coordinates are logical: 0 to 2 lands on device columns and rows 2 and 3, leaving
  // (1, 1) bare.
  SetViewportOrgEx(c.dc(), 2, 2, nullptr);
  FillRgn(c.dc(), rgn, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.Color(2, 2), RGB(0, 0, 0));
  EXPECT_EQ(c.Color(1, 1), kWhite);
  c.Clear(kWhite);
  HRGN big = CreateRectRgn(0, 0, 4, 4);
  // The frame lies inside the region, one pixel thick each way. The mask starts at device (2, 2),
  // where the region's corner falls.
  FrameRgn(c.dc(), big, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 1, 1);
  EXPECT_EQ(c.Mask(kWhite, 2, 2, 4, 4), Rows({"####", "#..#", "#..#", "####"}));
  DeleteObject(rgn);
  DeleteObject(big);
}

// Fills and thin lines through a clip region of many boxes, against the
// region's own answer for every pixel: solid fills go box by box, other
// brushes and raster operations row by row, and a row-long line as one span.
TEST(Draw, FillsAndThinLinesFollowAClipOfManyBoxes) {
  constexpr int kW = 40, kH = 30;
  // A staircase of boxes with holes: many bands, several boxes per band.
  HRGN clip = CreateRectRgn(0, 0, 0, 0);
  for (int i = 0; i < 8; ++i) {
    // These boxes walk to the right while the next ones walk to the left, so the two staircases
    // cross. Row 2, for example, is cut into columns 0 to 8 and 30 to 32.
    HRGN a = CreateRectRgn(i * 4, i * 3, i * 4 + 9, i * 3 + 5);
    HRGN b = CreateRectRgn(30 - i * 3, i * 3 + 1, 33 - i * 3, i * 3 + 4);
    CombineRgn(clip, clip, a, RGN_OR);
    CombineRgn(clip, clip, b, RGN_OR);
    DeleteObject(a);
    DeleteObject(b);
  }
  struct Case {
    const char* name;
    void (*draw)(HDC);
    // Tells where the drawing would leave ink without a clip. The loop below combines it with
    // PtInRegion, so a new case has to describe only its plain shape.
    bool (*inked)(int x, int y);  // before clipping
  } cases[] = {
      {"solid fill",
       [](HDC dc) {
         HBRUSH brush = CreateSolidBrush(kRed);
         RECT r{2, 1, 37, 28};
         FillRect(dc, &r, brush);
         DeleteObject(brush);
       },
       [](int x, int y) { return x >= 2 && x < 37 && y >= 1 && y < 28; }},
      {"hatched fill",
       [](HDC dc) {
         HBRUSH brush = CreateHatchBrush(HS_CROSS, kRed);
         // The default opaque mode paints the hatch gaps in this blue. With a white background
         // they would look bare, and the rectangle test would fail.
         SetBkColor(dc, RGB(0, 0, 255));
         RECT r{2, 1, 37, 28};
         FillRect(dc, &r, brush);
         DeleteObject(brush);
       },
       [](int x, int y) { return x >= 2 && x < 37 && y >= 1 && y < 28; }},
      {"lines both ways",
       [](HDC dc) {
         HPEN pen = CreatePen(PS_SOLID, 1, kRed);
         HGDIOBJ old = SelectObject(dc, pen);
         // Four separate lines, one in each direction, so that clipping is tried from both ends.
         const POINT pts[] = {{1, 4}, {38, 4}, {38, 13}, {0, 13}, {5, 2}, {5, 29}, {20, 27}, {20, 0}};
         const DWORD counts[] = {2, 2, 2, 2};
         PolyPolyline(dc, pts, counts, 4);
         SelectObject(dc, old);
         DeleteObject(pen);
       },
       [](int x, int y) {
         // The end point is left out, so the open side depends on direction: the line to the right
         // covers x = 1 to 37, the one to the left 38 down to 1.
         return (y == 4 && x >= 1 && x < 38) || (y == 13 && x > 0 && x <= 38) || (x == 5 && y >= 2 && y < 29) ||
                (x == 20 && y > 0 && y <= 27);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Canvas c(kW, kH);
    SelectClipRgn(c.dc(), clip);
    k.draw(c.dc());
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const bool expected = k.inked(x, y) && PtInRegion(clip, x, y);
        EXPECT_EQ(c.Color(x, y) != kWhite, expected) << "at " << x << "," << y;
      }
  }
  DeleteObject(clip);
}

TEST(Draw, ThinLinesUnderXorPaintEachPixelOnce) {
  // Drawn twice with XOR every line leaves the canvas as it was; a pixel
  // painted twice within one line would show.
  Canvas c(12, 12);
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HGDIOBJ old = SelectObject(c.dc(), pen);
  SetROP2(c.dc(), R2_XORPEN);
  // The second and third lines cross at (3, 7), the first and second at (3, 2). A red pen turns
  // white into cyan at the first XOR and back at the second.
  const POINT pts[] = {{10, 2}, {1, 2}, {3, 11}, {3, 0}, {0, 7}, {11, 7}};
  const DWORD counts[] = {2, 2, 2};
  PolyPolyline(c.dc(), pts, counts, 3);
  EXPECT_EQ(c.Color(1, 2), kWhite) << "the end point stays out";
  EXPECT_NE(c.Color(2, 2), kWhite);
  EXPECT_NE(c.Color(10, 2), kWhite);
  EXPECT_EQ(c.Color(3, 7), kWhite) << "where two lines cross, the second XOR takes the first back";
  PolyPolyline(c.dc(), pts, counts, 3);
  // Mask returns its rows as one string with a line break after each, so the blank picture is
  // built in the same form.
  std::string blank;
  for (int y = 0; y < 12; ++y) blank += std::string(12, '.') + "\n";
  EXPECT_EQ(c.Mask(kWhite), blank);
  SelectObject(c.dc(), old);
  DeleteObject(pen);
}

TEST(Draw, PolyPolylineDrawsAsItsPolylinesOneByOne) {
  // Dashes start afresh on each polyline, wide pens and XOR paint each
  // polyline alone, points go through the DC's origin and the clip holds;
  // a polyline of one point stops the call after those before it.
  struct Case {
    const char* name;
    int style, width, rop2, bkMode;
  } cases[] = {{"thin solid", PS_SOLID, 1, R2_COPYPEN, TRANSPARENT},
               {"dashed, opaque gaps", PS_DASH, 1, R2_COPYPEN, OPAQUE},
               {"dotted under XOR", PS_DOT, 1, R2_XORPEN, TRANSPARENT},
               {"wide under XOR", PS_SOLID, 3, R2_XORPEN, TRANSPARENT},
               {"wide", PS_SOLID, 4, R2_COPYPEN, TRANSPARENT}};
  const POINT pts[] = {{1, 3},  {30, 3},  {30, 20}, {4, 26}, {6, 1},  {6, 28}, {2, 10},
                       {33, 18}, {12, 2}, {40, 2},  {20, 5}, {20, 25}, {3, 25}};
  // The counts split the 13 points in order. The fifth polyline has a single point, {40, 2}, and
  // the sixth would draw from {20, 5} if the call went on.
  const DWORD counts[] = {3, 2, 2, 2, 1, 3};
  constexpr int W = 44, H = 32;
  // The clip is the full width for rows 0 to 13 and columns 8 to 35 below, so lines are cut
  // differently in the two parts.
  HRGN clip = CreateRectRgn(0, 0, W, 14);
  HRGN lower = CreateRectRgn(8, 14, 36, H);
  CombineRgn(clip, clip, lower, RGN_OR);
  // Both canvases must get identical settings, since any difference would be taken for a
  // difference between the two calls. The clip is in device coordinates and does not move with the
  // viewport origin.
  auto prepare = [&](Canvas& c, const Case& k) {
    SelectClipRgn(c.dc(), clip);
    SetViewportOrgEx(c.dc(), 2, 1, nullptr);
    SetROP2(c.dc(), k.rop2);
    SetBkMode(c.dc(), k.bkMode);
    SetBkColor(c.dc(), RGB(0, 0, 255));
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    HPEN pen = CreatePen(k.style, k.width, kRed);
    Canvas together(W, H), apart(W, H);
    together.Clear(RGB(0, 128, 0));
    apart.Clear(RGB(0, 128, 0));
    prepare(together, k);
    prepare(apart, k);
    HGDIOBJ old1 = SelectObject(together.dc(), pen);
    HGDIOBJ old2 = SelectObject(apart.dc(), pen);
    EXPECT_FALSE(PolyPolyline(together.dc(), pts, counts, 6)) << "the one-point polyline fails the call";
    const POINT* at = pts;
    // Stops after four polylines: the failing call draws those before the one-point entry and
    // nothing after it.
    for (int i = 0; i < 4; ++i) {
      EXPECT_TRUE(Polyline(apart.dc(), at, int(counts[i])));
      at += counts[i];
    }
    // Compares the stored words, alpha included, and ends the test at the first difference rather
    // than reporting up to 1408 pixels.
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) ASSERT_EQ(together.Pixel(x, y), apart.Pixel(x, y)) << "at " << x << "," << y;
    const DWORD firstTwo[] = {3, 2};
    Canvas again(W, H);
    again.Clear(RGB(0, 128, 0));
    prepare(again, k);
    HGDIOBJ old3 = SelectObject(again.dc(), pen);
    EXPECT_TRUE(PolyPolyline(again.dc(), pts, firstTwo, 2));
    // Counts the pixels that the third and fourth polylines changed. It also shows that the
    // comparison above would notice a missing line.
    int third = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) third += again.Pixel(x, y) != apart.Pixel(x, y);
    EXPECT_GT(third, 10) << "a call of two polylines leaves the third out";
    // The pen is selected in three DCs and has to leave them all before it is deleted.
    SelectObject(together.dc(), old1);
    SelectObject(apart.dc(), old2);
    SelectObject(again.dc(), old3);
    DeleteObject(pen);
  }
  DeleteObject(lower);
  DeleteObject(clip);
}

TEST(Draw, EdgesOnAClipWithHolesPaintTheUnclippedEdgesPixelsInsideIt) {
  // Edges of small and larger rectangles, across a clip with many holes:
  // each pixel is the unclipped edge's inside the clip and untouched
  // outside it.
  constexpr int W = 24, H = 18;
  HRGN clip = CreateRectRgn(0, 0, W, H);
  // Cuts 2x2 holes every four rows and five columns, moved right by 0, 1, 2 and again 0 columns
  // from row to row, so edges meet them at varying offsets.
  for (int y = 1; y + 2 <= H; y += 4)
    for (int x = (y / 4) % 3; x + 2 <= W; x += 5) {
      HRGN hole = CreateRectRgn(x, y, x + 2, y + 2);
      CombineRgn(clip, clip, hole, RGN_DIFF);
      DeleteObject(hole);
    }
  const UINT edges[] = {EDGE_SUNKEN, EDGE_RAISED, EDGE_ETCHED, BDR_SUNKENINNER, BDR_RAISEDOUTER};
  const UINT flags[] = {BF_RECT, BF_TOPLEFT, BF_BOTTOMRIGHT, BF_TOP | BF_RIGHT, BF_RECT | BF_MIDDLE, BF_RECT | BF_FLAT};
  const COLORREF back = RGB(10, 200, 30);
  // Sizes run from nothing through rectangles too small for a two-pixel edge on both sides. The
  // largest ends at column 19 and row 14, well within the canvas.
  for (int w : {0, 1, 2, 3, 4, 5, 9, 17})
    for (int h : {0, 1, 2, 3, 4, 6, 13})
      for (UINT edge : edges)
        for (UINT flag : flags) {
          SCOPED_TRACE(testing::Message() << w << "x" << h << " edge " << edge << " flags " << flag);
          Canvas plain(W, H, back), clipped(W, H, back);
          SelectClipRgn(clipped.dc(), clip);
          // DrawEdge takes a rectangle it may write to, so each call gets its own copy.
          RECT a{3, 2, 3 + w, 2 + h}, b = a;
          DrawEdge(plain.dc(), &a, edge, flag);
          DrawEdge(clipped.dc(), &b, edge, flag);
          // One count per combination keeps a failure to a single message; there are 1680
          // combinations of 432 pixels each.
          int wrong = 0;
          for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
              const COLORREF want = PtInRegion(clip, x, y) ? plain.Color(x, y) : back;
              if (clipped.Color(x, y) != want) ++wrong;
            }
          EXPECT_EQ(wrong, 0);
        }
  DeleteObject(clip);
}

// A focus rectangle's dots are the pixels of its outline whose device x + y
// is even, inverted, and only inside the clip: the same dots whatever clip
// boxes (several in a band, holes) cut a row and wherever the origin lies.
TEST(Draw, FocusRectDotsFollowDeviceParityThroughAnyClip) {
  struct Case {
    const char* name;
    RECT rect;                  // logical
    std::vector<RECT> clip;     // device; empty: no clip
    POINT viewport;
  };
  const Case cases[] = {
      {"no clip", {3, 2, 37, 20}, {}, {0, 0}},
      {"two boxes in one band", {3, 2, 37, 20}, {{0, 0, 10, 30}, {17, 0, 40, 30}}, {0, 0}},
      {"boxes starting on odd and even columns", {2, 1, 38, 21}, {{1, 0, 6, 12}, {8, 0, 13, 12}, {14, 5, 39, 30}},
       {0, 0}},
      {"a clip holding the left side only", {4, 4, 30, 18}, {{0, 0, 5, 30}}, {0, 0}},
      {"an odd viewport origin", {2, 2, 30, 16}, {{0, 0, 9, 30}, {12, 3, 40, 30}}, {3, 1}},
      {"a one-row rectangle", {5, 6, 33, 7}, {{0, 0, 20, 30}, {21, 0, 40, 30}}, {0, 0}},
  };
  const COLORREF ground = RGB(40, 90, 200);
  const COLORREF inverted = RGB(255 - 40, 255 - 90, 255 - 200);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Canvas c(40, 24, ground);
    SetViewportOrgEx(c.dc(), k.viewport.x, k.viewport.y, nullptr);
    // An empty list must not become an empty region, which would hide the whole surface; with no
    // region selected, nothing is cut.
    if (!k.clip.empty()) {
      HRGN clip = CreateRectRgn(0, 0, 0, 0);
      for (const RECT& r : k.clip) {
        HRGN part = CreateRectRgn(r.left, r.top, r.right, r.bottom);
        CombineRgn(clip, clip, part, RGN_OR);
        DeleteObject(part);
      }
      SelectClipRgn(c.dc(), clip);
      // Safe to drop at once, as SelectClipRgn has given the DC a copy.
      DeleteObject(clip);
    }
    DrawFocusRect(c.dc(), &k.rect);
    // The rectangle is logical but the dots follow device pixels, so it is moved first: {2, 2, 30,
    // 16} under origin (3, 1) becomes {5, 3, 33, 17}.
    const RECT d{k.rect.left + k.viewport.x, k.rect.top + k.viewport.y, k.rect.right + k.viewport.x,
                 k.rect.bottom + k.viewport.y};
    // Asks the listed boxes directly instead of the region built from them, so an error in
    // combining regions cannot hide in the expected picture.
    auto clipped = [&](int x, int y) {
      if (k.clip.empty()) return true;
      for (const RECT& r : k.clip)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
      return false;
    };
    int dots = 0;
    for (int y = 0; y < c.height(); ++y)
      for (int x = 0; x < c.width(); ++x) {
        const bool inside = x >= d.left && x < d.right && y >= d.top && y < d.bottom;
        // In a one-row rectangle the top and bottom edges are the same row, and its dots must be
        // inverted once: a second inversion would bring the ground back.
        const bool outline = inside && (x == d.left || x == d.right - 1 || y == d.top || y == d.bottom - 1);
        // In the first case the corner (3, 2) adds up to 5 and stays ground, while (4, 2) adds up
        // to 6 and is a dot.
        const bool dot = outline && (x + y) % 2 == 0 && clipped(x, y);
        dots += dot;
        EXPECT_EQ(c.Color(x, y), dot ? inverted : ground) << x << "," << y;
      }
    // Without a single expected dot the case would pass on an untouched canvas and prove nothing.
    EXPECT_GT(dots, 0);
  }
}
