// The stand-alone radio button: group indexes, checking on entry, its
// states under the mouse, where glyph and text go, and drawing through
// the painters (classic and themed).
#include <gtest/gtest.h>

#include "lib/core/dxCore.h"
#include "lib/core/dxUxTheme.h"
#include "lib/editors_ext/cxRadioButton.h"
#include "platform/theme/theme.h"
#include "platform/ui/actions.h"
#include "tests/lookandfeel/control_fixture.h"

namespace editors_ext::testing {
namespace {

// The buttons differ only in their top, so a test can place several without overlap. Their size of
// 120 by 20 is what the mouse positions and the expected rectangles below are reckoned from.
class RadioButtonTest : public lookandfeel::testing::ControlTest {
 protected:
  TcxRadioButton* PlaceRadio(int top, const char16_t* caption = u"Diesel") {
    TcxRadioButton* r = Place<TcxRadioButton>(10, top, 120, 20);
    r->SetCaption(caption);
    // A named font keeps the caption from depending on the default one.
    r->Font()->SetName(u"DejaVu Sans");
    return r;
  }
};

// The first button keeps the default index and the second gets 1, so both can stay checked at
// once. The platform button has no such index and gives way to either.
TEST_F(RadioButtonTest, GroupIndexesKeepGroupsApart) {
  TcxRadioButton* a = PlaceRadio(10);
  TcxRadioButton* b = PlaceRadio(40);
  b->SetGroupIndex(1);
  ui::TRadioButton* plain = Place<ui::TRadioButton>(10, 70, 120, 20);
  plain->SetChecked(true);
  a->SetChecked(true);
  b->SetChecked(true);
  EXPECT_TRUE(a->Checked());
  EXPECT_TRUE(b->Checked());
  // A platform radio button beside them is unchecked by either.
  EXPECT_FALSE(plain->Checked());
  plain->SetChecked(true);
  // It is still checked from before, so it is switched off first to make the next call a real
  // change that can uncheck the platform button.
  b->SetChecked(false);
  b->SetChecked(true);
  EXPECT_FALSE(plain->Checked());
  // The window keeps the mark.
  EXPECT_EQ(b->Perform(ui::BM_GETCHECK, 0, 0), win::LRESULT(ui::BST_CHECKED));
  // One of the same index is unchecked.
  TcxRadioButton* c = PlaceRadio(100);
  // This button and the first both have the default index, so the first gives way while the one
  // with index 1 keeps its mark.
  c->SetChecked(true);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
}

// A button without an index of its own takes the action's, here 3. One already set to 5 keeps it
// when given an action with 7.
TEST_F(RadioButtonTest, AnActionGivesItsGroupIndex) {
  lookandfeel::testing::Owned<ui::TAction> action(rtl::Create<ui::TAction>(nullptr));
  action->SetGroupIndex(3);
  action->SetAutoCheck(true);
  TcxRadioButton* a = PlaceRadio(10);
  a->SetAction(action.get());
  EXPECT_EQ(a->GroupIndex(), 3);
  TcxRadioButton* b = PlaceRadio(40);
  b->SetGroupIndex(5);
  lookandfeel::testing::Owned<ui::TAction> other(rtl::Create<ui::TAction>(nullptr));
  other->SetGroupIndex(7);
  b->SetAction(other.get());
  EXPECT_EQ(b->GroupIndex(), 5);  // its own index stays
  // Checking a button of the same index unchecks the sibling and its auto-checked action.
  a->SetChecked(true);
  action->SetChecked(true);
  TcxRadioButton* c = PlaceRadio(70);
  c->SetGroupIndex(3);
  c->SetChecked(true);
  EXPECT_FALSE(a->Checked());
  EXPECT_FALSE(action->Checked());
  // The buttons belong to the form and the actions to this test body, so the links are cut before
  // the actions go out of scope.
  a->SetAction(nullptr);
  b->SetAction(nullptr);
}

TEST_F(RadioButtonTest, TabbingOntoAnUncheckedButtonChecksItAndClicksOnce) {
  TcxRadioButton* a = PlaceRadio(10);
  TcxRadioButton* b = PlaceRadio(40);
  int clicks = 0;
  b->SetOnClick(rtl::TNotifyEvent::fromClosure(&clicks, [&](rtl::TObject*) { ++clicks; }));
  a->SetChecked(true);
  a->SetFocus();
  Process();
  // Makes sure Tab can stop at the button while it is still unchecked.
  b->SetTabStop(true);
  win::headless::PressKey(win::VK_TAB);
  Process();
  ASSERT_TRUE(b->Focused());
  EXPECT_TRUE(b->Checked());
  EXPECT_FALSE(a->Checked());
  // Gaining the focus and becoming checked are one click, not two.
  EXPECT_EQ(clicks, 1);
}

TEST_F(RadioButtonTest, StatesUnderTheMouse) {
  TcxRadioButton* r = PlaceRadio(10);
  EXPECT_EQ(r->State(), TcxRadioButtonState::rbsNormal);
  MouseMove(r, 5, 5);
  EXPECT_EQ(r->State(), TcxRadioButtonState::rbsHot);
  MouseDown(r, 5, 5);
  EXPECT_EQ(r->State(), TcxRadioButtonState::rbsPressed);
  // x = 200 lies outside the width of 120. With the button held the state falls back only to hot,
  // not to normal, so that returning can press it again.
  MouseMove(r, 200, 5);  // left with the button held
  EXPECT_EQ(r->State(), TcxRadioButtonState::rbsHot);
  MouseMove(r, 6, 6);  // back
  EXPECT_EQ(r->State(), TcxRadioButtonState::rbsPressed);
  MouseUp(r, 6, 6);
  EXPECT_TRUE(r->Checked());
  EXPECT_EQ(r->State(), TcxRadioButtonState::rbsHot);
  // The pointer is still over the button, so disabled has to win over hot.
  r->SetEnabled(false);
  Process();
  EXPECT_EQ(r->State(), TcxRadioButtonState::rbsDisabled);
}

TEST_F(RadioButtonTest, TheThemedGlyphFadesUnderTheMouse) {
  ASSERT_NE(lookandfeel::dxFader(), nullptr);
  // Forces fading on, so the result does not hang on the default setting, which is put back at the
  // end.
  lookandfeel::dxFader()->SetState(lookandfeel::TdxFaderAnimationState::fasEnabled);
  for (bool native : {false, true}) {
    SCOPED_TRACE(native);
    if (native) {
      core::dxCoreInitialization();
      theme::SetThemesEnabled(true);
    } else {
      theme::SetThemesEnabled(false);
    }
    // Each pass places its own button, the second 40 lower, so no state or fade carries over from
    // the first.
    TcxRadioButton* r = PlaceRadio(10 + (native ? 40 : 0));
    r->LookAndFeel()->SetNativeStyle(native);
    MouseMove(r, 5, 8);
    ASSERT_EQ(r->State(), TcxRadioButtonState::rbsHot);
    // Only a themed glyph fades; the fade ends with the clock.
    EXPECT_EQ(r->FadingHelper()->Active(), native);
    Advance(1000);
    EXPECT_FALSE(r->FadingHelper()->Active());
    // Leaving starts a fade of its own, back from hot, and again only for the themed glyph.
    MouseMove(r, 300, 8);
    EXPECT_EQ(r->FadingHelper()->Active(), native);
    Advance(1000);
    EXPECT_FALSE(r->FadingHelper()->Active());
    if (native) core::dxSetVisualStylesProvider(nullptr);
  }
  lookandfeel::dxFader()->SetState(lookandfeel::TdxFaderAnimationState::fasDefault);
  theme::SetThemesEnabled(true);
}

// With a glyph 13 wide, text to its right starts at 1 + 13 + 5 = 19 and ends at 120, or at 118
// when wrapped. Text to its left runs from 2 to 106, or to 101 when wrapped.
TEST_F(RadioButtonTest, GlyphAndTextPlaces) {
  theme::SetThemesEnabled(false);
  TcxRadioButton* r = PlaceRadio(10);
  const ui::TSize glyph = r->Painter()->RadioButtonSize();
  struct Case {
    ui::TAlignment alignment;
    bool wordWrap;
    TRect text;
  };
  const int gw = glyph.cx;
  const Case cases[] = {
      {ui::TAlignment::taRightJustify, false, {1 + gw + 5, -1, 120, 20}},
      {ui::TAlignment::taRightJustify, true, {1 + gw + 5, -1, 120 - 2, 20}},
      {ui::TAlignment::taLeftJustify, false, {2, -1, 120 - gw - 1, 20}},
      {ui::TAlignment::taLeftJustify, true, {2, -1, 120 - gw - 6, 20}},
  };
  for (const Case& c : cases) {
    r->SetAlignment(c.alignment);
    r->SetWordWrap(c.wordWrap);
    EXPECT_EQ(r->GetTextRect(), c.text) << int(c.alignment) << c.wordWrap;
  }
  // The loop ends with the left-justified text, so the glyph sits at the right edge, centred in
  // the height of 20. A glyph 13 by 13 would take x from 107 to 120 and y from 3 to 16.
  EXPECT_EQ(r->GetGlyphRect(), (TRect{120 - gw, (20 - glyph.cy) / 2, 120, (20 - glyph.cy) / 2 + glyph.cy}));
  theme::SetThemesEnabled(true);
}

TEST_F(RadioButtonTest, DrawnByThePainterClassicAndThemed) {
  for (bool native : {false, true}) {
    SCOPED_TRACE(native);
    if (native) {
      core::dxCoreInitialization();
      theme::SetThemesEnabled(true);
    } else {
      theme::SetThemesEnabled(false);
    }
    TcxRadioButton* r = PlaceRadio(10 + (native ? 40 : 0));
    r->LookAndFeel()->SetNativeStyle(native);
    EXPECT_EQ(r->IsNativeStyle(), native);
    r->SetChecked(true);
    Process();
    gdi::ImageBGRA unchecked;
    r->SetChecked(false);
    Process();
    unchecked = win::headless::Screenshot(r->Handle());
    r->SetChecked(true);
    Process();
    gdi::ImageBGRA checked = win::headless::Screenshot(r->Handle());
    // The glyph differs by its mark, the caption not at all.
    const TRect g = r->GetGlyphRect();
    // Differing pixels are sorted by whether they lie in the glyph's rectangle, whose right and
    // bottom edges are outside it. Checking may redraw the mark but must not shift or recolour the
    // caption.
    int differ = 0, differText = 0;
    for (int y = 0; y < checked.height; ++y)
      for (int x = 0; x < checked.width; ++x) {
        if (checked.at(x, y) == unchecked.at(x, y)) continue;
        if (x >= g.left && x < g.right && y >= g.top && y < g.bottom)
          ++differ;
        else
          ++differText;
      }
    EXPECT_GT(differ, 4);
    EXPECT_EQ(differText, 0);
    // Undoes dxCoreInitialization of the themed pass, so the provider does not stay set for later
    // tests.
    if (native) core::dxSetVisualStylesProvider(nullptr);
  }
  theme::SetThemesEnabled(true);
}

}  // namespace
}  // namespace editors_ext::testing
