// The reference picture of the filter builder's X11 test: the same steps on
// the headless screen (a condition inserted, its item and "between" chosen
// in the menus, both values typed, another condition inserted).
#include <gtest/gtest.h>

#include "lib/editors/cxCustomEdit.h"
#include "platform/win/constants.h"
#include "platform/win/headless.h"
#include "tests/lists/filter_control_form.h"
#include "tests/lookandfeel/control_fixture.h"
#include "tests/support/golden.h"

namespace lists::testing {
namespace {

// Drives a filter builder control with simulated mouse and keyboard input, then checks both its
// row data and a screenshot. SetUp places the builder on the form over a fake link. The helpers
// aim at rectangles the builder reports, and Press and Type run Process after the input so that
// the next step sees its effect.
class FilterX11FormTest : public lookandfeel::testing::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    units = std::make_unique<FilterUnitsScope>();
    link = new FakeFilterLink;
    link->AddStandardItems();
    form()->SetBounds(0, 0, kFilterFormWidth, kFilterFormHeight);
    builder = BuildFilterForm(form(), link);
    Process();
  }
  // Teardown runs in dependency order: pending messages are handled while the builder still
  // exists, the builder lets go of the link before either is destroyed, and the units scope, made
  // first, goes last.
  void TearDown() override {
    Process();
    builder->SetLinkComponent(nullptr);
    builder->Free();
    delete link;
    units.reset();
    ControlTest::TearDown();
  }
  void ClickPart(const ui::TRect& r) {
    const ui::TPoint p = FilterPartCentre(r);
    MouseDown(builder, p.x, p.y);
    MouseUp(builder, p.x, p.y);
  }
  void Press(rtl::Word vk) {
    win::headless::PressKey(vk);
    Process();
  }
  void Type(const char16_t* text) {
    win::headless::TypeText(text);
    Process();
  }
  std::unique_ptr<FilterUnitsScope> units;
  FakeFilterLink* link = nullptr;
  TcxFilterControl* builder = nullptr;
};

TEST_F(FilterX11FormTest, BetweenTypedAndAConditionInserted) {
  ClickPart(builder->Root()->BoolOperatorRect());
  // The click leaves the operator menu open; it is closed here so that Insert goes to the builder
  // and not to the menu.
  builder->DropDownMenu()->CloseUp(false);
  Process();
  Press(win::VK_INSERT);
  ASSERT_EQ(builder->RowCount(), 2);
  // Row 0 is the root group, so the first condition is row 1. This pointer is used again after the
  // second insertion.
  auto* row = builder->Rows(1)->Condition();
  ClickPart(row->ItemRect());
  Type(kFilterX11Item);
  Press(win::VK_RETURN);
  EXPECT_EQ(row->ItemText(), u"Quantidade");
  ClickPart(row->OperatorRect());
  Type(kFilterX11Operator);
  Press(win::VK_RETURN);
  EXPECT_EQ(row->Operator(), editors::TcxFilterControlOperator::fcoBetween);
  ClickPart(row->Values()->Values(0)->ValueRect);
  // Without an open editor the typed text would have no value to go to, so the test stops here.
  ASSERT_NE(builder->ValueEditor(), nullptr);
  Type(kFilterX11Low);
  Press(win::VK_RETURN);
  ClickPart(row->Values()->Values(1)->ValueRect);
  ASSERT_NE(builder->ValueEditor(), nullptr);
  Type(kFilterX11High);
  Press(win::VK_RETURN);
  EXPECT_EQ(builder->ValueEditor(), nullptr);
  Press(win::VK_INSERT);
  // Parks the pointer on the form's last pixel, away from the rows, before the picture is taken.
  MouseMove(form(), kFilterFormWidth - 1, kFilterFormHeight - 1);
  Process();
  ASSERT_TRUE(builder->BuildFromRows());
  // The typed condition shows its values as 3|5; the one added by the last Insert keeps its
  // initial item and operator, with an empty value.
  EXPECT_EQ(DescribeRows(builder), "group 0\n  Quantidade 11 3|5\n  Produto 7 \n");
  EXPECT_EQ(row->Values()->Values(0)->ValueText, u"3");
  EXPECT_EQ(row->Values()->Values(1)->ValueText, u"5");
  EXPECT_GOLDEN(win::headless::Screenshot(form()->Handle()), "lists", "x11_filter_form");
}

}  // namespace
}  // namespace lists::testing
