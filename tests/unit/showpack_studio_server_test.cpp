// The studio's server over real HTTP on the loopback: every route, and the rules that keep other
// pages and other programs out (token, Host, origin, JSON bodies, paths held to the show's folder).
#if defined(SS_WITH_SHOWPACK) && defined(SS_SHOWPACK_STUDIO)
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "showpack_fixture.h"
#include "tools/showpack/photos/photo_show.h"
#include "tools/showpack/studio/base64.h"
#include "tools/showpack/studio/studio_pictures.h"
#include "tools/showpack/studio/studio_lock.h"
#include "tools/showpack/studio/studio_server.h"

namespace showpack_test {
namespace {

using Json = nlohmann::ordered_json;
// Runs the studio's server on a thread of its own and sends it real HTTP requests, then checks
// both the answers and the files on disk. The fixture gives each test a show folder, a server on a
// free port and a client; Path adds the token that Get and Post send along. Tests usually write
// show.json or upload pictures first, then ask a route to read, save, build or play them. Saves
// carry the revision of the text they replace, so a test must take it from the latest answer. The
// last tests cover quitting and the lock that keeps a second studio off the same show.
const char kToken[] = "0123456789abcdef0123456789abcdef";

// Holds one running server per test. The folder, the description path and the token are fixed
// before the server's thread starts, and the thread must be joined before the fixture goes away.
class StudioServerTest : public ShowpackTest {
 protected:
  // The show gets its own folder below dir, so tests can put files beside it that must stay out of
  // reach. The wait at the end takes any answer as a sign of life, even the refusal that token "x"
  // earns, and gives up after 200 tries with 10 ms between them.
  void SetUp() override {
    ShowpackTest::SetUp();
    mkdir((dir + "show").c_str(), 0755);
    folder = dir + "show/";
    description = folder + "show.json";
    server.reset(new StudioServer(description, kToken));
    server->SetRuntime(runtime);
    // Port 0 lets the system choose a free port, so the real number can be read only after Bind.
    ASSERT_TRUE(server->Bind(0));
    port = server->Port();
    // Run does not return until the server is stopped, so it needs its own thread.
    thread = std::thread([this] { server->Run(); });
    client.reset(new httplib::Client("127.0.0.1", port));
    // The server may still be on its way into its loop.
    for (int i = 0; i < 200 && !client->Get("/?token=x"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The order matters: Stop makes Run return, join waits for that, and only then does the base
  // class clean up. Destroying a std::thread that was not joined would end the whole test program.
  void TearDown() override {
    server->Stop();
    thread.join();
    ShowpackTest::TearDown();
  }

  // Appends the token with "?" or "&", whichever the route needs: "/api/show" gets "?token=",
  // "/api/thumb?file=a.png" gets "&token=". The token is all hex digits, so it needs no encoding.
  std::string Path(const std::string& route) const {
    return route + (route.find('?') == std::string::npos ? "?" : "&") + "token=" + kToken;
  }
  httplib::Result Get(const std::string& route, httplib::Headers headers = {}) {
    return client->Get(Path(route).c_str(), headers);
  }
  // Sends the body as application/json; the server answers 415 to other content types.
  httplib::Result Post(const std::string& route, const Json& body, httplib::Headers headers = {}) {
    return client->Post(Path(route).c_str(), headers, body.dump(), "application/json");
  }
  // Uses EXPECT and an early return because googletest's ASSERT macros work only in functions
  // returning void. Without an answer the caller gets a null Json.
  Json Upload(const std::string& name, const std::string& bytes, int expect) {
    auto r = Post("/api/upload", {{"name", name}, {"data", EncodeBase64((const unsigned char*)bytes.data(), bytes.size())}});
    EXPECT_TRUE(r);
    if (!r) return Json();
    EXPECT_EQ(r->status, expect) << name << ": " << r->body;
    return Json::parse(r->body);
  }
  // Asks the server for the show as it stands, including its text, revision and problems; the
  // tests use it instead of keeping their own copy.
  Json State() {
    auto r = Get("/api/show");
    EXPECT_TRUE(r && r->status == 200);
    return r ? Json::parse(r->body) : Json();
  }

  std::string folder, description;
  std::unique_ptr<StudioServer> server;
  std::unique_ptr<httplib::Client> client;
  std::thread thread;
  int port = 0;
};

TEST_F(StudioServerTest, RefusesRequestsThatAreNotFromItsOwnPage) {
  const std::string host = "127.0.0.1:" + std::to_string(port);
  // The wrong token differs from kToken only in its last character and the shorter one is its
  // first half, so a check that compared only a beginning would be caught. The path is a
  // std::string because Path returns a temporary that a pointer would outlive.
  struct Case {
    const char* what;
    std::string method, path, contentType;
    httplib::Headers headers;
    int status;
  } cases[] = {
      {"no token", "GET", "/api/show", "", {}, 403},
      {"a wrong token", "GET", "/api/show?token=0123456789abcdef0123456789abcdee", "", {}, 403},
      {"a shorter token", "GET", "/api/show?token=0123456789abcdef", "", {}, 403},
      {"the page without token", "GET", "/", "", {}, 403},
      {"a script without token", "GET", "/app.js", "", {}, 403},
      {"another host (DNS rebinding)", "GET", Path("/api/show"), "", {{"Host", "evil.example:" + std::to_string(port)}}, 403},
      {"another port", "GET", Path("/api/show"), "", {{"Host", "127.0.0.1:1"}}, 403},
      {"no port", "GET", Path("/api/show"), "", {{"Host", "127.0.0.1"}}, 403},
      {"localhost", "GET", Path("/api/show"), "", {{"Host", "localhost:" + std::to_string(port)}}, 200},
      {"the token as a header", "GET", "/api/show", "", {{"X-Studio-Token", kToken}}, 200},
      {"a form post", "POST", Path("/api/save"), "application/x-www-form-urlencoded", {}, 415},
      {"a text post", "POST", Path("/api/save"), "text/plain", {}, 415},
      {"another origin", "POST", Path("/api/save"), "application/json", {{"Origin", "http://evil.example"}}, 403},
      {"a cross-site fetch", "POST", Path("/api/save"), "application/json", {{"Sec-Fetch-Site", "cross-site"}}, 403},
      {"a preflight", "OPTIONS", Path("/api/save"), "", {{"Origin", "http://evil.example"}}, 405},
      {"DELETE", "DELETE", Path("/api/show"), "", {}, 405},
      {"PUT", "PUT", Path("/api/save"), "application/json", {}, 405},
      {"GET of a POST route", "GET", Path("/api/save"), "", {}, 404},
  };
  for (const Case& c : cases) {
    // The request is put together by hand, since the client's usual calls would not allow every
    // method and header in the table.
    httplib::Request req;
    req.method = c.method;
    req.path = c.path;
    req.headers = c.headers;
    // The body is well-formed JSON with a description, so a refusal must come from the header or
    // method under test and not from the content.
    if (!c.contentType.empty()) req.set_header("Content-Type", c.contentType), req.body = "{\"description\": {}}";
    // Cases that say nothing about Host get the right one, so only their own oddity can fail.
    if (!req.has_header("Host")) req.set_header("Host", host);
    httplib::Response res;
    httplib::Error error;
    // A refusal must be a proper HTTP answer; a dropped connection fails here.
    ASSERT_TRUE(client->send(req, res, error)) << c.what;
    EXPECT_EQ(res.status, c.status) << c.what << ": " << res.body;
    // Without this header a browser does not let a script from another origin read the answer.
    EXPECT_FALSE(res.has_header("Access-Control-Allow-Origin")) << c.what;
  }
  // The statuses alone do not prove that nothing was saved, so the disk is checked after all the
  // requests.
  EXPECT_FALSE(Exists(description)) << "a refused save wrote the show";
}

TEST_F(StudioServerTest, ThePageCarriesTheTokenToEveryFileItLoads) {
  auto page = Get("/");
  ASSERT_TRUE(page && page->status == 200);
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  // The token is part of the page's address, and this policy keeps the browser from passing that
  // address on in a Referer header.
  EXPECT_EQ(page->get_header_value("Referrer-Policy"), "no-referrer");
  // Scripts and styles are refused without the token, so the served HTML must already have it in
  // each link.
  EXPECT_NE(page->body.find("\"./app.js?token=" + std::string(kToken) + "\""), std::string::npos);
  EXPECT_NE(page->body.find("style.css?token=" + std::string(kToken)), std::string::npos);
  EXPECT_NE(page->body.find("\"importmap\""), std::string::npos);
  for (const char* asset : {"/app.js", "/model.js", "/style.css"}) {
    auto r = Get(asset);
    ASSERT_TRUE(r) << asset;
    EXPECT_EQ(r->status, 200) << asset;
  }
  // With a valid token an unknown name is simply not found, unlike the 403 for a missing token.
  auto missing = Get("/nothing.js");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
}

// A show made by 'new' names photos where they lie: what the description named when the studio
// opened it is shown as a thumbnail, and nothing the page saves later widens that.
TEST_F(StudioServerTest, ShowsThePhotosTheOpenedDescriptionNamesOutsideItsFolder) {
  // Both pictures lie outside the show's folder, and the description names only the first.
  WriteBytes(dir + "photo.png", Png(6, 4));
  WriteBytes(dir + "secret.png", Png(8, 8));
  WriteBytes(description, "{\"items\": [{\"kind\": \"picture\", \"file\": \"../photo.png\"}]}");
  // The fixture's server started before this description was written, so a second one is opened
  // after it.
  StudioServer opened(description, kToken);
  ASSERT_TRUE(opened.Bind(0));
  std::thread running([&] { opened.Run(); });
  httplib::Client other("127.0.0.1", opened.Port());
  for (int i = 0; i < 200 && !other.Get("/?token=x"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Gives 0 when no answer came, which matches none of the expected statuses.
  auto thumb = [&](const std::string& file) {
    auto r = other.Get(("/api/thumb?file=" + httplib::detail::encode_query_param(file) + "&token=" + kToken).c_str());
    return r ? r->status : 0;
  };
  EXPECT_EQ(thumb("../photo.png"), 200);
  EXPECT_EQ(thumb("../secret.png"), 403);
  // The file now names the second picture, yet the answer stays 403: the list from opening time is
  // not read again.
  WriteBytes(description, "{\"items\": [{\"kind\": \"picture\", \"file\": \"../secret.png\"}]}");
  EXPECT_EQ(thumb("../secret.png"), 403);
  // The thread uses opened by reference, so it has to finish before opened is destroyed at the end
  // of the test.
  opened.Stop();
  running.join();
}

TEST_F(StudioServerTest, ServesAndWritesOnlyInsideTheShowsFolder) {
  WriteBytes(dir + "secret.png", Png(8, 8));  // beside the show's folder, not in it
  WriteBytes(folder + "inside.png", Png(8, 8));
  // The link's own name is inside the folder and only its target is outside, so checking the name
  // alone would let it through.
  ASSERT_EQ(symlink((dir + "secret.png").c_str(), (folder + "link.png").c_str()), 0);
  const std::string secret = dir + "secret.png";
  // The list mixes climbing, absolute and drive paths, device names and other Windows spellings of
  // inside.png. That file exists, so those spellings are refused for their form and not because
  // nothing was found.
  for (const std::string& hostile : {std::string("../secret.png"), std::string("a/../../secret.png"),
                                     secret, std::string("..\\secret.png"), std::string("C:\\Windows\\win.ini"),
                                     std::string("C:secret.png"), std::string("CON"), std::string("nul.png"),
                                     std::string("COM1.bmp"), std::string("inside.png::$DATA"), std::string("inside.png."),
                                     std::string("link.png"), std::string("")}) {
    auto r = Get("/api/thumb?file=" + httplib::detail::encode_query_param(hostile));
    ASSERT_TRUE(r) << hostile;
    EXPECT_EQ(r->status, 403) << hostile << ": " << r->body;
  }
  // The "%2F" reaches the check as a slash, so the rule applies to the decoded name.
  auto encoded = Get("/api/thumb?file=..%2Fsecret.png");
  ASSERT_TRUE(encoded);
  EXPECT_EQ(encoded->status, 403);
  // Decodes to ".//inside.png", which is normalised to a name in the folder and accepted.
  auto inside = Get("/api/thumb?file=.%2F%2Finside.png&w=32&h=24");
  ASSERT_TRUE(inside);
  EXPECT_EQ(inside->status, 200) << inside->body;
  // The header gives the picture's own size, not the 32 x 24 asked for the thumbnail, whose body
  // is a BMP and so starts with "BM".
  EXPECT_EQ(inside->get_header_value("X-Picture-Size"), "8x8");
  EXPECT_EQ(inside->body.compare(0, 2, "BM"), 0);

  // An upload keeps only the name's last part, whatever path it claims.
  Json stored = Upload("../../evil.png", Png(4, 4), 200);
  EXPECT_EQ(stored["file"], "evil.png");
  EXPECT_TRUE(Exists(folder + "evil.png"));
  EXPECT_FALSE(Exists(dir + "evil.png"));
  EXPECT_EQ(Upload("C:\\Users\\me\\CON.png", Png(4, 4), 200)["file"], "file_CON.png");
  // ... in any language, only what Windows forbids in a name replaced
  EXPECT_EQ(Upload("Caf\u00e9 \u2013 RainDrops.png", Png(4, 4), 200)["file"], "Caf\u00e9 \u2013 RainDrops.png");
  EXPECT_TRUE(Exists(folder + "Caf\u00e9 \u2013 RainDrops.png"));
  EXPECT_EQ(Upload("\u6771\u4eac?.png", Png(5, 4), 200)["file"], "\u6771\u4eac_.png");

  // Download offers built screen savers only.
  auto json = Get("/api/download?file=inside.png");
  // The file exists and can be had as a thumbnail, so this 403 comes from its kind.
  ASSERT_TRUE(json);
  EXPECT_EQ(json->status, 403);
}

TEST_F(StudioServerTest, UploadsAreCheckedByContentAndNeverReplaceAFile) {
  struct Case {
    const char* name;
    // A std::string with its own length, because media bytes may contain zeros.
    std::string bytes;
    int status;
    const char* kind;
  } cases[] = {
      {"photo.png", Png(20, 10), 200, "picture"},
      {"photo.bmp", Bmp(12, 9), 200, "picture"},
      {"picture.jpg", "not a picture at all", 415, nullptr},
      {"cut.png", Png(64, 64).substr(0, 80), 415, nullptr},  // a PNG head over missing data
      {"anim.gif", Head("GIF89a"), 415, nullptr},           // a kind the show cannot hold
      {"tune.mid", Head("MThd\0\0\0\x06", 100), 200, "media"},
      {"song.mp3", Head("ID3\x03"), 200, "media"},
  };
  for (const Case& c : cases) {
    Json answer = Upload(c.name, c.bytes, c.status);
    if (c.kind) {
      EXPECT_EQ(answer["kind"], c.kind) << c.name;
      // What is stored must be the upload byte for byte, not a re-encoded picture.
      EXPECT_EQ(ReadBytes(folder + answer["file"].get<std::string>()), c.bytes) << c.name;
    } else {
      // The error names the file, so someone uploading several can tell which one failed.
      EXPECT_NE(answer["error"].get<std::string>().find(c.name), std::string::npos) << answer;
      EXPECT_FALSE(Exists(folder + c.name)) << c.name << " was stored";
    }
  }
  // The same name with other content is stored beside it; the same content is not stored twice.
  EXPECT_EQ(Upload("photo.png", Png(21, 10), 200)["file"], "photo-2.png");
  // photo.png was stored by the table above with 20 x 10 pixels; the 21 x 10 upload had to take
  // another name and leave it alone.
  EXPECT_EQ(ReadBytes(folder + "photo.png"), Png(20, 10));
  Json again = Upload("photo.png", Png(20, 10), 200);
  EXPECT_EQ(again["file"], "photo.png");
  // The answer still gives the name of the existing file, so the page can use it as after a normal
  // upload.
  EXPECT_EQ(again["stored"], false);

  auto broken = client->Post(Path("/api/upload").c_str(), R"({"name": "a.png", "data": "@@@="})", "application/json");
  ASSERT_TRUE(broken);
  EXPECT_EQ(broken->status, 413);
  // Sent through the client directly, since Post could not produce a body that breaks off in the
  // middle.
  auto notJson = client->Post(Path("/api/upload").c_str(), "{\"name\": ", "application/json");
  ASSERT_TRUE(notJson);
  EXPECT_EQ(notJson->status, 400);
}

TEST_F(StudioServerTest, OpensAHandWrittenShowUnchangedAndSavesAnOrdinaryOne) {
  // The uneven line breaks and spacing would reveal any rewriting, so equal bytes after State show
  // that opening a show only reads it.
  const std::string text = "{\"items\":[{\"kind\":\"picture\",\"name\":\"P\",\"file\":\"p.png\"},\n"
                           "  {\"kind\": \"show\", \"picture\": \"P\", \"effect\": \"WipeDown\"}],\n\"version\": 4.5}\n";
  WriteBytes(folder + "p.png", Png(16, 12));
  WriteBytes(description, text);
  Json state = State();
  EXPECT_EQ(state["text"], text);
  EXPECT_TRUE(state["problems"].empty()) << state["problems"];
  EXPECT_EQ(ReadBytes(description), text);

  // A save names the text it replaces; the page's field order is kept.
  Json desc = Json::parse(text);
  desc["items"][1]["effect"] = "SpiralClockwise";
  // The revision must be that of the text now on disk, which State has just returned.
  auto saved = Post("/api/save", {{"description", desc}, {"revision", state["revision"]}});
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->status, 200) << saved->body;
  const std::string written = ReadBytes(description);
  EXPECT_EQ(Json::parse(written), desc);
  EXPECT_LT(written.find("\"items\""), written.find("\"version\""));
  // Runs the command line's own validate over the saved file, so the studio's output is held to
  // the same rules as a show written by hand.
  auto check = Showpack({"validate", description});
  EXPECT_EQ(check.code, 0) << check.err;

  // A save over a text that changed meanwhile (an editor, another page) is refused.
  auto stale = Post("/api/save", {{"description", desc}, {"revision", state["revision"]}});
  ASSERT_TRUE(stale);
  // The first save changed the file, so the revision used again here is out of date. The answer is
  // 409 and the file keeps the first save's text.
  EXPECT_EQ(stale->status, 409);
  EXPECT_EQ(ReadBytes(description), written);
}

TEST_F(StudioServerTest, AShowThatIsNotJsonIsShownWithItsErrorAndNeverOverwritten) {
  // Breaks off inside an item, so it can be shown as text but not parsed.
  const std::string text = "{\"items\": [ {\"kind\": \"delay\", \n";
  WriteBytes(description, text);
  Json state = State();
  EXPECT_EQ(state["unreadable"], true);
  EXPECT_EQ(state["text"], text);
  ASSERT_EQ(state["problems"].size(), 1u);
  EXPECT_NE(state["problems"][0]["message"].get<std::string>().find("not valid JSON"), std::string::npos);
  // The revision is current, so this 409 comes from the unreadable text itself: saving over it
  // would lose what its author wrote.
  auto r = Post("/api/save", {{"description", {{"items", Json::array()}}}, {"revision", state["revision"]}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 409);
  EXPECT_EQ(ReadBytes(description), text);
}

TEST_F(StudioServerTest, ProblemsNameTheItemTheyConcern) {
  WriteBytes(description, R"({"items": [{"kind": "loop", "items": [
      {"kind": "show", "picture": "nobody"}, {"kind": "delay", "duration": "long"}]}]})");
  Json problems = State()["problems"];
  // The count is checked before the set is filled, because a set would hide a place reported
  // twice.
  ASSERT_EQ(problems.size(), 2u) << problems;
  std::set<std::string> places;
  for (const Json& p : problems) places.insert(p["location"].get<std::string>());
  // A set leaves the order of the two problems open.
  EXPECT_EQ(places, (std::set<std::string>{"items[0].items[0]", "items[0].items[1]"}));
}

TEST_F(StudioServerTest, BuildsWhatShowpackBuildMakesOfTheSavedShowAndOffersIt) {
  WriteBytes(folder + "p.bmp", Bmp(20, 10));
  Json desc = Json::parse(R"({"version": 4.5, "items": [{"kind": "picture", "name": "P", "file": "p.bmp"},
      {"kind": "show", "picture": "P", "effect": "WipeDown"}, {"kind": "delay", "duration": 1000}]})");
  // No show.json exists yet, and an empty revision stands for that.
  auto saved = Post("/api/save", {{"description", desc}, {"revision", ""}});
  ASSERT_TRUE(saved && saved->status == 200) << (saved ? saved->body : "no answer");
  auto built = Post("/api/build", Json::object());
  ASSERT_TRUE(built);
  ASSERT_EQ(built->status, 200) << built->body;
  Json answer = Json::parse(built->body);
  EXPECT_EQ(answer["file"], "show.scr");
  // The command line builds the same description with the same runtime, so the two files can be
  // compared byte for byte.
  auto reference = Showpack({"build", description, "-o", dir + "reference.scr", "--runtime", runtime});
  ASSERT_EQ(reference.code, 0) << reference.err;
  auto download = Get("/api/download?file=show.scr");
  ASSERT_TRUE(download && download->status == 200);
  EXPECT_EQ(download->body, ReadBytes(dir + "reference.scr"));
  EXPECT_EQ(download->get_header_value("Content-Disposition"), "attachment; filename=\"show.scr\"");

