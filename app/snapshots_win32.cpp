#include "app/snapshots_win32.h"

// Not written yet: the snapshot capture comes with the display items that use it.
bool WriteDesktopSnapshot(const char*) { return false; }
bool WriteWallpaperSnapshot(const char*) { return false; }
