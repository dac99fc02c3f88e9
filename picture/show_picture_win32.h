// The display sequence on a device context (the screen DC of the show, or a memory DC standing in
// for it), the screen's size and the snapshot files. All of it runs on the show thread.
#pragma once
#include <windows.h>

class CString;
class PictureItem;
class SceneContext;

// The screen size the pictures are placed on (HORZRES x VERTRES, read anew).
SIZE ScreenSize();

// The display sequence (display_sequence.h) on the device context.
BOOL ShowPicture(PictureItem& picture, HDC screen, SceneContext& scene, const RECT* rect,
                 const CString* text = nullptr);
BOOL TypeNextCharacter(PictureItem& picture, HDC screen, SceneContext& scene, int* i);

// The snapshot files written at start-up: the snapshot folder + "desktop.bmp" / "wallpaper.bmp".
// The folder is the one SetSnapshotFolder gave (with its trailing backslash), else the temporary folder.
void SnapshotPath(int origin, char* path, DWORD capacity);
void SetSnapshotFolder(const char* folder);
// Replaces the picture's data by the file's bytes; its fileName becomes the file's display name.
bool LoadSnapshotFile(PictureItem& picture, const char* path);
void ClearPictureData(PictureItem& picture);
// The whole file in a new fixed block; on failure *block is null, *length 0, and a message says so.
bool ReadWholeFile(const char* path, BYTE** block, DWORD* length);
