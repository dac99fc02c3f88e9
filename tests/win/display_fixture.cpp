#include "display_fixture.h"

#include <stdlib.h>
#include <string.h>

namespace display_test {

Pixels TestScreen::ReadDc(HDC from, int w, int h) {
  Pixels p;
  p.w = w;
  p.h = h;
  p.at.resize((size_t)w * h);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  // A negative height makes the rows run top to bottom, the order of Pixels::at.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(from, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC copy = CreateCompatibleDC(from);
  HGDIOBJ old = SelectObject(copy, section);
  BitBlt(copy, 0, 0, w, h, from, 0, 0, SRCCOPY);
  // GDI may still hold the copy in its batch; the bits are read directly, so it must be finished
  // first.
  GdiFlush();
  const BYTE* b = (const BYTE*)bits;
  // Each pixel is four bytes, blue first, so rows carry no padding.
  for (size_t i = 0; i < p.at.size(); ++i) p.at[i] = RGB(b[i * 4 + 2], b[i * 4 + 1], b[i * 4]);
  SelectObject(copy, old);
  DeleteDC(copy);
  DeleteObject(section);
  return p;
}

void TestScreen::Shot(const char* name) const {
  const char* folder = getenv("SHOWSAVER_SHOTS");
  if (!folder || !*folder) return;
  Pixels p = Read();
  std::vector<BYTE> bmp = MakeBmp(p.w, p.h, [&](int x, int y) { return p(x, y); });
  std::string path = std::string(folder) + "\\" + name + ".bmp";
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, bmp.data(), (DWORD)bmp.size(), &written, nullptr);
  CloseHandle(file);
}


// (300, 200) gives red 300 & 255 = 44, green 200 and blue 128 + 16 + 0 = 144.
COLORREF Pattern(int x, int y) { return RGB(x & 255, y & 255, 128 + ((x >> 8) & 7) * 16 + ((y >> 8) & 7)); }
// Blue stays within 40 to 103 and Pattern's starts at 128, so the two never agree at a pixel.
COLORREF PhotoPattern(int x, int y) { return RGB((x * 3 + y) & 255, (y * 2) & 255, 40 + ((x ^ y) & 63)); }

void MakeImagePicture(PictureItem& picture, const std::vector<BYTE>& bmp) {
  memcpy(picture.imageData.Allocate((DWORD)bmp.size()), bmp.data(), bmp.size());
  picture.PreparePicture();
}

void MakeTextPicture(PictureItem& picture, const char* text, bool opaque, int align) {
  picture.sourceKind = 1;
  picture.text = text;
  picture.opaqueText = opaque ? 1 : 0;
  picture.textAlign = align;
  picture.textColour = RGB(255, 255, 0);
  picture.backColour = RGB(0, 0, 160);
  picture.font.lfHeight = -28;
  picture.PreparePicture();
}

static bool Near(COLORREF a, COLORREF b, int tolerance) {
  return abs(GetRValue(a) - GetRValue(b)) <= tolerance && abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

std::string Differences(const Pixels& screen, const std::function<COLORREF(int, int)>& expect, int tolerance) {
  // The box starts inside out, so the first difference sets all four sides.
  int count = 0, left = screen.w, top = screen.h, right = -1, bottom = -1;
  char first[96] = "";
  for (int y = 0; y < screen.h; ++y)
    for (int x = 0; x < screen.w; ++x) {
      COLORREF want = expect(x, y);
      if (Near(screen(x, y), want, tolerance)) continue;
      if (count++ == 0)
        wsprintfA(first, "first at (%d, %d): %06lx, expected %06lx", x, y, (unsigned long)screen(x, y),
                  (unsigned long)want);
      if (x < left) left = x;
      if (y < top) top = y;
      if (x > right) right = x;
      if (y > bottom) bottom = y;
    }
  if (count == 0) return "";
  char text[200];
  // Right and bottom are exclusive: one pixel at (5, 7) gives (5, 7)-(6, 8).
  wsprintfA(text, "%d pixels differ within (%d, %d)-(%d, %d); %s", count, left, top, right + 1, bottom + 1, first);
  return text;
}

static int CaptureHook(const char* text, UINT) {
  MessageCapture::Texts().push_back(text);
  return IDOK;
}

MessageCapture::MessageCapture() {
  Texts().clear();
  previous = SetMessageBoxHook(&CaptureHook);
}
MessageCapture::~MessageCapture() { SetMessageBoxHook(previous); }
std::vector<std::string>& MessageCapture::Texts() {
  static std::vector<std::string> texts;
  return texts;
}

}  // namespace display_test
