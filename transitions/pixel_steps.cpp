#include "transitions/pixel_steps.h"

// Vectorised at -O3 with SSE2 (every processor that runs the program has it). On 32-bit Windows
// the stack is only 4-byte aligned on entry, so SSE code realigns it.
#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
#define PIXEL_LOOP __attribute__((target("sse2"), optimize("O3"), force_align_arg_pointer))
#else
#define PIXEL_LOOP
#endif

PIXEL_LOOP void ScaleBytes(BYTE* to, const BYTE* from, size_t n, unsigned level) {
  const unsigned short l = (unsigned short)level;
  for (size_t i = 0; i < n; ++i) to[i] = (BYTE)((unsigned short)(from[i] * l) >> 8);
}

PIXEL_LOOP bool StepBytesToward(BYTE* current, const BYTE* target, size_t n) {
  BYTE differ = 0;
  for (size_t i = 0; i < n; ++i) {
    const BYTE v = current[i], g = target[i];
    const BYTE next = (BYTE)(v + (v < g) - (v > g));
    current[i] = next;
    differ |= (BYTE)(next ^ g);
  }
  return differ == 0;
}
