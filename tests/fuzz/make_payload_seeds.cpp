// Writes the payload fuzzer's seeds: the round-trip show at every version the writer knows, plus
// copies whose signature uses each of the other string forms (word length, dword length, UTF-16).
// Usage: payload_make_seeds ROOT  (writes ROOT/payload, the corpus of fuzz_payload)
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "roundtrip_show.h"
#include "show/registry.h"
#include "show/writer.h"

namespace {

int counter = 0;

void Save(const std::string& dir, const std::vector<BYTE>& bytes)
{
  std::string path = dir + "/payload" + std::to_string(counter++) + ".bin";
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return;
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

// The payload with its signature (the short-form string after the reserved DWORD) in another form.
std::vector<BYTE> WithSignatureForm(const std::vector<BYTE>& payload, int form)
{
  size_t length = payload[4];
  std::string text(payload.begin() + 5, payload.begin() + 5 + length);
  std::vector<BYTE> out(payload.begin(), payload.begin() + 4);
  auto u16 = [&](unsigned v) { out.push_back(BYTE(v)); out.push_back(BYTE(v >> 8)); };
  if (form == 0) {  // 0xFF, word length
    out.push_back(0xFF);
    u16(unsigned(length));
    out.insert(out.end(), text.begin(), text.end());
  } else if (form == 1) {  // 0xFF 0xFFFF, dword length
    out.push_back(0xFF);
    u16(0xFFFF);
    u16(unsigned(length));
    u16(0);
    out.insert(out.end(), text.begin(), text.end());
  } else {  // 0xFF 0xFFFE: UTF-16 follows, short length in units
    out.push_back(0xFF);
    u16(0xFFFE);
    out.push_back(BYTE(length));
    for (char c : text) u16(BYTE(c));
  }
  out.insert(out.end(), payload.begin() + 5 + length, payload.end());
  return out;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc < 2) return 2;
  std::string dir = std::string(argv[1]) + "/payload";
  mkdir(argv[1], 0755);
  mkdir(dir.c_str(), 0755);
  for (float version : kRoundTripVersions) {
    ItemRegistry registry;
    MakeRoundTripShow(registry.GetItemList());
    std::vector<BYTE> payload = BuildPayload(registry.GetItemList(), version);
    Save(dir, payload);
    if (version == kRoundTripVersions[sizeof kRoundTripVersions / sizeof *kRoundTripVersions - 1])
      for (int form = 0; form < 3; ++form) Save(dir, WithSignatureForm(payload, form));
  }
  printf("%d payload seeds in %s\n", counter, dir.c_str());
  return 0;
}
