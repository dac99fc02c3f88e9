// The one palette of an animated GIF, made from the colours of the frames themselves: a first
// playing of the show counts them, median cut picks 255 colours (index 255 stays free for "as the
// frame before"), and each pixel is then mapped through a table with a fixed ordered dither, so that
// a still part of the screen maps to the same indices in every frame.
#pragma once
#include <stdint.h>

#include <vector>

#include "transitions/software_canvas.h"

class GifPalette {
 public:
  static const int kColours = 255;       // usable entries; 255 is the transparent index
  static const int kTransparent = 255;

  GifPalette();
  // Counts the colours of a frame (every step-th pixel in both directions).
  void Count(const PixelBuffer& frame, int step = 2);
  // Chooses the palette from what was counted (a grey ramp when nothing was).
  void Build();
  // The palette as 256 RGB triples (the transparent entry black).
  const uint8_t* Rgb() const { return rgb_; }
  int Used() const { return used_; }
  // The frame as palette indices, dithered by position.
  void Map(const PixelBuffer& frame, std::vector<uint8_t>& indices) const;

 private:
  static const int kBins = 1 << 15;  // 5 bits a channel
  std::vector<uint64_t> count_;
  std::vector<uint64_t> sum_;    // per bin: red, green and blue sums
  std::vector<uint8_t> lookup_;  // bin -> index
  uint8_t rgb_[256 * 3] = {};
  int used_ = 0;
};
