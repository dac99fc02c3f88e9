/*
 * Guesses a picture's kind by comparing a fixed block of leading bytes with a table of signatures.
 * The probe moves the source's position and does not put it back, so a caller that goes on to
 * decode must seek to the start of the picture first.
 */
#include "kit/kit_kind.h"
#include "kit/kit_error.h"
#include <string.h>

namespace {

struct Signature {
  // offset + length must not pass kKitKindProbeBytes; the EMF entry, 40 + 4 = 44, reaches it
  // exactly.
  uint8_t offset;
  // Given explicitly because some signatures contain zero bytes, where strlen would stop early.
  uint8_t length;
  const char* bytes;
  ImageKind kind;
};

// Checked in this order; the first match wins.
const Signature kSignatures[] = {
    {0, 2, "BM", ImageKindBmp},
    {0, 3, "PAX", ImageKindPax},
    {0, 6, "GIF89a", ImageKindGif},
    {0, 6, "GIF87a", ImageKindGif},
    {0, 4, "\xFF\xD8\xFF\xE0", ImageKindJpeg},
    {0, 3, "\xFF\xD8\xFF", ImageKindJpeg},
    {0, 2, "\x0A\x00", ImageKindPcx},
    {0, 2, "\x0A\x02", ImageKindPcx},
    {0, 2, "\x0A\x03", ImageKindPcx},
    {0, 2, "\x0A\x05", ImageKindPcx},
    {0, 2, "MM", ImageKindTiff},
    {0, 2, "II", ImageKindTiff},
    {0, 8, "\x89PNG\x0D\x0A\x1A\x0A", ImageKindPng},
    {0, 5, "\x01\x00\x09\x00\x00", ImageKindWmf},
    {0, 4, "\xD7\xCD\xC6\x9A", ImageKindWmf},
    {40, 4, " EMF", ImageKindEmf},
    {0, 4, "8BPS", ImageKindPsd},
    {0, 4, "TLA\x01", ImageKindTla1},
    {0, 4, "TLAU", ImageKindTla2},
    {0, 2, "\x00\x00", ImageKindWbmp},
};

}  // namespace

ImageKind KitGuessKind(KitSource* source)
{
  uint8_t head[kKitKindProbeBytes];
  if (KitRead(source, head, sizeof head) < sizeof head) {
    KitSetError(KitErrorRead);
    return ImageKindUnknown;
  }
  for (const Signature& s : kSignatures) {
    if (memcmp(head + s.offset, s.bytes, s.length) != 0) continue;
    // A TGA file may also begin with two zero bytes, so the extension decides; SetExtension has
    // already lowered its case.
    if (s.kind == ImageKindWbmp && source->named && strcmp(source->ext, "tga") == 0)
      return ImageKindTga;
    return s.kind;
  }
  return ImageKindUnknown;
}
