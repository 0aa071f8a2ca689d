// The game's settings outside the scenes: one JSON object of named values in the assets folder
// (settings.json), read when the host opens its assets. A missing file means no settings; a value of
// the wrong kind is logged with the file and the key, and the good values are kept; a file that cannot
// be read as a whole (a folder, a FIFO, too large, bad JSON, a key given twice) is logged and none of
// it is kept.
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
