/*
 * Keeps the cached runnable_ flag in step with the enabled flag, and passes delayed calls and
 * sequences on to the host with this behaviour as their owner.
 */
#include "engine/behaviour.h"

#include "engine/engine.h"
#include "engine/scene_object.h"

namespace engine {

void Behaviour::refreshRunnable() {
  runnable_ = enabled_ && object_ && object_->activeInHierarchy() && !object_->destroying();
}

void Behaviour::setEnabled(bool e) {
  // A destroyed behaviour can't be enabled again, and a repeated value must not queue another
  // start.
  if (enabled_ == e || destroyed_) return;
  enabled_ = e;
  refreshRunnable();
  // A behaviour that was never started gets its start once it is enabled on an active object.
  if (e && created_ && !started_ && object_ && object_->activeInHierarchy())
    engineOf(host()).queueStart(*this);
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && object_ && object_->activeInHierarchy() && !object_->destroying();
}

ObjectRef Behaviour::self() const { return object_ ? object_->ref() : ObjectRef{}; }

// Needs an attached object: unlike self(), it has no answer for a null object_.
Host& Behaviour::host() const { return object_->host(); }

void Behaviour::callLater(std::string_view operation, float delaySeconds) {
  host().callLater(*this, operation, delaySeconds);
}

void Behaviour::startSequence(Sequence sequence) { host().startSequence(*this, std::move(sequence)); }

}  // namespace engine
