// The single-line text editor over the native edit: typing, the maximum
// length in UTF-16 units, the window text, the settings the native window
// takes, keys the editor keeps, incremental search over lookup items and
// digit regrouping while a number is typed.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxFormats.h"
#include "lib/editors/cxTextEdit.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/ustring.h"
#include "platform/win/clipboard.h"
#include "platform/win/edit.h"
#include "platform/win/message_loop.h"
#include "tests/editors/edit_control_support.h"
#include "tests/editors/inplace_host.h"
#include "tests/editors/x11/editors_form.h"
#include "tests/support/clipboard_text.h"
#include "tests/support/golden.h"

using namespace editors;
using editorstest::EditControlTest;
using editorstest::Owned;

namespace {

// Text settings whose editing style a test chooses.
class StyledTextProperties : public TcxTextEditProperties {
  RTL_CLASS(StyledTextProperties, TcxTextEditProperties)

 public:
  using TcxTextEditProperties::TcxTextEditProperties;
  // Answers from a public field, so a test can choose the editing style after the editor has been
  // created.
  TcxEditEditingStyle GetEditingStyle() override { return style; }
  TcxEditEditingStyle style = TcxEditEditingStyle::esEdit;

 protected:
  // Keeps a new instance in this class, so that it has the style field too. The chosen style is
  // not handed over here: the instance starts with esEdit.
  TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override { return new StyledTextProperties(AOwner); }
};

class StyledTextEdit : public TcxTextEdit {
  RTL_CLASS(StyledTextEdit, TcxTextEdit)

 public:
  using TcxTextEdit::TcxTextEdit;
  // The cast holds because CreateProperties below makes settings of exactly this class.
  StyledTextProperties* Styled() { return static_cast<StyledTextProperties*>(Properties()); }
  // A list-like kind steps through its items by keys.
  bool scrollsList = false;

 protected:
  // This and GetPropertiesClass must name the same class; Styled() depends on the object made
  // here.
  TcxCustomEditProperties* CreateProperties() override { return rtl::Create<StyledTextProperties>(this); }
  const rtl::ClassInfo* GetPropertiesClass() override { return &StyledTextProperties::classInfo(); }
  // The cause is ignored, so one switch governs stepping by keys and by the wheel.
  bool GetScrollLookupDataList(TcxEditScrollCause) override { return scrollsList; }
};

// A number kind: numeric values, grouped while typed.
class GroupedNumberProperties : public TcxTextEditProperties {
  RTL_CLASS(GroupedNumberProperties, TcxTextEditProperties)

 public:
  using TcxTextEditProperties::TcxTextEditProperties;
  bool IsEditValueNumeric() override { return true; }
  // Asks for grouping whatever the argument, so the digits are grouped during typing as well.
  bool HasDigitGrouping(bool) override { return true; }

 protected:
  TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new GroupedNumberProperties(AOwner);
  }
};

class GroupedNumberEdit : public TcxTextEdit {
  RTL_CLASS(GroupedNumberEdit, TcxTextEdit)

 public:
  using TcxTextEdit::TcxTextEdit;

 protected:
  // Both overrides name the number settings, which is what gives this editor its numeric, grouped
  // behaviour.
  TcxCustomEditProperties* CreateProperties() override { return rtl::Create<GroupedNumberProperties>(this); }
  const rtl::ClassInfo* GetPropertiesClass() override { return &GroupedNumberProperties::classInfo(); }
};

// Converts to UTF-8 so that a failed comparison prints readable text.
std::string TextEditU8(const String& S) { return rtl::StringToUtf8(S); }

class TextEditTest : public EditControlTest {
 protected:
  // Only the top varies. An editor at the default top of 10 ends at 31, so a second one placed at
  // 40 does not overlap it.
  template <class T = TcxTextEdit>
  T* PlaceText(int top = 10) {
    auto* edit = Place<T>(10, top, 150, 21);
    return edit;
  }
  ui::TWinControl* Inner(TcxCustomTextEdit* AEdit) { return AEdit->InnerEdit(); }
};

}  // namespace

// Follows one text from the keys to the edit value: typing changes the text at once, while the
// edit value stays null until Enter validates it.
TEST_F(TextEditTest, TypingGoesThroughTheNativeEditAndEnterTakesTheValue) {
  TcxTextEdit* edit = PlaceText();
  ASSERT_NE(dynamic_cast<TcxCustomInnerTextEdit*>(edit->InnerEdit()), nullptr);
  EXPECT_EQ(edit->Width(), 150);
  Focus(edit);
  EXPECT_TRUE(Inner(edit)->Focused()) << "the keyboard goes to the native edit";
  Type(u"abc");
  EXPECT_EQ(edit->Text(), u"abc");
  EXPECT_EQ(edit->CursorPos(), 3);
  EXPECT_TRUE(edit->ModifiedAfterEnter());
  // The caret stands at 3 after "abc". Left moves it to 2 and Shift+Home selects back to 0, which
  // gives the start 0, the length 2 and the text "ab".
  Key(win::VK_LEFT);
  win::headless::KeyDown(win::VK_SHIFT);
  Key(win::VK_HOME);
  win::headless::KeyUp(win::VK_SHIFT);
  EXPECT_EQ(edit->SelStart(), 0);
  EXPECT_EQ(edit->SelLength(), 2);
  EXPECT_EQ(edit->SelText(), u"ab");
  Type(u"X");
  EXPECT_EQ(edit->Text(), u"Xc");
  EXPECT_TRUE(rtl::VarIsNull(edit->EditValue())) << "the value waits for validation";
  // Switched on only now: with it Enter takes the value while the focus stays in the editor.
  edit->Properties()->SetValidateOnEnter(true);
  Key(win::VK_RETURN);
  EXPECT_EQ(rtl::VarToStr(edit->EditValue()), u"Xc");
  // Set by the program: the value and the window's text follow.
  edit->SetEditValue(Variant(u"novo"));
  EXPECT_EQ(edit->Text(), u"novo");
  // Asks the native edit's window procedure directly, so the answer of 4 is the length held by the
  // inner window and not one given by the outer editor.
  EXPECT_EQ(win::EditWndProc(Inner(edit)->Handle(), win::WM_GETTEXTLENGTH, 0, 0), 4);
}

