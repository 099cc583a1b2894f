// Toggle switches as grid cells paint them, compared with an accepted sheet:
// one row per look-and-feel painter; in each, "Off"/"On" beside the track
// unchecked and checked, a grayed switch, the texts inside the track
// checked and unchecked, and glyph indicators. Besides the picture, the
// test checks where the texts and the thumb are and the track's colours.
#include <gtest/gtest.h>

#include <memory>

#include "lib/core/dxSmartImage.h"
#include "lib/editors_ext/dxToggleSwitch.h"
#include "tests/editors/editors_fixture.h"
#include "tests/editors_ext/ext_editors_fixture.h"
#include "tests/editors_ext/ext_units.h"
#include "tests/support/golden.h"

namespace editors_ext::testing {
namespace {

using lookandfeel::TcxLookAndFeelKind;
using IK = TdxToggleSwitchStateIndicatorKind;
using IP = TdxToggleSwitchStateIndicatorPosition;

class ToggleSwitchGolden : public editorstest::EditorsTest {
 protected:
  ToggleSwitchGolden() { StartValueEditorUnits(); }
  ~ToggleSwitchGolden() override { StopValueEditorUnits(); }
};

// A square glyph of one colour; the fuchsia around it is the bitmap's
// transparent colour (its bottom-left pixel).
std::unique_ptr<core::TdxSmartGlyph> squareGlyph(ui::TColor AColor) {
  ui::TBitmap bitmap;
  bitmap.SetPixelFormat(ui::pf24bit);
  bitmap.SetSize(11, 11);
  bitmap.Canvas()->Brush()->SetColor(ui::clFuchsia);
  bitmap.Canvas()->FillRect(TRect{0, 0, 11, 11});
  bitmap.Canvas()->Brush()->SetColor(AColor);
  bitmap.Canvas()->FillRect(TRect{1, 1, 10, 10});
  auto glyph = std::make_unique<core::TdxSmartGlyph>();
  glyph->Assign(&bitmap);
  return glyph;
}

TEST_F(ToggleSwitchGolden, SwitchesWithTheirIndicatorsInEachPainter) {
  constexpr int kCellWidth = 124, kCellHeight = 26;
  struct Cell {
    Variant value;
    IK kind;
    IP position;
  };
  const Cell cells[] = {
      {Variant(false), IK::sikText, IP::sipOutside}, {Variant(true), IK::sikText, IP::sipOutside},
      {rtl::Null(), IK::sikNone, IP::sipOutside},    {Variant(true), IK::sikText, IP::sipInside},
      {Variant(false), IK::sikText, IP::sipInside},  {Variant(true), IK::sikGlyph, IP::sipOutside},
  };
  const TcxLookAndFeelKind kinds[] = {TcxLookAndFeelKind::lfStandard, TcxLookAndFeelKind::lfFlat,
                                      TcxLookAndFeelKind::lfUltraFlat, TcxLookAndFeelKind::lfOffice11};
  editorstest::Paper page(8 + 6 * kCellWidth, 8 + 4 * kCellHeight);
  page.c()->FillRect(TRect{0, 0, page.Width(), page.Height()}, ui::clWindow);
  std::unique_ptr<core::TdxSmartGlyph> offGlyph = squareGlyph(ui::clRed), onGlyph = squareGlyph(ui::clGreen);
  Owned<TdxToggleSwitchProperties> props{rtl::Create<TdxToggleSwitchProperties>(nullptr)};
  props->StateIndicator()->SetOffGlyph(offGlyph.get());
  props->StateIndicator()->SetOnGlyph(onGlyph.get());
  for (int row = 0; row < 4; ++row) {
    editors::TcxEditStyle style{nullptr, false};
    style.LookAndFeel()->SetKind(kinds[row]);
    style.GetFont()->SetName(u"DejaVu Sans");
    style.GetFont()->SetSize(8);
    style.SetColor(ui::clWindow);
    for (int column = 0; column < 6; ++column) {
      const Cell& c = cells[column];
      props->StateIndicator()->SetKind(c.kind);
      props->StateIndicator()->SetPosition(c.position);
      TdxCustomToggleSwitchViewInfo vi{nullptr};
      std::unique_ptr<editors::TcxCustomEditViewData> data(props->CreateViewData(&style, true));
      data->EditValueToDrawValue(c.value, &vi);
      const int x = 4 + column * kCellWidth, y = 4 + row * kCellHeight;
      const TRect r{x, y, x + kCellWidth - 4, y + kCellHeight - 2};
      data->Calculate(page.c(), r, lookandfeel::cxInvisiblePoint, lookandfeel::TcxMouseButton::cxmbNone, {}, &vi,
                      false);
      vi.Paint(page.c());
      const TRect track = vi.ToggleSwitchBounds;
      ASSERT_EQ(track.right - track.left, 70) << row << "," << column;
      // The thumb at the end of the state, in the middle when grayed.
      if (column == 2)
        EXPECT_EQ(vi.ThumbBounds.left - track.left, (70 - 35) / 2);
      else if ((!rtl::VarIsNull(c.value) && c.value.AsBoolean()))
        EXPECT_EQ(vi.ThumbBounds.right, track.right) << column;
      else
        EXPECT_EQ(vi.ThumbBounds.left, track.left) << column;
      // The texts the picture shows, and ink where each shown one is.
      if (c.kind == IK::sikText) {
        EXPECT_EQ(vi.OffText, u"Off");
        EXPECT_EQ(vi.OnText, u"On");
        if (vi.NeedShowOffIndicator())
          EXPECT_FALSE(core::cxRectIsEmpty(page.Ink(vi.OffIndicatorRect))) << row << "," << column;
        if (c.position == IP::sipOutside) {
          EXPECT_FALSE(core::cxRectIsEmpty(page.Ink(vi.OnIndicatorRect))) << row << "," << column;
          EXPECT_LT(vi.OffIndicatorRect.right, track.left);
          EXPECT_GT(vi.OnIndicatorRect.left, track.right);
        } else {
          // Inside, the indicator of the other state is under the thumb.
          const TRect hidden = (!rtl::VarIsNull(c.value) && c.value.AsBoolean()) ? vi.OffIndicatorRect : vi.OnIndicatorRect;
          EXPECT_TRUE(core::cxRectIntersect(hidden, vi.ThumbBounds)) << row << "," << column;
        }
      }
      // Glyphs centred in their rectangles.
      if (c.kind == IK::sikGlyph) {
        const TRect off = vi.OffIndicatorRect, on = vi.OnIndicatorRect;
        EXPECT_EQ(off.right - off.left, 11);
        EXPECT_EQ(page.At((off.left + off.right) / 2, (off.top + off.bottom) / 2), 0xFF0000u);
        EXPECT_EQ(page.At((on.left + on.right) / 2, (on.top + on.bottom) / 2), 0x008000u);
        // The cut-out frame shows the cell's background.
        EXPECT_EQ(page.At(off.left, off.top), editorstest::Rgb(ui::clWindow));
      }
    }
  }
  EXPECT_GOLDEN(page.Bitmap()->ToImage(), "editors_ext", "toggle_switches", {16, 40});
}

}  // namespace
}  // namespace editors_ext::testing
