#include "tools/showpack/render/render_cmd.h"

#include <math.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "framework/exceptions.h"
#include "framework/file.h"
#include "show/control_items.h"
#include "show/loader.h"
#include "show/registry.h"
#include "show/sequencer.h"
#include "show/writer.h"
#include "tools/showpack/description/description.h"
#include "tools/showpack/scr/embedded_sources.h"
#include "tools/showpack/check/show_pass.h"
#include "tools/showpack/io/errors.h"
#include "tools/showpack/io/files.h"
#include "tools/showpack/render/audio_mix.h"
#include "tools/showpack/render/frame_output.h"
#include "tools/showpack/render/pixel_player.h"

namespace {

const char kRenderHelp[] =
    "usage: showpack render SHOW.json|NAME.scr -o OUT [--size WxH] [--fps N] [--from S] [--to S]\n"
    "\n"
    "Plays the show as the runtime would, on a simulated clock (delays, transition frames at a\n"
    "typical machine's speed, moves, loops), and writes what the screen shows:\n"
    "  -o, --output OUT  OUT.mp4 (H.264) or OUT.gif (both made with ffmpeg), else a folder of\n"
    "                    frame_00000.png ... (made when missing)\n"
    "  --size WxH        the screen (default 1280x720)\n"
    "  --fps N           frames a second (default 30; 1 to 120)\n"
    "  --from S, --to S  the span in seconds; without --to, loops that repeat for ever play once\n"
    "                    and the render ends with the show\n"
    "Text pictures are drawn as blocks where their letters go (a line-by-line text shows whole),\n"
    "desktop and wallpaper snapshots as a grey-blue stand-in. WAV and MP3 items are mixed into an\n"
    "MP4's sound from when they start until they are stopped; MIDI and video are not played, and a\n"
    "play that waits until done does not hold the show. When each medium starts is listed.\n"
    "A description is checked and its pictures made ready as build does, with the same messages.\n";

const double kLongestUncutRender = 3600;

struct RenderArgs {
  std::string input, output;
  int width = 1280, height = 720;
  double fps = 30, from = 0, to = -1;
  bool help = false;
};

double Number(const std::string& option, const std::string& text, double low, double high) {
  char* end = nullptr;
  const double v = strtod(text.c_str(), &end);
  if (text.empty() || *end || !(v >= low && v <= high))
    Fail(kExitUsage, option + " takes a number from " + std::to_string((long long)low) + " to " +
                         std::to_string((long long)high) + ", not \"" + text + "\"");
  return v;
}

RenderArgs ParseRenderArgs(int argc, char** argv) {
  RenderArgs a;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i], value;
    const size_t eq = arg.find('=');
    const bool hasEq = arg.compare(0, 2, "--") == 0 && eq != std::string::npos;
    if (hasEq) value = arg.substr(eq + 1), arg = arg.substr(0, eq);
    auto take = [&]() -> std::string {
      if (!hasEq) {
        if (i + 1 >= argc) Fail(kExitUsage, arg + " needs a value");
        value = argv[++i];
      }
      return value;
    };
    if (arg == "-h" || arg == "--help") a.help = true;
    else if (arg == "-o" || arg == "--output") a.output = take();
    else if (arg == "--size") {
      const std::string v = take();
      int w, h;
      char extra;
      if (sscanf(v.c_str(), "%dx%d%c", &w, &h, &extra) != 2 || w < 1 || h < 1 || w > 7680 || h > 4320)
        Fail(kExitUsage, "--size takes WxH from 1x1 to 7680x4320, not \"" + v + "\"");
      a.width = w, a.height = h;
    } else if (arg == "--fps") a.fps = Number(arg, take(), 1, 120);
    else if (arg == "--from") a.from = Number(arg, take(), 0, 1e6);
    else if (arg == "--to") a.to = Number(arg, take(), 0, 1e6);
    else if (arg.size() > 1 && arg[0] == '-') Fail(kExitUsage, "unknown option " + arg);
    else if (a.input.empty()) a.input = arg;
    else Fail(kExitUsage, "give one show to render");
  }
  if (a.help) return a;
  if (a.input.empty()) Fail(kExitUsage, std::string("give the show to render\n") + kRenderHelp);
  if (a.output.empty()) Fail(kExitUsage, std::string("give what to write with -o OUT.mp4, OUT.gif or DIR/\n") + kRenderHelp);
  if (a.to >= 0 && a.to <= a.from) Fail(kExitUsage, "--to must be later than --from");
  return a;
}

// A screen saver by its name or by its executable's head; anything else is a description.
bool IsScr(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot != std::string::npos && path.size() - dot == 4) {
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = (char)tolower((unsigned char)c);
    if (ext == "scr" || ext == "exe") return true;
  }
  std::vector<unsigned char> head;
  return ReadFileHead(path, 2, head) && head.size() == 2 && head[0] == 'M' && head[1] == 'Z';
}

// The payload as the runtime reads it: a .scr's bytes after the runtime, or a description built
// exactly as build builds it.
std::vector<BYTE> LoadPayload(const std::string& path, FILE* out) {
  if (IsScr(path)) {
    uint64_t size = 0;
    if (!RegularFileSize(path, size) || size <= kPayloadOffset) Fail(kExitIo, path + ": holds no show");
    FILE* f = OpenForReading(path);
    std::vector<BYTE> bytes((size_t)(size - kPayloadOffset));
    const bool ok = f && SeekTo(f, kPayloadOffset) && fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f) fclose(f);
    if (!ok) Fail(kExitIo, path + ": cannot be read");
    return bytes;
  }
  ShowDescription show;
  ReadDescription(path, show);
  ShowPass::Options options;
  options.keep = true;  // the show is written whole below
  ShowPass pass(show, out, options);
  const std::vector<std::string> notes = pass.Finish();  // what build would mend, the render mends too
  for (const std::string& n : notes) fprintf(out, "showpack: note: %s: %s\n", show.file.c_str(), n.c_str());
  AttachEmbeddedFiles(show);
  try {
    return BuildPayload(show.items, show.version);
  } catch (const CException&) {
    Fail(kExitInvalidShow, path + ": the show could not be written");
  }
}

