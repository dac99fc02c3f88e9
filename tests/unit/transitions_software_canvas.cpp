// The software renderer's transfers (clipping, what counts as outside) and its pixel operations.
#include <gtest/gtest.h>
#include <vector>
#include "transitions/effect_recorder.h"
#include "transitions/software_canvas.h"

namespace {

// Byte i holds (i * 7 + seed) modulo 256, so neighbouring bytes differ by 7 and no pixel has three
// equal bytes. A copy shifted by a pixel therefore shows up, and no patterned pixel equals the
// white that the clipping test uses for "untouched".
void Pattern(PixelBuffer& b, int w, int h, int seed) {
  b.Resize(w, h);
  for (size_t i = 0; i < b.rgb.size(); ++i) b.rgb[i] = (BYTE)(i * 7 + seed);
}

TEST(SoftwareCanvas, CopyPixelsClipsToBothBuffers) {
  PixelBuffer src, dst;
  Pattern(src, 4, 3, 1);
  struct Case {
    // Clipping at the destination is not counted, reading past the source is: with dx = -2 half of
    // the 12 pixels vanish and outside stays 0, while sx = -1 misses one column of 3 rows, giving
    // 3 outside and 9 copied. From (2, 1) a 4 x 4 block finds 2 x 2 source pixels, so 12 are
    // outside.
    int dx, dy, sx, sy, w, h;
    long long outside;
    int copied;  // destination pixels that changed
  } cases[] = {
      {0, 0, 0, 0, 4, 3, 0, 12},   {1, 1, 0, 0, 4, 3, 0, 12},  {4, 4, 0, 0, 4, 3, 0, 1},
      {-2, 0, 0, 0, 4, 3, 0, 6},   {0, 0, -1, 0, 4, 3, 3, 9},  {0, 0, 2, 1, 4, 4, 12, 4},
      {0, 0, 0, 0, 0, 3, 0, 0},    {0, 0, 0, 0, 4, -1, 0, 0},  {0, 0, 5, 0, 2, 2, 4, 0},
      {-9, -9, 0, 0, 4, 3, 0, 0},
  };
  for (const Case& k : cases) {
    dst.Resize(5, 5);
    dst.Fill(RGB(255, 255, 255));
    EXPECT_EQ(CopyPixels(dst, k.dx, k.dy, src, k.sx, k.sy, k.w, k.h), k.outside) << k.dx << "," << k.sx;
    int changed = 0;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) {
        if (dst.Pixel(x, y) == RGB(255, 255, 255)) continue;
        ++changed;
        // Maps the destination pixel back to its source, so clipping at the left or top must move
        // the source start along with the destination start.
        EXPECT_EQ(dst.Pixel(x, y), src.Pixel(x - k.dx + k.sx, y - k.dy + k.sy));
      }
    EXPECT_EQ(changed, k.copied) << k.dx << "," << k.dy << " from " << k.sx << "," << k.sy;
  }
}

TEST(SoftwareCanvas, PixelBufferRefusesHugeSizes) {
  PixelBuffer b;
  // One row of 40000 pixels is little memory, so the side length is refused by itself, apart from
  // the total size.
  EXPECT_FALSE(b.Resize(40000, 1));
  EXPECT_FALSE(b.Resize(-1, 1));
  EXPECT_FALSE(b.Resize(20000, 20000));
  EXPECT_TRUE(b.Resize(0, 0));
}

