// Media start and stop under Wine, for real: each playing test runs in a child process of this
// program whose sound goes through tests/media/asound.conf into a raw capture file (44100 Hz, 16-bit
// stereo), whose MIDI goes to the logging test driver midimap.dll, and which is killed when it
// overruns its time-out (MCI can hang under Wine). The parent then measures the capture.
#include <windows.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "media/media_players_win32.h"
#include "media/mp3_header.h"
#include "show/media_items.h"
#include "show/scene.h"

namespace {

const DWORD kChildTimeoutMs = 60000;

std::string ExeDir() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string s = path;
  return s.substr(0, s.rfind('\\') + 1);
}
std::string MediaFile(const char* name) { return ExeDir() + "..\\media\\" + name; }

std::vector<BYTE> ReadAll(const std::string& path) {
  std::vector<BYTE> bytes;
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return bytes;
  DWORD size = GetFileSize(f, nullptr), got = 0;
  bytes.resize(size);
  if (size && !ReadFile(f, bytes.data(), size, &got, nullptr)) got = 0;
  bytes.resize(got);
  CloseHandle(f);
  return bytes;
}

bool FileExists(const CString& name) { return GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES; }

bool IsChild() { return GetEnvironmentVariableA("SS_MEDIA_CHILD", nullptr, 0) != 0; }

// Names this run's files in /tmp, the same in parent and child: the parent's process id and a
// counter reading, since Wine's process ids repeat across prefixes running at the same time.
std::string RunId() {
  if (IsChild()) return getenv("SS_MEDIA_CHILD");
  static char id[32] = "";
  if (!id[0]) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    wsprintfA(id, "%lu-%lu", GetCurrentProcessId(), (DWORD)now.LowPart);
  }
  return id;
}
std::string CapturePath() { return "Z:\\tmp\\ss-media-" + RunId() + ".raw"; }  // Z: is the Unix root
std::string MidiLogPath() { return "Z:\\tmp\\ss-midi-" + RunId() + ".log"; }

// The current test again, alone, in a child process with the capture environment; false when it
// failed, crashed or overran its time-out.
bool RunInChild(std::string* output) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string filter = std::string(info->test_suite_name()) + "." + info->name();
  std::string source = __FILE__;  // the absolute path of this file
  std::string conf = source.substr(0, source.rfind("tests/win/")) + "tests/media/asound.conf";
  std::string capture = CapturePath(), log = MidiLogPath();
  DeleteFileA(capture.c_str());
  DeleteFileA(log.c_str());
  char overrides[512] = "";
  GetEnvironmentVariableA("WINEDLLOVERRIDES", overrides, sizeof overrides);
  const std::string pid = RunId();
  std::vector<std::string> vars = {
      "SS_MEDIA_CHILD=" + std::string(pid), "ALSA_CONFIG_PATH=" + conf,
      "SS_AUDIO_CAPTURE=" + std::string("/tmp/ss-media-") + pid + ".raw", "SS_MIDI_LOG=" + log};
  std::string block;
  for (const std::string& v : vars) block += v + '\0';
  char* env = GetEnvironmentStringsA();
  for (const char* p = env; *p; p += strlen(p) + 1)
    if (strncmp(p, "ALSA_CONFIG_PATH=", 17) != 0) block += std::string(p) + '\0';
  FreeEnvironmentStringsA(env);
  block += '\0';

  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  // A Windows child would inherit this process's Unix environment, which the sound driver reads;
  // a Unix child gets the block above as its environment. So Wine is started anew from a shell,
  // under timeout, and reports through files (a Unix child gives no process handle or pipes).
  std::string base = std::string("/tmp/ss-media-") + pid, winBase = std::string("Z:\\tmp\\ss-media-") + pid;
  DeleteFileA((winBase + ".rc").c_str());
  char seconds[16];
  wsprintfA(seconds, "%lu", kChildTimeoutMs / 1000);
  // Wine hands its own WINE… variables to a Unix child, not the block's: the override goes here.
  std::string command = std::string("sh -c \"WINEDLLOVERRIDES='") + overrides + (overrides[0] ? ";" : "") +
                        "midimap=n' timeout -k 5 " + seconds + " /usr/lib/wine/wine '" + exe +
                        "' --gtest_filter=" + filter + " >" + base + ".out 2>&1; echo $? >" + base + ".rc\"";
  STARTUPINFOA si = {sizeof si};
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA("Z:\\bin\\sh", &command[0], nullptr, nullptr, FALSE, 0, &block[0], nullptr, &si, &pi)) {
    *output = "cannot start the child";
    return false;
  }
  DWORD start = GetTickCount();
  std::vector<BYTE> rc;
  while ((rc = ReadAll(winBase + ".rc")).empty() && GetTickCount() - start < kChildTimeoutMs + 15000) Sleep(50);
  std::vector<BYTE> out = ReadAll(winBase + ".out");
  output->assign(out.begin(), out.end());
  DeleteFileA((winBase + ".rc").c_str());
  DeleteFileA((winBase + ".out").c_str());
  int code = rc.empty() ? -1 : atoi(std::string(rc.begin(), rc.end()).c_str());
  if (code == 124 || code == 137 || code == -1) *output += "\n[the media child was killed at its time-out]";
  return code == 0;
}

