// Text loaded into a rich edit window through EM_STREAMIN in random pieces.
// The first byte picks the encoding, the second seeds the piece sizes; the
// rest is the text's bytes. Every piece stays within cb (guard bytes behind
// it stay untouched) and the window ends with exactly the text the whole
// bytes convert to: nothing lost, nothing doubled.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/richedit/document.h"
#include "platform/richedit/richedit.h"
#include "platform/richedit/text_reader.h"
#include "platform/win/headless.h"
#include "platform/win/message_loop.h"
#include "platform/win/window.h"

namespace {

struct LoadFuzzSource {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  std::mt19937* rng;
  richedit::TextPieceReader* reader = nullptr;
};

richedit::DWORD loadFuzzCallback(win::DWORD_PTR cookie, richedit::BYTE* buffer, richedit::LONG cb,
                                 richedit::LONG* pcb) {
  auto* s = reinterpret_cast<LoadFuzzSource*>(cookie);
  const int want = 1 + int((*s->rng)() % unsigned(cb));
  std::vector<rtl::Byte> piece(std::size_t(want) + 8, 0xEE);
  const int got = s->reader->Read(piece.data(), want);
  if (got < 0 || got > want) std::abort();
  for (std::size_t i = std::size_t(want); i < piece.size(); ++i)
    if (piece[i] != 0xEE) std::abort();
  std::copy_n(piece.data(), got, buffer);
  *pcb = got;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static win::headless::HeadlessScope* scope = new win::headless::HeadlessScope();
  static win::HMODULE module = win::LoadLibraryW(u"Msftedit.dll");
  static win::HWND hwnd = win::CreateWindowExW(0, u"RICHEDIT50W", u"", win::WS_POPUP | richedit::ES_MULTILINE, 0, 0,
                                               200, 100, nullptr, nullptr, nullptr, nullptr);
  (void)scope;
  (void)module;
  if (!hwnd || size < 2) return 0;
  rtl::TEncoding* encodings[] = {rtl::TEncoding::UTF8(), rtl::TEncoding::Unicode(),
                                 rtl::TEncoding::BigEndianUnicode(), rtl::TEncoding::ANSI()};
  rtl::TEncoding* enc = encodings[data[0] % 4];
  std::mt19937 rng(data[1]);
  const std::uint8_t* body = data + 2;
  const std::size_t n = size - 2;

  LoadFuzzSource src{body, n, 0, &rng};
  richedit::TextPieceReader reader(
      [&](rtl::Byte* buf, int count) {
        const int k = std::min<int>({count, int(n - src.at), 1 + int(rng() % 7)});
        std::copy_n(body + src.at, k, buf);
        src.at += std::size_t(k);
        return k;
      },
      enc);
  src.reader = &reader;
  richedit::EDITSTREAM es;
  es.dwCookie = reinterpret_cast<win::DWORD_PTR>(&src);
  es.pfnCallback = &loadFuzzCallback;
  win::SendMessageW(hwnd, richedit::EM_STREAMIN, richedit::SF_TEXT | richedit::SF_UNICODE,
                    reinterpret_cast<win::LPARAM>(&es));
  if (es.dwError != 0) std::abort();
  if (src.at != n) std::abort();

  // What the whole bytes say; a U+FEFF at the start (a preamble) goes once.
  const bool exact = enc->CodePage() != 65001 || rtl::TEncoding::IsValidUtf8(body, n);
  rtl::String whole = enc->GetString(body, n);
  if (!whole.empty() && whole[0] == 0xFEFF) whole.erase(0, 1);
  richedit::Document expected;
  expected.Replace(0, 0, whole, expected.defaultFormat);

  const auto len = win::SendMessageW(hwnd, richedit::EM_GETTEXTLENGTHEX, 0, 0);
  rtl::String got(std::size_t(len) + 1, u'\0');
  richedit::TEXTRANGEW tr;
  tr.chrg = {0, -1};
  tr.lpstrText = got.data();
  got.resize(std::size_t(win::SendMessageW(hwnd, richedit::EM_GETTEXTRANGE, 0, reinterpret_cast<win::LPARAM>(&tr))));
  if (exact && got != expected.Text()) std::abort();
  return 0;
}
