// showpack studio: edit a show in the browser (see kStudioHelp in studio_cmd.cpp).
#pragma once
#include <stdio.h>

// argv[0] is the subcommand's own name ("studio"); returns the exit code (ShowpackExit).
int RunStudio(int argc, char** argv, FILE* out, FILE* err);
const char* StudioUsage();
