// The page's files (tools/showpack/web/), embedded into showpack when it is built.
#pragma once
#include <stddef.h>

struct StudioAsset {
  const char* name;  // "index.html", "app.js", ...
  const unsigned char* data;
  size_t size;
};

extern const StudioAsset kStudioAssets[];
extern const size_t kStudioAssetCount;

// The asset of that name, or nullptr.
const StudioAsset* FindStudioAsset(const char* name);
