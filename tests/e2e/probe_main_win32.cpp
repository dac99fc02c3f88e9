// probe.exe: the probe for scripts. Commands (exit code 0 on success, 1 on failure, 2 on misuse):
//   probe wait CLASS MS        wait for a window of the class
//   probe gone CLASS MS        wait until no window of the class exists
//   probe capture FILE.bmp     save the screen as a BMP
//   probe pixel X Y            print the screen pixel as RRGGBB
//   probe key VK | move X Y | click X Y
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "tests/e2e/probe_win32.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const char* cmd = argv[1];
  if (!strcmp(cmd, "wait") && argc == 4) return WaitForWindowOfClass(argv[2], (DWORD)atol(argv[3])) ? 0 : 1;
  if (!strcmp(cmd, "gone") && argc == 4) return WaitForNoWindowOfClass(argv[2], (DWORD)atol(argv[3])) ? 0 : 1;
  if (!strcmp(cmd, "capture") && argc == 3) {
    Capture c;
    return CaptureScreen(c) && SaveBmp(c, argv[2]) ? 0 : 1;
  }
  if (!strcmp(cmd, "pixel") && argc == 4) {
    Capture c;
    if (!CaptureScreen(c)) return 1;
    COLORREF p = c.PixelAt(atoi(argv[2]), atoi(argv[3]));
    if (p == CLR_INVALID) return 1;
    printf("%02X%02X%02X\n", GetRValue(p), GetGValue(p), GetBValue(p));
    return 0;
  }
  if (!strcmp(cmd, "key") && argc == 3) return SendKey((WORD)strtol(argv[2], nullptr, 0)), 0;
  if (!strcmp(cmd, "move") && argc == 4) return SendMouseMove(atoi(argv[2]), atoi(argv[3])), 0;
  if (!strcmp(cmd, "click") && argc == 4) return SendClick(atoi(argv[2]), atoi(argv[3])), 0;
  return 2;
}
