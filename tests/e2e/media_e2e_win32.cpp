// The saver's media end to end: a .scr with WAV, MP3, MIDI and AVI items runs under Wine in Xvfb
// with its sound going through tests/media/asound.conf into a capture file and its MIDI to the test
// driver's log (this program's environment, given by ctest, is the saver's). While the show plays,
// the test samples the capture's length, the MIDI log and the video's pixels with their times.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "show/control_items.h"
#include "show/media_items.h"
#include "tests/e2e/probe_win32.h"
#include "tests/e2e/saver_e2e_support.h"
#include "tests/e2e/scr_runner_win32.h"

using namespace saver_e2e;

namespace {

const COLORREF kEndColour = RGB(0, 200, 0);
const POINT kVideoAt = {40, 40};  // red320.avi's window: 320 x 240 of pure red
const DWORD kPromptStopMs = 10000;  // a stop that takes longer than this counts as never

std::vector<BYTE> ReadAll(const std::string& path) {
  std::vector<BYTE> bytes;
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  if (f == INVALID_HANDLE_VALUE) return bytes;
  DWORD size = GetFileSize(f, nullptr), got = 0;
  bytes.resize(size);
  if (size && !ReadFile(f, bytes.data(), size, &got, nullptr)) got = 0;
  bytes.resize(got);
  CloseHandle(f);
  return bytes;
}

std::string Env(const char* name) {
  char value[MAX_PATH] = "";
  GetEnvironmentVariableA(name, value, sizeof value);
  return value;
}
std::string CapturePath() { return "Z:" + Env("SS_AUDIO_CAPTURE"); }  // a Unix path: ALSA writes it
std::string MidiLogPath() { return Env("SS_MIDI_LOG"); }

// The raw capture (44100 Hz, 16-bit stereo) in 10 ms blocks: the sounding ones and their pitch.
struct Sound {
  static const size_t kBlock = 441;
  explicit Sound(const std::vector<BYTE>& raw) {
    for (size_t i = 0; i + 4 <= raw.size(); i += 4) left.push_back((short)(raw[i] | raw[i + 1] << 8));
  }
  bool Sounding(size_t b) const {
    int peak = 0;
    for (size_t i = b; i < b + kBlock; ++i) peak = std::max(peak, std::abs((int)left[i]));
    return peak > 3000;
  }
  double Pitch(size_t b) const {
    size_t crossings = 0;
    for (size_t i = b + 1; i < b + kBlock; ++i) crossings += left[i - 1] < 0 && left[i] >= 0;
    return crossings * 100.0;
  }
  // Runs of sounding blocks of one pitch (a block counts crossings in 10 ms, so a block's pitch is
  // within 100 Hz of the tone's; a run takes blocks within 30% of its mean). Runs under 30 ms are
  // the clicks between two sounds. Each run: mean pitch, seconds, byte offset of its start.
  struct Run { double pitch, seconds; size_t byte; };
  std::vector<Run> Runs() const {
    std::vector<Run> runs;
    double crossings = 0;
    for (size_t b = 0; b + kBlock <= left.size(); b += kBlock) {
      if (!Sounding(b)) continue;
      double p = Pitch(b);
      if (runs.empty() || std::abs(p - runs.back().pitch) > 0.3 * runs.back().pitch) {
        if (!runs.empty() && runs.back().seconds < 0.03) runs.pop_back();
        runs.push_back({p, 0, b * 4});
        crossings = 0;
      }
      runs.back().seconds += 0.01;
      crossings += p;
      runs.back().pitch = crossings / (runs.back().seconds * 100);
    }
    if (!runs.empty() && runs.back().seconds < 0.03) runs.pop_back();
    return runs;
  }
  std::vector<short> left;
};

int NoteOns(const std::string& log) {
  int count = 0;
  for (size_t at = 0; (at = log.find(' ', at)) != std::string::npos; ++at) {
    unsigned long m = strtoul(log.c_str() + at + 1, nullptr, 16);
    count += (m & 0xF0) == 0x90 && ((m >> 16) & 0xFF) != 0;
  }
  return count;
}

bool IsRed(COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60; }
COLORREF Pixel(int x, int y) {
  Capture c;
  RECT r = {x, y, x + 1, y + 1};
  return CaptureRect(r, c) ? c.PixelAt(0, 0) : CLR_INVALID;
}

// What the watcher saw, in milliseconds from the window's appearance (-1: never).
struct Timeline {
  struct Sample { DWORD ms; size_t captureBytes; int notes; bool red; };
  std::vector<Sample> samples;
  DWORD inputAt = 0;  // GetTickCount of the stopping input
  long FirstBytes(size_t bytes) const {
    for (const Sample& s : samples) if (s.captureBytes > bytes) return (long)s.ms;
    return -1;
  }
  long FirstNotes(int n) const {
    for (const Sample& s : samples) if (s.notes >= n) return (long)s.ms;
    return -1;
  }
  long FirstRed() const {
    for (const Sample& s : samples) if (s.red) return (long)s.ms;
    return -1;
  }
};

// Watches until done() holds for the newest sample or ms pass; then ends the saver with a key.
struct Watch {
  bool (*done)(const Timeline&) = nullptr;
  DWORD ms = 20000;
  Timeline timeline;
};

void OnWindow(HWND, void* context) {
  Watch* w = static_cast<Watch*>(context);
  DWORD start = GetTickCount();
  while (GetTickCount() - start < w->ms) {
    Timeline::Sample s = {GetTickCount() - start, ReadAll(CapturePath()).size(), 0, false};
    std::vector<BYTE> log = ReadAll(MidiLogPath());
    s.notes = NoteOns(std::string(log.begin(), log.end()));
    s.red = IsRed(Pixel(kVideoAt.x + 160, kVideoAt.y + 120));
    w->timeline.samples.push_back(s);
    if (w->done && w->done(w->timeline)) break;
    Sleep(5);
  }
  w->timeline.inputAt = GetTickCount();
  SendKey(VK_SPACE);
}

// The media of the tests, read from the build's media folder.
MediaItem* Medium(const char* file, int type) {
  MediaItem* m = new MediaItem;
  std::vector<BYTE> bytes = ReadAll(std::string(SS_MEDIA_DIR) + "/" + file);
  if (!bytes.empty()) memcpy(m->data.Allocate((DWORD)bytes.size()), bytes.data(), bytes.size());
  m->mediaType = type;
  m->fileName = file;
  return m;
}
PlayMediaItem* Play(MediaItem* m, bool wait, int passes = 1) {
  PlayMediaItem* p = new PlayMediaItem;
  p->media.source = m;
  p->media.playback.waitUntilDone = wait;
  p->media.playback.passes = passes < 0 ? 1 : passes;
  p->media.playback.forever = passes < 0;
  p->media.playback.videoX = kVideoAt.x;
  p->media.playback.videoY = kVideoAt.y;
  m->AddUser(p);
  return p;
}
ShowItem* Delay(int ms) {
  DelayItem* d = new DelayItem;
  d->delay.duration = ms;
  return d;
}

bool EndColourShown(const Timeline&) {
  COLORREF c = Pixel(900, 700);
  return GetRValue(c) < 30 && GetGValue(c) > 170 && GetBValue(c) < 30;
}

struct Played {
  RunResult run;
  Timeline timeline;
  std::vector<Sound::Run> sounds;
  std::string midiLog;
};

Played RunShow(const std::vector<BYTE>& payload, bool muted, bool (*done)(const Timeline&), DWORD watchMs) {
  Played p;
  std::string scr = WriteScr(payload);
  EXPECT_FALSE(scr.empty());
  std::string folder = scr.substr(0, scr.rfind('\\'));
  CopyFileA(SS_MIDIMAP, (folder + "\\midimap.dll").c_str(), FALSE);  // beside the saver: its MIDI out
  ShowProfile profile(scr);
  if (muted) profile.SetInt("Settings", "Mute", 1);
  DeleteFileA(CapturePath().c_str());
  DeleteFileA(MidiLogPath().c_str());
  Watch watch;
  watch.done = done;
  watch.ms = watchMs;
  RunOptions options;
  options.timeoutMs = watchMs + 30000;
  options.onWindow = OnWindow;
  options.context = &watch;
  p.run = RunScr(scr, "/s", options);
  p.timeline = watch.timeline;
  p.sounds = Sound(ReadAll(CapturePath())).Runs();
  std::vector<BYTE> log = ReadAll(MidiLogPath());
  p.midiLog.assign(log.begin(), log.end());
  return p;
}

std::string Describe(const Played& p) {
  std::string s = "sounds:";
  char line[96];
  for (const Sound::Run& r : p.sounds) {
    wsprintfA(line, " %d Hz %d ms at byte %lu;", (int)r.pitch, (int)(r.seconds * 1000), (unsigned long)r.byte);
    s += line;
  }
  wsprintfA(line, "\nnotes %d, first red at %ld ms, exit %lu after %lu ms", NoteOns(p.midiLog), p.timeline.FirstRed(),
            p.run.exitCode, p.run.elapsedMs);
  return s + line;
}

bool Near(double pitch, double hz) { return pitch > hz * 0.9 && pitch < hz * 1.1; }

class MediaE2E : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The ALSA driver, not PulseAudio: only ALSA's configuration can point the sound at a file.
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\Drivers", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) == ERROR_SUCCESS) {
      RegSetValueExA(key, "Audio", 0, REG_SZ, (const BYTE*)"alsa", 5);
      RegCloseKey(key);
    }
  }
  void SetUp() override {
    if (Env("SS_AUDIO_CAPTURE").empty() || MidiLogPath().empty())
      GTEST_SKIP() << "run through ctest: SS_AUDIO_CAPTURE and SS_MIDI_LOG name the capture";
  }
};

