/*
 * Draws from CrtRand and scales the result; the generator state belongs to the thread, so
 * constructing another RandomGen there reseeds this one too.
 */
#include "framework/random_gen.h"

#include <time.h>

#include "framework/crt_rand.h"

RandomGen::RandomGen(uint32_t seed) {
  if (seed == 0) seed = (uint32_t)time(nullptr);
  CrtSrand(seed);
  int r0 = CrtRand();
  // Seeds again with the first draw as low byte: seed 1 draws 41, giving 256 | 41 = 297.
  CrtSrand((seed << 8) | ((uint32_t)r0 & 0xFF));
}

void RandomGen::Rescale() {
  if (high_ > low_) scale_ = (double)((uint64_t)high_ - low_ + 1) * (1.0 / 32767.0);
}

bool RandomGen::SetRange(uint32_t low, uint32_t high) {
  if (low == 0 && high == 0) {
    low_ = 0;
    high_ = 32767;
    Rescale();
    return true;
  }
  if (low >= high) return false;
  low_ = low;
  high_ = high;
  Rescale();
  return true;
}

int RandomGen::Next() {
  int r = CrtRand();
  return (int)(low_ + (uint32_t)(int64_t)((double)r * scale_));
}
