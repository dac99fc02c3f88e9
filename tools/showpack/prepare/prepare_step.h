// The build's preparation step: every embedded image picture made ready by its settings, its
// bytes replaced in the item (the files on disk stay as they are), and a summary of what changed.
#pragma once
#include <stdio.h>

#include <vector>

#include "tools/showpack/io/problem.h"

struct ShowDescription;

// Throws ShowpackError (kExitInvalidShow) naming the file of a picture that cannot be made ready.
// report gets what was done (Severity::kReport); progress, when a terminal, shows how far it is.
void PreparePictures(ShowDescription& show, std::vector<Problem>& report, FILE* progress = nullptr);
