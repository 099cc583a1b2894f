// Window-less editor frames drawn through view data and view info, one
// sheet per painter: every button style in its four states (a text button
// "&OK", an ellipsis and an arrow on a control), the border styles, a
// shadow, an error icon, and buttons in place. Besides the pictures, the
// test checks what a picture could hide: the text button's caption is laid
// out without its accelerator mark, state by state.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/core/dxCore.h"
#include "lib/core/dxUxTheme.h"
#include "lib/editors/cxEdit.h"
#include "lib/editors/cxEditViewInfo.h"
#include "platform/theme/theme.h"
#include "tests/editors/editors_fixture.h"
#include "tests/support/golden.h"

using namespace editors;
using editorstest::EditorsTest;
using editorstest::Paper;
using lookandfeel::TcxLookAndFeelKind;
using lookandfeel::TcxMouseButton;

namespace {

// Cells are 22 high on a row step of 28, which leaves 6 pixels of page between rows; the test
// keeps the same gap between columns. A change to any of these moves or resizes cells, so the
// accepted sheets no longer match.
constexpr int kGoldenCellWidth = 130;
constexpr int kGoldenCellHeight = 22;
constexpr int kGoldenRowStep = 28;
constexpr int kGoldenLeft = 6;
constexpr const char16_t* kGoldenFont = u"DejaVu Sans";

// One window-less editor: its properties, style and view info.
class GoldenEditor {
 public:
  // Font, colour, border and look-and-feel are all set on the style itself, so the picture does
  // not hang on the style's defaults for them. The button state handler is bound to this, so the
  // object has to stay where it was built for as long as the view info may call it.
  GoldenEditor(TcxLookAndFeelKind AKind, bool ANative, TcxEditBorderStyle ABorder, bool AGradientButtons) {
    style_.LookAndFeel()->SetKind(AKind);
    style_.LookAndFeel()->SetNativeStyle(ANative);
    style_.SetBorderStyle(ABorder);
    style_.SetTransparentBorder(false);
    style_.GetFont()->SetName(kGoldenFont);
    style_.GetFont()->SetSize(8);
    style_.SetColor(ui::clWindow);
    style_.SetGradientButtons(AGradientButtons);
    viewInfo_.SetOnGetButtonState(TcxEditGetButtonStateEvent::bind<&GoldenEditor::ForceState>(this));
  }
  TcxCustomEditProperties* Properties() { return properties_.get(); }
  TcxEditStyle* Style() { return &style_; }
  TcxCustomEditViewInfo* ViewInfo() { return &viewInfo_; }
  // The order fixes the indices the test uses: button 0 is the text button, set to the left side,
  // button 1 the ellipsis and button 2 the arrow.
  void AddStandardButtons() {
    auto* text = properties_->Buttons()->Add();
    text->SetKind(TcxEditButtonKind::bkText);
    text->SetCaption(u"&OK");
    text->SetLeftAlignment(true);
    properties_->Buttons()->Add()->SetKind(TcxEditButtonKind::bkEllipsis);
    properties_->Buttons()->Add()->SetKind(TcxEditButtonKind::bkDown);
  }
  // The view data lives for one call, while the view info is a member and keeps the calculated
  // bounds, so a caller can read Buttons() or ErrorBounds() after painting. The invisible mouse
  // point and the empty button argument keep the real mouse out of the result.
  void Paint(core::TcxCanvas* ACanvas, const ui::TRect& R, bool AInplace, TcxEditButtonState AState,
             bool AEnabled = true) {
    // Stored before Calculate, because ForceState reads it whenever the view info asks for a
    // button's state.
    state_ = AState;
    std::unique_ptr<TcxCustomEditViewData> data(properties_->CreateViewData(&style_, AInplace));
    data->Enabled = AEnabled;
    data->Calculate(ACanvas, R, lookandfeel::cxInvisiblePoint, TcxMouseButton::cxmbNone, {}, &viewInfo_, false);
    viewInfo_.Paint(ACanvas);
  }

 private:
  void ForceState(TcxEditButtonViewInfo*, TcxEditButtonState& AState) {
    // A disabled state is left alone, so a disabled control keeps its disabled buttons whatever
    // state was asked for. Other states are replaced by the one given to Paint.
    if (AState != TcxEditButtonState::ebsDisabled) AState = state_;
  }

