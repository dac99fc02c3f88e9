/*
 * Decodes a video held in memory through AVIFile, by way of a temporary file that lives as long as
 * the object. Open sets up file, stream and frame decoder in turn; Seconds and FrameAt rely on the
 * stream info it read, so they are for use after Open has succeeded. The destructor undoes
 * whatever part of Open was reached.
 */
#include "tools/showpack/render/avi_file_win32.h"

#include <string.h>

#include "tools/showpack/io/errors.h"
#include "tools/showpack/scr/scr_blocks.h"

// Releases in the reverse order of Open, each handle before the one it came from. The temporary
// file goes last, once AVIFile no longer holds it open.
AviFile::~AviFile() {
  if (frames_) AVIStreamGetFrameClose(frames_);
  if (stream_) AVIStreamRelease(stream_);
  if (file_) AVIFileRelease(file_);
  if (started_) AVIFileExit();
  if (!temp_.empty()) DeleteFileA(temp_.c_str());
}

bool AviFile::Open(const DataBlock& bytes, std::string& why) {
  // AVIFile reads files: the bytes go to one in the temporary folder first
  char folder[MAX_PATH], path[MAX_PATH];
  const DWORD n = GetTempPathA(MAX_PATH, folder);
  if (n == 0 || n >= MAX_PATH || !GetTempFileNameA(folder, "spv", 0, path)) return why = "no temporary file for it", false;
  // Noted before the write, because GetTempFileNameA has already created the file: the destructor
  // then removes it even if the write fails.
  temp_ = path;
  try {
    WriteBlockFile(bytes, temp_);
  } catch (const ShowpackError&) {
    return why = "no room for it in the temporary folder", false;
  }
  AVIFileInit();
  started_ = true;
  if (AVIFileOpenA(&file_, path, OF_READ | OF_SHARE_DENY_WRITE, nullptr) != 0 || !file_)
    return file_ = nullptr, why = "Windows does not read it as a video", false;
  if (AVIFileGetStream(file_, &stream_, streamtypeVIDEO, 0) != 0 || !stream_)
    return stream_ = nullptr, why = "it holds no picture", false;
  // Seconds divides by dwRate and FrameAt by dwScale, so a zero in either is refused here.
  if (AVIStreamInfoA(stream_, &info_, sizeof info_) != 0 || info_.dwRate == 0 || info_.dwScale == 0)
    return why = "it says no frame rate", false;
  // 24-bit bottom-up pictures, whatever the codec decodes to
  BITMAPINFOHEADER want = {};
  want.biSize = sizeof want;
  want.biWidth = info_.rcFrame.right - info_.rcFrame.left;
  want.biHeight = info_.rcFrame.bottom - info_.rcFrame.top;
  want.biPlanes = 1;
  want.biBitCount = 24;
  want.biCompression = BI_RGB;
  frames_ = AVIStreamGetFrameOpen(stream_, &want);
  // Second try: let the decoder pick its own format. FrameAt then checks what comes and takes
  // uncompressed 24 or 32 bits.
  if (!frames_) frames_ = AVIStreamGetFrameOpen(stream_, nullptr);
  if (!frames_) return why = "no codec of this system decodes it", false;
  return true;
}

double AviFile::Seconds() const { return (double)info_.dwLength * info_.dwScale / info_.dwRate; }

bool AviFile::FrameAt(double seconds, PixelBuffer& out) {
  // The small addition keeps rounding from showing the frame before: at 100 frames a second, 0.29
  // * 100 comes out just under 29 and would be cut to 28.
  const LONG index = (LONG)(seconds * info_.dwRate / info_.dwScale + 1e-6);
  if (!frames_ || index < 0 || (DWORD)index >= info_.dwLength) return false;
  const BITMAPINFOHEADER* bih = (const BITMAPINFOHEADER*)AVIStreamGetFrame(frames_, (LONG)info_.dwStart + index);
  if (!bih || bih->biCompression != BI_RGB || (bih->biBitCount != 24 && bih->biBitCount != 32)) return false;
  const int w = bih->biWidth, h = bih->biHeight < 0 ? -bih->biHeight : bih->biHeight;
  if (w <= 0 || h <= 0 || !out.Resize(w, h)) return false;
  const int bytesPerPixel = bih->biBitCount / 8;
  // DIB rows are padded to four bytes: 5 pixels of 24 bits are 15 bytes, stored as 16.
  const size_t stride = ((size_t)w * bytesPerPixel + 3) & ~(size_t)3;
  const BYTE* bits = (const BYTE*)bih + bih->biSize + bih->biClrUsed * sizeof(RGBQUAD);
  for (int y = 0; y < h; ++y) {
    // A positive biHeight means the bottom row is stored first, a negative one the top row.
    const BYTE* row = bits + (size_t)(bih->biHeight < 0 ? y : h - 1 - y) * stride;
    for (int x = 0; x < w; ++x) {
      BYTE* p = out.At(x, y);
      // A DIB stores blue, green, red; the buffer wants red first. The fourth byte of a 32-bit
      // pixel is skipped.
      p[0] = row[x * bytesPerPixel + 2], p[1] = row[x * bytesPerPixel + 1], p[2] = row[x * bytesPerPixel];
    }
  }
  return true;
}
