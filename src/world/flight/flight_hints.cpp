/*
 * Shows at most one hint at a time. Each frame onFrame ages the current hint, asks due for another
 * when none is up, marks a new one as seen in the store and queues its text as a screen cue. The
 * conditions live in a constant table, so current_ can point into it for as long as needed.
 */
#include "world/flight/flight_hints.h"

#include <algorithm>
#include <cmath>

#include "engine/behaviour.h"
#include "engine/screen_cues.h"
#include "state/keys.h"
#include "state/tags.h"
#include "world/flight/mission_units.h"

namespace world {

// When a hint applies, given the dragon, its nearest live unit (or none) and the mission's seconds.
struct FlightHints::Hint {
  // This hint's flag in the stored mask: a distinct power of two. Changing it would make saved
  // masks refer to the wrong hint.
  int bit;
  const char* name;
  const char* text;
  bool (*applies)(const engine::SceneObject& flown, const engine::SceneObject* nearest, float seconds,
                  float fireAfter);
};

namespace {
bool fireApplies(const engine::SceneObject&, const engine::SceneObject*, float seconds, float fireAfter) {
  return seconds >= fireAfter;
}
// A ground unit or boat well below, not far off across the ground.
bool diveApplies(const engine::SceneObject& flown, const engine::SceneObject* nearest, float, float) {
  if (!nearest || nearest->compareTag(tags::heli)) return false;
  // Height and ground distance are judged apart, the latter squared to spare a root. A unit 20
  // below, 150 along x and 100 along z gives 32500, under 48400, so the hint applies.
  const engine::Vec3 d = nearest->position() - flown.position();
  return d.y < -15 && d.x * d.x + d.z * d.z < 220.0f * 220.0f;
}
// A helicopter well above.
bool climbApplies(const engine::SceneObject& flown, const engine::SceneObject* nearest, float, float) {
  if (!nearest || !nearest->compareTag(tags::heli)) return false;
  const engine::Vec3 d = nearest->position() - flown.position();
  return d.y > 12 && d.x * d.x + d.z * d.z < 260.0f * 260.0f;
}

// Order is priority: due returns the first unseen entry that applies.
constexpr FlightHints::Hint kHints[] = {
    {1, "fire", "HOLD SPACE (OR FIRE) TO BREATHE FIRE", fireApplies},
    {2, "dive", "TARGET BELOW: PUSH DOWN TO DIVE ON IT", diveApplies},
    {4, "climb", "HELICOPTER ABOVE: PULL UP TO CLIMB", climbApplies},
};
}  // namespace

void FlightHints::describe(engine::ClassDescription<FlightHints>& d) {
  d.field("dragon", &FlightHints::dragon)
      .field("fireAfter", &FlightHints::fireAfter)
      .field("showFor", &FlightHints::showFor)
      .field("showing", &FlightHints::showing);
}

void FlightHints::onStarted() { units_ = collectMissionUnits(host()); }

const FlightHints::Hint* FlightHints::due(const engine::SceneObject& flown) const {
  const int seen = host().store().getInt(keys::flightHintsSeen);
  const engine::SceneObject* nearest = nearestLiveUnit(units_, flown.position());
  for (const Hint& h : kHints)
    if (!(seen & h.bit) && h.applies(flown, nearest, flying_, fireAfter)) return &h;
  return nullptr;
}

void FlightHints::onFrame() {
  const float dt = host().time().deltaTime;
  flying_ += dt;
  if (!dragon.get())
    if (engine::SceneObject* d = host().findWithTag(tags::Player)) dragon = d->ref();
  const engine::SceneObject* flown = dragon.get();
  // Cleared before the search below, so the next hint can start in the same frame.
  if (current_ && (shownFor_ += dt) >= showFor) current_ = nullptr;
  if (!current_ && flown && flown->activeInHierarchy() && host().store().getInt(keys::CompleteFailed) == 0) {
    if ((current_ = due(*flown))) {
      shownFor_ = 0;
      engine::ProgressStore& store = host().store();
      // Marked when it appears, not when it ends, so leaving early does not bring it back. The OR
      // keeps the other flags: 1 with dive's 2 becomes 3.
      store.setInt(keys::flightHintsSeen, store.getInt(keys::flightHintsSeen) | current_->bit);
    }
  }
  const char* name = current_ ? current_->name : "";
  if (showing != name) showing = name;
  if (!current_) return;
  // Fades in over the first 0.3 s and out over the last 0.3 s. With showFor at 4, both 0.15 s and
  // 3.85 s give 0.5.
  const float fade = std::clamp(std::min(shownFor_, showFor - shownFor_) / 0.3f, 0.0f, 1.0f);
  const auto& sys = host().system();
  host().screenCues().add({engine::CueKind::Hint,
                           {sys.screenWidth * 0.5f, sys.screenHeight * 0.3f},
                           30,
                           0,
                           fade,
                           current_->text});
}

KORVALEN_REGISTER(FlightHints);

}  // namespace world
