// The commands that make a photo show (photos/photo_show.h): `new` writes its description,
// `build PHOTOS...` builds it at once.
#pragma once
#include <stdio.h>

#include "tools/showpack/cli/options.h"

// The options of a photo show, which new and build PHOTOS... take alike.
// (A count known here keeps the tables that take them constant, made before any code runs.)
constexpr size_t kPhotoOptionCount = 5;
extern const CommandOption kPhotoOptionList[kPhotoOptionCount];
extern const CommandOptions kNewOptions;

int RunNew(int argc, char** argv, FILE* out, FILE* err);
// build with photos instead of a description: true when the command line asks for that (a photo
// option, more than one input, or one that is not a .json file).
bool IsPhotoBuild(const ParsedOptions& args);
int RunBuildPhotos(const ParsedOptions& args, FILE* out, FILE* err);
