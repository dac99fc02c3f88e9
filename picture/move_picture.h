// The geometry of one step of a moving picture: the old and new rectangles in a local frame at the
// top-left of both, whether they overlap, their union and intersection, and the two corners of the
// union that neither covers; and the moving picture drawn over a DisplaySurface (display_sequence.h).
#pragma once
#include "framework/wintypes.h"

struct MovePlan {
  POINT origin;    // o: the local frame's origin on the screen
  RECT from, to;   // A (old) and B (new), local
  bool overlap;    // A and B share at least one pixel
  RECT all, both;  // U and I, local (meaningful when overlap)
  RECT corner[2];  // local; copied from the screen as they are
};

// p: the picture's position, q: the new one; size: the picture's size on the screen.
MovePlan PlanMove(POINT p, POINT q, SIZE size);
