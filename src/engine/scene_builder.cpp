// Builds scene objects from checked definitions: scenes on load, templates on clone.
#include <unordered_map>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

using nlohmann::json;

namespace {

Vec3 vec3(const json& j, Vec3 fallback) {
  if (!j.is_array() || j.size() != 3) return fallback;
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

Color color(const json& j) {
  Color c;
  c.r = j[0].get<float>();
  c.g = j[1].get<float>();
  c.b = j[2].get<float>();
  c.a = j.size() > 3 ? j[3].get<float>() : 1.0f;
  return c;
}

template <class T>
T value(const json& data, const char* key, T fallback) {
  auto it = data.find(key);
  return it == data.end() ? fallback : it->get<T>();
}

void addEngineComponent(Engine& host, SceneObject& o, const ComponentDef& c) {
  const json& d = c.data;
  if (c.type == "RigidBody") {
    RigidBody& rb = o.addRigidBody();
    rb.mass = value(d, "mass", 1.0f);
    rb.isKinematic = value(d, "kinematic", false);
    rb.useGravity = value(d, "gravity", true);
  } else if (c.type == "BoxCollider" || c.type == "SphereCollider" || c.type == "CapsuleCollider") {
    Collider col;
    col.shape.kind = c.type == "BoxCollider"      ? ShapeKind::Box
                     : c.type == "SphereCollider" ? ShapeKind::Sphere
                                                  : ShapeKind::Capsule;
    col.shape.center = vec3(d.value("center", json()), {0, 0, 0});
    col.shape.size = vec3(d.value("size", json()), {1, 1, 1});
    col.shape.radius = value(d, "radius", 0.5f);
    col.shape.height = value(d, "height", 2.0f);
    col.shape.trigger = value(d, "trigger", false);
    o.colliders().push_back(col);
  } else if (c.type == "Renderer") {
    Renderer& r = o.addRenderer();
    r.mesh = value<std::string>(d, "mesh", "box");
    if (d.contains("color")) r.material.color = color(d["color"]);
    r.material.mainTexture = value<std::string>(d, "texture", "");
    r.sharedMaterial = value<std::string>(d, "material", "");
    r.enabled = c.enabled;
    // The first renderer to name a shared material gives it its colour and texture.
    if (!r.sharedMaterial.empty()) {
      const bool made = host.hasSharedMaterial(r.sharedMaterial);
      Material& m = host.sharedMaterial(r.sharedMaterial);
      if (!made) m = r.material;
    }
  } else if (c.type == "AudioSource") {
    AudioSource& a = o.addAudioSource();
    a.clip = value<std::string>(d, "clip", "");
    a.volume = value(d, "volume", 1.0f);
    a.mute = value(d, "mute", false);
    a.loop = value(d, "loop", false);
    a.playOnStart = value(d, "playOnStart", false);
    a.enabled = c.enabled;
  } else if (c.type == "Button") {
    o.addButton().interactable = value(d, "interactable", true);
  } else if (c.type == "Label") {
    Label& l = o.addLabel();
    l.text = value<std::string>(d, "text", "");
    l.fontSize = value(d, "fontSize", 24);
    if (d.contains("color")) l.color = color(d["color"]);
  } else if (c.type == "Slider") {
    Slider& s = o.addSlider();
    s.minValue = value(d, "min", 0.0f);
    s.maxValue = value(d, "max", 100.0f);
    s.value = value(d, "value", s.maxValue);
  } else if (c.type == "LineRenderer") {
    LineRenderer& l = o.addLineRenderer();
    if (d.contains("color")) l.color = color(d["color"]);
    l.width = value(d, "width", 0.1f);
  } else if (c.type == "Camera") {
    Camera& cam = o.addCamera();
    cam.depth = value(d, "depth", 0.0f);
    cam.fieldOfView = value(d, "fieldOfView", 60.0f);
    cam.main = value(d, "main", false);
    cam.audioListener = value(d, "audioListener", true);
    cam.overlayLayer = value(d, "overlayLayer", true);
  } else if (c.type == "Animator") {
    Animator& a = o.addAnimator();
    if (d.contains("floats"))
      for (auto it = d["floats"].begin(); it != d["floats"].end(); ++it)
        if (it.value().is_number()) a.floats[it.key()] = it.value().get<float>();
  }
}

}  // namespace

SceneObject* Engine::buildObject(const ObjectDef& od, SceneObject* parent, BuiltObjects& built) {
  SceneObject& o = createObject(od.name, parent);
  o.setTag(od.tag);
  o.activeSelf_ = od.active;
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
    } else {
      addEngineComponent(*this, o, c);
    }
  }
  built.push_back({&od, &o});
  for (const ObjectDef& child : od.children) buildObject(child, &o, built);
  return &o;
}

