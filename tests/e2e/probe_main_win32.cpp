// probe.exe: the probe for scripts. Commands (exit code 0 on success, 1 on failure, 2 on misuse):
//   probe wait CLASS MS        wait for a window of the class
//   probe gone CLASS MS        wait until no window of the class exists
//   probe capture FILE.bmp     save the screen as a BMP
//   probe pixel X Y            print the screen pixel as RRGGBB
//   probe key VK | move X Y | click X Y
//   probe text FILE FACE HEIGHT WEIGHT FORMAT OUT.bmp
//                              draw the UTF-8 text of FILE in white on black with DrawTextW, in the
//                              font CreateFontIndirectW makes of the face, height, weight and the
//                              quality a text picture uses, with the DrawText format; save it
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "tests/e2e/probe_win32.h"

#include <string>
#include <vector>

namespace {

int DrawText(const char* file, const char* face, int height, int weight, UINT format, const char* out) {
  FILE* f = fopen(file, "rb");
  if (!f) return 1;
  std::string utf8;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) utf8.append(buffer, n);
  fclose(f);
  std::vector<WCHAR> text(utf8.size() + 1);
  const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), text.data(), (int)text.size());
  LOGFONTW font = {};
  font.lfHeight = height;
  font.lfWeight = weight;
  font.lfQuality = 3;  // what a text picture's rendering sets
  MultiByteToWideChar(CP_UTF8, 0, face, -1, font.lfFaceName, LF_FACESIZE);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HFONT handle = CreateFontIndirectW(&font);
  HGDIOBJ oldFont = SelectObject(memory, handle);
  RECT size = {0, 0, 0, 0};
  DrawTextW(memory, text.data(), units, &size, format | DT_CALCRECT);
  const int margin = 16;
  RECT area = {0, 0, size.right + 2 * margin, size.bottom + 2 * margin};
  HBITMAP bitmap = CreateCompatibleBitmap(screen, area.right, area.bottom);
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  FillRect(memory, &area, (HBRUSH)GetStockObject(BLACK_BRUSH));
  SetTextColor(memory, RGB(255, 255, 255));
  SetBkColor(memory, RGB(0, 0, 0));
  RECT at = {margin, margin, margin + size.right, margin + size.bottom};
  DrawTextW(memory, text.data(), units, &at, format | DT_NOCLIP);  // a letter may reach past its box (Ł)
  Capture c;
  c.width = area.right;
  c.height = area.bottom;
  c.rgb.resize((size_t)c.width * c.height * 3);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const COLORREF p = GetPixel(memory, x, y);
      BYTE* d = &c.rgb[((size_t)y * c.width + x) * 3];
      d[0] = GetRValue(p), d[1] = GetGValue(p), d[2] = GetBValue(p);
    }
  SelectObject(memory, oldBitmap);
  SelectObject(memory, oldFont);
  DeleteObject(bitmap);
  DeleteObject(handle);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return SaveBmp(c, out) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const char* cmd = argv[1];
  if (!strcmp(cmd, "wait") && argc == 4) return WaitForWindowOfClass(argv[2], (DWORD)atol(argv[3])) ? 0 : 1;
  if (!strcmp(cmd, "gone") && argc == 4) return WaitForNoWindowOfClass(argv[2], (DWORD)atol(argv[3])) ? 0 : 1;
  if (!strcmp(cmd, "capture") && argc == 3) {
    Capture c;
    return CaptureScreen(c) && SaveBmp(c, argv[2]) ? 0 : 1;
  }
  if (!strcmp(cmd, "pixel") && argc == 4) {
    Capture c;
    if (!CaptureScreen(c)) return 1;
    COLORREF p = c.PixelAt(atoi(argv[2]), atoi(argv[3]));
    if (p == CLR_INVALID) return 1;
    printf("%02X%02X%02X\n", GetRValue(p), GetGValue(p), GetBValue(p));
    return 0;
  }
  if (!strcmp(cmd, "key") && argc == 3) return SendKey((WORD)strtol(argv[2], nullptr, 0)), 0;
  if (!strcmp(cmd, "move") && argc == 4) return SendMouseMove(atoi(argv[2]), atoi(argv[3])), 0;
  if (!strcmp(cmd, "click") && argc == 4) return SendClick(atoi(argv[2]), atoi(argv[3])), 0;
  if (!strcmp(cmd, "text") && argc == 8)
    return DrawText(argv[2], argv[3], atoi(argv[4]), atoi(argv[5]), (UINT)strtoul(argv[6], nullptr, 0), argv[7]);
  return 2;
}
