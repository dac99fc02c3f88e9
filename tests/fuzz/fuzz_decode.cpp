// libFuzzer target over the kit's readers. Built once per reader (KIT_FUZZ_READER names it); the
// "kind" build runs the whole decoder choice, kind detection included, with the message box hooked.
#include <stddef.h>
#include <stdint.h>
#include "framework/msgbox.h"
#include "kit/kit_alloc.h"
#include "kit/kit_readers.h"
#include "kit/kit_resize.h"
#include "picture/rgb_image.h"

namespace {
int Silent(const char*, UINT) { return IDOK; }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
#ifdef KIT_FUZZ_READER
  KitSource* source = KitOpenMemory(data, size);
  if (!source) return 0;
  int w = 0, h = 0;
  uint8_t* pixels = KIT_FUZZ_READER(source, &w, &h);
  if (pixels) {
    // Touch every byte so that a short buffer shows up, and resize a little.
    volatile uint8_t sum = 0;
    for (size_t i = 0; i < size_t(w) * h * 3; ++i) sum = uint8_t(sum + pixels[i]);
    uint8_t small[7 * 5 * 3];
    KitResizeRgb(pixels, w, h, small, 7, 5, 3);
  }
  KitFree(pixels);
  KitCloseSource(source);
#else
  SetMessageBoxHook(Silent);
  SIZE s = {0, 0};
  BYTE* pixels = DecodeToRgb("", &s, data, DWORD(size));
  KitFree(pixels);
#endif
  return 0;
}
