/*
 * Polls the units collected at the start through DragonFire::alive, the same test the aim assist
 * uses, and sets the beacon and arrow from the result each frame.
 */
#include "world/flight/finish_guide.h"

#include "engine/behaviour.h"
#include "state/tags.h"
#include "world/flight/dragon_fire.h"
#include "world/flight/mission_units.h"

namespace world {

void FinishGuide::describe(engine::ClassDescription<FinishGuide>& d) {
  d.field("beacon", &FinishGuide::beacon)
      .field("arrow", &FinishGuide::arrow)
      .field("showing", &FinishGuide::showing);
}

void FinishGuide::onStarted() { units_ = collectMissionUnits(host()); }

engine::SceneObject* FinishGuide::finishToShow() const {
  // One live unit is enough to hide the finish. An empty list counts as none alive, so a scene
  // without units shows it from the first frame.
  for (const engine::ObjectRef& ref : units_)
    if (auto* u = ref.get(); u && DragonFire::alive(*u)) return nullptr;
  return host().findWithTag(tags::Finish);
}

void FinishGuide::onFrame() {
  engine::SceneObject* finish = finishToShow();
  showing = finish != nullptr;
  if (auto* b = beacon.get()) {
    // Switches only on a change, while the position is set every frame so that the beacon follows
    // a finish that moves.
    if (b->activeSelf() != showing) b->setActive(showing);
    if (finish) b->setPosition(finish->position());
  }
  if (auto* a = arrow.get(); a && a->activeSelf() != showing) a->setActive(showing);
}

KORVALEN_REGISTER(FinishGuide);

}  // namespace world
