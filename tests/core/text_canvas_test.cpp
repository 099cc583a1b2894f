// Canvas text with the library's text flags: the flag conversion, placed
// measurement, the two output paths of DrawText with the embossed disabled
// look and rotation, vertical alignment of multi-line text, per-line bounds,
// line wrapping and the font measurements on the screen canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "lib/core/cxCanvasText.h"
#include "platform/gdi/gdi.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/bitmap.h"
#include "platform/win/headless.h"
#include "tests/support/golden.h"

using namespace core;

namespace {

constexpr gdi::COLORREF kWhite = gdi::RGB(255, 255, 255);
constexpr gdi::COLORREF kGrey = gdi::RGB(192, 192, 192);

// A TcxCanvas over a bitmap filled with one colour, Tahoma 8 points.
class BitmapCanvas {
 public:
  BitmapCanvas(int width, int height, gdi::COLORREF fill = kWhite) : bitmap_(width, height), canvas_(bitmap_.Canvas()) {
    bitmap_.Canvas()->Brush()->SetColor(ui::TColor(fill));
    bitmap_.Canvas()->FillRect(TRect{0, 0, width, height});
    canvas_.Font()->SetName(u"Tahoma");
    // In GDI terms a negative height asks for the height of the characters without internal
    // leading. The rows come out 13 pixels tall, the number that many expectations below are built
    // on.
    canvas_.Font()->SetHeight(-11);
    canvas_.Font()->SetColor(ui::clBlack);
  }
  TcxCanvas& operator*() { return canvas_; }
  TcxCanvas* operator->() { return &canvas_; }
  // The mask keeps the three colour bytes, so the result compares directly with values made by
  // gdi::RGB.
  gdi::COLORREF Color(int x, int y) { return gdi::GetPixel(canvas_.Handle(), x, y) & 0xFFFFFF; }
  // One character per pixel: '.' for `background`, the others by colour.
  std::string Mask(gdi::COLORREF background) {
    // Whatever differs from the background becomes '#', so two equal masks prove the same shape
    // and place but say nothing about shades. Each row ends in a line feed.
    std::string out;
    for (int y = 0; y < bitmap_.Height(); ++y) {
      for (int x = 0; x < bitmap_.Width(); ++x) out += Color(x, y) == background ? '.' : '#';
      out += '\n';
    }
    return out;
  }
  TRect Ink(gdi::COLORREF background) {
    // The box starts inside out, so the first differing pixel sets all four edges. Right and
    // bottom are exclusive: a lone pixel at (3, 4) gives {3, 4, 4, 5}. With nothing drawn, left
    // stays greater than right.
    TRect r{bitmap_.Width(), bitmap_.Height(), -1, -1};
    for (int y = 0; y < bitmap_.Height(); ++y)
      for (int x = 0; x < bitmap_.Width(); ++x)
        if (Color(x, y) != background)
          r = TRect{std::min<int>(r.left, x), std::min<int>(r.top, y), std::max<int>(r.right, x + 1),
                    std::max<int>(r.bottom, y + 1)};
    return r;
  }
  int Count(gdi::COLORREF c) {
    int n = 0;
    for (int y = 0; y < bitmap_.Height(); ++y)
      for (int x = 0; x < bitmap_.Width(); ++x) n += Color(x, y) == c;
    return n;
  }
  ui::TBitmap& Bitmap() { return bitmap_; }

