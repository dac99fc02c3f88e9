// Showing, typing, moving and erasing a picture on a device context: the screen DC of the show, or
// a memory DC standing in for it. All of it runs on the show thread.
#pragma once
#include <windows.h>

class CString;
class PictureItem;
class PlacementProperty;
class SceneContext;

// The screen size the pictures are placed on (HORZRES x VERTRES, read anew).
SIZE ScreenSize();

// Sizes, decodes, composes and draws the picture at its current placement, or into rect when one is
// given; text (a prefix of a text picture's text, or null for the whole) is what an opaque text
// shows. FALSE only when no picture bitmap could be made (after its message box).
BOOL ShowPicture(PictureItem& picture, HDC screen, SceneContext& scene, const RECT* rect,
                 const CString* text = nullptr);

// Shows the text of a text picture up to the character at *i (past line breaks, which move *i on);
// FALSE when nothing is left to show or this was the last character.
BOOL TypeNextCharacter(PictureItem& picture, HDC screen, SceneContext& scene, int* i);
// The typewriter of a line-by-line text picture, with the pause of its lineDelay.
void PlayTypewriter(PictureItem& picture, HDC screen, SceneContext& scene);

// One step of a moving picture to the position of placement.
void MovePicture(PictureItem& picture, HDC screen, const PlacementProperty& placement, SceneContext& scene);
// Fills the picture's area (the whole screen for tiled and stretched pictures) with the fill colour.
void ErasePicture(PictureItem& picture, HDC screen, SceneContext& scene);

// Releases the picture's saved background and saves the area of size at the placement's position.
void SaveBackground(PictureItem& picture, HDC screen, const PlacementProperty& placement, SIZE size);

// The snapshot files written at start-up: the snapshot folder + "desktop.bmp" / "wallpaper.bmp".
// The folder is the one SetSnapshotFolder gave (with its trailing backslash), else the temporary folder.
void SnapshotPath(int origin, char* path, DWORD capacity);
void SetSnapshotFolder(const char* folder);
// Replaces the picture's data by the file's bytes; its fileName becomes the file's display name.
bool LoadSnapshotFile(PictureItem& picture, const char* path);
void ClearPictureData(PictureItem& picture);
// The whole file in a new fixed block; on failure *block is null, *length 0, and a message says so.
bool ReadWholeFile(const char* path, BYTE** block, DWORD* length);
