// Text inside a path: glyph outlines recorded instead of pixels, filled,
// stroked and used as a clip region.
#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/gdi.h"
#include "tests/gdi/canvas.h"

using namespace gdi;
using gdi_test::Canvas;

namespace {

constexpr COLORREF kTpWhite = RGB(255, 255, 255);
constexpr COLORREF kTpBlack = RGB(0, 0, 0);
constexpr COLORREF kTpRed = RGB(255, 0, 0);

// Keeps a font selected in a DC for the life of the object. It has to be declared after the Canvas
// it draws on, so that it is destroyed first and can still give the DC its old font back.
class PathFont {
 public:
  PathFont(HDC dc, const char16_t* face, LONG height, LONG escapement = 0) : dc_(dc) {
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfEscapement = escapement;
    lf.lfOrientation = escapement;
    // Without anti-aliasing a glyph pixel is either the full text colour or untouched, which makes
    // a mask of drawn text comparable with a mask of a filled path.
    lf.lfQuality = NONANTIALIASED_QUALITY;
    for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
    font_ = CreateFontIndirectW(&lf);
    old_ = SelectObject(dc, font_);
  }
  ~PathFont() {
    // The old font goes back in first, because GDI does not delete a font properly while a DC
    // still holds it.
    SelectObject(dc_, old_);
    DeleteObject(font_);
  }
  PathFont(const PathFont&) = delete;
  PathFont& operator=(const PathFont&) = delete;

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ old_;
};

// Pixels that differ between two masks of equal size.
int MaskDifferences(const std::string& a, const std::string& b) {
  int n = 0;
  // Masks of equal size have their row separators at the same indices, so those compare equal and
  // add nothing.
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n;
}

int InkCount(const std::string& mask) {
  int n = 0;
  for (char ch : mask) n += ch == '#';
  return n;
}

// The text drawn plainly, black on white, transparent background.
std::string PlainText(const char16_t* text, int x, int y, LONG escapement = 0) {
  Canvas c(90, 90);
  PathFont f(c.dc(), u"Arial", -40, escapement);
  SetBkMode(c.dc(), TRANSPARENT);
  SetTextColor(c.dc(), kTpBlack);
  TextOutW(c.dc(), x, y, reinterpret_cast<const WCHAR*>(text), int(std::char_traits<char16_t>::length(text)));
  return c.Mask(kTpWhite);
}

// The same text recorded as a path and filled with black.
std::string FilledPath(const char16_t* text, int x, int y, LONG escapement = 0, POINT windowOrg = {0, 0}) {
  Canvas c(90, 90);
  SetWindowOrgEx(c.dc(), windowOrg.x, windowOrg.y, nullptr);
  PathFont f(c.dc(), u"Arial", -40, escapement);
  SetBkMode(c.dc(), OPAQUE);  // a path records no background cell
  EXPECT_TRUE(BeginPath(c.dc()));
  // A device position is the logical one minus the window origin, so adding the origin here
  // cancels it. With x = 8 and an origin of -7 the text goes to logical 1 and lands on device
  // column 1 + 7 = 8.
  TextOutW(c.dc(), x + windowOrg.x, y + windowOrg.y, reinterpret_cast<const WCHAR*>(text),
           int(std::char_traits<char16_t>::length(text)));
  EXPECT_TRUE(EndPath(c.dc()));
  EXPECT_EQ(InkCount(c.Mask(kTpWhite)), 0) << "text inside a path draws nothing";
  HBRUSH black = CreateSolidBrush(kTpBlack);
  HGDIOBJ oldBrush = SelectObject(c.dc(), black);
  SelectObject(c.dc(), GetStockObject(NULL_PEN));
  EXPECT_TRUE(FillPath(c.dc()));
  SelectObject(c.dc(), oldBrush);
  DeleteObject(black);
  return c.Mask(kTpWhite);
}

}  // namespace

