// The currency editor: its number parser, the decimals limit while typing,
// the reformatting paste, nulls, bounds, the default editors of currency
// and BCD data; and the track bar's filter helper.
#include <gtest/gtest.h>

#include <string>

#include "lib/core/cxFormats.h"
#include "lib/editors/cxEditRepositoryItems.h"
#include "lib/editors_ext/cxCurrencyEdit.h"
#include "lib/editors_ext/cxSpinEdit.h"
#include "lib/editors_ext/cxTrackBar.h"
#include "platform/rtl/ustring.h"
#include "platform/win/clipboard.h"
#include "platform/win/headless.h"
#include "tests/editors_ext/ext_editors_fixture.h"
#include "tests/support/clipboard_text.h"

namespace editors_ext::testing {
namespace {

// Expected texts are written as narrow literals, so what an editor shows is turned into UTF-8
// before it is compared.
std::string currencyU8(const String& s) { return rtl::StringToUtf8(s); }

// Fixture for tests that switch the number format. The settings behind dxFormatSettings are shared
// by all editors, so each test works on a changed copy of global state that has to be put back
// afterwards.
class CurrencyEditTest : public ExtControlTest {
 protected:
  // The copy is taken after the base set-up and before English overwrites the settings, so it
  // holds what the base left there.
  void SetUp() override {
    ExtControlTest::SetUp();
    saved_ = *core::dxFormatSettings();
    English();
  }
  void TearDown() override {
    // The cast makes the rtl::TFormatSettings part the target of the assignment, which matches the
    // type of saved_. The settings go back before the base is torn down.
    static_cast<rtl::TFormatSettings&>(*core::dxFormatSettings()) = saved_;
    ExtControlTest::TearDown();
  }
  static void English() {
    static_cast<rtl::TFormatSettings&>(*core::dxFormatSettings()) = rtl::TFormatSettings::Create(rtl::LOCALE_EN_US);
  }
  // Makes the comma the decimal separator and the dot the thousand separator. It may be called
  // while an editor exists, because the conversions read the current settings each time.
  static void Brazilian() {
    static_cast<rtl::TFormatSettings&>(*core::dxFormatSettings()) = rtl::TFormatSettings::Create(rtl::LOCALE_PT_BR);
  }
  TcxCurrencyEdit* PlaceCurrency() { return Place<TcxCurrencyEdit>(10, 10, 140, 21); }
  static std::string Shown(TcxCurrencyEdit* edit) { return currencyU8(rtl::VarToStr(edit->GetDisplayValue())); }

