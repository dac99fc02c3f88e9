// SnapshotTaker: writes the desktop and the wallpaper snapshot files on two threads of their own, so
// that start-up (the show's load) goes on meanwhile. Finish returns once both files are complete;
// it must run before the program puts a window on the screen or anything reads the files.
#pragma once
#include <windows.h>

#include "framework/cstring.h"

class SnapshotTaker {
 public:
  SnapshotTaker() = default;
  ~SnapshotTaker() { Finish(); }
  SnapshotTaker(const SnapshotTaker&) = delete;
  SnapshotTaker& operator=(const SnapshotTaker&) = delete;

  // Starts both captures; one whose thread cannot be started is taken at once on this thread.
  void Start(const char* desktopPath, const char* wallpaperPath);
  void Finish();

 private:
  struct Job {
    bool (*capture)(const char* path);
    CString path;
    HANDLE thread;
  };
  static DWORD WINAPI Run(void* job);
  Job jobs[2] = {};
};
