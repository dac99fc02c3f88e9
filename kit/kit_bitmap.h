// Conversions between the kit's RGB buffers and the device-dependent bitmaps and device contexts of
// the screen. On Windows these are GDI objects; the Linux build stands a bitmap in by a plain pixel
// block (no device contexts there), which is enough for the picture holder's logic to be tested.
#pragma once
#include "framework/wintypes.h"

#ifndef _WIN32
struct HBITMAP__;
typedef HBITMAP__* HBITMAP;
struct HDC__;
typedef HDC__* HDC;
#endif

// A new bitmap of width x height compatible with dc holding the RGB buffer (no palette), or null.
// The caller deletes it (DeleteObject, or KitDeleteBitmap).
HBITMAP KitRgbToBitmap(const uint8_t* rgb, int width, int height, HDC dc);
// The bitmap's pixels as a new RGB buffer (free with KitFree) and its size, or null. The bitmap
// must not be selected into a device context.
uint8_t* KitBitmapToRgb(HBITMAP bitmap, int* width, int* height, HDC dc);
// A copy of the rectangle (x, y, width, height) of dc as a new RGB buffer, or null.
uint8_t* KitDcToRgb(HDC dc, int x, int y, int width, int height);
// Draws the RGB buffer with its top-left corner at (x, y); pixels equal to key leave dc unchanged.
// Fails with KitErrorDevice when dc cannot do block transfers of large bitmaps.
bool KitDrawRgbTransparent(HDC dc, const uint8_t* rgb, int width, int height, int x, int y, COLORREF key);
// Draws the RGB buffer (width x height) stretched to (x, y, drawWidth, drawHeight) of dc.
bool KitDrawRgb(HDC dc, const uint8_t* rgb, int width, int height, int x, int y, int drawWidth, int drawHeight);
// Deletes a bitmap that the kit made.
void KitDeleteBitmap(HBITMAP bitmap);

// Copies every pixel of rgb that differs from key onto target (both `pixels` RGB pixels long).
void KitMergeTransparent(uint8_t* target, const uint8_t* rgb, size_t pixels, COLORREF key);
