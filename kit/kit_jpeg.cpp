// JPEG files through libjpeg. Its errors arrive by longjmp, so this file keeps no object with a
// destructor alive across a libjpeg call.
#include <stdio.h>
#include <string.h>
#include <setjmp.h>
#include <jpeglib.h>
#include <jerror.h>
#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#include <emmintrin.h>
#endif
#include "kit/kit_alloc.h"
#include "kit/kit_error.h"
#include "kit/kit_limits.h"
#include "kit/kit_readers.h"

namespace {

struct ErrorManager {
  jpeg_error_mgr pub;
  jmp_buf jump;
  KitError code;
};

void OnError(j_common_ptr info)
{
  ErrorManager* e = (ErrorManager*)info->err;
  if (info->err->msg_code == JERR_OUT_OF_MEMORY) e->code = KitErrorNoMemory;  // the machine's limit, not the file's
  longjmp(e->jump, 1);
}

// Warnings are ignored except a premature end of the data: a truncated file is refused rather
// than shown half grey.
void OnMessage(j_common_ptr info, int level)
{
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) {
    ErrorManager* e = (ErrorManager*)info->err;
    e->code = KitErrorRead;
    longjmp(e->jump, 1);
  }
}

void OnOutput(j_common_ptr) {}

// Caps the work a hostile progressive file can cause.
void OnProgress(j_common_ptr info)
{
  j_decompress_ptr d = (j_decompress_ptr)info;
  if (d->input_scan_number > kKitMaxJpegScans) {
    ErrorManager* e = (ErrorManager*)info->err;
    e->code = KitErrorTooLarge;
    longjmp(e->jump, 1);
  }
}

inline uint8_t Mul255(int a, int b) { return uint8_t((a * b + 127) / 255); }

// The check's source: the file with the bytes between markers left out. libjpeg's outcome does not
// depend on those bytes — the entropy-coded data and any garbage: its Huffman decoder only warns
// about bad codes (ignored here) and stops at the first marker it meets, filling the rest of its
// restart interval with zeros, and everything that can fail (a premature end, the restart markers'
// order, the segments after the scan) is decided by the markers and segments alone, which this
// source hands over byte for byte, found by libjpeg's own rule (0xFF, any further 0xFF, then a byte
// that is not 0). So the decode of this source fails exactly when the whole decode fails, with
// the same error, while decoding no coefficient at all.
// The file is either in memory as it is, or read a window at a time (a show's stored bytes on
// disk); a marker with its segment is handed over in as many pieces as the window needs.
struct MarkerSource {
  jpeg_source_mgr pub;
  const KitStoredFile* file;  // null: the whole file lies at window
  const uint8_t* window;      // bytes [start, end) of the file
  uint8_t* buffer;            // the window's memory when the file is read
  size_t capacity;            // of buffer
  size_t start, end, size;
  size_t pos;      // the next byte to hand over or to search from
  size_t runEnd;   // the marker and segment being handed over end here
  uint8_t addend;  // the file's byte is (its stored byte + addend) mod 256
};

const JOCTET kFakeEoi[2] = {0xFF, JPEG_EOI};

// Where the search for the next marker may stop in p[0 .. n): the first 0xFF (ff as stored) that is
// not followed by the 0 (zero) of a stuffed byte, or that ends the bytes. It skips only what the
// search would pass over anyway, and every byte of a file goes through here: sixteen at a time
// where the processor has SSE2 (the C run-time's memchr under Wine compares byte by byte).
const uint8_t* FindMarkerInBytes(const uint8_t* p, size_t n, uint8_t ff, uint8_t zero)
{
  const uint8_t* last = p + n;
  for (; p < last; ++p)
    if (*p == ff && (p + 1 == last || p[1] != zero)) return p;
  return nullptr;
}

