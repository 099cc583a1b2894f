/*
 * Turns one captured frame, packed YUYV or a JPEG image, into rows of four-byte pixels. Both
 * converters empty the output first, check the size against the shared bounds, and fill the output
 * only when the input matches that size. They keep no state between calls.
 */
#include <algorithm>

#include "platform/camera/capture.h"
#include "platform/gdiplus/codecs/codecs.h"

namespace camera {

namespace {

bool frameSizeValid(int width, int height) {
  return width > 0 && height > 0 && width <= MaxFrameSide && height <= MaxFrameSide &&
         std::int64_t(width) * height <= MaxFramePixels;
}

std::uint8_t clampByte(int v) { return std::uint8_t(std::clamp(v, 0, 255)); }

// BT.601 limited range, in fixed point.
void yuvToBgra(int y, int u, int v, std::uint8_t* px) {
  // Scaled by 256, with 128 added to round. Luma 126 with neutral chroma gives 110 * 298 = 32780,
  // and (32780 + 128) >> 8 = 128. Luma 255 would give 278, hence the clamp.
  const int c = (y - 16) * 298;
  const int d = u - 128, e = v - 128;
  px[0] = clampByte((c + 516 * d + 128) >> 8);
  px[1] = clampByte((c - 100 * d - 208 * e + 128) >> 8);
  px[2] = clampByte((c + 409 * e + 128) >> 8);
  px[3] = 255;
}

}  // namespace

bool ConvertYUYVToRGB32(const std::uint8_t* data, std::size_t size, int width, int height,
                        std::vector<std::uint8_t>& out) {
  out.clear();
  // The size must match exactly, so rows with padding have to be packed by the caller first.
  if (!frameSizeValid(width, height) || width % 2 || size != std::size_t(width) * height * 2) return false;
  out.resize(std::size_t(width) * height * 4);
  const std::size_t pairs = std::size_t(width) * height / 2;
  for (std::size_t i = 0; i < pairs; ++i) {
    const std::uint8_t* s = data + i * 4;
    std::uint8_t* d = out.data() + i * 8;
    // Four bytes Y0 U Y1 V make two pixels that share one U and V, which is why the width must be
    // even.
    yuvToBgra(s[0], s[1], s[3], d);
    yuvToBgra(s[2], s[1], s[3], d + 4);
  }
  return true;
}

bool ConvertMJPEGToRGB32(const std::uint8_t* data, std::size_t size, int width, int height,
                         std::vector<std::uint8_t>& out) {
  out.clear();
  if (!frameSizeValid(width, height) || !size) return false;
  gdiplus::codecs::DecodeOptions options;
  // The expected area is handed to the decoder as its pixel limit.
  options.maxPixels = std::uint64_t(width) * height;
  try {
    const gdiplus::codecs::DecodedImage image = gdiplus::codecs::decodeJpeg({data, size}, options);
    if (image.frames.empty()) return false;
    const gdiplus::codecs::Raster& r = image.frames.front();
    if (r.width != width || r.height != height) return false;
    out.resize(std::size_t(width) * height * 4);
    for (std::size_t i = 0; i < r.pixels.size(); ++i) {
      // Fourth byte set to 255, then written lowest byte first, which puts blue in front.
      const std::uint32_t p = r.pixels[i] | 0xFF000000u;
      for (int b = 0; b < 4; ++b) out[i * 4 + b] = std::uint8_t(p >> (8 * b));
    }
    return true;
  } catch (const std::exception&) {
    // A failure partway must not leave a partial frame behind.
    out.clear();
    return false;
  }
}

}  // namespace camera
