// Bilinear resampling of packed pixel buffers.
#pragma once
#include <stdint.h>

// Fills target (newWidth x newHeight x bytesPerPixel, caller's buffer) from source (width x
// height). Target column i takes the source position s = i * (width / newWidth), limited to
// 0 .. width - 1, and blends the samples at trunc(s) and min(trunc(s) + 1, width - 1) with the
// weights trunc(s) + 1 - s and s - trunc(s); rows likewise. The blend runs along each of the two
// source rows first, then between them, in double precision, and the result is truncated to a
// byte. Any null pointer or size that is not positive fails with KitErrorArgument.
bool KitResizeRgb(const uint8_t* source, int width, int height, uint8_t* target, int newWidth, int newHeight,
                  int bytesPerPixel);
