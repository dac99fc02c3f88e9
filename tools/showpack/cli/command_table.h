// The subcommands of showpack as one table: name, one line for the tool's help, the command's own
// usage with its options, and the function that runs it. A new command is one more entry.
#pragma once
#include <stdio.h>

struct ShowpackCommand {
  const char* name;
  const char* synopsis;  // "build SHOW.json -o NAME.scr [--runtime PATH]"
  const char* summary;   // what it does, in a few words
  const char* usage;     // 'showpack NAME --help': the usage line, what it does, every option
  int (*run)(int argc, char** argv, FILE* out, FILE* err);  // argv[0] is the command's name
};

extern const ShowpackCommand kShowpackCommands[];
extern const int kShowpackCommandCount;

// nullptr when no command has that name.
const ShowpackCommand* FindCommand(const char* name);
// The usage of a command by name, for its own error messages ("" for none).
const char* CommandUsage(const char* name);

// Runs the command line (argv[0] is the program): '-h' or '--help' anywhere prints the help of the
// command named (or of the tool) and exits 0; 'showpack help [COMMAND]' does the same; an unknown
// command is named with the nearest ones.
int DispatchCommand(int argc, char** argv, FILE* out, FILE* err);
