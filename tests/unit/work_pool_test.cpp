// The worker pool the loader decodes pictures on: every task runs once, also while tasks are still
// being added; the owner's WaitFor sees its task's effects; no more tasks run at once than there
// are workers; a cancelled pool starts nothing new and still joins.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "framework/work_pool.h"

namespace {

struct Record {
  explicit Record(int n) : runs(new std::atomic<int>[size_t(n) + 1]), values(size_t(n), 0) {
    for (int i = 0; i <= n; ++i) runs[i].store(0);
  }
  std::unique_ptr<std::atomic<int>[]> runs;
  std::vector<int> values;  // plain memory, published by WaitFor
  // The number of tasks inside Task now, and the highest value it reached.
  std::atomic<int> running{0}, mostRunning{0};
};

struct Job {
  Record* record;
  int index;
};

// The pool hands over the pointer given to Add as the second argument. The pointed-to Job and its
// Record must outlive the pool.
void Task(void*, void* argument) {
  Job* job = static_cast<Job*>(argument);
  Record* r = job->record;
  int now = ++r->running;
  // Raises the maximum without a lock: a failed exchange reloads seen, and the loop ends once
  // another thread has stored a value at least as high as now.
  for (int seen = r->mostRunning.load(); now > seen && !r->mostRunning.compare_exchange_weak(seen, now);) {
  }
  // Tasks 0, 7, 14 and so on finish after later ones, so completion order differs from the order
  // of adding.
  if (job->index % 7 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));  // some finish late
  // The result is at least 1, so it differs from the initial 0 and a missing write is noticed.
  r->values[size_t(job->index)] = job->index * 3 + 1;
  r->runs[job->index]++;
  --r->running;
}

TEST(WorkPool, EveryTaskOnceSeenInAnyWaitOrderWithinTheWorkerCount) {
  struct Case { int count, workers; bool addAllFirst, waitBackwards; } cases[] = {
      {0, 4, true, false}, {1, 1, false, false}, {3, 16, false, true}, {50, 1, true, true},
      {200, 3, false, false}, {64, 16, true, false}, {64, 16, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " tasks, " << c.workers << " workers"
                                    << (c.addAllFirst ? ", all added first" : ", waited while adding")
                                    << (c.waitBackwards ? ", waited last to first" : ""));
    Record record(c.count);
    // Filled completely before the pool sees an address, because a later push_back could move the
    // elements and leave the workers with dangling pointers.
    std::vector<Job> jobs;
    for (int i = 0; i < c.count; ++i) jobs.push_back(Job{&record, i});
    {
      // The inner scope destroys the pool, and so joins its workers, before the run counts are
      // checked and before jobs and record go away.
      WorkPool pool(Task, nullptr, c.workers);
      for (int i = 0; i < c.count; ++i) {
        EXPECT_EQ(pool.Add(&jobs[size_t(i)]), i);
        // Waits in the middle of adding: after task 4 for task 2, after task 9 for task 7, which
        // is one of the slow ones.
        if (!c.addAllFirst && i % 5 == 4) pool.WaitFor(i - 2);
      }
      // Threads are not started beyond the number of tasks: 3 tasks with 16 workers give 3, and no
      // tasks give 0.
      EXPECT_EQ(pool.Threads(), std::min(c.count, c.workers));
      for (int k = 0; k < c.count; ++k) {
        int i = c.waitBackwards ? c.count - 1 - k : k;
        pool.WaitFor(i);
        ASSERT_EQ(record.values[size_t(i)], i * 3 + 1) << "task " << i << " not visible after WaitFor";
      }
    }
    for (int i = 0; i < c.count; ++i) EXPECT_EQ(record.runs[i].load(), 1) << "task " << i;
    EXPECT_LE(record.mostRunning.load(), c.workers);
  }
}

TEST(WorkPool, ACancelledPoolStartsNothingNewAndJoins) {
  const int count = 400;
  Record record(count);
  std::vector<Job> jobs;
  for (int i = 0; i < count; ++i) jobs.push_back(Job{&record, i});
  int ranAtCancel = 0;
  {
    WorkPool pool(Task, nullptr, 4);
    for (Job& job : jobs) pool.Add(&job);
    // Makes sure that some work is done before the cancel, while most of the 400 tasks are
    // normally still queued.
    pool.WaitFor(10);
    pool.Cancel();
    // Counted while workers may still be running; a task raises its count near its end, so up to
    // four started tasks can be missing from this sum.
    for (int i = 0; i < count; ++i) ranAtCancel += record.runs[i].load();
  }  // joins
  int ran = 0;
  for (int i = 0; i < count; ++i) {
    EXPECT_LE(record.runs[i].load(), 1);
    ran += record.runs[i].load();
  }
  EXPECT_LE(ran, ranAtCancel + 4) << "at most the tasks already taken finish after the cancel";
  // Shows that the destructor does not work through the rest of the queue before joining.
  EXPECT_LT(ran, count);
}

}  // namespace
