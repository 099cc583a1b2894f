// The main window's record grid over many staged rows, as a person moves
// through it: the query reads its rows a page at a time as the grid reaches
// them, the navigator counts the whole period, and the scroll bar's thumb
// shows the page's size and place among all the rows.
#include <functional>
#include <string>
#include <vector>

#include "lib/data/cxNavigator.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "lib/gridviews/cxGridBandedTableView.h"
#include "lib/gridviews/cxGridTableIndicator.h"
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

// Each way of moving through the rows (pages, a row past the window's edge,
// the ends, the controller's page steps, a click) repaints only what
// changed; what it leaves on the screen is what a whole new layout of the
// grid shows, the focused row is marked -- highlighted, and with the arrow
// when the indicator is shown -- and no other, and the integer columns'
// texts are right-aligned as their fields ask.
TEST_P(PrincipalPaging, EachMoveShowsWhatAWholeLayoutShows) {
  constexpr int kRows = 400;
  StageRows(kRows);
  ShowWide();
  window_->grdConsulta->SetFocus();
  Process();
  auto* table = static_cast<gridviews::TcxGridTableViewInfo*>(View()->ViewInfo());
  bool indicatorShown = false;

  // Where each row drawn whole shows whether it is focused: its indicator
  // cell, or else a strip of its empty "Data Fim" cell clear of the
  // focused row's editor button.
  struct Marks {
    ui::TRect focused{};
    std::vector<ui::TRect> others;
  };
  auto marks = [&] {
    Marks out;
    const ui::TRect content = Info()->RecordsViewInfo()->ContentBounds();
    auto add = [&](grid::TcxCustomGridRecord* record, const ui::TRect& r) {
      if (!record || r.bottom > content.bottom) return;
      if (record->Focused())
        out.focused = r;
      else
        out.others.push_back(r);
    };
    if (indicatorShown) {
      gridviews::TcxGridIndicatorViewInfo* indicator = table->IndicatorViewInfo();
      for (int i = 0; i < indicator->Count(); ++i)
        if (auto* item = dynamic_cast<gridviews::TcxGridIndicatorRowItemViewInfo*>(indicator->Items(i)))
          add(item->GridRecord(), item->Bounds);
    } else {
      auto* rows = table->RecordsViewInfo();
      for (int i = 0; i < rows->Count(); ++i)
        if (auto* row = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows->Items(i)))
          if (gridviews::TcxGridDataCellViewInfo* cell = row->FindCellViewInfo(window_->viewConsultaDATA_FIM))
            add(row->GridRecord(), ui::TRect{cell->Bounds.left + 2, cell->Bounds.top + 2, cell->Bounds.left + 40,
                                             cell->Bounds.bottom - 2});
    }
    return out;
  };
  auto crop = [](const gdi::ImageBGRA& image, const ui::TRect& r) {
    gdi::ImageBGRA out(r.right - r.left, r.bottom - r.top);
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) out.at(x - r.left, y - r.top) = image.at(x, y);
    return out;
  };
  auto differing = [](const gdi::ImageBGRA& a, const gdi::ImageBGRA& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
    return n;
  };
  // A click on the ORDER_ID cell of the row `row` rows below the top.
  auto clickRow = [&](int row) {
    auto* info = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(table->RecordsViewInfo()->Items(row));
    ASSERT_NE(info, nullptr);
    gridviews::TcxGridDataCellViewInfo* cell = info->FindCellViewInfo(window_->viewConsultaORDER_ID);
    ASSERT_NE(cell, nullptr);
    const ui::TPoint p = Site()->ClientToScreen(
        ui::TPoint{(cell->Bounds.left + cell->Bounds.right) / 2, (cell->Bounds.top + cell->Bounds.bottom) / 2});
    clock().Advance(600);
    win::headless::Click(p.x, p.y);
    Paint();
  };

  struct Move {
    const char* name;
    std::function<void()> go;
  };
  const std::vector<Move> moves = {
      {"PgDn to the page's bottom", [&] { Keys(win::VK_NEXT); }},
      {"PgDn", [&] { Keys(win::VK_NEXT); }},
      {"PgDn again", [&] { Keys(win::VK_NEXT); }},
      {"Down past the bottom", [&] { Keys(win::VK_DOWN); }},
      {"Down past the bottom again", [&] { Keys(win::VK_DOWN); }},
      {"the controller's next page",
       [&] {
         View()->Controller()->FocusNextPage(false);
         Paint();
       }},
      {"PgUp to the page's top", [&] { Keys(win::VK_PRIOR); }},
      {"PgUp", [&] { Keys(win::VK_PRIOR); }},
      {"Up past the top", [&] { Keys(win::VK_UP); }},
      {"Up past the top again", [&] { Keys(win::VK_UP); }},
      {"the controller's previous page",
       [&] {
         View()->Controller()->FocusPrevPage(false);
         Paint();
       }},
      {"a click on the third row", [&] { clickRow(2); }},
      {"Ctrl+End", [&] { Keys(win::VK_END, true); }},
      {"Up from the last row", [&] { Keys(win::VK_UP); }},
      {"PgUp from the end", [&] { Keys(win::VK_PRIOR); }},
      {"Ctrl+Home", [&] { Keys(win::VK_HOME, true); }},
      {"PgDn from the top", [&] { Keys(win::VK_NEXT); }},
      {"Ctrl+Home again", [&] { Keys(win::VK_HOME, true); }},
  };
  for (const bool indicator : {false, true}) {
    indicatorShown = indicator;
    View()->OptionsView()->SetIndicator(indicator);
    Paint();
    ASSERT_EQ(FocusedId(), kPagingFirstId + kRows);
    for (const Move& move : moves) {
      SCOPED_TRACE(std::string(move.name) + (indicator ? ", indicator shown" : ""));
      const int focusedBefore = FocusedId();
      move.go();
      if (HasFatalFailure()) return;
      EXPECT_NE(FocusedId(), focusedBefore);
      const gdi::ImageBGRA shown = win::headless::Screenshot(Site()->Handle());

      // The focused row is marked, the others are not.
      const Marks m = marks();
      ASSERT_LT(m.focused.top, m.focused.bottom);
      ASSERT_GE(m.others.size(), 2u);
      const gdi::ImageBGRA plain = crop(shown, m.others.front());
      for (const ui::TRect& other : m.others)
        EXPECT_EQ(differing(crop(shown, other), plain), 0) << "unfocused row at y " << other.top;
      EXPECT_GT(differing(crop(shown, m.focused), plain), 0) << "focused row at y " << m.focused.top;

      // The integer columns' texts lie as their fields ask, in every row.
      auto* rows = table->RecordsViewInfo();
      for (int i = 0; i < rows->Count(); ++i)
        if (auto* row = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows->Items(i)))
          for (gridviews::TcxGridColumn* column : {static_cast<gridviews::TcxGridColumn*>(window_->viewConsultaKM),
                                                   static_cast<gridviews::TcxGridColumn*>(
                                                       window_->viewConsultaCODIGO_EMPRESA)})
            if (gridviews::TcxGridDataCellViewInfo* cell = row->FindCellViewInfo(column)) {
              auto* text = dynamic_cast<editors::TcxCustomTextEditViewInfo*>(cell->EditViewInfo());
              ASSERT_NE(text, nullptr);
              EXPECT_TRUE(text->DrawTextFlags & core::CXTO_RIGHT)
                  << U8(column->Name()) << ", row " << i << " \"" << U8(cell->Text()) << "\"";
            }

      View()->SizeChanged();
      Process();
      EXPECT_EQ(differing(shown, win::headless::Screenshot(Site()->Handle())), 0)
          << "pixels differing from a whole layout, focused " << FocusedId();
    }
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
