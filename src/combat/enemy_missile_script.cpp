#include "combat/enemy_missile_script.h"

#include "audio/sound_calls.h"
#include "engine/behaviour.h"
#include "state/keys.h"
#include "state/tags.h"

namespace {
constexpr float kSpeed = 150.0f;
constexpr int kShakePending = 100;
}  // namespace

void EnemyMissileScript::describe(engine::ClassDescription<EnemyMissileScript>& d) {
  d.field("target", &EnemyMissileScript::target).field("explosion", &EnemyMissileScript::explosion);
}

void EnemyMissileScript::onStarted() {
  // A missile never hangs in the air: one that appears while game time stands still sets it going.
  host().setTimeScale(1);
  engine::SceneObject* dragon = host().findWithTag(tags::Player);
  target = dragon ? dragon->ref() : engine::ObjectRef{};
}

void EnemyMissileScript::onFrame() {
  auto* t = target.get();
  if (!t) return;
  const engine::Vec3 aim = t->position();
  object().lookAt(aim);
  object().setPosition(engine::moveTowards(object().position(), aim, kSpeed * host().time().deltaTime));
}

void EnemyMissileScript::onTriggerContact(engine::SceneObject& other) {
  if (!other.compareTag(tags::Player) && !other.compareTag(tags::mPlayer) && !other.compareTag(tags::Road))
    return;
  // The blast goes off at the dragon, whatever the missile touched.
  if (auto* t = target.get(); t && explosion) host().clone(explosion.name, t->position(), t->rotation());
  host().store().setInt(keys::Camerashaking, kShakePending);
  audio::playShortExplosion();
  host().destroy(self());
}

KORVALEN_REGISTER(EnemyMissileScript);
