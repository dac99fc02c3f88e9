// saver_objects CLASS: the object counts of the process that owns a window of the class, read from
// outside (GetGuiResources answers 0 under Wine). Prints one line:
//   pid=N gdi=N user=N private_kb=N working_kb=N
// gdi: the process's GDI objects (tests/common/gdi_objects_win32.h: under Wine the used entries of
//      its GDI handle table).
// user: the process's windows, top-level, child and message-only.
// Exit code 1 when no such window or the table cannot be read.
#include <windows.h>
#include <psapi.h>
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "tests/common/gdi_objects_win32.h"

namespace {

struct Search {
  const char* className;
  DWORD pid = 0;
  int windows = 0;
};

BOOL CALLBACK CountChild(HWND, LPARAM p) {
  ++reinterpret_cast<Search*>(p)->windows;
  return TRUE;
}

BOOL CALLBACK CountTop(HWND hwnd, LPARAM p) {
  Search* s = reinterpret_cast<Search*>(p);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != s->pid) return TRUE;
  ++s->windows;
  EnumChildWindows(hwnd, CountChild, p);
  return TRUE;
}

int CountWindows(DWORD pid) {
  Search s;
  s.pid = pid;
  EnumWindows(CountTop, (LPARAM)&s);
  for (HWND w = nullptr; (w = FindWindowExA(HWND_MESSAGE, w, nullptr, nullptr));) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner == pid) ++s.windows;
  }
  return s.windows;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: saver_objects CLASS\n");
    return 2;
  }
  HWND window = FindWindowA(argv[1], nullptr);
  DWORD pid = 0;
  if (!window || !GetWindowThreadProcessId(window, &pid)) return 1;
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
  if (!process) return 1;
  long gdi = CountGdiObjects(process);
  PROCESS_MEMORY_COUNTERS_EX memory = {};
  memory.cb = sizeof memory;
  GetProcessMemoryInfo(process, (PROCESS_MEMORY_COUNTERS*)&memory, sizeof memory);
  CloseHandle(process);
  printf("pid=%lu gdi=%ld user=%d private_kb=%lu working_kb=%lu\n", pid, gdi, CountWindows(pid),
         (unsigned long)(memory.PrivateUsage / 1024), (unsigned long)(memory.WorkingSetSize / 1024));
  return gdi < 0;
}
