// libFuzzer target: camera frames as a device delivers them, converted to
// 32-bit pixels. The first byte picks the format (YUYV or MJPEG), the next
// four give width and height (random, so that sizes and byte counts
// disagree); the rest is the frame. A frame is either refused with an empty
// result or gives exactly width x height x 4 bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/camera/capture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const bool mjpeg = data[0] & 1;
  const int width = data[1] | (data[2] << 8);
  const int height = data[3] | (data[4] << 8);
  std::vector<std::uint8_t> out;
  const bool ok = mjpeg ? camera::ConvertMJPEGToRGB32(data + 5, size - 5, width, height, out)
                        : camera::ConvertYUYVToRGB32(data + 5, size - 5, width, height, out);
  if (ok ? out.size() != std::size_t(width) * std::size_t(height) * 4 : !out.empty()) __builtin_trap();
  for (std::size_t i = 3; i < out.size(); i += 4)
    if (out[i] != 255) __builtin_trap();
  return 0;
}
