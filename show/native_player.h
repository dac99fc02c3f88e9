// The display and media items hand their play to an installed player: the whole-show renderer of
// the tools, which plays them on pixels and a simulated clock. The native build has no screen: its
// items do nothing while none is installed. In the Windows build they play on the screen unless one
// is installed (the runtime never installs one; showpack.exe's render does).
#pragma once
#include "framework/wintypes.h"

class SceneContext;
class ShowPictureItem;
class MovePictureItem;
class HidePictureItem;
class LineItem;
class PlayMediaItem;
class StopMediaItem;

class NativeItemPlayer {
 public:
  virtual ~NativeItemPlayer() = default;
  virtual void Show(ShowPictureItem& item, SceneContext& scene) = 0;
  virtual void Move(MovePictureItem& item, SceneContext& scene) = 0;
  virtual void Hide(HidePictureItem& item, SceneContext& scene) = 0;
  virtual void Line(LineItem& item, SceneContext& scene) = 0;
  virtual void PlayMedia(PlayMediaItem& item, SceneContext& scene) = 0;
  virtual void StopMedia(StopMediaItem& item, SceneContext& scene) = 0;
};

// Installs a player (nullptr: none); returns the previous one.
NativeItemPlayer* SetNativeItemPlayer(NativeItemPlayer* player);
NativeItemPlayer* CurrentNativeItemPlayer();
