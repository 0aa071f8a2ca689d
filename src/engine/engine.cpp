/*
 * Owns the scene objects in numbered slots and advances the game one frame at a time. A frame runs
 * posted events, starts waiting behaviours, steps physics, runs frame hooks, timers and sequences,
 * and only then frees destroyed objects and swaps the scene. Destruction has two phases, marking
 * at once and freeing later, so raw pointers in the run lists stay valid while hooks run. Anything
 * kept for longer uses an ObjectRef, whose generation stops matching once its slot is freed.
 * Posted events are the state shared with other threads, and they have their own mutex.
 */
#include "engine/engine.h"

#include <algorithm>
#include <mutex>

#include "engine/log.h"
#include "engine/math.h"
#include "engine/scene_files.h"

namespace engine {

namespace {
// The engine constructed last. Each engine remembers the one before it and puts it back when
// destroyed, so engines can nest.
Engine* g_current = nullptr;
}

// Events waiting for the next frame. post() may run on another thread, so both adding to the list
// and taking it over hold the mutex.
struct Engine::PostedEvents {
  std::mutex mutex;
  std::vector<std::function<void()>> events;
};

// Needs a live engine, since the pointer is dereferenced unchecked; code that may run without one
// uses currentOrNull.
Engine& Engine::current() { return *g_current; }
Engine* Engine::currentOrNull() { return g_current; }
Host& Host::current() { return *g_current; }
Host* Host::currentOrNull() { return g_current; }

Engine::Engine(EngineServices services)
    : services_(std::move(services)),
      countedStore_(services_.store),
      library_(std::make_unique<SceneLibrary>()),
      random_(services_.seed),
      previous_(g_current),
      posted_(std::make_unique<PostedEvents>()) {
  g_current = this;
  store_ = &countedStore_;  // behaviours reach the store through the counter, as scenarios read it
  physics_ = services_.physics;
  audio_ = services_.audio;
  firstAds_ = services_.firstAds;
  secondAds_ = services_.secondAds;
  slots_.resize(1);  // slot 0 stays empty so a default handle is "none"
  slots_.reserve(4096);
  // These lists grow while frames run; up to the sizes given here they do so without reallocating.
  timers_.reserve(16384);
  frameList_.reserve(16384);
  startQueue_.reserve(1024);
  parentsToPrune_.reserve(256);
  contacts_.reserve(256);
  if (!services_.assetsDir.empty()) {
    library_->open(services_.assetsDir);
    settings_.load(services_.assetsDir + "/settings.json");
  }
}

int Engine::buildListSize() const { return static_cast<int>(library_->buildList().size()); }

bool Engine::pictureSize(std::string_view name, int& width, int& height) const {
  return library_->pictureSize(name, width, height);
}

// Looking up an unknown name adds a default material under it, so the result is always a usable
// reference, but the call can change the map.
Material& Engine::sharedMaterial(std::string_view name) {
  auto it = sharedMaterials_.find(name);
  if (it == sharedMaterials_.end()) it = sharedMaterials_.emplace(std::string(name), Material{}).first;
  return it->second;
}

// The walk visits all objects; `found` is set once, so the first active main camera in walk order
// wins.
SceneObject* Engine::mainCamera() const {
  SceneObject* found = nullptr;
  forEachObject([&](SceneObject& o) {
    if (!found && o.activeInHierarchy() && o.component<Camera>() && o.component<Camera>()->main) found = &o;
  });
  return found;
}

// The behaviour keeps its place among its object's behaviours, so the indexes that timers hold
// still point at the right one; they check destroyed_ before calling.
void Engine::destroyBehaviour(Behaviour& b) {
  b.destroyed_ = true;
  b.enabled_ = false;
  b.runnable_ = false;
  // The lists are walked by index while hooks run, so they are swept with the frame's destruction.
  behavioursDestroyed_ = true;
}

Engine::~Engine() {
  // Tear down without running hooks: the store and backends outlive us only as long as the caller says.
  sequences_.clear();
  newSequences_.clear();
  // Marking removes the physics bodies while the backend can still be reached. Roots that were not
  // queued are not freed by applyDestroys but together with the slots.
  for (auto* r : std::vector<SceneObject*>(roots_)) markDestroying(*r);
  applyDestroys();
  // An engine that is no longer the current one leaves the pointer alone.
  if (g_current == this) g_current = previous_;
}

// A freed slot is reused before the vector grows. It keeps the generation that destroySubtree
// raised: slot 7 freed at generation 3 comes back with 4, so handles holding 3 no longer resolve.
SceneObject& Engine::createObject(std::string name, SceneObject* parent) {
  std::uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  // Taken only after the vector may have grown, because growth would move the slots and leave an
  // earlier reference dangling.
  Slot& slot = slots_[index];
  slot.object = std::make_unique<SceneObject>(*this, ObjectRef{index, slot.generation}, std::move(name));
  SceneObject& o = *slot.object;
  ++liveObjects_;
  o.parent_ = parent;
  if (parent)
    parent->children_.push_back(&o);
  else
    roots_.push_back(&o);
  // With building_ set, the active state is not refreshed here, so whoever sets the flag has to
  // see to it later.
  if (!building_) o.refreshActive(parent ? parent->activeInHierarchy_ : true);
  return o;
}

// Gives null for the empty slot 0, an index out of range or an old generation. An object marked
// for destruction still resolves until it is freed, so callers that mind also test destroying_.
SceneObject* Engine::resolve(ObjectRef ref) const {
  if (ref.index == 0 || ref.index >= slots_.size()) return nullptr;
  const Slot& s = slots_[ref.index];
  return s.generation == ref.generation ? s.object.get() : nullptr;
}

void Engine::destroy(ObjectRef ref, float delaySeconds) {
  SceneObject* o = resolve(ref);
  if (!o || o->destroying_) return;
  if (delaySeconds > 0) {
    // The two -1 values stand where a behaviour and operation index would be; runTimers takes a
    // negative behaviour index as a delayed destruction.
    timers_.push_back({time_.time + delaySeconds, timerOrder_++, ref, -1, -1});
    std::push_heap(timers_.begin(), timers_.end(), TimerLater{});
    return;
  }
  // The mark takes effect at once, while the memory stays until applyDestroys, so a hook may
  // destroy its own object and still return normally.
  markDestroying(*o);
  destroyQueue_.push_back(o);
}

// Marks the whole subtree, which applyDestroys depends on to tell queued roots from their queued
// descendants. Clearing runnable_ stops frame hooks, and bodies leave physics at once rather than
// at the end of the frame.
void Engine::markDestroying(SceneObject& o) {
  o.destroying_ = true;
  for (auto& b : o.behaviours_) b->runnable_ = false;
  removeBodies(o);
  for (auto* c : o.children_) markDestroying(*c);
}

void Engine::keepAcrossLoads(SceneObject& object) {
  // Only whole trees are kept, so the root carries the mark.
  SceneObject* root = &object;
  while (root->parent_) root = root->parent_;
  // applySceneLoad looks for this mark on roots only; on a child it would have no effect.
  root->kept_ = true;
}

SceneObject* Engine::findWithTag(std::string_view tag) const {
  auto it = tagged_.find(tag);
  if (it == tagged_.end()) return nullptr;
  for (SceneObject* o : it->second)
    if (o->activeInHierarchy_ && !o->destroying_) return o;
  return nullptr;
}

// Called with tag_ already changed: the old tag says where to remove the object, the new one where
// to add it. Untagged objects are not indexed, so findWithTag cannot find them by that tag.
void Engine::indexTag(SceneObject& o, const std::string& oldTag) {
  if (oldTag != kUntagged) {
    auto it = tagged_.find(oldTag);
    if (it != tagged_.end()) {
      auto& v = it->second;
      v.erase(std::remove(v.begin(), v.end(), &o), v.end());
    }
  }
  if (o.tag_ != kUntagged) tagged_[o.tag_].push_back(&o);
}

void Engine::unindexTag(SceneObject& o) {
  if (o.tag_ == kUntagged) return;
  auto it = tagged_.find(o.tag_);
  if (it == tagged_.end()) return;
  auto& v = it->second;
  v.erase(std::remove(v.begin(), v.end(), &o), v.end());
}

std::vector<Behaviour*> Engine::behavioursOfClass(std::string_view className, bool includeInactive) const {
  std::vector<Behaviour*> out;
  forEachObject([&](SceneObject& o) {
    if (!includeInactive && !o.activeInHierarchy()) return;
    for (const auto& b : o.behaviours())
      if (!b->destroyed() && b->classInfo().name == className) out.push_back(b.get());
  });
  return out;
}

// For "Canvas/Menu/Play" the head picks a root named Canvas, then findChild is asked for Menu and
// for Play. Roots may share a name, so if one lacks the rest of the path the next is tried.
SceneObject* Engine::findByPath(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (auto* r : roots_) {
    if (r->destroying_ || r->name_ != head) continue;
    SceneObject* o = r;
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    while (o && !rest.empty()) {
      const size_t s = rest.find('/');
      o = o->findChild(rest.substr(0, s));
      rest = s == std::string_view::npos ? std::string_view{} : rest.substr(s + 1);
    }
    if (o && !o->destroying_) return o;
  }
  return nullptr;
}

std::vector<AudioSource*> Engine::activeAudioSources() const {
  std::vector<AudioSource*> out;
  forEachObject([&](SceneObject& o) {
    if (o.activeInHierarchy() && o.component<AudioSource>() && o.component<AudioSource>()->enabled)
      out.push_back(o.component<AudioSource>());
  });
  return out;
}

void Engine::reportFault(Behaviour& b, const char* hook, std::string_view operation, const char* what,
                         bool indexError) {
  std::string where = hook;
  if (!operation.empty()) where.append(" ").append(operation);
  Log::error(std::string("engine: ") + (indexError ? "index error" : "fault") + " in " + b.classInfo().name +
             " (" + where + ") on object '" + b.object().path() + "': " + what);
}

// The flag keeps a behaviour from being queued twice when its object is switched off and on before
// the queue runs.
void Engine::queueStart(Behaviour& b) {
  if (b.startQueued_ || b.started_) return;
  b.startQueued_ = true;
  startQueue_.push_back(&b);
}

void Engine::onBecameActive(SceneObject& o) {
  syncBody(o);
  if (AudioSource* a = o.component<AudioSource>(); a && a->playOnStart) a->play();
  // Walked by index because onCreated may add behaviours to this object, which would invalidate
  // iterators.
  for (size_t i = 0; i < o.behaviours_.size(); ++i) {
    Behaviour& b = *o.behaviours_[i];
    if (!b.created_) {
      // Set before the hook runs, so a hook that toggles its own object does not cause a second
      // creation.
      b.created_ = true;
      guarded(b, "when created", [&] { b.onCreated(); });
    }
    // The hook may have destroyed or deactivated the object; the remaining behaviours then wait
    // for the next activation.
    if (o.destroying_ || !o.activeInHierarchy_) return;
    if (b.enabled_ && !b.started_) queueStart(b);
  }
}

// The physics body is destroyed, not paused. A later activation builds a new one from the
// transform and component settings, so velocity does not carry over.
void Engine::onBecameInactive(SceneObject& o) {
  syncBody(o);
  if (AudioSource* a = o.component<AudioSource>()) a->stop();
}

void Engine::runStarts() {
  // The size is read again on each pass, so behaviours queued by an onStarted hook start in this
  // same frame.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Behaviour* b = startQueue_[i];
    // Cleared before the check, so a behaviour that is inactive now can be queued again when it
    // becomes active.
    b->startQueued_ = false;
    if (b->started_ || !b->isActiveAndEnabled()) continue;
    b->started_ = true;
    guarded(*b, "when started", [&] { b->onStarted(); });
    // Entered only after onStarted, so a behaviour gets no frame hook before its start hook.
    if (b->classInfo().hasFrameHook) frameList_.push_back(b);
    if (b->classInfo().hasOverlayHook) overlayList_.push_back(b);
  }
  startQueue_.clear();
}

