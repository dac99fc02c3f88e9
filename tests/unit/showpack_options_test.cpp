// One option table under every command: the same spellings, the same messages and exit codes, the
// same "did you mean", and a usage made from the table.
#ifdef SS_WITH_SHOWPACK
#include "showpack_fixture.h"
#include "tools/showpack/cli/command_table.h"
#include "tools/showpack/cli/options.h"
#include "tools/showpack/io/errors.h"

namespace showpack_test {
namespace {

// Each row covers a different case. FILE has no dashes and serves the usage only. --output has a
// short letter and a help text of two lines. --title alone may have an empty value. --gif has a
// null value name, which makes it a switch.
const CommandOption kList[] = {
    {"FILE", 0, nullptr, "an operand, in the usage only", false},
    {"--output", 'o', "DIR", "where\nand more", false},
    {"--size", 0, "WxH", "a size", false},
    {"--title", 0, "TEXT", "may be empty", true},
    {"--gif", 0, nullptr, "a switch", false},
};
// The 5 is the number of rows in kList, kept by hand: a row added there needs it raised.
const CommandOptions kTable = {"usage: t FILE\n", kList, 5, "the end\n", nullptr, 0, false};

// The pointers lead into the strings of args, so args must outlive the result and stay unchanged
// while it is in use. An empty string still gives a valid pointer, to its terminating zero, which
// the empty --output value below needs.
std::vector<char*> Argv(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  return argv;
}

// args is a copy, so putting the program name in front leaves the caller's list alone. The copy
// dies on return: a result that pointed into it would dangle.
ParsedOptions Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "t");
  std::vector<char*> argv = Argv(args);
  return ParseOptions(kTable, (int)argv.size(), argv.data());
}

// Gives the message of the refusal, or "(taken)" when nothing was thrown, so that a line wrongly
// accepted fails the comparison with a readable text.
std::string Refusal(std::vector<std::string> args) {
  try {
    Parse(args);
  } catch (const ShowpackError& e) {
    EXPECT_EQ(e.exitCode, 2);
    return e.message;
  }
  return "(taken)";
}

TEST(ShowpackOptions, EverySpellingOfAValueAndTheRefusals) {
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"-o", "d", "x"}, {"--output", "d", "x"}, {"--output=d", "x"}, {"x", "--output=d"}}) {
    const ParsedOptions p = Parse(args);
    EXPECT_EQ(p.Value("--output"), "d") << args[0];
    EXPECT_EQ(p.operands, std::vector<std::string>{"x"}) << args[0];
  }
  // A lone "-" is an operand, not an option, and --size comes twice in both spellings.
  const ParsedOptions p = Parse({"--title=", "--gif", "-", "--size", "3x4", "--size=5x6"});
  EXPECT_TRUE(p.Has("--title"));
  // The fallback must not appear: an option given with an empty value differs from one not given.
  EXPECT_EQ(p.Value("--title", "absent"), "");
  EXPECT_TRUE(p.Has("--gif"));
  EXPECT_EQ(p.operands, std::vector<std::string>{"-"});
  int w = 0, h = 0;
  EXPECT_TRUE(p.Size("--size", 10, 10, w, h));
  // One number holds both sides: 5x6 gives 5 * 10 + 6 = 56, while the first size, 3x4, would give
  // 34.
  EXPECT_EQ(w * 10 + h, 56) << "the last one given counts";
  EXPECT_TRUE(Parse({"-h"}).Has("--help"));
  EXPECT_TRUE(Parse({"--help"}).Has("--help"));

  // --sise is close enough to a known name for a suggestion, --frobnicate is not. An empty
  // --output counts as a missing value in either spelling, because its row does not allow one.
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--sise", "3x4"}, "unknown option --sise; did you mean \"--size\"?"},
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"-x"}, "unknown option -x"},
      {{"-o"}, "-o needs a value"},
      {{"--output="}, "--output needs a value"},
      {{"--output", ""}, "--output needs a value"},
      {{"--gif=yes"}, "--gif takes no value"},
  };
  for (const Case& c : cases) EXPECT_EQ(Refusal(c.args), c.message) << c.args[0];
  // Parsing keeps the text as given. The range is checked only when Size is asked, since the
  // caller brings the limits.
  EXPECT_EQ(Parse({"--size", "0x4"}).Value("--size"), "0x4");
  try {
    Parse({"--size", "0x4"}).Size("--size", 10, 10, w, h);
    ADD_FAILURE() << "0x4 taken";
  } catch (const ShowpackError& e) {
    EXPECT_EQ(e.message, "--size takes WxH from 1x1 to 10x10, not \"0x4\"");
  }
}

