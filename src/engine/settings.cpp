#include "engine/settings.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace engine {

void Settings::load(const std::string& file) {
  texts_.clear();
  std::ifstream in(file);
  if (!in) return;
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(in);
  } catch (const nlohmann::json::parse_error& e) {
    Log::error("settings: " + file + ": not valid JSON: " + e.what());
    return;
  }
  if (!j.is_object()) {
    Log::error("settings: " + file + ": the top level must be a JSON object");
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.value().is_string())
      texts_[it.key()] = it.value().get<std::string>();
    else
      Log::error("settings: " + file + ": key '" + it.key() + "' must be a string, found " +
                 it.value().type_name());
  }
}

const std::string& Settings::text(std::string_view key) const {
  static const std::string none;
  auto it = texts_.find(key);
  return it == texts_.end() ? none : it->second;
}

}  // namespace engine
