// The table view's layout on a headless grid: row heights and counts, the
// header's widths, the cells' places, merging, previews, special rows and
// the sizes the view reports, compared as rectangles.
#include <algorithm>
#include <functional>

#include "lib/gridviews/cxGridTableViewInfo.h"
#include "tests/gridviews/gridviews_fixture.h"

namespace gridviews_test {
namespace {

using gridviews::TcxGridDataCellViewInfo;
using gridviews::TcxGridDataRowViewInfo;
using gridviews::TcxGridLines;
using gridviews::TcxGridRowsViewInfo;
using gridviews::TcxGridTableViewInfo;
using ui::TRect;

// Right and bottom edges lie just outside a rectangle, so the plain difference is the size in
// pixels.
int height(const TRect& R) { return R.bottom - R.top; }
// An inverted rectangle counts as empty too, not just one of zero size.
bool rectEmptyForTest(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }
int width(const TRect& R) { return R.right - R.left; }

// The accessors ask the view again on each call instead of keeping pointers, so they stay usable
// after a new layout. Pointers a test takes from them are fetched anew once the layout has run
// again.
class TableLayout : public GridViewsTest {
 protected:
  TcxGridTableViewInfo* info() { return static_cast<TcxGridTableViewInfo*>(view->ViewInfo()); }
  TcxGridRowsViewInfo* rows() { return info()->RecordsViewInfo(); }
  gridviews::TcxGridHeaderViewInfo* header() { return info()->HeaderViewInfo(); }
  void layout() {
    // Process runs before the recalculation, so work that is still pending from the setters has
    // been dealt with when the places are computed.
    Process();
    info()->Recalculate();
  }
  // Gives null when the row at this index is not a data row. The grouping tests rely on that to
  // tell group rows from records.
  TcxGridDataRowViewInfo* dataRow(int AIndex) { return dynamic_cast<TcxGridDataRowViewInfo*>(rows()->Items(AIndex)); }
  // Makes the rows' content area exactly AHeight pixels high.
  void setContentHeight(int AHeight) {
    layout();
    // What surrounds the rows keeps its height, so a change of the grid's height passes to the
    // content area pixel for pixel. With 200 now and 61 wanted, the grid becomes 139 pixels lower.
    // The layout before is needed to measure the present height.
    const int delta = AHeight - height(rows()->ContentBounds());
    grid->SetBounds(0, 0, grid->Width(), grid->Height() + delta);
    layout();
  }
  // Fills the cells with one and the same text. With AColumns at 0 it sets the record count and
  // writes no values, as the test without columns needs.
  void records(int ACount, int AColumns = 1) {
    view->DataController()->SetRecordCount(ACount);
    for (int r = 0; r < ACount; ++r)
      for (int c = 0; c < AColumns; ++c)
        view->DataController()->SetValue(r, c, rtl::Variant(rtl::S("v")));
  }
};

TEST_F(TableLayout, RowHeightsCountTheGridLinesThatCloseARow) {
  addColumn("a");
  records(1);
  view->OptionsView()->SetGridLines(TcxGridLines::glNone);
  layout();
  // Measured with no grid lines, so the expected heights below are this base plus the pixels that
  // lines or separators add.
  const int base = rows()->RowHeight();
  ASSERT_GT(base, 0);
  struct Case {
    TcxGridLines lines;
    int rowHeight;   // the common one
    int lastRow;     // the only (so last) row's bounds
  };
  const Case cases[] = {
      {TcxGridLines::glBoth, base + 1, base + 1},
      {TcxGridLines::glNone, base, base},
      // No line below the cells, but the last row closes the grid.
      {TcxGridLines::glVertical, base, base + 1},
      {TcxGridLines::glHorizontal, base + 1, base + 1},
  };
  // The single record is both a common row and the last one. Comparing RowHeight with the row's
  // own bounds therefore shows the extra pixel that belongs to the last row alone.
  for (const Case& c : cases) {
    view->OptionsView()->SetGridLines(c.lines);
    layout();
    EXPECT_EQ(rows()->RowHeight(), c.rowHeight) << static_cast<int>(c.lines);
    EXPECT_EQ(rows()->DataRowHeight(), c.rowHeight) << static_cast<int>(c.lines);
    ASSERT_NE(dataRow(0), nullptr);
    EXPECT_EQ(height(dataRow(0)->Bounds), c.lastRow) << static_cast<int>(c.lines);
  }
  // A separator below the row replaces the closing line.
  view->OptionsView()->SetGridLines(TcxGridLines::glVertical);
  // Vertical lines gave the last row base + 1. With a separator of 3 the height is base + 3 and
  // not base + 4, so the two are not added.
  view->OptionsView()->SetRowSeparatorWidth(3);
  layout();
  EXPECT_EQ(height(dataRow(0)->Bounds), base + 3);
  EXPECT_EQ(dataRow(0)->GetSeparatorBounds().top, dataRow(0)->Bounds.bottom - 3);
}

TEST_F(TableLayout, GroupRowHeightsByStyle) {
  addColumn("a");
  records(1);
  core::TcxViewParams params;
  view->Styles()->GetGroupParams(nullptr, 0, params);
  layout();
  // The taller of font and expand button decides, plus 4 pixels. With a font height of 13 and a
  // button of 9 this is 17, which makes a standard row 18 and an Office 11 row 36 pixels high.
  const int text = std::max(info()->GetFontHeight(params.Font), view->LookAndFeelPainter()->ExpandButtonSize()) + 4;
  EXPECT_EQ(rows()->GroupRowHeight(), text + 1);  // the grid line of glBoth
  view->OptionsView()->SetGroupRowStyle(gridviews::TcxGridGroupRowStyle::grsOffice11);
  layout();
  EXPECT_EQ(rows()->GroupRowHeight(), 2 * text + 2);  // twice the text, and the separator
  view->OptionsView()->SetGroupRowHeight(60);
  layout();
  // A height set by hand is taken as it is: neither the grid line nor the doubling of the Office
  // 11 style is added to it.
  EXPECT_EQ(rows()->GroupRowHeight(), 60);
}

TEST_F(TableLayout, VisibleRowsCountAgainstTheContentBottom) {
  addColumn("a");
  records(20);
  layout();
  const int row = rows()->GetCommonDataRowHeight();
  // The cases use half a row and one pixel more or less, which need a row of some height to be
  // different from one another.
  ASSERT_GT(row, 4);
  struct Case {
    const char* name;
    int contentHeight;
    int visible;
    int partVisible;
    bool firstFullyVisible;
  };
  // For a row of 20 pixels the content heights are 10, 60, 61 and 59. One extra pixel starts a
  // fourth, partly shown row, and one pixel less leaves the third row partly shown. An area lower
  // than one row still counts one visible row, though it is not fully visible.
  const Case cases[] = {
      {"lower than one row", row / 2, 1, 1, false},
      {"three rows exactly", 3 * row, 3, 3, true},
      {"one pixel more", 3 * row + 1, 3, 4, true},
      {"one pixel less", 3 * row - 1, 2, 3, true},
  };
  for (const Case& c : cases) {
    setContentHeight(c.contentHeight);
    // Checks that the grid resize really produced the wanted height, since the counts below mean
    // nothing otherwise.
    ASSERT_EQ(height(rows()->ContentBounds()), c.contentHeight) << c.name;
    EXPECT_EQ(rows()->VisibleCount(), c.visible) << c.name;
    EXPECT_EQ(rows()->PartVisibleCount(), c.partVisible) << c.name;
    EXPECT_EQ(rows()->IsFirstRowFullyVisible(), c.firstFullyVisible) << c.name;
    // The shown rows stack from the content top.
    EXPECT_EQ(rows()->Items(0)->Bounds.top, rows()->ContentBounds().top) << c.name;
    // A second row exists for certain only when more than one is at least partly shown.
    if (c.partVisible > 1) {
      EXPECT_EQ(rows()->Items(1)->Bounds.top, rows()->Items(0)->Bounds.bottom) << c.name;
    }
  }
}

TEST_F(TableLayout, AutomaticWidthsFillTheClientWidthExactly) {
  struct Case {
    const char* name;
    int fixedColumn;     // -1: none; a column whose width is kept
    bool bySizability;   // kept because not sizable, else because of a fixed width
  };
  // The last column is tested on its own because then the columns before it have to take up the
  // whole remainder, including the pixels lost in rounding.
  const Case cases[] = {{"all share", -1, true}, {"middle not sizable", 1, true}, {"last not sizable", 2, true}};
  TcxGridColumn* columns[3] = {addColumn("a"), addColumn("b"), addColumn("c")};
  const int widths[3] = {50, 100, 150};
  records(1, 3);
  view->OptionsView()->SetColumnAutoWidth(true);
  for (const Case& c : cases) {
    for (int i = 0; i < 3; ++i) {
      // The widths are set again for each case, because AssignColumnWidths at the end of the loop
      // overwrites them with the shared ones.
      columns[i]->SetWidth(widths[i]);
      // With fixedColumn at -1 the comparison holds for all three, so they all stay sizable.
      columns[i]->Options()->SetAutoWidthSizable(i != c.fixedColumn);
    }
    grid->SetBounds(0, 0, 397, 300);  // an odd width: shares are not whole
    layout();
    const int client = width(info()->ClientBounds());
    ASSERT_EQ(header()->Count(), 3) << c.name;
    int sum = 0;
    for (int i = 0; i < 3; ++i) {
      sum += header()->Items(i)->CalculateWidth();
      if (i > 0) {
        // Headers join without a gap. The real bounds are used for the left edge because Bounds
        // may reach over the neighbour's border.
        EXPECT_EQ(header()->Items(i)->GetRealBounds().left, header()->Items(i - 1)->Bounds.right) << c.name;
      }
    }
    // Rounded shares alone could miss the client width by a pixel or two, so the sum has to match
    // exactly and not nearly.
    EXPECT_EQ(sum, client) << c.name;
    EXPECT_EQ(info()->DataWidth(), client) << c.name;
    if (c.fixedColumn >= 0) {
      // The column left out of the sharing keeps the width it was given, for example 100 for the
      // middle one.
      EXPECT_EQ(header()->Items(c.fixedColumn)->CalculateWidth(), widths[c.fixedColumn]) << c.name;
    }
    // The others grow in proportion: a wider column stays wider.
    EXPECT_LT(header()->Items(0)->CalculateWidth(), header()->Items(2)->CalculateWidth()) << c.name;
    // Keeping the shared widths.
    header()->AssignColumnWidths();
    // The width written back is RealWidth, the column's own part of the header without a level
    // indent.
    EXPECT_EQ(columns[0]->Width(), header()->Items(0)->RealWidth()) << c.name;
  }
}

TEST_F(TableLayout, TheLeftmostColumnCarriesTheLevelIndentsAndCellsStartAtItsDataOffset) {
  TcxGridColumn* group = addColumn("g");
  TcxGridColumn* a = addColumn("a");
  addColumn("b");
  fill({{"x", "1", "2"}, {"x", "3", "4"}, {"y", "5", "6"}});
  a->SetWidth(80);
  // Grouping turns the three records into five rows: x, two records, y, one record. The groups
  // must be expanded, or row 1 would not be a record.
  group->SetGroupIndex(0);
  view->DataController()->FullExpand();
  layout();
  ASSERT_EQ(info()->VisualLevelCount(), 1);
  const int indent = info()->LevelIndent();
  // The button has 3 pixels of room on either side.
  EXPECT_EQ(indent, view->LookAndFeelPainter()->ExpandButtonSize() + 2 * 3);
  gridviews::TcxGridColumnHeaderViewInfo* first = header()->Items(0);
  const int columnWidth = first->Column()->Width();
  // With a column of 80 and an indent of 15 the header is 95 wide. Its data part begins 15 pixels
  // from its left edge, and the cells below line up with that point.
  EXPECT_EQ(first->CalculateWidth(), columnWidth + indent);
  EXPECT_EQ(first->RealWidth(), columnWidth);
  EXPECT_EQ(first->DataOffset(), first->Bounds.right - columnWidth);
  // The minimum grows by the same indent, so narrowing the header cannot eat into the column's own
  // minimum.
  EXPECT_EQ(first->MinWidth(), first->Column()->MinWidth() + indent);
  // Row 0 is the group row, row 1 the first record inside it.
  ASSERT_EQ(dataRow(0), nullptr);
  TcxGridDataRowViewInfo* row = dataRow(1);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->LevelIndent(), indent);
  EXPECT_EQ(row->GetDataIndent(), row->Bounds.left + indent);
  TcxGridDataCellViewInfo* cell = row->CellViewInfos(0);
  // The cell leaves the indent free and is as wide as the column, not as wide as the header above
  // it.
  EXPECT_EQ(cell->Bounds.left, first->DataOffset());
  EXPECT_EQ(width(cell->Bounds), columnWidth);
  // Later columns carry no indent, so their cells begin right at the header's real left edge.
  EXPECT_EQ(row->CellViewInfos(1)->Bounds.left, header()->Items(1)->GetRealBounds().left);
  // A press in the indent is the indent's, not the row's.
  grid::TcxCustomGridHitTest* hit = info()->GetHitTest(row->Bounds.left + 2, row->Bounds.top + 2);
  // Two pixels into the row lies left of the first cell, in the strip the level indent takes.
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->HitTestCode(), gridviews::htRowLevelIndent);
  hit = info()->GetHitTest(cell->Bounds.left + 2, cell->Bounds.top + 2);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->HitTestCode(), grid::htCell) << rtl::StringToUtf8(hit->ClassName());
  // The group row takes the group row height.
  EXPECT_EQ(height(rows()->Items(0)->Bounds), rows()->GroupRowHeight());
}

