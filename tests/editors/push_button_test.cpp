// The push button as a control on a headless form: speed-button groups
// with AllowAllUp and their shared options, clicks of buttons that cannot
// be focused, the split button's two parts and its drop-down menu, the
// drop-down kinds, accelerators, the action link and a timer's click.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/core/dxCore.h"
#include "lib/core/dxUxTheme.h"
#include "lib/editors/cxButtons.h"
#include "lib/editors/cxCustomEdit.h"
#include "lib/lookandfeel/dxFading.h"
#include "platform/theme/theme.h"
#include "platform/ui/actions.h"
#include "platform/ui/timer.h"
#include "platform/win/message_loop.h"
#include "tests/editors/push_button_support.h"

using namespace editors;
using editorstest::CountedMenu;
using editorstest::PushButtonTest;

namespace {

// Adds to the shared fixture a click whose input is all queued on the headless platform before one
// Process call. The inherited Click sends move, press and release through the fixture's own
// helpers and queues no key, so it suits clicks that are not expected to open a menu.
class PushButton : public PushButtonTest {
 protected:
  // A click whose menu, if one opens, is closed by an Escape queued behind it.
  void ClickThenEscape(ui::TControl* c, int x, int y) {
    MouseMove(c, x, y);
    // The headless calls take screen coordinates, while x and y are relative to c, so the point is
    // converted first.
    const ui::TPoint p = c->ClientToScreen(ui::TPoint{x, y});
    win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
    win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
    // The Escape has to be queued before Process runs, so that a menu opened by the click finds it
    // waiting. If no menu opens, the key is simply delivered elsewhere.
    win::headless::PressKey(win::VK_ESCAPE);
    Process();
  }
};

// Records clicks in the order they happen, one entry per click under the name given to Of. The
// handlers hold a pointer to this object and their own copy of the name, so the object must stay
// in place for as long as a button may still call them.
struct PushButtonClicks {
  std::vector<std::string> log;
  rtl::TNotifyEvent Of(const std::string& name) {
    return rtl::TNotifyEvent::fromClosure(this, [this, name](rtl::TObject*) { log.push_back(name); });
  }
};

}  // namespace

TEST_F(PushButton, SpeedButtonGroupKeepsOneDownAndReleasesOnlyWithAllowAllUp) {
  PushButtonClicks clicks;
  TcxButton* b[3];
  for (int i = 0; i < 3; ++i) {
    b[i] = PlaceButton(10 + i * 100, 10);
    b[i]->SetCanBeFocused(false);
    b[i]->SetGroupIndex(1);
    b[i]->SetOnClick(clicks.Of("b" + std::to_string(i)));
  }
  // The edit takes the focus before the first click, so a button that wrongly grabbed the focus
  // would be noticed.
  auto* edit = Place<ui::TEdit>(10, 60, 100, 22);
  edit->SetFocus();
  Process();

  Click(b[0], 20, 10);
  EXPECT_TRUE(b[0]->Down());
  EXPECT_TRUE(edit->Focused()) << "a button that cannot be focused leaves the focus where it is";
  Click(b[1], 20, 10);
  EXPECT_TRUE(b[1]->Down());
  EXPECT_FALSE(b[0]->Down()) << "pressing one releases the other";
  Click(b[1], 20, 10);
  EXPECT_TRUE(b[1]->Down()) << "the last one stays down without AllowAllUp";
  // Three clicks give three entries: the second click on b1 leaves Down unchanged but still raises
  // OnClick.
  EXPECT_EQ(clicks.log, (std::vector<std::string>{"b0", "b1", "b1"}));

  // One button's group options reach the whole group under the parent.
  b[2]->SetAllowAllUp(true);
  // The options are set on b[2], the one button not clicked so far, and read back from the other
  // two. This shows that they travel from whichever member is changed, not just from the one that
  // is down.
  b[2]->SpeedButtonOptions()->SetFlat(true);
  for (TcxButton* other : {b[0], b[1]}) {
    EXPECT_TRUE(other->AllowAllUp());
    EXPECT_TRUE(other->SpeedButtonOptions()->Flat());
  }
  Click(b[1], 20, 10);
  EXPECT_FALSE(b[1]->Down()) << "with AllowAllUp the last one comes up";
  // Setting Down from code follows the same rules.
  b[0]->SetDown(true);
  // The group is all up at this point, so b[0] goes down first and is then released by b[2].
  // AllowAllUp permits no button down, but still not two at once.
  b[2]->SetDown(true);
  EXPECT_FALSE(b[0]->Down());
  EXPECT_TRUE(b[2]->Down());
}

