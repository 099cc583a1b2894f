// The spin editor as a real window: steps by buttons, keys, the wheel and
// the held-button repeat within its bounds; text to number; validation; the
// button layouts; streaming of zero increments; the filter helper.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "lib/core/cxFormats.h"
#include "lib/editors_ext/cxSpinEdit.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"
#include "platform/win/clipboard.h"
#include "platform/win/headless.h"
#include "tests/editors_ext/ext_editors_fixture.h"
#include "tests/support/clipboard_text.h"

namespace editors_ext::testing {
namespace {

using B = TcxSpinEditButton;
using VT = TcxSpinEditValueType;
constexpr long long kMax = std::numeric_limits<long long>::max();
constexpr long long kMin = std::numeric_limits<long long>::min();

std::string spinU8(const String& s) { return rtl::StringToUtf8(s); }

// Starts each test with the format settings as they were. The separators and the currency text are
// global, and a test that changed them would otherwise alter how later tests read and show
// numbers.
class SpinEditTest : public ExtControlTest {
 protected:
  void SetUp() override {
    ExtControlTest::SetUp();
    saved_ = *core::dxFormatSettings();
  }
  void TearDown() override {
    // The cast assigns only the TFormatSettings part, which is all that saved_ holds. It runs
    // before the base TearDown, the reverse of SetUp.
    static_cast<rtl::TFormatSettings&>(*core::dxFormatSettings()) = saved_;
    ExtControlTest::TearDown();
  }
  TcxSpinEdit* PlaceSpin(int width = 120, int height = 21) { return Place<TcxSpinEdit>(10, 10, width, height); }
  // The text on display, which can differ from Value() while something unfinished such as 42e is
  // being typed.
  static std::string Shown(TcxSpinEdit* edit) { return spinU8(rtl::VarToStr(edit->GetDisplayValue())); }