#if defined(__i386__) || defined(__x86_64__)
// The stack is realigned: a 32-bit Windows caller keeps it on 4 bytes only.
__attribute__((target("sse2"), force_align_arg_pointer)) const uint8_t* FindMarkerSse2(const uint8_t* p, size_t n,
                                                                                      uint8_t ff, uint8_t zero)
{
  const uint8_t* last = p + n;
  const __m128i ffs = _mm_set1_epi8(char(ff)), zeros = _mm_set1_epi8(char(zero));
  for (; last - p > 16; p += 16) {  // byte 16 is the follower of byte 15
    const int marks = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)p), ffs));
    const int stuffed = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)(p + 1)), zeros));
    if (const int found = marks & ~stuffed) return p + __builtin_ctz(unsigned(found));
  }
  return FindMarkerInBytes(p, size_t(last - p), ff, zero);
}

bool HasSse2()
{
  unsigned a, b, c, d;
  return __get_cpuid(1, &a, &b, &c, &d) && (d & bit_SSE2);
}

const bool kSse2 = HasSse2();

inline const uint8_t* FindMarker(const uint8_t* p, size_t n, uint8_t ff, uint8_t zero)
{
  return kSse2 ? FindMarkerSse2(p, n, ff, zero) : FindMarkerInBytes(p, n, ff, zero);
}
#else
inline const uint8_t* FindMarker(const uint8_t* p, size_t n, uint8_t ff, uint8_t zero)
{
  return FindMarkerInBytes(p, n, ff, zero);
}
#endif

// Makes byte at (< size) lie in the window; a file that cannot be read fails the check.
void Cover(j_decompress_ptr info, MarkerSource* src, size_t at)
{
  if (at >= src->start && at < src->end) return;
  const size_t n = src->size - at < src->capacity ? src->size - at : src->capacity;
  if (!src->file || !src->file->read(src->file->context, at, src->buffer, n)) {
    ErrorManager* e = (ErrorManager*)info->err;
    e->code = KitErrorOpen;
    longjmp(e->jump, 1);
  }
  src->window = src->buffer;
  src->start = at;
  src->end = at + n;
}

inline uint8_t StoredByte(j_decompress_ptr info, MarkerSource* src, size_t at)
{
  Cover(info, src, at);
  return src->window[at - src->start];
}

// Finds the next marker from pos and makes it, with its segment, the run to hand over.
bool FindRun(j_decompress_ptr info, MarkerSource* src)
{
  const uint8_t a = src->addend, ff = uint8_t(0xFF - a), zero = uint8_t(0 - a);
  size_t i = src->pos;
  while (i < src->size) {
    Cover(info, src, i);
    const uint8_t* found = FindMarker(src->window + (i - src->start), src->end - i, ff, zero);
    if (!found) {
      i = src->end;
      continue;
    }
    i = src->start + size_t(found - src->window) + 1;
    while (i < src->size && StoredByte(info, src, i) == ff) ++i;
    if (i >= src->size) break;
    const uint8_t b = StoredByte(info, src, i);
    if (b == zero) {  // a stuffed 0xFF of the data
      ++i;
      continue;
    }
    // A marker: SOI, EOI, RSTn and TEM stand alone; every other one has a length that counts
    // itself. libjpeg reads at least the fixed head of a frame (8 bytes) or scan header (3) before
    // it looks at the length, and at least the two length bytes of any other segment.
    const uint8_t code = uint8_t(b + a);
    size_t end = i + 1;
    if (!(code == 0x01 || (code >= 0xD0 && code <= 0xD9))) {
      const bool frame = code == 0xC0 || code == 0xC1 || code == 0xC2 || code == 0xC9 || code == 0xCA;
      const size_t least = frame ? 8 : code == 0xDA ? 3 : 2;
      size_t length = least;
      if (end + 1 < src->size) {
        const uint8_t high = uint8_t(StoredByte(info, src, end) + a);
        length = size_t(high) << 8 | uint8_t(StoredByte(info, src, end + 1) + a);
      }
      end += length < least ? least : length;
      if (end > src->size) end = src->size;
    }
    src->pos = i - 1;
    src->runEnd = end;
    return true;
  }
  src->pos = src->runEnd = src->size;
  return false;
}

