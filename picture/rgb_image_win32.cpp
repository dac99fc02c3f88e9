// The GDI operations of RgbImage: transparent drawing, composing over the screen, text rendering.
#include "picture/rgb_image.h"
#include "kit/kit_alloc.h"

namespace {

// The context is the device context that MeasureText hands through MeasureTextLines untyped, so
// the measuring uses whatever font is selected there.
bool GdiExtent(void* context, const char* text, int length, SIZE* size)
{
  return GetTextExtentPoint32A((HDC)context, text, length, size) != 0;
}

}  // namespace

bool MeasureText(HDC dc, const char* text, RECT* rect) { return MeasureTextLines(text, GdiExtent, dc, rect); }

bool RgbImage::DrawTransparent(HDC dc, int x, int y, COLORREF key)
{
  return picture && KitDrawRgbTransparent(dc, picture, width, height, x, y, key);
}

// Works on a private copy of dc's surface, so dc itself is never drawn on. The text is drawn into
// the copy first and the rectangle is cut out afterwards, so the result holds background and
// letters together and can be copied as a plain opaque block.
HBITMAP RgbImage::ComposeTransparent(HDC dc, int x, int y, int left, int top, int right, int bottom)
{
  HDC screen = GetDC(nullptr);
  int screenWidth = GetDeviceCaps(screen, HORZRES), screenHeight = GetDeviceCaps(screen, VERTRES);
  ReleaseDC(nullptr, screen);
  HDC memory = CreateCompatibleDC(dc);
  // Made compatible with dc, not memory: a new memory DC holds a 1 x 1 monochrome bitmap, and a
  // bitmap compatible with that would lose the colours.
  HBITMAP copy = memory ? CreateCompatibleBitmap(dc, screenWidth, screenHeight) : nullptr;
  BYTE* area = nullptr;
  if (copy) {
    HGDIOBJ old = SelectObject(memory, copy);
    BitBlt(memory, 0, 0, screenWidth, screenHeight, dc, 0, 0, SRCCOPY);
    DrawTransparent(memory, x, y, transparentKey);
    area = KitDcToRgb(memory, left, top, right - left, bottom - top);
    // GDI does not delete a bitmap that is still selected, so the old one goes back first.
    SelectObject(memory, old);
    DeleteObject(copy);
  }
  if (memory) DeleteDC(memory);
  if (!area) return nullptr;
  HBITMAP bitmap = KitRgbToBitmap(area, right - left, bottom - top, dc);
  KitFree(area);
  return bitmap;
}

bool RgbImage::RenderText(LOGFONTA& font, COLORREF textColour, COLORREF backColour, BOOL opaqueText, int textAlign,
                          const char* text)
{
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  // A quality of 0 to 3 becomes 3, NONANTIALIASED_QUALITY. Smoothed letter edges would blend with
  // the key colour and remain as a fringe when the text is drawn transparently.
  font.lfQuality |= 3;
  HFONT handle = CreateFontIndirectA(&font);
  HGDIOBJ oldFont = memory && handle ? SelectObject(memory, handle) : nullptr;
  RECT rect;
  bool ok = oldFont && MeasureText(memory, text, &rect);
  HBITMAP bitmap = nullptr;
  if (ok) {
    // The product is truncated: a width of 120 becomes 122, while 49 stays 49.
    rect.right = LONG(rect.right * 1.02);
    bitmap = CreateCompatibleBitmap(screen, rect.right - rect.left, rect.bottom - rect.top);
    ok = bitmap != nullptr;
  }
  if (ok) {
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    // An opaque text leaves the key of the last transparent one in place.
    if (!opaqueText) transparentKey = TransparentTextKey(GetSysColor(COLOR_WINDOW), textColour);
    COLORREF fill = opaqueText ? backColour : transparentKey;
    HBRUSH brush = CreateSolidBrush(fill);
    FillRect(memory, &rect, brush);
    DeleteObject(brush);
    SetBkColor(memory, fill);
    SetTextColor(memory, textColour);
    SetBkMode(memory, opaqueText ? OPAQUE : TRANSPARENT);
    DrawTextA(memory, text, -1, &rect, UINT(textAlign));
    // FromBitmap needs a bitmap that no DC has selected, so this must come before it.
    SelectObject(memory, oldBitmap);
    ok = FromBitmap(bitmap, memory);
  }
  if (oldFont) SelectObject(memory, oldFont);
  if (handle) DeleteObject(handle);
  if (bitmap) DeleteObject(bitmap);
  if (memory) DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return ok;
}
