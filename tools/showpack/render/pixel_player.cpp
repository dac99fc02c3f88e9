/*
 * Plays a show's items onto a pixel surface and logs its media. Display items go straight to the
 * runtime's sequences on the shared surface_, while media items make no sound here: they append to
 * the media list, stamped with the canvas clock, and a play that waits also sleeps through the
 * scene.
 */
#include "tools/showpack/render/pixel_player.h"

#include "picture/display_sequence.h"
#include "show/display_items.h"
#include "show/media_items.h"
#include "tools/showpack/render/media_duration.h"
#include "show/picture_item.h"
#include "tools/showpack/description/names.h"

void PixelPlayer::PrepareTexts(ItemList& items) {
  for (int i = 0; i < items.GetSize(); ++i) {
    ShowItem* item = items.ItemAt(i);
    if (item->typeId != kPictureItem) continue;
    PictureItem& pic = *static_cast<PictureItem*>(item);
    // A text that fails to render keeps the size it had.
    if (!pic.IsText() || !surface_.RenderText(pic, nullptr)) continue;
    const SIZE size = surface_.TextSize(pic);
    pic.decodedWidth = size.cx;
    pic.decodedHeight = size.cy;
  }
}

void PixelPlayer::Show(ShowPictureItem& item, SceneContext& scene) { PlayShowPicture(surface_, item.display, scene); }
void PixelPlayer::Move(MovePictureItem& item, SceneContext& scene) { PlayMovePicture(surface_, item.display, scene); }
void PixelPlayer::Hide(HidePictureItem& item, SceneContext& scene) { PlayHidePicture(surface_, item.display, scene); }
void PixelPlayer::Line(LineItem& item, SceneContext&) { PlayLine(surface_, item); }

void PixelPlayer::PlayMedia(PlayMediaItem& item, SceneContext& scene) {
  MediaItem* m = static_cast<MediaItem*>(item.media.source);
  static const char* const kTypes[] = {"WAV", "AVI", "MP3", "none", "MIDI"};
  std::string what = "play " + std::string(m ? TextToUtf8(m->name.text) : "?");
  if (m) {
    what += " (" + TextToUtf8(m->fileName);
    if (m->mediaType >= 0 && m->mediaType <= 4) what += std::string(", ") + kTypes[m->mediaType];
    what += ")";
  }
  const PlaybackProperty& pb = item.media.playback;
  // Noted before any sleep below, so the time is the start of the play and not its end.
  media.push_back(MediaStart{canvas_.TickCount() / 1000.0, what, m, true, pb.forever != 0 || (pb.repeat != 0 && !pb.waitUntilDone)});
  media.back().passes = pb.waitUntilDone ? pb.passes : 1;
  // the saver's video window repeats a video that does not hold the show until it is stopped
  if (m && m->mediaType == kMediaVideo && !pb.waitUntilDone) media.back().looping = true;
  media.back().at = POINT{pb.videoX, pb.videoY};
  // A play that waits until done holds the show for as long as the medium plays, pass by pass.
  double seconds = 0;
  // Without a known length the show goes on at once. A length of zero is left out too, as a play
  // without end would then repeat sleeps of no time. The stop request is asked before each pass
  // and is the only way out of such a play. The length is rounded to the millisecond: 1.2346 s
  // sleeps 1235.
  if (m && pb.waitUntilDone && MediaSeconds(*m, seconds) && seconds > 0)
    for (DWORD pass = 0; (pb.forever || pass < (DWORD)pb.passes) && !scene.StopRequested(); ++pass)
      scene.SleepMs((DWORD)(seconds * 1000 + 0.5));
}

void PixelPlayer::StopMedia(StopMediaItem& item, SceneContext&) {
  MediaItem* m = static_cast<MediaItem*>(item.media.source);
  // Stops share the list with the plays, so the order of calls is kept.
  media.push_back(MediaStart{canvas_.TickCount() / 1000.0, "stop " + std::string(m ? TextToUtf8(m->name.text) : "?"), m, false});
}
