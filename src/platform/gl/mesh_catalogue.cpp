#include "platform/gl/mesh_catalogue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace gl {

using engine::Vec3;

namespace {

constexpr float kPi = 3.14159265358979f;

const Paint kWhite{1, 1, 1, true};
const Paint kGlass{0.12f, 0.16f, 0.22f, false};
const Paint kTyre{0.06f, 0.06f, 0.07f, false};
const Paint kSteel{0.55f, 0.57f, 0.6f, false};
const Paint kDark{0.18f, 0.18f, 0.2f, true};
const Paint kLamp{1.0f, 0.92f, 0.6f, false};

Paint paint(float r, float g, float b, bool tinted = true) { return {r, g, b, tinted}; }

CatalogueMesh make(std::string name, MeshBuilder& b, MeshPass pass = MeshPass::Solid,
                   EffectKind effect = EffectKind::None) {
  return {std::move(name), pass, effect, b.take()};
}

// A wing membrane on one side (side +1 right, -1 left), seen from both faces, swinging about a hinge
// beside the shoulder: an arm to the wrist, three fingers fanning back from it, and the skin between
// them scalloped in to the body.
void wing(MeshBuilder& b, float side, Paint bone, Paint skin) {
  const float hinge = 0.75f;
  b.setFlap(1, hinge);
  const Vec3 shoulder{side * hinge, 0.75f, 1.0f};
  const Vec3 wrist{side * 2.7f, 1.3f, 0.5f};
  const Vec3 tips[3] = {{side * 5.6f, 1.45f, -0.9f}, {side * 4.8f, 1.1f, -2.6f}, {side * 3.4f, 0.8f, -3.2f}};
  const Vec3 between[2] = {{side * 4.6f, 1.15f, -1.7f}, {side * 3.8f, 0.9f, -2.7f}};
  const Vec3 root{side * hinge, 0.55f, -1.9f};
  const Vec3 trailing{side * 2.3f, 0.7f, -2.5f};
  auto twoSided = [&](Vec3 a, Vec3 c, Vec3 d) {
    if (side > 0) {
      b.triangle(a, c, d);
      b.triangle(a, d, c);
    } else {
      b.triangle(a, d, c);
      b.triangle(a, c, d);
    }
  };
  b.setPaint(skin);
  twoSided(shoulder, wrist, root);
  twoSided(wrist, tips[0], between[0]);
  twoSided(wrist, between[0], tips[1]);
  twoSided(wrist, tips[1], between[1]);
  twoSided(wrist, between[1], tips[2]);
  twoSided(wrist, tips[2], trailing);
  twoSided(wrist, trailing, root);
  // The arm and the fingers along the membrane's ribs.
  b.setPaint(bone);
  b.taperedBox((shoulder + wrist) * 0.5f, {std::abs(wrist.x - shoulder.x), 0.24f, 0.3f}, 1, 1);
  for (const Vec3& tip : tips) {
    const Vec3 mid = (wrist + tip) * 0.5f, along = tip - wrist;
    b.setRotation(glm::angleAxis(std::atan2(-along.z, std::abs(along.x)) * side, Vec3{0, 1, 0}));
    const Vec3 at =
        glm::inverse(glm::angleAxis(std::atan2(-along.z, std::abs(along.x)) * side, Vec3{0, 1, 0})) * mid;
    b.taperedBox(at, {glm::length(Vec3{along.x, 0, along.z}), 0.1f, 0.12f}, 1, 1);
    b.setRotation(engine::kIdentity);
  }
  b.setFlap(0, 0);
}

// The hero: one smooth body from the snout to the tip of the tail (a loft of rounded sections), a
// lighter belly, horns and a crest of spines, legs tucked in flight and membrane wings that beat,
// glide and lean with the turn (the shader bends the neck and the tail with it).
CatalogueMesh dragon() {
  MeshBuilder b(0.9f);
  const Paint scales = kWhite;
  const Paint belly = paint(1.0f, 0.9f, 0.7f);
  const Paint horn = paint(0.92f, 0.88f, 0.78f, false);
  const Paint eye = paint(1.0f, 0.8f, 0.1f, false);
  const Paint claw = paint(0.2f, 0.18f, 0.16f, false);
  // z, half width, half height, centre height: the body's outline, tail tip to snout.
  const MeshBuilder::Ring keys[] = {
      {-9.0f, 0.04f, 0.04f, -0.6f}, {-7.6f, 0.15f, 0.13f, -0.5f}, {-6.0f, 0.26f, 0.23f, -0.32f},
      {-4.4f, 0.4f, 0.35f, -0.15f}, {-3.0f, 0.58f, 0.5f, -0.02f}, {-1.8f, 0.86f, 0.72f, 0.05f},
      {-0.5f, 1.05f, 0.88f, 0.1f},  {0.8f, 1.08f, 0.92f, 0.15f},  {1.8f, 0.78f, 0.7f, 0.35f},
      {2.6f, 0.5f, 0.5f, 0.72f},    {3.4f, 0.42f, 0.44f, 1.02f},  {4.0f, 0.52f, 0.5f, 1.22f},
      {4.6f, 0.56f, 0.5f, 1.28f},   {5.2f, 0.4f, 0.33f, 1.15f},   {5.8f, 0.24f, 0.2f, 1.04f},
      {6.1f, 0.04f, 0.05f, 1.0f},
  };
  std::vector<MeshBuilder::Ring> rings;
  for (std::size_t k = 0; k + 1 < std::size(keys); ++k) {
    const int steps = std::max(1, int(std::lround((keys[k + 1].z - keys[k].z) / 0.35f)));
    for (int i = 0; i < steps; ++i) {
      float t = float(i) / float(steps);
      t = t * t * (3 - 2 * t);
      const MeshBuilder::Ring &a = keys[k], &c = keys[k + 1];
      rings.push_back({a.z + (c.z - a.z) * float(i) / float(steps),
                       a.halfWidth + (c.halfWidth - a.halfWidth) * t,
                       a.halfHeight + (c.halfHeight - a.halfHeight) * t, a.y + (c.y - a.y) * t});
    }
  }
  rings.push_back(keys[std::size(keys) - 1]);
  b.loft(rings, 12, scales, belly, 0.35f);
  b.setPaint(eye);
  b.sphere({0.4f, 1.45f, 4.75f}, {0.1f, 0.1f, 0.14f}, 3, 5);
  b.sphere({-0.4f, 1.45f, 4.75f}, {0.1f, 0.1f, 0.14f}, 3, 5);
  b.setPaint(horn);
  for (float sx : {0.28f, -0.28f}) {
    const engine::Quat back = glm::angleAxis(-1.0f, Vec3{1, 0, 0});
    b.setRotation(back);
    b.cone(glm::inverse(back) * Vec3{sx, 1.6f, 4.2f}, Axis::Y, 0.11f, 0.95f, 5);
    b.setRotation(engine::kIdentity);
  }
  // A crest of spines down the neck and back, smaller towards the tail.
  for (int i = 0; i < 9; ++i) {
    const float z = 3.2f - 0.85f * float(i);
    float y = 0, h = 0;
    for (std::size_t k = 0; k + 1 < rings.size(); ++k)
      if (rings[k].z <= z && rings[k + 1].z > z) y = rings[k].y, h = rings[k].halfHeight;
    b.cone({0, y + h - 0.05f, z}, Axis::Y, 0.13f * (1.2f - 0.08f * float(i)),
           0.5f * (1.2f - 0.09f * float(i)), 4);
  }
  b.setPaint(scales);
  b.taperedBox({0, -0.6f, -9.05f}, {0.5f, 0.05f, 0.45f}, 0.1f, 1);  // the tail's spade
  // Legs tucked under the body, claws forward.
  b.setPaint(scales);
  for (float sx : {-0.72f, 0.72f})
    for (float sz : {-1.4f, 1.0f}) {
      b.taperedBox({sx, -0.75f, sz}, {0.36f, 0.6f, 0.5f}, 0.75f, 0.8f, 0.15f);
      b.setPaint(claw);
      b.taperedBox({sx, -1.1f, sz + 0.25f}, {0.3f, 0.12f, 0.35f}, 0.6f, 0.5f);
      b.setPaint(scales);
    }
  wing(b, 1, scales, paint(0.62f, 0.52f, 0.5f));
  wing(b, -1, scales, paint(0.62f, 0.52f, 0.5f));
  // Drawn a little shorter than it was laid out, to fit the dragon's collider nose to tail.
  CatalogueMesh m = make("dragon", b);
  for (Vertex& v : m.data.vertices) v.position[2] *= 0.88f;
  return m;
}

// Road vehicles: 3 m wide, 2 m tall, 6 m long, centred; the wheels are separate objects.
CatalogueMesh truck() {
  MeshBuilder b(0.5f);
  b.setPaint(paint(0.72f, 0.16f, 0.12f));
  b.taperedBox({0, 0.05f, 1.9f}, {2.7f, 1.7f, 2.0f}, 0.92f, 0.8f, -0.15f);  // cab
  b.setPaint(kGlass);
  b.box({0, 0.45f, 2.86f}, {2.3f, 0.6f, 0.1f});
  b.box({1.3f, 0.45f, 1.85f}, {0.1f, 0.5f, 1.0f});
  b.box({-1.3f, 0.45f, 1.85f}, {0.1f, 0.5f, 1.0f});
  b.setPaint(paint(0.85f, 0.85f, 0.82f));
  b.box({0, 0.25f, -1.0f}, {2.9f, 1.6f, 3.9f});  // cargo box
  b.setPaint(kDark);
  b.box({0, -0.75f, 0.0f}, {2.6f, 0.35f, 6.0f});  // chassis
  b.setPaint(kLamp);
  b.box({0.95f, -0.35f, 2.95f}, {0.4f, 0.2f, 0.08f});
  b.box({-0.95f, -0.35f, 2.95f}, {0.4f, 0.2f, 0.08f});
  return make("truck", b);
}

CatalogueMesh tanker() {
  MeshBuilder b(0.5f);
  b.setPaint(paint(0.16f, 0.32f, 0.66f));
  b.taperedBox({0, 0.05f, 2.05f}, {2.6f, 1.7f, 1.7f}, 0.9f, 0.8f, -0.1f);
  b.setPaint(kGlass);
  b.box({0, 0.45f, 2.86f}, {2.2f, 0.55f, 0.1f});
  b.setPaint(paint(0.8f, 0.82f, 0.85f));
  b.cylinder({0, 0.0f, -0.9f}, Axis::Z, 1.0f, 4.0f, 10);  // the tank
  b.setPaint(kDark);
  b.box({0, -0.75f, 0.0f}, {2.5f, 0.35f, 6.0f});
  b.setPaint(kLamp);
  b.box({0.9f, -0.35f, 2.9f}, {0.4f, 0.2f, 0.08f});
  b.box({-0.9f, -0.35f, 2.9f}, {0.4f, 0.2f, 0.08f});
  return make("tanker", b);
}

// A wheel turning about x, with a hub bar so the spin shows.
CatalogueMesh wheel() {
  MeshBuilder b(1.0f);
  b.setPaint(kTyre);
  b.cylinder({0, 0, 0}, Axis::X, 0.55f, 0.45f, 10);
  b.setPaint(kSteel);
  b.box({0, 0, 0}, {0.5f, 0.18f, 0.7f});
  return make("wheel", b);
}

// Helicopters: 3 m wide, 3 m tall, 8 m long, centred; rotors are separate objects.
CatalogueMesh heli() {
  MeshBuilder b(0.5f);
  b.setPaint(paint(0.36f, 0.42f, 0.26f));
  b.sphere({0, -0.1f, 1.0f}, {1.25f, 1.2f, 2.4f}, 5, 10);                // cabin
  b.taperedBox({0, 0.25f, -2.4f}, {0.7f, 0.6f, 3.4f}, 0.6f, 1.0f);       // tail boom
  b.taperedBox({0, 1.0f, -3.85f}, {0.15f, 1.3f, 0.8f}, 1, 0.6f, -0.2f);  // fin
  b.box({0, 0.3f, -3.7f}, {1.8f, 0.1f, 0.5f});                           // tail plane
  b.setPaint(kGlass);
  b.sphere({0, 0.25f, 2.3f}, {0.95f, 0.75f, 1.2f}, 4, 8);  // canopy
  b.setPaint(kDark);
  b.box({0, 1.3f, 0.6f}, {0.5f, 0.5f, 1.2f});  // engine and mast
  b.cylinder({0, 1.65f, 0.6f}, Axis::Y, 0.12f, 0.4f, 6);
  b.setPaint(kSteel);
  for (float sx : {-0.9f, 0.9f}) {
    b.box({sx, -1.45f, 0.8f}, {0.12f, 0.1f, 3.6f});  // skids
    b.box({sx * 0.85f, -1.2f, 1.8f}, {0.08f, 0.5f, 0.08f});
    b.box({sx * 0.85f, -1.2f, -0.2f}, {0.08f, 0.5f, 0.08f});
  }
  b.setPaint(kDark);
  b.box({1.35f, -0.5f, 1.2f}, {0.3f, 0.3f, 1.4f});  // rocket pods
  b.box({-1.35f, -0.5f, 1.2f}, {0.3f, 0.3f, 1.4f});
  return make("heli", b);
}

// Two long blades and a hub, turning about y.
CatalogueMesh rotor() {
  MeshBuilder b(1.0f);
  b.setPaint(paint(0.12f, 0.12f, 0.13f, false));
  b.box({0, 0, 0}, {7.6f, 0.06f, 0.32f});
  b.box({0, 0, 0}, {0.32f, 0.06f, 7.6f});
  b.setPaint(kSteel);
  b.cylinder({0, 0, 0}, Axis::Y, 0.22f, 0.2f, 6);
  return make("rotor", b);
}

CatalogueMesh tailRotor() {
  MeshBuilder b(1.0f);
  b.setPaint(paint(0.12f, 0.12f, 0.13f, false));
  b.box({0, 0, 0}, {1.4f, 0.05f, 0.14f});
  b.box({0, 0, 0}, {0.14f, 0.05f, 1.4f});
  return make("tail_rotor", b);
}

// Boats: 5 m wide, 3 m tall, 12 m long, centred, floating with the waterline at -0.6.
CatalogueMesh boat() {
  MeshBuilder b(0.4f);
  b.setPaint(paint(0.4f, 0.44f, 0.5f));
  b.taperedBox({0, -0.7f, -0.8f}, {4.0f, 1.4f, 8.4f}, 1.25f, 1.0f);  // hull, flaring upwards
  // Bow: two slanted sides meeting at the stem.
  const Vec3 l0{-2.5f, 0.0f, 3.4f}, r0{2.5f, 0.0f, 3.4f}, lb{-2.0f, -1.4f, 3.4f}, rb{2.0f, -1.4f, 3.4f};
  const Vec3 stemTop{0, 0.2f, 6.0f}, stemBottom{0, -1.3f, 5.2f};
  b.quad(r0, stemTop, stemBottom, rb);
  b.quad(l0, lb, stemBottom, stemTop);
  b.triangle(l0, stemTop, r0);
  b.setPaint(paint(0.45f, 0.12f, 0.1f, false));
  b.box({0, -1.35f, -0.8f}, {3.6f, 0.15f, 8.0f});  // red bottom at the waterline
  b.setPaint(paint(0.85f, 0.86f, 0.88f));
  b.box({0, 0.7f, -0.8f}, {2.6f, 1.4f, 3.2f});  // cabin
  b.setPaint(kGlass);
  b.box({0, 1.05f, 0.82f}, {2.2f, 0.5f, 0.06f});
  b.setPaint(kDark);
  b.box({0, 1.45f, -1.2f}, {1.2f, 0.1f, 0.3f});  // radar
  return make("boat", b);
}

CatalogueMesh crate() {
  MeshBuilder b(1.0f);
  b.setPaint(paint(0.55f, 0.4f, 0.22f));
  b.box({0, 0, 0}, {0.8f, 0.8f, 0.8f});
  b.setPaint(paint(0.35f, 0.24f, 0.12f));
  b.box({0, 0, 0}, {0.84f, 0.14f, 0.84f});
  return make("crate", b);
}

// A missile launcher on a turntable, its tubes along +z.
CatalogueMesh launcher() {
  MeshBuilder b(1.0f);
  b.setPaint(kDark);
  b.cylinder({0, -0.35f, 0}, Axis::Y, 0.6f, 0.3f, 8);
  b.setPaint(paint(0.42f, 0.45f, 0.38f));
  b.box({0, 0.25f, 0.1f}, {1.1f, 0.7f, 1.8f});
  b.setPaint(paint(0.05f, 0.05f, 0.05f, false));
  for (float sx : {-0.27f, 0.27f})
    for (float sy : {0.08f, 0.42f}) b.cylinder({sx, sy, 1.0f}, Axis::Z, 0.14f, 0.06f, 6);
  return make("launcher", b);
}

// A missile 2.4 m long along +z.
CatalogueMesh missile() {
  MeshBuilder b(1.0f);
  b.setPaint(paint(0.88f, 0.88f, 0.9f));
  b.cylinder({0, 0, 0}, Axis::Z, 0.2f, 1.8f, 8);
  b.setPaint(paint(0.8f, 0.15f, 0.1f, false));
  b.cone({0, 0, 0.9f}, Axis::Z, 0.2f, 0.5f, 8);
  b.setPaint(kDark);
  b.box({0, 0, -0.75f}, {0.9f, 0.04f, 0.35f});
  b.box({0, 0, -0.75f}, {0.04f, 0.9f, 0.35f});
  b.setPaint(paint(1.0f, 0.75f, 0.3f, false));
  b.cone({0, 0, -0.9f}, Axis::Z, 0.16f, -0.6f, 6);  // exhaust glow
  return make("missile", b);
}

// A fighter jet 12 m long with a 9 m span.
CatalogueMesh jet() {
  MeshBuilder b(0.5f);
  b.setPaint(kWhite);
  b.cylinder({0, 0, -0.5f}, Axis::Z, 0.8f, 8.0f, 8);
  b.cone({0, 0, 3.5f}, Axis::Z, 0.8f, 2.5f, 8);
  b.setPaint(kGlass);
  b.sphere({0, 0.6f, 2.2f}, {0.5f, 0.45f, 1.3f}, 3, 6);
  b.setPaint(kWhite);
  b.taperedBox({0, -0.1f, -0.8f}, {9.0f, 0.2f, 3.2f}, 0.25f, 0.4f, -0.8f);
  b.taperedBox({0, -0.1f, -0.8f}, {9.0f, 0.2f, 3.2f}, 1, 1);
  b.taperedBox({0, 0.1f, -4.2f}, {3.6f, 0.15f, 1.4f}, 1, 1);
  b.taperedBox({0, 1.2f, -4.0f}, {0.15f, 2.0f, 1.6f}, 1, 0.5f, -0.4f);
  b.setPaint(paint(1.0f, 0.6f, 0.2f, false));
  b.cylinder({0, 0, -4.6f}, Axis::Z, 0.55f, 0.2f, 8);
  return make("jet", b);
}

// An airliner 24 m long with a 22 m span.
CatalogueMesh airliner() {
  MeshBuilder b(0.2f);
  b.setPaint(kWhite);
  b.setRotation(glm::angleAxis(kPi * 0.5f, Vec3{1, 0, 0}));  // the fuselage along z
  b.capsule({0, 0, 0}, 1.5f, 24.0f, 10);
  b.setRotation(engine::kIdentity);
  b.setPaint(paint(0.8f, 0.82f, 0.86f));
  b.taperedBox({0, -0.7f, 0.5f}, {22.0f, 0.3f, 4.0f}, 1, 1);
  b.taperedBox({0, 0.4f, -10.3f}, {8.0f, 0.25f, 2.0f}, 1, 1);
  b.taperedBox({0, 1.4f, -10.3f}, {0.25f, 2.8f, 2.6f}, 1, 0.5f, -0.8f);
  b.setPaint(kSteel);
  b.cylinder({4.5f, -1.3f, 1.5f}, Axis::Z, 0.6f, 2.6f, 8);
  b.cylinder({-4.5f, -1.3f, 1.5f}, Axis::Z, 0.6f, 2.6f, 8);
  b.setPaint(paint(0.12f, 0.3f, 0.6f, false));
  b.box({0, 0, 0}, {3.04f, 0.35f, 20.0f});  // a stripe along the windows
  return make("airliner", b);
}

// An arrow 1 m long pointing along +z (the scene stretches it).
CatalogueMesh arrow() {
  MeshBuilder b(1.0f);
  b.setPaint(kWhite);
  b.box({0, 0, -0.15f}, {0.45f, 0.45f, 0.7f});
  b.cone({0, 0, 0.2f}, Axis::Z, 0.5f, 0.3f, 6);
  return make("arrow", b);
}

// A building 1 m on a side (the scene scales it), with rows of windows and a roof edge.
CatalogueMesh building() {
  MeshBuilder b(1.0f);
  b.setPaint(kWhite);
  b.box({0, 0, 0}, {1, 1, 1});
  b.setPaint(paint(0.15f, 0.2f, 0.28f, false));
  for (int row = 0; row < 5; ++row) {
    const float y = -0.38f + 0.18f * float(row);
    for (int col = 0; col < 3; ++col) {
      const float x = -0.3f + 0.3f * float(col);
      // One quad a window, just off each wall.
      const float hx = 0.08f, hy = 0.045f, o = 0.505f;
      b.quad({x - hx, y - hy, o}, {x + hx, y - hy, o}, {x + hx, y + hy, o}, {x - hx, y + hy, o});
      b.quad({x + hx, y - hy, -o}, {x - hx, y - hy, -o}, {x - hx, y + hy, -o}, {x + hx, y + hy, -o});
      b.quad({o, y - hy, x + hx}, {o, y - hy, x - hx}, {o, y + hy, x - hx}, {o, y + hy, x + hx});
      b.quad({-o, y - hy, x - hx}, {-o, y - hy, x + hx}, {-o, y + hy, x + hx}, {-o, y + hy, x - hx});
    }
  }
  b.setPaint(kDark);
  b.plane({0, 0.505f, 0}, 0.96f, 0.96f);  // the roof
  return make("building", b);
}

CatalogueMesh terrain() {
  MeshBuilder b(0.05f);
  constexpr int kCells = 64;
  constexpr float kHalf = 660, kStep = 2 * kHalf / kCells;
  // Grass in patches of lighter and darker green and a touch of straw, rock on the high slopes, sand.
  auto colourAt = [](float x, float z, float h) {
    const float n = 0.5f + 0.5f * std::sin(x * 0.031f + std::cos(z * 0.017f) * 3.0f);
    const float m = 0.5f + 0.5f * std::sin(x * 0.0113f - z * 0.0171f + std::sin(x * 0.07f) * 1.5f);
    if (h < 0.4f) return paint(0.76f, 0.7f, 0.5f);
    if (h > 22.0f) return paint(0.42f + 0.1f * n, 0.44f + 0.04f * m, 0.33f + 0.03f * n);
    return paint(0.24f + 0.06f * n + 0.1f * m * m, 0.45f + 0.09f * n + 0.03f * m, 0.18f + 0.02f * m);
  };
  // One smooth sheet: each corner shared by the cells round it, so that a software renderer shades a
  // quarter of the corners a sheet of separate cells would have.
  const auto first = std::uint32_t(b.mesh().vertices.size());
  constexpr float kSlope = 2.0f;  // the span the slope at a corner is measured over, each way
  for (int i = 0; i <= kCells; ++i)
    for (int j = 0; j <= kCells; ++j) {
      const float x = -kHalf + kStep * float(i), z = -kHalf + kStep * float(j);
      const float h = islandHeight(x, z);
      const Vec3 normal =
          glm::normalize(Vec3{islandHeight(x - kSlope, z) - islandHeight(x + kSlope, z), 2 * kSlope,
                              islandHeight(x, z - kSlope) - islandHeight(x, z + kSlope)});
      b.setPaint(colourAt(x, z, h));
      b.vertex({x, h, z}, normal);
    }
  auto corner = [first](int i, int j) { return first + std::uint32_t(i * (kCells + 1) + j); };
  for (int i = 0; i < kCells; ++i)
    for (int j = 0; j < kCells; ++j) {
      b.indexTriangle(corner(i, j), corner(i, j + 1), corner(i + 1, j + 1));
      b.indexTriangle(corner(i, j), corner(i + 1, j + 1), corner(i + 1, j));
    }
  // The sea, out to the horizon, a little below the shore: a sheet of cells near the island, so that
  // the haze (worked out at the corners) deepens smoothly and the swells show, then in four wide bands
  // where all is haze.
  b.setPaint(paint(0.13f, 0.33f, 0.5f));
  b.setFlap(-1, 0);
  const float w = -2.0f, in = kHalf - 10, near = 3000, far = 5900, cell = 250;
  constexpr int kSea = 24;  // cells a side
  const auto sea = std::uint32_t(b.mesh().vertices.size());
  for (int i = 0; i <= kSea; ++i)
    for (int j = 0; j <= kSea; ++j)
      b.vertex({-near + cell * float(i), w, -near + cell * float(j)}, {0, 1, 0});
  auto seaCorner = [sea](int i, int j) { return sea + std::uint32_t(i * (kSea + 1) + j); };
  for (int i = 0; i < kSea; ++i)
    for (int j = 0; j < kSea; ++j) {
      const float x = -near + cell * float(i), z = -near + cell * float(j);
      if (x >= -in && x + cell <= in && z >= -in && z + cell <= in) continue;  // under the island
      b.indexTriangle(seaCorner(i, j), seaCorner(i, j + 1), seaCorner(i + 1, j + 1));
      b.indexTriangle(seaCorner(i, j), seaCorner(i + 1, j + 1), seaCorner(i + 1, j));
    }
  b.quad({-far, w, -far}, {-far, w, far}, {-near, w, far}, {-near, w, -far});
  b.quad({near, w, -far}, {near, w, far}, {far, w, far}, {far, w, -far});
  b.quad({-near, w, near}, {-near, w, far}, {near, w, far}, {near, w, near});
  b.quad({-near, w, -far}, {-near, w, -near}, {near, w, -near}, {near, w, -far});
  b.setFlap(0, 0);
  return make("terrain", b);
}

// A straight road 800 m long along x and 14 m wide, with kerbs and a dashed centre line.
CatalogueMesh road() {
  MeshBuilder b(0.1f);
  // In 20 m pieces: the haze is worked out at the corners.
  for (int i = 0; i < 40; ++i) {
    const float x = -390.0f + 20.0f * float(i);
    b.setPaint(kWhite);
    b.plane({x, 0.06f, 0}, 20, 14);
    b.setPaint(paint(0.55f, 0.55f, 0.52f, false));
    b.box({x, 0.06f, 7.2f}, {20, 0.2f, 0.6f});
    b.box({x, 0.06f, -7.2f}, {20, 0.2f, 0.6f});
    b.setPaint(paint(0.95f, 0.92f, 0.75f, false));
    b.plane({x - 5, 0.08f, 0}, 5, 0.3f);
    b.plane({x + 5, 0.08f, 0}, 5, 0.3f);
  }
  return make("road", b, MeshPass::Decal);
}

// A river 40 m wide running 1300 m along z, out to the sea at both ends, with its banks.
CatalogueMesh river() {
  MeshBuilder b(0.05f);
  for (int i = 0; i < 52; ++i) {
    const float z = -637.5f + 25.0f * float(i);
    b.setPaint(kWhite);
    b.setFlap(-1, 0);  // the water moves
    b.plane({0, 0.03f, z}, 40, 25);
    b.setFlap(0, 0);
    b.setPaint(paint(0.45f, 0.38f, 0.25f, false));
    b.plane({21.5f, 0.02f, z}, 3, 25);
    b.plane({-21.5f, 0.02f, z}, 3, 25);
  }
  return make("river", b, MeshPass::Decal);
}

// Effects: a rough ball of fire, drawn glowing and animated by the effect shader.
CatalogueMesh explosion() {
  MeshBuilder b(1.0f);
  b.setPaint(paint(1.0f, 0.55f, 0.12f));
  b.sphere({0, 0, 0}, {2.6f, 2.3f, 2.6f}, 6, 10);
  b.setPaint(paint(1.0f, 0.85f, 0.4f));
  b.sphere({0.8f, 0.9f, 0.3f}, {1.5f, 1.5f, 1.5f}, 4, 8);
  b.sphere({-0.9f, 0.4f, -0.6f}, {1.3f, 1.3f, 1.3f}, 4, 8);
  b.setPaint(paint(0.9f, 0.3f, 0.05f));
  b.sphere({0, 1.9f, 0}, {1.7f, 1.2f, 1.7f}, 4, 8);
  return make("explosion", b, MeshPass::Effect, EffectKind::Explosion);
}

CatalogueMesh fire() {
  MeshBuilder b(1.0f);
  b.setPaint(paint(1.0f, 0.8f, 0.35f));
  b.sphere({0, 0, 0}, {1.1f, 1.1f, 1.1f}, 5, 8);
  b.setPaint(paint(1.0f, 0.4f, 0.08f));
  b.cone({0, 0, -0.4f}, Axis::Z, 0.9f, -3.0f, 7);  // the trail behind a flying fireball
  return make("fire", b, MeshPass::Effect, EffectKind::Fire);
}

// An upright spire without its base (a tree's trunk or a tier of foliage), smooth: its corners are shared
// round it, so that each costs a software renderer a third of the corners separate faces would.
// `top` is the radius at the top (0: a cone).
void smoothSpire(MeshBuilder& b, Vec3 base, float radius, float top, float height, int sides, float turn) {
  const auto first = std::uint32_t(b.mesh().vertices.size());
  const float lean = (radius - top) / height;  // how far the side leans in, for its normal
  for (int i = 0; i < sides; ++i) {
    const float a = turn + 2 * kPi * float(i) / float(sides);
    const Vec3 out{std::cos(a), 0, std::sin(a)};
    const Vec3 normal = glm::normalize(out + Vec3{0, lean, 0});
    b.vertex(base + out * radius, normal);
    if (top > 0) b.vertex(base + out * top + Vec3{0, height, 0}, normal);
  }
  if (top <= 0) b.vertex(base + Vec3{0, height, 0}, {0, 1, 0});
  const std::uint32_t step = top > 0 ? 2 : 1, apex = first + std::uint32_t(sides) * step;
  for (int i = 0; i < sides; ++i) {
    const std::uint32_t b0 = first + std::uint32_t(i) * step,
                        b1 = first + std::uint32_t((i + 1) % sides) * step;
    // Counter-clockwise seen from outside: the angle grows from +x towards +z, so outside goes b1, b0.
    if (top > 0) {
      b.indexTriangle(b1, b0, b0 + 1);
      b.indexTriangle(b1, b0 + 1, b1 + 1);
    } else {
      b.indexTriangle(b1, b0, apex);
    }
  }
}

// The woods: trees about 9 m tall (a trunk and two tiers of foliage in a few greens) scattered over
// the meadows and hills, never on a road, the river, the middle of the map (where the scenery stands)
// or the beach, in 4 x 4 tiles so that each is culled on its own. A fixed scatter: the map looks the
// same every time.
std::vector<CatalogueMesh> woods() {
  constexpr int kTiles = 4;
  constexpr float kHalf = 550, kTile = 2 * kHalf / kTiles;
  std::vector<MeshBuilder> tiles(kTiles * kTiles, MeshBuilder(0.5f));
  std::uint32_t r = 12345u;
  auto next = [&r] {
    r = r * 1664525u + 1013904223u;
    return float(r >> 8) / float(1u << 24);
  };
  int planted = 0;
  for (int tries = 0; tries < 20000 && planted < 560; ++tries) {
    const float x = next() * 2 * kHalf - kHalf, z = next() * 2 * kHalf - kHalf;
    const float size = 0.75f + 0.5f * next(), shade = next();
    if (std::abs(std::abs(z) - 150.0f) < 26.0f && std::abs(x) < 420.0f) continue;  // the roads
    if (std::abs(x - 300.0f) < 38.0f) continue;                                    // the river
    if (std::abs(x) < 175.0f && std::abs(z) < 175.0f) continue;                    // the middle
    if (std::max(std::abs(x), std::abs(z)) > 540.0f) continue;                     // the shore
    MeshBuilder& b = tiles[std::size_t(std::clamp(int((x + kHalf) / kTile), 0, kTiles - 1) * kTiles +
                                       std::clamp(int((z + kHalf) / kTile), 0, kTiles - 1))];
    const Vec3 at{x, islandHeight(x, z) - 0.3f, z};
    const float turn = next() * kPi;
    b.setPaint(paint(0.36f, 0.25f, 0.15f, false));
    smoothSpire(b, at, 0.35f * size, 0.3f * size, 2.6f * size, 4, turn);  // the trunk
    b.setPaint(paint(0.17f + 0.08f * shade, 0.36f + 0.12f * shade, 0.14f + 0.04f * shade));
    smoothSpire(b, at + Vec3{0, 1.8f * size, 0}, 2.6f * size, 0, 4.6f * size, 6, turn);
    b.setPaint(paint(0.21f + 0.08f * shade, 0.43f + 0.1f * shade, 0.17f + 0.04f * shade));
    smoothSpire(b, at + Vec3{0, 4.4f * size, 0}, 1.9f * size, 0, 4.4f * size, 6, turn);
    ++planted;
  }
  std::vector<CatalogueMesh> out;
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "trees%02d", int(i));
    out.push_back(make(name, tiles[i]));
  }
  return out;
}

