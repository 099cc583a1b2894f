#pragma once
// Whether two font descriptions make the same font: every field alike, the
// face names compared up to their end.

#include "platform/gdi/objects.h"

namespace gdi {

bool SameLogFont(const LOGFONTW& A, const LOGFONTW& B);

}  // namespace gdi
