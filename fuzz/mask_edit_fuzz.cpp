// Keys, pastes, selections and clicks on a headless masked editor. The first
// byte chooses the mask kind and settings, then a length byte and the mask's
// UTF-8 bytes; the rest is a list of actions, each an action byte and its
// arguments. After every action the text is an accepted prefix of the
// expression (expression kinds) or exactly as long as the picture mask
// (focused, standard kind), and no exception escapes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lib/core/cxClasses.h"
#include "lib/core/dxSmartImage.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/editors/cxMaskEdit.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/forms.h"
#include "platform/win/clipboard.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "fuzz/paste_fuzz_support.h"
#include "fuzz/plain_schedule.h"

namespace {

using rtl::String;

// The text is one the expression takes character by character.
bool maskFuzzAcceptedPrefix(editors::TcxRegExpr& AExpr, const String& AText) {
  AExpr.Reset();
  for (rtl::Char c : AText) {
    rtl::Char token = c;
    if (!AExpr.Next(token)) return false;
  }
  return true;
}

// The editor, made once for the run: making and placing it took most of an
// input's time. Each input empties it and sets every setting and its mask,
// empties the clipboard and undo, and ends with the focus back where it was,
// so it meets the editor as a fresh process would.
struct MaskFuzzHost {
  ui::TForm* form = nullptr;
  editors::TcxMaskEdit* edit = nullptr;
  win::HWND focus = nullptr;  // where the focus is before the editor takes it
};

MaskFuzzHost& maskFuzzHost() {
  static MaskFuzzHost* host = [] {
    static win::headless::HeadlessScope screen;
    pastefuzz::StartEditorUnits();
    auto* h = new MaskFuzzHost;
    h->form = pastefuzz::ShownForm(300, 100);
    h->edit = rtl::Create<editors::TcxMaskEdit>(h->form);
    h->edit->SetParent(h->form);
    h->edit->SetBounds(10, 10, 200, 21);
    win::headless::ProcessMessages();
    h->focus = win::GetFocus();
    return h;
  }();
  return *host;
}

// The editor goes before the library's own objects at the end of the run, as
// a program's forms do: left alive, it would hear from objects already gone.
void maskFuzzFreeHost() {
  MaskFuzzHost& host = maskFuzzHost();
  host.edit->Free();
  host.form->Free();
  win::headless::ProcessMessages();
}

}  // namespace

