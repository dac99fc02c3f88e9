// Media (an embedded WAV, AVI, MP3 or MIDI file), the items that start and stop it, and links.
#pragma once
#include "show/data_block.h"
#include "show/item.h"
#include "show/properties.h"

enum MediaType { kMediaWave = 0, kMediaVideo = 1, kMediaMp3 = 2, kMediaNone = 3, kMediaMidi = 4 };

class MediaItem : public ShowItem {
 public:
  MediaItem() : ShowItem(kMediaItem) {}
  DataBlock data;  // its size is the stored dataSize
  CString fileName;
  int32_t mediaType = kMediaWave;
  ItemLinkList users;

  DWORD dataSize() const { return data.size(); }
  void CopyFrom(const ShowItem& other) override;
  void Transfer(CArchive& ar) override;
  BOOL Prepare() override;
  BOOL Play(CDC*, int*, SceneContext*) override { return FALSE; }
  ShowItem* CreateNew() const override { return new MediaItem; }
  void AddUser(ShowItem* item) override { users.Append(item); }
  bool HasUserList() const override { return true; }
  ItemLinkList* Users() override { return &users; }
};

// The media type that a file's first bytes announce (RIFF WAVE, RIFF AVI, MThd, MPEG audio or
// ID3); kMediaWave when nothing matches. Shows older than 2.0 store no type and play by this.
int32_t DetectMediaType(const BYTE* bytes, DWORD size);

class PlayMediaProperty : public ItemProperty {
 public:
  ShowItem* source = nullptr;  // not owned
  PlaybackProperty playback;
  void CopyFrom(const ItemProperty& other) override;
  void Transfer(CArchive& ar) override { playback.Transfer(ar); }
  BOOL Prepare() override;
};

class MediaRefProperty : public ItemProperty {
 public:
  ShowItem* source = nullptr;  // not owned
  void CopyFrom(const ItemProperty&) override {}
  void Transfer(CArchive&) override {}
  BOOL Prepare() override;
};

class PlayMediaItem : public ShowItem {
 public:
  PlayMediaItem() : ShowItem(kPlayMediaItem) {}
  PlayMediaProperty media;
  void CopyFrom(const ShowItem& other) override;
  void Transfer(CArchive& ar) override;
  BOOL Prepare() override;
  BOOL Play(CDC* screen, int* index, SceneContext* scene) override;
  ShowItem* CreateNew() const override { return new PlayMediaItem; }
  void SetSource(ShowItem* item) override { media.source = item; }
};

class StopMediaItem : public ShowItem {
 public:
  StopMediaItem() : ShowItem(kStopMediaItem) {}
  MediaRefProperty media;
  BOOL Prepare() override;
  BOOL Play(CDC* screen, int* index, SceneContext* scene) override;
  ShowItem* CreateNew() const override { return new StopMediaItem; }
  void SetSource(ShowItem* item) override { media.source = item; }
};

enum LinkKey { kLinkKeyNone = -1, kLinkKeyEnter = 0, kLinkKeyF12 = 1, kLinkKeySpace = 2, kLinkKeyAny = 3 };

// The link as the 8-bit shell calls take it: an 8-bit link as it is; a link stored in UTF-16 with
// every character outside ASCII as its UTF-8 bytes percent-encoded, which every browser reads as
// the same address (the ANSI code page could not spell it).
CString LinkText(const CString& url);

class LinkItem : public ShowItem {
 public:
  LinkItem() : ShowItem(kLinkItem), url("http://") {}
  int32_t clearLink = 0;
  int32_t linkKey = kLinkKeyNone;
  CString url;
  void CopyFrom(const ShowItem& other) override;
  void Transfer(CArchive& ar) override;
  BOOL Prepare() override { return PrepareSimple(); }
  BOOL Play(CDC* screen, int* index, SceneContext* scene) override;
  ShowItem* CreateNew() const override { return new LinkItem; }
};
