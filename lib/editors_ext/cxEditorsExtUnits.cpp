#include "lib/editors_ext/cxEditorsExtUnits.h"

#include "lib/editors_ext/cxExtEditConsts.h"
#include "lib/editors_ext/cxImage.h"
#include "lib/editors_ext/dxCameraControl.h"

namespace editors_ext {

namespace {

constexpr core::TdxLibraryUnit kEditorsExtUnits[] = {
    {"cxExtEditConsts", &cxExtEditConstsUnitStart, &cxExtEditConstsUnitStop},
    {"cxImage", nullptr, &cxImageUnitStop},
    {"dxCameraControl", nullptr, &dxCameraControlUnitStop},
};

}  // namespace

core::TdxLibraryUnitList cxEditorsExtLibraryUnits() { return kEditorsExtUnits; }

}  // namespace editors_ext
