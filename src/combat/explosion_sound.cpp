/*
 * Reads the sound mode once, at start, so a later change does not reach an effect already started;
 * without a manager nothing is enabled.
 */
#include "combat/explosion_sound.h"

#include "audio/sound_manager.h"
#include "engine/scene_object.h"

void ExplosionSound::describe(engine::ClassDescription<ExplosionSound>&) {}

void ExplosionSound::onStarted() {
  const SoundManager* manager = SoundManager::Instance();
  if (!manager || manager->soundMode != 1) return;
  if (auto* source = object().component<engine::AudioSource>()) source->setEnabled(true);
}

KORVALEN_REGISTER(ExplosionSound);