TEST(TextPath, FilledOutlinesCoverTheDrawnGlyphs) {
  struct Case {
    const char16_t* text;
    LONG escapement;
    POINT windowOrg;
  } const cases[] = {
      {u"HO", 0, {0, 0}},
      {u"HO", 0, {-7, 12}},  // recorded in device space, as drawn
      {u"Ag", 900, {0, 0}},   // turned with the font
      {u"W", 450, {3, 3}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.escapement) + " org " + std::to_string(k.windowOrg.x));
    // An escapement of 900 tenths of a degree makes the text run upwards, so it starts near the
    // bottom of the 90-pixel canvas.
    const int x = k.escapement == 900 ? 10 : 8, y = k.escapement == 900 ? 80 : 20;
    const std::string plain = PlainText(k.text, x, y, k.escapement);
    const std::string filled = FilledPath(k.text, x, y, k.escapement, k.windowOrg);
    const int ink = InkCount(plain);
    // The tolerance below is a share of the ink and needs enough of it to mean something: 151
    // inked pixels allow 49 differences, while outlines that missed the glyphs altogether would
    // give about 302.
    ASSERT_GT(ink, 150);
    // The outline differs from the rasteriser only along the edges (more of
    // them for thin strokes at a slant); a misplaced outline differs by twice
    // the ink.
    EXPECT_LT(MaskDifferences(plain, filled), ink / 3) << plain << "\n" << filled;
  }
}

TEST(TextPath, CountersStayOpenAndOutlinesAreClosedFigures) {
  Canvas c(90, 90);
  PathFont f(c.dc(), u"Arial", -60);
  ASSERT_TRUE(BeginPath(c.dc()));
  TextOutW(c.dc(), 10, 10, reinterpret_cast<const WCHAR*>(u"O"), 1);
  ASSERT_TRUE(EndPath(c.dc()));
  // A size of 0 asks only for the number of points. The check that follows also stops the test on
  // the -1 of a failure, before it can size the vectors.
  const int n = GetPath(c.dc(), nullptr, nullptr, 0);
  ASSERT_GT(n, 8);
  std::vector<POINT> pts(static_cast<std::size_t>(n));
  std::vector<BYTE> types(static_cast<std::size_t>(n));
  ASSERT_EQ(GetPath(c.dc(), pts.data(), types.data(), n), n);
  int figures = 0, closes = 0;
  for (BYTE t : types) {
    figures += t == PT_MOVETO;
    // The close flag is combined with the type of a figure's last point, so it is tested as a bit,
    // while a move is compared whole.
    closes += (t & PT_CLOSEFIGURE) != 0;
  }
  EXPECT_EQ(figures, 2) << "outer contour and counter";
  EXPECT_EQ(closes, 2);
  // The conversion uses the path up, so the points have to be read before it.
  HRGN rgn = PathToRegion(c.dc());
  ASSERT_NE(rgn, nullptr);
  RECT box{};
  GetRgnBox(rgn, &box);
  const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  EXPECT_FALSE(PtInRegion(rgn, cx, cy)) << "the O's counter is not filled";
  EXPECT_TRUE(PtInRegion(rgn, box.left + 2, cy)) << "its left stroke is";
  DeleteObject(rgn);
}

TEST(TextPath, OutlinesAreKeptWhereverTheTextLies) {
  Canvas c(600, 600);
  PathFont f(c.dc(), u"Arial", -30);
  // The third place starts left of the canvas. Its box must still begin near -10, which shows that
  // outlines are not cut at the edge of the surface.
  for (POINT at : {POINT{5, 5}, POINT{400, 520}, POINT{-10, 300}}) {
    SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
    ASSERT_TRUE(BeginPath(c.dc()));
    TextOutW(c.dc(), at.x, at.y, reinterpret_cast<const WCHAR*>(u"Far"), 3);
    ASSERT_TRUE(EndPath(c.dc()));
    HRGN rgn = PathToRegion(c.dc());
    ASSERT_NE(rgn, nullptr);
    RECT box{};
    GetRgnBox(rgn, &box);
    DeleteObject(rgn);
    EXPECT_NEAR(box.left, at.x, 4);
    EXPECT_GT(box.top, at.y);
    EXPECT_LT(box.bottom, at.y + 36);
    // None of the three letters is 30 pixels wide at this size, so the width shows that more than
    // one was recorded.
    EXPECT_GT(box.right - box.left, 30);
  }
}

