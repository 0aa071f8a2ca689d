// The firing tick, launchers, attacking aircraft and the homing missile.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "combat/enemy_missile_script.h"
#include "combat/firingtimer.h"
#include "combat/heli_script.h"
#include "combat/localhealth_player.h"
#include "combat/lookatplayer.h"
#include "combat_support.h"
#include "engine/math.h"
#include "state/keys.h"

namespace {

using combat_test::TempAssets;
using combat_test::TestWorld;
using engine::SceneObject;
using engine::Vec3;

// Built on first use and shared by every test here, so the folder is written once and removed when
// the program ends. Rocket, Flash and Blast carry no behaviour, so they stay where they are
// spawned and can be counted; HomingMissile alone runs a script.
const TempAssets& assets() {
  static const TempAssets a({
      {"Rocket", combat_test::markerTemplate("Rocket", "missiles")},
      {"Flash", combat_test::markerTemplate("Flash")},
      {"Blast", combat_test::markerTemplate("Blast")},
      {"HomingMissile", R"({"name": "HomingMissile", "tag": "missiles", "components": [
          {"type": "SphereCollider", "radius": 0.5, "trigger": true},
          {"type": "EnemyMissileScript", "explosion": "Blast"}]})"},
  });
  return a;
}

// The shared world has physics on. Tests that loop over cases with differing distances or tags
// build a world of their own for each case, so that no spawned object or stored value carries
// over.
class WeaponsTest : public ::testing::Test {
 protected:
  TestWorld w{{.physics = true, .audio = false, .assetsDir = assets().dir()}};

  SceneObject& dragonAt(Vec3 p) {
    auto& d = w.object("Dragon");
    d.setTag("Player");
    d.setPosition(p);
    return d;
  }

  // A launcher at `p` facing +z, with its muzzle a little ahead of it.
  lookatplayer& launcherAt(Vec3 p, const std::string& name = "Launcher") {
    auto& o = w.object(name);
    o.setPosition(p);
    auto& muzzle = w.object(name + "Muzzle", &o);
    // The offset is local, so the muzzle swings round with the launcher. Before any turn, a
    // launcher at (20, 0, 0) has its muzzle at (20, 1, 2).
    muzzle.setLocalPosition({0, 1, 2});
    auto& l = w.add<lookatplayer>(o);
    l.missilobj = {"Rocket"};
    l.MissilePos = muzzle.ref();
    return l;
  }
};

// The timer picks a whole number of seconds, waits that long and writes kShotDue. The test plays
// the launcher's part by writing kShotTaken back, then compares each measured wait with the number
// picked for it.
TEST_F(WeaponsTest, FiringTickEveryThreeToFiveSeconds) {
  auto& timer = w.add<firingtimer>(w.object("Clock"));
  w.store().setInt(keys::fireingstart, keys::kShotTaken);
  const float dt = 0.05f;
  w.frames(1, dt);
  int chosen = timer.timerz;
  double last = w.engine().time().time;
  std::set<int> intervals;
  // Room for more than twenty waits even if each took 5 s, so all three lengths should turn up;
  // the loop ends early once they have.
  for (int frame = 0; frame < 2400 && intervals.size() < 3; ++frame) {  // up to 120 s
    w.frames(1, dt);
    if (w.store().getInt(keys::fireingstart) != keys::kShotDue) continue;
    const double now = w.engine().time().time;
    // A tick can only be noticed at the end of a frame, hence the slack of one and a half frames,
    // 0.075 s.
    EXPECT_NEAR(now - last, chosen, dt * 1.5) << "the wait did not match the interval chosen";
    intervals.insert(chosen);
    // By the time the tick is seen, timerz already holds the next wait, so the finished one has to
    // be checked and recorded before chosen is overwritten.
    chosen = timer.timerz;
    last = now;
    w.store().setInt(keys::fireingstart, keys::kShotTaken);
  }
  EXPECT_EQ(intervals, (std::set<int>{3, 4, 5}));
}

