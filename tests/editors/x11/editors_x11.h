#pragma once
// What the editors' X11 checks share: the display connection that injects
// input (XTest), the form on the display, and the loop and check helpers.
// Each editor kind keeps its checks in a file of its own and is listed in
// kEditorsX11Stages (editors_x11.cpp).
#include <functional>
#include <string>

#include "tests/editors/x11/editors_form.h"

struct _XDisplay;

namespace editorsx11 {

class X11Session {
 public:
  X11Session(_XDisplay* AInjector, EditorsForm& AForm) : injector(AInjector), editors(AForm) {}

  // Prints the check; a failure counts.
  void Check(bool AOk, const std::string& AWhat);
  int Failures() const { return failures_; }
  // Runs the window system's loop until ADone holds or AMilliseconds pass.
  bool LoopUntil(const std::function<bool()>& ADone, int AMilliseconds = 3000);
  // Lets paints and input settle (a bounded loop).
  void Settle(int AMilliseconds = 200);
  // A left click at a client point of the control.
  void Click(ui::TControl* AControl, int X, int Y);
  // Presses and releases a key (an X key symbol), with a modifier key held
  // when one is given.
  void Press(unsigned long AKeySym, unsigned long AModifier = 0);
  // Types ASCII letters, digits and blanks key by key.
  void Type(const std::string& AText);
  // A key code with no symbols, made to give AKeySym (a dead key, say);
  // 0 when the keyboard has none free. Given back by ReleaseSpareKey.
  unsigned SpareKey(unsigned long AKeySym);
  void ReleaseSpareKey(unsigned AKeyCode);
  void PressCode(unsigned AKeyCode);

  _XDisplay* injector;
  EditorsForm& editors;

 private:
  int failures_ = 0;
};

// The text editors' checks.
void TextEditX11Checks(X11Session& S);
// The masked editors' checks (their editors are added below the form's).
void MaskEditX11Checks(X11Session& S);
// The combo boxes' and push buttons' checks (added below the form's).
void DropDownX11Checks(X11Session& S);

}  // namespace editorsx11
