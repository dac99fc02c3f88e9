// Pixel effects: the fades' clock pacing and levels, their failure paths, the colour morph's
// frames and its stop, and the final picture on many sizes.
#include <string.h>
#include "tests/unit/transitions_family_fixture.h"

namespace {

using namespace family_test;

RecordedCall Call(RecordedCall::Kind kind, int x = 0, int y = 0, int w = 0, int h = 0) {
  return RecordedCall{kind, x, y, w, h, 0, 0, 0};
}
RecordedCall Sleep(int ms) { return Call(RecordedCall::Sleep, ms); }

// A recorder whose picture bitmap is 3 x 2 with every byte 255, that notes the level of each fade
// frame (the output byte is 255 * level / 256) and whose drawing may take time.
struct FadeRecorder : EffectRecorder {
  DWORD drawMs = 0;
  std::vector<int> outputs;
  FadeRecorder() { fadeWidth = 3, fadeHeight = 2; }
  bool BeginFade(FadeBits& bits) override {
    if (!EffectRecorder::BeginFade(bits)) return false;
    memset(const_cast<BYTE*>(bits.source), 255, bits.size);
    output = bits.output;
    return true;
  }
  void PutFade() override {
    EffectRecorder::PutFade();
    outputs.push_back(output[0]);
    ticks += drawMs;
  }
  BYTE* output = nullptr;
};

TEST(Fades, PacedByTheClock) {
  struct Case {
    int id, speed;
    DWORD t;  // frame time: 11 (12 for FadeToBlack) - speed / 100
  } cases[] = {{FadeFromBlack, 500, 6}, {FadeToBlack, 500, 7}, {FadeToBlack, 1100, 1},
               {FadeFromBlack, 1000, 1}, {FadeToBlack, -150, 13}};
  for (const Case& k : cases) {
    FadeRecorder r;
    RunEffect(r, k.id, 5, 4, k.speed);
    // Drawing takes no time here: every level is drawn once, 256 frames in 255 * t ms.
    Calls want = {Call(RecordedCall::BeginFade, 0, 0, 3, 2)};
    for (int f = 0; f < 256; ++f)
      want.insert(want.end(), {Call(RecordedCall::PutFade), Call(RecordedCall::StopTest), Sleep(f ? (int)k.t : 0)});
    want.push_back(Call(RecordedCall::EndFade));
    want.push_back(k.id == FadeFromBlack ? D(0, 0, 5, 4) : Call(RecordedCall::Black, 0, 0, 5, 4));
    EXPECT_EQ(r.calls, want) << k.id << " at " << k.speed;
    EXPECT_EQ(r.ticks, 255 * k.t);
    ASSERT_EQ(r.outputs.size(), 256u);
    for (int f = 0; f < 256; ++f) {
      const int level = k.id == FadeFromBlack ? f : 255 - f;
      ASSERT_EQ(r.outputs[f], 255 * level / 256) << f;
    }
  }
}

TEST(Fades, NoFrameTimeShowsTheEndAtOnce) {
  // Speed 1100: FadeFromBlack has t = 0; beyond (t < 0) the same for both.
  const Calls direct = {Call(RecordedCall::BeginFade, 0, 0, 3, 2), Call(RecordedCall::EndFade),
                        D(0, 0, 5, 4)};
  for (int speed : {1100, 1200, 5000}) {
    FadeRecorder r;
    RunEffect(r, FadeFromBlack, 5, 4, speed);
    EXPECT_EQ(r.calls, direct) << speed;
  }
  FadeRecorder r;
  RunEffect(r, FadeToBlack, 5, 4, 1300);
  EXPECT_EQ(r.calls, (Calls{Call(RecordedCall::BeginFade, 0, 0, 3, 2), Call(RecordedCall::EndFade),
                            Call(RecordedCall::Black, 0, 0, 5, 4)}));
}

TEST(Fades, SlowDrawingSkipsLevels) {
  // t = 6 and 11 ms a frame: level f is floor(11 n / 6) at frame n; no sleep; the last level drawn
  // is 254 (FadeToBlack: 1), and the final copy or the black fill follows all the same.
  for (int id : {FadeFromBlack, FadeToBlack}) {
    FadeRecorder r;
    r.drawMs = 11;
    RunEffect(r, id, 5, 4, id == FadeFromBlack ? 500 : 600);
    EXPECT_EQ(r.Count(RecordedCall::Sleep), 0) << id;
    ASSERT_EQ(r.outputs.size(), 140u) << id;
    for (int n = 0; n < 140; ++n) {
      const int f = 11 * n / 6, level = id == FadeFromBlack ? f : 255 - f;
      ASSERT_EQ(r.outputs[n], 255 * level / 256) << id << " frame " << n;
    }
    EXPECT_EQ(r.calls.back(), id == FadeFromBlack ? D(0, 0, 5, 4) : Call(RecordedCall::Black, 0, 0, 5, 4));
  }
  // 4 ms a frame with t = 6: some levels come twice, the clock not having reached the next.
  FadeRecorder r;
  r.drawMs = 4;
  RunEffect(r, FadeFromBlack, 5, 4, 500);
  EXPECT_EQ(std::vector<int>(r.outputs.begin(), r.outputs.begin() + 6),
            (std::vector<int>{0, 0, 1 * 255 / 256, 2 * 255 / 256, 2 * 255 / 256, 3 * 255 / 256}));
  EXPECT_EQ(r.Count(RecordedCall::Sleep), 0);
}

TEST(Fades, WithoutSectionsNothingIsDrawn) {
  for (int id : {FadeFromBlack, FadeToBlack}) {
    EffectRecorder r;  // fadeWidth 0: no picture bitmap
    RunEffect(r, id, 5, 4, 500);
    EXPECT_EQ(r.calls, (Calls{Call(RecordedCall::BeginFade)})) << id;
  }
}

TEST(Fades, AStopEndsTheFadeAfterTheFrameDrawn) {
  // Stopped from the start: one frame is drawn (the screen canvas leaves it out), the sections go,
  // and the end is asked for all the same (left out as well); no sleep paces what is not seen.
  for (int id : {FadeFromBlack, FadeToBlack}) {
    FadeRecorder r;
    r.stopRequested = true;
    RunEffect(r, id, 5, 4, 700);
    EXPECT_EQ(r.calls, (Calls{Call(RecordedCall::BeginFade, 0, 0, 3, 2), Call(RecordedCall::PutFade),
                              Call(RecordedCall::StopTest), Call(RecordedCall::EndFade),
                              id == FadeFromBlack ? D(0, 0, 5, 4) : Call(RecordedCall::Black, 0, 0, 5, 4)}))
        << id;
  }
}

TEST(Fades, DrawTheBitmapAtItsOwnSizeThenTheComposedPicture) {
  // The bitmap (its pixels 200, 100, 40) is bottom-up in the sections and lands the right way up;
  // where the final copy does not reach, FadeFromBlack's last level (v * 255 / 256) stays.
  SoftwareCanvas c;
  c.screen.Resize(12, 10);
  c.screen.Fill(kOldScreen);
  c.picture.Resize(6, 5);
  c.picture.Fill(RGB(200, 100, 40));
  c.picture.At(5, 0)[0] = 10;  // top-right red 10, outside the target
  RECT target = {0, 0, 4, 3};
  TransitionEngine engine(FadeFromBlack);
  engine.SetTarget(&target);
  POINT position = {1, 2};
  engine.Run(c, position, 1000, 0, 0);
  EXPECT_EQ(c.screen.Pixel(1, 2), RGB(200, 100, 40));     // the final copy
  EXPECT_EQ(c.screen.Pixel(1 + 5, 2), RGB(9, 99, 39));     // the last level
  EXPECT_EQ(c.screen.Pixel(1 + 5, 2 + 4), RGB(199, 99, 39));
  EXPECT_EQ(c.screen.Pixel(0, 2), kOldScreen);
  EXPECT_EQ(c.screen.Pixel(7, 7), kOldScreen);
}

// A morph between the old screen and the picture; stops after stopAt stop tests (0: never).
struct MorphScene {
  struct Canvas : SoftwareCanvas {
    int stopAt = 0, tests = 0;
    bool StopRequested() override { return stopAt && ++tests >= stopAt; }
  } c;
  MorphScene(int w, int h) {
    c.screen.Resize(w + 2, h + 2);
    c.screen.Fill(RGB(10, 20, 30));
    c.picture.Resize(w, h);
    c.picture.Fill(RGB(10, 20, 30));
  }
  void Run(int w, int h) {
    RECT target = {0, 0, w, h};
    TransitionEngine engine(ColourMorph);
    engine.SetTarget(&target);
    POINT position = {1, 1};
    engine.Run(c, position, kSpeed, 0, 0);
  }
};

TEST(ColourMorph, IdenticalPicturesTakeOneFrame) {
  EffectRecorder r;  // both areas read as black
  RunEffect(r, ColourMorph, 4, 3, kSpeed);
  EXPECT_EQ(r.calls, (Calls{Call(RecordedCall::BeginMorph, 0, 0, 4, 3), Call(RecordedCall::PutMorph),
                            Call(RecordedCall::PutMorph), Call(RecordedCall::StopTest), Wt(),
                            Call(RecordedCall::EndMorph)}));
}

TEST(ColourMorph, FramesFollowTheLargestDifference) {
  struct Case {
    int stopAt;
    long long waits;
    BYTE shown;  // the differing channel at the end
  } cases[] = {{0, 200, 210}, {1, 0, 11}, {50, 49, 60}, {200, 199, 210}};
  for (const Case& k : cases) {
    // One pixel differs by 200 in red, one by 20 down in blue: 200 frames, the last shows both.
    MorphScene s(5, 4);
    s.c.picture.At(3, 2)[0] = 210;
    s.c.picture.At(0, 1)[2] = 10;
    s.c.stopAt = k.stopAt;
    s.Run(5, 4);
    EXPECT_EQ(s.c.waits, k.waits) << k.stopAt;
    EXPECT_EQ(s.c.screen.At(1 + 3, 1 + 2)[0], k.shown) << k.stopAt;
    const int blueSteps = k.stopAt ? (k.stopAt < 20 ? k.stopAt : 20) : 20;
    EXPECT_EQ(s.c.screen.At(1 + 0, 1 + 1)[2], 30 - blueSteps) << k.stopAt;
    EXPECT_EQ(s.c.screen.Pixel(0, 0), RGB(10, 20, 30));
    EXPECT_EQ(s.c.screen.Pixel(6, 5), RGB(10, 20, 30));
  }
}

TEST(ColourMorph, WithoutPixelBuffersShowsTheNewPicture) {
  struct NoBuffers : EffectRecorder {
    bool BeginMorph(int, int, MorphBits&) override { return false; }
  } r;
  RunEffect(r, ColourMorph, 4, 3, kSpeed);
  EXPECT_EQ(r.calls, (Calls{D(0, 0, 4, 3)}));
  EffectRecorder huge;  // more pixels than two buffers may hold: nothing is read
  RunEffect(huge, ColourMorph, 1 << 14, 1 << 14, kSpeed);
  EXPECT_EQ(huge.calls, (Calls{D(0, 0, 1 << 14, 1 << 14)}));
}

TEST(PixelEffects, EveryMemberEndsWithItsFinalPicture) {
  const Size sizes[] = {{1, 1}, {1, 7}, {7, 1}, {2, 2}, {5, 3}, {3, 5}, {9, 17}, {16, 20}, {41, 31}};
  for (const Size& s : sizes)
    for (int id : {FadeFromBlack, FadeToBlack, ColourMorph}) {
      const Outcome o = RunOnSoftware(id, s.w, s.h, id == FadeToBlack);
      EXPECT_EQ(o.wrong, 0) << "effect " << id << " on " << s.w << "x" << s.h;
    }
}

}  // namespace
