/*
 * Takes a picture of the current screen and rebuilds the wallpaper picture from the user's
 * registry settings. For the wallpaper, the classic settings are read first and the Active Desktop
 * ones replace them when that feature is on; the file found is decoded to RGB, laid out on a
 * screen-sized canvas, read back as RGB and written. Having no file name, an unsupported kind or a
 * failed decode leads to the plain background instead. Device contexts and bitmaps are held by
 * small scope objects, while RGB buffers are freed by hand with KitFree.
 */
#include "app/snapshots_win32.h"

#include <shlobj.h>
#include <stdlib.h>

#include "framework/gdi_win32.h"
#include "framework/msgbox.h"
#include "kit/kit_alloc.h"
#include "kit/kit_bitmap.h"
#include "kit/kit_kind.h"
#include "kit/kit_readers.h"
#include "kit/kit_source.h"
#include "kit/kit_writers.h"

namespace {

const char kClassicKey[] = "Control Panel\\Desktop";
const char kActiveDesktopKey[] = "Software\\Microsoft\\Internet Explorer\\Desktop\\General";
const DWORD kPathBytes = 520;     // "Wallpaper"
const DWORD kNumberBytes = 260;   // "WallpaperStyle", "TileWallpaper"
const DWORD kVersionBytes = 30;   // Internet Explorer's "Version"

// Reads a value's bytes into buffer (capacity bytes, plus one zero that always stays behind them).
bool ReadValue(HKEY key, const char* name, char* buffer, DWORD capacity) {
  // Registry text need not end with a zero, so the extra byte cleared here ends it even when the
  // data fills the whole capacity. Callers must therefore declare their buffers one byte larger
  // than the capacity they pass.
  ZeroMemory(buffer, capacity + 1);
  DWORD size = capacity;
  return RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS;
}

// A memory device context compatible with the screen, with its own bitmap of width x height
// selected; everything is released with the object.
struct ScreenCanvas {
  ScreenCanvas(HDC screen, int width, int height)
      : dc(CreateCompatibleDC(screen)), bitmap(CreateCompatibleBitmap(screen, width, height)) {
    // old becomes non-null only if both objects exist and the selection worked, which is why Ok
    // can test it alone.
    if (dc && bitmap) old = SelectObject(dc, bitmap);
  }
  ~ScreenCanvas() {
    // A bitmap cannot be deleted while it is selected into a context, so the former one goes back
    // first.
    if (old) SelectObject(dc, old);
    if (bitmap) DeleteObject(bitmap);
    if (dc) DeleteDC(dc);
  }
  bool Ok() const { return old != nullptr; }
  void Fill(int width, int height, COLORREF colour) {
    RECT all = {0, 0, width, height};
    CBrush brush(colour);
    FillRect(dc, &all, brush.m_hObject);
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old = nullptr;
};

struct ScreenDC {
  ScreenDC() : dc(GetDC(nullptr)) {}
  ~ScreenDC() {
    if (dc) ReleaseDC(nullptr, dc);
  }
  HDC dc;
};

bool IsUnreadableKind(const CString& path) {
  CString ext = FileExtension(path);
  // Upper-casing in place makes the comparison below ignore case: "page.Htm" gives "Htm", then
  // "HTM", which matches.
  if (ext.GetLength()) CharUpperBuffA(ext.GetBuffer(), (DWORD)ext.GetLength());
  static const char* const kUnreadable[] = {"HTML", "HTM", "GIF"};
  for (const char* kind : kUnreadable)
    if (lstrcmpA(ext, kind) == 0) return true;
  return false;
}

// The wallpaper file decoded to RGB (BMP and JPEG only, recognised by content), or null.
uint8_t* ReadWallpaperImage(const char* path, int* width, int* height) {
  KitSource* source = KitOpenFile(path);
  if (!source) return nullptr;
  ImageKind kind = KitGuessKind(source);
  // Decoding has to start at the first byte, wherever the guess left the read position.
  KitSeek(source, 0);
  uint8_t* rgb = kind == ImageKindBmp    ? KitReadBmp(source, width, height)
                 : kind == ImageKindJpeg ? KitReadJpeg(source, width, height)
                                         : nullptr;
  KitCloseSource(source);
  return rgb;
}

// HORZRES x VERTRES of the screen (the pictures have their own, replaceable, ScreenSize).
SIZE ScreenSize() {
  ScreenDC screen;
  SIZE size = {GetDeviceCaps(screen.dc, HORZRES), GetDeviceCaps(screen.dc, VERTRES)};
  return size;
}

}  // namespace

CString FileExtension(const char* path) {
  CString text(path);
  int dot = text.ReverseFind('.');
  // "a.b.gif" gives "gif", and a path that ends in a dot gives an empty text.
  return dot < 0 ? text : text.Mid((size_t)dot + 1);
}

bool CaptureDesktop(const char* path) {
  HWND desktop = GetDesktopWindow();
  HDC source = GetWindowDC(desktop);
  RECT box = {0, 0, 0, 0};
  GetWindowRect(desktop, &box);
  const int w = box.right - box.left, h = box.bottom - box.top;
  uint8_t* rgb = nullptr;
  {
    ScreenCanvas copy(source, w, h);
    // The pixels are copied out into rgb, which outlives the canvas; the inner block releases the
    // canvas before the desktop's context. If a step fails, rgb stays null and no file is written.
    if (copy.Ok() && BitBlt(copy.dc, 0, 0, w, h, source, 0, 0, SRCCOPY)) rgb = KitDcToRgb(copy.dc, 0, 0, w, h);
  }
  ReleaseDC(desktop, source);
  if (rgb) WriteBmpFile(path, rgb, w, h);
  KitFree(rgb);
  return true;
}

bool CaptureWallpaper(const char* path) {
  CString chosen;
  int layout = kLayoutCentred;
  int classicLayout = kLayoutCentred;
  CString classic = ReadWallpaperSettings(false, &classicLayout);
  if (!classic.IsEmpty()) {
    chosen = classic;
    layout = classicLayout;
  }
  // This call also resets layout, so the classic file's layout never gets combined with the Active
  // Desktop file.
  if (IsActiveDesktopOn()) chosen = ReadWallpaperSettings(true, &layout);  // even when empty
  if (chosen.IsEmpty() || IsUnreadableKind(chosen)) return WritePlainBackground(path);

  int w = 0, h = 0;
  uint8_t* image = ReadWallpaperImage(chosen, &w, &h);
  if (!image) return WritePlainBackground(path);

  if (KitDest* dest = KitOpenFileDest(path)) {
    uint8_t* composed = ComposeWallpaper(image, w, h, layout);
    SIZE screen = ScreenSize();
    // The composed buffer has the screen's dimensions, not the w x h of the decoded image.
    if (composed) KitWriteBmp(dest, composed, screen.cx, screen.cy);  // else the file stays empty
    KitCloseDest(dest);
    KitFree(composed);
  }
  KitFree(image);
  return true;
}

CString ReadWallpaperSettings(bool activeDesktop, int* layout) {
  *layout = kLayoutCentred;
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, activeDesktop ? kActiveDesktopKey : kClassicKey, 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return CString();
  char wallpaper[kPathBytes + 1], number[kNumberBytes + 1];
  CString result;
  if (ReadValue(key, "Wallpaper", wallpaper, kPathBytes) && ReadValue(key, "WallpaperStyle", number, kNumberBytes)) {
    // atoi gives 0 for text that is not a number, which leaves the layout centred.
    if (atoi(number) == 2) *layout = kLayoutStretched;
    result = wallpaper;
    if (ReadValue(key, "TileWallpaper", number, kNumberBytes)) {
      if (atoi(number) == 1) *layout = kLayoutTiled;  // tiling wins over stretching
      char expanded[kPathBytes + 1];
      // The returned length counts the closing zero, so 520 still fits and a larger value means
      // the buffer was too small; the unexpanded path is then kept.
      DWORD n = activeDesktop ? ExpandEnvironmentStringsA(wallpaper, expanded, kPathBytes) : 0;
      if (n > 0 && n <= kPathBytes) result = expanded;
    }
  }
  RegCloseKey(key);
  return result;
}

bool HasInternetExplorer() {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Internet Explorer", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  char version[kVersionBytes + 1];
  bool ok = ReadValue(key, "Version", version, kVersionBytes);
  RegCloseKey(key);
  return ok;
}

bool IsActiveDesktopOn() {
  if (!HasInternetExplorer()) return false;
  HMODULE shell = LoadLibraryA("shell32.dll");
  if (!shell) return false;
  typedef void(WINAPI * GetSettingsFn)(SHELLFLAGSTATE*, DWORD);
  // Looked up at run time, so the program does not depend on shell32.dll exporting it. Without the
  // function the zeroed flags stay as they are and the answer is false.
  GetSettingsFn getSettings = reinterpret_cast<GetSettingsFn>(GetProcAddress(shell, "SHGetSettings"));
  SHELLFLAGSTATE flags;
  ZeroMemory(&flags, sizeof flags);
  if (getSettings) getSettings(&flags, SSF_DESKTOPHTML);
  FreeLibrary(shell);
  // The one-bit fields fill the first byte from its lowest bit, and fDesktopHTML is the seventh: 1
  // << 6 = 0x40.
  return (reinterpret_cast<const BYTE*>(&flags)[0] & 0x40) != 0;  // fDesktopHTML
}

uint8_t* ComposeWallpaper(const uint8_t* rgb, int width, int height, int layout) {
  const SIZE screenSize = ScreenSize();
  const int W = screenSize.cx, H = screenSize.cy;
  const COLORREF background = GetSysColor(COLOR_BACKGROUND);
  ScreenDC screen;
  ScreenCanvas target(screen.dc, W, H);
  HDC source = CreateCompatibleDC(screen.dc);
  HBITMAP image = KitRgbToBitmap(rgb, width, height, screen.dc);
  if (!image) {
    DeleteDC(source);
    AfxMessageBox("Memory allocation problem during making of actual wallpaper image", MB_OK);
    return nullptr;
  }
  HGDIOBJ old = SelectObject(source, image);
  if (layout == kLayoutTiled) {
    // Both loops include the quotient so that a partial tile covers the remainder. With W = 1024
    // and width = 300, i runs from 0 to 3, placing tiles at 0, 300, 600 and 900, the last one
    // clipped. When the width divides W exactly, the extra column falls outside the canvas.
    for (int i = 0; i <= W / width; ++i)
      for (int j = 0; j <= H / height; ++j) BitBlt(target.dc, i * width, j * height, width, height, source, 0, 0, SRCCOPY);
  } else if (layout == kLayoutStretched) {
    StretchBlt(target.dc, 0, 0, W, H, source, 0, 0, width, height, SRCCOPY);
  } else {
    // Centring may leave a border, so the canvas is coloured first; the other two layouts cover it
    // completely.
    target.Fill(W, H, background);
    // A larger image gets a negative offset and is cropped equally on both sides: W = 800 and
    // width = 1000 start at -100.
    if (width && height) BitBlt(target.dc, (W - width) / 2, (H - height) / 2, width, height, source, 0, 0, SRCCOPY);
  }
  // The image must leave the source context before it can be deleted.
  SelectObject(source, old);
  DeleteObject(image);
  DeleteDC(source);
  return target.Ok() ? KitDcToRgb(target.dc, 0, 0, W, H) : nullptr;
}

bool WritePlainBackground(const char* path) {
  const SIZE size = ScreenSize();
  ScreenDC screen;
  ScreenCanvas plain(screen.dc, size.cx, size.cy);
  // Without a canvas no file is written, yet the result is still true.
  if (!plain.Ok()) return true;
  plain.Fill(size.cx, size.cy, GetSysColor(COLOR_BACKGROUND));
  uint8_t* rgb = KitDcToRgb(plain.dc, 0, 0, size.cx, size.cy);
  if (rgb) WriteJpegFile(path, rgb, size.cx, size.cy);
  KitFree(rgb);
  return true;
}
