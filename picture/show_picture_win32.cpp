// The display sequence on a device context, and the snapshot files a desktop or wallpaper picture
// takes over at its first showing.
#include "picture/show_picture_win32.h"

#include <shellapi.h>

#include "framework/msgbox.h"
#include "picture/display_sequence.h"
#include "picture/gdi_surface_win32.h"
#include "show/picture_item.h"
#include "show/play_env.h"

// Calls that come with an HDC are wrapped in a GdiSurface living for that one call and passed to
// the surface versions. The rest turns a snapshot file into picture data: SnapshotPath builds its
// name from the folder set earlier, and LoadSnapshotFile drops the old data, reads the file and
// hands the block to the picture.
SIZE ScreenSize() {
  PlayEnvironment& env = Env();
  return SIZE{env.HorzRes(), env.VertRes()};
}

BOOL ShowPicture(PictureItem& pic, HDC screen, SceneContext& scene, const RECT* given, const CString* text) {
  GdiSurface surface(screen);
  return ShowPicture(surface, surface.Screen(), pic, scene, given, text);
}

BOOL TypeNextCharacter(PictureItem& pic, HDC screen, SceneContext& scene, int* i) {
  GdiSurface surface(screen);
  return TypeNextCharacter(surface, pic, scene, i);
}

static char snapshotFolder[MAX_PATH] = "";  // set once at start-up, before the show thread exists

void SetSnapshotFolder(const char* folder) { lstrcpynA(snapshotFolder, folder ? folder : "", MAX_PATH); }

void SnapshotPath(int origin, char* path, DWORD capacity) {
  DWORD n = 0;
  if (snapshotFolder[0]) {
    lstrcpynA(path, snapshotFolder, (int)capacity);
    n = (DWORD)lstrlenA(path);
  } else {
    n = GetTempPathA(capacity, path);
  }
  // GetTempPathA gives 0 on failure and the needed length when the buffer is too small; either way
  // the bare file name is used, and capacity - n cannot wrap.
  if (n == 0 || n >= capacity) n = 0;
  lstrcpynA(path + n, origin == kOriginDesktop ? "desktop.bmp" : "wallpaper.bmp", (int)(capacity - n));
}

void ClearPictureData(PictureItem& pic) {
  if (!pic.imageData.HasBytes()) return;
  pic.imageData.Free();
  pic.fileName.Empty();
}

bool LoadSnapshotFile(PictureItem& pic, const char* path) {
  // The old data goes first, so it is lost even when the read then fails.
  ClearPictureData(pic);
  BYTE* block = nullptr;
  DWORD length = 0;
  if (!ReadWholeFile(path, &block, &length)) return false;
  // The picture now owns the block, so it is not freed here.
  pic.imageData.Adopt(block, length);
  SHFILEINFOA info;
  // If the shell lookup fails, the zeroed record yields an empty name.
  ZeroMemory(&info, sizeof info);
  SHGetFileInfoA(path, 0, &info, sizeof info, SHGFI_DISPLAYNAME);
  pic.fileName = info.szDisplayName;
  return true;
}

bool ReadWholeFile(const char* path, BYTE** block, DWORD* length) {
  *block = nullptr;
  *length = 0;
  // Share mode 0 makes the open fail while another handle has the file open.
  HANDLE file = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool ok = false;
  if (file != INVALID_HANDLE_VALUE) {
    DWORD high = 0;
    DWORD size = GetFileSize(file, &high);
    // The length is a single DWORD, so a file of 4 GB or more is refused.
    BYTE* bytes = (size == INVALID_FILE_SIZE || high != 0) ? nullptr : AllocFixedBlock(size);
    DWORD read = 0;
    if (bytes && ReadFile(file, bytes, size, &read, nullptr) && read == size) {
      *block = bytes;
      *length = size;
      ok = true;
    } else if (bytes) {
      FreeFixedBlock(bytes);
    }
    CloseHandle(file);
  }
  if (!ok) {
    CString message = CString(path) + "\nCannot be read data.";
    AfxMessageBox(message, MB_OK);
  }
  return ok;
}
