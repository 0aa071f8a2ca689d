// The heaviest mission a player can reach, with everything on: layout index 31 (level 32: 25 road vehicles,
// 15 helicopters, 7 boats) set up by the mission itself, the dragon held inside a launcher's range,
// launchers firing on their tick, homing missiles converging on the dragon and exploding, the shake rig
// kicking, sound mixing on the loopback device and the progress store committing every frame. The dragon's
// health is topped up between frames so the mission runs on instead of ending.
#include <benchmark/benchmark.h>

#include "busiest_mission.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "frame_stats.h"
#include "menu/gui_managers.h"
#include "quiet_game.h"
#include "support/allocation_counter.h"
#include "support/test_world.h"

namespace {

constexpr int kFrames = 20000;

void BM_GamePlayBusyLayout31(benchmark::State& state) {
  bench_support::QuietGame game("bench-busy", true);
  engine::Engine& e = game.engine();
  bench_support::loadBusiestMission(e);
  bench_support::MissileBarrage barrage(e);
  // Launchers take a few seconds to find the dragon and the first missiles to arrive.
  for (int i = 0; i < 600; ++i) {
    barrage.hold();
    barrage.keepInFlight(20);
    e.frame(1.0f / 60.0f);
  }

  bench_support::FrameStats stats(kFrames);
  std::size_t allocations = 0;
  int tick = 0;
  int hits = 0;
  for (auto _ : state) {
    barrage.hold();
    barrage.keepInFlight(20);
    const std::size_t before = testing_support::allocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    e.store().setInt("bench.busy.frame", ++tick);  // a commit every frame, as in the busiest play
    e.frame(1.0f / 60.0f);
    stats.add(bench_support::nanosSince(t0));
    allocations += testing_support::allocationCount() - before;
    if (barrage.topUp()) ++hits;
  }
  stats.report(state);
  const double n = double(state.iterations());
  state.counters["allocs_per_frame"] = double(allocations) / n;
  state.counters["malloc_counted"] = testing_support::countsMalloc() ? 1 : 0;
  state.counters["missiles_live"] = barrage.missilesInFlight();
  state.counters["missiles_launched"] = barrage.launched();
  state.counters["missile_hits"] = hits;
  state.counters["objects"] = double(e.objectCount());
  state.counters["store_vehicles"] = double(e.store().getInt("vehicles"));
  state.counters["store_helis"] = double(e.store().getInt("helis"));
  state.counters["store_ships"] = double(e.store().getInt("ships"));
  GuiManagers::lvlNumber = 0;
}
BENCHMARK(BM_GamePlayBusyLayout31)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);

}  // namespace
