// Decoding a 12-megapixel JPEG through the kit against bare libjpeg in the same process, and
// resampling the picture to 1920 x 1080.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <vector>
#include <jpeglib.h>
#include "kit/kit_alloc.h"
#include "kit/kit_readers.h"
#include "kit/kit_resize.h"
#include "tests/bench/bench_jpeg.h"
#include "picture/rgb_image.h"

namespace {

const int kWidth = kBenchWidth, kHeight = kBenchHeight;

// The benchmark picture, made once.
const std::vector<uint8_t>& TestJpeg()
{
  static const std::vector<uint8_t> file = MakeBenchJpeg(false);
  return file;
}

void KitJpegDecode(benchmark::State& state)
{
  const std::vector<uint8_t>& file = TestJpeg();
  for (auto _ : state) {
    KitSource* source = KitOpenMemory(file.data(), file.size());
    int w, h;
    uint8_t* pixels = KitReadJpeg(source, &w, &h);
    benchmark::DoNotOptimize(pixels);
    KitFree(pixels);
    KitCloseSource(source);
  }
}

// The picture holder's Decode: kind detection, the reader and the copy into its own buffer.
void RgbImageDecode(benchmark::State& state)
{
  const std::vector<uint8_t>& file = TestJpeg();
  RgbImage image;
  for (auto _ : state) {
    image.Decode(file.data(), DWORD(file.size()));
    benchmark::DoNotOptimize(image.picture);
    image.Release(false);
  }
}

// Bare libjpeg into one buffer (state.range(0) = 0) or into a new buffer each time (1), as the kit
// must hand out a new block per decode.
void BareLibjpegDecode(benchmark::State& state)
{
  const std::vector<uint8_t>& file = TestJpeg();
  bool fresh = state.range(0) != 0;
  uint8_t* out = (uint8_t*)malloc(size_t(kWidth) * kHeight * 3);
  for (auto _ : state) {
    if (fresh) {
      free(out);
      out = (uint8_t*)malloc(size_t(kWidth) * kHeight * 3);
    }
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), (unsigned long)file.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = &out[size_t(info.output_scanline) * info.output_width * 3];
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    benchmark::DoNotOptimize(out);
  }
  free(out);
}

void ResizeTo1080p(benchmark::State& state)
{
  const std::vector<uint8_t>& file = TestJpeg();
  KitSource* source = KitOpenMemory(file.data(), file.size());
  int w, h;
  uint8_t* pixels = KitReadJpeg(source, &w, &h);
  KitCloseSource(source);
  std::vector<uint8_t> target(size_t(1920) * 1080 * 3);
  for (auto _ : state) {
    KitResizeRgb(pixels, w, h, target.data(), 1920, 1080, 3);
    benchmark::DoNotOptimize(target.data());
  }
  KitFree(pixels);
}

}  // namespace

BENCHMARK(KitJpegDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(RgbImageDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BareLibjpegDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ResizeTo1080p)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
