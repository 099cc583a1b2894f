// The banded view's layout and painting on a headless grid: band header
// levels and their heights, band widths (empty bands, assigned widths, fixed
// separators), columns placed at their bands' positions, fixed bands staying
// put while the others scroll, multi-line records with the cells area items'
// inner lines, and pictures of nested bands, fixed bands and a multi-line
// record with their texts.
#include <gtest/gtest.h>

#include <algorithm>

#include "lib/gridviews/cxGridBandedTableViewInfo.h"
#include "lib/gridviews/cxGridRows.h"
#include "lib/gridviews/cxGridTableView_controller.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "lib/lookandfeel/cxStyles.h"
#include "platform/gdi/region.h"
#include "platform/gdi/objects.h"
#include "platform/ui/colors.h"
#include "platform/win/paint.h"
#include "tests/gridviews/gridviews_fixture.h"
#include "tests/support/golden.h"

namespace gridviews_test {
namespace {

using gridviews::TcxGridBand;
using gridviews::TcxGridBandedColumn;
using gridviews::TcxGridBandedTableView;
using gridviews::TcxGridBandedTableViewInfo;
using gridviews::TcxGridBandViewInfo;
using FK = gridviews::TcxGridBandFixedKind;
using ui::TRect;

// Right and bottom lie one past the last pixel, so a width is a plain difference without adding
// one, and two rectangles that touch have one coordinate in common.
int rectWidth(const TRect& R) { return R.right - R.left; }
int rectHeight(const TRect& R) { return R.bottom - R.top; }

// The start and stop of the banded unit are nested inside the base fixture's own set-up and
// tear-down: the unit starts once the base is up and stops after the base is torn down, so it
// stays started for as long as the base still works on the grid. The tests build their scene with
// addBand, addColumn and fillBanded, call layout(), and then read the resulting view infos.
class BandedLayout : public GridViewsTest {
 protected:
  void SetUp() override {
    GridViewsTest::SetUp();
    gridviews::cxGridBandedTableViewUnitStart();
    // Native style is switched off and the look is pinned to one kind, so border sizes, colours
    // and the golden pictures do not follow the theme of the machine that runs the tests.
    grid->LookAndFeel()->SetNativeStyle(false);
    grid->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfUltraFlat);
    banded = grid->CreateView<TcxGridBandedTableView>();
    level->SetGridView(banded);
  }
  // A new banded view on the level, for the next case of a table.
  void freshView() {
    // Bands and columns taken from the previous view belong to that view, so a case adds its own
    // after this call. columnCount runs on, which keeps component names distinct between the views
    // of one test.
    banded = grid->CreateView<TcxGridBandedTableView>();
    level->SetGridView(banded);
  }
  void TearDown() override {
    // The base goes down first, while the banded unit is still started; SetUp has these two steps
    // in the mirrored order.
    GridViewsTest::TearDown();
    gridviews::cxGridBandedTableViewUnitStop();
  }

  // Bands get their index from the order of these calls, and that order is also how scrolling
  // siblings follow each other from left to right. A band without a parent is a root at level 0.
  // Options left at their defaults are not set at all.
  TcxGridBand* addBand(const char* ACaption, TcxGridBand* AParent = nullptr, FK AKind = FK::fkNone) {
    TcxGridBand* band = banded->Bands()->Add();
    band->SetCaption(rtl::S(ACaption));
    // The parent is named by its index in the same collection, not by pointer, so it must have
    // been added to the current view before its children.
    if (AParent) band->Position()->SetBandIndex(AParent->Index());
    if (AKind != FK::fkNone) band->SetFixedKind(AKind);
    return band;
  }
  // The caption is what the tests look for, while the component name comes from the counter. The
  // order of these calls fixes the item index, which fillBanded uses to hand out values. ARow
  // counts the rows inside the band, so two columns with row 0 in one band stand side by side and
  // one with row 1 stands below them.
  TcxGridBandedColumn* addColumn(const char* AName, TcxGridBand* ABand, int AWidth, int ARow = 0) {
    TcxGridBandedColumn* column = banded->CreateColumn();
    // Captions repeat, as in the case with 48 scrolling columns all captioned "s", so they cannot
    // serve as names. The counter is raised before it is read, which makes the first name
    // "column1".
    column->SetName(rtl::S("column" + std::to_string(++columnCount)));
    column->SetCaption(rtl::S(AName));
    // A text editor shows the string it is given, so a cell's Text() can be compared with the
    // filled value directly: "5.90" is expected back as "5.90" and not as a number in some
    // regional format.
    column->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
      return rtl::Create<editors::TcxTextEditProperties>(AOwner);
    });
    column->SetWidth(AWidth);
    // The band comes before the row because a row index has a meaning only within the band that
    // holds the column.
    column->Position()->SetBandIndex(ABand->Index());
    column->Position()->SetRowIndex(ARow);
    return column;
  }
  // Value i of a record goes to the item with index i, that is, to the i-th column created,
  // wherever that column stands on screen. In the picture of nested bands "North" comes first
  // because the Name column was created first, although its band is the second root. A second call
  // sets the record count anew and writes over the earlier values.
  void fillBanded(const std::vector<std::vector<const char*>>& ARows) {
    auto* dc = banded->DataController();
    dc->SetRecordCount(static_cast<int>(ARows.size()));
    for (size_t r = 0; r < ARows.size(); ++r)
      for (size_t i = 0; i < ARows[r].size(); ++i)
        dc->SetValue(static_cast<int>(r), static_cast<int>(i), rtl::Variant(rtl::S(ARows[r][i])));
  }
  // A layout can replace the band, header and row infos, so the helpers below look them up at each
  // call. Take a pointer from them after layout() and do not carry it over the next one; a
  // rectangle copied by value may be kept.
  TcxGridBandedTableViewInfo* info() { return static_cast<TcxGridBandedTableViewInfo*>(banded->ViewInfo()); }
  gridviews::TcxGridBandsViewInfo* bands() { return info()->BandsViewInfo(); }
  TcxGridBandViewInfo* bandInfo(TcxGridBand* ABand) { return bands()->ItemOf(ABand); }
  // Headers are listed by visible index, so the column has to be a visible one of the current
  // view.
  gridviews::TcxGridColumnHeaderViewInfo* header(TcxGridBandedColumn* AColumn) {
    return info()->HeaderViewInfo()->Items(AColumn->VisibleIndex());
  }
  // The index counts displayed rows, group rows included, and a row that is not a data row gives
  // null. With one expanded group, index 0 is the group row and the two records are at 1 and 2.
  gridviews::TcxGridDataRowViewInfo* dataRow(int AIndex) {
    return dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(info()->RecordsViewInfo()->Items(AIndex));
  }
  // Gives the cell's full place, also where a fixed band covers it; the part that shows is the
  // cell info's GetBounds(). A row that holds no data, or a column without a cell in that row,
  // gives an empty rectangle, so a wrong scene ends in a failed comparison and not in a null
  // access.
  TRect cellOf(int ARow, TcxGridBandedColumn* AColumn) {
    gridviews::TcxGridDataRowViewInfo* row = dataRow(ARow);
    gridviews::TcxGridDataCellViewInfo* cell = row ? row->FindCellViewInfo(AColumn) : nullptr;
    return cell ? cell->Bounds : TRect{};
  }
  gridviews::TcxGridTableController* controller() {
    return static_cast<gridviews::TcxGridTableController*>(banded->Controller());
  }
  // The explicit recalculation places everything from the current options, whatever layouts the
  // changes set off by themselves. A test about what a change leaves behind must not call this
  // before its checks: the scrolling comparison calls only Process(), and the forced-width tests
  // read the widths straight after ForceWidth.
  void layout() {
    Process();
    info()->Recalculate();
  }
  // Neighbouring headers share a border this wide. The next one therefore starts at the previous
  // one's end minus the overlap, and a stack of two headers is their summed heights minus one
  // overlap.
  int overlap() { return info()->BorderOverlapSize(); }
  // Hands out the field as it is at the time of the call, so after freshView() the base fixture
  // works with the new view.
  grid::TcxCustomGridView* shownView() override { return banded; }

  // The main window's bands and columns.
  struct MainColumn {
    // Index into the captions of mainWindowScene and so into mainBands. Entries are grouped by
    // ascending band, which lets a test walk the table with one running left edge.
    int band;
    const char* caption;
    int width;
  };
  static constexpr MainColumn kMainColumns[] = {
      {0, "Empresa", 80},        {0, "Etapa", 100},           {1, "Quelora Id", 90},     {1, "Data Inicio", 160},
      {1, "Data Fim", 160},      {2, "Ano", 60},              {2, "Número", 80},         {3, "KM", 70},
      {3, "Quantidade (Lt)", 110}, {3, "Placa", 110},         {4, "Data Integração", 160}, {4, "Log Integração", 500}};
  // The columns add up to 180, 410, 140, 290 and 660 pixels for the five bands, 1680 together, so
  // they fit a grid 1700 wide without scrolling. The scene appends to mainBands and mainColumns,
  // whose positions must match the table, so it is built once per test.
  void mainWindowScene() {
    grid->SetBounds(0, 0, 1700, 300);
    const char* captions[] = {"Status Integração", "Integração", "Requisição", "Abastecimento", ""};
    for (const char* caption : captions) mainBands.push_back(addBand(caption));
    mainBands[1]->Options()->SetHoldOwnColumnsOnly(true);
    for (const MainColumn& c : kMainColumns) mainColumns.push_back(addColumn(c.caption, mainBands[static_cast<size_t>(c.band)], c.width));
    banded->OptionsView()->SetBandHeaderLineCount(2);
    banded->OptionsView()->SetGroupByBox(false);
    // Twelve values in the order of kMainColumns, since the columns were created in that order.
    fillBanded({{"1", "Pendente", "77", "01/02", "02/02", "2024", "15", "120", "40", "ABC1234", "03/02", "ok"}});
    layout();
  }

  // The view of the running case. freshView() replaces it, and the helpers read it when they are
  // called.
  TcxGridBandedTableView* banded = nullptr;
  // Source of the component names; it only grows during a test.
  int columnCount = 0;
  // Filled by mainWindowScene alone and indexed by MainColumn::band; empty in tests that build
  // their own bands.
  std::vector<TcxGridBand*> mainBands;
  std::vector<TcxGridBandedColumn*> mainColumns;
};

