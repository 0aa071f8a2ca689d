// What one frame draws, gathered from the scene without touching GL: instances grouped into batches
// of one mesh and one texture in draw order, the world-space health bars and the two-point lines.
// The buffers are kept from frame to frame, so a steady frame allocates nothing.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/math.h"
#include "platform/gl/mesh_catalogue.h"

namespace gl {

// Textures by asset name; 0 for none.
class TextureSource {
 public:
  virtual ~TextureSource() = default;
  virtual unsigned textureId(std::string_view name) = 0;
};

// The order batches are drawn in.
enum class DrawPass : std::uint8_t { Opaque = 0, Decal = 1, Transparent = 2, Effect = 3 };

// Per-instance data, as the shaders read it.
struct Instance {
  float model[12];  // rows 0..2 of the object's world matrix
  float colour[4];  // the material colour
  float params[4];  // x: wing-beat phase, or seconds since an effect appeared; y: EffectKind
};

struct Batch {
  DrawPass pass;
  int mesh;          // index into the catalogue
  unsigned texture;  // 0: untextured
  int first;         // first instance
  int count;
};

struct WorldBar {
  engine::Vec3 position;
  float fraction;  // 0 empty .. 1 full
};

struct WorldLine {
  engine::Vec3 a, b;
  engine::Color colour;
  float width;
};

// The view of the camera that draws.
struct CameraView {
  engine::Mat4 view{1.0f};
  engine::Mat4 projection{1.0f};
  engine::Mat4 viewProjection{1.0f};
  engine::Vec3 position{0, 0, 0};
};

// The camera that draws: among active objects with a camera, the one of the highest depth; on a tie
// the first in scene order. Nullptr when there is none.
const engine::SceneObject* chooseCamera(const engine::Engine& engine);
// Its view for a picture of width x height pixels: it looks along its +z with +y up and +x to the right.
CameraView cameraView(const engine::SceneObject& camera, int widthPx, int heightPx);

// A slider that is not part of the on-screen UI (no screen rectangle on it or any parent) is a health
// bar in the world, drawn over its object.
bool isWorldSpaceBar(const engine::SceneObject& object);

// The material a renderer shows.
const engine::Material& shownMaterial(const engine::Renderer& renderer);

class DrawList {
 public:
  explicit DrawList(const std::vector<CatalogueMesh>& meshes);

  // Gathers everything active that has a look. `cameraPosition` orders the see-through objects.
  void build(const engine::Engine& engine, engine::Vec3 cameraPosition, TextureSource& textures);
  // The same, leaving out what lies wholly outside the camera's view.
  void build(const engine::Engine& engine, const CameraView& view, TextureSource& textures);

  const std::vector<Instance>& instances() const { return instances_; }
  const std::vector<Batch>& batches() const { return batches_; }
  const std::vector<WorldBar>& bars() const { return bars_; }
  const std::vector<WorldLine>& lines() const { return lines_; }
  // Index of a mesh by name, -1 when the catalogue has none of that name.
  int meshIndex(std::string_view name) const;
  // Renderers whose mesh name the catalogue does not know (drawn as nothing), this frame.
  int unknownMeshes() const { return unknownMeshes_; }

 private:
  struct Item {
    std::uint64_t key;
    float distance;
    int instance;
  };
  struct Seen {
    std::uint64_t object;  // packed handle
    double since;
    long frame;
  };
  void visit(const engine::SceneObject& o, const engine::Mat4& parent, bool underUi, engine::Vec3 camera,
             double now, long frame, TextureSource& textures);
  float effectAge(const engine::SceneObject& o, double now, long frame);
  bool outsideView(const CatalogueMesh& mesh, const engine::Mat4& world) const;

  const std::vector<CatalogueMesh>& meshes_;
  std::vector<std::pair<std::string_view, int>> byName_;  // sorted by name
  std::vector<Item> items_;
  std::vector<Instance> unsorted_;
  std::vector<Instance> instances_;
  std::vector<Batch> batches_;
  std::vector<WorldBar> bars_;
  std::vector<WorldLine> lines_;
  std::vector<Seen> seen_;
  int unknownMeshes_ = 0;
  bool cull_ = false;
  glm::vec4 planes_[6];
};

}  // namespace gl
