// Low-poly meshes built in code: flat-shaded triangles with a paint colour per face, texture
// coordinates projected along each face's main axis (so a skin repeats over any shape), and a
// flap weight for the parts that the vertex shader swings (the dragon's wings).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math.h"

namespace gl {

struct Vertex {
  float position[3];
  float normal[3];
  float uv[2];
  // Paint in rgb; a is how much the material colour tints it (255: fully, 0: keeps its own colour,
  // as windows and tyres do when a unit is painted or blackened).
  std::uint8_t paint[4];
  // x: how far the wing shader swings the vertex (0 for everything that does not flap); y: the
  // distance from the body's centre line of the hinge it swings about.
  float flap[2];
};

struct Paint {
  float r = 1, g = 1, b = 1;
  bool tinted = true;
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  int triangles() const { return static_cast<int>(indices.size() / 3); }
};

enum class Axis { X, Y, Z };

class MeshBuilder {
 public:
  // Texture coordinates per metre of surface.
  explicit MeshBuilder(float uvPerMetre = 1.0f) : uvScale_(uvPerMetre) {}

  void setPaint(Paint p) { paint_ = p; }
  void setFlap(float weight, float hingeOffset) { flap_[0] = weight, flap_[1] = hingeOffset; }
  // Later shapes are turned by this rotation about the origin before they are placed.
  void setRotation(engine::Quat q) { rotation_ = q; }

  // Counter-clockwise seen from outside.
  void triangle(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c);
  void quad(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Vec3 d);
  void box(engine::Vec3 centre, engine::Vec3 size);
  // A box whose top face is narrowed (taper 0..1 of the bottom's width and depth) and shifted.
  void taperedBox(engine::Vec3 centre, engine::Vec3 size, float taperX, float taperZ, float topShiftZ = 0);
  void cylinder(engine::Vec3 centre, Axis axis, float radius, float length, int sides);
  void cone(engine::Vec3 base, Axis axis, float radius, float length, int sides);
  void sphere(engine::Vec3 centre, engine::Vec3 radii, int rings, int segments);
  // A rounded rod along y: two half spheres and a tube between them.
  void capsule(engine::Vec3 centre, float radius, float height, int segments);
  // A flat square in the xz plane facing up.
  void plane(engine::Vec3 centre, float sizeX, float sizeZ);

  // A vertex of a smooth surface (its own normal, shared by the triangles that name its index).
  std::uint32_t vertex(engine::Vec3 p, engine::Vec3 normal);
  void indexTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
  // A smooth tube along z through rings of ellipses (centre y, half width, half height at each z),
  // `segments` corners round; the colour below `bellyBelow` (of the half height) takes `belly`.
  struct Ring {
    float z, halfWidth, halfHeight, y;
  };
  void loft(const std::vector<Ring>& rings, int segments, Paint back, Paint belly, float bellyBelow);

  MeshData take() { return std::move(mesh_); }
  const MeshData& mesh() const { return mesh_; }

 private:
  void emit(engine::Vec3 p, engine::Vec3 n, engine::Vec3 faceNormal);
  MeshData mesh_;
  Paint paint_;
  float flap_[2] = {0, 0};
  float uvScale_;
  engine::Quat rotation_ = engine::kIdentity;
};

}  // namespace gl
