// Video capture: the V4L2 device list, frame conversion and the fake source.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/camera/camera.h"
#include "platform/gdiplus/codecs/codecs.h"
#include "tests/support/test_support.h"

namespace camera {
namespace {

// Each entry fails for a different reason: a regular file with bytes, an empty file, a directory,
// links to character devices that capture nothing, and a name without a number. A listing that
// went by name alone would report several cameras here.
TEST(V4L2, AFolderOfNonDevicesListsNoCamera) {
  testing_support::TempDir dir;
  testing_support::WriteFile(dir / "video0", std::string(64, 'x'));
  testing_support::WriteFile(dir / "video1", "");
  std::filesystem::create_directory(dir / "video2");
  // A character device that is no capture device: QUERYCAP refuses it.
  std::filesystem::create_symlink("/dev/null", dir / "video3");
  std::filesystem::create_symlink("/dev/zero", dir / "video10");
  testing_support::WriteFile(dir / "videoX", "");
  TV4L2Source source;
  // The default folder has to be read before SetDeviceFolder replaces it.
  EXPECT_EQ(source.DeviceFolder(), u"/dev");
  source.SetDeviceFolder(rtl::Utf8ToString(dir.path().string()));
  EXPECT_TRUE(source.Devices().empty());
  // Open takes a path and name directly, so it must check the device itself; an entry that
  // Devices() would have left out can still reach it, and the answer is null.
  EXPECT_EQ(source.Open({rtl::Utf8ToString((dir / "video3").string()), u"null"}), nullptr);
  EXPECT_EQ(source.Open({rtl::Utf8ToString((dir / "missing").string()), u"missing"}), nullptr);
  // A folder that is not there lists nothing either.
  source.SetDeviceFolder(rtl::Utf8ToString((dir / "nowhere").string()));
  EXPECT_TRUE(source.Devices().empty());
}

TEST(V4L2, IsTheSourceUntilAnotherIsSet) {
  EXPECT_EQ(CaptureSource(), &V4L2Source());
  TFakeCaptureSource fake;
  // The source is kept as a plain pointer to a local object. Passing nullptr before the test ends
  // brings the V4L2 source back, so later tests don't reach a destroyed fake.
  SetCaptureSource(&fake);
  EXPECT_EQ(CaptureSource(), &fake);
  SetCaptureSource(nullptr);
  EXPECT_EQ(CaptureSource(), &V4L2Source());
}

// Four YUYV bytes hold two pixels that share one chroma pair, so the 8 bytes form a 2 x 2 frame
// and give 4 x 4 = 16 output bytes. Luma 16 must map to 0 and 235 to 255.
TEST(FrameConversion, YUYVBecomesBlueGreenRedOpaque) {
  // Two pixels: black and white on neutral chroma, then a saturated red pair.
  const std::uint8_t yuyv[] = {16, 128, 235, 128, 81, 90, 81, 240};
  std::vector<std::uint8_t> out;
  ASSERT_TRUE(ConvertYUYVToRGB32(yuyv, sizeof yuyv, 2, 2, out));
  ASSERT_EQ(out.size(), 16u);
  EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + 8),
            (std::vector<std::uint8_t>{0, 0, 0, 255, 255, 255, 255, 255}));
  // BT.601: Y 81, Cb 90, Cr 240 is red.
  EXPECT_LE(out[8], 2);
  EXPECT_LE(out[9], 2);
  EXPECT_GE(out[10], 253);
  EXPECT_EQ(out[11], 255);
}