// The capture in 10 ms blocks: a block sounds when its peak passes a threshold.
struct Capture {
  explicit Capture(const std::vector<BYTE>& raw) {
    size_t n = raw.size() / 4;
    left.resize(n);
    for (size_t i = 0; i < n; ++i) left[i] = (short)(raw[4 * i] | raw[4 * i + 1] << 8);
  }
  static const size_t kBlock = 441;
  double SoundingSeconds() const {
    size_t blocks = 0;
    for (size_t b = 0; b + kBlock <= left.size(); b += kBlock) blocks += Sounding(b);
    return blocks * 0.01;
  }
  // Rising zero crossings per sounding second.
  double Frequency() const {
    size_t crossings = 0, blocks = 0;
    for (size_t b = 0; b + kBlock <= left.size(); b += kBlock) {
      if (!Sounding(b)) continue;
      ++blocks;
      for (size_t i = b + 1; i < b + kBlock; ++i) crossings += left[i - 1] < 0 && left[i] >= 0;
    }
    return blocks ? crossings / (blocks * 0.01) : 0;
  }
  bool Sounding(size_t b) const {
    int peak = 0;
    for (size_t i = b; i < b + kBlock; ++i) peak = left[i] > peak ? left[i] : -left[i] > peak ? -left[i] : peak;
    return peak > 3000;
  }
  std::vector<short> left;
};

// The show thread's side that items see; the players belong to the test's "saver window".
class TestScene : public SceneContext {
 public:
  explicit TestScene(MediaPlayers* players) : players(players), stop(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    players->stopEvent = stop;
  }
  ~TestScene() override { CloseHandle(stop); }
  BOOL StopRequested() override { return WaitForSingleObject(stop, 0) == WAIT_OBJECT_0; }
  void CalibratedWait(DWORD, const double&) override {}
  void SleepMs(DWORD ms) override { Sleep(ms); }
  void SetFill(COLORREF) override {}
  COLORREF GetFillColour() override { return 0; }
  void SetLink(const CString&, int) override {}
  void ClearLink() override {}
  MediaPlayers* Media() override { return players; }
  MediaPlayers* players;
  HANDLE stop;
};

MediaPlayers* g_players = nullptr;  // for the test saver window's MM_MCINOTIFY

