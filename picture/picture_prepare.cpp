// PictureItem's own preparation: a text is rendered once and keeps its pixels, an image's size is
// probed from its bytes (on a worker thread when the loader runs it ahead), a picture without data
// is reported.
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
  if (!probed) PrepareAhead();  // not run ahead: probe here
  const ProbeOutcome outcome = ProbeOutcome(probed - 1);
  probed = 0;  // a later preparation probes anew
  if (outcome == kProbeRefused) AfxMessageBox(kUnsupportedImageMessage, MB_OK);
  return outcome == kProbeDecoded;
}

void PictureItem::PrepareAhead() {
  SIZE size = {0, 0};
  const ProbeOutcome outcome = ProbePicture(imageData.data(), imageData.size(), &size);
  if (outcome == kProbeDecoded) {
    decodedWidth = size.cx;
    decodedHeight = size.cy;
  }
  probed = 1 + outcome;
}
