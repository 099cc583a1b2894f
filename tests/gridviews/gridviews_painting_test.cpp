// What the table view paints on a headless grid: a grouped view with its
// group-by box, group rows and their summaries, group footers, a two-line
// footer and the indicator, in two looks; the filter row, the new-item row,
// previews and merged cells; the indicator's cells and kinds; and scrolling
// by moving pixels, which repaints only the strip that came in.
#include <algorithm>
#include <string>
#include <vector>

#include "lib/gridviews/cxGridTableIndicator.h"
#include "lib/gridviews/cxGridTablePainters.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "platform/gdi/objects.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/colors.h"
#include "platform/win/paint.h"
#include "tests/gridviews/gridviews_fixture.h"
#include "tests/support/golden.h"

namespace gridviews_test {
namespace {

using gridviews::TcxGridGroupRowViewInfo;
using gridviews::TcxGridTableViewInfo;
using lookandfeel::TcxIndicatorKind;
using ui::TRect;

int paintHeight(const TRect& R) { return R.bottom - R.top; }

class TablePainting : public GridViewsTest {
 protected:
  void SetUp() override {
    GridViewsTest::SetUp();
    grid->LookAndFeel()->SetNativeStyle(false);
    grid->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfUltraFlat);
  }
  TcxGridTableViewInfo* info() { return static_cast<TcxGridTableViewInfo*>(view->ViewInfo()); }
  gridviews::TcxGridRowsViewInfo* rows() { return info()->RecordsViewInfo(); }
  gridviews::TcxGridIndicatorViewInfo* indicator() { return info()->IndicatorViewInfo(); }
  void layout() {
    Process();
    info()->Recalculate();
  }
  // Just inside the right border of the first data row's first cell.
  int dynamicCellRight() {
    auto* row = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows()->Items(0));
    return row ? row->CellViewInfos(0)->Bounds.right - 1 : 0;
  }
  TcxGridGroupRowViewInfo* groupRow(int AIndex) { return dynamic_cast<TcxGridGroupRowViewInfo*>(rows()->Items(AIndex)); }

  // Three stations' deliveries grouped by station, fuel and shift, with a
  // count per group, a group footer per station and two footer summaries
  // under the litres.
  void groupedScene() {
    grid->SetBounds(0, 0, 560, 420);
    station = addColumn("Station");
    fuel = addColumn("Fuel");
    shift = addColumn("Shift");
    litres = addColumn("Litres");
    station->SetWidth(120);
    fuel->SetWidth(120);
    shift->SetWidth(100);
    litres->SetWidth(120);
    fill({{"North", "Diesel", "Day", "120"}, {"North", "Petrol", "Day", "200"}, {"South", "Diesel", "Night", "50"}});
    view->OptionsView()->SetIndicator(true);
    view->OptionsView()->SetFooter(true);
    view->OptionsView()->SetFooterMultiSummaries(true);
    view->OptionsView()->SetGroupFooters(gridviews::TcxGridGroupFootersMode::gfVisibleWhenExpanded);
    data::TcxDataSummary* summary = view->DataController()->Summary();
    summary->FooterSummaryItems()->Add(litres, data::spFooter, data::skCount);
    summary->FooterSummaryItems()->Add(litres, data::spFooter, data::skMax);
    summary->DefaultGroupSummaryItems()->Add(litres, data::spGroup, data::skCount);
    summary->DefaultGroupSummaryItems()->Add(litres, data::spGroup, data::skMax);
    summary->DefaultGroupSummaryItems()->Add(litres, data::spFooter, data::skCount);
    fuel->SetGroupIndex(1);
    station->SetGroupIndex(0);
    shift->SetGroupIndex(2);
    fuel->Options()->SetGroupFooters(false);
    shift->Options()->SetGroupFooters(false);
    view->DataController()->FullExpand();
    layout();
  }
  // What the grouped pictures show in words: the group captions with their
  // inline summaries, the group footer and the footer's two lines.
  void checkGroupedTexts() {
    ASSERT_GE(rows()->Count(), 4);
    TcxGridGroupRowViewInfo* north = groupRow(0);
    ASSERT_NE(north, nullptr);
    EXPECT_EQ(north->CellViewInfo()->Text(), u"Station : North");
    ASSERT_EQ(north->SummaryCellViewInfoCount(), 2);
    EXPECT_EQ(north->SummaryBeginningSpacerViewInfo()->Text(), u" (");
    EXPECT_EQ(north->SummaryCellViewInfos(0)->Text(), u"COUNT=2");
    EXPECT_EQ(north->SummaryCellViewInfos(0)->SeparatorViewInfo()->Text(), u", ");
    EXPECT_EQ(north->SummaryCellViewInfos(1)->Text(), u"MAX=200.00");
    EXPECT_EQ(north->SummaryCellViewInfos(1)->SeparatorViewInfo()->Text(), u"");
    EXPECT_EQ(north->SummaryEndingSpacerViewInfo()->Text(), u")");
    // Inline: caption, "(", "2, ", "200", ")" from left to right on one line.
    EXPECT_LE(north->SummaryBeginningSpacerViewInfo()->Bounds.right, north->SummaryCellViewInfos(0)->Bounds.left);
    EXPECT_LE(north->SummaryCellViewInfos(0)->Bounds.right, north->SummaryCellViewInfos(1)->Bounds.left);
    EXPECT_LE(north->SummaryCellViewInfos(1)->Bounds.right, north->SummaryEndingSpacerViewInfo()->Bounds.left);
    EXPECT_EQ(groupRow(1)->CellViewInfo()->Text(), u"Fuel : Diesel");
    EXPECT_EQ(groupRow(2)->CellViewInfo()->Text(), u"Shift : Day");
    // The footer: the count above the maximum.
    gridviews::TcxGridFooterViewInfo* footer = info()->FooterViewInfo();
    ASSERT_EQ(footer->SummaryItemCount(), 2);
    EXPECT_EQ(footer->RowCount(), 2);
    EXPECT_EQ(footer->FooterItems(0)->Text(), u"3");
    EXPECT_EQ(footer->FooterItems(1)->Text(), u"MAX=50.00");
    EXPECT_LT(footer->FooterItems(0)->Bounds.top, footer->FooterItems(1)->Bounds.top);
    // North's footer closes its last data row (the fourth shown row).
    auto* lastNorth = rows()->Items(6);
    ASSERT_NE(lastNorth->FootersViewInfo(), nullptr);
    ASSERT_EQ(lastNorth->FootersViewInfo()->Count(), 1);
    EXPECT_EQ(lastNorth->FootersViewInfo()->Items(0)->FooterItems(0)->Text(), u"2");
    // The group-by box: three headers in a staircase, captions as the columns.
    gridviews::TcxGridGroupByBoxViewInfo* box = info()->GroupByBoxViewInfo();
    ASSERT_EQ(box->Count(), 3);
    EXPECT_EQ(box->Items(0)->Text(), u"Station");
    EXPECT_EQ(box->Items(2)->Text(), u"Shift");
    EXPECT_LT(box->Items(0)->Bounds.top, box->Items(1)->Bounds.top);
    EXPECT_LT(box->Items(1)->Bounds.top, box->Items(2)->Bounds.top);
  }

