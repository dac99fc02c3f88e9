// The video window of a rendered show: the runtime plays an AVI item in a child window at the
// play's place, above the screen, until it is stopped, another video starts or (a play that waits)
// its passes are over. The layer puts the video's current frame over each frame of the screen on
// its way to the output; the screen itself stays as the show drew it, as under a window.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "show/data_block.h"
#include "tools/showpack/render/pixel_player.h"
#include "tools/showpack/render/render_clock.h"

// The frames of one video file, one after another at a frame rate (natively decoded by ffmpeg, in
// showpack.exe by Windows' AVIFile and its codecs).
class VideoFrames {
 public:
  virtual ~VideoFrames() = default;
  // The next frame (width x height packed RGB); false at the end of the video.
  virtual bool Next(PixelBuffer& frame) = 0;
};
// The frames of a video's bytes at fps, or nullptr with why (no decoder, not a video).
std::unique_ptr<VideoFrames> OpenVideoFrames(const DataBlock& bytes, double fps, std::string& why);

class VideoLayer : public FrameSink {
 public:
  // events: the media plays and stops as the show makes them (it grows while the show plays).
  VideoLayer(FrameSink* next, const std::vector<MediaStart>& events, double fps) : next_(next), events_(events), fps_(fps) {}
  void Frame(const PixelBuffer& screen, double seconds) override;
  // Why a video could not be shown, once per item.
  std::vector<std::string> warnings;

 private:
  void Follow(double seconds);  // takes the events up to seconds
  FrameSink* next_;
  const std::vector<MediaStart>& events_;
  double fps_;
  size_t seen_ = 0;
  // The video in the window: its play's place in events_ (which grows while the show plays, so no
  // pointer into it is kept), or none.
  static const size_t kNone = (size_t)-1;
  size_t playing_ = kNone;
  const MediaStart& Playing() const { return events_[playing_]; }
  std::unique_ptr<VideoFrames> frames_;
  PixelBuffer picture_, composed_;
  long long shown_ = 0;  // frames of this play taken so far
  int pass_ = 0;
  std::vector<const void*> warned_;
};