TEST_F(BandedLayout, MainWindowBandsStandOnOneLevelAndEachColumnAtItsBandsPlace) {
  mainWindowScene();
  ASSERT_EQ(bands()->Count(), 5);
  // One band level, twice a one-line band header; one column header line.
  ASSERT_EQ(bands()->LevelCount(), 1);
  // The height of a one-line header depends on the font, so it is measured from the first band and
  // the expectations are built as multiples of it.
  const int base = bandInfo(mainBands[0])->HeaderViewInfo()->TextCellHeight();
  EXPECT_EQ(bands()->BandHeaderRowHeights(0), 2 * base);
  EXPECT_EQ(bands()->BandHeadersAreaHeight(), 2 * base);
  const int line = info()->HeaderViewInfo()->ItemHeight();
  EXPECT_EQ(bands()->ColumnHeadersAreaHeight(), line);
  // The band headers and the column headers overlap by one border, so the whole header is lower
  // than its two parts added up.
  EXPECT_EQ(info()->HeaderViewInfo()->Height(), 2 * base + line - overlap());
  for (TcxGridBand* band : mainBands) EXPECT_EQ(rectHeight(bandInfo(band)->HeaderViewInfo()->Bounds), 2 * base);
  // Cells and headers follow each other at the columns' widths, band after
  // band; the columns fill their bands exactly.
  const int clientLeft = info()->ClientBounds().left;
  // Running left edge of the next column. It starts at the client's left and grows by each width:
  // Empresa at +0, Etapa at +80, and Quelora Id, the first column of the second band, at +180.
  int left = clientLeft;
  for (size_t i = 0; i < mainColumns.size(); ++i) {
    SCOPED_TRACE(kMainColumns[i].caption);
    TcxGridBandedColumn* column = mainColumns[i];
    const TRect cell = cellOf(0, column);
    EXPECT_EQ(cell.left, left);
    EXPECT_EQ(rectWidth(cell), kMainColumns[i].width);
    // DataOffset, not Bounds.left, is what lines up with the cells: the first header of a later
    // band takes in the border shared with the band before it and so begins one overlap earlier
    // than its cells.
    EXPECT_EQ(header(column)->DataOffset(), left);
    EXPECT_EQ(header(column)->Bounds.top, bandInfo(mainBands[static_cast<size_t>(kMainColumns[i].band)])->HeaderBounds().bottom - overlap());
    EXPECT_EQ(header(column)->Text(), rtl::S(kMainColumns[i].caption));
    left += kMainColumns[i].width;
  }
  for (TcxGridBand* band : mainBands) {
    TcxGridBandViewInfo* b = bandInfo(band);
    ASSERT_GT(b->ColumnViewInfoCount(), 0);
    // The first and last column headers touch the band's own edges, so no gap is left inside the
    // band and no column sticks out of it.
    EXPECT_EQ(b->ColumnViewInfos(0)->Bounds.left, b->Bounds.left);
    EXPECT_EQ(b->ColumnViewInfos(b->ColumnViewInfoCount() - 1)->Bounds.right, b->Bounds.right);
  }
  EXPECT_EQ(bandInfo(mainBands[0])->HeaderViewInfo()->Text(), u"Status Integração");
  // One line: the row is one cell high.
  EXPECT_EQ(info()->RecordsViewInfo()->DataRowHeight(), info()->RecordsViewInfo()->RowHeight());
}

// Checks both sources of a level's height. S has no children, so its single header must reach down
// over both levels and end level with C1's.
TEST_F(BandedLayout, BandHeaderLevelsTakeTheirHeightsFromTheLineCountOrTheAssignedHeight) {
  // Root P over children C1 and C2, and S at level 0 next to them.
  TcxGridBand* p = addBand("P");
  TcxGridBand* c1 = addBand("C1", p);
  TcxGridBand* c2 = addBand("C2", p);
  TcxGridBand* s = addBand("S");
  addColumn("a", c1, 60);
  addColumn("b", c2, 60);
  addColumn("c", s, 60);
  struct Case {
    int lineCount;
    int assignedHeight;
  };
  // An assigned height of 0 means none is set, and the line count decides. In the last two cases
  // 30 is set and wins over the line count, be it 1 or 3.
  const Case cases[] = {{1, 0}, {2, 0}, {3, 0}, {1, 30}, {3, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "lines " << c.lineCount << " height " << c.assignedHeight);
    banded->OptionsView()->SetBandHeaderLineCount(c.lineCount);
    banded->OptionsView()->SetBandHeaderHeight(c.assignedHeight);
    layout();
    const int base = bandInfo(p)->HeaderViewInfo()->TextCellHeight();
    // For {2, 0} a level is two measured line heights; for {3, 30} it is 30 pixels and the three
    // lines play no part.
    const int level = c.assignedHeight != 0 ? c.assignedHeight : c.lineCount * base;
    ASSERT_EQ(bands()->LevelCount(), 2);
    EXPECT_EQ(bands()->BandHeaderRowHeights(0), level);
    EXPECT_EQ(bands()->BandHeaderRowHeights(1), level);
    const TRect ph = bandInfo(p)->HeaderViewInfo()->Bounds;
    const TRect c1h = bandInfo(c1)->HeaderViewInfo()->Bounds;
    const TRect sh = bandInfo(s)->HeaderViewInfo()->Bounds;
    EXPECT_EQ(rectHeight(ph), level);
    EXPECT_EQ(c1h.top, ph.bottom - overlap());
    EXPECT_EQ(rectHeight(c1h), level);
    // Two levels stacked under P share one border, and S has to match that stack. With a level of
    // 30 and an overlap of 1 pixel, S is 59 high and not 60.
    EXPECT_EQ(rectHeight(sh), 2 * level - overlap());
    EXPECT_EQ(sh.bottom, c1h.bottom);
    // Texts wrap only in headers of an assigned height.
    EXPECT_EQ(bandInfo(p)->HeaderViewInfo()->MultiLine, c.assignedHeight != 0);
    // The children share the parent's width and lie under it side by side.
    EXPECT_EQ(bandInfo(c1)->Bounds.left, bandInfo(p)->Bounds.left);
    // C2 starts inside C1's right border, so the two children together cover the parent from its
    // left edge to its right one.
    EXPECT_EQ(bandInfo(c2)->Bounds.left, bandInfo(c1)->Bounds.right - overlap());
    EXPECT_EQ(bandInfo(c2)->Bounds.right, bandInfo(p)->Bounds.right);
  }
}

