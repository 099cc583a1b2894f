// Placement of tabs against the fixed-size painter: one row with and
// without scrolling, several rows with balancing, every side and rotation,
// and random strips.
#include <random>

#include "tests/lists/tab_fixture.h"

namespace lists::testing {
namespace {

using NB = TcxPCNavigatorButton;

TEST_F(TabControlTest, SingleRowFitsOrScrolls) {
  struct Case {
    int width;
    bool arrows;
    bool lastFullyVisible;
  };
  for (const Case& c : {Case{500, false, true}, Case{499, true, false}}) {
    SCOPED_TRACE(c.width);
    TcxCustomTabControl* control = MakeControl(c.width, 100, {100, 100, 100, 100, 100});
    TcxCustomTabControlViewInfo* viewInfo = control->ViewInfo();
    EXPECT_EQ(viewInfo->HasNavigatorButton(NB::nbTopLeft), c.arrows);
    EXPECT_EQ(viewInfo->HasNavigatorButton(NB::nbBottomRight), c.arrows);
    EXPECT_EQ(viewInfo->IsLastTabFullyVisible(), c.lastFullyVisible);
    EXPECT_EQ(Along(control), (std::vector<int>{0, 100, 200, 300, 400}));
    if (c.arrows) {
      // Scrolled to the start: backward disabled, forward enabled.
      EXPECT_EQ(viewInfo->GetNavigatorButtonInfoByType(NB::nbTopLeft)->GetState(),
                TcxPCNavigatorButtonState::nbsDisabled);
      EXPECT_EQ(viewInfo->GetNavigatorButtonInfoByType(NB::nbBottomRight)->GetState(),
                TcxPCNavigatorButtonState::nbsNormal);
    }
    control->Free();
  }
}

TEST_F(TabControlTest, ScrollBackAfterWideningKeepsTheLastTabVisible) {
  TcxCustomTabControl* control = MakeControl(250, 100, {100, 100, 100, 100, 100});
  TcxCustomTabControlViewInfo* viewInfo = control->ViewInfo();
  // Room 250 - 32 for the arrows: two tabs at a time.
  while (viewInfo->ArrowButtonClick(NB::nbBottomRight)) control->RequestLayout();
  EXPECT_EQ(viewInfo->FirstTabVisibleIndex(), 3);
  EXPECT_TRUE(viewInfo->IsLastTabFullyVisible());
  EXPECT_EQ(viewInfo->GetNavigatorButtonInfoByType(NB::nbBottomRight)->GetState(),
            TcxPCNavigatorButtonState::nbsDisabled);
  EXPECT_EQ(viewInfo->GetNavigatorButtonInfoByType(NB::nbTopLeft)->GetState(), TcxPCNavigatorButtonState::nbsNormal);
  // Room 350 - 32 = 318: three tabs end at 318 from index 2 on; index 1 would cut the last.
  control->SetWidth(350);
  EXPECT_EQ(viewInfo->FirstTabVisibleIndex(), 2);
  EXPECT_TRUE(viewInfo->IsLastTabFullyVisible());
  control->SetWidth(600);
  EXPECT_EQ(viewInfo->FirstTabVisibleIndex(), 0);
  EXPECT_FALSE(viewInfo->HasNavigatorButton(NB::nbTopLeft));
}

TEST_F(TabControlTest, ActivatingAHiddenTabScrollsItIntoView) {
  TcxCustomTabControl* control = MakeControl(250, 100, {100, 100, 100, 100, 100});
  TcxCustomTabControlViewInfo* viewInfo = control->ViewInfo();
  // Room 218: from the last tab back, tabs 3 and 4 fit, tab 2 does not.
  control->SetTabIndex(4);
  EXPECT_EQ(viewInfo->FirstTabVisibleIndex(), 3);
  EXPECT_TRUE(viewInfo->IsLastTabFullyVisible());
  control->SetTabIndex(0);
  EXPECT_EQ(viewInfo->FirstTabVisibleIndex(), 0);
  // A tab wider than the row becomes the first one.
  fixedSizes().widths = {100, 100, 100, 400, 100};
  control->RequestLayout();
  control->SetTabIndex(3);
  EXPECT_EQ(viewInfo->FirstTabVisibleIndex(), 3);
}

TEST_F(TabControlTest, RowWithoutScrollingShrinksTabs) {
  struct Case {
    int width;
    std::vector<int> tabs;
    std::vector<int> widths;
  };
  const Case cases[] = {
      {400, {100, 100, 100, 100, 100}, {80, 80, 80, 80, 80}},
      {403, {100, 100, 100}, {100, 100, 100}},  // wide enough: nothing changes
      {250, {100, 100, 100}, {84, 84, 82}},     // the last takes what the division leaves
      // A row far too narrow never gets a negative width: the row is cut.
      {1, {100, 100, 100, 100, 100, 100, 100, 100, 100, 100}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    TcxCustomTabControl* control = MakeControl(c.width, 100, c.tabs);
    control->Properties()->SetTabsScroll(false);
    EXPECT_EQ(Widths(control), c.widths);
    for (int w : Widths(control)) EXPECT_GE(w, 0);
    control->Free();
  }
}

TEST_F(TabControlTest, RowWithoutScrollingAndTabDistanceStaysNonNegative) {
  // With gaps between tabs the widths alone cannot make room; tabs of no
  // width leave nothing to divide by.
  fixedSizes().distance = TcxPCDistance{5, 0};
  for (const std::vector<int>& tabs : {std::vector<int>{10, 10, 10, 10, 10, 10}, std::vector<int>{0, 0, 0, 0, 0, 0}}) {
    TcxCustomTabControl* control = MakeControl(20, 100, tabs);
    control->Properties()->SetTabsScroll(false);
    EXPECT_EQ(Widths(control), (std::vector<int>{0, 0, 0, 0, 0, 0}));
    control->Free();
  }
}

TEST_F(TabControlTest, MultiLineBalancesRows) {
  TcxCustomTabControl* control = MakeControl(300, 200, {100, 100, 100, 50, 50});
  control->Properties()->SetRaggedRight(true);
  control->Properties()->SetMultiLine(true);
  TcxCustomTabControlViewInfo* viewInfo = control->ViewInfo();
  EXPECT_EQ(viewInfo->RowCount(), 2);
  EXPECT_EQ(Rows(control), (std::vector<int>{0, 0, 1, 1, 1}));
  // Ragged rows keep their widths; justified rows stretch to the full room.
  EXPECT_EQ(Widths(control), (std::vector<int>{100, 100, 100, 50, 50}));
  control->Properties()->SetRaggedRight(false);
  EXPECT_EQ(Widths(control), (std::vector<int>{150, 150, 150, 75, 75}));
}

TEST_F(TabControlTest, WideTabGetsARowOfItsOwnAndIsCut) {
  TcxCustomTabControl* control = MakeControl(200, 200, {50, 250, 50});
  control->Properties()->SetRaggedRight(true);
  control->Properties()->SetMultiLine(true);
  EXPECT_EQ(Rows(control), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Widths(control)[1], 200);
  // A painter whose smallest width for the tab is the row keeps it.
  fixedSizes().minTabWidth = 300;
  control->RequestLayout();
  EXPECT_EQ(Widths(control)[1], 250);
}

TEST_F(TabControlTest, BalancingEndsWithRowsBeyondTheDeviationRange) {
  // The second row has 20000 pixels of free room: 2 to that power is
  // beyond every floating type.
  TcxCustomTabControl* control = MakeControl(40000, 200, {30000, 5000, 20000, 100, 100});
  control->Properties()->SetRaggedRight(true);
  control->Properties()->SetMultiLine(true);
  TcxCustomTabControlViewInfo* viewInfo = control->ViewInfo();
  EXPECT_EQ(viewInfo->RowCount(), 2);
  EXPECT_EQ(Rows(control), (std::vector<int>{0, 1, 1, 1, 1}));
}

TEST_F(TabControlTest, EverySideAndRotation) {
  struct Case {
    TcxTabPosition position;
    bool rotate;
    TRect firstTab;  // normal rectangle of the first tab in a 400 x 300 control
  };
  // Widths 60, 40; height 20. Rotated tabs are as long as the tab height and
  // as deep as the widest tab.
  const Case cases[] = {
      {TcxTabPosition::tpTop, false, TRect{0, 0, 60, 20}},
      {TcxTabPosition::tpBottom, false, TRect{0, 280, 60, 300}},
      {TcxTabPosition::tpLeft, false, TRect{0, 240, 20, 300}},  // bottom to top
      {TcxTabPosition::tpRight, false, TRect{380, 240, 400, 300}},
      {TcxTabPosition::tpTop, true, TRect{0, 0, 20, 60}},
      {TcxTabPosition::tpBottom, true, TRect{0, 240, 20, 300}},
      {TcxTabPosition::tpLeft, true, TRect{0, 0, 60, 20}},
      {TcxTabPosition::tpRight, true, TRect{340, 0, 400, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.position) * 2 + c.rotate);
    TcxCustomTabControl* control = MakeControl(400, 300, {60, 40});
    control->Properties()->SetTabPosition(c.position);
    control->Properties()->SetRotate(c.rotate);
    TcxTabViewInfo* first = control->ViewInfo()->TabViewInfo(0);
    EXPECT_EQ(first->NormalRect(), c.firstTab);
    TRect client = control->GetPageClientRect();
    EXPECT_FALSE(core::cxRectIntersect(client, first->FullRect()));
    control->Free();
  }
}

TEST_F(TabControlTest, LeftTabsRunBottomToTopAndTheUpArrowScrollsForward) {
  TcxCustomTabControl* control = MakeControl(200, 250, {100, 100, 100, 100, 100});
  control->Properties()->SetTabPosition(TcxTabPosition::tpLeft);
  TcxCustomTabControlViewInfo* viewInfo = control->ViewInfo();
  EXPECT_TRUE(viewInfo->IsBottomToTopAlignment());
  // Room 250 - 32 for the arrows at the bottom end: the first tab sits at the bottom of it.
  EXPECT_EQ(viewInfo->TabViewInfo(0)->NormalRect().bottom, 218);
  EXPECT_TRUE(viewInfo->ArrowButtonClick(NB::nbTopLeft));
  EXPECT_EQ(viewInfo->FirstTabVisibleIndex(), 1);
  // With top-to-bottom text the first tab is at the top and the text turns the other way.
  control->Properties()->SetOptions(control->Properties()->Options() + TcxPCOption::pcoTopToBottomText);
  EXPECT_EQ(viewInfo->TabViewInfo(viewInfo->FirstTabVisibleIndex())->NormalRect().top, 0);
  EXPECT_EQ(viewInfo->GetTextRotationAngle(), TcxRotationAngle::raMinus90);
}

TEST_F(TabControlTest, ScrollOppositeMovesRowsPastTheActiveTab) {
  TcxCustomTabControl* control = MakeControl(200, 300, {100, 100, 100, 100, 100, 100});
  control->Properties()->SetMultiLine(true);
  control->Properties()->SetScrollOpposite(true);
  control->SetTabIndex(2);  // row 1 of 3
  TcxCustomTabControlViewInfo* viewInfo = control->ViewInfo();
  EXPECT_EQ(viewInfo->RowCount(), 3);
  EXPECT_EQ(viewInfo->TopOrLeftPartRowCount(), 2);
  EXPECT_EQ(viewInfo->TabViewInfo(4)->NormalRect().bottom, 300);  // row 2 on the opposite side
  EXPECT_EQ(viewInfo->TabViewInfo(2)->NormalRect().top, 20);
}

TEST_F(TabControlTest, RandomStripsEndInsideTheControlWithRowsPartitioningTabs) {
  std::mt19937 random(12345);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  TcxCustomTabControl* control = Place<TcxCustomTabControl>(0, 0, 300, 200);
  for (int round = 0; round < 150; ++round) {
    const int count = pick(0, 200);
    fixedSizes().widths.clear();
    for (int i = 0; i < count; ++i) fixedSizes().widths.push_back(pick(0, 500));
    fixedSizes().distance = TcxPCDistance{pick(0, 3), pick(0, 3)};
    TcxCustomTabControlProperties* p = control->Properties();
    p->BeginUpdate();
    p->Tabs()->Clear();
    for (int i = 0; i < count; ++i) p->Tabs()->Add(u"T");
    p->SetTabPosition(static_cast<TcxTabPosition>(pick(0, 3)));
    p->SetRotate(pick(0, 1));
    p->SetMultiLine(pick(0, 1));
    p->SetTabsScroll(pick(0, 1));
    p->SetRaggedRight(pick(0, 1));
    p->SetTabIndex(count ? pick(0, count - 1) : -1);
    p->EndUpdate();
    control->SetBounds(0, 0, pick(1, 600), pick(1, 600));
    control->RequestLayout();
    SCOPED_TRACE(round);
    TcxCustomTabControlViewInfo* viewInfo = control->ViewInfo();
    const TRect bounds = viewInfo->GetControlBounds();
    int first, last;
    viewInfo->InitializeVisibleTabRange(first, last);
    for (int i = first; i <= last && !viewInfo->IsTooSmallControlSize(); ++i) {
      const TRect r = viewInfo->TabViewInfo(i)->VisibleRect();
      if (core::cxRectIsEmpty(r)) continue;
      EXPECT_TRUE(core::cxRectContain(bounds, r)) << i;
    }
    if (viewInfo->IsTooSmallControlSize() || viewInfo->TabsViewInfoCount() == 0) continue;
    // Every tab of the range stands in exactly one row, rows in order.
    TcxPCLineIndexBoundsArray lines;
    viewInfo->InitializeLineBoundsA(lines, first, last);
    int next = first;
    for (const TcxPCIndexInterval& line : lines) {
      ASSERT_EQ(line.Left, next);
      ASSERT_GE(line.Right, line.Left);
      next = line.Right + 1;
    }
    EXPECT_EQ(next, last + 1);
    EXPECT_EQ(static_cast<int>(lines.size()), p->MultiLine() ? viewInfo->RowCount() : 1);
  }
}

}  // namespace
}  // namespace lists::testing

namespace lists::testing {
namespace {

TEST_F(TabControlTest, ActiveRowMovesNextToThePage) {
  TcxCustomTabControl* control = MakeControl(200, 300, {100, 100, 100, 100, 100, 100});
  control->Properties()->SetMultiLine(true);
  TcxCustomTabControlViewInfo* viewInfo = control->ViewInfo();
  ASSERT_EQ(viewInfo->RowCount(), 3);
  // Tab 0 is active: its row is drawn last, against the page.
  EXPECT_EQ(viewInfo->TabViewInfo(0)->VisibleRow(), 2);
  EXPECT_EQ(viewInfo->TabViewInfo(0)->NormalRect().top, 40);
  EXPECT_EQ(viewInfo->TabViewInfo(2)->NormalRect().top, 0);
  EXPECT_EQ(viewInfo->TabViewInfo(4)->NormalRect().top, 20);
  control->SetTabIndex(4);
  EXPECT_EQ(viewInfo->TabViewInfo(4)->NormalRect().top, 40);
  EXPECT_EQ(viewInfo->TabViewInfo(0)->NormalRect().top, 0);
  // At the bottom the order turns over: the active row is the top one.
  control->SetTabPosition(TcxTabPosition::tpBottom);
  EXPECT_EQ(viewInfo->TabViewInfo(4)->NormalRect().top, 300 - 60);
  EXPECT_EQ(control->GetPageClientRect(), (TRect{0, 0, 200, 240}));
}

}  // namespace
}  // namespace lists::testing
