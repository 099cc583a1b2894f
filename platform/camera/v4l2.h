#pragma once
// Capture devices through V4L2 (the kernel's videodev2.h): the character
// devices video0, video1... of a folder (/dev unless set), kept when
// VIDIOC_QUERYCAP reports video capture with streaming, named by their card.
// Frames come through mapped buffers, dequeued without waiting; YUYV is
// converted here, MJPEG through the JPEG codec, 32-bit BGR passes through.
// EBUSY while setting up leaves the device unrendered (another program holds
// it); ENODEV is a lost device.
#include "platform/camera/capture.h"

namespace camera {

class TV4L2Source : public TCaptureSource {
 public:
  TV4L2Source() = default;
  const String& DeviceFolder() const { return folder_; }
  void SetDeviceFolder(const String& value) { folder_ = value; }

  std::vector<TCaptureDeviceInfo> Devices() override;
  std::unique_ptr<TCaptureDevice> Open(const TCaptureDeviceInfo& device) override;

 private:
  String folder_ = u"/dev";
};

// The source CaptureSource() answers when no other is set.
TV4L2Source& V4L2Source();

}  // namespace camera
