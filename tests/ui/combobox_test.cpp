// The combo box (an edit, a drop-down button and a list popup) driven by
// mouse and keys, and the push button's window kind set by BM_SETSTYLE,
// which decides the default frame it draws.
#include "platform/ui/combobox.h"

#include <string>
#include <vector>

#include "platform/ui/stdctrls.h"
#include "platform/win/listbox.h"
#include "tests/ui/ui_fixture.h"

using namespace ui;
using namespace uitest;

namespace {

// Drives a combo box with simulated mouse and keyboard input and compares what the component
// reports with what its windows show. SetUp builds a form with the combo box and a second edit
// that can take the focus away, and attaches handlers that write to a shared event log. Tests send
// input, call Process() so that it is handled, and then check the properties, the popup list, the
// edit's text and the log. The last test adds two buttons to the same form and checks their style
// bits against a screenshot.
class ComboBoxTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    form = Make<TForm>(nullptr);
    // Without a border the client area starts at the window's corner, so showsDefaultFrame can use
    // a button's Left and Top as screenshot coordinates.
    form->SetBorderStyle(bsNone);
    form->SetBounds(100, 100, 300, 200);
    combo = rtl::Create<TComboBox>(form.get());
    combo->SetParent(form.get());
    combo->SetBounds(10, 10, 150, 23);
    // The tests rely on this order: Gasolina is item 1, Etanol item 2 and Arla 32 item 3.
    for (const char16_t* s : {u"Diesel S10", u"Gasolina", u"Etanol", u"Arla 32"}) combo->Items()->Add(s);
    other = rtl::Create<TEdit>(form.get());
    other->SetParent(form.get());
    other->SetBounds(10, 100, 100, 23);
    // Records the state at the moment of the call, which shows whether the handler runs before or
    // after the list opens.
    combo->SetOnDropDown(TNotifyEvent::fromClosure(this, [this](rtl::TObject*) {
      events.push_back(std::string("dropdown:") + (combo->DroppingDown() ? "dropping" : "not dropping") +
                       (combo->DroppedDown() ? ",open" : ",closed"));
    }));
    combo->SetOnCloseUp(
        TNotifyEvent::fromClosure(this, [this](rtl::TObject*) { events.push_back("closeup"); }));
    // Logs the text as the handler sees it, so the log also shows that Text is already the new
    // item by then.
    combo->SetOnSelect(TNotifyEvent::fromClosure(this, [this](rtl::TObject*) {
      events.push_back("select:" + rtl::StringToUtf8(combo->Text()));
    }));
    form->Show();
    Process();
  }
  // The form goes while the log still exists: events is declared after form, so it would be
  // destroyed first if this were left to the member destructors. The form owns combo and other,
  // whose pointers are dead from here on.
  void TearDown() override {
    form.reset();
    UiTest::TearDown();
  }
  // ButtonRect is in the combo box's client coordinates, while simulated clicks take screen
  // coordinates.
  TPoint buttonCentre() {
    const TRect b = combo->ButtonRect();
    return combo->ClientToScreen(TPoint{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
  }
  // Asks the popup window itself, so that it can be checked against DroppedDown(). No list window
  // counts as not showing.
  bool listShows() { return combo->ListHandle() && win::IsWindowVisible(combo->ListHandle()); }
  // Reads the window's text, not the component's. The buffer holds 63 characters and the final
  // zero; longer text is cut.
  String editText() {
    win::WCHAR buf[64] = {};
    win::GetWindowTextW(combo->EditHandle(), buf, 64);
    return String(buf);
  }

  Owned<TForm> form;
  TComboBox* combo = nullptr;
  TEdit* other = nullptr;
  std::vector<std::string> events;
};

TEST_F(ComboBoxTest, AClickOnTheButtonOpensTheListBelowAndAClickOnAnItemPicksIt) {
  const TPoint b = buttonCentre();
  win::headless::Click(b.x, b.y);
  Process();
  ASSERT_TRUE(combo->DroppedDown());
  ASSERT_TRUE(listShows());
  EXPECT_EQ(events, (std::vector<std::string>{"dropdown:dropping,closed"}))
      << "the notification comes before the list opens, while the combo box is dropping down";
  EXPECT_FALSE(combo->DroppingDown());
  win::RECT lr{};
  win::GetWindowRect(combo->ListHandle(), &lr);
  // The popup's top left corner must meet the combo box's bottom left corner.
  const TPoint below = combo->ClientToScreen(TPoint{0, combo->Height()});
  EXPECT_EQ(lr.left, below.x);
  EXPECT_EQ(lr.top, below.y);
  EXPECT_EQ(win::SendMessageW(combo->ListHandle(), win::LB_GETCOUNT, 0, 0), 4);
  EXPECT_TRUE(combo->Focused() || win::GetFocus() == combo->EditHandle()) << "the focus stays on the combo box";

  // The third row: "Etanol".
  const int rowHeight = int(win::SendMessageW(combo->ListHandle(), win::LB_GETITEMHEIGHT, 0, 0));
  // One pixel past the top edge, two whole rows, then half a row to hit the middle of the third.
  // With rows of 16 pixels that is 1 + 32 + 8 = 41 below the top.
  win::headless::Click(lr.left + 20, lr.top + 1 + 2 * rowHeight + rowHeight / 2);
  Process();
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_FALSE(listShows());
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(combo->Text(), u"Etanol");
  EXPECT_EQ(editText(), u"Etanol") << "the edit shows the picked item";
  EXPECT_EQ(win::GetFocus(), combo->EditHandle()) << "the focus is back in the edit";
  // The list closes before the selection is reported.
  EXPECT_EQ(events, (std::vector<std::string>{"dropdown:dropping,closed", "closeup", "select:Etanol"}));
}

TEST_F(ComboBoxTest, KeysOpenMoveThroughPickAndCloseTheList) {
  combo->SetFocus();
  Process();
  ASSERT_EQ(win::GetFocus(), combo->EditHandle()) << "the edit takes the focus of the combo box";

  // open and itemIndex are the state expected after the key. Each step starts from what the one
  // before it left, so the order of the table matters.
  struct Step {
    win::UINT key;
    bool alt;
    bool open;
    int itemIndex;
  };
  // Closed, Down picks the next item; F4 and Alt+Down open and close; in the
  // open list Down only moves the highlight and Enter picks it; Escape
  // closes without picking.
  const std::vector<Step> steps = {
      {win::VK_DOWN, false, false, 0}, {win::VK_DOWN, false, false, 1}, {win::VK_F4, false, true, 1},
      {win::VK_DOWN, false, true, 1},  {win::VK_RETURN, false, false, 2}, {win::VK_DOWN, true, true, 2},
      {win::VK_UP, false, true, 2},    {win::VK_ESCAPE, false, false, 2}, {win::VK_UP, false, false, 1},
  };
  // Steps 2 to 4 show the rule: F4 opens with item 1 picked, Down highlights item 2 while
  // ItemIndex stays 1, and Enter makes it 2. In steps 5 to 7 Up moves the highlight, but Escape
  // drops that move and the index stays 2.
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    if (steps[i].alt) win::headless::KeyDown(win::VK_MENU);
    win::headless::PressKey(steps[i].key);
    if (steps[i].alt) win::headless::KeyUp(win::VK_MENU);
    Process();
    EXPECT_EQ(combo->DroppedDown(), steps[i].open);
    EXPECT_EQ(listShows(), steps[i].open);
    EXPECT_EQ(combo->ItemIndex(), steps[i].itemIndex);
    // The edit keeps showing the picked item while the highlight moves. The index is valid here
    // because no step expects -1.
    EXPECT_EQ(editText(), combo->Items()->Strings(steps[i].itemIndex));
  }
}

