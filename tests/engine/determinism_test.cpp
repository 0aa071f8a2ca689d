#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "scenario/scenario_runner.h"
#include "support/test_world.h"

namespace {

// Runs a busy stretch of a mission and folds every object's name and world pose into one number.
std::uint64_t replayHash() {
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
    mix(o.name().data(), o.name().size());
    const engine::Vec3 p = o.position();
    const engine::Quat q = o.rotation();
    mix(&p, sizeof p);
    mix(&q, sizeof q);
  });
  return h;
}

TEST(Determinism, ReplayedMissionEndsBitIdentical) { EXPECT_EQ(replayHash(), replayHash()); }

}  // namespace
