/*
 * Compares a drawn picture with its stored PNG, pixel by pixel, and returns a gtest result whose
 * message names the first obstacle. The DC overload captures its rectangle and passes it to the
 * image overload, which holds all the checks. They run from cheap to costly: empty picture, update
 * run, reference missing, reference unreadable, size, pixels. The picture is written out on
 * failure, except when it is empty or the reference cannot be read.
 */
#include "tests/support/golden.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/gdi/png.h"
#include "tests/support/source_root.h"

namespace testing_support {

namespace {

bool updateRequested() {
  const char* v = std::getenv("UPDATE_GOLDEN");
  return v && std::string(v) == "1";
}

// Applied to both the drawn and the reference picture. With alpha forced to FF on each side,
// 0x00102030 and 0x80102030 both become 0xFF102030, so the four-channel comparison needs no
// special case for alpha.
gdi::ImageBGRA prepared(const gdi::ImageBGRA& img, bool keepAlpha) {
  if (keepAlpha) return img;
  gdi::ImageBGRA out = img;
  for (auto& p : out.pixels) p |= 0xFF000000u;
  return out;
}

}  // namespace

std::string GoldenFolder(const std::string& area) {
  return (std::filesystem::path(SourceRoot()) / "tests" / area / "golden").string();
}

::testing::AssertionResult MatchesGolden(const gdi::ImageBGRA& actualIn, const std::string& area,
                                         const std::string& name, const GoldenOptions& options) {
  const gdi::ImageBGRA actual = prepared(actualIn, options.compareAlpha);
  const std::filesystem::path folder = GoldenFolder(area);
  const std::filesystem::path reference = folder / (name + ".png");
  const std::filesystem::path written = folder / (name + ".actual.png");
  // Returns a sentence to append to the failure message. A failed write becomes text as well, so
  // its exception cannot hide the reason the check failed.
  auto writeActual = [&]() -> std::string {
    try {
      std::filesystem::create_directories(folder);
      gdi::WritePngFile(actual, written, gdi::PngWriteOptions{options.compareAlpha});
      return " Picture written to " + written.string() + ".";
    } catch (const std::exception& e) {
      return std::string(" Could not write the picture: ") + e.what();
    }
  };
  if (actual.width <= 0 || actual.height <= 0) {
    return ::testing::AssertionFailure() << "golden " << name << ": the picture is empty";
  }
  // An update run fails even where the reference would match, and leaves that reference untouched.
  if (updateRequested()) {
    return ::testing::AssertionFailure() << "golden " << name << ": UPDATE_GOLDEN=1." << writeActual();
  }
  if (!std::filesystem::exists(reference)) {
    return ::testing::AssertionFailure() << "golden " << name << ": no reference " << reference.string()
                                         << "." << writeActual();
  }
  gdi::ImageBGRA expected;
  try {
    expected = prepared(gdi::ReadPngFile(reference), options.compareAlpha);
  } catch (const std::exception& e) {
    return ::testing::AssertionFailure() << "golden " << name << ": " << e.what();
  }
  // Sizes must agree before the loop below, which reads both pictures at the same coordinates.
  if (expected.width != actual.width || expected.height != actual.height) {
    return ::testing::AssertionFailure() << "golden " << name << ": size " << actual.width << "x"
                                         << actual.height << ", reference " << expected.width << "x"
                                         << expected.height << "." << writeActual();
  }
  std::size_t differing = 0;
  int firstX = -1, firstY = -1;
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      const std::uint32_t a = actual.at(x, y), e = expected.at(x, y);
      if (a == e) continue;
      bool beyond = false;
      // A pixel counts once however many channels are off. With a tolerance of 2, 0x10 against
      // 0x12 passes and 0x10 against 0x13 is beyond it.
      for (int c = 0; c < 4; ++c) {
        const int da = int((a >> (8 * c)) & 0xFF), de = int((e >> (8 * c)) & 0xFF);
        if (std::abs(da - de) > options.channelTolerance) beyond = true;
      }
      if (!beyond) continue;
      if (differing++ == 0) {
        firstX = x;
        firstY = y;
      }
    }
  }
  // Exactly maxDifferingPixels still passes. Past this test at least one pixel was counted, so
  // firstX and firstY are set.
  if (differing > options.maxDifferingPixels) {
    std::ostringstream first;
    first << std::hex << actual.at(firstX, firstY) << " vs reference " << expected.at(firstX, firstY);
    return ::testing::AssertionFailure() << "golden " << name << ": " << differing
                                         << " pixels differ (allowed " << options.maxDifferingPixels
                                         << "), first at (" << firstX << ", " << firstY << "): 0x"
                                         << first.str() << "." << writeActual();
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult MatchesGolden(gdi::HDC dc, const gdi::RECT& rect, const std::string& area,
                                         const std::string& name, const GoldenOptions& options) {
  return MatchesGolden(gdi::CaptureDC(dc, rect), area, name, options);
}

}  // namespace testing_support
