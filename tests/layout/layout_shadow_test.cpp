// The shadow window: layered with the soft picture where the system shows
// drop shadows, opaque in the dark-shadow colour when they are off or the
// session is remote, and never in the way of the mouse.
#include <gtest/gtest.h>

#include <memory>

#include "lib/layout/dxLayoutShadow.h"
#include "platform/gdi/objects.h"
#include "platform/win/headless.h"
#include "platform/win/system.h"
#include "platform/win/win.h"
#include "tests/layout/layout_fixture.h"
#include "tests/support/golden.h"

namespace layout_test {
namespace {

// A shadow window is placed over the form's panel, and its style bits, its own picture and a
// headless screenshot are read back. The drop-shadow setting and the remote-session flag are
// global state, so TearDown puts both back even when an assertion ended a test early. The tests
// share one path: the helper places the window, shows it and pumps messages, and only then are
// pixels read.
class LayoutShadowTest : public LayoutTest {
 protected:
  void TearDown() override {
    win::SystemParametersInfoW(win::SPI_SETDROPSHADOW, 0, reinterpret_cast<void*>(1), 0);
    win::SetRemoteSession(false);
    LayoutTest::TearDown();
  }
  // A shadow under the form's panel, shown.
  std::unique_ptr<TdxShadowWindow> showShadow() {
    auto shadow = std::make_unique<TdxShadowWindow>(form.get());
    const TPoint at = panel->ClientToScreen(TPoint{20, 20});
    shadow->SetBounds(at.x, at.y, 60, 40);
    shadow->ShowShadow();
    win::headless::ProcessMessages();
    return shadow;
  }
  bool layered(TdxShadowWindow* AShadow) {
    return (win::GetWindowLongPtrW(AShadow->Handle(), win::GWL_EXSTYLE) & win::WS_EX_LAYERED) != 0;
  }
};

TEST_F(LayoutShadowTest, WithDropShadowsOnItIsLayeredSoftAndLetsTheMouseThrough) {
  ASSERT_TRUE(dxCanUseShadows());
  auto shadow = showShadow();
  EXPECT_TRUE(shadow->Transparent());
  EXPECT_TRUE(layered(shadow.get()));
  EXPECT_TRUE(shadow->ShadowVisible());
  // The picture: clear at the corner, darkest in the middle.
  const gdi::ImageBGRA image = shadow->DrawShadowImage(60, 40);
  // The shift leaves the alpha byte. The product is taken before the division in unsigned
  // integers, so 96 * 1 / 36 gives a corner alpha of 2.
  EXPECT_EQ(image.at(0, 0) >> 24, 96u * 1 / 36);
  EXPECT_EQ(image.at(30, 20) >> 24, 96u);
  EXPECT_EQ(win::SendMessageW(shadow->Handle(), win::WM_NCHITTEST, 0, 0), win::HTTRANSPARENT);
  // On the screen the panel shows through, darkened.
  const gdi::ImageBGRA screen = win::headless::Screenshot(nullptr);
  // The shadow covers 60 by 40 from (20, 20) in the panel, so (50, 40) is its centre and (150,
  // 150) is well clear of it.
  const TPoint middle = panel->ClientToScreen(TPoint{50, 40});
  const TPoint outside = panel->ClientToScreen(TPoint{150, 150});
  const std::uint32_t dark = screen.at(middle.x, middle.y), plain = screen.at(outside.x, outside.y);
  EXPECT_LT(dark & 0xFF, plain & 0xFF);
  EXPECT_GT(dark & 0xFF, 0u);
  shadow->HideShadow();
  EXPECT_FALSE(shadow->ShadowVisible());
  EXPECT_FALSE(shadow->HandleAllocated());
}

TEST_F(LayoutShadowTest, WithoutDropShadowsOrInARemoteSessionItIsOpaqueDarkShadow) {
  struct Case {
    const char* what;
    bool dropShadow;
    bool remote;
  } cases[] = {{"drop shadows off", false, false}, {"remote session", true, true}};
  // The remote case keeps drop shadows on, so the session flag alone has to rule the layered
  // window out.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    win::SystemParametersInfoW(win::SPI_SETDROPSHADOW, 0, c.dropShadow ? reinterpret_cast<void*>(1) : nullptr, 0);
    win::SetRemoteSession(c.remote);
    EXPECT_FALSE(dxCanUseShadows());
    auto shadow = showShadow();
    EXPECT_FALSE(shadow->Transparent());
    EXPECT_FALSE(layered(shadow.get()));
    const gdi::ImageBGRA screen = win::headless::Screenshot(nullptr);
    const TPoint middle = panel->ClientToScreen(TPoint{50, 40});
    const gdi::COLORREF expected = gdi::GetSysColor(gdi::COLOR_3DDKSHADOW);
    const std::uint32_t pixel = screen.at(middle.x, middle.y);
    // A COLORREF keeps red in its low byte while the screenshot pixel keeps blue there, so the
    // bytes are compared crosswise.
    EXPECT_EQ(pixel & 0xFF, (expected >> 16) & 0xFF);
    EXPECT_EQ((pixel >> 16) & 0xFF, expected & 0xFF);
    shadow->HideShadow();
    win::SystemParametersInfoW(win::SPI_SETDROPSHADOW, 0, reinterpret_cast<void*>(1), 0);
    win::SetRemoteSession(false);
  }
}

TEST_F(LayoutShadowTest, TheShadowPicture) {
  auto shadow = showShadow();
  const TPoint at = panel->ClientToScreen(TPoint{0, 0});
  const gdi::ImageBGRA screen = win::headless::Screenshot(nullptr);
  // The cut-out is 100 by 80 from the panel's origin, which leaves a 20 pixel margin on every side
  // of the shadow.
  gdi::ImageBGRA part(100, 80);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x) part.at(x, y) = screen.at(at.x + x, at.y + y);
  EXPECT_GOLDEN(part, "layout", "window_shadow");
}

}  // namespace
}  // namespace layout_test
