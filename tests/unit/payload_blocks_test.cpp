// A show held on disk: with PayloadBlocks as the locator the loader notes where each embedded file
// lies and skips it; the pictures are probed from the file, and every block reads back the bytes a
// load into memory gives. Damage is found as before, and each failed load names its reason.
#include <gtest/gtest.h>

#include <string.h>

#include <atomic>
#include <string>
#include <vector>

#include "kit_fixtures.h"
#include "picture/rgb_image.h"
#include "show/media_items.h"
#include "show/payload_blocks.h"
#include "show/picture_item.h"
#include "show/show_version.h"
#include "show/writer.h"
#include "show_fixture.h"

namespace {

// The show's file: some bytes of a runtime, then the payload; reads can be made to fail.
struct ShowFile : CPositionalFile {
  std::vector<BYTE> bytes;
  bool failReads = false;
  std::atomic<int> reads{0};  // the checks run on worker threads
  bool ReadAt(uint64_t at, BYTE* into, DWORD count) override {
    ++reads;
    if (failReads || at > bytes.size() || count > bytes.size() - at) return false;
    memcpy(into, bytes.data() + at, count);
    return true;
  }
};

const size_t kRuntimeBytes = 1000;

void FillFile(ShowFile& file, const std::vector<BYTE>& payload) {
  file.bytes.assign(kRuntimeBytes, 0xCC);
  file.bytes.insert(file.bytes.end(), payload.begin(), payload.end());
}

// Loads the payload part of file as the runtime does: sequentially through an archive, with the
// embedded files left in the file.
BOOL LoadHeldOnDisk(ItemRegistry& registry, ShowFile& file, PayloadBlocks& blocks, LoadReport* report) {
  CMemReadFile stream(file.bytes.data() + kRuntimeBytes, file.bytes.size() - kRuntimeBytes);
  CArchive ar(&stream, CArchive::load, 4096);
  SetBlockLocator(&blocks);
  BOOL loaded = FALSE;
  try {
    ar.ReadDword();
    loaded = LoadShow(ar, registry.GetItemList(), report);
  } catch (const CException&) {
    if (report) report->failure = kLoadDamaged;
  }
  SetBlockLocator(nullptr);
  return loaded;
}

std::vector<BYTE> ShowOfPicturesAndMedia(int pictures) {
  ItemList items;
  for (int i = 0; i < pictures; ++i) {
    PictureItem* p = new PictureItem;
    Bytes jpeg = EncodeJpeg(MakeGradient(30 + i, 20), JpegRgb, i % 3 == 2, 90);
    memcpy(p->imageData.Allocate(DWORD(jpeg.size())), jpeg.data(), jpeg.size());
    p->fileName = ("p" + std::to_string(i) + ".jpg").c_str();
    items.Add(p);
  }
  MediaItem* media = new MediaItem;
  const DWORD n = 70000;  // larger than the archive's buffer
  BYTE* sound = media->data.Allocate(n);
  for (DWORD i = 0; i < n; ++i) sound[i] = BYTE(i * 13);
  media->fileName = "sound.wav";
  items.Add(media);
  return BuildPayload(items, kNewestShowVersion);
}

const DataBlock& BlockOf(ShowItem* item) {
  if (item->typeId == kPictureItem) return static_cast<PictureItem*>(item)->imageData;
  return static_cast<MediaItem*>(item)->data;
}

std::vector<BYTE> BytesOf(const DataBlock& block) {
  std::vector<BYTE> out(block.size());
  block.ReadAt(0, out.data(), block.size());
  return out;
}

TEST(PayloadBlocks, EveryBlockReadsBackWhatALoadIntoMemoryHolds) {
  const std::vector<BYTE> payload = ShowOfPicturesAndMedia(12);
  ItemRegistry inMemory;
  ASSERT_TRUE(LoadBytes(inMemory, payload));
  ShowFile file;
  FillFile(file, payload);
  PayloadBlocks blocks(file, kRuntimeBytes, payload.size());
  ItemRegistry onDisk;
  MessageLog log;
  ASSERT_TRUE(LoadHeldOnDisk(onDisk, file, blocks, nullptr));
  EXPECT_TRUE(MessageLog::Messages().empty());
  // Each JPEG is checked where it lies: its first bytes for its kind, then one window of this size.
  EXPECT_EQ(file.reads, 2 * 12);
  ItemList& a = inMemory.GetItemList();
  ItemList& b = onDisk.GetItemList();
  ASSERT_EQ(a.GetSize(), b.GetSize());
  for (int i = 0; i < a.GetSize(); ++i) {
    SCOPED_TRACE(i);
    const DataBlock& held = BlockOf(b.ItemAt(i));
    EXPECT_EQ(held.data(), nullptr) << "the file's bytes are not in memory";
    EXPECT_TRUE(held.HasBytes());
    EXPECT_EQ(BytesOf(held), BytesOf(BlockOf(a.ItemAt(i))));
    if (b.ItemAt(i)->typeId != kPictureItem) continue;
    EXPECT_EQ(static_cast<PictureItem*>(b.ItemAt(i))->decodedWidth, 30 + i);
    EXPECT_EQ(static_cast<PictureItem*>(b.ItemAt(i))->decodedHeight, 20);
  }
  // A piece from the middle of a block unscrambles as the whole block does.
  const DataBlock& media = BlockOf(b.ItemAt(b.GetSize() - 1));
  BYTE piece[100];
  media.ReadAt(5000, piece, sizeof piece);
  for (DWORD i = 0; i < sizeof piece; ++i) EXPECT_EQ(piece[i], BYTE((5000 + i) * 13));
}

TEST(PayloadBlocks, ACutShowFailsAsDamagedWhereverItIsCut) {
  const std::vector<BYTE> payload = ShowOfPicturesAndMedia(3);
  for (size_t cut = 8; cut < payload.size(); cut += payload.size() / 37) {
    SCOPED_TRACE(cut);
    ShowFile file;
    FillFile(file, std::vector<BYTE>(payload.begin(), payload.begin() + cut));
    PayloadBlocks blocks(file, kRuntimeBytes, cut);
    ItemRegistry registry;
    MessageLog log;
    LoadReport report;
    EXPECT_FALSE(LoadHeldOnDisk(registry, file, blocks, &report));
    EXPECT_EQ(report.failure, kLoadDamaged);
    EXPECT_TRUE(MessageLog::Messages().empty()) << "the loader itself shows nothing";
  }
}

TEST(PayloadBlocks, APictureThatCannotBeReadFromTheFileFailsTheLoadNamingIt) {
  const std::vector<BYTE> payload = ShowOfPicturesAndMedia(2);
  ShowFile file;
  FillFile(file, payload);
  file.failReads = true;
  PayloadBlocks blocks(file, kRuntimeBytes, payload.size());
  ItemRegistry registry;
  MessageLog log;
  LoadReport report;
  EXPECT_FALSE(LoadHeldOnDisk(registry, file, blocks, &report));
  EXPECT_EQ(report.failure, kLoadItemFailed);
  EXPECT_EQ(report.failedItem, registry.GetItemList().ItemAt(0));
  EXPECT_EQ(MessageLog::Messages(),
            std::vector<std::string>{"p0.jpg\nThe picture cannot be read from the screen saver's file."});
}

TEST(LoadReport, EveryFailedLoadHasAReasonAndAMessage) {
  struct Case {
    const char* name;
    std::vector<BYTE> payload;
    LoadFailure failure;
  };
  Stream wrongSignature, newer, cutHeader, badType;
  wrongSignature.header(4.5f, "Not the signature").i32(0);
  newer.header(4.6f).i32(0);
  cutHeader.header(4.5f);
  badType.header(4.5f).i32(1).i32(14);
  const Case cases[] = {
      {"wrong signature", wrongSignature.b, kLoadNotAShow},
      {"newer version", newer.b, kLoadNewer},
      {"cut after the version", cutHeader.b, kLoadDamaged},
      {"type id 14", badType.b, kLoadDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ItemRegistry registry;
    CMemReadFile stream(c.payload.data(), c.payload.size());
    CArchive ar(&stream, CArchive::load, 4096);
    ar.ReadDword();
    LoadReport report;
    EXPECT_FALSE(LoadShow(ar, registry.GetItemList(), &report));
    EXPECT_EQ(report.failure, c.failure);
    EXPECT_FALSE(LoadFailureMessage(report).IsEmpty());
  }
  LoadReport item;
  item.failure = kLoadItemFailed;
  PictureItem named;
  named.name.text = "Sunset";
  item.failedItem = &named;
  EXPECT_STREQ(LoadFailureMessage(item).c_str(), "The show cannot be played: its item \"Sunset\" cannot be prepared.");
  LoadReport noShow;
  noShow.failure = kLoadNoShow;
  EXPECT_TRUE(LoadFailureMessage(noShow).IsEmpty()) << "the runtime alone says nothing";
}

}  // namespace
