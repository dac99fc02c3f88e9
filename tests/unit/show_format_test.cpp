// The payload format read from hand-made bytes: header, version thresholds, CString forms, and
// damaged streams.
#include <gtest/gtest.h>

#include "show/control_items.h"
#include "show/display_items.h"
#include "show/media_items.h"
#include "show/picture_item.h"
#include "show/show_version.h"
#include "show_fixture.h"

namespace {

// The 64-byte path part of a placement: start, end, step, horizontal, stopXTest, stop,
// stopWhenBoth, stopYTest, freePath, moveSpeed, lineDelay, lineByLine.
Stream& Path(Stream& b) {
  // Sixteen 32-bit values make the 64 bytes. The coordinates all differ, so a reader that swaps or
  // skips one gives a wrong startX (11), endY (14) or stopY (400).
  b.i32(11).i32(12).i32(13).i32(14).i32(3).i32(4).i32(1).i32(2).i32(300).i32(400).i32(1).i32(0)
      .i32(0).i32(5000).i32(1500).i32(1);
  return b;
}

// A one-item show holding a fill item whose placement-free record is simple: used for headers.
std::vector<BYTE> FillShow(float version, const std::string& signature = SHOW_SIGNATURE_TEXT) {
  Stream b;
  b.header(version, signature).i32(1).i32(kFillScreenItem).common("fill").u32(0x0000FF).i32(0).i32(0).i32(1);
  return b.b;
}

TEST(Header, VersionBoundAndSignature) {
  // Both conditions must hold: a version below the double 4.51 and a signature equal in case and
  // length. 4.50999f still passes, and 1.0f shows that old versions stay loadable.
  struct Case { float version; const char* signature; bool loads; } cases[] = {
      {4.5f, SHOW_SIGNATURE_TEXT, true},
      {4.50999f, SHOW_SIGNATURE_TEXT, true},
      {4.51f, SHOW_SIGNATURE_TEXT, false},  // the float nearest 4.51 lies above the double 4.51
      {5.0f, SHOW_SIGNATURE_TEXT, false},
      {1.0f, SHOW_SIGNATURE_TEXT, true},
      {4.5f, "corvantis show payload", false},  // letter case differs
      {4.5f, "Corvantis Show Payloa", false},
      {4.5f, "", false},
  };
  for (const Case& c : cases) {
    ItemRegistry registry;
    EXPECT_EQ(LoadBytes(registry, FillShow(c.version, c.signature)), c.loads ? TRUE : FALSE)
        << c.version << " " << c.signature;
    // This holds for the refused cases too: the version is stored even when the load returns
    // FALSE, so ShowVersion() then reports the refused payload's version.
    EXPECT_EQ(ShowVersion(), c.version);  // kept process-wide after the load
  }
}

TEST(Header, EmptyAndNegativeCountsLoadNoItems) {
  // The count is signed, and a value below one means nothing to read. Taken as unsigned, -1 would
  // ask for over four billion items.
  for (int32_t count : {0, -1, INT32_MIN}) {
    ItemRegistry registry;
    Stream b;
    b.header(4.5f).i32(count);
    EXPECT_TRUE(LoadBytes(registry, b.b)) << count;
    EXPECT_EQ(registry.GetItemList().GetSize(), 0);
  }
}

TEST(CStringForms, PrefixesAndEnds) {
  // A first byte below 0xFF is the length itself. 0xFF says that a little-endian WORD follows;
  // WORD 0xFFFF passes on to a DWORD, and WORD 0xFFFE marks UTF-16 and starts the length anew. So
  // FF FE FF FF 03 00 reads as: escape, UTF-16 mark, escape, length 3, which counts units and
  // takes six bytes. The huge case asks for 0x7FFFFFFF bytes with three present.
  struct Case { std::vector<BYTE> prefix; std::string body; bool ok; std::string expect; } cases[] = {
      {{5}, "abcde", true, "abcde"},
      {{0xFF, 5, 0}, "abcde", true, "abcde"},                     // non-shortest WORD form
      {{0xFF, 0xFF, 0xFF, 5, 0, 0, 0}, "abcde", true, "abcde"},   // DWORD form
      {{0xFF, 0xFE, 0xFF, 2}, std::string("h\0i\0", 4), true, "hi"},  // UTF-16
      {{0xFF, 0xFE, 0xFF, 0xFF, 3, 0}, std::string("a\0b\0c\0", 6), true, "abc"},
      {{0}, "", true, ""},
      {{6}, "abcde", false, ""},                                  // cut by the end of the stream
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, "abc", false, ""},  // huge length
      {{0xFF, 0x10}, "", false, ""},                             // prefix itself cut
  };
  for (const Case& c : cases) {
    std::vector<BYTE> bytes = c.prefix;
    bytes.insert(bytes.end(), c.body.begin(), c.body.end());
    CMemReadFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load, 4096);
    CString s;
    bool ok = true;
    // The only accepted failure is a CArchiveException for the end of the file; another exception,
    // such as a failed allocation for the huge length, would escape and fail the test.
    try {
      ar.ReadCString(s);
    } catch (const CArchiveException& e) {
      ok = false;
      EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
    EXPECT_EQ(ok, c.ok) << c.body;
    if (ok) EXPECT_EQ(std::string(s.c_str(), s.GetLength()), c.expect);
  }
}

