// The studio's pieces below its server: paths from the page, base64, the saved text, the effect
// frames and where a problem of validate stands.
#if defined(SS_WITH_SHOWPACK) && defined(SS_SHOWPACK_STUDIO)
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "tools/showpack/studio/base64.h"
#include "tools/showpack/studio/description_text.h"
#include "tools/showpack/studio/safe_path.h"
#include "tools/showpack/studio/studio_pictures.h"
#include "tools/showpack/studio/studio_problems.h"

namespace {

// Checks the studio's helper functions by calling them directly, with no server running. The path
// tests hold tables of names against the expected result or refusal, and the base64 test goes both
// ways before trying malformed text. The description tests format JSON with and without a previous
// text and compare the results as JSON and as lines. The rest turn a validate report into the
// page's problems and render effects between two flat pictures from Solid. The tests share no
// state, so they can run in any order.
TEST(StudioPaths, KeepsEveryPathInsideTheShowsFolder) {
  struct Case {
    const char* given;
    const char* normal;  // nullptr: refused
  } cases[] = {
      {"a.jpg", "a.jpg"},
      {"pictures/a.jpg", "pictures/a.jpg"},
      {"pictures\\a.jpg", "pictures/a.jpg"},
      {"./pictures//a.jpg", "pictures/a.jpg"},
      {"con-cert.jpg", "con-cert.jpg"},
      {"COM10.png", "COM10.png"},
      {"", nullptr},
      {".", nullptr},
      {"..", nullptr},
      {"../a.jpg", nullptr},
      {"pictures/../../a.jpg", nullptr},
      {"pictures/../a.jpg", nullptr},  // no climbing at all, even when it would stay inside
      {"/etc/passwd", nullptr},
      {"\\\\server\\share\\a.jpg", nullptr},
      {"\\a.jpg", nullptr},
      {"C:\\a.jpg", nullptr},
      {"C:a.jpg", nullptr},
      {"a.jpg:stream", nullptr},
      {"CON", nullptr},
      {"con.txt", nullptr},
      {"pictures/NUL.png", nullptr},
      {"Com1.bmp", nullptr},
      {"lpt9", nullptr},
      {"aux .jpg", nullptr},
      {"a.jpg.", nullptr},
      {"a.jpg ", nullptr},
      {"a\x01.jpg", nullptr},
      {"a?.jpg", nullptr},
      {"a*.jpg", nullptr},
  };
  for (const Case& c : cases) {
    std::string out, why;
    const bool ok = NormaliseShowPath(c.given, out, why);
    // On a mismatch the message prints what explains it: the normalised path if the name was
    // wrongly accepted, the reason if it was wrongly refused.
    EXPECT_EQ(ok, c.normal != nullptr) << "\"" << c.given << "\": " << (ok ? out : why);
    // EXPECT_EQ above does not stop the test, so a wrongly accepted name still gets here with a
    // null normal form; without the second condition it would be compared as a string.
    if (ok && c.normal) {
      EXPECT_EQ(out, c.normal) << c.given;
    }
    if (!ok) {
      EXPECT_FALSE(why.empty()) << c.given;
    }
  }
  std::string out, why;
  // The letter a is allowed in a name, so only the length of 2000 can cause this refusal.
  EXPECT_FALSE(NormaliseShowPath(std::string(2000, 'a'), out, why));
}

// Unlike NormaliseShowPath, UploadFileName has no way to refuse: it must turn any input into one
// usable name. It keeps what follows the last slash of either kind, drops leading dots, puts an
// underscore for each forbidden character and "file_" before a device name. When nothing is left,
// as for "/", the name is "file".
TEST(StudioPaths, UploadNamesAreOneSafePart) {
  const std::pair<const char*, const char*> cases[] = {
      {"photo.jpg", "photo.jpg"},
      {"C:\\Users\\me\\IMG 001.JPG", "IMG 001.JPG"},
      {"../../etc/passwd", "passwd"},
      {"été à Paris.png", "été à Paris.png"},  // the author's own name, in any language
      {"Café – RainDrops.jpg", "Café – RainDrops.jpg"},
      {"東京<1>|\"2\".jpg", "東京_1___2_.jpg"},       // only what Windows forbids is replaced
      {"tab\there?.png", "tab_here_.png"},
      {"..png", "png"},
      {"a;rm -rf *.png", "a;rm -rf _.png"},
      {"NUL.png", "file_NUL.png"},
      {"", "file"},
      {"/", "file"},
  };
  for (auto [given, want] : cases) EXPECT_EQ(UploadFileName(given), want) << given;
}

TEST(StudioBase64, RoundTripsAndRefusesWhatIsNotBase64) {
  // Lengths 0 to 7 cover the empty input and every remainder by three, so text with no padding,
  // one "=" and two "=" all come up.
  for (size_t n = 0; n < 8; ++n) {
    std::vector<unsigned char> bytes(n), back;
    // The cast keeps the low byte, giving 0xF7, 0xEE, 0xE5 and so on. All of them have the top bit
    // set, which would show up a mistake with signed characters.
    for (size_t i = 0; i < n; ++i) bytes[i] = (unsigned char)(0xF7 * (i + 1));
    const std::string text = EncodeBase64(bytes.data(), bytes.size());
    ASSERT_TRUE(DecodeBase64(text, back, 100)) << text;
    EXPECT_EQ(back, bytes);
  }
  std::vector<unsigned char> out;
  // The limit counts decoded bytes and is inclusive: four characters give three bytes, and 3 is
  // enough.
  EXPECT_TRUE(DecodeBase64("TWFu", out, 3));
  EXPECT_EQ(std::string(out.begin(), out.end()), "Man");
  // Each text breaks one rule: length not a multiple of four, padding too early or too long, white
  // space inside or at the end, or the "-" of the URL alphabet.
  for (const char* bad : {"TWF", "TW=u", "T===", "TWFu\n", "TW u", "=WFu", "TWF-", "TWFuTQ=A"})
    EXPECT_FALSE(DecodeBase64(bad, out, 100)) << bad;
  // The text is valid base64 for six bytes, so only the limit of 5 can refuse it.
  EXPECT_FALSE(DecodeBase64("TWFuTWFu", out, 5)) << "past the limit";
}

TEST(StudioDescriptionText, IsTheSameJsonInTheSameOrderLaidOutForPeople) {
  // ordered_json keeps fields as they were written, where plain json would sort them by name. The
  // order checks below depend on that.
  const auto desc = nlohmann::ordered_json::parse(R"({"version": 4.5, "items": [
    {"kind": "picture", "name": "Été", "file": "pictures/a.jpg", "fitToScreen": true},
    {"kind": "text", "text": "Line one\r\nLine two", "font": {"face": "Arial", "height": -48}},
    {"kind": "loop", "forever": true, "items": [{"kind": "show", "picture": "Été", "effect": "WipeDown",
      "startX": "centre", "startY": "centre", "effectSpeed": 900, "comment": "a long comment to push it over a line"},
      {"kind": "delay", "duration": 2500}, {"kind": "loop", "items": []}]}]})");
  const std::string text = FormatDescription(desc);
  EXPECT_EQ(nlohmann::ordered_json::parse(text), desc);
  EXPECT_EQ(text.back(), '\n');
  // A short item keeps to one line at its own depth, even inside a loop that is spread over
  // several lines.
  EXPECT_NE(text.find("\n        {\"kind\": \"delay\", \"duration\": 2500},\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Été\""), std::string::npos) << "UTF-8 stays readable";
  EXPECT_LT(text.find("\"version\""), text.find("\"items\""));
  // The revision follows the exact bytes: one added space changes it, while an equal copy gives
  // the same value. Saves rely on this to notice that the text has changed.
  EXPECT_NE(TextRevision(text), TextRevision(text + " "));
  EXPECT_EQ(TextRevision(text), TextRevision(std::string(text)));
}

