// showpack: the authoring tool's entry point.
#include <stdio.h>
#ifdef _WIN32
#include <windows.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "tools/showpack/cli/commands.h"

int main(int argc, char** argv) {
#ifdef _WIN32
  // Arguments, paths and messages are UTF-8 (the manifest's code page); a console shows them so.
  SetConsoleOutputCP(CP_UTF8);
#endif
#ifdef __GLIBC__
  // The workers each hold a picture of a few megabytes at a time. Left to itself, glibc raises its
  // mapping threshold after the first such block is freed and serves the next ones from per-thread
  // heaps that keep what was freed: the peak then grows with the workers' turnover, not with what
  // they hold. A fixed threshold maps each large block and gives it back when it is freed.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
  return ShowpackMain(argc, argv, stdout, stderr);
}
