// A banded view brought to a state step by step (a column forced wide
// enough for the horizontal scroll bar and the view scrolled sideways, or
// column auto width with widths given by code) shows what a banded view laid
// out afresh in that state shows, pixel for pixel, and answers the same hit
// tests. What both show is what a user expects: band headers, column headers
// and rows move together by the scroll position while a fixed band stays, the
// rows fill the client above the scroll bar, and under column auto width
// every band and column fits the client, each column inside its band.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/gridviews/cxGridBandedTableView.h"
#include "lib/gridviews/cxGridBandedTableViewInfo.h"
#include "lib/gridviews/cxGridTableView_controller.h"
#include "platform/gdi/png.h"
#include "platform/win/paint.h"
#include "tests/gridviews/gridviews_fixture.h"
#include "tests/support/test_support.h"

namespace gridviews_test {
namespace {

using gridviews::TcxGridBand;
using gridviews::TcxGridBandedColumn;
using gridviews::TcxGridBandedTableView;
using gridviews::TcxGridBandedTableViewInfo;
using FK = gridviews::TcxGridBandFixedKind;
using ui::TRect;

constexpr int kRecords = 40;

// Deliveries in two scrolling bands, with a fixed band on the left when asked.
struct Banded {
  TcxGridBandedTableView* view = nullptr;
  std::vector<TcxGridBandedColumn*> columns;
  std::vector<TcxGridBand*> bands;
  TcxGridBandedTableViewInfo* info() const { return static_cast<TcxGridBandedTableViewInfo*>(view->ViewInfo()); }
  gridviews::TcxGridTableController* controller() const {
    return static_cast<gridviews::TcxGridTableController*>(view->Controller());
  }
  TcxGridBand* bandOf(TcxGridBandedColumn* AColumn) const { return AColumn->Position()->Band(); }
  gridviews::TcxGridBandViewInfo* bandInfo(TcxGridBand* ABand) const { return info()->BandsViewInfo()->ItemOf(ABand); }
  gridviews::TcxGridColumnHeaderViewInfo* header(TcxGridBandedColumn* AColumn) const {
    return info()->HeaderViewInfo()->Items(AColumn->VisibleIndex());
  }
  // A column's cell in the ARow-th data row shown (group rows passed over).
  TRect cellOf(int ARow, TcxGridBandedColumn* AColumn) const {
    gridviews::TcxGridRowsViewInfo* rows = info()->RecordsViewInfo();
    for (int i = 0; i < rows->Count(); ++i) {
      auto* row = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows->Items(i));
      if (!row || ARow-- > 0) continue;
      gridviews::TcxGridDataCellViewInfo* cell = row->FindCellViewInfo(AColumn);
      return cell ? cell->Bounds : TRect{};
    }
    return TRect{};
  }
};
using Step = std::function<void(Banded&)>;

Banded build(grid::TcxGrid* AGrid, bool AFixedBand) {
  Banded b;
  AGrid->BeginUpdate();
  b.view = AGrid->CreateView<TcxGridBandedTableView>();
  b.view->OptionsView()->SetGroupByBox(false);
  b.view->OptionsView()->SetCellEndEllipsis(true);
  struct BandOf {
    const char* caption;
    FK kind;
  };
  std::vector<BandOf> bands = {{"Delivery", FK::fkNone}, {"Amount", FK::fkNone}};
  if (AFixedBand) bands.insert(bands.begin(), {"Record", FK::fkLeft});
  for (const BandOf& o : bands) {
    TcxGridBand* band = b.view->Bands()->Add();
    band->SetCaption(rtl::S(o.caption));
    if (o.kind != FK::fkNone) band->SetFixedKind(o.kind);
    b.bands.push_back(band);
  }
  const int first = AFixedBand ? 1 : 0;
  struct ColumnOf {
    const char* caption;
    int band;
    int width;
  };
  std::vector<ColumnOf> columns = {
      {"Station", first, 110}, {"Fuel", first, 90}, {"Litres", first + 1, 80}, {"Price", first + 1, 70}};
  if (AFixedBand) columns.insert(columns.begin(), {"Number", 0, 60});
  for (const ColumnOf& c : columns) {
    TcxGridBandedColumn* column = b.view->CreateColumn();
    column->SetCaption(rtl::S(c.caption));
    column->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
      return rtl::Create<editors::TcxTextEditProperties>(AOwner);
    });
    column->SetWidth(c.width);
    column->Position()->SetBandIndex(c.band);
    b.columns.push_back(column);
  }
  data::TcxCustomDataController* dc = b.view->DataController();
  dc->SetRecordCount(kRecords);
  for (int r = 0; r < kRecords; ++r) {
    std::vector<std::string> values = {"Station number " + std::to_string(r % 7), r % 2 ? "Diesel S10" : "Petrol",
                                       std::to_string(100 + (r * 37) % 500), std::to_string(5 + r % 3) + ",49"};
    if (AFixedBand) values.insert(values.begin(), std::to_string(r + 1));
    for (size_t i = 0; i < values.size(); ++i) dc->SetValue(r, static_cast<int>(i), rtl::Variant(rtl::S(values[i])));
  }
  AGrid->Levels()->Add()->SetGridView(b.view);
  AGrid->EndUpdate();
  return b;
}