// A save over a description keeps its layout: each edit changes the lines it concerns, no more.
TEST(StudioDescriptionText, ASaveChangesOnlyTheLinesThatChanged) {
  // The loop's children stand six spaces in here, while the fresh layout in the test above puts
  // them at eight, so the old text decides the layout.
  const std::string old =
      "{\n"
      "  \"comment\": \"Made by showpack new; edit freely (docs/show-format.md).\",\n"
      "  \"version\": 4.5,\n"
      "  \"pictures\": {\"maxSize\": \"3840x2160\", \"upright\": true, \"keepMetadata\": false},\n"
      "  \"items\": [\n"
      "    {\"kind\": \"picture\", \"name\": \"a.jpg\", \"file\": \"photos/a.jpg\", \"fitToScreen\": true, \"keepAspect\": true},\n"
      "    {\"kind\": \"picture\", \"name\": \"b.jpg\", \"file\": \"photos/b.jpg\", \"fitToScreen\": true, \"keepAspect\": true},\n"
      "    {\"kind\": \"fill\", \"colour\": \"#000000\", \"useScreenColour\": false},\n"
      "    {\"kind\": \"loop\", \"name\": \"Slides\", \"forever\": true, \"items\": [\n"
      "      {\"kind\": \"show\", \"picture\": \"a.jpg\", \"startX\": \"centre\", \"startY\": \"centre\", \"effect\": \"ColourMorph\", \"useScreenColour\": false},\n"
      "      {\"kind\": \"delay\", \"duration\": 5000},\n"
      "      {\"kind\": \"show\", \"picture\": \"b.jpg\", \"startX\": \"centre\", \"startY\": \"centre\", \"effect\": \"WipeRight\", \"useScreenColour\": false},\n"
      "      {\"kind\": \"delay\", \"duration\": 5000}\n"
      "    ]}\n"
      "  ]\n"
      "}\n";
  using Json = nlohmann::ordered_json;
  auto lines = [](const std::string& t) {
    std::vector<std::string> v;
    size_t at = 0;
    // Only text ended by a newline becomes a line; anything after the last newline is left out.
    for (size_t nl; (nl = t.find('\n', at)) != std::string::npos; at = nl + 1) v.push_back(t.substr(at, nl - at));
    return v;
  };
  // lines of b not in a, a small diff's size
  auto changed = [&](const std::string& a, const std::string& b) {
    std::vector<std::string> la = lines(a), lb = lines(b);
    int n = 0;
    for (const std::string& l : lb) n += std::find(la.begin(), la.end(), l) == la.end();
    return n + (int)(la.size() > lb.size() ? la.size() - lb.size() : lb.size() - la.size());
  };
  const Json desc = Json::parse(old);
  EXPECT_EQ(FormatDescription(desc, old), old) << "nothing changed, nothing written differently";
  Json edited = desc;
  edited["items"][3]["items"][1]["duration"] = 7000;
  std::string text = FormatDescription(edited, old);
  EXPECT_EQ(Json::parse(text), edited);
  EXPECT_EQ(changed(old, text), 1) << text;
  EXPECT_NE(text.find("\n      {\"kind\": \"delay\", \"duration\": 7000},\n"), std::string::npos) << text;
  // a slide added at the end and a field added to a picture: their own lines, laid out like their neighbours
  edited["items"][1]["maxSize"] = "1920x1080";
  // The former last delay now needs a comma, which makes it equal to the old text's first delay
  // line, so it does not count as changed.
  edited["items"][3]["items"].push_back(Json::parse(R"({"kind": "show", "picture": "a.jpg", "startX": "centre", "startY": "centre", "effect": "PushLeft", "useScreenColour": false})"));
  text = FormatDescription(edited, old);
  EXPECT_EQ(Json::parse(text), edited);
  // The 7000 delay from the first edit, the picture with maxSize and the new slide are three
  // unknown lines, and the text is one line longer: 3 + 1 = 4.
  EXPECT_LE(changed(old, text), 4) << text;
  // As the last child, the slide has no comma and the loop's closing brackets follow on their old
  // line.
  EXPECT_NE(text.find("\n      {\"kind\": \"show\", \"picture\": \"a.jpg\", \"startX\": \"centre\", \"startY\": \"centre\", \"effect\": \"PushLeft\", \"useScreenColour\": false}\n    ]}"), std::string::npos) << text;
  // a removed slide takes its line with it; the rest stays
  edited = desc;
  edited["items"][3]["items"].erase(0);
  EXPECT_EQ(changed(old, FormatDescription(edited, old)), 1);
  // a previous text that is not JSON: laid out anew
  EXPECT_EQ(FormatDescription(desc, "{oops"), FormatDescription(desc));
}

