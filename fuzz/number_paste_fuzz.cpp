// Pastes into the number editors a form holds (spin, currency and
// calculator edits), each made once on a headless form. The first byte
// picks the editor and its settings (integer or float values, bounds,
// decimals), the second how the paste arrives (the program's paste, or
// Ctrl+V) and whether a refused value leaves the editor, the rest is the
// pasted text (UTF-8).
// Promises checked: a value the editor's validation takes is Null or a
// finite number, within the bounds when they are set; the caret stays
// within the text; no exception but the editor's refusal escapes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/plain_schedule.h"
#include "fuzz/value_editors_fuzz_support.h"
#include "lib/editors_ext/cxCalcEdit.h"
#include "lib/editors_ext/cxCurrencyEdit.h"
#include "lib/editors_ext/cxSpinEdit.h"
#include "platform/rtl/except.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/variant.h"
#include "platform/win/headless.h"

namespace {

struct NumberPasteSetup {
  ui::TForm* form = nullptr;
  editors_ext::TcxSpinEdit* spin = nullptr;
  editors_ext::TcxCurrencyEdit* currency = nullptr;
  editors_ext::TcxCalcEdit* calc = nullptr;
};

NumberPasteSetup& numberPasteSetup() {
  static NumberPasteSetup s = [] {
    valuefuzz::StartValueEditorUnits();
    NumberPasteSetup r;
    r.form = pastefuzz::ShownForm(300, 120);
    r.spin = rtl::Create<editors_ext::TcxSpinEdit>(r.form);
    r.currency = rtl::Create<editors_ext::TcxCurrencyEdit>(r.form);
    r.calc = rtl::Create<editors_ext::TcxCalcEdit>(r.form);
    int top = 5;
    for (editors::TcxCustomTextEdit* e : {static_cast<editors::TcxCustomTextEdit*>(r.spin),
                                          static_cast<editors::TcxCustomTextEdit*>(r.currency),
                                          static_cast<editors::TcxCustomTextEdit*>(r.calc)}) {
      e->SetParent(r.form);
      e->SetBounds(10, top, 150, 21);
      top += 30;
    }
    win::headless::ProcessMessages();
    // The editors go before the units' and the screen's statics do.
    std::atexit([] { numberPasteSetup().form->Free(); });
    return r;
  }();
  return s;
}

void numberPasteRequire(bool AHolds) {
  if (!AHolds) std::abort();
}

void numberPasteCheckValue(const rtl::Variant& AValue, bool ABounded, double AMin, double AMax) {
  if (rtl::VarIsNull(AValue) || rtl::VarIsEmpty(AValue)) return;
  numberPasteRequire(rtl::VarIsNumeric(AValue));
  const double v = AValue.AsDouble();
  numberPasteRequire(std::isfinite(v));
  if (ABounded) numberPasteRequire(v >= AMin && v <= AMax);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzzschedule::PreferPlainScheduleLeaksAtExit(argc, argv);
  numberPasteSetup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NumberPasteSetup& s = numberPasteSetup();
  if (size < 2) return 0;
  const std::uint8_t settings = data[0], how = data[1];
  const rtl::String text = rtl::Utf8ToString(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2));
  const bool bounded = (settings & 4) != 0;
  const double low = -100, high = 1000;
  editors::TcxCustomTextEdit* edit = nullptr;
  bool taken = false;
  try {
    switch (settings % 3) {
      case 0: {
        editors_ext::TcxSpinEditProperties* p = s.spin->Properties();
        // One change for the settings: the editor lays itself out once.
        p->BeginUpdate();
        p->SetValueType((settings & 8) ? editors_ext::TcxSpinEditValueType::vtFloat
                                       : editors_ext::TcxSpinEditValueType::vtInt);
        p->SetMinValue(bounded ? low : 0);
        p->SetMaxValue(bounded ? high : 0);
        p->EndUpdate();
        s.spin->SetValue(rtl::Variant(0));
        edit = s.spin;
        break;
      }
      case 1: {
        editors_ext::TcxCurrencyEditProperties* p = s.currency->Properties();
        p->BeginUpdate();
        p->SetDecimalPlaces((settings >> 4) & 7);
        p->SetMinValue(bounded ? low : 0);
        p->SetMaxValue(bounded ? high : 0);
        p->EndUpdate();
        s.currency->SetValue(0);
        edit = s.currency;
        break;
      }
      default: {
        s.calc->SetValue(0);
        edit = s.calc;
        break;
      }
    }
    edit->SetFocus();
    edit->SelectAll();
    if (how & 1) edit->SetSelection(how % 4, 0);
    pastefuzz::PutOnClipboard(text);
    if (how & 2)
      win::SendMessageW(edit->InnerEdit()->Handle(), win::WM_CHAR, 22, 0);  // Ctrl+V
    else
      edit->PasteFromClipboard();
    win::headless::ProcessMessages();
    const rtl::String shown = edit->Text();
    numberPasteRequire(edit->CursorPos() >= 0 && edit->CursorPos() <= int(shown.size()));
    // Validation, as leaving the editor does, takes what the paste left.
    taken = edit->ValidateEdit();
  } catch (const rtl::Exception&) {
    // A value the editor refuses (bounds, unreadable text).
  } catch (...) {
    std::abort();
  }
  if (edit && taken) numberPasteCheckValue(edit->EditValue(), bounded && edit != s.calc, low, high);
  // Leaving validates what the paste left; a value it refuses takes the
  // focus back. The next input meets every editor unfocused, as in a fresh
  // process, so the editor then takes a valid value and leaves again. Only
  // the inputs that ask for it (the fourth bit of the second byte) leave
  // with a refused value: the rest, whose value was already refused above,
  // take the valid one first and leave once.
  try {
    if (edit && !taken && !(how & 8)) edit->SetEditValue(rtl::Variant(0));
    s.form->SetActiveControl(nullptr);
    win::headless::ProcessMessages();
    if (edit && edit->Focused()) {
      edit->SetEditValue(rtl::Variant(0));
      s.form->SetActiveControl(nullptr);
      win::headless::ProcessMessages();
    }
  } catch (...) {
    std::abort();
  }
  return 0;
}
