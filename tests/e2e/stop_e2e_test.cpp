// A stop while something slow plays ends the saver promptly: one long-running member of every
// effect family over the whole screen, the fades, the colour morph, a move and a delay. Each case
// would run on for seconds after the stop if the rest of the effect were still drawn; the bound
// below is far under that and far over what a prompt stop takes. The runtime's own figures come
// from its test log ("close: N ms", "exit: N ms"); Wine is told that no window manager is there.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "show/control_items.h"
#include "show/display_items.h"
#include "show/picture_item.h"
#include "show/writer.h"
#include "tests/common/test_bmp.h"
#include "tests/e2e/probe_win32.h"
#include "tests/e2e/saver_e2e_support.h"
#include "tests/e2e/scr_runner_win32.h"

namespace {

COLORREF Pattern(int x, int y) { return RGB((x * 7) & 255, (y * 5) & 255, ((x + y) * 3) & 255); }

struct StopCase {
  const char* what;
  int effect;       // -1: a move, -2: only a delay
  int effectSpeed;  // the slowest frames of the family
};

std::string StopShow(const StopCase& k, int w, int h) {
  ItemList items;
  auto* fill = new FillScreenItem;
  fill->colour.colour = RGB(0, 0, 0);
  items.Add(fill);
  if (k.effect != -2) {
    auto* picture = new PictureItem;
    const int pw = k.effect == -1 ? 64 : w, ph = k.effect == -1 ? 64 : h;
    std::vector<BYTE> bmp = MakeBmp(pw, ph, Pattern);
    memcpy(picture->imageData.Allocate((DWORD)bmp.size()), bmp.data(), bmp.size());
    picture->fileName = "pattern.bmp";
    items.Add(picture);
    DisplayItem* show;
    if (k.effect == -1) {
      auto* move = new MovePictureItem;
      PlacementProperty& p = move->display.placement;
      p.startX = p.startY = p.endY = 0;
      p.endX = w - 64;
      p.moveSpeed = 99000;  // 10 ms a one-pixel step: seconds across the screen
      show = move;
    } else {
      auto* item = new ShowPictureItem;
      PlacementProperty& p = item->display.placement;
      p.effectId = k.effect;
      p.effectSpeed = k.effectSpeed;
      show = item;
    }
    items.Add(show);
    picture->AddUser(show);
    show->SetSource(picture);
  }
  auto* delay = new DelayItem;
  delay->delay.duration = 60000;
  items.Add(delay);
  return WriteScr(BuildPayload(items, 4.5f));
}

struct StopRun {
  DWORD inputTick = 0;
  bool visible = false;
};

void StopMidway(HWND saver, void* context) {
  StopRun& run = *static_cast<StopRun*>(context);
  run.visible = saver_e2e::WaitVisible(saver, 10000);
  Sleep(300);  // under way, most of it still to come
  // two different positions: the first move may only be taken as the reference
  run.inputTick = GetTickCount();
  SendMouseMove(300, 300);
  Sleep(30);
  SendMouseMove(340, 320);
}

long LogFigure(const RunResult& r, const std::string& prefix) {
  for (const std::string& line : r.log)
    if (line.compare(0, prefix.size(), prefix) == 0) return atol(line.c_str() + prefix.size());
  return -1;
}

TEST(StopE2E, AStopMidEffectEndsTheSaverPromptly) {
  // Speed 1100 gives every family its longest frame wait; the fades' frame time grows as the speed
  // goes below 0 (26 ms a level here: 6.6 s a fade).
  const StopCase cases[] = {
      {"FadeFromBlack", 4, 2600},          {"FadeToBlack", 65, 2600},
      {"ColourMorph", 66, 1100},           {"RandomSmallBlocks", 5, 1100},
      {"InterlaceColumns", 12, 1100},      {"CheckerColumnWipe", 17, 1100},
      {"SlideFromTop", 21, 1100},          {"PushDown", 41, 1100},
      {"SpiralClockwise", 75, 1100},       {"DiagonalBandFalling", 62, 1100},
      {"RollRight", 82, 1100},             {"a move", -1, 0},
      {"a delay", -2, 0},
  };
  saver_e2e::ScopedUserValue managed("Software\\Wine\\X11 Driver", "Managed");
  managed.SetText("N");
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  // Input to the process's end as this test sees it: a stop takes tens of ms; the spiral and the
  // diagonal band drawn out after the stop took over a second here, the fades and the checkers
  // several.
  const DWORD kPrompt = 800;
  for (const StopCase& k : cases) {
    std::string scr = StopShow(k, w, h);
    ASSERT_FALSE(scr.empty()) << k.what;
    StopRun run;
    RunOptions options;
    options.timeoutMs = 60000;
    options.onWindow = StopMidway;
    options.context = &run;
    RunResult r = RunScr(scr, "/s", options);
    const DWORD ended = GetTickCount() - run.inputTick;
    EXPECT_TRUE(r.HasLine("load: ok")) << k.what;
    EXPECT_TRUE(run.visible) << k.what;
    EXPECT_FALSE(r.timedOut) << k.what;
    EXPECT_EQ(r.exitCode, 0u) << k.what;
    EXPECT_LT(ended, kPrompt) << k.what << " ran on after the stop";
    const long close = LogFigure(r, "close: "), exit = LogFigure(r, "exit: ");
    EXPECT_GE(close, 0) << k.what << ": no close figure in the log";
    EXPECT_GE(exit, close) << k.what;
    EXPECT_EQ(r.CountPrefix("stop: "), 0) << k.what;
    std::printf("[ stop     ] %-20s close %ld ms, exit %ld ms, process gone after %lu ms\n", k.what, close, exit,
                (unsigned long)ended);
  }
}

}  // namespace
