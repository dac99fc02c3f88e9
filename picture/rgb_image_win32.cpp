// The GDI operations of RgbImage: transparent drawing, composing over the screen, text rendering.
#include "picture/rgb_image.h"
#include "kit/kit_alloc.h"

#include <stddef.h>
#include <string.h>

namespace {

// Text is measured and drawn with the wide or the ANSI GDI call, picked by the string's own kind,
// and the drawn bitmap goes to FromBitmap to become the image's pixels. RenderText also picks
// transparentKey when the text is not opaque; ComposeTransparent later uses that key to lay the
// picture over a copy of a device context, so rendering has to come first. Temporary GDI objects
// are deselected before they are deleted.
bool GdiExtent(void* context, const CString& text, size_t first, int length, SIZE* size)
{
  if (text.IsWide())
    return GetTextExtentPoint32W((HDC)context, reinterpret_cast<LPCWSTR>(text.Units() + first), length, size) != 0;
  return GetTextExtentPoint32A((HDC)context, text.c_str() + first, length, size) != 0;
}

// The font of a UTF-16 text: the same font record, the face name read as CreateFontIndirectA would.
HFONT CreateWideFont(const LOGFONTA& font)
{
  LOGFONTW wide;
  // Both font records have the same layout up to the face name, so that part is copied as bytes
  // and only the name is converted.
  memcpy(&wide, &font, offsetof(LOGFONTA, lfFaceName));
  char face[LF_FACESIZE + 1];
  memcpy(face, font.lfFaceName, LF_FACESIZE);
  // A name that fills all LF_FACESIZE bytes has no terminator, and the conversion below reads up
  // to one.
  face[LF_FACESIZE] = 0;
  if (!MultiByteToWideChar(CP_ACP, 0, face, -1, wide.lfFaceName, LF_FACESIZE)) wide.lfFaceName[0] = 0;
  wide.lfFaceName[LF_FACESIZE - 1] = 0;
  return CreateFontIndirectW(&wide);
}

}  // namespace

bool MeasureText(HDC dc, const CString& text, RECT* rect) { return MeasureTextLines(text, GdiExtent, dc, rect); }

bool RgbImage::DrawTransparent(HDC dc, int x, int y, COLORREF key)
{
  return picture && KitDrawRgbTransparent(dc, picture, width, height, x, y, key);
}

HBITMAP RgbImage::ComposeTransparent(HDC dc, int x, int y, int left, int top, int right, int bottom)
{
  HDC screen = GetDC(nullptr);
  int screenWidth = GetDeviceCaps(screen, HORZRES), screenHeight = GetDeviceCaps(screen, VERTRES);
  ReleaseDC(nullptr, screen);
  HDC memory = CreateCompatibleDC(dc);
  // Made from dc, not memory: a new memory DC holds a monochrome bitmap, and a bitmap compatible
  // with it would lose the colours.
  HBITMAP copy = memory ? CreateCompatibleBitmap(dc, screenWidth, screenHeight) : nullptr;
  BYTE* area = nullptr;
  if (copy) {
    HGDIOBJ old = SelectObject(memory, copy);
    BitBlt(memory, 0, 0, screenWidth, screenHeight, dc, 0, 0, SRCCOPY);
    DrawTransparent(memory, x, y, transparentKey);
    area = KitDcToRgb(memory, left, top, right - left, bottom - top);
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
                          const CString& text)
{
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  // font is the caller's record, so the added bits stay set in it after the call.
  font.lfQuality |= 3;
  HFONT handle = text.IsWide() ? CreateWideFont(font) : CreateFontIndirectA(&font);
  HGDIOBJ oldFont = memory && handle ? SelectObject(memory, handle) : nullptr;
  RECT rect;
  bool ok = oldFont && MeasureText(memory, text, &rect);
  HBITMAP bitmap = nullptr;
  if (ok) {
    // Widens the measured text by 2 percent, truncated: 210 becomes 214, but 40 stays 40.
    rect.right = LONG(rect.right * 1.02);
    bitmap = CreateCompatibleBitmap(screen, rect.right - rect.left, rect.bottom - rect.top);
    ok = bitmap != nullptr;
  }
  if (ok) {
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    // The key is chosen before the fill because it is the fill colour: pixels no letter covers
    // keep it and count as transparent later.
    if (!opaqueText) transparentKey = TransparentTextKey(GetSysColor(COLOR_WINDOW), textColour);
    COLORREF fill = opaqueText ? backColour : transparentKey;
    HBRUSH brush = CreateSolidBrush(fill);
    FillRect(memory, &rect, brush);
    DeleteObject(brush);
    SetBkColor(memory, fill);
    SetTextColor(memory, textColour);
    SetBkMode(memory, opaqueText ? OPAQUE : TRANSPARENT);
    if (text.IsWide())
      DrawTextW(memory, reinterpret_cast<LPCWSTR>(text.Units()), (int)text.GetLength(), &rect, UINT(textAlign));
    else
      DrawTextA(memory, text.c_str(), -1, &rect, UINT(textAlign));
    // The bitmap must leave the DC here, or the DeleteObject below would fail.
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