// A band's width is its assigned width if it has one, else the sum of its columns, else a fixed
// width for empty bands. A fixed band then adds its separator: an empty left-fixed band with a
// separator of 2 gives 50 + 2 = 52, and an assigned 70 on a right-fixed band gives 72. A scrolling
// band adds no separator even when the width is set.
TEST_F(BandedLayout, BandWidthsComeFromColumnsAssignedWidthsOrTheEmptyWidthPlusSeparators) {
  struct Case {
    const char* name;
    FK kind;
    // 0 leaves the band without a width of its own, so its columns or the empty width decide.
    int assigned;
    int separator;
    bool withColumns;
    // Expected width before the shared border, which depends on the look and is added at run time.
    int width;
    // The first column of a band after another takes the shared border.
    bool plusOverlap;
  };
  const Case cases[] = {
      {"empty scrolling band", FK::fkNone, 0, 2, false, 50, false},
      {"empty left-fixed band with its separator", FK::fkLeft, 0, 2, false, 52, false},
      {"empty right-fixed band with a wide separator", FK::fkRight, 0, 5, false, 55, false},
      {"empty fixed band without separator", FK::fkLeft, 0, 0, false, 50, false},
      {"assigned width", FK::fkNone, 70, 2, true, 70, false},
      {"assigned width and separator", FK::fkRight, 70, 2, true, 72, false},
      {"columns", FK::fkNone, 0, 2, true, 120, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshView();
    // The band under test follows this one when it scrolls, which is the arrangement that gives
    // its first column the shared border. An assigned width already counts as the total, so
    // nothing is added there.
    TcxGridBand* first = addBand("first");
    addColumn("x", first, 80);
    TcxGridBand* band = addBand("band", nullptr, c.kind);
    band->SetWidth(c.assigned);
    if (c.withColumns) {
      addColumn("a", band, 50);
      addColumn("b", band, 70);
    }
    banded->OptionsView()->SetFixedBandSeparatorWidth(c.separator);
    layout();
    const int expected = c.width + (c.plusOverlap ? overlap() : 0);
    EXPECT_EQ(bandInfo(band)->Width(), expected);
    EXPECT_EQ(rectWidth(bandInfo(band)->Bounds), expected);
    if (c.withColumns) {
      // The columns fill the band's content exactly.
      TcxGridBandViewInfo* b = bandInfo(band);
      // The content area leaves out the separator. On the right-fixed case the band is 72 wide,
      // and its two columns must end where the content ends.
      EXPECT_EQ(b->ColumnViewInfos(1)->Bounds.right, b->ContentAreaBounds().right);
    }
  }
}

// A force-sized column keeps the width it is given, and so do the columns
// left of it in its row; the columns right of it give way. Forcing the last
// column of a row fixes only that column. With auto width on, the widths the
// forcing gave are made the columns' own and stay through later layouts.
TEST_F(BandedLayout, AForceSizedColumnAndThoseLeftOfItKeepTheirWidths) {
  // Index of the column whose width is forced.
  struct Case {
    int forced;
    int width;
    std::vector<bool> kept;  // per column: its width is unchanged by the forcing
  };
  // Forcing the middle column keeps the one left of it and lets the right one pay. Forcing the
  // first leaves nothing to its left, so both others change. The last column has no one to its
  // right to give way, so the two before it must change.
  const Case cases[] = {
      {1, 150, {true, false, false}},
      {0, 60, {false, false, false}},
      {2, 150, {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.forced);
    freshView();
    grid->SetBounds(0, 0, 800, 300);
    // Auto width fits the bands to the client area, so the band may not stay at its assigned 300
    // pixels. The test therefore measures the widths before forcing and compares with those, not
    // with 100 each.
    banded->OptionsView()->SetColumnAutoWidth(true);
    TcxGridBand* band = addBand("band");
    band->SetWidth(300);
    std::vector<TcxGridBandedColumn*> columns;
    for (const char* name : {"a", "b", "c"}) columns.push_back(addColumn(name, band, 100));
    addColumn("other", addBand("other"), 100);
    layout();
    // Reads the widths the columns are laid out with, not the ones assigned to them. The header
    // infos are looked up at each call, so the lambda works before and after a layout.
    auto widths = [&] {
      std::vector<int> out;
      for (TcxGridBandedColumn* column : columns) out.push_back(header(column)->RealWidth());
      return out;
    };
    const std::vector<int> before = widths();
    const int total = before[0] + before[1] + before[2];
    columns[static_cast<size_t>(c.forced)]->ForceWidth(c.width);
    // The mark that a width is being forced steers the distribution only during the call. If it
    // stayed set, later layouts would go on favouring this column.
    EXPECT_EQ(banded->ForcingWidthItem(), nullptr) << "marked only while the width is set";
    const std::vector<int> after = widths();
    EXPECT_EQ(after[static_cast<size_t>(c.forced)], c.width);
    for (size_t i = 0; i < columns.size(); ++i) {
      if (static_cast<int>(i) == c.forced) continue;
      if (c.kept[i]) {
        EXPECT_EQ(after[i], before[i]) << "column " << i;
      } else {
        EXPECT_NE(after[i], before[i]) << "column " << i;
      }
    }
    // Whatever the forced column gains or loses is taken from or given to the others, so the row's
    // sum stays the same.
    EXPECT_EQ(after[0] + after[1] + after[2], total) << "the row fills its band";
    // Another layout must find nothing to redistribute, which holds only if the widths it gave
    // were stored in the columns.
    layout();
    EXPECT_EQ(widths(), after) << "made the columns' own";
  }
}

// Without auto width, in bands of no set width, a forced column width (a
// header drag) lays the view out once, not once for the width and again for
// the closing change; the other columns keep theirs and every row's cells
// follow the headers at once.
TEST_F(BandedLayout, AForcedColumnInBandsOfNoSetWidthIsLaidOutOnce) {
  struct Case {
    int forced;
    int width;
  };
  // The first column of a band, the last one of the same band, and the only column of another
  // band; each time a width different from the original 100.
  const Case cases[] = {{0, 140}, {1, 40}, {2, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.forced);
    freshView();
    grid->SetBounds(0, 0, 800, 300);
    TcxGridBand* first = addBand("first");
    std::vector<TcxGridBandedColumn*> columns;
    for (const char* name : {"a", "b"}) columns.push_back(addColumn(name, first, 100));
    columns.push_back(addColumn("c", addBand("second"), 100));
    fillBanded({{"1", "x", "p"}, {"2", "y", "q"}});
    layout();
    int layouts = 0;
    // Connected after the scene is laid out, so only the forced change is counted, and
    // disconnected right after it because the closure holds a reference to the local counter.
    grid->SetOnLayoutChanged(grid::TcxGridLayoutChangedEvent::fromClosure(
        this, [&](grid::TcxCustomGrid*, grid::TcxCustomGridView*) { ++layouts; }));
    columns[static_cast<size_t>(c.forced)]->ForceWidth(c.width);
    grid->SetOnLayoutChanged({});
    EXPECT_EQ(layouts, 1);
    EXPECT_EQ(banded->ForcingWidthItem(), nullptr);
    // No distribution takes place here, so only the forced column differs. For {1, 40} the widths
    // become 100, 40 and 100; column c moves left by 60 pixels and keeps its width.
    for (size_t i = 0; i < columns.size(); ++i) {
      const int expected = static_cast<int>(i) == c.forced ? c.width : 100;
      EXPECT_EQ(header(columns[i])->RealWidth(), expected) << "column " << i;
      // Both rows are read without another layout() call, which shows that the single layout
      // already moved the cells along with their headers.
      for (int r = 0; r < 2; ++r) {
        const TRect cell = cellOf(r, columns[i]);
        EXPECT_EQ(cell.left, header(columns[i])->DataOffset()) << "column " << i << " row " << r;
        EXPECT_EQ(rectWidth(cell), expected) << "column " << i << " row " << r;
      }
    }
  }
}

// A force-sized band keeps its width and so do its siblings left of it, unless
// it is the last sibling; the widths the forcing gave stay through later
// layouts, as the siblings under a parent of assigned width take them.
TEST_F(BandedLayout, AForceSizedBandAndItsLeftSiblingsKeepTheirWidths) {
  // The same three situations as for columns, played by sibling bands under one parent: middle,
  // first and last.
  struct Case {
    int forced;
    int width;
    std::vector<bool> kept;
  };
  const Case cases[] = {
      {1, 150, {true, false, false}},
      {0, 60, {false, false, false}},
      {2, 150, {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.forced);
    freshView();
    grid->SetBounds(0, 0, 800, 300);
    TcxGridBand* parent = addBand("parent");
    // The assigned width gives the siblings a fixed total to share; without it nothing would force
    // the others to give way.
    parent->SetWidth(300);
    std::vector<TcxGridBand*> children;
    for (const char* name : {"x", "y", "z"}) {
      children.push_back(addBand(name, parent));
      addColumn(name, children.back(), 100);
    }
    layout();
    auto widths = [&] {
      std::vector<int> out;
      for (TcxGridBand* child : children) out.push_back(rectWidth(bandInfo(child)->Bounds));
      return out;
    };
    const std::vector<int> before = widths();
    // Siblings overlap by a border, so their widths do not simply add up to the parent's. The
    // parent is measured and compared by itself.
    const int parentWidth = rectWidth(bandInfo(parent)->Bounds);
    children[static_cast<size_t>(c.forced)]->ForceWidth(c.width);
    EXPECT_EQ(banded->ForcingWidthBand(), nullptr);
    const std::vector<int> after = widths();
    EXPECT_EQ(after[static_cast<size_t>(c.forced)], c.width);
    for (size_t i = 0; i < children.size(); ++i) {
      if (static_cast<int>(i) == c.forced) continue;
      if (c.kept[i]) {
        EXPECT_EQ(after[i], before[i]) << "band " << i;
      } else {
        EXPECT_NE(after[i], before[i]) << "band " << i;
      }
    }
    EXPECT_EQ(rectWidth(bandInfo(parent)->Bounds), parentWidth);
    layout();
    EXPECT_EQ(widths(), after) << "made the bands' own";
  }
}

// The same scene is laid out at scroll positions 0 and 100. Fixed bands and their cells must keep
// their rectangles, while scrolling bands and their cells move left by exactly 100.
TEST_F(BandedLayout, FixedBandsStayPutWhileTheOthersScroll) {
  struct Case {
    const char* name;
    bool left;
    bool right;
  };
  const Case cases[] = {{"left and right fixed", true, true}, {"left fixed", true, false}, {"right fixed", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshView();
    // The columns take 600 pixels with both fixed bands and 520 with one, so in a grid of 400 the
    // range is at least 120 and the scroll by 100 is possible in all three cases.
    grid->SetBounds(0, 0, 400, 200);
    TcxGridBand* l = c.left ? addBand("L", nullptr, FK::fkLeft) : nullptr;
    TcxGridBand* a = addBand("A");
    TcxGridBand* b = addBand("B");
    TcxGridBand* r = c.right ? addBand("R", nullptr, FK::fkRight) : nullptr;
    TcxGridBandedColumn* lc = l ? addColumn("l", l, 80) : nullptr;
    TcxGridBandedColumn* ac = addColumn("a", a, 220);
    TcxGridBandedColumn* bc = addColumn("b", b, 220);
    TcxGridBandedColumn* rc = r ? addColumn("r", r, 80) : nullptr;
    // One value per column, since the number of columns changes with the case.
    std::vector<const char*> values(static_cast<size_t>(banded->ItemCount()), "7");
    fillBanded({values});
    controller()->SetLeftPos(0);
    layout();
    // The rectangles at position 0 are copied by value, because the infos behind them can be
    // replaced when the view is laid out again.
    const TRect client = info()->ClientBounds();
    const TRect la = l ? bandInfo(l)->Bounds : TRect{};
    const TRect ra = r ? bandInfo(r)->Bounds : TRect{};
    const TRect aa = bandInfo(a)->Bounds;
    const TRect ba = bandInfo(b)->Bounds;
    const TRect lcell = lc ? cellOf(0, lc) : TRect{};
    const TRect acell = cellOf(0, ac);
    if (r) {
      EXPECT_EQ(ra.right, client.right);
    }
    controller()->SetLeftPos(100);
    // Stops the test if the position was cut down to a smaller range; the differences of 100 below
    // would otherwise fail for a misleading reason.
    ASSERT_EQ(controller()->LeftPos(), 100);
    layout();
    if (l) {
      EXPECT_EQ(bandInfo(l)->Bounds, la);
      EXPECT_EQ(cellOf(0, lc), lcell);
    }
    if (r) {
      EXPECT_EQ(bandInfo(r)->Bounds, ra);
      EXPECT_EQ(bandInfo(r)->Bounds.right, client.right);
      EXPECT_EQ(cellOf(0, rc).right, client.right);
    }
    EXPECT_EQ(bandInfo(a)->Bounds.left, aa.left - 100);
    EXPECT_EQ(bandInfo(b)->Bounds.left, ba.left - 100);
    EXPECT_EQ(cellOf(0, ac).left, acell.left - 100);
    // The band begins with the border it shares with its neighbour, and the cells of its first
    // column start behind that border.
    EXPECT_EQ(cellOf(0, bc).left, bandInfo(b)->Bounds.left + overlap());
    // A scrolling column shows only between the fixed strips.
    const TRect scrollable = info()->GetScrollableBandsAreaBounds();
    if (l) {
      EXPECT_EQ(scrollable.left, bandInfo(l)->Bounds.right);
    }
    if (r) {
      EXPECT_EQ(scrollable.right, bandInfo(r)->Bounds.left);
    }
  }
}

// Compares two routes to the same state. Scrolling shifts the rectangles already there;
// Recalculate() computes them from nothing. One rectangle of each kind is compared, because a kind
// left out of the shift would stay at its old place.
TEST_F(BandedLayout, ScrollingMovesBandsHeadersCellsAndLinesAsARecalculationPlacesThem) {
  // Without fixed bands the view moves what it has instead of laying out anew.
  grid->SetBounds(0, 0, 300, 200);
  // Row 0 makes A 300 pixels wide and B adds 160, so a grid of 300 can scroll by the 120 used
  // below.
  TcxGridBand* a = addBand("A");
  TcxGridBand* b = addBand("B");
  TcxGridBandedColumn* a1 = addColumn("a1", a, 150, 0);
  TcxGridBandedColumn* a2 = addColumn("a2", a, 150, 0);
  TcxGridBandedColumn* a3 = addColumn("a3", a, 200, 1);
  TcxGridBandedColumn* b1 = addColumn("b1", b, 160, 0);
  // Two lines give the record an inner structure, so the cells area has lines of its own that must
  // move too.
  a1->Position()->SetLineCount(2);
  fillBanded({{"1", "2", "3", "4"}, {"5", "6", "7", "8"}});
  layout();
  // If the view could not move its infos, it would lay out anew and the comparison would say
  // nothing about the shift.
  ASSERT_TRUE(banded->CanOffsetHorz());
  controller()->SetLeftPos(120);
  // Only Process() and not layout(), as the recalculation in layout() would overwrite the shifted
  // rectangles before they are read.
  Process();
  ASSERT_EQ(controller()->LeftPos(), 120);
  struct Shot {
    TRect a, b, aHeader, a3Header, a2Cell, b1Cell, line;
  };
  // Every info is looked up again on each call, so the second shot reads what the recalculation
  // made and not the infos of the first.
  auto take = [&] {
    auto* area = dynamic_cast<gridviews::TcxGridBandedDataRowCellsAreaViewInfo*>(dataRow(0)->CellsAreaViewInfo());
    const TRect line = area && area->Count() != 0 && area->Items(0)->LineCount() != 0 ? area->Items(0)->LineBounds(0) : TRect{};
    return Shot{bandInfo(a)->Bounds, bandInfo(b)->Bounds, bandInfo(a)->HeaderViewInfo()->Bounds, header(a3)->Bounds,
                cellOf(0, a2), cellOf(0, b1), line};
  };
  const Shot moved = take();
  info()->Recalculate();
  const Shot placed = take();
  EXPECT_EQ(moved.a, placed.a);
  EXPECT_EQ(moved.b, placed.b);
  EXPECT_EQ(moved.aHeader, placed.aHeader);
  EXPECT_EQ(moved.a3Header, placed.a3Header);
  EXPECT_EQ(moved.a2Cell, placed.a2Cell);
  EXPECT_EQ(moved.b1Cell, placed.b1Cell);
  EXPECT_EQ(moved.line, placed.line);
  // Anchors the comparison to an absolute place: two equal results could still both be at the
  // wrong scroll position.
  EXPECT_EQ(placed.a.left, info()->ClientBounds().left - 120);
}

// A row of a band is as many lines high as its tallest column, and the rows add up. Here row 0
// takes max(3, 1) = 3 lines and row 1 takes 1, which makes 4 for the record and 4 for the column
// headers.
TEST_F(BandedLayout, ALineCountThreeColumnMakesAFourLineRecord) {
  // Row 0: a (three lines) and b; row 1: c.
  TcxGridBand* band = addBand("Band");
  TcxGridBandedColumn* a = addColumn("a", band, 80, 0);
  TcxGridBandedColumn* b = addColumn("b", band, 80, 0);
  TcxGridBandedColumn* c = addColumn("c", band, 80, 1);
  a->Position()->SetLineCount(3);
  fillBanded({{"a1", "b1", "c1"}, {"a2", "b2", "c2"}});
  layout();
  gridviews::TcxGridBandedRowsViewInfo* rows = info()->RecordsViewInfo();
  const int rowHeight = rows->RowHeight();
  const int line = info()->HeaderViewInfo()->ItemHeight();
  EXPECT_EQ(bands()->LineCount(), 4);
  EXPECT_EQ(rows->DataRowHeight(), 4 * rowHeight);
  EXPECT_EQ(bands()->ColumnHeadersAreaHeight(), 4 * line);
  struct Case {
    TcxGridBandedColumn* column;
    int lineOffset;
    int lines;
  };
  // b keeps its own single line although its row is three lines high; a cell is not stretched to
  // the height of its row.
  const Case cases[] = {{a, 0, 3}, {b, 0, 1}, {c, 3, 1}};
  const TRect record = dataRow(0)->CellsAreaBounds();
  // The column headers follow the same grid of lines as the cells, but from the top of the band's
  // rows area and with the header's line height instead of the record's.
  const TRect rowsTop = bandInfo(band)->RowsViewInfo()->Bounds;
  for (const Case& k : cases) {
    SCOPED_TRACE(rtl::StringToUtf8(k.column->Caption()));
    const TRect cell = cellOf(0, k.column);
    EXPECT_EQ(cell.top, record.top + k.lineOffset * rowHeight);
    EXPECT_EQ(rectHeight(cell), k.lines * rowHeight);
    // For c the header runs from 3 to 4 header lines below that top, and its cell from 3 to 4
    // record lines below the record's top.
    EXPECT_EQ(header(k.column)->GetRealBounds().top, rowsTop.top + k.lineOffset * line);
    EXPECT_EQ(header(k.column)->GetRealBounds().bottom, rowsTop.top + (k.lineOffset + k.lines) * line);
  }
  // The second record starts four lines lower.
  EXPECT_EQ(cellOf(1, a).top, cellOf(0, a).top + dataRow(0)->GetHeight());
  // The cells area shows and draws a line left of b and above c.
  ASSERT_TRUE(rows->RowCellsAreaVisible());
  auto* area = dynamic_cast<gridviews::TcxGridBandedDataRowCellsAreaViewInfo*>(dataRow(0)->CellsAreaViewInfo());
  ASSERT_NE(area, nullptr);
  // The cells area holds one item per band, and there is one band.
  ASSERT_EQ(area->Count(), 1);
  gridviews::TcxGridBandedDataRowCellsAreaItemViewInfo* item = area->Items(0);
  const int w = info()->GridLineWidth();
  const TRect bCell = cellOf(0, b);
  const TRect cCell = cellOf(0, c);
  ASSERT_EQ(item->LineCount(), 2);
  // The lines lie outside the cells they belong to, in the grid line's width before the cell's
  // left or top edge. The first is only as high as b, one line, and not as high as the row; the
  // second is as wide as c.
  EXPECT_EQ(item->LineBounds(0), (TRect{bCell.left - w, bCell.top, bCell.left, bCell.bottom}));
  EXPECT_EQ(item->LineBounds(1), (TRect{cCell.left, cCell.top - w, cCell.right, cCell.top}));
  // Without grid lines the item has no borders and so no lines.
  banded->OptionsView()->SetGridLines(gridviews::TcxGridLines::glNone);
  layout();
  // Fetched again, since the layout after the option change may have replaced the row's infos.
  area = dynamic_cast<gridviews::TcxGridBandedDataRowCellsAreaViewInfo*>(dataRow(0)->CellsAreaViewInfo());
  EXPECT_EQ(area->Items(0)->LineCount(), 0);
}

// The separator stands on the side of a fixed band that faces the scrolling ones: right of a
// left-fixed band, left of a right-fixed one.
TEST_F(BandedLayout, FixedBandSeparatorsLieInTheCellsAreaItemsOnTheFixedSide) {
  grid->SetBounds(0, 0, 500, 200);
  TcxGridBand* l = addBand("L", nullptr, FK::fkLeft);
  TcxGridBand* m = addBand("M");
  TcxGridBand* r = addBand("R", nullptr, FK::fkRight);
  addColumn("l", l, 80);
  addColumn("m", m, 120);
  addColumn("r", r, 80);
  fillBanded({{"1", "2", "3"}});
  // A colour that stands out from the rest of the grid, so a pixel tells whether the separator was
  // painted there.
  banded->OptionsView()->SetFixedBandSeparatorColor(ui::clRed);
  struct Case {
    int width;
  };
  // Both visible widths come before 0, which also shows that a separator goes away when its width
  // is taken back on the same view.
  for (const Case& c : {Case{2}, Case{4}, Case{0}}) {
    SCOPED_TRACE(c.width);
    banded->OptionsView()->SetFixedBandSeparatorWidth(c.width);
    layout();
    auto* area = dynamic_cast<gridviews::TcxGridBandedDataRowCellsAreaViewInfo*>(dataRow(0)->CellsAreaViewInfo());
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(area->Count(), 3);
    using SL = gridviews::TcxGridFixedBandsSeparatorLocation;
    EXPECT_EQ(area->Items(0)->SeparatorLocation(), SL::slRight);
    EXPECT_EQ(area->Items(1)->SeparatorLocation(), SL::slNone);
    EXPECT_EQ(area->Items(2)->SeparatorLocation(), SL::slLeft);
    const TRect left = area->Items(0)->GetFixedBandsSeparatorBounds();
    const TRect right = area->Items(2)->GetFixedBandsSeparatorBounds();
    EXPECT_EQ(rectWidth(left), c.width);
    EXPECT_EQ(rectWidth(right), c.width);
    if (c.width != 0) {
      EXPECT_EQ(left.right, bandInfo(l)->Bounds.right);
      // The left separator ends exactly at its band's edge, but the right one begins behind the
      // border that its band shares with the band before it.
      EXPECT_EQ(right.left, bandInfo(r)->Bounds.left + overlap());
    }
    // Without a separator the row's own cell borders stay.
    EXPECT_EQ(area->Items(0)->Borders().contains(core::bRight), c.width == 0);
    if (c.width >= 2) {
      const int y = (left.top + left.bottom) / 2;
      // The first pixel of the left separator and the last one of the right separator must be
      // painted, and the pixel just before the left one must not, which pins the painted edge to
      // the computed one.
      EXPECT_EQ(sitePixel(left.left, y), rgbOf(ui::clRed));
      EXPECT_EQ(sitePixel(right.right - 1, y), rgbOf(ui::clRed));
      EXPECT_NE(sitePixel(left.left - 1, y), rgbOf(ui::clRed));
    }
  }
}

TEST_F(BandedLayout, TheIndicatorSplitsItsHeaderCellOnlyWhileAlwaysShown) {
  TcxGridBand* band = addBand("Band");
  addColumn("a", band, 80);
  fillBanded({{"1"}});
  struct Case {
    bool indicator;
    bool bandsQuickCustomization;
    bool columnsQuickCustomization;
    int headerCells;
  };
  // Quick customization of either kind brings the indicator even where its own option is off, as
  // in the second case, and splits its header cell into a band part and a column part. The plain
  // indicator keeps one cell over the whole header.
  const Case cases[] = {{true, false, false, 1}, {false, true, false, 2}, {true, false, true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.indicator << c.bandsQuickCustomization << c.columnsQuickCustomization);
    banded->OptionsView()->SetIndicator(c.indicator);
    banded->OptionsCustomize()->SetBandsQuickCustomization(c.bandsQuickCustomization);
    banded->OptionsCustomize()->SetColumnsQuickCustomization(c.columnsQuickCustomization);
    layout();
    gridviews::TcxGridIndicatorViewInfo* indicator = info()->IndicatorViewInfo();
    std::vector<gridviews::TcxCustomGridIndicatorItemViewInfo*> cells;
    // The indicator also lists items for rows; only header cells are collected here. Band header
    // cells pass this cast too, so a split header gives two, the band part first.
    for (int i = 0; i < indicator->Count(); ++i)
      if (dynamic_cast<gridviews::TcxGridIndicatorHeaderItemViewInfo*>(indicator->Items(i))) cells.push_back(indicator->Items(i));
    ASSERT_EQ(static_cast<int>(cells.size()), c.headerCells);
    const TRect header = info()->HeaderViewInfo()->Bounds;
    if (c.headerCells == 1) {
      EXPECT_EQ(rectHeight(cells[0]->Bounds), rectHeight(header));
    }
    if (c.headerCells != 2) continue;
    auto* bandCell = dynamic_cast<gridviews::TcxGridIndicatorBandHeaderItemViewInfo*>(cells[0]);
    ASSERT_NE(bandCell, nullptr);
    EXPECT_EQ(bandCell->Bounds.top, header.top);
    EXPECT_EQ(rectHeight(bandCell->Bounds), bands()->BandHeadersAreaHeight());
    // Like the headers beside them, the two parts share one border and together fill the header's
    // height.
    EXPECT_EQ(cells[1]->Bounds.top, bandCell->Bounds.bottom - overlap());
    EXPECT_EQ(cells[1]->Bounds.bottom, header.bottom);
    EXPECT_EQ(bandCell->Text(), u"Click here to show/hide/move bands");
    // Quick customization of columns alone also splits the header, but then the band cell is only
    // there and offers nothing: the third case expects false.
    EXPECT_EQ(bandCell->SupportsQuickCustomization(), c.bandsQuickCustomization);
    const ui::TPoint middle{(bandCell->Bounds.left + bandCell->Bounds.right) / 2,
                            (bandCell->Bounds.top + bandCell->Bounds.bottom) / 2};
    grid::TcxCustomGridHitTest* hit = info()->GetHitTest(middle);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->HitTestCode(), gridviews::htIndicatorBandHeader);
  }
}

// A hit on a band names that band both over its header and over its body, with different codes.
// The body is reachable only where no column lies on it, which is why one band is left empty.
TEST_F(BandedLayout, HitTestsNameTheBandUnderTheHeaderOrTheRows) {
  TcxGridBand* p = addBand("P");
  TcxGridBand* c1 = addBand("C1", p);
  TcxGridBand* empty = addBand("Empty", p);
  addColumn("a", c1, 80);
  fillBanded({{"1"}});
  layout();
  struct Case {
    TcxGridBand* band;
    bool onHeader;
    int code;
  };
  const Case cases[] = {{p, true, gridviews::htBandHeader}, {c1, true, gridviews::htBandHeader},
                        {empty, true, gridviews::htBandHeader}, {empty, false, gridviews::htBand}};
  for (const Case& c : cases) {
    SCOPED_TRACE(rtl::StringToUtf8(c.band->Caption()));
    TcxGridBandViewInfo* b = bandInfo(c.band);
    const TRect r = c.onHeader ? b->HeaderViewInfo()->Bounds : b->Bounds;
    // A band's bounds take in its header, so their middle could fall on the header. A point two
    // pixels above the bottom is in the body.
    const ui::TPoint point{(r.left + r.right) / 2, c.onHeader ? (r.top + r.bottom) / 2 : r.bottom - 2};
    grid::TcxCustomGridHitTest* hit = info()->GetHitTest(point);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->HitTestCode(), c.code);
    // Header and body hits are of one class, so the band can be read in the same way for both
    // codes.
    auto* bandHit = dynamic_cast<gridviews::TcxGridBandHitTest*>(hit);
    ASSERT_NE(bandHit, nullptr);
    EXPECT_EQ(bandHit->Band, c.band);
  }
}

// The sizing zone reaches over both sides of the border, and on either side it is the band to the
// left of the border that would be sized.
TEST_F(BandedLayout, SizingEdgesStraddleBandHeaderRightsAndColumnHeaderBottoms) {
  TcxGridBand* left = addBand("Left");
  TcxGridBand* right = addBand("Right");
  TcxGridBandedColumn* a = addColumn("a", left, 80);
  addColumn("b", right, 80);
  fillBanded({{"1", "2"}});
  layout();
  const TRect lh = bandInfo(left)->HeaderViewInfo()->Bounds;
  const TRect ah = header(a)->Bounds;
  const int midY = (lh.top + lh.bottom) / 2;
  struct Case {
    const char* name;
    bool bandSizing;
    ui::TPoint point;
    int code;
    TcxGridBand* band;
    TcxGridBandedColumn* column;
  };
  // The points come from the first layout and stay valid, because the cases change only whether
  // the band may be sized and not where it lies. Two pixels to either side of the right border
  // give the sizing edge, while the middle gives the plain header. With sizing switched off the
  // same point near the border is plain header again.
  const Case cases[] = {
      {"inside the left header's right border", true, {lh.right - 2, midY}, gridviews::htBandHeaderSizingEdge, left, nullptr},
      {"just over the border in the next header", true, {lh.right + 2, midY}, gridviews::htBandHeaderSizingEdge, left, nullptr},
      {"the left header's middle", true, {(lh.left + lh.right) / 2, midY}, gridviews::htBandHeader, left, nullptr},
      {"a band that cannot be sized", false, {lh.right - 2, midY}, gridviews::htBandHeader, left, nullptr},
      {"the column header's bottom border", true, {(ah.left + ah.right) / 2, ah.bottom - 1},
       gridviews::htColumnHeaderVertSizingEdge, nullptr, a},
      {"the column header's middle", true, {(ah.left + ah.right) / 2, (ah.top + ah.bottom) / 2},
       gridviews::htColumnHeader, nullptr, a},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for each case, since the cases share one view and the earlier setting would carry over.
    left->Options()->SetSizing(c.bandSizing);
    layout();
    grid::TcxCustomGridHitTest* hit = info()->GetHitTest(c.point);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->HitTestCode(), c.code);
    if (c.band) {
      auto* bandHit = dynamic_cast<gridviews::TcxGridBandHitTest*>(hit);
      ASSERT_NE(bandHit, nullptr);
      EXPECT_EQ(bandHit->Band, c.band);
    }
    if (c.column) {
      auto* columnHit = dynamic_cast<gridviews::TcxCustomGridColumnHitTest*>(hit);
      ASSERT_NE(columnHit, nullptr);
      EXPECT_EQ(columnHit->Column, c.column);
    }
  }
}

TEST_F(BandedLayout, PictureOfNestedBands) {
  // Kind takes 100 pixels, Amount 180 and Station 110, 390 in all, so the picture shows the bands
  // without scrolling.
  grid->SetBounds(0, 0, 420, 160);
  TcxGridBand* fuel = addBand("Fuel");
  TcxGridBand* kind = addBand("Kind", fuel);
  TcxGridBand* amount = addBand("Amount", fuel);
  TcxGridBand* station = addBand("Station");
  // Created first though its band stands last, so the first value of each record is the station's
  // name.
  TcxGridBandedColumn* name = addColumn("Name", station, 110);
  TcxGridBandedColumn* product = addColumn("Product", kind, 100);
  TcxGridBandedColumn* litres = addColumn("Litres", amount, 90);
  TcxGridBandedColumn* price = addColumn("Price", amount, 90);
  fillBanded({{"North", "Diesel", "120", "5.10"}, {"South", "Petrol", "80", "5.90"}});
  layout();
  EXPECT_EQ(bands()->LevelCount(), 2);
  // Texts are compared as strings before the picture, so a wrong caption is reported by name and
  // not just as a differing image.
  EXPECT_EQ(bandInfo(fuel)->HeaderViewInfo()->Text(), u"Fuel");
  EXPECT_EQ(bandInfo(kind)->HeaderViewInfo()->Text(), u"Kind");
  EXPECT_EQ(bandInfo(amount)->HeaderViewInfo()->Text(), u"Amount");
  EXPECT_EQ(bandInfo(station)->HeaderViewInfo()->Text(), u"Station");
  EXPECT_EQ(header(litres)->Text(), u"Litres");
  EXPECT_EQ(header(price)->Text(), u"Price");
  gridviews::TcxGridDataRowViewInfo* row = dataRow(1);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->FindCellViewInfo(name)->Text(), u"South");
  EXPECT_EQ(row->FindCellViewInfo(product)->Text(), u"Petrol");
  EXPECT_EQ(row->FindCellViewInfo(price)->Text(), u"5.90");
  // Station spans both levels beside Fuel's two.
  EXPECT_EQ(bandInfo(station)->HeaderViewInfo()->Bounds.bottom, bandInfo(kind)->HeaderViewInfo()->Bounds.bottom);
  EXPECT_GOLDEN(shot(), "gridviews", "banded_nested", textOptions());
}

