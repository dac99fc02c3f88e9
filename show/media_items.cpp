/*
 * Stores, checks and copies the media items, the items that play and stop them, and links. A media
 * item carries the file's bytes; the play and stop items only point at it through a source that
 * the loader sets from the user list, so their preparation checks that source first. A link hands
 * its address to the scene as 8-bit text.
 */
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
  // An MPEG frame starts with eleven set bits: FF FB passes, as FB & E0 is E0. Checked after the
  // text marks, with two bytes enough.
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
  // When loading, the archive replaces this value with the stored size. Zero ends the record: no
  // file name, type or data follows.
  DWORD size = data.size();
  ar.Transfer(size);
  if (size == 0) return;
  TransferScrambledText(ar, fileName);
  const bool typeStored = ShowVersion() >= 2.0f;
  if (typeStored) ar.Transfer(mediaType);
  data.Transfer(ar, size);
  // The type can be found only once the data is there. ReadAt also serves a block left in its
  // source, and n stays inside blocks shorter than 12 bytes.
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

// The source is left alone, since it belongs to the user links and not to the stored settings.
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
    scene->SetLink(LinkText(url), linkKey);
  return TRUE;
}

// ASCII passes unchanged, including a percent sign, so escapes already in the link survive.
CString LinkText(const CString& url) {
  if (!url.IsWide()) return url;
  static const char kHex[] = "0123456789ABCDEF";
  const size_t n = url.GetLength();
  CString out;
  char* p = out.Allocate(n * 12);  // at most 4 bytes of 3 characters for each unit
  size_t k = 0;
  for (size_t i = 0; i < n; ++i) {
    DWORD c = url.UnitAt(i);
    // Joins a surrogate pair and skips its second unit: D83D DE00 gives 10000 + F400 + 200 =
    // 1F600, written as %F0%9F%98%80.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && url.UnitAt(i + 1) >= 0xDC00 && url.UnitAt(i + 1) < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (url.UnitAt(++i) - 0xDC00);
    else if (c >= 0xD800 && c < 0xE000)
      c = 0xFFFD;  // half of no pair
    if (c < 0x80) {
      p[k++] = (char)c;
      continue;
    }
    BYTE bytes[4];
    int count = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    // Fills from the last byte, six bits at a time, leaving in c just the bits for the lead byte.
    // For E9 the last byte is A9 and c becomes 3, so the lead is C3.
    for (int b = count - 1; b > 0; --b, c >>= 6) bytes[b] = (BYTE)(0x80 | (c & 0x3F));
    bytes[0] = (BYTE)((count == 2 ? 0xC0 : count == 3 ? 0xE0 : 0xF0) | c);
    for (int b = 0; b < count; ++b) {
      p[k++] = '%';
      p[k++] = kHex[bytes[b] >> 4];
      p[k++] = kHex[bytes[b] & 15];
    }
  }
  out.CutAtZero();
  return out;
}
