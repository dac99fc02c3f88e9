// ScrambleBlock: the byte scrambler of every text field, embedded file and font record of a payload.
// k = ((length mod kScrambleModulus) + kScrambleAddend) mod 256; reading adds k to every byte,
// writing subtracts it. The length is the whole field's length, so a block may be processed in
// pieces as long as each piece is given the whole field's length.
#pragma once
#include "framework/wintypes.h"

enum ScrambleDirection { scrambleRead = 0, scrambleWrite = 1 };

const DWORD kScrambleModulus = 23;
const DWORD kScrambleAddend = 11;

BYTE ScrambleKey(DWORD length);
DWORD ScrambleBlock(BYTE* bytes, DWORD length, ScrambleDirection direction);
// The same for a piece of a longer field whose total length is fieldLength.
void ScramblePiece(BYTE* bytes, size_t count, DWORD fieldLength, ScrambleDirection direction);
// A text field stored in UTF-16: the same k, from its length in units, added to (or subtracted from)
// every unit modulo 65536. A text whose units and unscrambled units are ASCII so reads as the same
// characters as through the ANSI code page.
void ScrambleUnits(WORD* units, DWORD count, ScrambleDirection direction);
