#pragma once
// The global data module's grid styles: Main_StyleRepository with the two
// built-in "Windows Standard" sheets (a table view's and a banded table
// view's, 23 styles in all) and the two empty 48 x 70 picture lists.
#include "app/run/U_Global_Library.h"

namespace integrador {

// Made once per module, owned by it; a second call changes nothing.
void CreateGlobalLibraryStyles(TGlobal_Library* AModule);

}  // namespace integrador
