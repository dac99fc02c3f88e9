// The studio's transport against hostile neighbours, byte-exact over raw loopback sockets: bodies
// in every framing are bounded before they are read, heads are bounded and screened, slow and idle
// connections cost no worker, and the port is this studio's alone. Every loop is bounded in count,
// every wait in time.
#if defined(SS_WITH_SHOWPACK) && defined(SS_SHOWPACK_STUDIO)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "showpack_fixture.h"
#include "tools/showpack/description/names.h"
#include "tools/showpack/studio/http_request.h"
#include "tools/showpack/studio/http_server.h"
#include "tools/showpack/studio/studio_server.h"

namespace showpack_test {
namespace {

// The server is constructed with this token and the request builders below put it in the query
// string. A request carrying another value is expected to be answered 403.
const char kToken[] = "0123456789abcdef0123456789abcdef";
using Clock = std::chrono::steady_clock;

// With from, the socket is bound to that local address before connecting, so one test process can
// appear as several clients: on Linux every 127.x.x.x address is loopback. The source port stays
// 0, so the kernel picks a free one. The caller closes the descriptor; -1 means nothing is left
// open.
int Connect(int port, const char* from = nullptr) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  if (from) {
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    if (bind(s, (sockaddr*)&local, sizeof local) != 0) return close(s), -1;
  }
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_port = htons((uint16_t)port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s, (sockaddr*)&a, sizeof a) != 0) return close(s), -1;
  return s;
}

bool SendAll(int s, const std::string& bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return. Without it SIGPIPE
    // would end the whole test program whenever the server refuses a request and closes while its
    // body is still being sent.
    const ssize_t n = send(s, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (n <= 0) return false;
    at += (size_t)n;
  }
  return true;
}

// What the server sends until it closes, or until ms have passed.
std::string ReadUntilClosed(int s, int ms) {
  std::string got;
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  char buffer[65536];
  for (;;) {
    // Counted afresh from one fixed end, so a server that trickles bytes cannot stretch the wait.
    // The check below also keeps a negative value from poll, which would take it as no time limit
    // at all.
    const int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) break;
    pollfd p = {s, POLLIN, 0};
    if (poll(&p, 1, left) <= 0) break;
    const ssize_t n = recv(s, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    got.append(buffer, (size_t)n);
  }
  return got;
}

// The number starts at offset 9, after the prefix, and atoi stops at the space behind it:
// "HTTP/1.1 404 Not Found" gives 404. An empty or cut answer fails the comparison and gives 0.
int StatusOf(const std::string& answer) {
  return answer.compare(0, 9, "HTTP/1.1 ") == 0 ? atoi(answer.c_str() + 9) : 0;
}

