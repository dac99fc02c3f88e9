/*
 * Renders through the picture's RgbImage, with the item's whole text when none is given; without
 * an image it fails.
 */
#include "picture/picture_text.h"

#include "picture/rgb_image.h"
#include "show/picture_item.h"

bool RenderPictureText(PictureItem& picture, const char* text) {
  if (!text || !*text) text = picture.text.c_str();
  return picture.image &&
         picture.image->RenderText(picture.font, picture.textColour, picture.backColour, picture.opaqueText,
                                   picture.textAlign, text);
}
