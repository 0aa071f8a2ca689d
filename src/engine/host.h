// What a behaviour may ask of the host it runs in: game time, the progress store, scene objects
// (found, cloned, destroyed), scenes, delayed calls and sequences, and the host's services (input,
// sound, the overlay, the system around the game). The host itself (engine/engine.h) implements it
// and adds what only the program that runs the game uses: frames, quitting, the backends' wiring and
// the bookkeeping behind all of this.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input.h"
#include "engine/object_ref.h"
#include "engine/overlay.h"
#include "engine/progress_store.h"
#include "engine/random.h"
#include "engine/sequence.h"
#include "engine/settings.h"
#include "engine/system.h"
#include "engine/time.h"
#include "engine/vector.h"

namespace engine {

class Behaviour;
class SceneObject;
class PhysicsBackend;
class AudioBackend;
class FirstAdNetwork;
class SecondAdNetwork;
class SceneLibrary;
struct Material;
struct AudioSource;
struct Button;

struct AsyncSceneLoad {
  std::shared_ptr<bool> done = std::make_shared<bool>(false);
  bool isDone() const { return *done; }
};

class Host {
 public:
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // The host the game is running in (one per process at a time).
  static Host& current();
  static Host* currentOrNull();

  // Game time, and the time scale that game time runs at (0 stands still).
  const Time& time() const { return time_; }
  void setTimeScale(float scale) { time_.timeScale = scale < 0 ? 0 : scale; }

  // Services.
  ProgressStore& store() { return *store_; }
  PhysicsBackend* physics() { return physics_; }
  AudioBackend* audio() { return audio_; }
  FirstAdNetwork* firstAds() { return firstAds_; }
  SecondAdNetwork* secondAds() { return secondAds_; }
  virtual Random& random() = 0;
  virtual InputState& input() = 0;
  virtual SystemServices& system() = 0;
  virtual Overlay& overlay() = 0;
  virtual Settings& settings() = 0;
  // Scene and template files (engine/scene_files.h); behaviours use clone() and hasTemplate().
  virtual SceneLibrary& library() = 0;
  // A shared material by name, made (white, untextured) on first use; it lives as long as the host.
  virtual Material& sharedMaterial(std::string_view name) = 0;
  virtual bool hasSharedMaterial(std::string_view name) const = 0;
  // The first active camera marked main, in scene order, or nullptr.
  virtual SceneObject* mainCamera() const = 0;
  // The pixel size of a picture asset; false (and 0 x 0) when there is none.
  virtual bool pictureSize(std::string_view name, int& width, int& height) const = 0;
  virtual float fixedStep() const = 0;
  // The listener: master volume (0 to 1) and the master pause of all sound.
  virtual void setMasterVolume(float volume) = 0;
  virtual float masterVolume() const = 0;
  virtual void setMasterPause(bool paused) = 0;
  virtual bool masterPaused() const = 0;

  // Scene objects.
  virtual SceneObject* resolve(ObjectRef ref) const = 0;
  // Destroys now (at the end of this frame) or after a delay of game time. Bodies leave physics at once.
  virtual void destroy(ObjectRef ref, float delaySeconds = 0) = 0;
  virtual void keepAcrossLoads(SceneObject& object) = 0;
  // Removes one behaviour from its object: it stops at once and is never run or found again.
  virtual void destroyBehaviour(Behaviour& b) = 0;
  // The first active object with the tag, in scene order.
  virtual SceneObject* findWithTag(std::string_view tag) const = 0;
  // Every behaviour of the class, in depth-first scene order; active objects only unless asked.
  template <class T>
  std::vector<T*> findBehaviours(bool includeInactive = false) const;
  virtual std::vector<Behaviour*> behavioursOfClass(std::string_view className,
                                                    bool includeInactive) const = 0;
  // Visits every live object depth-first in scene order (kept objects first).
  template <class F>
  void forEachObject(F&& visit) const;
  // Visits every behaviour of class T on active objects, in scene order, without allocating.
  template <class T, class F>
  void forEachBehaviour(F&& visit) const;
  virtual SceneObject* findByPath(std::string_view path) const = 0;
  virtual std::vector<AudioSource*> activeAudioSources() const = 0;

