#include "app/menu_demo.h"

#include "engine/log.h"
#include "state/tags.h"
#include "world/flight/touch_controls.h"

namespace app {

namespace {
constexpr const char* kMissionScene = "GamePlay";

engine::ObjectRef dragonOf(engine::Engine& host) {
  engine::SceneObject* d = host.findWithTag(tags::Player);
  return d ? d->ref() : engine::ObjectRef{};
}
}  // namespace

void MenuDemo::beforeFrame(engine::Engine& host) {
  engine::SystemServices& system = host.system();
  if (system.demoAsked() && phase_ != Phase::Waiting) {
    // A new request (a flying demo gives way to it).
    if (phase_ == Phase::Flying || phase_ == Phase::Arming) letGo(host, "a new demo was asked for");
    phase_ = Phase::Waiting;
    requestScene_ = host.currentScene();
    requestDragon_ = dragonOf(host);
  }
  if (phase_ == Phase::Waiting) {
    if (!system.demoAsked()) {
      phase_ = Phase::Idle;  // withdrawn before its mission came up
      return;
    }
    const engine::ObjectRef dragon = dragonOf(host);
    if (host.currentScene() == requestScene_ && dragon == requestDragon_) return;  // still loading
    system.demoTaken();
    if (host.currentScene() != kMissionScene || !dragon.get()) {
      engine::Log::info("demo: '" + host.currentScene() + "' came up instead of the mission; no demo");
      phase_ = Phase::Idle;
      return;
    }
    // The mission's start hooks run in this frame (its outcome is reset there): the pilot takes the
    // controls from the next one.
    dragon_ = dragon;
    pilot_ = std::make_unique<AutoplayDemo>();
    phase_ = Phase::Arming;
    return;
  }
  if (phase_ == Phase::Arming) {
    phase_ = Phase::Flying;
    written_ = {host.input().horizontal, host.input().vertical, host.input().fireHeld,
                host.input().boostHeld};
    engine::Log::info("demo: the autopilot flies the mission until the player takes the controls");
  }
  if (phase_ != Phase::Flying) return;
  if (!dragon_.get() || host.currentScene() != kMissionScene) {
    letGo(host, "another scene loaded");
    return;
  }
  if (playerFlew(host)) {
    letGo(host, "the player took the controls");
    return;
  }
  pilot_->beforeFrame(host);
  if (!pilot_->flying()) {
    letGo(host, "the mission is over");
    return;
  }
  const engine::InputState& in = host.input();
  written_ = {in.horizontal, in.vertical, in.fireHeld, in.boostHeld};
}

bool MenuDemo::playerFlew(engine::Engine& host) const {
  const engine::InputState& in = host.input();
  // The idle controls: nothing held (the devices write every frame), or what the pilot left there.
  const Controls idle = persist_ ? written_ : Controls{};
  if (in.horizontal != idle.horizontal || in.vertical != idle.vertical || in.fireHeld != idle.fire ||
      in.boostHeld != idle.boost)
    return true;
  // The on-screen sticks and fire button read the touches themselves, never the pilot's controls.
  bool touched = false;
  host.forEachBehaviour<world::TouchControls>([&](world::TouchControls& t) {
    if (t.fireHeld || t.steer.x != 0 || t.steer.y != 0 || t.climb.x != 0 || t.climb.y != 0) touched = true;
  });
  return touched;
}

void MenuDemo::letGo(engine::Engine& host, const char* why) {
  if (phase_ == Phase::Flying) {
    engine::Log::info(std::string("demo: the autopilot lets go (") + why + ")");
    if (persist_) {
      // What the pilot still holds is let go; what the player set stays.
      engine::InputState& in = host.input();
      if (in.horizontal == written_.horizontal) in.horizontal = 0;
      if (in.vertical == written_.vertical) in.vertical = 0;
      if (in.fireHeld == written_.fire) in.fireHeld = false;
      if (in.boostHeld == written_.boost) in.boostHeld = false;
    }
  }
  phase_ = Phase::Idle;
  pilot_.reset();
  dragon_ = {};
}

}  // namespace app