class BandedWidths : public GridViewsTest {
 protected:
  void SetUp() override {
    GridViewsTest::SetUp();
    gridviews::cxGridBandedTableViewUnitStart();
    grid->Parent()->SetBounds(0, 0, 900, 520);
  }
  void TearDown() override {
    kept.reset();
    GridViewsTest::TearDown();
    gridviews::cxGridBandedTableViewUnitStop();
  }
  std::unique_ptr<grid::TcxGrid> makeGrid(int ALeft) {
    std::unique_ptr<grid::TcxGrid> g(rtl::Create<grid::TcxGrid>(nullptr));
    g->SetParent(grid->Parent());
    g->SetBounds(ALeft, 0, 420, 300);
    g->LookAndFeel()->SetNativeStyle(false);
    g->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfUltraFlat);
    g->HandleNeeded();
    return g;
  }
  // The long-lived grid, before any step.
  void start(bool AFixedBand) {
    kept.reset();
    Process();
    steps.clear();
    fixedBand = AFixedBand;
    kept = makeGrid(0);
    b = build(kept.get(), AFixedBand);
    b.controller()->SetFocusedRecordIndex(2);
    Process();
  }
  // A step made on the long-lived grid and kept for the fresh ones.
  void step(const Step& AStep) {
    AStep(b);
    steps.push_back(AStep);
    Process();
  }
  void scrollTo(int ALeftPos) {
    b.controller()->SetLeftPos(ALeftPos);
    Process();
  }
  // What the grid shows after its own repaints, nothing painted anew for the picture.
  gdi::ImageBGRA shownBy(grid::TcxGrid* AGrid) {
    Process();
    win::UpdateWindow(AGrid->Handle());
    return win::headless::Screenshot(AGrid->Handle());
  }
  struct Fresh {
    std::unique_ptr<grid::TcxGrid> grid;
    Banded b;
  };
  // A grid made now with the steps so far, scrolled as far sideways as the
  // long-lived one, its view infos all new.
  Fresh fresh() {
    Fresh f{makeGrid(450), {}};
    f.b = build(f.grid.get(), fixedBand);
    for (const Step& s : steps) s(f.b);
    f.b.controller()->SetFocusedRecordIndex(b.controller()->FocusedRecordIndex());
    Process();
    f.b.controller()->SetLeftPos(b.controller()->LeftPos());
    Process();
    f.b.view->ViewInfo()->RecreateViewInfos();
    f.b.view->ViewInfo()->Recalculate();
    // An editor open over a cell is opened over the same cell.
    if (grid::TcxCustomGridTableItem* editing = b.view->Controller()->EditingController()->EditingItem()) {
      f.b.view->Controller()->EditingController()->ShowEdit(f.b.view->Items(editing->Index()));
      Process();
    }
    return f;
  }
  // The data rows shown, group rows passed over.
  int dataRowsShown() const {
    gridviews::TcxGridRowsViewInfo* rows = b.info()->RecordsViewInfo();
    int count = 0;
    for (int i = 0; i < rows->Count(); ++i)
      if (dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows->Items(i))) ++count;
    return count;
  }
  static const grid::TcxCustomGridTableItem* hitItem(grid::TcxCustomGridHitTest* AHit) {
    if (auto* column = dynamic_cast<gridviews::TcxCustomGridColumnHitTest*>(AHit)) return column->Column;
    if (auto* cell = dynamic_cast<grid::TcxGridRecordCellHitTest*>(AHit)) return cell->Item;
    return nullptr;
  }
  // The centres of a column's header and of its cell in the first row.
  static std::vector<ui::TPoint> centresOf(const Banded& AB, TcxGridBandedColumn* AColumn) {
    const TRect h = AB.header(AColumn)->Bounds;
    const TRect c = AB.cellOf(0, AColumn);
    return {{(h.left + h.right) / 2, (h.top + h.bottom) / 2}, {(c.left + c.right) / 2, (c.top + c.bottom) / 2}};
  }

  // The long-lived grid's picture is the fresh grid's, and both answer the
  // same hit tests at every shown column's header and first cell centre.
  void expectAsFresh(const std::string& AName) {
    SCOPED_TRACE(AName);
    const gdi::ImageBGRA shown = shownBy(kept.get());
    Fresh f = fresh();
    f.grid->InvalidateWithChildren();
    const gdi::ImageBGRA made = shownBy(f.grid.get());
    const int differing = differingPixels(shown, made);
    EXPECT_EQ(differing, 0);
    if (differing != 0) {
      const std::string stem = testing_support::FailureOutputFolder() + "banded-widths-" + AName;
      gdi::WritePngFile(shown, stem + "-kept.png");
      gdi::WritePngFile(made, stem + "-fresh.png");
      ADD_FAILURE() << "pictures in " << stem << "-kept.png and -fresh.png";
    }
    for (TcxGridBandedColumn* column : b.columns) {
      if (column->VisibleIndex() < 0) continue;
      SCOPED_TRACE(rtl::StringToUtf8(column->Caption()));
      for (const ui::TPoint& p : centresOf(b, column)) {
        grid::TcxCustomGridHitTest* keptHit = b.info()->GetHitTest(p);
        grid::TcxCustomGridHitTest* freshHit = f.b.info()->GetHitTest(p);
        ASSERT_NE(keptHit, nullptr);
        ASSERT_NE(freshHit, nullptr);
        EXPECT_EQ(keptHit->HitTestCode(), freshHit->HitTestCode()) << p.x << "," << p.y;
        const grid::TcxCustomGridTableItem* keptItem = hitItem(keptHit);
        const grid::TcxCustomGridTableItem* freshItem = hitItem(freshHit);
        EXPECT_EQ(keptItem ? keptItem->Index() : -1, freshItem ? freshItem->Index() : -1) << p.x << "," << p.y;
      }
    }
    f.grid.reset();
    Process();
  }

  // Every column shown whole answers for itself at its header's and its
  // first cell's centre.
  void expectColumnsAnswerAtTheirCentres() {
    const TRect scrollable = b.info()->GetScrollableBandsAreaBounds();
    for (TcxGridBandedColumn* column : b.columns) {
      if (column->VisibleIndex() < 0) continue;  // grouped, no header
      SCOPED_TRACE(rtl::StringToUtf8(column->Caption()));
      const TRect h = b.header(column)->Bounds;
      const bool fixed = b.bandOf(column)->FixedKind() != FK::fkNone;
      if (!fixed && (h.left < scrollable.left || h.right > scrollable.right)) continue;
      for (const ui::TPoint& p : centresOf(b, column)) {
        grid::TcxCustomGridHitTest* hit = b.info()->GetHitTest(p);
        EXPECT_EQ(hitItem(hit), column) << p.x << "," << p.y;
      }
    }
  }

  // The rows are laid out in the client left above the scroll bar: the
  // vertical bar's page is the count of rows shown whole.
  void expectRowsFillTheClient() {
    // The site's client as it is now, its scroll bars taken off.
    const TRect client = b.view->Site()->ClientBounds();
    gridviews::TcxGridRowsViewInfo* rows = b.info()->RecordsViewInfo();
    int whole = 0;
    for (int i = 0; i < rows->Count(); ++i) {
      const TRect r = rows->Items(i)->Bounds;
      if (r.bottom <= client.bottom) ++whole;
      EXPECT_LT(r.top, client.bottom) << "row " << i << " lies below the client";
    }
    lookandfeel::IcxControlScrollBar* bar = b.view->Site()->GetScrollBar(core::TScrollBarKind::sbVertical);
    ASSERT_TRUE(bar->GetVisible());
    EXPECT_EQ(bar->GetPageSize(), whole);
  }

  std::unique_ptr<grid::TcxGrid> kept;
  Banded b;
  bool fixedBand = false;
  std::vector<Step> steps;
};

