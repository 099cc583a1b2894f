// The controller's multithreading options decide whether a sort runs on the
// pool: bDefault follows the unit-wide default, bTrue and bFalse override it.
#include <gtest/gtest.h>

#include <ostream>

#include "lib/core/dxThreading.h"
#include "tests/data/record_list_support.h"

namespace data_test {
namespace {

using OptionsDefaultBoolean = core::TdxDefaultBoolean;

// One row of the truth table: the controller's own option, the unit-wide default it meets, and
// whether the sort is then expected on the pool.
struct OptionsThreadsCase {
  const char* name;
  OptionsDefaultBoolean sorting;
  bool unitDefault;
  bool threaded;
};

// Google Test finds this overload by argument-dependent lookup and prints a failing case by its
// name rather than as raw bytes.
void PrintTo(const OptionsThreadsCase& c, std::ostream* os) { *os << c.name; }

class ControllerOptionsThreads : public testing::TestWithParam<OptionsThreadsCase> {
 protected:
  void SetUp() override {
    core::dxThreadingInitialization();
    ASSERT_TRUE(core::dxCanUseMultiThreading()) << "the tests need more than one processor";
  }
  void TearDown() override {
    // The default is a global that outlives the test, and two of the rows set it to false; without
    // this reset they would change later tests in the same process.
    data::dxDefaultMultiThreadedSorting = true;
    core::dxThreadingFinalization();
  }
};

TEST_P(ControllerOptionsThreads, DecideWhetherTheSortUsesThePool) {
  const OptionsThreadsCase& c = GetParam();
  data::dxDefaultMultiThreadedSorting = c.unitDefault;
  TestController controller(nullptr);
  fillRandomRecords(controller, 2000, 5);
  controller.MultiThreadedOptions()->SetSorting(c.sorting);
  // This checks the resolved option before any sort; LastSortWasThreaded below checks what the
  // sort then did.
  EXPECT_EQ(controller.IsMultiThreadedSorting(), c.threaded);
  data::TcxCustomDataControllerInfo& info = *controller.DataControllerInfo();
  info.ChangeSorting(controller.GetItemField(kInt), data::soAscending);
  EXPECT_EQ(info.LastSortWasThreaded(), c.threaded);
  // The order must match the reference in every row, whichever way the sort ran.
  EXPECT_EQ(recordList(info), referenceOrder(controller, {{kInt, data::soAscending}}, false, allRecords(2000)));
}

const OptionsThreadsCase kOptionsThreads[] = {
    {"DefaultFollowsAnAllowingUnit", OptionsDefaultBoolean::bDefault, true, true},
    {"DefaultFollowsAForbiddingUnit", OptionsDefaultBoolean::bDefault, false, false},
    {"OnOverridesTheUnit", OptionsDefaultBoolean::bTrue, false, true},
    {"OffOverridesTheUnit", OptionsDefaultBoolean::bFalse, true, false},
};

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(DataController, ControllerOptionsThreads, testing::ValuesIn(kOptionsThreads),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace data_test
