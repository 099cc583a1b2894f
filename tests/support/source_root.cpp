/*
 * Finds files of the source tree, with the root read from the environment on each call and the
 * compiled-in one used when that is unset or empty.
 */
#include "tests/support/source_root.h"

#include <cstdlib>
#include <filesystem>

#ifndef INTEGRADOR_SOURCE_DIR
// Makes the root the working directory.
#define INTEGRADOR_SOURCE_DIR "."
#endif

namespace testing_support {

std::string SourceRoot() {
  const char* env = std::getenv("INTEGRADOR_SOURCE_DIR");
  return env && *env ? env : INTEGRADOR_SOURCE_DIR;
}

std::string SourceFile(const std::string& relative) {
  const std::filesystem::path path(relative);
  if (path.is_absolute()) return relative;
  return (std::filesystem::path(SourceRoot()) / path).string();
}

}  // namespace testing_support
