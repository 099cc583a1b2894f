// What the rich edit window draws, read back as pixels: runs in their
// colours and weights, paragraphs aligned, the selection highlighted, and a
// range rendered into a device context page by page.
#include <algorithm>
#include <string>

#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "tests/richedit/richedit_fixture.h"
#include "tests/support/dib_dc.h"
#include "tests/support/golden.h"

using namespace richedit;
using namespace retest;
using testing_support::DibDC;

namespace {

class PaintTest : public RichEditTest {
 protected:
  // Bounding box of the pixels that match, or an empty box.
  template <class Pred>
  static win::RECT Ink(const DibDC& d, const win::RECT& area, Pred pred) {
    win::RECT box{INT32_MAX, INT32_MAX, -1, -1};
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) {
        const std::uint32_t c = d.rgb(x, y);
        if (!pred(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF))) continue;
        box.left = std::min<int>(box.left, x);
        box.top = std::min<int>(box.top, y);
        box.right = std::max<int>(box.right, x + 1);
        box.bottom = std::max<int>(box.bottom, y + 1);
      }
    if (box.right < 0) return win::RECT{0, 0, 0, 0};
    return box;
  }
  static bool Red(int r, int g, int b) { return r > 180 && g < 90 && b < 90; }
  static bool Dark(int r, int g, int b) { return r < 90 && g < 90 && b < 90; }
  static int RowHeight(HWND h, int pos) {
    win::POINT a{}, b{};
    Send(h, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&a), 0);
    Send(h, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&b), pos);
    return b.y - a.y;
  }
};

TEST_F(PaintTest, RunsDrawInTheirColoursAndParagraphsInTheirAlignment) {
  HWND h = Make(0, 300, 80);
  StreamIn(h, SF_RTF,
           "{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}{\\colortbl ;\\red255\\green0\\blue0;}"
           "\\pard\\qr\\f0\\fs24\\cf1 red right\\par\\pard\\plain\\f0\\fs24 black left}");
  ASSERT_EQ(Text(h), u"red right\r\nblack left");
  const int row = RowHeight(h, 11);
  ASSERT_GT(row, 8);
  DibDC d(300, 80);
  Send(h, win::WM_PRINTCLIENT, reinterpret_cast<WPARAM>(d.dc), 0);
  const win::RECT red = Ink(d, {0, 0, 300, 80}, Red);
  ASSERT_GT(red.right, red.left) << "no red text";
  EXPECT_GT(red.left, 150);  // right-aligned
  EXPECT_GE(red.right, 280);
  EXPECT_LE(red.bottom, row + 1);
  const win::RECT dark = Ink(d, {0, row, 300, 80}, Dark);
  ASSERT_GT(dark.right, dark.left) << "no black text";
  EXPECT_LT(dark.left, 10);  // left-aligned
  EXPECT_LT(dark.right, 150);
  EXPECT_TRUE(Ink(d, {0, row, 300, 80}, Red).right == 0);
}

TEST_F(PaintTest, BoldRunsAreWiderAndTheSelectionIsHighlighted) {
  HWND h = Make(0, 300, 80);
  StreamIn(h, SF_RTF, "{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs28 MMMMMM\\par\\b MMMMMM}");
  const int row = RowHeight(h, 7);
  DibDC d(300, 80);
  Send(h, win::WM_PRINTCLIENT, reinterpret_cast<WPARAM>(d.dc), 0);
  const win::RECT normal = Ink(d, {0, 0, 300, row}, Dark);
  const win::RECT bold = Ink(d, {0, row, 300, 2 * row}, Dark);
  ASSERT_GT(normal.right, normal.left);
  EXPECT_GT(bold.right - bold.left, normal.right - normal.left + 2);

  win::SetFocus(h);
  Select(h, 0, 3);
  DibDC sel(300, 80);
  Send(h, win::WM_PRINTCLIENT, reinterpret_cast<WPARAM>(sel.dc), 0);
  const std::uint32_t hl = gdi::GetSysColor(gdi::COLOR_HIGHLIGHT);
  const int hr = int(hl & 0xFF), hg = int((hl >> 8) & 0xFF), hb = int((hl >> 16) & 0xFF);
  const win::RECT band = Ink(sel, {0, 0, 300, row}, [&](int r, int g, int b) { return r == hr && g == hg && b == hb; });
  ASSERT_GT(band.right, band.left) << "no highlight";
  EXPECT_LE(band.left, normal.left);
  EXPECT_LT(band.right, (normal.left + normal.right) / 2 + 4);  // three of six letters
}