BodyMotion Engine::motionOf(const SceneObject& o) const {
  const RigidBody* rb = o.component<RigidBody>();
  if (!rb) return BodyMotion::Kinematic;  // a bare collider follows its transform
  return rb->isKinematic ? BodyMotion::Kinematic : BodyMotion::Dynamic;
}

// Brings the object's single physics body in line with its state by creating, updating or removing
// it. The body id lives in the RigidBody if there is one, otherwise in the object itself for bare
// colliders.
void Engine::syncBody(SceneObject& o) {
  PhysicsBackend* p = services_.physics;
  if (!p) return;
  RigidBody* rb = o.component<RigidBody>();
  BodyId& id = rb ? rb->body : o.colliderBody_;
  const bool wanted = o.activeInHierarchy_ && !o.destroying_ && (rb || !o.colliders_.empty());
  if (!wanted) {
    removeBodies(o);
    return;
  }
  const BodyMotion motion = motionOf(o);
  // An existing body only has its motion type changed; shapes, scale and mass are read when a body
  // is created.
  if (id) {
    p->setMotion(id, motion);
    for (auto& link : bodies_)
      if (link.body == id) link.motion = motion;
    return;
  }
  BodyDesc desc;
  desc.position = o.position();
  desc.rotation = o.rotation();
  desc.motion = motion;
  desc.mass = rb ? rb->mass : 1.0f;
  desc.gravity = rb ? rb->useGravity : false;
  // The packed handle comes back in contact reports, where dispatchContacts turns it into an
  // object again.
  desc.user = o.ref().packed();
  const Vec3 s = glm::abs(o.lossyScale());
  // A radius cannot stretch unevenly, so it takes the largest axis scale, while height follows y.
  // At scale (1, 2, 3) a radius of 0.5 becomes 1.5 and a height of 2 becomes 4.
  const float maxScale = std::max({s.x, s.y, s.z});
  for (const Collider& c : o.colliders_) {
    ColliderShape shape = c.shape;
    shape.center *= s;
    shape.size *= s;
    shape.radius *= maxScale;
    shape.height *= s.y;
    desc.shapes.push_back(shape);
  }
  id = p->createBody(desc);
  // Recording the creation pose as the last one keeps the first step from pushing it to physics
  // again.
  bodies_.push_back({&o, id, motion, desc.position, desc.rotation});
}

