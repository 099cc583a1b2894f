// Sorting and filtering on the pool give exactly the record list of the
// single-threaded pass, and a failure on a pool thread reaches the caller.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/core/dxThreading.h"
#include "tests/data/record_list_support.h"

namespace data_test {
namespace {

using data::soAscending;
using data::soDescending;

class RecordListThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    core::dxThreadingInitialization();
    ASSERT_TRUE(core::dxCanUseMultiThreading()) << "the tests need more than one processor";
  }
  void TearDown() override { core::dxThreadingFinalization(); }
};

// Rejects every record whose number leaves 1 when divided by 3, and throws on the record chosen by
// failAt. Accepts may run on several pool threads at once, so the counter is atomic; failAt is set
// before filtering starts and only read after that.
class CountingFilter : public data::TcxRecordListFilter {
 public:
  bool IsFiltering() override { return true; }
  bool SupportsMultiThreading() override { return true; }
  bool Accepts(int record) override {
    ++calls;
    if (record == failAt) throw std::runtime_error("worker failed");
    return record % 3 != 1;
  }
  std::atomic<int> calls{0};
  // Record numbers start at 0, so -1 matches none and the filter doesn't throw.
  int failAt = -1;
};

struct ThreadedCase {
  const char* name;
  std::vector<SortKey> keys;
  bool caseInsensitive;
  bool filtered;
};

const ThreadedCase kThreadedCases[] = {
    {"IntegerWithNulls", {{kInt, soAscending}}, false, false},
    {"DescendingText", {{kText, soDescending}}, true, true},
    {"MultiKey", {{kFloat, soDescending}, {kText, soAscending}, {kInt, soDescending}}, false, true},
};

// Takes the pool's setup from the plain fixture and adds only the parameter, so both kinds of test
// share one SetUp and TearDown.
class RecordListThreadsCases : public RecordListThreads, public ::testing::WithParamInterface<ThreadedCase> {};

TEST_P(RecordListThreadsCases, ThreadedAndPlainPassesGiveTheSameList) {
  const ThreadedCase& param = GetParam();
  std::vector<int> lists[2];
  for (int threaded = 0; threaded < 2; ++threaded) {
    // Each pass gets a new controller filled with the same arguments, so nothing kept from the
    // first sort can help the second.
    TestController c(nullptr);
    fillRandomRecords(c, 5000, 31);
    if (param.caseInsensitive) c.SetOptions(c.Options() + data::dcoCaseInsensitive);
    data::TcxCustomDataControllerInfo& info = *c.DataControllerInfo();
    info.SetMultiThreadedSorting(threaded == 1);
    info.SetMultiThreadedFiltering(threaded == 1);
    CountingFilter filter;
    c.BeginUpdate();
    if (param.filtered) info.SetFilter(&filter);
    for (const SortKey& key : param.keys) info.ChangeSorting(c.GetItemField(key.item), key.order);
    c.EndUpdate();
    EXPECT_EQ(info.LastSortWasThreaded(), threaded == 1);
    lists[threaded] = recordList(info);
    // Locals are destroyed in reverse order, so the filter goes before the controller; it is
    // detached here while it still exists.
    info.SetFilter(nullptr);
  }
  EXPECT_EQ(lists[0], lists[1]);
}

INSTANTIATE_TEST_SUITE_P(RecordList, RecordListThreadsCases, ::testing::ValuesIn(kThreadedCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(RecordListThreads, SortThreadsOnlyAboveThirtyTwoRecords) {
  // The two counts sit on either side of the limit: 32 records stay on the calling thread and 33
  // go to the pool. Sorting options are left at their defaults, so those must allow threads.
  for (int count : {32, 33}) {
    TestController c(nullptr);
    fillRandomRecords(c, count, 3);
    c.DataControllerInfo()->ChangeSorting(c.GetItemField(kInt), soAscending);
    EXPECT_EQ(c.DataControllerInfo()->LastSortWasThreaded(), count > 32) << count;
  }
}

TEST_F(RecordListThreads, FailureOnAWorkerReachesTheCallerWithThePackedList) {
  TestController c(nullptr);
  fillRandomRecords(c, 4000, 5);
  CountingFilter filter;
  // 2500 is 3 * 833 + 1, a record the filter would normally reject. Finding it in the list
  // afterwards shows that it stayed because its test never finished.
  filter.failAt = 2500;
  // This has to come first, because SetFilter itself runs the filtering and throws.
  c.DataControllerInfo()->SetMultiThreadedFiltering(true);
  EXPECT_THROW(c.DataControllerInfo()->SetFilter(&filter), std::runtime_error);
  // Each record at most once and in order; what passed and what was not
  // tested (the failing record among them) stays.
  const std::vector<int> list = recordList(*c.DataControllerInfo());
  // With less_equal, is_sorted also fails on equal neighbours: 4, 4 is refused while 4, 5 passes.
  // That proves there are no duplicates, and the order is what binary_search below relies on.
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), std::less_equal<int>()));
  for (int r : list) EXPECT_GE(r, 0);
  for (int r = 0; r < 4000; ++r) {
    // Other records that leave 1 are not checked, since whether they were rejected before the
    // failure depends on thread timing.
    if (r % 3 != 1 || r == 2500) {
      EXPECT_TRUE(std::binary_search(list.begin(), list.end(), r)) << r;
    }
  }
  // The exception must not leave a lock held, so the count is back at zero.
  EXPECT_EQ(c.DataControllerInfo()->LockCount(), 0);
  c.DataControllerInfo()->SetFilter(nullptr);
}

}  // namespace
}  // namespace data_test
