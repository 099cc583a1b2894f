// The filter-expression language on its own.
#include <gtest/gtest.h>

#include <map>

#include "platform/db/filter.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/ustring.h"

namespace {

using db::String;
using db::Variant;

// Checks filter expressions with no dataset behind them: Parse turns a text into an expression,
// FieldNames() lists the fields it met, and Evaluate fetches each value through a callback that is
// given an index. This helper takes a text along that whole path against one fixed record, while
// the later tests bind records of their own. The record's keys are upper case and the texts spell
// fields both ways, so names are folded before the lookup; a field the record lacks throws
// std::out_of_range from at(). Dates and numbers written as text are read under the pt-BR
// settings.
bool eval(const char16_t* text, db::TFilterOptions options = {}) {
  auto expr = db::TFilterExpression::Parse(text, options);
  std::map<String, Variant> record = {
      {u"NAME", Variant(u"Maria")}, {u"AGE", Variant(42)},     {u"KM", Variant(10.5)},
      {u"NOTE", rtl::Null()},       {u"OK", Variant(true)},    {u"FIRST NAME", Variant(u"Ana")},
      {u"WHEN", Variant::FromDateTime(rtl::EncodeDate(2024, 5, 6))}};
  std::vector<Variant> values;
  // Evaluate hands the callback a position in FieldNames(), so the values have to be stored in
  // exactly that order.
  for (const String& n : expr->FieldNames()) values.push_back(record.at(rtl::UpperCase(n)));
  return expr->Evaluate([&](int i) { return values[static_cast<size_t>(i)]; },
                        rtl::TFormatSettings::Create(rtl::LOCALE_PT_BR));
}

// With empty options, case counts and a '*' at the end of an equality text matches any ending; the
// 'maria' and 'Ma*' rows show both, and how an option turns each around.
struct Case {
  const char16_t* text;
  bool result;
  db::TFilterOptions options;
};

TEST(FilterExpression, EvaluatesTheLanguage) {
  // Texts are converted to the field's type before comparing: '42' equals the number 42, 'x' gives
  // false instead of throwing, and '06/05/2024' is 6 May because pt-BR puts the day first. KM <
  // 1e1 asks whether 10.5 is below 10.
  const Case cases[] = {
      {u"AGE = 42", true, {}},
      {u"age <> 42", false, {}},
      {u"AGE != 41", true, {}},
      {u"AGE > 41 AND AGE < 43", true, {}},
      {u"AGE >= 42 and AGE <= 42", true, {}},
      {u"KM > 10.25", true, {}},
      {u"KM < 1e1", false, {}},
      {u"NAME = 'Maria'", true, {}},
      {u"NAME = 'maria'", false, {}},
      {u"NAME = 'maria'", true, {db::foCaseInsensitive}},
      {u"NAME = 'Ma*'", true, {}},
      {u"NAME <> 'Ma*'", false, {}},
      {u"NAME = 'Ma*'", false, {db::foNoPartialCompare}},
      {u"NAME > 'M'", true, {}},
      {u"NOTE IS NULL", true, {}},
      {u"NOTE is not null", false, {}},
      {u"NOTE = 'x' OR NOT NOTE = 'x'", false, {}},  // NULL compares false both ways
      {u"OK", true, {}},
      {u"OK = TRUE", true, {}},
      {u"NOT (AGE = 1 OR AGE = 2) AND ([FIRST NAME] = 'Ana')", true, {}},
      {u"\"FIRST NAME\" = 'Ana'", true, {}},
      {u"NAME = 'it''s'", false, {}},
      {u"WHEN = '06/05/2024'", true, {}},
      {u"WHEN > '2024-05-01'", true, {}},
      {u"AGE = '42'", true, {}},
      {u"AGE = 'x'", false, {}},
  };
  // All rows share this one check, so the text is printed to tell which row failed.
  for (const Case& c : cases) EXPECT_EQ(eval(c.text, c.options), c.result) << rtl::StringToUtf8(c.text);
}

// ESCAPE makes the next character stand for itself; ignoring case folds
// texts to upper case for every comparison, so 'ı' and 'I' are one letter
// and 'É' orders after 'F' as its code unit does.
TEST(FilterExpression, LikeEscapesAndCaseFolding) {
  const db::TFilterOptions ci = {db::foCaseInsensitive};
  // Without ESCAPE the '!' is an ordinary character, so 'a!%c' matches "a!c" with '%' standing for
  // nothing. With it, '!' before a plain letter just drops out, and so does one at the very end:
  // 'ab!' matches "ab". Ignoring case turns "straße" into STRASSE, seven letters, so the six
  // places of 'stra_e' no longer fit.
  const struct {
    const char16_t* text;
    const char16_t* value;
    bool result;
    db::TFilterOptions options;
  } cases[] = {
      {u"T LIKE 'a!%c' ESCAPE '!'", u"a%c", true, {}},
      {u"T LIKE 'a!%c' ESCAPE '!'", u"abc", false, {}},
      {u"T LIKE 'a!%c' ESCAPE '!'", u"a!c", false, {}},
      {u"T LIKE 'a!%c'", u"a!c", true, {}},
      {u"T LIKE 'a!_c' escape '!'", u"a_c", true, {}},
      {u"T LIKE 'a!_c' ESCAPE '!'", u"abc", false, {}},
      {u"T LIKE '!!%' ESCAPE '!'", u"!x", true, {}},
      {u"T LIKE '!ab' ESCAPE '!'", u"ab", true, {}},
      {u"T LIKE 'ab!' ESCAPE '!'", u"ab", true, {}},
      {u"T NOT LIKE '%!%' ESCAPE '!'", u"50", true, {}},
      {u"T LIKE '%\\%%' ESCAPE '\\'", u"50% off", true, {}},
      {u"T LIKE 'a!%c' ESCAPE '!'", u"A%C", true, ci},
      {u"T LIKE 'stra_e'", u"straße", true, {}},
      {u"T LIKE 'stra_e'", u"straße", false, ci},
      {u"T LIKE 'STRASSE'", u"straße", true, ci},
      {u"T = 'ISTANBUL'", u"ıstanbul", true, ci},
      {u"T = 'ISTANBUL'", u"İstanbul", false, ci},
      {u"T = 'é'", u"É", true, ci},
      {u"T = 'e'", u"É", false, ci},
      {u"T < 'F'", u"É", false, ci},
      {u"T > 'f'", u"é", true, ci},
      {u"T BETWEEN 'a' AND 'f'", u"é", false, ci},
      {u"T IN ('x', 'STRASSE')", u"Straße", true, ci},
  };
  for (const auto& c : cases) {
    auto expr = db::TFilterExpression::Parse(c.text, c.options);
    const Variant value{String(c.value)};
    // The expressions name the single field T, so the callback can ignore its index.
    EXPECT_EQ(expr->Evaluate([&](int) { return value; }, rtl::TFormatSettings::Create(rtl::LOCALE_PT_BR)), c.result)
        << rtl::StringToUtf8(c.text) << " / " << rtl::StringToUtf8(c.value);
  }
  // An escape text of two characters, or none after the keyword, is refused while parsing, before
  // a record is looked at.
  EXPECT_THROW(db::TFilterExpression::Parse(u"T LIKE 'a' ESCAPE '!!'"), db::EDatabaseError);
  EXPECT_THROW(db::TFilterExpression::Parse(u"T LIKE 'a' ESCAPE"), db::EDatabaseError);
}

// Filter criteria write dates year first so that no display setting can
// read them as another date; a time keeps its milliseconds when it has any.
TEST(FilterExpression, YearFirstDatesMeanOneDateUnderEverySetting) {
  // The hardest setting for a year-first text: its separator is the same dash, yet its display
  // order starts with the day.
  rtl::TFormatSettings dashes = rtl::TFormatSettings::Create(rtl::LOCALE_PT_BR);
  dashes.DateSeparator = u'-';
  dashes.ShortDateFormat = u"dd-mm-yyyy";
  const struct {
    const char* name;
    rtl::TFormatSettings fs;
  } settings[] = {{"pt-BR", rtl::TFormatSettings::Create(rtl::LOCALE_PT_BR)},
                  {"en-US", rtl::TFormatSettings::Create(rtl::LOCALE_EN_US)},
                  {"dd-mm-yyyy", dashes}};
  // Day and month are both 12 or less, so a swapped reading would give 3 April, a valid but wrong
  // date that the '2024-04-03' rows would catch. A text without a time means midnight and one
  // without seconds means second zero, so 10:31:17 is after '10:31'. The 250 milliseconds of STAMP
  // take part in equality.
  const Case cases[] = {
      {u"DAY = '2024-03-04'", true, {}},
      {u"DAY = '2024-04-03'", false, {}},
      {u"DAY IN ('2024-04-03', '2024-03-04')", true, {}},
      {u"AT = '2024-03-04 10:31:17'", true, {}},
      {u"AT > '2024-03-04 10:31'", true, {}},
      {u"AT BETWEEN '2024-03-04' AND '2024-03-05'", true, {}},
      {u"AT < '2024-03-04 10:31:17.001'", true, {}},
      {u"STAMP = '2024-03-04 10:31:17.250'", true, {}},
      {u"STAMP > '2024-03-04 10:31:17.249' AND STAMP < '2024-03-04 10:31:17.251'", true, {}},
      {u"STAMP = '2024-03-04 10:31:17'", false, {}},
  };
  const rtl::TDateTime day = rtl::EncodeDate(2024, 3, 4);
  // A date-time counts days with the time as the fraction, so adding 10:31:17 adds about 0.438 of
  // a day.
  std::map<String, Variant> record = {{u"DAY", Variant::FromDateTime(day)},
                                      {u"AT", Variant::FromDateTime(day + rtl::EncodeTime(10, 31, 17, 0))},
                                      {u"STAMP", Variant::FromDateTime(day + rtl::EncodeTime(10, 31, 17, 250))}};
  for (const auto& s : settings)
    for (const Case& c : cases) {
      auto expr = db::TFilterExpression::Parse(c.text);
      std::vector<Variant> values;
      // No folding is needed here, since the cases spell the fields just as the keys do.
      for (const String& n : expr->FieldNames()) values.push_back(record.at(n));
      EXPECT_EQ(expr->Evaluate([&](int i) { return values[static_cast<size_t>(i)]; }, s.fs), c.result)
          << s.name << ": " << rtl::StringToUtf8(c.text);
    }
}

TEST(FilterExpression, RejectsBadTextWithAPosition) {
  const char16_t* bad[] = {u"", u"AGE =", u"(AGE = 1", u"AGE = 1)", u"'open", u"[open", u"AGE == 1",
                           u"AND", u"AGE IS 3", u"AGE # 1", u"[]", u"NOT", u"1 2"};
  for (const char16_t* text : bad) {
    try {
      db::TFilterExpression::Parse(text);
      // Reached only when Parse accepts a bad text; unlike FAIL, this lets the loop go on to the
      // other texts.
      ADD_FAILURE() << rtl::StringToUtf8(text);
    } catch (const db::EDatabaseError& e) {
      EXPECT_NE(e.Message().find(u"position"), String::npos) << rtl::StringToUtf8(e.Message());
    }
  }
  // The good text gives a non-null pointer, so && goes on to eval, and the exception comes from
  // its unfinished text.
  EXPECT_THROW(db::TFilterExpression::Parse(u"AGE = 1", {}).get() && eval(u"AGE ="), db::EDatabaseError);
}

TEST(FilterExpression, DeepNestingIsRefusedAndLongChainsAreFine) {
  // The parentheses balance, so only their depth can be the reason for the refusal.
  String deep(1000, u'(');
  deep += u"AGE = 1";
  deep += String(1000, u')');
  EXPECT_THROW(db::TFilterExpression::Parse(deep), db::EDatabaseError);
  String chain = u"AGE = 0";
  // The terms run from AGE = 0 to AGE = 4999, so one of them is AGE = 42 and the whole chain is
  // true.
  for (int i = 1; i < 5000; ++i) chain += u" OR AGE = " + rtl::IntToStr(i);
  EXPECT_TRUE(eval(chain.c_str()));
  auto expr = db::TFilterExpression::Parse(chain);
  // A field named 5000 times is listed once.
  EXPECT_EQ(expr->FieldNames().size(), 1u);
}

}  // namespace