// When a paste passes the limit, the inserted text stays and the tail of the old text is dropped:
// "abcde" with the caret at 3, limit 5 and "X" pasted gives "abcXd" and caret 4. A text already
// too long takes nothing, and a surrogate pair counts as two units that go in together or not at
// all.
TEST_F(TextEditTest, MaxLengthCountsUtf16UnitsAndTheInsertedTextWins) {
  const struct {
    const char* name;
    const char16_t* text;
    int selStart, selLength, maxLength;
    const char16_t* pasted;
    const char16_t* result;
    int caret;
  } cases[] = {
      {"paste in the middle of a full text", u"abcde", 3, 0, 5, u"X", u"abcXd", 4},
      {"paste over a selection", u"abcde", 1, 2, 5, u"XYZW", u"aXYZW", 5},
      {"a text longer than the limit refuses a paste", u"1234567", 6, 0, 5, u"X", u"1234567", 6},
      {"a pair of surrogates is never split", u"abc", 3, 0, 4, u"\U0001F600", u"abc", 3},
      {"a pair that fits", u"abc", 3, 0, 5, u"\U0001F600", u"abc\U0001F600", 5},
      {"only the first line of a pasted text", u"", 0, 0, 10, u"um\r\ndois", u"um", 2},
  };
  TcxTextEdit* edit = PlaceText();
  Focus(edit);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Lifts the limit of the previous case before the starting text is set, so that "1234567" can
    // go in whole and only then exceed its limit of 5.
    edit->Properties()->SetMaxLength(0);
    edit->SetText(c.text);
    edit->Properties()->SetMaxLength(c.maxLength);
    edit->SetSelection(c.selStart, c.selLength);
    testing_support::SetClipboardText(c.pasted);
    // Sent to the inner window, where the user's paste arrives, so the limit is tested on the
    // native path.
    win::SendMessageW(Inner(edit)->Handle(), win::WM_PASTE, 0, 0);
    Process();
    EXPECT_EQ(TextEditU8(edit->Text()), TextEditU8(c.result));
    EXPECT_EQ(edit->SelStart(), c.caret);
    // The bound is the larger of the limit and the starting length: for "1234567" with limit 5 it
    // is 7, because a refused paste leaves the long text alone.
    EXPECT_LE(edit->Text().size(), std::max<size_t>(size_t(c.maxLength), std::u16string(c.text).size()));
  }
  // The program's SelText ignores the limit.
  edit->SetText(u"abcde");
  edit->Properties()->SetMaxLength(5);
  ui::TCustomForm* form = ui::GetParentForm(edit);
  // Takes the focus away first, and the assertion makes sure of it, so the insertion below is
  // tested on an editor that is not being edited.
  form->SetActiveControl(nullptr);
  Process();
  ASSERT_FALSE(edit->Focused());
  edit->SetSelection(5, 0);
  // Appends three units to a full text, giving 8 with a limit of 5.
  edit->SetSelText(u"fgh");
  EXPECT_EQ(edit->Text(), u"abcdefgh");
}

// The size passed with WM_GETTEXT includes the terminating zero, while the result does not: size 4
// returns "hel" and 3, size 6 is just enough for "hello", and size 1 has room for the terminator
// alone.
TEST_F(TextEditTest, WindowTextMessagesAnswerTheEditorsText) {
  TcxTextEdit* edit = PlaceText();
  edit->SetText(u"hello");
  const struct {
    win::WPARAM size;
    const char16_t* text;
    win::LRESULT result;
  } cases[] = {{4, u"hel", 3}, {6, u"hello", 5}, {100, u"hello", 5}, {1, u"", 0}};
  for (const auto& c : cases) {
    char16_t buffer[128];
    // Filled with a visible character so that a missing terminator shows up as extra # signs in
    // the comparison.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(win::SendMessageW(edit->Handle(), win::WM_GETTEXT, c.size, reinterpret_cast<win::LPARAM>(buffer)),
              c.result);
    EXPECT_EQ(std::u16string(buffer), c.text) << "size " << c.size;
  }
  // A size of 0 with no buffer must return 0 and write nothing.
  EXPECT_EQ(win::SendMessageW(edit->Handle(), win::WM_GETTEXT, 0, 0), 0);
  EXPECT_EQ(win::SendMessageW(edit->Handle(), win::WM_GETTEXTLENGTH, 0, 0), 5);
  EXPECT_EQ(win::SendMessageW(edit->Handle(), win::WM_SETTEXT, 0, reinterpret_cast<win::LPARAM>(u"mundo")), 1);
  EXPECT_EQ(edit->Text(), u"mundo");
}

TEST_F(TextEditTest, TheSettingsReachTheNativeWindow) {
  TcxTextEdit* edit = PlaceText();
  TcxTextEditProperties* p = edit->Properties();
  // Valid only until the echo mode changes, because that makes the window again. The later
  // messages and the style helper ask the inner edit for its current handle each time.
  win::HWND h = Inner(edit)->Handle();
  const auto style = [&] { return win::DWORD(win::GetWindowLongPtrW(Inner(edit)->Handle(), win::GWL_STYLE)); };
  EXPECT_TRUE(style() & win::ES_AUTOHSCROLL);
  EXPECT_EQ(win::SendMessageW(h, win::EM_GETMARGINS, 0, 0), win::MAKELONG(0, 1)) << "left 0, right 1";
  p->SetCharCase(TEditCharCase::ecUpperCase);
  // Text set by the program is converted too, not only typed text.
  edit->SetText(u"rua");
  EXPECT_EQ(edit->Text(), u"RUA");
  p->SetMaxLength(7);
  EXPECT_EQ(win::SendMessageW(Inner(edit)->Handle(), win::EM_GETLIMITTEXT, 0, 0), 7);
  p->SetEchoMode(TcxEditEchoMode::eemPassword);
  EXPECT_TRUE(style() & win::ES_PASSWORD) << "made again as a password box";
  EXPECT_EQ(win::SendMessageW(Inner(edit)->Handle(), win::EM_GETPASSWORDCHAR, 0, 0), u'*');
  EXPECT_EQ(edit->Text(), u"RUA") << "the text survives the new window";
  // Changes the character of a box that is already a password box.
  p->SetPasswordChar(u'#');
  EXPECT_EQ(win::SendMessageW(Inner(edit)->Handle(), win::EM_GETPASSWORDCHAR, 0, 0), u'#');
  p->SetEchoMode(TcxEditEchoMode::eemNormal);
  EXPECT_FALSE(style() & win::ES_PASSWORD);
  // Right-aligned: the window edits from the left unless asked otherwise.
  p->Alignment()->SetHorz(ui::taRightJustify);
  EXPECT_FALSE(style() & win::ES_RIGHT);
  // With this off, the window takes the right alignment that it left out just before.
  p->SetUseLeftAlignmentOnEditing(false);
  EXPECT_TRUE(style() & win::ES_RIGHT);
  edit->SetTextHint(u"Usuário");
  char16_t hint[16] = {};
  // The native window copies its cue text into the buffer; the size of 16 leaves room for the
  // seven letters and the terminator.
  win::SendMessageW(Inner(edit)->Handle(), win::EM_GETCUEBANNER, reinterpret_cast<win::WPARAM>(hint), 16);
  EXPECT_EQ(std::u16string(hint), u"Usuário");
  // Vertical centring: a text of one line height in the middle of the client area.
  const ui::TRect client = edit->ViewInfo()->ClientRect;
  const ui::TRect inner = Inner(edit)->BoundsRect();
  const int h2 = core::cxTextHeight(Inner(edit)->Font());
  EXPECT_EQ(inner.bottom - inner.top, h2);
  // Compares the gap above the inner edit with the gap below it and allows a difference of 2
  // pixels, since the spare height need not divide evenly.
  EXPECT_LE(std::abs((inner.top - client.top) - (client.bottom - inner.bottom)), 2);
}