  // A show that fails a check is not built, and says where.
  desc["items"][1]["picture"] = "nobody";
  // The revision comes from the previous save's answer, read before saved is overwritten. Saving
  // accepts a show with a problem; it is the build that refuses it with 422.
  saved = Post("/api/save", {{"description", desc}, {"revision", Json::parse(saved->body)["revision"]}});
  ASSERT_TRUE(saved && saved->status == 200);
  built = Post("/api/build", Json::object());
  ASSERT_TRUE(built);
  EXPECT_EQ(built->status, 422);
  Json failed = Json::parse(built->body);
  ASSERT_FALSE(failed["problems"].empty()) << failed;
  EXPECT_EQ(failed["problems"][0]["location"], "items[1]") << failed;
  // The earlier build must survive a failed one, so the .scr is still the one compared above.
  EXPECT_EQ(ReadBytes(folder + "show.scr"), ReadBytes(dir + "reference.scr")) << "a failed build replaced the .scr";
}

TEST_F(StudioServerTest, PlaysAnEffectOverTheTwoPicturesItIsGiven) {
  const int w = 64, h = 48;
  // Raw pictures of three bytes per pixel: 64 x 48 x 3 = 9216 bytes each.
  std::string from((size_t)w * h * 3, '\x10'), to((size_t)w * h * 3, '\xE0');
  auto encode = [](const std::string& s) { return EncodeBase64((const unsigned char*)s.data(), s.size()); };
  auto r = Post("/api/effect", {{"effect", 37}, {"speed", 900}, {"width", w}, {"height", h}, {"from", encode(from)}, {"to", encode(to)}});
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  const size_t frames = std::stoul(r->get_header_value("X-Frames"));
  ASSERT_GT(frames, 3u);
  // Frames follow each other with nothing between them, so the body is exactly the frame count
  // times 9216 and can be cut at fixed steps.
  ASSERT_EQ(r->body.size(), frames * from.size());
  EXPECT_EQ(r->body.substr(0, from.size()), from);                 // the slide before
  EXPECT_EQ(r->body.substr(r->body.size() - to.size()), to);        // this slide, whole
  // The header holds a JSON array with one time for each frame.
  EXPECT_EQ(Json::parse(r->get_header_value("X-Frame-Centiseconds")).size(), frames);

  // In turn: 88 is one past the last effect, the width is far too large, and the picture is three
  // bytes, one pixel, short of the size given.
  for (const Json& bad : {Json{{"effect", 88}, {"width", w}, {"height", h}, {"to", encode(to)}},
                          Json{{"effect", 37}, {"width", 100000}, {"height", h}, {"to", encode(to)}},
                          Json{{"effect", 37}, {"width", w}, {"height", h}, {"to", encode(to.substr(3))}}}) {
    auto refused = Post("/api/effect", bad);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400) << bad.dump().substr(0, 60);
  }
}

