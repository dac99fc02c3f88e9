// Limits on what a picture file may make the kit allocate. Every size read from a file is checked
// against these before any buffer is made, so a hostile header cannot exhaust memory.
#pragma once
#include <stdint.h>

// Widest or highest picture accepted (the 16-bit fields of PCX and TGA reach exactly this).
const int64_t kKitMaxSide = 65535;
// Most pixels in one picture: 64 Mpixel, a 192 MB RGB buffer.
const int64_t kKitMaxPixels = int64_t(64) << 20;
// Most memory libjpeg may take for one decode (a progressive file keeps all its coefficients).
const long kKitMaxJpegMemory = 400L << 20;
// A progressive JPEG with more scans than this is refused (no real encoder comes near it).
const int kKitMaxJpegScans = 500;
// Largest ancillary PNG chunk libpng may buffer.
const uint32_t kKitMaxPngChunk = 8u << 20;
// Largest file a file source reads into memory.
const int64_t kKitMaxFileBytes = int64_t(512) << 20;

// True when width x height is a picture size within the limits above.
inline bool KitSizeValid(int64_t width, int64_t height)
{
  return width > 0 && height > 0 && width <= kKitMaxSide && height <= kKitMaxSide &&
         width * height <= kKitMaxPixels;
}
