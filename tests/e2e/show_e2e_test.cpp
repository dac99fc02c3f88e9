// Whole shows played by the real saver under Wine and Xvfb, observed through the screen's pixels:
// fills and delays in time, loops as stored, pictures placed and tiled, the line wipes' final
// pictures, and stops that end the saver promptly.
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
#include "tests/e2e/scr_runner_win32.h"

namespace {

COLORREF Pattern(int x, int y) { return RGB((x * 7) & 255, (y * 5) & 255, ((x + y) * 3) & 255); }

std::vector<BYTE> PatternBmp(int w, int h) { return MakeBmp(w, h, Pattern); }

struct ShowBuilder {
  ItemList items;
  FillScreenItem* Fill(COLORREF colour) {
    auto* item = new FillScreenItem;
    item->colour.colour = colour;
    items.Add(item);
    return item;
  }
  void Delay(int ms) {
    auto* item = new DelayItem;
    item->delay.duration = ms;
    items.Add(item);
  }
  PictureItem* Picture(int w, int h) {
    auto* item = new PictureItem;
    std::vector<BYTE> bmp = PatternBmp(w, h);
    memcpy(item->imageData.Allocate((DWORD)bmp.size()), bmp.data(), bmp.size());
    item->fileName = "pattern.bmp";
    items.Add(item);
    return item;
  }
  ShowPictureItem* Show(PictureItem* picture, int x, int y, int effect, int effectSpeed = 100) {
    auto* item = new ShowPictureItem;
    PlacementProperty& p = item->display.placement;
    p.startX = p.endX = x;
    p.startY = p.endY = y;
    p.effectId = effect;
    p.effectSpeed = effectSpeed;
    items.Add(item);
    picture->AddUser(item);
    item->SetSource(picture);
    return item;
  }
  void Loop(int passes, std::initializer_list<ShowItem*> body) {
    items.Add(new LoopStartItem);
    for (ShowItem* item : body) items.Add(item);
    auto* end = new LoopEndItem;
    end->loop.passes = passes;
    items.Add(end);
  }
  std::string Write() { return WriteScr(BuildPayload(items, 4.5f)); }
};

// Moves the mouse until the saver window is gone or the time runs out; how long it took.
DWORD EndSaver(DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (int i = 0; FindWindowOfClass("SS4.3") && GetTickCount() - start < timeoutMs; ++i) {
    SendMouseMove(200 + 10 * (i % 20), 200 + 7 * (i % 20));
    Sleep(100);
  }
  return GetTickCount() - start;
}

// Counts the pixels of a capture's rectangle that differ from the expected picture.
int WrongPixels(const Capture& c, int left, int top, int w, int h, COLORREF (*expect)(int, int)) {
  int wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (c.PixelAt(left + x, top + y) != expect(x, y)) ++wrong;
  return wrong;
}

struct Timeline {
  std::vector<std::pair<DWORD, COLORREF>> changes;  // time of the first sample of each new colour
  DWORD endMs = 0;
};

TEST(ShowE2E, FillsAndDelaysInTimeLoopsAsStoredAndAStopEndsALongDelay) {
  ShowBuilder show;
  show.Fill(RGB(255, 0, 0));
  show.Delay(1500);
  show.Fill(RGB(0, 255, 0));
  show.Delay(1000);
  auto* blue = new FillScreenItem;
  blue->colour.colour = RGB(0, 0, 255);
  auto* wait1 = new DelayItem;
  wait1->delay.duration = 500;
  auto* white = new FillScreenItem;
  white->colour.colour = RGB(255, 255, 255);
  auto* wait2 = new DelayItem;
  wait2->delay.duration = 500;
  show.Loop(2, {blue, wait1, white, wait2});
  show.Fill(RGB(255, 255, 0));
  show.Delay(120000);
  std::string scr = show.Write();
  ASSERT_FALSE(scr.empty());

  Timeline timeline;
  RunOptions options;
  options.timeoutMs = 60000;
  options.context = &timeline;
  options.onWindow = [](HWND, void* context) {
    Timeline& t = *static_cast<Timeline*>(context);
    DWORD start = GetTickCount();
    COLORREF last = CLR_INVALID;
    while (GetTickCount() - start < 15000) {
      Capture c;
      RECT spot = {10, 10, 11, 11};
      if (CaptureRect(spot, c)) {
        COLORREF now = c.PixelAt(0, 0);
        if (now != last) t.changes.push_back({GetTickCount() - start, now});
        last = now;
        if (now == RGB(255, 255, 0) && t.changes.size() > 1) break;
      }
      Sleep(20);
    }
    Sleep(500);  // well inside the two-minute delay
    t.endMs = EndSaver(10000);
  };
  RunResult r = RunScr(scr, "/s", options);
  EXPECT_TRUE(r.HasLine("load: ok"));
  EXPECT_FALSE(r.timedOut);

  // The colours in order, black first (the show's start) where it was seen.
  std::vector<COLORREF> order;
  for (auto& change : timeline.changes)
    if (change.second != RGB(0, 0, 0)) order.push_back(change.second);
  std::vector<COLORREF> expect = {RGB(255, 0, 0),   RGB(0, 255, 0),     RGB(0, 0, 255), RGB(255, 255, 255),
                                  RGB(0, 0, 255),   RGB(255, 255, 255), RGB(255, 255, 0)};
  EXPECT_EQ(order, expect);
  // Each colour stays for its delay (lower bounds: a delay never ends early).
  auto firstTime = [&](COLORREF colour) {
    for (auto& change : timeline.changes)
      if (change.second == colour) return (long)change.first;
    return -1L;
  };
  long red = firstTime(RGB(255, 0, 0)), green = firstTime(RGB(0, 255, 0)), blueAt = firstTime(RGB(0, 0, 255));
  EXPECT_GE(green - red, 1400);
  EXPECT_GE(blueAt - green, 900);
  // The stop comes during a two-minute delay; the saver is gone long before it would end.
  EXPECT_LT(timeline.endMs, 10000u);
  EXPECT_FALSE(FindWindowOfClass("SS4.3"));
}

struct Shot {
  Capture capture;
  bool taken = false;
};

// Shows the show, waits until its drawing is done, captures the screen and ends the saver.
Shot CaptureShow(const std::string& scr, DWORD settleMs) {
  Shot shot;
  RunOptions options;
  options.timeoutMs = 60000;
  options.context = &shot;
  static DWORD s_settle;
  s_settle = settleMs;
  options.onWindow = [](HWND, void* context) {
    Shot& s = *static_cast<Shot*>(context);
    Sleep(s_settle);
    s.taken = CaptureScreen(s.capture);
    EndSaver(10000);
  };
  RunResult r = RunScr(scr, "/s", options);
  EXPECT_TRUE(r.HasLine("load: ok"));
  EXPECT_EQ(r.CountPrefix("msgbox: "), 0);
  EXPECT_FALSE(r.timedOut);
  return shot;
}

COLORREF Dark(int, int) { return RGB(32, 32, 32); }

TEST(ShowE2E, APictureDrawnPlainAtItsPositionAndTiledOverTheScreen) {
  {
    ShowBuilder show;
    show.Fill(RGB(32, 32, 32));
    PictureItem* picture = show.Picture(64, 48);
    show.Show(picture, 100, 50, 0);
    show.Delay(60000);
    Shot shot = CaptureShow(show.Write(), 2500);
    ASSERT_TRUE(shot.taken);
    EXPECT_EQ(WrongPixels(shot.capture, 100, 50, 64, 48, Pattern), 0);
    EXPECT_EQ(WrongPixels(shot.capture, 0, 0, 100, 50, Dark), 0);         // left of and above it
    EXPECT_EQ(WrongPixels(shot.capture, 164, 50, 100, 48, Dark), 0);      // right of it
    EXPECT_EQ(WrongPixels(shot.capture, 100, 98, 64, 100, Dark), 0);      // below it
  }
  {
    ShowBuilder show;
    PictureItem* picture = show.Picture(300, 200);
    show.Show(picture, 0, 0, 1);
    show.Delay(60000);
    Shot shot = CaptureShow(show.Write(), 2500);
    ASSERT_TRUE(shot.taken);
    int wrong = 0;
    for (int y = 0; y < shot.capture.height; y += 3)
      for (int x = 0; x < shot.capture.width; x += 3)
        if (shot.capture.PixelAt(x, y) != Pattern(x % 300, y % 200)) ++wrong;
    EXPECT_EQ(wrong, 0);
  }
}

TEST(ShowE2E, EveryLineWipeEndsWithThePictureOnTheScreen) {
  for (int effect : {7, 8, 11, 12, 37, 38, 39, 40, 49, 50, 51, 52}) {
    ShowBuilder show;
    show.Fill(RGB(32, 32, 32));
    PictureItem* picture = show.Picture(160, 120);
    show.Show(picture, 40, 30, effect);
    show.Delay(60000);
    Shot shot = CaptureShow(show.Write(), 3000);
    ASSERT_TRUE(shot.taken) << effect;
    EXPECT_EQ(WrongPixels(shot.capture, 40, 30, 160, 120, Pattern), 0) << "effect " << effect;
    EXPECT_EQ(WrongPixels(shot.capture, 0, 0, 40, 30, Dark), 0) << "effect " << effect;
    EXPECT_EQ(WrongPixels(shot.capture, 200, 150, 60, 60, Dark), 0) << "effect " << effect;
  }
}

TEST(ShowE2E, AStopDuringASlowEffectEndsTheSaverPromptly) {
  // InterlaceColumns over the whole screen at the slowest speed: one column a frame, 10 ms a frame,
  // about ten seconds in all. A stop finishes it without pauses.
  ShowBuilder show;
  PictureItem* picture = show.Picture(1024, 768);
  show.Show(picture, 0, 0, 12, 1100);
  show.Delay(60000);
  std::string scr = show.Write();
  ASSERT_FALSE(scr.empty());
  static DWORD s_endMs;
  s_endMs = 0;
  RunOptions options;
  options.timeoutMs = 60000;
  options.onWindow = [](HWND, void*) {
    Sleep(1500);
    s_endMs = EndSaver(20000);
  };
  RunResult r = RunScr(scr, "/s", options);
  EXPECT_TRUE(r.HasLine("load: ok"));
  EXPECT_FALSE(r.timedOut);
  EXPECT_LT(s_endMs, 6000u);
}

}  // namespace
