// CArchive: a buffered stream of little-endian primitives and length-prefixed strings over a CFile,
// in one direction (load or store). Every record is written once, as a Transfer that runs in either
// direction, so the reader and the writer of a record cannot drift apart.
#pragma once
#include "framework/cstring.h"
#include "framework/file.h"
#include "framework/wintypes.h"

class CArchive {
 public:
  enum Mode { load = 1, store = 0 };
  CArchive(CFile* file, Mode mode, UINT bufferSize = 4096);
  ~CArchive();  // a storing archive flushes; call Close() to see a write failure as an exception
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  bool IsLoading() const { return mode_ == load; }
  bool IsStoring() const { return mode_ == store; }
  void Close();  // flushes a storing archive

  // Loading: fill exactly count bytes or throw CArchiveException(endOfFile).
  void ReadExact(void* buffer, size_t count);
  UINT Read(void* buffer, UINT count);  // as many as available
  void Write(const void* buffer, size_t count);
  // Loading: passes count bytes without reading them where the file can seek, or throws
  // CArchiveException(endOfFile) when fewer are left.
  void Skip(uint64_t count);

  DWORD ReadDword();
  void WriteDword(DWORD value);
  // A text stored in UTF-16 comes back in the ANSI code page, or as UTF-16 when keepUtf16.
  void ReadCString(CString& text, bool keepUtf16 = false);
  // An 8-bit text in the 8-bit form, a UTF-16 text in the UTF-16 form; each with the shortest prefix.
  void WriteCString(const CString& text);

  // Bytes the stream can still deliver when known ((uint64_t)-1 otherwise).
  uint64_t Remaining() const;
  // Throws CArchiveException(endOfFile) unless count more bytes can still be read. Called before an
  // allocation whose size comes from the stream.
  void RequireAvailable(uint64_t count) const;

  // Symmetric transfers: read into the value when loading, write it when storing.
  void Transfer(int32_t& value);
  void Transfer(DWORD& value);
  void Transfer(float& value);
  void TransferRaw(void* bytes, size_t count);
  void TransferCString(CString& text);

 private:
  void Fill();
  void Flush();

  CFile* file_;
  Mode mode_;
  BYTE* buffer_;
  UINT capacity_;
  UINT pos_ = 0;    // next byte to read, or bytes waiting to be written
  UINT limit_ = 0;  // bytes valid in the buffer when loading
};

// The ANSI form of a UTF-16 text read from a CString with the 0xFFFE prefix.
CString WideToAnsi(const WORD* units, size_t count);
