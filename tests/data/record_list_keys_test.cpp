// The record list's shortcuts over extracted keys give what the general
// comparisons give: one Float or DateTime sorting field without nulls (its
// values ordered without comparisons), group boundaries found on the
// extracted grouping values, and value lists of texts built without a copy
// per comparison.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "lib/data/cxCustomData.h"
#include "lib/data/cxDataFilter.h"
#include "lib/data/cxVariants.h"
#include "platform/rtl/ustring.h"
#include "tests/data/data_controller_support.h"
#include "tests/data/record_list_support.h"

namespace {

using data_test::TestController;
using rtl::String;
using rtl::Variant;

// Records of one Float (or DateTime) item, no nulls, and a second Integer
// item whose value is the record's number, to name records in messages.
struct RealColumn {
  TestController controller{nullptr};
  explicit RealColumn(const std::vector<double>& values, bool dateTime = false) {
    controller.addItem(dateTime ? data::TcxDateTimeValueType::Instance() : data::TcxFloatValueType::Instance());
    controller.BeginUpdate();
    controller.SetRecordCount(static_cast<int>(values.size()));
    for (size_t r = 0; r < values.size(); ++r)
      controller.SetValue(static_cast<int>(r), 0,
                          dateTime ? Variant::FromDateTime(values[r]) : Variant(values[r]));
    controller.EndUpdate();
  }
  data::TcxCustomDataControllerInfo& info() { return *controller.DataControllerInfo(); }
  data::TcxCustomDataField* field() { return controller.GetItemField(0); }
};

struct RealSortCase {
  const char* name;
  std::vector<double> values;
  bool dateTime;
};

void PrintTo(const RealSortCase& c, std::ostream* os) { *os << c.name; }

class RealKeySort : public testing::TestWithParam<RealSortCase> {};

// Both directions against a stable sort of the values as variants compare
// them: ties (and -0 against +0) in record order either way.
TEST_P(RealKeySort, OrdersAsTheVariantsCompareWithTiesInRecordOrder) {
  const RealSortCase& c = GetParam();
  RealColumn column(c.values, c.dateTime);
  for (data::TdxSortOrder order : {data::soAscending, data::soDescending}) {
    column.info().ChangeSorting(column.field(), order);
    const std::vector<int> expected = data_test::referenceOrder(
        column.controller, {{0, order}}, false, data_test::allRecords(static_cast<int>(c.values.size())));
    EXPECT_EQ(data_test::recordList(column.info()), expected) << (order == data::soAscending ? "ascending" : "descending");
    column.info().ChangeSorting(column.field(), data::soNone);
  }
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kTiny = std::numeric_limits<double>::denorm_min();

const RealSortCase kRealSorts[] = {
    {"NegativesAndPositives", {3.5, -1.25, 0.5, -7.0, 2.0, -0.5, 1e300, -1e300}, false},
    {"SignedZerosTie", {0.0, -0.0, 1.0, -0.0, 0.0, -1.0, -0.0}, false},
    {"RepeatsKeepRecordOrder", {2.0, 1.0, 2.0, 1.0, 2.0, 3.0, 1.0, 3.0}, false},
    {"InfinitiesAndDenormals", {kTiny, -kInf, 0.0, kInf, -kTiny, 1.0, -0.0}, false},
    {"KeysDifferOnlyInLowBits", {1.0, std::nextafter(1.0, 2.0), 1.0, std::nextafter(1.0, 0.0)}, false},
    {"DaysAndTimes", {44000.0, 44001.5, 43999.25, 44000.0, -2.5, 44001.5, 0.0}, true},
};
INSTANTIATE_TEST_SUITE_P(Columns, RealKeySort, testing::ValuesIn(kRealSorts),
                         [](const testing::TestParamInfo<RealSortCase>& i) { return std::string(i.param.name); });

// Enough records that every radix digit and the merge of chunks take part.
TEST(RealKeySortLarge, ManyRandomRealsMatchTheReference) {
  std::vector<double> values;
  unsigned state = 12345;
  for (int i = 0; i < 5000; ++i) {
    state = state * 1103515245u + 12345u;
    const int v = static_cast<int>((state >> 8) % 2001) - 1000;
    values.push_back(v % 3 == 0 ? v * 1e-3 : v * 12345.678);
  }
  RealColumn column(values);
  column.info().ChangeSorting(column.field(), data::soDescending);
  EXPECT_EQ(data_test::recordList(column.info()),
            data_test::referenceOrder(column.controller, {{0, data::soDescending}}, false,
                                      data_test::allRecords(static_cast<int>(values.size()))));
}

// An integer-like column without nulls is read straight from the storage's
// copy of the field, whose slots hold each value's bytes: every type must
// come out with its sign and range, over every record in storage order and
// over a filtered list, in both directions, ties in record order.
struct IntegerSortCase {
  const char* name;
  data::TcxValueTypeClass type;
  std::vector<Variant> values;
};

void PrintTo(const IntegerSortCase& c, std::ostream* os) { *os << c.name; }

class IntegerKeySort : public testing::TestWithParam<IntegerSortCase> {};

TEST_P(IntegerKeySort, OrdersAsTheVariantsCompare) {
  const IntegerSortCase& c = GetParam();
  TestController controller{nullptr};
  controller.addItem(c.type);
  const int count = 64;
  controller.BeginUpdate();
  controller.SetRecordCount(count);
  for (int r = 0; r < count; ++r)
    controller.SetValue(r, 0, c.values[static_cast<size_t>(r * 13 + r / 5) % c.values.size()]);
  controller.EndUpdate();
  data::TcxCustomDataControllerInfo& info = *controller.DataControllerInfo();
  for (const bool filtered : {false, true}) {
    std::vector<int> listed = data_test::allRecords(count);
    if (filtered) {
      // Two records in three: not the storage order, yet enough of it that
      // the storage's column is read.
      controller.FOnFilterRecord = data::TcxDataFilterRecordEvent::fromClosure(
          &controller, [](data::TcxCustomDataController*, int record, bool& accept) { accept = record % 3 != 1; });
      controller.Refresh();
      listed.erase(std::remove_if(listed.begin(), listed.end(), [](int r) { return r % 3 == 1; }), listed.end());
    }
    for (data::TdxSortOrder order : {data::soAscending, data::soDescending}) {
      info.ChangeSorting(controller.GetItemField(0), order);
      EXPECT_EQ(data_test::recordList(info), data_test::referenceOrder(controller, {{0, order}}, false, listed))
          << (order == data::soAscending ? "ascending" : "descending") << (filtered ? ", filtered" : "");
      info.ChangeSorting(controller.GetItemField(0), data::soNone);
    }
  }
  controller.FOnFilterRecord = nullptr;
}

const IntegerSortCase kIntegerSorts[] = {
    {"Integer", data::TcxIntegerValueType::Instance(),
     {Variant(5), Variant(-1), Variant(std::numeric_limits<int>::min()), Variant(0),
      Variant(std::numeric_limits<int>::max()), Variant(-70000), Variant(70000)}},
    {"Smallint", data::TcxSmallintValueType::Instance(),
     {Variant(short{5}), Variant(short{-1}), Variant(short{-32768}), Variant(short{0}), Variant(short{32767}),
      Variant(short{-300})}},
    {"Word", data::TcxWordValueType::Instance(),
     {Variant(5), Variant(65535), Variant(0), Variant(32768), Variant(32767), Variant(300)}},
    {"LargeInt", data::TcxLargeIntValueType::Instance(),
     {Variant(5LL), Variant(-1LL), Variant(std::numeric_limits<long long>::min()), Variant(0LL),
      Variant(std::numeric_limits<long long>::max()), Variant(-(1LL << 40)), Variant(1LL << 40)}},
    {"Currency", data::TcxCurrencyValueType::Instance(),
     {Variant(rtl::Currency::FromScaled(5)), Variant(rtl::Currency::FromScaled(-1)),
      Variant(rtl::Currency::FromScaled(-(1LL << 40))), Variant(rtl::Currency::FromScaled(0)),
      Variant(rtl::Currency::FromScaled(1LL << 40))}},
    {"Boolean", data::TcxBooleanValueType::Instance(), {Variant(true), Variant(false), Variant(true)}},
};
INSTANTIATE_TEST_SUITE_P(Types, IntegerKeySort, testing::ValuesIn(kIntegerSorts),
                         [](const testing::TestParamInfo<IntegerSortCase>& i) { return std::string(i.param.name); });

// Groups of a Float column without nulls: every run of equal values (-0
// and +0 together) is one group, bounds in list positions.
TEST(RecordListKeyedGroups, RunsOfEqualRealsAreTheGroups) {
  RealColumn column({2.0, -0.0, 1.5, 0.0, 2.0, -3.0, 1.5, 2.0});
  column.info().ChangeGrouping(column.field(), 0);
  // Sorted: -3 | -0, 0 | 1.5, 1.5 | 2, 2, 2
  const std::vector<std::vector<int>> expected = {{0, 0}, {1, 2}, {3, 4}, {5, 7}};
  ASSERT_EQ(column.info().GetDataGroupCount(), static_cast<int>(expected.size()));
  for (int g = 0; g < column.info().GetDataGroupCount(); ++g) {
    const data::TcxDataGroupInfo& group = column.info().GetDataGroup(g);
    EXPECT_EQ(group.BeginRecordListIndex, expected[static_cast<size_t>(g)][0]) << "group " << g;
    EXPECT_EQ(group.EndRecordListIndex, expected[static_cast<size_t>(g)][1]) << "group " << g;
  }
}

// One text sorting field without nulls compares the first characters
// packed into a number before the texts: four of 16 bits, or eight of 8 bits
// while every text's first eight are below U+0100. The order must still be
// the ordinal one wherever texts are shorter than the packed characters,
// hold a NUL character, share a prefix, or hold code units above the signed
// 16-bit range (surrogates, U+FFFF), in both directions, ties in record
// order; also when the first wide text comes after many narrow ones.
TEST(TextKeySort, PackedPrefixesOrderAsTheTextsDo) {
  const std::vector<std::u16string> kMixed = {
      u"",       u"a",           std::u16string(u"a\0", 2), std::u16string(u"a\0b", 3), u"ab",  u"abcd", u"abcde",
      u"abcD",   u"abcd\u0001", u"\uFFFF",                  u"\U00010000",             u"Zz",  u"zZ",   u"\u00E9t\u00E9",
      u"abc",    u"abcc",        u"b",                       std::u16string(u"\0", 1),    u"\u7FFF", u"\u8000"};
  const std::vector<std::u16string> kNarrow = {
      u"",          u"a",          std::u16string(u"a\0", 2), std::u16string(u"abcdefg\0h", 10), u"abcdefgh",
      u"abcdefghi", u"abcdefgh\u0100", u"abcdefgH", u"abcdefg",  u"\u00FF",  u"\u00FFa", u"\u00E9t\u00E9",
      u"Zz",        u"zZ",         std::u16string(u"\0", 1),   u"abcdefghij", u"abcdefghia"};
  // Many records sort by buckets of their first differing byte first:
  // random texts over a few characters, narrow and wide.
  auto randomTexts = [](const std::u16string& AAlphabet) {
    std::vector<std::u16string> texts;
    unsigned state = 7;
    for (int i = 0; i < 3000; ++i) {
      state = state * 1103515245u + 12345u;
      std::u16string text;
      for (unsigned n = (state >> 8) % 13; n > 0; --n) {
        state = state * 1103515245u + 12345u;
        text += AAlphabet[(state >> 8) % AAlphabet.size()];
      }
      texts.push_back(text);
    }
    return texts;
  };
  const std::vector<std::u16string> kRandomNarrow = randomTexts(std::u16string(u"abZz\u00E9\0", 6));
  const std::vector<std::u16string> kRandomWide = randomTexts(std::u16string(u"ab\u0100\uFFFF\0", 5));
  // Fewer bits that differ: the radix passes over them come out odd in
  // number, so the buckets end in the other array.
  const std::vector<std::u16string> kRandomFew = randomTexts(std::u16string(u"ab\0", 3));
  struct TextSet {
    const char* name;
    const std::vector<std::u16string>* texts;
    int specialAt;  // -1: none; otherwise the record whose text gets `prefix` first
    const char16_t* prefix;
    int count;
  };
  // A first character no other text has makes a bucket of one.
  const TextSet sets[] = {{"mixed", &kMixed, -1, u"", 400},
                          {"narrow", &kNarrow, -1, u"", 400},
                          {"one wide text last", &kNarrow, 399, u"\u0100", 400},
                          {"many narrow", &kRandomNarrow, 12345, u"q", 70000},
                          {"many wide", &kRandomWide, 4321, u"q", 70000},
                          {"many over few bits", &kRandomFew, 2222, u"q", 70000}};
  for (const TextSet& set : sets) {
    SCOPED_TRACE(set.name);
    TestController c{nullptr};
    c.addItem(data::TcxIntegerValueType::Instance());
    c.addItem(data::TcxStringValueType::Instance());
    const int count = set.count;
    c.BeginUpdate();
    c.SetRecordCount(count);
    std::vector<std::u16string> stored;
    unsigned state = 99;
    for (int r = 0; r < count; ++r) {
      state = state * 1103515245u + 12345u;
      c.SetValue(r, 0, Variant(r));
      const std::u16string& text = (*set.texts)[(state >> 8) % set.texts->size()];
      stored.push_back(r == set.specialAt ? set.prefix + text : text);
      c.SetValue(r, 1, Variant(String(stored.back())));
    }
    c.EndUpdate();
    // The variants' comparison is the reference; on many records it is too
    // slow under the sanitizers, and the code units' order is the same.
    auto expectedOrder = [&](data::TdxSortOrder AOrder) {
      if (count <= 1000)
        return data_test::referenceOrder(c, {{data_test::kText, AOrder}}, false, data_test::allRecords(count));
      std::vector<int> order = data_test::allRecords(count);
      std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return AOrder == data::soAscending ? stored[static_cast<size_t>(a)] < stored[static_cast<size_t>(b)]
                                           : stored[static_cast<size_t>(b)] < stored[static_cast<size_t>(a)];
      });
      return order;
    };
    data::TcxCustomDataControllerInfo& info = *c.DataControllerInfo();
    for (const bool threads : {false, true}) {
      info.SetMultiThreadedSorting(threads);
      for (data::TdxSortOrder order : {data::soAscending, data::soDescending}) {
        info.ChangeSorting(c.GetItemField(1), order);
        EXPECT_TRUE(data_test::recordList(info) == expectedOrder(order))
            << (order == data::soAscending ? "ascending" : "descending") << (threads ? ", pool" : "");
        info.ChangeSorting(c.GetItemField(1), data::soNone);
      }
    }
  }
}

