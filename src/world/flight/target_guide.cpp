#include "world/flight/target_guide.h"

#include <cmath>

#include "engine/engine.h"
#include "state/tags.h"
#include "world/flight/dragon_fire.h"
#include "world/flight/finish_guide.h"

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
  units_.clear();
  host().forEachObject([&](engine::SceneObject& o) {
    if (o.compareTag("vehicle") || o.compareTag("heli") || o.compareTag("ship")) units_.push_back(o.ref());
  });
  show(left, false);
  show(right, false);
}

bool TargetGuide::nearestBearing(const engine::SceneObject& from, float& degrees) const {
  const engine::Vec3 at = from.position();
  const engine::Vec3 facing = from.forward();
  const float heading = std::atan2(facing.x, facing.z);
  float best = -1;
  for (const engine::ObjectRef& ref : units_) {
    const engine::SceneObject* unit = ref.get();
    if (!unit || !DragonFire::alive(*unit)) continue;
    const engine::Vec3 to = unit->position() - at;
    const float flat = to.x * to.x + to.z * to.z;
    if (flat < 1e-6f || (best >= 0 && flat >= best)) continue;
    best = flat;
    float d = glm::degrees(std::atan2(to.x, to.z) - heading);
    d = std::fmod(d, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    degrees = d;
  }
  return best >= 0;
}

void TargetGuide::onFrame() {
  if (!dragon.get())
    if (engine::SceneObject* d = host().findWithTag(tags::Player)) dragon = d->ref();
  bool toLeft = false, toRight = false;
  const engine::SceneObject* flown = dragon.get();
  const engine::SceneObject* guideObject = finishGuide.get();
  const FinishGuide* guide = guideObject ? guideObject->behaviour<FinishGuide>() : nullptr;
  if (flown && flown->activeInHierarchy() && !(guide && guide->showing) && nearestBearing(*flown, bearing)) {
    toLeft = bearing < -offAngle;
    toRight = bearing > offAngle;
  }
  show(left, toLeft);
  show(right, toRight);
}

KORVALEN_REGISTER(TargetGuide);

}  // namespace world
