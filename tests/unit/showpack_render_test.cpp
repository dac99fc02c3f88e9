// showpack render: frames of a show played on the simulated clock.
#ifdef SS_WITH_SHOWPACK
#include <dirent.h>
#include <math.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "tests/unit/showpack_fixture.h"
#include "tools/showpack/render/media_duration.h"

namespace showpack_test {
namespace {

// A decoded picture: three bytes a pixel in the order red, green, blue, rows packed from the top
// down without padding. When the file cannot be opened as PNG, w and h stay 0 and rgb stays empty.
struct Frame {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  // Packs the pixel as 0xRRGGBB, so that an expected value reads like the colour in the show. x
  // and y are not checked; in a 64-wide frame (9, 5) starts at byte (5 * 64 + 9) * 3 = 987.
  uint32_t At(int x, int y) const {
    const uint8_t* p = &rgb[((size_t)y * w + x) * 3];
    return (uint32_t)p[0] << 16 | p[1] << 8 | p[2];
  }
};

Frame ReadPngFile(const std::string& path) {
  Frame f;
  png_image img;
  memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return f;
  // Set after the header is read, because that call fills in the file's own format. PNG_IMAGE_SIZE
  // depends on it: 64 x 48 x 3 = 9216 bytes for a frame here.
  img.format = PNG_FORMAT_RGB;
  f.w = (int)img.width, f.h = (int)img.height;
  f.rgb.resize(PNG_IMAGE_SIZE(img));
  png_image_finish_read(&img, nullptr, f.rgb.data(), 0, nullptr);
  return f;
}

// A folder that cannot be opened counts as 0 frames. Names are matched by prefix alone, so gaps in
// the numbering go unnoticed here.
int CountFrames(const std::string& dir) {
  int n = 0;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) n += strncmp(e->d_name, "frame_", 6) == 0;
    closedir(d);
  }
  return n;
}

// Numbers start at 0 and are padded to five digits: k = 15 gives frame_00015.png. Frame k shows
// the moment k / fps after the start, or after --from when that is given.
std::string FrameName(const std::string& dir, int k) {
  char name[32];
  snprintf(name, sizeof name, "frame_%05d.png", k);
  return dir + "/" + name;
}

// The BMP of the fixture at (x, y), as RGB.
uint32_t BmpPixel(int x, int y, int w, int h) {
  // y is the row as stored, counted from the bottom: screen row r of a 30-row picture is y = 29 -
  // r. Green grows with y and blue with x, so a shifted or flipped picture gives other values.
  // BmpPixel(5, 27, 40, 30) has green 27 * 255 / 30 = 229 and blue 5 * 255 / 40 = 31, both rounded
  // down.
  return 0x80u << 16 | (uint32_t)(y * 255 / h) << 8 | (uint32_t)(x * 255 / w);
}

class RenderTest : public ShowpackTest {
 protected:
  std::string Show(const std::string& items) { return Write("show.json", "{\"items\": [" + items + "]}"); }
  // The frame is larger than the fixture's 40 x 30 picture, which leaves fill colour around it to
  // probe. The form of out decides the result: a plain name becomes a folder of PNG frames, v.mp4
  // or v.gif a video.
  RunResult Render(const std::string& input, const std::string& out, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"render", input, "-o", out, "--size", "64x48"};
    args.insert(args.end(), extra.begin(), extra.end());
    return Showpack(args);
  }
};

const char kPicture[] = "{\"kind\": \"picture\", \"name\": \"P\", \"file\": \"photo.bmp\"},";