  rtl::TFormatSettings saved_;
};

// The value is what the parser must leave in its output argument, also for a refused text, where
// it is 0.
struct ParseCase {
  const char* name;
  bool brazilian;
  const char16_t* text;
  bool ok;
  double value;
};

// Thousand separators are stripped before the number is read, so ",,," becomes an empty text and
// counts as zero, while a lone minus still has something in it that is no number. The limits are
// narrower than those of a double: 1.75e308 would fit but is refused. 4e-324 and 5e-324 round to
// the same double, so the lower limit cannot be told from the converted value alone.
TEST_F(CurrencyEditTest, NumberParserStripsSeparatorsAndKeepsTheRange) {
  const ParseCase cases[] = {
      {"grouped", false, u"1,234.50", true, 1234.5},
      {"grouped pt-BR", true, u"1.234,50", true, 1234.5},
      {"zero", false, u"0", true, 0},
      {"too large", false, u"1e309", false, 0},
      {"above 1.7e308", false, u"1.75e308", false, 0},
      {"1.7e308 itself", false, u"1.7e308", true, 1.7e308},
      {"below 5e-324", false, u"4e-324", false, 0},
      {"5e-324 itself", false, u"5e-324", true, 5e-324},
      {"negative", false, u"-12.5", true, -12.5},
      {"empty", false, u"", true, 0},
      {"separators only", false, u",,,", true, 0},
      {"letters", false, u"12a", false, 0},
      {"lone minus", false, u"-", false, 0},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.brazilian) Brazilian(); else English();
    // No case expects -1, so a parser that returns without writing its result fails here even when
    // it rightly refuses the text.
    double value = -1;
    EXPECT_EQ(StrToFloatEx(c.text, value), c.ok);
    EXPECT_DOUBLE_EQ(value, c.value);
  }
}

// Each typed character is accepted or refused by the text it would produce, so a refused one
// leaves the earlier text standing and typing goes on from there.
TEST_F(CurrencyEditTest, TypingRefusesAThirdDecimalAndWhatDoesNotParse) {
  TcxCurrencyEdit* edit = PlaceCurrency();
  EXPECT_EQ(edit->Properties()->DecimalPlaces(), 2) << "the locale's currency decimals";
  Focus(edit);
  win::headless::TypeText(u"-");
  Process();
  EXPECT_EQ(Shown(edit), "-") << "a minus into an empty editor";
  win::headless::TypeText(u"-");
  Process();
  EXPECT_EQ(Shown(edit), "-") << "a second minus does not parse";
  // Typed after the minus that is already there. With thousand separators off, the comma turns
  // into the decimal point, 3 and 4 fill the two decimals, and the 5 is dropped.
  win::headless::TypeText(u"12,345");
  Process();
  EXPECT_EQ(Shown(edit), "-12.34") << "the comma is the decimal separator, a third decimal refused";
  EXPECT_DOUBLE_EQ(edit->Value(), -12.34);
  win::headless::TypeText(u"x");
  Process();
  EXPECT_EQ(Shown(edit), "-12.34");

  // The limit counts the digits after the point, not the point itself, which is why "7." can still
  // be typed.
  edit->Properties()->SetDecimalPlaces(0);
  edit->SelectAll();
  win::headless::TypeText(u"7.5");
  Process();
  EXPECT_EQ(Shown(edit), "7.") << "no decimals at all: the 5 is refused";
  // Now the typed comma groups digits instead of standing for the decimal point, so "1,000" is one
  // thousand.
  edit->Properties()->SetUseThousandSeparator(true);
  edit->SelectAll();
  win::headless::TypeText(u"1,000");
  Process();
  EXPECT_DOUBLE_EQ(edit->Value(), 1000);
}

// Pasting rounds where typing refuses: 3.14159 becomes 3.14 as a whole, and 1.234,567 becomes
// 1234,57, rounded up and without its thousand separator.
TEST_F(CurrencyEditTest, PasteReformatsToTheDecimals) {
  TcxCurrencyEdit* edit = PlaceCurrency();
  Focus(edit);
  testing_support::SetClipboardText(u"3.14159");
  edit->PasteFromClipboard();
  Process();
  EXPECT_EQ(Shown(edit), "3.14");
  edit->SelectAll();
  testing_support::SetClipboardText(u"abc");
  edit->PasteFromClipboard();
  Process();
  EXPECT_EQ(Shown(edit), "3.14") << "a paste that does not parse is not kept";
  // The locale changes under an editor that already exists; the next paste must be read and
  // written with the new separators.
  Brazilian();
  edit->SelectAll();
  testing_support::SetClipboardText(u"1.234,567");
  edit->PasteFromClipboard();
  Process();
  EXPECT_EQ(Shown(edit), "1234,57");
}

// A person's paste (Ctrl+V or Shift+Insert) goes through the editor's own
// paste: a number shows with the decimals and is the stored value, what is no
// number leaves the text and the value as they were.
TEST_F(CurrencyEditTest, APastedTextIsTheEditorsNumberOrRefused) {
  // The stored number is that of the shown text, not of the clipboard: 1.234,567 is kept as
  // 1234.57, and the thirty-digit number keeps 15 significant digits, 1.23456789012346e29. The
  // refused texts expect the 7 that was there before.
  struct Case {
    const char* name;
    bool brazilian;
    const char16_t* clipboard;
    const char* shown;
    double stored;
  } const cases[] = {
      {"a decimal comma", true, u"1234,5", "1234,50", 1234.5},
      {"a thousand separator", false, u"1,234.5", "1234.50", 1234.5},
      {"a thousand separator pt-BR", true, u"1.234,567", "1234,57", 1234.57},
      {"a huge number", false, u"123456789012345678901234567890", "123456789012346000000000000000.00",
       1.23456789012346e29},
      {"letters", false, u"abc", "7.00", 7},
      {"a number with a unit", false, u"12 kg", "7.00", 7},
      {"beyond the doubles", false, u"1e309", "7.00", 7},
      {"a lone minus", false, u"-", "7.00", 7},
  };
  TcxCurrencyEdit* edit = PlaceCurrency();
  // One editor serves all sixteen rounds, so each round sets its locale and puts the value back to
  // 7 before it pastes.
  for (bool shiftInsert : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (shiftInsert ? " by Shift+Insert" : " by Ctrl+V"));
      if (c.brazilian) Brazilian(); else English();
      edit->SetValue(7);
      Focus(edit);
      // With everything selected an accepted paste replaces the 7; otherwise its digits would join
      // the ones already there.
      edit->SelectAll();
      testing_support::SetClipboardText(c.clipboard);
      const win::UINT modifier = shiftInsert ? win::VK_SHIFT : win::VK_CONTROL;
      // The modifier has to be down while the key arrives and is released afterwards, or it would
      // still count as held in the next round.
      win::headless::KeyDown(modifier);
      Key(shiftInsert ? win::VK_INSERT : win::UINT('V'));
      win::headless::KeyUp(modifier);
      Process();
      EXPECT_EQ(Shown(edit), c.shown);
      // Validation comes before Value is read, as it takes the text over into the value. It must
      // pass after a refused paste too, since the old text still stands.
      EXPECT_TRUE(edit->ValidateEdit());
      EXPECT_DOUBLE_EQ(edit->Value(), c.stored);
    }
  }
}

