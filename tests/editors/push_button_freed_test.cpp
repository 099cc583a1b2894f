// A push button whose click handler frees the button itself or the form it
// stands on, clicked as a person would: by the mouse (focusable or as a speed
// button), by Space and by its accelerator. The click is heard once and the
// program goes on.
#include <gtest/gtest.h>

#include <string>

#include "lib/editors/cxButtons.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "tests/editors/push_button_support.h"

namespace editorstest {
namespace {

enum class ClickBy { Mouse, SpeedButtonMouse, Space, Accelerator };
enum class Frees { Button, Form };

struct FreedCase {
  const char* name;
  ClickBy by;
  Frees frees;
};

const FreedCase kFreedCases[] = {
    {"MouseFreesTheButton", ClickBy::Mouse, Frees::Button},
    {"MouseFreesTheForm", ClickBy::Mouse, Frees::Form},
    {"SpeedButtonFreesTheButton", ClickBy::SpeedButtonMouse, Frees::Button},
    {"SpeedButtonFreesTheForm", ClickBy::SpeedButtonMouse, Frees::Form},
    {"SpaceFreesTheButton", ClickBy::Space, Frees::Button},
    {"SpaceFreesTheForm", ClickBy::Space, Frees::Form},
    {"AcceleratorFreesTheButton", ClickBy::Accelerator, Frees::Button},
    {"AcceleratorFreesTheForm", ClickBy::Accelerator, Frees::Form},
};

class PushButtonFreed : public PushButtonTest, public ::testing::WithParamInterface<FreedCase> {};

TEST_P(PushButtonFreed, TheClickIsHeardOnceAndTheProgramGoesOn) {
  const FreedCase& c = GetParam();
  // A form of its own, beside the fixture's, so that it may go.
  Owned<ui::TForm> own(rtl::Create<ui::TForm>(nullptr));
  own->SetBorderStyle(ui::bsNone);
  own->SetBounds(100, 100, 300, 200);
  own->Show();
  Process();
  auto* b = rtl::Create<editors::TcxButton>(own.get());
  b->SetParent(own.get());
  b->SetBounds(10, 10, 90, 28);
  b->SetCaption(u"&Sair");
  if (c.by == ClickBy::SpeedButtonMouse) b->SetCanBeFocused(false);
  Process();
  int clicks = 0;
  // Held here too: the button's own copy goes with it while the handler runs.
  const auto onClick = rtl::TNotifyEvent::fromClosure(form(), [&](rtl::TObject*) {
    ++clicks;
    if (c.frees == Frees::Button) b->Free();
    else own.reset();
    b = nullptr;
  });
  b->SetOnClick(onClick);
  switch (c.by) {
    case ClickBy::Mouse:
    case ClickBy::SpeedButtonMouse: Click(b, 20, 10); break;
    case ClickBy::Space:
      b->SetFocus();
      Process();
      win::headless::PressKey(win::VK_SPACE);
      Process();
      break;
    case ClickBy::Accelerator:
      b->SetFocus();
      Process();
      win::headless::KeyDown(win::VK_MENU);
      win::headless::PressKey('S', u"s");
      win::headless::KeyUp(win::VK_MENU);
      Process();
      break;
  }
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(own == nullptr, c.frees == Frees::Form);
  if (own) EXPECT_EQ(own->ControlCount(), 0);
  // The fixture's form still takes a button and its click.
  auto* other = PlaceButton(10, 10);
  other->SetOnClick(rtl::TNotifyEvent::fromClosure(other, [&](rtl::TObject*) { ++clicks; }));
  Click(other, 20, 10);
  EXPECT_EQ(clicks, 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, PushButtonFreed, ::testing::ValuesIn(kFreedCases),
                         [](const ::testing::TestParamInfo<FreedCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace editorstest
