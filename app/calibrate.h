// The calibrated busy wait: how many tests of the stop event last (scale - count) x 10 microseconds
// on a machine that makes loopsPerSecond such tests in one second.
#pragma once
#include "framework/wintypes.h"

// (1 - count / scale) x loopsPerSecond x scale x 0.00001, truncated, low 32 bits. A count above the
// scale (a negative result) and a scale that is not positive wait nothing.
DWORD CalibratedIterations(DWORD count, double scale, DWORD loopsPerSecond);
