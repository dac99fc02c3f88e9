// showpack: the authoring tool's entry point.
#include <stdio.h>

#include "tools/showpack/cli/commands.h"

int main(int argc, char** argv) { return ShowpackMain(argc, argv, stdout, stderr); }
