#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>

#include "scenario/scenario_runner.h"
#include "support/test_world.h"

namespace {

// The simulation as it stands, poses hashed bit for bit: the value replayHash(WithBodies) gives on every
// build (optimised, and Debug under the sanitizers) of this source. A change that moves anything physical in
// the replayed stretch of mission changes it; when that is meant, put the value the failing test prints here
// and say in the commit message what moved the simulation and why.
constexpr std::uint64_t kStoredReplayHash = 0x5b750249ba0b6f9full;

// Which objects a hash takes in: every one, or only those with a rigid body (the dragon, the units,
// missiles, fireballs, wrecks: what the simulation moves), so that a new label or screen elsewhere in
// the scene leaves the stored hash alone.
enum class Objects { All, WithBodies };

// Runs a busy stretch of a mission and folds the objects' names and world poses into one number.
std::uint64_t replayHash(Objects which) {
  testing_support::TestWorld w({.physics = true});
  std::ostringstream out;
  scenario::ScenarioRunner runner(w.engine(), 1.0f / 60.0f, out);
  const auto result = runner.runText(R"(
store set levelsSelect int 0
set field GuiManagers.lvlNumber 61
load GamePlay
move Dragon -250 2 -150
store set fireingstart int 100
contact trigger missionactivations.vehicle[1] fireball
contact trigger missionactivations.heli[2] fireball
spawn HomingMissile 0 40 120
spawn AttackHeli 50 30 0
seconds 5
)");
  EXPECT_EQ(result.failures, 0) << out.str();
  EXPECT_FALSE(result.malformed) << out.str();
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  w.engine().forEachObject([&](engine::SceneObject& o) {
    if (which == Objects::WithBodies && !o.component<engine::RigidBody>()) return;
    mix(o.name().data(), o.name().size());
    const engine::Vec3 p = o.position();
    const engine::Quat q = o.rotation();
    mix(&p, sizeof p);
    mix(&q, sizeof q);
  });
  return h;
}

TEST(Determinism, ReplayedMissionEndsBitIdentical) {
  EXPECT_EQ(replayHash(Objects::All), replayHash(Objects::All));
}

// Two replays in one run agree even when both have drifted: the stored value catches a change that
// shifts the simulation from one commit to the next.
TEST(Determinism, ReplayedMissionEndsWhereItAlwaysHas) {
  const std::uint64_t now = replayHash(Objects::WithBodies);
  EXPECT_EQ(now, kStoredReplayHash)
      << std::hex << std::showbase
      << "the replayed mission ends in another state than it used to (its hash is " << now
      << "). Something moved the simulation: physics, a behaviour, a template or the GamePlay scene. If "
         "that is meant, set kStoredReplayHash in tests/engine/determinism_test.cpp to "
      << now << " and say in the commit message what changed the simulation and why; if not, find what did.";
}

}  // namespace
