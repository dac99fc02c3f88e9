// Decoding a 12-megapixel JPEG through the kit against bare libjpeg in the same process, and
// resampling the picture to 1920 x 1080, under Windows (or Wine). Prints one table row per figure,
// the best of the runs; takes an optional run count (default 9) and an optional JPEG file of
// 4000 x 3000 (default: the benchmark picture, progressive, made by the kit's encoder).
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vector>
#include <jpeglib.h>
#include "kit/kit_alloc.h"
#include "kit/kit_readers.h"
#include "kit/kit_resize.h"
#include "tests/bench/bench_jpeg.h"
#include "picture/rgb_image.h"

namespace {

const int kWidth = kBenchWidth, kHeight = kBenchHeight;
const int kNewWidth = 1920, kNewHeight = 1080;

double Now()
{
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return (double)c.QuadPart / (double)f.QuadPart;
}

// The named file, or the native benchmark's picture, progressive: the runtime's libjpeg has no
// baseline encoder.
std::vector<uint8_t> TestJpeg(const char* path)
{
  if (!path) return MakeBenchJpeg(true);
  std::vector<uint8_t> file;
  HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return file;
  file.resize(GetFileSize(h, nullptr));
  DWORD done = 0;
  if (!ReadFile(h, file.data(), DWORD(file.size()), &done, nullptr) || done != file.size()) file.clear();
  CloseHandle(h);
  return file;
}

// Bare libjpeg into out (width x height x 3); false when the size is not the expected one.
bool BareDecode(const std::vector<uint8_t>& file, uint8_t* out)
{
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, file.data(), (unsigned long)file.size());
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  bool ok = info.output_width == unsigned(kWidth) && info.output_height == unsigned(kHeight);
  while (ok && info.output_scanline < info.output_height) {
    JSAMPROW row = &out[size_t(info.output_scanline) * info.output_width * 3];
    jpeg_read_scanlines(&info, &row, 1);
  }
  if (ok) jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return ok;
}

struct Row {
  const char* name;
  double best;
};

}  // namespace

int main(int argc, char** argv)
{
  const int runs = argc > 1 && atoi(argv[1]) > 0 ? atoi(argv[1]) : 9;
  double t = Now();
  const char* path = argc > 2 ? argv[2] : nullptr;
  std::vector<uint8_t> file = TestJpeg(path);
  if (file.empty()) {
    printf("the test JPEG could not be %s\n", path ? "read" : "written");
    return 1;
  }
  printf("%d x %d JPEG %s, %u bytes (made or read in %.0f ms); best of %d\n", kWidth, kHeight,
         path ? path : "(progressive, kit encoder)", unsigned(file.size()), (Now() - t) * 1000, runs);

  Row rows[] = {{"KitReadJpeg", 1e9},
                {"DecodeToRgb", 1e9},
                {"bare libjpeg, one buffer", 1e9},
                {"bare libjpeg, new buffer", 1e9},
                {"ProbePicture (load's probe)", 1e9},
                {"KitResizeRgb to 1920x1080", 1e9}};
  const int kRows = int(sizeof rows / sizeof rows[0]);
  uint8_t* out = (uint8_t*)malloc(size_t(kWidth) * kHeight * 3);
  std::vector<uint8_t> target(size_t(kNewWidth) * kNewHeight * 3);
  uint8_t* picture = nullptr;
  int w = 0, h = 0;
  for (int r = 0; r < runs; ++r) {
    double s[6];
    t = Now();
    KitSource* source = KitOpenMemory(file.data(), file.size());
    uint8_t* pixels = KitReadJpeg(source, &w, &h);
    KitCloseSource(source);
    s[0] = Now() - t;
    if (!pixels || w != kWidth || h != kHeight) {
      printf("KitReadJpeg failed\n");
      return 1;
    }
    KitFree(pixels);

    SIZE size = {0, 0};
    t = Now();
    pixels = DecodeToRgb("", &size, file.data(), DWORD(file.size()));
    s[1] = Now() - t;
    if (!pixels || size.cx != kWidth || size.cy != kHeight) {
      printf("DecodeToRgb failed\n");
      return 1;
    }
    if (picture) KitFree(picture);
    picture = pixels;  // kept for the resize

    t = Now();
    bool ok = BareDecode(file, out);
    s[2] = Now() - t;
    t = Now();
    free(out);
    out = (uint8_t*)malloc(size_t(kWidth) * kHeight * 3);
    ok = ok && out && BareDecode(file, out);
    s[3] = Now() - t;
    if (!ok) {
      printf("bare libjpeg failed\n");
      return 1;
    }

    t = Now();
    SIZE probed = {0, 0};
    ok = ProbePicture(file.data(), DWORD(file.size()), &probed) == kProbeDecoded && probed.cx == kWidth &&
         probed.cy == kHeight;
    s[4] = Now() - t;
    if (!ok) {
      printf("ProbePicture failed\n");
      return 1;
    }

    t = Now();
    ok = KitResizeRgb(picture, kWidth, kHeight, target.data(), kNewWidth, kNewHeight, 3);
    s[5] = Now() - t;
    if (!ok) {
      printf("KitResizeRgb failed\n");
      return 1;
    }
    for (int i = 0; i < kRows; ++i)
      if (s[i] < rows[i].best) rows[i].best = s[i];
  }
  // The decodes must agree, or the comparison means nothing.
  bool same = memcmp(picture, out, size_t(kWidth) * kHeight * 3) == 0;
  KitFree(picture);
  free(out);

  printf("%-28s %10s %8s\n", "", "ms", "vs bare");
  for (int i = 0; i < kRows; ++i) {
    printf("%-28s %10.1f", rows[i].name, rows[i].best * 1000);
    if (i < kRows - 1) printf(" %7.2fx", rows[i].best / rows[2].best);
    printf("\n");
  }
  printf("kit and bare pixels %s\n", same ? "identical" : "DIFFER");
  return same ? 0 : 1;
}
