#pragma once
// The windows' logos: an image editor that only shows a PNG of the program's
// resources, without border, focus frame or background of its own, and
// outside the tab order.
#include "lib/editors_ext/cxImage.h"

namespace integrador {

// Sets the editor up as a logo and loads the PNG resource `name` into it
// (nothing when the program was built without that resource).
void SetUpLogoImage(editors_ext::TcxImage* image, const char* name);

}  // namespace integrador
