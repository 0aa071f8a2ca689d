/*
 * Appends simple shapes to one growing list of vertices and indices. The solids work out their
 * corners and pass them to quad and triangle, which apply the current rotation, take a flat normal
 * from the winding and store the corners through emit. The loft goes through vertex and
 * indexTriangle instead, so that its faces share corners and shade smoothly. Paint, flap and
 * rotation are read as each vertex is made, so they must be set before the shape they are meant
 * for. Indices count from the start of the whole mesh, not of the shape.
 */
#include "platform/gl/mesh_builder.h"

#include <algorithm>
#include <cmath>

namespace gl {

using engine::Vec3;

namespace {

constexpr float kPi = 3.14159265358979f;

// Clamps first, so a paint outside 0..1 saturates instead of wrapping; the added half rounds to
// nearest (0.5 gives 128).
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// A unit vector along the axis and two more at right angles, so that (u, v, axis) is right-handed.
void frame(Axis axis, Vec3& along, Vec3& u, Vec3& v) {
  // The order is cyclic: for Y, u is z and v is x, because x cross z points down and would turn
  // every cylinder and cone face inwards.
  switch (axis) {
    case Axis::X:
      along = {1, 0, 0}, u = {0, 1, 0}, v = {0, 0, 1};
      break;
    case Axis::Y:
      along = {0, 1, 0}, u = {0, 0, 1}, v = {1, 0, 0};
      break;
    case Axis::Z:
      along = {0, 0, 1}, u = {1, 0, 0}, v = {0, 1, 0};
      break;
  }
}

}  // namespace

// Expects a position and normals that are already rotated. Texture coordinates therefore follow
// the turned shape, not the shape as it was laid out.
void MeshBuilder::emit(Vec3 p, Vec3 n, Vec3 faceNormal) {
  Vertex v{};
  v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
  v.normal[0] = n.x, v.normal[1] = n.y, v.normal[2] = n.z;
  // Project along the face's main axis.
  const Vec3 a = glm::abs(faceNormal);
  // On a tie x wins, then y: a face leaning exactly 45 degrees between x and y is projected along
  // x.
  if (a.x >= a.y && a.x >= a.z) {
    v.uv[0] = p.z * uvScale_, v.uv[1] = p.y * uvScale_;
  } else if (a.y >= a.z) {
    v.uv[0] = p.x * uvScale_, v.uv[1] = p.z * uvScale_;
  } else {
    v.uv[0] = p.x * uvScale_, v.uv[1] = p.y * uvScale_;
  }
  v.paint[0] = byte(paint_.r), v.paint[1] = byte(paint_.g), v.paint[2] = byte(paint_.b);
  v.paint[3] = paint_.tinted ? 255 : 0;
  v.flap[0] = flap_[0], v.flap[1] = flap_[1];
  mesh_.vertices.push_back(v);
}

std::uint32_t MeshBuilder::vertex(Vec3 p, Vec3 normal) {
  p = rotation_ * p;
  normal = rotation_ * normal;
  const auto index = static_cast<std::uint32_t>(mesh_.vertices.size());
  emit(p, normal, normal);
  return index;
}

// Nothing is checked or dropped here: the caller must name vertices that exist and wind them
// itself.
void MeshBuilder::indexTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
}

void MeshBuilder::loft(const std::vector<Ring>& rings, int segments, Paint back, Paint belly,
                       float bellyBelow) {
  // No end caps are made, so the outline should taper almost shut at both ends. Three rings of 12
  // segments give 39 vertices and 48 triangles.
  if (rings.size() < 2 || segments < 3) return;
  const Paint kept = paint_;
  const auto first = static_cast<std::uint32_t>(mesh_.vertices.size());
  const auto perRing = static_cast<std::uint32_t>(segments + 1);  // the seam is doubled for the skin
  for (const Ring& r : rings)
    for (int j = 0; j <= segments; ++j) {
      const float a = 2.0f * kPi * float(j) / float(segments);
      const float c = std::cos(a), s = std::sin(a);
      const Vec3 p{r.halfWidth * c, r.y + r.halfHeight * s, r.z};
      // The ellipse's outward normal.
      const Vec3 n =
          glm::normalize(Vec3{c / std::max(r.halfWidth, 1e-3f), s / std::max(r.halfHeight, 1e-3f), 0});
      // With `bellyBelow` 0.35 and 12 segments, corners 7 to 11 (sines -0.5 to -1) take the belly
      // colour.
      paint_ = s < -bellyBelow ? belly : back;
      vertex(p, n);
      // The skin wraps round the body and runs along it, so its pattern is not smeared on the curve.
      Vertex& v = mesh_.vertices.back();
      // Replaces the projected coordinates that vertex has just stored. The last corner lies on
      // the first but has u at 6 times the scale instead of 0, so the closing strip does not run
      // the whole skin backwards.
      v.uv[0] = float(j) / float(segments) * 6.0f * uvScale_;
      v.uv[1] = r.z * uvScale_;
    }
  for (std::uint32_t i = 0; i + 1 < rings.size(); ++i)
    for (std::uint32_t j = 0; j < std::uint32_t(segments); ++j) {
      // For example, with `first` 0 and 13 vertices a ring, ring 1 and corner 2 give a 15, b 16, c
      // 29, d 28.
      const std::uint32_t a = first + i * perRing + j, b = a + 1, c = a + perRing + 1, d = a + perRing;
      // Seen from outside, counter-clockwise; the rings run along +z.
      indexTriangle(a, b, c);
      indexTriangle(a, c, d);
    }
  paint_ = kept;
}

