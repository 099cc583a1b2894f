// Edit styles: the editor values resolve through the own value, the
// controller's same-state style and the default; only the button style
// belongs to a state; the default controller comes and goes with the unit.
#include <gtest/gtest.h>

#include <memory>

#include "lib/editors/cxEdit.h"
#include "lib/lookandfeel/cxContainer.h"
#include "tests/editors/editors_fixture.h"

using namespace editors;
using editorstest::EditorsTest;

// These tests check how an edit style arrives at a value and which style keeps a value that is
// written. They build sets of normal, focused, hot and disabled styles, with or without a
// controller, and compare the answers of the states. The masks of assigned values show where a
// write ended up. The last test stops and restarts the editor unit, which replaces global state
// that other styles fall back to, so it must leave the unit running.
class EditStyles : public EditorsTest {};
using lookandfeel::TcxContainerStyles;
using lookandfeel::TcxContainerStyleValue;
using State = lookandfeel::TcxContainerStateItem;

namespace {

// Four edit styles of one owner, as an editor holds them.
struct EditStyleSet {
  // Declared before the styles because they receive its address: members are built in this order
  // and destroyed in reverse, so the owner is there for as long as the styles are.
  rtl::TComponent owner{nullptr};
  // The factory function makes each of the four an edit style; the static casts below rely on
  // that.
  TcxContainerStyles styles{&owner, &CreateEditStyle};
  TcxEditStyle* Normal() { return static_cast<TcxEditStyle*>(styles.StyleNormal()); }
  TcxEditStyle* Focused() { return static_cast<TcxEditStyle*>(styles.StyleFocused()); }
  TcxEditStyle* Hot() { return static_cast<TcxEditStyle*>(styles.StyleHot()); }
  TcxEditStyle* Disabled() { return static_cast<TcxEditStyle*>(styles.StyleDisabled()); }
};

struct StyleChanges {
  int Count = 0;
  void Changed(rtl::TObject*) { ++Count; }
};

}  // namespace

// Resolution: own value; else the controller's style of the same state;
// else the default (a state style reads the normal style).
TEST_F(EditStyles, ValuesResolveOwnThenControllerThenDefault) {
  EditStyleSet s;
  TcxEditStyleController controller(nullptr);
  struct Case {
    const char* what;
    // Prepares a fresh set and controller for one case; the three fields after it are the button
    // styles expected from the normal, focused and hot styles.
    std::function<void(EditStyleSet&, TcxEditStyleController&)> setUp;
    TcxEditButtonStyle normal, focused, hot;
  } const cases[] = {
      {"nothing set", [](EditStyleSet&, TcxEditStyleController&) {}, TcxEditButtonStyle::btsDefault,
       TcxEditButtonStyle::btsDefault, TcxEditButtonStyle::btsDefault},
      {"the normal style's own value reaches every state",
       [](EditStyleSet& e, TcxEditStyleController&) { e.Normal()->SetButtonStyle(TcxEditButtonStyle::bts3D); },
       TcxEditButtonStyle::bts3D, TcxEditButtonStyle::bts3D, TcxEditButtonStyle::bts3D},
      {"a state style's own value is its own",
       [](EditStyleSet& e, TcxEditStyleController&) {
         e.Normal()->SetButtonStyle(TcxEditButtonStyle::bts3D);
         e.Hot()->SetButtonStyle(TcxEditButtonStyle::btsHotFlat);
       },
       TcxEditButtonStyle::bts3D, TcxEditButtonStyle::bts3D, TcxEditButtonStyle::btsHotFlat},
      {"the controller's normal style",
       [](EditStyleSet& e, TcxEditStyleController& c) {
         c.Style()->SetButtonStyle(TcxEditButtonStyle::btsFlat);
         // Only the normal style is connected, yet the focused and hot styles are expected to find
         // the controller's values too.
         e.Normal()->SetStyleController(&c);
       },
       TcxEditButtonStyle::btsFlat, TcxEditButtonStyle::btsFlat, TcxEditButtonStyle::btsFlat},
      {"the controller's same-state style",
       [](EditStyleSet& e, TcxEditStyleController& c) {
         c.Style()->SetButtonStyle(TcxEditButtonStyle::btsFlat);
         // The focused style must prefer this to the controller's normal btsFlat, while the hot
         // style, for which the controller has nothing, still answers btsFlat.
         c.StyleFocused()->SetButtonStyle(TcxEditButtonStyle::btsUltraFlat);
         e.Normal()->SetStyleController(&c);
       },
       TcxEditButtonStyle::btsFlat, TcxEditButtonStyle::btsUltraFlat, TcxEditButtonStyle::btsFlat},
      {"an own value beats the controller",
       [](EditStyleSet& e, TcxEditStyleController& c) {
         c.Style()->SetButtonStyle(TcxEditButtonStyle::btsFlat);
         e.Normal()->SetStyleController(&c);
         // Set after the controller is connected, and expected from all three states, since the
         // focused and hot styles have nothing of their own.
         e.Normal()->SetButtonStyle(TcxEditButtonStyle::btsOffice11);
       },
       TcxEditButtonStyle::btsOffice11, TcxEditButtonStyle::btsOffice11, TcxEditButtonStyle::btsOffice11},
  };
  for (const Case& c : cases) {
    EditStyleSet e;
    TcxEditStyleController k(nullptr);
    c.setUp(e, k);
    EXPECT_EQ(e.Normal()->ButtonStyle(), c.normal) << c.what;
    EXPECT_EQ(e.Focused()->ButtonStyle(), c.focused) << c.what;
    EXPECT_EQ(e.Hot()->ButtonStyle(), c.hot) << c.what;
    // A value counts as assigned also when the controller supplies it. In the case of the
    // controller's normal style, the set itself wrote nothing, yet the answer must be true because
    // btsFlat was resolved.
    EXPECT_EQ(e.Normal()->IsValueAssigned(TcxContainerStyleValue(svButtonStyle)),
              c.normal != TcxEditButtonStyle::btsDefault)
        << c.what;
    // Locals are destroyed in reverse order, so the controller goes before the styles;
    // disconnecting it here happens while both still exist.
    e.Normal()->SetStyleController(nullptr);
  }
  (void)s;
  (void)controller;
}

