// The data navigator over a small host: a data controller of numbered
// records supplies the data state and takes the actions. Checked: the
// buttons and their hints, the enabling rules against a table of data
// states, clicks and the delete confirmation, the info panel's text, the
// layout sizes, the auto-repeat of Next against the test clock, the hot and
// pressed states, and one picture per painter. On a host window: the
// background around the faces, fading, hint windows and the user's image list.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lib/core/cxClasses.h"
#include "lib/core/cxGeometry.h"
#include "lib/core/cxImageDraw.h"
#include "lib/core/cxImageList.h"
#include "lib/data/cxNavigator.h"
#include "lib/data/cxDataStorage.h"
#include "lib/lookandfeel/cxHint.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxControls.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "lib/lookandfeel/dxFading.h"
#include "platform/rtl/clock.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "platform/gdi/dc.h"
#include "platform/win/constants.h"
#include "platform/win/headless.h"
#include "platform/win/system.h"
#include "platform/win/win.h"
#include "tests/data/data_controller_support.h"
#include "tests/lookandfeel/control_fixture.h"
#include "tests/support/golden.h"

namespace data_test {
namespace {

using namespace data;
using lookandfeel::TcxButtonState;
using lookandfeel::TcxLookAndFeelKind;

// Supplies fixed colours and the font it was given, so the measured width of the panel's text
// depends on that font alone. The font is borrowed: it must outlive the panel.
class TestInfoPanel : public TcxCustomNavigatorInfoPanel {
 public:
  TestInfoPanel(IcxNavigatorOwner* AOwner, ui::TFont* AFont) : TcxCustomNavigatorInfoPanel(AOwner), font_(AFont) {}
  core::TcxViewParams GetViewParams() override { return core::TcxViewParams{nullptr, ui::clWindow, font_, ui::clWindowText}; }

 private:
  ui::TFont* font_;
};

// The host: a controller of `records` rows whose focused row is the current
// record, the owner of the navigator's picture, and a log of what it heard.
class Host final : public IcxNavigatorOwner2, public IcxNavigator, public IcxNavigatorRecordPosition {
 public:
  // Fills the controller within one update, then focuses row 0. With no records the focus is left
  // alone. The view info is built last, once the buttons, the panel and the bitmap it asks this
  // owner for are set up.
  explicit Host(int records = 250, int width = 420, int height = 30) : width_(width), height_(height) {
    controller.addItem(TcxIntegerValueType::Instance());
    controller.BeginUpdate();
    controller.SetRecordCount(records);
    for (int r = 0; r < records; ++r) controller.SetValue(r, 0, Variant(r));
    controller.EndUpdate();
    if (records > 0) controller.ChangeFocusedRowIndex(0);
    font.SetName(u"Tahoma");
    font.SetSize(8);
    // The closure reads `connected` on each call, so a test can take the navigator away from a
    // living host by clearing the flag and give it back by setting it.
    buttons.SetOnGetControl(TcxNavigatorGetControlEvent::fromClosure(this, [this]() -> IcxNavigator* {
      return connected ? static_cast<IcxNavigator*>(this) : nullptr;
    }));
    infoPanel.SetOnGetIRecordPosition(TcxNavigatorGetRecordPositionEvent::fromClosure(
        this, [this]() -> IcxNavigatorRecordPosition* { return this; }));
    lookAndFeel.SetNativeStyle(false);
    bitmap.SetPixelFormat(ui::pf32bit);
    bitmap.SetSize(width_, height_);
    viewInfo = std::make_unique<TcxNavigatorViewInfo>(this, false);
  }

  // --- IcxNavigatorOwner2
  TRect GetNavigatorBounds() override { return TRect{0, 0, width_, height_}; }
  TcxCustomNavigatorButtons* GetNavigatorButtons() override { return &buttons; }
  ui::TCanvas* GetNavigatorCanvas() override { return canvas != nullptr ? canvas : bitmap.Canvas(); }
  ui::TWinControl* GetNavigatorControl() override { return control; }
  bool GetNavigatorFocused() override { return focused; }
  lookandfeel::TcxLookAndFeel* GetNavigatorLookAndFeel() override { return &lookAndFeel; }
  rtl::TComponent* GetNavigatorOwner() override { return nullptr; }
  bool GetNavigatorShowHint() override { return showHint; }
  bool GetNavigatorTabStop() override { return true; }
  void NavigatorChanged(TcxNavigatorChangeType) override { ++changes; }
  // Updates the view info in place, without marking its layout dirty. The test for null covers a
  // call that comes before the constructor has made the view info.
  void NavigatorStateChanged() override {
    ++stateChanges;
    if (viewInfo) viewInfo->Update();
  }
  // Counts the request before acting on it, so a test sees it even with `recalculate` off. That
  // switch holds back the new layout and lets a test look at the navigator between a change and
  // its recalculation.
  void RefreshNavigator() override {
    ++refreshes;
    if (viewInfo && recalculate) {
      viewInfo->MakeDirty();
      viewInfo->CheckCalculate();
    }
    // A control without a handle is skipped: there is no window to repaint, and the info panel
    // test uses such a control.
    if (control != nullptr && control->HandleAllocated()) control->Invalidate();
  }
  TcxCustomNavigatorInfoPanel* GetNavigatorInfoPanel() override { return &infoPanel; }

  // --- IcxNavigator
  bool IsActive() override { return active; }
  bool IsBof() override { return controller.GetFocusedRowIndex() <= 0; }
  // With no rows the limit is -1, so a focused index of -1 or 0 counts as both the beginning and
  // the end, and neither direction offers a move.
  bool IsEof() override { return controller.GetFocusedRowIndex() >= controller.GetRowCount() - 1; }
  bool CanInsert() override { return canModify; }
  bool CanAppend() override { return canModify; }
  bool CanDelete() override { return canModify && controller.GetRowCount() > 0; }
  bool CanEdit() override { return canModify; }
  bool IsEditing() override { return editing; }
  bool IsBookmarkAvailable() override { return bookmark; }
  void ClearBookmark() override { bookmark = false; }
  // Logs the index first, so actions without a case here, such as insert or refresh, can still be
  // checked through `actions`. The row is read before the move, and each move is worked out from
  // it.
  void DoAction(int AButtonIndex) override {
    actions.push_back(AButtonIndex);
    const int row = controller.GetFocusedRowIndex();
    switch (AButtonIndex) {
      case NBDI_FIRST: controller.ChangeFocusedRowIndex(0); break;
      // A page is ten rows, clamped at the ends: from row 3 the prior page gives max(-7, 0) = 0,
      // and in ten rows the next page from row 5 gives min(15, 9) = 9.
      case NBDI_PRIORPAGE: controller.ChangeFocusedRowIndex(std::max(row - 10, 0)); break;
      case NBDI_PRIOR: controller.ChangeFocusedRowIndex(std::max(row - 1, 0)); break;
      case NBDI_NEXT: controller.ChangeFocusedRowIndex(std::min(row + 1, controller.GetRowCount() - 1)); break;
      case NBDI_NEXTPAGE: controller.ChangeFocusedRowIndex(std::min(row + 10, controller.GetRowCount() - 1)); break;
      case NBDI_LAST: controller.ChangeFocusedRowIndex(controller.GetRowCount() - 1); break;
      case NBDI_DELETE: controller.DeleteFocused(); break;
      case NBDI_EDIT: editing = true; break;
      case NBDI_POST:
      // Post and Cancel have the same effect here: the host keeps no pending edit, only the flag
      // that the enabling rules read.
      case NBDI_CANCEL: editing = false; break;
      case NBDI_SAVEBOOKMARK: bookmark = true; break;
      default: break;
    }
  }

  // --- IcxNavigatorRecordPosition
  int GetRecordIndex() override {
    // The counters here and in GetRecordCount show which of the two numbers the info panel asked
    // for while it built its text.
    ++indexAsked;
    return controller.GetFocusedRowIndex();
  }
  int GetRecordCount() override {
    ++countAsked;
    return controller.GetRowCount();
  }

