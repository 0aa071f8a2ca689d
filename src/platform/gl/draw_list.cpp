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

std::uint64_t batchKey(DrawPass pass, int mesh, unsigned texture) {
  return (std::uint64_t(pass) << 56) | (std::uint64_t(std::uint32_t(mesh) & 0xffffffu) << 32) | texture;
}

DrawPass passOf(std::uint64_t key) { return static_cast<DrawPass>(key >> 56); }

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
  v.view = glm::scale(Mat4(1.0f), Vec3{1, 1, -1}) * glm::inverse(world);
  const engine::Camera* c = camera.component<engine::Camera>();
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
  if constexpr (requires { r.shown(); })
    return r.shown();
  else
    return r.material;
}
}  // namespace

const engine::Material& shownMaterial(const engine::Renderer& renderer) { return materialShownBy(renderer); }

DrawList::DrawList(const std::vector<CatalogueMesh>& meshes) : meshes_(meshes) {
  for (int i = 0; i < int(meshes.size()); ++i) byName_.emplace_back(meshes[std::size_t(i)].name, i);
  std::sort(byName_.begin(), byName_.end());
  items_.reserve(4096);
  unsorted_.reserve(4096);
  instances_.reserve(4096);
  batches_.reserve(256);
  bars_.reserve(256);
  lines_.reserve(64);
  seen_.reserve(256);
}

int DrawList::meshIndex(std::string_view name) const {
  auto it = std::lower_bound(
      byName_.begin(), byName_.end(), name,
      [](const std::pair<std::string_view, int>& e, std::string_view n) { return e.first < n; });
  return it != byName_.end() && it->first == name ? it->second : -1;
}

float DrawList::effectAge(const SceneObject& o, double now, long frame) {
  const std::uint64_t id = o.ref().packed();
  for (Seen& s : seen_)
    if (s.object == id) {
      // Seen without a gap: the same showing goes on; after a gap it starts again.
      if (s.frame < frame - 1) s.since = now;
      s.frame = frame;
      return float(now - s.since);
    }
  seen_.push_back({id, now, frame});
  return 0;
}

void DrawList::visit(const SceneObject& o, const Mat4& parent, bool underUi, Vec3 camera, double now,
                     long frame, TextureSource& textures) {
  if (o.destroying() || !o.activeSelf()) return;
  const Mat4 world = parent * localMatrix(o);
  underUi = underUi || o.component<engine::UiRect>() != nullptr;

  if (const engine::Renderer* r = o.component<engine::Renderer>();
      r != nullptr && r->enabled && !r->mesh.empty()) {
    const int mesh = meshIndex(r->mesh);
    if (mesh < 0) {
      ++unknownMeshes_;
    } else if (!outsideView(meshes_[std::size_t(mesh)], world)) {
      const CatalogueMesh& m = meshes_[std::size_t(mesh)];
      const engine::Material& mat = shownMaterial(*r);
      Instance in{};
      for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) in.model[row * 4 + col] = world[col][row];
      in.colour[0] = mat.color.r, in.colour[1] = mat.color.g, in.colour[2] = mat.color.b,
      in.colour[3] = mat.color.a;
      const std::uint64_t id = o.ref().packed();
      in.params[0] = m.pass == MeshPass::Effect ? effectAge(o, now, frame) : float(id % 97u) * 0.37f;
      in.params[1] = float(int(m.effect));
      // An animator's "Speed" sets how fast the wings beat; without one they beat at their own pace.
      in.params[2] = 1.0f;
      if (const engine::Animator* a = o.component<engine::Animator>())
        if (auto it = a->floats.find(std::string_view("Speed")); it != a->floats.end())
          in.params[2] = std::isfinite(it->second) ? std::clamp(it->second, 0.0f, 10.0f) : 1.0f;
      DrawPass pass = m.pass == MeshPass::Effect  ? DrawPass::Effect
                      : m.pass == MeshPass::Decal ? DrawPass::Decal
                      : mat.color.a < 0.999f      ? DrawPass::Transparent
                                                  : DrawPass::Opaque;
      const unsigned texture = mat.mainTexture.empty() ? 0u : textures.textureId(mat.mainTexture);
      const Vec3 at{world[3][0], world[3][1], world[3][2]};
      items_.push_back({batchKey(pass, mesh, texture), glm::length(at - camera), int(unsorted_.size())});
      unsorted_.push_back(in);
    }
  }
  if (const engine::Slider* s = o.component<engine::Slider>(); s != nullptr && !underUi) {
    const float range = s->maxValue - s->minValue;
    const float f = range > 0 ? (s->value - s->minValue) / range : 0.0f;
    bars_.push_back(
        {{world[3][0], world[3][1], world[3][2]}, std::clamp(std::isfinite(f) ? f : 0.0f, 0.0f, 1.0f)});
  }
  if (const engine::LineRenderer* l = o.component<engine::LineRenderer>())
    lines_.push_back({l->points[0], l->points[1], l->color, l->width});

  for (const SceneObject* child : o.children()) visit(*child, world, underUi, camera, now, frame, textures);
}

