// Raster operations, monochrome conversion, stretching, alpha blending,
// gradients and DIB transfers.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "tests/gdi/canvas.h"

using namespace gdi;
using gdi_test::Canvas;

// Draws on small memory bitmaps and compares single pixels with values worked out by hand, from
// the bare raster-operation tables up to whole block transfers, blends, gradients and DIB
// conversions. Canvas supplies a 32-bit bitmap already selected into its own DC; tests read raw
// pixels where the alpha byte matters and plain colours where it does not. The DIB tests go
// through caller-owned memory, so row order, row padding and colour tables are checked together
// with the pixels. Bitmaps made by hand are taken out of their DC before they are deleted.
TEST(Rop, TruthTablesMatchTheNamedOperations) {
  // The three patterns run through all eight combinations of pattern, source and destination bits
  // within one byte, so comparing one word checks a whole truth table. For SRCAND, 0xCC & 0xAA
  // gives 0x88 in each byte.
  const std::uint32_t p = 0xF0F0F0F0, s = 0xCCCCCCCC, d = 0xAAAAAAAA;
  struct Case {
    DWORD rop;
    std::uint32_t expected;
  } cases[] = {
      {SRCCOPY, s},          {SRCPAINT, s | d},  {SRCAND, s & d},       {SRCINVERT, s ^ d},
      {SRCERASE, s & ~d},    {NOTSRCCOPY, ~s},   {NOTSRCERASE, ~(s | d)}, {MERGECOPY, p & s},
      {MERGEPAINT, ~s | d},  {PATCOPY, p},       {PATPAINT, p | ~s | d}, {PATINVERT, p ^ d},
      {DSTINVERT, ~d},       {BLACKNESS, 0},     {WHITENESS, ~0u},
      {0x00B8074A, ((d ^ p) & s) ^ p},  // PSDPxax
      {0x00220326, d & ~s},             // DSna
  };
  for (const Case& k : cases) EXPECT_EQ(EvalRop3(Rop3Index(k.rop), p, s, d), k.expected) << std::hex << k.rop;
  EXPECT_TRUE(RopUsesSource(SRCCOPY));
  EXPECT_FALSE(RopUsesSource(PATINVERT));
  EXPECT_TRUE(RopUsesPattern(MERGECOPY));
  EXPECT_FALSE(RopUsesPattern(DSTINVERT));
  // By hand: 0xF0 ^ 0xCC = 0x3C, and ~(0xF0 | 0xCC) leaves 0x03 in the low byte. The mask drops
  // the upper bits, which the complement sets.
  EXPECT_EQ(EvalRop2(R2_XORPEN, 0xF0, 0xCC) & 0xFF, 0x3Cu);
  EXPECT_EQ(EvalRop2(R2_NOTMERGEPEN, 0xF0, 0xCC) & 0xFF, 0x03u);
}

TEST(Blit, SrcCopyCopiesAllFourBytesAndOtherRopsWorkBitwise) {
  Canvas src(4, 4), dst(4, 4);
  src.Clear(RGB(0x10, 0x20, 0x30), 0x80);
  dst.Clear(RGB(0xFF, 0x0F, 0x00), 0x01);
  ASSERT_TRUE(BitBlt(dst.dc(), 1, 1, 2, 2, src.dc(), 0, 0, SRCCOPY));
  // The alpha byte 0x80 travels with the colour; the corner pixels outside the 2x2 target keep
  // 0x01.
  EXPECT_EQ(dst.Pixel(1, 1), 0x80102030u);
  EXPECT_EQ(dst.Pixel(0, 0), 0x01FF0F00u);
  EXPECT_EQ(dst.Pixel(3, 3), 0x01FF0F00u);
  // The copy above left (0,0) alone, so it still holds the clear value and the xor covers all 32
  // bits, alpha included.
  BitBlt(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, SRCINVERT);
  EXPECT_EQ(dst.Pixel(0, 0), 0x80102030u ^ 0x01FF0F00u);
  // A null source DC is accepted here because DSTINVERT reads only the destination; the same call
  // with SRCCOPY fails below.
  BitBlt(dst.dc(), 3, 3, 1, 1, nullptr, 0, 0, DSTINVERT);
  EXPECT_EQ(dst.Pixel(3, 3), ~0x01FF0F00u);
  EXPECT_FALSE(BitBlt(dst.dc(), 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY)) << "no source DC";
}

