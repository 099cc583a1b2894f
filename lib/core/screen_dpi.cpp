#include "lib/core/screen_dpi.h"

#include "platform/gdi/dc.h"

namespace core {

int cxGetCurrentDPI() {
  // Asked of the screen each time: the resolution can change for a test.
  // (What a screen DC would answer, without making one.)
  return gdi::GetScreenLogPixels();
}

}  // namespace core
