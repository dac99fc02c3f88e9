#include "framework/crt_rand.h"

// A thread that never seeds starts from 1, as the C run-time does.
static thread_local uint32_t t_state = 1;

void CrtSrand(uint32_t seed) { t_state = seed; }

int CrtRand() {
  t_state = t_state * 214013u + 2531011u;
  return (int)((t_state >> 16) & 0x7FFF);
}
