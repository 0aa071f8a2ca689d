// Points the player at the finish once burning can no longer end the mission: when no unit of the
// scene is left alive but the object tagged "Finish" is there, a beacon stands on the finish and the
// dragon's arrow (its own arrow behaviour turns it to the finish) is shown. Otherwise both are
// hidden.
#pragma once

#include <vector>

#include "engine/behaviour.h"

namespace world {

class FinishGuide : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(FinishGuide)
 public:
  engine::ObjectRef beacon;
  engine::ObjectRef arrow;
  bool showing = false;

  void onStarted() override;
  void onFrame() override;

  // The finish, when no unit is left alive and there is one; else none.
  engine::SceneObject* finishToShow() const;

 private:
  std::vector<engine::ObjectRef> units_;
};

}  // namespace world
