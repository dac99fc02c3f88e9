/*
 * Runs the render command from its arguments to the finished output. The options are checked
 * first, then the show is turned into a payload, either from an executable or by building a
 * description. The payload is played once or twice: a first playing serves outputs that need one
 * and learns the length when no end was given, and the last one writes the frames. Report then
 * closes the output, adds the sound and prints the summary. Failures inside travel as exceptions,
 * which RunRender turns into a message and an exit code.
 */
#include "tools/showpack/render/render_cmd.h"

#include <math.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/exceptions.h"
#include "framework/file.h"
#include "show/control_items.h"
#include "show/loader.h"
#include "show/registry.h"
#include "show/sequencer.h"
#include "show/writer.h"
#include "tools/showpack/api/showpack.h"
#include "tools/showpack/cli/commands.h"
#include "tools/showpack/cli/options.h"
#include "tools/showpack/io/errors.h"
#include "tools/showpack/io/files.h"
#include "tools/showpack/io/progress.h"
#include "tools/showpack/render/audio_mix.h"
#include "tools/showpack/render/frame_output.h"
#include "tools/showpack/render/pixel_player.h"
#include "tools/showpack/render/render_show.h"

namespace {

// ParseRenderArgs looks the values up by these names, so a renamed option must change there too.
// The defaults in the help texts are written by hand and have to follow those in the code.
const CommandOption kRenderOptionList[] = {
    {"--output", 'o', "OUT", "OUT.mp4 (H.264, made with ffmpeg), OUT.gif, else a folder of\nframe_00000.png ... (made when missing)", false},
    {"--size", 0, "WxH", "the screen (default 1280x720)", false},
    {"--fps", 0, "N", "frames a second (default 30, for a GIF 15; 1 to 120)", false},
    {"--from", 0, "S", "where the span begins, in seconds (default 0)", false},
    {"--to", 0, "S", "where it ends; without --to, loops that repeat for ever play once\nand the render ends with the show", false},
    {"--gif-width", 0, "N", "a GIF shows the screen scaled down to at most N pixels wide\n(default 640; 0: as large as the screen)", false},
};

// Extends the span that PlayShow takes with what only this command needs, so the same object is
// passed straight on to it.
struct RenderArgs : RenderSpan {
  std::string output;
  int gifWidth = kGifWidth;
  bool help = false;
};

// Reads and checks the command line; a usage error leaves through Fail. Size and span defaults
// come from RenderSpan.
RenderArgs ParseRenderArgs(int argc, char** argv) {
  const ParsedOptions p = ParseOptions(kRenderOptions, argc, argv);
  RenderArgs a;
  a.help = p.Has("--help");
  // Help returns before the checks below, so it works without a show or an output.
  if (a.help) return a;
  a.output = p.Value("--output");
  p.Size("--size", 7680, 4320, a.width, a.height);
  // The default rate depends on the output's name, which must therefore have been read already.
  a.fps = p.Number("--fps", IsGifName(a.output) ? kGifFps : 30, 1, 120);
  a.gifWidth = (int)p.Number("--gif-width", kGifWidth, 0, 7680);
  a.from = p.Number("--from", 0, 0, 1e6);
  // The default of -1 lies outside the accepted range and marks a missing --to; later code tests
  // for to >= 0.
  a.to = p.Number("--to", -1, 0, 1e6);
  if (p.operands.size() > 1) Fail(kExitUsage, "give one show to render");
  if (!p.operands.empty()) a.input = p.operands[0];
  if (a.input.empty()) Fail(kExitUsage, std::string("give the show to render\n") + OptionUsageText(kRenderOptions));
  if (a.output.empty())
    Fail(kExitUsage, std::string("give what to write with -o OUT.mp4, OUT.gif or DIR/\n") + OptionUsageText(kRenderOptions));
  // An empty span is refused as well: --from 5 --to 5 fails.
  if (a.to >= 0 && a.to <= a.from) Fail(kExitUsage, "--to must be later than --from");
  return a;
}

// A screen saver by its name or by its executable's head; anything else is a description.
bool IsScr(const std::string& path) {
  const size_t dot = path.rfind('.');
  // A length of 4 from the last dot means the dot and three letters, so SHOW.SCR passes and
  // show.json does not.
  if (dot != std::string::npos && path.size() - dot == 4) {
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = (char)tolower((unsigned char)c);
    if (ext == "scr" || ext == "exe") return true;
  }
  // Without a telling name the first two bytes decide: MZ opens a Windows executable, so a renamed
  // one is still recognised. A file that cannot be read counts as a description, and loading it
  // reports the problem.
  std::vector<unsigned char> head;
  return ReadFileHead(path, 2, head) && head.size() == 2 && head[0] == 'M' && head[1] == 'Z';
}

// The payload as the runtime reads it: a .scr's bytes after the runtime, or a description built
// exactly as build builds it (into a temporary file), reported as build reports it. Returns the
// exit code.
int LoadPayload(const std::string& path, PayloadFile& payload, FILE* out, FILE* err) {
  if (IsScr(path)) {
    payload.OfScr(path);
    return kExitOk;
  }
  std::unique_ptr<showpack::Show> show;  // its registry is gone again when the show is played
  showpack::Result r = showpack::LoadDescription(path, showpack::LoadSettings(), show);
  if (r.ok()) {
    // what build would mend, the render mends too
    const showpack::Result made = showpack::ShowPayload(*show, payload, out);
    // The exit code becomes that of the payload step, while the problems of both steps are kept
    // and printed together.
    r.exitCode = made.exitCode;
    r.problems.insert(r.problems.end(), made.problems.begin(), made.problems.end());
  }
  return PrintResult(r, out, err);
}

// The output closed, the sound added, and what was made and when each medium started, told.
void Report(const RenderArgs& a, FrameOutput& output, const Playing& played, FILE* out, FILE* err) {
  // Closing comes first, because the sound is mixed into the finished file and the frame count is
  // reported below.
  output.Close();
  if (played.over)
    fprintf(err, "showpack: the show went on for %g s; the render stops there (give --to for another end)\n",
            kLongestUncutRender);
  fprintf(out, "showpack: wrote %s: %lld frames of %dx%d at %g fps, %.3f s of show\n", a.output.c_str(),
          output.frames, a.width, a.height, a.fps, played.seconds);
  const std::vector<MediaStart>& media = played.media;
  bool mixed = false;
  // Stands as the printed reason when MixAudio is not called; otherwise MixAudio may replace it.
  std::string why = "only an MP4 gets sound";
  // A copy, since played is const and MixAudio is handed the list to add to. The warnings are
  // therefore printed after the mixing.
  std::vector<std::string> warnings = played.warnings;
#ifndef _WIN32
  // The sound's end follows from the frames written, not from the show's length: 90 frames at 30
  // fps from second 2 cover 2 to 5.
  if (!media.empty() && IsMp4Name(a.output))
    mixed = MixAudio(a.output, media, a.from, a.from + output.frames / a.fps, &why, &warnings);
#endif
  for (const std::string& w : warnings) fprintf(err, "showpack: warning: %s\n", w.c_str());
  if (!media.empty())
    fprintf(out, "  sound: %s\n", mixed ? "the show's sound is mixed into the video (WAV, MP3, MIDI and the videos' own)" : why.c_str());
  for (const MediaStart& m : media)
    fprintf(out, "  at %8.3f s: %s\n", m.seconds, m.what.c_str());
}

}  // namespace

