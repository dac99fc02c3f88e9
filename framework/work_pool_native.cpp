/*
 * Backs the worker pool with standard threads, one mutex for the pool's state, and a second mutex
 * with a condition variable for wake-ups. Worker wake-ups are counted, so one posted before
 * anybody waits is not lost, while the owner's is a flag that merges repeated calls. Both signals
 * share the condition variable, so every post wakes all waiters and each rechecks its own
 * condition.
 */
#include "framework/work_pool.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

struct WorkPoolPlatform {
  std::vector<std::thread> threads;
  std::mutex lock;           // the pool's lock
  std::mutex signalLock;     // the two signals'
  std::condition_variable changed;
  int work = 0;              // posted wake-ups of workers
  bool owner = false;        // a kept wake-up of the owner
};

WorkPoolPlatform* NewWorkPoolPlatform() { return new WorkPoolPlatform; }

// The threads must be joined first: destroying a std::thread that is still joinable ends the
// process.
void DeleteWorkPoolPlatform(WorkPoolPlatform* p) { delete p; }

bool StartWorkPoolThread(WorkPoolPlatform* p, WorkPool* pool) {
  try {
    p->threads.emplace_back([pool] { pool->Work(); });
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

void JoinWorkPoolThreads(WorkPoolPlatform* p) {
  for (std::thread& t : p->threads) t.join();
  p->threads.clear();
}

void LockWorkPool(WorkPoolPlatform* p) { p->lock.lock(); }
void UnlockWorkPool(WorkPoolPlatform* p) { p->lock.unlock(); }

void PostWork(WorkPoolPlatform* p, int count) {
  std::lock_guard<std::mutex> hold(p->signalLock);
  p->work += count;
  p->changed.notify_all();
}

void WaitWork(WorkPoolPlatform* p) {
  std::unique_lock<std::mutex> hold(p->signalLock);
  p->changed.wait(hold, [p] { return p->work > 0; });
  --p->work;
}

void WakeOwner(WorkPoolPlatform* p) {
  std::lock_guard<std::mutex> hold(p->signalLock);
  p->owner = true;
  p->changed.notify_all();
}

void WaitOwner(WorkPoolPlatform* p) {
  std::unique_lock<std::mutex> hold(p->signalLock);
  p->changed.wait(hold, [p] { return p->owner; });
  p->owner = false;
}

int WorkPool::ProcessorWorkers() {
  unsigned n = std::thread::hardware_concurrency();
  // hardware_concurrency returns 0 when the count is unknown, which becomes 1 here; 64 processors
  // become 16.
  return int(std::min(16u, std::max(1u, n)));
}
