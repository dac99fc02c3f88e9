/*
 * Interprets the command line and the Windows version, and builds or tests file paths. ChooseMode
 * relies on MatchSwitch for each letter, and GetOsFamily feeds the system's answer to OsFamilyOf,
 * which depends on its arguments alone.
 */
#include "app/startup_helpers_win32.h"

#include <windows.h>

bool MatchSwitch(const char* argument, char letter) {
  if (*argument == '-' || *argument == '/') ++argument;
  const char text[2] = {letter, 0};
  return lstrcmpiA(argument, text) == 0;
}

SaverMode ChooseMode(int argc, char** argv) {
  if (argc < 2) return SaverMode::settings;
  char cut[3] = {0, 0, 0};
  // The copy keeps two characters and a zero: "/settings" becomes "/s" and selects saver, while
  // "settings" becomes "se" and matches nothing.
  lstrcpynA(cut, argv[1], sizeof cut);
  static const struct { char letter; SaverMode mode; } kSwitches[] = {
      {'c', SaverMode::settings}, {'p', SaverMode::preview}, {'s', SaverMode::saver},
      {'a', SaverMode::password}};
  for (const auto& s : kSwitches)
    if (MatchSwitch(cut, s.letter)) return s.mode;
  return SaverMode::none;
}

CString TempFilePath(const char* fileName) {
  char folder[260];
  DWORD n = GetTempPathA(sizeof folder, folder);
  // A result as large as the buffer is the size needed, not a path; the file name is then used
  // without a folder.
  if (n == 0 || n >= sizeof folder) folder[0] = 0;
  return CString(folder) + fileName;
}

int OsFamilyOf(bool queryOk, DWORD platformId, DWORD major, DWORD minor) {
  if (!queryOk) return 0;
  if (platformId == VER_PLATFORM_WIN32_NT) return major == 5 ? 4 : major > 5 ? 0 : 3;
  // Version 4.10 gives 2 and version 4.0 gives 1.
  if (platformId == VER_PLATFORM_WIN32_WINDOWS) return major > 4 || (major == 4 && minor != 0) ? 2 : 1;
  return 0;
}

int GetOsFamily() {
  OSVERSIONINFOEXA info;
  ZeroMemory(&info, sizeof info);
  info.dwOSVersionInfoSize = sizeof info;  // 156: the extended form, which the query accepts
  BOOL ok = GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info));
  return OsFamilyOf(ok != FALSE, info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion);
}

CString DirectoryOf(const char* path) {
  CString p(path);
  int last = p.ReverseFind('\\');
  return last < 0 ? CString() : p.Left((size_t)last + 1);
}

bool FileExists(const char* path) {
  // Asking for no access tests existence without reading. A directory yields false, since opening
  // one needs FILE_FLAG_BACKUP_SEMANTICS.
  HANDLE h = CreateFileA(path, 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}
