// The base of every game behaviour: its hooks, its enabled flag, and the services it uses most
// (delayed calls by name, timed sequences, destroying objects). This is the one header a behaviour
// includes: with it come scene objects and their components, the host's services and the log, and
// nothing of the libraries behind them.
#pragma once

#include <string_view>

#include "engine/class_info.h"
#include "engine/object_ref.h"
#include "engine/sequence.h"

namespace engine {

class SceneObject;
class Engine;
class Host;

class Behaviour {
 public:
  virtual ~Behaviour() = default;
  virtual const ClassInfo& classInfo() const = 0;

  // Hooks. Created: when the object is first active. Started: once, before the first frame, while
  // enabled. Frame: every frame while enabled and active. Contacts: when a contact with `other` begins.
  virtual void onCreated() {}
  virtual void onStarted() {}
  virtual void onFrame() {}
  virtual void onTriggerContact(SceneObject& other) { (void)other; }
  virtual void onCollisionContact(SceneObject& other) { (void)other; }
  virtual void onOverlay() {}
  virtual void onSceneLoaded(std::string_view sceneName) { (void)sceneName; }
  virtual void onApplicationQuit() {}
  // The player left the game (the window lost focus or was minimised) or pressed the Back key: a
  // game in progress pauses itself. Runs at the start of the next frame, while active and enabled.
  virtual void onApplicationPause() {}

  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool created() const { return created_; }
  bool started() const { return started_; }
  // Removed from its object by the host (see Engine::destroyBehaviour).
  bool destroyed() const { return destroyed_; }

  SceneObject& object() const { return *object_; }
  ObjectRef self() const;
  Host& host() const;

  // Calls one of this behaviour's named operations after `delaySeconds` of game time.
  void callLater(std::string_view operation, float delaySeconds);
  // Starts a timed sequence that lives as long as this behaviour.
  void startSequence(Sequence sequence);

 private:
  friend class Engine;
  friend class SceneObject;
  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyed_ = false;
  // Enabled, on an object active in the hierarchy and not being destroyed: kept up to date by the
  // host so the per-frame loop reads one flag of the behaviour and nothing of its object.
  bool runnable_ = false;
  void refreshRunnable();
};

}  // namespace engine

// Everything a behaviour reaches through its host.
#include "engine/host.h"
#include "engine/log.h"
#include "engine/scene_object.h"
