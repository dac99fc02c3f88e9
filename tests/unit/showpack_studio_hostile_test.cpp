// The studio and showpack against hostile folders and descriptions: files that are no regular files,
// descriptions nested or sized past the limits, effect speeds no saver plays, files outside the
// show's folder, a second studio racing for the same show.
#if defined(SS_WITH_SHOWPACK) && defined(SS_SHOWPACK_STUDIO)
#include <httplib.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "showpack_fixture.h"
#include "tools/showpack/description/json_parse.h"
#include "tools/showpack/io/errors.h"
#include "tools/showpack/studio/base64.h"
#include "tools/showpack/studio/open_browser.h"
#include "tools/showpack/studio/studio_lock.h"
#include "tools/showpack/studio/studio_pictures.h"
#include "tools/showpack/studio/studio_server.h"
#include "transitions/effect_ids.h"

namespace showpack_test {
namespace {

using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;
const char kToken[] = "0123456789abcdef0123456789abcdef";

std::string Nested(int depth, const std::string& open, const std::string& inner, const std::string& close) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  s += inner;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

class StudioHostileTest : public ShowpackTest {
 protected:
  void SetUp() override {
    ShowpackTest::SetUp();
    mkdir((dir + "show").c_str(), 0755);
    folder = dir + "show/";
    description = folder + "show.json";
  }
  void TearDown() override {
    Close();
    ShowpackTest::TearDown();
  }
  // A studio on the description as it is now (the files it names are noted when it opens).
  void Open() {
    Close();
    server.reset(new StudioServer(description, kToken));
    server->SetRuntime(runtime);
    ASSERT_TRUE(server->Bind(0));
    thread = std::thread([this] { server->Run(); });
    client.reset(new httplib::Client("127.0.0.1", server->Port()));
    client->set_read_timeout(20, 0);
  }
  void Close() {
    if (!server) return;
    server->Stop();
    thread.join();
    server.reset();
  }
  std::string Path(const std::string& route) const {
    return route + (route.find('?') == std::string::npos ? "?" : "&") + "token=" + kToken;
  }
  httplib::Result Get(const std::string& route) { return client->Get(Path(route).c_str()); }
  httplib::Result Post(const std::string& route, const std::string& body) {
    return client->Post(Path(route).c_str(), body, "application/json");
  }
  std::string Thumb(const std::string& file) { return "/api/thumb?file=" + httplib::detail::encode_query_param(file); }

  std::string folder, description;
  std::unique_ptr<StudioServer> server;
  std::unique_ptr<httplib::Client> client;
  std::thread thread;
};

// A FIFO never blocks the studio or showpack: it is refused at once, and the studio goes on.
TEST_F(StudioHostileTest, FilesThatAreNotRegularAreRefusedAtOnce) {
  ASSERT_EQ(mkfifo((folder + "pipe.png").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((dir + "outside.png").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((folder + "pipe.wav").c_str(), 0600), 0);
  WriteBytes(description, R"({"items": [{"kind": "picture", "name": "P", "file": "../outside.png"},
      {"kind": "show", "picture": "P"}]})");
  Open();
  for (const std::string& file : {std::string("pipe.png"), std::string("../outside.png"), std::string("/dev/zero"),
                                  dir + "outside.png"}) {
    const auto start = Clock::now();
    auto r = Get(Thumb(file));
    ASSERT_TRUE(r) << file << ": no answer";
    EXPECT_GE(r->status, 400) << file;
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5)) << file;
  }
  auto state = Get("/api/show");
  ASSERT_TRUE(state && state->status == 200) << "the studio hangs after a FIFO";
  // A name on disk that is no UTF-8, in a problem the studio reports: answered, not a failure.
  WriteBytes(description, "{\"items\": [{\"kind\": \"picture\", \"name\": \"P\", \"file\": \"x\xff.png\"}]}");
  state = Get("/api/show");
  ASSERT_TRUE(state);
  EXPECT_EQ(state->status, 200) << state->body.substr(0, 200);

