// Text settings: digit grouping of typed numbers, the rules that turn an
// edit value into the text shown (formats, null text, password echo,
// character case), validity against lookup items, value bounds, setters
// with their assigned flags and copies.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lib/core/cxFormats.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxTextEdit.h"
#include "platform/rtl/except.h"
#include "platform/rtl/ustring.h"
#include "tests/editors/editors_fixture.h"

using namespace editors;
using editorstest::EditorsTest;

namespace {

// Comma groups and a dot for decimals (restored after each test); a
// second case changes them to see that the settings are the ones used.
class TextEditProperties : public EditorsTest {
 protected:
  // The settings are shared by the whole program. The copy is taken in the initializer, before
  // SetSeparators writes to them; the other way round the test's separators would be saved as the
  // original ones.
  TextEditProperties() : saved_(*core::dxFormatSettings()) { SetSeparators(u',', u'.'); }
  // Puts the whole record back, also after a failed check, so later tests do not inherit the
  // separators.
  ~TextEditProperties() override { *core::dxFormatSettings() = saved_; }
  static void SetSeparators(rtl::Char AThousand, rtl::Char ADecimal) {
    core::dxFormatSettings()->ThousandSeparator = AThousand;
    core::dxFormatSettings()->DecimalSeparator = ADecimal;
  }

 private:
  core::TdxFormatSettings saved_;
};

// Both sides are turned into UTF-8 so that a failed check prints the text itself.
std::string U8(const String& S) { return rtl::StringToUtf8(S); }

// A numeric kind as the numeric editors are: grouping while focused.
class TextNumericProperties : public TcxCustomTextEditProperties {
  RTL_CLASS(TextNumericProperties, TcxCustomTextEditProperties)

 public:
  using TcxCustomTextEditProperties::TcxCustomTextEditProperties;
  // With this answer PrepareDisplayValue treats the value as a number: it formats number texts
  // too, leaves other texts as they are and raises an error for a date.
  bool IsEditValueNumeric() override { return true; }
  // The argument is ignored, so the grouping field alone decides, focused or not.
  bool HasDigitGrouping(bool) override { return grouping; }
  bool grouping = true;
};

// A list kind: only texts among the lookup items are valid.
class TextFixedListProperties : public TcxCustomTextEditProperties {
  RTL_CLASS(TextFixedListProperties, TcxCustomTextEditProperties)

 public:
  using TcxCustomTextEditProperties::TcxCustomTextEditProperties;
  TcxEditEditingStyle GetEditingStyle() override { return style; }
  // A test changes the style between checks on one object, so it stays as the last check left it.
  TcxEditEditingStyle style = TcxEditEditingStyle::esFixedList;
};

// Stands in for the source of default values. The getters read the fields at each call, so a test
// can change a default while the provider is attached.
class TextTestProvider : public TcxCustomEditDefaultValuesProvider {
 public:
  bool currency = false;
  int precision = 15;
  String displayFormat;
  // Equal bounds of 0 and 0 mean that the provider defines none; the bounds test relies on this
  // for its rows without provider limits.
  double minValue = 0, maxValue = 0;
  int maxLength = 0;
  bool IsCurrency() override { return currency; }
  int DefaultPrecision() override { return precision; }
  String DefaultDisplayFormat() override { return displayFormat; }
  double DefaultMinValue() override { return minValue; }
  double DefaultMaxValue() override { return maxValue; }
  int DefaultMaxLength() override { return maxLength; }
};

// The object is made without an owner, so the unique_ptr is the one that frees it.
template <class T>
std::unique_ptr<T> NewText() {
  return std::unique_ptr<T>(rtl::Create<T>(nullptr));
}

// Counts change events. Attach puts the address of the counter into the event, in place of an
// earlier handler, so the counter must live as long as changes can be reported to it.
struct TextChangeCounter {
  int count = 0;
  void Changed(rtl::TObject*) { ++count; }
  void Attach(TcxCustomEditProperties* P) {
    P->OnPropertiesChanged = rtl::TNotifyEvent::bind<&TextChangeCounter::Changed>(this);
  }
};

}  // namespace

