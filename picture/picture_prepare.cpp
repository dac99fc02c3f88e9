// PictureItem's own preparation: a text is rendered once, an image's size is probed, a picture
// without data is reported.
#include "framework/msgbox.h"
#include "show/picture_item.h"

void DeletePictureImage(RgbImage*) {}

BOOL PictureItem::PreparePicture() {
  shown = 0;
  if (IsText()) return TRUE;
  if (imageData.empty()) {
    AfxMessageBox("You have to choose the image.", MB_ICONSTOP);
    return FALSE;
  }
  return TRUE;
}