CatalogueMesh muzzleFlash() {
  MeshBuilder b(1.0f);
  b.setPaint(paint(1.0f, 0.9f, 0.5f));
  b.cone({0, 0, 0}, Axis::Z, 0.45f, 1.6f, 6);
  b.setPaint(paint(1.0f, 0.7f, 0.25f));
  b.sphere({0, 0, 0.2f}, {0.5f, 0.5f, 0.5f}, 3, 6);
  return make("muzzle_flash", b, MeshPass::Effect, EffectKind::MuzzleFlash);
}

}  // namespace

// The island the missions play on: flat meadows in the middle (1200 m square, its top at +1 so that
// it sits on a 2 m ground slab), hills in the corners, beaches falling to the sea that runs to the
// horizon.
float islandHeight(float x, float z) {
  const float edge = std::max(std::abs(x), std::abs(z));
  float h = 1.0f;
  // Hills in the corners, away from the roads and the river.
  const float corner = std::min(std::abs(x), std::abs(z));
  if (corner > 330 && edge < 560)
    h += 45.0f * std::pow(std::sin(kPi * (edge - 330) / 230), 2.0f) * std::min(1.0f, (corner - 330) / 80) *
         (0.7f + 0.3f * std::sin(x * 0.02f) * std::cos(z * 0.025f));
  // Low swells over the meadows, flat along the roads, the river and in the middle where the scenery
  // stands (the ground the units touch stays flat).
  const float road = std::abs(std::abs(z) - 150.0f) - 22.0f, river = std::abs(x - 300.0f) - 32.0f;
  const float middle = std::max(std::abs(x), std::abs(z)) - 180.0f;
  const float away = std::clamp(std::min({road, river, middle}) / 40.0f, 0.0f, 1.0f);
  if (away > 0 && edge < 560)
    h += away * std::min(1.0f, (560 - edge) / 40) *
         (2.2f + 1.6f * std::sin(x * 0.031f + 1.3f) * std::sin(z * 0.027f) +
          0.8f * std::sin(x * 0.083f + z * 0.061f));
  // The shore: the ground falls from 560 m to below the sea at 640 m.
  if (edge > 560) h -= (edge - 560) * 0.1f;
  return h;
}

