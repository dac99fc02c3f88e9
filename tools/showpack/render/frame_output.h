// Where the frames of a rendered show go: PNG files in a folder, or an H.264 MP4 or animated GIF
// made by Debian's ffmpeg program, which reads the raw frames from a pipe.
#pragma once
#include <stdio.h>

#include <memory>
#include <string>

#include "tools/showpack/render/render_clock.h"

class FrameOutput : public FrameSink {
 public:
  // Throws ShowpackError (kExitIo) when the writer cannot be started.
  virtual void Close() = 0;  // throws ShowpackError (kExitIo) when the output is incomplete
  long long frames = 0;
};

// By the name: *.mp4, *.gif, else a folder of frame_NNNNN.png (made when missing).
std::unique_ptr<FrameOutput> OpenFrameOutput(const std::string& path, int width, int height, double fps);
