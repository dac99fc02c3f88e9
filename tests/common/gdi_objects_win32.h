// The GDI objects a process holds, counted where the system keeps them: GetGuiResources on
// Windows; under Wine, which answers 0 there, the used entries of the process's GDI handle table.
// Wine (32-bit programs run as WOW64) keeps that table in the process and points at it from the
// 64-bit PEB, 0x1000 below the 32-bit one, field at 0xF8: 65536 entries of 24 bytes (object 8,
// owner 4, unique 2, type 1, flags 1, user pointer 8). An entry is in use while its type is not 0;
// its object field is no sign, since a freed entry keeps a link of the free list there. The
// process handle needs PROCESS_QUERY_INFORMATION and PROCESS_VM_READ (the current one has both).
#pragma once
#include <windows.h>

#include <vector>

// The number of GDI objects of the process, or -1 when neither count can be read.
inline long CountGdiObjects(HANDLE process) {
  const DWORD counted = GetGuiResources(process, GR_GDIOBJECTS);
  if (counted != 0) return (long)counted;
  const SIZE_T kEntries = 65536, kEntryBytes = 24, kPeb64Below = 0x1000, kTableField = 0xF8;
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
  if (!ReadProcessMemory(process, info.peb - kPeb64Below + kTableField, &table, sizeof table, &read) || !table ||
      table >= 0x100000000ull)
    return -1;
  std::vector<BYTE> entries(kEntries * kEntryBytes);
  if (!ReadProcessMemory(process, (void*)(ULONG_PTR)table, entries.data(), entries.size(), &read)) return -1;
  long used = 0;
  const SIZE_T kTypeAt = 14;
  for (SIZE_T i = 0; i + kEntryBytes <= read; i += kEntryBytes) used += entries[i + kTypeAt] != 0;
  return used;
}
