// One sheet per tab style: the four positions, several rows, the main, hot,
// pressed, focused, disabled and coloured tabs, images, close and navigator
// buttons, rotated tabs where the style allows them, and the style's own
// variants. Each caption's place is checked through the layout.
#include <gtest/gtest.h>

#include <string>

#include "lib/core/dxOffice11.h"
#include "platform/win/headless.h"
#include "tests/lists/painter_fixture.h"
#include "tests/support/golden.h"

namespace lists::testing {
namespace {

using TP = TcxTabPosition;

// The name serves twice: as the gtest parameter suffix and as the tail of the golden image name,
// so "slanted" is compared with "tabs_slanted". It has to be unique and made only of letters,
// digits or underscores.
struct SheetCase {
  const char* name;
  int style;
};

// The ids are the styles' own registered ids and not positions in this table. A new row brings a
// new test instance and needs its own golden image; without a branch of its own near the end of
// Looks it gets the plain gradient variant.
const SheetCase kSheets[] = {{"buttons", 2}, {"flatbuttons", 3}, {"extraflat", 5}, {"ultraflat", 6},
                             {"office11", 8}, {"slanted", 9},    {"onenote", 10}};

// Each picture is a 12 by 12 square in one colour with a white 6 by 6 centre (3 up to but not
// including 9), so a shifted, clipped or turned image shows in the screenshot. AOwner owns the
// list.
ui::TCustomImageList* sheetImages(rtl::TComponent* AOwner) {
  auto* images = rtl::Create<ui::TCustomImageList>(AOwner);
  images->SetSize(12, 12);
  const ui::TColor colors[] = {ui::clRed, ui::clGreen, ui::clBlue};
  for (ui::TColor color : colors) {
    ui::TBitmap picture;
    picture.SetSize(12, 12);
    picture.Canvas()->Brush()->SetColor(color);
    picture.Canvas()->FillRect(TRect{0, 0, 12, 12});
    picture.Canvas()->Brush()->SetColor(ui::clWhite);
    picture.Canvas()->FillRect(TRect{3, 3, 9, 9});
    images->Add(&picture, nullptr);
  }
  return images;
}

// Strip() records each control it builds in strips_, and CheckCaptions() later walks that list.
// gtest makes a new fixture object for each parameter, so the list starts empty for each style.
class TabStyleSheet : public PainterTest, public ::testing::WithParamInterface<SheetCase> {
 protected:
  // A strip of `count` tabs at `position`; tab 1 is the main tab, tab 3
  // disabled, tab 4 coloured; every other tab has an image.
  TcxCustomTabControl* Strip(int style, TP position, int left, int top, int width, int height, int count,
                             bool multiLine, ui::TCustomImageList* images, bool rotate = false) {
    TcxCustomTabControl* control = MakeTabs(style, left, top, width, height, count);
    TcxCustomTabControlProperties* p = control->Properties();
    // The properties change as one batch. The main tab is chosen before tab 3 is disabled, and
    // both settle by the Process() call that follows EndUpdate().
    p->BeginUpdate();
    p->SetTabPosition(position);
    p->SetMultiLine(multiLine);
    p->SetRotate(rotate);
    p->SetShowFrame(true);
    p->SetImages(images);
    // Even tabs take images 0, 1, 2 in turn: with nine tabs, tabs 0, 2, 4, 6 and 8 get 0, 1, 2, 0
    // and 1. The odd tabs keep no image, so both caption layouts appear in one strip.
    for (int i = 0; i < count; i += 2) p->Tabs()->Tabs(i)->SetImageIndex(i / 2 % 3);
    p->SetTabIndex(1);
    // The two guards let short strips through: one with four tabs has a disabled tab but no
    // coloured one, and one with five has both.
    if (count > 3) p->Tabs()->Tabs(3)->SetEnabled(false);
    if (count > 4) p->Tabs()->Tabs(4)->SetColor(ui::TColor(0x80C0FF));
    p->EndUpdate();
    Process();
    strips_.push_back(control);
    return control;
  }

