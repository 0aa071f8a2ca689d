// Ray casts: the nearest solid collider along the ray, never a trigger, within the asked distance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bullet_test_bodies.h"
#include "engine/math.h"
#include "platform/bullet/bullet_physics.h"

namespace engine {
namespace {

using testing::bodyDesc;
using testing::boxShape;
using testing::capsuleShape;
using testing::sphereShape;

class BulletRaycastTest : public ::testing::Test {
 protected:
  // Along +z stand a trigger at 2, the near box with its front face at 4.5 and a static box behind
  // it. The far box lies out along +x. No test here steps the world, so casts must find bodies as
  // soon as they are created.
  void SetUp() override {
    physics.createBody(bodyDesc(BodyMotion::Kinematic, {0, 0, 2}, {sphereShape(0.8f, true)}, 1));
    near = physics.createBody(bodyDesc(BodyMotion::Kinematic, {0, 0, 5}, {boxShape({1, 1, 1})}, 2));
    physics.createBody(bodyDesc(BodyMotion::Static, {0, 0, 10}, {boxShape({1, 1, 1})}, 3));
    physics.createBody(bodyDesc(BodyMotion::Static, {2000, 0, 0}, {boxShape({1, 1, 1})}, 4));
  }

  BulletPhysics physics;
  BodyId near = 0;
};

// user, distance and normal are read only when hit is true. The misses fill them with zeros.
struct RayCase {
  const char* name;
  Vec3 direction;
  float maxDistance;
  bool hit;
  std::uint64_t user;
  float distance;
  Vec3 normal;
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

class BulletRayCaseTest : public BulletRaycastTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(BulletRayCaseTest, FindsTheNearestSolidHit) {
  const RayCase& c = GetParam();
  const RayHit hit = physics.raycast({0, 0, 0}, c.direction, c.maxDistance);
  ASSERT_EQ(hit.hit, c.hit);
  // Leaving here also keeps the zero direction of NoDirection away from normalize below, which
  // would divide by a length of 0.
  if (!c.hit) return;
  EXPECT_EQ(hit.user, c.user);
  EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
  // The distance is in world units, not in multiples of the direction given, so the direction is
  // normalised first. The ray starts at the origin, so nothing needs adding.
  const Vec3 expectedPoint = glm::normalize(c.direction) * c.distance;
  EXPECT_NEAR(hit.point.x, expectedPoint.x, 1e-3f);
  EXPECT_NEAR(hit.point.y, expectedPoint.y, 1e-3f);
  EXPECT_NEAR(hit.point.z, expectedPoint.z, 1e-3f);
  // A dot product of 1 means the normal points the expected way; a flipped one would give -1.
  EXPECT_NEAR(glm::dot(hit.normal, c.normal), 1.0f, 1e-4f);
}

// The near box's face is at 5 - 0.5 = 4.5, so a limit of 4.4 just misses it. A limit of 0 means no
// limit: it reaches the far box at 2000 - 0.5 = 1999.5, which a limit of 1000 does not.
INSTANTIATE_TEST_SUITE_P(
    Rays, BulletRayCaseTest,
    ::testing::Values(RayCase{"ThroughTriggerToNearerBox", {0, 0, 1}, 100, true, 2, 4.5f, {0, 0, -1}},
                      RayCase{"DirectionNeedNotBeUnit", {0, 0, 7}, 100, true, 2, 4.5f, {0, 0, -1}},
                      RayCase{"StopsShortOfTheBox", {0, 0, 1}, 4.4f, false, 0, 0, {}},
                      RayCase{"EmptySpace", {0, 0, -1}, 100, false, 0, 0, {}},
                      RayCase{"UnlimitedNear", {0, 0, 1}, 0, true, 2, 4.5f, {0, 0, -1}},
                      RayCase{"UnlimitedReachesFar", {1, 0, 0}, 0, true, 4, 1999.5f, {-1, 0, 0}},
                      RayCase{"LimitedDoesNot", {1, 0, 0}, 1000, false, 0, 0, {}},
                      RayCase{"NoDirection", {0, 0, 0}, 100, false, 0, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BulletRaycastTest, SeesAPoseSetSinceTheLastStep) {
  // With the near box lifted away, the same ray goes on to the static box behind it. Finding the
  // lifted box at 10 - 0.5 = 9.5 shows that its new place is known without a step.
  physics.setPose(near, {0, 50, 5}, kIdentity);
  EXPECT_EQ(physics.raycast({0, 0, 0}, {0, 0, 1}, 0).user, 3u);
  const RayHit moved = physics.raycast({10, 50, 5}, {-1, 0, 0}, 0);
  EXPECT_EQ(moved.user, 2u);
  EXPECT_NEAR(moved.distance, 9.5f, 1e-3f);
  // Nothing else lies on that line, so a hit here could only come from the destroyed body.
  physics.destroyBody(near);
  EXPECT_FALSE(physics.raycast({10, 50, 5}, {-1, 0, 0}, 0).hit);
}

struct ShapeCase {
  const char* name;
  BodyDesc body;
  Vec3 origin;
  Vec3 direction;
  float distance;
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class BulletShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(BulletShapeTest, ColliderHasItsSizeAndPlace) {
  const ShapeCase& c = GetParam();
  // A world of its own for each case, so the one body is all the ray can meet.
  BulletPhysics physics;
  physics.createBody(c.body);
  const RayHit hit = physics.raycast(c.origin, c.direction, 0);
  ASSERT_TRUE(hit.hit);
  EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
}

// desc is a copy, so the caller's description keeps its own rotation.
BodyDesc turned(BodyDesc desc, Quat rotation) {
  desc.rotation = rotation;
  return desc;
}

// Each distance is the start at 10 less the collider's reach towards it. The box 6 deep gives 10 -
// 3 = 7. In the compound the raised box has its top at 3.5, giving 6.5, and the capsule at x = 4
// is off the ray. The turned box lays its length of 4 along x and gives 8; unturned it would give
// 9.5.
INSTANTIATE_TEST_SUITE_P(
    Shapes, BulletShapeTest,
    ::testing::Values(
        // Height counts the caps: the top is 1.5 above the centre.
        ShapeCase{"CapsuleTop",
                  bodyDesc(BodyMotion::Static, {0, 0, 0}, {capsuleShape(0.5f, 3)}, 1),
                  {0, 10, 0},
                  {0, -1, 0},
                  8.5f},
        ShapeCase{"CapsuleSide",
                  bodyDesc(BodyMotion::Static, {0, 0, 0}, {capsuleShape(0.5f, 3)}, 1),
                  {10, 0, 0},
                  {-1, 0, 0},
                  9.5f},
        ShapeCase{"BoxFullExtents",
                  bodyDesc(BodyMotion::Static, {0, 0, 0}, {boxShape({2, 4, 6})}, 1),
                  {0, 0, 10},
                  {0, 0, -1},
                  7.0f},
        ShapeCase{"Sphere",
                  bodyDesc(BodyMotion::Static, {0, 0, 0}, {sphereShape(1)}, 1),
                  {10, 0, 0},
                  {-1, 0, 0},
                  9.0f},
        ShapeCase{"OffsetInCompound",
                  bodyDesc(BodyMotion::Kinematic, {0, 0, 0},
                           {boxShape({1, 1, 1}, false, {0, 3, 0}), capsuleShape(0.5f, 2, {4, 0, 0})}, 1),
                  {0, 10, 0},
                  {0, -1, 0},
                  6.5f},
        ShapeCase{"BodyRotation",
                  turned(bodyDesc(BodyMotion::Static, {0, 0, 0}, {boxShape({1, 1, 4})}, 1),
                         glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0))),
                  {10, 0, 0},
                  {-1, 0, 0},
                  8.0f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
