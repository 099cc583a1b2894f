// The custom popup window: opened against its owner control and closed by
// real input on the headless screen (a click elsewhere, a click on the
// owner, Escape, the application losing the focus, a hidden owner, close
// and destroy requests), the modal loop, the keys a popup lets through, its
// style and view info, the notices held back while it closes, the window
// relations, and what the hooks do with no popup shown.
#include "lib/lookandfeel/cxCustomPopupWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "lib/lookandfeel/cxContainer.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/ui/stdctrls.h"
#include "platform/win/headless.h"
#include "tests/lookandfeel/control_fixture.h"

namespace lookandfeel {
namespace {

using testing::ControlTest;
using testing::Owned;

// A popup that may ask for the click on its owner to be ignored.
class TIgnoringPopup : public TcxCustomPopupWindow {
 public:
  using TcxCustomPopupWindow::TcxCustomPopupWindow;
  // The override below returns this unchanged, so a test picks the answer before the click
  // arrives. It starts false, meaning the click on the owner is not to be ignored.
  bool ignoreOwnerClick = false;
  bool NeedIgnoreMouseMessageAfterCloseUp(win::HWND, win::UINT, ui::TShiftState, const core::TPoint&) override {
    return ignoreOwnerClick;
  }
};

// A popup that takes whatever size the work area leaves it.
class TAnySizePopup : public TcxCustomPopupWindow {
 public:
  using TcxCustomPopupWindow::TcxCustomPopupWindow;
  // Read through AcceptsAnySize at each call, so one popup can be tried in both modes by flipping
  // it between calls.
  bool anySize = true;

