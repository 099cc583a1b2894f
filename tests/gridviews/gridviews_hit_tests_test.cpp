// The table view's hit tests: codes, cursors, drag objects, copying between
// classes, and which record hit tests are clicks.
#include <gtest/gtest.h>

#include "lib/grid/cxGridCommon.h"
#include "tests/gridviews/gridviews_fixture.h"

namespace gridviews_test {
namespace {

using namespace gridviews;

// Checks hit-test objects directly, with no layout or mouse input: each is obtained from Instance
// for a point or built on the stack, and its answers are read back. The first two tests read
// codes, cursors and CanClick from what Instance returns. The third chains Assign calls between
// stack objects, so its later expectations rest on what earlier assignments left in them. The
// fixture supplies the view and the columns those fields point to.
class TableHitTests : public GridViewsTest {};

TEST_F(TableHitTests, CodesAndCursors) {
  struct Case {
    grid::TcxCustomGridHitTest* hit;
    int code;
    ui::TCursor cursor;
  };
  const ui::TPoint p{5, 5};
  // All the pointers are fetched before the loop reads the first one, so objects of different
  // classes must stay valid side by side.
  const Case cases[] = {
      {grid::TcxCustomGridHitTest::Instance<TcxGridGroupByBoxHitTest>(p), 201, ui::crDefault},
      {grid::TcxCustomGridHitTest::Instance<TcxGridColumnHeaderHitTest>(p), 202, ui::crDefault},
      {grid::TcxCustomGridHitTest::Instance<TcxGridColumnHeaderHorzSizingEdgeHitTest>(p), 203,
       grid::crcxGridHorzSize},
      {grid::TcxCustomGridHitTest::Instance<TcxGridColumnHeaderFilterButtonHitTest>(p), 204, ui::crDefault},
      {grid::TcxCustomGridHitTest::Instance<TcxGridFooterHitTest>(p), 205, ui::crDefault},
      {grid::TcxCustomGridHitTest::Instance<TcxGridFooterCellHitTest>(p), 206, ui::crDefault},
      {grid::TcxCustomGridHitTest::Instance<TcxGridGroupFooterHitTest>(p), 207, ui::crDefault},
      {grid::TcxCustomGridHitTest::Instance<TcxGridGroupFooterCellHitTest>(p), 208, ui::crDefault},
      {grid::TcxCustomGridHitTest::Instance<TcxGridRowIndicatorHitTest>(p), 209, ui::crDefault},
      {grid::TcxCustomGridHitTest::Instance<TcxGridRowSizingEdgeHitTest>(p), 210, grid::crcxGridVertSize},
      {grid::TcxCustomGridHitTest::Instance<TcxGridIndicatorHitTest>(p), 211, ui::crDefault},
      {grid::TcxCustomGridHitTest::Instance<TcxGridIndicatorHeaderHitTest>(p), 212, ui::crDefault},
      {grid::TcxCustomGridHitTest::Instance<TcxGridRowLevelIndentHitTest>(p), 213, ui::crDefault},
      {grid::TcxCustomGridHitTest::Instance<TcxGridHeaderHitTest>(p), 214, ui::crDefault},
      {grid::TcxCustomGridHitTest::Instance<TcxGridGroupSummaryHitTest>(p), 215, ui::crDefault},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.hit->HitTestCode(), c.code);
    // The code is added to the failure message because nothing else in the loop tells which case's
    // cursor differed.
    EXPECT_EQ(c.hit->Cursor(), c.cursor) << c.code;
  }
  // The row-selection cursor only while several rows can be selected.
  auto* indicator = grid::TcxCustomGridHitTest::Instance<TcxGridRowIndicatorHitTest>(p);
  indicator->MultiSelect = true;
  EXPECT_EQ(indicator->Cursor(), grid::crcxGridSelectRow);
  // Turning the flag off again shows that the cursor follows its present value and does not stick
  // at the earlier answer.
  indicator->MultiSelect = false;
  EXPECT_EQ(indicator->Cursor(), ui::crDefault);
}

TEST_F(TableHitTests, APressInTheRowIndentIsNoClick) {
  const ui::TPoint p{1, 1};
  EXPECT_FALSE(grid::TcxCustomGridHitTest::Instance<TcxGridRowLevelIndentHitTest>(p)->CanClick());
  // These three hit tests are the contrast: refusing a click belongs to the indent, not to record
  // hit tests in general.
  EXPECT_TRUE(grid::TcxCustomGridHitTest::Instance<TcxGridRowIndicatorHitTest>(p)->CanClick());
  EXPECT_TRUE(grid::TcxCustomGridHitTest::Instance<TcxGridGroupSummaryHitTest>(p)->CanClick());
  EXPECT_TRUE(grid::TcxCustomGridHitTest::Instance<TcxGridRowSizingEdgeHitTest>(p)->CanClick());
}

TEST_F(TableHitTests, AssignCopiesTheFieldsOfTheSameFamilyOnly) {
  TcxGridColumn* a = addColumn("A");
  TcxGridColumn* b = addColumn("B");
  // Two different summary items let the checks tell a kept item from a copied one.
  data::TcxDataSummaryItem* sum =
      view->DataController()->Summary()->FooterSummaryItems()->Add(a, data::spFooter, data::skCount);
  data::TcxDataSummaryItem* other =
      view->DataController()->Summary()->FooterSummaryItems()->Add(b, data::spFooter, data::skSum);

  TcxGridColumnHeaderHitTest header;
  header.GridView = view;
  header.Column = a;
  header.ColumnContainerKind = ckHeader;
  TcxGridFooterCellHitTest footer;
  // Filled beforehand with other and b: the assignment must replace b with a, yet leave other
  // alone, since a header has no summary item to give.
  footer.SummaryItem = other;
  footer.Column = b;
  // A header into a footer cell: column and kind come, the summary item stays.
  footer.Assign(&header);
  EXPECT_EQ(footer.Column, a);
  EXPECT_EQ(footer.ColumnContainerKind, ckHeader);
  EXPECT_EQ(footer.SummaryItem, other);
  EXPECT_EQ(footer.GridView, view);
  // A footer cell into a group footer cell: everything.
  TcxGridFooterCellHitTest source;
  source.Column = b;
  source.ColumnContainerKind = ckFooter;
  source.SummaryItem = sum;
  TcxGridGroupFooterCellHitTest groupFooter;
  // groupFooter has had no field set, so the values checked next can only have come from source.
  groupFooter.Assign(&source);
  EXPECT_EQ(groupFooter.Column, b);
  EXPECT_EQ(groupFooter.ColumnContainerKind, ckFooter);
  EXPECT_EQ(groupFooter.SummaryItem, sum);
  // A view hit test of another family leaves the column fields.
  TcxGridHeaderHitTest plain;
  plain.GridView = view;
  // Column b and item sum are still there from the previous Assign; a source without those fields
  // must not reset them.
  groupFooter.Assign(&plain);
  EXPECT_EQ(groupFooter.Column, b);
  EXPECT_EQ(groupFooter.SummaryItem, sum);
  // Record hit tests: the indicator's MultiSelect and the group summary's item.
  TcxGridRowIndicatorHitTest indicator;
  indicator.MultiSelect = true;
  TcxGridRowIndicatorHitTest copy;
  copy.Assign(&indicator);
  EXPECT_TRUE(copy.MultiSelect);
  TcxGridRowLevelIndentHitTest indent;
  // An indent carries no MultiSelect, so the true copied just before has to survive.
  copy.Assign(&indent);
  EXPECT_TRUE(copy.MultiSelect);
  TcxGridGroupSummaryHitTest summary;
  summary.SummaryItem = sum;
  TcxGridGroupSummaryHitTest summaryCopy;
  summaryCopy.Assign(&summary);
  EXPECT_EQ(summaryCopy.SummaryItem, sum);
  // Both are record hit tests, but the indicator's own field is MultiSelect, so the summary item
  // stays.
  summaryCopy.Assign(&indicator);
  EXPECT_EQ(summaryCopy.SummaryItem, sum);
}

}  // namespace
}  // namespace gridviews_test
