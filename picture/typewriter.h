// The typewriter of a text picture shown line by line: the character steps, the pause between
// them, and where each prefix of the text goes; the typing itself over a DisplaySurface
// (display_sequence.h).
#pragma once
#include "framework/cstring.h"
#include "framework/wintypes.h"

class SceneContext;

// The pause after each character: 2000 - lineDelay ms (unsigned), as slices of 100 ms and a rest.
struct TypewriterPause {
  DWORD slices;
  DWORD rest;
};
TypewriterPause PauseOfLineDelay(int32_t lineDelay);

// Moves *i past line feeds and carriage returns, and onto the second half of a UTF-16 surrogate
// pair, so that a prefix never ends inside a character; false when *i is at or past the end, or
// when only line breaks are left. The prefix to show is then the first *i + 1 characters.
bool SkipLineBreaks(const CString& text, int* i);

// The DrawText format's no-prefix flag: '&' is drawn as a character, not as a mnemonic prefix.
const int kNoPrefixFormat = 0x800;

// The rectangle of a prefix of size prefix within a whole text of size whole at (x, y): centred for
// align 1, right-aligned for 2; false (no rectangle: drawn at the position) for any other value.
// The no-prefix flag moves nothing and is left out of the comparison.
bool PrefixRect(int align, int x, int y, SIZE whole, SIZE prefix, RECT* rect);

// Types one character after the other while no stop is requested: step(i) shows the character at
// i (it may advance i past line breaks) and says whether another one follows; then the pause,
// in 100 ms sleeps that a stop cuts short.
typedef bool (*TypeStepFn)(void* context, int* i);
void RunTypewriter(SceneContext& scene, int32_t lineDelay, TypeStepFn step, void* context);
