#pragma once
// A capture source for tests: devices listed by path and name, each handing
// out the frame set for it at every poll while it runs, and conditions a
// real device meets: held by another program (busy: no rendering, no
// frames), and removed (lost at the next poll, gone from the list).
#include <map>
#include <memory>

#include "platform/camera/capture.h"

namespace camera {

class TFakeCaptureSource : public TCaptureSource {
 public:
  TFakeCaptureSource();
  ~TFakeCaptureSource() override;

  // Appends a device; an empty name is listed as the path.
  void AddDevice(const String& path, const String& name);
  // The buffer a running device hands out from now on (empty: no frames).
  void SetFrame(const String& path, TCaptureBuffer frame);
  void SetBusy(const String& path, bool busy);
  // Removed: the open devices answer lost, the list drops it.
  void RemoveDevice(const String& path);

  // Devices of that path open now, and those of them streaming.
  int OpenCount(const String& path) const;
  int RunningCount(const String& path) const;

  std::vector<TCaptureDeviceInfo> Devices() override;
  std::unique_ptr<TCaptureDevice> Open(const TCaptureDeviceInfo& device) override;

  struct State;

 private:
  std::vector<TCaptureDeviceInfo> devices_;
  std::map<String, std::shared_ptr<State>> states_;
};

// A frame of width x height: RGB32 bytes of one colour (B, G, R, 255), or
// YUYV bytes (width x height x 2) of mid grey.
TCaptureBuffer FakeRGB32Frame(int width, int height, std::uint32_t bgr);
TCaptureBuffer FakeYUYVFrame(int width, int height);

}  // namespace camera
