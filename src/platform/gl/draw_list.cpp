/*
 * Walks the scene once per build and turns what it finds into sorted instances, batches, bars,
 * lines, emitters and soft shadow patches. gather resets the lists and lets visit fill items_ and
 * unsorted_ in step; cull then drops items, and order sorts the rest and copies their instances
 * into instances_ as batches are formed. Anything added to items_ must come before those two
 * steps. seen_ and lastTime_ are what carries over between frames, giving effects their age and
 * creatures their turning speed.
 */
#include "platform/gl/draw_list.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace gl {

using engine::Mat4;
using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr float kNear = 0.5f;
constexpr float kFar = 6000.0f;

// The engine's vectors where glm's matrices meet them.
Vec3 xyz(const glm::vec4& v) { return {v.x, v.y, v.z}; }
glm::vec4 point(Vec3 p) { return {p.x, p.y, p.z, 1.0f}; }

// Pass in the top 8 bits, mesh in the next 24, texture in the low 32, so sorting by key groups by
// pass, then mesh, then texture. Decal (1), mesh 2, texture 5 gives 0x0100000200000005.
std::uint64_t batchKey(DrawPass pass, int mesh, unsigned texture) {
  return (std::uint64_t(pass) << 56) | (std::uint64_t(std::uint32_t(mesh) & 0xffffffu) << 32) | texture;
}

DrawPass passOf(std::uint64_t key) { return static_cast<DrawPass>(key >> 56); }

// Scale applies first, then rotation, then translation, all relative to the parent.
Mat4 localMatrix(const SceneObject& o) {
  Mat4 m = glm::translate(Mat4(1.0f), o.localPosition());
  m *= glm::mat4_cast(o.localRotation());
  return glm::scale(m, o.localScale());
}

}  // namespace

const SceneObject* chooseCamera(const engine::Engine& engine) {
  const SceneObject* best = nullptr;
  float bestDepth = 0;
  engine.forEachObject([&](SceneObject& o) {
    if (!o.activeInHierarchy()) return;
    const engine::Camera* c = o.component<engine::Camera>();
    if (c == nullptr) return;
    if (best == nullptr || c->depth > bestDepth) {
      best = &o;
      bestDepth = c->depth;
    }
  });
  return best;
}

CameraView cameraView(const SceneObject& camera, int widthPx, int heightPx) {
  CameraView v;
  Vec3 position;
  engine::Quat rotation;
  camera.worldPose(position, rotation);
  v.position = position;
  // The camera looks along its own +z; GL's eye looks along -z, so the view mirrors z, which also
  // keeps +x on the right of the picture.
  const Mat4 world = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
  // A point 10 units ahead of the camera has z = +10 after the inverse and -10 after the mirror.
  // The mirror must stay leftmost, so that it acts in the camera's space and not in the world's.
  v.view = glm::scale(Mat4(1.0f), Vec3{1, 1, -1}) * glm::inverse(world);
  const engine::Camera* c = camera.component<engine::Camera>();
  // At 0 or 180 degrees the projection would degenerate, so the angle stays strictly between them;
  // without a camera component it is 60.
  const float fov = std::clamp(c ? c->fieldOfView : 60.0f, 1.0f, 179.0f);
  const float aspect = heightPx > 0 ? float(std::max(widthPx, 1)) / float(heightPx) : 1.0f;
  v.projection = glm::perspective(glm::radians(fov), aspect, kNear, kFar);
  v.viewProjection = v.projection * v.view;
  return v;
}

bool isWorldSpaceBar(const SceneObject& object) {
  if (object.component<engine::Slider>() == nullptr) return false;
  for (const SceneObject* o = &object; o != nullptr; o = o->parent())
    if (o->component<engine::UiRect>() != nullptr) return false;
  return true;
}

namespace {
// The engine decides which material a renderer shows (its own, or the shared one it draws with, so
// that a skin set on a shared material shows on every object using it); where the engine has no shared
// materials, a renderer shows its own.
template <class R>
const engine::Material& materialShownBy(const R& r) {
  // The test is settled at compile time and works only inside a template, where the branch not
  // taken is discarded instead of having to compile.
  if constexpr (requires { r.shown(); })
    return r.shown();
  else
    return r.material;
}
}  // namespace

const engine::Material& shownMaterial(const engine::Renderer& renderer) { return materialShownBy(renderer); }

