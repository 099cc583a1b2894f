// The editor control on a form of the headless screen: its value flow and
// change events, validation on leaving and its options, keys, activation by
// key and by mouse, and its size in the form stream.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lib/editors/cxCustomEdit.h"
#include "lib/core/dxSpellCheckerCore.h"
#include "lib/core/dxUxTheme.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "platform/ui/actions.h"
#include "platform/ui/hints.h"
#include "platform/theme/theme.h"
#include "platform/ui/stdctrls.h"
#include "tests/editors/edit_control_support.h"

namespace editorstest {
namespace {

using editors::TcxEditValidationOption;
using editors::TcxEditValidationOptions;

// ---- value flow ------------------------------------------------------------------------------

struct EditValueFlowCase {
  const char* name;
  Variant before;
  Variant after;
  // The expected number of each of the two events, as the change event comes together with the
  // value's here.
  int valueChanged;
};

// The comparison looks at type as well as content: the number 1 and the text "1" differ although
// both display as 1, while the integer 1 and the float 1.0 are equal.
TEST_F(EditControlTest, SettingTheValueFiresOnlyForADifferentValue) {
  const EditValueFlowCase cases[] = {
      {"equal number", Variant(1), Variant(1), 0},
      {"text against number", Variant(1), Variant(String(u"1")), 1},
      {"integer against float", Variant(1), Variant(1.0), 0},
      {"null to number", Variant(), Variant(5), 1},
      {"other text", Variant(String(u"a")), Variant(String(u"b")), 1},
      {"same text", Variant(String(u"a")), Variant(String(u"a")), 0},
  };
  TTinyEdit* edit = PlaceEdit();
  // Without a display value the change event comes with the value's.
  edit->Props()->hasDisplayValue = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The starting value is set before the log is hooked, so its own events are not counted.
    edit->SetEditValue(c.before);
    EditEventLog log;
    log.Hook(edit->Properties());
    edit->SetEditValue(c.after);
    EXPECT_EQ(log.Count("valueChanged"), c.valueChanged);
    EXPECT_EQ(log.Count("change"), c.valueChanged);
    // Checked for the equal values too, where no event fires: the text must still be that of the
    // value last set.
    EXPECT_EQ(edit->text, rtl::VarToStr(c.after)) << "the display follows the value";
    EXPECT_FALSE(edit->EditModified()) << "a value set in code is not a modification";
    // The handlers point to the log of this round, which ends with the loop body. Left in place,
    // they would be called when the next round sets its starting value.
    edit->Properties()->OnChange = {};
    edit->Properties()->OnEditValueChanged = {};
  }
}

// Uses the base class itself rather than the tiny kind. Two different values are set and no event
// comes, yet the second one is stored.
TEST_F(EditControlTest, TheBaseKindNeverComparesSoFiresNothing) {
  Owned<editors::TcxCustomEdit> edit(rtl::Create<editors::TcxCustomEdit>(form()));
  edit->SetParent(form());
  EditEventLog log;
  log.Hook(edit->Properties());
  edit->SetEditValue(Variant(1));
  edit->SetEditValue(Variant(2));
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(edit->EditValue().AsInteger(), 2);
}

TEST_F(EditControlTest, ValueChangesUnderTheLocks) {
  TTinyEdit* edit = PlaceEdit();
  edit->Props()->hasDisplayValue = false;
  EditEventLog log;
  log.Hook(edit->Properties());

  // This lock refuses the value outright, so nothing is left to deliver when it opens. The change
  // event lock below lets values through and holds back the events.
  edit->LockEditValueChanging(true);
  edit->SetEditValue(Variant(7));
  edit->LockEditValueChanging(false);
  EXPECT_TRUE(rtl::VarIsNull(edit->EditValue())) << "ignored under the editing lock";
  EXPECT_TRUE(log.events.empty());

  edit->LockChangeEvents(true);
  // The lock counts. Two closings are needed, and the first of them must not release anything.
  edit->LockChangeEvents(true);
  for (int v : {1, 2, 3}) edit->SetEditValue(Variant(v));
  edit->LockChangeEvents(false);
  EXPECT_TRUE(log.events.empty()) << "held until the outer bracket closes";
  edit->LockChangeEvents(false);
  // Three values were set inside the bracket, but each event comes a single time, the change
  // before the value's.
  EXPECT_EQ(log.events, (std::vector<std::string>{"change", "valueChanged"})) << "each once, after the action";

  log.events.clear();
  edit->LockChangeEvents(true);
  edit->SetEditValue(Variant(4));
  // The second argument false closes the bracket without firing what it had gathered.
  edit->LockChangeEvents(false, false);
  // An empty bracket closed in the firing way. If the dropped events were still remembered, they
  // would come out here.
  edit->LockChangeEvents(true);
  edit->LockChangeEvents(false);
  EXPECT_TRUE(log.events.empty()) << "dropped when closed without firing, and forgotten at the next lock";
}

TEST_F(EditControlTest, TypingMarksTheValueAndEventsOfOneKeyFireOnce) {
  TTinyEdit* edit = PlaceEdit();
  EditEventLog log;
  log.Hook(edit->Properties());
  Focus(edit);
  Type(u"ab");
  EXPECT_EQ(edit->text, u"ab");
  // The log counts the display changing with each character. The edit value itself is still Null
  // two lines further on.
  EXPECT_EQ(log.Count("change"), 2) << "one change per typed character";
  EXPECT_TRUE(edit->ModifiedAfterEnter());
  EXPECT_TRUE(rtl::VarIsNull(edit->EditValue())) << "the value waits for validation";
  // Validation is what carries the typed text over: before this call the value is Null, after it
  // "ab".
  EXPECT_TRUE(edit->ValidateEdit());
  EXPECT_EQ(rtl::VarToStr(edit->EditValue()), u"ab");
}

TEST_F(EditControlTest, LoadingEventsAreDropped) {
  TTinyEdit* edit = nullptr;
  EditEventLog log;
  {
    // The editor is created while the bracket is open, so it counts as loading when its value is
    // set and its events are held back.
    rtl::TLoadingBracket bracket;
    edit = rtl::Create<TTinyEdit>(form());
    edit->Props()->hasDisplayValue = false;
    log.Hook(edit->Properties());
    edit->SetEditValue(Variant(3));
    // Ended by hand inside the block, before the editor gets a parent and the queue runs, which
    // are the moments when held events could still come out.
    bracket.End();
  }
  edit->SetParent(form());
  Process();
  EXPECT_EQ(edit->EditValue().AsInteger(), 3);
  EXPECT_TRUE(log.events.empty()) << "nothing of the loading is delivered after it";
  // Proves that the silence belonged to the loading alone: the same handlers answer the next
  // value.
  edit->SetEditValue(Variant(4));
  EXPECT_EQ(log.Count("valueChanged"), 1) << "after loading the events are the control's again";
}

// ---- validation ------------------------------------------------------------------------------

class EditValidationTest : public EditControlTest {
 protected:
  // Leaves a focused editor holding a typed "x" that the handler will refuse, so a test can set
  // its options and go straight to Leave().
  void SetUp() override {
    EditControlTest::SetUp();
    edit = PlaceEdit(10, 10);
    // A plain edit control that takes the focus. Leaving the editor for it is what starts the
    // validation.
    other = Place<ui::TEdit>(10, 60, 120, 24);
    edit->Properties()->SetBeepOnError(true);
    // "x" is refused; with fix set, the handler offers a value of its own.
    edit->Properties()->OnValidate = editors::TcxEditValidateEvent::fromClosure(
        this, [this](rtl::TObject*, Variant& ADisplayValue, String& AErrorText, bool& AError) {
          // Counted before the text is looked at, so runs for accepted values are included.
          ++validations;
          if (rtl::VarToStr(ADisplayValue) != u"x") return;
          AError = true;
          AErrorText = u"No x here";
          // The display value is a reference, so writing to it is how a handler offers a text of
          // its own. The error stays set all the same.
          if (fix) ADisplayValue = Variant(String(u"fixed"));
          if (allowOnce) {
            auto* p = static_cast<editors::TcxCustomEdit*>(edit)->ActiveProperties();
            // Adds the permission to the internal options of the running validation, not to the
            // stored ones. AHandlerMayAllowLeavingForOnePass checks that the stored set is still
            // empty afterwards.
            p->SetInternalValidationOptions(p->InternalValidationOptions() + TcxEditValidationOption::evoAllowLoseFocus);
          }
        });
    Focus(edit);
    Type(u"x");
    // Empties the list of boxes, so that what Leave() returns was shown by the leaving itself.
    win::headless::TakeShownMessageBoxes();
  }
  // Moves the focus away; what the message loop reported comes back.
  std::deque<win::headless::ShownMessageBox> Leave() {
    other->SetFocus();
    // The boxes are collected after the queue has run, because the refusal is reported from the
    // message loop and not from SetFocus.
    Process();
    return win::headless::TakeShownMessageBoxes();
  }
  TTinyEdit* edit = nullptr;
  ui::TEdit* other = nullptr;
  int validations = 0;
  bool fix = false;
  bool allowOnce = false;
};

// One set of options and its outcome: whether a message box appears, and whether the editor still
// has the focus afterwards.
struct EditValidationCase {
  const char* name;
  TcxEditValidationOptions options;
  bool boxShown;
  bool focusKept;
};

TEST_F(EditValidationTest, LeavingWithAnInvalidValueFollowsTheOptions) {
  // The case that allows leaving has to come last. It takes "x" over as the value, while the cases
  // before it expect the value still to be Null.
  const EditValidationCase cases[] = {
      {"exception", {TcxEditValidationOption::evoRaiseException}, true, true},
      {"silent", {}, false, true},
      {"error icon", {TcxEditValidationOption::evoShowErrorIcon}, false, true},
      {"exception holds even when leaving is allowed",
       {TcxEditValidationOption::evoRaiseException, TcxEditValidationOption::evoAllowLoseFocus},
       true,
       true},
      {"leaving allowed", {TcxEditValidationOption::evoAllowLoseFocus}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    edit->Properties()->SetValidationOptions(c.options);
    // Needed once a case has let the focus go. For the others the editor still has it from the
    // round before.
    Focus(edit);
    // The text is set directly because typing would add to the "x" already there. The mark of a
    // user's change must then be set by hand as well.
    edit->text = u"x";
    edit->SetModifiedAfterEnter(true);
    // The beeps are compared with this count, as earlier rounds have already added theirs.
    const int beeps = win::headless::BeepCount();
    const auto boxes = Leave();
    EXPECT_EQ(boxes.size(), c.boxShown ? 1u : 0u);
    // The box ends the message with a full stop that the handler did not give. The stored error
    // text below has none.
    if (c.boxShown && !boxes.empty()) { EXPECT_EQ(boxes.front().text, u"No x here."); }
    // In the case with both options the exception wins over the permission to leave, so the focus
    // is kept.
    EXPECT_EQ(edit->Focused(), c.focusKept);
    EXPECT_EQ(win::headless::BeepCount(), beeps + 1) << "the refusal is heard";
    EXPECT_TRUE(edit->ValidationError());
    EXPECT_EQ(edit->ValidationErrorText(), u"No x here");
    EXPECT_EQ(edit->text, u"x") << "the typed text stays";
    // Lets the view be calculated again, so the error mark is read from a state that already knows
    // of the error.
    Process();
    EXPECT_EQ(edit->ViewInfo()->NeedShowErrorIcon(),
              c.options.contains(TcxEditValidationOption::evoShowErrorIcon))
        << "the mark shows when the options ask for it";
    if (c.focusKept)
      EXPECT_TRUE(rtl::VarIsNull(edit->EditValue())) << "the value is not taken over";
    else
      EXPECT_EQ(rtl::VarToStr(edit->EditValue()), u"x") << "leaving allowed converts it all the same";
  }
}

TEST_F(EditValidationTest, AHandlerThatChangesTheValueKeepsIt) {
  edit->Properties()->SetValidationOptions({});
  // The handler still reports an error, so the focus stays, but the refused "x" gives way to the
  // text it offers.
  fix = true;
  Leave();
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(edit->text, u"fixed") << "the handler's own value replaces the typed one";
}

TEST_F(EditValidationTest, AHandlerMayAllowLeavingForOnePass) {
  edit->Properties()->SetValidationOptions({});
  int exits = 0;
  edit->SetOnExit(rtl::TNotifyEvent::fromClosure(this, [&](rtl::TObject*) { ++exits; }));
  Leave();
  EXPECT_EQ(exits, 0) << "the silent abort stops the exit";
  Focus(edit);
  // The value counts as unchanged after coming back, so it is marked as changed for the second
  // leaving to validate it.
  edit->SetModifiedAfterEnter(true);
  allowOnce = true;
  // No box is expected either way with empty options. The difference from the first attempt is the
  // exit event, which now arrives.
  EXPECT_TRUE(Leave().empty());
  EXPECT_EQ(exits, 1) << "allowed for this pass: no abort";
  EXPECT_EQ(edit->Properties()->ValidationOptions(), TcxEditValidationOptions{}) << "the stored options stay";
}

TEST_F(EditValidationTest, DisabledValidationLetsTheValueGoAndValidateEditStillRuns) {
  edit->Properties()->SetValidationOptions({TcxEditValidationOption::evoRaiseException});
  edit->DisableValidate();
  // Two disables and one enable leave one pending, which is enough to let the invalid "x" go
  // without a box.
  edit->DisableValidate();
  edit->EnableValidate();
  const auto boxes = Leave();
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(edit->Focused()) << "a counter: one disable is still pending";
  edit->EnableValidate();
  // A value set in code is not a modification. ValidateEdit has to run the handler nevertheless.
  edit->SetEditValue(Variant(String(u"x")));
  const int before = validations;
  // The option to raise is set, so the refusal arrives as a typed exception. With empty options
  // the same refusal is a silent abort.
  EXPECT_THROW(edit->ValidateEdit(), editors::EcxEditValidationError) << "an unchanged value is validated too";
  EXPECT_EQ(validations, before + 1);
}

TEST_F(EditValidationTest, ASilentAbortNeverShowsABox) {
  edit->Properties()->SetValidationOptions({});
  EXPECT_TRUE(Leave().empty());
  // Raised straight to the message loop it is still silent.
  ui::Application->HandleException(std::make_exception_ptr(rtl::EAbort(u"Operation aborted")), nullptr);
  EXPECT_TRUE(win::headless::TakeShownMessageBoxes().empty());
}

// An editor in error hands its icon over on every view calculation: the
// copy it holds changes only when the icon does.
TEST_F(EditControlTest, TheErrorDataHoldsItsTypesIconOrTheOneGivenAndCopiesOnlyAChange) {
  ui::TBitmap* errorIcon = editors::cxEditErrorIcon();
  ui::TBitmap* warningIcon = editors::cxEditWarningIcon();
  ASSERT_TRUE(errorIcon && warningIcon && !errorIcon->Empty());
  // Its 5 by 7 size makes the program's icon recognizable by width when the held copy is checked.
  Owned<ui::TBitmap> own(new ui::TBitmap());
  own->SetPixelFormat(ui::pf32bit);
  own->SetSize(5, 7);
  editors::TcxEditValidateInfo info;
  int copies = 0;
  // Hooks the bitmap the data holds, not the ones handed in, so it fires when something is copied
  // into it.
  info.ErrorIcon()->SetOnChange(rtl::TNotifyEvent::fromClosure(this, [&copies](rtl::TObject*) { ++copies; }));
  using editors::TcxEditErrorType;
  struct Step {
    const char* what;
    std::function<void()> run;
    // Whether this step must touch the held bitmap. Handing over the icon that is already held
    // must not.
    bool copied;
    int width;  // of the icon held; 0: none
  };
  // The steps build on each other. The same call with the error's icon copies nothing right after
  // the error type is set, but does copy after the program's icon, after none and on a warning.
  const Step steps[] = {
      {"an error takes its icon", [&] { info.SetErrorType(TcxEditErrorType::eetError); }, true, errorIcon->Width()},
      {"its own icon handed over again", [&] { info.SetErrorIcon(errorIcon); }, false, errorIcon->Width()},
      {"and again", [&] { info.SetErrorIcon(errorIcon); }, false, errorIcon->Width()},
      {"an icon of the program's", [&] { info.SetErrorIcon(own.get()); }, true, 5},
      {"the type's icon after it", [&] { info.SetErrorIcon(errorIcon); }, true, errorIcon->Width()},
      {"no icon", [&] { info.SetErrorIcon(nullptr); }, true, 0},
      {"the type's icon after none", [&] { info.SetErrorIcon(errorIcon); }, true, errorIcon->Width()},
      {"a warning takes its own", [&] { info.SetErrorType(TcxEditErrorType::eetWarning); }, true,
       warningIcon->Width()},
      {"the error's icon on a warning", [&] { info.SetErrorIcon(errorIcon); }, true, errorIcon->Width()},
      {"the warning's own back", [&] { info.SetErrorIcon(warningIcon); }, true, warningIcon->Width()},
      {"reset", [&] { info.Reset(); }, true, 0},
      {"an error after the reset", [&] { info.SetErrorType(TcxEditErrorType::eetError); }, true,
       errorIcon->Width()},
      {"its own icon then", [&] { info.SetErrorIcon(errorIcon); }, false, errorIcon->Width()},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const int before = copies;
    step.run();
    // Asks whether there was a change and not how many, so one copy may raise the change event
    // more than once.
    EXPECT_EQ(copies > before, step.copied);
    // An empty bitmap is given as 0, which is what the steps with no icon and the reset expect.
    EXPECT_EQ(info.ErrorIcon()->Empty() ? 0 : info.ErrorIcon()->Width(), step.width);
  }
}

// ---- keys --------------------------------------------------------------------------------------

class EditKeysTest : public EditControlTest {
 protected:
  // Builds an editor for use in a cell of a host and records three things: the keys the user's
  // handler sees, the keys handed on to the host, and the buttons clicked.
  void SetUp() override {
    EditControlTest::SetUp();
    // The second argument makes it an in-place editor. It is created by hand for that, so parent,
    // bounds, visibility and window handle have to be set here too.
    edit = rtl::Create<TTinyEdit>(form(), true);
    edit->SetParent(form());
    edit->SetBounds(10, 10, 120, 24);
    edit->SetVisible(true);
    edit->HandleNeeded();
    edit->SetOnKeyDown(ui::TKeyEvent::fromClosure(
        this, [this](rtl::TObject*, rtl::Word& k, ui::TShiftState) { userKeys.push_back(k); }));
    // Fires for the keys the editor leaves to its host, so an empty afterKeys means that the
    // editor kept the key or that it went elsewhere.
    edit->OnAfterKeyDown = ui::TKeyEvent::fromClosure(
        this, [this](rtl::TObject*, rtl::Word& k, ui::TShiftState) { afterKeys.push_back(k); });
    edit->Properties()->OnButtonClick = editors::TcxEditButtonClickEvent::fromClosure(
        this, [this](rtl::TObject*, int index) { clicks.push_back(index); });
    other = Place<ui::TEdit>(10, 60, 120, 24);
    Focus(edit);
  }
  // Holds the modifiers down around one key press and runs the queue once they are released.
  void Press(win::UINT vk, std::initializer_list<win::UINT> mods = {}) {
    for (win::UINT m : mods) win::headless::KeyDown(m);
    win::headless::PressKey(vk);
    for (win::UINT m : mods) win::headless::KeyUp(m);
    Process();
  }
  TTinyEdit* edit = nullptr;
  ui::TEdit* other = nullptr;
  std::vector<rtl::Word> userKeys, afterKeys;
  std::vector<int> clicks;
};

TEST_F(EditKeysTest, CtrlEnterClicksAnEnabledDefaultButtonAndHidesTheKey) {
  struct Case {
    const char* name;
    bool hasDefault;
    bool enabled;
    bool clicked;
  } cases[] = {{"no default button", false, true, false},
               {"default button", true, true, true},
               {"disabled default button", true, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One editor serves all three cases, so the button of the case before has to go, or a default
    // one would remain.
    edit->Properties()->Buttons()->Clear();
    auto* b = edit->Properties()->Buttons()->Add();
    b->SetDefault(c.hasDefault);
    b->SetEnabled(c.enabled);
    userKeys.clear();
    clicks.clear();
    Press(win::VK_RETURN, {win::VK_CONTROL});
    // Looks for Enter alone, because the list may also hold the Ctrl key that was pressed with it.
    const bool userSaw = std::count(userKeys.begin(), userKeys.end(), win::VK_RETURN) > 0;
    EXPECT_EQ(clicks.size(), c.clicked ? 1u : 0u);
    // The two outcomes exclude each other: either the button is clicked and the handler sees no
    // Enter, or the key goes to the handler and nothing is clicked.
    EXPECT_EQ(userSaw, !c.clicked);
  }
}

TEST_F(EditKeysTest, NavigationKeysGoToTheHostUnlessTheKindWantsThem) {
  for (bool wants : {false, true}) {
    SCOPED_TRACE(wants ? "wanted" : "not wanted");
    edit->wantNavigation = wants;
    // The virtual key codes from VK_PRIOR to VK_DOWN follow each other without a gap: Page Up,
    // Page Down, End, Home and the four arrows.
    for (win::UINT vk = win::VK_PRIOR; vk <= win::VK_DOWN; ++vk) {
      afterKeys.clear();
      Press(vk);
      // Exactly one report to the host for a key the kind does not want, and none for one it uses
      // itself.
      EXPECT_EQ(afterKeys.size(), wants ? 0u : 1u) << "key " << vk;
    }
  }
}

TEST_F(EditKeysTest, TabWithCtrlOrAltIsLeftToTheForm) {
  for (win::UINT mod : {win::VK_CONTROL, win::VK_MENU}) {
    afterKeys.clear();
    Press(win::VK_TAB, {mod});
    EXPECT_TRUE(afterKeys.empty());
  }
  // The plain Tab is the counterpart: it shows that the handler works, so the empty lists above
  // mean something.
  afterKeys.clear();
  Press(win::VK_TAB);
  EXPECT_EQ(afterKeys, (std::vector<rtl::Word>{win::VK_TAB})) << "a plain Tab goes to the host";
}

TEST_F(EditKeysTest, EscapeResetsATypedValueAndSwallowsItsCharacter) {
  edit->SetEditValue(Variant(String(u"a")));
  // Leaving and coming back makes "a" the value the editor was entered with, which is what Escape
  // returns to.
  Focus(other);
  Focus(edit);
  Type(u"zz");
  ASSERT_EQ(edit->text, u"azz");
  userKeys.clear();
  Press(win::VK_ESCAPE);
  EXPECT_EQ(edit->text, u"a");
  EXPECT_EQ(rtl::VarToStr(edit->EditValue()), u"a");
  EXPECT_FALSE(edit->ModifiedAfterEnter());
  // The two entries are the typed z's. A third would be the character of the Escape key.
  EXPECT_EQ(edit->typed.size(), 2u) << "the Escape character does not arrive";
}

TEST_F(EditKeysTest, ClearKeyClearsAndNoneNeverDoes) {
  edit->SetEditValue(Variant(String(u"a")));
  // The same keys as after the setting below, so the first press shows that Ctrl+Delete has no
  // clearing effect by itself.
  Press(win::VK_DELETE, {win::VK_CONTROL});
  EXPECT_EQ(rtl::VarToStr(edit->EditValue()), u"a") << "no clear key set";
  edit->Properties()->SetClearKey(ui::ShortCut(win::VK_DELETE, {ui::ssCtrl}));
  Press(win::VK_DELETE, {win::VK_CONTROL});
  // Clearing gives Null and not an empty text.
  EXPECT_TRUE(rtl::VarIsNull(edit->EditValue()));
}

TEST_F(EditKeysTest, ARefusedCharacterBeepsAndIsDropped) {
  struct RefusingProvider : editors::TcxCustomEditDefaultValuesProvider {
    // Refuses a single letter, so typing "aq" tries an accepted and a refused character in one go.
    bool IsValidChar(rtl::Char c) override { return c != u'q'; }
  } provider;
  edit->Properties()->SetIDefaultValuesProvider(&provider);
  const int beeps = win::headless::BeepCount();
  Type(u"aq");
  EXPECT_EQ(edit->text, u"a");
  EXPECT_EQ(win::headless::BeepCount(), beeps + 1);
  // The provider is a local that ends with this test, while the editor lives on until the fixture
  // is torn down, so it must be taken out first.
  edit->Properties()->SetIDefaultValuesProvider(nullptr);
}

// ---- activation ----------------------------------------------------------------------------------

TEST_F(EditKeysTest, ActivateByKeyTypesTheKeyIntoTheEditor) {
  editors::TcxCustomEditData* data = nullptr;
  // An existing text is needed to tell replacing from adding: with the old text merely extended,
  // the result would not be "k" alone.
  edit->SetEditValue(Variant(String(u"old")));
  edit->ActivateByKey(u'k', data);
  Process();
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(edit->text, u"k") << "selected on activation, so the key replaces the text";
}

TEST_F(EditKeysTest, ActivateByMouseThenAClickInsideTheDoubleClickTimeIsADoubleClick) {
  struct Case {
    const char* name;
    // Time that passes between the first release and the second press. 100 falls inside the double
    // click time and 2000 beyond it.
    int waitMs;
    size_t dblClicks;
  } cases[] = {{"quick second click", 100, 1}, {"late second click", 2000, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The editor is shared by both cases, so the records of the first must not satisfy the second.
    edit->dblClicks.clear();
    edit->mouseDowns.clear();
    editors::TcxCustomEditData* data = nullptr;
    // 15, 12 of the form is 5, 2 of the editor.
    edit->ActivateByMouse({ui::ssLeft}, 15, 12, data);
    ASSERT_FALSE(edit->mouseDowns.empty());
    EXPECT_EQ(edit->mouseDowns.front(), (ui::TPoint{5, 2}));
    // Ends the click that the activation began, since that call delivers the press alone.
    MouseUp(edit, 5, 2);
    Advance(c.waitMs);
    // One pixel away from the first press on both axes, so a small movement does not stop the pair
    // from being a double click.
    MouseDown(edit, 6, 3);
    MouseUp(edit, 6, 3);
    EXPECT_EQ(edit->dblClicks.size(), c.dblClicks);
  }
}

TEST_F(EditKeysTest, APointLeftOfTheEditorKeepsItsSign) {
  editors::TcxCustomEditData* data = nullptr;
  // The editor starts at 10, 10, so 4, 3 of the form lies above and to the left of it: 4 - 10 = -6
  // and 3 - 10 = -7. The result must not wrap to a large positive number.
  edit->ActivateByMouse({ui::ssLeft}, 4, 3, data);
  ASSERT_FALSE(edit->mouseDowns.empty());
  EXPECT_EQ(edit->mouseDowns.front(), (ui::TPoint{-6, -7}));
}

// ---- size in the form stream ---------------------------------------------------------------------

class TAnchoredTinyEdit : public TTinyEdit {
  RTL_CLASS(TAnchoredTinyEdit, TTinyEdit)

 public:
  using TTinyEdit::TTinyEdit;
  // With an anchor in use the stream also carries the anchor's position. The plain tiny edit at
  // the end of the test writes no AnchorX.
  bool UseAnchorX() override { return true; }
  bool UseAnchorY() override { return true; }
};

TEST_F(EditControlTest, SizeAndAnchorsRoundTripThroughTheFormStream) {
  Owned<TAnchoredTinyEdit> source(rtl::Create<TAnchoredTinyEdit>(nullptr));
  // A height is left out of the stream while the editor sizes itself, so auto size is off for
  // Height to be written.
  source->SetEditAutoSize(false);
  source->SetBounds(20, 30, 101, 27);
  source->Properties()->Alignment()->SetHorz(ui::TAlignment::taCenter);
  rtl::TMemoryStream stream;
  {
    rtl::TWriter writer(&stream);
    writer.WriteRootComponent(source.get());
  }
  // Property names stand in the binary stream as plain characters, so searching the raw bytes
  // shows whether a property was written.
  const std::string bytes(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
  for (const char* name : {"Height", "Width", "AnchorX", "AnchorY"})
    EXPECT_NE(bytes.find(name), std::string::npos) << name;
  // The odd pixel goes to the left half: 101 / 2 + 101 % 2 = 51, and 20 + 51 = 71, the number the
  // copy must show too.
  EXPECT_EQ(source->AnchorX(), 20 + 51) << "centred: an odd width puts the anchor at left + 51";
  EXPECT_EQ(source->AnchorY(), 30 + 27);

  Owned<TAnchoredTinyEdit> copy(rtl::Create<TAnchoredTinyEdit>(nullptr));
  copy->SetEditAutoSize(false);
  // Writing left the position at the end, so the reader would find nothing without going back.
  stream.SetPosition(0);
  rtl::TReader reader(&stream);
  reader.ReadRootComponent(copy.get());
  EXPECT_EQ(copy->Width(), 101);
  EXPECT_EQ(copy->Height(), 27);
  // Nothing but the stream has set the copy's size and anchors, so these numbers show that
  // position and size agree after reading.
  EXPECT_EQ(copy->AnchorX(), 71);
  EXPECT_EQ(copy->AnchorY(), 57);

  // The counterpart with the default settings: neither the height nor the anchor may appear in its
  // stream.
  Owned<TTinyEdit> autoSized(rtl::Create<TTinyEdit>(nullptr));
  rtl::TMemoryStream autoStream;
  {
    rtl::TWriter writer(&autoStream);
    writer.WriteRootComponent(autoSized.get());
  }
  const std::string autoBytes(static_cast<const char*>(autoStream.Memory()), static_cast<std::size_t>(autoStream.Size()));
  EXPECT_EQ(autoBytes.find("Height"), std::string::npos) << "an auto-sized height is not stored";
  EXPECT_EQ(autoBytes.find("AnchorX"), std::string::npos);
}

}  // namespace
}  // namespace editorstest

namespace editorstest {
namespace {

TEST_F(EditKeysTest, OnEditingDecidesWhetherTypingMayStart) {
  bool allow = false;
  int asked = 0;
  // The answer is read from a variable, so the same handler refuses the first character and lets
  // the second one through.
  edit->OnEditing = editors::TcxEditEditingEvent::fromClosure(this, [&](rtl::TObject*, bool& canEdit) {
    ++asked;
    canEdit = allow;
  });
  Type(u"a");
  EXPECT_EQ(edit->text, u"") << "refused: the character is dropped";
  // Asked once for the refused character. Being refused does not stop the editor from asking
  // again, as the accepted one shows.
  EXPECT_EQ(asked, 1);
  allow = true;
  Type(u"b");
  EXPECT_EQ(edit->text, u"b");
  EXPECT_TRUE(edit->ModifiedAfterEnter());
}

TEST_F(EditKeysTest, PostingInPlaceTellsTheHostAndSwallowsItsFailure) {
  int posts = 0;
  bool fail = false;
  // Stands for the host taking the value. It counts first and throws afterwards, so a failed post
  // is counted as well.
  edit->OnPostEditValue = rtl::TNotifyEvent::fromClosure(this, [&](rtl::TObject*) {
    ++posts;
    if (fail) throw rtl::Exception(u"host failed");
  });
  Type(u"p");
  ASSERT_TRUE(edit->EditModified());
  // With false the value is posted without being validated, and a post that succeeds clears the
  // mark of a change.
  edit->InternalPostEditValue(false);
  EXPECT_EQ(posts, 1);
  EXPECT_FALSE(edit->EditModified()) << "posted";
  Type(u"q");
  fail = true;
  EXPECT_NO_THROW(edit->InternalPostEditValue(false)) << "an editor in a cell drops its host's failure";
  EXPECT_EQ(posts, 2);
  // The posting state has to end even when the host throws, or the editor would go on believing
  // that it is still posting.
  EXPECT_FALSE(edit->IsPosting());

  // Posting with validation stops at an invalid value.
  edit->Properties()->SetValidationOptions({});
  // Refuses whatever is typed, so the result of the post below does not depend on the text.
  edit->Properties()->OnValidate = editors::TcxEditValidateEvent::fromClosure(
      this, [](rtl::TObject*, Variant&, String& AErrorText, bool& AError) {
        AError = true;
        AErrorText = u"never";
      });
  Type(u"r");
  // The host no longer throws, so the exception expected next can come only from the validation.
  fail = false;
  EXPECT_THROW(edit->InternalPostEditValue(true), rtl::EAbort) << "the silent abort of an invalid value";
  // Still the two posts from before: validation runs first and its abort keeps the host from being
  // told.
  EXPECT_EQ(posts, 2) << "nothing posted";
  EXPECT_TRUE(edit->ValidationError());
}

}  // namespace
}  // namespace editorstest

namespace editorstest {
namespace {

// The tiny kind with a native edit inside for its text.
class TTinyInnerEdit : public TTinyEdit {
  RTL_CLASS(TTinyInnerEdit, TTinyEdit)

 public:
  using TTinyEdit::TTinyEdit;

 protected:
  // Gives the base a function that makes the inner control. The new edit box gets the editor as
  // its owner, and the test expects the editor to be its parent too.
  editors::TcxInnerEditClass GetInnerEditClass() override {
    return [](editors::TcxCustomEdit* AOwner) -> ui::TWinControl* { return rtl::Create<ui::TEdit>(AOwner); };
  }
};

TEST_F(EditControlTest, AKindWithAnInnerControlMakesPlacesAndFocusesIt) {
  auto* edit = Place<TTinyInnerEdit>(10, 10, 120, 24);
  // The tiny kind measures no content: its own size, not an automatic one.
  edit->SetEditAutoSize(false);
  edit->SetBounds(10, 10, 120, 24);
  Process();
  ui::TWinControl* inner = edit->InnerEdit();
  // An assertion, since the checks that follow all go through this pointer.
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->Parent(), edit);
  EXPECT_EQ(edit->InnerControl(), inner) << "the container's inner control";
  const ui::TRect client = edit->ViewInfo()->ClientRect;
  const ui::TRect placed = inner->BoundsRect();
  // An empty rectangle could pass the check for lying inside the client area, so it is ruled out
  // first.
  EXPECT_FALSE(gdi::IsRectEmpty(&placed));
  EXPECT_TRUE(placed.left >= client.left && placed.top >= client.top && placed.right <= client.right &&
              placed.bottom <= client.bottom)
      << "inside the editor's content";
  Focus(edit);
  EXPECT_TRUE(inner->Focused()) << "the keyboard goes to the inner control";

  // The lock and its release are a pair. Between them the inner control must still take messages,
  // and the text sent to it has to arrive.
  edit->LockInnerEditRepainting();
  EXPECT_TRUE(edit->IsInnerEditRepaintingLocked());
  // Sent and not posted, so it has been handled when the call returns and the text can be read
  // without running the queue.
  win::SendMessageW(inner->Handle(), win::WM_SETTEXT, 0, reinterpret_cast<win::LPARAM>(u"through"));
  EXPECT_EQ(inner->Text(), u"through") << "messages pass the hook unchanged";
  edit->UnlockInnerEditRepainting();
  EXPECT_FALSE(edit->IsInnerEditRepaintingLocked());

  // The in-place form of the same kind. Tab must be missing from its keys while the arrows are
  // still among them.
  Owned<TTinyInnerEdit> inplace(rtl::Create<TTinyInnerEdit>(form(), true));
  EXPECT_FALSE(inplace->Keys().contains(lookandfeel::TcxKey::kTab)) << "the inner control takes Tab itself";
  EXPECT_TRUE(inplace->Keys().contains(lookandfeel::TcxKey::kArrows));
}

}  // namespace
}  // namespace editorstest

namespace editorstest {
namespace {

TEST_F(EditControlTest, ClipboardMessagesAndTheEventsOfAPaste) {
  TTinyEdit* edit = PlaceEdit();
  EditEventLog log;
  log.Hook(edit->Properties());
  Focus(edit);
  // The tiny kind answers a paste with "xy", which changes its text twice. The one change event
  // shows that both fall into one bracket.
  win::SendMessageW(edit->Handle(), win::WM_PASTE, 0, 0);
  EXPECT_EQ(log.Count("change"), 1) << "the two changes of one paste fire once";
  EXPECT_EQ(edit->text, u"xy");
  win::SendMessageW(edit->Handle(), win::WM_COPY, 0, 0);
  win::SendMessageW(edit->Handle(), win::WM_CUT, 0, 0);
  // The cut and paste after this repeat the ones before it, so the difference in the record comes
  // from the read-only setting.
  edit->Properties()->SetReadOnly(true);
  win::SendMessageW(edit->Handle(), win::WM_CUT, 0, 0);
  win::SendMessageW(edit->Handle(), win::WM_PASTE, 0, 0);
  // Five messages leave four entries: paste, copy and cut while writable, then the read-only cut
  // recorded as a copy, and no entry for the last paste.
  EXPECT_EQ(edit->clipboard, (std::vector<std::string>{"paste by user", "copy", "cut", "copy"}))
      << "read-only: a cut copies and a paste does nothing";
}

TEST_F(EditControlTest, WheelIsTheEditorsWhereTheSettingsSay) {
  TTinyEdit* standalone = PlaceEdit();
  Owned<TTinyEdit> inplace(rtl::Create<TTinyEdit>(form(), true));
  struct Case {
    const char* name;
    TTinyEdit* edit;
    // Has no effect on the standalone editor, which takes the wheel even with the setting off. In
    // place it decides, unless Ctrl is held.
    bool useWheel;
    ui::TShiftState shift;
    bool handled;
  } cases[] = {{"standalone", standalone, false, {}, true},
               {"in place with the wheel", inplace.get(), true, {}, true},
               {"in place without the wheel", inplace.get(), false, {}, false},
               {"in place without the wheel but Ctrl", inplace.get(), false, {ui::ssCtrl}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.edit->Properties()->SetUseMouseWheel(c.useWheel);
    EXPECT_EQ(c.edit->HandleMouseWheel(c.shift), c.handled);
  }
}

}  // namespace
}  // namespace editorstest

namespace editorstest {
namespace {

class TAnchoredAutoTinyEdit : public TTinyEdit {
  RTL_CLASS(TAnchoredAutoTinyEdit, TTinyEdit)

 public:
  using TTinyEdit::TTinyEdit;
  // Anchors the horizontal edge and leaves auto size on, in contrast to TAnchoredTinyEdit above,
  // whose test fixes the size.
  bool UseAnchorX() override { return true; }
};

TEST_F(EditControlTest, AnAutoWidthEditorKeepsItsAnchoredEdgeWhenItGrows) {
  struct Case {
    const char* name;
    ui::TAlignment alignment;
  } cases[] = {{"right edge", ui::TAlignment::taRightJustify}, {"centre", ui::TAlignment::taCenter}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts 200 from the left, so there is room to grow in that direction while the right edge or
    // the centre stays put.
    auto* edit = Place<TAnchoredAutoTinyEdit>(200, 10, 60, 24);
    edit->Properties()->Alignment()->SetHorz(c.alignment);
    edit->Properties()->SetButtonsViewStyle(editors::TcxEditButtonsViewStyle::bvsButtonsAutoWidth);
    edit->Properties()->Buttons()->Add();
    Process();
    // Measured with one button already there, so the later growth comes from the two buttons added
    // below.
    const int width = edit->Width();
    // The centre counts the odd pixel to the left half: a width of 61 puts it 31 from the left
    // edge, one of 60 puts it 30 from it.
    const int anchor = c.alignment == ui::TAlignment::taCenter ? edit->Left() + width / 2 + width % 2
                                                               : edit->Left() + width;
    edit->Properties()->Buttons()->Add();
    edit->Properties()->Buttons()->Add();
    Process();
    EXPECT_GT(edit->Width(), width) << "the content grew";
    const int w = edit->Width();
    // The formula is the same as for the starting anchor, so a change from an even to an odd width
    // does not count as a shift.
    if (c.alignment == ui::TAlignment::taCenter)
      EXPECT_EQ(edit->Left() + w / 2 + w % 2, anchor);
    else
      EXPECT_EQ(edit->Left() + w, anchor);
    edit->Free();
  }
}

}  // namespace
}  // namespace editorstest

namespace editorstest {
namespace {

TEST_F(EditControlTest, HintsComeFromTheButtonUnderThePointElseFromTheControl) {
  TTinyEdit* edit = PlaceEdit(10, 10, 120, 24);
  edit->SetEditAutoSize(false);
  edit->SetBounds(10, 10, 120, 24);
  auto* button = edit->Properties()->Buttons()->Add();
  // A hint has two parts divided by a bar. The text before it is shown at the pointer, while the
  // status hint is the whole string.
  button->SetHint(u"Pick|Pick a value from the list");
  edit->SetHintText(u"Amount|The amount delivered");
  edit->SetShowHint(true);
  edit->SetBounds(10, 10, 121, 24);  // a hint alone does not recalculate the view
  Process();
  ASSERT_EQ(edit->ViewInfo()->ButtonCount(), 1);
  const ui::TRect b = edit->ViewInfo()->Buttons(0)->Bounds;
  const ui::TPoint onButton{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
  const ui::TPoint onText{5, 12};
  struct Case {
    const char* name;
    ui::TPoint at;
    bool showHint;
    // Separate from the text: with the control's hints off, the request over the text is still
    // accepted but its hint is empty.
    bool shown;
    String text;
    String status;
  } cases[] = {
      {"the button's own hint", onButton, true, true, u"Pick", u"Pick|Pick a value from the list"},
      {"the control's hint over the text", onText, true, true, u"Amount", u"Amount|The amount delivered"},
      {"no control hint when hints are off", onText, false, true, u"", u"Amount|The amount delivered"},
      {"nothing outside the editor", ui::TPoint{-20, -20}, true, false, u"", u"Amount|The amount delivered"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    edit->SetShowHint(c.showHint);
    ui::THintInfo info;
    info.HintControl = edit;
    info.CursorPos = c.at;
    // The message answers 0 when the hint may be shown, which is why the result is compared with
    // zero. The editor fills in the text and the rectangle through the pointer.
    const win::LRESULT result = edit->Perform(ui::CM_HINTSHOW, 0, reinterpret_cast<win::LPARAM>(&info));
    EXPECT_EQ(result == 0, c.shown);
    // Nothing more is compared for a refused hint, so the text and status given for that case in
    // the table are not used.
    if (!c.shown) continue;
    EXPECT_EQ(info.HintStr, c.text);
    const int part = edit->ViewInfo()->GetPart(c.at);
    EXPECT_EQ(info.CursorRect, edit->ViewInfo()->GetPartRect(part)) << "the hint lives while the pointer stays there";
    EXPECT_EQ(edit->GetStatusHint(c.at), c.status);
  }
  // The index is that of the button, and the result is the complete hint with both its parts.
  EXPECT_EQ(edit->GetHintText(0), u"Pick|Pick a value from the list");
}

TEST_F(EditControlTest, TheBorderExtentIsWhatLiesBetweenTheBoundsAndTheClientArea) {
  TTinyEdit* edit = PlaceEdit(10, 10, 120, 24);
  edit->SetEditAutoSize(false);
  edit->SetBounds(10, 10, 120, 24);
  // Tried without buttons, where the border alone counts, and with two, which take their room from
  // the client area.
  for (int buttons : {0, 2}) {
    SCOPED_TRACE(buttons);
    edit->Properties()->Buttons()->Clear();
    for (int i = 0; i < buttons; ++i) edit->Properties()->Buttons()->Add();
    Process();
    const ui::TRect bounds = edit->ViewInfo()->Bounds, client = edit->ViewInfo()->ClientRect;
    const ui::TRect extent = edit->GetBorderExtent();
    // Four distances and not a rectangle on the screen: each side says how far the client area
    // lies inside the bounds.
    EXPECT_EQ(extent, (ui::TRect{client.left - bounds.left, client.top - bounds.top, bounds.right - client.right,
                                 bounds.bottom - client.bottom}));
    if (buttons) {
      const ui::TRect b = edit->ViewInfo()->Buttons(0)->Bounds;
      EXPECT_GE(extent.right, b.right - b.left) << "the buttons are outside the client area";
    }
  }
}

TEST_F(EditControlTest, AStandaloneNativeEditorFadesItsBackground) {
  core::dxCoreInitialization();  // our theme engine
  theme::SetThemesEnabled(true);
  // The destructor takes the theme provider out again also when an ASSERT below leaves the test
  // early.
  struct Restore {
    ~Restore() { core::dxSetVisualStylesProvider(nullptr); }
  } restore;
  struct Case {
    const char* name;
    bool native;
    bool inplace;
    // Needs both conditions: the native style on, and an editor that stands by itself. Each of the
    // other two cases lacks one of them.
    bool fades;
  } cases[] = {{"native, standalone", true, false, true},
               {"flat", false, false, false},
               {"native, in place", true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTinyEdit* edit = rtl::Create<TTinyEdit>(form(), c.inplace);
    edit->SetParent(form());
    edit->SetEditAutoSize(false);
    edit->SetBounds(10, 40, 100, 22);
    edit->Style()->LookAndFeel()->SetNativeStyle(c.native);
    Process();
    EXPECT_EQ(edit->ViewInfo()->NativeStyle, c.native);
    EXPECT_EQ(edit->CanFade(), c.fades);
    if (c.fades) {
      ui::TBitmap* normal = nullptr;
      ui::TBitmap* hot = nullptr;
      edit->GetFadingImages(normal, hot);
      // GetFadingImages hands over two new bitmaps that belong to the caller, so they are wrapped
      // at once and released even if a check fails.
      std::unique_ptr<ui::TBitmap> normalOwned(normal), hotOwned(hot);
      ASSERT_TRUE(normal && hot);
      EXPECT_EQ(normal->Width(), 100);
      EXPECT_EQ(normal->Height(), 22);
      EXPECT_EQ(hot->Width(), 100);
      EXPECT_EQ(normal->PixelFormat(), ui::pf32bit);
      // Empties the update region first. What GetUpdateRect finds afterwards can then come only
      // from DrawFadeImage.
      win::ValidateRect(edit->Handle(), nullptr);
      edit->DrawFadeImage();
      win::RECT r{};
      EXPECT_TRUE(win::GetUpdateRect(edit->Handle(), &r, false)) << "a new frame repaints the editor";
    }
    edit->Free();
  }
}

// A spell checker of the test's own: what the editor told it, in order.
class TRecordingSpellChecker : public core::IdxSpellChecker {
 public:
  // Tells a start with a control from one without, so a missing control would show up in the list.
  void CheckStart(ui::TWinControl* AControl) override { calls.push_back(AControl ? "start" : "start nil"); }
  void CheckFinish() override { calls.push_back("finish"); }
  void KeyDown(rtl::Word& AKey, ui::TShiftState) override { calls.push_back("down " + std::to_string(AKey)); }
  void KeyPress(rtl::Char& AKey) override { calls.push_back("press " + std::to_string(int(AKey))); }
  void KeyUp(rtl::Word& AKey, ui::TShiftState) override { calls.push_back("up " + std::to_string(AKey)); }
  std::vector<std::string> calls;
};

TEST_F(EditControlTest, TheSpellCheckerHooksRunOnlyWhenOneIsInstalled) {
  TTinyEdit* edit = PlaceEdit();
  ui::TEdit* other = Place<ui::TEdit>(10, 60, 100, 24);
  // None installed: the editor works the same.
  Focus(edit);
  Key(win::VK_F5);
  Focus(other);
  TRecordingSpellChecker checker;
  // Installed for the whole program and not for one editor. It happens while the focus is
  // elsewhere, so the next Focus(edit) is the first thing recorded.
  core::TdxSpellCheckerInstance::SetSpellChecker(&checker);
  // Declared after the checker and therefore destroyed before it, so the global pointer is cleared
  // while the object still exists.
  struct Uninstall {
    ~Uninstall() { core::TdxSpellCheckerInstance::SetSpellChecker(nullptr); }
  } uninstall;
  Focus(edit);
  Key(win::VK_F5);
  // Carries its character along, so it is recorded as a press between down and up. F5 has no
  // character and gives just the two key entries.
  Key(win::VK_BACK, u"\b");
  Focus(other);
  // In order: the focus arriving, F5 as 116 down and up, Backspace as 8 down, pressed and up, and
  // the focus leaving.
  const std::vector<std::string> expected{"start",  "down 116",  "up 116", "down 8",
                                          "press 8", "up 8", "finish"};
  EXPECT_EQ(checker.calls, expected);
  checker.calls.clear();
  edit->SpellCheckerSetValue(Variant(String(u"corrected")));
  EXPECT_EQ(edit->EditValue(), Variant(String(u"corrected")));
  EXPECT_FALSE(edit->SupportsSpelling());
  edit->SpellCheckerSetIsBarControl(true);
  EXPECT_TRUE(edit->IsBarControl());
  // The focus has already left the editor, and freeing it still reports one more finish.
  edit->Free();
  EXPECT_EQ(checker.calls, std::vector<std::string>{"finish"}) << "an editor going away finishes the check";
}

TEST_F(EditControlTest, AnAlignRequestRefreshesTheEditor) {
  TTinyEdit* edit = PlaceEdit();
  Process();
  // Creating and placing the editor has refreshed it before, so the count starts again from zero.
  edit->refreshes = 0;
  edit->RequestAlign();
  EXPECT_EQ(edit->refreshes, 1);
  edit->refreshes = 0;
  edit->SetAlign(ui::alTop);
  // Aligning also changes the bounds, so more than one refresh is allowed here, whereas the plain
  // request above must give exactly one.
  EXPECT_GE(edit->refreshes, 1);
  EXPECT_EQ(edit->Width(), form()->ClientWidth());
}

// An action that takes editors as its targets and counts what it did.
class TEditorTargetAction : public ui::TAction {
 public:
  using ui::TAction::TAction;
  // The pointer from the cast turns into the answer: true for an editor of whatever kind, false
  // for another object or for null.
  bool HandlesTarget(rtl::TObject* target) override { return dynamic_cast<editors::TcxCustomEdit*>(target); }
  void ExecuteTarget(rtl::TObject*) override { ++executed; }
  void UpdateTarget(rtl::TObject*) override { ++updated; }
  int executed = 0, updated = 0;
};

TEST_F(EditControlTest, ActionsReachTheControlItsLinkAndItsButtons) {
  TTinyEdit* edit = PlaceEdit();
  auto targeted = std::make_unique<TEditorTargetAction>(nullptr);
  EXPECT_TRUE(edit->ExecuteAction(targeted.get()));
  EXPECT_TRUE(edit->UpdateAction(targeted.get()));
  EXPECT_EQ(targeted->executed, 1);
  EXPECT_EQ(targeted->updated, 1);
  // A plain action does not take the editor as its target, so both calls return false and tell the
  // caller to look further.
  auto other = std::make_unique<ui::TAction>(nullptr);
  EXPECT_FALSE(edit->ExecuteAction(other.get())) << "an action for other targets";
  EXPECT_FALSE(edit->UpdateAction(other.get()));

  // InitiateAction updates the control's own action and its buttons' actions.
  int ownUpdates = 0, buttonUpdates = 0;
  struct Counter {
    int* count;
    void Update(rtl::TObject*) { ++*count; }
  } own{&ownUpdates}, forButton{&buttonUpdates};
  auto ownAction = std::make_unique<ui::TAction>(nullptr);
  auto buttonAction = std::make_unique<ui::TAction>(nullptr);
  ownAction->SetOnUpdate(rtl::TNotifyEvent::bind<&Counter::Update>(&own));
  buttonAction->SetOnUpdate(rtl::TNotifyEvent::bind<&Counter::Update>(&forButton));
  edit->SetAction(ownAction.get());
  edit->Properties()->Buttons()->Add()->SetAction(buttonAction.get());
  // Attaching the actions may already have updated them, so the counts are cleared to measure
  // InitiateAction alone.
  ownUpdates = buttonUpdates = 0;
  edit->InitiateAction();
  EXPECT_EQ(ownUpdates, 1);
  EXPECT_EQ(buttonUpdates, 1);
  // The actions are locals and end with the test, while the editor stays until the form goes. Both
  // links are cut while both sides exist.
  edit->SetAction(nullptr);
  edit->Properties()->Buttons()->Clear();
}

}  // namespace
}  // namespace editorstest

namespace editorstest {
namespace {

// An auto-size editor takes the size its content needs whoever sets its
// bounds, before the size is applied: SetBounds is corrected to the computed
// width (auto width) and, with auto height, the computed height, so the
// editor never passes through the proposed size (one resize, and an anchored
// right edge is not taken from the too-wide bounds); a plain move keeps it.
TEST_F(EditControlTest, SetBoundsOnAnAutoSizeEditorTakesTheComputedSize) {
  struct Case {
    const char* name;
    bool anchored;
    bool autoHeight;
  } cases[] = {{"auto width and height", false, true},
               {"auto width only", false, false},
               {"anchored right edge", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The anchored kind is used for the last case alone. Both kinds are handled as TTinyEdit from
    // here on.
    TTinyEdit* edit = c.anchored ? Place<TAnchoredAutoTinyEdit>(100, 10, 60, 24) : PlaceEdit(100, 10, 60, 24);
    edit->SetAutoHeight(c.autoHeight);
    edit->Properties()->Alignment()->SetHorz(ui::TAlignment::taRightJustify);
    edit->Properties()->SetButtonsViewStyle(editors::TcxEditButtonsViewStyle::bvsButtonsAutoWidth);
    edit->Properties()->Buttons()->Add();
    Process();
    // The computed size, taken after the queue has run with the button in place. It is what the
    // later calls must come back to.
    const int left = edit->Left(), width = edit->Width(), height = edit->Height();
    // Without auto height the proposed 30 extra pixels are accepted, so in that case the width is
    // corrected and the height is not.
    const int newHeight = c.autoHeight ? height : height + 30;
    std::vector<std::string> resized;
    // Records the size as it is at the moment of the event, so a pass through the proposed width
    // would be seen even if it were corrected later.
    edit->SetOnResize(rtl::TNotifyEvent::fromClosure(edit, [&](rtl::TObject*) {
      resized.push_back(std::to_string(edit->Width()) + "x" + std::to_string(edit->Height()));
    }));
    edit->SetBounds(left, 10, width + 50, height + 30);
    Process();
    EXPECT_EQ(edit->Left(), left);
    EXPECT_EQ(edit->Width(), width);
    EXPECT_EQ(edit->Height(), newHeight);
    // At most one resize (none when the correction leaves the size as it was),
    // always at the final size.
    const std::string final = std::to_string(width) + "x" + std::to_string(newHeight);
    EXPECT_LE(resized.size(), 1u);
    for (const auto& r : resized) EXPECT_EQ(r, final);
    resized.clear();
    // Asks for the size the editor already has at a new place, so there is nothing to correct and
    // the position must be taken as given.
    edit->SetBounds(left + 10, 30, width, newHeight);
    Process();
    EXPECT_EQ(edit->Left(), left + 10);
    EXPECT_EQ(edit->Width(), width);
    EXPECT_EQ(edit->Height(), newHeight);
    // The handler writes to a list that ends with this round, so it is removed before the editor
    // is freed.
    edit->SetOnResize({});
    edit->Free();
  }
}

}  // namespace
}  // namespace editorstest
