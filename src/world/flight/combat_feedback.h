// What the player feels of the fight. An incoming missile raises a warning at the side it comes
// from; a hit flashes the screen's edge red and gives the camera a short shake; each destroyed unit
// leaves a small pop-up where it was. It only watches the game (the dragon's health, the missiles,
// the units' health) and changes none of it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/behaviour.h"

namespace world {

class CombatFeedback : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(CombatFeedback)
 public:
  engine::ObjectRef dragon;     // the object flown (tagged "Player"), looked up again when missing
  engine::ObjectRef camera;     // the object with the camera the player looks through
  engine::ObjectRef cameraRig;  // the object with the FollowCamera that shakes on a hit (optional)
  float warnRange = 320;        // a missile this close and closing raises the warning
  float flashSeconds = 0.7f;
  float popupSeconds = 1.6f;
  // Read-outs of the last frame, for checks.
  bool warningShown = false;
  float warningBearing = 0;    // the nearest incoming missile from the heading, degrees, positive right
  float warningElevation = 0;  // degrees above (positive) or below the dragon
  std::string warningSide;     // "ahead", "right", "behind" or "left"; "" while no missile closes in
  int hits = 0;                // hits felt in this scene
  int kills = 0;               // pop-ups raised in this scene

  void onStarted() override;
  void onFrame() override;

 private:
  struct Popup {
    engine::Vec3 at{0, 0, 0};
    float age = -1;  // below 0: free
    const char* text = nullptr;
  };
  void watchHealth(float dt);
  void watchUnits(float dt);
  void warn(const engine::SceneObject& flown);
  void draw();

  std::vector<engine::ObjectRef> units_;
  std::vector<unsigned char> alive_;  // each unit as last seen
  std::array<Popup, 8> popups_{};
  float lastHealth_ = -1e9f;
  float flash_ = 0;
};

}  // namespace world
