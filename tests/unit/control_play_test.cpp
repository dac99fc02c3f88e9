// The control items played by the item loop, observed through a recording show context.
#include <gtest/gtest.h>

#include <functional>

#include "show/control_items.h"
#include "show/media_items.h"
#include "show/sequencer.h"
#include "show/writer.h"
#include "play_fixture.h"
#include "show_fixture.h"

namespace {

// A show built in code, written and loaded again so that it is numbered and prepared.
struct Show {
  ItemRegistry registry;
  ItemList draft;
  // Colours are small numbers because Play turns colour n into the letter 'A' + n, so Fill(2)
  // shows up as 'C'.
  Show& Fill(COLORREF colour, int32_t disabled = 0) {
    auto* item = new FillScreenItem;
    item->colour.colour = colour;
    item->disabled = disabled;
    draft.Add(item);
    return *this;
  }
  Show& Start() {
    draft.Add(new LoopStartItem);
    return *this;
  }
  Show& End(int32_t passes, int32_t forever = 0) {
    auto* item = new LoopEndItem;
    item->loop.passes = passes;
    item->loop.forever = forever;
    draft.Add(item);
    return *this;
  }
  Show& Delay(int32_t ms) {
    auto* item = new DelayItem;
    item->delay.duration = ms;
    draft.Add(item);
    return *this;
  }
  Show& Add(ShowItem* item) {
    draft.Add(item);
    return *this;
  }
  // Plays the show; returns the fill colours in order.
  std::string Play(RecordingScene& scene) {
    // The items played are the ones loaded into the registry from the written bytes, not those in
    // draft. A change to a draft item therefore has to be made before Play.
    std::vector<BYTE> payload = BuildPayload(draft, 4.5f);
    EXPECT_TRUE(LoadBytes(registry, payload));
    PlayItems(registry.GetItemList(), nullptr, &scene);
    std::string order;
    // Only fill events count. The number after the five characters of "fill " becomes the letter;
    // sleeps, links and other events leave no trace in the result.
    for (const std::string& e : scene.events)
      if (e.rfind("fill ", 0) == 0) order += (char)('A' + std::stoi(e.substr(5)));
    return order;
  }
};

TEST(Loops, PassesNestingAndEdgeCases) {
  struct Case { const char* what; std::function<void(Show&)> build; std::string plays; } cases[] = {
      {"passes 3 around A B", [](Show& s) { s.Start().Fill(0).Fill(1).End(3).Fill(2); }, "ABABABC"},
      {"passes 0 is once", [](Show& s) { s.Start().Fill(0).End(0).Fill(1); }, "AB"},
      {"passes 1 is once", [](Show& s) { s.Start().Fill(0).End(1).Fill(1); }, "AB"},
      {"nested 2 x 3", [](Show& s) { s.Start().Start().Fill(0).End(3).End(2); }, "AAAAAA"},
      {"empty body", [](Show& s) { s.Fill(0).Start().End(4).Fill(1); }, "AB"},
      {"disabled item skipped", [](Show& s) { s.Fill(0).Fill(1, 1).Fill(2); }, "AC"},
      {"disabled loop end never jumps", [](Show& s) {
         // Start, Fill and End take the positions 0, 1 and 2, so GetAt(2) is the loop end. It is
         // disabled in the draft, and the flag reaches the player through the written payload.
         s.Start().Fill(0).End(3);
         static_cast<ShowItem*>(s.draft.GetAt(2))->disabled = 1;
       }, "A"},
      {"loop end without start loops from the first item", [](Show& s) { s.Fill(0).Fill(1).End(2).Fill(2); }, "ABABC"},
      {"outer loop reruns the inner fully", [](Show& s) { s.Start().Fill(1).Start().Fill(0).End(2).End(2); }, "BAABAA"},
  };
  for (Case& c : cases) {
    Show show;
    c.build(show);
    RecordingScene scene;
    EXPECT_EQ(show.Play(scene), c.plays) << c.what;
  }
}

TEST(Loops, ForeverRunsUntilStopped) {
  Show show;
  show.Start().Fill(0).End(1, 1);
  RecordingScene scene;
  scene.stopAfterTests = 3000;
  std::string plays = show.Play(scene);
  // More than 900 fills in 3000 stop tests holds only while a pass costs fewer than about 3.3
  // tests. The pass count of 1 would give a single 'A', so the flag is what keeps it going.
  EXPECT_GT(plays.size(), 900u);
  EXPECT_EQ(plays.find_first_not_of('A'), std::string::npos);
}

TEST(Loops, NegativePassesCountAsUnsigned) {
  Show show;
  // As an unsigned number -1 is 4294967295 passes. The bound of 4000 fills in 10000 tests fails
  // once a pass costs three tests, as that allows only about 3333.
  show.Start().Fill(0).End(-1);
  RecordingScene scene;
  scene.stopAfterTests = 10000;
  EXPECT_GT(show.Play(scene).size(), 4000u);  // practically forever: only the stop ends it
}

TEST(Delay, SleepsInSlicesAndStopsWithin100ms) {
  // 250 ms gives two full slices and a rest of 50. An exact multiple such as 100 must not add a
  // sleep of zero, and a delay of 0 must not sleep at all.
  struct Case { int32_t ms; std::vector<DWORD> sleeps; } cases[] = {
      {250, {100, 100, 50}}, {0, {}}, {99, {99}}, {100, {100}}, {1000, std::vector<DWORD>(10, 100)}};
  for (const Case& c : cases) {
    Show show;
    show.Delay(c.ms);
    RecordingScene scene;
    show.Play(scene);
    EXPECT_EQ(scene.sleeps, c.sleeps) << c.ms;
  }
  Show show;
  show.Delay(60000).Fill(0);
  RecordingScene scene;
  scene.stopAfterTests = 3;  // the loop's test, then two slices
  // The fill behind the delay must not run: the stop ends the whole show, not just the item that
  // was waiting.
  EXPECT_EQ(show.Play(scene), "");
  EXPECT_EQ(scene.sleeps.size(), 2u);
}

TEST(Links, TheLaterLinkIsOffered) {
  Show show;
  auto* first = new LinkItem;
  first->url = "http://one/";
  first->linkKey = kLinkKeyEnter;
  auto* second = new LinkItem;
  second->url = "http://two/";
  second->linkKey = kLinkKeyAny;
  auto* clear = new LinkItem;
  clear->clearLink = 1;
  show.Add(first).Add(second).Add(clear);
  RecordingScene scene;
  show.Play(scene);
  // No clear is recorded between the two links; the last item alone causes one. The trailing
  // numbers are the link keys as the scene recorded them.
  std::vector<std::string> expect = {"link http://one/ 0", "link http://two/ 3", "clear link"};
  EXPECT_EQ(scene.events, expect);
}

TEST(Sequencer, IndexWrittenByAnItemChoosesTheNext) {
  // A loop end whose start is the first item writes -1: the show goes on with item 0.
  Show show;
  show.Fill(0).End(2).Fill(1);
  RecordingScene scene;
  EXPECT_EQ(show.Play(scene), "AAB");
}

}  // namespace
