// The native build serves the tools: the items that draw or play media hand their play to the
// installed player, if any (show/native_player.h).
#include "show/display_items.h"
#include "show/media_items.h"
#include "show/native_player.h"

namespace {
// Not owned: nothing here deletes the player, so whoever installs it must keep it alive until it
// is replaced.
NativeItemPlayer* g_player = nullptr;
}

NativeItemPlayer* SetNativeItemPlayer(NativeItemPlayer* player) {
  NativeItemPlayer* previous = g_player;
  g_player = player;
  return previous;
}
NativeItemPlayer* CurrentNativeItemPlayer() { return g_player; }

// Needs both a player and a scene, and does nothing if either is missing. TRUE comes back in both
// cases, so the caller cannot tell whether anything was shown. The other five Play methods below
// follow the same pattern, each with its own player call.
BOOL ShowPictureItem::Play(CDC*, int*, SceneContext* scene) {
  if (g_player && scene) g_player->Show(*this, *scene);
  return TRUE;
}
BOOL MovePictureItem::Play(CDC*, int*, SceneContext* scene) {
  if (g_player && scene) g_player->Move(*this, *scene);
  return TRUE;
}
BOOL HidePictureItem::Play(CDC*, int*, SceneContext* scene) {
  if (g_player && scene) g_player->Hide(*this, *scene);
  return TRUE;
}
BOOL LineItem::Play(CDC*, int*, SceneContext* scene) {
  if (g_player && scene) g_player->Line(*this, *scene);
  return TRUE;
}
BOOL PlayMediaItem::Play(CDC*, int*, SceneContext* scene) {
  if (g_player && scene) g_player->PlayMedia(*this, *scene);
  return TRUE;
}
BOOL StopMediaItem::Play(CDC*, int*, SceneContext* scene) {
  if (g_player && scene) g_player->StopMedia(*this, *scene);
  return TRUE;
}