TEST(FrameConversion, RefusesBytesThatAreNotAFrameOfThatSize) {
  // One byte longer than a VGA frame (614400), so that the "one byte over" case still points at
  // memory the test owns.
  const std::vector<std::uint8_t> vga(640 * 480 * 2 + 1, 128);
  std::vector<std::uint8_t> out;
  EXPECT_TRUE(ConvertYUYVToRGB32(vga.data(), 614400, 640, 480, out));
  EXPECT_EQ(out.size(), 1228800u);
  // For the odd width and the zero width the size agrees with width * height * 2 (12 and 0), so
  // the size check alone would let them pass.
  struct Case {
    const char* name;
    std::size_t size;
    int width, height;
  } cases[] = {
      {"one byte short", 614399, 640, 480},  {"one byte over", 614401, 640, 480},
      {"odd width", 3 * 2 * 2, 3, 2},          {"no width", 0, 0, 480},
      {"negative height", 614400, 640, -480},  {"side past the limit", 614400, MaxFrameSide + 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled beforehand, so the emptiness check shows that a refusal clears old output.
    out.assign(3, 1);
    EXPECT_FALSE(ConvertYUYVToRGB32(vga.data(), c.size, c.width, c.height, out));
    EXPECT_TRUE(out.empty());
  }
}

TEST(FrameConversion, MJPEGThroughTheCodecAtExactlyTheFrameSize) {
  // One flat colour, 0xFF2080E0, must come back in the order E0, 80, 20, 255. JPEG is lossy, hence
  // the tolerance of 6 on the colours, while alpha must be exact.
  gdiplus::codecs::Raster r(16, 8, 0xFF2080E0u);
  const gdiplus::codecs::Bytes jpeg = gdiplus::codecs::encodeJpeg(r, 95);
  std::vector<std::uint8_t> out;
  ASSERT_TRUE(ConvertMJPEGToRGB32(jpeg.data(), jpeg.size(), 16, 8, out));
  ASSERT_EQ(out.size(), 16u * 8 * 4);
  EXPECT_NEAR(out[0], 0xE0, 6);
  EXPECT_NEAR(out[1], 0x80, 6);
  EXPECT_NEAR(out[2], 0x20, 6);
  EXPECT_EQ(out[3], 255);
  EXPECT_FALSE(ConvertMJPEGToRGB32(jpeg.data(), jpeg.size(), 8, 8, out));  // other size
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(ConvertMJPEGToRGB32(jpeg.data(), jpeg.size() / 2, 16, 8, out));  // cut
  const std::uint8_t junk[] = {0xFF, 0xD8, 0xFF, 0x00, 1, 2, 3};
  EXPECT_FALSE(ConvertMJPEGToRGB32(junk, sizeof junk, 16, 8, out));
}

TEST(FakeSource, DevicesFramesBusyAndLoss) {
  TFakeCaptureSource fake;
  fake.AddDevice(u"/dev/video0", u"Front");
  fake.AddDevice(u"/dev/video1", u"");
  const auto devices = fake.Devices();
  ASSERT_EQ(devices.size(), 2u);
  // A device added without a name is listed under its path.
  EXPECT_EQ(devices[1].Name, u"/dev/video1");

  auto device = fake.Open(devices[0]);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(fake.OpenCount(u"/dev/video0"), 1);
  EXPECT_EQ(device->Poll(), TCapturePoll::cpNoFrame);  // not running
  // Busy is checked at Render, not just at Open: the device is already open, fails while the flag
  // is set and renders once it is cleared.
  fake.SetBusy(u"/dev/video0", true);
  EXPECT_FALSE(device->Render());
  fake.SetBusy(u"/dev/video0", false);
  ASSERT_TRUE(device->Render());
  ASSERT_TRUE(device->Run());
  EXPECT_EQ(device->Poll(), TCapturePoll::cpNoFrame);  // no frame set
  fake.SetFrame(u"/dev/video0", FakeRGB32Frame(4, 2, 0x102030));
  EXPECT_EQ(device->Poll(), TCapturePoll::cpFrame);
  EXPECT_EQ(device->CurrentBuffer().Width, 4);
  EXPECT_EQ(device->CurrentBuffer().Bytes.size(), 32u);
  EXPECT_EQ(fake.RunningCount(u"/dev/video0"), 1);
  // Removal while the device runs: Poll reports the loss, but the open device object stays usable
  // until reset, which is what brings both counts back to 0.
  fake.RemoveDevice(u"/dev/video0");
  EXPECT_EQ(device->Poll(), TCapturePoll::cpLost);
  EXPECT_EQ(fake.Devices().size(), 1u);
  device.reset();
  EXPECT_EQ(fake.OpenCount(u"/dev/video0"), 0);
  EXPECT_EQ(fake.RunningCount(u"/dev/video0"), 0);
}

}  // namespace
}  // namespace camera