  // Reads the finished layout, so it must run after the last property change has been processed.
  // Failures don't stop it, and a single run reports each misplaced caption with its strip and
  // rectangles.
  void CheckCaptions(const char* name) {
    for (TcxCustomTabControl* control : strips_) {
      TcxCustomTabControlViewInfo* viewInfo = control->ViewInfo();
      for (int i = 0; i <= viewInfo->LastTabVisibleIndex(); ++i) {
        TcxTabViewInfo* tab = viewInfo->TabViewInfo(i);
        if (!viewInfo->IsTabActuallyVisible(tab)) continue;
        // The text rectangle is turned into the same coordinates as FullRect() before they are
        // compared. Touching an edge of the tab is allowed, crossing it is not.
        const TRect text = tab->GetAbsolutePartRect(tab->TextRect());
        const TRect full = tab->FullRect();
        if (core::cxRectIsEmpty(text)) continue;  // squeezed out
        EXPECT_TRUE(text.left >= full.left && text.right <= full.right && text.top >= full.top &&
                    text.bottom <= full.bottom)
            << name << " strip at " << control->Left() << "," << control->Top() << " tab " << i << " text " << text.left << "," << text.top << "," << text.right << "," << text.bottom << " full " << full.left << "," << full.top << "," << full.right << "," << full.bottom;
        // A tab without an image gives an empty rectangle and has nothing to overlap, so the check
        // is left out for it.
        const TRect image = tab->GetAbsolutePartRect(tab->ImageRect());
        if (!core::cxRectIsEmpty(image)) {
          EXPECT_FALSE(core::cxRectIntersect(image, text)) << name << " tab " << i << " image over caption " << image.left << "," << image.top << "," << image.right << "," << image.bottom << " text " << text.left << "," << text.top << "," << text.right << "," << text.bottom;
        }
      }
    }
  }