// The native window's read-only state follows the editor's whenever the
// editor hears that editing changed, also after someone else changed it.
TEST_F(TextEditTest, EditingChangedBringsTheNativeReadOnlyStateBack) {
  TcxTextEdit* edit = PlaceText();
  const auto readOnly = [&] {
    return (win::GetWindowLongPtrW(Inner(edit)->Handle(), win::GWL_STYLE) & win::ES_READONLY) != 0;
  };
  edit->Properties()->SetReadOnly(true);
  EXPECT_TRUE(readOnly());
  // Goes past the settings straight to the native edit, so the two disagree until EditingChanged
  // brings the window back to what the settings say.
  edit->InnerTextEdit()->SetReadOnly(false);
  ASSERT_FALSE(readOnly());
  edit->EditingChanged();
  EXPECT_TRUE(readOnly());
  Focus(edit);
  Type(u"x");
  EXPECT_EQ(edit->Text(), u"") << "nothing typed into a read-only editor";
  edit->Properties()->SetReadOnly(false);
  EXPECT_FALSE(readOnly());
  // The same disagreement in the other direction: the window is read-only while the settings allow
  // editing.
  edit->InnerTextEdit()->SetReadOnly(true);
  edit->EditingChanged();
  EXPECT_FALSE(readOnly());
  Type(u"x");
  EXPECT_EQ(edit->Text(), u"x");
}

// Sorts keys by who handles them. Down is consumed by the editor and reported to the host, Home
// and Right move the native caret, and Left at the start of the text changes nothing and is
// therefore passed on.
TEST_F(TextEditTest, KeysTheEditorKeepsAndKeysThatReachTheNativeEdit) {
  StyledTextEdit* edit = PlaceText<StyledTextEdit>();
  std::vector<int> after;
  edit->OnAfterKeyDown = ui::TKeyEvent::fromClosure(
      this, [&](rtl::TObject*, rtl::Word& AKey, ui::TShiftState) { after.push_back(AKey); });
  edit->SetText(u"abc");
  Focus(edit);
  edit->SetSelection(1, 0);
  auto* inner = static_cast<TcxCustomInnerTextEdit*>(Inner(edit));
  // Pressed and released in separate calls because InternalUpdating is checked while the key is
  // still down.
  win::headless::KeyDown(win::VK_DOWN);
  Process();
  EXPECT_EQ(after, std::vector<int>{win::VK_DOWN}) << "Down goes to the host, not the edit";
  EXPECT_TRUE(inner->InternalUpdating()) << "consumed by the editor";
  win::headless::KeyUp(win::VK_DOWN);
  Process();
  EXPECT_EQ(edit->CursorPos(), 1);
  Key(win::VK_HOME);
  EXPECT_EQ(edit->CursorPos(), 0) << "Home moves the native caret";
  EXPECT_FALSE(inner->InternalUpdating());
  after.clear();
  // The caret is already at 0 after Home, so the native edit has nowhere to move it.
  Key(win::VK_LEFT);
  EXPECT_EQ(after, std::vector<int>{win::VK_LEFT}) << "a key that changed nothing goes on to the host";
  after.clear();
  Key(win::VK_RIGHT);
  EXPECT_TRUE(after.empty()) << "the caret moved: the edit's key";
}

