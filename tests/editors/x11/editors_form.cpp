// The editors' form, as the X11 test and its headless golden see it.
#include "tests/editors/x11/editors_form.h"

#include "lib/core/cxClasses.h"
#include "lib/core/dxSmartImage.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"

namespace editorsx11 {

// The starts run inside the initializer of a function-local static, so the first call performs
// them in the order listed and later calls skip the lambda.
void StartEditorsUnits() {
  static const bool started = [] {
    core::cxClassesUnitStart();
    core::dxGDIPlusClassesUnitStart();
    lookandfeel::cxControlsSystemUnitStart();
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
    editors::cxEditConstsUnitStart();
    editors::cxEditUtilsUnitStart();
    editors::cxEditUnitStart();
    return true;
  }();
  (void)started;
}

namespace {

// Rows are 21 high and callers step ATop by 30, leaving 9 between edits; the last, at 100, ends at
// 121, inside the form's height of 140.
editors::TcxTextEdit* placeTextEdit(ui::TForm* AForm, int ATop) {
  auto* edit = rtl::Create<editors::TcxTextEdit>(AForm);
  edit->SetParent(AForm);
  edit->SetBounds(10, ATop, 200, 21);
  return edit;
}

}  // namespace

// AForm.form must already be set, since each edit is created with it and parented to it.
void AddTextEdits(EditorsForm& AForm) {
  AForm.name = placeTextEdit(AForm.form, 10);
  AForm.name->SetName(u"edtNome");
  AForm.name->SetTextHint(u"Nome");
  AForm.password = placeTextEdit(AForm.form, 40);
  AForm.password->SetName(u"edtSenha");
  AForm.password->Properties()->SetEchoMode(editors::TcxEditEchoMode::eemPassword);
  AForm.password->SetText(u"segredo");
  AForm.amount = placeTextEdit(AForm.form, 70);
  AForm.amount->SetName(u"edtValor");
  AForm.amount->Properties()->Alignment()->SetHorz(ui::taRightJustify);
  AForm.amount->SetText(u"1.234,56");
  AForm.disabled = placeTextEdit(AForm.form, 100);
  AForm.disabled->SetName(u"edtFixo");
  AForm.disabled->SetText(u"desabilitado");
  AForm.disabled->SetEnabled(false);
}

EditorsForm BuildEditorsForm() {
  EditorsForm f;
  f.form = rtl::Create<ui::TForm>(nullptr);
  f.form->SetBorderStyle(ui::bsNone);
  // The X11 program finds the top-level window by this exact caption, so change both together.
  f.form->SetCaption(u"Integrador editors form");
  // The screenshot grabs the rectangle given by these same constants, so position and size must
  // stay in step with it.
  f.form->SetBounds(kEditorsFormLeft, kEditorsFormTop, kEditorsFormWidth, kEditorsFormHeight);
  AddTextEdits(f);
  f.form->Show();
  // Cleared after Show, so the form is handed back with no active control.
  f.form->SetActiveControl(nullptr);
  return f;
}

}  // namespace editorsx11
