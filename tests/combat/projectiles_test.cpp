// The straight missile, the laser beam and the seeker.
#include <gtest/gtest.h>

#include <string>

#include "combat/enemy.h"
#include "combat/find_closest.h"
#include "combat/laser.h"
#include "combat/missile_script.h"
#include "combat_support.h"
#include "engine/math.h"

namespace {

using combat_test::TempAssets;
using combat_test::TestWorld;
using engine::SceneObject;
using engine::Vec3;

// The static local builds the template directory once, on first use, and keeps it for the rest of
// the run, so every world in this file can point at the same directory.
const TempAssets& assets() {
  static const TempAssets a({
      {"Boom", combat_test::markerTemplate("Boom")},
      {"Boom2", combat_test::markerTemplate("Boom2")},
      {"Boom3", combat_test::markerTemplate("Boom3")},
  });
  return a;
}

class ProjectilesTest : public ::testing::Test {
 protected:
  TestWorld w{{.physics = true, .audio = false, .assetsDir = assets().dir()}};

  // Each blast field gets a template with its own name, so counting objects by name tells which
  // kind of contact spawned a blast.
  MissileScript& missileAt(Vec3 p, Vec3 eulerDegrees = {0, 0, 0}) {
    auto& o = w.object("Missile");
    o.setPosition(p);
    o.setLocalEulerAngles(eulerDegrees);
    auto& m = w.add<MissileScript>(o);
    m.Explosion = {"Boom"};
    m.Explosion2 = {"Boom2"};
    m.Explosion3 = {"Boom3"};
    return m;
  }

  int count(const std::string& name) { return combat_test::countNamed(w.engine(), name); }
};

TEST_F(ProjectilesTest, MissileFliesForwardForSixSeconds) {
  auto& m = missileAt({1, 2, 3}, {0, 90, 0});  // forward is +x
  const engine::ObjectRef ref = m.self();
  w.frames(1);
  w.frames(60);
  // 61 frames at 60 per second and 15 units per second give 15.25 units, so x goes from 1 to 16.25
  // while y and z stay put.
  combat_test::expectNear(ref->position(), {1 + 15.0f * 61 / 60, 2, 3});
  w.frames(296);  // 5.95 s since it started
  EXPECT_TRUE(ref.get());
  // Six more frames make 363, or 6.05 s, just past the six-second life. The two checks hold the
  // limit between 5.95 and 6.05 s.
  w.frames(6);
  EXPECT_FALSE(ref.get());
}

// One missile takes all six contacts in turn and must outlive them. The blasts stay in the scene,
// so the expected count is a running total that ends at 4. A drum gives nothing here, although a
// solid collision with one does cause a blast.
TEST_F(ProjectilesTest, MissileTriggerContactsSpawnTheSecondBlastAndFlyOn) {
  struct Case {
    const char* tag;
    bool blast;
  };
  const Case cases[] = {{"heli", true},   {"plane", true}, {"heli2", true},
                        {"Player", true}, {"drum", false}, {"Road", false}};
  auto& m = missileAt({0, 4, 0}, {0, 30, 0});
  w.frames(1);
  int expected = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    auto& other = combat_test::tagged(w, c.tag);
    m.onTriggerContact(other);
    w.frames(1);
    expected += c.blast ? 1 : 0;
    EXPECT_EQ(count("Boom2"), expected);
    EXPECT_TRUE(other.ref().get());
  }
  EXPECT_TRUE(m.self().get());
  EXPECT_EQ(count("Boom") + count("Boom3"), 0);
}

