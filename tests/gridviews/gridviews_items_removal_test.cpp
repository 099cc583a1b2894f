// Columns freed while the view's update bracket is held: the headers and
// cells calculated before must not reach the freed columns afterwards. And
// columns freed by code while a person works on them: the filter popup
// dropped from the header, the header held by the mouse, the customization
// form listing them.
#include <functional>

#include "lib/grid/cxGridCustomizationForm.h"
#include "lib/grid/cxGridFilterPopup.h"
#include "lib/grid/cxGridPopup.h"
#include "lib/gridviews/cxGridTableIndicator.h"
#include "lib/lists/cxCheckListBox.h"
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

// A column freed by code while the mouse holds its header, sizes it by its
// edge or drags it: the press, the sizing or the drag ends there, and the
// pointer's later moves and release change nothing of the other columns.
TEST_F(ItemsRemoval, AColumnFreedUnderTheMouseEndsWhatTheMouseDoesWithIt) {
  struct Case {
    const char* name;
    bool edge;   // pressed on its right edge, else in its middle
    int moved;   // pixels dragged before it is freed
  };
  const Case cases[] = {{"pressed", false, 0}, {"sized", true, 20}, {"dragged", false, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->ClearItems();
    populate();
    const int statusWidth = columns[0]->Width(), qtdWidth = columns[2]->Width();
    const ui::TRect h = headerBounds(1);
    const ui::TPoint p = screen(c.edge ? h.right - 1 : (h.left + h.right) / 2, (h.top + h.bottom) / 2);
    win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
    Process();
    for (int dx = 10; dx <= c.moved; dx += 10) {
      win::headless::MouseMove(p.x + dx, p.y);
      Process();
    }
    columns[1]->Free();
    Process();
    EXPECT_EQ(view->Site()->DragAndDropState(), lookandfeel::TcxDragAndDropState::ddsNone);
    EXPECT_EQ(controller()->PressedColumn(), nullptr);
    EXPECT_EQ(controller()->HorzSizingColumn(), nullptr);
    win::headless::MouseMove(p.x + c.moved + 30, p.y);
    Process();
    win::headless::MouseUp(win::MouseButton::Left, p.x + c.moved + 30, p.y);
    Process();
    EXPECT_EQ(columns[0]->Width(), statusWidth);
    EXPECT_EQ(columns[2]->Width(), qtdWidth);
    EXPECT_EQ(view->DataController()->GetSortingItemCount(), 0);
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"Pendente|10", "Pendente|20", "Pendente|5", "Integrado|7",
                                                     "Integrado|3"}));
  }
}

// The customization form lists the hidden columns: one freed by code leaves
// the list at once.
TEST_F(ItemsRemoval, AHiddenColumnFreedLeavesTheCustomizationForm) {
  populate();
  columns[1]->SetVisible(false);
  controller()->SetCustomization(true);
  Process();
  auto* form = dynamic_cast<grid::TcxCustomGridTableCustomizationForm*>(controller()->CustomizationForm());
  ASSERT_NE(form, nullptr);
  const auto listed = [&] {
    std::vector<std::string> texts;
    for (int i = 0; i < form->ItemsListBox()->Count(); ++i)
      texts.push_back(rtl::StringToUtf8(form->ItemsListBox()->Items()->Strings(i)));
    return texts;
  };
  ASSERT_EQ(listed(), std::vector<std::string>{"Produto"});
  columns[1]->Free();
  Process();
  EXPECT_TRUE(listed().empty());
  controller()->SetCustomization(false);
}

// The columns popup dropped from the indicator's header cell lists every
// column: one freed by code leaves the open list at once, and ticking the
// entry now in its place hides the column shown there.
TEST_F(ItemsRemoval, AColumnFreedLeavesTheOpenColumnsPopup) {
  populate();
  view->OptionsView()->SetIndicator(true);
  view->OptionsCustomize()->SetColumnsQuickCustomization(true);
  Process();
  gridviews::TcxGridIndicatorViewInfo* indicator = info()->IndicatorViewInfo();
  gridviews::TcxGridIndicatorHeaderItemViewInfo* cell = nullptr;
  for (int i = 0; i < indicator->Count() && !cell; ++i)
    cell = dynamic_cast<gridviews::TcxGridIndicatorHeaderItemViewInfo*>(indicator->Items(i));
  ASSERT_NE(cell, nullptr);
  const ui::TPoint p = screen((cell->Bounds.left + cell->Bounds.right) / 2, (cell->Bounds.top + cell->Bounds.bottom) / 2);
  Advance(1000);
  win::headless::MouseMove(p.x, p.y);
  win::headless::Click(p.x, p.y);
  Process();
  ASSERT_TRUE(controller()->HasItemsCustomizationPopup());
  grid::TcxCustomGridItemsCustomizationPopup* popup = controller()->ItemsCustomizationPopup();
  ASSERT_TRUE(popup->IsVisible());
  const auto listed = [&] {
    std::vector<std::string> texts;
    lists::TcxCheckListBoxItems* items = popup->CheckListBox()->Items();
    for (int i = 0; i < items->Count(); ++i) texts.push_back(rtl::StringToUtf8(items->Items(i)->Text()));
    return texts;
  };
  ASSERT_EQ(listed(), (std::vector<std::string>{"Status", "Produto", "Qtd"}));
  columns[1]->Free();
  Process();
  EXPECT_EQ(listed(), (std::vector<std::string>{"Status", "Qtd"}));
  popup->CheckClicked(1, false);
  Process();
  EXPECT_FALSE(columns[2]->Visible());
  EXPECT_TRUE(columns[0]->Visible());
  popup->CloseUp();
  Process();
}

}  // namespace
}  // namespace gridviews_test