 private:
  // Must be declared before canvas_, which is constructed from bitmap_.Canvas(): members are
  // initialised in declaration order and destroyed in reverse.
  ui::TBitmap bitmap_;
  TcxCanvas canvas_;
};

TEST(CanvasText, FlagsConvertToTheFormattedOutputFlags) {
  using namespace gdi;
  // Some flags work in reverse or in combination. DT_NOPREFIX is present unless cxShowPrefix is
  // given, and word breaking brings DT_EDITCONTROL unless cxDontBreakChars is given.
  // cxNoFullWidthCharBreak takes effect only together with both cxWordBreak and cxDontBreakChars,
  // so the last two without cxWordBreak leave plain DT_NOPREFIX.
  struct {
    int flags;
    unsigned expected;
  } cases[] = {
      {0, DT_NOPREFIX},
      {cxAlignLeft | cxAlignTop, DT_NOPREFIX},
      {cxAlignRight | cxAlignBottom, DT_NOPREFIX | DT_RIGHT | DT_BOTTOM},
      {cxAlignHCenter | cxAlignVCenter | cxSingleLine, DT_NOPREFIX | DT_CENTER | DT_VCENTER | DT_SINGLELINE},
      {cxShowPrefix, 0},
      {cxWordBreak, DT_NOPREFIX | DT_WORDBREAK | DT_EDITCONTROL},
      {cxWordBreak | cxDontBreakChars, DT_NOPREFIX | DT_WORDBREAK},
      {cxWordBreak | cxDontBreakChars | cxNoFullWidthCharBreak, DT_NOPREFIX | DT_WORDBREAK | DT_NOFULLWIDTHCHARBREAK},
      {cxWordBreak | cxNoFullWidthCharBreak, DT_NOPREFIX | DT_WORDBREAK | DT_EDITCONTROL},
      {cxDontBreakChars | cxNoFullWidthCharBreak, DT_NOPREFIX},
      {cxDontClip | cxExpandTabs | cxShowEndEllipsis | cxCalcRect | cxShowPathEllipsis,
       DT_NOPREFIX | DT_NOCLIP | DT_EXPANDTABS | DT_END_ELLIPSIS | DT_CALCRECT | DT_PATH_ELLIPSIS},
  };
  for (const auto& c : cases) EXPECT_EQ(unsigned(cxFlagsToDTFlags(c.flags)), c.expected) << std::hex << c.flags;
  EXPECT_EQ(cxAlignmentHorz(ui::taRightJustify), cxAlignRight);
  EXPECT_EQ(cxAlignmentVert(vaCenter), cxAlignVCenter);
  EXPECT_EQ(SystemAlignmentsVert[int(vaBottom)], int(gdi::DT_BOTTOM));
  EXPECT_EQ(SystemAlignmentsHorz[int(ui::taCenter)], int(gdi::DT_CENTER));
}

TEST(CanvasText, TextExtentPlacesTheMeasuredRectangle) {
  BitmapCanvas c(10, 10);
  const TSize s = c->TextExtent(u"abc");
  ASSERT_EQ(s.cy, 13);
  // The free space around the text, given whole to right or bottom alignment and halved for
  // centring. Here dy is 28, so vertically centred text runs from 20 + 14 = 34 to 47.
  const int dx = 101 - s.cx, dy = 41 - 13;  // the rectangle below is 101 x 41
  struct {
    int flags;
    TRect expected;
  } cases[] = {
      {cxAlignLeft | cxAlignTop, TRect{10, 20, 10 + s.cx, 33}},
      {cxAlignRight, TRect{10 + dx, 20, 111, 33}},
      {cxAlignHCenter, TRect{10 + dx / 2, 20, 10 + dx / 2 + s.cx, 33}},
      {cxAlignBottom, TRect{10, 20 + dy, 10 + s.cx, 61}},
      {cxAlignVCenter | cxAlignRight, TRect{10 + dx, 20 + dy / 2, 111, 20 + dy / 2 + 13}},
  };
  for (const auto& k : cases) {
    // The call overwrites the rectangle with the measured one, so each case needs a fresh copy.
    TRect r{10, 20, 111, 61};
    c->TextExtent(u"abc", r, k.flags | cxSingleLine);
    EXPECT_EQ(r, k.expected) << std::hex << k.flags;
  }
  // A rectangle without width measures from one pixel: each word on its row.
  TRect narrow{5, 5, 5, 5};
  // cxDontBreakChars keeps both words whole although neither fits, which gives two rows of 13 and
  // the width of the wider word.
  c->TextExtent(u"ab cd", narrow, cxWordBreak | cxDontBreakChars);
  EXPECT_EQ(narrow.bottom - narrow.top, 26);
  EXPECT_EQ(narrow.right - narrow.left, std::max(c->TextWidth(u"ab"), c->TextWidth(u"cd")));
}

TEST(CanvasText, SingleLinePlacementOnTheSimplePath) {
  struct {
    int flags;
    bool enabled;
  } cases[] = {{cxSingleLine | cxAlignRight, true},      {cxSingleLine | cxAlignHCenter | cxAlignVCenter, true},
               {cxSingleLine | cxAlignBottom, true},     {cxSingleLine | cxAlignRight | cxAlignBottom, false},
               {cxSingleLine | cxAlignLeft, true}};
  for (const auto& k : cases) {
    BitmapCanvas drawn(120, 40);
    const TRect r{10, 5, 110, 35};
    drawn->DrawText(u"Text", r, k.flags, k.enabled);
    // Where the rules put it, drawn by hand.
    BitmapCanvas expected(120, 40);
    const TSize s = expected->TextExtent(u"Text");
    // Disabled text gives up one pixel at the right and bottom for its highlight copy. With right
    // alignment in this rectangle the main copy ends at 109 and the highlight, one pixel further,
    // at 110.
    const int d = k.enabled ? 0 : 1;
    int x = r.left, y = r.top;
    if (k.flags & cxAlignRight) x = r.right - s.cx - d;
    if (k.flags & cxAlignHCenter) x = (r.left + r.right - s.cx) / 2;
    if (k.flags & cxAlignBottom) y = r.bottom - s.cy - d;
    if (k.flags & cxAlignVCenter) y = (r.top + r.bottom - s.cy) / 2;
    // With a solid brush the second TextOut would paint its background over the highlight copy
    // drawn before it.
    expected->Brush()->SetStyle(ui::bsClear);
    if (!k.enabled) {
      // The highlight goes first so that the shadow copy lies on top where the two overlap.
      expected->Font()->SetColor(ui::clBtnHighlight);
      expected->TextOut(x + 1, y + 1, u"Text");
      expected->Font()->SetColor(ui::clBtnShadow);
    }
    expected->TextOut(x, y, u"Text");
    EXPECT_EQ(drawn.Mask(kWhite), expected.Mask(kWhite)) << std::hex << k.flags;
  }
}

// A single line centred or put at the end of a rectangle over the whole int
// range lands where it lands in a small rectangle with the same centre or
// end: on the canvas.
TEST(CanvasText, SingleLineInARectangleOverTheWholeIntRange) {
  struct Case {
    const char* name;
    int flags;
    TRect huge, small;  // with the same centre or end
  };
  // For the centred case left + right is -1 in both rectangles: INT_MIN + INT_MAX and -1000 + 999.
  // The width of the huge one, 4294967295, does not fit a 32-bit int, so a placement that computes
  // right - left in int would overflow.
  const Case cases[] = {
      {"Centred", cxSingleLine | cxAlignHCenter | cxAlignVCenter, TRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX},
       TRect{-1000, -1000, 999, 999}},
      {"AtTheEnd", cxSingleLine | cxAlignRight | cxAlignBottom, TRect{INT_MIN, INT_MIN, 50, 20},
       TRect{-1000, -1000, 50, 20}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    BitmapCanvas drawn(120, 40), expected(120, 40);
    // Logical (0, 0) moves to pixel (60, 20), the middle of the bitmap. Text centred about zero
    // and text ending at (50, 20), which is pixel (110, 40), then both fall on the bitmap.
    drawn->SetWindowOrg(TPoint{-60, -20});
    expected->SetWindowOrg(TPoint{-60, -20});
    drawn->DrawText(u"Text", k.huge, k.flags, true);
    expected->DrawText(u"Text", k.small, k.flags, true);
    // Two blank canvases would also compare equal, so first make sure that something was drawn.
    ASSERT_NE(expected.Count(kWhite), 120 * 40);
    EXPECT_EQ(drawn.Mask(kWhite), expected.Mask(kWhite));
  }
}

TEST(CanvasText, TooWideSingleLineIsClippedToTheRectangle) {
  BitmapCanvas c(120, 30);
  c->DrawText(u"A rather long caption", TRect{10, 5, 40, 25}, cxSingleLine, true);
  const TRect ink = c.Ink(kWhite);
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 40);
  // Ink must come close to the right edge, so text that was dropped or cut far too early fails
  // too. The limit of 40 above is exclusive and allows pixel 39 as the last.
  EXPECT_GT(ink.right, 35);
}

