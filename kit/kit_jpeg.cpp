// JPEG files through libjpeg. Its errors arrive by longjmp, so this file keeps no object with a
// destructor alive across a libjpeg call.
#include <stdio.h>
#include <string.h>
#include <setjmp.h>
#include <jpeglib.h>
#include <jerror.h>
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
struct MarkerSource {
  jpeg_source_mgr pub;
  const uint8_t* data;
  size_t size;
  size_t pos;      // where the search for the next marker goes on
  uint8_t addend;  // the file's byte is (data's byte + addend) mod 256: a file read as stored
  JOCTET* run;     // with an addend: the marker and segment handed over, made plain
};

const JOCTET kFakeEoi[2] = {0xFF, JPEG_EOI};

// The longest run handed over: a marker and a segment of the largest length.
const size_t kLongestRun = 2 + 65535;

boolean FillMarkers(j_decompress_ptr info)
{
  MarkerSource* src = (MarkerSource*)info->src;
  const uint8_t* d = src->data;
  const uint8_t a = src->addend, ff = uint8_t(0xFF - a), zero = uint8_t(0 - a);
  size_t i = src->pos;
  for (;;) {
    const void* found = i < src->size ? memchr(d + i, ff, src->size - i) : nullptr;
    if (!found) break;
    i = size_t((const uint8_t*)found - d) + 1;
    while (i < src->size && d[i] == ff) ++i;
    if (i >= src->size) break;
    if (d[i] == zero) {  // a stuffed 0xFF of the data
      ++i;
      continue;
    }
    // A marker: SOI, EOI, RSTn and TEM stand alone; every other one has a length that counts
    // itself. libjpeg reads at least the fixed head of a frame (8 bytes) or scan header (3) before
    // it looks at the length, and at least the two length bytes of any other segment.
    const uint8_t code = uint8_t(d[i] + a);
    size_t end = i + 1;
    if (!(code == 0x01 || (code >= 0xD0 && code <= 0xD9))) {
      const bool frame = code == 0xC0 || code == 0xC1 || code == 0xC2 || code == 0xC9 || code == 0xCA;
      const size_t least = frame ? 8 : code == 0xDA ? 3 : 2;
      const size_t length =
          end + 1 < src->size ? (size_t(uint8_t(d[end] + a)) << 8 | uint8_t(d[end + 1] + a)) : least;
      end += length < least ? least : length;
      if (end > src->size) end = src->size;
    }
    const size_t start = i - 1, n = end - start;  // n <= kLongestRun
    if (a) {
      for (size_t k = 0; k < n; ++k) src->run[k] = JOCTET(d[start + k] + a);
      src->pub.next_input_byte = src->run;
    } else {
      src->pub.next_input_byte = d + start;
    }
    src->pub.bytes_in_buffer = n;
    src->pos = end;
    return TRUE;
  }
  src->pos = src->size;
  WARNMS(info, JWRN_JPEG_EOF);  // as the memory source does at the end of the data
  src->pub.next_input_byte = kFakeEoi;
  src->pub.bytes_in_buffer = 2;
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

// The first two bytes go as they are: libjpeg takes SOI only there, without searching.
void UseMarkerSource(j_decompress_ptr info, MarkerSource* src, const uint8_t* data, size_t size, uint8_t addend)
{
  src->pub.init_source = NoSourceWork;
  src->pub.fill_input_buffer = FillMarkers;
  src->pub.skip_input_data = SkipMarkerBytes;
  src->pub.resync_to_restart = jpeg_resync_to_restart;
  src->pub.term_source = NoSourceWork;
  src->data = data;
  src->size = size;
  src->pos = size < 2 ? size : 2;
  src->addend = addend;
  src->run = addend ? (JOCTET*)(*info->mem->alloc_small)((j_common_ptr)info, JPOOL_PERMANENT, kLongestRun) : nullptr;
  if (addend)
    for (size_t k = 0; k < src->pos; ++k) src->run[k] = JOCTET(data[k] + addend);
  src->pub.next_input_byte = addend ? src->run : data;
  src->pub.bytes_in_buffer = src->pos;
  info->src = &src->pub;
}

// The decode of both entry points: into a new picture buffer when keep is set, else the check: the
// same decode of the file's markers alone, every scan line into one row that is overwritten (the
// same checks and failures, without the picture's memory and, for a single-scan file, at 1/8 of
// the size).
// Returns the buffer, or for !keep any non-null value on success.
uint8_t* DecodeJpeg(const uint8_t* data, size_t size, uint8_t addend, int* width, int* height, bool keep)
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
    UseMarkerSource(&info, &markers, data, size, addend);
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
  return DecodeJpeg(source->data + source->pos, source->size - source->pos, 0, width, height, true);
}

bool KitScanJpeg(KitSource* source, int* width, int* height)
{
  return DecodeJpeg(source->data + source->pos, source->size - source->pos, 0, width, height, false) != nullptr;
}

bool KitScanStoredJpeg(const uint8_t* stored, size_t size, uint8_t addend, int* width, int* height)
{
  return DecodeJpeg(stored, size, addend, width, height, false) != nullptr;
}