TEST_F(PushButton, UngroupedSpeedButtonClicksOnReleaseOverItAndNeverStaysDown) {
  PushButtonClicks clicks;
  auto* b = PlaceButton(10, 10);
  b->SetCanBeFocused(false);
  b->SetOnClick(clicks.Of("click"));
  // The button has been given no group index, so setting Down from code has no effect either.
  b->SetDown(true);
  EXPECT_FALSE(b->Down());
  Click(b, 20, 10);
  EXPECT_EQ(clicks.log.size(), 1u);
  EXPECT_FALSE(b->Down());
  // Pressed over it, released elsewhere: no click, no press left behind.
  MouseMove(b, 20, 10);
  MouseDown(b, 20, 10);
  EXPECT_TRUE(b->InternalState().contains(TcxButtonInternalState::bisPressed));
  // The point (200, 200) is relative to b and lies well outside its 90 by 28 pixels, yet the
  // release is still delivered to b. That is how it learns that the press ended elsewhere.
  MouseMove(b, 200, 200);
  MouseUp(b, 200, 200);
  EXPECT_EQ(clicks.log.size(), 1u);
  EXPECT_FALSE(b->InternalState().contains(TcxButtonInternalState::bisPressed));
  EXPECT_FALSE(b->CanFocus());
}

TEST_F(PushButton, FocusableButtonClicksByMouseAndSpaceAndTheAcceleratorLeavesDownAlone) {
  PushButtonClicks clicks;
  auto* b = PlaceButton(10, 10, 90, 28, u"&Um");
  b->SetGroupIndex(3);
  b->SetOnClick(clicks.Of("um"));
  Click(b, 20, 10);
  EXPECT_TRUE(b->Focused());
  EXPECT_TRUE(b->Down()) << "a grouped focusable button toggles on its click";
  EXPECT_EQ(clicks.log.size(), 1u);
  // The button is alone in group 3 and down after the mouse click. Without AllowAllUp the space
  // key could not bring it up again, and the next check would fail although the key had worked.
  b->SetAllowAllUp(true);
  win::headless::PressKey(win::VK_SPACE);
  Process();
  EXPECT_FALSE(b->Down());
  EXPECT_EQ(clicks.log.size(), 2u);
  // Alt+U clicks without toggling.
  win::headless::KeyDown(win::VK_MENU);
  // Alt is held around the U key, and the ampersand in "&Um" makes U the accelerator. Down goes
  // true, false, false over the three clicks while the count goes 1, 2, 3, so only the accelerator
  // click leaves Down as it was.
  win::headless::PressKey('U', u"u");
  win::headless::KeyUp(win::VK_MENU);
  Process();
  EXPECT_EQ(clicks.log.size(), 3u);
  EXPECT_FALSE(b->Down());
  // The accelerator flag must not outlast the click it belongs to.
  EXPECT_FALSE(b->InternalState().contains(TcxButtonInternalState::bisAccelExecute));
}

TEST_F(PushButton, SplitButtonClicksOnItsMainPartAndOpensItsMenuFromTheOther) {
  PushButtonClicks clicks;
  CountedMenu menu(form());
  auto* b = PlaceButton(10, 10, 120, 28, u"Dividir");
  b->SetKind(TcxButtonKind::cxbkDropDownButton);
  b->SetDropDownMenu(menu.menu);
  b->SetOnClick(clicks.Of("click"));
  Process();
  // The bounds are read once kind and menu are set and messages are processed. The width is
  // asserted, not just expected, because the later clicks are aimed from part.left.
  const ui::TRect part = b->GetMenuButtonBounds();
  ASSERT_GT(part.right - part.left, 0);

  // The main part: a click, no menu.
  Click(b, 10, 10);
  EXPECT_EQ(clicks.log.size(), 1u);
  EXPECT_EQ(menu.shown, 0);

  // The right part: the menu (closed by Escape, queued before it opens), no click.
  const int mx = part.left + 3;
  MouseMove(b, mx, 10);
  // This screen point, three pixels inside the menu part, is used again in the last step, so the
  // button must not move in between.
  const ui::TPoint p = b->ClientToScreen(ui::TPoint{mx, 10});
  win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
  win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
  win::headless::PressKey(win::VK_ESCAPE);
  Process();
  EXPECT_EQ(menu.shown, 1);
  EXPECT_EQ(clicks.log.size(), 1u);
  EXPECT_FALSE(b->InternalState().contains(TcxButtonInternalState::bisMenuVisible));

  // Alt+Down opens it too.
  b->SetFocus();
  Process();
  win::headless::KeyDown(win::VK_MENU);
  win::headless::PressKey(win::VK_DOWN);
  win::headless::KeyUp(win::VK_MENU);
  win::headless::PressKey(win::VK_ESCAPE);
  Process();
  EXPECT_EQ(menu.shown, 2);

  // Open, then a click on the right part: it closes the menu and does not open it again.
  win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
  win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
  win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
  win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
  Process();
  EXPECT_EQ(menu.shown, 3);
  EXPECT_EQ(clicks.log.size(), 1u);
  EXPECT_FALSE(b->InternalState().contains(TcxButtonInternalState::bisMenuVisible));
}