TEST(CanvasText, DisabledTextIsEmbossedAndTheCanvasIsRestored) {
  // Both paths: the simple one (single line) and the formatted one (word break).
  for (int flags : {cxSingleLine, cxWordBreak}) {
    // On the default white fill a white highlight could not be told from the background; grey
    // keeps the two apart when pixels are counted.
    BitmapCanvas c(100, 40, kGrey);
    c->Brush()->SetStyle(ui::bsSolid);
    // Red serves twice: it must still be the font colour after the call, and no red pixel may
    // appear, since disabled text is drawn in the highlight and shadow colours.
    c->Font()->SetColor(ui::clRed);
    c->DrawText(u"Wg", TRect{10, 10, 90, 35}, flags, false);
    EXPECT_EQ(c->Brush()->Style(), ui::bsSolid);
    EXPECT_EQ(c->Font()->Color(), ui::clRed);
    const gdi::COLORREF highlight = ui::ColorToRGB(ui::clBtnHighlight);
    const gdi::COLORREF shadow = ui::ColorToRGB(ui::clBtnShadow);
    EXPECT_GT(c.Count(highlight), 5) << flags;
    EXPECT_GT(c.Count(shadow), 5) << flags;
    EXPECT_EQ(c.Count(gdi::RGB(255, 0, 0)), 0) << flags;
    // The highlight copy lies one pixel right of and below the shadow copy:
    // its ink ends one pixel further on both sides.
    int hiRight = 0, shRight = 0, hiBottom = 0, shBottom = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 100; ++x) {
        const gdi::COLORREF p = c.Color(x, y);
        // Only the far edges are tracked, because shadow pixels may cover the highlight wherever
        // the copies overlap.
        if (p == highlight) hiRight = std::max(hiRight, x), hiBottom = std::max(hiBottom, y);
        if (p == shadow) shRight = std::max(shRight, x), shBottom = std::max(shBottom, y);
      }
    EXPECT_EQ(hiRight, shRight + 1) << flags;
    EXPECT_EQ(hiBottom, shBottom + 1) << flags;
  }
}

