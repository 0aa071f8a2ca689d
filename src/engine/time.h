// Game time: frame time is the real frame delta times the time scale; time since start follows it.
#pragma once

namespace engine {

struct Time {
  float deltaTime = 0;          // this frame's game time step
  float unscaledDeltaTime = 0;  // this frame's real time step
  double time = 0;              // game time since start
  double unscaledTime = 0;
  float timeScale = 1;
  long frameCount = 0;
};

}  // namespace engine