// Waited WAV (440 Hz), MIDI, MP3 (660 Hz) and AVI, one after another, then the end colour.
TEST_F(MediaE2E, EachMediumPlaysInTheShowsOrder) {
  MediaItem* wav = Medium("tone440.wav", kMediaWave);
  MediaItem* midi = Medium("tune.mid", kMediaMidi);
  MediaItem* mp3 = Medium("tone48m.mp3", kMediaMp3);
  MediaItem* avi = Medium("red320.avi", kMediaVideo);
  std::vector<BYTE> payload = Payload({wav, midi, mp3, avi, Fill(RGB(0, 0, 80)), Play(wav, true), Play(midi, true),
                                       Play(mp3, true), Play(avi, true), Fill(kEndColour), LoopStart(), Delay(100),
                                       LoopEndForever()});
  Played p = RunShow(payload, false, EndColourShown, 20000);
  ASSERT_TRUE(p.run.HasLine("load: ok")) << Describe(p);
  ASSERT_EQ(p.sounds.size(), 2u) << Describe(p);
  EXPECT_TRUE(Near(p.sounds[0].pitch, 440)) << Describe(p);
  EXPECT_NEAR(p.sounds[0].seconds, 0.25, 0.05) << Describe(p);
  EXPECT_TRUE(Near(p.sounds[1].pitch, 660)) << Describe(p);
  EXPECT_NEAR(p.sounds[1].seconds, 1.0, 0.1) << Describe(p);
  EXPECT_EQ(NoteOns(p.midiLog), 4) << Describe(p);
  const Timeline& t = p.timeline;
  long wavAt = t.FirstBytes(0), midiFirst = t.FirstNotes(1), midiLast = t.FirstNotes(4);
  long mp3At = t.FirstBytes(p.sounds[1].byte), redAt = t.FirstRed();
  EXPECT_GE(wavAt, 0) << Describe(p);
  EXPECT_GT(midiFirst, wavAt) << "the MIDI begins after the WAV\n" << Describe(p);
  EXPECT_GT(mp3At, midiLast) << "the MP3 begins after the waited MIDI's last note\n" << Describe(p);
  EXPECT_GT(redAt, mp3At) << "the video plays after the MP3\n" << Describe(p);
  EXPECT_FALSE(p.run.timedOut) << Describe(p);
  printf("%s\n", Describe(p).c_str());
}

