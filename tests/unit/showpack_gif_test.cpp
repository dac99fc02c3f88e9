// The render's GIF: the LZW stream and the frames as giflib reads them back, the palette of a few
// colours, and render's GIF of a show at its default size and pace.
#ifdef SS_WITH_SHOWPACK
#include <gif_lib.h>

#include <random>

#include "tests/unit/showpack_fixture.h"
#include "tools/showpack/render/gif_palette.h"
#include "tools/showpack/render/gif_writer.h"

namespace showpack_test {
namespace {

// Every frame of a GIF composed as a viewer shows it (frames left in place, transparent pixels
// keep what was there), as palette indices, with each frame's delay.
struct Decoded {
  int width = 0, height = 0;
  std::vector<std::vector<uint8_t>> screens;
  std::vector<int> delays;
  std::vector<uint8_t> palette;
};

Decoded ReadGif(const std::string& path) {
  Decoded d;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) return d;
  if (DGifSlurp(gif) != GIF_OK) return DGifCloseFile(gif, &error), d;
  d.width = gif->SWidth, d.height = gif->SHeight;
  if (gif->SColorMap)
    for (int i = 0; i < gif->SColorMap->ColorCount; ++i)
      d.palette.insert(d.palette.end(), {gif->SColorMap->Colors[i].Red, gif->SColorMap->Colors[i].Green, gif->SColorMap->Colors[i].Blue});
  std::vector<uint8_t> screen((size_t)d.width * d.height, 0);
  for (int k = 0; k < gif->ImageCount; ++k) {
    const SavedImage& image = gif->SavedImages[k];
    GraphicsControlBlock gcb;
    gcb.TransparentColor = NO_TRANSPARENT_COLOR, gcb.DelayTime = 0;
    DGifSavedExtensionToGCB(gif, k, &gcb);
    const GifImageDesc& r = image.ImageDesc;
    for (int y = 0; y < r.Height; ++y)
      for (int x = 0; x < r.Width; ++x) {
        const uint8_t v = image.RasterBits[y * r.Width + x];
        if (v != gcb.TransparentColor) screen[(size_t)(r.Top + y) * d.width + r.Left + x] = v;
      }
    d.screens.push_back(screen);
    d.delays.push_back(gcb.DelayTime);
  }
  DGifCloseFile(gif, &error);
  return d;
}

class GifTest : public ShowpackTest {};

TEST_F(GifTest, FramesReadBackExactlyWithTheirDelays) {
  const int w = 300, h = 200;
  uint8_t palette[256 * 3] = {};
  for (int i = 0; i < 256; ++i) palette[i * 3] = palette[i * 3 + 1] = palette[i * 3 + 2] = (uint8_t)i;
  std::mt19937 random(7);
  // noise (the code table fills and starts again many times), the same again, a changed corner,
  // one flat colour, a ramp
  std::vector<std::vector<uint8_t>> frames(5, std::vector<uint8_t>((size_t)w * h));
  for (uint8_t& v : frames[0]) v = (uint8_t)(random() % 255);
  frames[1] = frames[0];
  frames[2] = frames[1];
  for (int y = 150; y < 170; ++y)
    for (int x = 280; x < 300; ++x) frames[2][(size_t)y * w + x] = 3;
  std::fill(frames[3].begin(), frames[3].end(), 17);
  for (size_t i = 0; i < frames[4].size(); ++i) frames[4][i] = (uint8_t)(i % w * 254 / w);
  const std::string path = dir + "t.gif";
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  GifWriter writer(f, w, h, palette, 255);
  for (size_t k = 0; k < frames.size(); ++k) ASSERT_TRUE(writer.Frame(frames[k], (int)k + 3));
  ASSERT_TRUE(writer.Finish());
  fclose(f);
  const Decoded d = ReadGif(path);
  ASSERT_EQ(d.width, w);
  ASSERT_EQ(d.screens.size(), frames.size());
  for (size_t k = 0; k < frames.size(); ++k) {
    EXPECT_TRUE(d.screens[k] == frames[k]) << "frame " << k;
    EXPECT_EQ(d.delays[k], (int)k + 3);
  }
  // the unchanged frame is one pixel; the changed corner alone is stored
  EXPECT_LT(ReadBytes(path).size(), (size_t)w * h * 3);
}

TEST_F(GifTest, APaletteOfFewColoursHoldsThemExactly) {
  const uint32_t colours[] = {0x000000, 0xffffff, 0xff0000, 0x204060, 0x80c0a0};
  PixelBuffer frame;
  frame.Resize(50, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 50; ++x) {
      const uint32_t c = colours[(x / 10 + y / 8) % 5];
      BYTE* p = frame.At(x, y);
      p[0] = (BYTE)(c >> 16), p[1] = (BYTE)(c >> 8), p[2] = (BYTE)c;
    }
  GifPalette palette;
  palette.Count(frame, 1);
  palette.Build();
  EXPECT_EQ(palette.Used(), 5);
  std::vector<uint8_t> indices;
  palette.Map(frame, indices);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 50; ++x) {
      const uint8_t* c = palette.Rgb() + indices[(size_t)y * 50 + x] * 3;
      ASSERT_EQ(RGB(c[0], c[1], c[2]), frame.Pixel(x, y)) << x << "," << y;
    }
}

TEST_F(GifTest, RenderScalesAndPacesAGifByDefault) {
  WriteBytes(dir + "photo.bmp", Bmp(40, 30));
  Write("show.json", "{\"items\": [{\"kind\": \"picture\", \"name\": \"P\", \"file\": \"photo.bmp\", \"fitToScreen\": true},"
                     "{\"kind\": \"show\", \"picture\": \"P\", \"effect\": \"WipeDown\"}, {\"kind\": \"delay\", \"duration\": 2000}]}");
  RunResult r = Showpack({"render", dir + "show.json", "-o", dir + "v.gif", "--size", "1280x720"});
  ASSERT_EQ(r.code, 0) << r.err;
  const Decoded d = ReadGif(dir + "v.gif");
  EXPECT_EQ(d.width, 640);
  EXPECT_EQ(d.height, 360);
  int centiseconds = 0;
  for (int v : d.delays) centiseconds += v;
  EXPECT_NEAR(centiseconds, 200, 12);  // the show's 2 s and its wipe
  EXPECT_NEAR((double)d.screens.size(), centiseconds * 15 / 100.0, 1.5);
  // the last screen is the picture filling the screen: not black in the middle
  const uint8_t* c = &d.palette[d.screens.back()[(size_t)180 * 640 + 320] * 3];
  EXPECT_GT(c[0] + c[1] + c[2], 100);
  r = Showpack({"render", dir + "show.json", "-o", dir + "w.gif", "--size", "320x200", "--gif-width", "0", "--fps", "10"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadGif(dir + "w.gif").width, 320);
}

}  // namespace
}  // namespace showpack_test
#endif
