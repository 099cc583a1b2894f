// A text editor freed by its own handler while a person types into it or
// leaves it: its key handlers, the change of its text, the change of its
// value on Enter and its check (on Enter and as Tab leaves it), its exit
// when Tab moves on, and the question whether it may be edited. The handler runs once and the form
// goes on with the next editor.
#include <gtest/gtest.h>

#include <string>

#include "lib/editors/cxTextEdit.h"
#include "platform/win/headless.h"
#include "tests/editors/edit_control_support.h"

namespace editorstest {
namespace {

using editors::TcxTextEdit;

enum class EditFrees { OnKeyDown, OnKeyPress, OnKeyUp, OnChange, OnEditValueChanged, OnExit, OnEditing, OnValidate };

struct EditFreedCase {
  const char* name;
  EditFrees by;
  win::UINT key;  // pressed in the editor
  const char16_t* text;
};

const EditFreedCase kEditFreedCases[] = {
    {"KeyDown", EditFrees::OnKeyDown, 'A', u"a"},
    {"KeyPress", EditFrees::OnKeyPress, 'A', u"a"},
    {"KeyUp", EditFrees::OnKeyUp, 'A', u"a"},
    {"Change", EditFrees::OnChange, 'A', u"a"},
    {"EditValueChangedOnEnter", EditFrees::OnEditValueChanged, win::VK_RETURN, u""},
    {"ExitByTab", EditFrees::OnExit, win::VK_TAB, u""},
    {"EditingOnKeyPress", EditFrees::OnEditing, 'A', u"a"},
    {"EditingOnDelete", EditFrees::OnEditing, win::VK_DELETE, u""},
    {"ValidateOnEnter", EditFrees::OnValidate, win::VK_RETURN, u""},
    {"ValidateOnExitByTab", EditFrees::OnValidate, win::VK_TAB, u""},
};

class EditFreed : public EditControlTest, public ::testing::WithParamInterface<EditFreedCase> {};

TEST_P(EditFreed, TheHandlerRunsOnceAndTheNextEditorTakesTheKeys) {
  const EditFreedCase& c = GetParam();
  auto* edit = Place<TcxTextEdit>(10, 10, 150, 21);
  auto* next = Place<TcxTextEdit>(10, 40, 150, 21);
  edit->SetTabOrder(0);
  next->SetTabOrder(1);
  if (c.by == EditFrees::OnEditValueChanged || c.by == EditFrees::OnValidate)
    edit->Properties()->SetValidateOnEnter(true);
  Focus(edit);
  // Once typed into, the editor is no longer asked whether it may be edited.
  if (c.by != EditFrees::OnEditing) Type(u"x");
  int runs = 0;
  auto frees = [&] {
    ++runs;
    edit->Free();
    edit = nullptr;
  };
  rtl::TComponent* origin = next;
  const auto onNotify = rtl::TNotifyEvent::fromClosure(origin, [&](rtl::TObject*) { frees(); });
  const auto onKey =
      ui::TKeyEvent::fromClosure(origin, [&](rtl::TObject*, rtl::Word&, ui::TShiftState) { frees(); });
  const auto onKeyPress = ui::TKeyPressEvent::fromClosure(origin, [&](rtl::TObject*, rtl::Char&) { frees(); });
  switch (c.by) {
    case EditFrees::OnKeyDown: edit->SetOnKeyDown(onKey); break;
    case EditFrees::OnKeyPress: edit->SetOnKeyPress(onKeyPress); break;
    case EditFrees::OnKeyUp: edit->SetOnKeyUp(onKey); break;
    case EditFrees::OnChange: edit->Properties()->OnChange = onNotify; break;
    case EditFrees::OnEditValueChanged: edit->Properties()->OnEditValueChanged = onNotify; break;
    case EditFrees::OnExit: edit->SetOnExit(onNotify); break;
    case EditFrees::OnEditing:
      edit->OnEditing = editors::TcxEditEditingEvent::fromClosure(origin, [&](rtl::TObject*, bool&) { frees(); });
      break;
    case EditFrees::OnValidate:
      edit->Properties()->OnValidate = editors::TcxEditValidateEvent::fromClosure(
          origin, [&](rtl::TObject*, rtl::Variant&, rtl::String&, bool&) { frees(); });
      break;
  }
  Key(c.key, c.text);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(edit, nullptr);
  EXPECT_EQ(form()->ControlCount(), 1);
  // The next editor takes the focus and what is typed.
  Focus(next);
  Type(u"ok");
  EXPECT_EQ(rtl::StringToUtf8(next->Text()), "ok");
}

INSTANTIATE_TEST_SUITE_P(Cases, EditFreed, ::testing::ValuesIn(kEditFreedCases),
                         [](const ::testing::TestParamInfo<EditFreedCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace editorstest
