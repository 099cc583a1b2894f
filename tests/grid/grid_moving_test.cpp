// Moving items with the pointer: the stand-in header of the row view starts
// an item moving object; the drop place decides the cursor and the outcome;
// the overlays never paint into the view; drag opening of level tabs runs
// on the test clock.
#include <gtest/gtest.h>

#include "lib/grid/cxGridCommon.h"
#include "lib/grid/cxGridDragAndDrop.h"
#include "tests/grid/support/grid_row_header.h"
#include "tests/grid/support/grid_row_world.h"
#include "tests/grid/support/grid_test_view.h"

namespace grid_test {
namespace {

class Moving : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    RowItemMovingObject::removable = true;
    RowItemMovingObject::dirtied = 0;
    g = PlaceGrid(0, 0, kRowWorldWidth, kRowWorldHeight);
    view = g->CreateView<HeaderRowView>();
    g->Levels()->Add()->SetGridView(view);
    FillRowWorld(view, 50, 4, 80);
    for (int i = 0; i < view->ItemCount(); ++i)
      view->Items(i)->SetCaption(rtl::String(u"Col ") + rtl::String(1, char16_t(u'A' + i)));
    Process();
  }
  void TearDown() override {
    win::headless::MouseUp(win::MouseButton::Left, 0, 0);
    GridTest::TearDown();
  }
  // The centre of the header of visible item AIndex, on the screen; ADx moves it.
  ui::TPoint headerPoint(int AIndex, int ADx = 0) {
    const ui::TRect r = view->Header()->cells.at(static_cast<size_t>(AIndex))->Bounds;
    return view->Site()->ClientToScreen(ui::TPoint{(r.left + r.right) / 2 + ADx, (r.top + r.bottom) / 2});
  }
  ui::TPoint rowsPoint() { return view->Site()->ClientToScreen(ui::TPoint{100, 120}); }
  void press(const ui::TPoint& p) {
    win::headless::MouseMove(p.x, p.y);
    win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
    Process();
  }
  void moveTo(const ui::TPoint& p) {
    win::headless::MouseMove(p.x, p.y);
    Process();
  }
  void release(const ui::TPoint& p) {
    win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
    Process();
  }
  RowItemMovingObject* drag() {
    return dynamic_cast<RowItemMovingObject*>(view->Controller()->DragAndDropObject());
  }
  grid::TcxGrid* g = nullptr;
  HeaderRowView* view = nullptr;
};