// The catalogue is held by reference and byName_ holds views of its names, so it must outlive this
// list and stay unchanged.
DrawList::DrawList(const std::vector<CatalogueMesh>& meshes) : meshes_(meshes) {
  for (int i = 0; i < int(meshes.size()); ++i) byName_.emplace_back(meshes[std::size_t(i)].name, i);
  std::sort(byName_.begin(), byName_.end());
  items_.reserve(4096);
  unsorted_.reserve(4096);
  instances_.reserve(4096);
  batches_.reserve(256);
  bars_.reserve(256);
  lines_.reserve(64);
  seen_.reserve(512);
  emitters_.reserve(512);
  shadows_.reserve(512);
  casters_.reserve(512);
  for (int i = 0; i < int(meshes.size()); ++i)
    if (meshes[std::size_t(i)].name.rfind("trees", 0) == 0) treeTiles_.push_back(i);
}

// Binary search over byName_. Pairs with equal names are sorted by index, so a duplicated name
// gives the lowest one.
int DrawList::meshIndex(std::string_view name) const {
  auto it = std::lower_bound(
      byName_.begin(), byName_.end(), name,
      [](const std::pair<std::string_view, int>& e, std::string_view n) { return e.first < n; });
  return it != byName_.end() && it->first == name ? it->second : -1;
}

// Finds the object's record or starts one, whose position and forward are then the current ones,
// so a first sighting shows no movement. The reference is good only until the next call, since
// adding a record may move the vector's storage.
DrawList::Seen& DrawList::track(const SceneObject& o, double now, long frame, Vec3 position, Vec3 forward) {
  const std::uint64_t id = o.ref().packed();
  for (Seen& s : seen_)
    if (s.object == id) {
      // Seen without a gap: the same showing goes on; after a gap it starts again.
      if (s.frame < frame - 1) s.since = now, s.position = position, s.forward = forward;
      s.frame = frame;
      return s;
    }
  seen_.push_back({id, now, frame, position, forward});
  return seen_.back();
}

namespace {

EmitterKind emitterOf(EffectKind effect) {
  switch (effect) {
    case EffectKind::Fire:
      return EmitterKind::FireBall;
    case EffectKind::MuzzleFlash:
      return EmitterKind::MuzzleFlash;
    default:
      return EmitterKind::Explosion;
  }
}

// The first three columns are the object's scaled axes; taking the longest keeps a bounding sphere
// large enough under uneven scale.
float largestScale(const Mat4& world) {
  return std::max({glm::length(xyz(world[0])), glm::length(xyz(world[1])), glm::length(xyz(world[2]))});
}

}  // namespace

