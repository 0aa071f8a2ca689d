/*
 * Parses JSON text strictly and reports faults, with a path where the position is known. A scan
 * for NUL bytes comes first; then the library parses while a callback mirrors its position in a
 * stack of open containers, a list of object names and the last key. The fault helpers build their
 * paths from those three, so the callback must keep them in step with the parser.
 */
#include "engine/json_text.h"

#include <unordered_set>

namespace engine {

namespace {

std::string joined(const std::vector<std::string>& parts, const char* between) {
  std::string out;
  for (const auto& p : parts) {
    if (p.empty()) continue;
    if (!out.empty()) out += between;
    out += p;
  }
  return out;
}

// The object path for a message, shortened in the middle when it is very deep.
std::string shortPath(const std::vector<std::string>& names) {
  std::vector<std::string> named;
  for (const auto& n : names)
    if (!n.empty()) named.push_back(n);
  if (named.size() > 8) {
    // Keeps the first three and last three names: nine names a to i become a/b/c/.../g/h/i.
    named.erase(named.begin() + 3, named.end() - 3);
    named.insert(named.begin() + 3, "...");
  }
  return joined(named, "/");
}

}  // namespace

bool parseJsonText(std::string_view text, nlohmann::json& out, std::vector<JsonFault>& faults, int maxDepth) {
  using nlohmann::json;
  // The caller's list may already hold faults, so success is judged by whether this call adds any.
  const size_t before = faults.size();
  if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
    faults.push_back({"", "", "", "holds a NUL byte at byte " + std::to_string(nul)});
    return false;
  }
  // What the parser is inside: for each open array or object, its keys so far, the key it sits under
  // and (for objects) its "name" once read.
  struct Open {
    bool isObject;
    std::string underKey;
    std::unordered_set<std::string> keys;
  };
  std::vector<Open> open;
  std::vector<std::string> names;  // one per open JSON object ("" until its name is read)
  std::string lastKey;
  auto keyPath = [&](const std::string& key) {
    std::vector<std::string> parts;
    for (const auto& o : open) parts.push_back(o.underKey);
    parts.push_back(key);
    return joined(parts, ".");
  };
  auto fault = [&](const std::string& key, const std::string& what) {
    faults.push_back({shortPath(names), keyPath(key), key, what});
  };
  struct TooDeep {};
  auto onEvent = [&](int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start: {
        // With maxDepth 1 a top-level object passes and a container inside it throws. That
        // container is not pushed yet, so the path ends at its key.
        if (open.size() >= static_cast<size_t>(maxDepth)) throw TooDeep{};
        const bool inObject = !open.empty() && open.back().isObject;
        open.push_back({event == json::parse_event_t::object_start, inObject ? lastKey : "", {}});
        if (open.back().isObject) names.emplace_back();
        break;
      }
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        if (!open.empty()) {
          if (open.back().isObject) names.pop_back();
          // Once the object under key a closes, the last key is a again, so a fault raised before
          // the next key does not point inside it.
          lastKey = open.back().underKey;
          open.pop_back();
        }
        break;
      case json::parse_event_t::key:
        lastKey = parsed.get<std::string>();
        // A repeated key is recorded but parsing goes on, so one call can report several.
        if (!open.empty() && !open.back().keys.insert(lastKey).second)
          fault(lastKey, "the key is given twice in one JSON object");
        break;
      case json::parse_event_t::value:
        if (!open.empty() && open.back().isObject && lastKey == "name" && parsed.is_string() &&
            names.back().empty())
          names.back() = parsed.get<std::string>();
        break;
    }
    return true;
  };
  try {
    // The assignment happens only when parsing finishes, so a throw leaves the caller's value as
    // it was.
    out = json::parse(text, onEvent);
  } catch (const TooDeep&) {
    fault(lastKey, "nested deeper than " + std::to_string(maxDepth) + " levels");
    return false;
  } catch (const json::out_of_range& e) {
    fault(lastKey, std::string("a number beyond the range of numbers: ") + e.what());
    return false;
  } catch (const json::exception& e) {
    faults.push_back({"", "", "", std::string("not valid JSON: ") + e.what()});
    return false;
  }
  return faults.size() == before;
}

}  // namespace engine
