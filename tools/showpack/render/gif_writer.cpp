/*
 * Writes an animated GIF as a stream. The constructor puts out the header, and each Frame compares
 * its indices with the previous ones, cuts out the changed rectangle, compresses it with
 * GifLzwEncode and appends it in one write. Finish comes last. A failure in any step stays in ok_,
 * so later calls write nothing and also return false.
 */
#include "tools/showpack/render/gif_writer.h"

#include <string.h>

namespace {

// Codes below 256 stand for single indices, those from 258 on for strings added on the way; 4095
// is the largest code 12 bits can hold.
const int kClear = 256, kEnd = 257, kFirstFree = 258, kLastCode = 4095;

// Packs codes of the current width into bytes and the bytes into sub-blocks of at most 255.
class CodeStream {
 public:
  explicit CodeStream(std::vector<uint8_t>& out) : out_(out) {}
  // Low bits go first: 256 in 9 bits gives the byte 0 and leaves a 1, and a following 5 gives 5 <<
  // 1 | 1 = 11. At most 7 bits wait here, so a 12-bit code always fits acc_.
  void Put(int code, int bits) {
    acc_ |= (uint32_t)code << used_;
    used_ += bits;
    while (used_ >= 8) Byte((uint8_t)acc_), acc_ >>= 8, used_ -= 8;
  }
  void Finish() {
    if (used_ > 0) Byte((uint8_t)acc_);
    // An empty block must not be written, as its length of zero would itself end the stream.
    if (!block_.empty()) Flush();
    out_.push_back(0);
  }

 private:
  void Byte(uint8_t b) {
    block_.push_back(b);
    if (block_.size() == 255) Flush();
  }
  void Flush() {
    out_.push_back((uint8_t)block_.size());
    out_.insert(out_.end(), block_.begin(), block_.end());
    block_.clear();
  }
  std::vector<uint8_t>& out_;
  std::vector<uint8_t> block_;
  uint32_t acc_ = 0;
  int used_ = 0;
};

void Le16(std::vector<uint8_t>& out, int v) {
  out.push_back((uint8_t)v);
  out.push_back((uint8_t)(v >> 8));
}

}  // namespace

// Sends the longest string already in the table, then adds that string plus the next index. Three
// pixels 7 7 7 become clear, 7, 258, end: the second 7 creates entry 258, which the third one
// matches.
void GifLzwEncode(const uint8_t* pixels, int w, int h, int stride, std::vector<uint8_t>& out) {
  out.push_back(8);
  CodeStream codes(out);
  // (prefix code << 8 | next index) -> code, open addressing; 4096 codes never fill 8192 slots
  static const int kSlots = 1 << 13;
  std::vector<int32_t> keys(kSlots, -1);
  std::vector<int16_t> values(kSlots);
  int bits = 9, next = kFirstFree, limit = 1 << bits;
  // Once entry 511 is added next is 512; the following code still goes out in 9 bits and the one
  // after it in 10.
  auto emit = [&](int code) {
    codes.Put(code, bits);
    // the decoder widens its codes one code after the encoder adds the entry that needs it
    if (next >= limit && bits < 12) limit = 1 << ++bits;
  };
  emit(kClear);
  int current = -1;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = pixels + (size_t)y * stride;
    for (int x = 0; x < w; ++x) {
      const int pixel = row[x];
      if (current < 0) {
        current = pixel;
        continue;
      }
      // Never negative, so -1 can mark a free slot.
      const int32_t key = current << 8 | pixel;
      uint32_t slot = ((uint32_t)key * 2654435761u) >> 19;
      while (keys[slot] != -1 && keys[slot] != key) slot = (slot + 1) & (kSlots - 1);
      if (keys[slot] == key) {
        current = values[slot];
        continue;
      }
      emit(current);
      current = pixel;
      if (next >= kLastCode) {
        // The clear code must go out at the old width, before bits is reset. The pixel that ended
        // the match stays in current and begins the first string of the new table.
        emit(kClear);
        std::fill(keys.begin(), keys.end(), -1);
        bits = 9, next = kFirstFree, limit = 1 << bits;
      } else {
        keys[slot] = key;
        values[slot] = (int16_t)next++;
      }
    }
  }
  if (current >= 0) emit(current);
  emit(kEnd);
  codes.Finish();
}

