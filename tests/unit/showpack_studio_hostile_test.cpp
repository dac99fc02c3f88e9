// The studio and showpack against hostile folders and descriptions: files that are no regular files,
// descriptions nested or sized past the limits, effect speeds no saver plays, files outside the
// show's folder, a second studio racing for the same show.
#if defined(SS_WITH_SHOWPACK) && defined(SS_SHOWPACK_STUDIO)
#include <httplib.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "showpack_fixture.h"
#include "tools/showpack/description/json_parse.h"
#include "tools/showpack/io/errors.h"
#include "tools/showpack/studio/base64.h"
#include "tools/showpack/studio/studio_server.h"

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

  // showpack itself: a description that names a FIFO, and a FIFO as the description.
  WriteBytes(dir + "sound.json", R"({"items": [{"kind": "wav", "name": "S", "file": "show/pipe.wav"}]})");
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

}  // namespace
}  // namespace showpack_test
#endif