// True when the peer closed the connection within ms.
bool ClosedWithin(int s, int ms) {
  // Anything received before the close is read and thrown away, so an answer followed by a close
  // counts as closed, and a later read on this socket will not see those bytes. A reset counts as
  // well as an orderly close.
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  char buffer[4096];
  while (Clock::now() < end) {
    pollfd p = {s, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    const ssize_t n = recv(s, buffer, sizeof buffer, 0);
    if (n <= 0) return true;
  }
  return false;
}

class StudioTransportTest : public ShowpackTest {
 protected:
  void SetUp() override {
    ShowpackTest::SetUp();
    mkdir((dir + "show").c_str(), 0755);
    description = dir + "show/show.json";
    WriteBytes(description, "{\"items\": []}\n");
    server.reset(new StudioServer(description, kToken));
    // Port 0 asks for any free port, so tests can run side by side. The number is known only after
    // Bind, and port is set before the thread starts, so nothing here races with Run.
    ASSERT_TRUE(server->Bind(0));
    port = server->Port();
    thread = std::thread([this] { server->Run(); });
    // Ends in its own line break, so a request needs just one more "\r\n" to finish the head. The
    // bare line feed case cuts these last two characters off.
    host = "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
  }
  void TearDown() override {
    // Stop has to come before join, because Run holds the thread until it is told to end. The
    // thread must be joined before the fixture goes, since destroying a joinable std::thread
    // terminates the program.
    server->Stop();
    thread.join();
    ShowpackTest::TearDown();
  }

  // One raw request on a new connection; the status it was answered with (0: none in ms).
  int Exchange(const std::string& bytes, int ms = 3000, std::string* answer = nullptr) {
    const int s = Connect(port);
    if (s < 0) return -1;
    // The result is ignored on purpose: a server that refuses by the head alone may close before
    // the rest is sent, and the status it gave is what counts.
    SendAll(s, bytes);
    const std::string got = ReadUntilClosed(s, ms);
    close(s);
    if (answer) *answer = got;
    return StatusOf(got);
  }
  std::string ShowRequest() const { return "GET /api/show?token=" + std::string(kToken) + " HTTP/1.1\r\n" + host + "\r\n"; }
  // Each line in headers must bring its own "\r\n". The blank line that ends the head is added
  // here, and the caller appends the body.
  std::string Post(const std::string& route, const std::string& headers) const {
    return "POST " + route + "?token=" + kToken + " HTTP/1.1\r\n" + host + "Content-Type: application/json\r\n" + headers + "\r\n";
  }

  std::string description, host;
  std::unique_ptr<StudioServer> server;
  std::thread thread;
  int port = 0;
};

TEST_F(StudioTransportTest, BodiesAreBoundedBeforeTheyAreReadWhateverTheirFraming) {
  const std::string save = "{\"description\": {\"items\": []}, \"revision\": \"x\"}";
  // 1 << 20 is 1048576 bytes, 100000 in hexadecimal, which is the chunk size the first case
  // announces.
  const std::string megabyte(1 << 20, 'a');
  struct Case {
    const char* what;
    std::string head, body;
    int status;
  } cases[] = {
      {"chunked", Post("/api/save", "Transfer-Encoding: chunked\r\n"), "100000\r\n" + megabyte + "\r\n", 411},
      {"chunked, upper case", Post("/api/save", "TRANSFER-ENCODING: Chunked\r\n"), "5\r\n{}{}{\r\n0\r\n\r\n", 411},
      {"chunked beside a length", Post("/api/upload", "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n"), "{}", 411},
      {"gzip", Post("/api/save", "Content-Encoding: gzip\r\nContent-Length: 20\r\n"), std::string("\x1f\x8b\x08\0\0\0\0\0", 8) + "123456789012", 415},
      {"deflate", Post("/api/upload", "Content-Encoding: deflate\r\nContent-Length: 2\r\n"), "{}", 415},
      {"a length past the cap", Post("/api/upload", "Content-Length: 999999999999\r\n"), megabyte, 413},
      {"two lengths", Post("/api/save", "Content-Length: 2\r\nContent-Length: 3\r\n"), "{}", 400},
      {"a signed length", Post("/api/save", "Content-Length: -1\r\n"), "{}", 400},
      {"a length in hex", Post("/api/save", "Content-Length: 0x10\r\n"), "{}", 400},
      {"a GET with a body", "GET /api/show?token=" + std::string(kToken) + " HTTP/1.1\r\n" + host + "Content-Length: 4\r\n\r\n", "abcd", 400},
      {"the identity encoding", Post("/api/quit", "Content-Encoding: identity\r\nContent-Length: 2\r\n"), "{}", 200},
  };
  for (const Case& c : cases) {
    const auto start = Clock::now();
    EXPECT_EQ(Exchange(c.head + c.body), c.status) << c.what;
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3)) << c.what;  // answered, not timed out
    if (c.status == 200) break;  // quit: the last case
  }
  // None of the refused saves touched the file: it still holds the bytes SetUp wrote.
  EXPECT_EQ(ReadBytes(description), "{\"items\": []}\n");
}