TEST_F(TableLayout, VisualLevelsByGroupRowStyleAndMasterState) {
  TcxGridColumn* a = addColumn("a");
  TcxGridColumn* b = addColumn("b");
  addColumn("c");
  records(2, 3);
  struct Case {
    const char* name;
    int grouped;
    bool office11;
    bool master;
    int visualLevelCount;
    int deepestVisualLevel;
  };
  // The Office 11 style draws the deepest group level together with the one above it, so two
  // groups need one indent. A master view counts one visual level more, but its records stay at
  // visual level 1.
  const Case cases[] = {
      {"plain", 0, false, false, 0, 0},
      {"two groups", 2, false, false, 2, 2},
      {"two groups, Office 11", 2, true, false, 1, 1},
      {"two groups, Office 11, master", 2, true, true, 2, 1},
  };
  for (const Case& c : cases) {
    // Both columns are set in each case, with -1 to ungroup, so no grouping is carried over from
    // the case before.
    a->SetGroupIndex(c.grouped > 0 ? 0 : -1);
    b->SetGroupIndex(c.grouped > 1 ? 1 : -1);
    view->OptionsView()->SetGroupRowStyle(c.office11 ? gridviews::TcxGridGroupRowStyle::grsOffice11
                                                     : gridviews::TcxGridGroupRowStyle::grsStandard);
    // A child level is what turns the view into a master here. It lives for one case and is
    // deleted at the end of the loop; for the other cases the delete meets a null pointer, which
    // does nothing.
    grid::TcxGridLevel* detail = c.master ? level->Add() : nullptr;
    layout();
    EXPECT_EQ(info()->VisualLevelCount(), c.visualLevelCount) << c.name;
    // Asking for the level after the last group gives the level of the records themselves: with
    // two groups, level 2.
    EXPECT_EQ(info()->GetVisualLevel(c.grouped), c.deepestVisualLevel) << c.name;
    // The room added to the first column is one indent for each visual level, so Office 11 with
    // two groups costs one indent, not two.
    EXPECT_EQ(info()->FirstItemAdditionalWidth(), c.visualLevelCount * info()->LevelIndent()) << c.name;
    delete detail;
  }
}

TEST_F(TableLayout, AHeaderWhoseLeftBorderIsLeftToItsNeighbourOverlapsIt) {
  struct Case {
    lookandfeel::TcxLookAndFeelKind kind;
    int overlap;
  };
  const Case cases[] = {{lookandfeel::TcxLookAndFeelKind::lfUltraFlat, 1},
                        {lookandfeel::TcxLookAndFeelKind::lfOffice11, 0}};
  TcxGridColumn* a = addColumn("a");
  TcxGridColumn* b = addColumn("b");
  a->SetWidth(80);
  b->SetWidth(90);
  records(1, 2);
  for (const Case& c : cases) {
    // Native drawing is switched off first, so that the kind set next decides which painter
    // supplies the border size.
    grid->LookAndFeel()->SetNativeStyle(false);
    grid->LookAndFeel()->SetKind(c.kind);
    layout();
    const int border = view->LookAndFeelPainter()->HeaderBorderSize();
    gridviews::TcxGridColumnHeaderViewInfo* left = header()->Items(0);
    gridviews::TcxGridColumnHeaderViewInfo* right = header()->Items(1);
    // The left-most header has no left neighbour and keeps its place.
    EXPECT_EQ(left->AdditionalWidthAtLeft(), 0);
    EXPECT_EQ(left->Bounds.left, header()->Bounds.left);
    // In the flat look the second header reaches left by one border width and covers its
    // neighbour's right border. The two then show a single line between them; the Office 11 look
    // has no such overlap.
    EXPECT_EQ(right->AdditionalWidthAtLeft(), c.overlap * border);
    EXPECT_EQ(right->Bounds.left, left->Bounds.right - c.overlap * border);
    // The overlap widens the drawn rectangle only. With a border of 1 Bounds is 91 wide, while
    // GetWidth stays at the column's 90 and the real left edge stays at the neighbour's right.
    EXPECT_EQ(width(right->Bounds), 90 + c.overlap * border);
    EXPECT_EQ(right->GetWidth(), 90);
    EXPECT_EQ(right->GetRealBounds().left, left->Bounds.right);
    EXPECT_TRUE(right->Borders().contains(core::bLeft));
    // The cells below follow the column, not the overlap.
    EXPECT_EQ(dataRow(0)->CellViewInfos(1)->Bounds.left, left->Bounds.right);
  }
}

TEST_F(TableLayout, AFilterButtonShownOnlyWhileItsHeaderIsHotLeavesItsRoomToTheCaption) {
  TcxGridColumn* a = addColumn("a");
  a->SetWidth(150);
  records(1);
  view->OptionsView()->SetShowColumnFilterButtons(grid::TcxGridShowItemFilterButtons::sfbWhenSelected);
  layout();
  gridviews::TcxGridColumnHeaderViewInfo* item = header()->Items(0);
  auto* button = item->FindArea<gridviews::TcxGridColumnHeaderFilterButtonViewInfo>();
  ASSERT_NE(button, nullptr);
  // The caption's right edge while the button is hidden. Later checks compare against it to see
  // the room being taken and given back.
  const int free = item->GetTextAreaBounds().right;
  EXPECT_FALSE(button->GetButtonVisible());
  EXPECT_FALSE(button->Visible());
  const grid::TcxGridCellState states[] = {grid::TcxGridCellState::gcsSelected, grid::TcxGridCellState::gcsPressed};
  for (grid::TcxGridCellState state : states) {
    // The state is set directly on the item and no layout follows, so the item itself has to move
    // the caption and place the button.
    item->SetState(state);
    EXPECT_TRUE(button->GetButtonVisible()) << static_cast<int>(state);
    EXPECT_EQ(width(button->Bounds), button->GetSize().cx);
    // The caption ends 2 pixels before the button.
    EXPECT_EQ(item->GetTextAreaBounds().right, button->Bounds.left - 2);
    EXPECT_LT(item->GetTextAreaBounds().right, free);
    // The middle of the button lies inside the header too. The hit must name the button, yet still
    // carry the column and the header as its container.
    grid::TcxCustomGridHitTest* hit =
        info()->GetHitTest((button->Bounds.left + button->Bounds.right) / 2, (button->Bounds.top + button->Bounds.bottom) / 2);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->HitTestCode(), gridviews::htColumnHeaderFilterButton);
    EXPECT_EQ(static_cast<gridviews::TcxCustomGridColumnHitTest*>(hit)->Column, a);
    EXPECT_EQ(static_cast<gridviews::TcxCustomGridColumnHitTest*>(hit)->ColumnContainerKind, gridviews::ckHeader);
    // Back to the normal state, so the second state also starts with a hidden button and a
    // full-width caption.
    item->SetState(grid::TcxGridCellState::gcsNone);
    EXPECT_FALSE(button->GetButtonVisible());
    EXPECT_EQ(item->GetTextAreaBounds().right, free);
  }
  view->OptionsView()->SetShowColumnFilterButtons(grid::TcxGridShowItemFilterButtons::sfbAlways);
  layout();
  // The item and its button are fetched again, since the pointers from before the layout are not
  // relied on.
  item = header()->Items(0);
  button = item->FindArea<gridviews::TcxGridColumnHeaderFilterButtonViewInfo>();
  EXPECT_TRUE(button->GetButtonVisible());
  EXPECT_EQ(item->GetTextAreaBounds().right, button->Bounds.left - 2);
}