  rtl::TFormatSettings saved_;
};

// ---- stepping --------------------------------------------------------------------------------

struct StepCase {
  const char* name;
  VT type;
  // Kept apart from the bounds themselves, because 0 is a valid bound: a minimum of 0 that isn't
  // assigned means no lower bound at all.
  bool minAssigned, maxAssigned;
  double minValue, maxValue;
  bool circular;
  // For an integer editor a fractional increment is rounded to the nearest whole number, ties to
  // even: 2.5 steps by 2, 3.5 by 4 and 0.5 by 0, which leaves the value alone.
  double increment, largeIncrement;
  Variant start;
  B button;
  Variant expected;
  // The expected result of Increment(): whether the value differs afterwards. A full turn, 5 up by
  // 10 within 0..9, ends on 5 and so counts as no change.
  bool changed;
};

// Without Circular a step stops at the bound. With it the value wraps with a period of one more
// than the distance of the bounds: within 0..9, 8 + 3 = 11 becomes 1, 3 + 25 = 28 becomes 8 and 3
// - 25 = -22 becomes 8. Floats use the same period, so 1 - 25 = -24 gives 6.
TEST_F(SpinEditTest, StepsFollowTheBoundsCheckingKind) {
  // A start outside the bounds is brought to a bound, not stepped: with 10..20, 5 goes up to 10
  // and not to 6, and 25 goes down to 20. Moving further away is refused, or goes to the opposite
  // bound when circular. The last case needs an increment as large as 1e300, because a small one
  // would vanish in rounding before it could overflow the double.
  const StepCase cases[] = {
      {"int64 max up, extend", VT::vtInt, false, false, 0, 0, false, 1, 10, Variant(kMax), B::sebForward,
       Variant(kMax), false},
      {"int64 max up, circular", VT::vtInt, false, false, 0, 0, true, 1, 10, Variant(kMax), B::sebForward,
       Variant(kMin), true},
      {"int64 min down, circular", VT::vtInt, false, false, 0, 0, true, 1, 10, Variant(kMin), B::sebBackward,
       Variant(kMax), true},
      {"int64 max, large step up, extend", VT::vtInt, false, false, 0, 0, false, 1, 10, Variant(kMax - 3),
       B::sebFastForward, Variant(kMax), true},
      {"0..9 circular, 9 up", VT::vtInt, true, true, 0, 9, true, 1, 10, Variant(9), B::sebForward, Variant(0LL), true},
      {"0..9 circular, 0 down", VT::vtInt, true, true, 0, 9, true, 1, 10, Variant(0), B::sebBackward, Variant(9LL),
       true},
      {"0..9 circular, 2 five back", VT::vtInt, true, true, 0, 9, true, 5, 10, Variant(2), B::sebBackward,
       Variant(7LL), true},
      {"0..9 circular, 8 page up by 3", VT::vtInt, true, true, 0, 9, true, 1, 3, Variant(8), B::sebFastForward,
       Variant(1LL), true},
      {"0..9 circular, a full turn", VT::vtInt, true, true, 0, 9, true, 1, 10, Variant(5), B::sebFastForward,
       Variant(5LL), false},
      // A step longer than the span wraps as often as it needs and stays inside.
      {"0..9 circular, 3 up by 25", VT::vtInt, true, true, 0, 9, true, 1, 25, Variant(3), B::sebFastForward,
       Variant(8LL), true},
      {"0..9 circular, 3 down by 25", VT::vtInt, true, true, 0, 9, true, 1, 25, Variant(3), B::sebFastBackward,
       Variant(8LL), true},
      {"0..9 circular, 0 down by 100", VT::vtInt, true, true, 0, 9, true, 1, 100, Variant(0), B::sebFastBackward,
       Variant(0LL), false},
      {"0..9 extend, 8 page up", VT::vtInt, true, true, 0, 9, false, 1, 10, Variant(8), B::sebFastForward,
       Variant(9LL), true},
      // Negative upper bound: the distances must not overflow.
      {"-100..-10, -10 up", VT::vtInt, true, true, -100, -10, false, 1, 10, Variant(-10), B::sebForward,
       Variant(-10LL), false},
      {"-100..-10, -50 up", VT::vtInt, true, true, -100, -10, false, 1, 10, Variant(-50), B::sebForward,
       Variant(-49LL), true},
      {"-100..-10 circular, -10 up", VT::vtInt, true, true, -100, -10, true, 1, 10, Variant(-10), B::sebForward,
       Variant(-100LL), true},
      {"below min, up gives min", VT::vtInt, true, true, 10, 20, false, 1, 10, Variant(5), B::sebForward,
       Variant(10LL), true},
      {"below min, down refused", VT::vtInt, true, true, 10, 20, false, 1, 10, Variant(5), B::sebBackward,
       Variant(5LL), false},
      {"below min, down circular gives max", VT::vtInt, true, true, 10, 20, true, 1, 10, Variant(5), B::sebBackward,
       Variant(20LL), true},
      {"above max, down gives max", VT::vtInt, true, true, 10, 20, false, 1, 10, Variant(25), B::sebBackward,
       Variant(20LL), true},
      {"only max assigned, no lower bound", VT::vtInt, false, true, 0, 100, false, 1, 10, Variant(-1000),
       B::sebBackward, Variant(-1001LL), true},
      {"equal bounds mean none", VT::vtInt, true, true, 5, 5, false, 1, 10, Variant(7), B::sebForward, Variant(8LL),
       true},
      {"increment 2.5 steps by 2", VT::vtInt, false, false, 0, 0, false, 2.5, 10, Variant(0), B::sebForward,
       Variant(2LL), true},
      {"increment 3.5 steps by 4", VT::vtInt, false, false, 0, 0, false, 3.5, 10, Variant(0), B::sebForward,
       Variant(4LL), true},
      {"increment 0.5 steps by 0", VT::vtInt, false, false, 0, 0, false, 0.5, 10, Variant(3), B::sebForward,
       Variant(3LL), false},
      {"float half steps", VT::vtFloat, false, false, 0, 0, false, 0.5, 10, Variant(1.0), B::sebForward,
       Variant(1.5), true},
      {"float circular 0..9, 9 up", VT::vtFloat, true, true, 0, 9, true, 1, 10, Variant(9.0), B::sebForward,
       Variant(0.0), true},
      {"float circular 0..9, 1 down by 25", VT::vtFloat, true, true, 0, 9, true, 1, 25, Variant(1.0),
       B::sebFastBackward, Variant(6.0), true},
      {"float max up, extend", VT::vtFloat, false, false, 0, 0, false, 1e300, 10, Variant(1.7976931348623157e308),
       B::sebForward, Variant(1.7976931348623157e308), false},
  };
  // One editor serves all cases, so the loop has to set every property that a case depends on.
  TcxSpinEdit* edit = PlaceSpin();
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    TcxSpinEditProperties* p = edit->Properties();
    // The update bracket keeps half-changed settings from taking effect, such as the new value
    // type together with the previous case's bounds.
    p->BeginUpdate();
    p->SetValueType(c.type);
    p->AssignedValues()->SetMinValue(false);
    p->AssignedValues()->SetMaxValue(false);
    p->SetMinValue(0);
    p->SetMaxValue(0);
    if (c.minAssigned) p->SetMinValue(c.minValue);
    if (c.maxAssigned) p->SetMaxValue(c.maxValue);
    // The flags are set after the bounds so that they have the last word: a case may leave a bound
    // unassigned whatever the value calls before did to the flag.
    p->AssignedValues()->SetMinValue(c.minAssigned);
    p->AssignedValues()->SetMaxValue(c.maxAssigned);
    p->SetCircular(c.circular);
    p->SetIncrement(c.increment);
    p->SetLargeIncrement(c.largeIncrement);
    p->EndUpdate();
    edit->SetValue(c.start);
    // Assigning must not clamp, or the cases that start outside their bounds would test nothing.
    // An ASSERT, since the step below makes no sense from another start.
    ASSERT_TRUE(edit->Value() == c.start) << spinU8(rtl::VarToStr(edit->Value()));
    EXPECT_EQ(edit->Increment(c.button), c.changed);
    const Variant value = edit->Value();
    // The stored type follows the value type and not the start variant: a plain int 9 comes back
    // as a 64-bit integer, even when the step changed nothing.
    EXPECT_EQ(rtl::VarType(value), c.type == VT::vtInt ? rtl::varInt64 : rtl::varDouble);
    EXPECT_TRUE(value == c.expected) << spinU8(rtl::VarToStr(value)) << " expected " << spinU8(rtl::VarToStr(c.expected));
    // Limited to values that changed, because a refused step may rightly leave one outside, such
    // as 5 with bounds 10..20.
    if (c.changed)
      EXPECT_TRUE(value >= edit->Properties()->InternalMinValue() && value <= edit->Properties()->InternalMaxValue());
  }
}

TEST_F(SpinEditTest, BoundsAndIncrementsFollowTheValueType) {
  TcxSpinEdit* edit = PlaceSpin();
  TcxSpinEditProperties* p = edit->Properties();
  EXPECT_EQ(p->ValueType(), VT::vtInt);
  // The integer type is in effect as a default and doesn't count as assigned. Unassigned bounds
  // likewise read as the whole 64-bit range.
  EXPECT_FALSE(p->AssignedValues()->ValueType());
  EXPECT_TRUE(p->InternalMinValue() == Variant(kMin));
  EXPECT_TRUE(p->InternalMaxValue() == Variant(kMax));
  // The bounds are stored as given and rounded only when read for an integer editor: 2.5 reads as
  // 2 and 7.5 as 8. That is why 2.5 reappears intact below once the type is float.
  p->SetMinValue(2.5);
  p->SetMaxValue(7.5);
  EXPECT_TRUE(p->InternalMinValue() == Variant(2LL)) << "ties go to even";
  EXPECT_TRUE(p->InternalMaxValue() == Variant(8LL));
  // Raw bounds clamp at validation.
  EXPECT_TRUE(p->CheckValueBounds(Variant(1)) == Variant(2.5));
  // Something that is no number has no place among the bounds and passes through as it is;
  // rejecting it is left to other steps of the validation.
  EXPECT_TRUE(p->CheckValueBounds(Variant(u"x")) == Variant(u"x"));
  p->SetValueType(VT::vtFloat);
  EXPECT_TRUE(p->AssignedValues()->ValueType());
  EXPECT_TRUE(p->InternalMinValue() == Variant(2.5));
  // The backward buttons yield the negative increment, here the default large one of 10.
  EXPECT_DOUBLE_EQ(p->GetIncrement(B::sebFastBackward), -10.0);
  // A value beyond the four known buttons throws instead of passing for one of them.
  EXPECT_THROW(p->GetIncrement(TcxSpinEditButton(7)), rtl::Exception);
  // Buttons follow the spin button settings.
  EXPECT_EQ(p->Buttons()->Count(), 2);
  p->SpinButtons()->SetShowFastButtons(true);
  EXPECT_EQ(p->Buttons()->Count(), 4);
  // Hiding wins over the fast buttons, which are still switched on at this point.
  p->SpinButtons()->SetVisible(false);
  EXPECT_EQ(p->Buttons()->Count(), 0);
  // Clears the explicit float type as well, so the default integer applies again.
  p->AssignedValues()->RestoreDefaults();
  EXPECT_EQ(p->ValueType(), VT::vtInt);
}

// ---- text to number ------------------------------------------------------------------------

struct TextCase {
  const char* name;
  VT type;
  char16_t decimal, thousand;
  const char16_t* displayFormat;
  // Decides whether characters of the display format may be dropped from the text before it is
  // read. Without it, 12.50 kg is no number even though the format produces exactly that.
  bool useDisplayFormat;
  const char16_t* text;
  // When false, the value field isn't compared, so those cases leave it empty.
  bool ok;
  Variant value;
};

TEST_F(SpinEditTest, TextToValueByTypeAndLocale) {
  // The integer cases sit on the edge of 64 bits: -9223372036854775808 fits, while the same digits
  // without the sign are one too many. Hexadecimal prefixes are refused, and a leading zero
  // doesn't mean octal, so 010 is 10. 1e309 is beyond the largest double, about 1.8e308. The
  // format 0.00 kg strips the kg but not lb, whose letters it doesn't contain.
  const TextCase cases[] = {
      {"integer", VT::vtInt, u'.', u',', u"", false, u"12", true, Variant(12LL)},
      {"negative integer", VT::vtInt, u'.', u',', u"", false, u"-9223372036854775808", true, Variant(kMin)},
      {"integer overflow", VT::vtInt, u'.', u',', u"", false, u"9223372036854775808", false, Variant()},
      {"fraction in an integer editor", VT::vtInt, u'.', u',', u"", false, u"1.5", false, Variant()},
      {"letters", VT::vtInt, u'.', u',', u"", false, u"12a", false, Variant()},
      {"dollar hexadecimal", VT::vtInt, u'.', u',', u"", false, u"$10", false, Variant()},
      {"C hexadecimal", VT::vtInt, u'.', u',', u"", false, u"0x1F", false, Variant()},
      {"signed hexadecimal", VT::vtInt, u'.', u',', u"", false, u"-0X1f", false, Variant()},
      {"explicit plus", VT::vtInt, u'.', u',', u"", false, u"+7", true, Variant(7LL)},
      {"leading zero", VT::vtInt, u'.', u',', u"", false, u"010", true, Variant(10LL)},
      {"empty", VT::vtFloat, u'.', u',', u"", false, u"", false, Variant()},
      {"en-US float", VT::vtFloat, u'.', u',', u"", false, u"1.5", true, Variant(1.5)},
      {"pt-BR float", VT::vtFloat, u',', u'.', u"", false, u"1,5", true, Variant(1.5)},
      {"pt-BR refuses the point", VT::vtFloat, u',', u'.', u"", false, u"1.5", false, Variant()},
      {"beyond double", VT::vtFloat, u'.', u',', u"", false, u"1e309", false, Variant()},
      {"exponent", VT::vtFloat, u'.', u',', u"", false, u"2.5e3", true, Variant(2500.0)},
      {"display format not used", VT::vtFloat, u'.', u',', u"0.00 kg", false, u"12.50 kg", false, Variant()},
      {"display format stripped", VT::vtFloat, u'.', u',', u"0.00 kg", true, u"12.50 kg", true, Variant(12.5)},
      {"grouping stripped", VT::vtFloat, u'.', u',', u"#,##0.00", true, u"1,234.50", true, Variant(1234.5)},
      {"pt-BR grouping stripped", VT::vtFloat, u',', u'.', u"#.##0,00", true, u"1.234,50", true, Variant(1234.5)},
      {"letters outside the format stay", VT::vtFloat, u'.', u',', u"0.00 kg", true, u"12.50 lb", false, Variant()},
  };
  TcxSpinEdit* edit = PlaceSpin();
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Written straight to the global settings; the fixture puts them back after the test.
    core::dxFormatSettings()->DecimalSeparator = c.decimal;
    core::dxFormatSettings()->ThousandSeparator = c.thousand;
    TcxSpinEditProperties* p = edit->Properties();
    p->SetValueType(c.type);
    p->SetDisplayFormat(c.displayFormat);
    p->SetUseDisplayFormatWhenEditing(c.useDisplayFormat);
    Variant value;
    EXPECT_EQ(p->TryTextToValue(c.text, value), c.ok);
    if (c.ok) { EXPECT_TRUE(value == c.value) << spinU8(rtl::VarToStr(value)); }
  }
}

