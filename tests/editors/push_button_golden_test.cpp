// Push buttons on a headless form, one sheet per painter: each kind
// (standard, drop-down, split, office drop-down with a description, command
// link, glyph beside and above the caption, flat and transparent speed
// buttons) in the states normal, hot, pressed, default and disabled.
// Besides the picture, the test checks what a picture could hide: the
// caption's ink lies in the caption rectangle the view info computed, and
// that rectangle is centred in the content when there is no glyph.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lib/core/dxCore.h"
#include "lib/core/dxUxTheme.h"
#include "lib/editors/cxButtons.h"
#include "platform/theme/theme.h"
#include "tests/editors/push_button_support.h"
#include "tests/support/golden.h"

using namespace editors;
using lookandfeel::TcxLookAndFeelKind;

namespace {

// One sheet: a painter and whether native styles are on. The name ends up in the accepted
// picture's file name and in the test's own name, so it must be unique and hold nothing but
// letters, digits or underscores.
struct PushSheetCase {
  const char* name;
  TcxLookAndFeelKind kind;
  // Switches two things together: the theme engine in SetUp and the native style of each button.
  bool native;
};

class PushButtonGolden : public editorstest::PushButtonTest, public testing::WithParamInterface<PushSheetCase> {
 protected:
  // The base fixture is set up first. The core start comes before the theme switch because it
  // brings in the theme engine that the switch acts on.
  void SetUp() override {
    PushButtonTest::SetUp();
    // The core's start: the image decoders and our theme engine, whose
    // styles only the native sheet turns on.
    core::dxCoreInitialization();
    theme::SetThemesEnabled(GetParam().native);
  }
  // The provider and the theme switch are set through free functions, not held by the fixture, so
  // without this reset they would carry over into whichever test runs next.
  void TearDown() override {
    core::dxSetVisualStylesProvider(nullptr);
    theme::SetThemesEnabled(false);
    PushButtonTest::TearDown();
  }
};

// The order matters: a state's number is its index into the expected states the test builds for
// each button.
enum class PushSheetState { Normal, Hot, Pressed, Default, Disabled };
// Left to right, the columns of the sheet. The placing loop counts to a literal 5, so a new state
// needs that number and the width formula changed too.
constexpr PushSheetState kPushSheetStates[] = {PushSheetState::Normal, PushSheetState::Hot, PushSheetState::Pressed,
                                               PushSheetState::Default, PushSheetState::Disabled};

struct PushSheetRow {
  const char16_t* caption;
  TcxButtonKind kind;
  int height;
  bool glyph;
  ui::TButtonLayout layout;
  int speed;  // 0: none, 1: flat, 2: transparent (neither focusable)
};
// Top to bottom, the rows of the sheet. Adding, moving or resizing one changes the accepted
// picture of every painter.
const PushSheetRow kPushSheetRows[] = {
    {u"&Salvar", TcxButtonKind::cxbkStandard, 26, false, ui::blGlyphLeft, 0},
    {u"Menu", TcxButtonKind::cxbkDropDown, 26, false, ui::blGlyphLeft, 0},
    {u"Dividir", TcxButtonKind::cxbkDropDownButton, 26, false, ui::blGlyphLeft, 0},
    {u"Office", TcxButtonKind::cxbkOfficeDropDown, 40, true, ui::blGlyphLeft, 0},
    {u"Avançar", TcxButtonKind::cxbkCommandLink, 52, false, ui::blGlyphLeft, 0},
    {u"Iniciar", TcxButtonKind::cxbkStandard, 26, true, ui::blGlyphLeft, 0},
    {u"Topo", TcxButtonKind::cxbkStandard, 44, true, ui::blGlyphTop, 0},
    {u"Plano", TcxButtonKind::cxbkStandard, 26, true, ui::blGlyphLeft, 1},
    {u"Vazado", TcxButtonKind::cxbkStandard, 26, false, ui::blGlyphLeft, 2},
};

constexpr int kPushSheetWidth = 116;
constexpr int kPushSheetGap = 6;

}  // namespace

