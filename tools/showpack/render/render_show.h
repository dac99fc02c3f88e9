// A show's payload played on the simulated clock, as the runtime would play it, into frames: what
// render writes and the studio's whole-show preview shows.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "framework/wintypes.h"
#include "tools/showpack/io/progress.h"
#include "tools/showpack/render/pixel_player.h"
#include "tools/showpack/render/render_clock.h"
#include "tools/showpack/scr/payload_file.h"

// The screen and the span of show time to play.
struct RenderSpan {
  std::string input;  // the show, as messages name it
  int width = 1280, height = 720;
  double fps = 30, from = 0;
  double to = -1;  // -1: until the show ends (loops that repeat for ever play once), at most an hour
};
const double kLongestUncutRender = 3600;

struct Playing {
  double seconds = 0;  // where the show ended, or the span's end
  bool over = false;   // stopped at the span's end
  std::vector<MediaStart> media;  // of the items of this playing, gone when it returns
  std::vector<std::string> warnings;  // what of the show the frames could not show (a video)
};

// One playing of the show from its payload on a fresh clock (its embedded files read from the
// payload's file when they are shown, never all held): every frame in [from, to) to sink (or
// nowhere, only to learn how long the show lasts), its time to line (when given). Each playing
// starts from the loaded show, as the items change while they play. afterwards sees the playing
// while its items still exist. Throws ShowpackError when the show does not load. The item registry
// is its own while it plays: no other may exist.
void PlayShow(const PayloadFile& payload, const RenderSpan& span, FrameSink* sink, ProgressLine* line,
              const std::function<void(const Playing&)>& afterwards);