TEST(CanvasText, MultiLineTextIsAlignedVertically) {
  BitmapCanvas c(10, 10);
  // The expected top is the free height above the block, while the bottom stays at 100. Two rows
  // take 26, so bottom alignment gives 74, centring 37, and disabled text 73 because of its spare
  // pixel. With the ellipsis the block counts as 91, which gives 9 and 4.
  struct {
    TcxAlignmentVert align;
    bool enabled, endEllipsis;
    int top;
  } cases[] = {
      {vaTop, true, false, 0},
      {vaBottom, true, false, 100 - 26},
      {vaCenter, true, false, (100 - 26) / 2},
      {vaBottom, false, false, 100 - 1 - 26},
      // With the ellipsis, as many whole rows as the height holds: 7 of 13.
      {vaBottom, true, true, 100 - 91},
      {vaCenter, true, true, (100 - 91) / 2},
  };
  for (const auto& k : cases) {
    TRect r{0, 0, 200, 100};
    c->AlignMultiLineTextRectVertically(r, u"one\r\ntwo", k.align, true, false, k.enabled, false, k.endEllipsis);
    EXPECT_EQ(r.top, k.top) << int(k.align) << " " << k.enabled << " " << k.endEllipsis;
    EXPECT_EQ(r.bottom, 100);
  }
}

