// ShowPicture: one showing of a picture, at once or through a transition, and the snapshot files a
// desktop or wallpaper picture takes over at its first showing.
#include "picture/show_picture_win32.h"

#include <shellapi.h>

#include "framework/msgbox.h"
#include "picture/picture_text.h"
#include "picture/rgb_image.h"
#include "picture/show_picture.h"
#include "show/picture_item.h"
#include "show/play_env.h"
#include "show/scene.h"
#include "transitions/transition_engine.h"

namespace {

const char kConversionFailed[] = "Image conversion failed, skipping this image";

// Everything one showing makes, released in reverse order whichever way it ends.
struct ShowObjects {
  HDC work = nullptr, picture = nullptr;
  HBITMAP workBitmap = nullptr, pictureBitmap = nullptr;
  HGDIOBJ workOld = nullptr, pictureOld = nullptr;
  HBRUSH brush = nullptr;
  ~ShowObjects() {
    if (workOld) SelectObject(work, workOld);
    if (pictureOld) SelectObject(picture, pictureOld);
    if (workBitmap) DeleteObject(workBitmap);
    if (pictureBitmap) DeleteObject(pictureBitmap);
    if (brush) DeleteObject(brush);
    if (picture) DeleteDC(picture);
    if (work) DeleteDC(work);
  }
};

}  // namespace

SIZE ScreenSize() {
  PlayEnvironment& env = Env();
  return SIZE{env.HorzRes(), env.VertRes()};
}

BOOL ShowPicture(PictureItem& pic, HDC screen, SceneContext& scene, const RECT* given, const CString* text) {
  const SIZE S = ScreenSize();
  ShowObjects objects;
  objects.work = CreateCompatibleDC(screen);
  objects.picture = CreateCompatibleDC(objects.work);
  PlacementProperty& place = pic.currentPlacement;

  SIZE D = {pic.decodedWidth, pic.decodedHeight};
  const int E = ResolveEffect(place);
  const SIZE T = DisplaySize(pic, S);
  const bool isText = pic.IsText();
  const bool transparentText = isText && !pic.opaqueText;
  // An opaque text's pixels are released by each showing: render them before taking their size.
  if (isText && pic.opaqueText) RenderPictureText(pic, text);
  if (isText) D = pic.image->GetSize();
  ShowPlan plan = PlanShow(given, T, D, E, place.currentX, place.currentY, S);
  const RECT& R = plan.rect;

  if (transparentText && E == 0) {
    pic.image->DrawTransparent(screen, given ? R.left : place.currentX, given ? R.top : place.currentY,
                               pic.image->transparentKey);
    pic.shown = 1;
    return TRUE;
  }

  if (pic.origin == kOriginOwnData) {
    const bool wholeScreen = E == 1 || E == 2;
    objects.workBitmap = CreateCompatibleBitmap(screen, wholeScreen ? S.cx : RectWidth(R),
                                                wholeScreen ? S.cy : RectHeight(R));
  } else if (pic.origin == kOriginDesktop || pic.origin == kOriginWallpaper) {
    char path[MAX_PATH + 16];
    SnapshotPath(pic.origin, path, sizeof path);
    LoadSnapshotFile(pic, path);
    pic.origin = kOriginOwnData;
    objects.workBitmap = CreateCompatibleBitmap(screen, S.cx, S.cy);
  }

  // Where a transparent text's letters go: the given rectangle (a typed prefix, a moving picture's new
  // place) when there is one, else the picture's position.
  const POINT lettersAt = given ? POINT{R.left, R.top} : POINT{place.currentX, place.currentY};
  if (transparentText) {
    // Nothing of a picture off the screen can be composed, and nothing of it would be seen.
    if (!RectHasArea(R)) {
      pic.shown = 1;
      return TRUE;
    }
    // The fades are not clipped; they compose the area at the picture's position, where they draw.
    RECT area = R;
    if (IsFadeEffect(E) && !given) OffsetRect(&area, place.currentX, place.currentY);
    objects.pictureBitmap =
        pic.image->ComposeTransparent(screen, lettersAt.x, lettersAt.y, area.left, area.top, area.right, area.bottom);
  } else if (isText) {
    objects.pictureBitmap = pic.image->RescaleBitmap(screen, &D, T.cx, T.cy);
  } else {
    objects.pictureBitmap = pic.image->LoadBitmap(screen, pic.imageData.data(), pic.imageData.size(), &D, T.cx, T.cy);
  }
  if (!objects.pictureBitmap) {
    AfxMessageBox(kConversionFailed, MB_OK);
    return FALSE;
  }

  if (objects.workBitmap) objects.workOld = SelectObject(objects.work, objects.workBitmap);
  objects.pictureOld = SelectObject(objects.picture, objects.pictureBitmap);
  objects.brush = CreateSolidBrush(pic.colour.useScreenColour == 1 ? scene.GetFillColour() : pic.colour.colour);

  TransitionEngine engine(E);
  engine.SetGeometry(&R, objects.brush, SRCCOPY);
  engine.SetSurfaces(objects.work, objects.picture);
  if (IsDirectEffect(E)) {
    engine.ComposeDirect();
    engine.PresentDirect(screen, given != nullptr, POINT{place.currentX, place.currentY});
  } else {
    if (IsFadeEffect(E)) engine.SetPictureBitmap(objects.pictureBitmap);
    if (RectHasArea(R)) {
      const int speed = 1100 - place.effectSpeed;
      if (transparentText) {
        POINT at = IsFadeEffect(E) ? lettersAt : POINT{R.left, R.top};
        engine.Run(screen, scene, at, speed, 0, 0);
      } else {
        POINT at = {place.currentX, place.currentY};
        const POINT source = IsFadeEffect(E) ? POINT{0, 0} : plan.offset;
        engine.Run(screen, scene, at, speed, source.x, source.y);
        place.currentX = at.x;
        place.currentY = at.y;
      }
    }
  }
  pic.shown = 1;
  return TRUE;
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
  if (n == 0 || n >= capacity) n = 0;
  lstrcpynA(path + n, origin == kOriginDesktop ? "desktop.bmp" : "wallpaper.bmp", (int)(capacity - n));
}

void ClearPictureData(PictureItem& pic) {
  if (pic.imageData.empty()) return;
  pic.imageData.Free();
  pic.fileName.Empty();
}

bool LoadSnapshotFile(PictureItem& pic, const char* path) {
  ClearPictureData(pic);
  BYTE* block = nullptr;
  DWORD length = 0;
  if (!ReadWholeFile(path, &block, &length)) return false;
  pic.imageData.Adopt(block, length);
  SHFILEINFOA info;
  ZeroMemory(&info, sizeof info);
  SHGetFileInfoA(path, 0, &info, sizeof info, SHGFI_DISPLAYNAME);
  pic.fileName = info.szDisplayName;
  return true;
}

bool ReadWholeFile(const char* path, BYTE** block, DWORD* length) {
  *block = nullptr;
  *length = 0;
  HANDLE file = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool ok = false;
  if (file != INVALID_HANDLE_VALUE) {
    DWORD high = 0;
    DWORD size = GetFileSize(file, &high);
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
