/*
 * Shows the stored settings as label texts and changes them on button presses. Each operation
 * writes to the store, then calls onFrame to rebuild the texts from it, so the labels show what
 * was really stored, after any clamping. The panel keeps no copy of a setting that could drift
 * from the store.
 */
#include "world/flight/flight_settings_panel.h"

#include <cmath>
#include <cstdio>

#include "engine/behaviour.h"
#include "world/flight/flight_settings.h"
#include "world/looks/render_quality.h"

namespace world {

namespace {
// Writes the text into the label only when it differs, reusing the label's storage.
void show(const engine::Ref<engine::Label>& label, const char* text) {
  // A label that is not set is skipped, so a panel may leave some out.
  engine::Label* l = label.get();
  if (l && l->text != text) l->text.assign(text);
}

const char* onOff(bool on) { return on ? "ON" : "OFF"; }
}  // namespace

void FlightSettingsPanel::describe(engine::ClassDescription<FlightSettingsPanel>& d) {
  d.field("invertLabel", &FlightSettingsPanel::invertLabel)
      .field("assistLabel", &FlightSettingsPanel::assistLabel)
      .field("sensitivityLabel", &FlightSettingsPanel::sensitivityLabel)
      .field("qualityLabel", &FlightSettingsPanel::qualityLabel)
      .field("sensitivityStep", &FlightSettingsPanel::sensitivityStep);
  d.op("toggleInvertPitch", &FlightSettingsPanel::toggleInvertPitch)
      .op("toggleAimAssist", &FlightSettingsPanel::toggleAimAssist)
      .op("sensitivityUp", &FlightSettingsPanel::sensitivityUp)
      .op("sensitivityDown", &FlightSettingsPanel::sensitivityDown)
      .op("stepQuality", &FlightSettingsPanel::stepQuality);
}

// Fills the labels at once instead of leaving them as they were until the first frame.
void FlightSettingsPanel::onStarted() { onFrame(); }

void FlightSettingsPanel::onFrame() {
  const FlightSettings s = FlightSettings::read(host().store());
  // One buffer serves all four texts in turn, as show copies the text into the label. A text too
  // long for it is cut short by snprintf.
  char text[40];
  std::snprintf(text, sizeof text, "INVERT PITCH: %s", onOff(s.invertPitch));
  show(invertLabel, text);
  std::snprintf(text, sizeof text, "AIM ASSIST: %s", onOff(s.aimAssist));
  show(assistLabel, text);
  std::snprintf(text, sizeof text, "SENSITIVITY: %.2f", static_cast<double>(s.sensitivity));
  show(sensitivityLabel, text);
  std::snprintf(text, sizeof text, "QUALITY: %s",
                RenderQualitySetting::name(RenderQualitySetting::read(host().store())));
  show(qualityLabel, text);
}

void FlightSettingsPanel::toggleInvertPitch() {
  FlightSettings::toggleInvertPitch(host().store());
  onFrame();
}

void FlightSettingsPanel::toggleAimAssist() {
  FlightSettings::toggleAimAssist(host().store());
  onFrame();
}

void FlightSettingsPanel::stepQuality() {
  RenderQualitySetting::step(host().store());
  // Quality also has to reach the running system, so the new level is read back after the step and
  // handed over. The other settings need only the store.
  host().system().renderQuality = RenderQualitySetting::read(host().store());
  onFrame();
}

void FlightSettingsPanel::sensitivityUp() { stepSensitivity(sensitivityStep); }
void FlightSettingsPanel::sensitivityDown() { stepSensitivity(-sensitivityStep); }

void FlightSettingsPanel::stepSensitivity(float by) {
  if (!std::isfinite(by)) return;
  const FlightSettings s = FlightSettings::read(host().store());
  // Steps from the value as read, so an invalid stored one starts again from 1. The write clamps:
  // at the default step, 1.00 goes up to 1.25, while 3.00 stays at 3.00.
  FlightSettings::writeSensitivity(host().store(), s.sensitivity + by);
  onFrame();
}

KORVALEN_REGISTER(FlightSettingsPanel);

}  // namespace world
