/*
 * Stores class descriptions and looks them up by name with linear searches, in which the first
 * match wins and a miss gives null or -1.
 */
#include "engine/class_info.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void missingComponentKind(const std::string& field) {
  std::fprintf(stderr, "engine: field '%s' refers to a component type missing from the component table\n",
               field.c_str());
  std::abort();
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
  // Built on first use, since registrations run from static initialisers in several source files,
  // whose order is not fixed.
  static ClassRegistry registry;
  return registry;
}

const ClassInfo* ClassRegistry::find(std::string_view name) const {
  for (const auto& c : classes_)
    if (c->name == name) return c.get();
  return nullptr;
}

ClassInfo& ClassRegistry::add(std::string name) {
  // Held by pointer: the ClassInfo stays put when the vector grows, so the classInfo_ set at
  // registration remains valid.
  classes_.push_back(std::make_unique<ClassInfo>());
  classes_.back()->name = std::move(name);
  return *classes_.back();
}

}  // namespace engine