TEST_F(ComboBoxTest, TypedTextIsTheComboBoxTextAndLeavingItClosesTheList) {
  // A point in the edit part, left of the button, so the click gives the focus without opening the
  // list.
  const TPoint at = combo->ClientToScreen(TPoint{10, 10});
  win::headless::Click(at.x, at.y);
  win::headless::TypeText(u"Gasolina");
  Process();
  EXPECT_EQ(combo->Text(), u"Gasolina");
  EXPECT_EQ(combo->ItemIndex(), 1) << "typed text naming an item selects it";
  // Typing goes on after the text already there; "Gasolina aditivada" names no item, so the
  // selection is dropped.
  win::headless::TypeText(u" aditivada");
  Process();
  EXPECT_EQ(combo->ItemIndex(), -1);

  combo->SetDroppedDown(true);
  ASSERT_TRUE(listShows());
  other->SetFocus();
  Process();
  EXPECT_FALSE(combo->DroppedDown()) << "the focus leaving closes the list";
  EXPECT_EQ(combo->Text(), u"Gasolina aditivada") << "typed text survives";
}

TEST_F(ComboBoxTest, ItemsChangedByCodeWhileTheListShowsAndAHandlerHidingTheComboBox) {
  combo->SetItemIndex(3);
  combo->SetDroppedDown(true);
  // Deletes the selected item itself while the list is open, so both the selection and the popup
  // must follow.
  combo->Items()->Delete(3);
  EXPECT_EQ(combo->ItemIndex(), -1) << "the picked item is gone";
  EXPECT_EQ(win::SendMessageW(combo->ListHandle(), win::LB_GETCOUNT, 0, 0), 3) << "the open list follows";
  combo->Items()->Clear();
  EXPECT_EQ(win::SendMessageW(combo->ListHandle(), win::LB_GETCOUNT, 0, 0), 0);
  combo->SetDroppedDown(false);
  // The items are all gone by now, so any index would be out of range.
  combo->SetItemIndex(5);
  EXPECT_EQ(combo->ItemIndex(), -1) << "an index past the items means none";

  // A drop-down handler that hides the combo box: the list never opens.
  combo->Items()->Add(u"Diesel");
  // Replaces the logging handler from SetUp. The handler runs before the list opens, so opening
  // must look at the combo box again after it returns.
  combo->SetOnDropDown(TNotifyEvent::fromClosure(this, [this](rtl::TObject*) { combo->SetVisible(false); }));
  combo->SetDroppedDown(true);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_FALSE(listShows());
}

