// The dragon's fire attack: while "Fire" is held (a key, the mouse, a trigger or the on-screen
// button) it launches fireballs from its mouth at a fixed rate along the crosshair (straight ahead).
// A light aim assist, unless the player turned it off, bends a shot towards the live unit nearest
// the crosshair within a small cone, leading a moving one. The fireballs come from a pool made when
// the attack starts, so steady fire builds no new objects; a fireball used up on a hit is replaced
// at the next shot.
#pragma once

#include <vector>

#include "engine/behaviour.h"
#include "engine/class_info.h"

namespace world {

class DragonFire : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(DragonFire)
 public:
  engine::TemplateRef fireball{"Fireball"};
  engine::ObjectRef mouth;          // where fireballs leave; the dragon itself when unset
  engine::ObjectRef touchControls;  // the on-screen fire button (optional)
  float rate = 11;                  // fireballs per second while held
  int poolSize = 22;
  float assistAngle = 8;  // degrees off the crosshair a unit may be and still draw the shot
  float assistRange = 200;
  int fired = 0;  // fireballs launched in this scene

  void onStarted() override;
  void onFrame() override;

  // The live unit nearest the crosshair within the assist cone, or none.
  engine::SceneObject* assistTarget(engine::Vec3 from, engine::Vec3 crosshair) const;
  // Every unit of the scene (tagged "vehicle", "heli" or "ship"), taken when started.
  const std::vector<engine::ObjectRef>& units() const { return units_; }
  // A unit that is in play and not yet dying.
  static bool alive(const engine::SceneObject& unit);
  // How fast a unit moves along its route (zero when it stands).
  static engine::Vec3 unitVelocity(const engine::SceneObject& unit);

 private:
  void fillPool();
  void shoot();
  std::vector<engine::ObjectRef> pool_;
  std::vector<engine::ObjectRef> units_;
  float cooldown_ = 0;
};

}  // namespace world
