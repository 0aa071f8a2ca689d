// The flight settings on the mission's controls panel: three buttons the player presses to invert
// the pitch, switch the aim assist, step the stick sensitivity and the graphics quality, and the labels that
// say how each stands. The settings live in the progress store (see FlightSettings), so they carry over to
// every later mission; the flight reads them each frame, so a change takes effect at once.
#pragma once

#include "engine/behaviour.h"

namespace world {

class FlightSettingsPanel : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(FlightSettingsPanel)
 public:
  engine::Ref<engine::Label> invertLabel;       // "INVERT PITCH: ON|OFF"
  engine::Ref<engine::Label> assistLabel;       // "AIM ASSIST: ON|OFF"
  engine::Ref<engine::Label> sensitivityLabel;  // "SENSITIVITY: 1.25"
  engine::Ref<engine::Label> qualityLabel;      // "QUALITY: MEDIUM"
  float sensitivityStep = 0.25f;

  void onStarted() override;
  void onFrame() override;

  void toggleInvertPitch();
  void toggleAimAssist();
  void sensitivityUp();
  void sensitivityDown();
  void stepQuality();

 private:
  void stepSensitivity(float by);
};

}  // namespace world