  TcxGridColumn* station = nullptr;
  TcxGridColumn* fuel = nullptr;
  TcxGridColumn* shift = nullptr;
  TcxGridColumn* litres = nullptr;
};

TEST_F(TablePainting, GroupedViewUltraFlat) {
  groupedScene();
  checkGroupedTexts();
  // The indicator spans header, rows and footer at the view's left.
  ASSERT_TRUE(indicator()->GetVisible());
  EXPECT_EQ(indicator()->Bounds.left, info()->Bounds.left);
  EXPECT_EQ(info()->ClientBounds().left, info()->Bounds.left + gridviews::cxGridDefaultIndicatorWidth);
  EXPECT_EQ(info()->HeaderViewInfo()->Bounds.left, info()->ClientBounds().left);
  EXPECT_GOLDEN(shot(), "gridviews", "grouped_ultraflat", textOptions());
}

TEST_F(TablePainting, GroupedViewOffice11GroupRows) {
  grid->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfOffice11);
  view->OptionsView()->SetGroupRowStyle(gridviews::TcxGridGroupRowStyle::grsOffice11);
  groupedScene();
  checkGroupedTexts();
  // The caption sits on the line at the bottom of the row, the button beside it.
  TcxGridGroupRowViewInfo* north = groupRow(0);
  const TRect caption = north->CellViewInfo()->TextBounds();
  EXPECT_GT(caption.top - north->Bounds.top, north->Bounds.bottom - caption.bottom);
  EXPECT_GE(north->ExpandButtonBounds().top, north->Bounds.top + paintHeight(north->Bounds) / 2 - 2);
  EXPECT_FALSE(north->HasSeparator());
  // Instead, a two-pixel line in the look's colour closes the caption cell.
  gridviews::TcxGridGroupCellViewInfo* cell = north->CellViewInfo();
  ASSERT_TRUE(cell->Borders().contains(core::bBottom));
  const TRect line = cell->GetBorderBounds(core::bBottom);
  EXPECT_EQ(paintHeight(line), 2);
  EXPECT_EQ(line.bottom, cell->Bounds.bottom);
  EXPECT_EQ(cell->GetBorderColor(core::bBottom), view->LookAndFeelPainter()->GridGroupRowStyleOffice11SeparatorColor());
  const int x = (line.left + line.right) / 2;
  EXPECT_EQ(sitePixel(x, line.top), rgbOf(cell->GetBorderColor(core::bBottom)));
  EXPECT_EQ(sitePixel(x, line.bottom - 1), rgbOf(cell->GetBorderColor(core::bBottom)));
  EXPECT_NE(sitePixel(x, line.top - 1), rgbOf(cell->GetBorderColor(core::bBottom)));
  EXPECT_GOLDEN(shot(), "gridviews", "grouped_office11", textOptions());
}

TEST_F(TablePainting, SpecialRowsPreviewAndMergedCells) {
  // Previews keep cells from merging: a second grid beside the first shows
  // the merged cells.
  grid->SetBounds(0, 0, 310, 300);
  TcxGridColumn* station = addColumn("Station");
  TcxGridColumn* pump = addColumn("Pump");
  TcxGridColumn* note = addColumn("Note");
  station->SetWidth(140);
  pump->SetWidth(120);
  fill({{"North", "1", "Checked at dawn"}, {"North", "2", "Seal replaced"}, {"South", "1", "Meter read"}});
  view->Preview()->SetColumn(note);
  view->Preview()->SetVisible(true);
  view->Preview()->SetAutoHeight(false);
  view->Preview()->SetMaxLineCount(1);
  view->FilterRow()->SetVisible(true);
  view->NewItemRow()->SetVisible(true);
  view->OptionsView()->SetIndicator(true);
  view->OptionsView()->SetGroupByBox(false);
  layout();
  // The filter row and the new-item row show their texts instead of cells.
  gridviews::TcxGridDataRowViewInfo* filter = rows()->FilterRowViewInfo();
  gridviews::TcxGridDataRowViewInfo* newItem = rows()->NewItemRowViewInfo();
  ASSERT_NE(filter, nullptr);
  ASSERT_NE(newItem, nullptr);
  EXPECT_EQ(filter->Text(), u"Click here to define a filter");
  EXPECT_EQ(newItem->Text(), u"Click here to add a new row");
  EXPECT_LT(filter->Bounds.bottom, newItem->Bounds.bottom);
  auto* first = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows()->Items(0));
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(first->HasPreview());
  EXPECT_EQ(first->PreviewViewInfo()->Text(), u"Checked at dawn");
  EXPECT_GE(first->PreviewViewInfo()->Bounds.top, first->CellViewInfos(0)->Bounds.bottom);
  EXPECT_EQ(first->CellViewInfos(1)->Text(), u"1");
  // The indicator marks the filter and new-item rows.
  ASSERT_NE(filter->IndicatorItem(), nullptr);
  EXPECT_EQ(filter->IndicatorItem()->GetIndicatorKind(), TcxIndicatorKind::ikFilter);
  EXPECT_EQ(newItem->IndicatorItem()->GetIndicatorKind(), TcxIndicatorKind::ikInsert);

  auto* second = rtl::Create<grid::TcxGrid>(grid->Owner());
  second->SetParent(grid->Parent());
  second->SetBounds(320, 0, 300, 300);
  second->LookAndFeel()->SetNativeStyle(false);
  second->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfUltraFlat);
  second->HandleNeeded();
  auto* merged = second->CreateView<TcxGridTableView>();
  second->Levels()->Add()->SetGridView(merged);
  for (const char* name : {"Station", "Pump"}) {
    TcxGridColumn* column = merged->CreateColumn();
    column->SetCaption(rtl::S(name));
    column->SetWidth(120);
    column->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
      return rtl::Create<editors::TcxTextEditProperties>(AOwner);
    });
  }
  merged->Columns(0)->Options()->SetCellMerging(true);
  merged->OptionsView()->SetGroupByBox(false);
  merged->DataController()->SetRecordCount(4);
  const char* const values[4][2] = {{"North", "1"}, {"North", "2"}, {"North", "3"}, {"South", "1"}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 2; ++c) merged->DataController()->SetValue(r, c, rtl::Variant(rtl::S(values[r][c])));
  Process();
  merged->ViewInfo()->Recalculate();
  auto* mergedRows = static_cast<TcxGridTableViewInfo*>(merged->ViewInfo())->RecordsViewInfo();
  auto* top = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(mergedRows->Items(0));
  auto* third = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(mergedRows->Items(2));
  ASSERT_NE(top, nullptr);
  ASSERT_NE(third, nullptr);
  // Three Norths are one cell over three rows.
  EXPECT_TRUE(top->CellViewInfos(0)->IsMerging());
  EXPECT_EQ(top->CellViewInfos(0)->Text(), u"North");
  EXPECT_EQ(top->CellViewInfos(0)->Bounds.bottom, third->CellViewInfos(0)->Bounds.bottom);
  second->InvalidateWithChildren();
  grid->InvalidateWithChildren();
  Process();
  EXPECT_GOLDEN(win::headless::Screenshot(grid->Parent()->Handle()), "gridviews", "special_rows_preview_merged",
                textOptions());
}

