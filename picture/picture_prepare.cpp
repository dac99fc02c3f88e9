// PictureItem's own preparation: a text is rendered once and keeps its pixels, an image's size is
// probed from its bytes (on a worker thread when the loader runs it ahead), a picture without data
// is reported.
#include <stdlib.h>

#include <atomic>

#include "framework/msgbox.h"
#include "kit/kit_error.h"
#include "picture/picture_text.h"
#include "picture/rgb_image.h"
#include "show/picture_item.h"
#include "show/scramble.h"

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

// What a probe found, for Prepare. Memory that ran out while other workers held theirs says
// nothing about the picture: Prepare then probes it again on its own thread.
static void RecordProbe(PictureItem& pic, ProbeOutcome outcome, SIZE size) {
  if (outcome == kProbeDecoded) {
    pic.decodedWidth = size.cx;
    pic.decodedHeight = size.cy;
  }
  const bool noMemory = outcome == kProbeUndecodable && KitLastError() == KitErrorNoMemory;
  pic.probed = noMemory ? 0 : 1 + outcome;
  pic.probeError = KitLastError();
}

namespace {

// The checks' windows, kept from one picture to the next: a new block for each costs the system its
// pages again. Each thread that checks holds one at a time.
const int kKeptWindows = 16;
std::atomic<BYTE*> keptWindows[kKeptWindows];

BYTE* TakeWindow() {
  for (std::atomic<BYTE*>& slot : keptWindows)
    if (BYTE* window = slot.exchange(nullptr)) return window;
  return static_cast<BYTE*>(malloc(kKitStoredWindow));
}

void GiveBackWindow(BYTE* window) {
  for (std::atomic<BYTE*>& slot : keptWindows) {
    BYTE* none = nullptr;
    if (slot.compare_exchange_strong(none, window)) return;
  }
  free(window);
}

}  // namespace

// The stored bytes of a block, for the check of a JPEG where it lies.
static bool ReadStoredPiece(void* source, size_t at, uint8_t* into, size_t count) {
  return static_cast<BlockSource*>(source)->ReadStored(DWORD(at), into, DWORD(count));
}

void PictureItem::PrepareAhead() {
  SIZE size = {0, 0};
  KitSetError(KitErrorNone);
  // A JPEG held on disk is checked where it lies, read a window at a time.
  BlockSource* source = imageData.source();
  if (BYTE* window = source ? TakeWindow() : nullptr) {
    bool handled = false;
    const DWORD n = imageData.size();
    const KitStoredFile stored = {ReadStoredPiece, source, n};
    const ProbeOutcome outcome = ProbeStoredPicture(stored, ScrambleKey(n), window, kKitStoredWindow, &size, &handled);
    GiveBackWindow(window);
    if (handled) return RecordProbe(*this, outcome, size);
  }
  const BlockBytes bytes(imageData);  // any other picture held on disk is read for the probe only
  if (!bytes.data()) {
    // Memory that ran out is tried again by Prepare on its own thread.
    probed = bytes.failure() == BlockBytes::kNoMemory ? 0 : 1 + kProbeUndecodable;
    probeError = KitErrorOpen;
    return;
  }
  RecordProbe(*this, ProbePicture(bytes.data(), bytes.size(), &size), size);
}