TEST_F(ProjectilesTest, MissileHittingTheDragonBlastsAndSoundsIt) {
  auto& m = missileAt({0, 4, 0}, {0, 30, 0});
  auto& dragon = combat_test::tagged(w, "Player", "Dragon");
  dragon.setPosition({5, 5, 5});
  auto& source = dragon.addComponent<engine::AudioSource>();
  source.clip = "roar";
  w.frames(1);
  m.onCollisionContact(dragon);
  // The second collision, with an aircraft, must add nothing: the count of "Boom" below stays at
  // 1, and the other two templates stay unused.
  m.onCollisionContact(combat_test::tagged(w, "heli"));
  w.frames(1);
  SceneObject* boom = combat_test::findNamed(w.engine(), "Boom");
  ASSERT_TRUE(boom);
  EXPECT_EQ(count("Boom"), 1);
  // The missile covers 15 / 60 = 0.25 units in a frame, so it may have moved on since the blast
  // appeared. The tolerance of 0.5 allows for that.
  combat_test::expectNear(boom->position(), m.object().position(), 0.5f);
  // A quaternion and its negative describe the same rotation, so the absolute dot product is
  // compared with 1 instead of comparing the components.
  EXPECT_NEAR(std::abs(glm::dot(boom->rotation(), m.object().rotation())), 1.0f, 1e-5f);
  EXPECT_EQ(source.plays, 1);
  EXPECT_EQ(source.volume, 0.5f);
  EXPECT_TRUE(dragon.ref().get());
  EXPECT_EQ(count("Boom2") + count("Boom3"), 0);
}

// Real colliders: the missile flies through an aircraft's trigger zone, then into a barrel.
TEST_F(ProjectilesTest, MissileFlightThroughAircraftZoneIntoDrum) {
  auto& m = missileAt({0, 0, 0});
  // The missile is switched off while it gets its body and collider, and switched on again once
  // both are in place.
  m.object().setActive(false);
  auto& rb = m.object().addComponent<engine::RigidBody>();
  rb.useGravity = false;
  m.object().colliders().push_back(combat_test::sphere(0.25f));
  m.object().setActive(true);

  auto& zone = w.object("Aircraft");
  zone.setActive(false);
  zone.setTag("plane");
  zone.setPosition({0, 0, 2});
  zone.colliders().push_back(combat_test::box({2, 2, 1}, true));
  zone.setActive(true);

  auto& drum = w.object("Drum");
  drum.setActive(false);
  drum.setTag("drum");
  drum.setPosition({0, 0, 4});
  // The drum is turned so that its rotation differs from the missile's. The rotation check below
  // can then tell that the blast takes the drum's pose.
  drum.setLocalEulerAngles({0, 0, 90});
  drum.colliders().push_back(combat_test::box({1, 1, 1}));
  drum.addComponent<engine::AudioSource>().clip = "clang";
  drum.setActive(true);
  const engine::ObjectRef drumRef = drum.ref();

  w.frames(60);  // 15 units/s: through the zone at 1.5 and the drum from 3.25
  // The sphere of radius 0.25 overlaps the zone from z 1.25 to 2.75, about six frames of flight,
  // yet only one blast may come of it: entering counts, staying inside does not.
  EXPECT_EQ(count("Boom2"), 1);
  ASSERT_EQ(count("Boom3"), 1);
  SceneObject* boom = combat_test::findNamed(w.engine(), "Boom3");
  // The blast sits at the drum's centre, not at the contact point, where the missile's centre is
  // near z 3.25.
  combat_test::expectNear(boom->position(), {0, 0, 4});
  EXPECT_NEAR(std::abs(glm::dot(boom->rotation(), drum.rotation())), 1.0f, 1e-5f);
  EXPECT_EQ(drum.component<engine::AudioSource>()->plays, 1);
  EXPECT_EQ(count("Boom"), 0);
  // The drum goes two seconds after the hit, which came within the first 16 frames.
  w.frames(60);
  // The missile needs about 13 frames to reach 3.25, so two seconds later is about frame 133. The
  // drum must still be there at frame 120 and gone by frame 180.
  EXPECT_TRUE(drumRef.get());
  w.frames(60);
  EXPECT_FALSE(drumRef.get());
}