  // showpack itself: a description that names a FIFO, and a FIFO as the description.
  WriteBytes(dir + "sound.json", R"({"items": [{"kind": "media", "name": "S", "file": "show/pipe.wav", "type": "wav"}]})");
  for (const std::vector<std::string>& args : {std::vector<std::string>{"validate", dir + "sound.json"},
                                               std::vector<std::string>{"build", dir + "sound.json", "-o", dir + "s.scr",
                                                                        "--runtime", runtime},
                                               std::vector<std::string>{"validate", dir + "outside.png"}}) {
    const auto start = Clock::now();
    auto run = Showpack(args);
    EXPECT_NE(run.code, 0) << args[0] << " " << args[1];
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10)) << args[0] << " " << args[1];
  }
  EXPECT_FALSE(Exists(dir + "s.scr"));
}

// Nesting and size are bounded wherever a description is read: the reader, validate, the studio.
TEST_F(StudioHostileTest, DescriptionsPastTheLimitsFailWithAMessageNamingThem) {
  const std::string depthWord = std::to_string(kMaxDescriptionDepth) + " levels";
  // 100,000 loops within loops, as a file: validate and the studio say so and go on.
  WriteBytes(description, "{\"items\": " + Nested(100000, "[{\"kind\": \"loop\", \"items\": ", "[]", "}]") + "}");
  auto validate = Showpack({"validate", description});
  EXPECT_EQ(validate.code, kExitInvalidShow);
  EXPECT_NE(validate.err.find(depthWord), std::string::npos) << validate.err.substr(0, 300);
  Open();
  auto state = Get("/api/show");
  ASSERT_TRUE(state);
  ASSERT_EQ(state->status, 200);
  Json shown = Json::parse(state->body);
  EXPECT_EQ(shown["unreadable"], true);
  ASSERT_FALSE(shown["problems"].empty());
  EXPECT_NE(shown["problems"][0]["message"].get<std::string>().find(depthWord), std::string::npos) << shown["problems"];
  const std::string before = ReadBytes(description);
  auto over = Post("/api/save", R"({"description": {"items": []}, "revision": ")" + shown["revision"].get<std::string>() + "\"}");
  ASSERT_TRUE(over);
  EXPECT_EQ(over->status, 409) << "a save replaced a description it cannot show";
  EXPECT_EQ(ReadBytes(description), before);

  // Saves: deep lists, deep objects, deep loops, a large show.
  remove(description.c_str());
  Open();
  struct Case {
    const char* what;
    std::string description;
    int status;
  } cases[] = {
      {"100,000 lists", Nested(100000, "[", "", "]"), 413},
      {"5,000 lists", "{\"x\": " + Nested(5000, "[", "", "]") + "}", 413},
      {"5,000 objects", "{\"x\": " + Nested(5000, "{\"a\": ", "1", "}") + "}", 413},
      {"just past the limit", "{\"x\": " + Nested(kMaxDescriptionDepth, "[", "", "]") + "}", 413},
      {"at the limit", "{\"x\": " + Nested(kMaxDescriptionDepth - 1, "[", "", "]") + "}", 200},
      {"brackets in strings count for nothing", "{\"x\": \"" + std::string(10000, '[') + "\"}", 200},
      {"wide at depth", "{\"x\": " + Nested(90, "[", "[" + [] {
         std::string many;
         for (int i = 0; i < 100000; ++i) many += i ? ",[]" : "[]";
         return many;
       }() + "]", "]") + "}", 413},
  };
  std::string revision;
  for (const Case& c : cases) {
    auto r = Post("/api/save", "{\"description\": " + c.description + ", \"revision\": \"" + revision + "\"}");
    ASSERT_TRUE(r) << c.what;
    EXPECT_EQ(r->status, c.status) << c.what << ": " << r->body.substr(0, 200);
    if (c.status != 200) EXPECT_NE(r->body.find("MB"), r->body.find(depthWord)) << c.what;
    if (r->status == 200) revision = Json::parse(r->body)["revision"];
    struct stat st;
    if (stat(description.c_str(), &st) == 0) EXPECT_LE((size_t)st.st_size, kMaxDescriptionBytes) << c.what;
  }
}

