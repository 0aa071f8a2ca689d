// Builds scene objects from checked definitions: scenes on load, templates on clone.
#include <unordered_map>

#include "engine/component_kinds.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/scene_files.h"
#include "engine/scene_values.h"

namespace engine {

// Keys are full paths such as "Menu/Play" for a scene and paths below the root for a clone, with
// "." for the clone's root. The pointers are borrowed from the engine.
struct Engine::PathIndex : std::unordered_map<std::string, SceneObject*> {};

using nlohmann::json;

namespace {

// Adds an engine component and sets the fields the file gives, except those naming other objects.
void addEngineComponent(SceneObject& o, const ComponentKind& kind, const ComponentDef& c) {
  void* component = kind.add(o);
  std::vector<std::string_view> given;
  for (auto it = c.data.begin(); it != c.data.end(); ++it) {
    const ComponentField* f = kind.field(it.key());
    // The data is the component's whole JSON object, "type" included, so a key the kind has no
    // field for is passed over.
    if (!f) continue;
    readValue(*f, it.value(), f->address(component));
    given.push_back(f->name);
  }
  // c.enabled holds the parsed or default value, so it is written even when the file leaves
  // "enabled" out.
  if (const ComponentField* f = kind.field("enabled")) *static_cast<bool*>(f->address(component)) = c.enabled;
  // The hook gets the names the file gave, so it can tell a given value from a default. It runs
  // before applyFields has set the references.
  if (kind.finish) kind.finish(component, given);
}

// Expects a binding that passed SceneChecker: the three required keys are read without a test. If
// both "int" and "string" are present, the int wins, as in the checker.
ButtonBinding binding(const json& b, ObjectRef target) {
  ButtonBinding bind;
  bind.target = target;
  bind.className = b["class"].get<std::string>();
  bind.operation = b["operation"].get<std::string>();
  if (b.contains("int")) {
    bind.argKind = ButtonBinding::Arg::Int;
    bind.intArg = b["int"].get<int>();
  } else if (b.contains("string")) {
    bind.argKind = ButtonBinding::Arg::String;
    bind.stringArg = b["string"].get<std::string>();
  }
  return bind;
}

// Sets the builder's "building" state for a scope and puts the previous one back on every way out.
class BuildingScope {
 public:
  explicit BuildingScope(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  // Restoring the earlier value rather than false matters when a clone starts inside another
  // build: the outer build still counts as building.
  ~BuildingScope() { flag_ = was_; }
  BuildingScope(const BuildingScope&) = delete;
  BuildingScope& operator=(const BuildingScope&) = delete;

 private:
  bool& flag_;
  bool was_;
};

}  // namespace

// Creates the object, then its components, then its children, depth first. Behaviour fields stay
// unset until applyFields, because they may name objects that do not exist yet, and nothing is
// activated here.
SceneObject* Engine::buildObject(const ObjectDef& od, SceneObject* parent, BuiltObjects& built) {
  SceneObject& o = createObject(od.name, parent);
  o.setTag(od.tag);
  o.activeSelf_ = od.active;
  // Only a root can be kept, so the flag is dropped on a child.
  o.kept_ = od.keep && !parent;
  o.localPosition_ = od.position;
  o.localRotation_ = eulerDegrees(od.rotation);
  o.localScale_ = od.scale;
  for (const ComponentDef& c : od.components) {
    if (const ClassInfo* info = ClassRegistry::instance().find(c.type)) {
      auto b = info->create();
      b->object_ = &o;
      b->enabled_ = c.enabled;
      o.behaviours_.push_back(std::move(b));
    } else if (const ComponentKind* kind = findComponentKind(c.type)) {
      addEngineComponent(o, *kind, c);
    }
  }
  // Recorded before the children, so the root comes first in the list. The clone code relies on
  // that to index from 1 and to destroy the root on failure.
  built.push_back({&od, &o});
  for (const ObjectDef& child : od.children) buildObject(child, &o, built);
  return &o;
}

// The second pass, run when every object exists. Engine components get only their references here,
// while behaviours get all their fields.
void Engine::applyFields(const BuiltObjects& built, const PathIndex& byPath) {
  auto ref = [&](const json& v) -> ObjectRef {
    if (!v.is_string()) return {};
    auto it = byPath.find(v.get<std::string>());
    // A null or an unmatched path gives an empty handle. In an array it still takes a slot, so
    // ["A", null] yields two entries.
    return it == byPath.end() ? ObjectRef{} : it->second->ref();
  };
  // A field that names objects, once every object of the tree exists.
  auto setReference = [&](const FieldType& f, const json& v, void* p) {
    if (ObjectRef* handle = objectHandle(f, p)) {
      *handle = ref(v);
    } else if (f.kind == FieldKind::ObjectArray) {
      auto& arr = *static_cast<std::vector<ObjectRef>*>(p);
      arr.clear();
      for (const json& e : v) arr.push_back(ref(e));
    } else if (f.kind == FieldKind::Bindings) {
      auto& list = *static_cast<std::vector<ButtonBinding>*>(p);
      list.clear();
      for (const json& b : v) list.push_back(binding(b, ref(b["target"])));
    }
  };
  for (const auto& [od, o] : built) {
    // Counts behaviours only, since engine components are not in behaviours_. For an engine
    // component, class X, an engine component, then class Y, X is index 0 and Y is 1. This needs
    // behaviours_ to be in the order buildObject filled it.
    size_t behaviourIndex = 0;
    for (const ComponentDef& c : od->components) {
      const ClassInfo* info = ClassRegistry::instance().find(c.type);
      if (!info) {
        const ComponentKind* kind = findComponentKind(c.type);
        if (!kind) continue;
        void* component = nullptr;
        for (auto it = c.data.begin(); it != c.data.end(); ++it) {
          const ComponentField* f = kind->field(it.key());
          if (!f || !namesObjects(f->kind)) continue;
          if (!component) component = kind->find(*o);
          setReference(*f, it.value(), f->address(component));
        }
        continue;
      }
      Behaviour* beh = o->behaviours_[behaviourIndex++].get();
      for (auto it = c.data.begin(); it != c.data.end(); ++it) {
        const FieldInfo* f = info->field(it.key());
        if (!f) continue;
        void* p = f->address(beh);
        if (namesObjects(f->kind))
          setReference(*f, it.value(), p);
        else
          readValue(*f, it.value(), p);
      }
    }
  }
}

void Engine::activateBuilt(const std::vector<SceneObject*>& roots) {
  for (SceneObject* r : roots) r->refreshActive(true);
}

void Engine::buildScene(const SceneDef& def) {
  BuiltObjects built;
  std::vector<SceneObject*> roots;
  PathIndex byPath;
  {
    BuildingScope scope(building_);
    // Fields are applied after the last root is built, so a reference may cross from one root to
    // another.
    for (const ObjectDef& r : def.roots) {
      const size_t first = built.size();
      roots.push_back(buildObject(r, nullptr, built));
      for (size_t i = first; i < built.size(); ++i) {
        const std::string p = built[i].second->path();
        byPath.emplace(p, built[i].second);  // the first of equal names wins, as in path lookups
      }
    }
    applyFields(built, byPath);
  }
  activateBuilt(roots);
}

int Engine::refusedClones(std::string_view templateName) const {
  const auto it = refusedClones_.find(templateName);
  return it == refusedClones_.end() ? 0 : it->second.total;
}

// The clone call logs the first refusal itself and stores {1, 0}. After three refusals the total
// is 3 and unreported is 2, so this logs "2 more" and leaves the total alone.
void Engine::reportRefusedClones() {
  for (auto& [name, count] : refusedClones_) {
    if (count.unreported == 0) continue;
    Log::warning("scene: " + std::to_string(count.unreported) + " more clones of template '" + name +
                 "' were refused");
    count.unreported = 0;
  }
}

bool Engine::hasTemplate(std::string_view templateName) const {
  return library_->findTemplate(templateName) != nullptr;
}

ObjectRef Engine::clone(std::string_view templateName) {
  const SceneDef* def = library_->findTemplate(templateName);
  if (!def || def->roots.empty()) return clone(templateName, {0, 0, 0}, kIdentity);  // logs the miss
  return clone(templateName, def->roots[0].position, eulerDegrees(def->roots[0].rotation));
}

ObjectRef Engine::clone(std::string_view templateName, Vec3 position, Quat rotation) {
  const SceneDef* def = library_->findTemplate(templateName);
  if (!def || def->roots.empty()) {
    auto it = refusedClones_.find(templateName);
    if (it != refusedClones_.end()) {
      ++it->second.total;
      ++it->second.unreported;
      return {};
    }
    refusedClones_.emplace(std::string(templateName), RefusedClones{1, 0});
    if (library_->isUnusableTemplate(templateName))
      Log::warning("scene: template '" + std::string(templateName) +
                   "' failed its check and cannot be cloned");
    else
      Log::warning("scene: no template named '" + std::string(templateName) + "' to clone");
    return {};
  }
  BuiltObjects built;
  PathIndex byPath;
  SceneObject* root = nullptr;
  try {
    BuildingScope scope(building_);
    root = buildObject(def->roots[0], nullptr, built);
    // A clone is not kept, whatever its template says.
    root->kept_ = false;
    root->localPosition_ = position;
    root->localRotation_ = glm::normalize(rotation);
    // Keys match the paths a template uses: with root "Coin", "Coin/Glow" loses 4 + 1 characters
    // and becomes "Glow". The root is left out of the loop because cutting past the end of its own
    // path would throw.
    const std::string rootPath = root->path();
    for (size_t i = 1; i < built.size(); ++i)
      byPath.emplace(built[i].second->path().substr(rootPath.size() + 1), built[i].second);
    byPath.emplace(".", root);
    applyFields(built, byPath);
  } catch (const std::exception& e) {
    // What was built of the clone goes, and the caller gets none.
    if (!built.empty()) destroy(built.front().second->ref());
    Log::error("scene: cloning template '" + std::string(templateName) + "' failed: " + e.what());
    return {};
  }
  const ObjectRef ref = root->ref();
  // Activation waits for the end of the try block, with fields set and the flag restored. A clone
  // made during another build is not activated here.
  if (!building_) activateBuilt({root});
  return ref;
}

}  // namespace engine