#ifdef SS_SHOWPACK_RENDER
TEST_F(StudioServerTest, PlaysTheSavedShowIntoFrames) {
  WriteBytes(folder + "p.bmp", Bmp(20, 10));
  // Written straight to disk: the route plays the show as saved and receives only size and speed
  // in the request.
  WriteBytes(description, R"({"items": [{"kind": "picture", "name": "P", "file": "p.bmp"},
      {"kind": "show", "picture": "P"}, {"kind": "delay", "duration": 2000}]})");
  auto r = Post("/api/render", {{"width", 64}, {"height", 48}, {"fps", 5}});
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  // PNG frames differ in length, so this header lists each one's size in bytes for cutting the
  // body apart.
  const Json sizes = Json::parse(r->get_header_value("X-Frame-Sizes"));
  ASSERT_GE(sizes.size(), 10u);  // two seconds at five frames a second
  // render's report, naming no file (the frames never were files)
  EXPECT_EQ(Json::parse(r->get_header_value("X-Render-Report")).get<std::string>(),
            std::to_string(sizes.size()) + " frames of 64x48 at 5 fps, 2.000 s of show");
  // Adds up the sizes to find where each frame starts, and checks for the PNG signature there.
  // Ending exactly at the body's length shows that nothing is missing or left over.
  size_t total = 0;
  for (const Json& size : sizes) {
    EXPECT_EQ(r->body.compare(total, 4, "\x89PNG"), 0) << "frame at " << total;
    total += size.get<size_t>();
  }
  EXPECT_EQ(total, r->body.size());

  WriteBytes(description, R"({"items": [{"kind": "show", "picture": "nobody"}]})");
  auto refused = Post("/api/render", {{"width", 64}, {"height", 48}});
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 422);
  EXPECT_EQ(Json::parse(refused->body)["problems"][0]["location"], "items[0]") << refused->body;
  // The description on disk still names a missing picture, which gave 422 just above, so a 400
  // here means the size is checked first.
  auto tooLarge = Post("/api/render", {{"width", 100000}, {"height", 48}});
  ASSERT_TRUE(tooLarge);
  EXPECT_EQ(tooLarge->status, 400);
}
#endif

