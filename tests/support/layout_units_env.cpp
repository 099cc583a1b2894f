// The units the layout library's tests take as running: the core's, the
// look-and-feel library's, the editors' (hosted editors), the tab strip's and the layout control's own
// (see library_units_env.h).
#include <gtest/gtest.h>

#include "lib/core/dxLibraryUnits.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/editors_ext/cxEditorsExtUnits.h"
#include "lib/layout/dxLayoutUnits.h"
#include "lib/lists/cxPC.h"
#include "lib/lists/cxPCPainters.h"
#include "lib/lookandfeel/cxLookAndFeelUnits.h"
#include "tests/support/library_units_env.h"

namespace testing_support {

namespace {

constexpr core::TdxLibraryUnit kLayoutTestListsUnits[] = {
    {"cxPC", &lists::cxPCUnitStart, &lists::cxPCUnitStop},
    {"cxPCPainters", &lists::cxPCPaintersUnitStart, &lists::cxPCPaintersUnitStop},
};

}  // namespace

void StartTestProgramUnits() {
  core::dxStartLibraryUnits({core::dxCoreLibraryUnits(), lookandfeel::cxLookAndFeelLibraryUnits(),
                             editors::cxEditorsLibraryUnits(), editors_ext::cxEditorsExtLibraryUnits(),
                             kLayoutTestListsUnits, layout::dxLayoutLibraryUnits()});
}

void StopTestProgramUnits() { core::dxStopLibraryUnits(); }

namespace {

class LayoutUnitsEnvironment : public testing::Environment {
 public:
  void SetUp() override { StartTestProgramUnits(); }
  void TearDown() override { StopTestProgramUnits(); }
};

testing::Environment* const layoutUnitsEnvironment = testing::AddGlobalTestEnvironment(new LayoutUnitsEnvironment);

}  // namespace
}  // namespace testing_support