FUZZ_PREFER_PLAIN_SCHEDULE_LEAKS_AT_EXIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MaskFuzzHost& host = maskFuzzHost();
  if (size < 2) return 0;
  pastefuzz::Reader r{data, data + size};
  const std::uint8_t settings = r.byte();
  const String mask = r.utf8(r.byte());
  const auto kind = static_cast<editors::TcxEditMaskKind>((settings & 3) % 3);
  if (win::OpenClipboard(nullptr)) {
    win::EmptyClipboard();
    win::CloseClipboard();
  }

  editors::TcxMaskEdit* edit = host.edit;
  editors::TcxMaskEditProperties* p = edit->ActiveProperties();
  p->SetEditMask(String());
  edit->SetText(String());
  // One change for the settings and the mask: the editor takes them, lays
  // itself out and compiles its mode once.
  p->BeginUpdate();
  p->SetMaskKind(kind);
  p->SetCaseInsensitive((settings & 4) != 0);
  p->SetIgnoreMaskBlank((settings & 8) != 0);
  p->SetAlwaysShowBlanksAndLiterals((settings & 16) != 0);
  try {
    p->SetEditMask(mask);
  } catch (const editors::EcxMaskEditError&) {
    // A pattern with errors leaves the editor unmasked.
  }
  p->EndUpdate();
  // The expression the checks run on, as the editor compares.
  editors::TcxRegExpr check;
  bool checked = false;
  if (kind != editors::TcxEditMaskKind::emkStandard && !p->EditMask().empty() &&
      !editors::TcxCustomMaskEditProperties::EmptyMask(p->EditMask())) {
    const std::string utf8 = rtl::StringToUtf8(p->EditMask());
    rtl::TBytesStream stream(rtl::TBytes(utf8.begin(), utf8.end()));
    try {
      check.Compile(&stream);
      check.SetCaseInsensitive(p->CaseInsensitive());
      checked = true;
    } catch (const editors::EcxRegExprError&) {
    }
  }
  win::SendMessageW(edit->InnerEdit()->Handle(), win::EM_EMPTYUNDOBUFFER, 0, 0);
  edit->SetFocus();
  win::headless::ProcessMessages();
  win::HWND inner = edit->InnerEdit()->Handle();
  int count = -1;
  if (kind == editors::TcxEditMaskKind::emkStandard && !p->EditMask().empty())
    if (auto* mode = dynamic_cast<editors::TcxMaskEditStandardMode*>(edit->Mode())) count = mode->Mask()->Count();
  for (int step = 0; r.more() && step < 64; ++step) {
    try {
      switch (r.byte() % 10) {
        case 0: {
          pastefuzz::PutOnClipboard(r.utf8(r.byte()));
          win::SendMessageW(inner, win::WM_CHAR, 22, 0);  // Ctrl+V
          break;
        }
        case 1:
          for (rtl::Char c : r.utf8(r.byte())) win::SendMessageW(inner, win::WM_CHAR, c, 0);
          break;
        case 2: {
          const int length = int(rtl::VarToStr(edit->GetDisplayValue()).size());
          const int a = r.byte(), b = r.byte();
          edit->SetSelection(a % (length + 2), b % (length + 2));
          break;
        }
        case 3: win::SendMessageW(inner, win::WM_CHAR, 8, 0); break;
        case 4: {
          static const win::UINT keys[] = {win::VK_DELETE, win::VK_HOME, win::VK_END, win::VK_LEFT, win::VK_RIGHT};
          const std::uint8_t b = r.byte();
          if (b & 0x80) win::headless::KeyDown(win::VK_SHIFT);
          win::headless::PressKey(keys[(b & 0x7F) % 5]);
          if (b & 0x80) win::headless::KeyUp(win::VK_SHIFT);
          break;
        }
        case 5: {
          const int x = r.byte() % 200;
          win::SendMessageW(inner, win::WM_LBUTTONDOWN, win::MK_LBUTTON, win::LPARAM(x | (5 << 16)));
          win::SendMessageW(inner, win::WM_LBUTTONUP, 0, win::LPARAM(x | (5 << 16)));
          break;
        }
        case 6: {
          pastefuzz::PutOnClipboard(r.utf8(r.byte()));
          edit->PasteFromClipboard();
          break;
        }
        case 7: edit->SetSelText(r.utf8(r.byte())); break;
        case 8: win::SendMessageW(inner, win::WM_CHAR, 24, 0); break;  // Ctrl+X
        default: edit->SetText(r.utf8(r.byte())); break;
      }
      win::headless::ProcessMessages();
    } catch (...) {
      std::abort();
    }
    const String text = rtl::VarToStr(edit->GetDisplayValue());
    if (checked) pastefuzz::Require(maskFuzzAcceptedPrefix(check, text));
    // One position a character, a surrogate pair too.
    if (count >= 0) pastefuzz::Require(int(editors::cxMaskChars(text).size()) == count);
    const int caret = edit->CursorPos();
    pastefuzz::Require(caret >= 0 && caret <= int(text.size()));
  }
  // The editor gives up the focus within the input that gave it, so what
  // leaving does is this input's own.
  try {
    win::SetFocus(host.focus);
    win::headless::ProcessMessages();
  } catch (...) {
    std::abort();
  }
  // Registered after the first input, so that it runs before the library's
  // objects that input brought into being are gone.
  static const bool freedAtExit = std::atexit(maskFuzzFreeHost) == 0;
  (void)freedAtExit;
  return 0;
}
