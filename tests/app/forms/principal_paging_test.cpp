// The main window's record grid over many staged rows, as a person moves
// through it: the query reads its rows a page at a time as the grid reaches
// them, the navigator counts the whole period, and the scroll bar's thumb
// shows the page's size and place among all the rows.
#include <string>
#include <vector>

#include "lib/data/cxNavigator.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "lib/gridviews/cxGridBandedTableView.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "lib/lookandfeel/cxControls.h"
#include "lib/lookandfeel/cxScrollBar.h"
#include "platform/dac/query.h"
#include "tests/app/forms/principal_fixture.h"

namespace forms_test {
namespace {

constexpr int kPagingFirstId = 3000000;

class PrincipalPaging : public PrincipalTest {
 protected:
  // `count` rows of the window's first week, ids kPagingFirstId + 1 on; the
  // grid lists them newest (highest id) first.
  void StageRows(int count) {
    const String last = rtl::IntToStr(kPagingFirstId + count);
    Admin().ExecSQL(
        u"insert into vorna_mat.quelora (id_quelora, order_id, status_integracao, data_inicio, erro_integracao, km, "
        u"placa, codigo_empresa) with recursive n(i) as (select " +
        rtl::IntToStr(kPagingFirstId + 1) + u" union all select i + 1 from n where i < " + last +
        u") select i, 'Q' || i, 'Finalizado', " +
        String(pg() ? u"CAST('2026-06-16 12:00:00' AS timestamp)" : u"'2026-06-16 12:00:00'") +
        u", 0, 100 + i % 900, 'PLA-' || (i % 10), 17 from n");
  }

  void ShowWide() {
    SetResource("22/06/2026 08:00:00", 0);
    ShowWindow();
    window_->SetBounds(0, 0, 1240, 760);
    Process();
    Paint();
  }

  gridviews::TcxGridDBBandedTableView* View() { return window_->viewConsulta; }
  grid::TcxCustomGridTableViewInfo* Info() { return static_cast<grid::TcxCustomGridTableViewInfo*>(View()->ViewInfo()); }
  grid::TcxGridSite* Site() { return Info()->GetSite(); }
  dac::TQuery* Query() { return integrador::dtmPrincipal->qryQuelora; }

  void Paint() {
    Process();
    win::headless::Screenshot(window_->Handle());
  }
  void Keys(win::UINT key, bool ctrl = false) {
    if (ctrl) win::headless::KeyDown(win::VK_CONTROL);
    win::headless::PressKey(key);
    if (ctrl) win::headless::KeyUp(win::VK_CONTROL);
    Paint();
  }

  std::string InfoPanelText() { return U8(View()->Navigator()->InfoPanel()->GetFormattedText()); }
  int FocusedId() {
    data::TcxCustomDataController* dc = View()->DataController();
    const std::string text = U8(dc->GetDisplayText(dc->GetFocusedRecordIndex(), window_->viewConsultaORDER_ID->Index()));
    return text.size() > 1 ? std::stoi(text.substr(1)) : 0;
  }
  // The order ids of the grid's top and bottom rows on screen.
  int RowId(int row) {
    data::TcxCustomDataController* dc = View()->DataController();
    const std::string text =
        U8(dc->GetDisplayText(dc->GetRowInfo(row).RecordIndex, window_->viewConsultaORDER_ID->Index()));
    return text.size() > 1 ? std::stoi(text.substr(1)) : 0;
  }
  int VisibleRows() { return Info()->VisibleRecordCount(); }
  // The order ids the rows on screen show, top to bottom, as their cells
  // are painted.
  std::vector<int> ShownIds() {
    std::vector<int> ids;
    auto* rows = static_cast<gridviews::TcxGridTableViewInfo*>(View()->ViewInfo())->RecordsViewInfo();
    for (int i = 0; i < rows->Count(); ++i)
      if (auto* row = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows->Items(i)))
        if (gridviews::TcxGridDataCellViewInfo* cell = row->FindCellViewInfo(window_->viewConsultaORDER_ID)) {
          const std::string text = U8(cell->Text());
          ids.push_back(text.size() > 1 ? std::stoi(text.substr(1)) : 0);
        }
    return ids;
  }

