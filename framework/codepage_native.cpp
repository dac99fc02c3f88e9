// The native build maps UTF-16 to Latin-1, the nearest stand-in for an ANSI code page: units above
// 0xFF become '?'.
#include <stdlib.h>

#include "framework/archive.h"
#include "framework/exceptions.h"

CString WideToAnsi(const WORD* units, size_t count) {
  CString out;
  char* p = out.Allocate(count);
  for (size_t i = 0; i < count; ++i) p[i] = units[i] <= 0xFF ? (char)units[i] : '?';
  return out;
}