TEST_F(TextEditProperties, InsertThousandSeparatorRegroupsTheIntegerDigits) {
  // Separators already in the text are dropped and set anew: "1,2,3,4" becomes 1234 and then
  // "1,234". Groups are counted from the right within the integer digits, so decimals, exponent,
  // sign, currency sign and outer blanks stay as they are. In "-4429, ," the commas go first,
  // which leaves "-4429 " with its blank, and the result is "-4,429 ".
  const struct {
    const char16_t *in, *out;
  } cases[] = {
      {u"1234567", u"1,234,567"},  {u"1234567.891", u"1,234,567.891"}, {u"-1234", u"-1,234"},
      {u"123", u"123"},            {u"1,2,3,4", u"1,234"},             {u"1234E10", u"1,234E10"},
      {u"12e-3", u"12e-3"},        {u"  1234  ", u"  1,234  "},         {u"$1234", u"$1,234"},
      {u"", u""},                  {u"abc", u"abc"},                   {u".5", u".5"},
      {u"1234,", u"1,234"},        {u"123456", u"123,456"},
      // Blanks that only separators kept from the end stay outside the number.
      {u"-4429, ,", u"-4,429 "},    {u", 12345", u" 12,345"},
  };
  for (const auto& c : cases) {
    // The text is changed in place, so a copy is passed and the row keeps its input for the
    // message.
    String s = c.in;
    InsertThousandSeparator(s);
    EXPECT_EQ(U8(s), U8(c.out)) << U8(c.in);
  }
  // The settings' separators, whatever they are.
  SetSeparators(u'.', u',');
  // With the two separators swapped the comma marks the decimals. Grouping puts in dots, and
  // removing takes out the dots alone, which gives back the text from the start.
  String s = u"1234567,891";
  InsertThousandSeparator(s);
  EXPECT_EQ(U8(s), "1.234.567,891");
  RemoveThousandSeparator(s);
  EXPECT_EQ(U8(s), "1234567,891");
}

TEST_F(TextEditProperties, NumberTestsAndExponentCut) {
  // Group separators and an exponent are allowed, but there must be a digit: a lone sign or a lone
  // separator is no number, nor is a text with two decimal separators.
  for (const char16_t* good : {u"1,234", u"-1,234.5", u"1234E10", u"0"}) EXPECT_TRUE(IsValidNumber(good)) << U8(good);
  for (const char16_t* bad : {u"", u",", u"abc", u"1.2.3", u"-"}) EXPECT_FALSE(IsValidNumber(bad)) << U8(bad);
  // The cut is at the first exponent letter of either case, so everything from "e5" on goes to the
  // second text, the later E included.
  String s = u"12e5E3", e;
  RemoveExponentialPart(s, e);
  EXPECT_EQ(U8(s), "12");
  EXPECT_EQ(U8(e), "e5E3");
  s = u"12";
  // The second text starts filled to show that it is cleared when there is no exponent, and not
  // left with its old content.
  e = u"x";
  RemoveExponentialPart(s, e);
  EXPECT_EQ(U8(e), "");
}

// The caret stays after the same digits it was after before regrouping.
TEST_F(TextEditProperties, SeparateDigitGroupsKeepsTheCaretAmongTheSameDigits) {
  // The caret is a count of characters before it. In "1234567" at 4 it stands after the digit 4;
  // regrouped, "1,234" takes five characters, so it moves to 5. In "1,2345" at 6 one separator
  // goes and another comes before the caret, so it stays at 6. In "1234E10" the new separator
  // pushes the end from 7 to 8.
  const struct {
    const char16_t* text;
    int caret;
    bool regrouped;
    const char16_t* result;
    int newCaret;
  } cases[] = {
      {u"1,2345", 6, true, u"12,345", 6},     // typing 5 at the end of 1,234
      {u"1234567", 4, true, u"1,234,567", 5}, // after the 4
      {u"1,2,3,4", 3, true, u"1,234", 3},     // after the 2
      {u"1234", 0, true, u"1,234", 0},
      {u"-1234", 1, true, u"-1,234", 1},
      {u"1234E10", 7, true, u"1,234E10", 8},
      {u"abc", 2, false, u"abc", 2},
      {u"12a34", 5, false, u"12a34", 5},
  };
  for (const auto& c : cases) {
    String s = c.text;
    int caret = c.caret;
    // Both arguments are read and rewritten. For a text that is no number the result is false, and
    // text and caret stay as they were, as with "12a34" at 5.
    EXPECT_EQ(SeparateDigitGroups(s, caret), c.regrouped) << U8(c.text);
    EXPECT_EQ(U8(s), U8(c.result)) << U8(c.text);
    EXPECT_EQ(caret, c.newCaret) << U8(c.text);
  }
}

