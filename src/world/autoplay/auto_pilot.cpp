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
float headingOff(engine::Vec3 facing, engine::Vec3 to) {
  return std::abs(engine::headingDelta(headingOf(facing), headingOf(to)));
}
}  // namespace

struct AutoPilot::View {
  const FlightController& flight;
  const DragonFire& fire;
  const localhealthPlayer* health;  // a dragon without one is never hurt
  FlightSettings settings;
  double now;
  engine::Vec3 at, facing;
  bool hit = false;                        // it lost health since the last frame
  engine::SceneObject* target = nullptr;   // the live unit it goes for
  engine::SceneObject* nearest = nullptr;  // the nearest live unit
  float nearestDistance = 1e9f;

  // Turns towards `towards` and points the nose at `wantedPitch`, through the sticks as a player would.
  void fly(engine::InputState& input, engine::Vec3 towards, float wantedPitch) const {
    const float yawError = engine::headingDelta(headingOf(facing), headingOf(towards));
    input.horizontal = std::clamp(yawError / 20.0f, -1.0f, 1.0f);
    float v = std::clamp(wantedPitch / std::max(1.0f, flight.maxPitch), -1.0f, 1.0f);
    input.vertical = settings.invertPitch ? -v : v;
  }
  // The pitch that brings it to `height`.
  float holdHeight(float height) const { return std::clamp((height - at.y) * 1.2f, -30.0f, 30.0f); }
};

const char* AutoPilot::modeName(Mode mode) {
  switch (mode) {
    case Mode::None:
      return "none";
    case Mode::Evade:
      return "evade";
    case Mode::Shelter:
      return "shelter";
    case Mode::Attack:
      return "attack";
    case Mode::Break:
      return "break";
    case Mode::Finish:
      return "finish";
    case Mode::Circle:
      return "circle";
    case Mode::Clear:
      return "clear";
  }
  return "none";
}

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
  const Mode before = mode_;
  chooseControls(host, input);
  keepClearOfGuns(host, input);
  if (mode_ != before) engine::Log::info(std::string("autopilot: ") + modeName(mode_) + " (" + reason_ + ")");
}

void AutoPilot::enter(Mode mode, const char* reason) {
  mode_ = mode;
  reason_ = reason;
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
  enter(Mode::Clear, turn != 0 ? "a unit's gun level with it ahead" : "a unit's gun in its path");
  if (turn != 0) input.horizontal = turn;
  const FlightSettings settings = FlightSettings::read(host.store());
  input.vertical = settings.invertPitch ? -vertical : vertical;
}

void AutoPilot::chooseControls(engine::Engine& host, engine::InputState& input) {
  input.horizontal = 0;
  input.vertical = 0;
  input.fireHeld = false;
  input.boostHeld = false;
  engine::SceneObject* dragon = host.findWithTag("Player");
  auto* flight = dragon ? dragon->behaviour<FlightController>() : nullptr;
  auto* fire = dragon ? dragon->behaviour<DragonFire>() : nullptr;
  if (!flight || !fire) return enter(Mode::None, "no dragon to fly");
  const double now = host.time().time;
  if (missionStart_ < 0) missionStart_ = now;
  View view{*flight,
            *fire,
            dragon->behaviour<localhealthPlayer>(),
            FlightSettings::read(host.store()),
            now,
            dragon->position(),
            dragon->forward()};
  if (view.health) {
    view.hit = view.health->health < lastHealth_;
    lastHealth_ = view.health->health;
  }
  pickTarget(view);
  noteHits(view);

  if (const char* why = evadeReason(view)) return evade(view, why, input);
  if (const char* why = shelterReason(view)) return shelter(view, why, input);
  if (view.target) return attackOrBreak(view, input);
  if (engine::SceneObject* finishLine = host.findWithTag("Finish")) return finish(view, *finishLine, input);
  circle(view, input);
}