// Every effect at every speed an item can hold ends, as the saver would play it, the longest cut to
// a preview; the page's own request for the issue's two cases is answered at once.
TEST_F(StudioHostileTest, EffectPreviewsEndWhateverTheSpeed) {
  const int w = 48, h = 36;
  PixelBuffer from, to;
  from.Resize(w, h);
  to.Resize(w, h);
  from.Fill(RGB(10, 20, 30));
  for (size_t i = 0; i < to.rgb.size(); ++i) to.rgb[i] = (BYTE)(i * 7);
  const int speeds[] = {INT32_MIN, INT32_MIN + 1100, -100000, -1, 0, 100, 1099, 1100, 1101, 100000, INT32_MAX - 1100, INT32_MAX};
  int cut = 0, runs = 0;
  for (int effect = 0; effect < kEffectCount; ++effect)
    for (int speed : speeds) {
      EffectFrames frames;
      RenderEffectFrames(effect, speed, from, to, frames);
      ++runs;
      ASSERT_FALSE(frames.frames.empty()) << effect << " at " << speed;
      EXPECT_LE(frames.frames.size(), (size_t)kMaxEffectFrames + 1) << effect << " at " << speed;
      if (frames.cut) {
        ++cut;
        EXPECT_EQ(frames.frames.back(), to.rgb) << effect << " at " << speed << ": a cut effect ends elsewhere";
      }
    }
  EXPECT_EQ(runs, kEffectCount * 12);
  EXPECT_GT(cut, 0) << "no speed made any effect too long to preview";
  EXPECT_EQ(SaverEffectSpeed(INT32_MIN), (int)(1100u + 2147483648u));
  EXPECT_EQ(SaverEffectSpeed(100), 1000);

  // Cancelled (the studio stopping): cut at once.
  std::atomic<bool> cancel{true};
  EffectFrames frames;
  RenderEffectFrames(37, 100, from, to, frames, &cancel);
  EXPECT_TRUE(frames.cut);
  EXPECT_EQ(frames.frames.back(), to.rgb);

  Open();
  auto rgb = EncodeBase64(to.rgb.data(), to.rgb.size());
  for (const Json& body : {Json{{"effect", 4}, {"speed", INT32_MAX}}, Json{{"effect", 65}, {"speed", INT32_MIN}},
                           Json{{"effect", 4}, {"speed", 2147483648LL}}, Json{{"effect", 4}, {"speed", 1e300}},
                           Json{{"effect", "4"}}, Json{{"effect", 4}, {"speed", -2147483649LL}}}) {
    Json request = body;
    request["width"] = w, request["height"] = h, request["to"] = rgb;
    const auto start = Clock::now();
    auto r = Post("/api/effect", request.dump());
    ASSERT_TRUE(r) << body;
    const bool inRange = body["effect"].is_number() && body["speed"].is_number_integer() &&
                         body["speed"].get<int64_t>() >= INT32_MIN && body["speed"].get<int64_t>() <= INT32_MAX;
    EXPECT_EQ(r->status, inRange ? 200 : 400) << body << ": " << r->body.substr(0, 100);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(kMaxEffectWorkMs + 5000)) << body;
  }
}

