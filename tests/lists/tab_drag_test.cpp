// Reordering tabs by dragging: where a dragged tab would go for each half
// of each tab (left to right, right to left and at the side), the drag by
// the mouse with its picture, arrows and the move on release, the new-tab
// button's no-drop cursor, and scrolling while held at the row's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/lists/cxPCDragAndDrop.h"
#include "platform/ui/forms.h"
#include "tests/lists/tab_fixture.h"

namespace lists::testing {
namespace {

class TabDragTest : public TabControlTest {
 protected:
  TcxCustomTabControl* MakeDraggable(int width, const std::vector<int>& widths) {
    TcxCustomTabControl* control = MakeControl(width, 60, widths);
    control->Properties()->SetAllowTabDragDrop(true);
    Process();
    return control;
  }
  static TcxTabControlDragAndDropObject* Drag(TcxCustomTabControl* AControl) {
    return dynamic_cast<TcxTabControlDragAndDropObject*>(AControl->DragAndDropObject());
  }
  // A point in the first or second half of a tab, along its row (in
  // coordinates, whatever the reading order).
  static TPoint In(TcxCustomTabControl* AControl, int AVisibleIndex, bool ASecondHalf) {
    const TRect r = AControl->ViewInfo()->TabViewInfo(AVisibleIndex)->NormalRect();
    const TcxTabPosition position = AControl->ViewInfo()->GetTabPosition();
    const bool side = position == TcxTabPosition::tpLeft || position == TcxTabPosition::tpRight;
    if (side) return TPoint{(r.left + r.right) / 2, ASecondHalf ? r.bottom - 3 : r.top + 3};
    return TPoint{ASecondHalf ? r.right - 3 : r.left + 3, (r.top + r.bottom) / 2};
  }
  static std::vector<std::string> Captions(TcxCustomTabControl* AControl) {
    std::vector<std::string> result;
    for (int i = 0; i < AControl->Tabs()->Count(); ++i)
      result.push_back(rtl::StringToUtf8(AControl->Tabs()->Tabs(i)->Caption()));
    return result;
  }
};

TEST_F(TabDragTest, DestinationByTheHalfOfTheTabUnderThePointer) {
  struct Case {
    const char* name;
    TcxTabPosition position;
    bool topToBottomText;
    bool rotate;
    int dragged, over;
    bool secondHalf;
    int expected;
  };
  using TP = TcxTabPosition;
  const Case cases[] = {
      // Left to right.
      {"ltr 0 over 2 right", TP::tpTop, false, false, 0, 2, true, 2},
      {"ltr 0 over 2 left", TP::tpTop, false, false, 0, 2, false, 1},
      {"ltr 0 over 1 left", TP::tpTop, false, false, 0, 1, false, -1},
      {"ltr 0 over 1 right", TP::tpTop, false, false, 0, 1, true, 1},
      {"ltr 0 over itself", TP::tpTop, false, false, 0, 0, true, -1},
      {"ltr 3 over 1 right", TP::tpTop, false, false, 3, 1, true, 2},
      {"ltr 3 over 1 left", TP::tpTop, false, false, 3, 1, false, 1},
      {"ltr 3 over 2 right", TP::tpTop, false, false, 3, 2, true, -1},
      {"ltr 2 over 3 left", TP::tpBottom, false, false, 2, 3, false, -1},
      // Right to left: the halves swap.
      {"rtl 0 over 2 left", TP::tpTop, true, true, 0, 2, false, 2},
      {"rtl 0 over 2 right", TP::tpTop, true, true, 0, 2, true, 1},
      {"rtl 0 over 1 right", TP::tpTop, true, true, 0, 1, true, -1},
      {"rtl 3 over 1 left", TP::tpTop, true, true, 3, 1, false, 2},
      // At the side the text reads from the bottom up unless it runs down.
      {"side up 0 over 2 top", TP::tpLeft, false, false, 0, 2, false, 2},
      {"side up 0 over 2 bottom", TP::tpLeft, false, false, 0, 2, true, 1},
      {"side down 0 over 2 bottom", TP::tpRight, true, false, 0, 2, true, 2},
      {"side down 0 over 2 top", TP::tpRight, true, false, 0, 2, false, 1},
      {"side down 0 over 1 top", TP::tpRight, true, false, 0, 1, false, -1},
  };
  for (const Case& c : cases) {
    TcxCustomTabControl* control = MakeDraggable(400, {60, 60, 60, 60});
    control->SetBounds(0, 0, 400, 400);
    TcxCustomTabControlProperties* p = control->Properties();
    p->SetTabPosition(c.position);
    p->SetRotate(c.rotate);
    if (c.topToBottomText) p->SetOptions(p->Options() + TcxPCOption::pcoTopToBottomText);
    Process();
    ASSERT_EQ(control->ViewInfo()->IsRightToLeftAlignment(), c.position <= TP::tpBottom && c.topToBottomText)
        << c.name;
    TcxTabControlDragAndDropObject* drag = Drag(control);
    ASSERT_NE(drag, nullptr);
    drag->Init(c.dragged, In(control, c.dragged, false));
    EXPECT_EQ(drag->CalculateDestinationTabVisibleIndex(In(control, c.over, c.secondHalf)), c.expected) << c.name;
    EXPECT_EQ(drag->HitTabVisibleIndex(), c.over) << c.name;
    control->Free();
  }
}

TEST_F(TabDragTest, DraggingByTheMouseShowsThePictureAndArrowsAndMovesTheTabOnRelease) {
  TcxCustomTabControl* control = MakeDraggable(400, {60, 60, 60, 60});
  // Room around the strip for the arrows in the picture.
  control->SetBounds(20, 30, 300, 60);
  Process();
  const TPoint start = In(control, 0, false);
  MouseDown(control, start.x, start.y);
  const TPoint over = In(control, 2, true);
  MouseMove(control, over.x - 10, over.y);
  MouseMove(control, over.x, over.y);
  ASSERT_EQ(control->DragAndDropState(), lookandfeel::TcxDragAndDropState::ddsInProcess);
  TcxTabControlDragAndDropObject* drag = Drag(control);
  EXPECT_EQ(drag->DestinationTabVisibleIndex(), 2);
  ASSERT_NE(drag->DragImage(), nullptr);
  EXPECT_TRUE(drag->DragImage()->ImageVisible());
  // The picture keeps the place the tab was held by.
  const TRect tab0 = control->ViewInfo()->TabViewInfo(0)->FullRect();
  const TPoint expected = control->ClientToScreen(TPoint{over.x + tab0.left - start.x, over.y + tab0.top - start.y});
  EXPECT_EQ(drag->DragImage()->Left(), expected.x);
  EXPECT_EQ(drag->DragImage()->Top(), expected.y);
  EXPECT_EQ(drag->DragImage()->Width(), tab0.right - tab0.left);
  ASSERT_NE(drag->DestinationArrowFirst(), nullptr);
  ASSERT_NE(drag->DestinationArrowSecond(), nullptr);
  EXPECT_TRUE(drag->DestinationArrowFirst()->ImageVisible());
  // The first arrow above the strip's row, the second below it.
  EXPECT_LT(drag->DestinationArrowFirst()->Top(), drag->DestinationArrowSecond()->Top());
  EXPECT_EQ(ui::Screen->Cursor(), ui::crDefault);
  // Back over itself: nowhere to go, no arrows.
  MouseMove(control, start.x, start.y);
  EXPECT_EQ(drag->DestinationTabVisibleIndex(), -1);
  EXPECT_EQ(drag->DestinationArrowFirst(), nullptr);
  EXPECT_EQ(ui::Screen->Cursor(), ui::crNoDrop);
  MouseMove(control, over.x, over.y);
  MouseUp(control, over.x, over.y);
  EXPECT_EQ(control->DragAndDropState(), lookandfeel::TcxDragAndDropState::ddsNone);
  EXPECT_EQ(Captions(control), (std::vector<std::string>{"T1", "T2", "T0", "T3"}));
  EXPECT_EQ(ui::Screen->Cursor(), ui::crDefault);
}

// Tabs changed by code while a tab is dragged: the drop moves the dragged
// tab from where it is now, and nothing once it is gone or hidden.
TEST_F(TabDragTest, TabsChangedDuringTheDragMoveOnlyTheDraggedTab) {
  struct Case {
    const char* name;
    void (*change)(TcxCustomTabControl* AControl);
    int dropOver;  // the visible tab the drop is over (its second half), after the change
    std::vector<std::string> captions;
  } const cases[] = {
      {"tab before removed", [](TcxCustomTabControl* c) { c->Tabs()->Delete(0); }, 2, {"T2", "T3", "T1", "T4"}},
      {"tab inserted before", [](TcxCustomTabControl* c) { c->Tabs()->Insert(0, u"N"); }, 4,
       {"N", "T0", "T2", "T3", "T1", "T4"}},
      {"dragged tab removed", [](TcxCustomTabControl* c) { c->Tabs()->Delete(1); }, 2, {"T0", "T2", "T3", "T4"}},
      {"dragged tab hidden", [](TcxCustomTabControl* c) { c->Tabs()->Tabs(1)->SetVisible(false); }, 2,
       {"T0", "T1", "T2", "T3", "T4"}},
      {"all removed", [](TcxCustomTabControl* c) { c->Tabs()->Clear(); }, -1, {}},
  };
  for (const Case& c : cases) {
    TcxCustomTabControl* control = MakeDraggable(400, {60, 60, 60, 60, 60});
    control->SetBounds(20, 30, 360, 60);
    Process();
    const TPoint start = In(control, 1, false);
    MouseDown(control, start.x, start.y);
    const TPoint over = In(control, 3, true);
    MouseMove(control, over.x - 10, over.y);
    MouseMove(control, over.x, over.y);
    ASSERT_EQ(control->DragAndDropState(), lookandfeel::TcxDragAndDropState::ddsInProcess) << c.name;
    c.change(control);
    Process();
    const TPoint drop = c.dropOver >= 0 ? In(control, c.dropOver, true) : TPoint{5, 5};
    MouseMove(control, drop.x - 1, drop.y);
    MouseMove(control, drop.x, drop.y);
    MouseUp(control, drop.x, drop.y);
    EXPECT_EQ(control->DragAndDropState(), lookandfeel::TcxDragAndDropState::ddsNone) << c.name;
    EXPECT_EQ(Captions(control), c.captions) << c.name;
    control->Free();
  }
}

// The press that starts a drag makes the tab active; dropped, it is still
// the active tab at its new place, not the tab that took its old index.
TEST_F(TabDragTest, TheDroppedTabStaysActive) {
  struct Case {
    int dragged, over;
    std::vector<std::string> captions;
  } const cases[] = {
      {1, 3, {"T0", "T2", "T3", "T1"}},
      {3, 0, {"T3", "T0", "T1", "T2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dragged);
    TcxCustomTabControl* control = MakeDraggable(400, {60, 60, 60, 60});
    control->SetBounds(20, 30, 300, 60);
    Process();
    const TPoint start = In(control, c.dragged, false);
    MouseDown(control, start.x, start.y);
    const TPoint over = In(control, c.over, c.over > c.dragged);
    MouseMove(control, over.x - 1, over.y);
    MouseMove(control, over.x, over.y);
    MouseUp(control, over.x, over.y);
    Process();
    ASSERT_EQ(Captions(control), c.captions);
    const int active = control->Properties()->TabIndex();
    ASSERT_GE(active, 0);
    EXPECT_EQ(rtl::StringToUtf8(control->Tabs()->Tabs(active)->Caption()), "T" + std::to_string(c.dragged));
    const int main = control->ViewInfo()->MainTabVisibleIndex();
    ASSERT_GE(main, 0);
    EXPECT_EQ(control->ViewInfo()->TabViewInfo(main)->Tab(), control->Tabs()->Tabs(active));
    control->Free();
  }
}

TEST_F(TabDragTest, WithoutAllowTabDragDropOrOnTheNewTabButtonNothingMoves) {
  TcxCustomTabControl* control = MakeDraggable(400, {60, 60, 60});
  control->Properties()->SetNewButtonMode(TcxPCNewButtonMode::nbmTab);
  Process();
  const int newButton = control->ViewInfo()->TabsViewInfoCount() - 1;
  ASSERT_NE(dynamic_cast<TcxPCNewButtonViewInfo*>(control->ViewInfo()->TabViewInfo(newButton)), nullptr);
  // A press on the new-tab button starts nothing.
  const TPoint onNew = In(control, newButton, false);
  EXPECT_FALSE(control->Controller()->StartDragAndDrop(onNew));
  const TPoint start = In(control, 0, false);
  MouseDown(control, start.x, start.y);
  MouseMove(control, onNew.x + 5, onNew.y);
  MouseMove(control, onNew.x, onNew.y);
  ASSERT_EQ(control->DragAndDropState(), lookandfeel::TcxDragAndDropState::ddsInProcess);
  EXPECT_EQ(Drag(control)->DestinationTabVisibleIndex(), -1);
  EXPECT_EQ(ui::Screen->Cursor(), ui::crNoDrop);
  MouseUp(control, onNew.x, onNew.y);
  EXPECT_EQ(Captions(control), (std::vector<std::string>{"T0", "T1", "T2"}));

  control->Properties()->SetAllowTabDragDrop(false);
  const TPoint over = In(control, 2, true);
  MouseDown(control, start.x, start.y);
  MouseMove(control, over.x, over.y);
  EXPECT_EQ(control->DragAndDropState(), lookandfeel::TcxDragAndDropState::ddsNone);
  MouseUp(control, over.x, over.y);
  EXPECT_EQ(Captions(control), (std::vector<std::string>{"T0", "T1", "T2"}));
}

TEST_F(TabDragTest, HoldingAtTheLastVisibleTabScrollsAfter300ThenEvery150Ms) {
  TcxCustomTabControl* control = MakeDraggable(200, std::vector<int>(10, 60));
  control->Properties()->SetTabsScroll(true);
  Process();
  TcxCustomTabControlViewInfo* viewInfo = control->ViewInfo();
  ASSERT_EQ(viewInfo->FirstTabVisibleIndex(), 0);
  const int last = viewInfo->LastTabVisibleIndex();
  const TRect area = viewInfo->TabViewInfo(last)->GetScrollingArea();
  ASSERT_FALSE(core::cxRectIsEmpty(area));
  const TPoint hold{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
  const TPoint start = In(control, 0, false);
  MouseDown(control, start.x, start.y);
  MouseMove(control, hold.x - 1, hold.y);
  MouseMove(control, hold.x, hold.y);
  ASSERT_NE(Drag(control)->ScrollingTimer(), nullptr);
  EXPECT_EQ(Drag(control)->ScrollingDirection(), 1);
  std::vector<int> firsts;
  for (int ms : {299, 1, 149, 1, 150}) {
    Advance(ms);
    firsts.push_back(viewInfo->FirstTabVisibleIndex());
  }
  EXPECT_EQ(firsts, (std::vector<int>{0, 1, 1, 2, 3}));
  // Away from the end the timer goes.
  const TPoint middle = In(control, viewInfo->FirstTabVisibleIndex(), true);
  MouseMove(control, middle.x, middle.y);
  EXPECT_EQ(Drag(control)->ScrollingTimer(), nullptr);
  MouseUp(control, middle.x, middle.y);
}

}  // namespace
}  // namespace lists::testing
