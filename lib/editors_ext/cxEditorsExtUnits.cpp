#include "lib/editors_ext/cxEditorsExtUnits.h"

#include "lib/editors_ext/cxExtEditConsts.h"

namespace editors_ext {

namespace {

constexpr core::TdxLibraryUnit kEditorsExtUnits[] = {
    {"cxExtEditConsts", &cxExtEditConstsUnitStart, &cxExtEditConstsUnitStop},
};

}  // namespace

core::TdxLibraryUnitList cxEditorsExtLibraryUnits() { return kEditorsExtUnits; }

}  // namespace editors_ext
