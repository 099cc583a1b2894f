// The tab strip's controller driven by headless input and the test clock:
// the order of a click's events, pressable tabs, the arrows' repeat, the
// keys, the wheel, the middle button and hints.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/win/constants.h"
#include "platform/win/headless.h"
#include "platform/win/system.h"
#include "tests/lists/painter_fixture.h"

namespace lists::testing {
namespace {

using NB = TcxPCNavigatorButton;
using BS = TcxPCNavigatorButtonState;

// A tab control that writes down what happens to it.
class LoggingTabControl : public TcxCustomTabControl {
 public:
  // The control listens to its own events, so changes made by input and by code both reach the
  // log.
  explicit LoggingTabControl(rtl::TComponent* AOwner) : TcxCustomTabControl(AOwner) {
    OnChanging = TcxTabChangingEvent::bind<&LoggingTabControl::TabsChanging>(this);
    OnChange = rtl::TNotifyEvent::bind<&LoggingTabControl::TabsChanged>(this);
  }
  // Entries are "changing", "change N" and "click N" in the order they happen; the tests compare
  // whole sequences, so order and repeats count.
  std::vector<std::string> log;
  // While true, each attempted tab change is vetoed.
  bool refuse = false;

 protected:
  // The logged number is a visible index, while "change" logs TabIndex(). They agree in these
  // tests because no tab is hidden where the log is compared.
  void TabClick(int ATabVisibleIndex, ui::TShiftState AShift) override {
    log.push_back("click " + std::to_string(ATabVisibleIndex));
  }