TEST_F(TableLayout, TheSizingEdgeStraddlesTheRightBorder) {
  TcxGridColumn* a = addColumn("a");
  a->SetWidth(100);
  records(1);
  layout();
  gridviews::TcxGridColumnHeaderViewInfo* item = header()->Items(0);
  auto* edge = item->FindArea<gridviews::TcxGridColumnHeaderHorzSizingEdgeViewInfo>();
  ASSERT_NE(edge, nullptr);
  // The edge is 8 pixels wide, 4 on each side of the border. For a header that ends at 100 it runs
  // from 96 to 104, so it can be caught from the neighbour's side as well.
  EXPECT_EQ(edge->Bounds.left, item->Bounds.right - 4);
  EXPECT_EQ(edge->Bounds.right, item->Bounds.right + 4);
  EXPECT_EQ(height(edge->Bounds), height(item->Bounds));
  // This point belongs to the header and to the sizing edge at once, and the edge has to win.
  // Further left, the plain header answers.
  grid::TcxCustomGridHitTest* hit = info()->GetHitTest(item->Bounds.right - 2, item->Bounds.top + 3);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->HitTestCode(), gridviews::htColumnHeaderHorzSizingEdge);
  hit = info()->GetHitTest(item->Bounds.left + 10, item->Bounds.top + 3);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->HitTestCode(), gridviews::htColumnHeader);
  // Drop zones: before the middle of a header inserts before it.
  EXPECT_EQ(header()->GetZone(ui::TPoint{item->Bounds.left + 10, item->Bounds.top + 3}), 0);
  // Past the middle the drop goes after this header. With one column that is zone 1, the place
  // behind the last item.
  EXPECT_EQ(header()->GetZone(ui::TPoint{item->Bounds.right - 10, item->Bounds.top + 3}), 1);
}

// Adds two columns before each test: m, which may merge equal cells, and o, which may not and so
// shows the unmerged case beside it. Column order fixes the cell indexes, 0 for m and 1 for o.
class TableMerging : public TableLayout {
 protected:
  void SetUp() override {
    TableLayout::SetUp();
    merged = addColumn("m");
    other = addColumn("o");
    merged->Options()->SetCellMerging(true);
  }
  TcxGridColumn* merged = nullptr;
  TcxGridColumn* other = nullptr;
};

TEST_F(TableMerging, EqualNeighboursMergeIntoOneCellClickedInItsFirstRow) {
  fill({{"A", "1"}, {"A", "2"}, {"A", "3"}, {"B", "4"}});
  layout();
  // The merge checks read rows 0 to 3, so the grid has to be high enough to have made them.
  ASSERT_GE(rows()->Count(), 4);
  TcxGridDataCellViewInfo* top = dataRow(0)->CellViewInfos(0);
  EXPECT_TRUE(top->IsMerging());
  // The merging cell does not count itself: a run of three equal values gives two merged cells,
  // and MergedCells(0) is the one in the second row.
  ASSERT_EQ(top->MergedCellCount(), 2);
  EXPECT_EQ(top->MergedCells(0), dataRow(1)->CellViewInfos(0));
  // Bounds stretches down over the run while OriginalBounds keeps the cell's own row. Code that
  // needs the height of one row has to use the latter.
  EXPECT_EQ(top->Bounds.bottom, dataRow(2)->CellViewInfos(0)->Bounds.bottom);
  EXPECT_EQ(top->OriginalBounds.bottom, dataRow(0)->CellViewInfos(0)->OriginalBounds.top + top->OriginalHeight());
  EXPECT_EQ(top->OriginalBounds.bottom, dataRow(1)->Bounds.top);
  for (int r = 1; r <= 2; ++r) {
    TcxGridDataCellViewInfo* covered = dataRow(r)->CellViewInfos(0);
    EXPECT_TRUE(covered->IsMerged()) << r;
    EXPECT_EQ(covered->MergingCell(), top) << r;
    // A covered cell still exists and has its links, but it is left out of painting because the
    // top cell is drawn over its place.
    EXPECT_FALSE(covered->GetIsVisibleForPainting()) << r;
  }
  EXPECT_FALSE(dataRow(3)->CellViewInfos(0)->IsMerged());
  // Column o has different values and no merging option, so its cells stay single beside the
  // merged ones.
  EXPECT_FALSE(dataRow(0)->CellViewInfos(1)->IsMerging());
  // A click in the second row names the second record, not the merged cell's.
  for (int r = 0; r <= 2; ++r) {
    // The point keeps its x inside the merged cell and takes its y from each row in turn. The
    // record therefore comes from the row under the pointer.
    const TRect row = dataRow(r)->Bounds;
    grid::TcxCustomGridHitTest* hit = info()->GetHitTest(top->Bounds.left + 3, row.top + 2);
    ASSERT_NE(hit, nullptr) << r;
    ASSERT_EQ(hit->HitTestCode(), grid::htCell) << r;
    EXPECT_EQ(static_cast<grid::TcxGridRecordCellHitTest*>(hit)->GridRecord(), dataRow(r)->GridRecord()) << r;
  }
  // The whole row repaints down to the merged cell's bottom.
  EXPECT_EQ(dataRow(0)->GetBoundsForInvalidate(merged).bottom, top->Bounds.bottom);
}

TEST_F(TableMerging, MergesFollowTheRowsThroughSortsThatKeepTheirCells) {
  // The rows keep their cells through a sort: the other column's take their
  // new records keeping their look, the merging column's leave their merges
  // and merge again. Every run of equal values must show as one merging cell
  // over the rest of its run, each side naming the other, and every other
  // cell must hold no merge at all.
  fill({{"A", "4"}, {"B", "1"}, {"A", "3"}, {"B", "2"}, {"A", "5"}, {"C", "6"}, {"A", "7"}});
  layout();
  struct Case {
    const char* name;
    std::function<void()> sort;
  };
  // The cases build on one another: each sort starts from the merges the one before left behind.
  // That makes links that were not undone show up as wrong counts or owners.
  const Case cases[] = {
      {"by o, up", [&] { other->SetSortOrder(data::soAscending); }},
      {"by o, down", [&] { other->SetSortOrder(data::soDescending); }},
      {"by m, up", [&] { merged->SetSortOrder(data::soAscending); }},
      {"by m, down", [&] { merged->SetSortOrder(data::soDescending); }},
      {"by o again", [&] {
         merged->SetSortOrder(data::soNone);
         other->SetSortOrder(data::soAscending);
       }},
      {"unsorted", [&] { other->SetSortOrder(data::soNone); }},
  };
  // Reads the expected text from the data controller through the row's record, not from the cell
  // under test, so a cell that kept an old record's text is found out.
  const auto value = [&](int ARow, int AColumn) {
    return rtl::VarToStr(view->DataController()->GetValue(dataRow(ARow)->GridRecord()->RecordIndex(), AColumn));
  };
  for (const Case& c : cases) {
    c.sort();
    // Process alone is used here, not layout(), so the test does not ask for a full recalculation
    // that could hide cells left in a wrong state.
    Process();
    ASSERT_GE(rows()->Count(), 7) << c.name;
    // Walks the rows one run at a time. Sorted up by o, column m reads B, B, A, A, A, C, A, which
    // makes runs of 2, 3, 1 and 1. Sorted by m the runs are 4, 2 and 1 long, and unsorted no two
    // neighbours are equal.
    for (int start = 0; start < 7;) {
      int end = start + 1;
      while (end < 7 && value(end, 0) == value(start, 0)) ++end;
      TcxGridDataCellViewInfo* top = dataRow(start)->CellViewInfos(0);
      EXPECT_FALSE(top->IsMerged()) << c.name << ", row " << start;
      EXPECT_EQ(top->MergingCell(), nullptr) << c.name << ", row " << start;
      // A run of one row must not merge: end - start is 1, so the cell holds no merged cells and
      // its bottom is that of its own row.
      EXPECT_EQ(top->IsMerging(), end - start > 1) << c.name << ", row " << start;
      ASSERT_EQ(top->MergedCellCount(), end - start - 1) << c.name << ", row " << start;
      for (int r = start + 1; r < end; ++r) {
        TcxGridDataCellViewInfo* covered = dataRow(r)->CellViewInfos(0);
        // The link is checked from both ends. The top cell lists its covered cells in row order,
        // beginning with the row right below it.
        EXPECT_EQ(top->MergedCells(r - start - 1), covered) << c.name << ", row " << r;
        EXPECT_TRUE(covered->IsMerged()) << c.name << ", row " << r;
        EXPECT_FALSE(covered->IsMerging()) << c.name << ", row " << r;
        EXPECT_EQ(covered->MergingCell(), top) << c.name << ", row " << r;
        EXPECT_EQ(covered->MergedCellCount(), 0) << c.name << ", row " << r;
      }
      EXPECT_EQ(top->Bounds.bottom, dataRow(end - 1)->Bounds.bottom) << c.name << ", row " << start;
      // The next run begins where this one ended, so the seven rows are covered without gap or
      // overlap.
      start = end;
    }
    // The second column never merges. Its text has to follow the sort, and a merge link on it
    // could only be a stray one.
    for (int r = 0; r < 7; ++r) {
      TcxGridDataCellViewInfo* cell = dataRow(r)->CellViewInfos(1);
      EXPECT_EQ(cell->Text(), value(r, 1)) << c.name << ", row " << r;
      EXPECT_FALSE(cell->IsMerged() || cell->IsMerging()) << c.name << ", row " << r;
      EXPECT_EQ(cell->MergingCell(), nullptr) << c.name << ", row " << r;
      EXPECT_EQ(cell->MergedCellCount(), 0) << c.name << ", row " << r;
    }
  }
}

