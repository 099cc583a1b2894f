#pragma once
// The value editors' own units, started in their order and stopped in
// reverse (a unit without a start or a stop has nothing to do there).
#include "lib/editors_ext/cxEditorsExtUnits.h"

namespace editors_ext::testing {

inline void StartValueEditorUnits() {
  for (const core::TdxLibraryUnit& unit : cxEditorsExtLibraryUnits())
    if (unit.Start) unit.Start();
}

inline void StopValueEditorUnits() {
  const core::TdxLibraryUnitList units = cxEditorsExtLibraryUnits();
  for (auto it = units.rbegin(); it != units.rend(); ++it)
    if (it->Stop) it->Stop();
}

}  // namespace editors_ext::testing