// A client that waits to be asked for its body is asked once its head passed the screen, and only
// then.
TEST_F(StudioTransportTest, AClientWaitingToSendItsBodyIsAskedForIt) {
  const std::string body = "{\"effect\": 0, \"width\": 2, \"height\": 2}";
  for (bool token : {true, false}) {
    const int s = Connect(port);
    ASSERT_GE(s, 0);
    std::string head = "POST /api/effect?token=" + std::string(token ? kToken : "wrong") + " HTTP/1.1\r\n" + host +
                       "Content-Type: application/json\r\nExpect: 100-continue\r\nContent-Length: " +
                       std::to_string(body.size()) + "\r\n\r\n";
    SendAll(s, head);
    char buffer[256] = {};
    pollfd p = {s, POLLIN, 0};
    ASSERT_GT(poll(&p, 1, 3000), 0) << "no answer to the head";
    const ssize_t n = recv(s, buffer, sizeof buffer - 1, 0);
    ASSERT_GT(n, 0);
    const std::string first(buffer, (size_t)n);
    // The refusal must arrive in place of the 100, while the body is still unsent.
    if (!token) {
      EXPECT_EQ(StatusOf(first), 403) << first;
      close(s);
      continue;
    }
    ASSERT_EQ(first.compare(0, 25, "HTTP/1.1 100 Continue\r\n\r\n"), 0) << first;
    SendAll(s, body);
    // The interim answer is exactly 25 bytes. Whatever came in the same read after it already
    // belongs to the final answer, and StatusOf needs the text to begin at that second status
    // line, or it would read 100.
    const std::string rest = first.substr(25) + ReadUntilClosed(s, 3000);
    EXPECT_EQ(StatusOf(rest), 200) << rest.substr(0, 200);
    close(s);
  }
}

TEST_F(StudioTransportTest, HeadsAreBoundedAndPathsMustBeUtf8) {
  const std::string q = "?token=" + std::string(kToken);
  std::string manyHeaders, longHeader = "X-Long: " + std::string(20000, 'x') + "\r\n";
  // These 100 lines add up to only 890 bytes, far under 16 KB, so it is their number and not their
  // size that must bring the 431.
  for (int i = 0; i < 100; ++i) manyHeaders += "X-" + std::to_string(i) + ": 1\r\n";
  struct Case {
    const char* what;
    // A std::string, so the case with a NUL keeps the bytes behind it; that case passes its length
    // of 10 explicitly for the same reason.
    std::string request;
    int status;
  } cases[] = {
      {"a sound GET", "GET /api/show" + q + " HTTP/1.1\r\n" + host + "\r\n", 200},
      {"bare line feeds", "GET /api/show" + q + " HTTP/1.1\n" + host.substr(0, host.size() - 2) + "\n\n", 200},
      {"HTTP/1.0", "GET /api/show" + q + " HTTP/1.0\r\n" + host + "\r\n", 200},
      {"a head past 16 KB", "GET /api/show" + q + " HTTP/1.1\r\n" + host + longHeader + "\r\n", 431},
      {"100 headers", "GET /api/show" + q + " HTTP/1.1\r\n" + host + manyHeaders + "\r\n", 431},
      {"HTTP/2.0", "GET /api/show" + q + " HTTP/2.0\r\n" + host + "\r\n", 505},
      {"no version", "GET /api/show" + q + "\r\n" + host + "\r\n", 400},
      {"a folded header", "GET /api/show" + q + " HTTP/1.1\r\n" + host + " folded\r\n\r\n", 400},
      {"a NUL in a header", "GET /api/show" + q + " HTTP/1.1\r\n" + host + std::string("X-A: a\0b\r\n", 10) + "\r\n", 400},
      {"a path not absolute", "GET api/show" + q + " HTTP/1.1\r\n" + host + "\r\n", 400},
      {"invalid UTF-8 in a file name", "GET /api/thumb" + q + "&file=%FF.png HTTP/1.1\r\n" + host + "\r\n", 400},
      {"an overlong '/'", "GET /api/thumb" + q + "&file=a%C0%AFb.png HTTP/1.1\r\n" + host + "\r\n", 400},
      {"a surrogate", "GET /api/thumb" + q + "&file=%ED%A0%80.png HTTP/1.1\r\n" + host + "\r\n", 400},
      {"UTF-8 in the path", "GET /%C3%A9.js" + q + " HTTP/1.1\r\n" + host + "\r\n", 404},
      {"a broken escape", "GET /api/thumb" + q + "&file=%G1 HTTP/1.1\r\n" + host + "\r\n", 400},
      {"a cut escape", "GET /api/thumb" + q + "&file=a% HTTP/1.1\r\n" + host + "\r\n", 400},
      {"a token in a header without Host", "GET /api/show HTTP/1.1\r\nX-Studio-Token: " + std::string(kToken) + "\r\n\r\n", 403},
  };
  for (const Case& c : cases) EXPECT_EQ(Exchange(c.request), c.status) << c.what;
}

