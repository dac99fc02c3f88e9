#include "framework/cstring.h"

#include <stdlib.h>
#include <string.h>

#include "framework/archive.h"
#include "framework/exceptions.h"

CString::CString(const char* text) { Assign(text, text ? strlen(text) : 0, false); }
CString::CString(const char* bytes, size_t length) { Assign(bytes, bytes ? length : 0, false); }
CString::CString(const CString& other) { Assign(other.data_, other.length_, other.wide_); }
CString::CString(CString&& other) noexcept : data_(other.data_), length_(other.length_), wide_(other.wide_) {
  other.data_ = nullptr;
  other.length_ = 0;
  other.wide_ = false;
}
CString::~CString() { free(data_); }

CString CString::FromUnits(const WORD* units, size_t count) {
  CString s;
  s.Assign(reinterpret_cast<const char*>(units), count, true);
  return s;
}

CString& CString::operator=(const CString& other) {
  if (this != &other) Assign(other.data_, other.length_, other.wide_);
  return *this;
}
CString& CString::operator=(CString&& other) noexcept {
  if (this != &other) {
    free(data_);
    data_ = other.data_;
    length_ = other.length_;
    wide_ = other.wide_;
    other.data_ = nullptr;
    other.length_ = 0;
    other.wide_ = false;
  }
  return *this;
}
CString& CString::operator=(const char* text) {
  CString copy(text);
  return *this = static_cast<CString&&>(copy);
}

const WORD* CString::Units() const {
  static const WORD kNone[1] = {0};
  return data_ ? reinterpret_cast<const WORD*>(data_) : kNone;
}

void CString::Empty() {
  free(data_);
  data_ = nullptr;
  length_ = 0;
  wide_ = false;
}

char* CString::Allocate(size_t length) {
  Assign(nullptr, length, false);
  return data_;
}

WORD* CString::AllocateWide(size_t count) {
  Assign(nullptr, count, true);
  return reinterpret_cast<WORD*>(data_);
}

// bytes null: length zero characters.
void CString::Assign(const char* bytes, size_t length, bool wide) {
  if (length == 0) {
    Empty();
    return;
  }
  const size_t unit = wide ? 2 : 1;
  if (length > ((size_t)-1) / unit - 1) throw CMemoryException();
  const size_t size = (length + 1) * unit;
  char* fresh = static_cast<char*>(malloc(size));
  if (!fresh) throw CMemoryException();
  if (bytes) {
    memcpy(fresh, bytes, length * unit);
    memset(fresh + length * unit, 0, unit);
  } else {
    memset(fresh, 0, size);
  }
  free(data_);
  data_ = fresh;
  length_ = length;
  wide_ = wide;
}

void CString::CutAtZero() {
  size_t n = 0;
  while (n < length_ && UnitAt(n) != 0) ++n;
  length_ = n;
  if (length_ == 0) Empty();
}

CString& CString::operator+=(const CString& other) {
  if (other.length_ == 0) return *this;
  if (length_ == 0) return *this = other;
  const bool wide = wide_ || other.wide_;
  CString joined;
  if (wide) {
    WORD* out = joined.AllocateWide(length_ + other.length_);
    for (size_t i = 0; i < length_; ++i) out[i] = UnitAt(i);
    for (size_t i = 0; i < other.length_; ++i) out[length_ + i] = other.UnitAt(i);
  } else {
    char* out = joined.Allocate(length_ + other.length_);
    memcpy(out, data_, length_);
    memcpy(out + length_, other.data_, other.length_);
  }
  return *this = static_cast<CString&&>(joined);
}
CString& CString::operator+=(const char* text) { return *this += CString(text); }

CString operator+(const CString& a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}

bool CString::operator==(const CString& other) const {
  return length_ == other.length_ && (length_ == 0 || (wide_ == other.wide_ && memcmp(data_, other.data_, length_ * UnitSize()) == 0));
}

int CString::ReverseFind(char c) const {
  for (size_t i = length_; i > 0; --i)
    if (UnitAt(i - 1) == (WORD)(BYTE)c) return (int)(i - 1);
  return -1;
}

CString CString::Left(size_t count) const {
  CString r;
  r.Assign(data_, count < length_ ? count : length_, wide_);
  return r;
}

CString CString::Mid(size_t first) const {
  CString r;
  if (first < length_) r.Assign(data_ + first * UnitSize(), length_ - first, wide_);
  return r;
}

CString AnsiForm(const CString& text) { return text.IsWide() ? WideToAnsi(text.Units(), text.GetLength()) : text; }