TEST(StudioProblems, FindTheItemEachLineConcerns) {
  auto problem = [](const char* item, const char* itemText, const char* field, const char* message) {
    Problem p;
    p.file = "show.json", p.item = item, p.itemText = itemText, p.field = field, p.message = message;
    return p;
  };
  // The running number in the item text, such as 5, is not the index in the path; the location
  // expected below is the path, which the page can follow.
  const std::vector<Problem> report = {
      problem("items[3].items[1]", "item 5 \"Sunset\" (show, at items[3].items[1])", "effect", "unknown"),
      problem("items[0]", "item 0 (picture, at items[0])", "file", "not found"),
      problem("", "", "version", "9 is newer than 4.5"),
      problem("items[12].items[0].items[4]", "item 7 (delay, at items[12].items[0].items[4])", "duration", "not a number")};
  const auto problems = ShowProblems(report, "show.json");
  ASSERT_EQ(problems.size(), 4u);
  EXPECT_EQ(problems[0].location, "items[3].items[1]");
  EXPECT_EQ(problems[1].location, "items[0]");
  EXPECT_EQ(problems[2].location, "");
  // The page's problem has its field worked into the message, so the sentence is clear without a
  // separate field.
  EXPECT_EQ(problems[2].message, "field \"version\": 9 is newer than 4.5");
  EXPECT_EQ(problems[3].location, "items[12].items[0].items[4]");
}