// The indicator: its cells beside header, rows and footer, the kinds of
// glyph they show and the sizing edge on the rows' lower borders.
class TableIndicator : public TablePainting {
 protected:
  void SetUp() override {
    TablePainting::SetUp();
    addColumn("a");
    addColumn("b");
    fill({{"1", "x"}, {"2", "y"}, {"3", "z"}});
  }
  gridviews::TcxGridIndicatorRowItemViewInfo* rowItem(int AIndex) { return rows()->Items(AIndex)->IndicatorItem(); }
};

TEST_F(TableIndicator, ShownByItsOptionOrForQuickCustomization) {
  struct Case {
    bool indicator;
    bool quick;
    bool shown;
  };
  const Case cases[] = {{false, false, false}, {true, false, true}, {false, true, true}};
  for (const Case& c : cases) {
    view->OptionsView()->SetIndicator(c.indicator);
    view->OptionsCustomize()->SetColumnsQuickCustomization(c.quick);
    layout();
    const int width = c.shown ? gridviews::cxGridDefaultIndicatorWidth : 0;
    EXPECT_EQ(indicator()->GetWidth(), width) << c.indicator << c.quick;
    EXPECT_EQ(info()->ClientBounds().left, info()->Bounds.left + width) << c.indicator << c.quick;
    EXPECT_EQ(rows()->Items(0)->Bounds.left, info()->Bounds.left + width) << c.indicator << c.quick;
  }
}

TEST_F(TableIndicator, CellsBesideHeaderRowsAndFooter) {
  view->OptionsView()->SetIndicator(true);
  view->OptionsView()->SetFooter(true);
  layout();
  gridviews::TcxGridHeaderViewInfo* header = info()->HeaderViewInfo();
  gridviews::TcxGridFooterViewInfo* footer = info()->FooterViewInfo();
  // Header cell, footer cell, then the row cells as the rows were made.
  ASSERT_EQ(indicator()->Count(), 2 + rows()->Count());
  EXPECT_TRUE(dynamic_cast<gridviews::TcxGridIndicatorHeaderItemViewInfo*>(indicator()->Items(0)));
  EXPECT_TRUE(dynamic_cast<gridviews::TcxGridIndicatorFooterItemViewInfo*>(indicator()->Items(1)));
  EXPECT_EQ(indicator()->Items(0)->Bounds, (TRect{0, header->Bounds.top, 12, header->Bounds.bottom}));
  EXPECT_EQ(indicator()->Items(1)->Bounds, (TRect{0, footer->Bounds.top, 12, footer->Bounds.bottom}));
  for (int i = 0; i < rows()->Count(); ++i) {
    const TRect row = rows()->Items(i)->Bounds;
    EXPECT_EQ(rowItem(i)->Bounds, (TRect{0, row.top, 12, row.bottom})) << i;
    EXPECT_EQ(indicator()->GetRowItemBounds(rows()->Items(i)->GridRecord()), rowItem(i)->Bounds) << i;
  }
  EXPECT_EQ(indicator()->GetRowItemBounds(nullptr), TRect{});
  // Without header and footer there are only row cells.
  view->OptionsView()->SetHeader(false);
  view->OptionsView()->SetFooter(false);
  layout();
  EXPECT_EQ(indicator()->Count(), rows()->Count());
  // A row that goes takes its cell out of the list.
  view->DataController()->SetRecordCount(2);
  layout();
  EXPECT_EQ(indicator()->Count(), rows()->Count());
}

TEST_F(TableIndicator, KindsFollowTheRowsState) {
  view->OptionsView()->SetIndicator(true);
  view->OptionsSelection()->SetMultiSelect(false);
  view->Controller()->SetFocusedRecordIndex(1);
  layout();
  EXPECT_EQ(rowItem(0)->GetIndicatorKind(), TcxIndicatorKind::ikNone);
  EXPECT_EQ(rowItem(1)->GetIndicatorKind(), TcxIndicatorKind::ikArrow);
  // Multi-select: the focused selected row and the other selected rows.
  view->OptionsSelection()->SetMultiSelect(true);
  view->Controller()->SetFocusedRecordIndex(1);
  view->Controller()->SelectAll();
  layout();
  EXPECT_EQ(rowItem(0)->GetIndicatorKind(), TcxIndicatorKind::ikMultiDot);
  EXPECT_EQ(rowItem(1)->GetIndicatorKind(), TcxIndicatorKind::ikMultiArrow);
  view->Controller()->ClearSelection();
  // Being edited, then being inserted.
  view->DataController()->Edit();
  layout();
  EXPECT_EQ(rowItem(1)->GetIndicatorKind(), TcxIndicatorKind::ikEdit);
  view->DataController()->Cancel();
  view->DataController()->Insert();
  layout();
  grid::TcxCustomGridRecord* focused = view->Controller()->FocusedRecord();
  ASSERT_NE(focused, nullptr);
  gridviews::TcxCustomGridRowViewInfo* inserted = nullptr;
  for (int i = 0; i < rows()->Count(); ++i)
    if (rows()->Items(i)->GridRecord() == focused) inserted = rows()->Items(i);
  ASSERT_NE(inserted, nullptr);
  EXPECT_EQ(inserted->IndicatorItem()->GetIndicatorKind(), TcxIndicatorKind::ikInsert);
  view->DataController()->Cancel();
}

TEST_F(TableIndicator, RowSizingEdgeStraddlesTheRowsLowerBorder) {
  view->OptionsView()->SetIndicator(true);
  layout();
  const int border = rows()->Items(0)->Bounds.bottom;
  struct Case {
    bool sizing;
    int dy;
    int code;
  };
  const Case cases[] = {{true, -3, gridviews::htRowSizingEdge}, {true, 3, gridviews::htRowSizingEdge},
                        {true, -5, gridviews::htRowIndicator},  {true, 5, gridviews::htRowIndicator},
                        {false, -3, gridviews::htRowIndicator}, {false, 3, gridviews::htRowIndicator}};
  for (const Case& c : cases) {
    view->OptionsCustomize()->SetDataRowSizing(c.sizing);
    layout();
    grid::TcxCustomGridHitTest* hit = info()->GetHitTest(ui::TPoint{5, border + c.dy});
    ASSERT_NE(hit, nullptr) << c.sizing << c.dy;
    EXPECT_EQ(hit->HitTestCode(), c.code) << c.sizing << c.dy;
    // The edge belongs to the upper row; below the border a plain hit is the lower row's.
    auto* recordHit = dynamic_cast<grid::TcxGridRecordHitTest*>(hit);
    ASSERT_NE(recordHit, nullptr);
    const int expectedRow = c.code == gridviews::htRowSizingEdge || c.dy < 0 ? 0 : 1;
    EXPECT_EQ(recordHit->GridRecord(), rows()->Items(expectedRow)->GridRecord()) << c.sizing << c.dy;
  }
}

