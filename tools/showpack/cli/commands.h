// The subcommands of showpack. Each takes its own arguments (argv[0] is the subcommand's name),
// writes its report to out and its errors to err, and returns the exit code (ShowpackExit).
#pragma once
#include <stdio.h>

#include <string>

#include "tools/showpack/cli/options.h"

namespace showpack {
struct Result;
class Show;
}

extern const CommandOptions kBuildOptions, kDumpOptions, kValidateOptions;

int RunBuild(int argc, char** argv, FILE* out, FILE* err);
int RunDump(int argc, char** argv, FILE* out, FILE* err);
int RunValidate(int argc, char** argv, FILE* out, FILE* err);
// Prints what a library call reports, as every command does: "showpack: " and reports and notes on
// out, warnings and errors on err. Returns the call's exit code.
int PrintResult(const showpack::Result& result, FILE* out, FILE* err);
// Builds the show into target with the runtime (named: given by the user) and reports it.
int BuildAndReport(showpack::Show& show, const std::string& runtime, bool runtimeNamed, const std::string& target,
                   FILE* out, FILE* err);
// The runtime a command line names, else the one beside showpack.
std::string RuntimeOf(const ParsedOptions& args);
// The whole tool: dispatches on argv[1]. toolDir is where the default runtime is looked for.
int ShowpackMain(int argc, char** argv, FILE* out, FILE* err);