  // Members are destroyed in reverse order, so the view info goes before the style and the
  // properties it was calculated from.
  std::unique_ptr<TcxCustomEditProperties> properties_{rtl::Create<TcxCustomEditProperties>(nullptr)};
  TcxEditStyle style_{nullptr, false};
  TcxCustomEditViewInfo viewInfo_;
  TcxEditButtonState state_ = TcxEditButtonState::ebsNormal;
};

// One sheet. The name serves as the golden picture's name and as the test's suffix, so it must be
// unique and made of letters, digits or underscores.
struct SheetCase {
  const char* name;
  TcxLookAndFeelKind kind;
  bool native;
  TcxEditBorderStyle border;
  bool gradientButtons = false;
};

// The order is the order of the columns, in the button style rows and in the in-place rows alike.
constexpr TcxEditButtonState kGoldenStates[] = {TcxEditButtonState::ebsDisabled, TcxEditButtonState::ebsNormal,
                                                TcxEditButtonState::ebsPressed, TcxEditButtonState::ebsSelected};
// The order is the order of rows 0 to 6. The loop bound and the row count in the test are written
// as 7, so a new style here needs both changed, and the rows below it move down.
constexpr TcxEditButtonStyle kGoldenButtonStyles[] = {
    TcxEditButtonStyle::btsDefault, TcxEditButtonStyle::bts3D,       TcxEditButtonStyle::btsFlat,
    TcxEditButtonStyle::btsSimple,  TcxEditButtonStyle::btsHotFlat,  TcxEditButtonStyle::btsUltraFlat,
    TcxEditButtonStyle::btsOffice11};

class EditGolden : public EditorsTest, public testing::WithParamInterface<SheetCase> {
 protected:
  void SetUp() override {
    if (GetParam().native) {
      core::dxCoreInitialization();  // our theme engine
      theme::SetThemesEnabled(true);
    }
  }
  void TearDown() override {
    // A native case ends without a provider, so the cases after it do not start with visual styles
    // still installed.
    if (GetParam().native) core::dxSetVisualStylesProvider(nullptr);
  }
};

}  // namespace