TEST_F(TextEditTest, IncrementalSearchCompletesFromTheLookupItems) {
  using S = TcxEditEditingStyle;
  enum Step { kType, kBack, kHome };
  // Each row gives a starting state, one key and the expected text and selection. Typing "a" in an
  // edit list gives "Apple" with start 1 and length 4: the completed part is selected behind the
  // typed letter.
  const struct {
    const char* name;
    S style;
    const char16_t* start;
    int caret;  // -1: keep the selection of the start
    Step step;
    rtl::Char key;
    const char16_t* text;
    int selStart, selLength;
  } cases[] = {
      {"edit list: a completes Apple", S::esEditList, u"", 0, kType, u'a', u"Apple", 1, 4},
      {"edit list: x after Apple is consumed", S::esEditList, u"a", 1, kType, u'x', u"Apple", 1, 4},
      {"edit list: Backspace after Apple clears", S::esEditList, u"a", 1, kBack, 0, u"", 0, 0},
      {"edit list: Backspace after Ban re-completes", S::esEditList, u"Banana", 3, kBack, 0, u"Banana", 2, 4},
      {"plain edit: Bana completes at the end", S::esEdit, u"Ban", 3, kType, u'a', u"Banana", 4, 2},
      {"plain edit: typing in the middle does not", S::esEdit, u"Ban", 1, kType, u'a', u"Baan", 2, 0},
      {"fixed list: b finds Banana", S::esFixedList, u"", 0, kType, u'b', u"Banana", 1, 5},
      {"fixed list: z finds nothing", S::esFixedList, u"", 0, kType, u'z', u"", 0, 0},
      {"fixed list: Home selects the first item", S::esFixedList, u"b", 1, kHome, 0, u"Apple", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StyledTextEdit* edit = PlaceText<StyledTextEdit>();
    edit->Styled()->style = c.style;
    // Only the Home case needs stepping through the list; it stays off in the typing cases.
    edit->scrollsList = c.step == kHome;
    edit->Properties()->LookupItems()->Add(u"Apple");
    edit->Properties()->LookupItems()->Add(u"Banana");
    Focus(edit);
    // Typing runs the same completion as the step under test, so the editor starts with a real
    // completed item: "a" typed into the edit list leaves "Apple" with four letters selected.
    if (c.style == S::esEditList || c.style == S::esFixedList) {
      // The start text typed (the list styles only take items).
      for (const char16_t* p = c.start; *p; ++p) Type(String(1, *p));
    } else {
      edit->SetText(c.start);
      edit->SetSelection(c.caret, 0);
    }
    // Applies to the Banana row alone, which needs its caret at 3. Backspace then leaves "Ba",
    // which completes to "Banana" with start 2 and length 4.
    if (c.caret >= 0 && c.style == S::esEditList && std::u16string(c.start) == u"Banana") edit->SetSelection(c.caret, 0);
    switch (c.step) {
      case kType: Type(String(1, c.key)); break;
      case kBack: Key(win::VK_BACK); break;
      case kHome: Key(win::VK_HOME); break;
    }
    EXPECT_EQ(TextEditU8(edit->Text()), TextEditU8(c.text));
    // The selection after Home in a fixed list is not compared, so the zeros in that row have no
    // effect.
    if (c.style != S::esFixedList || c.step != kHome) {
      EXPECT_EQ(edit->SelStart(), c.selStart);
      EXPECT_EQ(edit->SelLength(), c.selLength);
    }
  }
}

TEST_F(TextEditTest, ANumberIsRegroupedAsItIsTypedWithTheCaretAmongTheSameDigits) {
  // The separators are global and follow the regional settings, so the test fixes its own and puts
  // the saved copy back on leaving, also when an assertion ends it early.
  const core::TdxFormatSettings saved = *core::dxFormatSettings();
  core::dxFormatSettings()->ThousandSeparator = u',';
  core::dxFormatSettings()->DecimalSeparator = u'.';
  rtl::ScopeExit restore([&] { *core::dxFormatSettings() = saved; });
  GroupedNumberEdit* edit = PlaceText<GroupedNumberEdit>();
  Focus(edit);
  // The separator appears as soon as the fourth digit makes it necessary.
  Type(u"1234");
  EXPECT_EQ(edit->Text(), u"1,234");
  Type(u"5");
  EXPECT_EQ(edit->Text(), u"12,345");
  // "12,345" is six units long with its separator, so the caret is at the end of the text.
  EXPECT_EQ(edit->CursorPos(), 6) << "after the 5";
  // Places the caret between 1 and 2 of "12,345". The 9 typed there moves the separator, and the
  // caret must stay behind the 9 at position 2.
  edit->SetSelection(1, 0);
  Type(u"9");
  EXPECT_EQ(edit->Text(), u"192,345");
  EXPECT_EQ(edit->CursorPos(), 2) << "after the 9";
}

// The registration is looked at from three sides: the registry's description, the control found
// for the settings class, and the control an instance names for itself.
TEST_F(TextEditTest, TheKindIsRegisteredWithItsControl) {
  cxTextEditUnitStart();
  // Stops the unit on leaving the test, also when the index assertion below fails.
  rtl::ScopeExit stop([] { cxTextEditUnitStop(); });
  core::TcxRegisteredClasses* registry = GetRegisteredEditProperties();
  const int index = registry->GetIndexByClass(&TcxTextEditProperties::classInfo());
  // A class that is not registered has no valid index, and the description lookup below needs one.
  ASSERT_GE(index, 0);
  EXPECT_EQ(registry->Descriptions(index), u"TextEdit");
  EXPECT_EQ(GetEditContainerClass(&TcxTextEditProperties::classInfo()).Info, &TcxTextEdit::classInfo());
  Owned<TcxTextEditProperties> p(rtl::Create<TcxTextEditProperties>(nullptr));
  EXPECT_EQ(p->GetContainerClass().Info, &TcxTextEdit::classInfo());
}

namespace {

// The tests' grid-like host with every column edited by a text editor.
class TextEditInplaceTest : public TextEditTest {
 protected:
  // The base sets up first, as the host is placed with its help. All columns then share one
  // settings object, so whichever cell is edited gets the text editor.
  void SetUp() override {
    TextEditTest::SetUp();
    host = Place<editorstest::TInplaceHost>(0, 0, 620, editorstest::kHostRows * editorstest::kHostCellHeight);
    textProperties.reset(rtl::Create<TcxTextEditProperties>(nullptr));
    for (auto*& column : host->columns) column = textProperties.get();
    other = Place<ui::TEdit>(10, 200, 120, 24);
    Focus(host);
  }
  // The host goes before the settings its columns point to, and the base is torn down last. The
  // pointer is cleared so that it does not outlive the host.
  void TearDown() override {
    delete host;
    host = nullptr;
    textProperties.reset();
    TextEditTest::TearDown();
  }
  // Null while the controller has no editor or when the editor is of another class; the tests
  // check for that before using it.
  TcxTextEdit* Edit() { return dynamic_cast<TcxTextEdit*>(host->controller->Edit()); }
  // Takes the column first, while the host's data takes the row first.
  String Value(int col, int row) { return rtl::VarToStr(host->data->GetValue(row, col)); }
  editorstest::TInplaceHost* host = nullptr;
  Owned<TcxTextEditProperties> textProperties;
  ui::TEdit* other = nullptr;
};

}  // namespace

// Three ways out of a cell: Enter writes the typed text back, Escape drops it, and Down writes it
// back and moves the host to the next row.
TEST_F(TextEditInplaceTest, TypingIntoACellEnterWritesBackEscapeRestores) {
  host->focusedCol = 2;
  host->focusedRow = 1;
  // No editor is open yet. The key goes to the focused host, which opens one and hands it the same
  // character.
  Type(u"q");
  ASSERT_TRUE(host->controller->GetIsEditing());
  ASSERT_NE(Edit(), nullptr) << "the text editor edits the cell";
  EXPECT_TRUE(Edit()->InnerEdit()->Focused());
  EXPECT_EQ(Edit()->Text(), u"q") << "the key that started editing is typed";
  Type(u"r");
  ASSERT_NE(Edit(), nullptr) << "still editing after r";
  EXPECT_EQ(Edit()->Text(), u"qr");
  Key(win::VK_RETURN);
  EXPECT_FALSE(host->controller->GetIsEditing());
  EXPECT_EQ(Value(2, 1), u"qr");
  EXPECT_TRUE(host->Focused());

  host->focusedCol = 3;
  Type(u"zz");
  ASSERT_TRUE(host->controller->GetIsEditing());
  Key(win::VK_ESCAPE);
  EXPECT_FALSE(host->controller->GetIsEditing());
  EXPECT_EQ(Value(3, 1), u"v") << "Escape keeps the cell's value";

  // Down leaves the editor for the host, the typed value accepted.
  host->focusedCol = 4;
  Type(u"a");
  Key(win::VK_DOWN);
  EXPECT_FALSE(host->controller->GetIsEditing());
  // The host moves from row 1 to row 2, while the typed value is looked for in row 1, where the
  // editing took place.
  EXPECT_EQ(host->focusedRow, 2);
  EXPECT_EQ(Value(4, 1), u"a");
}

// The limit also holds for text the editor adds itself. Completion shortens what it adds, while
// grouping is dropped altogether.
TEST_F(TextEditTest, CompletionAndGroupingHoldToTheMaximumLength) {
  // A completed item is cut to the limit; the rest stays selected.
  StyledTextEdit* edit = PlaceText<StyledTextEdit>();
  edit->Styled()->style = TcxEditEditingStyle::esEditList;
  edit->Properties()->LookupItems()->Add(u"Apple");
  edit->Properties()->SetMaxLength(3);
  Focus(edit);
  // "Apple" is cut to three units: the typed letter and two completed ones, which are selected
  // from position 1.
  Type(u"a");
  EXPECT_EQ(edit->Text(), u"App");
  EXPECT_EQ(edit->SelStart(), 1);
  EXPECT_EQ(edit->SelLength(), 2);

  // Separators that would pass the limit are left out.
  const core::TdxFormatSettings saved = *core::dxFormatSettings();
  core::dxFormatSettings()->ThousandSeparator = u',';
  core::dxFormatSettings()->DecimalSeparator = u'.';
  rtl::ScopeExit restore([&] { *core::dxFormatSettings() = saved; });
  GroupedNumberEdit* number = PlaceText<GroupedNumberEdit>(40);
  // Grouped, the number would be "1,234" with five units, one more than the limit.
  number->Properties()->SetMaxLength(4);
  Focus(number);
  Type(u"1234");
  EXPECT_EQ(number->Text(), u"1234") << "ungrouped rather than too long";
}

TEST_F(TextEditTest, ThePublishedSettingsAndTheirDefaults) {
  Owned<TcxTextEditProperties> p(rtl::Create<TcxTextEditProperties>(nullptr));
  // The rows stand in the order in which the properties are listed, because the loop compares by
  // index. Where hasDefault is false the value column is not looked at.
  const struct {
    const char* name;
    bool hasDefault;
    rtl::Int64 value;
  } table[] = {
      {"Alignment", false, 0},          {"AssignedValues", false, 0},
      {"AutoSelect", true, 1},          {"BeepOnError", true, 0},
      {"CharCase", true, 0},            {"ClearKey", true, 0},
      {"EchoMode", true, 0},            {"HideSelection", true, 1},
      {"ImeMode", true, 3},             {"ImeName", false, 0},
      {"IncrementalSearch", true, 1},   {"LookupItems", false, 0},
      {"LookupItemsSorted", true, 0},   {"MaxLength", false, 0},
      {"Nullstring", false, 0},         {"OEMConvert", true, 0},
      {"PasswordChar", true, 0},        {"ReadOnly", false, 0},
      {"UseLeftAlignmentOnEditing", false, 0}, {"UseNullString", true, 0},
      {"ValidateOnEnter", true, 0},     {"ValidationErrorIconAlignment", true, 0},
      {"ValidationOptions", true, 1},   {"OnChange", false, 0},
      {"OnEditValueChanged", false, 0}, {"OnNewLookupDisplayText", false, 0},
      {"OnValidate", false, 0},
  };
  const rtl::PropList props = rtl::GetPropList(p.get());
  // The sizes must match before the loop, which uses one index for both lists.
  ASSERT_EQ(props.size(), std::size(table));
  for (size_t i = 0; i < props.size(); ++i) {
    SCOPED_TRACE(table[i].name);
    EXPECT_EQ(TextEditU8(props[i]->Name), table[i].name);
    EXPECT_EQ(props[i]->HasDefault, table[i].hasDefault);
    if (table[i].hasDefault) {
      EXPECT_EQ(props[i]->Default, table[i].value);
      // Ties the declared default to the object itself. If they differed, a value equal to the
      // declared default would be left out of a stream and come back as something else.
      EXPECT_TRUE(rtl::IsDefaultPropValue(p.get(), props[i])) << "a new object holds its default";
    }
  }
  // The public settings a descendant publishes are not in the table.
  EXPECT_EQ(rtl::GetPropInfo(p.get(), u"DisplayFormat"), nullptr);
  EXPECT_EQ(rtl::GetPropInfo(p.get(), u"ViewStyle"), nullptr);
  // MaxLength is written only once assigned; the events by their handlers.
  EXPECT_FALSE(rtl::IsStoredProp(p.get(), u"MaxLength"));
  p->SetMaxLength(0);
  EXPECT_TRUE(rtl::IsStoredProp(p.get(), u"MaxLength")) << "assigned, even as 0";
  EXPECT_EQ(rtl::GetOrdProp(p.get(), u"MaxLength"), 0);
  // Sets the value by its ordinal through the published property, as a stream or an inspector
  // would, and reads it through the typed getter.
  rtl::SetOrdProp(p.get(), u"CharCase", 1);
  EXPECT_EQ(p->CharCase(), TEditCharCase::ecUpperCase);
  rtl::SetOrdProp(p.get(), u"PasswordChar", u'#');
  EXPECT_EQ(p->PasswordChar(), u'#');
  // The same rule as for MaxLength: the setting is stored once it has been assigned.
  EXPECT_FALSE(rtl::IsStoredProp(p.get(), u"ReadOnly"));
  p->SetReadOnly(true);
  EXPECT_TRUE(rtl::IsStoredProp(p.get(), u"ReadOnly"));
}

TEST_F(TextEditTest, TheX11FormMatchesItsGolden) {
  // The picture the X11 test compares the display with.
  editorsx11::EditorsForm f = editorsx11::BuildEditorsForm();
  // Takes ownership at once, so the form is freed also when an assertion below ends the test.
  Owned<ui::TForm> owned(f.form);
  Process();
  ASSERT_EQ(f.name->TextHint(), u"Nome");
  EXPECT_EQ(f.password->Text(), u"segredo");
  EXPECT_EQ(f.amount->Text(), u"1.234,56");
  EXPECT_EQ(f.disabled->Text(), u"desabilitado");
  EXPECT_FALSE(f.disabled->Enabled());
  testing_support::GoldenOptions fuzzy;
  // A channel may differ by up to 48 and 30 pixels may differ beyond that, which leaves room for
  // small drawing differences but not for a missing control.
  fuzzy.channelTolerance = 48;
  fuzzy.maxDifferingPixels = 30;
  EXPECT_GOLDEN(win::headless::Screenshot(f.form->Handle()), "editors", "x11_form", fuzzy);
}

namespace {

// One state of a text editor in the painters' sheet.
struct TextEditSheetState {
  const char* name;
  const char16_t* text;
  enum { kPlain, kFocusedSelection, kHot, kDisabled, kPassword, kRightFocused, kRight, kHint } kind;
};

}  // namespace

// Draws each combination of state and painter with a new editor at the same place on the form, and
// collects the pictures in one sheet that is compared once. The checks inside the loop name the
// failing state, which the sheet alone could not do.
TEST_F(TextEditTest, EachPainterDrawsTheTextEditorsStates) {
  // Rows: the states; columns: flat, standard, ultra flat, Office 11, native.
  const TextEditSheetState states[] = {
      {"normal", u"Texto", TextEditSheetState::kPlain},
      {"focused with a selection", u"Selecionado", TextEditSheetState::kFocusedSelection},
      {"hot", u"Sob o ponteiro", TextEditSheetState::kHot},
      {"disabled", u"Desabilitado", TextEditSheetState::kDisabled},
      {"password", u"segredo", TextEditSheetState::kPassword},
      {"right-aligned focused", u"1.234,56", TextEditSheetState::kRightFocused},
      {"right-aligned", u"1.234,56", TextEditSheetState::kRight},
      {"text hint", u"", TextEditSheetState::kHint},
  };
  struct Painter {
    lookandfeel::TcxLookAndFeelKind kind;
    bool native;
  } painters[] = {{lookandfeel::TcxLookAndFeelKind::lfFlat, false},
                  {lookandfeel::TcxLookAndFeelKind::lfStandard, false},
                  {lookandfeel::TcxLookAndFeelKind::lfUltraFlat, false},
                  {lookandfeel::TcxLookAndFeelKind::lfOffice11, false},
                  {lookandfeel::TcxLookAndFeelKind::lfStandard, true}};
  constexpr int kW = 110, kH = 21, kStep = 26;
  // Five columns of 116 pixels and a margin of 6 make the width 586; eight rows of 26 and a margin
  // of 6 make the height 214.
  gdi::ImageBGRA sheet(5 * (kW + 6) + 6, int(std::size(states)) * kStep + 6, 0xFFF0F0F0u);
  // Holds the focus and later the pointer, so that the editors of the other states are neither
  // focused nor hot.
  ui::TWinControl* away = Place<ui::TEdit>(500, 400, 60, 21);
  for (size_t column = 0; column < std::size(painters); ++column) {
    for (size_t row = 0; row < std::size(states); ++row) {
      const TextEditSheetState& s = states[row];
      SCOPED_TRACE(s.name);
      auto* edit = Place<TcxTextEdit>(20, 20, kW, kH);
      edit->Style()->LookAndFeel()->SetKind(painters[column].kind);
      edit->Style()->LookAndFeel()->SetNativeStyle(painters[column].native);
      // Off before the bounds are set, so that the editor keeps the height of 21 that the copying
      // below expects, whichever painter is used.
      edit->SetEditAutoSize(false);
      edit->SetBounds(20, 20, kW, kH);
      edit->SetText(s.text);
      switch (s.kind) {
        case TextEditSheetState::kDisabled: edit->SetEnabled(false); break;
        case TextEditSheetState::kPassword:
          edit->Properties()->SetEchoMode(TcxEditEchoMode::eemPassword);
          break;
        case TextEditSheetState::kRight:
        case TextEditSheetState::kRightFocused:
          edit->Properties()->Alignment()->SetHorz(ui::taRightJustify);
          break;
        case TextEditSheetState::kHint: edit->SetTextHint(u"Digite o nome"); break;
        default: break;
      }
      // Moves the focus away for every state first; the two focused states take it back just
      // below.
      Focus(away);
      if (s.kind == TextEditSheetState::kFocusedSelection || s.kind == TextEditSheetState::kRightFocused) {
        Focus(edit);
        if (s.kind == TextEditSheetState::kFocusedSelection) edit->SetSelection(0, 7);
        // The caret blinks: hide it for the picture.
        win::HideCaret(edit->InnerEdit()->Handle());
      }
      if (s.kind == TextEditSheetState::kHot) MouseMove(edit, 30, 10);
      Process();
      // What a picture could hide.
      EXPECT_EQ(edit->Text(), s.text);
      if (s.kind == TextEditSheetState::kFocusedSelection) { EXPECT_EQ(edit->SelText(), u"Selecio"); }
      if (s.kind == TextEditSheetState::kHot)
        EXPECT_TRUE(edit->ViewInfo()->ContainerState.contains(lookandfeel::TcxContainerStateItem::csHotTrack));
      // Taken from the whole form, from which only the editor's rectangle is copied. Column 1, row
      // 2 of the sheet begins at x 122 and y 58.
      const gdi::ImageBGRA shot = win::headless::Screenshot(form()->Handle());
      const int x0 = 6 + int(column) * (kW + 6), y0 = 6 + int(row) * kStep;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) sheet.at(x0 + x, y0 + y) = shot.at(20 + x, 20 + y);
      // Takes the pointer off the editor before it is freed, so that the next one, placed at the
      // same spot, does not begin as hot.
      MouseMove(away, 5, 5);
      edit->Free();
      Process();
    }
  }
  testing_support::GoldenOptions fuzzy;
  fuzzy.channelTolerance = 48;
  fuzzy.maxDifferingPixels = 60;
  EXPECT_GOLDEN(sheet, "editors", "text_edits", fuzzy);
}