TEST(ShowpackOptions, TheUsageIsMadeFromTheTable) {
  // The help column follows the longest left part: two spaces, the 16 characters of "-o, --output
  // DIR" and two more make 20. A line break in a help text continues at that column. The --help
  // line is no row of kList and comes after the rows.
  EXPECT_EQ(OptionUsage(kTable),
            "usage: t FILE\n"
            "  FILE              an operand, in the usage only\n"
            "  -o, --output DIR  where\n"
            "                    and more\n"
            "  --size WxH        a size\n"
            "  --title TEXT      may be empty\n"
            "  --gif             a switch\n"
            "  -h, --help        this text\n"
            "the end\n");
}

// Each command of the tool answers the same command-line mistakes in the same words, with exit 2,
// and takes "--option=value" like the others.
TEST_F(ShowpackTest, EveryCommandReadsItsCommandLineTheSameWay) {
  // A valid description, so that a refusal can come only from the command line.
  const std::string json = Write("ok.json", "{\"items\": [{\"kind\": \"delay\", \"duration\": 1}]}");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"build", json, "--stirct"}, "unknown option --stirct; did you mean \"--strict\"?"},
      {{"build", json, "--runtime"}, "--runtime needs a value"},
      {{"validate", json, "--strict=1"}, "--strict takes no value"},
      {{"validate", json, "-o", dir + "x"}, "unknown option -o"},
      {{"dump", "a.scr", "--ouput", dir}, "unknown option --ouput; did you mean \"--output\"?"},
      {{"new", dir, "-o", dir + "n.json", "--efect", "plain"}, "unknown option --efect; did you mean \"--effect\"?"},
      {{"new", dir, "-o", dir + "n.json", "--delay=soon"}, "--delay takes a number from 0 to 86400, not \"soon\""},
      {{"new", dir, "-o", dir + "n.json", "--effect=Sparkle"}, "--effect: no effect \"Sparkle\""},
#ifdef SS_SHOWPACK_EFFECT
      {{"effect", "7", "--sise", "5x5", "-o", dir + "f"}, "unknown option --sise; did you mean \"--size\"?"},
      {{"effect", "7", "--gif=yes", "-o", dir + "f"}, "--gif takes no value"},
      {{"effect", "7", "--size=0x5", "-o", dir + "f"}, "--size takes WxH from 1x1 to 4096x4096, not \"0x5\""},
      {{"effect", "7", "--speed=fast", "-o", dir + "f"}, "--speed takes a whole number from -100000 to 100000"},
#endif
#ifdef SS_SHOWPACK_RENDER
      {{"render", json, "-o", dir + "r", "--fps"}, "--fps needs a value"},
      {{"render", json, "-o", dir + "r", "--fsp=5"}, "unknown option --fsp; did you mean \"--fps\"?"},
#endif
#ifdef SS_SHOWPACK_STUDIO
      {{"studio", dir, "--prot", "80"}, "unknown option --prot; did you mean \"--port\"?"},
      {{"studio", dir, "--port=0"}, "--port takes a whole number from 1 to 65535, not \"0\""},
#endif
  };
  for (const Case& c : cases) {
    RunResult r = Showpack(c.args);
    EXPECT_EQ(r.code, 2) << c.args[0] << " " << r.err;
    // Position 0 means that the error output begins with the message; more text may follow it.
    EXPECT_EQ(r.err.find("showpack: " + c.message), 0u) << r.err;
  }
  // The refused "new" rows all name this output, so one look after the loop covers them.
  EXPECT_FALSE(Exists(dir + "n.json"));

  RunResult r;
#ifdef SS_SHOWPACK_EFFECT
  r = Showpack({"effect", "WipeRight", "--size=6x4", "--speed=900", "--output=" + dir + "f"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Exists(dir + "f/final.png"));
#endif
  r = Showpack({"build", json, "--output=" + dir + "b.scr", "--runtime=" + runtime});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Exists(dir + "b.scr"));
}

}  // namespace
}  // namespace showpack_test
#endif
