// The standard controls' properties read and written by name (what layout
// adapters and streaming use), and the edit's border style.
#include <string>
#include <vector>

#include "platform/rtl/object.h"
#include "platform/ui/stdctrls.h"
#include "platform/win/headless.h"
#include "tests/ui/ui_fixture.h"

using namespace ui;
using namespace uitest;

namespace {

// Adds nothing to UiTest; it gives these tests a suite name of their own.
class PublishedControls : public UiTest {};

// Switches the border off by name and on again by setter, checking after both that the client area
// follows and the text survives.
TEST_F(PublishedControls, EditBorderStyleIsItsClientEdgeAndKeepsTheText) {
  auto form = Make<TForm>(nullptr);
  form->SetBounds(0, 0, 300, 200);
  auto* edit = rtl::Create<TEdit>(form.get());
  edit->SetParent(form.get());
  edit->SetBounds(10, 10, 120, 24);
  form->Show();
  win::headless::ProcessMessages();
  edit->SetText(u"abc");

  EXPECT_EQ(edit->BorderStyle(), TBorderStyle::bsSingle);
  EXPECT_EQ(rtl::GetEnumProp(edit, u"BorderStyle"), u"bsSingle");
  EXPECT_EQ(edit->ClientWidth(), 116) << "a 2-pixel sunken edge on each side";
  // The height loses the same edge: 24 - 2 * 2 = 20.
  EXPECT_EQ(edit->ClientHeight(), 20);

  // Only the client area grows, from 116 to 120; the outer width stays at 120.
  rtl::SetEnumProp(edit, u"BorderStyle", u"bsNone");
  EXPECT_EQ(edit->BorderStyle(), TBorderStyle::bsNone);
  EXPECT_EQ(edit->ClientWidth(), 120);
  EXPECT_EQ(edit->ClientHeight(), 24);
  EXPECT_EQ(edit->Text(), u"abc") << "the window made anew keeps the text";
  EXPECT_EQ(edit->Width(), 120);

  // Typed text still reaches the edit after the change.
  edit->SetFocus();
  win::headless::ProcessMessages();
  // Typed keys go to the focused window, so the steps below mean nothing without the focus.
  ASSERT_TRUE(edit->Focused());
  // Puts the caret behind the three letters, so that the "d" is appended and does not land in
  // front.
  edit->SetSelStart(3);
  win::headless::TypeText(u"d");
  win::headless::ProcessMessages();
  EXPECT_EQ(edit->Text(), u"abcd");

  edit->SetBorderStyle(TBorderStyle::bsSingle);
  EXPECT_EQ(edit->ClientWidth(), 116);
  EXPECT_EQ(edit->Text(), u"abcd");
  // The default is not stored.
  EXPECT_TRUE(rtl::IsDefaultPropValue(edit, rtl::GetPropInfo(edit, u"BorderStyle")));
}

TEST_F(PublishedControls, CaptionColorAndParentColorByName) {
  auto form = Make<TForm>(nullptr);
  struct Case {
    rtl::TObject* control;
    bool caption, color, borderStyle;
  };
  // The controls get an owner but no parent: their properties must work by name before they are
  // placed on a form.
  auto* panel = rtl::Create<TPanel>(form.get());
  auto* label = rtl::Create<TLabel>(form.get());
  auto* button = rtl::Create<TButton>(form.get());
  auto* check = rtl::Create<TCheckBox>(form.get());
  auto* edit = rtl::Create<TEdit>(form.get());
  // The flags are caption, color and borderStyle, in that order. ParentColor has no flag because
  // it is expected exactly where Color is: the button publishes neither, and the edit has no
  // Caption.
  const std::vector<Case> cases = {
      {panel, true, true, false},  {label, true, true, false}, {button, true, false, false},
      {check, true, true, false},  {edit, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(rtl::StringToUtf8(c.control->ClassName()));
    EXPECT_EQ(rtl::GetPropInfo(c.control, u"Caption") != nullptr, c.caption);
    EXPECT_EQ(rtl::GetPropInfo(c.control, u"Color") != nullptr, c.color);
    EXPECT_EQ(rtl::GetPropInfo(c.control, u"ParentColor") != nullptr, c.color);
    EXPECT_EQ(rtl::GetPropInfo(c.control, u"BorderStyle") != nullptr, c.borderStyle);
    // A valid downcast, since the five objects in the table are controls.
    auto* control = static_cast<TControl*>(c.control);
    if (c.caption) {
      rtl::SetStrProp(c.control, u"Caption", u"Nome");
      EXPECT_EQ(control->Caption(), u"Nome");
      EXPECT_EQ(rtl::GetStrProp(c.control, u"Caption"), u"Nome");
    }
    if (c.color) {
      // Starts from true, so that the write to Color below can be seen to clear it.
      control->SetParentColor(true);
      EXPECT_EQ(rtl::GetEnumProp(c.control, u"ParentColor"), u"True");
      // The three colour bytes differ, so a swapped channel would show up in the comparison.
      rtl::SetOrdProp(c.control, u"Color", 0x00112233);
      EXPECT_EQ(control->Color(), 0x00112233);
      EXPECT_FALSE(control->ParentColor()) << "an own colour ends the parent's";
      EXPECT_EQ(rtl::GetOrdProp(c.control, u"Color"), 0x00112233);
      rtl::SetEnumProp(c.control, u"ParentColor", u"True");
      EXPECT_TRUE(control->ParentColor());
    }
  }
}

}  // namespace