// Focused: the edit format (none: the plain number, regrouped; the
// provider's currency: the locale's currency decimals); not focused: the
// display format.
TEST_F(TextEditProperties, NumericValuesFocusedAndNot) {
  // Serves the date check after the rows and has no provider; each row makes an object of its own.
  auto p = NewText<TextNumericProperties>();
  TextTestProvider provider;
  // A focused number text is read as a number and written again, so "1234567.50" loses its last
  // zero and shows as 1,234,567.5. The display format counts while focused only if
  // useFormatWhenEditing is set. A text that is no number passes through unchanged whatever the
  // format, while "2.5" with the format 0.00 becomes 2.50.
  const struct {
    const char* what;
    Variant value;
    bool focused, grouping, currency, useFormatWhenEditing;
    const char16_t *displayFormat, *text;
  } cases[] = {
      {"focused, grouped", Variant(1234567.5), true, true, false, false, nullptr, u"1,234,567.5"},
      {"focused, not grouped", Variant(1234567.5), true, false, false, false, nullptr, u"1234567.5"},
      {"focused text value", Variant(u"1234567.50"), true, true, false, false, nullptr, u"1,234,567.5"},
      {"focused, display format not used", Variant(1234567.5), true, true, false, false, u"#,##0.00",
       u"1,234,567.5"},
      {"focused, display format used", Variant(1234567.5), true, true, false, true, u"#,##0.00", u"1,234,567.50"},
      {"not focused, format 0.00", Variant(1234567.5), false, true, false, false, u"0.00", u"1234567.50"},
      {"not focused, grouping format", Variant(1234567.5), false, true, false, false, u"#,##0.00", u"1,234,567.50"},
      {"not focused, no format", Variant(1234567.5), false, true, false, false, nullptr, u"1234567.5"},
      {"currency focused", Variant(12.5), true, true, true, false, nullptr, u"12.50"},
      {"null", rtl::Null(), true, true, false, false, nullptr, u""},
      {"not a number", Variant(u"abc"), true, true, false, false, nullptr, u"abc"},
      {"not a number, display format", Variant(u"abc"), false, true, false, false, u"0.00", u"abc"},
      {"not a number, edit format", Variant(u"abc"), true, true, false, true, u"0.00", u"abc"},
      {"number text, display format", Variant(u"2.5"), false, true, false, false, u"0.00", u"2.50"},
  };
  for (const auto& c : cases) {
    // A fresh object for each row, since a format set by one row would otherwise stay for the
    // next.
    auto q = NewText<TextNumericProperties>();
    q->SetIDefaultValuesProvider(&provider);
    q->grouping = c.grouping;
    // Set after the provider is attached, which still works because the provider is asked when the
    // value is prepared.
    provider.currency = c.currency;
    // Rows without a format skip the setter: an empty format that was assigned is not the same as
    // none, because it hides the provider's.
    if (c.displayFormat) q->SetDisplayFormat(c.displayFormat);
    q->SetUseDisplayFormatWhenEditing(c.useFormatWhenEditing);
    Variant shown;
    q->PrepareDisplayValue(c.value, shown, c.focused);
    EXPECT_EQ(U8(rtl::VarToStr(shown)), U8(c.text)) << c.what;
    q->SetIDefaultValuesProvider(nullptr);
  }
  Variant shown;
  try {
    // A date holds its day as a number, yet the numeric kind refuses it by type and does not show
    // 45000. The try block, in place of a throw check, lets the message be compared as well.
    p->PrepareDisplayValue(Variant::FromDateTime(45000), shown, true);
    ADD_FAILURE() << "a date is no number";
  } catch (const rtl::EConvertError& e) {
    EXPECT_EQ(U8(e.Message()), "Could not convert to numeric value");
  }
}

