// The worker pool's Windows side (threads, semaphore, event) under Wine: every task once, visible
// after WaitFor in any order, no more at once than the workers, threads only as tasks need them,
// the affinity mask's processor count, and a cancel that joins.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "framework/work_pool.h"

namespace {

struct Tally {
  volatile LONG running = 0, most = 0;
  std::vector<LONG> runs;
  std::vector<int> values;
};

struct Job {
  Tally* tally;
  int index;
};

void Task(void*, void* argument) {
  Job* job = static_cast<Job*>(argument);
  Tally& t = *job->tally;
  LONG now = InterlockedIncrement(&t.running);
  for (LONG seen = t.most; now > seen; seen = t.most) InterlockedCompareExchange(&t.most, now, seen);
  if (job->index % 5 == 0) Sleep(3);
  t.values[size_t(job->index)] = job->index + 100;
  InterlockedIncrement(&t.runs[size_t(job->index)]);
  InterlockedDecrement(&t.running);
}

TEST(WorkPoolWin, EveryTaskOnceWithinTheWorkersInAnyWaitOrder) {
  struct Case { int count, workers; } cases[] = {{1, 16}, {7, 2}, {80, 16}, {80, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " tasks, " << c.workers << " workers");
    Tally tally;
    tally.runs.assign(size_t(c.count), 0);
    tally.values.assign(size_t(c.count), 0);
    std::vector<Job> jobs;
    for (int i = 0; i < c.count; ++i) jobs.push_back(Job{&tally, i});
    {
      WorkPool pool(Task, nullptr, c.workers);
      for (Job& job : jobs) pool.Add(&job);
      EXPECT_EQ(pool.Threads(), c.count < c.workers ? c.count : c.workers);
      for (int i = c.count - 1; i >= 0; --i) {
        pool.WaitFor(i);
        ASSERT_EQ(tally.values[size_t(i)], i + 100);
      }
    }
    for (int i = 0; i < c.count; ++i) EXPECT_EQ(tally.runs[size_t(i)], 1) << "task " << i;
    EXPECT_LE(tally.most, c.workers);
  }
}

TEST(WorkPoolWin, ProcessorsAreThoseOfTheAffinityMaskAtMost16AndACancelJoins) {
  DWORD_PTR process = 0, system = 0;
  ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system));
  int bits = 0;
  for (DWORD_PTR m = process; m; m &= m - 1) ++bits;
  EXPECT_EQ(WorkPool::ProcessorWorkers(), bits > 16 ? 16 : bits);

  Tally tally;
  tally.runs.assign(300, 0);
  tally.values.assign(300, 0);
  std::vector<Job> jobs;
  for (int i = 0; i < 300; ++i) jobs.push_back(Job{&tally, i});
  {
    WorkPool pool(Task, nullptr, 3);
    for (Job& job : jobs) pool.Add(&job);
    pool.WaitFor(4);
    pool.Cancel();
  }  // returns: every thread has ended
  LONG ran = 0;
  for (LONG r : tally.runs) {
    EXPECT_LE(r, 1);
    ran += r;
  }
  EXPECT_LT(ran, 300);
  EXPECT_EQ(tally.running, 0);
}

}  // namespace
