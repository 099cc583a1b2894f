// The pocket calculator: button sequences and what the editor shows, the
// error state, memory, the digit limit, keys, paste, layout and a picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/core/cxFormats.h"
#include "lib/editors_ext/cxCalc.h"
#include "platform/theme/theme.h"
#include "platform/win/clipboard.h"
#include "platform/win/headless.h"
#include "tests/lookandfeel/control_fixture.h"
#include "tests/support/clipboard_text.h"
#include "tests/support/golden.h"

namespace editors_ext::testing {
namespace {

using CalcKey = TcxCalcButtonKind;

// A calculator over a plain text, as the calculator editor's popup works
// over its editor's text.
class TCalcOverText : public TcxCustomCalculator {
  RTL_CLASS(TCalcOverText, TcxCustomCalculator)

 public:
  using TcxCustomCalculator::TcxCustomCalculator;
  String text;
  int locks = 0;
  int invokedUnlocks = 0;

 protected:
  String GetEditorValue() override { return text; }
  void DoSetEditorValue(const String& AValue) override { text = AValue; }
  void LockChanges(bool ALock, bool AInvokeChanged) override {
    if (ALock)
      ++locks;
    else if (AInvokeChanged)
      ++invokedUnlocks;
  }
};

class CalcTest : public lookandfeel::testing::ControlTest {
 protected:
  TCalcOverText* calc() {
    if (!calc_) calc_ = Place<TCalcOverText>(10, 10, 198, 131);
    return calc_;
  }
  // Presses the buttons named by a line of captions ("2 + 3 * 4 =").
  void Press(const std::string& ASequence) {
    size_t i = 0;
    while (i < ASequence.size()) {
      if (ASequence[i] == ' ') {
        ++i;
        continue;
      }
      size_t end = ASequence.find(' ', i);
      if (end == std::string::npos) end = ASequence.size();
      const String word = rtl::Utf8ToString(ASequence.substr(i, end - i));
      i = end;
      if (word.size() > 1 && word.find_first_not_of(u"0123456789") == String::npos) {
        for (char16_t d : word) calc()->ButtonClick(static_cast<CalcKey>(static_cast<int>(CalcKey::cbNum0) + (d - u'0')));
        continue;
      }
      CalcKey kind = CalcKey::cbNone;
      for (int k = 0; k < 27; ++k)
        if (cxCalcButtonCaption(static_cast<CalcKey>(k)) == word) kind = static_cast<CalcKey>(k);
      if (word == u".") kind = CalcKey::cbDecimal;
      ASSERT_NE(kind, CalcKey::cbNone) << ASequence;
      calc()->ButtonClick(kind);
    }
  }
  // The shown text with the decimal separator written as ".".
  std::string Shown() {
    String t = calc()->text;
    for (auto& ch : t)
      if (ch == core::dxFormatSettings()->DecimalSeparator) ch = u'.';
    return rtl::StringToUtf8(t);
  }

