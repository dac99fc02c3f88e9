#include "tools/showpack/studio/studio_pictures.h"

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <chrono>

#include "kit/kit_alloc.h"
#include "kit/kit_kind.h"
#include "kit/kit_readers.h"
#include "kit/kit_resize.h"
#include "kit/kit_source.h"
#include "kit/kit_writers.h"
#include "transitions/effect_ids.h"
#include "transitions/transition_engine.h"

namespace {

// Takes over source and closes it on each path, also when the kind is unknown or decoding fails.
bool Decode(KitSource* source, PixelBuffer& out, std::string& why) {
  if (!source) return why = "cannot be read", false;
  const ImageKind kind = KitGuessKind(source);
  // Guessing the kind reads from the source, so the reader has to be put back to the start.
  KitSeek(source, 0);
  uint8_t* (*reader)(KitSource*, int*, int*) = nullptr;
  switch (kind) {
    case ImageKindBmp: reader = KitReadBmp; break;
    case ImageKindJpeg: reader = KitReadJpeg; break;
    case ImageKindPng: reader = KitReadPng; break;
    case ImageKindPcx: reader = KitReadPcx; break;
    case ImageKindTga: reader = KitReadTga; break;
    default: break;
  }
  if (!reader) {
    KitCloseSource(source);
    return why = "not a picture the show can hold (BMP, JPEG, PNG, PCX or TGA)", false;
  }
  int w = 0, h = 0;
  uint8_t* pixels = reader(source, &w, &h);
  KitCloseSource(source);
  if (!pixels) return why = "a damaged picture: it does not decode", false;
  const bool sized = out.Resize(w, h);
  // Three bytes a pixel, rows without padding. The copy comes before KitFree, which releases the
  // reader's block.
  if (sized) memcpy(out.rgb.data(), pixels, (size_t)w * (size_t)h * 3);
  KitFree(pixels);
  if (!sized) return why = "too large a picture", false;
  return true;
}

// Keeps frames evenly spread: when the store is full every other one goes and the stride doubles.
// The effect is cut (the rest drawn at once, as after a stop) once it has taken its time in this
// process, or the saver's clock would pass the longest preview: then StopRequested says so, for the
// effects that ask, and every drawing call is passed over, so that the others run to their end at
// once.
class FrameCanvas : public SoftwareCanvas {
 public:
  FrameCanvas(EffectFrames& out, const std::atomic<bool>* cancel)
      : out_(out), cancel_(cancel), deadline_(std::chrono::steady_clock::now() + std::chrono::milliseconds(kMaxEffectWorkMs)) {}
  bool Cut() {
    if (!out_.cut && (std::chrono::steady_clock::now() > deadline_ || showCs_ > kMaxEffectShowSeconds * 100LL ||
                      (cancel_ && *cancel_)))
      out_.cut = true;
    return out_.cut;
  }
  bool StopRequested() override { return Cut(); }
  void FrameWait(int speed, double scale) override {
    if (Cut()) return;
    SoftwareCanvas::FrameWait(speed, scale);
    // A calibrated wait lasts (scale - speed) x 10 microseconds.
    const double cs = (scale - speed) / 1000.0;
    const int frameCs = cs < 1 ? 1 : cs > 6000 ? 6000 : (int)cs;
    pending_ += frameCs;
    showCs_ += cs < 1 ? 1 : cs > 1e12 ? (long long)1e12 : (long long)cs;
    Frame();
  }
  // The clock-paced fades sleep and put whole screens.
  void Sleep(DWORD ms) override {
    SoftwareCanvas::Sleep(ms);
    pending_ += (int)std::min<DWORD>(ms / 10, 6000);
    showCs_ += ms / 10;
  }
  void Draw(int x, int y, int w, int h, int sx, int sy) override {
    if (!Cut()) SoftwareCanvas::Draw(x, y, w, h, sx, sy);
  }
  void DrawFromSnapshot(int x, int y, int w, int h, int sx, int sy) override {
    if (!Cut()) SoftwareCanvas::DrawFromSnapshot(x, y, w, h, sx, sy);
  }
  void FillBlack(int x, int y, int w, int h) override {
    if (!Cut()) SoftwareCanvas::FillBlack(x, y, w, h);
  }
  void PutMorph() override {
    if (Cut()) return;
    SoftwareCanvas::PutMorph();
    Frame();
  }
  void PutFade() override {
    if (Cut()) return;
    SoftwareCanvas::PutFade();
    Frame();
  }
  void Frame() {
    if (out_.framesDrawn++ % stride_ == 0) Keep();
  }
  void Keep() {
    if ((int)out_.frames.size() >= kMaxEffectFrames) {
      size_t kept = 0;
      for (size_t i = 0; i < out_.frames.size(); i += 2, ++kept) {
        int total = out_.centiseconds[i] + (i + 1 < out_.frames.size() ? out_.centiseconds[i + 1] : 0);
        out_.frames[kept].swap(out_.frames[i]);
        out_.centiseconds[kept] = total;
      }
      out_.frames.resize(kept);
      out_.centiseconds.resize(kept);
      stride_ *= 2;
    }
    out_.frames.push_back(screen.rgb);
    out_.centiseconds.push_back(pending_);
    pending_ = 0;
  }

