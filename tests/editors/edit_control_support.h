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
#include "platform/win/headless.h"
#include "tests/lookandfeel/control_fixture.h"

namespace editorstest {

using lookandfeel::testing::Owned;
using rtl::String;
using rtl::Variant;

class TTinyEdit;

// Properties of the kind: they compare values, have a display value,
// reset on Escape and validate through OnValidate.
class TTinyEditProperties : public editors::TcxCustomEditProperties {
  RTL_CLASS(TTinyEditProperties, editors::TcxCustomEditProperties)

 public:
  using editors::TcxCustomEditProperties::TcxCustomEditProperties;
  bool CanCompareEditValue() override { return true; }
  bool HasDisplayValue() override { return hasDisplayValue; }
  bool IsResetEditClass() override { return true; }
  bool CanValidate() override { return true; }
  editors::TcxCustomEditClass GetContainerClass() override;
  bool hasDisplayValue = true;

 protected:
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TTinyEditProperties(AOwner);
  }
};

class TTinyEdit : public editors::TcxCustomEdit {
  RTL_CLASS(TTinyEdit, editors::TcxCustomEdit)

 public:
  using editors::TcxCustomEdit::TcxCustomEdit;
  Variant GetDisplayValue() override { return Variant(text); }
  void SetInternalDisplayValue(const Variant& Value) override { text = rtl::VarToStr(Value); }
  void SynchronizeDisplayValue() override { text = rtl::VarToStr(GetEditValue()); }
  void SelectAll() override { selected = true; }
  TTinyEditProperties* Props() { return static_cast<TTinyEditProperties*>(ActiveProperties()); }
  // What the text was when each key arrived (the activation key included).
  std::vector<char16_t> typed;
  String text;
  bool selected = false;
  bool wantNavigation = false;
  std::vector<std::string> dblClicks;
  std::vector<ui::TPoint> mouseDowns;

  using editors::TcxCustomEdit::InternalValidateDisplayValue;

 protected:
  editors::TcxCustomEditProperties* CreateProperties() override { return rtl::Create<TTinyEditProperties>(this); }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TTinyEditProperties::classInfo(); }
  bool CanKeyPressModifyEdit() override { return true; }
  bool WantNavigationKeys() override { return wantNavigation; }
  void InternalSetDisplayValue(const Variant& Value) override {
    text = rtl::VarToStr(Value);
    InternalStoreEditValue(Value);
  }
  void DoEditKeyPress(rtl::Char& Key) override {
    typed.push_back(Key);
    editors::TcxCustomEdit::DoEditKeyPress(Key);
    if (Key < 32) return;
    const bool userAction = IsUserAction();
    SetIsUserAction(true);
    if (selected) text.clear();
    selected = false;
    text += Key;
    ChangeHandler(this);
    SetIsUserAction(userAction);
    Key = 0;
  }
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override {
    mouseDowns.push_back(ui::TPoint{X, Y});
    editors::TcxCustomEdit::MouseDown(Button, Shift, X, Y);
  }
  void DblClick() override {
    dblClicks.push_back("dbl");
    editors::TcxCustomEdit::DblClick();
  }
};

inline editors::TcxCustomEditClass TTinyEditProperties::GetContainerClass() {
  return editors::cxEditClassOf<TTinyEdit>();
}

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
