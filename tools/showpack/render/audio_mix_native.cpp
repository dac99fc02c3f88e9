#include "tools/showpack/render/audio_mix.h"

#include <algorithm>

#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "show/media_items.h"
#include "tools/showpack/io/errors.h"
#include "tools/showpack/render/media_duration.h"
#include "tools/showpack/scr/scr_blocks.h"

namespace {

struct Clip {
  const MediaItem* media;
  double start, end;  // seconds of the show
  bool looping;
  std::string file;
};

// Runs a program with its arguments as given (no shell); true when it exits 0.
bool Run(std::vector<std::string> args) {
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A General MIDI soundfont that Debian's packages put in place, or "".
std::string SoundFont() {
  static const char* const kFonts[] = {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
                                       "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf3/default-GM.sf3"};
  struct stat st;
  for (const char* font : kFonts)
    if (stat(font, &st) == 0 && S_ISREG(st.st_mode)) return font;
  return "";
}

// A MIDI file played by the software synthesiser fluidsynth into a WAV file.
bool SynthesiseMidi(const std::string& midi, const std::string& wav) {
  const std::string font = SoundFont();
  return !font.empty() && Run({"fluidsynth", "-ni", "-q", "-F", wav, "-r", "44100", font, midi});
}

// Whether a video file holds a sound track.
bool HasSound(const std::string& video) {
  return Run({"sh", "-c", "ffprobe -v error -select_streams a -show_entries stream=index -of csv=p=0 \"$0\" | grep -q .", video});
}

std::string Name(const MediaItem& m) { return (const char*)m.name.text; }

}  // namespace

bool MixAudio(const std::string& video, const std::vector<MediaStart>& events, double from, double to, std::string* why,
              std::vector<std::string>* warnings) {
  std::vector<Clip> clips;
  for (const MediaStart& e : events) {
    if (!e.media) continue;
    // a stop, or a new start of the same media, ends what plays of it
    for (Clip& c : clips)
      if (c.media == e.media && c.end > e.seconds) c.end = e.seconds;
    const int type = e.media->mediaType;
    if (!e.play || type == kMediaNone || e.media->dataSize() == 0) continue;
    clips.push_back(Clip{e.media, e.seconds, to, e.looping, ""});
    // a play that waits for several passes sounds that many times over
    double once = 0;
    if (!e.looping && e.passes > 1 && MediaSeconds(*e.media, once) && once > 0)
      clips.back().looping = true, clips.back().end = std::min(to, e.seconds + once * e.passes);
  }
  std::vector<std::string> args = {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", video};
  std::string filter, labels;
  int inputs = 0;
  const std::string base = video + ".sound";
  for (size_t i = 0; i < clips.size(); ++i) {
    Clip& c = clips[i];
    if (c.end <= from || c.start >= to || c.end <= c.start) continue;
    const int type = c.media->mediaType;
    const std::string stored = base + std::to_string(i) +
                               (type == kMediaMp3 ? ".mp3" : type == kMediaMidi ? ".mid" : type == kMediaVideo ? ".avi" : ".wav");
    bool ok = true;
    try {
      WriteBlockFile(c.media->data, stored);  // from memory or where it lies in the payload's file
    } catch (const ShowpackError&) {
      ok = false;
    }
    c.file = stored;
    if (!ok) continue;
    if (type == kMediaVideo && !HasSound(stored)) {  // a silent video adds nothing
      remove(stored.c_str());
      c.file.clear();
      continue;
    }
    if (type == kMediaMidi) {
      // what the saver's MIDI device plays, through fluidsynth
      const std::string wav = base + std::to_string(i) + ".synth.wav";
      const bool synthesised = SynthesiseMidi(stored, wav);
      remove(stored.c_str());
      c.file = wav;
      if (!synthesised) {
        remove(wav.c_str());
        c.file.clear();
        warnings->push_back("the MIDI item \"" + Name(*c.media) + "\" is silent in the render: no software synthesiser " +
                            (SoundFont().empty() ? "soundfont" : "(fluidsynth)") +
                            " (Debian's fluidsynth and timgm6mb-soundfont give it sound)");
        continue;
      }
    }
    if (c.looping) args.insert(args.end(), {"-stream_loop", "-1"});
    args.insert(args.end(), {"-i", c.file});
    ++inputs;
    // the part of the clip inside the video, moved to where it starts in the video
    const double skip = from > c.start ? from - c.start : 0;
    const double length = (c.end < to ? c.end : to) - (c.start + skip);
    const long delayMs = (long)((c.start + skip - from) * 1000 + 0.5);
    char part[200];
    snprintf(part, sizeof part, "[%d:a]atrim=%.3f:%.3f,asetpts=PTS-STARTPTS,adelay=%ld:all=1[a%d];", inputs, skip,
             skip + length, delayMs, inputs);
    filter += part;
    labels += "[a" + std::to_string(inputs) + "]";
  }
  bool mixed = false;
  if (inputs == 0) {
    *why = "no WAV, MP3 or MIDI plays within the video";
  } else {
    filter += labels + (inputs > 1 ? "amix=inputs=" + std::to_string(inputs) + ":normalize=0[mix]" : "anull[mix]");
    const std::string out = video + ".mixed.mp4";
    args.insert(args.end(), {"-filter_complex", filter, "-map", "0:v", "-map", "[mix]", "-c:v", "copy", "-c:a", "aac",
                             "-b:a", "160k", "-t", std::to_string(to - from), "-f", "mp4", out});
    mixed = Run(args) && rename(out.c_str(), video.c_str()) == 0;
    if (!mixed) {
      remove(out.c_str());
      *why = "ffmpeg could not mix the sound";
    }
  }
  for (const Clip& c : clips)
    if (!c.file.empty()) remove(c.file.c_str());
  return mixed;
}