// Resetting the id makes a second call do nothing, which matters because both markDestroying and
// destroySubtree call this. The link is replaced by the last one, so bodies_ keeps no particular
// order.
void Engine::removeBodies(SceneObject& o) {
  PhysicsBackend* p = services_.physics;
  RigidBody* rb = o.component<RigidBody>();
  BodyId& id = rb ? rb->body : o.colliderBody_;
  if (!id) return;
  if (p) p->destroyBody(id);
  for (size_t i = 0; i < bodies_.size(); ++i) {
    if (bodies_[i].body == id) {
      bodies_[i] = bodies_.back();
      bodies_.pop_back();
      break;
    }
  }
  id = 0;
}

void Engine::stepPhysics() {
  PhysicsBackend* p = services_.physics;
  if (!p) return;
  // Game time is spent in whole fixed steps and the rest carries over: with a step of 0.02, a
  // delta of 0.05 runs two steps and leaves 0.01.
  physicsAccumulator_ += time_.deltaTime;
  int steps = 0;
  // At most five steps run in one frame.
  while (physicsAccumulator_ >= fixedStep_ && steps < 5) {
    physicsAccumulator_ -= fixedStep_;
    ++steps;
    // Push the poses that game code set since the last step; dynamic bodies only when teleported.
    for (auto& link : bodies_) {
      Vec3 pos;
      Quat rot;
      link.object->worldPose(pos, rot);
      // The comparison is exact, so it picks out objects moved by something other than the
      // previous step.
      if (pos != link.lastPosition || rot != link.lastRotation) {
        p->setPose(link.body, pos, rot);
        link.lastPosition = pos;
        link.lastRotation = rot;
      }
    }
    contacts_.clear();
    p->step(fixedStep_, contacts_);
    for (auto& link : bodies_) {
      if (link.motion != BodyMotion::Dynamic) continue;
      Vec3 pos;
      Quat rot;
      p->pose(link.body, pos, rot);
      link.object->setPosition(pos);
      link.object->setRotation(rot);
      // Read back from the object instead of keeping `pos`, since passing through a parent's
      // transform can round the values, and the exact comparison above would then see a move that
      // nobody made.
      link.object->worldPose(link.lastPosition, link.lastRotation);
    }
    // Delivered after all poses are written, so handlers see positions from after the step, and
    // after the loop over bodies_, which handlers may change.
    dispatchContacts();
  }
  // A long stall does not turn into a burst of catch-up steps.
  if (physicsAccumulator_ > fixedStep_) physicsAccumulator_ = 0;
}

