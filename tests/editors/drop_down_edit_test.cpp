// The drop-down editor and its popup window as real windows on the
// headless screen: opening and closing by keys, mouse and focus with the
// close-up reasons, the popup's size and place against the editor, the
// popup size settings, and the framed resize by the grip.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lib/editors/cxDropDownEdit.h"
#include "lib/lookandfeel/cxDragImages.h"
#include "platform/win/headless.h"
#include "tests/editors/drop_down_support.h"

using namespace editors;
using editorstest::EditControlTest;

namespace {

// A drop-down kind of the tests: it always may open and asks for a client
// area of a fixed size.
class TTestDropDownEdit : public TcxCustomDropDownEdit {
  RTL_CLASS(TTestDropDownEdit, TcxCustomDropDownEdit)

 public:
  using TcxCustomDropDownEdit::TcxCustomDropDownEdit;
  // The constant true takes the permission check out of the picture, so a popup that stays shut in
  // these tests was stopped by something other than the kind refusing to open.
  bool CanDropDown() override { return true; }
  // The size covers the client area alone. In the auto size case of PopupSizeAndPlace the window
  // comes out at 100 and 80 plus the client extent on the matching sides.
  TSize GetPopupWindowClientPreferredSize() override { return PreferredSize; }
  using TcxCustomDropDownEdit::GetPopupFocusedControl;
  TSize PreferredSize{100, 80};
};

// Lookup data whose list takes no other size.
class TRefusingLookupData : public TcxCustomTextEditLookupData {
  RTL_CLASS(TRefusingLookupData, TcxCustomTextEditLookupData)

 public:
  using TcxCustomTextEditLookupData::TcxCustomTextEditLookupData;
  // The proposed size arrives by reference and is left as it came, so the false result alone
  // carries the refusal.
  bool CanResizeVisualArea(TSize&, int, int) override {
    // Counted before refusing, so a test can tell a resize that was turned down from one that
    // never reached the lookup data.
    ++asked;
    return false;
  }
  int asked = 0;
};

// Combines the fixed client size and the permission to open of its base with lookup data that
// turns down resizing, so the refusal is the one thing that sets it apart from the kind the other
// tests use.
class TRefusingDropDownEdit : public TTestDropDownEdit {
  RTL_CLASS(TRefusingDropDownEdit, TTestDropDownEdit)

 public:
  using TTestDropDownEdit::TTestDropDownEdit;
  // The cast is unchecked. It holds because CreateLookupData below makes exactly this type, so the
  // two must be changed together.
  TRefusingLookupData* Refusing() { return static_cast<TRefusingLookupData*>(LookupData()); }