void Engine::applyFields(const BuiltObjects& built,
                         const std::unordered_map<std::string, SceneObject*>& byPath) {
  auto ref = [&](const json& v) -> ObjectRef {
    if (!v.is_string()) return {};
    auto it = byPath.find(v.get<std::string>());
    return it == byPath.end() ? ObjectRef{} : it->second->ref();
  };
  for (const auto& [od, o] : built) {
    size_t behaviourIndex = 0;
    for (const ComponentDef& c : od->components) {
      const ClassInfo* info = ClassRegistry::instance().find(c.type);
      if (!info) {
        if (c.type == "Button" && c.data.contains("onClick")) {
          for (const json& b : c.data["onClick"]) {
            ButtonBinding bind;
            bind.target = ref(b["target"]);
            bind.className = b["class"].get<std::string>();
            bind.operation = b["operation"].get<std::string>();
            if (b.contains("int")) {
              bind.argKind = ButtonBinding::Arg::Int;
              bind.intArg = b["int"].get<int>();
            } else if (b.contains("string")) {
              bind.argKind = ButtonBinding::Arg::String;
              bind.stringArg = b["string"].get<std::string>();
            }
            o->button()->onClick.push_back(std::move(bind));
          }
        }
        continue;
      }
      Behaviour* beh = o->behaviours_[behaviourIndex++].get();
      for (auto it = c.data.begin(); it != c.data.end(); ++it) {
        const FieldInfo* f = info->field(it.key());
        if (!f) continue;
        void* p = f->address(beh);
        const json& v = it.value();
        switch (f->kind) {
          case FieldKind::Bool:
            *static_cast<bool*>(p) = v.get<bool>();
            break;
          case FieldKind::Int:
            *static_cast<int*>(p) = v.get<int>();
            break;
          case FieldKind::Float:
            *static_cast<float*>(p) = v.get<float>();
            break;
          case FieldKind::String:
            *static_cast<std::string*>(p) = v.get<std::string>();
            break;
          case FieldKind::Vec2:
            *static_cast<Vec2*>(p) = Vec2{v[0].get<float>(), v[1].get<float>()};
            break;
          case FieldKind::Vec3:
            *static_cast<Vec3*>(p) = vec3(v, {0, 0, 0});
            break;
          case FieldKind::Object:
            *static_cast<ObjectRef*>(p) = ref(v);
            break;
          case FieldKind::ObjectArray: {
            auto& arr = *static_cast<std::vector<ObjectRef>*>(p);
            arr.clear();
            for (const json& e : v) arr.push_back(ref(e));
            break;
          }
          case FieldKind::Template:
            *static_cast<TemplateRef*>(p) = TemplateRef{v.is_string() ? v.get<std::string>() : ""};
            break;
          case FieldKind::TemplateArray: {
            auto& arr = *static_cast<std::vector<TemplateRef>*>(p);
            arr.clear();
            for (const json& e : v) arr.push_back(TemplateRef{e.get<std::string>()});
            break;
          }
          case FieldKind::TextureArray: {
            auto& arr = *static_cast<std::vector<TextureRef>*>(p);
            arr.clear();
            for (const json& e : v) arr.push_back(TextureRef{e.is_string() ? e.get<std::string>() : ""});
            break;
          }
          case FieldKind::Clip:
            *static_cast<ClipRef*>(p) = ClipRef{v.is_string() ? v.get<std::string>() : ""};
            break;
          // Component references all share one layout: the handle of the object carrying it.
          default:
            static_cast<Ref<Slider>*>(p)->object = ref(v);
            break;
        }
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
  std::unordered_map<std::string, SceneObject*> byPath;
  building_ = true;
  for (const ObjectDef& r : def.roots) {
    const size_t first = built.size();
    roots.push_back(buildObject(r, nullptr, built));
    for (size_t i = first; i < built.size(); ++i) {
      const std::string p = built[i].second->path();
      byPath.emplace(p, built[i].second);  // the first of equal names wins, as in path lookups
    }
  }
  applyFields(built, byPath);
  building_ = false;
  activateBuilt(roots);
}

ObjectRef Engine::clone(std::string_view templateName, Vec3 position, Quat rotation) {
  const SceneDef* def = library_.findTemplate(templateName);
  if (!def || def->roots.empty()) {
    Log::warning("scene: no template named '" + std::string(templateName) + "' to clone");
    return {};
  }
  BuiltObjects built;
  std::unordered_map<std::string, SceneObject*> byPath;
  const bool wasBuilding = building_;
  building_ = true;
  SceneObject* root = buildObject(def->roots[0], nullptr, built);
  root->kept_ = false;
  root->localPosition_ = position;
  root->localRotation_ = glm::normalize(rotation);
  const std::string rootPath = root->path();
  for (size_t i = 1; i < built.size(); ++i)
    byPath.emplace(built[i].second->path().substr(rootPath.size() + 1), built[i].second);
  byPath.emplace(".", root);
  applyFields(built, byPath);
  building_ = wasBuilding;
  const ObjectRef ref = root->ref();
  if (!building_) activateBuilt({root});
  return ref;
}

}  // namespace engine
