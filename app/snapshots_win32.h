// The desktop and wallpaper snapshot files that start-up writes in every mode: the screen as it was
// at start-up, and the wallpaper as Windows would lay it out on the whole screen (or the plain
// desktop colour when there is no wallpaper that can be read). The screen size is HORZRES x VERTRES
// of the screen's device context, read anew.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "framework/cstring.h"

enum WallpaperLayout { kLayoutCentred = 0, kLayoutTiled = 1, kLayoutStretched = 2 };

// The whole screen as a 24-bit BMP file; always true (a file that cannot be written is not reported).
bool CaptureDesktop(const char* path);
// The composed wallpaper as a 24-bit BMP file, or the plain desktop colour as a JPEG stream.
bool CaptureWallpaper(const char* path);

// The wallpaper of the classic key or of the Active Desktop key, with its layout; empty = none
// (also when "WallpaperStyle" is missing).
CString ReadWallpaperSettings(bool activeDesktop, int* layout);
bool IsActiveDesktopOn();
bool HasInternetExplorer();
// The image laid out on a screen-sized buffer (free with KitFree / GlobalFree), or null after the
// conversion into a bitmap failed (its message has been shown).
uint8_t* ComposeWallpaper(const uint8_t* rgb, int width, int height, int layout);
// The screen filled with the desktop colour, as a progressive quality-100 JPEG; always true.
bool WritePlainBackground(const char* path);
// The text after the last '.', or the whole path when it has none.
CString FileExtension(const char* path);
