/*
 * Checks that sort keys put texts in the same order as AnsiCompareText, under several locales. The
 * texts come from a fixed list of hard cases or from seeded random generators, and a shared helper
 * compares the pairs of a set directly, through the key set and through single keys. A
 * parameterized fixture switches the thread's locale before a test body runs and puts it back
 * afterwards. Further tests build the set in slices, on threads or from texts handed over in
 * blocks, and hold the result against a build done in one call.
 */
#include "platform/rtl/sortkey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtl/formatsettings.h"
#include "platform/rtl/ustring.h"

namespace rtl {
namespace {

class ScopedThreadLocale {
 public:
  // saved_ is initialised before the constructor's body runs, so it holds the locale in force
  // before the switch.
  explicit ScopedThreadLocale(LCID lcid) : saved_(GetThreadLocale()) { SetThreadLocale(lcid); }
  // Runs also when a test returns early from a failed ASSERT, so the next test starts from the
  // earlier locale.
  ~ScopedThreadLocale() { SetThreadLocale(saved_); }

 private:
  LCID saved_;
};

// Brings a comparison result down to -1, 0 or 1, so that only its direction counts when it is held
// against Compare.
int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// Accents, case, empty texts, embedded digits, ligatures, dotted and dotless
// i, a surrogate pair, punctuation and spaces.
std::vector<String> trickyTexts() {
  // A hex escape takes in as many hex digits as follow, so the literal with \x9F is split before
  // its "e". "i" is listed twice to have equal texts at different indexes, and the last few differ
  // around a length of eight characters.
  const char* const utf8[] = {"",       "a",      "A",     "ab",      "aB",     "Ab",      "b",       "\xC3\xA1",
                              "\xC3\x81", "\xC3\xA0", "a b",   "a1",      "a10",    "a2",      "A2",      "a\xC3\xA4",
                              "\xC3\xA4", "\xC3\xA6", "ae",    "\xC3\x9F", "ss",     ("Stra\xC3\x9F" "e"), "strasse",
                              "r\xC3\xA9sum\xC3\xA9", "resume", "RESUME", "x9", "9", "10", " ", "  ", "-", "_a",
                              "\xC3\xA9", "e", "f", "zz", "Z", "\xC4\xB0", "\xC4\xB1", "i", "I", "\xE4\xB8\xAD",
                              "\xF0\x9D\x92\x9C", "aa", "aaa", "ch", "h", "cz", "y", "i", "\xC3\xA5", "o\xCC\x88",
                              "\xC3\xB6", "abcdefgh", "abcdefghi", "ABCDEFGHa", "abcdefgh1", "abcdefg"};
  std::vector<String> out;
  for (const char* s : utf8) out.push_back(Utf8ToString(s));
  return out;
}

// The standard fixes the output of mt19937 for a given seed, so a failing set comes back the same
// on the next run.
std::vector<String> randomTexts(const std::vector<Char>& alphabet, int count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<String> out;
  for (int i = 0; i < count; ++i) {
    // Lengths run from 0 to 12, so empty texts turn up too; with the prefix added below a text
    // reaches at most 20 characters.
    String s(random() % 13, u' ');
    for (Char& c : s) c = alphabet[random() % alphabet.size()];
    // Shared beginnings make the tails past the first eight bytes matter.
    if (i % 3 == 0) s = u"Prefixed" + s;
    out.push_back(s);
  }
  return out;
}

// Gives 56 characters: a space, three digits and both cases of the 26 letters. Punctuation and
// accents are left to mixedAlphabet.
std::vector<Char> asciiAlphabet() {
  std::vector<Char> out{u' ', u'0', u'1', u'9'};
  for (Char c = u'a'; c <= u'z'; ++c) out.push_back(c);
  for (Char c = u'A'; c <= u'Z'; ++c) out.push_back(c);
  return out;
}

// U+0308 is a combining mark: after an 'a' it spells a letter that is also in the list as the
// single character U+00E4, and it can also open a text with no letter before it.
std::vector<Char> mixedAlphabet() {
  std::vector<Char> out = {u'a', u'A', u'b', u'e', u'E', u'z', u'1', u'2', u' ', u'-', u'\u00E9', u'\u00C9',
                           u'\u00E4', u'\u00DF', u'\u0131', u'\u0130', u'\u00E5', u'\u4E2D', u'\u0308'};
  return out;
}

// Every pair of the set: the keys' order is AnsiCompareText's.
void expectKeysOrderAsAnsiCompareText(const std::vector<String>& texts) {
  // The views point into texts, so the strings must stay alive and unchanged while the views are
  // read.
  std::vector<StringView> views(texts.begin(), texts.end());
  TAnsiTextSortKeys keys(views.data(), views.size());
  ASSERT_EQ(keys.Count(), texts.size());
  // The second way to a key: one string for a text on its own, ordered by plain byte comparison.
  std::vector<std::string> single;
  for (const String& t : texts) single.push_back(AnsiTextSortKey(t));
  // A set of 300 texts makes 90,000 pairs; stopping after five failures keeps the output of a
  // broken build readable.
  int failures = 0;
  for (size_t i = 0; i < texts.size() && failures < 5; ++i)
    for (size_t j = 0; j < texts.size() && failures < 5; ++j) {
      const int expected = sign(AnsiCompareText(texts[i], texts[j]));
      const int viaSet = keys.Compare(i, j);
      // Neither key being smaller gives 0, so texts that AnsiCompareText calls equal need
      // identical key bytes.
      const int viaKey = single[i] < single[j] ? -1 : (single[j] < single[i] ? 1 : 0);
      if (viaSet != expected || viaKey != expected) {
        ++failures;
        ADD_FAILURE() << "\"" << StringToUtf8(texts[i]) << "\" vs \"" << StringToUtf8(texts[j])
                      << "\": AnsiCompareText " << expected << ", set keys " << viaSet << ", single keys " << viaKey;
      }
    }
}

struct LocaleCase {
  // Becomes the end of the test's name, so it may hold letters and digits only and must be unique
  // in the table.
  const char* name;
  LCID locale;
  // Whether ASCII texts may take the folded form there: false where the
  // locale tailors letters (Danish "aa", Czech "ch", Lithuanian "y"...).
  bool foldsAscii;
};

const LocaleCase kLocales[] = {
    {"EnglishUS", 0x0409, true}, {"PortugueseBR", 0x0416, true}, {"Turkish", 0x041F, false},
    {"Danish", 0x0406, false},   {"Czech", 0x0405, false},       {"Lithuanian", 0x0427, false},
    {"Japanese", 0x0411, true},
};

class AnsiTextSortKeyOrder : public testing::TestWithParam<LocaleCase> {
 protected:
  // googletest makes a new fixture for each test, so the locale is set before the body starts and
  // restored when the fixture is destroyed.
  ScopedThreadLocale locale_{GetParam().locale};
};

TEST_P(AnsiTextSortKeyOrder, TrickyTexts) {
  const std::vector<String> texts = trickyTexts();
  expectKeysOrderAsAnsiCompareText(texts);
  std::vector<StringView> views(texts.begin(), texts.end());
  EXPECT_FALSE(TAnsiTextSortKeys(views.data(), views.size()).FoldedAscii());  // accents present
}

TEST_P(AnsiTextSortKeyOrder, RandomMixedTexts) { expectKeysOrderAsAnsiCompareText(randomTexts(mixedAlphabet(), 300, 7)); }

// Letters, digits and spaces only, with the pairs that locales tailor.
TEST_P(AnsiTextSortKeyOrder, AsciiTextsTakeTheFoldedFormOnlyWhereTheLocaleAllows) {
  std::vector<String> texts = randomTexts(asciiAlphabet(), 300, 11);
  // Short texts put the tailored pairs next to their neighbours. In English "ch" comes before "cz"
  // and "h"; in Czech "ch" counts as a letter of its own after "h", so the order is "cz", "h",
  // "ch".
  for (const char16_t* s : {u"aa", u"AA", u"ab", u"z", u"ch", u"cz", u"h", u"i", u"y", u"I", u"", u"10", u"9 "})
    texts.push_back(s);
  expectKeysOrderAsAnsiCompareText(texts);
  std::vector<StringView> views(texts.begin(), texts.end());
  EXPECT_EQ(TAnsiTextSortKeys(views.data(), views.size()).FoldedAscii(), GetParam().foldsAscii);
}

// Built in slices on several threads at once: the same keys as one build,
// prefixes and tails alike, whatever the form. The keys compare as
// AnsiCompareText, so every pair across the slices is checked too.
TEST_P(AnsiTextSortKeyOrder, SlicedBuildOnThreadsMakesTheSameKeys) {
  const std::vector<String> sets[] = {randomTexts(asciiAlphabet(), 300, 5), randomTexts(mixedAlphabet(), 300, 9)};
  for (const std::vector<String>& texts : sets) {
    std::vector<StringView> views(texts.begin(), texts.end());
    const TAnsiTextSortKeys whole(views.data(), views.size());
    // 1000 asks for more parts than the 300 texts there are, so a split must cope with fewer texts
    // than parts.
    for (const int parts : {2, 7, 1000}) {
      TAnsiTextSortKeys sliced;
      int ran = 0;
      // The runner has to call part for 0 to count - 1 and return only when all of them are done.
      // Joining before the return also keeps the reference to part valid in the threads, while i
      // is copied because the loop goes on changing it.
      sliced.Build(views.data(), views.size(), parts, [&ran](int count, const std::function<void(int)>& part) {
        std::vector<std::thread> threads;
        for (int i = 0; i < count; ++i) threads.emplace_back([&part, i] { part(i); });
        for (std::thread& t : threads) t.join();
        // Added on the calling thread after the joins, so the counter needs no lock; above zero it
        // proves that the build used the runner.
        ran += count;
      });
      EXPECT_GT(ran, 0);
      ASSERT_EQ(sliced.Count(), texts.size());
      EXPECT_EQ(sliced.FoldedAscii(), whole.FoldedAscii());
      int failures = 0;
      for (size_t i = 0; i < texts.size() && failures < 5; ++i) {
        if (sliced.Prefix(i) != whole.Prefix(i)) ++failures, ADD_FAILURE() << "prefix " << i << ", parts " << parts;
        for (size_t j = 0; j < texts.size() && failures < 5; ++j)
          if (sliced.Compare(i, j) != sign(AnsiCompareText(texts[i], texts[j])))
            ++failures, ADD_FAILURE() << "pair " << i << ", " << j << ", parts " << parts;
      }
    }
  }
}

// Texts are read a block at a time: a set several blocks long whose only
// text without a folded form comes in the last block of a slice (and one
// whose texts all fold) keys as a build text by text would, on every split.
TEST_P(AnsiTextSortKeyOrder, TextsReadInBlocksKeyAsOneByOne) {
  // Five full blocks and three texts more, so even a single slice needs at least six reads, which
  // is what the check on calls below counts on.
  const size_t n = 5 * TAnsiTextSortKeys::kTextBlock + 3;
  std::vector<String> folding = randomTexts(asciiAlphabet(), static_cast<int>(n), 21);
  std::vector<String> late = folding;
  // The last text but one: the earlier blocks all fold, so work already done in the folded form
  // must not survive in the result.
  late[n - 2] = u"r\u00E9sum\u00E9";
  for (const std::vector<String>* texts : {&folding, &late}) {
    std::vector<StringView> views(texts->begin(), texts->end());
    for (const int parts : {1, 3}) {
      size_t calls = 0, largest = 0;
      TAnsiTextSortKeys keys;
      keys.Build(
          views.size(), parts,
          [](int count, const std::function<void(int)>& part) {
            // The parts run one after another on this thread, so the reader below may change calls
            // and largest without a lock.
            for (int i = 0; i < count; ++i) part(i);
          },
          [&](size_t first, size_t count, StringView* out) {
            ++calls;
            largest = std::max(largest, count);
            // first counts from the start of the whole set, not of the slice, while out is filled
            // from 0.
            for (size_t k = 0; k < count; ++k) out[k] = views[first + k];
          });
      EXPECT_LE(largest, TAnsiTextSortKeys::kTextBlock);
      EXPECT_GT(calls, 5u);
      ASSERT_EQ(keys.Count(), n);
      const TAnsiTextSortKeys whole(views.data(), views.size());
      EXPECT_EQ(keys.FoldedAscii(), whole.FoldedAscii());
      if (texts == &late) EXPECT_FALSE(keys.FoldedAscii());
      int failures = 0;
      for (size_t i = 0; i < n && failures < 5; ++i) {
        if (keys.Prefix(i) != whole.Prefix(i)) ++failures, ADD_FAILURE() << "prefix " << i << ", parts " << parts;
        // One partner for each text keeps the work linear in n, where all pairs would be
        // quadratic. The multiplier spreads the partners over the set: text 0 meets 13 % n, text 1
        // meets 7932 % n.
        const size_t j = (i * 7919 + 13) % n;
        if (keys.Compare(i, j) != sign(AnsiCompareText((*texts)[i], (*texts)[j])))
          ++failures, ADD_FAILURE() << "pair " << i << ", " << j << ", parts " << parts;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Locales, AnsiTextSortKeyOrder, testing::ValuesIn(kLocales),
                         [](const testing::TestParamInfo<LocaleCase>& i) { return std::string(i.param.name); });

TEST(AnsiTextSortKeys, EmptySetAndRebuild) {
  TAnsiTextSortKeys keys;
  // A null pointer is accepted as long as the count is 0.
  keys.Build(nullptr, 0);
  EXPECT_EQ(keys.Count(), 0u);
  const StringView first[] = {u"b", u"A"};
  keys.Build(first, 2);
  EXPECT_EQ(keys.Compare(0, 1), 1);
  const StringView second[] = {u"\u00E9", u"E", u"e"};
  keys.Build(second, 3);  // nothing of the first build leaks into the second
  ASSERT_EQ(keys.Count(), 3u);
  // "E" and "e" differ in case only and compare equal; index 2 did not exist in the first build.
  EXPECT_EQ(keys.Compare(1, 2), 0);
  EXPECT_EQ(keys.Compare(0, 1), sign(AnsiCompareText(u"\u00E9", u"E")));
}

}  // namespace
}  // namespace rtl
