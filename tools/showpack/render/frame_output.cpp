#include "tools/showpack/render/frame_output.h"

#include <dirent.h>
#include <errno.h>
#include <png.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "tools/showpack/io/errors.h"
#include "tools/showpack/render/png_frame.h"
#include "tools/showpack/io/files.h"
#include "transitions/software_canvas.h"

namespace {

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

// ffmpeg as a child process with its arguments as given (no shell), raw RGB on its standard input.
class FfmpegPipe : public FrameOutput {
 public:
  FfmpegPipe(const std::string& path, int w, int h, double fps, bool gif) : path_(path) {
    char size[32], rate[32];
    snprintf(size, sizeof size, "%dx%d", w, h);
    snprintf(rate, sizeof rate, "%g", fps);
    std::vector<std::string> args = {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "rawvideo",
                                      "-pix_fmt", "rgb24", "-s", size, "-r", rate, "-i", "pipe:0"};
    if (gif)
      args.insert(args.end(), {"-vf", "split[a][b];[a]palettegen=stats_mode=diff[p];[b][p]paletteuse", "-f", "gif"});
    else
      args.insert(args.end(), {"-vf", "pad=ceil(iw/2)*2:ceil(ih/2)*2", "-c:v", "libx264", "-preset", "medium",
                               "-crf", "18", "-pix_fmt", "yuv420p", "-movflags", "+faststart", "-f", "mp4"});
    temp_ = path + ".partial";
    args.push_back(temp_);
    int fds[2];
    if (pipe(fds) != 0) Fail(kExitIo, "cannot start ffmpeg: " + std::string(strerror(errno)));
    signal(SIGPIPE, SIG_IGN);
    pid_ = fork();
    if (pid_ < 0) Fail(kExitIo, "cannot start ffmpeg: " + std::string(strerror(errno)));
    if (pid_ == 0) {
      dup2(fds[0], 0);
      close(fds[0]);
      close(fds[1]);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(&a[0]);
      argv.push_back(nullptr);
      execvp("ffmpeg", argv.data());
      fprintf(stderr, "showpack: ffmpeg cannot be run (%s); install Debian's ffmpeg, or render PNG frames to a folder\n",
              strerror(errno));
      _exit(127);
    }
    close(fds[0]);
    stream_ = fdopen(fds[1], "wb");
  }
  ~FfmpegPipe() override {
    if (stream_) {
      fclose(stream_);
      int status;
      waitpid(pid_, &status, 0);
      remove(temp_.c_str());
    }
  }
  void Frame(const PixelBuffer& b, double) override {
    if (fwrite(b.rgb.data(), 1, b.rgb.size(), stream_) != b.rgb.size()) Fail(kExitIo, path_ + ": ffmpeg stopped taking frames");
    ++frames;
  }
  void Close() override {
    const bool written = fclose(stream_) == 0;
    stream_ = nullptr;
    int status = 0;
    waitpid(pid_, &status, 0);
    if (!written || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      remove(temp_.c_str());
      Fail(kExitIo, path_ + ": ffmpeg failed to write it");
    }
    if (rename(temp_.c_str(), path_.c_str()) != 0) Fail(kExitIo, path_ + ": cannot be written");
  }

 private:
  std::string path_, temp_;
  pid_t pid_ = -1;
  FILE* stream_ = nullptr;
};

}  // namespace

std::unique_ptr<FrameOutput> OpenFrameOutput(const std::string& path, int width, int height, double fps) {
  if (EndsWith(path, ".mp4")) return std::unique_ptr<FrameOutput>(new FfmpegPipe(path, width, height, fps, false));
  if (EndsWith(path, ".gif")) return std::unique_ptr<FrameOutput>(new FfmpegPipe(path, width, height, fps, true));
  return std::unique_ptr<FrameOutput>(new PngFolder(path));
}