// The text shown: the null text in a cell, password echo keeping the
// length, the character case; a text kind shows a number plainly.
TEST_F(TextEditProperties, DisplayTextNullEchoAndCase) {
  // The null text appears in and outside a cell as long as useNull is set. A password character of
  // 0 stands for the default asterisk. The mask has one character for each one of the text, so
  // "hello" gives five, and the upper case setting does not affect it.
  const struct {
    const char* what;
    Variant value;
    bool inplace, useNull, password;
    rtl::Char passwordChar;
    TEditCharCase charCase;
    const char16_t* text;
  } cases[] = {
      {"null in a cell", rtl::Null(), true, true, false, 0, TEditCharCase::ecNormal, u"(none)"},
      {"null outside a cell", rtl::Null(), false, true, false, 0, TEditCharCase::ecNormal, u"(none)"},
      {"null, no null text", rtl::Null(), true, false, false, 0, TEditCharCase::ecNormal, u""},
      {"password #0", Variant(u"hello"), true, false, true, 0, TEditCharCase::ecNormal, u"*****"},
      {"password #", Variant(u"abc"), true, false, true, u'#', TEditCharCase::ecUpperCase, u"###"},
      {"upper case", Variant(u"abc\u00e9"), true, false, false, 0, TEditCharCase::ecUpperCase, u"ABC\u00c9"},
      {"lower case", Variant(u"AbC"), true, false, false, 0, TEditCharCase::ecLowerCase, u"abc"},
      {"a number", Variant(12.5), true, false, false, 0, TEditCharCase::ecNormal, u"12.5"},
      {"empty", Variant(), true, false, false, 0, TEditCharCase::ecNormal, u""},
  };
  for (const auto& c : cases) {
    auto p = NewText<TcxTextEditProperties>();
    // Set in every row, also where it is not expected, to show that UseNullString decides and not
    // the presence of a text.
    p->SetNullstring(u"(none)");
    p->SetUseNullString(c.useNull);
    p->SetEchoMode(c.password ? TcxEditEchoMode::eemPassword : TcxEditEchoMode::eemNormal);
    p->SetPasswordChar(c.passwordChar);
    p->SetCharCase(c.charCase);
    EXPECT_EQ(U8(p->GetDisplayText(c.value, true, c.inplace)), U8(c.text)) << c.what;
  }
  auto p = NewText<TcxTextEditProperties>();
  // The focused editor shows no null text.
  p->SetUseNullString(true);
  p->SetNullstring(u"(none)");
  Variant shown;
  // The last argument says whether the editor is focused. The same null gives an empty text for
  // typing and the null text otherwise.
  p->PrepareDisplayValue(rtl::Null(), shown, true);
  EXPECT_EQ(U8(rtl::VarToStr(shown)), "");
  p->PrepareDisplayValue(rtl::Null(), shown, false);
  EXPECT_EQ(U8(rtl::VarToStr(shown)), "(none)");
  EXPECT_EQ(p->GetEditValueSource(false), data::TcxDataEditValueSource::evsValue);
  EXPECT_EQ(p->GetEditValueSource(true), data::TcxDataEditValueSource::evsText);
  EXPECT_TRUE(p->CompareDisplayValues(Variant(u"a"), Variant(u"a")));
  EXPECT_FALSE(p->CompareDisplayValues(Variant(u"a"), Variant(u"A")));
  // Under a forced case both texts would be shown alike, so "a" and "A" now count as equal; in the
  // normal case above they differ.
  p->SetCharCase(TEditCharCase::ecUpperCase);
  EXPECT_TRUE(p->CompareDisplayValues(Variant(u"a"), Variant(u"A")));
}

TEST_F(TextEditProperties, ListStylesAcceptOnlyLookupItems) {
  auto p = NewText<TextFixedListProperties>();
  p->LookupItems()->Add(u"Alpha");
  p->LookupItems()->Add(u"Beta");
  // Both list styles want a whole item and ignore case, so "Alph" is refused although it begins
  // Alpha. An empty text is valid in the fixed list, and the plain style takes any text.
  const struct {
    TcxEditEditingStyle style;
    const char16_t* text;
    bool valid;
  } cases[] = {
      {TcxEditEditingStyle::esFixedList, u"beta", true},  {TcxEditEditingStyle::esFixedList, u"Gamma", false},
      {TcxEditEditingStyle::esFixedList, u"", true},      {TcxEditEditingStyle::esEditList, u"ALPHA", true},
      {TcxEditEditingStyle::esEditList, u"Alph", false},  {TcxEditEditingStyle::esEdit, u"Gamma", true},
  };
  for (const auto& c : cases) {
    p->style = c.style;
    // The check takes the value by reference and may rewrite it, so each row passes a variable of
    // its own.
    Variant v(c.text);
    EXPECT_EQ(p->IsDisplayValueValid(v, true), c.valid) << U8(c.text);
    if (c.valid) {
      EXPECT_EQ(U8(rtl::VarToStr(v)), U8(c.text)) << "normal case keeps the text";
    }
  }
  p->SetCharCase(TEditCharCase::ecUpperCase);
  // The last row left the style at esEdit, so this runs as a plain edit. The value comes back in
  // the case of the settings, BETA, and not as the item Beta is written.
  Variant v(u"beta");
  EXPECT_TRUE(p->IsDisplayValueValid(v, true));
  EXPECT_EQ(U8(rtl::VarToStr(v)), "BETA");
  // Non-text values are always valid.
  Variant n(5);
  EXPECT_TRUE(p->IsEditValueValid(n, true));
  EXPECT_TRUE(p->CanIncrementalSearch());
}

