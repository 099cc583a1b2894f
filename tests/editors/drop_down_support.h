#pragma once
// What the drop-down editors' tests share: the editor form with the
// popups' hooks running (they close a popup on a click elsewhere), keys
// with Alt, and the screen bounds of editors and popups.
#include "lib/editors/cxDropDownEdit.h"
#include "lib/lookandfeel/cxCustomPopupWindow.h"
#include "platform/win/headless.h"
#include "tests/editors/edit_control_support.h"

namespace editorstest {

class DropDownTest : public EditControlTest {
 protected:
  void SetUp() override {
    EditControlTest::SetUp();
    lookandfeel::cxCustomPopupWindowUnitStart();
  }
  void TearDown() override {
    Process();
    lookandfeel::cxCustomPopupWindowUnitStop();
    EditControlTest::TearDown();
  }
  void AltKey(win::UINT vk) {
    win::headless::KeyDown(win::VK_MENU);
    win::headless::PressKey(vk);
    win::headless::KeyUp(win::VK_MENU);
    Process();
  }
  static editors::TRect PopupBounds(editors::TcxCustomDropDownEdit* AEdit) {
    return AEdit->PopupWindow()->BoundsRect();
  }
  static editors::TRect EditScreenBounds(ui::TControl* AEdit) {
    const ui::TPoint p = AEdit->ClientToScreen(ui::TPoint{0, 0});
    return editors::TRect{p.x, p.y, p.x + AEdit->Width(), p.y + AEdit->Height()};
  }
  // Presses and releases the drop-down button of an editor.
  void ClickDropDownButton(editors::TcxCustomDropDownEdit* AEdit) {
    const editors::TRect b = AEdit->ViewInfo()->Buttons(0)->Bounds;
    const int x = (b.left + b.right) / 2, y = (b.top + b.bottom) / 2;
    MouseDown(AEdit, x, y);
    MouseUp(AEdit, x, y);
  }
};

}  // namespace editorstest