TEST_F(StudioServerTest, ThumbnailsShowThePictureAsTheBuildMakesItReady) {
  JpegWithExif(folder + "storm.jpg", 60, 40, 6, "2021:07:04 10:20:30");  // taken upright: 40 x 60
  struct Case {
    // The 40 x 60 picture held to 20 x 20 is scaled by a third, giving 13 x 20. In the last case
    // the picture's own prepare settings override the show's: null lifts the limit and upright
    // false leaves the stored 60 x 40.
    std::string query, size;
  } cases[] = {
      {"", "40x60"},
      {"&pictures=" + httplib::detail::encode_query_param("{\"maxSize\": \"20x20\"}"), "13x20"},
      {"&pictures=" + httplib::detail::encode_query_param("{\"maxSize\": \"20x20\"}") + "&prepare=" +
           httplib::detail::encode_query_param("{\"maxSize\": null, \"upright\": false}"),
       "60x40"},
  };
  for (const Case& c : cases) {
    auto r = Get("/api/thumb?file=storm.jpg&w=64&h=64" + c.query);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << r->body;
    EXPECT_EQ(r->get_header_value("X-Picture-Size"), c.size) << c.query;
  }
  // the upright thumbnail is taller than wide: black at the sides, the picture in the middle
  auto r = Get("/api/thumb?file=storm.jpg&w=64&h=64");
  PixelBuffer thumb;
  std::string why;
  ASSERT_TRUE(DecodePictureBytes(r->body.data(), r->body.size(), thumb, why)) << why;
  // At full height the picture fills about 43 of the 64 columns, leaving some ten on each side.
  // Column 2 is therefore border, while column 32 is picture even near the top.
  EXPECT_EQ(thumb.Pixel(2, 32), 0u);
  EXPECT_NE(thumb.Pixel(32, 2), 0u);
}