TEST_F(SpinEditTest, ExtractDisplayFormatKeepsTheCurrencyAndNumberParts) {
  // The currency text has to be known before extraction, because its characters are kept although
  // they also occur in the display format.
  core::dxFormatSettings()->CurrencyString = u"R$";
  core::dxFormatSettings()->DecimalSeparator = u',';
  TcxSpinEdit* edit = PlaceSpin();
  edit->Properties()->SetDisplayFormat(u"R$ #.##0,00;-R$ #.##0,00");
  // The space and the grouping point belong to the format and are dropped. The currency, the
  // digits and the decimal comma stay.
  EXPECT_EQ(spinU8(edit->Properties()->TryExtractDisplayFormat(u"R$ 1.234,50")), "R$1234,50");
  // Sign and exponent are parts of a number and survive, while the blank and the # go.
  EXPECT_EQ(spinU8(edit->Properties()->TryExtractDisplayFormat(u"-1e3 #")), "-1e3");
  EXPECT_EQ(spinU8(edit->Properties()->TryExtractDisplayFormat(u"")), "");
}

// ---- typing, keys, wheel and the held button ----------------------------------------------------

TEST_F(SpinEditTest, KeysStepAndTypingAcceptsOnlyNumberCharacters) {
  TcxSpinEdit* edit = PlaceSpin();
  Focus(edit);
  Key(win::VK_UP);
  EXPECT_EQ(Shown(edit), "1");
  // Page Up and Page Down step by the large increment: 1 + 10 = 11, then back to 1, and two steps
  // down end at -1.
  Key(win::VK_PRIOR);
  EXPECT_EQ(Shown(edit), "11");
  Key(win::VK_NEXT);
  Key(win::VK_DOWN);
  Key(win::VK_DOWN);
  EXPECT_EQ(Shown(edit), "-1");
  EXPECT_TRUE(edit->ModifiedAfterEnter());
  // A key step shows its button as pressed only for as long as it lasts.
  EXPECT_EQ(edit->PressedState(), TcxSpinEditPressedState::epsNone) << "released after the key";

  edit->SelectAll();
  // The selected text is replaced. The x is dropped, while the e passes because it could begin an
  // exponent, even though 42e is not yet a number.
  win::headless::TypeText(u"4x2e");
  Process();
  EXPECT_EQ(Shown(edit), "42e") << "a letter other than e is blocked";
  EXPECT_TRUE(edit->IsCustomText());
  edit->SelectAll();
  win::headless::TypeText(u"-17");
  Process();
  // The value is read from the text being typed, before any validation or change of focus.
  EXPECT_TRUE(edit->Value() == Variant(-17LL));
  Key(win::VK_UP);
  EXPECT_EQ(Shown(edit), "-16") << "a step starts from the typed number";

  // With UseCtrlIncrement only Ctrl+Up steps.
  edit->Properties()->SetUseCtrlIncrement(true);
  Key(win::VK_UP);
  EXPECT_EQ(Shown(edit), "-16");
  win::headless::KeyDown(win::VK_CONTROL);
  Key(win::VK_UP);
  // Released again so that later keys don't arrive with Ctrl still down.
  win::headless::KeyUp(win::VK_CONTROL);
  Process();
  EXPECT_EQ(Shown(edit), "-15");
}

