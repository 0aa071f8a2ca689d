// The meshes built in code: sound geometry, outward faces, and models that fit the units they show.
#include "platform/gl/mesh_catalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/math.h"

namespace {

using engine::Vec3;

const std::vector<gl::CatalogueMesh>& catalogue() {
  static const std::vector<gl::CatalogueMesh> meshes = gl::buildMeshCatalogue();
  return meshes;
}

const gl::CatalogueMesh* find(const std::string& name) {
  for (const auto& m : catalogue())
    if (m.name == name) return &m;
  return nullptr;
}

Vec3 at(const gl::Vertex& v) { return {v.position[0], v.position[1], v.position[2]}; }

TEST(MeshCatalogue, EveryMeshIsWholeAndNamedOnce) {
  std::set<std::string> names;
  for (const auto& m : catalogue()) {
    SCOPED_TRACE(m.name);
    EXPECT_TRUE(names.insert(m.name).second) << "two meshes named " << m.name;
    ASSERT_GT(m.data.triangles(), 0);
    ASSERT_EQ(m.data.indices.size() % 3, 0u);
    for (std::uint32_t i : m.data.indices) ASSERT_LT(i, m.data.vertices.size());
    for (const auto& v : m.data.vertices) {
      const Vec3 n{v.normal[0], v.normal[1], v.normal[2]};
      ASSERT_TRUE(std::isfinite(v.position[0]) && std::isfinite(v.position[1]) &&
                  std::isfinite(v.position[2]));
      ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f);
    }
  }
}

// Faces of closed convex shapes must wind outwards, or back-face culling removes the visible side.
TEST(MeshCatalogue, ConvexShapesFaceOutwards) {
  for (const char* name : {"box", "sphere", "capsule", "wheel", "crate", "building"}) {
    SCOPED_TRACE(name);
    const gl::CatalogueMesh* m = find(name);
    ASSERT_NE(m, nullptr);
    const auto& d = m->data;
    for (std::size_t t = 0; t < d.indices.size(); t += 3) {
      const Vec3 a = at(d.vertices[d.indices[t]]), b = at(d.vertices[d.indices[t + 1]]),
                 c = at(d.vertices[d.indices[t + 2]]);
      const Vec3 normal = glm::cross(b - a, c - a);
      const Vec3 centre = (a + b + c) / 3.0f;
      // The crate and the wheel are overlapping boxes and cylinders centred on the origin; the
      // building's windows lie just off its walls.
      ASSERT_GT(glm::dot(normal, centre), 0.0f) << "triangle " << t / 3 << " faces inwards";
    }
  }
}

// Models are built at the size of the colliders the scenes give the units they show.
TEST(MeshCatalogue, ModelsFitTheirUnits) {
  struct Case {
    const char* name;
    Vec3 size;  // the unit's collider, centred
  };
  const Case cases[] = {
      {"truck", {3, 2, 6}},       {"tanker", {3, 2, 6}},     {"heli", {3, 3.4f, 8}}, {"boat", {5, 3, 12}},
      {"box", {1, 1, 1}},         {"sphere", {1, 1, 1}},     {"capsule", {1, 2, 1}}, {"plane", {1, 0, 1}},
      {"dragon", {11.5f, 4, 14}}, {"airliner", {22, 5, 24}}, {"jet", {9, 3.2f, 12}}, {"arrow", {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const gl::CatalogueMesh* m = find(c.name);
    ASSERT_NE(m, nullptr);
    Vec3 lo{1e9f}, hi{-1e9f};
    for (const auto& v : m->data.vertices) lo = glm::min(lo, at(v)), hi = glm::max(hi, at(v));
    const Vec3 extent = hi - lo;
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_LE(extent[axis], c.size[axis] + 0.02f) << "axis " << axis;
      EXPECT_GE(extent[axis], c.size[axis] * 0.6f) << "axis " << axis;
    }
  }
}

TEST(MeshCatalogue, OnlyTheDragonsWingsFlapOnlyWaterMovesAndEffectsGlow) {
  for (const auto& m : catalogue()) {
    SCOPED_TRACE(m.name);
    int left = 0, right = 0, water = 0;
    for (const auto& v : m.data.vertices) {
      if (v.flap[0] > 0) (v.position[0] < 0 ? left : right)++;
      if (v.flap[0] < 0) ++water;
    }
    EXPECT_EQ(water > 0, m.name == "terrain" || m.name == "river");
    EXPECT_EQ(m.bends, m.name == "dragon");
    if (m.name == "dragon") {
      EXPECT_GT(left, 0);
      EXPECT_EQ(left, right);
    } else {
      EXPECT_EQ(left + right, 0);
    }
    const bool effect = m.name == "explosion" || m.name == "fire" || m.name == "muzzle_flash";
    EXPECT_EQ(m.pass == gl::MeshPass::Effect, effect);
    EXPECT_EQ(m.effect != gl::EffectKind::None, effect);
  }
}

}  // namespace
