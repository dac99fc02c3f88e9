// An animated GIF written frame by frame with one global palette: each frame stores only the
// rectangle that changed since the one before, its unchanged pixels transparent, so a still slide
// costs a few bytes a frame. Memory is two frames of indices, whatever the length.
#pragma once
#include <stdint.h>
#include <stdio.h>

#include <vector>

class GifWriter {
 public:
  // Writes the header, the palette (256 RGB triples) and "repeat for ever" to out, which the caller
  // closes. Sizes are 1..65535.
  GifWriter(FILE* out, int width, int height, const uint8_t* palette, int transparentIndex);
  // One frame of width x height palette indices, standing for centiseconds (0..65535).
  bool Frame(const std::vector<uint8_t>& indices, int centiseconds);
  // The trailer; false when any write failed.
  bool Finish();

 private:
  void Put(const void* data, size_t size);
  void Encode(const uint8_t* pixels, int x, int y, int w, int h, int stride);
  FILE* out_;
  int width_, height_, transparent_;
  std::vector<uint8_t> previous_, rect_;
  bool first_ = true, ok_ = true;
};

// The GIF's LZW code stream (minimum code size 8, in sub-blocks, ended by a zero block) of w x h
// indices read row by row with the given stride.
void GifLzwEncode(const uint8_t* pixels, int w, int h, int stride, std::vector<uint8_t>& out);