  int row() const { return controller.GetFocusedRowIndex(); }
  // The visible buttons' bounds, left to right.
  TRect boundsOf(int AIndex) {
    // Brings a dirty layout up to date first, so a test may change buttons and ask for bounds at
    // once. A button that has no view info gives an empty rectangle.
    viewInfo->CheckCalculate();
    TcxNavigatorButtonViewInfo* info = viewInfo->GetButtonViewInfoByButton(buttons.Buttons(AIndex));
    return info != nullptr ? info->Bounds : TRect{};
  }
  // Another painter can give the buttons another size, so the layout is marked dirty. It is made
  // again at the next Calculate or CheckCalculate.
  void setKind(TcxLookAndFeelKind AKind) {
    lookAndFeel.SetKind(AKind);
    viewInfo->MakeDirty();
  }

  int width_, height_;
  TestController controller{nullptr};
  ui::TFont font;
  TcxNavigatorControlButtons buttons{this};
  // Takes the address of `font`, which is declared above it and so is built earlier and destroyed
  // later than the panel.
  TestInfoPanel infoPanel{this, &font};
  lookandfeel::TcxLookAndFeel lookAndFeel{nullptr};
  ui::TBitmap bitmap;
  // Borrowed, never freed by the host. Null stands for a host without a window, which paints into
  // the bitmap.
  ui::TWinControl* control = nullptr;
  ui::TCanvas* canvas = nullptr;  // the bitmap's without one
  // Declared after the buttons, the panel and the bitmap, so it is destroyed before them and can
  // still reach them while it goes.
  std::unique_ptr<TcxNavigatorViewInfo> viewInfo;
  bool connected = true, active = true, canModify = true, editing = false, bookmark = false;
  bool focused = false, showHint = true, recalculate = true;
  int changes = 0, stateChanges = 0, refreshes = 0, indexAsked = 0, countAsked = 0;
  std::vector<int> actions;
};

// Starts the units the navigator draws with and stops the painters and look-and-feels in reverse
// order. The headless screen and the test clock are members, so they exist before the
// constructor's body runs and outlast the destructor's body.
class Navigator : public ::testing::Test {
 protected:
  Navigator() {
    core::cxClassesUnitStart();
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
  }
  ~Navigator() override {
    lookandfeel::cxLookAndFeelsUnitStop();
    lookandfeel::cxLookAndFeelPaintersUnitStop();
  }
  // Moves the clock in steps, letting the loop deliver what falls due.
  void run(rtl::Int64 ms, rtl::Int64 step = 50) {
    // Small steps matter: messages are pumped after each one, so a repeating timer gets its turns
    // one by one instead of once after a single jump. A time that is no multiple of the step is
    // rounded up: 120 ms in steps of 50 advances 150.
    for (rtl::Int64 done = 0; done < ms; done += step) {
      clock.Advance(step);
      screen.ProcessMessages();
    }
  }