// The default frame is the black line round the button; without it the
// outer line is the light edge.
bool showsDefaultFrame(TForm* form, TButton* button) {
  // Lets pending paint messages run first, or the screenshot could show the old frame.
  win::headless::ProcessMessages();
  const gdi::ImageBGRA shot = win::headless::Screenshot(form->Handle());
  // Samples the button's top line five pixels in from the left corner. The mask removes the alpha
  // byte, so only pure black counts.
  return (shot.at(button->Left() + 5, button->Top()) & 0xFFFFFF) == 0;
}

TEST_F(ComboBoxTest, ButtonStyleMessageSetsTheWindowKindAndTheDefaultFrameFollowsIt) {
  auto* ok = rtl::Create<TButton>(form.get());
  ok->SetParent(form.get());
  ok->SetBounds(180, 60, 75, 25);
  ok->SetDefault(true);
  auto* cancel = rtl::Create<TButton>(form.get());
  cancel->SetParent(form.get());
  cancel->SetBounds(180, 100, 75, 25);
  // With the focus in the edit, neither button has it, and the default frame belongs to the button
  // marked as default.
  other->SetFocus();
  Process();
  // The low type bits of the style tell a plain push button from a default one; the mask removes
  // the other style bits.
  const auto kind = [](TButton* b) {
    return win::DWORD(win::GetWindowLongW(b->Handle(), win::GWL_STYLE)) & win::BS_TYPEMASK;
  };
  ASSERT_EQ(kind(ok), win::BS_DEFPUSHBUTTON);
  EXPECT_TRUE(showsDefaultFrame(form.get(), ok));
  EXPECT_EQ(kind(cancel), win::BS_PUSHBUTTON);
  EXPECT_FALSE(showsDefaultFrame(form.get(), cancel));

  const win::DWORD visible = win::DWORD(win::GetWindowLongW(ok->Handle(), win::GWL_STYLE)) & win::WS_VISIBLE;
  // wParam carries the new kind, and the 1 in lParam asks for a redraw, which the frame check
  // below needs.
  win::SendMessageW(ok->Handle(), win::BM_SETSTYLE, win::BS_PUSHBUTTON, 1);
  EXPECT_EQ(kind(ok), win::BS_PUSHBUTTON);
  EXPECT_EQ(win::DWORD(win::GetWindowLongW(ok->Handle(), win::GWL_STYLE)) & win::WS_VISIBLE, visible)
      << "only the kind bits change";
  EXPECT_FALSE(showsDefaultFrame(form.get(), ok));
  EXPECT_TRUE(ok->Active()) << "the button still answers Enter";

  // The focus on another button moves the default frame to it and back.
  cancel->SetFocus();
  Process();
  EXPECT_EQ(kind(cancel), win::BS_DEFPUSHBUTTON);
  EXPECT_TRUE(showsDefaultFrame(form.get(), cancel));
  other->SetFocus();
  Process();
  EXPECT_EQ(kind(cancel), win::BS_PUSHBUTTON);
  // The message above had made this button plain; the focus leaving the other button gives it the
  // default kind again.
  EXPECT_EQ(kind(ok), win::BS_DEFPUSHBUTTON);
  EXPECT_TRUE(showsDefaultFrame(form.get(), ok));
}

}  // namespace
