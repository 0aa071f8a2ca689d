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
#include "platform/gl/particles.h"

namespace gl {

// Textures by asset name; 0 for none.
class TextureSource {
 public:
  virtual ~TextureSource() = default;
  virtual unsigned textureId(std::string_view name) = 0;
};

// Towards the sun of the map: a late-morning sun (light and shadows both follow it).
inline const engine::Vec3 kSunDirection{0.4581f, 0.8144f, 0.3563f};

// The order batches are drawn in.
enum class DrawPass : std::uint8_t { Opaque = 0, Decal = 1, Transparent = 2, Effect = 3 };

// Per-instance data, as the shaders read it.
struct Instance {
  float model[12];  // rows 0..2 of the object's world matrix
  float colour[4];  // the material colour
  float params[4];  // x: wing-beat phase; y: 1 for water; z: wing-beat speed; w: turn (radians a second)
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

// What the quality setting changes in what is gathered.
struct DrawReach {
  float distanceScale = 1.0f;  // of each look's draw distance
  float minPixels = 0.75f;     // what would be smaller on screen is left out
  // Half the width of the sun's shadow map round what the camera looks at, in metres; what casts a
  // shadow inside it gets no soft patch on the ground. 0: no shadow map, soft patches for all.
  float shadowMapReach = 0;
};

class DrawList {
 public:
  explicit DrawList(const std::vector<CatalogueMesh>& meshes);

  // One frame as it is drawn: finds the camera that draws in the same walk over the scene that gathers
  // the looks (chooseCamera's rule), then leaves out what lies outside its view, beyond its look's draw
  // distance or under a pixel. False when there is no camera: only the sky shows.
  bool build(const engine::Engine& engine, int widthPx, int heightPx, TextureSource& textures,
             const DrawReach& reach);
  const CameraView& view() const { return view_; }

  // Gathers everything active that has a look. `cameraPosition` orders the see-through objects.
  void build(const engine::Engine& engine, engine::Vec3 cameraPosition, TextureSource& textures);
  // The same, leaving out what lies wholly outside the camera's view.
  void build(const engine::Engine& engine, const CameraView& view, TextureSource& textures);

  const std::vector<Instance>& instances() const { return instances_; }
  const std::vector<Batch>& batches() const { return batches_; }
  const std::vector<WorldBar>& bars() const { return bars_; }
  const std::vector<WorldLine>& lines() const { return lines_; }
  // The effects' emitters (explosions, fire, muzzle flashes, smoking missiles), seen or not.
  const std::vector<Emitter>& emitters() const { return emitters_; }
  // Soft dark patches on the ground under the dragon and the units.
  const std::vector<Billboard>& shadows() const { return shadows_; }
  // The middle of the sun's shadow map: the ground ahead of the camera (see DrawReach).
  engine::Vec3 shadowFocus() const { return shadowFocus_; }
  // Game time that passed since the last build (0 while time stands still).
  float timeStep() const { return step_; }
  // Index of a mesh by name, -1 when the catalogue has none of that name.
  int meshIndex(std::string_view name) const;
  // Renderers whose mesh name the catalogue does not know (drawn as nothing), this frame.
  int unknownMeshes() const { return unknownMeshes_; }

 private:
  struct Item {
    std::uint64_t key;
    float distance;
    int instance;
    engine::Vec3 centre;
    float radius;
    float reach;  // draw distance, 0 for always
  };
  struct Seen {
    std::uint64_t object;  // packed handle
    double since;
    long frame;
    engine::Vec3 position;  // where it was when last seen
    engine::Vec3 forward;
  };
  struct Caster {
    engine::Vec3 position;
    float radius;
  };
  void gather(const engine::Engine& engine, TextureSource& textures);
  void visit(const engine::SceneObject& o, const engine::Mat4& parent, bool underUi, double now, long frame,
             TextureSource& textures);
  Seen& track(const engine::SceneObject& o, double now, long frame, engine::Vec3 position,
              engine::Vec3 forward);
  void cull(const CameraView& view, float distanceScale, float focalPx, float minPixels);
  void order(engine::Vec3 camera);
  void castShadows(engine::Vec3 camera, float reach, float mapped);
  void scatterTrees(const engine::Mat4& ground);

  const std::vector<CatalogueMesh>& meshes_;
  std::vector<std::pair<std::string_view, int>> byName_;  // sorted by name
  std::vector<Item> items_;
  std::vector<Instance> unsorted_;
  std::vector<Instance> instances_;
  std::vector<Batch> batches_;
  std::vector<WorldBar> bars_;
  std::vector<WorldLine> lines_;
  std::vector<Seen> seen_;
  std::vector<Emitter> emitters_;
  std::vector<Billboard> shadows_;
  std::vector<Caster> casters_;
  std::vector<int> treeTiles_;  // the woods' meshes, drawn wherever the island's ground is
  int unknownMeshes_ = 0;
  const engine::SceneObject* camera_ = nullptr;
  float cameraDepth_ = 0;
  bool groundSeen_ = false;
  engine::Mat4 ground_{1.0f};
  double lastTime_ = -1;
  float step_ = 0;
  engine::Vec3 viewer_{0, 0, 0};
  engine::Vec3 shadowFocus_{0, 0, 0};
  CameraView view_;
};

}  // namespace gl
