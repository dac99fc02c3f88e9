/*
 * Maps CFile onto Win32 handle calls and turns failed reads and writes into CFileException
 * carrying the system's error code.
 */
#include "framework/file_win32.h"

#include "framework/exceptions.h"

UINT CHandleFile::Read(void* buffer, UINT count) {
  DWORD done = 0;
  if (!ReadFile(handle_, buffer, count, &done, nullptr)) throw CFileException((int)GetLastError());
  return done;
}

void CHandleFile::Write(const void* buffer, UINT count) {
  DWORD done = 0;
  if (!WriteFile(handle_, buffer, count, &done, nullptr) || done != count)
    throw CFileException((int)GetLastError());
}

uint64_t CHandleFile::Remaining() {
  LARGE_INTEGER size, pos, zero;
  zero.QuadPart = 0;
  // Moving by zero from the current position only reports that position; if either call fails, the
  // size counts as unknown.
  if (!GetFileSizeEx(handle_, &size) || !SetFilePointerEx(handle_, zero, &pos, FILE_CURRENT))
    return (uint64_t)-1;
  return size.QuadPart > pos.QuadPart ? (uint64_t)(size.QuadPart - pos.QuadPart) : 0;
}

void CHandleFile::Close() {
  if (handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr) CloseHandle(handle_);
  // Makes a second Close, such as the destructor's, do nothing.
  handle_ = INVALID_HANDLE_VALUE;
}
