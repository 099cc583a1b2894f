// The case-insensitive sort of one text column on the pool: the very list
// of the single-threaded sort, which is AnsiCompareText's order with nulls
// first and equal texts in record order, on lists long enough to be cut into
// buckets, with non-ASCII letters, accents, empty texts, nulls and long runs
// of texts that share their beginnings; a first sort (keys made) and a
// repeated one (kept keys) alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lib/core/dxThreading.h"
#include "tests/data/record_list_support.h"

namespace data_test {
namespace {

using data::soAscending;
using data::soDescending;
using data::soNone;

// More records than a list sorts in one piece.
constexpr int kTextThreadsCount = 70000;

class TextThreadsHalf : public data::TcxRecordListFilter {
 public:
  bool IsFiltering() override { return true; }
  bool SupportsMultiThreading() override { return true; }
  bool Accepts(int record) override { return record % 3 != 0; }
};

struct TextThreadsCase {
  const char* name;
  bool asciiOnly;  // folded keys; otherwise the collator's
  int nullEvery;
  data::TdxSortOrder order;
  bool filtered;
};

const TextThreadsCase kTextThreadsCases[] = {
    {"AsciiAscending", true, 0, soAscending, false},
    {"AsciiWithNullsDescending", true, 13, soDescending, false},
    {"AccentsAndNullsAscending", false, 11, soAscending, false},
    {"AccentsAndNullsDescendingFiltered", false, 7, soDescending, true},
};

// AnsiCompareText over the texts themselves, nulls first, ties in record order.
std::vector<int> textThreadsReference(const std::vector<Variant>& values, const std::vector<int>& records,
                                      data::TdxSortOrder order) {
  std::vector<String> texts(values.size());
  for (size_t r = 0; r < values.size(); ++r)
    if (!rtl::VarIsNull(values[r])) texts[r] = rtl::VarToStr(values[r]);
  std::vector<int> out = records;
  std::stable_sort(out.begin(), out.end(), [&](int a, int b) {
    const bool aNull = rtl::VarIsNull(values[static_cast<size_t>(a)]), bNull = rtl::VarIsNull(values[static_cast<size_t>(b)]);
    int result = aNull || bNull ? (aNull == bNull ? 0 : (aNull ? -1 : 1))
                                : rtl::AnsiCompareText(texts[static_cast<size_t>(a)], texts[static_cast<size_t>(b)]);
    if (order == soDescending) result = -result;
    return result < 0;
  });
  return out;
}

class RecordListTextThreads : public ::testing::TestWithParam<TextThreadsCase> {
 protected:
  void SetUp() override {
    core::dxThreadingInitialization();
    ASSERT_TRUE(core::dxCanUseMultiThreading()) << "the tests need more than one processor";
  }
  void TearDown() override { core::dxThreadingFinalization(); }
};

TEST_P(RecordListTextThreads, PooledAndSingleSortsGiveAnsiCompareTextOrder) {
  const TextThreadsCase& param = GetParam();
  const std::vector<Variant> values = caseTexts(kTextThreadsCount, 41, param.asciiOnly, param.nullEvery);
  std::vector<int> shown;
  for (int r = 0; r < kTextThreadsCount; ++r)
    if (!param.filtered || r % 3 != 0) shown.push_back(r);
  const std::vector<int> expected = textThreadsReference(values, shown, param.order);
  for (const bool threaded : {false, true}) {
    TestController c(nullptr);
    c.addItem(data::TcxIntegerValueType::Instance());
    c.addItem(data::TcxStringValueType::Instance());
    c.SetOptions(c.Options() + data::dcoCaseInsensitive);
    c.BeginUpdate();
    c.SetRecordCount(kTextThreadsCount);
    for (int r = 0; r < kTextThreadsCount; ++r) c.SetValue(r, kText, values[static_cast<size_t>(r)]);
    c.EndUpdate();
    data::TcxCustomDataControllerInfo& info = *c.DataControllerInfo();
    info.SetMultiThreadedSorting(threaded);
    TextThreadsHalf filter;
    if (param.filtered) info.SetFilter(&filter);
    // The first sort makes the keys, the second reads them as kept.
    for (const char* pass : {"first", "repeated"}) {
      info.ChangeSorting(c.GetItemField(kText), soNone);
      info.ChangeSorting(c.GetItemField(kText), param.order);
      EXPECT_EQ(info.LastSortWasThreaded(), threaded) << pass;
      EXPECT_TRUE(recordList(info) == expected) << (threaded ? "pooled, " : "single, ") << pass;
    }
    info.SetFilter(nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(RecordList, RecordListTextThreads, ::testing::ValuesIn(kTextThreadsCases),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace data_test
