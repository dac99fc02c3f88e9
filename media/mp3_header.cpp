/*
 * Finds the first MPEG audio frame header in a block of bytes and derives the MP3 and PCM wave
 * formats from it. FindMp3Header moves on one byte at a time and hands four bytes as a big-endian
 * word to DecodeMp3Header, which leaves info untouched when it refuses them. The caller then
 * passes the filled info to Mp3FormatsFor.
 */
#include "media/mp3_header.h"

// Bit rates in kbit/s by index 1..14: MPEG 1 layers 1, 2, 3, then the lower sampling frequencies
// of MPEG 2 and 2.5, layer 1 and layers 2/3.
static const short kBitRates[5][14] = {
    {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};
static const WORD kSampleRates[3] = {44100, 48000, 32000};  // MPEG 1; halved for 2, quartered for 2.5

bool DecodeMp3Header(DWORD h, Mp3FrameInfo* info) {
  DWORD versionBits = (h >> 19) & 3, layerBits = (h >> 17) & 3;
  DWORD rateIndex = (h >> 12) & 15, freqIndex = (h >> 10) & 3;
  // These refusals also keep the table indexes in range: rateIndex 1 to 14, freqIndex 0 to 2.
  if (((h >> 21) & 0x7FF) != 0x7FF || versionBits == 1 || layerBits == 0 || rateIndex == 0 ||
      rateIndex == 15 || freqIndex == 3 || (h & 3) == 2)
    return false;
  info->version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
  info->layer = 4 - (int)layerBits;
  // Example: 0xFFFB9064 is version 1, layer 3, so table 2; rateIndex 9 gives 128 kbit/s, freqIndex
  // 0 gives 44100 Hz.
  int table = info->version == 1 ? info->layer - 1 : (info->layer == 1 ? 3 : 4);
  info->bitRate = kBitRates[table][rateIndex - 1];
  info->sampleRate = kSampleRates[freqIndex] >> (info->version == 1 ? 0 : info->version == 2 ? 1 : 2);
  info->channelMode = (int)((h >> 6) & 3);
  return true;
}

bool FindMp3Header(const BYTE* data, DWORD size, Mp3FrameInfo* info) {
  if (!data || size < 4) return false;
  // The size check above keeps size - 4 from wrapping; 10 bytes give offsets 0 to 6.
  DWORD last = size - 4 < kMp3HeaderSearchLimit - 1 ? size - 4 : kMp3HeaderSearchLimit - 1;
  for (DWORD at = 0; at <= last; ++at) {
    DWORD h = (DWORD)data[at] << 24 | (DWORD)data[at + 1] << 16 | (DWORD)data[at + 2] << 8 | data[at + 3];
    if (DecodeMp3Header(h, info)) {
      info->offset = at;
      return true;
    }
  }
  return false;
}

Mp3WaveFormats Mp3FormatsFor(const Mp3FrameInfo& info) {
  Mp3WaveFormats f;
  f.channels = info.channelMode == 3 ? 1 : 2;
  f.mp3SampleRate = (DWORD)info.sampleRate;
  f.mp3BytesPerSecond = (DWORD)info.bitRate * 1000 / 8;
  switch (info.sampleRate) {
    case 8000: case 11025: case 12000: case 16000: case 22050: case 24000:
      f.pcmSampleRate = (DWORD)info.sampleRate; break;
    case 32000: f.pcmSampleRate = 16000; break;
    case 44100: f.pcmSampleRate = 22050; break;
    case 48000: f.pcmSampleRate = 24000; break;
    // Not reached with info from DecodeMp3Header, whose nine possible rates all have a case.
    default: f.pcmSampleRate = 22050;
  }
  f.pcmBlockAlign = f.channels;  // 8 bits per sample
  f.pcmBytesPerSecond = f.pcmSampleRate * f.pcmBlockAlign;
  return f;
}
