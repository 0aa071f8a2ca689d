/*
 * Switches a left and a right marker object on or off by the bearing of the nearest live unit. The
 * unit list is taken once at start, and each frame searches it again for one still alive. Both
 * markers count as off until every condition holds, so a missing dragon, a finish guide that is
 * showing or a mission without live units hides them.
 */
#include "world/flight/target_guide.h"

#include <cmath>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "state/tags.h"
#include "world/flight/finish_guide.h"
#include "world/flight/mission_units.h"

namespace world {

namespace {
void show(engine::ObjectRef ref, bool shown) {
  if (auto* o = ref.get(); o && o->activeSelf() != shown) o->setActive(shown);
}
}  // namespace

void TargetGuide::describe(engine::ClassDescription<TargetGuide>& d) {
  d.field("dragon", &TargetGuide::dragon)
      .field("left", &TargetGuide::left)
      .field("right", &TargetGuide::right)
      .field("finishGuide", &TargetGuide::finishGuide)
      .field("offAngle", &TargetGuide::offAngle)
      .field("bearing", &TargetGuide::bearing);
}

void TargetGuide::onStarted() {
  units_ = collectMissionUnits(host());
  show(left, false);
  show(right, false);
}

// Returns false and leaves `degrees` untouched when no live unit is found.
bool TargetGuide::nearestBearing(const engine::SceneObject& from, float& degrees) const {
  const engine::SceneObject* unit = nearestLiveUnit(units_, from.position());
  if (!unit) return false;
  const engine::Vec3 to = unit->position() - from.position();
  const engine::Vec3 facing = from.forward();
  // Both angles are measured from +z towards +x, and the wrap picks the shorter way round: heading
  // 170 with the unit at -170 gives -340, which becomes 20, a turn to the right.
  degrees = engine::wrapDegrees180(glm::degrees(std::atan2(to.x, to.z) - std::atan2(facing.x, facing.z)));
  return true;
}

void TargetGuide::onFrame() {
  if (!dragon.get())
    if (engine::SceneObject* d = host().findWithTag(tags::Player)) dragon = d->ref();
  bool toLeft = false, toRight = false;
  const engine::SceneObject* flown = dragon.get();
  const engine::SceneObject* guideObject = finishGuide.get();
  const FinishGuide* guide = guideObject ? guideObject->behaviour<FinishGuide>() : nullptr;
  // The bearing is worked out last, so `bearing` keeps its earlier value while the guide is hidden
  // for another reason.
  if (flown && flown->activeInHierarchy() && !(guide && guide->showing) && nearestBearing(*flown, bearing)) {
    // Within `offAngle` on either side neither marker shows, as the unit is near enough to
    // straight ahead.
    toLeft = bearing < -offAngle;
    toRight = bearing > offAngle;
  }
  show(left, toLeft);
  show(right, toRight);
}

KORVALEN_REGISTER(TargetGuide);

}  // namespace world
