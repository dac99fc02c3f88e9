/*
 * Finds windows, reads screen pixels and sends input through plain Win32 calls, keeping no state
 * between calls. Waiting is done by polling every 20 ms against the tick count. A capture copies
 * the screen through a 32-bit DIB into packed RGB bytes, which pixel lookup and the BMP writer
 * then read. Mouse input goes through one helper that turns screen pixels into SendInput's
 * absolute coordinates.
 */
#include "tests/e2e/probe_win32.h"

HWND FindWindowOfClass(const char* className) { return FindWindowA(className, nullptr); }

HWND WaitForWindowOfClass(const char* className, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    if (HWND w = FindWindowOfClass(className)) return w;
    // The unsigned difference stays right when the tick count wraps round to zero. The window is
    // looked for before the time is checked, so a timeout of 0 still makes one try.
    if (GetTickCount() - start >= timeoutMs) return nullptr;
    Sleep(20);
  }
}

bool WaitForNoWindowOfClass(const char* className, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  while (FindWindowOfClass(className)) {
    if (GetTickCount() - start >= timeoutMs) return false;
    Sleep(20);
  }
  return true;
}

COLORREF Capture::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
  // Three bytes a pixel with no row padding: in a capture 4 wide, pixel (1, 2) starts at byte (2 *
  // 4 + 1) * 3 = 27.
  const BYTE* p = &rgb[((size_t)y * (size_t)width + (size_t)x) * 3];
  return RGB(p[0], p[1], p[2]);
}

bool CaptureRect(const RECT& area, Capture& out) {
  int w = area.right - area.left, h = area.bottom - area.top;
  if (w <= 0 || h <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = false;
  if (dib && mem) {
    HGDIOBJ old = SelectObject(mem, dib);
    ok = BitBlt(mem, 0, 0, w, h, screen, area.left, area.top, SRCCOPY) != FALSE;
    // GDI may batch drawing calls, so the blit has to be flushed before the DIB's memory is read
    // directly.
    GdiFlush();
    SelectObject(mem, old);
    if (ok) {
      out.width = w;
      out.height = h;
      out.rgb.resize((size_t)w * (size_t)h * 3);
      const BYTE* src = static_cast<const BYTE*>(bits);
      for (size_t i = 0, n = (size_t)w * (size_t)h; i < n; ++i) {
        // The DIB stores blue, green, red and an unused byte; the capture wants red first.
        out.rgb[i * 3] = src[i * 4 + 2];
        out.rgb[i * 3 + 1] = src[i * 4 + 1];
        out.rgb[i * 3 + 2] = src[i * 4];
      }
    }
  }
  if (dib) DeleteObject(dib);
  if (mem) DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return ok;
}

bool CaptureScreen(Capture& out) {
  RECT all = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return CaptureRect(all, out);
}

bool SaveBmp(const Capture& c, const char* path) {
  if (c.width <= 0 || c.height <= 0) return false;
  // BMP rows are padded to a multiple of 4 bytes: 33 pixels take 99 bytes, so the stride is 100.
  DWORD stride = ((DWORD)c.width * 3 + 3) & ~3u;
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + stride * (DWORD)c.height;
  info.biSize = sizeof info;
  info.biWidth = c.width;
  info.biHeight = c.height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  std::vector<BYTE> rows(stride * (size_t)c.height, 0);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const BYTE* s = &c.rgb[((size_t)y * (size_t)c.width + (size_t)x) * 3];
      // The bottom row comes first in the file, so row y of the capture goes to row height - 1 -
      // y.
      BYTE* d = &rows[(size_t)(c.height - 1 - y) * stride + (size_t)x * 3];
      d[0] = s[2], d[1] = s[1], d[2] = s[0];
    }
  HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD done;
  bool ok = WriteFile(h, &file, sizeof file, &done, nullptr) && WriteFile(h, &info, sizeof info, &done, nullptr) &&
            WriteFile(h, rows.data(), (DWORD)rows.size(), &done, nullptr);
  CloseHandle(h);
  return ok;
}

void SendKey(WORD virtualKey) {
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = virtualKey;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof(INPUT));
}

static void MouseTo(INPUT& in, int x, int y) {
  in.type = INPUT_MOUSE;
  int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  // Absolute coordinates run from 0 to 65535 across the primary screen: on one 1024 wide, x = 1023
  // gives 65535. A width of 1 would make the divisor zero, hence the test.
  in.mi.dx = w > 1 ? MulDiv(x, 65535, w - 1) : 0;
  in.mi.dy = h > 1 ? MulDiv(y, 65535, h - 1) : 0;
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
}

void SendMouseMove(int x, int y) {
  INPUT in = {};
  MouseTo(in, x, y);
  SendInput(1, &in, sizeof(INPUT));
}

void SendClick(int x, int y) {
  INPUT in[3] = {};
  MouseTo(in[0], x, y);
  in[1].type = in[2].type = INPUT_MOUSE;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(3, in, sizeof(INPUT));
}
