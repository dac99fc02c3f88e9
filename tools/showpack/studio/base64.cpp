/*
 * Turns bytes into padded base64 text and back: encoding packs three bytes into a 24-bit number
 * and cuts it into four 6-bit digits, and decoding rebuilds that number from four characters,
 * stopping at the first one out of place.
 */
#include "tools/showpack/studio/base64.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string EncodeBase64(const unsigned char* data, size_t size) {
  std::string out;
  out.reserve((size + 2) / 3 * 4);
  for (size_t i = 0; i < size; i += 3) {
    // Bytes past the end count as zero bits and their digits become '=', so the single byte 'M'
    // (77) gives "TQ==".
    const unsigned v = (unsigned)data[i] << 16 | (i + 1 < size ? (unsigned)data[i + 1] << 8 : 0) |
                       (i + 2 < size ? data[i + 2] : 0);
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    out += i + 1 < size ? kAlphabet[v >> 6 & 63] : '=';
    out += i + 2 < size ? kAlphabet[v & 63] : '=';
  }
  return out;
}

bool DecodeBase64(const std::string& text, std::vector<unsigned char>& out, size_t maxBytes) {
  out.clear();
  if (text.size() % 4 != 0) return false;
  size_t padding = 0;
  // The length is a multiple of four here, so a text that is not empty has a character before its
  // last.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  // Eight characters ending in "==" give 8 / 4 * 3 - 2 = 4 bytes.
  const size_t bytes = text.size() / 4 * 3 - padding;
  if (bytes > maxBytes) return false;
  out.reserve(bytes);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int v[4];
    for (int k = 0; k < 4; ++k) {
      v[k] = Value(text[i + k]);
      const bool padded = last && k >= 4 - (int)padding;
      // A '=' passes only in the counted padding places, so "TQ=A" fails. After a failure out may
      // still hold the groups decoded before it.
      if (padded ? text[i + k] != '=' : v[k] < 0) return false;
      if (padded) v[k] = 0;
    }
    const unsigned n = (unsigned)v[0] << 18 | (unsigned)v[1] << 12 | (unsigned)v[2] << 6 | (unsigned)v[3];
    out.push_back((unsigned char)(n >> 16));
    if (!last || padding < 2) out.push_back((unsigned char)(n >> 8));
    if (!last || padding < 1) out.push_back((unsigned char)n);
  }
  return true;
}