 private:
  TCalcOverText* calc_ = nullptr;
};

TEST_F(CalcTest, SequencesShowTheirResults) {
  struct Case {
    const char* keys;
    const char* shown;
    TcxCalcState state;
  };
  const Case cases[] = {
      {"2 + 3 * 4 =", "20", TcxCalcState::csFirst},  // left to right, no precedence
      {"5 + =", "5", TcxCalcState::csFirst},         // the second operand is not repeated
      {"5 + 2 = =", "7", TcxCalcState::csFirst},     // "=" again repeats nothing
      {"9 + * 2 =", "18", TcxCalcState::csFirst},    // two operators: the last counts
      {"200 + 10 %", "220", TcxCalcState::csFirst},
      {"200 - 10 %", "180", TcxCalcState::csFirst},
      {"50 * 10 %", "5", TcxCalcState::csFirst},
      {"50 / 10 %", "500", TcxCalcState::csFirst},
      {"1 . 5 + 1 =", "2.5", TcxCalcState::csFirst},
      {". .", "0.", TcxCalcState::csValid},          // one separator, after a 0
      {"- 5 Back", "0", TcxCalcState::csValid},
      {"1 2 Back", "1", TcxCalcState::csValid},
      {"2 + 3 = Back", "0", TcxCalcState::csValid},  // backspace after a result
      {"9 sqrt", "3", TcxCalcState::csFirst},
      {"4 1/x", "0.25", TcxCalcState::csFirst},
      {"8 + 9 sqrt =", "11", TcxCalcState::csFirst},  // the root is the right operand
      {"5 + +/- 2 =", "7", TcxCalcState::csFirst},  // the sign change is replaced by the digit
      {"1 0 +/-", "-10", TcxCalcState::csValid},
      {"5 / 0 =", "Error", TcxCalcState::csError},
      {"0 1/x", "Error", TcxCalcState::csError},
      {"4 +/- sqrt", "Error", TcxCalcState::csError},
      {"5 / 0 = 7 +/- MS + =", "Error", TcxCalcState::csError},  // only CE and C leave it
      {"5 / 0 = CE", "0", TcxCalcState::csFirst},
      {"5 / 0 = C 3 + 4 =", "7", TcxCalcState::csFirst},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    calc()->ButtonClick(CalcKey::cbClear);
    Press(c.keys);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(calc()->Status(), c.state);
  }
}

TEST_F(CalcTest, ErrorsBeepOnlyWhenAsked) {
  const int before = win::headless::BeepCount();
  Press("5 / 0 =");
  EXPECT_EQ(win::headless::BeepCount(), before + 1);
  Press("7");
  EXPECT_EQ(win::headless::BeepCount(), before + 2);
  EXPECT_EQ(Shown(), "Error");
  calc()->SetBeepOnError(false);
  Press("C 5 / 0 =");
  EXPECT_EQ(win::headless::BeepCount(), before + 2);
  EXPECT_EQ(Shown(), "Error");
}

// An editor text that is no number (typed into the editor before a key of
// the pad) gives the error state, never an exception out of the key.
TEST_F(CalcTest, AnEditorTextThatIsNoNumberGivesTheErrorState) {
  for (const char16_t* bad : {u"-", u"1e", u"abc", u"1e999", u"NAN"}) {
    for (CalcKey key : {CalcKey::cbAdd, CalcKey::cbEqual, CalcKey::cbSign, CalcKey::cbSqrt, CalcKey::cbRev, CalcKey::cbMS, CalcKey::cbMP, CalcKey::cbPercent}) {
      SCOPED_TRACE(rtl::StringToUtf8(String(bad)) + " then " + rtl::StringToUtf8(cxCalcButtonCaption(key)));
      calc()->ButtonClick(CalcKey::cbClear);
      calc()->ButtonClick(CalcKey::cbNum1);
      calc()->text = bad;
      EXPECT_NO_THROW(calc()->ButtonClick(key));
      EXPECT_EQ(calc()->Status(), TcxCalcState::csError);
      EXPECT_EQ(Shown(), "Error");
      EXPECT_EQ(calc()->Memory(), 0);
    }
  }
  // Right after an operator (a new number not begun) as well.
  calc()->ButtonClick(CalcKey::cbClear);
  Press("5 +");
  calc()->text = u"1e";
  EXPECT_NO_THROW(calc()->ButtonClick(CalcKey::cbMul));
  EXPECT_EQ(calc()->Status(), TcxCalcState::csError);
  calc()->ButtonClick(CalcKey::cbCancel);
  Press("2 + 2 =");
  EXPECT_EQ(Shown(), "4");
}

// A result beyond the range of numbers is the error state, not "INF".
TEST_F(CalcTest, AnOverflowingResultGivesTheErrorState) {
  calc()->PasteText(u"1e308");
  Press("* 10 =");
  EXPECT_EQ(calc()->Status(), TcxCalcState::csError);
  EXPECT_EQ(Shown(), "Error");
  calc()->ButtonClick(CalcKey::cbClear);
  calc()->PasteText(u"1e308");
  Press("MS M+");
  EXPECT_EQ(calc()->Status(), TcxCalcState::csError);
  EXPECT_EQ(calc()->Memory(), 1e308);
}

TEST_F(CalcTest, DigitLimitFollowsPrecisionAndTheSign) {
  const int before = win::headless::BeepCount();
  calc()->SetPrecision(1);  // the limit is never below 2
  Press("1 2 3");
  EXPECT_EQ(Shown(), "12");
  EXPECT_EQ(win::headless::BeepCount(), before + 1);
  calc()->SetPrecision(3);
  Press("C 4 +/- 5 6 7");  // "-" counts as the first position: three digits after it
  EXPECT_EQ(Shown(), "-456");
  EXPECT_EQ(win::headless::BeepCount(), before + 2);
  calc()->SetPrecision(15);
  Press("C 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6");
  EXPECT_EQ(Shown(), "123456789012345");
}

TEST_F(CalcTest, MemoryKeys) {
  EXPECT_TRUE(calc()->Button(CalcKey::cbMC)->Grayed());
  EXPECT_TRUE(calc()->Button(CalcKey::cbMR)->Grayed());
  Press("5 MS");
  EXPECT_EQ(calc()->Memory(), 5);
  EXPECT_FALSE(calc()->Button(CalcKey::cbMR)->Grayed());
  Press("3 M+");
  EXPECT_EQ(calc()->Memory(), 8);
  Press("C MR");
  EXPECT_EQ(Shown(), "8");
  EXPECT_EQ(calc()->Status(), TcxCalcState::csValid);
  Press("1");  // a digit after MR is appended to the recalled number
  EXPECT_EQ(Shown(), "81");
  Press("MC");
  EXPECT_EQ(calc()->Memory(), 0);
  EXPECT_TRUE(calc()->Button(CalcKey::cbMC)->Grayed());
  EXPECT_TRUE(calc()->Button(CalcKey::cbMR)->Grayed());
}

TEST_F(CalcTest, OneClickIsOneLockedChangeAndEventsFire) {
  int results = 0, displays = 0;
  calc()->OnResult = rtl::TNotifyEvent::fromClosure(&results, [&](rtl::TObject*) { ++results; });
  calc()->OnDisplayChange = rtl::TNotifyEvent::fromClosure(&displays, [&](rtl::TObject*) { ++displays; });
  Press("2 + 3 =");
  EXPECT_EQ(results, 1);
  EXPECT_EQ(displays, 1);  // SetDisplay of the result; typed digits are no display change
  EXPECT_EQ(calc()->locks, 4);
  EXPECT_EQ(calc()->invokedUnlocks, 3);  // "+" leaves the text as it is
  // The button event may replace the button.
  calc()->OnButtonClick = TcxButtonClickEvent::fromClosure(&results, [](rtl::TObject*, CalcKey& k) {
    if (k == CalcKey::cbNum1) k = CalcKey::cbNum9;
  });
  Press("C 1");
  EXPECT_EQ(Shown(), "9");
}

TEST_F(CalcTest, KeysMapToButtons) {
  EXPECT_EQ(TcxCustomCalculator::GetButtonKindChar(8), CalcKey::cbBack);
  EXPECT_EQ(TcxCustomCalculator::GetButtonKindChar(u','), CalcKey::cbDecimal);
  EXPECT_EQ(TcxCustomCalculator::GetButtonKindChar(u'.'), CalcKey::cbDecimal);
  EXPECT_EQ(TcxCustomCalculator::GetButtonKindChar(u'@'), CalcKey::cbSqrt);
  EXPECT_EQ(TcxCustomCalculator::GetButtonKindChar(u'7'), CalcKey::cbNum7);
  EXPECT_EQ(TcxCustomCalculator::GetButtonKindChar(u'x'), CalcKey::cbNone);
  const ui::TShiftState none{}, ctrl{ui::ssCtrl};
  EXPECT_EQ(TcxCustomCalculator::GetButtonKindKey(win::VK_RETURN, none), CalcKey::cbEqual);
  EXPECT_EQ(TcxCustomCalculator::GetButtonKindKey(win::VK_ESCAPE, none), CalcKey::cbClear);
  EXPECT_EQ(TcxCustomCalculator::GetButtonKindKey(win::VK_DELETE, none), CalcKey::cbCancel);
  EXPECT_EQ(TcxCustomCalculator::GetButtonKindKey(win::VK_F9, none), CalcKey::cbSign);
  EXPECT_EQ(TcxCustomCalculator::GetButtonKindKey(u'C', none), CalcKey::cbClear);
  EXPECT_EQ(TcxCustomCalculator::GetButtonKindKey(u'C', ctrl), CalcKey::cbNone);
  EXPECT_EQ(TcxCustomCalculator::GetButtonKindKey(u'R', none), CalcKey::cbRev);
  EXPECT_EQ(TcxCustomCalculator::GetButtonKindKey(u'R', ctrl), CalcKey::cbMR);
  EXPECT_EQ(TcxCustomCalculator::GetButtonKindKey(u'L', ctrl), CalcKey::cbMC);
  EXPECT_EQ(TcxCustomCalculator::GetButtonKindKey(u'M', ctrl), CalcKey::cbMS);
  EXPECT_EQ(TcxCustomCalculator::GetButtonKindKey(u'P', ctrl), CalcKey::cbMP);

  // Typed on the focused control: characters click once, Enter is "=".
  calc()->SetFocus();
  Process();
  win::headless::TypeText(u"12*3");
  win::headless::PressKey(win::VK_RETURN);
  Process();
  EXPECT_EQ(Shown(), "36");
  win::headless::PressKey(win::VK_ESCAPE);
  Process();
  EXPECT_EQ(Shown(), "0");
  EXPECT_EQ(calc()->PressedButton(), CalcKey::cbNone);
}

TEST_F(CalcTest, MouseClicksAButtonReleasedOverIt) {
  TCalcOverText* c = calc();
  const TRect seven = c->Button(CalcKey::cbNum7)->Bounds;
  MouseDown(c, seven.left + 3, seven.top + 3);
  EXPECT_TRUE(c->Button(CalcKey::cbNum7)->Down());
  MouseMove(c, 1, 1);  // off the button: up while tracking
  EXPECT_FALSE(c->Button(CalcKey::cbNum7)->Down());
  MouseUp(c, 1, 1);
  EXPECT_EQ(c->text, u"");
  MouseDown(c, seven.left + 3, seven.top + 3);
  MouseUp(c, seven.left + 4, seven.top + 4);
  EXPECT_EQ(c->text, u"7");
  EXPECT_EQ(c->DownButton(), CalcKey::cbNone);
  // A grayed button is not pressed.
  const TRect mr = c->Button(CalcKey::cbMR)->Bounds;
  MouseDown(c, mr.left + 2, mr.top + 2);
  EXPECT_EQ(c->DownButton(), CalcKey::cbNone);
  MouseUp(c, mr.left + 2, mr.top + 2);
}

TEST_F(CalcTest, PasteTakesCurrencyAndSeparatorsOut) {
  rtl::TFormatSettings fs;
  fs.DecimalSeparator = u',';
  fs.ThousandSeparator = u'.';
  fs.CurrencyString = u"R$";
  struct Case {
    const char16_t* text;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {u"R$ 1.234,50", true, 1234.5}, {u"  -12  ", true, -12}, {u"1,5e3", true, 1500},
      {u"", false, 0},               {u"R$", false, 0},      {u"1e", false, 0},
      {u"-", false, 0},              {u"1e999", false, 0},   {u"INF", false, 0},
  };
  for (const Case& c : cases) {
    double value = 0;
    EXPECT_EQ(cxCalcTextToFloat(c.text, fs, value), c.ok) << rtl::StringToUtf8(String(c.text));
    if (c.ok) {
      EXPECT_DOUBLE_EQ(value, c.value);
    }
  }

  // Through the clipboard: a number becomes the operand being typed; any
  // other text shows 0 and leaves the state alone.
  testing_support::SetClipboardText(u"42", calc()->Handle());
  calc()->PasteFromClipboard();
  EXPECT_EQ(Shown(), "42");
  EXPECT_EQ(calc()->Status(), TcxCalcState::csValid);
  Press("+ 1 =");
  EXPECT_EQ(Shown(), "43");
  testing_support::SetClipboardText(u"not a number", calc()->Handle());
  calc()->PasteFromClipboard();
  EXPECT_EQ(Shown(), "0");
  EXPECT_EQ(calc()->Status(), TcxCalcState::csFirst);
  Press("7");
  calc()->CopyToClipboard();
  calc()->text.clear();
  calc()->PasteFromClipboard();
  EXPECT_EQ(Shown(), "7");
}

TEST_F(CalcTest, LayoutOfThePad) {
  TCalcOverText* c = calc();
  // 198 x 131 asks for buttons 23 high (5 x 23 + 6 x 3 = 133 lies nearer
  // to 131 than 128 does): the client grows to what that pad needs.
  EXPECT_EQ(c->ClientWidth(), 202);
  EXPECT_EQ(c->ClientHeight(), 133);
  EXPECT_EQ(c->Button(CalcKey::cbMC)->Bounds, (TRect{3, 29, 32, 52}));
  EXPECT_EQ(c->Button(CalcKey::cbMP)->Bounds, (TRect{3, 107, 32, 130}));
  EXPECT_EQ(c->Button(CalcKey::cbNum7)->Bounds, (TRect{42, 29, 71, 52}));
  EXPECT_EQ(c->Button(CalcKey::cbEqual)->Bounds, (TRect{170, 107, 199, 130}));
  EXPECT_EQ(c->Button(CalcKey::cbClear)->Bounds, (TRect{150, 3, 199, 26}));
  EXPECT_EQ(c->Button(CalcKey::cbCancel)->Bounds, (TRect{98, 3, 147, 26}));
  EXPECT_EQ(c->Button(CalcKey::cbBack)->Bounds, (TRect{46, 3, 95, 26}));
  EXPECT_EQ(c->Button(CalcKey::cbDecimal)->Caption, String(1, core::dxFormatSettings()->DecimalSeparator));
  EXPECT_EQ(c->GetButtonKindAt(50, 30), CalcKey::cbNum7);
  EXPECT_EQ(c->GetButtonKindAt(36, 30), CalcKey::cbNone);
  // A larger control gives larger buttons and a larger font, and a new pad.
  Press("5 MS");
  c->SetBounds(10, 10, 396, 262);
  Process();
  EXPECT_EQ(c->Button(CalcKey::cbNum7)->Bounds.bottom - c->Button(CalcKey::cbNum7)->Bounds.top, 45);
  EXPECT_EQ(c->CalcFontSize(), 16);
  EXPECT_EQ(c->ClientWidth(), c->CalcWidth());
  EXPECT_EQ(c->ClientHeight(), c->CalcHeight());
  EXPECT_EQ(c->Memory(), 0);
}

TEST_F(CalcTest, Picture) {
  // Classic colours and the standard painter, the default "=" framed while
  // focused, "MC"/"MR" grayed.
  theme::SetThemesEnabled(false);
  TCalcOverText* c = calc();
  c->Font()->SetName(u"DejaVu Sans");
  c->SetFocus();
  Process();
  c->Button(CalcKey::cbNum5)->SetDown(true);
  c->SetActiveButton(CalcKey::cbAdd);
  c->Invalidate();
  Process();
  gdi::ImageBGRA shot = win::headless::Screenshot(c->Handle());
  EXPECT_GOLDEN(shot, "editors_ext", "calculator");
  theme::SetThemesEnabled(true);
  // The caption of every button reaches the painter unchanged.
  EXPECT_EQ(c->Button(CalcKey::cbRev)->Caption, u"1/x");
  EXPECT_EQ(c->Button(CalcKey::cbSqrt)->Caption, u"sqrt");
  EXPECT_EQ(c->Button(CalcKey::cbNum5)->State(), lookandfeel::TcxButtonState::cxbsPressed);
  EXPECT_EQ(c->Button(CalcKey::cbEqual)->State(), lookandfeel::TcxButtonState::cxbsDefault);
  EXPECT_EQ(c->Button(CalcKey::cbMC)->State(), lookandfeel::TcxButtonState::cxbsDisabled);
}

}  // namespace
}  // namespace editors_ext::testing