TEST(Blit, PatBltUsesTheBrushAndNormalisesNegativeSizes) {
  Canvas c(6, 3);
  SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
  // A negative width extends to the left of x, and x itself is left out: 4 - 3 = 1, so the span is
  // [1, 4).
  PatBlt(c.dc(), 4, 0, -3, 2, PATCOPY);  // columns 1..3
  EXPECT_EQ(c.Mask(RGB(255, 255, 255)), ".###..\n.###..\n......\n");
  SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
  // Row 0 holds both colours by now, so one xor with white shows both directions of the flip.
  PatBlt(c.dc(), 0, 0, 6, 1, PATINVERT);
  EXPECT_EQ(c.Color(0, 0), RGB(0, 0, 0)) << "white pattern xor white";
  EXPECT_EQ(c.Color(1, 0), RGB(255, 255, 255)) << "white pattern xor black";
  SelectObject(c.dc(), GetStockObject(NULL_BRUSH));
  PatBlt(c.dc(), 0, 2, 6, 1, PATCOPY);
  EXPECT_EQ(c.Color(0, 2), RGB(255, 255, 255)) << "a null brush paints nothing";
  // PatBlt has no source to offer, so an operation that needs one is refused.
  EXPECT_FALSE(PatBlt(c.dc(), 0, 0, 1, 1, SRCCOPY));
}

TEST(Blit, MonochromeSourceTakesTextAndBackgroundColours) {
  // Rows of a monochrome bitmap are padded to 16 bits, so each takes two bytes, and the leftmost
  // pixel is the top bit: 0x80 sets x = 0, 0x40 sets x = 1.
  const BYTE bits[4] = {0x80, 0, 0x40, 0};  // 2x2: (0,0)=1, (1,1)=1
  HBITMAP mono = CreateBitmap(2, 2, 1, 1, bits);
  HDC mdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mdc, mono);
  Canvas c(2, 2);
  // The two colours are taken from the destination DC; the monochrome DC keeps its own settings.
  SetTextColor(c.dc(), RGB(255, 0, 0));
  SetBkColor(c.dc(), RGB(0, 0, 255));
  BitBlt(c.dc(), 0, 0, 2, 2, mdc, 0, 0, SRCCOPY);
  EXPECT_EQ(c.Color(0, 0), RGB(0, 0, 255)) << "1 -> background colour";
  EXPECT_EQ(c.Color(1, 0), RGB(255, 0, 0)) << "0 -> text colour";
  EXPECT_EQ(c.Color(1, 1), RGB(0, 0, 255));

  // Colour -> monochrome: pixels equal to the source's background colour give 1.
  c.Clear(RGB(9, 9, 9));
  SetPixel(c.dc(), 1, 0, RGB(0, 255, 0));
  // In this direction the colour DC is the source, and its background colour decides which pixels
  // become 1.
  SetBkColor(c.dc(), RGB(0, 255, 0));
  BitBlt(mdc, 0, 0, 2, 2, c.dc(), 0, 0, SRCCOPY);
  std::uint8_t out[4] = {};
  GetBitmapBits(mono, 4, out);
  // Only pixel (1,0) is green, so row 0 reads 0x40. The second row starts at byte 2 because of the
  // padding.
  EXPECT_EQ(out[0], 0x40);
  EXPECT_EQ(out[2], 0x00);
  // The bitmap has to leave its DC first, as a selected bitmap cannot be deleted.
  SelectObject(mdc, old);
  DeleteObject(mono);
  DeleteDC(mdc);
}

TEST(Blit, OverlappingCopyOnOneSurfaceIsExact) {
  Canvas c(8, 1);
  for (int x = 0; x < 8; ++x) SetPixel(c.dc(), x, 0, RGB(x, 0, 0));
  // Source columns 0..4 and target columns 2..6 overlap. A plain left-to-right copy would
  // overwrite column 2 with 0 before reading it, and column 4 would end as 0 instead of 2.
  BitBlt(c.dc(), 2, 0, 5, 1, c.dc(), 0, 0, SRCCOPY);
  const int expected[8] = {0, 1, 0, 1, 2, 3, 4, 7};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(GetRValue(c.Color(x, 0)), expected[x]) << x;
}

