// showpack effect: an author's preview of one transition, drawn by the software renderer.
//   showpack effect ID [--size WxH] [--speed N] [--from IMG --to IMG] [--gif] -o DIR
//   showpack effect --list
// Writes DIR/frame_NNNNN.png at every frame wait and DIR/final.png when the effect has ended;
// with --gif also DIR/effect.gif. IMG files are PNG. Without them two pictures are generated.
#pragma once
#include <stdio.h>

#include "tools/showpack/cli/options.h"

// The command's options, from which its usage is made.
extern const CommandOptions kEffectOptions;
// argv[0] is the subcommand's own name ("effect"); returns the process exit code.
int RunEffectCommand(int argc, char** argv, FILE* out = stdout, FILE* err = stderr);
