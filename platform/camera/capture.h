#pragma once
// Video capture: the list of capture devices and, per opened device, the
// newest frame as 32-bit pixels. Over V4L2 by default (v4l2.h); tests put a
// fake source in its place (fake.h). Main thread only: nothing here starts
// a thread, and a poll never blocks.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rtl/types.h"
#include "platform/rtl/ustring.h"

namespace camera {

using rtl::String;

// A capture device as listed: the path opens it, the name shows it (the
// path when the device gives none). The menu and the opening use the same
// list, so an index means the same device to both.
struct TCaptureDeviceInfo {
  String Path;
  String Name;
};

// What the device delivered last, as the sample grabber hands it on: the
// connected frame size and the buffer's bytes. A source that converts
// (V4L2: YUYV, MJPEG) hands on 32-bit pixels, blue, green, red, fourth
// byte, rows top-down.
struct TCaptureBuffer {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Bytes;
};

enum class TCapturePoll {
  cpFrame,    // a new frame is the current buffer
  cpNoFrame,  // none since the last poll (or not streaming)
  cpLost,     // the device went away
};

class TCaptureDevice {
 public:
  virtual ~TCaptureDevice() = default;
  // Sets the format up and maps the buffers (the capture graph). False
  // while another program holds the device or when it refuses.
  virtual bool Render() = 0;
  virtual bool Rendered() const = 0;
  // Streaming on and off; Run is false when the device will not stream.
  virtual bool Run() = 0;
  virtual void Stop() = 0;
  // Takes the newest frame waiting, without waiting for one.
  virtual TCapturePoll Poll() = 0;
  // Empty until a frame came.
  virtual const TCaptureBuffer& CurrentBuffer() const = 0;
};

class TCaptureSource {
 public:
  virtual ~TCaptureSource() = default;
  // The capture devices now present, in a stable order.
  virtual std::vector<TCaptureDeviceInfo> Devices() = 0;
  // Null when the device cannot be opened (gone, not a capture device).
  virtual std::unique_ptr<TCaptureDevice> Open(const TCaptureDeviceInfo& device) = 0;
};

// The source in use: V4L2 unless a test set another. Not owned.
TCaptureSource* CaptureSource();
// Null puts V4L2 back.
void SetCaptureSource(TCaptureSource* source);

// Frame conversion to 32-bit pixels (B, G, R, 255; rows top-down, width x
// height x 4 bytes). False, and `out` empty, when the bytes do not hold a
// frame of that size: YUYV needs width x height x 2 bytes and an even
// width; MJPEG must decode to exactly that size.
bool ConvertYUYVToRGB32(const std::uint8_t* data, std::size_t size, int width, int height,
                        std::vector<std::uint8_t>& out);
bool ConvertMJPEGToRGB32(const std::uint8_t* data, std::size_t size, int width, int height,
                         std::vector<std::uint8_t>& out);
// Sides and area a frame may have (also the conversion's bounds).
constexpr int MaxFrameSide = 8192;
constexpr std::int64_t MaxFramePixels = std::int64_t(8192) * 8192;

}  // namespace camera
