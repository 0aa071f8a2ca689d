// The host: owns scene objects and their behaviours, runs the frame loop, game time, delayed calls and
// timed sequences, loads scenes and clones templates, and links the backends (store, physics, audio).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ad_networks.h"
#include "engine/audio_backend.h"
#include "engine/behaviour.h"
#include "engine/counted_store.h"
#include "engine/input.h"
#include "engine/overlay.h"
#include "engine/physics_backend.h"
#include "engine/progress_store.h"
#include "engine/random.h"
#include "engine/scene_object.h"
#include "engine/settings.h"
#include "engine/system.h"
#include "engine/time.h"

namespace engine {

class SceneLibrary;
struct ObjectDef;
struct SceneDef;

struct EngineServices {
  ProgressStore* store = nullptr;     // required
  PhysicsBackend* physics = nullptr;  // optional: without it no contacts are simulated
  AudioBackend* audio = nullptr;      // optional: without it sounds are only counted
  std::string assetsDir;              // scenes, templates and sounds
  std::uint32_t seed = 5489u;
  FirstAdNetwork* firstAds = nullptr;  // optional: without them every advert call does nothing
  SecondAdNetwork* secondAds = nullptr;
};

struct AsyncSceneLoad {
  std::shared_ptr<bool> done = std::make_shared<bool>(false);
  bool isDone() const { return *done; }
};

class Engine {
 public:
  explicit Engine(EngineServices services);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The host the game is running in (one per process at a time).
  static Engine& current();
  static Engine* currentOrNull();

  // Services.
  ProgressStore& store() { return countedStore_; }
  // Saves the game forced with flush() (the quit's included), beside the end-of-frame commits.
  int storeFlushes() const { return countedStore_.flushes(); }
  PhysicsBackend* physics() { return services_.physics; }
  AudioBackend* audio() { return services_.audio; }
  FirstAdNetwork* firstAds() { return services_.firstAds; }
  SecondAdNetwork* secondAds() { return services_.secondAds; }
  // Scene and template files (engine/scene_files.h); behaviours use clone() and hasTemplate().
  SceneLibrary& library() { return *library_; }
  const Time& time() const { return time_; }
  void setTimeScale(float scale) { time_.timeScale = scale < 0 ? 0 : scale; }
  Random& random() { return random_; }
  InputState& input() { return input_; }
  SystemServices& system() { return system_; }
  Overlay& overlay() { return overlay_; }
  Settings& settings() { return settings_; }
  // A shared material by name, made (white, untextured) on first use; it lives as long as the host.
  Material& sharedMaterial(std::string_view name);
  bool hasSharedMaterial(std::string_view name) const { return sharedMaterials_.count(name) > 0; }
  // The first active camera marked main, in scene order, or nullptr.
  SceneObject* mainCamera() const;
  // The pixel size of a picture asset; false (and 0 x 0) when there is none.
  bool pictureSize(std::string_view name, int& width, int& height) const;
  float fixedStep() const { return fixedStep_; }
  // The listener: master volume (0 to 1) and the master pause of all sound.
  void setMasterVolume(float volume);
  float masterVolume() const { return masterVolume_; }
  void setMasterPause(bool paused);
  bool masterPaused() const { return masterPaused_; }

  // Scene objects.
  SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
  SceneObject* resolve(ObjectRef ref) const;
  // Destroys now (at the end of this frame) or after a delay of game time. Bodies leave physics at once.
  void destroy(ObjectRef ref, float delaySeconds = 0);
  void keepAcrossLoads(SceneObject& object);
  // Removes one behaviour from its object: it stops at once and is never run or found again.
  void destroyBehaviour(Behaviour& b);
  // The first active object with the tag, in scene order.
  SceneObject* findWithTag(std::string_view tag) const;
  // Every behaviour of the class, in depth-first scene order; active objects only unless asked.
  template <class T>
  std::vector<T*> findBehaviours(bool includeInactive = false) const;
  std::vector<Behaviour*> behavioursOfClass(std::string_view className, bool includeInactive) const;
  // Visits every live object depth-first in scene order (kept objects first).
  template <class F>
  void forEachObject(F&& visit) const;
  // Visits every behaviour of class T on active objects, in scene order, without allocating.
  template <class T, class F>
  void forEachBehaviour(F&& visit) const;
  SceneObject* findByPath(std::string_view path) const;
  std::vector<AudioSource*> activeAudioSources() const;

