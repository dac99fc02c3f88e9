// The pictures the studio's page shows: thumbnails of the show's image files, and an effect played
// frame by frame over two pictures by the transition engine on the software canvas.
#pragma once
#include <stdint.h>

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

struct EffectFrames {
  int width = 0, height = 0;
  long long framesDrawn = 0;                // every frame wait of the effect
  std::vector<std::vector<BYTE>> frames;    // packed RGB, the kept ones, the final screen last
  std::vector<int> centiseconds;            // how long each kept frame stands
};

// Plays effect (0..87; 3, random, is shown as plain) at speed (the item's effectSpeed) with `from`
// on the screen and `to` as the new picture, both width x height.
void RenderEffectFrames(int effect, int speed, const PixelBuffer& from, const PixelBuffer& to, EffectFrames& out);