// StyleFocused.Gradient writes the normal style (every state sees it);
// StyleFocused.ButtonStyle stays with the focused state; a value written
// twice is told once.
TEST_F(EditStyles, WritesGoToTheNormalStyleExceptTheButtonStyle) {
  EditStyleSet e;
  StyleChanges changes;
  e.styles.SetOnChanged(rtl::TNotifyEvent::bind<&StyleChanges::Changed>(&changes));
  e.Focused()->SetGradient(true);
  e.Focused()->SetGradientDirection(TcxEditGradientDirection::dirLeft);
  e.Focused()->SetButtonTransparency(TcxEditButtonTransparency::ebtHideInactive);
  e.Focused()->SetPopupBorderStyle(TcxEditPopupBorderStyle::epbsFrame3D);
  e.Focused()->SetPopupCloseButton(false);
  // All four states must give the values written through the focused one, including the disabled
  // style, which was never touched.
  for (TcxEditStyle* s : {e.Normal(), e.Focused(), e.Hot(), e.Disabled()}) {
    EXPECT_TRUE(s->Gradient());
    EXPECT_EQ(s->GradientDirection(), TcxEditGradientDirection::dirLeft);
    EXPECT_EQ(s->ButtonTransparency(), TcxEditButtonTransparency::ebtHideInactive);
    EXPECT_EQ(s->PopupBorderStyle(), TcxEditPopupBorderStyle::epbsFrame3D);
    EXPECT_FALSE(s->PopupCloseButton());
  }
  // Five values were written but four bits are expected: the popup close button leaves no bit in
  // this mask.
  EXPECT_EQ(e.Normal()->EditAssignedValues(), (1u << svGradient) | (1u << svGradientDirection) |
                                                  (1u << svButtonTransparency) | (1u << svPopupBorderStyle));
  EXPECT_EQ(e.Focused()->EditAssignedValues(), 0u);

  // The exception to the rule above: the focused style keeps this value, so the normal and hot
  // styles still answer the default.
  e.Focused()->SetButtonStyle(TcxEditButtonStyle::btsHotFlat);
  EXPECT_EQ(e.Focused()->ButtonStyle(), TcxEditButtonStyle::btsHotFlat);
  EXPECT_EQ(e.Normal()->ButtonStyle(), TcxEditButtonStyle::btsDefault);
  EXPECT_EQ(e.Hot()->ButtonStyle(), TcxEditButtonStyle::btsDefault);

  // Starts the count afresh, so the writes above do not enter the total. Of the three calls that
  // follow only the first changes anything, which gives 1.
  changes.Count = 0;
  e.Normal()->SetButtonStyle(TcxEditButtonStyle::btsFlat);
  e.Normal()->SetButtonStyle(TcxEditButtonStyle::btsFlat);
  e.Focused()->SetGradient(true);  // already the normal style's value
  EXPECT_EQ(changes.Count, 1);
  // Gradient is on while GradientButtons stays off: they are separate values, and setting one does
  // not set the other.
  EXPECT_FALSE(e.Normal()->GradientButtons());
  EXPECT_EQ(e.Normal()->GradientDirection(), TcxEditGradientDirection::dirLeft);

  // Copying a style copies the editor values and what it assigns.
  EditStyleSet other;
  other.Normal()->Assign(e.Normal());
  EXPECT_TRUE(other.Normal()->Gradient());
  EXPECT_EQ(other.Normal()->ButtonStyle(), TcxEditButtonStyle::btsFlat);
  EXPECT_EQ(other.Normal()->EditAssignedValues(), e.Normal()->EditAssignedValues());
  // Goes back from the copied dirLeft to the default dirDown, which shows that the assigned values
  // are dropped along with their marks.
  other.Normal()->RestoreDefaults();
  EXPECT_FALSE(other.Normal()->Gradient());
  EXPECT_EQ(other.Normal()->GradientDirection(), TcxEditGradientDirection::dirDown);
}

