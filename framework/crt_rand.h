// The C run-time's random generator rule, as a private copy so that both builds draw the same
// numbers: state = state * 214013 + 2531011, result = (state >> 16) & 0x7FFF, one state per thread.
#pragma once
#include <stdint.h>

const int kCrtRandMax = 32767;

void CrtSrand(uint32_t seed);
int CrtRand();