  win::headless::HeadlessScope screen;
  rtl::TestClockScope clock;
};

// Counts by the buttons' own Visible switch. The layout is not consulted, so no calculation is
// needed first.
int visibleCount(TcxCustomNavigatorButtons& AButtons) {
  int count = 0;
  for (int i = 0; i < AButtons.ButtonCount(); ++i) count += AButtons.Buttons(i)->Visible() ? 1 : 0;
  return count;
}

TEST_F(Navigator, SixteenStandardButtonsWithHintsAndAppendHidden) {
  Host host;
  // Asserted, not expected: the loop below indexes both the set and the hint table up to
  // NavigatorButtonCount.
  ASSERT_EQ(host.buttons.ButtonCount(), NavigatorButtonCount);
  EXPECT_EQ(visibleCount(host.buttons), 15);
  EXPECT_FALSE(host.buttons.Append()->Visible());
  const char16_t* hints[] = {u"First record",  u"Prior page",  u"Prior record",  u"Next record",
                             u"Next page",     u"Last record", u"Insert record", u"Append record",
                             u"Delete record", u"Edit record", u"Post edit",     u"Cancel edit",
                             u"Refresh data",  u"Save Bookmark", u"Goto Bookmark", u"Filter data"};
  for (int i = 0; i < NavigatorButtonCount; ++i) {
    TcxNavigatorButton* button = host.buttons.Buttons(i);
    EXPECT_EQ(button->DefaultIndex(), i);
    EXPECT_EQ(button->GetInternalHint(), hints[i]) << i;
    EXPECT_TRUE(button->HasImage());
    EXPECT_EQ(button->GetInternalImageIndex(), i);
  }
  // An own hint wins; an empty one falls back to the default.
  host.buttons.Next()->SetHint(u"Forward|Goes one record on");
  EXPECT_EQ(host.buttons.Next()->GetInternalHint(), u"Forward|Goes one record on");
  host.buttons.Next()->SetHint(String());
  EXPECT_EQ(host.buttons.Next()->GetInternalHint(), u"Next record");
  // Custom buttons follow index 15 and show an image only from a user list.
  TcxNavigatorCustomButton* custom = host.buttons.CustomButtons()->Add();
  ASSERT_EQ(host.buttons.ButtonCount(), 17);
  EXPECT_EQ(host.buttons.Buttons(16), custom->Button());
  EXPECT_TRUE(custom->Button()->IsCustomButton());
  EXPECT_FALSE(custom->Button()->HasImage());
  // An index alone is not enough: without a user list the custom button still has no image. It
  // gets one when SetImages supplies the list, and the index set earlier then applies.
  custom->SetImageIndex(3);
  EXPECT_FALSE(custom->Button()->HasImage());
  core::TcxImageList images(16, 16);
  host.buttons.SetImages(&images);
  EXPECT_TRUE(custom->Button()->HasImage());
  EXPECT_EQ(custom->Button()->GetInternalImageIndex(), 3);
  EXPECT_EQ(custom->Button()->GetImageSize().cx, 16);
  EXPECT_EQ(host.buttons.First()->GetImageSize().cx, 11);  // its own list without an index of its own
  // Deleting the item removes its button from the set as well, so the count falls from 17 back to
  // 16.
  host.buttons.CustomButtons()->Delete(0);
  EXPECT_EQ(host.buttons.ButtonCount(), NavigatorButtonCount);
}

// The standard buttons take images 0 to 15 of this strip, by the index test above. The width of 11
// is also the image size they report while a user list of 16 pixels is set.
TEST_F(Navigator, GlyphStripHoldsTwentyTwoImagesOfElevenPixels) {
  ui::TCustomImageList* images = NavigatorImages();
  EXPECT_EQ(images->Count(), 22);
  EXPECT_EQ(images->Width(), 11);
  EXPECT_EQ(images->Height(), 11);
}

// One row of the enabling table: the host's state, then what is expected of the standard buttons
// and of one custom button. `bofRow` and `eofRow` choose the focused row and are not flags of the
// host; with neither set the row lies in the middle.
struct EnableCase {
  const char* name;
  bool connected, active, bofRow, eofRow, canModify, editing, bookmark;
  // One letter per standard button, 0..15: 'x' enabled, '.' disabled.
  const char* enabled;
  bool custom;
};

// Each string is read by button index. "...xxxxxxx..xx.x" for the first record means: 0 to 2 (the
// backward moves) off, 3 to 9 (forward moves, insert, append, delete, edit) on, 10 and 11 (post,
// cancel) off, 12 and 13 (refresh, save bookmark) on, 14 (go to bookmark) off, 15 (filter) on.
TEST_F(Navigator, EnableRulesFollowTheDataState) {
  //                                                   0123456789012345
  const EnableCase cases[] = {
      {"no host navigator", false, true, false, false, true, false, true, "................", false},
      {"inactive host", true, false, false, false, true, false, true, "...............x", false},
      {"on the first record", true, true, true, false, true, false, false, "...xxxxxxx..xx.x", true},
      {"in the middle", true, true, false, false, true, false, false, "xxxxxxxxxx..xx.x", true},
      {"on the last record", true, true, false, true, true, false, false, "xxx...xxxx..xx.x", true},
      {"editing", true, true, false, false, true, true, false, "xxxxxxxxx.xxxx.x", true},
      {"read only with a bookmark", true, true, false, false, false, false, true, "xxxxxx......xxxx", true},
  };
  for (const EnableCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new host for each case, so no flag carries over. Ten rows make 0 and 9 the ends, and row 5
    // lies away from both.
    Host host(10);
    host.buttons.CustomButtons()->Add();
    host.connected = c.connected;
    host.active = c.active;
    host.canModify = c.canModify;
    host.editing = c.editing;
    host.bookmark = c.bookmark;
    host.controller.ChangeFocusedRowIndex(c.bofRow ? 0 : (c.eofRow ? 9 : 5));
    std::string enabled;
    for (int i = 0; i < NavigatorButtonCount; ++i) enabled += host.buttons.Buttons(i)->GetInternalEnabled() ? 'x' : '.';
    EXPECT_EQ(enabled, c.enabled);
    // Index 16 is the custom button added above. Its state follows whether the host is there and
    // active, not the row or the right to modify: it stays on in the read-only case.
    EXPECT_EQ(host.buttons.Buttons(16)->GetInternalEnabled(), c.custom);
  }
  // A button's own Enabled switch overrides the rule.
  Host host(10);
  host.controller.ChangeFocusedRowIndex(5);
  host.buttons.Next()->SetEnabled(false);
  EXPECT_FALSE(host.buttons.Next()->GetInternalEnabled());
}

// Follows one click through its three possible takers. The action log shows what reached the host
// and `stateChanges` shows which clicks ran to the end of the set's own handling.
TEST_F(Navigator, ClicksGoThroughOnClickThenOnButtonClickThenTheHost) {
  Host host(10);
  std::vector<std::string> heard;
  host.buttons.Next()->DoClick();
  EXPECT_EQ(host.actions, (std::vector<int>{NBDI_NEXT}));
  EXPECT_EQ(host.row(), 1);
  EXPECT_EQ(host.stateChanges, 1);
  // OnButtonClick sees the index; "done" keeps the host out.
  host.buttons.SetOnButtonClick(TcxNavigatorButtonClickEvent::fromClosure(
      &heard, [&heard](rtl::TObject*, int AIndex, bool& ADone) {
        heard.push_back("set " + std::to_string(AIndex));
        // Only Last is reported as done. Its click is heard as "set 5" and never reaches DoAction,
        // while First is heard as "set 0" and then moves the host.
        ADone = AIndex == NBDI_LAST;
      }));
  host.buttons.Buttons(NBDI_LAST)->DoClick();
  host.buttons.Buttons(NBDI_FIRST)->DoClick();
  EXPECT_EQ(heard, (std::vector<std::string>{"set 5", "set 0"}));
  EXPECT_EQ(host.actions, (std::vector<int>{NBDI_NEXT, NBDI_FIRST}));
  // A button's own OnClick replaces both.
  host.buttons.Prior()->SetOnClick(rtl::TNotifyEvent::fromClosure(&heard, [&heard](rtl::TObject*) {
    heard.push_back("own");
  }));
  host.buttons.Prior()->DoClick();
  // The last entry is "own" and not "set 2": the set's OnButtonClick, which is still assigned, was
  // not called for this button.
  EXPECT_EQ(heard.back(), "own");
  EXPECT_EQ(host.actions.size(), 2u);
  // Without a host navigator a click only reports the state change.
  host.connected = false;
  // The set's handler is removed so that the last click has nobody but the missing host navigator
  // to go to.
  host.buttons.SetOnButtonClick(nullptr);
  host.buttons.Next()->DoClick();
  EXPECT_EQ(host.actions.size(), 2u);
  // Next, First and the last one reached the set's own action; the others stopped before it.
  EXPECT_EQ(host.stateChanges, 3);
}

// Five records: a cancelled question leaves 5, a confirmed one leaves 4, and a click without a
// question leaves 3.
TEST_F(Navigator, DeleteAsksFirstUnlessConfirmDeleteIsOff) {
  Host host(5);
  // Empties the list of shown boxes, so the counts below belong to this test alone.
  win::headless::TakeShownMessageBoxes();
  // The answer must be queued before the click, because the box is asked and answered within
  // DoClick.
  win::headless::QueueMessageBoxAnswer(win::IDCANCEL);
  host.buttons.Delete()->DoClick();
  EXPECT_EQ(host.controller.GetRowCount(), 5);
  auto boxes = win::headless::TakeShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Delete record?");
  win::headless::QueueMessageBoxAnswer(win::IDOK);
  host.buttons.Delete()->DoClick();
  EXPECT_EQ(host.controller.GetRowCount(), 4);
  host.buttons.SetConfirmDelete(false);
  host.buttons.Delete()->DoClick();
  EXPECT_EQ(host.controller.GetRowCount(), 3);
  // The list was emptied after the cancelled question, so the one box left is the confirmed one.
  // The third delete showed none.
  EXPECT_EQ(win::headless::TakeShownMessageBoxes().size(), 1u);
}

// Releasing with no bookmark set must leave the flag clear. The save click then sets it through
// the host's DoAction, and the second release clears it through ClearBookmark.
TEST_F(Navigator, ReleaseBookmarkClearsOnlyAnExistingOne) {
  Host host(5);
  host.buttons.ReleaseBookmark();
  EXPECT_FALSE(host.bookmark);
  host.buttons.Buttons(NBDI_SAVEBOOKMARK)->DoClick();
  EXPECT_TRUE(host.buttons.Buttons(NBDI_GOTOBOOKMARK)->GetInternalEnabled());
  host.buttons.ReleaseBookmark();
  EXPECT_FALSE(host.bookmark);
}

// A mask, the text it must give and which of the two numbers the panel may ask the host for while
// building it.
struct MaskCase {
  const char16_t* mask;
  const char16_t* text;  // on the third of 250 records
  bool asksIndex, asksCount;
};

// The focused row is 2 and is shown as 3: indexes count from zero, the text from one. The table
// also fixes that [RecordCount] is found in any case while a lower-case [recordindex] stays as
// plain text, and that percent signs in a mask have no formatting meaning.
TEST_F(Navigator, InfoPanelTextFollowsTheMask) {
  const MaskCase cases[] = {
      {u"[RecordIndex] of [RecordCount]", u"3 of 250", true, true},
      {u"Record [RecordIndex]", u"Record 3", true, false},
      {u"[recordcount] in all, [RecordCount]!", u"250 in all, 250!", false, true},
      {u"100% of [RecordCount]", u"100% of 250", false, true},
      {u"%s %d [RecordIndex]", u"%s %d 3", true, false},
      {u"[recordindex] alone", u"[recordindex] alone", false, false},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(rtl::StringToUtf8(c.mask));
    // A new host for each mask, so the two counters do not carry requests over from the mask
    // before.
    Host host(250);
    host.controller.ChangeFocusedRowIndex(2);
    host.infoPanel.SetDisplayMask(c.mask);
    EXPECT_EQ(host.infoPanel.GetFormattedText(), c.text);
    EXPECT_EQ(host.indexAsked > 0, c.asksIndex);
    EXPECT_EQ(host.countAsked > 0, c.asksCount);
  }
  Host host(3);
  EXPECT_EQ(host.infoPanel.DisplayMask(), u"[RecordIndex] of [RecordCount]");
  // The default mask counts as not stored. The text needs a source of numbers: once the event is
  // cleared, even the default mask gives an empty string.
  EXPECT_FALSE(host.infoPanel.IsDisplayMaskStored());
  host.infoPanel.SetOnGetIRecordPosition(nullptr);
  EXPECT_EQ(host.infoPanel.GetFormattedText(), u"");
}

// 145 spare pixels over 15 buttons give 9 each with 10 left over. Each button is 17 + 9 = 26 wide,
// the last one ends at 15 * 26 = 390, and the remaining 10 pixels of the 400 stay unused.
TEST_F(Navigator, SpareWidthIsSharedEquallyBetweenTheButtons) {
  // 15 Standard buttons of 17 x 19 fit 255 pixels; 400 leave 145, 9 each.
  Host host(10, 400, 30);
  host.setKind(TcxLookAndFeelKind::lfStandard);
  host.viewInfo->Calculate();
  ASSERT_EQ(host.viewInfo->ButtonCount(), 15);
  const TSize natural = host.viewInfo->CalculateMinSize();
  EXPECT_EQ(natural.cx, 15 * 17);
  EXPECT_EQ(natural.cy, 19);
  // Calculated again after the minimum size was asked for, so the bounds checked below come from a
  // full layout at the host's real width.
  host.viewInfo->Calculate();
  for (int i = 0; i < 15; ++i) EXPECT_EQ(core::cxRectWidth(host.viewInfo->Buttons(i)->Bounds), 17 + 9) << i;
  EXPECT_EQ(host.viewInfo->Buttons(14)->Bounds.right, 15 * 26);
  // Only the width is shared out: the buttons keep their natural 19 pixels in a host 30 high.
  EXPECT_EQ(host.viewInfo->Buttons(0)->Bounds.bottom, 19);
  // Too narrow: natural sizes, nothing shared.
  Host narrow(10, 100, 30);
  narrow.viewInfo->Calculate();
  EXPECT_EQ(core::cxRectWidth(narrow.viewInfo->Buttons(0)->Bounds), 17);
}

// The panel is measured with zeros in place of the numbers, so its width depends on how many
// digits the index has and not on which ones. Records 1 and 5 share a width; record 100 needs a
// wider panel.
TEST_F(Navigator, InfoPanelSitsAfterPriorAndKeepsItsWidthWhileNumbersChange) {
  Host host(250, 560, 30);
  host.infoPanel.SetVisible(true);
  host.viewInfo->Calculate();
  const TRect panel = host.viewInfo->InfoPanelViewInfo()->Bounds();
  EXPECT_EQ(host.viewInfo->InfoPanelViewInfo()->Text(), u"1 of 250");
  EXPECT_EQ(panel.left, host.boundsOf(NBDI_PRIOR).right);
  EXPECT_EQ(host.boundsOf(NBDI_NEXT).left, panel.right);
  // A one-pixel bitmap is enough: it only lends a canvas on which text can be measured in the
  // panel's font.
  ui::TBitmap measure;
  measure.SetSize(1, 1);
  measure.Canvas()->Font()->Assign(&host.font);
  // For "1 of 250" the width is that of "0 of 00000": one place for the index and five for the
  // count, although 250 has three digits.
  EXPECT_EQ(core::cxRectWidth(panel), measure.Canvas()->TextWidth(u"0 of 00000"));
  // Going to record 5 keeps the size: the text changes in place. Going to
  // record 100 needs a wider panel: the owner recalculates.
  host.control = rtl::Create<ui::TWinControl>(nullptr);
  // The control has no owner, so the smart pointer holds it, and its deleter calls Free, not
  // delete.
  std::unique_ptr<ui::TWinControl, void (*)(ui::TWinControl*)> control(host.control,
                                                                       [](ui::TWinControl* c) { c->Free(); });
  const int refreshes = host.refreshes;
  host.controller.ChangeFocusedRowIndex(4);
  host.viewInfo->Update();
  EXPECT_EQ(host.viewInfo->InfoPanelViewInfo()->Text(), u"5 of 250");
  EXPECT_EQ(host.viewInfo->InfoPanelViewInfo()->Bounds().left, panel.left);
  EXPECT_EQ(host.refreshes, refreshes);
  host.controller.ChangeFocusedRowIndex(99);
  host.viewInfo->Update();
  // Exactly one more refresh: the index went from one digit to three, so the measured text became
  // "000 of 00000" and the layout had to be made again.
  EXPECT_EQ(host.refreshes, refreshes + 1);
  EXPECT_EQ(host.viewInfo->InfoPanelViewInfo()->Text(), u"100 of 250");
  EXPECT_EQ(core::cxRectWidth(host.viewInfo->InfoPanelViewInfo()->Bounds()),
            measure.Canvas()->TextWidth(u"000 of 00000"));
  // A longer mask changes the size: the owner recalculates.
  host.infoPanel.SetDisplayMask(u"Record [RecordIndex] of [RecordCount]");
  // More than one refresh is allowed here. What counts is that the change of mask caused at least
  // one and that the new text is in place without an explicit Update.
  EXPECT_GT(host.refreshes, refreshes + 1);
  EXPECT_EQ(host.viewInfo->InfoPanelViewInfo()->Text(), u"Record 100 of 250");
  // With only First and Prior visible the panel gets no place.
  for (int i = NBDI_NEXT; i < NavigatorButtonCount; ++i) host.buttons.Buttons(i)->SetVisible(false);
  host.viewInfo->Calculate();
  EXPECT_TRUE(core::cxRectIsEmpty(host.viewInfo->InfoPanelViewInfo()->Bounds()));
}

TEST_F(Navigator, HeldNextRepeatsAfterFourHundredThenEveryHundredMilliseconds) {
  Host host(50);
  host.viewInfo->Calculate();
  const TRect next = host.boundsOf(NBDI_NEXT);
  // The centre of the button, so that both presses below are well inside its bounds.
  const int x = (next.left + next.right) / 2, y = (next.top + next.bottom) / 2;
  // Released within 400 ms: one move, at release.
  host.viewInfo->MouseMove(x, y);
  // The press is given twice: to the headless screen, which keeps the mouse button's state, and to
  // the view info, which takes its own calls. The screen's button must be down as well, because
  // the repeat timer ends a press when the button is no longer held.
  win::headless::MouseDown(win::MouseButton::Left, 600, 400);
  screen.ProcessMessages();
  host.viewInfo->MouseDown(x, y);
  EXPECT_EQ(host.viewInfo->Buttons(3)->State(), TcxButtonState::cxbsPressed);
  run(300);
  // 300 ms is short of the first repeat at 400, so the press alone has moved nothing. The one step
  // comes from MouseUp over the same button.
  EXPECT_EQ(host.row(), 0);
  win::headless::MouseUp(win::MouseButton::Left, 600, 400);
  screen.ProcessMessages();
  host.viewInfo->MouseUp(ui::mbLeft, x, y);
  EXPECT_EQ(host.row(), 1);
  EXPECT_EQ(host.viewInfo->Buttons(3)->State(), TcxButtonState::cxbsHot);
  // Held: at 400 ms, then every 100 ms, and once more at release.
  win::headless::MouseDown(win::MouseButton::Left, 600, 400);
  screen.ProcessMessages();
  host.viewInfo->MouseDown(x, y);
  std::vector<int> rows;
  for (int step = 0; step < 7; ++step) {
    run(100);
    rows.push_back(host.row());
  }
  // The row starts at 1 from the click above. The samples at 100, 200 and 300 ms still read 1; 400
  // ms gives 2, and each further 100 ms adds one, up to 5 at 700 ms. The release clicks once more
  // and gives 6.
  EXPECT_EQ(rows, (std::vector<int>{1, 1, 1, 2, 3, 4, 5}));
  win::headless::MouseUp(win::MouseButton::Left, 600, 400);
  screen.ProcessMessages();
  host.viewInfo->MouseUp(ui::mbLeft, x, y);
  EXPECT_EQ(host.row(), 6);
  // Longer than the first delay and a repeat together: a timer that outlived the release would
  // move the row.
  run(500);
  EXPECT_EQ(host.row(), 6);
}

// Shows two limits of the repeat: a held page button waits for its release, and a release the view
// info was never told about still ends the press.
TEST_F(Navigator, OnlyPriorAndNextRepeatAndALostButtonEndsThePress) {
  Host host(50);
  host.controller.ChangeFocusedRowIndex(20);
  host.viewInfo->Calculate();
  const TRect last = host.boundsOf(NBDI_NEXTPAGE);
  const int x = (last.left + last.right) / 2, y = (last.top + last.bottom) / 2;
  host.viewInfo->MouseMove(x, y);
  win::headless::MouseDown(win::MouseButton::Left, 600, 400);
  screen.ProcessMessages();
  host.viewInfo->MouseDown(x, y);
  // Long enough for several repeats if the page button had them. The release then moves a single
  // page, from row 20 to 30.
  run(1000);
  EXPECT_EQ(host.row(), 20);
  host.viewInfo->MouseUp(ui::mbLeft, x, y);
  EXPECT_EQ(host.row(), 30);
  // The button came up elsewhere: the timer ends the press without a click.
  const TRect prior = host.boundsOf(NBDI_PRIOR);
  host.viewInfo->MouseMove(prior.left + 2, prior.top + 2);
  // The screen's mouse button is still down from the first press, since only the view info was
  // told of that release. Now the reverse happens: the screen's button goes up and the view info
  // gets no MouseUp, so its timer has to notice.
  host.viewInfo->MouseDown(prior.left + 2, prior.top + 2);
  win::headless::MouseUp(win::MouseButton::Left, 600, 400);
  screen.ProcessMessages();
  // 500 ms passes the first timer delay of 400. The row stays at 30, so the press ended without a
  // click, and no button is left pressed.
  run(500);
  EXPECT_EQ(host.row(), 30);
  EXPECT_EQ(host.viewInfo->PressedButtonViewInfo(), nullptr);
}

TEST_F(Navigator, DisabledButtonsNeitherPressNorClickAndALeftButtonIsNormalAgain) {
  Host host(10);
  host.viewInfo->Calculate();
  // Found by the layout like any other button: disabling it takes away the reactions, not the
  // bounds.
  const TRect first = host.boundsOf(NBDI_FIRST);  // disabled on the first record
  host.viewInfo->MouseMove(first.left + 3, first.top + 3);
  host.viewInfo->MouseDown(first.left + 3, first.top + 3);
  EXPECT_EQ(host.viewInfo->Buttons(0)->State(), TcxButtonState::cxbsDisabled);
  EXPECT_EQ(host.viewInfo->PressedButtonViewInfo(), nullptr);
  host.viewInfo->MouseUp(ui::mbLeft, first.left + 3, first.top + 3);
  EXPECT_TRUE(host.actions.empty());
  const TRect next = host.boundsOf(NBDI_NEXT);
  host.viewInfo->MouseMove(next.left + 3, next.top + 3);
  EXPECT_EQ(host.viewInfo->Buttons(3)->State(), TcxButtonState::cxbsHot);
  host.viewInfo->MouseDown(next.left + 3, next.top + 3);
  EXPECT_EQ(host.viewInfo->Buttons(3)->State(), TcxButtonState::cxbsPressed);
  // Released outside the button: no click.
  host.viewInfo->MouseUp(ui::mbLeft, -1, -1);
  EXPECT_TRUE(host.actions.empty());
  host.viewInfo->MouseLeave();
  EXPECT_EQ(host.viewInfo->Buttons(3)->State(), TcxButtonState::cxbsNormal);
}

// A host control without scroll bars and the in-place picture over it: the
// navigator takes a band under the control's client area, sized by its
// buttons, and tells the host the site it needs.
class HostControl : public lookandfeel::TcxControl {
 public:
  explicit HostControl(rtl::TComponent* AOwner) : lookandfeel::TcxControl(AOwner) {}
};

// Replaces what the in-place navigator asks of its host: the control, a left offset of 10 and the
// site. Sites are only collected, so a test can count them and compare their edges; nothing is
// moved. The control is borrowed.
class InplaceViewInfo : public TcxInplaceNavigatorViewInfo {
 public:
  InplaceViewInfo(IcxNavigatorOwner* AOwner, lookandfeel::TcxControl* AControl)
      : TcxInplaceNavigatorViewInfo(AOwner), control_(AControl) {}
  lookandfeel::TcxControl* GetControl() override { return control_; }
  int GetNavigatorOffset() override { return 10; }
  void UpdateNavigatorSiteBounds(const TRect& ABounds) override { sites.push_back(ABounds); }
  std::vector<TRect> sites;