TEST_F(PushButton, AClickWaitingOnTheMenuPartWhenTheMenuClosesDoesNotReopenIt) {
  CountedMenu menu(form());
  auto* b = PlaceButton(10, 10, 120, 28, u"Dividir");
  b->SetKind(TcxButtonKind::cxbkDropDownButton);
  b->SetDropDownMenu(menu.menu);
  Process();
  const ui::TRect part = b->GetMenuButtonBounds();
  // Mouse messages carry client coordinates, x in the low word and y in the high word:
  // MAKELPARAM(5, 10) is 0x000A0005. No conversion to the screen is needed, unlike with the
  // headless mouse calls.
  const win::LPARAM at = win::MAKELPARAM(part.left + 3, 10);
  // The press that closed the menu still waits in the queue as the close-up comes.
  win::PostMessageW(b->Handle(), win::WM_LBUTTONDOWN, win::MK_LBUTTON, at);
  // Perform calls the button's handler directly, ahead of the posted press. A Process call between
  // the two lines would deliver the press first, and the case under test would be lost.
  b->Perform(DXM_CLOSEUPPOPUPMENU, 0, 0);
  EXPECT_TRUE(b->IsDropDownMenuClosing());
  win::headless::PressKey(win::VK_ESCAPE);  // would close a wrongly opened menu
  Process();
  EXPECT_EQ(menu.shown, 0);
  // The release is posted only after the press has been processed, so the guard can be seen to
  // last through the press and end with the release.
  win::PostMessageW(b->Handle(), win::WM_LBUTTONUP, 0, at);
  Process();
  EXPECT_FALSE(b->IsDropDownMenuClosing()) << "the release clears the guard";
  // Elsewhere on the button it does not count.
  win::PostMessageW(b->Handle(), win::WM_LBUTTONDOWN, win::MK_LBUTTON, win::MAKELPARAM(5, 10));
  // The pending press is now at x = 5, in the main part, so the close-up finds no press on the
  // menu part and sets no guard.
  b->Perform(DXM_CLOSEUPPOPUPMENU, 0, 0);
  EXPECT_FALSE(b->IsDropDownMenuClosing());
  // This pairs the posted press with a release, so the button is not left pressed when the test
  // ends.
  win::PostMessageW(b->Handle(), win::WM_LBUTTONUP, 0, win::MAKELPARAM(5, 10));
  Process();
}

// With these kinds the whole face acts as the menu part: a click at x = 20 of 120 opens the menu,
// where a split button would raise OnClick.
TEST_F(PushButton, DropDownKindsOpenTheirMenuInsteadOfClicking) {
  struct Case {
    const char* name;
    TcxButtonKind kind;
  };
  const Case cases[] = {{"drop-down", TcxButtonKind::cxbkDropDown},
                        {"office drop-down", TcxButtonKind::cxbkOfficeDropDown}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PushButtonClicks clicks;
    CountedMenu menu(form());
    auto* b = PlaceButton(10, 10, 120, 28, u"Menu");
    b->SetKind(c.kind);
    b->SetOnClick(clicks.Of("click"));
    // Without a menu nothing happens.
    Click(b, 20, 10);
    EXPECT_TRUE(clicks.log.empty());
    b->SetDropDownMenu(menu.menu);
    ClickThenEscape(b, 20, 10);
    EXPECT_EQ(menu.shown, 1);
    EXPECT_TRUE(clicks.log.empty());
    // The button is freed within the pass, before the click log its handler points to goes away,
    // and so that the next button at the same place is not put on top of it.
    b->Free();
  }
}

