// A video's bytes opened through Windows' own AVIFile functions (avifil32, with the system's
// codecs): its first video stream, its frames as 24-bit pictures and its length. For showpack.exe's
// render, which has no ffmpeg.
#pragma once
#include <windows.h>
#include <vfw.h>

#include <string>
#include <vector>

#include "show/data_block.h"
#include "transitions/software_canvas.h"

class AviFile {
 public:
  AviFile() = default;
  ~AviFile();
  AviFile(const AviFile&) = delete;
  AviFile& operator=(const AviFile&) = delete;
  // False with why when it is no video the system can decode.
  bool Open(const DataBlock& bytes, std::string& why);
  double Seconds() const;  // its length
  // The frame shown at seconds from its start, as packed RGB; false past its end.
  bool FrameAt(double seconds, PixelBuffer& out);

 private:
  std::string temp_;
  PAVIFILE file_ = nullptr;
  PAVISTREAM stream_ = nullptr;
  PGETFRAME frames_ = nullptr;
  AVISTREAMINFOA info_ = {};
  bool started_ = false;
};
