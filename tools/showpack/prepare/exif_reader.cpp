/*
 * Finds the orientation and date taken by walking a JPEG's marker segments to the first EXIF one,
 * then the TIFF directories inside it. ReadExif passes that segment's body to ReadExifTiff, which
 * walks the first directory and then the EXIF directory it points to. Both walks share one
 * TiffReader: its byte order must be set from the header before any number is read, and its ok
 * flag stays cleared after a bad read until it is reset.
 */
#include "tools/showpack/prepare/exif_reader.h"

#include <string.h>

namespace {

const uint16_t kTagOrientation = 0x0112;
const uint16_t kTagDateTime = 0x0132;
const uint16_t kTagExifIfd = 0x8769;
const uint16_t kTagDateTimeOriginal = 0x9003;
const uint16_t kTypeShort = 3, kTypeLong = 4, kTypeAscii = 2;
const int kMaxIfdEntries = 1000;  // a directory claiming more is damaged

// Reads of the TIFF structure with its byte order; out-of-range reads give 0 and clear ok.
struct TiffReader {
  const uint8_t* p;
  size_t size;
  bool little = true;
  bool ok = true;

  bool Has(size_t offset, size_t n) {
    // Compared by subtraction so that offset + n cannot wrap. With size 10, offset 8 and n 4, only
    // 2 bytes remain and the read is refused.
    if (offset > size || n > size - offset) return ok = false;
    return true;
  }
  uint16_t U16(size_t offset) {
    if (!Has(offset, 2)) return 0;
    return little ? (uint16_t)(p[offset] | p[offset + 1] << 8) : (uint16_t)(p[offset] << 8 | p[offset + 1]);
  }
  uint32_t U32(size_t offset) {
    if (!Has(offset, 4)) return 0;
    const uint32_t a = p[offset], b = p[offset + 1], c = p[offset + 2], d = p[offset + 3];
    return little ? (a | b << 8 | c << 16 | d << 24) : (a << 24 | b << 16 | c << 8 | d);
  }
};

// A date of the form "YYYY:MM:DD HH:MM:SS"; anything else (blank dates included) is no date.
std::string DateValue(TiffReader& r, size_t entry) {
  const uint32_t count = r.U32(entry + 4);
  // The count normally includes the closing NUL, making 20; 19 admits a date stored without it.
  if (r.U16(entry + 2) != kTypeAscii || count < 19 || count > 64) return "";
  const size_t at = count <= 4 ? entry + 8 : r.U32(entry + 8);
  if (!r.Has(at, 19)) return "";
  std::string text((const char*)r.p + at, 19);
  for (int i = 0; i < 19; ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    const char sep = i == 4 || i == 7 ? ':' : i == 10 ? ' ' : i == 13 || i == 16 ? ':' : 0;
    if (sep ? text[i] != sep : !digit) return "";
  }
  if (text.compare(0, 4, "0000") == 0) return "";
  return text;
}

// Calls visit(tag, entryOffset) for each entry of the directory at offset.
template <class Visit>
void WalkIfd(TiffReader& r, uint32_t offset, Visit visit) {
  const uint16_t count = r.U16(offset);
  // ok may already be false from reading the offset itself, and then there is no directory to
  // walk.
  if (!r.ok || count > kMaxIfdEntries) return;
  for (uint16_t i = 0; i < count; ++i) {
    // Entries of 12 bytes follow the 2-byte count: entry 2 of a directory at 8 starts at 8 + 2 +
    // 24 = 34.
    const size_t entry = (size_t)offset + 2 + 12u * i;
    if (!r.Has(entry, 12)) return;
    visit(r.U16(entry), entry);
  }
}

}  // namespace

ExifInfo ReadExifTiff(const uint8_t* tiff, size_t size) {
  ExifInfo info;
  TiffReader r{tiff, size};
  if (size < 8) return info;
  if (tiff[0] == 'I' && tiff[1] == 'I') r.little = true;
  else if (tiff[0] == 'M' && tiff[1] == 'M') r.little = false;
  else return info;
  if (r.U16(2) != 42) return info;
  uint32_t exifIfd = 0;
  std::string dateTime;
  WalkIfd(r, r.U32(4), [&](uint16_t tag, size_t entry) {
    if (tag == kTagOrientation && r.U32(entry + 4) == 1) {
      const uint16_t type = r.U16(entry + 2);
      // A SHORT fills only the first two bytes of the value field, so reading it as 32 bits would
      // give the wrong number in big-endian files.
      const uint32_t v = type == kTypeShort ? r.U16(entry + 8) : type == kTypeLong ? r.U32(entry + 8) : 0;
      if (v >= 1 && v <= 8) info.orientation = (int)v;
      // Recorded only for a SHORT, because MarkUpright overwrites exactly two bytes there.
      if (type == kTypeShort) info.orientationAt = entry + 8;
    } else if (tag == kTagExifIfd) {
      exifIfd = r.U32(entry + 8);
    } else if (tag == kTagDateTime) {
      dateTime = DateValue(r, entry);
    }
  });
  // A bad read in the first directory would otherwise make the next WalkIfd return at once.
  r.ok = true;
  if (exifIfd != 0)
    WalkIfd(r, exifIfd, [&](uint16_t tag, size_t entry) {
      if (tag == kTagDateTimeOriginal && info.dateTaken.empty()) info.dateTaken = DateValue(r, entry);
    });
  if (info.dateTaken.empty()) info.dateTaken = dateTime;
  info.bigEndian = !r.little;
  return info;
}

ExifInfo ReadExif(const uint8_t* data, size_t size) {
  if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return ExifInfo();
  size_t at = 2;
  // The markers before the first frame; EXIF sits among the first APPn segments.
  while (at + 4 <= size) {
    if (data[at] != 0xFF) return ExifInfo();
    const uint8_t marker = data[at + 1];
    // A marker may be preceded by extra 0xFF fill bytes, so move on by one and look again.
    if (marker == 0xFF) { ++at; continue; }
    if (marker == 0xDA || marker == 0xD9) break;
    const size_t length = (size_t)data[at + 2] << 8 | data[at + 3];
    // The length counts its own two bytes but not the two of the marker.
    if (length < 2 || length > size - at - 2) break;
    if (marker == 0xE1 && length >= 8 && memcmp(data + at + 4, "Exif\0\0", 6) == 0) {
      // The marker, the length and "Exif\0\0" take 4 + 6 bytes; length already leaves out the
      // marker, hence 10 here and 8 there.
      ExifInfo info = ReadExifTiff(data + at + 10, length - 8);
      if (info.orientationAt) info.orientationAt += at + 10;
      return info;
    }
    at += 2 + length;
  }
  return ExifInfo();
}