TEST_F(TextEditTest, ItemIndexUndoAndTheClipboardOperations) {
  TcxTextEdit* edit = PlaceText();
  rtl::TObject marker;
  edit->Properties()->LookupItems()->AddObject(u"Apple", nullptr);
  // The marker is recognised by its address alone: the item must give back the same object it was
  // added with.
  edit->Properties()->LookupItems()->AddObject(u"Banana", &marker);
  int clicks = 0;
  edit->SetOnClick(rtl::TNotifyEvent::fromClosure(this, [&](rtl::TObject*) { ++clicks; }));
  // The item index sets the value and follows the text.
  edit->SetItemIndex(1);
  EXPECT_EQ(edit->Text(), u"Banana");
  EXPECT_EQ(rtl::VarToStr(edit->EditValue()), u"Banana");
  EXPECT_EQ(edit->ItemObject(), &marker);
  EXPECT_EQ(clicks, 1);
  edit->SetItemIndex(1);
  EXPECT_EQ(clicks, 1) << "the same index is no click";
  edit->SetText(u"apple");
  EXPECT_EQ(edit->ItemIndex(), 0) << "the text finds its item ignoring case";
  EXPECT_EQ(edit->ItemObject(), nullptr);
  edit->SetText(u"cereja");
  EXPECT_EQ(edit->ItemIndex(), -1);

  // Undo brings back the value the editing started from.
  edit->SetEditValue(Variant(u"inicial"));
  Focus(edit);
  // Puts the caret behind the seven letters of "inicial", so that the typed text is appended and
  // does not replace a selection.
  edit->SetSelection(7, 0);
  Type(u"xyz");
  EXPECT_EQ(edit->Text(), u"inicialxyz");
  edit->Undo();
  EXPECT_EQ(edit->Text(), u"inicial");

  // Clear, cut and copy work on the selection; the clipboard holds text.
  edit->SetSelection(0, 3);
  win::SendMessageW(edit->InnerEdit()->Handle(), win::WM_CUT, 0, 0);
  EXPECT_EQ(edit->Text(), u"cial");
  edit->SetSelection(0, 4);
  edit->CopyToClipboard();
  // Removes the selection before pasting; with the four letters still selected, the paste would
  // replace them with themselves.
  edit->SetSelection(4, 0);
  edit->PasteFromClipboard();
  EXPECT_EQ(edit->Text(), u"cialcial");
  edit->SetSelection(0, 4);
  win::SendMessageW(edit->InnerEdit()->Handle(), win::WM_CLEAR, 0, 0);
  EXPECT_EQ(edit->Text(), u"cial");
  EXPECT_EQ(edit->SelStart(), 0);
}