// The extended handler runs first and may end the matter by setting AHandled. Otherwise the plain
// handler runs, even if the menu has been cleared, and whatever menu AMenu holds afterwards is
// shown. In the third row this gives one plain call and no menu; in the fourth, the other menu
// appears in place of the first.
TEST_F(PushButton, MenuHandlersMaySuppressOrReplaceTheMenu) {
  struct Case {
    const char* name;
    bool exHandles;   // OnDropDownMenuPopupEx sets AHandled
    bool exClears;    // OnDropDownMenuPopupEx sets the menu to nil
    bool plainSwaps;  // OnDropDownMenuPopup puts the other menu
    int firstShown, otherShown, plainCalls;
  };
  const Case cases[] = {
      {"nothing handled", false, false, false, 1, 0, 1},
      {"the extended handler handles: no menu, no plain event", true, false, false, 0, 0, 0},
      {"the extended handler leaves no menu", false, true, false, 0, 0, 1},
      {"the plain handler replaces the menu", false, false, true, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountedMenu first(form()), other(form());
    auto* b = PlaceButton(10, 10, 120, 28, u"Menu");
    b->SetKind(TcxButtonKind::cxbkDropDown);
    b->SetDropDownMenu(first.menu);
    int plainCalls = 0;
    b->OnDropDownMenuPopupEx =
        TcxButtonDropDownMenuPopupExEvent::fromClosure(b, [&](rtl::TObject*, rtl::TComponent*& AMenu, bool& AHandled) {
          AHandled = c.exHandles;
          if (c.exClears) AMenu = nullptr;
        });
    b->OnDropDownMenuPopup =
        TcxButtonDropDownMenuPopupEvent::fromClosure(b, [&](rtl::TObject*, ui::TPopupMenu*& AMenu, bool&) {
          ++plainCalls;
          // AMenu is a reference, so assigning it changes the menu shown this time.
          if (c.plainSwaps) AMenu = other.menu;
        });
    ClickThenEscape(b, 20, 10);
    EXPECT_EQ(first.shown, c.firstShown);
    EXPECT_EQ(other.shown, c.otherShown);
    EXPECT_EQ(plainCalls, c.plainCalls);
    // Both handlers capture locals of this pass by reference, so the button has to go before they
    // do.
    b->Free();
    // Keys left over by a menu that did not open.
    Process();
  }
}

TEST_F(PushButton, OnlyPopupMenusAreTakenAndFreedMenusAreForgotten) {
  auto* b = PlaceButton(10, 10);
  // A timer is a component but not a popup menu. Both setters accept the argument, and the
  // properties still read back null.
  auto* notAMenu = rtl::Create<ui::TTimer>(form());
  b->SetDropDownMenu(notAMenu);
  b->SetPopupMenu(notAMenu);
  EXPECT_EQ(b->DropDownMenu(), nullptr);
  EXPECT_EQ(b->PopupMenu(), nullptr);
  CountedMenu menu(form());
  b->SetDropDownMenu(menu.menu);
  b->SetPopupMenu(menu.menu);
  // The same menu is held by both properties, so a single Free has to clear two references.
  menu.menu->Free();
  EXPECT_EQ(b->DropDownMenu(), nullptr);
  EXPECT_EQ(b->PopupMenu(), nullptr);
  // A right click shows the popup menu.
  CountedMenu context(form());
  b->SetPopupMenu(context.menu);
  const ui::TPoint p = b->ClientToScreen(ui::TPoint{10, 10});
  win::headless::MouseMove(p.x, p.y);
  win::headless::MouseDown(win::MouseButton::Right, p.x, p.y);
  win::headless::MouseUp(win::MouseButton::Right, p.x, p.y);
  win::headless::PressKey(win::VK_ESCAPE);
  Process();
  EXPECT_EQ(context.shown, 1);
}

TEST_F(PushButton, ActionGivesCaptionCheckedGroupAndImageAndATimersClickRunsIt) {
  auto* list = rtl::Create<ui::TActionList>(form());
  auto* action = rtl::Create<ui::TAction>(form());
  action->SetActionList(list);
  action->SetCaption(u"&Login");
  int executed = 0;
  // The button gets no OnClick of its own, so the count rises only when a click reaches the action
  // through the link.
  action->SetOnExecute(rtl::TNotifyEvent::fromClosure(action, [&](rtl::TObject*) { ++executed; }));
  auto* b = PlaceButton(10, 10);
  b->SetAction(action);
  EXPECT_EQ(b->Caption(), u"&Login");
  ASSERT_NE(dynamic_cast<TcxButtonActionLink*>(b->ActionLink()), nullptr);

  // A timer presses the button as the login window's does: the action runs.
  auto* timer = rtl::Create<ui::TTimer>(form());
  timer->SetInterval(5000);
  timer->SetOnTimer(rtl::TNotifyEvent::fromClosure(timer, [&](rtl::TObject*) {
    // The timer turns itself off before it clicks. Left running, the later advance of 10000 at an
    // interval of 5000 would fire it twice more and the count would end at 3.
    timer->SetEnabled(false);
    b->Click();
  }));
  timer->SetEnabled(true);
  // The two advances stop just short of the interval and then exactly on it: nothing at 4999, one
  // run at 5000.
  Advance(4999);
  EXPECT_EQ(executed, 0);
  Advance(1);
  EXPECT_EQ(executed, 1);
  Advance(10000);
  EXPECT_EQ(executed, 1) << "the timer fires once";
  action->SetEnabled(false);
  EXPECT_FALSE(b->Enabled());
  action->SetEnabled(true);

  // Checked and GroupIndex follow the action; Down cannot be set past it.
  action->SetGroupIndex(2);
  EXPECT_EQ(b->GroupIndex(), 2);
  action->SetChecked(true);
  EXPECT_TRUE(b->Down());
  b->SetDown(false);
  EXPECT_TRUE(b->Down());
  // A Down value that comes from the action is not stored with the button, as it would duplicate
  // the action's own state. The image index is checked for the same rule further down.
  EXPECT_FALSE(b->SpeedButtonOptions()->IsDownStored());
  // Unchecking the action brings the button up although it is alone in group 2 and AllowAllUp was
  // not set, so the rule that keeps the last one down does not hold back the action.
  action->SetChecked(false);
  EXPECT_FALSE(b->Down());

  // The action's image, from its list's images.
  const ui::TColor colours[] = {0x00FF00};
  auto images = rtl::Create<core::TcxImageList>(form());
  images->SetSize(16, 16);
  auto strip = editorstest::MakeGlyphStrip(1, 16, colours);
  // The mask colour has to match the magenta frame that MakeGlyphStrip draws, and the strip's 16
  // pixels match the list's image size. The strip remains owned by this test.
  images->AddMasked(strip.get(), ui::TColor(0xFF00FF));
  list->SetImages(images);
  action->SetImageIndex(0);
  EXPECT_EQ(b->OptionsImage()->ImageIndex(), 0);
  EXPECT_EQ(b->GlyphObject()->Images(), images);
  EXPECT_TRUE(b->GlyphObject()->IsImageAssigned());
  EXPECT_FALSE(b->OptionsImage()->IsImageIndexStored());
  // Unlinked: the glyph forgets the action's image.
  b->SetAction(nullptr);
  EXPECT_EQ(b->GlyphObject()->Images(), nullptr);
  EXPECT_EQ(b->GlyphObject()->ImageIndex(), -1);
}

TEST_F(PushButton, KindAndSystemPaintRecreateTheWindow) {
  // Counts how often the window is created, then lets the base class create it. A control that is
  // only repainted does not raise the count.
  struct TCountingButton : TcxButton {
    explicit TCountingButton(rtl::TComponent* o) : TcxButton(o) {}
    int created = 0;
    void CreateHandle() override {
      ++created;
      TcxButton::CreateHandle();
    }
  };
  auto* b = Place<TCountingButton>(10, 10, 90, 28);
  // Placing the button may already have created its window, so later counts are compared with this
  // value instead of a fixed number.
  const int first = b->created;
  const win::DWORD style = win::DWORD(win::GetWindowLongW(b->Handle(), win::GWL_STYLE));
  // The button type takes up only the low bits of the style, so the mask removes the other flags
  // before the comparison.
  EXPECT_EQ(style & win::BS_TYPEMASK, win::BS_OWNERDRAW);
  b->SetKind(TcxButtonKind::cxbkCommandLink);
  // HandleNeeded creates a window only if there is none at the moment, so it completes a pending
  // recreation and does nothing after a mere repaint.
  b->HandleNeeded();
  EXPECT_EQ(b->created, first + 1);
  EXPECT_EQ(win::DWORD(win::GetWindowLongW(b->Handle(), win::GWL_STYLE)) & win::BS_TYPEMASK, win::BS_OWNERDRAW);
  b->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfFlat);
  b->HandleNeeded();
  EXPECT_EQ(b->created, first + 1) << "only invalidated";
  b->SetUseSystemPaint(true);
  b->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfUltraFlat);
  b->HandleNeeded();
  // Turning on system paint and then changing the look adds one creation in all, from first + 1 to
  // first + 2. Before system paint was on, a change of look added none.
  EXPECT_EQ(b->created, first + 2);
}

