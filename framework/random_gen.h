// RandomGen: scales the C run-time's 15-bit generator (crt_rand.h) into an integer range. Next()
// returns low .. high + 1; high + 1 only when the raw number is 32767.
#pragma once
#include <stdint.h>

#include "framework/object.h"

class RandomGen : public CObject {
 public:
  // Seed 0 stands for the calendar time in seconds.
  explicit RandomGen(uint32_t seed);
  // (0, 0) restores the full range; low >= high (unsigned) changes nothing and returns false.
  bool SetRange(uint32_t low, uint32_t high);
  int Next();

  uint32_t Low() const { return low_; }
  uint32_t High() const { return high_; }
  double Scale() const { return scale_; }

 private:
  void Rescale();
  uint32_t low_ = 0;
  uint32_t high_ = 32767;
  double scale_ = 1.0;
};
