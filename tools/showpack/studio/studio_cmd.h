// showpack studio: edit a show in the browser (see kStudioOptions in studio_cmd.cpp).
#pragma once
#include <stdio.h>

#include "tools/showpack/cli/options.h"

extern const CommandOptions kStudioOptions;
// argv[0] is the subcommand's own name ("studio"); returns the exit code (ShowpackExit).
int RunStudio(int argc, char** argv, FILE* out, FILE* err);

