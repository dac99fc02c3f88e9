// Turning and scaling packed RGB pixels for the preparation.
#include <math.h>

#include <algorithm>
#include <vector>
#include <string.h>

#include "tools/showpack/prepare/picture_prepare.h"

void FitInside(int w, int h, int maxW, int maxH, int& tw, int& th) {
  tw = w, th = h;
  if (maxW <= 0 || maxH <= 0 || (w <= maxW && h <= maxH)) return;
  // The smaller ratio makes both sides fit: 4000x3000 in 1920x1080 gives 0.48 and 0.36, so the
  // result is 1440x1080.
  const double scale = std::min((double)maxW / w, (double)maxH / h);
  // The lower bound of 1 keeps very thin pictures alive: 10000x2 in 100x100 would otherwise round
  // to a height of 0.
  tw = std::max(1, std::min(maxW, (int)lround(w * scale)));
  th = std::max(1, std::min(maxH, (int)lround(h * scale)));
}

// One direction of the area average: n source samples to m (m <= n), each target the mean of the
// source span it covers, partly covered samples weighted by their share. Computes the targets
// [from, to) only, from source samples [first, ...) held at src.
static void AveragePass(const float* src, int n, int stride, float* dst, int m, int dstStride, int channels,
                        int from, int to, int first) {
  const double step = (double)n / m;
  for (int j = from; j < to; ++j) {
    const double a = j * step, b = (j + 1) * step;
    for (int c = 0; c < channels; ++c) {
      double sum = 0;
      for (int i = (int)a; i < n && i < b; ++i) {
        const double lo = i > a ? i : a, hi = i + 1 < b ? i + 1 : b;
        sum += src[(size_t)(i - first) * stride + c] * (hi - lo);
      }
      dst[(size_t)j * dstStride + c] = (float)(sum / step);
    }
  }
}

// Across, then down, a band of target rows at a time: only the source rows of one band are held
// averaged across, whatever the picture's size, and every sum is the one the two passes over the
// whole picture make.
void AreaDownscale(const uint8_t* src, int w, int h, uint8_t* dst, int tw, int th) {
  const int kBand = 16;
  const double step = (double)h / th;
  std::vector<float> row((size_t)w * 3), column, out((size_t)th * 3), mid;
  for (int j0 = 0; j0 < th; j0 += kBand) {
    const int j1 = std::min(th, j0 + kBand);
    const int first = (int)(j0 * step), last = std::min(h, (int)ceil(j1 * step));  // rows [first, last)
    mid.resize((size_t)(last - first) * tw * 3);
    column.resize((size_t)(last - first) * 3);
    for (int y = first; y < last; ++y) {
      for (size_t i = 0; i < row.size(); ++i) row[i] = src[(size_t)y * w * 3 + i];
      AveragePass(row.data(), w, 3, &mid[(size_t)(y - first) * tw * 3], tw, 3, 3, 0, tw, 0);
    }
    for (int x = 0; x < tw; ++x) {
      for (int y = first; y < last; ++y)
        memcpy(&column[(size_t)(y - first) * 3], &mid[((size_t)(y - first) * tw + x) * 3], 3 * sizeof(float));
      AveragePass(column.data(), h, 3, out.data(), th, 3, 3, j0, j1, first);
      for (int y = j0; y < j1; ++y)
        for (int c = 0; c < 3; ++c) {
          const float v = out[(size_t)y * 3 + c] + 0.5f;
          dst[((size_t)y * tw + x) * 3 + c] = (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    }
  }
}

// Goes through the target pixels and looks up the source of each. For orientation 6 the target's
// top left comes from the source's bottom left (0, h - 1), a quarter turn clockwise. src must not
// point into out, which is resized first.
void OrientPixels(const uint8_t* src, int w, int h, int orientation, std::vector<uint8_t>& out, int& ow, int& oh) {
  const bool swap = orientation >= 5 && orientation <= 8;
  ow = swap ? h : w, oh = swap ? w : h;
  out.resize((size_t)ow * oh * 3);
  for (int Y = 0; Y < oh; ++Y)
    for (int X = 0; X < ow; ++X) {
      int x = X, y = Y;
      switch (orientation) {
        case 2: x = w - 1 - X; break;
        case 3: x = w - 1 - X, y = h - 1 - Y; break;
        case 4: y = h - 1 - Y; break;
        case 5: x = Y, y = X; break;
        case 6: x = Y, y = h - 1 - X; break;
        case 7: x = w - 1 - Y, y = h - 1 - X; break;
        case 8: x = w - 1 - Y, y = X; break;
        default: break;
      }
      memcpy(&out[((size_t)Y * ow + X) * 3], &src[((size_t)y * w + x) * 3], 3);
    }
}