LRESULT CALLBACK SaverProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == MM_MCINOTIFY && g_players) {
    OnMciNotify(*g_players, wParam, lParam);
    return 0;
  }
  if (message == WM_ERASEBKGND) {
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect((HDC)wParam, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
    return 1;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The child's stage: a black 640 x 480 "saver window" with its players on this (main) thread, and
// a show thread that runs the items while this thread handles messages.
class MediaStage {
 public:
  explicit MediaStage(BYTE mute = 0) : muteFlag(mute) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = SaverProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "SsMediaTestSaver";
    RegisterClassA(&wc);
    saver = CreateWindowExA(WS_EX_TOPMOST, "SsMediaTestSaver", "media test", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                            nullptr, nullptr, wc.hInstance, nullptr);
    players = new MediaPlayers(saver);
    players->mute = &muteFlag;
    scene = new TestScene(players);
    g_players = players;
    taskReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    taskDone = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    showThread = CreateThread(nullptr, 0, ShowThread, this, 0, nullptr);
    Pump(200);
  }
  ~MediaStage() {
    task = nullptr;
    SetEvent(taskReady);
    WaitForSingleObject(showThread, 10000);
    CloseHandle(showThread);
    CloseHandle(taskReady);
    CloseHandle(taskDone);
    g_players = nullptr;
    delete scene;
    delete players;
    DestroyWindow(saver);
  }
  // Runs body on the stage's one show thread (MCI lets only the thread that opened a device close
  // it); handles messages until it returns, calling idle meanwhile.
  void OnShowThread(std::function<void()> body, std::function<void()> idle = nullptr) {
    task = std::move(body);
    ResetEvent(taskDone);
    SetEvent(taskReady);
    for (;;) {
      DWORD r = MsgWaitForMultipleObjects(1, &taskDone, FALSE, 10, QS_ALLINPUT);
      if (r == WAIT_OBJECT_0) break;
      Pump(0);
      if (idle) idle();
    }
  }
  static DWORD WINAPI ShowThread(void* p) {
    MediaStage* self = static_cast<MediaStage*>(p);
    for (;;) {
      WaitForSingleObject(self->taskReady, INFINITE);
      ResetEvent(self->taskReady);
      if (!self->task) return 0;
      self->task();
      SetEvent(self->taskDone);
    }
  }
  void Pump(DWORD ms) {
    DWORD start = GetTickCount();
    do {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      if (ms) Sleep(5);
    } while (GetTickCount() - start < ms);
  }
  // Pumps until done() holds or ms pass.
  bool PumpUntil(std::function<bool()> done, DWORD ms) {
    DWORD start = GetTickCount();
    while (!done()) {
      if (GetTickCount() - start > ms) return false;
      Pump(10);
    }
    return true;
  }
  BYTE muteFlag;
  HANDLE taskReady, taskDone, showThread;
  std::function<void()> task;
  HWND saver;
  MediaPlayers* players;
  TestScene* scene;
};

struct Media {
  Media(const char* file, int type) {
    std::vector<BYTE> bytes = ReadAll(MediaFile(file));
    if (!bytes.empty()) memcpy(item.data.Allocate((DWORD)bytes.size()), bytes.data(), bytes.size());
    item.mediaType = type;
    play.media.source = &item;
    stop.media.source = &item;
  }
  MediaItem item;
  PlayMediaItem play;
  StopMediaItem stop;
};

int CountNoteOns(const std::string& log) {
  int count = 0;
  for (size_t at = 0; (at = log.find(' ', at)) != std::string::npos; ++at) {
    unsigned long message = strtoul(log.c_str() + at + 1, nullptr, 16);
    count += (message & 0xF0) == 0x90 && ((message >> 16) & 0xFF) != 0;
  }
  return count;
}
std::string MidiLog() {
  std::vector<BYTE> b = ReadAll(MidiLogPath());
  return std::string(b.begin(), b.end());
}

// The parent's half: runs the test in a child; true then, and the caller checks the results.
#define RUN_IN_CHILD_THEN_CHECK()                                   \
  if (!IsChild()) {                                                 \
    std::string output;                                             \
    ASSERT_TRUE(RunInChild(&output)) << output;                     \
    if (getenv("SS_MEDIA_VERBOSE")) printf("%s\n", output.c_str()); \
  }                                                                 \
  if (!IsChild())

class MediaPlayTest : public ::testing::Test {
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
};

// ---- the frame header, without a child ---------------------------------------------------------

TEST(Mp3Header, DecodesVersionsLayersRatesAndRejectsReservedValues) {
  struct Case {
    DWORD h;
    bool ok;
    int version, layer, bitRate, sampleRate, channelMode;
  } cases[] = {
      {0xFFFB9044, true, 1, 3, 128, 44100, 1},   // MPEG 1 layer 3, 128 kbit/s, joint stereo
      {0xFFFB94C0, true, 1, 3, 128, 48000, 3},   // 48 kHz mono
      {0xFFF38040, true, 2, 3, 64, 22050, 1},    // MPEG 2: lower-sampling-frequency bit rates
      {0xFFE38840, true, 25, 3, 64, 8000, 1},    // MPEG 2.5
      {0xFFFDE000, true, 1, 2, 384, 44100, 0},   // layer 2, index 14
      {0xFFFFE000, true, 1, 1, 448, 44100, 0},   // layer 1, index 14
      {0xFFEB9044, false, 0, 0, 0, 0, 0},        // version bits 1: reserved
      {0xFFF99044, false, 0, 0, 0, 0, 0},        // layer bits 0
      {0xFFFB0044, false, 0, 0, 0, 0, 0},        // free format
      {0xFFFBF044, false, 0, 0, 0, 0, 0},        // bit-rate index 15
      {0xFFFB9C44, false, 0, 0, 0, 0, 0},        // sample-rate index 3
      {0xFFFB9046, false, 0, 0, 0, 0, 0},        // emphasis 2
      {0xFFDB9044, false, 0, 0, 0, 0, 0},        // a sync bit missing
  };
  for (const Case& c : cases) {
    Mp3FrameInfo info;
    EXPECT_EQ(DecodeMp3Header(c.h, &info), c.ok) << std::hex << c.h;
    if (!c.ok) continue;
    EXPECT_EQ(info.version, c.version) << std::hex << c.h;
    EXPECT_EQ(info.layer, c.layer) << std::hex << c.h;
    EXPECT_EQ(info.bitRate, c.bitRate) << std::hex << c.h;
    EXPECT_EQ(info.sampleRate, c.sampleRate) << std::hex << c.h;
    EXPECT_EQ(info.channelMode, c.channelMode) << std::hex << c.h;
  }
}

TEST(Mp3Header, SearchFindsTheFirstHeaderBelow10240AndFormatsFollowIt) {
  std::vector<BYTE> file(12000, 0);
  const BYTE header[4] = {0xFF, 0xFB, 0x94, 0xC0};  // 48 kHz mono
  memcpy(&file[10239], header, 4);
  Mp3FrameInfo info;
  ASSERT_TRUE(FindMp3Header(file.data(), (DWORD)file.size(), &info));
  EXPECT_EQ(info.offset, 10239u);
  Mp3WaveFormats f = Mp3FormatsFor(info);
  EXPECT_EQ(f.channels, 1);
  EXPECT_EQ(f.pcmSampleRate, 24000u);
  EXPECT_EQ(f.pcmBytesPerSecond, 24000u);
  EXPECT_EQ(f.mp3BytesPerSecond, 16000u);
  memset(&file[10239], 0, 4);
  memcpy(&file[10240], header, 4);  // one offset too far
  EXPECT_FALSE(FindMp3Header(file.data(), (DWORD)file.size(), &info));
  EXPECT_FALSE(FindMp3Header(header, 3, &info));  // shorter than one header
  const struct { int in, out; } rates[] = {{44100, 22050}, {32000, 16000}, {22050, 22050}, {8000, 8000}, {11025, 11025}};
  for (auto r : rates) {
    info.sampleRate = r.in;
    info.channelMode = 0;
    f = Mp3FormatsFor(info);
    EXPECT_EQ(f.pcmSampleRate, (DWORD)r.out);
    EXPECT_EQ(f.pcmBlockAlign, 2);
    EXPECT_EQ(f.pcmBytesPerSecond, (DWORD)r.out * 2);
  }
}

// ---- sound -------------------------------------------------------------------------------------

TEST_F(MediaPlayTest, WaitedWaveReachesTheOutputOncePerPass) {
  RUN_IN_CHILD_THEN_CHECK() {
    Capture c(ReadAll(CapturePath()));
    EXPECT_NEAR(c.SoundingSeconds(), 0.75, 0.06);  // three passes of 0.25 s
    EXPECT_NEAR(c.Frequency(), 440, 10);
    return;
  }
  MediaStage stage;
  Media wave("tone440.wav", kMediaWave);
  ASSERT_FALSE(wave.item.data.empty());
  wave.play.media.playback.waitUntilDone = 1;
  wave.play.media.playback.passes = 3;
  stage.OnShowThread([&] { wave.play.Play(nullptr, nullptr, stage.scene); });
  wave.play.media.playback.passes = 0;  // nothing at all
  stage.OnShowThread([&] { wave.play.Play(nullptr, nullptr, stage.scene); });
}

TEST_F(MediaPlayTest, MutedWaveAndMp3PlayNothing) {
  RUN_IN_CHILD_THEN_CHECK() {
    EXPECT_EQ(Capture(ReadAll(CapturePath())).SoundingSeconds(), 0.0);
    return;
  }
  MediaStage stage(1);
  Media wave("tone440.wav", kMediaWave), mp3("tone44k.mp3", kMediaMp3);
  for (Media* m : {&wave, &mp3}) {
    m->play.media.playback.waitUntilDone = 1;
    stage.OnShowThread([&] { m->play.Play(nullptr, nullptr, stage.scene); });
  }
  EXPECT_EQ(stage.players->mp3Player.worker, nullptr);
}

struct Mp3Case {
  const char* file;
  double frequency;
};
class Mp3PlayTest : public MediaPlayTest, public ::testing::WithParamInterface<Mp3Case> {};

TEST_P(Mp3PlayTest, WaitedMp3DecodesThroughAcmToTheOutput) {
  RUN_IN_CHILD_THEN_CHECK() {
    Capture c(ReadAll(CapturePath()));
    EXPECT_NEAR(c.SoundingSeconds(), 1.0, 0.08);
    EXPECT_NEAR(c.Frequency(), GetParam().frequency, 12);
    return;
  }
  ASSERT_TRUE(Mp3Player::CodecInstalled());
  ASSERT_TRUE(Mp3Player::OutputDeviceExists());
  MediaStage stage;
  Media mp3(GetParam().file, kMediaMp3);
  mp3.play.media.playback.waitUntilDone = 1;
  stage.OnShowThread([&] { mp3.play.Play(nullptr, nullptr, stage.scene); });
  CMP3Thread* worker = stage.players->mp3Player.worker;
  ASSERT_NE(worker, nullptr);  // a finished worker waits for the stop
  EXPECT_EQ(worker->endedWithError, 0);
  stage.players->mp3Player.Stop();
  EXPECT_EQ(stage.players->mp3Player.worker, nullptr);
}
INSTANTIATE_TEST_SUITE_P(Files, Mp3PlayTest,
                         ::testing::Values(Mp3Case{"tone44k.mp3", 440},  // behind a 3000-byte tag
                                           Mp3Case{"tone48m.mp3", 660}));

TEST_F(MediaPlayTest, LoopingMp3WaitReturnsAfterThePassAndStopEndsTheWorker) {
  RUN_IN_CHILD_THEN_CHECK() {
    EXPECT_GT(Capture(ReadAll(CapturePath())).SoundingSeconds(), 1.3);
    return;
  }
  MediaStage stage;
  Media mp3("tone44k.mp3", kMediaMp3);
  Mp3Player& player = stage.players->mp3Player;
  player.Stop();  // nothing plays: nothing happens
  player.Start(mp3.item.data.data(), mp3.item.dataSize(), true, true);
  ASSERT_NE(player.worker, nullptr);
  EXPECT_EQ(WaitForSingleObject(player.worker->m_hThread, 0), (DWORD)WAIT_TIMEOUT);  // plays on
  Sleep(400);
  mp3.stop.Play(nullptr, nullptr, stage.scene);
  EXPECT_EQ(player.worker, nullptr);
  EXPECT_EQ(WaitForSingleObject(player.finished, 0), (DWORD)WAIT_OBJECT_0);
}

// ---- MIDI --------------------------------------------------------------------------------------

TEST_F(MediaPlayTest, WaitedMidiPlaysThroughTheDriverAndEndsByItsNotification) {
  RUN_IN_CHILD_THEN_CHECK() {
    EXPECT_EQ(CountNoteOns(MidiLog()), 4) << MidiLog();
    return;
  }
  MediaStage stage;
  Media midi("tune.mid", kMediaMidi);
  midi.play.media.playback.waitUntilDone = 1;
  stage.OnShowThread([&] { midi.play.Play(nullptr, nullptr, stage.scene); });
  MciSequencer& sequencer = stage.players->midiSequencer;
  EXPECT_EQ(WaitForSingleObject(sequencer.endEvent, 0), (DWORD)WAIT_OBJECT_0);
  EXPECT_FALSE(stage.scene->StopRequested());
  CString file = sequencer.fileName;
  EXPECT_TRUE(FileExists(file));  // the open device holds it until the show's end closes it
  stage.OnShowThread([&] { CloseShowMedia(*stage.players); });
  EXPECT_FALSE(FileExists(file));
}

TEST_F(MediaPlayTest, LoopingMidiRestartsUntilStopped) {
  RUN_IN_CHILD_THEN_CHECK() {
    int notes = CountNoteOns(MidiLog());
    EXPECT_GE(notes, 8);
    EXPECT_EQ(notes % 4, 0) << "each round starts from the first note";
    return;
  }
  MediaStage stage;
  Media midi("tune.mid", kMediaMidi);
  midi.play.media.playback.repeat = 1;
  stage.OnShowThread([&] { midi.play.Play(nullptr, nullptr, stage.scene); });
  ASSERT_TRUE(stage.PumpUntil([] { return CountNoteOns(MidiLog()) >= 6; }, 10000)) << MidiLog();
  stage.PumpUntil([] { return CountNoteOns(MidiLog()) % 4 == 0; }, 2000);
  stage.OnShowThread([&] { midi.stop.Play(nullptr, nullptr, stage.scene); });
  int notes = CountNoteOns(MidiLog());
  stage.Pump(1200);  // a stopped file reports no successful end: no restart
  EXPECT_EQ(CountNoteOns(MidiLog()), notes);
  EXPECT_EQ(WaitForSingleObject(stage.players->midiSequencer.endEvent, 0), (DWORD)WAIT_TIMEOUT);
  CString file = stage.players->midiSequencer.fileName;
  stage.OnShowThread([&] { CloseShowMedia(*stage.players); });  // the end of the show
  EXPECT_FALSE(FileExists(file));
}

// A four-note file like tune.mid on other notes, so that a log tells the two apart.
std::vector<BYTE> OtherTune() {
  std::vector<BYTE> b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0x60, 'M', 'T', 'r', 'k', 0, 0, 0, 0x27, 0, 0xC0, 0};
  for (BYTE n : {0x48, 0x4A, 0x4C, 0x4F}) b.insert(b.end(), {0, 0x90, n, 0x64, 0x18, 0x80, n, 0});
  b.insert(b.end(), {0, 0xFF, 0x2F, 0});
  return b;
}