boolean FillMarkers(j_decompress_ptr info)
{
  MarkerSource* src = (MarkerSource*)info->src;
  if (src->pos >= src->runEnd && !FindRun(info, src)) {
    WARNMS(info, JWRN_JPEG_EOF);  // as the memory source does at the end of the data
    src->pub.next_input_byte = kFakeEoi;
    src->pub.bytes_in_buffer = 2;
    return TRUE;
  }
  // The run's next piece: as much of it as the window holds, made plain in place (the search
  // never comes back to bytes handed over).
  Cover(info, src, src->pos);
  const size_t at = src->pos - src->start;
  const size_t n = (src->runEnd < src->end ? src->runEnd : src->end) - src->pos;
  if (src->addend)
    for (size_t k = 0; k < n; ++k) src->buffer[at + k] = JOCTET(src->buffer[at + k] + src->addend);
  src->pub.next_input_byte = src->window + at;
  src->pub.bytes_in_buffer = n;
  src->pos += n;
  return TRUE;
}

void SkipMarkerBytes(j_decompress_ptr info, long count)
{
  jpeg_source_mgr* src = info->src;
  if (count <= 0) return;
  while (count > (long)src->bytes_in_buffer) {
    count -= (long)src->bytes_in_buffer;
    (void)(*src->fill_input_buffer)(info);
  }
  src->next_input_byte += count;
  src->bytes_in_buffer -= size_t(count);
}

void NoSourceWork(j_decompress_ptr) {}

// The first two bytes go as they are: libjpeg takes SOI only there, without searching. A file in
// memory with no addend is handed over where it lies; any other is read into a window of its own.
void UseMarkerSource(j_decompress_ptr info, MarkerSource* src, const uint8_t* data, const KitStoredFile* file,
                     size_t size, uint8_t addend, uint8_t* window, size_t windowSize)
{
  src->pub.init_source = NoSourceWork;
  src->pub.fill_input_buffer = FillMarkers;
  src->pub.skip_input_data = SkipMarkerBytes;
  src->pub.resync_to_restart = jpeg_resync_to_restart;
  src->pub.term_source = NoSourceWork;
  src->pub.next_input_byte = nullptr;
  src->pub.bytes_in_buffer = 0;
  src->file = file;
  src->window = data;
  src->buffer = window;
  src->capacity = file ? windowSize : 0;
  src->start = 0;
  src->end = file ? 0 : size;
  src->size = size;
  src->pos = 0;
  src->runEnd = size < 2 ? size : 2;
  src->addend = addend;
  info->src = &src->pub;
}

