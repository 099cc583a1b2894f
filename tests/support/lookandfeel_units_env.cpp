// The units of the core and look-and-feel libraries that their tests take
// as running (see library_units_env.h).
#include <gtest/gtest.h>

#include "lib/core/cxClasses.h"
#include "lib/core/dxSmartImage.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "tests/support/library_units_env.h"

namespace testing_support {

void StartTestProgramUnits() {
  core::cxClassesUnitStart();
  core::dxGDIPlusClassesUnitStart();
  lookandfeel::cxControlsSystemUnitStart();
}

void StopTestProgramUnits() {
  lookandfeel::cxControlsSystemUnitStop();
  core::dxGDIPlusClassesUnitStop();
  core::cxClassesUnitStop();
}

namespace {

class LookAndFeelUnitsEnvironment : public testing::Environment {
 public:
  void SetUp() override { StartTestProgramUnits(); }
  void TearDown() override { StopTestProgramUnits(); }
};

testing::Environment* const lookAndFeelUnitsEnvironment =
    testing::AddGlobalTestEnvironment(new LookAndFeelUnitsEnvironment);

}  // namespace
}  // namespace testing_support