TEST(CanvasText, FormattedPathCentresMultiLineText) {
  BitmapCanvas c(100, 100);
  c->DrawText(u"one\r\ntwo", TRect{0, 0, 100, 100}, cxAlignVCenter | cxAlignHCenter | cxWordBreak, true);
  const TRect ink = c.Ink(kWhite);
  // Two rows of 13 centred in 100: from 37 to 63.
  EXPECT_GE(ink.top, 37);
  EXPECT_LE(ink.bottom, 63);
  // The second row starts at 37 + 13 = 50, so ink below that shows that both rows were drawn.
  EXPECT_GT(ink.bottom, 50);
}

TEST(CanvasText, RotatedTextTurnsWithItsCorner) {
  // Text set at the top-left of the turned rectangle: counter-clockwise
  // (+90) it runs up from the bottom-left corner, clockwise (-90) down from
  // the top-right one, and upside down it ends in the bottom-right one.
  struct {
    TcxRotationAngle angle;
    // `tall` expects the ink box to be higher than wide after a quarter turn. The other two name
    // the edges the ink must lie against, and each is tested from both sides: with atRight the ink
    // must pass 45 and must also not start left of 15.
    bool tall, atRight, atBottom;
  } cases[] = {{raPlus90, true, false, true}, {raMinus90, true, true, false}, {ra180, false, true, true}};
  for (const auto& k : cases) {
    BitmapCanvas c(60, 80);
    c->DrawText(u"Wide", TRect{0, 0, 60, 80}, cxAlignLeft | cxAlignTop | cxSingleLine, true, k.angle);
    const TRect ink = c.Ink(kWhite);
    // Ink returns left 60 and right -1 for a blank canvas, and the comparisons after this would
    // mean nothing.
    ASSERT_LT(ink.left, ink.right) << int(k.angle);
    EXPECT_EQ(ink.bottom - ink.top > ink.right - ink.left, k.tall) << int(k.angle);
    EXPECT_EQ(ink.right > 45, k.atRight) << int(k.angle);
    EXPECT_EQ(ink.left < 15, !k.atRight) << int(k.angle);
    EXPECT_EQ(ink.bottom > 65, k.atBottom) << int(k.angle);
    EXPECT_EQ(ink.top < 15, !k.atBottom) << int(k.angle);
    // Rotated text is drawn without anti-aliasing: black or background only.
    EXPECT_EQ(c.Count(ui::ColorToRGB(ui::clBlack)) + c.Count(kWhite), 60 * 80) << int(k.angle);
  }
}

TEST(CanvasText, LineBoundsFollowTheFormattedOutput) {
  BitmapCanvas c(10, 10);
  // The width with the trailing space is kept apart because alignment decides whether that space
  // counts. A left-aligned row that wraps after "ab " includes it in its bounds; a right-aligned
  // one leaves it out, so that the visible "ab" touches the right edge.
  const int wAb = c->TextWidth(u"ab"), wCd = c->TextWidth(u"cd"), wAbSp = c->TextWidth(u"ab ");
  struct {
    // Both orders of carriage return and line feed count as one break. The bottom-aligned block of
    // two rows starts at 100 - 26 = 74, or at 73 when disabled, and empty text gives no bounds at
    // all.
    const char* name;
    std::u16string text;
    TRect rect;
    int flags;
    bool enabled;
    TRects expected;
  } cases[] = {
      {"CrLf", u"ab\r\ncd", TRect{0, 0, 100, 100}, cxAlignLeft, true, {{0, 0, wAb, 13}, {0, 13, wCd, 26}}},
      {"LfCr", u"ab\n\rcd", TRect{0, 0, 100, 100}, cxAlignLeft, true, {{0, 0, wAb, 13}, {0, 13, wCd, 26}}},
      {"WrapKeepsTheSpaceWhenLeft", u"ab cd", TRect{0, 0, wAbSp + 2, 100}, cxAlignLeft | cxWordBreak, true,
       {{0, 0, wAbSp, 13}, {0, 13, wCd, 26}}},
      {"WrapDropsTheSpaceWhenRight", u"ab cd", TRect{0, 0, wAbSp + 2, 100}, cxAlignRight | cxWordBreak, true,
       {{wAbSp + 2 - wAb, 0, wAbSp + 2, 13}, {wAbSp + 2 - wCd, 13, wAbSp + 2, 26}}},
      {"BottomBlock", u"ab\ncd", TRect{0, 0, 100, 100}, cxAlignBottom, true, {{0, 74, wAb, 87}, {0, 87, wCd, 100}}},
      {"DisabledLosesAPixel", u"ab\ncd", TRect{0, 0, 100, 100}, cxAlignBottom, false,
       {{0, 73, wAb, 86}, {0, 86, wCd, 99}}},
      {"PrefixStripped", u"&ab", TRect{0, 0, 100, 100}, cxShowPrefix | cxSingleLine, true, {{0, 0, wAb, 13}}},
      {"Empty", u"", TRect{0, 0, 100, 100}, cxAlignLeft, true, {}},
  };
  for (const auto& k : cases) {
    TRects bounds;
    c->GetTextStringsBounds(k.text, k.rect, k.flags, k.enabled, bounds);
    EXPECT_EQ(bounds, k.expected) << k.name;
  }
}

