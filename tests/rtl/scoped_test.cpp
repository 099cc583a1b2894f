#include "platform/rtl/scoped.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace rtl {
namespace {

// The guard runs its clean-up once on every way out of the scope, and not
// at all once released.
TEST(ScopeExit, RunsOnEveryWayOutUnlessReleased) {
  const struct {
    const char* what;
    bool fail;
    bool release;
    int wantRuns;
  } cases[] = {
      {"normal exit", false, false, 1},
      {"exception", true, false, 1},
      {"released, normal exit", false, true, 0},
      {"exception before the release", true, true, 1},
  };
  for (const auto& c : cases) {
    int runs = 0;
    bool caught = false;
    try {
      ScopeExit guard([&] { ++runs; });
      if (c.fail) throw std::runtime_error("fail");
      if (c.release) guard.Release();
    } catch (const std::runtime_error&) {
      caught = true;
    }
    EXPECT_EQ(caught, c.fail) << c.what;
    EXPECT_EQ(runs, c.wantRuns) << c.what;
  }
}

// A clean-up that raises (a dataset's controls enabled again over a database
// that is gone) ends no process: after a clean scope its failure reaches the
// caller; while the scope's own failure unwinds, that first one does.
TEST(ScopeExit, ARaisingCleanUpReachesTheCallerOrGivesWayToTheFirstFailure) {
  const struct {
    const char* what;
    bool fail;
    const char* wantCaught;
  } cases[] = {
      {"clean scope", false, "clean-up"},
      {"scope failing", true, "scope"},
  };
  for (const auto& c : cases) {
    std::string caught;
    int runs = 0;
    try {
      ScopeExit guard([&] {
        ++runs;
        throw std::runtime_error("clean-up");
      });
      if (c.fail) throw std::runtime_error("scope");
    } catch (const std::runtime_error& e) {
      caught = e.what();
    }
    EXPECT_EQ(caught, c.wantCaught) << c.what;
    EXPECT_EQ(runs, 1) << c.what;
  }
  // A clean scope left inside a handler still hands its clean-up's failure on.
  std::string caught;
  try {
    try {
      throw std::runtime_error("first");
    } catch (const std::runtime_error&) {
      ScopeExit guard([] { throw std::runtime_error("clean-up in a handler"); });
    }
  } catch (const std::runtime_error& e) {
    caught = e.what();
  }
  EXPECT_EQ(caught, "clean-up in a handler");
}

TEST(ScopedValue, GivesTheValueBackAlsoWhenUnwinding) {
  int value = 1;
  try {
    ScopedValue<int> scoped(value, 2);
    EXPECT_EQ(value, 2);
    throw std::runtime_error("fail");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(value, 1);
}

}  // namespace
}  // namespace rtl