  // Clones a template at a position and rotation; returns "none" (and logs) for an unknown template.
  ObjectRef clone(std::string_view templateName, Vec3 position, Quat rotation);
  // Clones a template where its file places its root.
  ObjectRef clone(std::string_view templateName);
  bool hasTemplate(std::string_view templateName) const;
  // Clones of a template refused (it is missing or failed its check) since the engine started. The
  // first refusal is logged; the rest are counted and said in one line at the next scene load or quit,
  // so a spawner that keeps asking does not flood the log.
  int refusedClones(std::string_view templateName) const;

  // Scenes: a plain load is applied at the end of the frame; an asynchronous one a frame later.
  void loadScene(std::string_view name);
  void loadScene(int buildIndex);
  // How many scenes the build list holds.
  int buildListSize() const;
  // The name of the scene at a build index ("" past the list's end).
  std::string sceneNameAt(int buildIndex) const;
  AsyncSceneLoad loadSceneAsync(std::string_view name);
  // Between frames, loads at once. During a frame a load can only be applied at the frame's end: the
  // scene is read and checked now, and the load is asked for only if it can happen. Either way, false
  // when the scene is missing or broken (nothing changes, the error is logged), true when it is (or
  // will be, at the end of this frame) the current scene.
  bool loadSceneNow(std::string_view name);
  const std::string& currentScene() const { return currentScene_; }
  // The build list: a scene's index (-1 when it is not listed) and the name at an index ("" when none).
  int buildIndex(std::string_view sceneName) const;
  std::string sceneName(int buildIndex) const;

  // Calls a named operation of a behaviour after a delay of game time.
  void callLater(Behaviour& b, std::string_view operation, float delaySeconds);
  void startSequence(Behaviour& b, Sequence s);
  std::size_t pendingCalls() const { return timers_.size(); }
  // Drops every delayed call and timed sequence of the object's behaviours (its own delayed
  // destruction stays); returns how many were dropped.
  int cancelCalls(SceneObject& object);

  // Clicks a button: runs its bindings when it is active and interactable. False when it was not.
  bool click(Button& button, SceneObject& owner);

  // Hands an event from another thread to the next frame.
  void post(std::function<void()> event);

  // While `held` says so (a full-screen advert is up, say) the game stands still as a phone app in
  // the background does: frames hand over no events, run no hooks, pass no game time and sound is
  // paused at the device, leaving the game's own master pause as it was. It resumes as it was.
  void setFrameHold(std::function<bool()> held) { frameHold_ = std::move(held); }
  bool frameHeld() const { return held_; }

  // One frame of `realDelta` seconds.
  void frame(float realDelta);
  // Tells every behaviour the application is quitting (once), and flushes the store.
  void quit();
  bool quitRequested() const { return quitRequested_ || system_.quitAsked(); }
  void requestQuit() { quitRequested_ = true; }

  // Runs a hook, logging a fault as an error naming the behaviour, hook and object.
  template <class F>
  void guarded(Behaviour& b, const char* hook, F&& f, std::string_view operation = {});

  // Audio helpers used by AudioSource.
  ClipId clipId(std::string_view name);
  void ensureVoice(AudioSource& source);

  // Physics helpers used by RigidBody and activation.
  void syncBody(SceneObject& object);
  void removeBodies(SceneObject& object);

  // Called at the very end of every frame (the headless host renders its loopback sound here).
  std::function<void(float realDelta)> onFrameEnd;

  // For benchmarks: the steady-state frame must not allocate.
  std::size_t objectCount() const { return liveObjects_; }

 private:
  friend class SceneObject;
  friend class Behaviour;
  struct Slot {
    std::unique_ptr<SceneObject> object;
    std::uint32_t generation = 1;
  };
  struct Timer {
    double due;
    std::uint64_t order;
    ObjectRef object;
    std::int32_t behaviourIndex;  // -1: destroy the object
    std::int32_t operation;
  };
  struct TimerLater {
    bool operator()(const Timer& a, const Timer& b) const {
      return a.due != b.due ? a.due > b.due : a.order > b.order;
    }
  };
  struct RunningSequence {
    ObjectRef object;
    Behaviour* behaviour;
    Sequence sequence;
  };
  struct BodyLink {
    SceneObject* object;
    BodyId body;
    BodyMotion motion;
    Vec3 lastPosition;
    Quat lastRotation;
  };

