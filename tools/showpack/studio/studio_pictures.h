// The pictures the studio's page shows: thumbnails of the show's image files, and an effect played
// frame by frame over two pictures by the transition engine on the software canvas.
#pragma once
#include <stdint.h>

#include <atomic>
#include <string>
#include <vector>

#include "transitions/software_canvas.h"

// The longest side of a thumbnail or an effect preview: a storyboard card, not a screen.
const int kMaxStudioPreviewSide = 640;
// An effect preview keeps at most this many frames (evenly spread, the last always kept).
const int kMaxEffectFrames = 90;

// Decodes a BMP, JPEG, PNG, PCX or TGA file; false with a message when it is none or damaged.
bool DecodePictureFile(const std::string& path, PixelBuffer& out, std::string& why);
// The same for bytes in memory.
bool DecodePictureBytes(const void* data, size_t size, PixelBuffer& out, std::string& why);
// The picture scaled to fit w x h keeping its proportions, centred on black.
void FitPicture(const PixelBuffer& picture, int w, int h, PixelBuffer& out);
// A 24-bit BMP file of the buffer.
std::vector<unsigned char> EncodeBmp(const PixelBuffer& picture);

// An effect preview is cut after this much work in this process, or once the saver would have
// played it this long (an effectSpeed far out of the usual range makes frames of hours).
const int kMaxEffectWorkMs = 3000;
const int kMaxEffectShowSeconds = 600;

struct EffectFrames {
  int width = 0, height = 0;
  bool cut = false;                         // cut short: the last frame is where the effect ends
  long long framesDrawn = 0;                // every frame wait of the effect
  std::vector<std::vector<BYTE>> frames;    // packed RGB, the kept ones, the final screen last
  std::vector<int> centiseconds;            // how long each kept frame stands
};

// Plays effect (0..87; 3, random, is shown as plain) at speed (the item's effectSpeed, any int, taken
// as the saver takes it) with `from` on the screen and `to` as the new picture, both width x height.
// A true *cancel cuts it at its next step.
void RenderEffectFrames(int effect, int speed, const PixelBuffer& from, const PixelBuffer& to, EffectFrames& out,
                        const std::atomic<bool>* cancel = nullptr);
// What the saver hands the transition engine for an item's effectSpeed.
int SaverEffectSpeed(int effectSpeed);
