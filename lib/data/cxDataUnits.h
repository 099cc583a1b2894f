#pragma once
// The data library's units in their fixed order (see
// lib/core/dxLibraryUnits.h).
#include "lib/core/dxLibraryUnits.h"

namespace data {

core::TdxLibraryUnitList cxDataLibraryUnits();

}  // namespace data
