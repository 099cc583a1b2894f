// The reference picture of the lists' X11 test: the same form on the
// headless screen, after a click on the third tab and one on a check.
#include <gtest/gtest.h>

#include "platform/rtl/variant.h"
#include "platform/win/headless.h"
#include "tests/lists/lists_form.h"
#include "tests/lists/painter_fixture.h"
#include "tests/support/golden.h"

namespace lists::testing {
namespace {

TEST_F(PainterTest, ListsFormAfterATabClick) {
  form()->SetBounds(0, 0, kListsFormWidth, kListsFormHeight);
  ListsForm lists = BuildListsForm(form());
  Process();
  const TPoint tab = ListsFormTabCentre(lists, 2);
  MouseDown(lists.pages, tab.x, tab.y);
  MouseUp(lists.pages, tab.x, tab.y);
  // A click on a real display leaves the focus on the tab strip.
  lists.pages->SetFocus();
  const TPoint check = ListsFormCheckCentre(lists, 2);
  MouseDown(lists.checks, check.x, check.y);
  MouseUp(lists.checks, check.x, check.y);
  MouseMove(form(), kListsFormWidth - 1, kListsFormHeight - 1);  // as the X11 test leaves the mouse
  Process();
  EXPECT_EQ(lists.pages->ActivePageIndex(), 2);
  EXPECT_EQ(lists.list->ItemIndex(), 1);
  EXPECT_EQ(lists.checks->EditValue(), rtl::Variant(rtl::Int64(5)));
  EXPECT_EQ(lists.checks->ItemIndex(), 2);
  EXPECT_GOLDEN(win::headless::Screenshot(form()->Handle()), "lists", "x11_form");
}

}  // namespace
}  // namespace lists::testing
