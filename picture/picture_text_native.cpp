// The tools' build has no fonts: a text counts as rendered, with nothing drawn (it is never shown).
#include "picture/picture_text.h"

bool RenderPictureText(PictureItem&, const char*) { return true; }
