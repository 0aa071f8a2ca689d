// One fireball of the dragon's fire attack, carried by the "Fireball" template (tagged "fireball",
// with a trigger collider). Launched, it flies straight at `speed` for `lifetime` seconds; a unit it
// touches takes the hit and destroys it; the ground ends it early. A spent fireball is parked out of
// sight for the dragon to launch again, so steady fire builds nothing new.
#pragma once

#include "engine/behaviour.h"

namespace world {

class Fireball : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(Fireball)
 public:
  float speed = 120;      // units per second
  float lifetime = 1.8f;  // seconds of game time
  engine::Vec3 direction{0, 0, 1};
  bool flying = false;
  float age = 0;

  void onFrame() override;
  void onTriggerContact(engine::SceneObject& other) override;

  void launch(engine::Vec3 from, engine::Vec3 towards);
  // Leaves it at `parkedAt`, hidden and still, until the next launch.
  void park();
  void setParking(engine::Vec3 at) { parkedAt_ = at; }

 private:
  engine::Vec3 parkedAt_{0, -1000, 0};
};

}  // namespace world
