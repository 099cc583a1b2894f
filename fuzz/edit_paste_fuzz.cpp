// Pastes, typing, selections and undo into a headless text editor or combo
// box. The first two bytes choose the settings: the maximum length, the
// character case, the editing style, lookup items and digit grouping, or a
// combo box with its list style, rows and drop-down on typing (its list
// opened and stepped through by F4 and Down). The rest is a list of
// actions, each an action byte and, for texts, a length byte and UTF-8 bytes
// (NUL, CR LF, lone surrogates and long texts come through as they are).
// No user action grows the text past the maximum length, undo brings back
// only a text the editor held, the caret stays within the text, and no
// exception escapes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <unordered_set>
#include <vector>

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

// The two editors, made once for the run: making and placing an editor took
// most of an input's time. Each input sets every setting it chooses and
// empties the editor, its undo and the clipboard, and ends with the focus
// back where it was, so it meets the editor as a fresh process would.
struct PasteFuzzHost {
  ui::TForm* form = nullptr;
  PasteFuzzEdit* plain = nullptr;
  editors::TcxComboBox* combo = nullptr;
  win::HWND focus = nullptr;  // where the focus is before an editor takes it
};

PasteFuzzHost& pasteFuzzHost() {
  static PasteFuzzHost* host = [] {
    static win::headless::HeadlessScope screen;
    pastefuzz::StartEditorUnits();
    auto* h = new PasteFuzzHost;
    h->form = pastefuzz::ShownForm(300, 100);
    h->plain = rtl::Create<PasteFuzzEdit>(h->form);
    h->combo = rtl::Create<editors::TcxComboBox>(h->form);
    h->plain->SetParent(h->form);
    h->plain->SetBounds(10, 10, 200, 21);
    h->combo->SetParent(h->form);
    h->combo->SetBounds(10, 40, 200, 21);
    win::headless::ProcessMessages();
    h->focus = win::GetFocus();
    return h;
  }();
  return *host;
}

// The editors go before the library's own objects at the end of the run, as
// a program's forms do: left alive, they would hear from objects already gone.
void pasteFuzzFreeHost() {
  PasteFuzzHost& host = pasteFuzzHost();
  host.plain->Free();
  host.combo->Free();
  host.form->Free();
  win::headless::ProcessMessages();
}

// The lookup items, set only when they differ: a change of the list lays
// the editor out.
void pasteFuzzLookupItems(rtl::TStrings* AItems, bool AWith) {
  if (AItems->Count() == (AWith ? 4 : 0)) return;
  AItems->BeginUpdate();
  AItems->Clear();
  if (AWith) {
    AItems->Add(u"Apple");
    AItems->Add(u"apricot");
    AItems->Add(u"Banana");
    AItems->Add(u"\U0001F600 sorriso");
  }
  AItems->EndUpdate();
}

std::size_t heldKey(const String& AText) {
  return std::hash<String>()(AText);
}

}  // namespace

