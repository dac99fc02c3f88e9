/*
 * Works out how long a medium plays from its bytes, with MediaSeconds choosing the reader by media
 * type. A WAV's length is its data size over its byte rate; a MIDI file's comes from collecting
 * the tempo changes and the last tick of the tracks, then turning ticks into time. Damaged sizes
 * are cut to the bytes present.
 */
#include "tools/showpack/render/media_duration.h"

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <vector>

#include "show/media_items.h"

namespace {

std::vector<BYTE> Bytes(const DataBlock& block) {
  std::vector<BYTE> bytes(block.size());
  if (!bytes.empty()) block.ReadAt(0, bytes.data(), block.size());
  return bytes;
}

uint32_t Le32(const BYTE* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
uint32_t Be32(const BYTE* p) { return (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

// A MIDI file's bytes read with bounds: a damaged file reads as ended.
struct Reader {
  const BYTE* p;
  size_t at, end;
  bool ok = true;
  BYTE Byte() { return at < end ? p[at++] : (ok = false, 0); }
  // Seven bits a byte, the high bit meaning that more follow: 0x81 0x48 is 1 << 7 | 72 = 200. A
  // fourth byte that still asks for more counts as damage.
  uint32_t VarLen() {
    uint32_t v = 0;
    for (int i = 0; i < 4 && ok; ++i) {
      const BYTE b = Byte();
      v = v << 7 | (b & 0x7F);
      if (!(b & 0x80)) return v;
    }
    return ok = false, 0;
  }
  // Compared with what is left, so a huge n cannot carry at past end.
  void Skip(uint32_t n) { at = n <= end - at ? at + n : (ok = false, end); }
};

}  // namespace

bool WaveSeconds(const DataBlock& block, double& seconds) {
  const std::vector<BYTE> b = Bytes(block);
  if (b.size() < 12 || memcmp(b.data(), "RIFF", 4) != 0 || memcmp(b.data() + 8, "WAVE", 4) != 0) return false;
  uint32_t byteRate = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint32_t size = Le32(&b[at + 4]);
    if (!memcmp(&b[at], "fmt ", 4) && size >= 16 && at + 8 + 16 <= b.size()) byteRate = Le32(&b[at + 8 + 8]);
    if (!memcmp(&b[at], "data", 4)) {
      // The format chunk has to come before the data, or there is no rate to divide by.
      if (!byteRate) return false;
      const uint64_t data = std::min<uint64_t>(size, b.size() - at - 8);
      return seconds = (double)data / byteRate, true;
    }
    // Chunks are padded to an even length: a size of 5 moves on by 14.
    at += 8 + (uint64_t)size + (size & 1);
  }
  return false;
}

bool MidiSeconds(const DataBlock& block, double& seconds) {
  const std::vector<BYTE> b = Bytes(block);
  if (b.size() < 14 || memcmp(b.data(), "MThd", 4) != 0 || Be32(&b[4]) < 6) return false;
  const int tracks = b[10] << 8 | b[11];
  const int division = b[12] << 8 | b[13];
  if (division == 0) return false;
  // Sorted by tick, since a change in a later track may fall before one already read.
  std::map<uint64_t, uint32_t> tempo;  // tick -> microseconds a quarter
  uint64_t last = 0;
  size_t at = 8 + Be32(&b[4]);
  for (int t = 0; t < tracks && at + 8 <= b.size(); ++t) {
    const size_t length = Be32(&b[at + 4]);
    if (memcmp(&b[at], "MTrk", 4) != 0) break;
    Reader r{b.data(), at + 8, std::min(b.size(), at + 8 + length)};
    uint64_t tick = 0;
    BYTE status = 0;
    while (r.ok && r.at < r.end) {
      tick += r.VarLen();
      BYTE first = r.Byte();
      if (first == 0xFF) {
        const BYTE type = r.Byte();
        const uint32_t n = r.VarLen();
        if (type == 0x51 && n == 3 && r.at + 3 <= r.end)
          tempo[tick] = (uint32_t)b[r.at] << 16 | b[r.at + 1] << 8 | b[r.at + 2];
        r.Skip(n);
        // Leaves before last is updated, so the end mark's own tick does not lengthen the piece.
        if (type == 0x2F) break;
      } else if (first == 0xF0 || first == 0xF7) {
        r.Skip(r.VarLen());
      } else {
        if (first & 0x80) status = first, first = r.Byte();  // else running status: first is data
        if (!(status & 0x80)) return false;
        const BYTE kind = status & 0xF0;
        // Kinds 0xC0 and 0xD0 carry one data byte, already in first; the others have a second.
        if (kind != 0xC0 && kind != 0xD0) r.Byte();
      }
      if (r.ok) last = std::max(last, tick);
    }
    at += 8 + length;
  }
  if (division & 0x8000) {  // frames a second and ticks a frame
    // The high byte is the negated frame rate: 0xE728 is 256 - 231 = 25 frames of 40 ticks, 1000
    // ticks a second.
    const int fps = 256 - (division >> 8), perFrame = division & 0xFF;
    return fps > 0 && perFrame > 0 ? (seconds = (double)last / (fps * perFrame), true) : false;
  }
  double us = 0;
  uint64_t from = 0;
  uint32_t quarter = 500000;  // 120 beats a minute until told otherwise
  // Adds up stretches of constant tempo. With division 480, a change to 1000000 at tick 960 and
  // the end at 1920, that is 1 s + 2 s = 3 s.
  for (const auto& change : tempo) {
    if (change.first >= last) break;
    us += (double)(change.first - from) * quarter / division;
    from = change.first, quarter = change.second;
  }
  us += (double)(last - from) * quarter / division;
  return seconds = us / 1e6, true;
}

bool MediaSeconds(const MediaItem& media, double& seconds) {
  switch (media.mediaType) {
    case kMediaWave: return WaveSeconds(media.data, seconds);
    case kMediaMidi: return MidiSeconds(media.data, seconds);
    case kMediaMp3:
    case kMediaVideo: return DecodedSeconds(media.data, seconds);
    default: return false;
  }
}