// The browser is handed a private file that forwards to the address: the token is on no command
// line and in no file that another user may read.
TEST_F(StudioHostileTest, TheTokenIsGivenToTheBrowserInAPrivateFile) {
  const std::string bin = dir + "bin/";
  mkdir(bin.c_str(), 0755);
  // A stand-in for xdg-open that notes its arguments and what the file it was given says.
  WriteBytes(bin + "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + dir + "args.tmp\n"
             "f=$(printf '%s' \"$1\" | sed 's|^file://||')\ncat \"$f\" > " + dir + "page.tmp\n"
             "stat -c '%a' \"$f\" \"$(dirname \"$f\")\" > " + dir + "modes.tmp\n"
             "mv " + dir + "args.tmp " + dir + "args\n");
  chmod((bin + "xdg-open").c_str(), 0755);
  const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
  const std::string url = "http://127.0.0.1:5/?token=" + std::string(kToken);
  std::string file;
  {
    BrowserOpener browser;
    browser.Open(url);
    file = browser.file();
    for (int i = 0; i < 100 && !Exists(dir + "args"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(Exists(dir + "args")) << "the browser was not started";
    EXPECT_EQ(ReadBytes(dir + "args").find(kToken), std::string::npos) << "the token is on a command line";
    EXPECT_EQ(ReadBytes(dir + "args").compare(0, 7, "file://"), 0);
    EXPECT_NE(ReadBytes(dir + "page.tmp").find(url), std::string::npos);
    EXPECT_EQ(ReadBytes(dir + "modes.tmp"), "600\n700\n") << "the file or its folder is readable by others";
    EXPECT_TRUE(Exists(file));
  }
  EXPECT_FALSE(Exists(file)) << "the forwarding file outlived the studio";
  EXPECT_NE(ForwardingPage(url).find("http-equiv=\"refresh\" content=\"0; url=" + url + "\""), std::string::npos);
}

// Twelve studios started at once on one show, twenty times, and a lock taken and let go by many
// threads at once: never two holders.
TEST_F(StudioHostileTest, OneStudioPerShowWithoutRaces) {
  for (int trial = 0; trial < 20; ++trial) {
    int results[2], go[2];
    ASSERT_EQ(pipe(results), 0);
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < 12; ++i) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {  // a studio starting: it says whether it got the lock, then holds it until told
        close(results[0]), close(go[1]);
        {
          StudioLock lock(description);
          std::string why;
          const char got = lock.Acquire("http://127.0.0.1:" + std::to_string(1000 + i) + "/", why) ? 'y' : 'n';
          char c;
          if (write(results[1], &got, 1) != 1 || read(go[0], &c, 1) < 0) _exit(2);
        }
        _exit(0);
      }
      children.push_back(child);
    }
    close(results[1]), close(go[0]);
    int held = 0, answered = 0;
    char c;
    while (answered < 12 && read(results[0], &c, 1) == 1) ++answered, held += c == 'y';
    close(go[1]);  // all of them end now
    for (pid_t child : children) waitpid(child, nullptr, 0);
    close(results[0]);
    EXPECT_EQ(answered, 12) << "trial " << trial;
    EXPECT_EQ(held, 1) << "trial " << trial;
  }
  EXPECT_FALSE(Exists(description + ".lock")) << "the last holder left its lock behind";

  std::atomic<int> holders{0}, most{0}, taken{0};
  std::vector<std::thread> churn;
  for (int i = 0; i < 8; ++i)
    churn.emplace_back([&] {
      for (int round = 0; round < 200; ++round) {
        StudioLock lock(description);
        std::string why;
        if (!lock.Acquire("here", why)) continue;
        ++taken;
        const int now = ++holders;
        for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {}
        std::this_thread::yield();
        --holders;
      }
    });
  for (std::thread& t : churn) t.join();
  EXPECT_EQ(most, 1) << "two held the lock at once";
  EXPECT_GT(taken, 8);

  // A lock whose owner died is no lock at all: the file left behind is taken.
  WriteBytes(description + ".lock", "999999 http://127.0.0.1:9/\n");
  StudioLock after(description);
  std::string why;
  EXPECT_TRUE(after.Acquire("here", why)) << why;
}

