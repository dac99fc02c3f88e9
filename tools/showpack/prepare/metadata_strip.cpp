// Metadata out of JPEG and PNG files, the image data untouched.
#include <string.h>

#include "tools/showpack/prepare/exif_reader.h"
#include "tools/showpack/prepare/picture_prepare.h"

namespace {

// APPn and COM segments that hold metadata. Kept: JFIF (APP0 "JFIF"), colour profiles (APP2
// "ICC_PROFILE") and the Adobe segment (APP14), which decoders need for the colour transform.
bool IsMetadataSegment(uint8_t marker, const uint8_t* body, size_t length) {
  if (marker == 0xFE) return true;  // comment
  if (marker < 0xE0 || marker > 0xEF) return false;
  if (marker == 0xEE) return false;
  if (marker == 0xE0) return !(length >= 5 && memcmp(body, "JFIF\0", 5) == 0);  // JFXX holds a thumbnail
  if (marker == 0xE2) return !(length >= 12 && memcmp(body, "ICC_PROFILE\0", 12) == 0);
  return true;  // EXIF and XMP (APP1), MPF previews (APP2), IPTC (APP13), vendors' blocks
}

uint32_t Be32(const uint8_t* p) { return (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

// Parts of the file that stay, as (offset, length); copied only when something is taken out, since
// most files of a large show have nothing to take out.
typedef std::vector<std::pair<size_t, size_t>> Ranges;

bool Assemble(const uint8_t* data, const Ranges& keep, bool dropped, std::vector<uint8_t>& out) {
  if (!dropped) return false;
  size_t total = 0;
  for (const auto& r : keep) total += r.second;
  out.clear();
  out.reserve(total);
  for (const auto& r : keep) out.insert(out.end(), data + r.first, data + r.first + r.second);
  return true;
}

}  // namespace

bool StripJpegMetadataInto(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
  if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
  Ranges keep{{0, 2}};
  bool dropped = false;
  size_t at = 2;
  while (at + 4 <= size) {
    if (data[at] != 0xFF) return false;  // not a marker where one must be: leave the file alone
    const uint8_t marker = data[at + 1];
    if (marker == 0xFF) { ++at; continue; }
    if (marker == 0xDA) break;  // the scan and what follows stay as they are
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) return false;
    const size_t length = (size_t)data[at + 2] << 8 | data[at + 3];
    if (length < 2 || length > size - at - 2) return false;
    if (IsMetadataSegment(marker, data + at + 4, length - 2)) dropped = true;
    else keep.push_back({at, 2 + length});
    at += 2 + length;
  }
  keep.push_back({at, size - at});
  return Assemble(data, keep, dropped, out);
}

bool StripPngMetadataInto(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < 8 || memcmp(data, kSignature, 8) != 0) return false;
  Ranges keep{{0, 8}};
  bool dropped = false;
  size_t at = 8;
  while (at + 12 <= size) {
    const uint32_t length = Be32(data + at);
    if (length > size - at - 12) return false;
    const char* type = (const char*)data + at + 4;
    const size_t whole = 12 + (size_t)length;
    const bool metadata = !memcmp(type, "tEXt", 4) || !memcmp(type, "zTXt", 4) || !memcmp(type, "iTXt", 4) ||
                          !memcmp(type, "eXIf", 4) || !memcmp(type, "tIME", 4);
    if (metadata) dropped = true;
    else keep.push_back({at, whole});
    at += whole;
    if (!memcmp(type, "IEND", 4)) break;
  }
  if (at < size) keep.push_back({at, size - at});  // anything after IEND, as it was
  return Assemble(data, keep, dropped, out);
}

std::vector<uint8_t> StripJpegMetadata(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  if (!StripJpegMetadataInto(data, size, out)) out.assign(data, data + size);
  return out;
}

std::vector<uint8_t> StripPngMetadata(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  if (!StripPngMetadataInto(data, size, out)) out.assign(data, data + size);
  return out;
}

// Walks as far as the strip and the EXIF reader walk, whichever goes further.
size_t JpegHeadLength(const uint8_t* data, size_t size) {
  size_t at = 2;
  while (at + 4 <= size) {
    if (data[at] != 0xFF) return at;  // no marker where one must be: what follows is not looked at
    const uint8_t marker = data[at + 1];
    if (marker == 0xFF) { ++at; continue; }
    if (marker == 0xDA) return at + 4;
    const size_t length = (size_t)data[at + 2] << 8 | data[at + 3];
    if (length < 2) return at + 4;
    at += 2 + length;
  }
  return size;
}

bool DefaultPreparationChanges(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8)
    return ReadExif(data, size).orientation != 1 || StripJpegMetadataInto(data, size, out);
  return StripPngMetadataInto(data, size, out);
}
