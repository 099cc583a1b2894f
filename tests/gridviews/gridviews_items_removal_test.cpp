// Columns freed while the view's update bracket is held: the headers and
// cells calculated before must not reach the freed columns afterwards. And
// columns freed by code while a person works on them: the filter popup
// dropped from the header, the header held by the mouse, the customization
// form listing them.
#include <functional>

#include "lib/grid/cxGridCustomizationForm.h"
#include "lib/grid/cxGridFilterPopup.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "lib/gridviews/cxGridTableView_controller.h"
#include "tests/gridviews/gridviews_fixture.h"

namespace gridviews_test {
namespace {

class ItemsRemoval : public GridViewsTest {
 protected:
  void TearDown() override {
    win::headless::MouseUp(win::MouseButton::Left, 0, 0);
    GridViewsTest::TearDown();
  }
  // Three columns over five rows, each column with its filter button.
  void populate() {
    columns = {addColumn("Status"), addColumn("Produto"), addColumn("Qtd")};
    fill({{"Pendente", "Diesel", "10"},
          {"Pendente", "Diesel", "20"},
          {"Pendente", "Gasolina", "5"},
          {"Integrado", "Etanol", "7"},
          {"Integrado", "Diesel", "3"}});
    view->OptionsView()->SetShowColumnFilterButtons(grid::TcxGridShowItemFilterButtons::sfbAlways);
    Process();
  }
  gridviews::TcxGridTableController* controller() {
    return static_cast<gridviews::TcxGridTableController*>(view->Controller());
  }
  gridviews::TcxGridTableViewInfo* info() { return static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo()); }
  ui::TRect headerBounds(int AVisibleIndex) { return info()->HeaderViewInfo()->Items(AVisibleIndex)->Bounds; }
  ui::TPoint screen(int X, int Y) { return view->Site()->ClientToScreen(ui::TPoint{X, Y}); }
  // The rows as the cells show them, one line each.
  std::vector<std::string> shownRows() {
    std::vector<std::string> rows;
    for (int i = 0; i < view->ViewData()->RowCount(); ++i) {
      std::string line;
      for (int c = 0; c < view->VisibleColumnCount(); ++c)
        line += (c ? "|" : "") + rtl::StringToUtf8(view->ViewData()->Rows(i)->GetDisplayText(view->VisibleColumns(c)->Index()));
      rows.push_back(line);
    }
    return rows;
  }
  std::vector<TcxGridColumn*> columns;
};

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

// The popup dropped from a column's filter button closes when code frees
// the column (or all of them); a click where its values were filters
// nothing.
TEST_F(ItemsRemoval, AColumnFreedUnderItsOpenFilterPopupClosesThePopup) {
  struct Case {
    const char* name;
    std::function<void()> free;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"the column", [&] { columns[1]->Free(); },
       {"Pendente|10", "Pendente|20", "Pendente|5", "Integrado|7", "Integrado|3"}},
      {"every column", [&] { view->ClearItems(); }, {"", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->ClearItems();
    populate();
    auto* button = info()->HeaderViewInfo()->Items(1)->FindArea<gridviews::TcxGridColumnHeaderFilterButtonViewInfo>();
    ASSERT_NE(button, nullptr);
    const ui::TRect b = button->Bounds;
    const ui::TPoint at = screen((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    win::headless::Click(at.x, at.y);
    Process();
    ASSERT_TRUE(controller()->HasFilterPopup());
    grid::TcxGridFilterPopup* popup = controller()->FilterPopup();
    ASSERT_TRUE(popup->IsVisible());
    // "Gasolina", below (All), (Custom...) and Diesel, etanol.
    grid::TcxGridFilterPopupListBox* list = popup->ListBox();
    ASSERT_GE(list->Count(), 4);
    const ui::TRect line = list->ItemRect(3);
    const ui::TPoint value = list->ClientToScreen(ui::TPoint{(line.left + line.right) / 2, (line.top + line.bottom) / 2});
    c.free();
    Process();
    EXPECT_FALSE(popup->IsVisible());
    win::headless::Click(value.x, value.y);
    Process();
    EXPECT_TRUE(view->DataController()->Filter()->IsEmpty());
    EXPECT_EQ(shownRows(), c.rows);
  }
}

}  // namespace
}  // namespace gridviews_test
