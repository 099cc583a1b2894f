#pragma once
// What the harnesses that paste and type into headless editors share: the
// editors' units started once, a shown form to hold the editor, the text put
// on the clipboard, and the reader of the action bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lib/core/cxClasses.h"
#include "lib/core/dxSmartImage.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/forms.h"
#include "platform/win/clipboard.h"
#include "platform/win/win.h"

namespace pastefuzz {

// A broken rule stops the run where libFuzzer sees it.
inline void Require(bool AHolds) {
  if (!AHolds) std::abort();
}

inline void StartEditorUnits() {
  core::cxClassesUnitStart();
  core::dxGDIPlusClassesUnitStart();
  lookandfeel::cxControlsSystemUnitStart();
  lookandfeel::cxLookAndFeelPaintersUnitStart();
  lookandfeel::cxLookAndFeelsUnitStart();
  editors::cxEditConstsUnitStart();
  editors::cxEditUtilsUnitStart();
  editors::cxEditUnitStart();
}

// A shown form of the size given, made once for the run.
inline ui::TForm* ShownForm(int AWidth, int AHeight) {
  ui::TForm* f = rtl::Create<ui::TForm>(nullptr);
  f->SetBounds(0, 0, AWidth, AHeight);
  f->Show();
  return f;
}

inline void PutOnClipboard(const rtl::String& AText) {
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

// The action bytes; past the end every byte reads 0.
struct Reader {
  const std::uint8_t* p;
  const std::uint8_t* end;
  bool more() const { return p < end; }
  std::uint8_t byte() { return p < end ? *p++ : 0; }
  // Up to AMost bytes as UTF-8, fewer where the input ends.
  rtl::String utf8(std::size_t AMost) {
    const std::size_t take = std::min<std::size_t>(AMost, std::size_t(end - p));
    rtl::String s = rtl::Utf8ToString(std::string_view(reinterpret_cast<const char*>(p), take));
    p += take;
    return s;
  }
};

// A length byte and its UTF-8 bytes; 255 takes 64 bytes and repeats them
// 200 times to make a long text.
inline rtl::String LengthAndText(Reader& r, std::uint8_t& ALength) {
  ALength = r.byte();
  return r.utf8(ALength == 255 ? 64 : ALength);
}

inline rtl::String Repeated(const rtl::String& AText, int ATimes) {
  rtl::String longer;
  for (int i = 0; i < ATimes; ++i) longer += AText;
  return longer;
}

}  // namespace pastefuzz
