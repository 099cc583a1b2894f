// The mouse wheel: WM_MOUSEWHEEL reaches the control under the pointer as
// CM_MOUSEWHEEL, OnMouseWheel then OnMouseWheelDown/Up per notch, and an
// unanswered wheel climbs to the parent, each control asked once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/format.h"
#include "platform/ui/stdctrls.h"
#include "tests/ui/ui_fixture.h"

using namespace ui;
using namespace uitest;

namespace {

// Sends wheel turns through the headless window system and checks which controls hear them, in
// what order, and what is left for the parent. Nest builds four nested controls whose handlers
// write into a shared log; its Turn aims at the edit, pumps the queue and leaves the log ready to
// read. The memo test uses no Nest: it watches the memo's first visible row and counts the wheels
// that get through to the form. Counts and positions are read after the pump, since a turn reaches
// its handlers through the message queue.
class Wheel : public UiTest {};

// form > outer panel > inner panel > edit (focused).
struct Nest {
  // The form is the owner given to the panels and the edit, so it alone is held by Owned; the
  // plain pointers below are freed with it.
  Owned<TForm> form = Make<TForm>(nullptr);
  TPanel* outer;
  TPanel* inner;
  TEdit* edit;
  std::vector<std::string> log;
  // While this is null no handler answers, because the control it is compared with is never null,
  // and a turn climbs the whole way.
  TControl* stopAt = nullptr;  // answers OnMouseWheel
  // Each child sits at 10,10 in its parent, so a point inside the edit also lies inside both
  // panels and the form.
  Nest() {
    form->SetBounds(100, 100, 320, 240);
    outer = rtl::Create<TPanel>(form.get());
    outer->SetParent(form.get());
    outer->SetBounds(10, 10, 280, 200);
    inner = rtl::Create<TPanel>(form.get());
    inner->SetParent(outer);
    inner->SetBounds(10, 10, 240, 160);
    edit = rtl::Create<TEdit>(form.get());
    edit->SetParent(inner);
    edit->SetBounds(10, 10, 120, 21);
    watch(form.get(), "form");
    watch(outer, "outer");
    watch(inner, "inner");
    watch(edit, "edit");
    form->SetActiveControl(edit);
    form->Show();
    win::headless::ProcessMessages();
  }
  void watch(TControl* c, std::string name) {
    // The name is copied because the parameter ends with this call. Capturing `this` ties the
    // handlers to this address, so a Nest must not be copied or moved while they are set.
    c->SetOnMouseWheel(TMouseWheelEvent::fromClosure(
        c, [this, c, name](rtl::TObject* sender, TShiftState shift, int delta, TPoint pos, bool& handled) {
          EXPECT_EQ(sender, c);
          // A line reads like "edit -120 ctrl @x,y". Tests that do not care about the position
          // compare its beginning.
          log.push_back(name + " " + std::to_string(delta) + (shift.contains(ssCtrl) ? " ctrl" : "") +
                        " @" + std::to_string(pos.x) + "," + std::to_string(pos.y));
          handled = c == stopAt;
        }));
  }
  // Asks the edit itself, so it may not be called once the edit has been freed.
  TPoint Over() { return edit->ClientToScreen(TPoint{5, 5}); }
  void Turn(int delta) {
    const TPoint p = Over();
    win::headless::Wheel(delta, p.x, p.y);
    win::headless::ProcessMessages();
  }
};

TEST_F(Wheel, UnansweredWheelClimbsToTheFormAskingEachControlOnce) {
  Nest n;
  n.Turn(-120);
  const TPoint p = n.Over();
  const std::string at = " @" + std::to_string(p.x) + "," + std::to_string(p.y);
  EXPECT_EQ(n.log, (std::vector<std::string>{"edit -120" + at, "inner -120" + at, "outer -120" + at,
                                              "form -120" + at}));
}

// The edit hears the turn first and declines, inner accepts, and two lines in the log prove that
// outer and the form were not asked. The delta of 240 arrives as one event, not as two of 120.
TEST_F(Wheel, AnsweringControlStopsTheClimb) {
  Nest n;
  n.stopAt = n.inner;
  // Ctrl stays down until Turn has pumped the queue, so it is still held when the handlers run.
  win::headless::KeyDown(win::VK_CONTROL);
  n.Turn(240);
  win::headless::KeyUp(win::VK_CONTROL);
  ASSERT_EQ(n.log.size(), 2u);
  EXPECT_EQ(n.log[0].rfind("edit 240 ctrl", 0), 0u) << n.log[0];
  EXPECT_EQ(n.log[1].rfind("inner 240 ctrl", 0), 0u) << n.log[1];
}

// Up/down events come once per whole notch; a fine wheel's small deltas add up.
TEST_F(Wheel, UpAndDownEventsCountWholeNotches) {
  struct Case {
    const char* name;
    std::vector<int> deltas;
    int ups, downs;
  } cases[] = {
      {"one notch down", {-120}, 0, 1},
      {"two notches up at once", {240}, 2, 0},
      {"three fine steps make a notch", {40, 40, 40}, 1, 0},
      {"back and forth cancels", {60, -60, -120}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new Nest for each case means no part of a notch carries over from the one before. In the
    // last case 60 and -60 cancel, and -120 then makes exactly one notch down.
    Nest n;
    int ups = 0, downs = 0;
    n.inner->SetOnMouseWheelUp(TMouseWheelUpDownEvent::fromClosure(
        n.inner, [&](rtl::TObject*, TShiftState, TPoint, bool& handled) {
          ++ups;
          handled = true;
        }));
    n.inner->SetOnMouseWheelDown(TMouseWheelUpDownEvent::fromClosure(
        n.inner, [&](rtl::TObject*, TShiftState, TPoint, bool& handled) {
          ++downs;
          handled = true;
        }));
    for (int d : c.deltas) n.Turn(d);
    EXPECT_EQ(ups, c.ups);
    EXPECT_EQ(downs, c.downs);
    // Handled by the up/down events: the wheel went no higher than inner
    // once a notch was complete.
    if (c.ups + c.downs > 0) { EXPECT_NE(n.log.back().rfind("inner", 0), std::string::npos); }
  }
}

TEST_F(Wheel, MemoScrollsUnlessItsEventsAnswerAndKeepsTheWheel) {
  Owned<TForm> form = Make<TForm>(nullptr);
  form->SetBounds(100, 100, 320, 240);
  TMemo* memo = rtl::Create<TMemo>(form.get());
  memo->SetParent(form.get());
  memo->SetBounds(10, 10, 200, 60);
  for (int i = 0; i < 30; ++i) memo->Lines()->Add(rtl::Format(u"linha %d", {i}));
  // The form's handler does nothing but count, so a count of zero at the end shows that the memo
  // kept all the turns, even the half notches and those its own events answered.
  int formWheels = 0;
  form->SetOnMouseWheel(TMouseWheelEvent::fromClosure(
      form.get(), [&](rtl::TObject*, TShiftState, int, TPoint, bool&) { ++formWheels; }));
  form->SetActiveControl(memo);
  form->Show();
  Process();
  const TPoint p = memo->ClientToScreen(TPoint{20, 20});
  auto turn = [&](int delta) {
    win::headless::Wheel(delta, p.x, p.y);
    Process();
  };
  // The expected rows rest on three rows to a notch: -240 is two notches, so the top row goes from
  // 0 to 6, and 120 brings it back to 3.
  turn(-240);
  EXPECT_EQ(memo->TopRow(), 6);
  turn(120);
  EXPECT_EQ(memo->TopRow(), 3);
  turn(-60);  // half a notch: kept, not scrolled, not passed on
  EXPECT_EQ(memo->TopRow(), 3);
  turn(-60);
  EXPECT_EQ(memo->TopRow(), 6);
  EXPECT_EQ(formWheels, 0);
  // The handler reads `answer` by reference, so the same handler first claims the turn and later
  // declines it, leaving it to the down event.
  bool answer = true;
  memo->SetOnMouseWheel(TMouseWheelEvent::fromClosure(
      memo, [&](rtl::TObject*, TShiftState, int, TPoint, bool& handled) { handled = answer; }));
  turn(-120);
  EXPECT_EQ(memo->TopRow(), 6);
  answer = false;
  memo->SetOnMouseWheelDown(TMouseWheelUpDownEvent::fromClosure(
      memo, [&](rtl::TObject*, TShiftState, TPoint, bool& handled) { handled = true; }));
  turn(-120);
  EXPECT_EQ(memo->TopRow(), 6);
  // No up event is set and `answer` is false, so the memo scrolls by itself, from 6 back to 3.
  turn(120);
  EXPECT_EQ(memo->TopRow(), 3);
  EXPECT_EQ(formWheels, 0);
}

// A control freed by its own wheel handler does not take the loop down.
TEST_F(Wheel, ControlFreedInItsHandler) {
  Nest n;
  n.edit->SetOnMouseWheel(TMouseWheelEvent::fromClosure(
      n.form.get(), [&](rtl::TObject* sender, TShiftState, int, TPoint, bool& handled) {
        static_cast<TEdit*>(sender)->Free();
        handled = true;
      }));
  // Taken before the turn, because the edit is gone afterwards and the second turn needs the same
  // point.
  const TPoint p = n.Over();
  win::headless::Wheel(-120, p.x, p.y);
  Process();
  // The edit was the active control, so freeing it must also clear the form's pointer to it.
  EXPECT_EQ(n.form->ActiveControl(), nullptr);
  EXPECT_TRUE(n.log.empty());
  // The edit has gone from under the pointer: its panel gets the next turn.
  win::headless::Wheel(-120, p.x, p.y);
  Process();
  ASSERT_EQ(n.log.size(), 3u);
  EXPECT_EQ(n.log[0].rfind("inner -120", 0), 0u);
  EXPECT_EQ(n.log[2].rfind("form -120", 0), 0u);
}

}  // namespace
