// The popup edit (a control of the form shown in the popup and given back
// as it was) and the most-recently-used edit (the history of entered texts)
// as real windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/editors/cxDropDownEdit.h"
#include "lib/editors/cxEditError.h"
#include "lib/editors/cxMRUEdit.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/stdctrls.h"
#include "platform/win/headless.h"
#include "tests/editors/drop_down_support.h"

using namespace editors;

namespace {

std::string MruU8(const String& S) { return rtl::StringToUtf8(S); }

// Reads the texts in index order, so comparing the result checks the order of the history as well
// as its content; the most recent text is expected at index 0.
std::vector<std::string> ItemsOf(TcxCustomMRUEditProperties* p) {
  std::vector<std::string> result;
  for (int i = 0; i < p->Items()->Count(); ++i) result.push_back(MruU8(p->Items()->Strings(i)));
  return result;
}

using PopupEditTest = editorstest::DropDownTest;

// The control goes into the popup, client-aligned and focused, and comes
// back invisible, top-aligned and at its old bounds; a form gets its
// border style back.
TEST_F(PopupEditTest, ThePopupControlIsTakenAndGivenBackAsItWas) {
  auto* panel = Place<ui::TPanel>(300, 200, 180, 120);
  panel->SetAlign(ui::alTop);
  panel->SetBounds(300, 200, 180, 120);
  // The bounds are read back after aligning instead of assumed, since a top-aligned panel need not
  // keep the rectangle it was given.
  const TRect before = panel->BoundsRect();
  // Hidden on purpose: being visible in the popup and hidden again afterwards then shows both the
  // change and its undoing.
  panel->SetVisible(false);
  auto* inner = rtl::Create<ui::TEdit>(panel);
  inner->SetParent(panel);
  inner->SetBounds(10, 10, 100, 21);
  auto* edit = Place<TcxPopupEdit>(20, 20, 150, 21);
  edit->Properties()->SetPopupControl(panel);
  Focus(edit);
  Key(win::VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  EXPECT_EQ(panel->Parent(), edit->PopupWindow());
  EXPECT_TRUE(panel->Visible());
  EXPECT_EQ(panel->Align(), ui::alClient);
  // Both rectangles are relative to the popup window, so they compare directly only while the
  // panel is its child.
  const TRect client = edit->PopupWindow()->GetViewInfo()->ClientRect;
  EXPECT_EQ(panel->BoundsRect(), client) << "the control fills the client area";
  EXPECT_TRUE(edit->PopupWindow()->Focused()) << "the popup takes the focus";
  Key(win::VK_ESCAPE);
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_EQ(panel->Parent(), form());
  EXPECT_FALSE(panel->Visible());
  EXPECT_EQ(panel->Align(), ui::alTop);
  EXPECT_EQ(panel->BoundsRect(), before);

  // The form is owned by the test form but has no parent, so giving it back must end with a null
  // parent, unlike the panel, which returns to the form it sat on.
  auto* dialog = rtl::Create<ui::TForm>(form());
  dialog->SetBorderStyle(ui::bsSizeable);
  dialog->SetBounds(0, 0, 200, 150);
  edit->Properties()->SetPopupControl(dialog);
  Focus(edit);
  Key(win::VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  EXPECT_EQ(dialog->BorderStyle(), ui::bsNone) << "a form has no frame inside the popup";
  // Closing by a direct call, not a key, lets the test choose the reason and check that
  // CloseUpReason reports the same one.
  edit->HidePopup(edit, TcxEditCloseUpReason::crEnter);
  Process();
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_EQ(edit->CloseUpReason(), TcxEditCloseUpReason::crEnter);
  EXPECT_EQ(dialog->BorderStyle(), ui::bsSizeable);
  EXPECT_EQ(dialog->Parent(), nullptr);
}

// Two cycles are refused when the popup is asked to open, not when the control is assigned: a
// panel that contains the edit, and the edit itself. The last part frees an assigned control that
// forms no cycle.
TEST_F(PopupEditTest, CircularReferencesAndAFreedControl) {
  auto* panel = Place<ui::TPanel>(10, 10, 300, 100);
  auto* edit = rtl::Create<TcxPopupEdit>(panel);
  edit->SetParent(panel);
  edit->SetBounds(10, 10, 150, 21);
  Process();
  edit->Properties()->SetPopupControl(panel);
  Focus(edit);
  // The message is checked too, so the error is caught by hand; the failure line is reached only
  // if DropDown returns normally.
  try {
    edit->DropDown();
    ADD_FAILURE() << "no error";
  } catch (const EcxEditError& e) {
    EXPECT_EQ(MruU8(e.Message()), "Circular referencing is not allowed");
  }
  Process();
  EXPECT_FALSE(edit->DroppedDown());
  edit->Properties()->SetPopupControl(edit);
  EXPECT_THROW(edit->DropDown(), EcxEditError);

  auto* other = Place<ui::TPanel>(400, 300, 100, 80);
  edit->Properties()->SetPopupControl(other);
  // The control is freed while the properties still refer to it. The reference must become null,
  // and F4 then has nothing to show and leaves the popup closed.
  other->Free();
  EXPECT_EQ(edit->Properties()->PopupControl(), nullptr) << "a freed control is forgotten";
  Key(win::VK_F4);
  EXPECT_FALSE(edit->DroppedDown());
}

TEST_F(PopupEditTest, Defaults) {
  auto* edit = Place<TcxPopupEdit>(20, 20, 150, 21);
  TcxPopupEditProperties* p = edit->Properties();
  EXPECT_TRUE(p->PopupAutoSize());
  EXPECT_EQ(p->PopupHeight(), 200);
  EXPECT_EQ(p->PopupMinHeight(), 100);
  EXPECT_EQ(p->PopupMinWidth(), 100);
  EXPECT_TRUE(p->PopupSizeable());
  EXPECT_EQ(p->PopupWidth(), 250);
  EXPECT_TRUE(p->ImmediateDropDownWhenActivated());
  EXPECT_TRUE(p->PopupWindowCapturesFocus());
  EXPECT_FALSE(p->IsLookupDataVisual());
}

// ---- the most-recently-used edit

class MRUEditTest : public editorstest::DropDownTest {
 protected:
  // Fills the list in the given order, so the first item lands at index 0. The delete handler is
  // attached only after filling, so it records just what later calls remove.
  TcxMRUEdit* PlaceMRU(std::vector<const char16_t*> items) {
    auto* edit = Place<TcxMRUEdit>(20, 20, 150, 21);
    for (const char16_t* item : items) edit->Properties()->Items()->Add(item);
    edit->Properties()->OnDeleteLookupItem = TcxMRUEditDeleteLookupItemEvent::fromClosure(
        this, [this](rtl::TObject*, int AIndex) { deleted.push_back(AIndex); });
    return edit;
  }
  // Indexes reported by the delete event, in order of arrival. Edits placed within one test share
  // this list, so it must be cleared between cases.
  std::vector<int> deleted;
};

TEST_F(MRUEditTest, OrderAndDeleteEvents) {
  // A maximum of 0 sets no limit: three items stay in the first case. In the second, "d" goes in
  // front of b, a, c, making four; "c" then sits at index 3, beyond the maximum of 3, and that
  // index is the one reported.
  struct Case {
    const char* name;
    std::vector<const char16_t*> items;
    int max;
    const char16_t* add;
    std::vector<std::string> result;
    std::vector<int> deleted;
  } const cases[] = {
      {"a known text moves up", {u"a", u"b", u"c"}, 0, u"b", {"b", "a", "c"}, {}},
      {"a new text beyond the maximum pushes the oldest out", {u"b", u"a", u"c"}, 3, u"d", {"d", "b", "a"}, {3}},
      {"the first text changes nothing", {u"a", u"b"}, 0, u"a", {"a", "b"}, {}},
      {"an empty text changes nothing", {u"a"}, 0, u"", {"a"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    deleted.clear();
    auto* edit = PlaceMRU(c.items);
    edit->Properties()->SetMaxItemCount(c.max);
    edit->AddItem(c.add);
    EXPECT_EQ(ItemsOf(edit->Properties()), c.result);
    EXPECT_EQ(deleted, c.deleted);
    edit->Free();
  }
  deleted.clear();
  auto* edit = PlaceMRU({u"1", u"2", u"3", u"4", u"5"});
  // Trimming runs from the end, so removing index 4, then 3, then 2 never shifts an entry still to
  // be removed.
  edit->Properties()->SetMaxItemCount(2);
  EXPECT_EQ(ItemsOf(edit->Properties()), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(deleted, (std::vector<int>{4, 3, 2})) << "a new maximum trims at once";
  // A negative maximum is stored as 0.
  edit->Properties()->SetMaxItemCount(-3);
  EXPECT_EQ(edit->Properties()->MaxItemCount(), 0);
}

// Enter adds the typed text; a new text is announced once.
TEST_F(MRUEditTest, EnterAddsTheTypedText) {
  auto* edit = PlaceMRU({u"Posto A", u"Posto B"});
  std::vector<std::string> announced;
  edit->Properties()->OnNewLookupDisplayText = TcxNewLookupDisplayTextEvent::fromClosure(
      this, [&](rtl::TObject*, const String& AText) { announced.push_back(MruU8(AText)); });
  // Keeps typing from opening the list, so Enter is tried on the editor itself.
  edit->Properties()->SetImmediateDropDownWhenKeyPressed(false);
  Focus(edit);
  Type(u"Posto C");
  Key(win::VK_RETURN);
  EXPECT_EQ(ItemsOf(edit->Properties()), (std::vector<std::string>{"Posto C", "Posto A", "Posto B"}));
  EXPECT_EQ(announced, std::vector<std::string>{"Posto C"});
  // Selecting everything makes the next text replace "Posto C" instead of being added to it.
  edit->SelectAll();
  Type(u"Posto B");
  // All three entries begin with "Posto ", so the exact text is confirmed before Enter commits it.
  EXPECT_EQ(MruU8(edit->Text()), "Posto B");
  Key(win::VK_RETURN);
  EXPECT_EQ(ItemsOf(edit->Properties()), (std::vector<std::string>{"Posto B", "Posto C", "Posto A"}));
  EXPECT_EQ(announced.size(), 1u) << "a known text is no new one";
}

// The ellipsis button raises its own event; without it only the drop-down
// button stays, and a set glyph is drawn on it.
TEST_F(MRUEditTest, EllipsisButton) {
  auto* edit = PlaceMRU({u"x"});
  TcxMRUEditProperties* p = edit->Properties();
  // Stops the test here if a button is missing, because the next lines index the second one.
  ASSERT_EQ(p->Buttons()->Count(), 2);
  EXPECT_EQ(p->Buttons()->Items(1)->Kind(), TcxEditButtonKind::bkEllipsis);
  EXPECT_TRUE(p->Buttons()->Items(1)->Default());
  EXPECT_EQ(p->DropDownListStyle(), TcxEditDropDownListStyle::lsEditList);
  EXPECT_TRUE(p->MRUMode());
  int clicks = 0;
  p->OnButtonClick = rtl::TNotifyEvent::fromClosure(this, [&](rtl::TObject* Sender) {
    EXPECT_EQ(Sender, edit);
    ++clicks;
  });
  Process();
  ASSERT_EQ(edit->ViewInfo()->ButtonCount(), 2);
  // The press and the release both hit the middle of the ellipsis button, and the count is read
  // only after the release.
  const TRect b = edit->ViewInfo()->Buttons(1)->Bounds;
  MouseDown(edit, (b.left + b.right) / 2, (b.top + b.bottom) / 2);
  MouseUp(edit, (b.left + b.right) / 2, (b.top + b.bottom) / 2);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(edit->DroppedDown()) << "the ellipsis opens nothing";

  p->SetShowEllipsis(false);
  Process();
  EXPECT_EQ(edit->ViewInfo()->ButtonCount(), 1);
  // With the ellipsis hidden, the glyph belongs to the drop-down button at index 0.
  EXPECT_EQ(p->GlyphButtonIndex(), 0);
  ui::TBitmap glyph;
  glyph.SetSize(8, 8);
  p->SetButtonGlyph(&glyph);
  Process();
  EXPECT_EQ(p->Buttons()->Items(0)->Kind(), TcxEditButtonKind::bkGlyph);
  // Clearing the glyph must turn the button back into a plain drop-down one, so its kind follows
  // the glyph both ways.
  p->SetButtonGlyph(nullptr);
  Process();
  EXPECT_EQ(p->Buttons()->Items(0)->Kind(), TcxEditButtonKind::bkDown);
}

}  // namespace

namespace {

// A letter typed into a closed popup edit opens the popup and reaches the
// focused control in it, not the editor's text.
TEST_F(PopupEditTest, ATypedLetterOpensThePopupAndGoesToItsControl) {
  auto* inner = Place<ui::TEdit>(300, 200, 120, 21);
  inner->SetVisible(false);
  auto* edit = Place<TcxPopupEdit>(20, 20, 150, 21);
  edit->Properties()->SetPopupControl(inner);
  // The text starts with the letter typed below, yet a key reaching the editor would still show,
  // as it would no longer read exactly "keep".
  edit->SetText(u"keep");
  Focus(edit);
  Type(u"k");
  ASSERT_TRUE(edit->DroppedDown());
  // Exactly one "k": the key that opens the popup is neither lost nor delivered twice.
  EXPECT_EQ(MruU8(inner->Text()), "k");
  EXPECT_EQ(MruU8(edit->Text()), "keep");
  Key(win::VK_ESCAPE);
  EXPECT_FALSE(edit->DroppedDown());
}

}  // namespace

// A popup edit deleted directly while its popup shows gives the control
// back to its form instead of freeing it with the popup.
TEST_F(PopupEditTest, AnEditDeletedDirectlyWhileOpenGivesItsControlBack) {
  auto* panel = Place<ui::TPanel>(300, 200, 180, 120);
  panel->SetVisible(false);
  auto* edit = Place<TcxPopupEdit>(20, 20, 150, 21);
  edit->Properties()->SetPopupControl(panel);
  Focus(edit);
  Key(win::VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  ASSERT_EQ(panel->Parent(), edit->PopupWindow());
  // From here on the edit must not be touched, so the remaining checks go through the form and the
  // panel.
  delete edit;
  Process();
  // The search compares addresses without reading the panel, so it works even if the panel was
  // freed; the assertion after it ends the test before a freed panel could be used.
  bool onForm = false;
  for (int i = 0; i < form()->ControlCount(); ++i) onForm = onForm || form()->Controls(i) == panel;
  ASSERT_TRUE(onForm) << "the control is back on its form";
  EXPECT_FALSE(panel->Visible());
  // Showing the panel again proves that it still works as a window, not merely that the form lists
  // it.
  panel->SetVisible(true);
  Process();
  EXPECT_TRUE(panel->HandleAllocated());
}