  // The vertical scroll bar as drawn: its track (between the arrows) and
  // thumb, on the screen.
  struct Bar {
    bool visible = false;
    ui::TRect track{}, thumb{};
    double Size() const { return double(thumb.bottom - thumb.top) / (track.bottom - track.top); }
    double Top() const { return double(thumb.top - track.top) / (track.bottom - track.top); }
    double Bottom() const { return double(thumb.bottom - track.top) / (track.bottom - track.top); }
  };
  Bar VBar() {
    Paint();
    Bar bar;
    lookandfeel::IcxControlScrollBar* sb = Site()->VScrollBar();
    auto* control = sb ? dynamic_cast<lookandfeel::TcxScrollBar*>(sb->GetControl()) : nullptr;
    if (!control || !sb->GetVisible() || !control->Visible()) return bar;
    bar.visible = true;
    lookandfeel::TcxScrollBarViewInfo* info = control->Helper()->ViewInfo();
    const ui::TRect up = info->PartBounds(lookandfeel::TcxScrollBarPart::sbpLineUp);
    const ui::TRect down = info->PartBounds(lookandfeel::TcxScrollBarPart::sbpLineDown);
    const ui::TRect thumb = info->PartBounds(lookandfeel::TcxScrollBarPart::sbpThumbnail);
    auto screen = [&](const ui::TRect& r) {
      const ui::TPoint a = control->ClientToScreen(ui::TPoint{r.left, r.top});
      const ui::TPoint b = control->ClientToScreen(ui::TPoint{r.right, r.bottom});
      return ui::TRect{a.x, a.y, b.x, b.y};
    };
    bar.track = screen(ui::TRect{up.left, up.bottom, down.right, down.top});
    bar.thumb = screen(thumb);
    return bar;
  }
  std::string Describe(const Bar& b) {
    return "thumb " + std::to_string(b.thumb.top) + ".." + std::to_string(b.thumb.bottom) + " in track " +
           std::to_string(b.track.top) + ".." + std::to_string(b.track.bottom);
  }
};

// 153 rows: the thumb is as long as the page is among them (the range
// holds the rows and a page less one, so that the last row focused puts the
// thumb at the end), stands where the focused row is, and moves with it, by
// keys and by a person dragging it.
TEST_P(PrincipalPaging, TheScrollThumbShowsThePageAndItsPlaceAmongAllRows) {
  constexpr int kRows = 153;
  StageRows(kRows);
  ShowWide();
  ASSERT_EQ(InfoPanelText(), "1 de 153");
  window_->grdConsulta->SetFocus();
  Process();
  const int page = VisibleRows();
  ASSERT_GT(page, 5);
  ASSERT_LT(page, kRows);
  const double range = kRows + page - 1;
  // A pixel's rounding at each end.
  const double pixel = 2.0 / (VBar().track.bottom - VBar().track.top);
  auto focusedNo = [&] { return kPagingFirstId + kRows + 1 - FocusedId(); };

  Bar bar = VBar();
  ASSERT_TRUE(bar.visible);
  EXPECT_NEAR(bar.Size(), page / range, pixel) << Describe(bar) << ", " << page << " rows shown";
  EXPECT_NEAR(bar.Top(), 0.0, pixel) << Describe(bar);

  // Pages down: the thumb follows the focused row.
  for (int i = 0; i < 3; ++i) Keys(win::VK_NEXT);
  ASSERT_GT(focusedNo(), 2 * page);
  EXPECT_EQ(InfoPanelText(), std::to_string(focusedNo()) + " de 153");
  bar = VBar();
  EXPECT_NEAR(bar.Top(), (focusedNo() - 1) / range, pixel) << Describe(bar) << ", row " << focusedNo();
  EXPECT_NEAR(bar.Size(), page / range, pixel) << Describe(bar);

  // Ctrl+End: the last row, the thumb at the track's end.
  Keys(win::VK_END, true);
  EXPECT_EQ(InfoPanelText(), "153 de 153");
  EXPECT_EQ(RowId(View()->DataController()->GetRowCount() - 1), kPagingFirstId + 1);
  bar = VBar();
  EXPECT_NEAR(bar.Bottom(), 1.0, pixel) << Describe(bar);
  EXPECT_NEAR(bar.Size(), page / range, pixel) << Describe(bar);

  // A person drags the thumb from the top to the track's middle and lets
  // go: the row there is focused and shown, the navigator tells which, the
  // thumb stays where it was let go.
  Keys(win::VK_HOME, true);
  bar = VBar();
  const int x = (bar.thumb.left + bar.thumb.right) / 2;
  const int grab = (bar.thumb.top + bar.thumb.bottom) / 2;
  const int middle = (bar.track.top + bar.track.bottom) / 2;
  clock().Advance(600);
  win::headless::MouseMove(x, grab);
  win::headless::MouseDown(win::MouseButton::Left, x, grab);
  Process();
  for (int y = grab; y < middle; y += 7) {
    win::headless::MouseMove(x, y);
    Process();
  }
  win::headless::MouseMove(x, middle);
  Process();
  win::headless::MouseUp(win::MouseButton::Left, x, middle);
  Paint();
  bar = VBar();
  EXPECT_NEAR((bar.thumb.top + bar.thumb.bottom) / 2.0, middle, 3.0) << Describe(bar);
  const int row = focusedNo();
  EXPECT_NEAR(row - 1, bar.Top() * range, 2.0) << Describe(bar);
  EXPECT_GT(row, kRows / 3);
  EXPECT_LT(row, kRows * 2 / 3);
  EXPECT_EQ(InfoPanelText(), std::to_string(row) + " de 153");
  bool shown = false;
  for (int i = 0; i < View()->DataController()->GetRowCount(); ++i) shown = shown || RowId(i) == FocusedId();
  EXPECT_TRUE(shown);
}

// A page down from the page's bottom row moves the query's window, the top
// and the focus together: the window moves once and the grid is laid out
// at most once for it, shows the rows after the page in their order with
// the focus on the bottom one, and its picture is the one a full repaint
// makes.
TEST_P(PrincipalPaging, APageDownIsLaidOutOnceAndShowsTheRowsAfterThePage) {
  constexpr int kRows = 400;
  StageRows(kRows);
  ShowWide();
  window_->grdConsulta->SetFocus();
  Process();
  int layouts = 0;
  window_->grdConsulta->SetOnLayoutChanged(grid::TcxGridLayoutChangedEvent::fromClosure(
      this, [&](grid::TcxCustomGrid*, grid::TcxCustomGridView*) { ++layouts; }));
  Keys(win::VK_NEXT);  // the focus to the page's bottom row
  const size_t page = static_cast<size_t>(VisibleRows());
  ASSERT_GT(page, 5u);
  for (int turn = 0; turn < 5; ++turn) {
    const std::vector<int> before = ShownIds();
    ASSERT_GE(before.size(), page) << turn;
    const int bottom = before[page - 1];
    ASSERT_EQ(FocusedId(), bottom) << turn;
    layouts = 0;
    Keys(win::VK_NEXT);
    // None while the page below still lies in the query's window.
    EXPECT_LE(layouts, 1) << turn;
    const std::vector<int> after = ShownIds();
    ASSERT_GE(after.size(), page) << turn;
    for (size_t i = 0; i < page; ++i) EXPECT_EQ(after[i], bottom - 1 - static_cast<int>(i)) << turn << " row " << i;
    EXPECT_EQ(FocusedId(), after[page - 1]) << turn;
    EXPECT_EQ(InfoPanelText(), std::to_string(kPagingFirstId + kRows + 1 - FocusedId()) + " de 400") << turn;
    const gdi::ImageBGRA shown = win::headless::Screenshot(Site()->Handle());
    Site()->Invalidate();
    Process();
    EXPECT_TRUE(shown == win::headless::Screenshot(Site()->Handle())) << turn;
  }
}

// 1,000,000 rows: the first frame comes after a page or so is read, the
// navigator counts them all, Ctrl+End reaches the last one reading its page
// only, the keys walk back up through the rows between, and Ctrl+Home
// reaches the first again.
TEST_P(PrincipalPaging, AMillionRowsOpenOnTheirFirstPageAndCtrlEndReachesTheLast) {
  constexpr int kRows = 1000000;
  StageRows(kRows);
  ShowWide();
  EXPECT_EQ(InfoPanelText(), "1 de 1000000");
  EXPECT_EQ(FocusedId(), kPagingFirstId + kRows);
  EXPECT_LE(Query()->RowsRead(), 4 * Query()->RowsetSize());
  Bar bar = VBar();
  ASSERT_TRUE(bar.visible);
  EXPECT_NEAR(bar.Top(), 0.0, 0.01) << Describe(bar);

  window_->grdConsulta->SetFocus();
  Process();
  Keys(win::VK_NEXT);
  EXPECT_EQ(InfoPanelText(), std::to_string(kPagingFirstId + kRows + 1 - FocusedId()) + " de 1000000");
  EXPECT_LE(Query()->RowsRead(), 4 * Query()->RowsetSize());

  Keys(win::VK_END, true);
  EXPECT_EQ(FocusedId(), kPagingFirstId + 1);
  EXPECT_EQ(InfoPanelText(), "1000000 de 1000000");
  EXPECT_EQ(RowId(View()->DataController()->GetRowCount() - 1), kPagingFirstId + 1);
  bar = VBar();
  EXPECT_NEAR(bar.Bottom(), 1.0, 0.01) << Describe(bar);
  // The last page is read, not the rows between.
  EXPECT_LE(Query()->RowsRead(), 6 * Query()->RowsetSize());

  // Back up by a row and by pages: the rows above the last, in order, and
  // the navigator tells where.
  Keys(win::VK_UP);
  EXPECT_EQ(FocusedId(), kPagingFirstId + 2);
  EXPECT_EQ(InfoPanelText(), "999999 de 1000000");
  for (int i = 0; i < 3; ++i) Keys(win::VK_PRIOR);
  const int focused = FocusedId();
  EXPECT_GT(focused, kPagingFirstId + 2 * VisibleRows());
  EXPECT_EQ(InfoPanelText(), std::to_string(kPagingFirstId + kRows + 1 - focused) + " de 1000000");
  const int shownRows = View()->DataController()->GetRowCount();
  ASSERT_GT(shownRows, 1);
  bool focusedShown = false;
  for (int i = 0; i < shownRows; ++i) {
    EXPECT_EQ(RowId(i), RowId(0) - i) << "row " << i;
    focusedShown = focusedShown || RowId(i) == focused;
  }
  EXPECT_TRUE(focusedShown);
  EXPECT_LE(Query()->RowsRead(), 8 * Query()->RowsetSize());

  Keys(win::VK_HOME, true);
  EXPECT_EQ(FocusedId(), kPagingFirstId + kRows);
  EXPECT_EQ(InfoPanelText(), "1 de 1000000");
  EXPECT_EQ(RowId(1), kPagingFirstId + kRows - 1);
  EXPECT_LE(Query()->RowsRead(), 8 * Query()->RowsetSize());
}

INSTANTIATE_FOR_DRIVERS(PrincipalPaging);

}  // namespace
}  // namespace forms_test
