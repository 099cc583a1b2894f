// Header and tab buttons: their order, widths and states; the wheel and
// the optimal size of a strip.
#include "tests/lists/tab_fixture.h"

namespace lists::testing {
namespace {

using NB = TcxPCNavigatorButton;
using BS = TcxPCNavigatorButtonState;

// Builds a list with a single blank picture and no mask. The tests need only its dimensions, and
// the owner passed in is responsible for freeing it.
ui::TCustomImageList* makeImages(rtl::TComponent* AOwner, int AWidth, int AHeight) {
  auto* images = rtl::Create<ui::TCustomImageList>(AOwner);
  images->SetSize(AWidth, AHeight);
  ui::TBitmap picture;
  picture.SetSize(AWidth, AHeight);
  images->Add(&picture, nullptr);
  return images;
}

TEST_F(TabControlTest, HeaderButtonOrderFollowsTheNavigatorCorner) {
  struct Case {
    TcxTabPosition position;
    TcxPCNavigatorPosition navigator;
    bool navigatorFirst;
  };
  // Each tab position is tried with the navigator at both ends, so the order is shown to depend on
  // the navigator's corner.
  const Case cases[] = {
      {TcxTabPosition::tpTop, TcxPCNavigatorPosition::npRightTop, false},
      {TcxTabPosition::tpTop, TcxPCNavigatorPosition::npLeftBottom, true},
      {TcxTabPosition::tpLeft, TcxPCNavigatorPosition::npLeftTop, true},
      {TcxTabPosition::tpLeft, TcxPCNavigatorPosition::npRightBottom, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.navigator));
    TcxCustomTabControl* control = MakeControl(300, 300, {100});
    TcxCustomTabControlProperties* p = control->Properties();
    // Groups the changes so the view info is read only after the custom button, both options and
    // both positions are in place.
    p->BeginUpdate();
    p->CustomButtons()->Buttons()->Add();
    p->SetOptions(p->Options() + TcxPCOption::pcoCloseButton + TcxPCOption::pcoGoDialog);
    p->SetTabPosition(c.position);
    p->SetNavigatorPosition(c.navigator);
    p->EndUpdate();
    TcxCustomTabControlViewInfo* viewInfo = control->ViewInfo();
    ASSERT_EQ(viewInfo->NavigatorButtonInfoCount(), 3);
    // Maps a button to its navigator type, or to -1 when the cast fails, which is how the custom
    // button shows up in the compared lists.
    auto kind = [&](int i) {
      auto* navigator = dynamic_cast<TcxPCNavigatorButtonViewInfo*>(viewInfo->NavigatorButtonInfos(i));
      return navigator ? static_cast<int>(navigator->ButtonType()) : -1;
    };
    // The two orders mirror each other: the dialog button stays in the middle while the close and
    // custom buttons trade ends.
    if (c.navigatorFirst)
      EXPECT_EQ((std::vector<int>{kind(0), kind(1), kind(2)}),
                (std::vector<int>{int(NB::nbClose), int(NB::nbGoDialog), -1}));
    else
      EXPECT_EQ((std::vector<int>{kind(0), kind(1), kind(2)}),
                (std::vector<int>{-1, int(NB::nbGoDialog), int(NB::nbClose)}));
    // Frees the control so that the next case starts with its own.
    control->Free();
  }
}

TEST_F(TabControlTest, ButtonWidthsFollowTheirImages) {
  TcxCustomTabControl* control = MakeControl(400, 200, {100});
  TcxCustomTabControlProperties* p = control->Properties();
  p->SetCloseButtonMode(TcxPCButtonMode::cbmEveryTab);
  p->CustomButtons()->SetMode(TcxPCButtonMode::cbmEveryTab);
  TcxPCButton* button = p->CustomButtons()->Buttons()->Add();
  // One button shown in both places lets the test measure its tab and header widths separately,
  // each from its own image list.
  button->SetPosition(TcxPCButtonPosition::pcbpTabsAndHeader);
  p->SetOptions(p->Options() + TcxPCOption::pcoCloseButton);
  TcxCustomTabControlViewInfo* viewInfo = control->ViewInfo();
  TcxPCButtonViewInfos* tabButtons = viewInfo->TabViewInfo(0)->ButtonInfos();
  // Index 0 is the close button and index 1 the custom one; the width checks below rely on this
  // order.
  ASSERT_EQ(tabButtons->Count(), 2);
  EXPECT_EQ(tabButtons->Items(0)->GetHitTestIndex(), pchtTabCloseButton);
  // Without images: as wide as the close button.
  EXPECT_EQ(tabButtons->Items(0)->GetWidth(), 16);
  EXPECT_EQ(tabButtons->Items(1)->GetWidth(), 16);
  // Tab-button images 20 x 30: the button is the image and its glyph
  // offsets wide, and the taller row widens the close button in proportion.
  p->CustomButtons()->TabImages()->SetBaseImages(makeImages(form(), 20, 30));
  // The image height plus 4 for the glyph offsets: 30 + 4 = 34. The width follows the same sum, 20
  // + 4 = 24.
  EXPECT_EQ(viewInfo->TabButtonHeight(), 34);
  // The button infos are fetched again after the images change, because the earlier pointer
  // belongs to the previous layout.
  tabButtons = viewInfo->TabViewInfo(0)->ButtonInfos();
  EXPECT_EQ(tabButtons->Items(1)->GetWidth(), 24);
  EXPECT_EQ(tabButtons->Items(0)->GetWidth(), 39);  // 16 x 34 / 14, rounded
  // Header images 10 x 24: header buttons grow to 28 and navigator buttons widen alike.
  p->CustomButtons()->HeaderImages()->SetBaseImages(makeImages(form(), 10, 24));
  // Here 24 + 4 = 28 sets the row height, and the close button comes out as wide as it is high.
  // The custom button takes its width from its image alone, 10 + 4 = 14.
  EXPECT_EQ(viewInfo->HeaderButtonHeight(), 28);
  EXPECT_EQ(viewInfo->GetNavigatorButtonInfoByType(NB::nbClose)->GetWidth(), 28);
  EXPECT_EQ(viewInfo->NavigatorButtonInfos(0)->GetWidth(), 14);  // the custom header button
}

TEST_F(TabControlTest, DisabledButtonsReportItAndIgnoreClicks) {
  TcxCustomTabControl* control = MakeControl(400, 200, {100, 100});
  TcxCustomTabControlProperties* p = control->Properties();
  // Every tab carries the button, so it can be looked up on tab 0 whether or not that tab is
  // active.
  p->CustomButtons()->SetMode(TcxPCButtonMode::cbmEveryTab);
  TcxPCButton* button = p->CustomButtons()->Buttons()->Add();
  button->SetPosition(TcxPCButtonPosition::pcbpTabs);
  int clicks = 0;
  button->SetOnClick(rtl::TNotifyEvent::fromClosure(&clicks, [&](TObject*) { ++clicks; }));
  // Items(0) is the custom button here, since close buttons are not yet shown on the tabs. Once
  // they are, index 0 becomes the close button.
  TcxPCCustomButtonViewInfo* onTab = control->ViewInfo()->TabViewInfo(0)->ButtonInfos()->Items(0);
  onTab->Click();
  EXPECT_EQ(clicks, 1);
  button->SetEnabled(false);
  onTab = control->ViewInfo()->TabViewInfo(0)->ButtonInfos()->Items(0);
  EXPECT_EQ(onTab->GetState(), BS::nbsDisabled);
  // The click goes straight to the view info, so this shows that the button itself refuses it; the
  // counter stays at 1.
  onTab->Click();
  EXPECT_EQ(clicks, 1);
  // A button on a tab that cannot be reached is disabled too.
  button->SetEnabled(true);
  // The custom button is enabled again first, leaving the disabled tab as the reason for the close
  // button's state.
  p->SetCloseButtonMode(TcxPCButtonMode::cbmEveryTab);
  control->Tabs()->Tabs(1)->SetEnabled(false);
  TcxPCCustomButtonViewInfo* close = control->ViewInfo()->TabViewInfo(1)->ButtonInfos()->Items(0);
  EXPECT_EQ(close->GetHitTestIndex(), pchtTabCloseButton);
  EXPECT_EQ(close->GetState(), BS::nbsDisabled);
  // The OnCanShow of a button decides per tab.
  button->SetOnCanShow(TcxPCButtonCanShowEvent::fromClosure(&clicks, [](TObject*, TcxPCButton*, int ATab, bool& AShow) {
    AShow = ATab == 0;
  }));
  // Visibility is worked out during layout, so a new layout is requested before counting. Tab 0
  // then has the close and custom buttons, tab 1 just the close button.
  control->RequestLayout();
  EXPECT_EQ(control->ViewInfo()->TabViewInfo(0)->ButtonInfos()->Count(), 2);
  EXPECT_EQ(control->ViewInfo()->TabViewInfo(1)->ButtonInfos()->Count(), 1);
}

TEST_F(TabControlTest, WheelOverTheStripScrollsIt) {
  // Five tabs of 100 need 500 in a control 250 wide, so the strip overflows and has somewhere to
  // scroll.
  TcxCustomTabControl* control = MakeControl(250, 100, {100, 100, 100, 100, 100});
  TcxCustomTabControlController* controller = control->Controller();
  TcxCustomTabControlViewInfo* viewInfo = control->ViewInfo();
  // A wheel turn at y = 50 is below the strip and returns false, leaving it for others to handle;
  // y = 5 is on the strip and returns true.
  EXPECT_FALSE(controller->DoMouseWheelDown(ui::TShiftState{}, TPoint{10, 50}));  // the page
  EXPECT_TRUE(controller->DoMouseWheelDown(ui::TShiftState{}, TPoint{10, 5}));
  EXPECT_EQ(viewInfo->FirstTabVisibleIndex(), 1);
  EXPECT_TRUE(controller->DoMouseWheelUp(ui::TShiftState{}, TPoint{10, 5}));
  EXPECT_EQ(viewInfo->FirstTabVisibleIndex(), 0);
  // Scrolled to the start already: taken, but nothing moves.
  EXPECT_TRUE(controller->DoMouseWheelUp(ui::TShiftState{}, TPoint{10, 5}));
  EXPECT_EQ(viewInfo->FirstTabVisibleIndex(), 0);
  // The optimal size is the sum of the tabs, 5 x 100, regardless of the control's width of 250.
  EXPECT_EQ(viewInfo->GetOptimalSize(), 500);
}

}  // namespace
}  // namespace lists::testing