TEST_F(TableMerging, MergingStopsAtAGroupRow) {
  TcxGridColumn* group = addColumn("g");
  fill({{"A", "1", "x"}, {"A", "2", "x"}, {"A", "3", "y"}});
  // Grouping by g puts the group row of y between the second and the third A.
  group->SetGroupIndex(0);
  view->DataController()->FullExpand();
  layout();
  // Rows: group x, A, A, group y, A.
  ASSERT_GE(rows()->Count(), 5);
  ASSERT_EQ(dataRow(0), nullptr);
  ASSERT_EQ(dataRow(3), nullptr);
  TcxGridDataCellViewInfo* first = dataRow(1)->CellViewInfos(0);
  EXPECT_TRUE(first->IsMerging());
  // The three values are equal, but only two of them are neighbours in one group. The first cell
  // covers one other and ends at that row's bottom, above the group row.
  EXPECT_EQ(first->MergedCellCount(), 1);
  EXPECT_FALSE(dataRow(4)->CellViewInfos(0)->IsMerged());
  EXPECT_EQ(first->Bounds.bottom, dataRow(2)->CellViewInfos(0)->Bounds.bottom);
}

TEST_F(TableMerging, AVerticalOffsetUndoesAndRedoesMerging) {
  fill({{"A", "1"}, {"A", "2"}, {"B", "3"}});
  layout();
  TcxGridDataCellViewInfo* top = dataRow(0)->CellViewInfos(0);
  ASSERT_TRUE(top->IsMerging());
  const TRect before = top->Bounds;
  // The rows and the merged cell move together. A stretched cell that was shifted along with its
  // rows and then stretched again from old places would end at a wrong bottom, so top and bottom
  // must both move by exactly 7.
  info()->OffsetBy(0, 7);
  EXPECT_EQ(dataRow(0)->CellViewInfos(0), top);
  EXPECT_TRUE(top->IsMerging());
  EXPECT_EQ(top->Bounds.top, before.top + 7);
  EXPECT_EQ(top->Bounds.bottom, before.bottom + 7);
  // The cell's own one-row rectangle has to follow as well, as hit tests and a later merge depend
  // on it.
  EXPECT_EQ(top->OriginalBounds.top, before.top + 7);
}

TEST_F(TableLayout, AHorizontalOffsetFreesAndMakesCellsWhileAVerticalOneKeepsThem) {
  for (const char* name : {"a", "b", "c", "d"}) addColumn(name)->SetWidth(150);
  records(3, 4);
  // Four columns of 150 need 600 pixels in a grid 400 wide. The third spans 300 to 450 and is
  // partly shown, while the fourth starts at 450 and is out of sight.
  grid->SetBounds(0, 0, 400, 300);
  layout();
  TcxGridDataRowViewInfo* row = dataRow(0);
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->CellViewInfoCount(), 4);
  // InternalCellViewInfos gives null for a cell that has not been made, so it can be used to see
  // which cells exist.
  EXPECT_NE(row->InternalCellViewInfos(0), nullptr);
  EXPECT_EQ(row->InternalCellViewInfos(3), nullptr);  // right of the client area: never made
  TcxGridDataCellViewInfo* second = row->InternalCellViewInfos(2);
  ASSERT_NE(second, nullptr);
  const TRect secondBounds = second->Bounds;

  // A vertical move changes nothing about which columns are in view: the same cell object is kept
  // and the missing one stays missing.
  info()->OffsetBy(0, 5);
  EXPECT_EQ(row->InternalCellViewInfos(2), second);
  EXPECT_EQ(second->Bounds.top, secondBounds.top + 5);
  EXPECT_EQ(row->InternalCellViewInfos(3), nullptr);

  // Moves the four columns to -300, -150, 0 and 150. The first is then fully out of sight and the
  // fourth comes into view, while the third stays and must be the same object as before.
  info()->OffsetBy(-300, 0);
  EXPECT_EQ(row->InternalCellViewInfos(0), nullptr);  // scrolled out: freed
  ASSERT_NE(row->InternalCellViewInfos(3), nullptr);   // scrolled in: made
  // A cell made during a scroll must be calculated at once, since no layout follows to do it.
  EXPECT_TRUE(row->InternalCellViewInfos(3)->Calculated());
  EXPECT_EQ(row->InternalCellViewInfos(3)->Bounds.left, header()->Items(3)->DataOffset());
  // The header's own left edge moved by -300 too, so the fourth column is still 450 to the right
  // of it.
  EXPECT_EQ(header()->Items(3)->GetRealBounds().left, header()->Bounds.left + 450);
  EXPECT_EQ(row->InternalCellViewInfos(2), second);
  EXPECT_EQ(second->Bounds.left, secondBounds.left - 300);
}

TEST_F(TableLayout, PreviewsTakeTheirLinesAboveOrBelowTheCells) {
  addColumn("a");
  TcxGridColumn* text = addColumn("p");
  records(2, 2);
  view->Preview()->SetColumn(text);
  view->Preview()->SetVisible(true);
  struct Case {
    const char* name;
    gridviews::TcxGridPreviewPlace place;
    int lines;
  };
  const Case cases[] = {{"below, two lines", gridviews::TcxGridPreviewPlace::ppBottom, 2},
                        {"above, one line", gridviews::TcxGridPreviewPlace::ppTop, 1},
                        {"no lines", gridviews::TcxGridPreviewPlace::ppBottom, 0}};
  for (const Case& c : cases) {
    // With automatic height off, the line count alone fixes the preview's height, whatever text
    // the records hold.
    view->Preview()->SetAutoHeight(false);
    view->Preview()->SetPlace(c.place);
    view->Preview()->SetMaxLineCount(c.lines);
    // The row heights depend on the preview, so values cached for the case before are dropped
    // ahead of the layout.
    view->ViewInfoCache()->UnassignValues(false);
    layout();
    TcxGridDataRowViewInfo* row = dataRow(0);
    ASSERT_NE(row, nullptr) << c.name;
    ASSERT_NE(row->PreviewViewInfo(), nullptr) << c.name;
    core::TcxViewParams params;
    view->Styles()->GetPreviewParams(row->GridRecord(), text, params);
    // Lines times the font height, plus 4 pixels and a closing line. A font height of 13 gives 31
    // for two lines and 18 for one. With no lines the preview takes nothing at all, not even those
    // 5 pixels.
    const int expected = c.lines == 0 ? 0 : info()->GetFontHeight(params.Font) * c.lines + 4 + 1;
    const TRect preview = row->PreviewViewInfo()->Bounds;
    EXPECT_EQ(height(preview), expected) << c.name;
    EXPECT_EQ(height(row->Bounds), rows()->DataRowHeight() + expected) << c.name;
    // The preview is added to the row and leaves the cells their full height, so the row grows by
    // exactly the preview.
    EXPECT_EQ(height(row->CellsAreaBounds()), rows()->DataRowHeight()) << c.name;
    if (c.place == gridviews::TcxGridPreviewPlace::ppTop) {
      EXPECT_EQ(preview.top, row->Bounds.top) << c.name;
      EXPECT_EQ(row->CellsAreaBounds().top, preview.bottom) << c.name;
      // With the preview on top, the cells are the lowest part of the row.
      EXPECT_TRUE(row->CellsAreaViewInfo()->GetIsBottom()) << c.name;
    } else {
      EXPECT_EQ(preview.top, row->CellsAreaBounds().bottom) << c.name;
      // The cells close the row only when the preview below them has no height. That happens in
      // the case without lines.
      EXPECT_EQ(row->CellsAreaViewInfo()->GetIsBottom(), expected == 0) << c.name;
    }
    EXPECT_EQ(width(preview), row->GetDataWidth()) << c.name;
    EXPECT_EQ(row->CellViewInfos(0)->Bounds.top, row->CellsAreaBounds().top) << c.name;
  }
}

TEST_F(TableLayout, TheFilterRowSitsAboveTheRowsUnindentedWithItsInfoText) {
  TcxGridColumn* group = addColumn("g");
  addColumn("a");
  fill({{"x", "1"}, {"y", "2"}});
  // Grouping gives the data rows an indent, so there is something for the filter row to ignore.
  group->SetGroupIndex(0);
  view->DataController()->FullExpand();
  view->FilterRow()->SetVisible(true);
  layout();
  gridviews::TcxGridDataRowViewInfo* filter = rows()->FilterRowViewInfo();
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(filter->Bounds.top, rows()->Bounds().top);
  // The filter row takes its room from the top of the rows area. The content that scrolls begins
  // below it.
  EXPECT_EQ(rows()->ContentBounds().top, filter->Bounds.bottom);
  EXPECT_EQ(rows()->Items(0)->Bounds.top, filter->Bounds.bottom);
  // Its first cell covers the header's indent part; a data row's does not.
  gridviews::TcxGridColumnHeaderViewInfo* first = header()->Items(0);
  // The filter row belongs to no group, so its first cell starts at the header's left edge and is
  // as wide as the whole header. The record below starts one indent further right.
  EXPECT_EQ(filter->CellViewInfos(0)->Bounds.left, first->GetRealBounds().left);
  EXPECT_EQ(width(filter->CellViewInfos(0)->Bounds), first->GetWidth());
  EXPECT_EQ(dataRow(1)->CellViewInfos(0)->Bounds.left, first->DataOffset());
  EXPECT_EQ(filter->Text(), view->FilterRow()->InfoText());
  // The filter row lies inside the rows area but is no record. It is therefore counted as the
  // difference between the whole area and its content, next to the parts above and below the rows.
  EXPECT_EQ(info()->GetNonRecordsAreaHeight(false), height(rows()->Bounds()) - height(rows()->ContentBounds()) +
                                                         info()->PartsTopHeight() + info()->PartsBottomHeight());
}

