#include "engine/class_info.h"

namespace engine {

const char* fieldKindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Bool:
      return "bool";
    case FieldKind::Int:
      return "int";
    case FieldKind::Float:
      return "float";
    case FieldKind::String:
      return "string";
    case FieldKind::Vec2:
      return "2D point";
    case FieldKind::Vec3:
      return "3D vector";
    case FieldKind::Object:
      return "scene object";
    case FieldKind::ObjectArray:
      return "array of scene objects";
    case FieldKind::Template:
      return "template";
    case FieldKind::TemplateArray:
      return "array of templates";
    case FieldKind::Clip:
      return "sound clip";
    case FieldKind::TextureArray:
      return "array of textures";
    case FieldKind::SliderRef:
      return "slider";
    case FieldKind::RigidBodyRef:
      return "rigid body";
    case FieldKind::AudioSourceRef:
      return "audio source";
    case FieldKind::RendererRef:
      return "renderer";
    case FieldKind::LineRendererRef:
      return "line renderer";
    case FieldKind::AnimatorRef:
      return "animator";
    case FieldKind::LabelRef:
      return "label";
    case FieldKind::ButtonRef:
      return "button";
    case FieldKind::CameraRef:
      return "camera";
  }
  return "?";
}

const FieldInfo* ClassInfo::field(std::string_view n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OperationInfo* ClassInfo::operation(std::string_view n) const {
  for (const auto& o : operations)
    if (o.name == n) return &o;
  return nullptr;
}

int ClassInfo::operationIndex(std::string_view n) const {
  for (size_t i = 0; i < operations.size(); ++i)
    if (operations[i].name == n) return static_cast<int>(i);
  return -1;
}

ClassRegistry& ClassRegistry::instance() {
  static ClassRegistry registry;
  return registry;
}

const ClassInfo* ClassRegistry::find(std::string_view name) const {
  for (const auto& c : classes_)
    if (c->name == name) return c.get();
  return nullptr;
}

ClassInfo& ClassRegistry::add(std::string name) {
  classes_.push_back(std::make_unique<ClassInfo>());
  classes_.back()->name = std::move(name);
  return *classes_.back();
}

}  // namespace engine
