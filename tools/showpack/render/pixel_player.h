// The display and media items of a rendered show, drawn into the screen buffer of a RenderCanvas:
// the same steps as the runtime's drawing on the screen DC (display_play, show_picture, move_picture,
// line_draw), with the shared arithmetic of picture/ and the same transition engine, over pixels.
// Text pictures and desktop or wallpaper snapshots get stand-ins (no fonts, no desktop here).
#pragma once
#include <map>
#include <string>
#include <vector>

#include "show/native_player.h"
#include "tools/showpack/render/render_scene.h"

class PictureItem;
class PlacementProperty;

struct MediaStart {
  double seconds;
  std::string what;  // "play NAME (file, type)" or "stop NAME"
  const class MediaItem* media = nullptr;
  bool play = true;      // false: a stop
  bool looping = false;  // repeats until stopped
};

class PixelPlayer : public NativeItemPlayer {
 public:
  PixelPlayer(RenderCanvas& canvas, RenderScene& scene) : canvas_(canvas), scene_(scene) {}
  void Show(ShowPictureItem& item, SceneContext& scene) override;
  void Move(MovePictureItem& item, SceneContext& scene) override;
  void Hide(HidePictureItem& item, SceneContext& scene) override;
  void Line(LineItem& item, SceneContext& scene) override;
  void PlayMedia(PlayMediaItem& item, SceneContext& scene) override;
  void StopMedia(StopMediaItem& item, SceneContext& scene) override;

  // Gives every text picture of the list its stand-in picture and size, as its rendering would.
  void PrepareTexts(class ItemList& items);
  std::vector<MediaStart> media;

 private:
  struct Saved {
    PixelBuffer pixels;
    int x = 0, y = 0;
  };
  // One showing of a picture into target (the screen unless a move draws into its memory copy).
  bool ShowPicture(PictureItem& pic, const RECT* given, PixelBuffer& target);
  bool PicturePixels(PictureItem& pic, SIZE display, SIZE& decoded, PixelBuffer& out);
  void Erase(PictureItem& pic);
  void MoveStep(PictureItem& pic, const PlacementProperty& placement, const PixelBuffer& screenCopy);
  void SaveBackground(PictureItem& pic, const PlacementProperty& placement, SIZE size);

  RenderCanvas& canvas_;
  RenderScene& scene_;
  std::map<const PictureItem*, PixelBuffer> texts_;  // stand-in of each text picture
  std::map<const PictureItem*, Saved> saved_;
};

// The stand-in of a text picture: its lines as rows of blocks in the text colour, one block per
// character, on the back colour (or on the transparent key colour), about the size the font gives.
void DrawTextStandIn(const PictureItem& pic, COLORREF key, PixelBuffer& out);
// The stand-in of a desktop or wallpaper snapshot: a calm grey-blue gradient of the screen's size.
void DrawSnapshotStandIn(int origin, int w, int h, PixelBuffer& out);
