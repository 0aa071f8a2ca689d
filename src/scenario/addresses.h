// Addresses in scenario lines: behaviours ("Class", "Class#i", "OBJECT:Class"), their fields
// ("Class.field", "Class.field[i]"), class-wide fields ("GuiManagers.lvlNumber"), objects (a scene
// path, a field holding one, or "contact:TAG" for the latest contact stand-in), and the text of values.
#pragma once

#include <string>

#include "engine/engine.h"
#include "scenario/command.h"

namespace scenario {

// What an address names. A class-wide field has a field but no behaviour.
struct Target {
  engine::Behaviour* behaviour = nullptr;
  const engine::ClassInfo* info = nullptr;
  const engine::FieldInfo* field = nullptr;
  int element = -1;
  engine::SceneObject* object = nullptr;  // for object addresses; nullptr when there is none (gone)
};

// Each returns false after calling c.malformed() when the address cannot be read.
bool resolveBehaviour(Command& c, const std::string& text, Target& t);
bool resolveObject(Command& c, const std::string& text, Target& t);
// The object at word `index` of the line: false after c.malformed() when the address cannot be
// read, or after c.fail() when the object is gone.
bool liveObject(Command& c, size_t index, engine::SceneObject*& out);
// What a contact touches: a behaviour's object, or an object (nullptr when it is gone).
bool resolveTouchTarget(Command& c, const std::string& text, engine::SceneObject*& out);

// One value in memory: a field of a behaviour or component, maybe one element of it.
struct Value {
  const engine::FieldType* fieldType = nullptr;
  void* address = nullptr;
  int element = -1;  // arrays and line points
  std::string key;   // named numbers
  bool keyed = false;
};

Value fieldValue(const Target& t);
std::string valueText(const Value& v);
// Numbers compare within a small tolerance; everything else by its text.
bool valueMatches(const Value& v, const std::string& expected);
// Sets a bool, number, string, choice or vector value from text; false (with why) when it cannot.
bool setValue(const Value& v, const std::string& text, std::string& why);

std::string objectText(const engine::SceneObject* o);

}  // namespace scenario
