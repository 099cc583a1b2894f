#include "tests/e2e/integrador_exe.h"

namespace e2e {

// The only object that knows where the build put the program: the compiler
// cache serves the tests' own objects to a clone in any folder.
const char* IntegradorExe() { return INTEGRADOR_EXE; }

}  // namespace e2e
