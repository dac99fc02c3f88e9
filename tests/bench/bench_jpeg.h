// The picture both kit benchmarks decode: a photo-like 4000 x 3000 JPEG (smooth areas and fine
// detail), quality 90. Progressive where the encoder has no baseline Huffman coder (the runtime's
// trimmed libjpeg). Empty when the encoder fails.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "kit/kit_writers.h"

const int kBenchWidth = 4000, kBenchHeight = 3000;

inline std::vector<uint8_t> MakeBenchJpeg(bool progressive) {
  std::vector<uint8_t> rgb(size_t(kBenchWidth) * kBenchHeight * 3);
  uint32_t seed = 1;
  for (int y = 0; y < kBenchHeight; ++y)
    for (int x = 0; x < kBenchWidth; ++x) {
      seed = seed * 1664525u + 1013904223u;
      uint8_t* d = &rgb[(size_t(y) * kBenchWidth + x) * 3];
      d[0] = uint8_t(x / 16 + (seed >> 29));
      d[1] = uint8_t(y / 12 + (seed >> 28));
      d[2] = uint8_t((x + y) / 28);
    }
  std::vector<uint8_t> file;
  KitDest* dest = KitOpenMemoryDest();
  if (KitWriteJpeg(dest, rgb.data(), kBenchWidth, kBenchHeight, 90, progressive)) {
    size_t size;
    const uint8_t* bytes = KitDestBytes(dest, &size);
    file.assign(bytes, bytes + size);
  }
  KitCloseDest(dest);
  return file;
}
