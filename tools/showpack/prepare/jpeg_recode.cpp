/*
 * Works on JPEG bytes in memory through libjpeg. One function reads just the header to see how the
 * frame is entropy-coded; the other hands the quantised coefficients from a decompressor to a
 * compressor and never makes pixels. Both set a jump target before the first library call, since a
 * fatal libjpeg error comes back through longjmp.
 */
#include "tools/showpack/prepare/jpeg_recode.h"

#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>

#include <jpeglib.h>

namespace {

struct Errors {
  jpeg_error_mgr pub;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// The cast works because pub is the first member of Errors. libjpeg expects error_exit not to
// return, so the function that called setjmp on this jump must still be running.
void OnError(j_common_ptr info) {
  Errors* e = (Errors*)info->err;
  info->err->format_message(info, e->message);
  longjmp(e->jump, 1);
}

void Quiet(j_common_ptr) {}

void Prepare(jpeg_decompress_struct& in, Errors& errors) {
  in.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = OnError;
  errors.pub.output_message = Quiet;
  errors.message[0] = 0;
}

}  // namespace

bool IsArithmeticJpeg(const BYTE* data, size_t size) {
  if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
  jpeg_decompress_struct in;
  Errors errors;
  Prepare(in, errors);
  // volatile keeps the value defined after a longjmp; a header that cannot be read leaves it
  // false.
  volatile bool arithmetic = false;
  if (setjmp(errors.jump) == 0) {
    jpeg_create_decompress(&in);
    jpeg_mem_src(&in, data, (unsigned long)size);
    jpeg_read_header(&in, TRUE);
    arithmetic = in.arith_code != 0;
  }
  jpeg_destroy_decompress(&in);
  return arithmetic;
}

bool RecodeWithHuffman(const BYTE* data, size_t size, std::vector<BYTE>& out, std::string& why) {
#ifndef D_ARITH_CODING_SUPPORTED
  (void)data, (void)size, (void)out;
  why = "this showpack's JPEG library reads no arithmetic coding (the Linux showpack re-encodes it)";
  return false;
#else
  jpeg_decompress_struct in;
  jpeg_compress_struct enc;
  Errors inErrors, outErrors;
  Prepare(in, inErrors);
  enc.err = jpeg_std_error(&outErrors.pub);
  outErrors.pub.error_exit = OnError;
  outErrors.pub.output_message = Quiet;
  unsigned char* buffer = nullptr;
  unsigned long length = 0;
  volatile bool made = false, created = false;
  if (setjmp(inErrors.jump) == 0 && setjmp(outErrors.jump) == 0) {
    jpeg_create_decompress(&in);
    jpeg_create_compress(&enc);
    created = true;
    // Must come before jpeg_read_header, which otherwise discards these markers. 0xFFFF exceeds
    // the largest segment body (65533 bytes), so each is kept whole.
    jpeg_save_markers(&in, JPEG_COM, 0xFFFF);
    for (int m = 0; m < 16; ++m) jpeg_save_markers(&in, JPEG_APP0 + m, 0xFFFF);
    jpeg_mem_src(&in, data, (unsigned long)size);
    jpeg_read_header(&in, TRUE);
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&in);
    jpeg_copy_critical_parameters(&in, &enc);
    // Set after jpeg_copy_critical_parameters, which resets the compressor to its defaults.
    enc.arith_code = FALSE;
    enc.optimize_coding = TRUE;
    enc.write_JFIF_header = FALSE;  // the saved markers bring their own
    enc.write_Adobe_marker = FALSE;
    jpeg_mem_dest(&enc, &buffer, &length);
    jpeg_write_coefficients(&enc, coefficients);
    // Markers belong after the start marker, which jpeg_write_coefficients writes, and before the
    // scans, which jpeg_finish_compress writes.
    for (jpeg_saved_marker_ptr m = in.marker_list; m; m = m->next)
      jpeg_write_marker(&enc, m->marker, m->data, m->data_length);
    jpeg_finish_compress(&enc);
    // The coefficient arrays belong to in, so the compressor has to finish before they are
    // released.
    jpeg_finish_decompress(&in);
    made = true;
  } else {
    why = inErrors.message[0] ? inErrors.message : outErrors.message;
  }
  if (created) {
    jpeg_destroy_compress(&enc);
    jpeg_destroy_decompress(&in);
  }
  if (made) out.assign(buffer, buffer + length);
  free(buffer);
  return made;
#endif
}
