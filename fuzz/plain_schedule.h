#pragma once
// libFuzzer's entropic schedule keeps the rare features of the run in a list
// it searches for every feature of every input until each has been seen 255
// times. A target over windows, controls and their units touches tens of
// thousands of features per input, so that search, not the target, takes
// most of the run (lookup_stream: 20 inputs a second with it, 436 without).
// Such targets start with the plain schedule; an -entropic=1 given on the
// command line still wins, coming later.
#include <vector>

namespace fuzzschedule {

inline void PreferPlainSchedule(int* argc, char*** argv) {
  static char flag[] = "-entropic=0";
  static std::vector<char*> args;
  args.assign(*argv, *argv + *argc);
  args.insert(args.begin() + (args.empty() ? 0 : 1), flag);
  args.push_back(nullptr);
  *argc = int(args.size()) - 1;
  *argv = args.data();
}

}  // namespace fuzzschedule

// The targets that include this and have no set-up of their own.
#define FUZZ_PREFER_PLAIN_SCHEDULE                                 \
  extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {   \
    fuzzschedule::PreferPlainSchedule(argc, argv);                 \
    return 0;                                                      \
  }
