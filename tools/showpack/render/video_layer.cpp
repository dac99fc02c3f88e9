/*
 * Frame lets Follow apply the plays and stops due by now, pulls decoded frames until the picture
 * has caught up, and passes next_ a copy of the screen with the picture on it. Without an open
 * video the screen goes on as it came. seen_ only moves forward, so times must not go back.
 */
#include "tools/showpack/render/video_layer.h"

#include <algorithm>

#include "show/media_items.h"

void VideoLayer::Follow(double seconds) {
  for (; seen_ < events_.size() && events_[seen_].seconds <= seconds + 1e-9; ++seen_) {
    const MediaStart& e = events_[seen_];
    if (!e.media) continue;
    const bool isVideo = e.media->mediaType == kMediaVideo;
    if (e.play && isVideo) {
      // a video starting closes the one before
      playing_ = seen_;
      shown_ = 0, pass_ = 0;
      std::string why;
      frames_ = OpenVideoFrames(e.media->data, fps_, why);
      if (!frames_) {
        playing_ = kNone;
        if (std::find(warned_.begin(), warned_.end(), e.media) == warned_.end()) {
          warned_.push_back(e.media);
          warnings.push_back("the video item \"" + std::string((const char*)e.media->name.text) + "\" is not shown: " + why);
        }
      }
    } else if (!e.play && playing_ != kNone && e.media == Playing().media) {
      playing_ = kNone, frames_.reset();
    }
  }
}

void VideoLayer::Frame(const PixelBuffer& screen, double seconds) {
  Follow(seconds);
  if (playing_ == kNone || !frames_) return next_->Frame(screen, seconds);
  // the frames of the video due by now; at its end it starts again, or its window closes
  const long long due = (long long)((seconds - Playing().seconds) * fps_ + 1e-6) + 1;
  // Frames that fell due between two calls are decoded and overwritten: 0.5 s into a play at 10
  // fps, due is 6.
  while (shown_ < due) {
    if (frames_->Next(picture_)) {
      ++shown_;
      continue;
    }
    std::string why;
    const bool again = Playing().looping || ++pass_ < Playing().passes;
    // shown_ runs on across passes; requiring it above 0 keeps a video that never gave a frame
    // from being reopened.
    frames_ = again && shown_ > 0 ? OpenVideoFrames(Playing().media->data, fps_, why) : nullptr;
    if (!frames_) {
      playing_ = kNone;
      return next_->Frame(screen, seconds);
    }
  }
  composed_ = screen;
  CopyPixels(composed_, Playing().at.x, Playing().at.y, picture_, 0, 0, picture_.width, picture_.height);
  next_->Frame(composed_, seconds);
}