// The picture covers x 10 to 49 and y 5 to 34. The probes sit on both sides of its first and last
// corner, so that an offset wrong by one pixel is caught.
TEST_F(RenderTest, APlainPictureOverAFillHeldForItsDelay) {
  Show(std::string(kPicture) +
       "{\"kind\": \"fill\", \"colour\": \"#204060\"},"
       "{\"kind\": \"show\", \"picture\": \"P\", \"startX\": 10, \"startY\": 5},"
       "{\"kind\": \"delay\", \"duration\": 1000}");
  RunResult r = Render(dir + "show.json", dir + "f", {"--fps", "10"});
  ASSERT_EQ(r.code, 0) << r.err;
  // 0.0 .. 1.0 s: drawing costs a few microseconds, so the show ends just after 1.0 s
  EXPECT_EQ(CountFrames(dir + "f"), 11);
  for (int k : {0, 9}) {
    Frame f = ReadPngFile(FrameName(dir + "f", k));
    ASSERT_EQ(f.w, 64);
    EXPECT_EQ(f.At(0, 0), 0x204060u);
    EXPECT_EQ(f.At(9, 5), 0x204060u);
    EXPECT_EQ(f.At(10, 5), BmpPixel(0, 29, 40, 30));  // BMP rows are stored bottom-up
    EXPECT_EQ(f.At(49, 34), BmpPixel(39, 0, 40, 30));
    EXPECT_EQ(f.At(50, 35), 0x204060u);
  }
}

TEST_F(RenderTest, AnEffectTakesItsFrameWaitsAndEndsOnThePicture) {
  // effectSpeed 1100 waits 10 ms a frame: WipeDown over 30 rows takes about 0.3 s
  Show(std::string(kPicture) +
       "{\"kind\": \"fill\", \"colour\": \"#000000\"},"
       "{\"kind\": \"show\", \"picture\": \"P\", \"effect\": \"WipeDown\", \"effectSpeed\": 1100},"
       "{\"kind\": \"delay\", \"duration\": 200}");
  RunResult r = Render(dir + "show.json", dir + "f", {"--fps", "100"});
  ASSERT_EQ(r.code, 0) << r.err;
  const int frames = CountFrames(dir + "f");
  // The wipe of about 0.3 s and the delay of 0.2 s make some 50 frames at 100 a second; the range
  // leaves room around that.
  EXPECT_GE(frames, 48);
  EXPECT_LE(frames, 56);
  // Frame 15 is at 0.15 s, about halfway through the 30 rows, so row 2 is well inside the drawn
  // part and row 28 well outside.
  Frame mid = ReadPngFile(FrameName(dir + "f", 15));
  EXPECT_EQ(mid.At(5, 2), BmpPixel(5, 27, 40, 30));  // the top rows are drawn
  EXPECT_EQ(mid.At(5, 28), 0u);                       // the bottom ones not yet
  Frame last = ReadPngFile(FrameName(dir + "f", frames - 1));
  EXPECT_EQ(last.At(5, 28), BmpPixel(5, 1, 40, 30));
}

