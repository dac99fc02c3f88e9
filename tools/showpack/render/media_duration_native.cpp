// The length of an MP3 or a video as Debian's ffprobe tells it.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "tools/showpack/io/errors.h"
#include "tools/showpack/render/media_duration.h"
#include "tools/showpack/scr/scr_blocks.h"

bool DecodedSeconds(const DataBlock& bytes, double& seconds) {
  char name[] = "/tmp/showpack-media-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return false;
  close(fd);
  bool written = true;
  try {
    WriteBlockFile(bytes, name);
  } catch (const ShowpackError&) {
    written = false;
  }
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