// Note-ons of the log from byte offset from on: those of tune.mid (notes below 0x48) and the others.
void CountTunes(const std::string& log, size_t from, int* first, int* second) {
  *first = *second = 0;
  for (size_t at = log.find('\n', from ? from - 1 : 0); at != std::string::npos && at + 1 < log.size();
       at = log.find('\n', at + 1)) {
    size_t space = log.find(' ', at + 1);
    if (space == std::string::npos) break;
    unsigned long m = strtoul(log.c_str() + space + 1, nullptr, 16);
    if ((m & 0xF0) != 0x90 || ((m >> 16) & 0xFF) == 0) continue;
    ++*(((m >> 8) & 0xFF) < 0x48 ? first : second);
  }
}

int Lines(const std::string& log, const char* line) {
  int n = 0;
  for (size_t at = 0; (at = log.find(line, at)) != std::string::npos; at += strlen(line)) n += at == 0 || log[at - 1] == '\n';
  return n;
}

DWORD OpenSequencers() {
  DWORD count = 0;
  MCI_SYSINFO_PARMSA p = {};
  p.lpstrReturn = (LPSTR)&count;
  p.dwRetSize = sizeof count;
  p.wDeviceType = MCI_DEVTYPE_SEQUENCER;
  mciSendCommandA(MCI_ALL_DEVICE_ID, MCI_SYSINFO, MCI_SYSINFO_QUANTITY | MCI_SYSINFO_OPEN, (DWORD_PTR)&p);
  return count;
}

