// The menu scene "MainMenuFinal": loading it (parse, check and build, its 200 level buttons and 200
// lock overlays included), and one steady menu frame on the showroom panel with the controller's
// sound and Back key steps, the showroom's per-frame step over the level grid, the skin changer and
// the cash read-out, store commit included.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_files.h"
#include "support/allocation_counter.h"
#include "support/test_world.h"

namespace {

void BM_LoadMainMenuFinalScene(benchmark::State& state) {
  testing_support::TestWorld w({.physics = true});
  for (auto _ : state) {
    // Reading and checking the file again each time: the cost a player waits for.
    w.engine().library().open(KORVALEN_ASSETS_DIR);
    w.engine().loadSceneNow("MainMenuFinal");
  }
  state.SetLabel("parse, check and build");
  state.counters["objects"] = double(w.engine().objectCount());
}
BENCHMARK(BM_LoadMainMenuFinalScene)->Unit(benchmark::kMillisecond);

void BM_MenuFrame(benchmark::State& state) {
  testing_support::TestWorld w({.physics = true});
  w.store().setInt("carselectednow", 3);
  w.store().setInt("levels3", 120);
  w.store().setInt("Sound", 3);
  w.engine().loadSceneNow("MainMenuFinal");
  w.frames(2);
  // The showroom, where every per-frame step has work to do.
  auto* showroom = w.engine().findByPath("Canvas/ShowroomPanel");
  auto* mainPanel = w.engine().findByPath("Canvas/MainPanel");
  showroom->setActive(true);
  mainPanel->setActive(false);
  w.frames(10);
  std::size_t allocations = 0;
  for (auto _ : state) {
    const std::size_t before = testing_support::allocationCount();
    w.engine().frame(1.0f / 60.0f);
    allocations += testing_support::allocationCount() - before;
  }
  state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