TEST_F(PushButton, DrawStateFollowsPressFocusDefaultAndEnabled) {
  auto* other = PlaceButton(200, 10);
  auto* b = PlaceButton(10, 10);
  b->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfUltraFlat);  // hot-tracks
  other->SetFocus();
  Process();
  EXPECT_EQ(b->ViewInfo()->FState, TcxButtonState::cxbsNormal);
  // Default shows only while no other button has the focus. With the other button focused the
  // state stays normal; once the edit has the focus, the same setting gives cxbsDefault.
  b->SetDefault(true);
  other->SetDefault(false);
  Process();
  // Another button has the focus: this one does not answer Enter now.
  EXPECT_EQ(b->ViewInfo()->FState, TcxButtonState::cxbsNormal);
  auto* edit = Place<ui::TEdit>(10, 60, 100, 22);
  edit->SetFocus();
  Process();
  EXPECT_EQ(b->ViewInfo()->FState, TcxButtonState::cxbsDefault);
  MouseMove(b, 20, 10);
  Process();
  EXPECT_TRUE(b->InternalState().contains(TcxButtonInternalState::bisHot));
  // The hot flag is set by hovering in either case, but the drawn state turns hot only if the
  // button can hot-track.
  EXPECT_EQ(b->ViewInfo()->FState, b->CanHotTrack() ? TcxButtonState::cxbsHot : TcxButtonState::cxbsDefault);
  MouseDown(b, 20, 10);
  EXPECT_EQ(b->ViewInfo()->FState, TcxButtonState::cxbsPressed);
  MouseUp(b, 20, 10);
  MouseMove(b, 300, 300);
  EXPECT_FALSE(b->InternalState().contains(TcxButtonInternalState::bisHot));
  b->SetEnabled(false);
  Process();
  EXPECT_EQ(b->ViewInfo()->FState, TcxButtonState::cxbsDisabled);
}