void Engine::dispatchContacts() {
  for (size_t i = 0; i < contacts_.size(); ++i) {
    const ContactBegin c = contacts_[i];
    SceneObject* a = resolve(ObjectRef::unpack(c.userA));
    SceneObject* b = resolve(ObjectRef::unpack(c.userB));
    // A contact with an object already being destroyed (a fireball spent on an earlier contact of
    // this step) is not reported; otherwise both sides hear of it, even if the first one to handle
    // it destroys the other (the dragon removing the missile that the missile's own handler needs).
    if (!a || !b || a->destroying_ || b->destroying_) continue;
    auto deliver = [&](SceneObject* self, SceneObject* other) {
      // Indexed because a handler may add behaviours. Enabled and active are tested for each one,
      // as an earlier handler may have switched them off.
      for (size_t k = 0; k < self->behaviours_.size(); ++k) {
        Behaviour& beh = *self->behaviours_[k];
        if (!beh.enabled_ || !self->activeInHierarchy_) continue;
        if (c.trigger)
          guarded(beh, "trigger contact", [&] { beh.onTriggerContact(*other); });
        else
          guarded(beh, "collision contact", [&] { beh.onCollisionContact(*other); });
      }
    };
    deliver(a, b);
    deliver(b, a);
  }
}

void Engine::runFrameHooks() {
  for (size_t i = 0; i < frameList_.size(); ++i) {
    Behaviour* b = frameList_[i];
    // Objects destroyed earlier in the frame are still in the list; a cleared runnable_ skips them
    // until applyDestroys takes them out.
    if (b->runnable_) guarded(*b, "every frame", [b] { b->onFrame(); });
  }
}

