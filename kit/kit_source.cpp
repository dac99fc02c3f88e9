/*
 * Makes a byte source with a read position, over a caller's block or over a regular file loaded
 * whole. Both openers end in NewSource, which records who owns the bytes, and KitCloseSource acts
 * on that record. KitSeek and KitRead keep the position at or below the size, which every size -
 * pos in the kit relies on. The file is closed before the opener returns, so later reads touch
 * memory alone.
 */
#include "kit/kit_source.h"
#include "kit/kit_alloc.h"
#include "kit/kit_error.h"
#include "kit/kit_limits.h"
#include <stdio.h>
#include <string.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

KitSource* NewSource(const uint8_t* data, size_t size, bool owns)
{
  KitSource* source = (KitSource*)KitAlloc(sizeof(KitSource));
  if (!source) return nullptr;
  source->data = data;
  source->size = size;
  source->ownsData = owns;
  return source;
}

void SetExtension(KitSource* source, const char* fileName)
{
  source->named = true;
  const char* dot = strrchr(fileName, '.');
  // With the 8-byte field, an extension of up to 7 characters is kept; a longer one is left out
  // rather than cut, so it cannot match by its beginning.
  if (!dot || strlen(dot + 1) >= sizeof(source->ext)) return;
  for (size_t i = 0; i + 1 < sizeof(source->ext) && dot[i + 1]; ++i) {
    char c = dot[i + 1];
    source->ext[i] = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  }
}

// A regular file, opened without waiting: a FIFO would block the open, a device the reads.
FILE* OpenRegularFile(const char* fileName)
{
#ifdef _WIN32
  return fopen(fileName, "rb");
#else
  const int fd = open(fileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  // Tests the opened descriptor, not the path, so the object checked is the one that will be read.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  // Non-blocking mode was needed just for the open; the reads get ordinary blocking behaviour
  // back.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* file = fdopen(fd, "rb");
  // On success the FILE owns the descriptor and fclose will close it; on failure it is still ours.
  if (!file) close(fd);
  return file;
#endif
}

}  // namespace

KitSource* KitOpenMemory(const void* data, size_t length)
{
  if (!data || !length) {
    KitSetError(KitErrorArgument);
    return nullptr;
  }
  return NewSource((const uint8_t*)data, length, false);
}

KitSource* KitOpenFile(const char* fileName)
{
  if (!fileName || !*fileName) {
    KitSetError(KitErrorArgument);
    return nullptr;
  }
  FILE* file = OpenRegularFile(fileName);
  if (!file) {
    KitSetError(KitErrorOpen);
    return nullptr;
  }
  KitSource* source = nullptr;
  long size = -1;
  if (fseek(file, 0, SEEK_END) == 0) size = ftell(file);
  // size is still -1 if the seek failed, and ftell gives -1 on its own failure.
  if (size < 0 || size > kKitMaxFileBytes) {
    KitSetError(size < 0 ? KitErrorRead : KitErrorTooLarge);
  } else if (fseek(file, 0, SEEK_SET) == 0) {
    // One spare byte so that an empty file still gets a block; its size stays 0.
    uint8_t* data = (uint8_t*)KitAlloc(size_t(size) + 1);
    if (data && fread(data, 1, size_t(size), file) == size_t(size)) {
      source = NewSource(data, size_t(size), true);
      // The source takes over data once it exists; until then the block must be freed here.
      if (!source) KitFree(data);
    } else {
      if (data) KitSetError(KitErrorRead);
      KitFree(data);
    }
  }
  fclose(file);
  if (source) SetExtension(source, fileName);
  return source;
}

void KitSeek(KitSource* source, size_t offset) { source->pos = offset < source->size ? offset : source->size; }

size_t KitRead(KitSource* source, void* out, size_t count)
{
  // Cannot wrap below zero, since pos never passes size; at the end it gives 0 and nothing is
  // copied.
  size_t left = source->size - source->pos;
  if (count > left) count = left;
  memcpy(out, source->data + source->pos, count);
  source->pos += count;
  return count;
}

void KitCloseSource(KitSource* source)
{
  if (!source) return;
  if (source->ownsData) KitFree((void*)source->data);
  KitFree(source);
}
