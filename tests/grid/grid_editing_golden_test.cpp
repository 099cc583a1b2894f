// What editing and multi-selection look like: an editor open over a cell
// with the typed text, and several records selected by Shift and Ctrl. The
// texts are checked through the editor and the view infos too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/editors/cxTextEdit.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "platform/win/constants.h"
#include "tests/grid/support/grid_row_view.h"
#include "tests/grid/support/grid_row_world.h"
#include "tests/grid/support/grid_test_view.h"
#include "tests/support/golden.h"

namespace grid_test {
namespace {

// Drives a grid through its controller and through headless typing, checks the resulting texts and
// selection in code, and then compares a screenshot with a stored image. SetUp fills the row view
// with 1000 records and gives it focus. Each test changes state, calls Process() so that pending
// work is done, and then reads the view infos, which describe the rows on screen. The text checks
// come before the image comparison, so a wrong value shows up as text and not just as differing
// pixels.
class EditingGolden : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    g = PlaceGrid(0, 0, kRowWorldWidth, kRowWorldHeight);
    g->LookAndFeel()->SetNativeStyle(false);
    g->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfUltraFlat);
    view = g->CreateView<RowView>();
    g->Levels()->Add()->SetGridView(view);
    FillRowWorld(view, 1000, 4, 80);
    g->SetFocus();
    Process();
  }
  gdi::ImageBGRA shot() {
    g->InvalidateWithChildren();
    Process();
    return win::headless::Screenshot(g->Handle());
  }
  testing_support::GoldenOptions textOptions() {
    testing_support::GoldenOptions o;
    o.channelTolerance = 48;
    o.maxDifferingPixels = 60;
    return o;
  }
  // AIndex counts the rows on screen from the top. It equals the record index here because nothing
  // scrolls the view.
  RowRecordViewInfo* row(int AIndex) { return static_cast<RowRecordViewInfo*>(view->Info()->Rows()->Items(AIndex)); }
  void expectCellTexts() {
    RowsViewInfo* rows = view->Info()->Rows();
    for (int i = 0; i < rows->Count(); ++i) {
      // The record index comes from the row itself, so the comparison also holds for a scrolled
      // view.
      const int index = row(i)->GridRecord()->Index();
      for (size_t c = 0; c < row(i)->cells.size(); ++c)
        EXPECT_EQ(row(i)->cells[c]->Text(), view->GridData()->GetDisplayText(index, static_cast<int>(c)));
    }
  }
  grid::TcxGrid* g = nullptr;
  RowView* view = nullptr;
};

TEST_F(EditingGolden, AnEditorOpenInACell) {
  view->Controller()->FocusRecord(3, true);
  view->Controller()->SetFocusedItemIndex(2);
  Process();
  win::headless::TypeText(u"Fuel oil");
  Process();
  ASSERT_TRUE(view->Controller()->IsEditing());
  auto* edit = dynamic_cast<editors::TcxCustomTextEdit*>(view->Controller()->EditingController()->Edit());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->Text(), u"Fuel oil");
  // The editor lies inside the grid lines: a cell from 0 to 60 gives an editor from 1 to 58.
  const ui::TRect cell = row(3)->cells[2]->Bounds;
  EXPECT_EQ(edit->BoundsRect(), (ui::TRect{cell.left + 1, cell.top + 1, cell.right - 2, cell.bottom - 2}));
  // The cell under the editor still shows the stored text.
  expectCellTexts();
  EXPECT_GOLDEN(shot(), "grid", "editing_editor_in_cell", textOptions());
}

TEST_F(EditingGolden, SeveralRecordsSelected) {
  view->OptionsSelection()->SetMultiSelect(true);
  view->Controller()->FocusRecord(1, true);
  view->Controller()->SetFocusedItemIndex(0);
  // DoKeyDown takes the key by reference and may clear it, so it is set again before each call.
  rtl::Word key = win::VK_DOWN;
  view->Controller()->DoKeyDown(key, {ui::ssShift});
  key = win::VK_DOWN;
  view->Controller()->DoKeyDown(key, {ui::ssShift});
  // Shift+Down twice from record 1 selected 1 to 3. Ctrl+Down moves the focus alone, from 3 to 6,
  // and Ctrl+Space then adds 6.
  for (int i = 0; i < 3; ++i) {
    key = win::VK_DOWN;
    view->Controller()->DoKeyDown(key, {ui::ssCtrl});
  }
  key = win::VK_SPACE;
  view->Controller()->DoKeyDown(key, {ui::ssCtrl});
  Process();
  std::vector<int> selected;
  for (int i = 0; i < 10; ++i)
    if (view->DataController()->IsRowSelected(i)) selected.push_back(i);
  EXPECT_EQ(selected, (std::vector<int>{1, 2, 3, 6}));
  EXPECT_EQ(view->Controller()->FocusedRecordIndex(), 6);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(row(i)->Selected(), i == 1 || i == 2 || i == 3 || i == 6) << i;
  expectCellTexts();
  EXPECT_GOLDEN(shot(), "grid", "editing_multi_selection", textOptions());
}

}  // namespace
}  // namespace grid_test
