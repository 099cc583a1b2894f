// An editor built from a container and an inner list box: the container
// sees every key and press first and may keep a key from the list; Tab
// moves between editors as if the list were the editor; and with automatic
// drag mode a press on the list drags the whole editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "lib/lookandfeel/cxContainer.h"
#include "lib/lookandfeel/cxInnerListBox.h"
#include "platform/ui/dragdrop.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "platform/win/headless.h"
#include "platform/win/input.h"
#include "tests/lookandfeel/control_fixture.h"

namespace lookandfeel {
namespace {

using Log = std::vector<std::string>;

// Key codes and typed characters share this function. The D key goes down as code 68 and stays
// "68", while the character 'd' is 100 and prints as "d". A key already set to 0 by an earlier
// handler prints as "0", which is how the expected logs show a consumed character.
std::string containerInputKeyName(int key) {
  if (key >= 'a' && key <= 'z') return std::string(1, char(key));
  return std::to_string(key);
}

// A container that writes down what reaches it and can keep one key.
class RecordingContainer : public TcxContainer {
 public:
  explicit RecordingContainer(rtl::TComponent* AOwner) : TcxContainer(AOwner) {}
  // Every handler below dereferences this without a null check, so it must be set before the first
  // input arrives. PlaceEditor does so right after creating the container.
  Log* log = nullptr;
  // Zero keeps nothing, since clearing a key that is already 0 changes nothing. The same value is
  // compared with key codes in KeyDown and with characters in KeyPress: 'd' is 100, so it lets the
  // key down of 68 pass and stops only the character.
  int keepKey = 0;  // a key code or a character the container consumes

