// The library's ordering and equality of variants and the condition arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lib/data/cxVariants.h"
#include "platform/rtl/except.h"

namespace data {
namespace {

using rtl::Null;
using rtl::Unassigned;

// Checks how variants are ordered and matched, mostly by running tables of literal pairs through
// VarCompare, VarEquals, VarSortCompare and VarEqualsExact. VarCompare may answer -1 from both
// sides for a pair it cannot order, while VarSortCompare has to give opposite signs when its
// arguments are swapped, which is what sorting relies on. The remaining tests cover the questions
// asked about a variant's kind and the arrays that hold the operands of between and list
// conditions.
Variant arrayOf(std::initializer_list<Variant> items) { return rtl::VarArrayOf(items); }

struct CompareCase {
  const char* what;
  Variant a, b;
  // The exact result is compared, not its sign: an array of 3 items against one of 5 gives -2, and
  // the reverse gives 2.
  int expected;
};

class VarCompareTable : public ::testing::TestWithParam<CompareCase> {};

TEST_P(VarCompareTable, GivesTheOrderOfTheRules) {
  const CompareCase& c = GetParam();
  EXPECT_EQ(VarCompare(c.a, c.b), c.expected) << c.what;
  // Each row also ties VarEquals to VarCompare: the two values are equal exactly where the
  // expected order is 0.
  EXPECT_EQ(VarEquals(c.a, c.b), c.expected == 0) << c.what;
}

// Many pairs are listed both ways because swapping does not simply flip the sign: the text abc
// against 5 gives -1, and so does 5 against abc. Length is looked at before content, so 3 items
// against 5 gives -2 although the first three items match. With equal lengths the first difference
// decides, so {1, 2, 3} against {1, 5, 0} gives -1 from 2 and 5, whatever the last items are.
INSTANTIATE_TEST_SUITE_P(
    Cases, VarCompareTable,
    ::testing::Values(
        CompareCase{"Empty, Empty", Unassigned(), Unassigned(), 0},
        CompareCase{"Empty, Null", Unassigned(), Null(), -1},
        CompareCase{"Null, Empty", Null(), Unassigned(), 1},
        CompareCase{"Empty, 0", Unassigned(), Variant(0), -1},
        CompareCase{"0, Empty", Variant(0), Unassigned(), 1},
        CompareCase{"Null, 5", Null(), Variant(5), -1},
        CompareCase{"5, Null", Variant(5), Null(), 1},
        CompareCase{"Null, Null", Null(), Null(), 0},
        CompareCase{"Null, empty text", Null(), Variant(String()), -1},
        CompareCase{"2, 10", Variant(2), Variant(10), -1},
        CompareCase{"Int64 limit, Int64 limit - 1", Variant(std::numeric_limits<long long>::max()),
                    Variant(std::numeric_limits<long long>::max() - 1), 1},
        CompareCase{"byte 7, double 7.0", Variant(static_cast<unsigned char>(7)), Variant(7.0), 0},
        CompareCase{"currency 1.5, double 1.5", Variant(rtl::Currency::FromScaled(15000)), Variant(1.5), 0},
        CompareCase{"ordinal text: B before a", Variant(u"B"), Variant(u"a"), -1},
        CompareCase{"text 10, number 9", Variant(u"10"), Variant(9), 1},
        CompareCase{"text that is no number, 5", Variant(u"abc"), Variant(5), -1},
        CompareCase{"5, text that is no number", Variant(5), Variant(u"abc"), -1},
        CompareCase{"False, True", Variant(false), Variant(true), -1},
        CompareCase{"True, True", Variant(true), Variant(true), 0},
        CompareCase{"array, scalar", arrayOf({1}), Variant(99), 1},
        CompareCase{"scalar, array", Variant(99), arrayOf({1}), -1},
        CompareCase{"array, Null", arrayOf({}), Null(), 1},
        CompareCase{"3 items, 5 items", arrayOf({1, 2, 3}), arrayOf({1, 2, 3, 4, 5}), -2},
        CompareCase{"5 items, 3 items", arrayOf({1, 2, 3, 4, 5}), arrayOf({1, 2, 3}), 2},
        CompareCase{"equal arrays", arrayOf({1, Variant(u"x"), Null()}), arrayOf({1, Variant(u"x"), Null()}), 0},
        CompareCase{"first differing item decides", arrayOf({1, 2, 3}), arrayOf({1, 5, 0}), -1},
        CompareCase{"nested arrays", arrayOf({arrayOf({1, 2})}), arrayOf({arrayOf({1, 1})}), 1},
        CompareCase{"empty arrays", arrayOf({}), arrayOf({}), 0}));

TEST(VarCompare, ArraysAreReadFromIndexZero) {
  // An array whose low bound is above 0 has no item 0: not comparable, -1.
  Variant shifted = rtl::VarArrayCreate({1, 2}, rtl::varVariant);
  // Both arrays end at index 2, so a difference of high bounds would be 0 and cannot be the source
  // of the -1 expected from either side.
  Variant plain = rtl::VarArrayCreate({0, 2}, rtl::varVariant);  // same high bound
  EXPECT_EQ(VarCompare(shifted, plain), -1);
  EXPECT_EQ(VarCompare(plain, shifted), -1);
}

// Sorting and grouping: values of one kind keep VarCompare's order; values
// of different kinds go by kind (Booleans, numbers, dates, texts, the rest),
// the same way round from either side.
TEST(VarSortCompare, OrdersWhatVarCompareCannotByKind) {
  const Variant date = Variant::FromDateTime(45000.0);
  // An error value is neither Boolean, number, date nor text, so it stands for the last group in
  // the order of kinds.
  const Variant error = Variant::FromError(5);
  struct Case {
    const char* what;
    Variant a, b;
    int expected;  // the sign
  };
  // Each row is run as written and swapped, so one direction per pair is enough here. The array
  // row shows that the order of kinds also holds inside arrays: the first items are equal, then
  // the text abc comes after the number 5, giving 1.
  const Case cases[] = {
      {"comparable: 2, 10", Variant(2), Variant(10), -1},
      {"comparable: number, numeric text", Variant(5), Variant(u"10"), -1},
      {"comparable: ordinal texts", Variant(u"B"), Variant(u"a"), -1},
      {"comparable: Null, 5", Null(), Variant(5), -1},
      {"comparable: Empty, Null", Unassigned(), Null(), -1},
      {"comparable: equal", Variant(2.5), Variant(2.5), 0},
      {"number before text", Variant(5), Variant(u"abc"), -1},
      {"real before text", Variant(2.5), Variant(u"abc"), -1},
      {"Boolean before text", Variant(true), Variant(u"abc"), -1},
      {"date before text", date, Variant(u"abc"), -1},
      {"text before the rest", Variant(u"abc"), error, -1},
      {"number before the rest", Variant(7), error, -1},
      {"same kind of the rest", error, Variant::FromError(9), 0},
      {"in arrays", arrayOf({1, Variant(u"abc")}), arrayOf({1, Variant(5)}), 1},
      // Values of different kinds go by kind even where VarCompare answers,
      // or the order goes round in a circle (true < 5 < "10" < true).
      {"Boolean before number", Variant(true), Variant(-5), -1},
      {"Boolean before numeric text", Variant(true), Variant(u"10"), -1},
      {"number before numeric text", Variant(50), Variant(u"10"), -1},
      {"number before date", Variant(50000), date, -1},
  };
  // Reduces a result to -1, 0 or 1, so that the table binds the direction and not the size of the
  // number.
  auto sign = [](int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(sign(VarSortCompare(c.a, c.b)), c.expected);
    // Swapping the arguments must flip the sign. Without this a sort could place the same two
    // values differently depending on which one it asks about first.
    EXPECT_EQ(sign(VarSortCompare(c.b, c.a)), -c.expected);
  }
  // VarCompare itself keeps its answer for such values.
  EXPECT_EQ(VarCompare(Variant(5), Variant(u"abc")), -1);
  // Both directions give -1, so each value claims to come before the other; VarSortCompare settles
  // this pair by putting the number first.
  EXPECT_EQ(VarCompare(Variant(u"abc"), Variant(5)), -1);
  // Arrays without an item 0 go by their low bounds.
  Variant shifted = rtl::VarArrayCreate({1, 2}, rtl::varVariant);
  Variant plain = rtl::VarArrayCreate({0, 2}, rtl::varVariant);
  // The low bound 0 comes before the low bound 1, and the swapped call gives the opposite sign,
  // unlike VarCompare on the same two arrays.
  EXPECT_EQ(VarSortCompare(plain, shifted), -1);
  EXPECT_EQ(VarSortCompare(shifted, plain), 1);
  EXPECT_EQ(VarSortCompare(shifted, shifted), 0);
}

// The sign is left open on purpose of the check being about equality: a value that is not a number
// must not give 0 even against itself, so code that takes 0 as a match does not match it.
TEST(VarCompare, NotANumberIsNeverEqual) {
  const Variant nan(std::numeric_limits<double>::quiet_NaN());
  EXPECT_NE(VarCompare(nan, Variant(1.0)), 0);
  EXPECT_NE(VarCompare(nan, nan), 0);
}

// The reference is followed at the time of the comparison. ref is not touched after it is made,
// yet its result against 5 goes from 0 to 1 once target holds 7.
TEST(VarCompare, FollowsByReferenceVariants) {
  Variant target(5);
  const Variant ref = Variant::ByRef(target);
  EXPECT_EQ(VarCompare(ref, Variant(5)), 0);
  target = Variant(7);
  EXPECT_EQ(VarCompare(ref, Variant(5)), 1);
}

struct ExactCase {
  const char* what;
  Variant a, b;
  bool expected;
};

class VarEqualsExactTable : public ::testing::TestWithParam<ExactCase> {};

TEST_P(VarEqualsExactTable, SeparatesBooleansFromNumbers) {
  const ExactCase& c = GetParam();
  EXPECT_EQ(VarEqualsExact(c.a, c.b), c.expected) << c.what;
}

// A Boolean and a number do not match from either side, but a Boolean and its text do, so True
// equals the text True and not 1. Numbers of different types still match, as 3 and 3.0 show.
INSTANTIATE_TEST_SUITE_P(
    Cases, VarEqualsExactTable,
    ::testing::Values(ExactCase{"True, 1", Variant(true), Variant(1), false},
                      ExactCase{"1, True", Variant(1), Variant(true), false},
                      ExactCase{"True, text True", Variant(true), Variant(u"True"), true},
                      ExactCase{"False, text False", Variant(false), Variant(u"False"), true},
                      ExactCase{"False, 0", Variant(false), Variant(0), false},
                      ExactCase{"True, True", Variant(true), Variant(true), true},
                      ExactCase{"Null, False follows VarEquals", Null(), Variant(false), false},
                      ExactCase{"Null, Null", Null(), Null(), true},
                      ExactCase{"numbers as VarEquals", Variant(3), Variant(3.0), true},
                      ExactCase{"False, array", Variant(false), rtl::VarArrayOf({1}), false}));

// Soft null covers Null and zero-length text in each of the three string forms tried here. Empty
// does not count, nor do a single space and the number 0, so a caller that wants Empty included
// has to test for it separately.
TEST(VariantTests, SoftNullDateNumericAndCurrencyKinds) {
  EXPECT_TRUE(VarIsSoftNull(Null()));
  EXPECT_TRUE(VarIsSoftNull(Variant(String())));
  EXPECT_TRUE(VarIsSoftNull(Variant::FromOleStr(u"")));
  EXPECT_TRUE(VarIsSoftNull(Variant::FromAnsiString("")));
  EXPECT_FALSE(VarIsSoftNull(Unassigned()));
  EXPECT_FALSE(VarIsSoftNull(Variant(u" ")));
  EXPECT_FALSE(VarIsSoftNull(Variant(0)));

  EXPECT_TRUE(VarIsDate(Variant::FromDateTime(45000.5)));
  EXPECT_TRUE(VarIsDate(rtl::VarSQLTimeStampCreate(45000.5)));
  // The same number as the date above, held as a plain double: the type decides, not the value.
  EXPECT_FALSE(VarIsDate(Variant(45000.5)));
  Variant date = Variant::FromDateTime(1);
  EXPECT_TRUE(VarIsDate(Variant::ByRef(date)));
  // The SQL time stamp type code comes from a function call, whereas varDouble is a plain name.
  EXPECT_TRUE(VarTypeIsDate(rtl::VarSQLTimeStamp()));
  EXPECT_FALSE(VarTypeIsDate(rtl::varDouble));

  EXPECT_TRUE(VarIsNumericEx(rtl::VarFMTBcdCreate(u"1.25", 10, 2)));
  EXPECT_TRUE(VarIsNumericEx(Variant(1)));
  // Text that reads as a number is not numeric, although the decimal above, built from text, is.
  EXPECT_FALSE(VarIsNumericEx(Variant(u"1")));
  EXPECT_TRUE(VarTypeIsCurrency(rtl::varCurrency));
  EXPECT_TRUE(VarTypeIsCurrency(rtl::VarFMTBcd()));
  EXPECT_FALSE(VarTypeIsCurrency(rtl::varDouble));
}

// The result is a zero-based array of two items with the lower end at 0 and the upper end at 1.
// The ends are kept as given, even when they are of different kinds, like 1 and z here.
TEST(ConditionArrays, BetweenAndListArrays) {
  const Variant between = VarBetweenArrayCreate(Variant(1), Variant(u"z"));
  EXPECT_EQ(rtl::VarArrayLowBound(between, 1), 0);
  EXPECT_EQ(rtl::VarArrayHighBound(between, 1), 1);
  EXPECT_EQ(VarCompare(between[0], Variant(1)), 0);
  EXPECT_EQ(VarCompare(between[1], Variant(u"z")), 0);

  // A list starts with one item, so its high bound is 0. Each added value raises it by one, and
  // Null is taken as an item like the others, which gives 2 after two additions.
  Variant list = VarListArrayCreate(Variant(10));
  EXPECT_EQ(rtl::VarArrayHighBound(list, 1), 0);
  VarListArrayAddValue(list, Variant(20));
  VarListArrayAddValue(list, Null());
  ASSERT_EQ(rtl::VarArrayHighBound(list, 1), 2);
  EXPECT_EQ(rtl::VarType(list), rtl::varArray | rtl::varVariant);
  EXPECT_EQ(VarCompare(list, rtl::VarArrayOf({10, 20, Null()})), 0);
}

// The copy is taken while the list has one item. Adding must grow the list's own array, so before
// keeps high bound 0 while list goes to 1; a shared array would change conditions held elsewhere.
TEST(ConditionArrays, AddingToAListLeavesCopiesAlone) {
  Variant list = VarListArrayCreate(Variant(1));
  const Variant before = list;
  VarListArrayAddValue(list, Variant(2));
  EXPECT_EQ(rtl::VarArrayHighBound(before, 1), 0);
  EXPECT_EQ(rtl::VarArrayHighBound(list, 1), 1);
}

}  // namespace
}  // namespace data
