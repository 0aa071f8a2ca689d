/*
 * Maps the settings to keys in the progress store and holds no state of its own. The toggles test
 * for 1 just as read does, so a switch always flips what read reports.
 */
#include "world/flight/flight_settings.h"

#include <algorithm>
#include <cmath>

#include "state/keys.h"

namespace world {

FlightSettings FlightSettings::read(const engine::ProgressStore& store) {
  FlightSettings s;
  s.invertPitch = store.getInt(keys::flightInvertPitch) == 1;
  // Stored as an "off" flag, so any value but 1 leaves the assist on.
  s.aimAssist = store.getInt(keys::flightAimAssistOff) != 1;
  const float sensitivity = store.getFloat(keys::flightSensitivity, 1.0f);
  // Out of range is dropped here, not clamped: a stored 5 reads as 1, while writing 5 stores 3.
  if (std::isfinite(sensitivity) && sensitivity >= kMinSensitivity && sensitivity <= kMaxSensitivity)
    s.sensitivity = sensitivity;
  return s;
}

void FlightSettings::writeSensitivity(engine::ProgressStore& store, float sensitivity) {
  // Needed before the clamp, which would let a NaN through.
  if (!std::isfinite(sensitivity)) return;
  store.setFloat(keys::flightSensitivity, std::clamp(sensitivity, kMinSensitivity, kMaxSensitivity));
}

void FlightSettings::toggleInvertPitch(engine::ProgressStore& store) {
  store.setInt(keys::flightInvertPitch, store.getInt(keys::flightInvertPitch) == 1 ? 0 : 1);
}

void FlightSettings::toggleAimAssist(engine::ProgressStore& store) {
  store.setInt(keys::flightAimAssistOff, store.getInt(keys::flightAimAssistOff) == 1 ? 0 : 1);
}

}  // namespace world