FUZZ_PREFER_PLAIN_SCHEDULE_LEAKS_AT_EXIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PasteFuzzHost& host = pasteFuzzHost();
  if (size < 2) return 0;
  const std::uint8_t settings = data[0], more = data[1];
  const int maxLength = settings & 15;
  const bool isCombo = (more & 4) != 0;
  if (win::OpenClipboard(nullptr)) {
    win::EmptyClipboard();
    win::CloseClipboard();
  }
  editors::TcxCustomTextEdit* edit = nullptr;
  if (isCombo) {
    editors::TcxComboBox* combo = host.combo;
    combo->SetDroppedDown(false);
    editors::TcxComboBoxProperties* p = combo->Properties();
    // One change for all the settings: the editor lays itself out once.
    p->BeginUpdate();
    p->SetDropDownListStyle(static_cast<editors::TcxEditDropDownListStyle>(((more >> 3) & 3) % 3));
    p->SetDropDownRows(1 + ((more >> 5) & 3));
    p->SetImmediateDropDownWhenKeyPressed((more & 0x80) != 0);
    p->SetCharCase(static_cast<editors::TEditCharCase>(((settings >> 4) & 3) % 3));
    pasteFuzzLookupItems(p->Items(), more & 1);
    p->SetMaxLength(maxLength);  // the empty text below fits any maximum
    p->EndUpdate();
    combo->SetText(String());
    edit = combo;
  } else {
    PasteFuzzEdit* plain = host.plain;
    PasteFuzzProperties* p = plain->Fuzz();
    p->BeginUpdate();
    p->SetCharCase(static_cast<editors::TEditCharCase>(((settings >> 4) & 3) % 3));
    const auto style = static_cast<editors::TcxEditEditingStyle>((settings >> 6) & 3);
    const bool grouping = (more & 2) != 0;
    pasteFuzzLookupItems(p->LookupItems(), more & 1);
    if (style != p->style || grouping != p->grouping) {
      p->style = style;
      p->grouping = grouping;
      p->Changed();  // the style and grouping are the harness's own fields
    }
    p->SetMaxLength(maxLength);  // the empty text below fits any maximum
    p->EndUpdate();
    plain->SetText(String());
    edit = plain;
  }
  win::SendMessageW(edit->InnerEdit()->Handle(), win::EM_EMPTYUNDOBUFFER, 0, 0);
  edit->SetFocus();
  win::headless::ProcessMessages();
  win::HWND inner = edit->InnerEdit()->Handle();
  pastefuzz::Reader r{data + 2, data + size};
  // What the editor held, by a hash of its text: copies of a long text
  // for every key made an input quadratic.
  std::unordered_set<std::size_t> held{heldKey(edit->Text())};
  for (int step = 0; r.more() && step < 64; ++step) {
    const String before = edit->Text();
    bool userAction = true, undo = false;
    try {
      switch (r.byte() % 8) {
        case 0: {
          pastefuzz::PutOnClipboard(pasteFuzzText(r));
          win::SendMessageW(inner, win::WM_PASTE, 0, 0);
          break;
        }
        case 1: {
          // Each key is an edit of its own: undo may go back to the text
          // between two of them. Typed texts are at most 255 keys (a long
          // text comes by paste): 12,800 keys, each laying the editor out,
          // took an input minutes and tried nothing 255 keys do not.
          std::uint8_t n = 0;
          for (rtl::Char c : pastefuzz::LengthAndText(r, n)) {
            win::SendMessageW(inner, win::WM_CHAR, c, 0);
            held.insert(heldKey(edit->Text()));
          }
          break;
        }
        case 2: {
          const int a = r.byte(), b = r.byte();
          edit->SetSelection(a % (int(before.size()) + 2), b % (int(before.size()) + 2));
          break;
        }
        case 3: {
          // Undo brings back a text the editor held, longer than the
          // maximum too when the program had set it so.
          userAction = false;
          undo = true;
          win::SendMessageW(inner, win::WM_CHAR, 26, 0);  // Ctrl+Z
          break;
        }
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
    if (undo) pastefuzz::Require(held.count(heldKey(after)) == 1);
    held.insert(heldKey(after));
    const int caret = edit->CursorPos();
    pastefuzz::Require(caret >= 0 && caret <= int(after.size()));
    pastefuzz::Require(edit->SelStart() + edit->SelLength() <= int(after.size()));
  }
  // The editor gives up the focus and its list within the input that used
  // them, so what leaving does is this input's own.
  try {
    if (isCombo) host.combo->SetDroppedDown(false);
    win::SetFocus(host.focus);
    win::headless::ProcessMessages();
  } catch (...) {
    std::abort();
  }
  // Registered after the first input, so that it runs before the library's
  // objects that input brought into being are gone.
  static const bool freedAtExit = std::atexit(pasteFuzzFreeHost) == 0;
  (void)freedAtExit;
  return 0;
}