TEST_F(PushButton, ANativeButtonFadesInOnHoverAndOutOnLeaveFromItsTwoPictures) {
  core::dxCoreInitialization();  // our theme engine
  theme::SetThemesEnabled(true);
  // The cleanup sits in a destructor because a failed ASSERT returns from the test at once. It
  // restarts the fading unit and removes the visual styles provider, so later tests do not inherit
  // them.
  struct Restore {
    ~Restore() {
      lookandfeel::dxFadingUnitStop();
      lookandfeel::dxFadingUnitStart();
      core::dxSetVisualStylesProvider(nullptr);
    }
  } restore;
  lookandfeel::dxFadingUnitStart();
  // The fader is switched on explicitly, so the result does not depend on the state it starts in.
  lookandfeel::dxFader()->SetState(lookandfeel::TdxFaderAnimationState::fasEnabled);
  auto* b = PlaceButton(10, 10);
  b->LookAndFeel()->SetNativeStyle(true);
  auto* flat = PlaceButton(10, 60);
  flat->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfUltraFlat);
  flat->LookAndFeel()->SetNativeStyle(false);
  Process();
  ASSERT_TRUE(b->CanHotTrack());
  EXPECT_TRUE(b->CanFade());
  EXPECT_FALSE(flat->CanFade()) << "only native and skinned buttons fade";
  // The handler does nothing and leaves its flag alone: having one assigned is enough to rule out
  // fading. It is removed again before the hover steps, which need a button that can fade.
  b->OnCustomDraw =
      TcxButtonCustomDrawEvent::fromClosure(b, [](rtl::TObject*, core::TcxCanvas*, TcxButtonViewInfo*, bool&) {});
  EXPECT_FALSE(b->CanFade()) << "nor one drawn by its own handler";
  b->OnCustomDraw = nullptr;

  // The two pictures: the resting and the hot look, as large as the button.
  ui::TBitmap *out = nullptr, *in = nullptr;
  // Both bitmaps are handed over to the caller. They go into smart pointers before the first
  // ASSERT, so an early return still frees them.
  b->GetFadingImages(out, in);
  std::unique_ptr<ui::TBitmap> outOwned(out), inOwned(in);
  ASSERT_NE(out, nullptr);
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(out->Width(), b->Width());
  EXPECT_EQ(in->Height(), b->Height());
  EXPECT_NE(out->ToImage(), in->ToImage());
  EXPECT_EQ(b->ViewInfo()->FState, TcxButtonState::cxbsNormal) << "the view info's state is left as it was";

  MouseMove(b, 20, 10);
  EXPECT_TRUE(lookandfeel::dxFader()->Contains(b)) << "hovering fades in";
  Advance(1000);
  MouseMove(b, 300, 300);
  EXPECT_TRUE(lookandfeel::dxFader()->Contains(b)) << "leaving fades out";
  Advance(1000);
  // Hovering again starts a new animation, so that the press has something to stop.
  MouseMove(b, 20, 10);
  MouseDown(b, 20, 10);
  EXPECT_FALSE(lookandfeel::dxFader()->Contains(b)) << "a press stops the animation";
  MouseUp(b, 20, 10);
}

