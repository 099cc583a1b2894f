// Standard controls: buttons ending modal forms by Enter, Esc and clicks,
// panels laying children out inside their bevels, labels sizing to their
// text, check boxes toggling, and how they look.
#include "platform/ui/stdctrls.h"

#include <vector>

#include "platform/ui/actions.h"
#include "platform/win/listbox.h"
#include "tests/support/golden.h"
#include "tests/ui/ui_fixture.h"

using namespace ui;
using namespace uitest;

namespace {

// Adds nothing to UiTest; the tests of buttons, labels, panels and edits below share this suite
// name.
class StdCtrls : public UiTest {};

// A dialog with a text box, OK (default) and Cancel buttons.
struct Dialog {
  // The form is given as owner of the controls below, so the plain pointers are good only while
  // this form lives.
  Owned<TScriptForm> form = Make<TScriptForm>(nullptr);
  TButton* ok;
  TButton* cancel;
  TCheckBox* check;
  Dialog() {
    form->SetBorderStyle(bsDialog);
    form->SetCaption(u"Confirmar");
    form->SetBounds(200, 200, 240, 130);
    // Created first, so it comes first in the tab order and has the focus when a test sets no
    // active control.
    check = rtl::Create<TCheckBox>(form.get());
    check->SetParent(form.get());
    check->SetBounds(10, 10, 150, 17);
    check->SetCaption(u"Lembrar a escolha");
    ok = rtl::Create<TButton>(form.get());
    ok->SetParent(form.get());
    ok->SetBounds(40, 60, 75, 25);
    ok->SetCaption(u"OK");
    // Default makes Enter press this button from another control; the modal result is what then
    // ends ShowModal.
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    cancel = rtl::Create<TButton>(form.get());
    cancel->SetParent(form.get());
    cancel->SetBounds(125, 60, 75, 25);
    cancel->SetCaption(u"Cancelar");
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
  }
  // Runs `step` once the modal loop runs.
  TModalResult Run(std::function<void(TScriptForm*)> step) {
    // Queued before ShowModal, because that call does not return until the form is closed.
    form->steps.push_back(std::move(step));
    form->SetOnShow(TNotifyEvent::fromClosure(this, [this](rtl::TObject*) {
      // Posted, not sent: OnShow fires before the modal loop takes messages, so this one waits in
      // the queue until the loop picks it up. A sent message would run the step too early, with no
      // loop to end.
      win::PostMessageW(form->Handle(), WM_SCRIPT, 0, 0);
    }));
    return form->ShowModal();
  }
};

}  // namespace