 protected:
  bool AcceptsAnySize() override { return anySize; }
};

// Shared ground for the popup tests: two panels on the form and a factory for popups. The owner
// spans (20, 20) to (120, 44), so a 150 by 80 popup opened below it covers (20, 44) to (170, 124)
// of the form. The other panel at (300, 300) stays clear of it and can be clicked while the popup
// is open.
class CustomPopupTest : public ControlTest {
 protected:
  // The base fixture has to be set up first, because Place needs its form. The popup unit is
  // started here for each test, and tests that stop it midway start it again before they end.
  void SetUp() override {
    ControlTest::SetUp();
    cxCustomPopupWindowUnitStart();
    owner = Place<ui::TPanel>(20, 20, 100, 24);
    other = Place<ui::TPanel>(300, 300, 100, 24);
  }
  // Undone in reverse order: the popup unit stops while the form of the base fixture still exists.
  void TearDown() override {
    cxCustomPopupWindowUnitStop();
    ControlTest::TearDown();
  }
  // Builds a popup that is ready to open but not shown. The log, when given, is held by pointer in
  // the closing handler, so the vector must outlive the popup; the tests get this by declaring the
  // vector first. The name is copied into the handler.
  Owned<TIgnoringPopup> Make(ui::TWinControl* ownerControl, bool captureFocus, std::vector<std::string>* log = nullptr,
                             const std::string& name = {}) {
    Owned<TIgnoringPopup> p(rtl::Create<TIgnoringPopup>(ownerControl));
    // Without this Popup would run its own loop and not return until the popup closed. The modal
    // tests turn it on again after Make.
    p->SetModalMode(false);
    p->SetCaptureFocus(captureFocus);
    p->SetAdjustable(false);
    p->SetBounds(0, 0, 150, 80);
    // The owner bounds are the client rectangle of the owner control, which is what places the
    // popup directly under it.
    p->SetOwnerBounds(ownerControl->ClientRect());
    if (log)
      p->SetOnClosed(rtl::TNotifyEvent::fromClosure(p.get(), [log, name](rtl::TObject*) { log->push_back(name); }));
    return p;
  }
  // Takes a point in the control's own coordinates, turns it into a screen point for the headless
  // input, and pumps the messages so that the effects are visible when it returns.
  void Click(ui::TControl* c, int x, int y) {
    const win::POINT p = ScreenPoint(c, x, y);
    win::headless::Click(p.x, p.y);
    Process();
  }
  ui::TPanel* owner = nullptr;
  ui::TPanel* other = nullptr;
};

enum class Trigger { ClickElsewhere, ClickInside, Escape, ApplicationLosesFocus };
// One input and its expected result. The popup must close exactly once when closes is true, and
// must not report a closing at all otherwise.
struct CloseCase {
  const char* name;
  bool captureFocus;
  Trigger trigger;
  bool closes;
};

// GoogleTest finds this by argument type and prints the case name in failures, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

// The clicks and the loss of the focus are tried with and without captured focus; Escape is tried
// only with it. The names also become test names, so they must stay different after their
// punctuation is replaced.
const CloseCase kCloseCases[] = {
    {"click on another control", true, Trigger::ClickElsewhere, true},
    {"click on another control, no focus", false, Trigger::ClickElsewhere, true},
    {"click inside the popup", true, Trigger::ClickInside, false},
    {"click inside the popup, no focus", false, Trigger::ClickInside, false},
    {"escape", true, Trigger::Escape, true},
    {"application loses the focus", true, Trigger::ApplicationLosesFocus, true},
    {"application loses the focus, no focus", false, Trigger::ApplicationLosesFocus, true},
};

class CustomPopupClose : public CustomPopupTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CustomPopupClose, ClosesOnTheRightInputOnly) {
  const CloseCase& c = GetParam();
  std::vector<std::string> closed;
  // The vector is declared before the popup and so is destroyed after it, which keeps the pointer
  // in the closing handler valid even for a closing during destruction.
  auto popup = Make(owner, c.captureFocus, &closed, "popup");
  popup->Popup(nullptr);
  Process();
  ASSERT_TRUE(popup->IsVisible());
  // A single registered popup is the starting point; without it the count of zero expected after
  // closing would prove nothing.
  ASSERT_EQ(cxPopupVisibleController()->Count(), 1);
  // Below the owner: the owner's bottom edge in screen coordinates.
  const ui::TPoint below = owner->ClientToScreen(ui::TPoint{0, owner->Height()});
  // With an owner 24 high, the popup's top left corner must be the screen position of the owner's
  // point (0, 24).
  EXPECT_EQ(popup->Left(), below.x);
  EXPECT_EQ(popup->Top(), below.y);
  switch (c.trigger) {
    case Trigger::ClickElsewhere: Click(other, 5, 5); break;
    case Trigger::ClickInside: Click(popup.get(), 10, 10); break;
    case Trigger::Escape:
      win::headless::PressKey(win::VK_ESCAPE);
      Process();
      break;
    case Trigger::ApplicationLosesFocus:
      // The active window depends on whether the popup captured the focus. With no active window
      // at all, the form's handle stands in, so the call still has a window to work on.
      win::headless::FocusOut(win::GetActiveWindow() ? win::GetActiveWindow() : form()->Handle());
      Process();
      break;
  }
  EXPECT_EQ(popup->IsVisible(), !c.closes);
  // The window itself is asked as well as the popup object, so a popup that only changed its own
  // flag would fail here.
  EXPECT_EQ(win::IsWindowVisible(popup->Handle()) != 0, !c.closes);
  EXPECT_EQ(closed.size(), c.closes ? 1u : 0u);
  if (c.closes) { EXPECT_EQ(cxPopupVisibleController()->Count(), 0); }
  // Closes the popup in the cases where the input left it open. It comes after the checks on the
  // log, so this closing is not counted.
  popup->CloseUp();
}

INSTANTIATE_TEST_SUITE_P(Triggers, CustomPopupClose, ::testing::ValuesIn(kCloseCases),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so "click
                           // inside the popup, no focus" becomes
                           // "click_inside_the_popup__no_focus".
                           std::string n = info.param.name;
                           // The cast to unsigned char in the test below matters because isalnum
                           // is undefined for negative values, which a plain char may have.
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST_F(CustomPopupTest, AClickOnTheOwnerClosesThePopupAndTheOwnerDecidesAboutTheClick) {
  for (bool ignore : {false, true}) {
    // A new popup for each pass, so that a JustClosed state left by the first pass cannot leak
    // into the second.
    auto popup = Make(owner, false);
    popup->ignoreOwnerClick = ignore;
    popup->Popup(nullptr);
    Process();
    ASSERT_TRUE(popup->IsVisible());
    int ownerDowns = 0;
    // The handler counts in a variable local to this pass, so it has to be removed before the pass
    // ends.
    owner->SetOnMouseDown(ui::TMouseEvent::fromClosure(
        owner, [&](rtl::TObject*, ui::TMouseButton, ui::TShiftState, int, int) { ++ownerDowns; }));
    // The point (10, 10) lies inside the owner's 24 pixel height, above the popup that starts at
    // its bottom edge, so the click hits the owner and not the popup.
    Click(owner, 10, 10);
    EXPECT_FALSE(popup->IsVisible()) << ignore;
    // JustClosed follows the answer of NeedIgnoreMouseMessageAfterCloseUp: true when the popup
    // asked for the click to be ignored, false otherwise.
    EXPECT_EQ(popup->JustClosed(), ignore);
    // The click itself still reaches the owner (which reads JustClosed).
    EXPECT_EQ(ownerDowns, 1) << ignore;
    owner->SetOnMouseDown({});
  }
}

// A click elsewhere passes over a focus-capturing popup that is not the
// active form (it is left to its own deactivation), while it closes one that
// is active. The popup's deactivation is locked so that it stays open while
// the main form is made active again.
TEST_F(CustomPopupTest, AClickElsewhereSkipsAFocusCapturingPopupThatIsNotActive) {
  // The pass with true makes the form active before the click and expects the popup to survive.
  // The pass with false leaves the popup active and expects the same click to close it, which
  // shows that activity alone makes the difference.
  for (bool reactivateForm : {true, false}) {
    auto popup = Make(owner, true);
    popup->Popup(nullptr);
    Process();
    ASSERT_TRUE(popup->IsVisible()) << reactivateForm;
    ASSERT_TRUE(popup->Active());
    // Taken before the form is made active; without the lock that activation change could close
    // the popup, and there would be no open, inactive popup to click past.
    popup->LockDeactivate(true);
    if (reactivateForm) {
      win::SetActiveWindow(form()->Handle());
      Process();
      ASSERT_TRUE(popup->IsVisible());
      ASSERT_FALSE(popup->Active());
    }
    Click(other, 5, 5);
    // The expected visibility equals the loop variable: still open if the form was reactivated,
    // closed if the popup was active.
    EXPECT_EQ(popup->IsVisible(), reactivateForm) << reactivateForm;
    // Pairs with the lock above in both passes, and is released before the popup is closed for
    // good.
    popup->LockDeactivate(false);
    popup->CloseUp();
    Process();
  }
}

// Builds a chain in which each further popup is owned by a panel inside the one before. Hiding the
// panel that owns the second takes away its visible owner; the third hangs on the second and must
// go first, while the first still has its visible owner on the form.
TEST_F(CustomPopupTest, HidingTheOwnerOfTheSecondOfThreePopupsClosesTheThirdThenTheSecond) {
  std::vector<std::string> closed;
  auto first = Make(owner, false, &closed, "first");
  first->Popup(nullptr);
  Process();
  // Created only after the first popup is open, since this panel serves as the owner of the second
  // popup and has to be visible when that one opens.
  auto* inFirst = rtl::Create<ui::TPanel>(first.get());
  inFirst->SetParent(first.get());
  inFirst->SetBounds(5, 5, 60, 20);
  Process();
  auto second = Make(inFirst, false, &closed, "second");
  // Checked ahead of Popup so that a failure points at the owner's visibility and not at the
  // opening itself.
  ASSERT_TRUE(second->IsOwnerControlVisible());
  second->Popup(nullptr);
  // The count is taken before and after the messages are processed, which separates a popup that
  // never registered from one that a queued message closed. The failure text names the first popup
  // that closed, if there was one.
  ASSERT_EQ(cxPopupVisibleController()->Count(), 2) << (closed.empty() ? "" : closed[0]) << second->IsVisible();
  Process();
  ASSERT_EQ(cxPopupVisibleController()->Count(), 2);
  auto* inSecond = rtl::Create<ui::TPanel>(second.get());
  inSecond->SetParent(second.get());
  inSecond->SetBounds(5, 5, 60, 20);
  Process();
  auto third = Make(inSecond, false, &closed, "third");
  third->Popup(nullptr);
  Process();
  ASSERT_EQ(cxPopupVisibleController()->Count(), 3);
  // The relation runs through two owners, third to second to first, and holds in one direction
  // only, as the next check shows.
  EXPECT_TRUE(first->IsChildWindow(third->Handle())) << "a popup owned from inside is part of it";
  EXPECT_FALSE(third->IsChildWindow(first->Handle()));

  inFirst->Hide();
  Process();
  // Comparing the whole vector checks the order, that each closed once, and that the first popup
  // reported nothing.
  EXPECT_EQ(closed, (std::vector<std::string>{"third", "second"}));
  EXPECT_TRUE(first->IsVisible());
  first->CloseUp();
}

// The Escape key is queued before the popup opens because Popup does not return in modal mode
// until the popup is closed; nothing after the call could supply the input.
TEST_F(CustomPopupTest, AModalPopupReturnsOnceClosedAndGivesTheFocusBack) {
  auto* edit = Place<ui::TEdit>(20, 100, 100, 21);
  edit->SetFocus();
  Process();
  auto popup = Make(owner, true);
  popup->SetModalMode(true);
  auto* inner = rtl::Create<ui::TEdit>(popup.get());
  inner->SetParent(popup.get());
  inner->SetBounds(5, 5, 100, 21);
  bool focusedInside = false;
  // The focus is recorded while the popup is showing. By the time Popup returns the popup is
  // closed and the focus is back on the outer edit, so it could not be checked then.
  popup->SetOnShowed(rtl::TNotifyEvent::fromClosure(popup.get(), [&](rtl::TObject*) {
    focusedInside = inner->Focused();
  }));
  // Input waits in the queue: the modal loop reads it.
  win::headless::PressKey(win::VK_ESCAPE);
  // Runs the modal loop, which takes the queued Escape. No Process call is needed afterwards,
  // since the popup is already closed when this returns.
  popup->Popup(inner);
  EXPECT_TRUE(focusedInside) << "the given control takes the focus";
  EXPECT_FALSE(popup->IsVisible());
  EXPECT_EQ(win::GetFocus(), edit->Handle()) << "the control focused before gets it back";
}

TEST_F(CustomPopupTest, AModalResultEndsTheLoopUnlessTheCloseQueryRefuses) {
  auto popup = Make(owner, true);
  popup->SetModalMode(true);
  int asked = 0;
  popup->SetOnCloseQuery(ui::TCloseQueryEvent::fromClosure(popup.get(), [&](rtl::TObject*, bool& can) {
    // The first query raises the counter to 1, and 1 > 1 is false, so the closing is refused; the
    // second raises it to 2 and agrees.
    can = ++asked > 1;  // refuses the first time
  }));
  // Each F2 pressed in the popup sets a modal result.
  popup->SetOnKeyDown(ui::TKeyEvent::fromClosure(popup.get(), [&](rtl::TObject*, rtl::Word& key, ui::TShiftState) {
    // Setting the result does not close the popup by itself: the loop sees the result, asks the
    // close query, and ends only if that agrees.
    if (key == win::VK_F2) popup->SetModalResult(ui::mrOk);
  }));
  bool closed = false;
  popup->SetOnClosed(rtl::TNotifyEvent::fromClosure(popup.get(), [&](rtl::TObject*) { closed = true; }));
  // Two presses are needed: the first result is refused and the second is accepted. Both are
  // queued up front because Popup blocks until the closing succeeds.
  win::headless::PressKey(win::VK_F2);
  win::headless::PressKey(win::VK_F2);
  popup->Popup(nullptr);
  EXPECT_FALSE(popup->IsVisible());
  EXPECT_TRUE(closed);
  // Exactly two queries show that the loop did not keep asking about the refused result; it asked
  // again only when the second key set a new one.
  EXPECT_EQ(asked, 2) << "the refused result was cleared, the second one closed";
}

TEST_F(CustomPopupTest, AnySizePopupsAreCutToTheWorkArea) {
  // The headless work area: (0, 0, 1280, 984).
  struct BoundsCase {
    core::TPoint pos;
    core::TSize size;
    core::TPoint wantPos;
    core::TSize wantSize;
  };
  // An edge outside is moved in while the opposite edge stays put. A left of -30 with width 200
  // has its right edge at 170, so it becomes left 0 and width 170. At (1200, 900) a size of 200 by
  // 150 would end at (1400, 1050), so it is cut to 1280 - 1200 = 80 by 984 - 900 = 84.
  const BoundsCase cases[] = {
      {{100, 100}, {200, 150}, {100, 100}, {200, 150}},    // inside: untouched
      {{-30, 100}, {200, 150}, {0, 100}, {170, 150}},      // left edge moved in, width shrinks as much
      {{100, -20}, {200, 150}, {100, 0}, {200, 130}},      // top edge likewise
      {{1200, 900}, {200, 150}, {1200, 900}, {80, 84}},    // cut at the right and bottom
      {{-10, -10}, {2000, 2000}, {0, 0}, {1280, 984}},     // larger than the work area
  };
  Owned<TAnySizePopup> popup(rtl::Create<TAnySizePopup>(owner));
  for (const BoundsCase& c : cases) {
    // Position and size are changed in place by the call, so each case works on copies and the
    // table stays intact for the comparison.
    core::TPoint pos = c.pos;
    core::TSize size = c.size;
    popup->CorrectBoundsWithDesktopWorkArea(pos, size);
    EXPECT_EQ(pos.x, c.wantPos.x);
    EXPECT_EQ(pos.y, c.wantPos.y);
    EXPECT_EQ(size.cx, c.wantSize.cx) << c.pos.x << "," << c.pos.y;
    EXPECT_EQ(size.cy, c.wantSize.cy) << c.pos.x << "," << c.pos.y;
  }
  // The same popup now refuses any size, so the width must stay 2000 although it exceeds the work
  // area of 1280. The position is not checked here.
  popup->anySize = false;
  core::TPoint pos{-30, -30};
  core::TSize size{2000, 2000};
  popup->CorrectBoundsWithDesktopWorkArea(pos, size);
  EXPECT_EQ(size.cx, 2000) << "a popup of fixed size is left alone";
}

TEST_F(CustomPopupTest, SystemKeysPassOnlyWhenThePopupAcceptsThem) {
  auto popup = Make(owner, false);
  struct KeyCase {
    win::UINT vk;
    bool accepted;
  };
  // The accepted keys come first and in this order, which is the order the recorded list below is
  // compared with.
  const KeyCase keys[] = {{win::VK_PRIOR, true}, {win::VK_DOWN, true}, {win::VK_F4, true},
                          {win::VK_RETURN, false}, {win::VK_MENU, false}, {win::VK_F5, false}};
  // The rule is first asked of the popup directly; the second half checks that the same answers
  // govern real messages while the popup is shown.
  for (const KeyCase& k : keys) EXPECT_EQ(popup->IsSysKeyAccepted(rtl::Word(k.vk)), k.accepted) << k.vk;

  popup->Popup(nullptr);
  Process();
  std::vector<win::WPARAM> seen;
  auto previous = form()->WindowProc();
  // The window procedure is wrapped to record system keys and then passes each message on. The old
  // procedure is captured by value, since the closure must call it and not itself.
  form()->SetWindowProc(ui::TWndMethod::fromClosure(form(), [&, previous](ui::TMessage& m) {
    if (m.Msg == win::WM_SYSKEYDOWN) seen.push_back(m.WParam);
    previous(m);
  }));
  // The messages are posted to the form, not to the popup, so the result shows what an open popup
  // lets through to another window.
  for (const KeyCase& k : keys) win::PostMessageW(form()->Handle(), win::WM_SYSKEYDOWN, k.vk, 0);
  Process();
  // Put back before the local vector goes away, because the closure refers to it.
  form()->SetWindowProc(previous);
  // Six keys were posted and three arrive; Return, Menu and F5 are held back while the popup is
  // open.
  EXPECT_EQ(seen, (std::vector<win::WPARAM>{win::VK_PRIOR, win::VK_DOWN, win::VK_F4}));
  popup->CloseUp();
}

}  // namespace
}  // namespace lookandfeel

