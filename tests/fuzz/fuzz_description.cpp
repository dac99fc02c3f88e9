// libFuzzer target over the description reader and every check that validate makes, the saver's
// own preparation of the items included (nothing is written). The descriptions refer to files by the names the unit tests use; a folder holding such
// files, made at start, stands beside the description so that the file checks run too.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "framework/msgbox.h"
#include "show/registry.h"
#include "tools/showpack/description/description.h"
#include "tools/showpack/io/errors.h"
#include "tools/showpack/check/show_pass.h"

namespace {

std::string g_description;  // the path the text is read as
std::string g_dir;
const char* const kFiles[] = {"photo.bmp", "photo.png", "photo.jpg", "photo.tga", "anim.gif",
                              "sound.wav", "clip.avi",  "song.mp3",  "frames.mp3", "tune.mid"};

void RemoveFolder() {
  for (const char* name : kFiles) remove((g_dir + name).c_str());
  rmdir(g_dir.c_str());
}

int Silent(const char*, UINT) { return IDOK; }

void Put(const std::string& dir, const char* name, const std::string& bytes) {
  FILE* f = fopen((dir + name).c_str(), "wb");
  if (!f) return;
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

std::string Padded(std::string head, size_t n = 120) {
  while (head.size() < n) head += (char)(head.size() * 7);
  return head;
}

// A 2x2 24-bit BMP, enough for a picture that the runtime can decode.
std::string SmallBmp() {
  std::string b(54 + 16, '\0');
  auto put32 = [&](int at, uint32_t v) { for (int i = 0; i < 4; ++i) b[at + i] = (char)(v >> (8 * i)); };
  b[0] = 'B', b[1] = 'M';
  put32(2, (uint32_t)b.size()), put32(10, 54), put32(14, 40), put32(18, 2), put32(22, 2);
  b[26] = 1, b[28] = 24;
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char tmpl[] = "/tmp/fuzz-description-XXXXXX";
  if (!mkdtemp(tmpl)) abort();
  const std::string dir = std::string(tmpl) + "/";
  Put(dir, "photo.bmp", SmallBmp());
  Put(dir, "photo.png", Padded("\x89PNG\r\n\x1A\n"));
  Put(dir, "photo.jpg", Padded("\xFF\xD8\xFF\xE0"));
  Put(dir, "photo.tga", Padded(std::string("\0\0\2\0\0\0\0\0\0\0\0\0\2\0\2\0\x18\0", 18)));
  Put(dir, "anim.gif", Padded("GIF89a"));
  Put(dir, "sound.wav", Padded(std::string("RIFF\x10\0\0\0WAVE", 12)));
  Put(dir, "clip.avi", Padded(std::string("RIFF\x10\0\0\0AVI ", 12)));
  Put(dir, "song.mp3", Padded("ID3\x03"));
  Put(dir, "frames.mp3", Padded("\xFF\xFB\x90"));
  Put(dir, "tune.mid", Padded(std::string("MThd\0\0\0\x06", 8)));
  g_description = dir + "show.json";
  g_dir = dir;
  atexit(RemoveFolder);
  SetMessageBoxHook(Silent);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ItemRegistry registry;
  ShowDescription show;
  try {
    ReadDescriptionText(std::string((const char*)data, size), g_description, show);
    std::vector<Problem> notes;
    CheckAsTheRuntimeLoads(show, notes);
  } catch (const ShowpackError& e) {
    if (e.exitCode != kExitInvalidShow) abort();  // a description's problem is always exit code 1
  }
  return 0;
}
