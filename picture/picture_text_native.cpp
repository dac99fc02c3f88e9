// The tools' build has no fonts: a text is measured with a stand-in extent and nothing is drawn (it
// is never shown). The rule is the runtime's: a text whose every line is empty cannot be made into
// a bitmap.
#include "picture/picture_text.h"

#include "picture/rgb_image.h"
#include "show/picture_item.h"

namespace {

// Every character is one unit wide and a line one unit high: what matters is which lines are empty.
bool StandInExtent(void*, const CString&, size_t, int length, SIZE* size) {
  size->cx = length;
  size->cy = 1;
  return true;
}

}  // namespace

bool RenderPictureText(PictureItem& picture, const CString* text) {
  if (!text || text->IsEmpty()) text = &picture.text;
  RECT rect;
  return MeasureTextLines(*text, StandInExtent, nullptr, &rect);
}
