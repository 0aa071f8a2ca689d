/*
 * Builds the table of component kinds once and answers lookups in it by name or by type number.
 * Chained builder calls record, for each field, its name, a value kind deduced from the C++ member
 * type, and a type-erased function that turns a component pointer into the field's address. A
 * caller can thus find a kind, add or find its component as a void pointer, write through the
 * field addresses and then run the finish step with the names it set. The pointer must come from
 * the same entry's add or find, because these functions cast it back without a check.
 */
#include "engine/component_kinds.h"

#include "engine/components.h"
#include "engine/engine.h"
#include "engine/scene_object.h"

namespace engine {

namespace {

// Fills one table entry for component type T: its fields, then anything it does once read.
template <class T>
class KindBuilder {
 public:
  explicit KindBuilder(ComponentKind& kind) : kind_(kind) {}

  // The value kind follows the member's declared type through fieldKindOf, so changing that type
  // in the component changes the table entry with it.
  template <class F>
  KindBuilder& field(const char* name, F T::*member) {
    return add(name, fieldKindOf<F>(), [member](void* c) -> void* { return &(static_cast<T*>(c)->*member); });
  }
  // A field inside a member ("color" of a renderer is its material's colour).
  template <class Get>
  KindBuilder& field(const char* name, Get get) {
    using F = std::remove_reference_t<decltype(get(std::declval<T&>()))>;
    // The getter has to return a reference into the component, since the address of its result is
    // handed out. That is why the lambdas below spell out return types such as Color&; without one
    // they would return a temporary copy.
    return add(name, fieldKindOf<F>(), [get](void* c) -> void* { return &get(*static_cast<T*>(c)); });
  }
  // The member type alone cannot tell a clip name from other text, so the field is added as a
  // string and the entry just pushed is then relabelled.
  KindBuilder& clipName(const char* name, std::string T::*member) {
    field(name, member);
    kind_.fields.back().kind = FieldKind::ClipName;
    return *this;
  }
  // Relabels the entry as clipName does. The member stays a string, and the order of the choices
  // is the order in which fieldKindName lists them.
  KindBuilder& choice(const char* name, std::string T::*member, std::vector<std::string> choices) {
    field(name, member);
    kind_.fields.back().kind = FieldKind::Choice;
    kind_.fields.back().choices = std::move(choices);
    return *this;
  }
  // Takes a plain function pointer, so only a lambda without captures fits. The wrapper restores
  // the component's type from the void pointer.
  KindBuilder& finish(void (*f)(T&, const std::vector<std::string_view>&)) {
    kind_.finish = [f](void* c, const std::vector<std::string_view>& given) {
      f(*static_cast<T*>(c), given);
    };
    return *this;
  }

