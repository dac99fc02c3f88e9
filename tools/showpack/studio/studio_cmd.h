// showpack studio: edit a show in the browser (see kStudioOptions in studio_cmd.cpp).
#pragma once
#include <stdio.h>

#include <string>

#include "tools/showpack/cli/options.h"

extern const CommandOptions kStudioOptions;
// argv[0] is the subcommand's own name ("studio"); returns the exit code (ShowpackExit).
int RunStudio(int argc, char** argv, FILE* out, FILE* err);

// A folder of photos without a description starts as the show 'showpack new FOLDER' makes of
// them, written to description at once, rather than as an empty storyboard; false (nothing
// written) when the folder holds no picture. Throws ShowpackError when it cannot be written.
bool StartPhotoShow(const std::string& folder, const std::string& description, FILE* out);