TEST(CanvasText, TextLinesWrapAtDelimiters) {
  BitmapCanvas c(10, 10);
  // One pixel more than the first two words with their spaces, so "three" has to wrap. The
  // expected lines keep the space at the break, keep an empty line between two line feeds, and
  // leave a word without delimiters in one piece.
  const int width = c->TextWidth(u"one two ") + 1;
  struct {
    std::u16string text;
    std::vector<std::u16string> lines;
  } cases[] = {
      {u"one two three", {u"one two ", u"three"}},
      {u"one\r\ntwo", {u"one", u"two"}},
      {u"one\n\ntwo", {u"one", u"", u"two"}},
      {u"onetwothreefour", {u"onetwothreefour"}},
      {u"", {}},
  };
  for (const auto& k : cases) {
    rtl::TStringList lines;
    // The overloaded operator* yields the inner TcxCanvas, so `&*c` is a pointer to that and not
    // to the helper.
    cxGetTextLines(k.text, &*c, TRect{0, 0, width, 100}, &lines);
    std::vector<std::u16string> got;
    for (int i = 0; i < lines.Count(); ++i) got.push_back(lines.Strings(i));
    EXPECT_EQ(got, k.lines);
  }
}

TEST(CanvasText, FontMeasurementsUseTheScreenCanvas) {
  win::headless::HeadlessScope screen;
  ui::TFont font;
  // The same name and height as in BitmapCanvas, which is what makes the widths comparable below.
  font.SetName(u"Tahoma");
  font.SetHeight(-11);
  EXPECT_EQ(cxTextHeight(&font), 13);
  BitmapCanvas c(10, 10);
  EXPECT_EQ(cxTextWidth(&font, u"Hello"), c->TextWidth(u"Hello"));
  // The extra argument must widen the result, and the next check shows that the caller's font
  // keeps its height of -11 afterwards.
  EXPECT_GT(cxTextWidth(&font, u"Hello", 16), cxTextWidth(&font, u"Hello"));
  EXPECT_EQ(font.Height(), -11) << "the font passed in is not changed";
  EXPECT_EQ(cxTextSize(&font, u"a\r\nb").cy, 26);
  gdi::TEXTMETRICW tm{};
  ASSERT_TRUE(cxGetTextMetrics(&font, tm));
  EXPECT_EQ(tm.tmHeight, 13);
  // The width holds "a b" with one pixel to spare but not "a b c", so the text wraps into two rows
  // of 13. The zero height of the rectangle does not limit the result.
  EXPECT_EQ(cxTextHeight(&font, u"a b c", TRect{0, 0, c->TextWidth(u"a b") + 1, 0}, gdi::DT_WORDBREAK), 26);
  EXPECT_EQ(cxGetFontData(font.Handle()).lfHeight, -11);
}

}  // namespace
