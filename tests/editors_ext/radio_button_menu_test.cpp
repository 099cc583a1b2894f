// The stand-alone radio button's popup menu: shown for a context request
// inside the control (at the pointer, or at the control's corner from the
// keyboard), its shortcuts taken before the button's keys, and forgotten
// when the menu goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/editors_ext/cxRadioButton.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/menus.h"
#include "tests/lookandfeel/control_fixture.h"

namespace editors_ext::testing {
namespace {

class RadioButtonMenuTest : public lookandfeel::testing::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    menu_ = rtl::Create<ui::TPopupMenu>(nullptr);
    for (const char16_t* caption : {u"Copy", u"Details"}) {
      auto* item = rtl::Create<ui::TMenuItem>(nullptr);
      item->SetCaption(caption);
      item->SetOnClick(rtl::TNotifyEvent::fromClosure(
          item, [this, item](rtl::TObject*) { clicked.push_back(rtl::StringToUtf8(item->Caption())); }));
      menu_->Items()->Add(item);
    }
    menu_->Items()->Items(1)->SetShortCut(ui::ShortCut('K', {ui::ssCtrl}));
  }
  void TearDown() override {
    if (menu_) menu_->Free();
    ControlTest::TearDown();
  }
  win::LRESULT ContextRequest(ui::TWinControl* c, int x, int y) {
    return win::SendMessageW(c->Handle(), win::WM_CONTEXTMENU, win::WPARAM(c->Handle()), win::MAKELPARAM(x, y));
  }
  ui::TPopupMenu* menu_ = nullptr;
  std::vector<std::string> clicked;
};

TEST_F(RadioButtonMenuTest, ContextRequestsInsideShowTheMenuAtThePointOrTheCorner) {
  auto* radio = Place<TcxRadioButton>(10, 10, 120, 20);
  radio->SetPopupMenu(menu_);
  const win::POINT inside = ScreenPoint(radio, 30, 10);
  win::headless::PressKey(win::VK_DOWN);
  win::headless::PressKey(win::VK_DOWN);
  win::headless::PressKey(win::VK_RETURN);
  EXPECT_EQ(ContextRequest(radio, inside.x, inside.y), 1);
  EXPECT_EQ(menu_->PopupPoint(), (ui::TPoint{inside.x, inside.y}));
  EXPECT_EQ(menu_->PopupComponent(), radio);
  EXPECT_EQ(clicked, std::vector<std::string>{"Details"});

  // From the keyboard: at the control's top-left corner.
  win::headless::PressKey(win::VK_ESCAPE);
  EXPECT_EQ(ContextRequest(radio, -1, -1), 1);
  const win::POINT corner = ScreenPoint(radio, 0, 0);
  EXPECT_EQ(menu_->PopupPoint(), (ui::TPoint{corner.x, corner.y}));

  // A request for a point outside the control is not its menu's.
  win::headless::PressKey(win::VK_ESCAPE);
  const win::POINT outside = ScreenPoint(radio, 300, 10);
  EXPECT_EQ(ContextRequest(radio, outside.x, outside.y), 0);
  EXPECT_EQ(menu_->PopupPoint(), (ui::TPoint{corner.x, corner.y}));
}

TEST_F(RadioButtonMenuTest, MenuShortcutsComeBeforeTheButtonsKeys) {
  auto* radio = Place<TcxRadioButton>(10, 10, 120, 20);
  radio->SetPopupMenu(menu_);
  radio->SetFocus();
  Process();
  win::headless::KeyDown(win::VK_CONTROL);
  win::headless::PressKey('K');
  win::headless::KeyUp(win::VK_CONTROL);
  Process();
  EXPECT_EQ(clicked, std::vector<std::string>{"Details"});
  // Without the menu the key does nothing of the kind.
  radio->SetPopupMenu(nullptr);
  win::headless::KeyDown(win::VK_CONTROL);
  win::headless::PressKey('K');
  win::headless::KeyUp(win::VK_CONTROL);
  Process();
  EXPECT_EQ(clicked.size(), 1u);
}

TEST_F(RadioButtonMenuTest, OnlyPopupMenusAreTakenAndAFreedMenuIsForgotten) {
  auto* radio = Place<TcxRadioButton>(10, 10, 120, 20);
  lookandfeel::testing::Owned<rtl::TComponent> notAMenu(rtl::Create<rtl::TComponent>(nullptr));
  radio->SetPopupMenu(notAMenu.get());
  EXPECT_EQ(radio->PopupMenu(), nullptr);
  radio->SetPopupMenu(menu_);
  EXPECT_EQ(radio->PopupMenu(), menu_);
  menu_->Free();
  menu_ = nullptr;
  EXPECT_EQ(radio->PopupMenu(), nullptr);
  const win::POINT inside = ScreenPoint(radio, 30, 10);
  EXPECT_EQ(ContextRequest(radio, inside.x, inside.y), 0);
}

}  // namespace
}  // namespace editors_ext::testing