TEST_F(BandedLayout, PictureOfFixedBandsWithSeparators) {
  // The columns need 410 pixels in a grid of 360, which leaves enough range for the scroll by 40
  // below.
  grid->SetBounds(0, 0, 360, 150);
  TcxGridBand* l = addBand("Station", nullptr, FK::fkLeft);
  TcxGridBand* m = addBand("Delivery");
  TcxGridBand* r = addBand("Total", nullptr, FK::fkRight);
  TcxGridBandedColumn* station = addColumn("Name", l, 90);
  addColumn("Fuel", m, 120);
  TcxGridBandedColumn* litres = addColumn("Litres", m, 120);
  TcxGridBandedColumn* total = addColumn("Sum", r, 80);
  fillBanded({{"North", "Diesel", "120", "612"}, {"South", "Petrol", "80", "472"}});
  banded->OptionsView()->SetFixedBandSeparatorWidth(3);
  banded->OptionsView()->SetFixedBandSeparatorColor(ui::clNavy);
  layout();
  // The position is set on a view whose widths are already laid out, and the layout after it
  // places the scrolling band for the picture. The check of the position follows, so the picture
  // is not taken at a shortened scroll.
  controller()->SetLeftPos(40);
  layout();
  ASSERT_EQ(controller()->LeftPos(), 40);
  EXPECT_EQ(bandInfo(l)->HeaderViewInfo()->Text(), u"Station");
  EXPECT_EQ(bandInfo(m)->HeaderViewInfo()->Text(), u"Delivery");
  EXPECT_EQ(bandInfo(r)->HeaderViewInfo()->Text(), u"Total");
  EXPECT_EQ(dataRow(0)->FindCellViewInfo(station)->Text(), u"North");
  EXPECT_EQ(dataRow(0)->FindCellViewInfo(litres)->Text(), u"120");
  EXPECT_EQ(dataRow(1)->FindCellViewInfo(total)->Text(), u"472");
  // Even scrolled, the fixed bands stay flush with the two sides of the client area.
  EXPECT_EQ(bandInfo(l)->Bounds.left, info()->ClientBounds().left);
  EXPECT_EQ(bandInfo(r)->Bounds.right, info()->ClientBounds().right);
  EXPECT_GOLDEN(shot(), "gridviews", "banded_fixed_separators", textOptions());
}

