// The dragon at work in the heaviest layout: layout index 31 (level 32: 25 road vehicles, 15
// helicopters, 7 boats), every unit driving, flying or sailing its route, the dragon flying a steady
// banked circle through its flight controller with fire held, so fireballs leave at their rate and
// come back to the pool, with the follow camera and the shake spring running. The dragon circles
// high above every launcher's reach and the passing aircraft are taken away, so nothing is hit and
// the frame is the steady one: it must allocate nothing.
#include <benchmark/benchmark.h>

#include "busiest_mission.h"
#include "combat/localhealth_player.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/math.h"
#include "frame_stats.h"
#include "menu/gui_managers.h"
#include "quiet_game.h"
#include "support/allocation_counter.h"
#include "support/test_world.h"
#include "world/flight/dragon_fire.h"
#include "world/routes/route_follower.h"

namespace {

constexpr int kFrames = 20000;

void BM_GamePlayFlightFireRoutesLayout31(benchmark::State& state) {
  bench_support::QuietGame game("bench-flight", false);
  engine::Engine& e = game.engine();
  bench_support::loadBusiestMission(e);
  // No passing aircraft: their waves are clones, which are not the steady frame this measures.
  if (auto* waves = e.findByPath("Aircraft")) e.destroy(waves->ref());
  engine::SceneObject* dragon = e.findWithTag("Player");
  dragon->setPosition({-250, 135, 250});  // above every launcher's reach, clear of the finish
  auto& input = e.input();
  input.horizontal = 0.35f;
  input.fireHeld = true;
  // The pool fills and every route follower is under way.
  for (int i = 0; i < 300; ++i) e.frame(1.0f / 60.0f);
  int moving = 0;
  e.forEachBehaviour<world::RouteFollower>([&](world::RouteFollower& r) {
    if (glm::length(r.velocity()) > 0) ++moving;
  });
  auto* fire = dragon->behaviour<world::DragonFire>();
  const int firedBefore = fire ? fire->fired : 0;
  auto players = e.findBehaviours<localhealthPlayer>();
  localhealthPlayer* player = players.empty() ? nullptr : players.front();
  int hits = 0;
  bench_support::FrameStats stats(kFrames);
  std::size_t allocations = 0;
  for (auto _ : state) {
    const std::size_t before = testing_support::allocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    e.frame(1.0f / 60.0f);
    stats.add(bench_support::nanosSince(t0));
    allocations += testing_support::allocationCount() - before;
    if (player != nullptr && player->health < 100.0f) {
      ++hits;
      player->health = 100.0f;
    }
  }
  stats.report(state);
  const double n = double(state.iterations());
  state.counters["allocs_per_frame"] = double(allocations) / n;
  state.counters["malloc_counted"] = testing_support::countsMalloc() ? 1 : 0;
  state.counters["units_moving"] = moving;
  state.counters["fireballs_per_s"] = fire ? (fire->fired - firedBefore) / (n / 60.0) : 0;
  state.counters["dragon_height"] = dragon->position().y;
  state.counters["objects"] = double(e.objectCount());
  state.counters["missile_hits"] = hits;
  state.counters["outcome"] = e.store().getInt("CompleteFailed");
  e.input() = engine::InputState{};
  GuiManagers::lvlNumber = 0;
}
BENCHMARK(BM_GamePlayFlightFireRoutesLayout31)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);

}  // namespace
