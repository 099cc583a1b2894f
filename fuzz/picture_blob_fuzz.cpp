// libFuzzer target: stored pictures (database values, the clipboard) read
// with LoadPicture. The first byte picks the graphic class (0: none, which
// reads a bitmap; else a registered class), the second whether the value
// gets the 8-byte header; the rest is the stream. A picture that loads is
// saved and loaded again, and must come back equal.
#include <cstddef>
#include <cstdint>
#include <string>

#include "lib/core/cxClasses.h"
#include "lib/core/dxDIBHelpers.h"
#include "lib/core/dxSmartImage.h"
#include "lib/editors_ext/cxImage.h"
#include "platform/rtl/variant.h"
#include "platform/ui/graphic.h"
#include "fuzz/plain_schedule.h"
#include "fuzz/picture_limit.h"

namespace {

bool pictureBlobReady() {
  static bool ready = [] {
    core::cxClassesUnitStart();
    core::dxGDIPlusClassesUnitStart();
    editors_ext::GetRegisteredGraphicClasses();
    return true;
  }();
  return ready;
}

}  // namespace

FUZZ_PREFER_PLAIN_SCHEDULE

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzpicture::LimitPictures();
  if (size < 2 || !pictureBlobReady()) return 0;
  const auto& classes = editors_ext::GetRegisteredGraphicClasses();
  const std::size_t pick = data[0] % (classes.size() + 1);
  const ui::TGraphicClass cls = pick ? classes[pick - 1] : ui::TGraphicClass(nullptr);
  std::string value(reinterpret_cast<const char*>(data + 2), size - 2);
  if (data[1] & 1) {
    const std::uint32_t length = std::uint32_t(value.size());
    std::string header = {1, 0, 0, 1};
    for (int i = 0; i < 4; ++i) header.push_back(char(length >> (8 * i)));
    value = header + value;
  }
  ui::TPicture picture;
  editors_ext::LoadPicture(&picture, cls, rtl::Variant::FromAnsiString(value));
  const std::string saved = editors_ext::SavePicture(&picture);
  if (saved.empty()) return 0;
  ui::TPicture again;
  editors_ext::LoadPicture(&again, cls, rtl::Variant::FromAnsiString(saved));
  if (!again.Graphic() || again.Width() != picture.Width() || again.Height() != picture.Height()) __builtin_trap();
  return 0;
}
