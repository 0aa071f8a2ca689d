/*
 * Turns changes in the dragon's health, the units' lives and the missiles' positions into screen
 * cues and read-outs. onStarted records which units live, and each frame then compares health and
 * units with what the last frame saw, so a hit or a kill shows up as a difference. Those two
 * watchers only update the flash and the pop-up slots, which draw() sends to the screen cues at
 * the end of the frame; warn() adds its own cue directly. Without a camera the counts and
 * read-outs still work, but no pop-up or missile cue is added.
 */
#include "world/flight/combat_feedback.h"

#include <algorithm>
#include <cmath>

#include "combat/enemy_missile_script.h"
#include "combat/localhealth_player.h"
#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/screen_cues.h"
#include "state/tags.h"
#include "world/flight/dragon_fire.h"
#include "world/flight/follow_camera.h"
#include "world/flight/mission_units.h"
#include "world/flight/screen_projection.h"

namespace world {

namespace {
// The warning's chevron stands this far (a share of the picture's height) inside the screen's edge:
// just inside the edge arrow, which may point the same way.
constexpr float kWarningInset = 0.165f;
// A pop-up keeps this far (pixels) inside the picture, so a wreck just out of view still shows one.
constexpr float kPopupMargin = 60;

// Any tag but these two gets the vehicle text. The results are string literals, so a Popup can
// keep the bare pointer.
const char* killText(const engine::SceneObject& unit) {
  if (unit.compareTag(tags::heli)) return "HELICOPTER DOWN";
  if (unit.compareTag(tags::ship)) return "BOAT SUNK";
  return "VEHICLE DESTROYED";
}

// The side a bearing (degrees from the heading, positive right) lies on.
const char* sideOf(float bearing) {
  static constexpr const char* kSides[] = {"ahead", "right", "behind", "left"};
  // Adding 45 centres each quarter on its side, and the extra 360 keeps fmod's input positive for
  // bearings down to -180: -50 gives 355, index 3, "left"; 50 gives 95, index 1, "right".
  const float a = std::fmod(bearing + 405.0f, 360.0f);
  return kSides[std::clamp(static_cast<int>(a / 90.0f), 0, 3)];
}

void setSide(std::string& field, const char* side) {
  if (field != side) field = side;  // short literals: no allocation
}

}  // namespace

void CombatFeedback::describe(engine::ClassDescription<CombatFeedback>& d) {
  d.field("dragon", &CombatFeedback::dragon)
      .field("camera", &CombatFeedback::camera)
      .field("cameraRig", &CombatFeedback::cameraRig)
      .field("warnRange", &CombatFeedback::warnRange)
      .field("flashSeconds", &CombatFeedback::flashSeconds)
      .field("popupSeconds", &CombatFeedback::popupSeconds)
      .field("warningShown", &CombatFeedback::warningShown)
      .field("warningBearing", &CombatFeedback::warningBearing)
      .field("warningElevation", &CombatFeedback::warningElevation)
      .field("warningSide", &CombatFeedback::warningSide)
      .field("hits", &CombatFeedback::hits)
      .field("kills", &CombatFeedback::kills);
}

// alive_ runs parallel to units_, index for index. A unit already dead here starts as 0 and so
// raises no pop-up.
void CombatFeedback::onStarted() {
  units_ = collectMissionUnits(host());
  alive_.assign(units_.size(), 0);
  for (std::size_t i = 0; i < units_.size(); ++i)
    if (const engine::SceneObject* u = units_[i].get()) alive_[i] = DragonFire::alive(*u);
}

void CombatFeedback::watchHealth(float dt) {
  const engine::SceneObject* flown = dragon.get();
  const localhealthPlayer* health = flown ? flown->behaviour<localhealthPlayer>() : nullptr;
  if (health) {
    // lastHealth_ starts far below any real health, so the first reading only sets the baseline.
    // Healing moves the baseline up without counting as a hit.
    if (health->health < lastHealth_) {
      ++hits;
      flash_ = 1;
      if (engine::SceneObject* rig = cameraRig.get())
        if (auto* follow = rig->behaviour<FollowCamera>()) follow->kick(1);
    }
    lastHealth_ = health->health;
  }
  if (flashSeconds > 0) flash_ = std::max(0.0f, flash_ - dt / flashSeconds);
}

void CombatFeedback::watchUnits(float dt) {
  // Ageing comes before new pop-ups are placed, so a fresh one is first drawn at age 0.
  for (Popup& p : popups_)
    if (p.age >= 0 && (p.age += dt) > popupSeconds) p.age = -1;
  for (std::size_t i = 0; i < units_.size(); ++i) {
    const engine::SceneObject* u = units_[i].get();
    const bool now = u && DragonFire::alive(*u);
    // Only the change from alive to dead counts, once per death. A unit whose reference is gone is
    // marked dead silently, since it has no position or tag left to read.
    if (alive_[i] && !now && u) {
      // The oldest pop-up gives way when all are up.
      Popup* slot = &popups_[0];
      for (Popup& p : popups_)
        if (p.age < 0 || (slot->age >= 0 && p.age > slot->age)) slot = &p;
      *slot = {u->position(), 0, killText(*u)};
      ++kills;
    }
    alive_[i] = now;
  }
}

void CombatFeedback::warn(const engine::SceneObject& flown) {
  const engine::Vec3 at = flown.position();
  const engine::SceneObject* nearest = nullptr;
  // Distances are compared squared, and starting from the range itself means only a missile
  // strictly inside it can be chosen.
  float best = warnRange * warnRange;
  host().forEachBehaviour<EnemyMissileScript>([&](EnemyMissileScript& m) {
    const engine::SceneObject& o = m.object();
    if (!o.compareTag(tags::missiles) || o.destroying()) return;
    const float d2 = glm::dot(o.position() - at, o.position() - at);
    if (d2 < best) {
      best = d2;
      nearest = &o;
    }
  });
  if (!nearest) return;
  const engine::Vec3 d = nearest->position() - at;
  const engine::Vec3 facing = flown.forward();
  warningShown = true;
  // The difference of two headings can pass 180 degrees: a missile at 170 with the nose at -170
  // gives 340, which wraps to -20, a little to the left.
  warningBearing =
      engine::wrapDegrees180(glm::degrees(std::atan2(d.x, d.z) - std::atan2(facing.x, facing.z)));
  warningElevation = glm::degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)));
  setSide(warningSide, sideOf(warningBearing));
  const engine::SceneObject* eye = camera.get();
  if (!eye) return;
  const ScreenView view = ScreenView::of(*eye, host().system().screenWidth, host().system().screenHeight);
  const float angle = view.screenAngle(nearest->position());
  // Runs from 0 at the edge of the range to 1 at the dragon: with a range of 320, a missile 80
  // away gives 0.75, so the cue gets 0.925.
  const float closeness = 1.0f - std::sqrt(best) / warnRange;
  host().screenCues().add({engine::CueKind::MissileWarning,
                           view.edgePoint(angle, view.height * kWarningInset), 60, angle,
                           0.7f + 0.3f * closeness, "MISSILE"});
}

