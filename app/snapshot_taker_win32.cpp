/*
 * Passes each capture function and path to a thread through a Job slot owned by the object; a
 * non-null thread handle marks a slot still to be joined.
 */
#include "app/snapshot_taker_win32.h"

#include "app/snapshots_win32.h"

__attribute__((force_align_arg_pointer)) DWORD WINAPI SnapshotTaker::Run(void* job) {
  Job* j = static_cast<Job*>(job);
  j->capture(j->path);
  return 0;
}

void SnapshotTaker::Start(const char* desktopPath, const char* wallpaperPath) {
  // Earlier threads read these slots, so they must end before the slots are overwritten.
  Finish();
  jobs[0].capture = CaptureDesktop;
  jobs[0].path = desktopPath;
  jobs[1].capture = CaptureWallpaper;
  jobs[1].path = wallpaperPath;
  for (Job& job : jobs) {
    job.thread = CreateThread(nullptr, 0, Run, &job, 0, nullptr);
    if (!job.thread) job.capture(job.path);
  }
}

void SnapshotTaker::Finish() {
  for (Job& job : jobs) {
    if (!job.thread) continue;
    WaitForSingleObject(job.thread, INFINITE);
    CloseHandle(job.thread);
    job.thread = nullptr;
  }
}
