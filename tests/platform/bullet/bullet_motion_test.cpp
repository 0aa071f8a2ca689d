// How bodies move: gravity, forces against impulses, kinematic pushing and the switch to simulated.
#include <gtest/gtest.h>

#include <vector>

#include "bullet_test_bodies.h"
#include "engine/log.h"
#include "platform/bullet/bullet_physics.h"

namespace engine {
namespace {

using testing::bodyDesc;
using testing::boxShape;
using testing::positionOf;

constexpr float kDt = 1.0f / 60.0f;
constexpr float kG = 9.81f;

class BulletMotionTest : public ::testing::Test {
 protected:
  // step needs a vector to add contacts to. The tests on this fixture look only at motion and
  // never read begun.
  void steps(int count) {
    for (int i = 0; i < count; ++i) physics.step(kDt, begun);
  }

  BulletPhysics physics;
  std::vector<ContactBegin> begun;
};

// created is the gravity flag given at creation and switchedTo the one set afterwards. The later
// value decides, so falls equals switchedTo in each case.
struct GravityCase {
  const char* name;
  bool created;
  bool switchedTo;
  bool falls;
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const GravityCase& c, std::ostream* os) { *os << c.name; }

class BulletGravityTest : public BulletMotionTest, public ::testing::WithParamInterface<GravityCase> {};

TEST_P(BulletGravityTest, FallsOnlyWithGravity) {
  const GravityCase& c = GetParam();
  const BodyId id =
      physics.createBody(bodyDesc(BodyMotion::Dynamic, {0, 10, 0}, {boxShape({1, 1, 1})}, 1, c.created));
  // Switched before the first step, so a body whose gravity is turned off has picked up no speed.
  // That is why the resting cases can ask for exact equality.
  physics.setGravity(id, c.switchedTo);
  constexpr int kSteps = 60;
  steps(kSteps);

  const Vec3 position = positionOf(physics, id);
  const Vec3 velocity = physics.linearVelocity(id);
  // For 60 steps the sum 1 + 2 + ... + 60 is 1830, so the drop is 9.81 / 3600 * 1830, about 4.987.
  // The textbook g * t^2 / 2 gives 4.905, and the tolerance is tight enough to tell the two apart.
  if (c.falls) {
    // Semi-implicit Euler: step n moves by n * g * dt^2.
    const float drop = kG * kDt * kDt * kSteps * (kSteps + 1) / 2;
    EXPECT_NEAR(velocity.y, -kG * kSteps * kDt, 1e-3f);
    EXPECT_NEAR(position.y, 10.0f - drop, 1e-3f);
  } else {
    EXPECT_EQ(velocity, Vec3(0, 0, 0));
    EXPECT_EQ(position, Vec3(0, 10, 0));
  }
}

INSTANTIATE_TEST_SUITE_P(Switches, BulletGravityTest,
                         ::testing::Values(GravityCase{"On", true, true, true},
                                           GravityCase{"Off", false, false, false},
                                           GravityCase{"TurnedOff", true, false, false},
                                           GravityCase{"TurnedOn", false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BulletMotionTest, ForceActsForOneStepWhileImpulseActsAtOnce) {
  constexpr float kMass = 2.0f;
  // The two bodies start 50 apart, so they cannot touch and disturb each other's speed.
  const BodyId pushed =
      physics.createBody(bodyDesc(BodyMotion::Dynamic, {0, 0, 0}, {boxShape({1, 1, 1})}, 1, false, kMass));
  const BodyId kicked =
      physics.createBody(bodyDesc(BodyMotion::Dynamic, {0, 0, 50}, {boxShape({1, 1, 1})}, 2, false, kMass));

  // Forces added before a step sum up: 6 + 4 = 10 on a mass of 2 for 1/60 of a second gives about
  // 0.083. The impulse of 10 is not scaled by the step and gives 10 / 2 = 5 before any step runs.
  physics.addForce(pushed, {6, 0, 0}, ForceMode::Force);
  physics.addForce(pushed, {4, 0, 0}, ForceMode::Force);
  physics.addForce(kicked, {10, 0, 0}, ForceMode::Impulse);
  EXPECT_EQ(physics.linearVelocity(pushed), Vec3(0, 0, 0));
  EXPECT_NEAR(physics.linearVelocity(kicked).x, 10.0f / kMass, 1e-6f);

  steps(1);
  const float afterForce = 10.0f / kMass * kDt;
  EXPECT_NEAR(physics.linearVelocity(pushed).x, afterForce, 1e-6f);
  EXPECT_NEAR(physics.linearVelocity(kicked).x, 10.0f / kMass, 1e-6f);

  // The force was used up by the step it was added before.
  steps(5);
  EXPECT_NEAR(physics.linearVelocity(pushed).x, afterForce, 1e-6f);
  EXPECT_NEAR(physics.linearVelocity(kicked).x, 10.0f / kMass, 1e-6f);
}

TEST_F(BulletMotionTest, BodyRestingForLongStillAnswersAForce) {
  physics.createBody(bodyDesc(BodyMotion::Static, {0, -0.5f, 0}, {boxShape({20, 1, 20})}, 1));
  const BodyId crate =
      physics.createBody(bodyDesc(BodyMotion::Dynamic, {0, 0.5f, 0}, {boxShape({1, 1, 1})}, 2));
  steps(600);  // far longer than Bullet waits before putting a still body to sleep
  ASSERT_NEAR(physics.linearVelocity(crate).y, 0.0f, 1e-2f);
  // Bullet does not integrate a sleeping body, so a force that failed to wake the crate would
  // leave its speed at 0. The expected speed, (600 - 9.81) / 60 or about 9.84, takes the crate's
  // mass as 1.
  physics.addForce(crate, {0, 600, 0}, ForceMode::Force);
  steps(1);
  EXPECT_NEAR(physics.linearVelocity(crate).y, (600 - kG) * kDt, 0.2f);
}

TEST_F(BulletMotionTest, ForcesDoNotMoveBodiesTheHostMoves) {
  const BodyId carried =
      physics.createBody(bodyDesc(BodyMotion::Kinematic, {0, 5, 0}, {boxShape({1, 1, 1})}, 1));
  const BodyId fixed = physics.createBody(bodyDesc(BodyMotion::Static, {5, 5, 0}, {boxShape({1, 1, 1})}, 2));
  // Force, impulse and a set velocity are all tried, because each could move a body by a different
  // route. The positions are compared exactly: not even a small drift is allowed.
  for (BodyId id : {carried, fixed}) {
    physics.addForce(id, {0, 1000, 0}, ForceMode::Force);
    physics.addForce(id, {0, 1000, 0}, ForceMode::Impulse);
    physics.setLinearVelocity(id, {0, 50, 0});
  }
  steps(10);
  EXPECT_EQ(positionOf(physics, carried), Vec3(0, 5, 0));
  EXPECT_EQ(positionOf(physics, fixed), Vec3(5, 5, 0));
  EXPECT_EQ(physics.linearVelocity(carried), Vec3(0, 0, 0));
}

TEST_F(BulletMotionTest, KinematicBodyPushesASimulatedOneAndKeepsItsPath) {
  const BodyId pusher =
      physics.createBody(bodyDesc(BodyMotion::Kinematic, {-2, 0, 0}, {boxShape({1, 1, 1})}, 1));
  const BodyId crate =
      physics.createBody(bodyDesc(BodyMotion::Dynamic, {0, 0, 0}, {boxShape({1, 1, 1})}, 2, false, 50.0f));
  constexpr float kSpeed = 3.0f;
  for (int i = 1; i <= 60; ++i) {
    // The host moves the pusher by a new pose before each step, 0.05 at a time, from -2 to 1. It
    // meets the crate near x = -1, after about 20 steps.
    physics.setPose(pusher, {-2 + kSpeed * kDt * i, 0, 0}, kIdentity);
    physics.step(kDt, begun);
  }
  // The pusher must end exactly where it was put, with no push back from the crate. Both boxes are
  // 1 wide, so the crate's centre belongs near 1 + 0.5 + 0.5 = 2, and the bound of 1.9 allows for
  // some overlap.
  EXPECT_NEAR(positionOf(physics, pusher).x, 1.0f, 1e-5f);
  // However heavy, the crate is shoved ahead of the pusher at least at its speed.
  EXPECT_GT(positionOf(physics, crate).x, 1.9f);
  EXPECT_GT(physics.linearVelocity(crate).x, kSpeed * 0.9f);
}

TEST_F(BulletMotionTest, KinematicBodyFallsOnceSimulated) {
  constexpr float kMass = 4.0f;
  // The box sits one unit above the body's origin. The poses read back below are those of the
  // body, not of the box's centre.
  const BodyId enemy = physics.createBody(
      bodyDesc(BodyMotion::Kinematic, {0, 20, 0}, {boxShape({1, 2, 1}, false, {0, 1, 0})}, 7, true, kMass));
  // 0.1 per step is 6 units a second sideways, a speed that must not survive the switch to
  // simulated.
  for (int i = 1; i <= 30; ++i) {
    physics.setPose(enemy, {0.1f * i, 20, 0}, kIdentity);
    physics.step(kDt, begun);
  }
  EXPECT_EQ(positionOf(physics, enemy), Vec3(3, 20, 0));

  physics.setMotion(enemy, BodyMotion::Dynamic);
  // 30 steps of falling bring the body down by 9.81 / 3600 * 465, about 1.27, to roughly 18.7,
  // hence the bound of 19.
  steps(30);
  EXPECT_NEAR(physics.linearVelocity(enemy).y, -kG * 30 * kDt, 1e-3f);
  EXPECT_LT(positionOf(physics, enemy).y, 19.0f);
  // It does not carry on with the sideways speed it was being moved at.
  EXPECT_NEAR(positionOf(physics, enemy).x, 3.0f, 1e-4f);

  // Measured as a difference, so the check rests on the change alone: 8 / 4 = 2.
  const float before = physics.linearVelocity(enemy).x;
  physics.addForce(enemy, {8, 0, 0}, ForceMode::Impulse);
  EXPECT_NEAR(physics.linearVelocity(enemy).x - before, 8.0f / kMass, 1e-5f);

  // Switching back must stop the fall at once. The pose is read after the switch and has to stay
  // exactly the same although gravity is still on for this body.
  physics.setMotion(enemy, BodyMotion::Kinematic);
  const Vec3 held = positionOf(physics, enemy);
  steps(10);
  EXPECT_EQ(positionOf(physics, enemy), held);
}

TEST_F(BulletMotionTest, SimulatedBodyWithoutPositiveMassWarnsAndStillFalls) {
  // The log is shared, so it is cleared first to keep messages from earlier tests out of the
  // searches below.
  Log::setEcho(false);
  Log::clear();
  const BodyId crate =
      physics.createBody(bodyDesc(BodyMotion::Dynamic, {0, 10, 0}, {boxShape({1, 1, 1})}, 42, true, 0.0f));
  EXPECT_TRUE(Log::contains("physics: body with user 42 has mass"));
  // A kinematic body does not use its mass, so a bad one passes without a word at creation. The
  // warning comes when setMotion makes the body simulated.
  const BodyId enemy =
      physics.createBody(bodyDesc(BodyMotion::Kinematic, {5, 10, 0}, {boxShape({1, 1, 1})}, 43, true, -2.0f));
  EXPECT_FALSE(Log::contains("user 43"));
  physics.setMotion(enemy, BodyMotion::Dynamic);
  EXPECT_TRUE(Log::contains("physics: body with user 43 has mass"));

  steps(10);
  // Bullet treats a mass of 0 as immovable, so falling shows that another mass was put in its
  // place. An impulse of 3 giving a speed of 3 shows that this mass is 1.
  for (BodyId id : {crate, enemy}) {
    EXPECT_NEAR(physics.linearVelocity(id).y, -kG * 10 * kDt, 1e-3f);
    physics.addForce(id, {0, 0, 3}, ForceMode::Impulse);
    EXPECT_NEAR(physics.linearVelocity(id).z, 3.0f, 1e-5f);
  }
}

// A pile of crates knocked about on the ground, recorded as poses and contacts.
std::vector<float> crateRun(std::vector<ContactBegin>& contacts) {
  // Each run builds its own world, so the second cannot inherit anything from the first.
  BulletPhysics physics;
  physics.createBody(bodyDesc(BodyMotion::Static, {0, -0.5f, 0}, {boxShape({40, 1, 40})}, 100));
  std::vector<BodyId> crates;
  // The small offsets make the pile uneven, so it topples and many contacts depend on the order of
  // solving. Crate 4, for example, starts at (0.3, 5.0, 0).
  for (int i = 0; i < 8; ++i) {
    crates.push_back(
        physics.createBody(bodyDesc(BodyMotion::Dynamic, {0.3f * (i % 3), 0.6f + 1.1f * i, 0.2f * (i % 2)},
                                    {boxShape({1, 1, 1})}, i + 1)));
  }
  std::vector<float> trace;
  for (int s = 0; s < 240; ++s) {
    // One kick after a second and a push on every 20th step, 12 in all, add outside calls that
    // both runs must handle alike.
    if (s == 60) physics.addForce(crates[0], {30, 0, 10}, ForceMode::Impulse);
    if (s % 20 == 0) physics.addForce(crates[5], {0, 0, 200}, ForceMode::Force);
    physics.step(kDt, contacts);
  }
  // Only the final poses are recorded, seven numbers a crate and 56 in all. What happened on the
  // way is covered by the contacts.
  for (BodyId id : crates) {
    Vec3 p;
    Quat q;
    physics.pose(id, p, q);
    trace.insert(trace.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
  }
  return trace;
}

TEST(BulletDeterminismTest, SameCallsGiveTheSameWorld) {
  std::vector<ContactBegin> first, second;
  const std::vector<float> a = crateRun(first);
  const std::vector<float> b = crateRun(second);
  // Compared bit for bit in effect, with no tolerance: a small difference would grow over later
  // steps.
  EXPECT_EQ(a, b);
  ASSERT_EQ(first.size(), second.size());
  // Two runs without contacts would match trivially, so at least one is required.
  ASSERT_FALSE(first.empty());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].userA, second[i].userA);
    EXPECT_EQ(first[i].userB, second[i].userB);
  }
}

}  // namespace
}  // namespace engine