TEST_F(TableLayout, PopupHeightsCloseWithTheGridLine) {
  addColumn("a");
  records(5);
  struct Case {
    TcxGridLines lines;
    // One pixel when the lines setting draws a line below the rows, otherwise nothing.
    int closing;
  };
  const Case cases[] = {{TcxGridLines::glBoth, 1},
                        {TcxGridLines::glNone, 0},
                        {TcxGridLines::glVertical, 0},
                        {TcxGridLines::glHorizontal, 1}};
  for (const Case& c : cases) {
    view->OptionsView()->SetGridLines(c.lines);
    layout();
    const int nonRecords = info()->GetNonRecordsAreaHeight(true);
    const int row = info()->GetEqualHeightRecordScrollSize();
    EXPECT_EQ(row, rows()->DataRowHeight()) << static_cast<int>(c.lines);
    EXPECT_EQ(info()->GetPopupHeight(0), nonRecords + c.closing) << static_cast<int>(c.lines);
    // With 30 pixels outside the records, rows of 20 and a closing line, three rows need 30 + 60 +
    // 1 = 91 pixels.
    EXPECT_EQ(info()->GetPopupHeight(3), nonRecords + 3 * row + c.closing) << static_cast<int>(c.lines);
    // Room for 2.5 rows gives 2; room for 10 gives the 5 there are, 6 with the new one.
    EXPECT_EQ(info()->GetNearestPopupHeight(nonRecords + 2 * row + row / 2, false), nonRecords + 2 * row);
    // The result is cut to the rows there are, and the closing line is not part of it. The flag in
    // the next check adds room for one more row, the new one.
    EXPECT_EQ(info()->GetNearestPopupHeight(nonRecords + 10 * row, false), nonRecords + 5 * row);
    EXPECT_EQ(info()->GetNearestPopupHeight(nonRecords + 10 * row, true), nonRecords + 6 * row);
    // Even with no height on offer, the result has room for one row.
    EXPECT_EQ(info()->GetNearestPopupHeight(0, false), nonRecords + row);
  }
}

TEST_F(TableLayout, ADetailWithoutRowsIsFullyVisibleAndOneRowHigh) {
  addColumn("a");
  layout();
  // Starts as false, so the true checked below must have been written by MeasureHeight.
  bool fullyVisible = false;
  // No records have been added, yet the result keeps room for one row, so an empty detail does not
  // shrink to its header.
  const int measured = info()->MeasureHeight(ui::TPoint{300, 400}, fullyVisible);
  EXPECT_TRUE(fullyVisible);
  EXPECT_EQ(measured, info()->GetNonRecordsAreaHeight(false) + rows()->DataRowHeight());
  // With no filter row or footer shown, the group-by box and the header are the only parts outside
  // the records.
  EXPECT_EQ(info()->GetNonRecordsAreaHeight(false), info()->GroupByBoxViewInfo()->Height() + header()->Height());
  // With rows: down to the last row's bottom.
  records(2);
  layout();
  const int measuredWithRows = info()->MeasureHeight(ui::TPoint{300, 400}, fullyVisible);
  EXPECT_TRUE(fullyVisible);
  EXPECT_EQ(measuredWithRows, rows()->Items(1)->Bounds.bottom);
  // Too low for both rows: not fully visible.
  info()->MeasureHeight(ui::TPoint{300, header()->Height() + rows()->DataRowHeight()}, fullyVisible);
  // The height offered holds the header and a single row, while two records need a place.
  EXPECT_FALSE(fullyVisible);
}

TEST_F(TableLayout, OffsetBoundsOfAVerticalAndAHorizontalScroll) {
  addColumn("a");
  records(10);
  layout();
  const TRect area = info()->GetScrollableAreaBoundsVert();
  EXPECT_EQ(area.top, rows()->ContentBounds().top);
  TRect offset, update;
  // A negative offset moves the rows up. For an area from 50 to 250, the part from 70 down is kept
  // and moved, and the strip from 230 down is uncovered and has to be drawn anew.
  info()->GetOffsetBounds(-20, offset, update);
  EXPECT_EQ(offset.top, area.top + 20);
  EXPECT_EQ(offset.bottom, area.bottom);
  EXPECT_EQ(update.top, area.bottom - 20);
  // Moving down mirrors this: the part above 230 is kept and the strip from 50 to 70 is drawn
  // anew.
  info()->GetOffsetBounds(20, offset, update);
  EXPECT_EQ(offset.bottom, area.bottom - 20);
  EXPECT_EQ(update.bottom, area.top + 20);
  const TRect horz = info()->GetScrollableAreaBoundsHorz();
  // A horizontal scroll has to carry the header along, so its area begins at the header's top. The
  // vertical one begins below it, at the rows.
  EXPECT_EQ(horz.top, header()->Bounds.top);
  // The form with two distances handles the sideways move. The edges behave as in the vertical
  // case, with left and right in place of top and bottom.
  info()->GetOffsetBounds(-30, 0, offset, update);
  EXPECT_EQ(offset.left, horz.left + 30);
  EXPECT_EQ(update.left, horz.right - 30);
  info()->GetOffsetBounds(30, 0, offset, update);
  EXPECT_EQ(offset.right, horz.right - 30);
  EXPECT_EQ(update.right, horz.left + 30);
}


TEST_F(TableLayout, TheGroupByBoxPromptsOrStacksTheGroupedHeaders) {
  TcxGridColumn* a = addColumn("a");
  TcxGridColumn* b = addColumn("b");
  TcxGridColumn* c = addColumn("c");
  addColumn("d");
  records(2, 4);
  layout();
  gridviews::TcxGridGroupByBoxViewInfo* box = info()->GroupByBoxViewInfo();
  ASSERT_TRUE(box->Visible());
  // With nothing grouped, the box holds no headers and shows its prompt instead. Its height then
  // comes from the font.
  EXPECT_EQ(box->Count(), 0);
  EXPECT_EQ(box->Text(), rtl::S("Drag a column header here to group by that column"));
  core::TcxViewParams params;
  view->Styles()->GetViewParams(gridviews::TcxGridTableViewStyles::vsGroupByBox, nullptr, params);
  EXPECT_EQ(box->Height(), info()->GetFontHeight(params.Font) + 22);
  EXPECT_EQ(box->GetTextAreaBounds().left, box->Bounds.left + 2 + 6);
  // The box lies above the header, the header above the rows.
  EXPECT_EQ(box->Bounds.bottom, header()->Bounds.top);
  EXPECT_EQ(header()->Bounds.bottom, rows()->Bounds().top);

  // Three groups are needed to see two steps of the staircase and two link lines.
  a->SetGroupIndex(0);
  b->SetGroupIndex(1);
  c->SetGroupIndex(2);
  struct Case {
    const char* name;
    gridviews::TcxGridGroupByHeaderLayout layout;
    int steps;  // half header heights
    bool staircase;
  };
  // Three headers, each half a header lower than the one before, reach 1 + 2 * 1/2 = 2 header
  // heights, or four halves. In one line a single header height is enough, which is two halves.
  const Case cases[] = {{"staircase", gridviews::TcxGridGroupByHeaderLayout::ghlVerticallyShifted, 4, true},
                        {"one line", gridviews::TcxGridGroupByHeaderLayout::ghlHorizontal, 2, false}};
  for (const Case& k : cases) {
    view->OptionsView()->SetGroupByHeaderLayout(k.layout);
    layout();
    box = info()->GroupByBoxViewInfo();
    ASSERT_EQ(box->Count(), 3) << k.name;
    EXPECT_TRUE(box->Text().empty()) << k.name;
    const int h = box->ItemHeight();
    // The odd pixel of a header counts once. For a height of 21 the staircase needs 10 * 4 + 1 +
    // 16 = 57 pixels and one line needs 10 * 2 + 1 + 16 = 37. The 16 is the margin of 8 above and
    // below.
    EXPECT_EQ(box->Height(), (h / 2) * k.steps + h % 2 + 16) << k.name;
    EXPECT_EQ(box->Items(0)->Column(), a) << k.name;
    EXPECT_EQ(box->Items(0)->Bounds.left, box->Bounds.left + 6) << k.name;
    EXPECT_EQ(box->Items(0)->Bounds.top, box->Bounds.top + 8) << k.name;
    // Runs over the pairs of neighbours, so it stops before the last header, which has no link
    // line of its own.
    for (int i = 0; i < 2; ++i) {
      const TRect r = box->Items(i)->Bounds;
      const TRect next = box->Items(i + 1)->Bounds;
      EXPECT_EQ(height(r), h) << k.name;
      // The gap of 4 pixels is where the link line shows between two headers.
      EXPECT_EQ(next.left, r.right + 4) << k.name;
      EXPECT_EQ(next.top, r.top + (k.staircase ? h / 2 : 0)) << k.name;
      if (k.staircase) {
        // Down from 8 pixels left of the right edge, then right to the next header.
        EXPECT_EQ(box->GetLinkLineBounds(i, false), (TRect{r.right - 8, r.bottom, r.right - 7, r.bottom + 4})) << k.name;
        EXPECT_EQ(box->GetLinkLineBounds(i, true), (TRect{r.right - 8, r.bottom + 3, next.left, r.bottom + 4})) << k.name;
      } else {
        // One horizontal line at half the header's height is enough here, as both headers have the
        // same top.
        EXPECT_EQ(box->GetLinkLineBounds(i, true), (TRect{r.right, r.top + h / 2, next.left, r.top + h / 2 + 1})) << k.name;
      }
    }
    // Wide enough for its caption.
    EXPECT_GE(width(box->Items(1)->Bounds), box->Items(1)->TextWidth()) << k.name;
    grid::TcxCustomGridHitTest* hit = info()->GetHitTest(box->Items(1)->Bounds.left + 3, box->Items(1)->Bounds.top + 3);
    ASSERT_NE(hit, nullptr) << k.name;
    EXPECT_EQ(hit->HitTestCode(), gridviews::htColumnHeader) << k.name;
    EXPECT_EQ(static_cast<gridviews::TcxCustomGridColumnHitTest*>(hit)->Column, b) << k.name;
    // The column alone would not tell this hit from one in the header row, so the container kind
    // has to name the box.
    EXPECT_EQ(static_cast<gridviews::TcxCustomGridColumnHitTest*>(hit)->ColumnContainerKind, gridviews::ckGroupByBox);
  }
}

