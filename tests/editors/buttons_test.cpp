// Edit buttons: one default per collection, captions without accelerator
// marks, the glyph made on first read, widths, action links, and the
// error mark's icons.
#include <gtest/gtest.h>

#include <memory>

#include "lib/editors/cxEdit.h"
#include "platform/ui/actions.h"
#include "tests/editors/editors_fixture.h"

using namespace editors;
using editorstest::EditorsTest;

// Drives button collections and the error mark directly, with no editor window placed. Most button
// tests build a collection on the stack, add buttons, change one property at a time and compare
// both the value read back and the number of change notices. The notice count is set back to zero
// after the setup, so that each expectation covers only the step before it. The last test goes
// through a properties object instead, and looks at the state of a new button from inside the
// notice.
class EditButtons : public EditorsTest {};
class EditValidateInfo : public EditorsTest {};

namespace {

struct ButtonsChanges {
  // Tests reset this by hand between steps; the handler only adds to it.
  int Count = 0;
  void Changed(rtl::TObject*) { ++Count; }
};

}  // namespace

TEST_F(EditButtons, DefaultCaptionGlyphAndNotifications) {
  TcxEditButtons buttons(nullptr);
  ButtonsChanges changes;
  buttons.SetOnChange(rtl::TNotifyEvent::bind<&ButtonsChanges::Changed>(&changes));
  TcxEditButton* first = buttons.Add();
  TcxEditButton* second = buttons.Add();
  EXPECT_EQ(first->Kind(), TcxEditButtonKind::bkDown);
  EXPECT_EQ(first->ImageIndex(), -1);
  EXPECT_EQ(first->TextColor(), ui::clBtnText);
  EXPECT_EQ(first->ContentAlignment(), TAlignment::taCenter);
  EXPECT_TRUE(first->Enabled() && first->Visible() && first->Stretchable());

  first->SetDefault(true);
  // Drops the notices from adding the buttons and from the first default, so the handover below is
  // counted alone.
  changes.Count = 0;
  second->SetDefault(true);
  // Two buttons change here, the old default and the new one, yet the collection reports it once.
  EXPECT_EQ(changes.Count, 1);
  EXPECT_FALSE(first->Default());
  EXPECT_TRUE(second->Default());

  struct Case {
    const char16_t* caption;
    // A single mark vanishes and a doubled one leaves one character, so "R&&D" shows as "R&D".
    const char16_t* shown;
  } const cases[] = {{u"&Open", u"Open"}, {u"Save &As...", u"Save As..."}, {u"R&&D", u"R&D"}, {u"Plain", u"Plain"}};
  for (const Case& c : cases) {
    changes.Count = 0;
    first->SetCaption(c.caption);
    EXPECT_EQ(first->VisibleCaption(), c.shown);
    EXPECT_EQ(changes.Count, 1);
    // Setting the same caption again must stay silent: the count is still 1 from the first call.
    first->SetCaption(c.caption);
    EXPECT_EQ(changes.Count, 1);
  }

  EXPECT_FALSE(first->HasGlyph());
  ui::TBitmap* glyph = first->Glyph();
  ASSERT_NE(glyph, nullptr);
  EXPECT_TRUE(glyph->Empty());
  changes.Count = 0;
  glyph->SetSize(8, 8);  // a change of the picture is a change of the button
  // Only a lower bound: one resize may raise more than one notice.
  EXPECT_GE(changes.Count, 1);
  EXPECT_TRUE(first->HasGlyph());
  first->SetGlyph(nullptr);
  EXPECT_FALSE(first->HasGlyph());

  EXPECT_EQ(buttons.VisibleCount(), 2);
  second->SetVisible(false);
  EXPECT_EQ(buttons.VisibleCount(), 1);
}

// A negative width is refused, so it cannot block later changes.
TEST_F(EditButtons, NegativeWidthIsRefused) {
  TcxEditButtons buttons(nullptr);
  ButtonsChanges changes;
  buttons.SetOnChange(rtl::TNotifyEvent::bind<&ButtonsChanges::Changed>(&changes));
  TcxEditButton* b = buttons.Add();
  changes.Count = 0;
  b->SetWidth(-5);
  EXPECT_EQ(b->Width(), 0);
  // The refused width leaves the initial 0 in place and raises no notice.
  EXPECT_EQ(changes.Count, 0);
  b->SetWidth(20);
  EXPECT_EQ(b->Width(), 20);
  EXPECT_EQ(changes.Count, 1);
  b->SetWidth(-1);
  EXPECT_EQ(b->Width(), 20);
  // Zero is accepted, unlike a negative width. The count goes 1 for 20, stays 1 for the refused
  // -1, and reaches 2 here.
  b->SetWidth(0);
  EXPECT_EQ(b->Width(), 0);
  EXPECT_EQ(changes.Count, 2);
}

