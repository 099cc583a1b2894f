#pragma once
// What the editor tests stand on: the headless window system, the painters
// and the look-and-feel root, and the editor library's units, started for
// each test and stopped after it; a white 32-bit paper with the library
// canvas over it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "lib/core/cxGraphics.h"
#include "lib/editors/cxEdit.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/bitmap.h"
#include "platform/win/headless.h"

namespace editorstest {

class EditorsTest : public ::testing::Test {
 protected:
  EditorsTest() {
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
    editors::cxEditConstsUnitStart();
    editors::cxEditUtilsUnitStart();
    editors::cxEditUnitStart();
  }
  ~EditorsTest() override {
    editors::cxEditUnitStop();
    editors::cxEditUtilsUnitStop();
    editors::cxEditConstsUnitStop();
    lookandfeel::cxLookAndFeelsUnitStop();
    lookandfeel::cxLookAndFeelPaintersUnitStop();
    gdi::ResetSysColors();
  }
  win::headless::HeadlessScope screen_;
};

// A 32-bit bitmap, white, with the library canvas over it.
class Paper {
 public:
  Paper(int AWidth, int AHeight) : width_(AWidth), height_(AHeight) {
    bmp_.SetPixelFormat(ui::pf32bit);
    bmp_.SetSize(AWidth, AHeight);
    canvas_ = std::make_unique<core::TcxCanvas>(bmp_.Canvas());
    canvas_->FillRect(ui::TRect{0, 0, AWidth, AHeight}, ui::clWhite);
  }
  core::TcxCanvas* c() { return canvas_.get(); }
  ui::TBitmap* Bitmap() { return &bmp_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // 0x00RRGGBB.
  std::uint32_t At(int x, int y) { return static_cast<std::uint32_t*>(bmp_.ScanLine(y))[x] & 0xFFFFFF; }
  // The bounding box of the pixels of one colour (0x00RRGGBB) inside R;
  // empty when there are none.
  ui::TRect Box(std::uint32_t AColour, ui::TRect R) {
    ui::TRect box{R.right, R.bottom, R.left, R.top};
    for (int y = R.top; y < R.bottom; ++y)
      for (int x = R.left; x < R.right; ++x)
        if (At(x, y) == AColour) {
          box.left = std::min<int>(box.left, x);
          box.top = std::min<int>(box.top, y);
          box.right = std::max<int>(box.right, x + 1);
          box.bottom = std::max<int>(box.bottom, y + 1);
        }
    if (box.right <= box.left) return ui::TRect{};
    return box;
  }
  ui::TRect Box(std::uint32_t AColour) { return Box(AColour, ui::TRect{0, 0, width_, height_}); }
  // The bounding box of the dark pixels (text ink, anti-aliased or not)
  // inside R.
  ui::TRect DarkBox(ui::TRect R) {
    ui::TRect box{R.right, R.bottom, R.left, R.top};
    for (int y = R.top; y < R.bottom; ++y)
      for (int x = R.left; x < R.right; ++x) {
        const std::uint32_t c = At(x, y);
        if (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 110) {
          box.left = std::min<int>(box.left, x);
          box.top = std::min<int>(box.top, y);
          box.right = std::max<int>(box.right, x + 1);
          box.bottom = std::max<int>(box.bottom, y + 1);
        }
      }
    if (box.right <= box.left) return ui::TRect{};
    return box;
  }
  // The bounding box of every pixel that is not white, inside R.
  ui::TRect Ink(ui::TRect R) {
    ui::TRect box{R.right, R.bottom, R.left, R.top};
    for (int y = R.top; y < R.bottom; ++y)
      for (int x = R.left; x < R.right; ++x)
        if (At(x, y) != 0xFFFFFF) {
          box.left = std::min<int>(box.left, x);
          box.top = std::min<int>(box.top, y);
          box.right = std::max<int>(box.right, x + 1);
          box.bottom = std::max<int>(box.bottom, y + 1);
        }
    if (box.right <= box.left) return ui::TRect{};
    return box;
  }

 private:
  int width_, height_;
  ui::TBitmap bmp_;
  std::unique_ptr<core::TcxCanvas> canvas_;
};

inline std::uint32_t Rgb(ui::TColor AColor) {
  const gdi::COLORREF c = ui::ColorToRGB(AColor);
  return (gdi::GetRValue(c) << 16) | (gdi::GetGValue(c) << 8) | gdi::GetBValue(c);
}

}  // namespace editorstest