// Two ways to reach two lines meet in one record: Delivery has two rows of one line, and Note has
// one row whose column is two lines high. Plate and KM, 100 and 80 wide, stand above Litres with
// 180, so both rows fill the band.
TEST_F(BandedLayout, PictureOfAMultiLineRecord) {
  grid->SetBounds(0, 0, 360, 200);
  TcxGridBand* band = addBand("Delivery");
  TcxGridBand* note = addBand("Note");
  TcxGridBandedColumn* plate = addColumn("Plate", band, 100, 0);
  TcxGridBandedColumn* km = addColumn("KM", band, 80, 0);
  TcxGridBandedColumn* litres = addColumn("Litres", band, 180, 1);
  TcxGridBandedColumn* log = addColumn("Log", note, 120, 0);
  log->Position()->SetLineCount(2);
  fillBanded({{"ABC1234", "120", "40", "checked"}, {"XYZ9876", "98", "55", "late"}});
  layout();
  EXPECT_EQ(bands()->LineCount(), 2);
  EXPECT_EQ(bandInfo(band)->HeaderViewInfo()->Text(), u"Delivery");
  EXPECT_EQ(bandInfo(note)->HeaderViewInfo()->Text(), u"Note");
  EXPECT_EQ(header(litres)->Text(), u"Litres");
  EXPECT_EQ(dataRow(0)->FindCellViewInfo(plate)->Text(), u"ABC1234");
  EXPECT_EQ(dataRow(0)->FindCellViewInfo(km)->Text(), u"120");
  EXPECT_EQ(dataRow(1)->FindCellViewInfo(litres)->Text(), u"55");
  EXPECT_EQ(dataRow(1)->FindCellViewInfo(log)->Text(), u"late");
  // The log cell is as high as the two rows beside it together.
  EXPECT_EQ(rectHeight(cellOf(0, log)), 2 * info()->RecordsViewInfo()->RowHeight());
  EXPECT_GOLDEN(shot(), "gridviews", "banded_multiline_record", textOptions());
}