// A looping MIDI reaches its end (at moments around it) just as the show starts another: the
// other plays alone, once, and at the show's end no device is open and every driver open has its
// close.
TEST_F(MediaPlayTest, SecondMidiStartedAsALoopingOneEndsPlaysAlone) {
  RUN_IN_CHILD_THEN_CHECK() {
    std::string log = MidiLog();
    EXPECT_EQ(Lines(log, "open\n"), Lines(log, "close\n")) << log;
    return;
  }
  MediaStage stage;
  Media looping("tune.mid", kMediaMidi);
  looping.play.media.playback.repeat = 1;
  Media other("", kMediaMidi);
  std::vector<BYTE> tune = OtherTune();
  memcpy(other.item.data.Allocate((DWORD)tune.size()), tune.data(), tune.size());
  MciSequencer& sequencer = stage.players->midiSequencer;
  // Milliseconds after the first note-on of a round: the previous round has just ended, the next
  // ends about 500 ms later.
  for (int delay : {0, 60, 110, 125, 140, 200, 380, 440, 480, 500, 520}) {
    stage.OnShowThread([&] { looping.play.Play(nullptr, nullptr, stage.scene); });
    ASSERT_TRUE(stage.PumpUntil([] { return CountNoteOns(MidiLog()) % 4 == 3; }, 5000)) << MidiLog();
    ASSERT_TRUE(stage.PumpUntil([] { return CountNoteOns(MidiLog()) % 4 == 0; }, 5000)) << MidiLog();
    stage.Pump(delay);
    size_t from = MidiLog().size();
    stage.OnShowThread([&] { other.play.Play(nullptr, nullptr, stage.scene); });
    stage.Pump(1200);  // more than two rounds of either file
    int first, second;
    CountTunes(MidiLog(), from, &first, &second);
    EXPECT_EQ(first, 0) << "the looping file went on after " << delay << " ms\n" << MidiLog().substr(from);
    EXPECT_EQ(second, 4) << delay << " ms\n" << MidiLog().substr(from);
    EXPECT_EQ(OpenSequencers(), 1u) << delay;
    stage.OnShowThread([&] { other.stop.Play(nullptr, nullptr, stage.scene); });
  }
  CString file = sequencer.fileName;
  stage.OnShowThread([&] { CloseShowMedia(*stage.players); });
  EXPECT_EQ(OpenSequencers(), 0u);
  EXPECT_EQ(sequencer.deviceId, 0u);
  EXPECT_FALSE(FileExists(file));
}

