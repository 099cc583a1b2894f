// Pictures of the filter builder: every operator family with its value
// editors, disabled, without items, in touch mode, and its menus (the
// action menu with its accelerators, an operator menu with a typed prefix).
// What the pictures show in text is checked through the view infos too.
#include <gtest/gtest.h>

#include <string>

#include "lib/editors/cxTextEdit.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "platform/win/constants.h"
#include "platform/win/headless.h"
#include "tests/lists/filter_control_form.h"
#include "tests/lookandfeel/control_fixture.h"
#include "tests/support/golden.h"

namespace lists::testing {
namespace {

using FOK = data::TcxFilterOperatorKind;
using FCO = editors::TcxFilterControlOperator;

// Puts a builder linked to the five standard items on a form of fixed size. Tests fill the link's
// criteria, call UpdateFilter to turn them into rows, check the view infos and then compare a
// screenshot.
class FilterGoldenTest : public lookandfeel::testing::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // Comes before the form's builder is made, as the builder needs its units running.
    units = std::make_unique<FilterUnitsScope>();
    link = new FakeFilterLink;
    link->AddStandardItems();
    form()->SetBounds(0, 0, kFilterFormWidth, kFilterFormHeight);
    builder = BuildFilterForm(form(), link);
    Process();
  }
  void TearDown() override {
    // The flag is global and would carry over into later tests. Resetting it here also covers a
    // test that an ASSERT ended early.
    lookandfeel::cxIsTouchModeEnabled = false;
    // The menu tests end with their menu still open for the picture, so it is closed while the
    // builder still exists.
    if (builder->DropDownMenu()->IsVisible()) builder->DropDownMenu()->CloseUp(false);
    Process();
    // The order matters: the builder lets go of the link and is freed, then the link is deleted,
    // and the units stop when nothing uses them any more.
    builder->SetLinkComponent(nullptr);
    builder->Free();
    delete link;
    units.reset();
    ControlTest::TearDown();
  }
  // Moves the pointer to the form's last pixel, so its position is the same for each picture taken
  // after this call.
  void Park() { MouseMove(form(), kFilterFormWidth - 1, kFilterFormHeight - 1); }
  // The row must be a condition; row 0 is the root group and has none. An editor without a text
  // view info yields "(no text)", which fails a comparison readably instead of crashing.
  std::string ValueText(int ARow, int AValue) {
    auto* c = builder->Rows(ARow)->Condition();
    auto* text = dynamic_cast<editors::TcxCustomTextEditViewInfo*>(c->Values()->Values(AValue)->ValueViewInfo());
    return text ? rtl::StringToUtf8(text->Text) : std::string("(no text)");
  }

  std::unique_ptr<FilterUnitsScope> units;
  FakeFilterLink* link = nullptr;
  TcxFilterControl* builder = nullptr;
};

// Seven conditions under the root make eight rows, and the condition added as number n is shown in
// row n.
TEST_F(FilterGoldenTest, OperatorFamiliesWithTheirEditors) {
  data::TcxFilterCriteria* c = link->GetCriteria();
  c->AddItem(nullptr, link->LinkOf(0), FOK::foEqual, rtl::Variant(rtl::String(u"Etanol")), u"Etanol");
  c->AddItem(nullptr, link->LinkOf(1), FOK::foGreaterEqual, rtl::Variant(12), u"12");
  // Not equal to Null is shown as the operator "is not blank", which has no value editor.
  c->AddItem(nullptr, link->LinkOf(2), FOK::foNotEqual, rtl::Null(), u"");
  c->AddItem(nullptr, link->LinkOf(3), FOK::foEqual, rtl::Variant(true), u"True");
  // The upper bound is left Null, so the display text has nothing after its semicolon and the
  // second editor shows "<empty>".
  c->AddItem(nullptr, link->LinkOf(4), FOK::foNotBetween, data::VarBetweenArrayCreate(rtl::Variant(2), rtl::Null()),
             u"2;");
  c->AddItem(nullptr, link->LinkOf(0), FOK::foNotLike, rtl::Variant(rtl::String(u"%S10")), u"%S10");
  c->AddItem(nullptr, link->LinkOf(2), FOK::foNextMonth, rtl::Null(), u"");
  builder->UpdateFilter();
  Park();
  // Fatal on failure, because the checks below index rows 1 to 7.
  ASSERT_EQ(builder->RowCount(), 8);
  EXPECT_EQ(builder->Rows(1)->Condition()->OperatorText(), u"equals");
  EXPECT_EQ(ValueText(1, 0), "Etanol");
  EXPECT_EQ(builder->Rows(2)->Condition()->OperatorText(), u"is greater than or equal to");
  EXPECT_EQ(ValueText(2, 0), "12");
  EXPECT_EQ(builder->Rows(3)->Condition()->OperatorText(), u"is not blank");
  EXPECT_FALSE(builder->Rows(3)->Condition()->HasDisplayValues());
  EXPECT_EQ(builder->Rows(4)->Condition()->ItemText(), u"Pago");
  EXPECT_EQ(builder->Rows(5)->Condition()->OperatorText(), u"not between");
  EXPECT_EQ(builder->Rows(5)->Condition()->Values()->Separator(), u"and");
  EXPECT_EQ(ValueText(5, 0), "2");
  EXPECT_EQ(ValueText(5, 1), "<empty>");
  EXPECT_EQ(builder->Rows(6)->Condition()->OperatorText(), u"not like");
  EXPECT_EQ(builder->Rows(7)->Condition()->OperatorText(), u"is next month");
  EXPECT_GOLDEN(win::headless::Screenshot(form()->Handle()), "lists", "filter_operators");
}

