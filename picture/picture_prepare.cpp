// PictureItem's own preparation: a text is rendered once and keeps its pixels, an image's size is
// probed from its bytes (on a worker thread when the loader runs it ahead), a picture without data
// is reported.
#include "framework/msgbox.h"
#include "kit/kit_error.h"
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
  if (!imageData.HasBytes()) {
    AfxMessageBox("You have to choose the image.", MB_ICONSTOP);
    return FALSE;
  }
  if (!probed) PrepareAhead();  // not run ahead, or short of memory there: probe here
  const ProbeOutcome outcome = probed ? ProbeOutcome(probed - 1) : kProbeUndecodable;
  const KitError error = probed ? KitError(probeError) : KitErrorNoMemory;
  probed = 0;  // a later preparation probes anew
  if (outcome == kProbeRefused) AfxMessageBox(kUnsupportedImageMessage, MB_OK);
  if (outcome == kProbeUndecodable) AfxMessageBox(UndecodableMessage(fileName, error), MB_ICONSTOP);
  return outcome == kProbeDecoded;
}

CString UndecodableMessage(const CString& fileName, KitError error) {
  const char* why = "The picture is damaged and cannot be shown.";
  if (error == KitErrorNoMemory) why = "There is not enough memory to check the picture.";
  if (error == KitErrorTooLarge) why = "The picture is too large to be shown.";
  if (error == KitErrorFormat) why = "The picture is of a kind that cannot be shown.";
  if (error == KitErrorOpen) why = "The picture cannot be read from the screen saver's file.";
  return fileName.IsEmpty() ? CString(why) : fileName + "\n" + why;
}

void PictureItem::PrepareAhead() {
  SIZE size = {0, 0};
  KitSetError(KitErrorNone);
  const BlockBytes bytes(imageData);  // a picture held on disk is read for the probe only
  if (!bytes.data()) {
    // Memory that ran out is tried again by Prepare on its own thread.
    probed = bytes.failure() == BlockBytes::kNoMemory ? 0 : 1 + kProbeUndecodable;
    probeError = KitErrorOpen;
    return;
  }
  const ProbeOutcome outcome = ProbePicture(bytes.data(), bytes.size(), &size);
  if (outcome == kProbeDecoded) {
    decodedWidth = size.cx;
    decodedHeight = size.cy;
  }
  // Memory that ran out while other workers held theirs says nothing about the picture: Prepare
  // then decodes it again on its own thread.
  const bool noMemory = outcome == kProbeUndecodable && KitLastError() == KitErrorNoMemory;
  probed = noMemory ? 0 : 1 + outcome;
  probeError = KitLastError();
}