// A band header's background picture tiles the header and painting it lays
// nothing out again: copying the picture's pixels is no change of it (the
// view listens to its pictures and would free the band infos it paints).
TEST_F(BandedLayout, ABandHeaderBackgroundPictureTilesTheHeaderWithoutALayoutInItsPaint) {
  // The caption is empty, so the middle of the header shows the picture and not a letter.
  TcxGridBand* a = addBand("");
  addColumn("X", a, 80);
  banded->DataController()->SetRecordCount(1);
  ui::TBitmap picture;
  picture.SetSize(8, 8);
  picture.Canvas()->Brush()->SetColor(ui::clRed);
  picture.Canvas()->FillRect(ui::TRect{0, 0, 8, 8});
  banded->BackgroundBitmaps()->SetValue(gridviews::TcxGridBandedTableBackgroundBitmaps::bbBandHeader, &picture);
  layout();
  auto* header = dynamic_cast<gridviews::TcxGridBandedHeaderViewInfo*>(info()->HeaderViewInfo());
  ASSERT_NE(header, nullptr);
  // The bounds are copied before the pixel is read, to be compared with those found after the
  // painting.
  const ui::TRect bounds = header->BandsViewInfo()->ItemOf(a)->HeaderBounds();
  EXPECT_EQ(sitePixel((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2), rgbOf(ui::clRed));
  // Reads through the header pointer taken before the paint. That is only possible as long as
  // painting leaves the view infos in place, which is what is being checked.
  EXPECT_EQ(header->BandsViewInfo()->ItemOf(a)->HeaderBounds().left, bounds.left);
}

// The band header picture lies under every band header and under the
// indicator's cell beside them, drawn by the bands; the column header cell
// of the indicator keeps its own look.
TEST_F(BandedLayout, TheBandHeaderPictureFillsTheIndicatorsBandCellToo) {
  // Without a caption no text can cover the pixel tested in the header.
  TcxGridBand* band = addBand("");
  addColumn("X", band, 80);
  fillBanded({{"1"}});
  // Splits the indicator's header, so a band cell and a column cell exist side by side and can be
  // compared.
  banded->OptionsCustomize()->SetBandsQuickCustomization(true);
  ui::TBitmap picture;
  picture.SetSize(8, 8);
  picture.Canvas()->Brush()->SetColor(ui::clRed);
  picture.Canvas()->FillRect(ui::TRect{0, 0, 8, 8});
  struct Case {
    const char* name;
    bool picture;
  };
  // The picture is set first and then taken away on the same view, so the second case also shows
  // that the plain look returns.
  for (const Case& c : {Case{"with a picture", true}, Case{"without", false}}) {
    SCOPED_TRACE(c.name);
    banded->BackgroundBitmaps()->SetValue(gridviews::TcxGridBandedTableBackgroundBitmaps::bbBandHeader,
                                          c.picture ? &picture : nullptr);
    layout();
    EXPECT_EQ(bands()->GetBandHeaderBackgroundBitmap() != nullptr, c.picture);
    gridviews::TcxGridIndicatorViewInfo* indicator = info()->IndicatorViewInfo();
    gridviews::TcxGridIndicatorBandHeaderItemViewInfo* bandCell = nullptr;
    gridviews::TcxCustomGridIndicatorItemViewInfo* columnCell = nullptr;
    for (int i = 0; i < indicator->Count(); ++i) {
      // The band header cell is tested first because it passes the more general cast below as
      // well; in the other order it would be taken for the column cell.
      if (auto* cell = dynamic_cast<gridviews::TcxGridIndicatorBandHeaderItemViewInfo*>(indicator->Items(i)))
        bandCell = cell;
      else if (dynamic_cast<gridviews::TcxGridIndicatorHeaderItemViewInfo*>(indicator->Items(i)))
        columnCell = indicator->Items(i);
    }
    ASSERT_NE(bandCell, nullptr);
    ASSERT_NE(columnCell, nullptr);
    // Off the quick customization mark, inside the borders.
    const int border = banded->LookAndFeelPainter()->HeaderBorderSize();
    const TRect cell = bandCell->Bounds;
    const TRect header = bandInfo(band)->HeaderBounds();
    const TRect column = columnCell->Bounds;
    // Compared as a truth value, so one line covers both cases: red with the picture and not red
    // without it. The column cell on the last line must never be red.
    EXPECT_EQ(sitePixel(cell.left + border + 1, cell.top + border + 1) == rgbOf(ui::clRed), c.picture);
    EXPECT_EQ(sitePixel(header.left + border + 2, header.top + border + 1) == rgbOf(ui::clRed), c.picture);
    EXPECT_NE(sitePixel(column.left + border + 1, column.top + border + 1), rgbOf(ui::clRed));
  }
}

// A band's own background (where neither its header nor its column headers
// lie: an empty band's body) is its style's colour, the band background
// picture, or whatever the view's part background event draws.
TEST_F(BandedLayout, ABandsBackgroundTakesThePictureOrThePartBackgroundEvent) {
  TcxGridBand* full = addBand("Full");
  TcxGridBand* empty = addBand("Empty");
  addColumn("X", full, 80);
  // Two lines: the empty band's body is two lines of column headers high.
  addColumn("Y", full, 80, 1);
  fillBanded({{"1", "2"}});
  ui::TBitmap picture;
  picture.SetSize(8, 8);
  picture.Canvas()->Brush()->SetColor(ui::clBlue);
  picture.Canvas()->FillRect(ui::TRect{0, 0, 8, 8});
  // Collects the band infos passed to the event, cleared for each case.
  std::vector<grid::TcxCustomGridCellViewInfo*> drawn;
  auto handler = grid::TcxCustomGridTableView::TCustomDrawPartBackgroundEvent::fromClosure(
      this, [&](grid::TcxCustomGridTableView*, core::TcxCanvas* ACanvas, grid::TcxCustomGridCellViewInfo* AViewInfo,
                bool& ADone) {
        // The event is raised for parts other than bands too; those return without touching ADone
        // and keep their default drawing.
        if (!dynamic_cast<TcxGridBandViewInfo*>(AViewInfo)) return;
        drawn.push_back(AViewInfo);
        ACanvas->FillRect(AViewInfo->Bounds, ui::clLime);
        // Tells the view that the background is done. Otherwise its own background would be drawn
        // over the lime.
        ADone = true;
      });
  struct Case {
    const char* name;
    bool picture;
    bool event;
    ui::TColor expected;  // clNone: the band background style's colour
  };
  // The three sources in rising order of precedence. In the last case the picture is still set,
  // and lime shows that the event wins over it.
  const Case cases[] = {{"plain", false, false, ui::clNone},
                        {"picture", true, false, ui::clBlue},
                        {"event over the picture", true, true, ui::clLime}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drawn.clear();
    banded->BackgroundBitmaps()->SetValue(gridviews::TcxGridBandedTableBackgroundBitmaps::bbBandBackground,
                                          c.picture ? &picture : nullptr);
    banded->SetOnCustomDrawPartBackground(c.event ? handler
                                                  : grid::TcxCustomGridTableView::TCustomDrawPartBackgroundEvent());
    layout();
    TcxGridBandViewInfo* b = bandInfo(empty);
    const TRect header = b->HeaderBounds();
    // The pixel is read three rows below the header, so the empty band must have more than a few
    // pixels of body there.
    ASSERT_GT(b->Bounds.bottom - header.bottom, 4);
    // Reading a pixel needs a painted site, and that painting is what fills the list of drawn
    // infos, so this comes before the list is counted.
    const std::uint32_t body = sitePixel((b->Bounds.left + b->Bounds.right) / 2, header.bottom + 3);
    if (c.expected == ui::clNone) {
      core::TcxViewParams params;
      // The plain case has no colour in the table, because the style in force depends on the look;
      // it is asked of the band's own styles.
      empty->Styles()->GetViewParams(gridviews::TcxGridBandStyles::bsBackground, nullptr, params);
      EXPECT_EQ(body, rgbOf(params.Color));
    } else {
      EXPECT_EQ(body, rgbOf(c.expected));
    }
    // The band's header keeps its own look over the drawn background.
    EXPECT_NE(sitePixel((header.left + header.right) / 2, header.top + 2), rgbOf(ui::clLime));
    // Once per paint of the band, and only when the event is set.
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), b) != 0, c.event);
  }
  // The handler refers to the local list, so it is taken off the view before the list goes out of
  // scope.
  banded->SetOnCustomDrawPartBackground(grid::TcxCustomGridTableView::TCustomDrawPartBackgroundEvent());
}