TEST_F(PaintTest, FormatRangeRendersPageByPage) {
  HWND h = Make(0, 300, 80);
  std::u16string text;
  for (int i = 0; i < 30; ++i) text += u"Linha numero " + std::u16string(1, char16_t(u'A' + i % 26)) + u"\r";
  SetText(h, text);
  DibDC d(400, 200);
  FORMATRANGE fr;
  fr.hdc = d.dc;
  fr.hdcTarget = d.dc;
  fr.rc = {0, 0, 400 * 15, 100 * 15};  // twips at 96 dpi
  fr.rcPage = fr.rc;
  fr.chrg = {0, -1};
  const auto measured = Send(h, EM_FORMATRANGE, 0, reinterpret_cast<LPARAM>(&fr));
  EXPECT_GT(measured, 0);
  EXPECT_LT(measured, long(text.size()));
  EXPECT_TRUE(Ink(d, {0, 0, 400, 200}, Dark).right == 0);  // measuring draws nothing
  const auto next = Send(h, EM_FORMATRANGE, 1, reinterpret_cast<LPARAM>(&fr));
  EXPECT_EQ(next, measured);
  const win::RECT ink = Ink(d, {0, 0, 400, 200}, Dark);
  EXPECT_GT(ink.right, ink.left);
  EXPECT_LE(ink.bottom, 101);
  // The next page starts where the first stopped.
  fr.chrg = {LONG(next), -1};
  const auto after = Send(h, EM_FORMATRANGE, 0, reinterpret_cast<LPARAM>(&fr));
  EXPECT_GT(after, next);
  EXPECT_EQ(Send(h, EM_FORMATRANGE, 0, 0), 0);
}

// A document with the formats the editors show, looked at once by a person:
// a centred bold heading; a serif paragraph with a red word, a word on green
// and a line that wraps, "Serif" selected; an indented paragraph in italic,
// underlined and struck-out runs; the strike running on into "x² café €".
TEST_F(PaintTest, FormattedDocumentLooksAsLaidOut) {
  HWND h = Make(win::WS_VSCROLL, 300, 120);
  StreamIn(h, SF_RTF,
           "{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}{\\f1 DejaVu Serif;}}{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}"
           "\\pard\\qc\\f0\\fs28\\b Centred bold\\par\\pard\\plain\\f1\\fs20 Serif \\cf1 red\\cf0  and \\highlight2 green back\\highlight0  "
           "then a long line that wraps at the window edge nicely\\par\\pard\\li400\\plain\\f0\\fs18 indented \\i italic\\i0  "
           "\\ul under\\ulnone  \\strike strike\\par x\\super 2\\nosupersub  caf\\'e9 \\u8364?}");
  EXPECT_EQ(Text(h),
            u"Centred bold\r\nSerif red and green back then a long line that wraps at the window edge nicely\r\n"
            u"indented italic under strike\r\nx2 caf\u00e9 \u20ac");
  EXPECT_EQ(Send(h, EM_GETLINECOUNT), 4);
  win::SetFocus(h);
  Select(h, 13, 18);
  char16_t word[8] = {};
  EXPECT_EQ(Send(h, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(word)), 5);
  EXPECT_EQ(std::u16string(word), u"Serif");
  DibDC d(300, 120);
  Send(h, win::WM_PRINTCLIENT, reinterpret_cast<WPARAM>(d.dc), 0);
  EXPECT_GOLDEN(d.dc, win::RECT{0, 0, 300, 120}, "richedit", "formatted_document");
}

}  // namespace

namespace {

// A page is laid out at its device's resolution: on a printer's page of more
// dots per inch the same text is taller in pixels and as tall in twips. On a
// screen of any resolution it is drawn as the window draws it.
TEST_F(PaintTest, FormatRangeLaysOutAtAPrintersResolution) {
  HWND h = Make();
  StreamIn(h, SF_RTF, "{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs24 HHHH\\par HHHH}");
  struct Row {
    int dpi;
    bool printer;
    int inkHeight = 0;
    LONG usedTwips = 0;
  };
  Row rows[] = {{96, false}, {150, true}, {300, true}, {120, false}};
  for (Row& row : rows) {
    SCOPED_TRACE(row.dpi);
    DibDC d(1400, 500);
    if (row.printer) gdi::SetPrinterLogPixels(d.dc, row.dpi);
    gdi::SetScreenLogPixels(row.printer ? 96 : row.dpi);
    ASSERT_EQ(gdi::GetDeviceCaps(d.dc, gdi::LOGPIXELSY), row.dpi);
    FORMATRANGE fr;
    fr.hdc = fr.hdcTarget = d.dc;
    fr.rc = {0, 0, 1400 * 1440 / row.dpi, 500 * 1440 / row.dpi};
    fr.rcPage = fr.rc;
    fr.chrg = {0, -1};
    Send(h, EM_FORMATRANGE, 0, 0);
    const auto next = Send(h, EM_FORMATRANGE, 1, reinterpret_cast<LPARAM>(&fr));
    Send(h, EM_FORMATRANGE, 0, 0);
    gdi::SetScreenLogPixels(96);
    EXPECT_EQ(next, 9);  // both paragraphs fit
    const win::RECT ink = Ink(d, {0, 0, 1400, 500}, Dark);
    row.inkHeight = ink.bottom - ink.top;
    row.usedTwips = fr.rc.bottom - fr.rc.top;
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.dpi);
    // Two rows of capitals: on paper the ink grows with the resolution and
    // the rows keep their height in twips; on a screen the pixels stay.
    const double scale = row.printer ? row.dpi / 96.0 : 1.0;
    EXPECT_NEAR(row.inkHeight, rows[0].inkHeight * scale, rows[0].inkHeight * scale * 0.12);
    const double twips = row.printer ? rows[0].usedTwips : rows[0].usedTwips * 96.0 / row.dpi;
    EXPECT_NEAR(row.usedTwips, twips, twips * 0.1);
  }
  // The window's own rows are still the screen's.
  EXPECT_EQ(Send(h, EM_GETLINECOUNT), 2);
}

}  // namespace
