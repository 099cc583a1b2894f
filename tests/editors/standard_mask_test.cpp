// Standard picture masks: compiling the head, body and sections, laying texts
// into the mask, the value form and the full-validity test.
#include <gtest/gtest.h>

#include <string>

#include "lib/editors/cxStandardMask.h"
#include "platform/rtl/ustring.h"
#include "tests/editors/mask_separators.h"

using namespace editors;
using editorstest::MaskSeparatorsTest;

namespace {

class StandardMask : public MaskSeparatorsTest {};

std::string standardMaskUtf8(const rtl::String& s) { return rtl::StringToUtf8(s); }

struct StandardMaskCompileCase {
  const char16_t* mask;
  const char16_t* fullEmpty;
  const char16_t* empty;
  char16_t blank;
  bool saveLiterals;
  bool leading;
};

TEST_F(StandardMask, CompilesHeadBodyAndSections) {
  const StandardMaskCompileCase cases[] = {
      {u"!99/99/0000;1;_", u"__/__/____", u"  /  /    ", u'_', true, true},
      {u"!99/99/9999;1; ", u"  /  /    ", u"  /  /    ", u' ', true, true},
      {u"000-000;0;*", u"***-***", u"      ", u'*', false, false},
      {u"00;0", u"__", u"  ", u'_', false, false},
      {u"00;1", u"__", u"  ", u'_', true, false},
      // Not a section: the characters are literals.
      {u"0;2;_", u"_;2;_", u" ;2;_", u'_', true, false},
      {u"0;1;", u"_;1;", u" ;1;", u'_', true, false},
      {u"0;1;_x", u"_;1;_x", u" ;1;_x", u'_', true, false},
      // A trailing "\" is dropped; "\0" is the literal 0.
      {u"\\00\\", u"0_", u"0 ", u'_', true, false},
      {u"0!L", u"_!_", u" ! ", u'_', true, false},
      {u"<>>l<A#cC9", u"______", u"      ", u'_', true, false},
      {u"(000) 000-0000", u"(___) ___-____", u"(   )    -    ", u'_', true, false},
      {u"", u"", u"", u'_', true, false},
      {u"!", u"", u"", u'_', true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(standardMaskUtf8(c.mask));
    TcxStandardMask mask;
    mask.Compile(c.mask);
    EXPECT_EQ(standardMaskUtf8(mask.FullEmptyString()), standardMaskUtf8(c.fullEmpty));
    EXPECT_EQ(standardMaskUtf8(mask.EmptyString()), standardMaskUtf8(c.empty));
    EXPECT_EQ(mask.Count(), static_cast<int>(std::u16string_view(c.fullEmpty).size()));
    EXPECT_EQ(mask.Blank(), c.blank);
    EXPECT_EQ(mask.SaveLiteralCharacters(), c.saveLiterals);
    EXPECT_EQ(mask.Leading(), c.leading);
    EXPECT_EQ(mask.Mask(), rtl::String(c.mask));
  }
}

TEST_F(StandardMask, SeparatorsAreTakenWhenCompiling) {
  SetSeparators(u'.', u'h', u',');
  TcxStandardMask mask;
  mask.Compile(u"99/99 00:00");
  EXPECT_EQ(mask.FullEmptyString(), u"__.__ __h__");
  SetSeparators(u'-', u':', u',');
  EXPECT_EQ(mask.FullEmptyString(), u"__.__ __h__");
  mask.Compile(u"99/99 00:00");
  EXPECT_EQ(mask.FullEmptyString(), u"__-__ __:__");
}

TEST_F(StandardMask, RecompilingReplacesEverything) {
  TcxStandardMask mask;
  mask.Compile(u"!000;0;*");
  mask.Compile(u"LL");
  EXPECT_FALSE(mask.Leading());
  EXPECT_TRUE(mask.SaveLiteralCharacters());
  EXPECT_EQ(mask.Blank(), u'_');
  EXPECT_EQ(mask.FullEmptyString(), u"__");
  mask.Clear();
  EXPECT_EQ(mask.Count(), 0);
  EXPECT_EQ(mask.Mask(), u"");
}

struct StandardMaskFormatCase {
  const char16_t* mask;
  const char16_t* text;
  bool changeCase;
  bool matchForBlanksAndLiterals;
  const char16_t* expected;
};

TEST_F(StandardMask, FormatLaysTheTextIntoTheMask) {
  const StandardMaskFormatCase cases[] = {
      // Leading fill from the right.
      {u"!99/99/0000;1;_", u"1", true, true, u"__/__/___1"},
      {u"!000", u"1 2", true, true, u"1_2"},
      {u"!000", u"12", true, true, u"_12"},
      // The third digit passes over the literal; the fifth finds no item.
      {u"00-00", u"12345", true, true, u"12-34"},
      // The digit position that refuses a letter stays blank.
      {u"00-LL", u"1ab", true, true, u"1_-ab"},
      // A blank keeps its many position blank.
      {u"000", u"1 3", true, true, u"1_3"},
      {u"000", u"1_3", true, true, u"1_3"},
      {u"00-00", u"12-34", true, true, u"12-34"},
      // Case control, and the text as typed when case is not to change.
      {u">lll", u"abc", true, true, u"ABC"},
      {u">lll", u"abc", false, true, u"abc"},
      {u">l<>l", u"ab", true, true, u"Ab"},
      {u"<LL", u"AB", true, true, u"ab"},
      // A refusing item's case conversion carries over to the next one.
      {u">0L", u"a", true, true, u"_A"},
      {u">0L", u"a", false, true, u"_a"},
      // A literal matched after such a conversion keeps its own case.
      {u">0B", u"b", false, true, u"_B"},
      {u"###", u"+-1", true, true, u"+-1"},
      {u"LL", u"12", true, true, u"__"},
      {u"c", u"", true, true, u"_"},
      // A value text without its literals is laid over the many items only;
      // with matching for literals the "-" finds its literal.
      {u"000-000;0;*", u"1-2", true, false, u"12*-***"},
      {u"000-000;0;*", u"1-2", true, true, u"1**-2**"},
      {u"000-000;0;*", u"123456", true, false, u"123-456"},
      {u"ccc", u"", true, true, u"___"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(standardMaskUtf8(c.mask) + " <- " + standardMaskUtf8(c.text));
    TcxStandardMask mask;
    mask.Compile(c.mask);
    rtl::String text = c.text;
    mask.Format(text, c.changeCase, c.matchForBlanksAndLiterals);
    EXPECT_EQ(standardMaskUtf8(text), standardMaskUtf8(c.expected));
  }
}

TEST_F(StandardMask, FormatKeepsTheDateSeparatorOfTheMask) {
  SetSeparators(u'.', u':', u',');
  TcxStandardMask mask;
  mask.Compile(u"!99/99/9999;1; ");
  rtl::String text = u"5.3.2024";
  mask.Format(text);
  EXPECT_EQ(text, u" 5. 3.2024");
  mask.Format2(text);
  EXPECT_EQ(text, u" 5. 3.2024");
}

struct StandardMaskFormat2Case {
  const char16_t* mask;
  const char16_t* text;
  const char16_t* expected;
};

TEST_F(StandardMask, Format2GivesTheValueForm) {
  const StandardMaskFormat2Case cases[] = {
      {u"000-000;0;*", u"123-45*", u"12345 "},
      {u"000-000;1;*", u"123-45*", u"123-45 "},
      {u"00-00", u"1_-_4", u"1 - 4"},
      // A literal equal to the blank stays.
      {u"0\\_0", u"1__", u"1_ "},
      // Only the positions the text has are read.
      {u"00-00", u"1", u"1"},
      {u"00-00;0", u"12-", u"12"},
      {u"00-00", u"", u""},
      {u"0", u"12345", u"1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(standardMaskUtf8(c.mask) + " <- " + standardMaskUtf8(c.text));
    TcxStandardMask mask;
    mask.Compile(c.mask);
    rtl::String text = c.text;
    mask.Format2(text);
    EXPECT_EQ(standardMaskUtf8(text), standardMaskUtf8(c.expected));
  }
}

struct StandardMaskValidCase {
  const char16_t* mask;
  const char16_t* text;
  bool valid;
  const char16_t* after;  // the text as the test left it
};

TEST_F(StandardMask, IsFullValidChecksEveryPosition) {
  const StandardMaskValidCase cases[] = {
      {u"00-LL", u"1_-ab", false, nullptr},
      {u"09-LL", u"1_-ab", true, nullptr},
      {u"09-LL", u"1 -ab", true, nullptr},
      {u"00-00", u"12+34", false, nullptr},
      {u"00-00", u"12_34", false, nullptr},
      {u"00-00", u"12-34", true, nullptr},
      // Only a text of exactly Count characters can be valid.
      {u"00-00", u"12-3", false, nullptr},
      {u"00-00", u"12-345", false, nullptr},
      {u"00-00", u"", false, nullptr},
      {u"", u"", true, nullptr},
      // The items' case control rewrites the text in place.
      {u">LL", u"ab", true, u"AB"},
      {u"<CC", u"X1", true, u"x1"},
      {u"##", u"+_", true, nullptr},
      {u"a", u"_", true, nullptr},
      {u"A", u"_", false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(standardMaskUtf8(c.mask) + " ? " + standardMaskUtf8(c.text));
    TcxStandardMask mask;
    mask.Compile(c.mask);
    rtl::String text = c.text;
    EXPECT_EQ(mask.IsFullValid(text), c.valid);
    EXPECT_EQ(standardMaskUtf8(text), standardMaskUtf8(c.after ? c.after : c.text));
  }
}

TEST_F(StandardMask, ItemsTestTheirCharacterClasses) {
  TcxStandardMask mask;
  mask.Compile(u"L0#Cç");
  ASSERT_EQ(mask.Count(), 5);
  struct {
    int item;
    char32_t ch;
    bool accepted;
  } cases[] = {
      {0, U'é', true}, {0, U'1', false}, {0, U' ', false}, {1, U'7', true}, {1, U'x', false},
      {2, U'-', true}, {2, U'+', true},  {2, U'*', false}, {3, U'*', true}, {4, U'ç', true},
      {4, U'c', false}, {3, U'\0', false},
      // Characters outside the basic plane are judged whole.
      {0, U'\U0001D400', true}, {0, U'\U0001F600', false}, {1, U'\U0001D7CF', true}, {1, U'\U0001F600', false},
      {3, U'\U0001F600', true},
  };
  for (const auto& c : cases) {
    char32_t ch = c.ch;
    EXPECT_EQ(mask.Items(c.item)->Check(ch), c.accepted) << c.item << " " << static_cast<int>(c.ch);
  }
}

}  // namespace