TEST_F(ProjectilesTest, LaserReachesTheHitPointOrFiveThousandIntoTheSky) {
  auto& emitter = w.object("Laser");
  emitter.setActive(false);
  emitter.setPosition({1, 2, 3});
  emitter.addComponent<engine::LineRenderer>();
  auto& laser = w.add<Laser>(emitter);
  emitter.setActive(true);
  w.frames(1);
  // The test never assigns lr. By the end of the first frame it must refer to the renderer on the
  // laser's own object.
  ASSERT_EQ(laser.lr.get(), emitter.component<engine::LineRenderer>());

  const Vec3 skyward = glm::normalize(Vec3{0, 1, 1});
  emitter.setRotation(engine::lookRotation(skyward));
  w.frames(1);
  combat_test::expectNear(emitter.component<engine::LineRenderer>()->points[0], {1, 2, 3});
  // The wider tolerance allows for float rounding, which grows with coordinates in the thousands.
  combat_test::expectNear(emitter.component<engine::LineRenderer>()->points[1],
                          Vec3{1, 2, 3} + skyward * 5000.0f, 0.05f);

  auto& wall = w.object("Wall");
  wall.setActive(false);
  wall.setPosition({1, 2, 13});
  wall.colliders().push_back(combat_test::box({4, 4, 2}));
  wall.setActive(true);
  emitter.setRotation(engine::kIdentity);
  w.frames(1);
  // The wall is centred at z 13 and is 2 deep, so a beam along +z from z 3 meets its near face at
  // z 12.
  combat_test::expectNear(emitter.component<engine::LineRenderer>()->points[1], {1, 2, 12});
}

TEST_F(ProjectilesTest, SeekerPullsHalfAUnitTowardsTheNearestEnemyWithinReach) {
  struct Case {
    const char* what;
    Vec3 enemies[2];
    bool secondActive;
    Vec3 expected;  // the seeker's place after one frame, starting at the origin
  };
  // The first two rows fix the reach: exactly 20 still pulls, 20.5 does not. In the inactive row
  // the enemy 3 away is switched off, so the one 12 away wins. In the last row the enemy is only
  // 0.3 away, so the step shrinks from 0.5 to 0.3 and ends on it.
  const Case cases[] = {
      {"20.0 away moves", {{20, 0, 0}, {0, 0, 40}}, true, {0.5f, 0, 0}},
      {"20.5 away stays", {{0, 0, 20.5f}, {-30, 0, 0}}, true, {0, 0, 0}},
      {"nearest wins", {{0, 10, 0}, {0, 0, -5}}, true, {0, 0, -0.5f}},
      {"tie keeps the first", {{5, 0, 0}, {-5, 0, 0}}, true, {0.5f, 0, 0}},
      {"inactive ignored", {{0, 0, 12}, {0, 3, 0}}, false, {0, 0, 0.5f}},
      {"never overshoots", {{0.3f, 0, 0}, {0, 0, 9}}, true, {0.3f, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets its own world, so enemies left from an earlier row cannot be the nearest one.
    TestWorld world{{.physics = false, .audio = false, .assetsDir = assets().dir()}};
    auto& seeker = world.object("Seeker");
    world.add<FindClosest>(seeker);
    for (int i = 0; i < 2; ++i) {
      auto& e = world.object("Enemy" + std::to_string(i));
      e.setPosition(c.enemies[i]);
      world.add<Enemy>(e);
      if (i == 1) e.setActive(c.secondActive);
    }
    world.frames(1);
    combat_test::expectNear(seeker.position(), c.expected, 1e-5f);
  }
}

// With no enemy in the scene the search must come back empty without moving the seeker. A contact
// tagged "Road" leaves it alone, while one tagged "earth" removes it.
TEST_F(ProjectilesTest, SeekerWithoutEnemiesStaysAndEarthRemovesIt) {
  auto& seeker = w.object("Seeker");
  seeker.setActive(false);
  seeker.setPosition({0, 5, 0});
  seeker.colliders().push_back(combat_test::sphere(0.5f, true));
  auto& f = w.add<FindClosest>(seeker);
  seeker.setActive(true);
  const engine::ObjectRef ref = seeker.ref();
  w.frames(3);
  combat_test::expectNear(seeker.position(), {0, 5, 0});
  f.onTriggerContact(combat_test::tagged(w, "Road"));
  w.frames(1);
  ASSERT_TRUE(ref.get());

  auto& ground = w.object("Ground");
  ground.setActive(false);
  ground.setTag("earth");
  ground.setPosition({0, 5, 0});
  // The slab is centred on the seeker's own position, so the two colliders overlap as soon as the
  // ground is active and one frame is enough.
  ground.colliders().push_back(combat_test::box({10, 1, 10}));
  ground.setActive(true);
  w.frames(1);
  EXPECT_FALSE(ref.get());
}

}  // namespace
