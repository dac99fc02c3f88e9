// Names and texts in any language through showpack: new writes a description that builds, build
// stores each text in Windows-1252 where it can and in UTF-16 otherwise, '&' stays a character,
// and dump gives back the texts, names and file names, which build into the same bytes.
#ifdef SS_WITH_SHOWPACK
#include <nlohmann/json.hpp>

#include "show/control_items.h"
#include "show/picture_item.h"
#include "show/registry.h"
#include "show/writer.h"
#include "showpack_fixture.h"
#include "tools/showpack/description/names.h"
#include "tools/showpack/io/files.h"
#include "tools/showpack/scr/dump.h"

namespace showpack_test {
namespace {

std::string Payload(const std::string& scr) { return ReadBytes(scr).substr(520192); }

std::u16string Utf16(const std::string& utf8) {
  CString text;
  std::string problem;
  EXPECT_TRUE(Utf8ToText(utf8, text, problem)) << problem;
  return TextUnits(text);
}

bool InWindows1252(const std::string& utf8) {
  std::string ansi;
  uint32_t bad;
  return Utf8ToAnsi(utf8, ansi, bad);
}

PictureItem* Picture(ItemList& items, bool text) {
  for (int i = 0; i < items.GetSize(); ++i)
    if (items.ItemAt(i)->typeId == kPictureItem && static_cast<PictureItem*>(items.ItemAt(i))->IsText() == text)
      return static_cast<PictureItem*>(items.ItemAt(i));
  return nullptr;
}

struct Row {
  const char* what;
  const char* file;   // the photo's file name
  const char* title;  // --title
};

TEST_F(ShowpackTest, NamesAndTextsInAnyLanguageGoThroughNewBuildAndDump) {
  const Row rows[] = {
      {"Polish", "\xC5\x81" "eba dune.jpg", "\xC5\x81" "eba 2024"},
      {"Greek and more", "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1.jpg",
       "\xC3\x89t\xC3\xA9 2026 \xE2\x80\x94 \xE6\x9D\xB1\xE4\xBA\xAC \xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1"},
      {"Cyrillic", "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 1.jpg", "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0, \xD0\xBB\xD0\xB5\xD1\x82\xD0\xBE"},
      {"Japanese", "\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x82\xBF\xE3\x83\xAF\xE3\x83\xBC.jpg", "\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x82\xBF\xE3\x83\xAF\xE3\x83\xBC"},
      {"ampersand", "Caf\xC3\xA9 \xE2\x80\x93 RainDrops.jpg", "Leba & Caf\xC3\xA9"},
      {"two ampersands", "Tom && Jerry.jpg", "Tom && Jerry"},
      {"all non-Latin", "\xE5\xA4\x8F\xE4\xBC\x91\xE3\x81\xBF.jpg", "\xE5\xA4\x8F"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string folder = dir + "photos/";
    (void)!system(("rm -rf '" + folder + "' '" + dir + "dumped' '" + dir + "show.json' && mkdir -p '" + folder + "'").c_str());
    WriteBytes(folder + row.file, ReadBytes(dir + "photo.jpg"));
    RunResult r = Showpack({"new", folder, "-o", dir + "show.json", "--title", row.title});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    r = Showpack({"build", dir + "show.json", "-o", dir + "a.scr", "--runtime", runtime});
    ASSERT_EQ(r.code, 0) << r.err << ReadBytes(dir + "show.json");
    r = Showpack({"build", folder, "-o", dir + "direct.scr", "--runtime", runtime, "--title", row.title});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Payload(dir + "direct.scr").size(), Payload(dir + "a.scr").size());

    // What the saver reads: each text in the form it needs, '&' drawn as a character.
    ItemRegistry registry;
    ScrShow show;
    ReadScr(dir + "a.scr", show);
    PictureItem* photo = Picture(show.items, false);
    PictureItem* title = Picture(show.items, true);
    ASSERT_TRUE(photo && title);
    EXPECT_TRUE(TextUnits(photo->name.text) == Utf16(row.file));
    EXPECT_TRUE(TextUnits(photo->fileName) == Utf16(row.file));
    EXPECT_EQ(photo->fileName.IsWide(), !InWindows1252(row.file));
    EXPECT_TRUE(TextUnits(title->text) == Utf16(row.title));
    EXPECT_EQ(title->text.IsWide(), !InWindows1252(row.title));
    const bool ampersand = strchr(row.title, '&') != nullptr;
    EXPECT_EQ(title->textAlign, 1 | (ampersand ? 0x800 : 0));

    // dump gives back the author's texts and the file under its own name; they build the same bytes
    r = Showpack({"dump", dir + "a.scr", "-o", dir + "dumped"});
    ASSERT_EQ(r.code, 0) << r.err;
    const nlohmann::json dumped = nlohmann::json::parse(ReadBytes(dir + "dumped/show.json"));
    bool sawTitle = false, sawPhoto = false;
    for (const auto& item : dumped["items"]) {
      if (item["kind"] == "text") {
        sawTitle = true;
        EXPECT_EQ(item["text"], row.title);
        EXPECT_EQ(item["textAlign"], "centre");
        EXPECT_FALSE(item.contains("raw"));
      }
      if (item["kind"] == "picture") {
        sawPhoto = true;
        EXPECT_EQ(item["name"], row.file);
        EXPECT_EQ(item["file"], row.file);
        EXPECT_FALSE(item.contains("raw"));
      }
    }
    EXPECT_TRUE(sawTitle && sawPhoto);
    EXPECT_TRUE(ReadBytes(dir + "dumped/" + row.file) == ReadBytes(dir + "photo.jpg"));
    r = Showpack({"build", dir + "dumped/show.json", "-o", dir + "b.scr", "--runtime", runtime});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Payload(dir + "a.scr"), Payload(dir + "b.scr"));
  }
}

// A name of other bytes than UTF-8 (a Linux file system allows any) cannot be written in a
// description: new skips that file and says so, and what it writes builds.
TEST_F(ShowpackTest, NewSkipsAFileWhoseNameIsNotUtf8) {
  (void)!system(("mkdir -p '" + dir + "photos'").c_str());
  WriteBytes(dir + "photos/caf\xE9.jpg", ReadBytes(dir + "photo.jpg"));
  WriteBytes(dir + "photos/caf\xC3\xA9.jpg", ReadBytes(dir + "photo.jpg"));
  RunResult r = Showpack({"new", dir + "photos", "-o", dir + "show.json"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("caf\xEF\xBF\xBD.jpg: its name is not UTF-8 text"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("1 pictures, 1 skipped"), std::string::npos) << r.out;
  r = Showpack({"build", dir + "show.json", "-o", dir + "a.scr", "--runtime", runtime});
  EXPECT_EQ(r.code, 0) << r.err;
}

TEST(PortableFileNames, OnlyWhatWindowsForbidsIsReplaced) {
  const std::pair<const char*, const char*> cases[] = {
      {"\xC5\x81" "eba dune.jpg", "\xC5\x81" "eba dune.jpg"},
      {"\xE6\x9D\xB1\xE4\xBA\xAC.jpg", "\xE6\x9D\xB1\xE4\xBA\xAC.jpg"},
      {"Tom && Jerry; #1 (2).png", "Tom && Jerry; #1 (2).png"},
      {"a<b>c:d\"e|f?g*h.png", "a_b_c_d_e_f_g_h.png"},
      {"tab\there\x7F.png", "tab_here_.png"},
      {"ends with dots. . .", "ends with dots"},
      {"CON.png", "_CON.png"},
      {"lpt9", "_lpt9"},
      {"COM10.png", "COM10.png"},  // not a device
      {"CONSOLE.png", "CONSOLE.png"},
  };
  for (auto [given, want] : cases) EXPECT_EQ(PortableFileName(given), want) << given;
}

TEST_F(ShowpackTest, AShowWithOnlyWindows1252TextsKeepsTheEightBitForm) {
  const std::string json = Write("show.json", R"({"items": [
    {"kind": "text", "name": "Caf\u00e9", "text": "\u00c9t\u00e9 \u20ac 5 \u2013 ok", "textAlign": "right"},
    {"kind": "note", "text": "\u00fc"}, {"kind": "link", "url": "http://example.com/\u00e9"}]})");
  ASSERT_EQ(Showpack({"build", json, "-o", dir + "a.scr", "--runtime", runtime}).code, 0);
  const std::string payload = Payload(dir + "a.scr");
  EXPECT_EQ(payload.find("\xFF\xFE\xFF"), std::string::npos);  // no text in UTF-16
  ItemRegistry registry;
  ScrShow show;
  ReadScr(dir + "a.scr", show);
  PictureItem* text = Picture(show.items, true);
  ASSERT_TRUE(text);
  EXPECT_EQ(std::string(text->text.c_str()), "\xC9t\xE9 \x80 5 \x96 ok");
  EXPECT_EQ(text->textAlign, 2);  // no '&': the alignment alone, as before
}

// Before 4.31 no alignment is stored, so no no-prefix flag: each '&' is stored doubled, which the
// runtime's text drawing shows as one.
TEST_F(ShowpackTest, AnAmpersandAtAVersionWithoutAlignmentIsStoredDoubled) {
  const std::string json = Write("show.json", R"({"version": 4.0, "items": [
    {"kind": "text", "name": "T", "text": "Tom & Jerry && co"}]})");
  ASSERT_EQ(Showpack({"build", json, "-o", dir + "a.scr", "--runtime", runtime}).code, 0);
  {
    ItemRegistry registry;
    ScrShow show;
    ReadScr(dir + "a.scr", show);
    EXPECT_EQ(std::string(Picture(show.items, true)->text.c_str()), "Tom && Jerry &&&& co");
  }
  ASSERT_EQ(Showpack({"dump", dir + "a.scr", "-o", dir + "dumped"}).code, 0);
  const nlohmann::json dumped = nlohmann::json::parse(ReadBytes(dir + "dumped/show.json"));
  EXPECT_EQ(dumped["items"][0]["text"], "Tom & Jerry && co");
  ASSERT_EQ(Showpack({"build", dir + "dumped/show.json", "-o", dir + "b.scr", "--runtime", runtime}).code, 0);
  EXPECT_EQ(Payload(dir + "a.scr"), Payload(dir + "b.scr"));
}

// A show made elsewhere draws '&' as a mnemonic prefix (no flag, a lone '&'): dump keeps its bytes.
TEST_F(ShowpackTest, AShowWhoseAmpersandsArePrefixesBuildsIntoTheSameBytes) {
  for (float version : {4.0f, 4.5f}) {
    SCOPED_TRACE(version);
    std::string payload;
    {
      ItemRegistry registry;
      ItemList items;
      PictureItem* text = new PictureItem;
      text->sourceKind = 1;
      text->text = "&File && more";
      text->textAlign = 1;
      items.Add(text);
      std::vector<BYTE> bytes = BuildPayload(items, version);
      payload.assign(bytes.begin(), bytes.end());
    }
    WriteBytes(dir + "made.scr", ReadBytes(runtime) + payload);
    ASSERT_EQ(Showpack({"dump", dir + "made.scr", "-o", dir + "dumped"}).code, 0);
    ASSERT_EQ(Showpack({"build", dir + "dumped/show.json", "-o", dir + "b.scr", "--runtime", runtime}).code, 0);
    EXPECT_EQ(Payload(dir + "b.scr"), payload);
    (void)!system(("rm -rf '" + dir + "dumped'").c_str());
  }
}

}  // namespace
}  // namespace showpack_test
#endif
