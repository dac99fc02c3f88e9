// The screen-independent steps of the display items, shared by the runtime's drawing on a device
// context and the tools' drawing into pixel buffers.
#pragma once
#include "framework/wintypes.h"

class DisplayProperty;
class PictureItem;
class PlacementProperty;

// The first steps of a show item: the size the picture is shown at (a fitted picture that keeps
// its proportions is centred), the positions resolved, the colour picked, and both copied into the
// picture. Returns the shown size.
SIZE BeginShowing(DisplayProperty& display, PictureItem& picture, SIZE screen);

// The area a hide (or a move's erase) fills: the whole screen for tiled and stretched pictures,
// else the picture's rectangle at its current position.
RECT EraseArea(const PictureItem& picture, SIZE screen);

// The first steps of a move item: positions resolved for the shown size, a random effect drawn
// once for the whole move into working, which the picture's current and previous placements
// take. Returns the shown size.
SIZE BeginMove(DisplayProperty& display, PictureItem& picture, SIZE screen, PlacementProperty& working);
