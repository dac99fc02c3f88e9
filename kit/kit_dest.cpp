/*
 * Collects encoded picture bytes in a file or in a growing memory block behind one write call. A
 * null file selects the memory form, so the zero fill from KitAlloc is already a valid empty
 * memory destination. A failed write is remembered: later writes are refused and closing reports
 * it too. Closing also releases the memory block, so its bytes must be used before that.
 */
#include "kit/kit_writers.h"
#include "kit/kit_alloc.h"
#include "kit/kit_error.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct KitDest {
  FILE* file;
  uint8_t* bytes;
  size_t size, capacity;
  bool failed;
};

KitDest* KitOpenFileDest(const char* path)
{
  FILE* file = path ? fopen(path, "wb") : nullptr;
  if (!file) {
    KitSetError(KitErrorOpen);
    return nullptr;
  }
  KitDest* dest = (KitDest*)KitAlloc(sizeof(KitDest));
  if (!dest) fclose(file);
  else dest->file = file;
  return dest;
}

KitDest* KitOpenMemoryDest() { return (KitDest*)KitAlloc(sizeof(KitDest)); }

// The block still belongs to the destination, and a later write may move it. Before the first
// write the pointer is null.
const uint8_t* KitDestBytes(KitDest* dest, size_t* size)
{
  *size = dest->size;
  return dest->bytes;
}

bool KitDestWrite(KitDest* dest, const void* bytes, size_t count)
{
  if (dest->failed) return false;
  if (dest->file) {
    dest->failed = fwrite(bytes, 1, count, dest->file) != count;
  } else {
    if (dest->size + count > dest->capacity) {
      // Doubles the block, or takes the needed size plus 4096 if doubling is not enough: a first
      // write of 54 bytes gives 4150, and the next small overflow 8300.
      size_t capacity = dest->capacity * 2 > dest->size + count ? dest->capacity * 2 : dest->size + count + 4096;
      uint8_t* grown = (uint8_t*)realloc(dest->bytes, capacity);
      if (!grown) {
        dest->failed = true;
        KitSetError(KitErrorNoMemory);
        return false;
      }
      dest->bytes = grown;
      dest->capacity = capacity;
    }
    memcpy(dest->bytes + dest->size, bytes, count);
    dest->size += count;
  }
  if (dest->failed) KitSetError(KitErrorWrite);
  return !dest->failed;
}

bool KitCloseDest(KitDest* dest)
{
  if (!dest) return false;
  bool ok = !dest->failed;
  // fclose writes out what is still buffered, so a full disk may show only here.
  if (dest->file && fclose(dest->file) != 0) ok = false;
  free(dest->bytes);
  KitFree(dest);
  if (!ok) KitSetError(KitErrorWrite);
  return ok;
}

bool WriteBmpFile(const char* path, const uint8_t* rgb, int width, int height)
{
  KitDest* dest = KitOpenFileDest(path);
  if (!dest) return false;
  bool written = KitWriteBmp(dest, rgb, width, height);
  // The close stands first so that it runs even when the encoding failed.
  return KitCloseDest(dest) && written;
}

bool WriteJpegFile(const char* path, const uint8_t* rgb, int width, int height)
{
  KitDest* dest = KitOpenFileDest(path);
  if (!dest) return false;
  bool written = KitWriteJpeg(dest, rgb, width, height, 100, true);
  return KitCloseDest(dest) && written;
}