TEST(CStringForms, WriterUsesShortestForm) {
  // The lengths sit on both sides of each switch. 254 is the last one-byte length, as 255 is the
  // escape byte; 65533 is the last WORD length, as 65534 is 0xFFFE, the UTF-16 mark. The prefixes
  // take 1, 1 + 2 = 3 and 1 + 2 + 4 = 7 bytes.
  for (size_t length : {0u, 254u, 255u, 65533u, 65534u, 70000u}) {
    std::vector<BYTE> out;
    CMemWriteFile file(out);
    {
      CArchive ar(&file, CArchive::store);
      ar.WriteCString(CString(std::string(length, 'x').c_str()));
      // Close flushes the archive's buffer; before that, out may lack the last bytes.
      ar.Close();
    }
    size_t prefix = length < 255 ? 1 : length < 65534 ? 3 : 7;
    ASSERT_EQ(out.size(), prefix + length) << length;
    CMemReadFile in(out.data(), out.size());
    CArchive ar(&in, CArchive::load);
    CString back;
    ar.ReadCString(back);
    EXPECT_EQ(back.GetLength(), length);
  }
}

TEST(Scrambling, TextIsCutAtZeroAndFontIsOneBlock) {
  ItemRegistry registry;
  // A note whose unscrambled text holds a zero byte, and a text picture with font record.
  std::string withZero("ab\0cd", 5);
  LOGFONTA font = DefaultPictureFont();
  font.lfWeight = 700;
  BYTE record[60];
  memcpy(record, &font, 60);  // the native layout equals the stored one on little-endian hosts
  ScrambleBlock(record, 60, scrambleWrite);
  Stream b;
  b.header(4.5f).i32(2);
  // All five bytes are scrambled and counted in the prefix. The reader must consume all five and
  // only then cut the string to "ab", or the picture record behind it would be misread.
  b.i32(kNoteItem).common("n").text(withZero);
  // The first value after the common record, 1, makes this a text picture: colours, alignment,
  // text and font follow in place of an image size and image data. The eight zero bytes are the
  // display width and height.
  b.i32(kPictureItem).common("p").i32(1).i32(1).i32(1).raw(std::string(8, '\0')).i32(0).i32(0)
      .u32(0x112233).u32(0x445566).i32(1).text("Hello");
  b.b.insert(b.b.end(), record, record + 60);
  b.i32(0);  // the picture's empty user list
  ASSERT_TRUE(LoadBytes(registry, b.b));
  NoteItem* note = static_cast<NoteItem*>(registry.GetItemList().ItemAt(0));
  EXPECT_STREQ(note->text.c_str(), "ab");
  EXPECT_EQ(note->text.GetLength(), 2u);
  PictureItem* pic = static_cast<PictureItem*>(registry.GetItemList().ItemAt(1));
  EXPECT_EQ(pic->font.lfWeight, 700);
  EXPECT_STREQ(pic->font.lfFaceName, "MS Sans Serif");
  EXPECT_STREQ(pic->text.c_str(), "Hello");
  EXPECT_EQ(pic->textAlign, 1);
  EXPECT_EQ(ScrambleKey(60), ScrambleKey(60 + kScrambleModulus));
}