// What a build embeds is what the author chose. The studio: files in the folder, and those the
// description named when it was opened. The command line: files outside the folder only when they
// are pictures or media by their content, or with --allow-outside.
TEST_F(StudioHostileTest, ABuildEmbedsOnlyWhatTheAuthorChose) {
  const std::string secret = "the secret bytes of another file";
  WriteBytes(dir + "secret.txt", secret);
  WriteBytes(dir + "photo.png", Png(8, 6));
  WriteBytes(dir + "other.png", Png(9, 6));
  WriteBytes(folder + "inside.png", Png(7, 5));
  ASSERT_EQ(symlink((dir + "secret.txt").c_str(), (folder + "link.wav").c_str()), 0);
  auto show = [](const std::string& file, const std::string& kind) {
    return R"({"items": [{"kind": "picture", "name": "P", "file": "inside.png"}, {"kind": "show", "picture": "P"},
        {"kind": ")" + kind + R"(", "name": "F", "file": ")" + file + R"(", "type": "wav"}]})";
  };
  WriteBytes(description, R"({"items": [{"kind": "picture", "name": "P", "file": "../photo.png"},
      {"kind": "show", "picture": "P"}]})");
  Open();
  auto build = [&](const std::string& text) {
    auto state = Get("/api/show");
    EXPECT_TRUE(state && state->status == 200);
    const std::string revision = Json::parse(state->body)["revision"];
    auto saved = Post("/api/save", "{\"description\": " + text + ", \"revision\": \"" + revision + "\"}");
    EXPECT_TRUE(saved && saved->status == 200) << (saved ? saved->body : "");
    auto built = Post("/api/build", "{}");
    EXPECT_TRUE(built);
    return built ? built->status : 0;
  };
  struct Case {
    const char* what;
    std::string text;
    int status;
  } cases[] = {
      {"the photo it was opened with", R"({"items": [{"kind": "picture", "name": "P", "file": "../photo.png"},
          {"kind": "show", "picture": "P"}]})", 200},
      {"a file in the folder", R"({"items": [{"kind": "picture", "name": "P", "file": "inside.png"},
          {"kind": "show", "picture": "P"}]})", 200},
      {"a secret as a sound", show("../secret.txt", "media"), 422},
      {"a secret by its absolute path", show(dir + "secret.txt", "media"), 422},
      {"a secret through a link in the folder", show("link.wav", "media"), 422},
      {"a picture outside it was not opened with", R"({"items": [{"kind": "picture", "name": "P", "file": "../other.png"},
          {"kind": "show", "picture": "P"}]})", 422},
  };
  for (const Case& c : cases) {
    remove((folder + "show.scr").c_str());
    EXPECT_EQ(build(c.text), c.status) << c.what;
    if (c.status != 200) EXPECT_FALSE(Exists(folder + "show.scr")) << c.what;
    else EXPECT_TRUE(Exists(folder + "show.scr")) << c.what;
  }
  Close();

  // A description from elsewhere, opened as it came, that names a private file: not embedded either.
  WriteBytes(description, show("../secret.txt", "media"));
  Open();
  remove((folder + "show.scr").c_str());
  auto opened = Post("/api/build", "{}");
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->status, 422) << opened->body.substr(0, 300);
  EXPECT_FALSE(Exists(folder + "show.scr"));
  Close();

  // The command line: a description from elsewhere that names a private file.
  WriteBytes(dir + "foreign.json", show("../secret.txt", "media"));
  rename((dir + "foreign.json").c_str(), (folder + "foreign.json").c_str());
  auto refused = Showpack({"build", folder + "foreign.json", "-o", dir + "f.scr", "--runtime", runtime});
  EXPECT_EQ(refused.code, kExitInvalidShow);
  EXPECT_NE(refused.err.find("--allow-outside"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("secret.txt"), std::string::npos) << refused.err;
  EXPECT_FALSE(Exists(dir + "f.scr"));
  auto allowed = Showpack({"build", folder + "foreign.json", "-o", dir + "f.scr", "--runtime", runtime, "--allow-outside"});
  EXPECT_EQ(allowed.code, 0) << allowed.err;
  ASSERT_EQ(Showpack({"dump", dir + "f.scr", "-o", dir + "dumped"}).code, 0);
  bool found = false;
  if (DIR* d = opendir((dir + "dumped").c_str())) {
    while (dirent* e = readdir(d)) found |= ReadBytes(dir + "dumped/" + e->d_name) == secret;
    closedir(d);
  }
  EXPECT_TRUE(found) << "--allow-outside did not embed the file";
  // Photos where they lie (a show made by new) need no option; nor does a file inside the folder.
  WriteBytes(folder + "photos.json", R"({"items": [{"kind": "picture", "name": "P", "file": "../photo.png"},
      {"kind": "show", "picture": "P"}, {"kind": "media", "name": "S", "file": "link.wav", "type": "wav"}]})");
  auto photos = Showpack({"build", folder + "photos.json", "-o", dir + "p.scr", "--runtime", runtime});
  EXPECT_NE(photos.code, 0) << "a link to a private file counts as where it leads";
  WriteBytes(folder + "photos.json", R"({"items": [{"kind": "picture", "name": "P", "file": "../photo.png"},
      {"kind": "show", "picture": "P"}], "trailer": "../secret.txt"})");
  EXPECT_NE(Showpack({"build", folder + "photos.json", "-o", dir + "p.scr", "--runtime", runtime}).code, 0)
      << "a trailer from outside";
  WriteBytes(folder + "photos.json", R"({"items": [{"kind": "picture", "name": "P", "file": "../photo.png"},
      {"kind": "show", "picture": "P"}]})");
  auto fine = Showpack({"build", folder + "photos.json", "-o", dir + "p.scr", "--runtime", runtime});
  EXPECT_EQ(fine.code, 0) << fine.err;
}