GifWriter::GifWriter(FILE* out, int width, int height, const uint8_t* palette, int transparentIndex)
    : out_(out), width_(width), height_(height), transparent_(transparentIndex) {
  std::vector<uint8_t> head = {'G', 'I', 'F', '8', '9', 'a'};
  Le16(head, width), Le16(head, height);
  head.insert(head.end(), {0xF7, 0, 0});  // a global table of 256 colours, 8 bits a channel
  head.insert(head.end(), palette, palette + 256 * 3);
  static const uint8_t kLoop[] = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0};
  head.insert(head.end(), kLoop, kLoop + sizeof kLoop);
  Put(head.data(), head.size());
}

void GifWriter::Put(const void* data, size_t size) {
  if (ok_ && fwrite(data, 1, size, out_) != size) ok_ = false;
}

bool GifWriter::Frame(const std::vector<uint8_t>& indices, int centiseconds) {
  if (indices.size() != (size_t)width_ * height_) return ok_ = false;
  // The rectangle that changed; the first frame is whole.
  int x0 = 0, y0 = 0, x1 = width_, y1 = height_;
  if (!first_) {
    x0 = width_, y0 = height_, x1 = 0, y1 = 0;
    for (int y = 0; y < height_; ++y) {
      const uint8_t* a = &indices[(size_t)y * width_];
      const uint8_t* b = &previous_[(size_t)y * width_];
      if (!memcmp(a, b, (size_t)width_)) continue;
      // The row is known to differ somewhere, which is what ends both scans: differences at
      // columns 3 and 6 give l = 3 and r = 7.
      int l = 0, r = width_;
      while (a[l] == b[l]) ++l;
      while (a[r - 1] == b[r - 1]) --r;
      if (y < y0) y0 = y;
      y1 = y + 1;
      if (l < x0) x0 = l;
      if (r > x1) x1 = r;
    }
    if (x1 <= x0) x0 = y0 = 0, x1 = y1 = 1;  // nothing changed: one transparent pixel
  }
  const int w = x1 - x0, h = y1 - y0;
  rect_.resize((size_t)w * h);
  for (int y = 0; y < h; ++y) {
    const uint8_t* a = &indices[(size_t)(y0 + y) * width_ + x0];
    uint8_t* r = &rect_[(size_t)y * w];
    if (first_) {
      memcpy(r, a, (size_t)w);
      continue;
    }
    const uint8_t* b = &previous_[(size_t)(y0 + y) * width_ + x0];
    // A transparent pixel shows what the frames before left there, so a real colour must never use
    // that index.
    for (int x = 0; x < w; ++x) r[x] = a[x] == b[x] ? (uint8_t)transparent_ : a[x];
  }
  if (centiseconds < 0) centiseconds = 0;
  if (centiseconds > 65535) centiseconds = 65535;
  std::vector<uint8_t> frame = {0x21, 0xF9, 4, (uint8_t)(1 << 2 | (first_ ? 0 : 1))};  // left in place
  Le16(frame, centiseconds);
  frame.insert(frame.end(), {(uint8_t)transparent_, 0, 0x2C});
  Le16(frame, x0), Le16(frame, y0), Le16(frame, w), Le16(frame, h);
  frame.push_back(0);  // no local table, not interlaced
  GifLzwEncode(rect_.data(), w, h, w, frame);
  Put(frame.data(), frame.size());
  // The whole screen is kept, not just the rectangle, because the next frame is compared with all
  // that is showing.
  previous_ = indices;
  first_ = false;
  return ok_;
}

bool GifWriter::Finish() {
  Put("\x3B", 1);
  return ok_;
}
