// libFuzzer target over the runtime's whole load path on an in-memory show: the reserved DWORD, the
// header, every record at the version the input names, the user lists and each item's preparation
// (pictures through the kit), exactly as the saver reads its own file.
#include <stddef.h>
#include <stdint.h>

#include "framework/archive.h"
#include "framework/exceptions.h"
#include "framework/file.h"
#include "framework/msgbox.h"
#include "show/loader.h"
#include "show/registry.h"

namespace {
int Silent(const char*, UINT) { return IDOK; }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  SetMessageBoxHook(Silent);
  ItemRegistry registry;
  CMemReadFile file(data, size);
  try {
    CArchive ar(&file, CArchive::load, 4096);
    ar.ReadDword();
    LoadShow(ar, registry.GetItemList());
  } catch (const CException&) {
  }
  return 0;
}
