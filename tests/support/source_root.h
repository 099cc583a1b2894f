#pragma once

#include <string>

namespace testing_support {

// The source tree's root: INTEGRADOR_SOURCE_DIR from the environment, else
// the folder the build was configured from. Only source_root.cpp knows that
// folder, so that no other object's compilation depends on where the clone
// is and the compiler cache serves them to every clone.
std::string SourceRoot();
// A file of the source tree by its path from the root, e.g.
// "tests/support/metafiles/shapes.wmf"; an absolute path is kept.
std::string SourceFile(const std::string& relative);

}  // namespace testing_support
