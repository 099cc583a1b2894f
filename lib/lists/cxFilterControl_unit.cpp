// The filter builder unit's process-wide state: the shared image strip, the
// level lines' halftone brush, the cached texts and the builder dialog's
// remembered place, between the unit's start and stop.
#include <cstdint>
#include <memory>

#include "lib/core/cxImageList.h"
#include "lib/lists/cxFilterControl.h"
#include "lib/lists/cxFilterControlDialog.h"
#include "lib/lists/cxFilterControlStrs.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/png.h"
#include "platform/rtl/except.h"
#include "platform/rtl/resources.h"
#include "platform/ui/bitmap.h"

namespace lists {

namespace {

struct FilterControlUnit {
  std::unique_ptr<core::TcxImageList> images;
  gdi::HBITMAP halftonePattern = nullptr;
  gdi::HBRUSH halftoneBrush = nullptr;
  int starts = 0;
};

// Never destroyed at exit: a unit left running keeps its list to the end
// rather than tell its users of the removal while the process goes.
FilterControlUnit& Unit() {
  static FilterControlUnit* unit = new FilterControlUnit;
  return *unit;
}

[[noreturn]] void ImagesError() { throw rtl::EReadError(u"Failed to read ImageList data from stream"); }

// The strip "FILTERCONTROLICONS" (a PNG of 21 x 16 images side by side) cut
// into the list.
void LoadImages(core::TcxImageList* AList) {
  const rtl::TResourceEntry* entry = rtl::FindResource(std::string_view("PNG"), std::string_view("FILTERCONTROLICONS"));
  if (!entry) ImagesError();
  gdi::ImageBGRA strip;
  try {
    strip = gdi::ReadPng(entry->Data, entry->Size, std::uint64_t(cxFilterImageWidth) * cxFilterImageHeight * 64);
  } catch (const rtl::Exception&) {
    ImagesError();
  }
  if (strip.height != cxFilterImageHeight || strip.width < cxFilterImageWidth) ImagesError();
  const int count = strip.width / cxFilterImageWidth;
  for (int i = 0; i < count; ++i) {
    ui::TBitmap image;
    image.SetPixelFormat(ui::pf32bit);
    image.SetSize(cxFilterImageWidth, cxFilterImageHeight);
    image.SetAlphaFormat(ui::afDefined);
    for (int y = 0; y < cxFilterImageHeight; ++y) {
      auto* row = static_cast<std::uint32_t*>(image.ScanLine(y));
      for (int x = 0; x < cxFilterImageWidth; ++x) row[x] = strip.at(i * cxFilterImageWidth + x, y);
    }
    AList->Add(&image, nullptr);
  }
  if (AList->Count() == 0) ImagesError();
}

void FreeHalftoneBrush(FilterControlUnit& AUnit) {
  if (AUnit.halftoneBrush) gdi::DeleteObject(AUnit.halftoneBrush);
  if (AUnit.halftonePattern) gdi::DeleteObject(AUnit.halftonePattern);
  AUnit.halftoneBrush = nullptr;
  AUnit.halftonePattern = nullptr;
}

// One bit a pixel, rows of two bytes: 0 (black) where column and row have
// the same parity.
void MakeHalftoneBrush(FilterControlUnit& AUnit) {
  std::uint8_t bits[16];
  for (int y = 0; y < 8; ++y) {
    bits[2 * y] = y % 2 == 0 ? 0x55 : 0xAA;
    bits[2 * y + 1] = 0;
  }
  AUnit.halftonePattern = gdi::CreateBitmap(8, 8, 1, 1, bits);
  AUnit.halftoneBrush = AUnit.halftonePattern ? gdi::CreatePatternBrush(AUnit.halftonePattern) : nullptr;
  if (!AUnit.halftoneBrush) {
    FreeHalftoneBrush(AUnit);
    throw rtl::EOutOfResources(u"Out of system resources");
  }
}

}  // namespace

ui::TCustomImageList* cxFilterControlImages() { return Unit().images.get(); }

gdi::HBRUSH cxFilterControlHalftoneBrush() { return Unit().halftoneBrush; }

void cxFilterControlUnitStart() {
  FilterControlUnit& unit = Unit();
  if (unit.starts++ > 0) return;
  // The builder dialog's remembered place lives from here to the stop.
  cxFilterDialogPosition = ui::TRect{-1, -1, -1, -1};
  cxFilterControlStrsInitialization();
  dxCustomListBoxUnitStart();
  cxFilterControlRefillTexts();
  try {
    auto images = std::make_unique<core::TcxImageList>(cxFilterImageWidth, cxFilterImageHeight);
    LoadImages(images.get());
    MakeHalftoneBrush(unit);
    unit.images = std::move(images);
  } catch (...) {
    FreeHalftoneBrush(unit);
    dxCustomListBoxUnitStop();
    cxFilterControlStrsFinalization();
    unit.starts = 0;
    throw;
  }
}

void cxFilterControlUnitStop() {
  FilterControlUnit& unit = Unit();
  if (unit.starts == 0 || --unit.starts > 0) return;
  unit.images.reset();
  FreeHalftoneBrush(unit);
  dxCustomListBoxUnitStop();
  cxFilterControlStrsFinalization();
}

}  // namespace lists
