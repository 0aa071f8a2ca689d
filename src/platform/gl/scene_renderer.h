// The 3D world on OpenGL 3.3 core (through libepoxy): every active renderer of the loaded scenes as
// seen by the camera that draws, under one sun with fog and a sky, with the world-space health bars,
// the two-point lines and the glowing effects. Instances of one mesh and texture go out in one draw.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"

namespace gl {

struct FrameStats {
  int drawCalls = 0;
  int objectsDrawn = 0;
  int triangles = 0;
  int particles = 0;  // billboards of the effects (the ground shadows not counted)
  int samples = 1;    // anti-aliasing samples a pixel the world was drawn with
};

class SceneRenderer {
 public:
  SceneRenderer();
  // Frees its GL objects: destroy it while its context is still current.
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Needs a current OpenGL 3.3 core context (libepoxy). False, with a log line naming what failed
  // (a shader's compile log, a missing texture), when it cannot draw.
  bool init(const std::filesystem::path& assetsDir);
  // Draws the 3D world as the highest-depth active camera sees it into the current framebuffer.
  void draw(const engine::Engine& engine, int widthPx, int heightPx);
  FrameStats stats() const;
  // Textures by asset name ("skin07", "logo", ...), loaded once from assets/textures/NAME.png; 0 if missing.
  unsigned textureId(std::string_view name);

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace gl