// Rows 0 to 6 hold the button styles, row 7 the borders, row 8 four special controls and rows 9
// and 10 the in-place buttons. Pixel probes run on the same page while it is being filled, and the
// whole page is compared at the end.
TEST_P(EditGolden, FramesButtonsAndMarksMatchTheAcceptedSheet) {
  const SheetCase& c = GetParam();
  // Two margins, four cells and three gaps: 12 + 520 + 18 = 550. The height is 8 + 11 * 28 = 316,
  // and the last row ends at 6 + 10 * 28 + 22 = 308.
  const int width = kGoldenLeft * 2 + 4 * kGoldenCellWidth + 3 * 6;
  const int rows = 7 + 4;
  Paper page(width, 8 + rows * kGoldenRowStep);
  page.c()->FillRect(ui::TRect{0, 0, page.Width(), page.Height()}, ui::TColor(0x00F0F0F0));
  // For example, row 8 and column 1 give x = 6 + 136 = 142 and y = 6 + 224 = 230, so the cell is
  // 142, 230, 272, 252.
  auto cell = [&](int row, int column, int w = kGoldenCellWidth) {
    const int x = kGoldenLeft + column * (kGoldenCellWidth + 6);
    const int y = 6 + row * kGoldenRowStep;
    return ui::TRect{x, y, x + w, y + kGoldenCellHeight};
  };

  // Every button style in the four states, on a control.
  for (int row = 0; row < 7; ++row) {
    for (int column = 0; column < 4; ++column) {
      // A new editor for each cell, so no style or view info is carried over from the cell before.
      GoldenEditor e(c.kind, c.native, c.border, c.gradientButtons);
      e.AddStandardButtons();
      // The setter is skipped for btsDefault, so the first row shows a style whose button style
      // was never assigned.
      if (kGoldenButtonStyles[row] != TcxEditButtonStyle::btsDefault) e.Style()->SetButtonStyle(kGoldenButtonStyles[row]);
      const TcxEditButtonState state = kGoldenStates[column];
      const ui::TRect r = cell(row, column);
      e.Paint(page.c(), r, false, state, state != TcxEditButtonState::ebsDisabled);
      ASSERT_EQ(e.ViewInfo()->ButtonCount(), 3);
      // Office 11 buttons with gradient buttons on fade from top to bottom.
      if (kGoldenButtonStyles[row] == TcxEditButtonStyle::btsOffice11 && state == TcxEditButtonState::ebsNormal) {
        const ui::TRect b = e.ViewInfo()->Buttons(1)->Bounds;
        // Two samples from one pixel column near the top and the bottom of the ellipsis button.
        // They must differ with gradient buttons on and be equal with them off, so a stray fade
        // fails as well.
        const bool graded = page.At(b.left + 2, b.top + 3) != page.At(b.left + 2, b.bottom - 3);
        EXPECT_EQ(graded, c.gradientButtons) << c.name;
      }
      // The caption is drawn without its accelerator mark: as wide as "OK".
      if (state == TcxEditButtonState::ebsNormal && !c.native) {
        TcxEditButtonViewInfo* text = e.ViewInfo()->Buttons(0);
        EXPECT_EQ(text->Data.VisibleCaption, u"OK");
        // The canvas must carry the editor's visible font before measuring, or the widths would be
        // those of whatever font it had last.
        page.c()->Font()->Assign(e.Style()->GetVisibleFont());
        const int okWidth = page.c()->TextWidth(u"OK");
        const int markedWidth = page.c()->TextWidth(u"&OK");
        // TextWidth counts the mark as a character. Without this difference the width check below
        // could not tell the two captions apart.
        ASSERT_LT(okWidth, markedWidth);
        // Inside the button's frame.
        ui::TRect inner = text->Bounds;
        inner.left += 2, inner.top += 2, inner.right -= 2, inner.bottom -= 2;
        const ui::TRect ink = page.DarkBox(inner);
        // Ink is not exactly as wide as the measured text, hence the margin: a measured width of
        // 16 accepts ink from 13 to 17 pixels.
        EXPECT_GE(ink.right - ink.left, okWidth - 3) << c.name << " row " << row;
        EXPECT_LE(ink.right - ink.left, okWidth + 1) << c.name << " row " << row;
        EXPECT_GT(ink.bottom - ink.top, 5) << c.name << " row " << row;
      }
    }
  }

  // The border styles, one control each, no buttons.
  const TcxEditBorderStyle borders[] = {TcxEditBorderStyle::ebsNone,     TcxEditBorderStyle::ebsSingle,
                                        TcxEditBorderStyle::ebsThick,    TcxEditBorderStyle::ebsFlat,
                                        TcxEditBorderStyle::ebs3D,       TcxEditBorderStyle::ebsUltraFlat,
                                        TcxEditBorderStyle::ebsOffice11};
  // Seven controls 70 wide on a step of 76 fit the page: the last one runs from 6 + 6 * 76 = 462
  // to 532, out of 550.
  for (int i = 0; i < 7; ++i) {
    GoldenEditor e(c.kind, c.native, borders[i], c.gradientButtons);
    const int x = kGoldenLeft + i * 76;
    const ui::TRect r{x, 6 + 7 * kGoldenRowStep, x + 70, 6 + 7 * kGoldenRowStep + kGoldenCellHeight};
    e.Paint(page.c(), r, false, TcxEditButtonState::ebsNormal);
    if (!c.native && borders[i] != TcxEditBorderStyle::ebsNone) {
      // The frame is drawn just outside BorderRect, the window colour inside.
      EXPECT_NE(page.At(r.left, r.top + 10), 0xF0F0F0u) << c.name << " border " << i;
    }
    // The middle of a 70 by 22 control. There are no buttons here, so the window colour must show
    // in the native case and without a border too.
    EXPECT_EQ(page.At(r.left + 35, r.top + 11), 0xFFFFFFu) << c.name << " border " << i;
  }

  // A shadow, an error icon, and a disabled control.
  {
    GoldenEditor e(c.kind, c.native, c.border, c.gradientButtons);
    e.Style()->SetShadow(true);
    e.AddStandardButtons();
    const ui::TRect r = cell(8, 0);
    e.Paint(page.c(), r, false, TcxEditButtonState::ebsNormal);
    // The native sheet's shadow is judged by the picture alone.
    if (!c.native) {
      // Three pixels of shadow at the right and the bottom, off the corner.
      EXPECT_EQ(page.At(r.left + 1, r.bottom - 1), 0xF0F0F0u);
      EXPECT_EQ(page.At(r.left + 10, r.bottom - 1), editorstest::Rgb(ui::clBtnShadow));
      EXPECT_EQ(page.At(r.right - 1, r.top + 10), editorstest::Rgb(ui::clBtnShadow));
    }
  }
  {
    GoldenEditor e(c.kind, c.native, c.border, c.gradientButtons);
    e.AddStandardButtons();
    // The option and the error type are both set before Paint, since the icon's place is read from
    // the view info calculated there.
    e.Properties()->SetValidationOptions({TcxEditValidationOption::evoShowErrorIcon});
    e.ViewInfo()->ErrorData()->SetErrorType(TcxEditErrorType::eetError);
    const ui::TRect r = cell(8, 1);
    e.Paint(page.c(), r, false, TcxEditButtonState::ebsNormal);
    ASSERT_TRUE(e.ViewInfo()->NeedShowErrorIcon());
    const ui::TRect error = e.ViewInfo()->ErrorBounds();
    // The red disc of the icon, centred in its place.
    const ui::TRect red = page.Box(0xC82020, error);
    // An empty box means the red was not found, and the centring check below would then compare
    // meaningless numbers.
    EXPECT_FALSE(red.right <= red.left);
    // The right margin is one pixel wider than the left. In a place 20 wide, a disc from 4 to 15
    // has margins of 4 and 5, and 5 - 1 = 4.
    EXPECT_EQ(red.left - error.left, error.right - red.right - 1) << c.name;
  }
  {
    GoldenEditor e(c.kind, c.native, c.border, c.gradientButtons);
    e.AddStandardButtons();
    // The state asked for is normal but the control is disabled; ForceState keeps the disabled
    // state of its buttons.
    e.Paint(page.c(), cell(8, 2), false, TcxEditButtonState::ebsNormal, false);
  }
  {
    GoldenEditor e(c.kind, c.native, c.border, c.gradientButtons);
    e.Style()->SetButtonTransparency(TcxEditButtonTransparency::ebtAlways);
    e.AddStandardButtons();
    e.Paint(page.c(), cell(8, 3), false, TcxEditButtonState::ebsNormal);
  }

  // In place: the button style of the look-and-feel kind, in the four states.
  for (int column = 0; column < 4; ++column) {
    // Row 9 keeps the default view style of the buttons and row 10 sizes them automatically. No
    // button style is set, so the in-place default applies.
    for (int row = 9; row < 11; ++row) {
      GoldenEditor e(c.kind, c.native, c.border, c.gradientButtons);
      e.AddStandardButtons();
      if (row == 10) e.Properties()->SetButtonsViewStyle(TcxEditButtonsViewStyle::bvsButtonsAutoWidth);
      const TcxEditButtonState state = kGoldenStates[column];
      e.Paint(page.c(), cell(row, column), true, state, state != TcxEditButtonState::ebsDisabled);
    }
  }

  // An ASSERT that fails above returns from the test before this line, so the picture is then not
  // compared at all.
  EXPECT_GOLDEN(page.Bitmap()->ToImage(), "editors", c.name);
}

// Each painter is paired with its own border style. Gradient buttons are on for office11 alone,
// which gives the fade check both outcomes across the sheets.
INSTANTIATE_TEST_SUITE_P(
    Sheets, EditGolden,
    testing::Values(SheetCase{"standard", TcxLookAndFeelKind::lfStandard, false, TcxEditBorderStyle::ebs3D},
                    SheetCase{"flat", TcxLookAndFeelKind::lfFlat, false, TcxEditBorderStyle::ebsFlat},
                    SheetCase{"ultraflat", TcxLookAndFeelKind::lfUltraFlat, false, TcxEditBorderStyle::ebsUltraFlat},
                    SheetCase{"office11", TcxLookAndFeelKind::lfOffice11, false, TcxEditBorderStyle::ebsOffice11, true},
                    SheetCase{"native", TcxLookAndFeelKind::lfStandard, true, TcxEditBorderStyle::ebsSingle}),
    [](const testing::TestParamInfo<SheetCase>& info) { return std::string(info.param.name); });