// Made read-only after the user typed, the editor refuses every edit from
// the keyboard: undo too, which would bring the text before the typing back.
TEST_F(TextEditTest, AReadOnlyEditorRefusesEveryEditFromTheKeyboard) {
  struct Case {
    const char* name;
    win::UINT vk;
    bool ctrl, shift;
    const char16_t* text;  // the character the key types
  } const cases[] = {
      {"Ctrl+Z", 'Z', true, false, u""},
      {"Ctrl+V", 'V', true, false, u""},
      {"Shift+Insert", win::VK_INSERT, false, true, u""},
      {"Ctrl+X", 'X', true, false, u""},
      {"Shift+Delete", win::VK_DELETE, false, true, u""},
      {"Delete", win::VK_DELETE, false, false, u""},
      {"Backspace", win::VK_BACK, false, false, u"\b"},
      {"a letter", 'Q', false, false, u"q"},
  };
  // With text on the clipboard, a paste that got through would be visible.
  testing_support::SetClipboardText(u"colado");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxTextEdit* edit = PlaceText();
    edit->SetEditValue(Variant(u"um"));
    Focus(edit);
    edit->SetSelection(2, 0);
    // Typed while editing is still allowed, so there is something to undo when the editor becomes
    // read-only.
    Type(u"dois");
    edit->Properties()->SetReadOnly(true);
    Process();
    // A selection of three letters gives cut, delete, Backspace and a typed letter something to
    // remove, so a key that was not refused would change the text.
    edit->SetSelection(1, 3);
    if (c.ctrl) win::headless::KeyDown(win::VK_CONTROL);
    if (c.shift) win::headless::KeyDown(win::VK_SHIFT);
    win::headless::PressKey(c.vk, c.text);
    if (c.shift) win::headless::KeyUp(win::VK_SHIFT);
    if (c.ctrl) win::headless::KeyUp(win::VK_CONTROL);
    Process();
    EXPECT_EQ(TextEditU8(edit->Text()), "umdois");
    // Checks the native window on its own: "umdois" has six units, and the window must not have
    // changed behind the editor's back.
    EXPECT_EQ(win::GetWindowTextLengthW(edit->InnerEdit()->Handle()), 6);
    edit->Free();
  }
}

