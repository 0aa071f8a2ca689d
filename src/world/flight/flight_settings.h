// The player's flight settings, kept in the progress store: inverted pitch, stick sensitivity and
// the aim assist of the fire attack.
#pragma once

#include "engine/progress_store.h"

namespace world {

struct FlightSettings {
  bool invertPitch = false;
  float sensitivity = 1.0f;  // scales the turn and pitch rates
  bool aimAssist = true;

  static constexpr float kMinSensitivity = 0.25f;
  static constexpr float kMaxSensitivity = 3.0f;

  // Reads the settings; a sensitivity that is not a number in range reads as 1.
  static FlightSettings read(const engine::ProgressStore& store);
  // Writes a sensitivity clamped into range (a value that is not a number is ignored).
  static void writeSensitivity(engine::ProgressStore& store, float sensitivity);
  // Switch one setting to its other state.
  static void toggleInvertPitch(engine::ProgressStore& store);
  static void toggleAimAssist(engine::ProgressStore& store);
};

}  // namespace world
