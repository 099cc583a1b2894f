// What the table view paints on a headless grid: a grouped view with its
// group-by box, group rows and their summaries, group footers, a two-line
// footer and the indicator, in two looks; the filter row, the new-item row,
// previews and merged cells; the indicator's cells and kinds; and scrolling
// by moving pixels, which repaints only the strip that came in.
#include <algorithm>

#include "lib/gridviews/cxGridTableIndicator.h"
#include "lib/gridviews/cxGridTablePainters.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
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
  gdi::ImageBGRA shot() {
    grid->InvalidateWithChildren();
    Process();
    return win::headless::Screenshot(grid->Handle());
  }
  testing_support::GoldenOptions textOptions() {
    testing_support::GoldenOptions o;
    o.channelTolerance = 48;
    o.maxDifferingPixels = 40;
    return o;
  }
  // The site's pixel in its client coordinates, as 0xRRGGBB.
  std::uint32_t sitePixel(int X, int Y) {
    view->Site()->Invalidate();
    Process();
    const gdi::ImageBGRA img = win::headless::Screenshot(view->Site()->Handle());
    return img.at(X, Y) & 0xFFFFFF;
  }
  static std::uint32_t rgbOf(ui::TColor AColor) {
    const gdi::COLORREF c = ui::ColorToRGB(AColor);
    // COLORREF is 0x00BBGGRR; the picture's pixels 0xAARRGGBB.
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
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

}  // namespace
}  // namespace gridviews_test
