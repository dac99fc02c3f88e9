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
#include "show_fixture.h"

namespace {

// A real 4 x 3 picture file, so that the picture prepares as a real show's would.
std::vector<uint8_t> SmallBmp() {
  BmpSpec spec;
  spec.w = 4;
  spec.h = 3;
  spec.values.assign(12, 0x336699);
  return EncodeBmp(spec);
}

void SetPlacement(PlacementProperty& p, int seed) {
  int32_t* fields[] = {&p.startX, &p.startY, &p.endX, &p.endY, &p.stopX, &p.stopY, &p.stepX, &p.stepY,
                       &p.stopXTest, &p.stopYTest, &p.stopWhenBoth, &p.moveSpeed, &p.lineDelay,
                       &p.effectId, &p.effectSpeed, &p.freePath, &p.lineByLine,
                       &p.repaintFromScreen, &p.saveBackground};
  int k = seed;
  for (int32_t* f : fields) *f = ++k;
  p.horizontal = 0;
  p.startXMode = kModeRandom;
  p.startYMode = kModeCentre;
  p.endXMode = kModeStored;
  p.endYMode = kModeCentre;
}

void SetColour(ColourProperty& c, COLORREF colour) {
  c.colour = colour;
  c.rasterMode = 3;
  c.randomColour = 1;
  c.useScreenColour = 0;
}

// One item of every kind, users linked the way the loader links them.
void MakeShow(ItemList& items) {
  auto* image = new PictureItem;
  image->name.text = "photo";
  image->tag = 7;
  image->origin = kOriginWallpaper;
  image->displayWidth = 320;
  image->displayHeight = 200;
  image->fitToScreen = 1;
  image->keepAspect = 1;
  image->fileName = "photo.jpg";
  std::vector<uint8_t> bmp = SmallBmp();
  memcpy(image->imageData.Allocate((DWORD)bmp.size()), bmp.data(), bmp.size());
  auto* text = new PictureItem;
  text->sourceKind = 1;
  text->opaqueText = 0;
  text->textColour = 0x123456;
  text->backColour = 0x654321;
  text->textAlign = 2;
  text->text = "Two\r\nlines";
  text->font.lfHeight = -40;
  text->font.lfItalic = 1;
  strcpy(text->font.lfFaceName, "Arial");
  auto* show = new ShowPictureItem;
  SetPlacement(show->display.placement, 10);
  SetColour(show->display.colour, 0xFF00FF);
  auto* move = new MovePictureItem;
  SetPlacement(move->display.placement, 40);
  auto* hide = new HidePictureItem;
  hide->disabled = 1;
  auto* delay = new DelayItem;
  delay->delay.duration = 2500;
  delay->delay.randomDuration = 1;
  auto* fill = new FillScreenItem;
  SetColour(fill->colour, 0x00FF00);
  auto* start = new LoopStartItem;
  auto* end = new LoopEndItem;
  end->loop.passes = 3;
  end->loop.forever = 1;
  auto* line = new LineItem;
  SetPlacement(line->placement, 70);
  SetColour(line->colour, 0x0000FF);
  line->penStyle = 2;
  line->penWidth = 0;
  auto* media = new MediaItem;
  media->fileName = "tune.mp3";
  media->mediaType = kMediaMp3;
  memcpy(media->data.Allocate(3), "ID3", 3);
  auto* play = new PlayMediaItem;
  play->media.playback.passes = 4;
  play->media.playback.waitUntilDone = 1;
  play->media.playback.repeat = 1;
  play->media.playback.videoX = 30;
  play->media.playback.videoY = 40;
  auto* stop = new StopMediaItem;
  auto* note = new NoteItem;
  note->text = "a note";
  auto* link = new LinkItem;
  link->linkKey = kLinkKeyF12;
  link->url = "https://example.org/";
  auto* clear = new LinkItem;
  clear->clearLink = 1;
  ShowItem* all[] = {image, text, start, show, move, hide, delay, fill, end, line, media, play, stop, note, link, clear};
  for (ShowItem* item : all) items.Add(item);
  for (ShowItem* user : {(ShowItem*)show, (ShowItem*)move, (ShowItem*)hide}) {
    image->AddUser(user);
    user->SetSource(image);
  }
  text->AddUser(show);  // read later: the show item ends with the text picture
  show->SetSource(text);
  for (ShowItem* user : {(ShowItem*)play, (ShowItem*)stop}) {
    media->AddUser(user);
    user->SetSource(media);
  }
}

std::vector<BYTE> Reload(ItemRegistry& registry, const std::vector<BYTE>& payload) {
  EXPECT_TRUE(LoadBytes(registry, payload));
  return BuildPayload(registry.GetItemList(), ShowVersion());
}

TEST(RoundTrip, EveryKindAtEveryVersionWritesTheSameBytesAgain) {
  for (float v : {1.0f, 1.01f, 1.5f, 2.0f, 2.05f, 2.1f, 2.105f, 2.11f, 2.5f, 2.95f, 3.0f, 3.1f, 3.2f,
                  3.5f, 4.0f, 4.02f, 4.22f, 4.3f, 4.32f, 4.5f}) {
    ItemRegistry source;
    MakeShow(source.GetItemList());
    std::vector<BYTE> first = BuildPayload(source.GetItemList(), v);
    ItemRegistry again;
    std::vector<BYTE> second = Reload(again, first);
    EXPECT_EQ(first, second) << v;
    EXPECT_EQ(again.GetItemList().GetSize(), 16) << v;
  }
}

TEST(RoundTrip, NewestVersionKeepsEveryField) {
  ItemRegistry source;
  MakeShow(source.GetItemList());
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
  std::vector<uint8_t> bmp = SmallBmp();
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
  EXPECT_EQ(show->display.source, text);
  const PlacementProperty& p = show->display.placement;
  const PlacementProperty& q = static_cast<ShowPictureItem*>(a.ItemAt(3))->display.placement;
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
  MakeShow(registry.GetItemList());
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
    EXPECT_EQ(fromPrototype->tag, 0);
    EXPECT_EQ(fromPrototype->index, -1);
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
  static int& Deleted() { static int n = 0; return n; }
  ~CountedNote() override { ++Deleted(); }
};

TEST(Registry, DeletesEveryItemOnceAndLinksOwnNothing) {
  CountedNote::Deleted() = 0;
  {
    ItemRegistry registry;
    EXPECT_EQ(GetItemRegistry(), &registry);
    auto* picture = new PictureItem;
    registry.GetItemList().Add(picture);
    for (int i = 0; i < 5; ++i) {
      auto* note = new CountedNote;
      registry.GetItemList().Add(note);
      picture->AddUser(note);
      picture->AddUser(note);
    }
    for (int t = 0; t < kItemKindCount; ++t) EXPECT_EQ(registry.GetPrototype(t)->typeId, t);
    EXPECT_EQ(registry.GetPrototype(14), nullptr);
    EXPECT_EQ(registry.GetPrototype(-1), nullptr);
  }
  EXPECT_EQ(CountedNote::Deleted(), 5);
  EXPECT_EQ(GetItemRegistry(), nullptr);
}

}  // namespace
