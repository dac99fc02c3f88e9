// The password at rest: a salted, iterated one-way hash (PBKDF2 with HMAC-SHA-256), kept as one
// text "PBKDF2-SHA256$<iterations>$<salt, hex>$<hash, hex>" in the profile entry "Password"/
// "Encrypt". The empty text means no password. Text of any other form never matches a password.
#pragma once
#include "framework/cstring.h"
#include "framework/wintypes.h"

const char kPasswordScheme[] = "PBKDF2-SHA256";
const DWORD kPasswordIterations = 100000;   // about 0.15 s on a check under Wine on this machine
const DWORD kPasswordMaxIterations = 10000000;  // a stored count above this is refused, not run
const size_t kPasswordSaltBytes = 16;
const size_t kPasswordHashBytes = 32;

struct PasswordRecord {
  DWORD iterations;
  BYTE salt[kPasswordSaltBytes];
  BYTE hash[kPasswordHashBytes];
};

CString EncodePasswordRecord(const PasswordRecord& record);
// Strict: the scheme marker, a decimal count 1..kPasswordMaxIterations without leading zeros, and
// exactly the right number of lower-case hex digits. FALSE for anything else.
bool DecodePasswordRecord(const char* text, PasswordRecord* record);
// Compares every byte whatever the first difference, so the time does not tell where it is.
bool ConstantTimeEqual(const BYTE* a, const BYTE* b, size_t length);

// Platform part (password_crypto_win32.cpp): the system's PBKDF2-HMAC-SHA256 and random source.
bool DerivePasswordKey(const char* password, size_t length, const BYTE* salt, size_t saltLength,
                       DWORD iterations, BYTE* key, size_t keyLength);
bool RandomBytes(BYTE* bytes, size_t length);

// The stored form of a new password: empty for an empty password; FALSE when the system could not
// derive it (out is left empty then and must not be stored).
bool HashPassword(const CString& plain, CString& out);
// TRUE when plain is the password that stored holds; an empty stored text matches only "".
bool CheckPassword(const CString& plain, const CString& stored);
