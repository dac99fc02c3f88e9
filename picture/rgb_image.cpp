/*
 * Decodes picture files into RGB buffers, resamples them and turns them into bitmaps, and checks
 * files without keeping their pixels. A guess at the kind picks the kit reader, whose block
 * RgbImage replaces with a copy of its own. LoadBitmap chains decoding, optional scaling,
 * conversion and release. The probes report through their return value, while DecodeToRgb and
 * ProbeSize show a message for a refused kind. The text functions at the end choose a key colour
 * and measure lines.
 */
#include "picture/rgb_image.h"
#include "framework/msgbox.h"
#include "kit/kit_alloc.h"
#include "kit/kit_kind.h"
#include "kit/kit_limits.h"
#include "kit/kit_readers.h"
#include "kit/kit_resize.h"
#include <stdlib.h>
#include <string.h>

const char kUnsupportedImageMessage[] = "This image format is not supported or image date is corrupted";

namespace {

// An own copy of a kit block; the block is freed in every case.
BYTE* TakeBlock(BYTE* block, int w, int h)
{
  // RgbImage frees its buffers with free, kit blocks need KitFree, hence the copy. Widening before
  // multiplying matters: 30000 x 30000 x 3 is 2,700,000,000, more than an int holds.
  BYTE* own = (BYTE*)malloc(size_t(w) * size_t(h) * 3);
  if (own) memcpy(own, block, size_t(w) * size_t(h) * 3);
  KitFree(block);
  return own;
}

}  // namespace

typedef uint8_t* (*KitReader)(KitSource*, int*, int*);

// The reader of a recognised kind (null for a named WBMP, which has none); *refused for a kind the
// show cannot display.
static KitReader ReaderFor(ImageKind kind, bool fromMemory, bool* refused)
{
  *refused = false;
  switch (kind) {
    case ImageKindBmp: return KitReadBmp;
    case ImageKindJpeg: return KitReadJpeg;
    case ImageKindPng: return KitReadPng;
    case ImageKindPcx: return KitReadPcx;
    case ImageKindTga: return KitReadTga;
    // A named file of this kind gets no reader but is not marked refused, so DecodeToRgb returns
    // null without a message.
    case ImageKindWbmp: return fromMemory ? KitReadTga : nullptr;
    default: *refused = true; return nullptr;
  }
}

BYTE* DecodeToRgb(const char* fileName, SIZE* size, const void* data, DWORD length)
{
  KitSource* source = data ? KitOpenMemory(data, length) : KitOpenFile(fileName);
  if (!source) return nullptr;
  ImageKind kind = KitGuessKind(source);
  // The guess has read from the source; the reader must start at the first byte again.
  KitSeek(source, 0);
  bool refused = false;
  KitReader reader = ReaderFor(kind, data != nullptr, &refused);
  BYTE* pixels = nullptr;
  if (refused) {
    AfxMessageBox(kUnsupportedImageMessage, MB_OK);
  } else if (reader) {
    int w = 0, h = 0;
    pixels = reader(source, &w, &h);
    // Written even when the reader fails, so callers must test the returned pixels, not the size.
    size->cx = w;
    size->cy = h;
  }
  KitCloseSource(source);
  return pixels;
}

ProbeOutcome ProbePicture(const void* data, DWORD length, SIZE* size)
{
  KitSource* source = KitOpenMemory(data, length);
  if (!source) return kProbeUndecodable;
  ImageKind kind = KitGuessKind(source);
  KitSeek(source, 0);
  bool refused = false;
  KitReader reader = ReaderFor(kind, true, &refused);
  int w = 0, h = 0;
  bool decoded = false;
  if (kind == ImageKindJpeg) {
    decoded = KitScanJpeg(source, &w, &h);
  } else if (reader) {
    BYTE* pixels = reader(source, &w, &h);
    decoded = pixels != nullptr;
    KitFree(pixels);
  }
  KitCloseSource(source);
  // Tested first, because a refused kind has no reader and would otherwise count as undecodable.
  if (refused) return kProbeRefused;
  if (!decoded) return kProbeUndecodable;
  size->cx = w;
  size->cy = h;
  return kProbeDecoded;
}

ProbeOutcome ProbeStoredPicture(const KitStoredFile& file, BYTE addend, BYTE* window, size_t windowSize, SIZE* size,
                                bool* handled)
{
  BYTE head[44];  // as much as the kind guess reads
  const size_t n = file.size < sizeof head ? file.size : sizeof head;
  *handled = false;
  if (!file.read(file.context, 0, head, n)) return kProbeUndecodable;
  // Undoes the storing modulo 256: with an addend of 200, a stored 100 gives 300, which the cast
  // wraps to 44.
  for (size_t i = 0; i < n; ++i) head[i] = BYTE(head[i] + addend);
  KitSource* source = KitOpenMemory(head, DWORD(n));
  *handled = source && KitGuessKind(source) == ImageKindJpeg;
  KitCloseSource(source);
  // With *handled false the returned outcome says nothing about the picture; the caller must look
  // at *handled first.
  if (!*handled) return kProbeUndecodable;
  int w = 0, h = 0;
  if (!KitScanStoredJpeg(file, addend, window, windowSize, &w, &h)) return kProbeUndecodable;
  size->cx = w;
  size->cy = h;
  return kProbeDecoded;
}

