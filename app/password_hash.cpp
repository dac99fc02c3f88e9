/*
 * Turns a password into a one-line text record and checks passwords against such records.
 * HashPassword draws a new salt, derives a key and encodes both with the iteration count;
 * CheckPassword decodes the record, derives a key with the salt and count found in it, and
 * compares the two keys. Since the count is kept in the record, a change of kPasswordIterations
 * does not invalidate passwords stored earlier.
 */
#include "app/password_hash.h"

#include <string.h>

static const char kHex[] = "0123456789abcdef";

// Writes two digits for each byte, high half first, so 0x3F becomes "3f". It adds no terminator
// and returns the position behind the last digit.
static char* PutHex(char* p, const BYTE* bytes, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    *p++ = kHex[bytes[i] >> 4];
    *p++ = kHex[bytes[i] & 15];
  }
  return p;
}

// Upper-case letters give -1, so only the spelling that PutHex writes is accepted.
static int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The high digit is tested before the low one is read, so a text that ends early stops at its zero
// and is not read beyond it.
static const char* GetHex(const char* p, BYTE* bytes, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    int high = HexDigit(p[0]);
    if (high < 0) return nullptr;
    int low = HexDigit(p[1]);
    if (low < 0) return nullptr;
    bytes[i] = (BYTE)(high << 4 | low);
    p += 2;
  }
  return p;
}

CString EncodePasswordRecord(const PasswordRecord& record) {
  // Room for 14 + 16 + 96 + 4 = 130 characters; the longest record takes 13 for the scheme, 3
  // separators, 10 digits and 96 hex digits, 122 in all.
  char text[sizeof kPasswordScheme + 16 + 2 * (kPasswordSaltBytes + kPasswordHashBytes) + 4];
  char* p = text;
  memcpy(p, kPasswordScheme, sizeof kPasswordScheme - 1);
  p += sizeof kPasswordScheme - 1;
  *p++ = '$';
  char digits[12];
  int n = 0;
  DWORD count = record.iterations;
  // The digits come out lowest first and are copied in reverse below.
  do {
    digits[n++] = (char)('0' + count % 10);
    count /= 10;
  } while (count);
  while (n) *p++ = digits[--n];
  *p++ = '$';
  p = PutHex(p, record.salt, kPasswordSaltBytes);
  *p++ = '$';
  p = PutHex(p, record.hash, kPasswordHashBytes);
  return CString(text, (size_t)(p - text));
}

bool DecodePasswordRecord(const char* text, PasswordRecord* record) {
  size_t schemeLength = sizeof kPasswordScheme - 1;
  if (!text || strncmp(text, kPasswordScheme, schemeLength) != 0 || text[schemeLength] != '$') return false;
  const char* p = text + schemeLength + 1;
  if (*p < '1' || *p > '9') return false;  // no empty count, no leading zero
  DWORD count = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    // Testing the limit in each round also prevents overflow: count enters a round as 10000000 at
    // most, so it cannot pass 100000009.
    count = count * 10 + (DWORD)(*p - '0');
    if (count > kPasswordMaxIterations) return false;
  }
  if (*p++ != '$') return false;
  p = GetHex(p, record->salt, kPasswordSaltBytes);
  if (!p || *p++ != '$') return false;
  p = GetHex(p, record->hash, kPasswordHashBytes);
  if (!p || *p != 0) return false;
  // A refused text may already have overwritten salt or hash, so the record is only usable after
  // TRUE.
  record->iterations = count;
  return true;
}

bool ConstantTimeEqual(const BYTE* a, const BYTE* b, size_t length) {
  BYTE difference = 0;
  for (size_t i = 0; i < length; ++i) difference |= (BYTE)(a[i] ^ b[i]);
  return difference == 0;
}

bool HashPassword(const CString& plain, CString& out) {
  // Emptied first so that a failure leaves no old text behind; out must therefore not be the same
  // string as plain.
  out.Empty();
  if (plain.IsEmpty()) return true;
  PasswordRecord record;
  record.iterations = kPasswordIterations;
  if (!RandomBytes(record.salt, kPasswordSaltBytes)) return false;
  if (!DerivePasswordKey(plain.c_str(), plain.GetLength(), record.salt, kPasswordSaltBytes,
                         record.iterations, record.hash, kPasswordHashBytes))
    return false;
  out = EncodePasswordRecord(record);
  return true;
}

bool CheckPassword(const CString& plain, const CString& stored) {
  if (stored.IsEmpty()) return plain.IsEmpty();
  PasswordRecord record;
  if (!DecodePasswordRecord(stored.c_str(), &record)) return false;
  BYTE key[kPasswordHashBytes];
  if (!DerivePasswordKey(plain.c_str(), plain.GetLength(), record.salt, kPasswordSaltBytes,
                         record.iterations, key, sizeof key))
    return false;
  return ConstantTimeEqual(key, record.hash, sizeof key);
}
