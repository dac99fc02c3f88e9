// ScrRunner: makes a .scr (the runtime followed by a payload) in a temporary folder under a unique
// name, runs it with arguments and reports how it ended. The runtime's test log (SHOWSAVER_TEST_LOG)
// is pointed at a file of the run, so message boxes never block and their texts are read back.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

struct RunResult {
  bool started = false;
  bool timedOut = false;    // killed after the time-out
  DWORD exitCode = 0;
  DWORD elapsedMs = 0;
  bool sawWindow = false;   // a window of the watched class existed at some point of the run
  std::vector<std::string> log;  // the runtime's test-log lines ("msgbox: ...", "load: ok", ...)
  bool HasLine(const std::string& line) const;
  int CountPrefix(const std::string& prefix) const;
};

struct RunOptions {
  DWORD timeoutMs = 20000;
  const char* watchClass = "SS4.3";
  // Called once the watched window appeared (screenshots, input); the run goes on afterwards.
  void (*onWindow)(HWND window, void* context) = nullptr;
  void* context = nullptr;
};

// The padded runtime this build made (its path is compiled in).
const char* RuntimePath();
// Writes runtime + payload to a new file in the run folder; returns its full path ("" on failure).
std::string WriteScr(const std::vector<BYTE>& payload, const char* runtimePath = RuntimePath());
// Runs the program with the argument text appended to its quoted path (pass "" for no argument, or
// "\"\"" for an empty one).
RunResult RunScr(const std::string& path, const char* arguments, const RunOptions& options = RunOptions());