namespace lookandfeel {
namespace {

// What reaches a form's window procedure of WM_NCACTIVATE: 1 active, 0 inactive.
class CaptionRecorder {
 public:
  // The old procedure is saved in the initializer list, before the body replaces it; otherwise the
  // closure would end up calling itself. The closure holds this object's address, so the recorder
  // must stay in place and be destroyed before the form.
  explicit CaptionRecorder(ui::TCustomForm* form) : form_(form), old_(form->WindowProc()) {
    form->SetWindowProc(ui::TWndMethod::fromClosure(this, [this](ui::TMessage& m) {
      if (m.Msg == win::WM_NCACTIVATE) states.push_back(m.WParam ? 1 : 0);
      old_(m);
    }));
  }
  // Restores the saved procedure. Recorders or other wrappers stacked on one form have to be
  // removed in reverse order, or a removed one would be put back.
  ~CaptionRecorder() { form_->SetWindowProc(old_); }
  std::vector<int> states;

 private:
  ui::TCustomForm* form_;
  ui::TWndMethod old_;
};

TEST_F(CustomPopupTest, TheOwnersFormKeepsItsActiveCaptionWhileAFocusTakingPopupIsOpen) {
  auto popup = Make(owner, true);
  CaptionRecorder caption(form());
  popup->Popup(nullptr);
  Process();
  ASSERT_TRUE(popup->Active()) << "the popup took the activation from the form";
  // Only the inactive notices are counted; repeated active ones are allowed.
  EXPECT_EQ(std::count(caption.states.begin(), caption.states.end(), 0), 0)
      << "the form never heard that its caption turned inactive";
  // Cleared so that the second count covers the closing alone.
  caption.states.clear();
  popup->CloseUp();
  Process();
  EXPECT_TRUE(form()->Active());
  EXPECT_EQ(std::count(caption.states.begin(), caption.states.end(), 0), 0);
}

// A popup closing while another form of the program is active: the owner's
// form was kept active-looking and now shows its caption inactive, except
// for an MDI parent, whose caption follows its MDI children.
struct CaptionAtCloseCase {
  const char* name;
  ui::TFormStyle ownerFormStyle;
  // The exact sequence expected from the closing: {0} is a single inactive notice, an empty list
  // means that none arrives.
  std::vector<int> captionAtClose;
};

void PrintTo(const CaptionAtCloseCase& c, std::ostream* os) { *os << c.name; }

class CustomPopupCaptionAtClose : public CustomPopupTest,
                                  public ::testing::WithParamInterface<CaptionAtCloseCase> {};

TEST_P(CustomPopupCaptionAtClose, TheCaptionTurnsInactiveOnlyWhenNoPopupKeepsIt) {
  const CaptionAtCloseCase& c = GetParam();
  form()->SetFormStyle(c.ownerFormStyle);
  auto popup = Make(owner, false);
  // Shown without activation: closing gives no focus back, so the other
  // form stays active.
  popup->SetShowWithoutActivation(true);
  popup->Popup(nullptr);
  Process();
  Owned<ui::TForm> elsewhere(rtl::Create<ui::TForm>(nullptr));
  elsewhere->SetBounds(500, 400, 100, 60);
  // Attached after the popup is open and before the other form takes the activation, so the list
  // holds just what this change and the later closing send.
  CaptionRecorder caption(form());
  elsewhere->Show();
  win::SetActiveWindow(elsewhere->Handle());
  Process();
  ASSERT_FALSE(form()->Active());
  ASSERT_TRUE(popup->IsVisible());
  // A form that loses the activation would normally get WM_NCACTIVATE with 0 here. An empty list
  // shows that the notice was withheld, not followed by a correction.
  EXPECT_TRUE(caption.states.empty()) << "kept active while the popup is open";
  popup->CloseUp();
  Process();
  // The list was empty before CloseUp, so whatever it holds now came from the closing. A normal
  // form must get one delayed 0, and a second notice would fail the test too.
  EXPECT_EQ(caption.states, c.captionAtClose);
}

INSTANTIATE_TEST_SUITE_P(FormStyles, CustomPopupCaptionAtClose,
                         ::testing::Values(CaptionAtCloseCase{"normal", ui::fsNormal, {0}},
                                           CaptionAtCloseCase{"mdiParent", ui::fsMDIForm, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A click on another form closes a popup only when the popup's form is an
// MDI child and the click went to another MDI child or to the MDI parent;
// a click on its own form always closes it, one on an unrelated form is
// left to the activation change.
struct MdiClickCase {
  const char* name;
  ui::TFormStyle ownerFormStyle;
  // The second form is created with this style in each case, even when the click goes to the
  // owner's own form.
  ui::TFormStyle clickedFormStyle;
  bool onOwnForm;  // the click lands on another control of the owner's form
  bool closes;
};

// An MDI child as owner reacts to clicks on its siblings and its parent, while a normal owner
// ignores the same two targets. The rows on the own form close for both styles, whatever the style
// of the other form.
const MdiClickCase kMdiClickCases[] = {
    {"mdiChildClickOnAnotherMdiChild", ui::fsMDIChild, ui::fsMDIChild, false, true},
    {"mdiChildClickOnTheMdiParent", ui::fsMDIChild, ui::fsMDIForm, false, true},
    {"mdiChildClickOnItsOwnForm", ui::fsMDIChild, ui::fsNormal, true, true},
    {"mdiChildClickElsewhere", ui::fsMDIChild, ui::fsNormal, false, false},
    {"normalFormClickOnAnMdiParent", ui::fsNormal, ui::fsMDIForm, false, false},
    {"normalFormClickOnAnMdiChild", ui::fsNormal, ui::fsMDIChild, false, false},
    {"normalFormClickOnItsOwnForm", ui::fsNormal, ui::fsNormal, true, true},
};

void PrintTo(const MdiClickCase& c, std::ostream* os) { *os << c.name; }

class CustomPopupMdiClick : public CustomPopupTest, public ::testing::WithParamInterface<MdiClickCase> {};

TEST_P(CustomPopupMdiClick, AClickClosesThePopupOnlyOnFormsThatShareItsActivation) {
  const MdiClickCase& c = GetParam();
  form()->SetFormStyle(c.ownerFormStyle);
  auto popup = Make(owner, false);
  // The popup takes no activation, so the cases differ in the form styles and the click target and
  // not in who held the focus.
  popup->SetShowWithoutActivation(true);
  popup->Popup(nullptr);
  Process();
  ASSERT_TRUE(popup->IsVisible());
  Owned<ui::TForm> clicked(rtl::Create<ui::TForm>(nullptr));
  clicked->SetFormStyle(c.clickedFormStyle);
  clicked->SetBounds(500, 400, 120, 80);
  clicked->Show();
  Process();
  // Showing the second form must not close the popup by itself; only then does the check after the
  // click measure the click.
  ASSERT_TRUE(popup->IsVisible());
  if (c.onOwnForm)
    Click(other, 5, 5);
  else
    Click(clicked.get(), 20, 20);
  EXPECT_EQ(popup->IsVisible(), !c.closes);
  popup->CloseUp();
}

INSTANTIATE_TEST_SUITE_P(Forms, CustomPopupMdiClick, ::testing::ValuesIn(kMdiClickCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A touch gesture closes the popups it is not inside, as a click does.
TEST_F(CustomPopupTest, AGestureElsewhereClosesThePopupAndOneInsideDoesNot) {
  auto popup = Make(owner, false);
  auto* inside = rtl::Create<ui::TPanel>(popup.get());
  inside->SetParent(popup.get());
  inside->SetBounds(5, 5, 60, 20);
  popup->Popup(nullptr);
  Process();
  ASSERT_TRUE(popup->IsVisible());
  struct Target {
    const char* name;
    ui::TWinControl* control;
    bool closes;
  };
  // The order matters because both targets share one popup: the inside gesture must leave it open
  // so that the outside one still has something to close.
  const Target targets[] = {{"inside the popup", inside, false}, {"another control", other, true}};
  for (const Target& t : targets) {
    SCOPED_TRACE(t.name);
    // Sent straight to the target window with empty parameters, so the receiving window is all the
    // popup has to decide by.
    win::SendMessageW(t.control->Handle(), win::WM_GESTURE, 0, 0);
    Process();
    EXPECT_EQ(popup->IsVisible(), !t.closes);
  }
}

// The popup window is a stay-on-top form; the custom popup window is a
// normal form whose top-most place Popup decides, and a focus-taking one
// asked to be top-most is made so with a stay-on-top form only.
TEST_F(CustomPopupTest, FormStylesOfThePopupWindows) {
  Owned<TcxPopupWindow> plain(rtl::Create<TcxPopupWindow>());
  EXPECT_EQ(plain->FormStyle(), ui::fsStayOnTop);
  // The extended style belongs to the window and not to the object, so the window must exist
  // before it can be read.
  plain->HandleNeeded();
  EXPECT_NE(win::GetWindowLongPtrW(plain->Handle(), win::GWL_EXSTYLE) & win::WS_EX_TOPMOST, 0);
  for (ui::TFormStyle formStyle : {ui::fsNormal, ui::fsStayOnTop}) {
    form()->SetFormStyle(formStyle);
    auto popup = Make(owner, true);
    EXPECT_EQ(popup->FormStyle(), ui::fsNormal);
    // Set before the handle is created, so the window is made with the request already known. The
    // request alone is not enough: the form under the owner must be stay-on-top as well.
    popup->SetIsTopMost(true);
    popup->HandleNeeded();
    const bool topMost = (win::GetWindowLongPtrW(popup->Handle(), win::GWL_EXSTYLE) & win::WS_EX_TOPMOST) != 0;
    EXPECT_EQ(topMost, formStyle == ui::fsStayOnTop);
  }
}

}  // namespace
}  // namespace lookandfeel

namespace lookandfeel {
namespace {

// A popup whose style and view info are of its own classes and that counts
// what it is told about its style.
class TStyledPopupStyle : public TcxContainerStyle {
 public:
  using TcxContainerStyle::TcxContainerStyle;
};
class TStyledPopupViewInfo : public TcxContainerViewInfo {
 public:
  TStyledPopupViewInfo() : TcxContainerViewInfo(nullptr) {}
};
class TStyledPopup : public TcxCustomPopupWindow {
 public:
  using TcxCustomPopupWindow::TcxCustomPopupWindow;
  int styleChanges = 0;

 protected:
  void PopupWindowStyleChanged(rtl::TObject*) override { ++styleChanges; }
  // Returns a factory and not an object; the popup calls it with the owner and the access mode
  // when it builds its style, and owns what it gets back.
  TcxPopupWindowStyleClass GetStyleClass() override {
    return [](rtl::TPersistent* AOwner, bool ADirect) -> std::unique_ptr<TcxContainerStyle> {
      return std::make_unique<TStyledPopupStyle>(AOwner, ADirect);
    };
  }
  TcxPopupWindowViewInfoClass GetViewInfoClass() override {
    return []() -> std::unique_ptr<TcxContainerViewInfo> { return std::make_unique<TStyledPopupViewInfo>(); };
  }
};

TEST_F(CustomPopupTest, ThePopupDrawsWithTheStyleAndViewInfoOfTheClassesItAsksFor) {
  Owned<TcxCustomPopupWindow> plain(rtl::Create<TcxCustomPopupWindow>(owner));
  ASSERT_NE(plain->Style(), nullptr);
  // Applied to a reference to a polymorphic class, typeid gives the type of the actual object, so
  // this check also rejects a derived style, which a dynamic_cast would accept.
  const auto& plainStyle = *plain->Style();
  EXPECT_EQ(typeid(plainStyle), typeid(TcxContainerStyle));
  EXPECT_FALSE(plain->Style()->DirectAccessMode());
  EXPECT_EQ(plain->Style()->State(), TcxContainerStateItem::csNormal);
  ASSERT_NE(plain->ViewInfo(), nullptr);
  EXPECT_EQ(plain->ViewInfo()->Painter, plain->Style()->LookAndFeel()->Painter());

  Owned<TStyledPopup> styled(rtl::Create<TStyledPopup>(owner));
  EXPECT_NE(dynamic_cast<TStyledPopupStyle*>(styled->Style()), nullptr);
  EXPECT_NE(dynamic_cast<TStyledPopupViewInfo*>(styled->ViewInfo()), nullptr);
  EXPECT_EQ(styled->ViewInfo()->Painter, styled->Style()->LookAndFeel()->Painter());
  // Building the style and the view info must not count as a change; the later counts start from
  // here.
  EXPECT_EQ(styled->styleChanges, 0);
  styled->Style()->SetColor(ui::clRed);
  EXPECT_EQ(styled->styleChanges, 1);
  // A new look-and-feel reaches the view info's painter too.
  TcxCustomLookAndFeelPainter* before = styled->ViewInfo()->Painter;
  // The previous painter is kept only to compare addresses. One change was already counted for the
  // color, so a count of at least 2 shows that the look-and-feel reported too, however many
  // notices its two settings cause.
  styled->Style()->LookAndFeel()->SetNativeStyle(false);
  styled->Style()->LookAndFeel()->SetKind(TcxLookAndFeelKind::lfOffice11);
  EXPECT_GE(styled->styleChanges, 2);
  EXPECT_EQ(styled->ViewInfo()->Painter, styled->Style()->LookAndFeel()->Painter());
  EXPECT_NE(styled->ViewInfo()->Painter, before);
}

// Counts the activation notices a form gets.
struct ActivationCounter {
  // Takes over both activation handlers of the form, replacing any that were set. They hold this
  // object's address, so the counter must be destroyed before the form.
  explicit ActivationCounter(ui::TCustomForm* form) : form_(form) {
    form->SetOnActivate(rtl::TNotifyEvent::fromClosure(form, [this](rtl::TObject*) { ++activations; }));
    form->SetOnDeactivate(rtl::TNotifyEvent::fromClosure(form, [this](rtl::TObject*) { ++deactivations; }));
  }
  ~ActivationCounter() {
    form_->SetOnActivate({});
    form_->SetOnDeactivate({});
  }
  // A copy would have counters that no handler fills, and its destructor would remove the handlers
  // of the original.
  ActivationCounter(const ActivationCounter&) = delete;
  ActivationCounter& operator=(const ActivationCounter&) = delete;
  int activations = 0;
  int deactivations = 0;

 private:
  ui::TCustomForm* form_;
};

TEST_F(CustomPopupTest, ClosingAFocusTakingPopupIsNoActivationOfItsForm) {
  auto popup = Make(owner, true);
  popup->Popup(nullptr);
  Process();
  ASSERT_TRUE(popup->Active());
  // Both counters are attached once the popup is open, so the activation changes of the opening
  // are not counted.
  ActivationCounter formCount(form());
  ActivationCounter popupCount(popup.get());
  popup->CloseUp();
  Process();
  EXPECT_TRUE(form()->Active()) << "the form is active again";
  EXPECT_EQ(formCount.activations, 0) << "but it never heard of it";
  EXPECT_EQ(popupCount.deactivations, 0);

  // The lock itself, for any window, nested.
  struct LockCase {
    int locks;
    int unlocksBeforeSending;
    win::UINT message;
    bool reaches;
  };
  // The lock counts: with two locks and one unlock the message is still held, with one of each it
  // passes. CM_ENTER gets through a held lock because only the two activation messages are
  // covered.
  const LockCase cases[] = {{0, 0, ui::CM_ACTIVATE, true},   {1, 0, ui::CM_ACTIVATE, false},
                            {1, 0, ui::CM_DEACTIVATE, false}, {2, 1, ui::CM_ACTIVATE, false},
                            {1, 1, ui::CM_ACTIVATE, true},    {1, 0, ui::CM_ENTER, true}};
  for (const LockCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.locks << "/" << c.unlocksBeforeSending << " " << c.message);
    int seen = 0;
    auto previous = form()->WindowProc();
    form()->SetWindowProc(ui::TWndMethod::fromClosure(form(), [&, previous](ui::TMessage& m) {
      if (m.Msg == c.message) ++seen;
      previous(m);
    }));
    for (int i = 0; i < c.locks; ++i) LockCMActivateMessages(true);
    for (int i = 0; i < c.unlocksBeforeSending; ++i) LockCMActivateMessages(false);
    win::SendMessageW(form()->Handle(), c.message, 0, 0);
    // Releases what is still held, for example one more unlock in the case of two locks and one
    // early unlock. The lock is not tied to a window, so a leftover would affect the following
    // cases and tests.
    for (int i = c.unlocksBeforeSending; i < c.locks; ++i) LockCMActivateMessages(false);
    EXPECT_EQ(seen, c.reaches ? 1 : 0);
    // Unlocked again: the next one passes.
    win::SendMessageW(form()->Handle(), c.message, 0, 0);
    // One more than before in each case: 2 where the first message arrived, 1 where it was held. A
    // held message is therefore dropped, not delivered later.
    EXPECT_EQ(seen, c.reaches ? 2 : 1);
    form()->SetWindowProc(previous);
  }
}

// ClosePopup: the owner gets the focus back quietly (enter and exit are
// held back while the popup closes) and is told WM_SETFOCUS afterwards;
// later focus moves notify it again.
TEST_F(CustomPopupTest, ClosePopupGivesTheOwnerTheFocusWithoutEnterAndExit) {
  auto* ownerEdit = Place<ui::TEdit>(20, 60, 100, 21);
  auto* otherEdit = Place<ui::TEdit>(20, 100, 100, 21);
  ownerEdit->SetFocus();
  Process();
  auto popup = Make(ownerEdit, true);
  auto* inner = rtl::Create<ui::TEdit>(popup.get());
  inner->SetParent(popup.get());
  inner->SetBounds(5, 5, 100, 21);
  popup->Popup(inner);
  Process();
  ASSERT_TRUE(inner->Focused());
  int enters = 0, exits = 0, setFocus = 0;
  // The handlers are attached after the popup has taken the focus, so the exit caused by opening
  // it is not counted.
  ownerEdit->SetOnEnter(rtl::TNotifyEvent::fromClosure(ownerEdit, [&](rtl::TObject*) { ++enters; }));
  ownerEdit->SetOnExit(rtl::TNotifyEvent::fromClosure(ownerEdit, [&](rtl::TObject*) { ++exits; }));
  std::vector<std::string> order;
  auto previous = ownerEdit->WindowProc();
  ownerEdit->SetWindowProc(ui::TWndMethod::fromClosure(ownerEdit, [&, previous](ui::TMessage& m) {
    if (m.Msg == win::WM_SETFOCUS) {
      ++setFocus;
      order.push_back("setfocus");
    }
    previous(m);
  }));
  // Replaces the closing handler to look at the state in the middle of the closing. The text it
  // logs depends on the deactivation lock, so the search below fails if the popup closed without
  // it.
  popup->SetOnClosed(rtl::TNotifyEvent::fromClosure(popup.get(), [&](rtl::TObject*) {
    order.push_back(popup->IsDeactivateLocked() ? "closed, deactivation locked" : "closed");
    // What the closing would tell the owner goes nowhere.
    win::SendMessageW(ownerEdit->Handle(), ui::CM_ENTER, 0, 0);
    win::SendMessageW(ownerEdit->Handle(), ui::CM_EXIT, 0, 0);
  }));
  // Only posts the request, so the popup is still visible on the next line and closes when the
  // messages are processed.
  popup->ClosePopup();
  EXPECT_TRUE(popup->IsVisible()) << "closed by a posted message";
  Process();
  EXPECT_FALSE(popup->IsVisible());
  EXPECT_EQ(win::GetFocus(), ownerEdit->Handle());
  // The closing handler sent CM_ENTER and CM_EXIT to the owner directly, so zero means that they
  // were held back, not merely that nobody sent them.
  EXPECT_EQ(enters, 0);
  EXPECT_EQ(exits, 0);
  EXPECT_GE(setFocus, 1);
  // The focus comes back while it closes; WM_SETFOCUS is told after that.
  const auto closedAt = std::find(order.begin(), order.end(), "closed, deactivation locked");
  ASSERT_NE(closedAt, order.end());
  // The search starts at the closing entry, so a WM_SETFOCUS that came earlier does not satisfy
  // it; one must follow the closing.
  EXPECT_NE(std::find(closedAt, order.end(), "setfocus"), order.end());
  // One move away and one back must give exactly one exit and one enter, which shows that the
  // holding back ended with the closing.
  otherEdit->SetFocus();
  ownerEdit->SetFocus();
  Process();
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(enters, 1);
  // The wrapper and the handlers refer to locals of this test, while the edit lives on the form,
  // so they are removed here.
  ownerEdit->SetWindowProc(previous);
  ownerEdit->SetOnEnter({});
  ownerEdit->SetOnExit({});
}

TEST_F(CustomPopupTest, FocusedMeansTheFocusIsInsideAShownFocusTakingPopup) {
  struct FocusCase {
    const char* name;
    bool captureFocus;
    bool shown;
    bool focusInside;
    bool focused;
  };
  const FocusCase cases[] = {
      {"focus on a control inside", true, true, true, true},
      {"focus on the popup's own window", true, true, false, true},
      {"popup that leaves the focus", false, true, false, false},
      {"closed popup", true, false, false, false},
  };
  for (const FocusCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto popup = Make(owner, c.captureFocus);
    auto* inner = rtl::Create<ui::TEdit>(popup.get());
    inner->SetParent(popup.get());
    inner->SetBounds(5, 5, 100, 21);
    // With the tab stop off, the popup has no inner control to pick when it opens, so the focus
    // stays on its own window as the second case needs.
    inner->SetTabStop(c.focusInside);
    // The closed case never calls Popup, and the edit is passed only where the focus is meant to
    // be inside.
    if (c.shown) popup->Popup(c.focusInside ? inner : nullptr);
    Process();
    if (c.focusInside) {
      ASSERT_TRUE(inner->Focused());
    }
    EXPECT_EQ(popup->Focused(), c.focused);
    popup->CloseUp();
    Process();
  }
}

TEST_F(CustomPopupTest, APopupCanTakeTheFocusWhenItsWindowIsVisible) {
  auto popup = Make(owner, true);
  EXPECT_FALSE(popup->CanFocus());
  popup->Popup(nullptr);
  Process();
  EXPECT_TRUE(popup->CanFocus());
  popup->SetEnabled(false);
  // The answer follows the visibility of the window and not the enabled state; it turns false
  // again only after the popup closes.
  EXPECT_TRUE(popup->CanFocus()) << "disabled, yet its window shows";
  popup->SetEnabled(true);
  popup->CloseUp();
  Process();
  EXPECT_FALSE(popup->CanFocus());
}

TEST_F(CustomPopupTest, KeysInThePopupReachTheShortcutsOfTheOwnersForm) {
  std::vector<rtl::Word> formKeys, popupKeys;
  form()->SetOnShortCut(ui::TShortCutEvent::fromClosure(form(), [&](ui::TWMKey& m, bool& handled) {
    formKeys.push_back(m.CharCode);
    // The form takes F2 and the popup takes F3. F2 is therefore seen by both, while F3 ends at the
    // popup and must never show up in the form's list.
    handled = m.CharCode == win::VK_F2;
  }));
  auto popup = Make(owner, true);
  popup->SetOnShortCut(ui::TShortCutEvent::fromClosure(popup.get(), [&](ui::TWMKey& m, bool& handled) {
    popupKeys.push_back(m.CharCode);
    handled = m.CharCode == win::VK_F3;
  }));
  auto* inner = rtl::Create<ui::TEdit>(popup.get());
  inner->SetParent(popup.get());
  inner->SetBounds(5, 5, 100, 21);
  popup->Popup(inner);
  Process();
  ASSERT_TRUE(inner->Focused());
  win::headless::PressKey(win::VK_F2);
  win::headless::PressKey(win::VK_F3);
  Process();
  EXPECT_EQ(popupKeys, (std::vector<rtl::Word>{win::VK_F2, win::VK_F3})) << "the popup's own first";
  EXPECT_EQ(formKeys, (std::vector<rtl::Word>{win::VK_F2})) << "then the owner's form, for what is left";
  popup->CloseUp();
  // The handler writes to a vector of this test and the form outlives the test body, so it is
  // cleared here.
  form()->SetOnShortCut({});
}

TEST_F(CustomPopupTest, WindowRelationsOfControlsAndForms) {
  auto* child = rtl::Create<ui::TPanel>(owner);
  child->SetParent(owner);
  child->SetBounds(2, 2, 20, 10);
  child->HandleNeeded();
  auto popup = Make(owner, false);
  auto* inPopup = rtl::Create<ui::TPanel>(popup.get());
  inPopup->SetParent(popup.get());
  inPopup->SetBounds(5, 5, 20, 10);
  popup->HandleNeeded();
  inPopup->HandleNeeded();
  Owned<ui::TForm> elsewhere(rtl::Create<ui::TForm>(nullptr));
  elsewhere->SetBounds(500, 400, 100, 60);
  elsewhere->HandleNeeded();
  // A form placed into a foreign window of the main form.
  Owned<ui::TForm> embedded(rtl::Create<ui::TForm>(nullptr));
  embedded->SetBorderStyle(ui::bsNone);
  embedded->SetParentWindow(other->Handle());
  embedded->SetBounds(0, 0, 50, 20);
  auto* inEmbedded = rtl::Create<ui::TPanel>(embedded.get());
  inEmbedded->SetParent(embedded.get());
  inEmbedded->HandleNeeded();
  Process();

  EXPECT_TRUE(HasHandle(owner, owner->Handle()));
  // HasHandle matches the control's own window only; a child's window does not count.
  EXPECT_FALSE(HasHandle(owner, child->Handle()));
  EXPECT_FALSE(HasHandle(nullptr, owner->Handle()));
  EXPECT_FALSE(HasNativeHandle(owner, child->Handle()));
  // The third argument widens the match to windows below the control. It includes windows inside a
  // popup the control owns, but does not reach upward from a child to its parent.
  EXPECT_TRUE(HasNativeHandle(owner, child->Handle(), true));
  EXPECT_TRUE(HasNativeHandle(owner, inPopup->Handle(), true)) << "a window of its popup";
  EXPECT_FALSE(HasNativeHandle(child, owner->Handle(), true));

  EXPECT_TRUE(CheckParentsNativeHandle(child, other->Handle())) << "the same form";
  EXPECT_TRUE(CheckParentsNativeHandle(child, inPopup->Handle())) << "a popup of a control of the form";
  EXPECT_FALSE(CheckParentsNativeHandle(child, elsewhere->Handle()));
  // The walk goes from the embedded form through the foreign parent window to the main form, so
  // controls of the main form count as related although the embedded form has no parent control.
  EXPECT_TRUE(CheckParentsNativeHandle(inEmbedded, child->Handle())) << "the top window around the embedded form";
  EXPECT_FALSE(CheckParentsNativeHandle(inEmbedded, elsewhere->Handle()));
}

TEST_F(CustomPopupTest, TheLibrarysPopupOwnerLookupIsThePopupsWhileTheUnitRuns) {
  auto popup = Make(owner, false);
  auto* inPopup = rtl::Create<ui::TPanel>(popup.get());
  inPopup->SetParent(popup.get());
  inPopup->HandleNeeded();
  EXPECT_EQ(dxGetPopupOwnerControl(inPopup->Handle()), owner->Handle());
  // A window that is in no popup is its own answer. With the unit stopped, even a window inside a
  // popup gets itself back.
  EXPECT_EQ(dxGetPopupOwnerControl(other->Handle()), other->Handle());
  cxCustomPopupWindowUnitStop();
  EXPECT_EQ(dxGetPopupOwnerControl(inPopup->Handle()), inPopup->Handle());
  // The unit has to be running again both for the last check and for TearDown, which stops it once
  // although it is started twice here.
  cxCustomPopupWindowUnitStart();
  cxCustomPopupWindowUnitStart();  // twice is harmless
  EXPECT_EQ(dxGetPopupOwnerControl(inPopup->Handle()), owner->Handle());
}

// With no popup shown, the hooks are there: a message held back by the
// messages controller never reaches its window.
TEST_F(CustomPopupTest, HeldBackMessagesAreDroppedWithNoPopupShown) {
  // Two private message numbers: one is locked, the other shows that unlocked messages still pass
  // during the lock.
  constexpr win::UINT kHeld = win::WM_USER + 71, kFree = win::WM_USER + 72;
  std::vector<win::UINT> seen;
  auto previous = form()->WindowProc();
  form()->SetWindowProc(ui::TWndMethod::fromClosure(form(), [&, previous](ui::TMessage& m) {
    if (m.Msg == kHeld || m.Msg == kFree) seen.push_back(m.Msg);
    previous(m);
  }));
  ASSERT_FALSE(cxPopupVisibleController()->IsAnyVisible());
  dxMessagesController()->LockMessages({kHeld});
  win::SendMessageW(form()->Handle(), kHeld, 0, 0);
  win::SendMessageW(form()->Handle(), kFree, 0, 0);
  dxMessagesController()->UnlockMessages({kHeld});
  win::SendMessageW(form()->Handle(), kHeld, 0, 0);
  // With the unit stopped its hooks are gone, so the message arrives even though it is locked
  // again.
  cxCustomPopupWindowUnitStop();
  dxMessagesController()->LockMessages({kHeld});
  win::SendMessageW(form()->Handle(), kHeld, 0, 0);
  dxMessagesController()->UnlockMessages({kHeld});
  cxCustomPopupWindowUnitStart();
  form()->SetWindowProc(previous);
  // Four sends of the locked message leave two entries: the first is dropped, the one after the
  // unlock arrives, and so does the one sent with the unit stopped. The free message arrives
  // between them, which fixes the order.
  EXPECT_EQ(seen, (std::vector<win::UINT>{kFree, kHeld, kHeld})) << "held back only while locked and hooked";
}

// A form placed inside a form: its controls hear of focus moves across its
// border when it asks for it.
class TEmbeddedFocusForm : public ui::TForm, public IdxEmbeddedForm {
 public:
  using ui::TForm::TForm;
};

// Records enter and exit notices of several controls in one list. It cannot be copied because the
// wrappers hold its address, and it must be destroyed before the controls it watches.
struct FocusNoticeLog {
  FocusNoticeLog() = default;
  FocusNoticeLog(const FocusNoticeLog&) = delete;
  FocusNoticeLog& operator=(const FocusNoticeLog&) = delete;
  // Restores the procedures in the order of watching, so a control may be watched only once; with
  // two entries the second step would put the first wrapper back.
  ~FocusNoticeLog() {
    for (auto& [control, previous] : watched) control->SetWindowProc(previous);
  }
  void Watch(ui::TWinControl* control, const std::string& name) {
    auto previous = control->WindowProc();
    watched.emplace_back(control, previous);
    control->SetWindowProc(ui::TWndMethod::fromClosure(control, [this, name, previous](ui::TMessage& m) {
      if (m.Msg == ui::CM_ENTER) lines.push_back(name + ":enter");
      if (m.Msg == ui::CM_EXIT) lines.push_back(name + ":exit");
      previous(m);
    }));
  }
  std::vector<std::string> lines;
  std::vector<std::pair<ui::TWinControl*, ui::TWndMethod>> watched;
};

TEST_F(CustomPopupTest, FocusMovesAcrossAnEmbeddedFormAreQueuedAsEnterAndExit) {
  auto* hostEdit = Place<ui::TEdit>(20, 60, 100, 21);
  auto* site = Place<ui::TPanel>(20, 100, 200, 60);
  // Keyed by whether the form asks for the notices, so the run with a plain form serves as the
  // baseline for the other.
  std::map<bool, std::vector<std::string>> logs;
  for (bool asks : {false, true}) {
    SCOPED_TRACE(asks);
    Owned<ui::TForm> embedded(asks ? rtl::Create<TEmbeddedFocusForm>(nullptr) : rtl::Create<ui::TForm>(nullptr));
    embedded->SetBorderStyle(ui::bsNone);
    embedded->SetParent(site);
    embedded->SetBounds(0, 0, 150, 40);
    embedded->Show();
    auto* innerEdit = rtl::Create<ui::TEdit>(embedded.get());
    innerEdit->SetParent(embedded.get());
    innerEdit->SetBounds(5, 5, 100, 21);
    hostEdit->SetFocus();
    Process();
    // Created after the host edit has the focus, so the log starts clean. Being declared after the
    // embedded form it is also destroyed first, while the inner edit still exists.
    FocusNoticeLog log;
    log.Watch(hostEdit, "host");
    log.Watch(innerEdit, "inner");
    innerEdit->SetFocus();
    Process();
    hostEdit->SetFocus();
    Process();
    logs[asks] = log.lines;
  }
  auto count = [](const std::vector<std::string>& v, const char* what) { return std::count(v.begin(), v.end(), what); };
  // The focus goes in once and out once, so each of the four notices must occur once more than
  // with the plain form. Comparing with the baseline keeps the test independent of what an
  // ordinary form reports by itself.
  for (const char* what : {"host:exit", "inner:enter", "inner:exit", "host:enter"})
    EXPECT_EQ(count(logs[true], what), count(logs[false], what) + 1) << what;
}

// WM_CLOSE of a popup's window closes the popup (when its close query
// agrees) and, for a focus-taking one, the owner's form; closing a form
// closes the popups of its controls that leave it the focus.
TEST_F(CustomPopupTest, CloseRequestsClosePopupsAndTheFormsTheyStandFor) {
  struct CloseCase {
    const char* name;
    bool captureFocus;
    bool toPopup;  // else to the owner's form
    bool queryAgrees;
    bool popupCloses;
    bool formAsked;
  };
  // In the second row the refusing query also spares the form: it is asked only after the popup
  // has agreed. In the third the popup leaves the focus elsewhere, so closing it says nothing
  // about the form.
  const CloseCase cases[] = {
      {"popup, focus-taking", true, true, true, true, true},
      {"popup, focus-taking, query refuses", true, true, false, false, false},
      {"popup, leaving the focus", false, true, true, true, false},
      {"form of a popup leaving the focus", false, false, true, true, true},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a form of its own, so the fixture's form is never the one asked to close.
    Owned<ui::TForm> host(rtl::Create<ui::TForm>(nullptr));
    host->SetBounds(100, 100, 300, 200);
    auto* hostOwner = rtl::Create<ui::TPanel>(host.get());
    hostOwner->SetParent(host.get());
    hostOwner->SetBounds(10, 10, 100, 24);
    int hostAsked = 0;
    host->SetOnCloseQuery(ui::TCloseQueryEvent::fromClosure(host.get(), [&](rtl::TObject*, bool& can) {
      ++hostAsked;
      can = false;  // the test's form stays
    }));
    host->Show();
    Process();
    auto popup = Make(hostOwner, c.captureFocus);
    popup->SetOnCloseQuery(
        ui::TCloseQueryEvent::fromClosure(popup.get(), [&](rtl::TObject*, bool& can) { can = c.queryAgrees; }));
    popup->Popup(nullptr);
    Process();
    ASSERT_TRUE(popup->IsVisible());
    win::SendMessageW(c.toPopup ? popup->Handle() : host->Handle(), win::WM_CLOSE, 0, 0);
    Process();
    EXPECT_EQ(popup->IsVisible(), !c.popupCloses);
    // Only whether the form was asked is checked, not how often.
    EXPECT_EQ(hostAsked > 0, c.formAsked);
    popup->CloseUp();
    Process();
  }
}

TEST_F(CustomPopupTest, LeavingTheApplicationTellsAContainerOwnerItsFocusChanged) {
  auto* container = Place<TcxContainer>(20, 60, 120, 24);
  auto* focused = Place<ui::TEdit>(20, 100, 100, 21);
  focused->SetFocus();
  Process();
  // The container never had the focus, so a notice counted later cannot come from its own loss of
  // it; it must come by way of the popup it owns.
  ASSERT_FALSE(container->Focused());
  int changes = 0;
  container->SetOnFocusChanged(rtl::TNotifyEvent::fromClosure(container, [&](rtl::TObject*) { ++changes; }));
  auto popup = Make(container, false);
  popup->Popup(nullptr);
  Process();
  ASSERT_TRUE(popup->IsVisible());
  // Opening the popup must send no notice, which leaves the loss of the focus as the source of the
  // later count.
  ASSERT_EQ(changes, 0);
  win::headless::FocusOut(win::GetActiveWindow() ? win::GetActiveWindow() : form()->Handle());
  Process();
  EXPECT_FALSE(popup->IsVisible());
  EXPECT_GE(changes, 1);
  container->SetOnFocusChanged({});
}

TEST_F(CustomPopupTest, DestroyingThePopupsWindowEndsTheApplicationWhenAsked) {
  for (bool terminate : {false, true}) {
    SCOPED_TRACE(terminate);
    auto popup = Make(owner, false);
    popup->SetTerminateOnDestroy(terminate);
    popup->Popup(nullptr);
    Process();
    ASSERT_TRUE(popup->IsVisible());
    popup->DestroyHandle();
    EXPECT_FALSE(popup->IsVisible());
    win::MSG msg;
    // The filter lets only WM_QUIT through. Removing it matters as much as finding it, since a
    // quit message left in the queue would end a later message loop.
    const bool quit = win::PeekMessageW(&msg, nullptr, win::WM_QUIT, win::WM_QUIT, win::PM_REMOVE) != 0;
    EXPECT_EQ(quit, terminate);
  }
}

TEST_F(CustomPopupTest, OnlyPopupShowsOrActivatesThePopupsWindow) {
  auto popup = Make(owner, true);
  popup->HandleNeeded();
  // The flags switch off moving, sizing, reordering and activation, so showing the window is the
  // only thing this call asks for.
  win::SetWindowPos(popup->Handle(), nullptr, 0, 0, 0, 0,
                    win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE | win::SWP_SHOWWINDOW);
  Process();
  EXPECT_FALSE(win::IsWindowVisible(popup->Handle())) << "a stray position change does not show it";

  popup->Popup(nullptr);
  Process();
  ASSERT_TRUE(popup->Active());
  // Kept open while the form is active again; activating the popup later
  // is ignored, losing the activation is not.
  popup->LockDeactivate(true);
  win::SetActiveWindow(form()->Handle());
  Process();
  ASSERT_FALSE(popup->Active());
  // Attached after the popup lost the activation, so it counts just the attempt that follows.
  ActivationCounter count(popup.get());
  win::SetActiveWindow(popup->Handle());
  Process();
  EXPECT_FALSE(popup->Active());
  EXPECT_EQ(count.activations, 0);
  popup->LockDeactivate(false);
  popup->CloseUp();
  Process();
}

// A popup whose content paints everything leaves the background alone.
class TBackgroundPopup : public TcxCustomPopupWindow {
 public:
  using TcxCustomPopupWindow::TcxCustomPopupWindow;
  // HasBackground returns this, so it must be set before the erase message is sent. The using line
  // after it makes the inherited method callable from the tests.
  bool background = false;
  using TcxCustomPopupWindow::InternalEnableWindow;

 protected:
  bool HasBackground() override { return background; }
};

TEST_F(CustomPopupTest, ThePopupsBackgroundIsErasedOnlyWhenItHasOne) {
  for (bool background : {false, true}) {
    SCOPED_TRACE(background);
    Owned<TBackgroundPopup> popup(rtl::Create<TBackgroundPopup>(owner));
    popup->background = background;
    popup->SetBounds(0, 0, 40, 30);
    popup->SetColor(ui::clRed);
    popup->HandleNeeded();
    gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
    gdi::HBITMAP bmp = gdi::CreateBitmap(40, 30, 1, 32, nullptr);
    gdi::HGDIOBJ old = gdi::SelectObject(dc, bmp);
    gdi::RECT all{0, 0, 40, 30};
    // The bitmap starts white, so a pixel that is still white shows that nothing was painted, and
    // a red one shows the popup's own color.
    gdi::FillRect(dc, &all, static_cast<gdi::HBRUSH>(gdi::GetStockObject(gdi::WHITE_BRUSH)));
    // The device context travels in the first message parameter, which lets the erasing be checked
    // on a bitmap without showing the popup.
    win::SendMessageW(popup->Handle(), win::WM_ERASEBKGND, reinterpret_cast<win::WPARAM>(dc), 0);
    EXPECT_EQ(gdi::GetPixel(dc, 10, 10), background ? ui::ColorToRGB(ui::clRed) : ui::ColorToRGB(ui::clWhite));
    // The old bitmap is selected back first because GDI does not delete a bitmap that is still
    // selected into a device context.
    gdi::SelectObject(dc, old);
    gdi::DeleteObject(bmp);
    gdi::DeleteDC(dc);
  }
}

TEST_F(CustomPopupTest, EnablingThePopupsWindowNeedsTheWindow) {
  Owned<TBackgroundPopup> popup(rtl::Create<TBackgroundPopup>(owner));
  // Called before there is a window: it must do nothing, and above all must not create one.
  popup->InternalEnableWindow(false);
  EXPECT_FALSE(popup->HandleAllocated()) << "no window is made for it";
  popup->HandleNeeded();
  // A new window starts enabled, so this order covers disabling, enabling again and disabling once
  // more.
  for (bool enable : {false, true, false}) {
    popup->InternalEnableWindow(enable);
    EXPECT_EQ(win::IsWindowEnabled(popup->Handle()) != 0, enable);
  }
}

// A focus-taking popup hidden by code other than CloseUp: the owner, not
// the control its form focused last, takes the focus back.
TEST_F(CustomPopupTest, TheOwnerTakesTheFocusBackWhenTheFocusTakingPopupIsHidden) {
  auto* ownerEdit = Place<ui::TEdit>(20, 60, 100, 21);
  auto* lastEdit = Place<ui::TEdit>(20, 100, 100, 21);
  for (bool byCloseUp : {false, true}) {
    SCOPED_TRACE(byCloseUp);
    // Makes this edit, not the popup's owner, the last focused control of the form, so that the
    // two ways of hiding give different results.
    lastEdit->SetFocus();
    Process();
    auto popup = Make(ownerEdit, true);
    popup->Popup(nullptr);
    Process();
    ASSERT_TRUE(popup->Active());
    if (byCloseUp)
      popup->CloseUp();
    else
      popup->Hide();
    Process();
    // CloseUp returns the focus to the control that had it before the popup opened; a plain Hide
    // gives it to the owner control.
    EXPECT_EQ(win::GetFocus(), byCloseUp ? lastEdit->Handle() : ownerEdit->Handle());
    popup->CloseUp();
    Process();
  }
}

}  // namespace
}  // namespace lookandfeel

namespace lookandfeel {
namespace {

// Where a shown popup stands in the Z order: top-most with a top-most form,
// and, leaving the focus, as combo box lists are or when a hidden
// stay-on-top form may show over it.
TEST_F(CustomPopupTest, PopupsThatLeaveTheFocusAreTopMostAsComboBoxListsAre) {
  struct TopMostCase {
    const char* name;
    bool captureFocus;
    bool comboBoxesTopMost;
    bool hiddenStayOnTopForm;
    bool topMost;
  };
  // Either reason suffices for a popup that leaves the focus, as the first and third rows show.
  // The last row has both and is still not top-most, because a focus-taking popup follows its
  // form, which is a normal one here.
  const TopMostCase cases[] = {
      {"combo box list", false, true, false, true},
      {"combo box lists not top-most", false, false, false, false},
      {"a stay-on-top form is hidden", false, false, true, true},
      {"focus-taking", true, true, true, false},
  };
  for (const TopMostCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A global setting, changed for each case and set to true again after the loop so that later
    // tests do not inherit the last value.
    TopMostComboBoxes = c.comboBoxesTopMost;
    // The form is created but never shown; its existence as a hidden stay-on-top form is what the
    // case needs. In the other cases the holder stays empty.
    Owned<ui::TForm> hidden(c.hiddenStayOnTopForm ? rtl::Create<ui::TForm>(nullptr) : nullptr);
    if (hidden) hidden->SetFormStyle(ui::fsStayOnTop);
    auto popup = Make(owner, c.captureFocus);
    popup->Popup(nullptr);
    Process();
    ASSERT_TRUE(popup->IsVisible());
    EXPECT_EQ((win::GetWindowLongPtrW(popup->Handle(), win::GWL_EXSTYLE) & win::WS_EX_TOPMOST) != 0, c.topMost);
    popup->CloseUp();
    Process();
  }
  TopMostComboBoxes = true;
}

}  // namespace
}  // namespace lookandfeel

namespace lookandfeel {
namespace {

// A drop-down of another kind: a form of its own that names its owner.
class TOwnedDropDown : public ui::TForm, public IdxPopupControl {
 public:
  using ui::TForm::TForm;
  // Null until a test names an owner, and handed out as it is by the interface method.
  ui::TWinControl* ownerControl = nullptr;
  ui::TWinControl* GetOwnerControl() const override { return ownerControl; }
};

TEST_F(CustomPopupTest, WindowsOfAPopupControlAreRelatedToItsOwner) {
  for (bool named : {false, true}) {
    SCOPED_TRACE(named);
    Owned<ui::TForm> dropDown(named ? rtl::Create<TOwnedDropDown>(nullptr) : rtl::Create<ui::TForm>(nullptr));
    // The cast is valid only in this branch, since the other pass holds a plain form.
    if (named) static_cast<TOwnedDropDown*>(dropDown.get())->ownerControl = owner;
    dropDown->SetBounds(400, 300, 100, 60);
    auto* inside = rtl::Create<ui::TPanel>(dropDown.get());
    inside->SetParent(dropDown.get());
    inside->HandleNeeded();
    // The walk goes from the panel up to the drop-down, then to the owner it names, then to the
    // form. A plain form names no owner, so the walk ends there and the windows are unrelated.
    EXPECT_EQ(IsRelatedWindow(form()->Handle(), inside->Handle()), named);
    EXPECT_EQ(IsRelatedWindow(owner->Handle(), dropDown->Handle()), named);
    // The other panel is on the same form but not on the path through the owner, so it stays
    // unrelated. The next check shows that the relation does not hold in reverse.
    EXPECT_FALSE(IsRelatedWindow(other->Handle(), inside->Handle()));
    EXPECT_FALSE(IsRelatedWindow(inside->Handle(), form()->Handle()));
  }
  // A popup owned from inside itself ends the walk.
  auto popup = Make(owner, false);
  auto* inPopup = rtl::Create<ui::TPanel>(popup.get());
  inPopup->SetParent(popup.get());
  inPopup->HandleNeeded();
  Owned<TOwnedDropDown> loop(rtl::Create<TOwnedDropDown>(nullptr));
  auto* inLoop = rtl::Create<ui::TPanel>(loop.get());
  inLoop->SetParent(loop.get());
  inLoop->HandleNeeded();
  // The owner lies inside the form it owns, so the walk would go from the panel to the form and
  // back to the panel without end. It has to notice this and answer false.
  loop->ownerControl = inLoop;
  EXPECT_FALSE(IsRelatedWindow(form()->Handle(), inLoop->Handle()));
}

}  // namespace
}  // namespace lookandfeel
