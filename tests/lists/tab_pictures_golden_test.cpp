// Pictures of the tab strip's pop-ups in the Tabs style: the go menu open
// under its button, and a tab dragged over another with its picture and the
// two destination arrows. Texts, order and places are checked too.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lib/lists/cxPCDragAndDrop.h"
#include "lib/lists/cxPCGoDialog.h"
#include "platform/ui/menus.h"
#include "platform/win/constants.h"
#include "platform/win/headless.h"
#include "tests/lists/painter_fixture.h"
#include "tests/support/golden.h"

namespace lists::testing {
namespace {

class TabPicturesGolden : public PainterTest {
 protected:
  // The part of the whole screen that holds ARect (screen coordinates).
  static gdi::ImageBGRA Crop(const gdi::ImageBGRA& AScreen, const TRect& ARect) {
    gdi::ImageBGRA part(ARect.right - ARect.left, ARect.bottom - ARect.top);
    for (int y = 0; y < part.height; ++y)
      for (int x = 0; x < part.width; ++x) part.at(x, y) = AScreen.at(ARect.left + x, ARect.top + y);
    return part;
  }
  static TRect Union(const TRect& A, const TRect& B) {
    return TRect{std::min(A.left, B.left), std::min(A.top, B.top), std::max(A.right, B.right),
                 std::max(A.bottom, B.bottom)};
  }
  static TRect ScreenBounds(ui::TControl* AControl) {
    const TPoint p = AControl->ClientToScreen(TPoint{0, 0});
    return TRect{p.x, p.y, p.x + AControl->Width(), p.y + AControl->Height()};
  }
};

// The go menu: enabled, visible tabs only (not the disabled Gasolina), the
// active Etanol checked and bold, opened below the go-dialog button.
TEST_F(TabPicturesGolden, GoMenuOpenUnderItsButton) {
  TcxCustomTabControl* control = MakeTabs(1, 10, 10, 300, 90, 0);
  TcxCustomTabControlProperties* p = control->Properties();
  p->BeginUpdate();
  for (const char16_t* caption : {u"Diesel", u"Gasolina", u"Etanol", u"GNV", u"Arla"}) control->Tabs()->Add(caption);
  p->SetOptions(p->Options() + TcxPCOption::pcoGoDialog + TcxPCOption::pcoAlwaysShowGoDialogButton);
  p->Tabs()->Tabs(1)->SetEnabled(false);
  p->SetTabIndex(2);
  p->EndUpdate();
  control->Invalidate();
  Process();

  // A message posted to the control reaches it inside the menu's loop: the
  // screen is taken with the menu up, then Escape closes it.
  constexpr win::UINT kShot = win::WM_APP + 11;
  gdi::ImageBGRA screen;
  auto previous = control->WindowProc();
  control->SetWindowProc(ui::TWndMethod::fromClosure(control, [&, previous](ui::TMessage& m) {
    if (m.Msg != kShot) {
      previous(m);
      return;
    }
    screen = win::headless::Screenshot(nullptr);
    win::headless::PressKey(win::VK_ESCAPE);
  }));
  win::PostMessageW(control->Handle(), kShot, 0, 0);
  control->Controller()->ShowGoDialog();
  control->SetWindowProc(previous);
  Process();
  ASSERT_GT(screen.width, 0);
  EXPECT_FALSE(control->Controller()->IsGoDialogShowing());

  auto* dialog = static_cast<TcxPCGoDialog*>(control->Controller()->GoDialog());
  ASSERT_NE(dialog, nullptr);
  auto* menu = dynamic_cast<ui::TPopupMenu*>(dialog->Adapter()->GetPopupMenu());
  ASSERT_NE(menu, nullptr);
  std::vector<std::string> entries;
  for (int i = 0; i < menu->Items()->Count(); ++i) {
    ui::TMenuItem* item = menu->Items()->Items(i);
    entries.push_back(rtl::StringToUtf8(item->Caption()) + (item->Checked() ? " check" : "") +
                      (item->Default() ? " bold" : ""));
  }
  EXPECT_EQ(entries, (std::vector<std::string>{"Diesel", "Etanol check bold", "GNV", "Arla"}));
  // The menu opens below the strip's go-dialog button, inside the picture.
  const TRect menuBounds = menu->LastBounds();
  const TRect controlBounds = ScreenBounds(control);
  ASSERT_FALSE(core::cxRectIsEmpty(menuBounds));
  EXPECT_GT(menuBounds.top, controlBounds.top);
  EXPECT_LT(menuBounds.top, controlBounds.top + 40);
  const TRect shot = Union(controlBounds, menuBounds);
  EXPECT_GOLDEN(Crop(screen, TRect{shot.left - 4, shot.top - 4, shot.right + 4, shot.bottom + 4}), "lists",
                "tab_go_menu");
}

// Tab 0 dragged over the right half of tab 2: the tab's picture under the
// pointer and the arrows above and below the place after tab 2.
TEST_F(TabPicturesGolden, TabDraggedWithItsPictureAndArrows) {
  TcxCustomTabControl* control = MakeTabs(1, 30, 40, 320, 70, 4);
  control->Properties()->SetAllowTabDragDrop(true);
  Process();
  TcxCustomTabControlViewInfo* viewInfo = control->ViewInfo();
  const TRect tab0 = viewInfo->TabViewInfo(0)->NormalRect();
  const TRect tab2 = viewInfo->TabViewInfo(2)->NormalRect();
  const TPoint start{tab0.left + 6, (tab0.top + tab0.bottom) / 2};
  const TPoint over{tab2.right - 4, (tab2.top + tab2.bottom) / 2};
  MouseDown(control, start.x, start.y);
  MouseMove(control, over.x - 12, over.y);
  MouseMove(control, over.x, over.y);
  ASSERT_EQ(control->DragAndDropState(), lookandfeel::TcxDragAndDropState::ddsInProcess);
  auto* drag = dynamic_cast<TcxTabControlDragAndDropObject*>(control->DragAndDropObject());
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(drag->DestinationTabVisibleIndex(), 2);
  ASSERT_NE(drag->DestinationArrowFirst(), nullptr);
  ASSERT_NE(drag->DestinationArrowSecond(), nullptr);
  // Both arrows point at the gap after tab 2, one above the row, one below.
  const int gap = control->ClientToScreen(TPoint{tab2.right, 0}).x;
  auto* first = drag->DestinationArrowFirst();
  auto* second = drag->DestinationArrowSecond();
  EXPECT_LE(std::abs(first->Left() + first->Width() / 2 - gap), 3);
  EXPECT_LE(std::abs(second->Left() + second->Width() / 2 - gap), 3);
  EXPECT_LT(first->Top() + first->Height(), control->ClientToScreen(TPoint{0, tab2.bottom}).y);
  EXPECT_GT(second->Top(), control->ClientToScreen(TPoint{0, tab2.top}).y);
  gdi::ImageBGRA screen = win::headless::Screenshot(nullptr);
  const TRect controlBounds = ScreenBounds(control);
  EXPECT_GOLDEN(Crop(screen, TRect{controlBounds.left - 20, controlBounds.top - 20, controlBounds.right + 20,
                                   controlBounds.bottom + 10}),
                "lists", "tab_drag");
  MouseUp(control, over.x, over.y);
  EXPECT_EQ(rtl::StringToUtf8(control->Tabs()->Tabs(2)->Caption()), "Tab 0");
}

}  // namespace
}  // namespace lists::testing
