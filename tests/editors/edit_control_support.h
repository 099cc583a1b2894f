#pragma once
// The editor control tests' own small editor kind (until the text editor
// exists): a one-line value kept as text, typed character by character,
// painted window-less by its view info as a solid box in the style's
// colour; and a form on the headless screen with the editor units started.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/editors/cxCustomEdit.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/editors/cxInplaceEdit.h"
#include "tests/editors/tiny_edit.h"
#include "platform/win/headless.h"
#include "tests/lookandfeel/control_fixture.h"

namespace editorstest {

using lookandfeel::testing::Owned;
using rtl::String;
using rtl::Variant;

// A form with the editor units started.
class EditControlTest : public lookandfeel::testing::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    editors::cxEditConstsUnitStart();
    editors::cxEditUtilsUnitStart();
    editors::cxEditUnitStart();
  }
  void TearDown() override {
    Process();
    ControlTest::TearDown();
    editors::cxEditUnitStop();
    editors::cxEditUtilsUnitStop();
    editors::cxEditConstsUnitStop();
  }
  TTinyEdit* PlaceEdit(int left = 10, int top = 10, int width = 120, int height = 24) {
    return Place<TTinyEdit>(left, top, width, height);
  }
  // Focuses the control and lets the queue run.
  void Focus(ui::TWinControl* c) {
    c->SetFocus();
    Process();
  }
  void Key(win::UINT vk, const String& text = {}) {
    win::headless::PressKey(vk, text);
    Process();
  }
  void Type(const String& text) {
    win::headless::TypeText(text);
    Process();
  }
};

// Counts the events of a properties object by name.
struct EditEventLog {
  std::vector<std::string> events;
  void Hook(editors::TcxCustomEditProperties* p, const std::string& prefix = {}) {
    p->OnChange = rtl::TNotifyEvent::fromClosure(p, [this, prefix](rtl::TObject*) { events.push_back(prefix + "change"); });
    p->OnEditValueChanged = rtl::TNotifyEvent::fromClosure(
        p, [this, prefix](rtl::TObject*) { events.push_back(prefix + "valueChanged"); });
  }
  int Count(const std::string& name) const { return static_cast<int>(std::count(events.begin(), events.end(), name)); }
};

}  // namespace editorstest
