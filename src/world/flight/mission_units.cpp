/*
 * Decides by tag which scene objects are mission units, gathers references to them, and searches
 * such a list for the nearest live one. The list is never pruned here, so the search itself skips
 * units that are gone or dead.
 */
#include "world/flight/mission_units.h"

#include "state/tags.h"
#include "world/flight/dragon_fire.h"

namespace world {

bool isMissionUnit(const engine::SceneObject& o) {
  return o.compareTag(tags::vehicle) || o.compareTag(tags::heli) || o.compareTag(tags::ship);
}

std::vector<engine::ObjectRef> collectMissionUnits(const engine::Host& host) {
  std::vector<engine::ObjectRef> units;
  host.forEachObject([&](engine::SceneObject& o) {
    if (isMissionUnit(o)) units.push_back(o.ref());
  });
  return units;
}

engine::SceneObject* nearestLiveUnit(const std::vector<engine::ObjectRef>& units, engine::Vec3 at) {
  engine::SceneObject* nearest = nullptr;
  float best = 0;
  for (const engine::ObjectRef& ref : units) {
    engine::SceneObject* unit = ref.get();
    if (!unit || !DragonFire::alive(*unit)) continue;
    const engine::Vec3 to = unit->position() - at;
    const float flat = to.x * to.x + to.z * to.z;
    // Compares squared ground distances, so no root is needed, and the 1e-6 limit means 0.001
    // units. Testing `nearest` first lets the first live unit in before `best` holds a real
    // distance.
    if (flat < 1e-6f || (nearest && flat >= best)) continue;
    best = flat;
    nearest = unit;
  }
  return nearest;
}

}  // namespace world
