// A test program for the guard that runs a whole program as one ctest entry
// (gtest_program.py): one test that passes and one that always skips, so
// that the suite can show the guard passing the first and failing a run of
// the second alone. Not discovered test by test: the guard's own entries in
// tests/support/CMakeLists.txt pick the tests by filter. TempProbe leaves
// files in the temporary folder and aborts before anything could remove
// them, for the check that the runner takes them away.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

TEST(GuardProbe, Runs) { SUCCEED(); }

TEST(GuardProbe, Skips) { GTEST_SKIP() << "a probe that never runs"; }

TEST(TempProbe, LeavesFilesAndAborts) {
  std::string pattern = (std::filesystem::temp_directory_path() / "integrador-test-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  std::ofstream(std::filesystem::path(pattern) / "left.db") << "a database a test had open";
  std::printf("temporary folder: %s\n", pattern.c_str());
  std::fflush(stdout);
  std::abort();
}
