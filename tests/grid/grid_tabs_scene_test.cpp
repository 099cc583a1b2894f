// The scene the X11 program drives, here through headless input: an item
// dragged from the customization form into the view, one unchecked in the
// items popup, a level tab clicked. Its goldens are the X11 program's too.
#include <gtest/gtest.h>

#include "tests/grid/support/grid_tabs_scene.h"
#include "tests/grid/support/grid_test_view.h"
#include "tests/support/golden.h"

namespace grid_test {
namespace {

class TabsSceneTest : public GridTest {
 protected:
  testing_support::GoldenOptions options() {
    testing_support::GoldenOptions o;
    o.channelTolerance = 48;
    o.maxDifferingPixels = 60;
    return o;
  }
  void drag(const ui::TPoint& AFrom, const ui::TPoint& ATo) {
    win::headless::MouseMove(AFrom.x, AFrom.y);
    win::headless::MouseDown(win::MouseButton::Left, AFrom.x, AFrom.y);
    Process();
    for (int step = 1; step <= 4; ++step) {
      win::headless::MouseMove(AFrom.x + (ATo.x - AFrom.x) * step / 4, AFrom.y + (ATo.y - AFrom.y) * step / 4);
      Process();
    }
    win::headless::MouseUp(win::MouseButton::Left, ATo.x, ATo.y);
    Process();
    Advance(1000);
  }
};

TEST_F(TabsSceneTest, FormDragPopupUncheckAndTabClick) {
  TabsScene scene = BuildTabsScene(form());
  scene.grid->HandleNeeded();
  Process();
  ASSERT_EQ(scene.grid->ActiveView(), scene.rows);
  // Col B goes from the form to the front of the header.
  scene.rows->Controller()->SetCustomization(true);
  Process();
  auto* customization = static_cast<RowCustomizationForm*>(scene.rows->Controller()->CustomizationForm());
  ASSERT_EQ(customization->ItemsListBox()->Count(), 1);
  drag(SceneListRowPoint(customization->ItemsListBox(), 0), SceneHeaderPoint(scene.rows, 0, -25));
  EXPECT_TRUE(scene.rows->Items(0)->Visible());
  EXPECT_EQ(scene.rows->Items(0)->Caption(), u"Col B");
  scene.rows->Controller()->SetCustomization(false);
  scene.grid->InvalidateWithChildren();
  Process();
  EXPECT_GOLDEN(win::headless::Screenshot(scene.grid->Handle()), "grid", "scene_after_form_drag", options());
  // Col C unchecked in the popup: hidden at once, the popup stays.
  SceneHeaderOwner owner(scene.rows);
  grid::TcxCustomGridItemsCustomizationPopup* popup = scene.rows->Rows()->ItemsCustomizationPopup();
  popup->SetOwner(&owner);
  popup->Popup();
  Process();
  const ui::TPoint check = SceneCheckPoint(popup->CheckListBox(), 2);
  win::headless::Click(check.x, check.y);
  Process();
  Advance(1000);
  EXPECT_FALSE(scene.rows->Items(2)->Visible());
  EXPECT_TRUE(popup->IsVisible());
  popup->Invalidate();
  Process();
  EXPECT_GOLDEN(win::headless::Screenshot(popup->Handle()), "grid", "scene_popup_unchecked", options());
  popup->CloseUp();
  popup->SetOwner(nullptr);
  Process();
  // The Fuel tab.
  const ui::TPoint tab = scene.grid->ClientToScreen(SceneTabCentre(scene.grid, 1));
  win::headless::Click(tab.x, tab.y);
  Process();
  EXPECT_EQ(scene.grid->ActiveView(), scene.fuel);
  scene.grid->InvalidateWithChildren();
  Process();
  EXPECT_GOLDEN(win::headless::Screenshot(scene.grid->Handle()), "grid", "scene_fuel_tab", options());
}

}  // namespace
}  // namespace grid_test
