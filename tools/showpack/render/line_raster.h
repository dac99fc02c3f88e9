// A line of the line item as the Windows pen draws it, into a pixel buffer.
#pragma once
#include "framework/wintypes.h"
#include "transitions/software_canvas.h"

// From `from` to `to`, the end point of a one-pixel pen left out; returns the pixels the pen
// stepped over (times its width), for the drawing's cost. The null pen (5) draws nothing; the
// one-pixel dash and dot pens draw their gaps in the screen's default background colour, white.
long long RasteriseLine(PixelBuffer& screen, POINT from, POINT to, int penStyle, int penWidth, COLORREF colour);
