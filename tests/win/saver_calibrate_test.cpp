// The calibrated wait's iteration count, and the show thread's counting run and Stop under Wine.
#include <windows.h>

#include <gtest/gtest.h>

#include "app/calibrate.h"
#include "app/calibrate_win32.h"
#include "app/scene_thread_win32.h"

TEST(CalibratedIterations, FollowsTheFormulaAndWaitsNothingAboveTheScale) {
  struct { DWORD count; double scale; DWORD loops; DWORD expected; } cases[] = {
      {0, 1000.0, 1000000, 10000},       // 10 ms at a million tests per second
      {500, 1000.0, 1000000, 5000},
      {1000, 1000.0, 1000000, 0},        // count = scale: no pause
      {1001, 1000.0, 1000000, 0},        // above the scale: no pause (the formula turns negative)
      {0xFFFFFFFFu, 1000.0, 1000000, 0},
      {0, 100000.0, 1000000, 1000000},   // one second
      {99999, 100000.0, 1000000, 10},
      {0, 1000.0, 0, 0},                 // an uncalibrated machine waits nothing
      {0, 1000.0, 0xFFFFFFFFu, 42949672},
      {0, 100000.0, 0xFFFFFFFFu, 0xFFFFFFFFu},
      {500, 1000.0, 1999, 9},            // 9.995, truncated toward zero
      {0, 0.0, 1000000, 0},              // no scale, no wait
      {0, -1000.0, 1000000, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CalibratedIterations(c.count, c.scale, c.loops), c.expected)
        << c.count << " / " << c.scale << " at " << c.loops;
}

TEST(SceneThread, TheCountingRunCountsUntilStoppedAndStopIsSafeWhenNeverStarted) {
  DWORD loops = 0;
  const int counting = 1;
  CSceneThread* counter = new CSceneThread(nullptr, &loops, &counting);
  ASSERT_TRUE(counter->CreateThread(CREATE_SUSPENDED));
  counter->ResumeThread();
  Sleep(100);
  counter->Stop();
  EXPECT_GT(loops, 0u);  // it counted; how many a machine manages is the calibration's business
  EXPECT_EQ(WaitForSingleObject(counter->finishedEvent, 0), (DWORD)WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(counter->m_hThread, 0), (DWORD)WAIT_OBJECT_0);
  delete counter;

  // stopped while still suspended: resumed, counts nothing (the stop event is already set), ends
  loops = 7;
  counter = new CSceneThread(nullptr, &loops, &counting);
  ASSERT_TRUE(counter->CreateThread(CREATE_SUSPENDED));
  counter->Stop();
  EXPECT_EQ(loops, 0u);
  delete counter;

  CSceneThread never(nullptr, &loops, &counting);
  never.Stop();  // no system thread: returns at once
}

TEST(SceneThread, CalibratedWaitEndsAtOnceWhenStopped) {
  DWORD loops = 0xFFFFFFFFu;  // a wait of about a second per call at this count
  CSceneThread thread(nullptr, &loops, nullptr);
  thread.RequestStop();
  double scale = 100000.0;
  thread.CalibratedWait(0, scale);  // one test, then back
  EXPECT_TRUE(thread.StopRequested());
}

TEST(SysInfo, NineDecimalFieldsOfTheSystemInformation) {
  CString text = CurrentSysInfo();
  int commas = 0;
  for (size_t i = 0; i < text.GetLength(); ++i) commas += text[i] == ',';
  EXPECT_EQ(commas, 8) << text.c_str();
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  char prefix[32];
  wsprintfA(prefix, "%u,", (UINT)info.dwPageSize);
  EXPECT_EQ(strncmp(text.c_str(), prefix, strlen(prefix)), 0) << text.c_str();
}
