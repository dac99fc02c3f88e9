// The command line as a person uses it: help from every command in every position, the effect
// names as descriptions take them, and the nearest names offered for a misspelt one.
#ifdef SS_WITH_SHOWPACK
#include <sstream>

#include "showpack_fixture.h"
#include "tools/showpack/cli/command_table.h"
#include "tools/showpack/description/names.h"
#include "tools/showpack/cli/suggest.h"

namespace showpack_test {
namespace {

TEST_F(ShowpackTest, HelpAnywhereOnTheLinePrintsThatCommandsUsageAndDoesNothingElse) {
  const std::string json = Write("ok.json", "{\"items\": [{\"kind\": \"delay\", \"duration\": 1}]}");
  const std::string scr = dir + "a.scr";
  struct Case {
    std::vector<std::string> args;
    const char* usage;
  } cases[] = {
      {{"--help"}, "usage: showpack COMMAND"},
      {{"-h"}, "usage: showpack COMMAND"},
      {{"help"}, "usage: showpack COMMAND"},
      {{"help", "dump"}, "usage: showpack dump"},
      {{"help", "--help"}, "usage: showpack help"},
      {{"--help", "build"}, "usage: showpack build"},
      {{"build", "--help"}, "usage: showpack build"},
      {{"build", json, "-o", scr, "--runtime", runtime, "--help"}, "usage: showpack build"},
      {{"build", json, "--bogus", "-h"}, "usage: showpack build"},
      {{"dump", "-h", scr}, "usage: showpack dump"},
      {{"validate", json, "--help"}, "usage: showpack validate"},
#ifdef SS_SHOWPACK_EFFECT
      {{"effect", "--help"}, "usage: showpack effect"},
      {{"effect", "WipeDown", "-o", dir + "frames", "--help"}, "usage: showpack effect"},
      {{"effect", "--list", "-h"}, "usage: showpack effect"},
#endif
  };
  for (const Case& c : cases) {
    RunResult r = Showpack(c.args);
    EXPECT_EQ(r.code, 0) << c.args[0] << " " << r.err;
    EXPECT_NE(r.out.find(c.usage), std::string::npos) << c.args[0] << ": " << r.out;
    EXPECT_EQ(r.err, "");
  }
  EXPECT_FALSE(Exists(scr));  // asking for help built nothing
  EXPECT_FALSE(Exists(dir + "frames"));
}

// Every command in the table is in the tool's help and answers --help with its own usage, which
// names each of its options; a new entry gets all of this without more code.
TEST_F(ShowpackTest, EveryCommandOfTheTableHasItsHelp) {
  const std::string tool = Showpack({"--help"}).out;
  for (int i = 0; i < kShowpackCommandCount; ++i) {
    const ShowpackCommand& c = kShowpackCommands[i];
    EXPECT_NE(tool.find("  " + std::string(c.synopsis)), std::string::npos) << c.name;
    RunResult r = Showpack({c.name, "--help"});
    EXPECT_EQ(r.code, 0) << c.name;
    EXPECT_EQ(r.out, c.usage);
    EXPECT_EQ(r.out.find("usage: showpack " + std::string(c.name)), 0u) << c.name;
    std::istringstream synopsis(c.synopsis);
    for (std::string word; synopsis >> word;)  // each option of the synopsis is explained
      if (word.compare(0, 2, "--") == 0 || word.compare(0, 3, "[--") == 0) {
        const std::string option = word.substr(word.find("--"), word.find_first_of(" ]", word.find("--")) - word.find("--"));
        EXPECT_NE(r.out.find("  " + option), std::string::npos) << c.name << " " << option;
      }
  }
}

TEST_F(ShowpackTest, AnUnknownCommandIsNamedWithTheNearestOnes) {
  RunResult typo = Showpack({"biuld", "show.json"});
  EXPECT_EQ(typo.code, 2);
  EXPECT_NE(typo.err.find("unknown command \"biuld\"; did you mean \"build\"?"), std::string::npos) << typo.err;
  RunResult other = Showpack({"frobnicate"});
  EXPECT_EQ(other.code, 2);
  EXPECT_NE(other.err.find("unknown command \"frobnicate\"\n"), std::string::npos) << other.err;
  EXPECT_EQ(Showpack({}).code, 2);
}

TEST(ShowpackNames, SuggestionsForMisspeltNames) {
  struct Case {
    const NameTable& table;
    const char* given;
    const char* hint;
  } cases[] = {
      {kEffects, "WipDown", "did you mean \"WipeDown\"?"},          // a letter left out
      {kEffects, "wipe-dwon", "did you mean \"WipeDown\"?"},        // two swapped, separators ignored
      {kEffects, "strech", "did you mean \"stretched\"?"},          // the start of a name, one slip
      {kEffects, "fade", "did you mean \"FadeFromBlack\" or \"FadeToBlack\"?"},  // part of names
      {kEffects, "Sparkle", ""},
      {kPlacementModes, "centr", "did you mean \"centre\"?"},       // not its synonym "center" too
      {kStopTests, "greter", "did you mean \"greater\"?"},
      {kMediaTypes, "x", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.table.Suggest(c.given), c.hint) << c.given;
  EXPECT_EQ(NearestNames("ab", {"abc", "xy", "ab"}), (std::vector<size_t>{0}));  // never the name itself
  EXPECT_EQ(DidYouMean({"a", "b", "c"}), "did you mean \"a\", \"b\" or \"c\"?");
}

TEST_F(ShowpackTest, AnUnknownEffectInADescriptionIsNamedWithTheNearest) {
  const std::string json = Write("show.json",
                                 "{\"items\": [{\"kind\": \"picture\", \"name\": \"P\", \"file\": \"photo.bmp\"},"
                                 " {\"kind\": \"show\", \"picture\": \"P\", \"effect\": \"WipDown\"}]}");
  RunResult r = Showpack({"validate", json});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("unknown effect \"WipDown\"; did you mean \"WipeDown\"?"), std::string::npos) << r.err;
}

#ifdef SS_SHOWPACK_EFFECT
// The list is what descriptions take: every name on a line reads back as that line's number, and
// every name a description takes is on the list.
TEST_F(ShowpackTest, TheEffectListIsTheNamesDescriptionsTake) {
  RunResult r = Showpack({"effect", "--list"});
  ASSERT_EQ(r.code, 0) << r.err;
  std::istringstream lines(r.out);
  std::string line;
  int listedNames = 0, numbers = 0;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    int number;
    if (!(words >> number)) continue;  // the heading
    EXPECT_EQ(number, numbers++);
    for (std::string word; words >> word;) {
      if (word == "also") continue;
      if (word.back() == ',') word.pop_back();
      int32_t value = -1;
      EXPECT_TRUE(kEffects.Find(word, value)) << word;
      EXPECT_EQ(value, number) << word;
      ++listedNames;
    }
  }
  EXPECT_EQ(numbers, 88);
  EXPECT_EQ(listedNames, kEffects.count);
  EXPECT_NE(r.out.find("\n 0  plain "), std::string::npos);
  EXPECT_NE(r.out.find("also none\n"), std::string::npos);
  RunResult typo = Showpack({"effect", "WipDown", "-o", dir + "frames"});
  EXPECT_EQ(typo.code, 2);
  EXPECT_NE(typo.err.find("did you mean \"WipeDown\"?"), std::string::npos) << typo.err;
  EXPECT_EQ(Showpack({"effect", "plain", "-o", dir + "frames"}).code, 2);  // no transition to preview
  EXPECT_EQ(Showpack({"effect", "--list", "7"}).code, 2);
}
#endif

}  // namespace
}  // namespace showpack_test
#endif
