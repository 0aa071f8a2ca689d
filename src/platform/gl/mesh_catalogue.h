// Every mesh the game draws, by the name a scene's renderer gives ("box", "dragon", "truck", ...),
// built in code. Primitives are of unit size (a 1 m box, a sphere 1 m across, a capsule 1 m across
// and 2 m tall, a 1 m square plane) and take their size from the object's scale; models are built
// at the size of the unit or piece of map they show, in metres, facing +z with +y up.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/gl/mesh_builder.h"

namespace gl {

// How a mesh is drawn.
enum class MeshPass {
  Solid,  // lit, depth-tested and -written
  Decal,  // lit, drawn over the ground it lies on (roads, the river)
  Effect  // glowing, additive, animated by its age (explosions, fire, muzzle flashes)
};

// Which animation the effect shader plays.
enum class EffectKind { None = 0, Explosion = 1, Fire = 2, MuzzleFlash = 3 };

struct CatalogueMesh {
  std::string name;
  MeshPass pass = MeshPass::Solid;
  EffectKind effect = EffectKind::None;
  MeshData data;
  // A sphere holding the mesh however it moves (wings beating, effects swelling), for culling.
  engine::Vec3 boundsCentre{0, 0, 0};
  float boundsRadius = 0;
  // Beyond this many metres from the camera (at the high quality) it is not drawn; 0: always drawn.
  float drawDistance = 0;
  // The radius of the soft shadow it casts on the ground; 0 for none.
  float shadowRadius = 0;
  // It is drawn into the sun's shadow map (the dragon, the units, buildings).
  bool castsShadow = false;
  // It leaves a trail of smoke as it flies (missiles).
  bool smokes = false;
  // Its neck and tail bend with the turn (the dragon).
  bool bends = false;
};

// The height of the island's ground above its object's origin at (x, z) of that object (the meadows
// stand at +1; roads and the river lie flat).
float islandHeight(float x, float z);

// Builds them all (a few thousand triangles in total).
std::vector<CatalogueMesh> buildMeshCatalogue();

}  // namespace gl
