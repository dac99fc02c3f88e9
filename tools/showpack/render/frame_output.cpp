/*
 * Writes rendered frames to numbered PNG files, to a GIF or, except on Windows, to an MP4 through
 * ffmpeg; OpenFrameOutput picks by the path's ending. Frames arrive in playing order through
 * Frame, and Close then completes the output. The GIF also needs the whole show beforehand through
 * FirstPass, to choose its colours. The inherited count of frames numbers the PNG files and times
 * the GIF.
 */
#include "tools/showpack/render/frame_output.h"

#include <dirent.h>
#include <errno.h>
#include <math.h>
#include <signal.h>
#include <string.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <vector>

#include "kit/kit_resize.h"
#include "tools/showpack/io/errors.h"
#include "tools/showpack/io/files.h"
#include "tools/showpack/render/gif_palette.h"
#include "tools/showpack/render/gif_writer.h"
#include "tools/showpack/render/png_frame.h"
#include "transitions/software_canvas.h"

namespace {

// Only s is put into lower case, so suffix must be given in lower case.
bool EndsWith(const std::string& s, const char* suffix) {
  const size_t n = strlen(suffix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (tolower((unsigned char)s[s.size() - n + i]) != suffix[i]) return false;
  return true;
}

class PngFolder : public FrameOutput {
 public:
  explicit PngFolder(const std::string& dir) : dir_(dir) {
    if (!MakeDirectories(dir)) Fail(kExitIo, dir + ": the folder cannot be made");
    // frames of an earlier, longer render would look like part of this one
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        // 6 characters of "frame_", 5 of number and 4 of ".png" make 15, as in frame_00012.png;
        // files with other names are left alone.
        if (name.size() == 15 && name.compare(0, 6, "frame_") == 0 && name.compare(11, 4, ".png") == 0)
          remove((dir_ + "/" + name).c_str());
      }
      closedir(d);
    }
  }
  void Frame(const PixelBuffer& b, double) override {
    char name[32];
    snprintf(name, sizeof name, "frame_%05lld.png", frames);
    const std::string path = dir_ + (dir_.back() == '/' ? "" : "/") + name;
    std::string why;
    if (!WritePngFrame(path, b, why)) Fail(kExitIo, path + ": " + why);
    ++frames;
  }
  void Close() override {}

 private:
  std::string dir_;
};

// A GIF in two playings of the show: the first counts the colours of every frame for the one
// palette, the second maps and writes each frame as it comes. Nothing grows with the show's length.
class GifOutput : public FrameOutput {
 public:
  GifOutput(const std::string& path, const FrameFormat& f) : path_(path), fps_(f.fps) {
    width_ = f.width, height_ = f.height;
    // Only ever scales down, keeping the proportions: 1920x1080 with a gifWidth of 480 becomes
    // 480x270. A very flat picture still keeps one row.
    if (f.gifWidth > 0 && f.width > f.gifWidth) {
      width_ = f.gifWidth;
      height_ = (int)lround((double)f.height * f.gifWidth / f.width);
      if (height_ < 1) height_ = 1;
    }
    if (width_ > 65535 || height_ > 65535) Fail(kExitIo, path + ": a GIF is at most 65535 pixels a side");
  }
  // The sink counts into palette_, so the whole first playing must go through it before the first
  // call of Frame, which builds the palette.
  FrameSink* FirstPass() override { return &counter_; }
  void Frame(const PixelBuffer& screen, double) override {
    // The first frame of the second playing ends the counting: the palette is built, and the file
    // is opened only now, since GifWriter takes the finished colours at its start.
    if (!writer_) {
      palette_.Build();
      output_.reset(new AtomicOutput(path_));
      writer_.reset(new GifWriter(output_->stream(), width_, height_, palette_.Rgb(), GifPalette::kTransparent));
    }
    palette_.Map(Scaled(screen), indices_);
    // frames stand at k / fps: each lasts until the next one's time, in whole centiseconds
    const int cs = (int)(lround((frames + 1) * 100.0 / fps_) - lround(frames * 100.0 / fps_));
    if (!writer_->Frame(indices_, cs)) Fail(kExitIo, path_ + ": write failed (disk full?)");
    ++frames;
  }
  // writer_ is still null when no frame came. Finish has to precede Commit, so that the end of the
  // GIF is part of what is committed.
  void Close() override {
    if (!writer_) Fail(kExitIo, path_ + ": no frame to write");
    if (!writer_->Finish()) Fail(kExitIo, path_ + ": write failed (disk full?)");
    output_->Commit();
  }

 private:
  // Both playings go through here, so the colours counted are those of the pixels mapped later.
  // The result is either the screen itself or scaled_, which the next call that scales overwrites.
  const PixelBuffer& Scaled(const PixelBuffer& screen) {
    if (screen.width == width_ && screen.height == height_) return screen;
    if (scaled_.width != width_ || scaled_.height != height_) scaled_.Resize(width_, height_);
    KitResizeRgb(screen.rgb.data(), screen.width, screen.height, scaled_.rgb.data(), width_, height_, 3);
    return scaled_;
  }
  // The first playing: the colours of every frame as the GIF will hold it.
  class Counter : public FrameSink {
   public:
    explicit Counter(GifOutput& gif) : gif_(gif) {}
    void Frame(const PixelBuffer& screen, double) override { gif_.palette_.Count(gif_.Scaled(screen), 2); }

   private:
    GifOutput& gif_;
  };

