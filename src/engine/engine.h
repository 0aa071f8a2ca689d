// The host: owns scene objects and their behaviours, runs the frame loop, game time, delayed calls and
// timed sequences, loads scenes and clones templates, and links the backends (store, physics, audio).
// Behaviours see it as engine::Host (engine/host.h); the program that runs the game, the scenario
// runner and tests hold it as Engine.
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
#include "engine/host.h"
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

class Engine final : public Host {
 public:
  explicit Engine(EngineServices services);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The host the game is running in (one per process at a time).
  static Engine& current();
  static Engine* currentOrNull();

  // The behaviours' services (engine/host.h).
  Random& random() override { return random_; }
  InputState& input() override { return input_; }
  SystemServices& system() override { return system_; }
  const SystemServices& system() const { return system_; }
  Overlay& overlay() override { return overlay_; }
  Settings& settings() override { return settings_; }
  SceneLibrary& library() override { return *library_; }
  Material& sharedMaterial(std::string_view name) override;
  bool hasSharedMaterial(std::string_view name) const override { return sharedMaterials_.count(name) > 0; }
  SceneObject* mainCamera() const override;
  bool pictureSize(std::string_view name, int& width, int& height) const override;
  float fixedStep() const override { return fixedStep_; }
  void setMasterVolume(float volume) override;
  float masterVolume() const override { return masterVolume_; }
  void setMasterPause(bool paused) override;
  bool masterPaused() const override { return masterPaused_; }

  SceneObject* resolve(ObjectRef ref) const override;
  void destroy(ObjectRef ref, float delaySeconds = 0) override;
  void keepAcrossLoads(SceneObject& object) override;
  void destroyBehaviour(Behaviour& b) override;
  SceneObject* findWithTag(std::string_view tag) const override;
  std::vector<Behaviour*> behavioursOfClass(std::string_view className, bool includeInactive) const override;
  SceneObject* findByPath(std::string_view path) const override;
  std::vector<AudioSource*> activeAudioSources() const override;

  ObjectRef clone(std::string_view templateName, Vec3 position, Quat rotation) override;
  ObjectRef clone(std::string_view templateName) override;
  bool hasTemplate(std::string_view templateName) const override;

  void loadScene(std::string_view name) override;
  void loadScene(int buildIndex) override;
  AsyncSceneLoad loadSceneAsync(std::string_view name) override;
  bool loadSceneNow(std::string_view name) override;
  const std::string& currentScene() const override { return currentScene_; }
  int buildListSize() const override;
  int buildIndex(std::string_view sceneName) const override;
  std::string sceneName(int buildIndex) const override;

  void callLater(Behaviour& b, std::string_view operation, float delaySeconds) override;
  void startSequence(Behaviour& b, Sequence s) override;
  std::size_t pendingCalls() const override { return timers_.size(); }

  bool click(Button& button, SceneObject& owner) override;

  // What only the host's own code uses.
  SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
  // Saves the game forced with flush() (the quit's included), beside the end-of-frame commits.
  int storeFlushes() const { return countedStore_.flushes(); }
  // Clones of a template refused (it is missing or failed its check) since the engine started. The
  // first refusal is logged; the rest are counted and said in one line at the next scene load or quit,
  // so a spawner that keeps asking does not flood the log.
  int refusedClones(std::string_view templateName) const;
  // Drops every delayed call and timed sequence of the object's behaviours (its own delayed
  // destruction stays); returns how many were dropped.
  int cancelCalls(SceneObject& object);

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
  // The host says the application is pausing (see Behaviour::onApplicationPause): the hooks run at
  // the start of the next frame, once however often it is said before then.
  void pauseApplication();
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
  void indexTag(SceneObject& o, const std::string& oldTag);
  void unindexTag(SceneObject& o);
  BodyMotion motionOf(const SceneObject& o) const;

  EngineServices services_;
  CountedStore countedStore_;
  std::unique_ptr<SceneLibrary> library_;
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
  std::vector<SceneObject*> parentsToPrune_;  // parents losing children in applyDestroys
  bool rootsToPrune_ = false;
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
  bool pauseHooksPending_ = false;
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

// The host behind a behaviour's view of it, for the engine's own code (components, behaviours' base).
inline Engine& engineOf(Host& host) { return static_cast<Engine&>(host); }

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
