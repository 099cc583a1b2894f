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

namespace {

using rtl::String;

void memoFuzzRequire(bool AHolds) {
  if (!AHolds) std::abort();
}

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
  memoFuzzRequire(out == expected);
}

void memoFuzzClipboard(const String& AText) {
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

struct MemoFuzzReader {
  const std::uint8_t* p;
  const std::uint8_t* end;
  bool more() const { return p < end; }
  std::uint8_t byte() { return p < end ? *p++ : 0; }
  String text() {
    const std::uint8_t n = byte();
    const size_t take = std::min<size_t>(n == 255 ? 64 : n, size_t(end - p));
    String s = rtl::Utf8ToString(std::string_view(reinterpret_cast<const char*>(p), take));
    p += take;
    // Raw units too: a lone surrogate or LF CR that UTF-8 cannot carry.
    if (n & 1) s += char16_t(0xD800 + (n & 0x3FF));
    if (n & 2) s += u"\n\r";
    if (n == 255) {
      String longer;
      for (int i = 0; i < 200; ++i) longer += s;
      s = longer;
    }
    return s;
  }
};

bool memoFuzzHigh(rtl::Char c) { return c >= 0xD800 && c <= 0xDBFF; }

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
    for (const core::TdxLibraryUnit& unit : editors_ext::cxEditorsExtLibraryUnits())
      if (unit.Start) unit.Start();
    return true;
  }();
  (void)started;
  if (size < 1) return 0;
  memoFuzzCheckCorrection(rtl::Utf8ToString(std::string_view(reinterpret_cast<const char*>(data), size)));
  static ui::TForm* form = [] {
    ui::TForm* f = rtl::Create<ui::TForm>(nullptr);
    f->SetBounds(0, 0, 300, 200);
    f->Show();
    return f;
  }();
  auto* memo = rtl::Create<editors_ext::TcxMemo>(form);
  memo->SetParent(form);
  memo->SetBounds(10, 10, 250, 150);
  const std::uint8_t settings = data[0];
  const int maxLength = settings & 31;
  memo->Properties()->SetMaxLength(maxLength);
  if (settings & 0x80) memo->InnerEdit()->SetFocus();
  win::headless::ProcessMessages();
  win::HWND inner = memo->InnerEdit()->Handle();
  MemoFuzzReader r{data + 1, data + size};
  for (int step = 0; r.more() && step < 48; ++step) {
    editors::IcxInnerTextEdit* edit = memo->InnerTextEdit();
    const String before = rtl::VarToStr(edit->GetEditValue());
    try {
      switch (r.byte() % 5) {
        case 0: {
          memoFuzzClipboard(r.text());
          win::SendMessageW(inner, win::WM_PASTE, 0, 0);
          break;
        }
        case 1: {
          const String text = r.text();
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
          const String text = r.text();
          const int selStart = edit->GetSelStart(), selLength = edit->GetSelLength();
          const bool focused = memo->Focused();
          memo->SetSelText(text);
          const String after = rtl::VarToStr(edit->GetEditValue());
          if (focused && maxLength > 0 && selStart + int(text.size()) > maxLength) {
            // What went in is a prefix of the text, cut before a pair.
            const int inserted = int(after.size()) - (int(before.size()) - selLength);
            memoFuzzRequire(inserted <= std::max(0, maxLength - selStart));
            if (inserted > 0 && inserted < int(text.size()))
              memoFuzzRequire(!memoFuzzHigh(text[size_t(inserted) - 1]) || !(text[size_t(inserted)] >= 0xDC00 &&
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
    memoFuzzRequire(edit->GetSelStart() + edit->GetSelLength() <= int(after.size()));
  }
  memo->Free();
  win::headless::ProcessMessages();
  return 0;
}