TEST_F(BandedWidths, AColumnForcedWideThenScrolledSidewaysShowsWhatAFreshGridShows) {
  for (const bool fixed : {false, true}) {
    SCOPED_TRACE(fixed ? "with a fixed band" : "no fixed band");
    const std::string name = fixed ? "fixed" : "plain";
    start(fixed);
    const size_t first = fixed ? 1 : 0;
    // The second scrolling column forced wider than the client.
    step([first](Banded& t) { t.columns[first + 1]->ForceWidth(420); });
    ASSERT_TRUE(b.view->Site()->HScrollBarVisible());
    expectAsFresh(name + "-wide");
    expectRowsFillTheClient();
    expectColumnsAnswerAtTheirCentres();
    struct Placed {
      std::vector<TRect> bands, headers, cells;
    };
    auto placed = [&] {
      Placed p;
      for (TcxGridBand* band : b.bands) p.bands.push_back(b.bandInfo(band)->Bounds);
      for (TcxGridBandedColumn* column : b.columns) {
        p.headers.push_back(b.header(column)->Bounds);
        p.cells.push_back(b.cellOf(0, column));
      }
      return p;
    };
    const Placed unscrolled = placed();
    const int far = 10000;
    for (const int leftPos : {60, 61, far}) {
      SCOPED_TRACE(leftPos);
      scrollTo(leftPos);
      const int by = b.controller()->LeftPos();
      if (leftPos != far) {
        ASSERT_EQ(by, leftPos);
      } else {
        ASSERT_GT(by, 61);
      }
      expectAsFresh(name + "-scrolled-" + std::to_string(leftPos));
      expectRowsFillTheClient();
      expectColumnsAnswerAtTheirCentres();
      // Bands, headers and cells move by the scroll position; a fixed band stays.
      const Placed now = placed();
      auto moved = [](TRect R, int ADx) { return TRect{R.left - ADx, R.top, R.right - ADx, R.bottom}; };
      for (size_t i = 0; i < b.bands.size(); ++i) {
        const int dx = b.bands[i]->FixedKind() == FK::fkNone ? by : 0;
        EXPECT_EQ(now.bands[i], moved(unscrolled.bands[i], dx)) << "band " << i;
      }
      for (size_t i = 0; i < b.columns.size(); ++i) {
        const int dx = b.bandOf(b.columns[i])->FixedKind() == FK::fkNone ? by : 0;
        EXPECT_EQ(now.headers[i], moved(unscrolled.headers[i], dx)) << "header " << i;
        // A cell is laid out only while it shows.
        const bool shown = now.cells[i].right > now.cells[i].left;
        if (shown && unscrolled.cells[i].right > unscrolled.cells[i].left) {
          EXPECT_EQ(now.cells[i], moved(unscrolled.cells[i], dx)) << "cell " << i;
        }
        if (shown) {
          EXPECT_EQ(now.cells[i].right, now.headers[i].right) << "cell " << i;
        }
      }
    }
  }
}