TEST(Blit, CopyStaysInsideTheSourceSurface) {
  Canvas src(2, 2, RGB(0, 0, 0)), dst(4, 4);
  // With the source origin at -1,-1, target pixel (1,1) reads source (0,0) and (2,2) reads (1,1).
  // The rest of the 4x4 target has no source pixel and stays white.
  BitBlt(dst.dc(), 0, 0, 4, 4, src.dc(), -1, -1, SRCCOPY);
  EXPECT_EQ(dst.Mask(RGB(255, 255, 255)), "....\n.##.\n.##.\n....\n");
}

TEST(Blit, StretchBltScalesAndMirrors) {
  Canvas src(2, 1), dst(4, 2);
  SetPixel(src.dc(), 0, 0, RGB(255, 0, 0));
  SetPixel(src.dc(), 1, 0, RGB(0, 0, 255));
  // Two source columns over four target columns: red fills 0 and 1, blue fills 2 and 3.
  StretchBlt(dst.dc(), 0, 0, 4, 2, src.dc(), 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(dst.Color(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(dst.Color(2, 0), RGB(0, 0, 255));
  // A mirrored stretch includes its starting column: from 3 with width -4 it covers 3, 2, 1, 0.
  // PatBlt above leaves its starting column out.
  StretchBlt(dst.dc(), 3, 0, -4, 2, src.dc(), 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(dst.Color(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(dst.Color(3, 1), RGB(255, 0, 0));
}

TEST(Blit, MaskBltPicksForegroundOrBackgroundRop) {
  const BYTE bits[2] = {0x80, 0};  // 2x1 mask: 1, 0
  HBITMAP mask = CreateBitmap(2, 1, 1, 1, bits);
  Canvas src(2, 1, RGB(0, 0, 0)), dst(2, 1);
  // Where the mask bit is 1 the first operation applies and copies black; where it is 0 the second
  // applies, and the white pixel stays as it was.
  ASSERT_TRUE(MaskBlt(dst.dc(), 0, 0, 2, 1, src.dc(), 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, 0x00AA0029)));
  EXPECT_EQ(dst.Color(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(dst.Color(1, 0), RGB(255, 255, 255));
  // The mask must be monochrome; a 32-bit one makes the call fail.
  HBITMAP colour = CreateBitmap(2, 1, 1, 32, nullptr);
  EXPECT_FALSE(MaskBlt(dst.dc(), 0, 0, 2, 1, src.dc(), 0, 0, colour, 0, 0, SRCCOPY));
  DeleteObject(mask);
  DeleteObject(colour);
}

TEST(Blit, TransparentBltSkipsTheKeyColour) {
  Canvas src(2, 1, RGB(255, 0, 255)), dst(2, 1);
  SetPixel(src.dc(), 1, 0, RGB(1, 2, 3));
  // Pixel 0 equals the key colour and leaves the target white, while pixel 1 is copied.
  TransparentBlt(dst.dc(), 0, 0, 2, 1, src.dc(), 0, 0, 2, 1, RGB(255, 0, 255));
  EXPECT_EQ(dst.Color(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(dst.Color(1, 0), RGB(1, 2, 3));
}

TEST(Blit, AlphaBlendFormulas) {
  struct Case {
    std::uint32_t src, dst;
    BYTE constant, format;
    std::uint32_t expected;
  } cases[] = {
      {0xFF102030, 0x00FFFFFF, 255, AC_SRC_ALPHA, 0xFF102030},  // opaque source replaces
      {0x00000000, 0x40506070, 255, AC_SRC_ALPHA, 0x40506070},  // transparent source keeps
      {0x80400000, 0xFF0000FF, 255, AC_SRC_ALPHA, 0xFF40007F},  // premultiplied half red over blue
      {0xFF102030, 0x00FFFFFF, 0, AC_SRC_ALPHA, 0x00FFFFFF},    // constant alpha 0 keeps
      {0xFFFFFFFF, 0x00000000, 128, 0, 0x80808080},             // constant alpha scales all four
      {0x00FF0000, 0xFF0000FF, 128, 0, 0x7F80007F},             // without per-pixel alpha
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << k.src << " over " << k.dst);
    Canvas src(1, 1), dst(1, 1);
    // Written straight to the surface because the cases need exact alpha bytes.
    GetBitmapSurface(src.bitmap()).at(0, 0) = k.src;
    GetBitmapSurface(dst.bitmap()).at(0, 0) = k.dst;
    BLENDFUNCTION bf{AC_SRC_OVER, 0, k.constant, k.format};
    ASSERT_TRUE(AlphaBlend(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 1, 1, bf));
    EXPECT_EQ(dst.Pixel(0, 0), k.expected);
  }
}

TEST(Blit, AlphaBlendRefusesSourceOutsideItsSurface) {
  Canvas src(4, 4), dst(4, 4);
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  // Four columns from x = 1 need column 4, which a surface four wide does not have. The blend
  // fails as a whole, where BitBlt simply leaves out the missing pixels.
  EXPECT_FALSE(AlphaBlend(dst.dc(), 0, 0, 4, 4, src.dc(), 1, 0, 4, 4, bf));
  // Any blend operation but AC_SRC_OVER is refused; the source rectangle is valid in the call
  // below, so this value alone causes the failure.
  bf.BlendOp = 1;
  EXPECT_FALSE(AlphaBlend(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 4, 4, bf));
}

TEST(Blit, GradientRectWritesVertexColoursAndAlpha) {
  Canvas c(4, 2);
  // Vertex channels are 16 bits wide and the pixel takes the upper byte, so 0xFF00 gives 0xFF. The
  // second vertex lies one past the last column and row.
  TRIVERTEX v[2] = {{0, 0, 0xFF00, 0, 0, 0xFF00}, {4, 2, 0, 0, 0xFF00, 0x0000}};
  GRADIENT_RECT r{0, 1};
  ASSERT_TRUE(GradientFill(c.dc(), v, 2, &r, 1, GRADIENT_FILL_RECT_H));
  EXPECT_EQ(c.Pixel(0, 0), 0xFFFF0000u);
  // Column 2 of 4 is halfway: 0xFF00 / 2 = 0x7F80, so the byte is 0x7F. Column 3 has a quarter of
  // the alpha left: 0x3FC0 gives 0x3F.
  EXPECT_EQ(c.Pixel(2, 1), 0x7F7F007Fu);
  EXPECT_EQ(c.Pixel(3, 0) >> 24, 0x3Fu);
  ASSERT_TRUE(GradientFill(c.dc(), v, 2, &r, 1, GRADIENT_FILL_RECT_V));
  EXPECT_EQ(c.Pixel(3, 0), 0xFFFF0000u);
  EXPECT_EQ(c.Pixel(0, 1), 0x7F7F007Fu);
  // Vertex index 5 with two vertices supplied must fail rather than read past the array.
  GRADIENT_RECT bad{0, 5};
  EXPECT_FALSE(GradientFill(c.dc(), v, 2, &bad, 1, GRADIENT_FILL_RECT_H));
}

// Over the whole int range a gradient's middle falls on the surface: every
// pixel shows the mix of the two vertex colours, across and down.
TEST(Blit, GradientRectOverTheWholeIntRangeShowsItsMiddle) {
  for (ULONG mode : {ULONG(GRADIENT_FILL_RECT_H), ULONG(GRADIENT_FILL_RECT_V)}) {
    SCOPED_TRACE(mode);
    Canvas c(6, 4);
    // The distance between the two vertices is 2^32 - 1, which a 32-bit int cannot hold, so the
    // interpolation needs wider arithmetic. Columns 0..5 are a vanishing step from the middle and
    // all give 127.
    TRIVERTEX v[2] = {{INT_MIN, INT_MIN, 0xFF00, 0, 0, 0xFF00}, {INT_MAX, INT_MAX, 0, 0, 0xFF00, 0xFF00}};
    GRADIENT_RECT r{0, 1};
    ASSERT_TRUE(GradientFill(c.dc(), v, 2, &r, 1, mode));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) EXPECT_EQ(c.Color(x, y), RGB(127, 0, 127)) << x << "," << y;
  }
}

TEST(Blit, GradientTriangleInterpolates) {
  Canvas c(10, 10);
  TRIVERTEX v[3] = {{0, 0, 0xFF00, 0, 0, 0}, {10, 0, 0, 0xFF00, 0, 0}, {0, 10, 0, 0, 0xFF00, 0}};
  GRADIENT_TRIANGLE t{0, 1, 2};
  ASSERT_TRUE(GradientFill(c.dc(), v, 3, &t, 1, GRADIENT_FILL_TRIANGLE));
  EXPECT_EQ(c.Color(0, 0), RGB(255, 0, 0));
  // Halfway along the top edge red and green are each 0x7F80, and the third vertex has no share.
  EXPECT_EQ(c.Color(5, 0), RGB(127, 127, 0));
  // The slanted edge runs along x + y = 10, so (9,9) keeps the fill colour.
  EXPECT_EQ(c.Color(9, 9), RGB(255, 255, 255)) << "outside the triangle";
}

namespace {

// A BITMAPINFO with room for a colour table or masks.
struct Info {
  BITMAPINFOHEADER header;
  RGBQUAD colors[256];
};

}  // namespace

TEST(Dib, RoundTripThroughEveryDepth) {
  // Colours every depth can hold exactly (the 8-bit table has a 6-step cube).
  const COLORREF colours[4] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 0, 255)};
  for (int bpp : {1, 4, 8, 16, 24, 32}) {
    for (bool topDown : {false, true}) {
      SCOPED_TRACE(::testing::Message() << bpp << " bits, top-down " << topDown);
      Canvas c(5, 3);
      // One bit per pixel has room for two colours, so that depth alternates black and white and
      // the others cycle through all four.
      for (int i = 0; i < 15; ++i) SetPixel(c.dc(), i % 5, i / 5, colours[bpp == 1 ? (i % 2) : (i % 4)]);
      Info info{};
      info.header.biWidth = 5;
      info.header.biHeight = topDown ? -3 : 3;
      info.header.biBitCount = WORD(bpp);
      auto* bmi = reinterpret_cast<BITMAPINFO*>(&info);
      // DIB rows are padded to 32 bits. Five pixels take 4 bytes at 1 bit and 16 at 24 bits, so
      // the buffers for three rows are 12 and 48 bytes.
      std::vector<std::uint8_t> bits(((5 * bpp + 31) / 32) * 4 * 3);
      // Without a buffer the call reports the image size in the header and copies no pixels; the
      // second call fetches them.
      EXPECT_EQ(GetDIBits(c.dc(), c.bitmap(), 0, 3, nullptr, bmi, DIB_RGB_COLORS), 3);
      EXPECT_EQ(info.header.biSizeImage, bits.size());
      EXPECT_EQ(GetDIBits(c.dc(), c.bitmap(), 0, 3, bits.data(), bmi, DIB_RGB_COLORS), 3);
      const gdi::ImageBGRA before = c.Image();
      // Wiping the canvas means that a match with the earlier image can come only from SetDIBits
      // writing the pixels back.
      c.Clear(RGB(9, 9, 9));
      EXPECT_EQ(SetDIBits(c.dc(), c.bitmap(), 0, 3, bits.data(), bmi, DIB_RGB_COLORS), 3);
      EXPECT_EQ(c.Image(), before);
    }
  }
}

TEST(Dib, GetDIBitsDescribesTheBitmapWhenAskedWithZeroDepth) {
  Canvas c(7, 3);
  Info info{};
  auto* bmi = reinterpret_cast<BITMAPINFO*>(&info);
  // A bit count of zero asks for a description: the header is filled in and the result is the
  // bitmap's height.
  EXPECT_EQ(GetDIBits(c.dc(), c.bitmap(), 0, 0, nullptr, bmi, DIB_RGB_COLORS), 3);
  EXPECT_EQ(info.header.biWidth, 7);
  EXPECT_EQ(info.header.biHeight, 3);
  EXPECT_EQ(info.header.biBitCount, 32);
  EXPECT_EQ(info.header.biSizeImage, 7u * 4 * 3);
  // Twelve bits is not a DIB depth, so the size query returns 0 lines.
  info.header.biBitCount = 12;
  EXPECT_EQ(GetDIBits(c.dc(), c.bitmap(), 0, 3, nullptr, bmi, DIB_RGB_COLORS), 0);
}

TEST(Dib, BottomUpRowsAndScanBands) {
  // A 1x3 bottom-up DIB: memory rows are bottom, middle, top.
  std::uint32_t rows[3] = {0x00000001, 0x00000002, 0x00000003};
  Info info{};
  info.header.biWidth = 1;
  info.header.biHeight = 3;
  info.header.biBitCount = 32;
  auto* bmi = reinterpret_cast<BITMAPINFO*>(&info);
  Canvas c(1, 3, RGB(9, 9, 9));
  EXPECT_EQ(SetDIBitsToDevice(c.dc(), 0, 0, 1, 3, 0, 0, 0, 3, rows, bmi, DIB_RGB_COLORS), 3);
  EXPECT_EQ(c.Pixel(0, 0), 3u);
  EXPECT_EQ(c.Pixel(0, 2), 1u);
  // Only scan line 1 (the middle row) present.
  c.Clear(RGB(9, 9, 9));
  SetDIBitsToDevice(c.dc(), 0, 0, 1, 3, 0, 0, 1, 1, &rows[1], bmi, DIB_RGB_COLORS);
  EXPECT_EQ(c.Pixel(0, 1), 2u);
  EXPECT_EQ(c.Color(0, 0), RGB(9, 9, 9));
  // Stretched to twice the height, upright.
  Canvas big(1, 6);
  // Each source row fills two target rows, and the result counts the three source lines, not the
  // six drawn.
  EXPECT_EQ(StretchDIBits(big.dc(), 0, 0, 1, 6, 0, 0, 1, 3, rows, bmi, DIB_RGB_COLORS, SRCCOPY), 3);
  EXPECT_EQ(big.Pixel(0, 0), 3u);
  EXPECT_EQ(big.Pixel(0, 5), 1u);
}

TEST(Dib, SectionsExposeTheirBits) {
  Info info{};
  info.header.biWidth = 3;
  info.header.biHeight = 2;  // bottom-up
  info.header.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP sec = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(sec, nullptr);
  ASSERT_NE(bits, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, sec);
  SetPixel(dc, 0, 0, RGB(1, 2, 3));  // top-left: the last row in memory
  // In a bottom-up section three wide and two high, the top row starts at index 3.
  EXPECT_EQ(static_cast<std::uint32_t*>(bits)[3], 0x00010203u);
  DIBSECTION ds;
  EXPECT_EQ(GetObjectW(sec, sizeof ds, &ds), int(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  EXPECT_EQ(ds.dsBmih.biHeight, 2);

  // An 8-bit section: drawing goes through its colour table.
  Info pal{};
  pal.header.biWidth = 4;
  pal.header.biHeight = -1;
  pal.header.biBitCount = 8;
  pal.header.biClrUsed = 2;
  // RGBQUAD lists blue, green, red, so the third member makes this red. Entry 0 stays black from
  // the zero initialisation.
  pal.colors[1] = RGBQUAD{0, 0, 255, 0};  // red
  void* pbits = nullptr;
  HBITMAP sec8 = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&pal), DIB_RGB_COLORS, &pbits, nullptr, 0);
  SelectObject(dc, sec8);
  SetPixel(dc, 2, 0, RGB(250, 0, 0));
  // 250,0,0 is not in the table; the pixel is stored as the index of the nearest entry, red.
  EXPECT_EQ(static_cast<std::uint8_t*>(pbits)[2], 1);
  // Writing through the pointer changes the bitmap itself: GetPixel sees it at once, with no
  // transfer call.
  static_cast<std::uint8_t*>(pbits)[0] = 1;
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  SelectObject(dc, old);
  DeleteObject(sec);
  DeleteObject(sec8);
  DeleteDC(dc);

  info.header.biBitCount = 7;
  EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  // The pointer still held the first section's address, so this also shows that a failed creation
  // resets it to null.
  EXPECT_EQ(bits, nullptr);
}

// A new section is black and clear whatever the memory held before: made
// again where a drawn one of the same size was just freed, small and large
// (a screen-sized one comes from fresh pages, a small one from reused heap).
TEST(Dib, NewSectionsAreZero) {
  for (const int side : {4, 64, 1400}) {
    SCOPED_TRACE(side);
    Info info{};
    info.header.biWidth = side;
    info.header.biHeight = -side;
    info.header.biBitCount = 32;
    const std::size_t bytes = std::size_t(side) * std::size_t(side) * 4;
    for (int round = 0; round < 3; ++round) {
      void* bits = nullptr;
      HBITMAP sec = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
      ASSERT_NE(sec, nullptr);
      const auto* b = static_cast<const std::uint8_t*>(bits);
      std::size_t nonZero = 0;
      // Counting first gives one failure per round; an expectation per byte would run to 7,840,000
      // checks at the largest size.
      for (std::size_t i = 0; i < bytes; ++i) nonZero += b[i] != 0;
      EXPECT_EQ(nonZero, 0u) << "round " << round;
      // Fills the memory with a visible value before freeing it, so that a section made in the
      // next round on the same memory would show any byte left uncleared.
      std::memset(bits, 0xA5, bytes);
      DeleteObject(sec);
    }
  }
}
