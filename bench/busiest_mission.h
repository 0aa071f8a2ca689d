// The busiest mission a player can reach, as the benchmarks set it up: level 32 (layout index 31:
// 25 road vehicles, 15 helicopters, 7 boats) loaded and started by the mission itself, and the
// barrage the dragon faces there: held over the first launcher, inside its firing range, with homing
// missiles kept in flight from 150 m around it and its health topped up so the mission runs on.
#pragma once

#include <cmath>

#include "combat/enemy_missile_script.h"
#include "combat/localhealth_player.h"
#include "combat/lookatplayer.h"
#include "engine/engine.h"
#include "menu/gui_managers.h"

namespace bench_support {

// Loads "GamePlay" for level 32 and runs its first frame; false when the scene did not load.
inline bool loadBusiestMission(engine::Engine& e) {
  e.store().setInt("levelsSelect", 31);
  GuiManagers::lvlNumber = 32;
  if (!e.loadSceneNow("GamePlay")) return false;
  e.frame(1.0f / 60.0f);
  return true;
}

class MissileBarrage {
 public:
  explicit MissileBarrage(engine::Engine& e) : e_(e), dragon_(e.findWithTag("Player")) {
    bool placed = false;
    e.forEachBehaviour<lookatplayer>([&](lookatplayer& launcher) {
      if (placed) return;
      hover_ = launcher.object().position() + engine::Vec3{0, 25, 0};
      placed = true;
    });
    auto players = e.findBehaviours<localhealthPlayer>();
    player_ = players.empty() ? nullptr : players.front();
  }

  // Keeps the dragon where the launcher can reach it.
  void hold() {
    if (dragon_ == nullptr) return;
    dragon_->setPosition(hover_);
    if (auto* body = dragon_->component<engine::RigidBody>()) body->setVelocity({0, 0, 0});
  }

  int missilesInFlight() const {
    int n = 0;
    e_.forEachBehaviour<EnemyMissileScript>([&](EnemyMissileScript&) { ++n; });
    return n;
  }

  // Launches new missiles, each from another point of a 150 m ring, until `count` are in flight.
  void keepInFlight(int count) {
    for (int n = missilesInFlight(); n < count; ++n, ++launched_) {
      const float a = 0.7f * float(launched_);
      e_.clone("HomingMissile", hover_ + engine::Vec3{150 * std::cos(a), 30, 150 * std::sin(a)},
               engine::kIdentity);
    }
  }

  // Tops the dragon's health up; true when it had been hit since the last call.
  bool topUp() {
    if (player_ == nullptr) return false;
    const bool hit = player_->health < 100.0f;
    player_->health = 100.0f;
    player_->onetime = true;
    return hit;
  }

  int launched() const { return launched_; }
  engine::SceneObject* dragon() const { return dragon_; }

 private:
  engine::Engine& e_;
  engine::SceneObject* dragon_;
  localhealthPlayer* player_ = nullptr;
  engine::Vec3 hover_{0, 40, 0};
  int launched_ = 0;
};

}  // namespace bench_support