// Column auto width with widths given by code, wider than the client:
// the bands share the client and each band's columns share the band.
TEST_F(BandedWidths, ColumnAutoWidthFitsEveryBandAndColumnInTheClient) {
  struct Case {
    const char* name;
    bool fixedBand;
    bool forced;  // ForceWidth, else the width property
    std::vector<std::pair<size_t, int>> widths;
    bool grouped = false;  // grouped by the second column, expanded
  };
  const Case cases[] = {
      {"a column forced wider than the client", false, true, {{0, 600}}},
      {"columns of both bands forced wide", false, true, {{0, 500}, {2, 500}}},
      {"the last column forced wide", false, true, {{3, 900}}},
      {"beside a fixed band", true, true, {{1, 700}}},
      {"every width set wide by code", false, false, {{0, 450}, {1, 450}, {2, 450}, {3, 450}}},
      {"widths set by code beside a fixed band", true, false, {{0, 300}, {2, 500}, {4, 400}}},
      {"grouped, a column forced wide", false, true, {{0, 600}}, true},
      {"grouped, widths set by code beside a fixed band", true, false, {{0, 300}, {2, 500}, {4, 400}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.fixedBand);
    step([](Banded& t) { t.view->OptionsView()->SetColumnAutoWidth(true); });
    if (c.grouped) {
      step([](Banded& t) {
        t.columns[1]->SetGroupIndex(0);
        t.view->DataController()->FullExpand();
      });
    }
    const auto widths = c.widths;
    const bool forced = c.forced;
    step([widths, forced](Banded& t) {
      for (const auto& [column, width] : widths) {
        if (forced) {
          t.columns[column]->ForceWidth(width);
        } else {
          t.columns[column]->SetWidth(width);
        }
      }
    });
    expectAsFresh(std::string(c.name));
    EXPECT_FALSE(b.view->Site()->HScrollBarVisible());
    const TRect client = b.info()->ClientBounds();
    const int overlap = b.info()->BorderOverlapSize();
    EXPECT_EQ(b.bandInfo(b.bands.front())->Bounds.left, client.left);
    EXPECT_EQ(b.bandInfo(b.bands.back())->Bounds.right, client.right);
    for (size_t i = 0; i < b.bands.size(); ++i) {
      SCOPED_TRACE(rtl::StringToUtf8(b.bands[i]->Caption()));
      const TRect bounds = b.bandInfo(b.bands[i])->Bounds;
      if (i > 0) {
        EXPECT_EQ(bounds.left, b.bandInfo(b.bands[i - 1])->Bounds.right - overlap);
      }
      // Inside a fixed band's separator.
      const TRect band = b.bandInfo(b.bands[i])->ContentAreaBounds();
      // The band's columns side by side, the last one ending at the band's right.
      int right = band.left;
      for (TcxGridBandedColumn* column : b.columns) {
        if (b.bandOf(column) != b.bands[i] || column->VisibleIndex() < 0) continue;
        SCOPED_TRACE(rtl::StringToUtf8(column->Caption()));
        const TRect h = b.header(column)->Bounds;
        EXPECT_GE(h.left, right - overlap);
        EXPECT_GT(h.right, h.left);
        EXPECT_LE(h.right, band.right);
        const TRect text = b.header(column)->GetTextAreaBounds();
        EXPECT_GE(text.left, h.left);
        EXPECT_LE(text.right, h.right);
        EXPECT_EQ(b.cellOf(0, column).right, h.right);
        right = h.right;
      }
      EXPECT_EQ(right, band.right);
    }
    expectColumnsAnswerAtTheirCentres();
  }
}

// Under auto width a width forced inside an update bracket, of the view or of
// its grid, gives every column the width it gets when forced outside one:
// the forced column keeps its width, its band keeps the width it showed and
// the band's other columns share the rest; the other bands share the client
// left. Both grids then show the same picture.
TEST_F(BandedWidths, AWidthForcedInAnUpdateUnderAutoWidthIsTheOneForcedOutsideIt) {
  enum class Bracket { view, grid };
  const struct {
    const char* name;
    bool fixedBand;
    size_t column;
    int width;
    Bracket bracket;
  } cases[] = {
      {"a band's second column widened in a view update", false, 1, 150, Bracket::view},
      {"a band's first column narrowed in a grid update", false, 0, 60, Bracket::grid},
      {"the last band's last column widened in a grid update", false, 3, 120, Bracket::grid},
      {"a scrolling column widened in a view update beside a fixed band", true, 2, 140, Bracket::view},
      {"the fixed band's column widened in a grid update", true, 0, 90, Bracket::grid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<grid::TcxGrid> plainGrid = makeGrid(0);
    std::unique_ptr<grid::TcxGrid> bracketGrid = makeGrid(450);
    Banded plain = build(plainGrid.get(), c.fixedBand);
    Banded bracketed = build(bracketGrid.get(), c.fixedBand);
    for (Banded* t : {&plain, &bracketed}) t->view->OptionsView()->SetColumnAutoWidth(true);
    Process();
    plain.columns[c.column]->ForceWidth(c.width);
    Process();
    if (c.bracket == Bracket::view) {
      bracketed.view->BeginUpdate();
    } else {
      bracketGrid->BeginUpdate();
    }
    bracketed.columns[c.column]->ForceWidth(c.width);
    if (c.bracket == Bracket::view) {
      bracketed.view->EndUpdate();
    } else {
      bracketGrid->EndUpdate();
    }
    Process();
    EXPECT_EQ(plain.columns[c.column]->Width(), c.width);
    for (size_t i = 0; i < plain.columns.size(); ++i) {
      EXPECT_EQ(bracketed.columns[i]->Width(), plain.columns[i]->Width())
          << rtl::StringToUtf8(plain.columns[i]->Caption());
      EXPECT_EQ(bracketed.header(bracketed.columns[i])->Bounds.right - bracketed.header(bracketed.columns[i])->Bounds.left,
                plain.header(plain.columns[i])->Bounds.right - plain.header(plain.columns[i])->Bounds.left)
          << rtl::StringToUtf8(plain.columns[i]->Caption());
    }
    for (size_t i = 0; i < plain.bands.size(); ++i)
      EXPECT_EQ(bracketed.bandInfo(bracketed.bands[i])->Bounds.right - bracketed.bandInfo(bracketed.bands[i])->Bounds.left,
                plain.bandInfo(plain.bands[i])->Bounds.right - plain.bandInfo(plain.bands[i])->Bounds.left)
          << rtl::StringToUtf8(plain.bands[i]->Caption());
    const gdi::ImageBGRA forcedOutside = shownBy(plainGrid.get());
    const gdi::ImageBGRA forcedInside = shownBy(bracketGrid.get());
    EXPECT_EQ(differingPixels(forcedOutside, forcedInside), 0);
    plainGrid.reset();
    bracketGrid.reset();
    Process();
  }
}

// Step by step, widths forced wider and narrower among the states a user
// brings a banded view to: a layout after a width alone keeps every data row
// showing the same record where it was and lays it out again in place, and
// the picture and the hit tests stay those of a grid laid out afresh.
TEST_F(BandedWidths, ForcedWidthsKeepTheRowsAndShowWhatAFreshGridShows) {
  using TC = gridviews::TcxGridTableController;
  struct Change {
    const char* name;
    Step step;
    bool widthsAlone;  // the data rows are kept
  };
  // Fixed band first: columns 0 (fixed), 1-2 (Delivery), 3-4 (Amount). The
  // scroll bar shown first stays through the forced widths until auto width.
  // A width forced after a change of another kind lays out whole; the next
  // one keeps the rows.
  const std::vector<Change> changes = {
      {"a column forced wider than the client, the scroll bar shown",
       [](Banded& t) { t.columns[3]->ForceWidth(360); }, false},
      {"a column widened", [](Banded& t) { t.columns[1]->ForceWidth(126); }, true},
      {"the same column narrowed, its texts cut", [](Banded& t) { t.columns[1]->ForceWidth(44); }, true},
      {"a column of the fixed band widened", [](Banded& t) { t.columns[0]->ForceWidth(84); }, true},
      {"the last column narrowed", [](Banded& t) { t.columns[4]->ForceWidth(52); }, true},
      {"another row focused", [](Banded& t) { t.view->Controller()->SetFocusedRecordIndex(5); }, false},
      {"a column widened under the focused row", [](Banded& t) { t.columns[2]->ForceWidth(98); }, false},
      {"that column narrowed under the focused row", [](Banded& t) { t.columns[2]->ForceWidth(86); }, true},
      {"scrolled sideways", [](Banded& t) { static_cast<TC*>(t.view->Controller())->SetLeftPos(70); }, false},
      {"a scrolled column narrowed while scrolled", [](Banded& t) { t.columns[3]->ForceWidth(330); }, true},
      {"a fixed column narrowed while scrolled", [](Banded& t) { t.columns[0]->ForceWidth(58); }, true},
      {"scrolled back", [](Banded& t) { static_cast<TC*>(t.view->Controller())->SetLeftPos(0); }, false},
      {"a cell being edited",
       [](Banded& t) {
         t.view->Controller()->SetFocusedItem(t.columns[2]);
         t.view->Controller()->EditingController()->ShowEdit(t.columns[2]);
       },
       false},
      {"the edited column widened", [](Banded& t) { t.columns[2]->ForceWidth(120); }, false},
      {"the edited column widened again", [](Banded& t) { t.columns[2]->ForceWidth(128); }, true},
      {"a column left of the editor narrowed", [](Banded& t) { t.columns[1]->ForceWidth(70); }, true},
      {"the edit ended", [](Banded& t) { t.view->Controller()->EditingController()->HideEdit(true); }, false},
      {"grouped by fuel and expanded",
       [](Banded& t) {
         t.columns[2]->SetGroupIndex(0);
         t.view->DataController()->FullExpand();
       },
       false},
      {"a column widened among the groups", [](Banded& t) { t.columns[1]->ForceWidth(104); }, false},
      {"a column narrowed among the groups", [](Banded& t) { t.columns[3]->ForceWidth(300); }, true},
      {"ungrouped", [](Banded& t) { t.columns[2]->SetGroupIndex(-1); }, false},
      {"sorted by price, descending", [](Banded& t) { t.columns[4]->SetSortOrder(data::soDescending); }, false},
      {"the sorted column narrowed, its mark kept", [](Banded& t) { t.columns[4]->ForceWidth(46); }, false},
      {"a column left of the sort mark widened", [](Banded& t) { t.columns[3]->ForceWidth(280); }, true},
      {"filter buttons on every header",
       [](Banded& t) {
         t.view->OptionsView()->SetShowColumnFilterButtons(grid::TcxGridShowItemFilterButtons::sfbAlways);
       },
       false},
      {"a column narrowed under its filter button", [](Banded& t) { t.columns[1]->ForceWidth(36); }, true},
      {"a fixed column widened beside the filter buttons", [](Banded& t) { t.columns[0]->ForceWidth(72); }, true},
      {"a footer with summaries",
       [](Banded& t) {
         t.view->OptionsView()->SetFooter(true);
         data::TcxDataSummary* summary = t.view->DataController()->Summary();
         summary->FooterSummaryItems()->Add(t.columns[1], data::spFooter, data::skCount);
         summary->FooterSummaryItems()->Add(t.columns[3], data::spFooter, data::skCount);
       },
       false},
      {"a column widened over its summary", [](Banded& t) { t.columns[1]->ForceWidth(96); }, false},
      {"a summed column narrowed, its summary cut", [](Banded& t) { t.columns[1]->ForceWidth(14); }, true},
      {"another summed column narrowed", [](Banded& t) { t.columns[3]->ForceWidth(240); }, true},
      {"a band caption longer than its band",
       [](Banded& t) { t.bands[1]->SetCaption(u"Delivery place, fuel kind and driver"); }, false},
      {"that band's column narrowed, the caption cut short", [](Banded& t) { t.columns[2]->ForceWidth(50); }, true},
      {"that band's column widened, the caption whole again", [](Banded& t) { t.columns[2]->ForceWidth(150); }, true},
      {"scrolled sideways over the bands", [](Banded& t) { static_cast<TC*>(t.view->Controller())->SetLeftPos(120); }, false},
      {"a scrolled band's column widened", [](Banded& t) { t.columns[2]->ForceWidth(300); }, false},
      {"a fixed column narrowed over the scrolled bands", [](Banded& t) { t.columns[0]->ForceWidth(56); }, true},
      {"the Delivery band hidden", [](Banded& t) { t.bands[1]->SetVisible(false); }, false},
      {"a column widened beside the hidden band", [](Banded& t) { t.columns[3]->ForceWidth(260); }, false},
      {"that column narrowed beside the hidden band", [](Banded& t) { t.columns[3]->ForceWidth(220); }, true},
      {"the Delivery band shown again", [](Banded& t) { t.bands[1]->SetVisible(true); }, false},
      {"a column of the band shown again narrowed", [](Banded& t) { t.columns[1]->ForceWidth(80); }, false},
      {"that column widened again", [](Banded& t) { t.columns[1]->ForceWidth(92); }, true},
      {"column auto width", [](Banded& t) { t.view->OptionsView()->SetColumnAutoWidth(true); }, false},
      {"a column widened under auto width", [](Banded& t) { t.columns[1]->ForceWidth(150); }, true},
      {"a column narrowed under auto width", [](Banded& t) { t.columns[4]->ForceWidth(40); }, true},
  };
  start(true);
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    step(c.step);
    if (c.widthsAlone) {
      EXPECT_GT(dataRowsShown(), 5);
      EXPECT_EQ(b.info()->RecordsViewInfo()->KeptRowCount(), dataRowsShown());
      // The bands, headers and footer are laid out again in place.
      EXPECT_TRUE(b.info()->PartsKept());
    }
    expectAsFresh(std::string("kept-rows-") + std::to_string(&c - changes.data()));
  }
}

// A kept cell whose column only grew or shrank keeps the text its editor
// drew and cuts it to the new width again: step by step its end ellipsis
// comes and goes, its wrapped lines are broken again, and a column made as
// narrow as it goes or scrolled partly out of the client still shows what a
// fresh grid shows.
TEST_F(BandedWidths, AColumnOnlyWiderOrNarrowerCutsItsKeptTextsAgain) {
  using TC = gridviews::TcxGridTableController;
  struct Change {
    const char* name;
    Step step;
    bool widthsAlone;  // the data rows are kept
  };
  // Fixed band first: columns 0 (fixed), 1-2 (Delivery), 3-4 (Amount). The
  // scroll bar shown first stays until auto width: the rows shown stay.
  const std::vector<Change> changes = {
      {"a column forced wider than the client, the scroll bar shown",
       [](Banded& t) { t.columns[3]->ForceWidth(360); }, false},
      {"the station column forced wider than its texts", [](Banded& t) { t.columns[1]->ForceWidth(150); }, true},
      {"narrowed, every station cut short", [](Banded& t) { t.columns[1]->ForceWidth(58); }, true},
      {"narrowed by a pixel more", [](Banded& t) { t.columns[1]->ForceWidth(57); }, true},
      {"widened, the stations whole again", [](Banded& t) { t.columns[1]->ForceWidth(140); }, true},
      {"made as narrow as it goes", [](Banded& t) { t.columns[1]->ForceWidth(1); }, true},
      {"widened from there", [](Banded& t) { t.columns[1]->ForceWidth(96); }, true},
      {"the fixed column narrowed, its numbers cut", [](Banded& t) { t.columns[0]->ForceWidth(14); }, true},
      {"the fixed column widened back", [](Banded& t) { t.columns[0]->ForceWidth(60); }, true},
      {"scrolled sideways, the station column partly out",
       [](Banded& t) { static_cast<TC*>(t.view->Controller())->SetLeftPos(60); }, false},
      {"the partly shown column narrowed", [](Banded& t) { t.columns[1]->ForceWidth(80); }, true},
      {"the partly shown column widened", [](Banded& t) { t.columns[1]->ForceWidth(120); }, true},
      {"scrolled back", [](Banded& t) { static_cast<TC*>(t.view->Controller())->SetLeftPos(0); }, false},
      {"rows three lines high, the cells wrapping their texts",
       [](Banded& t) { t.view->OptionsView()->SetDataRowHeight(48); }, false},
      {"a wrapping column narrowed, its lines broken again", [](Banded& t) { t.columns[1]->ForceWidth(50); }, true},
      {"a wrapping column widened, one line again", [](Banded& t) { t.columns[1]->ForceWidth(150); }, true},
      {"a wrapping column made as narrow as it goes", [](Banded& t) { t.columns[1]->ForceWidth(1); }, true},
      {"column auto width", [](Banded& t) { t.view->OptionsView()->SetColumnAutoWidth(true); }, false},
      {"a column narrowed under auto width, its texts cut", [](Banded& t) { t.columns[1]->ForceWidth(40); }, true},
      {"that column widened under auto width", [](Banded& t) { t.columns[1]->ForceWidth(130); }, true},
  };
  start(true);
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    step(c.step);
    if (c.widthsAlone) {
      EXPECT_GT(dataRowsShown(), 3);
      EXPECT_EQ(b.info()->RecordsViewInfo()->KeptRowCount(), dataRowsShown());
    }
    expectAsFresh(std::string("cut-again-") + std::to_string(&c - changes.data()));
  }
}