// The picture record's origin fields by version: a version in no range reads neither.
TEST(VersionThresholds, PictureOrigin) {
  // The second column tells whether a value is stored. Up to 2.1 it is an old flag, where 0 loads
  // as origin 1 and 1 as origin 2. From 2.11 on it is the origin itself, so 3 stays 3. Versions
  // 1.0 and 2.105 store nothing and keep the default 1.
  struct Case { float version; int fields; int32_t stored; int32_t expect; } cases[] = {
      {1.0f, 0, 0, 1},  {1.01f, 1, 1, 2}, {2.0f, 1, 1, 2}, {2.0f, 1, 0, 1}, {2.1f, 1, 1, 2},
      {2.105f, 0, 0, 1}, {2.11f, 2, 3, 3}, {4.0f, 2, 2, 2},
  };
  for (const Case& c : cases) {
    ItemRegistry registry;
    Stream b;
    b.header(c.version).i32(2).i32(kPictureItem).common("", 0, 1).i32(0).i32(1);
    if (c.fields) b.i32(c.stored);
    b.u32(0);  // imageSize 0: no file name, no data
    // The note guards the record length: if the reader took four bytes too many or too few from
    // the picture, the note's kind and name would not be found here.
    b.i32(kNoteItem).common("after").text("x");
    b.i32(0);
    ASSERT_TRUE(LoadBytes(registry, b.b)) << c.version;
    ASSERT_EQ(registry.GetItemList().GetSize(), 2) << c.version;
    PictureItem* pic = static_cast<PictureItem*>(registry.GetItemList().ItemAt(0));
    EXPECT_EQ(pic->origin, c.expect) << c.version;
    EXPECT_STREQ(static_cast<NoteItem*>(registry.GetItemList().ItemAt(1))->name.text.c_str(), "after");
  }
}

// Display size (> 4.01), keep aspect (> 4.21) and text alignment (> 4.31).
TEST(VersionThresholds, PictureLaterFields) {
  // Each version passes one threshold more than the one before, so each step adds one group of
  // fields; absent fields must load as 0.
  for (float v : {4.0f, 4.02f, 4.3f, 4.5f}) {
    ItemRegistry registry;
    Stream b;
    b.header(v).i32(1).i32(kPictureItem).common("", 0, 1).i32(1).i32(0).i32(1);
    if (v > 4.01f) b.i32(640).i32(480).i32(1);
    if (v > 4.21f) b.i32(1);
    b.u32(1).u32(2);
    if (v > 4.31f) b.i32(2);
    b.text("t").raw(std::string(60, '\0'));
    b.i32(0);
    ASSERT_TRUE(LoadBytes(registry, b.b)) << v;
    PictureItem* pic = static_cast<PictureItem*>(registry.GetItemList().ItemAt(0));
    EXPECT_EQ(pic->displayWidth, v > 4.01f ? 640 : 0) << v;
    EXPECT_EQ(pic->fitToScreen, v > 4.01f ? 1 : 0) << v;
    EXPECT_EQ(pic->keepAspect, v > 4.21f ? 1 : 0) << v;
    EXPECT_EQ(pic->textAlign, v > 4.31f ? 2 : 0) << v;
    EXPECT_EQ(pic->backColour, 2u);
  }
}

// A line item followed by a note: the placement record's length at each version is checked by the
// note's name being read where it should be.
struct PlacementCase { float version; int bytes; };

