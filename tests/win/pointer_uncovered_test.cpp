// A window that lay under a resting pointer hides or is destroyed: the
// window now under the pointer hears of it by one pointer move at the
// pointer's place, as a display tells the window a closing one uncovers,
// so that a control that follows the pointer becomes hot without the
// pointer moving. Not while a button is held or a window holds the mouse.
#include <functional>
#include <string>
#include <vector>

#include "tests/win/recorder.h"

namespace wintest {
namespace {

using Lines = std::vector<std::string>;

class PointerUncovered : public WinTest {
 protected:
  // A form with a button on it and a popup window over the button; the
  // pointer rests on the popup, over the button's (12, 8).
  void SetUp() override {
    WinTest::SetUp();
    form = Top("form", 100, 100, 300, 200);
    button = Child("button", form, 20, 20, 120, 40);
    POINT p{12, 8};
    ClientToScreen(button, &p);
    resting = p;
    popup = Top("popup", resting.x - 30, resting.y - 5, 100, 60, WS_POPUP | WS_VISIBLE, WS_EX_NOACTIVATE);
    headless::ProcessMessages();
    headless::MouseMove(resting.x, resting.y);
    headless::ProcessMessages();
    ASSERT_EQ(WindowFromPoint(resting), popup);
    // The button follows the pointer as a hot-tracking control does.
    rec.handler = [this](HWND h, UINT msg, WPARAM, LPARAM, LRESULT*) {
      if (h == button && msg == WM_MOUSEMOVE) {
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, button, 0};
        TrackMouseEvent(&tme);
        hot = true;
      }
      if (h == button && msg == WM_MOUSELEAVE) hot = false;
      return false;
    };
    rec.Clear();
  }
  // The moves the button heard, at their client coordinates.
  Lines buttonMoves() {
    Lines moves;
    for (const Entry& e : rec.entries)
      if (e.window == "button" && e.message == WM_MOUSEMOVE)
        moves.push_back(std::to_string(GET_X_LPARAM(e.lParam)) + "," + std::to_string(GET_Y_LPARAM(e.lParam)));
    return moves;
  }

  HWND form = nullptr, button = nullptr, popup = nullptr;
  POINT resting{};
  bool hot = false;
};

TEST_F(PointerUncovered, TheWindowUnderAGoneWindowGetsOneMoveAtThePointer) {
  const struct {
    const char* name;
    std::function<void(HWND)> hide;
  } cases[] = {
      {"hidden", [](HWND w) { ShowWindow(w, SW_HIDE); }},
      {"destroyed", [](HWND w) { DestroyWindow(w); }},
      {"hidden by SetWindowPos", [](HWND w) {
         SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!IsWindow(popup) || !IsWindowVisible(popup)) {
      if (!IsWindow(popup))
        popup = Top("popup", resting.x - 30, resting.y - 5, 100, 60, WS_POPUP | WS_VISIBLE, WS_EX_NOACTIVATE);
      else
        ShowWindow(popup, SW_SHOWNA);
      headless::ProcessMessages();
    }
    // The pointer leaves the button for the popup: it lets go.
    headless::MouseMove(resting.x, resting.y);
    headless::ProcessMessages();
    EXPECT_FALSE(hot);
    rec.Clear();
    c.hide(popup);
    headless::ProcessMessages();
    EXPECT_EQ(buttonMoves(), (Lines{"12,8"}));
    EXPECT_TRUE(hot) << "the button under the resting pointer is hot";
    // It lets go once the pointer leaves, as after a real move.
    POINT away{200, 150};
    ClientToScreen(form, &away);
    headless::MouseMove(away.x, away.y);
    headless::ProcessMessages();
    EXPECT_FALSE(hot);
    rec.Clear();
  }
}

// A child window over a sibling hides: the sibling under the pointer hears
// of it; two windows gone at once under the pointer give one move.
TEST_F(PointerUncovered, AHiddenChildAndTwoGoneWindowsGiveOneMove) {
  ShowWindow(popup, SW_HIDE);
  headless::ProcessMessages();
  HWND cover = Child("cover", form, 0, 0, 200, 100);
  SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  headless::MouseMove(resting.x, resting.y);
  headless::ProcessMessages();
  ASSERT_EQ(WindowFromPoint(resting), cover);
  rec.Clear();
  ShowWindow(cover, SW_HIDE);
  headless::ProcessMessages();
  EXPECT_EQ(buttonMoves(), (Lines{"12,8"}));
  EXPECT_TRUE(hot);

  // Two popups stacked under the pointer, both closed before the messages run.
  headless::MouseMove(resting.x + 200, resting.y);
  headless::ProcessMessages();
  ShowWindow(popup, SW_SHOWNA);
  HWND second = Top("second", resting.x - 10, resting.y - 10, 40, 40, WS_POPUP | WS_VISIBLE, WS_EX_NOACTIVATE);
  headless::MouseMove(resting.x, resting.y);
  headless::ProcessMessages();
  ASSERT_EQ(WindowFromPoint(resting), second);
  rec.Clear();
  DestroyWindow(second);
  ShowWindow(popup, SW_HIDE);
  headless::ProcessMessages();
  EXPECT_EQ(buttonMoves(), (Lines{"12,8"}));
}

// Nothing is sent while a button is held or a window holds the mouse, nor
// for a window the pointer was not on, nor before the pointer was ever placed.
TEST_F(PointerUncovered, NoMoveWhileHeldCapturedOrElsewhere) {
  struct Case {
    const char* name;
    std::function<void()> before;
    std::function<void()> after;
  };
  const Case cases[] = {
      {"the left button held on the popup",
       [&] {
         headless::MouseDown(MouseButton::Left, resting.x, resting.y);
         headless::ProcessMessages();
       },
       [&] {
         headless::MouseUp(MouseButton::Left, resting.x, resting.y);
         headless::ProcessMessages();
       }},
      {"the form holding the mouse for a drag", [&] { SetCapture(form); }, [] { ReleaseCapture(); }},
      {"the pointer on the form beside the popup",
       [&] {
         POINT beside{250, 150};
         ClientToScreen(form, &beside);
         headless::MouseMove(beside.x, beside.y);
         headless::ProcessMessages();
       },
       [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowWindow(popup, SW_SHOWNA);
    headless::MouseMove(resting.x, resting.y);
    headless::ProcessMessages();
    c.before();
    rec.Clear();
    ShowWindow(popup, SW_HIDE);
    headless::ProcessMessages();
    EXPECT_TRUE(buttonMoves().empty());
    EXPECT_FALSE(hot);
    c.after();
    EXPECT_TRUE(buttonMoves().empty());
    rec.Clear();
  }
}

class PointerNeverPlaced : public WinTest {};

TEST_F(PointerNeverPlaced, NoMoveForAGoneWindowBeforeThePointerWasEverPlaced) {
  HWND form = Top("form", 0, 0, 300, 200);
  HWND popup = Top("popup", 0, 0, 100, 100, WS_POPUP | WS_VISIBLE, WS_EX_NOACTIVATE);
  headless::ProcessMessages();
  rec.Clear();
  DestroyWindow(popup);
  headless::ProcessMessages();
  EXPECT_TRUE(rec.Lines({WM_MOUSEMOVE}).empty()) << ::testing::PrintToString(rec.Lines());
  DestroyWindow(form);
}

}  // namespace
}  // namespace wintest