TEST_F(StudioServerTest, AnUploadedPictureComesWithTheItemsNewMakesOfIt) {
  Json small = Upload("small.bmp", Bmp(150, 91), 200);
  // A small picture is shown at twice its width, 150 to 300, and is not fitted to the screen; the
  // large one below is.
  EXPECT_EQ(small["picture"]["displayWidth"], 300);
  EXPECT_FALSE(small["picture"].contains("fitToScreen"));
  Json large = Upload("large.bmp", Bmp(800, 600), 200);
  EXPECT_EQ(large["picture"]["fitToScreen"], true);
  // A slide is two items in order: the show, then the delay that keeps it up.
  ASSERT_EQ(large["slide"].size(), 2u);
  EXPECT_EQ(large["slide"][0]["kind"], "show");
  EXPECT_FALSE(large["slide"][0].contains("effectSpeed")) << "new's speed: the default";
  EXPECT_EQ(large["slide"][1]["duration"], 5000);
  EXPECT_EQ(State()["photoEffects"].size(), (size_t)kPhotoEffectCount);
}

TEST_F(StudioServerTest, QuitEndsTheServer) {
  auto r = Post("/api/quit", Json::object());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  // Comes back only if quitting really ended Run; otherwise the test hangs here.
  thread.join();  // Run returned
  // TearDown joins the thread again, and joining one already joined throws, so an empty thread
  // takes its place.
  thread = std::thread([] {});
}

