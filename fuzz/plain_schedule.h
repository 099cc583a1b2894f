#pragma once
// libFuzzer's entropic schedule keeps the rare features of the run in a list
// it searches for every feature of every input until each has been seen 255
// times. A target over windows, controls and their units touches tens of
// thousands of features per input, so that search, not the target, takes
// most of the run (lookup_stream: 20 inputs a second with it, 436 without).
// Such targets start with the plain schedule; an -entropic=1 given on the
// command line still wins, coming later.
//
// Targets that draw outside text may also leave the leak check to the end of
// the run. libFuzzer runs again every input that ends holding more heap
// blocks than it began with, and scans the whole heap when the second run
// does too. Drawing a text never drawn before grows the font stack's
// process-long caches (the glyphs cairo and pixman keep for every glyph
// drawn, the fallback fonts fontconfig, FreeType and HarfBuzz load for a new
// script, the shaped lines and caption sizes the library keeps), and a kept
// editor or form holds the last input's mask, text and measures until the
// next input replaces them: so half to nine tenths of these targets' inputs
// ran twice (mask_edit: 74 %, and a heap scan for 43 %), none for a leak.
// With -detect_leaks=0 libFuzzer checks no input, but LeakSanitizer still
// checks the whole process when the run ends (ASAN_OPTIONS detect_leaks=1,
// as fuzz/campaign.sh, fuzz/replay.sh and the CI set it): a block any input
// leaked is reported there with its allocation stack and fails the run, and
// fuzz/replay.sh over the run's inputs names the input that leaks alone. A
// -detect_leaks=1 on the command line still wins.
#include <initializer_list>
#include <vector>

namespace fuzzschedule {

inline void PreferFlags(int* argc, char*** argv, std::initializer_list<char*> AFlags) {
  static std::vector<char*> args;
  args.assign(*argv, *argv + *argc);
  args.insert(args.begin() + (args.empty() ? 0 : 1), AFlags.begin(), AFlags.end());
  args.push_back(nullptr);
  *argc = int(args.size()) - 1;
  *argv = args.data();
}

inline void PreferPlainSchedule(int* argc, char*** argv) {
  static char flag[] = "-entropic=0";
  PreferFlags(argc, argv, {flag});
}

// The plain schedule, and leaks checked when the run ends.
inline void PreferPlainScheduleLeaksAtExit(int* argc, char*** argv) {
  static char entropic[] = "-entropic=0";
  static char leaks[] = "-detect_leaks=0";
  PreferFlags(argc, argv, {entropic, leaks});
}

}  // namespace fuzzschedule

// The targets that include this and have no set-up of their own.
#define FUZZ_PREFER_PLAIN_SCHEDULE                                 \
  extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {   \
    fuzzschedule::PreferPlainSchedule(argc, argv);                 \
    return 0;                                                      \
  }
#define FUZZ_PREFER_PLAIN_SCHEDULE_LEAKS_AT_EXIT                       \
  extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {       \
    fuzzschedule::PreferPlainScheduleLeaksAtExit(argc, argv);          \
    return 0;                                                          \
  }
