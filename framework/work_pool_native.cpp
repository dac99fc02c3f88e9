#include "framework/work_pool.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

struct WorkPoolThreads {
  std::vector<std::thread> threads;
  std::mutex lock;
  std::condition_variable changed;
  bool signalled = false;
};

WorkPoolThreads* StartWorkPoolThreads(int n, void (*body)(void*), void* arg, int* started) {
  WorkPoolThreads* pool = new WorkPoolThreads;
  for (int i = 0; i < n; ++i) {
    try {
      pool->threads.emplace_back(body, arg);
    } catch (const std::system_error&) {
      break;
    }
  }
  *started = int(pool->threads.size());
  return pool;
}

void WakeWorkPool(WorkPoolThreads* pool) {
  std::lock_guard<std::mutex> hold(pool->lock);
  pool->signalled = true;
  pool->changed.notify_one();
}

void WaitWorkPool(WorkPoolThreads* pool) {
  std::unique_lock<std::mutex> hold(pool->lock);
  pool->changed.wait(hold, [pool] { return pool->signalled; });
  pool->signalled = false;
}

void JoinWorkPoolThreads(WorkPoolThreads* pool) {
  for (std::thread& t : pool->threads) t.join();
  delete pool;
}

int WorkPool::ProcessorWorkers() {
  unsigned n = std::thread::hardware_concurrency();
  return int(std::min(16u, std::max(1u, n)));
}
