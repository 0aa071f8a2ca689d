/*
 * The first contact with an object tagged "Road" records the failure in the store and starts a
 * chain of calls by name: one sound at once, explos 2 s later and explose 2 s after that. The flag
 * onetime keeps further contacts from starting a second chain.
 */
#include "mission/detectfailed.h"

#include "ads/ad_calls.h"
#include "audio/sound_calls.h"
#include "engine/behaviour.h"
#include "engine/log.h"
#include "state/keys.h"

namespace {
constexpr float kExplosionGap = 2.0f;
// Added to the car's position, so a car at height 3 gets its explosion at height 4.
constexpr engine::Vec3 kExplosionLift{0, 1, 0};
}  // namespace

void detectfailed::describe(engine::ClassDescription<detectfailed>& d) {
  d.field("explosionPrefab", &detectfailed::explosionPrefab)
      .field("camerobj", &detectfailed::camerobj)
      .field("car", &detectfailed::car)
      .field("onetime", &detectfailed::onetime);
  d.op("explos", &detectfailed::explos).op("explose", &detectfailed::explose);
}

void detectfailed::onStarted() {
  if (auto* camera = camerobj.get()) camera->setActive(false);
  onetime = true;
}

void detectfailed::onCollisionContact(engine::SceneObject& other) {
  if (!onetime || !other.compareTag("Road")) return;
  host().store().setInt(keys::CompleteFailed, keys::kFailure);
  onetime = false;
  if (auto* camera = camerobj.get()) camera->setActive(true);
  audio::playExplosion();
  callLater("explos", kExplosionGap);
  engine::Log::info("mission: crash onto the road on '" + object().path() + "'");
  // The failure, the camera and the sounds are already under way here, so a missing prefab or car
  // costs only the visible explosion.
  if (!explosionPrefab) return;
  if (auto* at = car.get())
    host().clone(explosionPrefab.name, at->position() + kExplosionLift, at->rotation());
}

void detectfailed::explos() {
  audio::playExplosion();
  callLater("explose", kExplosionGap);
}

void detectfailed::explose() { audio::playExplosion(); }

KORVALEN_REGISTER(detectfailed);