// Closing the last sequencer device while its play thread is still running: Wine unloads the
// driver at that close, and the thread faulted in the unloaded code (about one saver run in
// twenty). Starts and closes in quick succession, at moments around a note, must leave the process
// alive, with the driver loaded.
TEST_F(MediaPlayTest, QuickStartsAndClosesOfMidiLeaveTheProcessAlive) {
  RUN_IN_CHILD_THEN_CHECK() { return; }
  MediaStage stage;
  Media midi("tune.mid", kMediaMidi);
  midi.play.media.playback.repeat = 1;
  for (int round = 0; round < 25; ++round) {
    stage.OnShowThread([&] { midi.play.Play(nullptr, nullptr, stage.scene); });
    stage.Pump(20 + (round * 37) % 160);
    stage.OnShowThread([&] { CloseShowMedia(*stage.players); });
  }
  stage.Pump(500);
  EXPECT_NE(GetModuleHandleA("mciseq.dll"), nullptr);
  EXPECT_EQ(OpenSequencers(), 0u);
}

// ---- video -------------------------------------------------------------------------------------

COLORREF ScreenPixel(int x, int y) {
  HDC dc = GetDC(nullptr);
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(nullptr, dc);
  return c;
}
bool IsRed(COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) < 50 && GetBValue(c) < 50; }