// Depth-first walk that passes the world matrix and the UI flag down, so neither has to be found
// by climbing the parents. An inactive or dying object ends the walk for its whole subtree.
void DrawList::visit(const SceneObject& o, const Mat4& parent, bool underUi, double now, long frame,
                     TextureSource& textures) {
  if (o.destroying() || !o.activeSelf()) return;
  const Mat4 world = parent * localMatrix(o);
  underUi = underUi || o.component<engine::UiRect>() != nullptr;

  // The null test lets a first camera of negative depth win; the strict comparison keeps the
  // earlier one on a tie.
  if (const engine::Camera* c = o.component<engine::Camera>();
      c != nullptr && (camera_ == nullptr || c->depth > cameraDepth_)) {
    camera_ = &o;
    cameraDepth_ = c->depth;
  }
  if (const engine::Renderer* r = o.component<engine::Renderer>();
      r != nullptr && r->enabled && !r->mesh.empty()) {
    const int mesh = meshIndex(r->mesh);
    if (mesh < 0) {
      ++unknownMeshes_;
    } else {
      const CatalogueMesh& m = meshes_[std::size_t(mesh)];
      const Vec3 at{world[3][0], world[3][1], world[3][2]};
      // A zero z scale leaves a zero column, which normalize would turn into NaN; the tiny offset
      // prevents that.
      const Vec3 forward = glm::normalize(xyz(world[2]) + Vec3{0, 0, 1e-9f});
      const std::uint64_t id = o.ref().packed();
      if (m.pass == MeshPass::Effect || m.smokes) {
        // Effects are what the particle system gives off; a smoking missile is drawn as well.
        Seen& s = track(o, now, frame, at, forward);
        Emitter e;
        e.kind = m.smokes ? EmitterKind::SmokeTrail : emitterOf(m.effect);
        e.position = at;
        // Read before the record is overwritten below, so the emitter spans the path from the last
        // frame's place to this one.
        e.previous = s.position;
        e.forward = forward;
        e.scale = largestScale(world);
        e.age = float(now - s.since);
        // Depends on the handle alone, so an emitter keeps its seed from frame to frame.
        e.seed = std::uint32_t(id * 2654435761u);
        emitters_.push_back(e);
        s.position = at;
        s.forward = forward;
      }
      if (m.pass != MeshPass::Effect) {
        const engine::Material& mat = shownMaterial(*r);
        Instance in{};
        // glm indexes by column, the instance stores rows: the translation ends up in model[3],
        // model[7] and model[11].
        for (int row = 0; row < 3; ++row)
          for (int col = 0; col < 4; ++col) in.model[row * 4 + col] = world[col][row];
        in.colour[0] = mat.color.r, in.colour[1] = mat.color.g, in.colour[2] = mat.color.b,
        in.colour[3] = mat.color.a;
        // A fixed offset per object, so that a group does not beat in unison: id 100 gives 3 *
        // 0.37 = 1.11.
        in.params[0] = float(id % 97u) * 0.37f;
        // An animator's "Speed" sets how fast the wings beat; without one they beat at their own pace.
        in.params[2] = 1.0f;
        if (const engine::Animator* a = o.component<engine::Animator>())
          if (auto it = a->floats.find(std::string_view("Speed")); it != a->floats.end())
            in.params[2] = std::isfinite(it->second) ? std::clamp(it->second, 0.0f, 10.0f) : 1.0f;
        if (m.bends) {
          // The neck and tail follow the turn: how fast the heading swings, from the last frame.
          Seen& s = track(o, now, frame, at, forward);
          // The step is 0 on the first build and while time stands still, so 1 stands in to avoid
          // dividing by zero.
          const float dt = step_ > 1e-4f ? step_ : 1.0f;
          // Signed angle about the vertical axis, positive when turning from +z towards +x; 0.02
          // radians in 0.02 seconds is 1 radian a second.
          const float turn = std::atan2(glm::cross(s.forward, forward).y, glm::dot(s.forward, forward)) / dt;
          in.params[3] = std::isfinite(turn) ? std::clamp(turn, -3.0f, 3.0f) : 0.0f;
          s.forward = forward;
          s.position = at;
        }
        // A decal mesh stays in the decal pass whatever its alpha.
        DrawPass pass = m.pass == MeshPass::Decal ? DrawPass::Decal
                        : mat.color.a < 0.999f    ? DrawPass::Transparent
                                                  : DrawPass::Opaque;
        const unsigned texture = mat.mainTexture.empty() ? 0u : textures.textureId(mat.mainTexture);
        const float scale = largestScale(world);
        // The item records the index its instance is about to take in unsorted_, so the two pushes
        // must stay paired. The distance is filled in by order.
        items_.push_back({batchKey(pass, mesh, texture), 0, int(unsorted_.size()),
                          xyz(world * point(m.boundsCentre)), m.boundsRadius * scale, m.drawDistance});
        unsorted_.push_back(in);
        if (m.shadowRadius > 0) casters_.push_back({at, m.shadowRadius * scale});
        if (m.name == "terrain") groundSeen_ = true, ground_ = world;
      }
    }
  }
  if (const engine::Slider* s = o.component<engine::Slider>(); s != nullptr && !underUi) {
    // A value of 30 between 0 and 120 gives 0.25; an empty or reversed range shows an empty bar.
    const float range = s->maxValue - s->minValue;
    const float f = range > 0 ? (s->value - s->minValue) / range : 0.0f;
    bars_.push_back(
        {{world[3][0], world[3][1], world[3][2]}, std::clamp(std::isfinite(f) ? f : 0.0f, 0.0f, 1.0f)});
  }
  if (const engine::LineRenderer* l = o.component<engine::LineRenderer>())
    lines_.push_back({l->points[0], l->points[1], l->color, l->width});

  for (const SceneObject* child : o.children()) visit(*child, world, underUi, now, frame, textures);
}

