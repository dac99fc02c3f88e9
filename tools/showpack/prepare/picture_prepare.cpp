/*
 * Turns, scales and strips one picture held in memory, doing as little to the pixels as the
 * settings allow. A picture over the size limit is decoded, turned, reduced and encoded again; one
 * that only needs turning is first tried as a lossless JPEG transform; the rest at most lose
 * metadata segments or chunks. Without TurboJPEG the encoders are stubs and kCanEncode switches
 * turning and scaling off. The preview function follows the same orientation rule but returns
 * pixels and a target size instead of a file.
 */
#include "tools/showpack/prepare/picture_prepare.h"

#include <png.h>
#include <string.h>
#ifdef SS_HAVE_TURBOJPEG
#include <turbojpeg.h>
#endif

#include "picture/rgb_image.h"
#include "tools/showpack/prepare/exif_reader.h"
#include "tools/showpack/prepare/jpeg_recode.h"

namespace {

bool IsJpeg(const uint8_t* d, size_t n) { return n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF; }
bool IsPng(const uint8_t* d, size_t n) { return n >= 8 && memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0; }

#ifdef SS_HAVE_TURBOJPEG
const bool kCanEncode = true;

// Owns the TurboJPEG handle, so that each early return below destroys it; a failed init leaves h
// null.
struct TjHandle {
  tjhandle h;
  explicit TjHandle(tjhandle handle) : h(handle) {}
  ~TjHandle() {
    if (h) tjDestroy(h);
  }
};

// Pitch 0 means tightly packed rows of w * 3 bytes. TurboJPEG allocates buffer itself because it
// starts null, so it has to be released with tjFree, on failure too.
bool EncodeJpeg(const std::vector<uint8_t>& rgb, int w, int h, int quality, std::vector<uint8_t>& out) {
  TjHandle tj(tjInitCompress());
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  if (!tj.h || tjCompress2(tj.h, rgb.data(), w, 0, h, TJPF_RGB, &buffer, &size, TJSAMP_420, quality, TJFLAG_ACCURATEDCT) != 0) {
    if (buffer) tjFree(buffer);
    return false;
  }
  out.assign(buffer, buffer + size);
  tjFree(buffer);
  return true;
}

bool EncodePng(const std::vector<uint8_t>& rgb, int w, int h, std::vector<uint8_t>& out) {
  png_image img;
  memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = (png_uint_32)w, img.height = (png_uint_32)h, img.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // With no memory given, libpng only reports the size needed. The second call writes the file and
  // sets size to the bytes used, to which out is then trimmed.
  if (!png_image_write_to_memory(&img, nullptr, &size, 0, rgb.data(), 0, nullptr)) return false;
  out.resize(size);
  if (!png_image_write_to_memory(&img, out.data(), &size, 0, rgb.data(), 0, nullptr)) return false;
  out.resize(size);
  return true;
}

#else
// Without libturbojpeg and a libpng that writes, pictures can only lose their metadata.
const bool kCanEncode = false;
bool EncodeJpeg(const std::vector<uint8_t>&, int, int, int, std::vector<uint8_t>&) { return false; }
bool EncodePng(const std::vector<uint8_t>&, int, int, std::vector<uint8_t>&) { return false; }
#endif

// The metadata segments of a JPEG (those StripJpegMetadata removes), in order, to carry over to
// a re-encoded file when metadata is kept.
std::vector<uint8_t> MetadataSegments(const uint8_t* data, size_t size) {
  std::vector<uint8_t> segments;
  size_t at = 2;
  while (at + 4 <= size && data[at] == 0xFF && data[at + 1] != 0xDA) {
    const size_t length = (size_t)data[at + 2] << 8 | data[at + 3];
    if (length < 2 || length > size - at - 2) break;
    // a file of this one segment loses it exactly when it is metadata
    std::vector<uint8_t> probe = {0xFF, 0xD8};
    probe.insert(probe.end(), data + at, data + at + 2 + length);
    probe.insert(probe.end(), {0xFF, 0xD9});
    // Asking the strip itself keeps both sides in agreement about what counts as metadata: the
    // probe comes back shorter only if its one segment was removed.
    if (StripJpegMetadata(probe.data(), probe.size()).size() != probe.size())
      segments.insert(segments.end(), data + at, data + at + 2 + length);
    at += 2 + length;
  }
  return segments;
}

// Sets the EXIF orientation of a JPEG's bytes to 1 (upright) where the tag is stored.
void MarkUpright(std::vector<uint8_t>& jpeg) {
  const ExifInfo info = ReadExif(jpeg.data(), jpeg.size());
  if (!info.orientationAt || info.orientationAt + 2 > jpeg.size()) return;
  // The tag is a 16-bit value in the byte order of the EXIF block: 1 is 00 01 in big-endian and 01
  // 00 in little-endian. Overwriting it in place moves no other offset.
  jpeg[info.orientationAt] = info.bigEndian ? 0 : 1;
  jpeg[info.orientationAt + 1] = info.bigEndian ? 1 : 0;
}

// A re-encoded JPEG with the original's metadata put back after its start marker.
void PutBackMetadata(const uint8_t* original, size_t size, std::vector<uint8_t>& jpeg) {
  std::vector<uint8_t> segments = MetadataSegments(original, size);
  // Offset 2 is just past the FF D8 start marker, which must stay first.
  jpeg.insert(jpeg.begin() + 2, segments.begin(), segments.end());
  MarkUpright(jpeg);
}

#ifdef SS_HAVE_TURBOJPEG
bool LosslessTurn(const uint8_t* data, size_t size, int orientation, bool keepMetadata, std::vector<uint8_t>& out) {
  // Indexed by the EXIF orientation; entry 0 only fills the gap. Orientation 6, for example, needs
  // a quarter turn clockwise.
  static const int kOps[9] = {TJXOP_NONE, TJXOP_NONE, TJXOP_HFLIP, TJXOP_ROT180, TJXOP_VFLIP,
                              TJXOP_TRANSPOSE, TJXOP_ROT90, TJXOP_TRANSVERSE, TJXOP_ROT270};
  TjHandle tj(tjInitTransform());
  if (!tj.h) return false;
  tjtransform xf;
  memset(&xf, 0, sizeof xf);
  xf.op = kOps[orientation];
  // PERFECT makes the transform fail rather than leave partial edge blocks unturned. With 16 x 16
  // blocks, a 4000 x 3000 picture of orientation 6 is refused, as 3000 is 187 * 16 + 8; the caller
  // then re-encodes it.
  xf.options = TJXOPT_PERFECT | (keepMetadata ? 0 : TJXOPT_COPYNONE);
  unsigned char* buffer = nullptr;
  unsigned long outSize = 0;
  const int rc = tjTransform(tj.h, data, (unsigned long)size, 1, &buffer, &outSize, &xf, 0);
  if (rc != 0) {
    if (buffer) tjFree(buffer);
    return false;
  }
  out.assign(buffer, buffer + outSize);
  tjFree(buffer);
  // The pixels are upright now, so the old tag copied along would make a viewer turn them again.
  if (keepMetadata) MarkUpright(out);
  return true;
}
#else
bool LosslessTurn(const uint8_t*, size_t, int, bool, std::vector<uint8_t>&) { return false; }
#endif

// Decodes the picture; an arithmetic-coded JPEG, which the saver's reader refuses, decodes as the
// Huffman-coded copy that build would store.
bool DecodePicture(RgbImage& image, const uint8_t* data, size_t size) {
  if (image.Decode(data, (DWORD)size)) return true;
  std::vector<BYTE> recoded;
  std::string why;
  return IsArithmeticJpeg(data, size) && RecodeWithHuffman(data, size, recoded, why) &&
         image.Decode(recoded.data(), (DWORD)recoded.size());
}

}  // namespace

