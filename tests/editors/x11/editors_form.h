#pragma once
// The form the editors' X11 test types into, built the same way on the
// headless screen (its golden picture) and on the X display: each editor kind
// adds its controls beside the others'.
#include "lib/editors/cxTextEdit.h"
#include "platform/ui/forms.h"

namespace editorsx11 {

inline constexpr int kEditorsFormLeft = 100;
inline constexpr int kEditorsFormTop = 100;
inline constexpr int kEditorsFormWidth = 320;
inline constexpr int kEditorsFormHeight = 140;

// The editors on the form, for the checks to find.
struct EditorsForm {
  ui::TForm* form = nullptr;
  editors::TcxTextEdit* name = nullptr;      // empty, with a text hint
  editors::TcxTextEdit* password = nullptr;  // password echo
  editors::TcxTextEdit* amount = nullptr;    // right-aligned
  editors::TcxTextEdit* disabled = nullptr;
};

// Starts the units the editors need (once per process).
void StartEditorsUnits();
// A borderless form at a fixed place with every kind's editors, shown, with
// no control focused.
EditorsForm BuildEditorsForm();
// The text editors' part of the form.
void AddTextEdits(EditorsForm& AForm);

}  // namespace editorsx11
