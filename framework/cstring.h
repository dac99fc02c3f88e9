// CString: a byte string in the system's ANSI code page, with an explicit length (it may hold zeros
// until a caller cuts it). Small and self-contained so that the runtime carries no std::string.
#pragma once
#include "framework/wintypes.h"

class CString {
 public:
  CString() = default;
  CString(const char* text);
  CString(const char* bytes, size_t length);
  CString(const CString& other);
  CString(CString&& other) noexcept;
  ~CString();
  CString& operator=(const CString& other);
  CString& operator=(CString&& other) noexcept;
  CString& operator=(const char* text);

  size_t GetLength() const { return length_; }
  bool IsEmpty() const { return length_ == 0; }
  const char* c_str() const { return data_ ? data_ : ""; }
  operator const char*() const { return c_str(); }
  char* GetBuffer() { return data_; }  // writable bytes, GetLength() of them
  char operator[](size_t i) const { return data_[i]; }

  void Empty();
  // Replaces the contents with length bytes, zero-initialised; throws CMemoryException.
  char* Allocate(size_t length);
  // Cuts the string at its first zero byte (used after unscrambling).
  void CutAtZero();
  CString& operator+=(const CString& other);
  CString& operator+=(const char* text);
  friend CString operator+(const CString& a, const CString& b);
  bool operator==(const CString& other) const;
  bool operator!=(const CString& other) const { return !(*this == other); }
  int ReverseFind(char c) const;
  CString Left(size_t count) const;
  CString Mid(size_t first) const;

 private:
  void Assign(const char* bytes, size_t length);
  char* data_ = nullptr;  // length_ bytes plus a terminating zero
  size_t length_ = 0;
};
