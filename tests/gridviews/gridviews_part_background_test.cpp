// The view's OnCustomDrawPartBackground draws the backgrounds of the parts
// above and below the rows (here the group-by box and the header); a
// handler that does not report done leaves the part's own drawing.
#include <vector>

#include "lib/gridviews/cxGridTableViewInfo.h"
#include "tests/gridviews/gridviews_fixture.h"

namespace gridviews_test {
namespace {

// Asks the group-by box and the header to draw their backgrounds through the view's event, and
// checks the result with no handler, with one reporting done, with one not reporting done, and
// after its removal. A single closure logs each part in seen and passes the local done back
// through ADone.
TEST_F(GridViewsTest, PartBackgroundsAreTheUsersWhenAHandlerDrawsThem) {
  addColumn("name");
  fill({{"a"}});
  Process();
  view->TableViewInfo()->Recalculate();
  auto* info = static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo());
  grid::TcxCustomGridPartViewInfo* parts[] = {info->GroupByBoxViewInfo(), info->HeaderViewInfo()};
  core::TcxBitmap32 bitmap(400, 300);
  for (grid::TcxCustomGridPartViewInfo* part : parts) ASSERT_NE(part, nullptr);
  EXPECT_FALSE(parts[0]->DoCustomDrawBackground(bitmap.cxCanvas())) << "no handler";
  std::vector<grid::TcxCustomGridCellViewInfo*> seen;
  bool done = true;
  view->SetOnCustomDrawPartBackground(grid::TcxCustomGridTableView::TCustomDrawPartBackgroundEvent::fromClosure(
      this, [&](grid::TcxCustomGridTableView* ASender, core::TcxCanvas* ACanvas, grid::TcxCustomGridCellViewInfo* APart,
                bool& ADone) {
        EXPECT_EQ(ASender, view);
        seen.push_back(APart);
        ACanvas->FillRect(APart->Bounds, ui::clRed);
        ADone = done;
      }));
  for (grid::TcxCustomGridPartViewInfo* part : parts) {
    // White wipes out the red left by the part before, so the pixel read below can only be red if
    // this call painted it.
    bitmap.cxCanvas()->FillRect(ui::TRect{0, 0, 400, 300}, ui::clWhite);
    EXPECT_TRUE(part->DoCustomDrawBackground(bitmap.cxCanvas()));
    EXPECT_EQ(bitmap.Canvas()->Pixels(part->Bounds.left + 1, part->Bounds.top + 1), ui::clRed);
  }
  EXPECT_EQ(seen, (std::vector<grid::TcxCustomGridCellViewInfo*>{parts[0], parts[1]}));
  // The closure holds done by reference, so the handler already set now answers false.
  done = false;
  EXPECT_FALSE(parts[0]->DoCustomDrawBackground(bitmap.cxCanvas()));
  view->SetOnCustomDrawPartBackground({});
  EXPECT_FALSE(parts[0]->DoCustomDrawBackground(bitmap.cxCanvas()));
  // Two calls from the loop and one with done false make three; the call after the handler's
  // removal adds none.
  EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
}  // namespace gridviews_test
