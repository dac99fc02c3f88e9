// showpack build, dump and build again: the same payload, byte for byte, at every version block of
// the format, for descriptions using every kind and many non-default fields, and for a show made
// in code with user lists and names that the description's own rules would not produce.
#ifdef SS_WITH_SHOWPACK
#include <nlohmann/json.hpp>

#include "show/control_items.h"
#include "show/display_items.h"
#include "show/media_items.h"
#include "show/picture_item.h"
#include "show/registry.h"
#include "show/writer.h"
#include "showpack_fixture.h"
#include "tools/showpack/scr/dump.h"

namespace showpack_test {
namespace {

using nlohmann::ordered_json;

// Which settings the version can store, by the format's thresholds.
struct Blocks {
  // Some ranges overlap: 2.05 is in both p2 and p3 and has originFlag but not origin, while 3.0 is
  // in p4 and not in p3, which ends just before it. 4.3 has size and aspect but not align, which
  // 4.5 adds.
  explicit Blocks(float v)
      : p1(v == 1.0f), p2(v > 1.1f && v < 2.1f), p3(v > 2.0f && v < 3.0f), p4(v > 2.9f && v < 3.2f),
        p5(v > 3.2f), originFlag(v >= 1.01f && v <= 2.1f), origin(v >= 2.11f), video(v >= 2.1f),
        size(v > 4.01f), aspect(v > 4.21f), align(v > 4.31f), mediaType(v >= 2.0f) {}
  bool p1, p2, p3, p4, p5, originFlag, origin, video, size, aspect, align, mediaType;
  // p5 is left out, so conditions that also hold for the newest versions name it separately.
  bool flags() const { return p2 || p3 || p4; }
};

// Builds one show that grows with the version: settings that some versions lack are added under
// their Blocks member, so the description does not ask for what the payload cannot hold. The order
// of the items matters, since BuiltShowHoldsWhatTheDescriptionSays finds them by position.
ordered_json Description(float version) {
  const Blocks b(version);
  ordered_json items = ordered_json::array();
  auto add = [&](ordered_json j) { items.push_back(j); };

  // file is the picture read from the test's folder; fileName is text stored with the item, and
  // nothing has to exist under it.
  ordered_json photo = {{"kind", "picture"}, {"name", "Photo"}, {"file", "photo.bmp"}, {"tag", 7},
                        {"opaqueText", false}, {"fileName", "C:\\pictures\\photo.bmp"}};
  if (b.origin) photo["origin"] = "wallpaper";
  else if (b.originFlag) photo["origin"] = "desktop";
  if (b.size) photo["displayWidth"] = 320, photo["displayHeight"] = 200, photo["fitToScreen"] = true;
  if (b.aspect) photo["keepAspect"] = true;
  add(photo);
  // The text goes beyond ASCII and has a CR LF inside, so that the round trip also covers the
  // conversion to Windows-1252 and back.
  ordered_json caption = {{"kind", "text"}, {"name", "Caption"}, {"text", "Two\r\nlines \u00e4\u00f6\u00fc \u20ac"},
                          {"textColour", "#123456"}, {"backColour", "#654321"}, {"opaqueText", false},
                          {"font", {{"face", "Arial"}, {"height", -40}, {"weight", "bold"}, {"italic", true},
                                    {"underline", true}, {"quality", 3}, {"pitchAndFamily", 34}, {"escapement", 900}}}};
  if (b.align) caption["textAlign"] = "right";
  add(caption);
  add({{"kind", "picture"}, {"name", "Jpeg"}, {"file", "photo.jpg"}, {"disabled", true}});
  add({{"kind", "picture"}, {"name", "Png"}, {"file", "photo.png"}});
  add({{"kind", "picture"}, {"name", "Tga"}, {"file", "photo.tga"}, {"sourceKind", 2}});
  // A picture without data passes here because it is disabled and nothing enabled uses it.
  add({{"kind", "picture"}, {"name", "Nothing"}, {"file", nullptr}, {"disabled", true}});
  add({{"kind", "fill"}, {"colour", "#102030"}, {"randomColour", true}, {"rasterMode", 3}, {"useScreenColour", false}});

  ordered_json show = {{"kind", "show"}, {"name", "show photo"}, {"picture", "Photo"}, {"endX", 300}, {"endY", -200},
                       {"stepX", 5}, {"stepY", -3}, {"stopX", 400}, {"stopY", 500}, {"stopXTest", "less"},
                       {"stopYTest", "never"}, {"stopWhenBoth", true}, {"moveSpeed", 5000}, {"lineDelay", 1500},
                       {"freePath", true}, {"horizontal", false}, {"lineByLine", true}, {"colour", "#ff00ff"},
                       {"useScreenColour", false}};
  // Version 1.0 gets the random startY but not the centred startX, the effect or the repaint
  // settings; 2.05 gets the effect but no effectSpeed.
  if (b.p1 || b.flags() || b.p5) show["startY"] = {{"mode", "random"}, {"value", 20}};
  if (b.flags() || b.p5) show["startX"] = "centre";
  if (b.p3 || b.p4 || b.p5) show["effect"] = "WipeDown";
  if (b.p4 || b.p5) show["effectSpeed"] = 700;
  if (b.flags() || b.p5) show["repaintFromScreen"] = true, show["saveBackground"] = true;
  ordered_json move = {{"kind", "move"}, {"picture", "Caption"}, {"startX", 10}, {"stepX", 4}};
  if (b.p5) move["endX"] = "right", move["endY"] = "bottom", move["startY"] = {{"mode", "random-inside"}, {"value", 3}};
  // Each loop becomes a start marker, its items and an end marker in the stored list, so these
  // four entries take six places between the markers of the outer loop: show, move, delay, start,
  // hide, end.
  ordered_json body = ordered_json::array(
      {show, move, {{"kind", "delay"}, {"duration", 2500}, {"randomDuration", true}},
       {{"kind", "loop"}, {"name", "inner"}, {"forever", true}, {"tag", 2},
        {"items", {{{"kind", "hide"}, {"picture", "Photo"}, {"colour", "#010203"}}}}}});
  add({{"kind", "loop"}, {"name", "outer"}, {"passes", 3}, {"items", body}});

  ordered_json line = {{"kind", "line"}, {"colour", "#00ff00"}, {"penStyle", "dot"}, {"penWidth", 0},
                       {"startX", 5}, {"startY", 6}, {"endX", 700}, {"endY", 500}};
  if (b.p5) line["endX"] = "right", line["startY"] = "bottom";
  add(line);
  const std::vector<std::pair<std::string, std::string>> media = {
      {"Tune", "tune.mid"}, {"Song", "song.mp3"}, {"Frames", "frames.mp3"}, {"Wave", "sound.wav"}, {"Clip", "clip.avi"}};
  // Matched to media by index, so the two lists must keep the same order and length.
  const char* types[] = {"midi", "mp3", "mp3", "wav", "avi"};
  for (size_t i = 0; i < media.size(); ++i) {
    ordered_json m = {{"kind", "media"}, {"name", media[i].first}, {"file", media[i].second}};
    if (b.mediaType) m["type"] = types[i];
    add(m);
  }
  ordered_json play = {{"kind", "play"}, {"media", "Tune"}, {"passes", 2}, {"waitUntilDone", true}, {"repeat", true}};
  if (b.video) play["videoX"] = 40, play["videoY"] = -8;
  add(play);
  add({{"kind", "play"}, {"media", "Clip"}, {"forever", true}});
  add({{"kind", "stop"}, {"media", "Tune"}, {"name", "quiet"}});
  add({{"kind", "note"}, {"text", "remember the milk"}, {"disabled", true}});
  add({{"kind", "link"}, {"url", "http://example.com/a?b=c"}, {"linkKey", "space"}});
  add({{"kind", "link"}, {"clearLink", true}});
  // Start and end are given as separate items with different names, which one loop entry with its
  // single name could not express.
  add({{"kind", "loop-start"}, {"name", "A"}});
  add({{"kind", "delay"}, {"duration", 99}});
  add({{"kind", "loop-end"}, {"name", "B"}, {"passes", -1}});
  add({{"kind", "show"}, {"picture", "Jpeg"}, {"disabled", true}});
  // An effect may also be given by its number; the versions without effects get 0.
  add({{"kind", "show"}, {"picture", "Png"}, {"effect", b.p3 || b.p4 || b.p5 ? 87 : 0}});
  add({{"kind", "hide"}, {"picture", "Tga"}});
  add({{"kind", "hide"}, {"picture", nullptr}, {"disabled", true}});
  return {{"version", version}, {"items", items}};
}

std::string FormatVersionText(float v) {
  char buf[16];
  snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// The .scr is the runtime followed by the payload, which starts at byte 520192. substr throws when
// the file is shorter than that, so a truncated build fails the test.
std::string Payload(const std::string& scr) { return ReadBytes(scr).substr(520192); }

TEST_F(ShowpackTest, BuildDumpBuildGivesTheSamePayloadAtEveryVersion) {
  // Between them these reach the five p blocks: 1.0 has p1, 2.0 p2, 2.05 p2 and p3 together, 3.0
  // p4, 4.3 p5 without textAlign and 4.5 p5 with it.
  for (float version : {1.0f, 2.0f, 2.05f, 3.0f, 4.3f, 4.5f}) {
    SCOPED_TRACE("version " + std::to_string(version));
    const std::string json = Write("show.json", Description(version).dump(2));
    RunResult first = Showpack({"build", json, "-o", dir + "first.scr", "--runtime", runtime});
    ASSERT_EQ(first.code, 0) << first.err;
    RunResult dump = Showpack({"dump", dir + "first.scr", "-o", dir + "dumped"});
    ASSERT_EQ(dump.code, 0) << dump.err;
    RunResult second = Showpack({"build", dir + "dumped/show.json", "-o", dir + "second.scr", "--runtime", runtime});
    ASSERT_EQ(second.code, 0) << second.err << ReadBytes(dir + "dumped/show.json");
    // The runtime's own bytes must be carried over unchanged, which the comparison of the two
    // payloads would not show.
    EXPECT_EQ(ReadBytes(dir + "first.scr").substr(0, 520192), ReadBytes(runtime).substr(0, 520192));
    EXPECT_EQ(Payload(dir + "first.scr"), Payload(dir + "second.scr"));
    // With this variable set, the built shows are kept in the folder it names, one for each
    // version.
    if (const char* keep = getenv("SHOWPACK_TEST_KEEP"))
      WriteBytes(std::string(keep) + "/roundtrip-" + FormatVersionText(version) + ".scr", ReadBytes(dir + "first.scr"));
    // and the dump of the rebuilt show is the same description
    ASSERT_EQ(Showpack({"dump", dir + "second.scr", "-o", dir + "again"}).code, 0);
    EXPECT_EQ(ReadBytes(dir + "dumped/show.json"), ReadBytes(dir + "again/show.json"));
    EXPECT_EQ(ReadBytes(dir + "dumped/photo.bmp"), ReadBytes(dir + "photo.bmp"));
    (void)!system(("rm -rf '" + dir + "dumped' '" + dir + "again'").c_str());
  }
}

// The description's meaning reaches the payload: read the built show with the runtime's reader.
TEST_F(ShowpackTest, BuiltShowHoldsWhatTheDescriptionSays) {
  const std::string json = Write("show.json", Description(4.5f).dump());
  ASSERT_EQ(Showpack({"build", json, "-o", dir + "a.scr", "--runtime", runtime}).code, 0);
  // Declared first, so that it outlives the show and is destroyed after it.
  ItemRegistry registry;
  ScrShow show;
  ReadScr(dir + "a.scr", show);
  ItemList& items = show.items;
  // Loops count with their markers: 7 items come before the outer loop, 8 belong to it (positions
  // 7 to 14) and 19 follow. The casts in this test rely on these positions, since static_cast
  // checks nothing.
  ASSERT_EQ(items.GetSize(), 34);
  auto* photo = static_cast<PictureItem*>(items.ItemAt(0));
  EXPECT_EQ(photo->origin, kOriginWallpaper);
  EXPECT_EQ(std::string(photo->fileName.c_str()), "C:\\pictures\\photo.bmp");
  std::string photoBytes(photo->imageData.size(), '\0');  // the block still lies in the .scr
  photo->imageData.ReadAt(0, (BYTE*)&photoBytes[0], photo->imageData.size());
  EXPECT_EQ(photoBytes, ReadBytes(dir + "photo.bmp"));
  auto* caption = static_cast<PictureItem*>(items.ItemAt(1));
  EXPECT_EQ(std::string(caption->text.c_str()), "Two\r\nlines \xE4\xF6\xFC \x80");  // Windows-1252
  // Stored with red in the low byte, so #123456 becomes 0x563412.
  EXPECT_EQ(caption->textColour, 0x563412u);
  EXPECT_EQ(caption->textAlign, 2);
  EXPECT_EQ(caption->font.lfWeight, 700);
  EXPECT_STREQ(caption->font.lfFaceName, "Arial");
  EXPECT_EQ(items.ItemAt(7)->typeId, kLoopStartItem);  // the outer loop's start, then its body
  auto* show1 = static_cast<ShowPictureItem*>(items.ItemAt(8));
  EXPECT_EQ(show1->display.source, photo);
  // Words of the description arrive as numbers: WipeDown as 37 here, and the stop test "never" as
  // 4 below.
  EXPECT_EQ(show1->display.placement.effectId, 37);
  EXPECT_EQ(show1->display.placement.startXMode, kModeCentre);
  EXPECT_EQ(show1->display.placement.startYMode, kModeRandom);
  EXPECT_EQ(show1->display.placement.startY, 20);
  EXPECT_EQ(show1->display.placement.stopYTest, 4);
  auto* end = static_cast<LoopEndItem*>(items.ItemAt(14));
  // The pass count of a loop entry is found on its end marker, and the entry's name is there too.
  EXPECT_EQ(end->loop.passes, 3);
  EXPECT_EQ(std::string(end->name.text.c_str()), "outer");
  ASSERT_EQ(photo->users.GetSize(), 2);  // the show and the inner hide, in show order
  EXPECT_EQ(photo->users.ItemAt(0), show1);
  EXPECT_EQ(photo->users.ItemAt(1)->typeId, kHidePictureItem);
  auto* tune = static_cast<MediaItem*>(items.ItemAt(16));
  EXPECT_EQ(tune->mediaType, kMediaMidi);
  // The play and the stop both name Tune.
  EXPECT_EQ(tune->users.GetSize(), 2);
  auto* link = static_cast<LinkItem*>(items.ItemAt(25));
  EXPECT_EQ(link->linkKey, kLinkKeySpace);
  EXPECT_EQ(std::string(link->url.c_str()), "http://example.com/a?b=c");
}

// A show written in code, with what a description never makes by itself: duplicate and empty
// names, a user list out of show order, an item in two lists, loop markers that do not agree.
TEST_F(ShowpackTest, DumpOfAShowMadeInCodeBuildsTheSamePayload) {
  // Declared outside the block: the list and its registry are gone before dump runs, and just the
  // bytes are left to compare with.
  std::string payload;
  {
    ItemRegistry registry;
    ItemList items;
    // Two pictures share a name and a third has none, so names alone cannot tell the dump which
    // picture an item uses.
    auto* a = new PictureItem;
    a->name.text = "same";
    const std::string bmp = Bmp(4, 3), png = Png(4, 3);  // pictures the saver decodes
    memcpy(a->imageData.Allocate((DWORD)bmp.size()), bmp.data(), bmp.size());
    auto* b = new PictureItem;
    b->name.text = "same";
    memcpy(b->imageData.Allocate((DWORD)png.size()), png.data(), png.size());
    auto* c = new PictureItem;  // no name, no file name
    memcpy(c->imageData.Allocate((DWORD)bmp.size()), bmp.data(), bmp.size());
    auto* s1 = new ShowPictureItem;
    auto* s2 = new MovePictureItem;
    auto* s3 = new HidePictureItem;
    // The start has a name, the end a tag and no name; the pair has to come back with these
    // differences.
    auto* start = new LoopStartItem;
    start->name.text = "x";
    auto* end = new LoopEndItem;
    end->tag = 5;
    auto* m = new MediaItem;
    m->name.text = "media-0";
    m->mediaType = 7;  // a type with no player
    memcpy(m->data.Allocate(10), "0123456789", 10);
    for (ShowItem* it : std::vector<ShowItem*>{a, b, c, start, s1, s2, end, s3, m}) items.Add(it);
    // s1 stands before s2 in the show but after it in this user list. The dump has to keep that
    // order, or the rebuilt payload would differ.
    a->AddUser(s2), a->AddUser(s1);  // out of show order
    b->AddUser(s3), c->AddUser(s3);  // s3 listed twice: the later list wins
    s1->SetSource(a), s2->SetSource(a), s3->SetSource(c);
    std::vector<BYTE> bytes = BuildPayload(items, 4.5f);
    payload.assign((const char*)bytes.data(), bytes.size());
  }
  // The file is put together by hand, without build, so that dump meets a show that no description
  // has produced.
  WriteBytes(dir + "made.scr", ReadBytes(runtime) + payload);
  RunResult dump = Showpack({"dump", dir + "made.scr", "-o", dir + "d"});
  ASSERT_EQ(dump.code, 0) << dump.err;
  RunResult build = Showpack({"build", dir + "d/show.json", "-o", dir + "again.scr", "--runtime", runtime});
  ASSERT_EQ(build.code, 0) << build.err << ReadBytes(dir + "d/show.json");
  EXPECT_EQ(Payload(dir + "again.scr"), payload);
}

TEST_F(ShowpackTest, DefaultOutputAndVersion) {
  const std::string json = Write("tiny.json", R"({"items": [{"kind": "delay", "duration": 5}]})");
  // Without -o the result goes beside the description under the same base name, tiny.json to
  // tiny.scr, and without a version in the JSON 4.5 is used.
  RunResult r = Showpack({"build", json, "--runtime", runtime});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("version 4.5"), std::string::npos);
  ASSERT_TRUE(Exists(dir + "tiny.scr"));
  RunResult v = Showpack({"validate", json});
  EXPECT_EQ(v.code, 0);
  EXPECT_NE(v.out.find("valid"), std::string::npos);
}

}  // namespace
}  // namespace showpack_test
#endif