 private:
  void TabsChanging(TObject*, bool& AllowChange) {
    // Logged before the veto, so a refused attempt still leaves an entry. AllowChange is only ever
    // lowered, otherwise it keeps the caller's value.
    log.push_back("changing");
    if (refuse) AllowChange = false;
  }
  void TabsChanged(TObject*) { log.push_back("change " + std::to_string(TabIndex())); }
};

// The Tabs style with tabs that press like buttons (a stand-in for the
// button styles).
class PressableTabsPainter : public TcxPCTabsPainter {
 public:
  using TcxPCTabsPainter::TcxPCTabsPainter;
  static const TcxPCPainterClassInfo* Class() {
    // Built once on first use, so register, unregister and PainterClass() all deal with the same
    // address.
    static const TcxPCPainterClassInfo info = [] {
      // Starts from a copy of the Tabs traits and replaces what must differ, so everything else
      // behaves as in that style.
      TcxPCPainterClassInfo i = *TcxPCTabsPainter::Class();
      i.Parent = TcxPCTabsPainter::Class();
      i.ClassName = "PressableTabsPainter";
      i.StyleID = 2;
      i.StyleName = u"Pressable";
      i.IsTabPressable = true;
      i.IsMainTabBoundWithClient = false;
      // Clears the hooks copied from Tabs. Otherwise this class would compete with Tabs when a
      // style is chosen by look-and-feel or by default; now it is reached by its id 2.
      i.HasLookAndFeel = nullptr;
      i.IsDefault = nullptr;
      i.Create = [](TcxCustomTabControlViewInfo* AViewInfo) -> TcxPCCustomPainter* {
        return new PressableTabsPainter(AViewInfo);
      };
      return i;
    }();
    return &info;
  }
  // Without this override, an instance would report the Tabs class and its non-pressable traits.
  TcxPCPainterClass PainterClass() const override { return Class(); }
};

class ControllerTest : public PainterTest {
 protected:
  void SetUp() override {
    PainterTest::SetUp();
    // Comes after the base has registered the shipped styles, and before a test creates a control
    // with style 2.
    RegisterPCPainterClass(PressableTabsPainter::Class());
  }
  void TearDown() override {
    PainterTest::TearDown();
    // Runs after the base teardown, so the class stays registered while the base takes the
    // controls down. Unregistering is harmless if the registry is already gone.
    UnregisterPCPainterClass(PressableTabsPainter::Class());
  }
  LoggingTabControl* Make(int style, int width, int count) {
    LoggingTabControl* control = MakeTabs<LoggingTabControl>(style, 10, 10, width, 100, count);
    // Adding tabs can itself change the active tab; clearing the log makes each test begin with an
    // empty record.
    control->log.clear();
    return control;
  }
  // Takes a visible index and returns client coordinates. The result is good only for the current
  // layout, so it must be asked for again after scrolling or moving tabs.
  static TPoint Centre(TcxCustomTabControl* AControl, int AVisibleIndex) {
    const TRect r = AControl->ViewInfo()->TabViewInfo(AVisibleIndex)->VisibleRect();
    return TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  static TPoint ButtonCentre(TcxCustomTabControl* AControl, NB AType) {
    // The button must exist, since its view info is used without a check; the arrow test asserts
    // that first.
    const TRect r = AControl->ViewInfo()->GetNavigatorButtonInfoByType(AType)->GetAbsoluteBounds();
    return TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
};

TEST_F(ControllerTest, OrdinaryTabsSelectOnPressAndClickOnRelease) {
  LoggingTabControl* control = Make(1, 400, 3);
  const TPoint p = Centre(control, 2);
  // The press alone completes the change; the release only adds the click.
  MouseDown(control, p.x, p.y);
  EXPECT_EQ(control->log, (std::vector<std::string>{"changing", "change 2"}));
  EXPECT_EQ(control->TabIndex(), 2);
  MouseUp(control, p.x, p.y);
  EXPECT_EQ(control->log, (std::vector<std::string>{"changing", "change 2", "click 2"}));
  EXPECT_EQ(control->ViewInfo()->GetFocusedTabVisibleIndex(), 2);

  // Released elsewhere: the tab pressed on stays active, no click.
  control->log.clear();
  const TPoint q = Centre(control, 0);
  MouseDown(control, q.x, q.y);
  // The point (200, 80) lies on the page below the tab row, so the release hits no tab.
  MouseMove(control, 200, 80);
  MouseUp(control, 200, 80);
  EXPECT_EQ(control->log, (std::vector<std::string>{"changing", "change 0"}));
  EXPECT_EQ(control->TabIndex(), 0);

  // A refused change keeps the tab.
  control->log.clear();
  control->refuse = true;
  MouseDown(control, p.x, p.y);
  MouseUp(control, p.x, p.y);
  EXPECT_EQ(control->TabIndex(), 0);
  // Only the first entry is checked: the attempt was announced, and TabIndex() above shows that it
  // did not go through.
  EXPECT_EQ(control->log.front(), "changing");
}

TEST_F(ControllerTest, PressableTabsActOnlyOnReleaseOverTheSameTab) {
  LoggingTabControl* control = Make(2, 400, 3);
  // Everything below depends on style 2 really resolving to the pressable painter, so the test
  // stops here if it does not.
  ASSERT_TRUE(control->Controller()->IsTabPressable());
  const TPoint p = Centre(control, 2);
  MouseDown(control, p.x, p.y);
  // Unlike ordinary tabs, a press changes nothing but the pressed mark; changing, change and click
  // all wait for the release.
  EXPECT_TRUE(control->log.empty());
  EXPECT_EQ(control->ViewInfo()->PressedTabVisibleIndex(), 2);
  // Off the tab it is no longer pressed; back on, pressed again.
  MouseMove(control, 300, 80);
  EXPECT_EQ(control->ViewInfo()->PressedTabVisibleIndex(), -1);
  MouseMove(control, p.x, p.y);
  EXPECT_EQ(control->ViewInfo()->PressedTabVisibleIndex(), 2);
  MouseUp(control, p.x, p.y);
  EXPECT_EQ(control->log, (std::vector<std::string>{"changing", "change 2", "click 2"}));
  EXPECT_EQ(control->ViewInfo()->PressedTabVisibleIndex(), -1);

  control->log.clear();
  const TPoint q = Centre(control, 0);
  MouseDown(control, q.x, q.y);
  // Pressed on tab 0 and released on tab 2: neither is chosen. Index 2 is still active from the
  // first half, and no tab stays pressed.
  MouseMove(control, p.x, p.y);
  MouseUp(control, p.x, p.y);
  EXPECT_TRUE(control->log.empty());
  EXPECT_EQ(control->TabIndex(), 2);
  EXPECT_EQ(control->ViewInfo()->PressedTabVisibleIndex(), -1);
}

// Holding the forward arrow: one step at once, the next after 300 ms, then
// one every 150 ms; off the arrow the repetition stops at the next tick and
// starts again back on it; it ends when the arrow is disabled.
TEST_F(ControllerTest, ArrowRepeatsAfterItsDelaysAndStopsOffTheArrow) {
  // Twelve tabs do not fit in a width of 200, so the arrows appear and there are enough steps for
  // the whole sequence.
  LoggingTabControl* control = Make(1, 200, 12);
  TcxCustomTabControlViewInfo* viewInfo = control->ViewInfo();
  ASSERT_TRUE(viewInfo->HasNavigatorButton(NB::nbBottomRight));
  const TPoint arrow = ButtonCentre(control, NB::nbBottomRight);
  EXPECT_EQ(viewInfo->FirstTabVisibleIndex(), 0);
  MouseDown(control, arrow.x, arrow.y);
  EXPECT_EQ(viewInfo->FirstTabVisibleIndex(), 1);
  EXPECT_TRUE(control->Controller()->IsScrollTimerStarted());
  // The waits are split just before and on the limit, so both delays are pinned to the
  // millisecond: the first visible tab is 1 at 299 ms, 2 at 300, 2 at 449 and 3 at 450.
  Advance(299);
  EXPECT_EQ(viewInfo->FirstTabVisibleIndex(), 1);
  Advance(1);
  EXPECT_EQ(viewInfo->FirstTabVisibleIndex(), 2);
  Advance(149);
  EXPECT_EQ(viewInfo->FirstTabVisibleIndex(), 2);
  Advance(1);
  EXPECT_EQ(viewInfo->FirstTabVisibleIndex(), 3);
  // Dragged off: the next tick stops the timer without a step.
  MouseMove(control, 20, 80);
  Advance(150);
  EXPECT_EQ(viewInfo->FirstTabVisibleIndex(), 3);
  EXPECT_FALSE(control->Controller()->IsScrollTimerStarted());
  // Long enough for several ticks, had the timer been left running; the strip stays at 3.
  Advance(600);
  EXPECT_EQ(viewInfo->FirstTabVisibleIndex(), 3);
  // Back on: a step at once, then the delays again.
  const TPoint again = ButtonCentre(control, NB::nbBottomRight);
  // The mouse button is still down from the first press, so merely returning to the arrow counts
  // as holding it again.
  MouseMove(control, again.x, again.y);
  EXPECT_EQ(viewInfo->FirstTabVisibleIndex(), 4);
  Advance(300);
  EXPECT_EQ(viewInfo->FirstTabVisibleIndex(), 5);
  // Held to the end: the arrow is disabled and the timer stops.
  // Ticks come one at a time, as timer messages do.
  for (int i = 0; i < 20; ++i) Advance(150);
  // Both results matter: the disabled state shows the end was reached, and the stopped timer shows
  // that no tick is left to try further steps.
  EXPECT_EQ(viewInfo->GetNavigatorButtonInfoByType(NB::nbBottomRight)->GetState(), BS::nbsDisabled);
  EXPECT_FALSE(control->Controller()->IsScrollTimerStarted());
  // Remembers the final position to show that releasing the button over a disabled arrow does not
  // scroll.
  const int last = viewInfo->FirstTabVisibleIndex();
  MouseUp(control, again.x, again.y);
  EXPECT_EQ(viewInfo->FirstTabVisibleIndex(), last);
  EXPECT_TRUE(control->log.empty());  // scrolling changes no tab
}

TEST_F(ControllerTest, KeysMoveActivateOrMarkTabs) {
  struct Case {
    const char* name;
    int start;               // active tab
    // When false, arrows move only the focus and Enter or Space activates the focused tab, so
    // tabIndex and focused can differ.
    bool activateFocused;    // ActivateFocusedTab
    TcxTabPosition position;
    bool rotate;             // with left tabs: text bottom-to-top (special alignment)
    std::vector<win::UINT> keys;  // pressed in turn; VK_CONTROL/VK_SHIFT/VK_MENU held for the last key
    std::vector<win::UINT> held;
    int tabIndex;            // afterwards
    int focused;             // afterwards
  };
  // Left at tab 0 stays put, while Ctrl+Tab wraps from 3 to 0 and, with Shift, from 0 to 3.
  // Marking only: right from 1 focuses 2 and leaves 1 active; a second right and then Space make 3
  // both focused and active. On left tabs, down goes from 1 to 0.
  const Case cases[] = {
      {"right", 1, true, TcxTabPosition::tpTop, false, {win::VK_RIGHT}, {}, 2, 2},
      {"left_at_start", 0, true, TcxTabPosition::tpTop, false, {win::VK_LEFT}, {}, 0, 0},
      {"end", 0, true, TcxTabPosition::tpTop, false, {win::VK_END}, {}, 3, 3},
      {"home", 3, true, TcxTabPosition::tpTop, false, {win::VK_HOME}, {}, 0, 0},
      {"right_marks_only", 1, false, TcxTabPosition::tpTop, false, {win::VK_RIGHT}, {}, 1, 2},
      {"then_enter", 1, false, TcxTabPosition::tpTop, false, {win::VK_RIGHT, win::VK_RETURN}, {}, 2, 2},
      {"then_space", 1, false, TcxTabPosition::tpTop, false, {win::VK_RIGHT, win::VK_RIGHT, win::VK_SPACE}, {}, 3, 3},
      {"ctrl_tab", 1, true, TcxTabPosition::tpTop, false, {win::VK_TAB}, {win::VK_CONTROL}, 2, 2},
      {"ctrl_tab_wraps", 3, true, TcxTabPosition::tpTop, false, {win::VK_TAB}, {win::VK_CONTROL}, 0, 0},
      {"ctrl_shift_tab", 0, true, TcxTabPosition::tpTop, false, {win::VK_TAB}, {win::VK_CONTROL, win::VK_SHIFT}, 3, 3},
      {"alt_right_ignored", 1, true, TcxTabPosition::tpTop, false, {win::VK_RIGHT}, {win::VK_MENU}, 1, 1},
      {"down_on_left_tabs", 1, true, TcxTabPosition::tpLeft, false, {win::VK_DOWN}, {}, 0, 0},
  };
  for (const Case& c : cases) {
    LoggingTabControl* control = Make(1, 400, 4);
    control->Properties()->SetTabPosition(c.position);
    control->Properties()->SetActivateFocusedTab(c.activateFocused);
    // The start tab is set after ActivateFocusedTab and before focusing, so the focused and active
    // tabs agree when the first key arrives.
    control->SetTabIndex(c.start);
    control->SetFocus();
    Process();
    // Simulated keys go to the focused window; without focus the later checks would say nothing
    // about the key handling.
    ASSERT_TRUE(control->Focused()) << c.name;
    for (size_t k = 0; k < c.keys.size(); ++k) {
      // Modifiers are held around the final key alone, so earlier keys in a sequence are plain
      // presses.
      const bool last = k + 1 == c.keys.size();
      if (last)
        for (win::UINT m : c.held) win::headless::KeyDown(m);
      win::headless::PressKey(c.keys[k]);
      if (last)
        for (win::UINT m : c.held) win::headless::KeyUp(m);
      // Handles each key fully before the next, because the second right must start from the tab
      // that the first one focused.
      Process();
    }
    EXPECT_EQ(control->TabIndex(), c.tabIndex) << c.name;
    EXPECT_EQ(control->ViewInfo()->GetFocusedTabVisibleIndex(), c.focused) << c.name;
    control->Free();
  }
}

TEST_F(ControllerTest, CtrlTabWithoutAFocusableTabEnds) {
  LoggingTabControl* control = Make(1, 400, 3);
  // With no active tab and all tabs disabled, a wrapping search has neither a start nor a target,
  // so it must give up after one round.
  control->SetTabIndex(-1);
  for (int i = 0; i < 3; ++i) control->Tabs()->Tabs(i)->SetEnabled(false);
  // Forward and backward searches are both tried; each must return, report the key as not handled
  // and leave the index at -1.
  for (bool shift : {false, true}) {
    rtl::Word key = win::VK_TAB;
    ui::TShiftState state{ui::ssCtrl};
    if (shift) state += ui::ssShift;
    EXPECT_FALSE(control->Controller()->KeyDown(key, state));
    EXPECT_EQ(control->TabIndex(), -1);
  }
}

TEST_F(ControllerTest, WheelScrollsOverTheRowOnlyAndMiddleButtonCloses) {
  LoggingTabControl* control = Make(1, 200, 12);
  TcxCustomTabControlViewInfo* viewInfo = control->ViewInfo();
  control->SetFocus();  // the wheel goes to the focused window
  Process();
  const TPoint tab = Centre(control, 0);
  // Wheel input takes screen coordinates, unlike the mouse helpers, which take the control's own.
  const win::POINT screen = ScreenPoint(control, tab.x, tab.y);
  // One notch is 120, and a negative turn scrolls forward: the first visible tab goes from 0 to 1.
  win::headless::Wheel(-120, screen.x, screen.y);
  Process();
  EXPECT_EQ(viewInfo->FirstTabVisibleIndex(), 1);
  win::headless::Wheel(120, screen.x, screen.y);
  Process();
  EXPECT_EQ(viewInfo->FirstTabVisibleIndex(), 0);
  // The control still has the focus and receives this turn, but the pointer is over the page, so
  // the strip must not move.
  const win::POINT page = ScreenPoint(control, 100, 80);
  win::headless::Wheel(-120, page.x, page.y);
  Process();
  EXPECT_EQ(viewInfo->FirstTabVisibleIndex(), 0);

  // Measured after the strip has scrolled back to 0, so visible index 1 is "Tab 1".
  const TPoint second = Centre(control, 1);
  MouseDown(control, second.x, second.y, win::MouseButton::Middle);
  MouseUp(control, second.x, second.y, win::MouseButton::Middle);
  EXPECT_EQ(control->Tabs()->Count(), 12);  // not asked for
  control->Properties()->SetCloseTabWithMiddleClick(true);
  MouseDown(control, second.x, second.y, win::MouseButton::Middle);
  MouseUp(control, second.x, second.y, win::MouseButton::Middle);
  EXPECT_EQ(control->Tabs()->Count(), 11);
  // The count alone would not show which tab went. "Tab 2" now at index 1 proves that "Tab 1", the
  // one clicked, was closed.
  EXPECT_EQ(control->Tabs()->Strings(1), u"Tab 2");
}

TEST_F(ControllerTest, HintFollowsTheElementUnderTheMouse) {
  LoggingTabControl* control = Make(1, 400, 3);
  control->Properties()->SetShowTabHints(true);
  TcxCustomTabControlController* controller = control->Controller();
  EXPECT_EQ(controller->HintHelper()->Controller(), controller);
  const TPoint p = Centre(control, 1);
  MouseMove(control, p.x, p.y);
  // The hint object is the tab's view info, so it is valid only as long as that layout object
  // exists.
  EXPECT_EQ(controller->HintObject(), control->ViewInfo()->TabViewInfo(1));
  // The hint window goes under the mouse cursor.
  const win::POINT cursor = ScreenPoint(control, p.x, p.y);
  // Two equal rectangles, one for the override and one for the inherited method, so that their
  // results can be compared.
  TRect hint{0, 0, 60, 18}, base{0, 0, 60, 18};
  controller->HintHelper()->CorrectHintWindowRect(hint);
  // The qualified name bypasses the virtual call and runs the base version, giving the width the
  // override has to preserve.
  controller->HintHelper()->lookandfeel::TcxCustomHintHelper::CorrectHintWindowRect(base);
  EXPECT_EQ(hint.left, cursor.x);
  // The top is one cursor height below the pointer, which keeps the hint from being covered by the
  // cursor.
  EXPECT_EQ(hint.top, cursor.y + win::GetSystemMetrics(win::SM_CYCURSOR));
  EXPECT_EQ(core::cxRectWidth(hint), core::cxRectWidth(base));
  MouseMove(control, 200, 80);
  EXPECT_EQ(controller->HintObject(), nullptr);
}

// Tabs cleared, added, deleted or renamed by code while a tab's hint shows:
// the hint helper never keeps a tab that is gone (its timers would read it).
TEST_F(ControllerTest, ChangingTheTabsByCodeWhileAHintShowsForgetsTheHintedTab) {
  struct Case {
    const char* name;
    // Applied while the hint for tab 1 is showing. The cases differ in whether that tab is
    // removed, shifted, altered or left alone.
    std::function<void(LoggingTabControl*)> change;
  };
  const Case cases[] = {
      {"clear", [](LoggingTabControl* c) { c->Tabs()->Clear(); }},
      {"delete the tab", [](LoggingTabControl* c) { c->Tabs()->Delete(1); }},
      {"delete another", [](LoggingTabControl* c) { c->Tabs()->Delete(0); }},
      {"add", [](LoggingTabControl* c) { c->Tabs()->Add(u"Tab more"); }},
      {"rename", [](LoggingTabControl* c) { c->Tabs()->SetStrings(1, u"Renamed"); }},
      {"move the tab first", [](LoggingTabControl* c) { c->Tabs()->Move(1, 0); }},
      {"insert before it", [](LoggingTabControl* c) { c->Tabs()->Insert(0, u"Tab first"); }},
      {"hide the tab", [](LoggingTabControl* c) { c->Tabs()->Tabs(1)->SetVisible(false); }},
      {"disable the tab", [](LoggingTabControl* c) { c->Tabs()->Tabs(1)->SetEnabled(false); }},
      {"clear inside an update", [](LoggingTabControl* c) {
         // Inside the update the old tabs go and a new one arrives before the control is told, so
         // the hinted tab must be forgotten even though the list does not end up empty.
         c->Tabs()->BeginUpdate();
         c->Tabs()->Clear();
         c->Tabs()->Add(u"Tab again");
         c->Tabs()->EndUpdate();
       }},
      {"hints turned off", [](LoggingTabControl* c) { c->Properties()->SetShowTabHints(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoggingTabControl* control = Make(1, 400, 3);
    control->Properties()->SetShowTabHints(true);
    // Supplies a text and allows the hint for every tab, so that a hint really shows before the
    // change is made.
    control->OnGetTabHint = TcxGetTabHintEvent::fromClosure(
        this, [](TObject*, int ATab, String& AHint, bool& ACanShow) {
          AHint = u"hint " + rtl::IntToStr(ATab);
          ACanShow = true;
        });
    TcxCustomTabControlController* controller = control->Controller();
    const TPoint p = Centre(control, 1);
    MouseMove(control, p.x, p.y);
    TcxTabViewInfo* hinted = control->ViewInfo()->TabViewInfo(1);
    ASSERT_EQ(controller->HintObject(), hinted);
    // The controller and the helper each hold their own pointer to the tab. Both must be set
    // first, or the checks after the change would prove nothing.
    ASSERT_EQ(controller->HintHelper()->HintableObject(), hinted) << "the hint shows";
    c.change(control);
    Process();
    // Whatever the helper still points at is a tab the control shows now.
    auto live = [&](rtl::TObject* AObject) {
      if (!AObject) return true;
      for (int i = 0; i < control->ViewInfo()->TabsViewInfoCount(); ++i)
        if (AObject == control->ViewInfo()->TabViewInfo(i)) return true;
      return false;
    };
    EXPECT_TRUE(live(controller->HintObject()));
    EXPECT_TRUE(live(controller->HintHelper()->HintableObject()));
    // The hint's timers run and the mouse moves on without harm.
    Advance(5000);
    // A one-pixel move makes the controller look again at what is under the mouse after the tabs
    // have changed; the later move to (390, 90) leaves the tab row.
    MouseMove(control, p.x + 1, p.y);
    Advance(5000);
    MouseMove(control, 390, 90);
    // Frees the control and handles pending messages inside the loop, so nothing from one case
    // reaches the next.
    control->Free();
    Process();
  }
}

}  // namespace
}  // namespace lists::testing