// Texts go into a value list in ordinal order (upper case before lower),
// and a Variant column's texts and numbers keep the order single Adds give.
struct TextListCase {
  const char* name;
  std::vector<Variant> values;
};

void PrintTo(const TextListCase& c, std::ostream* os) { *os << c.name; }

class TextValueList : public testing::TestWithParam<TextListCase> {};

TEST_P(TextValueList, BulkLoadEqualsOneAddEach) {
  const TextListCase& c = GetParam();
  TestController controller{nullptr};
  controller.addItem(data::TcxVariantValueType::Instance());
  data::TcxDataFilterValueList single(controller.Filter()), bulk(controller.Filter());
  std::vector<data::TcxFilterValueEntry> entries;
  for (const Variant& v : c.values) {
    single.Add(data::TcxFilterValueItemKind::fviValue, v, rtl::VarToStr(v));
    entries.push_back({v, rtl::VarToStr(v)});
  }
  bulk.AddValues(entries);
  auto shown = [](const data::TcxFilterValueList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(data_test::show(list.Items(i)->Value()));
    return out;
  };
  EXPECT_EQ(shown(bulk), shown(single));
}

const TextListCase kTextLists[] = {
    {"OrdinalCase", {Variant(String(u"b")), Variant(String(u"B")), Variant(String(u"a")), Variant(String(u"ab")),
                     Variant(String(u"Ab")), Variant(String(u"b")), Variant(String(u"\u00e4")), Variant(String())}},
    // Digits compare with numbers as numbers; these agree with the ordinal
    // order of the texts, so that every order of adding gives one list.
    {"TextsAmongNumbers", {Variant(String(u"7")), Variant(9), Variant(String(u"5")), Variant(1), Variant(6.5),
                           Variant(String(u"5"))}},
};
INSTANTIATE_TEST_SUITE_P(Lists, TextValueList, testing::ValuesIn(kTextLists),
                         [](const testing::TestParamInfo<TextListCase>& i) { return std::string(i.param.name); });

}  // namespace