// One value in every byte makes an even grey, so a whole frame can be compared with the picture's
// bytes at once.
PixelBuffer Solid(int w, int h, BYTE v) {
  PixelBuffer b;
  b.Resize(w, h);
  std::fill(b.rgb.begin(), b.rgb.end(), v);
  return b;
}

TEST(StudioEffectFrames, EveryEffectStartsOnTheSlideBeforeAndEndsOnThisOne) {
  const PixelBuffer from = Solid(48, 36, 0x20), to = Solid(48, 36, 0xD0);
  // Effect numbers run from 0 to 87.
  for (int effect = 0; effect < 88; ++effect) {
    EffectFrames frames;
    RenderEffectFrames(effect, 1000, from, to, frames);
    // Must be an ASSERT: front and back below need a frame to exist.
    ASSERT_GE(frames.frames.size(), 2u) << effect;
    EXPECT_LE(frames.frames.size(), (size_t)kMaxEffectFrames + 1) << effect;
    EXPECT_EQ(frames.frames.size(), frames.centiseconds.size());
    EXPECT_EQ(frames.frames.front(), from.rgb) << effect;
    if (effect != 65) EXPECT_EQ(frames.frames.back(), to.rgb) << effect;  // FadeToBlack ends on black
  }
}

TEST(StudioEffectFrames, ALongEffectKeepsFramesSpreadOverItsWholeRun) {
  // A slow speed gives many frame waits; the kept ones stay evenly spread and add up to its time.
  const PixelBuffer from = Solid(64, 400, 0x00), to = Solid(64, 400, 0xFF);
  EffectFrames frames;
  RenderEffectFrames(37 /* WipeDown */, 100, from, to, frames);
  // Shows that more frames were drawn than may be kept; otherwise nothing would have been thinned
  // out and the checks below would prove little.
  EXPECT_GT(frames.framesDrawn, kMaxEffectFrames);
  EXPECT_LE(frames.frames.size(), (size_t)kMaxEffectFrames + 1);
  EXPECT_GE(frames.frames.size(), (size_t)kMaxEffectFrames / 2);
  // The middle kept frame shows the wipe about half way.
  const std::vector<BYTE>& middle = frames.frames[frames.frames.size() / 2];
  size_t bright = 0;
  for (BYTE v : middle) bright += v == 0xFF;
  // A frame has 64 x 400 x 3 = 76800 bytes, so between 15360 and 61440 must be white. Keeping only
  // the first or last part of the run would put the middle frame outside that range.
  EXPECT_GT(bright, middle.size() / 5);
  EXPECT_LT(bright, middle.size() * 4 / 5);
}

}  // namespace
#endif
