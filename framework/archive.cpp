#include "framework/archive.h"

#include <stdlib.h>
#include <string.h>

#include "framework/exceptions.h"

CArchive::CArchive(CFile* file, Mode mode, UINT bufferSize)
    : file_(file), mode_(mode), capacity_(bufferSize < 16 ? 16 : bufferSize) {
  buffer_ = static_cast<BYTE*>(malloc(capacity_));
  if (!buffer_) throw CMemoryException();
}

CArchive::~CArchive() {
  if (mode_ == store && pos_ > 0) {
    try {
      Flush();
    } catch (const CException&) {
      // the destructor cannot report; Close() is the checked way to finish a write
    }
  }
  free(buffer_);
}

void CArchive::Close() {
  if (mode_ == store) Flush();
}

void CArchive::Fill() {
  // keep the unread tail, then top the buffer up from the file
  UINT left = limit_ - pos_;
  // Source and destination can overlap, hence memmove.
  if (left && pos_) memmove(buffer_, buffer_ + pos_, left);
  pos_ = 0;
  limit_ = left;
  // A file read may deliver less than asked, so this repeats until the buffer is full or nothing
  // more comes.
  while (limit_ < capacity_) {
    UINT got = file_->Read(buffer_ + limit_, capacity_ - limit_);
    if (got == 0) break;
    limit_ += got;
  }
}

void CArchive::Flush() {
  if (pos_) file_->Write(buffer_, pos_);
  pos_ = 0;
}

UINT CArchive::Read(void* buffer, UINT count) {
  BYTE* out = static_cast<BYTE*>(buffer);
  UINT done = 0;
  while (done < count) {
    if (pos_ == limit_) {
      // large reads bypass the buffer
      if (count - done >= capacity_) {
        UINT got = file_->Read(out + done, count - done);
        if (got == 0) break;
        done += got;
        continue;
      }
      Fill();
      // Still empty after Fill means the end of the file; the caller gets the smaller count.
      if (limit_ == 0) break;
    }
    UINT n = limit_ - pos_;
    if (n > count - done) n = count - done;
    memcpy(out + done, buffer_ + pos_, n);
    pos_ += n;
    done += n;
  }
  return done;
}

void CArchive::ReadExact(void* buffer, size_t count) {
  BYTE* out = static_cast<BYTE*>(buffer);
  while (count > 0) {
    // Read takes a 32-bit count, so larger requests are split into pieces of at most 1 GiB.
    UINT chunk = count > 0x40000000u ? 0x40000000u : (UINT)count;
    UINT got = Read(out, chunk);
    if (got != chunk) throw CArchiveException(CArchiveException::endOfFile);
    out += got;
    count -= got;
  }
}

void CArchive::Skip(uint64_t count) {
  // The file's position is already past the buffered bytes, so these are used up first. With 100
  // buffered, skipping 250 moves the file by 150.
  const UINT buffered = limit_ - pos_;
  const UINT fromBuffer = count < buffered ? (UINT)count : buffered;
  pos_ += fromBuffer;
  count -= fromBuffer;
  if (count && file_->Skip(count) != count) throw CArchiveException(CArchiveException::endOfFile);
}

void CArchive::Write(const void* buffer, size_t count) {
  const BYTE* in = static_cast<const BYTE*>(buffer);
  while (count > 0) {
    // A full buffer is flushed only when more bytes follow, so the last ones wait for Close or the
    // destructor.
    if (pos_ == capacity_) Flush();
    size_t n = capacity_ - pos_;
    if (n > count) n = count;
    memcpy(buffer_ + pos_, in, n);
    pos_ += (UINT)n;
    in += n;
    count -= n;
  }
}

uint64_t CArchive::Remaining() const {
  uint64_t inFile = file_->Remaining();
  // The "unknown" value is passed on unchanged, since adding to it would wrap round to a small
  // number. Being the largest value, it also lets RequireAvailable accept every count.
  if (inFile == (uint64_t)-1) return inFile;
  return inFile + (limit_ - pos_);
}

void CArchive::RequireAvailable(uint64_t count) const {
  if (mode_ == load && count > Remaining()) throw CArchiveException(CArchiveException::endOfFile);
}