 private:
  lookandfeel::TcxControl* control_;
};

TEST_F(Navigator, InPlaceNavigatorTakesABandUnderTheHostSizedByItsButtons) {
  ui::Application->Initialize();
  std::unique_ptr<ui::TForm, void (*)(ui::TForm*)> form(rtl::Create<ui::TForm>(nullptr),
                                                          [](ui::TForm* f) { f->Free(); });
  form->SetBorderStyle(ui::bsNone);
  form->SetBounds(0, 0, 640, 480);
  form->Show();
  HostControl* grid = rtl::Create<HostControl>(form.get());
  grid->SetParent(form.get());
  grid->SetBounds(0, 0, 300, 200);
  // The window must exist before the layout, which works from the control's client area.
  grid->HandleNeeded();
  screen.ProcessMessages();
  Host host(10);
  host.setKind(TcxLookAndFeelKind::lfStandard);
  // The host takes ownership through `viewInfo`. The raw pointer is kept for the members that the
  // base type does not have and is valid until the reset at the end.
  auto* inplace = new InplaceViewInfo(&host, grid);
  host.viewInfo.reset(inplace);
  inplace->Calculate();
  const TRect client = grid->ClientBounds();
  EXPECT_EQ(inplace->NavigatorSize().cx, 15 * 17);
  // The offset of 10 plus fifteen Standard buttons of 17: 265 pixels, which fit the grid's 300.
  EXPECT_EQ(inplace->GetWidth(), 10 + 15 * 17);
  const int height = inplace->GetHeight();
  // The band is at least as high as a horizontal scroll bar and at least as high as a button,
  // whichever is more.
  EXPECT_GE(height, win::GetSystemMetrics(win::SM_CYHSCROLL));
  EXPECT_GE(height, 19);
  // One calculation reports one site, and the site begins where the client area ends, so the band
  // does not cover the grid's contents.
  ASSERT_EQ(inplace->sites.size(), 1u);
  EXPECT_EQ(inplace->sites[0].top, client.bottom);
  EXPECT_EQ(inplace->sites[0].bottom, client.bottom + height);
  const TRect bounds = inplace->GetNavigatorBounds();
  // Unlike the standalone layout, no spare width is shared out here: the bounds are exactly the
  // natural width, and the first and last buttons touch their edges.
  EXPECT_EQ(core::cxRectWidth(bounds), 15 * 17);
  EXPECT_EQ(inplace->Buttons(0)->Bounds.left, bounds.left);
  EXPECT_EQ(inplace->Buttons(14)->Bounds.right, bounds.right);
  EXPECT_FALSE(inplace->IsNavigatorSizeChanged());
  // With recalculation on, showing Append would lay the navigator out at once. Held back, the
  // stored size is still that of 15 buttons (255) while 16 need 272, and the change can be
  // observed until Calculate takes it in.
  host.recalculate = false;
  host.buttons.Append()->SetVisible(true);
  EXPECT_TRUE(inplace->IsNavigatorSizeChanged());
  inplace->Calculate();
  EXPECT_EQ(inplace->NavigatorSize().cx, 16 * 17);
  EXPECT_FALSE(inplace->IsNavigatorSizeChanged());
  // The view info points at the grid and at the host, so it goes while both still exist.
  host.viewInfo.reset();
}

// A look-and-feel kind and the name of the stored picture its painting is compared with.
struct PainterCase {
  TcxLookAndFeelKind kind;
  const char* golden;
};

// The navigator of 250 records on the third, Next hot, the info panel shown:
// disabled, normal and hot buttons and the panel in each painter.
TEST_F(Navigator, PaintsThroughEachPainter) {
  const PainterCase cases[] = {
      {TcxLookAndFeelKind::lfStandard, "navigator_standard"},
      {TcxLookAndFeelKind::lfFlat, "navigator_flat"},
      {TcxLookAndFeelKind::lfUltraFlat, "navigator_ultraflat"},
      {TcxLookAndFeelKind::lfOffice11, "navigator_office11"},
  };
  for (const PainterCase& c : cases) {
    SCOPED_TRACE(c.golden);
    // The focus stays on row 0, so First, Prior page and Prior are painted disabled and the panel
    // reads "1 of 250".
    Host host(250, 360, 19);
    host.setKind(c.kind);
    host.infoPanel.SetVisible(true);
    host.buttons.Buttons(NBDI_DELETE)->SetVisible(false);
    host.editing = true;  // Post and Cancel enabled, Edit not
    host.viewInfo->Calculate();
    const TRect next = host.boundsOf(NBDI_NEXT);
    host.viewInfo->MouseMove(next.left + 2, next.top + 2);
    // The background is filled before painting because it remains visible wherever the painter
    // leaves it uncovered. Without it the picture would depend on what the new bitmap held.
    host.bitmap.Canvas()->Brush()->SetColor(ui::clBtnFace);
    host.bitmap.Canvas()->FillRect(TRect{0, 0, 360, 19});
    host.viewInfo->Paint();
    EXPECT_EQ(host.viewInfo->InfoPanelViewInfo()->Text(), u"1 of 250");
    EXPECT_EQ(host.viewInfo->Buttons(3)->State(), TcxButtonState::cxbsHot);
    EXPECT_GOLDEN(host.bitmap.Canvas()->Handle(), gdi::RECT{0, 0, 360, 19}, "data", c.golden,
                  testing_support::GoldenOptions{48, 40});
  }
}

// ---- on a real window --------------------------------------------------------------------------
// A skin that paints each face as a flat colour two pixels in from the
// button's edge, so whatever lies behind a button shows around its face and a
// fade between two faces is a measurable blend.
constexpr ui::TColor kNavigatorFaceNormal = 0xFF0000;  // blue
constexpr ui::TColor kNavigatorFaceHot = 0x00FF00;     // green
constexpr ui::TColor kNavigatorFaceOther = 0x808080;
constexpr ui::TColor kNavigatorParentColor = 0x2050A0;  // the panel behind the host window
// TColor keeps blue in the high byte and red in the low one, so the parent's 0x2050A0 has red
// 0xA0, green 0x50 and blue 0x20. The host's colour differs from the parent's, so a pixel tells
// which of the two lies behind it.
constexpr ui::TColor kNavigatorHostColor = 0xF0F0F0;

// Overrides just what the navigator tests need. It reports the skin style, which the fade test
// sets against the Standard painter, and draws each state as one colour.
class NavigatorFlatSkin : public lookandfeel::TcxCustomLookAndFeelPainter {
 public:
  String LookAndFeelName() override { return u"NavigatorFlat"; }
  lookandfeel::TcxLookAndFeelStyle LookAndFeelStyle() override { return lookandfeel::TcxLookAndFeelStyle::lfsSkin; }
  bool IsButtonHotTrack() override { return true; }
  void DrawNavigatorButton(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, ui::TColor) override {
    // The inset of 2 leaves a ring around the face unpainted. Every state but hot and normal gets
    // the third colour, so pressed and disabled faces look alike.
    ACanvas->FillRect(core::cxRectInflate(R, -2), AState == TcxButtonState::cxbsHot      ? kNavigatorFaceHot
                                                  : AState == TcxButtonState::cxbsNormal ? kNavigatorFaceNormal
                                                                                         : kNavigatorFaceOther);
  }
};

// A window that hosts the navigator as a standalone navigator control does:
// it paints it and hands it the mouse.
class NavigatorHostControl : public lookandfeel::TcxControl {
 public:
  explicit NavigatorHostControl(rtl::TComponent* AOwner) : lookandfeel::TcxControl(AOwner) {
    // Without a border the client area starts at the window's corner, so mouse points, button
    // bounds and screenshot pixels use the same coordinates.
    SetBorderStyle(lookandfeel::TcxControlBorderStyle::cxcbsNone);
  }
  // Borrowed, and null while the fixture builds or replaces the host. Every handler below tests
  // it, since messages can arrive in that time.
  Host* host = nullptr;

