// The text engine: row breaking (words, characters, far-east rules, CR/LF,
// the spreadsheet rule), row placement with distribution, measuring,
// selection, ellipsis, justification and the patterned bar; the far-east
// character tables and the writing direction of day names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lib/core/cxTextOut.h"
#include "lib/core/cxTextOutWritingDirection.h"
#include "platform/gdi/gdi.h"
#include "platform/rtl/ustring.h"
#include "tests/gdi/canvas.h"
#include "tests/support/golden.h"

using namespace core;
using gdi_test::Canvas;

namespace {

// The background the drawing tests measure against: RightmostInk takes every pixel that differs
// from exactly this white for ink, so a canvas has to start out white for its results to mean
// anything.
constexpr gdi::COLORREF kLayoutWhite = gdi::RGB(255, 255, 255);
constexpr gdi::COLORREF kBlack = gdi::RGB(0, 0, 0);

// A canvas with Tahoma at 8 points (a 13-pixel row) selected.
class TextCanvas : public Canvas {
 public:
  // A negative height asks GDI for the height of the characters without internal leading, so the
  // row comes out taller than the number: -11 gives the 13-pixel row that the placement and
  // measuring tests count with. The font that was selected before is kept for the destructor.
  explicit TextCanvas(int width = 200, int height = 100, int fontHeight = -11) : Canvas(width, height) {
    gdi::LOGFONTW lf;
    lf.lfHeight = fontHeight;
    lf.lfWeight = gdi::FW_NORMAL;
    const char16_t face[] = u"Tahoma";
    for (int i = 0; face[i]; ++i) lf.lfFaceName[i] = face[i];
    font_ = gdi::CreateFontIndirectW(&lf);
    old_ = gdi::SelectObject(dc(), font_);
    gdi::SetTextColor(dc(), kBlack);
  }
  // The old font goes back first, because a font must not be deleted while a DC still has it
  // selected. This body runs before the base class destructor, so dc() can still be used here.
  ~TextCanvas() {
    gdi::SelectObject(dc(), old_);
    gdi::DeleteObject(font_);
  }
  // Measures with the font now selected and treats the string as one line, without expanding tabs
  // or breaking at line ends. The tests derive rectangle widths from it, so their break points
  // follow the font and not fixed pixel numbers.
  int Width(const std::u16string& s) const {
    gdi::SIZE size{};
    gdi::GetTextExtentPoint32W(dc(), s.data(), int(s.size()), &size);
    return size.cx;
  }

 private:
  gdi::HFONT font_;
  gdi::HGDIOBJ old_;
};

std::string LayoutU8(const std::u16string& s) { return rtl::StringToUtf8(s); }

// A row only points into the text that was laid out and is not zero-terminated, so each string is
// built from pointer and length, and the laid-out text must still be alive here. Rows are fetched
// through cxGetTextRow because later ones live in a separate array.
std::vector<std::string> RowTexts(const TcxTextRows& rows, int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    const TcxTextRow& r = cxGetTextRow(rows, i);
    out.push_back(LayoutU8(std::u16string(r.Text, std::size_t(r.TextLength))));
  }
  return out;
}

struct BreakCase {
  const char* name;
  const char16_t* text;
  const char16_t* widthOf;  // the rectangle is as wide as this text (+ extra)
  // Pixels added to the width of widthOf. With widthOf "mm" and 1 extra pixel two m's fit with a
  // pixel to spare and a third does not, so the break does not hang on an exact fit.
  int extra;
  unsigned format;
  std::vector<std::string> rows;
};

class RowBreaking : public ::testing::TestWithParam<BreakCase> {};

// Layout takes two steps: cxCalcTextParams turns flags and the DC's font into parameters, then
// cxMakeTextRows cuts the text into rows. CXTO_CALCROWCOUNT keeps the rectangle's height from
// limiting the rows, so only the width and the flags decide the result.
TEST_P(RowBreaking, GivesTheExpectedRows) {
  const BreakCase& c = GetParam();
  TextCanvas canvas;
  // A named string and not a temporary, since the rows keep pointers into it until RowTexts has
  // copied them.
  const std::u16string text = c.text;
  const int width = canvas.Width(c.widthOf) + c.extra;
  const TcxTextParams params = cxCalcTextParams(canvas.dc(), c.format | CXTO_CALCROWCOUNT);
  TcxTextRows rows;
  int count = 0;
  cxMakeTextRows(canvas.dc(), text.data(), int(text.size()), TRect{0, 0, width, 1000}, params, rows, count);
  EXPECT_EQ(RowTexts(rows, count), c.rows);
}

constexpr unsigned kWrap = CXTO_WORDBREAK;