TEST_F(TextEditProperties, BoundsAreCheckedOnlyWhereDefined) {
  TextTestProvider provider;
  // Two assigned bounds count only when the minimum is below the maximum: 10 to 5 and 5 to 5
  // define neither. One assigned bound counts by itself, and the other side stays open because the
  // provider gives 0 and 0. With none assigned the provider's 0 to 100 is used.
  const struct {
    const char* what;
    bool assignMin, assignMax;
    double min, max, providerMin, providerMax;
    bool minDefined, maxDefined;
  } cases[] = {
      {"both assigned, reversed", true, true, 10, 5, 0, 0, false, false},
      {"both assigned, equal", true, true, 5, 5, 0, 0, false, false},
      {"both assigned", true, true, 5, 10, 0, 0, true, true},
      {"provider 0..100", false, false, 0, 0, 0, 100, true, true},
      {"only the minimum", true, false, 10, 0, 0, 0, true, false},
      {"only the maximum", false, true, 0, 10, 0, 0, false, true},
  };
  for (const auto& c : cases) {
    auto p = NewText<TextNumericProperties>();
    provider.minValue = c.providerMin;
    provider.maxValue = c.providerMax;
    p->SetIDefaultValuesProvider(&provider);
    // The setter is called just for the assigned side. The 0 in the table for the other side is
    // filler, not a bound of 0.
    if (c.assignMin) p->SetMinValue(c.min);
    if (c.assignMax) p->SetMaxValue(c.max);
    EXPECT_EQ(p->IsValueBoundDefined(TcxEditValueBound::evbMin), c.minDefined) << c.what;
    EXPECT_EQ(p->IsValueBoundDefined(TcxEditValueBound::evbMax), c.maxDefined) << c.what;
    // These two lie beyond every bound in the table, so a failure shows exactly whether the bound
    // on that side is defined: -1000 tests the minimum and 1000 the maximum.
    for (double value : {-1000.0, 1000.0}) {
      String error;
      bool failed = false;
      p->CheckEditValueBounds(Variant(value), error, failed);
      EXPECT_EQ(failed, value < 0 ? c.minDefined : c.maxDefined) << c.what << " " << value;
      if (failed) {
        EXPECT_EQ(U8(error), "Value out of bounds");
      }
    }
    String error;
    bool failed = false;
    // As a number this would fall below each defined minimum, so a pass shows that the type of the
    // value decides.
    p->CheckEditValueBounds(Variant(u"-1000"), error, failed);
    EXPECT_FALSE(failed) << "texts are not compared";
    p->SetIDefaultValuesProvider(nullptr);
  }
}