// The option count is computed from the table, so a new row needs no change here.
const CommandOptions kRenderOptions = {
    "usage: showpack render SHOW.json|NAME.scr -o OUT [--size WxH] [--fps N] [--from S] [--to S]\n"
    "                       [--gif-width N]\n"
    "\n"
    "Plays the show as the runtime would, on a simulated clock (delays, transition frames at a\n"
    "typical machine's speed, moves, loops), and writes what the screen shows:\n",
    kRenderOptionList, sizeof kRenderOptionList / sizeof kRenderOptionList[0],
    "Text pictures are drawn as blocks where their letters go (a line-by-line text shows whole),\n"
    "desktop and wallpaper snapshots as a grey-blue stand-in. WAV, MP3 and MIDI items (the last\n"
    "through fluidsynth) are mixed into an MP4's sound from when they start until they are stopped;\n"
    "a video's frames show in its window (through ffmpeg; in showpack.exe Windows' codecs). A play\n"
    "that waits until done holds the show as long as the medium lasts (an MP3 only natively). When\n"
    "each medium starts is listed.\n"
    "A description is checked and its pictures made ready as build does, with the same messages.\n",
    nullptr, 0, false};

// Returns the process's exit code; messages about failures go to err and the summary to out.
int RunRender(int argc, char** argv, FILE* out, FILE* err) {
  try {
    RenderArgs a = ParseRenderArgs(argc, argv);
    if (a.help) return fputs(OptionUsageText(kRenderOptions), out), kExitOk;
    PayloadFile payload;
    // Any code other than zero ends the command here, after LoadPayload has printed the problems
    // and before an output is opened.
    if (const int code = LoadPayload(a.input, payload, out, err)) return code;
    FrameFormat format;
    format.width = a.width, format.height = a.height, format.fps = a.fps, format.gifWidth = a.gifWidth;
    std::unique_ptr<FrameOutput> output = OpenFrameOutput(a.output, format);

    // The span's length, for the progress: given by --to, else learnt from a first playing (which a
    // GIF needs anyway for its colours; without frames to take it costs only the drawing).
    double span = a.to >= 0 ? a.to - a.from : 0;
    // Null when the output has no use for a first playing.
    FrameSink* first = output->FirstPass();
    // With --to and no first-pass sink this playing is skipped. With neither a sink nor --to it
    // runs without taking frames, just for its length.
    if (first || span <= 0) {
      ProgressLine line(err, first ? "reading the colours of " + a.output : "timing the show", span, "s of show");
      PlayShow(payload, a, first, &line, [&](const Playing& timing) {
        // A length given by --to is kept. Otherwise a show ending at 12.5 s with --from 2 gives a
        // span of 10.5 s.
        if (span <= 0) span = timing.seconds - a.from;
      });
    }
    ProgressLine line(err, "rendering " + a.output, span, "s of show");
    // Report runs inside the callback because the media list belongs to items that are gone once
    // PlayShow returns. The payload is loaded afresh here, so the first playing leaves no trace in
    // this one.
    PlayShow(payload, a, output.get(), &line, [&](const Playing& played) { Report(a, *output, played, out, err); });
    return kExitOk;
  } catch (const ShowpackError& e) {
    // The exception carries its own exit code, so usage errors and unreadable files stay
    // distinguishable to the caller.
    fprintf(err, "showpack: %s\n", e.message.c_str());
    return e.exitCode;
  } catch (const CMemoryException&) {
    // Running out of memory has no code of its own and shares the one for input and output
    // failures.
    fprintf(err, "showpack: out of memory\n");
    return kExitIo;
  }
}