TEST_F(FilterGoldenTest, DisabledDrawsTextsEmbossedAndButtonsDisabled) {
  FillSampleFilter(link);
  builder->UpdateFilter();
  builder->SetEnabled(false);
  Park();
  // The disabled state is checked in the control, in a row's button and in the builder's own
  // button, so a wrong picture can be traced to one of them.
  EXPECT_FALSE(builder->ViewInfo()->Enabled());
  EXPECT_EQ(builder->Rows(1)->ButtonState(), lookandfeel::TcxButtonState::cxbsDisabled);
  EXPECT_EQ(builder->ViewInfo()->ButtonState(), lookandfeel::TcxButtonState::cxbsDisabled);
  EXPECT_GOLDEN(win::headless::Screenshot(form()->Handle()), "lists", "filter_disabled");
}

TEST_F(FilterGoldenTest, WithoutItemsTheFocusFramesTheClientArea) {
  // A link with no items added. It lives on the stack, so the builder must be given the fixture's
  // link again before this test returns.
  FakeFilterLink empty;
  builder->SetLinkComponent(&empty);
  builder->SetFocus();
  Park();
  const ui::TRect client = builder->ClientBounds();
  // The frame lies two pixels inside each edge: a client area of 0, 0, 300, 200 would give 2, 2,
  // 298, 198.
  EXPECT_EQ(builder->ViewInfo()->FocusRect(),
            (ui::TRect{client.left + 2, client.top + 2, client.right - 2, client.bottom - 2}));
  // Nothing opens without items.
  builder->ProcessHitTest(TcxFilterControlHitTest::fhtButton, 0);
  EXPECT_FALSE(builder->DropDownMenu()->IsVisible());
  EXPECT_GOLDEN(win::headless::Screenshot(form()->Handle()), "lists", "filter_no_items");
  builder->SetLinkComponent(link);
}

TEST_F(FilterGoldenTest, TouchModeMakesButtonsTwelvePixelsShorter) {
  lookandfeel::cxIsTouchModeEnabled = true;
  FillSampleFilter(link);
  builder->UpdateFilter();
  // Lays everything out with the touch flag on before any height is read.
  builder->LayoutChanged();
  Park();
  // The button is measured against the row, not a fixed number, so the check holds for other row
  // heights: a row of 40 needs a button of 28. Both the computed height and the placed rectangle
  // are compared.
  const int rowHeight = builder->ViewInfo()->RowHeight();
  EXPECT_EQ(builder->ViewInfo()->ButtonHeight(), rowHeight - 12);
  EXPECT_EQ(builder->Rows(1)->ButtonRect().bottom - builder->Rows(1)->ButtonRect().top, rowHeight - 12);
  EXPECT_GOLDEN(win::headless::Screenshot(form()->Handle()), "lists", "filter_touch");
}

TEST_F(FilterGoldenTest, TheActionMenu) {
  FillSampleFilter(link);
  builder->UpdateFilter();
  builder->SetFocus();
  // Pressing and releasing at the button's centre opens the menu through the mouse, as a user
  // would.
  const ui::TPoint p = FilterPartCentre(builder->Rows(2)->ButtonRect());
  MouseDown(builder, p.x, p.y);
  MouseUp(builder, p.x, p.y);
  TcxFilterControlDropDownMenu* menu = builder->DropDownMenu();
  ASSERT_TRUE(menu->IsVisible());
  ASSERT_EQ(menu->Count(), 3);
  // The ampersand marks the accelerator letter. Accelerators are shown in this menu but not in an
  // operator menu, where typing searches.
  EXPECT_EQ(menu->Items()->Items(0)->Caption(), u"Add &Condition");
  EXPECT_EQ(menu->Items()->Items(1)->Caption(), u"Add &Group");
  EXPECT_EQ(menu->Items()->Items(2)->Caption(), u"&Remove Row");
  EXPECT_TRUE(menu->MenuList()->ShowShortCut());
  // Below the button, in the builder's coordinates.
  const ui::TPoint below = builder->ClientToScreen(ui::TPoint{builder->Rows(2)->ButtonRect().left,
                                                              builder->Rows(2)->ButtonRect().bottom});
  // The menu's position is in screen coordinates, hence the conversion of the button's lower left
  // corner.
  EXPECT_EQ(menu->Left(), below.x);
  EXPECT_EQ(menu->Top(), below.y);
  // The menu has a window handle of its own, so the picture is taken from that and not from the
  // form.
  EXPECT_GOLDEN(win::headless::Screenshot(menu->Handle()), "lists", "filter_action_menu");
}

TEST_F(FilterGoldenTest, AnOperatorMenuHighlightsTheTypedPrefix) {
  FillSampleFilter(link);
  builder->UpdateFilter();
  builder->SetFocus();
  // The row is focused first, as RowNavigate is given only the part to open, not a row.
  builder->SetFocusedRow(builder->Rows(1));
  builder->RowNavigate(TcxFilterControlHitTest::fhtOperator);
  // "is g" begins both "is greater than" and "is greater than or equal to"; the shorter one is
  // expected to be selected.
  win::headless::TypeText(u"is g");
  Process();
  TcxFilterControlDropDownMenu* menu = builder->DropDownMenu();
  ASSERT_TRUE(menu->IsVisible());
  EXPECT_FALSE(menu->MenuList()->ShowShortCut());
  EXPECT_EQ(menu->MenuList()->SearchText(), u"is g");
  EXPECT_EQ(menu->Items()->Items(menu->ItemIndex())->Caption(), u"is greater than");
  EXPECT_EQ(menu->Items()->Items(menu->ItemIndex())->ImageIndex(), 19);
  EXPECT_GOLDEN(win::headless::Screenshot(menu->Handle()), "lists", "filter_operator_menu");
}

}  // namespace
}  // namespace lists::testing