// An invisible format mark typed (a right-to-left mark from a bidirectional
// keyboard, a zero-width space) is no part of a number: refused with a beep
// as a letter is. Kept, it would stand before every digit typed after it, so
// that none parsed and the entry could not be validated.
TEST_F(CurrencyEditTest, TypedFormatMarksAreRefusedByTheNumberEditors) {
  // Right-to-left mark, left-to-right mark, zero-width space, zero-width no-break space and line
  // separator: none of them shows as a glyph, so a kept one could not be seen in the field.
  const char16_t* const marks[] = {u"\u200F", u"\u200E", u"\u200B", u"\uFEFF", u"\u2028"};
  for (bool spin : {false, true}) {
    for (const char16_t* mark : marks) {
      SCOPED_TRACE(std::string(spin ? "spin edit " : "currency edit ") + std::to_string(int(mark[0])));
      editors::TcxCustomTextEdit* edit = spin ? static_cast<editors::TcxCustomTextEdit*>(Place<TcxSpinEdit>(10, 40, 140, 21))
                                              : PlaceCurrency();
      Focus(edit);
      // The count runs on across the rounds, so only the growth since this point tells that the
      // mark was answered with a beep.
      const int beeps = win::headless::BeepCount();
      win::headless::TypeText(String(mark) + u"12");
      Process();
      EXPECT_EQ(currencyU8(rtl::VarToStr(edit->GetDisplayValue())), "12");
      EXPECT_GT(win::headless::BeepCount(), beeps);
      bool valid = false;
      // The assignment sits inside the macro so that a raised exception and a plain refusal are
      // reported as two different failures.
      EXPECT_NO_THROW(valid = edit->ValidateEdit());
      EXPECT_TRUE(valid);
      EXPECT_EQ(currencyU8(rtl::VarToStr(edit->EditValue())), "12");
      // Each round frees its editor, so the next mark meets a fresh one; Process then runs what
      // the freed window left in the queue.
      edit->Free();
      Process();
    }
  }
}

