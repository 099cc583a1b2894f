// Columns freed while the view's update bracket is held: the headers and
// cells calculated before must not reach the freed columns afterwards.
#include "tests/gridviews/gridviews_fixture.h"

namespace gridviews_test {
namespace {

class ItemsRemoval : public GridViewsTest {};

TEST_F(ItemsRemoval, ColumnsFreedInsideAnUpdateBracketLeaveNoCellBehind) {
  TcxGridColumn* name = addColumn("Nome");
  addColumn("Placa");
  addColumn("Km");
  fill({{"Ana", "ABC1234", "10"}, {"Bia", "DEF5678", "20"}, {"Caio", "GHI9012", "30"}});
  Process();
  ASSERT_GT(view->ViewData()->RecordCount(), 0);

  // One column, then all that are left.
  view->BeginUpdate();
  name->Free();
  view->EndUpdate();
  Process();
  EXPECT_EQ(view->ColumnCount(), 2);
  view->ClearItems();
  Process();
  EXPECT_EQ(view->ColumnCount(), 0);
  // The view is laid out and painted again without them.
  addColumn("Nova");
  fill({{"x"}, {"y"}});
  Process();
  grid->Repaint();
  EXPECT_EQ(view->ColumnCount(), 1);
}

}  // namespace
}  // namespace gridviews_test
