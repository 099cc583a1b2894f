// A control freed by its own handler, driven as a person would: a click or a
// double click that frees the panel or label clicked, a button whose click
// frees its form, an edit whose key handlers (or the form's previewing ones)
// free it. The handler runs once and the form goes on.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/stdctrls.h"
#include "tests/ui/ui_fixture.h"

using namespace ui;
using namespace uitest;

namespace {

// Chooses both the event that gets the freeing handler and the input that fires it: mouse clicks
// for the first two, one key press for the rest. The Preview values hook the key events of the
// form, the others those of the control.
enum class Act { Click, DoubleClick, KeyDown, KeyPress, KeyUp, PreviewKeyDown, PreviewKeyPress, PreviewKeyUp };
enum class Target { Panel, Label, Button, Edit };

struct FreedCase {
  const char* name;
  Target target;
  Act act;
  bool freesForm;  // else the control itself
};

// A row with KeyDown, KeyPress or KeyUp must target Edit, since the test sets those handlers
// through a cast that gives null for other controls.
const FreedCase kFreedCases[] = {
    {"PanelClickFreesThePanel", Target::Panel, Act::Click, false},
    {"PanelDoubleClickFreesThePanel", Target::Panel, Act::DoubleClick, false},
    {"LabelClickFreesTheLabel", Target::Label, Act::Click, false},
    {"ButtonClickFreesTheButton", Target::Button, Act::Click, false},
    {"ButtonClickFreesTheForm", Target::Button, Act::Click, true},
    {"EditKeyDownFreesTheEdit", Target::Edit, Act::KeyDown, false},
    {"EditKeyPressFreesTheEdit", Target::Edit, Act::KeyPress, false},
    {"EditKeyUpFreesTheEdit", Target::Edit, Act::KeyUp, false},
    {"EditKeyDownFreesTheForm", Target::Edit, Act::KeyDown, true},
    {"FormPreviewOfKeyDownFreesTheEdit", Target::Edit, Act::PreviewKeyDown, false},
    {"FormPreviewOfKeyPressFreesTheEdit", Target::Edit, Act::PreviewKeyPress, false},
    {"FormPreviewOfKeyUpFreesTheEdit", Target::Edit, Act::PreviewKeyUp, false},
};

class FreedInHandler : public UiTest, public ::testing::WithParamInterface<FreedCase> {};

TEST_P(FreedInHandler, RunsOnceAndTheFormGoesOn) {
  const FreedCase& c = GetParam();
  // No case frees this form, so the handlers are bound to it and it can take input at the end.
  Owned<TForm> other = Make<TForm>(nullptr);
  other->SetBounds(400, 100, 200, 150);
  other->Show();
  Owned<TForm> form = Make<TForm>(nullptr);
  form->SetBounds(100, 100, 280, 200);
  TControl* control = nullptr;
  switch (c.target) {
    case Target::Panel: control = rtl::Create<TPanel>(form.get()); break;
    case Target::Label: {
      auto* label = rtl::Create<TLabel>(form.get());
      // Without auto-size the label keeps the 120 by 30 bounds set below, so the click lands on it
      // whatever its caption measures.
      label->SetAutoSize(false);
      label->SetCaption(u"Placa");
      control = label;
      break;
    }
    case Target::Button: control = rtl::Create<TButton>(form.get()); break;
    case Target::Edit: control = rtl::Create<TEdit>(form.get()); break;
  }
  control->SetParent(form.get());
  control->SetBounds(10, 10, 120, 30);
  // Made active before the form shows, so that the key press goes to the edit.
  if (auto* edit = dynamic_cast<TEdit*>(control)) form->SetActiveControl(edit);
  form->Show();
  Process();
  int runs = 0;
  // Touches only locals of the test, which outlive the freed object. Clearing the pointer last
  // also shows that the handler ran to its end.
  auto frees = [&] {
    ++runs;
    if (c.freesForm) form.reset();
    else control->Free();
    control = nullptr;
  };
  const auto onNotify = TNotifyEvent::fromClosure(other.get(), [&](rtl::TObject*) { frees(); });
  const auto onKey = TKeyEvent::fromClosure(other.get(), [&](rtl::TObject*, rtl::Word&, TShiftState) { frees(); });
  const auto onKeyPress = TKeyPressEvent::fromClosure(other.get(), [&](rtl::TObject*, rtl::Char&) { frees(); });
  auto* edit = dynamic_cast<TEdit*>(control);
  switch (c.act) {
    case Act::Click: control->SetOnClick(onNotify); break;
    case Act::DoubleClick: control->SetOnDblClick(onNotify); break;
    case Act::KeyDown: edit->SetOnKeyDown(onKey); break;
    case Act::KeyPress: edit->SetOnKeyPress(onKeyPress); break;
    case Act::KeyUp: edit->SetOnKeyUp(onKey); break;
    case Act::PreviewKeyDown: form->SetOnKeyDown(onKey); break;
    case Act::PreviewKeyPress: form->SetOnKeyPress(onKeyPress); break;
    case Act::PreviewKeyUp: form->SetOnKeyUp(onKey); break;
  }
  form->SetKeyPreview(true);
  // Worked out while the control still exists; (20, 10) lies inside its 120 by 30 area.
  const TPoint p = control->ClientToScreen(TPoint{20, 10});
  if (c.act == Act::Click || c.act == Act::DoubleClick) {
    win::headless::MouseMove(p.x, p.y);
    win::headless::Click(p.x, p.y);
    // Only the double-click handler is set, so the first click frees nothing and the second, at
    // the same point, fires it.
    if (c.act == Act::DoubleClick) win::headless::Click(p.x, p.y);
  } else {
    // One press serves all the key cases. Where key down does the freeing, the rest of the press
    // arrives with the control already gone.
    win::headless::PressKey('A', u"a");
  }
  Process();
  // 0 would mean the input never reached the handler, 2 that it was told again after the free.
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(control, nullptr);
  EXPECT_EQ(form == nullptr, c.freesForm);
  // The control was the form's only child, so a surviving form must have dropped it from its list.
  if (form) EXPECT_EQ(form->ControlCount(), 0);
  // The other form still takes an edit and what is typed into it.
  auto* typed = rtl::Create<TEdit>(other.get());
  typed->SetParent(other.get());
  typed->SetBounds(10, 10, 120, 24);
  other->SetActiveControl(typed);
  // Focus is moved here explicitly, as the clicks or keys before went to the first form.
  win::headless::FocusIn(other->Handle());
  Process();
  win::headless::TypeText(u"ok");
  Process();
  EXPECT_EQ(rtl::StringToUtf8(typed->Text()), "ok");
}

// The row's name ends the test's name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FreedInHandler, ::testing::ValuesIn(kFreedCases),
                         [](const ::testing::TestParamInfo<FreedCase>& i) { return std::string(i.param.name); });

}  // namespace
