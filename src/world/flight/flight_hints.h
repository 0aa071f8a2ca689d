// Short hints that teach a new player to fly and fight: how to breathe fire (once the mission's own
// opening line has gone), to dive on a ground unit below, to climb to a helicopter above. Each is
// shown once per install, the first time it applies, and remembered in the store
// ("flightHintsSeen"), so a player who has seen them flies undisturbed.
#pragma once

#include <string>
#include <vector>

#include "engine/behaviour.h"

namespace world {

class FlightHints : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(FlightHints)
 public:
  engine::ObjectRef dragon;  // the object flown (tagged "Player"), looked up again when missing
  float fireAfter = 4.5f;    // seconds into the mission: after the opening line
  float showFor = 4;         // seconds a hint stays up
  std::string showing;       // the hint up now ("fire", "dive", "climb"), "" for none

  void onStarted() override;
  void onFrame() override;

  struct Hint;

 private:
  const Hint* due(const engine::SceneObject& flown) const;
  std::vector<engine::ObjectRef> units_;
  const Hint* current_ = nullptr;
  float shownFor_ = 0;
  float flying_ = 0;  // game seconds since the start
};

}  // namespace world
