// The customize form comes back where its person left it: its place and size
// are kept when customization ends and restored at the next opening, and
// whatever was kept (off the screen, larger than it, negative) gives a form
// whole on the work area.
#include <gtest/gtest.h>

#include <string>

#include "lib/core/dxWinHelpers.h"
#include "lib/layout/dxLayoutControl.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutCustomizeForm.h"
#include "lib/lists/cxTreeView.h"
#include "platform/ui/stdctrls.h"
#include "platform/win/headless.h"
#include "tests/layout/layout_fixture.h"

namespace layout_test {
namespace {

class LayoutCustomizeMetricsTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    control = rtl::Create<TdxLayoutControl>(form.get());
    control->SetParent(form.get());
    control->SetBounds(10, 10, 300, 200);
    auto* item = static_cast<TdxLayoutItem*>(control->Container()->CreateItem(TdxLayoutItem::classInfo(), control->Items()));
    item->SetCaption(u"Placa");
    item->SetControl(rtl::Create<ui::TEdit>(form.get()));
    form->Show();
    win::headless::ProcessMessages();
  }
  TdxLayoutControlCustomCustomizeForm* open() {
    control->Container()->SetCustomization(true);
    win::headless::ProcessMessages();
    return control->Container()->GetCustomizeForm();
  }
  void close() {
    control->Container()->SetCustomization(false);
    win::headless::ProcessMessages();
  }
  TdxLayoutControl* control = nullptr;
};

TEST_F(LayoutCustomizeMetricsTest, TheNextOpeningShowsTheFormWhereItWasLeft) {
  TdxLayoutControlCustomCustomizeForm* f = open();
  ASSERT_NE(f, nullptr);
  f->SetBounds(230, 140, 520, 470);
  close();
  // Another control's container opens the same kind of form.
  control->Container()->SetCustomizeFormBounds(TRect{});
  f = open();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->BoundsRect(), (TRect{230, 140, 750, 610}));
  close();
}

struct CustomizeMetricsCase {
  const char* name;
  TRect left;  // the bounds the form had when customization ended
};

class LayoutCustomizeMetricsHostile : public LayoutCustomizeMetricsTest,
                                      public ::testing::WithParamInterface<CustomizeMetricsCase> {};

TEST_P(LayoutCustomizeMetricsHostile, AnyKeptBoundsGiveAFormWholeOnTheWorkArea) {
  const CustomizeMetricsCase& k = GetParam();
  TdxLayoutControlCustomCustomizeForm* f = open();
  ASSERT_NE(f, nullptr);
  const int minWidth = f->Constraints()->MinWidth(), minHeight = f->Constraints()->MinHeight();
  f->SetBounds(k.left.left, k.left.top, k.left.right - k.left.left, k.left.bottom - k.left.top);
  close();
  f = open();
  ASSERT_NE(f, nullptr);
  const TRect work = core::GetDesktopWorkArea(TPoint{0, 0});
  const TRect r = f->BoundsRect();
  EXPECT_GE(r.left, work.left) << k.name;
  EXPECT_GE(r.top, work.top) << k.name;
  EXPECT_LE(r.right, work.right) << k.name;
  EXPECT_LE(r.bottom, work.bottom) << k.name;
  EXPECT_GE(r.right - r.left, minWidth) << k.name;
  EXPECT_GE(r.bottom - r.top, minHeight) << k.name;
  // Usable: its trees are there to be seen.
  auto* full = dynamic_cast<TdxLayoutControlCustomizeForm*>(f);
  ASSERT_NE(full, nullptr);
  EXPECT_GT(full->tvVisibleItems()->Height(), 20) << k.name;
  EXPECT_GT(full->tvVisibleItems()->Width(), 20) << k.name;
  close();
}

const CustomizeMetricsCase kCustomizeMetricsCases[] = {
    {"OffTheRightAndBottom", {10000, 10000, 10470, 10500}},
    {"OffTheLeftAndTop", {-20000, -20000, -19500, -19500}},
    {"LargerThanTheScreen", {-50, -50, 100000, 100000}},
    {"NegativeSize", {300, 200, 100, 50}},
    {"Tiny", {40, 40, 41, 41}},
};

INSTANTIATE_TEST_SUITE_P(Cases, LayoutCustomizeMetricsHostile, ::testing::ValuesIn(kCustomizeMetricsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A program's own bounds for the form, however odd, give a sound form too.
TEST_F(LayoutCustomizeMetricsTest, AContainersOwnBoundsOffTheScreenAreBroughtBack) {
  control->Container()->SetCustomizeFormBounds(TRect{-9000, 50000, -8000, 50100});
  TdxLayoutControlCustomCustomizeForm* f = open();
  ASSERT_NE(f, nullptr);
  const TRect work = core::GetDesktopWorkArea(TPoint{0, 0});
  EXPECT_TRUE(f->BoundsRect().left >= work.left && f->BoundsRect().bottom <= work.bottom);
  close();
}

}  // namespace
}  // namespace layout_test
