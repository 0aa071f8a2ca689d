// The demo the main menu's DEMO button starts: the button asks the system for it and starts
// level 1's mission as the level grid does; the host that sees that mission's scene come up puts the
// autopilot on its controls. Any flight control of the player's own (keys, mouse or touch on the
// on-screen sticks and fire button, a controller) hands the controls back for the rest of that
// mission; the pause button and the Back key are never the pilot's. Once the mission is won or lost,
// or another scene (or the same one again) loads, the demo lets go.
#pragma once

#include <memory>
#include <string>

#include "app/autoplay_run.h"
#include "engine/engine.h"

namespace app {

class MenuDemo {
 public:
  // `controlsPersist`: the controls keep what was written last until someone changes them (a
  // scenario's `input` lines, headless); false when the player's devices write them every frame
  // (the window).
  explicit MenuDemo(bool controlsPersist) : persist_(controlsPersist) {}

  // Before a frame, after the player's input is written: takes up a request, and while the demo
  // flies, sets the axes and the fire and boost buttons for the frame.
  void beforeFrame(engine::Engine& host);
  // The pilot has the controls.
  bool flying() const { return phase_ == Phase::Flying; }

 private:
  enum class Phase { Idle, Waiting, Arming, Flying };
  struct Controls {
    float horizontal = 0, vertical = 0;
    bool fire = false, boost = false;
  };
  bool playerFlew(engine::Engine& host) const;
  void letGo(engine::Engine& host, const char* why);

  bool persist_;
  Phase phase_ = Phase::Idle;
  // Where the request was raised: the scene and its dragon (none in the menu); a change of either is
  // a load.
  std::string requestScene_;
  engine::ObjectRef requestDragon_;
  engine::ObjectRef dragon_;  // the dragon of the mission flown
  std::unique_ptr<AutoplayDemo> pilot_;
  Controls written_;  // what the pilot set last
};

}  // namespace app
