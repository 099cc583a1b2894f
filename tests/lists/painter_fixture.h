#pragma once
// What the painter, controller and page control tests share: a headless
// form with the shipped Tabs and Flat styles registered.
#include <gtest/gtest.h>

#include <string>

#include "lib/core/dxCore.h"
#include "lib/core/dxUxTheme.h"
#include "lib/lists/cxPC.h"
#include "lib/lists/cxPCPainters.h"
#include "lib/lists/cxPCPaintersFactory.h"
#include "platform/gdi/gdi.h"
#include "platform/rtl/format.h"
#include "platform/theme/theme.h"
#include "platform/ui/colors.h"
#include "tests/lookandfeel/control_fixture.h"

namespace lists::testing {

class PainterTest : public lookandfeel::testing::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    core::dxCoreInitialization();  // our theme engine
    theme::SetThemesEnabled(true);
    cxPCUnitStart();
    cxPCPaintersUnitStart();
  }
  void TearDown() override {
    theme::SetThemesEnabled(true);
    gdi::SetScreenLogPixels(96);
    ControlTest::TearDown();
    cxPCPaintersUnitStop();
    cxPCUnitStop();
    core::dxSetVisualStylesProvider(nullptr);
  }

  // A tab control of the style with tabs "Tab 0", "Tab 1"...; not native
  // unless asked.
  template <typename T = TcxCustomTabControl>
  T* MakeTabs(int style, int left, int top, int width, int height, int count, bool native = false) {
    auto* control = Place<T>(left, top, width, height);
    control->LookAndFeel()->SetNativeStyle(native);
    control->Properties()->SetStyle(style);
    control->Properties()->BeginUpdate();
    for (int i = 0; i < count; ++i) control->Tabs()->Add(u"Tab " + rtl::IntToStr(i));
    control->Properties()->EndUpdate();
    Process();
    return control;
  }

  static gdi::COLORREF Pixel(ui::TWinControl* control, int x, int y) {
    gdi::HDC dc = win::GetDC(control->Handle());
    const gdi::COLORREF c = gdi::GetPixel(dc, x, y);
    win::ReleaseDC(control->Handle(), dc);
    return c;
  }
  static gdi::COLORREF Sys(ui::TColor color) { return ui::ColorToRGB(color); }
};

}  // namespace lists::testing
