#pragma once
// Whether a control's font already is what Assign(ASource) and then
// SetColor(AColor) would make it. Assigning fires a font change even for an
// equal font, and a native window then makes its font anew and measures its
// text again; callers skip the assignment when this answers true.

#include "platform/ui/colors.h"

namespace ui {
class TFont;
}

namespace lookandfeel {

bool cxFontMatchesAssigned(ui::TFont* AOwn, ui::TFont* ASource, ui::TColor AColor);

}  // namespace lookandfeel