bool DrawList::outsideView(const CatalogueMesh& mesh, const Mat4& world) const {
  if (!cull_) return false;
  const glm::vec4 c = world * glm::vec4(engine::toGlm(mesh.boundsCentre), 1.0f);
  const float scale = std::max(
      {glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])), glm::length(glm::vec3(world[2]))});
  const float radius = mesh.boundsRadius * scale;
  for (const glm::vec4& p : planes_)
    if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -radius) return true;
  return false;
}

void DrawList::build(const engine::Engine& engine, const CameraView& view, TextureSource& textures) {
  // The six planes of the view, from the rows of the view-projection matrix, pointing inwards.
  const Mat4& m = view.viewProjection;
  auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  const glm::vec4 planes[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (int i = 0; i < 6; ++i) planes_[i] = planes[i] / glm::length(glm::vec3(planes[i]));
  cull_ = true;
  build(engine, view.position, textures);
  cull_ = false;
}

void DrawList::build(const engine::Engine& engine, Vec3 camera, TextureSource& textures) {
  items_.clear();
  unsorted_.clear();
  instances_.clear();
  batches_.clear();
  bars_.clear();
  lines_.clear();
  unknownMeshes_ = 0;
  const double now = engine.time().time;
  const long frame = engine.time().frameCount;
  const Mat4 identity(1.0f);
  engine.forEachObject([&](SceneObject& o) {
    if (o.parent() == nullptr) visit(o, identity, false, camera, now, frame, textures);
  });
  // Effects no longer shown are forgotten, so one that shows again starts afresh.
  for (std::size_t i = 0; i < seen_.size();) {
    if (seen_[i].frame < frame) {
      seen_[i] = seen_.back();
      seen_.pop_back();
    } else {
      ++i;
    }
  }

  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    const DrawPass pa = passOf(a.key), pb = passOf(b.key);
    if (pa != pb) return pa < pb;
    // See-through objects are drawn from the farthest to the nearest.
    if (pa == DrawPass::Transparent && a.distance != b.distance) return a.distance > b.distance;
    if (a.key != b.key) return a.key < b.key;
    return a.instance < b.instance;
  });
  for (const Item& it : items_) {
    const int index = int(instances_.size());
    instances_.push_back(unsorted_[std::size_t(it.instance)]);
    if (!batches_.empty()) {
      Batch& last = batches_.back();
      if (batchKey(last.pass, last.mesh, last.texture) == it.key) {
        ++last.count;
        continue;
      }
    }
    batches_.push_back(
        {passOf(it.key), int((it.key >> 32) & 0xffffffu), unsigned(it.key & 0xffffffffu), index, 1});
  }
}

}  // namespace gl
