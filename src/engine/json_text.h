// JSON text from files the game reads (scenes, templates, the build list, settings, ad settings),
// parsed strictly: a key given twice in one object (the JSON library would keep the last one and
// hide the first), a NUL byte (the library stops reading at one, ignoring the rest), nesting deeper
// than a bound and numbers beyond double range are refused, each fault saying where it is.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct JsonFault {
  std::string objectPath;  // the enclosing objects that have a "name", "/" between them (scene files)
  std::string keyPath;     // the enclosing keys and the key at fault, "." between them ("quill.fillRate")
  std::string field;       // the key at fault; "" when the fault is the text as a whole
  std::string what;
};

// Bound on nesting, so that a hostile file cannot overflow the stack of recursive walks.
constexpr int kMaxJsonDepth = 1024;

// False, with every fault found in `faults`, when the text is refused.
bool parseJsonText(std::string_view text, nlohmann::json& out, std::vector<JsonFault>& faults,
                   int maxDepth = kMaxJsonDepth);

}  // namespace engine
