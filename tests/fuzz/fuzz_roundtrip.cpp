// libFuzzer target over dump and build: every payload that the saver's load accepts is dumped to a
// description and built again, and the new payload must be the same bytes. Seeded with the
// writer's shows (the seed maker of the payload target, or any .scr payloads).
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <dirent.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "framework/exceptions.h"
#include "framework/file.h"
#include "framework/msgbox.h"
#include "show/loader.h"
#include "show/registry.h"
#include "show/writer.h"
#include "tools/showpack/cli/commands.h"

namespace {

std::string g_dir;

int Silent(const char*, UINT) { return IDOK; }

bool Loads(const uint8_t* data, size_t size) {
  ItemRegistry registry;
  CMemReadFile file(data, size);
  CArchive ar(&file, CArchive::load, 4096);
  try {
    ar.ReadDword();
  } catch (const CException&) {
    return false;
  }
  return LoadShow(ar, registry.GetItemList()) != FALSE;
}

std::string ReadAll(const std::string& path) {
  std::string s;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return s;
  char buffer[65536];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) s.append(buffer, n);
  fclose(f);
  return s;
}

// The dump's folder holds files only.
void RemoveFolder(const std::string& folder) {
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.' || (e->d_name[1] && (e->d_name[1] != '.' || e->d_name[2])))
        remove((folder + "/" + e->d_name).c_str());
    closedir(d);
  }
  rmdir(folder.c_str());
}

int Run(std::vector<std::string> args) {
  args.insert(args.begin(), "showpack");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  FILE* null = fopen("/dev/null", "w");
  const int code = ShowpackMain((int)args.size(), argv.data(), null, null);
  fclose(null);
  return code;
}

void RemoveAll() {
  RemoveFolder(g_dir + "d");
  for (const char* name : {"runtime.scr", "in.scr", "out.scr"}) remove((g_dir + name).c_str());
  rmdir(g_dir.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char tmpl[] = "/tmp/fuzz-roundtrip-XXXXXX";
  if (!mkdtemp(tmpl)) abort();
  g_dir = std::string(tmpl) + "/";
  FILE* f = fopen((g_dir + "runtime.scr").c_str(), "wb");
  std::vector<char> zeros(kPayloadOffset, 0);
  fwrite(zeros.data(), 1, zeros.size(), f);
  fclose(f);
  SetMessageBoxHook(Silent);
  atexit(RemoveAll);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!Loads(data, size)) return 0;
  const std::string in = g_dir + "in.scr", out = g_dir + "out.scr", folder = g_dir + "d";
  FILE* f = fopen(in.c_str(), "wb");
  std::vector<char> zeros(kPayloadOffset, 0);
  fwrite(zeros.data(), 1, zeros.size(), f);
  fwrite(data, 1, size, f);
  fclose(f);
  RemoveFolder(folder);
  remove(out.c_str());
  if (Run({"dump", in, "-o", folder}) != 0) abort();  // a show that loads is always dumped
  if (Run({"build", folder + "/show.json", "-o", out, "--runtime", g_dir + "runtime.scr"}) != 0) abort();
  const std::string rebuilt = ReadAll(out);
  if (rebuilt.size() != kPayloadOffset + size || rebuilt.compare(kPayloadOffset, size, (const char*)data, size) != 0)
    abort();
  return 0;
}
