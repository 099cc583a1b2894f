// The memo painted without a window: rows wrapped or not by the settings,
// the sizes a cell and an auto-sized memo need, the empty last row while
// editing, and the pixels of a cell.
#include <gtest/gtest.h>

#include <memory>

#include "lib/core/cxTextOut.h"
#include "lib/editors_ext/cxMemo.h"
#include "lib/editors_ext/cxRichEdit.h"
#include "platform/ui/colors.h"
#include "platform/win/paint.h"
#include "platform/win/edit.h"
#include "platform/win/scrollinfo.h"
#include "platform/rtl/ustring.h"
#include "tests/editors/editors_fixture.h"
#include "tests/editors_ext/ext_editors_fixture.h"

namespace editors_ext::testing {
namespace {

// Lays memos out and paints them from properties and a style alone, with no control behind them.
// Tests change props first, because Paint and Size build new view objects from it on each call.
// Paint leaves its view info in vi, so rows, text and limits can be checked afterwards. The fixed
// font and the black text on white make rows measurable and let the ink be found on the paper.
class MemoView : public ExtControlTest {
 protected:
  void SetUp() override {
    ExtControlTest::SetUp();
    props.reset(rtl::Create<TcxMemoProperties>(nullptr));
    style.GetFont()->SetName(u"DejaVu Sans");
    style.GetFont()->SetSize(8);
    style.GetFont()->SetColor(ui::clBlack);
    style.SetColor(ui::clWhite);
  }
  // Lays the value out in R and paints it on the paper.
  void Paint(editorstest::Paper& paper, const TRect& R, const String& value, bool inplace = true) {
    std::unique_ptr<editors::TcxCustomEditViewData> data(props->CreateViewData(&style, inplace));
    // Replaces the info of the last Paint, so vi describes only the latest one. The cast relies on
    // memo properties making memo view infos, which the first test checks.
    vi.reset(static_cast<TcxCustomMemoViewInfo*>(props->CreateViewInfo()));
    // The order matters: the value goes into the view info first, Calculate lays it out in R, and
    // Paint draws that layout. The invisible point and no mouse button keep the mouse out of the
    // result.
    data->EditValueToDrawValue(Variant(value), vi.get());
    data->Calculate(paper.c(), R, lookandfeel::cxInvisiblePoint, lookandfeel::TcxMouseButton::cxmbNone, {}, vi.get(),
                    false);
    vi->Paint(paper.c());
  }
  int LineHeight() {
    editorstest::Paper paper(10, 10);
    paper.c()->SetFont(style.GetVisibleFont());
    return paper.c()->TextHeight(u"Zg");
  }
  TSize Size(const String& value, int width, bool inplace, bool editing = false) {
    editorstest::Paper paper(10, 10);
    std::unique_ptr<editors::TcxCustomEditViewData> data(props->CreateViewData(&style, inplace));
    editors::TcxEditSizeProperties sp;
    sp.Width = width;
    sp.Height = -1;
    // The two measures differ for a text that ends in a break: while editing, the empty row after
    // it counts too.
    return editing ? data->GetEditingContentSize(paper.c(), Variant(value), sp)
                   : data->GetEditContentSize(paper.c(), Variant(value), sp);
  }
  // Declared before the view info, so it is destroyed after it.
  Owned<TcxMemoProperties> props;
  editors::TcxEditStyle style{nullptr, false};
  std::unique_ptr<TcxCustomMemoViewInfo> vi;
};

TEST_F(MemoView, KindMakesMemoViewsAndFlagsFollowWrappingAndAlignment) {
  std::unique_ptr<editors::TcxCustomEditViewData> data(props->CreateViewData(&style, true));
  ASSERT_NE(dynamic_cast<TcxCustomMemoViewData*>(data.get()), nullptr);
  std::unique_ptr<editors::TcxCustomEditViewInfo> info(props->CreateViewInfo());
  ASSERT_NE(dynamic_cast<TcxCustomMemoViewInfo*>(info.get()), nullptr);

  using ui::TScrollStyle;
  // These flags are expected in every case, whatever the settings.
  constexpr unsigned base = core::CXTO_EDITCONTROL | core::CXTO_PREVENT_LEFT_EXCEED | core::CXTO_EXPANDTABS;
  // The two wrapping flags come together, and only when WordWrap is on and no horizontal bar is
  // set; the third and fourth cases have WordWrap on and still expect neither.
  constexpr unsigned wrap = core::CXTO_WORDBREAK | core::CXTO_CHARBREAK;
  struct Case {
    TScrollStyle bars;
    bool wordWrap;
    ui::TAlignment align;
    unsigned flags;
  } cases[] = {
      {TScrollStyle::ssNone, true, ui::TAlignment::taLeftJustify, base | wrap | core::CXTO_LEFT},
      {TScrollStyle::ssVertical, true, ui::TAlignment::taRightJustify, base | wrap | core::CXTO_RIGHT},
      {TScrollStyle::ssHorizontal, true, ui::TAlignment::taLeftJustify, base},
      {TScrollStyle::ssBoth, true, ui::TAlignment::taCenter, base | core::CXTO_CENTER_HORIZONTALLY},
      {TScrollStyle::ssVertical, false, ui::TAlignment::taLeftJustify, base},
  };
  for (const Case& c : cases) {
    props->SetScrollBars(c.bars);
    props->SetWordWrap(c.wordWrap);
    props->SetAlignment(c.align);
    // Made after the setters, so that its flags come from this case's settings.
    std::unique_ptr<editors::TcxCustomEditViewData> d(props->CreateViewData(&style, true));
    auto* memo = static_cast<TcxCustomMemoViewData*>(d.get());
    EXPECT_EQ(memo->GetDrawTextFlags(), c.flags) << int(c.bars) << " wrap " << c.wordWrap;
  }
}

TEST_F(MemoView, CellWrapsWithVerticalBarsAndNotWithBoth) {
  const String text = u"alpha beta gamma delta epsilon zeta eta theta";
  const TRect cell{0, 0, 90, 120};
  editorstest::Paper paper(100, 130);
  props->SetScrollBars(ui::TScrollStyle::ssVertical);
  Paint(paper, cell, text);
  const int wrappedRows = vi->TextOutData.RowCount;
  // A lower bound, because the exact number of rows depends on the widths of the font.
  EXPECT_GE(wrappedRows, 3);
  const TRect ink = paper.DarkBox(cell);
  // Ink starts below the top of the first row and ends above the bottom of the last, so three rows
  // are sure to cover only about two line heights.
  EXPECT_GE(ink.bottom - ink.top, 2 * LineHeight());
  EXPECT_LE(ink.right, cell.right);

  editorstest::Paper flat(100, 130);
  props->SetScrollBars(ui::TScrollStyle::ssBoth);
  Paint(flat, cell, text);
  EXPECT_EQ(vi->TextOutData.RowCount, 1);
  const TRect one = flat.DarkBox(cell);
  EXPECT_LT(one.bottom - one.top, LineHeight() + 2);

  // Hard breaks make rows either way; the display text of the cell is the
  // whole value, not the first line.
  editorstest::Paper lines(100, 130);
  Paint(lines, cell, u"first\r\nsecond\r\nthird");
  EXPECT_EQ(vi->TextOutData.RowCount, 3);
  EXPECT_EQ(vi->Text, u"first\r\nsecond\r\nthird");
}

TEST_F(MemoView, EmptyValuePaintsNoTextAndVisibleLineCountLimitsRows) {
  const TRect cell{0, 0, 90, 120};
  editorstest::Paper paper(100, 130);
  Paint(paper, cell, u"");
  // An empty box means that no dark pixel was found at all.
  EXPECT_EQ(paper.DarkBox(cell), TRect{});

  props->SetVisibleLineCount(2);
  editorstest::Paper limited(100, 130);
  // Four hard lines against a limit of two: both the layout and the ink have to stop after the
  // second.
  Paint(limited, cell, u"1\r\n2\r\n3\r\n4");
  EXPECT_EQ(vi->MaxLineCount, 2);
  EXPECT_EQ(vi->TextOutData.RowCount, 2);
  const TRect ink = limited.DarkBox(cell);
  EXPECT_LT(ink.bottom - ink.top, 2 * LineHeight() + 2);
}

TEST_F(MemoView, ContentSizesOfCellsAndOfAnAutoSizedMemo) {
  const int h = LineHeight();
  // In place the offsets are 1 on every side; standalone 1, 1, 1, 3.
  struct Case {
    String value;
    bool inplace;
    bool editing;
    int rows;
    // The sum of the top and bottom offsets: 1 + 1 = 2 in place and 1 + 3 = 4 standalone.
    // "one\r\ntwo\r\n" while editing standalone therefore needs 3 rows plus 4, the third row being
    // the empty one after the last break. A lone LF counts as a break as well.
    int correction;
  } cases[] = {
      {u"one", true, false, 1, 2},
      {u"one\r\ntwo", true, false, 2, 2},
      {u"one\r\n", true, false, 1, 2},
      {u"one\r\n", true, true, 2, 2},
      {u"one\n", true, true, 2, 2},
      {u"one\r\ntwo", false, false, 2, 4},
      {u"one\r\ntwo\r\n", false, true, 3, 4},
  };
  for (const Case& c : cases) {
    // At a width of 200 these short texts do not wrap, so only the breaks make rows.
    const TSize size = Size(c.value, 200, c.inplace, c.editing);
    EXPECT_EQ(size.cy, c.rows * h + c.correction) << rtl::StringToUtf8(c.value) << " editing " << c.editing;
  }

  // Three visible lines: the content is three rows whatever the text, and
  // the smallest content the constant part allows is three "Zg" rows plus
  // the offsets.
  props->SetVisibleLineCount(3);
  EXPECT_EQ(Size(u"x", 200, false).cy, 3 * h + 4);
  // Five lines give the same height as one: the count works as a fixed size, not just as a minimum
  // or a maximum.
  EXPECT_EQ(Size(u"1\r\n2\r\n3\r\n4\r\n5", 200, false).cy, 3 * h + 4);
  editorstest::Paper paper(10, 10);
  std::unique_ptr<editors::TcxCustomEditViewData> data(props->CreateViewData(&style, false));
  TSize minContent;
  editors::TcxEditSizeProperties sp;
  data->GetEditConstantPartSize(paper.c(), sp, minContent);
  EXPECT_EQ(minContent.cy, 3 * h + 4);
}

TEST_F(MemoView, StandaloneMemoWithVisibleLinesAutoSizesToThem) {
  auto* memo = Place<TcxMemo>(10, 10, 200, 150);
  memo->Style()->GetFont()->SetName(u"DejaVu Sans");
  memo->Style()->GetFont()->SetSize(8);
  memo->Properties()->SetVisibleLineCount(3);
  memo->SetEditAutoSize(true);
  Process();
  editorstest::Paper paper(10, 10);
  paper.c()->SetFont(memo->Style()->GetVisibleFont());
  const int h = paper.c()->TextHeight(u"Zg");
  const TRect client = memo->ViewInfo()->ClientRect;
  // What the client area leaves of the outer height. Taking it off again below compares the
  // content alone with three rows plus the standalone offsets.
  const int borders = memo->Height() - (client.bottom - client.top);
  EXPECT_EQ(memo->Height() - borders, 3 * h + 4);
}

TEST_F(MemoView, LibraryScrollBarScrollsTheText) {
  auto* memo = Place<TcxMemo>(10, 10, 200, 80);
  memo->Properties()->SetScrollBars(ui::TScrollStyle::ssVertical);
  // Thirty lines are far more than a height of 80 can show, so the vertical bar has something to
  // scroll.
  for (int i = 0; i < 30; ++i) memo->Lines()->Add(u"line");
  Process();
  const win::HWND h = memo->InnerEdit()->Handle();
  win::SendMessageW(h, win::EM_SETSEL, 0, 0);
  win::SendMessageW(h, win::EM_SCROLLCARET, 0, 0);
  Process();
  lookandfeel::IcxControlScrollBar* bar = memo->VScrollBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->GetVisible());
  EXPECT_EQ(bar->GetPosition(), 0);
  // The cases run in order on one memo and each starts where the last one stopped: the first
  // visible line goes 0, 1, 2, 1, 10, 0. Moving or dropping a row changes what the later ones must
  // expect.
  struct Case {
    ui::TScrollCode code;
    int position;
    int firstLine;
  } cases[] = {
      {ui::TScrollCode::scLineDown, 0, 1},
      {ui::TScrollCode::scLineDown, 0, 2},
      {ui::TScrollCode::scLineUp, 0, 1},
      {ui::TScrollCode::scPosition, 10, 10},
      {ui::TScrollCode::scTop, 0, 0},
  };
  for (const Case& c : cases) {
    // Goes in as the wanted position and comes back as the one reached, so it needs a variable of
    // its own. It is then compared with the inner window's scroll position and with the library's
    // bar.
    int pos = c.position;
    memo->Scroll(core::TScrollBarKind::sbVertical, c.code, pos);
    Process();
    EXPECT_EQ(win::SendMessageW(h, win::EM_GETFIRSTVISIBLELINE, 0, 0), c.firstLine) << int(c.code);
    EXPECT_EQ(pos, win::GetScrollPos(h, win::SB_VERT));
    EXPECT_EQ(bar->GetPosition(), pos);
  }
}

TEST_F(MemoView, CornerBetweenTheLibrarysBarsIsFilled) {
  String longLine;
  // Forty times five characters make a line of 200, too wide for the control, and the thirty
  // copies added below are too tall for it, so both bars are needed and meet in a corner.
  for (int i = 0; i < 40; ++i) longLine += u"wide ";
  for (bool rich : {false, true}) {
    // Both branches are cast to the common base because a conditional expression needs one type.
    TcxCustomMemo* memo = rich ? static_cast<TcxCustomMemo*>(Place<TcxRichEdit>(10, 10, 200, 90))
                               : static_cast<TcxCustomMemo*>(Place<TcxMemo>(10, 10, 200, 90));
    memo->Properties()->SetScrollBars(ui::TScrollStyle::ssBoth);
    if (rich) static_cast<TcxRichEdit*>(memo)->Properties()->SetHideScrollBars(false);
    for (int i = 0; i < 30; ++i) memo->Lines()->Add(longLine);
    // The bars follow once the posted update has run.
    memo->UpdateScrollBarsParameters();
    Process();
    ASSERT_TRUE(memo->HScrollBar()->GetVisible()) << rich;
    ASSERT_TRUE(memo->VScrollBar()->GetVisible()) << rich;
    ASSERT_TRUE(memo->SizeGripData().Visible) << rich;
    const TRect grip = memo->SizeGripData().Bounds;
    // RDW_FRAME with RDW_UPDATENOW makes the inner window repaint its frame at once, so the
    // screenshot shows the corner as it is after that repaint.
    win::RedrawWindow(memo->InnerEdit()->Handle(), nullptr, nullptr,
                      win::RDW_FRAME | win::RDW_INVALIDATE | win::RDW_UPDATENOW);
    Process();
    const gdi::ImageBGRA shot = win::headless::Screenshot(memo->Handle());
    const int x = (grip.left + grip.right) / 2, y = (grip.top + grip.bottom) / 2;
    const gdi::COLORREF c = ui::ColorToRGB(memo->GetSizeGripColor());
    // A COLORREF keeps red in the low byte, while the screenshot's pixel has blue there, so the
    // two are swapped and green stays: 0x0000FF becomes 0xFF0000. The mask in the check below
    // drops the alpha byte.
    const std::uint32_t expected = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    EXPECT_EQ(shot.at(x, y) & 0xFFFFFF, expected) << rich;
    // Taken off the form and freed before the next round, which places its control at the same
    // spot.
    memo->SetParent(nullptr);
    memo->Free();
  }
}

}  // namespace
}  // namespace editors_ext::testing