void CombatFeedback::draw() {
  engine::ScreenCues& cues = host().screenCues();
  // Taking the larger value keeps a stronger flash already set in the cues.
  cues.hitFlash = std::max(cues.hitFlash, flash_);
  const engine::SceneObject* eye = camera.get();
  if (!eye) return;
  const ScreenView view = ScreenView::of(*eye, host().system().screenWidth, host().system().screenHeight);
  for (const Popup& p : popups_) {
    engine::Vec2 px;
    if (p.age < 0 || !view.toScreen(p.at, px)) continue;
    // From 0 to 1 over the pop-up's life, as watchUnits frees older ones. Halfway, the text stands
    // 65 pixels above its clamped place at strength 0.75.
    const float f = p.age / popupSeconds;
    px.x = std::max(std::min(px.x, view.width - kPopupMargin * 3), kPopupMargin * 3);  // the text is wide
    px.y = std::max(std::min(px.y, view.height - kPopupMargin), kPopupMargin);
    px.y -= 30 + 70 * f;  // rises as it fades
    cues.add({engine::CueKind::KillPopup, px, 30, 0, 1.0f - f * f, p.text});
  }
}

void CombatFeedback::onFrame() {
  // Cleared every frame, because warn() sets them only when it finds a missile. The bearing and
  // elevation keep their old values, so they mean something only while warningShown is true.
  warningShown = false;
  setSide(warningSide, "");
  if (!dragon.get())
    if (engine::SceneObject* d = host().findWithTag(tags::Player)) dragon = d->ref();
  const float dt = host().time().deltaTime;
  watchHealth(dt);
  watchUnits(dt);
  if (const engine::SceneObject* flown = dragon.get(); flown && flown->activeInHierarchy()) warn(*flown);
  draw();
}

KORVALEN_REGISTER(CombatFeedback);

}  // namespace world
