// What the three enemy health behaviours (road vehicle, boat, helicopter) share: the fields the scene
// fills, fireball hits, the health bar, and the small steps their death sequences are made of. Each
// kind writes out its own death sequence, because the order of the steps differs by kind.
#pragma once

#include <vector>

#include "engine/behaviour.h"
#include "engine/class_info.h"
#include "engine/components.h"

namespace combat {

// Health lost per fireball at a layout index ("levelsSelect"); helicopters have their own column.
enum class DamageColumn { Ground, Heli };
float fireballDamage(int levelsSelect, DamageColumn column);

class EnemyHealth : public engine::Behaviour {
 public:
  engine::Ref<engine::Slider> healthBar;
  engine::ObjectRef explosion;           // effect placed with the unit, shown at death
  bool onetime = true;                   // true until the death sequence has run
  float health = 100.0f;                 // may go below 0
  std::vector<engine::ObjectRef> parts;  // loose parts 0 to 3, kinematic until death
  engine::ObjectRef machinegun;
  engine::ObjectRef splineoff;  // the route follower that moves the unit

  void onStarted() override;
  void onFrame() override;
  void onTriggerContact(engine::SceneObject& other) override;

  void DamagePlayer();
  void destroyMachineGun();

 protected:
  explicit EnemyHealth(DamageColumn column) : column_(column) {}

  // Runs once, in the frame in which the health is first seen at 0 or less.
  virtual void deathSequence() = 0;

  // Steps of the death sequences.
  void lowerCount(const char* countKey);
  static void releaseBody(engine::SceneObject* o);  // non-kinematic and falling
  void stopRoute();
  void releaseParts();      // enables each part's push and frees its body
  void stopPartSpinners();  // wheels and rotors stop turning
  void showExplosion();
  void setOwnColour(engine::Color colour);
  void pushOwnBodyUp(float force);

  // Registers the shared fields, in their declared order, and the shared operations.
  template <class T>
  static void describeShared(engine::ClassDescription<T>& d);

 private:
  template <class T, class F>
  static F T::*member(F EnemyHealth::*m) {
    return m;
  }

  DamageColumn column_;
};

template <class T>
void EnemyHealth::describeShared(engine::ClassDescription<T>& d) {
  d.field("healthBar", member<T>(&EnemyHealth::healthBar))
      .field("explosion", member<T>(&EnemyHealth::explosion))
      .field("onetime", member<T>(&EnemyHealth::onetime))
      .field("health", member<T>(&EnemyHealth::health))
      .field("parts", member<T>(&EnemyHealth::parts))
      .field("machinegun", member<T>(&EnemyHealth::machinegun))
      .field("splineoff", member<T>(&EnemyHealth::splineoff));
}

}  // namespace combat
