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
// source span it covers, partly covered samples weighted by their share.
static void AveragePass(const float* src, int n, int stride, float* dst, int m, int dstStride, int channels) {
  const double step = (double)n / m;
  for (int j = 0; j < m; ++j) {
    const double a = j * step, b = (j + 1) * step;
    for (int c = 0; c < channels; ++c) {
      double sum = 0;
      // The test against n guards the last target, where rounding can put b just past the end of
      // the source.
      for (int i = (int)a; i < n && i < b; ++i) {
        // With n = 5 and m = 2 the step is 2.5: target 0 takes samples 0 and 1 whole and half of
        // sample 2, and target 1 takes the other half and the rest.
        const double lo = i > a ? i : a, hi = i + 1 < b ? i + 1 : b;
        sum += src[(size_t)i * stride + c] * (hi - lo);
      }
      dst[(size_t)j * dstStride + c] = (float)(sum / step);
    }
  }
}

// Averages along the rows first, then down the columns, which together give the area mean. The
// values between the passes stay floats, so rounding happens once, at the end.
void AreaDownscale(const uint8_t* src, int w, int h, uint8_t* dst, int tw, int th) {
  std::vector<float> row((size_t)w * 3), mid((size_t)tw * 3 * h), column((size_t)h * 3), out((size_t)th * 3);
  for (int y = 0; y < h; ++y) {
    for (size_t i = 0; i < row.size(); ++i) row[i] = src[(size_t)y * w * 3 + i];
    AveragePass(row.data(), w, 3, &mid[(size_t)y * tw * 3], tw, 3, 3);
  }
  for (int x = 0; x < tw; ++x) {
    for (int y = 0; y < h; ++y) memcpy(&column[(size_t)y * 3], &mid[((size_t)y * tw + x) * 3], 3 * sizeof(float));
    AveragePass(column.data(), h, 3, out.data(), th, 3, 3);
    for (int y = 0; y < th; ++y)
      for (int c = 0; c < 3; ++c) {
        const float v = out[(size_t)y * 3 + c] + 0.5f;
        dst[((size_t)y * tw + x) * 3 + c] = (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v);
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
