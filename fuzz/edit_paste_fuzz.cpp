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

namespace {

using rtl::String;

void require(bool AHolds) {
  if (!AHolds) std::abort();
}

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

void pasteFuzzClipboard(const String& AText) {
  if (!win::OpenClipboard(nullptr)) return;
  win::EmptyClipboard();
  win::HGLOBAL mem = win::GlobalAlloc(win::GMEM_MOVEABLE, (AText.size() + 1) * sizeof(char16_t));
  if (auto* p = static_cast<char16_t*>(win::GlobalLock(mem))) {
    std::copy(AText.begin(), AText.end(), p);
    p[AText.size()] = 0;
    win::GlobalUnlock(mem);
    win::SetClipboardData(win::CF_UNICODETEXT, mem);
  }
  win::CloseClipboard();
}

struct PasteFuzzReader {
  const std::uint8_t* p;
  const std::uint8_t* end;
  bool more() const { return p < end; }
  std::uint8_t byte() { return p < end ? *p++ : 0; }
  String text() {
    // A length byte; 255 repeats the rest to make a long text.
    const std::uint8_t n = byte();
    const size_t take = std::min<size_t>(n == 255 ? 64 : n, size_t(end - p));
    String s = rtl::Utf8ToString(std::string_view(reinterpret_cast<const char*>(p), take));
    p += take;
    if (n == 255) {
      String longer;
      for (int i = 0; i < 200; ++i) longer += s;
      s = longer;
    }
    return s;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static win::headless::HeadlessScope screen;
  static bool started = [] {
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
  if (size < 2) return 0;
  static ui::TForm* form = [] {
    ui::TForm* f = rtl::Create<ui::TForm>(nullptr);
    f->SetBounds(0, 0, 300, 100);
    f->Show();
    return f;
  }();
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
  PasteFuzzReader r{data + 2, data + size};
  for (int step = 0; r.more() && step < 64; ++step) {
    const String before = edit->Text();
    bool userAction = true;
    try {
      switch (r.byte() % 8) {
        case 0: {
          pasteFuzzClipboard(r.text());
          win::SendMessageW(inner, win::WM_PASTE, 0, 0);
          break;
        }
        case 1: {
          for (rtl::Char c : r.text()) win::SendMessageW(inner, win::WM_CHAR, c, 0);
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
          pasteFuzzClipboard(r.text());
          edit->PasteFromClipboard();
          break;
        }
        default: {
          // The program's text is no user action.
          userAction = false;
          edit->SetText(r.text());
          break;
        }
      }
      win::headless::ProcessMessages();
    } catch (...) {
      std::abort();
    }
    const String after = edit->Text();
    if (userAction && maxLength > 0 && int(after.size()) > maxLength) require(after.size() <= before.size());
    const int caret = edit->CursorPos();
    require(caret >= 0 && caret <= int(after.size()));
    require(edit->SelStart() + edit->SelLength() <= int(after.size()));
  }
  edit->Free();
  win::headless::ProcessMessages();
  return 0;
}
