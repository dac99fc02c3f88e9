// The whole runtime under Wine and Xvfb: how start-up ends for each switch and payload.
#include <windows.h>

#include <gtest/gtest.h>

#include "show/registry.h"
#include "show/writer.h"
#include "tests/e2e/probe_win32.h"
#include "tests/e2e/scr_runner_win32.h"

namespace {

// Builds a payload that holds no items; only the version varies, so 4.5 gives a show that loads
// and 4.6 one that is refused as too new.
std::vector<BYTE> EmptyShow(float version) {
  ItemList items;
  return BuildPayload(items, version);
}

// The start is checked first because a process that never ran would also show no window and no
// message box. The text names the failing case when a caller loops over several.
void ExpectEndedQuietly(const RunResult& r, const char* what) {
  EXPECT_TRUE(r.started) << what;
  EXPECT_FALSE(r.timedOut) << what;
  EXPECT_FALSE(r.sawWindow) << what;
  EXPECT_EQ(r.CountPrefix("msgbox: "), 0) << what;
}

TEST(Startup, TheBareRuntimeInSaverModeEndsSilentlyWithoutAWindow) {
  std::string scr = WriteScr({});
  ASSERT_FALSE(scr.empty());
  RunResult r = RunScr(scr, "/s");
  ExpectEndedQuietly(r, "/s");
  // The load was tried and failed, yet no box appeared: an empty payload is silent, unlike the
  // damaged ones below.
  EXPECT_TRUE(r.HasLine("load: failed"));
}

TEST(Startup, SwitchesThatSelectNothingEndAtOnce) {
  std::string scr = WriteScr(EmptyShow(4.5f));
  ASSERT_FALSE(scr.empty());
  for (const char* arg : {"ss", "s1", "\"\"", "/x"}) {
    // The prefix matches both "load: ok" and "load: failed", so a count of 0 rules out even an
    // attempt.
    RunResult r = RunScr(scr, arg);
    ExpectEndedQuietly(r, arg);
    EXPECT_EQ(r.CountPrefix("load: "), 0) << arg << ": the show is not read";
  }
}

// A loaded show opens the saver window; moving the mouse ends it (the first position seen only
// sets where the mouse is, a later move closes).
void MoveMouse(HWND, void*) {
  // Each pass moves to a new point, (100,100), (120,120) and so on, so the second one already
  // counts as movement. Ten passes bound the wait to about three seconds.
  for (int i = 0; i < 10 && FindWindowOfClass("SS4.3"); ++i) {
    Sleep(300);
    SendMouseMove(100 + 20 * i, 100 + 20 * i);
  }
}

TEST(Startup, EverySaverSwitchFormLoadsAValidShowOfNoItemsAndOpensTheSaver) {
  std::string scr = WriteScr(EmptyShow(4.5f));
  ASSERT_FALSE(scr.empty());
  for (const char* arg : {"/s", "-S", "s", "/s:12"}) {
    RunOptions options;
    // Without input the empty show would keep playing and the run would time out.
    options.onWindow = &MoveMouse;
    RunResult r = RunScr(scr, arg, options);
    EXPECT_TRUE(r.started) << arg;
    EXPECT_FALSE(r.timedOut) << arg;
    EXPECT_TRUE(r.sawWindow) << arg;
    EXPECT_EQ(r.CountPrefix("msgbox: "), 0) << arg;
    EXPECT_TRUE(r.HasLine("load: ok")) << arg;
  }
}

TEST(Startup, ADamagedPayloadFailsTheLoadNamingTheReason) {
  std::vector<BYTE> wrongCase = EmptyShow(4.5f);
  // The signature's first letter in the other case: byte 4 is its length prefix, byte 5 its first.
  wrongCase[5] ^= 0x20;
  std::vector<BYTE> truncated = EmptyShow(4.5f);
  // Cutting the end leaves the signature and version intact, so the load gets past those checks
  // before the data runs out.
  truncated.resize(truncated.size() - 2);
  // Two bytes stop short of the signature's length prefix at byte 4, which is reported as damage,
  // not as a foreign signature.
  const std::vector<BYTE> reservedOnly(truncated.begin(), truncated.begin() + 2);
  struct {
    std::vector<BYTE> payload;
    const char* message;
  } cases[] = {
      {wrongCase, "msgbox: This screen saver holds no show that it can play."},
      {truncated, "msgbox: The show in this screen saver is damaged or incomplete and cannot be played."},
      {reservedOnly, "msgbox: The show in this screen saver is damaged or incomplete and cannot be played."},
      {EmptyShow(4.6f), "msgbox: The show in this screen saver was made for a newer version and cannot be played."},
  };
  for (const auto& c : cases) {
    std::string scr = WriteScr(c.payload);
    ASSERT_FALSE(scr.empty());
    RunResult r = RunScr(scr, "/s");
    EXPECT_TRUE(r.started) << c.message;
    EXPECT_FALSE(r.timedOut) << c.message;
    EXPECT_FALSE(r.sawWindow) << c.message;
    EXPECT_TRUE(r.HasLine("load: failed")) << c.message;
    EXPECT_TRUE(r.HasLine(c.message)) << c.message;
    // With the line matched above, a count of 1 means the expected message was the only box.
    EXPECT_EQ(r.CountPrefix("msgbox: "), 1) << c.message;
  }
}

}  // namespace
