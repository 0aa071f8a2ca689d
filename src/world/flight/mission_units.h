// The units a mission is won against: road vehicles ("vehicle"), helicopters ("heli") and boats
// ("ship"). The fire attack, the guides and the flight's start heading all look for them the same way.
#pragma once

#include <vector>

#include "engine/behaviour.h"

namespace world {

bool isMissionUnit(const engine::SceneObject& o);
// Every unit of the scene, active or not, in scene order (taken once, when a behaviour starts).
std::vector<engine::ObjectRef> collectMissionUnits(const engine::Host& host);
// The live unit nearest `at` across the ground (height left out), the first found on a tie; none when
// no unit is alive. A unit straight above or below `at` has no direction and is passed over.
engine::SceneObject* nearestLiveUnit(const std::vector<engine::ObjectRef>& units, engine::Vec3 at);

}  // namespace world