 protected:
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override {
    // The line is written before the key is cleared, so the log shows the key as it arrived even
    // when the container keeps it.
    log->push_back("container down " + containerInputKeyName(Key));
    // Key is a reference, so clearing it here makes the inherited handler and the code after it
    // see 0.
    if (Key == keepKey) Key = 0;
    TcxContainer::KeyDown(Key, Shift);
  }
  void KeyPress(rtl::Char& Key) override {
    log->push_back("container press " + containerInputKeyName(Key));
    if (Key == keepKey) Key = 0;
    TcxContainer::KeyPress(Key);
  }
  // KeyUp ignores keepKey, so the release still reaches container and list after a kept key down.
  void KeyUp(rtl::Word& Key, ui::TShiftState Shift) override {
    log->push_back("container up " + containerInputKeyName(Key));
    TcxContainer::KeyUp(Key, Shift);
  }
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override {
    // X and Y are in the container's coordinates, even for a press that began on the list. The
    // suffix records the value of InnerControlMouseDown() while the press is being handled.
    log->push_back("container mouse down " + std::to_string(X) + "," + std::to_string(Y) +
                   (InnerControlMouseDown() ? " from the list" : ""));
    TcxContainer::MouseDown(Button, Shift, X, Y);
  }
  void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override {
    log->push_back("container mouse up " + std::to_string(X) + "," + std::to_string(Y));
    TcxContainer::MouseUp(Button, Shift, X, Y);
  }
  void Click() override {
    log->push_back("container click");
    TcxContainer::Click();
  }
};

class ContainerInputTest : public testing::ControlTest {
 protected:
  // An editor at (50, 40), 160 x 100, its list inset by the 2-pixel border.
  void PlaceEditor() {
    // The container has to exist before the list, which takes it as owner, parent and container in
    // the steps below.
    container = Place<RecordingContainer>(50, 40, 160, 100);
    container->log = &log;
    container->Style()->LookAndFeel()->SetNativeStyle(false);
    list = rtl::Create<TcxCustomInnerListBox>(container);
    list->SetParent(container);
    for (const char16_t* s : {u"alfa", u"bravo", u"charlie", u"delta", u"echo"}) list->Items()->Add(s);
    // The link is set in both directions: the list is told its container, and the container is
    // told its inner control.
    list->SetContainer(container);
    container->SetInnerControl(list);
    // The list's handlers write to the same log as the container's overrides, so the position of
    // the lines shows who saw an event first. The key is logged as it stands when it gets here,
    // after the container had its chance to change it.
    list->SetOnKeyDown(ui::TKeyEvent::fromClosure(list, [this](rtl::TObject*, rtl::Word& k, ui::TShiftState) {
      log.push_back("list down " + containerInputKeyName(k));
    }));
    list->SetOnKeyPress(ui::TKeyPressEvent::fromClosure(
        list, [this](rtl::TObject*, rtl::Char& k) { log.push_back("list press " + containerInputKeyName(k)); }));
    list->SetOnKeyUp(ui::TKeyEvent::fromClosure(list, [this](rtl::TObject*, rtl::Word& k, ui::TShiftState) {
      log.push_back("list up " + containerInputKeyName(k));
    }));
    list->SetOnMouseDown(ui::TMouseEvent::fromClosure(
        list, [this](rtl::TObject*, ui::TMouseButton, ui::TShiftState, int x, int y) {
          log.push_back("list mouse down " + std::to_string(x) + "," + std::to_string(y));
        }));
    Process();
    // Each test starts with the list focused and "alfa" (index 0) current. The log is cleared
    // last, so nothing recorded during the setup shows up in the expected logs.
    list->SetFocus();
    list->SetItemIndex(0);
    Process();
    log.clear();
  }
  RecordingContainer* container = nullptr;
  TcxCustomInnerListBox* list = nullptr;
  Log log;
};

// One key stroke with the exact log it must produce. The stroke is a function because it can run
// only after PlaceEditor has built the controls.
struct KeyCase {
  const char* name;
  std::function<void()> press;
  int keepKey;
  Log expected;
  int itemIndex;  // the list's current item afterwards
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class ContainerKeys : public ContainerInputTest, public ::testing::WithParamInterface<KeyCase> {};

// The click comes before the key-up lines because the item changes on the key down or the
// character: Down moves 0 to 1, and 'd' finds "delta" at 3. A kept key down leaves out the "list
// down" line, whereas a kept character still reaches the list's handler as 0. Enter shows the same
// "list press 0" with keepKey at 0, so there the character is consumed after RecordingContainer
// has logged 13.
const KeyCase kKeyCases[] = {
    {"arrow_reaches_the_list_after_the_container", [] { win::headless::PressKey(win::VK_DOWN); }, 0,
     {"container down 40", "list down 40", "container click", "container up 40", "list up 40"}, 1},
    {"arrow_kept_by_the_container", [] { win::headless::PressKey(win::VK_DOWN); }, win::VK_DOWN,
     {"container down 40", "container up 40", "list up 40"}, 0},
    {"letter_searches_after_the_container_saw_it", [] { win::headless::PressKey('D', u"d"); }, 0,
     {"container down 68", "list down 68", "container press d", "list press d", "container click", "container up 68",
      "list up 68"},
     3},
    {"letter_kept_by_the_container_searches_nothing", [] { win::headless::PressKey('D', u"d"); }, 'd',
     {"container down 68", "list down 68", "container press d", "list press 0", "container up 68", "list up 68"},
     0},
    {"enter_reaches_the_container_only", [] { win::headless::PressKey(win::VK_RETURN, u"\r"); }, 0,
     {"container down 13", "list down 13", "container press 13", "list press 0", "container up 13", "list up 13"},
     0},
};

TEST_P(ContainerKeys, TheContainerSeesEachKeyFirstAndMayKeepIt) {
  const KeyCase& c = GetParam();
  PlaceEditor();
  container->keepKey = c.keepKey;
  c.press();
  Process();
  // The whole log is compared, so an extra, missing or reordered event fails the case.
  EXPECT_EQ(log, c.expected);
  EXPECT_EQ(list->ItemIndex(), c.itemIndex);
  EXPECT_TRUE(list->Focused());
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, ContainerKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContainerInputTest, APressOnTheListReachesTheContainerInItsCoordinatesWithoutTakingTheFocus) {
  PlaceEditor();
  // Two pixels below the top of item 2 lies inside the row of "charlie".
  const int row = list->ItemRect(2).top + 2;
  MouseDown(list, 20, row);
  MouseUp(list, 20, row);
  // The container reports the point in its own coordinates, so the list's offset is added: with a
  // list inset by 2 pixels, x = 20 on the list is x = 22 on the container.
  const std::string at = std::to_string(list->Left() + 20) + "," + std::to_string(list->Top() + row);
  // The list selects as the button goes down (its click, passed on, comes first).
  EXPECT_EQ(log, (Log{"container click", "container mouse down " + at + " from the list",
                      "list mouse down 20," + std::to_string(row), "container mouse up " + at}));
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_TRUE(list->Focused()) << "the container must not pull the focus off its list";
  // The flag holds only for the press itself and must be down again after the release.
  EXPECT_FALSE(container->InnerControlMouseDown());
}

// ---- Tab between editors ----

class ContainerTabs : public ContainerInputTest {
 protected:
  // The creation order gives the tab order the tests rely on: before, the editor, after.
  // PlaceEditor leaves the focus on the list, so a test that needs another start sets it itself.
  void PlaceRow() {
    before = Place<ui::TEdit>(10, 10, 30, 20);
    PlaceEditor();
    after = Place<ui::TEdit>(220, 10, 30, 20);
    Process();
  }
  // Shift is pressed and released around Tab as a key of its own; left down, it would turn the
  // next plain Tab into a backward one. Tab is sent with its character too, which gives the check
  // on the list's filter something to catch.
  void Tab(bool shift) {
    if (shift) win::headless::KeyDown(win::VK_SHIFT);
    win::headless::PressKey(win::VK_TAB, u"\t");
    if (shift) win::headless::KeyUp(win::VK_SHIFT);
    Process();
  }
  ui::TEdit* before = nullptr;
  ui::TEdit* after = nullptr;
};

TEST_F(ContainerTabs, TabAndShiftTabTreatTheListAsTheEditor) {
  PlaceRow();
  struct Step {
    const char* what;
    ui::TWinControl* from;
    bool shift;
    ui::TWinControl* to;
  };
  // The table is filled after PlaceRow, because it copies pointers that are null until then. Each
  // step sets its own starting focus and does not depend on the step before.
  const Step steps[] = {
      {"Tab from the list goes to the next control", list, false, after},
      {"Shift+Tab from the list leaves the editor backwards", list, true, before},
      {"Tab into the editor lands on its list", before, false, list},
      {"Shift+Tab into the editor lands on its list", after, true, list},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.from->SetFocus();
    Process();
    // Without the right starting focus the Tab below would prove nothing, so the test stops here.
    ASSERT_TRUE(s.from->Focused());
    Tab(s.shift);
    EXPECT_TRUE(s.to->Focused());
    EXPECT_NE(win::GetFocus(), container->Handle()) << "the frame itself never keeps the focus";
  }
  EXPECT_EQ(list->AutoCompleteFilter(), u"") << "Tab never reaches the list as a character";
}

// With the focus elsewhere, both the container and its list are in the tab order. Once the list
// has the focus the container drops out, so the list's neighbours are the edits on either side and
// Shift+Tab does not land on its own frame.
TEST_F(ContainerTabs, TheListStandsInTheContainersPlaceOnlyWhileItIsActive) {
  PlaceRow();
  std::vector<ui::TWinControl*> order;
  before->SetFocus();
  Process();
  form()->GetTabOrderList(order);
  EXPECT_EQ(order, (std::vector<ui::TWinControl*>{before, container, list, after}));
  list->SetFocus();
  Process();
  // The vector is reused, so it is emptied to keep the first result out of the second comparison.
  order.clear();
  form()->GetTabOrderList(order);
  EXPECT_EQ(order, (std::vector<ui::TWinControl*>{before, list, after}));
}

// ---- dragging the editor by its list ----

class ContainerDrag : public ContainerInputTest {
 protected:
  void PlaceDraggable(bool multiSelect) {
    PlaceEditor();
    list->SetMultiSelect(multiSelect);
    container->SetDragMode(ui::dmAutomatic);
    // Container and list both get a handler, so a test can tell which of the two started the drag.
    container->SetOnStartDrag(ui::TStartDragEvent::fromClosure(
        container, [this](rtl::TObject*, std::unique_ptr<ui::TDragObject>&) { log.push_back("container drag"); }));
    list->SetOnStartDrag(ui::TStartDragEvent::fromClosure(
        list, [this](rtl::TObject*, std::unique_ptr<ui::TDragObject>&) { log.push_back("list drag"); }));
    Process();
    log.clear();
  }
  // Presses on item `item`, moves 20 pixels down with the button held, releases.
  void DragFrom(int item, bool ctrl = false) {
    const int y = list->ItemRect(item).top + 2;
    // The screen point is worked out once, before any input, so the later moves are measured from
    // a fixed start even if the editor moves.
    const win::POINT a = ScreenPoint(list, 20, y);
    if (ctrl) win::headless::KeyDown(win::VK_CONTROL);
    win::headless::MouseMove(a.x, a.y);
    win::headless::MouseDown(win::MouseButton::Left, a.x, a.y);
    // The pointer travels in two steps, 10 and then 20 pixels, so there is still a move with the
    // button held after the first one.
    win::headless::MouseMove(a.x, a.y + 10);
    win::headless::MouseMove(a.x, a.y + 20);
    win::headless::MouseUp(win::MouseButton::Left, a.x, a.y + 20);
    if (ctrl) win::headless::KeyUp(win::VK_CONTROL);
    Process();
  }
  // The drag tests look for single lines, since the same gesture also logs clicks and mouse events
  // that are not their concern.
  static bool HasLine(const Log& l, const std::string& s) { return std::find(l.begin(), l.end(), s) != l.end(); }
};

TEST_F(ContainerDrag, ThePressOnTheListDragsTheEditorNotTheList) {
  PlaceDraggable(false);
  EXPECT_EQ(list->DragMode(), ui::dmAutomatic) << "the container's drag mode is its list's too";
  DragFrom(3);
  EXPECT_TRUE(HasLine(log, "container drag")) << ::testing::PrintToString(log);
  EXPECT_FALSE(HasLine(log, "list drag"));
  // The pointer is released 20 pixels below the press, yet the current item stays the pressed one.
  EXPECT_EQ(list->ItemIndex(), 3) << "the press selected the item before the drag began";
  EXPECT_EQ(list->DragMode(), ui::dmAutomatic) << "the list's drag mode comes back after the drag";
}

TEST_F(ContainerDrag, WithTheDockKindThePressOnTheListFloatsTheEditor) {
  PlaceDraggable(false);
  container->SetDragKind(ui::dkDock);
  EXPECT_EQ(list->DragKind(), ui::dkDock) << "the container's drag kind is its list's too";
  container->SetOnStartDock(ui::TStartDockEvent::fromClosure(
      container, [this](rtl::TObject*, std::unique_ptr<ui::TDragDockObject>&) { log.push_back("container dock"); }));
  list->SetOnStartDock(ui::TStartDockEvent::fromClosure(
      list, [this](rtl::TObject*, std::unique_ptr<ui::TDragDockObject>&) { log.push_back("list dock"); }));
  // The size is taken before the drag, because the floating host's client area must match the
  // editor as it was.
  const int width = container->Width(), height = container->Height();
  DragFrom(3);
  Process();
  EXPECT_TRUE(HasLine(log, "container dock")) << ::testing::PrintToString(log);
  EXPECT_FALSE(HasLine(log, "list dock"));
  // The checks below call through HostDockSite(), so the test stops here if the editor has not
  // been given a floating host.
  ASSERT_NE(dynamic_cast<ui::TCustomDockForm*>(container->HostDockSite()), nullptr);
  EXPECT_TRUE(container->Floating());
  EXPECT_EQ(list->Parent(), container) << "the list goes with its container";
  EXPECT_EQ(container->HostDockSite()->ClientWidth(), width);
  EXPECT_EQ(container->HostDockSite()->ClientHeight(), height);
  // Freeing the container comes last, as neither it nor its list may be used afterwards.
  container->Free();
  Process();
}

TEST_F(ContainerDrag, AMultiSelectionIsDraggedWholeAndExtendingItDragsNothing) {
  PlaceDraggable(true);
  list->SetSelected(1, true);
  list->SetSelected(2, true);
  list->SetSelected(4, true);
  // Item 2 is one of the selected items 1, 2 and 4, so the press falls inside the selection and
  // all three must remain selected.
  DragFrom(2);
  EXPECT_TRUE(HasLine(log, "container drag"));
  EXPECT_EQ(list->SelCount(), 3) << "the press on the selection did not collapse it";
  // The first drag left a "container drag" line, which would make the next check fail if it
  // stayed.
  log.clear();
  DragFrom(0, /*ctrl=*/true);
  EXPECT_FALSE(HasLine(log, "container drag")) << "Ctrl extends the selection instead";
  EXPECT_TRUE(list->Selected(0));
}

// A press on the container's own frame (not on the list) drags the editor
// too: once with a plain press, once with the second press of a double click.
struct FramePressCase {
  const char* name;
  bool doubleClick;
  // Zero skips both moves, so the button goes up at the point where it went down.
  int move;  // pixels the pointer travels down with the button held
  bool drags;
};
void PrintTo(const FramePressCase& c, std::ostream* os) { *os << c.name; }

class ContainerFrameDrag : public ContainerDrag, public ::testing::WithParamInterface<FramePressCase> {};

const FramePressCase kFramePressCases[] = {
    {"press", false, 20, true},
    {"doubleClick", true, 20, true},
    {"pressWithoutMoving", false, 0, false},
};

TEST_P(ContainerFrameDrag, ALeftPressOnTheFrameDragsTheEditorOnceThePointerLeavesTheSquare) {
  const FramePressCase& c = GetParam();
  PlaceDraggable(false);
  // x = 1 falls within the 2-pixel border and y = 50 is half the editor's height of 100, so the
  // press hits the frame and not the list.
  const win::POINT a = ScreenPoint(container, 1, 50);  // on the left border, beside the list
  win::headless::MouseMove(a.x, a.y);
  // A complete click at the same point comes first, which makes the shared press below the second
  // of a double click. The drag then has to start from that second press.
  if (c.doubleClick) {
    win::headless::MouseDown(win::MouseButton::Left, a.x, a.y);
    win::headless::MouseUp(win::MouseButton::Left, a.x, a.y);
  }
  win::headless::MouseDown(win::MouseButton::Left, a.x, a.y);
  if (c.move) {
    // A move of 20 is made as 10 and then 20 pixels, the same path DragFrom takes on the list.
    win::headless::MouseMove(a.x, a.y + c.move / 2);
    win::headless::MouseMove(a.x, a.y + c.move);
  }
  win::headless::MouseUp(win::MouseButton::Left, a.x, a.y + c.move);
  Process();
  // Comparing with the flag also covers the case without movement, where a drag line would be an
  // error.
  EXPECT_EQ(HasLine(log, "container drag"), c.drags) << ::testing::PrintToString(log);
  EXPECT_FALSE(HasLine(log, "list drag"));
}

INSTANTIATE_TEST_SUITE_P(Presses, ContainerFrameDrag, ::testing::ValuesIn(kFramePressCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lookandfeel
