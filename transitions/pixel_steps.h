// The byte loops of the pixel effects, written so that the compiler turns them into SSE2 code
// whatever the optimisation level of the rest of the program.
#pragma once
#include <stddef.h>
#include "framework/wintypes.h"

// to[i] = from[i] * level / 256 for n bytes; level 0..255.
void ScaleBytes(BYTE* to, const BYTE* from, size_t n, unsigned level);
// Moves every byte of current one step toward the same byte of target; true when, after the step,
// all n bytes are equal.
bool StepBytesToward(BYTE* current, const BYTE* target, size_t n);
