#pragma once
// What the value editors' harnesses share: a headless screen and the
// editors' and value editors' units, started once for the run.
#include "fuzz/paste_fuzz_support.h"
#include "lib/core/dxCore.h"
#include "lib/editors_ext/cxEditorsExtUnits.h"
#include "platform/win/headless.h"

namespace valuefuzz {

inline void StartValueEditorUnits() {
  static const bool started = [] {
    static win::headless::HeadlessScope screen;
    pastefuzz::StartEditorUnits();
    for (const core::TdxLibraryUnit& unit : editors_ext::cxEditorsExtLibraryUnits())
      if (unit.Start) unit.Start();
    return true;
  }();
  (void)started;
}

}  // namespace valuefuzz
