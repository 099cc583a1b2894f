#pragma once
// The value editors' units in their fixed order (see
// lib/core/dxLibraryUnits.h).
#include "lib/core/dxLibraryUnits.h"

namespace editors_ext {

core::TdxLibraryUnitList cxEditorsExtLibraryUnits();

}  // namespace editors_ext
