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
  // Makes a second Close, such as the destructor's, do nothing.
  handle_ = INVALID_HANDLE_VALUE;
}

CReadAtFile::CReadAtFile() { InitializeCriticalSection(&lock_); }

CReadAtFile::~CReadAtFile() {
  for (int i = 0; i < count_; ++i) CloseHandle(readers_[i].handle);
  if (shared_ != INVALID_HANDLE_VALUE) CloseHandle(shared_);
  delete[] path_;
  DeleteCriticalSection(&lock_);
}

HANDLE CReadAtFile::Open() const {
  return CreateFileW(path_, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool CReadAtFile::Open(const WCHAR* path) {
  const int n = lstrlenW(path) + 1;
  path_ = new WCHAR[n];
  memcpy(path_, path, n * sizeof(WCHAR));
  shared_ = Open();
  LARGE_INTEGER size;
  if (shared_ == INVALID_HANDLE_VALUE || !GetFileSizeEx(shared_, &size)) return false;
  size_ = (uint64_t)size.QuadPart;
  return true;
}

HANDLE CReadAtFile::ThreadHandle() {
  const DWORD thread = GetCurrentThreadId();
  HANDLE handle = INVALID_HANDLE_VALUE;
  EnterCriticalSection(&lock_);
  // A thread that ended leaves its handle to a later thread of the same id: still one at a time.
  for (int i = 0; i < count_ && handle == INVALID_HANDLE_VALUE; ++i)
    if (readers_[i].thread == thread) handle = readers_[i].handle;
  if (handle == INVALID_HANDLE_VALUE && path_ && count_ < kMostReaders) {
    handle = Open();
    if (handle != INVALID_HANDLE_VALUE) readers_[count_++] = Reader{thread, handle};
  }
  LeaveCriticalSection(&lock_);
  return handle;
}

bool CReadAtFile::ReadAt(uint64_t at, BYTE* into, DWORD count) {
  const HANDLE own = ThreadHandle();
  if (own != INVALID_HANDLE_VALUE) {
    LARGE_INTEGER to;
    to.QuadPart = (LONGLONG)at;
    if (!SetFilePointerEx(own, to, nullptr, FILE_BEGIN)) return false;
  } else if (shared_ == INVALID_HANDLE_VALUE) {
    return false;
  }
  while (count > 0) {
    OVERLAPPED where;
    ZeroMemory(&where, sizeof where);
    where.Offset = (DWORD)at;
    where.OffsetHigh = (DWORD)(at >> 32);
    DWORD done = 0;
    const bool read = own != INVALID_HANDLE_VALUE ? ReadFile(own, into, count, &done, nullptr)
                                                  : ReadFile(shared_, into, count, &done, &where);
    if (!read || done == 0) return false;
    at += done;
    into += done;
    count -= done;
  }
  return true;
}
