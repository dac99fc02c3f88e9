// The display and media items of a rendered show: the display items play the runtime's display
// sequence on a PixelSurface over the screen buffer of a RenderCanvas; the media items are noted
// with their times for the sound track.
#pragma once
#include <string>
#include <vector>

#include "show/native_player.h"
#include "tools/showpack/render/pixel_surface.h"
#include "tools/showpack/render/render_scene.h"

struct MediaStart {
  double seconds;
  std::string what;  // "play NAME (file, type)" or "stop NAME"
  const class MediaItem* media = nullptr;
  bool play = true;      // false: a stop
  bool looping = false;  // repeats until stopped
  int passes = 1;        // a play that waits until done: how many times it plays
  POINT at = {0, 0};     // a video: where its window stands
};

class PixelPlayer : public NativeItemPlayer {
 public:
  PixelPlayer(RenderCanvas& canvas, RenderScene&) : canvas_(canvas), surface_(canvas) {}
  void Show(ShowPictureItem& item, SceneContext& scene) override;
  void Move(MovePictureItem& item, SceneContext& scene) override;
  void Hide(HidePictureItem& item, SceneContext& scene) override;
  void Line(LineItem& item, SceneContext& scene) override;
  void PlayMedia(PlayMediaItem& item, SceneContext& scene) override;
  void StopMedia(StopMediaItem& item, SceneContext& scene) override;

  // Renders every text picture of the list once and gives it its size, as its preparation would.
  void PrepareTexts(class ItemList& items);
  PixelSurface& Surface() { return surface_; }
  std::vector<MediaStart> media;

 private:
  RenderCanvas& canvas_;
  PixelSurface surface_;
};