// Places a button for every row and state, paints them all at once, then checks each view info
// against the shot before comparing the picture. An ASSERT that fails in the loop ends the test,
// and the picture is then not compared.
TEST_P(PushButtonGolden, KindsAndStatesMatchTheAcceptedSheet) {
  const PushSheetCase& c = GetParam();
  // Colours are 0x00BBGGRR, so the first cell is orange and the second, which disabled buttons
  // show, is grey.
  const ui::TColor colours[] = {ui::TColor(0x2060D0), ui::TColor(0x909090)};
  auto glyph = editorstest::MakeGlyphStrip(2, 16, colours);
  // A gap above the first row and one below each row: 6 + 292 + 9 * 6 = 352 pixels for the rows
  // above. The width follows the same pattern: 6 + 5 * 122 = 616.
  int height = kPushSheetGap;
  for (const PushSheetRow& row : kPushSheetRows) height += row.height + kPushSheetGap;
  const int width = kPushSheetGap + 5 * (kPushSheetWidth + kPushSheetGap);
  form()->SetBounds(0, 0, width, height);
  form()->SetColor(ui::clBtnFace);
  int top = kPushSheetGap;
  int groupIndex = 1;
  struct Placed {
    TcxButton* button;
    PushSheetState state;
    const PushSheetRow* row;
  };
  // Keeps the row's address, which stays valid because the rows are a constant array; the trace
  // message gets the row number by subtracting the array's start.
  std::vector<Placed> placed;
  for (const PushSheetRow& row : kPushSheetRows) {
    for (int column = 0; column < 5; ++column) {
      const PushSheetState state = kPushSheetStates[column];
      auto* b = PlaceButton(kPushSheetGap + column * (kPushSheetWidth + kPushSheetGap), top, kPushSheetWidth,
                            row.height, row.caption);
      b->LookAndFeel()->SetKind(c.kind);
      b->LookAndFeel()->SetNativeStyle(c.native);
      b->SetKind(row.kind);
      if (row.kind == TcxButtonKind::cxbkOfficeDropDown) b->SetDescription(u"descrição");
      if (row.kind == TcxButtonKind::cxbkCommandLink) b->SetDescription(u"Próxima etapa");
      if (row.glyph) {
        b->SetGlyph(glyph.get());
        b->SetLayout(row.layout);
      }
      if (row.speed) {
        b->SetCanBeFocused(false);
        if (row.speed == 1) b->SpeedButtonOptions()->SetFlat(true);
        if (row.speed == 2) b->SpeedButtonOptions()->SetTransparent(true);
      }
      switch (state) {
        case PushSheetState::Normal:
          break;
        case PushSheetState::Hot:
          // The flag is set directly because one mouse pointer could not make a whole column hot
          // at the same time.
          b->SetInternalState(b->InternalState() + TcxButtonInternalState::bisHot);
          break;
        case PushSheetState::Pressed:
          // Each pressed button gets a group of its own. In a shared group, pressing one would
          // release the one before it, and a single pressed button would be left in the shot.
          b->SetGroupIndex(groupIndex++);
          b->SetDown(true);
          break;
        case PushSheetState::Default:
          b->SetDefault(true);
          break;
        case PushSheetState::Disabled:
          b->SetEnabled(false);
          break;
      }
      placed.push_back({b, state, &row});
    }
    top += row.height + kPushSheetGap;
  }
  // Lets the pending work run, so that both the shot and the view infos read below show the states
  // just set.
  Process();
  gdi::ImageBGRA shot = win::headless::Screenshot(form()->Handle());

  for (const Placed& p : placed) {
    TcxButtonViewInfo* v = p.button->ViewInfo();
    SCOPED_TRACE(testing::Message() << c.name << " row " << (p.row - kPushSheetRows) << " state " << int(p.state));
    // Indexed by the state's number. A button whose painter does not track the mouse is expected
    // to stay normal although its hot flag is set.
    const TcxButtonState expected[] = {
        TcxButtonState::cxbsNormal, p.button->CanHotTrack() ? TcxButtonState::cxbsHot : TcxButtonState::cxbsNormal,
        TcxButtonState::cxbsPressed,
        // Only a button that can be focused answers Enter.
        p.row->speed ? TcxButtonState::cxbsNormal : TcxButtonState::cxbsDefault, TcxButtonState::cxbsDisabled};
    EXPECT_EQ(v->FState, expected[int(p.state)]);
    // A command link is left out because its description is drawn below the caption and would
    // count as ink.
    if (p.state != PushSheetState::Normal || p.row->kind == TcxButtonKind::cxbkCommandLink) continue;
    // The caption's dark ink, found on the screen, stays in its rectangle.
    const ui::TRect caption = v->FCaptionRect;
    ASSERT_GT(caption.right - caption.left, 0);
    const int bx = p.button->Left(), by = p.button->Top();
    // Starts inside out, so the first dark pixel sets all four sides. If none is found, left stays
    // above right and the assertion after the scan fails.
    ui::TRect ink{10000, 10000, -1, -1};
    ui::TRect content = v->GetContentRect(v->FState);
    // Cuts off the split part, whose arrow and borders could be taken for caption ink.
    if (v->HasDropDownButton()) content.right = std::min(content.right, v->FDropDownButtonRect.left);
    for (int y = content.top; y < content.bottom; ++y)
      for (int x = content.left; x < content.right; ++x) {
        const std::uint32_t px = shot.at(bx + x, by + y);
        // Dark means the three channels sum to less than 270. The glyph's orange gives 208 + 96 +
        // 32 = 336 and so is not taken for text.
        if (((px >> 16) & 0xFF) + ((px >> 8) & 0xFF) + (px & 0xFF) < 3 * 90) {
          ink.left = std::min(ink.left, x);
          ink.top = std::min(ink.top, y);
          ink.right = std::max(ink.right, x + 1);
          ink.bottom = std::max(ink.bottom, y + 1);
        }
      }
    ASSERT_LT(ink.left, ink.right) << "the caption is drawn";
    if (!p.row->glyph) {
      EXPECT_GE(ink.left, caption.left - 1);
      EXPECT_LE(ink.right, caption.right + 1);
      EXPECT_GE(ink.top, caption.top - 1);
      EXPECT_LE(ink.bottom, caption.bottom + 1);
      // Without a glyph the text area (text + 3) is centred in the content.
      if (p.row->kind == TcxButtonKind::cxbkStandard) {
        // The text area starts 1 pixel before the caption and ends 2 after it. With a content of
        // 100 and a text of 40, 57 pixels are left over: 28 before and 29 after, hence the
        // tolerance of 1.
        const int before = caption.left - 1 - content.left;
        const int after = content.right - (caption.right + 2);
        EXPECT_LE(std::abs(before - after), 1);
      }
    }
  }

  EXPECT_GOLDEN(shot, "editors", std::string("push_buttons_") + c.name);
}

// The native sheet keeps the standard kind and differs from the first one just in its native flag.
INSTANTIATE_TEST_SUITE_P(Sheets, PushButtonGolden,
                         testing::Values(PushSheetCase{"standard", TcxLookAndFeelKind::lfStandard, false},
                                         PushSheetCase{"flat", TcxLookAndFeelKind::lfFlat, false},
                                         PushSheetCase{"ultraflat", TcxLookAndFeelKind::lfUltraFlat, false},
                                         PushSheetCase{"office11", TcxLookAndFeelKind::lfOffice11, false},
                                         PushSheetCase{"native", TcxLookAndFeelKind::lfStandard, true}),
                         [](const testing::TestParamInfo<PushSheetCase>& info) {
                           return std::string(info.param.name);
                         });
