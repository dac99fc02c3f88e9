#include "show/media_items.h"

#include <string.h>

#include "framework/msgbox.h"
#include "show/scene.h"
#include "show/show_version.h"

static const char kChooseMedia[] = "You have to choose the media.";

int32_t DetectMediaType(const BYTE* b, DWORD n) {
  if (n >= 12 && memcmp(b, "RIFF", 4) == 0) {
    if (memcmp(b + 8, "AVI ", 4) == 0) return kMediaVideo;
    return kMediaWave;
  }
  if (n >= 4 && memcmp(b, "MThd", 4) == 0) return kMediaMidi;
  if (n >= 3 && memcmp(b, "ID3", 3) == 0) return kMediaMp3;
  if (n >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0) return kMediaMp3;
  return kMediaWave;
}

void MediaItem::CopyFrom(const ShowItem& other) {
  ShowItem::CopyFrom(other);
  const MediaItem& o = static_cast<const MediaItem&>(other);
  data.CopyFrom(o.data);
  fileName = o.fileName;
  mediaType = o.mediaType;
}

void MediaItem::Transfer(CArchive& ar) {
  ShowItem::Transfer(ar);
  DWORD size = data.size();
  ar.Transfer(size);
  if (size == 0) return;
  TransferScrambledText(ar, fileName);
  const bool typeStored = ShowVersion() >= 2.0f;
  if (typeStored) ar.Transfer(mediaType);
  data.Transfer(ar, size);
  if (!typeStored && ar.IsLoading()) {
    BYTE head[12];  // as much as DetectMediaType looks at
    const DWORD n = size < sizeof head ? size : (DWORD)sizeof head;
    data.ReadAt(0, head, n);
    mediaType = DetectMediaType(head, n);
  }
}

BOOL MediaItem::Prepare() {
  if (NothingUsesIt()) return TRUE;
  if (!data.HasBytes()) {
    AfxMessageBox(kChooseMedia, MB_ICONSTOP);
    return FALSE;
  }
  return TRUE;
}

static BOOL RequireMedia(const ShowItem* source) {
  if (!source || source->typeId != kMediaItem) {
    AfxMessageBox(kChooseMedia, MB_ICONSTOP);
    return FALSE;
  }
  return TRUE;
}

void PlayMediaProperty::CopyFrom(const ItemProperty& other) {
  playback.CopyFrom(static_cast<const PlayMediaProperty&>(other).playback);
}
BOOL PlayMediaProperty::Prepare() { return RequireMedia(source) && playback.Prepare(); }
BOOL MediaRefProperty::Prepare() { return RequireMedia(source); }

void PlayMediaItem::CopyFrom(const ShowItem& other) {
  ShowItem::CopyFrom(other);
  media.CopyFrom(static_cast<const PlayMediaItem&>(other).media);
}
void PlayMediaItem::Transfer(CArchive& ar) {
  ShowItem::Transfer(ar);
  media.Transfer(ar);
}
BOOL PlayMediaItem::Prepare() {
  ItemProperty* properties[] = {&media};
  return PrepareStandard(properties, 1);
}

BOOL StopMediaItem::Prepare() {
  ItemProperty* properties[] = {&media};
  return PrepareStandard(properties, 1);
}

void LinkItem::CopyFrom(const ShowItem& other) {
  ShowItem::CopyFrom(other);
  const LinkItem& o = static_cast<const LinkItem&>(other);
  clearLink = o.clearLink;
  linkKey = o.linkKey;
  url = o.url;
}

void LinkItem::Transfer(CArchive& ar) {
  ShowItem::Transfer(ar);
  ar.Transfer(clearLink);
  ar.Transfer(linkKey);
  TransferScrambledText(ar, url);
}

BOOL LinkItem::Play(CDC*, int*, SceneContext* scene) {
  if (clearLink)
    scene->ClearLink();
  else
    scene->SetLink(AnsiForm(url), linkKey);  // the browser is started with the 8-bit functions
  return TRUE;
}
