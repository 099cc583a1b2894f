// Pictures of the spin editor in each button position, with and without
// the fast buttons, classic and themed, and of the time editor in both hour
// modes. Besides the pictures the tests check the texts shown and that each
// button carries its arrow where the layout put it.
#include <gtest/gtest.h>

#include <string>

#include "lib/core/cxFormats.h"
#include "lib/core/dxCore.h"
#include "lib/core/dxUxTheme.h"
#include "lib/editors_ext/cxSpinEdit.h"
#include "lib/editors_ext/cxTimeEdit.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/ustring.h"
#include "platform/theme/theme.h"
#include "platform/win/headless.h"
#include "tests/editors_ext/ext_editors_fixture.h"
#include "tests/support/golden.h"

namespace editors_ext::testing {
namespace {

using P = TcxSpinEditButtonsPosition;

std::string goldenU8(const String& s) { return rtl::StringToUtf8(s); }

// One run of the test: name picks the stored picture to compare with, and native decides whether
// themes are on and whether the editors use the native style.
struct SpinSheet {
  const char* name;
  bool native;
};

// Format settings and the theme switch are shared by the whole process, so SetUp and TearDown
// bracket each run. The settings are saved before being replaced, and everything is put back
// before the base fixture is torn down.
class SpinGolden : public ExtControlTest, public ::testing::WithParamInterface<SpinSheet> {
 protected:
  void SetUp() override {
    ExtControlTest::SetUp();
    saved_ = *core::dxFormatSettings();
    // The cast limits the assignment to the TFormatSettings part. Fixed US settings keep texts
    // such as "02:30 PM" the same on a machine with another locale.
    static_cast<rtl::TFormatSettings&>(*core::dxFormatSettings()) = rtl::TFormatSettings::Create(rtl::LOCALE_EN_US);
  }
  void TearDown() override {
    static_cast<rtl::TFormatSettings&>(*core::dxFormatSettings()) = saved_;
    // Needed after the classic run, which switches themes off; after the native run it changes
    // nothing.
    theme::SetThemesEnabled(true);
    if (GetParam().native) core::dxSetVisualStylesProvider(nullptr);
    ExtControlTest::TearDown();
  }
  // The darkest pixels' box inside R of the form's picture.
  static ui::TRect InkBox(const gdi::ImageBGRA& AShot, const ui::TRect& R) {
    // Starts inside out so that the first dark pixel sets all four edges. With R = {10, 10, 20,
    // 20} the box starts as {20, 20, 10, 10}, and a lone dark pixel at (12, 15) turns it into {12,
    // 15, 13, 16}.
    ui::TRect box{R.right, R.bottom, R.left, R.top};
    for (int y = R.top; y < R.bottom; ++y)
      for (int x = R.left; x < R.right; ++x) {
        const std::uint32_t c = AShot.at(x, y);
        const int sum = int(c & 0xFF) + int((c >> 8) & 0xFF) + int((c >> 16) & 0xFF);
        // Dark means that the three channels average below 110: grey 109 sums to 327 and counts,
        // grey 110 sums to 330 and does not. Alpha is left out of the sum.
        if (sum < 3 * 110) {
          box.left = std::min<int>(box.left, x);
          box.top = std::min<int>(box.top, y);
          box.right = std::max<int>(box.right, x + 1);
          box.bottom = std::max<int>(box.bottom, y + 1);
        }
      }
    // Without a dark pixel the box is still inside out, so callers get an empty rectangle instead.
    return box.right > box.left ? box : ui::TRect{};
  }
  // Adds only the control's own offset, so the result is right for a control whose parent is the
  // form itself.
  static ui::TRect OnForm(ui::TControl* c, const ui::TRect& r) {
    return ui::TRect{r.left + c->Left(), r.top + c->Top(), r.right + c->Left(), r.bottom + c->Top()};
  }

