// The view's styles take the grid's font by default and follow its changes:
// the rows grow with a larger font; a view that left the grid hears nothing.
#include <algorithm>

#include "lib/gridviews/cxGridTableViewInfo.h"
#include "tests/gridviews/gridviews_fixture.h"

namespace gridviews_test {
namespace {

class GridFont : public GridViewsTest {
 protected:
  int rowHeight() {
    Process();
    view->TableViewInfo()->Recalculate();
    return static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo())->RecordsViewInfo()->RowHeight();
  }
};

TEST_F(GridFont, TheRowsFollowTheGridsFont) {
  addColumn("name");
  fill({{"a"}, {"b"}});
  grid->Font()->SetSize(8);
  const int small = rowHeight();
  ASSERT_GT(small, 0);
  view->changeKinds.clear();
  grid->Font()->SetSize(20);
  EXPECT_NE(std::find(view->changeKinds.begin(), view->changeKinds.end(), grid::TcxGridViewChangeKind::vcSize),
            view->changeKinds.end());
  const int large = rowHeight();
  EXPECT_GT(large, small + 8);
  // A style with a font of its own keeps it.
  auto* own = rtl::Create<lookandfeel::TcxStyle>(grid);
  own->Font()->SetSize(20);
  own->SetAssignedValues({lookandfeel::svFont});
  view->Styles()->SetStyle(grid::TcxCustomGridTableViewStyles::vsContent, own);
  EXPECT_EQ(rowHeight(), large);
  grid->Font()->SetSize(30);
  EXPECT_EQ(rowHeight(), large) << "the content keeps its own font";
  view->Styles()->SetStyle(grid::TcxCustomGridTableViewStyles::vsContent, nullptr);
  EXPECT_GT(rowHeight(), large);
}

TEST_F(GridFont, AViewThatLeftTheGridHearsNothing) {
  addColumn("name");
  LoggedTableView* other = grid->CreateView<LoggedTableView>();
  delete other;
  // Would reach the freed view's styles if they still listened.
  grid->Font()->SetSize(14);
  view->changeKinds.clear();
  grid->Font()->SetSize(16);
  EXPECT_FALSE(view->changeKinds.empty());
}

}  // namespace
}  // namespace gridviews_test