// One pass lasts 0.5 + 0.5 = 1.0 s. Without --to the render stops after it; with --to the loop
// goes on until the cut.
TEST_F(RenderTest, AForeverLoopPlaysOnceUnlessCutAtTo) {
  Show(std::string(kPicture) +
       "{\"kind\": \"loop\", \"forever\": true, \"items\": ["
       "  {\"kind\": \"fill\", \"colour\": \"#ff0000\"}, {\"kind\": \"delay\", \"duration\": 500},"
       "  {\"kind\": \"fill\", \"colour\": \"#0000ff\"}, {\"kind\": \"delay\", \"duration\": 500}]}");
  RunResult r = Render(dir + "show.json", dir + "once", {"--fps", "10"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(CountFrames(dir + "once"), 11);
  EXPECT_EQ(ReadPngFile(FrameName(dir + "once", 10)).At(0, 0), 0x0000ffu);  // the pass ends blue
  // The start is included and the end is not: 3.5 - 1.1 = 2.4 s gives 24 frames. Numbering begins
  // at 0 again, so frame 5 is at 1.6 s, in the blue half of the second pass.
  r = Render(dir + "show.json", dir + "cut", {"--fps", "10", "--from", "1.1", "--to", "3.5"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(CountFrames(dir + "cut"), 24);  // 1.1 .. 3.4 s
  // the second pass: red from 1.0 s, blue from 1.5 s
  EXPECT_EQ(ReadPngFile(FrameName(dir + "cut", 0)).At(0, 0), 0xff0000u);
  EXPECT_EQ(ReadPngFile(FrameName(dir + "cut", 5)).At(0, 0), 0x0000ffu);
}

TEST_F(RenderTest, TheSaverRendersAsItsDescriptionDoes) {
  Show(std::string(kPicture) +
       "{\"kind\": \"show\", \"picture\": \"P\", \"startX\": \"centre\", \"startY\": \"centre\", \"effect\": \"SpiralClockwise\"},"
       "{\"kind\": \"line\", \"startX\": 0, \"startY\": 0, \"endX\": 63, \"endY\": 47, \"colour\": \"#ffff00\", \"penWidth\": 3},"
       "{\"kind\": \"delay\", \"duration\": 100}");
  ASSERT_EQ(Showpack({"build", dir + "show.json", "-o", dir + "s.scr", "--runtime", runtime}).code, 0);
  // the description's show is played from a temporary file, which goes with the render
  const std::string temp = dir + "temp";
  ASSERT_EQ(mkdir(temp.c_str(), 0700), 0);
  const char* before = getenv("TMPDIR");
  // The value is copied because setenv may overwrite what getenv returned; the pointer then just
  // tells a variable that was set from one that was not.
  const std::string kept = before ? before : "";
  setenv("TMPDIR", temp.c_str(), 1);
  const RunResult described = Render(dir + "show.json", dir + "a");
  // Put back before the assertions: a failing ASSERT leaves the test at once, and the changed
  // TMPDIR would stay for later tests in this process.
  before ? setenv("TMPDIR", kept.c_str(), 1) : unsetenv("TMPDIR");
  ASSERT_EQ(described.code, 0) << described.err;
  // rmdir fails on a folder that still holds something, so it checks and cleans up in one call.
  EXPECT_EQ(rmdir(temp.c_str()), 0) << "the temporary folder is left empty";
  ASSERT_EQ(Render(dir + "s.scr", dir + "b").code, 0);
  const int n = CountFrames(dir + "a");
  ASSERT_GT(n, 0);
  EXPECT_EQ(n, CountFrames(dir + "b"));
  const Frame a = ReadPngFile(FrameName(dir + "a", n - 1)), b = ReadPngFile(FrameName(dir + "b", n - 1));
  EXPECT_EQ(a.rgb, b.rgb);
  // At x = 32 the line from (0, 0) to (63, 47) is at y = 32 * 47 / 63, about 23.9, so a pen 3 wide
  // covers row 24.
  EXPECT_EQ(a.At(32, 24), 0xffff00u);  // the line crosses the picture
}

TEST_F(RenderTest, RefusesWhatBuildRefusesWithTheSameMessage) {
  const char* bad[] = {
      "{\"kind\": \"picture\", \"name\": \"P\", \"file\": \"tune.mid\"}, {\"kind\": \"show\", \"picture\": \"P\"}",
      "{\"kind\": \"show\", \"picture\": \"Nobody\"}",
      "{\"kind\": \"delay\", \"duraton\": 5}",
  };
  for (const char* items : bad) {
    Show(items);
    RunResult build = Showpack({"build", dir + "show.json", "-o", dir + "s.scr", "--runtime", runtime});
    RunResult render = Render(dir + "show.json", dir + "f");
    EXPECT_EQ(build.code, 1) << items;
    EXPECT_EQ(render.code, build.code) << items;
    EXPECT_EQ(render.err, build.err) << items;
    EXPECT_FALSE(Exists(dir + "f"));
  }
}

TEST_F(RenderTest, VideoAndGifThroughFfmpeg) {
  if (system("ffmpeg -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is not installed";
  Show(std::string(kPicture) + "{\"kind\": \"show\", \"picture\": \"P\", \"effect\": \"FadeFromBlack\"}, {\"kind\": \"delay\", \"duration\": 1000}");
  for (const char* name : {"v.mp4", "v.gif"}) {
    RunResult r = Render(dir + "show.json", dir + name, {"--fps", "20"});
    ASSERT_EQ(r.code, 0) << r.err;
    // ffprobe prints the fields in its own order, width before the frame count, whatever order
    // they are asked in; the sscanf below relies on that.
    const std::string probe = "ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames,width -of csv=p=0 '" + dir + name + "' > '" + dir + "probe.txt'";
    ASSERT_EQ(system(probe.c_str()), 0);
    int width = 0, frames = 0;
    sscanf(ReadBytes(dir + "probe.txt").c_str(), "%d,%d", &width, &frames);
    EXPECT_EQ(width, 64) << name;
    EXPECT_GE(frames, 20) << name;
    EXPECT_FALSE(Exists(dir + name + std::string(".partial")));
  }
}

// A real PCM WAV: 16-bit mono at 8 kHz, a 440 Hz tone of ms milliseconds.
std::string ToneWav(int ms) {
  const uint32_t samples = 8 * (uint32_t)ms, bytes = samples * 2;
  std::string w = "RIFF";
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) w += (char)(v >> (8 * i)); };
  auto u16 = [&](uint32_t v) { w += (char)v, w += (char)(v >> 8); };
  // The RIFF size counts what follows its own field: 4 bytes for WAVE, 24 for the fmt chunk, 8 for
  // the data header, then the samples. 700 ms make 5600 samples, or 11200 bytes.
  u32(36 + bytes), w += "WAVEfmt ", u32(16), u16(1), u16(1), u32(8000), u32(16000), u16(2), u16(16);
  w += "data", u32(bytes);
  for (uint32_t i = 0; i < samples; ++i) u16((uint16_t)(int16_t)(12000 * sin(2 * M_PI * 440 * i / 8000.0)));
  return w;
}

TEST_F(RenderTest, AVideoHearsTheSoundFromItsStartToItsStop) {
  if (system("ffmpeg -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is not installed";
  Write("tone.wav", ToneWav(700));
  // The tone lasts 0.7 s and repeats from 1.0 s, so its passes begin at 1.0, 1.7 and 2.4 s, and
  // the stop at 3.0 s cuts the last one short.
  Show("{\"kind\": \"media\", \"name\": \"T\", \"file\": \"tone.wav\"},"
       "{\"kind\": \"delay\", \"duration\": 1000}, {\"kind\": \"play\", \"media\": \"T\", \"repeat\": true},"
       "{\"kind\": \"delay\", \"duration\": 2000}, {\"kind\": \"stop\", \"media\": \"T\"},"
       "{\"kind\": \"delay\", \"duration\": 1000}");
  RunResult r = Render(dir + "show.json", dir + "v.mp4", {"--fps", "10"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("at    1.000 s: play T"), std::string::npos) << r.out;
  // loudness in 100 ms slices: silent before 1 s, the looping tone until 3 s, silent after
  ASSERT_EQ(system(("ffmpeg -loglevel error -y -i '" + dir + "v.mp4' -ac 1 -ar 8000 -f s16le '" + dir + "pcm'").c_str()), 0);
  const std::string pcm = ReadBytes(dir + "pcm");
  // The highest sample value in the 100 ms after t. The cast comes before the doubling, so the
  // offset is even and starts on a whole sample; sound that ends before t gives 0.
  auto loud = [&](double t) {
    int peak = 0;
    for (size_t i = (size_t)(t * 8000) * 2; i + 1 < pcm.size() && i < (size_t)((t + 0.1) * 8000) * 2; i += 2)
      peak = std::max(peak, abs((int)(int16_t)((uint8_t)pcm[i] | (uint8_t)pcm[i + 1] << 8)));
    return peak;
  };
  for (double t : {0.2, 0.8, 3.3, 3.8}) EXPECT_LT(loud(t), 500) << t;
  for (double t : {1.2, 1.9, 2.5, 2.8}) EXPECT_GT(loud(t), 5000) << t;  // 1.7 s and on: the second pass
}

// Four notes of a format-0 MIDI file, 0.5 s in all.
std::string Tune() {
  // The length is given because the bytes contain zeros, at which a plain literal would end. The
  // track length 0x27 must match the events: 3 + 4 * 8 + 4 = 39 bytes.
  std::string m("MThd\0\0\0\6\0\0\0\1\0\x60", 14);
  m += std::string("MTrk\0\0\0\x27", 8) + std::string("\0\xc0\0", 3);
  for (char n : {'\x3c', '\x3e', '\x40', '\x43'}) m += std::string("\0\x90", 2) + n + "\x64\x18\x80" + n + '\0';
  return m + std::string("\0\xff\x2f\0", 4);
}

TEST_F(RenderTest, AMidiItemIsHeardThroughTheSoftwareSynthesiser) {
  if (system("ffmpeg -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is not installed";
  Write("tune.mid", Tune());
  Show("{\"kind\": \"media\", \"name\": \"Tune\", \"file\": \"tune.mid\"},"
       "{\"kind\": \"delay\", \"duration\": 1000}, {\"kind\": \"play\", \"media\": \"Tune\"},"
       "{\"kind\": \"delay\", \"duration\": 1500}");
  RunResult r = Render(dir + "show.json", dir + "v.mp4", {"--fps", "10"});
  ASSERT_EQ(r.code, 0) << r.err;
  // The render has succeeded by now in either case: a missing synthesiser costs the sound, not the
  // video.
  if (system("fluidsynth --version >/dev/null 2>&1") != 0) {
    // without a synthesiser: silent, and the warning names the item
    EXPECT_NE(r.err.find("MIDI item \"Tune\" is silent"), std::string::npos) << r.err;
    return;
  }
  EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
  ASSERT_EQ(system(("ffmpeg -loglevel error -y -i '" + dir + "v.mp4' -ac 1 -ar 8000 -f s16le '" + dir + "pcm'").c_str()), 0);
  const std::string pcm = ReadBytes(dir + "pcm");
  auto loud = [&](double t) {
    int peak = 0;
    for (size_t i = (size_t)(t * 8000) * 2; i + 1 < pcm.size() && i < (size_t)((t + 0.2) * 8000) * 2; i += 2)
      peak = std::max(peak, abs((int)(int16_t)((uint8_t)pcm[i] | (uint8_t)pcm[i + 1] << 8)));
    return peak;
  };
  EXPECT_LT(loud(0.3), 100) << "silent before the play";
  EXPECT_GT(loud(1.1), 1000) << "the notes from 1 s";
}

TEST_F(RenderTest, AVideoShowsInItsWindowUntilStopped) {
  if (system("ffmpeg -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is not installed";
  // a red 20 x 12 video of 0.5 s (Microsoft Video 1, as the saver plays it), repeated until stopped
  ASSERT_EQ(system(("ffmpeg -loglevel error -y -f lavfi -i color=c=red:s=20x12:r=10:d=0.5 -c:v msvideo1 '" + dir + "v.avi'").c_str()), 0);
  // The window covers x 30 to 49 and y 20 to 31. (35, 25) is inside it; (29, 25) and (50, 25) are
  // the pixels just beyond its left and right edges.
  Show("{\"kind\": \"media\", \"name\": \"V\", \"file\": \"v.avi\"}, {\"kind\": \"fill\", \"colour\": \"#0000ff\"},"
       "{\"kind\": \"play\", \"media\": \"V\", \"repeat\": true, \"videoX\": 30, \"videoY\": 20},"
       "{\"kind\": \"delay\", \"duration\": 1200}, {\"kind\": \"stop\", \"media\": \"V\"}, {\"kind\": \"delay\", \"duration\": 500}");
  RunResult r = Render(dir + "show.json", dir + "f", {"--fps", "10"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
  for (int k : {1, 8, 11}) {  // 0.1 s, 0.8 s (its second pass), 1.1 s
    Frame f = ReadPngFile(FrameName(dir + "f", k));
    const uint32_t inside = f.At(35, 25);
    EXPECT_GT(inside >> 16, 200u) << "frame " << k;
    EXPECT_LT(inside & 0xff, 60u) << "frame " << k;
    EXPECT_EQ(f.At(29, 25), 0x0000ffu) << "frame " << k;
    EXPECT_EQ(f.At(50, 25), 0x0000ffu) << "frame " << k;
  }
  EXPECT_EQ(ReadPngFile(FrameName(dir + "f", 14)).At(35, 25), 0x0000ffu) << "stopped: the window is gone";
}

TEST(MediaSeconds, WaveAndMidiLengthsAreReadFromTheirFiles) {
  auto block = [](const std::string& bytes, DataBlock& b) {
    memcpy(b.Allocate((DWORD)bytes.size()), bytes.data(), bytes.size());
    return &b;
  };
  DataBlock a, b, c, d;
  double s = 0;
  ASSERT_TRUE(WaveSeconds(*block(ToneWav(700), a), s));
  EXPECT_NEAR(s, 0.7, 1e-9);
  ASSERT_TRUE(MidiSeconds(*block(Tune(), b), s));
  EXPECT_NEAR(s, 0.5, 1e-9);  // 96 ticks at 96 a quarter, 120 beats a minute
  // a tempo of 60 beats a minute (1,000,000 us a quarter) at its start: twice as long
  std::string slow = Tune();
  // Byte 22 is where the events begin, after the 14-byte file header and the 8-byte track header,
  // so the tempo applies before the first note.
  slow.insert(22, std::string("\0\xff\x51\x03\x0f\x42\x40", 7));
  // The low byte of the track length grows with the 7 bytes put in, from 39 to 46; otherwise the
  // track would end before its last events.
  slow[21] = (char)(slow[21] + 7);
  ASSERT_TRUE(MidiSeconds(*block(slow, c), s));
  EXPECT_NEAR(s, 1.0, 1e-9);
  EXPECT_FALSE(MidiSeconds(*block(Tune().substr(0, 10), d), s));
}

TEST_F(RenderTest, APlayThatWaitsHoldsTheShowAsLongAsItsSound) {
  Write("tone.wav", ToneWav(700));
  Show("{\"kind\": \"media\", \"name\": \"T\", \"file\": \"tone.wav\"}, {\"kind\": \"fill\", \"colour\": \"#0000ff\"},"
       "{\"kind\": \"play\", \"media\": \"T\", \"waitUntilDone\": true, \"passes\": 2},"
       "{\"kind\": \"fill\", \"colour\": \"#ff0000\"}, {\"kind\": \"delay\", \"duration\": 300}");
  RunResult r = Render(dir + "show.json", dir + "f", {"--fps", "10"});
  ASSERT_EQ(r.code, 0) << r.err;
  // Two passes of 0.7 s end at 1.4 s. Frame 14 falls on that very moment and is left out; 13 and
  // 15 lie on either side.
  EXPECT_EQ(ReadPngFile(FrameName(dir + "f", 13)).At(5, 5), 0x0000ffu) << "1.3 s: the second pass plays";
  EXPECT_EQ(ReadPngFile(FrameName(dir + "f", 15)).At(5, 5), 0xff0000u) << "1.5 s: both passes are over";
  // and an MP4 hears both passes
  if (system("ffmpeg -version >/dev/null 2>&1") != 0) return;
  ASSERT_EQ(Render(dir + "show.json", dir + "v.mp4", {"--fps", "10"}).code, 0);
  ASSERT_EQ(system(("ffmpeg -loglevel error -y -i '" + dir + "v.mp4' -ac 1 -ar 8000 -f s16le '" + dir + "pcm'").c_str()), 0);
  const std::string pcm = ReadBytes(dir + "pcm");
  int peak = 0;
  for (size_t i = (size_t)(1.1 * 8000) * 2; i + 1 < pcm.size() && i < (size_t)(1.3 * 8000) * 2; i += 2)
    peak = std::max(peak, abs((int)(int16_t)((uint8_t)pcm[i] | (uint8_t)pcm[i + 1] << 8)));
  EXPECT_GT(peak, 5000) << "1.1 s: the second pass sounds";
}

}  // namespace
}  // namespace showpack_test
#endif