// The nearest live unit, keeping the current one unless another is much nearer.
void AutoPilot::pickTarget(View& view) {
  engine::SceneObject* target = target_.get();
  if (target && !DragonFire::alive(*target)) target = nullptr;
  engine::SceneObject* best = nullptr;
  float bestScore = 1e9f;
  for (const engine::ObjectRef& ref : view.fire.units()) {
    engine::SceneObject* u = ref.get();
    if (!u || !DragonFire::alive(*u)) continue;
    const engine::Vec3 to = u->position() - view.at;
    const float d = glm::length(to);
    if (d < view.nearestDistance) {
      view.nearestDistance = d;
      view.nearest = u;
    }
    // Nearer is better; one ahead is better than one behind (no turn needed).
    const float ahead =
        glm::dot(glm::normalize(engine::Vec3{to.x, 0, to.z} + engine::Vec3{1e-4f, 0, 0}),
                 glm::normalize(engine::Vec3{view.facing.x, 0, view.facing.z} + engine::Vec3{1e-4f, 0, 0}));
    const float score = d * (1.6f - 0.6f * ahead);
    if (score < bestScore) {
      bestScore = score;
      best = u;
    }
  }
  if (!target || (best && best != target && bestScore < 0.5f * glm::length(target->position() - view.at)))
    target = best;
  target_ = target ? target->ref() : engine::ObjectRef{};
  view.target = target;
}

// Hit by a launcher close by: climb away from it. A missile from an aircraft far off cannot be
// outflown, so it changes nothing.
void AutoPilot::noteHits(const View& view) {
  if (view.hit && view.nearest && view.nearestDistance < kLauncherThreat) {
    evadeUntil_ = view.now + kEvadeSeconds;
    evadeFrom_ = view.nearest->position();
  }
}

const char* AutoPilot::evadeReason(const View& view) const {
  if (view.now < evadeUntil_) return "hit by a unit close by";
  if (view.nearest && view.nearestDistance < tuning_.keepAway * 0.9f) return "too close to a unit";
  return nullptr;
}

void AutoPilot::evade(const View& view, const char* reason, engine::InputState& input) {
  enter(Mode::Evade, reason);
  const engine::SceneObject* nearest = view.nearest;
  engine::Vec3 away =
      view.at - (nearest && view.nearestDistance < tuning_.keepAway ? nearest->position() : evadeFrom_);
  if (glm::length(engine::Vec3{away.x, 0, away.z}) < 1) away = view.facing;
  view.fly(input, away,
           nearest && nearest->position().y < view.at.y ? 35.0f : view.holdHeight(tuning_.cruiseHeight + 15));
  input.boostHeld = true;
}

// The way to shelter in the middle of the map before the next gunship.
struct AutoPilot::ShelterTrip {
  float out;    // how far out from the middle the dragon is
  float trip;   // seconds to get inside the shelter, the turn included
  double left;  // seconds until the gunship is due
};

AutoPilot::ShelterTrip AutoPilot::shelterTrip(const View& view) const {
  const double due = missionStart_ + nextGunship(view.now - missionStart_ - kShelterHold);
  const float out = std::hypot(view.at.x, view.at.z);
  const float trip =
      std::max(0.0f, out - tuning_.shelterRadius) / view.flight.cruiseSpeed +
      (out > tuning_.shelterRadius ? headingOff(view.facing, -view.at) / view.flight.turnRate : 0.0f);
  return {out, trip, due - view.now};
}

// The middle of the map, when the next gunship is close and the trip is short enough for the health left.
const char* AutoPilot::shelterReason(const View& view) const {
  if (!view.health) return nullptr;
  const ShelterTrip s = shelterTrip(view);
  if (!(s.left <= s.trip + 2.0 && s.trip <= shelterBudget(view.health->health))) return nullptr;
  return view.health->health < 100 ? "hurt, gunship due" : "gunship due, already in the middle";
}