TEST_F(MediaPlayTest, VideoWithoutWaitShowsInTheChildWindowAndLoopsUntilStopped) {
  RUN_IN_CHILD_THEN_CHECK() return;
  MediaStage stage;
  Media video("red320.avi", kMediaVideo);
  video.play.media.playback.videoX = 100;
  video.play.media.playback.videoY = 50;
  stage.OnShowThread([&] { video.play.Play(nullptr, nullptr, stage.scene); });
  VideoPlayerWnd* wnd = stage.players->videoPlayerWnd;
  ASSERT_NE(wnd->deviceId, 0u);
  RECT r;
  GetWindowRect(wnd->m_hWnd, &r);
  MapWindowPoints(nullptr, stage.saver, (POINT*)&r, 2);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(r.right, 420);
  EXPECT_EQ(r.bottom, 290);
  EXPECT_TRUE(IsWindowVisible(wnd->m_hWnd));
  EXPECT_TRUE(stage.PumpUntil([] { return IsRed(ScreenPixel(260, 170)); }, 5000)) << std::hex << ScreenPixel(260, 170);
  stage.Pump(1500);  // past the 0.6 s of the file: it repeats
  MCI_STATUS_PARMS status = {};
  status.dwItem = MCI_STATUS_MODE;
  mciSendCommandA(wnd->deviceId, MCI_STATUS, MCI_STATUS_ITEM, (DWORD_PTR)&status);
  EXPECT_EQ(status.dwReturn, (DWORD_PTR)MCI_MODE_PLAY);
  EXPECT_FALSE(IsRed(ScreenPixel(50, 20)));  // outside the video the window keeps its black
  CString file = wnd->fileName;
  EXPECT_TRUE(FileExists(file));
  stage.OnShowThread([&] { video.stop.Play(nullptr, nullptr, stage.scene); });
  EXPECT_FALSE(IsWindowVisible(wnd->m_hWnd));
  EXPECT_FALSE(FileExists(file));
  EXPECT_EQ(wnd->deviceId, 0u);
}

