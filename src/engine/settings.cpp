/*
 * Fills a key-to-text map from one JSON file and answers lookups in it. load() passes through
 * reading, parsing and a check for a top-level object, and a failure at any of them leaves the map
 * empty.
 */
#include "engine/settings.h"

#include <nlohmann/json.hpp>

#include "engine/file_read.h"
#include "engine/json_text.h"
#include "engine/log.h"

namespace engine {

void Settings::load(const std::string& file) {
  // Cleared before reading, so a failed reload keeps no old values; entries made with setText() go
  // too.
  texts_.clear();
  std::string text, why;
  switch (readWholeFile(file, kSettingsFileLimit, text, why)) {
    case ReadFault::None:
      break;
    case ReadFault::Missing:
      return;
    default:
      Log::error("settings: " + file + ": " + why);
      return;
  }
  nlohmann::json j;
  std::vector<JsonFault> faults;
  // A file that contradicts itself (a key given twice) is not half-believed: none of it is kept.
  if (!parseJsonText(text, j, faults)) {
    for (const JsonFault& f : faults)
      Log::error("settings: " + file + (f.keyPath.empty() ? "" : ": key '" + f.keyPath + "'") + ": " +
                 f.what);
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

// The shared empty string has static storage, so the reference returned for an absent key stays
// valid.
const std::string& Settings::text(std::string_view key) const {
  static const std::string none;
  auto it = texts_.find(key);
  return it == texts_.end() ? none : it->second;
}

}  // namespace engine
