#pragma once
// The units a benchmark's editors need over the look and feel's: the popup
// windows and the editor units, started after those and stopped before them.
#include "bench/lookandfeel_units.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/lookandfeel/cxCustomPopupWindow.h"

namespace bench {

class EditorUnits {
 public:
  EditorUnits() {
    lookandfeel::cxCustomPopupWindowUnitStart();
    editors::cxEditConstsUnitStart();
    editors::cxEditUtilsUnitStart();
    editors::cxEditUnitStart();
  }
  ~EditorUnits() {
    editors::cxEditUnitStop();
    editors::cxEditUtilsUnitStop();
    editors::cxEditConstsUnitStop();
    lookandfeel::cxCustomPopupWindowUnitStop();
  }
  EditorUnits(const EditorUnits&) = delete;
  EditorUnits& operator=(const EditorUnits&) = delete;

 private:
  LookAndFeelUnits lookAndFeel_;
};

}  // namespace bench