  std::vector<TcxCustomTabControl*> strips_;
};

TEST_P(TabStyleSheet, Looks) {
  const SheetCase& c = GetParam();
  // Paired with ReleaseOffice11Colors() on the last line. The checks in between are EXPECT ones,
  // which go on after a failure, so the release is still reached.
  core::CreateOffice11Colors();
  ui::TCustomImageList* images = sheetImages(form());
  // Style 10 doesn't turn its tabs even when asked to, so its strip is laid out with rotation off.
  const bool rotates = c.style != 10;

  // Top: states. Tab 0 pressed (button styles) or hot, tab 2 hot, close button on the main tab.
  TcxCustomTabControl* top = Strip(c.style, TP::tpTop, 5, 5, 310, 90, 5, false, images);
  {
    TcxPCOptions options = top->Properties()->Options();
    options += TcxPCOption::pcoCloseButton;
    top->Properties()->SetOptions(options);
    top->Properties()->SetCloseButtonMode(TcxPCButtonMode::cbmActiveTab);
    // Multiple selection is set only where the painter class accepts it. There tab 2 is selected
    // beside the main tab 1 and is hot as well.
    if (top->Painter()->PainterClass()->IsMultiSelectionAccepted) {
      top->Properties()->SetMultiSelect(true);
      top->Properties()->Tabs()->Tabs(2)->SetSelected(true);
    }
    Process();
    // Hot and focused tabs are states of the view info and not properties, so they are set after
    // Process() has applied the new options.
    top->ViewInfo()->SetHotTrackTabVisibleIndex(2);
    top->SetFocus();
    top->ViewInfo()->SetFocusedTabVisibleIndex(1);
  }
  // Bottom, several rows.
  Strip(c.style, TP::tpBottom, 320, 5, 315, 110, 9, true, images);
  // Left and right.
  Strip(c.style, TP::tpLeft, 5, 120, 150, 170, 4, false, images);
  Strip(c.style, TP::tpRight, 160, 120, 150, 170, 4, false, images);
  // Rotated where allowed, several rows, on the left.
  Strip(c.style, TP::tpLeft, 320, 120, 155, 170, 6, true, images, rotates);
  // Navigator buttons, one hot.
  TcxCustomTabControl* scrolling = Strip(c.style, TP::tpTop, 5, 295, 310, 60, 9, false, nullptr);
  {
    TcxPCOptions options = scrolling->Properties()->Options();
    scrolling->Properties()->SetShowFrame(false);
    options += TcxPCOption::pcoGoDialog;
    options += TcxPCOption::pcoCloseButton;
    scrolling->Properties()->SetOptions(options);
    Process();
    // Button 0 may be indexed only when the layout has at least one navigator button.
    if (scrolling->ViewInfo()->NavigatorButtonInfoCount() > 0)
      scrolling->ViewInfo()->SetHotTrackNavigatorButton(scrolling->ViewInfo()->NavigatorButtonInfos(0));
  }
  // The style's variants.
  if (c.style == 8) {
    TcxCustomTabControl* gradient = Strip(c.style, TP::tpTop, 480, 120, 155, 110, 5, true, nullptr);
    TcxPCOptions options = gradient->Properties()->Options();
    options += TcxPCOption::pcoGradient;
    options += TcxPCOption::pcoGradientClientArea;
    gradient->Properties()->SetOptions(options);
    TcxCustomTabControl* plain = Strip(c.style, TP::tpBottom, 320, 295, 315, 80, 4, false, nullptr);
    options = plain->Properties()->Options();
    // Takes the gradient option off, so the sheet holds this style both with and without it.
    options -= TcxPCOption::pcoGradient;
    plain->Properties()->SetOptions(options);
  } else if (c.style == 9) {
    TcxCustomTabControl* cut = Strip(c.style, TP::tpTop, 480, 120, 155, 110, 5, true, nullptr);
    cut->Properties()->TabSlants()->SetKind(TcxTabSlantKind::skCutCorner);
    cut->Properties()->TabSlants()->SetPositions({TcxTabSlantPosition::spLeft, TcxTabSlantPosition::spRight});
    TcxCustomTabControl* both = Strip(c.style, TP::tpBottom, 320, 295, 315, 80, 4, false, nullptr);
    // Only the positions change here; the kind stays at its default, unlike the cut-corner strips
    // before and after it.
    both->Properties()->TabSlants()->SetPositions({TcxTabSlantPosition::spLeft, TcxTabSlantPosition::spRight});
    TcxCustomTabControl* right = Strip(c.style, TP::tpTop, 5, 360, 310, 50, 4, false, nullptr);
    right->Properties()->TabSlants()->SetKind(TcxTabSlantKind::skCutCorner);
    right->Properties()->TabSlants()->SetPositions({TcxTabSlantPosition::spRight});
  } else {
    TcxCustomTabControl* gradient = Strip(c.style, TP::tpTop, 480, 120, 155, 110, 5, true, nullptr);
    TcxPCOptions options = gradient->Properties()->Options();
    options += TcxPCOption::pcoGradient;
    gradient->Properties()->SetOptions(options);
  }
  Process();
  form()->Invalidate();
  // The strips are windows of their own, so they are invalidated along with the form. The
  // screenshot then shows one complete repaint with the variants' late changes in it.
  for (TcxCustomTabControl* strip : strips_) strip->Invalidate();
  Process();

  // A button held down on tab 0 of the first strip (pressable styles only).
  const bool pressable = top->Painter()->PainterClass()->IsTabPressable;
  // Taken once and used for both the press and the release, so the two land on the same point.
  const TRect first = top->ViewInfo()->TabViewInfo(0)->FullRect();
  if (pressable) {
    MouseDown(top, (first.left + first.right) / 2, (first.top + first.bottom) / 2);
    EXPECT_TRUE(top->ViewInfo()->TabViewInfo(0)->IsPressed());
  }
  // The button is still down here, so the caption check and the screenshot both see tab 0 pressed.
  CheckCaptions(c.name);
  EXPECT_GOLDEN(win::headless::Screenshot(form()->Handle()), "lists", std::string("tabs_") + c.name);
  // Ends the press before the fixture is torn down. The colours are released only after this, once
  // the painting is over.
  if (pressable) MouseUp(top, (first.left + first.right) / 2, (first.top + first.bottom) / 2);
  core::ReleaseOffice11Colors();
}

INSTANTIATE_TEST_SUITE_P(Styles, TabStyleSheet, ::testing::ValuesIn(kSheets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lists::testing