TEST_F(PushButton, WhileDesignedTheLastButtonOfAGroupCanBeReleasedAndColoursBeDropped) {
  // The using declaration makes SetDesigning callable from the test, which can then switch the
  // same button between run time and design time.
  struct TDesignedButton : TcxButton {
    explicit TDesignedButton(rtl::TComponent* o) : TcxButton(o) {}
    using TcxButton::SetDesigning;
  };
  auto* b = Place<TDesignedButton>(10, 10, 90, 28);
  b->SetCanBeFocused(false);
  b->SetGroupIndex(4);
  b->SetDown(true);
  b->SetDown(false);
  EXPECT_TRUE(b->Down()) << "at run time the last one stays down";
  b->SetDesigning(true);
  b->SetDown(false);
  EXPECT_FALSE(b->Down());
  // The designer's set of colours: dropped bits reset their colour, bits of
  // colours never set are not kept.
  b->Colors()->SetHot(ui::clRed);
  // Hot has a colour but is missing from the new set, so it returns to clDefault. Pressed is in
  // the set but was given no colour, so it is not kept, and the set ends up empty.
  b->Colors()->SetAssignedColors({TcxButtonAssignedColor::cxbcPressed});
  EXPECT_EQ(b->Colors()->Hot(), ui::clDefault);
  EXPECT_TRUE(b->Colors()->AssignedColors().empty());
  b->SetDesigning(false);
}

