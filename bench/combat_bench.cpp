// A busy mission frame for the combat behaviours: enemy units checking their health, launchers
// looking for the dragon, a seeker scanning its targets and a wreck watching the shake flag.
#include <benchmark/benchmark.h>

#include <string>

#include "combat/distroying_vehicles.h"
#include "combat/enemy.h"
#include "combat/find_closest.h"
#include "combat/localhealthenemy.h"
#include "combat/localhealthenemyboat.h"
#include "combat/localhealthenemyheli.h"
#include "combat/lookatplayer.h"
#include "support/allocation_counter.h"
#include "support/test_world.h"

namespace {

constexpr int kUnitsPerKind = 40;
constexpr int kLaunchers = 20;
constexpr int kSeekerTargets = 200;

// Builds a row of units 3 apart along x, with z at ten times the length of the kind's name: 70 for
// "Vehicle". Each unit stays inactive until its renderer, body and health bar are in place, so the
// health behaviour is not active on a half-built unit.
template <class T>
void addUnits(testing_support::TestWorld& w, const std::string& kind) {
  for (int i = 0; i < kUnitsPerKind; ++i) {
    auto& unit = w.object(kind);
    unit.setActive(false);
    unit.setPosition({3.0f * static_cast<float>(i), 0, kind.size() * 10.0f});
    unit.addComponent<engine::Renderer>();
    auto& rb = unit.addComponent<engine::RigidBody>();
    rb.isKinematic = true;
    auto& bar = w.object(kind + "Bar", &unit);
    bar.addComponent<engine::Slider>();
    auto& health = w.add<T>(unit);
    // The bar has to be linked before the unit is activated below, since T may need it from its
    // first active frame.
    health.healthBar.object = bar.ref();
    unit.setActive(true);
  }
}

void BM_CombatFrame(benchmark::State& state) {
  testing_support::TestWorld w({.physics = false});
  auto& dragon = w.object("Dragon");
  dragon.setTag("Player");
  dragon.setPosition({0, 40, 0});
  addUnits<localhealthenemy>(w, "Vehicle");
  addUnits<localhealthenemyboat>(w, "Boat");
  addUnits<localhealthenemyheli>(w, "Heli");
  for (int i = 0; i < kLaunchers; ++i) {
    auto& launcher = w.object("Launcher");
    launcher.setPosition({10.0f * static_cast<float>(i), 0, -30});
    w.add<lookatplayer>(launcher);
  }
  for (int i = 0; i < kSeekerTargets; ++i) {
    auto& target = w.object("Target");
    // Lays the targets out in rows of 20, 5 apart, starting at z 100. Target 45 is in column 5 of
    // row 2, at x 25 and z 110; the last, 199, is at x 95 and z 145.
    target.setPosition({static_cast<float>(i % 20) * 5.0f, 0, static_cast<float>(i / 20) * 5.0f + 100});
    w.add<Enemy>(target);
  }
  w.add<FindClosest>(w.object("Seeker"));
  w.add<distroyingVehicles>(w.object("Wreck"));
  // Frames run before the count is taken keep first-frame setup out of the allocation figure.
  w.frames(2);
  const std::size_t before = testing_support::allocationCount();
  for (auto _ : state) w.engine().frame(1.0f / 60.0f);
  // kAvgIterations divides the total by the iteration count, so 500 allocations over 1000 frames
  // show as 0.5.
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(testing_support::allocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CombatFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
