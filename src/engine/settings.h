// The game's settings outside the scenes: one JSON object of named values in the assets folder
// (settings.json), read when the host opens its assets. A missing file means no settings; a broken one
// is logged with the file and the key at fault, and its good values are kept.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace engine {

class Settings {
 public:
  void load(const std::string& file);
  // The text under the key, or "" when it is absent or not text.
  const std::string& text(std::string_view key) const;
  void setText(std::string_view key, std::string_view value) { texts_[std::string(key)] = value; }

 private:
  std::map<std::string, std::string, std::less<>> texts_;
};

}  // namespace engine