// Stores a handle and indexes instead of pointers, so a call that outlasts its object is simply
// dropped. A negative delay counts as zero, and a zero delay requested in a frame hook fires in
// the same frame, because timers run after those hooks.
void Engine::callLater(Behaviour& b, std::string_view operation, float delaySeconds) {
  const int op = b.classInfo().operationIndex(operation);
  if (op < 0) {
    Log::warning("engine: " + b.classInfo().name + " has no operation '" + std::string(operation) +
                 "' to call later");
    return;
  }
  SceneObject& o = b.object();
  int index = -1;
  for (size_t i = 0; i < o.behaviours_.size(); ++i)
    if (o.behaviours_[i].get() == &b) index = static_cast<int>(i);
  timers_.push_back({time_.time + std::max(0.0f, delaySeconds), timerOrder_++, o.ref(), index, op});
  std::push_heap(timers_.begin(), timers_.end(), TimerLater{});
}

// Drops the object's delayed calls and running sequences and returns how many there were. A
// delayed destruction has a negative behaviour index and stays scheduled.
int Engine::cancelCalls(SceneObject& object) {
  const ObjectRef ref = object.ref();
  const auto ownCall = [ref](const Timer& t) { return t.object == ref && t.behaviourIndex >= 0; };
  const auto before = timers_.size();
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), ownCall), timers_.end());
  // Removing entries from the middle breaks the heap order that runTimers needs to find the
  // earliest timer at the front.
  std::make_heap(timers_.begin(), timers_.end(), TimerLater{});
  int dropped = static_cast<int>(before - timers_.size());
  for (auto* list : {&sequences_, &newSequences_}) {
    for (RunningSequence& rs : *list) {
      if (rs.object != ref || rs.sequence.done()) continue;
      // Emptied rather than erased, so positions stay right for a walk in runSequences that may be
      // under way.
      rs.sequence.reset();
      ++dropped;
    }
  }
  return dropped;
}

void Engine::runTimers() {
  // Calls scheduled while firing wait for the next frame even when already due.
  const std::uint64_t firstNew = timerOrder_;
  while (!timers_.empty() && timers_.front().due <= time_.time && timers_.front().order < firstNew) {
    std::pop_heap(timers_.begin(), timers_.end(), TimerLater{});
    // Copied and popped before anything is called, because the operation may schedule new timers
    // and reorder the heap.
    const Timer t = timers_.back();
    timers_.pop_back();
    SceneObject* o = resolve(t.object);
    if (!o || o->destroying_) continue;
    // This is the delayed form of destroy(), finished with the same mark and queue steps.
    if (t.behaviourIndex < 0) {
      markDestroying(*o);
      destroyQueue_.push_back(o);
      continue;
    }
    Behaviour& b = *o->behaviours_[t.behaviourIndex];
    if (b.destroyed_) continue;
    const OperationInfo& op = b.classInfo().operations[t.operation];
    guarded(
        b, "delayed call", [&] { op.call(b, OperationArg{}); }, op.name);
  }
}

void Engine::startSequence(Behaviour& b, Sequence s) {
  RunningSequence rs{b.self(), &b, std::move(s)};
  // A sequence runs up to its first wait at once, like a direct call.
  guarded(b, "timed sequence", [&] { rs.sequence.resume(); });
  if (rs.sequence.done()) return;
  // Started between frames (a scenario's press), its first wait ends in the very next frame, as it
  // would for a press handled at the start of that frame.
  (inFrame_ ? newSequences_ : sequences_).push_back(std::move(rs));
}

void Engine::runSequences() {
  for (size_t i = 0; i < sequences_.size(); ++i) {
    // The reference holds across resume() within a frame, because sequences started meanwhile go
    // to newSequences_ and do not grow this vector.
    RunningSequence& rs = sequences_[i];
    SceneObject* o = resolve(rs.object);
    if (!o || o->destroying_) {
      rs.sequence.reset();
      continue;
    }
    guarded(*rs.behaviour, "timed sequence", [&] { rs.sequence.resume(); });
  }
  sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(),
                                  [](const RunningSequence& rs) { return rs.sequence.done(); }),
                   sequences_.end());
  // Sequences started during this frame have already run to their first wait: they go on next frame.
  for (auto& s : newSequences_) sequences_.push_back(std::move(s));
  newSequences_.clear();
}

