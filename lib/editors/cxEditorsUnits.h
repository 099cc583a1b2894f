#pragma once
// The editor library's units in their fixed order (see
// lib/core/dxLibraryUnits.h).
#include "lib/core/dxLibraryUnits.h"

namespace editors {

core::TdxLibraryUnitList cxEditorsLibraryUnits();

// The editor unit's own start and stop: the mouse-wheel cursor, the default
// style controller and its hook, the filter texts' reader, the validation
// icons and the brush cache.
void cxEditUnitStart();
void cxEditUnitStop();

// The screen cursor of the in-place editors' mouse-wheel scrolling.
inline constexpr int crcxEditMouseWheel = 4101;

}  // namespace editors
