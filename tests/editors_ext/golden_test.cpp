// Pictures of the value editors, compared with accepted sheets: every check
// mark in its three states and four mouse states, by the classic frame of
// each border style, by each look-and-feel painter, themed and by a glyph
// strip; check box cells with captions placed by their view info; track
// bars with ticks, numbers, a selection, change buttons, vertical and
// disabled, in each painter and themed; and the zoom bar. Besides the
// pictures, the tests check the places a picture could hide.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lib/core/dxCore.h"
#include "lib/core/dxUxTheme.h"
#include "lib/editors_ext/cxCheckBox.h"
#include "lib/editors_ext/cxEditorsExtUnits.h"
#include "lib/editors_ext/cxTrackBar.h"
#include "lib/editors_ext/dxZoomTrackBar.h"
#include "platform/theme/theme.h"
#include "tests/editors/editors_fixture.h"
#include "tests/editors_ext/ext_editors_fixture.h"
#include "tests/support/golden.h"
#include "tests/editors_ext/ext_units.h"

namespace editors_ext::testing {
namespace {

using lookandfeel::TcxLookAndFeelKind;
using S = TcxCheckBoxState;
using E = TcxEditCheckState;

constexpr int kGoldenMark = 17;  // a 13 x 13 mark with 2 pixels around
constexpr const char16_t* kGoldenFont = u"DejaVu Sans";

class ValueEditorsGolden : public editorstest::EditorsTest {
 protected:
  ValueEditorsGolden() {
    StartValueEditorUnits();
  }
  ~ValueEditorsGolden() override {
    StopValueEditorUnits();
    core::dxSetVisualStylesProvider(nullptr);
  }
  static void Themes(bool AOn) {
    if (AOn) core::dxCoreInitialization();
    theme::SetThemesEnabled(AOn);
  }
};

// Twelve marks in a row: unchecked, checked, grayed, each normal, hot,
// pressed, disabled.
template <class Draw>
void drawMarkRow(editorstest::Paper& page, int row, Draw draw) {
  int column = 0;
  for (S state : {S::cbsUnchecked, S::cbsChecked, S::cbsGrayed})
    for (E mouse : {E::ecsNormal, E::ecsHot, E::ecsPressed, E::ecsDisabled}) {
      const int x = 4 + column * kGoldenMark, y = 4 + row * kGoldenMark;
      draw(TRect{x + 2, y + 2, x + 15, y + 15}, state, mouse);
      ++column;
    }
}

TEST_F(ValueEditorsGolden, CheckMarksInEveryPathAndState) {
  editorstest::Paper page(8 + 12 * kGoldenMark, 8 + 13 * kGoldenMark);
  page.c()->FillRect(TRect{0, 0, page.Width(), page.Height()}, ui::TColor(0x00F0F0F0));
  // Rows 0-6: the classic frame of each border style.
  for (int border = 0; border < 7; ++border)
    drawMarkRow(page, border, [&](const TRect& r, S state, E mouse) {
      DrawEditCheck(page.c(), r, state, mouse, nullptr, 0, TcxEditBorderStyle(border), false, ui::clBlack,
                    ui::clWindow, true, false, false, true, nullptr);
    });
  // Rows 7-10: the painters.
  const TcxLookAndFeelKind kinds[] = {TcxLookAndFeelKind::lfFlat, TcxLookAndFeelKind::lfStandard,
                                      TcxLookAndFeelKind::lfUltraFlat, TcxLookAndFeelKind::lfOffice11};
  for (int i = 0; i < 4; ++i)
    drawMarkRow(page, 7 + i, [&](const TRect& r, S state, E mouse) {
      DrawEditCheck(page.c(), r, state, mouse, nullptr, 0, TcxEditBorderStyle::ebs3D, false, ui::clBlack,
                    ui::clWindow, true, false, false, true, editors::GetPainterClass(false, kinds[i]));
    });
  // Row 11: themed.
  Themes(true);
  drawMarkRow(page, 11, [&](const TRect& r, S state, E mouse) {
    DrawEditCheck(page.c(), r, state, mouse, nullptr, 0, TcxEditBorderStyle::ebs3D, true, ui::clBlack, ui::clWindow,
                  true, false, false, true, nullptr);
  });
  Themes(false);
  // Row 12: a six-image strip (squares and bars of their own colours).
  ui::TBitmap strip;
  strip.SetPixelFormat(ui::pf32bit);
  strip.SetSize(78, 13);
  strip.Canvas()->Brush()->SetColor(ui::clFuchsia);
  strip.Canvas()->FillRect(TRect{0, 0, 78, 13});
  const TColor colours[] = {ui::clGray, ui::clGreen, ui::clOlive, ui::clNavy, ui::clTeal, ui::clMaroon};
  for (int i = 0; i < 6; ++i) {
    strip.Canvas()->Brush()->SetColor(colours[i]);
    strip.Canvas()->FillRect(TRect{i * 13 + 1, 1 + (i % 3) * 2, i * 13 + 12, 12});
  }
  drawMarkRow(page, 12, [&](const TRect& r, S state, E mouse) {
    DrawEditCheck(page.c(), r, state, mouse, &strip, 6, TcxEditBorderStyle::ebs3D, false, ui::clBlack, ui::clWindow,
                  true, false, false, true, nullptr);
  });
  // The classic checked mark is the check shape in the button text colour;
  // grayed it is the shadow colour.
  auto inner = [](int row, int column) {
    const int x = 4 + column * kGoldenMark, y = 4 + row * kGoldenMark;
    return TRect{x + 4, y + 4, x + 13, y + 13};
  };
  for (int row : {1, 4, 5}) {
    EXPECT_FALSE(core::cxRectIsEmpty(page.Box(editorstest::Rgb(ui::clBtnText), inner(row, 4)))) << row;
    EXPECT_TRUE(core::cxRectIsEmpty(page.Box(editorstest::Rgb(ui::clBtnText), inner(row, 0)))) << row;
    EXPECT_EQ(page.At(inner(row, 0).left + 2, inner(row, 0).top + 2), 0xFFFFFFu) << row;  // the window colour
  }
  // Ultra-flat grayed: the mark in the shadow colour.
  EXPECT_FALSE(core::cxRectIsEmpty(page.Box(editorstest::Rgb(ui::clBtnShadow), inner(5, 8))));
  EXPECT_GOLDEN(page.Bitmap()->ToImage(), "editors_ext", "check_marks");
}

TEST_F(ValueEditorsGolden, CheckBoxCellsPlaceMarkAndCaption) {
  Owned<TcxCheckBoxProperties> props{rtl::Create<TcxCheckBoxProperties>(nullptr)};
  editorstest::Paper page(340, 120);
  page.c()->FillRect(TRect{0, 0, page.Width(), page.Height()}, ui::clWindow);
  struct Cell {
    TcxLookAndFeelKind kind;
    TcxEditBorderStyle border;
    Variant value;
    ui::TAlignment alignment;
    bool enabled;
  };
  const Cell cells[] = {
      {TcxLookAndFeelKind::lfStandard, TcxEditBorderStyle::ebs3D, Variant(true), ui::TAlignment::taLeftJustify, true},
      {TcxLookAndFeelKind::lfUltraFlat, TcxEditBorderStyle::ebsUltraFlat, Variant(false), ui::TAlignment::taLeftJustify, true},
      {TcxLookAndFeelKind::lfOffice11, TcxEditBorderStyle::ebsOffice11, rtl::Null(), ui::TAlignment::taRightJustify, true},
      {TcxLookAndFeelKind::lfFlat, TcxEditBorderStyle::ebsFlat, Variant(true), ui::TAlignment::taCenter, false},
  };
  int row = 0;
  for (const Cell& c : cells) {
    props->SetAlignment(c.alignment);
    props->SetUseAlignmentWhenInplace(true);
    editors::TcxEditStyle style{nullptr, false};
    style.LookAndFeel()->SetKind(c.kind);
    style.SetBorderStyle(c.border);
    style.GetFont()->SetName(kGoldenFont);
    style.GetFont()->SetSize(8);
    style.SetColor(ui::clWindow);
    TcxCustomCheckBoxViewInfo vi{nullptr};
    std::unique_ptr<editors::TcxCustomEditViewData> data(props->CreateViewData(&style, true));
    data->Enabled = c.enabled;
    data->EditValueToDrawValue(c.value, &vi);
    const TRect r{10, 6 + row * 28, 330, 28 + row * 28};
    data->Calculate(page.c(), r, lookandfeel::cxInvisiblePoint, lookandfeel::TcxMouseButton::cxmbNone, {}, &vi,
                    false);
    vi.Text = u"Option " + rtl::IntToStr(row + 1);  // a cell's caption, as an embedding control gives
    vi.Paint(page.c());
    // The mark at the side the alignment names, one content offset in.
    if (c.alignment == ui::TAlignment::taLeftJustify) { EXPECT_EQ(vi.CheckBoxRect.left, r.left + 1); }
    if (c.alignment == ui::TAlignment::taRightJustify) { EXPECT_EQ(vi.CheckBoxRect.right, r.right - 1); }
    if (c.alignment == ui::TAlignment::taCenter)
      EXPECT_NEAR(vi.CheckBoxRect.left - r.left, r.right - vi.CheckBoxRect.right, 1);
    ++row;
  }
  EXPECT_GOLDEN(page.Bitmap()->ToImage(), "editors_ext", "check_box_cells", {16, 40});
}

struct TrackSheet {
  const char* name;
  TcxLookAndFeelKind kind;
  bool native;
};

class TrackBarGolden : public ValueEditorsGolden, public ::testing::WithParamInterface<TrackSheet> {};

template <class P>
void paintTrack(editorstest::Paper& page, P* props, const TRect& r, const Variant& value, const TrackSheet& sheet,
                bool enabled, TcxCustomTrackBarViewInfo& vi) {
  editors::TcxEditStyle style{nullptr, false};
  style.LookAndFeel()->SetKind(sheet.kind);
  style.LookAndFeel()->SetNativeStyle(sheet.native);
  style.GetFont()->SetName(kGoldenFont);
  style.GetFont()->SetSize(7);
  style.SetColor(ui::clBtnFace);
  std::unique_ptr<editors::TcxCustomEditViewData> data(props->CreateViewData(&style, false));
  data->Enabled = enabled;
  data->NativeStyle = sheet.native;
  data->EditValueToDrawValue(value, &vi);
  data->Calculate(page.c(), r, lookandfeel::cxInvisiblePoint, lookandfeel::TcxMouseButton::cxmbNone, {}, &vi, false);
  vi.Paint(page.c());
}

TEST_P(TrackBarGolden, TrackBarsWithTicksNumbersAndSelection) {
  const TrackSheet& sheet = GetParam();
  Themes(sheet.native);
  editorstest::Paper page(420, 260);
  page.c()->FillRect(TRect{0, 0, page.Width(), page.Height()}, ui::clBtnFace);
  auto fresh = [] { return Owned<TcxTrackBarProperties>{rtl::Create<TcxTrackBarProperties>(nullptr)}; };

  {  // Ticks below, position 3.
    auto p = fresh();
    TcxCustomTrackBarViewInfo vi{nullptr};
    paintTrack(page, p.get(), TRect{4, 4, 204, 44}, Variant(3), sheet, true, vi);
    EXPECT_EQ(vi.TickLines.size(), 11u);
  }
  {  // Ticks and numbers on both sides, a selection 2..6.
    auto p = fresh();
    p->SetTickMarks(TcxTrackBarTickMarks::cxtmBoth);
    p->SetTickType(TcxTrackBarTickType::tbttTicksAndNumbers);
    p->SetFrequency(2);
    p->SetSelectionStart(2);
    p->SetSelectionEnd(6);
    TcxCustomTrackBarViewInfo vi{nullptr};
    paintTrack(page, p.get(), TRect{212, 4, 412, 64}, Variant(5), sheet, true, vi);
    EXPECT_TRUE(vi.ShowSelection);
    EXPECT_EQ(vi.TickTexts.size(), 2u * 6u);  // 0, 10 and the minor 2, 4, 6, 8 on both sides
  }
  {  // The value's number above, reversed.
    auto p = fresh();
    p->SetTickMarks(TcxTrackBarTickMarks::cxtmTopLeft);
    p->SetTickType(TcxTrackBarTickType::tbttValueNumber);
    p->SetReverseDirection(true);
    TcxCustomTrackBarViewInfo vi{nullptr};
    paintTrack(page, p.get(), TRect{4, 52, 204, 92}, Variant(7), sheet, true, vi);
    ASSERT_EQ(vi.TickTexts.size(), 3u);
    EXPECT_GT(vi.TickTexts[0].Bounds.left, vi.TickTexts[1].Bounds.left);  // reversed: Min at the right
  }
  {  // Change buttons, a thicker track, no ticks.
    auto p = fresh();
    p->SetShowChangeButtons(true);
    p->SetShowTicks(false);
    p->SetMax(100);
    TcxCustomTrackBarViewInfo vi{nullptr};
    paintTrack(page, p.get(), TRect{212, 72, 412, 102}, Variant(60), sheet, true, vi);
    EXPECT_LT(vi.LeftButtonRect.right + 4, vi.TrackRect.left);
  }
  {  // Disabled.
    auto p = fresh();
    TcxCustomTrackBarViewInfo vi{nullptr};
    paintTrack(page, p.get(), TRect{4, 100, 204, 140}, Variant(8), sheet, false, vi);
    EXPECT_EQ(vi.TrackBarState, cxTrackBarStateDisabled);
  }
  {  // Vertical with ticks on both sides and vertical numbers.
    auto p = fresh();
    p->SetOrientation(TcxTrackBarOrientation::tboVertical);
    p->SetTickMarks(TcxTrackBarTickMarks::cxtmBoth);
    p->SetTickType(TcxTrackBarTickType::tbttNumbers);
    p->SetFrequency(5);
    TcxCustomTrackBarViewInfo vi{nullptr};
    paintTrack(page, p.get(), TRect{212, 110, 262, 256}, Variant(2), sheet, true, vi);
    for (const auto& t : vi.TickTexts)
      EXPECT_TRUE(t.Bounds.right < vi.ThumbRect.left || t.Bounds.left > vi.ThumbRect.right) << sheet.name;
  }
  {  // The zoom bar at 100 and at 250.
    Owned<TdxCustomZoomTrackBarProperties> z{rtl::Create<TdxCustomZoomTrackBarProperties>(nullptr)};
    TdxCustomZoomTrackBarViewInfo vi{nullptr};
    paintTrack(page, z.get(), TRect{4, 150, 204, 180}, Variant(100), sheet, true, vi);
    const int centre = (vi.ThumbRect.left + vi.ThumbRect.right) / 2;
    EXPECT_NEAR(centre, (vi.TrackRect.left + vi.TrackRect.right) / 2, 1);
    TdxCustomZoomTrackBarViewInfo vi2{nullptr};
    paintTrack(page, z.get(), TRect{4, 190, 204, 220}, Variant(250), sheet, true, vi2);
    EXPECT_GT(vi2.ThumbRect.left, centre);
  }
  EXPECT_GOLDEN(page.Bitmap()->ToImage(), "editors_ext", std::string("track_bars_") + sheet.name, {16, 60});
}

INSTANTIATE_TEST_SUITE_P(Sheets, TrackBarGolden,
                         ::testing::Values(TrackSheet{"standard", TcxLookAndFeelKind::lfStandard, false},
                                           TrackSheet{"flat", TcxLookAndFeelKind::lfFlat, false},
                                           TrackSheet{"ultraflat", TcxLookAndFeelKind::lfUltraFlat, false},
                                           TrackSheet{"office11", TcxLookAndFeelKind::lfOffice11, false},
                                           TrackSheet{"native", TcxLookAndFeelKind::lfStandard, true}),
                         [](const ::testing::TestParamInfo<TrackSheet>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace editors_ext::testing
