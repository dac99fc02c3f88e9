// The display items and the line play the display sequence on the screen DC.
#include "framework/dc_win32.h"
#include "picture/display_sequence.h"
#include "picture/gdi_surface_win32.h"
#include "show/display_items.h"
#include "show/native_player.h"

// Connects the four items to the shared display sequence. Each Play first asks for a native
// player; if there is one, it gets the item and nothing is drawn here. Otherwise the screen DC is
// wrapped in a GdiSurface that lasts for this one call. The result is TRUE even when nothing could
// be drawn.
BOOL ShowPictureItem::Play(CDC* screen, int*, SceneContext* scene) {
  if (NativeItemPlayer* player = CurrentNativeItemPlayer()) {  // showpack.exe's render
    if (scene) player->Show(*this, *scene);
    return TRUE;
  }
  if (!display.Picture() || !screen || !scene) return TRUE;
  GdiSurface surface(screen->m_hDC);
  PlayShowPicture(surface, display, *scene);
  return TRUE;
}

BOOL MovePictureItem::Play(CDC* screen, int*, SceneContext* scene) {
  // Asked before the screen is checked, so a render works without a DC.
  if (NativeItemPlayer* player = CurrentNativeItemPlayer()) {  // showpack.exe's render
    if (scene) player->Move(*this, *scene);
    return TRUE;
  }
  if (!display.Picture() || !screen || !scene) return TRUE;
  GdiSurface surface(screen->m_hDC);
  PlayMovePicture(surface, display, *scene);
  return TRUE;
}

BOOL HidePictureItem::Play(CDC* screen, int*, SceneContext* scene) {
  if (NativeItemPlayer* player = CurrentNativeItemPlayer()) {  // showpack.exe's render
    if (scene) player->Hide(*this, *scene);
    return TRUE;
  }
  if (!display.Picture() || !screen || !scene) return TRUE;
  GdiSurface surface(screen->m_hDC);
  PlayHidePicture(surface, display, *scene);
  return TRUE;
}

BOOL LineItem::Play(CDC* screen, int*, SceneContext* scene) {
  if (NativeItemPlayer* player = CurrentNativeItemPlayer()) {  // showpack.exe's render
    if (scene) player->Line(*this, *scene);
    return TRUE;
  }
  // Only the DC is required: a line has no picture, and PlayLine takes no scene.
  if (!screen) return TRUE;
  GdiSurface surface(screen->m_hDC);
  PlayLine(surface, *this);
  return TRUE;
}
