// The player's graphics quality (low, medium, high: shadows, anti-aliasing, particle density, draw
// distance), kept in the progress store under our own key. On the first run it is chosen from the
// frames the game measures; the controls panel steps it. The renderer reads it from the system
// services, which `RenderQualityKeeper` keeps in step with the store in every scene that carries one.
#pragma once

#include <array>

#include "engine/behaviour.h"
#include "engine/progress_store.h"
#include "engine/system.h"

namespace world {

struct RenderQualitySetting {
  // The stored choice; a missing key or a value out of range reads as medium.
  static engine::RenderQuality read(const engine::ProgressStore& store);
  static bool chosen(const engine::ProgressStore& store);
  static void write(engine::ProgressStore& store, engine::RenderQuality quality);
  // Low, medium, high, low again.
  static void step(engine::ProgressStore& store);
  // The setting a machine gets whose typical frame took this long at the medium setting: headroom
  // for more where frames come fast, less where they come slowly.
  static engine::RenderQuality forFrameTime(float milliseconds);
  static const char* name(engine::RenderQuality quality);  // "LOW", "MEDIUM", "HIGH"
};

class RenderQualityKeeper : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(RenderQualityKeeper)
 public:
  int skipFrames = 30;      // the first frames of a scene are not typical (loading, first draws)
  int measureFrames = 120;  // then this many are measured on the first run

  void onStarted() override;
  void onFrame() override;

 private:
  std::array<float, 240> samples_{};
  int seen_ = 0;
  int measured_ = 0;
};

}  // namespace world