#ifdef SS_SHOWPACK_RENDER
// A whole-show preview of an hour of show is cut after its time here: the frames so far, said so.
TEST_F(StudioHostileTest, AWholeShowPreviewIsCutAfterItsTime) {
  WriteBytes(folder + "p.bmp", Bmp(64, 48));
  WriteBytes(description, R"({"items": [{"kind": "picture", "name": "P", "file": "p.bmp"},
      {"kind": "show", "picture": "P"}, {"kind": "delay", "duration": 3600000}]})");
  Open();
  const auto start = Clock::now();
  auto r = Post("/api/render", R"({"width": 1280, "height": 960, "fps": 30})");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body.substr(0, 200);
  EXPECT_EQ(r->get_header_value("X-Render-Cut"), "1");
  EXPECT_NE(r->get_header_value("X-Render-Report").find("cut"), std::string::npos);
  EXPECT_GT(Json::parse(r->get_header_value("X-Frame-Sizes")).size(), 0u);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(40));
  // The studio goes on.
  auto state = Get("/api/show");
  EXPECT_TRUE(state && state->status == 200);
}
#endif

// An upload never becomes the description, its lock or its build, even before they exist.
TEST_F(StudioHostileTest, AnUploadNeverTakesTheStudiosOwnNames) {
  Open();
  for (const char* name : {"show.json", "SHOW.JSON", "show.json.lock", "show.scr", "Show.Scr"}) {
    auto r = Post("/api/upload", Json{{"name", name}, {"data", EncodeBase64((const unsigned char*)Png(4, 4).data(), Png(4, 4).size())}}.dump());
    ASSERT_TRUE(r) << name;
    ASSERT_EQ(r->status, 200) << name << ": " << r->body;
    const std::string stored = Json::parse(r->body)["file"];
    EXPECT_NE(stored, name);
    EXPECT_TRUE(Exists(folder + stored)) << stored;
  }
  EXPECT_FALSE(Exists(description)) << "an upload made the description";
  EXPECT_FALSE(Exists(folder + "show.scr"));
  auto state = Get("/api/show");
  ASSERT_TRUE(state && state->status == 200);
  EXPECT_TRUE(Json::parse(state->body)["text"].is_null()) << "the studio took an upload for its show";
}

}  // namespace
}  // namespace showpack_test
#endif
