// Fuzzes the reader of GIF files: frames, extensions, composition.
// Any input must either decode or throw GpException; a smaller pixel limit
// than the default keeps each run's memory and time modest (a header that
// claims 2048 x 2048 pixels fills them all).
#include <cstddef>
#include <cstdint>

#include "platform/gdiplus/codecs/codecs.h"
#include "platform/gdiplus/status.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gdiplus::codecs::DecodeOptions options;
  options.maxPixels = 1u << 18;
  try {
    const gdiplus::codecs::DecodedImage image = gdiplus::codecs::decodeGif({data, size}, options);
    volatile std::uint32_t sink = 0;
    for (const auto& frame : image.frames)
      if (!frame.pixels.empty()) sink = sink + frame.pixels.back();
  } catch (const gdiplus::GpException&) {
  }
  return 0;
}
