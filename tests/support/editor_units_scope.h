#pragma once
// The units windows with the library's editors need (the painters, the
// root look-and-feel and the editor units), started for a test as the
// program's own start gives them, and stopped at its end.
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"

namespace testing_support {

class EditorUnitsScope {
 public:
  EditorUnitsScope() {
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
    editors::cxEditConstsUnitStart();
    editors::cxEditUtilsUnitStart();
    editors::cxEditUnitStart();
  }
  ~EditorUnitsScope() {
    editors::cxEditUnitStop();
    editors::cxEditUtilsUnitStop();
    editors::cxEditConstsUnitStop();
    lookandfeel::cxLookAndFeelsUnitStop();
    lookandfeel::cxLookAndFeelPaintersUnitStop();
  }
  EditorUnitsScope(const EditorUnitsScope&) = delete;
  EditorUnitsScope& operator=(const EditorUnitsScope&) = delete;
};

}  // namespace testing_support