// Sets up two columns, three records and a shown footer, with the group-by box out of the way. The
// summary items are borrowed from the data controller and start empty, so each test adds just what
// it checks.
class TableFooter : public TableLayout {
 protected:
  void SetUp() override {
    TableLayout::SetUp();
    a = addColumn("a");
    b = addColumn("b");
    a->SetWidth(120);
    b->SetWidth(120);
    records(3, 2);
    view->OptionsView()->SetFooter(true);
    view->OptionsView()->SetGroupByBox(false);
    items = view->DataController()->Summary()->FooterSummaryItems();
  }
  // Binds the summary to the column and to the footer position, and returns the item so that a
  // test can compare it or attach an event.
  data::TcxDataSummaryItem* addSummary(TcxGridColumn* AColumn, data::TcxSummaryKind AKind) {
    return items->Add(AColumn, data::spFooter, AKind);
  }
  gridviews::TcxGridFooterViewInfo* footer() { return info()->FooterViewInfo(); }
  TcxGridColumn* a = nullptr;
  TcxGridColumn* b = nullptr;
  data::TcxDataSummaryItems* items = nullptr;
};

TEST_F(TableFooter, TwoSummariesOfOneColumnStackOnlyWhenTheViewShowsSeveral) {
  data::TcxDataSummaryItem* count = addSummary(a, data::skCount);
  addSummary(a, data::skMax);
  struct Case {
    bool multi;
    int cells;
    int rowCount;
  };
  // The column has two summaries. Without the several-summaries option the footer shows the first
  // one in one row; with it both get a cell and the footer grows to two rows.
  const Case cases[] = {{false, 1, 1}, {true, 2, 2}};
  for (const Case& c : cases) {
    view->OptionsView()->SetFooterMultiSummaries(c.multi);
    // Asked for in both cases, so the check below shows that it takes effect only with single
    // summaries.
    view->OptionsView()->SetFooterAutoHeight(true);
    layout();
    ASSERT_TRUE(footer()->Visible()) << c.multi;
    ASSERT_EQ(footer()->SummaryItemCount(), c.cells) << c.multi;
    EXPECT_EQ(footer()->SummaryItems(0), count) << c.multi;
    EXPECT_EQ(footer()->RowCount(), c.rowCount) << c.multi;
    // Automatic heights are not for several lines.
    EXPECT_EQ(footer()->GetAutoHeight(), !c.multi) << c.multi;
    const int row = footer()->RowHeight();
    // The borders and the separator are counted once, the row height once for each line of
    // summaries.
    EXPECT_EQ(footer()->Height(), footer()->GetBorderSize(core::bTop) + c.rowCount * row +
                                      footer()->GetBorderSize(core::bBottom) + footer()->GetSeparatorWidth())
        << c.multi;
    const int offset = view->LookAndFeelPainter()->FooterCellOffset();
    const TRect area = footer()->GetItemsAreaBounds();
    EXPECT_EQ(footer()->FooterItems(0)->Bounds.top, area.top + offset) << c.multi;
    EXPECT_EQ(footer()->FooterItems(0)->Bounds.left, area.left + offset) << c.multi;
    if (c.multi) {
      // The second summary of the column lands exactly one footer row lower than the first.
      EXPECT_EQ(footer()->FooterItems(1)->Bounds.top, area.top + row + offset);
    }
    // The count of three records.
    EXPECT_NE(footer()->FooterItems(0)->Text().find(u"3"), String::npos) << c.multi;
    // At the bottom of the view, below the rows.
    EXPECT_EQ(footer()->Bounds.top, rows()->Bounds().bottom) << c.multi;
  }
}

TEST_F(TableFooter, AClickUnderAColumnWithoutSummaryStillNamesTheColumn) {
  data::TcxDataSummaryItem* count = addSummary(a, data::skCount);
  layout();
  ASSERT_EQ(footer()->SummaryItemCount(), 1);
  gridviews::TcxGridFooterCellViewInfo* cell = footer()->FooterItems(0);
  struct Case {
    const char* name;
    int x;
    TcxGridColumn* column;
    data::TcxDataSummaryItem* summary;
  };
  // Column b has no summary and so no footer cell. Its header gives an x that is surely under that
  // column.
  const gridviews::TcxGridColumnHeaderViewInfo* under = header()->Items(1);
  const Case cases[] = {
      {"on the cell", (cell->Bounds.left + cell->Bounds.right) / 2, a, count},
      {"under the other column", (under->Bounds.left + under->Bounds.right) / 2, b, nullptr},
  };
  const int y = (cell->Bounds.top + cell->Bounds.bottom) / 2;
  for (const Case& c : cases) {
    grid::TcxCustomGridHitTest* hit = info()->GetHitTest(c.x, y);
    ASSERT_NE(hit, nullptr) << c.name;
    // The empty place still answers as a footer cell and names column b, with a null summary item.
    // Code that handles this hit must expect the null.
    ASSERT_EQ(hit->HitTestCode(), gridviews::htFooterCell) << c.name;
    auto* footerHit = static_cast<gridviews::TcxGridFooterCellHitTest*>(hit);
    EXPECT_EQ(footerHit->Column, c.column) << c.name;
    EXPECT_EQ(footerHit->SummaryItem, c.summary) << c.name;
    EXPECT_EQ(footerHit->ColumnContainerKind, gridviews::ckFooter) << c.name;
  }
  // Above the footer: no footer hit.
  grid::TcxCustomGridHitTest* hit = info()->GetHitTest(cell->Bounds.left + 2, footer()->Bounds.top - 1);
  ASSERT_NE(hit, nullptr);
  EXPECT_NE(hit->HitTestCode(), gridviews::htFooterCell);
  EXPECT_NE(hit->HitTestCode(), gridviews::htFooter);
}

TEST_F(TableFooter, CellsTakeTheirPlaceFromTheHeaderAndSkipHiddenColumns) {
  addSummary(a, data::skCount);
  addSummary(b, data::skCount);
  TcxGridColumn* hidden = addColumn("h");
  // Sets the values again, now for three columns, so that the new column has data as well.
  records(3, 3);
  hidden->SetVisible(false);
  addSummary(hidden, data::skCount);
  layout();
  // Three summaries exist, but the one whose column is hidden gets no cell.
  ASSERT_EQ(footer()->SummaryItemCount(), 2);
  const int offset = view->LookAndFeelPainter()->FooterCellOffset();
  gridviews::TcxGridFooterCellViewInfo* second = footer()->FooterItems(1);
  EXPECT_EQ(second->Column(), b);
  // The place is worked out from the header above. For a header at 120 that is 120 wide, a cell
  // offset of 2 and a right border of 1, the cell runs from 122 to 237.
  EXPECT_EQ(second->Bounds.left, header()->Items(1)->GetRealBounds().left + offset);
  // The last cell stops inside the footer's right border.
  EXPECT_EQ(second->Bounds.right + offset,
            header()->Items(1)->GetRealBounds().left + header()->Items(1)->GetWidth() - footer()->GetBorderSize(core::bRight));
  EXPECT_EQ(footer()->Bounds.left, header()->Bounds.left);
  EXPECT_EQ(footer()->Bounds.right, header()->Bounds.right);
}

TEST_F(TableFooter, ASummaryThatFailsToFormatIsReportedAndLayoutGoesOn) {
  data::TcxDataSummaryItem* count = addSummary(a, data::skCount);
  addSummary(b, data::skCount);
  int reported = 0;
  // Counts the errors that are reported to the application. The handler writes to a local
  // variable, so it must be taken off again before the test returns.
  ui::Application->SetOnException(
      ui::TExceptionEvent::fromClosure(&reported, [&](rtl::TObject*, rtl::Exception*) { ++reported; }));
  count->FOnGetText = data::TcxSummaryGetTextEvent::fromClosure(
      &reported, [](data::TcxDataSummaryItem*, const rtl::Variant&, bool, String&) { throw rtl::Exception(u"bad format"); });
  layout();
  // Removed before the first ASSERT, which could leave the function early and keep a handler that
  // points at a dead variable.
  ui::Application->SetOnException(nullptr);
  // The text may be asked for more than once during a layout, so the exact number of reports is
  // left open.
  EXPECT_GE(reported, 1);
  ASSERT_EQ(footer()->SummaryItemCount(), 2);
  // A text that could not be made is shown as empty, and the cell keeps its place in the footer.
  EXPECT_TRUE(footer()->FooterItems(0)->Text().empty());
  // The other cell and the rows are laid out as ever.
  EXPECT_NE(footer()->FooterItems(1)->Text().find(u"3"), String::npos);
  EXPECT_TRUE(footer()->FooterItems(1)->Calculated());
  EXPECT_EQ(rows()->VisibleCount(), 3);
}


