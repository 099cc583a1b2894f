#pragma once
// A folder of the run's own for the files a target reads back (INI layouts,
// registry roots), removed when the process ends: one per process, so that
// runs side by side never share a file and nothing is left in /tmp.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzzfolder {

inline const std::string& RunFolder(const char* AName) {
  // Kept past the statics, for the removal at exit.
  static std::string* folder = [AName] {
    auto* f = new std::string((std::filesystem::temp_directory_path() / (std::string(AName) + ".XXXXXX")).string());
    if (!mkdtemp(f->data())) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(*folder, ignored);
    });
    return f;
  }();
  return *folder;
}

}  // namespace fuzzfolder
