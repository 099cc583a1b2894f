// The regular-expression mask engine: compiling (or the exact errors at their
// line and column), incremental matching, case-insensitive matching, update
// mode's forward and backward completion, and a differential check against a
// small backtracking matcher on random patterns and texts.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "lib/editors/cxRegExpr.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"
#include "tests/editors/mask_separators.h"

using namespace editors;
using editorstest::MaskSeparatorsTest;

namespace {

// Drives the mask engine through its public calls and checks the error texts, the accepted
// characters and the state left behind. The tests share two helpers: one compiles a pattern and
// folds thrown errors into a single string, the other feeds text until the first refusal. A
// pattern has to compile before it can be matched, and a refused character leaves the position
// alone, so a test can feed, check completeness, step back or reset on one object. Update-mode
// tests attach a small log to the expression's callbacks, before compiling where the compile
// itself may report characters. The last part generates random patterns as text and as a node
// tree, then compares the engine with a set-based matcher over that tree, prefix by prefix.
class RegExpr : public MaskSeparatorsTest {};

std::string regExprUtf8(const rtl::String& s) { return rtl::StringToUtf8(s); }

// Compiles a UTF-8 pattern; answers "" or the full messages of the errors,
// joined by " / ".
std::string regExprCompile(TcxRegExpr& AExpr, const std::string& APattern) {
  // The pattern goes in as raw UTF-8 bytes, so the non-ASCII rows of the match table also exercise
  // the decoding.
  rtl::TBytesStream stream(rtl::TBytes(APattern.begin(), APattern.end()));
  try {
    AExpr.Compile(&stream);
  } catch (const EcxRegExprError& e) {
    std::string result;
    for (int i = 0; i < e.Errors()->Count(); ++i) {
      if (i > 0) result += " / ";
      result += regExprUtf8(e.Errors()->Items(i).GetFullMessage());
    }
    // The exception points at the expression's own error list, not at a copy, so the list has to
    // be read while the expression still exists and before it is compiled again.
    EXPECT_EQ(e.Errors(), &AExpr.Errors());
    EXPECT_FALSE(AExpr.IsCompiled());
    return result;
  }
  EXPECT_TRUE(AExpr.IsCompiled());
  return "";
}

// Feeds the text; answers how many characters were accepted before the first
// refusal.
size_t regExprFeed(TcxRegExpr& AExpr, const rtl::String& AText) {
  for (size_t i = 0; i < AText.size(); ++i) {
    // Next takes the character by reference and may rewrite it to the pattern's case, so a local
    // copy is passed and the text stays as it was.
    char16_t c = AText[i];
    if (!AExpr.Next(c)) return i;
  }
  return AText.size();
}

struct RegExprCompileCase {
  const char* pattern;
  const char* errors;  // "" when it compiles
};

TEST_F(RegExpr, CompilesOrReportsEachErrorAtItsPosition) {
  // Columns count from 1 and name the lexem at fault: in "((a{100}){100}){100}" the third brace
  // opens at column 16, where the copies would reach 100 * 100 * 100. In the long back-reference
  // row the group takes 9 columns and each \1 takes two, so column 206 is the 99th reference (10 +
  // 2 * 98), each one repeating a thousand items. Errors found only at the end of the pattern,
  // such as the missing ')', may carry no position at all.
  const RegExprCompileCase cases[] = {
      {"a b", ""},
      {"'a b'", ""},
      {"\\d{2}/\\d{2}", ""},
      {"[a-c]", ""},
      {"[-a]", ""},
      {"[a-]", ""},
      {"[a - ]", ""},
      {"[^a]", ""},
      {"[a^]", ""},
      {"(ab)\\1", ""},
      {"(a\\1)", ""},
      {"a+*", ""},
      {"a+?", ""},
      {"a{0}", ""},
      {"a{ 2 , 3 }", ""},
      {"a{2,}", ""},
      {"(a?){2,}", ""},
      {"(ab){2}\\1", ""},
      {"a]}-,$^", ""},
      {"\\0\\x41\\t\\p\\q", ""},
      {"'it''s'", ""},
      {"", "The source stream is empty"},
      {" \t\r\n", "The source stream is empty"},
      {"|a", "Line1, Char1: The alternative should not be empty"},
      {"a|", "The alternative should not be empty"},
      {"a||b", "Line1, Char3: The alternative should not be empty"},
      {"(a", "Missing ')'"},
      {"a)", "Unnecessary ')'"},
      {")(", "Line1, Char1: Illegal ')' / The alternative should not be empty"},
      {"(a|)", "Line1, Char4: The block should not be empty"},
      {"()", "Line1, Char2: The block should not be empty"},
      {"[c-a]", "Line1, Char3: The starting character of the subrange must be less than the finishing one"},
      {"[a-a]", "Line1, Char3: The starting character of the subrange must be less than the finishing one"},
      {"[a-b-c]", "Line1, Char5: Illegal '-'"},
      {"[]", "Line1, Char2: Can't create empty enumeration"},
      {"[^]", "Line1, Char3: Can't create empty enumeration"},
      {"[a", "Line1, Char3: Missing ']'"},
      {"(a)\\2", "Line1, Char4: Too big reference number"},
      {"\\1(a)", "Line1, Char1: Too big reference number"},
      {"a?*", "Line1, Char3: The '*' quantifier cannot be applied here"},
      {"a*+", "Line1, Char3: The '+' quantifier cannot be applied here"},
      {"(a?)+", "Line1, Char5: The '+' quantifier cannot be applied here"},
      {"*a", "Line1, Char1: Illegal quantifier '*'"},
      {"(?a)", "Line1, Char2: Illegal quantifier '?'"},
      {"a?{2}", "Line1, Char3: The parameter quantifier cannot be applied here"},
      {"a*{2}", "Line1, Char3: The parameter quantifier cannot be applied here"},
      {"a{3,2}", "Line1, Char2: Incorrect parameter quantifier"},
      {"a{,2}", "Line1, Char2: Incorrect parameter quantifier"},
      {"a{}", "Line1, Char2: Incorrect parameter quantifier"},
      {"a{1,2,3}", "Line1, Char2: Incorrect parameter quantifier"},
      {"{2}", "Line1, Char1: Incorrect parameter quantifier"},
      {"a{2", "Line1, Char4: Missing '}'"},
      {"a{x}", "Line1, Char3: Illegal 'x'"},
      {"a{'}", "Line1, Char3: Illegal ' ' '"},
      {"'ab", "Line1, Char4: Missing ' ' '"},
      {"\\x4", "Line1, Char4: Hexadecimal number expected"},
      {"\\x", "Line1, Char3: Hexadecimal number expected"},
      {"\\x4g", "Line1, Char4: Hexadecimal number expected but 'g' found"},
      {"\\ ", "Line1, Char1: The space character is not allowed after '\\'"},
      // Lines advance at carriage returns; a line feed starts the column again.
      {"a\r\n[]", "Line2, Char2: Can't create empty enumeration"},
      {"a\n[]", "Line1, Char2: Can't create empty enumeration"},
      // Every error of a phase is reported.
      {"*a|+", "Line1, Char1: Illegal quantifier '*' / Line1, Char4: Illegal quantifier '+'"},
      // A count that overflows, and patterns whose automaton would be too big.
      {"a{99999999999}", "Line1, Char2: Incorrect parameter quantifier"},
      {"a{1,99999999999}", "Line1, Char2: Incorrect parameter quantifier"},
      {"a{99999999}", "Line1, Char2: The expression is too complex"},
      {"((a{100}){100}){100}", "Line1, Char16: The expression is too complex"},
      {"(a{1000})\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1"
       "\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1"
       "\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1"
       "\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1",
       "Line1, Char206: The expression is too complex"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    TcxRegExpr expr;
    EXPECT_EQ(regExprCompile(expr, c.pattern), c.errors);
  }
}

// One object passes through failure, success, failure and success, so anything left over from an
// earlier compile would show up in the next step.
TEST_F(RegExpr, AStreamIsRequiredAndRecompilingStartsAfresh) {
  TcxRegExpr expr;
  try {
    expr.Compile(nullptr);
    FAIL() << "no error";
  } catch (const EcxRegExprError& e) {
    ASSERT_EQ(e.Errors()->Count(), 1);
    EXPECT_EQ(e.Errors()->Items(0).GetFullMessage(), u"The source stream is not assigned");
    EXPECT_EQ(e.Message(), u"The source stream is not assigned");
  }
  EXPECT_EQ(regExprCompile(expr, "ab"), "");
  ASSERT_NE(expr.Stream(), nullptr);
  EXPECT_EQ(expr.Stream()->DataString(), u"ab");
  // The pattern has two characters, so column 3 is the place just past its end, where the brace
  // was expected.
  EXPECT_EQ(regExprCompile(expr, "a{"), "Line1, Char3: Missing '}'");
  // A failed compile also drops the stream of the earlier successful one; callers can't go on
  // reading the old pattern after an error.
  EXPECT_EQ(expr.Stream(), nullptr);
  EXPECT_EQ(expr.Errors().Count(), 1);
  EXPECT_EQ(regExprCompile(expr, "cd"), "");
  EXPECT_EQ(expr.Errors().Count(), 0);
  // If the automaton for "ab" had survived, the first character here would be refused and the
  // count would be 0.
  EXPECT_EQ(regExprFeed(expr, u"cd"), 2u);
  EXPECT_TRUE(expr.IsFinal());
}

// An escape is reported at its backslash, so \d is at column 4 and \1 at 17. Inside quotes each
// character has its own column, and a doubled quote is reported at its second half: the run opens
// at 19, the blank is at 20, and the pair at 21 and 22 gives one quote at 22. The '-' between x
// and z is an operator, while the one before ']' is a plain symbol.
TEST_F(RegExpr, ScannerGivesLexemsAtTheirColumns) {
  TcxRegExpr expr;
  ASSERT_EQ(regExprCompile(expr, R"((a)\d[^x-z-]{2,}\1' ''' . / :\W\p)"), "");
  // Indexed by the numeric value of the lexem's code, so the names must stay in the order of that
  // enumeration; a code inserted in the middle needs its name at the same place here.
  static const char* const codes[] = {"sym", "op", "int", "all", "id", "notid", "dig",
                                      "notdig", "sp", "notsp", "ref", "date", "time"};
  std::string lexems;
  for (int i = 0; i < expr.Lexems().Count(); ++i) {
    const TcxLexem& lexem = expr.Lexems().Items(i);
    lexems += std::string(i ? " " : "") + codes[static_cast<int>(lexem.Code)] + ":" + regExprUtf8(lexem.Value) + "@" +
              std::to_string(lexem.Line) + "." + std::to_string(lexem.Char);
  }
  EXPECT_EQ(lexems,
            "op:(@1.1 sym:a@1.2 op:)@1.3 dig:d@1.4 op:[@1.6 op:^@1.7 sym:x@1.8 op:-@1.9 sym:z@1.10 "
            "sym:-@1.11 op:]@1.12 op:{@1.13 int:2@1.14 op:,@1.15 op:}@1.16 ref:1@1.17 sym: @1.20 "
            "sym:'@1.22 all:.@1.25 date:/@1.27 time::@1.29 notid:W@1.30 sym:.@1.32");
}

TEST_F(RegExpr, ParseTreePrintsForDiagnostics) {
  TcxRegExpr expr;
  ASSERT_EQ(regExprCompile(expr, "a+(b|c)?"), "");
  // Items print their quantifier but not their character, which is why b and c both end in a bare
  // arrow. The quantifier of a group follows its closing tag, here the '?' after Finish_Block.
  EXPECT_EQ(regExprUtf8(expr.Automat()->Expr().Print()),
            "<Start_Alt>\r\nitem --> +\r\n<Start_Block>\r\n<Start_Alt>\r\nitem --> \r\n<Finish_Alt>\r\n"
            "<Start_Alt>\r\nitem --> \r\n<Finish_Alt>\r\n<Finish_Block> --> ?\r\n<Finish_Alt>\r\n");
}

// A zero line suppresses the whole position even when a column is given; a zero column suppresses
// only the column.
TEST_F(RegExpr, ErrorMessagesCarryLineAndColumn) {
  EXPECT_EQ(TcxRegExprError(1, 4, u"m").GetFullMessage(), u"Line1, Char4: m");
  EXPECT_EQ(TcxRegExprError(3, 0, u"m").GetFullMessage(), u"Line3: m");
  EXPECT_EQ(TcxRegExprError(0, 7, u"m").GetFullMessage(), u"m");
}

TEST_F(RegExpr, MatchingBeforeCompilingRaises) {
  TcxRegExpr expr;
  char16_t c = u'a';
  rtl::String result;
  // The calls are wrapped as closures so that a single loop can demand the same exception from
  // each of them, including the pure queries.
  for (auto op : std::vector<std::function<void()>>{[&] { expr.Next(c); }, [&] { expr.Prev(); },
                                                     [&] { expr.Reset(); }, [&] { expr.IsFinal(); },
                                                     [&] { expr.IsStart(); }, [&] { expr.NextEx(u"a", result); }}) {
    try {
      op();
      ADD_FAILURE() << "no error";
    } catch (const EcxEditError& e) {
      EXPECT_EQ(e.Message(), u"Regular expression is not compiled");
      // The handler would also take a derived exception, so the class name pins the exact type.
      EXPECT_STREQ(e.ClassName(), "EcxEditError");
    }
  }
  // A compile that failed must leave the object as unusable as one that was never compiled.
  regExprCompile(expr, "(");
  EXPECT_THROW(expr.Next(c), EcxEditError);
}

struct RegExprMatchCase {
  const char* pattern;
  const char16_t* text;
  size_t accepted;  // characters accepted before the first refusal
  bool final;       // complete after them
};

// The accepted count can stop short while the pattern is already complete: "a{2,4}" takes four of
// five characters and is final. The reverse also occurs: "a{0,2}b" takes two of "aaab" and still
// waits for its b. In "(ab){2}\1" the reference stands for one "ab", not for both copies, so six
// of eight characters are taken. A reference has one digit, which makes "\12" group 1 followed by
// a literal 2.
TEST_F(RegExpr, MatchesOneCharacterAtATime) {
  const RegExprMatchCase cases[] = {
      // Blanks are insignificant; a quoted blank is a character.
      {"a b", u"ab", 2, true},
      {"a b", u"a b", 1, false},
      {"a' 'b", u"a b", 3, true},
      {"[a-c]", u"b", 1, true},
      {"[a-c]", u"d", 0, false},
      {"[-a]", u"-", 1, true},
      {"[a-]", u"-", 1, true},
      {"[^a-c]", u"d", 1, true},
      {"[^a-c]", u"b", 0, false},
      {"[a^]", u"^", 1, true},
      // A back-reference repeats the group's pattern, not its text.
      {"(ab)\\1", u"abab", 4, true},
      {"(ab)\\1", u"aba", 3, false},
      {"(a|b)\\1", u"ab", 2, true},
      {"(a\\1)", u"aa", 2, true},
      {"a+*", u"aaa", 3, true},
      {"a+?b", u"b", 1, true},
      {"a+?b", u"aab", 3, true},
      {"a{0}", u"", 0, true},
      {"a{0}", u"a", 0, true},
      {"a{2,4}", u"a", 1, false},
      {"a{2,4}", u"aa", 2, true},
      {"a{2,4}", u"aaaaa", 4, true},
      {"a{2,}", u"aaaaaaa", 7, true},
      {"a{0,2}b", u"b", 1, true},
      {"a{0,2}b", u"aab", 3, true},
      {"a{0,2}b", u"aaab", 2, false},
      {"(ab){1,2}c", u"ababc", 5, true},
      // Groups that can be empty, repeated by a count: the expansion ends.
      {"(a?){2,}", u"aaaa", 4, true},
      {"(a?){2,}b", u"b", 1, true},
      {"(a?|b){2,}c", u"abbac", 5, true},
      // A back-reference to a group a count replaced repeats the group as written.
      {"(ab){2}\\1", u"ababab", 6, true},
      {"(ab){2}\\1", u"abababab", 6, true},
      {"((a)b){2}\\2", u"ababa", 5, true},
      {"((a)b){2}\\2", u"abab", 4, false},
      {"a*", u"", 0, true},
      {"a+", u"", 0, false},
      {"\\w+@\\w+\\.\\w+", u"me@x.org", 8, true},
      {"\\w+@\\w+\\.\\w+", u"me@x", 4, false},
      {"(\\d{1,3}\\.){3}\\d{1,3}", u"192.168.0.10", 12, true},
      {"(\\d{1,3}\\.){3}\\d{1,3}", u"1921", 3, false},
      {"\\D\\W\\S\\s", u"a-x\t", 4, true},
      {"\\d\\w\\s", u"1_ ", 3, true},
      {"\\w", u"é", 0, false},
      {".", u"é", 1, true},
      {"\\x41\\t", u"A\t", 2, true},
      {"(x)\\12", u"xx2", 3, true},
      {"'it''s'", u"it's", 4, true},
      // Non-ASCII literals are characters, not bytes.
      {"ç", u"ç", 1, true},
      {"º{2}", u"ºº", 2, true},
      {"[ãõ]+", u"õã", 2, true},
      {"São", u"São", 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " <- " + regExprUtf8(c.text));
    TcxRegExpr expr;
    ASSERT_EQ(regExprCompile(expr, c.pattern), "");
    EXPECT_EQ(regExprFeed(expr, c.text), c.accepted);
    // Since a refusal doesn't move the automaton, this judges exactly the accepted prefix and not
    // the text that was offered.
    EXPECT_EQ(expr.IsFinal(), c.final);
  }
}

TEST_F(RegExpr, SeparatorsAreReadWhenMatching) {
  // The arguments are the date, time and decimal separators, in that order.
  SetSeparators(u'.', u'h', u',');
  TcxRegExpr expr;
  ASSERT_EQ(regExprCompile(expr, "\\d{2}/\\d{2}"), "");
  EXPECT_EQ(regExprFeed(expr, u"12.34"), 5u);
  EXPECT_TRUE(expr.IsFinal());
  expr.Reset();
  // The '/' of the pattern stands for the current date separator, so a typed '/' is refused while
  // that separator is '.'.
  EXPECT_EQ(regExprFeed(expr, u"12/"), 2u);
  // The decimal separator is the one current when the pattern is scanned.
  TcxRegExpr decimal;
  // Compiled while the separators are '.', 'h' and ','. After the change below, \p still wants the
  // ',' but the ':' of the pattern is matched as the new time separator instead of 'h'.
  ASSERT_EQ(regExprCompile(decimal, "\\d\\p\\d:\\d"), "");
  SetSeparators(u'-', u':', u'.');
  EXPECT_EQ(regExprFeed(decimal, u"1,5:0"), 5u);
  EXPECT_TRUE(decimal.IsFinal());
  // No recompile is needed: a reset is enough for the same automaton to take '-' where it took '.'
  // before.
  expr.Reset();
  EXPECT_EQ(regExprFeed(expr, u"12-34"), 5u);
}

TEST_F(RegExpr, HistoryStepsBackAndRefusalsChangeNothing) {
  TcxRegExpr expr;
  ASSERT_EQ(regExprCompile(expr, "ab|ac"), "");
  TcxRegExprAutomat* automat = expr.Automat();
  ASSERT_NE(automat, nullptr);
  EXPECT_TRUE(expr.IsStart());
  EXPECT_FALSE(expr.Prev());
  char16_t c = u'a';
  ASSERT_TRUE(expr.Next(c));
  EXPECT_FALSE(expr.IsStart());
  // Both alternatives begin with a, so both stay alive after it; the next character decides
  // between them.
  EXPECT_EQ(automat->CurrentStates().Count(), 2);
  c = u'x';
  EXPECT_FALSE(expr.Next(c));
  EXPECT_EQ(automat->HistoryCount(), 1);
  EXPECT_EQ(automat->CurrentStates().Count(), 2);
  c = u'c';
  ASSERT_TRUE(expr.Next(c));
  EXPECT_TRUE(expr.IsFinal());
  EXPECT_EQ(automat->HistoryCount(), 2);
  EXPECT_TRUE(expr.Prev());
  EXPECT_FALSE(expr.IsFinal());
  // Stepping back restores the whole set of states and not just one of them, so the branch ruled
  // out by 'c' is open again for 'b' below.
  EXPECT_EQ(automat->CurrentStates().Count(), 2);
  c = u'b';
  EXPECT_TRUE(expr.Next(c));
  EXPECT_TRUE(expr.IsFinal());
  expr.Reset();
  EXPECT_TRUE(expr.IsStart());
  EXPECT_EQ(automat->HistoryCount(), 0);
}

TEST_F(RegExpr, LongSessionsStepBackAndStartOverAlike) {
  // Every prefix reaches a set of its own: more sets than are kept between
  // sessions, so starting over renumbers them.
  TcxRegExpr expr;
  ASSERT_EQ(regExprCompile(expr, "\\d{1,900}-\\d{1,900}x"), "");
  const rtl::String digits(900, u'7');
  for (int session = 0; session < 2; ++session) {
    SCOPED_TRACE(session);
    // The text offers one digit too many: 900 digits, the '-' and 900 digits make 1801 accepted
    // characters, then the extra 7 is refused and feeding stops before the x.
    EXPECT_EQ(regExprFeed(expr, digits + u"-" + digits + u"7x"), 1801u);
    EXPECT_FALSE(expr.IsFinal());
    char16_t x = u'x';
    ASSERT_TRUE(expr.Next(x));
    EXPECT_TRUE(expr.IsFinal());
    EXPECT_EQ(expr.Automat()->HistoryCount(), 1802);
    // One step for each accepted character, 1801 plus the x, must lead back exactly to the start;
    // the extra call after the loop then has nothing left to undo.
    for (int i = 0; i < 1802; ++i) ASSERT_TRUE(expr.Prev());
    EXPECT_TRUE(expr.IsStart());
    EXPECT_FALSE(expr.Prev());
    EXPECT_EQ(regExprFeed(expr, u"1-2x"), 4u);
    EXPECT_TRUE(expr.IsFinal());
    // The second session repeats the same long walk from a reset, so its results must not depend
    // on what the first one left stored.
    expr.Reset();
  }
}

TEST_F(RegExpr, DeepAndLongPatternsStayWithinBounds) {
  // A long run of groups that can be empty is walked in one step.
  TcxRegExpr run;
  ASSERT_EQ(regExprCompile(run, "(a?b?){20000}c"), "");
  EXPECT_EQ(regExprFeed(run, u"abbac"), 5u);
  EXPECT_TRUE(run.IsFinal());
  run.Reset();
  // The c is accepted at once although 20000 copies of the group stand before it, since each of
  // them can be empty.
  EXPECT_EQ(regExprFeed(run, u"c"), 1u);
  EXPECT_TRUE(run.IsFinal());
  TcxRegExpr range;
  ASSERT_EQ(regExprCompile(range, "a{0,999}b"), "");
  // The 1000th a is refused, so feeding ends at 999 and the b behind it is not offered.
  EXPECT_EQ(regExprFeed(range, rtl::String(999, u'a') + u"ab"), 999u);

  // Nesting that the tree's walks could not follow is refused.
  struct {
    std::string pattern;
    const char* errors;
  } cases[] = {
      {"a{0,33000}b", "Line1, Char2: The expression is too complex"},
      {std::string(1001, '(') + "a" + std::string(1001, ')'), "Line1, Char1001: The expression is too complex"},
      {std::string(20000, '(') + "a" + std::string(20000, ')'), "Line1, Char1001: The expression is too complex"},
      {"a" + std::string(1001, '+') + "b", "Line1, Char1002: The expression is too complex"},
      // Every optional item links to all optional items after it.
      {[] {
         std::string p;
         // By the rule above, 3000 items need 3000 * 2999 / 2 = 4498500 links, so the short
         // pattern of 6000 characters is still too big.
         for (int i = 0; i < 3000; ++i) p += "a?";
         return p;
       }(),
       "The expression is too complex"},
  };
  for (const auto& c : cases) {
    // The largest pattern has 40001 characters, so only its head goes into the trace.
    SCOPED_TRACE(c.pattern.substr(0, 20));
    TcxRegExpr expr;
    EXPECT_EQ(regExprCompile(expr, c.pattern), c.errors);
  }
  TcxRegExpr deepest;
  EXPECT_EQ(regExprCompile(deepest, std::string(1000, '(') + "a" + std::string(1000, ')')), "");
  EXPECT_EQ(regExprFeed(deepest, u"a"), 1u);
  EXPECT_TRUE(deepest.IsFinal());
}

TEST_F(RegExpr, NextExKeepsTheAcceptedCharacters) {
  TcxRegExpr expr;
  ASSERT_EQ(regExprCompile(expr, "\\d*"), "");
  // Starts with leftover content to show that NextEx replaces the result and doesn't append to it.
  rtl::String result = u"old";
  // Refused characters are skipped and the scan goes on, unlike the feeding helper, which stops at
  // the first one.
  expr.NextEx(u"a1b2", result);
  EXPECT_EQ(result, u"12");
  EXPECT_EQ(expr.Automat()->HistoryCount(), 2);
  // The accepted characters keep the form they had in the text.
  TcxRegExpr ci;
  ci.SetCaseInsensitive(true);
  ASSERT_EQ(regExprCompile(ci, "abc"), "");
  // Next would rewrite 'A' to the pattern's 'a' here; NextEx matches in the same case-insensitive
  // way but returns what was typed, without the refused x.
  ci.NextEx(u"AxBC", result);
  EXPECT_EQ(result, u"ABC");
  EXPECT_TRUE(ci.IsFinal());
}

// Folding applies to single characters and enumerated classes but not to subranges: 'B' becomes
// 'b' for "[abc]" and is refused by "[a-c]". A refused character comes back unchanged.
TEST_F(RegExpr, CaseInsensitiveMatchingTakesThePatternsCase) {
  struct {
    const char* pattern;
    char16_t typed;
    bool accepted;
    char16_t returned;
  } cases[] = {
      {"abc", u'A', true, u'a'},
      {"abc", u'a', true, u'a'},
      {"[a-c]", u'B', false, u'B'},
      {"[abc]", u'B', true, u'b'},
      // The case-sensitive pass comes first: an inverted class takes 'B'.
      {"[^abc]", u'B', true, u'B'},
      {"[^abc]", u'b', false, u'b'},
      {"ç", u'Ç', true, u'ç'},
      {"\\w", u'Q', true, u'Q'},
      // A case-sensitive acceptance first: the character is left alone.
      {"(A|a)", u'A', true, u'A'},
      {"(a|A)", u'A', true, u'A'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    TcxRegExpr expr;
    expr.SetCaseInsensitive(true);
    ASSERT_EQ(regExprCompile(expr, c.pattern), "");
    char16_t ch = c.typed;
    EXPECT_EQ(expr.Next(ch), c.accepted);
    EXPECT_EQ(ch, c.returned);
  }
  TcxRegExpr sensitive;
  ASSERT_EQ(regExprCompile(sensitive, "abc"), "");
  char16_t ch = u'A';
  EXPECT_FALSE(sensitive.Next(ch));
}

// Records what update mode reports: "+x" for a completed character, "-" for
// a removed one.
struct RegExprUpdateLog {
  std::string text;
  // The callbacks hold the address of this log, so it must not be moved or destroyed while the
  // expression can still report to it.
  void Attach(TcxRegExpr& AExpr) {
    AExpr.OnSymbolUpdate = [this](char16_t c) { text += "+" + regExprUtf8(rtl::String(1, c)); };
    AExpr.OnSymbolDelete = [this] { text += "-"; };
  }
};

TEST_F(RegExpr, UpdateModeCompletesAndTakesBackForcedCharacters) {
  TcxRegExpr expr;
  RegExprUpdateLog log;
  log.Attach(expr);
  expr.SetUpdateOn(true);
  ASSERT_EQ(regExprCompile(expr, "\\d\\d/\\d\\d"), "");
  // The pattern opens with a digit class, which leaves a choice, so compiling has nothing to
  // complete.
  EXPECT_EQ(log.text, "");
  EXPECT_EQ(regExprFeed(expr, u"12"), 2u);
  EXPECT_EQ(log.text, "+/");
  // A completed character takes a history entry like a typed one: two digits and the '/' make
  // three.
  EXPECT_EQ(expr.Automat()->HistoryCount(), 3);
  // Stepping back removes the separator, then the '2'.
  EXPECT_TRUE(expr.Prev());
  // One call to Prev takes two entries off, from 3 to 1, but only the completed '/' is reported;
  // the typed '2' goes without a callback.
  EXPECT_EQ(log.text, "+/-");
  EXPECT_EQ(expr.Automat()->HistoryCount(), 1);
  EXPECT_EQ(regExprFeed(expr, u"3"), 1u);
  // Typing the digit again forces the separator again, so both directions stay in balance.
  EXPECT_EQ(log.text, "+/-+/");
  EXPECT_EQ(regExprFeed(expr, u"45"), 2u);
  EXPECT_TRUE(expr.IsFinal());
  EXPECT_EQ(log.text, "+/-+/");
}

TEST_F(RegExpr, UpdateModeReportsLeadingLiteralsAtCompile) {
  TcxRegExpr expr;
  RegExprUpdateLog log;
  log.Attach(expr);
  // Has to be on, with the log attached, before compiling, because the leading literals are
  // reported during Compile itself.
  expr.SetUpdateOn(true);
  ASSERT_EQ(regExprCompile(expr, "ABC"), "");
  EXPECT_EQ(log.text, "+A+B+C");
  EXPECT_TRUE(expr.IsFinal());
  // Back to the start: every forced character is taken back.
  EXPECT_FALSE(expr.Prev());
  EXPECT_EQ(log.text, "+A+B+C---");
  EXPECT_TRUE(expr.IsStart());

  TcxRegExpr choice;
  RegExprUpdateLog choiceLog;
  choiceLog.Attach(choice);
  choice.SetUpdateOn(true);
  ASSERT_EQ(regExprCompile(choice, "(a|b)c"), "");
  EXPECT_EQ(choiceLog.text, "");
  // The first position offers a and b, so nothing is forced there; once either is typed, c is the
  // sole continuation and gets completed.
  EXPECT_EQ(regExprFeed(choice, u"a"), 1u);
  EXPECT_EQ(choiceLog.text, "+c");

  // Switching update mode on completes at once; NextEx never completes.
  TcxRegExpr later;
  RegExprUpdateLog laterLog;
  laterLog.Attach(later);
  ASSERT_EQ(regExprCompile(later, "x:\\d-y"), "");
  rtl::String result;
  later.NextEx(u"x", result);
  EXPECT_EQ(laterLog.text, "");
  // The position after x was reached while the mode was off, so the ':' is still due and is added
  // by the switch itself.
  later.SetUpdateOn(true);
  EXPECT_EQ(laterLog.text, "+:");
  // With the mode on, a typed 5 would bring the '-' and the y; NextEx leaves both out, which is
  // why the pattern is still incomplete.
  later.NextEx(u"5", result);
  EXPECT_EQ(laterLog.text, "+:");
  EXPECT_FALSE(later.IsFinal());
}

TEST_F(RegExpr, BackwardCompletionLooksAtTheHistoryBeforePopping) {
  TcxRegExpr expr;
  RegExprUpdateLog log;
  log.Attach(expr);
  ASSERT_EQ(regExprCompile(expr, "ab"), "");
  EXPECT_EQ(regExprFeed(expr, u"a"), 1u);
  TcxRegExprAutomat* automat = expr.Automat();
  // Leave a forced position with nothing behind it.
  TcxRegExprStates bottom;
  // Pop is called on the automaton directly: it takes the saved entry away but leaves the current
  // position after the a, a state that Prev would not produce.
  ASSERT_TRUE(automat->Pop(bottom));
  ASSERT_EQ(automat->HistoryCount(), 0);
  automat->ReUpdate();
  EXPECT_EQ(log.text, "");
  EXPECT_EQ(automat->HistoryCount(), 0);
  char16_t c = u'b';
  // Shows that the position survived. Had the automaton gone back to the start, b would be
  // refused, since the pattern begins with a.
  EXPECT_TRUE(expr.Next(c));
  EXPECT_TRUE(expr.IsFinal());
}

TEST_F(RegExpr, StateSetsAnswerFinalAndFixedCharacters) {
  SetSeparators(u'-', u':', u'.');
  TcxRegExpr expr;
  ASSERT_EQ(regExprCompile(expr, "(/|-)(a|[a])"), "");
  TcxRegExprStates first = expr.Automat()->GetAllNextStates();
  char16_t symbol = 0;
  ASSERT_EQ(first.Count(), 2);
  // With '-' as the date separator, the '/' item and the literal '-' ask for the same character,
  // so two different states still agree on one fixed symbol.
  EXPECT_TRUE(first.Equ(symbol));
  EXPECT_EQ(symbol, u'-');
  char16_t c = u'-';
  ASSERT_TRUE(expr.Next(c));
  EXPECT_EQ(expr.Automat()->CurrentStates().Count(), 2);
  TcxRegExprStates second = expr.Automat()->GetAllNextStates();
  // A class doesn't count as a fixed character even when it has a single member, so the a beside
  // "[a]" isn't enough.
  EXPECT_FALSE(second.Equ(symbol));
  TcxRegExprStates start;
  start.Add(expr.Automat()->StartState());
  // Adding the same state twice keeps one entry, which lets sets be compared and counted by their
  // members.
  start.Add(expr.Automat()->StartState());
  EXPECT_EQ(start.Count(), 1);
  EXPECT_FALSE(start.Equ(symbol));
  EXPECT_FALSE(TcxRegExprStates().Equ(symbol));
}

// --- differential check ------------------------------------------------------------------------

// A pattern as the generator built it, matched by backtracking.
struct RegExprNode {
  enum Kind { Literal, Any, Class, Seq, Alt, Repeat } kind = Literal;
  char16_t ch = 0;
  // For an inverted class these are the characters it refuses.
  std::u16string members{};  // Class
  bool inverse = false;    // Class
  int min = 0, max = 0;    // Repeat; max < 0 = unbounded
  std::vector<RegExprNode> children{};

  // Tells whether the node can match the empty text. A sequence needs this of every child, an
  // alternative of one; a repeat has it through a zero minimum or through its child. The
  // single-character kinds never have it. The generator relies on this to keep its groups
  // non-empty.
  bool Nullable() const {
    switch (kind) {
      case Seq:
        for (const auto& c : children)
          if (!c.Nullable()) return false;
        return true;
      case Alt:
        for (const auto& c : children)
          if (c.Nullable()) return true;
        return false;
      case Repeat: return min == 0 || children[0].Nullable();
      default: return false;
    }
  }
};

// End positions of the node from a start position; kRegExprMore stands for
// "the text ran out inside the pattern", so a prefix can still be completed.
constexpr int kRegExprMore = 1 << 20;

// Follows all ways to match at once and returns their end positions as a set, so duplicates
// collapse. For "a*" on "aa" from 0 the result is 0, 1, 2 and the sentinel: at position 2 the text
// is used up, but another a could still follow.
std::set<int> regExprEnds(const RegExprNode& ANode, const std::u16string& AText, int APos) {
  // The sentinel has to pass through the rest of the pattern unchanged. Treated as a position it
  // lies beyond the text, so a literal would refuse it and prefixes that can still be completed
  // would be lost.
  if (APos == kRegExprMore) return {kRegExprMore};
  const int n = static_cast<int>(AText.size());
  auto single = [&](bool AAccepts) -> std::set<int> {
    // The end of the text is tested before the verdict: with no character to judge, the item is
    // neither matched nor failed, whatever the argument says.
    if (APos == n) return {kRegExprMore};
    return AAccepts ? std::set<int>{APos + 1} : std::set<int>{};
  };
  switch (ANode.kind) {
    // The bound is checked here as well because the argument is evaluated before the helper looks
    // for the end of the text.
    case RegExprNode::Literal: return single(APos < n && AText[APos] == ANode.ch);
    case RegExprNode::Any: return single(true);
    case RegExprNode::Class: {
      const bool member = APos < n && ANode.members.find(AText[APos]) != std::u16string::npos;
      // Membership and inversion must differ: for "[^a]" a 'b' is no member and the class is
      // inverted, so it is accepted.
      return single(member != ANode.inverse);
    }
    case RegExprNode::Seq: {
      // Each child starts from all the ends of the one before it. Once the set is empty it stays
      // empty, and the sequence fails.
      std::set<int> positions{APos};
      for (const auto& child : ANode.children) {
        std::set<int> next;
        for (int p : positions)
          for (int e : regExprEnds(child, AText, p)) next.insert(e);
        positions = std::move(next);
      }
      return positions;
    }
    case RegExprNode::Alt: {
      std::set<int> result;
      for (const auto& child : ANode.children)
        for (int e : regExprEnds(child, AText, APos)) result.insert(e);
      return result;
    }
    case RegExprNode::Repeat: {
      auto step = [&](const std::set<int>& AFrom) {
        std::set<int> next;
        for (int p : AFrom)
          for (int e : regExprEnds(ANode.children[0], AText, p)) next.insert(e);
        return next;
      };
      std::set<int> positions{APos};
      // The mandatory rounds replace the set and don't add to it, since stopping before the
      // minimum is not a match; only the optional rounds below collect their ends.
      for (int count = 0; count < ANode.min; ++count) positions = step(positions);
      std::set<int> result = positions;
      if (ANode.max >= 0) {
        for (int count = ANode.min; count < ANode.max; ++count) {
          positions = step(positions);
          result.insert(positions.begin(), positions.end());
        }
        return result;
      }
      // Unbounded: every position one more repetition reaches.
      std::vector<int> work(result.begin(), result.end());
      // A position is queued only when it is new, and there are finitely many of them plus the
      // sentinel. The loop therefore ends even if the child matches the empty text and returns its
      // own start.
      while (!work.empty()) {
        const int p = work.back();
        work.pop_back();
        for (int e : regExprEnds(ANode.children[0], AText, p))
          if (result.insert(e).second) work.push_back(e);
      }
      return result;
    }
  }
  return {};
}

// Writes the pattern text and builds the matching tree in the same calls, so the two must be
// extended together and in the same order. It produces only patterns the engine compiles, which
// means respecting the rules on what a quantifier may follow.
class RegExprGenerator {
 public:
  explicit RegExprGenerator(unsigned ASeed) : random_(ASeed) {}

  // Top level: alternatives that may be empty through their quantifiers.
  RegExprNode Pattern(std::string& AText) {
    RegExprNode alt{RegExprNode::Alt};
    const int count = Pick(1, 3);
    for (int i = 0; i < count; ++i) {
      if (i > 0) AText += "|";
      alt.children.push_back(Sequence(AText, 0, false));
    }
    return alt;
  }

 private:
  // The engine's number sequence is fixed by the C++ standard, but the distribution's mapping is
  // not, so one seed can give other patterns with another standard library.
  int Pick(int ALow, int AHigh) { return std::uniform_int_distribution<int>(ALow, AHigh)(random_); }

  RegExprNode Sequence(std::string& AText, int ADepth, bool ANonNullable) {
    RegExprNode seq{RegExprNode::Seq};
    const int count = Pick(1, 3);
    for (int i = 0; i < count; ++i) seq.children.push_back(QuantifiedItem(AText, ADepth));
    // A group that could be empty may get a '+' later, and the engine refuses "(a?)+". The added
    // literal prevents that: "a?b*" becomes "a?b*c" in the text and in the tree alike.
    if (ANonNullable && seq.Nullable()) {
      seq.children.push_back(RegExprNode{RegExprNode::Literal, u'c'});
      AText += "c";
    }
    return seq;
  }

  RegExprNode Item(std::string& AText, int ADepth) {
    // Values 5 and 6 both fall to the default branch, so above the depth limit a group comes up
    // two times in seven. From depth 2 on the range ends at 4, which stops the recursion.
    switch (Pick(0, ADepth < 2 ? 6 : 4)) {
      case 0: return Literal(AText, u'a');
      case 1: return Literal(AText, u'b');
      case 2: AText += "."; return RegExprNode{RegExprNode::Any};
      case 3: {
        // The two tables run in parallel: the members at one index spell out the class text at the
        // same index, with subranges expanded. For the inverted entries they list what is
        // excluded, and the '^' in second place sets the flag.
        static const char* const classes[] = {"[ab]", "[^a]", "[a-b]", "[b-c]", "[^bc]"};
        static const char16_t* const members[] = {u"ab", u"a", u"ab", u"bc", u"bc"};
        const int k = Pick(0, 4);
        AText += classes[k];
        RegExprNode node{RegExprNode::Class};
        node.members = members[k];
        node.inverse = classes[k][1] == '^';
        return node;
      }
      case 4: return Literal(AText, u'c');
      default: {
        // Groups never match the empty text unless quantified.
        AText += "(";
        RegExprNode alt{RegExprNode::Alt};
        const int count = Pick(1, 2);
        for (int i = 0; i < count; ++i) {
          if (i > 0) AText += "|";
          alt.children.push_back(Sequence(AText, ADepth + 1, true));
        }
        AText += ")";
        return alt;
      }
    }
  }

  RegExprNode Literal(std::string& AText, char16_t c) {
    AText += static_cast<char>(c);
    return RegExprNode{RegExprNode::Literal, c};
  }

  static RegExprNode Repeat(RegExprNode AChild, int AMin, int AMax) {
    RegExprNode node{RegExprNode::Repeat};
    node.min = AMin;
    node.max = AMax;
    node.children.push_back(std::move(AChild));
    return node;
  }

  // Four of the ten draws leave the item bare. Forms with a zero minimum return at once, because a
  // further quantifier on an item that may be missing is an error in cases such as "a?*" and
  // "a*+"; the others may go on to get a second one.
  RegExprNode QuantifiedItem(std::string& AText, int ADepth) {
    RegExprNode item = Item(AText, ADepth);
    bool repeats = false;
    switch (Pick(0, 9)) {
      case 0: AText += "?"; return Repeat(std::move(item), 0, 1);
      case 1: AText += "*"; return Repeat(std::move(item), 0, -1);
      case 2: AText += "+"; item = Repeat(std::move(item), 1, -1); repeats = true; break;
      case 3: {
        const int n = Pick(0, 3);
        AText += "{" + std::to_string(n) + "}";
        item = Repeat(std::move(item), n, n);
        if (n == 0) return item;
        break;
      }
      case 4: {
        // The upper count is built on the lower one, so a reversed pair such as "{3,2}", which
        // doesn't compile, can't come up.
        const int n = Pick(0, 2), m = n + Pick(0, 2);
        AText += "{" + std::to_string(n) + "," + std::to_string(m) + "}";
        item = Repeat(std::move(item), n, m);
        if (n == 0) return item;
        break;
      }
      case 5: {
        const int n = Pick(0, 2);
        AText += "{" + std::to_string(n) + ",}";
        item = Repeat(std::move(item), n, -1);
        if (n == 0) return item;
        repeats = true;
        break;
      }
      default: return item;
    }
    // A second quantifier on a quantified item that cannot be missing.
    if (Pick(0, 5) == 0) {
      AText += "?";
      return Repeat(std::move(item), 0, 1);
    }
    // The '*' is added only behind an unbounded repeat, as in "a+*", which the compile table lists
    // as valid.
    if (repeats && Pick(0, 5) == 0) {
      AText += "*";
      return Repeat(std::move(item), 0, -1);
    }
    return item;
  }

  std::mt19937 random_;
};

TEST_F(RegExpr, AgreesWithABacktrackingMatcherOnRandomPatterns) {
  // Patterns and texts draw from separate generators, so changing the number or length of the
  // texts leaves the patterns as they are.
  RegExprGenerator generator(20261212);
  std::mt19937 random(7);
  int checkedTexts = 0;
  for (int p = 0; p < 300; ++p) {
    std::string pattern;
    RegExprNode root = generator.Pattern(pattern);
    SCOPED_TRACE(pattern);
    TcxRegExpr expr;
    ASSERT_EQ(regExprCompile(expr, pattern), "");
    for (int t = 0; t < 30; ++t) {
      std::u16string text;
      const int length = std::uniform_int_distribution<int>(0, 9)(random);
      // Draws from a, b and c, the letters the generated patterns use, so that texts get deep into
      // a pattern instead of failing at once.
      for (int i = 0; i < length; ++i) text += static_cast<char16_t>(u'a' + random() % 3);
      SCOPED_TRACE(regExprUtf8(text));
      expr.Reset();
      // At each prefix: complete exactly when the matcher ends there; the
      // next character accepted exactly when the longer prefix can still be
      // completed.
      for (size_t k = 0;; ++k) {
        const std::u16string prefix = text.substr(0, k);
        const std::set<int> ends = regExprEnds(root, prefix, 0);
        // The matcher also returns shorter ends; only an end at k means that the whole prefix
        // matches.
        ASSERT_EQ(expr.IsFinal(), ends.count(static_cast<int>(k)) > 0) << "after " << k;
        if (k == text.size()) break;
        const std::set<int> longer = regExprEnds(root, text.substr(0, k + 1), 0);
        // For "ab" and the text "ac", the prefix "a" gives the sentinel and is viable, while "ac"
        // gives no ends and must be refused. An end before k + 1 doesn't count: "a?" on "b" ends
        // at 0, yet the b has to be refused.
        const bool viable = longer.count(static_cast<int>(k + 1)) > 0 || longer.count(kRegExprMore) > 0;
        char16_t c = text[k];
        ASSERT_EQ(expr.Next(c), viable) << "character " << k;
        if (!viable) break;
      }
      // Reached after a refusal too, because the breaks leave only the prefix loop; the total of
      // 9000 below confirms that no text was passed over.
      ++checkedTexts;
    }
  }
  EXPECT_EQ(checkedTexts, 300 * 30);
}

}  // namespace