 protected:
  void DoPaint() override {
    // The inherited painting comes first, because the navigator is painted over the control's own
    // surface.
    lookandfeel::TcxControl::DoPaint();
    if (host != nullptr) host->viewInfo->Paint();
  }
  void MouseDown(ui::TMouseButton AButton, ui::TShiftState AShift, int X, int Y) override {
    lookandfeel::TcxControl::MouseDown(AButton, AShift, X, Y);
    if (host != nullptr) host->viewInfo->MouseDown(X, Y);
  }
  void MouseMove(ui::TShiftState AShift, int X, int Y) override {
    lookandfeel::TcxControl::MouseMove(AShift, X, Y);
    if (host != nullptr) host->viewInfo->MouseMove(X, Y);
  }
  void MouseUp(ui::TMouseButton AButton, ui::TShiftState AShift, int X, int Y) override {
    lookandfeel::TcxControl::MouseUp(AButton, AShift, X, Y);
    if (host != nullptr) host->viewInfo->MouseUp(AButton, X, Y);
  }
  void MouseLeave(ui::TControl* AControl) override {
    lookandfeel::TcxControl::MouseLeave(AControl);
    // The call is passed on when the pointer left this window itself, or when no control is named.
    // A leave reported for another control does not reset the hot button.
    if (host != nullptr && (AControl == this || AControl == nullptr)) host->viewInfo->MouseLeave();
  }
};

// A pixel has red in bits 16 to 23 and blue in the low byte, a TColor the reverse; the two are
// swapped and alpha is dropped. For example 0xFFA05020 becomes 0x2050A0, the parent's colour.
ui::TColor navigatorColorAt(const gdi::ImageBGRA& AImage, int X, int Y) {
  const std::uint32_t p = AImage.at(X, Y);
  return static_cast<ui::TColor>(((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16));
}

// The hint windows on the screen now, whoever shows them.
std::vector<ui::THintWindow*> navigatorShownHintWindows() {
  std::vector<ui::THintWindow*> found;
  // The lambda captures nothing, so it can serve as a plain callback; the vector travels through
  // the data parameter instead. A window that belongs to no control, or to one that is not a hint
  // window, gives null in the cast and is passed over.
  win::EnumWindows(
      [](win::HWND AWnd, win::LPARAM AData) -> win::BOOL {
        if (win::IsWindowVisible(AWnd))
          if (auto* hint = dynamic_cast<ui::THintWindow*>(ui::TWinControl::FindControl(AWnd)))
            reinterpret_cast<std::vector<ui::THintWindow*>*>(AData)->push_back(hint);
        // A nonzero result keeps the enumeration going to the next window.
        return 1;
      },
      reinterpret_cast<win::LPARAM>(&found));
  return found;
}

// A square of one colour, so that one pixel read from the middle of a painted glyph tells which
// bitmap it came from.
std::unique_ptr<ui::TBitmap> navigatorSolidBitmap(int ASize, ui::TColor AColor) {
  auto bitmap = std::make_unique<ui::TBitmap>();
  bitmap->SetPixelFormat(ui::pf24bit);
  bitmap->SetSize(ASize, ASize);
  bitmap->Canvas()->Brush()->SetColor(AColor);
  bitmap->Canvas()->FillRect(TRect{0, 0, ASize, ASize});
  return bitmap;
}

// A navigator of 50 records 420 x 30 on a host window of 420 x 40 on a panel
// of its own colour, in the flat skin.
class NavigatorWindow : public lookandfeel::testing::ControlTest {
 protected:
  // Builds the window chain from outside in: the form, the coloured panel, the control at (20, 30)
  // on it. The skin is registered first, because Attach selects it by name. The empty caption
  // leaves the panel a single colour.
  void SetUp() override {
    ControlTest::SetUp();
    core::cxClassesUnitStart();
    ui::SetHintWindowClass(nullptr);
    lookandfeel::cxLookAndFeelPaintersManager()->Register(std::make_unique<NavigatorFlatSkin>());
    panel = Place<ui::TPanel>(10, 10, 500, 100);
    panel->SetBevelOuter(ui::bvNone);
    panel->SetCaption(String());
    panel->SetColor(kNavigatorParentColor);
    control = rtl::Create<NavigatorHostControl>(form());
    control->SetParent(panel);
    control->SetBounds(20, 30, 420, 40);
    control->SetColor(kNavigatorHostColor);
    control->HandleNeeded();
    Attach();
  }
  void TearDown() override {
    // The control lets go of the host before the host is destroyed, so a paint or mouse message
    // during the teardown finds null. The base class takes the windows down last, as the host
    // points at the control until it is gone.
    control->host = nullptr;
    host.reset();
    // Stopped and started again, so that a fader state set by a test does not reach the next one.
    lookandfeel::dxFadingUnitStop();
    lookandfeel::dxFadingUnitStart();
    lookandfeel::cxHintFinalize();
    ui::SetHintWindowClass(nullptr);
    ControlTest::TearDown();
  }
  // Replaces the host with a fresh one in the flat skin; the fade test calls it again for each
  // case. The control is given the new host only once its canvas, skin and layout flag are set, so
  // no paint reaches a half-prepared one.
  void Attach() {
    control->host = nullptr;
    host = std::make_unique<Host>(50, 420, 30);
    host->control = control;
    host->canvas = control->Canvas();
    host->lookAndFeel.SetSkinName(u"NavigatorFlat");
    host->viewInfo->MakeDirty();
    control->host = host.get();
    control->Invalidate();
    Process();
  }
  gdi::ImageBGRA Shot() { return win::headless::Screenshot(control->Handle()); }
  TPoint Centre(const TRect& R) { return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }
  // One tick is one interval of the fade timer, which lets the tests count frames of an animation
  // instead of milliseconds.
  void Tick(int ACount) {
    for (int i = 0; i < ACount; ++i) Advance(lookandfeel::dxFadeTimerInterval);
  }

  ui::TPanel* panel = nullptr;
  NavigatorHostControl* control = nullptr;
  std::unique_ptr<Host> host;
};

TEST_F(NavigatorWindow, TheHostsBackgroundShowsAroundTheFaces) {
  const TRect next = host->boundsOf(NBDI_NEXT);
  const TRect nextPage = host->boundsOf(NBDI_NEXTPAGE);
  // The two buttons touch, so the pixels at `next.right - 1` and `nextPage.left` are neighbours,
  // and together they show the gap between two faces.
  ASSERT_EQ(next.right, nextPage.left);
  const gdi::ImageBGRA shot = Shot();
  // Around the faces and between two buttons: the panel behind the host.
  EXPECT_EQ(navigatorColorAt(shot, next.left, next.top), kNavigatorParentColor);
  EXPECT_EQ(navigatorColorAt(shot, next.right - 1, next.top + 10), kNavigatorParentColor);
  EXPECT_EQ(navigatorColorAt(shot, nextPage.left, next.top + 10), kNavigatorParentColor);
  EXPECT_EQ(navigatorColorAt(shot, nextPage.left + 1, nextPage.bottom - 1), kNavigatorParentColor);
  // The face itself, and the host's own colour below the buttons.
  EXPECT_EQ(navigatorColorAt(shot, next.left + 2, next.top + 2), kNavigatorFaceNormal);
  // The navigator takes the top 30 of the control's 40 pixels, so row 35 is the control's own
  // surface.
  EXPECT_EQ(navigatorColorAt(shot, 5, 35), kNavigatorHostColor);
  // A host without a window of its own: what it painted under the buttons.
  Host bitmapHost(10, 420, 30);
  bitmapHost.lookAndFeel.SetSkinName(u"NavigatorFlat");
  bitmapHost.viewInfo->MakeDirty();
  bitmapHost.bitmap.Canvas()->Brush()->SetColor(kNavigatorHostColor);
  bitmapHost.bitmap.Canvas()->FillRect(TRect{0, 0, 420, 30});
  bitmapHost.viewInfo->Paint();
  gdi::SelectClipRgn(bitmapHost.bitmap.Canvas()->Handle(), nullptr);  // painting left the buttons clipped out
  const TRect last = bitmapHost.boundsOf(NBDI_LAST);
  // One pixel in from the corner is still the unpainted ring; two pixels in is the first pixel of
  // the face.
  EXPECT_EQ(bitmapHost.bitmap.Canvas()->Pixels(last.left + 1, last.top + 1), kNavigatorHostColor);
  EXPECT_EQ(bitmapHost.bitmap.Canvas()->Pixels(last.left + 2, last.top + 2), kNavigatorFaceNormal);
}

// Behind the buttons the parent paints more than one colour (its caption in
// large letters runs under them): around every face, on every button and in
// every state a repaint leaves them in, the navigator shows exactly what the
// parent shows there without the host.
TEST_F(NavigatorWindow, EveryButtonShowsTheParentsOwnPixelsAroundItsFace) {
  panel->Font()->SetName(u"Tahoma");
  panel->Font()->SetSize(40);
  panel->Font()->SetColor(0x10E0E0);
  panel->SetCaption(u"WMWMWMWMWMWM");
  // Hidden, so that the picture of the panel holds what the parent itself paints where the control
  // stands.
  control->Hide();
  Process();
  const gdi::ImageBGRA parent = win::headless::Screenshot(panel->Handle());
  control->Show();
  // The control's place on the panel turns its coordinates into the parent picture's: with the
  // control at (20, 30), its pixel (5, 4) is compared with the panel's (25, 34).
  const TPoint at{control->Left(), control->Top()};
  // Pressing Next moves the focus and repaints some buttons alone, with the
  // others clipped out.
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    // Step 0 compares the first state, step 1 with Last hot, step 2 after the pointer has left.
    // Each state is painted again before its picture is taken.
    if (step == 1) host->viewInfo->MouseMove(Centre(host->boundsOf(NBDI_LAST)).x, Centre(host->boundsOf(NBDI_LAST)).y);
    if (step == 2) host->viewInfo->MouseLeave();
    control->Invalidate();
    Process();
    const gdi::ImageBGRA shot = Shot();
    std::set<ui::TColor> seen;
    int compared = 0;
    for (int i = 0; i < host->viewInfo->ButtonCount(); ++i) {
      const TRect b = host->viewInfo->Buttons(i)->Bounds;
      if (core::cxRectIsEmpty(b)) continue;
      for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x) {
          // Leaves out the face, which is the button less two pixels on every side. What remains
          // is the ring where the background has to show.
          if (x >= b.left + 2 && x < b.right - 2 && y >= b.top + 2 && y < b.bottom - 2) continue;
          const ui::TColor expected = navigatorColorAt(parent, x + at.x, y + at.y);
          seen.insert(expected);
          ++compared;
          ASSERT_EQ(navigatorColorAt(shot, x, y), expected) << "button " << i << " at " << x << "," << y;
        }
    }
    // Guards the loops: if every button had empty bounds, they would compare nothing and the test
    // would still pass.
    EXPECT_GT(compared, 0);
    // The caption runs under the buttons: the comparison sees more than the panel's colour.
    EXPECT_GT(seen.size(), 2u);
  }
}

// Whether the skin is used, the fader's state and whether a hovered button is then expected to
// fade.
struct NavigatorFadeCase {
  const char* name;
  bool skin;
  lookandfeel::TdxFaderAnimationState fader;
  bool fades;
};

TEST_F(NavigatorWindow, AHoveredButtonFadesInAndOutWhereTheFaderIsEnabled) {
  const NavigatorFadeCase cases[] = {
      {"skin, fader on", true, lookandfeel::TdxFaderAnimationState::fasEnabled, true},
      {"skin, fader off", true, lookandfeel::TdxFaderAnimationState::fasDisabled, false},
      {"Standard painter, fader on", false, lookandfeel::TdxFaderAnimationState::fasEnabled, false},
  };
  for (const NavigatorFadeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The fader is one shared object, so its state is set for every case rather than taken over
    // from the case before.
    lookandfeel::dxFader()->SetState(c.fader);
    Attach();
    // Hints are off, so that hovering changes nothing but the button's face.
    host->showHint = false;
    if (!c.skin) {
      host->lookAndFeel.SetSkinName(String());
      host->setKind(TcxLookAndFeelKind::lfStandard);
    }
    const TRect next = host->boundsOf(NBDI_NEXT);
    MouseMove(control, next.left + 3, next.top + 3);
    TcxNavigatorButtonViewInfo* info = host->viewInfo->GetButtonViewInfoByButton(host->buttons.Next());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->State(), TcxButtonState::cxbsHot);
    // The fader knows a running animation by the button's view info. The button is hot at once in
    // all three cases; what differs is whether its face gets there gradually.
    EXPECT_EQ(lookandfeel::dxFader()->Contains(info), c.fades);
    // The Standard painter does not use the flat face colours, so there is no pixel to compare.
    if (!c.skin) continue;
    if (!c.fades) {
      EXPECT_EQ(navigatorColorAt(Shot(), next.left + 2, next.top + 2), kNavigatorFaceHot);
      continue;
    }
    // Four frames, one a tick: half-way the face is half blue, half green.
    Tick(2);
    ui::TColor face = navigatorColorAt(Shot(), next.left + 2, next.top + 2);
    EXPECT_NEAR((face >> 8) & 0xFF, 128, 3);   // green
    EXPECT_NEAR((face >> 16) & 0xFF, 128, 3);  // blue
    // Three more ticks make five, one past the last frame, so the animation has ended and been
    // removed.
    Tick(3);
    EXPECT_FALSE(lookandfeel::dxFader()->Contains(info));
    EXPECT_EQ(navigatorColorAt(Shot(), next.left + 2, next.top + 2), kNavigatorFaceHot);
    // Off the button (still over the host): back to blue, more slowly.
    MouseMove(control, 5, 35);
    EXPECT_EQ(info->State(), TcxButtonState::cxbsNormal);
    EXPECT_TRUE(lookandfeel::dxFader()->Contains(info));
    // After six ticks the face must still hold some green and some blue, so this fade is not over,
    // though the fade in had ended after five.
    Tick(6);
    face = navigatorColorAt(Shot(), next.left + 2, next.top + 2);
    EXPECT_GT((face >> 8) & 0xFF, 0);
    EXPECT_GT((face >> 16) & 0xFF, 0);
    Tick(30);
    EXPECT_FALSE(lookandfeel::dxFader()->Contains(info));
    EXPECT_EQ(navigatorColorAt(Shot(), next.left + 2, next.top + 2), kNavigatorFaceNormal);
    // Pressing a fading button ends the fade: it shows pressed at once.
    MouseMove(control, next.left + 3, next.top + 3);
    ASSERT_TRUE(lookandfeel::dxFader()->Contains(info));
    MouseDown(control, next.left + 3, next.top + 3);
    EXPECT_FALSE(lookandfeel::dxFader()->Contains(info));
    // The picture is taken with no tick in between. A pressed face has the third colour, so a
    // leftover of the fade would show as a blend of blue and green.
    EXPECT_EQ(navigatorColorAt(Shot(), next.left + 2, next.top + 2), kNavigatorFaceOther);
    // Ends the press, so that no held mouse button is carried into the next case.
    MouseUp(control, next.left + 3, next.top + 3);
  }
}