TEST_F(StudioServerTest, ASecondStudioOnTheSameShowIsRefused) {
  StudioLock first(description), second(description);
  std::string why;
  // The address handed to Acquire is kept with the lock, so that a later studio can say where the
  // first one is.
  ASSERT_TRUE(first.Acquire("http://127.0.0.1:1/", why)) << why;
  EXPECT_FALSE(second.Acquire("http://127.0.0.1:2/", why));
  EXPECT_NE(why.find("another showpack studio"), std::string::npos) << why;
  // The address must be the holder's, ending in 1, and not the one the second lock offered.
  EXPECT_NE(why.find("http://127.0.0.1:1/"), std::string::npos) << why;

  // Through the command line, with the same message.
  auto refused = Showpack({"studio", description, "--no-open"});
  // The first lock is still held in this scope, so the command ends with code 2 instead of
  // starting to serve.
  EXPECT_EQ(refused.code, 2);
  EXPECT_NE(refused.err.find("another showpack studio"), std::string::npos) << refused.err;
}

TEST_F(StudioServerTest, ALockLeftByAStudioThatEndedIsTakenOver) {
  // The lock file holds a process number and an address. The file alone does not keep others out:
  // when no process has that number, Acquire takes the lock over.
  WriteBytes(description + ".lock", "999999999 http://127.0.0.1:9/\n");  // no such process
  StudioLock lock(description);
  std::string why;
  EXPECT_TRUE(lock.Acquire("here", why)) << why;
}

}  // namespace
}  // namespace showpack_test
#endif