 private:
  // Appends at the end of the fields, which clipName and choice rely on when they change
  // fields.back() right after.
  KindBuilder& add(const char* name, FieldKind kind, std::function<void*(void*)> address) {
    ComponentField f;
    f.name = name;
    f.kind = kind;
    f.address = std::move(address);
    kind_.fields.push_back(std::move(f));
    return *this;
  }
  // Refers to an entry inside the table's vector, so a builder must be done with before a further
  // entry could make that vector reallocate.
  ComponentKind& kind_;
};

// A component kept in the object's slot for its type.
template <class T>
KindBuilder<T> single(std::vector<ComponentKind>& table, const char* name) {
  ComponentKind& k = table.emplace_back();
  k.name = name;
  k.type = componentType<T>();
  k.add = [](SceneObject& o) -> void* { return &o.addComponent<T>(); };
  k.find = [](const SceneObject& o) -> void* { return o.component<T>(); };
  // Reaches the handle inside a Ref<T> without the caller knowing T; objectHandle uses this for
  // component references.
  k.refHandle = [](void* ref) { return &static_cast<Ref<T>*>(ref)->object; };
  return KindBuilder<T>(k);
}

// Colliders share one type and an object may carry several; each kind is its shape.
KindBuilder<Collider> collider(std::vector<ComponentKind>& table, const char* name, ShapeKind shape) {
  // The type number stays at -1 here. Real numbers start at 0, so a lookup by the number of
  // Collider does not pick one shape arbitrarily.
  ComponentKind& k = table.emplace_back();
  k.name = name;
  k.add = [shape](SceneObject& o) -> void* {
    Collider c;
    c.shape.kind = shape;
    // Each call appends, so adding the same kind twice gives the object two colliders, of which
    // find returns the first.
    o.colliders().push_back(c);
    return &o.colliders().back();
  };
  // Matches on shape: on an object carrying a sphere, a box and another box, the BoxCollider entry
  // finds the first box.
  k.find = [shape](const SceneObject& o) -> void* {
    for (const Collider& c : o.colliders())
      if (c.shape.kind == shape) return const_cast<Collider*>(&c);
    return nullptr;
  };
  KindBuilder<Collider> b(k);
  b.field("center", [](Collider& c) -> Vec3& {
     return c.shape.center;
   }).field("trigger", [](Collider& c) -> bool& { return c.shape.trigger; });
  return b;
}

// Tells a field the file set from one left at its default, which the value cannot show: a slider
// written with value 100 looks just like an untouched one.
bool wasGiven(const std::vector<std::string_view>& given, std::string_view name) {
  for (std::string_view g : given)
    if (g == name) return true;
  return false;
}

std::vector<ComponentKind> makeTable() {
  std::vector<ComponentKind> t;
  // Room for 24 entries means the 15 added below do not move while the table is filled.
  t.reserve(24);
  single<RigidBody>(t, "RigidBody")
      .field("mass", &RigidBody::mass)
      .field("kinematic", &RigidBody::isKinematic)
      .field("gravity", &RigidBody::useGravity);
  collider(t, "BoxCollider", ShapeKind::Box).field("size", [](Collider& c) -> Vec3& { return c.shape.size; });
  collider(t, "SphereCollider", ShapeKind::Sphere).field("radius", [](Collider& c) -> float& {
    return c.shape.radius;
  });
  collider(t, "CapsuleCollider", ShapeKind::Capsule)
      .field("radius", [](Collider& c) -> float& { return c.shape.radius; })
      .field("height", [](Collider& c) -> float& { return c.shape.height; });
  single<Renderer>(t, "Renderer")
      .field("mesh", &Renderer::mesh)
      .field("color", [](Renderer& r) -> Color& { return r.material.color; })
      .field("texture", [](Renderer& r) -> std::string& { return r.material.mainTexture; })
      .field("material", &Renderer::sharedMaterial)
      .field("enabled", &Renderer::enabled)
      .finish([](Renderer& r, const std::vector<std::string_view>&) {
        // The first renderer to name a shared material gives it its colour and texture.
        if (r.sharedMaterial.empty() || !r.owner) return;
        // The test comes before the access because sharedMaterial() creates a missing entry. If a
        // red renderer and then a blue one both name "stone", the first stores red and the second
        // leaves it, so both draw red.
        Host& host = r.owner->host();
        if (!host.hasSharedMaterial(r.sharedMaterial)) host.sharedMaterial(r.sharedMaterial) = r.material;
      });
  single<AudioSource>(t, "AudioSource")
      .clipName("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("mute", &AudioSource::mute)
      .field("loop", &AudioSource::loop)
      .field("playOnStart", &AudioSource::playOnStart)
      .field("enabled", &AudioSource::enabled);
  single<Button>(t, "Button").field("interactable", &Button::interactable).field("onClick", &Button::onClick);
  single<Label>(t, "Label")
      .field("text", &Label::text)
      .field("fontSize", &Label::fontSize)
      .field("color", &Label::color)
      .choice("align", &Label::align, {"left", "center", "right"});
  single<Slider>(t, "Slider")
      .field("value", &Slider::value)
      .field("min", &Slider::minValue)
      .field("max", &Slider::maxValue)
      .finish([](Slider& s, const std::vector<std::string_view>& given) {
        // Runs after the fields are set, so their order in the file does not matter. With max 50
        // and no value, the slider starts at 50 rather than at the member's default of 100.
        if (!wasGiven(given, "value")) s.value = s.maxValue;
      });
  single<LineRenderer>(t, "LineRenderer")
      .field("color", &LineRenderer::color)
      .field("width", &LineRenderer::width)
      .field("points", &LineRenderer::points);
  single<Camera>(t, "Camera")
      .field("depth", &Camera::depth)
      .field("fieldOfView", &Camera::fieldOfView)
      .field("main", &Camera::main)
      .field("audioListener", &Camera::audioListener)
      .field("overlayLayer", &Camera::overlayLayer);
  single<Animator>(t, "Animator").field("floats", &Animator::floats);
  single<UiRect>(t, "UiRect")
      .field("anchorMin", &UiRect::anchorMin)
      .field("anchorMax", &UiRect::anchorMax)
      .field("offsetMin", &UiRect::offsetMin)
      .field("offsetMax", &UiRect::offsetMax);
  single<ScrollGrid>(t, "ScrollGrid")
      .field("columns", &ScrollGrid::columns)
      .field("cellSize", &ScrollGrid::cellSize)
      .field("spacing", &ScrollGrid::spacing)
      .field("padding", &ScrollGrid::padding)
      .field("scroll", &ScrollGrid::scroll)
      .field("scrollWith", &ScrollGrid::scrollWith);
  single<Image>(t, "Image").field("color", &Image::color).field("picture", &Image::picture);
  return t;
}

}  // namespace

const ComponentField* ComponentKind::field(std::string_view n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const std::vector<ComponentKind>& componentKinds() {
  // Built on the first call and constant from then on, so pointers to kinds and fields stay valid
  // until the program's static objects are destroyed.
  static const std::vector<ComponentKind> table = makeTable();
  return table;
}

const ComponentKind* findComponentKind(std::string_view name) {
  for (const auto& k : componentKinds())
    if (k.name == name) return &k;
  return nullptr;
}

// Type numbers are handed out in order of first use, so they are good for comparing within one run
// but not for storing.
const ComponentKind* componentKindOfType(int type) {
  for (const auto& k : componentKinds())
    if (k.type == type) return &k;
  return nullptr;
}

std::string fieldKindName(const FieldType& fieldType) {
  switch (fieldType.kind) {
    case FieldKind::Bool:
      return "true or false";
    case FieldKind::Int: {
      // An integer with choices is written as names with their positions: choices "a" and "b"
      // give: one of "a" (0), "b" (1).
      if (fieldType.choices.empty()) return "an integer";
      std::string s = "one of";
      for (size_t i = 0; i < fieldType.choices.size(); ++i)
        s += (i ? ", \"" : " \"") + fieldType.choices[i] + "\" (" + std::to_string(i) + ")";
      return s;
    }
    case FieldKind::Float:
      return "a number";
    case FieldKind::String:
      return "a string";
    case FieldKind::Vec2:
      return "an array of two numbers";
    case FieldKind::Vec3:
      return "an array of three numbers";
    case FieldKind::Color:
      return "an array of three or four numbers";
    case FieldKind::Object:
      return "an object path";
    case FieldKind::ObjectArray:
      return "an array of object paths";
    case FieldKind::Template:
      return "a template name";
    case FieldKind::TemplateArray:
      return "an array of template names";
    case FieldKind::TextureArray:
      return "an array of texture names";
    case FieldKind::Clip:
    case FieldKind::ClipName:
      return "a sound clip name";
    case FieldKind::Choice: {
      // Joins with commas and puts "or" before the last: left, center and right become "left",
      // "center" or "right". A single choice stands alone.
      std::string s;
      for (size_t i = 0; i < fieldType.choices.size(); ++i)
        s += (i == 0                              ? ""
              : i + 1 == fieldType.choices.size() ? " or "
                                                  : ", ") +
             ("\"" + fieldType.choices[i] + "\"");
      return s;
    }
    case FieldKind::ComponentRef:
      return "the path of an object with a " +
             (fieldType.component ? fieldType.component->name : std::string("?"));
    case FieldKind::FloatMap:
      return "a JSON object of numbers";
    case FieldKind::LinePoints:
      return "an array of two arrays of three numbers";
    case FieldKind::Bindings:
      return "an array of bindings";
  }
  return "?";
}

// The field must be an address obtained from the matching ComponentField, as it is cast by kind
// alone. Array kinds hold several handles and give nullptr, as does a reference to a kind without
// refHandle.
ObjectRef* objectHandle(const FieldType& fieldType, void* field) {
  if (fieldType.kind == FieldKind::Object) return static_cast<ObjectRef*>(field);
  if (fieldType.kind == FieldKind::ComponentRef && fieldType.component && fieldType.component->refHandle)
    return fieldType.component->refHandle(field);
  return nullptr;
}

}  // namespace engine
