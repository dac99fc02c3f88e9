// What a user sees when a description is wrong: the message (naming the item, the field and the
// file), the exit code, and a target .scr that is left exactly as it was.
#ifdef SS_WITH_SHOWPACK
#include <dirent.h>

#include "showpack_fixture.h"

namespace showpack_test {
namespace {

// Runs the tool on faulty or odd input and checks its exit code, its error text and the files it
// leaves. Descriptions come from tables, are completed by Description and written to disk, and
// then go through build, validate or both, which must agree on the outcome. Exit code 1 stands for
// a bad description, 2 for a bad command line, 3 for an unusable runtime and 4 for a show or
// target file that cannot be read or written. Tests of failing builds first put known bytes in the
// target and read them back afterwards.
struct BadCase {
  const char* what;
  const char* json;  // the whole description, or the items of one at version 4.5 when it starts with '['
  // Each fragment must occur somewhere in the error text of both commands; their order does not
  // matter.
  std::vector<const char*> fragments;
  // Every row of kBadCases expects 1; the other codes are tested in RuntimeAndCommandLineProblems.
  int code;
};

// Several values sit just past a limit. The face name has 33 characters where 31 fit, 4294967296
// is one more than 32 bits can hold, and version 4.51 follows the 4.5 that other rows use. 1e400
// exceeds the largest double, about 1.8e308. The file sky.jpg must not exist in the test
// directory, while the other files named here must, or the row would fail for a different reason
// than the one it tests.
const BadCase kBadCases[] = {
    {"not JSON", "{\"items\": [", {"not valid JSON", "line 1"}, 1},
    {"no items", "{\"version\": 4.5}", {"\"items\": missing"}, 1},
    {"top-level typo", "{\"verison\": 4.5, \"items\": []}", {"\"verison\"", "did you mean \"version\""}, 1},
    {"newer version", "{\"version\": 4.51, \"items\": []}", {"\"version\"", "4.51"}, 1},
    {"unknown kind", "[{\"kind\": \"dealy\"}]", {"item 0", "unknown kind \"dealy\"", "did you mean \"delay\""}, 1},
    {"unknown field", "[{\"kind\": \"delay\", \"name\": \"Wait\", \"durtion\": 5}]",
     {"item 0 \"Wait\" (delay, at items[0])", "\"durtion\"", "did you mean \"duration\""}, 1},
    {"missing file", "[{\"kind\": \"picture\", \"name\": \"Sky\", \"file\": \"sky.jpg\"}]",
     {"item 0 \"Sky\"", "field \"file\"", "sky.jpg\" not found"}, 1},
    {"picture without file", "[{\"kind\": \"picture\", \"name\": \"Sky\"}]", {"\"file\": missing"}, 1},
    {"no such picture",
     "[{\"kind\": \"picture\", \"name\": \"Sky\", \"file\": \"photo.bmp\"}, {\"kind\": \"show\", \"picture\": \"Skye\"}]",
     {"item 1 (show, at items[1])", "field \"picture\"", "no picture or media named \"Skye\"", "did you mean \"Sky\""}, 1},
    {"display item naming media",
     "[{\"kind\": \"media\", \"name\": \"Tune\", \"file\": \"tune.mid\"}, {\"kind\": \"show\", \"picture\": \"Tune\"}]",
     {"item 1", "field \"picture\"", "\"Tune\" is a media item (item 0), not a picture"}, 1},
    {"player naming a picture",
     "[{\"kind\": \"picture\", \"name\": \"Sky\", \"file\": \"photo.bmp\"}, {\"kind\": \"play\", \"media\": \"Sky\"}]",
     {"item 1", "field \"media\"", "is a picture"}, 1},
    {"display item without picture", "[{\"kind\": \"show\", \"name\": \"lonely\"}]",
     {"item 0 \"lonely\"", "\"picture\": missing"}, 1},
    {"two of one name",
     "[{\"kind\": \"picture\", \"name\": \"A\", \"file\": \"photo.bmp\"}, {\"kind\": \"picture\", \"name\": \"A\", "
     "\"file\": \"photo.png\"}, {\"kind\": \"hide\", \"picture\": \"A\"}]",
     {"item 2", "2 items are named \"A\"", "\"id\""}, 1},
    {"unknown effect name", "[{\"kind\": \"picture\", \"name\": \"P\", \"file\": \"photo.bmp\"}, "
     "{\"kind\": \"show\", \"picture\": \"P\", \"effect\": \"Sparkle\"}]",
     {"unknown effect \"Sparkle\""}, 1},
    {"number beyond any double", "[{\"kind\": \"delay\", \"duration\": 1e400}]",
     {"field \"items[0].duration\"", "1e400"}, 1},
    {"number beyond any double alone", "[1e400]", {"field \"items[0]\"", "1e400"}, 1},
    {"number beyond a 32-bit field", "[{\"kind\": \"delay\", \"duration\": 4294967296}]",
     {"field \"duration\"", "4294967296 is out of range"}, 1},
    {"bad colour", "[{\"kind\": \"fill\", \"colour\": \"#12345\"}]", {"field \"colour\"", "not a colour", "#rrggbb"}, 1},
    {"bad mode", "[{\"kind\": \"line\", \"startX\": \"leftish\"}]", {"field \"startX\"", "unknown placement mode"}, 1},
    {"face too long", "[{\"kind\": \"text\", \"font\": {\"face\": \"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456\"}}]",
     {"field \"font.face\"", "longer than 31"}, 1},
    {"face outside the code page", "[{\"kind\": \"text\", \"text\": \"a\", \"font\": {\"face\": \"\\u4e2d\"}}]",
     {"field \"font.face\"", "Windows-1252"}, 1},
    {"text holding U+0000", "[{\"kind\": \"note\", \"text\": \"a\\u0000b\"}]", {"field \"text\"", "U+0000"}, 1},
    {"media of no known kind", "[{\"kind\": \"media\", \"file\": \"photo.bmp\"}]", {"none of WAV, AVI, MP3 or MIDI"}, 1},
    {"image the runtime cannot show", "[{\"kind\": \"picture\", \"name\": \"Anim\", \"file\": \"anim.gif\"}]",
     {"item 0 \"Anim\"", "anim.gif\" is a GIF image", "cannot show"}, 1},
    {"not an image at all", "[{\"kind\": \"picture\", \"file\": \"tune.mid\"}]", {"tune.mid\" is not an image the runtime can show"}, 1},
    {"field the version cannot store", "{\"version\": 4.0, \"items\": [{\"kind\": \"picture\", \"file\": \"photo.bmp\", "
     "\"keepAspect\": true}]}", {"field \"keepAspect\"", "version 4.0 cannot store true"}, 1},
    {"mode the version cannot store", "{\"version\": 1.0, \"items\": [{\"kind\": \"line\", \"startX\": \"centre\"}]}",
     {"field \"startX\"", "version 1.0 cannot store \"centre\""}, 1},
    {"loop without items", "[{\"kind\": \"loop\", \"passes\": 2}]", {"field \"items\": missing"}, 1},
    {"duplicate id", "[{\"kind\": \"delay\", \"id\": \"x\"}, {\"kind\": \"delay\", \"id\": \"x\"}]",
     {"item 1", "already used"}, 1},
};

// Only the first character decides. "[1e400]" becomes an object with version 4.5 and that array as
// its items, which is why its error names items[0]. Anything else, such as the cut-off JSON of the
// first row, passes through unchanged.
std::string Description(const char* json) {
  return json[0] == '[' ? std::string("{\"version\": 4.5, \"items\": ") + json + "}" : json;
}

// Counts the entries whose names do not begin with a dot, which also drops "." and "..". The
// directory must exist.
int FilesIn(const std::string& dir) {
  int n = 0;
  DIR* d = opendir(dir.c_str());
  while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
  closedir(d);
  return n;
}

TEST_F(ShowpackTest, BadDescriptionsAreNamedAndLeaveTheTargetAlone) {
  const std::string target = dir + "good.scr";
  WriteBytes(target, "the saver that was there before");
  // The description file is created before the count is taken, and every row overwrites it under
  // the same name. The number of files must therefore stay the same through the whole loop.
  Write("bad.json", "");
  const int files = FilesIn(dir);
  for (const BadCase& c : kBadCases) {
    SCOPED_TRACE(c.what);
    const std::string json = Write("bad.json", Description(c.json));
    for (const char* command : {"build", "validate"}) {
      // Only build takes a target and a runtime. Validate has to find the same problem from the
      // description alone.
      RunResult r = std::string(command) == "build"
                        ? Showpack({"build", json, "-o", target, "--runtime", runtime})
                        : Showpack({"validate", json});
      EXPECT_EQ(r.code, c.code) << command << ": " << r.err;
      EXPECT_NE(r.err.find(json), std::string::npos) << "the message names the description: " << r.err;
      for (const char* fragment : c.fragments)
        EXPECT_NE(r.err.find(fragment), std::string::npos) << command << " says: " << r.err << "\nmissing: " << fragment;
    }
    // The target is written once, before the loop, so a change made by any row is caught here.
    EXPECT_EQ(ReadBytes(target), "the saver that was there before");
    EXPECT_EQ(FilesIn(dir), files) << "a failed build leaves no file behind";
  }
}

// Values the format stores but a person hardly writes: build and validate keep them with a
// warning (a dumped show must build again), --strict refuses them.
TEST_F(ShowpackTest, UnusualValuesWarnAndStrictRefusesThem) {
  // Effect 88 is one past the last valid one, 87, and still builds. The GIF passes only because
  // its picture is disabled and nothing enabled shows it; in kBadCases the same file in an enabled
  // picture is an error.
  struct {
    const char* json;
    std::vector<const char*> fragments;
  } cases[] = {
      {"[{\"kind\": \"picture\", \"name\": \"P\", \"file\": \"photo.bmp\"}, "
       "{\"kind\": \"show\", \"picture\": \"P\", \"effect\": 88}]",
       {"item 1", "field \"effect\"", "88 is not a valid effect", "from 0 to 87"}},
      {"[{\"kind\": \"delay\", \"duration\": -5}]", {"field \"duration\"", "-5", "at least 0"}},
      {"[{\"kind\": \"line\", \"penStyle\": 65536000, \"penWidth\": -3}]", {"65536000", "-3"}},
      {"[{\"kind\": \"picture\", \"file\": \"photo.bmp\", \"origin\": 0, \"displayWidth\": -20}]",
       {"field \"origin\"", "field \"displayWidth\""}},
      {"{\"version\": -1, \"items\": []}", {"field \"version\"", "-1"}},
      {"[{\"kind\": \"media\", \"name\": \"Tune\", \"file\": \"sound.wav\", \"type\": \"midi\"}]",
       {"item 0 \"Tune\"", "field \"file\"", "sound.wav\" is not a MIDI file (MThd): it looks like \"wav\""}},
      {"[{\"kind\": \"media\", \"file\": \"song.mp3\", \"type\": \"avi\"}]", {"is not an AVI file"}},
      {"[{\"kind\": \"picture\", \"file\": \"anim.gif\", \"disabled\": true}]",
       {"anim.gif\" is a GIF image", "nothing enabled shows it"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const std::string json = Write("odd.json", Description(c.json));
    // Each description is run four times. Plain validate and build must succeed, and both must
    // fail with 1 under --strict, which is accepted before the file name as well as after it.
    RunResult v = Showpack({"validate", json});
    EXPECT_EQ(v.code, 0) << v.err;
    RunResult b = Showpack({"build", json, "-o", dir + "odd.scr", "--runtime", runtime});
    EXPECT_EQ(b.code, 0) << b.err;
    RunResult s = Showpack({"validate", "--strict", json});
    EXPECT_EQ(s.code, 1) << s.err;
    RunResult sb = Showpack({"build", json, "--strict", "-o", dir + "strict.scr", "--runtime", runtime});
    EXPECT_EQ(sb.code, 1);
    // No run ever succeeds in writing strict.scr, so the name can be reused for every case without
    // cleaning up.
    EXPECT_FALSE(Exists(dir + "strict.scr"));
    for (const char* fragment : c.fragments) {
      // The warning prefix with the description's path is expected of the lenient run only. The
      // strict run must contain the same fragments, but may introduce them differently.
      EXPECT_NE(v.err.find(std::string("warning: ") + json), std::string::npos) << v.err;
      EXPECT_NE(v.err.find(fragment), std::string::npos) << v.err << "\nmissing: " << fragment;
      EXPECT_NE(s.err.find(fragment), std::string::npos) << s.err << "\nmissing: " << fragment;
    }
  }
}

TEST_F(ShowpackTest, EveryProblemOfADescriptionIsReportedAtOnce) {
  // The three items fail in different ways: a text for a number, a fraction for a colour and an
  // unknown kind. Checking has to go on after each of them for all three item numbers to appear.
  const std::string json = Write("bad.json", Description("[{\"kind\": \"delay\", \"duration\": \"long\"}, {\"kind\": \"fill\", "
                                                         "\"colour\": 5.5}, {\"kind\": \"nope\"}]"));
  RunResult r = Showpack({"validate", json});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("item 0"), std::string::npos);
  EXPECT_NE(r.err.find("item 1"), std::string::npos);
  EXPECT_NE(r.err.find("item 2"), std::string::npos);
}

TEST_F(ShowpackTest, RuntimeAndCommandLineProblems) {
  const std::string json = Write("ok.json", Description("[{\"kind\": \"delay\"}]"));
  const std::string target = dir + "good.scr";
  WriteBytes(target, "before");
  // The runtime is exactly 520,192 bytes, and these files are one byte below and one above. A
  // shorter file cannot be the runtime, while a longer one is taken to carry a show already. For
  // dump, the extra byte of long.scr is a show that ends early.
  WriteBytes(dir + "short.scr", std::string(520191, 'x'));
  WriteBytes(dir + "long.scr", std::string(520193, 'x'));
  // The row without --runtime relies on no showsaver.scr being found by default. The six bytes of
  // the target serve as a file too short to hold a show when dump reads it.
  struct {
    std::vector<std::string> args;
    const char* fragment;
    int code;
  } cases[] = {
      {{"build", json, "-o", target, "--runtime", dir + "short.scr"}, "520,191 bytes, but the runtime is exactly 520,192", 3},
      {{"build", json, "-o", target, "--runtime", dir + "long.scr"}, "already holds a show", 3},
      {{"build", json, "-o", target, "--runtime", dir + "none.scr"}, "none.scr not found", 3},
      {{"build", json, "-o", target}, "showsaver.scr not found; build it, or name one with --runtime", 3},
      {{"build"}, "no show description given", 2},
      {{"build", json, "-o"}, "-o needs a value", 2},
      {{"build", json, "--fast"}, "unknown option --fast", 2},
      {{"dump", target}, "-o DIR", 2},
      {{"frobnicate"}, "unknown command \"frobnicate\"", 2},
      {{"dump", target, "-o", dir + "out"}, "holds no show", 4},
      {{"dump", dir + "long.scr", "-o", dir + "out"}, "the show ends early", 4},
      {{"build", json, "-o", dir + "no/such/dir/x.scr", "--runtime", runtime}, "cannot create a file beside it", 4},
  };
  for (auto& c : cases) {
    RunResult r = Showpack(c.args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.fragment), std::string::npos) << r.err;
  }
  // The target was named by failing builds and read by dump, and none of them may have changed it.
  EXPECT_EQ(ReadBytes(target), "before");
}

TEST_F(ShowpackTest, DamagedScrIsRefused) {
  const std::string json = Write("ok.json", Description("[{\"kind\": \"note\", \"text\": \"a long enough note\"}]"));
  ASSERT_EQ(Showpack({"build", json, "-o", dir + "a.scr", "--runtime", runtime}).code, 0);
  const std::string whole = ReadBytes(dir + "a.scr");
  // Five bytes are taken off the end. The file is still longer than the runtime, so dump finds the
  // beginning of a show and must report that it ends early, not that there is none.
  WriteBytes(dir + "cut.scr", whole.substr(0, whole.size() - 5));
  RunResult r = Showpack({"dump", dir + "cut.scr", "-o", dir + "out"});
  EXPECT_EQ(r.code, 4);
  EXPECT_NE(r.err.find("the show ends early"), std::string::npos) << r.err;
}

// Help that was asked for goes to standard output with code 0. Calling the tool with no arguments
// is a command line error and returns 2.
TEST_F(ShowpackTest, HelpForTheToolAndEachCommand) {
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"--help"}, {"build", "--help"}, {"dump", "--help"}, {"validate", "--help"}}) {
    RunResult r = Showpack(args);
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("usage: showpack"), std::string::npos) << r.out;
  }
  EXPECT_EQ(Showpack({}).code, 2);
}

TEST_F(ShowpackTest, SuccessfulBuildReplacesTheTarget) {
  const std::string json = Write("ok.json", Description("[{\"kind\": \"delay\", \"duration\": 1}]"));
  WriteBytes(dir + "a.scr", "old");
  ASSERT_EQ(Showpack({"build", json, "-o", dir + "a.scr", "--runtime", runtime}).code, 0);
  const std::string built = ReadBytes(dir + "a.scr");
  // A built saver is the unchanged runtime with the show's bytes directly behind it, and nothing
  // of the old target remains.
  EXPECT_EQ(built.substr(0, 520192), ReadBytes(runtime));
  // The delay record is the kind (4), an empty name (1 byte of length), two 32-bit fields common
  // to items (8), the duration (4) and the random duration (4), 21 in all. A change to the stored
  // format at version 4.5 changes this sum.
  EXPECT_EQ(built.size(), 520192u + 56u);  // header 35, one delay record 21
}

}  // namespace
}  // namespace showpack_test
#endif
