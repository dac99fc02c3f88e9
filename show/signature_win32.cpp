#include <windows.h>

#include "show/loader.h"
#include "show/signature.h"

// The signature lives in the runtime's string table; the built-in text is the same one.
CString ExpectedSignature() {
  char text[256];
  int n = LoadStringA(GetModuleHandleA(nullptr), IDS_SIGNATURE, text, sizeof text);
  return n > 0 ? CString(text, (size_t)n) : CString(SHOW_SIGNATURE_TEXT);
}
