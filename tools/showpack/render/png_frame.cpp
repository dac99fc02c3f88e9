/*
 * Writes a pixel buffer as an RGB PNG through libpng's simplified API, to a file or into a string.
 */
#include "tools/showpack/render/png_frame.h"

#include <png.h>
#include <string.h>

bool WritePngFrame(const std::string& path, const PixelBuffer& b, std::string& why) {
  png_image img;
  memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = (png_uint_32)b.width;
  img.height = (png_uint_32)b.height;
  img.format = PNG_FORMAT_RGB;
  // A row stride of 0 tells libpng that the rows are packed without padding.
  if (png_image_write_to_file(&img, path.c_str(), 0, b.rgb.data(), 0, nullptr)) return true;
  why = img.message;
  return false;
}

bool EncodePngFrame(const PixelBuffer& b, std::string& png, std::string& why) {
  png_image img;
  memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = (png_uint_32)b.width;
  img.height = (png_uint_32)b.height;
  img.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // With a null buffer libpng only reports the size needed; the second call fills the string and
  // updates size to the bytes written.
  if (png_image_write_to_memory(&img, nullptr, &size, 0, b.rgb.data(), 0, nullptr)) {
    png.resize(size);
    if (png_image_write_to_memory(&img, &png[0], &size, 0, b.rgb.data(), 0, nullptr)) {
      png.resize(size);
      return true;
    }
  }
  why = img.message;
  return false;
}
