// Where the frames of a rendered show go: PNG files in a folder, an animated GIF of our own
// writing, or an H.264 MP4 made by Debian's ffmpeg program, which reads the raw frames from a pipe.
#pragma once
#include <stdio.h>

#include <memory>
#include <string>

#include "tools/showpack/render/render_clock.h"

class FrameOutput : public FrameSink {
 public:
  // Throws ShowpackError (kExitIo) when the writer cannot be started.
  virtual void Close() = 0;  // throws ShowpackError (kExitIo) when the output is incomplete
  // What a first playing of the show must see before the output can take its first frame (a GIF's
  // colours), or nullptr when one playing is enough.
  virtual FrameSink* FirstPass() { return nullptr; }
  long long frames = 0;
};

struct FrameFormat {
  int width = 0, height = 0;  // the screen
  double fps = 30;
  int gifWidth = 0;  // a GIF wider than this is the screen scaled down to it; 0: as the screen
};

// The GIF's default frame rate and largest width when none is asked for: what a GIF is looked at
// (a page, a message), a quarter of the pixels of a 1280 x 720 screen and half its frames.
const double kGifFps = 15;
const int kGifWidth = 640;

// By the name: *.mp4, *.gif, else a folder of frame_NNNNN.png (made when missing).
std::unique_ptr<FrameOutput> OpenFrameOutput(const std::string& path, const FrameFormat& format);
// Whether the name asks for that kind of output.
bool IsMp4Name(const std::string& path);
bool IsGifName(const std::string& path);