// Has three ways out, tried in order: scaling (with any turn included), turning alone, and
// stripping alone. If none applies, changed stays false and bytes stays empty, so the caller must
// keep using its own data.
PrepareResult PreparePictureBytes(const uint8_t* data, size_t size, const PrepareSettings& settings) {
  PrepareResult r;
  const bool jpeg = IsJpeg(data, size), png = IsPng(data, size);
  const int orientation = jpeg && settings.upright ? ReadExif(data, size).orientation : 1;
  bool turn = orientation >= 2 && orientation <= 8;
  PrepareSettings s = settings;
  // What cannot be done is reported and then dropped from the local settings, so the metadata is
  // still handled below. A size limit sets unavailable even for a picture that would have fitted.
  if (!kCanEncode && (turn || s.maxWidth > 0)) {
    r.unavailable = true;
    turn = false;
    s.maxWidth = s.maxHeight = 0;
  }

  bool scale = false;
  int w = 0, h = 0;
  RgbImage image;
  // The limit counts only when both sides are positive. The size is known only after decoding, so
  // a damaged file is an error here even if it would have needed no scaling.
  if (s.maxWidth > 0 && s.maxHeight > 0) {
    if (!DecodePicture(image, data, size)) {
      r.error = "the picture does not decode, so it cannot be scaled";
      return r;
    }
    w = image.width, h = image.height;
    // Orientations 5 to 8 exchange width and height, and the limit applies to the upright size. A
    // stored 1600 x 1000 with orientation 6 stands 1000 x 1600, so a 1920 x 1080 limit scales it,
    // to 675 x 1080.
    const bool swap = turn && orientation >= 5;
    const int uw = swap ? h : w, uh = swap ? w : h;
    scale = uw > s.maxWidth || uh > s.maxHeight;
  }

  if (scale) {
    // One full-size copy of the pixels at a time: a worker holds one picture, however large.
    std::vector<uint8_t> turned;
    int uw = w, uh = h;
    if (turn) {
      OrientPixels(image.picture, w, h, orientation, turned, uw, uh);
      image.Release(false);
    }
    int tw, th;
    FitInside(uw, uh, s.maxWidth, s.maxHeight, tw, th);
    std::vector<uint8_t> small((size_t)tw * th * 3);
    AreaDownscale(turn ? turned.data() : image.picture, uw, uh, small.data(), tw, th);
    image.Release(false);
    // Swapping with an empty vector gives the memory back before encoding; clear() would keep the
    // capacity.
    std::vector<uint8_t>().swap(turned);
    // A JPEG stays a JPEG; any other format that decodes comes out as PNG.
    const bool ok = jpeg ? EncodeJpeg(small, tw, th, kScaledJpegQuality, r.bytes) : EncodePng(small, tw, th, r.bytes);
    if (!ok) {
      r.error = "the scaled picture cannot be encoded";
      return r;
    }
    if (jpeg && s.keepMetadata) PutBackMetadata(data, size, r.bytes);
    r.changed = r.scaled = true;
    r.turned = turn;
    std::vector<uint8_t> unused;
    r.stripped = !s.keepMetadata && StripJpegMetadataInto(data, size, unused);
    r.width = tw, r.height = th;
    return r;
  }

  if (turn) {
    if (LosslessTurn(data, size, orientation, s.keepMetadata, r.bytes)) {
      r.turnedLosslessly = true;
    } else {
      // The size check above may have decoded the picture already; its pixels are then reused.
      if (!image.picture && !DecodePicture(image, data, size)) {
        r.error = "the picture does not decode, so it cannot be turned upright";
        return r;
      }
      std::vector<uint8_t> upright;
      int uw, uh;
      OrientPixels(image.picture, image.width, image.height, orientation, upright, uw, uh);
      if (!EncodeJpeg(upright, uw, uh, kTurnedJpegQuality, r.bytes)) {
        r.error = "the turned picture cannot be encoded";
        return r;
      }
      if (s.keepMetadata) PutBackMetadata(data, size, r.bytes);
    }
    r.changed = r.turned = true;
    r.stripped = !s.keepMetadata;
    // A lossless turn copies no marker at all; make sure nothing private is left either way.
    if (!s.keepMetadata) r.bytes = StripJpegMetadata(r.bytes.data(), r.bytes.size());
    return r;
  }

  // Reached only when the pixels stay as they are. The strip functions return false without
  // touching r.bytes when there is nothing to remove.
  if (!s.keepMetadata && (jpeg || png) &&
      (jpeg ? StripJpegMetadataInto(data, size, r.bytes) : StripPngMetadataInto(data, size, r.bytes)))
    r.changed = r.stripped = true;
  return r;
}

bool MakeReadyPicture(const uint8_t* data, size_t size, const PrepareSettings& settings, ReadyPicture& out,
                      std::string& why) {
  RgbImage image;
  if (!image.Decode(data, (DWORD)size)) return why = "a damaged picture: it does not decode", false;
  // the same choices as PreparePictureBytes: a build that cannot encode neither turns nor scales
  const int orientation = kCanEncode && settings.upright && IsJpeg(data, size) ? ReadExif(data, size).orientation : 1;
  if (orientation >= 2 && orientation <= 8) {
    OrientPixels(image.picture, image.width, image.height, orientation, out.rgb, out.width, out.height);
  } else {
    out.width = image.width, out.height = image.height;
    // Copied because image owns its pixels and goes away on return. The size_t cast comes first so
    // that the product is not computed in int.
    out.rgb.assign(image.picture, image.picture + (size_t)image.width * image.height * 3);
  }
  // The ready size starts as the upright size and remains so in a build that cannot scale.
  out.readyWidth = out.width, out.readyHeight = out.height;
  if (kCanEncode) FitInside(out.width, out.height, settings.maxWidth, settings.maxHeight, out.readyWidth, out.readyHeight);
  return true;
}