// Slow, idle and many connections hold no worker: the page is answered at once all the same.
TEST_F(StudioTransportTest, SlowAndIdleConnectionsDoNotStarveThePage) {
  std::vector<int> idle, slow;
  for (int i = 0; i < 150; ++i) {
    const int s = Connect(port, i % 3 ? "127.0.0.1" : "127.0.0.2");
    if (s >= 0) idle.push_back(s);
  }
  const std::string partial = ShowRequest();
  for (int i = 0; i < 20; ++i) {
    const int s = Connect(port, "127.0.0.3");
    if (s < 0) continue;
    SendAll(s, partial.substr(0, 5));  // a head that never ends
    slow.push_back(s);
  }
  for (int round = 0; round < 3; ++round) {
    // Each round adds one byte to the unfinished heads, "GET /x", then "GET /xx". Such progress
    // must not push the deadline back.
    for (int s : slow) SendAll(s, "x");
    const auto start = Clock::now();
    std::string answer;
    EXPECT_EQ(Exchange(ShowRequest(), 4000, &answer), 200) << "round " << round;
    // Before the head deadline frees anything: nothing had to go for the page to be served.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(kHeadSeconds)) << "round " << round;
  }
  // The head deadline ends a connection that never finished its head, a byte at a time or not.
  EXPECT_TRUE(ClosedWithin(slow[0], (kHeadSeconds + 3) * 1000));
  EXPECT_TRUE(ClosedWithin(idle.back(), 3000));
  for (int s : idle) close(s);
  for (int s : slow) close(s);
}

TEST_F(StudioTransportTest, AClientPastItsCapLetsItsOldestConnectionGo) {
  std::vector<int> open;
  // Fills the cap exactly, in order, so open[0] is the oldest and the next connection from this
  // address is the first one too many.
  for (size_t i = 0; i < kMaxConnectionsPerClient; ++i) open.push_back(Connect(port, "127.0.0.4"));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // all accepted
  EXPECT_FALSE(ClosedWithin(open[0], 100));
  open.push_back(Connect(port, "127.0.0.4"));
  EXPECT_TRUE(ClosedWithin(open[0], 2000)) << "the oldest stays";
  EXPECT_FALSE(ClosedWithin(open[1], 100)) << "more than the oldest went";
  // Another client is not touched by this one's cap, and the page still gets through.
  const int other = Connect(port, "127.0.0.5");
  EXPECT_EQ(Exchange(ShowRequest()), 200);
  EXPECT_FALSE(ClosedWithin(other, 100));
  close(other);
  for (int s : open) close(s);
}

TEST_F(StudioTransportTest, ThePortIsThisStudiosAlone) {
  // It has a description of its own, so the port is the only thing the two studios contend for.
  StudioServer second(description + ".other.json", kToken);
  EXPECT_FALSE(second.Bind(port)) << "a second studio bound the same port";
  // SO_REUSEADDR is set in both rounds, and the second adds SO_REUSEPORT. Linux shares a port
  // through the latter only if both sockets set it, so that bind would succeed if the studio had
  // set it too.
  for (int option : {SO_REUSEADDR, SO_REUSEPORT}) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    setsockopt(s, SOL_SOCKET, option, &on, sizeof on);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_NE(bind(s, (sockaddr*)&a, sizeof a), 0) << "a program with option " << option << " shares the port";
    close(s);
  }
  EXPECT_EQ(Exchange(ShowRequest()), 200);
}