// Works in a fixed order: clear the run lists, detach the dead from their parents, then free them.
// A behaviour destroyed on its own only needs the first part, so an empty queue alone does not end
// the call.
void Engine::applyDestroys() {
  if (destroyQueue_.empty() && !behavioursDestroyed_) return;
  behavioursDestroyed_ = false;
  // Reads through the behaviour to its object, so the lists must be swept while both still exist.
  auto dead = [](Behaviour* b) { return b->object_->destroying_ || b->destroyed_; };
  frameList_.erase(std::remove_if(frameList_.begin(), frameList_.end(), dead), frameList_.end());
  overlayList_.erase(std::remove_if(overlayList_.begin(), overlayList_.end(), dead), overlayList_.end());
  startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(), dead), startQueue_.end());
  auto deadSeq = [](const RunningSequence& rs) {
    return rs.behaviour->object_->destroying_ || rs.behaviour->destroyed_;
  };
  sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(), deadSeq), sequences_.end());
  newSequences_.erase(std::remove_if(newSequences_.begin(), newSequences_.end(), deadSeq),
                      newSequences_.end());
  // Every queued object was marked with its whole subtree when it was queued, so an entry whose parent
  // is being destroyed goes with an ancestor that is queued too: only the others are taken out of the
  // tree, and each carries its subtree with it. Decided for all before anything is freed, so a later
  // entry is never read after an earlier one freed it; parents are pruned once however many children
  // go. One pass over the queue, none over it per entry.
  for (SceneObject*& o : destroyQueue_) {
    // If a parent and its child were both queued, the child's entry is nulled here and freed by
    // the parent's recursion, so it is not freed twice.
    if (o->parent_ && o->parent_->destroying_) {
      o = nullptr;
      continue;
    }
    SceneObject* parent = o->parent_;
    if (!parent) {
      rootsToPrune_ = true;
    } else if (!parent->pruneChildren_) {
      parent->pruneChildren_ = true;
      parentsToPrune_.push_back(parent);
    }
  }
  auto gone = [](const SceneObject* o) { return o->destroying_; };
  for (SceneObject* parent : parentsToPrune_) {
    parent->pruneChildren_ = false;
    auto& kids = parent->children_;
    kids.erase(std::remove_if(kids.begin(), kids.end(), gone), kids.end());
  }
  parentsToPrune_.clear();
  if (rootsToPrune_) roots_.erase(std::remove_if(roots_.begin(), roots_.end(), gone), roots_.end());
  rootsToPrune_ = false;
  for (SceneObject* o : destroyQueue_)
    if (o) destroySubtree(*o);
  destroyQueue_.clear();
}

// Frees the children first, then releases what the object holds in physics, the tag index and
// audio while its components can still be read.
void Engine::destroySubtree(SceneObject& o) {
  for (auto* c : o.children_) destroySubtree(*c);
  o.children_.clear();
  removeBodies(o);
  unindexTag(o);
  if (AudioSource* a = o.component<AudioSource>(); a && a->voice && services_.audio)
    services_.audio->destroyVoice(a->voice);
  // Copied out because `o` no longer exists once the slot is reset.
  const std::uint32_t index = o.self_.index;
  Slot& slot = slots_[index];
  slot.object.reset();
  // From here on, handles to the old object resolve to null, even after the slot is used again.
  ++slot.generation;
  freeSlots_.push_back(index);
  --liveObjects_;
}

// Returns whether the button took the press, not whether a handler ran: bindings whose target,
// class or operation is not found are passed over.
bool Engine::click(Button& button, SceneObject& owner) {
  if (!owner.activeInHierarchy() || owner.destroying() || !button.interactable) return false;
  button.pressedFrame = time_.frameCount;
  // Copy: a handler may change the bindings or destroy the button.
  const std::vector<ButtonBinding> bindings = button.onClick;
  for (const ButtonBinding& bind : bindings) {
    SceneObject* target = resolve(bind.target);
    if (!target) continue;
    for (const auto& b : target->behaviours_) {
      if (b->destroyed_ || b->classInfo().name != bind.className) continue;
      const OperationInfo* op = b->classInfo().operation(bind.operation);
      if (!op) break;
      // A binding carries no float, so an operation that takes one gets the integer converted: 3
      // arrives as 3.0.
      OperationArg arg;
      if (op->arg == ArgKind::Int)
        arg = bind.intArg;
      else if (op->arg == ArgKind::Float)
        arg = static_cast<float>(bind.intArg);
      else if (op->arg == ArgKind::String)
        arg = bind.stringArg;
      guarded(
          *b, "button", [&] { op->call(*b, arg); }, bind.operation);
      // Only the first live behaviour of the class is called. Leaving here also ends the walk over
      // a list the handler may have changed.
      break;
    }
  }
  return true;
}

