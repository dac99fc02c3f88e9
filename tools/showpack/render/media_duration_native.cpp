// The length of an MP3 or a video as Debian's ffprobe tells it.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

#include "tools/showpack/render/media_duration.h"

bool DecodedSeconds(const DataBlock& bytes, double& seconds) {
  char name[] = "/tmp/showpack-media-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return false;
  bool written = true;
  std::vector<BYTE> chunk(1 << 20);
  for (DWORD at = 0; written && at < bytes.size(); at += (DWORD)chunk.size()) {
    const DWORD n = bytes.size() - at < chunk.size() ? bytes.size() - at : (DWORD)chunk.size();
    bytes.ReadAt(at, chunk.data(), n);
    written = write(fd, chunk.data(), n) == (ssize_t)n;
  }
  close(fd);
  bool told = false;
  if (written) {
    // the name is ours, with no quote in it
    const std::string probe = std::string("ffprobe -v error -show_entries format=duration -of csv=p=0 '") + name + "' 2>/dev/null";
    if (FILE* p = popen(probe.c_str(), "r")) {
      told = fscanf(p, "%lf", &seconds) == 1 && seconds >= 0;
      told = pclose(p) == 0 && told;
    }
  }
  remove(name);
  return told;
}
