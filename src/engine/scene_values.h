// Field values as scene files write them: checking a JSON value against a field, and reading it into
// the field. Used by the scene checker and the builder for behaviour and component fields alike.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/field_kind.h"

namespace engine {

// A number that fits a float field (finite, within float range) or an int field (whole, within int
// range); scene values out of range are refused rather than cast.
bool isFloatValue(const nlohmann::json& v);
bool isIntValue(const nlohmann::json& v);

// Empty when `v` fits the field; otherwise what was expected and what was found.
std::string valueMismatch(const FieldType& fieldType, const nlohmann::json& v);

// Fields that name other objects are set once every object of the scene or template exists.
bool namesObjects(FieldKind kind);

// Reads a checked value into the field (kinds that name objects excepted).
void readValue(const FieldType& fieldType, const nlohmann::json& v, void* field);

}  // namespace engine
