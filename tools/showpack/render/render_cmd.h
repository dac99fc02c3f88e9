// showpack render: a show played on a simulated clock into a video, an animated GIF or PNG frames.
#pragma once
#include <stdio.h>

#include "tools/showpack/cli/options.h"

extern const CommandOptions kRenderOptions;
int RunRender(int argc, char** argv, FILE* out, FILE* err);
