// PBKDF2-HMAC-SHA256 and random bytes from the system (bcrypt.dll, looked up at run time so that
// the program still starts where it is missing; then no password can be set or checked).
#include <windows.h>

#include "app/password_hash.h"

typedef LONG(WINAPI* OpenProviderFn)(void** algorithm, LPCWSTR id, LPCWSTR implementation, ULONG flags);
typedef LONG(WINAPI* CloseProviderFn)(void* algorithm, ULONG flags);
typedef LONG(WINAPI* DeriveFn)(void* algorithm, BYTE* password, ULONG passwordLength, BYTE* salt,
                               ULONG saltLength, ULONGLONG iterations, BYTE* key, ULONG keyLength, ULONG flags);
typedef LONG(WINAPI* GenRandomFn)(void* algorithm, BYTE* buffer, ULONG length, ULONG flags);

const ULONG kAlgHandleHmacFlag = 0x00000008;    // BCRYPT_ALG_HANDLE_HMAC_FLAG
const ULONG kUseSystemPreferredRng = 0x00000002;  // BCRYPT_USE_SYSTEM_PREFERRED_RNG

static HMODULE Bcrypt() {
  static HMODULE module = LoadLibraryA("bcrypt.dll");
  return module;
}

bool DerivePasswordKey(const char* password, size_t length, const BYTE* salt, size_t saltLength,
                       DWORD iterations, BYTE* key, size_t keyLength) {
  HMODULE module = Bcrypt();
  if (!module) return false;
  OpenProviderFn open = (OpenProviderFn)(void*)GetProcAddress(module, "BCryptOpenAlgorithmProvider");
  CloseProviderFn close = (CloseProviderFn)(void*)GetProcAddress(module, "BCryptCloseAlgorithmProvider");
  DeriveFn derive = (DeriveFn)(void*)GetProcAddress(module, "BCryptDeriveKeyPBKDF2");
  if (!open || !close || !derive) return false;
  void* algorithm = nullptr;
  if (open(&algorithm, L"SHA256", nullptr, kAlgHandleHmacFlag) != 0) return false;
  // the system reads the password but takes it as writable; an empty one is passed as one zero byte
  BYTE none = 0;
  LONG status = derive(algorithm, length ? (BYTE*)password : &none, (ULONG)length, (BYTE*)salt,
                       (ULONG)saltLength, iterations, key, (ULONG)keyLength, 0);
  close(algorithm, 0);
  return status == 0;
}

bool RandomBytes(BYTE* bytes, size_t length) {
  HMODULE module = Bcrypt();
  GenRandomFn generate = module ? (GenRandomFn)(void*)GetProcAddress(module, "BCryptGenRandom") : nullptr;
  return generate && generate(nullptr, bytes, (ULONG)length, kUseSystemPreferredRng) == 0;
}
