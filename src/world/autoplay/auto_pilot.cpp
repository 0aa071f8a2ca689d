#include "world/autoplay/auto_pilot.h"

#include <algorithm>
#include <cmath>

#include "combat/localhealth_player.h"
#include "engine/math.h"
#include "world/flight/dragon_fire.h"
#include "world/flight/flight_controller.h"
#include "world/flight/flight_settings.h"

namespace world {

namespace {
constexpr float kEvadeSeconds = 2.0f;
constexpr float kLauncherThreat = 90.0f;  // a launcher's reach, and the way the dragon may have come
constexpr float kFireballSpeed = 120.0f;  // the "Fireball" template's, for leading a target
constexpr double kFirstGunship = 16;      // the waves: every 16 s from 10 s, four aircraft 2 s apart,
constexpr double kWavePeriod = 16;        // the gunship last
constexpr double kShelterHold = 0.4;      // stay in shelter this long after a gunship is due
constexpr float kMissileDamage = 20;      // health one missile costs
constexpr float kGunLookAhead = 1.5f;     // seconds ahead that the dragon keeps clear of guns
constexpr float kLevelWith = 25;          // a unit this close in height is passed by turning too

float headingOf(engine::Vec3 v) { return glm::degrees(std::atan2(v.x, v.z)); }
float pitchOf(engine::Vec3 v) { return glm::degrees(std::atan2(v.y, std::hypot(v.x, v.z))); }
float headingStep(float a, float b) {
  float d = std::fmod(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}
float headingOff(engine::Vec3 facing, engine::Vec3 to) {
  return std::abs(headingStep(headingOf(facing), headingOf(to)));
}
}  // namespace

double AutoPilot::nextGunship(double missionSeconds) {
  if (missionSeconds <= kFirstGunship) return kFirstGunship;
  return kFirstGunship + std::ceil((missionSeconds - kFirstGunship) / kWavePeriod) * kWavePeriod;
}

float AutoPilot::shelterBudget(float health) {
  // Unhurt, only when already there; 1.5 s more for each hit taken, and one hit from the end, up to
  // 8 s (a longer trip each wave would leave no time to fight).
  if (health <= kMissileDamage) return 8.0f;
  return std::max(0.0f, (100.0f - health) / kMissileDamage * 1.5f);
}

void AutoPilot::steer(engine::Engine& host, engine::InputState& input) {
  chooseControls(host, input);
  keepClearOfGuns(host, input);
}

void AutoPilot::keepClearOfGuns(engine::Engine& host, engine::InputState& input) {
  engine::SceneObject* dragon = host.findWithTag("Player");
  if (!dragon) return;
  auto* flight = dragon->behaviour<FlightController>();
  auto* fire = dragon->behaviour<DragonFire>();
  if (!flight || !fire) return;
  const engine::Vec3 at = dragon->position();
  engine::Vec3 ahead = dragon->forward();
  ahead.y = 0;
  if (glm::length(ahead) < 1e-3f) return;
  ahead = glm::normalize(ahead) * std::max(flight->cruiseSpeed, flight->speed());
  const float reach = tuning_.gunReach;
  const float look = kGunLookAhead;
  // Each live unit's gun reaches a ball around it: over a unit below, under one above, if the
  // dragon would be inside it now or shortly.
  float vertical = 0, turn = 0;
  for (const engine::ObjectRef& ref : fire->units()) {
    engine::SceneObject* u = ref.get();
    if (!u || !DragonFire::alive(*u)) continue;
    const engine::Vec3 v = DragonFire::unitVelocity(*u);
    for (float t : {0.0f, look * 0.5f, look}) {
      const engine::Vec3 p = at + ahead * t;
      const engine::Vec3 q = u->position() + v * t;
      const float flat = std::hypot(p.x - q.x, p.z - q.z);
      if (flat >= reach) continue;
      const float need = std::sqrt(reach * reach - flat * flat);
      const float dy = at.y - q.y;
      if (std::abs(dy) >= need) continue;
      vertical = dy >= 0 || q.y - need < flight->minHeight + 12 ? 1.0f : -1.0f;
      // Level with it, climbing or diving alone is too slow: turn away as well.
      if (std::abs(dy) < kLevelWith) {
        const engine::Vec3 to = q - at;
        turn = (ahead.x * to.z - ahead.z * to.x) > 0 ? 1.0f : -1.0f;
      }
      break;
    }
    if (vertical != 0) break;
  }
  if (vertical == 0) return;
  action_ = "clear";
  if (turn != 0) input.horizontal = turn;
  const FlightSettings settings = FlightSettings::read(host.store());
  input.vertical = settings.invertPitch ? -vertical : vertical;
}

void AutoPilot::chooseControls(engine::Engine& host, engine::InputState& input) {
  input.horizontal = 0;
  input.vertical = 0;
  input.fireHeld = false;
  input.boostHeld = false;
  action_ = "none";
  engine::SceneObject* dragon = host.findWithTag("Player");
  if (!dragon) return;
  auto* flight = dragon->behaviour<FlightController>();
  auto* fire = dragon->behaviour<DragonFire>();
  if (!flight || !fire) return;
  const double now = host.time().time;
  if (missionStart_ < 0) missionStart_ = now;
  const engine::Vec3 at = dragon->position();
  const engine::Vec3 facing = dragon->forward();

  bool hit = false;
  if (auto* health = dragon->behaviour<localhealthPlayer>()) {
    hit = health->health < lastHealth_;
    lastHealth_ = health->health;
  }

  // The nearest live unit, keeping the current one unless another is much nearer.
  engine::SceneObject* target = target_.get();
  if (target && !DragonFire::alive(*target)) target = nullptr;
  engine::SceneObject* nearestOther = nullptr;
  float nearestOtherDistance = 1e9f;
  {
    engine::SceneObject* best = nullptr;
    float bestScore = 1e9f;
    for (const engine::ObjectRef& ref : fire->units()) {
      engine::SceneObject* u = ref.get();
      if (!u || !DragonFire::alive(*u)) continue;
      const engine::Vec3 to = u->position() - at;
      const float d = glm::length(to);
      if (d < nearestOtherDistance) {
        nearestOtherDistance = d;
        nearestOther = u;
      }
      // Nearer is better; one ahead is better than one behind (no turn needed).
      const float ahead =
          glm::dot(glm::normalize(engine::Vec3{to.x, 0, to.z} + engine::Vec3{1e-4f, 0, 0}),
                   glm::normalize(engine::Vec3{facing.x, 0, facing.z} + engine::Vec3{1e-4f, 0, 0}));
      const float score = d * (1.6f - 0.6f * ahead);
      if (score < bestScore) {
        bestScore = score;
        best = u;
      }
    }
    if (!target || (best && best != target && bestScore < 0.5f * glm::length(target->position() - at)))
      target = best;
  }
  target_ = target ? target->ref() : engine::ObjectRef{};
  // Hit by a launcher close by: climb away from it. A missile from an aircraft far off cannot be
  // outflown, so it changes nothing.
  if (hit && nearestOther && nearestOtherDistance < kLauncherThreat) {
    evadeUntil_ = now + kEvadeSeconds;
    evadeFrom_ = nearestOther->position();
  }

  const FlightSettings settings = FlightSettings::read(host.store());
  auto fly = [&](engine::Vec3 towards, float wantedPitch) {
    const float yawError = headingStep(headingOf(facing), headingOf(towards));
    input.horizontal = std::clamp(yawError / 20.0f, -1.0f, 1.0f);
    float v = std::clamp(wantedPitch / std::max(1.0f, flight->maxPitch), -1.0f, 1.0f);
    input.vertical = settings.invertPitch ? -v : v;
  };
  auto holdHeight = [&](float height) { return std::clamp((height - at.y) * 1.2f, -30.0f, 30.0f); };

  if (now < evadeUntil_ || (nearestOther && nearestOtherDistance < tuning_.keepAway * 0.9f)) {
    action_ = "evade";
    engine::Vec3 away =
        at -
        (nearestOther && nearestOtherDistance < tuning_.keepAway ? nearestOther->position() : evadeFrom_);
    if (glm::length(engine::Vec3{away.x, 0, away.z}) < 1) away = facing;
    fly(away,
        nearestOther && nearestOther->position().y < at.y ? 35.0f : holdHeight(tuning_.cruiseHeight + 15));
    input.boostHeld = true;
    return;
  }

  // Take shelter from the next gunship in the middle of the map when it is close enough.
  if (auto* health = dragon->behaviour<localhealthPlayer>()) {
    const double due = missionStart_ + nextGunship(now - missionStart_ - kShelterHold);
    const float out = std::hypot(at.x, at.z);
    const float trip = std::max(0.0f, out - tuning_.shelterRadius) / flight->cruiseSpeed +
                       (out > tuning_.shelterRadius ? headingOff(facing, -at) / flight->turnRate : 0.0f);
    const double left = due - now;
    if (left <= trip + 2.0 && trip <= shelterBudget(health->health)) {
      action_ = "shelter";
      fly(out < 1 ? facing : -at, holdHeight(std::clamp(at.y, 40.0f, 90.0f)));
      input.boostHeld = out > tuning_.shelterRadius && left < trip + 1.0;
      input.fireHeld = fire->assistTarget(at + facing * 4.0f, facing) != nullptr;
      return;
    }
  }

  if (!target) {
    engine::SceneObject* finish = host.findWithTag("Finish");
    if (!finish) {
      action_ = "circle";
      fly(engine::Vec3{-at.z, 0, at.x} - at * 0.01f, holdHeight(tuning_.cruiseHeight));
      return;
    }
    action_ = "finish";
    const engine::Vec3 to = finish->position() - at;
    const float flat = std::hypot(to.x, to.z);
    fly(to, flat < 60 ? pitchOf(to) : holdHeight(std::max(finish->position().y, 20.0f)));
    input.boostHeld = flat > 150;
    return;
  }

  // Aim where the unit will be when the fireball gets there.
  const engine::Vec3 mouth = at + facing * 4.0f;
  engine::Vec3 aim = target->position();
  for (int i = 0; i < 2; ++i) {
    const float t = glm::length(aim - mouth) / kFireballSpeed;
    aim = target->position() + DragonFire::unitVelocity(*target) * t;
  }
  const engine::Vec3 to = aim - mouth;
  const float distance = glm::length(to);
  const float flat = std::hypot(to.x, to.z);
  const float lineAngle =
      glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(to), facing), -1.0f, 1.0f)));

  const float pitchNeeded = pitchOf(to);
  const float steepest = std::max(5.0f, flight->maxPitch - 3.0f);
  const bool inReach = distance < tuning_.fireRange * 1.1f;
  if (breaking_) {
    // Away from it at cruising height until there is room to come round and line up again.
    if (distance > tuning_.fireRange * 0.9f || now > breakUntil_) breaking_ = false;
  } else if (distance < tuning_.breakAt || (inReach && std::abs(pitchNeeded) > steepest)) {
    breaking_ = true;
    breakUntil_ = now + 6.0;
  }
  // Whatever is in the crosshair's reach gets a fireball; the aim assist does the rest.
  input.fireHeld = fire->assistTarget(mouth, facing) != nullptr ||
                   (lineAngle < tuning_.lineUp && distance < tuning_.fireRange);
  if (breaking_) {
    action_ = "break";
    fly(at - target->position(), holdHeight(tuning_.cruiseHeight));
    // Once turned away, boost: the sooner it has room, the sooner it comes round again.
    input.boostHeld = headingOff(facing, at - target->position()) < 30.0f;
    return;
  }
  action_ = "attack";
  // Dive at it only once lined up; the aim assist's cone lets the nose stay a little above the line,
  // which costs less height.
  const float yawOff = std::abs(headingStep(headingOf(facing), headingOf(to)));
  float pitch = holdHeight(tuning_.cruiseHeight);
  if (inReach && yawOff < 25.0f) pitch = pitchNeeded + (settings.aimAssist ? 4.0f : 0.0f);
  if (at.y < tuning_.floor) pitch = std::max(pitch, 10.0f);
  fly(to, pitch);
  input.boostHeld = flat > 250;
}

}  // namespace world