TEST(VersionThresholds, PlacementBlocksAndEdgeFlags) {
  // The sizes add up from the parts: flags or modes take 16 bytes per set of four and the path 64.
  // 1.0 has 16 + 64 = 80; block 2 has 32 + 64 + 8 = 104, block 3 adds an effect (108) and block 4
  // a speed (112). 2.05 holds blocks 2 and 3, 104 + 108 = 212. The newest form has 16 + 64 + 16 =
  // 96.
  const PlacementCase cases[] = {{0.9f, 0}, {1.0f, 80}, {1.05f, 0}, {1.1f, 0}, {1.5f, 104},
                                 {2.0f, 104}, {2.05f, 212}, {2.1f, 108}, {2.5f, 108}, {2.95f, 220},
                                 {3.0f, 112}, {3.1f, 112}, {3.2f, 0}, {3.3f, 96}, {4.5f, 96}};
  for (const PlacementCase& c : cases) {
    const float v = c.version;
    Stream b;
    b.header(v).i32(2).i32(kLineItem).common().u32(0xABCDEF).i32(0).i32(0).i32(1);
    size_t before = b.b.size();
    // Read as columns, the pairs cover the four combinations for start x, start y, end x and end
    // y: A only, B only, both, neither.
    int32_t A[4] = {1, 0, 1, 0}, B[4] = {0, 1, 1, 0};
    if (v == 1.0f) {
      for (int32_t a : A) b.i32(a);
      Path(b);
    }
    // The ranges exclude both ends and overlap, so 2.05 and 2.95 store two blocks in a row and the
    // later one wins. 1.1 and 3.2 fall in no range and store no placement at all.
    bool p2 = v > 1.1f && v < 2.1f, p3 = v > 2.0f && v < 3.0f, p4 = v > 2.9f && v < 3.2f;
    for (int block = 2; block <= 4; ++block) {
      if (!(block == 2 ? p2 : block == 3 ? p3 : p4)) continue;
      for (int32_t a : A) b.i32(a);
      for (int32_t x : B) b.i32(x);
      Path(b).i32(1).i32(1);
      // The effect number names its block, 43 or 44, which shows later whose values were kept.
      if (block >= 3) b.i32(40 + block);
      if (block == 4) b.i32(700);
    }
    if (v > 3.2f) Path(b.i32(0).i32(2).i32(4).i32(5)).i32(1).i32(0).i32(37).i32(900);
    // Checks the bytes built here against the table first, so that a mistake in the test is not
    // taken for one in the reader.
    EXPECT_EQ((int)(b.b.size() - before), c.bytes) << v;
    b.i32(2).i32(3);  // pen
    b.i32(kNoteItem).common("next").text("");
    ItemRegistry registry;
    ASSERT_TRUE(LoadBytes(registry, b.b)) << v;
    ASSERT_EQ(registry.GetItemList().GetSize(), 2) << v;
    EXPECT_STREQ(registry.GetItemList().ItemAt(1)->name.text.c_str(), "next") << v;
    LineItem* line = static_cast<LineItem*>(registry.GetItemList().ItemAt(0));
    EXPECT_EQ(line->penStyle, 2);
    EXPECT_EQ(line->penWidth, 3);
    const PlacementProperty& p = line->placement;
    int32_t modes[4] = {p.startXMode, p.startYMode, p.endXMode, p.endYMode};
    if (c.bytes == 0) {
      for (int32_t m : modes) EXPECT_EQ(m, kModeStored) << v;
      EXPECT_EQ(p.startX, 0);
      EXPECT_EQ(p.effectSpeed, 100);
    } else if (v > 3.2f) {
      EXPECT_EQ(modes[0], 0);
      EXPECT_EQ(modes[3], 5);
      EXPECT_EQ(p.effectId, 37);
      EXPECT_EQ(p.effectSpeed, 900);
    } else if (v == 1.0f) {
      // A only: A1 and A3 set -> random, the rest stored
      EXPECT_EQ(modes[0], kModeRandom);
      EXPECT_EQ(modes[1], kModeStored);
      EXPECT_EQ(modes[2], kModeRandom);
      EXPECT_EQ(p.repaintFromScreen, 0);
    } else {
      EXPECT_EQ(modes[0], kModeRandom);  // A only
      EXPECT_EQ(modes[1], kModeCentre);  // B only
      EXPECT_EQ(modes[2], kModeCentre);  // both: B wins
      EXPECT_EQ(modes[3], kModeStored);
      EXPECT_EQ(p.repaintFromScreen, 1);
      EXPECT_EQ(p.effectId, p4 ? 44 : p3 ? 43 : 0) << v;
      EXPECT_EQ(p.effectSpeed, p4 ? 700 : 100) << v;
    }
    if (c.bytes) {
      EXPECT_EQ(p.startX, 11);
      EXPECT_EQ(p.endY, 14);
      EXPECT_EQ(p.stopY, 400);
      EXPECT_EQ(p.moveSpeed, 5000);
      EXPECT_EQ(p.lineByLine, 1);
    }
  }
}

TEST(VersionThresholds, MediaTypeAndVideoPosition) {
  for (float v : {1.5f, 2.0f, 2.05f, 2.1f}) {
    Stream b;
    b.header(v).i32(3);
    b.i32(kMediaItem).common().u32(4).text("a.mid");
    if (v >= 2.0f) b.i32(kMediaMp3);
    std::vector<BYTE> data = {'M', 'T', 'h', 'd'};
    // The content is a MIDI header while the stored type says MP3. From 2.0 on the stored type
    // must win; at 1.5 none is stored and the item must come out as MIDI.
    ScrambleBlock(data.data(), 4, scrambleWrite);
    b.b.insert(b.b.end(), data.begin(), data.end());
    b.i32(kPlayMediaItem).common().i32(2).i32(0).i32(1).i32(0);
    if (v >= 2.1f) b.i32(10).i32(20);
    b.i32(kMediaItem).common("empty", 0, 1).u32(0);  // no further fields, even from 2.0 on
    // User lists follow after all items, in item order. The first list has one entry, index 1,
    // which is the play item; the second list is empty.
    b.i32(1).i32(1).i32(0);                    // users of the two media items
    ItemRegistry registry;
    MessageLog log;
    ASSERT_TRUE(LoadBytes(registry, b.b)) << v;
    MediaItem* media = static_cast<MediaItem*>(registry.GetItemList().ItemAt(0));
    EXPECT_EQ(media->mediaType, v >= 2.0f ? kMediaMp3 : kMediaMidi) << v;
    EXPECT_EQ(memcmp(media->data.data(), "MThd", 4), 0);
    PlayMediaItem* play = static_cast<PlayMediaItem*>(registry.GetItemList().ItemAt(1));
    EXPECT_EQ(play->media.source, media);
    EXPECT_EQ(play->media.playback.passes, 2);
    EXPECT_EQ(play->media.playback.videoY, v >= 2.1f ? 20 : 0);
  }
}

