// The native build serves the tools: the items that draw or play media hand their play to the
// installed player, if any (show/native_player.h).
#include "show/display_items.h"
#include "show/media_items.h"
#include "show/native_player.h"

namespace {
NativeItemPlayer* Player() { return CurrentNativeItemPlayer(); }
}

BOOL ShowPictureItem::Play(CDC*, int*, SceneContext* scene) {
  if (Player() && scene) Player()->Show(*this, *scene);
  return TRUE;
}
BOOL MovePictureItem::Play(CDC*, int*, SceneContext* scene) {
  if (Player() && scene) Player()->Move(*this, *scene);
  return TRUE;
}
BOOL HidePictureItem::Play(CDC*, int*, SceneContext* scene) {
  if (Player() && scene) Player()->Hide(*this, *scene);
  return TRUE;
}
BOOL LineItem::Play(CDC*, int*, SceneContext* scene) {
  if (Player() && scene) Player()->Line(*this, *scene);
  return TRUE;
}
BOOL PlayMediaItem::Play(CDC*, int*, SceneContext* scene) {
  if (Player() && scene) Player()->PlayMedia(*this, *scene);
  return TRUE;
}
BOOL StopMediaItem::Play(CDC*, int*, SceneContext* scene) {
  if (Player() && scene) Player()->StopMedia(*this, *scene);
  return TRUE;
}