  rtl::TFormatSettings saved_;
};

TEST_P(SpinGolden, ButtonPositionsAndTimeEditors) {
  const SpinSheet& sheet = GetParam();
  if (sheet.native) {
    core::dxCoreInitialization();
    theme::SetThemesEnabled(true);
  } else {
    theme::SetThemesEnabled(false);
  }
  form()->SetColor(ui::TColor(0x00F0F0F0));
  struct Cell {
    P position;
    bool fast;
    long long value;
  };
  // The order must match texts further down, which is compared by the same index.
  const Cell cells[] = {{P::sbpVert, false, 42},         {P::sbpVert, true, -7},
                        {P::sbpHorzRight, false, 1234},  {P::sbpHorzRight, true, 0},
                        {P::sbpHorzLeftRight, false, 5}, {P::sbpHorzLeftRight, true, 99}};
  std::vector<TcxSpinEdit*> edits;
  for (int i = 0; i < 6; ++i) {
    // Two columns, three rows: i = 3 lands at x = 162, y = 36. The last row ends at y = 88, above
    // the time editors at 96.
    auto* edit = Place<TcxSpinEdit>(6 + (i % 2) * 156, 6 + (i / 2) * 30, 150, 22);
    edit->Style()->LookAndFeel()->SetNativeStyle(sheet.native);
    edit->Properties()->SpinButtons()->SetPosition(cells[i].position);
    edit->Properties()->SpinButtons()->SetShowFastButtons(cells[i].fast);
    edit->SetValue(Variant(cells[i].value));
    edits.push_back(edit);
  }
  auto* time24 = Place<TcxTimeEdit>(6, 96, 150, 22);
  time24->Style()->LookAndFeel()->SetNativeStyle(sheet.native);
  time24->SetTime(rtl::EncodeTime(14, 30, 5, 0));
  auto* time12 = Place<TcxTimeEdit>(162, 96, 150, 22);
  time12->Style()->LookAndFeel()->SetNativeStyle(sheet.native);
  // Half past two in the afternoon tells the hour modes apart: 14:30 must read "02:30 PM", and
  // tfHourMin leaves out the seconds.
  time12->Properties()->SetUse24HourFormat(false);
  time12->Properties()->SetTimeFormat(TcxTimeEditTimeFormat::tfHourMin);
  time12->SetTime(rtl::EncodeTime(14, 30, 0, 0));
  Process();

  const gdi::ImageBGRA shot = win::headless::Screenshot(form()->Handle());
  const char* texts[] = {"42", "-7", "1234", "0", "5", "99"};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    TcxSpinEdit* edit = edits[size_t(i)];
    EXPECT_EQ(goldenU8(rtl::VarToStr(edit->GetDisplayValue())), texts[i]);
    auto* vi = static_cast<TcxSpinEditViewInfo*>(edit->ViewInfo());
    ASSERT_EQ(vi->ButtonCount(), cells[i].fast ? 4 : 2);
    // The text's ink lies in the inner edit, clear of the buttons.
    const ui::TRect text = InkBox(shot, OnForm(edit, vi->InnerEditRect));
    // Has to be checked on its own: an empty box at 0, 0 would pass the button comparison below
    // without any text drawn.
    EXPECT_FALSE(core::cxRectIsEmpty(text));
    for (int b = 0; b < vi->ButtonCount(); ++b) {
      const ui::TRect button = OnForm(edit, vi->Buttons(b)->Bounds);
      // Each button shows its arrow inside itself.
      const ui::TRect arrow = InkBox(shot, ui::TRect{button.left + 1, button.top + 1, button.right - 1, button.bottom - 1});
      // The searched area is one pixel smaller on each side, so a dark border line is not taken
      // for the arrow.
      EXPECT_FALSE(core::cxRectIsEmpty(arrow)) << "button " << b;
      // Either side will do, since the left-right layouts have buttons on both sides of the text.
      EXPECT_TRUE(text.right <= button.left || text.left >= button.right) << "button " << b;
    }
  }
  EXPECT_EQ(goldenU8(rtl::VarToStr(time24->GetDisplayValue())), "14:30:05");
  EXPECT_EQ(goldenU8(rtl::VarToStr(time12->GetDisplayValue())), "02:30 PM");

  // Large enough for all eight editors: the right column ends at 162 + 150 = 312 and the time row
  // at 96 + 22 = 118.
  gdi::ImageBGRA sheetImage(320, 126);
  for (int y = 0; y < 126; ++y)
    for (int x = 0; x < 320; ++x) sheetImage.at(x, y) = shot.at(x, y);
  testing_support::GoldenOptions options;
  options.channelTolerance = 8;
  options.maxDifferingPixels = 60;
  EXPECT_GOLDEN(sheetImage, "editors_ext", sheet.name, options);
}

// The last argument names the runs. GoogleTest needs these names to be unique, so a further sheet
// with the same native value would need a different naming rule.
INSTANTIATE_TEST_SUITE_P(Sheets, SpinGolden,
                         ::testing::Values(SpinSheet{"spin_edits_classic", false},
                                           SpinSheet{"spin_edits_native", true}),
                         [](const ::testing::TestParamInfo<SpinSheet>& info) {
                           return std::string(info.param.native ? "Native" : "Classic");
                         });

}  // namespace
}  // namespace editors_ext::testing
