// Windows-side tests: a BMP or JPEG file read back through the kit (its kind and RGB pixels), and a
// message pump for the test's own windows.
#pragma once
#include <windows.h>
#include <stdint.h>

#include <string>

#include "kit/kit_alloc.h"
#include "kit/kit_kind.h"
#include "kit/kit_readers.h"
#include "kit/kit_source.h"

struct PictureFile {
  explicit PictureFile(const std::string& path) {
    KitSource* source = KitOpenFile(path.c_str());
    if (!source) return;
    kind = KitGuessKind(source);
    KitSeek(source, 0);
    rgb = kind == ImageKindBmp ? KitReadBmp(source, &width, &height)
          : kind == ImageKindJpeg ? KitReadJpeg(source, &width, &height) : nullptr;
    KitCloseSource(source);
  }
  ~PictureFile() { KitFree(rgb); }
  PictureFile(const PictureFile&) = delete;
  PictureFile& operator=(const PictureFile&) = delete;
  COLORREF At(int x, int y) const {
    const uint8_t* p = rgb + ((size_t)y * width + x) * 3;
    return RGB(p[0], p[1], p[2]);
  }
  ImageKind kind = ImageKindUnknown;
  int width = 0, height = 0;
  uint8_t* rgb = nullptr;
};

// Dispatches this thread's messages for ms milliseconds (at least once).
inline void PumpMessages(DWORD ms) {
  DWORD start = GetTickCount();
  do {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(5);
  } while (GetTickCount() - start < ms);
}