// An empty text becomes Null while the editor is nullable and a currency value once it is not.
// Values outside the bounds are moved to the nearest one: with 10 to 20, 5 becomes 10 and 25
// becomes 20.
TEST_F(CurrencyEditTest, NullsAndBounds) {
  TcxCurrencyEdit* edit = PlaceCurrency();
  Variant value;
  edit->PrepareEditValue(Variant(u""), value, true);
  EXPECT_TRUE(rtl::VarIsNull(value));
  edit->Properties()->SetNullable(false);
  edit->PrepareEditValue(Variant(u""), value, true);
  EXPECT_EQ(rtl::VarType(value), rtl::varCurrency);
  edit->SetEditValue(rtl::Null());
  EXPECT_FALSE(Shown(edit).empty()) << "an unfocused editor that may not be empty shows 0";
  // Just the digit is looked for, so the check does not depend on the currency format around it.
  EXPECT_NE(Shown(edit).find('0'), std::string::npos);

  edit->Properties()->SetMinValue(10);
  edit->Properties()->SetMaxValue(20);
  edit->SetValue(5);
  EXPECT_DOUBLE_EQ(edit->Value(), 10);
  edit->SetValue(25);
  EXPECT_DOUBLE_EQ(edit->Value(), 20);
  // A text given as the edit value is converted to a number, which lies within the bounds and so
  // stays 12.5.
  edit->SetEditValue(Variant(u"12.5"));
  EXPECT_DOUBLE_EQ(edit->Value(), 12.5);

  Variant display(u"1e309");
  String error;
  bool failed = false;
  // This path reports a number beyond the doubles through the failed flag, which starts as false
  // so that a missing report shows.
  edit->ActiveProperties()->ValidateDisplayValue(display, error, failed, edit);
  EXPECT_TRUE(failed);
}

TEST_F(CurrencyEditTest, DefaultEditorOfCurrencyAndBcdData) {
  for (data::TcxValueTypeClass type : {data::TcxCurrencyValueType::Instance(), data::TcxFMTBcdValueType::Instance()}) {
    editors::TcxEditRepositoryItem* item = editors::GetDefaultEditDataRepositoryItems()->GetItem(type);
    ASSERT_NE(item, nullptr);
    EXPECT_NE(dynamic_cast<TcxEditRepositoryCurrencyItem*>(item), nullptr);
  }
  const TcxFilterCurrencyEditHelper* helper = TcxFilterCurrencyEditHelper::Instance();
  Owned<TcxCurrencyEditProperties> source{rtl::Create<TcxCurrencyEditProperties>(nullptr)};
  // The source gets bounds, a null string and Nullable off so that each can be seen not to reach
  // the filter's editor, which must accept a number outside 5 to 50 and an empty field.
  source->SetMinValue(5);
  source->SetMaxValue(50);
  source->SetNullable(false);
  source->SetNullstring(u"none");
  Owned<TcxCurrencyEditProperties> target{rtl::Create<TcxCurrencyEditProperties>(nullptr)};
  helper->InitializeProperties(target.get(), source.get(), false);
  EXPECT_FALSE(target->IsValueBoundsDefined());
  EXPECT_TRUE(target->Nullable());
  EXPECT_TRUE(target->Nullstring().empty());
  EXPECT_FALSE(helper->GetSupportedFilterOperators(target.get(), nullptr, false)
                   .contains(editors::TcxFilterControlOperator::fcoLike));
}

TEST_F(CurrencyEditTest, TrackBarFilterRowEditsWithABoundedSpinEditor) {
  Owned<TcxTrackBarProperties> bar{rtl::Create<TcxTrackBarProperties>(nullptr)};
  bar->SetMin(-5);
  bar->SetMax(40);
  bar->SetPageSize(7);
  // The helper is looked up by the properties' class, as a filter row would do it, so the test
  // also covers its registration.
  const editors::TcxCustomFilterEditHelperClass helper =
      editors::FilterEditsController()->FindHelper(&TcxTrackBarProperties::classInfo());
  ASSERT_EQ(helper, TcxFilterTrackBarHelper::Instance());
  EXPECT_EQ(helper->GetFilterEditClass().Info, &TcxSpinEdit::classInfo());
  Owned<TcxSpinEditProperties> spin{rtl::Create<TcxSpinEditProperties>(nullptr)};
  helper->InitializeProperties(spin.get(), bar.get(), false);
  // The track bar's limits carry over to the spin editor, and its page size becomes the large
  // increment.
  EXPECT_EQ(spin->MinValue(), -5);
  EXPECT_EQ(spin->MaxValue(), 40);
  EXPECT_EQ(spin->LargeIncrement(), 7);
  EXPECT_EQ(spin->Buttons()->Count(), 2);
  EXPECT_TRUE(spin->InternalMaxValue() == Variant(40LL));
}

}  // namespace
}  // namespace editors_ext::testing
