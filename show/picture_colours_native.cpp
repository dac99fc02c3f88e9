#include "show/picture_item.h"

// The usual system colours of window text and windows stand in for the host's.
COLORREF DefaultTextColour() { return RGB(0, 0, 0); }
COLORREF DefaultBackColour() { return RGB(255, 255, 255); }
