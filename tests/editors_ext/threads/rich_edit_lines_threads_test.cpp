// Log lines handed over by workers through Synchronize: the main thread adds
// each to a rich text editor's lines, and every line arrives, in the order
// each worker sent its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/editors_ext/cxRichEdit.h"
#include "platform/rtl/mainloop.h"
#include "platform/rtl/threads.h"
#include "platform/rtl/ustring.h"
#include "tests/editors_ext/ext_editors_fixture.h"

namespace editors_ext::testing {
namespace {

constexpr int kRichThreadsWorkers = 4;
constexpr int kRichThreadsLines = 150;

class RichLinesWorker : public rtl::TThread {
 public:
  RichLinesWorker(int id, rtl::TStrings* lines) : rtl::TThread(true), id_(id), lines_(lines) {}
  ~RichLinesWorker() override {
    Terminate();
    if (Started()) WaitFor();
  }

 protected:
  void Execute() override {
    for (int i = 0; i < kRichThreadsLines; ++i) {
      const String line = rtl::Utf8ToString("w" + std::to_string(id_) + " " + std::to_string(i));
      // The worker never touches the pane: the main thread adds the line.
      Synchronize(this, [this, line] { lines_->Add(line); });
    }
  }

 private:
  int id_;
  rtl::TStrings* lines_;
};

class RichEditLinesThreads : public ExtControlTest {};

TEST_F(RichEditLinesThreads, LinesHandedOverByWorkersAllArriveInOrder) {
  auto* pane = Place<TcxRichEdit>(0, 0, 400, 200);
  rtl::TStrings* lines = pane->Lines();
  std::vector<std::unique_ptr<RichLinesWorker>> workers;
  for (int w = 0; w < kRichThreadsWorkers; ++w) workers.push_back(std::make_unique<RichLinesWorker>(w, lines));
  for (auto& worker : workers) worker->Start();
  ASSERT_TRUE(rtl::RunUntil([&] {
    for (auto& worker : workers)
      if (!worker->Finished()) return false;
    return true;
  }, 60000));
  for (auto& worker : workers) worker->WaitFor();
  ASSERT_EQ(lines->Count(), kRichThreadsWorkers * kRichThreadsLines);
  std::vector<int> next(kRichThreadsWorkers, 0);
  for (int i = 0; i < lines->Count(); ++i) {
    const std::string line = rtl::StringToUtf8(lines->Strings(i));
    const int w = line[1] - '0';
    ASSERT_TRUE(w >= 0 && w < kRichThreadsWorkers) << line;
    EXPECT_EQ(line, "w" + std::to_string(w) + " " + std::to_string(next[size_t(w)])) << "at " << i;
    ++next[size_t(w)];
  }
  for (int n : next) EXPECT_EQ(n, kRichThreadsLines);
}

}  // namespace
}  // namespace editors_ext::testing
