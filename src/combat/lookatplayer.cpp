/*
 * Measures the distance to the dragon each frame and acts on two nested ranges: the wider one
 * turns the launcher, the narrower one also lets it compete for the shot that firingtimer marks in
 * the store.
 */
#include "combat/lookatplayer.h"

#include "engine/behaviour.h"
#include "engine/math.h"
#include "state/keys.h"
#include "state/tags.h"

namespace {
constexpr float kAimRange = 170.0f;
constexpr float kFireRange = 50.0f;
}  // namespace

void lookatplayer::describe(engine::ClassDescription<lookatplayer>& d) {
  d.field("target", &lookatplayer::target)
      .field("missilobj", &lookatplayer::missilobj)
      .field("MissilePos", &lookatplayer::MissilePos);
}

void lookatplayer::onFrame() {
  engine::SceneObject* dragon = host().findWithTag(tags::Player);
  target = dragon ? dragon->ref() : engine::ObjectRef{};
  // With no dragon, a due shot is left in the store for a later frame.
  if (!dragon) return;
  const engine::Vec3 dragonAt = dragon->position();
  const float distance = glm::length(dragonAt - object().position());
  // At 100 units it only turns; at 50 it turns first and may then fire.
  if (distance <= kAimRange) object().lookAt(dragonAt);
  auto& store = host().store();
  // One key for the whole scene: the first launcher in range takes the tick, the others see it taken.
  if (distance <= kFireRange && store.getInt(keys::fireingstart) == keys::kShotDue) {
    store.setInt(keys::fireingstart, keys::kShotTaken);
    if (auto* muzzle = MissilePos.get(); muzzle && missilobj)
      host().clone(missilobj.name, muzzle->position(), muzzle->rotation());
  }
}

KORVALEN_REGISTER(lookatplayer);