namespace {

// How far each look is drawn, the shadow it casts and whether it smokes: small parts vanish first.
struct LookReach {
  const char* mesh;
  float drawDistance, shadowRadius;
  bool smokes;
};
const LookReach kReach[] = {
    {"dragon", 0, 5.5f, false},    {"truck", 1100, 3.6f, false}, {"tanker", 1100, 3.6f, false},
    {"wheel", 260, 0, false},      {"heli", 1300, 4.2f, false},  {"rotor", 420, 0, false},
    {"tail_rotor", 200, 0, false}, {"boat", 1300, 5.5f, false},  {"crate", 300, 0, false},
    {"launcher", 600, 0, false},   {"missile", 900, 0, true},    {"jet", 2500, 0, false},
    {"airliner", 3500, 0, false},  {"building", 1800, 0, false},
};

}  // namespace

std::vector<CatalogueMesh> buildMeshCatalogue() {
  std::vector<CatalogueMesh> out;
  {
    MeshBuilder b(1.0f);
    b.box({0, 0, 0}, {1, 1, 1});
    out.push_back(make("box", b));
  }
  {
    MeshBuilder b(1.0f);
    b.sphere({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 8, 12);
    out.push_back(make("sphere", b));
  }
  {
    MeshBuilder b(1.0f);
    b.capsule({0, 0, 0}, 0.5f, 2.0f, 12);
    out.push_back(make("capsule", b));
  }
  {
    MeshBuilder b(1.0f);
    b.plane({0, 0, 0}, 1, 1);
    out.push_back(make("plane", b));
  }
  out.push_back(dragon());
  out.push_back(truck());
  out.push_back(tanker());
  out.push_back(wheel());
  out.push_back(heli());
  out.push_back(rotor());
  out.push_back(tailRotor());
  out.push_back(boat());
  out.push_back(crate());
  out.push_back(launcher());
  out.push_back(missile());
  out.push_back(jet());
  out.push_back(airliner());
  out.push_back(arrow());
  out.push_back(building());
  out.push_back(terrain());
  out.push_back(road());
  out.push_back(river());
  out.push_back(explosion());
  out.push_back(fire());
  out.push_back(muzzleFlash());
  for (CatalogueMesh& tile : woods()) out.push_back(std::move(tile));
  for (CatalogueMesh& m : out) {
    Vec3 lo{1e9f}, hi{-1e9f};
    for (const Vertex& v : m.data.vertices) {
      const Vec3 p{v.position[0], v.position[1], v.position[2]};
      lo = glm::min(lo, p), hi = glm::max(hi, p);
    }
    m.boundsCentre = (lo + hi) * 0.5f;
    // Room for the wing beat (a quarter more) and for effects swelling and boiling (well over half).
    m.boundsRadius = glm::length(hi - lo) * 0.5f * (m.pass == MeshPass::Effect ? 1.7f : 1.25f);
    if (m.name.rfind("trees", 0) == 0) m.drawDistance = 420, m.boundsRadius = glm::length(hi - lo) * 0.5f;
    for (const LookReach& r : kReach)
      if (m.name == r.mesh)
        m.drawDistance = r.drawDistance, m.shadowRadius = r.shadowRadius, m.smokes = r.smokes;
    m.bends = m.name == "dragon";
    m.castsShadow = m.shadowRadius > 0 || m.name == "building" || m.name == "rotor" || m.name == "launcher";
  }
  return out;
}

}  // namespace gl
