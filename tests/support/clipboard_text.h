#pragma once
// Text on the clipboard, as another program's copy leaves it for a paste
// (CF_UNICODETEXT, ended by a zero), and the text a copy left there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/win/clipboard.h"

namespace testing_support {

// Empties the clipboard and puts `text` on it; `owner` opens it (none unless
// given) and so becomes its owner.
inline void SetClipboardText(std::u16string_view text, win::HWND owner = nullptr) {
  ASSERT_TRUE(win::OpenClipboard(owner));
  win::EmptyClipboard();
  win::HGLOBAL mem = win::GlobalAlloc(win::GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
  auto* p = static_cast<char16_t*>(win::GlobalLock(mem));
  std::copy(text.begin(), text.end(), p);
  p[text.size()] = 0;
  win::GlobalUnlock(mem);
  win::SetClipboardData(win::CF_UNICODETEXT, mem);
  win::CloseClipboard();
}

// The clipboard's text; empty when it holds none or cannot be opened.
inline std::u16string ClipboardText() {
  std::u16string out;
  if (!win::OpenClipboard(nullptr)) return out;
  if (win::HANDLE h = win::GetClipboardData(win::CF_UNICODETEXT)) {
    auto* p = static_cast<const char16_t*>(win::GlobalLock(static_cast<win::HGLOBAL>(h)));
    if (p) out = p;
    win::GlobalUnlock(static_cast<win::HGLOBAL>(h));
  }
  win::CloseClipboard();
  return out;
}

}  // namespace testing_support
