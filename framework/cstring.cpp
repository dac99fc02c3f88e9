/*
 * Keeps each string in one heap block of length_ bytes plus a terminating zero; an empty string
 * has a null data_ and length_ 0. Copies and appends build the new block completely before freeing
 * the old one, so a failed allocation throws and leaves the old contents intact. Moves hand the
 * block over and leave the source empty.
 */
#include "framework/cstring.h"

#include <stdlib.h>
#include <string.h>

#include "framework/exceptions.h"

CString::CString(const char* text) { Assign(text, text ? strlen(text) : 0); }
CString::CString(const char* bytes, size_t length) { Assign(bytes, length); }
CString::CString(const CString& other) { Assign(other.data_, other.length_); }
CString::CString(CString&& other) noexcept : data_(other.data_), length_(other.length_) {
  other.data_ = nullptr;
  other.length_ = 0;
}
CString::~CString() { free(data_); }

CString& CString::operator=(const CString& other) {
  if (this != &other) Assign(other.data_, other.length_);
  return *this;
}
CString& CString::operator=(CString&& other) noexcept {
  if (this != &other) {
    free(data_);
    data_ = other.data_;
    length_ = other.length_;
    other.data_ = nullptr;
    other.length_ = 0;
  }
  return *this;
}
CString& CString::operator=(const char* text) {
  CString copy(text);
  // The cast selects the move assignment, which takes over the block of copy instead of
  // duplicating it.
  return *this = static_cast<CString&&>(copy);
}

void CString::Empty() {
  free(data_);
  data_ = nullptr;
  length_ = 0;
}

char* CString::Allocate(size_t length) {
  if (length == 0) {
    Empty();
    return nullptr;
  }
  // Refuses the one length for which length + 1 would wrap to 0.
  if (length > (size_t)-2) throw CMemoryException();
  char* fresh = static_cast<char*>(calloc(length + 1, 1));
  if (!fresh) throw CMemoryException();
  free(data_);
  data_ = fresh;
  length_ = length;
  return data_;
}

void CString::Assign(const char* bytes, size_t length) {
  if (length == 0 || !bytes) {
    Empty();
    return;
  }
  char* fresh = static_cast<char*>(malloc(length + 1));
  if (!fresh) throw CMemoryException();
  memcpy(fresh, bytes, length);
  fresh[length] = 0;
  free(data_);
  data_ = fresh;
  length_ = length;
}

// Shortens only length_, not the block; a zero in the first byte frees the block, so that length 0
// still goes with a null data_.
void CString::CutAtZero() {
  if (data_) length_ = strlen(data_);
  if (length_ == 0) Empty();
}

CString& CString::operator+=(const CString& other) {
  if (other.length_ == 0) return *this;
  size_t total = length_ + other.length_;
  // The old block lives until both parts are copied, so s += s works: "ab" gives total 4 and
  // "abab".
  char* fresh = static_cast<char*>(malloc(total + 1));
  if (!fresh) throw CMemoryException();
  if (length_) memcpy(fresh, data_, length_);
  memcpy(fresh + length_, other.data_, other.length_);
  fresh[total] = 0;
  free(data_);
  data_ = fresh;
  length_ = total;
  return *this;
}
CString& CString::operator+=(const char* text) { return *this += CString(text); }

CString operator+(const CString& a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}

bool CString::operator==(const CString& other) const {
  return length_ == other.length_ && (length_ == 0 || memcmp(data_, other.data_, length_) == 0);
}

int CString::ReverseFind(char c) const {
  // i runs from length_ down to 1 and the test looks at i - 1, because an unsigned index could not
  // drop below 0 to end the loop.
  for (size_t i = length_; i > 0; --i)
    if (data_[i - 1] == c) return (int)(i - 1);
  return -1;
}
CString CString::Left(size_t count) const { return CString(data_, count < length_ ? count : length_); }
CString CString::Mid(size_t first) const {
  return first >= length_ ? CString() : CString(data_ + first, length_ - first);
}