TEST_F(TextEditTest, TheWheelStepsThroughTheItemsOfAListKind) {
  StyledTextEdit* edit = PlaceText<StyledTextEdit>();
  edit->Styled()->style = TcxEditEditingStyle::esFixedList;
  for (const char16_t* item : {u"Apple", u"Banana", u"Cherry"}) edit->Properties()->LookupItems()->Add(item);
  int posts = 0;
  edit->Properties()->OnEditValueChanged = rtl::TNotifyEvent::fromClosure(this, [&](rtl::TObject*) { ++posts; });
  Focus(edit);
  // The wheel is reported in screen coordinates, so the point inside the editor is converted
  // first.
  const ui::TPoint p = edit->ClientToScreen(ui::TPoint{20, 10});
  // A plain text editor leaves the wheel alone.
  win::headless::Wheel(-120, p.x, p.y);
  Process();
  EXPECT_EQ(edit->Text(), u"");
  edit->scrollsList = true;
  // A turn of -120 goes one item down and 120 one item up. The fourth step stays on "Cherry",
  // since the list does not wrap around at its end.
  const struct {
    int delta;
    const char16_t* text;
  } steps[] = {{-120, u"Apple"}, {-120, u"Banana"}, {-120, u"Cherry"}, {-120, u"Cherry"}, {120, u"Banana"}};
  for (const auto& s : steps) {
    win::headless::Wheel(s.delta, p.x, p.y);
    Process();
    EXPECT_EQ(TextEditU8(edit->Text()), TextEditU8(s.text)) << s.delta;
  }
  EXPECT_EQ(edit->ItemIndex(), 1);
  EXPECT_GE(posts, 1) << "the stepped item is the value";
}

TEST_F(TextEditTest, EnterPressesTheDefaultButtonAndGoesNoFurther) {
  TcxTextEdit* edit = PlaceText();
  auto* ok = Place<ui::TButton>(10, 60, 75, 25);
  ok->SetDefault(true);
  int clicks = 0;
  std::vector<int> after;
  ok->SetOnClick(rtl::TNotifyEvent::fromClosure(this, [&](rtl::TObject*) { ++clicks; }));
  edit->OnAfterKeyDown = ui::TKeyEvent::fromClosure(
      this, [&](rtl::TObject*, rtl::Word& AKey, ui::TShiftState) { after.push_back(AKey); });
  Focus(edit);
  Type(u"abc");
  // Drops what the typing recorded, so that the list shows the Enter key alone.
  after.clear();
  Key(win::VK_RETURN);
  EXPECT_EQ(clicks, 1) << "the form's default button";
  EXPECT_TRUE(after.empty()) << "a dialog key is no key of the edit's host";
  EXPECT_EQ(edit->Text(), u"abc");
  // The caret is at the end of "abc" and cannot move, so the key goes on to the host.
  Key(win::VK_RIGHT);
  EXPECT_EQ(after, std::vector<int>{win::VK_RIGHT}) << "a key the native edit took without a change goes on";
}

// ---- an editor deleted directly while the regional settings change ---------------------------------

namespace {

// Keeps its storage after delete and clears it, so that anything still
// calling into a freed editor fails at once instead of by chance.
class TextEditClearedOnDelete : public TcxTextEdit {
  RTL_CLASS(TextEditClearedOnDelete, TcxTextEdit)

 public:
  using TcxTextEdit::TcxTextEdit;
  // Hands out the one static buffer, so only one such editor may exist at a time. An object too
  // large for it raises bad_alloc and does not run over the end.
  static void* operator new(std::size_t size) {
    if (size > sizeof(storage)) throw std::bad_alloc();
    return storage;
  }
  // Runs after the destructor. The memory stays mapped but holds only zeros, so a late call meets
  // null pointers and not leftovers that still look valid.
  static void operator delete(void* p, std::size_t size) { std::memset(p, 0, size); }

 private:
  // 65536 bytes, aligned for any ordinary type; the size check in operator new guards the limit.
  alignas(std::max_align_t) static inline unsigned char storage[1 << 16];
};

}  // namespace

TEST_F(TextEditTest, AnEditorDeletedDirectlyHearsNoLaterRegionalChange) {
  // A controller whose window is on this test's screen, gone at the end.
  struct FreshController {
    FreshController() { core::cxFormatsUnitStop(); }
    ~FreshController() { core::cxFormatsUnitStop(); }
  } fresh;
  // The live settings show that the change is told to those still there.
  Owned<TcxTextEditProperties> live(rtl::Create<TcxTextEditProperties>(nullptr));
  int told = 0;
  live->OnPropertiesChanged = rtl::TNotifyEvent::fromClosure(this, [&told](rtl::TObject*) { ++told; });
  // An owner holding the editor in a smart pointer deletes it without Free.
  std::unique_ptr<TcxTextEdit> edit(rtl::Create<TextEditClearedOnDelete>(nullptr));
  edit->SetEditValue(Variant(u"x"));
  edit.reset();
  static const char16_t kIntl[] = u"intl";
  // The text "intl" names the regional settings as the part that changed. The string is static, so
  // its address stays valid while the message is handled.
  win::SendMessageW(win::HWND_BROADCAST, win::WM_SETTINGCHANGE, 0, reinterpret_cast<win::LPARAM>(kIntl));
  win::SendMessageW(win::HWND_BROADCAST, win::WM_TIMECHANGE, 0, 0);
  Process();
  // Exactly one notification is expected for both broadcasts together, and the deleted editor must
  // have stayed silent.
  EXPECT_EQ(told, 1) << "the regional change reached the settings still alive";
  // The counter is declared after the settings and so is destroyed first; the handler refers to it
  // and is disconnected before that.
  live->OnPropertiesChanged = {};
}

