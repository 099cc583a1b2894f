#pragma once
// What the value editor tests stand on: a form on the headless screen (see
// tests/lookandfeel/control_fixture.h) with the editors' units and this
// area's units started for each test and stopped after it.
#include <gtest/gtest.h>

#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/editors_ext/cxEditorsExtUnits.h"
#include "platform/gdi/gdi.h"
#include "tests/lookandfeel/control_fixture.h"
#include "tests/editors_ext/ext_units.h"

namespace editors_ext::testing {

using lookandfeel::testing::Owned;

inline void StartExtEditorUnits() {
  editors::cxEditConstsUnitStart();
  editors::cxEditUtilsUnitStart();
  editors::cxEditUnitStart();
  StartValueEditorUnits();
}

inline void StopExtEditorUnits() {
  StopValueEditorUnits();
  editors::cxEditUnitStop();
  editors::cxEditUtilsUnitStop();
  editors::cxEditConstsUnitStop();
}

class ExtControlTest : public lookandfeel::testing::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    StartExtEditorUnits();
  }
  void TearDown() override {
    Process();
    ControlTest::TearDown();
    StopExtEditorUnits();
    gdi::ResetSysColors();
  }
  void Focus(ui::TWinControl* c) {
    c->SetFocus();
    Process();
  }
  void Key(win::UINT vk, const rtl::String& text = {}) {
    win::headless::PressKey(vk, text);
    Process();
  }
  void Click(ui::TControl* c, int x, int y) {
    MouseDown(c, x, y);
    MouseUp(c, x, y);
  }
};

}  // namespace editors_ext::testing