TEST_F(PushButton, DrawParamsAndCustomDrawingTakeOverTheFace) {
  auto* b = PlaceButton(10, 10, 90, 28, u"Cor");
  b->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfStandard);
  b->LookAndFeel()->SetNativeStyle(false);
  const auto pixel = [&](int x, int y) {
    const ui::TPoint p = b->ClientToScreen(ui::TPoint{x, y});
    // TColor keeps red in its low byte, while the screenshot has blue there, so the two notations
    // are mirrored: TColor 0x00FFFF is read back as 0xFFFF00, and TColor 0xFF0000 as 0x0000FF. The
    // mask drops the top byte.
    return win::headless::Screenshot().at(p.x, p.y) & 0xFFFFFF;
  };
  b->Colors()->SetNormal(ui::TColor(0x00FFFF));  // yellow
  Process();
  EXPECT_EQ(pixel(6, 6), 0xFFFF00u) << "the normal colour fills the face";
  // It starts as a state not expected here, so finding cxbsNormal later proves that the handler
  // ran.
  TcxButtonState seen = TcxButtonState::cxbsHot;
  b->OnGetDrawParams = TcxButtonGetDrawParamsEvent::fromClosure(
      b, [&](TcxCustomButton*, TcxButtonState AState, ui::TColor& AColor, ui::TFont* AFont) {
        seen = AState;
        AColor = ui::TColor(0xFF0000);  // blue
        AFont->SetColor(ui::TColor(0x0000FF));
      });
  b->Invalidate();
  Process();
  EXPECT_EQ(seen, TcxButtonState::cxbsNormal);
  EXPECT_EQ(b->ViewInfo()->FColor, ui::TColor(0xFF0000));
  EXPECT_EQ(b->ViewInfo()->FFont->Color(), ui::TColor(0x0000FF));
  EXPECT_EQ(pixel(6, 6), 0x0000FFu);
  // A handler that draws the whole button itself.
  int drawn = 0;
  b->OnCustomDraw = TcxButtonCustomDrawEvent::fromClosure(
      b, [&](rtl::TObject*, core::TcxCanvas* ACanvas, TcxButtonViewInfo* AViewInfo, bool& AHandled) {
        ++drawn;
        EXPECT_EQ(AViewInfo, b->ViewInfo());
        ACanvas->FillRect(AViewInfo->FBounds, ui::TColor(0x00FF00));
        AHandled = true;
      });
  b->Invalidate();
  Process();
  // A repaint may happen more than once, so only a minimum is checked.
  EXPECT_GE(drawn, 1);
  // Thirteen samples from x = 0 to x = 84 along the middle row. They cross the left edge and the
  // caption, so a frame or text drawn over the handler's work would show.
  for (int x = 0; x < 90; x += 7) EXPECT_EQ(pixel(x, 14), 0x00FF00u) << x;
}

TEST_F(PushButton, DisabledTextIsEmbossedWithAWhiteCopyOnePixelDownAndRight) {
  const lookandfeel::TcxLookAndFeelKind kinds[] = {lookandfeel::TcxLookAndFeelKind::lfStandard,
                                                   lookandfeel::TcxLookAndFeelKind::lfFlat,
                                                   lookandfeel::TcxLookAndFeelKind::lfUltraFlat};
  for (auto kind : kinds) {
    for (bool enabled : {true, false}) {
      SCOPED_TRACE(testing::Message() << "kind " << int(kind) << (enabled ? " enabled" : " disabled"));
      auto* b = PlaceButton(10, 10, 90, 28, u"Inativo");
      b->LookAndFeel()->SetKind(kind);
      b->LookAndFeel()->SetNativeStyle(false);
      b->SetEnabled(enabled);
      Process();
      // One picture is taken per pass and all pixels are read from it, so the counts belong to a
      // single painted state.
      const gdi::ImageBGRA shot = win::headless::Screenshot();
      const auto at = [&](int x, int y) {
        const ui::TPoint p = b->ClientToScreen(ui::TPoint{x, y});
        return shot.at(p.x, p.y) & 0xFFFFFF;
      };
      const auto inky = [](std::uint32_t px) {
        // A pixel counts as ink when its three channels add up to less than 510, an average below
        // 170. Mid grey 0x808080 gives 384 and counts; 0xC0C0C0 gives 576 and does not.
        return int((px >> 16) & 0xFF) + int((px >> 8) & 0xFF) + int(px & 0xFF) < 3 * 170;
      };
      // White pixels in the caption (one more pixel right and down), and how
      // many of them have ink up and left of them.
      const ui::TRect caption = b->ViewInfo()->FCaptionRect;
      int white = 0, underInk = 0;
      // The scan starts one pixel in and includes the right and bottom edges, because the white
      // copy is shifted that way. The pixel up and left of each one then still lies inside the
      // caption.
      for (int y = caption.top + 1; y <= caption.bottom; ++y)
        for (int x = caption.left + 1; x <= caption.right; ++x)
          if (at(x, y) == 0xFFFFFF) {
            ++white;
            if (inky(at(x - 1, y - 1))) ++underInk;
          }
      if (enabled) {
        // An enabled button has no white in this area at all, so the white counted when it is
        // disabled comes from the embossing and not from the face.
        EXPECT_EQ(white, 0);
      } else {
        // The minimum matters because with no white pixels the next check would read 0 >= 0 and
        // pass.
        EXPECT_GT(white, 5);
        // At least 80 percent in whole numbers: 50 white pixels need 40 with ink behind them. The
        // rest is allowed for places where the white copy does not lie beside a dark stroke.
        EXPECT_GE(underInk * 10, white * 8);
      }
      b->Free();
    }
  }
}
