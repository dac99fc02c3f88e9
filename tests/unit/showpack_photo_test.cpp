// showpack new / build PHOTOS, the EXIF reader they use, and render.
#ifdef SS_WITH_SHOWPACK
#include <png.h>
#include <utime.h>

#include <nlohmann/json.hpp>

#include "tests/unit/showpack_fixture.h"
#include "tools/showpack/studio/studio_cmd.h"
#include "tools/showpack/description/names.h"
#include "tools/showpack/prepare/exif_reader.h"

namespace showpack_test {
namespace {

// The length goes along because EXIF blocks hold zero bytes, which would end a plain C string.
ExifInfo Exif(const std::string& bytes) { return ReadExif((const uint8_t*)bytes.data(), bytes.size()); }

TEST(ExifReader, ReadsOrientationAndDateInBothByteOrders) {
  // The start marker of a JPEG. The segment follows it directly and no image data comes after, so
  // the reader has to manage with the headers alone.
  const std::string jpeg = std::string("\xFF\xD8", 2);
  for (bool big : {false, true}) {
    ExifInfo info = Exif(jpeg + ExifSegment(6, "2021:07:04 10:20:30", big) + "\xFF\xD9");
    EXPECT_EQ(info.orientation, 6) << big;
    EXPECT_EQ(info.dateTaken, "2021:07:04 10:20:30") << big;
  }
}

TEST(ExifReader, DamagedBlocksReadAsNoTag) {
  const std::string jpeg = std::string("\xFF\xD8", 2);
  const std::string good = ExifSegment(8, "2021:07:04 10:20:30");
  std::vector<std::string> cases;
  // The cuts start at 4, which keeps the marker and the length field, so the stated length
  // promises more bytes than there are.
  for (size_t cut = 4; cut < good.size(); cut += 7) cases.push_back(jpeg + good.substr(0, cut));  // truncated
  std::string badOrientation = ExifSegment(9, "2021:07:04 10:20:30");
  cases.push_back(jpeg + badOrientation);
  std::string blankDate = ExifSegment(1, "    :  :     :  :  ");
  cases.push_back(jpeg + blankDate);
  std::string hugeCount = good;
  // Marker, length and "Exif" with two zeros take bytes 0 to 9 and the TIFF header 10 to 17, with
  // the IFD0 offset at 14. The entry count is therefore at 18 and 19, and two 0xFF bytes make it
  // 65535 in either byte order.
  hugeCount[18] = (char)0xFF, hugeCount[19] = (char)0xFF;  // IFD0 entry count
  cases.push_back(jpeg + hugeCount);
  std::string farOffset = good;
  farOffset[14] = (char)0xF0;  // IFD0 offset points far outside
  cases.push_back(jpeg + farOffset);
  cases.push_back("not a jpeg at all");
  for (size_t i = 0; i < cases.size(); ++i) {
    ExifInfo info = Exif(cases[i]);
    // Tags in front of the damage may still be read, so the loop does not ask for the defaults. It
    // asks for an orientation in range and a date that is whole or absent, not a part of one.
    EXPECT_TRUE(info.orientation >= 1 && info.orientation <= 8) << i;
    if (i == cases.size() - 6) EXPECT_EQ(info.orientation, 1);  // 9 is out of range
    EXPECT_TRUE(info.dateTaken.empty() || info.dateTaken == "2021:07:04 10:20:30") << i;
  }
  // The block was made with orientation 8, so 1 shows that the default was used and not the stored
  // tag.
  EXPECT_EQ(Exif(jpeg + hugeCount).orientation, 1);
  EXPECT_EQ(Exif(jpeg + blankDate).dateTaken, "");
}

class PhotoShowTest : public ShowpackTest {
 protected:
  nlohmann::json ReadJson(const std::string& path) { return nlohmann::json::parse(ReadBytes(path)); }
  // The pictures' files and the effects of the show items, in show order.
  static std::vector<std::string> Files(const nlohmann::json& show) {
    std::vector<std::string> files;
    // Media items have a file too, so the kind decides.
    for (const auto& item : show["items"])
      if (item["kind"] == "picture") files.push_back(item["file"]);
    return files;
  }
  // The slides are the items nested in the last item of the show. The result refers into show, so
  // pass a named object that outlives it, not a temporary.
  static const nlohmann::json& Slides(const nlohmann::json& show) { return show["items"].back()["items"]; }
};

TEST_F(PhotoShowTest, NewWritesADescriptionThatBuildsAndSkipsWhatIsNoPicture) {
  Write("notes.txt", "a shopping list, long enough to be looked at by the content check.........");
  // 60 bytes keep the 8-byte signature and the 25-byte header chunk, so the file still starts like
  // a proper PNG and only its later data is missing.
  Write("broken.png", Png(20, 10).substr(0, 60));
  RunResult r = Showpack({"new", dir, "-o", dir + "out/show.json"});
  ASSERT_EQ(r.code, 0) << r.err;
  // A skipped file is no error: the exit code stays 0, but each one must be named in the error
  // output.
  for (const char* skipped : {"notes.txt", "anim.gif", "sound.wav", "tune.mid", "broken.png", "runtime.scr"})
    EXPECT_NE(r.err.find(skipped), std::string::npos) << skipped << "\n" << r.err;
  const nlohmann::json show = ReadJson(dir + "out/show.json");
  // every picture kind, by name, referenced relative to the description
  EXPECT_EQ(Files(show), (std::vector<std::string>{"../photo.bmp", "../photo.jpg", "../photo.png", "../photo.tga"}));
  // the fixtures are far smaller than a screen: each is shown at twice its size, not fitted
  for (const auto& item : show["items"])
    if (item["kind"] == "picture")
      EXPECT_TRUE(!item.contains("fitToScreen") && item["displayWidth"].get<int>() > 0 && item["displayHeight"].get<int>() > 0) << item;
  EXPECT_EQ(show["items"].back()["forever"], true);
  const nlohmann::json& slides = Slides(show);
  // Repeats collapse in the set, so its size counts different effects, not show items.
  std::set<std::string> effects;
  for (const auto& s : slides) {
    if (s["kind"] == "delay") EXPECT_EQ(s["duration"], 5000);
    if (s["kind"] == "show") effects.insert(s["effect"].get<std::string>());
  }
  EXPECT_EQ(effects.size(), 4u);  // a rotation, not one effect
  // The build has to find the pictures through their "../" paths, starting from the folder of the
  // description.
  r = Showpack({"build", dir + "out/show.json", "-o", dir + "a.scr", "--runtime", runtime});
  EXPECT_EQ(r.code, 0) << r.err;
}

TEST_F(PhotoShowTest, OptionsShapeTheShow) {
  RunResult r = Showpack({"new", dir + "photo.png", dir + "photo.bmp", "-o", dir + "show.json", "--effect", "wipe-down",
                          "--delay", "2.5", "--title", "Summer", "--music", dir + "song.mp3"});
  ASSERT_EQ(r.code, 0) << r.err;
  const nlohmann::json show = ReadJson(dir + "show.json");
  // The flags gather over all items, so the test does not depend on where the title and the music
  // stand in the list.
  bool title = false, music = false, plays = false;
  for (const auto& item : show["items"]) {
    title |= item["kind"] == "text" && item["text"] == "Summer";
    music |= item["kind"] == "media" && item["file"] == "song.mp3";
    plays |= item["kind"] == "play" && item["repeat"] == true;
  }
  EXPECT_TRUE(title && music && plays);
  // The spelling "wipe-down" is written as the effect's own name, WipeDown, and the delay goes
  // from seconds to milliseconds: 2.5 becomes 2500.
  for (const auto& s : Slides(show)) {
    if (s["kind"] == "show") EXPECT_EQ(s["effect"], "WipeDown");
    if (s["kind"] == "delay") EXPECT_EQ(s["duration"], 2500);
  }
  EXPECT_EQ(Showpack({"validate", dir + "show.json"}).code, 0);
}

TEST_F(PhotoShowTest, DateOrderTakesTheExifDateThenTheFileTime) {
  JpegWithExif(dir + "a.jpg", 16, 12, 1, "2022:05:01 12:00:00");
  JpegWithExif(dir + "b.jpg", 16, 12, 1, "2020:01:01 08:00:00");
  Write("c.bmp", Bmp(8, 8));
  // Access and modification time, in seconds since 1970. This must come after the file is written,
  // since writing sets the time to now and would put c.bmp last.
  struct utimbuf old = {1262304000, 1262304000};  // 2010, before both dates
  utime((dir + "c.bmp").c_str(), &old);
  RunResult r = Showpack({"new", dir + "a.jpg", dir + "b.jpg", dir + "c.bmp", "--order", "date", "-o", dir + "show.json"});
  ASSERT_EQ(r.code, 0) << r.err;
  // The exact reverse of the order on the command line, which is also the order by name, so
  // neither of those can pass for the date order.
  EXPECT_EQ(Files(ReadJson(dir + "show.json")), (std::vector<std::string>{"c.bmp", "b.jpg", "a.jpg"}));
}

TEST_F(PhotoShowTest, BuildFromPhotosMakesTheSaverAndLeavesNoDescription) {
  RunResult r = Showpack({"build", dir + "photo.png", dir + "photo.tga", "-o", dir + "s.scr", "--runtime", runtime, "--delay", "1"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Exists(dir + "s.scr"));
  // The output name with ".show.json" added must not be left beside the saver.
  EXPECT_FALSE(Exists(dir + "s.scr.show.json"));
  // With no description on disk, the delay is read back from the saver itself: 1 second is dumped
  // as 1000.
  r = Showpack({"dump", dir + "s.scr", "-o", dir + "dumped"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(ReadBytes(dir + "dumped/show.json").find("\"duration\": 1000"), std::string::npos);
}

// new takes what build stores: an arithmetic-coded JPEG, which build stores re-encoded, and every
// effect name that 'showpack effect --list' gives.
TEST_F(PhotoShowTest, NewTakesWhatBuildStores) {
  // A folder of its own keeps the fixture's other files out, so that the error output can be
  // required to be empty.
  mkdir((dir + "photos").c_str(), 0755);
  WriteBytes(dir + "photos/a.jpg", ArithmeticJpeg(48, 32));
  WriteBytes(dir + "photos/b.jpg", ArithmeticJpeg(48, 32));
  RunResult r = Showpack({"new", dir + "photos", "-o", dir + "show.json"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "") << "nothing skipped";
  const nlohmann::json show = ReadJson(dir + "show.json");
  EXPECT_EQ(Files(show), (std::vector<std::string>{"photos/a.jpg", "photos/b.jpg"}));
  int hides = 0;
  for (const auto& s : Slides(show)) hides += s["kind"] == "hide";
  EXPECT_EQ(hides, 0) << "both are 48 x 32 as they are shown, so each covers the other";
  r = Showpack({"build", dir + "show.json", "-o", dir + "a.scr", "--runtime", runtime});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("arithmetic-coded"), std::string::npos) << r.out;

  // Every round writes the same one.json, hence --force. The expected name comes from the entry's
  // value through NameOf, so a second spelling of an effect would pass if it is written under the
  // name NameOf gives.
  for (int i = 0; i < kEffects.count; ++i) {
    const std::string name = kEffects.entries[i].name;
    r = Showpack({"new", dir + "photo.bmp", "-o", dir + "one.json", "--effect", name, "--force"});
    ASSERT_EQ(r.code, 0) << name << ": " << r.err;
    const nlohmann::json one = ReadJson(dir + "one.json");
    for (const auto& s : Slides(one))
      if (s["kind"] == "show") EXPECT_EQ(s["effect"], kEffects.NameOf(kEffects.entries[i].value)) << name;
  }
  EXPECT_EQ(Showpack({"validate", dir + "one.json"}).code, 0);
}

TEST_F(PhotoShowTest, ASmallPhotoIsEnlargedAtMostTwiceAndALargeOneFitted) {
  mkdir((dir + "p").c_str(), 0755);
  // b and c lie on either side of the limit: 2 x 639 = 1278 and 2 x 359 = 718 stay below 1280 x
  // 720, while 2 x 640 = 1280 reaches the full width and is fitted although the height is only
  // 400.
  WriteBytes(dir + "p/a.bmp", Bmp(150, 91));   // 2x: 300 x 182
  WriteBytes(dir + "p/b.bmp", Bmp(639, 359));  // 2x still fits a 1280 x 720 screen
  WriteBytes(dir + "p/c.bmp", Bmp(640, 200));  // twice as wide fills 1280: fitted
  WriteBytes(dir + "p/d.bmp", Bmp(1920, 600));
  RunResult r = Showpack({"new", dir + "p", "-o", dir + "show.json"});
  ASSERT_EQ(r.code, 0) << r.err;
  const nlohmann::json show = ReadJson(dir + "show.json");
  // One word or size for each picture, in show order; the names a to d make that the order of the
  // cases above.
  std::vector<std::string> shown;
  for (const auto& item : show["items"])
    if (item["kind"] == "picture")
      shown.push_back(item.contains("fitToScreen") ? "fitted"
                                                   : std::to_string(item["displayWidth"].get<int>()) + "x" +
                                                         std::to_string(item["displayHeight"].get<int>()));
  EXPECT_EQ(shown, (std::vector<std::string>{"300x182", "1278x718", "fitted", "fitted"}));
  EXPECT_EQ(Showpack({"validate", dir + "show.json"}).code, 0);
}

TEST_F(PhotoShowTest, NewLeavesAnExistingDescriptionUnlessForced) {
  WriteBytes(dir + "a.bmp", Bmp(40, 30));
  const std::string edited = Write("show.json", "{\"items\": [{\"kind\": \"delay\", \"duration\": 1234}]}");
  RunResult r = Showpack({"new", dir + "a.bmp", "-o", dir + "show.json"});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("--force"), std::string::npos) << r.err;
  EXPECT_EQ(ReadBytes(dir + "show.json"), ReadBytes(edited));
  // The same command with --force replaces the description, and the name of the picture shows that
  // the new text is there.
  r = Showpack({"new", dir + "a.bmp", "-o", dir + "show.json", "--force"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(ReadBytes(dir + "show.json").find("a.bmp"), std::string::npos);
}

#ifdef SS_SHOWPACK_STUDIO
TEST_F(PhotoShowTest, TheStudioStartsAFolderOfPhotosAsNewWouldMakeIt) {
  mkdir((dir + "f").c_str(), 0755);
  mkdir((dir + "empty").c_str(), 0755);
  // b is written before a, so the order expected below is by name and not by creation.
  WriteBytes(dir + "f/b.bmp", Bmp(40, 30));
  WriteBytes(dir + "f/a.png", Png(20, 10));
  ASSERT_TRUE(StartPhotoShow(dir + "f", dir + "f/show.json", stderr));
  ASSERT_EQ(Showpack({"new", dir + "f", "-o", dir + "new.json"}).code, 0);
  const nlohmann::json made = ReadJson(dir + "f/show.json"), byNew = ReadJson(dir + "new.json");
  EXPECT_EQ(Files(made), (std::vector<std::string>{"a.png", "b.bmp"}));
  // Only the last items are compared. The two descriptions lie in different folders, so their
  // picture paths differ.
  EXPECT_EQ(made["items"].back(), byNew["items"].back()) << "the same slides";
  // A folder without pictures gives false and must not leave a description behind.
  EXPECT_FALSE(StartPhotoShow(dir + "empty", dir + "empty/show.json", stderr));
  EXPECT_FALSE(Exists(dir + "empty/show.json"));
}
#endif

TEST_F(PhotoShowTest, BadRequestsAreRefused) {
  mkdir((dir + "empty").c_str(), 0755);
  Write("empty/readme.txt", "nothing to see here, only words and more words for the checker....");
  // Code 2 is for a command line that is wrong in itself: a bad option value or a missing -o. Code
  // 1 is for a proper command line whose files do not serve: no picture, a missing path or music
  // of the wrong kind.
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* message;
  } cases[] = {
      {{"new", dir + "empty", "-o", dir + "x.json"}, 1, "no picture"},
      {{"new", dir + "missing", "-o", dir + "x.json"}, 1, "missing: not found"},
      {{"new", dir, "-o", dir + "x.json", "--effect", "Sparkle"}, 2, "no effect \"Sparkle\""},
      {{"new", dir, "-o", dir + "x.json", "--order", "size"}, 2, "--order"},
      {{"new", dir, "-o", dir + "x.json", "--delay", "soon"}, 2, "--delay"},
      {{"new", dir}, 2, "-o SHOW.json"},
      {{"new", dir, "-o", dir + "x.json", "--music", dir + "photo.png"}, 1, "not a WAV, MP3 or MIDI"},
      {{"build", dir + "empty", "-o", dir + "x.scr", "--runtime", runtime}, 1, "no picture"},
  };
  for (const Case& c : cases) {
    RunResult r = Showpack(c.args);
    EXPECT_EQ(r.code, c.code) << c.args[1] << r.err;
    // The message may stand anywhere in the error output, as some start with a path that changes
    // with the test folder.
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // All rows that name an output share these two, so one look at the end covers every refusal.
  EXPECT_FALSE(Exists(dir + "x.json"));
  EXPECT_FALSE(Exists(dir + "x.scr"));
}

}  // namespace
}  // namespace showpack_test
#endif