// Muted: no WAV and no MP3, waited or not; the MIDI and an unwaited video still play.
TEST_F(MediaE2E, MutedShowPlaysMidiAndUnwaitedVideoButNoWaveOrMp3) {
  MediaItem* wav = Medium("tone440.wav", kMediaWave);
  MediaItem* midi = Medium("tune.mid", kMediaMidi);
  MediaItem* mp3 = Medium("tone44k.mp3", kMediaMp3);
  MediaItem* avi = Medium("red320.avi", kMediaVideo);
  std::vector<BYTE> payload =
      Payload({wav, midi, mp3, avi, Fill(RGB(0, 0, 80)), Play(wav, true), Play(mp3, true), Play(wav, false),
               Play(mp3, false), Play(midi, true), Play(avi, false), Delay(1500), Fill(kEndColour), LoopStart(),
               Delay(100), LoopEndForever()});
  Played p = RunShow(payload, true, EndColourShown, 20000);
  ASSERT_TRUE(p.run.HasLine("load: ok")) << Describe(p);
  EXPECT_TRUE(p.sounds.empty()) << Describe(p);
  EXPECT_EQ(NoteOns(p.midiLog), 4) << Describe(p);
  EXPECT_GE(p.timeline.FirstRed(), 0) << "the unwaited video shows\n" << Describe(p);
  EXPECT_FALSE(p.run.timedOut) << Describe(p);
}

// A stop (a key) while each medium plays, waited and without end, ends the saver promptly.
TEST_F(MediaE2E, AStopDuringEachMediumEndsTheSaverPromptly) {
  struct Case {
    const char* what;
    const char* file;
    int type;
    bool (*playing)(const Timeline&);
  } cases[] = {
      {"WAV", "tone440.wav", kMediaWave, [](const Timeline& t) { return t.samples.back().captureBytes > 0; }},
      {"MP3", "tone44k.mp3", kMediaMp3, [](const Timeline& t) { return t.samples.back().captureBytes > 0; }},
      {"MIDI", "tune.mid", kMediaMidi, [](const Timeline& t) { return t.samples.back().notes >= 6; }},
      {"AVI", "red320.avi", kMediaVideo, [](const Timeline& t) { return t.samples.back().red; }},
  };
  for (const Case& c : cases) {
    MediaItem* m = Medium(c.file, c.type);
    Played p = RunShow(Payload({m, Fill(RGB(0, 0, 80)), Play(m, true, -1)}), false, c.playing, 15000);
    ASSERT_FALSE(p.timeline.samples.empty()) << c.what;
    EXPECT_TRUE(c.playing(p.timeline)) << c.what << " never played\n" << Describe(p);
    EXPECT_FALSE(p.run.timedOut) << c.what << " kept the saver running\n" << Describe(p);
    DWORD afterInput = GetTickCount() - p.timeline.inputAt;
    EXPECT_LT(afterInput, kPromptStopMs) << c.what << "\n" << Describe(p);
    printf("%s: input to the saver's end %lu ms\n", c.what, afterInput);
  }
}

}  // namespace