// Formats and the maximum length carry an assigned flag: an empty format
// assigned hides the provider's; a negative length is 0.
TEST_F(TextEditProperties, FormatsAndMaxLengthWithTheirFlags) {
  TextTestProvider provider;
  provider.displayFormat = u"0.000";
  provider.maxLength = 20;
  auto p = NewText<TcxTextEditProperties>();
  p->SetIDefaultValuesProvider(&provider);
  // Nothing is assigned yet, so both values come from the provider.
  EXPECT_EQ(U8(p->DisplayFormat()), "0.000");
  EXPECT_EQ(p->MaxLength(), 20);
  TextChangeCounter counter;
  counter.Attach(p.get());
  // Assigning an empty format raises the flag, and the provider's 0.000 is hidden from here on. It
  // counts as a change; the same call again finds flag and text alike and reports nothing.
  p->SetDisplayFormat(u"");
  EXPECT_TRUE(p->AssignedValues()->DisplayFormat());
  EXPECT_EQ(U8(p->DisplayFormat()), "");
  EXPECT_EQ(counter.count, 1);
  p->SetDisplayFormat(u"");
  EXPECT_EQ(counter.count, 1) << "the same assigned format changes nothing";
  // The negative length is stored as 0 and flagged, which hides the provider's 20. Setting 0 next
  // is therefore no change.
  p->SetMaxLength(-3);
  EXPECT_TRUE(p->AssignedValues()->MaxLength());
  EXPECT_EQ(p->MaxLength(), 0);
  EXPECT_EQ(counter.count, 2);
  p->SetMaxLength(0);
  EXPECT_EQ(counter.count, 2);
  p->SetMaxLength(5);
  EXPECT_EQ(p->GetInnerEditMaxLength(), 5);
  EXPECT_EQ(counter.count, 3);
  // The edit format follows the display format only where asked to.
  p->SetDisplayFormat(u"0.00");
  EXPECT_EQ(U8(p->EditFormat()), "");
  p->SetUseDisplayFormatWhenEditing(true);
  EXPECT_EQ(U8(p->EditFormat()), "0.00");
  // An edit format of its own comes before the display format, even while the display format is in
  // use for editing.
  p->SetEditFormat(u"0");
  EXPECT_EQ(U8(p->EditFormat()), "0");
  // Clears the flags, and with them the assigned values stop counting: the provider's format and
  // length show through again.
  p->AssignedValues()->RestoreDefaults();
  EXPECT_EQ(U8(p->DisplayFormat()), "0.000");
  EXPECT_EQ(p->MaxLength(), 20);
  p->SetIDefaultValuesProvider(nullptr);
}

TEST_F(TextEditProperties, ViewStyleMapsButtonsViewAndHiddenCursor) {
  // One object goes through all rows in order, each style following a different one, so that there
  // is a change to count. The last row goes back to vsNormal and shows that the button view and
  // the cursor are reset with it.
  auto p = NewText<TcxTextEditProperties>();
  const struct {
    TcxTextEditViewStyle style;
    TcxEditButtonsViewStyle buttons;
    bool hideCursor;
    TcxEditEditingStyle editing;
  } cases[] = {
      {TcxTextEditViewStyle::vsHideCursor, TcxEditButtonsViewStyle::bvsNormal, true, TcxEditEditingStyle::esNoEdit},
      {TcxTextEditViewStyle::vsButtonsOnly, TcxEditButtonsViewStyle::bvsButtonsOnly, true,
       TcxEditEditingStyle::esNoEdit},
      {TcxTextEditViewStyle::vsButtonsAutoWidth, TcxEditButtonsViewStyle::bvsButtonsAutoWidth, true,
       TcxEditEditingStyle::esNoEdit},
      {TcxTextEditViewStyle::vsNormal, TcxEditButtonsViewStyle::bvsNormal, false, TcxEditEditingStyle::esEdit},
  };
  for (const auto& c : cases) {
    // A new counter for each row starts from 0 and takes the place of the previous one in the
    // event.
    TextChangeCounter counter;
    counter.Attach(p.get());
    p->SetViewStyle(c.style);
    EXPECT_EQ(p->ViewStyle(), c.style);
    EXPECT_EQ(p->ButtonsViewStyle(), c.buttons);
    EXPECT_EQ(p->HideCursor(), c.hideCursor);
    EXPECT_EQ(p->GetEditingStyle(), c.editing);
    // True just for the row that allows editing; the three styles with a hidden cursor answer
    // false.
    EXPECT_EQ(p->IsResetEditClass(), c.editing != TcxEditEditingStyle::esNoEdit);
    // Setting the view style also sets the button view and the hidden cursor, and these must not
    // report changes of their own.
    EXPECT_EQ(counter.count, 1) << "one change per view style";
  }
}

