// libFuzzer target: BLOB editor values (database fields, pasted text) through
// the kind resolution, the display texts and, for pictures, the picture
// loader. The first byte picks the kind (low 3 bits, bekAuto resolved with
// no provider) and the paint style (next 2 bits); the second how the value
// arrives (UTF-8 text, ANSI bytes, a byte array, Null); the rest is the
// value. The text style of a memo shows a prefix of the value with no line
// break; a glyph index stays within the eight glyphs; a picture that loads
// saves and loads again to the same size; no exception escapes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/value_editors_fuzz_support.h"
#include "lib/core/cxClasses.h"
#include "lib/core/dxSmartImage.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/editors_ext/cxBlobEdit.h"
#include "lib/editors_ext/cxEditorsExtUnits.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/variant.h"
#include "platform/win/headless.h"

namespace {

using editors_ext::TcxBlobEditKind;
using editors_ext::TcxBlobPaintStyle;

void blobFuzzRequire(bool AHolds) {
  if (!AHolds) std::abort();
}

rtl::Variant blobFuzzValue(std::uint8_t AForm, std::string_view ABytes) {
  switch (AForm % 4) {
    case 0: return rtl::Variant(rtl::Utf8ToString(ABytes));
    case 1: return rtl::Variant::FromAnsiString(std::string(ABytes));
    case 2: {
      rtl::Variant a = rtl::VarArrayCreate({0, static_cast<rtl::Integer>(ABytes.size()) - 1}, rtl::varByte);
      for (std::size_t i = 0; i < ABytes.size(); ++i)
        rtl::VarArrayPut(a, rtl::Variant(static_cast<unsigned char>(ABytes[i])), static_cast<rtl::Integer>(i));
      return a;
    }
    default: return rtl::Null();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  valuefuzz::StartValueEditorUnits();
  if (size < 2) return 0;
  // Values longer than a page of memo text add nothing the fuzzer can reach.
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), std::min<std::size_t>(size - 2, 1 << 16));
  const auto kind = static_cast<TcxBlobEditKind>((data[0] & 7) % 5);
  const auto style = static_cast<TcxBlobPaintStyle>(((data[0] >> 3) & 3) % 3);
  const rtl::Variant value = blobFuzzValue(data[1], bytes);

  auto* properties = rtl::Create<editors_ext::TcxBlobEditProperties>(nullptr);
  properties->SetBlobEditKind(kind);
  properties->SetBlobPaintStyle(style);
  const TcxBlobEditKind resolved = properties->CorrectBlobEditKind();
  blobFuzzRequire(resolved != TcxBlobEditKind::bekAuto);  // no provider: always resolved
  const rtl::String shown = properties->GetDisplayText(value, false);
  const rtl::String full = properties->GetDisplayText(value, true);
  (void)full;
  if (resolved == TcxBlobEditKind::bekMemo && style == TcxBlobPaintStyle::bpsText && rtl::VarIsStr(value)) {
    const rtl::String text = rtl::VarToStr(value);
    blobFuzzRequire(shown.find_first_of(u"\r\n") == rtl::String::npos);
    blobFuzzRequire(text.compare(0, shown.size(), shown) == 0);
  }
  const int glyph = editors_ext::cxBlobEditGlyphIndex(resolved, value);
  blobFuzzRequire(glyph >= 0 && glyph < 8);
  properties->CompareDisplayValues(value, value);

  if (resolved == TcxBlobEditKind::bekPict) {
    ui::TPicture picture;
    editors_ext::LoadPicture(&picture, properties->PictureGraphicClass(), value);
    const std::string saved = editors_ext::SavePicture(&picture);
    if (!saved.empty()) {
      ui::TPicture again;
      editors_ext::LoadPicture(&again, properties->PictureGraphicClass(), rtl::Variant::FromAnsiString(saved));
      blobFuzzRequire(again.Width() == picture.Width() && again.Height() == picture.Height());
    }
  }
  delete properties;
  return 0;
}
