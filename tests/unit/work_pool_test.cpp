// The worker pool the loader prepares pictures on: every task runs once, the owner's WaitFor sees
// its task's effects, no more tasks run at once than there are workers, and a cancelled pool
// starts nothing new and still joins.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "framework/work_pool.h"

namespace {

struct Record {
  explicit Record(int n) : runs(n) {
    for (auto& r : runs) r.store(0);
  }
  std::vector<std::atomic<int>> runs;
  std::vector<int> values = std::vector<int>(runs.size(), 0);  // plain memory, published by WaitFor
  std::atomic<int> running{0}, mostRunning{0};
};

void Task(void* context, int i) {
  Record* r = static_cast<Record*>(context);
  int now = ++r->running;
  for (int seen = r->mostRunning.load(); now > seen && !r->mostRunning.compare_exchange_weak(seen, now);) {
  }
  if (i % 7 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));  // some tasks finish late
  r->values[i] = i * 3 + 1;
  r->runs[i]++;
  --r->running;
}

TEST(WorkPool, EveryTaskOnceSeenInOrderWithinTheWorkerCount) {
  struct Case { int count, workers; } cases[] = {{0, 4}, {1, 1}, {3, 16}, {50, 1}, {200, 3}, {64, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " tasks, " << c.workers << " workers");
    Record record(c.count);
    {
      WorkPool pool(Task, &record, c.count, c.workers);
      EXPECT_EQ(pool.Threads(), std::min(c.count, c.workers));
      for (int i = 0; i < c.count; ++i) {
        pool.WaitFor(i);
        ASSERT_EQ(record.values[i], i * 3 + 1) << "task " << i << " not visible after WaitFor";
      }
    }
    for (int i = 0; i < c.count; ++i) EXPECT_EQ(record.runs[i].load(), 1) << "task " << i;
    EXPECT_LE(record.mostRunning.load(), c.workers);
  }
}

TEST(WorkPool, ACancelledPoolStartsNothingNewAndJoins) {
  const int count = 400;
  Record record(count);
  int ranAtCancel = 0;
  {
    WorkPool pool(Task, &record, count, 4);
    pool.WaitFor(10);
    pool.Cancel();
    for (int i = 0; i < count; ++i) ranAtCancel += record.runs[i].load();
  }  // joins
  int ran = 0;
  for (int i = 0; i < count; ++i) {
    EXPECT_LE(record.runs[i].load(), 1);
    ran += record.runs[i].load();
  }
  EXPECT_LE(ran, ranAtCancel + 4) << "at most the tasks already taken finish after the cancel";
  EXPECT_LT(ran, count);
}

}  // namespace
