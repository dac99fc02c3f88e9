// The writer and the reader are one description: a show of every kind written at any version reads
// back to the same fields and writes the same bytes again.
#include <gtest/gtest.h>

#include "show/control_items.h"
#include "show/display_items.h"
#include "show/media_items.h"
#include "show/picture_item.h"
#include "show/show_version.h"
#include "show/writer.h"
#include "kit_fixtures.h"
#include "roundtrip_show.h"
#include "show_fixture.h"

namespace {

// EXPECT is used because gtest's ASSERT macros need a function returning void. The payload is then
// written at ShowVersion(), which this load has just set, so no other load may come between the
// two lines.
std::vector<BYTE> Reload(ItemRegistry& registry, const std::vector<BYTE>& payload) {
  EXPECT_TRUE(LoadBytes(registry, payload));
  return BuildPayload(registry.GetItemList(), ShowVersion());
}

TEST(RoundTrip, EveryKindAtEveryVersionWritesTheSameBytesAgain) {
  for (float v : kRoundTripVersions) {
    ItemRegistry source;
    MakeRoundTripShow(source.GetItemList());
    std::vector<BYTE> first = BuildPayload(source.GetItemList(), v);
    ItemRegistry again;
    std::vector<BYTE> second = Reload(again, first);
    // Bytes are compared, not fields: an old version drops the fields it cannot store in the first
    // write, so the source and the reloaded items may differ while both payloads must agree.
    EXPECT_EQ(first, second) << v;
    EXPECT_EQ(again.GetItemList().GetSize(), 16) << v;
  }
}

TEST(RoundTrip, NewestVersionKeepsEveryField) {
  ItemRegistry source;
  MakeRoundTripShow(source.GetItemList());
  ItemRegistry back;
  ASSERT_TRUE(LoadBytes(back, BuildPayload(source.GetItemList(), 4.5f)));
  ItemList& a = source.GetItemList();
  ItemList& b = back.GetItemList();
  auto* image = static_cast<PictureItem*>(b.ItemAt(0));
  EXPECT_STREQ(image->name.text.c_str(), "photo");
  EXPECT_EQ(image->tag, 7);
  EXPECT_EQ(image->origin, kOriginWallpaper);
  EXPECT_EQ(image->displayHeight, 200);
  EXPECT_EQ(image->keepAspect, 1);
  EXPECT_STREQ(image->fileName.c_str(), "photo.jpg");
  std::vector<uint8_t> bmp = RoundTripPicture();
  // Must stop the test on a mismatch, since the memcmp below reads bmp.size() bytes from the
  // loaded data.
  ASSERT_EQ(image->imageSize(), bmp.size());
  EXPECT_EQ(memcmp(image->imageData.data(), bmp.data(), bmp.size()), 0);
  EXPECT_EQ(image->decodedWidth, 4);
  EXPECT_EQ(image->decodedHeight, 3);
  EXPECT_EQ(image->users.GetSize(), 3);
  auto* text = static_cast<PictureItem*>(b.ItemAt(1));
  EXPECT_EQ(text->textAlign, 2);
  EXPECT_EQ(text->opaqueText, 0);
  EXPECT_STREQ(text->text.c_str(), "Two\r\nlines");
  EXPECT_EQ(memcmp(&text->font, &static_cast<PictureItem*>(a.ItemAt(1))->font, 60), 0);
  auto* show = static_cast<ShowPictureItem*>(b.ItemAt(3));
  // The link must point to the loaded text picture in b, not to its counterpart in a.
  EXPECT_EQ(show->display.source, text);
  const PlacementProperty& p = show->display.placement;
  const PlacementProperty& q = static_cast<ShowPictureItem*>(a.ItemAt(3))->display.placement;
  // Compares 32 bytes from startX on, which needs these eight 32-bit fields to stay adjacent in
  // the struct. A field inserted among them would silently change what is compared.
  EXPECT_EQ(memcmp(&p.startX, &q.startX, 8 * 4), 0);  // start, end, stop, step
  EXPECT_EQ(p.startXMode, kModeRandom);
  EXPECT_EQ(p.endYMode, kModeCentre);
  EXPECT_EQ(p.effectSpeed, q.effectSpeed);
  EXPECT_EQ(p.saveBackground, q.saveBackground);
  EXPECT_EQ(show->display.colour.useScreenColour, 0);
  EXPECT_EQ(static_cast<HidePictureItem*>(b.ItemAt(5))->disabled, 1);
  EXPECT_EQ(static_cast<DelayItem*>(b.ItemAt(6))->delay.duration, 2500);
  EXPECT_EQ(static_cast<LoopEndItem*>(b.ItemAt(8))->loop.forever, 1);
  EXPECT_EQ(static_cast<LoopEndItem*>(b.ItemAt(8))->loopStartIndex, 3);
  EXPECT_EQ(static_cast<LineItem*>(b.ItemAt(9))->penWidth, 0);
  auto* media = static_cast<MediaItem*>(b.ItemAt(10));
  EXPECT_EQ(media->mediaType, kMediaMp3);
  EXPECT_EQ(static_cast<PlayMediaItem*>(b.ItemAt(11))->media.playback.videoY, 40);
  EXPECT_EQ(static_cast<StopMediaItem*>(b.ItemAt(12))->media.source, media);
  EXPECT_STREQ(static_cast<NoteItem*>(b.ItemAt(13))->text.c_str(), "a note");
  EXPECT_STREQ(static_cast<LinkItem*>(b.ItemAt(14))->url.c_str(), "https://example.org/");
  EXPECT_EQ(static_cast<LinkItem*>(b.ItemAt(14))->linkKey, kLinkKeyF12);
  EXPECT_EQ(static_cast<LinkItem*>(b.ItemAt(15))->clearLink, 1);
}

TEST(RoundTrip, CopyFromAndCreateNew) {
  ItemRegistry registry;
  MakeRoundTripShow(registry.GetItemList());
  ItemList& items = registry.GetItemList();
  for (int i = 0; i < items.GetSize(); ++i) {
    ShowItem* original = items.ItemAt(i);
    ShowItem* copy = original->CreateNew();
    copy->CopyFrom(*original);
    ItemList one, two;
    ShowItem* fresh = original->CreateNew();
    one.Add(copy);
    two.Add(fresh);
    ShowItem* prototype = registry.GetPrototype(original->typeId);
    prototype->tag = 99;  // a changed prototype still makes default items
    ShowItem* fromPrototype = prototype->CreateNew();
    // CreateNew builds an item with default fields and does not clone: the prototype's 99 must not
    // come through, and the index stays -1 until the item joins a list.
    EXPECT_EQ(fromPrototype->tag, 0);
    EXPECT_EQ(fromPrototype->index, -1);
    // This item was never added to a list, so it is deleted here by hand.
    delete fromPrototype;
    // the copy writes the original's record (disabled is not copied)
    copy->disabled = original->disabled;
    ItemList ref;
    ref.Add(original->CreateNew());
    ref.ItemAt(0)->CopyFrom(*original);
    ref.ItemAt(0)->disabled = original->disabled;
    EXPECT_EQ(BuildPayload(one, 4.5f), BuildPayload(ref, 4.5f)) << i;
    EXPECT_EQ(fresh->typeId, original->typeId);
  }
}

// Counts deletions to show that the registry deletes each item once and links delete nothing.
struct CountedNote : NoteItem {
  // The counter lives outside the items, so it can be read after they are gone. It is shared by
  // the whole process and has to be reset before use.
  static int& Deleted() { static int n = 0; return n; }
  ~CountedNote() override { ++Deleted(); }
};

TEST(Registry, DeletesEveryItemOnceAndLinksOwnNothing) {
  CountedNote::Deleted() = 0;
  {
    // The inner block ends the registry's life before the count is checked; while it lives,
    // GetItemRegistry() returns it.
    ItemRegistry registry;
    EXPECT_EQ(GetItemRegistry(), &registry);
    auto* picture = new PictureItem;
    registry.GetItemList().Add(picture);
    for (int i = 0; i < 5; ++i) {
      auto* note = new CountedNote;
      registry.GetItemList().Add(note);
      // Each note is listed twice, giving ten links to five notes. If a link deleted its user,
      // notes would be destroyed more than once and the count would not stay at 5.
      picture->AddUser(note);
      picture->AddUser(note);
    }
    for (int t = 0; t < kItemKindCount; ++t) EXPECT_EQ(registry.GetPrototype(t)->typeId, t);
    // Ids outside 0 to kItemKindCount - 1 give a null pointer, so a caller with an id from a
    // stream has to test the result.
    EXPECT_EQ(registry.GetPrototype(14), nullptr);
    EXPECT_EQ(registry.GetPrototype(-1), nullptr);
  }
  EXPECT_EQ(CountedNote::Deleted(), 5);
  // The destructor also clears the global pointer, so it does not dangle once the registry is
  // gone.
  EXPECT_EQ(GetItemRegistry(), nullptr);
}

}  // namespace