TEST(TextPath, StrokeDrawsOnlyTheOutline) {
  Canvas c(90, 90);
  PathFont f(c.dc(), u"Arial", -60);
  ASSERT_TRUE(BeginPath(c.dc()));
  TextOutW(c.dc(), 10, 10, reinterpret_cast<const WCHAR*>(u"I"), 1);
  ASSERT_TRUE(EndPath(c.dc()));
  HPEN red = CreatePen(PS_SOLID, 1, kTpRed);
  HGDIOBJ old = SelectObject(c.dc(), red);
  ASSERT_TRUE(StrokePath(c.dc()));
  SelectObject(c.dc(), old);
  DeleteObject(red);
  // The bar of the I: red edges left and right with white between them.
  int row = -1;
  // Starting below row 30 skips the top edge of the I, where a row would be red from side to side.
  // The outer loop ends after the first row that has red in it.
  for (int y = 0; y < 90 && row < 0; ++y)
    for (int x = 0; x < 90; ++x)
      if (c.Color(x, y) == kTpRed && y > 30) row = y;
  ASSERT_GE(row, 0);
  std::string line;
  for (int x = 0; x < 90; ++x) line += c.Color(x, row) == kTpRed ? 'r' : (c.Color(x, row) == kTpWhite ? '.' : '?');
  const auto first = line.find('r'), last = line.rfind('r');
  ASSERT_NE(first, std::string::npos);
  EXPECT_GT(last - first, 3u) << line;
  // The piece runs from the first red pixel up to the last. A row such as "..r....r.." gives
  // "r....", and its white pixels prove that the bar was not filled.
  EXPECT_NE(line.substr(first, last - first).find('.'), std::string::npos) << "hollow: " << line;
}

TEST(TextPath, SelectClipPathLimitsDrawingToTheGlyphs) {
  struct Case {
    int mode;
    // A new DC clips to its whole surface, so copying the glyphs and intersecting with them give
    // the same region. RGN_DIFF cuts them out and leaves the surroundings.
    bool insideRed, outsideRed;
  } const cases[] = {{RGN_COPY, true, false}, {RGN_AND, true, false}, {RGN_DIFF, false, true}};
  const std::string glyph = PlainText(u"H", 20, 20);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode);
    Canvas c(90, 90);
    PathFont f(c.dc(), u"Arial", -40);
    ASSERT_TRUE(BeginPath(c.dc()));
    TextOutW(c.dc(), 20, 20, reinterpret_cast<const WCHAR*>(u"H"), 1);
    ASSERT_TRUE(EndPath(c.dc()));
    ASSERT_TRUE(SelectClipPath(c.dc(), k.mode));
    EXPECT_EQ(GetPath(c.dc(), nullptr, nullptr, 0), -1) << "the path is used up";
    RECT all{0, 0, 90, 90};
    HBRUSH red = CreateSolidBrush(kTpRed);
    FillRect(c.dc(), &all, red);
    DeleteObject(red);
    const std::string filled = c.Mask(kTpWhite);
    int agree = 0, inked = 0;
    for (std::size_t i = 0; i < glyph.size(); ++i) {
      if (glyph[i] == '\n') continue;
      const bool inside = glyph[i] == '#';
      const bool red = filled[i] == '#';
      inked += inside;
      agree += red == (inside ? k.insideRed : k.outsideRed);
    }
    ASSERT_GT(inked, 100);
    // The 90 takes off a newline per row, so fewer than a quarter of the glyph's pixels may
    // disagree. With 400 inked pixels the limit is 99, far below what an ignored clip would
    // produce.
    EXPECT_GT(agree, int(glyph.size()) - 90 - inked / 4) << filled;
  }
}

TEST(TextPath, SelectClipPathWithoutAClosedPathFails) {
  Canvas c(10, 10);
  EXPECT_FALSE(SelectClipPath(c.dc(), RGN_COPY));
  ASSERT_TRUE(BeginPath(c.dc()));
  EXPECT_FALSE(SelectClipPath(c.dc(), RGN_COPY)) << "still open";
  RECT rc{};
  // Neither failed call may have touched the clipping: it is still one rectangle as wide as the
  // canvas.
  EXPECT_EQ(GetClipBox(c.dc(), &rc), SIMPLEREGION);
  EXPECT_EQ(rc.right, 10);
}
