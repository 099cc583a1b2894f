// The drop-down editors and push buttons on the X display: a combo box
// opened by its button takes an item clicked in its list, and keeps the
// focus and the typed text when a value typed with its list open is refused
// on Tab; another one open
// closes on a click outside; a push button answers Space; a speed button
// answers a click without taking the focus.
#include <string>

#include "lib/editors/cxButtons.h"
#include "lib/editors/cxDropDownEdit.h"
#include "lib/lookandfeel/cxCustomPopupWindow.h"
#include "platform/rtl/ustring.h"
#include "tests/editors/x11/editors_x11.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace editorsx11 {

namespace {

editors::TcxComboBox* dropDownX11Combo(EditorsForm& AForm, int ALeft, int ATop) {
  auto* combo = rtl::Create<editors::TcxComboBox>(AForm.form);
  combo->SetParent(AForm.form);
  combo->SetBounds(ALeft, ATop, 140, 21);
  for (const char16_t* item : {u"Diesel S10", u"Diesel S500", u"Etanol", u"Gasolina", u"GNV"})
    combo->Properties()->Items()->Add(item);
  return combo;
}

void dropDownX11ClickButton(X11Session& S, editors::TcxComboBox* ACombo) {
  const editors::TRect b = ACombo->ViewInfo()->Buttons(0)->Bounds;
  S.Click(ACombo, (b.left + b.right) / 2, (b.top + b.bottom) / 2);
}

}  // namespace

void DropDownX11Checks(X11Session& S) {
  // The popups close on clicks elsewhere through the hooks of their unit.
  lookandfeel::cxCustomPopupWindowUnitStart();
  ui::TForm* form = S.editors.form;
  const int top = form->Height() + 4;
  form->SetHeight(form->Height() + 120);
  auto* fuel = dropDownX11Combo(S.editors, 10, top);
  auto* other = dropDownX11Combo(S.editors, 160, top);
  int pushes = 0, speeds = 0;
  auto* push = rtl::Create<editors::TcxButton>(form);
  push->SetParent(form);
  push->SetBounds(10, top + 40, 90, 26);
  push->SetCaption(u"Salvar");
  push->SetOnClick(rtl::TNotifyEvent::fromClosure(push, [&](rtl::TObject*) { ++pushes; }));
  auto* speed = rtl::Create<editors::TcxButton>(form);
  speed->SetParent(form);
  speed->SetBounds(110, top + 40, 90, 26);
  speed->SetCaption(u"Rápido");
  speed->SetCanBeFocused(false);
  speed->SetOnClick(rtl::TNotifyEvent::fromClosure(speed, [&](rtl::TObject*) { ++speeds; }));
  S.Settle();

  dropDownX11ClickButton(S, fuel);
  S.Check(S.LoopUntil([&] { return fuel->DroppedDown(); }), "a click on the arrow drops the combo box down");
  if (fuel->DroppedDown()) {
    editors::TcxCustomComboBoxListBox* list = fuel->GetLookupData()->ComboList();
    const editors::TRect row = list->ItemRect(2);
    S.Click(list, 12, row.top + 3);
    S.LoopUntil([&] { return !fuel->DroppedDown(); });
    S.Check(!fuel->DroppedDown(), "a click on a row closes the list");
    S.Check(fuel->Text() == u"Etanol", "the clicked row is the text (got " + rtl::StringToUtf8(fuel->Text()) + ")");
  }

  // Typed into with the list open, a value refused on Tab keeps the focus
  // and the text; mended, Tab moves on.
  fuel->Properties()->SetValidationOptions({editors::TcxEditValidationOption::evoShowErrorIcon});
  fuel->Properties()->OnValidate = editors::TcxEditValidateEvent::fromClosure(
      fuel, [](rtl::TObject*, rtl::Variant& AValue, rtl::String& AErrorText, bool& AError) {
        AError = rtl::AnsiCompareText(rtl::VarToStr(AValue), u"gasolina") == 0;
        AErrorText = u"Sem gasolina hoje";
      });
  S.Click(fuel, 20, 10);
  fuel->SelectAll();
  S.Settle();
  S.Type("ga");
  S.Check(S.LoopUntil([&] { return fuel->DroppedDown(); }), "typing drops the list down");
  S.Press(XK_Tab);
  S.Settle();
  S.Check(fuel->InnerEdit()->Focused(), "a refused value keeps the focus in the combo box");
  S.Check(!fuel->DroppedDown(), "and closes its list");
  S.Check(fuel->Text() == u"gasolina", "the typed text stays (got " + rtl::StringToUtf8(fuel->Text()) + ")");
  fuel->SelectAll();
  S.Type("e");
  S.Press(XK_Tab);
  S.Settle();
  S.Check(!fuel->InnerEdit()->Focused(), "a mended value lets Tab move on");
  S.Check(rtl::VarToStr(fuel->EditValue()) == u"Etanol",
          "and is the value (got " + rtl::StringToUtf8(rtl::VarToStr(fuel->EditValue())) + ")");
  fuel->Properties()->OnValidate = {};

  dropDownX11ClickButton(S, other);
  S.Check(S.LoopUntil([&] { return other->DroppedDown(); }), "the other combo box drops down");
  S.Click(form, form->Width() - 20, form->Height() - 10);
  S.LoopUntil([&] { return !other->DroppedDown(); });
  S.Check(!other->DroppedDown(), "a click outside closes it");
  S.Check(other->Text().empty(), "and takes nothing");

  push->SetFocus();
  S.Settle();
  S.Press(XK_space);
  S.LoopUntil([&] { return pushes > 0; }, 1000);
  S.Check(pushes == 1, "Space presses the focused push button (" + std::to_string(pushes) + " clicks)");

  S.Click(speed, 20, 12);
  S.LoopUntil([&] { return speeds > 0; }, 1000);
  S.Check(speeds == 1, "a click presses the speed button (" + std::to_string(speeds) + " clicks)");
  S.Check(!speed->Focused(), "the speed button takes no focus");
  lookandfeel::cxCustomPopupWindowUnitStop();
}

}  // namespace editorsx11
