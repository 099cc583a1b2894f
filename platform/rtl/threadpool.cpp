#include "platform/rtl/threadpool.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/rtl/except.h"
#include "platform/rtl/threads.h"

namespace rtl {
namespace {

// Deliberately never destroyed: the exit handler uses it after other static
// objects may be gone.
struct Pool {
  std::mutex mutex;
  std::condition_variable work;
  std::deque<std::function<void()>> items;
  std::atomic<size_t> queuedCount{0};  // items.size(), readable without the lock
  std::atomic<int> spinning{0};        // idle workers looking for work before they sleep
  int sleeping = 0;                    // workers waiting on `work`; guarded by the mutex
  int wakesInFlight = 0;               // sleepers notified and not yet up; guarded by the mutex
  std::vector<std::thread> workers;
  bool stopping = false;
  bool exiting = false;
  bool exitHandlerSet = false;
};

Pool& pool() {
  static Pool* p = new Pool;
  return *p;
}

thread_local bool isPoolWorker = false;

// How long an idle worker looks for new work before it sleeps.
constexpr int kSpinMicroseconds = 200;

// Wakes a sleeping worker for an item that neither the workers looking for
// work nor those already being woken will take. While a wake is on its way,
// the thread that queues leaves the last sleeper to the woken worker: it
// still runs while it queues, and woken all at once, more workers than idle
// processors become runnable and one can wait behind another for
// milliseconds, even for the whole batch. A worker wakes the next as it
// takes an item, by which time the queuing thread is usually waiting. With
// no wake on its way, nobody else would wake the last sleeper. Called with
// the lock held.
void wakeForQueuedItems(Pool& p, bool AFromWorker) {
  const int notWoken = p.sleeping - p.wakesInFlight;
  if (notWoken < 1 || (!AFromWorker && notWoken == 1 && p.wakesInFlight > 0)) return;
  if (p.items.size() <= static_cast<size_t>(p.spinning.load(std::memory_order_acquire) + p.wakesInFlight)) return;
  ++p.wakesInFlight;
  p.work.notify_one();
}

void workerLoop() {
  isPoolWorker = true;
  TThread::NameThreadForDebugging("work item");
  Pool& p = pool();
  std::unique_lock<std::mutex> lock(p.mutex);
  for (;;) {
    if (p.items.empty() && !p.stopping) {
      // Work often comes in rounds queued back to back (a sort's chunks,
      // then its merges): a worker that stays on its processor for a moment
      // takes the next round at once. Woken from sleep instead, several
      // workers can land on one processor and wait there for milliseconds
      // while another stands idle. Yielding lets a thread that shares the
      // processor run.
      p.spinning.fetch_add(1, std::memory_order_acq_rel);
      lock.unlock();
      const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(kSpinMicroseconds);
      while (p.queuedCount.load(std::memory_order_acquire) == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
      lock.lock();
      p.spinning.fetch_sub(1, std::memory_order_acq_rel);
    }
    ++p.sleeping;
    while (!p.stopping && p.items.empty()) {
      p.work.wait(lock);
      // Up, whether for an item or not: the wake is no longer on its way.
      if (p.wakesInFlight > 0) --p.wakesInFlight;
    }
    --p.sleeping;
    if (p.items.empty()) return;  // stopping and drained
    std::function<void()> item = std::move(p.items.front());
    p.items.pop_front();
    p.queuedCount.store(p.items.size(), std::memory_order_release);
    wakeForQueuedItems(p, true);
    lock.unlock();
    item();
    item = nullptr;
    lock.lock();
  }
}

void atExit() {
  {
    Pool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.exiting = true;
  }
  // The main thread is going: an item handing over to it must not wait for
  // a loop that will never run again.
  BeginShutdown();
  ShutdownThreadPool();
}

}  // namespace

bool QueueUserWorkItem(std::function<void()> item, Cardinal flags) {
  if (!item) return false;
  Pool& p = pool();
  std::lock_guard<std::mutex> lock(p.mutex);
  if (p.stopping || p.exiting) return false;
  if (p.workers.empty()) {
    if (!p.exitHandlerSet) {
      std::atexit(&atExit);
      p.exitHandlerSet = true;
    }
    const int n = ProcessorCount();
    for (int i = 0; i < n; ++i) p.workers.emplace_back(&workerLoop);
  }
  p.items.push_back(std::move(item));
  p.queuedCount.store(p.items.size(), std::memory_order_release);
  // A sleeper is woken only for an item the spinning workers do not cover.
  // Whoever stops spinning looks at the queue under the lock before it
  // sleeps, so no item waits for a wake that never comes.
  wakeForQueuedItems(p, false);
  return true;
}

bool QueueUserWorkItem(LPTHREAD_START_ROUTINE function, void* context, Cardinal flags) {
  if (!function) return false;
  return QueueUserWorkItem([function, context] { function(context); }, flags);
}

void ShutdownThreadPool() {
  if (isPoolWorker) throw EThread(u"ShutdownThreadPool called from a pool worker");
  Pool& p = pool();
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    if (p.stopping) return;  // another thread is shutting it down
    p.stopping = true;
    workers.swap(p.workers);
    p.work.notify_all();
  }
  for (std::thread& t : workers) t.join();
  std::lock_guard<std::mutex> lock(p.mutex);
  p.stopping = false;
}

int ThreadPoolSize() { return ProcessorCount(); }

}  // namespace rtl