// Walks one pointer through the life of a hint: shown on hover, hidden by time, by a press and by
// leaving the host, and not shown at all without ShowHint or without a text.
TEST_F(NavigatorWindow, AHoveredButtonShowsItsShortHintInAWindowBelowTheCursor) {
  host->buttons.Next()->SetHint(u"Forward|Goes one record on");
  const TRect next = host->boundsOf(NBDI_NEXT);
  MouseMove(control, next.left + 4, next.top + 4);
  std::vector<ui::THintWindow*> shown = navigatorShownHintWindows();
  ASSERT_EQ(shown.size(), 1u);
  // The window takes the part before the bar; the long part after it is not shown.
  EXPECT_EQ(shown[0]->Caption(), u"Forward");
  win::RECT r{};
  win::GetWindowRect(shown[0]->Handle(), &r);
  const win::POINT cursor = ScreenPoint(control, next.left + 4, next.top + 4);
  EXPECT_EQ(r.left, cursor.x);
  EXPECT_EQ(r.top, cursor.y + core::cxGetCursorSize().cy);
  // It stays while the pointer rests on the button and goes after the hide pause.
  for (int i = 0; i < 20; ++i) Advance(100);
  EXPECT_EQ(navigatorShownHintWindows().size(), 1u);
  for (int i = 0; i < 6; ++i) Advance(100);
  EXPECT_TRUE(navigatorShownHintWindows().empty());
  // The next button shows its own default hint at the new point.
  const TRect last = host->boundsOf(NBDI_LAST);
  MouseMove(control, last.left + 6, last.top + 5);
  shown = navigatorShownHintWindows();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->Caption(), u"Last record");
  win::GetWindowRect(shown[0]->Handle(), &r);
  // Only the left edge is compared, so the y given to ScreenPoint does not matter.
  EXPECT_EQ(r.left, ScreenPoint(control, last.left + 6, 0).x);
  // A press hides it.
  MouseDown(control, last.left + 6, last.top + 5);
  EXPECT_TRUE(navigatorShownHintWindows().empty());
  MouseUp(control, last.left + 6, last.top + 5);
  // The click still goes through after its hint was hidden: Last takes the 50 records to row 49.
  EXPECT_EQ(host->row(), 49);
  // Leaving the host hides it.
  const TRect first = host->boundsOf(NBDI_FIRST);
  MouseMove(control, first.left + 4, first.top + 4);
  shown = navigatorShownHintWindows();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->Caption(), u"First record");
  // The panel starts at (10, 10) on the form, so (5, 5) is outside both it and the host control.
  const win::POINT outside = ScreenPoint(form(), 5, 5);
  win::headless::MouseMove(outside.x, outside.y);
  Process();
  EXPECT_TRUE(navigatorShownHintWindows().empty());
  // No hint without the host's ShowHint, nor for a button without a text.
  host->showHint = false;
  MouseMove(control, next.left + 4, next.top + 4);
  EXPECT_TRUE(navigatorShownHintWindows().empty());
  host->showHint = true;
  // A new custom button has no hint of its own and no default one to fall back on, unlike the
  // sixteen standard buttons.
  host->buttons.CustomButtons()->Add();
  const TRect custom = host->boundsOf(16);
  MouseMove(control, custom.left + 4, custom.top + 4);
  EXPECT_TRUE(navigatorShownHintWindows().empty());
}