TEST_F(TableIndicator, DoubleClickOnTheEdgeReturnsTheRowToItsAutomaticHeight) {
  view->OptionsView()->SetIndicator(true);
  view->OptionsCustomize()->SetDataRowSizing(true);
  layout();
  const int automatic = rows()->Items(0)->GetHeight();
  view->OptionsView()->SetDataRowHeight(automatic + 20);
  layout();
  ASSERT_EQ(rows()->Items(0)->GetHeight(), automatic + 20);
  const ui::TPoint edge{5, rows()->Items(0)->Bounds.bottom};
  grid::TcxCustomGridHitTest* hit = info()->GetHitTest(edge);
  ASSERT_EQ(hit->HitTestCode(), gridviews::htRowSizingEdge);
  rowItem(0)->MouseDown(hit, ui::TMouseButton::mbLeft, ui::TShiftState{ui::ssLeft, ui::ssDouble});
  layout();
  EXPECT_EQ(view->OptionsView()->DataRowHeight(), 0);
  EXPECT_EQ(rows()->Items(0)->GetHeight(), automatic);
}

TEST_F(TableIndicator, HeaderCellHintOnlyWithQuickCustomizationJustBelowIt) {
  view->OptionsView()->SetIndicator(true);
  for (bool quick : {false, true}) {
    view->OptionsCustomize()->SetColumnsQuickCustomization(quick);
    layout();
    auto* header = dynamic_cast<gridviews::TcxGridIndicatorHeaderItemViewInfo*>(indicator()->Items(0));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->CanShowHint(), quick);
    EXPECT_EQ(header->GetHotTrack(), quick);
    EXPECT_EQ(header->GetHintText(), u"Click here to show/hide/move columns");
    const TRect hint = header->GetHintTextRect(ui::TPoint{});
    EXPECT_EQ(hint.top, header->Bounds.bottom + 5);
    grid::TcxCustomGridHitTest* hit = info()->GetHitTest(ui::TPoint{3, header->Bounds.top + 2});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->HitTestCode(), gridviews::htIndicatorHeader);
  }
}

// Data cells hand their borders to the view's painter, which draws them
// after all rows in one call: a grid line crosses the whole rows area in the
// grid line colour even where no single cell reaches.
TEST_F(TablePainting, CellBordersAreCollectedAndDrawnOnceInTheGridLineColour) {
  grid->SetBounds(0, 0, 300, 200);
  addColumn("a")->SetWidth(100);
  addColumn("b")->SetWidth(100);
  fill({{"1", "x"}, {"2", "y"}, {"3", "z"}});
  view->OptionsView()->SetGridLineColor(ui::TColor(0x0000FF));  // red
  struct Case {
    gridviews::TcxGridLines lines;
    int perCell;
  };
  const Case cases[] = {{gridviews::TcxGridLines::glBoth, 2},
                        {gridviews::TcxGridLines::glHorizontal, 1},
                        {gridviews::TcxGridLines::glVertical, 1},
                        {gridviews::TcxGridLines::glNone, 0}};
  for (const Case& c : cases) {
    view->OptionsView()->SetGridLines(c.lines);
    layout();
    const std::uint32_t bottomLine = sitePixel(50, rows()->Items(0)->Bounds.bottom - 1);
    const std::uint32_t rightLine = sitePixel(dynamicCellRight(), rows()->Items(0)->Bounds.top + 3);
    auto* painter = dynamic_cast<gridviews::TcxGridTablePainter*>(view->Painter());
    ASSERT_NE(painter, nullptr);
    // Every border of every data cell, none drawn on its own.
    int borders = 0;
    for (int r = 0; r < rows()->Count(); ++r) {
      auto* row = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows()->Items(r));
      ASSERT_NE(row, nullptr);
      for (int i = 0; i < row->CellViewInfoCount(); ++i) {
        const core::TcxBorders cellBorders = row->InternalCellViewInfos(i)->Borders();
        for (const core::TcxBorder side : {core::bLeft, core::bTop, core::bRight, core::bBottom})
          if (cellBorders.contains(side)) ++borders;
      }
    }
    EXPECT_EQ(painter->LastGridLineCount(), borders) << static_cast<int>(c.lines);
    EXPECT_GE(borders, c.perCell * rows()->Count()) << static_cast<int>(c.lines);
    const bool horizontal = c.lines == gridviews::TcxGridLines::glBoth || c.lines == gridviews::TcxGridLines::glHorizontal;
    const bool vertical = c.lines == gridviews::TcxGridLines::glBoth || c.lines == gridviews::TcxGridLines::glVertical;
    EXPECT_EQ(bottomLine == 0xFF0000, horizontal) << static_cast<int>(c.lines);
    EXPECT_EQ(rightLine == 0xFF0000, vertical) << static_cast<int>(c.lines);
  }
}

// A column's width forced (as a header drag does) lays the view out once,
// not once for the width and again for the closing change, and every row's
// cells and the painted grid line follow the new width at once; with auto
// width the widths are still shared out before and after.
TEST_F(TablePainting, AForcedColumnWidthIsLaidOutOnceAndShownAtOnce) {
  grid->SetBounds(0, 0, 400, 200);
  addColumn("a")->SetWidth(80);
  TcxGridColumn* b = addColumn("b");
  b->SetWidth(80);
  addColumn("c")->SetWidth(80);
  fill({{"1", "x", "p"}, {"2", "y", "q"}, {"3", "z", "r"}});
  view->OptionsView()->SetGridLineColor(ui::TColor(0x0000FF));  // red
  view->OptionsView()->SetGridLines(gridviews::TcxGridLines::glBoth);
  int layouts = 0;
  grid->SetOnLayoutChanged(grid::TcxGridLayoutChangedEvent::fromClosure(
      this, [&](grid::TcxCustomGrid*, grid::TcxCustomGridView*) { ++layouts; }));
  struct Case {
    bool autoWidth;
    int width;
    int layouts;  // -1: not counted
  };
  const Case cases[] = {{false, 130, 1}, {false, 50, 1}, {false, 50, 1}, {true, 130, -1}, {true, 90, -1}};
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.width) + (c.autoWidth ? " auto" : "");
    view->OptionsView()->SetColumnAutoWidth(c.autoWidth);
    layout();
    layouts = 0;
    b->ForceWidth(c.width);
    if (c.layouts >= 0) { EXPECT_EQ(layouts, c.layouts) << name; }
    gridviews::TcxGridColumnHeaderViewInfo* header = info()->HeaderViewInfo()->Items(b->VisibleIndex());
    if (!c.autoWidth) { EXPECT_EQ(header->GetWidth(), c.width) << name; }
    ASSERT_EQ(rows()->Count(), 3) << name;
    for (int r = 0; r < rows()->Count(); ++r) {
      auto* row = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows()->Items(r));
      ASSERT_NE(row, nullptr) << name;
      const TRect cell = row->CellViewInfos(1)->Bounds;
      EXPECT_EQ(cell.left, header->DataOffset()) << name << " row " << r;
      EXPECT_EQ(cell.right - cell.left, header->RealWidth()) << name << " row " << r;
      EXPECT_EQ(row->CellViewInfos(2)->Bounds.left, cell.right) << name << " row " << r;
    }
    const TRect first = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows()->Items(0))->CellViewInfos(1)->Bounds;
    EXPECT_EQ(sitePixel(first.right - 1, first.top + 3), 0xFF0000u) << name;
    EXPECT_NE(sitePixel(first.right - 3, first.top + 3), 0xFF0000u) << name;
  }
}

