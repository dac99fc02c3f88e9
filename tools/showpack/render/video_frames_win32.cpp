// showpack.exe has no video decoder of its own: its render leaves a video's window out.
#include "tools/showpack/render/video_layer.h"

std::unique_ptr<VideoFrames> OpenVideoFrames(const DataBlock&, double, std::string& why) {
  why = "showpack.exe decodes no video (the Linux showpack shows it, through ffmpeg)";
  return nullptr;
}
