/*
 * Appends event lines to the file named by the environment, opening and closing it for each line;
 * if the file cannot be opened, the line is dropped silently.
 */
#include "framework/testlog_win32.h"

#include <windows.h>

static const char* LogPath() {
  static char path[MAX_PATH];
  static int state = 0;  // 0 unread, 1 set, 2 unset
  if (state == 0) {
    DWORD n = GetEnvironmentVariableA("SHOWSAVER_TEST_LOG", path, MAX_PATH);
    // For a value that does not fit, the call returns the size needed, at least MAX_PATH, so the
    // log counts as unset.
    state = n > 0 && n < MAX_PATH ? 1 : 2;
  }
  return state == 1 ? path : nullptr;
}

bool TestLogEnabled() { return LogPath() != nullptr; }

void TestLogAppend(const char* prefix, const char* text) {
  const char* path = LogPath();
  if (!path) return;
  HANDLE h = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD done;
  WriteFile(h, prefix, (DWORD)lstrlenA(prefix), &done, nullptr);
  WriteFile(h, text, (DWORD)lstrlenA(text), &done, nullptr);
  WriteFile(h, "\n", 1, &done, nullptr);
  CloseHandle(h);
}
