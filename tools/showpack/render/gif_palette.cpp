/*
 * Reduces full-colour frames to one shared table of at most 255 colours. Count adds frames to a
 * histogram of 32768 bins that also keeps the true colour sums, Build splits the occupied bins
 * into boxes and makes each box's mean a palette entry, and Map only looks pixels up. The order is
 * Count, then Build, then Map: until Build has run, the lookup table holds nothing but zeros.
 */
#include "tools/showpack/render/gif_palette.h"

#include <algorithm>

namespace {

// Channel 0 is red, 1 green, 2 blue: BinOf(255, 128, 0) is 31 << 10 | 16 << 5, and its Channel 1
// is 16.
int Channel(int bin, int c) { return (bin >> (10 - 5 * c)) & 31; }
int BinOf(int r, int g, int b) { return (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3); }

struct Box {
  size_t begin, end;  // a span of the occupied bins
  double error;       // the counted colours' squared distance to the box's mean
};

// 4 x 4 ordered dither, in steps of a bin: a still part of the screen keeps its indices.
const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

}  // namespace

GifPalette::GifPalette() : count_(kBins), sum_(kBins * 3), lookup_(kBins) {}

void GifPalette::Count(const PixelBuffer& frame, int step) {
  // A step of 0 would keep both loops from advancing.
  if (step < 1) step = 1;
  for (int y = 0; y < frame.height; y += step) {
    const BYTE* p = frame.At(0, y);
    for (int x = 0; x < frame.width; x += step, p += 3 * step) {
      const int bin = BinOf(p[0], p[1], p[2]);
      ++count_[bin];
      sum_[bin * 3] += p[0], sum_[bin * 3 + 1] += p[1], sum_[bin * 3 + 2] += p[2];
    }
  }
}

void GifPalette::Build() {
  std::vector<int> bins;
  for (int b = 0; b < kBins; ++b)
    if (count_[b]) bins.push_back(b);
  auto mean = [&](size_t begin, size_t end, double m[3]) {
    double n = 0;
    m[0] = m[1] = m[2] = 0;
    for (size_t i = begin; i < end; ++i) {
      n += (double)count_[bins[i]];
      for (int c = 0; c < 3; ++c) m[c] += (double)sum_[bins[i] * 3 + c];
    }
    for (int c = 0; c < 3; ++c) m[c] = n > 0 ? m[c] / n : 0;
  };
  auto makeBox = [&](size_t begin, size_t end) {
    double m[3];
    mean(begin, end, m);
    double error = 0;
    for (size_t i = begin; i < end; ++i) {
      const int b = bins[i];
      const double n = (double)count_[b];
      for (int c = 0; c < 3; ++c) {
        const double d = sum_[b * 3 + c] / n - m[c];
        // Weighted by the bin's pixels, so of two boxes with equal spread the one covering more of
        // the screen is split first.
        error += n * d * d;
      }
    }
    return Box{begin, end, error};
  };
  std::vector<Box> boxes;
  if (!bins.empty()) boxes.push_back(makeBox(0, bins.size()));
  while ((int)boxes.size() < kColours) {
    size_t worst = boxes.size();
    for (size_t i = 0; i < boxes.size(); ++i)
      if (boxes[i].end - boxes[i].begin > 1 && boxes[i].error > 0 && (worst == boxes.size() || boxes[i].error > boxes[worst].error))
        worst = i;
    // No box has both two bins and an error left, so fewer than 255 colours are enough; with
    // nothing counted this ends the loop at once.
    if (worst == boxes.size()) break;
    const Box box = boxes[worst];
    int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
    for (size_t i = box.begin; i < box.end; ++i)
      for (int c = 0; c < 3; ++c) lo[c] = std::min(lo[c], Channel(bins[i], c)), hi[c] = std::max(hi[c], Channel(bins[i], c));
    int axis = 0;
    for (int c = 1; c < 3; ++c)
      if (hi[c] - lo[c] > hi[axis] - lo[axis]) axis = c;
    // Only this box's span is reordered, which keeps the other boxes' begin and end valid.
    std::sort(bins.begin() + (long)box.begin, bins.begin() + (long)box.end,
              [&](int a, int b) { return Channel(a, axis) < Channel(b, axis); });
    double total = 0, below = 0;
    for (size_t i = box.begin; i < box.end; ++i) total += (double)count_[bins[i]];
    size_t cut = box.begin + 1;
    // Cuts where half the pixels lie below, but stops before the last bin so that neither half is
    // empty: counts 1, 1, 6 give 1 + 1 | 6.
    for (size_t i = box.begin; i + 1 < box.end; ++i) {
      below += (double)count_[bins[i]];
      cut = i + 1;
      if (below >= total / 2) break;
    }
    boxes[worst] = makeBox(box.begin, cut);
    boxes.push_back(makeBox(cut, box.end));
  }
  used_ = 0;
  for (const Box& box : boxes) {
    double m[3];
    mean(box.begin, box.end, m);
    for (int c = 0; c < 3; ++c) rgb_[used_ * 3 + c] = (uint8_t)(m[c] + 0.5);
    ++used_;
  }
  for (; used_ < 2; ++used_)  // nothing counted: black and white at least
    for (int c = 0; c < 3; ++c) rgb_[used_ * 3 + c] = used_ ? 255 : 0;
  // Every bin to its nearest colour.
  for (int b = 0; b < kBins; ++b) {
    const int r = Channel(b, 0) * 8 + 4, g = Channel(b, 1) * 8 + 4, bl = Channel(b, 2) * 8 + 4;
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < used_; ++i) {
      const int dr = r - rgb_[i * 3], dg = g - rgb_[i * 3 + 1], db = bl - rgb_[i * 3 + 2];
      const int d = 2 * dr * dr + 4 * dg * dg + 3 * db * db;  // the eye is kindest to blue
      if (d < bestDistance) bestDistance = d, best = i;
    }
    // At most 254, so Map never yields the transparent index.
    lookup_[b] = (uint8_t)best;
  }
}

void GifPalette::Map(const PixelBuffer& frame, std::vector<uint8_t>& indices) const {
  indices.resize((size_t)frame.width * frame.height);
  uint8_t* out = indices.data();
  for (int y = 0; y < frame.height; ++y) {
    const BYTE* p = frame.At(0, y);
    for (int x = 0; x < frame.width; ++x, p += 3) {
      const int d = kBayer[y & 3][x & 3] - 8;  // -8..7, one bin
      // The clamp keeps each channel within its 5 bits: 250 + 7 = 257 would give 32 and spill into
      // the neighbouring channel.
      auto q = [d](int v) {
        v += d;
        return v < 0 ? 0 : v > 255 ? 255 : v;
      };
      *out++ = lookup_[BinOf(q(p[0]), q(p[1]), q(p[2]))];
    }
  }
}
