#include "framework/file_win32.h"

#include "framework/exceptions.h"

UINT CHandleFile::Read(void* buffer, UINT count) {
  DWORD done = 0;
  if (!ReadFile(handle_, buffer, count, &done, nullptr)) throw CFileException((int)GetLastError());
  pos_ += done;
  return done;
}

void CHandleFile::Write(const void* buffer, UINT count) {
  DWORD done = 0;
  if (!WriteFile(handle_, buffer, count, &done, nullptr) || done != count)
    throw CFileException((int)GetLastError());
  pos_ += done;
  if (size_ != (uint64_t)-1 && pos_ > size_) size_ = pos_;
}

uint64_t CHandleFile::Remaining() {
  if (size_ == (uint64_t)-1) {
    LARGE_INTEGER size, pos, zero;
    zero.QuadPart = 0;
    if (!GetFileSizeEx(handle_, &size) || !SetFilePointerEx(handle_, zero, &pos, FILE_CURRENT))
      return (uint64_t)-1;
    size_ = (uint64_t)size.QuadPart;
    pos_ = (uint64_t)pos.QuadPart;
  }
  return size_ > pos_ ? size_ - pos_ : 0;
}

uint64_t CHandleFile::Skip(uint64_t count) {
  const uint64_t left = Remaining();
  if (left == (uint64_t)-1) return CFile::Skip(count);
  LARGE_INTEGER by;
  by.QuadPart = (LONGLONG)(count < left ? count : left);
  if (!SetFilePointerEx(handle_, by, nullptr, FILE_CURRENT)) return 0;
  pos_ += (uint64_t)by.QuadPart;
  return (uint64_t)by.QuadPart;
}

void CHandleFile::Close() {
  if (handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr) CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
}

CReadAtFile::~CReadAtFile() {
  if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
}

bool CReadAtFile::Open(const char* path) {
  handle_ = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  LARGE_INTEGER size;
  if (handle_ == INVALID_HANDLE_VALUE || !GetFileSizeEx(handle_, &size)) return false;
  size_ = (uint64_t)size.QuadPart;
  return true;
}

bool CReadAtFile::ReadAt(uint64_t at, BYTE* into, DWORD count) {
  while (count > 0) {
    OVERLAPPED where;
    ZeroMemory(&where, sizeof where);
    where.Offset = (DWORD)at;
    where.OffsetHigh = (DWORD)(at >> 32);
    DWORD done = 0;
    if (!ReadFile(handle_, into, count, &done, &where) || done == 0) return false;
    at += done;
    into += done;
    count -= done;
  }
  return true;
}