TEST_F(MediaPlayTest, WaitedVideoPlaysToItsEndThenItsWindowAndFileGo) {
  RUN_IN_CHILD_THEN_CHECK() return;
  MediaStage stage(1);  // muted: the audio-off command goes with it
  Media video("red320.avi", kMediaVideo);
  video.play.media.playback.waitUntilDone = 1;
  video.play.media.playback.videoX = 200;
  video.play.media.playback.videoY = 100;
  bool sawRed = false, sawWindow = false;
  CString file;
  DWORD start = GetTickCount();
  stage.OnShowThread([&] { video.play.Play(nullptr, nullptr, stage.scene); },
                     [&] {
                       if (VideoWaitWnd* w = stage.players->videoWaitWnd) {
                         sawWindow = true;
                         file = w->fileName;
                       }
                       sawRed = sawRed || IsRed(ScreenPixel(360, 220));
                     });
  EXPECT_GE(GetTickCount() - start, 400u);  // the play of 0.6 s returned at its end
  EXPECT_TRUE(sawWindow);
  EXPECT_TRUE(sawRed);
  EXPECT_EQ(stage.players->videoWaitWnd, nullptr);
  EXPECT_FALSE(file.IsEmpty());
  EXPECT_FALSE(FileExists(file));
  EXPECT_EQ(FindWindowExA(stage.saver, nullptr, "SsVideo", nullptr), stage.players->videoPlayerWnd->m_hWnd);
}

TEST_F(MediaPlayTest, AStopEndsAWaitedVideoAtOnceAndItsWindowAndFileGo) {
  // The show thread waits itself, so the stop reaches it; inside MCI's own waited play (which Wine
  // lets only the opening thread stop) it would run the 20 s to their end.
  RUN_IN_CHILD_THEN_CHECK() return;
  MediaStage stage(0);
  Media video("red320-20s.avi", kMediaVideo);
  video.play.media.playback.waitUntilDone = 1;
  CString file;
  DWORD stoppedAt = 0;
  stage.OnShowThread([&] { video.play.Play(nullptr, nullptr, stage.scene); },
                     [&] {
                       VideoWaitWnd* w = stage.players->videoWaitWnd;
                       if (!stoppedAt && w && w->deviceId && IsRed(ScreenPixel(160, 120))) {
                         file = w->fileName;
                         stoppedAt = GetTickCount();
                         SetEvent(stage.scene->stop);
                       }
                     });
  ASSERT_NE(stoppedAt, 0u) << "the video never showed";
  EXPECT_LT(GetTickCount() - stoppedAt, 5000u);
  EXPECT_EQ(stage.players->videoWaitWnd, nullptr);
  EXPECT_FALSE(file.IsEmpty());
  EXPECT_FALSE(FileExists(file));
  EXPECT_EQ(FindWindowExA(stage.saver, nullptr, "SsVideo", nullptr), stage.players->videoPlayerWnd->m_hWnd);
}

}  // namespace
