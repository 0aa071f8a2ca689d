// Every tag the game's code compares, by name. Tags are compared exactly; scene files carry them.
#pragma once

#include "engine/scene_object.h"

namespace tags {

inline constexpr const char* Untagged = engine::kUntagged;  // what an object carries until given one
inline constexpr const char* Player = "Player";             // the dragon
inline constexpr const char* mPlayer = "mPlayer";           // a second player-side object
inline constexpr const char* fireball = "fireball";         // the dragon's fire projectile
inline constexpr const char* missiles = "missiles";         // enemy homing missiles
inline constexpr const char* Road = "Road";                 // the road ground
inline constexpr const char* Finish = "Finish";             // the finish object
inline constexpr const char* earth = "earth";               // the ground
inline constexpr const char* vehicle = "vehicle";           // a road vehicle of the mission
inline constexpr const char* ship = "ship";                 // a boat of the mission
inline constexpr const char* heli = "heli";  // helicopters, aircraft and barrels that straight missiles hit
inline constexpr const char* heli2 = "heli2";
inline constexpr const char* plane = "plane";
inline constexpr const char* drum = "drum";

}  // namespace tags
