// PictureItem's own preparation: a text is rendered once and keeps its pixels, an image's size is
// probed from its bytes, a picture without data is reported.
#include "framework/msgbox.h"
#include "picture/picture_text.h"
#include "picture/rgb_image.h"
#include "show/picture_item.h"

RgbImage* NewPictureImage() { return new RgbImage; }

void DeletePictureImage(RgbImage* image) { delete image; }

BOOL PictureItem::PreparePicture() {
  shown = 0;
  if (IsText()) {
    if (!RenderPictureText(*this, nullptr)) {
      CString message = text + "\ntext bitmap cannot be made.";
      AfxMessageBox(message, MB_ICONSTOP);
      return FALSE;
    }
    SIZE size = image->GetSize();
    decodedWidth = size.cx;
    decodedHeight = size.cy;
    return TRUE;
  }
  if (imageData.empty()) {
    AfxMessageBox("You have to choose the image.", MB_ICONSTOP);
    return FALSE;
  }
  SIZE size = {0, 0};
  if (!image->ProbeSize(imageData.data(), imageData.size(), &size)) return FALSE;
  decodedWidth = size.cx;
  decodedHeight = size.cy;
  return TRUE;
}