TEST(DamagedPayload, EndsTheLoadCleanly) {
  std::vector<BYTE> good = FillShow(4.5f);
  // Each proper prefix must fail, from no bytes at all, where even the reserved DWORD is missing,
  // to one byte short of the whole.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    ItemRegistry registry;
    std::vector<BYTE> shorter(good.begin(), good.begin() + (long)cut);
    EXPECT_FALSE(LoadBytes(registry, shorter)) << cut;
  }
  // Kind 14 is one past the last kind. The huge counts and sizes are followed by only a few bytes,
  // so the reader has to stop at the end of the stream. With one item in the list, only user index
  // 0 is valid. The last case shows that a media item without data still needs its user count.
  struct Case { const char* what; Stream bytes; } cases[] = {
      {"type id 14", Stream().header(4.5f).i32(1).i32(14)},
      {"type id -1", Stream().header(4.5f).i32(1).i32(-1)},
      {"huge item count", Stream().header(4.5f).i32(0x7FFFFFFF).i32(kLoopStartItem).common()},
      {"huge imageSize", Stream().header(4.5f).i32(1).i32(kPictureItem).common().i32(0).i32(1).i32(1)
                             .raw(std::string(16, '\0')).u32(0xFFFFFFF0u).text("x.bmp").raw("BM")},
      {"huge name", Stream().header(4.5f).i32(1).i32(kNoteItem).u8(0xFF).u16(0xFFFF).u32(0xFFFFFFFFu)},
      {"user index out of list", Stream().header(4.5f).i32(1).i32(kMediaItem).common().u32(0).i32(1).i32(1)},
      {"negative user index", Stream().header(4.5f).i32(1).i32(kMediaItem).common().u32(0).i32(1).i32(-1)},
      {"user list missing", Stream().header(4.5f).i32(1).i32(kMediaItem).common().u32(0)},
  };
  for (Case& c : cases) {
    ItemRegistry registry;
    // LoadBytes catches exceptions only around the reserved DWORD, so LoadShow itself has to turn
    // these failures into FALSE.
    EXPECT_FALSE(LoadBytes(registry, c.bytes.b)) << c.what;
  }
}

TEST(UserLists, LinkSourcesAndDuplicates) {
  Stream b;
  b.header(4.5f).i32(3);
  b.i32(kShowPictureItem).common("show", 0, 1);
  // The show item's record does not say which picture it shows; that link comes only from the
  // pictures' user lists at the end.
  Path(b.i32(5).i32(5).i32(5).i32(5)).i32(0).i32(0).i32(0).i32(100).u32(0).i32(0).i32(0).i32(1);
  b.i32(kPictureItem).common("a", 0, 1).i32(0).i32(1).i32(1).raw(std::string(16, '\0')).u32(0);
  b.i32(kPictureItem).common("b", 0, 1).i32(0).i32(1).i32(1).raw(std::string(16, '\0')).u32(0);
  b.i32(2).i32(0).i32(0);  // picture a names the show item twice
  b.i32(1).i32(0);         // picture b names it too: read later, so it wins
  ItemRegistry registry;
  ASSERT_TRUE(LoadBytes(registry, b.b));
  ItemList& items = registry.GetItemList();
  auto* show = static_cast<ShowPictureItem*>(items.ItemAt(0));
  auto* a = static_cast<PictureItem*>(items.ItemAt(1));
  // A repeated index is kept as a second entry, not merged.
  EXPECT_EQ(a->users.GetSize(), 2);
  EXPECT_EQ(show->display.source, items.ItemAt(2));
  for (int i = 0; i < items.GetSize(); ++i) EXPECT_EQ(items.ItemAt(i)->index, i);
}

}  // namespace
