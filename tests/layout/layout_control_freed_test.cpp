// The layout control freed from inside its own message: its context menu is
// up when a timer or the chosen entry frees it; the menu closes and the
// program goes on with the form that held it.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include "lib/layout/dxLayoutControl.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "tests/layout/layout_fixture.h"

namespace layout_test {
namespace {

std::function<void()> gFreedOnTick;

void freedTimer(win::HWND, win::UINT, win::UINT_PTR AId, win::DWORD) {
  win::KillTimer(nullptr, AId);
  std::function<void()> run = std::move(gFreedOnTick);
  gFreedOnTick = nullptr;
  if (run) run();
}

class LayoutControlFreedTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    control = rtl::Create<TdxLayoutControl>(form.get());
    control->SetParent(form.get());
    control->SetBounds(10, 10, 380, 240);
    auto* item =
        static_cast<TdxLayoutItem*>(control->Container()->CreateItem(TdxLayoutItem::classInfo(), control->Items()));
    item->SetCaption(u"Placa");
    item->SetControl(rtl::Create<ui::TEdit>(form.get()));
    menu = rtl::Create<ui::TPopupMenu>(form.get());
    entry = rtl::Create<ui::TMenuItem>(menu);
    entry->SetCaption(u"Remover");
    menu->Items()->Add(entry);
    control->SetPopupMenu(menu);
    win::headless::ProcessMessages();
    at = control->ClientToScreen(TPoint{200, 200});
    panel->SetOnMouseDown(ui::TMouseEvent::fromClosure(
        panel, [this](rtl::TObject*, ui::TMouseButton, ui::TShiftState, int, int) { ++panelClicks; }));
  }
  void TearDown() override {
    gFreedOnTick = nullptr;
    LayoutTest::TearDown();
  }
  // A right click on the layout's empty lower part, then the keys the menu
  // takes once up.
  void rightClick(std::initializer_list<win::UINT> AKeys = {}) {
    win::headless::Click(at.x, at.y, win::MouseButton::Right);
    for (win::UINT key : AKeys) win::headless::PressKey(key);
    win::headless::ProcessMessages();
  }

  TdxLayoutControl* control = nullptr;
  ui::TPopupMenu* menu = nullptr;
  ui::TMenuItem* entry = nullptr;
  TPoint at;
  int panelClicks = 0;
};

// The menu has gone, and the panel the layout covered takes the next click.
void expectGone(ui::TPanel* APanel, const TPoint& AAt, const int& AClicks) {
  EXPECT_EQ(win::FindWindowW(u"uiPopupMenuWindow", nullptr), nullptr);
  ASSERT_EQ(APanel->Parent()->ControlCount(), 1);
  EXPECT_EQ(APanel->Parent()->Controls(0), APanel);
  win::headless::Click(AAt.x, AAt.y);
  win::headless::ProcessMessages();
  EXPECT_EQ(AClicks, 1);
}

TEST_F(LayoutControlFreedTest, FreedByATimerWhileItsMenuIsUp) {
  gFreedOnTick = [this] {
    ASSERT_NE(menu->WindowHandle(), nullptr) << "the menu is up";
    control->Free();
    control = nullptr;
    win::headless::PressKey(win::VK_ESCAPE);
  };
  win::SetTimer(nullptr, 0, 5, &freedTimer);
  rightClick();
  EXPECT_EQ(control, nullptr);
  expectGone(panel, at, panelClicks);
}

TEST_F(LayoutControlFreedTest, FreedByTheEntryChosenFromItsMenu) {
  entry->SetOnClick(rtl::TNotifyEvent::fromClosure(entry, [this](rtl::TObject*) {
    control->Free();
    control = nullptr;
  }));
  rightClick({win::VK_DOWN, win::VK_RETURN});
  EXPECT_EQ(control, nullptr) << "the entry was chosen";
  expectGone(panel, at, panelClicks);
}

}  // namespace
}  // namespace layout_test
