/*
 * Takes the default picture colours from the current Windows system colours.
 */
#include <windows.h>

#include "show/picture_item.h"

COLORREF DefaultTextColour() { return GetSysColor(COLOR_WINDOWTEXT); }
COLORREF DefaultBackColour() { return GetSysColor(COLOR_WINDOW); }