// A stop ends the server within its grace even while a worker is held by work that cannot be cut:
// Run says so, and leaves that worker to end on its own.
TEST(StudioHttpServerTest, AStopIsNotHeldUpByWorkThatCannotBeCut) {
  // One condition variable serves both directions: the handler announces started, the test
  // announces release. Both flags are read and written under lock.
  struct State {
    std::mutex lock;
    std::condition_variable changed;
    bool started = false, release = false;
  };
  // Shared ownership, because the worker may outlast Run; the handler's copy of the pointer keeps
  // the mutex and flags alive for it.
  auto state = std::make_shared<State>();
  HttpServer server({1}, 1024, [](const HttpRequest&, HttpReply&) { return 0; },
                    [state](HttpRequest&, HttpReply& reply) {
                      std::unique_lock<std::mutex> hold(state->lock);
                      state->started = true;
                      state->changed.notify_all();
                      // Waiting gives up the mutex, which lets the test see started. The 30
                      // seconds bound the worker if the test fails before setting release.
                      state->changed.wait_for(hold, std::chrono::seconds(30), [&] { return state->release; });
                      reply.body = "late";
                    });
  ASSERT_TRUE(server.Bind(0));
  // Starts as true so that the false checked below can only have come from Run. It is read after
  // join, so the two threads do not race.
  bool ended = true;
  std::thread running([&] { ended = server.Run(); });
  const int s = Connect(server.Port());
  ASSERT_GE(s, 0);
  SendAll(s, "GET / HTTP/1.1\r\nHost: x\r\n\r\n");
  {
    std::unique_lock<std::mutex> hold(state->lock);
    // Stop must find the worker already inside the handler; otherwise there would be nothing to
    // hold the server up.
    ASSERT_TRUE(state->changed.wait_for(hold, std::chrono::seconds(10), [&] { return state->started; }));
  }
  const auto start = Clock::now();
  server.Stop();
  running.join();
  EXPECT_FALSE(ended);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(kStopSeconds + 3));
  {
    std::lock_guard<std::mutex> hold(state->lock);
    state->release = true;
    state->changed.notify_all();
  }
  ReadUntilClosed(s, 3000);  // the worker answers and ends
  close(s);
}

TEST(StudioRequestTest, TheParserTakesWhatBrowsersSendAndBoundsTheRest) {
  HttpRequest req;
  std::string why;
  const std::string head = "POST /api/thumb?file=a%20b+c.png&w=32&w=64&token=t HTTP/1.1\r\nHost: x\r\n"
                           "Content-Type: application/json\r\nContent-Length: 12\r\n\r\n";
  ASSERT_EQ(RequestHeadEnd(head.data(), head.size()), head.size());
  // One byte short of the blank line's end, the head counts as incomplete, and the answer is 0
  // instead of a length.
  EXPECT_EQ(RequestHeadEnd(head.data(), head.size() - 1), 0u);
  ASSERT_EQ(ParseRequestHead(head.data(), head.size(), 100, req, why), 0) << why;
  EXPECT_EQ(req.method, "POST");
  EXPECT_EQ(req.path, "/api/thumb");
  // Both %20 and + decode to a space. Of the repeated w the first value, 32, is the one returned.
  EXPECT_EQ(req.Param("file"), "a b c.png");
  EXPECT_EQ(req.Param("w"), "32");
  EXPECT_EQ(req.Header("content-type"), "application/json");
  EXPECT_EQ(req.contentLength, 12u);
  // The cap is inclusive of its own value at most: a length of 12 passes under 100 and is refused
  // with 413 under 11.
  EXPECT_EQ(ParseRequestHead(head.data(), head.size(), 11, req, why), 413);
  EXPECT_NE(why.find("MB"), std::string::npos);
  EXPECT_TRUE(WellFormedUtf8("h\xC3\xA9llo \xF0\x9F\x98\x80"));
  // In order: a stray continuation byte, a lead byte with nothing after it, overlong forms in two
  // and three bytes, the surrogate U+DFFF, U+110000 just past the last code point, and a five-byte
  // form.
  for (const char* bad : {"\x80", "\xC3", "\xC0\x80", "\xE0\x80\x80", "\xED\xBF\xBF", "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80"})
    EXPECT_FALSE(WellFormedUtf8(bad)) << bad;
}

}  // namespace
}  // namespace showpack_test
#endif
