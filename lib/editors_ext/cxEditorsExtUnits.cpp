#include "lib/editors_ext/cxEditorsExtUnits.h"

#include "lib/editors_ext/cxCheckBox.h"
#include "lib/editors_ext/cxExtEditConsts.h"
#include "lib/editors_ext/cxTrackBar.h"

namespace editors_ext {

namespace {

constexpr core::TdxLibraryUnit kEditorsExtUnits[] = {
    {"cxExtEditConsts", &cxExtEditConstsUnitStart, &cxExtEditConstsUnitStop},
    {"cxCheckBox", &cxCheckBoxUnitStart, &cxCheckBoxUnitStop},
    {"cxTrackBar", &cxTrackBarUnitStart, &cxTrackBarUnitStop},
};

}  // namespace

core::TdxLibraryUnitList cxEditorsExtLibraryUnits() { return kEditorsExtUnits; }

}  // namespace editors_ext
