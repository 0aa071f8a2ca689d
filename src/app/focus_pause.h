// What the window does when the player leaves a mission (focus lost, minimised) or presses Escape or
// Back in it: pause as the pause button does, so the pause panel is up.
#pragma once

namespace engine {
class Engine;
}

namespace app {

// In "GamePlay", runs the mission's pause handler (the outcome and pause controller's "pausedFN") at
// the start of the next frame, unless the game is already paused or an end screen is up. Does
// nothing in other scenes or when the scene has no pause handler. True when a pause was asked for.
bool pauseMission(engine::Engine& engine);

}  // namespace app
