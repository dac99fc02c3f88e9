// Byte sources of the kit: a caller's memory block (never copied) or a named file read into memory.
#pragma once
#include <stddef.h>
#include <stdint.h>

struct KitSource {
  const uint8_t* data;
  size_t size;
  size_t pos;      // where the next read begins
  bool ownsData;   // a file source owns its copy of the file
  bool named;      // opened from a file name
  char ext[8];     // the name's extension after the last dot, lower case ("" if none or too long)
};

// A source over data[0 .. length); both must be non-zero (else KitErrorArgument). The block must
// stay valid until the source is closed.
KitSource* KitOpenMemory(const void* data, size_t length);
// A source over the whole named file (KitErrorOpen, KitErrorTooLarge), or null.
KitSource* KitOpenFile(const char* fileName);
// Positions the next read `offset` bytes from the start (clamped to the end).
void KitSeek(KitSource* source, size_t offset);
// Copies up to `count` bytes from the current position; returns how many were copied.
size_t KitRead(KitSource* source, void* out, size_t count);
// Releases the source (and a file source's copy); never the caller's block. Null is ignored.
void KitCloseSource(KitSource* source);
