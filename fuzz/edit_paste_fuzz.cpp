// Pastes, typing, selections and undo into a headless text editor or combo
// box. The first two bytes choose the settings: the maximum length, the
// character case, the editing style, lookup items and digit grouping, or a
// combo box with its list style, rows and drop-down on typing (its list
// opened and stepped through by F4 and Down). The rest is a list of
// actions, each an action byte and, for texts, a length byte and UTF-8 bytes
// (NUL, CR LF, lone surrogates and long texts come through as they are).
// No user action grows the text past the maximum length, the caret stays
// within the text, and no exception escapes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lib/core/cxClasses.h"
#include "lib/core/cxFormats.h"
#include "lib/core/dxSmartImage.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxDropDownEdit.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/forms.h"
#include "platform/win/clipboard.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "fuzz/paste_fuzz_support.h"
#include "fuzz/plain_schedule.h"

namespace {

using rtl::String;

class PasteFuzzProperties : public editors::TcxTextEditProperties {
  RTL_CLASS(PasteFuzzProperties, editors::TcxTextEditProperties)

 public:
  using editors::TcxTextEditProperties::TcxTextEditProperties;
  editors::TcxEditEditingStyle GetEditingStyle() override { return style; }
  bool IsEditValueNumeric() override { return grouping; }
  bool HasDigitGrouping(bool) override { return grouping; }
  editors::TcxEditEditingStyle style = editors::TcxEditEditingStyle::esEdit;
  bool grouping = false;

 protected:
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new PasteFuzzProperties(AOwner);
  }
};

class PasteFuzzEdit : public editors::TcxTextEdit {
  RTL_CLASS(PasteFuzzEdit, editors::TcxTextEdit)

 public:
  using editors::TcxTextEdit::TcxTextEdit;
  PasteFuzzProperties* Fuzz() { return static_cast<PasteFuzzProperties*>(Properties()); }

 protected:
  editors::TcxCustomEditProperties* CreateProperties() override { return rtl::Create<PasteFuzzProperties>(this); }
  const rtl::ClassInfo* GetPropertiesClass() override { return &PasteFuzzProperties::classInfo(); }
};

// Texts of a length byte and UTF-8 bytes (255: a long text).
rtl::String pasteFuzzText(pastefuzz::Reader& r) {
  std::uint8_t n = 0;
  const String s = pastefuzz::LengthAndText(r, n);
  return n == 255 ? pastefuzz::Repeated(s, 200) : s;
}

}  // namespace

FUZZ_PREFER_PLAIN_SCHEDULE

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static win::headless::HeadlessScope screen;
  static bool started = [] {
    pastefuzz::StartEditorUnits();
    return true;
  }();
  (void)started;
  if (size < 2) return 0;
  static ui::TForm* form = pastefuzz::ShownForm(300, 100);
  const std::uint8_t settings = data[0], more = data[1];
  const int maxLength = settings & 15;
  const bool isCombo = (more & 4) != 0;
  editors::TcxCustomTextEdit* edit = nullptr;
  if (isCombo) {
    auto* combo = rtl::Create<editors::TcxComboBox>(form);
    editors::TcxComboBoxProperties* p = combo->Properties();
    p->SetDropDownListStyle(static_cast<editors::TcxEditDropDownListStyle>(((more >> 3) & 3) % 3));
    p->SetDropDownRows(1 + ((more >> 5) & 3));
    p->SetImmediateDropDownWhenKeyPressed((more & 0x80) != 0);
    p->SetCharCase(static_cast<editors::TEditCharCase>(((settings >> 4) & 3) % 3));
    if (more & 1) {
      p->Items()->Add(u"Apple");
      p->Items()->Add(u"apricot");
      p->Items()->Add(u"Banana");
      p->Items()->Add(u"\U0001F600 sorriso");
    }
    p->SetMaxLength(maxLength);
    edit = combo;
  } else {
    PasteFuzzEdit* plain = rtl::Create<PasteFuzzEdit>(form);
    PasteFuzzProperties* p = plain->Fuzz();
    p->SetCharCase(static_cast<editors::TEditCharCase>(((settings >> 4) & 3) % 3));
    p->style = static_cast<editors::TcxEditEditingStyle>((settings >> 6) & 3);
    if (more & 1) {
      p->LookupItems()->Add(u"Apple");
      p->LookupItems()->Add(u"apricot");
      p->LookupItems()->Add(u"Banana");
      p->LookupItems()->Add(u"\U0001F600 sorriso");
    }
    p->grouping = (more & 2) != 0;
    p->SetMaxLength(maxLength);
    p->Changed();
    edit = plain;
  }
  edit->SetParent(form);
  edit->SetBounds(10, 10, 200, 21);
  edit->SetFocus();
  win::headless::ProcessMessages();
  win::HWND inner = edit->InnerEdit()->Handle();
  pastefuzz::Reader r{data + 2, data + size};
  for (int step = 0; r.more() && step < 64; ++step) {
    const String before = edit->Text();
    bool userAction = true;
    try {
      switch (r.byte() % 8) {
        case 0: {
          pastefuzz::PutOnClipboard(pasteFuzzText(r));
          win::SendMessageW(inner, win::WM_PASTE, 0, 0);
          break;
        }
        case 1: {
          for (rtl::Char c : pasteFuzzText(r)) win::SendMessageW(inner, win::WM_CHAR, c, 0);
          break;
        }
        case 2: {
          const int a = r.byte(), b = r.byte();
          edit->SetSelection(a % (int(before.size()) + 2), b % (int(before.size()) + 2));
          break;
        }
        case 3: win::SendMessageW(inner, win::WM_CHAR, 26, 0); break;  // Ctrl+Z
        case 4: win::SendMessageW(inner, win::WM_CHAR, 8, 0); break;  // Backspace
        case 5: {
          const std::uint8_t k = r.byte();
          // A combo box's keys step through its list (Home and Delete too, in
          // a fixed list) and toggle it: an item, not typed text, may be
          // longer than the maximum.
          if (isCombo) userAction = false;
          win::headless::PressKey(isCombo && (k & 2) ? (k & 1 ? win::VK_F4 : win::VK_DOWN)
                                                     : (k & 1 ? win::VK_DELETE : win::VK_HOME));
          break;
        }
        case 6: {
          pastefuzz::PutOnClipboard(pasteFuzzText(r));
          edit->PasteFromClipboard();
          break;
        }
        default: {
          // The program's text is no user action.
          userAction = false;
          edit->SetText(pasteFuzzText(r));
          break;
        }
      }
      win::headless::ProcessMessages();
    } catch (...) {
      std::abort();
    }
    const String after = edit->Text();
    if (userAction && maxLength > 0 && int(after.size()) > maxLength)
      pastefuzz::Require(after.size() <= before.size());
    const int caret = edit->CursorPos();
    pastefuzz::Require(caret >= 0 && caret <= int(after.size()));
    pastefuzz::Require(edit->SelStart() + edit->SelLength() <= int(after.size()));
  }
  edit->Free();
  win::headless::ProcessMessages();
  return 0;
}