TEST(SoftwareCanvas, SnapshotHoldsTheOldScreen) {
  SoftwareCanvas c;
  Pattern(c.screen, 8, 6, 3);
  const PixelBuffer before = c.screen;
  // Transfers count from the origin: the 4 x 3 area covers screen columns 2 to 5 and rows 1 to 3,
  // which makes column 6 the first that the black fill must leave alone.
  c.originX = 2, c.originY = 1;
  c.TakeSnapshot(4, 3);
  c.FillBlack(0, 0, 4, 3);
  EXPECT_EQ(c.screen.Pixel(2, 1), 0u);
  EXPECT_EQ(c.screen.Pixel(6, 1), before.Pixel(6, 1));
  c.DrawFromSnapshot(0, 0, 4, 3, 0, 0);
  // Comparing the whole buffer shows both that the area came back and that nothing around it
  // changed.
  EXPECT_EQ(c.screen.rgb, before.rgb);
  c.DrawFromSnapshot(0, 0, 1, 1, 4, 0);  // outside the snapshot
  EXPECT_EQ(c.outsidePixels, 1);
  c.ReleaseSnapshot();
}

TEST(SoftwareCanvas, MorphPixelsAreTopDownBgrQuads) {
  SoftwareCanvas c;
  Pattern(c.screen, 6, 5, 9);
  Pattern(c.work, 3, 2, 4);
  c.originX = 4, c.originY = 3;  // the 3 x 2 area reaches past the screen's right edge
  MorphBits m;
  ASSERT_TRUE(c.BeginMorph(3, 2, m));
  ASSERT_EQ(m.size, 3u * 2 * 4);
  // At gives red, green, blue, so index 2 there is the blue that the quad stores first.
  EXPECT_EQ(m.current[0], c.screen.At(4, 3)[2]);  // blue first
  EXPECT_EQ(m.current[4 + 2], c.screen.At(5, 3)[0]);
  EXPECT_EQ(m.current[2 * 4 + 1], 0);  // pixel (6, 3) is off the screen: black
  // Row 1, column 1 of a picture 3 wide is quad 3 + 1; offset 2 in it is red.
  EXPECT_EQ(m.target[(3 + 1) * 4 + 2], c.work.At(1, 1)[0]);
  for (DWORD i = 3; i < m.size; i += 4) EXPECT_EQ(m.current[i], m.target[i]);  // the unused bytes agree
  memcpy(m.current, m.target, m.size);
  c.PutMorph();
  EXPECT_EQ(c.screen.Pixel(5, 4), c.work.Pixel(1, 1));
  EXPECT_EQ(c.screen.Pixel(4, 3), c.work.Pixel(0, 0));
  c.EndMorph();
}

TEST(SoftwareCanvas, FadeSectionsAreBottomUpBgrQuads) {
  SoftwareCanvas c;
  c.screen.Resize(6, 4);
  Pattern(c.picture, 3, 2, 5);
  FadeBits f;
  ASSERT_TRUE(c.BeginFade(f));
  EXPECT_EQ(f.width, 3);
  EXPECT_EQ(f.height, 2);
  EXPECT_EQ(f.rows, 2);
  EXPECT_EQ(f.size, 24u);                         // 3 pixels of 4 bytes x 2 rows
  EXPECT_EQ(f.source[0], c.picture.At(0, 1)[2]);  // first stored row is the bottom one, blue first
  // A row takes 12 bytes, so this is the second stored row, the picture's top one: pixel 1, red.
  EXPECT_EQ(f.source[12 + 4 + 2], c.picture.At(1, 0)[0]);
  for (DWORD i = 0; i < f.size; ++i) f.output[i] = f.source[i];
  c.originX = 1, c.originY = 1;
  c.PutFade();
  EXPECT_EQ(c.screen.Pixel(1, 1), c.picture.Pixel(0, 0));
  EXPECT_EQ(c.screen.Pixel(3, 2), c.picture.Pixel(2, 1));
  // The picture covers screen columns 1 to 3, so column 4 must stay black.
  EXPECT_EQ(c.screen.Pixel(4, 2), 0u);
  c.EndFade();

  SoftwareCanvas empty;
  EXPECT_FALSE(empty.BeginFade(f));
  EffectRecorder r;
  EXPECT_FALSE(r.BeginFade(f));
  r.fadeWidth = 5, r.fadeHeight = 2;
  ASSERT_TRUE(r.BeginFade(f));
  EXPECT_EQ(f.size, 40u);
}

}  // namespace
