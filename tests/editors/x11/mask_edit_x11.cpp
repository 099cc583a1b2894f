// The masked editors on the X display: XTest typing into a date picture mask
// steps over the locale's separators, and an expression with non-ASCII
// characters takes them typed through a dead key; a non-ASCII literal of a
// picture mask keeps its place.
#include <string>

#include "lib/core/cxFormats.h"
#include "lib/editors/cxMaskEdit.h"
#include "platform/rtl/ustring.h"
#include "tests/editors/x11/editors_x11.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace editorsx11 {

namespace {

std::string maskEditX11U8(const rtl::String& S) { return rtl::StringToUtf8(S); }

// The form is handed to the constructor and becomes the parent too, so the tests keep a bare
// pointer and delete nothing. The kind goes in before the mask, so the mask text is never set
// under another kind.
editors::TcxMaskEdit* maskEditX11Place(EditorsForm& AForm, int ATop, editors::TcxEditMaskKind AKind,
                                       const rtl::String& AMask) {
  auto* edit = rtl::Create<editors::TcxMaskEdit>(AForm.form);
  edit->SetParent(AForm.form);
  edit->SetBounds(10, ATop, 150, 21);
  edit->ActiveProperties()->SetMaskKind(AKind);
  edit->ActiveProperties()->SetEditMask(AMask);
  // The checks leave entries incomplete: the focus may go on.
  edit->ActiveProperties()->SetValidationOptions({editors::TcxEditValidationOption::evoAllowLoseFocus});
  return edit;
}

// Types a character through a dead key and a base letter.
void maskEditX11DeadKey(X11Session& S, unsigned long ADeadKeySym, unsigned long ABase) {
  // SpareKey gives 0 when it could set up no key. The check records that, and the return keeps key
  // code 0 from being pressed.
  const unsigned dead = S.SpareKey(ADeadKeySym);
  S.Check(dead != 0, "a free key becomes a dead key");
  if (!dead) return;
  // The dead key comes first and the base letter completes it. The borrowed key goes back only
  // after both presses.
  S.PressCode(dead);
  S.Press(ABase);
  S.ReleaseSpareKey(dead);
}

}  // namespace

void MaskEditX11Checks(X11Session& S) {
  ui::TForm* form = S.editors.form;
  // Room for three rows, at 4, 30 and 56 below kEditorsFormHeight. The last one is 21 high and
  // ends at 77, inside the added 90.
  form->SetHeight(form->Height() + 90);
  const rtl::Char separator = core::dxFormatSettings()->DateSeparator;
  auto* date = maskEditX11Place(S.editors, kEditorsFormHeight + 4, editors::TcxEditMaskKind::emkStandard,
                                u"!99/99/0000;1;_");
  auto* city = maskEditX11Place(S.editors, kEditorsFormHeight + 30, editors::TcxEditMaskKind::emkRegExpr,
                                u"s[\u00e3a]o\\d+");
  auto* number = maskEditX11Place(S.editors, kEditorsFormHeight + 56, editors::TcxEditMaskKind::emkStandard,
                                  u"00\u00ba;1;_");
  S.Settle();

  S.Click(date, 30, 10);
  S.Check(date->InnerEdit()->Focused(), "a click gives the date mask's native edit the keyboard");
  // The click lands somewhere inside the mask, so Home brings the caret to the first position
  // before the digits come.
  S.Press(XK_Home);
  // Only the eight digits are typed. The mask puts them in as 12, 25 and 2026 around separators
  // that no key supplies.
  S.Type("12252026");
  const rtl::String expected = rtl::String(u"12") + separator + u"25" + separator + u"2026";
  S.Check(date->Text() == expected, "typing 12252026 into the date mask gives " + maskEditX11U8(expected) +
                                        " (got " + maskEditX11U8(date->Text()) + ")");
  // The caret stands after 2026. Two steps left put it between 20 and 26, so Backspace clears the
  // 0 and leaves 2_26, with no digit moving up.
  S.Press(XK_Left);
  S.Press(XK_Left);
  S.Press(XK_BackSpace);
  S.Check(maskEditX11U8(rtl::VarToStr(date->GetDisplayValue())) ==
              maskEditX11U8(rtl::String(u"12") + separator + u"25" + separator + u"2_26"),
          "Backspace blanks the position left of the caret (got " +
              maskEditX11U8(rtl::VarToStr(date->GetDisplayValue())) + ")");
  S.Type("x");
  S.Check(maskEditX11U8(rtl::VarToStr(date->GetDisplayValue())).find('x') == std::string::npos,
          "a letter is refused on a digit position");

  S.Click(city, 30, 10);
  S.Type("s");
  maskEditX11DeadKey(S, XK_dead_tilde, XK_a);
  S.Type("o12");
  S.Check(city->Text() == u"s\u00e3o12",
          "s, tilde + a, o12 gives s\u00e3o12 (got " + maskEditX11U8(city->Text()) + ")");
  maskEditX11DeadKey(S, XK_dead_acute, XK_e);
  S.Check(city->Text() == u"s\u00e3o12", "an accented letter the expression does not take is refused");

  S.Click(number, 30, 10);
  S.Press(XK_Home);
  S.Type("7");
  // One digit is in: the second position shows the blank and the literal stays third.
  S.Check(maskEditX11U8(rtl::VarToStr(number->GetDisplayValue())) == "7_\u00ba",
          "the non-ASCII literal stays in its place (got " +
              maskEditX11U8(rtl::VarToStr(number->GetDisplayValue())) + ")");
  S.Type("3");
  S.Check(number->Text() == u"73\u00ba", "typing 73 fills the mask before its literal");
}

}  // namespace editorsx11
