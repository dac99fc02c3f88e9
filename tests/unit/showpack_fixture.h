// Helpers for the tests of showpack: a scratch folder, files of every kind the tool embeds (made
// here, from nothing), a runtime stand-in of the exact size, and a way to run the tool in-process.
#pragma once
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "kit/kit_writers.h"
#include "tools/showpack/cli/commands.h"

namespace showpack_test {

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(bytes.data(), (std::streamsize)bytes.size());
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// A real 24-bit BMP, w x h, filled with a gradient.
inline std::string Bmp(int w, int h) {
  const int row = (w * 3 + 3) & ~3;
  const uint32_t size = 54 + (uint32_t)(row * h);
  std::string b(size, '\0');
  auto put32 = [&](int at, uint32_t v) { for (int i = 0; i < 4; ++i) b[at + i] = (char)(v >> (8 * i)); };
  b[0] = 'B', b[1] = 'M';
  put32(2, size), put32(10, 54), put32(14, 40), put32(18, (uint32_t)w), put32(22, (uint32_t)h);
  b[26] = 1, b[28] = 24;
  put32(34, (uint32_t)(row * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      char* p = &b[54 + y * row + x * 3];
      p[0] = (char)(x * 255 / w), p[1] = (char)(y * 255 / h), p[2] = (char)0x80;
    }
  return b;
}

inline std::vector<uint8_t> Rgb(int w, int h) {
  std::vector<uint8_t> rgb((size_t)w * h * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = (uint8_t)(i * 13 % 251);
  return rgb;
}

inline std::string Png(int w, int h) {
  png_image img;
  memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = (png_uint_32)w, img.height = (png_uint_32)h, img.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb = Rgb(w, h);
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&img, nullptr, &size, 0, rgb.data(), 0, nullptr);
  std::string out(size, '\0');
  png_image_write_to_memory(&img, &out[0], &size, 0, rgb.data(), 0, nullptr);
  out.resize(size);
  return out;
}

inline std::string Jpeg(const std::string& path, int w, int h) {
  std::vector<uint8_t> rgb = Rgb(w, h);
  WriteJpegFile(path.c_str(), rgb.data(), w, h);
  return path;
}

// An EXIF segment (APP1) holding IFD0 with Orientation and an Exif IFD with DateTimeOriginal.
inline std::string ExifSegment(int orientation, const std::string& date, bool bigEndian = false) {
  std::string t;
  auto u16 = [&](uint32_t v) {
    if (bigEndian) t += (char)(v >> 8), t += (char)v;
    else t += (char)v, t += (char)(v >> 8);
  };
  auto u32 = [&](uint32_t v) {
    if (bigEndian) for (int i = 3; i >= 0; --i) t += (char)(v >> (8 * i));
    else for (int i = 0; i < 4; ++i) t += (char)(v >> (8 * i));
  };
  t += bigEndian ? "MM" : "II";
  u16(42), u32(8);
  u16(2);                                   // IFD0 at 8: two entries
  u16(0x0112), u16(3), u32(1), u16((uint32_t)orientation), u16(0);
  u16(0x8769), u16(4), u32(1), u32(8 + 2 + 24 + 4);
  u32(0);
  u16(1);                                   // Exif IFD at 38: one entry
  u16(0x9003), u16(2), u32(20), u32(38 + 2 + 12 + 4);
  u32(0);
  t += date + '\0';
  std::string seg = "\xFF\xE1";
  const size_t len = 2 + 6 + t.size();
  seg += (char)(len >> 8), seg += (char)len;
  seg += std::string("Exif\0\0", 6) + t;
  return seg;
}

// A JPEG with an EXIF segment right after its start marker.
inline std::string JpegWithExif(const std::string& path, int w, int h, int orientation, const std::string& date) {
  Jpeg(path, w, h);
  std::string bytes = ReadBytes(path);
  bytes.insert(2, ExifSegment(orientation, date));
  WriteBytes(path, bytes);
  return path;
}

// A JPEG of w x h with arithmetic entropy coding (Debian's libjpeg writes it).
inline std::string ArithmeticJpeg(int w, int h) {
  jpeg_compress_struct c;
  jpeg_error_mgr e;
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long length = 0;
  jpeg_mem_dest(&c, &buffer, &length);
  c.image_width = (JDIMENSION)w, c.image_height = (JDIMENSION)h, c.input_components = 3, c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  c.arith_code = TRUE;
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> rgb = Rgb(w, h);
  for (int y = 0; y < h; ++y) {
    JSAMPROW row = &rgb[(size_t)y * w * 3];
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::string out((const char*)buffer, length);
  free(buffer);
  return out;
}

// An uncompressed 24-bit TGA (no id, no colour map: it begins with two zero bytes).
inline std::string Tga(int w, int h) {
  std::string b(18, '\0');
  b[2] = 2, b[12] = (char)w, b[13] = (char)(w >> 8), b[14] = (char)h, b[15] = (char)(h >> 8), b[16] = 24;
  std::vector<uint8_t> rgb = Rgb(w, h);
  b.append(rgb.begin(), rgb.end());
  return b;
}

// A file that starts as the given format does and is padded to n bytes: enough for the checks,
// which read only a file's head.
inline std::string Head(const std::string& magic, size_t n = 200) {
  std::string b = magic;
  while (b.size() < n) b += (char)(b.size() * 7);
  return b;
}
inline std::string Riff(const char* form) {
  std::string h = std::string("RIFF\x10\x00\x00\x00", 8) + form;
  return Head(h);
}

struct RunResult {
  int code;
  std::string out, err;
};

// Runs showpack with the given arguments (without the program name).
inline RunResult Showpack(std::vector<std::string> args) {
  args.insert(args.begin(), "showpack");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  char *outBuf = nullptr, *errBuf = nullptr;
  size_t outLen = 0, errLen = 0;
  FILE* out = open_memstream(&outBuf, &outLen);
  FILE* err = open_memstream(&errBuf, &errLen);
  RunResult r;
  r.code = ShowpackMain((int)args.size(), argv.data(), out, err);
  fclose(out);
  fclose(err);
  r.out.assign(outBuf, outLen);
  r.err.assign(errBuf, errLen);
  free(outBuf);
  free(errBuf);
  return r;
}

// A scratch folder with a runtime stand-in (520,192 bytes) and one file of every embedded kind.
class ShowpackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/showpack-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = std::string(tmpl) + "/";
    // SHOWPACK_TEST_RUNTIME names a real runtime to build with, so that the shows of a test run
    // (kept with SHOWPACK_TEST_KEEP=DIR) can be played; otherwise a stand-in of its size.
    const char* real = getenv("SHOWPACK_TEST_RUNTIME");
    runtime = real && *real ? std::string(real) : dir + "runtime.scr";
    if (!real || !*real) {
      std::string rt(520192, '\0');
      for (size_t i = 0; i < rt.size(); i += 4096) rt[i] = (char)(i >> 12);
      WriteBytes(runtime, rt);
    }
    WriteBytes(dir + "photo.bmp", Bmp(40, 30));
    Jpeg(dir + "photo.jpg", 32, 24);
    WriteBytes(dir + "photo.png", Png(20, 10));
    WriteBytes(dir + "photo.tga", Tga(16, 8));
    WriteBytes(dir + "anim.gif", Head("GIF89a"));
    WriteBytes(dir + "sound.wav", Riff("WAVE"));
    WriteBytes(dir + "clip.avi", Riff("AVI "));
    WriteBytes(dir + "song.mp3", Head("ID3\x03"));
    WriteBytes(dir + "frames.mp3", Head("\xFF\xFB\x90\x00"));
    WriteBytes(dir + "tune.mid", Head("MThd\0\0\0\x06", 100));
  }
  void TearDown() override {
    if (!HasFailure()) (void)!system(("rm -rf '" + dir + "'").c_str());
  }
  std::string Write(const std::string& name, const std::string& text) {
    WriteBytes(dir + name, text);
    // SHOWPACK_TEST_SEEDS=DIR collects every description the tests write (the fuzzer's seeds).
    static int seed = 0;
    const char* seeds = getenv("SHOWPACK_TEST_SEEDS");
    if (seeds && *seeds && name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0)
      WriteBytes(std::string(seeds) + "/test-" + std::to_string(getpid()) + "-" + std::to_string(seed++) + ".json", text);
    return dir + name;
  }
  std::string dir, runtime;
};

}  // namespace showpack_test