  std::string path_;
  double fps_;
  int width_, height_;
  GifPalette palette_;
  Counter counter_{*this};
  PixelBuffer scaled_;
  std::vector<uint8_t> indices_;
  // Declared before writer_ and so destroyed after it: the writer was given this output's stream.
  std::unique_ptr<AtomicOutput> output_;
  std::unique_ptr<GifWriter> writer_;
};

#ifndef _WIN32
// ffmpeg as a child process with its arguments as given (no shell), raw RGB on its standard input.
class FfmpegPipe : public FrameOutput {
 public:
  FfmpegPipe(const std::string& path, int w, int h, double fps) : path_(path) {
    char size[32], rate[32];
    snprintf(size, sizeof size, "%dx%d", w, h);
    snprintf(rate, sizeof rate, "%g", fps);
    // Raw video has no header, so pixel format, size and rate must be told to ffmpeg ahead of its
    // input.
    std::vector<std::string> args = {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "rawvideo",
                                      "-pix_fmt", "rgb24", "-s", size, "-r", rate, "-i", "pipe:0"};
    // yuv420p halves the colour planes both ways and needs even sides, so an odd side gains one
    // pixel: 853x480 becomes 854x480. The format is named because ffmpeg cannot tell it from the
    // ending ".partial".
    args.insert(args.end(), {"-vf", "pad=ceil(iw/2)*2:ceil(ih/2)*2", "-c:v", "libx264", "-preset", "medium",
                             "-crf", "18", "-pix_fmt", "yuv420p", "-movflags", "+faststart", "-f", "mp4"});
    temp_ = path + ".partial";
    args.push_back(temp_);
    int fds[2];
    if (pipe(fds) != 0) Fail(kExitIo, "cannot start ffmpeg: " + std::string(strerror(errno)));
    // Without this, writing to an ffmpeg that has ended would kill showpack; now the write fails
    // and Frame can report it. The setting holds for the whole process.
    signal(SIGPIPE, SIG_IGN);
    pid_ = fork();
    if (pid_ < 0) Fail(kExitIo, "cannot start ffmpeg: " + std::string(strerror(errno)));
    if (pid_ == 0) {
      dup2(fds[0], 0);
      close(fds[0]);
      // The child must not keep the writing end, or ffmpeg would hold its own input open and never
      // see it end.
      close(fds[1]);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(&a[0]);
      argv.push_back(nullptr);
      execvp("ffmpeg", argv.data());
      fprintf(stderr, "showpack: ffmpeg cannot be run (%s); install Debian's ffmpeg, or render PNG frames to a folder\n",
              strerror(errno));
      // _exit leaves the parent's copied stdio buffers unflushed in the child. The 127 reaches
      // Close as a failed status.
      _exit(127);
    }
    // With the reading end left to ffmpeg alone, its exit makes further writes fail instead of
    // filling a pipe that nobody reads.
    close(fds[0]);
    stream_ = fdopen(fds[1], "wb");
  }
  ~FfmpegPipe() override {
    // stream_ is still set only when Close was not reached. The render was then broken off: ffmpeg
    // is waited for, so that no zombie stays, and its partial file is removed.
    if (stream_) {
      fclose(stream_);
      int status;
      waitpid(pid_, &status, 0);
      remove(temp_.c_str());
    }
  }
  void Frame(const PixelBuffer& b, double) override {
    // Nothing marks where a frame ends in the raw stream, so each must have the width and height
    // given to the constructor.
    if (fwrite(b.rgb.data(), 1, b.rgb.size(), stream_) != b.rgb.size()) Fail(kExitIo, path_ + ": ffmpeg stopped taking frames");
    ++frames;
  }
  void Close() override {
    // Closing comes before waiting: the end of its input is what lets ffmpeg finish, and waiting
    // first would hang. It also flushes the last bytes, so its result counts as well.
    const bool written = fclose(stream_) == 0;
    // Keeps the destructor from closing the stream and waiting for the child a second time.
    stream_ = nullptr;
    int status = 0;
    waitpid(pid_, &status, 0);
    if (!written || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      remove(temp_.c_str());
      Fail(kExitIo, path_ + ": ffmpeg failed to write it");
    }
    // The real name is taken only after ffmpeg exited with 0, so an earlier file there survives a
    // failed render.
    if (rename(temp_.c_str(), path_.c_str()) != 0) Fail(kExitIo, path_ + ": cannot be written");
  }

 private:
  std::string path_, temp_;
  pid_t pid_ = -1;
  FILE* stream_ = nullptr;
};

#endif

}  // namespace

bool IsMp4Name(const std::string& path) { return EndsWith(path, ".mp4"); }
bool IsGifName(const std::string& path) { return EndsWith(path, ".gif"); }

// A path with neither ending is taken as a folder, so "out.avi" would become a folder of PNG
// frames with that name.
std::unique_ptr<FrameOutput> OpenFrameOutput(const std::string& path, const FrameFormat& f) {
  if (IsGifName(path)) return std::unique_ptr<FrameOutput>(new GifOutput(path, f));
  if (IsMp4Name(path)) {
#ifdef _WIN32
    Fail(kExitUsage, path + ": showpack.exe makes no MP4; render to OUT.gif or to a folder of PNG frames (the Linux showpack makes MP4s with ffmpeg)");
#else
    return std::unique_ptr<FrameOutput>(new FfmpegPipe(path, f.width, f.height, f.fps));
#endif
  }
  return std::unique_ptr<FrameOutput>(new PngFolder(path));
}