TEST_F(StdCtrls, EnterPressesTheDefaultButtonAndEscTheCancelButton) {
  struct Case {
    const char* name;
    win::UINT key;
    bool focusCancel;
    TModalResult expected;
  };
  // The first and third rows differ only in the focus: Enter goes to the default OK button from
  // the check box, but a focused button takes the key itself, so Cancel wins there.
  const Case cases[] = {
      {"enter on the check box", win::VK_RETURN, false, mrOk},
      {"esc", win::VK_ESCAPE, false, mrCancel},
      {"enter on the focused cancel button", win::VK_RETURN, true, mrCancel},
      {"space on the focused cancel button", win::VK_SPACE, true, mrCancel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh dialog for each row, so that neither the modal result nor the check mark carries
    // over.
    Dialog d;
    // Set before the form is shown, so the button already has the focus when the step presses the
    // key.
    if (c.focusCancel) d.form->SetActiveControl(d.cancel);
    const TModalResult r = d.Run([&](TScriptForm*) { win::headless::PressKey(c.key); });
    EXPECT_EQ(r, c.expected);
    EXPECT_FALSE(d.check->Checked()) << "the key was not for the check box";
  }
}

TEST_F(StdCtrls, ClickingAButtonGivesItsModalResult) {
  Dialog d;
  const TModalResult r = d.Run([&](TScriptForm*) {
    // Computed inside the step, when the form is on screen and its position is final. The point
    // (10, 10) lies well inside the 75 by 25 button.
    const TPoint p = d.cancel->ClientToScreen(TPoint{10, 10});
    screen->Click(p.x, p.y);
  });
  EXPECT_EQ(r, mrCancel);
}

// Follows one check box through three ways of changing it, then through the grayed state.
TEST_F(StdCtrls, CheckBoxTogglesByMouseSpaceAndCode) {
  Dialog d;
  int clicks = 0;
  d.check->SetOnClick(TNotifyEvent::fromClosure(&clicks, [&](rtl::TObject*) { ++clicks; }));
  d.form->SetActiveControl(d.check);
  d.form->Show();
  Process();
  // A point at the left end and half-way down the 17-pixel height.
  const TPoint p = d.check->ClientToScreen(TPoint{5, 8});
  screen->Click(p.x, p.y);
  Process();
  EXPECT_TRUE(d.check->Checked());
  win::headless::PressKey(win::VK_SPACE);
  Process();
  EXPECT_FALSE(d.check->Checked());
  d.check->SetChecked(true);
  // One click each for the mouse, the space bar and SetChecked: setting the state from code fires
  // OnClick too.
  EXPECT_EQ(clicks, 3);
  d.check->SetAllowGrayed(true);
  // The box is checked here. With grayed allowed, Toggle goes from checked to grayed and from
  // grayed to unchecked.
  d.check->Toggle();
  EXPECT_EQ(d.check->State(), cbGrayed);
  d.check->Toggle();
  EXPECT_EQ(d.check->State(), cbUnchecked);
}

// The three buttons on the form exclude one another, while a fourth on a panel must keep its mark
// throughout.
TEST_F(StdCtrls, RadioButtonChecksItselfAndUnchecksItsSiblings) {
  auto form = Make<TForm>(nullptr);
  form->SetBounds(100, 100, 240, 130);
  TRadioButton* radio[3];
  int clicks[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    radio[i] = rtl::Create<TRadioButton>(form.get());
    radio[i]->SetParent(form.get());
    radio[i]->SetBounds(10, 10 + 20 * i, 150, 17);
    radio[i]->SetCaption(u"Option");
    // The index is captured by value, as the loop variable is gone when the handler runs; the
    // array is captured by reference and outlives the clicks.
    radio[i]->SetOnClick(TNotifyEvent::fromClosure(&clicks[i], [&clicks, i](rtl::TObject*) { ++clicks[i]; }));
  }
  // A radio button on another parent is no sibling.
  TPanel* panel = rtl::Create<TPanel>(form.get());
  panel->SetParent(form.get());
  panel->SetBounds(170, 10, 60, 60);
  TRadioButton* other = rtl::Create<TRadioButton>(form.get());
  other->SetParent(panel);
  other->SetChecked(true);
  form->Show();
  Process();
  // TabStop follows the mark: an unchecked radio button is no tab stop, and the checks below see
  // it move along with the selection.
  EXPECT_FALSE(radio[0]->TabStop());

  const TPoint p = radio[1]->ClientToScreen(TPoint{5, 8});
  screen->Click(p.x, p.y);
  Process();
  EXPECT_TRUE(radio[1]->Checked());
  EXPECT_TRUE(radio[1]->TabStop());
  EXPECT_EQ(clicks[1], 1);
  // Checking from code does what a click does: it clears the sibling's mark and tab stop and fires
  // OnClick once.
  radio[0]->SetChecked(true);
  EXPECT_FALSE(radio[1]->Checked());
  EXPECT_FALSE(radio[1]->TabStop());
  EXPECT_EQ(clicks[0], 1);
  // Still checked after two changes on the form, because its parent is the panel.
  EXPECT_TRUE(other->Checked());
  // Space on the focused button checks it.
  radio[2]->SetFocus();
  Process();
  win::headless::PressKey(win::VK_SPACE);
  Process();
  EXPECT_TRUE(radio[2]->Checked());
  EXPECT_FALSE(radio[0]->Checked());
  // Taking the focus and pressing space together amount to one click, not two.
  EXPECT_EQ(clicks[2], 1);

  // The check message sets and reads the mark alone.
  EXPECT_EQ(radio[2]->Perform(BM_GETCHECK, 0, 0), win::LRESULT(BST_CHECKED));
  // Unlike SetChecked, the message neither clears siblings nor fires OnClick. Buttons 0 and 2 are
  // therefore both checked afterwards, and the count for button 0 stays at the 1 it got from
  // SetChecked.
  radio[0]->Perform(BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_TRUE(radio[0]->Checked());
  EXPECT_TRUE(radio[2]->Checked());
  EXPECT_EQ(clicks[0], 1);
  // Held clicks.
  radio[1]->DisableClicks();
  radio[1]->SetChecked(true);
  radio[1]->EnableClicks();
  // The 1 is from the mouse click earlier; the change made between DisableClicks and EnableClicks
  // adds nothing.
  EXPECT_EQ(clicks[1], 1);
}

namespace {
// Owner drawn: it paints through the drawing request sent to itself.
class TDrawnRadio : public TRadioButton {
 public:
  using TRadioButton::TRadioButton;
  // One entry per paint, in order, so back() is the state drawn last.
  std::vector<win::UINT> states;
  void Dispatch(void* message) override {
    auto& m = *static_cast<TMessage*>(message);
    // The drawing request comes back to the control as CN_DRAWITEM. Returning here keeps the base
    // class from handling it; other messages go on to TRadioButton. The item state is copied
    // because the structure belongs to the sender and is good only during the call.
    if (m.Msg == CN_DRAWITEM) {
      auto* dis = reinterpret_cast<win::DRAWITEMSTRUCT*>(m.LParam);
      EXPECT_EQ(dis->CtlType, ODT_BUTTON);
      EXPECT_EQ(dis->hwndItem, Handle());
      states.push_back(dis->itemState);
      return;
    }
    TRadioButton::Dispatch(message);
  }
};
}  // namespace

TEST_F(StdCtrls, OwnerDrawnRadioButtonPaintsThroughItsDrawRequest) {
  auto form = Make<TForm>(nullptr);
  form->SetBounds(100, 100, 200, 60);
  TDrawnRadio* radio = rtl::Create<TDrawnRadio>(form.get());
  radio->SetParent(form.get());
  radio->SetBounds(10, 10, 150, 17);
  radio->SetOwnerDraw(true);
  // Checked before the form is shown, so the last paint must already carry the selected state.
  radio->SetChecked(true);
  form->Show();
  Process();
  // Fatal on failure, because back() on an empty vector is undefined.
  ASSERT_FALSE(radio->states.empty());
  EXPECT_TRUE(radio->states.back() & win::ODS_SELECTED);
  radio->SetEnabled(false);
  // Repainting happens through messages, so the new state is recorded only once they are
  // processed.
  Process();
  EXPECT_TRUE(radio->states.back() & win::ODS_DISABLED);
}

TEST_F(StdCtrls, PanelLaysChildrenOutInsideBevelsAndBorder) {
  auto form = Make<TForm>(nullptr);
  TPanel* panel = rtl::Create<TPanel>(form.get());
  panel->SetParent(form.get());
  panel->SetBounds(0, 0, 200, 100);
  panel->SetBorderWidth(2);
  panel->SetBevelInner(bvLowered);
  TPanel* inner = rtl::Create<TPanel>(form.get());
  inner->SetParent(panel);
  // Filling the parent makes the inner panel's bounds equal to the room the outer one leaves.
  inner->SetAlign(alClient);
  // Border 2, inner bevel 1 and the default outer bevel 1 make 4 pixels on each side: 200 - 8 =
  // 192 and 100 - 8 = 92.
  EXPECT_EQ(inner->Left(), 4);
  EXPECT_EQ(inner->Top(), 4);
  EXPECT_EQ(inner->Width(), 192);
  EXPECT_EQ(inner->Height(), 92);
  panel->SetBevelOuter(bvNone);
  // Without the outer bevel 2 + 1 = 3 pixels remain on each side, so the width is 200 - 6 = 194.
  // The child is laid out again at once, without messages being processed.
  EXPECT_EQ(inner->Left(), 3);
  EXPECT_EQ(inner->Width(), 194);
}

TEST_F(StdCtrls, LabelSizesToItsText) {
  auto form = Make<TForm>(nullptr);
  TLabel* label = rtl::Create<TLabel>(form.get());
  label->SetParent(form.get());
  label->SetBounds(100, 10, 10, 10);
  label->SetCaption(u"Cliente");
  // The bounds set above are 10 by 10, so a width over 20 shows that the caption resized the
  // label.
  const int shortWidth = label->Width();
  EXPECT_GT(shortWidth, 20);
  EXPECT_GT(label->Height(), 8);
  label->SetCaption(u"Cliente principal");
  EXPECT_GT(label->Width(), shortWidth);
  EXPECT_EQ(label->Left(), 100);
  // Aligned right, it keeps its right edge.
  const int right = label->Left() + label->Width();
  label->SetAlignment(taRightJustify);
  label->SetCaption(u"Cli");
  // The shorter caption narrows the label, so its left edge has to move right to hold this sum.
  EXPECT_EQ(label->Left() + label->Width(), right);
  label->SetAutoSize(false);
  label->SetCaption(u"Cliente principal da empresa");
  // With automatic sizing off, even a caption much longer than the label leaves the bounds alone.
  EXPECT_EQ(label->Left() + label->Width(), right);
}

// Compares the whole dialog with a stored picture, with a label and an aligned panel added to the
// usual controls.
TEST_F(StdCtrls, DialogMatchesItsReference) {
  Dialog d;
  TLabel* label = rtl::Create<TLabel>(d.form.get());
  label->SetParent(d.form.get());
  label->SetBounds(10, 34, 10, 10);
  label->SetCaption(u"Deseja continuar?");
  TPanel* bar = rtl::Create<TPanel>(d.form.get());
  bar->SetParent(d.form.get());
  bar->SetAlign(alBottom);
  bar->SetHeight(8);
  // Fixes the focus, since the focused button is drawn differently and the picture would otherwise
  // depend on the tab order.
  d.form->SetActiveControl(d.cancel);
  d.form->Show();
  Process();
  testing_support::GoldenOptions fuzzy;
  // Text smoothing varies a little, so small channel differences and a limited number of pixels
  // beyond them are accepted.
  fuzzy.channelTolerance = 48;
  fuzzy.maxDifferingPixels = 60;
  EXPECT_GOLDEN(screen->Screenshot(d.form->Handle()), "ui", "stdctrls_dialog", fuzzy);
}

// ---- edit ----------------------------------------------------------------------------

namespace {

// A shown form with one edit, which thereby gets the focus and can be typed into at once. The
// change handler holds a pointer to this struct, so an instance must stay where it was built.
struct EditForm {
  Owned<TForm> form = Make<TForm>(nullptr);
  TEdit* edit;
  std::vector<std::u16string> changes;
  EditForm() {
    edit = rtl::Create<TEdit>(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(10, 10, 150, 21);
    edit->SetOnChange(TNotifyEvent::fromClosure(this, [this](rtl::TObject*) {
      // Stores the text as it stands when OnChange fires, so the tests can check the number of
      // changes as well as their result.
      changes.push_back(edit->Text());
    }));
    form->Show();
    win::headless::ProcessMessages();
  }
};

}  // namespace

TEST_F(StdCtrls, EditTypesWithUpperCaseMaxLengthBackspaceAndUndo) {
  EditForm f;
  f.edit->SetCharCase(ecUpperCase);
  f.edit->SetMaxLength(6);
  ASSERT_TRUE(f.edit->Focused());
  // Nine characters are sent and six fit. The last three are refused without firing OnChange,
  // which is why typing adds six changes and not nine.
  win::headless::TypeText(u"são paulo");
  Process();
  EXPECT_EQ(f.edit->Text(), u"SÃO PA") << "upper case, cut at six";
  EXPECT_TRUE(f.edit->Modified());
  win::headless::PressKey(win::VK_BACK);
  Process();
  EXPECT_EQ(f.edit->Text(), u"SÃO P");
  // Takes back the deletion alone, not the typing before it, and counts as a change of its own.
  f.edit->Undo();
  EXPECT_EQ(f.edit->Text(), u"SÃO PA");
  EXPECT_EQ(f.changes.back(), u"SÃO PA");
  EXPECT_EQ(f.changes.size(), 8u);  // six typed, one erased, one undone
  // Text set by code also changes case, and fires OnChange, but is no edit.
  f.edit->SetText(u"rua");
  EXPECT_EQ(f.edit->Text(), u"RUA");
  EXPECT_FALSE(f.edit->Modified());
  EXPECT_FALSE(f.edit->CanUndo());
}

TEST_F(StdCtrls, EditSelectionByKeysAndMessagesAndTheClipboard) {
  EditForm f;
  f.edit->SetText(u"abcdef");
  win::HWND h = f.edit->Handle();
  // The end position is exclusive: 1 to 4 selects the characters at 1, 2 and 3, "bcd".
  win::SendMessageW(h, EM_SETSEL, 1, 4);
  EXPECT_EQ(f.edit->SelStart(), 1);
  EXPECT_EQ(f.edit->SelLength(), 3);
  EXPECT_EQ(f.edit->SelText(), u"bcd");
  win::DWORD s = 0, e = 0;
  // The message writes both ends through the pointers, so they must stay valid for the length of
  // the call.
  win::SendMessageW(h, EM_GETSEL, reinterpret_cast<win::WPARAM>(&s), reinterpret_cast<win::LPARAM>(&e));
  EXPECT_EQ(s, 1u);
  EXPECT_EQ(e, 4u);
  win::SendMessageW(h, win::WM_CUT, 0, 0);
  EXPECT_EQ(f.edit->Text(), u"aef");
  // The cut leaves the caret at position 1, between "a" and "ef". End moves it behind the text, so
  // the paste gives "aefbcd" and not "abcdef".
  win::headless::PressKey(win::VK_END);
  Process();
  win::SendMessageW(h, win::WM_PASTE, 0, 0);
  EXPECT_EQ(f.edit->Text(), u"aefbcd");
  // With nothing selected the text goes in at the caret, which the paste left at the end. TRUE
  // asks for the replacement to be undoable.
  win::SendMessageW(h, EM_REPLACESEL, win::TRUE, reinterpret_cast<win::LPARAM>(u"!"));
  EXPECT_EQ(f.edit->Text(), u"aefbcd!");
  // Shift+Home selects back to the start; typing replaces it.
  win::headless::KeyDown(win::VK_SHIFT);
  // Shift has to be held while Home is pressed; without it the caret would move and select
  // nothing. The selection then covers the seven characters of "aefbcd!".
  win::headless::PressKey(win::VK_HOME);
  win::headless::KeyUp(win::VK_SHIFT);
  Process();
  EXPECT_EQ(f.edit->SelLength(), 7);
  win::headless::TypeText(u"x");
  Process();
  EXPECT_EQ(f.edit->Text(), u"x");
  EXPECT_EQ(win::SendMessageW(h, EM_CANUNDO, 0, 0), win::TRUE);
}

TEST_F(StdCtrls, PasswordEditShowsItsCharacterAndKeepsTheTextOffTheClipboard) {
  EditForm f;
  f.edit->SetPasswordChar(u'*');
  win::headless::TypeText(u"segredo");
  Process();
  EXPECT_EQ(f.edit->Text(), u"segredo");
  f.edit->SelectAll();
  win::OpenClipboard(nullptr);
  // Emptied first, so that text left by an earlier cut cannot pass for a copied password.
  win::EmptyClipboard();
  win::CloseClipboard();
  f.edit->CopyToClipboard();
  // CopyToClipboard had a full selection to work with, so the missing text format shows that the
  // password character blocks the copy.
  EXPECT_FALSE(win::IsClipboardFormatAvailable(win::CF_UNICODETEXT));
  EXPECT_EQ(win::SendMessageW(f.edit->Handle(), EM_GETPASSWORDCHAR, 0, 0), u'*');
  f.edit->SelectAll();
  // Without the focus the edit shows neither caret nor selection, so the picture does not depend
  // on blinking.
  f.form->SetActiveControl(nullptr);
  Process();
  testing_support::GoldenOptions fuzzy;
  fuzzy.channelTolerance = 48;
  fuzzy.maxDifferingPixels = 30;
  EXPECT_GOLDEN(screen->Screenshot(f.form->Handle()), "ui", "password_edit", fuzzy);
}

TEST_F(StdCtrls, EditShowsItsSelectionUnfocusedOnlyWhenNotHidden) {
  // The highlight colour in the edit's picture tells whether the selection shows.
  struct Case {
    bool hide, focused, shows;
  };
  // The flags are hide, focused and shows. Only a hiding edit without the focus shows no
  // highlight; the other three combinations do.
  for (const Case& c : {Case{true, true, true}, Case{true, false, false}, Case{false, false, true},
                        Case{false, true, true}}) {
    EditForm f;
    // Hiding is the default, checked before the row's own value is set.
    EXPECT_TRUE(f.edit->HideSelection());
    f.edit->SetHideSelection(c.hide);
    f.edit->SetText(u"selected text");
    f.edit->SelectAll();
    if (c.focused) f.edit->SetFocus();
    else f.form->SetActiveControl(nullptr);
    Process();
    const gdi::ImageBGRA img = screen->Screenshot(f.edit->Handle());
    const TColor hl = ColorToRGB(clHighlight);
    // A TColor keeps red in its low byte, the picture keeps blue there, so the outer bytes are
    // swapped. For example 0x00D77800 becomes 0x000078D7.
    const std::uint32_t want = ((hl & 0xFF) << 16) | (hl & 0xFF00) | ((hl >> 16) & 0xFF);
    int n = 0;
    // The alpha byte is masked off, and one pixel of exactly this colour is enough to count the
    // selection as shown.
    for (std::uint32_t p : img.pixels)
      if ((p & 0xFFFFFF) == want) ++n;
    EXPECT_EQ(n > 0, c.shows) << c.hide << c.focused;
  }
}

namespace {

// An owner-drawn push button that records the item states of each paint and
// counts its clicks, as a library button over the platform's does.
class TStdCtrlsDrawnButton : public TCustomButton {
 public:
  explicit TStdCtrlsDrawnButton(rtl::TComponent* owner) : TCustomButton(owner) {}
  std::vector<win::UINT> states;
  // One entry for each SetButtonStyle call, so back() tells whether the button is now the one that
  // answers Enter.
  std::vector<bool> defaults;
  int clicks = 0;
  bool checked = false;
  // Counts, then passes the click on, so the normal effects of a click still happen.
  void Click() override {
    ++clicks;
    TCustomButton::Click();
  }
  // The state lives in the field above, where the action test can see that the action link reached
  // these overrides.
  bool GetChecked() override { return checked; }
  void SetChecked(bool value) override { checked = value; }
  // Before the first paint this gives all bits set, which equals no state the tests expect, so a
  // comparison fails cleanly where back() would be undefined.
  win::UINT LastState() const { return states.empty() ? ~0u : states.back(); }

 protected:
  void CreateParams(TCreateParams& params) override {
    TCustomButton::CreateParams(params);
    // Added after the base class has filled in the style, which would otherwise overwrite it. The
    // bits are 0xB, so they also cover a base type of push button (0) or default push button (1).
    params.Style |= win::BS_OWNERDRAW;
  }
  void SetButtonStyle(bool isDefault) override {
    defaults.push_back(isDefault);
    TCustomButton::SetButtonStyle(isDefault);
  }
  void Dispatch(void* message) override {
    auto& m = *static_cast<TMessage*>(message);
    // Handled completely here, so the base class does not see the request. The rectangle to draw
    // must be the whole client area.
    if (m.Msg == CN_DRAWITEM) {
      const auto* item = reinterpret_cast<const win::DRAWITEMSTRUCT*>(m.LParam);
      states.push_back(item->itemState);
      EXPECT_EQ(item->CtlType, win::ODT_BUTTON);
      EXPECT_EQ(item->hwndItem, Handle());
      EXPECT_EQ(TRect(item->rcItem), ClientRect());
      return;
    }
    TCustomButton::Dispatch(message);
  }
};

}  // namespace

TEST_F(StdCtrls, OwnerDrawnButtonPaintsItsStatesAndClicksOnReleaseInsideOrBySpace) {
  auto form = Make<TForm>(nullptr);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 200, 100);
  // The check box takes the focus when the form shows.
  auto* check = rtl::Create<TCheckBox>(form.get());
  check->SetParent(form.get());
  check->SetBounds(10, 60, 75, 17);
  auto* b = rtl::Create<TStdCtrlsDrawnButton>(form.get());
  b->SetParent(form.get());
  b->SetBounds(10, 10, 75, 25);
  b->SetDefault(true);
  auto* other = rtl::Create<TButton>(form.get());
  other->SetParent(form.get());
  other->SetBounds(100, 10, 75, 25);
  form->Show();
  Process();
  // The drawn button must start without the focus: the next check compares the complete state and
  // expects the default bit alone.
  ASSERT_TRUE(check->Focused());
  ASSERT_FALSE(b->states.empty()) << "an owner-drawn button paints through CN_DRAWITEM";
  EXPECT_EQ(b->LastState(), win::ODS_DEFAULT);
  EXPECT_EQ(b->defaults.back(), true);

  // Converts on each call, from the button's own coordinates to the screen ones that the mouse
  // functions take.
  const auto at = [&](int x, int y) { return b->ClientToScreen(TPoint{x, y}); };
  // Down inside: focused and selected; out and in again follows the pointer.
  TPoint p = at(10, 10);
  win::headless::MouseMove(p.x, p.y);
  win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
  Process();
  // Pressing the mouse also moves the focus here, so three bits are expected together.
  EXPECT_EQ(b->LastState(), win::ODS_SELECTED | win::ODS_FOCUS | win::ODS_DEFAULT);
  // x = 120 is beyond the button's width of 75 and over the second button. The pressed button has
  // captured the mouse, so it still gets the move and drops its selected state.
  p = at(120, 10);
  win::headless::MouseMove(p.x, p.y);
  Process();
  EXPECT_EQ(b->LastState(), win::ODS_FOCUS | win::ODS_DEFAULT);
  // Released outside: no click.
  win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
  Process();
  // The press began on this button but ended off it, so it is cancelled.
  EXPECT_EQ(b->clicks, 0);
  // Pressed and released inside: one click.
  p = at(20, 12);
  win::headless::Click(p.x, p.y);
  Process();
  EXPECT_EQ(b->clicks, 1);
  EXPECT_EQ(b->LastState(), win::ODS_FOCUS | win::ODS_DEFAULT);
  // Space: selected while held, the click on release.
  win::headless::KeyDown(win::VK_SPACE);
  Process();
  EXPECT_EQ(b->LastState(), win::ODS_SELECTED | win::ODS_FOCUS | win::ODS_DEFAULT);
  // Still the one click from the mouse: holding the space bar down does not count yet.
  EXPECT_EQ(b->clicks, 1);
  win::headless::KeyUp(win::VK_SPACE);
  Process();
  EXPECT_EQ(b->clicks, 2);
  // Another button takes the focus: this one no longer answers Enter.
  other->SetFocus();
  Process();
  // Focus and default go together: while the other button has the focus it answers Enter, although
  // SetDefault(true) still stands for this one.
  EXPECT_EQ(b->LastState(), 0u);
  EXPECT_EQ(b->defaults.back(), false);
  b->SetEnabled(false);
  Process();
  EXPECT_EQ(b->LastState(), win::ODS_DISABLED);
}

TEST_F(StdCtrls, ButtonKeepsItsStyleAndWordWrapInTheWindowAndFollowsItsActionsChecked) {
  auto form = Make<TForm>(nullptr);
  auto* b = rtl::Create<TStdCtrlsDrawnButton>(form.get());
  b->SetParent(form.get());
  // Asks for the handle each time, because changing a property may replace the window and make an
  // older handle stale.
  const auto kind = [&] { return win::DWORD(win::GetWindowLongW(b->Handle(), win::GWL_STYLE)); };
  // The button kind is a number in the low bits, not a set of flags, so it is masked out and
  // compared as a whole.
  EXPECT_EQ(kind() & win::BS_TYPEMASK, win::BS_OWNERDRAW);
  EXPECT_EQ(kind() & win::BS_MULTILINE, 0u);
  const win::HWND first = b->Handle();
  b->SetWordWrap(true);
  EXPECT_NE(kind() & win::BS_MULTILINE, 0u);
  b->SetStyle(TCustomButton::bsCommandLink);
  EXPECT_EQ(b->Style(), TCustomButton::bsCommandLink);
  (void)first;

  auto* plain = rtl::Create<TButton>(form.get());
  plain->SetParent(form.get());
  // A plain button has no owner-draw style laid over it, so here the chosen kind can be read back
  // from the window.
  plain->SetStyle(TCustomButton::bsSplitButton);
  EXPECT_EQ(win::DWORD(win::GetWindowLongW(plain->Handle(), win::GWL_STYLE)) & win::BS_TYPEMASK,
            win::BS_SPLITBUTTON);

  auto* action = rtl::Create<TAction>(form.get());
  action->SetCaption(u"Marcar");
  b->SetAction(action);
  EXPECT_NE(dynamic_cast<TButtonActionLink*>(b->ActionLink()), nullptr);
  // The action passes its state through the link to the button's SetChecked override, so the field
  // changes without a click.
  action->SetChecked(true);
  EXPECT_TRUE(b->checked);
  action->SetChecked(false);
  EXPECT_FALSE(b->checked);
}

TEST_F(StdCtrls, EditAndMemoAreTheNativeEditWindow) {
  // What the control and the native window procedure say is one state.
  EditForm f;
  win::HWND h = f.edit->Handle();
  f.edit->SetText(u"uma palavra");
  f.edit->SetSelStart(4);
  // Calls the window procedure directly and gets the caret that the control's own method has just
  // set.
  EXPECT_EQ(win::EditWndProc(h, EM_GETCARETINDEX, 0, 0), 4);
  // The result packs two coordinates: x in the low word and y in the high one.
  const win::LRESULT x0 = win::EditWndProc(h, EM_POSFROMCHAR, 0, 0);
  const win::LRESULT x4 = win::EditWndProc(h, EM_POSFROMCHAR, 4, 0);
  EXPECT_GT(win::LOWORD(x4), win::LOWORD(x0)) << "positions of characters";
  win::DWORD full = 0;
  // The position holds x alone, with y = 0 in the high word. The index comes back through the
  // pointer, and the x of character 4 must lead back to 4.
  win::EditWndProc(h, EM_CHARFROMPOS, reinterpret_cast<win::WPARAM>(&full), win::LPARAM(win::LOWORD(x4)));
  EXPECT_EQ(full, 4u);
  // Ctrl+Right jumps a word, a double click selects one.
  f.edit->SetSelStart(0);
  win::headless::KeyDown(win::VK_CONTROL);
  win::headless::PressKey(win::VK_RIGHT);
  win::headless::KeyUp(win::VK_CONTROL);
  Process();
  // "uma" and the space after it take positions 0 to 3, so the next word starts at 4.
  EXPECT_EQ(f.edit->CaretIndex(), 4);
  // Character 6 is inside "palavra", which covers positions 4 to 10.
  const TPoint p = f.edit->ClientToScreen(TPoint{int(win::LOWORD(win::EditWndProc(h, EM_POSFROMCHAR, 6, 0))), 10});
  win::headless::Click(p.x, p.y);
  // Two clicks at one point with nothing in between make the double click.
  win::headless::Click(p.x, p.y);
  Process();
  EXPECT_EQ(f.edit->SelText(), u"palavra");
  // The hint, the margins and the alignment reach the window.
  f.edit->SetTextHint(u"Digite");
  win::WCHAR buffer[16] = {};
  // The 16 is the buffer's size in characters, not in bytes.
  EXPECT_TRUE(win::SendMessageW(h, EM_GETCUEBANNER, reinterpret_cast<win::WPARAM>(buffer), 16));
  EXPECT_EQ(std::u16string(buffer), u"Digite");
  // Left margin in the low word, right margin in the high word, 2 pixels each.
  EXPECT_EQ(win::SendMessageW(h, EM_GETMARGINS, 0, 0), win::MAKELONG(2, 2));
  f.edit->SetAlignment(taRightJustify);
  EXPECT_TRUE(win::GetWindowLongPtrW(h, win::GWL_STYLE) & win::ES_RIGHT);
  EXPECT_EQ(f.edit->Text(), u"uma palavra") << "the window and its text stay";
  // Alignment is changed in the existing window, so the handle taken at the start is still good.
  EXPECT_EQ(f.edit->Handle(), h);

  // The memo: multi-line with vertical auto scroll; rows read back by EM_GETLINE.
  TMemo* memo = rtl::Create<TMemo>(f.form.get());
  memo->SetParent(f.form.get());
  memo->SetBounds(10, 40, 150, 60);
  memo->SetText(u"um\r\ndois");
  const auto style = win::GetWindowLongPtrW(memo->Handle(), win::GWL_STYLE);
  EXPECT_TRUE(style & win::ES_MULTILINE);
  EXPECT_TRUE(style & win::ES_AUTOVSCROLL);
  // EM_GETLINE reads the buffer's capacity from its first element, so that must hold 8 before the
  // call.
  win::WCHAR row[8] = {8};
  const auto n = win::EditWndProc(memo->Handle(), win::EM_GETLINE, 1, reinterpret_cast<win::LPARAM>(row));
  // The message returns the number of characters and adds no terminating null, so the string is
  // built from that length. Row 1 is the second one, "dois".
  EXPECT_EQ(std::u16string(row, size_t(n)), u"dois");
}
