// Rich text from outside into two headless rich edits, the library's editor
// and the platform's plain one, each made once: documents loaded through
// their lines' LoadFromStream (RTF, or text in the encoding its preamble
// says), pastes of "Rich Text Format" and of text, typing, selections,
// undo, and a save loaded back. The first byte sets plain-text streams and
// the maximum length; then actions, each an action byte and, for bytes, a
// two-byte length and the bytes.
// Promises checked: a load either takes the document or fails with the
// library's error; the selection stays within the text; a document saved
// and loaded again gives the same text; typing and pasting never take the
// text past the maximum length; no other exception escapes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "fuzz/plain_schedule.h"
#include "fuzz/value_editors_fuzz_support.h"
#include "lib/editors_ext/cxRichEdit.h"
#include "platform/richedit/comctrls.h"
#include "platform/richedit/richedit.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/except.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"
#include "platform/win/clipboard.h"
#include "platform/win/headless.h"

namespace {

using rtl::String;

struct RichEditFuzzSetup {
  ui::TForm* form = nullptr;
  editors_ext::TcxRichEdit* rich = nullptr;
  ui::TRichEdit* plain = nullptr;
  unsigned rtfFormat = 0;
};

RichEditFuzzSetup& richEditFuzzSetup() {
  static RichEditFuzzSetup s = [] {
    valuefuzz::StartValueEditorUnits();
    RichEditFuzzSetup r;
    r.form = pastefuzz::ShownForm(400, 300);
    r.rich = rtl::Create<editors_ext::TcxRichEdit>(r.form);
    r.rich->SetParent(r.form);
    r.rich->SetBounds(10, 10, 300, 120);
    r.plain = rtl::Create<ui::TRichEdit>(r.form);
    r.plain->SetParent(r.form);
    r.plain->SetBounds(10, 140, 300, 120);
    r.rtfFormat = win::RegisterClipboardFormatW(u"Rich Text Format");
    win::headless::ProcessMessages();
    // The editors go before the units' and the screen's statics do.
    std::atexit([] { richEditFuzzSetup().form->Free(); });
    return r;
  }();
  return s;
}

std::string_view richEditFuzzBytes(pastefuzz::Reader& r) {
  std::size_t n = r.byte();
  n |= std::size_t(r.byte()) << 8;
  n = std::min<std::size_t>(n, std::size_t(r.end - r.p));
  std::string_view bytes(reinterpret_cast<const char*>(r.p), n);
  r.p += n;
  return bytes;
}

void richEditFuzzClipboard(unsigned AFormat, const void* ABytes, std::size_t ASize) {
  if (!win::OpenClipboard(nullptr)) return;
  win::EmptyClipboard();
  win::HGLOBAL mem = win::GlobalAlloc(win::GMEM_MOVEABLE, std::max<std::size_t>(ASize, 1));
  if (void* p = win::GlobalLock(mem)) {
    if (ASize) std::memcpy(p, ABytes, ASize);
    win::GlobalUnlock(mem);
    win::SetClipboardData(AFormat, mem);
  }
  win::CloseClipboard();
}

// Loads into lines; the library's refusal is the one expected failure.
void richEditFuzzLoad(rtl::TStrings* ALines, std::string_view ABytes) {
  rtl::TBytesStream stream(rtl::TBytes(ABytes.begin(), ABytes.end()));
  try {
    ALines->LoadFromStream(stream);
  } catch (const rtl::Exception&) {
  }
}

int richEditFuzzLength(win::HWND AWindow) {
  richedit::GETTEXTLENGTHEX how{richedit::GTL_NUMCHARS, 1200};
  return int(win::SendMessageW(AWindow, richedit::EM_GETTEXTLENGTHEX, reinterpret_cast<win::WPARAM>(&how), 0));
}

void richEditFuzzCheckSelection(win::HWND AWindow) {
  richedit::CHARRANGE range{};
  win::SendMessageW(AWindow, richedit::EM_EXGETSEL, 0, reinterpret_cast<win::LPARAM>(&range));
  const int length = richEditFuzzLength(AWindow);
  // The end of a rich edit's text is one past its last character.
  pastefuzz::Require(range.cpMin >= 0 && range.cpMin <= range.cpMax && range.cpMax <= length + 1);
}

// A document saved and loaded again has the same text (plain text as UTF-8,
// which holds any text).
void richEditFuzzRoundTrip(rtl::TStrings* ALines) {
  const String text = ALines->Text();
  rtl::TMemoryStream saved;
  ALines->SaveToStream(saved, rtl::TEncoding::UTF8());
  saved.SetPosition(0);
  ALines->LoadFromStream(saved, rtl::TEncoding::UTF8());
  pastefuzz::Require(ALines->Text() == text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzzschedule::PreferPlainScheduleLeaksAtExit(argc, argv);
  richEditFuzzSetup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RichEditFuzzSetup& s = richEditFuzzSetup();
  if (size < 1) return 0;
  pastefuzz::Reader r{data, data + size};
  const std::uint8_t settings = r.byte();
  // What the last input changed is set back first.
  s.rich->Properties()->SetPlainText((settings & 1) != 0);
  s.plain->SetPlainText((settings & 2) != 0);
  const int maxLength = (settings >> 2) & 31;
  s.rich->Properties()->SetMaxLength(maxLength);
  s.rich->Lines()->Clear();
  s.plain->Lines()->Clear();
  win::HWND rich = s.rich->InnerEdit()->Handle(), plain = s.plain->Handle();
  win::SendMessageW(rich, richedit::EM_EMPTYUNDOBUFFER, 0, 0);
  win::SendMessageW(plain, richedit::EM_EMPTYUNDOBUFFER, 0, 0);
  s.rich->SetFocus();
  for (int step = 0; r.more() && step < 24; ++step) {
    const int before = richEditFuzzLength(rich);
    bool typed = false;
    try {
      switch (r.byte() % 9) {
        case 0: richEditFuzzLoad(s.rich->Lines(), richEditFuzzBytes(r)); break;
        case 1: richEditFuzzLoad(s.plain->Lines(), richEditFuzzBytes(r)); break;
        case 2: {
          const std::string_view rtf = richEditFuzzBytes(r);
          richEditFuzzClipboard(s.rtfFormat, rtf.data(), rtf.size());
          win::SendMessageW((step & 1) ? plain : rich, win::WM_PASTE, 0, 0);
          typed = (step & 1) == 0;
          break;
        }
        case 3: {
          const String text = rtl::Utf8ToString(richEditFuzzBytes(r));
          richEditFuzzClipboard(win::CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(char16_t));
          s.rich->PasteFromClipboard();
          typed = true;
          break;
        }
        case 4:
          for (rtl::Char c : rtl::Utf8ToString(richEditFuzzBytes(r))) win::SendMessageW(rich, win::WM_CHAR, c, 0);
          typed = true;
          break;
        case 5: {
          richedit::CHARRANGE range{r.byte() % (before + 2), 0};
          range.cpMax = range.cpMin + r.byte() % (before + 2);
          win::SendMessageW(rich, richedit::EM_EXSETSEL, 0, reinterpret_cast<win::LPARAM>(&range));
          break;
        }
        case 6: s.rich->Undo(); break;
        case 7: win::SendMessageW(rich, win::WM_CHAR, 8, 0); break;
        default:
          richEditFuzzRoundTrip(s.rich->Lines());
          richEditFuzzRoundTrip(s.plain->Lines());
          break;
      }
      win::headless::ProcessMessages();
    } catch (...) {
      std::abort();
    }
    const int after = richEditFuzzLength(rich);
    if (typed && maxLength > 0 && after > maxLength) pastefuzz::Require(after <= before);
    richEditFuzzCheckSelection(rich);
    richEditFuzzCheckSelection(plain);
  }
  return 0;
}