  // Clones a template at a position and rotation; returns "none" (and logs) for an unknown template.
  virtual ObjectRef clone(std::string_view templateName, Vec3 position, Quat rotation) = 0;
  // Clones a template where its file places its root.
  virtual ObjectRef clone(std::string_view templateName) = 0;
  virtual bool hasTemplate(std::string_view templateName) const = 0;

  // Scenes: a plain load is applied at the end of the frame; an asynchronous one a frame later.
  virtual void loadScene(std::string_view name) = 0;
  virtual void loadScene(int buildIndex) = 0;
  virtual AsyncSceneLoad loadSceneAsync(std::string_view name) = 0;
  // Between frames, loads at once. During a frame a load can only be applied at the frame's end: the
  // scene is read and checked now, and the load is asked for only if it can happen. Either way, false
  // when the scene is missing or broken (nothing changes, the error is logged), true when it is (or
  // will be, at the end of this frame) the current scene.
  virtual bool loadSceneNow(std::string_view name) = 0;
  virtual const std::string& currentScene() const = 0;
  // The build list: how many scenes it holds, a scene's index (-1 when it is not listed) and the name
  // at an index ("" past the list's end).
  virtual int buildListSize() const = 0;
  virtual int buildIndex(std::string_view sceneName) const = 0;
  virtual std::string sceneName(int buildIndex) const = 0;

  // Calls a named operation of a behaviour after a delay of game time.
  virtual void callLater(Behaviour& b, std::string_view operation, float delaySeconds) = 0;
  virtual void startSequence(Behaviour& b, Sequence s) = 0;
  virtual std::size_t pendingCalls() const = 0;

  // Clicks a button: runs its bindings when it is active and interactable. False when it was not.
  virtual bool click(Button& button, SceneObject& owner) = 0;

 protected:
  Host() = default;
  ~Host() = default;

  template <class Object, class F>
  static void walk(Object& o, F& visit);

  Time time_;
  ProgressStore* store_ = nullptr;
  PhysicsBackend* physics_ = nullptr;
  AudioBackend* audio_ = nullptr;
  FirstAdNetwork* firstAds_ = nullptr;
  SecondAdNetwork* secondAds_ = nullptr;
  // The scene's root objects in scene order (kept objects first); the host keeps them.
  std::vector<SceneObject*> roots_;
};

// The walks below read SceneObject only through their template parameters, so they compile before
// engine/scene_object.h and are checked where they are used (behaviour.h brings both).
template <class Object, class F>
void Host::walk(Object& o, F& visit) {
  if (o.destroying()) return;
  visit(o);
  const auto& kids = o.children();
  for (size_t i = 0; i < kids.size(); ++i) walk(*kids[i], visit);
}

template <class F>
void Host::forEachObject(F&& visit) const {
  for (size_t i = 0; i < roots_.size(); ++i) walk(*roots_[i], visit);
}

template <class T, class F>
void Host::forEachBehaviour(F&& visit) const {
  forEachObject([&](auto& o) {
    if (!o.activeInHierarchy()) return;
    for (const auto& b : o.behaviours())
      if (auto* t = dynamic_cast<T*>(b.get()); t && !b->destroyed()) visit(*t);
  });
}

template <class T>
std::vector<T*> Host::findBehaviours(bool includeInactive) const {
  std::vector<T*> out;
  forEachObject([&](auto& o) {
    if (!includeInactive && !o.activeInHierarchy()) return;
    for (const auto& b : o.behaviours())
      if (auto* t = dynamic_cast<T*>(b.get()); t && !b->destroyed()) out.push_back(t);
  });
  return out;
}

}  // namespace engine
