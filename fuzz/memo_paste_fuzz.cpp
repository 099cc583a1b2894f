// Pasted text into a headless memo: the line-break correction on its own
// (every LF CR found left to right becomes two CR LF and nothing else
// changes; a corrected text need not stay as it is when corrected again,
// as an LF before a new CR LF forms another pair), then pastes, replacements of the selection and
// the program's SetSelText with a maximum length. The first byte chooses
// the maximum length and focus; the rest is a list of actions, each an
// action byte and, for texts, a length byte and UTF-8 bytes (NUL, lone CR
// or LF, LF CR, lone surrogates and long texts come through as they are).
// A focused SetSelText never takes the text past the maximum length nor
// leaves half a surrogate pair of what it inserted; no exception escapes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lib/core/cxClasses.h"
#include "lib/core/dxSmartImage.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/editors_ext/cxEditorsExtUnits.h"
#include "lib/editors_ext/cxMemo.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/forms.h"
#include "platform/win/clipboard.h"
#include "platform/win/edit.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "fuzz/paste_fuzz_support.h"
#include "fuzz/plain_schedule.h"

namespace {

using rtl::String;

// The correction's own rules, checked against a plain reading of them.
void memoFuzzCheckCorrection(const String& in) {
  const String out = editors_ext::CorrectLineBreaks(in);
  String expected;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == u'\n' && i + 1 < in.size() && in[i + 1] == u'\r') {
      expected += u"\r\n\r\n";
      ++i;
    } else if (in[i] == u'\r' && i + 1 < in.size() && in[i + 1] == u'\n') {
      expected += u"\r\n";
      ++i;
    } else {
      expected += in[i];
    }
  }
  pastefuzz::Require(out == expected);
}

// Texts of a length byte and UTF-8 bytes, with raw units too: a lone
// surrogate or LF CR that UTF-8 cannot carry (255: a long text).
rtl::String memoFuzzText(pastefuzz::Reader& r) {
  std::uint8_t n = 0;
  String s = pastefuzz::LengthAndText(r, n);
  if (n & 1) s += char16_t(0xD800 + (n & 0x3FF));
  if (n & 2) s += u"\n\r";
  return n == 255 ? pastefuzz::Repeated(s, 200) : s;
}

bool memoFuzzHigh(rtl::Char c) { return c >= 0xD800 && c <= 0xDBFF; }

// The memo, made once for the run: making and placing it took most of an
// input's time. Each input empties it, its undo and the clipboard, sets its
// maximum length, and ends with the focus back where it was, so it meets
// the memo as a fresh process would.
struct MemoFuzzHost {
  ui::TForm* form = nullptr;
  editors_ext::TcxMemo* memo = nullptr;
  win::HWND focus = nullptr;  // where the focus is before the memo takes it
};

MemoFuzzHost& memoFuzzHost() {
  static MemoFuzzHost* host = [] {
    static win::headless::HeadlessScope screen;
    pastefuzz::StartEditorUnits();
    for (const core::TdxLibraryUnit& unit : editors_ext::cxEditorsExtLibraryUnits())
      if (unit.Start) unit.Start();
    auto* h = new MemoFuzzHost;
    h->form = pastefuzz::ShownForm(300, 200);
    h->memo = rtl::Create<editors_ext::TcxMemo>(h->form);
    h->memo->SetParent(h->form);
    h->memo->SetBounds(10, 10, 250, 150);
    win::headless::ProcessMessages();
    h->focus = win::GetFocus();
    return h;
  }();
  return *host;
}

// The memo goes before the library's own objects at the end of the run, as
// a program's forms do: left alive, it would hear from objects already gone.
void memoFuzzFreeHost() {
  MemoFuzzHost& host = memoFuzzHost();
  host.memo->Free();
  host.form->Free();
  win::headless::ProcessMessages();
}

}  // namespace

FUZZ_PREFER_PLAIN_SCHEDULE_LEAKS_AT_EXIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemoFuzzHost& host = memoFuzzHost();
  if (size < 1) return 0;
  memoFuzzCheckCorrection(rtl::Utf8ToString(std::string_view(reinterpret_cast<const char*>(data), size)));
  if (win::OpenClipboard(nullptr)) {
    win::EmptyClipboard();
    win::CloseClipboard();
  }
  editors_ext::TcxMemo* memo = host.memo;
  const std::uint8_t settings = data[0];
  const int maxLength = settings & 31;
  // An empty text fits any maximum: each setting changes (and lays the
  // memo out) only when it differs from the last input's.
  memo->SetText(String());
  memo->Properties()->SetMaxLength(maxLength);
  win::SendMessageW(memo->InnerEdit()->Handle(), win::EM_EMPTYUNDOBUFFER, 0, 0);
  if (settings & 0x80) memo->InnerEdit()->SetFocus();
  win::headless::ProcessMessages();
  win::HWND inner = memo->InnerEdit()->Handle();
  pastefuzz::Reader r{data + 1, data + size};
  for (int step = 0; r.more() && step < 48; ++step) {
    editors::IcxInnerTextEdit* edit = memo->InnerTextEdit();
    const String before = rtl::VarToStr(edit->GetEditValue());
    try {
      switch (r.byte() % 5) {
        case 0: {
          pastefuzz::PutOnClipboard(memoFuzzText(r));
          win::SendMessageW(inner, win::WM_PASTE, 0, 0);
          break;
        }
        case 1: {
          const String text = memoFuzzText(r);
          win::SendMessageW(inner, win::EM_REPLACESEL, 1, reinterpret_cast<win::LPARAM>(text.c_str()));
          break;
        }
        case 2: {
          const int a = r.byte(), b = r.byte();
          edit->SetSelStart(a % (int(before.size()) + 2));
          edit->SetSelLength(b % (int(before.size()) + 2));
          break;
        }
        case 3: {
          const String text = memoFuzzText(r);
          const int selStart = edit->GetSelStart(), selLength = edit->GetSelLength();
          const bool focused = memo->Focused();
          memo->SetSelText(text);
          const String after = rtl::VarToStr(edit->GetEditValue());
          if (focused && maxLength > 0 && selStart + int(text.size()) > maxLength) {
            // What went in is a prefix of the text, cut before a pair.
            const int inserted = int(after.size()) - (int(before.size()) - selLength);
            pastefuzz::Require(inserted <= std::max(0, maxLength - selStart));
            if (inserted > 0 && inserted < int(text.size()))
              pastefuzz::Require(!memoFuzzHigh(text[size_t(inserted) - 1]) || !(text[size_t(inserted)] >= 0xDC00 &&
                                                                              text[size_t(inserted)] <= 0xDFFF));
          }
          break;
        }
        default: memo->ClearSelection(); break;
      }
      win::headless::ProcessMessages();
    } catch (...) {
      std::abort();
    }
    const String after = rtl::VarToStr(edit->GetEditValue());
    pastefuzz::Require(edit->GetSelStart() + edit->GetSelLength() <= int(after.size()));
  }
  // The memo gives up the focus within the input that gave it, so what
  // leaving does is this input's own.
  try {
    win::SetFocus(host.focus);
    win::headless::ProcessMessages();
  } catch (...) {
    std::abort();
  }
  // Registered after the first input, so that it runs before the library's
  // objects that input brought into being are gone.
  static const bool freedAtExit = std::atexit(memoFuzzFreeHost) == 0;
  (void)freedAtExit;
  return 0;
}
