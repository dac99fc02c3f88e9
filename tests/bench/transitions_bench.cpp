// Each line wipe at speed a = 1000 (no pauses) on 1920 x 1080, drawn by the software renderer.
#include <benchmark/benchmark.h>
#include "transitions/software_canvas.h"
#include "transitions/transition_engine.h"

namespace {

void LineWipe(benchmark::State& state) {
  const int id = (int)state.range(0), w = 1920, h = 1080;
  SoftwareCanvas c;
  c.screen.Resize(w, h);
  c.picture.Resize(w, h);
  c.picture.Fill(RGB(200, 100, 50));
  RECT target = {0, 0, w, h};
  TransitionEngine engine(id);
  engine.SetTarget(&target);
  for (auto _ : state) {
    POINT position = {0, 0};
    engine.Run(c, position, 1000, 0, 0);
    benchmark::ClobberMemory();
  }
  state.SetLabel(EffectName(id));
  state.counters["transfers"] = benchmark::Counter((double)c.transfers / state.iterations());
  state.counters["waits"] = benchmark::Counter((double)c.waits / state.iterations());
}

BENCHMARK(LineWipe)->Arg(7)->Arg(8)->Arg(11)->Arg(12)->Arg(37)->Arg(38)->Arg(39)->Arg(40)
    ->Arg(49)->Arg(50)->Arg(51)->Arg(52)->Unit(benchmark::kMillisecond);

// The other families, the old screen black again before every run (the morph's frame count
// depends on it: 200 here).
void Effect(benchmark::State& state) {
  const int id = (int)state.range(0), w = 1920, h = 1080;
  SoftwareCanvas c;
  c.screen.Resize(w, h);
  c.picture.Resize(w, h);
  c.picture.Fill(RGB(200, 100, 50));
  RECT target = {0, 0, w, h};
  TransitionEngine engine(id);
  engine.SetTarget(&target);
  for (auto _ : state) {
    state.PauseTiming();
    c.screen.Fill(0);
    state.ResumeTiming();
    POINT position = {0, 0};
    engine.Run(c, position, 1000, 0, 0);
    benchmark::ClobberMemory();
  }
  state.SetLabel(EffectName(id));
  state.counters["transfers"] = benchmark::Counter((double)c.transfers / state.iterations());
  state.counters["waits"] = benchmark::Counter((double)c.waits / state.iterations());
}

// Pixel effects, diagonal reveals, snakes and spirals, rolls.
BENCHMARK(Effect)->Arg(4)->Arg(65)->Arg(66)->Arg(61)->Arg(62)->Arg(63)->Arg(64)->Arg(77)->Arg(78)
    ->DenseRange(67, 76)->DenseRange(82, 87)->Unit(benchmark::kMillisecond);
// Random order, cell patterns, slides and staircases, uncover and push.
BENCHMARK(Effect)->DenseRange(5, 6)->DenseRange(9, 10)->DenseRange(13, 36)->DenseRange(41, 48)
    ->DenseRange(53, 60)->DenseRange(79, 81)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
