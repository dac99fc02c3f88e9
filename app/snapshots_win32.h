// The desktop and wallpaper snapshot files that start-up writes in every mode.
#pragma once

// Each returns TRUE when the file was written.
bool WriteDesktopSnapshot(const char* path);
bool WriteWallpaperSnapshot(const char* path);