void MeshBuilder::triangle(Vec3 a, Vec3 b, Vec3 c) {
  a = rotation_ * a, b = rotation_ * b, c = rotation_ * c;
  // The winding alone decides which way the face looks; the length is twice the triangle's area.
  Vec3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  if (len < 1e-9f) return;  // a degenerate triangle draws nothing
  n /= len;
  const auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
  emit(a, n, n), emit(b, n, n), emit(c, n, n);
  mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2});
}

void MeshBuilder::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  const Vec3 ra = rotation_ * a, rb = rotation_ * b, rc = rotation_ * c, rd = rotation_ * d;
  Vec3 n = glm::cross(rb - ra, rc - ra);
  const Vec3 n2 = glm::cross(rc - ra, rd - ra);
  // A flat quad shares its four corners between its two triangles (fewer vertices to shade); a bent
  // or degenerate one is two triangles of their own.
  if (glm::length(n) < 1e-9f || glm::length(n2) < 1e-9f ||
      glm::dot(glm::normalize(n), glm::normalize(n2)) < 0.9999f) {
    // Passes the unrotated corners, since triangle applies the rotation itself; ra to rd would be
    // turned twice. A half without area is dropped there, so a quad with two equal corners still
    // draws its other half.
    triangle(a, b, c);
    triangle(a, c, d);
    return;
  }
  n = glm::normalize(n);
  const auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
  emit(ra, n, n), emit(rb, n, n), emit(rc, n, n), emit(rd, n, n);
  mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void MeshBuilder::box(Vec3 centre, Vec3 size) { taperedBox(centre, size, 1, 1); }

void MeshBuilder::taperedBox(Vec3 c, Vec3 size, float taperX, float taperZ, float topShiftZ) {
  const Vec3 h = size * 0.5f;
  // Only the top shrinks and shifts: a depth of 2 with taper 0.8 and shift -0.15 has its bottom at
  // -1..1 and its top at -0.95..0.65. Tapers of 0 give a pyramid.
  const float tx = h.x * taperX, tz = h.z * taperZ;
  // Bottom corners, then top corners, counter-clockwise seen from above.
  const Vec3 b0 = c + Vec3{-h.x, -h.y, -h.z}, b1 = c + Vec3{h.x, -h.y, -h.z}, b2 = c + Vec3{h.x, -h.y, h.z},
             b3 = c + Vec3{-h.x, -h.y, h.z};
  const Vec3 t0 = c + Vec3{-tx, h.y, -tz + topShiftZ}, t1 = c + Vec3{tx, h.y, -tz + topShiftZ},
             t2 = c + Vec3{tx, h.y, tz + topShiftZ}, t3 = c + Vec3{-tx, h.y, tz + topShiftZ};
  quad(t0, t3, t2, t1);  // top
  quad(b0, b1, b2, b3);  // bottom
  quad(b0, t0, t1, b1);  // back (-z)
  quad(b2, t2, t3, b3);  // front (+z)
  quad(b1, t1, t2, b2);  // right (+x)
  quad(b3, t3, t0, b0);  // left (-x)
}

