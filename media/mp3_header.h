// The first MPEG audio frame header of an MP3 file and the two wave formats derived from it: the
// codec's input (MPEG Layer-3) and the 8-bit PCM that the show plays.
#pragma once
#include "framework/wintypes.h"

struct Mp3FrameInfo {
  int version = 0;      // 1, 2, or 25 for MPEG 2.5
  int layer = 0;        // 1..3
  int bitRate = 0;      // kbit/s
  int sampleRate = 0;   // Hz
  int channelMode = 0;  // 0..3; 3 = mono
  DWORD offset = 0;     // of the header in the file
};

// Offsets searched for the first header: a leading tag longer than this hides the music.
const DWORD kMp3HeaderSearchLimit = 10240;

// True when the big-endian word h is a usable frame header; fills info (offset untouched).
bool DecodeMp3Header(DWORD h, Mp3FrameInfo* info);
// The first header at an offset below kMp3HeaderSearchLimit whose four bytes lie inside the data.
bool FindMp3Header(const BYTE* data, DWORD size, Mp3FrameInfo* info);

// The formats as plain fields, so that they can be checked without the platform's headers.
struct Mp3WaveFormats {
  WORD channels;
  DWORD mp3SampleRate, mp3BytesPerSecond;
  DWORD pcmSampleRate, pcmBytesPerSecond;
  WORD pcmBlockAlign;
};
Mp3WaveFormats Mp3FormatsFor(const Mp3FrameInfo& info);
