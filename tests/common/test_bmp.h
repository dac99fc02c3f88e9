// Picture files that Windows-side tests make: a 24-bit bottom-up BMP of w x h whose pixel (x, y)
// has colour(x, y).
#pragma once
#include <windows.h>
#include <string.h>

#include <functional>
#include <vector>

inline std::vector<BYTE> MakeBmp(int w, int h, const std::function<COLORREF(int, int)>& colour) {
  const int stride = (w * 3 + 3) & ~3;
  const DWORD pixels = (DWORD)stride * h;
  std::vector<BYTE> b(14 + 40 + pixels, 0);
  auto put32 = [&](size_t at, DWORD v) { memcpy(&b[at], &v, 4); };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, (DWORD)b.size());
  put32(10, 54);
  put32(14, 40);
  put32(18, (DWORD)w);
  put32(22, (DWORD)h);
  b[26] = 1;
  b[28] = 24;
  put32(34, pixels);
  for (int y = 0; y < h; ++y) {
    BYTE* row = &b[54 + (size_t)(h - 1 - y) * stride];
    for (int x = 0; x < w; ++x) {
      COLORREF c = colour(x, y);
      row[x * 3] = GetBValue(c);
      row[x * 3 + 1] = GetGValue(c);
      row[x * 3 + 2] = GetRValue(c);
    }
  }
  return b;
}
