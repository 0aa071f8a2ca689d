/*
 * Drives audio sources from what it polls each frame instead of being told of events. The dragon's
 * sounds follow its flight speed and a change in its fire count. The units' sounds come from a
 * list taken once at start: each frame the nearest live ones are chosen, and only sources whose
 * choice changed are started or stopped. The start sound acts once and keeps no state. Time
 * standing still stops the loops through the same per-frame checks.
 */
#include "world/flight/flight_sounds.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "audio/sound_manager.h"
#include "engine/behaviour.h"
#include "engine/math.h"
#include "state/keys.h"
#include "state/tags.h"
#include "world/flight/dragon_fire.h"
#include "world/flight/flight_controller.h"
#include "world/flight/mission_units.h"

namespace world {

namespace {
// Gives null for a lost reference, an object inactive in the hierarchy and an object without a
// source alike, so callers need one check.
engine::AudioSource* sourceOf(const engine::ObjectRef& ref) {
  engine::SceneObject* o = ref.get();
  return o && o->activeInHierarchy() ? o->component<engine::AudioSource>() : nullptr;
}

// Acts only on a change, so it can be called every frame with the wanted state.
void keepPlaying(engine::AudioSource& a, bool on) {
  if (on && !a.isPlaying()) a.play();
  if (!on && a.isPlaying()) a.stop();
}

// Looks at direct children only, and the first one named "Sound" decides, even if it carries no
// source.
engine::AudioSource* unitSource(const engine::SceneObject& unit) {
  for (engine::SceneObject* kid : unit.children())
    if (kid->name() == "Sound") return kid->component<engine::AudioSource>();
  return nullptr;
}
}  // namespace

void DragonSounds::describe(engine::ClassDescription<DragonSounds>& d) {
  d.field("wings", &DragonSounds::wings)
      .field("wind", &DragonSounds::wind)
      .field("fire", &DragonSounds::fire)
      .field("wingClip", &DragonSounds::wingClip)
      .field("beatSeconds", &DragonSounds::beatSeconds)
      .field("fireHold", &DragonSounds::fireHold);
}

void DragonSounds::onStarted() {
  // Takes the present count as already heard; otherwise a count above zero would look like a new
  // shot on the first frame and start the roar.
  if (const DragonFire* f = object().behaviour<DragonFire>()) lastFired_ = f->fired;
}

void DragonSounds::onFrame() {
  const float dt = host().time().deltaTime;
  // Time standing still (the pause, an end panel) or a lost mission silences the flight.
  const bool flying = dt > 0 && host().store().getInt(keys::CompleteFailed) != keys::kFailure;
  const FlightController* flight = object().behaviour<FlightController>();
  const float speed = flight ? flight->speed() : 0.0f;
  if (engine::AudioSource* w = sourceOf(wind)) {
    keepPlaying(*w, flying);
    // Speed 15 or less gives 0.08, speed 60 gives 0.58, and the 0.6 ceiling is reached near 62.
    // Without a flight controller the speed is 0, so the wind stays at its quietest.
    w->setVolume(std::clamp(0.08f + (speed - 15.0f) / 45.0f * 0.5f, 0.08f, 0.6f));
  }
  if (const DragonFire* f = object().behaviour<DragonFire>()) {
    // Any change of the count restarts the hold. The timer starts at a huge value, so the roar is
    // silent until the first shot.
    if (f->fired != lastFired_) sinceFired_ = 0;
    lastFired_ = f->fired;
  }
  sinceFired_ += dt;
  if (engine::AudioSource* a = sourceOf(fire)) keepPlaying(*a, flying && sinceFired_ <= fireHold);
  if (!flying) return;
  // Faster flight, faster beats (a boost nearly doubles them).
  sinceBeat_ += dt * std::clamp(speed / 28.0f, 0.6f, 1.8f);
  if (sinceBeat_ >= beatSeconds) {
    sinceBeat_ = 0;
    if (engine::AudioSource* a = sourceOf(wings)) a->playOneShot(wingClip.name, 0.5f);
  }
}

void UnitSounds::describe(engine::ClassDescription<UnitSounds>& d) {
  d.field("dragon", &UnitSounds::dragon)
      .field("voices", &UnitSounds::voices)
      .field("range", &UnitSounds::range);
}

void UnitSounds::onStarted() {
  units_ = collectMissionUnits(host());
  // Runs parallel to `units_` by index, so the two must keep the same size and order.
  playing_.assign(units_.size(), 0);
}

void UnitSounds::onFrame() {
  if (!dragon.get())
    if (engine::SceneObject* d = host().findWithTag(tags::Player)) dragon = d->ref();
  const engine::SceneObject* flown = dragon.get();
  if (!flown) return;
  // The nearest live units in range, nearest first (a short fixed list: no allocation).
  constexpr int kMost = 16;
  std::array<std::size_t, kMost> chosen{};
  std::array<float, kMost> distance{};
  // The cap keeps every index below inside the fixed arrays, whatever `voices` is set to.
  const int wanted = std::clamp(voices, 0, kMost);
  int count = 0;
  const bool running = host().time().deltaTime > 0;
  // While time stands still nothing is chosen, so the second loop stops every unit that was
  // playing.
  for (std::size_t i = 0; i < units_.size() && running; ++i) {
    const engine::SceneObject* u = units_[i].get();
    if (!u || !DragonFire::alive(*u)) continue;
    const engine::Vec3 d = u->position() - flown->position();
    const float d2 = glm::dot(d, d);
    if (d2 > range * range) continue;
    // An insertion sort on squared distance that keeps the best `wanted`. With two voices holding
    // 100 and 400, a unit at 225 beats the last, takes its slot, and stays there because 100 is
    // nearer. A unit that only equals the last one is dropped.
    int at = count < wanted ? count++ : wanted;
    if (at == wanted && (wanted == 0 || d2 >= distance[wanted - 1])) continue;
    if (at == wanted) at = wanted - 1;
    while (at > 0 && distance[at - 1] > d2) {
      distance[at] = distance[at - 1];
      chosen[at] = chosen[at - 1];
      --at;
    }
    distance[at] = d2;
    chosen[at] = i;
  }
  const SoundManager* manager = SoundManager::Instance();
  const bool soundOff = manager && manager->soundMode != 1;
  for (std::size_t i = 0; i < units_.size(); ++i) {
    // Searches the filled part only: the unused slots hold 0 and would otherwise match the first
    // unit.
    const bool on = std::find(chosen.begin(), chosen.begin() + count, i) != chosen.begin() + count;
    if (on == static_cast<bool>(playing_[i])) continue;
    const engine::SceneObject* u = units_[i].get();
    engine::AudioSource* a = u ? unitSource(*u) : nullptr;
    if (a) {
      if (on) {
        // A unit switched on after the game's sound mode went off was not there to be muted.
        if (soundOff) a->setMute(true);
        a->play();
      } else {
        a->stop();
      }
    }
    // Recorded even when the unit or its source is gone, so it is not looked up again until its
    // choice changes.
    playing_[i] = on;
  }
}

void StartSound::describe(engine::ClassDescription<StartSound>& d) {
  d.field("clip", &StartSound::clip).field("volume", &StartSound::volume);
}

void StartSound::onStarted() {
  engine::AudioSource* a = object().component<engine::AudioSource>();
  if (!a) return;
  // Without a sound manager the sound counts as on.
  if (const SoundManager* manager = SoundManager::Instance(); manager && manager->soundMode != 1) {
    a->setMute(true);
    return;
  }
  if (clip) a->playOneShot(clip.name, volume);
}

KORVALEN_REGISTER(DragonSounds);
KORVALEN_REGISTER(UnitSounds);
KORVALEN_REGISTER(StartSound);

}  // namespace world
