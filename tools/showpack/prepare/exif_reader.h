// A small bounded reader of the EXIF block of a JPEG file: the orientation and the date taken.
// Everything is read inside the given bytes; a damaged or hostile block reads as "no tag".
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <string>

struct ExifInfo {
  int orientation = 1;    // 1..8 as stored; 1 when absent or out of range
  std::string dateTaken;  // "YYYY:MM:DD HH:MM:SS" (DateTimeOriginal, else DateTime), or ""
  size_t orientationAt = 0;  // where the orientation's 16-bit value lies in the bytes read; 0: nowhere
  bool bigEndian = false;
};

// Reads the first APP1 "Exif" segment of a JPEG file's bytes. Never fails: what cannot be read is
// left at its default.
ExifInfo ReadExif(const uint8_t* data, size_t size);

// The TIFF structure of an EXIF segment on its own (after "Exif\0\0"), for tests and for the
// segment readers that already found it.
ExifInfo ReadExifTiff(const uint8_t* tiff, size_t size);
