// showpack.exe tells a video's length with Windows' own AVIFile functions; an MP3's it does not know.
#include "tools/showpack/render/avi_file_win32.h"
#include "tools/showpack/render/media_duration.h"

bool DecodedSeconds(const DataBlock& bytes, double& seconds) {
  AviFile avi;
  std::string why;
  if (!avi.Open(bytes, why)) return false;
  seconds = avi.Seconds();
  return true;
}