TEST_F(TableLayout, GroupFootersStackUnderTheRowClosingTheirGroupsIndentedByVisualLevel) {
  TcxGridColumn* outer = addColumn("g1");
  TcxGridColumn* inner = addColumn("g2");
  addColumn("v");
  fill({{"x", "p", "1"}, {"x", "p", "2"}, {"x", "q", "3"}});
  // Groups by g1 and within it by g2. The last record closes both q and x, while the second closes
  // just p, because group x goes on with q.
  outer->SetGroupIndex(0);
  inner->SetGroupIndex(1);
  view->DataController()->FullExpand();
  grid->LookAndFeel()->SetNativeStyle(false);
  grid->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfUltraFlat);
  using gridviews::TcxGridGroupFootersMode;
  struct Case {
    const char* name;
    TcxGridGroupFootersMode mode;
    bool office11;
    std::vector<int> levels;   // of the last row's footers, innermost first
    std::vector<int> indents;  // in level indents
  };
  // Footers are listed from the innermost group outwards, so the indents fall or stay equal from
  // top to bottom. With footers shown at all times, the levels are one higher and the indents one
  // lower than in the first case.
  const Case cases[] = {
      {"when expanded", TcxGridGroupFootersMode::gfVisibleWhenExpanded, false, {0, 1}, {2, 1}},
      {"always", TcxGridGroupFootersMode::gfAlwaysVisible, false, {1, 2}, {1, 0}},
      // The deepest level is drawn at the one above it: both share one indent.
      {"when expanded, Office 11", TcxGridGroupFootersMode::gfVisibleWhenExpanded, true, {0, 1}, {1, 1}},
      {"invisible", TcxGridGroupFootersMode::gfInvisible, false, {}, {}},
  };
  for (const Case& c : cases) {
    view->OptionsView()->SetGroupFooters(c.mode);
    view->OptionsView()->SetGroupRowStyle(c.office11 ? gridviews::TcxGridGroupRowStyle::grsOffice11
                                                     : gridviews::TcxGridGroupRowStyle::grsStandard);
    // The cached row heights include footers, so they are dropped when the mode or style changes.
    view->ViewInfoCache()->UnassignValues(false);
    layout();
    // Rows: group x, group p, 1, 2, group q, 3.
    ASSERT_GE(rows()->Count(), 6) << c.name;
    TcxGridDataRowViewInfo* last = dataRow(5);
    ASSERT_NE(last, nullptr) << c.name;
    gridviews::TcxGridRowFootersViewInfo* footers = last->FootersViewInfo();
    // A row without footers may have no footers object at all, which counts the same as an empty
    // one.
    const int count = footers ? footers->Count() : 0;
    ASSERT_EQ(count, static_cast<int>(c.levels.size())) << c.name;
    // The first footer starts under the row's data part. Each turn of the loop moves top to the
    // footer's bottom, so a gap or an overlap is noticed at the next one.
    int top = last->Bounds.top + last->GetDataHeight();
    int total = 0;
    for (int i = 0; i < count; ++i) {
      gridviews::TcxGridRowFooterViewInfo* footer = footers->Items(i);
      EXPECT_EQ(footer->Level(), c.levels[i]) << c.name << " " << i;
      EXPECT_EQ(footer->Bounds.left, last->Bounds.left + c.indents[i] * info()->LevelIndent()) << c.name << " " << i;
      EXPECT_EQ(footer->Bounds.top, top) << c.name << " " << i;
      // Only a footer at visual level 0 draws the left border itself.
      EXPECT_EQ(footer->Borders().contains(core::bLeft), footer->VisualLevel() == 0) << c.name << " " << i;
      top = footer->Bounds.bottom;
      total += footer->Bounds.bottom - footer->Bounds.top;
    }
    // The footers belong to the row that closes the groups, so its height is a data row plus all
    // its footers.
    EXPECT_EQ(height(last->Bounds), rows()->DataRowHeight() + total) << c.name;
    // The second record closes only the inner group.
    TcxGridDataRowViewInfo* second = dataRow(3);
    ASSERT_NE(second, nullptr) << c.name;
    const int secondCount = second->FootersViewInfo() ? second->FootersViewInfo()->Count() : 0;
    // Record 2 ends group p alone, hence one footer in the modes that show any.
    EXPECT_EQ(secondCount, c.levels.empty() ? 0 : 1) << c.name;
    // The first record closes none.
    EXPECT_TRUE(!dataRow(2)->FootersViewInfo() || dataRow(2)->FootersViewInfo()->Count() == 0) << c.name;
  }
}


// Eight records in two groups make ten rows: x at 0, its records at 1 to 5, y at 6 and its records
// at 7 to 9. The grid is kept low and the group rows are 40 high, so the top can be scrolled into
// a group.
class TableFixedGroups : public TableLayout {
 protected:
  void SetUp() override {
    TableLayout::SetUp();
    group = addColumn("g");
    addColumn("v");
    fill({{"x", "1"}, {"x", "2"}, {"x", "3"}, {"x", "4"}, {"x", "5"}, {"y", "6"}, {"y", "7"}, {"y", "8"}});
    group->SetGroupIndex(0);
    view->DataController()->FullExpand();
    view->OptionsBehavior()->SetFixedGroups(true);
    view->OptionsView()->SetGroupRowHeight(40);
    view->OptionsView()->SetGroupByBox(false);
    // Low enough to scroll: rows x, 1..5, y, 6..8 do not all fit.
    grid->SetBounds(0, 0, 300, 150);
  }
  // Sets the top row and lays out at once, so a test can read the new places right after the call.
  // Rows are counted with the group rows included.
  void scrollTo(int ATopRecord, int AOffset = 0) {
    view->Controller()->SetTopRecordIndexWithOffset(ATopRecord, AOffset);
    layout();
  }
  TcxGridColumn* group = nullptr;
};

TEST_F(TableFixedGroups, ByRecordTheTopGroupReplacesTheFirstRow) {
  ASSERT_TRUE(view->IsFixedGroupsMode());
  // Row 2 is a record in the middle of group x, so the group row has to stand in for it at the
  // top.
  scrollTo(2);
  ASSERT_GE(rows()->Count(), 3);
  gridviews::TcxCustomGridRowViewInfo* fixed = rows()->Items(0);
  EXPECT_TRUE(fixed->IsFixedOnTop());
  // The row shown at the top is the group row 0, although the scroll position says 2.
  EXPECT_EQ(fixed->GridRecord(), view->ViewData()->Rows(0));
  EXPECT_EQ(fixed->Bounds.top, rows()->ContentBounds().top);
  EXPECT_EQ(height(fixed->Bounds), 40 + 0);
  // The second row shown is the record after the replaced one.
  EXPECT_EQ(rows()->Items(1)->GridRecord(), view->ViewData()->Rows(3));
  EXPECT_EQ(rows()->Items(1)->Bounds.top, fixed->Bounds.bottom);
  EXPECT_EQ(rows()->FixedGroupsCount(), 1);
  EXPECT_EQ(rows()->FixedGroupsBottomBound(), fixed->Bounds.bottom);
  EXPECT_EQ(rows()->GetViewInfoIndexByRecordIndex(3), -1);
  // The rows run on down to the content bottom.
  gridviews::TcxCustomGridRowViewInfo* last = rows()->Items(rows()->Count() - 1);
  EXPECT_TRUE(last->Bounds.bottom >= rows()->ContentBounds().bottom ||
              last->GridRecord() == view->ViewData()->Rows(view->ViewData()->RowCount() - 1));
  // A record hidden under the group row scrolls one row further up.
  EXPECT_EQ(rows()->GetAdjustedScrollPositionForFixedGroupMode(view->ViewData()->Rows(2), 10), 9);
  EXPECT_EQ(rows()->GetAdjustedScrollPositionForFixedGroupMode(view->ViewData()->Rows(3), 10), 10);
  EXPECT_EQ(rows()->GetAdjustedScrollPositionForFixedGroupMode(view->ViewData()->Rows(0), 10), 10);
  // Without the mode, records keep their places.
  view->OptionsBehavior()->SetFixedGroups(false);
  // The same scroll position without fixed groups shows row 2 itself at the top.
  scrollTo(2);
  EXPECT_FALSE(rows()->Items(0)->IsFixedOnTop());
  EXPECT_EQ(rows()->Items(0)->GridRecord(), view->ViewData()->Rows(2));
}

TEST_F(TableFixedGroups, ByPixelAGroupEndingInTheRestIsPushedUpByTheNext) {
  view->OptionsBehavior()->SetRecordScrollMode(grid::TcxRecordScrollMode::rsmByPixel);
  ASSERT_TRUE(view->Controller()->IsRecordPixelScrolling());
  // Scrolled to the end: the last rows of group x, then group y; x's row
  // is pushed up so that it ends where y's starts.
  scrollTo(5);
  // Both the pushed group row and the one pushing it have to be there.
  ASSERT_GE(rows()->Count(), 2);
  gridviews::TcxCustomGridRowViewInfo* fixed = rows()->Items(0);
  ASSERT_TRUE(fixed->IsFixedOnTop());
  EXPECT_EQ(fixed->GridRecord(), view->ViewData()->Rows(0));
  EXPECT_EQ(height(fixed->Bounds), 40);
  // The row keeps its full 40 pixels and begins above the content's top, so its upper part is cut
  // off instead of its height being reduced.
  EXPECT_LT(fixed->Bounds.top, rows()->ContentBounds().top);
  gridviews::TcxCustomGridRowViewInfo* next = rows()->Items(1);
  // Row 6 is the group row of y. The last record of x lies under the fixed row and is not listed.
  EXPECT_EQ(next->GridRecord(), view->ViewData()->Rows(6));
  EXPECT_EQ(fixed->Bounds.bottom, next->Bounds.top);
  // Record 2 at the top: the group row sits at the top, the rows under it
  // hidden by it are gone.
  scrollTo(2);
  fixed = rows()->Items(0);
  ASSERT_TRUE(fixed->IsFixedOnTop());
  EXPECT_EQ(fixed->Bounds.top, rows()->ContentBounds().top);
  // A row that ended at or above the fixed row's bottom would be completely covered, so none may
  // be left in the list.
  for (int i = 1; i < rows()->Count(); ++i) EXPECT_GT(rows()->Items(i)->Bounds.bottom, fixed->Bounds.bottom) << i;
}


// Touch mode is process-wide: set for one test, restored after it.
struct TouchModeScope {
  // The old value is taken in the initializer, before the body overwrites the global.
  explicit TouchModeScope(bool AOn) : saved(lookandfeel::cxIsTouchModeEnabled) {
    lookandfeel::cxIsTouchModeEnabled = AOn;
  }
  // As a destructor this also runs when an ASSERT leaves the test early, so later tests do not
  // inherit touch mode.
  ~TouchModeScope() { lookandfeel::cxIsTouchModeEnabled = saved; }
  bool saved;
};