TEST_F(TextEditProperties, AssignCopiesTheTextSettings) {
  auto source = NewText<TcxTextEditProperties>();
  source->SetCharCase(TEditCharCase::ecLowerCase);
  source->SetEchoMode(TcxEditEchoMode::eemPassword);
  source->SetPasswordChar(u'#');
  source->SetNullstring(u"-");
  source->SetUseNullString(true);
  source->SetMaxLength(7);
  source->SetDisplayFormat(u"0.0");
  source->SetIncrementalSearch(false);
  source->SetImmediateUpdateText(true);
  // Added out of order, so that "a" in first place in the copy shows that the sorted list was
  // carried over.
  source->LookupItems()->Add(u"b");
  source->LookupItems()->Add(u"a");
  source->SetLookupItemsSorted(true);
  TcxTextEditChars chars;
  chars.set('x');
  source->SetValidChars(chars);
  auto copy = NewText<TcxTextEditProperties>();
  // The copy gets a format that the source has not assigned. Assign must clear this flag too, not
  // merely add the ones the source has.
  copy->SetEditFormat(u"0");
  TextChangeCounter counter;
  // Attached after the edit format is set, so the count covers the copy alone.
  counter.Attach(copy.get());
  copy->Assign(source.get());
  EXPECT_EQ(counter.count, 1) << "a copy is one change";
  EXPECT_EQ(copy->CharCase(), TEditCharCase::ecLowerCase);
  EXPECT_EQ(copy->EchoMode(), TcxEditEchoMode::eemPassword);
  EXPECT_EQ(copy->PasswordChar(), u'#');
  EXPECT_EQ(U8(copy->Nullstring()), "-");
  EXPECT_TRUE(copy->UseNullString());
  EXPECT_EQ(copy->MaxLength(), 7);
  EXPECT_EQ(U8(copy->DisplayFormat()), "0.0");
  EXPECT_FALSE(copy->AssignedValues()->EditFormat()) << "the flag follows the source";
  EXPECT_FALSE(copy->IncrementalSearch());
  EXPECT_TRUE(copy->ImmediateUpdateText());
  EXPECT_TRUE(copy->LookupItemsSorted());
  ASSERT_EQ(copy->LookupItems()->Count(), 2);
  EXPECT_EQ(U8(copy->LookupItems()->Strings(0)), "a");
  EXPECT_TRUE(copy->ValidChars().test('x'));
  // Supported operations: editing auto height only with normal echo.
  EXPECT_FALSE(copy->GetSupportedOperations().contains(TcxEditSupportedOperation::esoEditingAutoHeight));
  // Incremental search stays a supported operation although the copied IncrementalSearch setting
  // is off.
  EXPECT_TRUE(copy->GetSupportedOperations().contains(TcxEditSupportedOperation::esoIncSearch));
  copy->SetEchoMode(TcxEditEchoMode::eemNormal);
  EXPECT_TRUE(copy->GetSupportedOperations().contains(TcxEditSupportedOperation::esoEditingAutoHeight));
}

// A change of the regional formats reaches every text settings object as
// one change, flagged while it runs.
TEST_F(TextEditProperties, RegionalFormatChangeIsOneChange) {
  auto p = NewText<TcxTextEditProperties>();
  int count = 0;
  bool flagged = false;
  // The flag is up only while the change is being reported, so it has to be read inside the
  // handler; the check after the call finds it down again.
  struct Probe {
    TcxTextEditProperties* p;
    int* count;
    bool* flagged;
    void Changed(rtl::TObject*) {
      ++*count;
      *flagged = p->FormatChanging();
    }
  } probe{p.get(), &count, &flagged};
  p->OnPropertiesChanged = rtl::TNotifyEvent::bind<&Probe::Changed>(&probe);
  // The notice alone is enough: no format was altered, yet the settings report one change.
  core::cxFormatController()->NotifyListeners();
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(flagged);
  EXPECT_FALSE(p->FormatChanging());
  // The probe reads the settings object through a plain pointer, so the event is cleared before
  // the object is freed.
  p->OnPropertiesChanged = {};
  p.reset();
  core::cxFormatController()->NotifyListeners();  // the freed object is no listener any more
}

// Text settings that outlive the format controller (the library's units
// stopped first at the program's end) leave without making a new one.
TEST_F(TextEditProperties, OutlivingTheFormatControllerMakesNoNewOne) {
  auto p = NewText<TcxTextEditProperties>();
  // Takes the controller away while p is still registered with it, so the reset below has to leave
  // without one.
  core::cxFormatsUnitStop();
  p.reset();
  // This question merely looks whether a controller exists and does not make one, so asking it
  // leaves the result unspoiled.
  EXPECT_FALSE(core::cxFormatControllerAssigned());
  // Creating a settings object brings the controller back, which also leaves one in place for code
  // that runs later.
  auto q = NewText<TcxTextEditProperties>();
  EXPECT_TRUE(core::cxFormatControllerAssigned()) << "a new object listens again";
}