TEST_F(WeaponsTest, LauncherAimsWithin170AndFiresWithin50) {
  struct Case {
    float distance;  // along +x from the launcher
    bool turns, fires;
  };
  // Both limits are inclusive: 50 still fires and 170 still turns. At 100 the launcher turns but
  // holds its fire.
  const Case cases[] = {
      {30, true, true}, {50, true, true}, {100, true, false}, {170, true, false}, {171, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("dragon at " + std::to_string(c.distance));
    TestWorld world{{.physics = false, .audio = false, .assetsDir = assets().dir()}};
    auto& dragon = world.object("Dragon");
    dragon.setTag("Player");
    dragon.setPosition({c.distance, 0, 0});
    auto& launcher = world.object("Launcher");
    auto& muzzle = world.object("Muzzle", &launcher);
    muzzle.setLocalPosition({0, 1, 2});
    auto& l = world.add<lookatplayer>(launcher);
    l.missilobj = {"Rocket"};
    l.MissilePos = muzzle.ref();
    // Set by hand in place of a timer, so that a shot is already waiting in the first frame.
    world.store().setInt(keys::fireingstart, keys::kShotDue);
    world.frames(1);

    // Holds at 171 as well: the dragon is found at any of these distances, and range only decides
    // what is done about it.
    EXPECT_EQ(l.target, dragon.ref());
    combat_test::expectNear(launcher.forward(), c.turns ? Vec3{1, 0, 0} : Vec3{0, 0, 1});
    EXPECT_EQ(combat_test::countNamed(world.engine(), "Rocket"), c.fires ? 1 : 0);
    // Firing uses up the tick, while a launcher out of range must leave it due for another one.
    EXPECT_EQ(world.store().getInt(keys::fireingstart), c.fires ? keys::kShotTaken : keys::kShotDue);
    if (auto* rocket = combat_test::findNamed(world.engine(), "Rocket")) {
      combat_test::expectNear(rocket->position(), muzzle.position());
      // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1
      // when the two agree.
      EXPECT_NEAR(std::abs(glm::dot(rocket->rotation(), muzzle.rotation())), 1.0f, 1e-5f);
    }
  }
}

TEST_F(WeaponsTest, LauncherWithoutDragonDoesNothing) {
  auto& l = launcherAt({0, 0, 0});
  w.store().setInt(keys::fireingstart, keys::kShotDue);
  w.frames(3);
  EXPECT_EQ(combat_test::countNamed(w.engine(), "Rocket"), 0);
  // The tick must survive a launcher that has nothing to aim at.
  EXPECT_EQ(w.store().getInt(keys::fireingstart), keys::kShotDue);
  combat_test::expectNear(l.object().forward(), {0, 0, 1});
}

TEST_F(WeaponsTest, PendingTickWaitsForTheFirstLauncherInRange) {
  auto& dragon = dragonAt({0, 0, 0});
  // Both stand 60 from the dragon: near enough to aim, too far to fire.
  launcherAt({60, 0, 0}, "East");
  launcherAt({-60, 0, 0}, "West");
  w.store().setInt(keys::fireingstart, keys::kShotDue);
  w.frames(30);
  EXPECT_EQ(w.store().getInt(keys::fireingstart), keys::kShotDue);
  EXPECT_EQ(combat_test::countNamed(w.engine(), "Rocket"), 0);

  dragon.setPosition({-15, 0, 0});  // 45 from West, 75 from East
  w.frames(1);
  EXPECT_EQ(combat_test::countNamed(w.engine(), "Rocket"), 1);
  EXPECT_EQ(w.store().getInt(keys::fireingstart), keys::kShotTaken);
  // No timer runs in this world, so once taken the tick is never renewed and the count has to stay
  // at 1.
  w.frames(30);
  EXPECT_EQ(combat_test::countNamed(w.engine(), "Rocket"), 1);
}

TEST_F(WeaponsTest, OneMissilePerTickForAllLaunchersTogether) {
  dragonAt({0, 0, 0});
  // At distances of 20, 20 and 30 all three launchers are in firing range, so each could take the
  // shot.
  launcherAt({20, 0, 0}, "A");
  launcherAt({-20, 0, 0}, "B");
  launcherAt({0, 0, 30}, "C");
  auto& timer = w.add<firingtimer>(w.object("Clock"));
  w.store().setInt(keys::fireingstart, keys::kShotTaken);
  w.frames(1);
  const int firstTick = timer.timerz;
  // Stops just short of the tick and then steps over it. With a first wait of 3 s, 1 + 177 frames
  // make 178 of the 180 needed, and the next 6 reach 184.
  w.frames(60 * firstTick - 3);
  EXPECT_EQ(combat_test::countNamed(w.engine(), "Rocket"), 0);
  w.frames(6);
  EXPECT_EQ(combat_test::countNamed(w.engine(), "Rocket"), 1);
  // Six seconds hold at least one more wait, since the longest is 5 s, and at most two, since the
  // shortest is 3 s.
  w.frames(60 * 6);  // at least one more tick, at most two
  const int rockets = combat_test::countNamed(w.engine(), "Rocket");
  EXPECT_GE(rockets, 2);
  EXPECT_LE(rockets, 3);
}

TEST_F(WeaponsTest, AircraftFiresOnceInItsFirstFrameWithin500) {
  for (float distance : {500.0f, 501.0f}) {
    SCOPED_TRACE(distance);
    TestWorld world{{.physics = false, .audio = false, .assetsDir = assets().dir()}};
    auto& dragon = world.object("Dragon");
    dragon.setTag("Player");
    dragon.setPosition({0, 0, distance});
    auto& heli = world.object("Heli");
    heli.setActive(false);
    auto& muzzle = world.object("Muzzle", &heli);
    muzzle.setLocalPosition({0, -1, 3});
    // A turned muzzle makes the rotation check below meaningful; without it, a spawn that ignored
    // the muzzle's rotation would pass too.
    muzzle.setLocalEulerAngles({0, 90, 0});
    auto& h = world.add<HeliScript>(heli);
    h.MuzzleFlash = {"Flash"};
    h.Missile = {"Rocket"};
    h.MissilePos = muzzle.ref();
    h.counterz = 0;  // the start arms it whatever the scene says
    heli.setActive(true);
    world.frames(1);
    const bool fires = distance <= 500;
    EXPECT_EQ(h.playerz, dragon.ref());
    // The counter drops to 0 at 501 as well, so the single chance is used up whether or not a shot
    // was fired.
    EXPECT_EQ(h.counterz, 0);
    std::vector<std::string> spawned;
    world.engine().forEachObject([&](SceneObject& o) {
      if (o.name() == "Flash" || o.name() == "Rocket") spawned.push_back(o.name());
    });
    // Comparing lists also fixes the order in which the objects are visited, the flash ahead of
    // the rocket.
    EXPECT_EQ(spawned, fires ? (std::vector<std::string>{"Flash", "Rocket"}) : std::vector<std::string>{});
    for (const std::string& name : spawned) {
      SceneObject* o = combat_test::findNamed(world.engine(), name);
      combat_test::expectNear(o->position(), muzzle.position());
      EXPECT_NEAR(std::abs(glm::dot(o->rotation(), muzzle.rotation())), 1.0f, 1e-5f);
    }
    // Spent after its first frame, even with the dragon right next to it.
    dragon.setPosition({0, 0, 10});
    world.frames(10);
    EXPECT_EQ(combat_test::countNamed(world.engine(), "Rocket"), fires ? 1 : 0);
  }
}

TEST_F(WeaponsTest, AircraftRemovesItselfAfter55Seconds) {
  dragonAt({0, 0, 0});
  auto& heli = w.object("Heli");
  w.add<HeliScript>(heli);
  const engine::ObjectRef ref = heli.ref();
  w.frames(1);
  // The start frame adds at most 1/60 s, so the total is still under 55 here. The two frames that
  // follow take it to 55.05 s or a little more.
  w.frames(1099, 0.05f);  // 54.95 s
  EXPECT_TRUE(ref.get());
  w.frames(2, 0.05f);
  EXPECT_FALSE(ref.get());
}

TEST_F(WeaponsTest, HomingMissileClosesInWithoutOvershooting) {
  auto& dragon = dragonAt({0, 0, 10});
  // The pause comes before the clone, because it is the missile's start that must set time running
  // again.
  w.engine().setTimeScale(0);
  const engine::ObjectRef ref = w.engine().clone("HomingMissile", {0, 0, 0}, engine::kIdentity);
  w.frames(1);  // started while paused: the game runs again
  EXPECT_EQ(w.engine().time().timeScale, 1.0f);
  SceneObject* m = ref.get();
  ASSERT_TRUE(m);
  ASSERT_EQ(m->behaviour<EnemyMissileScript>()->target, dragon.ref());
  // 150 units/s at 1/60 s per frame is 2.5 units per frame; the first frame ran paused.
  for (float expected : {2.5f, 5.0f, 7.5f, 10.0f, 10.0f}) {
    dragon.setPosition({0, 0, 10});
    w.frames(1);
    // The dragon has no collider here, so arriving makes no contact and the missile survives to
    // show that it stops at 10 instead of going on to 12.5.
    ASSERT_TRUE(ref.get());
    combat_test::expectNear(m->position(), {0, 0, expected});
  }
  // Turned to face the target as it flies.
  dragon.setPosition({10, 0, 10});
  w.frames(1);
  // The missile was at (0, 0, 10) when the dragon moved to (10, 0, 10), so the way to it is
  // straight along +x.
  combat_test::expectNear(m->forward(), {1, 0, 0});
}

TEST_F(WeaponsTest, HomingMissileSpawnedInAPauseRestartsTimeWhateverPausedIt) {
  dragonAt({0, 0, 100});
  struct Case {
    int pausedd;
    float timeScaleAfter;
  };
  // Time has to restart for each stored value of pausedd. The loop pauses again before every clone
  // because the missile before it has set time running.
  for (const Case c : {Case{0, 1.0f}, Case{100, 1.0f}, Case{10, 1.0f}}) {
    w.store().setInt(keys::pausedd, c.pausedd);
    w.engine().setTimeScale(0);
    w.engine().clone("HomingMissile", {0, 0, 0}, engine::kIdentity);
    w.frames(1);
    EXPECT_EQ(w.engine().time().timeScale, c.timeScaleAfter) << "pausedd " << c.pausedd;
  }
}

TEST_F(WeaponsTest, HomingMissileExplodesAtTheDragonOnItsContacts) {
  struct Case {
    const char* tag;
    bool explodes;
  };
  const Case cases[] = {{"Player", true},    {"mPlayer", true},   {"Road", true},
                        {"fireball", false}, {"missiles", false}, {"earth", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    TestWorld world{{.physics = false, .audio = false, .assetsDir = assets().dir()}};
    auto& sounds = combat_test::addSoundPlayer(world);
    auto& dragon = world.object("Dragon");
    dragon.setTag("Player");
    // The dragon is far from the missile and turned by 45 degrees, so a blast placed or rotated
    // after the missile or the touched object would fail the checks below.
    dragon.setPosition({100, 5, 0});
    dragon.setLocalEulerAngles({0, 45, 0});
    world.store().setInt(keys::Camerashaking, 0);
    const engine::ObjectRef ref = world.engine().clone("HomingMissile", {0, 50, 0}, engine::kIdentity);
    world.frames(1);
    auto& other = world.object("Other");
    other.setTag(c.tag);
    // Physics is off in this world, so the contact is handed straight to the hook. That leaves the
    // other object's tag as the only thing that varies between cases.
    ref->behaviour<EnemyMissileScript>()->onTriggerContact(other);
    world.frames(1);
    EXPECT_EQ(ref.get() == nullptr, c.explodes);
    EXPECT_EQ(world.store().getInt(keys::Camerashaking), c.explodes ? 100 : 0);
    EXPECT_EQ(sounds.plays, c.explodes ? 1 : 0);
    SceneObject* blast = combat_test::findNamed(world.engine(), "Blast");
    // Checks both outcomes and stops the test on a mismatch; for tags that do not explode the
    // pointer is rightly null and the block below is skipped.
    ASSERT_EQ(blast != nullptr, c.explodes);
    if (blast) {
      EXPECT_EQ(sounds.lastClip, "explosion_short");
      combat_test::expectNear(blast->position(), dragon.position());
      EXPECT_NEAR(std::abs(glm::dot(blast->rotation(), dragon.rotation())), 1.0f, 1e-5f);
    }
  }
}

TEST_F(WeaponsTest, HomingMissileHittingTheRoadSparesTheDragon) {
  // Straight below the missile, with the road in between, so homing on the dragon drives the
  // missile into the road.
  auto& dragon = dragonAt({0, -40, 0});
  // Kept inactive until the collider, the health script and its bar are all in place.
  dragon.setActive(false);
  dragon.colliders().push_back(combat_test::box({2, 2, 2}));
  auto& bar = w.object("Bar");
  bar.addComponent<engine::Slider>();
  auto& health = w.add<localhealthPlayer>(dragon);
  health.healthBar.object = bar.ref();
  dragon.setActive(true);
  auto& road = w.object("Road");
  road.setActive(false);
  road.setTag("Road");
  road.colliders().push_back(combat_test::box({100, 1, 100}));
  road.setActive(true);
  w.store().setInt(keys::Camerashaking, 0);
  const engine::ObjectRef ref = w.engine().clone("HomingMissile", {0, 10, 0}, engine::kIdentity);
  // Ten frames cover at most 25 units, from y 10 down to -15, so the missile cannot have reached
  // the dragon at -40 and the explosion has to come from the road.
  w.frames(10);  // falls 2.5 per frame onto the road at y 0
  EXPECT_FALSE(ref.get());
  EXPECT_EQ(w.store().getInt(keys::Camerashaking), 100);
  SceneObject* blast = combat_test::findNamed(w.engine(), "Blast");
  ASSERT_TRUE(blast);
  combat_test::expectNear(blast->position(), dragon.position());
  // The blast appears at the dragon's position, yet its health stays full: exploding there does no
  // damage by itself.
  EXPECT_EQ(health.health, 100);
}

}  // namespace
