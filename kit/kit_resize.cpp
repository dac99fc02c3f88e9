/*
 * Resizes packed pixels by blending four source samples for every target byte. The column taps are
 * worked out once and reused for each row, while a row tap is made as its row begins. Target bytes
 * are written in sequence with no row padding.
 */
#include "kit/kit_resize.h"
#include "kit/kit_alloc.h"
#include "kit/kit_error.h"

namespace {

struct Tap {
  int first, second;  // sample indexes
  double w0, w1;      // their weights
};

Tap TapFor(int i, double ratio, int size)
{
  double s = i * ratio;
  // Enlarging 2 columns to 4 gives ratio 0.5, so column 3 falls at 1.5 and is pulled back to 1.
  // Both taps are then sample 1, with weights 1 and 0.
  if (s > size - 1) s = size - 1;
  if (s < 0) s = 0;
  int t = int(s);
  Tap tap;
  tap.first = t;
  tap.second = t + 1 < size ? t + 1 : size - 1;
  tap.w0 = t + 1 - s;
  tap.w1 = s - t;
  return tap;
}

}  // namespace

bool KitResizeRgb(const uint8_t* source, int width, int height, uint8_t* target, int newWidth, int newHeight,
                  int bytesPerPixel)
{
  if (!source || !target || width <= 0 || height <= 0 || newWidth <= 0 || newHeight <= 0 || bytesPerPixel <= 0) {
    KitSetError(KitErrorArgument);
    return false;
  }
  Tap* columns = (Tap*)KitAlloc(sizeof(Tap) * size_t(newWidth));
  if (!columns) return false;
  double ratioX = double(width) / newWidth, ratioY = double(height) / newHeight;
  for (int i = 0; i < newWidth; ++i) {
    columns[i] = TapFor(i, ratioX, width);
    // From here the column taps are byte offsets, so the inner loop just adds the channel k.
    columns[i].first *= bytesPerPixel;
    columns[i].second *= bytesPerPixel;
  }
  size_t stride = size_t(width) * bytesPerPixel;
  uint8_t* d = target;
  for (int j = 0; j < newHeight; ++j) {
    Tap row = TapFor(j, ratioY, height);
    const uint8_t* r0 = source + stride * size_t(row.first);
    const uint8_t* r1 = source + stride * size_t(row.second);
    for (int i = 0; i < newWidth; ++i) {
      const Tap& c = columns[i];
      for (int k = 0; k < bytesPerPixel; ++k) {
        double top = r0[c.first + k] * c.w0 + r0[c.second + k] * c.w1;
        double bottom = r1[c.first + k] * c.w0 + r1[c.second + k] * c.w1;
        *d++ = uint8_t(top * row.w0 + bottom * row.w1);
      }
    }
  }
  KitFree(columns);
  return true;
}
