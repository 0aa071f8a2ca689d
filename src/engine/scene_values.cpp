/*
 * Checks JSON values from scenes against a field's kind and converts the ones that fit into typed
 * C++ storage. valueMismatch() runs fits() and turns a refusal into a message; readValue() then
 * writes through an untyped pointer and does no checking of its own, so a value has to pass
 * valueMismatch() first. Both switch on the same FieldKind, so a kind added to one needs a
 * matching case in the other. Kinds that refer to other objects are checked here but not written.
 */
#include "engine/scene_values.h"

#include <cfloat>
#include <climits>
#include <cmath>

namespace engine {

using nlohmann::json;

// The comparison happens in double, before any narrowing: 1e39 is finite as a double but above
// FLT_MAX, so it is refused. Whole numbers such as 3 pass too.
bool isFloatValue(const json& v) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  return std::isfinite(d) && std::fabs(d) <= FLT_MAX;
}

bool isIntValue(const json& v) {
  // Unsigned values are tested first because the signed read below would wrap a huge one:
  // 18446744073709551615 would come out as -1 and pass as an int.
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
  if (!v.is_number_integer()) return false;
  const std::int64_t i = v.get<std::int64_t>();
  return i >= INT_MIN && i <= INT_MAX;
}

namespace {

bool isFloats(const json& v, size_t n) {
  if (!v.is_array() || v.size() != n) return false;
  for (const auto& e : v)
    if (!isFloatValue(e)) return false;
  return true;
}

bool fits(const FieldType& fieldType, const json& v) {
  switch (fieldType.kind) {
    case FieldKind::Bool:
      return v.is_boolean();
    case FieldKind::Int:
      if (fieldType.choices.empty()) return isIntValue(v);
      // An enumeration: one of its values, by number or by name.
      if (v.is_string()) return enumValueOf(fieldType, v.get<std::string>()) >= 0;
      // The number is an index into the choices, so with three of them 0 to 2 pass and 3 is
      // refused.
      return isIntValue(v) && v.get<std::int64_t>() >= 0 &&
             v.get<std::int64_t>() < static_cast<std::int64_t>(fieldType.choices.size());
    case FieldKind::Float:
      return isFloatValue(v);
    case FieldKind::String:
    case FieldKind::ClipName:
      return v.is_string();
    case FieldKind::Choice:
      if (!v.is_string()) return false;
      for (const auto& c : fieldType.choices)
        if (v.get<std::string>() == c) return true;
      return false;
    case FieldKind::Vec2:
      return isFloats(v, 2);
    case FieldKind::Vec3:
      return isFloats(v, 3);
    case FieldKind::Color:
      return isFloats(v, 3) || isFloats(v, 4);
    case FieldKind::LinePoints:
      // The size test comes before v[0] and v[1], since indexing a const JSON array past its end
      // is undefined.
      return v.is_array() && v.size() == 2 && isFloats(v[0], 3) && isFloats(v[1], 3);
    case FieldKind::FloatMap:
      if (!v.is_object()) return false;
      for (const auto& e : v)
        if (!isFloatValue(e)) return false;
      return true;
    case FieldKind::Object:
    case FieldKind::Template:
    case FieldKind::Clip:
    case FieldKind::ComponentRef:
      return v.is_string() || v.is_null();  // null: left unassigned
    case FieldKind::ObjectArray:
    case FieldKind::TemplateArray:
    // For these three kinds only the outer array is checked; the elements may still be of any
    // type.
    case FieldKind::Bindings:
      return v.is_array();
    case FieldKind::TextureArray:
      if (!v.is_array()) return false;
      for (const auto& e : v)
        if (!e.is_string() && !e.is_null()) return false;
      return true;
  }
  return false;
}

Vec3 vec3(const json& j) { return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()}; }

}  // namespace

// An empty result means the value fits. The bare type name is replaced where it would not help: 7
// for a three-way enumeration gives "a number out of range (7)", and an unknown choice is quoted
// as written. A fraction such as 2.5 in an int field keeps the plain "number", because its type is
// wrong rather than its range.
std::string valueMismatch(const FieldType& fieldType, const json& v) {
  if (fits(fieldType, v)) return {};
  std::string found = v.type_name();
  if (v.is_number() && (fieldType.kind == FieldKind::Int || fieldType.kind == FieldKind::Float) &&
      (v.is_number_integer() || fieldType.kind == FieldKind::Float))
    found = "a number out of range (" + v.dump() + ")";
  else if (v.is_string() && (fieldType.kind == FieldKind::Choice || !fieldType.choices.empty()))
    found = v.dump();
  return "expected " + fieldKindName(fieldType) + ", found " + found;
}

// These are the same four kinds that readValue() leaves untouched, so the two lists must change
// together. Templates and clips are not among them: readValue() stores their names directly.
bool namesObjects(FieldKind kind) {
  return kind == FieldKind::Object || kind == FieldKind::ObjectArray || kind == FieldKind::ComponentRef ||
         kind == FieldKind::Bindings;
}

// `p` must point to exactly the C++ type its case casts to, as nothing here can verify it.
void readValue(const FieldType& fieldType, const json& v, void* p) {
  switch (fieldType.kind) {
    case FieldKind::Bool:
      *static_cast<bool*>(p) = v.get<bool>();
      break;
    case FieldKind::Int:
      *static_cast<int*>(p) = v.is_string() ? enumValueOf(fieldType, v.get<std::string>()) : v.get<int>();
      break;
    case FieldKind::Float:
      *static_cast<float*>(p) = v.get<float>();
      break;
    case FieldKind::String:
    case FieldKind::ClipName:
    case FieldKind::Choice:
      *static_cast<std::string*>(p) = v.get<std::string>();
      break;
    case FieldKind::Vec2:
      *static_cast<Vec2*>(p) = Vec2{v[0].get<float>(), v[1].get<float>()};
      break;
    case FieldKind::Vec3:
      *static_cast<Vec3*>(p) = vec3(v);
      break;
    case FieldKind::Color: {
      Color& c = *static_cast<Color*>(p);
      // A three-number colour gets alpha 1, so [1, 0, 0] reads as opaque red.
      c = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() > 3 ? v[3].get<float>() : 1.0f};
      break;
    }
    case FieldKind::LinePoints: {
      auto& points = *static_cast<std::array<Vec3, 2>*>(p);
      points = {vec3(v[0]), vec3(v[1])};
      break;
    }
    case FieldKind::FloatMap: {
      auto& map = *static_cast<FloatMap*>(p);
      // Keys are written over what the map already holds; entries the JSON doesn't mention stay.
      for (auto it = v.begin(); it != v.end(); ++it) map[it.key()] = it.value().get<float>();
      break;
    }
    // A null becomes a reference with an empty name, as it does for clips and for elements of the
    // two arrays below.
    case FieldKind::Template:
      *static_cast<TemplateRef*>(p) = TemplateRef{v.is_string() ? v.get<std::string>() : ""};
      break;
    case FieldKind::TemplateArray: {
      auto& arr = *static_cast<std::vector<TemplateRef>*>(p);
      // Unlike the float map, an array replaces the field's earlier contents entirely.
      arr.clear();
      for (const json& e : v) arr.push_back(TemplateRef{e.is_string() ? e.get<std::string>() : ""});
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
    case FieldKind::Object:
    case FieldKind::ObjectArray:
    case FieldKind::ComponentRef:
    case FieldKind::Bindings:
      break;  // set once every object exists
  }
}

}  // namespace engine