TEST_F(TableLayout, InTouchModeTheLevelIndentGrowsSymmetricallyAndRowsToTheTouchableSize) {
  addColumn("a");
  records(2);
  layout();
  const int button = view->LookAndFeelPainter()->ExpandButtonSize();
  EXPECT_EQ(info()->ExpandButtonIndent(), 3);
  EXPECT_EQ(info()->LevelIndent(), button + 6);
  // Taken before touch mode goes on, as the starting size for the expected height at the end.
  const int plainRow = rows()->RowHeight();
  TouchModeScope touch(true);
  layout();
  int touchable = button + 6;
  lookandfeel::dxAdjustToTouchableSize(touchable);
  // The checks below prove something only if the touchable size is really larger than the plain
  // one.
  ASSERT_GT(touchable, button + 6);
  const int free = touchable - button;
  // The free room is halved and rounded up, so both sides are equal. For a button of 9 and a
  // touchable size of 30, 21 pixels are free, which gives 11 on each side and an indent of 31.
  EXPECT_EQ(info()->ExpandButtonIndent(), free / 2 + free % 2);
  EXPECT_EQ(info()->LevelIndent(), button + 2 * (free / 2 + free % 2));
  // An odd free space makes the indent one pixel wider than the touchable size.
  EXPECT_EQ(info()->LevelIndent(), touchable + free % 2);
  // The function changes its argument in place, so a copy is passed and plainRow keeps the
  // measured height.
  int row = plainRow;
  lookandfeel::dxAdjustToTouchableSize(row);
  EXPECT_EQ(rows()->RowHeight(), row);
}

TEST_F(TableLayout, AHiddenHeaderRowStillPlacesTheCells) {
  TcxGridColumn* a = addColumn("a");
  addColumn("b");
  a->SetWidth(70);
  records(2, 2);
  view->OptionsView()->SetHeader(false);
  layout();
  EXPECT_EQ(header()->Height(), 0);
  // The header's rectangle is empty, but its items still have to be measured, because the cells
  // take their places from them.
  EXPECT_TRUE(rectEmptyForTest(header()->Bounds));
  TcxGridDataRowViewInfo* row = dataRow(0);
  ASSERT_NE(row, nullptr);
  // With the header hidden there is no gap left for it: the first row starts at the top of the
  // content.
  EXPECT_EQ(row->Bounds.top, rows()->ContentBounds().top);
  EXPECT_EQ(row->CellViewInfos(0)->Bounds.left, rows()->ContentBounds().left);
  EXPECT_EQ(width(row->CellViewInfos(0)->Bounds), 70);
  EXPECT_EQ(row->CellViewInfos(1)->Bounds.left, row->CellViewInfos(0)->Bounds.right);
  // The width of the data still counts both columns, though no header shows them.
  EXPECT_EQ(info()->DataWidth(), 70 + view->VisibleColumns(1)->Width());
}

TEST_F(TableLayout, WithoutColumnsTheRowsShowTheirCellsAreaAndTheDataWidthFollowsAutoWidth) {
  records(2, 0);
  layout();
  EXPECT_EQ(info()->DataWidth(), 0);
  TcxGridDataRowViewInfo* row = dataRow(0);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->CellViewInfoCount(), 0);
  // With no cells to draw the row, its cells area has to be shown and to draw the closing borders
  // on the right and at the bottom.
  EXPECT_TRUE(row->CellsAreaViewInfo()->Visible());
  EXPECT_TRUE(row->CellsAreaViewInfo()->Borders().contains(core::bRight));
  EXPECT_TRUE(row->CellsAreaViewInfo()->Borders().contains(core::bBottom));
  // The content font plus the text margins, plus the grid line.
  core::TcxViewParams params;
  view->Styles()->GetViewParams(grid::TcxCustomGridTableViewStyles::vsContent, nullptr, params);
  // No cell can give a height here, so it comes from the font of the content style, with the same
  // 4 pixels and grid line as a row of cells.
  EXPECT_EQ(rows()->RowHeight(), info()->GetFontHeight(params.Font) + 4 + 1);
  view->OptionsView()->SetColumnAutoWidth(true);
  layout();
  // Automatic widths stretch the data to the client width even with no column to carry it; before,
  // the width was 0.
  EXPECT_EQ(info()->DataWidth(), width(info()->ClientBounds()));
  EXPECT_EQ(width(dataRow(0)->Bounds), width(info()->ClientBounds()));
}

TEST_F(TableLayout, TheGridModeBufferFillsTheScreenWithRows) {
  addColumn("a");
  records(2);
  layout();
  const int row = rows()->DataRowHeight();
  ASSERT_GT(row, 0);
  // The count follows from the screen, not from the grid's size. A screen 1080 high and rows of 20
  // give 54 + 2 = 56 records. The division drops a partly shown row, which the added rows make up
  // for.
  EXPECT_EQ(grid::TcxCustomGridTableViewInfoAccess::GetDefaultGridModeBufferCount(info()),
            ui::ScreenInstance()->Height() / row + 2);
}


TEST_F(TableLayout, AHeaderGlyphTakesItsRoomFromTheCaption) {
  TcxGridColumn* a = addColumn("a");
  a->SetWidth(150);
  records(1);
  // The filter button takes no room while the header is not hot, so only the glyph and the sorting
  // mark can change the caption's width.
  view->OptionsView()->SetShowColumnFilterButtons(grid::TcxGridShowItemFilterButtons::sfbWhenSelected);
  layout();
  // The caption's area without a glyph is the measure for the glyph's place and for the room it
  // takes.
  const TRect plain = header()->Items(0)->GetTextAreaBounds();
  const int plainBestFit = header()->Items(0)->GetBestFitWidth();
  a->HeaderGlyph()->SetSize(16, 12);
  struct Case {
    ui::TAlignment horz;
    bool sorted;
  };
  const Case cases[] = {{ui::TAlignment::taLeftJustify, false},
                        {ui::TAlignment::taRightJustify, false},
                        {ui::TAlignment::taRightJustify, true}};
  for (const Case& c : cases) {
    a->SetHeaderGlyphAlignmentHorz(c.horz);
    // Set in each case and not just in the sorted one, so the result does not depend on the order
    // of the cases.
    a->SetSortOrder(c.sorted ? data::TdxSortOrder::soAscending : data::TdxSortOrder::soNone);
    layout();
    gridviews::TcxGridColumnHeaderViewInfo* item = header()->Items(0);
    auto* glyph = item->FindArea<gridviews::TcxGridColumnHeaderGlyphViewInfo>();
    ASSERT_NE(glyph, nullptr) << static_cast<int>(c.horz);
    const TRect g = glyph->Bounds;
    EXPECT_EQ(width(g), 16);
    EXPECT_EQ(height(g), 12);
    EXPECT_EQ(g.top, plain.top + (height(plain) - 12) / 2);  // centred, an odd pixel below
    const TRect text = item->GetTextAreaBounds();
    if (c.horz == ui::TAlignment::taLeftJustify) {
      EXPECT_EQ(g.left, plain.left);
      // The glyph pushes the caption in from its own side by its width and 2 pixels. The other
      // edge of the caption stays where it was.
      EXPECT_EQ(text.left, g.right + 2);
      EXPECT_EQ(text.right, plain.right);
    } else {
      auto* mark = item->FindArea<gridviews::TcxGridColumnHeaderSortingMarkViewInfo>();
      EXPECT_EQ(mark != nullptr, c.sorted);
      // The sorting mark was placed first, at the right; the glyph left of it.
      EXPECT_EQ(g.right, mark ? mark->Bounds.left : plain.right);
      EXPECT_EQ(text.right, g.left - 2);
      EXPECT_EQ(text.left, plain.left);
    }
    if (!c.sorted) {
      // The best width grows by the glyph and its gap, here 18 pixels. The sorted case is left out
      // because the sorting mark needs room too.
      EXPECT_EQ(item->GetBestFitWidth(), plainBestFit + 16 + 2);
    }
  }
}


TEST_F(TableLayout, AColumnMayGrowOnlyIntoWhatItsNeighboursCanGiveUp) {
  TcxGridColumn* columns[3] = {addColumn("a"), addColumn("b"), addColumn("c")};
  for (TcxGridColumn* column : columns) {
    column->SetWidth(100);
    column->SetMinWidth(20);
  }
  records(1, 3);
  layout();
  // Without automatic widths the neighbours do not have to give anything up, so just the general
  // ceiling applies.
  EXPECT_EQ(header()->Items(1)->MaxWidth(), 32000);
  view->OptionsView()->SetColumnAutoWidth(true);
  layout();
  const int client = width(info()->ClientBounds());
  struct Case {
    int index;
    int max;
  };
  // In a client width of 400 with shares of 133 and minimums of 20, the first column may grow to
  // 360 and the middle one to 400 - 133 - 20 = 247. The last one has no column at its right to
  // take from, so it draws on those before it and may reach 360.
  const Case cases[] = {
      {0, client - 20 - 20},                                           // the columns to its right at their minimum
      {1, client - header()->Items(0)->CalculateWidth() - 20},         // the left one as it is, the right one least
      {2, client - 20 - 20},                                           // the last: every other at its minimum
  };
  for (const Case& c : cases) {
    gridviews::TcxGridColumnHeaderViewInfo* item = header()->Items(c.index);
    EXPECT_EQ(item->MaxWidth(), c.max) << c.index;
    int wanted = 100000;
    // CheckWidth corrects its argument in place. 100000 comes back as the column's maximum, and 1
    // comes back as the minimum of 20.
    item->CheckWidth(wanted);
    EXPECT_EQ(wanted, c.max) << c.index;
    wanted = 1;
    item->CheckWidth(wanted);
    EXPECT_EQ(wanted, 20) << c.index;
  }
}

}  // namespace
}  // namespace gridviews_test
