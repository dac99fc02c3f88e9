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
  if (mapping_) CloseHandle(mapping_);
  if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
}

bool CReadAtFile::Open(const char* path) {
  handle_ = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  return Opened();
}

bool CReadAtFile::Open(const WCHAR* path) {
  handle_ = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  return Opened();
}

bool CReadAtFile::Opened() {
  LARGE_INTEGER size;
  if (handle_ == INVALID_HANDLE_VALUE || !GetFileSizeEx(handle_, &size)) return false;
  size_ = (uint64_t)size.QuadPart;
  mapping_ = CreateFileMappingA(handle_, nullptr, PAGE_READONLY, 0, 0, nullptr);  // none: reads only
  return true;
}

// Views of at most this much are made; a larger block is read instead.
static const DWORD kLargestView = 256u << 20;

const BYTE* CReadAtFile::Map(uint64_t at, DWORD count, void** token) {
  *token = nullptr;
  if (!mapping_ || count == 0 || count > kLargestView || at > size_ || count > size_ - at) return nullptr;
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  const uint64_t start = at - at % info.dwAllocationGranularity;
  void* view = MapViewOfFile(mapping_, FILE_MAP_READ, (DWORD)(start >> 32), (DWORD)start, (SIZE_T)(at - start + count));
  if (!view) return nullptr;
  *token = view;
  return static_cast<const BYTE*>(view) + (at - start);
}

void CReadAtFile::Unmap(void* token) {
  if (token) UnmapViewOfFile(token);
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