// A button follows its action's caption; one changed by hand keeps its
// caption and stores it; freeing the action clears every link to it.
TEST_F(EditButtons, FollowTheirActionUntilItIsFreed) {
  // Held by a smart pointer so that the test can free the action while both buttons still live.
  auto action = std::make_unique<ui::TAction>(nullptr);
  action->SetCaption(u"&Find");
  action->SetHint(u"Find a record");
  action->SetShortCut(ui::ShortCut(u'F', {ui::ssCtrl}));
  TcxEditButtons buttons(nullptr);
  TcxEditButton* a = buttons.Add();
  TcxEditButton* b = buttons.Add();
  a->SetAction(action.get());
  b->SetAction(action.get());
  EXPECT_EQ(a->Caption(), u"&Find");
  EXPECT_EQ(a->VisibleCaption(), u"Find");
  EXPECT_EQ(a->Hint(), u"Find a record");
  // A caption that still comes from the action is not stored; b below stores its own once it is
  // set by hand.
  EXPECT_FALSE(a->IsCaptionStored());
  action->SetCaption(u"F&ind");
  EXPECT_EQ(a->Caption(), u"F&ind");
  b->SetCaption(u"Mine");
  action->SetCaption(u"Search");
  EXPECT_EQ(a->Caption(), u"Search");
  EXPECT_EQ(b->Caption(), u"Mine");
  EXPECT_TRUE(b->IsCaptionStored());
  String hint = a->Hint();
  // PrepareHint rewrites the string passed to it, adding the shortcut in brackets, hence the local
  // variable.
  EXPECT_TRUE(a->ActionLink()->PrepareHint(hint));
  EXPECT_EQ(hint, u"Find a record (Ctrl+F)");
  action.reset();
  EXPECT_EQ(a->Action(), nullptr);
  EXPECT_EQ(b->Action(), nullptr);
  // Only the link is cleared; the last caption taken from the action stays.
  EXPECT_EQ(a->Caption(), u"Search");
}

// The error mark takes the unit's icon of its kind; a custom kind keeps
// the icon it was given; Reset clears it all.
TEST_F(EditValidateInfo, TakesTheIconOfItsKind) {
  ASSERT_NE(cxEditErrorIcon(), nullptr);
  for (ui::TBitmap* icon : {cxEditErrorIcon(), cxEditWarningIcon(), cxEditInfoIcon()}) {
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Width(), 16);
    EXPECT_EQ(icon->Height(), 16);
  }
  TcxEditValidateInfo info;
  EXPECT_FALSE(info.IsError());
  // Without an error the icon object still exists and is merely empty, so it can be read without a
  // null check.
  EXPECT_TRUE(info.ErrorIcon()->Empty());
  info.SetErrorType(TcxEditErrorType::eetWarning);
  EXPECT_TRUE(info.IsError());
  EXPECT_EQ(info.ErrorIcon()->Width(), 16);
  info.SetErrorType(TcxEditErrorType::eetCustom);
  EXPECT_FALSE(info.ErrorIcon()->Empty());  // the icon it had stays
  info.SetErrorText(u"Wrong");
  info.Reset();
  EXPECT_FALSE(info.IsError());
  EXPECT_TRUE(info.ErrorText().empty());
  EXPECT_TRUE(info.ErrorIcon()->Empty());
}

TEST_F(EditButtons, AnAddedButtonIsAnnouncedWhole) {
  std::unique_ptr<TcxCustomEditProperties> properties(rtl::Create<TcxCustomEditProperties>(nullptr));
  std::vector<bool> whole;
  properties->OnPropertiesChanged = rtl::TNotifyEvent::fromClosure(this, [&](rtl::TObject*) {
    TcxCustomEditButtons* buttons = properties->Buttons();
    const TcxCustomEditButton* last = buttons->Items(buttons->Count() - 1);
    // Records whether the newest button already reports its final class when the notice arrives; a
    // notice raised too early, from a base constructor, would record false.
    whole.push_back(last->ClassType() == &TcxEditButton::classInfo());
  });
  properties->Buttons()->Clear();
  // Forgets anything Clear reported, so the vector holds only the two additions.
  whole.clear();
  properties->Buttons()->Add();
  properties->Buttons()->Add();
  EXPECT_EQ(whole, (std::vector<bool>{true, true})) << "one notice per button, after its constructor";
}
