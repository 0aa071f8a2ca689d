// An oracle for the fuzz targets of JSON settings: whether a text gives a key twice in one object, found
// by the JSON library's own event reader (not by the parser the game uses), so that a text the game
// accepted can be checked against it.
#pragma once

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace fuzzing {

class DuplicateKeyFinder : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool found = false;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override {
    keys_.emplace_back();
    return true;
  }
  bool key(string_t& k) override {
    if (!keys_.empty() && !keys_.back().insert(k).second) found = true;
    return true;
  }
  bool end_object() override {
    if (!keys_.empty()) keys_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  std::vector<std::set<std::string>> keys_;
};

// True when the text is read to its end as JSON and some object in it gives a key twice.
inline bool givesAKeyTwice(const std::string& text) {
  DuplicateKeyFinder finder;
  try {
    nlohmann::json::sax_parse(text, &finder);
  } catch (const nlohmann::json::exception&) {
    return false;
  }
  return finder.found;
}

}  // namespace fuzzing
