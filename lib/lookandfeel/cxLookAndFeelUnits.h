#pragma once
// The look-and-feel library's units in their fixed order (see
// lib/core/dxLibraryUnits.h): the painter module first, then the
// look-and-feel module, whose root picks its painter at once.
#include "lib/core/dxLibraryUnits.h"

namespace lookandfeel {

core::TdxLibraryUnitList cxLookAndFeelLibraryUnits();

}  // namespace lookandfeel
