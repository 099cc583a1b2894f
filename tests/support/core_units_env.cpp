// The units of the core library that its tests take as running (see
// library_units_env.h).
#include <gtest/gtest.h>

#include "lib/core/cxClasses.h"
#include "lib/core/dxSmartImage.h"
#include "tests/support/library_units_env.h"

namespace testing_support {

void StartTestProgramUnits() {
  core::cxClassesUnitStart();
  core::dxGDIPlusClassesUnitStart();
}

void StopTestProgramUnits() {
  core::dxGDIPlusClassesUnitStop();
  core::cxClassesUnitStop();
}

namespace {

class CoreUnitsEnvironment : public testing::Environment {
 public:
  void SetUp() override { StartTestProgramUnits(); }
  void TearDown() override { StopTestProgramUnits(); }
};

testing::Environment* const coreUnitsEnvironment = testing::AddGlobalTestEnvironment(new CoreUnitsEnvironment);

}  // namespace
}  // namespace testing_support
