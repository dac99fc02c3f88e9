// The arithmetic of showing a picture: its display size, the fit to the screen, the clipping to the
// screen, the random effect, and the plan of one showing (rectangle, offsets, work size). Portable:
// the drawing itself is show_sequence.cpp, over a DisplaySurface.
#pragma once
#include "framework/wintypes.h"

class PictureItem;
class PlacementProperty;

// (trunc(w / r), trunc(h / r)) with r the larger of w / W and h / H (equal ratios take h / H).
SIZE FitSize(int w, int h, int W, int H);

// The size a picture is shown at on a screen of the given size; (0, 0) stands for the picture's own
// size (a text: its rendered size; an image: its decoded size).
SIZE DisplaySize(const PictureItem& picture, SIZE screen);

// The size a display item works with: DisplaySize with (0, 0) replaced by the decoded size.
SIZE ShownSize(const PictureItem& picture, SIZE screen);

// The part of a picture of rect's size at (x, y) that lies on the screen: visible (screen
// coordinates) and offset (what is cut off at the left and top). Wholly off to the right or bottom
// gives a width or height <= 0.
void ClipToScreen(const RECT& rect, int x, int y, SIZE screen, RECT* visible, POINT* offset);

// Effect 3 becomes a random effect 4..87, stored in the placement; any other id is returned as it is.
int ResolveEffect(PlacementProperty& placement);

// Effects drawn at once by the display step; negative ids go to the engine, which draws nothing.
inline bool IsDirectEffect(int effect) { return effect >= 0 && effect < 3; }
// Effects that take the whole picture bitmap and are never clipped.
inline bool IsFadeEffect(int effect) { return effect == 4 || effect == 65; }

// Where one showing draws: the target rectangle and the part cut off at the left and top.
struct ShowPlan {
  RECT rect;      // R: the given rectangle, or the picture's size, clipped to the screen for effects
  POINT offset;   // O
  bool clipped;   // R came from ClipToScreen
};

// Steps 3-4 of a showing. given: the caller's rectangle or null; display: DisplaySize; decoded: the
// picture's decoded (or rendered) size; (x, y): the picture's position.
ShowPlan PlanShow(const RECT* given, SIZE display, SIZE decoded, int effect, int x, int y, SIZE screen);

inline int RectWidth(const RECT& r) { return r.right - r.left; }
inline int RectHeight(const RECT& r) { return r.bottom - r.top; }
inline bool RectHasArea(const RECT& r) { return RectWidth(r) > 0 && RectHeight(r) > 0; }
