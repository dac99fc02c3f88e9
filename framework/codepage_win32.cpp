/*
 * Converts UTF-16 text to the system's ANSI code page in two passes, the first to measure and the
 * second to fill.
 */
#include <windows.h>

#include "framework/archive.h"
#include "framework/exceptions.h"

CString WideToAnsi(const WORD* units, size_t count) {
  // The limit keeps the count within int for the casts below.
  if (count == 0 || count > 0x3FFFFFFF) return CString();
  const WCHAR* wide = reinterpret_cast<const WCHAR*>(units);
  int need = WideCharToMultiByte(CP_ACP, 0, wide, (int)count, nullptr, 0, nullptr, nullptr);
  if (need <= 0) return CString();
  CString out;
  char* p = out.Allocate((size_t)need);
  WideCharToMultiByte(CP_ACP, 0, wide, (int)count, p, need, nullptr, nullptr);
  return out;
}
