// The filter builder unit's process-wide state: the shared image strip, the
// cached texts and the builder dialog's remembered place, between the unit's
// start and stop.
#include <memory>

#include "lib/core/cxImageList.h"
#include "lib/lists/cxFilterControl.h"
#include "lib/lists/cxFilterControlDialog.h"
#include "lib/lists/cxFilterControlStrs.h"
#include "platform/gdi/png.h"
#include "platform/rtl/except.h"
#include "platform/rtl/resources.h"
#include "platform/ui/bitmap.h"

namespace lists {

namespace {

struct FilterControlUnit {
  std::unique_ptr<core::TcxImageList> images;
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

}  // namespace

ui::TCustomImageList* cxFilterControlImages() { return Unit().images.get(); }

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
    unit.images = std::move(images);
  } catch (...) {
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
  dxCustomListBoxUnitStop();
  cxFilterControlStrsFinalization();
}

}  // namespace lists