TEST_F(NavigatorWindow, AChangedImageListRepaintsAndAFreedOneIsLetGo) {
  host->showHint = false;
  // On the heap and not in a smart pointer, because the test itself frees the list part-way to see
  // how the button set takes it.
  auto* images = new core::TcxImageList(16, 16);
  const auto red = navigatorSolidBitmap(16, 0x0000FF);
  const auto yellow = navigatorSolidBitmap(16, 0x00FFFF);
  images->Add(red.get(), nullptr);
  TcxNavigatorCustomButton* custom = host->buttons.CustomButtons()->Add();
  custom->SetImageIndex(0);
  host->buttons.SetImages(images);
  Process();
  // The custom button's index is 16, after the standard ones. Its centre lies on the glyph, whose
  // one colour tells which bitmap was painted.
  const TPoint glyph = Centre(host->boundsOf(16));
  EXPECT_EQ(navigatorColorAt(Shot(), glyph.x, glyph.y), 0x0000FF);
  // A new picture in the list: the navigator repaints with it.
  int refreshes = host->refreshes;
  // Nothing is said to the navigator here: the list's own change notice has to bring about the
  // refresh and the repaint.
  images->Replace(0, yellow.get(), nullptr);
  Process();
  EXPECT_GT(host->refreshes, refreshes);
  EXPECT_EQ(navigatorColorAt(Shot(), glyph.x, glyph.y), 0x00FFFF);
  // Larger images: the layout is made again, the custom button widens.
  const int width = core::cxRectWidth(host->boundsOf(16));
  images->SetSize(24, 24);
  // Images of 24 pixels in place of 16 widen the button by 8. `boundsOf` calculates a dirty layout
  // first, so the new width is read.
  EXPECT_EQ(core::cxRectWidth(host->boundsOf(16)), width + 8);
  // The list goes: the set forgets it and the host lays out and paints
  // without it.
  refreshes = host->refreshes;
  const int changes = host->changes;
  // Freed while the set still refers to it. The set must drop its pointer, which Images() then
  // gives as null, and the standard buttons go back to the built-in strip.
  images->Free();
  EXPECT_EQ(host->buttons.Images(), nullptr);
  EXPECT_FALSE(custom->Button()->HasImage());
  EXPECT_EQ(host->buttons.Next()->GetInternalImages(), NavigatorImages());
  EXPECT_GT(host->refreshes, refreshes);
  EXPECT_GT(host->changes, changes);
  Process();
  // The centre is worked out again, because losing the list changes the layout. With no glyph left
  // the pixel there has the plain colour of the face.
  const TPoint face = Centre(host->boundsOf(16));
  EXPECT_EQ(navigatorColorAt(Shot(), face.x, face.y), kNavigatorFaceNormal);
  // A set that goes first leaves the list nothing to call.
  core::TcxImageList survivor(16, 16);
  {
    // The reverse order of destruction: this set ends with the block while the list lives on. The
    // Add after the block sends its change notice, and the set must have left the list's listeners
    // by then.
    TcxNavigatorControlButtons other(host.get());
    other.SetImages(&survivor);
    EXPECT_EQ(other.Images(), &survivor);
  }
  survivor.Add(red.get(), nullptr);
  EXPECT_EQ(survivor.Count(), 1);
}

}  // namespace
}  // namespace data_test
