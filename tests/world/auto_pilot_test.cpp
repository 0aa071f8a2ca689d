#include "world/autoplay/auto_pilot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/localhealth_player.h"
#include "combat/localhealthenemy.h"
#include "engine/log.h"
#include "world/flight/dragon_fire.h"
#include "world/flight/flight_controller.h"
#include "world_support.h"

namespace {

using world::AutoPilot;
using world_test::makeDragon;
using world_test::TestWorld;

// A dragon held in place (a kinematic body: the flight leaves it be) with the flight, the fire and
// the health the pilot reads.
engine::SceneObject& makePilotedDragon(TestWorld& w, engine::Vec3 at, float headingDegrees) {
  auto& dragon = makeDragon(w, at, headingDegrees);
  dragon.component<engine::RigidBody>()->isKinematic = true;
  w.add<world::FlightController>(dragon);
  w.add<world::DragonFire>(dragon);
  w.add<localhealthPlayer>(dragon);
  dragon.setActive(true);
  return dragon;
}

engine::SceneObject& makeVehicle(TestWorld& w, engine::Vec3 at) {
  auto& unit = w.object("Vehicle");
  unit.setTag("vehicle");
  unit.setPosition(at);
  w.add<localhealthenemy>(unit);
  return unit;
}

// The gunships come at the end of each wave: 16 s into the mission, then every 16 s.
TEST(AutoPilot, KnowsWhenTheNextGunshipIsDue) {
  const std::pair<double, double> cases[] = {{0, 16}, {15.9, 16}, {16, 16}, {16.1, 32}, {40, 48}, {64, 64}};
  for (auto [at, due] : cases) EXPECT_DOUBLE_EQ(AutoPilot::nextGunship(at), due) << at;
  EXPECT_GT(AutoPilot::shelterBudget(20), AutoPilot::shelterBudget(40));
  EXPECT_GT(AutoPilot::shelterBudget(40), AutoPilot::shelterBudget(80));
}

// A dragon 200 out from the middle heads for it before a gunship only when the trip is worth it for
// its health, and only once the gunship is close.
TEST(AutoPilot, TakesShelterFromAGunshipWhenHurt) {
  struct Case {
    const char* name;
    float health;
    float secondsIn;  // into the mission; the gunship is due at 16
    bool shelters;
  };
  const Case cases[] = {
      {"one hit from the end, gunship due", 20, 9, true},
      {"unhurt, gunship due", 100, 9, false},
      {"one hit from the end, gunship far off", 20, 2, false},
  };
  for (const Case& c : cases) {
    TestWorld w;
    auto& dragon = makePilotedDragon(w, {200, 70, 0}, 0);
    w.frames(1);
    dragon.behaviour<localhealthPlayer>()->health = c.health;
    AutoPilot pilot;
    pilot.steer(w.engine(), w.engine().input());
    w.frames(static_cast<int>(c.secondsIn * 60));
    pilot.steer(w.engine(), w.engine().input());
    EXPECT_EQ(pilot.mode() == AutoPilot::Mode::Shelter, c.shelters) << c.name << ": " << pilot.lastAction();
    // The middle is to the left of a dragon at +x facing +z.
    if (c.shelters) {
      EXPECT_LT(w.engine().input().horizontal, 0) << c.name;
    }
  }
}

// Whatever it is doing, the dragon does not fly into a launcher's reach: over a unit below it climbs,
// past one level with it it turns away too; one far off changes nothing.
TEST(AutoPilot, KeepsClearOfGuns) {
  struct Case {
    const char* name;
    engine::Vec3 unit;
    bool clears;
    float horizontalSign;  // 0: not asked for
  };
  const Case cases[] = {
      {"below, just ahead", {0, 45, 60}, true, 0},
      {"level, ahead on the right", {10, 70, 60}, true, -1},
      {"far ahead", {0, 1, 400}, false, 0},
  };
  for (const Case& c : cases) {
    TestWorld w;
    makePilotedDragon(w, {0, 70, 0}, 0);
    makeVehicle(w, c.unit);
    w.frames(1);
    AutoPilot pilot;
    pilot.steer(w.engine(), w.engine().input());
    const engine::InputState& input = w.engine().input();
    EXPECT_EQ(pilot.mode() == AutoPilot::Mode::Clear, c.clears) << c.name << ": " << pilot.lastAction();
    if (c.clears && c.unit.y < 70) {
      EXPECT_GT(input.vertical, 0) << c.name;
    }
    if (c.horizontalSign != 0) {
      EXPECT_EQ(input.horizontal, c.horizontalSign) << c.name;
    }
  }
}

// The pilot says what it does and why once, when it changes: a frame in the same mode logs nothing,
// a gun coming into its path logs the change to clear, and going back logs the attack again.
TEST(AutoPilot, LogsEachChangeOfModeWithItsReason) {
  TestWorld w;
  makePilotedDragon(w, {0, 70, 0}, 0);
  auto& unit = makeVehicle(w, {0, 1, 150});
  w.frames(1);
  AutoPilot pilot;
  auto steerAndLog = [&] {
    engine::Log::clear();
    pilot.steer(w.engine(), w.engine().input());
    std::vector<std::string> said;
    for (const std::string& line : engine::Log::lines())
      if (line.find("autopilot: ") != std::string::npos) said.push_back(line);
    return said;
  };
  EXPECT_EQ(steerAndLog(), std::vector<std::string>{"info: autopilot: attack (the nearest live unit)"});
  EXPECT_EQ(pilot.mode(), AutoPilot::Mode::Attack);
  EXPECT_TRUE(steerAndLog().empty());
  unit.setPosition({0, 45, 60});
  EXPECT_EQ(steerAndLog(), std::vector<std::string>{"info: autopilot: clear (a unit's gun in its path)"});
  EXPECT_TRUE(steerAndLog().empty());
  unit.setPosition({0, 1, 300});  // far enough to end the break-away the close pass began
  EXPECT_EQ(steerAndLog(), std::vector<std::string>{"info: autopilot: attack (the nearest live unit)"});
}

}  // namespace
