// showpack: the authoring tool's entry point.
#include <stdio.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include "tools/showpack/cli/commands.h"

int main(int argc, char** argv) {
#ifdef _WIN32
  // Arguments, paths and messages are UTF-8 (the manifest's code page); a console shows them so.
  SetConsoleOutputCP(CP_UTF8);
#endif
  return ShowpackMain(argc, argv, stdout, stderr);
}
