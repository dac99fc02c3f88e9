// A text picture's text as pixels: the letters of its font (face, height, weight, italic), in its
// text colour, aligned as its textAlign says, on its back colour (opaque) or on key (transparent),
// the picture as wide as the runtime makes it. Texts are UTF-16 code units.
#pragma once
#include "framework/wintypes.h"
#include "transitions/software_canvas.h"

class CString;
class PictureItem;

// False (out unchanged) when the text cannot be made into a picture: every line is empty.
bool RasteriseText(const PictureItem& picture, const CString& text, COLORREF key, PixelBuffer& out);
