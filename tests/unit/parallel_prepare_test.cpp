// The load's prepare pass with the picture decodes on worker threads: whatever the pool's timing,
// the outcome is that of preparing the items one after another in list order — the first failing
// item alone shows its message and fails the load, and every picture before it has its
// decoded size.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "kit_fixtures.h"
#include "picture/rgb_image.h"
#include "show/picture_item.h"
#include "show/show_version.h"
#include "show/writer.h"
#include "show_fixture.h"

namespace {

enum Kind { Good, Refused, Undecodable, NoData, Unused };

// A picture item of the kind: a JPEG of 40 + i x 24, a file of no known kind, a cut JPEG, no data,
// or a broken file that nothing enabled uses.
PictureItem* MakePicture(Kind kind, int i) {
  PictureItem* p = new PictureItem;
  Bytes file;
  if (kind == Good || kind == Unused || kind == Undecodable) file = EncodeJpeg(MakeGradient(40 + i, 24), JpegRgb, i % 2 == 1, 90);
  if (kind == Undecodable || kind == Unused) file.resize(file.size() / 2);
  if (kind == Refused) file.assign(300, 0x5A);
  if (kind == Unused) p->disabled = 1;
  if (!file.empty()) {
    memcpy(p->imageData.Allocate(DWORD(file.size())), file.data(), file.size());
    p->fileName = "picture.jpg";
  }
  return p;
}

TEST(ParallelPrepare, TheFirstFailureInListOrderDecidesWhateverTheWorkersDo) {
  struct Case {
    const char* name;
    std::vector<Kind> kinds;
    BOOL loads;
    std::vector<std::string> messages;
    int preparedBefore;  // pictures whose size must be known
  };
  const std::string unsupported = kUnsupportedImageMessage, choose = "You have to choose the image.";
  const std::string damaged = "picture.jpg\nThe picture is damaged and cannot be shown.";
  std::vector<Kind> many(40, Good);
  std::vector<Kind> lateRefused = many, silentFirst = many, noDataFirst = many, unused = many;
  lateRefused[37] = Refused;
  silentFirst[20] = Undecodable, silentFirst[21] = Refused, silentFirst[39] = Refused;
  noDataFirst[3] = NoData, noDataFirst[4] = Refused, noDataFirst[30] = Refused;
  unused[0] = Unused, unused[25] = Unused;
  const Case cases[] = {
      {"all decode", many, TRUE, {}, 40},
      {"a refused picture near the end", lateRefused, FALSE, {unsupported}, 37},
      {"an undecodable picture before refused ones", silentFirst, FALSE, {damaged}, 20},
      {"a picture without data before refused ones", noDataFirst, FALSE, {choose}, 3},
      {"broken pictures nothing uses", unused, TRUE, {}, 40},
      {"refused first of all", {Refused, Refused, Undecodable}, FALSE, {unsupported}, 0},
  };
  for (const Case& c : cases) {
    for (int round = 0; round < 5; ++round) {  // the workers' timing differs from run to run
      SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
      std::vector<BYTE> payload;
      {
        ItemList items;
        for (size_t i = 0; i < c.kinds.size(); ++i) items.Add(MakePicture(c.kinds[i], int(i)));
        payload = BuildPayload(items, kNewestShowVersion);
      }
      ItemRegistry registry;
      MessageLog log;
      EXPECT_EQ(LoadBytes(registry, payload), c.loads);
      EXPECT_EQ(MessageLog::Messages(), c.messages);
      ItemList& items = registry.GetItemList();
      ASSERT_EQ(items.GetSize(), int(c.kinds.size()));
      for (int i = 0; i < c.preparedBefore; ++i) {
        PictureItem* p = static_cast<PictureItem*>(items.ItemAt(i));
        if (c.kinds[i] != Good) continue;
        EXPECT_EQ(p->decodedWidth, 40 + i) << "item " << i;
        EXPECT_EQ(p->decodedHeight, 24) << "item " << i;
      }
    }
  }
}

}  // namespace