bool RgbImage::Decode(const void* data, DWORD length)
{
  // The old picture goes first, so a failed decode leaves none behind.
  Release(false);
  SIZE size = {0, 0};
  BYTE* block = DecodeToRgb("", &size, data, length);
  if (!block) return false;
  picture = TakeBlock(block, size.cx, size.cy);
  if (!picture) return false;
  // The size is set only once the pixels are held, so after a failure it stays 0 x 0.
  width = size.cx;
  height = size.cy;
  return true;
}

bool RgbImage::ProbeSize(const void* data, DWORD length, SIZE* size)
{
  Release(false);
  ProbeOutcome outcome = ProbePicture(data, length, size);
  if (outcome == kProbeRefused) AfxMessageBox(kUnsupportedImageMessage, MB_OK);
  return outcome == kProbeDecoded;
}

bool RgbImage::Resize(int w, int h)
{
  // Stored before any check, so the scaled size can be set while no scaled copy exists; ToBitmap
  // therefore tests the buffer, not the size.
  scaledWidth = w;
  scaledHeight = h;
  if (!picture) return false;
  free(scaled);  // an older scaled copy; the size just stored stays
  scaled = nullptr;
  if (!KitSizeValid(w, h)) return false;
  scaled = (BYTE*)malloc(size_t(w) * size_t(h) * 3);
  if (!scaled) return false;
  return KitResizeRgb(picture, width, height, scaled, w, h, 3);
}

HBITMAP RgbImage::ToBitmap(HDC dc, bool useUnscaled)
{
  const BYTE* pixels = useUnscaled ? picture : scaled;
  if (!pixels) return nullptr;
  return useUnscaled ? KitRgbToBitmap(pixels, width, height, dc)
                     : KitRgbToBitmap(pixels, scaledWidth, scaledHeight, dc);
}

HBITMAP RgbImage::LoadBitmap(HDC dc, const void* data, DWORD length, SIZE* decodedSize, int w, int h)
{
  if (!Decode(data, length)) return nullptr;
  return RescaleBitmap(dc, decodedSize, w, h);
}

HBITMAP RgbImage::RescaleBitmap(HDC dc, SIZE* decodedSize, int w, int h)
{
  // Only (0, 0) means unscaled. A size such as 0 x 100 goes to Resize, which refuses it, and the
  // result is null.
  bool unscaled = w == 0 && h == 0;
  if (!unscaled && !Resize(w, h)) {
    Release(false);
    return nullptr;
  }
  // Bitmap and size are both taken before Release, which frees the pixels and zeroes the size.
  HBITMAP bitmap = ToBitmap(dc, unscaled);
  *decodedSize = GetSize();
  Release(false);
  return bitmap;
}

bool RgbImage::FromBitmap(HBITMAP bitmap, HDC dc)
{
  Release(false);
  int w = 0, h = 0;
  BYTE* block = KitBitmapToRgb(bitmap, &w, &h, dc);
  if (!block) return false;
  picture = TakeBlock(block, w, h);
  if (!picture) return false;
  width = w;
  height = h;
  return true;
}

void RgbImage::Release(bool keepPicture)
{
  free(scaled);
  // Pointers are nulled and sizes zeroed, so a later Release, such as the destructor's, frees
  // nothing twice.
  scaled = nullptr;
  scaledWidth = scaledHeight = 0;
  if (keepPicture) return;
  free(picture);
  picture = nullptr;
  width = height = 0;
}

COLORREF TransparentTextKey(COLORREF window, COLORREF text)
{
  window &= 0xFFFFFF;
  // Inverting all 24 bits always gives a different colour: white text on a white window gets the
  // key 0x000000, black text keeps 0xFFFFFF.
  return (text & 0xFFFFFF) == window ? window ^ 0xFFFFFF : window;
}

bool MeasureTextLines(const CString& text, TextExtentFn extent, void* context, RECT* rect)
{
  LONG widest = 0;
  int lines = 1;
  const size_t length = text.GetLength();
  size_t start = 0;
  // The loop has no end test: past the last character c reads as 0, which closes the last line and
  // breaks out. "AB\r\n\nC" gives lines of 2, 0 and 1 characters, so the height is three times
  // that of "W".
  for (size_t i = 0;; ++i) {
    const WORD c = i < length ? text.UnitAt(i) : 0;
    if (c != '\n' && c != 0) continue;
    int n = int(i - start);
    // n > 0 keeps the look back inside the current line.
    if (c == '\n' && n > 0 && text.UnitAt(i - 1) == '\r') --n;
    SIZE size = {0, 0};
    if (extent(context, text, start, n, &size) && size.cx > widest) widest = size.cx;
    if (c == 0) break;
    ++lines;
    start = i + 1;
  }
  SIZE letter = {0, 0};
  extent(context, CString("W"), 0, 1, &letter);
  *rect = RECT{0, 0, widest, letter.cy * lines};
  // A text of empty lines only, such as "\n\n", has height but no width and is reported as false.
  return widest != 0;
}
