#pragma once
// The tests' own small editor kind (until the text editor exists): a
// one-line value kept as text and typed character by character. The bench
// uses it too, so it needs nothing of the test framework.
#include <string>
#include <vector>

#include "lib/editors/cxCustomEdit.h"

namespace editorstest {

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
  // What the clipboard operations did, in order.
  std::vector<std::string> clipboard;
  using editors::TcxCustomEdit::HandleMouseWheel;
  std::vector<ui::TPoint> mouseDowns;

  using editors::TcxCustomEdit::InternalValidateDisplayValue;
  using editors::TcxCustomEdit::GetBorderExtent;
  using editors::TcxCustomEdit::GetHintText;
  using editors::TcxCustomEdit::GetStatusHint;
  // How many times the view was refreshed and calculated.
  int refreshes = 0;
  int calculations = 0;

 protected:
  void DoRefreshContainer(const ui::TPoint& P, ui::TMouseButton AButton, ui::TShiftState AShift,
                          bool AIsMouseEvent) override {
    ++refreshes;
    editors::TcxCustomEdit::DoRefreshContainer(P, AButton, AShift, AIsMouseEvent);
  }
  void CalculateViewInfo(const ui::TPoint& P, bool AIsMouseEvent) override {
    ++calculations;
    editors::TcxCustomEdit::CalculateViewInfo(P, AIsMouseEvent);
  }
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
  void CopyToClipboard() override { clipboard.push_back("copy"); }
  void CutToClipboard() override { clipboard.push_back("cut"); }
  // A paste of "xy": two changes inside one action.
  void PasteFromClipboard() override {
    clipboard.push_back(IsUserAction() ? "paste by user" : "paste");
    for (char16_t c : std::u16string(u"xy")) {
      text += c;
      ChangeHandler(this);
    }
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

}  // namespace editorstest