 protected:
  // The editor passes itself to the lookup data and hands the new object over in a unique_ptr, so
  // the receiver owns it and Refusing() only borrows it.
  std::unique_ptr<TcxCustomTextEditLookupData> CreateLookupData() override {
    return std::make_unique<TRefusingLookupData>(this);
  }
};

// The handlers keep a pointer to this object, so a hooked log must stay at its address for as long
// as the properties can fire. Assigning a fresh CloseLog to it resets the counts and leaves the
// hooks working.
struct CloseLog {
  std::vector<TcxEditCloseUpReason> reasons;
  int finalized = 0;
  int initialized = 0;
  int popups = 0;
  // Takes over four events of the properties. OnCloseUp is left alone, which is why
  // FirstReasonWinsAndAFailingInitLeavesItClosed can set that one without disturbing the recorded
  // reasons.
  void Hook(TcxCustomDropDownEditProperties* p) {
    // Reasons are collected in order rather than overwritten, so a close that reports twice shows
    // as a size of 2 and the first reason can still be read.
    p->OnClosePopup = TcxEditClosePopupEvent::fromClosure(
        p, [this](rtl::TObject*, TcxEditCloseUpReason AReason) { reasons.push_back(AReason); });
    p->OnFinalizePopup = rtl::TNotifyEvent::fromClosure(p, [this](rtl::TObject*) { ++finalized; });
    p->OnInitPopup = rtl::TNotifyEvent::fromClosure(p, [this](rtl::TObject*) { ++initialized; });
    p->OnPopup = rtl::TNotifyEvent::fromClosure(p, [this](rtl::TObject*) { ++popups; });
  }
};

class DropDownEditTest : public editorstest::DropDownTest {
 protected:
  // Editors placed in one test share log_, so the events of a second editor land in the same
  // counts as those of the first.
  TTestDropDownEdit* PlaceDropDown(int left = 20, int top = 20, int width = 150) {
    auto* edit = Place<TTestDropDownEdit>(left, top, width, 21);
    log_.Hook(edit->Properties());
    return edit;
  }
  CloseLog log_;
};

// F4 and Alt+Up/Down toggle; Escape cancels; Enter takes the value, or
// cancels on a read-only editor; Alt+F4 is left to the form. Every close
// finalizes once what was initialized once.
TEST_F(DropDownEditTest, KeysOpenAndCloseWithTheirReasons) {
  struct Case {
    const char* name;
    bool readOnly;
    // Chooses AltKey over Key for the closing key, so Alt is held down around it. Up closes the
    // popup here in that combination.
    bool altClose;
    win::UINT closeKey;
    TcxEditCloseUpReason reason;
  } const cases[] = {
      {"F4 closes as a close", false, false, win::VK_F4, TcxEditCloseUpReason::crClose},
      {"Alt+Up closes as a close", false, true, win::VK_UP, TcxEditCloseUpReason::crClose},
      {"Escape cancels", false, false, win::VK_ESCAPE, TcxEditCloseUpReason::crCancel},
      {"Enter takes the value", false, false, win::VK_RETURN, TcxEditCloseUpReason::crEnter},
      {"Enter on a read-only editor cancels", true, false, win::VK_RETURN, TcxEditCloseUpReason::crCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigned in place, so the address the handlers captured stays the same while the counts of
    // the previous case go back to zero.
    log_ = CloseLog{};
    auto* edit = PlaceDropDown();
    // Set before the popup opens. The two Enter cases differ in this flag alone, and it turns
    // crEnter into crCancel.
    edit->Properties()->SetReadOnly(c.readOnly);
    Focus(edit);
    Key(win::VK_F4);
    ASSERT_TRUE(edit->DroppedDown());
    EXPECT_EQ(log_.initialized, 1);
    EXPECT_EQ(log_.popups, 1);
    if (c.altClose)
      AltKey(c.closeKey);
    else
      Key(c.closeKey);
    EXPECT_FALSE(edit->DroppedDown());
    // An assertion rather than an expectation, because the next line indexes the vector and would
    // read past its end if the close had not been reported.
    ASSERT_EQ(log_.reasons.size(), 1u);
    EXPECT_EQ(log_.reasons[0], c.reason);
    EXPECT_EQ(log_.finalized, 1);
    EXPECT_EQ(edit->CloseUpReason(), c.reason);
    // Opens the same editor a second time. The initialization count going from 1 to 2 shows that
    // closing undid the first one, so that it runs again for the next opening.
    AltKey(win::VK_DOWN);
    EXPECT_TRUE(edit->DroppedDown()) << "Alt+Down opens";
    EXPECT_EQ(log_.initialized, 2);
    Key(win::VK_F4);
    EXPECT_FALSE(edit->DroppedDown());
    // The next case places its editor at the same spot, so this one has to go first or two
    // controls would lie on top of each other.
    edit->Free();
  }
}

TEST_F(DropDownEditTest, TabPostsOnlyWhenAskedAndAltF4IsTheForms) {
  auto* edit = PlaceDropDown();
  // Gives Tab another control to move to. The pointer is not kept since the test looks only at the
  // first editor.
  PlaceDropDown(20, 60);
  for (bool post : {false, true}) {
    SCOPED_TRACE(post ? "PostPopupValueOnTab" : "plain Tab");
    // The reasons alone are cleared, as this test reads no counts. Without it the second round
    // would find the crUnknown of the first at index 0.
    log_.reasons.clear();
    edit->Properties()->SetPostPopupValueOnTab(post);
    Focus(edit);
    Key(win::VK_F4);
    ASSERT_TRUE(edit->DroppedDown());
    Key(win::VK_TAB);
    EXPECT_FALSE(edit->DroppedDown());
    // Just the first reported reason is compared, so the vector may hold more than one entry, but
    // it must hold one before it is indexed.
    ASSERT_FALSE(log_.reasons.empty());
    EXPECT_EQ(log_.reasons[0], post ? TcxEditCloseUpReason::crTab : TcxEditCloseUpReason::crUnknown);
  }
  // Tab has taken the focus away in the loop, and Alt+F4 has to arrive at the editor to show that
  // the editor passes it on.
  Focus(edit);
  AltKey(win::VK_F4);
  EXPECT_FALSE(edit->DroppedDown()) << "Alt+F4 opens nothing";
  EXPECT_FALSE(form()->Visible()) << "the form had the key and closed";
}

// A click outside closes with no reason; a click on the drop-down button
// opens, and a second one closes without opening again.
TEST_F(DropDownEditTest, MouseOpensByTheButtonAndAClickOutsideCloses) {
  auto* edit = PlaceDropDown();
  Focus(edit);
  // The bounds are in the editor's own coordinates, the same ones MouseDown takes for that
  // control, so the middle can be used without conversion.
  const TRect button = edit->ViewInfo()->Buttons(0)->Bounds;
  const int bx = (button.left + button.right) / 2, by = (button.top + button.bottom) / 2;
  MouseDown(edit, bx, by);
  MouseUp(edit, bx, by);
  ASSERT_TRUE(edit->DroppedDown());
  // The editor covers 20 to 170 across and starts at 20 down, and its popup hangs directly beneath
  // it, so the point 400, 300 of the form is clear of both.
  MouseDown(form(), 400, 300);
  MouseUp(form(), 400, 300);
  EXPECT_FALSE(edit->DroppedDown());
  ASSERT_EQ(log_.reasons.size(), 1u);
  EXPECT_EQ(log_.reasons[0], TcxEditCloseUpReason::crUnknown);

  MouseDown(edit, bx, by);
  MouseUp(edit, bx, by);
  ASSERT_TRUE(edit->DroppedDown());
  // The popup is open at this press, which both closes it and lands on the button. The button must
  // not take the same press as a request to open.
  MouseDown(edit, bx, by);
  MouseUp(edit, bx, by);
  EXPECT_FALSE(edit->DroppedDown()) << "the press that closed the popup does not open it again";
  // One opening for each of the two clicks made while the popup was closed. A popup that closed
  // and came straight back would make this 3.
  EXPECT_EQ(log_.popups, 2);
}

// Where the popup goes: below the editor, or above it when there is no
// room below; a shadowed popup above sits 3 pixels lower with its grip at
// the top right; width 0 is the editor's; minimums raise the size.
TEST_F(DropDownEditTest, PopupSizeAndPlace) {
  struct Case {
    const char* name;
    // Moves the whole form. The editor sits 440 down in it, so a form top of 0 leaves room beneath
    // the editor while 520 puts the editor at 960 or lower on the screen.
    int formTop;
    bool shadow;
    bool autoSize;
    int popupWidth, popupHeight, minWidth, minHeight;
    bool sizeable;
    bool above;
    lookandfeel::TdxCorner corner;
    int width, height;  // -1: the editor's width
  } const cases[] = {
      {"auto size below", 0, false, true, 0, 0, 0, 0, false, false, lookandfeel::TdxCorner::coBottomRight, 0, 0},
      {"width 0 is the editor's", 0, false, false, 0, 120, 0, 0, false, false, lookandfeel::TdxCorner::coBottomRight,
       -1, 120},
      {"explicit size", 0, false, false, 260, 90, 0, 0, false, false, lookandfeel::TdxCorner::coBottomRight, 260, 90},
      {"minimums of a sizeable popup", 0, false, false, 80, 40, 200, 150, true, false,
       lookandfeel::TdxCorner::coBottomRight, 200, 150},
      {"above the editor near the task bar", 520, false, false, 0, 120, 0, 0, false, true,
       lookandfeel::TdxCorner::coTopRight, -1, 120},
      {"above with a shadow", 520, true, false, 0, 120, 0, 0, false, true, lookandfeel::TdxCorner::coTopRight, -1,
       120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The form is moved and the queue run before the editor is placed, so the popup is positioned
    // against the form's final place.
    form()->SetBounds(0, c.formTop, 640, 480);
    Process();
    auto* edit = PlaceDropDown(20, 440, 150);
    edit->Style()->SetShadow(c.shadow);
    auto* p = edit->Properties();
    p->SetPopupAutoSize(c.autoSize);
    p->SetPopupSizeable(c.sizeable);
    p->SetPopupMinWidth(c.minWidth);
    p->SetPopupMinHeight(c.minHeight);
    p->SetPopupWidth(c.popupWidth);
    p->SetPopupHeight(c.popupHeight);
    Focus(edit);
    Key(win::VK_F4);
    ASSERT_TRUE(edit->DroppedDown());
    TcxCustomEditPopupWindow* popup = edit->PopupWindow();
    const TRect e = EditScreenBounds(edit);
    const TRect r = PopupBounds(edit);
    // Read while the popup is open, so it describes the frame and panels this case really shows.
    // The auto size case adds it to the fixed client size.
    const TRect extent = popup->GetViewInfo()->GetClientExtent();
    const int shadow = c.shadow ? 3 : 0;
    // A width of -1 in the table stands for the editor's own, widened by the shadow: an editor 150
    // wide gives 150 without a shadow and 153 with one.
    int width = c.width == -1 ? e.right - e.left + shadow : c.width;
    int height = c.height;
    // The zeros in the table are placeholders for this case. The expected size is the extent on
    // both sides plus the 100 by 80 the test kind asks for.
    if (c.autoSize) {
      width = extent.left + extent.right + 100;
      height = extent.top + extent.bottom + 80;
    }
    EXPECT_EQ(r.right - r.left, width);
    EXPECT_EQ(r.bottom - r.top, height);
    EXPECT_EQ(r.left, e.left);
    // Above the editor the bottom edge is the fixed one. With a shadow the window ends 3 pixels
    // below the editor's top, so that the frame and not the shadow meets the editor.
    if (c.above)
      EXPECT_EQ(r.bottom, e.top + shadow) << "the frame ends on the editor's top, the shadow overlaps it";
    else
      EXPECT_EQ(r.top, e.bottom);
    // The corner follows the side the popup opened on, at the end away from the editor. It is set
    // even for the popups in the table that are not sizeable.
    EXPECT_EQ(popup->GetViewInfo()->SizeGripCorner, c.corner);
    edit->Free();
  }
}

// The popup size settings: negative sizes are 0, a positive width is
// raised to the minimum, 0 stays 0, a new minimum is applied at once.
TEST_F(DropDownEditTest, PopupSizeSettings) {
  auto* edit = PlaceDropDown();
  auto* p = edit->Properties();
  // Traced through the setters: width 5 under a minimum of 50 is stored as 50, width 0 stays 0
  // under the same minimum, -7 becomes 0, and 70 without a minimum is kept.
  struct Case {
    int minWidth, width, storedWidth;
  } const widths[] = {{50, 5, 50}, {50, 0, 0}, {0, -7, 0}, {0, 70, 70}};
  for (const auto& c : widths) {
    // The minimum goes in first, so that raising the value is the work of the width setter. The
    // opposite order is tried after the loop.
    p->SetPopupMinWidth(c.minWidth);
    p->SetPopupWidth(c.width);
    EXPECT_EQ(p->PopupWidth(), c.storedWidth) << c.minWidth << " " << c.width;
  }
  // Clears the last minimum so that 30 is stored as given. The later change to 90 can then come
  // only from setting the new minimum.
  p->SetPopupMinWidth(0);
  p->SetPopupWidth(30);
  p->SetPopupMinWidth(90);
  EXPECT_EQ(p->PopupWidth(), 90) << "a new minimum raises the width";
  p->SetPopupMinWidth(-4);
  EXPECT_EQ(p->PopupMinWidth(), 0);
  p->SetPopupHeight(20);
  p->SetPopupMinHeight(60);
  EXPECT_EQ(p->PopupHeight(), 60);
  ASSERT_EQ(p->Buttons()->Count(), 1);
  EXPECT_EQ(p->Buttons()->Items(0)->Kind(), TcxEditButtonKind::bkDown);
  p->SetPopupAlignment(TAlignment::taRightJustify);
  EXPECT_EQ(p->PopupHorzAlignment(), lookandfeel::TcxPopupAlignHorz::pahRight);
}

// A second close-up asked for while one runs keeps the first reason; an
// exception of OnInitPopup leaves the popup closed and uninitialized.
TEST_F(DropDownEditTest, FirstReasonWinsAndAFailingInitLeavesItClosed) {
  auto* edit = PlaceDropDown();
  auto* p = edit->Properties();
  // Asks for another close from inside the running one. OnFinalizePopup below does the same with a
  // third reason, so both stages of closing are tried for re-entry.
  p->OnCloseUp = rtl::TNotifyEvent::fromClosure(p, [edit](rtl::TObject*) { edit->CloseUp(TcxEditCloseUpReason::crTab); });
  // Replaces the handler the log had put here, so log_.finalized does not count in this test.
  p->OnFinalizePopup = rtl::TNotifyEvent::fromClosure(p, [edit](rtl::TObject*) {
    edit->CloseUp(TcxEditCloseUpReason::crCancel);
  });
  Focus(edit);
  Key(win::VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  edit->CloseUp(TcxEditCloseUpReason::crEnter);
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_EQ(edit->CloseUpReason(), TcxEditCloseUpReason::crEnter);
  // A single entry shows that the two nested requests were not reported as closes of their own,
  // and the next line that they did not change the reason.
  ASSERT_EQ(log_.reasons.size(), 1u);
  EXPECT_EQ(log_.reasons[0], TcxEditCloseUpReason::crEnter);

  p->OnInitPopup = rtl::TNotifyEvent::fromClosure(p, [](rtl::TObject*) { throw rtl::Exception(u"refused"); });
  // Called directly instead of through F4, so the exception comes back to the test and not to the
  // message loop.
  EXPECT_THROW(edit->DropDown(), rtl::Exception);
  // Runs whatever the failed opening may have left in the queue before checking that the popup is
  // still closed.
  Process();
  EXPECT_FALSE(edit->DroppedDown());
  p->OnInitPopup = {};
  Key(win::VK_F4);
  EXPECT_TRUE(edit->DroppedDown()) << "the failed initialization is tried again";
}

// The grip of a sizeable popup with its system panel resizes through a
// size frame: the frame follows the mouse, Escape throws it away, release
// applies it and the new size is the one the next opening uses.
TEST_F(DropDownEditTest, GripResizesThroughTheSizeFrame) {
  auto* edit = PlaceDropDown();
  auto* p = edit->Properties();
  // Auto size is off so that the stored 200 by 150 decides the starting size, which the numbers
  // below build on.
  p->SetPopupAutoSize(false);
  p->SetPopupSizeable(true);
  p->SetPopupSysPanelStyle(true);
  p->SetPopupWidth(200);
  p->SetPopupHeight(150);
  Focus(edit);
  Key(win::VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  TcxCustomEditPopupWindow* popup = edit->PopupWindow();
  const TRect grip = popup->GetViewInfo()->SizeGripRect;
  ASSERT_FALSE(core::cxRectIsEmpty(grip));
  // The middle of the grip at the starting size. These coordinates belong to the popup, and the
  // grip moves away from them once the popup has grown.
  const int gx = (grip.left + grip.right) / 2, gy = (grip.top + grip.bottom) / 2;
  EXPECT_EQ(popup->GetHitTest(TPoint{gx, gy}), 1);
  EXPECT_EQ(popup->GetHitTest(TPoint{5, 5}), -1) << "with a system panel only the grip sizes";

  MouseDown(popup, gx, gy);
  ASSERT_TRUE(popup->IsSizing());
  // 40 across and 30 down from the press turns 200 by 150 into 240 by 180. The frame shows that
  // size at once while the popup keeps its own.
  MouseMove(popup, gx + 40, gy + 30);
  ASSERT_NE(popup->SizeFrame(), nullptr);
  EXPECT_EQ(popup->SizeFrame()->Width(), 240);
  EXPECT_EQ(popup->SizeFrame()->Height(), 180);
  EXPECT_EQ(popup->Width(), 200) << "the window waits for the release";
  // Escape has two possible meanings here. During sizing it ends the drag alone, and the popup is
  // still open afterwards.
  Key(win::VK_ESCAPE);
  EXPECT_FALSE(popup->IsSizing());
  // The button is still down after Escape, and its release must not apply the size that was thrown
  // away.
  MouseUp(popup, gx + 40, gy + 30);
  EXPECT_EQ(popup->Width(), 200) << "Escape discards the frame";
  ASSERT_TRUE(edit->DroppedDown());

  // Goes out and comes back before the release, so a frame was shown but its final size equals the
  // window's. That must not count as a size chosen by the user.
  MouseDown(popup, gx, gy);
  MouseMove(popup, gx + 40, gy + 30);
  MouseMove(popup, gx, gy);
  MouseUp(popup, gx, gy);
  EXPECT_EQ(popup->Width(), 200) << "released back at its own size nothing changes";
  EXPECT_FALSE(edit->PopupSizeChanged());

  MouseDown(popup, gx, gy);
  MouseMove(popup, gx + 40, gy + 30);
  MouseUp(popup, gx + 40, gy + 30);
  EXPECT_EQ(popup->Width(), 240);
  EXPECT_EQ(popup->Height(), 180);
  EXPECT_TRUE(edit->PopupSizeChanged());
  EXPECT_EQ(p->PopupWidth(), 240) << "the user's size is stored";
  EXPECT_EQ(p->PopupHeight(), 180);

  // The popup grew by 40 and 30 and its top left corner stayed, so the grip is now that much
  // further right and down than gx, gy.
  MouseDown(popup, gx + 40, gy + 30);
  // From 240 by 180 this asks for 440 less in width and 430 less in height, which would be
  // negative on both axes, so the minimum has to take over.
  MouseMove(popup, gx - 400, gy - 400);
  MouseUp(popup, gx - 400, gy - 400);
  EXPECT_GE(popup->Width(), popup->GetMinSize().cx) << "never below the minimum";
  EXPECT_GE(popup->Height(), popup->GetMinSize().cy);
}

// A popup whose lookup data refuses every size stays as it is.
TEST_F(DropDownEditTest, ARefusedSizeLeavesThePopupUnchanged) {
  // Placed directly rather than through PlaceDropDown, so log_ is not hooked. The test reads the
  // sizes and the counter of the lookup data instead.
  auto* edit = Place<TRefusingDropDownEdit>(20, 20, 150, 21);
  auto* p = edit->Properties();
  p->SetPopupAutoSize(false);
  p->SetPopupSizeable(true);
  p->SetPopupSysPanelStyle(true);
  p->SetPopupWidth(200);
  p->SetPopupHeight(150);
  Focus(edit);
  Key(win::VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  TcxCustomEditPopupWindow* popup = edit->PopupWindow();
  const TRect grip = popup->GetViewInfo()->SizeGripRect;
  const int gx = (grip.left + grip.right) / 2, gy = (grip.top + grip.bottom) / 2;
  MouseDown(popup, gx, gy);
  MouseMove(popup, gx + 40, gy + 30);
  MouseUp(popup, gx + 40, gy + 30);
  // Without this check the unchanged size below would also pass if the drag had missed the grip.
  EXPECT_GT(edit->Refusing()->asked, 0) << "the lookup data was asked";
  EXPECT_EQ(popup->Width(), 200);
  EXPECT_EQ(popup->Height(), 150);
  EXPECT_FALSE(edit->PopupSizeChanged());
  EXPECT_EQ(p->PopupWidth(), 200);
}

// The close button of the system panel closes with no reason.
TEST_F(DropDownEditTest, CloseButtonCloses) {
  auto* edit = PlaceDropDown();
  auto* p = edit->Properties();
  p->SetPopupSysPanelStyle(true);
  edit->Style()->SetPopupCloseButton(true);
  Focus(edit);
  Key(win::VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  TcxCustomEditPopupWindow* popup = edit->PopupWindow();
  const TRect close = popup->GetViewInfo()->CloseButtonRect;
  ASSERT_FALSE(core::cxRectIsEmpty(close));
  const int cx = (close.left + close.right) / 2, cy = (close.top + close.bottom) / 2;
  EXPECT_EQ(popup->GetHitTest(TPoint{cx, cy}), 0);
  // Moving first brings the button to its hot state. The press then turns it to pressed, and the
  // popup closes after the release.
  MouseMove(popup, cx, cy);
  EXPECT_EQ(popup->GetViewInfo()->CloseButtonState, lookandfeel::TcxButtonState::cxbsHot);
  MouseDown(popup, cx, cy);
  EXPECT_EQ(popup->GetViewInfo()->CloseButtonState, lookandfeel::TcxButtonState::cxbsPressed);
  MouseUp(popup, cx, cy);
  EXPECT_FALSE(edit->DroppedDown());
  ASSERT_EQ(log_.reasons.size(), 1u);
  EXPECT_EQ(log_.reasons[0], TcxEditCloseUpReason::crUnknown);
}

}  // namespace

namespace {

// A popup dropped from a translucent form is as translucent as the form
// (its pixels composed over what lies beneath), takes the form's key
// colour, and is opaque again once the form is.
TEST_F(DropDownEditTest, ThePopupTakesTheTranslucencyOfItsForm) {
  auto* edit = PlaceDropDown();
  Focus(edit);
  // Drops the top byte, so that pixels compare by colour alone.
  auto pixelAt = [](const TPoint& p) { return win::headless::Screenshot().at(p.x, p.y) & 0xFFFFFFu; };
  auto layered = [](ui::TWinControl* c) {
    return (win::GetWindowLongW(c->Handle(), win::GWL_EXSTYLE) & win::WS_EX_LAYERED) != 0;
  };
  Key(win::VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  TcxCustomEditPopupWindow* popup = edit->PopupWindow();
  const TRect r = PopupBounds(edit);
  // The middle of the popup in screen coordinates. It is kept after the popup closes, so the same
  // pixel can be read with and without the popup over it.
  const TPoint probe{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  const std::uint32_t opaque = pixelAt(probe);
  EXPECT_FALSE(layered(popup));
  Key(win::VK_F4);
  ASSERT_FALSE(edit->DroppedDown());

  form()->SetAlphaBlendValue(128);
  form()->SetAlphaBlend(true);
  Process();
  // Taken after the form became translucent and with the popup closed, because the popup is
  // composed over what the screen shows then. A reading from before the change would give the
  // wrong base.
  const std::uint32_t beneath = pixelAt(probe);
  ASSERT_NE(beneath, opaque) << "the popup must differ from what lies beneath it";
  Key(win::VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  // The pointer comes from the first opening. The editor shows the same window again, so this
  // checks that the form's settings are taken anew each time it opens.
  EXPECT_TRUE(popup->AlphaBlend());
  EXPECT_EQ(popup->AlphaBlendValue(), 128);
  EXPECT_TRUE(layered(popup));
  const std::uint32_t blended = pixelAt(probe);
  for (int shift : {0, 8, 16}) {
    // Weights of 128 and 255 - 128 = 127 over 255: a channel of 255 over 0 gives 128. The
    // tolerance of 2 leaves room for rounding in the composition.
    const int expected = (int((opaque >> shift) & 0xFF) * 128 + int((beneath >> shift) & 0xFF) * 127) / 255;
    EXPECT_NEAR(int((blended >> shift) & 0xFF), expected, 2) << "channel at bit " << shift;
  }
  Key(win::VK_F4);

  form()->SetAlphaBlend(false);
  form()->SetTransparentColorValue(ui::clFuchsia);
  form()->SetTransparentColor(true);
  Process();
  Key(win::VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  // The alpha of the opening before must be gone although the window is reused, since the form now
  // has a key colour and no blending.
  EXPECT_FALSE(popup->AlphaBlend());
  EXPECT_TRUE(popup->TransparentColor());
  EXPECT_EQ(popup->TransparentColorValue(), ui::clFuchsia);
  EXPECT_EQ(pixelAt(probe), opaque) << "only the key colour lets through, and the popup has none";
  Key(win::VK_F4);

  form()->SetTransparentColor(false);
  Process();
  Key(win::VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  EXPECT_FALSE(popup->TransparentColor());
  EXPECT_FALSE(layered(popup)) << "the reused window is opaque again";
  EXPECT_EQ(pixelAt(probe), opaque);
}

// A handler of the frame's custom drawing that answers the probe (no
// canvas) with a width sets every border to it, and then paints the frame
// in its place of the painter's.
TEST_F(DropDownEditTest, ACustomBorderGivesItsWidthAndPaintsTheFrame) {
  auto* edit = PlaceDropDown();
  Focus(edit);
  Key(win::VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  TcxCustomEditPopupWindow* popup = edit->PopupWindow();
  TcxCustomEditPopupWindowViewInfo* vi = popup->GetViewInfo();
  // Read during the first opening, while the painter still decides the border, to have something
  // to compare the handler's width with.
  const TRect painterExtent = vi->GetBorderExtent();
  Key(win::VK_F4);
  int probes = 0, paints = 0;
  // Set while the popup is closed, so the next opening both measures and paints with it. The view
  // info stays in use from one opening to the next.
  vi->OnCustomDrawBorder = TcxEditPopupWindowCustomDrawBorderEvent::fromClosure(
      popup, [&](TcxCustomEditPopupWindowViewInfo*, core::TcxCanvas* ACanvas, int& AWidth, bool& AHandled, TRect& R) {
        AHandled = true;
        AWidth = 4;
        // There is nothing to draw on in a probe, so the handler must return before FillRect. The
        // width set above is already its answer.
        if (!ACanvas) {
          ++probes;
          return;
        }
        ++paints;
        ACanvas->FillRect(R, ui::clRed);
      });
  Key(win::VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  EXPECT_GT(probes, 0);
  EXPECT_GT(paints, 0);
  const TRect extent = vi->GetBorderExtent();
  // The shadow adds to the right and bottom sides alone: the extent there is 4 plus the shadow's
  // offset, while left and top stay at 4.
  const TRect shadow = vi->Shadow ? TcxCustomEditPopupWindowViewInfo::GetShadowOffsets() : TRect{};
  EXPECT_EQ(extent.left, 4);
  EXPECT_EQ(extent.top, 4);
  EXPECT_EQ(extent.right, 4 + shadow.right);
  EXPECT_EQ(extent.bottom, 4 + shadow.bottom);
  EXPECT_NE(extent.left, painterExtent.left) << "the painter's own border is another width";
  const TRect r = PopupBounds(edit);
  // Two pixels in from the left lies inside the 4 pixel border, and half way down keeps clear of
  // the corners.
  const std::uint32_t frame = win::headless::Screenshot().at(r.left + 2, (r.top + r.bottom) / 2) & 0xFFFFFFu;
  EXPECT_EQ(frame, 0xFF0000u) << "the frame is what the handler painted (red)";
  const TRect client = vi->ClientRect;
  EXPECT_EQ(client.left, 4);
  EXPECT_EQ(client.top, 4);
}

}  // namespace
