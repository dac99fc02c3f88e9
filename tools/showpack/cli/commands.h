// The subcommands of showpack. Each takes its own arguments (argv[0] is the subcommand's name),
// writes its report to out and its errors to err, and returns the exit code (ShowpackExit).
#pragma once
#include <stdio.h>

#include "tools/showpack/cli/options.h"

extern const CommandOptions kBuildOptions, kDumpOptions, kValidateOptions;

int RunBuild(int argc, char** argv, FILE* out, FILE* err);
int RunDump(int argc, char** argv, FILE* out, FILE* err);
int RunValidate(int argc, char** argv, FILE* out, FILE* err);
// The whole tool: dispatches on argv[1]. toolDir is where the default runtime is looked for.
int ShowpackMain(int argc, char** argv, FILE* out, FILE* err);
