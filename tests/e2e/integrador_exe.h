#pragma once

namespace e2e {

// The integrador program this build made.
const char* IntegradorExe();

}  // namespace e2e
