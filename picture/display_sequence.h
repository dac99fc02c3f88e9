// What the display items draw when they play: showing a picture (at once or through a transition),
// the typewriter, the moving picture, hiding and erasing, the saved background and lines. Written
// once over a DisplaySurface, for the runtime's screen and the tools' pixels alike; the geometry
// is show_picture.h, move_picture.h, typewriter.h and display_step.h.
#pragma once
#include "framework/wintypes.h"

class CString;
class DisplayProperty;
class DisplaySurface;
class LineItem;
class PictureItem;
class PlacementProperty;
class SceneContext;
struct PictureSurface;

// Sizes, makes, composes and draws the picture onto target at its current placement, or into rect
// when one is given; text (a prefix of a text picture's text, or null for the whole) is what an
// opaque text shows. FALSE only when no picture image could be made (after its message box).
BOOL ShowPicture(DisplaySurface& surface, PictureSurface* target, PictureItem& picture, SceneContext& scene,
                 const RECT* rect, const CString* text = nullptr);

// Shows the text of a text picture up to the character at *i (past line breaks, which move *i on);
// FALSE when nothing is left to show or this was the last character.
BOOL TypeNextCharacter(DisplaySurface& surface, PictureItem& picture, SceneContext& scene, int* i);
// The typewriter of a line-by-line text picture, with the pause of its lineDelay.
void PlayTypewriter(DisplaySurface& surface, PictureItem& picture, SceneContext& scene);

// One step of a moving picture to the position of placement.
void MovePicture(DisplaySurface& surface, PictureItem& picture, const PlacementProperty& placement,
                 SceneContext& scene);
// Fills the picture's area (the whole screen for tiled and stretched pictures) with the fill colour.
void ErasePicture(DisplaySurface& surface, PictureItem& picture, SceneContext& scene);
// Releases the picture's saved background and saves the area of size at the placement's position.
void SaveBackground(DisplaySurface& surface, PictureItem& picture, const PlacementProperty& placement, SIZE size);

// The plays of the show, move and hide items (display: the item's property) and of a line.
void PlayShowPicture(DisplaySurface& surface, DisplayProperty& display, SceneContext& scene);
void PlayMovePicture(DisplaySurface& surface, DisplayProperty& display, SceneContext& scene);
void PlayHidePicture(DisplaySurface& surface, DisplayProperty& display, SceneContext& scene);
void PlayLine(DisplaySurface& surface, LineItem& line);
