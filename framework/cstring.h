// CString: a text with an explicit length (it may hold zeros until a caller cuts it), in one of two
// forms: 8-bit characters in the system's ANSI code page, or UTF-16 code units (a text stored in the
// payload's UTF-16 form, kept so that no character is lost to the code page). Lengths, indexes,
// Left and Mid count the characters of the text's own form. Small and self-contained so that the
// runtime carries no std::string.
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
  // A UTF-16 text of count units.
  static CString FromUnits(const WORD* units, size_t count);

  size_t GetLength() const { return length_; }
  bool IsEmpty() const { return length_ == 0; }
  bool IsWide() const { return wide_; }
  // The 8-bit text (a wide text's bytes are no such text: use Units()).
  const char* c_str() const { return data_ ? data_ : ""; }
  operator const char*() const { return c_str(); }
  // The UTF-16 units of a wide text, zero-terminated.
  const WORD* Units() const;
  // Character i of either form as a code unit (an 8-bit character as its byte value).
  WORD UnitAt(size_t i) const { return wide_ ? Units()[i] : (BYTE)data_[i]; }
  char* GetBuffer() { return data_; }  // writable bytes, GetLength() characters of the form
  char operator[](size_t i) const { return data_[i]; }

  void Empty();
  // Replaces the contents with length zeros of the 8-bit (or, AllocateWide, UTF-16) form; throws
  // CMemoryException.
  char* Allocate(size_t length);
  WORD* AllocateWide(size_t count);
  // Cuts the string at its first zero character (used after unscrambling).
  void CutAtZero();
  // Appends; a text joined to one of the other form becomes UTF-16, an 8-bit character a unit.
  CString& operator+=(const CString& other);
  CString& operator+=(const char* text);
  friend CString operator+(const CString& a, const CString& b);
  bool operator==(const CString& other) const;  // the same form and the same characters
  bool operator!=(const CString& other) const { return !(*this == other); }
  int ReverseFind(char c) const;
  CString Left(size_t count) const;
  CString Mid(size_t first) const;

 private:
  void Assign(const char* bytes, size_t length, bool wide);
  size_t UnitSize() const { return wide_ ? 2 : 1; }
  char* data_ = nullptr;  // length_ characters plus a terminating zero character
  size_t length_ = 0;
  bool wide_ = false;
};

// The 8-bit form of a text: itself, or a UTF-16 text in the ANSI code page.
CString AnsiForm(const CString& text);
