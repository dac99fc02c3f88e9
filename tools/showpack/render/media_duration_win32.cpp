// showpack.exe has no decoder for MP3 and video lengths.
#include "tools/showpack/render/media_duration.h"

bool DecodedSeconds(const DataBlock&, double&) { return false; }
