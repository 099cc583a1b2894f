// What a screen of rows looks like: the first screen of a million records,
// the last page after Ctrl+End with the focused row's selection colours and
// focus rectangle, and the no-data text, in two looks. The cells' texts are
// checked through the view infos too.
#include <gtest/gtest.h>

#include <string>

#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "tests/grid/support/grid_row_view.h"
#include "tests/grid/support/grid_row_world.h"
#include "tests/grid/support/grid_test_view.h"
#include "tests/support/golden.h"

namespace grid_test {
namespace {

struct RowsGoldenCase {
  const char* name;
  lookandfeel::TcxLookAndFeelKind kind;
};

class RowsGolden : public GridTest, public testing::WithParamInterface<RowsGoldenCase> {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    g = PlaceGrid(0, 0, kRowWorldWidth, kRowWorldHeight);
    g->LookAndFeel()->SetNativeStyle(false);
    g->LookAndFeel()->SetKind(GetParam().kind);
    view = g->CreateView<RowView>();
    g->Levels()->Add()->SetGridView(view);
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
  std::string golden(const char* what) { return std::string("rows_") + what + "_" + GetParam().name; }
  // Every cell on screen shows the text the data controller gives its record.
  void expectCellTexts() {
    RowsViewInfo* rows = view->Info()->Rows();
    ASSERT_GT(rows->Count(), 0);
    for (int i = 0; i < rows->Count(); ++i) {
      auto* row = static_cast<RowRecordViewInfo*>(rows->Items(i));
      const int index = row->GridRecord()->Index();
      for (size_t c = 0; c < row->cells.size(); ++c)
        EXPECT_EQ(row->cells[c]->Text(), view->GridData()->GetDisplayText(index, static_cast<int>(c)))
            << index << ":" << c;
    }
  }
  grid::TcxGrid* g = nullptr;
  RowView* view = nullptr;
};

TEST_P(RowsGolden, TheFirstScreenOfAMillionRecords) {
  FillRowWorld(view, 1000000, 4, 80);
  g->SetFocus();
  Process();
  view->Controller()->SetFocusedRecordIndex(0);
  Process();
  expectCellTexts();
  EXPECT_EQ(view->Info()->Rows()->Items(0)->GridRecord()->Index(), 0);
  EXPECT_LE(view->ViewData()->MadeRecordCount(), view->Info()->Rows()->Count() + 2);
  EXPECT_GOLDEN(shot(), "grid", golden("first_screen"), textOptions());
}

TEST_P(RowsGolden, TheLastPageAfterCtrlEndWithTheFocusedRow) {
  FillRowWorld(view, 1000000, 4, 80);
  g->SetFocus();
  Process();
  view->Controller()->SetFocusedRecordIndex(0);
  view->Controller()->SetFocusedItemIndex(1);
  Process();
  rtl::Word key = win::VK_END;
  view->Controller()->KeyDown(key, {ui::ssCtrl});
  Process();
  ASSERT_EQ(view->Controller()->FocusedRecordIndex(), 999999);
  EXPECT_EQ(view->Controller()->LastVisibleRecordIndex(), 999999);
  expectCellTexts();
  auto* last = static_cast<RowRecordViewInfo*>(
      view->Info()->Rows()->Items(view->Info()->Rows()->GetViewInfoIndexByRecordIndex(999999)));
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(last->Focused());
  EXPECT_TRUE(last->Selected());
  EXPECT_EQ(last->cells[0]->Text(), u"999999");
  const gdi::ImageBGRA image = shot();
  // The selected cells take the selection colour; the focused cell keeps the
  // content's. (Cells are in the site's coordinates, the picture in the grid's.)
  const ui::TRect site = view->Site()->BoundsRect();
  auto inGrid = [&](ui::TRect r) { return ui::TRect{r.left + site.left, r.top + site.top, r.right + site.left, r.bottom + site.top}; };
  const ui::TRect selected = inGrid(last->cells[2]->ContentBounds());
  const ui::TRect focusedCell = inGrid(last->cells[1]->ContentBounds());
  EXPECT_NE(image.at(selected.left + 2, selected.top + 2), image.at(focusedCell.left + 2, focusedCell.top + 2));
  // The focus rectangle runs dotted along the row's top edge over the selection.
  const auto fill = image.at(selected.left + 4, (selected.top + selected.bottom) / 2);
  int dots = 0;
  for (int x = selected.left; x < selected.right; ++x) dots += image.at(x, last->Bounds.top + site.top) != fill ? 1 : 0;
  EXPECT_GT(dots, (selected.right - selected.left) / 4);
  EXPECT_LT(dots, selected.right - selected.left);
  EXPECT_GOLDEN(image, "grid", golden("last_page_focused"), textOptions());
}

TEST_P(RowsGolden, NoDataToDisplay) {
  FillRowWorld(view, 0, 4, 80);
  Process();
  EXPECT_TRUE(view->Info()->GetNoDataInfoTextAreaVisible());
  EXPECT_EQ(view->Info()->Rows()->Count(), 0);
  EXPECT_GOLDEN(shot(), "grid", golden("no_data"), textOptions());
}

INSTANTIATE_TEST_SUITE_P(Looks, RowsGolden,
                         testing::Values(RowsGoldenCase{"standard", lookandfeel::TcxLookAndFeelKind::lfStandard},
                                         RowsGoldenCase{"ultraflat", lookandfeel::TcxLookAndFeelKind::lfUltraFlat}),
                         [](const testing::TestParamInfo<RowsGoldenCase>& info) { return info.param.name; });

}  // namespace
}  // namespace grid_test