// Cells on a band's second line stand below those on its first: a width
// forced on either line, or left of both, moves each kept cell to its own
// line's place and keeps the rows, and the picture is a fresh grid's.
TEST_F(BandedWidths, CellsOnTwoLinesOfABandFollowForcedWidths) {
  struct Change {
    const char* name;
    Step step;
    bool widthsAlone;  // the data rows are kept
  };
  // Fixed band first: columns 0 (fixed), 1-2 (Delivery), 3-4 (Amount).
  const std::vector<Change> changes = {
      {"the last column on a second line of its band", [](Banded& t) { t.columns[4]->Position()->SetRowIndex(1); },
       false},
      {"the column above the second line widened", [](Banded& t) { t.columns[3]->ForceWidth(150); }, false},
      {"the column on the second line narrowed", [](Banded& t) { t.columns[4]->ForceWidth(60); }, true},
      {"a column left of both lines narrowed", [](Banded& t) { t.columns[1]->ForceWidth(84); }, false},
      {"a column left of both lines narrowed again", [](Banded& t) { t.columns[1]->ForceWidth(80); }, true},
      {"a column left of both lines widened", [](Banded& t) { t.columns[2]->ForceWidth(104); }, true},
      {"the fixed column widened", [](Banded& t) { t.columns[0]->ForceWidth(76); }, false},
      {"the fixed column narrowed", [](Banded& t) { t.columns[0]->ForceWidth(66); }, true},
      {"the second line's column widened past the first's", [](Banded& t) { t.columns[4]->ForceWidth(170); }, true},
      {"the second line's column back on the first", [](Banded& t) { t.columns[4]->Position()->SetRowIndex(0); },
       false},
      {"a column beside it widened", [](Banded& t) { t.columns[3]->ForceWidth(120); }, false},
      {"the same column narrowed", [](Banded& t) { t.columns[3]->ForceWidth(96); }, true},
  };
  start(true);
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    step(c.step);
    if (c.widthsAlone) {
      EXPECT_GT(dataRowsShown(), 3);
      EXPECT_EQ(b.info()->RecordsViewInfo()->KeptRowCount(), dataRowsShown());
    }
    expectAsFresh(std::string("two-lines-") + std::to_string(&c - changes.data()));
  }
}

}  // namespace
}  // namespace gridviews_test
