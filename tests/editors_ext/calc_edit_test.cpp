// The calculator editor as a real control on the headless screen: its
// precision rules, display texts, typing rules, the drop-down calculator
// working on the editor's text with its closing keys, and its filter helper.
#include <gtest/gtest.h>

#include <string>

#include "lib/core/cxFormats.h"
#include "lib/editors_ext/cxCalcEdit.h"
#include "platform/rtl/ustring.h"
#include "platform/win/clipboard.h"
#include "platform/win/headless.h"
#include "tests/editors_ext/ext_editors_fixture.h"
#include "tests/support/clipboard_text.h"
#include "tests/support/golden.h"

namespace editors_ext::testing {
namespace {

using editors::TcxEditCloseUpReason;

// Tests of the calculator editor that share one set of number separators. SetUp pins '.' and ','
// because the expected texts, such as "1,234,567.5", depend on them, and TearDown puts the earlier
// settings back. Tests about properties alone go through Display, while the others place an
// editor, focus it, send keys and read its text with Shown.
class CalcEditTest : public ExtControlTest {
 protected:
  void SetUp() override {
    ExtControlTest::SetUp();
    // The copy is taken before the separators change, so it holds the settings the test started
    // with.
    fs_ = *core::dxFormatSettings();
    core::dxFormatSettings()->DecimalSeparator = u'.';
    core::dxFormatSettings()->ThousandSeparator = u',';
  }
  void TearDown() override {
    // The cast limits the assignment to the TFormatSettings part, which is all that fs_ saved.
    static_cast<rtl::TFormatSettings&>(*core::dxFormatSettings()) = fs_;
    ExtControlTest::TearDown();
  }
  TcxCalcEdit* PlaceEdit() { return Place<TcxCalcEdit>(20, 20, 160, 21); }
  static std::string Shown(TcxCalcEdit* AEdit) { return rtl::StringToUtf8(AEdit->Text()); }
  // Gets the text from the properties alone, without a control. AFocused chooses between the
  // formatted text and the plain number shown while editing.
  static std::string Display(TcxCustomCalcEditProperties* p, const Variant& AValue, bool AFocused = false) {
    Variant shown;
    p->DoPrepareDisplayValue(AValue, shown, AFocused);
    return rtl::StringToUtf8(rtl::VarToStr(shown));
  }
  rtl::TFormatSettings fs_;
};

// Reading gives the assigned digits capped at 15, so 20 reads as 15 and 0 stays 0 instead of
// meaning "not set". Whether a precision is stored is tracked apart from its value: assigning 15
// counts as stored although it equals the default.
TEST_F(CalcEditTest, PrecisionIsAssignedOrFifteenAndNeverMore) {
  Owned<TcxCalcEditProperties> p(rtl::Create<TcxCalcEditProperties>(nullptr));
  EXPECT_EQ(p->Precision(), 15);
  EXPECT_FALSE(p->IsPrecisionStored());
  struct Case {
    int assigned;
    int reads;
  } const cases[] = {{20, 15}, {16, 15}, {15, 15}, {7, 7}, {0, 0}};
  for (const Case& c : cases) {
    p->SetPrecision(c.assigned);
    EXPECT_EQ(p->Precision(), c.reads) << c.assigned;
    EXPECT_TRUE(p->IsPrecisionStored());
  }
  // A copy takes the digits only from a source that assigned them.
  Owned<TcxCalcEditProperties> copy(rtl::Create<TcxCalcEditProperties>(nullptr));
  // The copy starts at 9, so the 4 read later can only have come from Assign.
  copy->SetPrecision(9);
  p->SetPrecision(4);
  p->SetQuickClose(true);
  p->SetBeepOnError(false);
  copy->Assign(p.get());
  EXPECT_EQ(copy->Precision(), 4);
  EXPECT_TRUE(copy->QuickClose());
  EXPECT_FALSE(copy->BeepOnError());
  // With its precision back at the default, the source also clears the copy's own 4 on Assign, and
  // the copy falls back to 15.
  p->AssignedValues()->RestoreDefaults();
  EXPECT_EQ(p->Precision(), 15);
  copy->Assign(p.get());
  EXPECT_FALSE(copy->IsPrecisionStored());
  EXPECT_EQ(copy->Precision(), 15);
}

// One properties object runs through all the checks, so a setting stays in force until it is
// undone. The precision goes back to 15 before the long number, and both the scientific format and
// the separators go off before the display format is tried.
TEST_F(CalcEditTest, DisplayTextsFollowFormatPrecisionAndSeparators) {
  Owned<TcxCalcEditProperties> p(rtl::Create<TcxCalcEditProperties>(nullptr));
  EXPECT_EQ(Display(p.get(), rtl::Null()), "");
  EXPECT_EQ(Display(p.get(), Variant(1234567.5)), "1234567.5");
  p->SetPrecision(3);
  EXPECT_EQ(Display(p.get(), Variant(2.0 / 3.0)), "0.667");
  p->SetPrecision(15);
  p->SetUseThousandSeparator(true);
  EXPECT_EQ(Display(p.get(), Variant(1234567.5)), "1,234,567.5");
  p->SetScientificFormat(true);
  // 1500 is 1.5 times ten to the third, so the text is split at the 'E' into "1.5" and "E+3".
  // Without an 'E', the second substr would throw and the test would fail.
  const std::string sci = Display(p.get(), Variant(1500.0));
  EXPECT_EQ(sci.substr(0, sci.find('E')), "1.5") << sci << ": no trailing zeros, no separators";
  EXPECT_EQ(sci.substr(sci.find('E')), "E+3") << sci << ": the exponent as the float text has it";
  // The mantissa of 2e10 has no fraction, so an 'E' right after the 2 proves that no "2." was
  // left.
  EXPECT_EQ(Display(p.get(), Variant(2e10)).substr(0, 2), "2E") << "a separator left at the end goes too";
  p->SetScientificFormat(false);
  p->SetUseThousandSeparator(false);
  p->SetDisplayFormat(u"0.00");
  EXPECT_EQ(Display(p.get(), Variant(3.14159)), "3.14") << "not focused: the display format";
  EXPECT_EQ(Display(p.get(), Variant(3.14159), true), "3.14159") << "focused: the plain number";
}

// Value() is a plain number and reads 0 for both Null and an empty string, while the variant in
// EditValue can hold no value. TextToValue keeps that difference: an empty text converts
// successfully, but to Null.
TEST_F(CalcEditTest, ValueAndTextsConvert) {
  auto* edit = PlaceEdit();
  EXPECT_EQ(edit->Value(), 0) << "a new editor holds 0";
  EXPECT_TRUE(rtl::VarIsNumeric(edit->EditValue()));
  edit->SetValue(12.5);
  EXPECT_EQ(Shown(edit), "12.5");
  edit->SetEditValue(rtl::Null());
  EXPECT_EQ(edit->Value(), 0);
  edit->SetEditValue(Variant(String()));
  EXPECT_EQ(edit->Value(), 0);

  auto* p = edit->ActiveProperties();
  p->SetUseThousandSeparator(true);
  // Success and Null are separate answers: blanks succeed with Null, while "abc" fails with Null.
  // "1e999" fails too, as the largest double is about 1.8e308.
  struct Case {
    const char16_t* text;
    bool ok;
    bool null;
    double value;
  } const cases[] = {
      {u"1,234.5", true, false, 1234.5}, {u"  7 ", true, false, 7}, {u"", true, true, 0},
      {u"  ", true, true, 0},            {u"abc", false, true, 0},  {u"1e999", false, true, 0},
  };
  for (const Case& c : cases) {
    Variant v;
    EXPECT_EQ(p->TextToValue(c.text, v), c.ok) << rtl::StringToUtf8(String(c.text));
    EXPECT_EQ(rtl::VarIsNull(v), c.null) << rtl::StringToUtf8(String(c.text));
    if (!c.null) { EXPECT_DOUBLE_EQ(v.AsDouble(*core::dxFormatSettings()), c.value); }
  }
  // "2.5x" starts with a number but is refused, since the whole text has to convert.
  Variant good(String(u"2.5")), bad(String(u"2.5x"));
  EXPECT_TRUE(p->IsEditValueValid(good, false));
  EXPECT_FALSE(p->IsEditValueValid(bad, false));
}

// Each case loads a text, types one character at its end, and compares the resulting text and the
// number of beeps. A refused character leaves the text as it was. The limit is judged on the text
// that would result: "1e30" plus "8" gives 1e308, which fits a double, while "1e40" plus "0" would
// give 1e400.
TEST_F(CalcEditTest, TypingTakesNumbersOnlyAndBeepsOnTheRest) {
  struct Case {
    const char* name;
    const char16_t* before;
    const char16_t* typed;
    const char* after;
    int beeps;
  } const cases[] = {
      {"a lone minus into an empty text", u"", u"-", "-", 0},
      {"a letter is refused", u"", u"a", "", 1},
      {"a comma is the decimal separator", u"1", u",5", "1.5", 0},
      {"a second separator does not convert", u"1.5", u".", "1.5", 1},
      {"a sign after a digit does not convert", u"2", u"-", "2", 1},
      {"an exponent within the doubles", u"1e30", u"8", "1e308", 0},
      {"beyond the doubles is refused", u"1e40", u"0", "1e40", 1},
  };
  auto* edit = PlaceEdit();
  Focus(edit);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    edit->SetEditingText(c.before);
    // The caret goes to the end so that the character is appended; at the front, the "8" would
    // make "81e30".
    edit->SetSelStart(int(edit->Text().size()));
    // The beep counter runs on across cases, so only its growth is compared.
    const int beeps = win::headless::BeepCount();
    win::headless::TypeText(c.typed);
    Process();
    EXPECT_EQ(Shown(edit), c.after);
    EXPECT_EQ(win::headless::BeepCount() - beeps, c.beeps);
  }
  // Without BeepOnError the refusal is silent.
  edit->Properties()->SetBeepOnError(false);
  const int beeps = win::headless::BeepCount();
  win::headless::TypeText(u"x");
  Process();
  EXPECT_EQ(win::headless::BeepCount(), beeps);
}

// A person's paste (Ctrl+V or Shift+Insert) goes through the calculator:
// the clipboard's number replaces the text, and what is no number shows 0.
// Letters never reach the text, so leaving never turns the stored number
// into no value.
TEST_F(CalcEditTest, APastedTextIsTheCalculatorsNumberOrZero) {
  // Blanks around the number and the thousand separator are dropped, but "12 kg" gives 0, not 12:
  // a number at the start of other text isn't picked out.
  struct Case {
    const char* name;
    const char16_t* clipboard;
    const char* shown;
    double stored;
  } const cases[] = {
      {"a number", u" 1,234.5 ", "1234.5", 1234.5},
      {"letters", u"abc", "0", 0},
      {"a number with a unit", u"12 kg", "0", 0},
      {"beyond the doubles", u"1e309", "0", 0},
      {"hexadecimal", u"0x10", "0", 0},
  };
  auto* edit = PlaceEdit();
  for (bool shiftInsert : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (shiftInsert ? " by Shift+Insert" : " by Ctrl+V"));
      // Starting from 7 tells a paste that gave 0 from one that did nothing.
      edit->SetValue(7);
      Focus(edit);
      edit->SelectAll();
      testing_support::SetClipboardText(c.clipboard);
      const win::UINT modifier = shiftInsert ? win::VK_SHIFT : win::VK_CONTROL;
      // The modifier is held down around the key to make the shortcut, and released so that it
      // doesn't carry over into the next case.
      win::headless::KeyDown(modifier);
      Key(shiftInsert ? win::VK_INSERT : win::UINT('V'));
      win::headless::KeyUp(modifier);
      Process();
      EXPECT_EQ(Shown(edit), c.shown);
      EXPECT_TRUE(edit->ValidateEdit());
      // Null is checked on its own because Value() reads 0 for Null as well.
      EXPECT_FALSE(rtl::VarIsNull(edit->EditValue()));
      EXPECT_EQ(edit->Value(), c.stored);
    }
  }
}

