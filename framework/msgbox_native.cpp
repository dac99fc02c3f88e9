#include <stdio.h>

#include "framework/msgbox.h"

// Without a window system the message goes to standard error; the answer is OK.
int PlatformMessageBox(const char* text, UINT) {
  fprintf(stderr, "%s\n", text);
  return IDOK;
}
