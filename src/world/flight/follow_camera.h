// The gameplay camera: it sits behind and above the dragon and looks past it at the area ahead,
// where the dragon's fire goes, catching up smoothly as the dragon turns. It frames the nearest
// target ahead: it rises or sinks and tilts so that the dragon covers neither that target nor the
// line of fire, and a helicopter above comes into the picture. A shake object (a body kicked by
// wreck and missile blasts and sprung back to rest) adds its swing to the view, and a hit on the
// dragon gives the view a short shake of its own.
#pragma once

#include <vector>

#include "engine/behaviour.h"

namespace world {

class FollowCamera : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(FollowCamera)
 public:
  engine::ObjectRef target;  // the object tagged "Player", looked up again when it is gone
  engine::ObjectRef shake;   // an object with a ShakeSpring (optional)
  float distance = 18;       // behind the dragon
  float height = 7;          // above it
  float lookAhead = 30;      // the point looked at, ahead of the dragon
  float smoothing = 5;       // how fast the camera catches up, per second
  float shakeGain = 1;       // how much of the shake's swing the view takes
  float frameRange = 600;    // a target this far ahead (across the ground) is framed
  float heightRate = 2;      // how fast the framing height and tilt follow, per second

  void onStarted() override;
  void onFrame() override;
  // A short shake of the view (a hit), `strength` 0 to 1.
  void kick(float strength);

  // Where the camera would sit without smoothing or shake, at its present framing height.
  engine::Vec3 wantedPosition(const engine::SceneObject& dragon) const;

 private:
  struct Framing {
    float height;  // above the dragon
    float pitch;   // degrees below the horizontal the camera looks
  };
  // The height and tilt that show the dragon, its line of fire and `target` (optional) apart.
  Framing frame(const engine::SceneObject& dragon, const engine::SceneObject* target) const;

  engine::Vec3 base_{0, 0, 0};  // the smoothed place, before the shake is added
  bool placed_ = false;
  float heightNow_ = 0, pitchNow_ = 0;
  float kickLeft_ = 0;  // seconds of the hit shake left
  float kickStrength_ = 0;
  std::vector<engine::ObjectRef> units_;
};

// Springs its own dynamic body back to where it started: a kick makes it swing and it settles
// within about a second. Its offset from rest is the shake the camera shows.
class ShakeSpring : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(ShakeSpring)
 public:
  float stiffness = 150;  // pull back per unit of offset, per second squared
  float damping = 14;     // per second
  float maxOffset = 3;    // the swing never goes further than this
  engine::Vec3 rest{0, 0, 0};

  void onStarted() override;
  void onFrame() override;
  engine::Vec3 offset() const;
};

}  // namespace world
