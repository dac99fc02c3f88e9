// The picture readers. Each decodes the file that starts at the source's position into a new RGB
// buffer (3 bytes per pixel: red, green, blue; rows top to bottom; no row padding; free it with
// KitFree/GlobalFree) and reports its size; on failure it returns null, leaves *width and *height
// at 0 and sets the kit's error. Alpha channels are dropped: a pixel keeps its stored colour
// whatever its transparency. Every header is checked against the bytes present and the limits of
// kit_limits.h before anything is allocated.
#pragma once
#include "kit/kit_source.h"

// Windows bitmaps: OS/2 and Windows headers; 1, 4, 8 bits with palette, 16, 24, 32 bits,
// RLE4, RLE8, BITFIELDS; bottom-up and top-down. Pixels that an RLE stream skips are black.
uint8_t* KitReadBmp(KitSource* source, int* width, int* height);
// JPEG through libjpeg: baseline, progressive, greyscale, RGB, CMYK and YCCK.
uint8_t* KitReadJpeg(KitSource* source, int* width, int* height);
// KitReadJpeg's decode of the file's markers alone into one reused row, keeping no picture: true
// exactly when KitReadJpeg would succeed (memory permitting), with the same size and error.
bool KitScanJpeg(KitSource* source, int* width, int* height);
// A file kept with every byte lowered by an addend (a show's stored, scrambled bytes), where it
// lies: read(context, at, into, count) copies count stored bytes from offset at, or returns false.
struct KitStoredFile {
  bool (*read)(void* context, size_t at, uint8_t* into, size_t count);
  void* context;
  size_t size;
};
// The window a stored file is read through: it stays in a processor's own cache.
const size_t kKitStoredWindow = 256 * 1024;
// KitScanJpeg of such a file, which is (stored byte + addend) mod 256, read in order into the
// caller's window of windowSize (>= 1) bytes, a piece at a time: all of the file that it holds. A
// read that fails fails the check with KitErrorOpen.
bool KitScanStoredJpeg(const KitStoredFile& file, uint8_t addend, uint8_t* window, size_t windowSize, int* width,
                       int* height);
// PNG through libpng: every colour type and bit depth, tRNS, interlaced; 16-bit samples keep their
// high byte.
uint8_t* KitReadPng(KitSource* source, int* width, int* height);
// ZSoft PCX: 1-bit (black and white), 1-bit planar up to 16 colours, 2- and 4-bit, 8-bit with the
// 256-colour palette at the end (grey levels if it is missing), 24- and 32-bit planar; RLE or raw.
uint8_t* KitReadPcx(KitSource* source, int* width, int* height);
// Truevision TGA: colour-mapped, true-colour (15/16/24/32 bits) and grey, raw or RLE, with any
// of the four origins. Colour-map indexes outside the map are black.
uint8_t* KitReadTga(KitSource* source, int* width, int* height);
