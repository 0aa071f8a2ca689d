#include "world/flight/target_guide.h"

#include <algorithm>
#include <cmath>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/screen_cues.h"
#include "state/tags.h"
#include "world/flight/dragon_fire.h"
#include "world/flight/finish_guide.h"
#include "world/flight/mission_units.h"
#include "world/flight/screen_projection.h"

namespace world {

namespace {
// How far ahead the ring on the line of fire sits: about where a fireball meets a unit.
constexpr float kAimDistance = 90;
// Brackets stay readable far away and do not swamp the picture close up.
constexpr float kSmallestBracket = 30, kLargestBracket = 150;
// The arrow's tip sits this far inside the screen's edge.
constexpr float kArrowInset = 70;

float headingBearing(const engine::SceneObject& from, engine::Vec3 to) {
  const engine::Vec3 d = to - from.position();
  const engine::Vec3 facing = from.forward();
  return engine::wrapDegrees180(glm::degrees(std::atan2(d.x, d.z) - std::atan2(facing.x, facing.z)));
}
}  // namespace

void TargetGuide::describe(engine::ClassDescription<TargetGuide>& d) {
  d.field("dragon", &TargetGuide::dragon)
      .field("camera", &TargetGuide::camera)
      .field("finishGuide", &TargetGuide::finishGuide)
      .field("unitSize", &TargetGuide::unitSize)
      .field("edgeMargin", &TargetGuide::edgeMargin)
      .field("bearing", &TargetGuide::bearing)
      .field("arrowShown", &TargetGuide::arrowShown)
      .field("arrowAngle", &TargetGuide::arrowAngle)
      .field("arrowSide", &TargetGuide::arrowSide)
      .field("bracketed", &TargetGuide::bracketed);
}

void TargetGuide::onStarted() { units_ = collectMissionUnits(host()); }

const char* TargetGuide::sideOf(float angle) {
  static constexpr const char* kSides[] = {"up", "right", "down", "left"};
  const float a = std::fmod(angle + 405.0f, 360.0f);  // up spans -45 to 45 degrees
  return kSides[std::clamp(static_cast<int>(a / 90.0f), 0, 3)];
}

void TargetGuide::onFrame() {
  show("");
  bracketed = 0;
  if (!dragon.get())
    if (engine::SceneObject* d = host().findWithTag(tags::Player)) dragon = d->ref();
  const engine::SceneObject* flown = dragon.get();
  const engine::SceneObject* eye = camera.get();
  if (!flown || !flown->activeInHierarchy() || !eye || !eye->activeInHierarchy()) return;
  const ScreenView view = ScreenView::of(*eye, host().system().screenWidth, host().system().screenHeight);
  engine::ScreenCues& cues = host().screenCues();

  const DragonFire* fire = flown->behaviour<DragonFire>();
  const engine::SceneObject* aimed = fire ? fire->assistTarget(flown->position(), flown->forward()) : nullptr;
  engine::Vec2 px;
  if (view.toScreen(flown->position() + flown->forward() * kAimDistance, px))
    cues.add({engine::CueKind::AimPoint, px, 26, 0, 1, nullptr});

  for (const engine::ObjectRef& ref : units_) {
    const engine::SceneObject* unit = ref.get();
    if (!unit || !DragonFire::alive(*unit) || !view.toScreen(unit->position(), px) || !view.onScreen(px))
      continue;
    const float depth = view.toCamera(unit->position()).z;
    const float size = std::clamp(view.pixels(unitSize, depth), kSmallestBracket, kLargestBracket);
    cues.add(
        {unit == aimed ? engine::CueKind::AimedTarget : engine::CueKind::Target, px, size, 0, 1, nullptr});
    ++bracketed;
  }

  const engine::SceneObject* guideObject = finishGuide.get();
  const FinishGuide* guide = guideObject ? guideObject->behaviour<FinishGuide>() : nullptr;
  if (guide && guide->showing) return;
  const engine::SceneObject* nearest = nearestLiveUnit(units_, flown->position());
  if (!nearest) return;
  bearing = headingBearing(*flown, nearest->position());
  if (view.toScreen(nearest->position(), px) && view.onScreen(px, edgeMargin)) return;
  arrowAngle = view.screenAngle(nearest->position());
  show(sideOf(arrowAngle));
  cues.add({engine::CueKind::EdgeArrow, view.edgePoint(arrowAngle, kArrowInset), 44, arrowAngle, 1, nullptr});
}

void TargetGuide::show(const char* side) {
  arrowShown = *side != 0;
  if (arrowSide != side) arrowSide = side;  // short literals: no allocation
}

KORVALEN_REGISTER(TargetGuide);

}  // namespace world