// Frames to the output, with a progress line on a terminal.
class Progress : public FrameSink {
 public:
  Progress(FrameOutput& output, double from, double to, FILE* err)
      : output_(output), from_(from), to_(to), err_(err), tty_(isatty(fileno(err)) != 0) {}
  void Frame(const PixelBuffer& screen, double seconds) override {
    output_.Frame(screen, seconds);
    if (!tty_ || output_.frames % 5 != 1) return;
    if (to_ > 0 && to_ < kLongestUncutRender) {
      const double f = (seconds - from_) / (to_ - from_);
      const int n = (int)(f * 30);
      fprintf(err_, "\r[%.*s%*s] %3d%%  %.1f s", n, "##############################", 30 - n, "", (int)(f * 100), seconds);
    } else {
      fprintf(err_, "\rrendering: %.1f s, %lld frames", seconds, output_.frames);
    }
    fflush(err_);
  }
  void Done() {
    if (tty_) fprintf(err_, "\r%60s\r", "");
  }

 private:
  FrameOutput& output_;
  double from_, to_;
  FILE* err_;
  bool tty_;
};

}  // namespace

int RunRender(int argc, char** argv, FILE* out, FILE* err) {
  try {
    RenderArgs a = ParseRenderArgs(argc, argv);
    if (a.help) return fputs(kRenderHelp, out), kExitOk;
    ItemRegistry registry;
    const std::vector<BYTE> payload = LoadPayload(a.input, out);

    // Without --to the render ends with the show, or at the latest after an hour of it.
    const double to = a.to >= 0 ? a.to : kLongestUncutRender;
    RenderClock clock(a.fps, a.from, to);
    RenderCanvas canvas(clock);
    if (!canvas.screen.Resize(a.width, a.height)) Fail(kExitUsage, "--size is too large");
    RenderScene scene(clock, canvas);
    PixelPlayer player(canvas, scene);
    struct Installed {
      PlayEnvironment* env;
      NativeItemPlayer* player;
      ~Installed() {
        SetPlayEnvironment(env);
        SetNativeItemPlayer(player);
      }
    } installed{SetPlayEnvironment(&scene), SetNativeItemPlayer(&player)};

    ItemList& items = registry.GetItemList();
    CMemReadFile file(payload.data(), payload.size());
    BOOL loaded = FALSE;
    try {
      CArchive ar(&file, CArchive::load);
      ar.ReadDword();  // reserved
      loaded = LoadShow(ar, items);
    } catch (const CException&) {
      loaded = FALSE;
    }
    if (!loaded) Fail(kExitInvalidShow, a.input + ": the show does not load (the runtime would end at once)");
    player.PrepareTexts(items);
    if (a.to < 0)
      for (int i = 0; i < items.GetSize(); ++i)
        if (items.ItemAt(i)->typeId == kLoopEndItem) {
          LoopProperty& loop = static_cast<LoopEndItem*>(items.ItemAt(i))->loop;
          if (loop.forever || loop.passes < 0) loop.forever = 0, loop.passes = 1;
        }

    std::unique_ptr<FrameOutput> output = OpenFrameOutput(a.output, a.width, a.height, a.fps);
    Progress progress(*output, a.from, a.to >= 0 ? a.to : -1, err);
    clock.Attach(&progress, &canvas.screen);
    scene.SetFill(RGB(0, 0, 0));  // the show thread's first step
    PlayItems(items, nullptr, &scene);
    canvas.ChargeDrawing();
    clock.Finish();
    progress.Done();
    output->Close();
    if (a.to < 0 && clock.Over())
      fprintf(err, "showpack: the show went on for %g s; the render stops there (give --to for another end)\n",
              kLongestUncutRender);
    fprintf(out, "showpack: wrote %s: %lld frames of %dx%d at %g fps, %.3f s of show\n", a.output.c_str(),
            output->frames, a.width, a.height, a.fps, clock.NowSeconds());
    bool mixed = false;
    std::string why = "only an MP4 gets sound";
    const size_t n = a.output.size();
    if (!player.media.empty() && n > 4 && (a.output.compare(n - 4, 4, ".mp4") == 0 || a.output.compare(n - 4, 4, ".MP4") == 0))
      mixed = MixAudio(a.output, player.media, a.from, a.from + output->frames / a.fps, &why);
    if (!player.media.empty())
      fprintf(out, "  sound: %s\n", mixed ? "the WAV and MP3 items are mixed into the video (MIDI and video are not)" : why.c_str());
    for (const MediaStart& m : player.media)
      fprintf(out, "  at %8.3f s: %s\n", m.seconds, m.what.c_str());
    return kExitOk;
  } catch (const ShowpackError& e) {
    fprintf(err, "showpack: %s\n", e.message.c_str());
    return e.exitCode;
  } catch (const CMemoryException&) {
    fprintf(err, "showpack: out of memory\n");
    return kExitIo;
  }
}

const char* RenderUsage() { return kRenderHelp; }
