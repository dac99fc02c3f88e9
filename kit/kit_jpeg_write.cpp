// JFIF files through libjpeg; its errors arrive by longjmp.
#include <stdio.h>
#include <setjmp.h>
#include <jpeglib.h>
#include <jerror.h>
#include "kit/kit_error.h"
#include "kit/kit_writers.h"

namespace {

const int kJpegMaxSide = 65500;  // libjpeg's own limit

// pub comes first, so the jpeg_error_mgr pointer that libjpeg keeps can be cast back to the whole
// struct; Sink relies on the same layout.
struct ErrorManager {
  jpeg_error_mgr pub;
  jmp_buf jump;
};

void OnError(j_common_ptr info) { longjmp(((ErrorManager*)info->err)->jump, 1); }
void OnOutput(j_common_ptr) {}

// Passes libjpeg's output to the kit destination in blocks.
struct Sink {
  jpeg_destination_mgr pub;
  KitDest* dest;
  JOCTET block[16384];
};

void OnInit(j_compress_ptr info)
{
  Sink* sink = (Sink*)info->dest;
  sink->pub.next_output_byte = sink->block;
  sink->pub.free_in_buffer = sizeof sink->block;
}

// libjpeg expects the whole block to be written here, whatever free_in_buffer says at that moment,
// and the buffer to be reset before TRUE is returned.
boolean OnBlockFull(j_compress_ptr info)
{
  Sink* sink = (Sink*)info->dest;
  if (!KitDestWrite(sink->dest, sink->block, sizeof sink->block)) ERREXIT(info, JERR_FILE_WRITE);
  OnInit(info);
  return TRUE;
}

void OnTerm(j_compress_ptr info)
{
  Sink* sink = (Sink*)info->dest;
  // Only the used part remains: with 16000 of 16384 bytes free, 384 are written.
  if (!KitDestWrite(sink->dest, sink->block, sizeof sink->block - sink->pub.free_in_buffer))
    ERREXIT(info, JERR_FILE_WRITE);
}

}  // namespace

bool KitWriteJpeg(KitDest* dest, const uint8_t* rgb, int width, int height, int quality, bool progressive)
{
  if (!dest || !rgb || width <= 0 || height <= 0 || width > kJpegMaxSide || height > kJpegMaxSide) {
    KitSetError(KitErrorArgument);
    return false;
  }
  jpeg_compress_struct info;
  ErrorManager errors;
  Sink sink;
  sink.pub.init_destination = OnInit;
  sink.pub.empty_output_buffer = OnBlockFull;
  sink.pub.term_destination = OnTerm;
  sink.dest = dest;
  info.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = OnError;
  errors.pub.output_message = OnOutput;
  // Every libjpeg failure after this point lands here and is reported as KitErrorWrite, even one
  // that is not about writing; blocks already passed to dest are not taken back.
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&info);
    KitSetError(KitErrorWrite);
    return false;
  }
  jpeg_create_compress(&info);
  info.dest = &sink.pub;
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space and would overwrite quality and progression, so they are
  // set between the two.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  info.density_unit = 0;
  info.X_density = 1;
  info.Y_density = 1;
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // Rows are packed without padding: at width 100, row 2 starts at byte 600.
    JSAMPROW row = (JSAMPROW)(rgb + size_t(info.next_scanline) * width * 3);
    jpeg_write_scanlines(&info, &row, 1);
  }
  // This flushes the last block through OnTerm, so it can still fail and jump.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}
