// Fuzzes the reader of TIFF files through libtiff over memory.
// Any input must either decode or throw GpException. The pixel limit is the
// picture targets' 512 x 512 (fuzz/picture_limit.h): with 4M pixels, a header
// claiming a large picture had its frame mapped, filled and unmapped on every
// input, most of the run's time.
#include <cstddef>
#include <cstdint>

#include "platform/gdiplus/codecs/codecs.h"
#include "platform/gdiplus/status.h"
#include "fuzz/picture_limit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzpicture::LimitPictures();
  const gdiplus::codecs::DecodeOptions options;
  try {
    const gdiplus::codecs::DecodedImage image = gdiplus::codecs::decodeTiff({data, size}, options);
    volatile std::uint32_t sink = 0;
    for (const auto& frame : image.frames)
      if (!frame.pixels.empty()) sink = sink + frame.pixels.back();
  } catch (const gdiplus::GpException&) {
  }
  return 0;
}
