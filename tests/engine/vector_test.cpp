// The engine's own vectors and rotations compute exactly as glm does (the game's replays and the
// autopilot's results depend on every bit), and glm's functions take them through engine/math.h.
#include <gtest/gtest.h>

#include <vector>

#include "engine/math.h"

namespace {

using engine::Quat;
using engine::Vec3;

// Compares with no tolerance, so a difference in the last bit of a component fails.
void expectSame(Vec3 ours, glm::vec3 theirs) {
  EXPECT_EQ(ours.x, theirs.x);
  EXPECT_EQ(ours.y, theirs.y);
  EXPECT_EQ(ours.z, theirs.z);
}

void expectSame(Quat ours, glm::quat theirs) {
  EXPECT_EQ(ours.w, theirs.w);
  EXPECT_EQ(ours.x, theirs.x);
  EXPECT_EQ(ours.y, theirs.y);
  EXPECT_EQ(ours.z, theirs.z);
}

TEST(Vectors, ArithmeticAndRotationAgreeWithGlmToTheBit) {
  const std::vector<Vec3> vectors = {{0, 0, 0}, {1, 2, 3}, {-0.3f, 7.25f, 1e-3f}, {123.456f, -98.7f, 0.1f}};
  // The last rotation is not of unit length (its squares add up to 0.84), so a shortcut that holds
  // only for unit rotations would show up.
  const std::vector<Quat> rotations = {engine::kIdentity, engine::eulerDegrees({10, 20, 30}),
                                       engine::eulerDegrees({-75, 190, 3}), Quat{0.3f, -0.5f, 0.7f, 0.1f}};
  for (Quat q : rotations) {
    const glm::quat gq = engine::toGlm(q);
    for (Vec3 v : vectors) {
      const glm::vec3 gv = engine::toGlm(v);
      expectSame(q * v, gq * gv);
      for (Vec3 w : vectors) {
        const glm::vec3 gw = engine::toGlm(w);
        // Both sides are written in the same order, since regrouping float operations can change
        // the rounding.
        expectSame(v + w * 0.37f - w / 3.0f, gv + gw * 0.37f - gw / 3.0f);
        expectSame(v * w, gv * gw);
        expectSame(-v, -gv);
      }
    }
    // Multiplying rotations depends on their order, so the full set of ordered pairs is tried.
    for (Quat p : rotations) expectSame(q * p, gq * engine::toGlm(p));
    expectSame(q * 0.5f, gq * 0.5f);
  }
}

TEST(Vectors, GlmFunctionsTakeTheEngineTypes) {
  const Vec3 a{3, 4, 12}, b{-1, 0.5f, 2};
  // 9 + 16 + 144 is 169, so the length is exactly 13.
  EXPECT_EQ(glm::length(a), 13.0f);
  expectSame(glm::normalize(a), glm::normalize(engine::toGlm(a)));
  EXPECT_EQ(glm::dot(a, b), glm::dot(engine::toGlm(a), engine::toGlm(b)));
  expectSame(glm::cross(a, b), glm::cross(engine::toGlm(a), engine::toGlm(b)));
  const Quat turn = glm::angleAxis(glm::radians(90.0f), Vec3{0, 1, 0});
  expectSame(turn, glm::angleAxis(glm::radians(90.0f), glm::vec3{0, 1, 0}));
  const Vec3 turned = turn * Vec3{0, 0, 1};
  // A tolerance is needed here because 90 degrees in radians is rounded; the turn takes +z to +x.
  EXPECT_NEAR(turned.x, 1, 1e-6f);
  EXPECT_NEAR(turned.z, 0, 1e-6f);
  expectSame(glm::inverse(turn) * turned, glm::inverse(engine::toGlm(turn)) * engine::toGlm(turned));
  // A rotation of all zeros has no length to divide by, and gives the identity.
  expectSame(engine::normalized(Quat{0, 0, 0, 0}), glm::quat(1, 0, 0, 0));
}

TEST(Vectors, ConstructionAsGlmWritesIt) {
  // A rotation is written (w, x, y, z); a single number fills every component; defaults are zero.
  const Quat q{1, 2, 3, 4};
  EXPECT_EQ(q.w, 1);
  EXPECT_EQ(q.x, 2);
  EXPECT_EQ(q.z, 4);
  expectSame(Vec3(2.5f), glm::vec3(2.5f));
  expectSame(Vec3{}, glm::vec3(0));
  expectSame(Vec3(engine::Vec2{1, 2}, 3), glm::vec3(1, 2, 3));
  Vec3 v{1, 2, 3};
  // Indexing returns a reference, so the write reaches y.
  v[1] = 5;
  EXPECT_EQ(v.y, 5);
}

}  // namespace
