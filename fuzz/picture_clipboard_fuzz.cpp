// Clipboard blocks of every picture format the image editor pastes, read by
// the graphic class that takes each: the first byte picks the format (0 DIB,
// 1 PNG, 2 JPEG, 3 EMF, 4 WMF, 5 the picture format with its class name),
// the rest is the block.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/rtl/except.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/clipbrd.h"
#include "platform/ui/images.h"
#include "platform/ui/metafile.h"
#include "platform/win/clipboard.h"
#include "platform/win/constants.h"
#include "fuzz/picture_limit.h"

namespace {

template <class T>
void pictureClipRead(win::UINT format, win::HANDLE block) {
  ui::OwnedObject<ui::TGraphic> graphic(rtl::Create<T>());
  graphic->LoadFromClipboardFormat(format, block);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzpicture::LimitPictures();
  if (size == 0) return 0;
  const std::uint8_t* rest = data + 1;
  const std::size_t n = size - 1;
  win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE, n);
  if (n) std::memcpy(win::GlobalLock(block), rest, n);
  try {
    switch (data[0] % 6) {
      case 0: pictureClipRead<ui::TBitmap>(win::CF_DIB, block); break;
      case 1: pictureClipRead<ui::TPngImage>(ui::CF_PNG(), block); break;
      case 2: pictureClipRead<ui::TJPEGImage>(ui::CF_JPEG(), block); break;
      case 3: pictureClipRead<ui::TMetafile>(win::CF_ENHMETAFILE, block); break;
      case 4: pictureClipRead<ui::TMetafile>(win::CF_METAFILEPICT, block); break;
      default: {
        std::size_t offset = 0;
        if (ui::TGraphicClass cls = ui::PictureFormatClass(rest, n, &offset)) {
          ui::OwnedObject<ui::TGraphic> graphic(cls.Create());
          graphic->LoadFromClipboardFormat(ui::CF_PICTURE(), block);
        }
        break;
      }
    }
  } catch (const rtl::Exception&) {
    // Refused data is the expected outcome for most inputs.
  }
  win::GlobalFree(block);
  return 0;
}