// Scrolling by moving the painted image would move fixed bands with the rest:
// with fixed bands only moves by records or sideways may shift pixels.
TEST_F(BandedLayout, TheViewInfoMayOffsetFixedBandsOnlyByRecordsOrSideways) {
  struct Case {
    const char* name;
    FK kind;  // a third band's fixed kind
    // Records to scroll by, and pixels sideways and downwards; the table sets one of the three at
    // a time.
    int records, dx, dy;
    bool expected;
  };
  // A third band that is fixed turns a vertical pixel move of 5 or -5 from allowed to refused,
  // while moving by -2 records or 30 pixels sideways remains allowed.
  const Case cases[] = {
      {"no fixed band, pixel rows", FK::fkNone, 0, 0, 5, true},
      {"no fixed band, records", FK::fkNone, 1, 0, 0, true},
      {"left-fixed, pixel rows", FK::fkLeft, 0, 0, 5, false},
      {"right-fixed, pixel rows", FK::fkRight, 0, 0, -5, false},
      {"left-fixed, records", FK::fkLeft, -2, 0, 0, true},
      {"right-fixed, sideways", FK::fkRight, 0, 30, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshView();
    addColumn("a", addBand("A"), 80);
    addColumn("b", addBand("B"), 80);
    addColumn("c", addBand("C", nullptr, c.kind), 80);
    fillBanded({{"1", "2", "3"}});
    layout();
    EXPECT_EQ(info()->CanOffset(c.records, c.dx, c.dy), c.expected);
    // The records-and-pixel-rows form never moves sideways.
    if (c.dx == 0) {
      EXPECT_EQ(info()->CanOffset(c.records, c.dy), c.expected);
    }
  }
}

// The footer's rows, and a group footer's, are as many lines high as the
// bands' records, a summary under a column of a lower band row stands on its
// line, and cells of several lines wrap their texts.
TEST_F(BandedLayout, SeveralFooterSummariesShowOnlyWhileTheBandsHaveOneRow) {
  struct Case {
    const char* name;
    bool secondRow;
    bool multiple;
  };
  // The only difference between the cases is the row of column b. The options for several
  // summaries are on in both, so the answer depends on the band's rows alone.
  const Case cases[] = {{"one band row", false, true}, {"two band rows", true, false}};
  for (const Case& c : cases) {
    freshView();
    TcxGridBand* band = addBand("Band");
    TcxGridBandedColumn* a = addColumn("a", band, 80, 0);
    addColumn("b", band, 80, c.secondRow ? 1 : 0);
    banded->OptionsView()->SetFooter(true);
    banded->OptionsView()->SetFooterMultiSummaries(true);
    banded->OptionsView()->SetGroupFooterMultiSummaries(true);
    fillBanded({{"1", "2"}, {"3", "4"}});
    data::TcxDataSummary* summary = banded->DataController()->Summary();
    // Two summaries under one column are what the footer would have to stack if it could show
    // several.
    summary->FooterSummaryItems()->Add(a, data::spFooter, data::skCount);
    summary->FooterSummaryItems()->Add(a, data::spFooter, data::skSum);
    layout();
    EXPECT_EQ(info()->SupportsMultipleFooterSummaries(), c.multiple) << c.name;
    EXPECT_EQ(banded->OptionsView()->CanShowFooterMultiSummaries(), c.multiple) << c.name;
    EXPECT_EQ(banded->OptionsView()->CanShowGroupFooterMultiSummaries(), c.multiple) << c.name;
    ASSERT_NE(info()->FooterViewInfo(), nullptr);
    EXPECT_EQ(info()->FooterViewInfo()->CanShowMultipleSummaries(), c.multiple) << c.name;
  }
}

TEST_F(BandedLayout, FootersSpanTheBandRowsLinesAndPlaceCellsOnTheirLines) {
  TcxGridBand* band = addBand("Band");
  TcxGridBandedColumn* a = addColumn("a", band, 80, 0);
  TcxGridBandedColumn* b = addColumn("b", band, 80, 0);
  TcxGridBandedColumn* c = addColumn("c", band, 160, 1);
  TcxGridBandedColumn* g = addColumn("g", band, 60, 0);
  b->Position()->SetLineCount(2);
  banded->OptionsView()->SetFooter(true);
  banded->OptionsView()->SetGroupFooters(gridviews::TcxGridGroupFootersMode::gfVisibleWhenExpanded);
  // Both records have "x" in the grouped column, so there is exactly one group, and its footer
  // comes after the second record.
  fillBanded({{"1", "2", "3", "x"}, {"4", "5", "6", "x"}});
  data::TcxDataSummary* summary = banded->DataController()->Summary();
  for (TcxGridBandedColumn* column : {a, b, c}) {
    summary->FooterSummaryItems()->Add(column, data::spFooter, data::skCount);
    summary->DefaultGroupSummaryItems()->Add(column, data::spFooter, data::skCount);
  }
  g->SetGroupIndex(0);
  // The group footer is set to show only for expanded groups, so without this it would not be
  // there.
  banded->DataController()->FullExpand();
  layout();
  ASSERT_EQ(bands()->LineCount(), 3);
  // The header's column area is as many of its own lines.
  EXPECT_EQ(bands()->ColumnHeadersAreaHeight(), 3 * info()->HeaderViewInfo()->ItemHeight());
  // Rows: the group row, then the two records; the last closes the group.
  gridviews::TcxGridDataRowViewInfo* first = dataRow(1);
  gridviews::TcxGridDataRowViewInfo* last = dataRow(2);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(last, nullptr);
  ASSERT_NE(last->FootersViewInfo(), nullptr);
  ASSERT_EQ(last->FootersViewInfo()->Count(), 1);
  struct Footer {
    const char* name;
    gridviews::TcxGridFooterViewInfo* footer;
  };
  const Footer footers[] = {{"view footer", info()->FooterViewInfo()},
                            {"group footer", last->FootersViewInfo()->Items(0)}};
  struct Case {
    TcxGridBandedColumn* column;
    int line;
    int lines;
  };
  // Column, first line and number of lines, counted from 0. a has one line although its row is two
  // lines high, and c begins below the two lines of b.
  const Case cases[] = {{a, 0, 1}, {b, 0, 2}, {c, 2, 1}};
  // A footer cell stands that far inside its place.
  const int inset = banded->LookAndFeelPainter()->FooterCellOffset();
  for (const Footer& f : footers) {
    SCOPED_TRACE(f.name);
    gridviews::TcxGridFooterViewInfo* footer = f.footer;
    ASSERT_TRUE(footer->Visible());
    const int line = footer->ItemHeight();
    EXPECT_EQ(footer->Specific()->GetHeight(), 3 * line);
    EXPECT_EQ(footer->RowHeight(), 3 * line);
    const TRect items = footer->GetItemsAreaBounds();
    for (const Case& k : cases) {
      SCOPED_TRACE(rtl::StringToUtf8(k.column->Caption()));
      gridviews::TcxGridColumnHeaderViewInfo* cell = nullptr;
      // Entries of the footer can be null, so each is tested before its column is read.
      for (int i = 0; i < footer->Count(); ++i)
        if (footer->InternalItems(i) && footer->InternalItems(i)->Column() == k.column) cell = footer->InternalItems(i);
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->Bounds.top, items.top + k.line * line + inset);
      EXPECT_EQ(cell->Bounds.bottom, items.top + (k.line + k.lines) * line - inset);
      EXPECT_LE(cell->Bounds.bottom, footer->Bounds.bottom);
      // Texts of cells of several lines wrap, in the footers and in the rows.
      EXPECT_EQ(cell->MultiLinePainting, k.lines > 1);
      EXPECT_EQ(first->FindCellViewInfo(k.column)->MultiLine, k.lines > 1);
    }
  }
}

