/*
 * Finds and drives V4L2 capture devices. The source scans a folder for candidates and opens one by
 * path; the opened device then negotiates a format and maps the driver's buffers in Render, queues
 * them and starts the stream in Run, and dequeues, converts and requeues them in Poll. Buffers
 * pass back and forth between driver and program, so each one taken out has to be queued again or
 * the stream runs dry. CaptureSource at the end picks between this source and an override.
 */
#include "platform/camera/v4l2.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace camera {

namespace {

// A signal can interrupt an ioctl before it has done its work; the call is then repeated instead
// of being reported as a device failure.
int v4l2Ioctl(int fd, unsigned long request, void* arg) {
  int r;
  do {
    r = ioctl(fd, request, arg);
  } while (r == -1 && errno == EINTR);
  return r;
}

// The capabilities of an open device when it captures video by streaming.
bool v4l2CaptureCaps(int fd, v4l2_capability& caps) {
  std::memset(&caps, 0, sizeof caps);
  if (v4l2Ioctl(fd, VIDIOC_QUERYCAP, &caps) != 0) return false;
  // The capabilities field covers the whole physical device, while device_caps covers this node
  // alone. A camera may also expose a metadata node, which only device_caps tells apart from the
  // capturing one.
  const std::uint32_t c = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
  return (c & V4L2_CAP_VIDEO_CAPTURE) && (c & V4L2_CAP_STREAMING);
}

// The card name, bounded by its field whether or not it ends in NUL.
String v4l2CardName(const v4l2_capability& caps) {
  const char* card = reinterpret_cast<const char*>(caps.card);
  const std::size_t length = strnlen(card, sizeof caps.card);
  return rtl::Utf8ToString(std::string_view(card, length));
}

int v4l2Open(const String& path) {
  const std::string p = rtl::StringToUtf8(path);
  // O_NONBLOCK makes dequeuing fail with EAGAIN when no frame waits, which Poll relies on to end
  // its loop. O_CLOEXEC keeps child programs from inheriting the descriptor and holding the
  // camera.
  return ::open(p.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
}

// The number of a "videoN" name, or -1.
int v4l2DeviceNumber(const std::string& name) {
  // One to four digits are accepted, so the number is at most 9999 and cannot overflow. "video10"
  // gives 10, while "video" and "video1a" give -1.
  if (name.size() <= 5 || name.compare(0, 5, "video") != 0 || name.size() > 9) return -1;
  int n = 0;
  for (std::size_t i = 5; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

struct V4L2Mapping {
  void* start = MAP_FAILED;
  std::size_t length = 0;
};

// Owns the descriptor and the mappings made from it. The format members are set by chooseFormat
// and are meaningful once Render succeeded.
class TV4L2Device : public TCaptureDevice {
 public:
  explicit TV4L2Device(int fd) : fd_(fd) {}
  ~TV4L2Device() override {
    // The order matters: streaming ends before the buffers are unmapped and freed, and both need
    // the descriptor still open.
    Stop();
    releaseBuffers();
    ::close(fd_);
  }

  bool Render() override {
    if (rendered_) return true;
    if (!chooseFormat()) return false;
    v4l2_requestbuffers request{};
    // A request only; the driver writes the number it granted back into count, and the loop below
    // uses that number.
    request.count = 4;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (v4l2Ioctl(fd_, VIDIOC_REQBUFS, &request) != 0 || request.count < 1) return false;
    for (std::uint32_t i = 0; i < request.count; ++i) {
      v4l2_buffer buffer{};
      buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      buffer.memory = V4L2_MEMORY_MMAP;
      buffer.index = i;
      if (v4l2Ioctl(fd_, VIDIOC_QUERYBUF, &buffer) != 0) {
        // Undoes the mappings made so far, so that a later Render starts from an empty list.
        releaseBuffers();
        return false;
      }
      V4L2Mapping m;
      m.length = buffer.length;
      m.start = mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, buffer.m.offset);
      if (m.start == MAP_FAILED) {
        releaseBuffers();
        return false;
      }
      buffers_.push_back(m);
    }
    rendered_ = true;
    return true;
  }

  bool Rendered() const override { return rendered_; }

  bool Run() override {
    if (!rendered_) return false;
    if (streaming_) return true;
    // The driver can fill only buffers it has been given, so they are queued before the stream
    // starts. This is repeated for each start because STREAMOFF takes them all out of the queue.
    for (std::uint32_t i = 0; i < buffers_.size(); ++i) {
      v4l2_buffer buffer{};
      buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      buffer.memory = V4L2_MEMORY_MMAP;
      buffer.index = i;
      if (v4l2Ioctl(fd_, VIDIOC_QBUF, &buffer) != 0) return false;
    }
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (v4l2Ioctl(fd_, VIDIOC_STREAMON, &type) != 0) return false;
    streaming_ = true;
    return true;
  }

  void Stop() override {
    if (!streaming_) return;
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    v4l2Ioctl(fd_, VIDIOC_STREAMOFF, &type);
    streaming_ = false;
  }

  TCapturePoll Poll() override {
    if (!streaming_) return TCapturePoll::cpNoFrame;
    // Drain what waits, keeping only the newest frame.
    bool have = false;
    v4l2_buffer newest{};
    for (;;) {
      v4l2_buffer buffer{};
      buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      buffer.memory = V4L2_MEMORY_MMAP;
      if (v4l2Ioctl(fd_, VIDIOC_DQBUF, &buffer) != 0) {
        // Only ENODEV means the device is gone. Other errors end the draining just as EAGAIN does.
        if (errno == ENODEV) return TCapturePoll::cpLost;
        break;  // EAGAIN: nothing more waits
      }
      // With frames A, B and C waiting, A goes back when B arrives and B when C arrives, leaving C
      // in newest. Skipping the older ones keeps a slow caller from falling behind the camera.
      if (have) v4l2Ioctl(fd_, VIDIOC_QBUF, &newest);
      newest = buffer;
      have = true;
    }
    if (!have) return TCapturePoll::cpNoFrame;
    bool converted = false;
    // A buffer flagged as damaged is not converted, but it is still requeued below.
    if (newest.index < buffers_.size() && !(newest.flags & V4L2_BUF_FLAG_ERROR)) {
      const V4L2Mapping& m = buffers_[newest.index];
      // The reported byte count is capped at the mapped length, so the conversion does not read
      // past the mapping.
      const std::size_t used = std::min<std::size_t>(newest.bytesused, m.length);
      converted = convert(static_cast<const std::uint8_t*>(m.start), used);
    }
    // Requeued only after the conversion, which reads the mapped memory directly; once queued, the
    // driver may overwrite it.
    if (v4l2Ioctl(fd_, VIDIOC_QBUF, &newest) != 0 && errno == ENODEV) return TCapturePoll::cpLost;
    return converted ? TCapturePoll::cpFrame : TCapturePoll::cpNoFrame;
  }

  const TCaptureBuffer& CurrentBuffer() const override { return current_; }

 private:
  bool chooseFormat() {
    // Formats in our order of preference among those the device offers.
    const std::uint32_t preferred[] = {V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_XBGR32,
                                       V4L2_PIX_FMT_ABGR32, V4L2_PIX_FMT_BGR32};
    std::vector<std::uint32_t> offered;
    // The enumeration normally ends when the driver refuses an index; 64 bounds it for one that
    // never does.
    for (std::uint32_t i = 0; i < 64; ++i) {
      v4l2_fmtdesc desc{};
      desc.index = i;
      desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      if (v4l2Ioctl(fd_, VIDIOC_ENUM_FMT, &desc) != 0) break;
      offered.push_back(desc.pixelformat);
    }
    for (std::uint32_t want : preferred) {
      if (std::find(offered.begin(), offered.end(), want) == offered.end()) continue;
      v4l2_format format{};
      format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      format.fmt.pix.width = 640;
      format.fmt.pix.height = 480;
      format.fmt.pix.pixelformat = want;
      format.fmt.pix.field = V4L2_FIELD_ANY;
      if (v4l2Ioctl(fd_, VIDIOC_S_FMT, &format) != 0) {
        // Busy applies to the device as a whole, so trying the next format would not help.
        if (errno == EBUSY) return false;
        continue;
      }
      // S_FMT may succeed with values other than those asked for. A different pixel format is
      // passed over, while a different size is accepted and kept.
      if (format.fmt.pix.pixelformat != want) continue;
      const int w = int(format.fmt.pix.width), h = int(format.fmt.pix.height);
      if (w <= 0 || h <= 0 || w > MaxFrameSide || h > MaxFrameSide) return false;
      pixelFormat_ = want;
      width_ = w;
      height_ = h;
      bytesPerLine_ = format.fmt.pix.bytesperline;
      return true;
    }
    return false;
  }

  // The frame into the current buffer as 32-bit pixels.
  bool convert(const std::uint8_t* data, std::size_t size) {
    // Converts into a local buffer and replaces the current one only on success, so a bad frame
    // leaves the previous picture in place.
    std::vector<std::uint8_t> out;
    bool ok = false;
    if (pixelFormat_ == V4L2_PIX_FMT_MJPEG) {
      ok = ConvertMJPEGToRGB32(data, size, width_, height_, out);
    } else {
      const std::size_t pixelBytes = pixelFormat_ == V4L2_PIX_FMT_YUYV ? 2 : 4;
      const std::size_t row = std::size_t(width_) * pixelBytes;
      // Drivers may pad rows, or report 0 bytes per line; the stride is never taken as less than a
      // full row of pixels.
      const std::size_t stride = std::max<std::size_t>(bytesPerLine_, row);
      // The last row needs no padding. For 640x480 YUYV with a stride of 1344, 1344 * 479 + 1280 =
      // 645056 bytes are enough.
      if (stride * std::size_t(height_ - 1) + row > size) return false;
      std::vector<std::uint8_t> packed(row * std::size_t(height_));
      for (int y = 0; y < height_; ++y) std::memcpy(packed.data() + row * y, data + stride * y, row);
      if (pixelFormat_ == V4L2_PIX_FMT_YUYV) {
        ok = ConvertYUYVToRGB32(packed.data(), packed.size(), width_, height_, out);
      } else {
        // The fourth byte of these formats need not hold a usable alpha, so it is made opaque.
        for (std::size_t i = 3; i < packed.size(); i += 4) packed[i] = 255;
        out = std::move(packed);
        ok = true;
      }
    }
    if (!ok) return false;
    current_.Width = width_;
    current_.Height = height_;
    current_.Bytes = std::move(out);
    return true;
  }

  void releaseBuffers() {
    // Unmapped first, then a request for zero buffers tells the driver to free its side. With the
    // list empty, no request is sent.
    for (const V4L2Mapping& m : buffers_)
      if (m.start != MAP_FAILED) munmap(m.start, m.length);
    if (!buffers_.empty()) {
      v4l2_requestbuffers request{};
      request.count = 0;
      request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      request.memory = V4L2_MEMORY_MMAP;
      v4l2Ioctl(fd_, VIDIOC_REQBUFS, &request);
    }
    buffers_.clear();
    rendered_ = false;
  }

  int fd_;
  bool rendered_ = false;
  bool streaming_ = false;
  std::uint32_t pixelFormat_ = 0;
  int width_ = 0, height_ = 0;
  std::uint32_t bytesPerLine_ = 0;
  std::vector<V4L2Mapping> buffers_;
  TCaptureBuffer current_;
};

}  // namespace

std::vector<TCaptureDeviceInfo> TV4L2Source::Devices() {
  // Number first, so that sorting puts video2 before video10; the path settles equal numbers such
  // as video1 and video01.
  std::vector<std::pair<int, std::string>> candidates;
  std::error_code ec;
  const std::filesystem::path folder(rtl::StringToUtf8(folder_));
  // The error_code forms do not throw for a missing or unreadable folder; the list then ends early
  // or stays empty.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const int number = v4l2DeviceNumber(name);
    if (number >= 0) candidates.emplace_back(number, it->path().string());
  }
  std::sort(candidates.begin(), candidates.end());
  std::vector<TCaptureDeviceInfo> devices;
  for (const auto& [number, path] : candidates) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) continue;
    const String p = rtl::Utf8ToString(path);
    // Each candidate is opened briefly to read its capabilities and closed again. One that cannot
    // be opened, for instance for lack of permission, is left out.
    const int fd = v4l2Open(p);
    if (fd < 0) continue;
    v4l2_capability caps;
    const bool capture = v4l2CaptureCaps(fd, caps);
    ::close(fd);
    if (!capture) continue;
    String name = v4l2CardName(caps);
    devices.push_back({p, name.empty() ? p : name});
  }
  return devices;
}

std::unique_ptr<TCaptureDevice> TV4L2Source::Open(const TCaptureDeviceInfo& device) {
  const int fd = v4l2Open(device.Path);
  if (fd < 0) return nullptr;
  v4l2_capability caps;
  // Checked again here, since the path may name something else by now than when it was listed.
  if (!v4l2CaptureCaps(fd, caps)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<TV4L2Device>(fd);
}

TV4L2Source& V4L2Source() {
  static TV4L2Source source;
  return source;
}

namespace {
// Borrowed: whoever sets a source must keep it alive until it is replaced or cleared with null.
TCaptureSource* captureSourceOverride = nullptr;
}

TCaptureSource* CaptureSource() { return captureSourceOverride ? captureSourceOverride : &V4L2Source(); }

void SetCaptureSource(TCaptureSource* source) { captureSourceOverride = source; }

}  // namespace camera
