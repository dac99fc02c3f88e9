// Every show that the runtime loads survives dump and build byte for byte: shows of every kind at
// every version threshold with values no person would write, and hand-made payloads whose bytes
// say more than their fields (a text behind a NUL, a face name's padding, a long string prefix, a
// UTF-16 string, an old origin flag of 5, negative counts, the reserved word, bytes behind the end).
#ifdef SS_WITH_SHOWPACK
#include <math.h>

#include "show/control_items.h"
#include "show/display_items.h"
#include "show/media_items.h"
#include "show/picture_item.h"
#include "show/show_version.h"
#include "show/writer.h"
#include "show_fixture.h"
#include "showpack_fixture.h"

namespace showpack_test {
namespace {

std::vector<uint8_t> SmallBmp() {
  const std::string b = Bmp(3, 2);
  return std::vector<uint8_t>(b.begin(), b.end());
}

void Embed(DataBlock& block, const std::vector<uint8_t>& bytes) {
  memcpy(block.Allocate((DWORD)bytes.size()), bytes.data(), bytes.size());
}

// A show of every kind whose values are what the format stores, not what a person writes.
std::vector<BYTE> HostileShow(float version) {
  ItemRegistry registry;
  ItemList items;
  auto* image = new PictureItem;
  image->name.text = "photo";
  image->origin = 0;
  image->sourceKind = 2;
  image->displayWidth = -5;
  image->displayHeight = -7;
  image->fitToScreen = 7;
  image->keepAspect = -1;
  image->fileName = "a/b\\c:d?.bmp";
  Embed(image->imageData, SmallBmp());
  auto* text = new PictureItem;
  text->sourceKind = 1;
  text->text = "x";
  text->textAlign = 7;
  text->opaqueText = 3;
  text->textColour = 0xFF000001;
  text->font.lfWeight = 5000;
  text->font.lfEscapement = -1;
  text->font.lfItalic = 9;
  memcpy(text->font.lfFaceName, "Ar\0ial-padding-kept-as-it-is!!", 31);
  auto* show = new ShowPictureItem;
  show->display.placement.effectId = 200;
  show->display.placement.effectSpeed = -1;
  show->display.placement.stopXTest = 99;
  show->display.placement.startXMode = 42;
  show->display.placement.horizontal = 5;
  show->display.colour.rasterMode = -9;
  auto* move = new MovePictureItem;
  move->display.placement.effectId = -1;
  move->display.placement.endYMode = -3;
  auto* line = new LineItem;
  line->penStyle = 65536000;
  line->penWidth = -3;
  auto* delay = new DelayItem;
  delay->delay.duration = -100;
  delay->delay.randomDuration = 2;
  auto* start = new LoopStartItem;
  auto* end = new LoopEndItem;
  end->loop.passes = -1;
  auto* media = new MediaItem;
  media->mediaType = 7;
  media->fileName = "";
  Embed(media->data, {'0', '1', '2', '3'});
  auto* play = new PlayMediaItem;
  play->media.playback.passes = -5;
  play->media.playback.videoX = INT32_MIN;
  auto* stop = new StopMediaItem;
  auto* link = new LinkItem;
  link->linkKey = 99;
  link->url = "";
  auto* fill = new FillScreenItem;
  fill->colour.colour = 0xFF123456;
  auto* note = new NoteItem;
  note->tag = INT32_MAX;
  auto* odd = new HidePictureItem;  // disabled, so the saver loads it with a media item as its source
  odd->disabled = 1;
  ShowItem* all[] = {image, text, show, move, line, delay, start, end, media, play, stop, link, fill, note, odd};
  for (ShowItem* item : all) items.Add(item);
  for (ShowItem* user : {(ShowItem*)show, (ShowItem*)move}) image->AddUser(user), user->SetSource(image);
  text->AddUser(move), move->SetSource(text);  // listed twice: the later list wins
  for (ShowItem* user : {(ShowItem*)play, (ShowItem*)stop, (ShowItem*)odd}) media->AddUser(user), user->SetSource(media);
  return BuildPayload(items, version);
}

// A note item's record with its name stored in a given CString form.
std::vector<BYTE> NoteWithName(const std::vector<BYTE>& nameField) {
  Stream s;
  s.header(4.5f).i32(1).i32(kNoteItem);
  s.b.insert(s.b.end(), nameField.begin(), nameField.end());
  s.i32(0).i32(0).text("note");
  return s.b;
}

std::vector<BYTE> Scrambled(std::string text) {
  std::vector<BYTE> t(text.begin(), text.end());
  ScrambleBlock(t.data(), (DWORD)t.size(), scrambleWrite);
  return t;
}

std::vector<BYTE> Concat(std::vector<BYTE> a, const std::vector<BYTE>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Payloads made byte by byte, with what the show model does not hold.
std::vector<std::pair<std::string, std::vector<BYTE>>> HandMadePayloads() {
  std::vector<std::pair<std::string, std::vector<BYTE>>> out;
  out.push_back({"name behind a long prefix", Concat({0xFF, 0x05, 0x00}, Scrambled("hello"))});
  out.back().second = NoteWithName(out.back().second);
  out.push_back({"name behind a 32-bit prefix", NoteWithName(Concat({0xFF, 0xFF, 0xFF, 5, 0, 0, 0}, Scrambled("hello")))});
  {
    // UTF-16: 0xFF 0xFFFE, then the length in units and the units (read as ANSI, then unscrambled)
    std::vector<BYTE> wide = {0xFF, 0xFE, 0xFF, 2, 'h', 0, 'i', 0};
    out.push_back({"name in UTF-16", NoteWithName(wide)});
  }
  out.push_back({"name with bytes behind a NUL", NoteWithName(Concat({7}, Scrambled(std::string("ab\0cdef", 7))))});
  {
    Stream s;  // a version-2.0 picture whose old origin flag is 5 (loads as a desktop snapshot)
    std::vector<uint8_t> bmp = SmallBmp();
    std::vector<BYTE> data(bmp.begin(), bmp.end());
    ScrambleBlock(data.data(), (DWORD)data.size(), scrambleWrite);
    s.header(2.0f).i32(1).i32(kPictureItem).common("snap").i32(0).i32(1).i32(5).u32((DWORD)data.size()).text("s.bmp");
    s.b.insert(s.b.end(), data.begin(), data.end());
    s.i32(0);
    out.push_back({"old origin flag of 5", s.b});
  }
  {
    Stream s;
    s.header(4.5f).i32(-3);
    out.push_back({"negative item count", s.b});
  }
  {
    Stream s;  // a disabled media item with no data and a user count of -2
    s.header(4.5f).i32(1).i32(kMediaItem).common("m", 0, 1).u32(0).i32(-2);
    out.push_back({"negative user count", s.b});
  }
  {
    Stream s;
    s.u32(0xDEADBEEF).str(SHOW_SIGNATURE_TEXT).f32(4.5f).i32(0).raw("bytes behind the end");
    out.push_back({"reserved word and trailing bytes", s.b});
  }
  {
    Stream s;  // the signature behind a 16-bit length prefix
    const std::string sig = SHOW_SIGNATURE_TEXT;
    s.u32(0).u8(0xFF).u8((BYTE)sig.size()).u8(0).raw(sig).f32(4.5f).i32(0);
    out.push_back({"signature behind a long prefix", s.b});
  }
  {
    Stream s;
    s.header(NAN).i32(1).i32(kDelayItem).common("d").i32(5).i32(0);
    out.push_back({"NaN version", s.b});
  }
  {
    Stream s;  // a loop whose start's name has bytes behind a NUL and whose end agrees in name
    s.header(4.5f).i32(2).i32(kLoopStartItem);
    std::vector<BYTE> name = Concat({3}, Scrambled(std::string("L\0x", 3)));
    s.b.insert(s.b.end(), name.begin(), name.end());
    s.i32(0).i32(0).i32(kLoopEndItem).common("L").i32(2).i32(0);
    out.push_back({"loop markers with a raw record", s.b});
  }
  {
    Stream s;  // a NaN version stores no media type: the saver takes the content's (found by fuzzing)
    std::vector<BYTE> data = Scrambled("not a known sound");
    s.header(NAN).i32(1).i32(kMediaItem).common("m", 0, 1).u32((DWORD)data.size()).text("m");
    s.b.insert(s.b.end(), data.begin(), data.end());
    s.i32(0);
    out.push_back({"media of no known kind in a NaN version", s.b});
  }
  {
    Stream s;
    s.header(-1.0f).i32(1).i32(kDelayItem).common("d").i32(5).i32(0);
    out.push_back({"negative version", s.b});
  }
  {
    Stream s;  // a text picture whose 60-byte font record has bytes behind the face name's NUL
    BYTE font[60] = {0};
    font[0] = 0xF5, font[1] = font[2] = font[3] = 0xFF;
    memcpy(font + 28, "Arial\0garbage", 13);
    ScrambleBlock(font, 60, scrambleWrite);
    s.header(4.5f).i32(1).i32(kPictureItem).common("t").i32(1).i32(1).i32(1).i32(0).i32(0).i32(0).i32(0);
    s.u32(0).u32(0xFFFFFF).i32(0).text("hi");
    s.b.insert(s.b.end(), font, font + 60);
    s.i32(0);
    out.push_back({"face name padding", s.b});
  }
  {
    Stream s;  // a disabled picture that nothing uses, holding bytes of no image (found by fuzzing)
    std::vector<BYTE> data = Scrambled("junk!!");
    s.header(4.5f).i32(1).i32(kPictureItem).common("x", 0, 1).i32(0).i32(1).i32(1).i32(0).i32(0).i32(0).i32(0);
    s.u32((DWORD)data.size()).text("g");
    s.b.insert(s.b.end(), data.begin(), data.end());
    s.i32(0);
    out.push_back({"unused picture of no image format", s.b});
  }
  {
    Stream s;  // a face name of 32 bytes without a NUL (found by fuzzing the round trip)
    BYTE font[60] = {0};
    memset(font + 28, 'F', 32);
    ScrambleBlock(font, 60, scrambleWrite);
    s.header(4.5f).i32(1).i32(kPictureItem).common("t").i32(1).i32(1).i32(1).i32(0).i32(0).i32(0).i32(0);
    s.u32(0).u32(0xFFFFFF).i32(0).text("hi");
    s.b.insert(s.b.end(), font, font + 60);
    s.i32(0);
    out.push_back({"face name without a NUL", s.b});
  }
  return out;
}

TEST_F(ShowpackTest, EveryLoadableShowSurvivesDumpAndBuildByteForByte) {
  std::vector<std::pair<std::string, std::vector<BYTE>>> corpus = HandMadePayloads();
  for (float v : {0.5f, 1.0f, 1.01f, 1.05f, 2.0f, 2.05f, 2.1f, 2.105f, 2.11f, 2.95f, 3.0f, 3.1f, 3.25f, 4.01f, 4.02f,
                  4.22f, 4.32f, 4.5f, 4.5099998f})
    corpus.push_back({"hostile values at version " + std::to_string(v), HostileShow(v)});
  for (const auto& entry : corpus) {
    SCOPED_TRACE(entry.first);
    const std::vector<BYTE>& payload = entry.second;
    if (const char* seeds = getenv("SHOWPACK_TEST_PAYLOADS"))  // the round-trip fuzzer's seeds
      WriteBytes(std::string(seeds) + "/payload-" + std::to_string(&entry - &corpus[0]) + ".bin",
                 std::string(payload.begin(), payload.end()));
    {
      ItemRegistry registry;
      MessageLog log;
      ASSERT_TRUE(LoadBytes(registry, payload)) << "the corpus holds only shows that load";
    }
    const std::string scr = dir + "in.scr", again = dir + "again.scr";
    WriteBytes(scr, ReadBytes(runtime) + std::string(payload.begin(), payload.end()));
    (void)!system(("rm -rf '" + dir + "d'").c_str());
    RunResult dump = Showpack({"dump", scr, "-o", dir + "d"});
    ASSERT_EQ(dump.code, 0) << dump.err;
    RunResult build = Showpack({"build", dir + "d/show.json", "-o", again, "--runtime", runtime});
    ASSERT_EQ(build.code, 0) << build.err << ReadBytes(dir + "d/show.json");
    const std::string rebuilt = ReadBytes(again).substr(520192);
    EXPECT_EQ(rebuilt, std::string(payload.begin(), payload.end())) << ReadBytes(dir + "d/show.json");
  }
}

// A raw record is written back only while it says what the item's fields say: an edited field
// wins, with a warning, and --strict refuses the disagreement.
TEST_F(ShowpackTest, EditedFieldWinsOverItsRawRecord) {
  std::vector<BYTE> payload = HandMadePayloads()[0].second;  // a note named "hello" behind a long prefix
  WriteBytes(dir + "in.scr", ReadBytes(runtime) + std::string(payload.begin(), payload.end()));
  ASSERT_EQ(Showpack({"dump", dir + "in.scr", "-o", dir + "d"}).code, 0);
  std::string json = ReadBytes(dir + "d/show.json");
  ASSERT_NE(json.find("\"raw\""), std::string::npos) << json;
  const size_t at = json.find("\"hello\"");
  ASSERT_NE(at, std::string::npos) << json;
  json.replace(at, 7, "\"howdy\"");
  WriteBytes(dir + "d/show.json", json);
  RunResult build = Showpack({"build", dir + "d/show.json", "-o", dir + "out.scr", "--runtime", runtime});
  ASSERT_EQ(build.code, 0) << build.err;
  EXPECT_NE(build.err.find("warning"), std::string::npos);
  EXPECT_NE(build.err.find("raw.record"), std::string::npos) << build.err;
  ItemRegistry registry;
  std::string out = ReadBytes(dir + "out.scr").substr(520192);
  ASSERT_TRUE(LoadBytes(registry, std::vector<BYTE>(out.begin(), out.end())));
  EXPECT_STREQ(registry.GetItemList().ItemAt(0)->name.text.c_str(), "howdy");
  EXPECT_EQ(Showpack({"validate", "--strict", dir + "d/show.json"}).code, 1);
}

}  // namespace
}  // namespace showpack_test
#endif