DWORD CArchive::ReadDword() {
  BYTE b[4];
  ReadExact(b, 4);
  // Assembled byte by byte, so the result does not depend on the host's byte order.
  return (DWORD)b[0] | ((DWORD)b[1] << 8) | ((DWORD)b[2] << 16) | ((DWORD)b[3] << 24);
}

void CArchive::WriteDword(DWORD value) {
  BYTE b[4] = {(BYTE)value, (BYTE)(value >> 8), (BYTE)(value >> 16), (BYTE)(value >> 24)};
  Write(b, 4);
}

void CArchive::ReadCString(CString& text, bool keepUtf16) {
  bool wide = false;
  DWORD length;
  for (;;) {
    BYTE first;
    ReadExact(&first, 1);
    if (first < 0xFF) {
      length = first;
      break;
    }
    BYTE w[2];
    ReadExact(w, 2);
    WORD word = (WORD)(w[0] | (w[1] << 8));
    if (word == 0xFFFE) {
      if (wide) throw CArchiveException(CArchiveException::generic);  // one marker only
      wide = true;
      continue;
    }
    length = word == 0xFFFF ? ReadDword() : word;
    break;
  }
  if (length == 0) {
    text.Empty();
    return;
  }
  uint64_t bytes = wide ? (uint64_t)length * 2 : length;
  RequireAvailable(bytes);
  if (!wide) {
    char* out = text.Allocate(length);
    ReadExact(out, length);
    return;
  }
  CString utf16;
  WORD* units = utf16.AllocateWide(length);
  ReadExact(units, (size_t)bytes);
  for (DWORD i = 0; i < length; ++i) {  // the stream is little-endian whatever the host is
    const BYTE* p = reinterpret_cast<const BYTE*>(units + i);
    units[i] = (WORD)(p[0] | (p[1] << 8));
  }
  text = keepUtf16 ? static_cast<CString&&>(utf16) : WideToAnsi(units, length);
}

void CArchive::WriteCString(const CString& text) {
  size_t length = text.GetLength();
  BYTE prefix[10];
  size_t n = 0;
  if (text.IsWide()) {  // 0xFF 0xFFFE, then the length in units in the shortest form
    prefix[0] = 0xFF;
    prefix[1] = 0xFE;
    prefix[2] = 0xFF;
    n = 3;
  }
  BYTE* p = prefix + n;
  if (length < 0xFF) {
    p[0] = (BYTE)length;
    n += 1;
  } else if (length < 0xFFFE) {
    p[0] = 0xFF;
    p[1] = (BYTE)length;
    p[2] = (BYTE)(length >> 8);
    n += 3;
  } else {
    if (length > 0xFFFFFFFFu) throw CArchiveException(CArchiveException::generic);
    p[0] = 0xFF;
    p[1] = 0xFF;
    p[2] = 0xFF;
    for (int i = 0; i < 4; ++i) p[3 + i] = (BYTE)(length >> (8 * i));
    n += 7;
  }
  Write(prefix, n);
  if (!length) return;
  if (!text.IsWide()) {
    Write(text.c_str(), length);
    return;
  }
  const WORD* units = text.Units();
  for (size_t i = 0; i < length; ++i) {
    const BYTE pair[2] = {(BYTE)units[i], (BYTE)(units[i] >> 8)};
    Write(pair, 2);
  }
}

void CArchive::Transfer(int32_t& value) {
  if (IsLoading())
    value = (int32_t)ReadDword();
  else
    WriteDword((DWORD)value);
}

void CArchive::Transfer(DWORD& value) {
  if (IsLoading())
    value = ReadDword();
  else
    WriteDword(value);
}

void CArchive::Transfer(float& value) {
  DWORD bits;
  if (IsLoading()) {
    bits = ReadDword();
    // memcpy carries the exact bit pattern, so the value returns unchanged without any numeric
    // conversion.
    memcpy(&value, &bits, 4);
  } else {
    memcpy(&bits, &value, 4);
    WriteDword(bits);
  }
}

// No byte order is applied here, so multi-byte values inside the block keep the host's order.
void CArchive::TransferRaw(void* bytes, size_t count) {
  if (IsLoading())
    ReadExact(bytes, count);
  else
    Write(bytes, count);
}

void CArchive::TransferCString(CString& text) {
  if (IsLoading())
    ReadCString(text);
  else
    WriteCString(text);
}
