// Summaries: footer and group values checked against values computed by hand
// on random records with nulls (after edits, deletes, filtering and a new
// grouping), the null and type rules on small cases, the texts, and what a
// change recalculates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "lib/data/cxCustomData.h"
#include "lib/data/cxDataGroups.h"
#include "lib/data/cxDataSummary.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "tests/data/data_controller_support.h"
#include "tests/data/record_list_support.h"

namespace data_test {
namespace {

using data::skAverage;
using data::skCount;
using data::skMax;
using data::skMin;
using data::skNone;
using data::skSum;
using data::spFooter;
using data::spGroup;
using data::TcxDataSummary;
using data::TcxSummaryKind;

// Items of the random records.
enum SummaryItem { kGroup = 0, kSub = 1, kAmount = 2, kValue = 3 };

// The same count and seed produce the same records, so two controllers can be filled alike.
void fillSummaryRecords(TestController& c, int count, unsigned seed) {
  c.addItem(data::TcxIntegerValueType::Instance());
  c.addItem(data::TcxStringValueType::Instance());
  c.addItem(data::TcxCurrencyValueType::Instance());
  c.addItem(data::TcxFloatValueType::Instance());
  std::mt19937 random(seed);
  static const char16_t* const kSubs[] = {u"a", u"b", u"c"};
  c.BeginUpdate();
  c.SetRecordCount(count);
  for (int r = 0; r < count; ++r) {
    // One number decides the group, the sub value and where nulls fall. The divisors 9, 13, 7 and
    // 6 differ, so a record can have a null in one item and values in the others.
    const unsigned v = random();
    c.SetValue(r, kGroup, v % 9 == 0 ? rtl::Null() : Variant(static_cast<int>(v % 5)));
    c.SetValue(r, kSub, v % 13 == 0 ? rtl::Null() : Variant(String(kSubs[(v / 5) % 3])));
    // Amounts with four decimals and large integer parts, where a sum in
    // doubles would lose the last digits.
    const long long scaled = static_cast<long long>(random() % 2000000000000ll) - 1000000000000ll;
    // The scaled amounts are at most about 1.001e15 in size. A sum of 500 of them stays near 5e17
    // at most, inside 64 bits, yet it can pass 2^53, beyond which a double no longer holds every
    // integer.
    c.SetValue(r, kAmount, v % 7 == 0 ? rtl::Null() : Variant(rtl::Currency::FromScaled(scaled * 1001 + 1)));
    c.SetValue(r, kValue, v % 6 == 0 ? rtl::Null() : Variant(static_cast<double>(random() % 100000) / 7.0));
  }
  c.EndUpdate();
}

// The expected value of one item over records, by the rules a user reads
// in the documentation: nulls count unless ignored, a sum of nothing but
// nulls is 0 (Null when they are ignored), min and max skip nulls.
Variant expectedSummary(const TestController& c, const std::vector<int>& records, int item, TcxSummaryKind kind,
                        bool nullIgnore) {
  int count = 0;
  bool any = false;
  long long currencySum = 0;
  double floatSum = 0;
  Variant best;
  for (int r : records) {
    const Variant v = c.GetValue(r, item);
    // The two null tests must stand on either side of the count. For 10, null, 20 the count is 3
    // and the average 10 when nulls count, but 2 and 15 when they are ignored.
    if (rtl::VarIsNull(v) && nullIgnore) continue;
    ++count;
    if (rtl::VarIsNull(v)) continue;
    any = true;
    // Currency is added as scaled integers, so the expected sum is exact; the other item is added
    // as doubles and compared with a tolerance.
    if (item == kAmount)
      currencySum += v.AsCurrency().value;
    else
      floatSum += v.AsDouble();
    // The first value that is not null becomes the starting point, because best is still Empty
    // then. Later ones replace it when they are strictly smaller or larger.
    if (rtl::VarIsEmpty(best) || (kind == skMin && data::VarCompare(v, best) < 0) ||
        (kind == skMax && data::VarCompare(v, best) > 0))
      best = v;
  }
  switch (kind) {
    case skCount:
      return Variant(count);
    case skMin:
    case skMax:
      // Nulls that count raise count but leave any false, so a minimum or maximum over nulls alone
      // is Null whatever the option.
      return any ? best : rtl::Null();
    case skSum:
      // Tests count and not any: two nulls that are not ignored give count 2 and a sum of 0, while
      // ignored ones give count 0 and Null.
      if (count == 0) return rtl::Null();
      return item == kAmount ? Variant(rtl::Currency::FromScaled(currencySum)) : Variant(floatSum);
    case skAverage:
      if (count == 0) return rtl::Null();
      // The currency sum is in ten-thousandths, so it is brought back to whole units before the
      // division by the count. The result is a double, which makes the comparison approximate.
      return item == kAmount ? Variant(static_cast<double>(currencySum) / 10000.0 / count) : Variant(floatSum / count);
    default:
      return rtl::Null();
  }
}

// The type of the expected value picks the comparison: Null must meet Null, Currency must match in
// type and to the last digit, and other values may differ slightly.
void expectSummaryValue(const Variant& actual, const Variant& expected, const std::string& where) {
  if (rtl::VarIsNull(expected)) {
    EXPECT_TRUE(rtl::VarIsNull(actual)) << where << ": " << show(actual);
    return;
  }
  ASSERT_FALSE(rtl::VarIsNull(actual)) << where;
  if (rtl::VarType(expected) == rtl::varCurrency) {
    // Exact: a currency sum never goes through a double.
    ASSERT_EQ(rtl::VarType(actual), rtl::varCurrency) << where;
    EXPECT_EQ(actual.AsCurrency().value, expected.AsCurrency().value) << where;
  } else {
    // The tolerance is one millionth of the expected value, but not below 1e-6, so an expected
    // value near 0 does not demand an exact match.
    EXPECT_NEAR(actual.AsDouble(), expected.AsDouble(), 1e-6 * std::max(1.0, std::fabs(expected.AsDouble())))
        << where;
  }
}

// The records of each group by the values of its grouping items, from the
// listed records alone.
std::string groupKey(const TestController& c, int record, const std::vector<int>& items, size_t levels) {
  std::string key;
  // The bar after each value keeps the levels apart: a record with group 3 and sub "a" gives "3|"
  // for one level and "3|a|" for two, so one map can hold the groups of both levels.
  for (size_t l = 0; l < levels; ++l) key += show(c.GetValue(record, items[l])) + "|";
  return key;
}

// Compares the footer and each data group with values worked out from the records now listed.
// groupItems must name the grouping items from the outermost level inwards, and the summary must
// have one item in the footer and one per group.
void checkAgainstReference(TestController& c, const std::vector<int>& groupItems, int item, TcxSummaryKind kind,
                           bool nullIgnore, const std::string& stage) {
  SCOPED_TRACE(stage);
  TcxDataSummary& summary = *c.Summary();
  data::TcxCustomDataControllerInfo& info = *c.DataControllerInfo();
  // The listed records are read afresh at each stage, so a filter or a delete is reflected in the
  // reference without further bookkeeping.
  const std::vector<int> listed = recordList(info);
  expectSummaryValue(summary.GetFooterSummaryValue(0), expectedSummary(c, listed, item, kind, nullIgnore), "footer");
  std::map<std::string, std::vector<int>> byKey;
  for (size_t l = 1; l <= groupItems.size(); ++l)
    for (int r : listed) byKey[groupKey(c, r, groupItems, l)].push_back(r);
  data::TcxDataControllerGroups& groups = *c.Groups();
  int checked = 0;
  for (int g = 0; g < groups.GetDataGroupCount(); ++g) {
    const int level = groups.GetLevel(g);
    // A group's key is read from the record that stands for it. Level 0 is described by one item,
    // hence the added 1.
    const std::string key = groupKey(c, groups.GetGroupRecordIndex(g), groupItems, static_cast<size_t>(level) + 1);
    // A key that the reference does not know gets an empty list here, and the size comparison
    // below then fails.
    const std::vector<int>& expectedRecords = byKey[key];
    std::vector<int> records;
    groups.LoadRecordIndexes(records, g);
    ASSERT_EQ(records.size(), expectedRecords.size()) << "group " << key;
    // The pointer is checked before use, and the single value is required before element 0 is
    // read.
    const data::TcxDataSummaryValues* values = summary.GetGroupSummaryValues(g);
    ASSERT_NE(values, nullptr) << "group " << key;
    ASSERT_EQ(values->size(), 1u);
    expectSummaryValue((*values)[0], expectedSummary(c, expectedRecords, item, kind, nullIgnore), "group " + key);
    // Counted so that the total can be held against the number of keys: a missing group, or one
    // that occurs twice, makes the two differ.
    ++checked;
  }
  // Every key of every level is one group.
  EXPECT_EQ(static_cast<size_t>(checked), byKey.size());
}

struct RandomCase {
  const char* name;
  int item;
  TcxSummaryKind kind;
  bool nullIgnore;
};

// Each row both sets up the summary and feeds expectedSummary. The cases pair exact currency sums
// with approximate averages, and kinds that skip nulls with kinds that may count them.
const RandomCase kRandomCases[] = {
    {"CurrencySum", kAmount, skSum, false},
    {"CurrencySumIgnoringNulls", kAmount, skSum, true},
    {"CurrencyMin", kAmount, skMin, false},
    {"FloatMax", kValue, skMax, true},
    {"FloatAverage", kValue, skAverage, false},
    {"FloatAverageIgnoringNulls", kValue, skAverage, true},
    {"CurrencyAverage", kAmount, skAverage, true},
    {"Count", kValue, skCount, false},
    {"CountIgnoringNulls", kAmount, skCount, true},
};

class SummaryRandom : public ::testing::TestWithParam<RandomCase> {};

TEST_P(SummaryRandom, FooterAndGroupsMatchHandComputedValuesThroughChanges) {
  const RandomCase& param = GetParam();
  TestController c(nullptr);
  fillSummaryRecords(c, 500, 11);
  TcxDataSummary& summary = *c.Summary();
  // Without the option the summary keeps its defaults, and the reference then counts nulls.
  if (param.nullIgnore) summary.SetOptions({data::soNullIgnore});
  summary.FooterSummaryItems()->Add(c.GetItem(param.item), spFooter, param.kind);
  summary.DefaultGroupSummaryItems()->Add(c.GetItem(param.item), spGroup, param.kind);
  // The second argument is the grouping level: 0 makes the item the outermost one, and -1 further
  // down takes it out of the grouping.
  c.Groups()->ChangeGrouping(kGroup, 0);
  checkAgainstReference(c, {kGroup}, param.item, param.kind, param.nullIgnore, "grouped");

  // A handler that changes nothing sees every value, one record at a time:
  // the values must come out the same, type and all.
  const data::TcxDataSummaryValues footerBefore = summary.FooterSummaryValues();
  // Copied, not kept as a pointer, because the recalculation below replaces the values it would
  // point at.
  const data::TcxDataSummaryValues groupBefore = *summary.GetGroupSummaryValues(0);
  const auto noChange = data::TcxSummaryEvent::fromClosure(
      &c, [](data::TcxDataSummaryItems*, const data::TcxSummaryEventArguments&, data::TcxSummaryEventOutArguments&) {});
  // The option is switched on and off within one update. The options end as they were, but the
  // summaries are calculated again, this time with the handlers in place.
  c.BeginUpdate();
  summary.FooterSummaryItems()->FOnSummary = noChange;
  summary.DefaultGroupSummaryItems()->FOnSummary = noChange;
  summary.SetOptions(summary.Options() + data::soSelectedRecords);
  summary.SetOptions(summary.Options() - data::soSelectedRecords);
  c.EndUpdate();
  for (const auto& [before, after] : {std::pair{footerBefore[0], summary.GetFooterSummaryValue(0)},
                                      std::pair{groupBefore[0], (*summary.GetGroupSummaryValues(0))[0]}}) {
    // The type is compared on its own, since two values of different types may still count as the
    // same value.
    EXPECT_EQ(rtl::VarType(after), rtl::VarType(before));
    EXPECT_TRUE(rtl::VarIsNull(before) ? rtl::VarIsNull(after) : rtl::VarSameValue(after, before))
        << show(before) << " against " << show(after);
  }
  // The handlers are taken off again so that the later stages run the calculation without them.
  summary.FooterSummaryItems()->FOnSummary = nullptr;
  summary.DefaultGroupSummaryItems()->FOnSummary = nullptr;

  // Three kinds of edit in a row: a value becomes null, another gets a fixed amount of the item's
  // own type, and a record is given group 4.
  c.SetValue(3, param.item, rtl::Null());
  c.SetValue(4, param.item, param.item == kAmount ? Variant(rtl::Currency::FromScaled(123456789)) : Variant(2.5));
  c.SetValue(5, kGroup, Variant(4));
  checkAgainstReference(c, {kGroup}, param.item, param.kind, param.nullIgnore, "after edits");

  // The higher index goes first. Deleting record 0 first would shift the others down, and index 7
  // would then mean another record.
  c.DeleteRecord(7);
  c.DeleteRecord(0);
  checkAgainstReference(c, {kGroup}, param.item, param.kind, param.nullIgnore, "after deletes");

  c.FOnFilterRecord = data::TcxDataFilterRecordEvent::fromClosure(
      &c, [](data::TcxCustomDataController*, int record, bool& accept) { accept = record % 3 != 1; });
  // The handler rejects records 1, 4, 7 and so on. Refresh makes the list ask it, so the check
  // below sees the shorter list.
  c.Refresh();
  checkAgainstReference(c, {kGroup}, param.item, param.kind, param.nullIgnore, "filtered");

  // Placing kSub at level 0 moves kGroup to level 1, which is why the reference names kSub first.
  c.Groups()->ChangeGrouping(kSub, 0);
  checkAgainstReference(c, {kSub, kGroup}, param.item, param.kind, param.nullIgnore, "two levels");
  // Removing the inner level leaves kSub alone, so groups that had subgroups must now show sums
  // over their records directly.
  c.Groups()->ChangeGrouping(kGroup, -1);
  checkAgainstReference(c, {kSub}, param.item, param.kind, param.nullIgnore, "regrouped by another item");
  c.FOnFilterRecord = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Summary, SummaryRandom, ::testing::ValuesIn(kRandomCases),
                         [](const auto& i) { return std::string(i.param.name); });

// --- small cases: null rules, types and texts ------------------------------------------------------
struct SmallCase {
  const char* name;
  data::TcxValueTypeClass type;
  std::vector<Variant> values;
  TcxSummaryKind kind;
  bool nullIgnore;
  const char* footerText;
  // Empty when the item has nothing to show: the brackets are then left out too, instead of
  // appearing as "()".
  const char* groupText;
};

Variant date(int year, int month, int day) { return Variant::FromDateTime(rtl::EncodeDate(year, month, day)); }

// The values are small enough to check by eye: 10, null and 20 average 30 / 3 = 10 when the null
// counts and 30 / 2 = 15 when it does not. A footer count shows the bare number, while the group
// row puts COUNT= before it.
const SmallCase kSmallCases[] = {
    {"AverageCountsANull", data::TcxFloatValueType::Instance(), {Variant(10), rtl::Null(), Variant(20)}, skAverage,
     false, "AVG=10.00", "(AVG=10.00)"},
    {"AverageIgnoresANull", data::TcxFloatValueType::Instance(), {Variant(10), rtl::Null(), Variant(20)}, skAverage,
     true, "AVG=15.00", "(AVG=15.00)"},
    {"CountCountsNulls", data::TcxFloatValueType::Instance(), {Variant(10), rtl::Null(), Variant(20)}, skCount,
     false, "3", "(COUNT=3)"},
    {"CountIgnoresNulls", data::TcxFloatValueType::Instance(), {Variant(10), rtl::Null(), Variant(20)}, skCount,
     true, "2", "(COUNT=2)"},
    {"SumOfNullsIsZero", data::TcxFloatValueType::Instance(), {rtl::Null(), rtl::Null()}, skSum, false, "0.00",
     "(SUM=0.00)"},
    {"SumOfIgnoredNullsIsEmpty", data::TcxFloatValueType::Instance(), {rtl::Null(), rtl::Null()}, skSum, true, "", ""},
    {"NegativeSumTakesTheSecondSection", data::TcxFloatValueType::Instance(), {Variant(-2.5), Variant(-1)}, skSum,
     false, "-3.50", "(SUM=-3.50)"},
    {"MinSkipsALeadingNull", data::TcxIntegerValueType::Instance(), {rtl::Null(), Variant(7), Variant(3)}, skMin,
     false, "MIN=3.00", "(MIN=3.00)"},
    {"MaxSkipsALeadingNull", data::TcxIntegerValueType::Instance(), {rtl::Null(), Variant(7), Variant(3)}, skMax,
     false, "MAX=7.00", "(MAX=7.00)"},
    {"NoneShowsNothing", data::TcxIntegerValueType::Instance(), {Variant(1)}, skNone, false, "", ""},
};

class SummarySmall : public ::testing::TestWithParam<SmallCase> {};

TEST_P(SummarySmall, FooterAndGroupRowTexts) {
  const SmallCase& param = GetParam();
  TestController c(nullptr);
  c.addItem(param.type);
  c.addItem(data::TcxIntegerValueType::Instance());  // one group for all
  c.BeginUpdate();
  c.SetRecordCount(static_cast<int>(param.values.size()));
  for (size_t r = 0; r < param.values.size(); ++r) {
    c.SetValue(static_cast<int>(r), 0, param.values[r]);
    // The same key for each record gives one group with the same records as the footer, so both
    // texts describe the same value.
    c.SetValue(static_cast<int>(r), 1, Variant(1));
  }
  c.EndUpdate();
  TcxDataSummary& summary = *c.Summary();
  // The options are set in both cases, so the result does not depend on what a new summary starts
  // with.
  summary.SetOptions(param.nullIgnore ? data::TcxSummaryOptions{data::soNullIgnore} : data::TcxSummaryOptions{});
  summary.FooterSummaryItems()->Add(c.GetItem(0), spFooter, param.kind);
  summary.DefaultGroupSummaryItems()->Add(c.GetItem(0), spGroup, param.kind);
  c.Groups()->ChangeGrouping(1, 0);
  EXPECT_EQ(utf8(summary.GetFooterSummaryText(0)), param.footerText);
  EXPECT_EQ(utf8(summary.GetGroupSummaryText(0)), param.groupText);
}

INSTANTIATE_TEST_SUITE_P(Summary, SummarySmall, ::testing::ValuesIn(kSmallCases),
                         [](const auto& i) { return std::string(i.param.name); });

// A fixture of three records, grouped into one group by item 1.
struct ThreeRecords {
  TestController c{nullptr};
  // Refers to the summary inside c, so c has to be declared, and thereby constructed, before it.
  TcxDataSummary& summary;
  explicit ThreeRecords(data::TcxValueTypeClass type, const std::vector<Variant>& values) : summary(*c.Summary()) {
    c.addItem(type);
    c.addItem(data::TcxIntegerValueType::Instance());
    c.BeginUpdate();
    c.SetRecordCount(static_cast<int>(values.size()));
    for (size_t r = 0; r < values.size(); ++r) {
      c.SetValue(static_cast<int>(r), 0, values[r]);
      c.SetValue(static_cast<int>(r), 1, Variant(1));
    }
    c.EndUpdate();
    // The group exists before a test adds its summary items, so the items added later are
    // calculated for a grouping already in place.
    c.Groups()->ChangeGrouping(1, 0);
  }
};

TEST(Summary, AverageOfDatesIsADateShownAsDateText) {
  ThreeRecords f(data::TcxDateTimeValueType::Instance(), {date(2024, 1, 1), date(2024, 1, 3), rtl::Null()});
  // The null has to be ignored here. January 1 and 3 then average to January 2; dividing by three
  // records would give a day far in the past.
  f.summary.SetOptions({data::soNullIgnore});
  f.summary.FooterSummaryItems()->Add(f.c.GetItem(0), spFooter, skAverage);
  f.summary.FooterSummaryItems()->Add(f.c.GetItem(0), spFooter, skMax);
  const Variant average = f.summary.GetFooterSummaryValue(0);
  EXPECT_EQ(rtl::VarType(average), rtl::varDate);
  EXPECT_EQ(rtl::VarToDateTime(average), rtl::EncodeDate(2024, 1, 2));
  // The expected text goes through DateToStr as well, so the test does not depend on the date
  // format in force.
  EXPECT_EQ(f.summary.GetFooterSummaryText(0), u"AVG=" + rtl::DateToStr(rtl::EncodeDate(2024, 1, 2)));
  EXPECT_EQ(f.summary.GetFooterSummaryText(1), u"MAX=" + rtl::DateToStr(rtl::EncodeDate(2024, 1, 3)));
}

TEST(Summary, SeveralGroupItemsJoinWithTheSeparatorAndTheTextsRepaintOnly) {
  ThreeRecords f(data::TcxFloatValueType::Instance(), {Variant(4), Variant(6), rtl::Null()});
  int calculations = 0;
  // Counts finished calculations. The handler is set before the items are added, so the test
  // compares with a number taken later instead of expecting a fixed total.
  f.summary.FOnAfterSummary = data::TcxDataSummaryAfterSummaryEvent::fromClosure(
      &f, [&calculations](TcxDataSummary*) { ++calculations; });
  data::TcxDataGroupSummaryItems& items = *f.summary.DefaultGroupSummaryItems();
  items.Add(f.c.GetItem(0), spGroup, skSum);
  items.Add(nullptr, spGroup, skCount);  // an unbound count counts the group's records
  items.Add(f.c.GetItem(0), spFooter, skMax);  // shown in group footers, not in the row
  // The sum is 4 + 6 = 10 and the null adds nothing. The unbound count is 3 because it counts
  // records and not values.
  EXPECT_EQ(f.summary.GetGroupSummaryText(0), u"(SUM=10.00, COUNT=3)");
  // The last argument is the item's index in the whole list, so the footer item is 2 although the
  // row text leaves it out.
  EXPECT_EQ(f.summary.GetGroupFooterSummaryText(0, 0, 2), u"MAX=6.00");
  EXPECT_EQ(f.summary.GetGroupFooterSummaryText(0, 0, 3), u"");  // no such item
  EXPECT_EQ(f.summary.GetGroupFooterSummaryText(0, 1, 0), u"");  // no such level
  const int before = calculations;
  items.SetBeginText(u"[");
  items.SetSeparator(u";");
  items.SetEndText(u"]");
  items.Items(0)->SetFormat(u"S=0.0");
  // The separator was set without a blank, yet one follows it in the text. The new format replaces
  // the SUM= prefix of the first item, while the second keeps COUNT=.
  EXPECT_EQ(f.summary.GetGroupSummaryText(0), u"[S=10.0; COUNT=3]");
  EXPECT_EQ(calculations, before) << "texts and formats only repaint";
  // An unbound count in a footer takes no part: it shows nothing.
  f.summary.FooterSummaryItems()->Add(nullptr, spFooter, skCount);
  EXPECT_TRUE(rtl::VarIsNull(f.summary.GetFooterSummaryValue(0)));
  EXPECT_EQ(f.summary.GetFooterSummaryText(0), u"");
}

struct ChangeCase {
  const char* name;
  std::function<void(TestController&, TcxDataSummary&)> change;
  // False for changes that affect only how a value is shown or where; true where a stored value
  // could come out differently.
  bool recalculates;
};

// A new item counts as a recalculating change even when it is an unbound footer count, which has
// no value to show.
const ChangeCase kChanges[] = {
    {"Format", [](TestController&, TcxDataSummary& s) { s.FooterSummaryItems()->Items(0)->SetFormat(u"0"); }, false},
    {"Position", [](TestController&, TcxDataSummary& s) { s.DefaultGroupSummaryItems()->Items(0)->SetPosition(spFooter); },
     false},
    {"BeginText", [](TestController&, TcxDataSummary& s) { s.DefaultGroupSummaryItems()->SetBeginText(u"<"); }, false},
    {"Kind", [](TestController&, TcxDataSummary& s) { s.FooterSummaryItems()->Items(0)->SetKind(skMax); }, true},
    {"Link", [](TestController& c, TcxDataSummary& s) { s.FooterSummaryItems()->Items(0)->SetItemLink(c.GetItem(1)); },
     true},
    {"Options", [](TestController&, TcxDataSummary& s) { s.SetOptions({data::soNullIgnore}); }, true},
    {"NewItem", [](TestController&, TcxDataSummary& s) { s.FooterSummaryItems()->Add(nullptr, spFooter, skCount); },
     true},
    {"Value", [](TestController& c, TcxDataSummary&) { c.SetValue(0, 0, Variant(100)); }, true},
};

class SummaryChange : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(SummaryChange, RecalculatesOnlyWhenValuesCanDiffer) {
  ThreeRecords f(data::TcxFloatValueType::Instance(), {Variant(1), Variant(2), Variant(3)});
  f.summary.FooterSummaryItems()->Add(f.c.GetItem(0), spFooter, skSum);
  f.summary.DefaultGroupSummaryItems()->Add(f.c.GetItem(0), spGroup, skSum);
  // The counter and the view are attached after the set-up, so what they record comes from the one
  // change under test.
  int calculations = 0;
  f.summary.FOnAfterSummary = data::TcxDataSummaryAfterSummaryEvent::fromClosure(
      &f, [&calculations](TcxDataSummary*) { ++calculations; });
  RecordingView view(f.c);
  GetParam().change(f.c, f.summary);
  // Exactly one calculation is expected, so a change that calculated twice would fail as surely as
  // one that did not calculate at all.
  EXPECT_EQ(calculations, GetParam().recalculates ? 1 : 0);
  // Either way the view hears of it.
  EXPECT_FALSE(view.log.empty());
}

INSTANTIATE_TEST_SUITE_P(Summary, SummaryChange, ::testing::ValuesIn(kChanges),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Summary, GroupTextOfItemsAddedSinceTheLastCalculationReadsNoMissingValue) {
  ThreeRecords f(data::TcxFloatValueType::Instance(), {Variant(1), Variant(2), Variant(3)});
  data::TcxDataGroupSummaryItems& items = *f.summary.DefaultGroupSummaryItems();
  items.Add(f.c.GetItem(0), spGroup, skSum);
  ASSERT_EQ(f.summary.GetGroupSummaryText(0), u"(SUM=6.00)");
  // The update holds back the calculation, so for a while there are three items but one stored
  // value for the group.
  f.c.BeginUpdate();
  items.Add(f.c.GetItem(0), spGroup, skMax);
  items.Add(nullptr, spGroup, skCount);
  // The stored values still hold one element: the new items show nothing yet.
  EXPECT_EQ(f.summary.GetGroupSummaryText(0), u"(SUM=6.00)");
  // Item 2 has no stored value yet, so its text is empty until the update ends.
  EXPECT_EQ(f.summary.GetGroupFooterSummaryText(0, 0, 2), u"");
  f.c.EndUpdate();
  // Ending the update calculates the three items: 1 + 2 + 3 = 6, the maximum 3, and 3 records.
  EXPECT_EQ(f.summary.GetGroupSummaryText(0), u"(SUM=6.00, MAX=3.00, COUNT=3)");
}

TEST(Summary, OnSummaryHandlerCanSkipRecordsAndOnGetTextRewritesTheText) {
  ThreeRecords f(data::TcxIntegerValueType::Instance(), {Variant(1), Variant(10), Variant(100)});
  data::TcxDataFooterSummaryItems& footer = *f.summary.FooterSummaryItems();
  // Done set to true keeps the record out of the sum. The handler assigns it on each call, so
  // record 1 with value 10 is skipped and 1 + 100 = 101 remains.
  footer.FOnSummary = data::TcxSummaryEvent::fromClosure(
      &f, [](data::TcxDataSummaryItems*, const data::TcxSummaryEventArguments& a,
             data::TcxSummaryEventOutArguments& out) { out.Done = a.RecordIndex == 1; });
  data::TcxDataSummaryItem* item = footer.Add(f.c.GetItem(0), spFooter, skSum);
  item->FOnGetText = data::TcxSummaryGetTextEvent::fromClosure(
      &f, [](data::TcxDataSummaryItem*, const Variant& value, bool footerText, String& text) {
        // The handler receives the value itself, not the formatted text, so the result is "101"
        // without decimals. The flag is true because the text is asked for the footer.
        text = (footerText ? u"total " : u"group ") + rtl::VarToStr(value);
      });
  EXPECT_EQ(f.summary.GetFooterSummaryValue(0).AsInteger(), 101);
  EXPECT_EQ(f.summary.GetFooterSummaryText(0), u"total 101");
}

TEST(Summary, SelectedRecordsOptionCoversTheFocusedRecordOfASingleSelectController) {
  TestController c(nullptr);
  c.addItem(data::TcxIntegerValueType::Instance());
  c.BeginUpdate();
  c.SetRecordCount(4);
  // The values 1, 2, 4 and 8 make a sum show which records went into it: 15 is all four, 4 is
  // record 2 alone.
  for (int r = 0; r < 4; ++r) c.SetValue(r, 0, Variant(1 << r));
  c.EndUpdate();
  TcxDataSummary& summary = *c.Summary();
  summary.FooterSummaryItems()->Add(c.GetItem(0), spFooter, skSum);
  EXPECT_EQ(summary.GetFooterSummaryValue(0).AsInteger(), 15);
  summary.SetOptions({data::soSelectedRecords});
  c.SetFocusedRecordIndex(2);
  EXPECT_EQ(summary.GetFooterSummaryValue(0).AsInteger(), 4);
  // Moving the focus has to bring a new calculation by itself, since the option makes the sum
  // depend on the focused record.
  c.SetFocusedRecordIndex(3);
  EXPECT_EQ(summary.GetFooterSummaryValue(0).AsInteger(), 8);
}

TEST(Summary, OfTheTwoSelectedRecordsOptionsTheNewlyAskedOneWins) {
  TestController c(nullptr);
  TcxDataSummary& summary = *c.Summary();
  summary.SetOptions({data::soSelectedRecords});
  // soSelectedRecords was already set, so soMultipleSelectedRecords is the newly asked one and
  // stays, with soNullIgnore untouched beside it.
  summary.SetOptions({data::soSelectedRecords, data::soMultipleSelectedRecords, data::soNullIgnore});
  EXPECT_EQ(summary.Options(), (data::TcxSummaryOptions{data::soMultipleSelectedRecords, data::soNullIgnore}));
  // The other way round: the multiple option is now the one already set, so soSelectedRecords
  // wins. soNullIgnore goes because the call replaces the whole set.
  summary.SetOptions({data::soSelectedRecords, data::soMultipleSelectedRecords});
  EXPECT_EQ(summary.Options(), data::TcxSummaryOptions{data::soSelectedRecords});
}

TEST(Summary, SummaryGroupGivesItsLinkedItemsOwnGroupSummariesAndAnItemJoinsOneGroupOnly) {
  TestController c(nullptr);
  fillSummaryRecords(c, 60, 3);
  TcxDataSummary& summary = *c.Summary();
  // The default items hold a count and the summary group a sum, so a mix-up between the two lists
  // would also show in the values.
  summary.DefaultGroupSummaryItems()->Add(nullptr, spGroup, skCount);
  data::TcxDataSummaryGroup* first = summary.SummaryGroups()->Add();
  first->Links()->Add()->SetItemLink(c.GetItem(kSub));
  first->SummaryItems()->Add(c.GetItem(kAmount), spGroup, skSum);
  c.Groups()->ChangeGrouping(kSub, 0);
  // kSub groups the outer level and is linked to the summary group. kGroup at level 1 has no link
  // and falls back to the default items, and level 2 does not exist.
  c.Groups()->ChangeGrouping(kGroup, 1);
  EXPECT_EQ(summary.GetGroupSummaryItems(0), first->SummaryItems());
  EXPECT_EQ(summary.GetGroupSummaryItems(1), summary.DefaultGroupSummaryItems());
  EXPECT_EQ(summary.GetGroupSummaryItems(2), nullptr);
  const Variant firstSum = (*summary.GetGroupSummaryValues(0))[0];
  std::vector<int> records;
  c.Groups()->LoadRecordIndexes(records, 0);
  // Data group 0 belongs to level 0, so its first value must be the linked group's sum over its
  // records and not the default count.
  expectSummaryValue(firstSum, expectedSummary(c, records, kAmount, skSum, false), "level 0 by the summary group");

  data::TcxDataSummaryGroup* second = summary.SummaryGroups()->Add();
  // Linking kSub to the second group takes the link away from the first, so a grouping item leads
  // to one set of summary items.
  second->Links()->Add()->SetItemLink(c.GetItem(kSub));
  EXPECT_EQ(first->Links()->Count(), 0);
  EXPECT_EQ(summary.SummaryGroups()->FindByItemLink(c.GetItem(kSub)), second);
  EXPECT_EQ(summary.GetGroupSummaryItems(0), second->SummaryItems());
}

TEST(Summary, RemovedItemLeavesEverySummaryItemAndLink) {
  TestController c(nullptr);
  fillSummaryRecords(c, 40, 5);
  TcxDataSummary& summary = *c.Summary();
  summary.FooterSummaryItems()->Add(c.GetItem(kAmount), spFooter, skSum);
  summary.DefaultGroupSummaryItems()->Add(c.GetItem(kAmount), spGroup, skMax);
  data::TcxDataSummaryGroup* group = summary.SummaryGroups()->Add();
  group->Links()->Add()->SetItemLink(c.GetItem(kAmount));
  group->SummaryItems()->Add(c.GetItem(kAmount), spGroup, skSum);
  c.Groups()->ChangeGrouping(kGroup, 0);
  // Fetched before the item is removed and used afterwards just as a pointer to search for; the
  // test does not read through it.
  data::TcxCustomDataField* amount = c.GetItemField(kAmount);
  c.RemoveItem(c.GetItem(kAmount));
  EXPECT_EQ(summary.FooterSummaryItems()->IndexOfField(amount), -1);
  // The summary items and the link stay in their lists with no field, so their indexes do not
  // shift. What goes is the reference to the removed item.
  EXPECT_EQ(summary.FooterSummaryItems()->Items(0)->Field(), nullptr);
  EXPECT_EQ(summary.DefaultGroupSummaryItems()->Items(0)->Field(), nullptr);
  EXPECT_EQ(group->Links()->Items(0)->Field(), nullptr);
  EXPECT_EQ(group->SummaryItems()->Items(0)->Field(), nullptr);
  // Recalculated without the field: nothing to show.
  EXPECT_TRUE(rtl::VarIsNull(summary.GetFooterSummaryValue(0)));
  EXPECT_EQ(summary.GetGroupSummaryText(0), u"");
}

TEST(Summary, DataItemPropertiesAddChangeAndDropItems) {
  TestController c(nullptr);
  fillSummaryRecords(c, 10, 1);
  data::TcxDataSummaryItems& footer = *c.Summary()->FooterSummaryItems();
  footer.SetDataItemFormat(kValue, spFooter, u"");  // all empty: nothing is added
  EXPECT_EQ(footer.Count(), 0);
  // The summary item exists while either property is set. Giving it a kind creates it, and it goes
  // once the kind is skNone and the format is empty, in whichever order they were reset.
  footer.SetDataItemKind(kValue, spFooter, skMax);
  ASSERT_EQ(footer.Count(), 1);
  EXPECT_EQ(footer.GetDataItemKind(kValue, spFooter), skMax);
  footer.SetDataItemFormat(kValue, spFooter, u"0.0");
  EXPECT_EQ(footer.GetDataItemFormat(kValue, spFooter), u"0.0");
  footer.SetDataItemKind(kValue, spFooter, skNone);
  EXPECT_EQ(footer.Count(), 1) << "the format still holds it";
  footer.SetDataItemFormat(kValue, spFooter, u"");
  EXPECT_EQ(footer.Count(), 0);
}

TEST(Summary, AssignCopiesItemsTextsAndOptions) {
  TestController source(nullptr), dest(nullptr);
  fillSummaryRecords(source, 10, 2);
  // The target has the same items as the source, so the item a summary refers to has its
  // counterpart there.
  fillSummaryRecords(dest, 10, 2);
  source.Summary()->FooterSummaryItems()->Add(source.GetItem(kAmount), spFooter, skSum, u"0.0");
  data::TcxDataGroupSummaryItems& group = *source.Summary()->DefaultGroupSummaryItems();
  group.Add(source.GetItem(kValue), spGroup, skAverage);
  // The separator and the options are changed first, so that the checks cannot pass on values the
  // target already had.
  group.SetSeparator(u";");
  source.Summary()->SetOptions({data::soNullIgnore});
  dest.Summary()->Assign(source.Summary());
  ASSERT_EQ(dest.Summary()->FooterSummaryItems()->Count(), 1);
  EXPECT_EQ(dest.Summary()->FooterSummaryItems()->Items(0)->Format(), u"0.0");
  EXPECT_EQ(dest.Summary()->FooterSummaryItems()->Items(0)->Kind(), skSum);
  EXPECT_EQ(dest.Summary()->DefaultGroupSummaryItems()->Separator(), u";");
  EXPECT_EQ(dest.Summary()->Options(), data::TcxSummaryOptions{data::soNullIgnore});
}



// --- sums read from a column of the storage ------------------------------------------------------
// A summary over most of the records reads each value once in storage order
// and then by list position; the sums (exact Currency additions) must be
// what adding the listed records gives, whether nulls are present, the list
// is sorted against storage order, filtered, or holds too few records for
// that column to be read.
struct ColumnSumCase {
  const char* name;
  bool nulls;
  int keepEvery;  // the filter keeps records r with r % keepEvery == 0
  data::TdxSortOrder idOrder;
};

// Of the 600 records, a filter step of 2 lists 300 and a step of 9 lists 67, which puts the two
// filtered cases on different sides of the choice between column and single reads.
const ColumnSumCase kColumnSumCases[] = {
    {"NoNullsSortedAgainstStorage", false, 1, data::soDescending},
    {"NoNullsStorageOrder", false, 1, data::soNone},
    {"NullsSorted", true, 1, data::soDescending},
    {"NoNullsMostRecordsListed", false, 2, data::soAscending},  // a half: the column is read
    {"NoNullsFewRecordsListed", false, 9, data::soDescending},  // read record by record
};

class SummaryColumnSum : public ::testing::TestWithParam<ColumnSumCase> {};

TEST_P(SummaryColumnSum, GroupAndFooterSumsMatchTheListedRecords) {
  const ColumnSumCase& t = GetParam();
  enum { kId, kKey, kMoney };
  TestController c(nullptr);
  c.addItem(data::TcxIntegerValueType::Instance());
  c.addItem(data::TcxIntegerValueType::Instance());
  c.addItem(data::TcxCurrencyValueType::Instance());
  const int count = 600;
  std::mt19937 random(23);
  std::vector<long long> money(count);
  std::vector<bool> isNull(count);
  c.BeginUpdate();
  c.SetRecordCount(count);
  for (int r = 0; r < count; ++r) {
    // The ids are random, so sorting by them lists the records in an order unlike storage order,
    // and a value fetched by the wrong position would spoil a sum.
    c.SetValue(r, kId, Variant(static_cast<int>(random() % 1000)));
    c.SetValue(r, kKey, Variant(r % 7));
    money[r] = static_cast<long long>(random() % 2000000000000ll) - 1000000000000ll;
    // The amount stays in money even where a null is stored, so whoever adds from that vector has
    // to look at isNull as well.
    isNull[r] = t.nulls && r % 5 == 3;
    c.SetValue(r, kMoney, isNull[r] ? rtl::Null() : Variant(rtl::Currency::FromScaled(money[r])));
  }
  c.EndUpdate();
  const int keep = t.keepEvery;
  c.FOnFilterRecord = data::TcxDataFilterRecordEvent::fromClosure(
      &c, [keep](data::TcxCustomDataController*, int record, bool& accept) { accept = record % keep == 0; });
  c.Refresh();
  TcxDataSummary& summary = *c.Summary();
  summary.FooterSummaryItems()->Add(c.GetItem(kMoney), spFooter, skSum);
  summary.DefaultGroupSummaryItems()->Add(c.GetItem(kMoney), spGroup, skSum);
  // Without this sort the records keep storage order inside their groups, which is the case to
  // compare with.
  if (t.idOrder != data::soNone) c.DataControllerInfo()->ChangeSorting(c.GetItemField(kId), t.idOrder);
  c.Groups()->ChangeGrouping(kKey, 0);

  // Works on money and isNull by reference, so after the edit below the same function gives the
  // new totals.
  auto expected = [&](int AKey) {  // AKey -1: every listed record
    long long total = 0;
    for (int r = 0; r < count; ++r)
      if (r % keep == 0 && (AKey == -1 || r % 7 == AKey) && !isNull[r]) total += money[r];
    return total;
  };
  EXPECT_EQ(summary.GetFooterSummaryValue(0).AsCurrency().value, expected(-1));
  // The keys are the record number modulo 7. Neither filter step, 2 or 9, shares a factor with 7,
  // so all seven keys still occur in the filtered lists.
  ASSERT_EQ(c.Groups()->GetDataGroupCount(), 7);
  for (int g = 0; g < 7; ++g) {
    const int key = static_cast<int>(c.Groups()->GetGroupValue(g).AsInt64());
    EXPECT_EQ((*summary.GetGroupSummaryValues(g))[0].AsCurrency().value, expected(key)) << "key " << key;
  }
  // The column is read for one calculation only: a changed value is seen.
  const int record = c.DataControllerInfo()->GetInternalRecordIndex(0);
  // Adds 10000 ten-thousandths, one whole unit, to the first listed record. The footer must follow
  // by that amount, or by the full new amount if the record held a null.
  c.SetValue(record, kMoney, Variant(rtl::Currency::FromScaled(money[record] + 10000)));
  money[record] += 10000;
  // The record now holds a value even if it was null before, so the reference has to start
  // counting it.
  isNull[record] = false;
  EXPECT_EQ(summary.GetFooterSummaryValue(0).AsCurrency().value, expected(-1));
  c.FOnFilterRecord = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Summary, SummaryColumnSum, ::testing::ValuesIn(kColumnSumCases),
                         [](const auto& i) { return std::string(i.param.name); });

// --- group sums added up by the sort ------------------------------------------------------------
// Grouped by one date (or real) field alone, the sort's counting pass adds
// up each group's Currency sum. The sums, counts and averages must be those
// of the listed records, in either order, filtered or not, with nulls, after
// a value changes, and a sum past the Currency range must raise as adding
// the records one by one raises.
struct RunSumCase {
  const char* name;
  data::TdxSortOrder dayOrder;
  int keepEvery;
  bool nulls;
};

// soNone: the field is not sorted as well, so the grouping alone orders the
// list (ascending) and the sort's pass adds up the sums; a sort order of its
// own makes the field a second key, which the sums are not made for.
const RunSumCase kRunSumCases[] = {
    {"Grouped", data::soNone, 1, false},
    {"GroupedAndSortedAscending", data::soAscending, 1, false},
    {"GroupedAndSortedDescending", data::soDescending, 1, false},
    {"FilteredHalf", data::soNone, 2, false},
    {"WithNulls", data::soNone, 1, true},
};

class GroupRunSums : public ::testing::TestWithParam<RunSumCase> {};

TEST_P(GroupRunSums, GroupSumsMatchTheListedRecords) {
  const RunSumCase& t = GetParam();
  enum { kDay, kMoney };
  TestController c(nullptr);
  c.addItem(data::TcxDateTimeValueType::Instance());
  c.addItem(data::TcxCurrencyValueType::Instance());
  const int count = 2000, days = 37;
  std::mt19937 random(31);
  std::vector<int> day(count);
  std::vector<long long> money(count);
  std::vector<bool> isNull(count);
  c.BeginUpdate();
  c.SetRecordCount(count);
  for (int r = 0; r < count; ++r) {
    // With 2000 records and 37 days the groups are large, and days lie close together, from 45000
    // to 45036.
    day[r] = static_cast<int>(random() % days);
    money[r] = static_cast<long long>(random() % 2000000000ll) - 1000000000ll;
    isNull[r] = t.nulls && r % 11 == 4;
    c.SetValue(r, kDay, Variant::FromDateTime(45000 + day[r]));
    c.SetValue(r, kMoney, isNull[r] ? rtl::Null() : Variant(rtl::Currency::FromScaled(money[r])));
  }
  c.EndUpdate();
  const int keep = t.keepEvery;
  // When nothing is to be filtered no handler is set, so the plain cases run on an unfiltered
  // list.
  if (keep > 1) {
    c.FOnFilterRecord = data::TcxDataFilterRecordEvent::fromClosure(
        &c, [keep](data::TcxCustomDataController*, int record, bool& accept) { accept = record % keep == 0; });
    c.Refresh();
  }
  TcxDataSummary& summary = *c.Summary();
  // The three items are read back by position: 0 is the sum, 1 the count and 2 the average.
  summary.DefaultGroupSummaryItems()->Add(c.GetItem(kMoney), spGroup, skSum);
  summary.DefaultGroupSummaryItems()->Add(c.GetItem(kMoney), spGroup, skCount);
  summary.DefaultGroupSummaryItems()->Add(c.GetItem(kMoney), spGroup, skAverage);
  // Set before the grouping, because the grouping is what sorts the records.
  c.DataControllerInfo()->SetMultiThreadedSorting(false);
  if (t.dayOrder != data::soNone) c.DataControllerInfo()->ChangeSorting(c.GetItemField(kDay), t.dayOrder);
  c.Groups()->ChangeGrouping(kDay, 0);

  auto check = [&](const char* when) {
    // day -> (sum, count); without soNullIgnore a null counts and adds nothing
    std::map<int, std::pair<long long, int>> expected;
    for (int r = 0; r < count; ++r)
      if (r % keep == 0) {
        // The entry is made even for a record with a null amount, so a day holding nothing but
        // nulls would still be expected as a group, with sum 0.
        auto& [sum, n] = expected[day[r]];
        if (!isNull[r]) sum += money[r];
        ++n;
      }
    ASSERT_EQ(c.Groups()->GetDataGroupCount(), static_cast<int>(expected.size())) << when;
    // Starts beyond the possible keys on the side the order comes from, so the first group passes.
    // The strict comparison then rejects a day that appears twice.
    int previous = t.dayOrder == data::soDescending ? std::numeric_limits<int>::max() : -1;
    for (int g = 0; g < c.Groups()->GetDataGroupCount(); ++g) {
      const int key = static_cast<int>(c.Groups()->GetGroupValue(g).AsDateTime()) - 45000;
      EXPECT_TRUE(t.dayOrder == data::soDescending ? key < previous : key > previous) << when << ", group " << g;
      previous = key;
      const data::TcxDataSummaryValues& values = *summary.GetGroupSummaryValues(g);
      EXPECT_EQ(values[0].AsCurrency().value, expected[key].first) << when << ", day " << key;
      EXPECT_EQ(values[1].AsInt64(), expected[key].second) << when << ", day " << key;
      const long long average = values[2].AsCurrency().value;
      // The average is held in ten-thousandths, so it may be off by a fraction of one. Multiplied
      // back by the count, that stays within the count: for sum 100 and count 3 an average of 33
      // gives 99, which is 1 off and allowed.
      EXPECT_LE(std::llabs(average * expected[key].second - expected[key].first), expected[key].second)
          << when << ", day " << key;
    }
  };
  check("grouped");
  // Change a listed record's amount and regroup: the new value is summed.
  const int record = c.DataControllerInfo()->GetInternalRecordIndex(0);
  money[record] += 123456789;
  // A null record turns into a value here, so the expected sum takes it in from now on. Its count
  // does not change, because the null was already counted.
  isNull[record] = false;
  c.SetValue(record, kMoney, Variant(rtl::Currency::FromScaled(money[record])));
  // Removing the grouping and setting it again makes the list sort anew, so sums added up during
  // the earlier sort cannot serve.
  c.Groups()->ChangeGrouping(kDay, -1);
  c.Groups()->ChangeGrouping(kDay, 0);
  check("after a change");
  // Move it past every other day and regroup: the day is a group of its own,
  // whatever the earlier grouping found of the column's range.
  day[record] = days + 40;
  // The record goes to day 77 while the others end at 36, leaving a gap of empty days. The
  // expected map gains one entry, and the groups must match it without extra ones for the gap.
  c.SetValue(record, kDay, Variant::FromDateTime(45000 + day[record]));
  c.Groups()->ChangeGrouping(kDay, -1);
  c.Groups()->ChangeGrouping(kDay, 0);
  check("after a day moved past the others");
  c.FOnFilterRecord = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Summary, GroupRunSums, ::testing::ValuesIn(kRunSumCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(GroupRunSums, ASumPastTheCurrencyRangeRaisesAsAddingRecordByRecordDoes) {
  // The same records grouped by a real field (sums from the sort's pass)
  // and by an integer one (sums added record by record): both raise.
  for (const bool byReal : {true, false}) {
    enum { kDay, kCode, kMoney };
    TestController c(nullptr);
    c.addItem(data::TcxDateTimeValueType::Instance());
    c.addItem(data::TcxIntegerValueType::Instance());
    c.addItem(data::TcxCurrencyValueType::Instance());
    c.BeginUpdate();
    c.SetRecordCount(8);
    for (int r = 0; r < 8; ++r) {
      c.SetValue(r, kDay, Variant::FromDateTime(45000 + r % 2));
      c.SetValue(r, kCode, Variant(r % 2));
      // Each group gets four amounts of a third of the largest scaled value. Three of them still
      // fit and the fourth goes past the range.
      c.SetValue(r, kMoney, Variant(rtl::Currency::FromScaled(std::numeric_limits<long long>::max() / 3)));
    }
    c.EndUpdate();
    c.Summary()->DefaultGroupSummaryItems()->Add(c.GetItem(kMoney), spGroup, skSum);
    c.DataControllerInfo()->SetMultiThreadedSorting(false);
    // The exception has to come out of the grouping call itself, since that call calculates the
    // new groups' sums.
    EXPECT_ANY_THROW(c.Groups()->ChangeGrouping(byReal ? kDay : kCode, 0)) << (byReal ? "by date" : "by integer");
  }
}

// --- groups ordered by a summary ----------------------------------------------------------------
// A view's engine stands in here: it puts the top-level groups in the order
// of their sorted summary item (ties keep their order, null sums first).
int sortBySummaryEngines = 0;

class SumOrderEngine : public data::TcxSortingBySummaryEngine {
 public:
  using TcxSortingBySummaryEngine::TcxSortingBySummaryEngine;
  void Sort() override {
    data::TcxCustomDataControllerInfo& info = *DataControllerInfo();
    TcxDataSummary& summary = *GetDataController()->Summary();
    // The item's position in the level 0 list is also the position of its value in each group's
    // values.
    const int item = summary.GetGroupSummaryItems(0)->SortedSummaryItem()->Index();
    std::vector<int> groups;
    for (int g = 0; g < info.GetDataGroupCount(); ++g)
      if (info.GetDataGroup(g).Level == 0) groups.push_back(g);
    // Takes a position among the top-level groups, not a data group index; the groups vector
    // translates between the two.
    auto sumOf = [&](int k) { return (*summary.GetGroupSummaryValues(groups[static_cast<size_t>(k)]))[static_cast<size_t>(item)]; };
    std::vector<int> order(groups.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int>(k);
    // The stable sort keeps groups with equal sums in the order they had, so keys 0 and 3, both at
    // 30, stay in key order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      const Variant x = sumOf(a), y = sumOf(b);
      // Null comes before a value, and two nulls count as equal. Answering true for two nulls
      // would break the ordering that the sort requires.
      if (rtl::VarIsNull(x) || rtl::VarIsNull(y)) return rtl::VarIsNull(x) && !rtl::VarIsNull(y);
      return x.AsDouble() < y.AsDouble();
    });
    // Parent -1 means the top level. Each element names the old position of the group that goes
    // there: sums 30, null, 10, 30, -5 give the order 1, 4, 2, 0, 3.
    info.ReorderChildGroups(-1, order);
  }
};

std::unique_ptr<data::TcxSortingBySummaryEngine> makeSumOrderEngine(data::TcxCustomDataControllerInfo* AInfo) {
  // Counting the engines made lets a test see whether a sort by summary was started, even when the
  // resulting order would be the same.
  ++sortBySummaryEngines;
  return std::make_unique<SumOrderEngine>(AInfo);
}

class SumOrderController : public TestController {
 public:
  explicit SumOrderController(bool AEngine) : TestController(nullptr), engine_(AEngine) {}
  data::TcxSortingBySummaryEngineClass GetSortingBySummaryEngineClass() const override {
    // The engine class is passed as a pointer to a factory function, and a null pointer answers
    // that the controller has no engine.
    return engine_ ? &makeSumOrderEngine : nullptr;
  }

 private:
  bool engine_;
};

// key, sub, amount: sums by key 0:30 1:null 2:10 3:30 4:-5, so by sum 1,4,2,0,3.
struct SumOrderRecord {
  int key, sub;
  double amount;  // NaN: null
};
// The keys are scattered over storage, so neither key order nor sum order matches record order.
// Key 1 has nulls alone, and keys 3 and 4 have records under sub 0 only.
const SumOrderRecord kSumOrderRecords[] = {{3, 0, 30}, {0, 0, 10}, {2, 1, 4},  {1, 0, NAN},
                                           {4, 0, -5}, {0, 1, 20}, {2, 0, 6}, {1, 1, NAN}};
enum SumOrderItem { kSoKey = 0, kSoSub = 1, kSoAmount = 2 };

void fillSumOrder(TestController& c) {
  c.addItem(data::TcxIntegerValueType::Instance());
  c.addItem(data::TcxIntegerValueType::Instance());
  c.addItem(data::TcxFloatValueType::Instance());
  c.BeginUpdate();
  c.SetRecordCount(static_cast<int>(std::size(kSumOrderRecords)));
  for (int r = 0; r < c.GetRecordCount(); ++r) {
    const SumOrderRecord& record = kSumOrderRecords[r];
    c.SetValue(r, kSoKey, Variant(record.key));
    c.SetValue(r, kSoSub, Variant(record.sub));
    c.SetValue(r, kSoAmount, std::isnan(record.amount) ? rtl::Null() : Variant(record.amount));
  }
  c.EndUpdate();
}

// Every row, fully expanded: "k<key>", "s<sub>" and "r<record>".
std::vector<std::string> sumOrderRows(TestController& c) {
  // Changes the controller as well as reading it: the groups stay expanded after the call.
  c.Groups()->FullExpand();
  std::vector<std::string> rows;
  for (int row = 0; row < c.GetRowCount(); ++row) {
    const data::TcxRowInfo info = c.GetRowInfo(row);
    const int levels = c.Groups()->GetGroupingItemCount();
    // A row whose level reaches the number of grouping items is a record; lower levels are group
    // rows, named by the value of their grouping item.
    if (info.Level >= levels)
      rows.push_back("r" + std::to_string(info.RecordIndex));
    else
      rows.push_back((info.Level == 0 ? "k" : "s") +
                     show(c.GetValue(info.RecordIndex, info.Level == 0 ? kSoKey : kSoSub)));
  }
  return rows;
}

// The rows two grouping levels show when the top groups come in this key order.
std::vector<std::string> sumOrderExpected(const std::vector<int>& AKeys) {
  std::vector<std::string> rows;
  for (int key : AKeys) {
    rows.push_back("k" + std::to_string(key));
    for (int sub = 0; sub < 2; ++sub) {
      std::vector<std::string> records;
      for (int r = 0; r < static_cast<int>(std::size(kSumOrderRecords)); ++r)
        if (kSumOrderRecords[r].key == key && kSumOrderRecords[r].sub == sub) records.push_back("r" + std::to_string(r));
      // A sub value without records has no group row, so key 4 gives k4, s0, r4 and no s1, while
      // key 2 gives k2, s0, r6, s1, r2.
      if (records.empty()) continue;
      rows.push_back("s" + std::to_string(sub));
      rows.insert(rows.end(), records.begin(), records.end());
    }
  }
  return rows;
}

enum class SumOrderBy { Nothing, SortedItem, DataItemIndex };

struct SortBySummaryCase {
  const char* name;
  bool engineClass;  // the controller answers an engine
  SumOrderBy by;
  data::TcxSummaryOptions options;
  bool engine;  // expected: the engine is made and orders the groups
};

// The engine is expected when the controller offers one, an item to sort by is named and the
// summary covers all listed records. The cases drop these conditions one at a time.
const SortBySummaryCase kSortBySummaryCases[] = {
    {"NoSortedItem", true, SumOrderBy::Nothing, {data::soNullIgnore}, false},
    {"SortedItem", true, SumOrderBy::SortedItem, {data::soNullIgnore}, true},
    {"SortingBySummaryDataItem", true, SumOrderBy::DataItemIndex, {data::soNullIgnore}, true},
    {"SelectedRecordsSummary", true, SumOrderBy::SortedItem, {data::soNullIgnore, data::soSelectedRecords}, false},
    {"MultipleSelectedRecordsSummary", true, SumOrderBy::SortedItem,
     {data::soNullIgnore, data::soMultipleSelectedRecords}, false},
    {"BaseControllerAnswersNoEngine", false, SumOrderBy::SortedItem, {data::soNullIgnore}, false},
};

class SummarySortByGroups : public ::testing::TestWithParam<SortBySummaryCase> {};

TEST_P(SummarySortByGroups, EngineOrdersTopGroupsAndTheirRecordsSubgroupsAndValuesMoveAlong) {
  const SortBySummaryCase& t = GetParam();
  SumOrderController c(t.engineClass);
  fillSumOrder(c);
  TcxDataSummary& summary = *c.Summary();
  summary.SetOptions(t.options);
  data::TcxDataSummaryItem* sum = summary.DefaultGroupSummaryItems()->Add(c.GetItem(kSoAmount), spGroup, skSum);
  summary.DefaultGroupSummaryItems()->Add(c.GetItem(kSoAmount), spGroup, skCount);
  // There are two ways to name the sorted item: a flag on the summary item, or the controller's
  // index of the data item whose summary to use.
  if (t.by == SumOrderBy::SortedItem) sum->SetSorted(true);
  if (t.by == SumOrderBy::DataItemIndex) c.SetSortingBySummaryDataItemIndex(kSoAmount);
  // The counter is shared by the tests, so it is cleared just before the grouping that may create
  // engines.
  sortBySummaryEngines = 0;
  c.Groups()->ChangeGrouping(kSoKey, 0);
  c.Groups()->ChangeGrouping(kSoSub, 1);
  EXPECT_EQ(sortBySummaryEngines > 0, t.engine);
  // Asking for the sort and having an engine are separate matters. With a controller that has
  // none, the answer is still true although the groups stay in key order; with a selected-records
  // option it is false.
  EXPECT_EQ(c.DataControllerInfo()->IsSortingBySummary(), t.by != SumOrderBy::Nothing && t.engine == t.engineClass);
  const std::vector<int> keys = t.engine ? std::vector<int>{1, 4, 2, 0, 3} : std::vector<int>{0, 1, 2, 3, 4};
  // The rows are compared fully expanded, so subgroups and records left behind by a moved top
  // group would show up here.
  EXPECT_EQ(sumOrderRows(c), sumOrderExpected(keys));
  // Each group keeps its own values: a sum recomputed from its records.
  if (!t.options.contains(data::soSelectedRecords))
    for (int g = 0; g < c.Groups()->GetDataGroupCount(); ++g) {
      std::vector<int> records;
      c.Groups()->LoadRecordIndexes(records, g);
      double total = 0;
      int count = 0;
      for (int r : records)
        if (!std::isnan(kSumOrderRecords[r].amount)) total += kSumOrderRecords[r].amount, ++count;
      const data::TcxDataSummaryValues& values = *summary.GetGroupSummaryValues(g);
      // Nulls are ignored in all these cases, so a group without an amount has a null sum and
      // count 0, as the two groups under key 1 do.
      EXPECT_EQ(show(values[0]), count == 0 ? "null" : show(Variant(total))) << "group " << g;
      EXPECT_EQ(values[1].AsInt64(), count) << "group " << g;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SummarySortByGroups, ::testing::ValuesIn(kSortBySummaryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SummarySortByGroups, EngineRunsWhenTheOrderCanChangeAndFocusAndExpansionFollowTheirGroups) {
  SumOrderController c(true);
  fillSumOrder(c);
  TcxDataSummary& summary = *c.Summary();
  summary.SetOptions({data::soNullIgnore});
  summary.DefaultGroupSummaryItems()->Add(c.GetItem(kSoAmount), spGroup, skSum)->SetSorted(true);
  c.Groups()->ChangeGrouping(kSoKey, 0);
  auto topKeys = [&] {
    std::vector<std::string> keys;
    for (int row = 0; row < c.GetRowCount(); ++row)
      if (c.GetRowInfo(row).Level == 0) keys.push_back(show(c.GetValue(c.GetRowInfo(row).RecordIndex, kSoKey)));
    return keys;
  };
  // Rows are looked up by key each time, because a new order or a changed expansion moves them.
  auto rowOfKey = [&](int AKey) {
    for (int row = 0; row < c.GetRowCount(); ++row)
      if (c.GetRowInfo(row).Level == 0 && c.GetValue(c.GetRowInfo(row).RecordIndex, kSoKey) == Variant(AKey)) return row;
    return -1;
  };
  ASSERT_EQ(topKeys(), (std::vector<std::string>{"1", "4", "2", "0", "3"}));
  // Record 6 (key 2) focused inside its expanded group.
  c.Groups()->ChangeExpanding(rowOfKey(2), true, false);
  // Key 2 holds records 2 and 6, so the second row below its group row is record 6.
  ASSERT_TRUE(c.ChangeFocusedRowIndex(rowOfKey(2) + 2));
  ASSERT_EQ(c.GetFocusedRecordIndex(), 6);

  sortBySummaryEngines = 0;
  // The focus goes to record 2 and back to record 6, and another group is opened and closed. None
  // of this changes a sum, so no engine may be made.
  ASSERT_TRUE(c.ChangeFocusedRowIndex(rowOfKey(2) + 1));
  ASSERT_TRUE(c.ChangeFocusedRowIndex(rowOfKey(2) + 2));
  c.Groups()->ChangeExpanding(rowOfKey(0), true, false);
  c.Groups()->ChangeExpanding(rowOfKey(0), false, false);
  EXPECT_EQ(sortBySummaryEngines, 0) << "focus and expansion leave the order alone";

  // Record 4 is the single record of key 4, so its group's sum goes from -5 to 100 and the group
  // moves from second place to last.
  c.SetValue(4, kSoAmount, Variant(100.0));  // key 4 now sums 100: last
  EXPECT_GT(sortBySummaryEngines, 0);
  EXPECT_EQ(topKeys(), (std::vector<std::string>{"1", "2", "0", "3", "4"}));
  EXPECT_EQ(c.GetFocusedRecordIndex(), 6);
  EXPECT_EQ(c.GetRowInfo(c.GetFocusedRowIndex()).RecordIndex, 6) << "the focused row follows its record";
  // Key 2 has moved from third place to second. If the expanded state had stayed with the place,
  // key 0, now third, would be the open one.
  EXPECT_TRUE(c.GetRowInfo(rowOfKey(2)).Expanded) << "expansion moved with its group";
  EXPECT_FALSE(c.GetRowInfo(rowOfKey(4)).Expanded);
  EXPECT_EQ(c.GetFocusedRowIndex(), rowOfKey(2) + 2);

  // No longer sorted by the summary: the plain order, without the engine.
  sortBySummaryEngines = 0;
  // Taking the flag away alone must bring the groups back to key order, with record 6 still
  // focused.
  summary.DefaultGroupSummaryItems()->Items(0)->SetSorted(false);
  EXPECT_EQ(sortBySummaryEngines, 0);
  EXPECT_EQ(topKeys(), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
  EXPECT_EQ(c.GetFocusedRecordIndex(), 6);
  EXPECT_EQ(c.GetRowInfo(c.GetFocusedRowIndex()).RecordIndex, 6);
}

TEST(SummarySortByGroups, ReorderRejectsAnOrderThatIsNotOneOfTheChildren) {
  SumOrderController c(false);
  fillSumOrder(c);
  c.Groups()->ChangeGrouping(kSoKey, 0);
  data::TcxCustomDataControllerInfo& info = *c.DataControllerInfo();
  // Five keys give child positions 0 to 4. The orders tried are one too short, one with 3 repeated
  // and 4 absent, one reaching 5, and one starting at -1.
  const std::vector<std::vector<int>> bad = {{0, 1, 2, 3}, {0, 1, 2, 3, 3}, {0, 1, 2, 3, 5}, {-1, 0, 1, 2, 3}};
  for (const std::vector<int>& order : bad)
    EXPECT_THROW(info.ReorderChildGroups(-1, order), data::EcxInvalidDataControllerOperation);
  // The group count is one past the last group index, so it names no parent, and even an empty
  // order is refused.
  EXPECT_THROW(info.ReorderChildGroups(info.GetDataGroupCount(), {}), data::EcxInvalidDataControllerOperation);
  EXPECT_EQ(c.Groups()->GetDataGroupCount(), 5) << "nothing moved";
}

}  // namespace
}  // namespace data_test