void Engine::post(std::function<void()> event) {
  std::lock_guard<std::mutex> lock(posted_->mutex);
  posted_->events.push_back(std::move(event));
}

// Only records the request, which is applied at the end of the frame. A later request replaces an
// earlier one, and the done flag of a replaced asynchronous load is let go unset.
void Engine::loadScene(std::string_view name) {
  pendingScene_ = std::string(name);
  asyncDelayFrames_ = 0;
  pendingAsyncDone_.reset();
}

void Engine::loadScene(int buildIndex) {
  const auto& list = library_->buildList();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
    Log::error("scene: no scene with build index " + std::to_string(buildIndex));
    return;
  }
  loadScene(list[buildIndex].name);
}

int Engine::buildIndex(std::string_view sceneName) const { return library_->buildIndex(sceneName); }

std::string Engine::sceneName(int buildIndex) const {
  const auto& list = library_->buildList();
  return buildIndex >= 0 && buildIndex < static_cast<int>(list.size()) ? list[buildIndex].name
                                                                       : std::string();
}

AsyncSceneLoad Engine::loadSceneAsync(std::string_view name) {
  AsyncSceneLoad handle;
  pendingScene_ = std::string(name);
  // The first applySceneLoad only counts this down to 0, and the one in the following frame swaps
  // the scene. The handle shares its done flag with the engine, which sets it after the build.
  asyncDelayFrames_ = 1;
  pendingAsyncDone_ = handle.done;
  return handle;
}

bool Engine::loadSceneNow(std::string_view name) {
  // Hooks may be running on the current objects, so inside a frame this becomes an ordinary
  // request, and true means only that the scene exists. Outside a frame, true means it has been
  // loaded.
  if (inFrame_) {
    if (!library_->scene(name)) return false;
    loadScene(name);
    return true;
  }
  pendingScene_ = std::string(name);
  asyncDelayFrames_ = 0;
  return applySceneLoad();
}

bool Engine::applySceneLoad() {
  if (pendingScene_.empty()) return false;
  if (asyncDelayFrames_ > 0) {
    --asyncDelayFrames_;
    return false;
  }
  const std::string name = std::move(pendingScene_);
  // The request is cleared before any hook runs, so a scene asked for during onSceneLoaded stays
  // pending for a later call.
  pendingScene_.clear();
  auto done = std::move(pendingAsyncDone_);
  auto def = library_->scene(name);
  // Nothing has been destroyed yet, so a scene that cannot be read leaves the current one running.
  if (!def) {
    Log::error("scene: cannot load '" + name + "'; staying in '" + currentScene_ + "'");
    return false;
  }
  reportRefusedClones();
  for (auto* r : std::vector<SceneObject*>(roots_)) {
    if (r->kept_ || r->destroying_) continue;
    markDestroying(*r);
    destroyQueue_.push_back(r);
  }
  // The old objects are freed before the new scene is built, so their slots can be reused and
  // lookups by tag or path do not meet them.
  applyDestroys();
  buildScene(*def);
  services_.store->checkpointSoon();
  currentScene_ = name;
  if (done) *done = true;
  // Kept objects hear of the new scene as well as new ones. Behaviours whose object has not yet
  // been active were not created, and they are left out.
  forEachObject([&](SceneObject& o) {
    for (size_t i = 0; i < o.behaviours_.size(); ++i) {
      Behaviour& b = *o.behaviours_[i];
      if (b.created_) guarded(b, "scene loaded", [&] { b.onSceneLoaded(name); });
    }
  });
  return true;
}

void Engine::quit() {
  // The quit hooks run once, however often the host says the application is quitting.
  if (!quitHooksRun_) {
    quitHooksRun_ = true;
    forEachObject([&](SceneObject& o) {
      for (size_t i = 0; i < o.behaviours_.size(); ++i) {
        Behaviour& b = *o.behaviours_[i];
        if (b.created_) guarded(b, "application quit", [&] { b.onApplicationQuit(); });
      }
    });
  }
  reportRefusedClones();
  quitRequested_ = true;
  // Comes after the quit hooks, so whatever they write to the store is included.
  store().flush();
}

