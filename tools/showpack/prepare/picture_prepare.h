// Pictures made ready when a show is built: a JPEG turned upright by its EXIF orientation, a picture
// larger than a maximum size scaled down, and the metadata (EXIF with its GPS position, XMP,
// comments, thumbnails) taken out of JPEG and PNG files. Works on the file's bytes and returns new
// bytes; the show's files on disk are never changed.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

struct PrepareSettings {
  bool upright = true;        // turn a JPEG by its EXIF orientation
  bool keepMetadata = false;  // leave metadata in (the orientation then reads 1 after a turn)
  int maxWidth = 0, maxHeight = 0;  // 0, 0: any size
};

struct PrepareResult {
  bool changed = false;  // bytes holds the new file
  std::vector<uint8_t> bytes;
  bool turned = false, turnedLosslessly = false, scaled = false, stripped = false;
  int width = 0, height = 0;  // after scaling
  bool unavailable = false;  // turning or scaling was asked of a build without the encoders
  std::string error;  // non-empty: the picture cannot be made ready (a damaged file)
};

PrepareResult PreparePictureBytes(const uint8_t* data, size_t size, const PrepareSettings& settings);

// A picture as the build makes it ready, for what shows it beforehand (the studio's thumbnails,
// storyboard and effect previews): its pixels turned upright as the build turns them, and the size
// the build scales it to (each only where this build of showpack does it). The pixels stay at
// their upright size: a preview fits them into its own.
struct ReadyPicture {
  std::vector<uint8_t> rgb;   // packed RGB, upright
  int width = 0, height = 0;  // of rgb
  int readyWidth = 0, readyHeight = 0;  // as stored in the show, and shown at its own size
};
// False with why when the picture does not decode.
bool MakeReadyPicture(const uint8_t* data, size_t size, const PrepareSettings& settings, ReadyPicture& out,
                      std::string& why);
// Whether the default settings (upright, metadata out, any size) would change the file; cheap.
bool DefaultPreparationChanges(const uint8_t* data, size_t size);
// How many leading bytes of a JPEG hold every segment before its first scan: all that
// DefaultPreparationChanges looks at in one. size when the scan does not start in data[0, size).
size_t JpegHeadLength(const uint8_t* data, size_t size);

// JPEG quality of a scaled picture, and of a turned one whose geometry does not allow a lossless turn.
const int kScaledJpegQuality = 92;
const int kTurnedJpegQuality = 95;

// Parts of the preparation, for tests.
// The JPEG without its metadata segments; the same bytes when it has none (or is no JPEG).
std::vector<uint8_t> StripJpegMetadata(const uint8_t* data, size_t size);
// The PNG without its text, EXIF and time chunks; the same bytes when it has none.
std::vector<uint8_t> StripPngMetadata(const uint8_t* data, size_t size);
// The same into out, true, when something is taken out; false (out untouched) when the file stays.
bool StripJpegMetadataInto(const uint8_t* data, size_t size, std::vector<uint8_t>& out);
bool StripPngMetadataInto(const uint8_t* data, size_t size, std::vector<uint8_t>& out);
// Exact area averaging of packed RGB from w x h to tw x th (a downscale of high quality).
void AreaDownscale(const uint8_t* src, int w, int h, uint8_t* dst, int tw, int th);
// The size that fits w x h inside maxW x maxH keeping the proportions (never larger than w x h).
void FitInside(int w, int h, int maxW, int maxH, int& tw, int& th);
// The pixels turned upright for an EXIF orientation 1..8: out receives ow x oh pixels.
void OrientPixels(const uint8_t* src, int w, int h, int orientation, std::vector<uint8_t>& out, int& ow, int& oh);