void DrawList::gather(const engine::Engine& engine, TextureSource& textures) {
  items_.clear();
  unsorted_.clear();
  instances_.clear();
  batches_.clear();
  bars_.clear();
  lines_.clear();
  emitters_.clear();
  shadows_.clear();
  casters_.clear();
  unknownMeshes_ = 0;
  camera_ = nullptr;
  cameraDepth_ = 0;
  groundSeen_ = false;
  const double now = engine.time().time;
  const long frame = engine.time().frameCount;
  // Set before the walk, because visit divides by it. A pause of 0.25 seconds counts as 0.1, and
  // time running backwards as 0.
  step_ = lastTime_ < 0 ? 0.0f : float(std::clamp(now - lastTime_, 0.0, 0.1));
  lastTime_ = now;
  const Mat4 identity(1.0f);
  engine.forEachObject([&](SceneObject& o) {
    // Only roots start a walk, as visit reaches the children itself; starting at each object would
    // gather children repeatedly and without their parents' transforms.
    if (o.parent() == nullptr) visit(o, identity, false, now, frame, textures);
  });
  // Effects no longer shown are forgotten, so one that shows again starts afresh.
  for (std::size_t i = 0; i < seen_.size();) {
    // The last record fills the hole, so the index stays put until that one has been tested too.
    if (seen_[i].frame < frame) {
      seen_[i] = seen_.back();
      seen_.pop_back();
    } else {
      ++i;
    }
  }
}

void DrawList::cull(const CameraView& view, float distanceScale, float focalPx, float minPixels) {
  // The six planes of the view, from the rows of the view-projection matrix, pointing inwards.
  const Mat4& m = view.viewProjection;
  auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  glm::vec4 planes[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  // With unit normals the plane equation gives a distance in world units, which can be compared
  // with the radius.
  for (glm::vec4& p : planes) p /= glm::length(xyz(p));
  auto kept = [&](const Item& it) {
    for (const glm::vec4& p : planes)
      if (p.x * it.centre.x + p.y * it.centre.y + p.z * it.centre.z + p.w < -it.radius) return false;
    const float distance = glm::length(it.centre - view.position);
    // Measured to the near side of the sphere: with a reach of 500, a radius of 20 at distance 515
    // counts as 495 and stays.
    if (it.reach > 0 && distance - it.radius > it.reach * distanceScale) return false;
    // Radius 0.1 at distance 200 with a focal length of 1000 pixels covers 0.5 pixels. A focal
    // length of 0 turns the test off, and a sphere around the camera is exempt.
    if (focalPx > 0 && distance > it.radius && it.radius * focalPx / distance < minPixels) return false;
    return true;
  };
  items_.erase(std::remove_if(items_.begin(), items_.end(), [&](const Item& it) { return !kept(it); }),
               items_.end());
}

void DrawList::castShadows(Vec3 camera, float reach, float mapped) {
  if (!groundSeen_) return;
  const Mat4 toGround = glm::inverse(ground_);
  // Works in the terrain's own space, where islandHeight is defined, and returns a world height;
  // depths below -2 count as -2.
  auto groundAt = [&](Vec3 p) {
    const Vec3 local = xyz(toGround * point(p));
    return (ground_ * glm::vec4(local.x, std::max(islandHeight(local.x, local.z), -2.0f), local.z, 1)).y;
  };
  for (const Caster& c : casters_) {
    // Cast away from the sun onto the ground (twice round, for the slopes).
    const Vec3 away{kSunDirection.x / kSunDirection.y, 1, kSunDirection.z / kSunDirection.y};
    float ground = groundAt(c.position);
    Vec3 spot = c.position - away * (c.position.y - ground);
    ground = groundAt(spot);
    spot = c.position - away * (c.position.y - ground);
    const float height = c.position.y - ground;
    if (height < -1.0f || height > 160.0f || glm::length(spot - camera) > reach) continue;
    // Inside the shadow map the sun itself casts it.
    const Vec3 fromFocus = c.position - shadowFocus_;
    // With a reach of 100 the patches stop within 80 of the focus, measured on the horizontal
    // plane.
    if (mapped > 0 && std::hypot(fromFocus.x, fromFocus.z) < 0.8f * mapped) continue;
    // Darker and tighter the nearer the ground, wider and fainter high above it.
    const float strength = 0.5f * std::clamp(1.0f - height / 170.0f, 0.0f, 1.0f);
    Billboard b{};
    b.centre[0] = spot.x, b.centre[1] = ground + 0.3f, b.centre[2] = spot.z;
    b.centre[3] = c.radius * (1.0f + height * 0.006f);
    b.colour[3] = strength;
    b.shape[1] = 1;
    b.shape[2] = 1;
    shadows_.push_back(b);
  }
}

// Must run after gather, which clears the items, and before cull. The tiles share the terrain's
// matrix.
void DrawList::scatterTrees(const Mat4& ground) {
  // The woods stand on the island in tiles of their own, culled like any look.
  for (int mesh : treeTiles_) {
    const CatalogueMesh& m = meshes_[std::size_t(mesh)];
    Instance in{};
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 4; ++col) in.model[row * 4 + col] = ground[col][row];
    in.colour[0] = in.colour[1] = in.colour[2] = in.colour[3] = 1;
    in.params[2] = 1;
    items_.push_back({batchKey(DrawPass::Opaque, mesh, 0), 0, int(unsorted_.size()),
                      xyz(ground * point(m.boundsCentre)), m.boundsRadius, m.drawDistance});
    unsorted_.push_back(in);
  }
}