void Engine::pauseApplication() {
  // Further calls are absorbed until the posted event has run, so several pause notices between
  // two frames run the hooks once.
  if (pauseHooksPending_) return;
  pauseHooksPending_ = true;
  // Through the frame loop, like a press of a button.
  post([this] {
    pauseHooksPending_ = false;
    forEachObject([&](SceneObject& o) {
      for (size_t i = 0; i < o.behaviours_.size(); ++i) {
        Behaviour& b = *o.behaviours_[i];
        if (b.created_ && b.isActiveAndEnabled())
          guarded(b, "application pause", [&] { b.onApplicationPause(); });
      }
    });
  });
}

ClipId Engine::clipId(std::string_view name) {
  if (name.empty() || !services_.audio) return 0;
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  std::string error;
  ClipId id = services_.audio->loadClip(library_->clipPath(name).string(), error);
  if (!id) Log::warning("audio: cannot load clip '" + std::string(name) + "': " + error);
  // A failed load is remembered as id 0, so it is neither retried nor warned about on each play.
  clips_[std::string(name)] = id;
  return id;
}

void Engine::setMasterVolume(float volume) {
  masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
  if (services_.audio) services_.audio->setMasterVolume(masterVolume_);
}

void Engine::setMasterPause(bool paused) {
  masterPaused_ = paused;
  // During a hold the setting is only remembered; frame() applies it when the hold ends.
  if (services_.audio && !held_) services_.audio->setMasterPause(paused);
}

void Engine::ensureVoice(AudioSource& source) {
  if (source.voice || !services_.audio) return;
  source.voice = services_.audio->createVoice();
  // A new voice has not been told of the source's volume or mute state, so the gain is sent before
  // the first sound.
  source.applyGain();
}

void Engine::frame(float realDelta) {
  // A held frame returns before time advances, so timers, physics and posted events wait. The
  // audio pause is sent only on the first held frame.
  if (frameHold_ && frameHold_()) {
    if (!held_ && services_.audio) services_.audio->setMasterPause(true);
    held_ = true;
    // The host still presents its frame (the advert card, the silent mix).
    if (onFrameEnd) onFrameEnd(realDelta);
    return;
  }
  if (held_) {
    held_ = false;
    if (services_.audio) services_.audio->setMasterPause(masterPaused_);
  }
  inFrame_ = true;
  time_.unscaledDeltaTime = realDelta;
  // At time scale 0.5 a real delta of 0.02 becomes 0.01. At 0, physics and waiting timers stand
  // still, while frame hooks still run with a delta of 0.
  time_.deltaTime = realDelta * time_.timeScale;
  time_.time += static_cast<double>(realDelta) * time_.timeScale;
  time_.unscaledTime += realDelta;
  ++time_.frameCount;

  // 1. Events handed over by other threads, in arrival order.
  {
    std::lock_guard<std::mutex> lock(posted_->mutex);
    // Swapping keeps the lock short, and the events run without it, so an event may itself call
    // post(); what it posts waits for the next frame.
    postedSwap_.swap(posted_->events);
  }
  for (auto& e : postedSwap_) e();
  postedSwap_.clear();
  // 2. Starts of behaviours that became active.
  runStarts();
  // 3. Physics on game time, then contact hooks.
  stepPhysics();
  // 4. Per-frame hooks.
  runFrameHooks();
  // 5. Due delayed calls, then one step of each timed sequence.
  runTimers();
  runSequences();
  // 6. Destruction, then a requested scene load.
  applyDestroys();
  // After the destruction pass and before the overlay, so the overlay already draws the new scene.
  applySceneLoad();
  // 7. Overlay pass.
  overlay_.beginFrame();
  for (size_t i = 0; i < overlayList_.size(); ++i) {
    Behaviour* b = overlayList_[i];
    if (b->isActiveAndEnabled()) guarded(*b, "overlay pass", [&] { b->onOverlay(); });
  }
  // 8. Commit what the frame changed in the store.
  if (services_.audio) services_.audio->update();
  if (services_.store) services_.store->commitFrame();
  // Cleared only after the hooks and the overlay pass, which may all read this frame's input.
  input_.clearFrameEvents();
  // Ends the frame before onFrameEnd, so a loadSceneNow made from that callback takes effect at
  // once.
  inFrame_ = false;
  if (onFrameEnd) onFrameEnd(realDelta);
}

}  // namespace engine