  void reportFault(Behaviour& b, const char* hook, std::string_view operation, const char* what,
                   bool indexError);
  void onBecameActive(SceneObject& o);
  void onBecameInactive(SceneObject& o);
  void queueStart(Behaviour& b);
  void runStarts();
  void stepPhysics();
  void dispatchContacts();
  void runFrameHooks();
  void runTimers();
  void runSequences();
  void applyDestroys();
  void destroySubtree(SceneObject& o);
  void markDestroying(SceneObject& o);
  bool applySceneLoad();
  // Objects built from definitions, in build order, with the definition each came from.
  using BuiltObjects = std::vector<std::pair<const ObjectDef*, SceneObject*>>;
  void buildScene(const SceneDef& def);
  SceneObject* buildObject(const ObjectDef& od, SceneObject* parent, BuiltObjects& built);
  // Sets behaviour fields and button bindings, resolving object paths through `byPath`.
  struct PathIndex;  // built objects by the paths that scene fields use
  void applyFields(const BuiltObjects& built, const PathIndex& byPath);
  void activateBuilt(const std::vector<SceneObject*>& roots);
  template <class F>
  static void walk(SceneObject& o, F& visit);
  void indexTag(SceneObject& o, const std::string& oldTag);
  void unindexTag(SceneObject& o);
  BodyMotion motionOf(const SceneObject& o) const;

  EngineServices services_;
  CountedStore countedStore_;
  std::unique_ptr<SceneLibrary> library_;
  Time time_;
  Random random_;
  Engine* previous_;  // the host that was current before this one, current again after it
  InputState input_;
  SystemServices system_;
  Overlay overlay_;
  Settings settings_;
  std::map<std::string, Material, std::less<>> sharedMaterials_;
  float fixedStep_ = 1.0f / 60.0f;
  float masterVolume_ = 1.0f;
  bool masterPaused_ = false;
  std::function<bool()> frameHold_;
  bool held_ = false;
  double physicsAccumulator_ = 0;

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<SceneObject*> roots_;
  std::size_t liveObjects_ = 0;

  std::vector<Behaviour*> startQueue_;
  std::vector<Behaviour*> frameList_;
  std::vector<Behaviour*> overlayList_;
  bool listsDirty_ = false;
  bool behavioursDestroyed_ = false;
  std::vector<Timer> timers_;
  std::uint64_t timerOrder_ = 0;
  std::vector<RunningSequence> sequences_;
  std::vector<RunningSequence> newSequences_;
  std::vector<SceneObject*> destroyQueue_;
  std::vector<BodyLink> bodies_;
  std::vector<ContactBegin> contacts_;

  // Objects by tag, in the order they took the tag, so looking up the dragon costs no tree walk.
  std::map<std::string, std::vector<SceneObject*>, std::less<>> tagged_;

  std::string currentScene_;
  std::string pendingScene_;
  std::shared_ptr<bool> pendingAsyncDone_;
  int asyncDelayFrames_ = 0;
  bool quitRequested_ = false;
  bool quitHooksRun_ = false;
  bool inFrame_ = false;
  bool building_ = false;

  std::map<std::string, ClipId, std::less<>> clips_;
  struct RefusedClones {
    int total = 0;
    int unreported = 0;  // refused since the last line that said how many
  };
  std::map<std::string, RefusedClones, std::less<>> refusedClones_;
  void reportRefusedClones();
  struct PostedEvents;  // events handed over by other threads, behind their lock
  std::unique_ptr<PostedEvents> posted_;
  std::vector<std::function<void()>> postedSwap_;
};

template <class F>
void Engine::walk(SceneObject& o, F& visit) {
  if (o.destroying()) return;
  visit(o);
  const auto& kids = o.children();
  for (size_t i = 0; i < kids.size(); ++i) walk(*kids[i], visit);
}

template <class F>
void Engine::forEachObject(F&& visit) const {
  for (size_t i = 0; i < roots_.size(); ++i) walk(*roots_[i], visit);
}

template <class T, class F>
void Engine::forEachBehaviour(F&& visit) const {
  forEachObject([&](SceneObject& o) {
    if (!o.activeInHierarchy()) return;
    for (const auto& b : o.behaviours())
      if (auto* t = dynamic_cast<T*>(b.get()); t && !b->destroyed()) visit(*t);
  });
}

template <class T>
std::vector<T*> Engine::findBehaviours(bool includeInactive) const {
  std::vector<T*> out;
  forEachObject([&](SceneObject& o) {
    if (!includeInactive && !o.activeInHierarchy()) return;
    for (const auto& b : o.behaviours())
      if (auto* t = dynamic_cast<T*>(b.get()); t && !b->destroyed()) out.push_back(t);
  });
  return out;
}

template <class F>
void Engine::guarded(Behaviour& b, const char* hook, F&& f, std::string_view operation) {
  try {
    f();
  } catch (const std::out_of_range& e) {
    reportFault(b, hook, operation, e.what(), true);
  } catch (const std::exception& e) {
    reportFault(b, hook, operation, e.what(), false);
  }
}

}  // namespace engine
