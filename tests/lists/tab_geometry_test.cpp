// The parts inside one tab: content, caption, buttons, scrolling area and
// the painting position of every side and text direction.
#include "lib/core/dxWinHelpers.h"
#include "tests/lists/tab_fixture.h"

namespace lists::testing {
namespace {

// The content is the tab's 100 less 4 on either side, 92. A caption 12 wide would start at 4 + (92
// - 12) / 2 = 44; when the remainder is odd, the spare pixel falls to the right.
TEST_F(TabControlTest, CaptionIsCentredInTheContent) {
  TcxCustomTabControl* control = MakeControl(400, 100, {100, 100});
  TcxTabViewInfo* tab = control->ViewInfo()->TabViewInfo(0);
  EXPECT_EQ(tab->ContentRect(), (TRect{4, 0, 96, 20}));
  const TRect text = tab->TextRect();
  // The canvas must carry the tab's own font before measuring, or the width could differ from the
  // one the layout used.
  control->ViewInfo()->PrepareTabCanvasFont(tab, control->ViewInfo()->GetCanvas());
  const int width = control->ViewInfo()->GetCanvas()->TextWidth(u"T0");
  // Without this, a caption measured as 0 would pass the next check with an empty rectangle.
  EXPECT_GT(width, 5);
  EXPECT_EQ(text.right - text.left, width);
  EXPECT_EQ(text.left - 4, (92 - width) / 2);
  EXPECT_FALSE(tab->IsTextTooLong());
}

TEST_F(TabControlTest, CaptionThatDoesNotFitIsCutOrDropped) {
  TcxCustomTabControl* control = MakeControl(400, 100, {60, 9});
  control->Tabs()->Tabs(0)->SetCaption(u"A caption far too long");
  control->Tabs()->Tabs(1)->SetCaption(u"Wide");
  TcxCustomTabControlViewInfo* viewInfo = control->ViewInfo();
  TcxTabViewInfo* cut = viewInfo->TabViewInfo(0);
  EXPECT_TRUE(cut->IsTextTooLong());
  // Too long: the narrow offsets (2) and no centring.
  EXPECT_EQ(cut->ContentRect(), (TRect{2, 0, 58, 20}));
  EXPECT_EQ(cut->TextRect().left, 2);
  EXPECT_GT(cut->TextRect().right, cut->TextRect().left);
  EXPECT_LE(cut->TextRect().right, 58);
  // Five pixels leave room for nothing but the ellipsis: no caption at all.
  TcxTabViewInfo* dropped = viewInfo->TabViewInfo(1);
  // The content is 9 - 2 - 2 = 5 wide. The caption still counts as too long although nothing of it
  // is shown.
  EXPECT_TRUE(dropped->IsTextTooLong());
  EXPECT_EQ(dropped->TextRect().right - dropped->TextRect().left, 0);
}

TEST_F(TabControlTest, CompactModeDoesNotCentre) {
  TcxCustomTabControl* control = MakeControl(400, 100, {100, 100});
  control->Properties()->SetCloseButtonMode(TcxPCButtonMode::cbmActiveAndHoverTabs);
  TcxTabViewInfo* inactive = control->ViewInfo()->TabViewInfo(1);
  EXPECT_EQ(inactive->ButtonInfos()->Count(), 0);
  // Tab 1 starts at 100, so 104 is the very start of its content, even though it has no button to
  // make room for.
  EXPECT_EQ(inactive->TextRect().left, 104);
  // The active tab has its close button at the far end, the caption before it.
  TcxTabViewInfo* active = control->ViewInfo()->TabViewInfo(0);
  ASSERT_EQ(active->ButtonInfos()->Count(), 1);
  const TRect button = active->ButtonInfos()->Items(0)->Bounds();
  EXPECT_EQ(button.right, 96 - 0);  // content end less the close offset's right (0)
  EXPECT_EQ(button.right - button.left, 16);
  // The button takes 80 to 96, so the caption has to end by 80.
  EXPECT_LE(active->TextRect().right, button.left);
}

TEST_F(TabControlTest, SideTabsWithLevelTextPutButtonsFirst) {
  TcxCustomTabControl* control = MakeControl(300, 300, {100, 100});
  control->Properties()->SetCloseButtonMode(TcxPCButtonMode::cbmEveryTab);
  control->Properties()->SetTabPosition(TcxTabPosition::tpLeft);
  control->Properties()->SetRotate(true);
  TcxTabViewInfo* tab = control->ViewInfo()->TabViewInfo(0);
  // The rotated cases in the painting position table further down all give raPlus90; the left side
  // turns the other way, and here the button comes before the caption.
  EXPECT_EQ(tab->GetRelativeTextRotationAngle(), TcxRotationAngle::raMinus90);
  EXPECT_TRUE(tab->IsButtonsPlacedFirst());
  ASSERT_EQ(tab->ButtonInfos()->Count(), 1);
  EXPECT_LT(tab->ButtonInfos()->Items(0)->Bounds().left, tab->TextRect().left);
}

TEST_F(TabControlTest, PaintingPositionIndexBySideAndText) {
  struct Case {
    TcxTabPosition position;
    bool rotate;
    bool topToBottom;
    int index;
    TcxRotationAngle relative;
  };
  const Case cases[] = {
      {TcxTabPosition::tpTop, false, false, 1, TcxRotationAngle::ra0},
      {TcxTabPosition::tpBottom, false, false, 10, TcxRotationAngle::ra180},
      {TcxTabPosition::tpLeft, false, false, 4, TcxRotationAngle::ra0},
      {TcxTabPosition::tpLeft, false, true, 5, TcxRotationAngle::ra180},
      {TcxTabPosition::tpRight, false, false, 7, TcxRotationAngle::ra180},
      {TcxTabPosition::tpRight, false, true, 8, TcxRotationAngle::ra0},
      {TcxTabPosition::tpTop, true, false, 2, TcxRotationAngle::raPlus90},
      {TcxTabPosition::tpBottom, true, true, 12, TcxRotationAngle::raPlus90},
      {TcxTabPosition::tpRight, true, false, 9, TcxRotationAngle::raPlus90},
  };
  TcxCustomTabControl* control = MakeControl(300, 300, {100});
  for (const Case& c : cases) {
    // The expected index differs in every row of the table, so it is enough to name the failing
    // case.
    SCOPED_TRACE(c.index);
    TcxCustomTabControlProperties* p = control->Properties();
    // One control serves all rows, so each pass sets all three properties and clears the text
    // option where it is not wanted: the row for 7 follows the row for 5, which turned it on. The
    // update block keeps half-changed combinations from being laid out.
    p->BeginUpdate();
    p->SetTabPosition(c.position);
    p->SetRotate(c.rotate);
    p->SetOptions(c.topToBottom ? p->Options() + TcxPCOption::pcoTopToBottomText
                                : p->Options() - TcxPCOption::pcoTopToBottomText);
    p->EndUpdate();
    TcxTabViewInfo* tab = control->ViewInfo()->TabViewInfo(0);
    EXPECT_EQ(tab->PaintingPositionIndex(), c.index);
    EXPECT_EQ(tab->GetRelativeTextRotationAngle(), c.relative);
  }
}

// A quarter of 100 is 25, hence 10 to 35. A quarter of 10 would be 2, yet 4 is expected, so a
// narrow tab gets more than its quarter. A drag held in this area of the last visible tab scrolls
// the row.
TEST_F(TabControlTest, ScrollingAreaIsTheLeadingQuarter) {
  TcxCustomTabControl* control = MakeControl(400, 100, {10, 100});
  TcxCustomTabControlViewInfo* viewInfo = control->ViewInfo();
  EXPECT_EQ(viewInfo->TabViewInfo(0)->GetScrollingArea(), (TRect{0, 0, 4, 20}));
  EXPECT_EQ(viewInfo->TabViewInfo(1)->GetScrollingArea(), (TRect{10, 0, 35, 20}));
  // The last tab cut by the row: all of it.
  control->SetWidth(60);
  // The second tab needs 10 to 110, so a control 60 wide cuts it.
  EXPECT_FALSE(viewInfo->IsLastTabFullyVisible());
  const int last = viewInfo->LastTabVisibleIndex();
  EXPECT_EQ(viewInfo->TabViewInfo(last)->GetScrollingArea(), viewInfo->TabViewInfo(last)->NormalRect());
}

}  // namespace
}  // namespace lists::testing