// The site draws its cells straight into its window (whose top-level
// surface is the back buffer already): no second buffer copied whole each
// frame. A mark left on the window where the view draws no cell is gone
// after the next paint, as a buffered ground would have it.
// Data cells are transparent only under a content picture, and a selected
// cell (which shows the selection colour) never is.
TEST_F(TablePainting, DataCellsAreTransparentOnlyUnderAContentPictureAndUnselected) {
  grid->SetBounds(0, 0, 300, 200);
  addColumn("a")->SetWidth(100);
  addColumn("b")->SetWidth(100);
  fill({{"1", "x"}, {"2", "y"}});
  layout();
  auto cellOf = [&](int ARow, int AColumn) {
    auto* row = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows()->Items(ARow));
    return row ? row->CellViewInfos(AColumn) : nullptr;
  };
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      ASSERT_NE(cellOf(r, c), nullptr);
      EXPECT_FALSE(cellOf(r, c)->GetTransparent()) << "no picture: row " << r << " column " << c;
    }
  ui::TBitmap picture;
  picture.SetSize(8, 8);
  picture.Canvas()->Brush()->SetColor(ui::clRed);
  picture.Canvas()->FillRect(ui::TRect{0, 0, 8, 8});
  view->BackgroundBitmaps()->SetValue(grid::TcxCustomGridTableBackgroundBitmaps::bbContent, &picture);
  layout();
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      ASSERT_NE(cellOf(r, c), nullptr);
      EXPECT_FALSE(cellOf(r, c)->Selected()) << "row " << r << " column " << c;
      EXPECT_TRUE(cellOf(r, c)->GetTransparent()) << "under the picture: row " << r << " column " << c;
    }
  view->OptionsSelection()->SetMultiSelect(true);
  view->Controller()->SelectAll();
  layout();
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      ASSERT_NE(cellOf(r, c), nullptr);
      EXPECT_TRUE(cellOf(r, c)->Selected()) << "row " << r << " column " << c;
      EXPECT_FALSE(cellOf(r, c)->GetTransparent()) << "selected: row " << r << " column " << c;
    }
  view->BackgroundBitmaps()->SetValue(grid::TcxCustomGridTableBackgroundBitmaps::bbContent, nullptr);
}

