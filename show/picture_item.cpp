/*
 * Holds the defaults, copying and stored record of a picture, and decides whether it needs
 * preparing. Transfer serves loading and storing alike, so the order of its calls is the record's
 * layout, and ShowVersion() selects the fields that are present. Text pictures and image pictures
 * share the first fields and then part.
 */
#include "show/picture_item.h"

#include <string.h>

#include "show/show_version.h"

LOGFONTA DefaultPictureFont() {
  LOGFONTA font;
  memset(&font, 0, sizeof font);
  font.lfHeight = -11;
  strcpy(font.lfFaceName, "MS Sans Serif");
  return font;
}

PictureItem::PictureItem()
    : ShowItem(kPictureItem),
      textColour(DefaultTextColour()),
      backColour(DefaultBackColour()),
      font(DefaultPictureFont()),
      image(NewPictureImage()) {}

PictureItem::~PictureItem() {
  ReleasePictureSurface(savedBackground);
  ReleasePictureSurface(screenCopy);
  DeletePictureImage(image);
}

// Other must be a PictureItem, as the cast is unchecked. The users, the image holder and the saved
// surfaces are not copied: the destructor releases the latter two, so sharing them would release
// them twice.
void PictureItem::CopyFrom(const ShowItem& other) {
  ShowItem::CopyFrom(other);
  const PictureItem& o = static_cast<const PictureItem&>(other);
  sourceKind = o.sourceKind;
  opaqueText = o.opaqueText;
  origin = o.origin;
  displayWidth = o.displayWidth;
  displayHeight = o.displayHeight;
  fitToScreen = o.fitToScreen;
  keepAspect = o.keepAspect;
  textColour = o.textColour;
  backColour = o.backColour;
  textAlign = o.textAlign;
  text = o.text;
  font = o.font;
  imageData.CopyFrom(o.imageData);
  fileName = o.fileName;
  decodedWidth = o.decodedWidth;
  decodedHeight = o.decodedHeight;
}

void PictureItem::Transfer(CArchive& ar) {
  ShowItem::Transfer(ar);
  const float v = ShowVersion();
  ar.Transfer(sourceKind);
  ar.Transfer(opaqueText);
  // These versions store only a flag: kOriginDesktop goes out as 1, and kOriginWallpaper as 0,
  // which loads as kOriginOwnData.
  if (v >= 1.01f && v <= 2.1f) {
    int32_t desktopFlag = origin == kOriginDesktop ? 1 : 0;
    ar.Transfer(desktopFlag);
    if (ar.IsLoading()) origin = desktopFlag ? kOriginDesktop : kOriginOwnData;
  }
  if (v >= 2.11f) ar.Transfer(origin);
  if (v > 4.01f) {
    ar.Transfer(displayWidth);
    ar.Transfer(displayHeight);
    ar.Transfer(fitToScreen);
  }
  if (v > 4.21f) ar.Transfer(keepAspect);

  if (IsText()) {
    ar.Transfer(textColour);
    ar.Transfer(backColour);
    if (v > 4.31f)
      ar.Transfer(textAlign);
    else if (ar.IsLoading())
      textAlign = 0;
    TransferScrambledText(ar, text);
    TransferFontRecord(ar, font);
    return;
  }
  // On loading, the stored value replaces size and tells imageData how much to take. A size of 0
  // ends the record, with no file name after it.
  DWORD size = imageData.size();
  ar.Transfer(size);
  if (size != 0) {
    TransferScrambledText(ar, fileName);
    imageData.Transfer(ar, size);
  }
}

BOOL PictureItem::Prepare() {
  // A picture without users counts as prepared, so it cannot make the preparation fail.
  if (NothingUsesIt()) return TRUE;
  return PreparePicture();
}

// Whether anything uses the picture is not known yet: one that turns out unused is decoded for
// nothing, and its result is never looked at.
bool PictureItem::CanPrepareAhead() { return !IsText() && imageData.HasBytes(); }
