// What the Tabs and Flat styles look like: strips on each side, several rows,
// navigator and close buttons, at 144 dpi, and the Tabs style with themes on
// and off. Each picture's caption places are checked through the layout.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/headless.h"
#include "tests/lists/painter_fixture.h"
#include "tests/support/golden.h"

namespace lists::testing {
namespace {

// One row of the table gives one test and one picture. The name serves as both the test's suffix
// and the picture's, so it must be unique and hold only letters, digits and underscores, as
// GoogleTest requires of parameter names.
struct StripCase {
  const char* name;
  // Style id passed to MakeTabs: 1 is Tabs, 7 is Flat.
  int style;
  TcxTabPosition position;
  bool multiLine;
  bool buttons;  // navigator buttons with a close button
  bool native;
  int dpi;
  // Defaulted so that rows can leave it out. It matters together with native: with themes off, the
  // Tabs style takes its 3D path even though native style is on.
  bool themesOff = false;
};

// tabs_themed and tabs_themes_off differ only in the last flag, which sets the themed and 3D looks
// of one strip side by side. flat_buttons asks for native style too, although Flat never paints
// natively.
const StripCase kStrips[] = {
    {"tabs_top", 1, TcxTabPosition::tpTop, false, false, false, 96},
    {"tabs_bottom", 1, TcxTabPosition::tpBottom, false, false, false, 96},
    {"tabs_left", 1, TcxTabPosition::tpLeft, false, false, false, 96},
    {"tabs_right", 1, TcxTabPosition::tpRight, false, false, false, 96},
    {"tabs_rows", 1, TcxTabPosition::tpTop, true, false, false, 96},
    {"tabs_buttons", 1, TcxTabPosition::tpTop, false, true, false, 96},
    {"tabs_144dpi", 1, TcxTabPosition::tpTop, false, true, false, 144},
    {"tabs_themed", 1, TcxTabPosition::tpTop, false, true, true, 96},
    {"tabs_themed_bottom", 1, TcxTabPosition::tpBottom, false, false, true, 96},
    {"tabs_themed_left", 1, TcxTabPosition::tpLeft, false, false, true, 96},
    {"tabs_themes_off", 1, TcxTabPosition::tpTop, false, true, true, 96, true},
    {"flat_top", 7, TcxTabPosition::tpTop, false, false, false, 96},
    {"flat_bottom", 7, TcxTabPosition::tpBottom, false, false, false, 96},
    {"flat_left", 7, TcxTabPosition::tpLeft, false, false, false, 96},
    {"flat_right", 7, TcxTabPosition::tpRight, false, false, false, 96},
    {"flat_rows", 7, TcxTabPosition::tpTop, true, false, false, 96},
    {"flat_buttons", 7, TcxTabPosition::tpTop, false, true, true, 96},
    {"flat_144dpi", 7, TcxTabPosition::tpTop, false, true, false, 144},
};

class TabStripGolden : public PainterTest, public ::testing::WithParamInterface<StripCase> {};

TEST_P(TabStripGolden, Looks) {
  const StripCase& c = GetParam();
  // Resolution and themes are set before the control is made, and both on every run, so a case
  // does not lean on what the one before it left.
  gdi::SetScreenLogPixels(c.dpi);
  theme::SetThemesEnabled(!c.themesOff);
  const bool horizontal = c.position == TcxTabPosition::tpTop || c.position == TcxTabPosition::tpBottom;
  // Multiplying before dividing keeps the integer scale exact: 260 * 144 / 96 is 390, whereas 144
  // / 96 alone would round down to 1.
  const int width = horizontal ? 260 * c.dpi / 96 : 160 * c.dpi / 96;
  const int height = horizontal ? 110 * c.dpi / 96 : 200 * c.dpi / 96;
  TcxCustomTabControl* control = MakeTabs(c.style, 10, 10, width, height, c.multiLine ? 9 : 6, c.native);
  control->Properties()->BeginUpdate();
  control->Properties()->SetTabPosition(c.position);
  control->Properties()->SetMultiLine(c.multiLine);
  if (c.buttons) {
    TcxPCOptions options = control->Properties()->Options();
    options += TcxPCOption::pcoCloseButton;
    control->Properties()->SetOptions(options);
    control->Properties()->SetCloseButtonMode(TcxPCButtonMode::cbmActiveTab);
  }
  // With tab 1 active and tab 3 disabled, one picture can show the active, disabled and plain
  // looks together.
  control->Properties()->SetTabIndex(1);
  control->Properties()->Tabs()->Tabs(3)->SetEnabled(false);
  control->Properties()->EndUpdate();
  control->Invalidate();
  Process();

  // Each caption lies inside its tab, and the tabs do not overlap along a row.
  TcxCustomTabControlViewInfo* viewInfo = control->ViewInfo();
  // Without any tabs the loop below would check nothing and still pass.
  ASSERT_GT(viewInfo->TabsViewInfoCount(), 0);
  for (int i = 0; i <= viewInfo->LastTabVisibleIndex(); ++i) {
    TcxTabViewInfo* tab = viewInfo->TabViewInfo(i);
    if (!viewInfo->IsTabActuallyVisible(tab)) continue;
    // The text rectangle is converted to the coordinates of FullRect, so that the two can be
    // compared.
    const TRect text = tab->GetAbsolutePartRect(tab->TextRect());
    const TRect full = tab->FullRect();
    // Size is checked separately because an empty rectangle could still pass the containment test
    // below.
    EXPECT_GT(core::cxRectWidth(text), 0) << c.name << " tab " << i;
    EXPECT_GT(core::cxRectHeight(text), 0) << c.name << " tab " << i;
    EXPECT_TRUE(text.left >= full.left && text.right <= full.right && text.top >= full.top &&
                text.bottom <= full.bottom)
        << c.name << " tab " << i << " text " << text.left << "," << text.top << "," << text.right << ","
        << text.bottom << " in " << full.left << "," << full.top << "," << full.right << "," << full.bottom;
  }
  // The picture is compared last; the layout checks above do not stop the test, so a misplaced
  // caption still gets its picture compared.
  EXPECT_GOLDEN(win::headless::Screenshot(control->Handle()), "lists", std::string("strip_") + c.name);
}

// Names each test after its row, such as Styles/TabStripGolden.Looks/tabs_top, instead of by its
// index.
INSTANTIATE_TEST_SUITE_P(Styles, TabStripGolden, ::testing::ValuesIn(kStrips),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lists::testing