TEST_F(Moving, TheCursorFollowsTheDropPlace) {
  struct Case {
    const char* name;
    bool overHeader;
    bool removable;
    ui::TCursor cursor;
  } cases[] = {
      {"over the header", true, true, ui::crArrow},
      {"off the header, removable", false, true, grid::crcxGridRemove},
      {"off the header, not removable", false, false, grid::crcxGridNoDrop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RowItemMovingObject::removable = c.removable;
    press(headerPoint(0));
    moveTo(headerPoint(0, 10));
    ASSERT_NE(drag(), nullptr);
    EXPECT_EQ(view->Rows()->MovingItem(), view->VisibleItems(0));
    moveTo(c.overHeader ? headerPoint(2) : rowsPoint());
    EXPECT_EQ(drag()->DestItemContainerKind(), c.overHeader ? ckRowHeader : grid::ckNone);
    EXPECT_EQ(ui::Screen->Cursor(), c.cursor);
    EXPECT_EQ(drag()->CursorFor(c.overHeader), c.cursor);
    // The arrows show only over a valid place.
    EXPECT_EQ(drag()->Arrows(grid::TcxGridArrowNumber::anFirst)->ImageVisible(), c.overHeader);
    EXPECT_TRUE(drag()->DragImage()->ImageVisible());
    win::headless::PressKey(win::VK_ESCAPE);
    Process();
    release(rowsPoint());
    EXPECT_EQ(view->Controller()->DragAndDropObject(), nullptr);
    EXPECT_FALSE(view->Rows()->IsItemMoving());
    EXPECT_EQ(view->VisibleItemCount(), 4);
    Advance(1000);  // the next press is no double click
  }
}

TEST_F(Moving, ADropOnTheHeaderMovesTheItem) {
  grid::TcxCustomGridTableItem* first = view->VisibleItems(0);
  press(headerPoint(0));
  moveTo(headerPoint(0, 10));
  // Right of the middle of the third header: after it.
  moveTo(headerPoint(2, 10));
  ASSERT_NE(drag()->DestZone(), nullptr);
  EXPECT_EQ(drag()->DestZone()->ItemIndex, 3);
  release(headerPoint(2, 10));
  EXPECT_EQ(view->VisibleItems(2), first);
  EXPECT_EQ(first->Index(), 2);
}

TEST_F(Moving, EqualZonesMarkNothingDirty) {
  press(headerPoint(1));
  moveTo(headerPoint(1, 10));
  moveTo(headerPoint(2, -20));
  ASSERT_NE(drag()->DestZone(), nullptr);
  const int dirtied = RowItemMovingObject::dirtied;
  for (int dx = -18; dx < -2; dx += 3) moveTo(headerPoint(2, dx));
  EXPECT_EQ(drag()->DestZone()->ItemIndex, 2);
  EXPECT_EQ(RowItemMovingObject::dirtied, dirtied);
  // Another zone is a change.
  moveTo(headerPoint(2, 20));
  EXPECT_EQ(drag()->DestZone()->ItemIndex, 3);
  EXPECT_GT(RowItemMovingObject::dirtied, dirtied);
  win::headless::PressKey(win::VK_ESCAPE);
  Process();
}

TEST_F(Moving, ARepaintDuringADragLeavesNoMark) {
  g->InvalidateWithChildren();
  Process();
  const gdi::ImageBGRA before = win::headless::Screenshot(view->Site()->Handle());
  press(headerPoint(1));
  moveTo(headerPoint(1, 10));
  moveTo(headerPoint(3, -20));
  ASSERT_TRUE(drag()->Arrows(grid::TcxGridArrowNumber::anFirst)->ImageVisible());
  const int painted = HeaderRowPainter::painted;
  view->Site()->InvalidateWithChildren();
  Process();
  EXPECT_GT(HeaderRowPainter::painted, painted);
  const gdi::ImageBGRA during = win::headless::Screenshot(view->Site()->Handle());
  ASSERT_EQ(during.width, before.width);
  ASSERT_EQ(during.height, before.height);
  EXPECT_TRUE(during.pixels == before.pixels);
  // The overlays are windows of their own, shown over the site.
  EXPECT_TRUE(drag()->DragImage()->ImageVisible());
  win::headless::PressKey(win::VK_ESCAPE);
  Process();
}

TEST_F(Moving, ARestingDragOpensALevelTab) {
  // Three levels with tabs at the top; the drag comes from outside the grid.
  g->Levels()->Items(0)->SetCaption(u"Rows");
  for (const char16_t* caption : {u"Orders", u"Fuel"}) {
    TestGridView* other = g->CreateView<TestGridView>();
    grid::TcxGridLevel* level = g->Levels()->Add();
    level->SetCaption(caption);
    level->SetGridView(other);
  }
  g->RootLevelOptions()->SetDetailTabsPosition(grid::TcxGridDetailTabsPosition::dtpTop);
  g->SizeChanged();
  Process();
  grid::TcxCustomGridDetailsSiteTabsViewInfo* strip = g->ViewInfo()->DetailsSiteViewInfo()->TabsViewInfo();
  auto tabPoint = [&](int AIndex, int ADx) {
    const ui::TRect r = strip->TabsViewInfo()->TabViewInfo(AIndex)->VisibleRect();
    return ui::TPoint{strip->Bounds.left + (r.left + r.right) / 2 + ADx, strip->Bounds.top + (r.top + r.bottom) / 2};
  };
  grid::TcxGridController* controller = g->Controller();
  bool accept = false;
  auto over = [&](ui::TPoint p, ui::TDragState AState = ui::dsDragMove) {
    controller->DragOver(nullptr, p.x, p.y, AState, accept);
  };
  // Rests 800 ms on a tab: its level opens.
  over(tabPoint(1, 0), ui::dsDragEnter);
  Advance(790);
  EXPECT_EQ(g->ActiveLevel(), g->Levels()->Items(0));
  Advance(20);
  EXPECT_EQ(g->ActiveLevel(), g->Levels()->Items(1));
  EXPECT_EQ(controller->DragOpenInfo(), nullptr);
  // Moving within a tab does not restart the wait.
  strip = g->ViewInfo()->DetailsSiteViewInfo()->TabsViewInfo();
  over(tabPoint(2, -3));
  Advance(500);
  over(tabPoint(2, 3));
  Advance(310);
  EXPECT_EQ(g->ActiveLevel(), g->Levels()->Items(2));
  // Another tab restarts it; a new wait time is read only after a stop.
  strip = g->ViewInfo()->DetailsSiteViewInfo()->TabsViewInfo();
  over(tabPoint(0, 0));
  g->SetDragOpeningWaitTime(100);
  Advance(500);
  over(tabPoint(1, 0));
  Advance(500);
  EXPECT_EQ(g->ActiveLevel(), g->Levels()->Items(2));
  Advance(310);
  EXPECT_EQ(g->ActiveLevel(), g->Levels()->Items(1));
  strip = g->ViewInfo()->DetailsSiteViewInfo()->TabsViewInfo();
  over(tabPoint(0, 0));
  Advance(110);
  EXPECT_EQ(g->ActiveLevel(), g->Levels()->Items(0));
  // Leaving the grid cancels.
  strip = g->ViewInfo()->DetailsSiteViewInfo()->TabsViewInfo();
  over(tabPoint(2, 0));
  over(tabPoint(2, 0), ui::dsDragLeave);
  Advance(1000);
  EXPECT_EQ(g->ActiveLevel(), g->Levels()->Items(0));
  EXPECT_EQ(controller->DragOpenInfo(), nullptr);
  // So does the end of the drag, and a drag that is off.
  over(tabPoint(1, 0));
  controller->EndDrag(nullptr, 0, 0);
  Advance(1000);
  EXPECT_EQ(g->ActiveLevel(), g->Levels()->Items(0));
  g->SetDragOpening(false);
  over(tabPoint(1, 0));
  Advance(1000);
  EXPECT_EQ(g->ActiveLevel(), g->Levels()->Items(0));
}

}  // namespace
}  // namespace grid_test
