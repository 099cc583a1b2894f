#pragma once
// What the editors' X11 checks share: the display connection that injects
// input (XTest), the form on the display, and the loop and check helpers.
// Each editor kind keeps its checks in a file of its own and is listed in
// kEditorsX11Stages (editors_x11.cpp).
#include <string>

#include "tests/editors/x11/editors_form.h"
#include "tests/support/x11_session.h"

namespace editorsx11 {

// The shared session with the editors' form and the editors' habits: a
// short settle after each click and key.
class X11Session : public testsupport::X11Session {
 public:
  explicit X11Session(EditorsForm& AForm) : editors(AForm) {}

  // Lets paints and input settle (a bounded loop).
  void Settle(int AMilliseconds = 200) { testsupport::X11Session::Settle(AMilliseconds); }
  // A left click at a client point of the control.
  void Click(ui::TControl* AControl, int X, int Y);
  // Presses and releases a key (an X key symbol), with a modifier key held
  // when one is given.
  void Press(unsigned long AKeySym, unsigned long AModifier = 0);
  // Types ASCII letters, digits and blanks key by key.
  void Type(const std::string& AText);
  // The shared spare key, the mapping change left to reach the backend.
  unsigned SpareKey(unsigned long AKeySym);
  void PressCode(unsigned AKeyCode);

  EditorsForm& editors;
};

// The text editors' checks.
void TextEditX11Checks(X11Session& S);
// The masked editors' checks (their editors are added below the form's).
void MaskEditX11Checks(X11Session& S);
// The combo boxes' and push buttons' checks (added below the form's).
void DropDownX11Checks(X11Session& S);

}  // namespace editorsx11
