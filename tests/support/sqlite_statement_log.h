#pragma once
// Every statement the embedded engine begins to run, on the thread that made
// the log, on any connection opened while one of these lives, as its text.
// Statements of other threads (a worker the scheduler started meanwhile) are
// not the ones a test of the window means, and the texts are read and added
// on this thread only.
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace test_support {

class StatementLog {
 public:
  StatementLog() {
    owner = std::this_thread::get_id();
    current = this;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&install));
  }
  ~StatementLog() {
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&install));
    current = nullptr;
  }
  StatementLog(const StatementLog&) = delete;
  StatementLog& operator=(const StatementLog&) = delete;
  // The statements since the last call.
  std::vector<std::string> Take() { return std::exchange(texts_, {}); }
  // How many of the statements since the last call begin with `prefix`.
  int Take(std::string_view prefix) {
    const std::vector<std::string> texts = Take();
    return static_cast<int>(
        std::count_if(texts.begin(), texts.end(), [&](const std::string& t) { return t.starts_with(prefix); }));
  }

 private:
  static int install(sqlite3* db, const char**, const void*) {
    return sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &trace, nullptr);
  }
  static int trace(unsigned, void*, void*, void* text) {
    // Another thread's statement: the log (which may be going meanwhile) is
    // not looked at.
    if (std::this_thread::get_id() != owner.load()) return 0;
    if (StatementLog* log = current.load()) log->texts_.emplace_back(static_cast<const char*>(text));
    return 0;
  }
  static inline std::atomic<StatementLog*> current = nullptr;
  static inline std::atomic<std::thread::id> owner{};
  std::vector<std::string> texts_;
};

}  // namespace test_support
