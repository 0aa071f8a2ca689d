// The heaviest mission a player can reach, with everything on: layout index 31 (level 32: 25 road vehicles,
// 15 helicopters, 7 boats) set up by the mission itself, the dragon at its start point inside launcher range,
// launchers firing on their tick, homing missiles converging on the dragon and exploding, the shake rig
// kicking, sound mixing on the loopback device and the progress store committing every frame. The dragon's
// health is topped up between frames so the mission runs on instead of ending.
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/headless_host.h"
#include "combat/enemy_missile_script.h"
#include "combat/localhealth_player.h"
#include "combat/lookatplayer.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "frame_stats.h"
#include "menu/gui_managers.h"
#include "support/allocation_counter.h"
#include "support/test_world.h"

namespace {

constexpr int kFrames = 20000;

void BM_GamePlayBusyLayout31(benchmark::State& state) {
  engine::Log::setEcho(false);
  const auto dir = testing_support::freshTempDir("bench-busy");
  app::HeadlessOptions options;
  options.dataDir = dir;
  options.audio = true;
  app::HeadlessHost host(options);
  engine::Engine& e = host.engine();
  e.store().setInt("levelsSelect", 31);
  GuiManagers::lvlNumber = 32;
  e.loadSceneNow("GamePlay");
  e.frame(1.0f / 60.0f);
  engine::SceneObject* dragon = e.findWithTag("Player");
  engine::Vec3 hover{0, 40, 0};
  bool placed = false;
  e.forEachBehaviour<lookatplayer>([&](lookatplayer& launcher) {
    if (placed) return;
    hover = launcher.object().position() + engine::Vec3{0, 25, 0};
    placed = true;
  });
  auto missilesInFlight = [&] {
    int n = 0;
    e.forEachBehaviour<EnemyMissileScript>([&](EnemyMissileScript&) { ++n; });
    return n;
  };
  int launched = 0;
  auto keepTwentyInFlight = [&] {
    for (int n = missilesInFlight(); n < 20; ++n, ++launched) {
      const float a = 0.7f * float(launched);
      e.clone("HomingMissile", hover + engine::Vec3{150 * std::cos(a), 30, 150 * std::sin(a)},
              engine::kIdentity);
    }
  };
  auto hold = [&] {
    if (dragon == nullptr) return;
    dragon->setPosition(hover);
    if (auto* body = dragon->rigidBody()) body->setVelocity({0, 0, 0});
  };
  // Launchers take a few seconds to find the dragon and the first missiles to arrive.
  for (int i = 0; i < 600; ++i) {
    hold();
    keepTwentyInFlight();
    e.frame(1.0f / 60.0f);
  }

  auto players = e.findBehaviours<localhealthPlayer>();
  localhealthPlayer* player = players.empty() ? nullptr : players.front();
  bench_support::FrameStats stats(kFrames);
  std::size_t allocations = 0;
  int tick = 0;
  int hits = 0;
  for (auto _ : state) {
    hold();
    keepTwentyInFlight();
    const std::size_t before = testing_support::allocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    e.store().setInt("bench.busy.frame", ++tick);  // a commit every frame, as in the busiest play
    e.frame(1.0f / 60.0f);
    stats.add(bench_support::nanosSince(t0));
    allocations += testing_support::allocationCount() - before;
    if (player != nullptr) {
      if (player->health < 100.0f) ++hits;
      player->health = 100.0f;
      player->onetime = true;
    }
  }
  stats.report(state);
  const double n = double(state.iterations());
  state.counters["allocs_per_frame"] = double(allocations) / n;
  state.counters["malloc_counted"] = testing_support::countsMalloc() ? 1 : 0;
  state.counters["missiles_live"] = missilesInFlight();
  state.counters["missiles_launched"] = launched;
  state.counters["missile_hits"] = hits;
  state.counters["objects"] = double(e.objectCount());
  state.counters["store_vehicles"] = double(e.store().getInt("vehicles"));
  state.counters["store_helis"] = double(e.store().getInt("helis"));
  state.counters["store_ships"] = double(e.store().getInt("ships"));
  GuiManagers::lvlNumber = 0;
}
BENCHMARK(BM_GamePlayBusyLayout31)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);

}  // namespace