// The header strip repaints whole over whatever the window showed: its
// cells cover their bounds and the view's ground the strip right of them.
// A header cell a handler draws, and draws nothing in, shows the ground the
// site fills first, not what was there.
TEST_F(TablePainting, TheHeaderStripRepaintsWholeAndAHandlersCellOverTheGround) {
  grid->SetBounds(0, 0, 360, 200);
  TcxGridColumn* a = addColumn("a");
  TcxGridColumn* b = addColumn("b");
  a->SetWidth(100);
  b->SetWidth(120);
  fill({{"1", "one"}, {"2", "two"}});
  const auto drawsNothing = gridviews::TcxGridTableCellCustomDrawEvent::fromClosure(
      this, [](gridviews::TcxGridTableView*, core::TcxCanvas*, grid::TcxCustomGridViewCellViewInfo*, bool& ADone) {
        ADone = true;
      });
  const auto columnDrawsNothing = gridviews::TcxGridColumnCustomDrawHeaderEvent::fromClosure(
      this, [](gridviews::TcxGridTableView*, core::TcxCanvas*, grid::TcxCustomGridViewCellViewInfo*, bool& ADone) {
        ADone = true;
      });
  struct Case {
    const char* name;
    bool viewHandler;    // the view draws every column's header
    bool columnHandler;  // b draws its own
  };
  const Case cases[] = {
      {"painters alone", false, false}, {"the view's handler", true, false}, {"a column's handler", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->SetOnCustomDrawColumnHeader(c.viewHandler ? drawsNothing : gridviews::TcxGridTableCellCustomDrawEvent());
    b->SetOnCustomDrawHeader(c.columnHandler ? columnDrawsNothing : gridviews::TcxGridColumnCustomDrawHeaderEvent());
    layout();
    const win::HWND site = view->Site()->Handle();
    view->Site()->Invalidate();
    Process();
    const gdi::ImageBGRA clean = win::headless::Screenshot(site);
    const TRect header = info()->HeaderViewInfo()->Bounds;
    const TRect client = view->Site()->ClientBounds();
    ASSERT_LT(header.top, header.bottom);
    ASSERT_LT(info()->HeaderViewInfo()->Items(1)->Bounds.right, client.right);
    gridviews_test::PaintOver(site);
    const TRect strip{client.left, header.top, client.right, header.bottom};
    win::InvalidateRect(site, &strip, false);
    win::UpdateWindow(site);
    const gdi::ImageBGRA again = win::headless::Screenshot(site);
    ASSERT_EQ(again.pixels.size(), clean.pixels.size());
    int stale = 0, differing = 0;
    for (int y = strip.top; y < strip.bottom; ++y)
      for (int x = std::max(strip.left, 0); x < std::min<int>(strip.right, clean.width); ++x) {
        const size_t i = static_cast<size_t>(y) * static_cast<size_t>(clean.width) + static_cast<size_t>(x);
        stale += (again.pixels[i] & 0xFFFFFF) == gridviews_test::kPaintedOver;
        differing += (again.pixels[i] & 0xFFFFFF) != (clean.pixels[i] & 0xFFFFFF);
      }
    EXPECT_EQ(stale, 0);
    EXPECT_EQ(differing, 0);
  }
  view->SetOnCustomDrawColumnHeader(gridviews::TcxGridTableCellCustomDrawEvent());
  b->SetOnCustomDrawHeader(gridviews::TcxGridColumnCustomDrawHeaderEvent());
}

TEST_F(TablePainting, TheSiteDrawsStraightIntoItsWindowOverAFreshGround) {
  grid->SetBounds(0, 0, 300, 200);
  addColumn("a")->SetWidth(100);
  fill({{"1"}, {"2"}});
  std::vector<win::HWND> windows;
  view->SetOnCustomDrawCell(grid::TcxCustomGridTableView::TCustomDrawCellEvent::fromClosure(
      this, [&](grid::TcxCustomGridTableView*, core::TcxCanvas* ACanvas, grid::TcxGridTableDataCellViewInfo*, bool&) {
        windows.push_back(win::WindowFromDC(ACanvas->Handle()));
      }));
  layout();
  const win::HWND site = view->Site()->Handle();
  const TRect last = rows()->Items(1)->Bounds;
  struct Case {
    const char* name;
    int x, y;
  };
  const Case cases[] = {{"right of the cells", 250, last.top + 3}, {"below the rows", 50, last.bottom + 20}};
  for (const Case& c : cases) {
    const std::uint32_t ground = sitePixel(c.x, c.y);
    gdi::HDC dc = win::GetDC(site);
    const gdi::RECT mark{c.x - 2, c.y - 2, c.x + 3, c.y + 3};
    gdi::HBRUSH red = gdi::CreateSolidBrush(0x0000FF);
    gdi::FillRect(dc, &mark, red);
    gdi::DeleteObject(red);
    win::ReleaseDC(site, dc);
    windows.clear();
    EXPECT_EQ(sitePixel(c.x, c.y), ground) << c.name;
    ASSERT_FALSE(windows.empty()) << c.name;
    for (win::HWND w : windows) EXPECT_EQ(w, site) << c.name;
  }
}

// Scrolling one row moves the surviving rows' pixels and repaints only the
// row that came in; with merged cells (which change as rows go) everything
// is repainted. Either way the picture is the one a full repaint makes.
TEST_F(TablePainting, OneRowScrollRepaintsOnlyTheUncoveredRowUnlessCellsMerge) {
  grid->SetBounds(0, 0, 300, 200);
  addColumn("a")->SetWidth(100);
  addColumn("b")->SetWidth(100);
  std::vector<std::vector<const char*>> values;
  static const char* const numbers[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12",
                                        "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24"};
  for (const char* n : numbers) values.push_back({n, "same"});
  fill(values);
  struct Case {
    bool merging;
    bool stripOnly;
  };
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    view->Columns(1)->Options()->SetCellMerging(c.merging);
    view->Controller()->SetTopRecordIndex(0);
    layout();
    view->Site()->Invalidate();
    Process();
    const int rowHeight = rows()->Items(0)->GetHeight();
    const TRect area = info()->GetScrollableAreaBoundsVert();
    view->Controller()->SetTopRecordIndex(1);
    win::RECT update{};
    ASSERT_TRUE(win::GetUpdateRect(view->Site()->Handle(), &update, false)) << c.merging;
    const TRect client = view->Site()->ClientBounds();
    if (c.stripOnly) {
      EXPECT_EQ(update.bottom, area.bottom) << c.merging;
      EXPECT_EQ(update.bottom - update.top, rowHeight) << c.merging;
      EXPECT_EQ(update.left, area.left) << c.merging;
    } else {
      // The whole client, and the scroll bar beside it when there is one.
      EXPECT_LE(update.left, client.left) << c.merging;
      EXPECT_LE(update.top, client.top) << c.merging;
      EXPECT_GE(update.right, client.right) << c.merging;
      EXPECT_GE(update.bottom, client.bottom) << c.merging;
    }
    Process();
    const gdi::ImageBGRA moved = win::headless::Screenshot(view->Site()->Handle());
    view->Site()->Invalidate();
    Process();
    const gdi::ImageBGRA repainted = win::headless::Screenshot(view->Site()->Handle());
    EXPECT_TRUE(moved == repainted) << c.merging;
    EXPECT_EQ(rows()->Items(0)->GridRecord()->Index(), 1) << c.merging;
  }
}

// A repaint of rows below a merged cell's own row paints the merged cell
// over them: the row it belongs to is painted though its own height lies
// outside the repaint. Without merging only the rows reached are painted.
TEST_F(TablePainting, ARepaintBelowAMergedCellsRowPaintsTheMergedCell) {
  grid->SetBounds(0, 0, 300, 200);
  addColumn("a")->SetWidth(100);
  addColumn("b")->SetWidth(100);
  fill({{"1", "same"}, {"2", "same"}, {"3", "same"}, {"4", "same"}, {"5", "other"}, {"6", "other"}});
  for (const bool merging : {true, false}) {
    SCOPED_TRACE(merging ? "merging" : "not merging");
    view->Columns(1)->Options()->SetCellMerging(merging);
    layout();
    view->Site()->Invalidate();
    Process();
    const win::HWND site = view->Site()->Handle();
    const gdi::ImageBGRA clean = win::headless::Screenshot(site);
    // Something else drawn over the whole window, then the third row's
    // strip asked to repaint.
    gridviews_test::PaintOver(site);
    const TRect third = rows()->Items(2)->Bounds;
    win::InvalidateRect(site, &third, false);
    win::UpdateWindow(site);
    const gdi::ImageBGRA again = win::headless::Screenshot(site);
    ASSERT_EQ(again.pixels.size(), clean.pixels.size());
    // The strip's pixels: the merged cell's text stands in the middle of
    // its four rows, over the third row's top.
    int differing = 0;
    for (int y = third.top; y < third.bottom; ++y)
      for (int x = std::max(third.left, 0); x < std::min<int>(third.right, clean.width); ++x) {
        const size_t i = static_cast<size_t>(y) * static_cast<size_t>(clean.width) + static_cast<size_t>(x);
        differing += (again.pixels[i] & 0xFFFFFF) != (clean.pixels[i] & 0xFFFFFF);
      }
    EXPECT_EQ(differing, 0);
  }
}

