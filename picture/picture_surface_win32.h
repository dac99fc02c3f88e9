// PictureSurface: a memory DC with the bitmap selected into it, kept by a picture between plays.
#pragma once
#include <windows.h>

struct PictureSurface {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;  // the DC's bitmap before ours was selected
};