 private:
  EffectFrames& out_;
  const std::atomic<bool>* cancel_;
  const std::chrono::steady_clock::time_point deadline_;
  long long stride_ = 1;
  int pending_ = 0;
  long long showCs_ = 0;  // the saver's time so far
};

}  // namespace

bool DecodePictureFile(const std::string& path, PixelBuffer& out, std::string& why) {
  return Decode(KitOpenFile(path.c_str()), out, why);
}

bool DecodePictureBytes(const void* data, size_t size, PixelBuffer& out, std::string& why) {
  return Decode(KitOpenMemory(data, size), out, why);
}

void FitPicture(const PixelBuffer& picture, int w, int h, PixelBuffer& out) {
  out.Resize(w, h);
  out.Fill(0);
  if (picture.width <= 0 || picture.height <= 0) return;
  // Fits the width first and falls back to the height. 1600x900 into 800x600 gives 800x450, placed
  // 75 rows down; 600x1200 gives 300x600, placed 250 columns in. The products are 64-bit so that
  // large sides do not overflow.
  int fw = w, fh = (int)((long long)picture.height * w / picture.width);
  if (fh > h) fh = h, fw = (int)((long long)picture.width * h / picture.height);
  // A very flat or narrow picture can round to 0: 2000x1 at width 800 gives height 0, raised to 1.
  if (fw < 1) fw = 1;
  if (fh < 1) fh = 1;
  PixelBuffer scaled;
  scaled.Resize(fw, fh);
  // If scaling fails, out keeps its size and stays filled with 0.
  if (!KitResizeRgb(picture.rgb.data(), picture.width, picture.height, scaled.rgb.data(), fw, fh, 3)) return;
  CopyPixels(out, (w - fw) / 2, (h - fh) / 2, scaled, 0, 0, fw, fh);
}

std::vector<unsigned char> EncodeBmp(const PixelBuffer& picture) {
  std::vector<unsigned char> bytes;
  KitDest* dest = KitOpenMemoryDest();
  if (!dest) return bytes;
  if (KitWriteBmp(dest, picture.rgb.data(), picture.width, picture.height)) {
    size_t size = 0;
    const uint8_t* data = KitDestBytes(dest, &size);
    // Copied out before dest is closed. If opening or writing fails, the result is empty.
    bytes.assign(data, data + size);
  }
  KitCloseDest(dest);
  return bytes;
}

int SaverEffectSpeed(int effectSpeed) {
  // The saver computes 1100 - effectSpeed in 32-bit arithmetic, which wraps.
  return (int)(uint32_t)(1100u - (uint32_t)effectSpeed);
}

void RenderEffectFrames(int effect, int speed, const PixelBuffer& from, const PixelBuffer& to, EffectFrames& out,
                        const std::atomic<bool>* cancel) {
  out = EffectFrames();
  out.width = to.width;
  out.height = to.height;
  FrameCanvas canvas(out, cancel);
  canvas.screen.Resize(to.width, to.height);
  CopyPixels(canvas.screen, 0, 0, from, 0, 0, from.width, from.height);
  canvas.picture = to;
  out.frames.push_back(canvas.screen.rgb);  // the slide before, as it stands
  out.centiseconds.push_back(50);
  if (effect >= kFirstEffect && effect <= kLastEffect) {
    RECT target = {0, 0, to.width, to.height};
    TransitionEngine engine(effect);
    engine.SetTarget(&target);
    POINT position = {0, 0};
    // Past a million either way every frame waits longer than a preview shows (the waits are
    // (1000 - speed) x 10 us), so the frames are the same; the effects' own arithmetic (twice the
    // speed, for some) then stays within an int.
    const int kMaxEngineSpeed = 1000000;
    const int engineSpeed = std::max(-kMaxEngineSpeed, std::min(kMaxEngineSpeed, SaverEffectSpeed(speed)));
    engine.Run(canvas, position, engineSpeed, 0, 0);
  }
  // Plain, tiled and stretched draw at once; a cut effect shows where it ends.
  if (effect < kFirstEffect || effect > kLastEffect || out.cut) canvas.screen.rgb = to.rgb;
  canvas.Keep();
  out.centiseconds.back() = 150;
}