// Group summaries inline after the caption, or under their columns, where
// several of one column keep their widths as a block or share the column.
TEST_F(TablePainting, GroupSummariesInlineOrUnderTheirColumns) {
  grid->SetBounds(0, 0, 560, 300);
  TcxGridColumn* station = addColumn("Station");
  TcxGridColumn* pump = addColumn("Pump");
  TcxGridColumn* litres = addColumn("Litres");
  pump->SetWidth(260);
  litres->SetWidth(200);
  fill({{"North", "1", "120"}, {"North", "2", "80"}});
  data::TcxDataGroupSummaryItems* items = view->DataController()->Summary()->DefaultGroupSummaryItems();
  items->Add(litres, data::spGroup, data::skCount);
  items->Add(litres, data::spGroup, data::skMax);
  items->Add(nullptr, data::spGroup, data::skCount);
  litres->SetGroupSummaryAlignment(ui::TAlignment::taRightJustify);
  station->SetGroupIndex(0);
  view->DataController()->FullExpand();
  using gridviews::TcxGridGroupSummaryLayout;
  struct Case {
    TcxGridGroupSummaryLayout layout;
    bool underColumn;  // the litres' two cells
    bool share;        // they fill the column's area between them
  };
  const Case cases[] = {{TcxGridGroupSummaryLayout::gslStandard, false, false},
                        {TcxGridGroupSummaryLayout::gslAlignWithColumns, true, false},
                        {TcxGridGroupSummaryLayout::gslAlignWithColumnsAndDistribute, true, true}};
  for (const Case& c : cases) {
    view->OptionsView()->SetGroupSummaryLayout(c.layout);
    layout();
    TcxGridGroupRowViewInfo* row = groupRow(0);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->SummaryCellViewInfoCount(), 3);
    gridviews::TcxGridGroupSummaryCellViewInfo* count = row->SummaryCellViewInfos(0);
    gridviews::TcxGridGroupSummaryCellViewInfo* max = row->SummaryCellViewInfos(1);
    gridviews::TcxGridGroupSummaryCellViewInfo* unlinked = row->SummaryCellViewInfos(2);
    gridviews::TcxGridColumnHeaderViewInfo* header = info()->HeaderViewInfo()->Items(litres->VisibleIndex());
    const int areaLeft = header->DataOffset() + 2;
    // Within the caption cell's text area too.
    const int areaRight = std::min(header->Bounds.right - 2, row->CellViewInfo()->GetTextAreaBounds().right);
    // The summary without a column is always inline, right after the caption.
    EXPECT_LT(unlinked->Bounds.right, header->Bounds.left) << static_cast<int>(c.layout);
    EXPECT_GE(unlinked->Bounds.left, row->SummaryBeginningSpacerViewInfo()->Bounds.right) << static_cast<int>(c.layout);
    EXPECT_EQ(count->Bounds.left >= areaLeft && max->Bounds.right <= areaRight, c.underColumn)
        << static_cast<int>(c.layout);
    // Under the column the last cell of it has no separator.
    EXPECT_EQ(max->SeparatorViewInfo()->Text().empty(), c.underColumn) << static_cast<int>(c.layout);
    if (c.underColumn) {
      EXPECT_EQ(count->Bounds.right, max->Bounds.left) << static_cast<int>(c.layout);
      if (c.share) {
        EXPECT_EQ(count->Bounds.left, areaLeft);
        EXPECT_EQ(max->Bounds.right, areaRight);
      } else {
        // A block aligned by the column's group summary alignment: at the right.
        EXPECT_EQ(max->Bounds.right, areaRight);
        EXPECT_EQ(max->Bounds.right - count->Bounds.left, count->Width() + max->Width());
      }
    }
  }
}

// Which moves may copy pixels: records never with merged cells, sideways
// still; never in the fixed-groups mode.
TEST_F(TablePainting, CanOffsetRefusesWhatPixelsCannotShow) {
  TcxGridColumn* a = addColumn("a");
  addColumn("b");
  fill({{"1", "x"}, {"2", "y"}});
  layout();
  auto* painter = dynamic_cast<gridviews::TcxGridTablePainter*>(view->Painter());
  ASSERT_NE(painter, nullptr);
  struct Case {
    const char* name;
    bool merging;
    bool filterRowText;
    bool fixedGroups;
    bool records;   // a record move, else sideways
    bool expected;
  };
  const Case cases[] = {
      {"records", false, false, false, true, true},
      {"sideways", false, false, false, false, true},
      {"records, merged cells", true, false, false, true, false},
      {"sideways, merged cells", true, false, false, false, true},
      {"sideways, filter row text", false, true, false, false, false},
      {"records, filter row text", false, true, false, true, true},
      {"records, fixed groups", false, false, true, true, false},
  };
  for (const Case& c : cases) {
    a->Options()->SetCellMerging(c.merging);
    view->FilterRow()->SetVisible(c.filterRowText);
    view->OptionsBehavior()->SetFixedGroups(c.fixedGroups);
    a->SetGroupIndex(c.fixedGroups ? 0 : -1);
    layout();
    EXPECT_EQ(painter->CanOffset(c.records ? 1 : 0, c.records ? 0 : 10, 0), c.expected) << c.name;
  }
}

// Sideways, the parts and rows move by 10 pixels and only the strip that
// came in at the right is repainted; the picture is a full repaint's.
TEST_F(TablePainting, SidewaysScrollRepaintsOnlyTheStripThatCameIn) {
  grid->SetBounds(0, 0, 300, 200);
  for (const char* name : {"a", "b", "c", "d"}) addColumn(name)->SetWidth(120);
  fill({{"1", "x", "p", "q"}, {"2", "y", "r", "s"}});
  view->OptionsView()->SetFooter(true);
  view->DataController()->Summary()->FooterSummaryItems()->Add(view->Columns(0), data::spFooter, data::skCount);
  layout();
  view->Site()->Invalidate();
  Process();
  // A mark put on the window outside the view's painting moves with the
  // pixels: nothing but the strip that came in is painted again.
  const TRect cells = rows()->Items(0)->Bounds;
  const int markX = 150;
  const int markY = cells.top + 3;
  {
    win::HDC dc = win::GetDC(view->Site()->Handle());
    gdi::HBRUSH brush = gdi::CreateSolidBrush(0xFF00FF);
    const gdi::RECT mark{markX, markY, markX + 3, markY + 3};
    gdi::FillRect(dc, &mark, brush);
    gdi::DeleteObject(brush);
    win::ReleaseDC(view->Site()->Handle(), dc);
  }
  view->Offset(0, 0, -10, 0);
  Process();
  const gdi::ImageBGRA marked = win::headless::Screenshot(view->Site()->Handle());
  EXPECT_EQ(marked.at(markX - 10 + 1, markY + 1) & 0xFFFFFF, 0xFF00FFu);
  // Another move: the picture is the one a full repaint makes.
  view->Site()->Invalidate();
  Process();
  view->Offset(0, 0, -10, 0);
  Process();
  const gdi::ImageBGRA moved = win::headless::Screenshot(view->Site()->Handle());
  view->Site()->Invalidate();
  Process();
  EXPECT_TRUE(moved == win::headless::Screenshot(view->Site()->Handle()));
}

