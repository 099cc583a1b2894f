// Rich values painted and measured without an editor: a document cell
// formatted and a plain one plain, an empty value measuring 0, long text
// measured in one-inch pieces, the best-fit width, the cell's bitmap kept
// between paints, and a picture of such cells.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lib/editors_ext/cxRichEdit.h"
#include "platform/gdi/dc.h"
#include "platform/richedit/richedit.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/forms.h"
#include "platform/win/headless.h"
#include "platform/win/window.h"
#include "tests/editors/editors_fixture.h"
#include "tests/editors_ext/ext_editors_fixture.h"
#include "tests/support/golden.h"

namespace editors_ext::testing {
namespace {

const String kRedBold =
    u"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}{\\colortbl;\\red200\\green0\\blue0;}"
    u"\\f0\\fs20 Plain \\b\\cf1 red bold\\b0\\cf0  end\\par}";

bool isRed(std::uint32_t c) { return ((c >> 16) & 0xFF) > 120 && ((c >> 8) & 0xFF) < 90 && (c & 0xFF) < 90; }

int countRed(editorstest::Paper& paper, const TRect& r) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += isRed(paper.At(x, y));
  return n;
}

class RichRender : public ExtControlTest {
 protected:
  void SetUp() override {
    ExtControlTest::SetUp();
    props.reset(rtl::Create<TcxRichEditProperties>(nullptr));
    style.GetFont()->SetName(u"DejaVu Sans");
    style.GetFont()->SetSize(10);
    style.GetFont()->SetColor(ui::clBlack);
    style.SetColor(ui::clWhite);
  }
  std::unique_ptr<TcxCustomRichEditViewInfo> Paint(editorstest::Paper& paper, const TRect& R, const String& value) {
    std::unique_ptr<editors::TcxCustomEditViewData> data(props->CreateViewData(&style, true));
    std::unique_ptr<TcxCustomRichEditViewInfo> vi(static_cast<TcxCustomRichEditViewInfo*>(props->CreateViewInfo()));
    data->EditValueToDrawValue(Variant(value), vi.get());
    data->Calculate(paper.c(), R, lookandfeel::cxInvisiblePoint, lookandfeel::TcxMouseButton::cxmbNone, {}, vi.get(),
                    false);
    vi->Paint(paper.c());
    return vi;
  }
  TSize ContentSize(const String& value, int width) {
    editorstest::Paper paper(10, 10);
    std::unique_ptr<editors::TcxCustomEditViewData> data(props->CreateViewData(&style, true));
    editors::TcxEditSizeProperties sp;
    sp.Width = width;
    sp.Height = -1;
    return data->GetEditContentSize(paper.c(), Variant(value), sp);
  }
  int Measure(const String& value, int width) {
    editorstest::Paper paper(10, 10);
    int height = -1;
    cxDrawRichEdit(paper.c()->Handle(), TRect{0, 0, width, 1}, value, props.get(), style.GetVisibleFont(),
                   ui::clWhite, ui::clBlack, true, height);
    return height;
  }
  Owned<TcxRichEditProperties> props;
  editors::TcxEditStyle style{nullptr, false};
};

TEST_F(RichRender, DocumentCellPaintsFormattedAndPlainCellPlain) {
  const TRect cell{0, 0, 240, 24};
  editorstest::Paper rich(240, 24);
  auto vi = Paint(rich, cell, kRedBold);
  EXPECT_EQ(vi->Text, kRedBold);  // the document itself is the drawn value
  EXPECT_GT(countRed(rich, cell), 20);
  const TRect richInk = rich.DarkBox(cell);
  ASSERT_NE(richInk, TRect{});

  // The same source not starting with "{\rtf" is text: its words, braces
  // and all, in the style's colour.
  editorstest::Paper plain(240, 24);
  Paint(plain, cell, u" " + kRedBold.substr(0, 30));
  EXPECT_EQ(countRed(plain, cell), 0);
  EXPECT_NE(plain.DarkBox(cell), TRect{});

  // The converter's text ends each paragraph, the document's last \par too.
  EXPECT_EQ(ConvertRichText(kRedBold), u"Plain red bold end\r\n");
  EXPECT_EQ(ConvertRichText(u"no document"), u"no document");
}

TEST_F(RichRender, EmptyValueMeasuresNothingAndTextMeasuresItsRows) {
  EXPECT_EQ(Measure(u"", 200), 0);
  EXPECT_EQ(ContentSize(u"", 200).cy, 0);  // no size correction either
  const int one = Measure(u"one line", 200);
  EXPECT_GT(one, 8);
  EXPECT_EQ(ContentSize(u"one line", 200).cy, one + 2);  // in place: offsets 1 and 1
  EXPECT_EQ(Measure(u"one\rtwo\rthree", 200), 3 * one);
  // Narrow, the words wrap into whole rows.
  const int wrapped = Measure(u"alpha beta gamma", 70);
  EXPECT_GE(wrapped, 2 * one);
  EXPECT_EQ(wrapped % one, 0);
}

TEST_F(RichRender, LongDocumentIsMeasuredInOneInchPiecesAddedUp) {
  const int one = Measure(u"line", 300);
  String text;
  for (int i = 0; i < 40; ++i) text += u"line " + rtl::Utf8ToString(std::to_string(i)) + u"\r";
  text += u"last";
  const int all = Measure(text, 300);
  // Far more than the inch a single piece covers, and every row counted.
  EXPECT_GT(all, 4 * 96);
  EXPECT_EQ(all, 41 * one);

  // The pieces themselves: each formats whole rows within an inch and
  // reports the height it used.
  TcxRichRenderer* renderer = RichRenderer();
  editorstest::Paper paper(10, 10);
  const gdi::HDC dc = paper.c()->Handle();
  InitRichRenderer(props.get(), style.GetVisibleFont(), ui::clWhite, text, ui::clBlack);
  richedit::FORMATRANGE fr;
  fr.hdc = fr.hdcTarget = dc;
  fr.chrg = {0, -1};
  int pieces = 0, from = 0;
  long long twips = 0;
  for (;;) {
    fr.rc = fr.rcPage = win::RECT{0, 0, 300 * 15, 1440};
    const win::LRESULT next = win::SendMessageW(renderer->Handle(), richedit::EM_FORMATRANGE, 0,
                                                reinterpret_cast<win::LPARAM>(&fr));
    if (next <= from) break;
    EXPECT_LE(fr.rc.bottom, 1440);
    twips += fr.rc.bottom;
    ++pieces;
    from = int(next);
    fr.chrg.cpMin = from;
  }
  win::SendMessageW(renderer->Handle(), richedit::EM_FORMATRANGE, 0, 0);
  EXPECT_GE(pieces, 4);
  EXPECT_EQ(int(twips * 96 / 1440), all);
}

TEST_F(RichRender, RowsTallerThanAnInchAreMeasuredWhole) {
  // Each row is taller than the inch a piece covers: every piece still takes
  // its row, so nothing is lost and the loop ends.
  const String tall = u"{\\rtf1\\fs400 A\\par B\\par C}";
  const int height = Measure(tall, 300);
  const int one = Measure(u"{\\rtf1\\fs400 A}", 300);
  EXPECT_GT(one, 96);
  EXPECT_EQ(height, 3 * one);
  // A rectangle of any size, even one whose twips overflow 32 bits.
  EXPECT_EQ(Measure(tall, 1 << 28), height);
  EXPECT_GE(Measure(tall, -50), 3 * one);
}

TEST_F(RichRender, BestFitIsTheWidthOfTheWidestLine) {
  editorstest::Paper paper(10, 10);
  const gdi::HDC dc = paper.c()->Handle();
  const int shortWidth = cxRichEditCalculateBestFit(dc, u"short", props.get(), style.GetVisibleFont());
  const int longWidth =
      cxRichEditCalculateBestFit(dc, u"short\ra much longer second line", props.get(), style.GetVisibleFont());
  EXPECT_GT(shortWidth, 10);
  EXPECT_GT(longWidth, 3 * shortWidth);
  // A cell asked for its best fit gets that width and its rows' height.
  const TSize fit = ContentSize(u"short\ra much longer second line", -1);
  EXPECT_EQ(fit.cx, longWidth);
  EXPECT_EQ(fit.cy, Measure(u"short\ra much longer second line", longWidth) + 2);
}

TEST_F(RichRender, CellBitmapIsKeptUntilTheSizeChanges) {
  editorstest::Paper paper(200, 60);
  std::unique_ptr<editors::TcxCustomEditViewData> data(props->CreateViewData(&style, true));
  std::unique_ptr<TcxCustomRichEditViewInfo> vi(static_cast<TcxCustomRichEditViewInfo*>(props->CreateViewInfo()));
  data->EditValueToDrawValue(Variant(kRedBold), vi.get());
  auto calc = [&](const TRect& r) {
    data->Calculate(paper.c(), r, lookandfeel::cxInvisiblePoint, lookandfeel::TcxMouseButton::cxmbNone, {}, vi.get(),
                    false);
  };
  calc(TRect{0, 0, 180, 24});
  vi->Paint(paper.c());
  vi->Paint(paper.c());
  EXPECT_FALSE(vi->RedrawNeeded());
  EXPECT_EQ(vi->BitmapCreations(), 1);
  calc(TRect{0, 0, 180, 24});
  EXPECT_TRUE(vi->RedrawNeeded());
  vi->Paint(paper.c());
  EXPECT_EQ(vi->BitmapCreations(), 1);  // drawn again into the same bitmap
  calc(TRect{0, 30, 150, 54});
  vi->Paint(paper.c());
  EXPECT_EQ(vi->BitmapCreations(), 2);
  EXPECT_GT(countRed(paper, TRect{0, 30, 150, 54}), 20);
}

TEST_F(RichRender, CellsPaintedWithoutAWindowPicture) {
  const String centred =
      u"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}{\\colortbl;\\red0\\green110\\blue0;}"
      u"\\qc\\f0\\fs18\\i it\\'e1lico\\i0  \\cf1 verde\\cf0\\par\\qr\\ul direita\\ulnone\\par}";
  const String cells[] = {kRedBold, u"Texto simples, sem formato", centred, u""};
  editorstest::Paper paper(260, 4 * 40);
  for (int i = 0; i < 4; ++i) Paint(paper, TRect{0, i * 40, 260, i * 40 + 38}, cells[i]);
  // What the cells show.
  EXPECT_EQ(ConvertRichText(cells[0]), u"Plain red bold end\r\n");
  EXPECT_EQ(ConvertRichText(cells[2]), u"it\u00e1lico verde\r\ndireita\r\n");
  EXPECT_GT(countRed(paper, TRect{0, 0, 260, 38}), 20);
  EXPECT_EQ(countRed(paper, TRect{0, 40, 260, 78}), 0);
  EXPECT_EQ(paper.DarkBox(TRect{0, 120, 260, 158}), TRect{});  // the empty cell
  // The centred row starts right of the left edge, the right-aligned row
  // ends near the right edge.
  const TRect centredInk = paper.DarkBox(TRect{0, 80, 260, 95});
  EXPECT_GT(centredInk.left, 60);
  const TRect rightInk = paper.DarkBox(TRect{0, 96, 260, 118});
  EXPECT_GT(rightInk.right, 240);
  testing_support::GoldenOptions o;
  o.channelTolerance = 40;
  o.maxDifferingPixels = 40;
  gdi::ImageBGRA image(paper.Width(), paper.Height());
  for (int y = 0; y < paper.Height(); ++y)
    for (int x = 0; x < paper.Width(); ++x) image.at(x, y) = paper.At(x, y) | 0xFF000000u;
  EXPECT_GOLDEN(image, "editors_ext", "rich_cells_window_less", o);
}

// The shared renderers outlive the windows they are made under: once that
// window went (the main form freed, or the window system made anew), a
// renderer needed again is made under the parent of the present and
// converts as before.
TEST_F(RichRender, TheSharedRendererIsMadeAgainUnderThePresentParentOnceItsOwnWent) {
  const String plain = u"Plain red bold end\r\n";
  ui::TForm* main = nullptr;
  ui::Application->CreateForm(main);
  ASSERT_EQ(ui::Application->MainForm(), main);
  EXPECT_EQ(ConvertRichText(kRedBold), plain);
  EXPECT_EQ(win::GetParent(RichConverter()->Handle()), main->Handle());

  main->Free();  // its window goes, and the renderer's inside it
  EXPECT_FALSE(RichConverter()->HandleAllocated());
  EXPECT_EQ(ConvertRichText(kRedBold), plain);
  const win::HWND own = win::GetParent(RichConverter()->Handle());
  EXPECT_TRUE(win::IsWindow(own));

  win::headless::HeadlessScope fresh;  // every window goes
  EXPECT_FALSE(win::IsWindow(own));
  EXPECT_EQ(ConvertRichText(kRedBold), plain);
  const win::HWND parent = win::GetParent(RichConverter()->Handle());
  EXPECT_TRUE(win::IsWindow(parent));
  EXPECT_NE(parent, own);
}

}  // namespace
}  // namespace editors_ext::testing