// The decode of both entry points: into a new picture buffer when keep is set, else the check: the
// same decode of the file's markers alone, every scan line into one row that is overwritten (the
// same checks and failures, without the picture's memory and, for a single-scan file, at 1/8 of
// the size).
// Returns the buffer, or for !keep any non-null value on success.
// The check reads a file either in memory (data) or through file into the window.
uint8_t* DecodeJpeg(const uint8_t* data, const KitStoredFile* file, size_t size, uint8_t addend, uint8_t* window,
                    size_t windowSize, int* width, int* height, bool keep)
{
  *width = *height = 0;
  jpeg_decompress_struct info;
  ErrorManager errors;
  jpeg_progress_mgr progress;
  uint8_t* volatile out = nullptr;
  info.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = OnError;
  errors.pub.emit_message = OnMessage;
  errors.pub.output_message = OnOutput;
  errors.code = KitErrorCorrupt;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    if (keep) KitFree(out);
    KitSetError(errors.code);
    return nullptr;
  }
  jpeg_create_decompress(&info);
  info.mem->max_memory_to_use = kKitMaxJpegMemory;
  progress.progress_monitor = OnProgress;
  info.progress = &progress;
  MarkerSource markers;
  if (keep)
    jpeg_mem_src(&info, (unsigned char*)data, (unsigned long)size);
  else
    UseMarkerSource(&info, &markers, data, file, size, addend, window, windowSize);
  jpeg_read_header(&info, TRUE);
  // The runtime's library decodes Huffman-coded files only; every build refuses what it refuses.
  if (info.arith_code) {
    errors.code = KitErrorFormat;
    longjmp(errors.jump, 1);
  }
  if (!KitSizeValid(info.image_width, info.image_height)) {
    errors.code = KitErrorTooLarge;
    longjmp(errors.jump, 1);
  }
  bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  // A check of a single-scan file decodes at 1/8 of the size: the set-up refuses what it refuses at
  // full size, and the inverse transform, upsampling and colour conversion shrink to 1/64 of the
  // work. A file of several scans keeps its coefficients in memory, whose limit counts the buffers
  // of the output size, so it is checked at full size.
  if (!keep && !jpeg_has_multiple_scans(&info)) {
    info.scale_num = 1;
    info.scale_denom = 8;
  }
  jpeg_start_decompress(&info);
  int w = int(info.output_width), h = int(info.output_height);
  JSAMPARRAY scratch = keep ? nullptr : (*info.mem->alloc_sarray)((j_common_ptr)&info, JPOOL_IMAGE, w * 3, 1);
  out = keep ? KitAllocRgb(w, h) : scratch[0];
  if (!out || info.output_components != (cmyk ? 4 : 3)) {
    errors.code = out ? KitErrorFormat : KitErrorNoMemory;
    longjmp(errors.jump, 1);
  }
  JSAMPARRAY cmykRow = cmyk ? (*info.mem->alloc_sarray)((j_common_ptr)&info, JPOOL_IMAGE, w * 4, 1) : nullptr;
  // The check passes every row but the last without making its pixels: a single-scan file's MCUs
  // are still taken from the entropy decoder (here: the markers) one by one, a file of several
  // scans was read whole by jpeg_start_decompress. The last row is read, so the file's end is
  // reached the ordinary way.
  if (!keep && info.output_height > 1) jpeg_skip_scanlines(&info, info.output_height - 1);
  while (info.output_scanline < info.output_height) {
    uint8_t* row = keep ? out + size_t(info.output_scanline) * w * 3 : scratch[0];
    if (!cmyk) {
      JSAMPROW rows[1] = {row};
      jpeg_read_scanlines(&info, rows, 1);
      continue;
    }
    jpeg_read_scanlines(&info, cmykRow, 1);
    // Adobe's files store the inks inverted (255 = no ink); others store them plainly.
    const uint8_t* s = cmykRow[0];
    bool inverted = info.saw_Adobe_marker;
    for (int x = 0; x < w; ++x, s += 4, row += 3) {
      int k = inverted ? s[3] : 255 - s[3];
      for (int c = 0; c < 3; ++c) row[c] = Mul255(inverted ? s[c] : 255 - s[c], k);
    }
  }
  jpeg_finish_decompress(&info);
  *width = int(info.image_width);  // output_width at full size
  *height = int(info.image_height);
  jpeg_destroy_decompress(&info);
  return out;
}

}  // namespace

uint8_t* KitReadJpeg(KitSource* source, int* width, int* height)
{
  return DecodeJpeg(source->data + source->pos, nullptr, source->size - source->pos, 0, nullptr, 0, width, height,
                    true);
}

bool KitScanJpeg(KitSource* source, int* width, int* height)
{
  return DecodeJpeg(source->data + source->pos, nullptr, source->size - source->pos, 0, nullptr, 0, width, height,
                    false) != nullptr;
}

bool KitScanStoredJpeg(const KitStoredFile& file, uint8_t addend, uint8_t* window, size_t windowSize, int* width,
                       int* height)
{
  if (!window || windowSize == 0) {
    KitSetError(KitErrorNoMemory);
    *width = *height = 0;
    return false;
  }
  return DecodeJpeg(nullptr, &file, file.size, addend, window, windowSize, width, height, false) != nullptr;
}
