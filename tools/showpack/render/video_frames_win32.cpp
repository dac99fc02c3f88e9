// showpack.exe decodes a video with Windows' own AVIFile functions and codecs.
#include "tools/showpack/render/avi_file_win32.h"
#include "tools/showpack/render/video_layer.h"

namespace {

class AviFrames : public VideoFrames {
 public:
  AviFrames(double fps) : fps_(fps) {}
  bool Open(const DataBlock& bytes, std::string& why) { return avi_.Open(bytes, why); }
  // The time comes from the frame count, not from a running sum, so rounding does not build up: at
  // 25 fps the calls ask for 0, 0.04 and 0.08 seconds.
  bool Next(PixelBuffer& frame) override { return avi_.FrameAt(next_++ / fps_, frame); }

 private:
  AviFile avi_;
  double fps_;
  long long next_ = 0;
};

}  // namespace

std::unique_ptr<VideoFrames> OpenVideoFrames(const DataBlock& bytes, double fps, std::string& why) {
  std::unique_ptr<AviFrames> frames(new AviFrames(fps));
  // On failure the half-opened object is destroyed here and why goes to the caller.
  if (!frames->Open(bytes, why)) return nullptr;
  return frames;
}
