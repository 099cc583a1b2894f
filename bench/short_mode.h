#pragma once
// The short mode every benchmark program runs in as a ctest entry
// (tests/support/benchmark_once.py sets INTEGRADOR_BENCH_SHORT): there only
// running each case to its end counts, not its figures, so a case with a
// fixed number of iterations runs once and a large input shrinks to a size
// that still takes the same paths. The sizes in a case's name stay those of
// a real run.
#include <cstdlib>

namespace bench {

inline bool ShortMode() {
  static const bool on = [] {
    const char* value = std::getenv("INTEGRADOR_BENCH_SHORT");
    return value != nullptr && *value != '\0' && *value != '0';
  }();
  return on;
}

// A case's fixed iteration count: one in the short mode.
inline int Iterations(int ACount) { return ShortMode() ? 1 : ACount; }

// An input of ACount items; in the short mode at most AShort.
inline int Sized(int ACount, int AShort) { return ShortMode() && ACount > AShort ? AShort : ACount; }

}  // namespace bench
