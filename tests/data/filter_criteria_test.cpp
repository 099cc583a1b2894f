// Filter criteria: evaluation of the tree and its Boolean joiners, the
// operators on prepared values, blank values and the options that govern
// them, the relative-date ranges against a fixed today, and the change
// reporting of edits, brackets and removal by item.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "lib/core/cxDateUtils.h"
#include "lib/data/cxFilter.h"
#include "lib/data/cxVariants.h"
#include "tests/data/filter_test_criteria.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/except.h"
#include "platform/rtl/ustring.h"

using namespace data;
using K = TcxFilterOperatorKind;
using B = TcxFilterBoolOperatorKind;
using O = TcxFilterCriteriaOption;
using namespace filter_test;

namespace {

// A condition whose record value is fixed: true or false by construction.
TcxFilterCriteriaItem* AddTruth(TestCriteria& c, TcxFilterCriteriaItemList* list, Column& col, bool truth) {
  // Works only while the record holds 1 in the column: "= 1" then holds and "<> 1" fails. A caller
  // that stores another value turns the truths round.
  return c.AddItem(list, &col, truth ? K::foEqual : K::foNotEqual, 1, u"1");
}

TEST(FilterCriteria, BooleanJoiners) {
  struct Case {
    const char* name;
    B kind;
    std::vector<bool> children;
    bool result;
  };
  // With no children, "and" is true and "or" is false, so "not-or" of nothing is true. In the
  // mixed rows the child that decides comes last, as the false in "and T F", so stopping after the
  // first child would give a wrong answer. "not-and F T" is the exception: its leading false
  // already settles the result as true.
  const Case cases[] = {
      {"empty and", B::fboAnd, {}, true},         {"empty not-or", B::fboNotOr, {}, true},
      {"and T F", B::fboAnd, {true, false}, false}, {"or F T", B::fboOr, {false, true}, true},
      {"or F F", B::fboOr, {false, false}, false},  {"not-and T F", B::fboNotAnd, {true, false}, true},
      {"not-and T T", B::fboNotAnd, {true, true}, false}, {"not-or F F", B::fboNotOr, {false, false}, true},
      {"not-or F T", B::fboNotOr, {false, true}, false},  {"not-and F T", B::fboNotAnd, {false, true}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestCriteria criteria;
    Column col;
    criteria.records = {Record{{&col, Variant(1)}}};
    // The list under test is the root's only child, so no sibling condition can influence the
    // result.
    TcxFilterCriteriaItemList* list = criteria.Root()->AddItemList(c.kind);
    for (bool truth : c.children) AddTruth(criteria, list, col, truth);
    EXPECT_EQ(criteria.DoFilterData(0), c.result);
  }
}

TEST(FilterCriteria, OperatorsOnValues) {
  struct Case {
    const char* name;
    K kind;
    Variant condition;
    Variant record;
    bool result;
    TcxFilterCriteriaOptions options;
  };
  const Variant between = VarBetweenArrayCreate(1, 5);
  // The argument is the first element, not a size: the list starts as (2) and becomes (2, 7) with
  // the next line. The "not in (2, 7) / 2" row depends on that 2 being a member.
  Variant list = VarListArrayCreate(2);
  VarListArrayAddValue(list, 7);
  // The elements are lower case, and so is the record text "y" matched against them. Under the
  // case-insensitive option both sides must be folded alike; folding the list alone would compare
  // "Y" with "y" and fail.
  Variant texts = VarListArrayCreate(u"x");
  VarListArrayAddValue(texts, u"y");
  // A row name gives the operator and condition first and the record value after the slash, so "<
  // 5 / 4" asks whether 4 < 5. Both ends of a between range belong to it: 1 and 5 are inside 1..5,
  // 6 is outside, and "not between" therefore rejects 1 but accepts 0.
  const Case cases[] = {
      {"= 5 / 5", K::foEqual, 5, 5, true, {}},
      {"<> 5 / 4", K::foNotEqual, 5, 4, true, {}},
      {"< 5 / 4", K::foLess, 5, 4, true, {}},
      {"< 5 / 5", K::foLess, 5, 5, false, {}},
      {"<= 5 / 5", K::foLessEqual, 5, 5, true, {}},
      {"> 5 / 6", K::foGreater, 5, 6, true, {}},
      {">= 5 / 4", K::foGreaterEqual, 5, 4, false, {}},
      {"between 1..5 / 1", K::foBetween, between, 1, true, {}},
      {"between 1..5 / 5", K::foBetween, between, 5, true, {}},
      {"between 1..5 / 6", K::foBetween, between, 6, false, {}},
      {"not between 1..5 / 1", K::foNotBetween, between, 1, false, {}},
      {"not between 1..5 / 0", K::foNotBetween, between, 0, true, {}},
      {"in (2, 7) / 7", K::foInList, list, 7, true, {}},
      {"in (2, 7) / 3", K::foInList, list, 3, false, {}},
      {"not in (2, 7) / 2", K::foNotInList, list, 2, false, {}},
      {"in (X, Y) / y folded", K::foInList, texts, u"y", true, {O::fcoCaseInsensitive}},
      {"like ab% / abc", K::foLike, u"ab%", u"abc", true, {}},
      {"like AB% / abc exact", K::foLike, u"AB%", u"abc", false, {}},
      {"like AB% / abc folded", K::foLike, u"AB%", u"abc", true, {O::fcoCaseInsensitive}},
      {"not like %c / abc", K::foNotLike, u"%c", u"abc", false, {}},
      {"= Abc / aBC folded", K::foEqual, u"Abc", u"aBC", true, {O::fcoCaseInsensitive}},
      {"= 1.5 currency / 1.5 double", K::foEqual, Variant(rtl::Currency::FromDouble(1.5)), 1.5, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestCriteria criteria;
    Column col;
    criteria.SetOptions(c.options);
    criteria.records = {Record{{&col, c.record}}};
    // The display text is empty for each row, so the expected results can come only from the
    // condition's value.
    criteria.AddItem(nullptr, &col, c.kind, c.condition, u"");
    EXPECT_EQ(criteria.DoFilterData(0), c.result);
  }
}

TEST(FilterCriteria, BlankValuesAndTheirOptions) {
  struct Case {
    const char* name;
    K kind;
    Variant condition;
    Variant record;
    TcxFilterCriteriaOptions options;
    bool result;
  };
  // Without options a Null record counts as less than 5 and as different from 5. Ignoring nulls
  // turns both of those answers to false, yet leaves "= Null" matching a Null record, because that
  // condition asks for the blank itself. Empty text is not a blank until the soft-null option
  // makes it one.
  const Case cases[] = {
      {"= Null / Null", K::foEqual, rtl::Null(), rtl::Null(), {}, true},
      {"= Null / empty text", K::foEqual, rtl::Null(), u"", {}, false},
      {"= Null / empty text, soft null", K::foEqual, rtl::Null(), u"", {O::fcoSoftNull}, true},
      {"<> Null / 3", K::foNotEqual, rtl::Null(), 3, {}, true},
      {"like Null / Null", K::foLike, rtl::Null(), rtl::Null(), {}, true},
      {"< 5 / Null", K::foLess, 5, rtl::Null(), {}, true},
      {"<> 5 / Null", K::foNotEqual, 5, rtl::Null(), {}, true},
      {"< 5 / Null, ignore null", K::foLess, 5, rtl::Null(), {O::fcoIgnoreNull}, false},
      {"<> 5 / Null, ignore null", K::foNotEqual, 5, rtl::Null(), {O::fcoIgnoreNull}, false},
      {"= Null / Null, ignore null", K::foEqual, rtl::Null(), rtl::Null(), {O::fcoIgnoreNull}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestCriteria criteria;
    Column col;
    criteria.SetOptions(c.options);
    criteria.records = {Record{{&col, c.record}}};
    criteria.AddItem(nullptr, &col, c.kind, c.condition, u"");
    EXPECT_EQ(criteria.DoFilterData(0), c.result);
  }
}

TEST(FilterCriteria, VariantErrorsFailTheConditionOnlyUnderSoftCompare) {
  TestCriteria criteria;
  Column col;
  criteria.records = {Record{{&col, rtl::VarArrayOf({Variant(1), Variant(2)})}}};
  // A record value that is an array has no text to match.
  criteria.AddItem(nullptr, &col, K::foLike, Variant(u"1%"), u"");
  EXPECT_THROW(criteria.DoFilterData(0), rtl::EVariantError);
  // The option is changed after the condition was added and already tested once, so a change of
  // options must reach existing conditions. The same comparison that threw now just rejects the
  // record.
  criteria.SetOptions({O::fcoSoftCompare});
  EXPECT_FALSE(criteria.DoFilterData(0));
}

TEST(FilterCriteria, NullValueChoosesTheBlankClassAndShowsBlank) {
  TestCriteria criteria;
  Column col;
  criteria.Count();
  TcxFilterCriteriaItem* item = criteria.AddItem(nullptr, &col, K::foEqual, 5, u"5");
  EXPECT_FALSE(item->Operator()->IsNullOperator());
  // Adding the condition may have been reported too. Starting again from zero makes the single
  // change expected below belong to SetValue alone.
  criteria.changes = 0;
  item->SetValue(rtl::Null());
  // The operator is asked for again after the edit rather than held in a variable, because the
  // value helps to choose it: the kind is still foEqual, but a Null value selects the blank
  // operator.
  EXPECT_TRUE(item->Operator()->IsNullOperator());
  EXPECT_EQ(item->Operator()->DisplayText(), u"is blank");
  EXPECT_EQ(criteria.changes, 1);

  // A Null value leads to the blank wording under "not like" as well, not just under equality. The
  // display value reads "blank" although an empty text was passed in.
  TcxFilterCriteriaItem* notBlank = criteria.AddItem(nullptr, &col, K::foNotLike, rtl::Null(), u"");
  EXPECT_EQ(notBlank->Operator()->DisplayText(), u"is not blank");
  EXPECT_EQ(notBlank->DisplayValue(), u"blank");
  // An Empty value is a value like any other: the condition gets its operator.
  TcxFilterCriteriaItem* empty = criteria.AddItem(nullptr, &col, K::foGreater, Variant(), u"");
  // An assertion rather than an expectation, since the next line dereferences the pointer. Unlike
  // Null, an Empty value leaves the kind's own operator in place, so foGreater still writes ">".
  ASSERT_NE(empty->Operator(), nullptr);
  EXPECT_EQ(empty->Operator()->FilterText(), u">");
}

TEST(FilterCriteria, LikeDisplayTextFollowsThePattern) {
  struct Case {
    K kind;
    const char16_t* pattern;
    const char16_t* text;
  };
  // The wording depends on where the percent signs stand: at the end, at the start or at both ends
  // they give a phrase of their own. A percent inside the text, as in "a%b", or an underscore, as
  // in "a_b", falls back to plain "like" or "not like".
  const Case cases[] = {
      {K::foLike, u"ab%", u"begins with"},        {K::foLike, u"%ab", u"ends with"},
      {K::foLike, u"%ab%", u"contains"},           {K::foLike, u"a%b", u"like"},
      {K::foNotLike, u"ab%", u"does not begin with"}, {K::foNotLike, u"%ab", u"does not end with"},
      {K::foNotLike, u"%ab%", u"does not contain"}, {K::foNotLike, u"a_b", u"not like"},
  };
  for (const Case& c : cases) {
    TestCriteria criteria;
    Column col;
    TcxFilterCriteriaItem* item = criteria.AddItem(nullptr, &col, c.kind, c.pattern, u"");
    // The pattern is converted to UTF-8 so that a failure message can show it as readable text.
    EXPECT_EQ(item->Operator()->DisplayText(), c.text) << rtl::StringToUtf8(c.pattern);
  }
}

// Today is Wednesday 2024-03-13; weeks start on Monday.
class FilterDates : public testing::Test {
 protected:
  void SetUp() override { core::dxSetAssignedStartOfWeek(core::dMonday); }
  // The start of the week and the include-today flag are both global, and a range test changes the
  // flag. Restoring them here, which also happens after a failed assertion, keeps them from
  // leaking into later tests.
  void TearDown() override {
    core::dxResetAssignedStartOfWeek();
    cxFilterIncludeTodayInLastNextDaysList = true;
  }
  // The default hour is noon, so a simulated today carries a time of day that the range
  // calculation has to drop: the tests expect bounds that are whole dates.
  static rtl::Int64 At(int y, int m, int d, int h = 12, int n = 0) {
    return rtl::DateTimeToUnixMs(rtl::EncodeDateTime(y, m, d, h, n, 0, 0), false);
  }
};

TEST_F(FilterDates, RangesAroundAWednesday) {
  struct Case {
    K kind;
    // Matters to the "last 7 days" and "next 7 days" rows, the only ones listed with both
    // settings.
    bool includeToday;
    int from[3];
    int to[3];  // excluded
  };
  // Seven days stay seven days whether or not today counts; the window only shifts. With today,
  // the last seven run from 7 to 13 March, so the excluded end is the 14th; without it they run
  // from 6 to 12 March. The next two weeks start on the Monday after the current week, 18 March,
  // and 14 days later end before 1 April.
  const Case cases[] = {
      {K::foThisWeek, true, {2024, 3, 11}, {2024, 3, 18}},
      {K::foLastWeek, true, {2024, 3, 4}, {2024, 3, 11}},
      {K::foNextTwoWeeks, true, {2024, 3, 18}, {2024, 4, 1}},
      {K::foLast7Days, true, {2024, 3, 7}, {2024, 3, 14}},
      {K::foLast7Days, false, {2024, 3, 6}, {2024, 3, 13}},
      {K::foNext7Days, true, {2024, 3, 13}, {2024, 3, 20}},
      {K::foNext7Days, false, {2024, 3, 14}, {2024, 3, 21}},
      {K::foYesterday, true, {2024, 3, 12}, {2024, 3, 13}},
      {K::foLastMonth, true, {2024, 2, 1}, {2024, 3, 1}},
      {K::foNextMonth, true, {2024, 4, 1}, {2024, 5, 1}},
      {K::foThisYear, true, {2024, 1, 1}, {2025, 1, 1}},
  };
  rtl::TestClockScope time(At(2024, 3, 13));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " include today " << c.includeToday);
    cxFilterIncludeTodayInLastNextDaysList = c.includeToday;
    TestCriteria criteria;
    Column col;
    auto* item = criteria.AddItem(nullptr, &col, c.kind, Variant(), u"");
    // The cast is valid only because the table holds nothing but relative-date kinds. A row with
    // an ordinary comparison kind would not have a date operator behind it.
    auto* op = static_cast<TcxFilterDateOperator*>(item->Operator());
    // No record is evaluated in this test, so it prepares the operator itself before reading the
    // two bounds.
    op->Prepare();
    EXPECT_EQ(op->Date1(), rtl::EncodeDate(c.from[0], c.from[1], c.from[2]));
    EXPECT_EQ(op->Date2(), rtl::EncodeDate(c.to[0], c.to[1], c.to[2]));
  }
}

TEST_F(FilterDates, YearEndsAndOpenRanges) {
  TDateTime d1 = 0, d2 = 0;
  // Today is passed as an argument here, so no test clock is needed. From December both bounds lie
  // in the following year.
  ASSERT_TRUE(cxGetFilterDateRange(K::foNextMonth, rtl::EncodeDate(2024, 12, 10), d1, d2));
  EXPECT_EQ(d1, rtl::EncodeDate(2025, 1, 1));
  EXPECT_EQ(d2, rtl::EncodeDate(2025, 2, 1));
  // From November only the excluded end crosses into the new year, which is a separate case from
  // December.
  ASSERT_TRUE(cxGetFilterDateRange(K::foNextMonth, rtl::EncodeDate(2024, 11, 10), d1, d2));
  EXPECT_EQ(d1, rtl::EncodeDate(2024, 12, 1));
  EXPECT_EQ(d2, rtl::EncodeDate(2025, 1, 1));
  // The 31st must not spill over when the month is stepped back: the range is the whole of
  // December 2023.
  ASSERT_TRUE(cxGetFilterDateRange(K::foLastMonth, rtl::EncodeDate(2024, 1, 31), d1, d2));
  EXPECT_EQ(d1, rtl::EncodeDate(2023, 12, 1));
  EXPECT_EQ(d2, rtl::EncodeDate(2024, 1, 1));
  ASSERT_TRUE(cxGetFilterDateRange(K::foInPast, rtl::EncodeDate(2024, 3, 13), d1, d2));
  // Zero marks a side without a limit. The variable still held 1 December 2023 from the previous
  // call, so the zero must have been written by this one.
  EXPECT_EQ(d1, 0);
  ASSERT_TRUE(cxGetFilterDateRange(K::foInFuture, rtl::EncodeDate(2024, 3, 13), d1, d2));
  // As an upper bound, zero again means no limit and not an early date. Code that compares against
  // it must check for this first, or no future date would ever match.
  EXPECT_EQ(d2, 0);
  // A kind that has no date range is reported by the return value, so callers must check it before
  // using the bounds.
  EXPECT_FALSE(cxGetFilterDateRange(K::foEqual, rtl::EncodeDate(2024, 3, 13), d1, d2));
}

TEST_F(FilterDates, RecordsAgainstTodayAndFuture) {
  rtl::TestClockScope time(At(2024, 3, 13));
  struct Case {
    K kind;
    Variant record;
    bool result;
  };
  // The clock stands at noon, yet 23:00 on the same day is not in the future: the future begins
  // with the next day. The distant 2030 and 1999 rows exercise the open sides of the ranges. A
  // Null record fails the today and past conditions, although a plain "< 5" accepts it.
  const Case cases[] = {
      {K::foToday, Variant(rtl::EncodeDateTime(2024, 3, 13, 23, 59, 0, 0)), true},
      {K::foToday, Variant(rtl::EncodeDate(2024, 3, 14)), false},
      {K::foToday, rtl::Null(), false},
      {K::foInFuture, Variant(rtl::EncodeDate(2030, 1, 1)), true},
      {K::foInFuture, Variant(rtl::EncodeDateTime(2024, 3, 13, 23, 0, 0, 0)), false},
      {K::foInPast, Variant(rtl::EncodeDate(1999, 1, 1)), true},
      {K::foInPast, rtl::Null(), false},
  };
  for (const Case& c : cases) {
    TestCriteria criteria;
    Column col;
    criteria.records = {Record{{&col, c.record}}};
    criteria.AddItem(nullptr, &col, c.kind, Variant(), u"");
    EXPECT_EQ(criteria.DoFilterData(0), c.result) << static_cast<int>(c.kind);
  }
}

TEST(FilterCriteria, BracketsReportOnceAndRemovalTidiesTheTree) {
  TestCriteria criteria;
  Column a, c;
  criteria.Count();
  // The five edits that follow, one joiner change, one new list and three conditions, are held
  // back until EndUpdate and then reported as one change.
  criteria.BeginUpdate();
  criteria.Root()->SetBoolOperatorKind(B::fboOr);
  TcxFilterCriteriaItemList* inner = criteria.Root()->AddItemList(B::fboAnd);
  criteria.AddItem(inner, &a, K::foEqual, 1, u"1");
  criteria.AddItem(inner, &a, K::foEqual, 2, u"2");
  TcxFilterCriteriaItem* kept = criteria.AddItem(nullptr, &c, K::foEqual, 3, u"3");
  EXPECT_EQ(criteria.changes, 0);
  criteria.EndUpdate();
  EXPECT_EQ(criteria.changes, 1);

  // One call outside any bracket removes both conditions on this column and still reports once.
  // The inner list is left empty by that and goes too, so the root keeps only the condition on the
  // other column.
  criteria.RemoveItemByItemLink(&a);
  EXPECT_EQ(criteria.changes, 2);
  ASSERT_EQ(criteria.Root()->Count(), 1);
  // The remaining condition is the same object as before, so pointers to conditions that were not
  // removed stay usable.
  EXPECT_EQ(criteria.Root()->Items(0), kept);
  EXPECT_EQ(criteria.FindItemByItemLink(&a), nullptr);

  // Nothing to remove: nothing reported.
  criteria.RemoveItemByItemLink(&a);
  EXPECT_EQ(criteria.changes, 2);
}

TEST(FilterCriteria, AListLeftWithOneChildIsDissolvedIntoItsParent) {
  TestCriteria criteria;
  Column a, b, c;
  TcxFilterCriteriaItemList* inner = criteria.Root()->AddItemList(B::fboOr);
  criteria.AddItem(inner, &a, K::foEqual, 1, u"1");
  TcxFilterCriteriaItem* survivor = criteria.AddItem(inner, &b, K::foEqual, 2, u"2");
  criteria.AddItem(nullptr, &c, K::foEqual, 3, u"3");
  criteria.RemoveItemByItemLink(&a);
  ASSERT_EQ(criteria.Root()->Count(), 2);
  // The survivor does not take the dissolved list's place, which was first, but lands behind the
  // condition on the third column. Code that relies on positions must look them up again after a
  // removal.
  EXPECT_EQ(criteria.Root()->Items(1), survivor);
  EXPECT_EQ(survivor->Parent(), criteria.Root());
  // An index past the end gives a null pointer instead of raising an error.
  EXPECT_EQ(criteria.Root()->Items(5), nullptr);
}

TEST(FilterCriteria, AssignCopiesSettingsAndConditionsButNotTheEscape) {
  TestCriteria source, target;
  Column col(4, u"Name");
  target.columns = {&col};
  source.SetOptions({O::fcoCaseInsensitive});
  source.SetPercentWildcard(u'*');
  // Set to something other than zero on purpose; otherwise the later check that the target's
  // escape is 0 would prove nothing.
  source.SetEscapeWildcard(u'!');
  source.SetTranslateLike(true);
  source.Root()->SetBoolOperatorKind(B::fboNotOr);
  TcxFilterCriteriaItemList* sub = source.Root()->AddItemList(B::fboAnd);
  source.AddItem(sub, &col, K::foLike, u"ab*", u"ab*");
  target.Assign(&source);
  EXPECT_EQ(target.Options(), source.Options());
  EXPECT_EQ(target.PercentWildcard(), u'*');
  EXPECT_EQ(target.EscapeWildcard(), 0);
  EXPECT_TRUE(target.TranslateLike());
  EXPECT_EQ(target.Root()->BoolOperatorKind(), B::fboNotOr);
  ASSERT_EQ(target.Root()->Count(), 1);
  // The casts rely on the tree built above: a list under the root, and one condition inside that
  // list.
  auto* copied = static_cast<TcxFilterCriteriaItemList*>(target.Root()->Items(0));
  ASSERT_EQ(copied->Count(), 1);
  auto* condition = static_cast<TcxFilterCriteriaItem*>(copied->Items(0));
  EXPECT_EQ(condition->ItemLink(), &col);
  EXPECT_EQ(condition->Value(), Variant(u"ab*"));
  // The value itself keeps its case, while the prepared value is upper-cased. This shows that the
  // copied case-insensitive option is in force for the copied condition, and that "*" passes
  // through folding unchanged.
  EXPECT_EQ(condition->PreparedValue(), Variant(u"AB*"));

  Column notCriteria;
  EXPECT_THROW(target.Assign(nullptr), rtl::Exception);
}

TEST(FilterCriteria, RestoreDefaultsAndMultiThreading) {
  TestCriteria criteria;
  Column col;
  // Both settings are moved away from their defaults first, so that the checks after the reset can
  // tell a real reset from no action.
  criteria.SetOptions({O::fcoSoftNull});
  criteria.SetUnderscoreWildcard(u'?');
  criteria.RestoreDefaults();
  EXPECT_TRUE(criteria.Options().empty());
  EXPECT_EQ(criteria.UnderscoreWildcard(), u'_');
  criteria.AddItem(nullptr, &col, K::foEqual, 1, u"1");
  EXPECT_TRUE(criteria.SupportsMultiThreading());
}

}  // namespace

namespace {
// An array inside an array (as a stream may carry) is prepared element by
// element under the same lock.
TEST(FilterCriteria, NestedArrayValuesArePrepared) {
  TestCriteria criteria;
  Column col;
  criteria.SetOptions({O::fcoCaseInsensitive});
  Variant inner = VarListArrayCreate(u"ab");
  // The inner array becomes the single first element of the outer one and is not merged into it,
  // so the result is (("ab"), "cd").
  Variant outer = VarListArrayCreate(inner);
  VarListArrayAddValue(outer, u"cd");
  const Variant prepared = criteria.PrepareValue(outer);
  // Preparation keeps the nesting, so the same indexes lead to the folded texts: "ab" is still
  // reached through two levels, and "cd" through one.
  EXPECT_EQ(prepared[0][0], Variant(u"AB"));
  EXPECT_EQ(prepared[1], Variant(u"CD"));
}
}  // namespace
