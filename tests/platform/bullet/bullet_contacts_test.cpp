// Contact begins: which pairs report, that each start of contact reports once, and destroyed bodies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bullet_test_bodies.h"
#include "platform/bullet/bullet_physics.h"

namespace engine {
namespace {

using testing::bodyDesc;
using testing::boxShape;
using testing::positionOf;
using testing::sphereShape;

constexpr float kDt = 1.0f / 60.0f;

class BulletContactsTest : public ::testing::Test {
 protected:
  // Steps and returns what began during those steps.
  std::vector<ContactBegin> steps(int count) {
    // step adds to the vector and does not clear it, so one vector gathers the begins of the whole
    // run. It is new on each call, so a test sees nothing from earlier steps.
    std::vector<ContactBegin> begun;
    for (int i = 0; i < count; ++i) physics.step(kDt, begun);
    return begun;
  }

  BulletPhysics physics;
};

// The order of the two users is part of the check. In the tests here the body created first, which
// also has the lower user value, is expected as userA.
void expectContact(const ContactBegin& contact, std::uint64_t userA, std::uint64_t userB, bool trigger) {
  EXPECT_EQ(contact.userA, userA);
  EXPECT_EQ(contact.userB, userB);
  EXPECT_EQ(contact.trigger, trigger);
}

TEST_F(BulletContactsTest, KinematicTriggerReportsEachEntryIntoAKinematicBodyOnce) {
  const BodyId truck =
      physics.createBody(bodyDesc(BodyMotion::Kinematic, {0, 0, 0}, {boxShape({2, 2, 4})}, 1));
  const BodyId flame =
      physics.createBody(bodyDesc(BodyMotion::Kinematic, {-6, 0, 0}, {sphereShape(1, true)}, 2));

  std::vector<ContactBegin> begun;
  // Moves the flame in equal parts, one per step: from -6 to 0 in 30 steps it stands at -3 after
  // the 15th. begun is shared by all sweeps, so the sizes checked below are running totals.
  auto sweep = [&](float from, float to, int count) {
    for (int i = 1; i <= count; ++i) {
      physics.setPose(flame, {from + (to - from) * i / count, 0, 0}, kIdentity);
      physics.setPose(truck, {0, 0, 0.001f * i}, kIdentity);  // the host sets every kinematic pose
      physics.step(kDt, begun);
    }
  };

  // The truck is 2 wide, so its side lies at 1, and the flame's radius is 1: they overlap while
  // the flame is within about 2 of the centre. The flame enters near x = -2 and then rests inside
  // for 100 steps, which must add nothing.
  sweep(-6, 0, 30);
  for (int i = 0; i < 100; ++i) physics.step(kDt, begun);
  ASSERT_EQ(begun.size(), 1u);
  expectContact(begun[0], 1, 2, true);

  // Leaving on the far side is not an event either, so the total stays at 1. It does end the
  // contact, and that is why the return to 0.5 counts as a new one.
  sweep(0, 6, 30);
  sweep(6, 6, 10);
  EXPECT_EQ(begun.size(), 1u);

  sweep(6, 0.5f, 30);
  ASSERT_EQ(begun.size(), 2u);
  expectContact(begun[1], 1, 2, true);
}

TEST_F(BulletContactsTest, BoxLandingOnTheGroundReportsOneCollision) {
  physics.createBody(bodyDesc(BodyMotion::Static, {0, -0.5f, 0}, {boxShape({20, 1, 20})}, 10));
  const BodyId crate =
      physics.createBody(bodyDesc(BodyMotion::Dynamic, {0, 2, 0}, {boxShape({1, 1, 1})}, 20));

  // Four seconds, while the fall of 1.5 takes a little over half a second. The rest of the time
  // the crate lies on the ground, whose top is at 0, and neither settling nor resting may report
  // again.
  const std::vector<ContactBegin> begun = steps(240);
  ASSERT_EQ(begun.size(), 1u);
  expectContact(begun[0], 10, 20, false);
  EXPECT_NEAR(positionOf(physics, crate).y, 0.5f, 0.05f);
}

// reported and trigger are the expected outcome. trigger is not looked at when reported is false.
struct PairCase {
  const char* name;
  BodyDesc first;
  BodyDesc second;
  bool reported;
  bool trigger;
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class BulletContactPairsTest : public BulletContactsTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(BulletContactPairsTest, ReportsOverlapsThatMatter) {
  const PairCase& c = GetParam();
  physics.createBody(c.first);
  physics.createBody(c.second);
  // The pair already overlaps at the first step. Running 20 steps also shows that a lasting
  // overlap is not reported again.
  const std::vector<ContactBegin> begun = steps(20);
  if (!c.reported) {
    EXPECT_TRUE(begun.empty());
    return;
  }
  ASSERT_EQ(begun.size(), 1u);
  expectContact(begun[0], c.first.user, c.second.user, c.trigger);
}

// The shared bodies carry user 1 when they come first in a pair and user 2 when they come second.
// The second ones sit half a unit along x, which puts them well inside the triggers at the origin.
const BodyDesc kKinematicTrigger = bodyDesc(BodyMotion::Kinematic, {0, 0, 0}, {sphereShape(1, true)}, 1);
const BodyDesc kStaticTrigger = bodyDesc(BodyMotion::Static, {0, 0, 0}, {boxShape({2, 2, 2}, true)}, 1);
const BodyDesc kStaticBox = bodyDesc(BodyMotion::Static, {0.5f, 0, 0}, {boxShape({1, 1, 1})}, 2);
const BodyDesc kKinematicBox = bodyDesc(BodyMotion::Kinematic, {0.5f, 0, 0}, {boxShape({1, 1, 1})}, 2);
// Without gravity the crate cannot fall out of the overlap during the steps.
const BodyDesc kFloatingCrate =
    bodyDesc(BodyMotion::Dynamic, {0.5f, 0, 0}, {boxShape({1, 1, 1})}, 2, /*gravity=*/false);

// The two misses are worked out against the trigger sphere of radius 1. In BoundsOverlapOnly the
// box's nearest corner is at (0.8, 0.8), about 1.13 from the centre, while the sphere's bounding
// box reaches 1 on both axes. In NearMiss the box's face is at 1.515 - 0.5 = 1.015, which leaves
// the gap of 0.015.
INSTANTIATE_TEST_SUITE_P(
    Pairs, BulletContactPairsTest,
    ::testing::Values(
        PairCase{"KinematicTriggerStaticBox", kKinematicTrigger, kStaticBox, true, true},
        PairCase{"KinematicTriggerKinematicBox", kKinematicTrigger, kKinematicBox, true, true},
        PairCase{"StaticTriggerKinematicBox", kStaticTrigger, kKinematicBox, true, true},
        PairCase{"StaticTriggerFloatingCrate", kStaticTrigger, kFloatingCrate, true, true},
        PairCase{"TriggerTrigger", kKinematicTrigger,
                 bodyDesc(BodyMotion::Kinematic, {1, 0, 0}, {sphereShape(0.5f, true)}, 2), true, true},
        PairCase{"KinematicBoxFloatingCrate",
                 bodyDesc(BodyMotion::Kinematic, {0, 0, 0}, {boxShape({1, 1, 1})}, 1), kFloatingCrate, true,
                 false},
        // The host moves both, or one is the level: nobody reacts to these.
        PairCase{"KinematicBoxStaticBox",
                 bodyDesc(BodyMotion::Kinematic, {0, 0, 0}, {boxShape({1, 1, 1})}, 1), kStaticBox, false,
                 false},
        PairCase{"KinematicBoxKinematicBox",
                 bodyDesc(BodyMotion::Kinematic, {0, 0, 0}, {boxShape({1, 1, 1})}, 1), kKinematicBox, false,
                 false},
        // Bounding boxes overlap at the corner but the sphere stays clear of the box.
        PairCase{"BoundsOverlapOnly", kKinematicTrigger,
                 bodyDesc(BodyMotion::Static, {1.3f, 1.3f, 0}, {boxShape({1, 1, 1})}, 2), false, false},
        // 15 mm apart: Bullet keeps a contact point for such a near miss, but nothing touches.
        PairCase{"NearMiss", kKinematicTrigger,
                 bodyDesc(BodyMotion::Static, {1.515f, 0, 0}, {boxShape({1, 1, 1})}, 2), false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BulletContactsTest, TriggerAndSolidCollidersOfOneBodyReportSeparately) {
  physics.createBody(bodyDesc(BodyMotion::Static, {10, 0, 0}, {boxShape({1, 4, 4})}, 1));
  // One body with a solid hull and a sensor around it. A pair is therefore tracked separately for
  // triggers and for solid contact, or the second begin would be swallowed by the first.
  BodyDesc boat =
      bodyDesc(BodyMotion::Dynamic, {0, 0, 0}, {boxShape({1, 1, 1}), sphereShape(3, true)}, 2, false);
  const BodyId id = physics.createBody(boat);
  physics.setLinearVelocity(id, {6, 0, 0});

  // The wall's near face is at 9.5. At 6 units a second the sensor, radius 3, reaches it after
  // about 65 steps and the hull, half a unit deep, after about 90, so 120 steps cover both.
  const std::vector<ContactBegin> begun = steps(120);
  // The sensor follows the simulated body, so the wall enters it first and is hit afterwards.
  ASSERT_EQ(begun.size(), 2u);
  expectContact(begun[0], 1, 2, true);
  expectContact(begun[1], 1, 2, false);
}

TEST_F(BulletContactsTest, SwitchingMotionInsideATriggerDoesNotReportAgain) {
  physics.createBody(kStaticTrigger);
  // Gravity is off so that the body stays inside the trigger once it is simulated. The overlap
  // never ends, so the switch must not look like a new entry.
  const BodyId enemy =
      physics.createBody(bodyDesc(BodyMotion::Kinematic, {0.5f, 0, 0}, {boxShape({1, 1, 1})}, 2, false));
  ASSERT_EQ(steps(5).size(), 1u);
  physics.setMotion(enemy, BodyMotion::Dynamic);
  EXPECT_TRUE(steps(20).empty());
}

TEST_F(BulletContactsTest, DestroyedBodyIsNeverReportedAndItsIdStaysHarmless) {
  physics.createBody(kStaticTrigger);
  const BodyId car = physics.createBody(kKinematicBox);
  const BodyId bus =
      physics.createBody(bodyDesc(BodyMotion::Kinematic, {0, 0, 0.5f}, {boxShape({1, 1, 1})}, 3));
  // Two and not three: car and bus overlap each other as well, but two solid kinematic bodies do
  // not report.
  ASSERT_EQ(steps(1).size(), 2u);

  physics.destroyBody(car);
  EXPECT_TRUE(steps(10).empty());

  // Gone before its first step: its overlap is never seen.
  const BodyId ghost = physics.createBody(bodyDesc(BodyMotion::Dynamic, {0, 0, 0}, {boxShape({1, 1, 1})}, 4));
  physics.destroyBody(ghost);
  EXPECT_TRUE(steps(10).empty());

  const BodyId later =
      physics.createBody(bodyDesc(BodyMotion::Dynamic, {30, 0, 0}, {boxShape({1, 1, 1})}, 5));
  // Ids are not handed out again, so an old id cannot come to mean a newer body.
  EXPECT_NE(later, car);
  EXPECT_NE(later, ghost);
  // 0 stands in the list as an id that no body was given. Calls with a stale id must do nothing,
  // whichever method they go to.
  for (BodyId stale : {car, ghost, BodyId{0}}) {
    physics.destroyBody(stale);
    physics.setPose(stale, {0, 0, 0}, kIdentity);
    physics.setMotion(stale, BodyMotion::Dynamic);
    physics.setGravity(stale, false);
    physics.setMass(stale, 3);
    physics.setLinearVelocity(stale, {1, 1, 1});
    physics.addForce(stale, {1, 1, 1}, ForceMode::Impulse);
    // A value no body has, so the check below shows that pose leaves its outputs untouched for an
    // unknown id.
    Vec3 position{7, 7, 7};
    Quat rotation = kIdentity;
    physics.pose(stale, position, rotation);
    EXPECT_EQ(position, Vec3(7, 7, 7));
    EXPECT_EQ(physics.linearVelocity(stale), Vec3(0, 0, 0));
  }
  EXPECT_TRUE(steps(10).empty());
  // None of those calls reached the body created since.
  EXPECT_NEAR(physics.linearVelocity(later).y, -9.81f * 10 * kDt, 1e-3f);
  EXPECT_EQ(physics.linearVelocity(later).x, 0.0f);
  // The trigger, the bus and the later body; the two destroyed ones no longer count.
  EXPECT_EQ(physics.bodyCount(), 3u);

  // The pairs that remain are still tracked: the bus leaving and coming back reports again.
  physics.setPose(bus, {0, 0, 10}, kIdentity);
  // This step lets the world see the bus outside. Without it the two setPose calls would cancel
  // out and there would be no second entry to report.
  steps(1);
  physics.setPose(bus, {0, 0, 0.5f}, kIdentity);
  const std::vector<ContactBegin> again = steps(1);
  ASSERT_EQ(again.size(), 1u);
  expectContact(again[0], 1, 3, true);
}

}  // namespace
}  // namespace engine