void MeshBuilder::cylinder(Vec3 centre, Axis axis, float radius, float length, int sides) {
  Vec3 along{0, 0, 1}, u{1, 0, 0}, v{0, 1, 0};
  frame(axis, along, u, v);
  const Vec3 e0 = centre - along * (length * 0.5f), e1 = centre + along * (length * 0.5f);
  for (int i = 0; i < sides; ++i) {
    const float a0 = 2 * kPi * float(i) / float(sides), a1 = 2 * kPi * float(i + 1) / float(sides);
    const Vec3 r0 = (u * std::cos(a0) + v * std::sin(a0)) * radius;
    const Vec3 r1 = (u * std::cos(a1) + v * std::sin(a1)) * radius;
    // Each side has a wall and a slice of both caps with their own vertices, which keeps the rim
    // sharp: 10 vertices and 4 triangles a side.
    quad(e0 + r0, e0 + r1, e1 + r1, e1 + r0);
    triangle(e1, e1 + r0, e1 + r1);
    triangle(e0, e0 + r1, e0 + r0);
  }
}

void MeshBuilder::cone(Vec3 base, Axis axis, float radius, float length, int sides) {
  Vec3 along{0, 0, 1}, u{1, 0, 0}, v{0, 1, 0};
  frame(axis, along, u, v);
  const Vec3 tip = base + along * length;
  for (int i = 0; i < sides; ++i) {
    const float a0 = 2 * kPi * float(i) / float(sides), a1 = 2 * kPi * float(i + 1) / float(sides);
    const Vec3 r0 = (u * std::cos(a0) + v * std::sin(a0)) * radius;
    const Vec3 r1 = (u * std::cos(a1) + v * std::sin(a1)) * radius;
    if (length >= 0) {
      triangle(base + r0, base + r1, tip);
      triangle(base, base + r1, base + r0);
    } else {  // pointing backwards along the axis: the same faces, wound the other way
      triangle(base + r1, base + r0, tip);
      triangle(base, base + r0, base + r1);
    }
  }
}

void MeshBuilder::sphere(Vec3 c, Vec3 radii, int rings, int segments) {
  auto at = [&](int ring, int seg) {
    const float polar = kPi * float(ring) / float(rings);
    const float az = 2 * kPi * float(seg) / float(segments);
    return c + Vec3{std::sin(polar) * std::cos(az), std::cos(polar), std::sin(polar) * std::sin(az)} * radii;
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // Ring 0 is the pole at +y and the last ring the one at -y. A cell touching a pole has two
      // corners in one place, so it becomes a single triangle.
      const Vec3 a = at(r, s), b = at(r, s + 1), d = at(r + 1, s), e = at(r + 1, s + 1);
      if (r == 0)
        triangle(a, e, d);
      else if (r == rings - 1)
        triangle(a, b, d);
      else
        quad(a, b, e, d);
    }
}

void MeshBuilder::capsule(Vec3 c, float radius, float height, int segments) {
  // `height` includes both caps: radius 1.5 and height 24 leave a tube of 21. Below twice the
  // radius the tube vanishes and a full sphere remains, taller than asked.
  const float half = std::max(0.0f, height * 0.5f - radius);
  const int rings = std::max(2, segments / 2);  // per cap
  // Ring 0 is the top pole, ring `rings` the top cap's equator; the bottom cap mirrors it.
  auto point = [&](int ring, int seg, float sign) {
    const float polar = 0.5f * kPi * float(ring) / float(rings);
    const float az = 2 * kPi * float(seg) / float(segments);
    return c + Vec3{std::sin(polar) * std::cos(az) * radius, sign * (std::cos(polar) * radius + half),
                    std::sin(polar) * std::sin(az) * radius};
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const Vec3 a = point(r, s, 1), b = point(r, s + 1, 1), d = point(r + 1, s, 1),
                 e = point(r + 1, s + 1, 1);
      if (r == 0)
        triangle(a, e, d);
      else
        quad(a, b, e, d);
      // Mirroring in y reverses the winding, so the bottom cap names its corners in the opposite
      // order to keep facing outwards.
      const Vec3 a2 = point(r, s, -1), b2 = point(r, s + 1, -1), d2 = point(r + 1, s, -1),
                 e2 = point(r + 1, s + 1, -1);
      if (r == 0)
        triangle(a2, d2, e2);
      else
        quad(a2, d2, e2, b2);
    }
  if (half > 0)
    for (int s = 0; s < segments; ++s)
      quad(point(rings, s, 1), point(rings, s + 1, 1), point(rings, s + 1, -1), point(rings, s, -1));
}

void MeshBuilder::plane(Vec3 c, float sizeX, float sizeZ) {
  const float hx = sizeX * 0.5f, hz = sizeZ * 0.5f;
  // Going along +z before +x makes the normal point up.
  quad(c + Vec3{-hx, 0, -hz}, c + Vec3{-hx, 0, hz}, c + Vec3{hx, 0, hz}, c + Vec3{hx, 0, -hz});
}

}  // namespace gl
