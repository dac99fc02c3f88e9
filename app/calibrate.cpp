#include "app/calibrate.h"

#include <math.h>

DWORD CalibratedIterations(DWORD count, double scale, DWORD loopsPerSecond) {
  double n = (1.0 - (double)count / scale) * (double)loopsPerSecond * scale * 0.00001;
  if (!(n >= 1.0)) return 0;  // also NaN from a zero scale
  return (DWORD)fmod(floor(n), 4294967296.0);
}
