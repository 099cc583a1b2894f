// Editors freed by what their buttons and history make heard: a button
// editor whose button click (by the mouse or by Ctrl+Enter) frees it, also
// from the button of the dialog the click opens, and a
// most-recently-used editor freed by its ellipsis button or by the
// announcement of a new text entered with Enter. The handler runs once and
// the form goes on with the next editor.
#include <gtest/gtest.h>

#include <string>

#include "lib/editors/cxButtonEdit.h"
#include "lib/editors/cxMRUEdit.h"
#include "lib/editors/cxTextEdit.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "platform/win/headless.h"
#include "tests/editors/drop_down_support.h"

namespace editorstest {
namespace {

using namespace editors;

enum class FreedBy { ButtonClickByMouse, ButtonClickByKey, DialogButton, MRUEllipsisByMouse, MRUNewTextOnEnter };

struct ButtonFreedCase {
  const char* name;
  FreedBy by;
};

const ButtonFreedCase kButtonFreedCases[] = {
    {"ButtonClickByMouse", FreedBy::ButtonClickByMouse},
    {"ButtonClickByKey", FreedBy::ButtonClickByKey},
    {"DialogButtonOfTheClick", FreedBy::DialogButton},
    {"MRUEllipsisByMouse", FreedBy::MRUEllipsisByMouse},
    {"MRUNewTextOnEnter", FreedBy::MRUNewTextOnEnter},
};

class ButtonEditFreed : public DropDownTest, public ::testing::WithParamInterface<ButtonFreedCase> {
 protected:
  void SetUp() override {
    DropDownTest::SetUp();
    cxButtonEditUnitStart();
  }
  void TearDown() override {
    DropDownTest::TearDown();
    cxButtonEditUnitStop();
  }
};

TEST_P(ButtonEditFreed, TheHandlerRunsOnceAndTheNextEditorTakesTheKeys) {
  const ButtonFreedCase& c = GetParam();
  const bool mru = c.by == FreedBy::MRUEllipsisByMouse || c.by == FreedBy::MRUNewTextOnEnter;
  TcxCustomEdit* edit = nullptr;
  TcxMRUEdit* mruEdit = nullptr;
  TcxButtonEdit* buttonEdit = nullptr;
  if (mru) {
    edit = mruEdit = Place<TcxMRUEdit>(20, 20, 150, 21);
    mruEdit->Properties()->Items()->Add(u"Posto A");
    mruEdit->Properties()->SetImmediateDropDownWhenKeyPressed(false);
  } else {
    edit = buttonEdit = Place<TcxButtonEdit>(20, 20, 150, 21);
  }
  auto* next = Place<TcxTextEdit>(20, 200, 150, 21);
  int runs = 0;
  auto frees = [&] {
    ++runs;
    edit->Free();
    edit = nullptr;
  };
  // The dialog the button opens: its one button frees the editor and closes it.
  Owned<ui::TForm> dialog(rtl::Create<ui::TForm>(nullptr));
  dialog->SetBounds(300, 100, 200, 100);
  auto* remove = rtl::Create<ui::TButton>(dialog.get());
  remove->SetParent(dialog.get());
  remove->SetBounds(10, 10, 80, 25);
  remove->SetModalResult(ui::mrOk);
  const auto onRemove = rtl::TNotifyEvent::fromClosure(next, [&](rtl::TObject*) { frees(); });
  remove->SetOnClick(onRemove);
  // Made for the next editor, which stays: the handlers only call `frees`, whose state outlives them.
  switch (c.by) {
    case FreedBy::ButtonClickByMouse:
    case FreedBy::ButtonClickByKey:
      buttonEdit->Properties()->OnButtonClick =
          TcxEditButtonClickEvent::fromClosure(next, [&](rtl::TObject*, int) { frees(); });
      break;
    case FreedBy::DialogButton:
      // The person clicks the dialog's button once it shows.
      dialog->SetOnShow(rtl::TNotifyEvent::fromClosure(next, [&](rtl::TObject*) {
        const win::POINT p = ScreenPoint(remove, 20, 10);
        win::headless::MouseMove(p.x, p.y);
        win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
        win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
      }));
      buttonEdit->Properties()->OnButtonClick = TcxEditButtonClickEvent::fromClosure(
          next, [&](rtl::TObject*, int) { EXPECT_EQ(dialog->ShowModal(), ui::mrOk); });
      break;
    case FreedBy::MRUEllipsisByMouse:
      mruEdit->Properties()->OnButtonClick = rtl::TNotifyEvent::fromClosure(next, [&](rtl::TObject*) { frees(); });
      break;
    case FreedBy::MRUNewTextOnEnter:
      mruEdit->Properties()->OnNewLookupDisplayText =
          TcxNewLookupDisplayTextEvent::fromClosure(next, [&](rtl::TObject*, const String&) { frees(); });
      break;
  }
  Focus(edit);
  Process();
  switch (c.by) {
    case FreedBy::ButtonClickByMouse:
    case FreedBy::DialogButton:
    case FreedBy::MRUEllipsisByMouse: {
      const int button = mru ? 1 : 0;
      ASSERT_GT(edit->ViewInfo()->ButtonCount(), button);
      const TRect b = edit->ViewInfo()->Buttons(button)->Bounds;
      const int x = (b.left + b.right) / 2, y = (b.top + b.bottom) / 2;
      MouseMove(edit, x, y);
      MouseDown(edit, x, y);
      MouseUp(edit, x, y);
      break;
    }
    case FreedBy::ButtonClickByKey:
      win::headless::KeyDown(win::VK_CONTROL);
      win::headless::PressKey(win::VK_RETURN);
      win::headless::KeyUp(win::VK_CONTROL);
      Process();
      break;
    case FreedBy::MRUNewTextOnEnter:
      Type(u"Posto B");
      Key(win::VK_RETURN);
      break;
  }
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(edit, nullptr);
  EXPECT_EQ(form()->ControlCount(), 1);
  // The next editor takes the focus and what is typed.
  Focus(next);
  Type(u"ok");
  EXPECT_EQ(rtl::StringToUtf8(next->Text()), "ok");
}

INSTANTIATE_TEST_SUITE_P(Cases, ButtonEditFreed, ::testing::ValuesIn(kButtonFreedCases),
                         [](const ::testing::TestParamInfo<ButtonFreedCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace editorstest
