/*
 * Holds one global player pointer, null until set; the setter returns the one it replaces.
 */
#include "show/native_player.h"

namespace {
NativeItemPlayer* g_player = nullptr;
}

NativeItemPlayer* SetNativeItemPlayer(NativeItemPlayer* player) {
  NativeItemPlayer* previous = g_player;
  g_player = player;
  return previous;
}
NativeItemPlayer* CurrentNativeItemPlayer() { return g_player; }
