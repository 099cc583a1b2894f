#pragma once
// The units a benchmark's controls stand on (the component base, the control
// layer's services, the painters and the root look and feel), started as the
// program's own start gives them and stopped in the reverse order when the
// scope ends.
#include "lib/core/cxClasses.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"

namespace bench {

class LookAndFeelUnits {
 public:
  LookAndFeelUnits() {
    core::cxClassesUnitStart();
    lookandfeel::cxControlsSystemUnitStart();
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
  }
  ~LookAndFeelUnits() {
    lookandfeel::cxLookAndFeelsUnitStop();
    lookandfeel::cxLookAndFeelPaintersUnitStop();
    lookandfeel::cxControlsSystemUnitStop();
    core::cxClassesUnitStop();
  }
  LookAndFeelUnits(const LookAndFeelUnits&) = delete;
  LookAndFeelUnits& operator=(const LookAndFeelUnits&) = delete;
};

}  // namespace bench
