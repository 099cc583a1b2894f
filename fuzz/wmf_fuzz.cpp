// libFuzzer target: Windows metafiles (placeable WMF) as stored pictures and
// files bring them. The bytes are checked, read through libwmf, drawn on a
// small surface and written back; a refused file raises EInvalidGraphic and
// leaves the graphic as it was. The checks in front of the library bound its
// work: file size, picture size, record count and every record's size.
#include <cstddef>
#include <cstdint>

#include "platform/rtl/streams.h"
#include "platform/ui/metafile.h"

namespace {

void wmfRead(const std::uint8_t* data, std::size_t size) {
  ui::OwnedObject<ui::TMetafile> metafile(rtl::Create<ui::TMetafile>());
  rtl::TBytesStream in(rtl::TBytes(data, data + size));
  try {
    metafile->LoadFromStream(&in);
  } catch (const ui::EInvalidGraphic&) {
    if (!metafile->Empty()) __builtin_trap();
    return;
  }
  if (metafile->Width() <= 0 || metafile->Height() <= 0) __builtin_trap();
  // A header that reads may still hold a drawing the renderer refuses:
  // that is the reader's own error, never a crash.
  try {
    const gdi::ImageBGRA drawn = metafile->Render(24, 16);
    if (drawn.width != 24 || drawn.height != 16) __builtin_trap();
  } catch (const ui::EInvalidGraphic&) {
  }
  rtl::TMemoryStream out;
  metafile->SaveToStream(&out);
  if (std::size_t(out.Size()) != size) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  wmfRead(data, size);
  return 0;
}