// A fixed band's column does not scroll; its editor counts as partly shown
// when the bottom of the records cuts it off, or, when the fixed bands
// overlap and leave nothing to scroll, when its bottom corners are not both
// on its own cell. A scrolling column keeps the table rule.
TEST_F(BandedLayout, AFixedColumnsEditorIsPartlyShownWhenCutOffOrCoveredByTheOtherFixedBand) {
  struct Case {
    const char* name;
    int gridWidth;
    int fixedWidth;  // of each fixed band's column
    bool cut;        // the bottom of the records cuts the focused row
    const char* column;
    bool scrolls;
    bool partlyShown;
  };
  // In the last two cases two fixed bands of 200 pixels meet in a grid of 300, so they overlap.
  // The left one lies on top and counts as fully shown, while the right one is partly covered,
  // although the row itself is whole.
  const Case cases[] = {
      {"left-fixed, whole row", 500, 80, false, "l", false, false},
      {"left-fixed, cut-off row", 500, 80, true, "l", false, true},
      {"right-fixed, cut-off row", 500, 80, true, "r", false, true},
      {"scrolling, whole row", 500, 80, false, "a", true, false},
      {"scrolling, cut-off row", 500, 80, true, "a", true, true},
      {"overlapping fixed bands, the one on top", 300, 200, false, "l", false, false},
      {"overlapping fixed bands, the covered one", 300, 200, false, "r", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshView();
    grid->SetBounds(0, 0, c.gridWidth, 130);
    banded->OptionsView()->SetGroupByBox(false);
    TcxGridBandedColumn* l = addColumn("l", addBand("L", nullptr, FK::fkLeft), c.fixedWidth);
    TcxGridBandedColumn* a = addColumn("a", addBand("A"), 120);
    TcxGridBandedColumn* r = addColumn("r", addBand("R", nullptr, FK::fkRight), c.fixedWidth);
    std::vector<std::vector<const char*>> records(12, std::vector<const char*>{"1", "2", "3"});
    fillBanded(records);
    layout();
    if (c.cut) {
      // A grid so low that the focused first row shows only half.
      const int below = 130 - info()->GetScrollableBandsAreaBounds().bottom;
      const TRect first = dataRow(0)->Bounds;
      grid->SetBounds(0, 0, c.gridWidth, first.top + (first.bottom - first.top) / 2 + below);
      layout();
    }
    TcxGridBandedColumn* column = std::string(c.column) == "l" ? l : std::string(c.column) == "a" ? a : r;
    EXPECT_EQ(column->CanScroll(), c.scrolls);
    // Record and column are both focused, since the question is asked about the place where the
    // editor would stand.
    banded->DataController()->SetFocusedRecordIndex(0);
    column->SetFocused(true);
    layout();
    ASSERT_EQ(controller()->FocusedItem(), column);
    // Confirms that the row really is cut, or really is whole, before the answer is judged.
    ASSERT_EQ(dataRow(0)->Bounds.bottom > info()->GetScrollableBandsAreaBounds().bottom, c.cut);
    EXPECT_EQ(column->GetEditPartVisible(), c.partlyShown);
  }
}

// A scrolling column's cell that runs under a fixed band neither shows nor
// is hit there: a click on the fixed band's cell reaches the fixed column,
// also when the fixed bands overlap and leave the scrolling band no room.
TEST_F(BandedLayout, CellsUnderAFixedBandBelongToTheFixedColumn) {
  struct Case {
    const char* name;
    int gridWidth;
    int fixedWidth;
  };
  // In the first case about 240 pixels are left between the fixed bands. In the second they need
  // 400 pixels of 300, and the scrolling band has no room at all.
  for (const Case& k : {Case{"room between the fixed bands", 400, 80}, Case{"overlapping fixed bands", 300, 200}}) {
    SCOPED_TRACE(k.name);
    freshView();
    grid->SetBounds(0, 0, k.gridWidth, 160);
    TcxGridBandedColumn* l = addColumn("l", addBand("L", nullptr, FK::fkLeft), k.fixedWidth);
    TcxGridBandedColumn* a = addColumn("a", addBand("A"), 500);
    TcxGridBandedColumn* r = addColumn("r", addBand("R", nullptr, FK::fkRight), k.fixedWidth);
    fillBanded({{"1", "2", "3"}, {"4", "5", "6"}});
    layout();
    controller()->SetLeftPos(60);
    layout();
    ASSERT_EQ(controller()->LeftPos(), 60);
    const TRect lc = cellOf(0, l);
    const TRect rc = cellOf(0, r);
    const TRect area = info()->GetScrollableBandsAreaBounds();
    ASSERT_EQ(area.left, bandInfo(l->Position()->Band())->Bounds.right);
    ASSERT_EQ(area.right, bandInfo(r->Position()->Band())->Bounds.left);
    // With overlapping bands the right edge of the area lies before its left edge, so checks of
    // the visible part are made only when there is one.
    const bool room = area.right > area.left;
    // The scrolled column lies under both fixed bands.
    gridviews::TcxGridDataCellViewInfo* aCell = dataRow(0)->FindCellViewInfo(a);
    // The full bounds reach under both fixed bands; without this the points below would not test
    // who wins there.
    ASSERT_LT(aCell->Bounds.left, lc.right);
    ASSERT_GT(aCell->Bounds.right, rc.left);
    if (room) {
      // Its shown part lies between them.
      EXPECT_EQ(aCell->GetBounds().left, area.left);
      EXPECT_EQ(aCell->GetBounds().right, area.right);
    }
    struct Point {
      const char* name;
      ui::TPoint point;
      TcxGridBandedColumn* column;
    };
    const int y = (lc.top + lc.bottom) / 2;
    // Three pixels inside the left-fixed cell's right edge, where the scrolled cell runs
    // underneath. For the right cell the later of the two edges is taken: with overlap it starts
    // near 100 while the left one ends near 200, so the point lies near 203, on the part that
    // shows.
    std::vector<Point> points = {{"the left-fixed cell", {lc.right - 3, y}, l},
                                 // (the left-fixed band lies over it where they overlap)
                                 {"the right-fixed cell", {std::max(rc.left, lc.right) + 3, y}, r}};
    if (room) points.push_back({"the scrolled cell between them", {(area.left + area.right) / 2, y}, a});
    for (const Point& p : points) {
      SCOPED_TRACE(p.name);
      auto* hit = dynamic_cast<grid::TcxGridRecordCellHitTest*>(info()->GetHitTest(p.point));
      ASSERT_NE(hit, nullptr);
      EXPECT_EQ(hit->Item, p.column);
    }
  }
}

// Scrolled sideways with fixed bands, every row keeps its full width: each
// cell's shown part is painted in its column's colour and answers a hit
// test for its column, at the start, in the middle and at the end of the
// scroll range, with a left-fixed band, a right-fixed one, both, and 50
// bands.
TEST_F(BandedLayout, ScrolledRowsPaintAndHitEveryShownCellWithFixedBands) {
  struct Case {
    const char* name;
    bool left;
    bool right;
    int scrolling;
  };
  const Case cases[] = {{"left fixed", true, false, 3},
                        {"right fixed", false, true, 3},
                        {"left and right fixed", true, true, 3},
                        {"no fixed band", false, false, 3},
                        {"50 bands, both fixed", true, true, 48}};
  // Owns the styles made in the loop, so they live on through the cases and are freed together.
  rtl::TComponent owner(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshView();
    grid->SetBounds(0, 0, 260, 160);
    banded->OptionsView()->SetFixedBandSeparatorWidth(2);
    std::vector<TcxGridBandedColumn*> columns;
    if (c.left) columns.push_back(addColumn("l", addBand("L", nullptr, FK::fkLeft), 70));
    // Widths cycle through 110, 100, 90 and 80, so the columns' edges do not fall at even
    // distances.
    for (int i = 0; i < c.scrolling; ++i) columns.push_back(addColumn("s", addBand("S"), 110 - (i % 4) * 10));
    if (c.right) columns.push_back(addColumn("r", addBand("R", nullptr, FK::fkRight), 60));
    std::vector<std::uint32_t> colours;
    for (size_t i = 0; i < columns.size(); ++i) {
      auto* style = rtl::Create<lookandfeel::TcxStyle>(&owner);
      const int n = static_cast<int>(i);
      // A different colour for each column: the lowest byte grows by 3 per column and reaches 187
      // at the fiftieth, so it does not wrap and no two columns are alike.
      const ui::TColor colour = static_cast<ui::TColor>(((40 + n * 3) & 0xFF) | ((180 - n * 2) << 8) | (((n * 53) % 200) << 16));
      style->SetColor(colour);
      columns[i]->Styles()->SetContent(style);
      colours.push_back(rgbOf(colour));
    }
    // Empty values: a cell shows its background only.
    std::vector<const char*> values(columns.size(), "");
    fillBanded({values, values, values});
    layout();
    const int clientWidth = rectWidth(info()->ClientBounds());
    // The furthest scroll position: what the data is wider than the client. The narrowest case has
    // 300 pixels of columns in a grid of 260.
    const int range = std::max(info()->DataWidth() - clientWidth, 0);
    ASSERT_GT(range, 40);
    // The start, a position that falls inside a column, the middle and the very end, where
    // mistakes in clipping at the right side show up.
    for (int pos : {0, 37, range / 2, range}) {
      SCOPED_TRACE("scrolled to " + std::to_string(pos));
      controller()->SetLeftPos(pos);
      layout();
      ASSERT_EQ(controller()->LeftPos(), pos);
      // A full repaint, so the screenshot shows what painting draws at this position and not
      // pixels shifted from the one before.
      banded->Site()->Invalidate();
      Process();
      const gdi::ImageBGRA img = win::headless::Screenshot(banded->Site()->Handle());
      const TRect rowsArea = info()->RecordsViewInfo()->Bounds();
      // Rows reach the client's right edge or the data's, whichever is nearer.
      EXPECT_GE(rowsArea.right, std::min(info()->ClientBounds().right, info()->DataWidth() - pos));
      int checked = 0;
      for (int row = 1; row < 3; ++row) {
        gridviews::TcxGridDataRowViewInfo* rowInfo = dataRow(row);
        ASSERT_NE(rowInfo, nullptr);
        for (size_t i = 0; i < columns.size(); ++i) {
          gridviews::TcxGridDataCellViewInfo* cell = rowInfo->FindCellViewInfo(columns[i]);
          // A column without a cell info in this row has nothing to check.
          if (!cell) continue;
          TRect shown = cell->GetBounds();
          shown.left = std::max(shown.left, info()->ClientBounds().left);
          shown.right = std::min(shown.right, info()->ClientBounds().right);
          // Room for the cell's line and the fixed bands' separators.
          if (rectWidth(shown) < 14) continue;
          const int y = (cell->Bounds.top + cell->Bounds.bottom) / 2;
          for (int x : {shown.left + 6, (shown.left + shown.right) / 2, shown.right - 7}) {
            SCOPED_TRACE("column " + std::to_string(i) + " row " + std::to_string(row) + " at x " + std::to_string(x));
            // The mask drops the alpha byte, which the column colours do not carry.
            EXPECT_EQ(img.at(x, y) & 0xFFFFFF, colours[i]);
            auto* hit = dynamic_cast<grid::TcxGridRecordCellHitTest*>(info()->GetHitTest(ui::TPoint{x, y}));
            ASSERT_NE(hit, nullptr);
            EXPECT_EQ(hit->Item, columns[i]);
            ++checked;
          }
        }
      }
      // Six is two rows with three points each, that is, at least one column wide enough to be
      // tested; without this a case that skipped every cell would pass.
      EXPECT_GE(checked, 6);
      // Right of the last column's shown part nothing is left unpainted in
      // the rows: the client's right edge is reached by a cell.
      if (info()->DataWidth() - pos >= clientWidth) {
        const int y = (cellOf(1, columns.front()).top + cellOf(1, columns.front()).bottom) / 2;
        // Eight pixels in from the edge, clear of lines and borders. Any column's colour will do,
        // since which column ends there depends on the position.
        const std::uint32_t edge = img.at(info()->ClientBounds().right - 8, y) & 0xFFFFFF;
        EXPECT_NE(std::find(colours.begin(), colours.end(), edge), colours.end());
      }
    }
  }
}

// The grid lines inside a record of several lines: left lines between the
// columns of a row and band separators with vertical lines, top lines
// between rows only with both; a record of one line has neither.
TEST_F(BandedLayout, InnerLinesAndBandSeparatorsFollowTheGridLines) {
  TcxGridBand* band = addBand("Band");
  addColumn("a", band, 80, 0);
  TcxGridBandedColumn* b = addColumn("b", band, 80, 0);
  TcxGridBandedColumn* c = addColumn("c", band, 160, 1);
  fillBanded({{"1", "2", "3"}});
  using GL = gridviews::TcxGridLines;
  struct Case {
    const char* name;
    GL lines;
    bool twoRows;
    bool left, top;
  };
  // Vertical lines alone give left lines and band separators, but no top lines; those need both
  // kinds. The last case has both kinds and still expects nothing, because its columns stand in a
  // single row.
  const Case cases[] = {
      {"both", GL::glBoth, true, true, true},          {"vertical", GL::glVertical, true, true, false},
      {"horizontal", GL::glHorizontal, true, false, false}, {"none", GL::glNone, true, false, false},
      {"both, one line", GL::glBoth, false, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Moves c between the second row and the first on the same view, so one scene serves both
    // record shapes.
    c->Position()->SetRowIndex(k.twoRows ? 1 : 0);
    banded->OptionsView()->SetGridLines(k.lines);
    layout();
    gridviews::TcxGridBandedRowsViewInfo* rows = info()->RecordsViewInfo();
    EXPECT_EQ(rows->GetShowCellLeftLines(), k.left);
    EXPECT_EQ(rows->GetShowBandSeparators(), k.left);
    EXPECT_EQ(rows->GetShowCellTopLines(), k.top);
    auto* area = dynamic_cast<gridviews::TcxGridBandedDataRowCellsAreaViewInfo*>(dataRow(0)->CellsAreaViewInfo());
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(area->Count(), 1);
    // What the item would draw: a line left of b, one above c.
    const int expected = (k.left ? 1 : 0) + (k.top ? 1 : 0);
    EXPECT_EQ(area->Items(0)->LineCount(), expected);
    if (k.left) {
      const TRect bCell = cellOf(0, b);
      const int w = info()->GridLineWidth();
      // The left line comes first in the item's list, which is why it is read at index 0.
      EXPECT_EQ(area->Items(0)->LineBounds(0), (TRect{bCell.left - w, bCell.top, bCell.left, bCell.bottom}));
    }
  }
}


// A column's new width repaints its band's header from the band's left edge
// (the caption is centred in the band's new width), but the header cells and
// rows only from the column's own left edge: the cells left of it stand as
// they stood. What the change leaves is what a full repaint draws.
TEST_F(BandedLayout, AColumnsNewWidthRepaintsItsBandsHeaderFromTheBandsLeftAndTheRowsFromTheColumns) {
  mainWindowScene();
  std::vector<std::vector<const char*>> rows;
  for (int i = 0; i < 8; ++i)
    rows.push_back({"1", "Pendente", "77", "01/02", "02/02", "2024", "15", "120", "40", "ABC1234", "03/02", "ok"});
  fillBanded(rows);
  banded->Site()->SetFocus();
  layout();
  ui::TWinControl* site = banded->Site();
  // Receives the area each paint is about to draw. It is made empty here and freed at the end.
  gdi::HRGN painted = gdi::CreateRectRgn(0, 0, 0, 0);
  ui::TWndMethod previous = site->WindowProc();
  site->SetWindowProc(ui::TWndMethod::fromClosure(site, [site, painted, previous](ui::TMessage& m) {
    // The update region is copied before the message is passed on, because painting validates the
    // window and empties it. The last argument keeps this from erasing the background.
    if (m.Msg == win::WM_PAINT) win::GetUpdateRgn(site->Handle(), painted, false);
    previous(m);
  }));
  struct Case {
    const char* name;
    size_t column;
    int delta;
  };
  // Columns 3 and 4 are in the second band, 0 is the first of the first band. The widths carry
  // over on the one view: column 4 goes from 160 to 168 and back to 160.
  const Case cases[] = {{"the band's last column wider", 4, 8},
                        {"the band's last column narrower", 4, -8},
                        {"a middle column wider", 3, 12},
                        {"the first band's first column wider", 0, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxGridBandedColumn* column = mainColumns[c.column];
    Process();
    // Finishes painting still pending from the previous case. Only then is the region cleared, so
    // it holds just what the width change invalidates.
    win::UpdateWindow(site->Handle());
    gdi::SetRectRgn(painted, 0, 0, 0, 0);
    column->ForceWidth(column->Width() + c.delta);
    Process();
    win::UpdateWindow(site->Handle());
    // The picture after the partial repaint, taken before anything else is invalidated.
    const gdi::ImageBGRA shown = win::headless::Screenshot(site->Handle());
    // The layout made the bands' view infos anew.
    const TRect bandHeader = bandInfo(mainBands[static_cast<size_t>(kMainColumns[c.column].band)])->HeaderBounds();
    const TRect cell = cellOf(0, column);
    // The band's header from its left edge, the column's cells.
    EXPECT_TRUE(gdi::PtInRegion(painted, bandHeader.left + 1, (bandHeader.top + bandHeader.bottom) / 2));
    EXPECT_TRUE(gdi::PtInRegion(painted, cell.left + 1, (cell.top + cell.bottom) / 2));
    // Not the rows left of the column.
    if (c.column > 0) {
      const TRect left = cellOf(0, mainColumns[c.column - 1]);
      EXPECT_FALSE(gdi::PtInRegion(painted, (left.left + left.right) / 2, (left.top + left.bottom) / 2));
      // Close to the changed column's edge, where an area reaching a little too far left would
      // show first.
      EXPECT_FALSE(gdi::PtInRegion(painted, left.right - 3, (left.top + left.bottom) / 2));
    }
    banded->Site()->Invalidate();
    win::UpdateWindow(site->Handle());
    // A full repaint must give the same pixels; a difference would mean the partial one left
    // something stale.
    EXPECT_TRUE(shown == win::headless::Screenshot(site->Handle()));
  }
  // The window procedure is put back before the region is deleted, since the hook writes into that
  // region on each paint.
  site->SetWindowProc(previous);
  gdi::DeleteObject(painted);
}

}  // namespace
}  // namespace gridviews_test