// The sixteen value names, and the state styles' published values.
TEST_F(EditStyles, ValueNamesAndPublishedValues) {
  EditStyleSet e;
  // Ten values of the container style come first and the six editor values follow, so index 10 is
  // ButtonStyle. The loop below fixes that order as well as the names.
  EXPECT_EQ(e.Normal()->GetStyleValueCount(), 16);
  const char16_t* names[] = {u"BorderColor", u"BorderStyle",       u"Color",           u"Edges",
                             u"Font",        u"HotTrack",          u"Shadow",          u"TextColor",
                             u"TextStyle",   u"TransparentBorder", u"ButtonStyle",     u"ButtonTransparency",
                             u"PopupBorderStyle", u"GradientButtons", u"Gradient",     u"GradientDirection"};
  for (int i = 0; i < 16; ++i) {
    String name;
    ASSERT_TRUE(e.Normal()->GetStyleValueName(TcxContainerStyleValue(i), name)) << i;
    EXPECT_EQ(name, names[i]) << i;
  }
  String name;
  // The first index past the end is refused through the return value.
  EXPECT_FALSE(e.Normal()->GetStyleValueName(TcxContainerStyleValue(16), name));
  for (const char16_t* published : {u"BorderColor", u"BorderStyle", u"Color", u"TextColor", u"TextStyle"})
    EXPECT_TRUE(e.Focused()->IsExtendedStylePropertyPublished(published)) << int(published[0]);
  for (const char16_t* hidden : {u"Edges", u"Font", u"HotTrack", u"Shadow", u"TransparentBorder"})
    EXPECT_FALSE(e.Focused()->IsExtendedStylePropertyPublished(hidden)) << int(hidden[0]);
}

// The editor unit puts its default controller in the container's hook and
// takes it out again; a standalone editor's style falls back to it.
TEST_F(EditStyles, DefaultControllerLivesWithTheUnit) {
  ASSERT_NE(DefaultEditStyleController(), nullptr);
  EXPECT_EQ(lookandfeel::cxContainerDefaultStyleController, DefaultEditStyleController());
  EXPECT_TRUE(DefaultEditStyleController()->Style()->InheritsFrom(TcxEditStyle::classInfo()));
  {
    // The inner block destroys this set before the unit stops, so none of its styles is left when
    // the default controller goes.
    EditStyleSet e;
    // Nothing was connected, so the style's own controller is null while the active one is the
    // default.
    EXPECT_EQ(e.Normal()->ActiveStyleController(), DefaultEditStyleController());
    EXPECT_EQ(e.Normal()->StyleController(), nullptr);
    DefaultEditStyleController()->Style()->SetButtonStyle(TcxEditButtonStyle::btsUltraFlat);
    EXPECT_EQ(e.Focused()->ButtonStyle(), TcxEditButtonStyle::btsUltraFlat);
    // The default controller is shared by styles that have none of their own; without this,
    // btsUltraFlat would stay in force until the unit stops.
    DefaultEditStyleController()->Style()->RestoreDefaults();
  }
  cxEditUnitStop();
  EXPECT_EQ(DefaultEditStyleController(), nullptr);
  EXPECT_EQ(lookandfeel::cxContainerDefaultStyleController, nullptr);
  // Brings the default controller back for the tests that run after this one.
  cxEditUnitStart();
  EXPECT_EQ(lookandfeel::cxContainerDefaultStyleController, DefaultEditStyleController());
}