// A header places its caption as its column says: left and centred until
// the column is told otherwise.
TEST_F(TablePainting, HeaderCaptionsFollowTheColumnsAlignment) {
  TcxGridColumn* a = addColumn("Quantidade");
  a->SetWidth(160);
  fill({{"1"}});
  layout();
  EXPECT_FALSE(a->IsHeaderAlignmentHorzAssigned());
  struct Case {
    ui::TAlignment horz;
    core::TcxAlignmentVert vert;
  };
  const Case cases[] = {{ui::TAlignment::taLeftJustify, core::vaCenter},
                        {ui::TAlignment::taRightJustify, core::vaBottom},
                        {ui::TAlignment::taCenter, core::vaTop}};
  for (const Case& c : cases) {
    a->SetHeaderAlignmentHorz(c.horz);
    a->SetHeaderAlignmentVert(c.vert);
    layout();
    gridviews::TcxGridColumnHeaderViewInfo* header = info()->HeaderViewInfo()->Items(0);
    const TRect area = header->GetTextAreaBounds();
    const TRect text = header->TextBounds();
    const int name = static_cast<int>(c.horz);
    EXPECT_EQ(header->AlignmentHorz(), c.horz) << name;
    EXPECT_EQ(header->AlignmentVert(), c.vert) << name;
    const int leftGap = text.left - area.left;
    const int rightGap = area.right - text.right;
    if (c.horz == ui::TAlignment::taLeftJustify) { EXPECT_LT(leftGap, rightGap) << name; }
    if (c.horz == ui::TAlignment::taRightJustify) { EXPECT_GT(leftGap, rightGap) << name; }
    if (c.horz == ui::TAlignment::taCenter) { EXPECT_LE(std::abs(leftGap - rightGap), 1) << name; }
  }
  EXPECT_TRUE(a->IsHeaderAlignmentHorzAssigned());
  EXPECT_TRUE(a->IsHeaderAlignmentVertAssigned());
  // A copy (as a detail's clone is made) aligns the same.
  TcxGridColumn* copy = addColumn("copy");
  copy->Assign(a);
  EXPECT_EQ(copy->HeaderAlignmentHorz(), ui::TAlignment::taCenter);
  EXPECT_EQ(copy->HeaderAlignmentVert(), core::vaTop);
  EXPECT_TRUE(copy->IsHeaderAlignmentHorzAssigned());
}

// A group summary that fails to format is reported; its cell keeps its
// (empty) text and the row is laid out and painted as ever.
TEST_F(TablePainting, AGroupSummaryThatFailsToFormatIsReported) {
  TcxGridColumn* station = addColumn("Station");
  TcxGridColumn* litres = addColumn("Litres");
  fill({{"North", "1"}, {"North", "2"}});
  data::TcxDataGroupSummaryItems* items = view->DataController()->Summary()->DefaultGroupSummaryItems();
  data::TcxDataSummaryItem* failing = items->Add(litres, data::spGroup, data::skCount);
  items->Add(litres, data::spGroup, data::skMax);
  station->SetGroupIndex(0);
  view->DataController()->FullExpand();
  int reported = 0;
  ui::Application->SetOnException(
      ui::TExceptionEvent::fromClosure(&reported, [&](rtl::TObject*, rtl::Exception*) { ++reported; }));
  failing->FOnGetText = data::TcxSummaryGetTextEvent::fromClosure(
      &reported, [](data::TcxDataSummaryItem*, const rtl::Variant&, bool, String&) { throw rtl::Exception(u"bad format"); });
  layout();
  shot();
  ui::Application->SetOnException(nullptr);
  EXPECT_GE(reported, 1);
  TcxGridGroupRowViewInfo* row = groupRow(0);
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->SummaryCellViewInfoCount(), 2);
  EXPECT_TRUE(row->SummaryCellViewInfos(0)->Text().empty());
  EXPECT_EQ(row->SummaryCellViewInfos(1)->Text(), u"MAX=2.00");
  EXPECT_TRUE(row->SummaryCellViewInfos(1)->Calculated());
}

// The group-by box joins its headers with connectors in the button-text
// colour: one piece between two headers on one line, two in the staircase.
TEST_F(TablePainting, GroupByBoxConnectorsJoinTheGroupedHeaders) {
  groupedScene();
  gridviews::TcxGridGroupByBoxViewInfo* box = info()->GroupByBoxViewInfo();
  ASSERT_EQ(box->Count(), 3);
  ASSERT_FALSE(box->IsSingleLine());
  const std::uint32_t text = rgbOf(ui::clBtnText);
  for (int i = 0; i < 2; ++i)
    for (bool horizontal : {false, true}) {
      const TRect piece = box->GetLinkLineBounds(i, horizontal);
      ASSERT_GT(piece.right, piece.left);
      EXPECT_EQ(sitePixel((piece.left + piece.right) / 2, (piece.top + piece.bottom) / 2), text) << i << horizontal;
    }
  // One grouped column: no connector, the box's own colour there.
  fuel->SetGroupIndex(-1);
  shift->SetGroupIndex(-1);
  layout();
  box = info()->GroupByBoxViewInfo();
  ASSERT_EQ(box->Count(), 1);
  const TRect header = box->Items(0)->Bounds;
  EXPECT_NE(sitePixel(header.right + 3, header.bottom + 2), text);
}

// A group row fixed on top while its records scroll under it shows the
// fixed-group mark at its right, centred in its content.
TEST_F(TablePainting, AFixedGroupRowShowsItsMarkWhileRecordsScrollUnderIt) {
  TcxGridColumn* group = addColumn("g");
  addColumn("v");
  fill({{"x", "1"}, {"x", "2"}, {"x", "3"}, {"x", "4"}, {"x", "5"}, {"y", "6"}, {"y", "7"}, {"y", "8"}});
  group->SetGroupIndex(0);
  view->DataController()->FullExpand();
  view->OptionsBehavior()->SetFixedGroups(true);
  view->OptionsView()->SetGroupRowHeight(40);
  view->OptionsView()->SetGroupByBox(false);
  grid->SetBounds(0, 0, 300, 150);
  layout();
  TcxGridGroupRowViewInfo* top = groupRow(0);
  ASSERT_NE(top, nullptr);
  EXPECT_FALSE(top->HasFixedGroupIndicator());
  view->Controller()->SetTopRecordIndexWithOffset(2, 0);
  layout();
  top = groupRow(0);
  ASSERT_NE(top, nullptr);
  ASSERT_TRUE(top->IsFixedOnTop());
  ASSERT_TRUE(top->HasFixedGroupIndicator());
  const TRect mark = top->GetFixedGroupIndicatorBounds();
  const TRect content = top->GetContentBounds();
  const ui::TSize size = view->LookAndFeelPainter()->GetFixedGroupIndicatorSize();
  EXPECT_EQ(mark.right, std::min(content.right, info()->ClientBounds().right) - 4);
  EXPECT_EQ(mark.right - mark.left, size.cx);
  EXPECT_EQ(mark.top, content.top + (paintHeight(content) - size.cy) / 2);
  // Something is drawn there over the row's own colour.
  top->CellViewInfo()->CalculateParams();
  const std::uint32_t background = rgbOf(top->CellViewInfo()->Params.Color);
  bool drawn = false;
  for (int y = mark.top; y < mark.bottom && !drawn; ++y)
    for (int x = mark.left; x < mark.right && !drawn; ++x) drawn = sitePixel(x, y) != background;
  EXPECT_TRUE(drawn);
}

}  // namespace
}  // namespace gridviews_test
