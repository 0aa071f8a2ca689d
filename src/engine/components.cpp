/*
 * Carries out the component operations that reach a backend: pushing bodies, choosing a renderer's
 * material and playing sound. Settings are kept in the component's own fields and passed on only
 * when there is an owner, a backend and a body or voice. Pushes and plays are counted before the
 * backend is asked, so the counters also work without physics or audio.
 */
#include "engine/components.h"

#include "engine/engine.h"
#include "engine/scene_object.h"

namespace engine {

void RigidBody::setKinematic(bool kinematic) {
  if (isKinematic == kinematic) return;
  isKinematic = kinematic;
  // syncBody changes the motion type of the existing body, or creates one if the object should
  // have it and does not.
  if (owner) engineOf(owner->host()).syncBody(*owner);
}

void RigidBody::setUseGravity(bool gravity) {
  useGravity = gravity;
  if (owner && body) {
    if (auto* p = owner->host().physics()) p->setGravity(body, gravity);
  }
}

void RigidBody::addForce(Vec3 force, ForceMode mode) {
  // Every push is recorded; a kinematic body is moved by its transform, so physics ignores it.
  ++pushes;
  (mode == ForceMode::Force ? totalForce : totalImpulse) += force;
  if (!isKinematic && owner && body) {
    if (auto* p = owner->host().physics()) p->addForce(body, force, mode);
  }
}

Vec3 RigidBody::velocity() const {
  if (owner && body) {
    if (auto* p = owner->host().physics()) return p->linearVelocity(body);
  }
  return {0, 0, 0};
}

void RigidBody::setVelocity(Vec3 v) {
  if (owner && body) {
    if (auto* p = owner->host().physics()) p->setLinearVelocity(body, v);
  }
}

Material* Renderer::shared() const {
  if (sharedMaterial.empty() || !owner) return nullptr;
  return &owner->host().sharedMaterial(sharedMaterial);
}

const Material& Renderer::shown() const {
  const Material* s = shared();
  return s ? *s : material;
}

Material& Renderer::instance() {
  if (const Material* s = shared()) {
    // The copy comes before the clear, which empties the name shared() looks up. Later calls
    // therefore skip the copy and keep changes made to the own material.
    material = *s;
    sharedMaterial.clear();
  }
  return material;
}

void AudioSource::applyGain() {
  if (!owner || !voice) return;
  // Muting leaves `volume` untouched: at 0.6 the voice gets 0 while muted and 0.6 again
  // afterwards.
  if (auto* a = owner->host().audio()) a->setGain(voice, (mute || !enabled) ? 0.0f : volume);
}

void AudioSource::countPlay(const std::string& clipName) {
  ++plays;
  lastClip = clipName;
  for (auto& [name, count] : clipPlays)
    if (name == clipName) {
      ++count;
      return;
    }
  clipPlays.emplace_back(clipName, 1);
}

int AudioSource::playsOf(std::string_view clipName) const {
  for (const auto& [name, count] : clipPlays)
    if (name == clipName) return count;
  return 0;
}

void AudioSource::play() {
  if (!enabled || !owner || !owner->activeInHierarchy()) return;
  countPlay(clip);
  if (auto* a = owner->host().audio()) {
    // The voice is created at the first play. A clip that cannot be loaded has id 0, so the play
    // is counted but stays silent.
    engineOf(owner->host()).ensureVoice(*this);
    if (ClipId id = engineOf(owner->host()).clipId(clip)) a->play(voice, id, loop);
  }
}

void AudioSource::stop() {
  if (!owner || !voice) return;
  if (auto* a = owner->host().audio()) a->stop(voice);
}

void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
  if (clipName.empty() || !enabled || !owner || !owner->activeInHierarchy()) return;
  countPlay(clipName);
  if (auto* a = owner->host().audio()) {
    engineOf(owner->host()).ensureVoice(*this);
    if (ClipId id = engineOf(owner->host()).clipId(clipName)) a->playOneShot(voice, id, volumeScale);
  }
}

void AudioSource::setMute(bool m) {
  mute = m;
  applyGain();
}

void AudioSource::setVolume(float v) {
  volume = v < 0 ? 0 : (v > 1 ? 1 : v);
  applyGain();
}

void AudioSource::setEnabled(bool e) {
  enabled = e;
  applyGain();
  if (e && playOnStart && owner && owner->activeInHierarchy()) play();
}

bool AudioSource::isPlaying() const {
  if (!owner || !voice) return false;
  if (auto* a = owner->host().audio()) return a->isPlaying(voice);
  return false;
}

}  // namespace engine
