// Text pictures in showpack.exe: the system's own text drawing, as the runtime renders them.
#include "tools/showpack/render/text_raster.h"

#include <string.h>

#include "framework/cstring.h"
#include "picture/rgb_image.h"
#include "show/picture_item.h"

bool RasteriseText(const PictureItem& pic, const CString& text, COLORREF key, PixelBuffer& out) {
  RgbImage image;
  LOGFONTA font = pic.font;
  if (!image.RenderText(font, pic.textColour, pic.backColour, pic.opaqueText, pic.textAlign, text) ||
      !out.Resize(image.width, image.height))
    return false;
  memcpy(out.rgb.data(), image.picture, out.rgb.size());
  // The letters never share the key: where the system's key differs, the background is made key.
  if (!pic.opaqueText && image.transparentKey != key)
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x)
        if (out.Pixel(x, y) == image.transparentKey) {
          BYTE* p = out.At(x, y);
          p[0] = GetRValue(key), p[1] = GetGValue(key), p[2] = GetBValue(key);
        }
  return true;
}
