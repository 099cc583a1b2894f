// The work-item queue: every item runs once, context reaches it, shutdown
// drains what was queued.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/rtl/mainloop.h"
#include "platform/rtl/threadpool.h"
#include "platform/rtl/threads.h"
#include "tests/rtl/threads/test_threads.h"

using namespace rtl;
using rtl_test::kLimitMs;

namespace {

struct Counts {
  std::vector<std::atomic<int>> perItem;
  std::atomic<int> total{0};
  TEvent allDone;
  int expected;
  explicit Counts(int n) : perItem(n), expected(n) {}
  // Nothing of the object is touched after the last item's increment: the
  // test may end and destroy it at once.
  void ran(int i) {
    const int last = expected;
    ++perItem[i];
    if (++total == last) allDone.SetEvent();
  }
};

TEST(ThreadPool, RunsEveryItemExactlyOnce) {
  constexpr int kItems = 2000;
  Counts counts(kItems);
  for (int i = 0; i < kItems; ++i) ASSERT_TRUE(QueueUserWorkItem([&counts, i] { counts.ran(i); }));
  ASSERT_EQ(counts.allDone.WaitFor(kLimitMs), wrSignaled);
  for (int i = 0; i < kItems; ++i) EXPECT_EQ(counts.perItem[i], 1) << "item " << i;
  EXPECT_EQ(ThreadPoolSize(), ProcessorCount());
}

struct Job {
  Counts* counts;
  int index;
  bool onWorker = false;
};

LongWord runJob(void* context) {
  auto* job = static_cast<Job*>(context);
  job->onWorker = !IsMainThread();
  job->counts->ran(job->index);
  return 0;
}

TEST(ThreadPool, PassesTheContextToTheRoutine) {
  Counts counts(3);
  std::vector<Job> jobs{{&counts, 0}, {&counts, 1}, {&counts, 2}};
  for (Job& job : jobs) ASSERT_TRUE(QueueUserWorkItem(&runJob, &job, WT_EXECUTELONGFUNCTION));
  ASSERT_EQ(counts.allDone.WaitFor(kLimitMs), wrSignaled);
  for (const Job& job : jobs) EXPECT_TRUE(job.onWorker);
  EXPECT_FALSE(QueueUserWorkItem(nullptr, nullptr, WT_EXECUTEDEFAULT));
}

TEST(ThreadPool, ShutdownDrainsTheQueueThenThePoolStartsAgain) {
  constexpr int kItems = 300;
  Counts counts(kItems);
  for (int i = 0; i < kItems; ++i) ASSERT_TRUE(QueueUserWorkItem([&counts, i] { counts.ran(i); }));
  ShutdownThreadPool();
  EXPECT_EQ(counts.total, kItems) << "shutdown returned before the queue was drained";

  Counts later(1);
  ASSERT_TRUE(QueueUserWorkItem([&later] { later.ran(0); }));
  EXPECT_EQ(later.allDone.WaitFor(kLimitMs), wrSignaled);
}

TEST(ThreadPool, ItemsHandOverToTheMainThread) {
  constexpr int kItems = 20;
  int onMain = 0;  // main thread only
  for (int i = 0; i < kItems; ++i) {
    ASSERT_TRUE(QueueUserWorkItem([&onMain] {
      TThread::Synchronize(nullptr, [&onMain] { onMain += IsMainThread() ? 1 : 1000; });
    }));
  }
  ASSERT_TRUE(RunUntil([&] { return onMain >= kItems; }, kLimitMs));
  EXPECT_EQ(onMain, kItems);
}

// Idle workers look for work a moment before they sleep, a sleeper is woken
// only for an item the looking workers do not cover, and the queuing thread
// leaves the last sleeper for a worker to wake. A batch no larger than the
// pool must still get a worker per item, whether it comes while workers
// are looking, just after they gave up, or long after: each item waits
// until every item of its batch has started, so a batch that leaves an item
// queued behind a busy worker never ends.
TEST(ThreadPool, EveryItemOfABatchGetsAWorkerAfterAnyPause) {
  const int workers = ProcessorCount();
  for (const int pauseMicroseconds : {0, 150, 400, 3000}) {
    for (int size = 1; size <= workers; ++size) {
      std::atomic<int> started{0};
      std::atomic<bool> stuck{false};
      Counts counts(size);
      for (int i = 0; i < size; ++i)
        ASSERT_TRUE(QueueUserWorkItem([&, i] {
          ++started;
          const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLimitMs);
          while (started.load() < size)
            if (std::chrono::steady_clock::now() > until) {
              stuck = true;
              break;
            }
          counts.ran(i);
        }));
      ASSERT_EQ(counts.allDone.WaitFor(kLimitMs * 2), wrSignaled) << size << " items after " << pauseMicroseconds;
      EXPECT_FALSE(stuck) << size << " items after a pause of " << pauseMicroseconds << " us: one waited for a worker";
      std::this_thread::sleep_for(std::chrono::microseconds(pauseMicroseconds));
    }
  }
  // More items than workers queue behind them and still all run.
  Counts many(workers * 3 + 1);
  for (int i = 0; i < workers * 3 + 1; ++i) ASSERT_TRUE(QueueUserWorkItem([&many, i] { many.ran(i); }));
  EXPECT_EQ(many.allDone.WaitFor(kLimitMs), wrSignaled);
}

// An item queued while every other worker runs a long item, after the idle
// one has gone to sleep, starts at once: the long items here wait for it.
TEST(ThreadPool, AnItemQueuedWhileTheOthersRunWakesTheIdleWorker) {
  const int busy = ProcessorCount() - 1;
  std::atomic<bool> released{false};
  std::atomic<bool> stuck{false};
  Counts counts(busy + 1);
  for (int i = 0; i < busy; ++i)
    ASSERT_TRUE(QueueUserWorkItem([&, i] {
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLimitMs);
      while (!released.load())
        if (std::chrono::steady_clock::now() > until) {
          stuck = true;
          break;
        }
      counts.ran(i);
    }));
  std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the idle worker stops looking and sleeps
  ASSERT_TRUE(QueueUserWorkItem([&] {
    released = true;
    counts.ran(busy);
  }));
  ASSERT_EQ(counts.allDone.WaitFor(kLimitMs * 2), wrSignaled);
  EXPECT_FALSE(stuck) << "the item waited for a busy worker while one slept";
}

}  // namespace
