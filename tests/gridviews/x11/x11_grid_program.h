// The start every grid program on a real (virtual) X display shares: the
// window system on the X11 backend and the library's units a grid with its
// look and feels and tab painters stands on. The views' own units are the
// program's to start.
#pragma once

#include <cstdio>

#include "lib/core/cxClasses.h"
#include "lib/core/dxSmartImage.h"
#include "lib/grid/cxGrid.h"
#include "lib/lists/cxPC.h"
#include "lib/lists/cxPCPainters.h"
#include "lib/lookandfeel/cxControls.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/win/win.h"
#include "platform/win/x11/x11_backend.h"
#include "tests/support/x11_session.h"

namespace testsupport {

// False, said on the output, when no display is reachable.
inline bool StartGridOnX11(X11Session& x11) {
  if (!x11.Display()) {
    std::printf("FAILED: no X display\n");
    return false;
  }
  win::SetBackend(win::CreateX11Backend());
  x11.Check(win::CurrentBackend() && win::CurrentBackend()->Name() == "x11", "the window system runs on the X11 backend");
  core::cxClassesUnitStart();
  core::dxGDIPlusClassesUnitStart();
  lookandfeel::cxControlsSystemUnitStart();
  lookandfeel::cxLookAndFeelPaintersUnitStart();
  lookandfeel::cxLookAndFeelsUnitStart();
  lookandfeel::cxRegisterControlCursors();
  lists::cxPCUnitStart();
  lists::cxPCPaintersUnitStart();
  grid::cxGridUnitsStart();
  return true;
}

}  // namespace testsupport
