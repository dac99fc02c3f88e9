// Picture file writers: a destination receives one picture, as a file or in memory.
#pragma once
#include <stddef.h>
#include <stdint.h>

struct KitDest;

// A destination that creates (or truncates) the named file, or null (KitErrorOpen).
KitDest* KitOpenFileDest(const char* path);
// A destination that collects the bytes in memory; read them with KitDestBytes before closing.
KitDest* KitOpenMemoryDest();
// The bytes a memory destination has received so far (null for a file destination).
const uint8_t* KitDestBytes(KitDest* dest, size_t* size);
// Completes and releases the destination; false when any write failed.
bool KitCloseDest(KitDest* dest);

// A Windows bitmap file of 24 bits per pixel (40-byte header, rows bottom-up, no palette) of the
// RGB buffer.
bool KitWriteBmp(KitDest* dest, const uint8_t* rgb, int width, int height);
// A JFIF file of the RGB buffer at the given quality (0..100), progressive or baseline, with a
// density of 1 x 1 and no unit.
bool KitWriteJpeg(KitDest* dest, const uint8_t* rgb, int width, int height, int quality, bool progressive);

// The two file writes the snapshots use: 24-bit BMP, and progressive JPEG of quality 100.
bool WriteBmpFile(const char* path, const uint8_t* rgb, int width, int height);
bool WriteJpegFile(const char* path, const uint8_t* rgb, int width, int height);

// Appends bytes to the destination (used by the writers); false once a write has failed.
bool KitDestWrite(KitDest* dest, const void* bytes, size_t count);
