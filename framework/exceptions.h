// The framework's exceptions. Thrown by value and caught by reference as CException; the payload
// reader raises CArchiveException, allocations CMemoryException.
#pragma once

class CException {
 public:
  virtual ~CException() = default;
};

class CMemoryException : public CException {};

class CFileException : public CException {
 public:
  explicit CFileException(int cause) : m_cause(cause) {}
  int m_cause;
};

class CArchiveException : public CException {
 public:
  enum { none = 0, generic = 1, readOnly = 2, endOfFile = 3, writeOnly = 4, badIndex = 5,
         badClass = 6, badSchema = 7 };
  explicit CArchiveException(int cause) : m_cause(cause) {}
  int m_cause;
};