// The pad computes from left to right without precedence: 2+3*4 is (2+3)*4 = 20, not 14. The last
// multiplication is still pending when Enter is pressed, so Enter has to finish it before the
// popup closes.
TEST_F(CalcEditTest, TheDroppedDownCalculatorWorksOnTheEditorText) {
  auto* edit = PlaceEdit();
  Focus(edit);
  edit->SetValue(5);
  Key(win::VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  // The same calculator object serves the later drop-downs, so this pointer is used again after
  // the popup has closed and reopened.
  TcxPopupCalculator* calc = edit->Calculator();
  ASSERT_TRUE(calc->Visible());
  EXPECT_EQ(calc->Status(), TcxCalcState::csFirst) << "every drop-down starts a new number";
  EXPECT_EQ(calc->Memory(), 0);
  for (char16_t c : std::u16string(u"2+3*4")) Key(0, String(1, c));
  EXPECT_EQ(Shown(edit), "4") << "the operand being typed shows in the editor";
  Key(win::VK_RETURN);
  EXPECT_FALSE(edit->DroppedDown()) << "Enter computes and closes";
  EXPECT_EQ(edit->CloseUpReason(), TcxEditCloseUpReason::crEnter);
  EXPECT_EQ(Shown(edit), "20");
  EXPECT_EQ(edit->SelLength(), 2) << "AutoSelect selects the text";

  // Escape clears the pad and closes as a cancel.
  Key(win::VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  EXPECT_TRUE(calc->Focused()) << "the popup's keys go to the calculator";
  EXPECT_EQ(calc->Status(), TcxCalcState::csFirst);
  // Cancelling doesn't bring back the 20 that was there before the drop-down; the cleared pad
  // leaves 0 in the editor.
  Key(win::VK_ESCAPE);
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_EQ(edit->CloseUpReason(), TcxEditCloseUpReason::crCancel);
  EXPECT_EQ(Shown(edit), "0");

  // Leaving the editor posts what the calculator left there.
  Key(win::VK_F4);
  for (char16_t c : std::u16string(u"6*7")) Key(0, String(1, c));
  Key(win::VK_RETURN);
  // The second editor is there only to take the focus away from the first.
  auto* other = PlaceEdit();
  Focus(other);
  EXPECT_DOUBLE_EQ(edit->Value(), 42) << "the result is the value";
}

// Compares the open popup with a stored picture, after checking in code the facts the picture
// relies on. The form colour and the font are set explicitly because both affect the pixels.
TEST_F(CalcEditTest, TheDroppedDownCalculatorLooksAsDrawn) {
  form()->SetColor(ui::clBtnFace);
  auto* edit = PlaceEdit();
  edit->Font()->SetName(u"DejaVu Sans");
  Focus(edit);
  edit->SetValue(5);
  Key(win::VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  for (char16_t c : std::u16string(u"12+3")) Key(0, String(1, c));
  // What the picture shows: the operand in the editor, the pad's captions
  // (the decimal key with the separator in use) and the popup under the
  // editor, left edges aligned.
  EXPECT_EQ(Shown(edit), "3");
  TcxPopupCalculator* calc = edit->Calculator();
  struct Caption {
    TcxCalcButtonKind kind;
    const char16_t* text;
  };
  const Caption captions[] = {{TcxCalcButtonKind::cbBack, u"Back"}, {TcxCalcButtonKind::cbCancel, u"CE"},
                              {TcxCalcButtonKind::cbClear, u"C"},   {TcxCalcButtonKind::cbMC, u"MC"},
                              {TcxCalcButtonKind::cbSqrt, u"sqrt"}, {TcxCalcButtonKind::cbDecimal, u"."},
                              {TcxCalcButtonKind::cbEqual, u"="}};
  for (const Caption& c : captions) EXPECT_EQ(calc->Button(c.kind)->Caption, String(c.text));
  // The popup's position is in screen coordinates, so the editor's lower left corner is converted
  // before they are compared.
  const ui::TPoint editorBottomLeft = edit->ClientToScreen(ui::TPoint{0, edit->Height()});
  EXPECT_EQ(edit->PopupWindow()->Left(), editorBottomLeft.x);
  EXPECT_EQ(edit->PopupWindow()->Top(), editorBottomLeft.y);
  // The editor and the whole popup, with a margin.
  const int sheetWidth = edit->PopupWindow()->Left() + edit->PopupWindow()->Width() + 8;
  const int sheetHeight = edit->PopupWindow()->Top() + edit->PopupWindow()->Height() + 8;
  gdi::ImageBGRA screen = win::headless::Screenshot(nullptr);
  gdi::ImageBGRA sheet(sheetWidth, sheetHeight);
  // The sheet starts at the screen's origin, so both images use the same coordinates. The popup
  // and its margin of 8 pixels have to fit inside the screenshot.
  for (int y = 0; y < sheetHeight; ++y)
    for (int x = 0; x < sheetWidth; ++x) sheet.at(x, y) = screen.at(x, y);
  EXPECT_GOLDEN(sheet, "editors_ext", "calc_edit_dropped_down");
  Key(win::VK_ESCAPE);
}

TEST_F(CalcEditTest, ClosingOnTheErrorTextLeavesZero) {
  auto* edit = PlaceEdit();
  edit->Properties()->SetBeepOnError(false);
  Focus(edit);
  Key(win::VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  // The '=' runs the division by zero while the popup stays open, so the error text can be seen in
  // the editor before F4 closes it.
  for (char16_t c : std::u16string(u"5/0=")) Key(0, String(1, c));
  EXPECT_EQ(Shown(edit), "Error");
  Key(win::VK_F4);
  EXPECT_FALSE(edit->DroppedDown());
  // Closing with F4 has a reason of its own, apart from crEnter for Enter and crCancel for Escape.
  EXPECT_EQ(edit->CloseUpReason(), TcxEditCloseUpReason::crClose);
  EXPECT_EQ(Shown(edit), "0");
  EXPECT_EQ(edit->Value(), 0);
}

// With QuickClose, '=' ends the drop-down with the same reason as Enter. Without it, the result 42
// shows and the pad stays open for more input.
TEST_F(CalcEditTest, QuickCloseClosesOnEquals) {
  for (bool quick : {false, true}) {
    SCOPED_TRACE(quick ? "QuickClose" : "no QuickClose");
    auto* edit = PlaceEdit();
    edit->Properties()->SetQuickClose(quick);
    Focus(edit);
    Key(win::VK_F4);
    ASSERT_TRUE(edit->DroppedDown());
    for (char16_t c : std::u16string(u"7*6=")) Key(0, String(1, c));
    EXPECT_EQ(Shown(edit), "42");
    EXPECT_EQ(edit->DroppedDown(), !quick);
    if (quick) { EXPECT_EQ(edit->CloseUpReason(), TcxEditCloseUpReason::crEnter); }
    // Only the round without QuickClose still has an open popup here; it is closed before the
    // editor is freed.
    if (edit->DroppedDown()) Key(win::VK_ESCAPE);
    edit->Free();
    Process();
  }
}

// The editor has the focus, so F4 reaches it and is turned down because of ReadOnly.
TEST_F(CalcEditTest, AReadOnlyEditorDoesNotDropDown) {
  auto* edit = PlaceEdit();
  edit->Properties()->SetReadOnly(true);
  Focus(edit);
  Key(win::VK_F4);
  EXPECT_FALSE(edit->DroppedDown());
}

// The extended operator set offers "not in list", while the plain one has comparisons such as
// "less or equal" but neither "between" nor "like". The lookups at the end find the helper by the
// properties' class and the repository item by its class name.
TEST_F(CalcEditTest, FilterHelperAndRegistration) {
  using FCO = editors::TcxFilterControlOperator;
  const TcxFilterCalcEditHelper* helper = TcxFilterCalcEditHelper::Instance();
  Owned<TcxCalcEditProperties> p(rtl::Create<TcxCalcEditProperties>(nullptr));
  const auto plain = helper->GetSupportedFilterOperators(p.get(), nullptr, false);
  const auto extended = helper->GetSupportedFilterOperators(p.get(), nullptr, true);
  EXPECT_TRUE(plain.contains(FCO::fcoLessEqual));
  EXPECT_FALSE(plain.contains(FCO::fcoBetween));
  EXPECT_FALSE(plain.contains(FCO::fcoLike));
  EXPECT_TRUE(extended.contains(FCO::fcoNotInList));
  Owned<TcxCalcEditProperties> filter(rtl::Create<TcxCalcEditProperties>(nullptr));
  // Nothing here sets QuickClose on the source properties, yet the properties prepared for the
  // filter have it on.
  helper->InitializeProperties(filter.get(), p.get(), true);
  EXPECT_TRUE(filter->QuickClose());
  EXPECT_EQ(editors::FilterEditsController()->FindHelper(&TcxCalcEditProperties::classInfo()), helper);
  EXPECT_EQ(rtl::GetClass(u"TcxEditRepositoryCalcItem"), &TcxEditRepositoryCalcItem::classInfo());
}

}  // namespace
}  // namespace editors_ext::testing

namespace editors_ext::testing {
namespace {

// An editor freed with its calculator open or closed takes the calculator
// and the popup with it.
TEST_F(CalcEditTest, FreeingTheEditorOpenOrClosed) {
  // In the closed round the calculator is never dropped down, so the editor is also freed without
  // its popup having been shown.
  for (bool open : {false, true}) {
    SCOPED_TRACE(open ? "open" : "closed");
    auto* edit = PlaceEdit();
    Focus(edit);
    if (open) {
      Key(win::VK_F4);
      ASSERT_TRUE(edit->DroppedDown());
    }
    edit->Free();
    // The queue runs after Free so that messages still pending for the editor or its popup are
    // handled while both are gone.
    EXPECT_GE(Process(), 0);
  }
}

}  // namespace
}  // namespace editors_ext::testing
