#pragma once
// The layout control's units in their fixed order (see
// lib/core/dxLibraryUnits.h).
#include "lib/core/dxLibraryUnits.h"

namespace layout {

core::TdxLibraryUnitList dxLayoutLibraryUnits();

}  // namespace layout