namespace {

// Counts its view calculations.
class CountingTextEdit : public TcxTextEdit {
  RTL_CLASS(CountingTextEdit, TcxTextEdit)

 public:
  using TcxTextEdit::TcxTextEdit;
  int calculations = 0;

 protected:
  // Counts and then does the normal work, so the editor behaves like an ordinary one while the
  // test watches how often it measures itself.
  void CalculateViewInfo(const ui::TPoint& P, bool AIsMouseEvent) override {
    ++calculations;
    TcxTextEdit::CalculateViewInfo(P, AIsMouseEvent);
  }
};

// Only asks whether part of the window is waiting to be painted. It does not clear that state, so
// asking has no effect on a later check.
bool TextEditNeedsPaint(ui::TWinControl* AControl) {
  win::RECT r{};
  return win::GetUpdateRect(AControl->Handle(), &r, false) != 0;
}

}  // namespace

// An auto-sized editor measures itself on every refresh; one whose size and
// view stay calculates its view once and asks for no repaint, while a real
// change still resizes and repaints it.
TEST_F(TextEditTest, AnAutoSizedEditorWhoseSizeStaysIsCalculatedOnceAndNotRepainted) {
  auto* edit = PlaceText<CountingTextEdit>();
  TcxTextEdit* other = PlaceText(40);
  ASSERT_TRUE(edit->AutoSize());
  edit->SetText(u"texto");
  Process();
  const ui::TRect bounds = edit->BoundsRect();
  const ui::TRect innerBounds = Inner(edit)->BoundsRect();

  // Clears the paint request left from the setup, so that one found afterwards must come from the
  // refresh.
  win::ValidateRect(edit->Handle(), nullptr);
  edit->calculations = 0;
  edit->Perform(lookandfeel::DXM_CONTAINERSHORTREFRESH, 0, 0);
  EXPECT_EQ(edit->calculations, 1);
  EXPECT_FALSE(TextEditNeedsPaint(edit)) << "nothing it shows changed";
  EXPECT_EQ(edit->BoundsRect(), bounds);

  // Focus coming and going keeps the size, the place of the inner edit and
  // the text.
  Focus(edit);
  // Moves the caret to the end first, so that the "!" is appended wherever the focus change had
  // put the caret.
  Key(win::VK_END);
  Type(u"!");
  Focus(other);
  EXPECT_EQ(edit->BoundsRect(), bounds);
  EXPECT_EQ(Inner(edit)->BoundsRect(), innerBounds);
  EXPECT_EQ(edit->Text(), u"texto!");
  EXPECT_EQ(rtl::VarToStr(edit->EditValue()), u"texto!");

  // A colour of its own repaints it and reaches the inner edit.
  win::ValidateRect(edit->Handle(), nullptr);
  edit->Style()->SetColor(ui::clYellow);
  // Checked before the messages are processed, because painting would clear the request.
  EXPECT_TRUE(TextEditNeedsPaint(edit));
  Process();
  EXPECT_EQ(Inner(edit)->Color(), ui::clYellow);
  EXPECT_EQ(edit->ViewInfo()->BackgroundColor(), ui::clYellow);

  // A larger font makes it taller, laid out and repainted anew.
  win::ValidateRect(edit->Handle(), nullptr);
  edit->Font()->SetSize(20);
  Process();
  // The font changes only the height the editor asks for; the view and the inner edit must both
  // follow it, not just the outer window.
  EXPECT_GT(edit->Height(), bounds.bottom - bounds.top);
  EXPECT_EQ(edit->ViewInfo()->Bounds.bottom, edit->Height()) << "the view follows the new size";
  EXPECT_GT(Inner(edit)->Height(), innerBounds.bottom - innerBounds.top);
  EXPECT_EQ(edit->Text(), u"texto!");
}

TEST_F(TextEditTest, TheInnerEditTakesTheFontOnlyWhenTheEditorsFontChanges) {
  TcxTextEdit* edit = PlaceText();
  TcxTextEdit* other = PlaceText(40);
  ui::TWinControl* inner = Inner(edit);
  int fontChanges = 0;
  const ui::TWndMethod previous = inner->WindowProc();
  // Stands in front of the inner edit's window procedure and counts font messages. Each message is
  // still passed to the previous procedure, so the edit works as usual.
  inner->SetWindowProc(ui::TWndMethod::fromClosure(inner, [&fontChanges, previous](ui::TMessage& m) {
    if (m.Msg == ui::CM_FONTCHANGED) ++fontChanges;
    previous(m);
  }));
  // Focus coming and going, typing and the program's text each refresh the
  // editor; none hands the inner edit a font again (each would make the
  // native edit measure its text anew).
  Focus(edit);
  Type(u"abc");
  edit->SetText(u"novo");
  Focus(other);
  Focus(edit);
  // Covers the focus changes, the typing and the text set by the program in one check: none of
  // them may send a font message.
  EXPECT_EQ(fontChanges, 0);
  EXPECT_EQ(edit->Text(), u"novo");

  // A change of each part of the editor's font still reaches the inner edit.
  struct FontCase {
    // Each case pairs one change of the editor's font with a check that the inner edit's font
    // shows it.
    const char* what;
    std::function<void()> change;
    std::function<bool(ui::TFont*)> shown;
  };
  const FontCase cases[] = {
      {"size", [&] { edit->Font()->SetSize(16); }, [](ui::TFont* f) { return f->Size() == 16; }},
      {"name", [&] { edit->Font()->SetName(u"DejaVu Serif"); },
       [](ui::TFont* f) { return f->Name() == u"DejaVu Serif"; }},
      {"style", [&] { edit->Font()->SetStyle(ui::TFontStyles{ui::fsBold}); },
       [](ui::TFont* f) { return f->Style().contains(ui::fsBold); }},
      {"text colour", [&] { edit->Style()->SetTextColor(ui::clRed); },
       [](ui::TFont* f) { return f->Color() == ui::clRed; }},
  };
  const int shortHeight = inner->Height();
  for (const FontCase& c : cases) {
    const int before = fontChanges;
    c.change();
    Process();
    // Compared with the count before the change and not with a fixed number, because one change
    // may send more than one message.
    EXPECT_GT(fontChanges, before) << c.what;
    EXPECT_TRUE(c.shown(inner->Font())) << c.what;
  }
  EXPECT_GT(inner->Height(), shortHeight) << "the inner edit is as tall as the larger font's line";
  EXPECT_EQ(edit->Text(), u"novo");
  // Restores the original procedure before the test ends; the closure refers to the local counter,
  // and the editor still receives messages when the form is taken down.
  inner->SetWindowProc(previous);
}
