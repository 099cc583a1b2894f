/*
 * Simulates capture hardware in memory, with no kernel device behind it. The source keeps one
 * shared state per path, and the devices it opens hold the same state, so setting a frame, the
 * busy flag or removal on the source shows at the next call on a device already open. Devices
 * count themselves in and out of that state, which lets a test check that its code closed and
 * stopped what it opened. As with real hardware, a device must render before it runs and run
 * before it delivers.
 */
#include "platform/camera/fake.h"

#include <algorithm>

namespace camera {

struct TFakeCaptureSource::State {
  TCaptureBuffer frame;
  bool busy = false;
  bool removed = false;
  // Devices alive on this path, raised by the constructor and lowered by the destructor.
  int open = 0;
  int running = 0;
};

namespace {

class TFakeCaptureDevice : public TCaptureDevice {
 public:
  explicit TFakeCaptureDevice(std::shared_ptr<TFakeCaptureSource::State> state) : state_(std::move(state)) {
    ++state_->open;
  }
  ~TFakeCaptureDevice() override {
    Stop();
    --state_->open;
  }
  bool Render() override {
    // Busy or removal blocks only the first rendering; a device rendered earlier stays so and
    // keeps returning true.
    if (!rendered_ && !state_->busy && !state_->removed) rendered_ = true;
    return rendered_;
  }
  bool Rendered() const override { return rendered_; }
  bool Run() override {
    if (!rendered_ || state_->busy || state_->removed) return false;
    // A second Run leaves the count alone, so one device adds at most 1 to it.
    if (!running_) {
      running_ = true;
      ++state_->running;
    }
    return true;
  }
  void Stop() override {
    if (!running_) return;
    running_ = false;
    --state_->running;
  }
  TCapturePoll Poll() override {
    // Removal is tested first, so even a device that was never run answers lost.
    if (state_->removed) return TCapturePoll::cpLost;
    if (!running_ || state_->busy || state_->frame.Bytes.empty()) return TCapturePoll::cpNoFrame;
    // Copied, not moved: the same frame is there for the next poll and for other devices on the
    // path.
    current_ = state_->frame;
    return TCapturePoll::cpFrame;
  }
  const TCaptureBuffer& CurrentBuffer() const override { return current_; }

 private:
  std::shared_ptr<TFakeCaptureSource::State> state_;
  bool rendered_ = false;
  bool running_ = false;
  TCaptureBuffer current_;
};

}  // namespace

TFakeCaptureSource::TFakeCaptureSource() = default;
TFakeCaptureSource::~TFakeCaptureSource() = default;

void TFakeCaptureSource::AddDevice(const String& path, const String& name) {
  devices_.push_back({path, name.empty() ? path : name});
  // Adding a path again gives it a fresh state; devices opened before keep the old one and no
  // longer follow the setters.
  states_[path] = std::make_shared<State>();
}

void TFakeCaptureSource::SetFrame(const String& path, TCaptureBuffer frame) {
  if (auto it = states_.find(path); it != states_.end()) it->second->frame = std::move(frame);
}

void TFakeCaptureSource::SetBusy(const String& path, bool busy) {
  if (auto it = states_.find(path); it != states_.end()) it->second->busy = busy;
}

void TFakeCaptureSource::RemoveDevice(const String& path) {
  // The state stays in the map, so open devices see the removal and their counts can still be
  // read.
  if (auto it = states_.find(path); it != states_.end()) it->second->removed = true;
  std::erase_if(devices_, [&](const TCaptureDeviceInfo& d) { return d.Path == path; });
}

int TFakeCaptureSource::OpenCount(const String& path) const {
  auto it = states_.find(path);
  return it == states_.end() ? 0 : it->second->open;
}

int TFakeCaptureSource::RunningCount(const String& path) const {
  auto it = states_.find(path);
  return it == states_.end() ? 0 : it->second->running;
}

std::vector<TCaptureDeviceInfo> TFakeCaptureSource::Devices() { return devices_; }

std::unique_ptr<TCaptureDevice> TFakeCaptureSource::Open(const TCaptureDeviceInfo& device) {
  auto it = states_.find(device.Path);
  if (it == states_.end() || it->second->removed) return nullptr;
  return std::make_unique<TFakeCaptureDevice>(it->second);
}

TCaptureBuffer FakeRGB32Frame(int width, int height, std::uint32_t bgr) {
  TCaptureBuffer b;
  b.Width = width;
  b.Height = height;
  b.Bytes.resize(std::size_t(width) * height * 4);
  for (std::size_t i = 0; i < b.Bytes.size(); i += 4) {
    // The lowest byte is blue: 0x332211 gives the bytes 0x11, 0x22, 0x33, 255.
    b.Bytes[i] = std::uint8_t(bgr);
    b.Bytes[i + 1] = std::uint8_t(bgr >> 8);
    b.Bytes[i + 2] = std::uint8_t(bgr >> 16);
    b.Bytes[i + 3] = 255;
  }
  return b;
}

TCaptureBuffer FakeYUYVFrame(int width, int height) {
  TCaptureBuffer b;
  b.Width = width;
  b.Height = height;
  b.Bytes.resize(std::size_t(width) * height * 2);
  for (std::size_t i = 0; i < b.Bytes.size(); i += 2) {
    // Luma 126 with neutral chroma 128 comes out of ConvertYUYVToRGB32 as 128, 128, 128.
    b.Bytes[i] = 126;
    b.Bytes[i + 1] = 128;
  }
  return b;
}

}  // namespace camera
