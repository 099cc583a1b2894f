// The hints of the layout control's own parts: a person rests the pointer
// on a group's button and its hint shows (not while customizing, not for a
// disabled button); elsewhere the window's own hint does.
#include <gtest/gtest.h>

#include "lib/layout/dxLayoutControl.h"
#include "lib/layout/dxLayoutGroupButtons.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "platform/ui/hints.h"
#include "platform/win/headless.h"
#include "tests/layout/layout_fixture.h"

namespace layout_test {
namespace {

// Checks which hint text the layout control gives for a point, by two routes: a CM_HINTSHOW
// message carrying a THintInfo, and the status hint that a mouse move puts into the window's own
// Hint. Both tests build one group with an enabled button, a disabled button and a captioned
// label, let the messages run, and then take their points from the view infos' bounds. The cases
// run in order on the same control, so each starts from the state that the one before it left.
TEST_F(LayoutTest, AGroupButtonUnderThePointerGivesItsHint) {
  auto* control = rtl::Create<TdxLayoutControl>(form.get());
  control->SetParent(form.get());
  control->SetBounds(20, 20, 300, 200);
  control->SetHint(u"Painel|O painel da bomba");
  control->SetShowHint(true);
  auto* group = static_cast<TdxLayoutGroup*>(control->Container()->CreateGroup(nullptr, control->Items()));
  group->SetCaption(u"Totais");
  TdxLayoutGroupButton* refresh = group->ButtonOptions()->Buttons()->Add();
  refresh->SetHint(u"Atualizar|Atualiza os totais");
  TdxLayoutGroupButton* locked = group->ButtonOptions()->Buttons()->Add();
  locked->SetHint(u"Trancar");
  locked->SetEnabled(false);
  auto* label = control->Container()->CreateItem(TdxLayoutLabeledItem::classInfo(), group);
  label->SetCaption(u"Litros");
  win::headless::ProcessMessages();
  auto* buttons = static_cast<TdxLayoutGroupViewInfo*>(group->ViewInfo())->ButtonsViewInfo();
  ASSERT_NE(buttons, nullptr);
  ASSERT_EQ(buttons->GetButtonViewInfoCount(), 2);
  // Integer halving keeps the point inside a rectangle with edges from 0 up and at least one pixel
  // wide: edges 10 and 31 give 20, and 10 and 11 give 10.
  auto centre = [](const TRect& R) { return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; };
  const TRect refreshBounds = buttons->GetButtonViewInfos(0)->BoundsRect();
  const TRect lockedBounds = buttons->GetButtonViewInfos(1)->BoundsRect();
  struct Case {
    const char* what;
    TPoint at;
    bool customizing;
    String hint;
    TRect cursorRect;  // empty: the window's own handling
  } cases[] = {
      {"the button's short hint", centre(refreshBounds), false, u"Atualizar", refreshBounds},
      {"a disabled button: the window's", centre(lockedBounds), false, u"Painel", TRect{}},
      {"on the caption: the window's", centre(label->ViewInfo()->Bounds()), false, u"Painel", TRect{}},
      {"customizing: the window's", centre(refreshBounds), true, u"Painel", TRect{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first and last cases aim at the same button and differ only in this flag, so it is set
    // for each case before the pointer moves.
    control->SetCustomization(c.customizing);
    win::headless::ProcessMessages();
    // The pointer rests there, as a person's does before a hint shows.
    const TPoint screen = control->ClientToScreen(c.at);
    win::headless::MouseMove(screen.x, screen.y);
    win::headless::ProcessMessages();
    ui::THintInfo info;
    info.HintControl = control;
    info.CursorPos = c.at;
    info.HintStr = u"Painel";  // what the application puts there from the window's own hint
    // The message is sent directly with the address of info, and the control answers by writing
    // into that struct. The result is 0 in all four cases, so the texts and not the result tell
    // the button's hint from the window's.
    const win::LRESULT result = control->Perform(ui::CM_HINTSHOW, 0, reinterpret_cast<win::LPARAM>(&info));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(info.HintStr, c.hint);
    // A case with an empty rectangle checks the text alone; its CursorRect may hold anything.
    if (c.cursorRect != TRect{}) {
      EXPECT_EQ(info.CursorRect, c.cursorRect) << "the hint lives while the pointer stays on the button";
    }
  }
  control->SetCustomization(false);
}

// The status hint follows the real pointer: the button's hint over the
// button, the window's own hint anywhere else (and back again).
TEST_F(LayoutTest, TheStatusHintFollowsThePointerOverTheGroupButtons) {
  auto* control = rtl::Create<TdxLayoutControl>(form.get());
  control->SetParent(form.get());
  control->SetBounds(20, 20, 300, 200);
  // This text has to survive the whole test: the pointer changes what Hint() returns, while
  // GetHint() must go on giving back these words.
  control->SetHintText(u"Painel|O painel da bomba");
  auto* group = static_cast<TdxLayoutGroup*>(control->Container()->CreateGroup(nullptr, control->Items()));
  group->SetCaption(u"Totais");
  group->ButtonOptions()->Buttons()->Add()->SetHint(u"Atualizar|Atualiza os totais");
  TdxLayoutGroupButton* locked = group->ButtonOptions()->Buttons()->Add();
  locked->SetHint(u"Trancar");
  locked->SetEnabled(false);
  auto* label = control->Container()->CreateItem(TdxLayoutLabeledItem::classInfo(), group);
  label->SetCaption(u"Litros");
  win::headless::ProcessMessages();
  auto* buttons = static_cast<TdxLayoutGroupViewInfo*>(group->ViewInfo())->ButtonsViewInfo();
  ASSERT_EQ(buttons->GetButtonViewInfoCount(), 2);
  auto centre = [](const TRect& R) { return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; };
  struct Case {
    const char* what;
    TPoint at;
    String status;
  } cases[] = {
      {"over the button", centre(buttons->GetButtonViewInfos(0)->BoundsRect()), u"Atualizar"},
      {"over the caption", centre(label->ViewInfo()->Bounds()), u"Painel|O painel da bomba"},
      {"back over the button", centre(buttons->GetButtonViewInfos(0)->BoundsRect()), u"Atualizar"},
      {"over a disabled button", centre(buttons->GetButtonViewInfos(1)->BoundsRect()), u"Painel|O painel da bomba"},
      {"over the free area", TPoint{290, 190}, u"Painel|O painel da bomba"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Asked before the mouse moves, so the answer has to come from the point passed in and not
    // from where the pointer was left by the previous case.
    EXPECT_EQ(control->GetStatusHint(c.at), c.status);
    const TPoint screen = control->ClientToScreen(c.at);
    win::headless::MouseMove(screen.x, screen.y);
    win::headless::ProcessMessages();
    EXPECT_EQ(control->Hint(), c.status) << "what a status bar reading the window's hint shows";
    EXPECT_EQ(control->GetHint(), u"Painel|O painel da bomba") << "the user's hint is kept";
  }
}

}  // namespace
}  // namespace layout_test