// Example for the first case: in "ab cd" at the width of "ab c" the word "cd" does not fit whole,
// so the break falls back to the space and gives "ab " and "cd". In "ab   cd" at the width of "ab"
// plus one pixel, the first space stays with "ab", the two others form a row of their own, and
// "cd" follows; the spreadsheet flag drops that middle row.
INSTANTIATE_TEST_SUITE_P(
    TextLayout, RowBreaking,
    ::testing::Values(
        // The space stays at the end of a left-aligned row; centred and
        // right-aligned rows drop it.
        BreakCase{"LeftKeepsTrailingSpace", u"ab cd", u"ab c", 0, kWrap | CXTO_LEFT, {"ab ", "cd"}},
        BreakCase{"CentreDropsTrailingSpace", u"ab cd", u"ab c", 0, kWrap | CXTO_CENTER_HORIZONTALLY, {"ab", "cd"}},
        BreakCase{"RightDropsTrailingSpace", u"ab cd", u"ab c", 0, kWrap | CXTO_RIGHT, {"ab", "cd"}},
        // A word wider than the row stays whole without character break.
        BreakCase{"LongWordStaysWhole", u"mmmmmm mm", u"mm", 1, kWrap, {"mmmmmm", "mm"}},
        BreakCase{"LongWordSplitWithCharBreak", u"mmmmmm", u"mm", 1, kWrap | CXTO_CHARBREAK, {"mm", "mm", "mm"}},
        BreakCase{"EditControlSplitsToo", u"mmmmm", u"mm", 1, kWrap | CXTO_EDITCONTROL, {"mm", "mm", "m"}},
        // Both characters of a CR LF (or LF CR) pair are consumed; two CRs
        // are two breaks.
        BreakCase{"CrLfPair", u"ab\r\ncd", u"abcdefgh", 0, kWrap, {"ab", "cd"}},
        BreakCase{"LfCrPair", u"ab\n\rcd", u"abcdefgh", 0, kWrap, {"ab", "cd"}},
        BreakCase{"TwoCrsAreTwoBreaks", u"ab\r\rcd", u"abcdefgh", 0, kWrap, {"ab", "", "cd"}},
        BreakCase{"BreaksWithoutWordBreak", u"ab\ncd", u"a", 0, CXTO_LEFT, {"ab", "cd"}},
        BreakCase{"TrailingBreakMakesNoEmptyRow", u"ab\r\n", u"abcdefgh", 0, kWrap, {"ab"}},
        BreakCase{"SingleLineTakesTheFirstLine", u"ab\r\ncd", u"a", 0, kWrap | CXTO_SINGLELINE, {"ab"}},
        // Spreadsheet rule: every space after a wrapped row is skipped.
        BreakCase{"SpacesAfterWrapKept", u"ab   cd", u"ab", 1, kWrap, {"ab", "  ", "cd"}},
        BreakCase{"SpacesAfterWrapSkippedExcelStyle", u"ab   cd", u"ab", 1, kWrap | CXTO_EXCELSTYLE, {"ab", "cd"}},
        // Justified rows lose their trailing blanks; distribution breaks at
        // words without the word-break flag.
        BreakCase{"JustifyTrimsWrappedRows", u"aa bb cc", u"aa bb c", 0, CXTO_JUSTIFY_HORIZONTALLY, {"aa bb", "cc"}},
        BreakCase{"DistributeBreaksWords", u"aa bb", u"aa b", 0, CXTO_DISTRIBUTE_HORIZONTALLY, {"aa", "bb"}},
        // A full-width character is a word of its own; an ideographic full
        // stop may not start a row, so it stays with the character before.
        BreakCase{"FullWidthCharactersAreWords", u"\u65E5\u672C\u8A9E", u"\u65E5", 1, kWrap,
                  {"\xE6\x97\xA5", "\xE6\x9C\xAC", "\xE8\xAA\x9E"}},
        BreakCase{"NoRowStartsWithFullStop", u"\u65E5\u3002\u672C", u"\u65E5", 1, kWrap,
                  {"\xE6\x97\xA5\xE3\x80\x82", "\xE6\x9C\xAC"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The text measurer of these tests: counts the units it is asked to measure.
struct TextLayoutMeasureCount {
  long long units = 0;
  // Static, so that it can be passed as a plain function pointer; the counter object comes back
  // through AUserData. It adds up lengths and not calls, so one measurement of a long stretch
  // costs as much as many short ones. The real work is passed on to cxCalcTextExtents, which
  // leaves the layout as it would be without the counter.
  static void Measure(gdi::HDC ADC, const rtl::Char* AText, int ALength, TSize& AExtents, bool AExpandTabs,
                      void* AUserData) {
    static_cast<TextLayoutMeasureCount*>(AUserData)->units += ALength;
    cxCalcTextExtents(ADC, AText, ALength, AExtents, AExpandTabs);
  }
};

// A line without spaces (a memo's pasted hash, say) breaks into rows that
// each take the longest prefix that fits, never half a surrogate pair, and
// painting the rows that show measures about those rows, not the rest of
// the line again for each row.
TEST(TextLayout, ALineWithoutSpacesBreaksRowByRowMeasuringOnlyItsRows) {
  TextCanvas canvas(400, 300);
  std::u16string text;
  // Every 37th step adds a surrogate pair, so 36 letters are followed by one emoji of two units.
  // Row ends therefore come near pairs at varying places, and the line holds no space at which a
  // word break could help.
  for (int i = 0; text.size() < 100000; ++i) {
    if (i % 37 == 36)
      text += u"\U0001F600";
    else
      text += char16_t(u'a' + i % 26);
  }
  const int width = 200;
  const TcxTextParams params = cxCalcTextParams(canvas.dc(), kWrap | CXTO_CHARBREAK | CXTO_EDITCONTROL);
  TextLayoutMeasureCount counter;
  TcxTextRows rows;
  int count = 0;
  // The rectangle is ten rows high and CXTO_CALCROWCOUNT is not set, so the layout is expected to
  // stop when the height is used up and not to walk through all 100,000 units.
  cxMakeTextRows(canvas.dc(), text.data(), int(text.size()), TRect{0, 0, width, 10 * params.FullRowHeight}, params,
                 rows, count, 0, &counter, &TextLayoutMeasureCount::Measure);
  ASSERT_GE(count, 9);
  ASSERT_LE(count, 10);
  int start = 0, shown = 0;
  for (int i = 0; i < count; ++i) {
    const TcxTextRow& row = cxGetTextRow(rows, i);
    // Comparing pointers proves that each row begins exactly where the last one ended: no unit is
    // skipped, and none is shown twice.
    ASSERT_EQ(row.Text, text.data() + start) << "row " << i;
    const int n = row.TextLength;
    ASSERT_GT(n, 0);
    // Together with the check for n + 1 units below, this pins the row to the longest prefix that
    // fits: n units are within the width and one more is not. Reading text[start + n] stays in
    // range because ten short rows use up only a small part of the line.
    EXPECT_LE(canvas.Width(text.substr(size_t(start), size_t(n))), width) << "row " << i;
    // One more letter would not fit (a pair next may have been held back).
    const bool pairNext = text[size_t(start + n)] >= 0xD800 && text[size_t(start + n)] <= 0xDBFF;
    if (!pairNext) EXPECT_GT(canvas.Width(text.substr(size_t(start), size_t(n + 1))), width) << "row " << i;
    // A high half as the last unit would mean that its low half begins the next row, and neither
    // row could then show the character.
    EXPECT_FALSE(text[size_t(start + n - 1)] >= 0xD800 && text[size_t(start + n - 1)] <= 0xDBFF) << "row " << i;
    start += n;
    shown += n;
  }
  // The limit grows with what is shown, not with the line. If the rows hold 350 units together, up
  // to 14,000 may be measured; measuring the rest of the line again for each of ten rows would
  // come to nearly 1,000,000.
  EXPECT_LT(counter.units, 40LL * shown) << "measured " << counter.units << " units for " << shown << " shown";
}


// Hostile lines and widths: every row moves on by at least one character,
// never ends inside a surrogate pair, and the rows follow one another
// through the text (line ends aside) without losing a character.
TEST(TextLayout, HostileLinesAndWidthsStillBreakIntoWholeRows) {
  struct Case {
    const char* name;
    // Owned by the case, because the texts are built at run time; the rows point into it while the
    // case is being checked.
    std::u16string text;
    int width;
  };
  // Appends whole units until the length is reached, so the result can be a little longer: the
  // three-unit combining sequence repeated to 20,000 gives 6,667 copies, or 20,001 units. The unit
  // must not be empty, or the loop would never end.
  auto repeat = [](const std::u16string& unit, size_t length) {
    std::u16string s;
    while (s.size() < length) s += unit;
    return s;
  };
  // Widths of 0 and 1 are narrower than any letter, so rows have to take a character that does not
  // fit or the layout would stand still. In "lone halves" letters keep the halves apart, so no two
  // of them form a pair. Its literal is written in two pieces because the b would otherwise be
  // read as another hex digit of the escape before it.
  const std::vector<Case> cases = {
      {"one pixel, letters", repeat(u"abc", 3000), 1},
      {"one pixel, pairs only", repeat(u"\U0001F600", 3000), 1},
      {"zero width", repeat(u"abc", 3000), 0},
      {"pairs only", repeat(u"\U0001F600\U0001F680", 20000), 120},
      {"combining marks", repeat(u"e\u0301\u0302", 20000), 90},
      {"carriage returns only", repeat(u"abcdefghij\r", 20000), 40},
      {"tabs and no spaces", repeat(u"ab\tcd\t", 20000), 60},
      {"lone halves", repeat(u"a\xD800" u"b\xDC00", 20000), 50},
      {"wide space run", u"x" + std::u16string(50000, u' ') + u"y", 70},
  };
  TextCanvas canvas(400, 300);
  const TcxTextParams params = cxCalcTextParams(canvas.dc(), kWrap | CXTO_CHARBREAK | CXTO_EDITCONTROL);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxTextRows rows;
    int count = 0;
    cxMakeTextRows(canvas.dc(), c.text.data(), int(c.text.size()),
                   TRect{0, 0, c.width, 40 * params.FullRowHeight}, params, rows, count);
    ASSERT_GT(count, 0);
    // The rectangle has room for 40 full rows; one more is tolerated at its lower edge.
    ASSERT_LE(count, 41);
    // Points at the first unit that no row has covered yet. Each turn moves it over what a break
    // may swallow, compares it with the row's start, and then sets it to the row's end.
    const char16_t* at = c.text.data();
    const char16_t* end = c.text.data() + c.text.size();
    for (int i = 0; i < count; ++i) {
      const TcxTextRow& row = cxGetTextRow(rows, i);
      // Between rows only line ends and the spaces a break swallowed.
      while (at < row.Text && (*at == u'\r' || *at == u'\n' || *at == u' ')) ++at;
      // Catches both kinds of mistake. If a row starts too late, the loop above stops at the first
      // character that is not a line end or space; if it starts too early, the loop does not move
      // at all. Either way the pointers differ.
      ASSERT_EQ(row.Text, at) << "row " << i << " starts elsewhere";
      ASSERT_LE(row.Text + row.TextLength, end) << "row " << i;
      if (row.TextLength > 0) {
        const char16_t last = row.Text[row.TextLength - 1];
        const bool endsInHighHalf = last >= 0xD800 && last <= 0xDBFF;
        // A high half at the end of a row is wrong only if its low half comes next. The text of
        // lone halves has high halves followed by a letter, and a row may end after one of those.
        const bool pairFollows = row.Text + row.TextLength < end && row.Text[row.TextLength] >= 0xDC00 &&
                                 row.Text[row.TextLength] <= 0xDFFF;
        EXPECT_FALSE(endsInHighHalf && pairFollows) << "row " << i << " splits a pair";
      } else {
        // Only a row between two line ends may be empty.
        EXPECT_TRUE(at < end && (*at == u'\r' || *at == u'\n')) << "row " << i << " is empty mid-line";
      }
      // After an empty row this stays on the line end, which the skipping loop passes on the next
      // turn.
      at = row.Text + row.TextLength;
    }
  }
}
TEST(TextLayout, FarEastSystemLocaleBreaksLongWordsBetweenCharacters) {
  TextCanvas canvas;
  const std::u16string text = u"mmmm";
  const int width = canvas.Width(u"mm") + 1;
  // The locale switch outlives this test, so a local object turns it off again when the scope
  // ends, however the test is left. Without it, later tests could find long words broken between
  // characters.
  struct Restore {
    ~Restore() { cxSetFarEastSystemLocale(false); }
  } restore;
  for (bool farEast : {false, true}) {
    // Set before the parameters are calculated, so that parameters and rows are both made under
    // the same setting. With room for two m's, "mmmm" stays one row when it is off and becomes
    // "mm" and "mm" when it is on.
    cxSetFarEastSystemLocale(farEast);
    const TcxTextParams params = cxCalcTextParams(canvas.dc(), kWrap | CXTO_CALCROWCOUNT);
    TcxTextRows rows;
    int count = 0;
    cxMakeTextRows(canvas.dc(), text.data(), int(text.size()), TRect{0, 0, width, 1000}, params, rows, count);
    EXPECT_EQ(count, farEast ? 2 : 1) << "far-east " << farEast;
  }
}

// The units are a, space, b, tab, c, space, d, space, e. The first row ends after d and has three
// gaps, the tab counting like a space; the space at offset 7 is dropped at the break, so the
// second row starts at offset 8. The justify flag wraps here without the word-break flag.
TEST(TextLayout, JustifiedRowsCountTheirGaps) {
  TextCanvas canvas;
  const std::u16string text = u"a b\tc d e";
  const TcxTextParams params = cxCalcTextParams(canvas.dc(), CXTO_JUSTIFY_HORIZONTALLY | CXTO_CALCROWCOUNT);
  TcxTextRows rows;
  int count = 0;
  cxMakeTextRows(canvas.dc(), text.data(), int(text.size()), TRect{0, 0, canvas.Width(u"a b\tc d"), 1000}, params,
                 rows, count);
  ASSERT_EQ(RowTexts(rows, count), (std::vector<std::string>{"a b\tc d", "e"}));
  EXPECT_EQ(cxGetTextRow(rows, 0).BreakCount, 3);
  EXPECT_EQ(cxGetTextRow(rows, 1).BreakCount, 0);  // the last row is not spread
  EXPECT_EQ(cxGetTextRow(rows, 1).StartOffset, 8);
}

// Each line is a letter and a line feed, two units, so row 39 starts at 78, and row 35 holds j
// because 35 % 26 is 9. The last line feed adds no 41st row. All 40 rows are made although 40 * 13
// = 520 pixels do not fit into a height of 100, because rows are being counted.
TEST(TextLayout, RowsBeyondTheInlineOnesLiveInTheArray) {
  TextCanvas canvas;
  std::u16string text;
  for (int i = 0; i < 40; ++i) text += std::u16string(1, char16_t(u'a' + i % 26)) + u"\n";
  const TcxTextParams params = cxCalcTextParams(canvas.dc(), CXTO_CALCROWCOUNT);
  TcxTextRows rows;
  int count = 0;
  cxMakeTextRows(canvas.dc(), text.data(), int(text.size()), TRect{0, 0, 100, 100}, params, rows, count);
  ASSERT_EQ(count, 40);
  EXPECT_EQ(cxGetTextRow(rows, 39).StartOffset, 78);
  EXPECT_EQ(std::u16string(cxGetTextRow(rows, 35).Text, 1), u"j");
  // Resetting has to clear the row count and also empty the array, so that the same object can
  // take another layout without old rows showing through.
  cxResetTextRows(rows);
  EXPECT_EQ(cxGetTextRowCount(rows), 0);
  EXPECT_TRUE(rows.DynamicRows.empty());
}

// ---- placement ---------------------------------------------------------------------------------

struct PlaceCase {
  const char* name;
  unsigned format;
  TRect rect;
  // The expected TextOriginY of rows 0, 1 and 2, in the DC's coordinates and not relative to the
  // rectangle: the top-aligned case starts at 10 because its rectangle does.
  std::vector<int> tops;
};

class RowPlacement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(RowPlacement, PutsRowsAtTheirTops) {
  const PlaceCase& c = GetParam();
  TextCanvas canvas;
  const std::u16string text = u"a\r\nb\r\nc";
  TcxTextParams params = cxCalcTextParams(canvas.dc(), c.format);
  // All the expected tops are worked out from a 13-pixel row. With another row height every case
  // would fail for a reason that has nothing to do with placement, so the test stops here.
  ASSERT_EQ(params.RowHeight, 13);
  TcxTextRows rows;
  int count = 0;
  cxMakeTextRows(canvas.dc(), text.data(), int(text.size()), c.rect, params, rows, count);
  ASSERT_EQ(count, 3);
  // Placement is a second pass over finished rows. It needs the same rectangle and parameters and
  // the row count from cxMakeTextRows, since centring and bottom alignment depend on the height of
  // all the rows together.
  cxPlaceTextRows(canvas.dc(), c.rect, params, rows, count);
  std::vector<int> tops;
  for (int i = 0; i < count; ++i) tops.push_back(cxGetTextRow(rows, i).TextOriginY);
  EXPECT_EQ(tops, c.tops);
}

// Three rows are 39 pixels high. Centred in 100 they start at (100 - 39) / 2 = 30, at the bottom
// at 100 - 39 = 61. In a height of 20 the half is -9.5, cut to -9, unless the top may not be
// exceeded, which gives 0. Distribution in a height of 30 would leave a step of (30 - 13) / 2 = 8,
// less than a row, so the 13-pixel step is kept.
INSTANTIATE_TEST_SUITE_P(
    TextLayout, RowPlacement,
    ::testing::Values(
        // (100 - 13) / 2 = 43 with one spare pixel, given to the first gap.
        PlaceCase{"DistributedSpreadsTheSparePixel", CXTO_DISTRIBUTE_VERTICALLY, TRect{0, 0, 100, 100}, {0, 44, 87}},
        PlaceCase{"DistributedTooLowKeepsTheRowStep", CXTO_DISTRIBUTE_VERTICALLY, TRect{0, 0, 100, 30}, {0, 13, 26}},
        PlaceCase{"Top", CXTO_TOP, TRect{0, 10, 100, 100}, {10, 23, 36}},
        PlaceCase{"CentredVertically", CXTO_CENTER_VERTICALLY, TRect{0, 0, 100, 100}, {30, 43, 56}},
        PlaceCase{"Bottom", CXTO_BOTTOM, TRect{0, 0, 100, 100}, {61, 74, 87}},
        PlaceCase{"CentredAboveTheTop", CXTO_CENTER_VERTICALLY, TRect{0, 0, 100, 20}, {-9, 4, 17}},
        PlaceCase{"CentredButNotAboveTheTop", CXTO_CENTER_VERTICALLY | CXTO_PREVENT_TOP_EXCEED, TRect{0, 0, 100, 20},
                  {0, 13, 26}}),
    [](const auto& info) { return std::string(info.param.name); });

// The rectangle starts at x = 10, so at width 100 right-aligned text ends at 110. At width 2 the
// text is wider than its rectangle: right alignment still ends it at 12 and lets it start left of
// the rectangle, while CXTO_PREVENT_LEFT_EXCEED holds the start at 10 and lets it run out on the
// right.
TEST(TextLayout, HorizontalOriginsFollowTheAlignment) {
  TextCanvas canvas;
  const std::u16string text = u"abc";
  const int w = canvas.Width(text);
  struct {
    unsigned format;
    int width;
    int x;
  } cases[] = {{CXTO_LEFT, 100, 10},
               {CXTO_RIGHT, 100, 110 - w},
               {CXTO_CENTER_HORIZONTALLY, 100, 10 + (100 - w) / 2},
               {CXTO_RIGHT, 2, 12 - w},
               {CXTO_RIGHT | CXTO_PREVENT_LEFT_EXCEED, 2, 10}};
  for (const auto& c : cases) {
    TcxTextParams params = cxCalcTextParams(canvas.dc(), c.format | CXTO_SINGLELINE);
    const TRect r{10, 0, 10 + c.width, 20};
    TcxTextRows rows;
    int count = 0;
    cxMakeTextRows(canvas.dc(), text.data(), int(text.size()), r, params, rows, count);
    cxPlaceTextRows(canvas.dc(), r, params, rows, count);
    EXPECT_EQ(cxGetTextRow(rows, 0).TextOriginX, c.x) << "format " << c.format << " width " << c.width;
  }
}

// ---- measuring with cxTextOut --------------------------------------------------------------------

TEST(TextLayout, MeasuresRectanglesAndRowCounts) {
  TextCanvas canvas;
  const int wLong = canvas.Width(u"cdefg");
  struct Case {
    const char* name;
    std::u16string text;
    unsigned format;
    TRect rect;
    int maxLines;
    // What cxTextOut returns: the number of rows with CXTO_CALCROWCOUNT, otherwise a height in
    // pixels, such as 26 for two 13-pixel rows. Empty text, a rectangle without width and text
    // that is nothing but hidden hot-key marks all give 0.
    int result;
    // CXTO_CALCRECT keeps the left and top and sets the right and bottom. In the case starting at
    // (5, 5) the right edge moves in to the longest row and the bottom becomes 5 + 26 = 31, though
    // the rectangle was one pixel high. With automatic indents the rectangle grows by 4 each way,
    // but the returned height stays 13.
    TRect measured;  // for CXTO_CALCRECT
  } cases[] = {
      {"RowCount", u"ab cdefg", kWrap | CXTO_CALCROWCOUNT, TRect{0, 0, wLong + 1, 5}, 0, 2, {}},
      {"RowCountLimited", u"ab cdefg", kWrap | CXTO_CALCROWCOUNT, TRect{0, 0, wLong + 1, 5}, 1, 1, {}},
      {"CalcRectNarrowsToTheLongestRow", u"ab cdefg", kWrap | CXTO_CALCRECT, TRect{5, 5, 5 + wLong + 5, 6}, 0, 26,
       TRect{5, 5, 5 + wLong, 31}},
      {"CalcRectSingleLine", u"ab cdefg", CXTO_SINGLELINE | CXTO_CALCRECT, TRect{0, 0, 1, 1}, 0, 13,
       TRect{0, 0, canvas.Width(u"ab cdefg"), 13}},
      {"CalcRectWithIndentsGivesTheOuterRectangle", u"ab", CXTO_AUTOINDENTS | CXTO_CALCRECT, TRect{0, 0, 100, 1}, 0,
       13, TRect{0, 0, canvas.Width(u"ab") + 4, 17}},
      {"CalcRectLimitedRows", u"a\na\na", CXTO_CALCRECT, TRect{0, 0, 100, 1}, 2, 26, TRect{0, 0, canvas.Width(u"a"), 26}},
      {"EmptyTextIsZero", u"", CXTO_CALCROWCOUNT, TRect{0, 0, 100, 100}, 0, 0, {}},
      {"NoWidthIsZero", u"ab", CXTO_CALCROWCOUNT, TRect{0, 0, 0, 100}, 0, 0, {}},
      {"OnlyHotKeyMarksIsZero", u"&", CXTO_HIDEPREFIX | CXTO_CALCROWCOUNT, TRect{0, 0, 100, 100}, 0, 0, {}},
      {"DrawingHeight", u"ab\ncd", CXTO_LEFT, TRect{0, 0, 100, 100}, 0, 26, {}},
      {"DrawingWithoutHeightIsZero", u"ab", CXTO_LEFT, TRect{0, 0, 100, 0}, 0, 0, {}},
  };
  for (const Case& c : cases) {
    // A copy, because cxTextOut writes the measured rectangle back into its argument.
    TRect r = c.rect;
    EXPECT_EQ(cxTextOut(canvas.dc(), c.text, r, c.format, 0, 0, nullptr, ui::clDefault, ui::clDefault, c.maxLines),
              c.result)
        << c.name;
    if (c.format & CXTO_CALCRECT) {
      EXPECT_EQ(r, c.measured) << c.name;
    }
  }
}

TEST(TextLayout, HidePrefixRemovesHotKeyMarks) {
  TextCanvas canvas;
  // Both start as the same rectangle, so they are equal afterwards only if the marked text with
  // its mark hidden measures exactly like the text without one.
  TRect hidden{0, 0, 200, 20}, shown{0, 0, 200, 20};
  cxTextOut(canvas.dc(), u"&File", hidden, CXTO_SINGLELINE | CXTO_CALCRECT | CXTO_HIDEPREFIX, 0, 0, nullptr,
            ui::clDefault, ui::clDefault);
  cxTextOut(canvas.dc(), u"File", shown, CXTO_SINGLELINE | CXTO_CALCRECT, 0, 0, nullptr, ui::clDefault,
            ui::clDefault);
  EXPECT_EQ(hidden, shown);
}

// ---- drawing ------------------------------------------------------------------------------------------

int CountColor(const Canvas& c, gdi::COLORREF color, const TRect& area) {
  // The right and bottom edges of the area are exclusive. Only exact matches count, so a pixel
  // that is a mixture of text colour and background is left out.
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) n += c.Color(x, y) == color;
  return n;
}

// Returns the column of the last inked pixel, not a width, and -1 if the area holds no ink at all;
// several tests compare with -1 to show that nothing was drawn.
int RightmostInk(const Canvas& c, const TRect& area) {
  int right = -1;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (c.Color(x, y) != kLayoutWhite) right = std::max(right, x);
  return right;
}

// The text has four characters. A selection that starts at 3 with length 5 is cut to the last
// character, while a start at 4 or later selects nothing. A negative start drops the whole
// selection, even though -1 with length 3 would reach into the text.
TEST(TextLayout, SelectionIsHighlightedOnlyInsideTheText) {
  const gdi::COLORREF selBk = gdi::RGB(0, 0, 255);
  struct {
    const char* name;
    int selStart, selLength;
    bool highlighted;
  } cases[] = {{"Inside", 1, 2, true},   {"PastTheEnd", 3, 5, true},  {"StartBeyondText", 5, 2, false},
               {"StartAtEnd", 4, 1, false}, {"Empty", 1, 0, false}, {"Negative", -1, 3, false}};
  for (const auto& c : cases) {
    // A fresh canvas for every case, since the highlight left by an earlier one would otherwise be
    // counted again.
    TextCanvas canvas;
    TRect r{0, 0, 100, 20};
    cxTextOut(canvas.dc(), u"abcd", r, CXTO_SINGLELINE, c.selStart, c.selLength, nullptr, ui::TColor(selBk),
              ui::clWhite);
    EXPECT_EQ(CountColor(canvas, selBk, TRect{0, 0, 100, 20}) > 0, c.highlighted) << c.name;
  }
}

TEST(TextLayout, SelectionBackgroundCoversTheSelectedCharacters) {
  TextCanvas canvas;
  const gdi::COLORREF selBk = gdi::RGB(0, 0, 255);
  TRect r{0, 0, 100, 20};
  cxTextOut(canvas.dc(), u"abcd", r, CXTO_SINGLELINE, 1, 2, nullptr, ui::TColor(selBk), ui::clWhite);
  // The widths of the prefixes give the edges of the cells: b begins at the width of "a", and c
  // ends just before the width of "abc". Hence x1 and x2 - 1 belong to the bar, x1 - 1 and x2 do
  // not.
  const int x1 = canvas.Width(u"a"), x2 = canvas.Width(u"abc");
  // The bar spans the selected characters' cells and nothing more.
  EXPECT_EQ(canvas.Color(x1, 0), selBk);
  EXPECT_NE(canvas.Color(x1 - 1, 0), selBk);
  EXPECT_EQ(canvas.Color(x2 - 1, 0), selBk);
  EXPECT_NE(canvas.Color(x2, 0), selBk);
}

TEST(TextLayout, JustificationStretchesWrappedRowsToTheRightEdge) {
  const std::u16string text = u"aa bb cc dd e";
  for (unsigned align : {CXTO_LEFT, CXTO_JUSTIFY_HORIZONTALLY}) {
    TextCanvas canvas(200, 60);
    // Leaves ten pixels to spare after "aa bb cc". Left-aligned ink has to stay short of that
    // slack, while justified ink must come within three pixels of the right edge, a margin for the
    // blank space a glyph can have at its side.
    const int width = canvas.Width(u"aa bb cc") + 10;
    TRect r{0, 0, width, 60};
    cxTextOut(canvas.dc(), text, r, align | kWrap, 0, 0, nullptr, ui::clDefault, ui::clDefault);
    const int right = RightmostInk(canvas, TRect{0, 0, 200, 13});
    if (align == CXTO_LEFT)
      EXPECT_LT(right, width - 10);
    else
      EXPECT_GE(right, width - 3);
    // The last row is never spread.
    EXPECT_LT(RightmostInk(canvas, TRect{0, 13, 200, 26}), width - 10);
  }
}

TEST(TextLayout, EndEllipsisReplacesWhatDoesNotFit) {
  TextCanvas canvas(200, 20);
  const std::u16string text = u"abcdefghijklmnop";
  // Room for six letters, but the ellipsis has to fit into the same width, so fewer than six of
  // them remain in front of it.
  const int width = canvas.Width(u"abcdef");
  TRect r{0, 0, width, 20};
  cxTextOut(canvas.dc(), text, r, CXTO_SINGLELINE | CXTO_END_ELLIPSIS, 0, 0, nullptr, ui::clDefault, ui::clDefault);
  // The same as the fitting characters and "..." drawn by hand.
  TextCanvas expected(200, 20);
  int fit = 0;
  // GDI itself says how many characters fit into what the ellipsis leaves over, which gives an
  // expected picture that does not depend on the code under test.
  gdi::GetTextExtentExPointW(expected.dc(), text.data(), int(text.size()), width - expected.Width(u"..."), &fit,
                             nullptr, nullptr);
  ASSERT_GT(fit, 0);
  const std::u16string shown = text.substr(0, std::size_t(fit)) + u"...";
  // In opaque mode the second call would fill the background behind the dots and could wipe out
  // pixels of the last letter that reach past its cell.
  gdi::SetBkMode(expected.dc(), gdi::TRANSPARENT);
  const gdi::RECT clip{0, 0, width, 20};
  gdi::ExtTextOutW(expected.dc(), 0, 0, 0, nullptr, shown.data(), gdi::UINT(fit), nullptr);
  gdi::ExtTextOutW(expected.dc(), expected.Width(shown.substr(0, std::size_t(fit))), 0, gdi::ETO_CLIPPED, &clip,
                   u"...", 3, nullptr);
  EXPECT_EQ(canvas.Mask(kLayoutWhite), expected.Mask(kLayoutWhite));
  EXPECT_EQ(RightmostInk(canvas, TRect{width, 0, 200, 20}), -1) << "nothing beyond the rectangle";
}

// The 26-pixel rectangle holds the rows "aa" and "bb" exactly. "bb" fits by itself; it gets the
// dots only because more lines follow it. Ink beyond the width of "bb" in the second band shows
// the dots, and the first band must stay within that width.
TEST(TextLayout, WordBrokenEllipsisMarksTheLastVisibleRow) {
  TextCanvas canvas(200, 40);
  // Two rows fit; the rest is cut and the second row ends with "...".
  const std::u16string text = u"aa\nbb\ncc\ndd";
  TRect r{0, 0, 100, 26};
  cxTextOut(canvas.dc(), text, r, kWrap | CXTO_END_ELLIPSIS | CXTO_EDITCONTROL, 0, 0, nullptr, ui::clDefault,
            ui::clDefault);
  const int bb = canvas.Width(u"bb");
  EXPECT_GT(RightmostInk(canvas, TRect{0, 13, 100, 26}), bb + 3) << "the ellipsis follows the row";
  EXPECT_LT(RightmostInk(canvas, TRect{0, 0, 100, 13}), bb + 1) << "the first row has none";
  EXPECT_EQ(RightmostInk(canvas, TRect{0, 26, 100, 40}), -1) << "no third row";
}

TEST(TextLayout, TinyTextBecomesAPatternedBar) {
  TextCanvas canvas(100, 20, -3);
  TRect r{0, 0, 100, 20};
  // The parameters are checked before anything is drawn: if the bar were not chosen for this font,
  // the pixel checks below would be looking at ordinary glyphs.
  const TcxTextParams params = cxCalcTextParams(canvas.dc(), CXTO_PATTERNEDTEXT);
  ASSERT_TRUE(params.PatternedText) << "row height " << params.RowHeight;
  cxTextOut(canvas.dc(), u"abcdefgh", r, CXTO_PATTERNEDTEXT | CXTO_SINGLELINE, 0, 0, nullptr, ui::clDefault,
            ui::clDefault);
  // A checkerboard of text colour and window colour from x = 0 to the text's width.
  const int y = 1;
  // Neighbours in a row differ and diagonal neighbours match, which is enough to tell a
  // checkerboard from a solid bar or from stripes.
  EXPECT_NE(canvas.Color(0, y), canvas.Color(1, y));
  EXPECT_EQ(canvas.Color(0, y), canvas.Color(1, y + 1));
  EXPECT_EQ(canvas.Color(0, 0), kLayoutWhite) << "one pixel free above the bar";
}

TEST(TextLayout, RestoresTheContextFontAndColour) {
  TextCanvas canvas;
  const gdi::HGDIOBJ font = gdi::GetCurrentObject(canvas.dc(), gdi::OBJ_FONT);
  // An unusual colour, so that putting back plain black instead of the colour found in the DC
  // would be noticed.
  gdi::SetTextColor(canvas.dc(), gdi::RGB(1, 2, 3));
  ui::TFont big;
  big.SetName(u"Tahoma");
  big.SetHeight(-20);
  big.SetColor(ui::clRed);
  TRect r{0, 0, 200, 100};
  // The font passed in takes the place of the DC's own for this call. Its characters are 20 pixels
  // high, so a single row has to be higher than 20, where the selected 13-pixel row would fail.
  EXPECT_GT(cxTextOut(canvas.dc(), u"ab", r, CXTO_LEFT, 0, 0, &big, ui::clDefault, ui::clDefault), 20);
  EXPECT_GT(CountColor(canvas, gdi::RGB(255, 0, 0), TRect{0, 0, 200, 100}), 10) << "drawn in the font's colour";
  EXPECT_EQ(gdi::GetCurrentObject(canvas.dc(), gdi::OBJ_FONT), font);
  EXPECT_EQ(gdi::GetTextColor(canvas.dc()), gdi::RGB(1, 2, 3));
}

TEST(TextLayout, GoldenLayouts) {
  Canvas canvas(240, 200);
  gdi::LOGFONTW lf;
  lf.lfHeight = -11;
  const char16_t face[] = u"Tahoma";
  for (int i = 0; face[i]; ++i) lf.lfFaceName[i] = face[i];
  gdi::HFONT font = gdi::CreateFontIndirectW(&lf);
  gdi::HGDIOBJ old = gdi::SelectObject(canvas.dc(), font);
  const std::u16string para = u"The quick brown fox jumps over the lazy dog.";
  // The same sentence under eight layouts. Selection 4, 5 covers "quick"; 40, 10 starts at "dog.",
  // the end of a line that is to be cut by an ellipsis, and runs past the 44 characters; 10, 100
  // goes from "brown" past the end of the text.
  struct {
    unsigned format;
    TRect rect;
    int selStart, selLength;
  } blocks[] = {
      {kWrap | CXTO_LEFT, TRect{4, 4, 116, 48}, 4, 5},
      {kWrap | CXTO_CENTER_HORIZONTALLY, TRect{124, 4, 236, 48}, 0, 0},
      {kWrap | CXTO_RIGHT, TRect{4, 52, 116, 96}, 0, 0},
      {kWrap | CXTO_JUSTIFY_HORIZONTALLY, TRect{124, 52, 236, 96}, 0, 0},
      {kWrap | CXTO_END_ELLIPSIS | CXTO_EDITCONTROL, TRect{4, 100, 116, 130}, 0, 0},
      {CXTO_SINGLELINE | CXTO_END_ELLIPSIS | CXTO_CENTER_VERTICALLY, TRect{124, 100, 236, 126}, 40, 10},
      {kWrap | CXTO_DISTRIBUTE_VERTICALLY | CXTO_CENTER_HORIZONTALLY, TRect{4, 130, 116, 196}, 0, 0},
      {kWrap | CXTO_BOTTOM | CXTO_RIGHT | CXTO_AUTOINDENTS, TRect{124, 130, 236, 196}, 10, 100},
  };
  const gdi::HBRUSH frame = gdi::CreateSolidBrush(gdi::RGB(200, 200, 200));
  for (const auto& b : blocks) {
    // The frame is drawn before its text, so text that reaches the border stays visible on top of
    // it.
    gdi::FrameRect(canvas.dc(), &b.rect, frame);
    TRect r = b.rect;
    cxTextOut(canvas.dc(), para, r, b.format, b.selStart, b.selLength, nullptr, ui::clHighlight,
              ui::clHighlightText);
  }
  gdi::DeleteObject(frame);
  // The old font is selected again before the test's own one is deleted, as GDI requires.
  gdi::SelectObject(canvas.dc(), old);
  gdi::DeleteObject(font);
  // Leaves room for small differences in how glyphs are rendered, but not for a moved row: 40 of
  // the 48,000 pixels are less than a tenth of a percent.
  testing_support::GoldenOptions tolerance;
  tolerance.channelTolerance = 64;
  tolerance.maxDifferingPixels = 40;
  EXPECT_GOLDEN(canvas.Image(), "core", "text_layouts", tolerance);
}

// ---- far-east tables and writing direction ------------------------------------------------------------

TEST(TextLayout, FarEastCharacterClasses) {
  // The two answers are independent. The ideographic full stop 0x3002 may not start a row but does
  // not count as full-width, while 0x4E00 is the reverse. Neighbours such as 0x00B7 and 0x00B8
  // show where a range ends, and a lone surrogate half belongs to neither class.
  struct {
    char16_t c;
    bool fullWidth, noLineStart;
  } cases[] = {
      {u'a', false, false},    {u'!', false, true},      {u')', false, true},      {u'(', false, false},
      {0x00B7, false, true},   {0x00B8, false, false},   {0x4E00, true, false},    {0x9FFF, true, false},
      {0x3042, true, false},   {0x30A2, true, false},    {0xAC00, true, false},    {0xD7A3, true, false},
      {0x3002, false, true},   {0x3004, false, false},   {0x2019, false, true},    {0x201C, false, false},
      {0xFE4F, false, true},   {0xFE53, false, false},   {0xFF01, false, true},    {0xFF03, false, false},
      {0xFFE5, false, true},   {0x02C7, false, true},    {0x00E9, false, false},   {0xD800, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsFarEastFullWidthCharacter(0, c.c), c.fullWidth) << std::hex << int(c.c);
    EXPECT_EQ(IsFarEastLineBreak(c.c), c.noLineStart) << std::hex << int(c.c);
  }
}

// The result is the end of the first unbreakable piece. A leading space or tab is a piece by
// itself, and a full-width character takes a following full stop along. A line end is never
// included, so text that starts with one gives 0 and a caller has to step over it to make
// progress.
TEST(TextLayout, NextWordBreak) {
  struct {
    std::u16string text;
    int end;
  } cases[] = {{u"abc def", 3}, {u" abc", 1}, {u"\tabc", 1}, {u"abc\r\n", 3}, {u"\r\n", 0},      {u"abc", 3},
               {u"ab\u65E5", 2}, {u"\u65E5ab", 1}, {u"\u65E5\u3002x", 2}, {u"", 0}};
  for (const auto& c : cases) {
    const char16_t* s = c.text.data();
    EXPECT_EQ(cxGetNextWordBreak(0, s, s + c.text.size()) - s, c.end) << LayoutU8(c.text);
  }
}

// Charset and text decide together. Charset 178 with an Arabic letter runs right to left, but not
// with "abc", and the same letter under charset 1 does not either. Empty text gives false even for
// a charset that can give true.
TEST(TextLayout, WritingDirectionOfCharsets) {
  struct {
    int charset;
    std::u16string text;
    bool rightToLeft;
  } cases[] = {{134, u"\u661F\u671F\u4E00", true}, {136, u"\u661F\u671F\u4E00", true}, {178, u"\u0627", true},
               {178, u"abc", false},               {128, u"\u6708", false},             {1, u"\u0627", false},
               {134, u"", false},                  {0, u"\u00E9", false}};
  for (const auto& c : cases)
    EXPECT_EQ(cxGetWritingDirection(ui::TFontCharset(c.charset), c.text), c.rightToLeft) << c.charset;
}

TEST(TextLayout, TextRectOfSeveralRowsIsNarrowerThanOneLine) {
  TextCanvas canvas;
  const std::u16string text = u"one two three four five six";
  // With one row allowed the rectangle is simply the whole text, 13 pixels high. With three
  // allowed, the narrowest width at which the words still fit into three rows is expected, and
  // three rows are 39 pixels.
  const TRect one = cxGetTextRect(canvas.dc(), text, 1);
  EXPECT_EQ(one, (TRect{0, 0, canvas.Width(text), 13}));
  const TRect three = cxGetTextRect(canvas.dc(), text, 3);
  EXPECT_LT(three.right, one.right / 2);
  EXPECT_LE(three.bottom, 39);
  // One pixel narrower would need a fourth row.
  gdi::RECT narrower{0, 0, three.right - 1, 0};
  gdi::DrawTextW(canvas.dc(), text.data(), int(text.size()), &narrower,
                 gdi::DT_CALCRECT | gdi::DT_WORDBREAK | gdi::DT_NOPREFIX);
  EXPECT_GT(narrower.bottom, 39);
  // With true as the last argument the height has to be exactly three rows, whereas the call
  // without it may return less.
  EXPECT_EQ(cxGetTextRect(canvas.dc(), text, 3, true).bottom, 39);
  EXPECT_EQ(cxTextSize(canvas.dc(), text), (TSize{one.right, 13}));
}

}  // namespace

// A lone row comes out the same whichever way it is drawn: as cells draw it
// with nothing selected, and through the rows' general drawing, which a
// selection colour makes it take (the selection lies past the text, so
// nothing shows as selected). Rows that fit, are cut, clipped, end in an
// ellipsis, are justified or spread, carry tabs or stand taller than their
// rectangle, on a DC in either background mode.
TEST(TextLayout, ALoneRowDrawsTheSameWithOrWithoutTheSelectionMachinery) {
  const struct {
    const char* what;
    const char16_t* text;
    TRect rect;
    unsigned format;
    bool forceEllipsis;
    int bkMode;
  } cases[] = {
      {"fits, left", u"Diesel S10", {4, 4, 150, 24}, CXTO_LEFT | CXTO_TOP | CXTO_SINGLELINE, false, gdi::OPAQUE},
      {"fits, right", u"4.250,75", {4, 4, 150, 24}, CXTO_RIGHT | CXTO_CENTER_VERTICALLY | CXTO_SINGLELINE, false,
       gdi::TRANSPARENT},
      {"fits, centred", u"Posto", {4, 4, 150, 24}, CXTO_CENTER_HORIZONTALLY | CXTO_BOTTOM | CXTO_SINGLELINE, false,
       gdi::OPAQUE},
      {"too wide, clipped", u"Gasolina aditivada premium", {4, 4, 60, 24}, CXTO_LEFT | CXTO_SINGLELINE, false,
       gdi::OPAQUE},
      {"too wide, not clipped", u"Gasolina aditivada premium", {4, 4, 60, 24},
       CXTO_LEFT | CXTO_SINGLELINE | CXTO_NOCLIP, false, gdi::OPAQUE},
      {"too wide, ellipsis", u"Gasolina aditivada premium", {4, 4, 60, 24},
       CXTO_LEFT | CXTO_SINGLELINE | CXTO_END_ELLIPSIS, false, gdi::OPAQUE},
      {"fits, ellipsis forced", u"Etanol", {4, 4, 150, 24}, CXTO_LEFT | CXTO_SINGLELINE | CXTO_END_ELLIPSIS, true,
       gdi::OPAQUE},
      {"justified (a last row stays)", u"a b c", {4, 4, 150, 24}, CXTO_JUSTIFY_HORIZONTALLY | CXTO_SINGLELINE, false,
       gdi::OPAQUE},
      {"distributed", u"a b c", {4, 4, 150, 24}, CXTO_DISTRIBUTE_HORIZONTALLY | CXTO_SINGLELINE, false, gdi::OPAQUE},
      {"tabs", u"a\tb", {4, 4, 150, 24}, CXTO_LEFT | CXTO_SINGLELINE | CXTO_EXPANDTABS, false, gdi::OPAQUE},
      {"taller than its rectangle", u"Arla 32", {4, 4, 150, 10}, CXTO_LEFT | CXTO_TOP | CXTO_SINGLELINE, false,
       gdi::OPAQUE},
  };
  for (const auto& c : cases) {
    // Both canvases go through the same steps; only the arguments of the final drawing call
    // differ, so any differing pixel comes from the way the row was drawn.
    TextCanvas plain(160, 30), general(160, 30);
    std::vector<std::uint32_t> pictures[2];
    int index = 0;
    for (TextCanvas* canvas : {&plain, &general}) {
      const gdi::HDC dc = canvas->dc();
      // Blue appears in no expected text, so if one way of drawing filled the background in opaque
      // mode and the other did not, the pictures would differ plainly.
      gdi::SetBkColor(dc, gdi::RGB(0, 0, 255));
      gdi::SetBkMode(dc, c.bkMode);
      TcxTextParams p = cxCalcTextParams(dc, c.format);
      const TRect rect = cxPrepareRect(c.rect, p);
      const std::u16string text = c.text;
      TcxTextRows rows;
      int count = 0;
      cxMakeTextRows(dc, text.data(), int(text.size()), rect, p, rows, count);
      cxPlaceTextRows(dc, rect, p, rows, count);
      ASSERT_EQ(count, 1) << c.what;
      const bool viaGeneral = canvas == &general;
      // The general run places the selection five units past the end of the text and passes a
      // highlight colour. Any green in its picture would mean that a selection outside the text
      // had been drawn.
      cxTextRowsOutHighlight(dc, rect, p, rows, count, viaGeneral ? int(text.size()) + 5 : 0, viaGeneral ? 2 : 0,
                             viaGeneral ? ui::TColor(0x00FF00) : ui::clDefault, ui::clDefault, c.forceEllipsis);
      // Drawing may switch the background mode for its own use, but has to leave the DC in the
      // mode it was given.
      EXPECT_EQ(gdi::GetBkMode(dc), c.bkMode) << c.what;
      // The top byte of a pixel is masked off, so that only the three colour channels are
      // compared.
      for (int y = 0; y < canvas->height(); ++y)
        for (int x = 0; x < canvas->width(); ++x) pictures[index].push_back(canvas->Pixel(x, y) & 0xFFFFFF);
      ++index;
    }
    EXPECT_TRUE(pictures[0] == pictures[1]) << c.what;
    // Two empty pictures would be equal as well; at least one pixel that is not white shows that
    // the row was really drawn.
    EXPECT_TRUE(std::count(pictures[0].begin(), pictures[0].end(), 0xFFFFFFu) < int(pictures[0].size())) << c.what
                                                                                                   << ": nothing drawn";
  }
}

namespace {
// A font of its own for the parameters' test.
gdi::HFONT TahomaOf(int AHeight, int AWeight) {
  // The caller owns the font and has to take it out of every DC before deleting it.
  gdi::LOGFONTW lf;
  lf.lfHeight = AHeight;
  lf.lfWeight = AWeight;
  const char16_t face[] = u"Tahoma";
  for (int i = 0; face[i]; ++i) lf.lfFaceName[i] = face[i];
  return gdi::CreateFontIndirectW(&lf);
}
}  // namespace

// Cells side by side ask for the same parameters again and again; whatever
// the DC holds when they are asked for is what they describe: the font
// selected (its rows, weight and ellipsis width), the flags, the spacing.
TEST(TextLayout, ParametersFollowTheFontFlagsAndSpacingOfEachCall) {
  Canvas canvas(50, 50);
  const gdi::HFONT small = TahomaOf(-11, gdi::FW_NORMAL);
  const gdi::HFONT big = TahomaOf(-24, gdi::FW_BOLD);
  const gdi::HGDIOBJ old = gdi::SelectObject(canvas.dc(), small);
  struct Call {
    gdi::HFONT font;
    unsigned format;
    double spacing;
  };
  // The order matters, since each call may find results kept from earlier ones. The second call
  // repeats the first, the third changes only the font, and the sixth changes only the spacing; a
  // result reused without comparing one of these would carry the wrong values.
  const Call calls[] = {
      {small, CXTO_SINGLELINE, 1},
      {small, CXTO_SINGLELINE, 1},
      {big, CXTO_SINGLELINE, 1},
      {small, CXTO_SINGLELINE | CXTO_END_ELLIPSIS, 1},
      {big, CXTO_SINGLELINE | CXTO_END_ELLIPSIS, 1},
      {big, CXTO_SINGLELINE | CXTO_END_ELLIPSIS, 2},
      {big, CXTO_WORDBREAK | CXTO_CHARBREAK, 2},
      {small, CXTO_SINGLELINE, 1},
      // A row's columns: left, right and centred texts in turn, more kinds
      // than are kept at once, then back to the first ones.
      {small, CXTO_RIGHT | CXTO_SINGLELINE | CXTO_END_ELLIPSIS, 1},
      {small, CXTO_SINGLELINE | CXTO_END_ELLIPSIS, 1},
      {big, CXTO_CENTER_HORIZONTALLY | CXTO_SINGLELINE, 1},
      {small, CXTO_RIGHT | CXTO_SINGLELINE | CXTO_END_ELLIPSIS, 1},
      {big, CXTO_RIGHT | CXTO_SINGLELINE, 1},
      {small, CXTO_CENTER_HORIZONTALLY | CXTO_SINGLELINE | CXTO_END_ELLIPSIS, 1},
      {big, CXTO_SINGLELINE | CXTO_END_ELLIPSIS, 2},
      {small, CXTO_SINGLELINE | CXTO_END_ELLIPSIS, 1},
      {big, CXTO_CENTER_HORIZONTALLY | CXTO_SINGLELINE, 1},
      {small, CXTO_RIGHT | CXTO_SINGLELINE | CXTO_END_ELLIPSIS, 1},
  };
  for (const Call& call : calls) {
    SCOPED_TRACE(testing::Message() << (call.font == big ? "big" : "small") << " 0x" << std::hex << call.format
                                    << std::dec << " x" << call.spacing);
    gdi::SelectObject(canvas.dc(), call.font);
    // The expected values are read from the DC anew for every call, so kept parameters that belong
    // to another font cannot pass.
    gdi::TEXTMETRICW tm{};
    gdi::GetTextMetricsW(canvas.dc(), &tm);
    gdi::SIZE ellipsis{};
    gdi::GetTextExtentPoint32W(canvas.dc(), u"...", 3, &ellipsis);
    const TcxTextParams p = cxCalcTextParams(canvas.dc(), call.format, call.spacing);
    EXPECT_EQ(p.RowHeight, tm.tmHeight);
    // Spacing enlarges only the step from row to row; RowHeight stays the font's own height. The
    // product is cut to a whole number of pixels.
    EXPECT_EQ(p.FullRowHeight, int(tm.tmHeight * call.spacing));
    EXPECT_EQ(p.Bold, call.font == big);
    // The width of the dots is filled in only when the flag asks for an ellipsis; otherwise it has
    // to be 0, even if an earlier call with the same font had it.
    EXPECT_EQ(p.EndEllipsisWidth, (call.format & CXTO_END_ELLIPSIS) ? ellipsis.cx : 0);
    EXPECT_EQ(p.SingleLine, (call.format & CXTO_SINGLELINE) != 0);
    EXPECT_EQ(p.WordBreak, (call.format & CXTO_WORDBREAK) != 0);
    EXPECT_EQ(p.CharBreak, (call.format & CXTO_CHARBREAK) != 0);
    const unsigned alignX = call.format & CXTO_HORZ_ALIGN_MASK;
    EXPECT_EQ(p.TextAlignX, alignX == CXTO_RIGHT                ? taRight
                            : alignX == CXTO_CENTER_HORIZONTALLY ? taCenterX
                                                                 : taLeft);
  }
  // A font made after another is gone is another font, whatever it reuses.
  gdi::SelectObject(canvas.dc(), old);
  // The big font is no longer selected and can be deleted. GDI may give its handle value to the
  // next font created, so parameters remembered by handle alone would describe the deleted one.
  // The new font differs in height and weight, and the checks below look at both.
  gdi::DeleteObject(big);
  const gdi::HFONT taller = TahomaOf(-30, gdi::FW_NORMAL);
  gdi::SelectObject(canvas.dc(), taller);
  gdi::TEXTMETRICW tm{};
  gdi::GetTextMetricsW(canvas.dc(), &tm);
  EXPECT_EQ(cxCalcTextParams(canvas.dc(), CXTO_SINGLELINE).RowHeight, tm.tmHeight);
  EXPECT_FALSE(cxCalcTextParams(canvas.dc(), CXTO_SINGLELINE).Bold);
  gdi::SelectObject(canvas.dc(), old);
  gdi::DeleteObject(taller);
  gdi::DeleteObject(small);
}

// A text whose flags allow it one row only is laid out without the general
// rows: its row, where it starts, how wide it is and whether it fits are
// those the general layout makes, for every alignment, a text that fits or
// not, one cut at a line break, tabs, a hot-key mark and a rectangle too
// low for the row. Parameters of several rows are not taken for one.
TEST(TextLayout, ASingleRowIsLaidOutAsTheGeneralLayoutLaysItOut) {
  TextCanvas canvas;
  const char16_t* texts[] = {u"Posto Central", u"Diesel S10 aditivado, bomba 4 e mais", u"Gasolina\r\nComum",
                             u"Etanol\nhidratado", u"a\tb\tc", u"&Arla 32", u"W", u"\nleading break"};
  const unsigned horz[] = {CXTO_LEFT, CXTO_CENTER_HORIZONTALLY, CXTO_RIGHT};
  const unsigned vert[] = {CXTO_TOP, CXTO_CENTER_VERTICALLY, CXTO_BOTTOM, CXTO_DISTRIBUTE_VERTICALLY};
  const unsigned extra[] = {0,
                            CXTO_END_ELLIPSIS,
                            CXTO_EXPANDTABS,
                            CXTO_PREVENT_LEFT_EXCEED | CXTO_PREVENT_TOP_EXCEED | CXTO_END_ELLIPSIS,
                            CXTO_EXTERNALLEADING | CXTO_AUTOINDENTS,
                            CXTO_NOCLIP};
  // A roomy rectangle, one only 40 by 8 pixels, which is too low for the row and too narrow for
  // the longer texts, and one exactly a row high. With 8 texts, 12 alignments and 6 sets of extra
  // flags this makes 1,728 layouts.
  const TRect rects[] = {{10, 10, 150, 40}, {5, 20, 45, 28}, {0, 0, 190, 13}};
  int checked = 0;
  for (const char16_t* text : texts)
    for (unsigned h : horz)
      for (unsigned v : vert)
        for (unsigned e : extra)
          for (const TRect& rect : rects) {
            const unsigned format = CXTO_SINGLELINE | h | v | e;
            SCOPED_TRACE(testing::Message() << LayoutU8(text) << " 0x" << std::hex << format << std::dec << " "
                                            << rect.left << "," << rect.top << "," << rect.right << ","
                                            << rect.bottom);
            TcxTextParams p = cxCalcTextParams(canvas.dc(), format);
            // cxMakeSingleTextRow is meant only for parameters that pass this test, so it is
            // checked before the two ways are compared.
            ASSERT_TRUE(cxIsSingleTextRowLayout(p));
            const TRect r = cxPrepareRect(rect, p);
            const int length = int(std::char_traits<char16_t>::length(text));
            TcxTextRows rows;
            int count = 0;
            const bool fits = cxMakeTextRows(canvas.dc(), text, length, r, p, rows, count);
            // The general way needs this separate pass to fill in the origins, while
            // cxMakeSingleTextRow returns a row that is already placed. Comparing the two makes
            // sense only after this call.
            cxPlaceTextRows(canvas.dc(), r, p, rows, count);
            ASSERT_EQ(count, 1);
            const TcxTextRow& general = cxGetTextRow(rows, 0);
            TcxTextRow row;
            EXPECT_EQ(cxMakeSingleTextRow(canvas.dc(), text, length, r, p, row), fits);
            // Compares addresses, not characters: both rows have to point to the same place in the
            // text. For the text with a leading line break this also settles where its first row
            // begins.
            EXPECT_EQ(row.Text, general.Text);
            EXPECT_EQ(row.TextLength, general.TextLength);
            EXPECT_EQ(row.TextExtents, general.TextExtents);
            EXPECT_EQ(row.TextHeight, general.TextHeight);
            EXPECT_EQ(row.TextOriginX, general.TextOriginX);
            EXPECT_EQ(row.TextOriginY, general.TextOriginY);
            EXPECT_EQ(row.BreakCount, general.BreakCount);
            EXPECT_EQ(row.StartOffset, general.StartOffset);
            ++checked;
          }
  EXPECT_GT(checked, 0);
  // Layouts that may make several rows, spread a row or only measure.
  for (const unsigned format : {unsigned(CXTO_WORDBREAK), CXTO_SINGLELINE | CXTO_JUSTIFY_HORIZONTALLY,
                                CXTO_SINGLELINE | CXTO_DISTRIBUTE_HORIZONTALLY, CXTO_SINGLELINE | CXTO_CALCRECT,
                                CXTO_SINGLELINE | CXTO_CALCROWCOUNT, unsigned(CXTO_LEFT)}) {
    SCOPED_TRACE(testing::Message() << "0x" << std::hex << format);
    // CXTO_LEFT alone is refused because, without CXTO_SINGLELINE, a line break in the text starts
    // another row even when words are not wrapped. The measuring flags are refused together with
    // CXTO_SINGLELINE too, and so are the two that can spread a row.
    EXPECT_FALSE(cxIsSingleTextRowLayout(cxCalcTextParams(canvas.dc(), format)));
  }
}