void AutoPilot::shelter(const View& view, const char* reason, engine::InputState& input) {
  enter(Mode::Shelter, reason);
  const engine::Vec3 at = view.at;
  const ShelterTrip s = shelterTrip(view);
  view.fly(input, s.out < 1 ? view.facing : -at, view.holdHeight(std::clamp(at.y, 40.0f, 90.0f)));
  input.boostHeld = s.out > tuning_.shelterRadius && s.left < s.trip + 1.0;
  input.fireHeld = view.fire.assistTarget(at + view.facing * 4.0f, view.facing) != nullptr;
}

void AutoPilot::attackOrBreak(const View& view, engine::InputState& input) {
  const engine::SceneObject& target = *view.target;
  const engine::Vec3 at = view.at, facing = view.facing;
  // Aim where the unit will be when the fireball gets there.
  const engine::Vec3 mouth = at + facing * 4.0f;
  engine::Vec3 aim = target.position();
  for (int i = 0; i < 2; ++i) {
    const float t = glm::length(aim - mouth) / kFireballSpeed;
    aim = target.position() + DragonFire::unitVelocity(target) * t;
  }
  const engine::Vec3 to = aim - mouth;
  const float distance = glm::length(to);
  const float flat = std::hypot(to.x, to.z);
  const float lineAngle =
      glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(to), facing), -1.0f, 1.0f)));

  const float pitchNeeded = pitchOf(to);
  const float steepest = std::max(5.0f, view.flight.maxPitch - 3.0f);
  const bool inReach = distance < tuning_.fireRange * 1.1f;
  if (breaking_) {
    // Away from it at cruising height until there is room to come round and line up again.
    if (distance > tuning_.fireRange * 0.9f || view.now > breakUntil_) breaking_ = false;
  } else if (distance < tuning_.breakAt || (inReach && std::abs(pitchNeeded) > steepest)) {
    breaking_ = true;
    breakUntil_ = view.now + 6.0;
    breakReason_ = distance < tuning_.breakAt ? "too close to its target" : "its target too steep below";
  }
  // Whatever is in the crosshair's reach gets a fireball; the aim assist does the rest.
  input.fireHeld = view.fire.assistTarget(mouth, facing) != nullptr ||
                   (lineAngle < tuning_.lineUp && distance < tuning_.fireRange);
  if (breaking_) {
    enter(Mode::Break, breakReason_);
    view.fly(input, at - target.position(), view.holdHeight(tuning_.cruiseHeight));
    // Once turned away, boost: the sooner it has room, the sooner it comes round again.
    input.boostHeld = headingOff(facing, at - target.position()) < 30.0f;
    return;
  }
  enter(Mode::Attack, "the nearest live unit");
  // Dive at it only once lined up; the aim assist's cone lets the nose stay a little above the line,
  // which costs less height.
  const float yawOff = headingOff(facing, to);
  float pitch = view.holdHeight(tuning_.cruiseHeight);
  if (inReach && yawOff < 25.0f) pitch = pitchNeeded + (view.settings.aimAssist ? 4.0f : 0.0f);
  if (at.y < tuning_.floor) pitch = std::max(pitch, 10.0f);
  view.fly(input, to, pitch);
  input.boostHeld = flat > 250;
}

// No unit left alive and the mission still open: the finish completes it.
void AutoPilot::finish(const View& view, const engine::SceneObject& finishLine, engine::InputState& input) {
  enter(Mode::Finish, "no unit left");
  const engine::Vec3 to = finishLine.position() - view.at;
  const float flat = std::hypot(to.x, to.z);
  view.fly(input, to, flat < 60 ? pitchOf(to) : view.holdHeight(std::max(finishLine.position().y, 20.0f)));
  input.boostHeld = flat > 150;
}

void AutoPilot::circle(const View& view, engine::InputState& input) {
  enter(Mode::Circle, "no unit left and no finish");
  const engine::Vec3 at = view.at;
  view.fly(input, engine::Vec3{-at.z, 0, at.x} - at * 0.01f, view.holdHeight(tuning_.cruiseHeight));
}

}  // namespace world
