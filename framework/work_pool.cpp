#include "framework/work_pool.h"

WorkPool::WorkPool(Task t, void* c, int n, int workers)
    : task(t), context(c), count(n < 0 ? 0 : n), done(new std::atomic<bool>[count < 1 ? 1 : count]) {
  for (int i = 0; i < count; ++i) done[i].store(false);
  int wanted = workers < count ? workers : count;
  if (wanted > 0) platform = StartWorkPoolThreads(wanted, Work, this, &threads);
}

WorkPool::~WorkPool() {
  Cancel();
  if (platform) JoinWorkPoolThreads(platform);
}

bool WorkPool::RunNext() {
  if (cancelled.load()) return false;
  int i = next.fetch_add(1);
  if (i >= count) return false;
  task(context, i);
  done[i].store(true);
  if (platform) WakeWorkPool(platform);
  return true;
}

void WorkPool::Work(void* self) {
  WorkPool* pool = static_cast<WorkPool*>(self);
  while (pool->RunNext()) {
  }
}

void WorkPool::WaitFor(int index) {
  if (index < 0 || index >= count) return;
  while (!done[index].load()) {
    if (threads == 0) {
      RunNext();  // in order, so index comes up
    } else {
      WaitWorkPool(platform);
    }
  }
}