// A whole number of more digits than a double keeps shows all of them while
// edited, and what is typed into it is the value stored.
TEST_F(SpinEditTest, AWholeNumberShowsAllItsDigitsWhileEdited) {
  struct Case {
    long long value;
    const char* focused;
    win::UINT key;
    const char* stepped;
    // Derived from the stepped text and not from the start: 1234567890123456 steps to ...457,
    // loses its 7 and gains a 5, giving ...455.
    const char* edited;  // the last digit replaced by a 5
  };
  const Case cases[] = {
      {1234567890123456LL, "1234567890123456", win::VK_UP, "1234567890123457", "1234567890123455"},
      {kMax - 1, "9223372036854775806", win::VK_UP, "9223372036854775807", "9223372036854775805"},
      {kMax, "9223372036854775807", win::VK_DOWN, "9223372036854775806", "9223372036854775805"},
      {kMin, "-9223372036854775808", win::VK_UP, "-9223372036854775807", "-9223372036854775805"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Placed wider than the usual 120, as the text runs to 20 characters.
    TcxSpinEdit* edit = PlaceSpin(180);
    edit->SetValue(Variant(c.value));
    Focus(edit);
    EXPECT_EQ(spinU8(edit->Text()), c.focused);
    Key(c.key);
    EXPECT_EQ(spinU8(edit->Text()), c.stepped);
    // End drops the selection and puts the caret behind the last digit, so Backspace removes that
    // one digit and not the whole text.
    Key(win::VK_END);
    Key(win::VK_BACK);
    win::headless::TypeText(u"5");
    Process();
    // Enter commits the text, after which text and value have to agree.
    Key(win::VK_RETURN);
    EXPECT_EQ(spinU8(edit->Text()), c.edited);
    EXPECT_EQ(spinU8(rtl::VarToStr(edit->Value())), c.edited);
    // Every case gets its own editor, so that focus and selection start afresh.
    edit->Free();
    Process();
  }
}

TEST_F(SpinEditTest, CanEditFalseBlocksTypingButStillSteps) {
  TcxSpinEdit* edit = PlaceSpin();
  edit->Properties()->SetCanEdit(false);
  edit->SetValue(Variant(5));
  Focus(edit);
  // With everything selected, a 9 or a Backspace that got through would wipe out the 5, so a leak
  // can't go unnoticed.
  edit->SelectAll();
  win::headless::TypeText(u"9");
  Process();
  EXPECT_EQ(Shown(edit), "5");
  Key(win::VK_BACK);
  EXPECT_EQ(Shown(edit), "5");
  // Deleting through a method call is blocked just as the key is.
  edit->ClearSelection();
  EXPECT_EQ(Shown(edit), "5");
  Key(win::VK_UP);
  EXPECT_EQ(Shown(edit), "6");
  // The wheel is sent in screen coordinates, so the point is converted first.
  const TPoint centre = edit->ClientToScreen(TPoint{20, 10});
  win::headless::Wheel(-win::WHEEL_DELTA, centre.x, centre.y);
  Process();
  EXPECT_EQ(Shown(edit), "5") << "the wheel down steps back";
  // Two notches in a single message make two steps, 5 to 7.
  win::headless::Wheel(2 * win::WHEEL_DELTA, centre.x, centre.y);
  Process();
  EXPECT_EQ(Shown(edit), "7");
}

// An editor that takes no typing takes no paste either, by either key.
TEST_F(SpinEditTest, CanEditFalseRefusesAPasteByKeys) {
  TcxSpinEdit* edit = PlaceSpin();
  edit->Properties()->SetCanEdit(false);
  for (bool shiftInsert : {false, true}) {
    SCOPED_TRACE(shiftInsert ? "Shift+Insert" : "Ctrl+V");
    // Restores the starting value for the second key combination, independent of how the first one
    // ended.
    edit->SetValue(Variant(5));
    Focus(edit);
    edit->SelectAll();
    testing_support::SetClipboardText(u"9");
    const win::UINT modifier = shiftInsert ? win::VK_SHIFT : win::VK_CONTROL;
    win::headless::KeyDown(modifier);
    Key(shiftInsert ? win::VK_INSERT : win::UINT('V'));
    win::headless::KeyUp(modifier);
    Process();
    EXPECT_EQ(Shown(edit), "5");
    // The untouched 5 is still valid; a refused paste must not leave the editor in an invalid
    // state.
    EXPECT_TRUE(edit->ValidateEdit());
    EXPECT_TRUE(edit->Value() == Variant(5LL)) << spinU8(rtl::VarToStr(edit->Value()));
  }
}

TEST_F(SpinEditTest, PastedLettersFallBackToTheLastValueAndFailValidation) {
  TcxSpinEdit* edit = PlaceSpin();
  edit->SetValue(Variant(8));
  Focus(edit);
  edit->SelectAll();
  testing_support::SetClipboardText(u"abc");
  // A paste isn't filtered character by character as typing is, so letters can get into the text
  // and have to be caught when it is read.
  edit->PasteFromClipboard();
  Process();
  EXPECT_EQ(Shown(edit), "abc");
  EXPECT_TRUE(edit->Value() == Variant(8LL)) << "an unreadable text reads as the last value";
  EXPECT_FALSE(edit->ValidateEdit());

  edit->Properties()->SetExceptionOnInvalidInput(true);
  // ValidateDisplayValue is called directly to see the message and the failure flag. It takes the
  // text by reference and may replace it.
  Variant display(u"abc");
  String error;
  bool failed = false;
  edit->ActiveProperties()->ValidateDisplayValue(display, error, failed, edit);
  EXPECT_TRUE(failed);
  EXPECT_EQ(spinU8(error), "Invalid numeric value");
}

// A pasted hexadecimal text is no integer: it reads as the last value and
// fails validation instead of becoming 16 or 31.
TEST_F(SpinEditTest, PastedHexadecimalIsNoInteger) {
  TcxSpinEdit* edit = PlaceSpin();
  // Both notations run in the same editor. Setting the value to 8 at the start of each pass
  // replaces the unreadable text left by the first.
  for (const char16_t* text : {u"$10", u"0x1F"}) {
    SCOPED_TRACE(spinU8(text));
    edit->SetValue(Variant(8));
    Focus(edit);
    edit->SelectAll();
    testing_support::SetClipboardText(text);
    win::headless::KeyDown(win::VK_CONTROL);
    Key('V');
    win::headless::KeyUp(win::VK_CONTROL);
    Process();
    EXPECT_EQ(Shown(edit), spinU8(text));
    EXPECT_TRUE(edit->Value() == Variant(8LL)) << spinU8(rtl::VarToStr(edit->Value()));
    EXPECT_FALSE(edit->ValidateEdit());
  }
}

TEST_F(SpinEditTest, ValidationClampsOrReportsOutOfBounds) {
  TcxSpinEdit* edit = PlaceSpin();
  edit->Properties()->SetMinValue(0);
  edit->Properties()->SetMaxValue(100);
  Focus(edit);
  edit->SelectAll();
  win::headless::TypeText(u"150");
  Process();
  EXPECT_EQ(Shown(edit), "150") << "typing is clamped only at validation";
  // Without the exception setting, a number out of bounds is corrected to the nearer bound and
  // validation succeeds.
  EXPECT_TRUE(edit->ValidateEdit());
  EXPECT_EQ(Shown(edit), "100");

  // With the setting on, the same kind of input is reported as an error and no longer clamped.
  edit->Properties()->SetExceptionOnInvalidInput(true);
  edit->SelectAll();
  win::headless::TypeText(u"-3");
  Process();
  Variant display(u"-3");
  String error;
  bool failed = false;
  edit->ActiveProperties()->ValidateDisplayValue(display, error, failed, edit);
  EXPECT_TRUE(failed);
  EXPECT_EQ(spinU8(error), "Value out of bounds");
  // The rejected number stays in the text, so the user sees what was wrong and not the bound 0.
  EXPECT_EQ(spinU8(rtl::VarToStr(display)), "-3") << "the number shown unclamped";
}

// Time is advanced by hand, one unit short of each deadline and then across it: 399 + 1 for the
// first repeat, 99 + 1 for the next. This pins both delays exactly.
TEST_F(SpinEditTest, HeldButtonStepsAtOnceThenAfter400ThenEvery100) {
  TcxSpinEdit* edit = PlaceSpin();
  Process();
  ASSERT_EQ(edit->ViewInfo()->ButtonCount(), 2);
  // Button 1 is the forward one and button 0 the backward one. With fast buttons, 2 and 3 follow
  // for the large steps.
  const TRect up = edit->ViewInfo()->Buttons(1)->Bounds;
  const int x = (up.left + up.right) / 2, y = (up.top + up.bottom) / 2;
  MouseDown(edit, x, y);
  EXPECT_EQ(Shown(edit), "1");
  EXPECT_TRUE(edit->IsTracking());
  Advance(399);
  EXPECT_EQ(Shown(edit), "1");
  Advance(1);
  EXPECT_EQ(Shown(edit), "2");
  Advance(99);
  EXPECT_EQ(Shown(edit), "2");
  Advance(1);
  EXPECT_EQ(Shown(edit), "3");
  Advance(100);
  EXPECT_EQ(Shown(edit), "4");
  MouseUp(edit, x, y);
  EXPECT_FALSE(edit->IsTracking());
  // Long enough for the first delay and a repeat, so a timer that outlived the release would show
  // up.
  Advance(500);
  EXPECT_EQ(Shown(edit), "4");

  // The lower button steps back once per click.
  const TRect down = edit->ViewInfo()->Buttons(0)->Bounds;
  Click(edit, (down.left + down.right) / 2, (down.top + down.bottom) / 2);
  EXPECT_EQ(Shown(edit), "3");
  // A click is a press and a release; the press must not leave a repeat running.
  Advance(1000);
  EXPECT_EQ(Shown(edit), "3");
}

// Read-only is stricter than CanEdit = false, which blocks typing but still allows steps. Here
// both the key and a direct call are refused.
TEST_F(SpinEditTest, ReadOnlyRefusesSteps) {
  TcxSpinEdit* edit = PlaceSpin();
  edit->SetValue(Variant(3));
  edit->Properties()->SetReadOnly(true);
  Focus(edit);
  Key(win::VK_UP);
  EXPECT_EQ(Shown(edit), "3");
  EXPECT_FALSE(edit->Increment(B::sebForward));
}

// ---- button layouts --------------------------------------------------------------------------

TEST_F(SpinEditTest, ButtonLayoutPerPosition) {
  struct LayoutCase {
    TcxSpinEditButtonsPosition position;
    bool fast;
  };
  const LayoutCase cases[] = {
      {TcxSpinEditButtonsPosition::sbpVert, false},          {TcxSpinEditButtonsPosition::sbpVert, true},
      {TcxSpinEditButtonsPosition::sbpHorzRight, false},     {TcxSpinEditButtonsPosition::sbpHorzRight, true},
      {TcxSpinEditButtonsPosition::sbpHorzLeftRight, false}, {TcxSpinEditButtonsPosition::sbpHorzLeftRight, true},
  };
  TcxSpinEdit* edit = PlaceSpin(160, 24);
  for (const LayoutCase& c : cases) {
    // Gives each pair of position and fast flag its own number in the failure output.
    SCOPED_TRACE(int(c.position) * 2 + int(c.fast));
    edit->Properties()->SpinButtons()->SetPosition(c.position);
    edit->Properties()->SpinButtons()->SetShowFastButtons(c.fast);
    // The layout is recalculated while messages are processed, so the bounds may only be read
    // afterwards.
    Process();
    auto* vi = static_cast<TcxSpinEditViewInfo*>(edit->ViewInfo());
    ASSERT_EQ(vi->ButtonCount(), c.fast ? 4 : 2);
    // Reads the bounds on each call instead of keeping a copy.
    auto rect = [&](int i) { return vi->Buttons(i)->Bounds; };
    auto width = [&](int i) { return rect(i).right - rect(i).left; };
    const int arrow = vi->ArrowSize;
    ASSERT_GT(arrow, 0);
    const int w = 4 * arrow - 3;
    // One and a half button widths, rounded up. w is odd for every arrow size, so the integer
    // division loses a half, which w % 2 gives back: an arrow of 3 makes w = 9 and f = 13 + 1 =
    // 14.
    const int f = w * 3 / 2 + w % 2;
    const TRect inner = edit->ViewInfo()->InnerEditRect;
    for (int i = 0; i < vi->ButtonCount(); ++i) {
      EXPECT_GT(width(i), 0) << i;
      // Every button lies wholly to one side of the text area; touching its edge is allowed.
      EXPECT_TRUE(rect(i).right <= inner.left || rect(i).left >= inner.right) << "button " << i << " over the text";
    }
    if (c.fast) {
      EXPECT_EQ(width(3), f);
      EXPECT_EQ(width(2), f);
      // Holds for all three positions: fast forward directly adjoins the forward button.
      EXPECT_EQ(rect(3).right, rect(1).right + f) << "fast forward is rightmost";
    }
    switch (c.position) {
      case TcxSpinEditButtonsPosition::sbpVert:
        EXPECT_EQ(rect(0).left, rect(1).left);
        EXPECT_EQ(rect(0).right, rect(1).right);
        EXPECT_EQ(rect(1).bottom, rect(0).top) << "up above down, no delimiter in the classic path";
        if (c.fast) { EXPECT_EQ(rect(2).right, rect(1).left); }
        break;
      case TcxSpinEditButtonsPosition::sbpHorzRight:
        EXPECT_EQ(width(0), w);
        EXPECT_EQ(width(1), w);
        EXPECT_EQ(rect(0).right, rect(1).left);
        if (c.fast) { EXPECT_EQ(rect(2).right, rect(0).left); }
        break;
      case TcxSpinEditButtonsPosition::sbpHorzLeftRight:
        EXPECT_EQ(width(0), w);
        // The + 1 makes this a less-or-equal, so the button may touch the text area. The check for
        // the forward button does the same with - 1.
        EXPECT_LT(rect(0).right, inner.left + 1) << "backward on the left";
        EXPECT_GT(rect(1).left, inner.right - 1) << "forward on the right";
        if (c.fast) { EXPECT_EQ(rect(2).right, rect(0).left) << "fast backward leftmost"; }
        break;
    }
    // Every button steps its own way: back 1, forward 1, back 10, forward 10.
    edit->SetValue(Variant(0));
    // Indexed by button number. The expected value adds up over the clicks: -1, 0, -10, 0. Without
    // fast buttons only the first two apply.
    const long long delta[] = {-1, 1, -10, 10};
    long long expected = 0;
    for (int i = 0; i < vi->ButtonCount(); ++i) {
      const TRect r = edit->ViewInfo()->Buttons(i)->Bounds;
      Click(edit, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
      expected += delta[i];
      EXPECT_TRUE(edit->Value() == Variant(expected)) << "button " << i << ": " << spinU8(rtl::VarToStr(edit->Value()));
    }
  }
}

// ---- streaming and the filter helper -----------------------------------------------------------

// A component holding spin settings, as an editor does.
class SpinStreamHost : public rtl::TComponent {
  RTL_CLASS(SpinStreamHost, rtl::TComponent)

 public:
  explicit SpinStreamHost(rtl::TComponent* AOwner)
      : rtl::TComponent(AOwner), FProperties(rtl::Create<TcxSpinEditProperties>(this)) {}
  TcxSpinEditProperties* Properties() const { return FProperties.get(); }
  // Copies the settings into the object held here. The pointer isn't taken over, so the caller
  // keeps ownership of what it passed.
  void SetProperties(TcxSpinEditProperties* Value) { FProperties->Assign(Value); }
  // Publishes the settings as a nested object, so that the streamer writes and reads their own
  // properties below the host.
  static void Published(rtl::PropTable<SpinStreamHost>& p) {
    p.Object("Properties", &SpinStreamHost::Properties, &SpinStreamHost::SetProperties);
  }

 private:
  Owned<TcxSpinEditProperties> FProperties;
};

// Runs during static initialisation, which puts the registration ahead of every test. The variable
// exists only to trigger it.
[[maybe_unused]] const bool kSpinStreamHostRegistered = [] {
  rtl::RegisterClass(SpinStreamHost::classInfo());
  return true;
}();

// Writes ARoot and reads the result into AFresh, which must already exist. Whatever the stream
// leaves out keeps the value it had in AFresh. The written bytes are returned so that a test can
// search them for property names.
std::string spinRoundTrip(rtl::TComponent* ARoot, rtl::TComponent* AFresh) {
  rtl::TMemoryStream stream;
  {
    // The inner scope ends the writer before the bytes are read: it buffers its output and hands
    // over the rest when destroyed.
    rtl::TWriter writer(&stream);
    writer.WriteRootComponent(ARoot);
  }
  std::string bytes(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
  // Writing left the position at the end, where the reader would find nothing.
  stream.SetPosition(0);
  rtl::TReader reader(&stream);
  reader.ReadRootComponent(AFresh);
  return bytes;
}

TEST_F(SpinEditTest, ZeroIncrementsSurviveStreaming) {
  Owned<SpinStreamHost> host{rtl::Create<SpinStreamHost>(nullptr)};
  TcxSpinEditProperties* p = host->Properties();
  p->SetIncrement(0);
  p->SetLargeIncrement(0);
  p->SetValueType(VT::vtFloat);
  p->SpinButtons()->SetPosition(TcxSpinEditButtonsPosition::sbpHorzRight);
  p->SetMaxValue(50);
  Owned<SpinStreamHost> back{rtl::Create<SpinStreamHost>(nullptr)};
  // A value other than 0 and the default. If the stream failed to carry the zero, this 3 would
  // remain and give the loss away.
  back->Properties()->SetIncrement(3);
  const std::string bytes = spinRoundTrip(host.get(), back.get());
  // Property names appear as plain text in the binary stream, so a search shows whether one was
  // written.
  EXPECT_NE(bytes.find("ZeroIncrement"), std::string::npos);
  EXPECT_NE(bytes.find("ZeroLargeIncrement"), std::string::npos);
  TcxSpinEditProperties* q = back->Properties();
  EXPECT_EQ(q->Increment(), 0);
  EXPECT_EQ(q->LargeIncrement(), 0);
  EXPECT_EQ(q->ValueType(), VT::vtFloat);
  EXPECT_TRUE(q->AssignedValues()->ValueType());
  EXPECT_EQ(q->SpinButtons()->Position(), TcxSpinEditButtonsPosition::sbpHorzRight);
  EXPECT_EQ(q->MaxValue(), 50);

  // Defaults are not written.
  Owned<SpinStreamHost> plain{rtl::Create<SpinStreamHost>(nullptr)};
  Owned<SpinStreamHost> plainBack{rtl::Create<SpinStreamHost>(nullptr)};
  const std::string plainBytes = spinRoundTrip(plain.get(), plainBack.get());
  // Searching for Increment also covers the longer names that contain it, such as LargeIncrement
  // and ZeroLargeIncrement.
  for (const char* name : {"ZeroIncrement", "Increment", "ValueType", "Position"})
    EXPECT_EQ(plainBytes.find(name), std::string::npos) << name;
  EXPECT_EQ(plainBack->Properties()->ValueType(), VT::vtInt);
}

TEST_F(SpinEditTest, FilterHelperOffersComparisonsAndAlwaysEdits) {
  const TcxFilterSpinEditHelper* helper = TcxFilterSpinEditHelper::Instance();
  using FCO = editors::TcxFilterControlOperator;
  Owned<TcxSpinEditProperties> source{rtl::Create<TcxSpinEditProperties>(nullptr)};
  // The last argument decides on the list operators: with true, the not-in-list comparison is
  // offered too.
  const editors::TcxFilterControlOperators plain = helper->GetSupportedFilterOperators(source.get(), nullptr, false);
  EXPECT_TRUE(plain.contains(FCO::fcoGreaterEqual));
  EXPECT_TRUE(plain.contains(FCO::fcoNonBlanks));
  EXPECT_FALSE(plain.contains(FCO::fcoLike));
  EXPECT_FALSE(plain.contains(FCO::fcoBetween));
  EXPECT_TRUE(helper->GetSupportedFilterOperators(source.get(), nullptr, true).contains(FCO::fcoNotInList));
  // The copy takes over CanEdit = false. InitializeProperties has to turn it back on, as a filter
  // value must be typed even where the column's own editor only allows steps.
  source->SetCanEdit(false);
  Owned<TcxSpinEditProperties> target{rtl::Create<TcxSpinEditProperties>(nullptr)};
  target->Assign(source.get());
  EXPECT_FALSE(target->CanEdit());
  helper->InitializeProperties(target.get(), source.get(), false);
  EXPECT_TRUE(target->CanEdit());
  EXPECT_EQ(helper->GetFilterEditClass().Info, &TcxSpinEdit::classInfo());
  // The controller finds the helper by the class of the properties and returns the same shared
  // instance.
  EXPECT_EQ(editors::FilterEditsController()->FindHelper(&TcxSpinEditProperties::classInfo()), helper);
}

}  // namespace
}  // namespace editors_ext::testing
