// A video's frames decoded by Debian's ffmpeg program: the bytes go to a temporary file, ffprobe
// tells the size, and ffmpeg writes raw RGB frames at the render's rate into a pipe.
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tools/showpack/io/errors.h"
#include "tools/showpack/render/video_layer.h"
#include "tools/showpack/scr/scr_blocks.h"

namespace {

class FfmpegFrames : public VideoFrames {
 public:
  ~FfmpegFrames() override {
    if (pipe_) pclose(pipe_);
    if (!file_.empty()) remove(file_.c_str());
  }
  bool Open(const DataBlock& bytes, double fps, std::string& why) {
    char name[] = "/tmp/showpack-video-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return why = "no temporary file for it", false;
    file_ = name;
    close(fd);
    try {
      WriteBlockFile(bytes, file_);
    } catch (const ShowpackError&) {
      return why = "no room for it in /tmp", false;
    }
    // The file name is ours (no quote in it); the commands take nothing else from outside.
    const std::string probe = "ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 '" + file_ + "' 2>/dev/null";
    FILE* p = popen(probe.c_str(), "r");
    if (!p) return why = "ffprobe cannot be run (install Debian's ffmpeg)", false;
    const bool sized = fscanf(p, "%d,%d", &width_, &height_) == 2;
    const int status = pclose(p);
    if (status != 0 || !sized || width_ < 1 || height_ < 1 || width_ > 7680 || height_ > 4320)
      return why = status == 127 << 8 ? "ffprobe cannot be run (install Debian's ffmpeg)" : "ffmpeg finds no picture in it", false;
    char rate[32];
    snprintf(rate, sizeof rate, "%g", fps);
    const std::string decode = "ffmpeg -v error -nostdin -i '" + file_ + "' -vf fps=" + rate + " -f rawvideo -pix_fmt rgb24 pipe:1 2>/dev/null";
    pipe_ = popen(decode.c_str(), "r");
    if (!pipe_) return why = "ffmpeg cannot be run (install Debian's ffmpeg)", false;
    return true;
  }
  bool Next(PixelBuffer& frame) override {
    if (!pipe_ || !frame.Resize(width_, height_)) return false;
    return fread(frame.rgb.data(), 1, frame.rgb.size(), pipe_) == frame.rgb.size();
  }

 private:
  std::string file_;
  FILE* pipe_ = nullptr;
  int width_ = 0, height_ = 0;
};

}  // namespace

std::unique_ptr<VideoFrames> OpenVideoFrames(const DataBlock& bytes, double fps, std::string& why) {
  std::unique_ptr<FfmpegFrames> frames(new FfmpegFrames);
  if (!frames->Open(bytes, fps, why)) return nullptr;
  return frames;
}
