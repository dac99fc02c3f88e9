// saver_objects CLASS: the object counts of the process that owns a window of the class, read from
// outside (GetGuiResources answers 0 under Wine). Prints one line:
//   pid=N gdi=N user=N private_kb=N working_kb=N
// gdi: used entries of the process's GDI handle table, which Wine (32-bit programs run as WOW64)
//      keeps in the process and points at from the 64-bit PEB (0x1000 below the 32-bit one, field
//      at 0xF8; 65536 entries of 24 bytes, the first 8 the kernel object, non-zero while in use).
// user: the process's windows, top-level, child and message-only.
// Exit code 1 when no such window or the table cannot be read.
#include <windows.h>
#include <psapi.h>
#include <stdio.h>
#include <stdlib.h>

#include <vector>

namespace {

const SIZE_T kGdiEntries = 65536, kGdiEntryBytes = 24, kPeb64Below = 0x1000, kGdiTableField = 0xF8;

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

long CountGdi(HANDLE process) {
  typedef LONG(WINAPI * QueryFn)(HANDLE, int, void*, ULONG, ULONG*);
  struct BasicInfo {
    LONG exitStatus;
    BYTE* peb;
    ULONG_PTR rest[4];
  } info;
  QueryFn query = (QueryFn)(void*)GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess");
  ULONG got = 0;
  if (!query || query(process, 0, &info, sizeof info, &got) != 0 || !info.peb) return -1;
  unsigned long long table = 0;
  SIZE_T read = 0;
  if (!ReadProcessMemory(process, info.peb - kPeb64Below + kGdiTableField, &table, sizeof table, &read) ||
      !table || table >= 0x100000000ull)
    return -1;
  std::vector<BYTE> entries(kGdiEntries * kGdiEntryBytes);
  if (!ReadProcessMemory(process, (void*)(ULONG_PTR)table, entries.data(), entries.size(), &read)) return -1;
  long used = 0;
  for (SIZE_T i = 0; i + kGdiEntryBytes <= read; i += kGdiEntryBytes) {
    unsigned long long object;
    memcpy(&object, &entries[i], sizeof object);
    used += object != 0;
  }
  return used;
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
  long gdi = CountGdi(process);
  PROCESS_MEMORY_COUNTERS_EX memory = {};
  memory.cb = sizeof memory;
  GetProcessMemoryInfo(process, (PROCESS_MEMORY_COUNTERS*)&memory, sizeof memory);
  CloseHandle(process);
  printf("pid=%lu gdi=%ld user=%d private_kb=%lu working_kb=%lu\n", pid, gdi, CountWindows(pid),
         (unsigned long)(memory.PrivateUsage / 1024), (unsigned long)(memory.WorkingSetSize / 1024));
  return gdi < 0;
}