void DrawList::order(Vec3 camera) {
  for (Item& it : items_) it.distance = glm::length(it.centre - camera);
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    const DrawPass pa = passOf(a.key), pb = passOf(b.key);
    if (pa != pb) return pa < pb;
    // See-through objects are drawn from the farthest to the nearest.
    if (pa == DrawPass::Transparent && a.distance != b.distance) return a.distance > b.distance;
    if (a.key != b.key) return a.key < b.key;
    // The gathering order settles the remaining ties, so equal items do not swap places between
    // frames.
    return a.instance < b.instance;
  });
  for (const Item& it : items_) {
    const int index = int(instances_.size());
    instances_.push_back(unsorted_[std::size_t(it.instance)]);
    if (!batches_.empty()) {
      Batch& last = batches_.back();
      // Only the last batch can grow, which keeps the sorted order: see-through items keyed A, B,
      // A make three batches.
      if (batchKey(last.pass, last.mesh, last.texture) == it.key) {
        ++last.count;
        continue;
      }
    }
    batches_.push_back(
        {passOf(it.key), int((it.key >> 32) & 0xffffffu), unsigned(it.key & 0xffffffffu), index, 1});
  }
}

bool DrawList::build(const engine::Engine& engine, int widthPx, int heightPx, TextureSource& textures,
                     const DrawReach& reach) {
  gather(engine, textures);
  // Neither instances nor batches exist yet at this point, but bars, lines and emitters are
  // already filled, and view_ keeps its earlier value.
  if (camera_ == nullptr) {
    items_.clear();
    return false;
  }
  view_ = cameraView(*camera_, widthPx, heightPx);
  if (groundSeen_) scatterTrees(ground_);
  // Focal length in pixels: a 60 degree view 1080 pixels high gives 1.732 * 540, about 935.
  const float focalPx = view_.projection[1][1] * float(heightPx) * 0.5f;
  cull(view_, reach.distanceScale, focalPx, reach.minPixels);
  {
    // The shadow map covers the ground ahead: most of what the picture shows near by.
    const Mat4 inverseView = glm::inverse(view_.view);
    Vec3 ahead = -xyz(inverseView[2]);
    ahead.y = 0;
    // Looking straight up or down leaves no horizontal direction, so the focus then stays at the
    // camera's own place.
    const float flat = glm::length(ahead);
    shadowFocus_ =
        view_.position + (flat > 1e-3f ? ahead / flat : Vec3{0, 0, 0}) * (0.55f * reach.shadowMapReach);
    shadowFocus_.y = groundSeen_ ? ground_[3][1] + 1.0f : 0.0f;  // on the ground, where shadows fall
  }
  // Works from casters_, which cull does not touch, so something out of view can still darken
  // ground that is in view.
  castShadows(view_.position, 700.0f * reach.distanceScale, reach.shadowMapReach);
  order(view_.position);
  return true;
}

// Adds no trees or shadow patches and leaves view() and shadowFocus() as they were.
void DrawList::build(const engine::Engine& engine, const CameraView& view, TextureSource& textures) {
  gather(engine, textures);
  cull(view, 1.0f, 0.0f, 0.0f);
  order(view.position);
}

void DrawList::build(const engine::Engine& engine, Vec3 camera, TextureSource& textures) {
  gather(engine, textures);
  order(camera);
}

}  // namespace gl
