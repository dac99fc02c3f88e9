/*
 * Hands the text, font, colours and alignment of a text picture to its RgbImage, and fails when
 * there is none.
 */
#include "picture/picture_text.h"

#include "picture/rgb_image.h"
#include "show/picture_item.h"

bool RenderPictureText(PictureItem& picture, const CString* text) {
  if (!text || text->IsEmpty()) text = &picture.text;
  return picture.image &&
         picture.image->RenderText(picture.font, picture.textColour, picture.backColour, picture.opaqueText,
                                   picture.textAlign, *text);
}
